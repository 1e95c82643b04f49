// trenov5x-screenshots OUTPUT_FOLDER [--scaled]: starts the real window over
// a demonstration program folder and saves a PNG of every page and of the
// update progress window in every language, and of the About box, which is
// English only; in English and German also the keyboard focus on a menu entry
// and on a button, a question box, and a command text above 64 characters.
// With --start the start panel and Open File's name question in every language.
// With --scaled only the whole screen with the window as it opens, in English
// and German (run it on a small or scaled screen). With --tables only the
// tables' marked cells and the profile drop-down open, in English and German. Run it on a display (for
// example under xvfb-run) to see what installers see.
#include "app/Settings.h"
#include "app/UpdateHistory.h"
#include "config/ConfigurationFile.h"
#include "lang/LanguageTexts.h"
#include "link/DeviceLink.h"
#include "ui/AboutBox.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/ProjectCommands.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/SmsTableEditor.h"
#include "ui/widgets/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Drives the real ui::MainWindow over throwaway program folders and saves PNG pictures of its
// pages, tables and dialogs. prepareFolder fills each QTemporaryDir with the language XML files
// found beside this executable, Plant_A's configuration from demoConfiguration, and a settings
// file naming the language and Plant_A. main picks one mode from the second argument. Each mode
// loops over kLanguages, builds a fresh folder and window, clicks widgets found by object name,
// and captures them with save, saveScreenOf or a screen grab. AnswerOk or AnswerNo answer message
// boxes in place of a user, and every failed capture adds one to a count that makes the exit code
// 1.
struct Language
{
    // Language number written into the settings by prepareFolder and compared by the modes: 1 and
    // 3 get the English and German extras, 1 and 2 the history pictures.
    int code;
    // Prefix of every picture's file name, as in OUTPUT_FOLDER/ger_menu.png.
    const char *tag;
    // When false, main skips the shots whose everyLanguage is false; every entry of kLanguages
    // sets it true, so all shots are taken in all four languages.
    bool allPages;
};

constexpr Language kLanguages[] = {{1, "eng", true}, {2, "ita", true}, {3, "ger", true}, {4, "spa", true}};

// One picture: the menu entry to click (none: the window as it starts), then
// the tabs and links to click on the page, in order.
struct Shot
{
    const char *name;
    // Object name of the ui::ClickLabel whose clicked signal is emitted first; with nullptr
    // nothing is clicked, so the shot keeps whatever page the window already shows.
    const char *menu;
    // Object names of ui::ClickPanel widgets whose clicked signal is emitted in this order after
    // the menu, e.g. output2_call emits P_DigOut1_Output2 and then P_DO2_STSMS_CALL.
    std::initializer_list<const char *> clicks;
    bool everyLanguage;
};

// Taken in this order within one window that is never rebuilt between them, so each shot starts
// from the state the previous one left.
const Shot kShots[] = {
    {"menu", nullptr, {}, true},
    {"new", "TntL_New_Menu", {}, false},
    {"load", "TntL_Load_Menu", {}, false},
    {"save", "TntL_Save_Menu", {}, false},
    {"update", "TntL_Update_Menu", {}, false},
    {"preferences", "TntL_Preference_Menu", {}, false},
    {"phone", "TntL_Phone_Menu", {}, false},
    {"input", "TntL_Input_Menu", {}, true},
    {"input_di2", "TntL_Input_Menu", {"P_DigIn1_Input2"}, true},
    {"input_analog", "TntL_Input_Menu", {"P_SubT_Go_AnaDig"}, true},
    {"output", "TntL_Output_Menu", {}, true},
    {"output_call", "TntL_Output_Menu", {"P_DO1_STSMS_CALL"}, true},
    {"output2_call", "TntL_Output_Menu", {"P_DigOut1_Output2", "P_DO2_STSMS_CALL"}, true},
    {"datetime", "TntL_Date_Menu", {}, true},
    {"profile_week", "TntL_Date_Menu", {"P_SubT_Go_Profile"}, true},
    {"profile_daily", "TntL_Date_Menu", {"P_SubT_Go_Profile", "P_Pro_Week1_Day"}, true},
    {"profile_date", "TntL_Date_Menu", {"P_SubT_Go_Profile", "P_Pro_Week1_Date"}, true},
};

