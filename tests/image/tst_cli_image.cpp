// trenov5x-cli build and inspect, run as the real executable: exit codes,
// error texts, and a configuration that comes back whole from inspect --json.
#include "common/cli_run.h"
#include "common/hostile_files.h"
#include "config/ConfigurationFile.h"
#include "helper_config_xml.h"
#include "helper_image.h"
#include "image/ImageBuilder.h"
#include "image/ImageWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = CliRun;

// The content of a rich configuration, from which both the file and the
// expected decoding are made.
struct InputRow
{
    // Short edit path that ConfigXml::expandPath turns into the table's element path; rows with
    // the same path are appended to one table in the order of kInputRows.
    const char *list; // edit path of the table
    // Index into the inspect --json inputEvents array that must carry this row's phone and
    // message; rows sharing an index are expected there in the order they are listed.
    int event;
    // May be empty, non-ASCII, or exactly at the 64-character limit that check reports as "Maximum
    // 64 characters"; each case must come back unchanged from inspect --json.
    QString message;
    QString phone;
};

// One allowed or calling number and its profile; inspectJsonGivesBackTheConfiguration compares
// these as "phone|profile" strings, in order.
struct NumberRow
{
    QString phone;
    int profile;
};

// Covers two numbers in one table, one number (+391111) in three tables, a message with characters
// outside the Basic Multilingual Plane, an empty message, and a message of exactly 64 characters
// ("Level low, ... no less."). Events 6 and 7 have no rows, so their expected SMS list is empty.
const QList<InputRow> kInputRows = {
    {"DI1/List_SMS_F0T1", 0, QStringLiteral("Door 1 open"), QStringLiteral("+391111")},
    {"DI1/List_SMS_F0T1", 0, QStringLiteral("Door 1 open"), QStringLiteral("+392222")},
    {"DI1/List_SMS_F1T0", 1, QStringLiteral("Door 1 closed"), QStringLiteral("+391111")},
    {"DI2/List_SMS_F0T1", 2, QString::fromUtf8("Fen\u00eatre \u20ac \U0001F6A8"), QStringLiteral("+393333")},
    {"DI2/List_SMS_F1T0", 3, QStringLiteral("Window closed"), QStringLiteral("+394444")},
    {"AI/List_SMS_High", 4, QStringLiteral("Level high"), QStringLiteral("+391111")},
    {"AI/List_SMS_Low", 5, QString(), QStringLiteral("+395555")},
    {"AI/List_SMS_Low", 5, QStringLiteral("Level low, exactly sixty-four characters long, no more, no less."),
     QStringLiteral("+396666")},
};
// Order matters: the allowed numbers of DO1's SMS commands are expected back in this order,
// +397777 with profile 1 before +391111 with profile 0.
const QList<NumberRow> kAllowed1 = {{QStringLiteral("+397777"), 1}, {QStringLiteral("+391111"), 0}};
// DO2's only allowed number, with profile 9.
const QList<NumberRow> kAllowed2 = {{QStringLiteral("+398888"), 9}};
// Calling numbers of DO1; each becomes its own call event, so these two are call events 0 and 1.
const QList<NumberRow> kCallers1 = {{QStringLiteral("+399999"), 2}, {QStringLiteral("+397777"), 3}};
// DO2's single caller, expected as call event 2.
const QList<NumberRow> kCallers2 = {{QStringLiteral("+390000"), 4}};

// Builds the rich configuration from key=value edits and table rows, using the same constants that
// inspectJsonGivesBackTheConfiguration later expects to find in the built image.
ConfigXml richConfiguration()
{
    ConfigXml xml;
    // PIN and DST; inspect --json is expected to give back "4321" and "ORA-LEGALE_ON".
    xml.apply({"PS/PIN=4321", "PS/DST=1"});
    // Enables SMS on the six input events, with delays 10 to 60. One hysteresis is written as
    // "7,5" with a comma and the other values with a dot; the build in
    // inspectJsonGivesBackTheConfiguration must still exit 0 with both spellings.
    xml.apply({"DI1/En_SMS_F0T1=1", "DI1/Time_Delay_F0T1=10", "DI1/En_SMS_F1T0=1", "DI1/Time_Delay_F1T0=20",
               "DI2/En_SMS_F0T1=1", "DI2/Time_Delay_F0T1=30", "DI2/En_SMS_F1T0=1", "DI2/Time_Delay_F1T0=40",
               "AI/En_SMS_High=1", "AI/Value_High=8", "AI/Value_High_Hys=7,5", "AI/Time_Delay_High=50",
               "AI/En_SMS_Low=1", "AI/Value_Low=1.5", "AI/Value_Low_Hys=2", "AI/Time_Delay_Low=60"});
    // Rows are added in kInputRows order, which is the order the test expects in each event's
    // "sms" array.
    for (const InputRow &row : kInputRows)
        xml.addInputRow(ConfigXml::expandPath(QLatin1String(row.list)), row.message, row.phone);
    // DO1 enables set, reset and impulse with a 1500 ms pulse, password, phone check and echo. DO2
    // enables only reset with its own text. The JSON is expected to hold four SMS commands: three
    // for DO1, then "Stop pump".
    xml.apply({"DO1.SMS/Enable_from_SMS=1", "DO1.SMS/Set_from_SMS=1", "DO1.SMS/Reset_from_SMS=1",
               "DO1.SMS/Impulse_from_SMS=1", "DO1.SMS/Delay_Impulse_from_SMS=1500",
               "DO1.SMS/Check_Password_from_SMS=1", "DO1.SMS/Password_from_SMS_Text=s3cret",
               "DO1.SMS/Check_Phone_Number_from_SMS=1", "DO1.SMS/Send_Back_SMS_from_SMS=1",
               "DO2.SMS/Enable_from_SMS=1", "DO2.SMS/Reset_from_SMS=1",
               "DO2.SMS/Reset_from_SMS_Text=Stop pump", "DO2.SMS/Check_Phone_Number_from_SMS=1"});
    // Rows of DO1's SMS table; outputSms(1) gives the path prefix that "List_SMS" is appended to.
    for (const NumberRow &row : kAllowed1)
        xml.addOutputRow(ConfigXml::outputSms(1) + "List_SMS", row.phone, QString::number(row.profile));
    for (const NumberRow &row : kAllowed2)
        xml.addOutputRow(ConfigXml::outputSms(2) + "List_SMS", row.phone, QString::number(row.profile));
    // DO1 waits for 2 rings, hangs up at 6, and acts under and above the ring count with a 750 ms
    // pulse. DO2 acts only on hang-up. The expected actions tie operation 1 to reset, 2 to impulse
    // and 0 to set.
    xml.apply({"DO1.CALL/Enable_from_CALL=1", "DO1.CALL/Ring_Number_from_CALL=2",
               "DO1.CALL/Hang_Up_Ring_from_CALL=6", "DO1.CALL/Enable_Under_Ring_from_CALL=1",
               "DO1.CALL/Operation_Under_Ring_from_CALL=1", "DO1.CALL/Enable_Above_Ring_from_CALL=1",
               "DO1.CALL/Operation_Above_Ring_from_CALL=2", "DO1.CALL/Delay_Time_Imp_Above_from_CALL=750",
               "DO2.CALL/Enable_from_CALL=1", "DO2.CALL/Enable_Hang_Up_from_CALL=1",
               "DO2.CALL/Operation_Hang_Up_from_CALL=0"});
    // The call tables are also named List_SMS, under outputCall(n).
    for (const NumberRow &row : kCallers1)
        xml.addOutputRow(ConfigXml::outputCall(1) + "List_SMS", row.phone, QString::number(row.profile));
    for (const NumberRow &row : kCallers2)
        xml.addOutputRow(ConfigXml::outputCall(2) + "List_SMS", row.phone, QString::number(row.profile));
    // The "slots:" prefix takes a comma list of slot numbers. W3 gets a Sunday slot but no
    // Enable_Week, so inspect must report it as "no slots". D2 is never edited, so its daily slots
    // are expected empty.
    xml.apply({"W1/Enable_Week=1", "slots:W1/Time_Slots/Monday=16,17,18,19,20,21,22,23,24",
               "slots:W1/Time_Slots/Friday=0,47", "W2/Enable_Week=1", "slots:W2/Time_Slots/Wednesday=31,32",
               "slots:W3/Time_Slots/Sunday=5", "D1/Enable_Day=1", "slots:D1/Time_Slots=10,11,40",
               "D3/Enable_Day=1", "slots:D3/Time_Slots=47"});
    return xml;
}

