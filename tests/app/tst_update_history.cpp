// The update history on disk: trimming never reaches outside the history,
// entries appear only when whole, the log is read from its end and shown
// one entry a line, and restore puts back only what opens as a
// configuration; through the real trenov5x-cli where a command is involved.
#include "app/UpdateHistory.h"
#include "common/cli_run.h"
#include "common/hostile_files.h"
#include "config/ConfigurationFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Sets a file's or folder's modification time `seconds` into the past.
void age(const QString &path, int seconds)
{
    const timeval now{::time(nullptr) - seconds, 0};
    const timeval times[2] = {now, now};
    ::utimes(QFile::encodeName(path).constData(), times);
}

// A configuration folder "hp" in a temporary workspace.
struct Project
{
    Project()
    {
        folder = dir.filePath(QStringLiteral("Projects/hp")) + u'/';
        QDir().mkpath(folder);
        config::Configuration c;
        c.pin = QStringLiteral("1234");
        config::writeConfigurationFile(c, folder + QStringLiteral("Configuration.xml"));
        current = readAll(folder + QStringLiteral("Configuration.xml"));
    }
    QString file() const { return folder + QStringLiteral("Configuration.xml"); }
    // count complete entries a minute apart from 2019-01-01 00:00 on.
    QStringList fill(int count, int firstMinute = 0)
    {
        app::UpdateHistory history(folder);
        QStringList names;
        const QDateTime start(QDate(2019, 1, 1), QTime(0, 0));
        for (int i = 0; i < count; ++i) {
            QString error;
            const auto name =
                history.begin(start.addSecs(60 * (firstMinute + i)),
                              config::serializeConfiguration(config::Configuration()), "image", &error);
            if (!name)
                qFatal("%s", qPrintable(error));
            app::HistoryEntry e;
            e.name = *name;
            e.time = start.addSecs(60 * (firstMinute + i));
            e.outcome = QStringLiteral("updated");
            if (!history.complete(e, &error))
                qFatal("%s", qPrintable(error));
            names << *name;
        }
        return names;
    }
    QStringList entryNames() const
    {
        QStringList names;
        for (const app::HistoryEntry &e : app::UpdateHistory(folder).entries())
            names << e.name;
        return names;
    }

    QTemporaryDir dir;
    QString folder;
    QByteArray current;
};

} // namespace