// Builds the configuration saved as Plant_A: two digital inputs and the analog high threshold get
// enSms and filled lists, the first output gets SMS and call settings, the second gets call
// settings, and one weekly and two daily profiles are enabled. Every list is filled through
// setRows with rows of three strings.
config::Configuration demoConfiguration()
{
    config::Configuration c;
    c.pin = QStringLiteral("1234");
    c.dst = true;
    config::DigitalInput &door = c.digitalInputs[0];
    door.f0t1.enSms = true;
    door.f0t1.timeDelay = QStringLiteral("500");
    door.f0t1.list.setRows(
        {{QStringLiteral("Door opened"), QStringLiteral("+393351234567"), QStringLiteral("Site manager")},
         {QStringLiteral("Door opened"), QStringLiteral("+393489876543"), QStringLiteral("Night guard")}});
    door.f1t0.list.setRows(
        {{QStringLiteral("Door closed"), QStringLiteral("+393351234567"), QStringLiteral("Site manager")}});
    config::DigitalInput &pump = c.digitalInputs[1];
    pump.f0t1.enSms = true;
    pump.f0t1.list.setRows(
        {{QStringLiteral("Pump fault"), QStringLiteral("+4915112345678"), QStringLiteral("Service")}});
    c.analogInput.high.enSms = true;
    c.analogInput.high.list.setRows(
        {{QStringLiteral("Tank level high"), QStringLiteral("+34612345678"), QStringLiteral("Operator")}});
    config::DigitalOutput &gate = c.digitalOutputs[0];
    gate.sms.enable = true;
    gate.sms.set = true;
    gate.sms.reset = true;
    gate.sms.setText = QStringLiteral("Open gate");
    gate.sms.resetText = QStringLiteral("Close gate");
    gate.sms.checkPhoneNumber = true;
    gate.sms.list.setRows(
        {{QStringLiteral("+393351234567"), QStringLiteral("1"), QStringLiteral("Site manager")}});
    gate.call.enable = true;
    gate.call.under = {true, config::Operation::Impulse, QStringLiteral("2000")};
    gate.call.list.setRows(
        {{QStringLiteral("+393489876543"), QStringLiteral("4"), QStringLiteral("Night guard")},
         {QStringLiteral("+393351234567"), QStringLiteral("2"), QStringLiteral("Site manager")}});
    config::DigitalOutput &heating = c.digitalOutputs[1];
    heating.call.enable = true;
    heating.call.hangUp = {true, config::Operation::Set, QStringLiteral("100")};
    heating.call.above = {true, config::Operation::Reset, QStringLiteral("100")};
    // Weekly 1: the working week 08.00-12.00 and 13.30-17.30, Saturday morning.
    auto setSlots = [](config::DaySlots &day, int first, int last) {
        // Marks slots first to last inclusive. With the half-hour slots the comment above implies,
        // 16 to 23 is 08.00 to 12.00 (16 × 30 min = 8 h, slot 23 ends at 12.00) and 27 to 34 is
        // 13.30 to 17.30. first and last must lie inside the day.
        std::fill(day.begin() + first, day.begin() + last + 1, true);
    };
    config::WeeklyProfile &week = c.weeklyProfiles[0];
    week.enabled = true;
    // Days 0 to 4 get both working blocks; day 5, the Saturday of the comment above, gets only the
    // morning.
    for (int d = 0; d < 5; ++d) {
        setSlots(week.days[d], 16, 23);
        setSlots(week.days[d], 27, 34);
    }
    setSlots(week.days[5], 16, 23);
    // Daily 1: the night; Daily 2: the lunch break.
    c.dailyProfiles[0].enabled = true;
    // 0 to 11 is 00.00 to 06.00 and 44 to 47 is 22.00 to 24.00, the two ends of the night.
    setSlots(c.dailyProfiles[0].timeSlots, 0, 11);
    setSlots(c.dailyProfiles[0].timeSlots, 44, 47);
    c.dailyProfiles[1].enabled = true;
    // 24 to 26 is 12.00 to 13.30, the gap between the two weekly blocks.
    setSlots(c.dailyProfiles[1].timeSlots, 24, 26);
    // The third daily profile gets slots 36 to 39 (18.00 to 20.00), while its enabled flag keeps
    // its default.
    setSlots(c.dailyProfiles[2].timeSlots, 36, 39);
    return c;
}

// Lays out a program folder: Language with the XML files copied from the executable's own Language
// folder, two project folders, Plant_A's Configuration.xml, and Setting/setting.xml selecting the
// given language and Plant_A. The results of the copies and writes are not checked.
void prepareFolder(const QString &folder, int language)
{
    QDir().mkpath(folder + QStringLiteral("/Language"));
    const QDir source(QCoreApplication::applicationDirPath() + QStringLiteral("/Language"));
    for (const QString &name : source.entryList({QStringLiteral("*.xml")}, QDir::Files))
        QFile::copy(source.filePath(name), folder + QStringLiteral("/Language/") + name);
    QDir().mkpath(folder + QStringLiteral("/Projects/Plant_A"));
    // Has a space in its name and gets no configuration here; saveCompareAndImportShots writes one
    // into it.
    QDir().mkpath(folder + QStringLiteral("/Projects/Warehouse North"));
    QDir().mkpath(folder + QStringLiteral("/Setting"));
    config::writeConfigurationFile(demoConfiguration(),
                                   folder + QStringLiteral("/Projects/Plant_A/Configuration.xml"));
    // saveStartShots rewrites this same file with an empty project name instead of Plant_A.
    app::writeSettings(folder + QStringLiteral("/Setting/setting.xml"),
                       {language, QStringLiteral("Plant_A"), {}});
}

