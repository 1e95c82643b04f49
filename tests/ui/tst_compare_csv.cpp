// Comparing a configuration of the Load page with the open one, and moving a
// table out to a CSV file and back in through its buttons.
#include "app/TableCatalog.h"
#include "config/ConfigurationFile.h"
#include "helper_window.h"
#include "ui/CompareDialog.h"
#include "ui/MainWindow.h"
#include "ui/widgets/SmsTableEditor.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using config::TableRow;
using ui::MessageAnswer;

namespace {

config::Configuration plant()
{
    config::Configuration c;
    // Default values come first, so the PIN and the rows set below are not overwritten by them.
    c.setNewDefaults();
    c.pin = QStringLiteral("1111");
    // The two rows share the message and differ in number and description. The "row added" case
    // keeps only Anna's row in Plant_B, so the comparison reports Bruno's row as row 2, added in
    // the open configuration.
    c.digitalInputs[0].f0t1.list.setRows(
        {{QStringLiteral("Gate open"), QStringLiteral("+39333111"), QStringLiteral("Anna")},
         {QStringLiteral("Gate open"), QStringLiteral("+39333222"), QStringLiteral("Bruno")}});
    return c;
}

// Finds a table editor from the object name of its grid by taking the grid's parent widget. If
// that parent is not an SmsTableEditor, qobject_cast gives null, which exportThenImport checks
// with QVERIFY.
ui::SmsTableEditor *editorOf(ui::MainWindow &w, const char *grid)
{
    return qobject_cast<ui::SmsTableEditor *>(child<QTableView>(&w, grid)->parentWidget());
}

// Reads the rows from the session's configuration, not from the editor's model, so checks see what
// an edit or import stored. table is the catalog index: 0 is the first digital input's table and 7
// is the table behind SG_DO1_CALL.
QList<TableRow> rowsOf(ui::MainWindow &w, int table)
{
    return app::tableOf(w.session().configuration(), table).rows();
}

// Opens the comparison of Plant_B with the open configuration.
QListWidget *compareWithPlantB(ui::MainWindow &w)
{
    clickMenu(w, "TntL_Load_Menu");
    auto *list = child<QListWidget>(&w, "TntLB_LoadConf");
    auto *compare = child<QPushButton>(&w, "TntB_Compare_Conf");
    // With nothing selected in the list, the Compare button must be disabled. qFatal stops the
    // whole run here because QVERIFY cannot be used in a function that returns a pointer.
    if (compare->isEnabled())
        qFatal("Compare enabled without a selection");
    // If Plant_B is not listed, value(0) gives a null item instead of failing.
    list->setCurrentItem(list->findItems(QStringLiteral("Plant_B"), Qt::MatchExactly).value(0));
    compare->click();
    // The dialog is looked up among the window's children after the click. When it did not open,
    // as with an unreadable file, the helper returns null, and unreadableConfigurationIsAnError
    // relies on that.
    auto *dialog = w.findChild<QDialog *>(QStringLiteral("CompareDialog"));
    return dialog ? dialog->findChild<QListWidget *>(QStringLiteral("CompareList")) : nullptr;
}

QStringList linesOf(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

// Answers the file dialogs with one path.
ui::SmsTableEditor::CsvFileChooser answer(const QString &path)
{
    // The chooser ignores every argument and always returns the captured path, so export and
    // import both use this one file and no file dialog is shown.
    return [path](QWidget *, bool, const QString &, const QString &, const QString &) { return path; };
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Inside a void helper, a failing QVERIFY only returns from the helper: the failure is
    // recorded, but the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestCompareCsv : public QObject
{
    Q_OBJECT

private slots:
    // Plant_B on disk against the open Plant_A (typed edits included); a
    // double-click on the line opens the page of the field.
    void compareListsTheDifferencesAndLeadsToThem_data()
    {
        QTest::addColumn<QString>("typedPin"); // typed into the open one, unsaved
        QTest::addColumn<bool>("extraRow");    // Plant_B lacks Bruno's row
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("control"); // where the double-click leads
        QTest::addColumn<int>("row");
        // In "equal" the target is empty and the row is -1. The test then checks that the dialog
        // stays open on the Load page instead of leading anywhere.
        QTest::newRow("equal") << QString() << false << QStringList{englishMessage(u"Cmp_Equal")} << QString()
                               << -1;
        // 2468 is typed but not saved, and it must still show against Plant_B's 1111. This proves
        // the comparison uses the open, edited configuration and not its file on disk.
        QTest::newRow("typed PIN") << "2468" << false
                                   << QStringList{QStringLiteral("Phone settings: PIN '1111' → '2468'")}
                                   << "TntE_PIN" << -1;
        // The expected current row is 1, the second row of the grid. The comparison's text calls
        // it "row 2" because it counts from one.
        QTest::newRow("row added")
            << QString() << true
            << QStringList{QStringLiteral(
                   "Digital input 1, 0 → 1: row 2 added: Gate open · +39333222 · Bruno")}
            << "SG_SMS_DI1_F0T1" << 1;
    }

    void compareListsTheDifferencesAndLeadsToThem()
    {
        QFETCH(QString, typedPin);
        QFETCH(bool, extraRow);
        QFETCH(QStringList, lines);
        QFETCH(QString, control);
        QFETCH(int, row);
        OpenConfiguration oc(plant());
        ui::MainWindow &w = oc.w();
        // Plant_B starts from the same plant(). In the "row added" case it keeps only row(0),
        // Anna's row.
        config::Configuration b = plant();
        if (extraRow)
            b.digitalInputs[0].f0t1.list.setRows({b.digitalInputs[0].f0t1.list.row(0)});
        oc.folder.writeConfiguration(QStringLiteral("Plant_B"), b);
        // The file's bytes are kept to prove the comparison only reads Plant_B. After the dialog
        // opens, the file must be byte-identical and the open configuration's name must be
        // unchanged.
        const QByteArray before = oc.folder.readFile(QStringLiteral("Projects/Plant_B/Configuration.xml"));
        if (!typedPin.isEmpty()) {
            clickMenu(w, "TntL_Phone_Menu");
            auto *pin = child<QLineEdit>(&w, "TntE_PIN");
            // selectAll makes the typed digits replace 1111 instead of being added to it.
            pin->selectAll();
            QTest::keyClicks(pin, typedPin);
        }

        QListWidget *list = compareWithPlantB(w);
        QVERIFY(list);
        QCOMPARE(linesOf(list), lines);
        QCOMPARE(oc.folder.readFile(QStringLiteral("Projects/Plant_B/Configuration.xml")), before);
        QCOMPARE(w.session().configurationName(), OpenConfiguration::kName);

        // A single click makes the first line current. The double-click at the same point is what
        // must close the dialog and show the page holding the field.
        const QRect line = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
        if (control.isEmpty()) {
            QVERIFY(list->window()->isVisible());
            QCOMPARE(w.currentPage(), ui::PageId::Load);
            return;
        }
        QVERIFY(!list->window()->isVisible());
        auto *shown = child<QWidget>(&w, control.toLatin1().constData());
        QVERIFY(shown->isVisible());
        // Only table targets carry a row. For the PIN field the cast gives null and the row of -1
        // is not checked.
        if (auto *view = qobject_cast<QTableView *>(shown))
            QCOMPARE(view->currentIndex().row(), row);
    }

    void unreadableConfigurationIsAnError()
    {
        OpenConfiguration oc(plant());
        // The file holds an XML fragment with unclosed elements. The comparison must show exactly
        // one box starting with the Error_Load_Conf text, and the open configuration must stay
        // equal to plant().
        oc.folder.writeFile(QStringLiteral("Projects/Plant_B/Configuration.xml"), "<Configuration><PIN>");
        QVERIFY(!compareWithPlantB(oc.w()));
        QCOMPARE(oc.boxes.shown.size(), 1);
        QVERIFY(oc.boxes.texts().constFirst().startsWith(englishMessage(u"Error_Load_Conf")));
        QCOMPARE(oc.w().session().configuration(), plant());
    }

    // Export then import (replace) gives the table back exactly; append
    // puts the file's rows after the table's. One Ctrl+Z undoes an import.
    void exportThenImport_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("append");
        // Each grid name is paired with its catalog index. Index 0 is an input table and 7 an
        // output table; their columns come in different orders, as the rows built in
        // exportThenImport show.
        const QList<std::pair<const char *, int>> tables = {{"SG_SMS_DI1_F0T1", 0}, {"SG_DO1_CALL", 7}};
        for (const auto &[grid, table] : tables) {
            // The grid name is formatted into the row name, giving four rows such as "SG_DO1_CALL
            // append".
            QTest::addRow("%s replace", grid) << grid << table << false;
            QTest::addRow("%s append", grid) << grid << table << true;
        }
    }

    void exportThenImport()
    {
        QFETCH(QString, grid);
        QFETCH(int, table);
        QFETCH(bool, append);
        config::Configuration c = plant();
        // Output tables put the phone number first, then a digit, then a description. Input tables
        // put the message first and the number second. The test rows are built in whichever order
        // the table uses.
        const bool output = app::tableInfo(table).output;
        // The cells hold commas, quotes, a newline and non-ASCII letters, so the round trip
        // through the CSV file exercises quoting and encoding.
        const QList<TableRow> rows = {
            output ? TableRow{QStringLiteral("+39333111"), QStringLiteral("1"),
                              QStringLiteral("Anna, \"night\"")}
                   : TableRow{QStringLiteral("Gate, \"open\""), QStringLiteral("+39333111"),
                              QStringLiteral("Anna\nnight")},
            output
                ? TableRow{QStringLiteral("+39333222"), QStringLiteral("2"), QStringLiteral("Jürgen Größe")}
                : TableRow{QStringLiteral("Puerta señal"), QStringLiteral("+39333222"),
                           QStringLiteral("Jürgen Größe")},
        };
        app::tableOf(c, table).setRows(rows);
        OpenConfiguration oc(c);
        ui::MainWindow &w = oc.w();
        QVERIFY(activated(w));
        ui::SmsTableEditor *editor = editorOf(w, grid.toLatin1().constData());
        QVERIFY(editor);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("table.csv"));
        editor->setCsvFileChooser(answer(path));
        // The table's CSV button and the grid's context menu hold both.
        const QList<QAction *> actions = {editor->exportAction(), editor->importAction()};
        // The CSV button is found by the name built from the editor's id. Its menu must hold
        // exactly the editor's export and import actions, in that order.
        QCOMPARE(
            child<QPushButton>(&w, ui::csvButtonName(editor->id()).toLatin1().constData())->menu()->actions(),
            actions);
        // Each action is found by its name, false for export and true for import, and triggered
        // directly. Export must write the file and show no box.
        w.findChild<QAction *>(ui::csvActionName(editor->id(), false))->trigger();
        QVERIFY(QFile::exists(path));
        QCOMPARE(oc.boxes.shown.size(), 0);

        // The table as it is before the import, edited as the user would.
        const TableRow kept = output ? TableRow{QStringLiteral("+39333999"), QStringLiteral("3"), {}}
                                     : TableRow{QStringLiteral("Alarm"), QStringLiteral("+39333999"), {}};
        ui::SmsTableModel *model = editor->model();
        // The second row is deleted and row 0 is overwritten cell by cell through the model with
        // EditRole. The check that follows proves that edits made this way reach the
        // configuration.
        model->deleteRow(1);
        for (int column = 0; column < 3; ++column)
            model->setData(model->index(0, column), kept[column], Qt::EditRole);
        QCOMPARE(rowsOf(w, table), QList<TableRow>{kept});
        // The one queued answer goes to the import's question: Yes appends and No replaces. The
        // box count of 1 below proves no other box was shown.
        oc.boxes.answers = {append ? MessageAnswer::Yes : MessageAnswer::No};
        w.findChild<QAction *>(ui::csvActionName(editor->id(), true))->trigger();
        QCOMPARE(oc.boxes.shown.size(), 1); // the question, nothing else
        // With append, the result is kept followed by the two exported rows, 3 rows in the model.
        // With replace, it is the two exported rows alone, exactly as they were before the export.
        QCOMPARE(rowsOf(w, table), append ? QList<TableRow>{kept} + rows : rows);
        QCOMPARE(editor->model()->rowCount(), append ? 3 : 2);

        // One Ctrl+Z on the window must undo the whole import in either mode, leaving kept alone
        // and not just removing the last inserted row.
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rowsOf(w, table), QList<TableRow>{kept});
    }

