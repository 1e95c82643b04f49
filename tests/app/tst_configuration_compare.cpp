// Comparing two configurations: one line per difference, in words, with its
// place; table rows matched by content; equal configurations give no line.
#include "app/ConfigurationCompare.h"
#include "app/TableCatalog.h"
#include "lang/LanguageTexts.h"

#include <QtTest>
#include <functional>

using config::Configuration;
using Edit = std::function<void(Configuration &)>;
// Lets a QTest data column carry an edit callable; addColumn<Edit> and QFETCH need the type
// registered as a metatype.
Q_DECLARE_METATYPE(Edit)

namespace {

// Builds a table row from UTF-8 text: the message first, then the phone number, with the third
// cell empty. The expected texts show an added row as "message · phone".
config::TableRow inRow(const char *message, const char *phone)
{
    return {QString::fromUtf8(message), QString::fromUtf8(phone), QString()};
}

// Starts from the defaults and fills only table number `table`, so two such configurations differ
// in that one table. The expected texts show table 0 as "Digital input 1, 0 → 1" and table 5 as
// "Analog input, low value".
Configuration withTable(int table, QList<config::TableRow> rows)
{
    Configuration c;
    c.setNewDefaults();
    app::tableOf(c, table).setRows(std::move(rows));
    return c;
}

// Keeps each difference's text in the order found, so one QCOMPARE checks both the wording and the
// order.
QStringList texts(const QList<app::Difference> &differences)
{
    QStringList lines;
    for (const app::Difference &d : differences)
        lines << d.text;
    return lines;
}

} // namespace

