// The checks before a save: each of the 39 refuses its own value with its own
// message, in a fixed order, and the edge values of each kind of rule.
#include "config/ConfigurationChecks.h"

#include <QTest>

using namespace config;

namespace {

using Edit = void (*)(Configuration &);

// Each case starts from this configuration: a new one with its new values set, which
// newConfigurationPasses shows passes every check. The one edit a case makes is then the only
// refused value, so the failure it gets can come from nothing else.
Configuration fresh()
{
    Configuration c;
    c.setNewDefaults();
    return c;
}

// Three rows, the third refused by a character that is not "+" or a digit.
void badThirdPhone(SmsTable &t, bool output)
{
    // Row 1 holds only a number and row 2 only a text in the last column, and both pass. Row 3
    // holds "+3 9", whose blank is the refused character, so every case built on this expects row
    // 3.
    QList<TableRow> rows = {{"+39", "", ""}, {"", "", "d"}, {"+3 9", "", ""}};
    // For an input table the number is moved from column 0 to column 1, where those cases expect
    // the refused cell. The output CALL cases keep it in column 0, which is the default column of
    // a Case.
    if (!output) {
        for (TableRow &r : rows)
            std::swap(r[0], r[1]);
    }
    t.setRows(rows);
}

// One row of the table below: an edit that makes exactly one check refuse, and the failure that
// firstFailure must then give, field for field.
struct Case
{
    // Tag of the data row, so a failing case is reported under this name.
    const char *name;
    Edit edit;
    // Number of the check, counted from 1; eachCheckRefusesItsOwnValue requires entry i of the
    // table to hold i + 1.
    int check;
    // Message key the failure must carry, compared as Latin-1 text.
    const char *key;
    // 1-based number of the refused table row, or 0 for a check of a single value; isRowCheck must
    // be true exactly when this is above 0.
    int row;
    int column = 0; // of the refused cell, for a row
};

// clang-format off
const Case kOneRefusalEach[] = {
    {"PIN", [](Configuration &c) { c.pin = "12a"; }, 1, "Error_in_Pin", 0},
    {"DI1 rising duration", [](Configuration &c) { c.digitalInputs[0].f0t1.timeDelay = "0"; }, 2, "Error_DI1_F0T1_DelayTime", 0},
    {"DI1 rising rows", [](Configuration &c) { badThirdPhone(c.digitalInputs[0].f0t1.list, false); }, 3, "Error_DI1_F0T1_Num_Phone", 3, 1},
    {"DI1 falling duration", [](Configuration &c) { c.digitalInputs[0].f1t0.timeDelay = "60001"; }, 4, "Error_DI1_F1T0_DelayTime", 0},
    {"DI1 falling rows", [](Configuration &c) { c.digitalInputs[0].f1t0.list.setRows({{QString(65, u'm'), "", ""}}); }, 5, "Error_DI1_F1T0_SMS_Too_Long", 1},
    {"DI2 rising duration", [](Configuration &c) { c.digitalInputs[1].f0t1.timeDelay = ""; }, 6, "Error_DI2_F0T1_DelayTime", 0},
    {"DI2 rising rows", [](Configuration &c) { badThirdPhone(c.digitalInputs[1].f0t1.list, false); }, 7, "Error_DI2_F0T1_Num_Phone", 3, 1},
    {"DI2 falling duration", [](Configuration &c) { c.digitalInputs[1].f1t0.timeDelay = "1.5"; }, 8, "Error_DI2_F1T0_DelayTime", 0},
    {"DI2 falling rows", [](Configuration &c) { badThirdPhone(c.digitalInputs[1].f1t0.list, false); }, 9, "Error_DI2_F1T0_Num_Phone", 3, 1},
    {"high level", [](Configuration &c) { c.analogInput.high.value = "10,5"; c.analogInput.high.valueHys = "1"; }, 10, "Error_AI1_Val_High", 0},
    {"high duration", [](Configuration &c) { c.analogInput.high.timeDelay = "x"; }, 11, "Error_AI1_Val_High_DelayTime", 0},
    {"high return", [](Configuration &c) { c.analogInput.high.valueHys = "7.5"; }, 12, "Error_AI1_Val_High_Hys", 0},
    {"high rows", [](Configuration &c) { badThirdPhone(c.analogInput.high.list, false); }, 13, "Error_AI1_High_Num_Phone", 3, 1},
    {"low level", [](Configuration &c) { c.analogInput.low.value = "-1"; }, 14, "Error_AI1_Val_Low", 0},
    {"low duration", [](Configuration &c) { c.analogInput.low.timeDelay = "-5"; }, 15, "Error_AI1_Val_Low_DelayTime", 0},
    {"low return", [](Configuration &c) { c.analogInput.low.valueHys = "2,0"; }, 16, "Error_AI1_Val_Low_Hys", 0},
    {"low rows", [](Configuration &c) { c.analogInput.low.list.setRows({{"", "", ""}, {QString(65, u'm'), "", ""}}); }, 17, "Error_AI1_Low_SMS_Too_Long", 2},
    {"DO1 set text", [](Configuration &c) { c.digitalOutputs[0].sms.set = true; c.digitalOutputs[0].sms.setText = QString(65, u's'); }, 18, "Error_DO1_SMS_Set_Out_SMS_Too_Long", 0},
    {"DO1 reset text", [](Configuration &c) { c.digitalOutputs[0].sms.reset = true; c.digitalOutputs[0].sms.resetText = QString(65, u's'); }, 19, "Error_DO1_SMS_Reset_Out_SMS_Too_Long", 0},
    {"DO1 impulse text", [](Configuration &c) { c.digitalOutputs[0].sms.impulse = true; c.digitalOutputs[0].sms.impulseText = QString(65, u's'); }, 20, "Error_DO1_SMS_Impulse_Out_SMS_Too_Long", 0},
    {"DO1 SMS pulse", [](Configuration &c) { c.digitalOutputs[0].sms.delayImpulse = "0"; }, 21, "Error_DO1_SMS_DelayTime", 0},
    {"DO1 SMS rows", [](Configuration &c) { c.digitalOutputs[0].sms.list.setRows({{"+1", "10", ""}}); }, 22, "Error_DO1_SMS_Profile", 1, 1},
    {"DO1 rings", [](Configuration &c) { c.digitalOutputs[0].call.ringNumber = "21"; }, 23, "Error_DO1_CALL_NumRing", 0},
    {"DO1 hang-up rings", [](Configuration &c) { c.digitalOutputs[0].call.hangUpRing = "0"; }, 24, "Error_DO1_CALL_HangUpRing", 0},
    {"DO1 hang-up pulse", [](Configuration &c) { c.digitalOutputs[0].call.hangUp.delayTime = ""; }, 25, "Error_DO1_CALL_Hang_IMPULSE_DT", 0},
    {"DO1 under pulse", [](Configuration &c) { c.digitalOutputs[0].call.under.delayTime = "60001"; }, 26, "Error_DO1_CALL_Under_IMPULSE_DT", 0},
    {"DO1 above pulse", [](Configuration &c) { c.digitalOutputs[0].call.above.delayTime = "0"; }, 27, "Error_DO1_CALL_Above_IMPULSE_DT", 0},
    {"DO1 CALL rows", [](Configuration &c) { badThirdPhone(c.digitalOutputs[0].call.list, true); }, 28, "Error_DO1_CALL_Num_Phone", 3},
    {"DO2 set text", [](Configuration &c) { c.digitalOutputs[1].sms.set = true; c.digitalOutputs[1].sms.setText = QString(65, u's'); }, 29, "Error_DO2_SMS_Set_Out_SMS_Too_Long", 0},
    {"DO2 reset text", [](Configuration &c) { c.digitalOutputs[1].sms.reset = true; c.digitalOutputs[1].sms.resetText = QString(65, u's'); }, 30, "Error_DO2_SMS_Reset_Out_SMS_Too_Long", 0},
    {"DO2 impulse text", [](Configuration &c) { c.digitalOutputs[1].sms.impulse = true; c.digitalOutputs[1].sms.impulseText = QString(65, u's'); }, 31, "Error_DO2_SMS_Impulse_Out_SMS_Too_Long", 0},
    {"DO2 SMS pulse", [](Configuration &c) { c.digitalOutputs[1].sms.delayImpulse = "abc"; }, 32, "Error_DO2_SMS_DelayTime", 0},
    {"DO2 SMS rows", [](Configuration &c) { c.digitalOutputs[1].sms.list.setRows({{"+1", "a", ""}}); }, 33, "Error_DO2_SMS_Profile", 1, 1},
    {"DO2 rings", [](Configuration &c) { c.digitalOutputs[1].call.ringNumber = "0"; }, 34, "Error_DO2_CALL_NumRing", 0},
    {"DO2 hang-up rings", [](Configuration &c) { c.digitalOutputs[1].call.hangUpRing = "21"; }, 35, "Error_DO2_CALL_HangUpRing", 0},
    {"DO2 hang-up pulse", [](Configuration &c) { c.digitalOutputs[1].call.hangUp.delayTime = "-1"; }, 36, "Error_DO2_CALL_Hang_IMPULSE_DT", 0},
    {"DO2 under pulse", [](Configuration &c) { c.digitalOutputs[1].call.under.delayTime = "0"; }, 37, "Error_DO2_CALL_Under_IMPULSE_DT", 0},
    {"DO2 above pulse", [](Configuration &c) { c.digitalOutputs[1].call.above.delayTime = "1e3"; }, 38, "Error_DO2_CALL_Above_IMPULSE_DT", 0},
    {"DO2 CALL rows", [](Configuration &c) { badThirdPhone(c.digitalOutputs[1].call.list, true); }, 39, "Error_DO2_CALL_Num_Phone", 3},
};

// An edit at or next to the limit of one rule, and the key of the first failure it must cause.
struct Edge
{
    const char *name;
    Edit edit;
    const char *key; // empty: the configuration passes
};

// Pairs of values on either side of a limit. A PIN of 8 digits passes and one of 9 fails.
// Durations 1 and 60000 pass, where 0 and 60001 fail in the table above. 4294967297 is 2^32 + 1
// and must be refused rather than wrap to 1. A text of 64 characters passes where 65 fails, and a
// long text counts only while its flag is on. With two bad values, the PIN answers first.
const Edge kEdges[] = {
    {"empty PIN", [](Configuration &c) { c.pin = ""; }, ""},
    {"eight-digit PIN", [](Configuration &c) { c.pin = "12345678"; }, ""},
    {"nine-digit PIN", [](Configuration &c) { c.pin = "123456789"; }, "Error_in_Pin"},
    {"PIN with a blank", [](Configuration &c) { c.pin = "12 34"; }, "Error_in_Pin"},
    {"bad PIN before bad duration", [](Configuration &c) { c.pin = "x"; c.digitalInputs[0].f0t1.timeDelay = "0"; }, "Error_in_Pin"},
    {"duration 1", [](Configuration &c) { c.digitalInputs[0].f0t1.timeDelay = "1"; }, ""},
    {"duration 60000", [](Configuration &c) { c.digitalInputs[0].f0t1.timeDelay = "60000"; }, ""},
    {"duration with a plus", [](Configuration &c) { c.digitalInputs[0].f0t1.timeDelay = "+250"; }, ""},
    {"duration beyond 32 bits", [](Configuration &c) { c.digitalInputs[0].f0t1.timeDelay = "4294967297"; }, "Error_DI1_F0T1_DelayTime"},
    {"high level 10", [](Configuration &c) { c.analogInput.high.value = "10"; }, ""},
    {"high level 10.5", [](Configuration &c) { c.analogInput.high.value = "10.5"; }, "Error_AI1_Val_High"},
    {"high level with an exponent", [](Configuration &c) { c.analogInput.high.value = "0.8e1"; }, ""},
    {"high return 0", [](Configuration &c) { c.analogInput.high.valueHys = "0"; }, ""},
    {"high return equal to its level", [](Configuration &c) { c.analogInput.high.valueHys = "7,5"; }, "Error_AI1_Val_High_Hys"},
    {"low return equal to its level", [](Configuration &c) { c.analogInput.low.valueHys = "2"; }, "Error_AI1_Val_Low_Hys"},
    {"low return 12", [](Configuration &c) { c.analogInput.low.valueHys = "12"; }, ""},
    {"70-character SET text, unchecked", [](Configuration &c) { c.digitalOutputs[0].sms.setText = QString(70, u's'); }, ""},
    {"64-character SET text, checked", [](Configuration &c) { c.digitalOutputs[0].sms.setText = QString(64, u's'); c.digitalOutputs[0].sms.set = true; }, ""},
    {"64-character RESET text of output 2, checked", [](Configuration &c) { c.digitalOutputs[1].sms.resetText = QString(64, u'r'); c.digitalOutputs[1].sms.reset = true; }, ""},
    {"70-character SET text, checked", [](Configuration &c) { c.digitalOutputs[0].sms.setText = QString(70, u's'); c.digitalOutputs[0].sms.set = true; }, "Error_DO1_SMS_Set_Out_SMS_Too_Long"},
    {"rings 1 and 20", [](Configuration &c) { c.digitalOutputs[0].call.ringNumber = "1"; c.digitalOutputs[0].call.hangUpRing = "20"; }, ""},
    {"long password is never checked", [](Configuration &c) { c.digitalOutputs[0].sms.password = QString(99, u'p'); }, ""},
    {"empty rows pass", [](Configuration &c) { c.digitalOutputs[1].call.list.setRows({{"", "", ""}, {"", "", ""}}); }, ""},
    {"row not stored is still checked", [](Configuration &c) { c.digitalOutputs[1].call.list.setRows({{"", "x", ""}}); }, "Error_DO2_CALL_Profile"},
};
// clang-format on

} // namespace

