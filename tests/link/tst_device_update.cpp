// The update service against the simulated modem on a pseudo-terminal and a
// fake update program that records its arguments: what reaches the device,
// the updater's arguments, how the updater is treated, and every way the
// update can end.
#include "app/UpdateHistory.h"
#include "app/UpdateService.h"
#include "common/cli_run.h"
#include "config/ConfigurationFile.h"
#include "helper_devsim.h"
#include "image/DeviceImageBuild.h"
#include "lang/KeyTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {

// Short timings for most tests, so the boot loop and the waits end quickly. Tests that need a
// longer wait copy these and change a field, or spell out their own values.
const app::UpdateTimings kFast{10, 10, 3, 10, 5000, 10, 10};

// Records its arguments and the image it was given (got-bank.bin); "block"
// holds it until "release" appears, a port gone by then fails it (unless it
// is "blind" to it), and unless
// told "norestart" it restarts the simulated device at its end, as a real
// update does.
const char kUpdaterScript[] = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args.txt"
cp "$7/bank.bin" "$here/got-bank.bin" 2>/dev/null
echo "updater: port $1"
echo "updater: done with $2 $3 $4 $5"
if [ -f "$here/hang" ]; then echo $$ > "$here/pid"; sleep 30; fi
if [ -f "$here/block" ]; then
  touch "$here/running"
  while [ ! -f "$here/release" ]; do sleep 0.02; done
fi
if [ ! -f "$here/blind" ] && [ ! -e "$1" ]; then echo "updater: the port is gone"; exit 4; fi
if [ ! -f "$here/norestart" ] && [ -n "$TRENOV5X_TEST_DEVICE_PID" ]; then kill -USR2 "$TRENOV5X_TEST_DEVICE_PID"; fi
exit $(cat "$here/exit_code" 2>/dev/null || echo 0)
)";

// Restarts the simulated device first, for updaters a test writes itself.
const char kRestartDevice[] =
    "[ -n \"$TRENOV5X_TEST_DEVICE_PID\" ] && kill -USR2 \"$TRENOV5X_TEST_DEVICE_PID\"\n";

// A program folder with a blank in its path, the fake updater, the firmware
// file and one saved configuration.
struct Kit
{
    // The members are built in declaration order, so dir exists before the body uses it to make
    // the paths. program and configuration both end in a slash, because the tests append file
    // names to them directly.
    explicit Kit(const QString &programName = QStringLiteral("Program Folder"),
                 const QString &configurationName = QStringLiteral("Plant A"))
    {
        program = dir.filePath(programName) + QLatin1Char('/');
        configuration = program + QStringLiteral("Projects/") + configurationName + QLatin1Char('/');
        QDir().mkpath(configuration);
        QDir().mkpath(program + QStringLiteral("Master"));
        write(program + QStringLiteral("Master/Sim58193.sim"), "firmware");
        // The fake updater replaces the real one under the name the service looks for. It is made
        // executable by its owner only, which is enough for this process to start it.
        write(program + QLatin1String(app::kUpdaterFileName), kUpdaterScript);
        QFile::setPermissions(program + QLatin1String(app::kUpdaterFileName),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A default configuration is saved, so every update has a valid file to check and build
        // from.
        config::writeConfigurationFile(config::Configuration(),
                                       configuration + QStringLiteral("Configuration.xml"));
    }
    // Any failed or short write stops the whole run, so a test never goes on with a partly written
    // kit.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    // The trailing braces leave the rest of the request at its defaults. Tests set reuseImage and
    // device by name after this call.
    app::UpdateRequest request(const QString &port, bool firmware, bool configurationToo) const
    {
        return {port, firmware, configurationToo, program, configuration, {}};
    }
    // The arguments come from args.txt, which the script writes one per line. An empty list means
    // the updater never ran. Empty arguments are dropped by the split.
    QStringList updaterArguments() const
    {
        QFile f(program + QStringLiteral("args.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void setUpdater(const QByteArray &script) const
    {
        write(program + QLatin1String(app::kUpdaterFileName), script);
    }
    // The image is bank.bin in the configuration's bin folder. The service builds it there and
    // hands that folder to the updater.
    bool imageBuilt() const { return QFileInfo(configuration + QStringLiteral("bin/bank.bin")).isFile(); }

    QTemporaryDir dir;
    QString program;
    QString configuration;
};

// This counts the log lines that begin with "rx" and contain the frame. For example, a log with
// two such lines holding GO_TO_BOOT and one line starting otherwise gives 2.
int count(const QString &log, const QString &frame)
{
    int n = 0;
    for (const QString &line : log.split(u'\n')) {
        if (line.startsWith(QLatin1String("rx")) && line.contains(frame))
            ++n;
    }
    return n;
}

// Runs one update to its end, recording the stages and attempts it reported.
struct Run
{
    // The connections are made before any run, so the first stage and the first attempt are
    // recorded too.
    Run(devlink::DeviceLink &link, const app::UpdateTimings &timings) : service(link)
    {
        service.setTimings(timings);
        QObject::connect(&service, &app::UpdateService::stageStarted,
                         [this](app::UpdateStage stage) { stages.append(stage); });
        QObject::connect(&service, &app::UpdateService::attemptStarted, [this](int attempt, int of) {
            attempts.append(attempt);
            // Every attempt must report the same total. A QCOMPARE failure here marks the test
            // failed but only leaves the lambda.
            QCOMPARE(of, app::kBootAttempts);
        });
    }
    app::UpdateOutcome operator()(const app::UpdateRequest &request) { return service.runBlocking(request); }

    app::UpdateService service;
    QList<app::UpdateStage> stages;
    QList<int> attempts;
};

// This is for tests that need only the outcome. The Run and its service end with the call.
app::UpdateOutcome runUpdate(devlink::DeviceLink &link, const app::UpdateRequest &request,
                             const app::UpdateTimings &timings = kFast)
{
    return Run(link, timings)(request);
}

// The peak resident memory of this process, in kB.
qint64 peakResidentKb()
{
    // The value is the VmHWM line of /proc/self/status. For example, "VmHWM:   123456 kB" gives
    // 123456. The result is -1 when the file cannot be read or the line is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// This counts the requests that ask the device to enter its boot loader.
int bootRequests(const DevSim &sim)
{
    return count(sim.log(), QStringLiteral("GO_TO_BOOT"));
}

// This counts the probes the boot loop sends, found by the text of the probe frame.
int bootProbes(const DevSim &sim)
{
    return count(sim.log(), QStringLiteral("00000000500000"));
}

} // namespace

class TestUpdateService : public QObject
{
    Q_OBJECT

private slots:
    // With neither option chosen, the update stops before any other step. No image is built, no
    // port is opened, so the last port name stays empty, and no probe is sent.
    void noOptionTouchesNothing()
    {
        Kit kit;
        DevSim sim;
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), false, false));
        QCOMPARE(o.status, app::UpdateOutcome::Status::NoOption);
        QCOMPARE(o.key, QStringLiteral("Error_Firm_Conf"));
        QVERIFY(!kit.imageBuilt());
        QCOMPARE(link.lastPortName(), QString());
        QCOMPARE(bootProbes(sim), 0);
    }

    void commandLinePieces_data()
    {
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<bool>("configuration");
        QTest::addColumn<QString>("pieces");
        // The four words are always present, in a fixed order: the firmware pair, then the
        // configuration pair. NO stands for each option not chosen, and each word is followed by
        // one blank.
        QTest::newRow("firmware only") << true << false << "FW FR NO NO ";
        QTest::newRow("configuration only") << false << true << "NO NO PW PR ";
        QTest::newRow("both") << true << true << "FW FR PW PR ";
    }

    void commandLinePieces()
    {
        QFETCH(bool, firmware);
        QFETCH(bool, configuration);
        QFETCH(QString, pieces);
        Kit kit;
        DevSim sim({"--boot-after", "0"}); // already in its boot loader
        devlink::DeviceLink link;
        // A Run is kept here rather than a runUpdate call, so the stages it reported can be
        // checked afterwards.
        Run run(link, kFast);
        const app::UpdateOutcome o = run(kit.request(sim.path(), firmware, configuration));
        QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
        QCOMPARE(o.key, QStringLiteral("Mes_Update_Done"));
        const QString firmwarePath = kit.program + QStringLiteral("Master/Sim58193.sim");
        const QString imageFolder = kit.configuration + QStringLiteral("bin/");
        // The displayed command line puts the two paths in double quotes. For example, it reads
        // "PORT FW FR NO NO" followed by the quoted firmware path and the quoted bin folder.
        QCOMPARE(o.commandLine, sim.path() + QLatin1Char(' ') + pieces + QLatin1Char('"') + firmwarePath +
                                    QStringLiteral("\" \"") + imageFolder + QLatin1Char('"'));
        // args.txt holds the arguments as the updater really got them. They are unquoted, and each
        // path is one argument even with its blanks.
        QStringList expected{sim.path()};
        expected << pieces.split(u' ', Qt::SkipEmptyParts) << firmwarePath << imageFolder;
        QCOMPARE(kit.updaterArguments(), expected); // paths with blanks stay one argument
        QVERIFY(kit.imageBuilt());
        // The device is already in its boot loader, so the first probe is answered and no request
        // to enter it is sent.
        QCOMPARE(bootProbes(sim), 1);
        QCOMPARE(bootRequests(sim), 0);
        // Every stage appears once and in this order. Building comes before History, and the port
        // is released before the updater starts.
        QCOMPARE(run.stages, (QList<app::UpdateStage>{
                                 app::UpdateStage::Checking, app::UpdateStage::Building,
                                 app::UpdateStage::History, app::UpdateStage::OpeningPort,
                                 app::UpdateStage::ReadingDevice, app::UpdateStage::WaitingForBootLoader,
                                 app::UpdateStage::ReleasingPort, app::UpdateStage::StartingUpdater,
                                 app::UpdateStage::UpdaterRunning, app::UpdateStage::ReadingBack}));
        // What the device runs now, read back after the updater.
        QCOMPARE(o.firmwareVersion, QStringLiteral("1.0.4"));
        QVERIFY2(QDateTime::fromString(o.deviceClock, QStringLiteral("HH.mm.ss dd/MM/yy")).isValid(),
                 qPrintable(o.deviceClock));
        // One before the boot loop, for what it runs before (a device in its
        // boot loader does not answer it), and one afterwards.
        QCOMPARE(count(sim.log(), QStringLiteral("READSTATUS")), 2);
        // The status request made before the loop goes unanswered, so nothing is known of the
        // firmware the device ran before.
        QCOMPARE(o.firmwareBefore, QString());
    }

    // Whatever the folders and the port are called, the updater gets exactly
    // its seven arguments: nothing is joined into one text and split again.
    void argumentsArriveWhole_data()
    {
        QTest::addColumn<QString>("programName");
        QTest::addColumn<QString>("configurationName");
        // An empty link name means the simulator's own device is used.
        QTest::addColumn<QString>("portLink"); // a name for the port, in the temporary folder
        QTest::newRow("quote in the program folder") << "Program \"Q\" Folder"
                                                     << "Plant A"
                                                     << "";
        QTest::newRow("quote in the configuration folder") << "Program"
                                                           << "Plant \"B\" 2"
                                                           << "";
        QTest::newRow("blank in the port path") << "Program"
                                                << "Plant"
                                                << "serial port/ttyX 1";
    }

    void argumentsArriveWhole()
    {
        QFETCH(QString, programName);
        QFETCH(QString, configurationName);
        QFETCH(QString, portLink);
        Kit kit(programName, configurationName);
        QStringList simOptions{"--boot-after", "0"};
        QString port;
        // The link's folder is made first, with a blank in its name. The simulator then creates
        // the link there.
        if (!portLink.isEmpty()) {
            port = kit.dir.filePath(portLink);
            QDir().mkpath(QFileInfo(port).absolutePath());
            simOptions << "--link" << port;
        }
        DevSim sim(simOptions);
        if (port.isEmpty())
            port = sim.path();
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(port, true, true));
        QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
        // All seven arguments arrive intact: the port, the four words, the firmware file and the
        // bin folder.
        QCOMPARE(kit.updaterArguments(), (QStringList{port, "FW", "FR", "PW", "PR",
                                                      kit.program + QStringLiteral("Master/Sim58193.sim"),
                                                      kit.configuration + QStringLiteral("bin/")}));
        QCOMPARE(bootProbes(sim), 1);
    }