// Missing or non-array values give an empty list, and non-integer elements give 0. This is enough
// to compare slot arrays.
QList<int> intList(const QJsonValue &value)
{
    QList<int> out;
    for (const QJsonValue &v : value.toArray())
        out.append(v.toInt());
    return out;
}

// Expected action object. Its keys match what actionShape leaves after removing "code" and "text".
QJsonObject action(const char *operation, int output, int durationMs, bool echo)
{
    return {{"operation", QLatin1String(operation)},
            {"output", output},
            {"durationMs", durationMs},
            {"echo", echo}};
}

// Takes the object by value and drops "code" and "text", so comparisons only check operation,
// output, duration and echo. An absent action reads as an empty object and stays empty, which is
// what QJsonObject() expects.
QJsonObject actionShape(QJsonObject json)
{
    json.remove("code");
    json.remove("text");
    return json;
}

} // namespace

// Each slot runs the built trenov5x-cli executable through runCli and checks exit code, stdout and
// stderr. The _data slots supply rows for the slot of the same name.
class TestCliImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void help_data();
    void help();
    void buildExitCodes_data();
    void buildExitCodes();
    void failedBuildKeepsExistingImage();
    void buildWithOutputWritesOnlyThere_data();
    void buildWithOutputWritesOnlyThere();
    void checkExitCodes_data();
    void checkExitCodes();
    void workspaceOptionNamesTheConfiguration_data();
    void workspaceOptionNamesTheConfiguration();
    void inspectListsImage();
    void inspectJsonGivesBackTheConfiguration();
    void inspectRefusesMalformedImage_data();
    void inspectRefusesMalformedImage();
    void failedWriteUnderAFileSizeLimitKeepsTheImage();
    void buildWritesOnlyARegularFileOtherThanItsInput_data();
    void buildWritesOnlyARegularFileOtherThanItsInput();
    void buildOfAConfigurationThatCannotBeReadSaysWhy_data();
    void buildOfAConfigurationThatCannotBeReadSaysWhy();
    void inspectReadsOnlyBoundedRegularFiles_data();
    void inspectReadsOnlyBoundedRegularFiles();
    void inspectEscapesControlCharacters();
    void buildWarnsOfEveryTextTheDeviceCuts_data();
    void buildWarnsOfEveryTextTheDeviceCuts();
    void exampleConfigurationPassesAndBuilds();
};

void TestCliImage::initTestCase()
{
    // Stops the whole run at once if the executable was not built, so the later failures are not
    // mistaken for behaviour of the tool.
    QVERIFY2(QFileInfo::exists(TRENOV5X_PROGRAM_DIR "/trenov5x-cli"), "build the trenov5x-cli target first");
}

void TestCliImage::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usage");
    QTest::newRow("build --help")
        << QStringList{"build", "--help"}
        << "Usage: trenov5x-cli build [--workspace DIR] FOLDER [--output FILE] [--no-check]";
    QTest::newRow("check --help") << QStringList{"check", "--help"}
                                  << "Usage: trenov5x-cli check [--workspace DIR] FOLDER";
    QTest::newRow("inspect --help") << QStringList{"inspect", "--help"}
                                    << "Usage: trenov5x-cli inspect FILE [--json]";
    QTest::newRow("tool --help") << QStringList{"--help"} << "Usage: trenov5x-cli COMMAND";
}

// Only the start of stdout is compared, so any text after the usage line is free to change.
void TestCliImage::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    const Run run = runCli(args);
    QCOMPARE(run.exitCode, 0);
    // Help goes to stdout with exit 0 for each command and for the tool itself.
    QVERIFY2(run.out.startsWith(usage), qPrintable(run.out));
}