class TstUpdateHistory : public QObject
{
    Q_OBJECT

private slots:
    // A link where an entry or a file of an entry would be (entries moved to
    // another disk, a synced project) is never descended when the oldest
    // entries are removed: what it leads to stays whole.
    void trimmingNeverFollowsLinks_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the oldest entry is a link") << "entry";
        QTest::newRow("a link inside the oldest entry") << "inside";
    }
    void trimmingNeverFollowsLinks()
    {
        QFETCH(QString, where);
        Project p;
        QTemporaryDir other;
        QVERIFY(writeFile(other.filePath(QStringLiteral("keep.txt")), "precious"));
        QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("sub"))));
        QVERIFY(writeFile(other.filePath(QStringLiteral("sub/Configuration.xml")), "<Configuration/>"));
        const QString history = p.folder + QStringLiteral("history/");
        QVERIFY(QDir().mkpath(history));
        QString link;
        if (where == u"entry") {
            link = history + QStringLiteral("2018-12-31_23-59-00");
            // Looks complete through the link, so only the link itself tells.
            QVERIFY(QFile::link(other.filePath(QStringLiteral("sub")), link));
            QVERIFY(writeFile(other.filePath(QStringLiteral("Configuration.xml")), "<Configuration/>"));
        }
        const QStringList names = p.fill(1);
        if (where == u"inside") {
            link = history + names.first() + QStringLiteral("/elsewhere");
            QVERIFY(QFile::link(other.path(), link));
        }
        p.fill(app::UpdateHistory::kKeep + 2, 1);

        QCOMPARE(readAll(other.filePath(QStringLiteral("keep.txt"))), QByteArray("precious"));
        QCOMPARE(readAll(other.filePath(QStringLiteral("sub/Configuration.xml"))),
                 QByteArray("<Configuration/>"));
        const QStringList real =
            QDir(history).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        QCOMPARE(real.size(), app::UpdateHistory::kKeep);
        QVERIFY(!real.contains(names.first()));
        // A link in the entries' place is left to its owner.
        QCOMPARE(QFileInfo(link).isSymLink(), where == u"entry");
    }

    // The reproduction: the oldest entry a link to another folder, 51 more,
    // then a restore whose kept file pushes the oldest out.
    void restoreTrimKeepsTheLinkedFolder()
    {
        Project p;
        QTemporaryDir other;
        QVERIFY(writeFile(other.filePath(QStringLiteral("keep.txt")), "precious"));
        const QString history = p.folder + QStringLiteral("history/");
        QVERIFY(QDir().mkpath(history));
        QVERIFY(QFile::link(other.path(), history + QStringLiteral("2019-01-01_00-00-00")));
        const QStringList names = p.fill(51, 1);
        const CliRun run = runCli({"restore", p.folder, names.at(20)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(readAll(other.filePath(QStringLiteral("keep.txt"))), QByteArray("precious"));
    }

    // A run killed while it writes an entry leaves no entry: nothing empty
    // is listed or pushes real entries out, and what it left is cleared
    // once it is old.
    void incompleteEntriesAreIgnoredAndCleared()
    {
        Project p;
        const QString history = p.folder + QStringLiteral("history/");
        QVERIFY(QDir().mkpath(history));
        const QStringList left = {QStringLiteral("2030-01-01_00-00-00"),
                                  QStringLiteral("2030-01-01_00-00-01"), QStringLiteral(".partial-1-2")};
        for (const QString &name : left)
            QVERIFY(QDir().mkdir(history + name));
        QVERIFY(writeFile(history + left.at(1) + QStringLiteral("/bank.bin"), "half"));
        QVERIFY(writeFile(history + left.at(2) + QStringLiteral("/Configuration.xml"), "<Conf"));
        const QString recent = QStringLiteral("2030-01-01_00-00-02");
        QVERIFY(QDir().mkdir(history + recent)); // another run may still be writing it
        for (const QString &name : left)
            age(history + name, 3600);

        const QStringList names = p.fill(app::UpdateHistory::kKeep);
        QCOMPARE(p.entryNames(), names);
        for (const QString &name : left)
            QVERIFY2(!QFileInfo::exists(history + name), qPrintable(name));
        QVERIFY(QFileInfo(history + recent).isDir());

        const CliRun listed = runCli({"history", p.folder});
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(listed.out.count(u'\n'), app::UpdateHistory::kKeep);
        QVERIFY(!listed.out.contains(recent));
    }

    // kill -9 at random moments of restores: every listed entry is whole.
    void killedRestoresLeaveNoEmptyEntry()
    {
        Project p;
        const QStringList names = p.fill(3);
        QRandomGenerator random(34);
        for (int i = 0; i < 25; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::execl(TRENOV5X_PROGRAM_DIR "/trenov5x-cli", "trenov5x-cli", "restore",
                        QFile::encodeName(p.folder).constData(), names.first().toLatin1().constData(),
                        static_cast<char *>(nullptr));
                ::_exit(127);
            }
            ::usleep(random.bounded(2000, 40000));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        const app::UpdateHistory history(p.folder);
        for (const app::HistoryEntry &e : history.entries()) {
            QVERIFY2(!e.time.isNull(), qPrintable(e.name));
            // Killed before its log line: listed as unfinished, never blank.
            const QStringList outcomes{QStringLiteral("updated"), QStringLiteral("replaced"),
                                       QLatin1String(app::UpdateHistory::kUnfinished)};
            QVERIFY2(outcomes.contains(e.outcome), qPrintable(e.name + u' ' + e.outcome));
            QVERIFY2(QFileInfo(history.entryFolder(e.name) + QStringLiteral("Configuration.xml")).size() > 0,
                     qPrintable(e.name));
        }
        config::Configuration c;
        QCOMPARE(config::loadConfigurationFile(p.file(), c).status, config::LoadStatus::Loaded);
    }

    // Only the end of the log is read: a log grown to any size costs no
    // more than a short one, and its last lines are still shown.
    void logIsReadFromItsEnd()
    {
        Project p;
        const QStringList names = p.fill(2);
        const QString log = app::UpdateHistory(p.folder).logPath();
        const QByteArray lines = readAll(log);
        QFile grown(log);
        QVERIFY(grown.open(QIODevice::WriteOnly));
        QVERIFY(grown.resize(qint64(64) << 30)); // sparse: no disk, but too large to read whole
        QVERIFY(grown.seek(grown.size()));
        QVERIFY(grown.write("\n" + lines) > 0);
        grown.close();
        const QList<app::HistoryEntry> entries = app::UpdateHistory(p.folder).entries();
        QCOMPARE(entries.size(), 2);
        for (const app::HistoryEntry &e : entries)
            QVERIFY2(e.logged && e.outcome == u"updated", qPrintable(e.name));
    }

    // A field holding a line break or a tab still shows its entry on one
    // line of `history`.
    void historyPrintsEachEntryOnOneLine()
    {
        Project p;
        const QStringList names = p.fill(2);
        const QString log = app::UpdateHistory(p.folder).logPath();
        QByteArray text = readAll(log);
        text.replace(",updated,", ",\"up\ndated\r\nagain\",");
        text.replace(",,,", ",\"1.0\t4\",,"); // the firmware version
        QVERIFY(writeFile(log, text));
        const CliRun listed = runCli({"history", p.folder});
        QCOMPARE(listed.exitCode, 0);
        const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines) {
            QVERIFY2(line.contains(QLatin1String("up dated  again")), qPrintable(line));
            QCOMPARE(line.count(u'\t'), 3);
        }
    }

    // history of a folder that is not there says so instead of listing
    // nothing.
    void historyOfAMissingFolderFails()
    {
        QTemporaryDir dir;
        const CliRun run = runCli({"history", dir.filePath(QStringLiteral("nowhere"))});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QLatin1String("does not exist")), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // An entry whose file does not open as a configuration is refused with
    // the reader's reason, within a second, and the current file stays byte
    // for byte; a file that is not regular is not read at all.
    void restoreRefusesWhatDoesNotOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut") << "cut"
                             << "line 1";
        QTest::newRow("random bytes") << "random"
                                      << "line 1";
        QTest::newRow("60 MB that is no configuration") << "large"
                                                        << "line 1";
        QTest::newRow("larger than a configuration may be") << "huge"
                                                            << "is larger than";
        QTest::newRow("another root element") << "root"
                                              << "not Configuration";
        QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                           << "is not a regular file";
        QTest::newRow("FIFO") << "FIFO"
                              << "is not a regular file";
        QTest::newRow("folder") << "folder"
                                << "is a folder";
        QTest::newRow("link loop") << "link loop"
                                   << "Too many levels of symbolic links";
    }
    void restoreRefusesWhatDoesNotOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Project p;
        const QString entry = p.fill(1).first();
        const app::UpdateHistory history(p.folder);
        const QString file = history.entryFolder(entry) + QStringLiteral("Configuration.xml");
        QFile::remove(file);
        if (kind == u"cut") {
            QVERIFY(writeFile(file, "<Configuration><broken"));
        } else if (kind == u"random") {
            QByteArray bytes(4096, Qt::Uninitialized);
            QRandomGenerator random(3);
            for (char &b : bytes)
                b = char(random.bounded(256));
            QVERIFY(writeFile(file, bytes));
        } else if (kind == u"large" || kind == u"huge") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kind == u"large" ? 60 << 20 : 65 << 20));
        } else if (kind == u"root") {
            QVERIFY(writeFile(file, "<Settings/>"));
        } else {
            QVERIFY(hostile::plant(kind, file, "Configuration"));
        }
        // A FIFO read would block and /dev/zero never end: the run ends.
        QProcess cli;
        cli.start(QStringLiteral(TRENOV5X_PROGRAM_DIR "/trenov5x-cli"), {"restore", p.folder, entry});
        QVERIFY(cli.waitForFinished(20000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QVERIFY2(cli.exitCode() == 1, qPrintable(err));
        QVERIFY2(err.contains(reason), qPrintable(err));
        QVERIFY2(err.contains(QLatin1String("Nothing was restored")), qPrintable(err));
        QCOMPARE(readAll(p.file()), p.current);
        // The current file was not kept as replaced.
        QCOMPARE(QDir(history.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{entry});
    }
};

QTEST_GUILESS_MAIN(TstUpdateHistory)
#include "tst_update_history.moc"
