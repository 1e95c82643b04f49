// A Windows update program through wine, with stand-in wine and winepath
// scripts on the PATH that record what they were given: the updater's kind
// read from its header, whether the wine found can run it, the COM link in
// the prefix's dosdevices/ folder (made, reused, others left alone), the
// Windows paths, wine's own failure lines, and the update flow against the
// simulated modem stopping before any probe when wine is missing, cannot run
// the updater, does not get ready or has no COM name left.
#include "app/UpdateService.h"
#include "app/UpdaterKind.h"
#include "app/UpdaterLaunch.h"
#include "app/WinePreparation.h"
#include "config/ConfigurationFile.h"
#include "helper_devsim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const app::UpdateTimings kFast{10, 10, 3, 10, 5000};

// Timings handed to every update run in these tests; preparingWine copies them and changes only
// winePrepareTimeoutMs.
const char kWine[] = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/wine_args.txt"
printf '%s\n' "$WINEPREFIX" > "$here/wine_prefix.txt"
pwd > "$here/wine_folder.txt"
[ -f "$here/wine_says" ] && cat "$here/wine_says"
code=$(cat "$here/exit_code" 2>/dev/null || echo 0)
# A written device starts its application again.
if [ "$code" = 0 ] && [ -n "$TRENOV5X_TEST_DEVICE_PID" ]; then kill -USR2 "$TRENOV5X_TEST_DEVICE_PID"; fi
exit $code
)";

const char kWinepath[] = R"(#!/bin/sh
[ "$1" = "-w" ] && shift
for p in "$@"; do printf 'Z:%s\n' "$p" | tr / '\\'; done
)";