void TestCliImage::buildExitCodes_data()
{
    // Edits are applied to a default ConfigXml before it is written.
    QTest::addColumn<QStringList>("edits"); // empty list with writeFile false: no Configuration.xml
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrStart");
    // When false, --no-check is passed, so the builder itself must reject the value rather than
    // the window's checks.
    QTest::addColumn<bool>("check");
    // The empty stderrStart matches any stderr, because every string starts with the empty string.
    QTest::newRow("built") << QStringList{} << true << 0 << QString() << true;
    // The builder's own errors, on values the checks would have refused first.
    const QString delay =
        QStringLiteral(" (Configuration/Input/Digital/Digital_Input_1/Time_Delay_F0T1, line 1)\n");
    // 70000 passes parsing as an integer but fails the builder's range check; 1.5 fails as an
    // integer.
    QTest::newRow("range error") << QStringList{"DI1/En_SMS_F0T1=1", "DI1/Time_Delay_F0T1=70000"} << true << 1
                                 << "Range check error" + delay << false;
    QTest::newRow("integer error") << QStringList{"DI1/En_SMS_F0T1=1", "DI1/Time_Delay_F0T1=1.5"} << true << 1
                                   << "'1.5' is not a valid integer value" + delay << false;
    QTest::newRow("volt error") << QStringList{"AI/En_SMS_Low=1", "AI/Value_Low=low"} << true << 1
                                << "'low' is not a valid floating point value "
                                   "(Configuration/Input/Analog/Analog_Input_1/Value_Low, line 1)\n"
                                << false;
    // Removing Phone_Setting makes the build exit 1 with "is missing", while the check command in
    // checkExitCodes gives exit 2 for the same edit.
    QTest::newRow("missing element") << QStringList{"-Phone_Setting"} << true << 1
                                     << "Element 'Configuration/Phone_Setting' is missing\n"
                                     << true;
    // A folder with no Configuration.xml exits 2, not 1, and its message starts with the tool and
    // command names.
    QTest::newRow("no Configuration.xml") << QStringList{} << false << 2 << "trenov5x-cli build: " << true;
    // What the window would refuse to save is not compiled either.
    QTest::newRow("checks refuse a PIN")
        << QStringList{"PS/PIN=12ab!"} << true << 1 << "Error! PIN is not correct.\nNothing built;" << true;
    // 400 characters with the phone "+39" is refused by the checks and reported as Row 1 of that
    // table.
    QTest::newRow("checks refuse a long SMS")
        << QStringList{"+DI1/List_SMS_F0T1=" + QString(400, u'x') + "|+39"} << true << 1
        << "Error! DI1 Form 0 to 1, Message too long. Maximum 64 characters. Row 1\n"
        << true;
    QTest::newRow("checks refuse 75 V") << QStringList{"AI/Value_High=75"} << true << 1
                                        << "Error! AI1 High Value should be between 0 and 10 V.\n"
                                        << true;
}

void TestCliImage::buildExitCodes()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, writeFile);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrStart);
    QFETCH(bool, check);
    QTemporaryDir dir;
    // When false the temporary folder stays empty.
    if (writeFile)
        ConfigXml().apply(edits).writeTo(dir.path());
    QStringList args{"build", dir.path()};
    if (!check)
        args << "--no-check";
    const Run run = runCli(args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith(stderrStart), qPrintable(run.err));
    // Only the "built" row exits 0, and its image must equal the golden empty.bin byte for byte.
    // Every failure must leave no bin folder at all.
    if (exitCode == 0)
        QCOMPARE(readFileBytes(dir.filePath("bin/bank.bin")), testimage::golden("empty.bin"));
    else
        QVERIFY(!QFileInfo::exists(dir.filePath("bin")));
}

// A refused rebuild, whether by the builder or by the checks, must leave the image from the
// earlier build in place.
void TestCliImage::failedBuildKeepsExistingImage()
{
    QTemporaryDir dir;
    ConfigXml().writeTo(dir.path());
    // This first build of the default configuration produces bytes equal to empty.bin, which is
    // what the last line compares against.
    QCOMPARE(runCli({"build", dir.path()}).exitCode, 0);
    // Overwrites Configuration.xml with a pulse delay of -1, which the builder refuses as out of
    // range.
    ConfigXml()
        .apply(
            {"DO1.SMS/Enable_from_SMS=1", "DO1.SMS/Impulse_from_SMS=1", "DO1.SMS/Delay_Impulse_from_SMS=-1"})
        .writeTo(dir.path());
    const Run run = runCli({"build", dir.path(), "--no-check"});
    QCOMPARE(run.exitCode, 1);
    // stderr must be exactly the one range error line, with nothing before or after it.
    QCOMPARE(run.err, QStringLiteral("Range check error (Configuration/Output/Digital/Digital_Output_1/SMS/"
                                     "Delay_Impulse_from_SMS, line 1)\n"));
    // Without --no-check the checks refuse the same file first, still with exit 1.
    QCOMPARE(runCli({"build", dir.path()}).exitCode, 1); // refused by the checks
    QCOMPARE(readFileBytes(dir.filePath("bin/bank.bin")), testimage::golden("empty.bin"));
}

void TestCliImage::buildWithOutputWritesOnlyThere_data()
{
    QTest::addColumn<QStringList>("args"); // FOLDER and FILE stand for the project and the image

    // Three spellings of the output option, including -o before the folder, must all write the
    // same file.
    QTest::newRow("--output FILE") << QStringList{"build", "FOLDER", "--output", "FILE", "--no-check"};
    QTest::newRow("--output=FILE") << QStringList{"build", "FOLDER", "--output=FILE", "--no-check"};
    QTest::newRow("-o FILE before FOLDER") << QStringList{"build", "--no-check", "-o", "FILE", "FOLDER"};
}