// Answers every box with OK without showing it, so that a run is not held up.
class AnswerOk : public ui::MessagePresenter
{
public:
    // Every kind and button set gets Ok, questions included, so code that offers Yes, No and
    // Cancel receives Ok.
    ui::MessageAnswer show(QWidget *, ui::MessageKind, const QString &, ui::MessageButtons) override
    {
        return ui::MessageAnswer::Ok;
    }
};

bool save(QWidget *w, const QString &path);

// The progress window of an update, while the boot loader is awaited from a
// simulated modem that never answers; the update is then cancelled.
bool saveUpdateProgress(ui::MainWindow &window, const QString &folder, const QString &path)
{
    // Owned by this function and terminated before it returns; on the early return below, the
    // QProcess destructor ends it.
    QProcess modem;
    modem.start(QCoreApplication::applicationDirPath() + QStringLiteral("/trenov5x-devsim"), {"--silent"});
    // If the simulator does not start, or prints nothing within 5 s each, no picture is taken and
    // false comes back. Its first output line is taken as its port name.
    if (!modem.waitForStarted(5000) || !modem.waitForReadyRead(5000))
        return false;
    const QString port = QString::fromUtf8(modem.readLine()).trimmed();
    // Written before the Update button is pressed: a two-line shell script under the updater's
    // file name that exits 0 at once, executable for the owner only.
    QFile updater(folder + QStringLiteral("/USB_SW58193_Update.exe"));
    updater.open(QIODevice::WriteOnly);
    updater.write("#!/bin/sh\nexit 0\n");
    updater.close();
    updater.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Update_Menu"))->clicked();
    auto *ports = window.findChild<QComboBox *>(QStringLiteral("CB_COMPort_List"));
    // The simulator's port is added to the list by hand and then selected, whether or not the list
    // already offered it.
    ports->addItem(port);
    ports->setCurrentText(port);
    // Ticked only for this picture and unticked again before returning.
    window.findChild<QCheckBox *>(QStringLiteral("CB_WriteConf"))->setChecked(true);
    bool saved = false;
    // Grabs the UpdateProgress dialog once. It returns at once if the dialog does not exist yet or
    // a picture was already saved; after saving, it presses UpdateCancel if that button exists.
    auto grabProgress = [&] {
        auto *dialog = window.findChild<QDialog *>(QStringLiteral("UpdateProgress"));
        if (!dialog || saved)
            return;
        saved = dialog->grab().save(path);
        if (auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("UpdateCancel")))
            cancel->click();
    };
    // The update runs while the window's event loop goes on (older windows
    // waited for it inside the click): the picture is taken either way.
    QTimer::singleShot(2500, grabProgress);
    // The timer armed above fires at 2500 ms whether this click returns at once or waits for the
    // update. The direct call after the 3000 ms wait covers a dialog that appeared later, and does
    // nothing once saved is true.
    window.findChild<QPushButton *>(QStringLiteral("TntBtn_UpdateDevice"))->click();
    QTest::qWait(3000);
    grabProgress();
    // Waits up to 10 s for the cancelled dialog to hide before the window is reused; a timeout is
    // ignored.
    if (auto *dialog = window.findChild<QDialog *>(QStringLiteral("UpdateProgress")))
        (void)QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 10000);
    window.findChild<QCheckBox *>(QStringLiteral("CB_WriteConf"))->setChecked(false);
    // The simulator gets 3 s to finish after terminate.
    modem.terminate();
    modem.waitForFinished(3000);
    return saved;
}

// Lets queued events run and waits 50 ms so pages changed by the preceding clicks are laid out and
// painted, then renders the widget itself with grab. Separate windows such as pop-up lists and
// tooltips are not in that picture; saveScreenOf takes those from the screen. Returns false if the
// PNG cannot be written.
bool save(QWidget *w, const QString &path)
{
    QApplication::processEvents();
    QTest::qWait(50);
    return w->grab().save(path);
}

