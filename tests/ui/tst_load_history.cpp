// The update history of a configuration on the Load page and its Restore,
// through the real window, against history folders written as an update
// writes them.
#include "app/UpdateHistory.h"
#include "config/ConfigurationFile.h"
#include "helper_window.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using ui::MainWindow;

namespace {

// Builds a default configuration that differs only in its PIN, so every saved, restored or undone
// state can be told apart by that one field.
config::Configuration withPin(const QString &pin)
{
    config::Configuration c;
    c.pin = pin;
    return c;
}

// Every file under `folder` with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    // Keys are the full paths that QDirIterator returns, so a renamed or added file makes two
    // snapshots differ, and so does a change in any byte of a file.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is left out of the map rather than failing the test.
        if (f.open(QIODevice::ReadOnly))
            files.insert(f.fileName(), f.readAll());
    }
    return files;
}

} // namespace

// Drives the Load page's history list and its Restore button in a real MainWindow. Each test seeds
// a fresh ProgramFolder through prepare(), so no test depends on another's files.
class TestLoadHistory : public QObject
{
    Q_OBJECT

private slots:
    void restoreIsOneUndoStep();
    void restoreNeedsTheOpenConfiguration_data();
    void restoreNeedsTheOpenConfiguration();
    void restoreRefusesAnEntryThatDoesNotOpen_data();
    void restoreRefusesAnEntryThatDoesNotOpen();

private:
    // Plant_A (PIN 1111) open, with two updates in its history: the older one
    // wrote PIN 2222, the newer PIN 3333; Plant_B without a history.
    void prepare(ProgramFolder &folder)
    {
        folder.writeConfiguration(QStringLiteral("Plant_A"), withPin(QStringLiteral("1111")));
        folder.writeConfiguration(QStringLiteral("Plant_B"), withPin(QStringLiteral("4444")));
        folder.writeSettings(1, QStringLiteral("Plant_A"));
        // The history is rooted at the project folder, with its trailing slash; its entries land
        // under history/ there, which is the folder restoreIsOneUndoStep snapshots.
        app::UpdateHistory history(folder.path() + QStringLiteral("/Projects/Plant_A/"));
        const QDateTime first(QDate(2026, 3, 14), QTime(9, 30, 5));
        const struct
        {
            QDateTime when;
            QString pin;
            QString firmware;
        } updates[] = {{first, QStringLiteral("2222"), QStringLiteral("1.10")},
                       {first.addDays(2), QStringLiteral("3333"), QStringLiteral("1.12")}};
        // Each update goes through begin, which stores the serialized configuration and the image
        // and returns the entry's name, and then complete, which records the finished entry under
        // that name. The two-day gap between the two keeps their order by time unambiguous.
        for (const auto &u : updates) {
            QString error;
            const auto name = history.begin(u.when, config::serializeConfiguration(withPin(u.pin)),
                                            QByteArray("image"), &error);
            QVERIFY2(name, qPrintable(error));
            app::HistoryEntry entry;
            entry.name = *name;
            entry.time = u.when;
            entry.port = QStringLiteral("/dev/ttyUSB0");
            entry.configuration = true;
            // The hash is taken over the same bytes that begin stored as the image, so the
            // recorded entry matches the stored file.
            entry.sha256 = app::UpdateHistory::sha256Hex("image");
            entry.outcome = QStringLiteral("updated");
            entry.firmwareVersion = u.firmware;
            QVERIFY2(history.complete(entry, &error), qPrintable(error));
        }
    }

    // Opens the Load page and makes `name` the current configuration. The QCOMPARE demands exactly
    // one exact match, so a missing or duplicated name fails here instead of selecting the wrong
    // row. The HistoryList checks that follow depend on this selection.
    void selectConfiguration(MainWindow &w, const QString &name)
    {
        clickMenu(w, "TntL_Load_Menu");
        auto *list = child<QListWidget>(&w, "TntLB_LoadConf");
        const auto found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.constFirst());
    }
};