void TestCliImage::buildWithOutputWritesOnlyThere()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // The project is copied from the golden rich configuration, whose image is rich.bin.
    QVERIFY(QDir().mkpath(dir.filePath("project")));
    QVERIFY(QFile::copy(testimage::goldenPath("rich/Configuration.xml"),
                        dir.filePath("project/Configuration.xml")));
    // The images folder does not exist yet, so the build has to create it for readFileBytes to
    // find the file.
    const QString output = dir.filePath("images/device7.bin");
    // "^FOLDER$" replaces only a whole FOLDER argument. "FILE$" also rewrites the tail of
    // "--output=FILE", giving "--output=<dir>/images/device7.bin".
    args.replaceInStrings(QRegularExpression(QStringLiteral("^FOLDER$")), dir.filePath("project"));
    args.replaceInStrings(QRegularExpression(QStringLiteral("FILE$")), output);
    const Run run = runCli(args);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFileBytes(output), testimage::golden("rich.bin"));
    // With an explicit output, nothing is written to the project's default bin folder.
    QVERIFY(!QFileInfo::exists(dir.filePath("project/bin")));
}

void TestCliImage::workspaceOptionNamesTheConfiguration_data()
{
    QTest::addColumn<QStringList>("arguments"); // WS: the workspace, FOLDER: the configuration's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    // A bare name such as Plant_A resolves to <workspace>/Projects/Plant_A. A full folder path is
    // also accepted alongside --workspace.
    QTest::newRow("check --workspace DIR NAME")
        << QStringList{"check", "--workspace", "WS", "Plant_A"} << 0 << "OK\n";
    QTest::newRow("check NAME --workspace=DIR")
        << QStringList{"check", "Plant_A", "--workspace=WS"} << 0 << "OK\n";
    QTest::newRow("check --workspace DIR FOLDER")
        << QStringList{"check", "--workspace", "WS", "FOLDER"} << 0 << "OK\n";
    // A missing name, --workspace with no DIR, and --workspace given twice all exit 2 with a
    // message on stderr only.
    QTest::newRow("a name not in the workspace")
        << QStringList{"check", "--workspace", "WS", "Plant_B"} << 2 << "";
    QTest::newRow("--workspace without DIR") << QStringList{"check", "Plant_A", "--workspace"} << 2 << "";
    QTest::newRow("--workspace twice")
        << QStringList{"check", "--workspace", "WS", "--workspace", "WS", "Plant_A"} << 2 << "";
    // On a build, FOLDER in the expected stdout is replaced by the resolved project folder.
    QTest::newRow("build --workspace DIR NAME")
        << QStringList{"build", "--workspace", "WS", "Plant_A"} << 0 << "Wrote FOLDER/bin/bank.bin (";
}

void TestCliImage::workspaceOptionNamesTheConfiguration()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QTemporaryDir dir;
    // The space in the workspace name checks that the path reaches the tool as one argument.
    const QString workspace = dir.filePath(QStringLiteral("work space"));
    const QString folder = workspace + QStringLiteral("/Projects/Plant_A");
    QVERIFY(QDir().mkpath(folder));
    ConfigXml().writeTo(folder);
    // Placeholders are replaced inside each argument, so "--workspace=WS" becomes
    // "--workspace=<path>".
    for (QString &argument : arguments)
        argument.replace(QLatin1String("WS"), workspace).replace(QLatin1String("FOLDER"), folder);
    const Run run = runCli(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // An empty expected out marks an error row: stdout must be empty and stderr must not be.
    if (out.isEmpty())
        QVERIFY2(run.out.isEmpty() && !run.err.isEmpty(), qPrintable(run.out));
    else
        QVERIFY2(run.out.startsWith(QString(out).replace(QLatin1String("FOLDER"), folder)),
                 qPrintable(run.out));
    // The workspace is only read.
    QCOMPARE(QDir(workspace).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Projects"});
}

void TestCliImage::checkExitCodes_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("file"); // "xml", "none" or "folder"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errStart");
    // check prints "OK" to stdout and nothing to stderr.
    QTest::newRow("passes") << QStringList{} << "xml" << 0 << "OK\n"
                            << "";
    // The leading "+" adds a row. The first row's "+39" is accepted and the second's "39 0" is
    // not, so the error names Row 2. Check failures go to stdout with exit 1 and an empty stderr.
    QTest::newRow("bad phone in row 2 of the DO1 CALL table")
        << QStringList{"+DO1.CALL/List_SMS=+39|", "+DO1.CALL/List_SMS=39 0|"} << "xml" << 1
        << "Error! DO1 CALL, Phone Number wrong. Row 2\n"
        << "";
    // 65 characters is one past the limit. The text is expected to end with "Row " and no number
    // after it.
    QTest::newRow("long SET text, enabled")
        << QStringList{"DO2.SMS/Set_from_SMS=1", "DO2.SMS/Set_from_SMS_Text=" + QString(65, u's')} << "xml"
        << 1 << "Error! DO2 SMS, Set Out Message too long. Maximum 64 characters. Row \n"
        << "";
    // A missing file, a folder in its place, or a file without Phone_Setting exits 2 with a
    // "trenov5x-cli check: " message on stderr.
    QTest::newRow("no Configuration.xml") << QStringList{} << "none" << 2 << ""
                                          << "trenov5x-cli check: ";
    QTest::newRow("Configuration.xml is a folder") << QStringList{} << "folder" << 2 << ""
                                                   << "trenov5x-cli check: ";
    QTest::newRow("unreadable file") << QStringList{"-Phone_Setting"} << "xml" << 2 << ""
                                     << "trenov5x-cli check: ";
}

void TestCliImage::checkExitCodes()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, errStart);
    QTemporaryDir dir;
    // "none" writes nothing; "folder" creates a directory named Configuration.xml.
    if (file == u"xml")
        ConfigXml().apply(edits).writeTo(dir.path());
    else if (file == u"folder")
        QVERIFY(QDir().mkpath(dir.filePath("Configuration.xml")));
    const Run run = runCli({"check", dir.path()});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // An empty errStart demands an empty stderr; otherwise only its start is compared.
    QVERIFY2(errStart.isEmpty() ? run.err.isEmpty() : run.err.startsWith(errStart), qPrintable(run.err));
}

