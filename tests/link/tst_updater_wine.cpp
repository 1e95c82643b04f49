// The kit's updater as a real Windows program (built with the MinGW cross
// compilers, 64-bit and 32-bit) run through the real wine against the
// simulated modem: the arguments arrive intact, the COM name opens the port,
// the program runs in its own folder and the exit code decides the outcome;
// a 32-bit one is refused before the port is opened where the wine installed
// runs only 64-bit programs, in the service and on the command line. Skipped
// where wine or the programs are missing, unless TRENOV5X_REQUIRE_WINE is set
// (CI).
#include "app/UpdateService.h"
#include "app/UpdaterKind.h"
#include "common/cli_run.h"
#include "config/ConfigurationFile.h"
#include "helper_devsim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace {

const app::UpdateTimings kFast{10, 10, 3, 10, 120000};

#ifdef TRENOV5X_WINDOWS_UPDATER_64
const char kWindowsUpdater64[] = TRENOV5X_WINDOWS_UPDATER_64;
#else
const char kWindowsUpdater64[] = "";
#endif
#ifdef TRENOV5X_WINDOWS_UPDATER_32
const char kWindowsUpdater32[] = TRENOV5X_WINDOWS_UPDATER_32;
#else
const char kWindowsUpdater32[] = "";
#endif

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QStringList lines(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QString::fromLocal8Bit(f.readAll()).remove(u'\r').split(u'\n', Qt::SkipEmptyParts)
               : QStringList();
}

QString windowsForm(QString path)
{
    return QStringLiteral("Z:") + path.replace(u'/', u'\\');
}

// A program folder with a blank in its path, the Windows updater, the
// firmware and one saved configuration.
struct WindowsKit
{
    explicit WindowsKit(const char *updater)
    {
        program = dir.filePath(QStringLiteral("Program Folder")) + QLatin1Char('/');
        configuration = program + QStringLiteral("Projects/Plant A/");
        QDir().mkpath(configuration);
        QVERIFY(QFile::copy(QLatin1String(updater), program + QLatin1String(app::kUpdaterFileName)));
        write(program + QStringLiteral("Master/Sim58193.sim"), "firmware");
        config::writeConfigurationFile(config::Configuration(),
                                       configuration + QStringLiteral("Configuration.xml"));
    }
    QTemporaryDir dir;
    QString program;
    QString configuration;
};

bool wineRuns32()
{
    app::UpdaterKind kind;
    kind.kind = app::UpdaterKind::Kind::Windows32;
    return app::wineSupport(QStandardPaths::findExecutable(QStringLiteral("wine"))).runs(kind);
}

} // namespace

class TestUpdaterWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const bool available = !QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty() &&
                               QFileInfo(QLatin1String(kWindowsUpdater64)).isFile() &&
                               QFileInfo(QLatin1String(kWindowsUpdater32)).isFile();
        if (!available) {
            if (qEnvironmentVariableIsSet("TRENOV5X_REQUIRE_WINE"))
                QFAIL("wine or the MinGW-built stand-in updaters are missing");
            QSKIP("wine or the MinGW cross compilers are not installed");
        }
        QVERIFY(m_prefix.isValid());
        // A new prefix, made by the first winepath of the update.
        m_prefixPath = m_prefix.filePath(QStringLiteral("wine"));
        qputenv("WINEPREFIX", m_prefixPath.toLocal8Bit());
        qInfo("32-bit wine is %s: the 32-bit updater is %s", wineRuns32() ? "installed" : "missing",
              wineRuns32() ? "run" : "refused");
    }

    void cleanupTestCase()
    {
        if (m_prefixPath.isEmpty())
            return;
        // The wine server outlives the program for a while; it goes before its prefix.
        QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
        QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    }

    void windowsUpdaterRunsThroughWine_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<int>("status");
        QTest::newRow("64-bit, exit 0") << 64 << QByteArray("0") << int(app::UpdateOutcome::Status::Updated);
        QTest::newRow("64-bit, exit 5")
            << 64 << QByteArray("5") << int(app::UpdateOutcome::Status::UpdaterFailed);
        QTest::newRow("32-bit, exit 0") << 32 << QByteArray("0") << int(app::UpdateOutcome::Status::Updated);
    }

    void windowsUpdaterRunsThroughWine()
    {
        QFETCH(int, bits);
        QFETCH(QByteArray, exitCode);
        QFETCH(int, status);
        if (bits == 32 && !wineRuns32())
            QSKIP("32-bit wine is not installed: the refusal is tested instead");
        WindowsKit kit(bits == 64 ? kWindowsUpdater64 : kWindowsUpdater32);
        write(kit.program + QStringLiteral("exit_code.txt"), exitCode);

        DevSim sim({"--boot-after", "0"});
        // A written device starts its application again; the Windows stand-in
        // cannot signal the simulator, so the test does once it has started.
        QTimer restart;
        connect(&restart, &QTimer::timeout, this, [&] {
            if (QFile::exists(kit.program + QStringLiteral("args.txt"))) {
                restart.stop();
                sim.sendSignal(SIGUSR2);
            }
        });
        restart.start(20);
        devlink::DeviceLink link;
        app::UpdateService service(link);
        service.setTimings(kFast);
        QStringList output;
        connect(&service, &app::UpdateService::updaterOutput, this,
                [&](const QString &line) { output << line; });
        const app::UpdateOutcome o =
            service.runBlocking({sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        QVERIFY2(int(o.status) == status, qPrintable(o.detail + u'\n' + o.commandLine));
        QCOMPARE(o.exitCode, exitCode.toInt());
        QVERIFY2(output.contains(QStringLiteral("fake updater: %1-bit, done").arg(bits)),
                 qPrintable(output.join(u'\n')));

        const QStringList got = lines(kit.program + QStringLiteral("args.txt"));
        QCOMPARE(got.size(), 8);
        QVERIFY2(got[0].startsWith(QLatin1String("COM")), qPrintable(got[0]));
        QCOMPARE(got.mid(1, 4), (QStringList{"FW", "FR", "PW", "PR"}));
        QCOMPARE(got[5], windowsForm(kit.program + QStringLiteral("Master/Sim58193.sim")));
        QCOMPARE(got[6], windowsForm(kit.configuration + QStringLiteral("bin/")));
        // The COM name reaches the simulated modem's port.
        QCOMPARE(got[7], QStringLiteral("open %1: ok").arg(got[0]));
        const QString linkPath = m_prefixPath + QStringLiteral("/dosdevices/") + got[0].toLower();
        QCOMPARE(QFileInfo(linkPath).symLinkTarget(), sim.path());
        // It runs in its own folder, whatever the folder of the program that starts it.
        QCOMPARE(lines(kit.program + QStringLiteral("folder.txt")),
                 QStringList{windowsForm(QDir::cleanPath(kit.program))});
    }

    // Where the wine installed runs only 64-bit programs, a 32-bit updater is
    // refused before the port is opened: the simulated modem gets no byte.
    void thirtyTwoBitUpdaterRefusedWithoutWine32()
    {
        if (wineRuns32())
            QSKIP("32-bit wine is installed: the 32-bit updater runs instead");
        WindowsKit kit(kWindowsUpdater32);
        DevSim sim({"--boot-after", "0"});
        devlink::DeviceLink link;
        app::UpdateService service(link);
        service.setTimings(kFast);
        const app::UpdateOutcome o =
            service.runBlocking({sim.path(), true, true, kit.program, kit.configuration, {}, {}});
        QCOMPARE(o.status, app::UpdateOutcome::Status::WineCannotRun);
        QCOMPARE(o.key, QStringLiteral("Error_Wine32_Missing"));
        QVERIFY(o.deviceUntouched());
        QVERIFY(sim.log().isEmpty());
        QVERIFY(!QFileInfo::exists(kit.program + QStringLiteral("args.txt")));

        const CliRun run =
            runCli({"update", "--port", sim.path(), "--firmware", "--configuration", kit.configuration,
                    "--updater", kit.program + QLatin1String(app::kUpdaterFileName)},
                   60000);
        QCOMPARE(run.exitCode, 1);
        for (const char *words : {"wine32", "dpkg --add-architecture i386", "apt-get update",
                                  "apt-get install wine32:i386", "The device was not touched."})
            QVERIFY2(run.err.contains(QLatin1String(words)), qPrintable(run.err));
        QVERIFY(sim.log().isEmpty());
    }

private:
    QTemporaryDir m_prefix;
    QString m_prefixPath;
};

QTEST_GUILESS_MAIN(TestUpdaterWine)
#include "tst_updater_wine.moc"
