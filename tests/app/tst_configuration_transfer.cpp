// Configurations that travel: a file or folder from anywhere taken into a
// workspace (refused files change nothing, a used name is refused or
// replaced with the old file kept in the history, hostile names stay inside
// Projects/), a configuration's file written out atomically, the list of
// recent configurations, and trenov5x-cli import/export run as the real
// executable.
#include "app/ConfigurationName.h"
#include "app/ConfigurationTransfer.h"
#include "app/RecentConfigurations.h"
#include "app/UpdateHistory.h"
#include "common/cli_run.h"
#include "common/hostile_files.h"
#include "config/ConfigurationFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the whole file. A file that cannot be opened yields an empty array, so a missing file
// compares equal to an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Default configuration that differs only by PIN, so callers tell files apart by the PIN they
// pass.
config::Configuration sample(const QString &pin)
{
    config::Configuration c;
    c.setNewDefaults();
    c.pin = pin;
    return c;
}

QByteArray sampleBytes(const QString &pin)
{
    // The bytes that serializeConfiguration writes for that configuration; several tests then
    // change them so a copy can be told from a fresh serialization.
    return config::serializeConfiguration(sample(pin));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates any missing parent folders first, then returns whatever hostile::writeBytes returns.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return hostile::writeBytes(path, bytes);
}

// Every path under a folder with its bytes: what "nothing changed" compares.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Recurses and includes hidden and system entries. Anything that is not a plain file, links
    // included, is recorded with a marker, so it still counts in the comparison but is never
    // opened or followed.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        files.insert(path, info.isFile() && !info.isSymLink() ? contents(path) : QByteArray("<not a file>"));
    }
    return files;
}

// A workspace with Projects/ in a temporary folder.
struct TempWorkspace
{
    // Members are built in declaration order, so `dir` exists before `workspace` reads dir.path().
    // The workspace's "ws" folder lies inside the temporary folder, and Projects/ is created at
    // once.
    TempWorkspace() : workspace(dir.path(), dir.path() + QStringLiteral("/ws")) { QDir().mkpath(projects()); }
    QString projects() const { return workspace.projectsFolder(); }
    QString file(const QString &name) const { return workspace.configurationFile(name); }
    // Paths under outside/ lie in the temporary folder but not in the workspace, which is where
    // import sources and export targets go.
    QString outside(const QString &name) const { return dir.filePath(QStringLiteral("outside/") + name); }

    QTemporaryDir dir;
    app::Workspace workspace;
};

} // namespace

class TstConfigurationTransfer : public QObject
{
    Q_OBJECT

private slots:
    void importTakesTheFileByteForByteUnderItsName_data()
    {
        // The trailing slash convention is decoded in importTakesTheFileByteForByteUnderItsName.
        QTest::addColumn<QString>("relativePath"); // under outside/; a trailing '/' is a folder
        QTest::addColumn<QString>("name");
        QTest::newRow("a file of any name") << "mail/Plant_A.xml"
                                            << "Plant_A";
        // A file named Configuration.xml offers its folder's name, "Site 7", rather than
        // "Configuration".
        QTest::newRow("Configuration.xml offers its folder") << "Site 7/Configuration.xml"
                                                             << "Site 7";
        QTest::newRow("a folder") << "usb/Plant_B/"
                                  << "Plant_B";
        QTest::newRow("a file without an ending") << "Plant_C"
                                                  << "Plant_C";
    }