void TestCliImage::inspectListsImage()
{
    const Run run = runCli({"inspect", testimage::goldenPath("rich.bin")});
    QCOMPARE(run.exitCode, 0);
    // Lines are matched as substrings, so the padding inside the table line is part of the
    // expected text.
    for (const char *line :
         {"rich.bin: 3774 bytes", "  message table            8  at 0x00124124 (offset 292)",
          "Mon 08.00-12.30, Tue 23.30-24.00", "  #1 \"abc12345\"",
          "\"Pulse DO2\": impulse output 2 for 500 ms, echo to sender",
          "above ring: impulse output 1 for 100 ms; hang-up: set output 1", "  DST \"ORA-LEGALE_ON\""}) {
        QVERIFY2(run.out.contains(QString::fromUtf8(line)), line);
    }
    // Non-ASCII and emoji text is printable and must appear as UTF-8, not escaped.
    QVERIFY(run.out.contains(QString::fromUtf8("#3 \"High \u00e9\U0001F600\"")));
}

// Builds richConfiguration, reads the image back with inspect --json, and compares each part with
// the constants the configuration was built from.
void TestCliImage::inspectJsonGivesBackTheConfiguration()
{
    QTemporaryDir dir;
    richConfiguration().writeTo(dir.path());
    const Run build = runCli({"build", dir.path()});
    QVERIFY2(build.exitCode == 0, qPrintable(build.err));
    const Run inspect = runCli({"inspect", dir.filePath("bin/bank.bin"), "--json"});
    QCOMPARE(inspect.exitCode, 0);
    QJsonParseError parseError;
    // A failed parse yields an empty object, so the parse error is checked next to give a clearer
    // failure.
    const QJsonObject json = QJsonDocument::fromJson(inspect.out.toUtf8(), &parseError).object();
    QCOMPARE(parseError.error, QJsonParseError::NoError);

    // Input events: delays, thresholds and every (number, message) pair.
    const QJsonArray inputs = json["inputEvents"].toArray();
    // Eight input events are expected. The last two delays of 100 and their thresholds are not set
    // by richConfiguration, but are still compared exactly.
    QCOMPARE(inputs.size(), 8);
    const QList<int> delays = {10, 20, 30, 40, 50, 60, 100, 100};
    const QList<int> thresholds = {0, 0, 0, 0, 576, 108, 540, 144};
    for (int e = 0; e < 8; ++e) {
        const QJsonObject event = inputs[e].toObject();
        QCOMPARE(event["timeDelay"].toInt(), delays[e]);
        QCOMPARE(event["threshold"].toInt(), thresholds[e]);
        // Only the six events enabled in richConfiguration send SMS.
        QCOMPARE(event["sendsSms"].toBool(), e < 6);
        QStringList expected, actual;
        // The expected pairs are kInputRows filtered by event index in list order. For event 5
        // this is "+395555|" (empty message) followed by "+396666|Level low, ...".
        for (const InputRow &row : kInputRows) {
            if (row.event == e)
                expected.append(row.phone + u'|' + row.message);
        }
        for (const QJsonValue &target : event["sms"].toArray())
            actual.append(target["phone"].toString() + u'|' + target["message"].toString());
        QCOMPARE(actual, expected);
    }

    // SMS commands: text, password, checks, action and allowed numbers.
    const QJsonArray sms = json["smsEvents"].toArray();
    QCOMPARE(sms.size(), 4);
    // A null password stands for a command with no password check; it expects passwordCheck false
    // and an empty password string.
    const struct
    {
        const char *text;
        QJsonObject action;
        const char *password;
        const QList<NumberRow> *allowed;
    } commands[] = {
        {"Turn On DO1", action("set", 1, 0, true), "s3cret", &kAllowed1},
        {"Turn Off DO1", action("reset", 1, 0, true), "s3cret", &kAllowed1},
        {"Impulse DO1", action("impulse", 1, 1500, true), "s3cret", &kAllowed1},
        {"Stop pump", action("reset", 2, 0, false), nullptr, &kAllowed2},
    };
    for (int i = 0; i < 4; ++i) {
        const QJsonObject event = sms[i].toObject();
        QCOMPARE(event["text"].toString(), QLatin1String(commands[i].text));
        QCOMPARE(actionShape(event["action"].toObject()), commands[i].action);
        QCOMPARE(event["passwordCheck"].toBool(), commands[i].password != nullptr);
        QCOMPARE(event["password"].toString(), QLatin1String(commands[i].password));
        QVERIFY(event["phoneCheck"].toBool());
        // Echoing commands carry one echo entry and the others none. All of DO1's commands echo,
        // and DO2's does not.
        QCOMPARE(event["echoList"].toArray().size(), commands[i].action["echo"].toBool() ? 1 : 0);
        QStringList expected, actual;
        // Allowed numbers come from the output's SMS table, so DO1's three commands share
        // kAllowed1.
        for (const NumberRow &row : *commands[i].allowed)
            expected.append(row.phone + u'|' + QString::number(row.profile));
        for (const QJsonValue &number : event["allowedNumbers"].toArray())
            actual.append(number["phone"].toString() + u'|' + QString::number(number["profile"].toInt()));
        QCOMPARE(actual, expected);
    }

    // Calls: one record per calling number, with the output's rings and actions.
    const QJsonArray calls = json["callEvents"].toArray();
    // One call event per calling number: two from DO1 followed by DO2's one, matching kCallers1 +
    // kCallers2.
    QCOMPARE(calls.size(), 3);
    const QList<NumberRow> callers = kCallers1 + kCallers2;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject call = calls[i].toObject();
        QCOMPARE(call["phone"].toString(), callers[i].phone);
        QCOMPARE(call["profile"].toInt(), callers[i].profile);
        // The first two share DO1's settings. DO2's ring count 3 and hang-up rings 2 are not set
        // by richConfiguration.
        const bool first = i < 2;
        QCOMPARE(call["ringNumber"].toInt(), first ? 2 : 3);
        QCOMPARE(call["hangUpRings"].toInt(), first ? 6 : 2);
        // An action that is not configured is expected as an empty object after actionShape.
        QCOMPARE(actionShape(call["underRing"].toObject()),
                 first ? action("reset", 1, 0, false) : QJsonObject());
        QCOMPARE(actionShape(call["aboveRing"].toObject()),
                 first ? action("impulse", 1, 750, false) : QJsonObject());
        QCOMPARE(actionShape(call["hangUp"].toObject()), first ? QJsonObject() : action("set", 2, 0, false));
    }

    // Profiles: the slots of every day that is on; profiles that are off are empty.
    const QJsonObject profiles = json["profiles"].toObject();
    const QJsonArray weekly = profiles["weekly"].toArray();
    // Day index 0 is Monday and 4 is Friday. Monday's slots 16 to 24 are also expected as the
    // range "08.00-12.30".
    QCOMPARE(intList(weekly[0]["days"][0]["slots"]), (QList<int>{16, 17, 18, 19, 20, 21, 22, 23, 24}));
    QCOMPARE(weekly[0]["days"][0]["ranges"].toArray(), QJsonArray{"08.00-12.30"});
    QCOMPARE(intList(weekly[0]["days"][4]["slots"]), (QList<int>{0, 47}));
    QCOMPARE(intList(weekly[1]["days"][2]["slots"]), (QList<int>{31, 32}));
    // W3 has a Sunday slot but its week is not enabled, so it is described as "no slots".
    QCOMPARE(weekly[2]["text"].toString(), QStringLiteral("no slots"));
    const QJsonArray daily = profiles["daily"].toArray();
    QCOMPARE(intList(daily[0]["slots"]), (QList<int>{10, 11, 40}));
    // D2 was never edited, so its slot list is expected empty; D1 and D3 keep theirs.
    QCOMPARE(intList(daily[1]["slots"]), QList<int>{});
    QCOMPARE(intList(daily[2]["slots"]), QList<int>{47});

    QCOMPARE(json["pin"].toString(), QStringLiteral("4321"));
    QCOMPARE(json["dst"].toString(), QStringLiteral("ORA-LEGALE_ON"));
    // The three DO1 commands share "s3cret", and the password list holds it once.
    QCOMPARE(json["passwords"].toArray(), QJsonArray{"s3cret"});
}

