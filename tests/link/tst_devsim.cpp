// The device link against the simulated modem in its own process: its replies,
// its faults, its boot loader, its log, and a modem killed mid-exchange.
#include "helper_devsim.h"
#include "link/DeviceLink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace devlink;

namespace {

// Clock fields in the order hour, minute, second, day, month and two-digit year. The log test
// shows them sent as the frame text "DATORA 07.05.03 09/04/24".
const ClockFields kClock{"7", "5", "3", "9", "4", "24"};

// Flattens an outcome into its message keys so a whole outcome can be compared in one QCOMPARE. A
// message with an empty key is shown as "port error", so it still counts and is visible in a
// failure.
QStringList keys(const LinkOutcome &outcome)
{
    QStringList list;
    for (const LinkMessage &m : outcome.messages)
        list << (m.key.isEmpty() ? QStringLiteral("port error") : m.key);
    return list;
}

} // namespace

class TestDevSim : public QObject
{
    Q_OBJECT

private slots:
    void statusCarriesVersionAndItsOwnClock();
    void clockSetByFrameIsReadBack();
    void faultsGiveTheirMessages_data();
    void faultsGiveTheirMessages();
    void silencedMidSessionStopsAnswering();
    void bootLoaderAfterTheNthRequest();
    void logShowsEveryFrameAsHexAndText();
    void linkPathLeadsToTheDeviceAndGoesAtExit();
    void linkedDeviceIsASerialPortOfItsGroup_data();
    void linkedDeviceIsASerialPortOfItsGroup();
    void portOpensAgainAfterEveryClose();
    void killedMidExchangeGivesAnErrorWithinThePause();
    void helpDescribesTheOptions();
    void statusExchangeTime();
};

// The --fw-version value must come back unchanged as the firmware version, and the reply's clock
// is the simulator's own time. It is parsed with the pattern hh.mm.ss dd/MM/yy. The time-of-day
// gap to now is accepted under 5 s, or above 86395 s (86400 − 5) when the two readings fall on
// either side of midnight.
void TestDevSim::statusCarriesVersionAndItsOwnClock()
{
    DevSim sim({QStringLiteral("--fw-version"), QStringLiteral("9.8.7")});
    QVERIFY(sim.isRunning());
    DeviceLink link;
    const LinkOutcome outcome = link.readStatus(sim.path());
    QVERIFY(outcome.succeeded);
    QCOMPARE(outcome.firmwareVersion, std::optional<QString>(QStringLiteral("9.8.7")));
    QVERIFY(outcome.dateTime);
    const QDateTime shown = QDateTime::fromString(*outcome.dateTime, QStringLiteral("hh.mm.ss dd/MM/yy"));
    QVERIFY2(shown.isValid(), qPrintable(*outcome.dateTime));
    // Two-digit years read as 19xx by Qt; only the time of day is compared.
    QVERIFY(qAbs(shown.time().secsTo(QTime::currentTime())) < 5 ||
            qAbs(shown.time().secsTo(QTime::currentTime())) > 86395);
}

void TestDevSim::clockSetByFrameIsReadBack()
{
    DevSim sim;
    DeviceLink link;
    const LinkOutcome outcome = link.setClock(sim.path(), ClockSource::Fields, kClock);
    QCOMPARE(keys(outcome), QStringList{QStringLiteral("DateTime_Correctly_Setted")});
    QVERIFY(outcome.dateTime);
    QVERIFY2(outcome.dateTime->startsWith(QLatin1String("07.05.0")), qPrintable(*outcome.dateTime));
    QVERIFY(outcome.dateTime->endsWith(QLatin1String(" 09/04/24")));
}

