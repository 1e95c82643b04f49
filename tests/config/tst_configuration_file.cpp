// Configuration.xml: the written tree, loading with fallbacks, refused files
// and the encodings a file may come in.
#include "common/hostile_files.h"
#include "config/ConfigurationFile.h"
#include "config/TextCodec.h"
#include "config/XmlTree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace config;

namespace {

// Stops the whole run if the file cannot be opened, so no comparison is ever made against the
// empty bytes of a file that was not read.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Compares two element trees; returns the path of the first difference.
QString firstDifference(const config::XmlElement &a, const config::XmlElement &b, const QString &path = {})
{
    // The path grows by one element name per level, so a difference deep in the tree reads like
    // /Configuration/Phone_Setting/PIN.
    const QString here = path + QLatin1Char('/') + a.nameText();
    // A name mismatch is reported with both names and ends the walk at this element.
    if (a.name() != b.name())
        return here + QStringLiteral(" vs ") + b.nameText();
    // Child counts are compared before any text, so a missing or extra element is reported at its
    // parent.
    if (a.children.size() != b.children.size())
        return here + QStringLiteral(": %1 vs %2 children").arg(a.children.size()).arg(b.children.size());
    // Text is compared only for leaves; an element with children is judged by its children alone.
    if (a.children.isEmpty() && a.text() != b.text())
        return here + QStringLiteral(": '%1' vs '%2'").arg(a.text(), b.text());
    // Children are paired by position, not by name, so two trees holding the same elements in a
    // different order differ here.
    for (qsizetype i = 0; i < a.children.size(); ++i) {
        QString d = firstDifference(a.children[i], b.children[i], here);
        if (!d.isEmpty())
            return d;
    }
    // An empty string means the trees are equal; the test compares against QString().
    return {};
}

// A configuration with a distinct value in every field.
Configuration everyFieldSet()
{
    // Every field is moved away from its new value, so a field that is dropped, swapped or left at
    // its default by the save or the load makes the comparison fail.
    Configuration c;
    c.pin = QStringLiteral("0123");
    c.dst = true;
    int k = 0;
    // Appends an ever-growing number to a stem. The first input event gets the delay "01", the
    // message "Alarm <&> \"é€\" 2", the description "d3" and, in its second row, "only
    // description4". No two fields share a value.
    auto next = [&k](const QString &stem) { return stem + QString::number(++k); };
    for (DigitalInput &in : c.digitalInputs) {
        for (InputEvent *e : {&in.f0t1, &in.f1t0}) {
            e->enSms = true;
            e->timeDelay = next(QStringLiteral("0"));
            // The message holds the XML markup characters and characters outside Latin-1, so the
            // writer's escaping and encoding are exercised. The second row has no message, only a
            // number and a description.
            e->list.setRows({{next(QStringLiteral("Alarm <&> \"é€\" ")), QStringLiteral("+39 0"),
                              next(QStringLiteral("d"))},
                             {QString(), QStringLiteral("+1"), next(QStringLiteral("only description"))}});
        }
    }
    for (AnalogThreshold *t : {&c.analogInput.high, &c.analogInput.low}) {
        t->enSms = true;
        // The sixteen calls for the digital inputs come first, so the high threshold gets "1,17",
        // "0.18" and "19". The comma form tests that the value is kept as text.
        t->value = next(QStringLiteral("1,"));
        t->valueHys = next(QStringLiteral("0."));
        t->timeDelay = next(QString());
        t->list.setRows({{next(QStringLiteral("m")), QStringLiteral("123"), QString()}});
    }
    for (DigitalOutput &out : c.digitalOutputs) {
        OutputSms &s = out.sms;
        // All seven flags are set, since each is a separate element in the file.
        s.enable = s.set = s.reset = s.impulse = s.checkPhoneNumber = s.checkPassword = s.sendBack = true;
        s.setText = next(QStringLiteral("on "));
        s.resetText = next(QStringLiteral("off "));
        s.impulseText = next(QStringLiteral("pulse "));
        s.delayImpulse = next(QString());
        s.password = next(QStringLiteral("pw"));
        s.list.setRows({{QStringLiteral("+4900"), QStringLiteral("7"), QString()}});
        OutputCall &call = out.call;
        call.enable = true;
        call.ringNumber = next(QString());
        call.hangUpRing = next(QString());
        // The three call events each get a different operation, and the last one is disabled, so
        // enable flags and operation codes cannot be swapped unnoticed.
        call.hangUp = {true, Operation::Reset, next(QString())};
        call.under = {true, Operation::Impulse, next(QString())};
        call.above = {false, Operation::Set, next(QString())};
        call.list.setRows({{QStringLiteral("+4911"), QString(), next(QStringLiteral("call "))}});
    }
    for (int n = 0; n < kWeeklyProfiles; ++n) {
        // Profile 1 alone is disabled. Each day gets one slot at (n * 7 + d * 5) modulo the slot
        // count: profile 0 has Monday at slot 0 and Tuesday at slot 5, and profile 1 has Monday at
        // slot 7.
        c.weeklyProfiles[n].enabled = n != 1;
        for (int d = 0; d < kDaysPerWeek; ++d)
            c.weeklyProfiles[n].days[d][(n * 7 + d * 5) % kSlotsPerDay] = true;
    }
    for (int n = 0; n < kDailyProfiles; ++n) {
        // Only daily profile 2 is enabled, and profile n marks slot 47 - n, so each daily profile
        // differs.
        c.dailyProfiles[n].enabled = n == 2;
        c.dailyProfiles[n].timeSlots[47 - n] = true;
    }
    return c;
}

// The smallest file that holds every required element: a new configuration
// written by this program with the optional elements taken out.
QByteArray olderFile()
{
    // Starts from the full default tree and removes the eight optional elements. The loader must
    // then supply their fallbacks.
    QByteArray bytes = serializeConfiguration(Configuration());
    for (const char *name :
         {"DST", "Value_High_Hys", "Value_Low_Hys", "Set_from_SMS_Text", "Reset_from_SMS_Text",
          "Impulse_from_SMS_Text", "Password_from_SMS_Text", "Hang_Up_Ring_from_CALL"}) {
        const QString n = QLatin1String(name);
        // The pattern removes a leaf with its text as well as the empty form <X/>; [^<]* keeps the
        // match inside one leaf. The bytes go through QString because QRegularExpression works on
        // text.
        bytes = QString::fromUtf8(bytes)
                    .remove(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>|<%1/>").arg(n)))
                    .toUtf8();
    }
    return bytes;
}

// A file that a program may leave partial: not at the new-configuration
// value in a few fields, so that a field taken from the file shows.
Configuration partlyWritten()
{
    // Four fields, each in a different part of the tree, differ from the new values, so the test
    // can tell values taken from the file from values filled in.
    Configuration c;
    c.pin = QStringLiteral("4321");
    c.digitalOutputs[1].sms.set = true;
    c.digitalOutputs[0].call.ringNumber = QStringLiteral("6");
    c.weeklyProfiles[2].enabled = true;
    return c;
}

QByteArray without(QByteArray bytes, const QString &pattern)
{
    // Removes every match of the pattern, not only the first.
    return QString::fromUtf8(bytes).remove(QRegularExpression(pattern)).toUtf8();
}

QByteArray replaced(QByteArray bytes, const char *from, const char *to)
{
    // Replaces only the first match. Text that is not found stops the run, so a change in the
    // written tree breaks the fixture loudly instead of silently leaving the bytes unchanged.
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        qFatal("fixture text '%s' not found", from);
    return bytes.replace(at, qstrlen(from), to);
}

} // namespace

class TestConfigurationFile : public QObject
{
    Q_OBJECT

private slots:
    void newConfigurationWritesTheFullDefaultTree()
    {
        const QByteArray written = serializeConfiguration(Configuration());
        // The file opens with the root element: no XML declaration and no byte order mark.
        QVERIFY2(written.startsWith("<Configuration>"), "no declaration, root first");
        QVERIFY2(!QString::fromUtf8(written).contains(QRegularExpression(QStringLiteral(">\\s+<"))),
                 "no whitespace between elements");
        const config::XmlParseResult actual = config::xmltree::parse(written);
        const config::XmlParseResult expected =
            config::xmltree::parseFile(TRENOV5X_TEST_DATA "/config/new_configuration.xml");
        QVERIFY(actual.root && expected.root);
        QCOMPARE(firstDifference(*actual.root, *expected.root), QString());
    }

    void everyFieldSurvivesSaveAndLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Configuration.xml"));
        const Configuration saved = everyFieldSet();
        // The values need to be written only, not to pass the checks; everyFieldSet holds texts
        // such as "1,17".
        QVERIFY(writeConfigurationFile(saved, path).ok);

        Configuration loaded;
        const LoadResult r = loadConfigurationFile(path, loaded);
        QCOMPARE(r.error, QString());
        QCOMPARE(r.status, LoadStatus::Loaded);
        // Compares the whole configuration, so every field and every table row, including the row
        // without a message, must come back.
        QCOMPARE(loaded, saved);
        QVERIFY2(!readFile(path).contains("<?xml"), "our own files carry no declaration");
    }

    void blankRowsAreNotWritten_data()
    {
        QTest::addColumn<int>("which"); // 0: input table, 1: output table
        QTest::addColumn<QString>("column1");
        QTest::newRow("input row with only a phone number") << 0 << QStringLiteral("+39123");
        QTest::newRow("input row with a letter in the number") << 0 << QStringLiteral("abc");
        QTest::newRow("output row with only a profile") << 1 << QStringLiteral("4");
    }
    void blankRowsAreNotWritten()
    {
        QFETCH(int, which);
        QFETCH(QString, column1);
        Configuration c;
        // Data column 0 selects the first input table; otherwise the test uses the second output's
        // CALL table.
        SmsTable &t = which == 0 ? c.digitalInputs[0].f0t1.list : c.digitalOutputs[1].call.list;
        // Row 1 holds a text in column 0 and must be written. Row 2 holds only column 1, which the
        // data varies, and must not be written.
        t.setRows({{QStringLiteral("kept"), QString(), QString()}, {QString(), column1, QString()}});
        const config::XmlParseResult parsed = config::xmltree::parse(serializeConfiguration(c));
        const config::XmlElement *table = which == 0 ? parsed.root->child(u"Input")
                                                           ->child(u"Digital")
                                                           ->child(u"Digital_Input_1")
                                                           ->child(u"List_SMS_F0T1")
                                                     : parsed.root->child(u"Output")
                                                           ->child(u"Digital")
                                                           ->child(u"Digital_Output_2")
                                                           ->child(u"CALL")
                                                           ->child(u"List_SMS");
        // Only one row element is written; the row with only column 1 set is left out.
        QCOMPARE(table->children.size(), 1);
        // The first cell of the written row holds "kept", so the surviving row is the first one
        // and column 0 is written first.
        QCOMPARE(table->children[0].children[0].text(), QStringLiteral("kept"));
    }

