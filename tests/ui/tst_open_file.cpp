// Configurations that travel, through the real window over real folders:
// Open File (the Load page's button, Ctrl+O) with the file dialog answered by
// the test, the unsaved-work question first, a refused file that changes
// nothing, a used name answered with another name or a replacement, a file
// or folder dropped on the window, Export File from the Save page, and the
// start panel shown while nothing is open; Open Folder where no file manager
// opens it shows the path to copy.
#include "app/ConfigurationTransfer.h"
#include "app/UpdateHistory.h"
#include "config/ConfigurationFile.h"
#include "helper_window.h"
#include "lang/LanguageTexts.h"
#include "ui/ImportNameDialog.h"
#include "ui/PageStack.h"
#include "ui/ProjectCommands.h"
#include "ui/pages/PreferencesPage.h"
#include "ui/pages/ProjectPages.h"
#include "ui/pages/StartPanel.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using ui::ImportNameAnswer;
using ui::MainWindow;
using ui::MessageAnswer;

// Registering both types as metatypes lets QTest::addColumn and QFETCH carry a single name answer
// and a list of them as data-table columns.
Q_DECLARE_METATYPE(ui::ImportNameAnswer)
Q_DECLARE_METATYPE(QList<ui::ImportNameAnswer>)

namespace {

// Reads the whole file. When the file cannot be opened it returns an empty array, so comparing a
// missing file gives a mismatch against empty bytes rather than stopping the test.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts from new defaults and changes only the PIN, so each test tells configurations apart by
// PIN alone (1111 in the workspace, 2222 or 3333 in received files).
config::Configuration withPin(const QString &pin)
{
    config::Configuration c;
    c.setNewDefaults();
    c.pin = pin;
    return c;
}

// A program folder with Plant_A (PIN 1111), open or not, and a folder
// outside the workspace for the files that travel.
struct Fixture
{
    // Writes Plant_A and the program settings. With open false the settings name no configuration,
    // so the window starts with nothing open and shows the start panel. The language number goes
    // into the same settings.
    explicit Fixture(bool open = true, int language = 1)
    {
        folder.writeConfiguration(QStringLiteral("Plant_A"), withPin(QStringLiteral("1111")));
        folder.writeSettings(language, open ? QStringLiteral("Plant_A") : QString());
    }
    // Must be called before any action that asks for a file or a name, because both choosers are
    // replaced on the live window's commands after it is built.
    void start()
    {
        window = std::make_unique<MainWindow>(MainWindow::Options{folder.path(), &boxes});
        window->show();
        commands().setFileChooser(
            [this](QWidget *, const QString &, const QString &, const QString &filters, QString *) {
                ++fileAsked;
                askedFilters = filters;
                return fileAnswer;
            });
        // Records the taken name and the suggestion of each request, then replays nameAnswers
        // front first. Once the list is used up, a default-constructed answer is returned.
        commands().setNameChooser([this](QWidget *, const QString &taken, const QString &suggested) {
            namesAsked << taken;
            suggestions << suggested;
            return nameAnswers.isEmpty() ? ImportNameAnswer{} : nameAnswers.takeFirst();
        });
    }
    MainWindow &w() { return *window; }
    ui::ProjectCommands &commands() { return window->commands(); }
    // Ends with a slash so that file() and the history folders can be built by plain
    // concatenation.
    QString projects() const { return folder.path() + QStringLiteral("/Projects/"); }
    QString file(const QString &name) const
    {
        // For example, file("Plant_A") gives <program folder>/Projects/Plant_A/Configuration.xml.
        return projects() + name + QStringLiteral("/Configuration.xml");
    }
    // Paths in the temporary folder, outside the workspace, stand for files received from
    // elsewhere. The folder is removed with the fixture.
    QString outsidePath(const QString &name) const { return outside.filePath(name); }
    // Parent folders are created first, so nested paths such as "usb/Site 7/Configuration.xml" can
    // be written. A failed or short write ends the whole run through qFatal, so no test goes on
    // with a file that is missing.
    QString writeOutside(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = outside.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QStringList projectFolders() const
    {
        // Returns only subfolder names, without "." and "..". Tests use it to prove an import
        // created no folder.
        return QDir(projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // The existing PIN is selected before typing, so the new digits replace it instead of being
    // appended. This leaves unsaved work, which the unsaved-question tests rely on.
    void typePin(const QString &pin)
    {
        clickMenu(w(), "TntL_Phone_Menu");
        auto *edit = child<QLineEdit>(window.get(), "TntE_PIN");
        edit->selectAll();
        QTest::keyClicks(edit, pin);
    }
    void openFileFromLoadPage()
    {
        clickMenu(w(), "TntL_Load_Menu");
        child<QPushButton>(window.get(), "TntB_Open_File")->click();
    }

    // Members are destroyed in reverse order, so the window, declared last, goes before the
    // presenter and folders it was given.
    ProgramFolder folder;
    QTemporaryDir outside;
    // Records each message box and hands out the queued answers. Tests read it through shown,
    // texts() and answers.
    RecordingPresenter boxes;
    std::unique_ptr<MainWindow> window;
    QString fileAnswer;
    int fileAsked = 0;
    QString askedFilters;
    QList<ImportNameAnswer> nameAnswers;
    QStringList namesAsked;
    QStringList suggestions;
};

// Drags the local path onto the window and drops it there.
bool dropOnWindow(QWidget &window, const QString &path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

// Found by object name, so the lookup works whether the panel is visible or not.
QTreeWidget *recentList(MainWindow &w)
{
    return child<QTreeWidget>(&w, "StartRecentList");
}

ui::StartPanel *startPanel(MainWindow &w)
{
    return w.pages().startPanel();
}

} // namespace

class TstOpenFile : public QObject
{
    Q_OBJECT

private slots:
    // The first row takes the configuration name from the file's base name. The second row's file
    // is called Configuration.xml, so its name ("Site 7") comes from the enclosing folder, which
    // also proves a space in the name is kept.
    void openFileImportsAndOpensIt_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("throughShortcut");
        QTest::addColumn<QString>("name");
        QTest::newRow("a file from the Load page") << "mail/Plant_B.xml" << false << "Plant_B";
        QTest::newRow("Configuration.xml with Ctrl+O") << "usb/Site 7/Configuration.xml" << true << "Site 7";
    }

    void openFileImportsAndOpensIt()
    {
        QFETCH(QString, relative);
        QFETCH(bool, throughShortcut);
        QFETCH(QString, name);
        Fixture f;
        f.start();
        const QByteArray bytes = config::serializeConfiguration(withPin(QStringLiteral("2222")));
        // The received file has PIN 2222, so after the import it can be told apart from Plant_A's
        // 1111.
        f.fileAnswer = f.writeOutside(relative, bytes);
        if (throughShortcut) {
            // The window must be active before the key click, or the Ctrl+O shortcut would not
            // reach it.
            QVERIFY(activated(f.w()));
            QTest::keyClick(&f.w(), Qt::Key_O, Qt::ControlModifier);
        } else {
            f.openFileFromLoadPage();
        }
        QCOMPARE(f.fileAsked, 1);
        // The dialog must offer an XML filter. Only the "(*.xml)" part is checked, since the
        // wording before it depends on the language.
        QVERIFY(f.askedFilters.contains(QStringLiteral("(*.xml)")));
        // A successful import shows no message box at all.
        QCOMPARE(f.boxes.texts(), QStringList());
        QCOMPARE(f.w().session().configurationName(), name);
        QCOMPARE(f.w().session().configuration().pin, QStringLiteral("2222"));
        // The workspace copy must be byte-for-byte the received file, not a re-serialized version.
        QCOMPARE(contents(f.file(name)), bytes);
        QVERIFY(f.w().windowTitle().contains(name));
        // A freshly imported configuration is not marked as changed, so leaving it right away asks
        // no question.
        QVERIFY(!f.w().isChanged());
        if (!throughShortcut) {
            // The Load page lists it, chosen.
            auto *list = child<QListWidget>(&f.w(), "TntLB_LoadConf");
            QVERIFY(list->currentItem());
            QCOMPARE(list->currentItem()->text(), name);
        }
    }

    void cancelledDialogDoesNothing()
    {
        Fixture f;
        f.start();
        // The chooser returns the empty fileAnswer, which the code treats as a cancel. Plant_A
        // stays open and no project folder is added.
        f.openFileFromLoadPage();
        QCOMPARE(f.fileAsked, 1);
        QCOMPARE(f.w().session().configurationName(), QStringLiteral("Plant_A"));
        QCOMPARE(f.projectFolders(), QStringList{QStringLiteral("Plant_A")});
    }

    void refusedFileChangesNothingAndSaysWhy()
    {
        Fixture f;
        f.start();
        // The content is well-formed XML but has the wrong root element, so loading is refused
        // with a reason rather than a parse error.
        f.fileAnswer = f.writeOutside(QStringLiteral("Plant_B.xml"), "<Language/>");
        f.openFileFromLoadPage();
        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.boxes.shown.first().kind, ui::MessageKind::Error);
        // The error text is the translated load error, then a newline, then the loader's reason.
        QVERIFY(f.boxes.texts().first().startsWith(englishMessage(u"Error_Load_Conf") + u'\n'));
        QVERIFY(f.boxes.texts().first().contains(QStringLiteral("the root element is")));
        QCOMPARE(f.w().session().configurationName(), QStringLiteral("Plant_A"));
        // The session keeps its configuration, PIN 1111, and no Plant_B folder appears.
        QCOMPARE(f.w().session().configuration().pin, QStringLiteral("1111"));
        QCOMPARE(f.projectFolders(), QStringList{QStringLiteral("Plant_A")});
    }

    void unsavedWorkIsAskedAboutFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("storedPin");
        // Answers are stored as int and turned back into MessageAnswer at the call. Cancel leaves
        // the disk at 1111 with nothing imported. No drops the typed 9999 but imports. Yes writes
        // 9999 to Plant_A first and then imports.
        QTest::newRow("Cancel stops") << int(MessageAnswer::Cancel) << false << "1111";
        QTest::newRow("No drops the edit") << int(MessageAnswer::No) << true << "1111";
        QTest::newRow("Yes saves first") << int(MessageAnswer::Yes) << true << "9999";
    }

    void unsavedWorkIsAskedAboutFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, imported);
        QFETCH(QString, storedPin);
        Fixture f;
        f.start();
        f.typePin(QStringLiteral("9999"));
        f.fileAnswer = f.writeOutside(QStringLiteral("Plant_B.xml"),
                                      config::serializeConfiguration(withPin(QStringLiteral("2222"))));
        // One queued answer, consumed by the unsaved-work question, which must be the first box
        // shown.
        f.boxes.answers = {MessageAnswer(answer)};
        f.openFileFromLoadPage();
        QCOMPARE(f.boxes.texts().first(), englishMessage(u"Mes_NewConf_Save_OldConf"));
        QCOMPARE(f.w().session().configurationName(),
                 imported ? QStringLiteral("Plant_B") : QStringLiteral("Plant_A"));
        QCOMPARE(QFileInfo::exists(f.file(QStringLiteral("Plant_B"))), imported);
        // Plant_A is read back from disk, apart from the session, to see whether the edit was
        // saved.
        config::Configuration stored;
        QCOMPARE(config::loadConfigurationFile(f.file(QStringLiteral("Plant_A")), stored).status,
                 config::LoadStatus::Loaded);
        QCOMPARE(stored.pin, storedPin);
        // After a cancel the unsaved 9999 must still be in the open session, not just on screen.
        if (!imported)
            QCOMPARE(f.w().session().configuration().pin, QStringLiteral("9999"));
    }

    void usedNameAsksForAnotherOrToReplace_data()
    {
        QTest::addColumn<QList<ImportNameAnswer>>("answers");
        QTest::addColumn<QString>("opened"); // empty: nothing changed
        QTest::addColumn<QStringList>("boxes");
        using C = ImportNameAnswer::Choice;
        // The "a used name" row expects the chooser to be asked again without an error box. The
        // "refused name" row expects one error box with the invalid-name text, a newline and the
        // name typed, then a second request.
        QTest::newRow("cancel") << QList<ImportNameAnswer>{{C::Cancel, {}}} << QString() << QStringList();
        QTest::newRow("another name") << QList<ImportNameAnswer>{{C::Rename, QStringLiteral("Plant_A_mail")}}
                                      << "Plant_A_mail" << QStringList();
        QTest::newRow("a used name, then a free one")
            << QList<ImportNameAnswer>{{C::Rename, QStringLiteral("Plant_A")},
                                       {C::Rename, QStringLiteral("New")}}
            << "New" << QStringList();
        QTest::newRow("a refused name, then a free one")
            << QList<ImportNameAnswer>{{C::Rename, QStringLiteral("../x")},
                                       {C::Rename, QStringLiteral("Free")}}
            << "Free" << QStringList{englishMessage(u"Error_Conf_Name_Not_Valid") + QStringLiteral("\n../x")};
        QTest::newRow("replace") << QList<ImportNameAnswer>{{C::Replace, {}}} << "Plant_A" << QStringList();
    }

    void usedNameAsksForAnotherOrToReplace()
    {
        QFETCH(QList<ImportNameAnswer>, answers);
        QFETCH(QString, opened);
        QFETCH(QStringList, boxes);
        // Nothing is open, so no unsaved-work question comes first. The received file is named
        // Plant_A.xml to collide with the existing Plant_A.
        Fixture f(false);
        f.start();
        const QByteArray old = contents(f.file(QStringLiteral("Plant_A")));
        const QByteArray received = config::serializeConfiguration(withPin(QStringLiteral("2222")));
        f.fileAnswer = f.writeOutside(QStringLiteral("Plant_A.xml"), received);
        f.nameAnswers = answers;
        f.openFileFromLoadPage();
        QCOMPARE(f.namesAsked.first(), QStringLiteral("Plant_A"));
        // The first request names the taken name, and its suggestion adds "_2" to it.
        QCOMPARE(f.suggestions.first(), QStringLiteral("Plant_A_2"));
        QCOMPARE(f.boxes.texts(), boxes);
        QCOMPARE(f.w().session().configurationName(), opened);
        // Built before the branches so both the replace and rename cases can inspect Plant_A's
        // history folder.
        const app::UpdateHistory history(f.projects() + QStringLiteral("Plant_A/"));
        if (opened.isEmpty()) {
            QCOMPARE(f.projectFolders(), QStringList{QStringLiteral("Plant_A")});
            return;
        }
        QCOMPARE(contents(f.file(opened)), received);
        QCOMPARE(f.w().session().configuration().pin, QStringLiteral("2222"));
        // Replacing overwrites Plant_A with the received bytes. The previous bytes must survive as
        // exactly one history entry, listed on the Load page with the replaced-by-import outcome
        // in column 1.
        if (opened == u"Plant_A") {
            // The replaced file is kept in the history, and the Load page shows it.
            const QList<app::HistoryEntry> entries = history.entries();
            QCOMPARE(entries.size(), 1);
            QCOMPARE(
                contents(history.entryFolder(entries.first().name) + QStringLiteral("Configuration.xml")),
                old);
            auto *historyList = child<QTreeWidget>(&f.w(), "HistoryList");
            QCOMPARE(historyList->topLevelItemCount(), 1);
            QCOMPARE(historyList->topLevelItem(0)->text(1), f.w().texts().text(u"Hist_Replaced_Import"));
        } else {
            // Any rename leaves Plant_A's file untouched and adds no history entry.
            QCOMPARE(contents(f.file(QStringLiteral("Plant_A"))), old);
            QVERIFY(history.entries().isEmpty());
        }
    }

    void droppedFileOrFolderIsOpened_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a file") << false;
        QTest::newRow("a folder") << true;
    }

    void droppedFileOrFolderIsOpened()
    {
        QFETCH(bool, folder);
        Fixture f;
        f.start();
        const QByteArray bytes = config::serializeConfiguration(withPin(QStringLiteral("3333")));
        // In the folder row the folder Plant_D itself is dropped. Both rows must open a
        // configuration named Plant_D.
        const QString file = f.writeOutside(
            folder ? QStringLiteral("Plant_D/Configuration.xml") : QStringLiteral("Plant_D.xml"), bytes);
        QVERIFY(dropOnWindow(f.w(), folder ? QFileInfo(file).absolutePath() : file));
        // QTRY_COMPARE polls until its timeout, so an open that happens after the drop handler
        // returns still passes.
        QTRY_COMPARE(f.w().session().configurationName(), QStringLiteral("Plant_D"));
        QCOMPARE(contents(f.file(QStringLiteral("Plant_D"))), bytes);
        // Dropping never opens the file dialog.
        QCOMPARE(f.fileAsked, 0);
    }

    // Plain text and a drop with two URLs are both refused at the enter stage, so only a single
    // path is taken. The two files need not exist, because nothing reaches the drop.
    void dropOfAnythingElseIsNotTaken()
    {
        Fixture f;
        f.start();
        QMimeData text;
        text.setText(QStringLiteral("Plant_Z"));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.w(), &enter);
        QVERIFY(!enter.isAccepted());
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(f.outsidePath(QStringLiteral("a.xml"))),
                     QUrl::fromLocalFile(f.outsidePath(QStringLiteral("b.xml")))});
        QDragEnterEvent enterTwo(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.w(), &enterTwo);
        QVERIFY(!enterTwo.isAccepted());
    }

    void exportWritesTheSavedFile_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("exportedPin"); // empty: nothing written
        // exportedPin is the PIN expected in the written file, or empty when nothing may be
        // written. In the first row the answer is never queued, because no question is asked
        // without unsaved work.
        QTest::newRow("nothing unsaved: no question") << false << int(MessageAnswer::Ok) << "1111";
        QTest::newRow("unsaved, Yes saves first") << true << int(MessageAnswer::Yes) << "9999";
        QTest::newRow("unsaved, No exports the saved file") << true << int(MessageAnswer::No) << "1111";
        QTest::newRow("unsaved, Cancel") << true << int(MessageAnswer::Cancel) << "";
    }

    void exportWritesTheSavedFile()
    {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(QString, exportedPin);
        Fixture f;
        f.start();
        if (edited)
            f.typePin(QStringLiteral("9999"));
        clickMenu(f.w(), "TntL_Save_Menu");
        auto *page = qobject_cast<ui::SavePage *>(f.w().page(ui::PageId::Save));
        QVERIFY(page);
        QString suggested;
        int asked = 0;
        // The chooser answers a path with no extension, and the export must add ".xml", giving
        // sent.xml.
        page->setExportFileChooser(
            [&](QWidget *, const QString &, const QString &s, const QString &, QString *) {
                ++asked;
                suggested = s;
                return f.outsidePath(QStringLiteral("sent")); // no ending: .xml is added
            });
        if (edited)
            f.boxes.answers = {MessageAnswer(answer)};
        // With unsaved work, the first box must be the save-first question answered from the
        // queue.
        child<QPushButton>(&f.w(), "TntB_Export_File")->click();
        const QString target = f.outsidePath(QStringLiteral("sent.xml"));
        if (edited)
            QCOMPARE(f.boxes.texts().first(), englishMessage(u"Exp_Save_First"));
        // After Cancel the chooser is never asked and no file appears.
        if (exportedPin.isEmpty()) {
            QCOMPARE(asked, 0);
            QVERIFY(!QFileInfo::exists(target));
            return;
        }
        QCOMPARE(asked, 1);
        // The suggested target is the configuration name plus .xml in the home folder.
        QCOMPARE(suggested, QDir::home().filePath(QStringLiteral("Plant_A.xml")));
        // The export copies the stored file byte for byte. That is why "No" still exports 1111
        // while the unsaved 9999 stays only in the window.
        QCOMPARE(contents(target), contents(f.file(QStringLiteral("Plant_A"))));
        config::Configuration sent;
        QCOMPARE(config::loadConfigurationFile(target, sent).status, config::LoadStatus::Loaded);
        QCOMPARE(sent.pin, exportedPin);
        // The last box confirms the write, followed by a newline and the native form of the target
        // path.
        QCOMPARE(f.boxes.texts().constLast(),
                 englishMessage(u"Exp_Written") + u'\n' + QDir::toNativeSeparators(target));
    }

    void exportIntoAFolderIsRefused()
    {
        Fixture f;
        f.start();
        clickMenu(f.w(), "TntL_Save_Menu");
        auto *page = qobject_cast<ui::SavePage *>(f.w().page(ui::PageId::Save));
        // A folder named like an XML file makes the chosen target a directory.
        QVERIFY(QDir().mkpath(f.outsidePath(QStringLiteral("folder.xml"))));
        page->setExportFileChooser([&](QWidget *, const QString &, const QString &, const QString &,
                                       QString *) { return f.outsidePath(QStringLiteral("folder.xml")); });
        child<QPushButton>(&f.w(), "TntB_Export_File")->click();
        // Exactly one error box is shown, ending with "is a folder", and the directory is left in
        // place.
        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.boxes.shown.first().kind, ui::MessageKind::Error);
        QVERIFY(f.boxes.texts().first().startsWith(englishMessage(u"Error_Write_File")));
        QVERIFY(f.boxes.texts().first().endsWith(QStringLiteral("is a folder")));
        QVERIFY(QFileInfo(f.outsidePath(QStringLiteral("folder.xml"))).isDir());
    }

    void startPanelListsRecentConfigurationsAndEnterOpensOne()
    {
        Fixture f(false);
        const QDateTime base(QDate(2026, 3, 10), QTime(8, 15));
        // Plant_A (written by the fixture) oldest, then Plant_C, then Plant_B.
        const QList<std::pair<QString, int>> ages = {{"Plant_A", 0}, {"Plant_B", 2}, {"Plant_C", 1}};
        for (const auto &[name, days] : ages) {
            if (name != u"Plant_A")
                f.folder.writeConfiguration(name, withPin(QStringLiteral("%1").arg(days)));
            QFile file(f.file(name));
            // The file has to be open before setFileTime can change its modification time.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(base.addDays(days), QFileDevice::FileModificationTime));
        }
        app::UpdateHistory history(f.projects() + QStringLiteral("Plant_C/"));
        QString error;
        // Begins and completes one history entry for Plant_C stamped at base with outcome
        // "updated". The panel shows it in column 2 as the time, a dash and the translated
        // outcome.
        const std::optional<QString> entry = history.begin(base, "x", "image", &error);
        QVERIFY(entry);
        app::HistoryEntry e;
        e.name = *entry;
        e.time = base;
        e.outcome = QStringLiteral("updated");
        QVERIFY(history.complete(e, &error));
        // The window is started only after the files and history exist, so the panel lists them
        // from the start.
        f.start();

        ui::StartPanel *panel = startPanel(f.w());
        QVERIFY(panel->isVisible());
        // No page is shown while nothing is open. The start panel takes that place.
        QCOMPARE(f.w().currentPage(), ui::PageId::None);
        QCOMPARE(panel->listedNames(), (QStringList{"Plant_B", "Plant_C", "Plant_A"}));
        QTreeWidget *list = recentList(f.w());
        // Row 0 is Plant_B, changed two days after base. It has no history, so column 2 holds the
        // no-update text.
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("2026-03-12 08:15"));
        QCOMPARE(list->topLevelItem(0)->text(2), f.w().texts().text(u"Start_No_Update"));
        QCOMPARE(list->topLevelItem(1)->text(2),
                 QStringLiteral("2026-03-10 08:15 \u2013 ") + f.w().texts().text(u"Hist_Updated"));

        // Down, then Enter: the second opens.
        list->setFocus();
        // The test expects Down to move from the first row to the second (Plant_C), and Return to
        // open it without any message box.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(f.w().session().configurationName(), QStringLiteral("Plant_C"));
        QCOMPARE(f.w().session().configuration().pin, QStringLiteral("1"));
        QVERIFY(!panel->isVisible());
        QCOMPARE(f.boxes.texts(), QStringList());
    }

    void startPanelOpensWithOneClickAndLeadsToNewAndOpenFile()
    {
        Fixture f(false);
        f.start();
        ui::StartPanel *panel = startPanel(f.w());
        QCOMPARE(panel->listedNames(), QStringList{QStringLiteral("Plant_A")});
        // The panel's open-file button uses the same file chooser, asked once. With the empty
        // answer nothing opens.
        child<QPushButton>(&f.w(), "TntB_Start_Open_File")->click();
        QCOMPARE(f.fileAsked, 1);
        child<QPushButton>(&f.w(), "TntB_Start_New")->click();
        QCOMPARE(f.w().currentPage(), ui::PageId::New);
        // Returning to PageId::None with nothing open brings the panel back, so a single click on
        // its first row can be tested.
        f.w().showPage(ui::PageId::None);
        QVERIFY(panel->isVisible());
        QTreeWidget *list = recentList(f.w());
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(f.w().session().configurationName(), QStringLiteral("Plant_A"));
        QVERIFY(!panel->isVisible());
    }

    void startPanelHiddenWhileAConfigurationIsOpen()
    {
        // The settings name Plant_A, so it opens at start. The page is still None, but the panel
        // stays hidden.
        Fixture f(true);
        f.start();
        QCOMPARE(f.w().currentPage(), ui::PageId::None);
        QVERIFY(!startPanel(f.w())->isVisible());
    }

    void startPanelOfAnEmptyWorkspaceSaysSo()
    {
        Fixture f(false);
        // Removing the only configuration leaves an empty workspace.
        QVERIFY(QDir(f.projects() + QStringLiteral("Plant_A")).removeRecursively());
        f.start();
        QVERIFY(startPanel(f.w())->listedNames().isEmpty());
        QTreeWidget *list = recentList(f.w());
        // The empty list still shows one row with the no-configurations text. Pressing Return on
        // that row must open nothing, leaving the name empty.
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), f.w().texts().text(u"Start_None"));
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(f.w().session().configurationName(), QString());
    }

    // addLanguageRows supplies the "language" column read below.
    void startPanelControlsAreNamedInEveryLanguage_data() { addLanguageRows(); }

    void startPanelControlsAreNamedInEveryLanguage()
    {
        QFETCH(int, language);
        Fixture f(false, language);
        f.start();
        ui::StartPanel *panel = startPanel(f.w());
        lang::LanguageTexts texts;
        // A separate text set is loaded from the program folder's Language folder as the expected
        // translations.
        texts.applyLanguage(language, f.folder.path() + QStringLiteral("/Language/"));
        const QList<std::pair<const char *, const char *>> captions = {
            {"L_Start_Title", "Start_Title"},
            {"TntB_Start_New", "Start_New"},
            {"TntB_Start_Open_File", "Caption_Open_File"},
            {"L_Start_Recent", "Start_Recent"},
            {"L_Start_Workspace", "Start_Workspace"},
            {"TntB_Start_Open_Folder", "TntBtn_Open_Workspace"},
        };
        // Each control is found by object name, and its accessible name must equal the translation
        // of its key.
        for (const auto &[name, key] : captions) {
            auto *control = panel->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(control, name);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), texts.text(QString::fromLatin1(key)));
        }
        QTreeWidget *list = recentList(f.w());
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name),
                 texts.text(u"Start_Recent"));
        QCOMPARE(list->headerItem()->text(1), texts.text(u"Start_Col_Changed"));
        auto *path = child<QLabel>(&f.w(), "L_Start_Workspace_Path");
        // The path label's accessible name must contain the visible path, so screen readers
        // announce the path itself.
        QVERIFY(QAccessible::queryAccessibleInterface(path)->text(QAccessible::Name).contains(path->text()));
        // Every control of the panel is reached with Tab.
        for (QWidget *w : panel->findChildren<QWidget *>()) {
            if (qobject_cast<QPushButton *>(w) || w == list)
                QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
        }
        // For every language but 1, the loaded intro must differ from the built-in text, which
        // shows the language file was really applied.
        if (language != 1)
            QVERIFY(texts.text(u"Start_Intro") != lang::builtinText(u"Start_Intro"));
    }

    void startPanelOpenFolderOpensTheWorkspace()
    {
        Fixture f(false);
        f.start();
        QUrl opened;
        startPanel(f.w())->setFolderOpener([&](const QUrl &url) {
            opened = url;
            return true;
        });
        child<QPushButton>(&f.w(), "TntB_Start_Open_Folder")->click();
        QCOMPARE(opened, QUrl::fromLocalFile(f.w().session().workspace().folder()));
    }

    void openFolderWithoutAFileManagerShowsThePathToCopy_data()
    {
        QTest::addColumn<bool>("fromStartPanel");
        QTest::newRow("start panel") << true;
        QTest::newRow("Software Preferences") << false;
    }

    void openFolderWithoutAFileManagerShowsThePathToCopy()
    {
        QFETCH(bool, fromStartPanel);
        Fixture f(false, 3);
        f.start();
        int tried = 0;
        // Returning false stands for a system with no file manager. The counter proves exactly one
        // attempt is made before the fallback.
        const auto noFileManager = [&](const QUrl &) {
            ++tried;
            return false;
        };
        if (fromStartPanel) {
            startPanel(f.w())->setFolderOpener(noFileManager);
            child<QPushButton>(&f.w(), "TntB_Start_Open_Folder")->click();
        } else {
            clickMenu(f.w(), "TntL_Preference_Menu");
            qobject_cast<ui::PreferencesPage *>(f.w().page(ui::PageId::Preferences))
                ->setFolderOpener(noFileManager);
            child<QPushButton>(&f.w(), "TntBtn_Open_Workspace")->click();
        }
        QCOMPARE(tried, 1);
        // The fallback dialog is a child of the window found by object name. QTRY_VERIFY allows it
        // to appear after the click returns.
        auto *dialog = f.w().findChild<QDialog *>(QStringLiteral("FolderPathDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        const QString folder = QDir::toNativeSeparators(f.w().session().workspace().folder());
        auto *path = child<QLineEdit>(dialog, "FolderPath");
        // The path is shown in native form, read-only and fully selected, so it can be copied at
        // once.
        QCOMPARE(path->text(), folder);
        QVERIFY(path->isReadOnly());
        QCOMPARE(path->selectedText(), folder);
        QVERIFY(dialog->findChild<QLabel *>()->text().startsWith(f.w().texts().text(u"Mes_No_File_Manager")));
        // The clipboard is cleared first, so the comparison proves the copy button wrote the path.
        QGuiApplication::clipboard()->clear();
        child<QPushButton>(dialog, "FolderPathCopy")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), folder);
        dialog->close();
        // After closing, the dialog must stop being a child of the window, polled until the QTRY
        // timeout.
        QTRY_VERIFY(!f.w().findChild<QDialog *>(QStringLiteral("FolderPathDialog")));
    }

    void newConfigurationNameIsSelectedSoTypingReplacesIt()
    {
        Fixture f;
        f.start();
        clickMenu(f.w(), "TntL_New_Menu");
        auto *name = child<QLineEdit>(&f.w(), "TntE_NewConf");
        name->setFocus();
        // The typed name alone must remain, which requires any prefilled text to be selected when
        // the field takes focus.
        QTest::keyClicks(name, QStringLiteral("Plant_B"));
        QCOMPARE(name->text(), QStringLiteral("Plant_B"));
    }

    void nameDialogJudgesTheTypedName()
    {
        lang::LanguageTexts texts;
        texts.applyBuiltinTexts();
        // The dialog is built without a window. The predicate marks Plant_A and Used as taken.
        ui::ImportNameDialog dialog(
            texts, QStringLiteral("Plant_A"), QStringLiteral("Plant_A_2"),
            [](const QString &name) { return name == u"Plant_A" || name == u"Used"; });
        auto *name = child<QLineEdit>(&dialog, "ImportName");
        auto *import = child<QPushButton>(&dialog, "ImportUnderName");
        auto *problem = child<QLabel>(&dialog, "ImportNameProblem");
        // It opens with the suggestion filled in and fully selected, and with Import enabled.
        QCOMPARE(name->text(), QStringLiteral("Plant_A_2"));
        QCOMPARE(name->selectedText(), QStringLiteral("Plant_A_2"));
        QVERIFY(import->isEnabled());
        // A taken name and an invalid name each disable Import with their own problem text. That
        // same text is also set as the field's accessible description.
        name->setText(QStringLiteral("Used"));
        QVERIFY(!import->isEnabled());
        QCOMPARE(problem->text(), texts.text(u"Imp_Name_Used"));
        name->setText(QStringLiteral("a/b"));
        QVERIFY(!import->isEnabled());
        QCOMPARE(problem->text(), texts.text(u"Error_Conf_Name_Not_Valid"));
        QCOMPARE(name->accessibleDescription(), problem->text());
        name->setText(QStringLiteral("Fresh"));
        QVERIFY(import->isEnabled());
        import->click();
        QCOMPARE(dialog.answer().choice, ImportNameAnswer::Choice::Rename);
        QCOMPARE(dialog.answer().name, QStringLiteral("Fresh"));
        child<QPushButton>(&dialog, "ImportReplace")->click();
        QCOMPARE(dialog.answer().choice, ImportNameAnswer::Choice::Replace);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. A slot ending in _data
// supplies the rows for the test of the same name.
QTEST_MAIN(TstOpenFile)
#include "tst_open_file.moc"