void TestDevSim::faultsGiveTheirMessages_data()
{
    // Each row gives the simulator options, whether to set the clock or read the status, and the
    // single key expected. An empty key means no messages at all.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("clock"); // set the clock, otherwise read the status
    QTest::addColumn<QString>("key");

    const QString ok = QStringLiteral("DateTime_Correctly_Setted");
    QTest::newRow("silent, status") << QStringList{"--silent"} << false << QStringLiteral("Error_No_Answer");
    QTest::newRow("silent, clock") << QStringList{"--silent"} << true << QStringLiteral("Error_No_Answer");
    QTest::newRow("garbage, status") << QStringList{"--garbage"} << false
                                     << QStringLiteral("Error_Answer_Wrong");
    QTest::newRow("garbage, clock") << QStringList{"--garbage"} << true
                                    << QStringLiteral("Error_Answer_Wrong");
    QTest::newRow("wrong clock reply")
        << QStringList{"--wrong-clock-reply"} << true << QStringLiteral("Error_Answer_Wrong");
    // 300 ms is beyond the 150 ms the device is given at most (see statusExchangeTime), so the
    // link gives up. 40 ms stays within that limit and succeeds.
    QTest::newRow("slower than the pause")
        << QStringList{"--slow", "300"} << false << QStringLiteral("Error_No_Answer");
    QTest::newRow("slow within the pause") << QStringList{"--slow", "40"} << true << ok;
    // A reply delivered in pieces must be reassembled. A status read then yields no messages at
    // all.
    QTest::newRow("split, status") << QStringList{"--split"} << false << QString();
    QTest::newRow("split, clock") << QStringList{"--split"} << true << ok;
    // With --boot-after 0 the simulator is in its boot loader from the start. The application
    // request then gets no answer.
    QTest::newRow("in the boot loader")
        << QStringList{"--boot-after", "0"} << false << QStringLiteral("Error_No_Answer");
}

void TestDevSim::faultsGiveTheirMessages()
{
    QFETCH(QStringList, options);
    QFETCH(bool, clock);
    QFETCH(QString, key);

    DevSim sim(options);
    QVERIFY(sim.isRunning());
    DeviceLink link;
    QElapsedTimer timer;
    timer.start();
    const LinkOutcome outcome =
        clock ? link.setClock(sim.path(), ClockSource::Fields, kClock) : link.readStatus(sim.path());
    const qint64 elapsed = timer.elapsed();
    // The key list must match exactly: one key, or none for an empty key. Only an empty key or the
    // clock-set confirmation count as success.
    QCOMPARE(keys(outcome), key.isEmpty() ? QStringList() : QStringList{key});
    QCOMPARE(outcome.succeeded, key.isEmpty() || key == QLatin1String("DateTime_Correctly_Setted"));
    // Even the failing rows must finish within 500 ms. A timeout that grew with the fault, such as
    // the 300 ms delay, would exceed this.
    QVERIFY2(elapsed < 500, qPrintable(QString::number(elapsed)));
}

void TestDevSim::silencedMidSessionStopsAnswering()
{
    DevSim sim;
    DeviceLink link;
    QVERIFY(link.readStatus(sim.path()).succeeded);
    // SIGUSR1 toggles the simulator between answering and silence. The 50 ms wait gives it time to
    // handle the signal before the next exchange.
    sim.sendSignal(SIGUSR1);
    QTest::qWait(50);
    QCOMPARE(keys(link.readStatus(sim.path())), QStringList{QStringLiteral("Error_No_Answer")});
    // A missing answer also closes the link. The next readStatus must therefore reopen the port,
    // which the second toggle then proves works.
    QVERIFY(!link.linkOpen());
    sim.sendSignal(SIGUSR1);
    QTest::qWait(50);
    QVERIFY(link.readStatus(sim.path()).succeeded);
}

void TestDevSim::bootLoaderAfterTheNthRequest()
{
    DevSim sim({QStringLiteral("--boot-after"), QStringLiteral("2")});
    DeviceLink link;
    // The negated check passes when the port opens. The loop below then works on the open link
    // without reopening it.
    QVERIFY(!link.openPort(sim.path()));

    // The update's loop: probe, and request boot mode while it fails.
    int probes = 0;
    int requests = 0;
    bool booted = false;
    // Trace with --boot-after 2: probe 1 fails and request 1 is sent; probe 2 fails and request 2
    // is sent; probe 3 finds the boot loader. That gives 3 probes and 2 requests. The cap of 7
    // probes keeps a broken simulator from looping forever.
    while (!booted && probes < 7) {
        ++probes;
        booted = probeBootLoader(link).inBootLoader;
        if (!booted) {
            QCOMPARE(link.sendBootRequest(), QString());
            QTest::qWait(200); // the update's pause while the device restarts
            ++requests;
        }
    }
    QVERIFY(booted);
    QCOMPARE(probes, 3);
    QCOMPARE(requests, 2);
    // The log quotes sent text with escaped line endings, so the boot loader's version reply
    // appears as a backslash-escaped string.
    QVERIFY(sim.log().contains(QLatin1String("\"BOOT VER 1.2\\r\\n\"")));

    // The application runs again after an update: no boot loader answer.
    sim.sendSignal(SIGUSR2);
    QTest::qWait(50);
    QVERIFY(!probeBootLoader(link).inBootLoader);
}