    // A silent device gets every one of the seven attempts, and each attempt sends a probe and a
    // request.
    void silentDeviceGetsSevenProbesAndSevenRequests()
    {
        Kit kit;
        DevSim sim({"--silent"});
        devlink::DeviceLink link;
        Run run(link, kFast);
        const app::UpdateOutcome o = run(kit.request(sim.path(), true, false));
        QCOMPARE(o.status, app::UpdateOutcome::Status::NotInBootLoader);
        QCOMPARE(o.key, QStringLiteral("Error_Dev_Boot"));
        QCOMPARE(o.reasonKey, QStringLiteral("Hint_Port_Silent"));
        // This count is polled, so the last request is counted even if the simulator logs it after
        // the outcome has returned.
        QTRY_COMPARE(bootRequests(sim), 7);
        QCOMPARE(bootProbes(sim), 7);
        QCOMPARE(run.attempts, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(link.lastPortName(), sim.path()); // stored on the open, though the loop failed
        // The port is closed after the failed loop, and the updater never starts.
        QVERIFY(!link.port().isOpen());
        QVERIFY(kit.updaterArguments().isEmpty());
    }

    // A modem that never answers and one that answers garbage are told apart,
    // naming the port: power and cable, or the wrong port.
    void notInTheBootLoaderSaysWhatToCheck_data()
    {
        QTest::addColumn<QString>("simulator");
        QTest::addColumn<QString>("reasonKey");
        QTest::addColumn<QString>("line");
        // The two rows give the simulator option, the hint key expected, and the hint line with
        // PORT as a placeholder.
        QTest::newRow("silent")
            << "--silent"
            << "Hint_Port_Silent"
            << "No answer on PORT: check that the modem is powered, the cable, and that PORT "
               "is the modem's port.";
        QTest::newRow("garbage")
            << "--garbage"
            << "Hint_Port_Garbage"
            << "Something answered on PORT, but not as the modem does: check that PORT is "
               "the modem's port and not another device's.";
    }

    void notInTheBootLoaderSaysWhatToCheck()
    {
        QFETCH(QString, simulator);
        QFETCH(QString, reasonKey);
        QFETCH(QString, line);
        Kit kit;
        DevSim sim({simulator});
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), true, false));
        QCOMPARE(o.status, app::UpdateOutcome::Status::NotInBootLoader);
        QCOMPARE(o.reasonKey, reasonKey);
        QCOMPARE(o.port, sim.path());
        // outcomeLines uses the built-in texts, so the check does not depend on any language file.
        const QStringList lines =
            app::outcomeLines(o, [](QStringView key) { return lang::builtinText(key); });
        // The first line is the general error and the second is the hint. replace changes the
        // fetched line in place so that it names the real port.
        QCOMPARE(lines,
                 (QStringList{lang::builtinText(u"Error_Dev_Boot"), line.replace("PORT", sim.path())}));
        QVERIFY(kit.updaterArguments().isEmpty());
    }

    void deviceEntersItsBootLoaderOnTheThirdRequest()
    {
        Kit kit;
        // The simulator enters its boot loader on the third request. Each of the three requests
        // follows a probe, and a fourth probe then finds the loader.
        DevSim sim({"--boot-after", "3"});
        devlink::DeviceLink link;
        // The device gets the pause after each request, however short the wait after it.
        const app::UpdateTimings timings{200, 10, 3, 10, 5000, 10, 10};
        QElapsedTimer clock;
        clock.start();
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), false, true), timings);
        QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
        QCOMPARE(bootRequests(sim), 3);
        QCOMPARE(bootProbes(sim), 4);
        // Three requests, each followed by its pause, take at least 690 ms. A shorter run would
        // mean a pause was skipped.
        QVERIFY2(clock.elapsed() >= 3 * 230, qPrintable(QString::number(clock.elapsed())));
    }

    // Each fault stops the update before any probe reaches the device. The image is built only in
    // the port row, because the build comes before the port is opened.
    void stopsBeforeTheDevice_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("imageBuilt");
        using Status = app::UpdateOutcome::Status;
        QTest::newRow("no updater") << "updater" << int(Status::UpdaterMissing) << "Error_Updater_Missing"
                                    << false;
        QTest::newRow("updater not executable") << "not executable" << int(Status::UpdaterNotExecutable)
                                                << "Error_Updater_Not_Executable" << false;
        QTest::newRow("updater is a folder")
            << "folder" << int(Status::UpdaterNotAFile) << "Error_Updater_Not_File" << false;
        QTest::newRow("no firmware") << "firmware" << int(Status::FirmwareMissing) << "Error_Firmware_Missing"
                                     << false;
        QTest::newRow("checks refuse the saved configuration")
            << "pin" << int(Status::ConfigurationRefused) << "Error_in_Pin" << false;
        // A port name that begins with a dash would look like an option to the updater, so it is
        // refused.
        QTest::newRow("port name taken for an option")
            << "dash" << int(Status::PortNameRefused) << "Error_Port_Name" << false;
        // This failure has no key of its own: it is told by its status and a non-empty detail.
        QTest::newRow("image cannot be written") << "image" << int(Status::BuildFailed) << "" << false;
        QTest::newRow("port absent") << "port" << int(Status::PortNotOpened) << "Error_Open_Com" << true;
    }

    void stopsBeforeTheDevice()
    {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QString, key);
        QFETCH(bool, imageBuilt);
        Kit kit;
        DevSim sim({"--boot-after", "0"});
        QString port = sim.path();
        const QString updater = kit.program + QLatin1String(app::kUpdaterFileName);
        // Each branch breaks exactly one thing in an otherwise valid kit. The "port" row points at
        // a device that does not exist.
        if (fault == u"updater") {
            QFile::remove(updater);
        } else if (fault == u"not executable") {
            QFile::setPermissions(updater, QFileDevice::ReadOwner);
        } else if (fault == u"folder") {
            QFile::remove(updater);
            QDir().mkpath(updater);
        } else if (fault == u"firmware") {
            QFile::remove(kit.program + QStringLiteral("Master/Sim58193.sim"));
        } else if (fault == u"pin") {
            config::Configuration c;
            c.pin = QStringLiteral("12ab!");
            config::writeConfigurationFile(c, kit.configuration + QStringLiteral("Configuration.xml"));
        } else if (fault == u"dash") {
            port = QStringLiteral("-oProxyCommand=x");
        } else if (fault == u"image") {
            // A folder with content in it is made where the image file belongs, so writing the
            // image there fails.
            QDir().mkpath(kit.configuration + QStringLiteral("bin/bank.bin/held")); // a folder in its place
        } else if (fault == u"port") {
            port = QStringLiteral("/dev/ttyTRENOV5X-absent");
        }
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(port, true, true));
        QCOMPARE(int(o.status), status);
        QCOMPARE(o.key, key);
        QCOMPARE(kit.imageBuilt(), imageBuilt);
        // No fault lets a probe through. That includes the absent port, which fails at its open.
        QCOMPARE(bootProbes(sim), 0);
        QVERIFY(kit.updaterArguments().isEmpty());
        // Only the absent port counts as touching the device, because its open was attempted.
        QCOMPARE(o.deviceUntouched(), fault != u"port");
        if (fault == u"image")
            QVERIFY(!o.detail.isEmpty());
    }

    void updaterOutcomes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("detail");
        // setup is empty when the script exits with 0. "3" is written to exit_code, and "hang"
        // makes the script record its pid and sleep.
        QTest::newRow("exit 0") << "" << int(app::UpdateOutcome::Status::Updated) << 0 << "";
        // The detail starts with the updater's first printed line, and the exit code is reported
        // separately.
        QTest::newRow("exit 3") << "3" << int(app::UpdateOutcome::Status::UpdaterFailed) << 3
                                << "updater: port ";
        // The -1 stands for an updater that had not ended when the outcome was given.
        QTest::newRow("still running")
            << "hang" << int(app::UpdateOutcome::Status::UpdaterStillRunning) << -1 << "";
    }

    void updaterOutcomes()
    {
        QFETCH(QString, setup);
        QFETCH(int, status);
        QFETCH(int, exitCode);
        QFETCH(QString, detail);
        Kit kit;
        if (setup == u"hang")
            Kit::write(kit.program + QStringLiteral("hang"), "");
        else if (!setup.isEmpty())
            Kit::write(kit.program + QStringLiteral("exit_code"), setup.toLatin1());
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        app::UpdateTimings timings = kFast;
        // 700 ms is far below the 30-second sleep, so the hang row ends by timeout and not by the
        // updater finishing.
        timings.updaterTimeoutMs = 700;
        Run run(link, timings);
        const app::UpdateOutcome o = run(kit.request(sim.path(), true, true));
        QCOMPARE(int(o.status), status);
        QCOMPARE(o.exitCode, exitCode);
        QVERIFY2(detail.isEmpty() ? o.detail.isEmpty() : o.detail.startsWith(detail), qPrintable(o.detail));
        // The exit code is said in the window's language, not in the detail.
        QCOMPARE(o.detailKey, status == int(app::UpdateOutcome::Status::UpdaterFailed)
                                  ? QStringLiteral("Upd_Exit_Code")
                                  : QString());
        // After the outcome, only the hanging updater is still running under the service.
        QCOMPARE(run.service.updaterRunning(), setup == u"hang");
        if (setup == u"hang") {
            QCOMPARE(o.key, QStringLiteral("Mes_Updater_Still_Running"));
            // Still owned: not killed, and its end is reported.
            QTRY_VERIFY(QFileInfo::exists(kit.program + QStringLiteral("pid")));
            QFile pidFile(kit.program + QStringLiteral("pid"));
            QVERIFY(pidFile.open(QIODevice::ReadOnly));
            // The pid the script wrote is that of its own shell. Signal 0 below only checks that
            // the process still exists.
            const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
            QCOMPARE(::kill(pid, 0), 0);
            // Another update waits for it: the device is still its.
            QCOMPARE(run(kit.request(sim.path(), true, true)).status,
                     app::UpdateOutcome::Status::UpdaterStillRunning);
            // The spy is made before the kill, so the end signal cannot be missed.
            QSignalSpy ended(&run.service, &app::UpdateService::updaterEnded);
            ::kill(pid, SIGKILL); // the script's sleep; the script itself then ends
            QVERIFY(ended.wait(5000));
            // The signal carries an UpdateOutcome. Its detail holds the lines the script had
            // already printed.
            const auto end = ended.first().first().value<app::UpdateOutcome>();
            QCOMPARE(end.status, app::UpdateOutcome::Status::UpdaterFailed);
            QVERIFY2(end.detail.contains(QLatin1String("updater: done with")), qPrintable(end.detail));
            // Once the end has been reported, the service no longer counts an updater as running.
            QVERIFY(!run.service.updaterRunning());
        }
    }

    // The update program is a guest: whatever it prints, reads or takes, the
    // outcome is right and what is kept of its output stays small.
    void updaterIsAGuest_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lastLine");
        // -1 means the updaterOutput signal is not counted for that row, so 300 MB of lines are
        // not counted one by one.
        QTest::addColumn<int>("linesSeen"); // updaterOutput signals; -1: not followed
        // "block 00000\r" is 12 bytes, so 60000 of them make 720 KB. Each carriage return ends a
        // line, and "write failed" adds one more, for 60001 lines.
        QTest::newRow("720 KB of carriage-return progress, then exit 1")
            << QByteArray("awk 'BEGIN { for (i = 0; i < 60000; i++) printf \"block %05d\\r\", i }'\n"
                          "echo 'write failed'\nexit 1\n")
            << int(app::UpdateOutcome::Status::UpdaterFailed) << "write failed" << 60001;
        // The 20 MB line is ended by the first echo, and "bad block" follows, so two lines are
        // seen. The long one must reach the listener already cut.
        QTest::newRow("one 20 MB line, then exit 1")
            << QByteArray("head -c 20000000 /dev/zero | tr '\\0' x\necho\necho 'bad block'\nexit 1\n")
            << int(app::UpdateOutcome::Status::UpdaterFailed) << "bad block" << 2;
        QTest::newRow("300 MB of output, then exit 0")
            << QByteArray("yes | head -c 300000000\nexit 0\n") << int(app::UpdateOutcome::Status::Updated)
            << "y" << -1;
        // The updater's standard input gives nothing at once, so read returns empty and the script
        // prints "got []".
        QTest::newRow("reads its standard input")
            << QByteArray("read answer\necho \"got [$answer]\"\nexit 0\n")
            << int(app::UpdateOutcome::Status::Updated) << "got []" << 1;
    }

    void updaterIsAGuest()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, status);
        QFETCH(QString, lastLine);
        QFETCH(int, linesSeen);
        Kit kit;
        // The script restarts the simulated device first, so the read-back after the updater finds
        // it answering.
        kit.setUpdater("#!/bin/sh\n" + QByteArray(kRestartDevice) + script);
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        app::UpdateTimings timings = kFast;
        // The long timeout gives the floods time to finish. The elapsed-time check below then
        // shows that the read did not wait for the timeout.
        timings.updaterTimeoutMs = 60000;
        Run run(link, timings);
        int seen = 0;
        qsizetype longest = 0;
        // A listener is connected only for rows that count lines.
        if (linesSeen >= 0) {
            QObject::connect(&run.service, &app::UpdateService::updaterOutput, [&](const QString &line) {
                ++seen;
                longest = std::max(longest, line.size());
            });
        }
        // The peak is taken just before the run, so only growth caused by the updater's output is
        // measured.
        const qint64 peakBefore = peakResidentKb();
        const app::UpdateOutcome o = run(kit.request(sim.path(), true, true));
        QCOMPARE(int(o.status), status);
        // An updater that reads its input gets none at once instead of waiting for the timeout.
        QVERIFY2(run.service.updaterElapsedMs() < 30000,
                 qPrintable(QString::number(run.service.updaterElapsedMs())));
        const app::OutputTail &tail = run.service.updaterOutputTail();
        QCOMPARE(tail.lastLine(), lastLine);
        // However much was printed, the tail holds at most its line limit, and no line is longer
        // than the length limit.
        QVERIFY(tail.lines().size() <= app::OutputTail::kMaxLines);
        for (const QString &line : tail.lines())
            QVERIFY(line.size() <= app::OutputTail::kMaxLineLength);
        if (linesSeen >= 0) {
            QCOMPARE(seen, linesSeen);
            QVERIFY(longest <= app::OutputTail::kMaxLineLength);
        }
        // A failed run reports its exit code under its own key. The detail is built from the tail,
        // so it ends with the last line and stays under a fixed size, far below the output's size.
        if (o.status == app::UpdateOutcome::Status::UpdaterFailed) {
            QCOMPARE(o.detailKey, QStringLiteral("Upd_Exit_Code"));
            QCOMPARE(o.exitCode, 1);
            QVERIFY(o.detail.endsWith(lastLine));
            QVERIFY(o.detail.size() < 20 * 202 + 20);
        }
        // Nothing of the output is held beyond the tail. (AddressSanitizer
        // holds freed memory back in its quarantine: the peak says nothing there.)