// The shots of the keyboard and the dialogs, in English and German.
int saveKeyboardAndDialogShots(ui::MainWindow &window, const QString &out, const char *tag)
{
    // Each failed picture adds one; the sum goes back to main, which adds it to its own count.
    int failures = 0;
    auto file = [&](const char *name) {
        // e.g. out/eng_focus_menu.png for tag eng and name focus_menu.
        return QStringLiteral("%1/%2_%3.png").arg(out, QLatin1String(tag), QLatin1String(name));
    };
    // The window is made active before the setFocus calls below, so the focus lands in an active
    // window; a timeout of the wait is ignored.
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    window.showPage(ui::PageId::None);
    // The reason is given as Tab, so the widget receives focus as if the Tab key had reached it.
    window.findChild<QWidget *>(QStringLiteral("TntL_Input_Menu"))->setFocus(Qt::TabFocusReason);
    failures += save(&window, file("focus_menu")) ? 0 : 1;

    emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Output_Menu"))->clicked();
    window.findChild<QWidget *>(QStringLiteral("TntB_DO1_SMS_AddRow"))->setFocus(Qt::TabFocusReason);
    failures += save(&window, file("focus_button")) ? 0 : 1;

    auto *command = window.findChild<QLineEdit *>(QStringLiteral("TntE_TurnOFF_DO1"));
    // The text is kept and put back after the picture, so the 67-character sentence typed in for
    // the counter does not stay in the configuration.
    const QString kept = command->text();
    command->setFocus(Qt::TabFocusReason);
    command->setText(QStringLiteral("Close the gate and switch the floodlights off for the night, please"));
    failures += save(&window, file("counter")) ? 0 : 1;
    command->setText(kept);

    // The question asked before another configuration replaces a changed one.
    bool saved = false;
    // Armed before the box is shown, the timer grabs whatever modal widget is active 300 ms later
    // and closes it; with none active, saved stays false and one failure is counted.
    QTimer::singleShot(300, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            saved = box->grab().save(file("question"));
            box->close();
        }
    });
    // The real presenter, not AnswerOk, so a box really appears, with the window's text for this
    // question in the current language and Yes, No and Cancel buttons.
    ui::DialogMessagePresenter dialogs;
    dialogs.show(&window, ui::MessageKind::Information,
                 window.texts().messageText(u"Mes_NewConf_Save_OldConf"), ui::MessageButtons::YesNoCancel);
    failures += saved ? 0 : 1;
    // Marks the undo history clean after the edits made here, before main goes on with the same
    // window.
    window.undo().markClean();
    return failures;
}

// The whole screen with the window as it opens: on a small or scaled screen
// it opens inside the free area and its content scrolls.
int saveScaledShots(const QString &out)
{
    int failures = 0;
    for (const Language &language : kLanguages) {
        // Only English (1) and German (3).
        if (language.code != 1 && language.code != 3)
            continue;
        // A fresh folder and window for each language. Both are destroyed at the end of the
        // iteration, and QTemporaryDir removes its files.
        QTemporaryDir folder;
        prepareFolder(folder.path(), language.code);
        AnswerOk answers;
        ui::MainWindow window({folder.path(), &answers});
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Output_Menu"))->clicked();
        QApplication::processEvents();
        QTest::qWait(200);
        const QString file =
            QStringLiteral("%1/%2_scaled_1280x800.png").arg(out, QLatin1String(language.tag));
        // grabWindow(0) without a rectangle takes the whole screen the window is on, not just the
        // window. The file name always says 1280x800, whatever the screen's real size.
        failures += window.screen()->grabWindow(0).save(file) ? 0 : 1;
    }
    return failures;
}

// The window as the screen shows it, with its pop-ups and tooltips.
bool saveScreenOf(QWidget *window, const QString &path)
{
    // Waits 300 ms, longer than save, so tooltips and pop-up lists have appeared. It then copies
    // the screen area of the window's frame, title bar included, so separate windows drawn over it
    // are in the picture.
    QApplication::processEvents();
    QTest::qWait(300);
    const QRect frame = window->frameGeometry();
    return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
}

