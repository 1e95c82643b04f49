// The changed state and the save-time checks through the real window: the
// questions are asked exactly while something is unsaved, a refused save
// leads to the refused field or cell, and every refused single field is
// marked as it is typed, by the same checks the save runs.
#include "config/ConfigurationChecks.h"
#include "helper_window.h"
#include "ui/CheckedFields.h"
#include "ui/MainWindow.h"
#include "ui/widgets/Theme.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using config::Configuration;
using ui::MainWindow;
using ui::MessageAnswer;
using ui::PageId;

namespace {

// Returns new-configuration values with the set, reset and impulse command boxes of every digital
// output switched on. The question cases use it both for the open Plant_A and for the Plant_B
// file, so loading Plant_B changes only the name.
Configuration start()
{
    Configuration c;
    c.setNewDefaults();
    // The command texts are judged only while their boxes are checked.
    for (config::DigitalOutput &o : c.digitalOutputs)
        o.sms.set = o.sms.reset = o.sms.impulse = true;
    return c;
}

// Selects all first, so the typed text replaces the old value instead of being appended to it. It
// types key by key rather than calling setText, so the window sees the same events as from a user.
// The caller sets the focus wherever a later undo must go.
void typeInto(MainWindow &w, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(&w, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Shows the phone page and gives the PIN field focus before typing. A later undoKey then reaches
// that field, and the DST box on the same page is already visible for the steps that click it
// next.
void typePin(MainWindow &w, const QString &pin)
{
    clickMenu(w, "TntL_Phone_Menu");
    child<QLineEdit>(&w, "TntE_PIN")->setFocus();
    typeInto(w, "TntE_PIN", pin);
}

// Sends Ctrl+Z to the focused widget, or to the window when nothing has focus, so that the key
// event always has a receiver.
void undoKey(MainWindow &w)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Z,
                    Qt::ControlModifier);
}

// The four commands that can ask whether to save first; run drives each one through the window's
// own menu entries and buttons.
enum class Command { Close, Load, SaveAs, New };

// Runs the command; answers No to any question.
void run(OpenConfiguration &open, Command command)
{
    MainWindow &w = open.w();
    // Clearing the shown boxes makes the caller count only the questions this command raises.
    // Answering No declines the save, so nothing is written before the command goes on.
    open.boxes.shown.clear();
    open.boxes.answers = {MessageAnswer::No};
    switch (command) {
    case Command::Close:
        // With No answered, the close still goes through, so close() must return true.
        QVERIFY(w.close());
        break;
    case Command::Load: {
        clickMenu(w, "TntL_Load_Menu");
        auto *list = child<QListWidget>(&w, "TntLB_LoadConf");
        // Plant_B is written by the calling test before run, so the exact match finds the one list
        // item to select.
        list->setCurrentItem(list->findItems(QStringLiteral("Plant_B"), Qt::MatchExactly).value(0));
        child<QPushButton>(&w, "TntB_LoadConf")->click();
        // The name check proves the load really happened after the question was declined.
        QCOMPARE(w.session().configurationName(), QStringLiteral("Plant_B"));
        break;
    }
    case Command::SaveAs:
        clickMenu(w, "TntL_Save_Menu");
        child<QLineEdit>(&w, "TntE_SaveAsConf")->setText(QStringLiteral("Plant_C"));
        child<QPushButton>(&w, "TntB_SaveAsConf")->click();
        QCOMPARE(w.session().configurationName(), QStringLiteral("Plant_C"));
        break;
    case Command::New:
        clickMenu(w, "TntL_New_Menu");
        child<QLineEdit>(&w, "TntE_NewConf")->setText(QStringLiteral("Plant_C"));
        child<QPushButton>(&w, "TntB_NewConf")->click();
        QCOMPARE(w.session().configurationName(), QStringLiteral("Plant_C"));
        break;
    }
}

using Steps = void (*)(OpenConfiguration &);

// One row of the question table. steps bring the window to a state and command is then run. asked
// is expected three times: as the changed flag, as the '*' ending the title, and as exactly one
// save question.
struct QuestionCase
{
    const char *name;
    Steps steps;
    Command command;
    bool asked;
};

// Leaves the freshly opened configuration as it is, with nothing unsaved.
void nothing(OpenConfiguration &) {}
void edit(OpenConfiguration &o)
{
    // A single unsaved change: the PIN becomes "5".
    typePin(o.w(), QStringLiteral("5"));
}
void editUndo(OpenConfiguration &o)
{
    // The undo is expected to return to the saved state, so this case counts as nothing unsaved.
    edit(o);
    undoKey(o.w());
}
void editSave(OpenConfiguration &o)
{
    edit(o);
    o.save();
}
void editSaveEdit(OpenConfiguration &o)
{
    // The phone page is still shown after typePin, so the DST box can be clicked directly; the
    // click is a new change after the save.
    editSave(o);
    child<QCheckBox>(&o.w(), "CB_PS_DST")->click();
}
void editSaveUndo(OpenConfiguration &o)
{
    editSave(o);
    // Focus goes back to the PIN field so that Ctrl+Z reaches it. Undoing the saved edit steps
    // behind the saved point, so the configuration differs from what was saved.
    child<QLineEdit>(&o.w(), "TntE_PIN")->setFocus();
    undoKey(o.w());
}
void editSaveUndoRedo(OpenConfiguration &o)
{
    editSaveUndo(o);
    // Ctrl+Y returns to exactly the saved point, so the row expects no question even though two
    // steps were taken after the save.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
}

// Cases differing only in their steps. For example, "undo past the save, close" expects the
// question after an undo alone, while "nothing unsaved, save as" saves first so the save-as starts
// clean.
const QuestionCase kQuestions[] = {
    {"open, close at once", nothing, Command::Close, false},
    {"edit, undo back, close", editUndo, Command::Close, false},
    {"edit, close", edit, Command::Close, true},
    {"save, close", editSave, Command::Close, false},
    {"edit after save, close", editSaveEdit, Command::Close, true},
    {"undo past the save, close", editSaveUndo, Command::Close, true},
    {"undo past the save and redo, close", editSaveUndoRedo, Command::Close, false},
    {"nothing unsaved, load", nothing, Command::Load, false},
    {"unsaved, load", edit, Command::Load, true},
    {"nothing unsaved, save as", editSave, Command::SaveAs, false},
    {"unsaved, save as", edit, Command::SaveAs, true},
    {"nothing unsaved, new", nothing, Command::New, false},
    {"unsaved, new", editSaveEdit, Command::New, true},
};

// A refused value stored in Plant_A, and the command that tries to save it.
struct RefusalCase
{
    const char *name;
    void (*store)(Configuration &);
    // Close and New reach the refused save only through their save question answered Yes; for a
    // viaSaveButton case the value is not read.
    Command command; // Close and New: with an edit made first, answered Yes
    // True: the save is started directly through open.save(). False: the command's save question
    // starts it after an unsaved DST change.
    bool viaSaveButton;
    // Object name of the widget that must end up visible and holding the focus.
    const char *control;
    PageId page;
    // Counts from 1 and is compared with the current index's row plus one. 0 marks a single field,
    // for which no cell is checked.
    int row;
    // Zero-based model column of the refused cell; read only when row is above 0.
    int column;
};

void badThirdPhone(config::SmsTable &t, bool output)
{
    // Five rows whose third phone contains a space. In input tables the phone stays in column 1,
    // which matches the DI2 case's row 3, column 1.
    QList<config::TableRow> rows = {
        {"m", "+39", "a"}, {"m", "+40", "b"}, {"m", "+3 9", "c"}, {"m", "+41", "d"}, {"m", "+42", "e"}};
    // For output tables the phone moves to column 0 and column 1 gets the profile "1". For
    // example, {"m", "+39", "a"} becomes {"+39", "1", "a"}, so the refusal falls on row 3, column
    // 0.
    if (output) {
        for (config::TableRow &r : rows) {
            std::swap(r[0], r[1]);
            r[1] = QStringLiteral("1"); // a profile
        }
    }
    t.setRows(rows);
}

// Each case stores one refused value in Plant_A and names where the refused save must lead. For
// example, the DO1 SMS case must end on Output, on row 2, column 1 of SG_DO1_SMS.
const RefusalCase kRefusals[] = {
    {"phone page PIN, Save", [](Configuration &c) { c.pin = QStringLiteral("123456789"); }, Command::Close,
     true, "TntE_PIN", PageId::Phone, 0, 0},
    {"DI2 falling row 3 phone, close query",
     [](Configuration &c) { badThirdPhone(c.digitalInputs[1].f1t0.list, false); }, Command::Close, false,
     "SG_SMS_DI2_F1T0", PageId::Input, 3, 1},
    {"DO2 CALL row 3 phone, new's save-old",
     [](Configuration &c) { badThirdPhone(c.digitalOutputs[1].call.list, true); }, Command::New, false,
     "SG_DO2_CALL", PageId::Output, 3, 0},
    {"DO1 SMS row 2 profile, Save",
     [](Configuration &c) {
         // Row 1 has profile "1" and row 2 has "12"; only the second row is expected to be
         // refused.
         c.digitalOutputs[0].sms.list.setRows({{"+1", "1", ""}, {"+2", "12", ""}});
     },
     Command::Close, true, "SG_DO1_SMS", PageId::Output, 2, 1},
    {"analog low return level, close query", [](Configuration &c) { c.analogInput.low.valueHys = "1"; },
     Command::Close, false, "E_AI1_Val_Low_Hys", PageId::Input, 0, 0},
};

// A live mark: the value typed into the check's field, refused then accepted.
struct MarkCase
{
    // Check number, as passed to judgeCheck and checkControlName. When both texts are nullptr, the
    // case uses kLong as the refused value and kMax as the accepted one.
    int check;
    const char *refused;
    const char *accepted;
};

// One character longer than kMax. For the checks without texts, 65 characters are expected to be
// refused and 64 accepted.
const QString kLong = QString(65, u's');
const QString kMax = QString(64, u's');

// everyCheckMarksItsControl looks up an entry for every check that isRowCheck does not claim. A
// single-field check missing here makes that test's find fail.
const MarkCase kMarks[] = {
    {1, "123456789", "12345678"},
    {2, "0", "60000"},
    {4, "60001", "1"},
    {6, "", "250"},
    {8, "1.5", "2"},
    {10, "10.5", "10"},
    {11, "x", "1"},
    {12, "7.5", "0"},
    {14, "-1", "1"},
    {15, "-5", "5"},
    {16, "2", "12"},
    {18, nullptr, nullptr},
    {19, nullptr, nullptr},
    {20, nullptr, nullptr},
    {21, "0", "1"},
    {23, "21", "20"},
    {24, "0", "1"},
    {25, "", "10"},
    {26, "60001", "60000"},
    {27, "0", "1"},
    {29, nullptr, nullptr},
    {30, nullptr, nullptr},
    {31, nullptr, nullptr},
    {32, "abc", "100"},
    {34, "0", "1"},
    {35, "21", "20"},
    {36, "-1", "1"},
    {37, "0", "1"},
    {38, "1e3", "1000"},
};

} // namespace