void TestDevSim::logShowsEveryFrameAsHexAndText()
{
    DevSim sim;
    DeviceLink link;
    link.setClock(sim.path(), ClockSource::Fields, kClock);
    QVERIFY(!link.openPort(sim.path()));
    link.sendBootRequest();
    // The frames are logged by the simulator process, so the test waits up to 2 s for at least
    // three before reading the log.
    QVERIFY(sim.waitForFrames(3, 2000));
    const QString log = sim.log();
    // Each received line is "rx", the bytes in hex, then the same bytes as a quoted, escaped
    // string ending in a newline. The boot request ends in a carriage return only, unlike the
    // other frames.
    QVERIFY2(
        log.contains(QLatin1String("rx 44 41 54 4F 52 41 20 30 37 2E 30 35 2E 30 33 20 30 39 2F 30 34 2F 32 "
                                   "34 0D 0A \"DATORA 07.05.03 09/04/24\\r\\n\"\n")),
        qPrintable(log));
    QVERIFY(log.contains(QLatin1String("rx 52 45 41 44 53 54 41 54 55 53 0D 0A \"READSTATUS\\r\\n\"\n")));
    QVERIFY(log.contains(QLatin1String("rx 47 4F 5F 54 4F 5F 42 4F 4F 54 0D \"GO_TO_BOOT\\r\"\n")));
    // Only the start of one transmitted line is checked, which is enough to show that replies are
    // logged with "tx".
    QVERIFY(log.contains(QLatin1String("tx 49 4D 50 4F")));
}

void TestDevSim::linkPathLeadsToTheDeviceAndGoesAtExit()
{
    QTemporaryDir dir;
    const QString linkPath = dir.filePath(QStringLiteral("ttyMODEM"));
    {
        DevSim sim({QStringLiteral("--link"), linkPath});
        QVERIFY(sim.isRunning());
        // --link makes a symbolic link at the given path that points to the simulator's device.
        // Opening through the link must reach the same modem.
        QCOMPARE(QFileInfo(linkPath).symLinkTarget(), sim.path());
        DeviceLink link;
        QVERIFY(link.readStatus(linkPath).succeeded);
        link.closeLink();
        // The link is closed before SIGTERM so that the simulator can exit normally and remove its
        // symbolic link. The removal is polled for up to 3 s.
        sim.sendSignal(SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(linkPath).isSymLink(), 3000);
    }
}

void TestDevSim::linkedDeviceIsASerialPortOfItsGroup_data()
{
    QTest::addColumn<QString>("group"); // empty: the default
    QTest::newRow("dialout, as a real serial port") << QString();
    // The second row uses the test's own group, so it runs without privileges. If the lookup
    // fails, the name is empty and the row then falls back to dialout.
    const group *own = getgrgid(getgid());
    QTest::newRow("a group given") << QString::fromLocal8Bit(own ? own->gr_name : "");
}

// Made with --link, the device end is a serial port of the group dialout
// (or the one given), mode 0660: a user of that group opens it.
void TestDevSim::linkedDeviceIsASerialPortOfItsGroup()
{
    QFETCH(QString, group);
    const ::group *dialout = getgrnam("dialout");
    // Giving a port to dialout needs the superuser, or dialout as the effective group. Otherwise
    // the default row is skipped rather than failed.
    if (group.isEmpty() && (!dialout || (geteuid() != 0 && getegid() != dialout->gr_gid)))
        QSKIP("only the superuser or a member may give a port to dialout");
    QTemporaryDir dir;
    const QString linkPath = dir.filePath(QStringLiteral("ttyMODEM"));
    QStringList options{QStringLiteral("--link"), linkPath};
    if (!group.isEmpty())
        options << QStringLiteral("--group") << group;
    DevSim sim(options);
    QVERIFY(sim.isRunning());
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(sim.path()).constData(), &info), 0);
    const ::group *expected = group.isEmpty() ? dialout : getgrnam(group.toLocal8Bit().constData());
    QVERIFY(expected);
    QCOMPARE(info.st_gid, expected->gr_gid);
    // Only the permission bits are compared, masked with 0777, so the file type bits in st_mode do
    // not matter.
    QCOMPARE(info.st_mode & 0777, mode_t(0660));
    // An ordinary user of the group opens it.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // As root, with setpriv available, a shell runs as uid and gid 65534 with dialout as its only
    // extra group. It opens the port read and write on descriptor 3, with the path passed as $0.
    // Exit code 0 proves that group membership alone is enough.
    if (geteuid() == 0 && group.isEmpty() && !setpriv.isEmpty()) {
        QProcess user;
        user.start(setpriv,
                   {"--reuid=65534", "--regid=65534", QStringLiteral("--groups=%1").arg(dialout->gr_gid),
                    "sh", "-c", "exec 3<>\"$0\"", sim.path()});
        QVERIFY(user.waitForFinished(5000));
        QVERIFY2(user.exitCode() == 0, user.readAllStandardError().constData());
    }
}