class TstConfigurationCompare : public QObject
{
    Q_OBJECT
private slots:
    // Each row edits a copy of the starting configuration built in fieldsAndSlots and lists every
    // line expected, in the order compareConfigurations gives them.
    void fieldsAndSlots_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");
        // The default PIN is empty, and an empty old value is written "(empty)" rather than as two
        // quotes.
        QTest::newRow("PIN") << Edit([](Configuration &c) { c.pin = QStringLiteral("1234"); })
                             << QStringList{QStringLiteral("Phone settings: PIN (empty) → '1234'")};
        QTest::newRow("event flag and delay")
            << Edit([](Configuration &c) {
                   // Index 1 is reported as "Digital input 2", because the text counts from 1. Two
                   // changed fields of one event give two lines, the flag first and then the
                   // delay, and flags read off/on.
                   c.digitalInputs[1].f1t0.enSms = true;
                   c.digitalInputs[1].f1t0.timeDelay = QStringLiteral("900");
               })
            << QStringList{QStringLiteral("Digital input 2, 1 → 0: enabled off → on"),
                           QStringLiteral("Digital input 2, 1 → 0: delay (ms) '100' → '900'")};
        QTest::newRow("return level")
            << Edit([](Configuration &c) { c.analogInput.low.valueHys = QStringLiteral("3.5"); })
            << QStringList{QStringLiteral("Analog input, low value: return level (V) '3' → '3.5'")};
        QTest::newRow("command text")
            << Edit([](Configuration &c) { c.digitalOutputs[0].sms.setText = QStringLiteral("Open gate"); })
            << QStringList{QStringLiteral("Output 1, SMS: set command 'Turn On DO1' → 'Open gate'")};
        QTest::newRow("call action")
            << Edit([](Configuration &c) {
                   // An operation value is written in words, "set output → pulse output", not as
                   // its enum name.
                   c.digitalOutputs[1].call.above.operation = config::Operation::Impulse;
               })
            << QStringList{
                   QStringLiteral("Output 2, call: above the number of rings, set output → pulse output")};
        // Each day has half-hour slots, so slots 16 to 23 of day 0 become the one range
        // "08.00-12.00" on Monday. Slot 47 of day 6 is Sunday's last half hour, which ends at
        // "24.00".
        QTest::newRow("weekly slots") << Edit([](Configuration &c) {
            for (int s = 16; s < 24; ++s)
                c.weeklyProfiles[1].days[0][s] = true;
            c.weeklyProfiles[1].days[6][47] = true;
        })
                                      << QStringList{QStringLiteral("Weekly 2: Monday: 08.00-12.00 added"),
                                                     QStringLiteral("Weekly 2: Sunday: 23.30-24.00 added")};
        // Numeric fields are compared by value: "7.50" equals the default 7,5, "2,0" with a comma
        // equals 2, and leading zeros or a plus sign change nothing. Every edit here keeps the
        // value, so no line is expected.
        QTest::newRow("numbers spelt another way") << Edit([](Configuration &c) {
            c.analogInput.high.value = QStringLiteral("7.50");
            c.analogInput.high.valueHys = QStringLiteral("6.5");
            c.analogInput.low.value = QStringLiteral("2,0");
            c.digitalInputs[0].f0t1.timeDelay = QStringLiteral("0100");
            c.digitalOutputs[0].sms.delayImpulse = QStringLiteral("+100");
            c.digitalOutputs[1].call.ringNumber = QStringLiteral("03");
            c.digitalOutputs[1].call.hangUpRing = QStringLiteral("01");
            c.digitalOutputs[1].call.above.delayTime = QStringLiteral("00100");
        }) << QStringList{};
        // A text that does not read as a number is compared as text. The line then shows the
        // stored spelling, here '7,5' and '3', against the new one.
        QTest::newRow("a number and a text that is none")
            << Edit([](Configuration &c) {
                   c.analogInput.high.value = QStringLiteral("7.5x");
                   c.digitalOutputs[1].call.ringNumber = QStringLiteral("3 ");
               })
            << QStringList{QStringLiteral("Analog input, high value: value (V) '7,5' → '7.5x'"),
                           QStringLiteral("Output 2, call: number of rings '3' → '3 '")};
        // The PIN and the SMS password count as texts even when they look like numbers, so "0"
        // differs from empty and "0482" differs from "482".
        QTest::newRow("the same value is still a difference of the PIN and the texts")
            << Edit([](Configuration &c) {
                   c.pin = QStringLiteral("0");
                   c.digitalOutputs[0].sms.password = QStringLiteral("0482");
               })
            << QStringList{QStringLiteral("Phone settings: PIN (empty) → '0'"),
                           QStringLiteral("Output 1, SMS: password '482' → '0482'")};
        // This row only works because fieldsAndSlots sets slot 0 of daily profile 3 in `before`,
        // and the edit clears it again.
        QTest::newRow("daily slot removed")
            << Edit([](Configuration &c) { c.dailyProfiles[2].timeSlots[0] = false; })
            << QStringList{QStringLiteral("Daily 3: 00.00-00.30 removed")};
    }
    void fieldsAndSlots()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        Configuration before;
        before.setNewDefaults();
        // The extra slot is in both configurations for every other row, so it adds no line there
        // and gives the removal row something to remove.
        before.dailyProfiles[2].timeSlots[0] = true;
        Configuration after = before;
        edit(after);
        // A default-constructed LanguageTexts gives the English wording that the expected texts
        // use.
        const lang::LanguageTexts english;
        QCOMPARE(texts(app::compareConfigurations(before, after, english)), expected);
        // Comparing a configuration with itself must give an empty list, which checks the equal
        // case for each edit.
        QVERIFY(app::compareConfigurations(after, after, english).isEmpty());
    }

    // `rows` gives, for each expected difference in order, the 0-based index held in
    // Difference::row, while the text counts rows from 1.
    void tableRows_data()
    {
        QTest::addColumn<QList<config::TableRow>>("before");
        QTest::addColumn<QList<config::TableRow>>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("rows");
        // Two rows share the message "Alarm", so the rows can only be told apart by comparing the
        // whole row.
        const QList<config::TableRow> abc = {inRow("Alarm", "+111"), inRow("Alarm", "+222"),
                                             inRow("Gate", "+333")};
        // Rows are matched by content, so a row inserted at the top gives one "added" line instead
        // of every later row shifting.
        QTest::newRow("added at the top")
            << abc << QList<config::TableRow>{inRow("New", "+999"), abc[0], abc[1], abc[2]}
            << QStringList{QStringLiteral("Digital input 1, 0 → 1: row 1 added: New · +999")}
            << QList<int>{0};
        QTest::newRow("removed in the middle")
            << abc << QList<config::TableRow>{abc[0], abc[2]}
            << QStringList{QStringLiteral("Digital input 1, 0 → 1: row 2 removed: Alarm · +222")}
            << QList<int>{1};
        // The message still matches, so the change is one field line, "row 2, Phone Number",
        // rather than a removal plus an addition.
        QTest::newRow("number changed")
            << abc << QList<config::TableRow>{abc[0], inRow("Alarm", "+223"), abc[2]}
            << QStringList{QStringLiteral("Digital input 1, 0 → 1: row 2, Phone Number '+222' → '+223'")}
            << QList<int>{1};
        // Only Gate is reported. The two Alarm rows keep their order relative to each other and
        // get no line, and the index is Gate's new place, 0.
        QTest::newRow("reordered") << abc << QList<config::TableRow>{abc[2], abc[0], abc[1]}
                                   << QStringList{QStringLiteral(
                                          "Digital input 1, 0 → 1: row 3 moved to row 1: Gate · +333")}
                                   << QList<int>{0};
        const QList<config::TableRow> five = {inRow("A", "+1"), inRow("B", "+2"), inRow("C", "+3"),
                                              inRow("D", "+4"), inRow("E", "+5")};
        // Reversing five rows gives exactly these three moves: C stays at row 3, and A getting row
        // 5 has no line. The indices 3, 1, 0 are the new places, rows 4, 2 and 1.
        QTest::newRow("reversed: the middle row keeps its place")
            << five << QList<config::TableRow>{five[4], five[3], five[2], five[1], five[0]}
            << QStringList{QStringLiteral("Digital input 1, 0 → 1: row 2 moved to row 4: B · +2"),
                           QStringLiteral("Digital input 1, 0 → 1: row 4 moved to row 2: D · +4"),
                           QStringLiteral("Digital input 1, 0 → 1: row 5 moved to row 1: E · +5")}
            << QList<int>{3, 1, 0};
        // A row with an empty message but a phone number is still stored, and it is shown as the
        // number alone.
        QTest::newRow("a phone number without a message is a row the device gets")
            << abc << QList<config::TableRow>{abc[0], abc[1], inRow("", "+444"), abc[2]}
            << QStringList{QStringLiteral("Digital input 1, 0 → 1: row 3 added: +444")} << QList<int>{2};
        // Default-constructed rows, in the middle and at the end, are dropped before matching, so
        // they give no line and no index.
        QTest::newRow("blank rows are not stored, so not compared")
            << abc << QList<config::TableRow>{abc[0], {}, abc[1], abc[2], {}} << QStringList{}
            << QList<int>{};
    }
    // Besides the text, each difference must carry the place InputEvent, table 0 and the expected
    // row index.
    void tableRows()
    {
        QFETCH(QList<config::TableRow>, before);
        QFETCH(QList<config::TableRow>, after);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, rows);
        const QList<app::Difference> found =
            app::compareConfigurations(withTable(0, before), withTable(0, after), lang::LanguageTexts());
        QCOMPARE(texts(found), expected);
        for (qsizetype i = 0; i < found.size(); ++i) {
            QCOMPARE(found[i].place, app::Difference::Place::InputEvent);
            QCOMPARE(found[i].table, 0);
            QCOMPARE(found[i].row, rows[i]);
        }
    }

    // A number row's profile is the number the device gets: empty is 0.
    void profilesComparedByTheirNumber()
    {
        // tableByName returns an optional, and the direct dereference assumes "DO1_CALL" is found.
        // In this table's rows the cells are number, profile and text.
        const int call1 = *app::tableByName(QStringLiteral("DO1_CALL"));
        const QList<config::TableRow> before = {{"+39111", "", "gate"}, {"+39222", "2", ""}};
        // Here "0" equals an empty profile and "02" equals "2", so no line is expected.
        const Configuration a = withTable(call1, before);
        QVERIFY(app::compareConfigurations(a,
                                           withTable(call1, {{"+39111", "0", "gate"}, {"+39222", "02", ""}}),
                                           lang::LanguageTexts())
                    .isEmpty());
        // "1" against empty is a change, while "+2" equals "2". An added row lists only its
        // non-empty cells, here "3".
        QCOMPARE(texts(app::compareConfigurations(
                     a, withTable(call1, {{"+39111", "1", "gate"}, {"+39222", "+2", ""}, {"", "3", ""}}),
                     lang::LanguageTexts())),
                 (QStringList{QStringLiteral("Output 1, call: row 1, Profile (empty) → '1'"),
                              QStringLiteral("Output 1, call: row 3 added: 3")}));
    }

    void largeTablesStayQuick()
    {
        // Two near-full tables with one row changed: the common start and
        // end are set aside before rows are matched.
        QList<config::TableRow> rows;
        // Every row gets a distinct number, "+0" to "+2099", so each row can be matched to exactly
        // one row.
        for (int r = 0; r < 2100; ++r)
            rows << config::TableRow{QStringLiteral("m"), QStringLiteral("+%1").arg(r), QString()};
        QList<config::TableRow> changed = rows;
        // Cell 1 is the phone number. Index 1000 is reported as row 1001 with its old value
        // '+1000'.
        changed[1000][1] = QStringLiteral("+x");
        const QList<app::Difference> found =
            app::compareConfigurations(withTable(5, rows), withTable(5, changed), lang::LanguageTexts());
        QCOMPARE(texts(found), QStringList{QStringLiteral(
                                   "Analog input, low value: row 1001, Phone Number '+1000' → '+x'")});
    }

    void inTheWindowsLanguage()
    {
        lang::LanguageTexts german;
        // The language file is read from the source tree. After that, every place, field and value
        // word is written in German, for example "aktiviert aus → ein".
        QVERIFY(german.loadLanguageFile(QStringLiteral(TRENOV5X_SOURCE_DIR "/Language/Lang_GER.xml")));
        Configuration before;
        before.setNewDefaults();
        Configuration after = before;
        after.digitalOutputs[0].call.enable = true;
        QCOMPARE(texts(app::compareConfigurations(before, after, german)),
                 QStringList{QStringLiteral("Ausgang 1, Anruf: aktiviert aus → ein")});
    }
};

// Gives a main that runs every private slot without creating a GUI application.
QTEST_GUILESS_MAIN(TstConfigurationCompare)
#include "tst_configuration_compare.moc"