void TestCliImage::inspectRefusesMalformedImage_data()
{
    QTest::addColumn<int>("truncateTo");
    QTest::addColumn<QString>("stderrPart");
    QTest::newRow("cut inside the header")
        << 50 << "not a well-formed image: offset 0 (0x0): the file ends inside the header";
    QTest::newRow("cut inside the event texts") << 3300 << "address 0x00124E9C points outside the file";
    QTest::newRow("no file at all") << -1 << "cannot read";
}

void TestCliImage::inspectRefusesMalformedImage()
{
    QFETCH(int, truncateTo);
    QFETCH(QString, stderrPart);
    QTemporaryDir dir;
    const QString path = dir.filePath("bank.bin");
    if (truncateTo >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes the first truncateTo bytes of the golden rich image.
        file.write(testimage::golden("rich.bin").left(truncateTo));
    }
    const Run run = runCli({"inspect", path});
    // Every case exits 1 with nothing on stdout, so no partial listing is printed before the
    // error.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(stderrPart), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// The write error of an image under 16 KB only shows at the commit's flush;
// it once went unseen: "Wrote", exit 0, and an empty bank.bin.
void TestCliImage::failedWriteUnderAFileSizeLimitKeepsTheImage()
{
    QTemporaryDir dir;
    // The rich golden configuration is the one being built under the size limit; it builds to
    // rich.bin's 3774 bytes.
    QVERIFY(QFile::copy(testimage::goldenPath("rich/Configuration.xml"), dir.filePath("Configuration.xml")));
    // A default configuration in a subfolder is built into dir/bin/bank.bin, the same path the
    // later default build of dir writes to.
    ConfigXml().writeTo(dir.path() + "/empty");
    QCOMPARE(runCli({"build", dir.path() + "/empty", "--output", dir.filePath("bin/bank.bin")}).exitCode, 0);
    const QByteArray earlier = readFileBytes(dir.filePath("bin/bank.bin"));

    QProcess shell;
    // ulimit -f 2 caps files at two blocks, below 3774 bytes. Ignoring XFSZ turns the over-limit
    // write into an error return instead of a signal that ends the process. "$0" and "$1" are the
    // executable and the folder passed after the script.
    shell.start("sh", {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" build \"$1\" --no-check",
                       TRENOV5X_PROGRAM_DIR "/trenov5x-cli", dir.path()});
    QVERIFY(shell.waitForFinished(30000));
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    // The failure must be reported with exit 1, the path and the system's text, and nothing on
    // stdout.
    QCOMPARE(shell.exitCode(), 1);
    QVERIFY2(err.endsWith(QStringLiteral("Cannot write %1: File too large\n")
                              .arg(QDir::toNativeSeparators(dir.filePath("bin/bank.bin")))),
             qPrintable(err));
    QCOMPARE(shell.readAllStandardOutput(), QByteArray());
    // The earlier image must still be there with its old bytes.
    QCOMPARE(readFileBytes(dir.filePath("bin/bank.bin")), earlier);
    // No other file may be left behind in bin next to bank.bin.
    QCOMPARE(QDir(dir.filePath("bin")).entryList(QDir::Files), QStringList{"bank.bin"});
}

void TestCliImage::buildWritesOnlyARegularFileOtherThanItsInput_data()
{
    // Names in hostile::kinds() are planted at dir/out; anything else is a path relative to the
    // project folder.
    QTest::addColumn<QString>("output"); // a hostile kind, or a path below the folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "FIFO"
                          << "is not a regular file";
    QTest::newRow("folder") << "folder"
                            << "is a folder";
    QTest::newRow("link to a device node") << "link to /dev/zero"
                                           << "is not a regular file";
    QTest::newRow("the configuration being compiled") << "Configuration.xml"
                                                      << "it is the configuration being compiled";
    // "bin/../Configuration.xml" names the configuration by another path. bin is created below so
    // that this path resolves, and the tool must still see it as its input.
    QTest::newRow("the configuration by another spelling") << "bin/../Configuration.xml"
                                                           << "it is the configuration being compiled";
}

void TestCliImage::buildWritesOnlyARegularFileOtherThanItsInput()
{
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("bin")));
    // writeTo returns the path of the file it wrote, which is kept to check that it is not
    // touched.
    const QString configuration = ConfigXml().writeTo(dir.path());
    const QByteArray before = readFileBytes(configuration);
    QString path = dir.filePath(output);
    if (hostile::kinds().contains(output)) {
        path = dir.filePath("out");
        QVERIFY(hostile::plant(output, path, "Configuration"));
    }
    const Run run = runCli({"build", dir.path(), "--output", path});
    QCOMPARE(run.exitCode, 1);
    // The error repeats the output path as given, in native separators, followed by the reason.
    QCOMPARE(run.err, QStringLiteral("Cannot write %1: %2\n").arg(QDir::toNativeSeparators(path), reason));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(readFileBytes(configuration), before);
    // For the non-configuration rows the output must not have become a regular file. QFileInfo
    // follows the link, so the /dev/zero link also counts as not a file.
    if (!output.contains("Configuration"))
        QVERIFY(!QFileInfo(path).isFile());
}

