// The configuration record: start values, new-configuration values, tables,
// the 8-bit code page and integer texts.
#include "config/Configuration.h"
#include "config/Numbers.h"
#include "config/TextCodec.h"

#include <QTest>

using namespace config;

class TestConfigurationModel : public QObject
{
    Q_OBJECT

private slots:
    void freshRecordHoldsTheStartValues()
    {
        const Configuration c;
        // The set, reset and impulse texts of both outputs end in the output's number, DO1 or DO2,
        // so a mix-up between the two outputs shows here.
        const QStringList texts = {c.digitalOutputs[0].sms.setText,     c.digitalOutputs[0].sms.resetText,
                                   c.digitalOutputs[0].sms.impulseText, c.digitalOutputs[1].sms.setText,
                                   c.digitalOutputs[1].sms.resetText,   c.digitalOutputs[1].sms.impulseText};
        QCOMPARE(texts, (QStringList{"Turn On DO1", "Turn Off DO1", "Impulse DO1", "Turn On DO2",
                                     "Turn Off DO2", "Impulse DO2"}));
        // Only the length and the integer form of the first output's password are pinned, not its
        // digits; the second output starts with no password at all.
        QCOMPARE(c.digitalOutputs[0].sms.password.size(), 3);
        QVERIFY(parseInteger(c.digitalOutputs[0].sms.password).has_value());
        QCOMPARE(c.digitalOutputs[1].sms.password, QString());
        QCOMPARE(c.digitalOutputs[0].call.hangUpRing, QStringLiteral("1"));
        QCOMPARE(c.digitalOutputs[1].call.hangUpRing, QStringLiteral("1"));
        QCOMPARE(c.dst, false);
        // The analog threshold is kept as text with a comma as decimal separator, so it is
        // compared as a string, not as a number.
        QCOMPARE(c.analogInput.high.value, QStringLiteral("7,5"));
        QCOMPARE(c.digitalOutputs[1].call.ringNumber, QStringLiteral("3"));
    }