class TestFieldChecks : public QObject
{
    Q_OBJECT

private slots:
    void questionsAskedExactlyWhenSomethingIsUnsaved_data()
    {
        // Rows carry only the index into kQuestions, and each row takes the case's text as its
        // name.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kQuestions)); ++i)
            QTest::newRow(kQuestions[i].name) << i;
    }

    void questionsAskedExactlyWhenSomethingIsUnsaved()
    {
        QFETCH(int, index);
        const QuestionCase &k = kQuestions[index];
        OpenConfiguration open(start());
        // Plant_B holds the same values as Plant_A, so the Load command has an entry to pick in
        // the list.
        open.folder.writeConfiguration(QStringLiteral("Plant_B"), start());
        MainWindow &w = open.w();
        QVERIFY(activated(w));
        k.steps(open);
        // The changed flag and the '*' ending the title must both follow asked, before the command
        // runs.
        QCOMPARE(w.isChanged(), k.asked);
        QCOMPARE(w.windowTitle().endsWith(u'*'), k.asked);
        run(open, k.command);
        // Close asks its own question and the three other commands ask the save-old one. The count
        // must be exactly 1 or 0, so a question asked twice also fails.
        const QString question =
            englishMessage(k.command == Command::Close ? u"On_CLose_Save_Conf" : u"Mes_NewConf_Save_OldConf");
        QCOMPARE(open.boxes.texts().count(question), k.asked ? 1 : 0);
        // After load, save as or new, the window holds exactly what was loaded, saved or created;
        // after a close there is no further state to check.
        if (k.command != Command::Close) {
            QVERIFY(!w.isChanged()); // what was loaded, saved or created
            QVERIFY(!w.windowTitle().endsWith(u'*'));
        }
    }