void TestCliImage::buildOfAConfigurationThatCannotBeReadSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString doctype = "the document has a document type declaration, which this file never holds";
    QTest::newRow("folder, once \"does not exist\"") << "folder"
                                                     << ": is a folder";
    QTest::newRow("FIFO, once \"does not exist\"") << "FIFO"
                                                   << ": is not a regular file";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                       << ": is not a regular file";
    QTest::newRow("link loop") << "link loop"
                               << ": Too many levels of symbolic links";
    // The error gives line and column (1:109) and the nesting limit of 32.
    QTest::newRow("deep nesting, once a crash") << "deep nesting"
                                                << ":1:109: elements are nested deeper "
                                                   "than 32 levels";
    QTest::newRow("entity amplification, once 1.5 GB") << "entity amplification"
                                                       << ":1:1: " + doctype;
    QTest::newRow("external entity, once an empty PIN") << "external entity"
                                                        << ":1:1: " + doctype;
}

void TestCliImage::buildOfAConfigurationThatCannotBeReadSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString configuration = dir.filePath("Configuration.xml");
    QVERIFY(hostile::plant(kind, configuration, "Configuration"));
    const Run run = runCli({"build", dir.path()});
    QCOMPARE(run.exitCode, 1);
    // stderr is exactly the configuration's path followed by the reason, with no tool-name prefix,
    // and no bin folder may be created.
    QCOMPARE(run.err, QDir::toNativeSeparators(configuration) + reason + '\n');
    QVERIFY(!QFileInfo::exists(dir.filePath("bin")));
}

void TestCliImage::inspectReadsOnlyBoundedRegularFiles_data()
{
    QTest::addColumn<QString>("kind"); // a hostile kind, or "large"
    QTest::addColumn<QString>("reason");
    QTest::newRow("/dev/zero, once until memory ran out") << "link to /dev/zero"
                                                          << "is not a regular file";
    QTest::newRow("FIFO") << "FIFO"
                          << "is not a regular file";
    QTest::newRow("folder") << "folder"
                            << "is a folder";
    // 241 × 1024 = 246784 bytes of 0xFF, above the stated limit of 100001 bytes.
    QTest::newRow("241 KB, once 12 s and 3.4 GB") << "large"
                                                  << "is larger than 100001 bytes";
}

void TestCliImage::inspectReadsOnlyBoundedRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("bank.bin");
    if (kind == "large")
        QVERIFY(hostile::writeBytes(path, QByteArray(241 * 1024, '\xFF')));
    else
        QVERIFY(hostile::plant(kind, path, "Configuration"));
    // The second argument bounds how long runCli waits for the run.
    const Run run = runCli({"inspect", path}, 10000);
    QCOMPARE(run.exitCode, 1);
    // Here the path appears as given, without native separators, after the "trenov5x-cli inspect:
    // cannot read" prefix.
    QCOMPARE(run.err, QStringLiteral("trenov5x-cli inspect: cannot read %1: %2\n").arg(path, reason));
}

// A message holding an escape sequence once retitled the terminal.
void TestCliImage::inspectEscapesControlCharacters()
{
    // Messages are QStrings, while phone numbers are raw bytes, so the phone can carry a byte such
    // as 0x9B that is not valid UTF-8 on its own.
    image::ImageModel model = testimage::newConfigurationModel();
    model.messages = {QStringLiteral("\x1B]0;owned\x07 tab\there\r\nend \u0085 \u00E9")};
    model.passwords = {QStringLiteral("p\x1B[2J")};
    model.phoneNumbers = {QByteArray("+39\x1B[1m\x9B")};
    QTemporaryDir dir;
    const QString path = dir.filePath("bank.bin");
    // The image is written straight from the model by image::writeImage, without going through
    // build or its checks.
    QVERIFY(hostile::writeBytes(path, image::writeImage(model).bytes));

    const Run run = runCli({"inspect", path});
    QCOMPARE(run.exitCode, 0);
    // Control characters, including the C1 character U+0085, must appear as \x escapes or \t, \r,
    // \n, while é is printed as is.
    QVERIFY2(run.out.contains(QStringLiteral(R"("\x1B]0;owned\x07 tab\there\r\nend \x85 é")")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral(R"("p\x1B[2J")")), qPrintable(run.out));
    // 0x9B is a printable character in Windows-1252 (a closing angle quote).
    QVERIFY2(run.out.contains(QStringLiteral("\"+39\\x1B[1m\u203A\"")), qPrintable(run.out));
    // No character below space except newline may reach stdout. Characters such as U+0085 pass
    // this test, so the contains checks above cover them.
    for (const QChar c : run.out)
        QVERIFY2(c >= u' ' || c == u'\n', qPrintable(QString::number(c.unicode())));

    // JSON escapes them by its own rules: the text comes back whole.
    const Run json = runCli({"inspect", path, "--json"});
    const QJsonObject decoded = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // The JSON parser must return the original message unchanged.
    QCOMPARE(decoded["messages"].toArray().first().toString(), model.messages.first());
}