// Writes a file, creating its parent folders first. A failed open or a short write ends the whole
// test program through qFatal, not just the current test.
void write(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    f.close();
    // Only the owner's execute bit is added to the existing permissions, which is enough for the
    // scripts these tests start.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Returns the file's lines without empty ones, so a trailing newline adds no entry. A file that
// cannot be opened gives an empty list, which is how a tool that never ran shows up, as in
// wineArguments().isEmpty().
QStringList lines(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                       : QStringList();
}

// The first bytes of a Windows program for `machine`: the DOS header with
// the offset of the PE header, the PE signature and the machine type.
QByteArray windowsProgram(quint16 machine)
{
    // 0x86 bytes: 0x80 for the DOS part, 4 for the PE signature and 2 for the machine field that
    // follows it.
    QByteArray bytes(0x80 + 6, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // Offset 0x3C holds the little-endian file offset of the PE header. Only its low byte is set,
    // giving 0x80, where the signature is placed next.
    bytes[0x3C] = char(0x80);
    bytes.replace(0x80, 4, QByteArray("PE\0\0", 4));
    // The machine is stored little-endian: 0x8664 becomes the bytes 0x64 then 0x86.
    bytes[0x84] = char(machine & 0xFF);
    bytes[0x85] = char(machine >> 8);
    return bytes;
}

QString windowsForm(const QString &path)
{
    return QStringLiteral("Z:") + QString(path).replace(u'/', u'\\');
}

// A folder with the stand-in wine tools, a wine prefix whose dosdevices/
// holds com1 -> /dev/ttyS0 as a new prefix does, and a kit whose updater is a
// Windows program without execute permission, in a program folder with a blank.
struct WineKit
{
    // Every path is under the temporary folder, and the program folder's name holds a blank, so
    // the checks also cover paths with spaces. program and configuration end with '/', and tests
    // append names to them directly.
    WineKit()
    {
        tools = dir.filePath(QStringLiteral("tools"));
        prefix = dir.filePath(QStringLiteral("prefix"));
        program = dir.filePath(QStringLiteral("Program Folder")) + QLatin1Char('/');
        configuration = program + QStringLiteral("Projects/Plant A/");
        write(tools + QStringLiteral("/wine"), kWine, true);
        write(tools + QStringLiteral("/winepath"), kWinepath, true);
        QDir().mkpath(dosdevices());
        // With com1 taken as in a new prefix, the first free name is com2, which the expected COM2
        // arguments below rely on.
        QFile::link(QStringLiteral("/dev/ttyS0"), dosdevices() + QStringLiteral("/com1"));
        updater = program + QLatin1String(app::kUpdaterFileName);
        // The updater gets an x86-64 PE header and keeps the default permissions, so it is not
        // executable and can only be started through wine.
        write(updater, windowsProgram(0x8664));
        // The firmware sits in Master/ of the program folder, one of the places the update looks
        // for it (see firmwareMissingNamesBothPlaces).
        write(program + QStringLiteral("Master/Sim58193.sim"), "firmware");
        QDir().mkpath(configuration);
        // A default configuration is saved as Configuration.xml in the configuration folder.
        config::writeConfigurationFile(config::Configuration(),
                                       configuration + QStringLiteral("Configuration.xml"));
    }
    QString dosdevices() const { return prefix + QStringLiteral("/dosdevices"); }
    QString link(int n) const { return dosdevices() + QStringLiteral("/com%1").arg(n); }
    // The environment is built from nothing rather than from this process's own. Without wine,
    // PATH names a folder "empty" that is never created, so no wine can be found. HOME is the
    // temporary folder.
    QProcessEnvironment environment(bool withWine = true) const
    {
        QProcessEnvironment e;
        e.insert(QStringLiteral("PATH"),
                 withWine ? tools + QStringLiteral(":/usr/bin:/bin") : dir.filePath(QStringLiteral("empty")));
        e.insert(QStringLiteral("WINEPREFIX"), prefix);
        e.insert(QStringLiteral("HOME"), dir.path());
        return e;
    }
    QStringList wineArguments() const { return lines(tools + QStringLiteral("/wine_args.txt")); }
    // Lays the stand-in wine out as an installation that runs these kinds:
    // lib/wine/<architecture>-windows/kernel32.dll beside tools/.
    void installWineFor(const QStringList &architectures) const
    {
        // The i386-windows folder always exists, but only the listed architectures get a
        // kernel32.dll. The "wine64 only" row of wineSupportFromItsInstallation shows that a
        // folder without kernel32.dll does not make wine run 32-bit programs.
        QDir().mkpath(dir.filePath(QStringLiteral("lib/wine/i386-windows")));
        for (const QString &architecture : architectures)
            write(dir.filePath(QStringLiteral("lib/wine/%1-windows/kernel32.dll").arg(architecture)), "dll");
    }

    // Owns every file the kit makes; they are deleted when the kit goes out of scope.
    QTemporaryDir dir;
    QString tools;
    QString prefix;
    QString program;
    QString configuration;
    QString updater;
};

// A planned launch through wine, made ready as the update makes it: winepath,
// then the COM name.
app::UpdaterLaunch preparedLaunch(const QString &updater, const QString &port, const QStringList &pieces,
                                  const QStringList &paths, const QProcessEnvironment &environment)
{
    // Scripts and Linux programs, and plans that failed, come back unprepared. Only a launch
    // through wine goes through WinePreparation and finishWineLaunch.
    app::UpdaterLaunch launch = app::planUpdaterLaunch(updater, port, pieces, paths, environment);
    if (!launch.ok() || !launch.throughWine)
        return launch;
    app::WinePreparation preparation;
    QSignalSpy done(&preparation, &app::WinePreparation::finished);
    // The run waits on the finished signal for up to 30 s.
    preparation.start(launch, 30000);
    // finished carries the list of converted paths first and an error text second. A timeout or
    // any error text sets errorKey to "not prepared" and skips finishing, so a test comparing
    // arguments then fails visibly.
    if (!done.wait(30000) || !done.first().at(1).toString().isEmpty()) {
        launch.errorKey = QStringLiteral("not prepared");
        return launch;
    }
    // The converted Windows paths from winepath are put into the launch's arguments.
    app::finishWineLaunch(launch, done.first().first().toStringList());
    return launch;
}

int bootProbes(const DevSim &sim)
{
    // Counts the simulator's log lines that start with "rx" and contain that byte sequence; 0
    // means nothing of the kind reached the device.
    int n = 0;
    for (const QString &line : sim.log().split(u'\n'))
        n += line.startsWith(QLatin1String("rx")) && line.contains(QLatin1String("00000000500000"));
    return n;
}

// Sets PATH and WINEPREFIX for the update flow, which reads the process's
// own environment, and puts them back afterwards.
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(const QProcessEnvironment &e)
    {
        // Only PATH and WINEPREFIX are set; HOME from the kit's environment is not applied to this
        // process.
        for (const char *name : {"PATH", "WINEPREFIX"}) {
            m_saved.append({name, qgetenv(name)});
            qputenv(name, e.value(QLatin1String(name)).toLocal8Bit());
        }
    }
    // Restores the saved values when the test's const guard goes out of scope, after the update
    // run that read them.
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }

private:
    // Pairs of variable name and former value. The names point at string literals, so they stay
    // valid for the object's life.
    QList<std::pair<const char *, QByteArray>> m_saved;
};

} // namespace

// Each test builds its own temporary folders and simulator, so no test depends on what another
// left behind.
class TestUpdaterLaunch : public QObject
{
    Q_OBJECT

private slots:
    void comLinkOfThePort_data()
    {
        // "FILE" as the target makes a plain file instead of a link, and "PORT" stands for the
        // simulator's device path.
        QTest::addColumn<QStringList>("existing"); // "N=target" links present before
        QTest::addColumn<int>("expected");         // the COM number handed over
        QTest::addColumn<bool>("made");
        // With only com1 present, com2 is made. With com5 already pointing at the port, it is
        // reused even though com2 is free. Links at 2 and 3 to other targets push the new link to
        // com4. A plain file at com2 pushes it to com3.
        QTest::newRow("first free after com1 of a new prefix") << QStringList{} << 2 << true;
        QTest::newRow("link to the port reused") << QStringList{"2=/dev/ttyS1", "5=PORT"} << 5 << false;
        QTest::newRow("dangling and foreign links left alone")
            << QStringList{"2=/dev/ttyTRENOV5X-gone", "3=/dev/null"} << 4 << true;
        QTest::newRow("a file in the way is a name in use") << QStringList{"2=FILE"} << 3 << true;
    }