    // The clean point is kept when the history drops old steps: the
    // configuration stays changed when the saved record can no longer be
    // reached, and an edit at the limit is still unsaved.
    void editsAtTheHistoryLimitStayChanged()
    {
        OpenConfiguration open(start());
        MainWindow &w = open.w();
        QVERIFY(activated(w));
        // With a limit of 2, the history keeps at most two undo steps.
        w.undo().history().setLimit(2);
        clickMenu(w, "TntL_Phone_Menu");
        auto *dst = child<QCheckBox>(&w, "CB_PS_DST");
        dst->click();
        // The saved point lies just after the first DST click.
        open.save();
        QVERIFY(!w.isChanged());
        // After the second loop click the box is back to its saved value, yet the window must
        // still count as changed. The third click leaves only the second and third loop steps in
        // the history, so undo can no longer reach the saved point.
        for (int i = 0; i < 3; ++i) {
            dst->click(); // the third drops the saved record's step
            QVERIFY(w.isChanged());
        }
        QCOMPARE(w.undo().history().undoCount(), 2);
        dst->setFocus();
        // Two undos empty the history. The box is left as the first loop click set it, which is
        // one toggle away from the saved value.
        undoKey(w);
        undoKey(w);
        QVERIFY(!w.undo().canUndo());
        QVERIFY(w.isChanged()); // the saved record cannot be reached by undo
        // A save sets a new clean point, even though the old one was dropped from the history.
        open.save();
        QVERIFY(!w.isChanged());
    }