// The tables in English and German: cells a save would refuse, marked while
// typed, with the tooltip of one of them; and the profile drop-down open.
int saveTableShots(const QString &out)
{
    int failures = 0;
    for (const Language &language : kLanguages) {
        if (language.code != 1 && language.code != 3)
            continue;
        QTemporaryDir folder;
        prepareFolder(folder.path(), language.code);
        AnswerOk answers;
        ui::MainWindow window({folder.path(), &answers});
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.activateWindow();
        auto file = [&](const char *name) {
            return QStringLiteral("%1/%2_%3.png").arg(out, QLatin1String(language.tag), QLatin1String(name));
        };

        emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Input_Menu"))->clicked();
        // The SMS list of the first digital input's f0t1 table, holding the two rows from
        // demoConfiguration.
        auto *view = window.findChild<QTableView *>(QStringLiteral("SG_SMS_DI1_F0T1"));
        QAbstractItemModel *model = view->model();
        // setData puts the texts straight into the model: a long message in row 0 and a number
        // with a letter in row 1.
        model->setData(
            model->index(0, 0),
            QStringLiteral("Door opened at the loading bay: check the alarm panel and the camera"));
        model->setData(model->index(1, 1), QStringLiteral("+39 348 98x 6543"));
        // Moves the current cell to row 0, column 2, away from both edited cells.
        view->setCurrentIndex(model->index(0, 2));
        const QModelIndex phone = model->index(1, 1);
        // The phone cell's centre in screen coordinates. The mouse is moved there and the cell's
        // own ToolTipRole text is shown directly, so the picture does not depend on hover timing.
        const QPoint at = view->viewport()->mapToGlobal(view->visualRect(phone).center());
        QCursor::setPos(at);
        QTest::qWait(100);
        QToolTip::showText(at, phone.data(Qt::ToolTipRole).toString(), view->viewport());
        failures += saveScreenOf(&window, file("cell_marks")) ? 0 : 1;
        QToolTip::hideText();

        emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Output_Menu"))->clicked();
        emit window.findChild<ui::ClickPanel *>(QStringLiteral("P_DO1_STSMS_CALL"))->clicked();
        view = window.findChild<QTableView *>(QStringLiteral("SG_DO1_CALL"));
        // Row 0, column 1 of the first output's call list, which holds "4" in demoConfiguration;
        // edit opens that cell's editor.
        const QModelIndex profile = view->model()->index(0, 1);
        view->setCurrentIndex(profile);
        view->edit(profile);
        // The cell is opened and pictured only if a QComboBox is found as its index widget;
        // anything else counts one failure.
        if (auto *box = qobject_cast<QComboBox *>(view->indexWidget(profile))) {
            box->showPopup();
            failures += saveScreenOf(&window, file("profile_dropdown")) ? 0 : 1;
            box->hidePopup();
        } else {
            ++failures;
        }
        window.undo().markClean();
    }
    return failures;
}

// Answers a question with No (an import replaces the table), any other box with OK.
class AnswerNo : public ui::MessagePresenter
{
public:
    ui::MessageAnswer show(QWidget *, ui::MessageKind, const QString &, ui::MessageButtons buttons) override
    {
        // Only a box whose buttons are exactly Ok gets Ok; any other button set gets No.
        return buttons == ui::MessageButtons::Ok ? ui::MessageAnswer::Ok : ui::MessageAnswer::No;
    }
};

// The comparison of another configuration with the open one, and a table
// file imported with rows the checks refuse, in English and German.
int saveCompareAndImportShots(const QString &out)
{
    int failures = 0;
    for (const Language &language : kLanguages) {
        if (language.code != 1 && language.code != 3)
            continue;
        QTemporaryDir folder;
        prepareFolder(folder.path(), language.code);
        // The second configuration differs from Plant_A's in the PIN, the first output's set text,
        // the first input's f0t1 list and one weekly slot.
        config::Configuration other = demoConfiguration();
        other.pin = QStringLiteral("4321");
        other.digitalOutputs[0].sms.setText = QStringLiteral("Gate open");
        QList<config::TableRow> rows = other.digitalInputs[0].f0t1.list.rows();
        // Prepending turns the demo's two rows into three. Removing index 2 then drops the demo's
        // second row, so the list reads: new row, demo's first row.
        rows.prepend(
            {QStringLiteral("Door opened"), QStringLiteral("+393331234567"), QStringLiteral("Night shift")});
        if (rows.size() > 2)
            rows.removeAt(2);
        other.digitalInputs[0].f0t1.list.setRows(rows);
        // Flips slot 20 of day 0 in the second weekly profile, which demoConfiguration leaves
        // untouched.
        other.weeklyProfiles[1].days[0][20] = !other.weeklyProfiles[1].days[0][20];
        // prepareFolder already made this folder; mkpath succeeds either way.
        QDir().mkpath(folder.filePath(QStringLiteral("Projects/Warehouse North")));
        config::writeConfigurationFile(
            other, folder.filePath(QStringLiteral("Projects/Warehouse North/Configuration.xml")));
        AnswerNo answers;
        ui::MainWindow window({folder.path(), &answers});
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        auto file = [&](const char *name) {
            return QStringLiteral("%1/%2_%3.png").arg(out, QLatin1String(language.tag), QLatin1String(name));
        };

        emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Load_Menu"))->clicked();
        auto *list = window.findChild<QListWidget *>(QStringLiteral("TntLB_LoadConf"));
        // value(0) gives nullptr rather than an out-of-range access when the name is not listed.
        list->setCurrentItem(list->findItems(QStringLiteral("Warehouse North"), Qt::MatchExactly).value(0));
        window.findChild<QPushButton *>(QStringLiteral("TntB_Compare_Conf"))->click();
        // The dialog is looked up by object name after the click; if it is not found, one failure
        // is counted.
        if (auto *dialog = window.findChild<QDialog *>(QStringLiteral("CompareDialog"))) {
            failures += save(dialog, file("compare")) ? 0 : 1;
            dialog->close();
        } else {
            ++failures;
        }

        const QString csv = folder.filePath(QStringLiteral("numbers.csv"));
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        // A header and four rows separated by semicolons. The numbers differ in spacing, a letter,
        // a leading 0039 with dashes, and a two-digit value, giving the checks rows to refuse.
        f.write("Phone Number;Description;SMS Message\n"
                "+39 333 123 4567;Anna;Gate open\n"
                "+39 333 98x 6543;Bruno;Gate open\n"
                "0039-348-111222;Carla;Gate open\n"
                "12;Dario;Gate open\n");
        f.close();
        emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Input_Menu"))->clicked();
        auto *view = window.findChild<QTableView *>(QStringLiteral("SG_SMS_DI1_F0T1"));
        auto *editor = qobject_cast<ui::SmsTableEditor *>(view->parentWidget());
        // The chooser is replaced by one that returns the CSV path whatever it is asked, so the
        // import runs without a file dialog; AnswerNo answers any question it asks with No.
        editor->setCsvFileChooser(
            [csv](QWidget *, bool, const QString &, const QString &, const QString &) { return csv; });
        editor->importAction()->trigger();
        view->setCurrentIndex({});
        failures += save(&window, file("csv_import_marks")) ? 0 : 1;
        window.undo().markClean();
    }
    return failures;
}