// Restore loads an older entry into the open session as one unsaved change. A single Ctrl+Z takes
// it back, and nothing on disk changes either way.
void TestLoadHistory::restoreIsOneUndoStep()
{
    ProgramFolder folder;
    prepare(folder);
    const QString historyFolder = folder.path() + QStringLiteral("/Projects/Plant_A/history/");
    const QMap<QString, QByteArray> before = filesUnder(historyFolder);
    QCOMPARE(before.size(), 5); // two entries of two files, and the log
    RecordingPresenter boxes;
    MainWindow w(MainWindow::Options{folder.path(), &boxes});
    w.show();
    QVERIFY(activated(w));
    selectConfiguration(w, QStringLiteral("Plant_A"));

    auto *history = child<QTreeWidget>(&w, "HistoryList");
    // Column 0 holds the time, column 1 the outcome and column 2 the firmware version.
    QCOMPARE(history->topLevelItemCount(), 2);
    // Newest first, with the outcome in words and the version read back.
    QCOMPARE(history->topLevelItem(0)->text(2), QStringLiteral("1.12"));
    QCOMPARE(history->topLevelItem(1)->text(2), QStringLiteral("1.10"));
    // The stored outcome "updated" is shown through the built-in Hist_Updated text, not as the raw
    // word.
    QCOMPARE(history->topLevelItem(1)->text(1), lang::builtinText(u"Hist_Updated"));
    // The date reads the same whatever the system's country: 03/14 or 14/03
    // would be guessed at by an installer working in another language.
    QCOMPARE(history->topLevelItem(1)->text(0), QStringLiteral("2026-03-14 09:30"));

    auto *restore = child<QPushButton>(&w, "TntB_Restore_History");
    QVERIFY(!restore->isEnabled()); // no entry chosen yet
    // Row 1 is the older entry, with PIN 2222, because the list is newest first.
    history->setCurrentItem(history->topLevelItem(1));
    QVERIFY(restore->isEnabled());
    // This is checked before the click, so the later isChanged() can only come from the restore.
    QVERIFY(!w.isChanged());
    restore->click();

    QCOMPARE(w.session().configuration().pin, QStringLiteral("2222"));
    QVERIFY(w.isChanged());
    // A successful restore shows no message box.
    QVERIFY(boxes.shown.isEmpty());
    // Visiting the Phone page shows that the widgets, and not only the session, carry the restored
    // PIN.
    clickMenu(w, "TntL_Phone_Menu");
    auto *pin = child<QLineEdit>(&w, "TntE_PIN");
    QCOMPARE(pin->text(), QStringLiteral("2222"));

    // The shortcut goes to whichever widget has focus, or to the window when none has it, as a
    // user's key press would.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Z,
                    Qt::ControlModifier);
    QCOMPARE(w.session().configuration().pin, QStringLiteral("1111"));
    clickMenu(w, "TntL_Phone_Menu");
    QCOMPARE(pin->text(), QStringLiteral("1111"));
    // One undo restores both the PIN and the unchanged state, which proves the restore was a
    // single step.
    QVERIFY(!w.isChanged());

    // Nothing saved, the history as it was.
    QCOMPARE(filesUnder(historyFolder), before);
    // The saved file still holds 1111: a restore touches only the session until the user saves.
    config::Configuration saved;
    config::openConfigurationFile(folder.path() + QStringLiteral("/Projects/Plant_A/Configuration.xml"),
                                  saved);
    QCOMPARE(saved.pin, QStringLiteral("1111"));
}

void TestLoadHistory::restoreNeedsTheOpenConfiguration_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("restorable");
    // Plant_A is the configuration that prepare opens, and it has two entries.
    QTest::newRow("the open one") << QStringLiteral("Plant_A") << 2 << true;
    // A line saying there is none, which cannot be chosen.
    QTest::newRow("another, without a history") << QStringLiteral("Plant_B") << 1 << false;
}

// A row is made current in both cases, so whether Restore is enabled depends only on what that row
// is.
void TestLoadHistory::restoreNeedsTheOpenConfiguration()
{
    QFETCH(QString, selected);
    QFETCH(int, rows);
    QFETCH(bool, restorable);
    ProgramFolder folder;
    prepare(folder);
    RecordingPresenter boxes;
    MainWindow w(MainWindow::Options{folder.path(), &boxes});
    w.show();
    selectConfiguration(w, selected);
    auto *history = child<QTreeWidget>(&w, "HistoryList");
    QCOMPARE(history->topLevelItemCount(), rows);
    history->setCurrentItem(history->topLevelItem(0));
    QCOMPARE(child<QPushButton>(&w, "TntB_Restore_History")->isEnabled(), restorable);
    // Only the Plant_B case has one row, and that row must be the Mes_History_None line.
    if (rows == 1)
        QCOMPARE(history->topLevelItem(0)->text(0), lang::builtinText(u"Mes_History_None"));
}

// An entry whose file does not open as a configuration changes nothing:
// the reader's reason is shown and the open configuration stays.
void TestLoadHistory::restoreRefusesAnEntryThatDoesNotOpen_data()
{
    // Each file overwrites the older entry's Configuration.xml, and `reason` is a fragment that
    // the error text must contain.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut") << QByteArray("<Configuration><broken") << "Premature end of document";
    QTest::newRow("another root element") << QByteArray("<Settings/>") << "not Configuration";
    QTest::newRow("60 MB that is no configuration") << QByteArray(60 << 20, '\0') << "line 1";
}

void TestLoadHistory::restoreRefusesAnEntryThatDoesNotOpen()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    ProgramFolder folder;
    prepare(folder);
    // A second UpdateHistory on the same folder reads back the entries that prepare wrote. The
    // check on the current row's data below confirms that the first of them is the older, bottom
    // row.
    const app::UpdateHistory history(folder.path() + QStringLiteral("/Projects/Plant_A/"));
    const QString entry = history.entries().first().name;
    QFile replaced(history.entryFolder(entry) + QStringLiteral("Configuration.xml"));
    // Every byte must be written, or the test would restore a shorter file than intended.
    QVERIFY(replaced.open(QIODevice::WriteOnly) && replaced.write(file) == file.size());
    replaced.close();
    RecordingPresenter boxes;
    MainWindow w(MainWindow::Options{folder.path(), &boxes});
    w.show();
    selectConfiguration(w, QStringLiteral("Plant_A"));
    auto *list = child<QTreeWidget>(&w, "HistoryList");
    QCOMPARE(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(1)); // the older entry, oldest last
    // Column 0's UserRole data holds the entry name, which ties the selected row to the file
    // replaced above.
    QCOMPARE(list->currentItem()->data(0, Qt::UserRole).toString(), entry);
    child<QPushButton>(&w, "TntB_Restore_History")->click();
    // Exactly one Error box appears. The failure message shows only its first 300 characters, so a
    // huge text cannot flood the log.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().kind, ui::MessageKind::Error);
    QVERIFY2(boxes.shown.first().text.contains(reason), qPrintable(boxes.shown.first().text.left(300)));
    // The open configuration keeps PIN 1111 and stays unchanged.
    QCOMPARE(w.session().configuration().pin, QStringLiteral("1111"));
    QVERIFY(!w.isChanged());
}

// QTEST_MAIN supplies main() with the QApplication the widgets need. The .moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestLoadHistory)
#include "tst_load_history.moc"