void TestCliImage::buildWarnsOfEveryTextTheDeviceCuts_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("warnings");
    // Each number is 20 bytes. Its first 16 are "+391234567890123" for both, so the second warning
    // also names the first row.
    const QString twenty1 = "+3912345678901234567";
    const QString twenty2 = "+3912345678901239999";
    // Table rows carry an index ([1], [2]) when the table has more than one row. With a single row
    // the path has no index.
    const QString rows = "Configuration/Output/Digital/Digital_Output_1/CALL/List_SMS/SMS";
    QTest::newRow("two 20-digit numbers that become one on the device")
        << QStringList{"DO1.CALL/Enable_from_CALL=1", "+DO1.CALL/List_SMS=" + twenty1 + "|0",
                       "+DO1.CALL/List_SMS=" + twenty2 + "|0"}
        << QStringList{rows +
                           "[1]/Phone_Number, line 1: the device keeps 16 of the 20 bytes of the phone "
                           "number \"" +
                           twenty1 + "\": \"+391234567890123\"",
                       rows +
                           "[2]/Phone_Number, line 1: the device keeps 16 of the 20 bytes of the phone "
                           "number \"" +
                           twenty2 +
                           "\": \"+391234567890123\"; the device sees the same "
                           "number as at " +
                           rows + "[1]/Phone_Number, line 1"};
    // The same number in DO1 and DO2 gives one warning, for the first place it appears.
    QTest::newRow("a number used twice is told once")
        << QStringList{"DO1.CALL/Enable_from_CALL=1", "+DO1.CALL/List_SMS=" + twenty1 + "|0",
                       "DO2.CALL/Enable_from_CALL=1", "+DO2.CALL/List_SMS=" + twenty1 + "|1"}
        << QStringList{rows +
                       "/Phone_Number, line 1: the device keeps 16 of the 20 bytes of the phone "
                       "number \"" +
                       twenty1 + "\": \"+391234567890123\""};
    // A 16-byte phone, an 8-character PIN, an 8-character password and a 64-character message are
    // exactly at their limits, so no warning and an empty stderr.
    QTest::newRow("16 bytes, 8 of a PIN, 8 of a password and 64 of a message are kept whole")
        << QStringList{"PS/PIN=12345678", "DI1/En_SMS_F0T1=1",
                       "+DI1/List_SMS_F0T1=" + QString(64, 'm') + "|+391234567890123",
                       "DO1.SMS/Check_Password_from_SMS=1", "DO1.SMS/Password_from_SMS_Text=pass1234"}
        << QStringList{};
    // The warnings are expected in this order: message, password, PIN. The PIN is counted in
    // bytes, the password and message in characters.
    QTest::newRow("PIN, password and message one past their fields")
        << QStringList{"PS/PIN=123456789", "DI1/En_SMS_F0T1=1",
                       "+DI1/List_SMS_F0T1=" + QString(65, 'm') + "|1", "DO1.SMS/Check_Password_from_SMS=1",
                       "DO1.SMS/Password_from_SMS_Text=pass12345"}
        << QStringList{
               "Configuration/Input/Digital/Digital_Input_1/List_SMS_F0T1/SMS/Message, line 1: the "
               "device keeps 64 of the 65 characters of the message \"" +
                   QString(65, 'm') + "\": \"" + QString(64, 'm') + "\"",
               "Configuration/Output/Digital/Digital_Output_1/SMS/Password_from_SMS_Text, line 1: the "
               "device keeps 8 of the 9 characters of the password \"pass12345\": \"pass1234\"",
               "Configuration/Phone_Setting/PIN, line 1: the device keeps 8 of the 9 bytes of the PIN "
               "\"123456789\": \"12345678\""};
}

void TestCliImage::buildWarnsOfEveryTextTheDeviceCuts()
{
    // Texts the window's checks would refuse are compiled with --no-check.
    QFETCH(QStringList, edits);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    // The same edits are parsed in process, to compile the expected image.
    const config::XmlParseResult parsed = ConfigXml().apply(edits).parsed();
    ConfigXml().apply(edits).writeTo(dir.path());
    const Run run = runCli({"build", dir.path(), "--no-check"});
    QCOMPARE(run.exitCode, 0);
    QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    // replaceInStrings prefixes each expected warning and changes the list in place. Empty lines
    // are skipped, so no warnings means an empty stderr.
    QCOMPARE(lines, warnings.replaceInStrings(QRegularExpression("^"), "trenov5x-cli build: warning: "));
    QVERIFY(run.out.startsWith("Wrote "));
    // Built as the layout says, cut texts included.
    const image::CompileResult compiled = image::compileConfiguration(*parsed.root);
    QCOMPARE(readFileBytes(dir.filePath("bin/bank.bin")), image::writeImage(compiled.model).bytes);
}

// The starter configuration of the README: the window opens it, check passes
// it and build compiles it.
void TestCliImage::exampleConfigurationPassesAndBuilds()
{
    QTemporaryDir dir;
    // The example file is copied so that the build's bin folder is written into the temporary
    // folder.
    QVERIFY(QFile::copy(TRENOV5X_SOURCE_DIR "/docs/examples/Configuration.xml",
                        dir.filePath("Configuration.xml")));
    config::Configuration c;
    // The window's loader must load the example without error before the tool runs.
    const config::LoadResult loaded = config::loadConfigurationFile(dir.filePath("Configuration.xml"), c);
    QVERIFY2(loaded.status == config::LoadStatus::Loaded, qPrintable(loaded.error));

    Run run = runCli({"check", dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("OK\n"));
    // The build must give no warnings: stderr is compared with an empty string.
    run = runCli({"build", dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    run = runCli({"inspect", dir.filePath("bin/bank.bin"), "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject image = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // The image is expected to hold two phone numbers, two SMS commands and two call events.
    QCOMPARE(image.value("phoneNumbers").toArray().size(), 2);
    QCOMPARE(image.value("smsEvents").toArray().size(), 2);
    QCOMPARE(image.value("callEvents").toArray().size(), 2);
}

QTEST_GUILESS_MAIN(TestCliImage)
#include "tst_cli_image.moc"