// The Load page in English and Italian with Plant_A's history: four
// updates, the oldest chosen for Restore.
int saveHistoryShots(const QString &out)
{
    int failures = 0;
    for (const Language &language : kLanguages) {
        // English (1) and Italian (2) only.
        if (language.code != 1 && language.code != 2)
            continue;
        QTemporaryDir folder;
        prepareFolder(folder.path(), language.code);
        app::UpdateHistory history(folder.path() + QStringLiteral("/Projects/Plant_A/"));
        // One serialized configuration shared by all four entries.
        const QByteArray xml = config::serializeConfiguration(demoConfiguration());
        const struct
        {
            QDateTime when;
            const char *outcome;
            const char *firmware;
            int device;
        } updates[] = {{QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)), "updated", "1.0.3", 0},
                       {QDateTime(QDate(2026, 5, 2), QTime(14, 12, 40)), "port-lost", "", 0},
                       {QDateTime(QDate(2026, 5, 2), QTime(14, 20, 11)), "updated", "1.0.4", 1},
                       {QDateTime(QDate(2026, 5, 2), QTime(14, 24, 57)), "not-confirmed", "", 2}};
        for (const auto &u : updates) {
            QString error;
            // begin records an entry at the given time with the configuration and the bytes
            // "image", and returns its name. Without a name, one failure is counted and that
            // update is skipped.
            const auto name = history.begin(u.when, xml, QByteArray("image"), &error);
            if (!name) {
                ++failures;
                continue;
            }
            app::HistoryEntry entry;
            entry.name = *name;
            entry.time = u.when;
            entry.port = QStringLiteral("/dev/ttyUSB0");
            entry.configuration = true;
            // The hash is taken over the same bytes "image" that were handed to begin.
            entry.sha256 = app::UpdateHistory::sha256Hex("image");
            entry.outcome = QLatin1String(u.outcome);
            entry.firmwareVersion = QLatin1String(u.firmware);
            entry.device = u.device;
            failures += history.complete(entry, &error) ? 0 : 1;
        }
        AnswerOk answers;
        ui::MainWindow window({folder.path(), &answers});
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Load_Menu"))->clicked();
        auto *list = window.findChild<QListWidget *>(QStringLiteral("TntLB_LoadConf"));
        const auto found = list->findItems(QStringLiteral("Plant_A"), Qt::MatchExactly);
        // Without Plant_A in the list, one failure is counted and the rest of this language is
        // skipped.
        if (found.isEmpty()) {
            ++failures;
            continue;
        }
        list->setCurrentItem(found.constFirst());
        auto *entries = window.findChild<QTreeWidget *>(QStringLiteral("HistoryList"));
        // Chooses the last top-level entry, which the comment above takes to be the oldest; on an
        // empty tree the index is -1 and topLevelItem returns nullptr.
        entries->setCurrentItem(entries->topLevelItem(entries->topLevelItemCount() - 1));
        failures +=
            save(&window, QStringLiteral("%1/%2_load_history.png").arg(out, QLatin1String(language.tag))) ? 0
                                                                                                          : 1;
    }
    return failures;
}