    void refusedSaveLeadsToTheField_data()
    {
        QTest::addColumn<int>("index");
        // As the program starts the window too: the refused field's page is
        // built only when the refusal leads there.
        QTest::addColumn<bool>("pagesWhenShown");
        // Each refusal runs twice: once with every page built at start, and once with pages built
        // only when first shown.
        for (int i = 0; i < int(std::size(kRefusals)); ++i) {
            QTest::newRow(kRefusals[i].name) << i << false;
            QTest::addRow("%s, pages built when shown", kRefusals[i].name) << i << true;
        }
    }

    void refusedSaveLeadsToTheField()
    {
        QFETCH(int, index);
        QFETCH(bool, pagesWhenShown);
        const RefusalCase &k = kRefusals[index];
        Configuration c = start();
        k.store(c);
        // Language 1 is the one the screenshot test names "eng".
        OpenConfiguration open(c, 1,
                               pagesWhenShown ? MainWindow::Options::Pages::WhenFirstShown
                                              : MainWindow::Options::Pages::AllAtStart);
        MainWindow &w = open.w();
        QVERIFY(activated(w));
        // Starting from another page makes the page comparison prove that the refusal moved there.
        clickMenu(w, "TntL_Preference_Menu"); // somewhere else
        if (k.viaSaveButton) {
            open.save();
        } else {
            clickMenu(w, "TntL_Phone_Menu");
            // Close and New only offer to save when something is unsaved, so a DST toggle supplies
            // the change before leaving the page again.
            child<QCheckBox>(&w, "CB_PS_DST")->click(); // something unsaved
            clickMenu(w, "TntL_Preference_Menu");
            open.boxes.shown.clear();
            // Yes starts the save, which the stored value makes fail.
            open.boxes.answers = {MessageAnswer::Yes};
            if (k.command == Command::Close) {
                // A refused save keeps the window open, so close() returns false.
                QVERIFY(!w.close());
            } else {
                clickMenu(w, "TntL_New_Menu");
                child<QLineEdit>(&w, "TntE_NewConf")->setText(QStringLiteral("Plant_C"));
                child<QPushButton>(&w, "TntB_NewConf")->click();
                // The new configuration is not created when saving the old one is refused, so the
                // name stays that of the open configuration.
                QCOMPARE(w.session().configurationName(), OpenConfiguration::kName);
            }
        }
        // At least one of the shown boxes must be an error.
        QVERIFY(!open.boxes.shown.isEmpty());
        QVERIFY(std::any_of(open.boxes.shown.begin(), open.boxes.shown.end(),
                            [](const auto &s) { return s.kind == ui::MessageKind::Error; }));
        QCOMPARE(w.currentPage(), k.page);
        auto *control = child<QWidget>(&w, k.control);
        QVERIFY(control->isVisible());
        QCOMPARE(QApplication::focusWidget(), control);
        // Only table cases have a row, which is what makes the static_cast to QTableView hold.
        if (k.row > 0) {
            auto *view = static_cast<QTableView *>(control);
            QCOMPARE(view->currentIndex().row(), k.row - 1);
            QCOMPARE(view->currentIndex().column(), k.column);
            // The refused cell must be scrolled into view: its rectangle has to overlap the
            // viewport.
            QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
        }
    }