    // The walk over the tables goes in the order the tables are numbered by,
    // and gives both records' parts of one table side by side.
    void tablesAreWalkedInTheirOrder()
    {
        Configuration a;
        // The expected order written out by hand: both edges of each digital input, the high then
        // low side of the analog input, then the SMS and call parts of each output.
        QList<SmsTable *> byHand = {&a.digitalInputs[0].f0t1.list, &a.digitalInputs[0].f1t0.list,
                                    &a.digitalInputs[1].f0t1.list, &a.digitalInputs[1].f1t0.list,
                                    &a.analogInput.high.list,      &a.analogInput.low.list,
                                    &a.digitalOutputs[0].sms.list, &a.digitalOutputs[0].call.list,
                                    &a.digitalOutputs[1].sms.list, &a.digitalOutputs[1].call.list};
        // If kTableCount changes, this list must change with it, or the test stops here before
        // indexing past the list.
        QCOMPARE(byHand.size(), kTableCount);
        for (int t = 0; t < kTableCount; ++t)
            byHand[t]->setCell(0, 2, QString::number(t));
        // b is a copy of a that differs only in the last table; that difference shows whether the
        // second record in a paired walk really is b.
        Configuration b = a;
        b.digitalOutputs[1].call.list.setCell(0, 2, QStringLiteral("changed"));

        QList<int> numbers;
        forEachTable(a, [&](int t, auto &part) {
            numbers << t;
            // Comparing addresses proves the callback gets the record's own parts, not copies of
            // them.
            QCOMPARE(&part.list, byHand[t]);
        });
        QCOMPARE(numbers, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

        QStringList pairs;
        // The two-record form walks both records in step, passing table t of a and of b together;
        // std::as_const selects the const overload.
        forEachTable(std::as_const(a), std::as_const(b), [&](int t, const auto &x, const auto &y) {
            QCOMPARE(x.list.row(0)[2], QString::number(t));
            pairs << y.list.row(0)[2];
        });
        // Only the last pair reads changed; the other nine show that b copied a's cells, and the x
        // check above shows that changing b left a untouched.
        QCOMPARE(pairs, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "changed"}));
    }

    void newDefaultsKeepTheKeptFieldsAndResetTheRest()
    {
        Configuration c;
        // The four fields that setNewDefaults keeps are changed first, then one field from each
        // other area: PIN, input flag, table rows, analog value, call operation, weekly and daily
        // profiles.
        c.dst = true;
        c.digitalOutputs[0].sms.setText = QStringLiteral("Open gate");
        c.digitalOutputs[1].sms.password = QStringLiteral("99");
        c.digitalOutputs[1].call.hangUpRing = QStringLiteral("7");
        c.pin = QStringLiteral("1234");
        c.digitalInputs[1].f1t0.enSms = true;
        c.digitalInputs[1].f1t0.list.setRows({{"a", "1", ""}, {"b", "2", ""}});
        c.analogInput.low.value = QStringLiteral("4");
        c.digitalOutputs[0].call.above.operation = Operation::Impulse;
        c.weeklyProfiles[2].enabled = true;
        c.weeklyProfiles[2].days[6][3] = true;
        c.dailyProfiles[0].timeSlots[0] = true;

        c.setNewDefaults();

        // The expected record is a fresh one with just the four kept fields copied, so any other
        // field that survives the reset makes the comparison fail.
        Configuration expected;
        expected.dst = true;
        expected.digitalOutputs[0].sms.setText = QStringLiteral("Open gate");
        expected.digitalOutputs[1].sms.password = QStringLiteral("99");
        expected.digitalOutputs[1].call.hangUpRing = QStringLiteral("7");
        QVERIFY(c == expected);
        // A table reset to start values still has its one row, not the two rows set above.
        QCOMPARE(c.digitalInputs[1].f1t0.list.rowCount(), 1);
    }

    void tableKeepsAtLeastOneRow()
    {
        SmsTable t;
        QCOMPARE(t.rowCount(), 1);
        // Setting no rows leaves one row rather than an empty table.
        t.setRows({});
        QCOMPARE(t.rowCount(), 1);
        t.setRows({{"a", "b", "c"}, {"d", "e", "f"}});
        // blankCells empties the cells but keeps the row count.
        t.blankCells();
        QCOMPARE(t.rowCount(), 2);
        QVERIFY(SmsTable::isBlank(t.row(1)));
        // Removing one of two rows leaves one; removing the only row leaves a blank row instead of
        // none, so the cell set on it is gone.
        t.removeRow(0);
        t.setCell(0, 1, QStringLiteral("x"));
        t.removeRow(0);
        QCOMPARE(t.rows(), (QList<TableRow>{{"", "", ""}}));
    }

    void windows1252Encoding_data()
    {
        // Each row pairs a text with its Windows-1252 bytes; a character with no byte in the code
        // page becomes one question mark.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII digits and plus") << QStringLiteral("+39 012") << QByteArray("+39 012");
        QTest::newRow("Latin-1 letters")
            << QStringLiteral("\u00e9\u00ff\u00a0") << QByteArray("\xe9\xff\xa0");
        QTest::newRow("the 0x80-0x9F characters")
            << QStringLiteral("\u20ac\u201a\u0160\u2122\u0178") << QByteArray("\x80\x82\x8a\x99\x9f");
        QTest::newRow("outside the code page") << QStringLiteral("\u0100\u4e2d") << QByteArray("??");
        QTest::newRow("C1 control without a character") << QStringLiteral("\u0081") << QByteArray("?");
        // A character outside the Basic Multilingual Plane is two UTF-16 units but must give a
        // single '?', not two.
        QTest::newRow("surrogate pair is one character")
            << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("control characters kept") << QStringLiteral("\t\u0001") << QByteArray("\t\x01");
    }
    void windows1252Encoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(config::textcodec::toWindows1252(text), bytes);
        // Decoding is only checked where encoding lost nothing, since a '?' in the bytes stands
        // for characters that cannot come back.
        if (!bytes.contains('?'))
            QCOMPARE(config::textcodec::fromWindows1252(bytes), text);
    }

    void integerTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -999 marks "not an integer"
        QTest::newRow("plain") << QStringLiteral("100") << 100;
        QTest::newRow("leading zeros") << QStringLiteral("0100") << 100;
        QTest::newRow("signs") << QStringLiteral("-5") << -5;
        QTest::newRow("plus sign") << QStringLiteral("+7") << 7;
        // The qint32 range is the limit: 2147483647 is accepted and one more is rejected instead
        // of wrapping.
        QTest::newRow("largest") << QStringLiteral("2147483647") << 2147483647;
        QTest::newRow("too large") << QStringLiteral("2147483648") << -999;
        // Overflow is rejected however many digits there are.
        QTest::newRow("many digits") << QStringLiteral("99999999999999999999999") << -999;
        QTest::newRow("empty") << QString() << -999;
        QTest::newRow("sign only") << QStringLiteral("-") << -999;
        // No blanks are trimmed and only ASCII digits count: decimals, hex prefixes and other
        // scripts' digits are all rejected.
        QTest::newRow("blank around") << QStringLiteral(" 5") << -999;
        QTest::newRow("decimal") << QStringLiteral("1.5") << -999;
        QTest::newRow("hex") << QStringLiteral("0x10") << -999;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << -999;
    }
    void integerTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const std::optional<qint32> parsed = parseInteger(text);
        // A sentinel row expects no value; any other row expects the optional to hold exactly the
        // row's number.
        if (value == -999)
            QVERIFY(!parsed);
        else
            QCOMPARE(parsed, std::optional<qint32>(value));
    }
};

// Runs the tests with a QCoreApplication, since none of them needs a GUI.
QTEST_GUILESS_MAIN(TestConfigurationModel)
#include "tst_configuration_model.moc"