// The start panel as a first start shows it (nothing open, four
// configurations, one of them updated twice), and the question Open File
// asks when the file's name is used, in every language.
int saveStartShots(const QString &out)
{
    int failures = 0;
    for (const Language &language : kLanguages) {
        QTemporaryDir folder;
        prepareFolder(folder.path(), language.code);
        // Rewritten with an empty project name, so nothing is open when the window starts.
        app::writeSettings(folder.filePath(QStringLiteral("Setting/setting.xml")), {language.code, {}, {}});
        const QDateTime now = QDateTime::currentDateTime();
        const struct
        {
            const char *name;
            int daysAgo;
        } configurations[] = {{"Plant_A", 0}, {"Warehouse North", 3}, {"Pump Station 2", 12}, {"Site 7", 40}};
        for (const auto &c : configurations) {
            const QString file = folder.filePath(QStringLiteral("Projects/%1/Configuration.xml").arg(c.name));
            QDir().mkpath(QFileInfo(file).absolutePath());
            // Plant_A keeps the file prepareFolder wrote; the other three get the demo
            // configuration.
            if (!QFileInfo::exists(file))
                config::writeConfigurationFile(demoConfiguration(), file);
            QFile f(file);
            // The file is opened because setFileTime works on an open file. The modification time
            // moves back daysAgo days plus daysAgo × 3671 s, e.g. Warehouse North: 3 days and
            // 11013 s; Plant_A stays at now.
            f.open(QIODevice::ReadWrite);
            f.setFileTime(now.addDays(-c.daysAgo).addSecs(-c.daysAgo * 3671),
                          QFileDevice::FileModificationTime);
        }
        app::UpdateHistory history(folder.filePath(QStringLiteral("Projects/Plant_A/")));
        // Two entries for Plant_A, 20 days and 1 day before now. An entry whose begin fails is
        // skipped, and the result of complete is not checked.
        for (const auto &[when, outcome] :
             {std::pair{now.addDays(-20), "updated"}, {now.addDays(-1), "port-lost"}}) {
            QString error;
            if (const auto name = history.begin(when, "x", "image", &error)) {
                app::HistoryEntry entry;
                entry.name = *name;
                entry.time = when;
                entry.outcome = QLatin1String(outcome);
                history.complete(entry, &error);
            }
        }
        AnswerOk answers;
        ui::MainWindow window({folder.path(), &answers});
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        auto file = [&](const char *name) {
            return QStringLiteral("%1/%2_%3.png").arg(out, QLatin1String(language.tag), QLatin1String(name));
        };
        failures += save(&window, file("start")) ? 0 : 1;

        // A Plant_A.xml outside the Projects folder, so its name is one a project already uses and
        // Open File asks its question.
        const QString received = folder.filePath(QStringLiteral("mail/Plant_A.xml"));
        QDir().mkpath(QFileInfo(received).absolutePath());
        config::writeConfigurationFile(demoConfiguration(), received);
        window.commands().setFileChooser([received](QWidget *, const QString &, const QString &,
                                                    const QString &, QString *) { return received; });
        bool saved = false;
        // Armed before openFile, so it can grab the question at 500 ms and close it; with no modal
        // widget, saved stays false and one failure is counted.
        QTimer::singleShot(500, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                saved = save(dialog, file("open_file_name"));
                dialog->close();
            }
        });
        window.commands().openFile();
        failures += saved ? 0 : 1;
    }
    return failures;
}