    void comLinkOfThePort()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, expected);
        QFETCH(bool, made);
        WineKit kit;
        DevSim sim;
        QMap<QString, QString> before;
        for (const QString &entry : existing) {
            // The text before the first '=' is the COM number; everything after it is the target.
            const auto n = entry.section(u'=', 0, 0).toInt();
            const QString target = entry.section(u'=', 1);
            if (target == u"FILE")
                write(kit.link(n), "not a link");
            else
                QVERIFY(QFile::link(target == u"PORT" ? sim.path() : target, kit.link(n)));
        }
        // QDir::System is needed so dangling links are listed too. A plain file records an empty
        // link target.
        for (const QString &name : QDir(kit.dosdevices()).entryList(QDir::System | QDir::Files))
            before[name] = QFileInfo(kit.dosdevices() + u'/' + name).symLinkTarget();

        // Pieces and paths here are chosen by the test. The expected arguments show their order:
        // updater, COM name, the four pieces, then the paths in Windows form.
        const app::UpdaterLaunch launch = preparedLaunch(
            kit.updater, sim.path(), {"FW", "FR", "NO", "NO"},
            {kit.program + QStringLiteral("Master/Sim58193.sim"), kit.configuration + QStringLiteral("bin/")},
            kit.environment());
        QVERIFY(launch.ok());
        QVERIFY(launch.throughWine);
        // The wine found first on the kit's PATH, which puts tools/ before the system folders.
        QCOMPARE(launch.program, kit.tools + QStringLiteral("/wine"));
        QCOMPARE(launch.arguments,
                 (QStringList{kit.updater, QStringLiteral("COM%1").arg(expected), "FW", "FR", "NO", "NO",
                              windowsForm(kit.program + QStringLiteral("Master/Sim58193.sim")),
                              windowsForm(kit.configuration + QStringLiteral("bin/"))}));
        QCOMPARE(launch.portLink, kit.link(expected));
        QCOMPARE(launch.portLinkMade, made);
        // Whether reused or made, the chosen link ends up pointing at the simulator's device.
        QCOMPARE(QFileInfo(kit.link(expected)).symLinkTarget(), sim.path());
        // Every link that was there still points where it did.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(QFileInfo(kit.dosdevices() + u'/' + it.key()).symLinkTarget(), it.value());
        // The prefix reaches the launch's environment, so wine uses the same dosdevices/ the link
        // was made in.
        QCOMPARE(launch.environment.value(QStringLiteral("WINEPREFIX")), kit.prefix);
    }

    void portListNameIsADevicePath()
    {
        WineKit kit;
        const app::UpdaterLaunch launch =
            preparedLaunch(kit.updater, QStringLiteral("ttyTRENOV5X9"), {}, {}, kit.environment());
        // A bare name from a port list becomes a link to /dev/<name>.
        QCOMPARE(QFileInfo(launch.portLink).symLinkTarget(), QStringLiteral("/dev/ttyTRENOV5X9"));
    }

    void programsThatAreNotWindowsOnesRunDirectly()
    {
        WineKit kit;
        const QString script = kit.program + QStringLiteral("update.sh");
        write(script, "#!/bin/sh\nexit 0\n", true);
        const app::UpdaterLaunch launch =
            app::planUpdaterLaunch(script, QStringLiteral("ttyUSB0"), {"NO", "NO", "PW", "PR"},
                                   {"/a b/f.sim", "/a b/bin/"}, kit.environment());
        QVERIFY(launch.ok());
        QVERIFY(!launch.throughWine);
        QCOMPARE(launch.program, script);
        // workingFolder has no trailing slash, so one is appended before comparing with the
        // program folder.
        QCOMPARE(launch.workingFolder + u'/', kit.program);
        // Without wine, the first argument is the port name as given, and paths stay Linux paths.
        QCOMPARE(launch.arguments,
                 (QStringList{"ttyUSB0", "NO", "NO", "PW", "PR", "/a b/f.sim", "/a b/bin/"}));
        // No COM link is made for a direct launch; only the prefix's com1 remains.
        QCOMPARE(QDir(kit.dosdevices()).entryList(QDir::System | QDir::Files), QStringList{"com1"});
    }

    void winepathThatFailsGivesDriveZ()
    {
        WineKit kit;
        // winepath now exits 1 and prints nothing.
        write(kit.tools + QStringLiteral("/winepath"), "#!/bin/sh\nexit 1\n", true);
        const app::UpdaterLaunch launch =
            preparedLaunch(kit.updater, QStringLiteral("ttyUSB0"), {}, {"/x y/f.sim"}, kit.environment());
        QCOMPARE(launch.arguments.last(), QStringLiteral("Z:\\x y\\f.sim"));
    }

    void updateRunsTheWindowsUpdaterThroughWine_data()
    {
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<int>("status");
        QTest::newRow("exit 0") << QByteArray("0") << int(app::UpdateOutcome::Status::Updated);
        QTest::newRow("exit 4") << QByteArray("4") << int(app::UpdateOutcome::Status::UpdaterFailed);
    }

    void updateRunsTheWindowsUpdaterThroughWine()
    {
        QFETCH(QByteArray, exitCode);
        QFETCH(int, status);
        WineKit kit;
        write(kit.tools + QStringLiteral("/exit_code"), exitCode);
        DevSim sim({"--boot-after", "0"});
        // runUpdate reads the process's own PATH and WINEPREFIX, so the kit's values are set for
        // the test's duration.
        const ScopedEnvironment environment(kit.environment());
        devlink::DeviceLink link;
        // With both flags true, the pieces handed over are FW FR PW PR, as the expected wine
        // arguments show.
        const app::UpdateRequest request{sim.path(), true, true, kit.program, kit.configuration, {}, {}};
        int probes = 0;
        // Two runs on the same link and simulator check that the second run reuses com2 instead of
        // making com3.
        for (int run = 1; run <= 2; ++run) {
            const app::UpdateOutcome o = runUpdate(link, kFast, request);
            QCOMPARE(int(o.status), status);
            // A written device runs its application again: the next update
            // probes, asks for the boot loader and probes once more.
            probes += run > 1 && status == int(app::UpdateOutcome::Status::Updated) ? 2 : 1;
            // The updater's exit status is carried through to the outcome unchanged.
            QCOMPARE(o.exitCode, exitCode.toInt());
            // The second run finds com2 pointing to the port and makes no other.
            QCOMPARE(kit.wineArguments(),
                     (QStringList{kit.updater, "COM2", "FW", "FR", "PW", "PR",
                                  windowsForm(kit.program + QStringLiteral("Master/Sim58193.sim")),
                                  windowsForm(kit.configuration + QStringLiteral("bin/"))}));
            QVERIFY2(o.commandLine.contains(QStringLiteral("COM2 FW FR PW PR")), qPrintable(o.commandLine));
            QCOMPARE(QDir(kit.dosdevices()).entryList(QDir::System | QDir::Files),
                     (QStringList{"com1", "com2"}));
            QCOMPARE(QFileInfo(kit.link(2)).symLinkTarget(), sim.path());
            QCOMPARE(QFileInfo(kit.link(1)).symLinkTarget(), QStringLiteral("/dev/ttyS0"));
            QCOMPARE(bootProbes(sim), probes);
            // Removing the recorded arguments keeps the next run's check from passing on this
            // run's file.
            QFile::remove(kit.tools + QStringLiteral("/wine_args.txt"));
        }
    }

    void missingWineStopsBeforeTheDevice()
    {
        WineKit kit;
        DevSim sim({"--boot-after", "0"});
        // false puts a folder that does not exist on PATH, so no wine is found.
        const ScopedEnvironment environment(kit.environment(false));
        devlink::DeviceLink link;
        const app::UpdateOutcome o =
            runUpdate(link, kFast, {sim.path(), false, true, kit.program, kit.configuration, {}, {}});
        QCOMPARE(o.status, app::UpdateOutcome::Status::WineMissing);
        QCOMPARE(o.key, QStringLiteral("Error_Wine_Missing"));
        // The detail names the updater that would have needed wine.
        QCOMPARE(o.detail, kit.updater);
        QCOMPARE(bootProbes(sim), 0);
        // An empty last port name shows the link never opened a port.
        QCOMPARE(link.lastPortName(), QString());
        // No bank.bin was built in the configuration's bin/ folder, so the flow stopped before
        // building anything.
        QVERIFY(!QFileInfo::exists(kit.configuration + QStringLiteral("bin/bank.bin")));
        QCOMPARE(QDir(kit.dosdevices()).entryList(QDir::System | QDir::Files), QStringList{"com1"});
    }

    void kitInTheWorkspaceComesFirst_data()
    {
        QTest::addColumn<bool>("inWorkspace");
        QTest::addColumn<bool>("inProgramFolder");
        QTest::newRow("workspace only") << true << false;
        QTest::newRow("both: the workspace's") << true << true;
        QTest::newRow("program folder only") << false << true;
        QTest::newRow("neither") << false << false;
    }

    void kitInTheWorkspaceComesFirst()
    {
        QFETCH(bool, inWorkspace);
        QFETCH(bool, inProgramFolder);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program/"));
        const QString workspace = dir.filePath(QStringLiteral("workspace/"));
        const QString configuration = workspace + QStringLiteral("Projects/A/");
        QDir().mkpath(configuration);
        QDir().mkpath(program);
        config::writeConfigurationFile(config::Configuration(),
                                       configuration + QStringLiteral("Configuration.xml"));
        const char script[] = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$6\" > \"$(dirname \"$0\")/ran.txt\"\n"
                              "kill -USR2 \"$TRENOV5X_TEST_DEVICE_PID\"\n";
        // Each place that is present gets an executable updater script and its own firmware.
        for (const auto &[present, folder] :
             {std::pair{inWorkspace, workspace}, std::pair{inProgramFolder, program}}) {
            if (!present)
                continue;
            write(folder + QLatin1String(app::kUpdaterFileName), script, true);
            write(folder + QStringLiteral("Master/Sim58193.sim"), "firmware");
        }
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        // The workspace is passed as the request's last field, and the configuration lives under
        // it.
        const app::UpdateOutcome o =
            runUpdate(link, kFast, {sim.path(), true, false, program, configuration, {}, workspace});
        if (!inWorkspace && !inProgramFolder) {
            QCOMPARE(o.status, app::UpdateOutcome::Status::UpdaterMissing);
            // Both places are named.
            QCOMPARE(o.detail, workspace + QLatin1String(app::kUpdaterFileName) + u'\n' + program +
                                   QLatin1String(app::kUpdaterFileName));
            QCOMPARE(bootProbes(sim), 0);
            return;
        }
        QCOMPARE(o.status, app::UpdateOutcome::Status::Updated);
        // When both places hold a kit, the workspace's is used.
        const QString used = inWorkspace ? workspace : program;
        // The firmware handed over comes from the same folder as the updater that ran.
        QCOMPARE(lines(used + QStringLiteral("ran.txt")),
                 (QStringList{used + QLatin1String(app::kUpdaterFileName),
                              used + QStringLiteral("Master/Sim58193.sim")}));
    }

    void firmwareMissingNamesBothPlaces()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program/"));
        const QString workspace = dir.filePath(QStringLiteral("workspace/"));
        // Only the program folder has an updater, and neither place has firmware. The flow stops
        // before any port is opened, so no simulator is needed.
        write(program + QLatin1String(app::kUpdaterFileName), "#!/bin/sh\n", true);
        devlink::DeviceLink link;
        const app::UpdateOutcome o =
            runUpdate(link, kFast, {"ttyS0", true, false, program, workspace, {}, workspace});
        QCOMPARE(o.status, app::UpdateOutcome::Status::FirmwareMissing);
        // The detail lists the workspace's firmware path, then the program folder's, one per line.
        QCOMPARE(o.detail, workspace + QStringLiteral("Master/Sim58193.sim\n") + program +
                               QStringLiteral("Master/Sim58193.sim"));
    }

    void updaterKindFromItsHeader_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("machine");
        using Kind = app::UpdaterKind::Kind;
        // Known machines map to their kinds. Any other machine is WindowsOther, named by its four
        // lower-case hex digits.
        QTest::newRow("x86-64 Windows program") << windowsProgram(0x8664) << int(Kind::Windows64) << "x86-64";
        QTest::newRow("i386 Windows program") << windowsProgram(0x014c) << int(Kind::Windows32) << "i386";
        QTest::newRow("ARM64 Windows program")
            << windowsProgram(0xAA64) << int(Kind::WindowsOther) << "machine 0xaa64";
        // 64 bytes whose PE offset at 0x3C is zero, so no PE signature is found there and the
        // machine is reported as 0x0000.
        QTest::newRow("MZ without a PE header") << QByteArray("MZ\x90\x00", 4) + QByteArray(60, '\0')
                                                << int(Kind::WindowsOther) << "machine 0x0000";
        // Keeping only the first 0x40 bytes leaves the offset 0x80 pointing past the end of the
        // file.
        QByteArray beyond = windowsProgram(0x8664).left(0x40);
        QTest::newRow("PE header offset past the end")
            << beyond << int(Kind::WindowsOther) << "machine 0x0000";
        QTest::newRow("script") << QByteArray("#!/bin/sh\nexit 0\n") << int(Kind::Script) << "";
        // The literal is split after \x7F so that 'E' is not read as another hex digit of that
        // escape.
        QTest::newRow("Linux program") << QByteArray("\x7F"
                                                     "ELF\x02\x01\x01",
                                                     7)
                                       << int(Kind::Linux) << "";
        QTest::newRow("text") << QByteArray("update me") << int(Kind::Unknown) << "";
    }

    void updaterKindFromItsHeader()
    {
        QFETCH(QByteArray, start);
        QFETCH(int, kind);
        QFETCH(QString, machine);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("updater"));
        write(path, start);
        // The kind comes from the file's first bytes only; the file is not executable.
        const app::UpdaterKind read = app::readUpdaterKind(path);
        QCOMPARE(int(read.kind), kind);
        // Non-Windows rows have no machine name to compare.
        if (!machine.isEmpty())
            QCOMPARE(read.machineName(), machine);
        // isWindowsProgram must agree with the kind read from the same file.
        QCOMPARE(app::isWindowsProgram(path), read.windows());
    }

    // What a wine installation runs, from its files; the launcher found on
    // the PATH may be a link into the installation.
    void wineSupportFromItsInstallation_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("launcher"); // the wine on the PATH; "link:" a link to the one after it
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("runs64");
        QTest::addColumn<bool>("runs32");
        const QStringList debian64{"usr/lib/x86_64-linux-gnu/wine/x86_64-windows/kernel32.dll",
                                   "usr/lib/x86_64-linux-gnu/wine/i386-windows/zlib1.dll"};
        // A 64-bit installation whose i386-windows folder lacks kernel32.dll runs only 64-bit
        // programs. An unfamiliar layout is reported as not known.
        QTest::newRow("Debian, wine64 only") << debian64 << "usr/bin/wine" << true << true << false;
        QTest::newRow("Debian, wine32 added")
            << debian64 + QStringList{"usr/lib/i386-linux-gnu/wine/i386-windows/kernel32.dll"}
            << "usr/bin/wine" << true << true << true;
        QTest::newRow("Debian, wine32 only")
            << QStringList{"usr/lib/i386-linux-gnu/wine/i386-windows/kernel32.dll"} << "usr/bin/wine" << true
            << false << true;
        QTest::newRow("an installation of its own, through a link")
            << QStringList{"opt/wine-stable/lib/wine/i386-windows/kernel32.dll",
                           "opt/wine-stable/lib64/wine/x86_64-windows/kernel32.dll"}
            << "link:usr/bin/wine>opt/wine-stable/bin/wine" << true << true << true;
        QTest::newRow("a layout not recognised")
            << QStringList{"usr/lib/wine/kernel32.dll.so"} << "usr/bin/wine" << false << false << false;
    }

    void wineSupportFromItsInstallation()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, launcher);
        QFETCH(bool, known);
        QFETCH(bool, runs64);
        QFETCH(bool, runs32);
        QTemporaryDir dir;
        for (const QString &file : files)
            write(dir.filePath(file), "dll");
        QString wine = dir.filePath(launcher);
        if (launcher.startsWith(u"link:")) {
            // mid(5) drops "link:"; the part before '>' is the link and the part after it is the
            // target.
            const QString link = dir.filePath(launcher.mid(5).section(u'>', 0, 0));
            const QString target = dir.filePath(launcher.section(u'>', 1));
            write(target, kWine, true);
            QDir().mkpath(QFileInfo(link).path());
            QVERIFY(QFile::link(target, link));
            // wineSupport is given the link, not the target, as a wine found on the PATH would be.
            wine = link;
        } else {
            write(wine, kWine, true);
        }
        const app::WineSupport support = app::wineSupport(wine);
        QCOMPARE(support.known, known);
        QCOMPARE(support.runs64, runs64);
        QCOMPARE(support.runs32, runs32);
        app::UpdaterKind kind;
        kind.kind = app::UpdaterKind::Kind::Windows32;
        // A 32-bit updater counts as runnable when the installation is not recognised, or when it
        // has a 32-bit part.
        QCOMPARE(support.runs(kind), !known || runs32);
        kind.kind = app::UpdaterKind::Kind::WindowsOther;
        // An updater for another processor is never runnable, whatever the installation.
        QVERIFY(!support.runs(kind));
    }

    // A Windows updater the wine found cannot run is refused before the port
    // is opened: nothing built, no probe, no COM link, wine never started.
    void wineThatCannotRunTheUpdaterStopsBeforeTheDevice_data()
    {
        QTest::addColumn<int>("machine");
        QTest::addColumn<QStringList>("wineRuns");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("machineName");
        // Each row gives the updater's machine, the architectures installed, the expected key, and
        // the name shown in the detail.
        QTest::newRow("32-bit updater, 64-bit wine only")
            << 0x014c << QStringList{"x86_64"} << "Error_Wine32_Missing"
            << "i386";
        QTest::newRow("64-bit updater, 32-bit wine only")
            << 0x8664 << QStringList{"i386"} << "Error_Wine64_Missing"
            << "x86-64";
        QTest::newRow("updater for another processor")
            << 0xAA64 << QStringList{"x86_64", "i386"} << "Error_Updater_Machine"
            << "machine 0xaa64";
    }

    void wineThatCannotRunTheUpdaterStopsBeforeTheDevice()
    {
        QFETCH(int, machine);
        QFETCH(QStringList, wineRuns);
        QFETCH(QString, key);
        QFETCH(QString, machineName);
        WineKit kit;
        // The installation is laid out beside tools/, where the wine on the kit's PATH lives.
        kit.installWineFor(wineRuns);
        // The updater's header is rewritten for the row's machine.
        write(kit.updater, windowsProgram(quint16(machine)));
        DevSim sim({"--boot-after", "0"});
        const ScopedEnvironment environment(kit.environment());
        devlink::DeviceLink link;
        const app::UpdateOutcome o =
            runUpdate(link, kFast, {sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        QCOMPARE(o.status, app::UpdateOutcome::Status::WineCannotRun);
        QCOMPARE(o.key, key);
        // The detail is the updater path followed by the machine in parentheses, such as
        // "<updater> (i386)".
        QCOMPARE(o.detail, kit.updater + QStringLiteral(" (%1)").arg(machineName));
        QVERIFY(o.deviceUntouched());
        QCOMPARE(bootProbes(sim), 0);
        // An empty log shows nothing at all was sent to the device.
        QVERIFY(sim.log().isEmpty());
        QCOMPARE(link.lastPortName(), QString());
        QVERIFY(!QFileInfo::exists(kit.configuration + QStringLiteral("bin/bank.bin")));
        QCOMPARE(QDir(kit.dosdevices()).entryList(QDir::System | QDir::Files), QStringList{"com1"});
        QVERIFY(kit.wineArguments().isEmpty());
    }

    void thirtyTwoBitUpdaterRunsWhereWineCan()
    {
        WineKit kit;
        // Both architectures are installed, so the 32-bit check passes.
        kit.installWineFor({"x86_64", "i386"});
        write(kit.updater, windowsProgram(0x014c));
        DevSim sim({"--boot-after", "0"});
        const ScopedEnvironment environment(kit.environment());
        devlink::DeviceLink link;
        const app::UpdateOutcome o =
            runUpdate(link, kFast, {sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        QVERIFY2(o.updated(), qPrintable(o.detail));
        // The first argument wine received is the updater itself.
        QCOMPARE(kit.wineArguments().value(0), kit.updater);
    }

    // Every COM name taken: refused before the device is touched, not
    // handed over as the Linux path after the device went into its boot loader.
    void noFreeComNameStopsBeforeTheDevice()
    {
        WineKit kit;
        // com2 to com256 point at /dev/null, which together with com1 takes every name the update
        // may use.
        for (int n = 2; n <= 256; ++n)
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), kit.link(n)));
        DevSim sim({"--boot-after", "0"});
        const ScopedEnvironment environment(kit.environment());
        devlink::DeviceLink link;
        QList<app::UpdateStage> stages;
        // The service is driven directly, rather than through runUpdate, so its stageStarted
        // signal can be recorded.
        app::UpdateService service(link);
        service.setTimings(kFast);
        connect(&service, &app::UpdateService::stageStarted, this,
                [&](app::UpdateStage stage) { stages << stage; });
        const app::UpdateOutcome o =
            service.runBlocking({sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        QCOMPARE(o.status, app::UpdateOutcome::Status::NoComName);
        QCOMPARE(o.key, QStringLiteral("Error_No_Com_Name"));
        // The detail names the dosdevices/ folder that had no free name.
        QCOMPARE(o.detail, kit.dosdevices());
        QCOMPARE(o.stage, app::UpdateStage::PreparingWine);
        QVERIFY(o.deviceUntouched());
        // Only the checking and wine-preparation stages began; no device stage started.
        QCOMPARE(stages,
                 (QList<app::UpdateStage>{app::UpdateStage::Checking, app::UpdateStage::PreparingWine}));
        QVERIFY(sim.log().isEmpty());
        QVERIFY(kit.wineArguments().isEmpty());
    }

    void wineFailureLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("failure");
        // Loader and import errors, failed launches, shell errors, crashes and unimplemented calls
        // count as failures.
        QTest::newRow("loader cannot load the 32-bit system")
            << "0104:err:module:load_wow64_ntdll failed to load "
               "L\"\\\\??\\\\C:\\\\windows\\\\syswow64\\\\ntdll.dll\" "
               "error c0000135"
            << true;
        QTest::newRow("a library missing")
            << "0024:err:module:import_dll Library MSVCR100.dll (which is needed "
               "by L\"Z:\\\\kit\\\\USB_SW58193_Update.exe\") not found"
            << true;
        QTest::newRow("launcher cannot open")
            << "wine: failed to open L\"C:\\\\windows\\\\syswow64\\\\rundll32.exe\": "
               "c0000135"
            << true;
        QTest::newRow("shell cannot start it")
            << "Application could not be started, or no application associated with the specified file."
            << true;
        QTest::newRow("shell's error") << "ShellExecuteEx failed: Internal error." << true;
        QTest::newRow("crash") << "wine: Unhandled page fault on read access to 0000000000000000 at address "
                                  "0000000140001000 (thread 0024), starting debugger..."
                               << true;
        QTest::newRow("crash dump")
            << "Unhandled exception: page fault on read access to 0x00000000 in 64-bit "
               "code (0x0000000140001000)."
            << true;
        QTest::newRow("unimplemented function")
            << "wine: Call from 00006FFFFFC4B7A8 to unimplemented function KERNEL32.dll.Foo, aborting"
            << true;
        // Notices wine prints on ordinary runs, and the updater's own error text, do not count as
        // failures.
        QTest::newRow("the 32-bit hint of every run")
            << "it looks like wine32 is missing, you should install it." << false;
        QTest::newRow("no display") << "0044:err:winediag:nodrv_CreateWindow Application tried to create a "
                                       "window, but no driver could be loaded."
                                    << false;
        QTest::newRow("no service manager")
            << "0044:err:ole:start_rpcss Failed to open service manager" << false;
        QTest::newRow("prefix made") << "wine: created the configuration directory '/home/u/.wine'" << false;
        QTest::newRow("updater's own line") << "Error: cannot open COM3" << false;
    }

    void wineFailureLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, failure);
        // Each line is judged alone, without the lines around it.
        QCOMPARE(app::isWineFailureLine(line), failure);
    }

    // wine's launcher may end with exit code 0 after its program did not
    // load: wine's own lines make that a failed run.
    void wineFailureIsAFailedRunWhateverItsExitCode()
    {
        WineKit kit;
        write(
            kit.tools + QStringLiteral("/wine_says"),
            "0104:err:module:import_dll Library MSVCR100.dll (which is needed by "
            "L\"Z:\\\\kit\\\\USB_SW58193_Update.exe\") not found\n"
            "0104:err:module:loader_init Importing dlls for L\"Z:\\\\kit\\\\USB_SW58193_Update.exe\" failed, "
            "status c0000135\n");
        write(kit.tools + QStringLiteral("/exit_code"), "0");
        DevSim sim({"--boot-after", "0"});
        const ScopedEnvironment environment(kit.environment());
        devlink::DeviceLink link;
        const app::UpdateOutcome o =
            runUpdate(link, kFast, {sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        // The wine lines alone turn the run into UpdaterFailed, with the Error_Wine_Failed key.
        QCOMPARE(o.status, app::UpdateOutcome::Status::UpdaterFailed);
        QCOMPARE(o.key, QStringLiteral("Error_Wine_Failed"));
        // The reported exit code stays the 0 wine returned.
        QCOMPARE(o.exitCode, 0);
        QCOMPARE(o.detailKey, QStringLiteral("Upd_Exit_Code"));
        // The detail starts with the first wine line and includes the second.
        QVERIFY2(o.detail.startsWith(QStringLiteral("0104:err:module:import_dll")), qPrintable(o.detail));
        QVERIFY(o.detail.contains(QLatin1String("Importing dlls")));
    }

    // The updater runs in its own folder through wine too.
    void updaterRunsInItsOwnFolderThroughWine()
    {
        WineKit kit;
        DevSim sim({"--boot-after", "0"});
        const ScopedEnvironment environment(kit.environment());
        devlink::DeviceLink link;
        const app::UpdateOutcome o =
            runUpdate(link, kFast, {sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        QVERIFY2(o.updated(), qPrintable(o.detail));
        QCOMPARE(lines(kit.tools + QStringLiteral("/wine_folder.txt")),
                 QStringList{QDir::cleanPath(kit.program)});
        // This test's own folder differs, so the check above cannot pass by chance.
        QVERIFY(QDir::currentPath() != QDir::cleanPath(kit.program));
    }

    // winepath, which creates the prefix the first time, runs while the
    // event loop goes on; a wine that does not start, or does not get ready
    // in time, stops the update before the device is touched.
    void preparingWine_data()
    {
        QTest::addColumn<QByteArray>("winepath");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        // Here the kit's script is appended after "sleep 1". Its own #! line then reads as an
        // ordinary shell comment, so the script waits and then converts as usual.
        QTest::newRow("slow, in time") << QByteArray("#!/bin/sh\nsleep 1\n") + kWinepath << 10000
                                       << int(app::UpdateOutcome::Status::Updated) << "";
        // This row sleeps 5 s against a 600 ms limit and prints nothing.
        QTest::newRow("too slow") << QByteArray("#!/bin/sh\nsleep 5\n") << 600
                                  << int(app::UpdateOutcome::Status::WineNotReady)
                                  << "winepath did not finish";
        // A missing interpreter keeps winepath from starting at all. The empty detail is contained
        // in any text, so any detail passes.
        QTest::newRow("cannot start") << QByteArray("#!/nonexistent/interpreter\n") << 10000
                                      << int(app::UpdateOutcome::Status::WineNotReady) << "";
    }

    void preparingWine()
    {
        QFETCH(QByteArray, winepath);
        QFETCH(int, timeoutMs);
        QFETCH(int, status);
        QFETCH(QString, detail);
        WineKit kit;
        write(kit.tools + QStringLiteral("/winepath"), winepath, true);
        DevSim sim({"--boot-after", "0"});
        const ScopedEnvironment environment(kit.environment());
        devlink::DeviceLink link;
        app::UpdateService service(link);
        app::UpdateTimings timings = kFast;
        // Only the wine-preparation limit changes; the other timings stay as kFast.
        timings.winePrepareTimeoutMs = timeoutMs;
        service.setTimings(timings);
        int ticks = 0;
        QTimer tick;
        // Every 50 ms the timer adds one tick while the service is preparing wine. Ticks only come
        // if the event loop keeps running during runBlocking.
        connect(&tick, &QTimer::timeout, this,
                [&] { ticks += service.stage() == app::UpdateStage::PreparingWine; });
        tick.start(50);
        QElapsedTimer clock;
        clock.start();
        const app::UpdateOutcome o =
            service.runBlocking({sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        QCOMPARE(int(o.status), status);
        // At least 5 ticks means about 250 ms of event loop during winepath: roughly 20 are
        // expected in the 1 s row and 12 in the 600 ms row. The row that cannot start may fail at
        // once, so it is skipped.
        if (!winepath.startsWith("#!/nonexistent")) // the loop went on while winepath ran
            QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        if (o.status == app::UpdateOutcome::Status::WineNotReady) {
            QCOMPARE(o.key, QStringLiteral("Error_Wine_Not_Ready"));
            QVERIFY2(o.detail.contains(detail), qPrintable(o.detail));
            QCOMPARE(o.stage, app::UpdateStage::PreparingWine);
            // Under 5 s shows the 600 ms limit ended the wait, not the script's 5 s sleep.
            QVERIFY(clock.elapsed() < 5000);
            QVERIFY(sim.log().isEmpty());
            QVERIFY(kit.wineArguments().isEmpty());
        }
    }
};

// A QCoreApplication without GUI provides the event loop that the signal spies, timers and service
// need.
QTEST_GUILESS_MAIN(TestUpdaterLaunch)
#include "tst_updater_launch.moc"