    void olderFileTakesTheFallbacksAndSavingAddsThem()
    {
        QByteArray bytes = olderFile();
        // Only the first Ring_Number_from_CALL, that of output 1, becomes 5, so the fallback can
        // be seen to come from the same output.
        bytes = replaced(bytes, "<Ring_Number_from_CALL>3</Ring_Number_from_CALL>",
                         "<Ring_Number_from_CALL>5</Ring_Number_from_CALL>");
        Configuration c;
        // Values set before the load must be replaced by the fallbacks, not kept, even though the
        // file does not hold these elements.
        c.dst = true;
        c.digitalOutputs[0].sms.setText = QStringLiteral("typed before");
        QCOMPARE(loadConfigurationBytes(bytes, QStringLiteral("old.xml"), c).error, QString());
        QCOMPARE(c.dst, false);
        QCOMPARE(c.analogInput.high.valueHys, QStringLiteral("1"));
        QCOMPARE(c.analogInput.low.valueHys, QStringLiteral("1"));
        for (int n = 0; n < 2; ++n) {
            const DigitalOutput &out = c.digitalOutputs[n];
            QCOMPARE(out.sms.setText, QStringLiteral("Turn On DO%1").arg(n + 1));
            QCOMPARE(out.sms.resetText, QStringLiteral("Turn Off DO%1").arg(n + 1));
            QCOMPARE(out.sms.impulseText, QStringLiteral("Impulse DO%1").arg(n + 1));
            QCOMPARE(out.sms.password, QStringLiteral("7839"));
        }
        // A missing hang-up ring count takes the ring count of its own output: 5 for output 1 and
        // 3 for output 2.
        QCOMPARE(c.digitalOutputs[0].call.hangUpRing, QStringLiteral("5"));
        QCOMPARE(c.digitalOutputs[1].call.hangUpRing, QStringLiteral("3"));

        // Saving again writes the optional elements with their fallback values, so the next file
        // is complete.
        const config::XmlParseResult resaved = config::xmltree::parse(serializeConfiguration(c));
        QCOMPARE(resaved.root->child(u"Phone_Setting")->child(u"DST")->text(), QStringLiteral("0"));
        QVERIFY(resaved.root->child(u"Output")
                    ->child(u"Digital")
                    ->child(u"Digital_Output_2")
                    ->child(u"SMS")
                    ->child(u"Password_from_SMS_Text"));
    }