    void importTakesTheFileByteForByteUnderItsName()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, name);
        TempWorkspace t;
        // A trailing '/' makes the source a folder, and the file is then written inside it as
        // Configuration.xml.
        const bool folder = relativePath.endsWith(u'/');
        const QString path = t.outside(relativePath);
        const QString file = folder ? path + QStringLiteral("Configuration.xml") : path;
        // An older file's layout (no trailing elements) is kept as it is.
        QByteArray bytes = sampleBytes(QStringLiteral("4321"));
        // The added line break makes the bytes differ from a fresh serialization. The final
        // comparison therefore shows the file was copied as it was, not written anew.
        bytes.replace("<PIN>", "\n<PIN>");
        QVERIFY(writeFile(file, bytes));

        const app::ImportSource source = app::readImportSource(path);
        QVERIFY2(source.ok(), qPrintable(source.error));
        QCOMPARE(source.offeredName, name);
        // The last argument, false, means no replacing; the workspace is empty, so the name is
        // free.
        const app::ImportResult result =
            app::importConfiguration(t.workspace, source, source.offeredName, false);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.name, name);
        QCOMPARE(contents(t.file(name)), bytes);
        // Nothing was replaced, so no history entry name is returned.
        QVERIFY(result.keptEntry.isEmpty());
        QCOMPARE(contents(file), bytes); // the source is left as it was
    }

    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each row gives a kind of bad source and a fragment that readImportSource's error must
        // contain.
        QTest::newRow("not XML") << "not XML"
                                 << "line 1";
        QTest::newRow("another document") << "another document"
                                          << "the root element is";
        QTest::newRow("empty file") << "empty file"
                                    << "line 1";
        QTest::newRow("missing file") << "missing file"
                                      << "does not exist";
        QTest::newRow("folder without a configuration") << "empty folder"
                                                        << "the folder holds no Configuration.xml";
        QTest::newRow("a wrong value") << "wrong value"
                                       << "Configuration";
        // Adds every kind from hostile::kinds() except "folder", each with the fragment
        // hostile::reason gives for it.
        for (const QString &kind : hostile::kinds()) {
            if (kind != u"folder")
                QTest::newRow(qPrintable(kind)) << kind << hostile::reason(kind);
        }
    }

    void refusedFileChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TempWorkspace t;
        // An existing configuration is in place, so the snapshot also proves it is left untouched.
        QVERIFY(writeFile(t.file(QStringLiteral("Existing")), sampleBytes(QStringLiteral("1111"))));
        const QString path = t.outside(QStringLiteral("Plant_X.xml"));
        // outside/ is created in every case, so the planted kinds have a parent folder. For
        // "missing file" nothing is written at the path.
        QDir().mkpath(t.outside({}));
        if (kind == u"not XML") {
            QVERIFY(writeFile(path, "PIN=1234\n"));
        } else if (kind == u"another document") {
            QVERIFY(writeFile(path, "<Language><FMain/></Language>"));
        } else if (kind == u"empty file") {
            QVERIFY(writeFile(path, QByteArray()));
        } else if (kind == u"empty folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"wrong value") {
            QVERIFY(writeFile(path, "<Configuration><Output><DO1><SMS><List_SMS><Row><a>"
                                    "<b/></a></Row></List_SMS></SMS></DO1></Output></Configuration>"));
        } else if (kind != u"missing file") {
            QVERIFY(hostile::plant(kind, path, "Configuration"));
        }
        // The snapshot is taken after the source is prepared, so only changes made by the import
        // itself would show.
        const QMap<QString, QByteArray> before = snapshot(t.dir.path() + QStringLiteral("/ws"));

        const app::ImportSource source = app::readImportSource(path);
        QVERIFY(!source.ok());
        QVERIFY2(source.error.contains(reason), qPrintable(source.error));
        // The import is still called with the failed source and with replace set; it must report
        // Failed and leave the workspace byte for byte as before.
        const app::ImportResult result =
            app::importConfiguration(t.workspace, source, QStringLiteral("Plant_X"), true);
        QCOMPARE(result.status, app::ImportResult::Status::Failed);
        QCOMPARE(snapshot(t.dir.path() + QStringLiteral("/ws")), before);
    }

    void nameTakenIsRefusedOrReplacedWithTheOldFileKept()
    {
        TempWorkspace t;
        const QByteArray old = sampleBytes(QStringLiteral("1111"));
        const QByteArray received = sampleBytes(QStringLiteral("2222"));
        QVERIFY(writeFile(t.file(QStringLiteral("Plant_A")), old));
        QVERIFY(writeFile(t.outside(QStringLiteral("Plant_A.xml")), received));
        const app::ImportSource source = app::readImportSource(t.outside(QStringLiteral("Plant_A.xml")));
        QVERIFY(source.ok());

        // The snapshot covers Projects/, so a refused import must not even create a history
        // folder.
        const QMap<QString, QByteArray> before = snapshot(t.projects());
        const app::ImportResult refused =
            app::importConfiguration(t.workspace, source, source.offeredName, false);
        QCOMPARE(refused.status, app::ImportResult::Status::NameTaken);
        QCOMPARE(snapshot(t.projects()), before);

        // With replace set, the received bytes take the name, and the old file is kept as a
        // history entry named by keptEntry.
        const app::ImportResult replaced =
            app::importConfiguration(t.workspace, source, source.offeredName, true);
        QVERIFY2(replaced.ok(), qPrintable(replaced.error));
        QCOMPARE(contents(t.file(QStringLiteral("Plant_A"))), received);
        QVERIFY(!replaced.keptEntry.isEmpty());
        const app::UpdateHistory history(t.workspace.configurationFolder(QStringLiteral("Plant_A")));
        const QList<app::HistoryEntry> entries = history.entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().name, replaced.keptEntry);
        // The kept entry has the outcome kReplacedByImport and is marked as logged.
        QCOMPARE(entries.first().outcome, QString::fromLatin1(app::kReplacedByImport));
        QVERIFY(entries.first().logged);
        // entryFolder's path is joined straight to "Configuration.xml", and the file found there
        // must hold the old bytes.
        QCOMPARE(contents(history.entryFolder(replaced.keptEntry) + QStringLiteral("Configuration.xml")),
                 old);
        // A replacement is no update of a device.
        QVERIFY(!app::lastUpdate(entries));
    }

    // The configuration folder exists but holds no saved file, so replacing keeps nothing and no
    // "history" folder appears.
    void replaceOfAFolderWithoutAFileKeepsNothing()
    {
        TempWorkspace t;
        QVERIFY(QDir().mkpath(t.workspace.configurationFolder(QStringLiteral("Fresh"))));
        QVERIFY(writeFile(t.outside(QStringLiteral("Fresh.xml")), sampleBytes(QStringLiteral("5"))));
        const app::ImportSource source = app::readImportSource(t.outside(QStringLiteral("Fresh.xml")));
        const app::ImportResult result =
            app::importConfiguration(t.workspace, source, QStringLiteral("Fresh"), true);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QVERIFY(result.keptEntry.isEmpty());
        QVERIFY(!QFileInfo::exists(t.workspace.configurationFolder(QStringLiteral("Fresh")) + "history"));
    }

    void replaceNeverWritesThroughALinkOrAFile_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a link to a folder elsewhere") << true;
        QTest::newRow("a file in the folder's place") << false;
    }

    void replaceNeverWritesThroughALinkOrAFile()
    {
        QFETCH(bool, link);
        TempWorkspace t;
        const QString elsewhere = t.dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(
            writeFile(elsewhere + QStringLiteral("/Configuration.xml"), sampleBytes(QStringLiteral("9"))));
        // Either a link to a folder outside the workspace, or a plain file, sits where the
        // configuration folder would be.
        const QString place = t.projects() + QStringLiteral("Plant_L");
        QVERIFY(link ? QFile::link(elsewhere, place) : writeFile(place, "x"));
        QVERIFY(writeFile(t.outside(QStringLiteral("Plant_L.xml")), sampleBytes(QStringLiteral("1"))));
        // The snapshot covers the whole temporary folder, so any write into "elsewhere" through
        // the link would show.
        const QMap<QString, QByteArray> before = snapshot(t.dir.path());
        const app::ImportResult result = app::importConfiguration(
            t.workspace, app::readImportSource(t.outside(QStringLiteral("Plant_L.xml"))),
            QStringLiteral("Plant_L"), true);
        QCOMPARE(result.status, app::ImportResult::Status::Failed);
        // In both cases the import fails with "is not a folder", and no file anywhere changes.
        QVERIFY2(result.error.contains(QStringLiteral("is not a folder")), qPrintable(result.error));
        QCOMPARE(snapshot(t.dir.path()), before);
    }

    void offeredNameIsMadeSafe_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("offered");
        // 250 characters, well above kMaxConfigurationName, to show the offered name is cut.
        const QString longStem(250, u'x');
        QTest::newRow("plain") << "Plant_A.xml"
                               << "Plant_A";
        QTest::newRow("only the last ending goes") << "Plant_A.v2.xml"
                                                   << "Plant_A.v2";
        // Each quote and reserved character becomes one '_', so `"Site" <3> a:b*c?|d` gives
        // `_Site_ _3_ a_b_c__d`.
        QTest::newRow("quotes and reserved characters") << "\"Site\" <3> a:b*c?|d.xml"
                                                        << "_Site_ _3_ a_b_c__d";
        QTest::newRow("a backslash") << "dir\\name.xml"
                                     << "dir_name";
        // Leading dots and blanks are dropped, and so is the blank left before ".xml".
        QTest::newRow("leading dots and blanks") << " ..hidden .xml"
                                                 << "hidden";
        QTest::newRow("trailing dots") << "name...xml"
                                       << "name";
        // The literal is split so that 'c' does not become part of the \x01 escape. The tab and
        // \x01 each become '_'.
        QTest::newRow("control characters") << "a\tb\x01"
                                               "c.xml"
                                            << "a_b_c";
        // A device name gets a leading '_', even when an ending follows it, as in "com1.backup".
        QTest::newRow("a device name") << "CON.xml"
                                       << "_CON";
        QTest::newRow("a device name with an ending") << "com1.backup.xml"
                                                      << "_com1.backup";
        // When stripping leaves nothing, "Configuration" is offered.
        QTest::newRow("nothing left") << "....xml"
                                      << "Configuration";
        QTest::newRow("very long") << longStem + ".xml" << QString(app::kMaxConfigurationName, u'x');
        // 99 letters then a character outside the basic plane: cut before it.
        QTest::newRow("very long, never half a character")
            << QString(99, u'y') + QStringLiteral("\U0001F600\U0001F600.xml") << QString(99, u'y');
    }

    void offeredNameIsMadeSafe()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, offered);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // A failed write is accepted only for the backslash case, since the offered name depends
        // only on the path text.
        QVERIFY(writeFile(path, sampleBytes(QStringLiteral("1"))) || fileName.contains(u'\\'));
        const QString name = app::offeredConfigurationName(path);
        QCOMPARE(name, offered);
        // Every offered name must also pass isSafeConfigurationName.
        QVERIFY(app::isSafeConfigurationName(name));
    }

    void offeredNameOfFoldersAndDotPaths()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a/Plant_F"))));
        // A trailing slash, or "." and ".." parts, resolve to the folder's own name. The root, and
        // a Configuration.xml at the root, fall back to "Configuration".
        QCOMPARE(app::offeredConfigurationName(dir.filePath(QStringLiteral("a/Plant_F/"))),
                 QStringLiteral("Plant_F"));
        QCOMPARE(app::offeredConfigurationName(dir.filePath(QStringLiteral("a/Plant_F/../Plant_F/."))),
                 QStringLiteral("Plant_F"));
        QCOMPARE(app::offeredConfigurationName(QStringLiteral("/")), QStringLiteral("Configuration"));
        QCOMPARE(app::offeredConfigurationName(QStringLiteral("/Configuration.xml")),
                 QStringLiteral("Configuration"));
    }

    void hostileNamesAreRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        // Each name is passed as the chosen name, and the error must equal the problem text
        // exactly.
        QTest::newRow("parent folder") << "../evil"
                                       << "the name starts with a dot";
        QTest::newRow("two dots") << ".."
                                  << "the name starts with a dot";
        QTest::newRow("a path") << "a/evil"
                                << "the name holds the character /";
        QTest::newRow("an absolute path") << "/tmp/evil"
                                          << "the name holds the character /";
        QTest::newRow("quotes") << "\"evil\""
                                << "the name holds the character \"";
        // One character over kMaxConfigurationName; the expected text implies that limit is 100.
        QTest::newRow("too long") << QString(app::kMaxConfigurationName + 1, u'e')
                                  << "the name is longer than 100 characters";
        QTest::newRow("empty") << ""
                               << "the name is empty";
        QTest::newRow("a trailing blank") << "evil "
                                          << "the name starts or ends with a blank";
        QTest::newRow("a device") << "NUL"
                                  << "the system keeps the name for a device";
        QTest::newRow("a line break") << "ev\nil"
                                      << "the name holds a control character";
    }

    void hostileNamesAreRefusedAndNothingIsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        TempWorkspace t;
        QVERIFY(writeFile(t.outside(QStringLiteral("Plant_A.xml")), sampleBytes(QStringLiteral("1"))));
        // Names such as "../evil" would land inside the temporary folder, so any write they caused
        // would show in this snapshot.
        const QMap<QString, QByteArray> before = snapshot(t.dir.path());
        const app::ImportResult result = app::importConfiguration(
            t.workspace, app::readImportSource(t.outside(QStringLiteral("Plant_A.xml"))), name, true);
        QCOMPARE(result.status, app::ImportResult::Status::NameNotValid);
        QCOMPARE(result.error, problem);
        QCOMPARE(snapshot(t.dir.path()), before);
    }

    void nameProblemAgreesWithTheNameRule_data()
    {
        QTest::addColumn<QString>("name");
        // Each name is checked only for agreement between the two functions, not for a particular
        // verdict.
        for (const char *name : {"Plant_A", "a b", "x.y", "COM10", "LPT0", "con.txt", "-dash", "ünïcødé", ".",
                                 " a", "a.", "a|b", "a\x7f", "aux", "Com3.x", "~"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void nameProblemAgreesWithTheNameRule()
    {
        QFETCH(QString, name);
        // An empty problem text must go with a safe name, and any problem text with an unsafe one.
        QCOMPARE(app::configurationNameProblem(name).isEmpty(), app::isSafeConfigurationName(name));
    }

    void freeNameCountsUpAndStaysShortEnough()
    {
        TempWorkspace t;
        // A name not yet used is returned unchanged.
        QCOMPARE(app::freeConfigurationName(t.workspace, QStringLiteral("Plant_A")),
                 QStringLiteral("Plant_A"));
        QVERIFY(QDir().mkpath(t.projects() + QStringLiteral("Plant_A")));
        QVERIFY(QDir().mkpath(t.projects() + QStringLiteral("Plant_A_2")));
        // Existing folders count as taken, so with Plant_A and Plant_A_2 present the next free
        // name is Plant_A_3.
        QCOMPARE(app::freeConfigurationName(t.workspace, QStringLiteral("Plant_A")),
                 QStringLiteral("Plant_A_3"));
        const QString longName(app::kMaxConfigurationName, u'z');
        QVERIFY(QDir().mkpath(t.projects() + longName));
        const QString free = app::freeConfigurationName(t.workspace, longName);
        // Adding "_2" to a name already at the limit would be too long, so two characters are cut
        // first and the result stays at kMaxConfigurationName.
        QCOMPARE(free, QString(app::kMaxConfigurationName - 2, u'z') + QStringLiteral("_2"));
        QVERIFY(app::isSafeConfigurationName(free));
    }

    void exportWritesTheSavedFileByteForByte()
    {
        TempWorkspace t;
        QByteArray bytes = sampleBytes(QStringLiteral("7777"));
        // A custom layout, so matching bytes at the target prove the saved file was copied, not
        // serialized again.
        bytes.replace("<PIN>", "\n  <PIN>");
        QVERIFY(writeFile(t.file(QStringLiteral("Plant_A")), bytes));
        const QString target = t.outside(QStringLiteral("Plant_A.xml"));
        // An existing target file is overwritten.
        QVERIFY(writeFile(target, "an older file"));
        const app::ExportResult result =
            app::exportConfiguration(t.workspace, QStringLiteral("Plant_A"), target);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(contents(target), bytes);
        // Back in under another name: the same bytes.
        const app::ImportResult back = app::importConfiguration(t.workspace, app::readImportSource(target),
                                                                QStringLiteral("Copy"), false);
        // Importing the exported file under "Copy" must again give the same bytes.
        QVERIFY(back.ok());
        QCOMPARE(contents(t.file(QStringLiteral("Copy"))), bytes);
    }

    void exportRefusesWhatIsNoFileAndLeavesItAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "folder"
                                  << "is a folder";
        QTest::newRow("a FIFO") << "FIFO"
                                << "is not a regular file";
        QTest::newRow("a device") << "link to /dev/zero"
                                  << "is not a regular file";
    }

    void exportRefusesWhatIsNoFileAndLeavesItAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TempWorkspace t;
        QVERIFY(writeFile(t.file(QStringLiteral("Plant_A")), sampleBytes(QStringLiteral("1"))));
        QDir().mkpath(t.outside({}));
        const QString target = t.outside(QStringLiteral("target"));
        // The planted target is a folder, a FIFO, or a link to /dev/zero, depending on the row.
        QVERIFY(hostile::plant(kind, target, "Configuration"));
        const QMap<QString, QByteArray> before = snapshot(t.dir.path());
        const app::ExportResult result =
            app::exportConfiguration(t.workspace, QStringLiteral("Plant_A"), target);
        QVERIFY(!result.ok);
        // The error must end with the reason, and the snapshot shows the planted target is left as
        // it was.
        QVERIFY2(result.error.endsWith(reason), qPrintable(result.error));
        QCOMPARE(snapshot(t.dir.path()), before);
    }

    void failedExportLeavesTheEarlierFileWhole()
    {
        TempWorkspace t;
        config::Configuration big = sample(QStringLiteral("1"));
        big.pin = QString(200000, u'1'); // a file far above the limit below
        QVERIFY(writeFile(t.file(QStringLiteral("Big")), config::serializeConfiguration(big)));
        const QString target = t.outside(QStringLiteral("Big.xml"));
        QVERIFY(writeFile(target, "the earlier file"));
        app::ExportResult result;
        {
            // The limit object lives only inside the braces, so the checks after them run without
            // it.
            hostile::FileSizeLimit limit(64 * 1024);
            result = app::exportConfiguration(t.workspace, QStringLiteral("Big"), target);
        }
        QVERIFY(!result.ok);
        // The earlier file keeps its bytes, and only Big.xml is listed in outside/, hidden files
        // included, so no partly written file is left next to it.
        QCOMPARE(contents(target), QByteArray("the earlier file"));
        QCOMPARE(QDir(t.outside({})).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Big.xml")});
    }

    void exportOfAConfigurationWithoutAFileSaysSo()
    {
        TempWorkspace t;
        // The folder exists, but no Configuration.xml was ever saved in it.
        QVERIFY(QDir().mkpath(t.workspace.configurationFolder(QStringLiteral("Unsaved"))));
        const app::ExportResult result = app::exportConfiguration(t.workspace, QStringLiteral("Unsaved"),
                                                                  t.outside(QStringLiteral("u.xml")));
        QVERIFY(!result.ok);
        // The error ends with "does not exist", and no target file is created.
        QVERIFY2(result.error.endsWith(QStringLiteral("does not exist")), qPrintable(result.error));
        QVERIFY(!QFileInfo::exists(t.outside(QStringLiteral("u.xml"))));
    }

    void recentConfigurationsNewestFirstWithTheirLastUpdate()
    {
        TempWorkspace t;
        const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
        // Ten configurations, changed a day apart: C9 last.
        for (int i = 0; i < 10; ++i) {
            // Modification times are set a day apart, so the list order follows them, with C9 the
            // newest.
            const QString name = QStringLiteral("C%1").arg(i);
            QVERIFY(writeFile(t.file(name), sampleBytes(QString::number(i))));
            QFile file(t.file(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(base.addDays(i), QFileDevice::FileModificationTime));
        }
        // A folder with no saved file must not appear in the list.
        QVERIFY(QDir().mkpath(t.projects() + QStringLiteral("Never_Saved")));
        // C8: an update, then a later restore (no update of a device).
        app::UpdateHistory history(t.workspace.configurationFolder(QStringLiteral("C8")));
        QString error;
        // begin returns the new entry's name, or nothing with the error filled in. complete then
        // records the outcome.
        const std::optional<QString> update = history.begin(base, "x", "image", &error);
        QVERIFY2(update, qPrintable(error));
        app::HistoryEntry updated;
        updated.name = *update;
        updated.time = base;
        updated.outcome = QStringLiteral("port-lost");
        QVERIFY(history.complete(updated, &error));
        const std::optional<QString> replaced = history.begin(base.addSecs(60), "y", {}, &error);
        QVERIFY(replaced);
        app::HistoryEntry restore;
        restore.name = *replaced;
        restore.time = base.addSecs(60);
        // The later "replaced" entry must not count as an update. lastUpdate below is the earlier
        // "port-lost" entry at `base`.
        restore.outcome = QStringLiteral("replaced");
        QVERIFY(history.complete(restore, &error));

        const QList<app::RecentConfiguration> recent = app::recentConfigurations(t.workspace);
        QStringList names;
        for (const app::RecentConfiguration &r : recent)
            names << r.name;
        // With no count given, the list holds eight names, newest first, and Never_Saved is
        // absent.
        QCOMPARE(names, (QStringList{"C9", "C8", "C7", "C6", "C5", "C4", "C3", "C2"}));
        QCOMPARE(recent.first().changed, base.addDays(9));
        QVERIFY(!recent.first().lastUpdate);
        QVERIFY(recent.at(1).lastUpdate);
        QCOMPARE(recent.at(1).lastUpdate->outcome, QStringLiteral("port-lost"));
        QCOMPARE(recent.at(1).lastUpdate->time, base);
        // An explicit count of 3 limits the list to three.
        QCOMPARE(app::recentConfigurations(t.workspace, 3).size(), 3);
    }

    void cliExportThenImportGivesTheSameBytes()
    {
        TempWorkspace t;
        const QString ws = t.dir.path() + QStringLiteral("/ws");
        QByteArray bytes = sampleBytes(QStringLiteral("2468"));
        // A CRLF is inserted, so the round trip through the executable must keep the bytes exactly
        // as they are.
        bytes.replace("<PIN>", "\r\n<PIN>");
        QVERIFY(writeFile(t.file(QStringLiteral("Plant_A")), bytes));
        const QString sent = t.outside(QStringLiteral("Plant_A.xml"));
        QDir().mkpath(t.outside({}));

        const CliRun exported = runCli({"export", "Plant_A", sent, "--workspace", ws});
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(contents(sent), bytes);

        const CliRun imported = runCli({"import", sent, "--name", "OTHER", "--workspace", ws});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(contents(t.file(QStringLiteral("OTHER"))), bytes);
        // On success, import prints the new file's path with native separators on stdout.
        QCOMPARE(imported.out.trimmed(), QDir::toNativeSeparators(t.file(QStringLiteral("OTHER"))));

        // The name now exists: refused, then replaced with the old file kept.
        const CliRun again = runCli({"import", sent, "--name", "OTHER", "--workspace", ws});
        // Exit code 1 when the name is taken, and the message points to --replace.
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("--replace")), qPrintable(again.err));
        QVERIFY(writeFile(sent, sampleBytes(QStringLiteral("1357"))));
        const CliRun replaced = runCli({"import", sent, "--name", "OTHER", "--replace", "--workspace", ws});
        QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
        QCOMPARE(contents(t.file(QStringLiteral("OTHER"))), sampleBytes(QStringLiteral("1357")));
        const CliRun history = runCli({"history", "OTHER", "--workspace", ws});
        QCOMPARE(history.exitCode, 0);
        QVERIFY2(history.out.contains(QString::fromLatin1(app::kReplacedByImport)), qPrintable(history.out));
        // The first tab-separated field of the history output is the kept entry's name, and the
        // replace output must mention it.
        QVERIFY(replaced.out.contains(history.out.section(u'\t', 0, 0)));
    }

    void cliExitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments"); // WS: the workspace, SRC: a good file, BAD: a refused one
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Rows show exit code 1 when the work itself fails and 2 when the arguments are wrong,
        // each with a fragment of the error text.
        QTest::newRow("import: a refused file")
            << QStringList{"import", "BAD", "--workspace", "WS"} << 1 << "the root element is";
        QTest::newRow("import: a missing file")
            << QStringList{"import", "NOWHERE", "--workspace", "WS"} << 1 << "does not exist";
        QTest::newRow("import: a hostile name")
            << QStringList{"import", "SRC", "--name", "../evil", "--workspace", "WS"} << 1
            << "cannot be a configuration name";
        QTest::newRow("import: a workspace that is no folder")
            << QStringList{"import", "SRC", "--workspace", "NOWHERE"} << 1 << "is not a folder";
        QTest::newRow("import: nothing to import")
            << QStringList{"import"} << 2 << "Usage: trenov5x-cli import";
        QTest::newRow("import: two files")
            << QStringList{"import", "SRC", "SRC"} << 2 << "unexpected argument";
        QTest::newRow("import: --name without a name")
            << QStringList{"import", "SRC", "--name"} << 2 << "--name needs a configuration NAME";
        QTest::newRow("import: an unknown option")
            << QStringList{"import", "SRC", "--force"} << 2 << "unexpected argument '--force'";
        QTest::newRow("export: no file")
            << QStringList{"export", "Plant_A", "--workspace", "WS"} << 2 << "give NAME and FILE";
        QTest::newRow("export: a missing configuration")
            << QStringList{"export", "Nope", "OUT", "--workspace", "WS"} << 1 << "does not exist";
        QTest::newRow("export: into a folder")
            << QStringList{"export", "Plant_A", "WS", "--workspace", "WS"} << 1 << "is a folder";
    }

    void cliExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TempWorkspace t;
        const QString ws = t.dir.path() + QStringLiteral("/ws");
        QVERIFY(writeFile(t.file(QStringLiteral("Plant_A")), sampleBytes(QStringLiteral("1"))));
        QVERIFY(writeFile(t.outside(QStringLiteral("good.xml")), sampleBytes(QStringLiteral("2"))));
        QVERIFY(writeFile(t.outside(QStringLiteral("bad.xml")), "<Other/>"));
        // The placeholders are swapped for real paths in the temporary folder; "NOWHERE" names a
        // path that is never created.
        for (QString &a : arguments) {
            if (a == u"WS")
                a = ws;
            else if (a == u"SRC")
                a = t.outside(QStringLiteral("good.xml"));
            else if (a == u"BAD")
                a = t.outside(QStringLiteral("bad.xml"));
            else if (a == u"NOWHERE")
                a = t.dir.filePath(QStringLiteral("nowhere"));
            else if (a == u"OUT")
                a = t.outside(QStringLiteral("out.xml"));
        }
        const QMap<QString, QByteArray> before = snapshot(t.dir.path());
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Every case, usage errors included, must leave the temporary folder unchanged.
        QCOMPARE(snapshot(t.dir.path()), before);
    }
};

// Gives a main that runs every private slot without creating a GUI application.
QTEST_GUILESS_MAIN(TstConfigurationTransfer)
#include "tst_configuration_transfer.moc"