void TestDevSim::portOpensAgainAfterEveryClose()
{
    DevSim sim;
    DeviceLink link;
    // Five open, exchange and close rounds show that closing leaves the device ready to open
    // again. The round number is printed on failure.
    for (int round = 0; round < 5; ++round) {
        QVERIFY2(link.readStatus(sim.path()).succeeded, qPrintable(QString::number(round)));
        link.closeLink();
    }
}

void TestDevSim::killedMidExchangeGivesAnErrorWithinThePause()
{
    // Each reply is delayed by 100 ms. Killing the simulator at 40 ms therefore lands while the
    // link is still waiting for the status answer.
    DevSim sim({QStringLiteral("--slow"), QStringLiteral("100")});
    DeviceLink link;
    // A first open and close shows the port works before the kill, so a later failure comes from
    // the kill itself.
    QVERIFY(!link.openPort(sim.path()));
    link.closeLink();

    const pid_t pid = pid_t(sim.pid());
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ::kill(pid, SIGKILL);
    });
    QElapsedTimer timer;
    timer.start();
    const LinkOutcome outcome = link.readStatus(sim.path());
    const qint64 elapsed = timer.elapsed();
    killer.join();

    QVERIFY(!outcome.succeeded);
    QVERIFY(!outcome.messages.isEmpty());
    QCOMPARE(outcome.messages.first().kind, MessageKind::Error);
    QVERIFY(!link.linkOpen());
    // The error must arrive within 250 ms, well short of waiting out the full delay a second time.
    QVERIFY2(elapsed < 250, qPrintable(QString::number(elapsed)));

    // The device end went with the modem: the port no longer opens.
    QCOMPARE(keys(link.readStatus(sim.path())), QStringList{QStringLiteral("Error_Open_Com")});
}

void TestDevSim::helpDescribesTheOptions()
{
    QProcess process;
    process.start(DevSim::program(), {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char *option : {"--link", "--log", "--silent", "--garbage", "--slow", "--split",
                               "--wrong-clock-reply", "--boot-after", "SIGUSR1"})
        QVERIFY2(help.contains(QLatin1String(option)), option);

    // A value for --slow that is not a number is rejected with exit code 2, not 0 or 1.
    process.start(DevSim::program(), {QStringLiteral("--slow"), QStringLiteral("soon")});
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), 2);
}

// Not a pass/fail limit beyond the pause: prints the time of one status
// exchange, next to the 150 ms the device is given at most.
void TestDevSim::statusExchangeTime()
{
    DevSim sim;
    DeviceLink link;
    // The first exchange opens the port, so the 20 timed exchanges measure only the round trip on
    // an open link.
    QVERIFY(link.readStatus(sim.path()).succeeded);
    QList<qint64> times;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.nsecsElapsed();
        timer.start();
        const LinkOutcome outcome = link.readStatus(sim.path());
        // Times are stored in microseconds. After sorting, index size/2 (10 of 20) is the upper
        // median and the last entry is the maximum.
        times << timer.nsecsElapsed() / 1000;
        QVERIFY(outcome.succeeded);
    }
    std::sort(times.begin(), times.end());
    qInfo("status exchange against the simulator: median %lld us, max %lld us (pause bound 150000 us)",
          times.at(times.size() / 2), times.last());
    QVERIFY(times.at(times.size() / 2) < 150000);
}

QTEST_GUILESS_MAIN(TestDevSim)
#include "tst_devsim.moc"