    void valuesAreReadAsTheFileHoldsThem()
    {
        QByteArray bytes = serializeConfiguration(Configuration());
        // Table of 1 row, table of 3 rows with cells in another order, a
        // table row element of any name.
        bytes = replaced(bytes, "<List_SMS_F0T1/>",
                         "<List_SMS_F0T1><SMS><Message>m</Message><Phone_Number>1</Phone_Number>"
                         "<Description>d</Description></SMS></List_SMS_F0T1>");
        // Cells are matched by element name, not by position: Description comes before Message
        // here. The second row element has another name and is still read. The empty <SMS/>
        // becomes a blank third row.
        bytes = replaced(bytes, "<List_SMS_F1T0/>",
                         "<List_SMS_F1T0><SMS><Description>a</Description><Message>b</Message></SMS>"
                         "<Row><Phone_Number>2</Phone_Number></Row><SMS/></List_SMS_F1T0>");
        // An operation code of 5 is read as Impulse and written back as 2.
        bytes = replaced(bytes, "<Operation_Hang_Up_from_CALL>0</Operation_Hang_Up_from_CALL>",
                         "<Operation_Hang_Up_from_CALL>5</Operation_Hang_Up_from_CALL>");
        bytes = replaced(bytes, "<Operation_Under_Ring_from_CALL>0</Operation_Under_Ring_from_CALL>",
                         "<Operation_Under_Ring_from_CALL>1</Operation_Under_Ring_from_CALL>");
        // "true" is not read as on: the flag loads as false and is written back as 0, while "1"
        // turns Set_from_SMS on.
        bytes = replaced(bytes, "<Enable_from_SMS>0</Enable_from_SMS>",
                         "<Enable_from_SMS>true</Enable_from_SMS>");
        bytes = replaced(bytes, "<Set_from_SMS>0</Set_from_SMS>", "<Set_from_SMS>1</Set_from_SMS>");
        // A duration is kept exactly as the file holds it, blanks and letter included; judging it
        // is left to the checks.
        bytes = replaced(bytes, "<Time_Delay_Low>100</Time_Delay_Low>",
                         "<Time_Delay_Low> 0100x </Time_Delay_Low>");
        // Monday of Week1 with 47 slots, the last one on.
        const QByteArray slot0 = "<Time_Slot>0</Time_Slot>";
        // Takes out the first slot of Week1's Monday, leaving 47. Then the last of them, now the
        // 47th child, is set to 1, so index 46 is the one turned on.
        const qsizetype monday = bytes.indexOf("<Monday>") + qstrlen("<Monday>");
        bytes.remove(monday, slot0.size());
        bytes = replaced(bytes, "<Time_Slot>0</Time_Slot></Monday>", "<Time_Slot>1</Time_Slot></Monday>");

        Configuration c;
        c.weeklyProfiles[0].days[0][47] = true; // a slot the file does not reach keeps its value
        QCOMPARE(loadConfigurationBytes(bytes, QStringLiteral("f.xml"), c).error, QString());
        const DigitalInput &in = c.digitalInputs[0];
        // Cells come back in the order message, phone number, description, whatever their order in
        // the file.
        QCOMPARE(in.f0t1.list.rows(), (QList<TableRow>{{"m", "1", "d"}}));
        QCOMPARE(in.f1t0.list.rows(), (QList<TableRow>{{"b", "", "a"}, {"", "2", ""}, {"", "", ""}}));
        QCOMPARE(c.digitalOutputs[0].call.hangUp.operation, Operation::Impulse);
        QCOMPARE(c.digitalOutputs[0].call.under.operation, Operation::Reset);
        QCOMPARE(c.digitalOutputs[0].sms.enable, false);
        QCOMPARE(c.digitalOutputs[0].sms.set, true);
        QCOMPARE(c.analogInput.low.timeDelay, QStringLiteral(" 0100x "));
        QCOMPARE(c.weeklyProfiles[0].days[0][45], false);
        QCOMPARE(c.weeklyProfiles[0].days[0][46], true); // the 47th child
        QCOMPARE(c.weeklyProfiles[0].days[0][47], true);

        // The values read are written back normalized.
        const QByteArray again = serializeConfiguration(c);
        QVERIFY(again.contains("<Operation_Hang_Up_from_CALL>2</Operation_Hang_Up_from_CALL>"));
        QVERIFY(again.contains("<Enable_from_SMS>0</Enable_from_SMS>"));
    }

    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("errorPart");
        const QByteArray good = serializeConfiguration(Configuration());
        // A mismatched closing tag makes the file not well-formed; the error gives a line and
        // column.
        QTest::newRow("not well-formed")
            << replaced(good, "</PIN>", "</PIM>") << QStringLiteral("line 1, column");
        QTest::newRow("another root")
            << QByteArray("<Config><Phone_Setting/></Config>") << QStringLiteral("root");
        // A missing required element is named by its full path from the root.
        QTest::newRow("required element missing")
            << replaced(good, "<Time_Delay_F1T0>100</Time_Delay_F1T0>", "")
            << QStringLiteral("Configuration/Input/Digital/Digital_Input_1/Time_Delay_F1T0 is missing");
        // The greedy pattern removes the whole second output, from its opening tag to its one
        // closing tag.
        QTest::newRow("whole output missing")
            << without(good, QStringLiteral("<Digital_Output_2>.*</Digital_Output_2>"))
            << QStringLiteral("Configuration/Output/Digital/Digital_Output_2 is missing");
        QTest::newRow("table missing")
            << replaced(good, "<List_SMS_High/>", "")
            << QStringLiteral("Configuration/Input/Analog/Analog_Input_1/List_SMS_High is missing");
        QTest::newRow("single flag missing")
            << replaced(good, "<Enable_Week>0</Enable_Week>", "")
            << QStringLiteral("Configuration/Date_Time_Profile/Profile/Weekly/Week1/Enable_Week is missing");
        // The new PIN is written with both tags and no text, which is the text replaced here.
        QTest::newRow("leaf holding elements")
            << replaced(good, "<PIN></PIN>", "<PIN><Code>1</Code></PIN>")
            << QStringLiteral("Configuration/Phone_Setting/PIN holds elements");
        // Adds a slot to Week1's Sunday, so it holds 49 and is refused.
        QTest::newRow("49th time slot")
            << replaced(good, "</Sunday>", "<Time_Slot>1</Time_Slot></Sunday>")
            << QStringLiteral("Week1/Time_Slots/Sunday holds more than 48 time slots");
        // An empty file is refused too; its error only has to start with the file name.
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("f.xml");
    }
    void refusedFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, errorPart);
        // Starts from a configuration with every field set, so any field the refused load assigns
        // is caught by the comparison below.
        Configuration c = everyFieldSet();
        const Configuration before = c;
        const LoadResult r = loadConfigurationBytes(bytes, QStringLiteral("f.xml"), c);
        QCOMPARE(r.status, LoadStatus::Failed);
        QVERIFY2(r.error.startsWith(QStringLiteral("f.xml")), qPrintable(r.error));
        QVERIFY2(r.error.contains(errorPart), qPrintable(r.error));
        // Nothing may be assigned from a refused file, not even the fields that come before the
        // fault.
        QVERIFY(c == before);
    }

    void openingGivesNewValuesForWhatTheFileLeavesOut_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all
        QTest::addColumn<bool>("withFallbacks");
        const QByteArray written = serializeConfiguration(partlyWritten());
        // partlyWritten holds no table rows, so its file has empty tables.
        QTest::newRow("tables without rows") << written << false;
        // Removes every slot that is off, leaving days with no slots or fewer.
        QTest::newRow("days without slots")
            << without(written, QStringLiteral("<Time_Slot>0</Time_Slot>")) << false;
        // The backreference \1 makes the closing tag match the opening tag of the same optional
        // element.
        const QString optional =
            QStringLiteral("<(DST|Value_High_Hys|Value_Low_Hys|Set_from_SMS_Text|Reset_from_SMS_"
                           "Text|Impulse_from_SMS_Text|Password_from_SMS_Text|Hang_Up_Ring_"
                           "from_CALL)>[^<]*</\\1>");
        QTest::newRow("optional elements left out") << without(written, optional) << true;
        // A null QByteArray marks the case where no file is written at all.
        QTest::newRow("no file") << QByteArray() << false;
    }

    void openingGivesNewValuesForWhatTheFileLeavesOut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withFallbacks);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Configuration.xml"));
        // What was open before: every field away from its new value.
        const Configuration open = everyFieldSet();
        // Fields the file holds come from partlyWritten; every other field takes its new value,
        // not the value of the open configuration.
        Configuration expected = partlyWritten();
        if (bytes.isNull()) {
            // As New: the kept fields stay, all others take their new values.
            expected = open;
            expected.setNewDefaults();
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The same fallbacks as in an older file: a return level of "1", the password "7839" and
        // the hang-up ring count taken from the ring count of the same output, "6" for output 1
        // here.
        if (withFallbacks) {
            expected.analogInput.high.valueHys = expected.analogInput.low.valueHys = QStringLiteral("1");
            for (DigitalOutput &out : expected.digitalOutputs) {
                out.sms.password = QStringLiteral("7839");
                out.call.hangUpRing = out.call.ringNumber;
            }
        }

        Configuration c = open;
        // Unlike loadConfigurationFile, which leaves the configuration as it was when no file
        // exists, this gives new values for everything the file leaves out.
        const LoadResult r = openConfigurationFile(path, c);
        QCOMPARE(r.error, QString());
        // A missing file is no error; it only gives the status Missing.
        QCOMPARE(r.status, bytes.isNull() ? LoadStatus::Missing : LoadStatus::Loaded);
        // The serialized forms are compared first so a mismatch shows readable text, then the full
        // comparison covers blank rows too.
        QCOMPARE(serializeConfiguration(c), serializeConfiguration(expected));
        QVERIFY(c == expected); // blank rows included, which the file does not hold

        // A refused file leaves the open configuration as it was.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The PIN element is required, so this file must be refused.
        f.write(without(serializeConfiguration(Configuration()), QStringLiteral("<PIN>.*</PIN>")));
        f.close();
        c = open;
        QCOMPARE(openConfigurationFile(path, c).status, LoadStatus::Failed);
        QVERIFY(c == open);
    }

    void missingFileIsNotAnError()
    {
        QTemporaryDir dir;
        Configuration c = everyFieldSet();
        // The load must neither fail nor change the configuration when the file does not exist.
        const LoadResult r = loadConfigurationFile(dir.filePath(QStringLiteral("Configuration.xml")), c);
        QCOMPARE(r.status, LoadStatus::Missing);
        QVERIFY(c == everyFieldSet());
    }

    void fileInAnyDeclaredEncodingIsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString pin = QStringLiteral("<PIN>1234</PIN>");
        // é and ü exist in Latin-1. € and Š exist only in the other encodings tried here, so a
        // file decoded as the wrong one of them shows a different character.
        const QString description = QString::fromUtf8("Caf\u00e9 \u20ac \u0160 \u00fc");
        QString text = QString::fromUtf8(serializeConfiguration(Configuration()));
        text.replace(QStringLiteral("<List_SMS_F0T1/>"),
                     QStringLiteral("<List_SMS_F0T1><SMS><Message>x</Message><Phone_Number/><Description>%1"
                                    "</Description></SMS></List_SMS_F0T1>")
                         .arg(description));
        auto declared = [&text](const char *encoding) {
            // Each encoding variant gets an XML declaration naming its encoding, followed by a
            // line break.
            return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(encoding)) +
                   text;
        };
        // Without a declaration the file is read as UTF-8.
        QTest::newRow("UTF-8 without declaration") << text.toUtf8();
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + declared("UTF-8").toUtf8();
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        // UTF-16 little-endian with its byte order mark, declared as UTF-16.
        QTest::newRow("UTF-16 LE with BOM") << QByteArray(utf16(declared("UTF-16")));
        QTest::newRow("windows-1252") << config::textcodec::toWindows1252(declared("windows-1252"));
        // A second name for windows-1252; both spellings must be understood.
        QTest::newRow("cp1252 spelling") << config::textcodec::toWindows1252(declared("cp1252"));
        // ISO-8859-15: the euro sign at 0xA4 and Š at 0xA6.
        QByteArray latin9 = config::textcodec::toWindows1252(declared("ISO-8859-15"));
        // windows-1252 puts € at 0x80 and Š at 0x8A; é and ü share their positions with
        // ISO-8859-15.
        latin9.replace('\x80', '\xA4').replace('\x8A', '\xA6');
        QTest::newRow("ISO-8859-15") << latin9;
    }
    void fileInAnyDeclaredEncodingIsRead()
    {
        QFETCH(QByteArray, bytes);
        Configuration c;
        QCOMPARE(loadConfigurationBytes(bytes, QStringLiteral("f.xml"), c).error, QString());
        // Column 2 of the first row is its description.
        QCOMPARE(c.digitalInputs[0].f0t1.list.row(0)[2], QString::fromUtf8("Caf\u00e9 \u20ac \u0160 \u00fc"));
    }

    void latin1FileIsRead()
    {
        QString text = QString::fromUtf8(serializeConfiguration(Configuration()));
        text.replace(QStringLiteral("<PIN></PIN>"), QStringLiteral("<PIN>\u00e9\u00ff</PIN>"));
        // The declaration is followed directly by the root, with no line break.
        const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + text.toLatin1();
        Configuration c;
        QCOMPARE(loadConfigurationBytes(bytes, QStringLiteral("f.xml"), c).error, QString());
        QCOMPARE(c.pin, QStringLiteral("\u00e9\u00ff"));
    }

    // An XML reader turns \r\n and a lone \r into \n, so these carriage returns come back only if
    // the writer encodes them. The test requires that they do, in single fields and in table
    // cells.
    void carriageReturnsAndLineBreaksComeBackAsTyped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Configuration.xml"));
        Configuration saved;
        saved.pin = QStringLiteral("\r");
        saved.digitalOutputs[0].sms.setText = QStringLiteral("On\r\nnow\rplease\n\tend");
        saved.digitalInputs[1].f1t0.list.setRows(
            {{QStringLiteral("a\rb"), QStringLiteral("+1"), QStringLiteral("\r\r")}});
        QVERIFY(writeConfigurationFile(saved, path).ok);
        Configuration loaded;
        QCOMPARE(loadConfigurationFile(path, loaded).status, LoadStatus::Loaded);
        QCOMPARE(loaded, saved);
    }

    void textsAFileCannotHoldAreRefusedNotDropped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<QString>("named");
        // A control character other than tab, line feed or carriage return cannot be held in an
        // XML 1.0 text.
        QTest::newRow("control character in the PIN")
            << QStringLiteral("12\x01") << false << "Configuration/Phone_Setting/PIN";
        // The second row is the bad one; the error must name the table, the 1-based row and the
        // column.
        QTest::newRow("escape in a message")
            << QStringLiteral("\x1b[31m") << true
            << "Configuration/Input/Digital/Digital_Input_1/List_SMS_F0T1, row 2, Message";
        // A lone surrogate and U+FFFF are outside the characters XML 1.0 allows.
        QTest::newRow("lone surrogate")
            << QString(QChar(0xD800)) << false << "Configuration/Phone_Setting/PIN";
        QTest::newRow("U+FFFF") << QString(QChar(0xFFFF)) << false << "Configuration/Phone_Setting/PIN";
    }

    void textsAFileCannotHoldAreRefusedNotDropped()
    {
        QFETCH(QString, text);
        QFETCH(bool, inTable);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Configuration.xml"));
        // A good file is written first, so the test can show that a refused write leaves it byte
        // for byte.
        QVERIFY(writeConfigurationFile(Configuration(), path).ok);
        const QByteArray before = readFile(path);
        Configuration c;
        if (inTable)
            c.digitalInputs[0].f0t1.list.setRows({{QStringLiteral("ok"), {}, {}}, {text, {}, {}}});
        else
            c.pin = text;
        const WriteResult r = writeConfigurationFile(c, path);
        QVERIFY(!r.ok);
        // The error names the element, with row and column for a table, so the user can find the
        // text.
        QVERIFY2(r.error.contains(named), qPrintable(r.error));
        QCOMPARE(readFile(path), before);
        // An emoji is a surrogate pair, and fine.
        c = Configuration();
        c.pin = QStringLiteral("\U0001F600");
        // The PIN is written only; the write does not run the checks that would refuse it.
        QVERIFY(writeConfigurationFile(c, path).ok);
    }

    // Nothing is written that the reader would refuse: a configuration up to
    // the reader's element count and size is written and reads back, one
    // beyond either is refused with the limit, and the earlier file stays.
    void filesTheReaderWouldRefuseAreNotWritten_data()
    {
        QTest::addColumn<int>("extraRows");
        QTest::addColumn<int>("messageBytes");
        QTest::addColumn<QString>("key");
        QTest::newRow("rows up to the element limit") << 0 << 0 << QString();
        QTest::newRow("one row beyond the element limit") << 1 << 0 << "Error_Conf_Too_Many_Elements";
        // A row count of -1 selects one message of 65 << 20 = 68,157,440 characters, beyond the 64
        // MB limit.
        QTest::newRow("a text beyond the size limit") << -1 << (65 << 20) << "Error_Conf_Too_Large";
    }
    void filesTheReaderWouldRefuseAreNotWritten()
    {
        QFETCH(int, extraRows);
        QFETCH(int, messageBytes);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Configuration.xml"));
        QVERIFY(writeConfigurationFile(Configuration(), path).ok);
        const QByteArray before = readFile(path);
        Configuration c;
        c.setNewDefaults();
        QList<TableRow> rows;
        if (extraRows >= 0) {
            // maxTableRows() rows fill the reader's element limit exactly, and one more passes it.
            const qsizetype count = maxTableRows() + extraRows;
            rows.reserve(count);
            for (qsizetype r = 0; r < count; ++r)
                rows.append({QStringLiteral("m"), QStringLiteral("+1"), QStringLiteral("d")});
        } else {
            rows.append({QString(messageBytes, u'x'), QStringLiteral("+1"), {}});
        }
        c.digitalInputs[0].f0t1.list.setRows(rows);
        const WriteResult r = writeConfigurationFile(c, path);
        // On success the key is empty.
        QCOMPARE(r.key, key);
        if (key.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.error));
            Configuration read;
            const LoadResult loaded = loadConfigurationFile(path, read);
            QVERIFY2(loaded.status == LoadStatus::Loaded, qPrintable(loaded.error));
            // Every row written must also be read, so the writer's limit is no stricter than the
            // reader's.
            QCOMPARE(read.digitalInputs[0].f0t1.list.rowCount(), rows.size());
            return;
        }
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QLatin1String("Nothing was written")), qPrintable(r.error));
        // The error names the limit that was passed: the element count or the size.
        QVERIFY2(
            r.error.contains(key.endsWith(u"Elements") ? QStringLiteral("300000") : QStringLiteral("64 MB")),
            qPrintable(r.error));
        // The refused write leaves the earlier file as it was.
        QCOMPARE(readFile(path), before);
    }

    void failedWriteReportsAndKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        // The folder "gone" does not exist, so the file cannot be created; the error names the
        // path.
        const QString missingFolder = dir.filePath(QStringLiteral("gone/Configuration.xml"));
        WriteResult r = writeConfigurationFile(Configuration(), missingFolder);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("gone")), qPrintable(r.error));

        // A folder standing where the file should be: the write fails, the folder stays.
        const QString blocked = dir.filePath(QStringLiteral("blocked"));
        // A folder with content stands at the target path.
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
        r = writeConfigurationFile(Configuration(), blocked);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // The failed write must not remove the folder or its content.
        QVERIFY(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
    }

    void writeOnAFullDiskKeepsTheEarlierFile()
    {
#ifdef Q_OS_WIN
        QSKIP("a file-size limit is a POSIX resource limit");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Configuration.xml"));
        // A full file is written first, so the test can show that it survives the failed write.
        QVERIFY(writeConfigurationFile(everyFieldSet(), path).ok);
        const QByteArray earlier = readFile(path);
        WriteResult r;
        {
            // Writes past 1024 bytes fail with EFBIG, and the SIGXFSZ signal that would end the
            // process is ignored. The limit ends with this block, before the file is read back.
            const hostile::FileSizeLimit limit(1024);
            r = writeConfigurationFile(Configuration(), path);
        }
        QVERIFY(!r.ok);
        // The error is the native path followed by the system's text for EFBIG.
        QCOMPARE(r.error, QDir::toNativeSeparators(path) + QStringLiteral(": File too large"));
        QCOMPARE(readFile(path), earlier);
#endif
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and nothing for a graphical interface.
QTEST_GUILESS_MAIN(TestConfigurationFile)
#include "tst_configuration_file.moc"