#if !defined(__SANITIZE_ADDRESS__)
        QVERIFY2(peakResidentKb() - peakBefore < 64 * 1024,
                 qPrintable(QStringLiteral("%1 kB more").arg(peakResidentKb() - peakBefore)));
#endif
    }

    void longLineIsCutWithAnEllipsis()
    {
        app::OutputTail tail;
        // A 5000-byte line, an empty line from the doubled CR LF, then "short" are written first.
        tail.append(QByteArray(5000, 'x') + "\r\n\r\nshort\n");
        // Thirty lines end with a bare carriage return, which also ends a line.
        for (int i = 0; i < 30; ++i)
            tail.append("line " + QByteArray::number(i) + '\r');
        // "unfinished" has no line end. finish() below ends it as the last line.
        tail.append("unfinished");
        tail.finish();
        QCOMPARE(tail.lines().size(), app::OutputTail::kMaxLines);
        QCOMPARE(tail.lines().first(), QStringLiteral("line 11"));
        QCOMPARE(tail.lastLine(), QStringLiteral("unfinished"));

        app::OutputTail one;
        one.append(QByteArray(5000, 'x') + '\n');
        // A long line keeps one character less than the length limit and ends with the ellipsis
        // U+2026, so its length equals the limit.
        QCOMPARE(one.lastLine(), QString(app::OutputTail::kMaxLineLength - 1, u'x') + QChar(0x2026));
    }

    void cancelDuringTheBootLoopSendsNothingMoreAndClosesThePort()
    {
        Kit kit;
        DevSim sim({"--silent"});
        devlink::DeviceLink link;
        app::UpdateService update(link);
        // Five timings are given and the rest keep their defaults.
        update.setTimings({10, 50, 30, 10, 5000});
        bool couldCancel = false;
        // The cancel is made from inside the attempt signal, while the boot loop is running, and
        // canCancel is recorded at that moment.
        QObject::connect(&update, &app::UpdateService::attemptStarted, [&](int attempt) {
            if (attempt == 2) {
                couldCancel = update.canCancel();
                update.cancel();
            }
        });
        const app::UpdateOutcome o = update.runBlocking(kit.request(sim.path(), true, false));
        QVERIFY(couldCancel);
        QCOMPARE(o.status, app::UpdateOutcome::Status::Cancelled);
        // A cancelled update closes the port and leaves the service idle.
        QVERIFY(!link.port().isOpen());
        QVERIFY(!update.isRunning());
        // The first attempt's probe and request went out; the second's probe never did.
        QTest::qWait(300);
        // The pause above lets any late frame reach the log, so these counts show that nothing
        // more was sent.
        QCOMPARE(bootProbes(sim), 1);
        QCOMPARE(bootRequests(sim), 1);
        QVERIFY(kit.updaterArguments().isEmpty());
        // The port is free again.
        QVERIFY(!link.openPort(sim.path()));
        // The link opened by the check above is closed, so the simulator is free when it is
        // destroyed.
        link.closeLink();
    }

    void cancelIsRefusedWhileTheUpdaterWrites()
    {
        Kit kit;
        // The hang file makes the updater sleep, so it is still writing when the stage below
        // begins.
        Kit::write(kit.program + QStringLiteral("hang"), "");
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        app::UpdateService update(link);
        update.setTimings({10, 10, 3, 10, 800});
        // The cancel is asked for exactly when the updater starts. canCancel must already be
        // false, and cancel must change nothing.
        QObject::connect(&update, &app::UpdateService::stageStarted, [&](app::UpdateStage stage) {
            if (stage == app::UpdateStage::UpdaterRunning) {
                QVERIFY(!update.canCancel());
                update.cancel();
            }
        });
        // Despite the cancel, the update ends by the 800 ms timeout with the updater still
        // running, not as cancelled.
        const app::UpdateOutcome o = update.runBlocking(kit.request(sim.path(), true, false));
        QCOMPARE(o.status, app::UpdateOutcome::Status::UpdaterStillRunning);
        QTRY_VERIFY(QFileInfo::exists(kit.program + QStringLiteral("pid")));
        QFile pidFile(kit.program + QStringLiteral("pid"));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        ::kill(pid_t(pidFile.readAll().trimmed().toInt()), SIGKILL);
        // The sleep is killed, and the test waits until the service sees the updater end, so it
        // does not outlive the test.
        QTRY_VERIFY(!update.updaterRunning());
    }

    void commandLineUpdateEndToEnd()
    {
        Kit kit;
        // The loader is entered on the first request, so the second attempt's probe finds it. That
        // is why both attempt lines are expected below.
        DevSim sim({"--boot-after", "1"}); // enters its boot loader on the first request
        const QString updater = kit.program + QLatin1String(app::kUpdaterFileName);
        // The command line is given a 60-second limit, because the whole update runs as a real
        // process.
        const CliRun run = runCli({"update", "--port", sim.path(), "--firmware", "--configuration",
                                   kit.configuration, "--updater", updater},
                                  60000);
        QCOMPARE(run.exitCode, 0);
        // What the device runs now follows on its own line.
        QVERIFY2(run.out.startsWith(
                     QStringLiteral("The device has been updated.\nFirmware version 1.0.4, device clock ")),
                 qPrintable(run.out));
        // The progress lines go to standard error, and the outcome goes to standard output.
        for (const char *line : {"building the image", "opening the port", "attempt 1 of 7", "attempt 2 of 7",
                                 "releasing the port", "starting the update program: "})
            QVERIFY2(run.err.contains(QLatin1String(line)), qPrintable(run.err));
        // The update program's own lines, as it printed them, on success too.
        QVERIFY2(run.err.contains(QRegularExpression(QStringLiteral("\\] updater: updater: port %1\n")
                                                         .arg(QRegularExpression::escape(sim.path())))),
                 qPrintable(run.err));
        // The CLI puts "updater: " after its own prefix, ahead of the script's lines, which begin
        // with "updater:" too.
        QVERIFY2(run.err.contains(QStringLiteral(" updater: updater: done with FW FR PW PR\n")),
                 qPrintable(run.err));
        QCOMPARE(bootRequests(sim), 1);
        // The four words follow the port in the updater's arguments.
        QCOMPARE(kit.updaterArguments().mid(1, 4), (QStringList{"FW", "FR", "PW", "PR"}));
        QVERIFY(kit.imageBuilt());
    }

    // --quiet: the outcome and nothing else.
    void commandLineUpdateQuiet()
    {
        Kit kit;
        DevSim sim({"--boot-after", "0"});
        // No --firmware is given, so only the configuration is sent.
        const CliRun run =
            runCli({"update", "--quiet", "--port", sim.path(), "--configuration", kit.configuration,
                    "--updater", kit.program + QLatin1String(app::kUpdaterFileName)},
                   60000);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QVERIFY2(run.out.startsWith(QStringLiteral("The device has been updated.\nFirmware version 1.0.4")),
                 qPrintable(run.out));
        // Two newlines means the outcome sentence and the firmware and clock line, and nothing
        // more.
        QCOMPARE(run.out.count(u'\n'), 2);
    }

    // An older file lacks elements that loading fills in: the update builds
    // what the window would after its next save, and leaves the file as it is.
    void olderFileUpdatesAsTheWindowWouldBuildIt()
    {
        Kit kit;
        const QString file = kit.configuration + QStringLiteral("Configuration.xml");
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        in.close();
        // Each element is removed with its text. The pattern needs the same name in the opening
        // and closing tags.
        for (const char *element : {"Set_from_SMS_Text", "Reset_from_SMS_Text", "Hang_Up_Ring_from_CALL"})
            text.remove(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(element))));
        const QByteArray older = text.toUtf8();
        Kit::write(file, older);

        // check accepts the older file and warns about each missing element.
        const CliRun checked = runCli({"check", kit.configuration});
        QCOMPARE(checked.exitCode, 0);
        QCOMPARE(checked.out, QStringLiteral("OK\n"));
        QCOMPARE(checked.err.count(QStringLiteral("warning: the element")), 6); // three per output
        QVERIFY2(checked.err.contains(QStringLiteral("Set_from_SMS_Text is missing")),
                 qPrintable(checked.err));

        DevSim sim({"--boot-after", "1"});
        const CliRun run = runCli({"update", "--port", sim.path(), "--configuration", kit.configuration,
                                   "--updater", kit.program + QLatin1String(app::kUpdaterFileName)},
                                  60000);
        QCOMPARE(run.exitCode, 0);
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The update does not write the configuration file back: its bytes stay exactly the older
        // ones.
        QCOMPARE(after.readAll(), older);

        config::Configuration loaded;
        // New defaults are set before loading, so the missing elements take the values the window
        // would save.
        loaded.setNewDefaults();
        QCOMPARE(config::loadConfigurationBytes(older, file, loaded).status, config::LoadStatus::Loaded);
        QTemporaryDir saved;
        const QString expected = saved.filePath(QStringLiteral("bank.bin"));
        // The reference image is built from the reloaded and reserialized configuration into a
        // temporary folder. The update's image must match it byte for byte.
        QVERIFY(image::buildImageFromXml(config::serializeConfiguration(loaded), file, expected).built());
        QFile built(kit.configuration + QStringLiteral("bin/bank.bin")), wanted(expected);
        QVERIFY(built.open(QIODevice::ReadOnly) && wanted.open(QIODevice::ReadOnly));
        QCOMPARE(built.readAll(), wanted.readAll());
    }

    void commandLineUpdateFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("errContains");
        // Each row gives a fault and a text that standard error must contain.
        QTest::newRow("updater exits 3") << "exit"
                                         << "Exit code 3\nupdater: port ";
        QTest::newRow("checks refuse the PIN") << "pin"
                                               << "Error! PIN is not correct.\nThe device was not touched.";
        QTest::newRow("no option") << "option"
                                   << "Error! At least one option must be selected";
        // Without a restart the device stays in its boot loader, so the read-back after the
        // updater gets no answer.
        QTest::newRow("device silent after the updater")
            << "norestart"
            << "The update program finished, but the device did not answer afterwards, so it may not be "
               "updated.";
    }

    void commandLineUpdateFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, errContains);
        Kit kit;
        DevSim sim({"--boot-after", "0"});
        if (fault == u"exit")
            Kit::write(kit.program + QStringLiteral("exit_code"), "3");
        if (fault == u"norestart")
            Kit::write(kit.program + QStringLiteral("norestart"), "");
        if (fault == u"pin") {
            config::Configuration c;
            c.pin = QStringLiteral("12ab!");
            config::writeConfigurationFile(c, kit.configuration + QStringLiteral("Configuration.xml"));
        }
        // The configuration folder is passed on its own. --configuration is a separate switch,
        // left out in the "option" row so that no option is chosen.
        QStringList args{"update",          "--port",    sim.path(),
                         kit.configuration, "--updater", kit.program + QLatin1String(app::kUpdaterFileName)};
        if (fault != u"option")
            args << "--configuration";
        const CliRun run = runCli(args, 60000);
        // Every fault here gives exit code 1, with standard output left empty.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(errContains), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        // The PIN and no-option faults stop before the device. The other two fail only after the
        // updater ran.
        if (fault != u"exit" && fault != u"norestart")
            QCOMPARE(bootProbes(sim), 0);
    }

    // The updater's lines reach the listener while it still runs.
    void updaterOutputArrivesWhileItRuns()
    {
        Kit kit;
        // The block file holds the script after its first two lines until the release file
        // appears.
        Kit::write(kit.program + QStringLiteral("block"), "");
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        Run run(link, kFast);
        QStringList whileRunning;
        QObject::connect(&run.service, &app::UpdateService::updaterOutput, [&](const QString &line) {
            // A line counts only while the updater is still running and before its release. This
            // proves the lines arrive during the run.
            if (run.service.updaterRunning() && !QFileInfo::exists(kit.program + QStringLiteral("release")))
                whileRunning << line;
            // The release is written only after the second line arrives, so the script is held
            // until both lines have been seen.
            if (line.startsWith(QLatin1String("updater: done")))
                Kit::write(kit.program + QStringLiteral("release"), "");
        });
        const app::UpdateOutcome o = run(kit.request(sim.path(), true, true));
        QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
        // Exactly "updater: port" and "updater: done with" arrive before the release.
        QCOMPARE(whileRunning.size(), 2);
        QVERIFY(whileRunning.first().startsWith(QLatin1String("updater: port ")));
    }

    // A kit program may open its own files by a relative path: the updater
    // runs in its own folder, whatever the folder of the program that starts it.
    void updaterRunsInItsOwnFolder()
    {
        Kit kit;
        // The script writes its working folder next to itself.
        kit.setUpdater("#!/bin/sh\n" + QByteArray(kRestartDevice) +
                       "pwd > \"$(dirname \"$0\")/folder.txt\"\n");
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), true, true));
        QVERIFY2(o.updated(), qPrintable(o.detail));
        QFile folder(kit.program + QStringLiteral("folder.txt"));
        QVERIFY(folder.open(QIODevice::ReadOnly));
        const QString written = QString::fromLocal8Bit(folder.readAll()).trimmed();
        // Canonical paths resolve links, so a temporary folder reached through a link still
        // compares equal.
        QCOMPARE(QFileInfo(written).canonicalFilePath(), QFileInfo(kit.program).canonicalFilePath());
        // The updater's folder differs from the test's own folder, so the match above did not just
        // come from inheriting it.
        QVERIFY(QFileInfo(QDir::currentPath()).canonicalFilePath() != QFileInfo(written).canonicalFilePath());
    }

    // A link pulled in any stage gives the lost-connection text and the stage.
    void pulledLinkNamesItsStage_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("stage");
        QTest::newRow("in the boot loop") << "boot" << int(app::UpdateStage::WaitingForBootLoader);
        QTest::newRow("while the updater runs") << "updater" << int(app::UpdateStage::UpdaterRunning);
        // With the blind file the script ignores the missing port and ends well. The update must
        // still fail as a lost port.
        QTest::newRow("while the updater runs, which then ends well")
            << "updater blind" << int(app::UpdateStage::UpdaterRunning);
    }

    void pulledLinkNamesItsStage()
    {
        QFETCH(QString, when);
        QFETCH(int, stage);
        Kit kit;
        Kit::write(kit.program + QStringLiteral("block"), "");
        // Every row blocks the updater. The blind rows also tell it to ignore the lost port.
        if (when.endsWith(u" blind"))
            Kit::write(kit.program + QStringLiteral("blind"), "");
        // The boot row uses a silent device, so the loop is still going when the device is pulled
        // at attempt 2.
        DevSim sim(when == u"boot" ? QStringList{"--silent"} : QStringList{"--boot-after", "0"},
                   DevSim::Plug::Pullable);
        devlink::DeviceLink link;
        Run run(link, {10, 50, 10, 10, 5000, 10, 10});
        // In the boot row the device is pulled as the second attempt starts.
        QObject::connect(&run.service, &app::UpdateService::attemptStarted, [&](int attempt) {
            if (when == u"boot" && attempt == 2)
                sim.kill();
        });
        QObject::connect(&run.service, &app::UpdateService::stageStarted, [&](app::UpdateStage s) {
            if (when.startsWith(u"updater") && s == app::UpdateStage::UpdaterRunning) {
                // The pull waits until the script signals it is running. The release is written
                // only after the device path has gone, so the script sees the port missing.
                QVERIFY(QTest::qWaitFor(
                    [&] { return QFileInfo::exists(kit.program + QStringLiteral("running")); }, 5000));
                sim.kill();
                QTRY_VERIFY(!QFileInfo::exists(sim.path()));
                Kit::write(kit.program + QStringLiteral("release"), "");
            }
        });
        const app::UpdateOutcome o = run(kit.request(sim.path(), true, true));
        QCOMPARE(o.status, app::UpdateOutcome::Status::PortFailed);
        QCOMPARE(o.key, QStringLiteral("Error_Port_Lost"));
        QCOMPARE(int(o.stage), stage);
        // The port is closed whichever stage the loss happened in.
        QVERIFY(!link.port().isOpen());
        // A sentence first, the stage, the system's own words only below.
        const QStringList lines =
            app::outcomeLines(o, [](QStringView key) { return lang::builtinText(key); });
        // The first two lines are the lost-connection sentence and the stage sentence, with the
        // stage's own name filled in. Any system text comes later.
        QCOMPARE(lines.mid(0, 2),
                 (QStringList{lang::builtinText(u"Error_Port_Lost"),
                              lang::builtinText(u"Mes_Update_Stage")
                                  .arg(lang::builtinText(app::stageKey(app::UpdateStage(stage))))}));
    }

    // A device that stays silent after the updater is not reported as updated.
    void silentAfterTheUpdaterIsNotSuccess()
    {
        Kit kit;
        Kit::write(kit.program + QStringLiteral("norestart"), ""); // stays in its boot loader
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        Run run(link, kFast);
        int readBacks = 0;
        // Each read-back attempt must report the same total, and the count must reach that total.
        QObject::connect(&run.service, &app::UpdateService::readBackAttemptStarted, [&](int, int of) {
            ++readBacks;
            QCOMPARE(of, app::kReadBackAttempts);
        });
        const app::UpdateOutcome o = run(kit.request(sim.path(), true, true));
        QCOMPARE(o.status, app::UpdateOutcome::Status::NotConfirmed);
        QCOMPARE(o.key, QStringLiteral("Mes_Update_No_Read_Back"));
        QCOMPARE(o.reasonKey, QStringLiteral("Error_No_Answer"));
        QCOMPARE(o.stage, app::UpdateStage::ReadingBack);
        QVERIFY(!o.updated());
        QCOMPARE(readBacks, app::kReadBackAttempts);
        // One status request goes before the boot loop, and then one per read-back attempt.
        QCOMPARE(count(sim.log(), QStringLiteral("READSTATUS")), 1 + app::kReadBackAttempts);
        // An unconfirmed update is still recorded in the history, as not-confirmed.
        const QList<app::HistoryEntry> entries = app::UpdateHistory(kit.configuration).entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().outcome, QStringLiteral("not-confirmed"));
    }

    // A line of the history can be matched to a device: its port, and what
    // it ran before and after.
    void historyKeepsThePortAndTheFirmwareBeforeAndAfter()
    {
        Kit kit;
        DevSim sim({"--boot-after", "1", "--fw-version", "2.1.0"}); // running its application
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), true, true));
        QVERIFY2(o.updated(), qPrintable(o.detail));
        // The device answered the first status request, so the version it ran before is known.
        QCOMPARE(o.firmwareBefore, QStringLiteral("2.1.0"));
        const QList<app::HistoryEntry> entries = app::UpdateHistory(kit.configuration).entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().port, sim.path());
        QCOMPARE(entries.first().firmwareBefore, QStringLiteral("2.1.0"));
        // The simulator comes back with the same version, so before and after agree.
        QCOMPARE(entries.first().firmwareVersion, QStringLiteral("2.1.0"));
        // The status request went before the first probe.
        const QString log = sim.log();
        // The status request comes before the first probe, which is why the earlier version can be
        // read.
        QVERIFY(log.indexOf(QLatin1String("READSTATUS")) < log.indexOf(QLatin1String("00000000500000")));
    }

    // Each update keeps the configuration and exactly the image the updater got.
    void twoUpdatesKeepTwoEntries()
    {
        // The first update sends firmware and configuration. The second sends the configuration
        // only, after the PIN has changed.
        Kit kit;
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        QByteArrayList given;
        QStringList names;
        for (int i = 0; i < 2; ++i) {
            if (i == 1) { // a changed configuration builds another image
                config::Configuration c;
                c.pin = QStringLiteral("4321");
                config::writeConfigurationFile(c, kit.configuration + QStringLiteral("Configuration.xml"));
            }
            const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), i == 0, true));
            QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
            // got-bank.bin is the image the script copied from the folder it was given.
            QFile got(kit.program + QStringLiteral("got-bank.bin"));
            QVERIFY(got.open(QIODevice::ReadOnly));
            given << got.readAll();
            names << o.historyEntry;
        }
        QVERIFY(given.at(0) != given.at(1));
        const app::UpdateHistory history(kit.configuration);
        const QList<app::HistoryEntry> entries = history.entries();
        QCOMPARE(entries.size(), 2);
        // The entries are in the order the updates ran, and each outcome names its own entry.
        QCOMPARE((QStringList{entries.at(0).name, entries.at(1).name}), names);
        QVERIFY(names.at(0) != names.at(1));
        for (int i = 0; i < 2; ++i) {
            const app::HistoryEntry &e = entries.at(i);
            QFile bank(history.entryFolder(e.name) + QStringLiteral("bank.bin"));
            QVERIFY(bank.open(QIODevice::ReadOnly));
            const QByteArray bytes = bank.readAll();
            QCOMPARE(bytes, given.at(i));
            // The stored hash is the lowercase hex SHA-256 of the stored image.
            QCOMPARE(e.sha256, QString::fromLatin1(
                                   QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
            QCOMPARE(e.outcome, QStringLiteral("updated"));
            QCOMPARE(e.firmwareVersion, QStringLiteral("1.0.4"));
            QCOMPARE(e.port, sim.path());
            QCOMPARE(e.firmware, i == 0);
            QVERIFY(e.configuration);
            // The configuration that was sent is stored with each entry, and it is not empty.
            QVERIFY(QFileInfo(history.entryFolder(e.name) + QStringLiteral("Configuration.xml")).size() > 0);
        }
        // The log names the same values, line by line.
        QFile log(history.logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        // The log has three lines. The first is not matched to an entry, and the second and third
        // carry the two hashes in order.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).contains(entries.at(0).sha256.toLatin1()));
        QVERIFY(lines.at(2).contains(entries.at(1).sha256.toLatin1()));
    }

    void historyKeepsTheLastFifty()
    {
        Kit kit;
        app::UpdateHistory history(kit.configuration);
        // The entries get times a minute apart from a fixed start, so their order is known.
        const QDateTime first(QDate(2025, 1, 1), QTime(8, 0));
        for (int i = 0; i < app::UpdateHistory::kKeep; ++i) {
            QString error;
            // begin returns the new entry's name, or nothing with error filled in.
            const auto name = history.begin(first.addSecs(i * 60), "<x/>", "image", &error);
            QVERIFY2(name, qPrintable(error));
            app::HistoryEntry e;
            e.name = *name;
            e.outcome = QStringLiteral("updated");
            // complete records the entry's outcome. Until then the entry is not finished.
            QVERIFY(history.complete(e, &error));
        }
        QCOMPARE(history.entries().size(), app::UpdateHistory::kKeep);
        // The first entry is the oldest, and it is the one a new entry must push out.
        const QString oldest = history.entries().first().name;
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), false, true));
        QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
        const QList<app::HistoryEntry> entries = history.entries();
        QCOMPARE(entries.size(), app::UpdateHistory::kKeep);
        QCOMPARE(entries.last().name, o.historyEntry);
        // The history still holds the same number of entries. The new update's entry is last, and
        // the oldest has gone, folder and all.
        QVERIFY(entries.first().name != oldest);
        QVERIFY(!QFileInfo::exists(history.entryFolder(oldest)));
        // Every kept entry is also in the log.
        for (const app::HistoryEntry &e : entries)
            QVERIFY2(e.logged, qPrintable(e.name));
    }

    // Nothing is sent that the history cannot show afterwards.
    void unwritableHistoryTouchesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a file named history") << "file";
        QTest::newRow("history read-only") << "read-only";
    }

    void unwritableHistoryTouchesNothing()
    {
        QFETCH(QString, fault);
        Kit kit;
        const QString folder = kit.configuration + QStringLiteral("history");
        // The history is blocked either by a file where its folder belongs, or by a folder that
        // has no write permission.
        if (fault == u"file") {
            Kit::write(folder, "not a folder");
        } else {
            // The superuser can write despite the permissions, so the read-only case cannot fail
            // for it.
            if (::geteuid() == 0)
                QSKIP("the superuser writes into a read-only folder");
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), true, true));
        // Write permission is restored before any check, so a failing check that returns early
        // still leaves the folder removable with the temporary folder.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(o.status, app::UpdateOutcome::Status::HistoryFailed);
        QCOMPARE(o.key, QStringLiteral("Error_History_Write"));
        QVERIFY(o.deviceUntouched());
        // Not one frame reached the device, and no port was even opened, as the empty last name
        // shows.
        QVERIFY(!sim.log().contains(QLatin1String("rx")));
        QVERIFY(kit.updaterArguments().isEmpty());
        QCOMPARE(link.lastPortName(), QString());
    }

    // The next devices of a series: the same image, not built again, each its
    // own numbered entry.
    void nextDevicesReuseTheImage()
    {
        Kit kit;
        devlink::DeviceLink link;
        app::UpdateService service(link);
        service.setTimings(kFast);
        QList<app::UpdateStage> skipped;
        // A stage skipped by a reused image is reported through stageSkipped, not stageStarted.
        QObject::connect(&service, &app::UpdateService::stageSkipped,
                         [&](app::UpdateStage s) { skipped << s; });
        const QString image = kit.configuration + QStringLiteral("bin/bank.bin");
        QDateTime built;
        // One service handles three devices in a row, each on a fresh simulator.
        for (int device = 1; device <= 3; ++device) {
            DevSim sim({"--boot-after", "1"});
            app::UpdateRequest request = kit.request(sim.path(), true, true);
            // Only the first device builds the image. The next two reuse it and carry their
            // numbers into the outcome and the history.
            request.reuseImage = device > 1;
            request.device = device;
            const app::UpdateOutcome o = service.runBlocking(request);
            QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
            QCOMPARE(o.device, device);
            QCOMPARE(bootRequests(sim), 1);
            if (device == 1)
                built = QFileInfo(image).lastModified();
            // The image keeps the time of its first build, so it was not written again.
            QCOMPARE(QFileInfo(image).lastModified(), built);
            QTest::qWait(device == 1 ? 1100 : 0); // a later second for the modification time to differ
        }
        // Building is skipped once for each of devices 2 and 3.
        QCOMPARE(skipped, (QList<app::UpdateStage>{app::UpdateStage::Building, app::UpdateStage::Building}));
        const QList<app::HistoryEntry> entries = app::UpdateHistory(kit.configuration).entries();
        QCOMPARE(entries.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(entries.at(i).device, i + 1);
            // All three entries hold the same image hash.
            QCOMPARE(entries.at(i).sha256, entries.at(0).sha256);
        }
    }

    // update --repeat: Enter brings the next device on the same port, with
    // the image not built again; the end of the input ends the series.
    void commandLineRepeat()
    {
        Kit kit;
        DevSim sim({"--boot-after", "1"}); // back in its application after each update
        QProcess cli;
        // The process is started directly, so its standard input can be written and then closed.
        cli.start(QStringLiteral(TRENOV5X_PROGRAM_DIR "/trenov5x-cli"),
                  {"update", "--repeat", "--port", sim.path(), "--configuration", kit.configuration,
                   "--updater", kit.program + QLatin1String(app::kUpdaterFileName)});
        QVERIFY(cli.waitForStarted());
        QString err;
        QElapsedTimer waited;
        waited.start();
        // Standard error is read for up to 60 seconds until the prompt appears, stopping early if
        // the process ends.
        while (!err.contains(QLatin1String("press Enter")) && cli.state() == QProcess::Running &&
               waited.elapsed() < 60000) {
            QTest::qWait(50);
            err += QString::fromUtf8(cli.readAllStandardError());
        }
        QVERIFY2(err.contains(QLatin1String("Connect the next device")), qPrintable(err));
        const QString image = kit.configuration + QStringLiteral("bin/bank.bin");
        const QDateTime built = QFileInfo(image).lastModified();
        QTest::qWait(1100); // a later second for a new build to show
        // One Enter brings a second update. Closing the input then makes the next prompt read end
        // of input, which ends the series with exit code 0.
        cli.write("\n");
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(60000));
        err += QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QVERIFY2(cli.exitCode() == 0, qPrintable(err));
        // The prompt appears twice: after the first device, and after the second, when the input
        // ended.
        QCOMPARE(err.count(QLatin1String("press Enter")), 2); // asked again, then the input ended
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        QCOMPARE(out.count(lang::builtinText(u"Mes_Update_Done")), 2);
        QVERIFY2(out.contains(QLatin1String("Firmware version 1.0.4")), qPrintable(out));
        // The second device reused the image: its time is the same as before the wait.
        QCOMPARE(QFileInfo(image).lastModified(), built);

        const QList<app::HistoryEntry> entries = app::UpdateHistory(kit.configuration).entries();
        QCOMPARE(entries.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(entries.at(i).logged);
            QCOMPARE(entries.at(i).outcome, QStringLiteral("updated"));
            QCOMPARE(entries.at(i).device, i + 1);
        }
        // One boot request per device, because the simulator goes back to its application after
        // each update.
        QCOMPARE(bootRequests(sim), 2);
    }

    // history lists the entries; restore puts one back and keeps the file it replaced.
    void commandLineHistoryAndRestore()
    {
        Kit kit;
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        // The first update records the configuration that was sent, so there is an entry to
        // restore.
        const app::UpdateOutcome o = runUpdate(link, kit.request(sim.path(), false, true));
        QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
        const QString file = kit.configuration + QStringLiteral("Configuration.xml");
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray sent = written.readAll();
        written.close();
        // The file is then changed, so the restore has something to replace and keep.
        config::Configuration changed;
        changed.pin = QStringLiteral("9876");
        config::writeConfigurationFile(changed, file);
        QFile edited(file);
        QVERIFY(edited.open(QIODevice::ReadOnly));
        const QByteArray replaced = edited.readAll();
        edited.close();

        const CliRun listed = runCli({"history", kit.configuration});
        QCOMPARE(listed.exitCode, 0);
        // Each line of history output starts with the entry name and a tab. It ends with the
        // outcome and the firmware version.
        QVERIFY2(listed.out.startsWith(o.historyEntry + u'\t'), qPrintable(listed.out));
        QVERIFY2(listed.out.endsWith(QStringLiteral("\tupdated\t1.0.4\n")), qPrintable(listed.out));

        const CliRun restored = runCli({"restore", kit.configuration, o.historyEntry});
        QCOMPARE(restored.exitCode, 0);
        QVERIFY(edited.open(QIODevice::ReadOnly));
        // Restore writes back exactly the bytes that were sent.
        QCOMPARE(edited.readAll(), sent);
        const app::UpdateHistory history(kit.configuration);
        const QList<app::HistoryEntry> entries = history.entries();
        QCOMPARE(entries.size(), 2);
        // The file it replaced is kept as a new entry marked "replaced".
        QCOMPARE(entries.last().outcome, QStringLiteral("replaced"));
        QFile kept(history.entryFolder(entries.last().name) + QStringLiteral("Configuration.xml"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), replaced);

        // An entry name that is not in the history makes restore fail with exit code 1.
        const CliRun missing = runCli({"restore", kit.configuration, QStringLiteral("1999-01-01_00-00-00")});
        QCOMPARE(missing.exitCode, 1);
    }
};

QTEST_GUILESS_MAIN(TestUpdateService)
#include "tst_device_update.moc"
