// trenov5x-cli ports, status and set-clock as a script runs them: real
// processes against the simulated modem, their texts and exit codes; and the
// wrong invocations of every command.
#include "common/cli_run.h"
#include "helper_devsim.h"
#include "link/Comm.h"
#include "link/PortList.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using Run = CliRun;

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void deviceCommands_data();
    void deviceCommands();
    void statusPrintsVersionAndClock();
    void statusJsonGivesVersionAndClock();
    void portsListsWhatTheWindowOffers();
    void versionIsTheProjectVersion();
    void setClockSendsTheFrameOfTheFields();
    void portInUseIsNamedAsTheReason();
    void helpGoesToStandardOutput_data();
    void helpGoesToStandardOutput();
    void wrongArgumentsGiveTheMessageAndTheUsage_data();
    void wrongArgumentsGiveTheMessageAndTheUsage();
};

// Each row gives the simulator's options, the command, the exit code, and the start of standard
// output and of standard error. An empty expected text means the stream must be empty. PORT and
// LOOP are placeholders that deviceCommands replaces with the simulator's device and with a link
// that points at itself.
void TestCli::deviceCommands_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QStringList>("command"); // PORT stands for the device path
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QStringList status{"status", "--port", "PORT"};
    // PORT appears twice in this text, and deviceCommands replaces both with the simulator's path.
    // The same text is expected from status and from set-clock, so both commands must report a
    // mute device in the same words.
    const QString noAnswer =
        QStringLiteral("Error! No Answer from Device.\nNo answer on PORT: check that the "
                       "modem is powered, the cable, and that PORT is the modem's port.\n");
    // This one text covers two cases: a reply of noise to status, and a wrong reply to the
    // set-clock frame.
    const QString wrongAnswer =
        QStringLiteral("Error! The Answer from Device is Wrong.\nSomething answered on PORT, but not as the "
                       "modem does: check that PORT is the modem's port and not another device's.\n");
    // Only the first line is compared, because the check is startsWith, so the clock line that
    // follows may hold any time.
    QTest::newRow("status") << QStringList{} << status << 0 << QStringLiteral("Firmware Version : 1.0.4\n")
                            << QString();
    // This row tests the --port=PORT spelling. The placeholder substitution keeps the "--port="
    // prefix. Only the opening brace line of the JSON is compared here;
    // statusJsonGivesVersionAndClock checks the keys.
    QTest::newRow("status --port=PORT") << QStringList{} << QStringList{"status", "--json", "--port=PORT"}
                                        << 0 << QStringLiteral("{\n") << QString();
    // With --silent the simulator never answers. The command must fail with exit code 1 and print
    // nothing at all on standard output.
    QTest::newRow("status, silent device") << QStringList{"--silent"} << status << 1 << QString() << noAnswer;
    // 1000 bytes of noise fill the whole read: an answer, if a wrong one.
    QTest::newRow("status, unrecognised reply")
        << QStringList{"--garbage"} << status << 1 << QString() << wrongAnswer;
    // With --json the error text is the same plain text as without it. Standard output stays empty
    // even though JSON was asked for.
    QTest::newRow("status --json, silent device")
        << QStringList{"--silent"} << QStringList{"status", "--port", "PORT", "--json"} << 1 << QString()
        << noAnswer;
    // The expected text stops before the bracketed system reason, so this row accepts any reason
    // after the name. The row below states the full text with system error 2.
    QTest::newRow("status --json, port absent")
        << QStringList{} << QStringList{"status", "--json", "--port=/dev/ttyTRENOV5X-absent"} << 1
        << QString() << QStringLiteral("Error! When open COM Port\n/dev/ttyTRENOV5X-absent: no such device");
    QTest::newRow("status, port absent")
        << QStringList{} << QStringList{"status", "--port=/dev/ttyTRENOV5X-absent"} << 1 << QString()
        << QStringLiteral("Error! When open COM Port\n/dev/ttyTRENOV5X-absent: no such device "
                          "(Error accessing specified device (Error: 2))\n");
    // LOOP becomes a link that points at itself, so opening it fails with system error 40. The
    // expected text names the link's full path.
    QTest::newRow("status, port a link loop")
        << QStringList{} << QStringList{"status", "--port=LOOP"} << 1 << QString()
        << QStringLiteral("Error! When open COM Port\nLOOP: a loop of symbolic links "
                          "(Error accessing specified device (Error: 40))\n");
    // A bare name with no slash is expected to be reported under /dev/, as /dev/ttyTRENOV5X9.
    QTest::newRow("status, port name without device")
        << QStringList{} << QStringList{"status", "--port", "ttyTRENOV5X9"} << 1 << QString()
        << QStringLiteral("Error! When open COM Port\n/dev/ttyTRENOV5X9: no such device");

    const QString setOk = QStringLiteral("Date Time correctly setted!\n");
    // The six fields are hour, minute, second, day, month and year, as the usage message below
    // names them. Here they set 07:05:03 on 09/04/24.
    QTest::newRow("set-clock fields")
        << QStringList{} << QStringList{"set-clock", "--port", "PORT", "7", "5", "3", "9", "4", "24"} << 0
        << setOk << QString();
    QTest::newRow("set-clock now") << QStringList{} << QStringList{"set-clock", "--port", "PORT", "--now"}
                                   << 0 << setOk << QString();
    // Hour 24 and day 0 are both out of range. The command must refuse them before it sends
    // anything and exit with 1.
    QTest::newRow("set-clock invalid date")
        << QStringList{} << QStringList{"set-clock", "--port", "PORT", "24", "0", "0", "1", "1", "24"} << 1
        << QString() << QStringLiteral("Error! Date or Time Not Valid\n");
    // An empty field gets the same refusal as an out-of-range one.
    QTest::newRow("set-clock empty field")
        << QStringList{} << QStringList{"set-clock", "--port", "PORT", "7", "5", "3", "", "4", "24"} << 1
        << QString() << QStringLiteral("Error! Date or Time Not Valid\n");
    // --wrong-clock-reply makes the simulator answer the clock frame wrongly. The result is the
    // same wrong-answer text that status gives for noise.
    QTest::newRow("set-clock wrong reply")
        << QStringList{"--wrong-clock-reply"} << QStringList{"set-clock", "--port", "PORT", "--now"} << 1
        << QString() << wrongAnswer;
    QTest::newRow("set-clock silent device")
        << QStringList{"--silent"} << QStringList{"set-clock", "--port", "PORT", "--now"} << 1 << QString()
        << noAnswer;
    // Only the first line is fixed here, so the system's own reason may follow it in any form.
    QTest::newRow("set-clock port absent")
        << QStringList{} << QStringList{"set-clock", "--port", "/dev/ttyTRENOV5X-absent", "--now"} << 1
        << QString() << QStringLiteral("Error! When open COM Port\n");
}