// In every language: the Update page's port list opened, with what the
// system says of each port (a USB adapter first and chosen), and the boxes
// of two update messages that name what to do: 32-bit wine missing, and a
// modem that does not answer on its port.
int saveUpdateShots(const QString &out)
{
    int failures = 0;
    // Four ports: two with only a name, two with more details and the last field true. The window
    // reads them through setPortSource instead of asking the system.
    const QList<devlink::PortInfo> ports{{"ttyS0"},
                                         {"ttyS1"},
                                         {"ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI", true},
                                         {"ttyACM0", "USB Serial", "Arduino", "", true}};
    for (const Language &language : kLanguages) {
        QTemporaryDir folder;
        prepareFolder(folder.path(), language.code);
        AnswerOk answers;
        ui::MainWindow window({folder.path(), &answers});
        // The lambda holds ports by reference; ports outlives every window of the loop.
        window.deviceLink().setPortSource([&ports] { return ports; });
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        const auto file = [&](const char *name) {
            return QStringLiteral("%1/%2_%3.png").arg(out, QLatin1String(language.tag), QLatin1String(name));
        };
        emit window.findChild<ui::ClickLabel *>(QStringLiteral("TntL_Update_Menu"))->clicked();
        auto *list = window.findChild<QComboBox *>(QStringLiteral("CB_COMPort_List"));
        // The entry is found by its item data, the port name, not by its shown text.
        list->setCurrentIndex(list->findData(QStringLiteral("ttyUSB0")));
        list->showPopup();
        QTest::qWait(300);
        // The opened list is a window of its own: the screen holds both.
        const QRect area = window.frameGeometry();
        // Grabs the primary screen, while saveScreenOf uses the window's own screen.
        failures += QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .save(file("update_ports"))
                        ? 0
                        : 1;
        list->hidePopup();
        const lang::LanguageTexts &texts = window.texts();
        const struct
        {
            const char *name;
            QString text;
        } boxes[] = {
            {"update_wine32",
             texts.messageText(u"Error_Wine32_Missing") + QStringLiteral("\n/home/installer/"
                                                                         "USB_SW58193_Update.exe "
                                                                         "(i386)")},
            {"update_silent", texts.messageText(u"Error_Dev_Boot") + u'\n' +
                                  texts.messageText(u"Hint_Port_Silent").arg(QStringLiteral("ttyUSB0"))}};
        for (const auto &b : boxes) {
            // A non-modal box parented to the window, shown and grabbed 100 ms later; PlainText
            // keeps the text from being read as rich text.
            QMessageBox box(QMessageBox::Critical, window.windowTitle(), b.text, QMessageBox::Ok, &window);
            box.setTextFormat(Qt::PlainText);
            box.show();
            QTest::qWait(100);
            failures += box.grab().save(file(b.name)) ? 0 : 1;
            box.hide();
        }
        window.undo().markClean();
    }
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    // Without an output folder, the usage text goes to stderr and the exit code is 2.
    if (argc < 2) {
        err << "Usage: trenov5x-screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Only argv[2] is compared. Each option runs one mode and exits 0 if it had no failures, else
    // 1; any other second argument falls through to the full run below.
    if (argc > 2 && QByteArray(argv[2]) == "--scaled")
        return saveScaledShots(out) == 0 ? 0 : 1;
    if (argc > 2 && QByteArray(argv[2]) == "--tables")
        return saveTableShots(out) == 0 ? 0 : 1;
    if (argc > 2 && QByteArray(argv[2]) == "--compare")
        return saveCompareAndImportShots(out) == 0 ? 0 : 1;
    if (argc > 2 && QByteArray(argv[2]) == "--history")
        return saveHistoryShots(out) == 0 ? 0 : 1;
    if (argc > 2 && QByteArray(argv[2]) == "--start")
        return saveStartShots(out) == 0 ? 0 : 1;
    if (argc > 2 && QByteArray(argv[2]) == "--update")
        return saveUpdateShots(out) == 0 ? 0 : 1;
    int failures = 0;
    for (const Language &language : kLanguages) {
        QTemporaryDir folder;
        prepareFolder(folder.path(), language.code);
        AnswerOk answers;
        ui::MainWindow window({folder.path(), &answers});
        window.show();
        // On a timeout the run goes on, with only a warning.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not shown in time; the screenshots may be blank");
        for (const Shot &shot : kShots) {
            if (!language.allPages && !shot.everyLanguage)
                continue;
            if (shot.menu)
                emit window.findChild<ui::ClickLabel *>(QLatin1String(shot.menu))->clicked();
            for (const char *name : shot.clicks)
                emit window.findChild<ui::ClickPanel *>(QLatin1String(name))->clicked();
            const QString file = QStringLiteral("%1/%2_%3.png")
                                     .arg(out, QLatin1String(language.tag), QLatin1String(shot.name));
            failures += save(&window, file) ? 0 : 1;
        }
        const QString progress =
            QStringLiteral("%1/%2_update_progress.png").arg(out, QLatin1String(language.tag));
        // Runs after the page shots, in the same window and with the same folder, where it writes
        // the updater script.
        failures += saveUpdateProgress(window, folder.path(), progress) ? 0 : 1;
        // English and German also get the focus, counter and question pictures, in the same window
        // after the update picture.
        if (language.code == 1 || language.code == 3)
            failures += saveKeyboardAndDialogShots(window, out, language.tag);
        if (language.code == 1) {
            window.aboutBox()->show();
            failures += save(window.aboutBox(), out + QStringLiteral("/eng_about.png")) ? 0 : 1;
            window.aboutBox()->hide();
        }
        // Marks the undo history clean before the window and folder are destroyed at the end of
        // the iteration.
        window.undo().markClean();
    }
    return failures == 0 ? 0 : 1;
}
