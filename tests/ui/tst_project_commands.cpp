// New, Load, Save, Save As and the close query through the real window, with
// the message boxes answered in advance, against real folders and files.
#include "app/Settings.h"
#include "config/ConfigurationFile.h"
#include "helper_window.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using ui::MainWindow;
using ui::MessageAnswer;

namespace {

// Builds a program folder on disk, opens a MainWindow over it and drives the window's pages by
// clicking menu labels and buttons found by object name; tests then read results back through the
// folder, the session and `boxes`.
struct Fixture
{
    // A program folder with Plant_A (PIN 1111) and, when `open`, Plant_A open.
    explicit Fixture(bool open = true)
    {
        // Only the PIN is set and the rest keeps its default values; this file is what later tests
        // compare byte for byte against `old`.
        config::Configuration a;
        a.pin = QStringLiteral("1111");
        folder.writeConfiguration(QStringLiteral("Plant_A"), a);
        // An empty name in the settings makes the window start with nothing open, which the title
        // shows as " - #NO_CONF#".
        folder.writeSettings(1, open ? QStringLiteral("Plant_A") : QString());
        start();
    }
    void start()
    {
        // The window gets the folder path and a pointer to `boxes`, so tests can preset answers
        // and inspect every message box it shows instead of waiting for a user.
        window = std::make_unique<MainWindow>(MainWindow::Options{folder.path(), &boxes});
        window->show();
    }
    MainWindow &w() { return *window; }
    app::Session &session() { return window->session(); }
    // The trailing slash lets callers append a folder name directly, as in projects() + "Plant_B".
    QString projects() const { return folder.path() + QStringLiteral("/Projects/"); }
    // Reads the settings file from disk on each call, so a check sees what the window actually
    // wrote.
    app::AppSettings settings() const
    {
        return app::readSettings(folder.path() + QStringLiteral("/Setting/setting.xml"));
    }
    // Lists files as well as folders, without dot entries, so a stray entry left by a refused
    // command shows up in comparisons.
    QStringList projectFolders() const
    {
        return QDir(projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Selecting all first makes the typed text replace the whole PIN rather than append to it;
    // keyClicks sends real key events, as a user would.
    void typePin(const QString &pin)
    {
        clickMenu(w(), "TntL_Phone_Menu");
        auto *edit = child<QLineEdit>(window.get(), "TntE_PIN");
        edit->selectAll();
        QTest::keyClicks(edit, pin);
    }
    // The name is set directly and the button clicked; any question the command raises is answered
    // from `boxes.answers`, which must be set before calling.
    void newConfiguration(const QString &name)
    {
        clickMenu(w(), "TntL_New_Menu");
        child<QLineEdit>(window.get(), "TntE_NewConf")->setText(name);
        child<QPushButton>(window.get(), "TntB_NewConf")->click();
    }
    // QVERIFY2 on a missing or duplicated name returns only from this helper; the failure is
    // recorded, but the calling test keeps running.
    void load(const QString &name)
    {
        clickMenu(w(), "TntL_Load_Menu");
        auto *list = child<QListWidget>(window.get(), "TntLB_LoadConf");
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        list->setCurrentItem(found[0]);
        child<QPushButton>(window.get(), "TntB_LoadConf")->click();
    }
    void save()
    {
        clickMenu(w(), "TntL_Save_Menu");
        child<QPushButton>(window.get(), "TntB_SaveConf")->click();
    }
    // Save and Save As share one page; Save As takes its name from the TntE_SaveAsConf field.
    void saveAs(const QString &name)
    {
        clickMenu(w(), "TntL_Save_Menu");
        child<QLineEdit>(window.get(), "TntE_SaveAsConf")->setText(name);
        child<QPushButton>(window.get(), "TntB_SaveAsConf")->click();
    }
    // Tests read an empty result as "no file written yet", as in the new-folder case.
    QByteArray file(const QString &name) const
    {
        return folder.readFile(QStringLiteral("Projects/%1/Configuration.xml").arg(name));
    }

    ProgramFolder folder;
    RecordingPresenter boxes;
    // Declared last, so it is destroyed first, before the `boxes` it points to and the folder it
    // reads.
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Each slot builds its own Fixture, so every test starts from a fresh program folder and window.
class TestProjectCommands : public QObject
{
    Q_OBJECT

private slots:
    // With nothing open there is no old configuration to offer for saving, so loading shows no
    // box, names Plant_A in the title and settings, and leaves the window unchanged.
    void loadWithNoConfigurationOpenAsksNothing()
    {
        Fixture f(false);
        QVERIFY(f.w().windowTitle().endsWith(QStringLiteral(" - #NO_CONF#")));
        f.load(QStringLiteral("Plant_A"));
        QVERIFY(f.boxes.shown.isEmpty());
        QCOMPARE(f.w().windowTitle(), QStringLiteral("Corvantis - TRENOV5x - Plant_A"));
        QCOMPARE(f.session().configuration().pin, QStringLiteral("1111"));
        QCOMPARE(f.settings().configurationName, QStringLiteral("Plant_A"));
        QVERIFY(!f.w().isChanged());                                        // as it is on disk
        QVERIFY(child<QListWidget>(&f.w(), "TntLB_LoadConf")->isVisible()); // the page stays
    }

    void doubleClickOnALineLoadsIt()
    {
        Fixture f(false);
        clickMenu(f.w(), "TntL_Load_Menu");
        auto *list = child<QListWidget>(&f.w(), "TntLB_LoadConf");
        // No row is current when the page opens; the single click selects the row, then the double
        // click loads it.
        QCOMPARE(list->currentRow(), -1);
        QListWidgetItem *item = list->findItems(QStringLiteral("Plant_A"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        const QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(f.session().configurationName(), QStringLiteral("Plant_A"));
        QVERIFY(f.boxes.shown.isEmpty());
    }

    // A plain file under Projects is left out, while a folder is listed even without a
    // Configuration.xml; sorting makes the check independent of listing order.
    void projectListShowsFoldersOnly()
    {
        Fixture f;
        f.folder.writeFile(QStringLiteral("Projects/notes.txt"), "a file");
        QVERIFY(QDir().mkpath(f.projects() + QStringLiteral("Empty folder")));
        clickMenu(f.w(), "TntL_Load_Menu");
        auto *list = child<QListWidget>(&f.w(), "TntLB_LoadConf");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        names.sort();
        QCOMPARE(names, (QStringList{"Empty folder", "Plant_A"}));
        QCOMPARE(list->selectedItems().size(), 0);
    }

    // The New page is prefilled with the open name, so clicking at once tries to create Plant_A
    // again; one refusal box appears and the session keeps Plant_A.
    void newWithTheOpenNameIsAlreadyUsed()
    {
        Fixture f;
        clickMenu(f.w(), "TntL_New_Menu");
        QCOMPARE(child<QLineEdit>(&f.w(), "TntE_NewConf")->text(), QStringLiteral("Plant_A"));
        child<QPushButton>(&f.w(), "TntB_NewConf")->click();
        QCOMPARE(f.boxes.texts(), QStringList{englishMessage(u"Mes_NewConf_Already_Used")});
        QCOMPARE(f.session().configurationName(), QStringLiteral("Plant_A"));
    }

    void newOpensAnEmptyFolderWithTheDefaults()
    {
        Fixture f;
        // Typing "5" marks the open configuration changed, so New first asks whether to save it;
        // answering No discards the edit.
        f.typePin(QStringLiteral("5"));
        f.boxes.answers = {MessageAnswer::No};
        f.newConfiguration(QStringLiteral("Plant_B"));
        QCOMPARE(f.boxes.texts(), QStringList{englishMessage(u"Mes_NewConf_Save_OldConf")});
        QVERIFY(QFileInfo(f.projects() + QStringLiteral("Plant_B")).isDir());
        QVERIFY(f.file(QStringLiteral("Plant_B")).isEmpty()); // nothing written until the first save
        QCOMPARE(f.settings().configurationName, QStringLiteral("Plant_B"));
        QCOMPARE(f.w().windowTitle(), QStringLiteral("Corvantis - TRENOV5x - Plant_B"));
        QCOMPARE(f.session().configuration().pin, QString());
        QCOMPARE(child<QLineEdit>(&f.w(), "TntE_NewConf")->text(), QString()); // emptied by the defaults
        QVERIFY(!f.w().isChanged()); // nothing to save until it is edited
    }

    // With nothing open, Save shows no box and writes nothing even after an edit; Plant_A stays
    // the only folder.
    void saveWithNoneOpenDoesNothing()
    {
        Fixture f(false);
        f.typePin(QStringLiteral("42"));
        f.save();
        QVERIFY(f.boxes.shown.isEmpty());
        QCOMPARE(f.projectFolders(), QStringList{"Plant_A"});
    }

    void saveAsWritesANewFolderAndLeavesTheOldOne()
    {
        Fixture f;
        const QByteArray old = f.file(QStringLiteral("Plant_A"));
        f.typePin(QStringLiteral("2222"));
        // No answers the question about saving Plant_A, so its file stays as read, while Plant_B
        // receives the edited PIN 2222 and the saved notice is the second box.
        f.boxes.answers = {MessageAnswer::No};
        f.saveAs(QStringLiteral("Plant_B"));
        QCOMPARE(f.boxes.texts(), (QStringList{englishMessage(u"Mes_NewConf_Save_OldConf"),
                                               englishMessage(u"Mes_Configuration_Saved")}));
        QCOMPARE(f.file(QStringLiteral("Plant_A")), old);
        QCOMPARE(f.file(QStringLiteral("Plant_B")),
                 config::serializeConfiguration(f.session().configuration()));
        QCOMPARE(f.session().configuration().pin, QStringLiteral("2222"));
        QCOMPARE(f.w().windowTitle(), QStringLiteral("Corvantis - TRENOV5x - Plant_B"));
        QCOMPARE(f.settings().configurationName, QStringLiteral("Plant_B"));
    }

    void changedFlagAndTheCloseQuestion()
    {
        {
            Fixture f; // start, close: nothing asked
            QVERIFY(f.w().close());
            QVERIFY(f.boxes.shown.isEmpty());
        }
        {
            Fixture f; // the PIN edited: asked
            f.typePin(QStringLiteral("1"));
            f.boxes.answers = {MessageAnswer::Cancel};
            // Cancel on the close question makes close() return false, so the window stays open.
            QVERIFY(!f.w().close());
            QCOMPARE(f.boxes.texts(), QStringList{englishMessage(u"On_CLose_Save_Conf")});
        }
        {
            Fixture f; // edit, save, close: nothing left to save, nothing asked
            f.typePin(QStringLiteral("2"));
            f.save();
            f.boxes.shown.clear();
            QVERIFY(f.w().close());
            QVERIFY(f.boxes.shown.isEmpty());
        }
    }

    void closeWithARefusedPinStaysOpen()
    {
        Fixture f;
        const QByteArray old = f.file(QStringLiteral("Plant_A"));
        f.typePin(QStringLiteral("123456789"));
        // Yes tries to save, the PIN 123456789 is refused, so three boxes follow: the question, an
        // error about the PIN, and the failed-save-on-close notice; close() returns false and
        // Plant_A's file keeps its old bytes.
        f.boxes.answers = {MessageAnswer::Yes};
        QVERIFY(!f.w().close());
        QCOMPARE(f.boxes.texts(),
                 (QStringList{englishMessage(u"On_CLose_Save_Conf"), englishMessage(u"Error_in_Pin"),
                              englishMessage(u"Error_Save_On_Close")}));
        QCOMPARE(f.boxes.shown[1].kind, ui::MessageKind::Error);
        QCOMPARE(f.file(QStringLiteral("Plant_A")), old);
        QCOMPARE(f.w().focusWidget(), child<QLineEdit>(&f.w(), "TntE_PIN")); // the refused value
    }

    void closeWithNothingOpenAsksForAName()
    {
        Fixture f(false);
        f.typePin(QStringLiteral("42"));
        // Yes cannot save without a name, so instead of closing, the window switches to the Save
        // page and focuses the Save As field; nothing is written directly under Projects until
        // "Named" is given.
        f.boxes.answers = {MessageAnswer::Yes};
        QVERIFY(!f.w().close());
        QCOMPARE(f.boxes.texts(), QStringList{englishMessage(u"On_CLose_Save_Conf")});
        QCOMPARE(f.w().currentPage(), ui::PageId::Save);
        QCOMPARE(f.w().focusWidget(), child<QLineEdit>(&f.w(), "TntE_SaveAsConf"));
        QVERIFY(!QFileInfo::exists(f.projects() + QStringLiteral("Configuration.xml")));
        f.saveAs(QStringLiteral("Named"));
        QCOMPARE(f.session().configurationName(), QStringLiteral("Named"));
        QVERIFY(!f.file(QStringLiteral("Named")).isEmpty());
    }

    void refusedSaveOfTheOldConfigurationStopsTheCommand()
    {
        Fixture f;
        f.typePin(QStringLiteral("bad"));
        // Yes tries to save Plant_A first, and the PIN "bad" is refused, so New stops there: no
        // Plant_B folder, the session and settings keep Plant_A, and the edited PIN stays in
        // memory.
        f.boxes.answers = {MessageAnswer::Yes};
        f.newConfiguration(QStringLiteral("Plant_B"));
        QCOMPARE(f.boxes.texts(),
                 (QStringList{englishMessage(u"Mes_NewConf_Save_OldConf"), englishMessage(u"Error_in_Pin")}));
        QCOMPARE(f.session().configurationName(), QStringLiteral("Plant_A"));
        QCOMPARE(f.session().configuration().pin, QStringLiteral("bad"));
        QCOMPARE(f.projectFolders(), QStringList{"Plant_A"});
        QCOMPARE(f.settings().configurationName, QStringLiteral("Plant_A"));
    }

    // Rows cover parent-directory steps, a leading dot, both path separators, reserved device
    // names with and without an extension, a leading space, a trailing dot, a colon, markup, a tab
    // and a 101-character name.
    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"..", "../outside", ".hidden", "a/b", "a\\b", "con", "LPT1.txt", " lead",
                                 "trail.", "a:b", "<b>x</b>"})
            QTest::newRow(name) << QString::fromLatin1(name);
        // The tab row gets a readable tag, since the name itself would make an unreadable row
        // title.
        QTest::newRow("tab") << QStringLiteral("a\tb");
        QTest::newRow("101 characters") << QString(101, u'n');
    }

    // Both New and Save As are tried with the same name; each shows the refusal text, a newline
    // and the name, and neither the project list, the top of the program folder, the settings
    // bytes nor the session may change.
    void unsafeNamesAreRefused()
    {
        QFETCH(QString, name);
        Fixture f;
        const QByteArray settings = f.folder.readFile(QStringLiteral("Setting/setting.xml"));
        const QStringList outside = QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        f.newConfiguration(name);
        f.saveAs(name);
        const QString refused = englishMessage(u"Error_Conf_Name_Not_Valid") + QLatin1Char('\n') + name;
        QCOMPARE(f.boxes.texts(), (QStringList{refused, refused}));
        QCOMPARE(f.projectFolders(), QStringList{"Plant_A"});
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
        QCOMPARE(f.folder.readFile(QStringLiteral("Setting/setting.xml")), settings);
        QCOMPARE(f.session().configurationName(), QStringLiteral("Plant_A"));
    }

    void failedLoadChangesNothing()
    {
        Fixture f;
        // The XML is cut off, so reading this file fails.
        f.folder.writeFile(QStringLiteral("Projects/Broken/Configuration.xml"), "<Configuration><Phone");
        f.typePin(QStringLiteral("9999"));
        const QByteArray settings = f.folder.readFile(QStringLiteral("Setting/setting.xml"));
        f.boxes.answers = {MessageAnswer::No};
        f.load(QStringLiteral("Broken"));
        // The first box is the save question raised by the edited PIN (answered No), the second is
        // the load error naming Broken; the session keeps Plant_A with the unsaved 9999, hence the
        // star in the title.
        QCOMPARE(f.boxes.shown.size(), 2);
        QVERIFY(f.boxes.shown[1].text.startsWith(englishMessage(u"Error_Load_Conf")));
        QVERIFY2(f.boxes.shown[1].text.contains(QStringLiteral("Broken")), qPrintable(f.boxes.shown[1].text));
        QCOMPARE(f.session().configurationName(), QStringLiteral("Plant_A"));
        QCOMPARE(f.session().configuration().pin, QStringLiteral("9999"));
        QVERIFY(f.w().isChanged());
        QCOMPARE(f.w().windowTitle(), QStringLiteral("Corvantis - TRENOV5x - Plant_A*")); // the star: unsaved
        QCOMPARE(f.folder.readFile(QStringLiteral("Setting/setting.xml")), settings);
    }

    void failedWriteKeepsTheOldFileAndTheWindowOpen()
    {
        Fixture f;
        // A long message makes the file larger than the limit set below.
        f.session().configuration().digitalInputs[0].f0t1.list.setRows({{QString(60, u'm'), {}, {}}});
        const QByteArray old = f.file(QStringLiteral("Plant_A"));
        f.typePin(QStringLiteral("4321"));
        // Lowering RLIMIT_FSIZE to 1024 bytes makes the write fail; SIGXFSZ is ignored first
        // because its default action would end the test process, so the write fails with EFBIG
        // instead.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 1024; // files may not grow beyond 1 KB: writes fail with EFBIG
        setrlimit(RLIMIT_FSIZE, &small);
        f.boxes.answers = {MessageAnswer::Yes};
        const bool closed = f.w().close();
        // The limit and handler are restored right after close(), before any QVERIFY can return
        // early and leave them in force for later tests.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!closed);
        QCOMPARE(f.file(QStringLiteral("Plant_A")), old);
        // Three boxes: the close question, the write error naming Configuration.xml, and the
        // failed-save-on-close notice.
        QCOMPARE(f.boxes.shown.size(), 3);
        QVERIFY(f.boxes.shown[1].text.startsWith(englishMessage(u"Error_Write_File")));
        QVERIFY2(f.boxes.shown[1].text.contains(QStringLiteral("Configuration.xml")),
                 qPrintable(f.boxes.shown[1].text));
        QCOMPARE(f.boxes.shown[2].text, englishMessage(u"Error_Save_On_Close"));
    }

    // A configuration whose file the reader would refuse is not saved: the
    // message names the limit in the window's language, the file stays.
    void saveBeyondTheFileLimitKeepsTheOldFile()
    {
        Fixture f;
        const QByteArray old = f.file(QStringLiteral("Plant_A"));
        // One row beyond maxTableRows(), set through the session rather than typed, so Save shows
        // only the error and no question before it.
        QList<config::TableRow> rows(config::maxTableRows() + 1,
                                     {QStringLiteral("m"), QStringLiteral("+1"), QStringLiteral("d")});
        f.session().configuration().digitalInputs[0].f0t1.list.setRows(rows);
        f.save();
        QCOMPARE(f.file(QStringLiteral("Plant_A")), old);
        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.boxes.shown[0].kind, ui::MessageKind::Error);
        QVERIFY2(f.boxes.shown[0].text.startsWith(QStringLiteral("Error! The configuration would hold")),
                 qPrintable(f.boxes.shown[0].text));
        QVERIFY2(f.boxes.shown[0].text.contains(QStringLiteral("at most 300000")),
                 qPrintable(f.boxes.shown[0].text));
    }

    void charactersAFileCannotHoldNeverReachTheRecord()
    {
        Fixture f;
        // Typing an empty PIN opens the phone page and leaves the whole field selected, so
        // insert() replaces that selection.
        f.typePin(QString());
        auto *pin = child<QLineEdit>(&f.w(), "TntE_PIN");
        // The literal is split because hex escapes take every following hex digit: "\x0134" in one
        // piece would be a single character, not 0x01 followed by "34".
        pin->insert(QStringLiteral("12\x01"
                                   "34\x1b"));
        // Both control characters, 0x01 and 0x1b, are dropped, from the field and from the
        // session's PIN alike.
        QCOMPARE(pin->text(), QStringLiteral("1234"));
        QCOMPARE(f.session().configuration().pin, QStringLiteral("1234"));
    }
};

// QTEST_MAIN creates the application object that widgets need and runs every private slot; the
// .moc include supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestProjectCommands)
#include "tst_project_commands.moc"