    // A file that does not fit the table is refused with its line; the table
    // is not touched and nothing is asked.
    void refusedFileLeavesTheTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing column")
            << QByteArray("SMS Message,Description\nAlarm,x\n")
            << QStringLiteral("Error! Line 1: the column \"Phone Number\" is missing.");
        QTest::newRow("short row") << QByteArray("SMS Message,Phone Number,Description\nAlarm,+39333\n")
                                   << englishMessage(u"Error_Csv_Field_Count").arg(2);
    }

    void refusedFileLeavesTheTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        OpenConfiguration oc(plant());
        ui::MainWindow &w = oc.w();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("in.csv"));
        writeBytes(path, bytes);
        ui::SmsTableEditor *editor = editorOf(w, "SG_SMS_DI1_F0T1");
        editor->setCsvFileChooser(answer(path));
        // A No answer is queued in case a question is asked. Only the error box may appear, the
        // rows must equal plant()'s, and the window must not count as changed.
        oc.boxes.answers = {MessageAnswer::No};
        editor->importAction()->trigger();
        QCOMPARE(oc.boxes.texts(), QStringList{message});
        QCOMPARE(rowsOf(w, 0), plant().digitalInputs[0].f0t1.list.rows());
        QVERIFY(!w.isChanged());
    }

    // Rows the save would refuse come in, their cells marked as typed ones are.
    void importedRowsWithBadNumbersAreMarked()
    {
        OpenConfiguration oc(plant());
        ui::MainWindow &w = oc.w();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("in.csv"));
        // The columns come in a different order from the table's, yet the expected rows put the
        // message first, so fields are matched by header name. The quoted "+39 333-444" is stored
        // as +39333444; 12ab34 is kept exactly as written.
        writeBytes(path,
                   "Phone Number,Description,SMS Message\n\"+39 333-444\",ok,Alarm\n12ab34,bad,Alarm\n");
        ui::SmsTableEditor *editor = editorOf(w, "SG_SMS_DI1_F0T1");
        editor->setCsvFileChooser(answer(path));
        oc.boxes.answers = {MessageAnswer::No};
        editor->importAction()->trigger();
        const QList<TableRow> expected = {
            {QStringLiteral("Alarm"), QStringLiteral("+39333444"), QStringLiteral("ok")},
            {QStringLiteral("Alarm"), QStringLiteral("12ab34"), QStringLiteral("bad")}};
        QCOMPARE(rowsOf(w, 0), expected);
        QAbstractItemModel *model = editor->model();
        // Only the bad number's cell, row 1 column 1, carries a tooltip. The good number and the
        // message cell of the bad row carry none.
        QVERIFY(model->index(0, 1).data(Qt::ToolTipRole).toString().isEmpty());
        QVERIFY(!model->index(1, 1).data(Qt::ToolTipRole).toString().isEmpty());
        QVERIFY(model->index(1, 0).data(Qt::ToolTipRole).toString().isEmpty());
    }

    // A row the table does not keep (only a phone number) is left out, and
    // the import's question says so.
    void importSaysWhatItLeftOut()
    {
        OpenConfiguration oc(plant());
        ui::MainWindow &w = oc.w();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("in.csv"));
        // The second row has a number but an empty description and message. It is dropped, leaving
        // one row, and the question must end with Mes_Csv_Left_Out filled with 1.
        writeBytes(path, "Phone Number,Description,SMS Message\n+39333444,ok,Alarm\n+39333555,,\n");
        ui::SmsTableEditor *editor = editorOf(w, "SG_SMS_DI1_F0T1");
        editor->setCsvFileChooser(answer(path));
        oc.boxes.answers = {MessageAnswer::No};
        editor->importAction()->trigger();
        QCOMPARE(oc.boxes.shown.size(), 1);
        QVERIFY(oc.boxes.shown.first().text.endsWith(englishMessage(u"Mes_Csv_Left_Out").arg(1)));
        QCOMPARE(rowsOf(w, 0).size(), 1);
    }
};

QTEST_MAIN(TestCompareCsv)
#include "tst_compare_csv.moc"