class TestConfigurationChecks : public QObject
{
    Q_OBJECT

private slots:
    // Both a configuration as constructed and one after setNewDefaults must pass, so firstFailure
    // finds nothing in either.
    void newConfigurationPasses()
    {
        QCOMPARE(firstFailure(fresh()), std::nullopt);
        QCOMPARE(firstFailure(Configuration()), std::nullopt);
    }

    // Each data row carries only an index, tagged with the case name; the test looks up the case
    // itself.
    void eachCheckRefusesItsOwnValue_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kOneRefusalEach)); ++i)
            QTest::newRow(kOneRefusalEach[i].name) << i;
    }

    void eachCheckRefusesItsOwnValue()
    {
        QFETCH(int, index);
        const Case &k = kOneRefusalEach[index];
        // Keeps the table in check order. A case added, removed or moved out of place fails here,
        // before its message is compared.
        QCOMPARE(k.check, index + 1);
        Configuration c = fresh();
        k.edit(c);
        const std::optional<CheckFailure> failure = firstFailure(c);
        QVERIFY(failure);
        // The failure must match in all four parts: check number, message key, row and refused
        // column.
        QCOMPARE(*failure, (CheckFailure{k.check, QString::fromLatin1(k.key), k.row, k.column}));
        // Judged alone, the check answers the same; the checks of one value
        // are the ones the window marks as the user types.
        QCOMPARE(judgeCheck(k.check, c), failure);
        // Row checks are exactly the cases whose row is above 0.
        QCOMPARE(isRowCheck(k.check), k.row > 0);
        // fieldFailures reports only the single-value checks. For a row case it must give nothing.
        // For any other case it must give just the failure that firstFailure found.
        const QList<CheckFailure> marked = fieldFailures(c);
        QCOMPARE(marked, k.row > 0 ? QList<CheckFailure>{} : QList<CheckFailure>{*failure});
    }

    // Every refused value is marked, not only the first; the row checks are
    // left to the tables.
    void fieldFailuresListsEveryRefusedValue()
    {
        // The refused trigger levels are left out: a return level is judged
        // against its trigger level, and a refused one could let it pass.
        auto isTrigger = [](const Case &k) { return k.check == 10 || k.check == 14; };
        // All edits go into one configuration, in check order, so the expected list comes out in
        // the order fieldFailures must report.
        Configuration c = fresh();
        QList<int> expected;
        for (const Case &k : kOneRefusalEach) {
            if (isTrigger(k))
                continue;
            k.edit(c);
            // Row cases are edited too but not expected, since fieldFailures leaves the tables
            // out.
            if (k.row == 0)
                expected.append(k.check);
        }
        QList<int> checks;
        for (const CheckFailure &f : fieldFailures(c))
            checks.append(f.check);
        QCOMPARE(checks, expected);
        // A new configuration marks nothing.
        QCOMPARE(fieldFailures(fresh()), QList<CheckFailure>{});
        // Check numbers run from 1 to kCheckCount. judgeCheck answers nothing for a number outside
        // that range, even on a configuration full of refused values.
        QCOMPARE(judgeCheck(0, c), std::nullopt);
        QCOMPARE(judgeCheck(kCheckCount + 1, c), std::nullopt);
    }

    void checksRunInTheirOrder()
    {
        // With the values of check k and of every later check refused, check k answers.
        for (const Case &k : kOneRefusalEach) {
            // For k = 5, for example, the edits of checks 5 to 39 are applied and those of checks
            // 1 to 4 are left out. Check 5 is then the lowest refused check and must answer first.
            // For check 39 only its own edit is applied.
            Configuration c = fresh();
            for (const Case &later : kOneRefusalEach) {
                if (later.check >= k.check)
                    later.edit(c);
            }
            const std::optional<CheckFailure> failure = firstFailure(c);
            QVERIFY(failure);
            QCOMPARE(failure->check, k.check);
        }
    }

    void edgeValues_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kEdges)); ++i)
            QTest::newRow(kEdges[i].name) << i;
    }

    void edgeValues()
    {
        QFETCH(int, index);
        Configuration c = fresh();
        kEdges[index].edit(c);
        const std::optional<CheckFailure> failure = firstFailure(c);
        // A configuration that passes gives a null QString, which compares equal to the empty key
        // of a passing edge. Any failure must carry exactly the expected key.
        QCOMPARE(failure ? failure->key : QString(), QString::fromLatin1(kEdges[index].key));
    }

    // Rows the window shows blank and does not save, though they hold a text
    // the device would get from a file.
    void rowsTheWindowDropsAreFound()
    {
        // Of these four rows only the second is expected: it holds a phone number and nothing
        // else. The blank row, the row with only a message and the row with a number and a
        // description are not reported.
        Configuration c = fresh();
        c.digitalInputs[1].f0t1.list.setRows(
            {{"", "", ""}, {"", "+39333", ""}, {"Alarm", "", ""}, {"", "+39444", "desc"}});
        // In the CALL table the second row, holding only a value in column 1, is the one expected;
        // the first row has a number in column 0.
        c.digitalOutputs[0].call.list.setRows({{"+39555", "", ""}, {"", "3", ""}});
        QCOMPARE(rowsTheWindowDrops(c), (QList<RowWithoutText>{{2, 1}, {7, 1}}));
        // A new configuration has no such rows.
        QCOMPARE(rowsTheWindowDrops(fresh()), QList<RowWithoutText>{});
    }

    void refusalTextEndsWithTheRowNumber()
    {
        // A row check gets its row number appended to the text it is given, so row 3 turns the
        // text ending in "Row " into one ending in "Row 3".
        QCOMPARE(
            failureText({28, "Error_DO1_CALL_Num_Phone", 3}, "Error! DO1 CALL, Phone Number wrong. Row "),
            QStringLiteral("Error! DO1 CALL, Phone Number wrong. Row 3"));
        // The command-text checks show their text as it stands.
        QCOMPARE(failureText({18, "Error_DO1_SMS_Set_Out_SMS_Too_Long", 0}, "Too long. Row "),
                 QStringLiteral("Too long. Row "));
    }
};

// QTEST_APPLESS_MAIN creates no application object; these checks work on plain Configuration
// values.
QTEST_APPLESS_MAIN(TestConfigurationChecks)
#include "tst_configuration_checks.moc"