// The simulator is started afresh for every row, with that row's options.
void TestCli::deviceCommands()
{
    QFETCH(QStringList, simulator);
    QFETCH(QStringList, command);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    DevSim sim(simulator);
    QVERIFY(sim.isRunning());
    // The anchored pattern matches a whole argument that is either PORT or --port=PORT. "\\1" puts
    // back the captured "--port=", or nothing, in front of the simulator's path. Other arguments
    // are left alone.
    command.replaceInStrings(QRegularExpression(QStringLiteral("^(--port=)?PORT$")), "\\1" + sim.path());
    QTemporaryDir dir;
    // The link is made in a temporary folder that is deleted afterwards. It points at itself, so
    // any open of it fails with a loop of links. It is created for every row, including rows that
    // do not use it.
    const QString loop = dir.filePath(QStringLiteral("ttyLOOP"));
    QVERIFY(QFile::link(loop, loop));
    // replaceInStrings with plain text replaces inside each argument, so "--port=LOOP" becomes
    // "--port=" followed by the link's path.
    command.replaceInStrings(QStringLiteral("LOOP"), loop);
    // The expected error text gets the same substitutions, so it names the paths the command
    // really printed.
    err.replace(QStringLiteral("LOOP"), loop);
    err.replace(QStringLiteral("PORT"), sim.path());
    const Run run = runCli(command);
    QCOMPARE(run.exitCode, exitCode);
    // An empty expected text demands exactly no output. Otherwise only the prefix must match, and
    // the real output is printed when the check fails.
    if (out.isEmpty())
        QCOMPARE(run.out, QString());
    else
        QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
    if (err.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
}

void TestCli::statusPrintsVersionAndClock()
{
    // --fw-version makes the simulator report 3.1 instead of the 1.0.4 that the other tests
    // expect.
    DevSim sim({QStringLiteral("--fw-version"), QStringLiteral("3.1")});
    const Run run = runCli({QStringLiteral("status"), QStringLiteral("--port"), sim.path()});
    QCOMPARE(run.exitCode, 0);
    // The ^ and $ anchors allow exactly these two lines and nothing more. The clock must match
    // HH.MM.SS DD/MM/YY, whatever time the simulator holds.
    static const QRegularExpression kLines(QStringLiteral(
        "^Firmware Version : 3\\.1\nDate Time : \\d\\d\\.\\d\\d\\.\\d\\d \\d\\d/\\d\\d/\\d\\d\n$"));
    QVERIFY2(kLines.match(run.out).hasMatch(), qPrintable(run.out));
}

void TestCli::statusJsonGivesVersionAndClock()
{
    DevSim sim({QStringLiteral("--fw-version"), QStringLiteral("3.1")});
    // The clock is set first, so the JSON values below can be checked against a known time.
    QCOMPARE(runCli({"set-clock", "--port", sim.path(), "7", "5", "3", "9", "4", "24"}).exitCode, 0);
    const Run run =
        runCli({QStringLiteral("status"), QStringLiteral("--port"), sim.path(), QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QJsonParseError error;
    const QJsonObject status = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.out));
    // QJsonObject::keys returns the keys sorted, so this demands exactly these four keys whatever
    // order the output used.
    QCOMPARE(status.keys(), QStringList({"dateTime", "dateTimeIso", "firmwareVersion", "port"}));
    QCOMPARE(status.value("port").toString(), sim.path());
    QCOMPARE(status.value("firmwareVersion").toString(), QStringLiteral("3.1"));
    // The clock runs on from 07.05.03 while the commands run.
    const QString clock = status.value("dateTime").toString();
    // The seconds digit is left open because the simulator's clock runs on between the two
    // commands.
    QVERIFY2(clock.startsWith(QLatin1String("07.05.0")) && clock.endsWith(QLatin1String(" 09/04/24")),
             qPrintable(clock));
    // The ISO value must agree with the plain one. For example, "07.05.04 09/04/24" gives
    // "2024-04-09T07:05:04": character 7 is the last seconds digit, and year 24 becomes 2024.
    QCOMPARE(status.value("dateTimeIso").toString(), QStringLiteral("2024-04-09T07:05:0") + clock.at(7));
}

// The names the window's port lists offer, one per line, a demonstration
// link included.
void TestCli::portsListsWhatTheWindowOffers()
{
    // This holds a second simulator that appears in the list under a name of its own. It is only
    // made when /dev can be written.
    std::unique_ptr<DevSim> linked;
    // The process id in the name keeps two test runs from making the same link.
    const QString name = QStringLiteral("ttyVcli%1").arg(QCoreApplication::applicationPid());
    if (QFileInfo(QStringLiteral("/dev")).isWritable()) {
        linked =
            std::make_unique<DevSim>(QStringList{QStringLiteral("--link"), QStringLiteral("/dev/") + name});
        // The link is made by the simulator process, so the test waits until it exists before it
        // takes any list.
        QTRY_VERIFY(QFileInfo(QStringLiteral("/dev/") + name).isSymLink());
    }
    // Other tests running at the same time add and remove their own device
    // links: the list is taken before and after the command, which must
    // list every port there at both moments and none there at neither; with
    // nothing changed meanwhile, exactly the window's list in its order.
    auto offeredNow = [] {
        QStringList labels;
        for (const devlink::PortInfo &port : devlink::systemPorts())
            labels << devlink::portLabel(port);
        return labels;
    };
    const QStringList before = offeredNow();
    const Run run = runCli({QStringLiteral("ports")});
    const QStringList after = offeredNow();
    QCOMPARE(run.exitCode, 0);
    // SkipEmptyParts drops the empty part after the final newline, so that part is not taken for a
    // port.
    const QStringList listed = run.out.split(u'\n', Qt::SkipEmptyParts);
    // A port that is in both lists must be printed. One that has vanished by the second list may
    // be missing.
    for (const QString &port : before)
        QVERIFY2(listed.contains(port) || !after.contains(port),
                 qPrintable(port + QStringLiteral(": ") + run.out));
    // Every printed name must have existed at one of the two moments. This rules out invented or
    // stale names.
    for (const QString &port : listed)
        QVERIFY2(before.contains(port) || after.contains(port),
                 qPrintable(port + QStringLiteral(": ") + run.out));
    QVERIFY(run.out.isEmpty() || run.out.endsWith(u'\n'));
    if (before == after)
        QCOMPARE(listed, before);
    // With no port at all, the exit code stays 0, as checked above, and the note goes to standard
    // error.
    if (listed.isEmpty())
        QCOMPARE(run.err, QStringLiteral("no serial port found\n"));
    else
        QCOMPARE(run.err, QString());
    if (linked) {
        QVERIFY2(listed.contains(name), qPrintable(run.out));
        // The simulator is stopped before the link is removed, so nothing recreates it. The check
        // above needs the link to exist only while the command runs.
        linked.reset();
        QFile::remove(QStringLiteral("/dev/") + name); // left dangling by the killed simulator
    }
}

void TestCli::versionIsTheProjectVersion()
{
    const Run run = runCli({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    // The version macro is joined to the literals at compile time, so the output must match the
    // build's version exactly, with one newline.
    QCOMPARE(run.out, QStringLiteral("trenov5x-cli " TRENOV5X_VERSION "\n"));
}

void TestCli::setClockSendsTheFrameOfTheFields()
{
    DevSim sim;
    // A three-digit hour and a four-digit year are accepted here. The exit code must be 0.
    Run run = runCli({"set-clock", "--port", sim.path(), "007", "5", "3", "9", "4", "2024"});
    QCOMPARE(run.exitCode, 0);
    // The log is read only after the simulator has recorded a frame, so the frame is not missed
    // because it arrived late.
    QVERIFY(sim.waitForFrames(1, 2000));
    // The log shows the frame inside quotes, with its CR LF written as escapes, so the escapes are
    // part of the text searched for.
    QVERIFY2(sim.log().contains(QLatin1String("\"DATORA 00.05.03 09/04/24\\r\\n\"")), qPrintable(sim.log()));

    // status then reads back the clock that the frame set; only its seconds may have moved on.
    run = runCli({QStringLiteral("status"), QStringLiteral("--port"), sim.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QLatin1String("Date Time : 00.05.0")), qPrintable(run.out));
    QVERIFY(run.out.contains(QLatin1String(" 09/04/24\n")));
}

void TestCli::portInUseIsNamedAsTheReason()
{
    DevSim sim;
    // holder opens the simulator's device first and keeps it open until the function returns. The
    // command's own open therefore meets system error 16.
    devlink::CommPort holder;
    holder.setDeviceName(sim.path());
    holder.open();
    const Run run = runCli({QStringLiteral("status"), QStringLiteral("--port"), sim.path()});
    QCOMPARE(run.exitCode, 1);
    // The message is two lines: what to do first, then the port with the system's reason in
    // brackets.
    QCOMPARE(run.err, QStringLiteral("Error! The port is in use by another program. Close that program or "
                                     "choose another port.\n%1: in use by another program "
                                     "(Error accessing specified device (Error: 16))\n")
                          .arg(sim.path()));
}

// Help must win in every case: after an unknown option, and when the required --port is missing.
// Both --help and -h count.
void TestCli::helpGoesToStandardOutput_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("usage");

    QTest::newRow("status help") << QStringList{"status", "--help"}
                                 << QStringLiteral("Usage: trenov5x-cli status");
    QTest::newRow("set-clock help") << QStringList{"set-clock", "--help"}
                                    << QStringLiteral("Usage: trenov5x-cli set-clock");
    QTest::newRow("ports help") << QStringList{"ports", "--help"}
                                << QStringLiteral("Usage: trenov5x-cli ports");
    QTest::newRow("update -h") << QStringList{"update", "-h"} << QStringLiteral("Usage: trenov5x-cli update");
    QTest::newRow("help beside a wrong option")
        << QStringList{"build", "--bogus", "--help"} << QStringLiteral("Usage: trenov5x-cli build");
    QTest::newRow("help without the required port")
        << QStringList{"status", "--json", "-h"} << QStringLiteral("Usage: trenov5x-cli status");
}

void TestCli::helpGoesToStandardOutput()
{
    QFETCH(QStringList, command);
    QFETCH(QString, usage);
    const Run run = runCli(command);
    // Help is a successful exit: the usage goes to standard output, and standard error must stay
    // empty.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(usage), qPrintable(run.out));
    QCOMPARE(run.err, QString());
}

// Each row is a wrong invocation. The message is compared exactly, followed by the usage that the
// same subcommand prints for --help.
void TestCli::wrongArgumentsGiveTheMessageAndTheUsage_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("message"); // the line before the usage; empty when the usage stands alone

    // check, build, inspect and update put the program and subcommand name in front of their
    // messages. ports, status and set-clock print the bare message.
    const QString check = QStringLiteral("trenov5x-cli check: ");
    QTest::newRow("check, unknown option")
        << QStringList{"check", "--json", "F"} << check + "unexpected argument '--json'";
    QTest::newRow("check, second folder")
        << QStringList{"check", "F", "G"} << check + "unexpected argument 'G'";
    // With no folder, or an empty one, nothing precedes the usage.
    QTest::newRow("check, no folder") << QStringList{"check"} << QString();
    QTest::newRow("check, empty folder") << QStringList{"check", ""} << QString();

    const QString build = QStringLiteral("trenov5x-cli build: ");
    QTest::newRow("build, unknown option")
        << QStringList{"build", "F", "--bogus"} << build + "unknown option '--bogus'";
    // Three spellings must give the same message: --output at the end, -o at the end, and
    // --output= with nothing after it.
    QTest::newRow("build, --output without its value")
        << QStringList{"build", "F", "--output"} << build + "--output needs a FILE";
    QTest::newRow("build, -o without its value")
        << QStringList{"build", "F", "-o"} << build + "--output needs a FILE";
    QTest::newRow("build, empty --output=")
        << QStringList{"build", "F", "--output="} << build + "--output needs a FILE";
    QTest::newRow("build, --output twice")
        << QStringList{"build", "F", "--output", "a", "--output=b"} << build + "--output given twice";
    // --no-check takes no value. With "=1" the whole argument is named as an unknown option.
    QTest::newRow("build, a value for a switch")
        << QStringList{"build", "F", "--no-check=1"} << build + "unknown option '--no-check=1'";
    QTest::newRow("build, second folder")
        << QStringList{"build", "F", "G"} << build + "more than one FOLDER given";
    QTest::newRow("build, no folder") << QStringList{"build", "--no-check"} << QString();

    const QString inspect = QStringLiteral("trenov5x-cli inspect: ");
    QTest::newRow("inspect, unknown option")
        << QStringList{"inspect", "F", "--xml"} << inspect + "unknown option '--xml'";
    QTest::newRow("inspect, second file")
        << QStringList{"inspect", "F", "G"} << inspect + "more than one FILE given";
    QTest::newRow("inspect, no file") << QStringList{"inspect", "--json"} << QString();

    QTest::newRow("ports, extra argument")
        << QStringList{"ports", "ttyS0"} << QStringLiteral("unexpected argument 'ttyS0'");
    QTest::newRow("ports, unknown option")
        << QStringList{"ports", "--json"} << QStringLiteral("unexpected argument '--json'");

    QTest::newRow("status, unknown option")
        << QStringList{"status", "--port", "a", "--xml"} << QStringLiteral("unexpected argument '--xml'");
    // --port is checked even though status has no other required input.
    QTest::newRow("status without port")
        << QStringList{"status"} << QStringLiteral("--port PORT is required");
    QTest::newRow("status, misspelt port")
        << QStringList{"status", "--prot", "a"} << QStringLiteral("unexpected argument '--prot'");
    QTest::newRow("status, --port without its value")
        << QStringList{"status", "--json", "--port"}
        << QStringLiteral("--port needs a port name or a device path");
    QTest::newRow("status, empty --port=")
        << QStringList{"status", "--port="} << QStringLiteral("--port needs a port name or a device path");
    // A second --port is refused even though either value alone would be accepted.
    QTest::newRow("status, port twice")
        << QStringList{"status", "--port", "a", "--port", "b"} << QStringLiteral("--port given twice");
    QTest::newRow("status, extra argument")
        << QStringList{"status", "--port", "a", "b"} << QStringLiteral("unexpected argument 'b'");

    // This text is shared by the five-field and the seven-field rows, so only exactly six fields
    // pass.
    const QString sixFields = QStringLiteral("give --now or the six fields HH MI SS DD MO YY");
    QTest::newRow("set-clock, five fields")
        << QStringList{"set-clock", "--port", "a", "1", "2", "3", "4", "5"} << sixFields;
    QTest::newRow("set-clock, seven fields")
        << QStringList{"set-clock", "--port", "a", "1", "2", "3", "4", "5", "6", "7"} << sixFields;
    QTest::newRow("set-clock, now and fields")
        << QStringList{"set-clock", "--port", "a", "--now", "1"} << QStringLiteral("--now takes no fields");
    QTest::newRow("set-clock, unknown option")
        << QStringList{"set-clock", "--port", "a", "--later"} << QStringLiteral("unknown option '--later'");
    QTest::newRow("set-clock without port")
        << QStringList{"set-clock", "--now"} << QStringLiteral("--port PORT is required");

    const QString update = QStringLiteral("trenov5x-cli update: ");
    QTest::newRow("update, unknown option")
        << QStringList{"update", "--port", "a", "F", "--bogus"} << update + "unexpected argument '--bogus'";
    QTest::newRow("update, --updater without its value")
        << QStringList{"update", "--port", "a", "F", "--updater"} << update + "--updater needs a PATH";
    // Once the default update program ran instead.
    QTest::newRow("update, empty --updater=")
        << QStringList{"update", "--port", "a", "--configuration", "F", "--updater="}
        << update + "--updater needs a PATH";
    // Here the port check is named with the update prefix, unlike the same message from status and
    // set-clock.
    QTest::newRow("update without port")
        << QStringList{"update", "F", "--configuration"} << update + "--port PORT is required";
    QTest::newRow("update, second folder")
        << QStringList{"update", "--port", "a", "F", "G"} << update + "unexpected argument 'G'";
    // With no configuration folder given, the usage stands alone.
    QTest::newRow("update, no folder")
        << QStringList{"update", "--port", "a", "--configuration"} << QString();
}

// A wrong invocation touches nothing: exit 2, and on standard error what is
// wrong followed by the command's whole usage.
void TestCli::wrongArgumentsGiveTheMessageAndTheUsage()
{
    QFETCH(QStringList, command);
    QFETCH(QString, message);
    // The subcommand is the first argument. Its --help output gives the full usage, and this must
    // itself succeed before the wrong call is judged.
    const Run help = runCli({command.first(), QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Usage: trenov5x-cli ") + command.first()),
             qPrintable(help.out));

    const Run run = runCli(command);
    // Exit code 2 tells a usage error apart from exit code 1, which reports a device or file
    // failure.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // The expected standard error is the message and a newline, then the help text character for
    // character. When there is no message, the help text alone is expected.
    QCOMPARE(run.err, (message.isEmpty() ? QString() : message + u'\n') + help.out);
}

// A main without a GUI runs the tests. The generated moc file is included because the class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