    void everyCheckMarksItsControl_data()
    {
        QTest::addColumn<int>("check");
        // One row per check number from 1 to kCheckCount, each named by its number and its
        // control's name.
        for (int check = 1; check <= config::kCheckCount; ++check)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(check).arg(ui::checkControlName(check))))
                << check;
    }

    // A single field: marked with the refusal's text as it is typed, clear
    // again with an accepted value. A table row: the refused save leads to
    // its cell, and an accepted cell saves.
    void everyCheckMarksItsControl()
    {
        QFETCH(int, check);
        OpenConfiguration open(start());
        MainWindow &w = open.w();
        QVERIFY(activated(w));
        // The control is found by the object name checkControlName gives, converted to Latin-1 for
        // child().
        const QByteArray name = QByteArray(ui::checkControlName(check).latin1());
        if (config::isRowCheck(check)) {
            auto *view = child<QTableView>(&w, name.constData());
            // Column 1 holds the profile in SG_DO tables and the phone in the others. "12" is the
            // value refused as a profile and "12a" the one refused as a phone.
            const bool output = name.startsWith("SG_DO");
            // Output rows: the profile; input rows: the phone number.
            const QModelIndex cell = view->model()->index(0, 1);
            QVERIFY(view->model()->setData(cell, output ? QStringLiteral("12") : QStringLiteral("12a")));
            open.save();
            // Exactly one box is expected: the refusal, with no save message after it.
            QCOMPARE(open.boxes.shown.size(), 1);
            QCOMPARE(QApplication::focusWidget(), view);
            QCOMPARE(view->currentIndex(), cell);
            QVERIFY(view->isVisible());
            // "3" is accepted in both kinds of column, so the second save must show only the saved
            // message.
            QVERIFY(view->model()->setData(cell, QStringLiteral("3")));
            open.boxes.shown.clear();
            open.save();
            QCOMPARE(open.boxes.texts(), QStringList{englishMessage(u"Mes_Configuration_Saved")});
            // Row checks end here; the rest of the test covers single fields.
            return;
        }
        const MarkCase *k = std::find_if(std::begin(kMarks), std::end(kMarks),
                                         [check](const MarkCase &m) { return m.check == check; });
        QVERIFY(k != std::end(kMarks));
        auto *edit = child<QLineEdit>(&w, name.constData());
        // The start() values pass every single-field check, so nothing is marked yet.
        QVERIFY(!ui::hasRefusalMark(edit));
        // The field's own tooltip is kept so it can be compared after the mark clears.
        const QString own = edit->toolTip();
        // setText is enough to set the mark: it follows every change of the text, not only typed
        // keys.
        edit->setText(k->refused ? QString::fromLatin1(k->refused) : kLong);
        QVERIFY(ui::hasRefusalMark(edit));
        // Judging the check again on the session's configuration proves the text reached the
        // record, and that the tooltip is this check's message.
        const std::optional<config::CheckFailure> failure =
            config::judgeCheck(check, w.session().configuration());
        QVERIFY(failure);
        QCOMPARE(edit->toolTip(), englishMessage(failure->key));
        // The style sheet carries the theme's refused colour by name.
        QVERIFY(edit->styleSheet().contains(ui::theme::kRefused.name()));
        // Only this field is marked.
        for (int other = 1; other <= config::kCheckCount; ++other) {
            // Row checks are skipped here because their controls are tables.
            if (other != check && !config::isRowCheck(other))
                QVERIFY(!ui::hasRefusalMark(child<QWidget>(&w, ui::checkControlName(other).latin1())));
        }
        // An accepted value must remove the mark, restore the original tooltip and leave the style
        // sheet empty.
        edit->setText(k->accepted ? QString::fromLatin1(k->accepted) : kMax);
        QVERIFY(!ui::hasRefusalMark(edit));
        QCOMPARE(edit->toolTip(), own);
        QVERIFY(edit->styleSheet().isEmpty());
    }

    // The window finds a checked field's control through its binding, not
    // its object name: a renamed field still gets its live mark, and a
    // refused save still leads to a renamed grid's refused cell.
    void renamedControlsAreFoundThroughTheirBinding()
    {
        OpenConfiguration open(start());
        MainWindow &w = open.w();
        QVERIFY(activated(w));
        auto *pin = child<QLineEdit>(&w, "TntE_PIN");
        auto *grid = child<QTableView>(&w, "SG_DO2_CALL");
        // After the renaming, a lookup by the old object names would find nothing.
        pin->setObjectName(QStringLiteral("RenamedPin"));
        grid->setObjectName(QStringLiteral("RenamedGrid"));
        // "12a" is refused for the PIN and "1234" accepted.
        pin->setText(QStringLiteral("12a"));
        QVERIFY(ui::hasRefusalMark(pin));
        pin->setText(QStringLiteral("1234"));
        QVERIFY(!ui::hasRefusalMark(pin));

        const QModelIndex cell = grid->model()->index(0, 1);
        // The refused profile "12" goes into row 1, column 1 of the renamed DO2 CALL grid.
        QVERIFY(grid->model()->setData(cell, QStringLiteral("12")));
        // The phone page is shown, so the save has to switch to the Output page on its own.
        clickMenu(w, "TntL_Phone_Menu");
        open.save();
        QCOMPARE(open.boxes.shown.size(), 1);
        QCOMPARE(w.currentPage(), PageId::Output);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentIndex(), cell);
    }

    // A mark follows what the rule compares with: a return level its trigger
    // level, a command text its box; undo and a load judge again.
    void marksFollowWhatTheirRuleReads()
    {
        OpenConfiguration open(start());
        MainWindow &w = open.w();
        QVERIFY(activated(w));
        clickMenu(w, "TntL_Input_Menu");
        auto *level = child<QLineEdit>(&w, "E_AI1_Val_High");
        auto *ret = child<QLineEdit>(&w, "E_AI1_Val_High_Hys");
        // A return level of 5 is accepted against the trigger level from start(). Typing 4 as the
        // trigger level must then mark the return level, not the trigger level.
        ret->setText(QStringLiteral("5"));
        QVERIFY(!ui::hasRefusalMark(ret));
        level->setFocus();
        typeInto(w, "E_AI1_Val_High", QStringLiteral("4"));
        QVERIFY(ui::hasRefusalMark(ret));
        QVERIFY(!ui::hasRefusalMark(level));
        // The focus is still on the trigger level, so Ctrl+Z undoes its typing; the rule is judged
        // again and the mark clears.
        undoKey(w);
        QVERIFY(!ui::hasRefusalMark(ret));

        clickMenu(w, "TntL_Output_Menu");
        auto *box = child<QCheckBox>(&w, "CB_DO1_SMS_SET");
        auto *text = child<QLineEdit>(&w, "TntE_TurnON_DO1");
        // The text is 65 characters long and its box is checked by start(), so it is marked at
        // once.
        text->setText(kLong);
        QVERIFY(ui::hasRefusalMark(text));
        // Unchecking the box stops the text from being judged, so the mark clears; checking it
        // again brings the mark back.
        box->click();
        QVERIFY(!box->isChecked());
        QVERIFY(!ui::hasRefusalMark(text));
        box->click();
        QVERIFY(ui::hasRefusalMark(text));

        // Saving still refuses as before.
        open.save();
        // The save refuses with exactly this one message and leads to the text field.
        QCOMPARE(open.boxes.texts(), QStringList{englishMessage(u"Error_DO1_SMS_Set_Out_SMS_Too_Long")});
        QCOMPARE(QApplication::focusWidget(), text);
    }

    // The pictures of a live mark for the documentation, when a folder is
    // given in TRENOV5X_SHOTS.
    void screenshotsOfLiveMarks_data() { addLanguageRows(); }

    void screenshotsOfLiveMarks()
    {
        QFETCH(int, language);
        // The test is skipped unless a folder is given, and then runs only for language rows 1 and
        // 3.
        const QString folder = qEnvironmentVariable("TRENOV5X_SHOTS");
        if (folder.isEmpty() || (language != 1 && language != 3))
            QSKIP("English and German, into TRENOV5X_SHOTS");
        const QString prefix = language == 1 ? QStringLiteral("eng") : QStringLiteral("ger");
        OpenConfiguration open(start(), language);
        MainWindow &w = open.w();
        QVERIFY(activated(w));
        // A fixed size makes the screenshots the same on any screen.
        w.resize(MainWindow::kSize); // the whole window, whatever the screen
        typePin(w, QStringLiteral("123456789"));
        // The short wait lets the mark be painted before the grab.
        QTest::qWait(50);
        QVERIFY(w.grab().save(QDir(folder).filePath(prefix + QStringLiteral("_live_mark_phone.png"))));
        clickMenu(w, "TntL_Input_Menu");
        // Opens the analog panel, where the return-level field lies.
        clickAt(child<QWidget>(&w, "P_SubT_Go_AnaDig"));
        auto *ret = child<QLineEdit>(&w, "E_AI1_Val_High_Hys");
        ret->setFocus();
        // 8 is refused as a return level against the trigger level from start().
        typeInto(w, "E_AI1_Val_High_Hys", QStringLiteral("8"));
        QVERIFY(ui::hasRefusalMark(ret));
        QTest::qWait(50);
        QVERIFY(w.grab().save(QDir(folder).filePath(prefix + QStringLiteral("_live_mark_analog.png"))));
    }
};

QTEST_MAIN(TestFieldChecks)
#include "tst_field_checks.moc"
