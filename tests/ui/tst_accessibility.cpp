// What a screen reader finds in the window: every page and sub-page with a
// configuration open walked through Qt's accessibility interfaces, as the
// platform bridge (AT-SPI on Linux) hands them to the reader.
#include "helper_window.h"
#include "ui/MainWindow.h"
#include "ui/WindowPages.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using ui::MainWindow;
using ui::PageId;

namespace {

bool actionable(QAccessibleInterface *a)
{
    QAccessibleActionInterface *actions = a->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction()) ||
           names.contains(QAccessibleActionInterface::toggleAction());
}

QString describe(QAccessibleInterface *a)
{
    QObject *o = a->object();
    return QStringLiteral("%1 [role %2, name \"%3\"]")
        .arg(o ? (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                            : o->objectName())
               : QStringLiteral("(item)"))
        .arg(int(a->role()))
        .arg(a->text(QAccessible::Name));
}

// The faults of the visible tree under `a`: an interactive object without a
// name or with a role that hides what it is, a table cell without a name.
void walk(QAccessibleInterface *a, QStringList &faults, int depth = 0)
{
    if (!a || !a->isValid() || depth > 40 || a->state().invisible)
        return;
    const QAccessible::Role role = a->role();
    const bool interactive = a->state().focusable || actionable(a);
    const QString name = a->text(QAccessible::Name).trimmed();
    if (interactive && name.isEmpty())
        faults << QStringLiteral("unnamed: ") + describe(a);
    if (a->state().focusable && (role == QAccessible::StaticText || role == QAccessible::Client ||
                                 role == QAccessible::Pane || role == QAccessible::Grouping))
        faults << QStringLiteral("focusable without a fitting role: ") + describe(a);
    if ((role == QAccessible::Cell) && name.isEmpty())
        faults << QStringLiteral("unnamed cell: ") + describe(a);
    const int count = std::min(a->childCount(), 2000);
    for (int i = 0; i < count; ++i)
        walk(a->child(i), faults, depth + 1);
}

config::Configuration sample()
{
    config::Configuration c;
    c.setNewDefaults();
    c.digitalInputs[0].f0t1.list.setRows({{QStringLiteral("Alarm"), QStringLiteral("+39333111"), {}}});
    return c;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyPageHasNamedControlsWithFittingRoles_data()
    {
        QTest::addColumn<int>("page");
        for (const ui::MenuEntry &entry : ui::menuEntries())
            QTest::newRow(entry.captionText) << int(entry.page);
    }

    void everyPageHasNamedControlsWithFittingRoles()
    {
        QFETCH(int, page);
        OpenConfiguration open(sample());
        MainWindow &w = open.w();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showPage(PageId(page));
        QStringList faults;
        QWidget *shown = w.page(PageId(page));
        // Every sub-page of every stack on the page.
        const QList<QStackedWidget *> stacks = shown->findChildren<QStackedWidget *>();
        walk(QAccessible::queryAccessibleInterface(shown), faults);
        for (QStackedWidget *stack : stacks) {
            for (int i = 0; i < stack->count(); ++i) {
                stack->setCurrentIndex(i);
                walk(QAccessible::queryAccessibleInterface(stack->currentWidget()), faults);
            }
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // Every strip of tabs is a tab list whose tabs say which one is shown.
        for (ui::TabStrip *strip : shown->findChildren<ui::TabStrip *>()) {
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(strip);
            QCOMPARE(list->role(), QAccessible::PageTabList);
            int selected = 0;
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface *tab = list->child(i);
                QCOMPARE(tab->role(), QAccessible::PageTab);
                QVERIFY(tab->state().focusable);
                QVERIFY(tab->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()));
                selected += tab->state().selected ? 1 : 0;
            }
            QCOMPARE(selected, 1);
        }
    }

    // The menu's entries are buttons a reader presses, the one of the page
    // shown checked; their icons, which repeat their names, are left out.
    void menuEntriesAreButtonsWithTheCurrentPageChecked()
    {
        OpenConfiguration open(sample());
        MainWindow &w = open.w();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showPage(PageId::Output);
        for (const ui::MenuEntry &entry : ui::menuEntries()) {
            QAccessibleInterface *caption =
                QAccessible::queryAccessibleInterface(child<QWidget>(&w, entry.caption));
            QCOMPARE(caption->role(), QAccessible::Button);
            QVERIFY(!caption->text(QAccessible::Name).isEmpty());
            QVERIFY(caption->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            QCOMPARE(caption->state().checked, entry.page == PageId::Output);
            QVERIFY(QAccessible::queryAccessibleInterface(child<QWidget>(&w, entry.icon))->state().invisible);
        }
        // Pressed through the reader, an entry opens its page, which is named by its title.
        QAccessible::queryAccessibleInterface(child<QWidget>(&w, "TntL_Phone_Menu"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.currentPage(), PageId::Phone);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.page(PageId::Phone))->text(QAccessible::Name),
                 child<QLabel>(&w, "TntL_Title_PhoneSet")->text());
        // The stack of pages is named by the page it shows.
        w.showPage(PageId::Phone);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.page(PageId::Phone)->parentWidget())
                     ->text(QAccessible::Name),
                 child<QLabel>(&w, "TntL_Title_PhoneSet")->text());
    }

    // The two tables of an input page are told apart by their names, and a
    // name follows the language.
    void tablesAndFieldsAreNamedByWhatTheyAre_data() { addLanguageRows(); }

    void tablesAndFieldsAreNamedByWhatTheyAre()
    {
        QFETCH(int, language);
        OpenConfiguration open(sample(), language);
        MainWindow &w = open.w();
        const auto name = [&w](const char *control) {
            return QAccessible::queryAccessibleInterface(child<QWidget>(&w, control))
                ->text(QAccessible::Name);
        };
        const QString heading = child<QLabel>(&w, "TntL_DI1")->text();
        QVERIFY(name("SG_SMS_DI1_F0T1").startsWith(heading + QStringLiteral(", ")));
        QVERIFY(name("SG_SMS_DI1_F0T1") != name("SG_SMS_DI1_F1T0"));
        QVERIFY(!name("TntE_PIN").isEmpty());
        QVERIFY(!name("TntE_PIN").endsWith(u':'));
        QVERIFY(name("TntE_DT_SDT_hh") != name("TntE_DT_SDT_dd"));
        // Fields that share a caption are told apart by their event or action.
        QVERIFY(name("E_TimeDelay_DI1_F0T1") != name("E_TimeDelay_DI1_F1T0"));
        QVERIFY(name("E_DO1_CALL_Hang_IMPULSE_DT") != name("E_DO1_CALL_Under_IMPULSE_DT"));
        // A profile grid says which profile it edits.
        QVERIFY(!name("Grid_Pro_Week").isEmpty());
        QVERIFY(!name("Grid_Pro_Day1").isEmpty());
        QVERIFY(name("Grid_Pro_Day1") != name("Grid_Pro_Day2"));
        // The port list by what it is, not by the port it shows.
        QCOMPARE(name("CB_COMPort_List"), child<QLabel>(&w, "TntL_SubTitle_ComPort")->text());
        // An empty cell says a word.
        auto *view = child<QTableView>(&w, "SG_SMS_DI1_F1T0");
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
        QAccessibleInterface *cell = table->tableInterface()->cellAt(0, 0);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), w.texts().messageText(u"Acc_Empty_Cell"));
    }

    // A refused field and a refused cell carry their reason for the reader.
    void refusalsAreTheDescription()
    {
        OpenConfiguration open(sample());
        MainWindow &w = open.w();
        auto *pin = child<QLineEdit>(&w, "TntE_PIN");
        pin->setText(QStringLiteral("12a"));
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(pin);
        QCOMPARE(field->text(QAccessible::Description), englishMessage(u"Error_in_Pin"));
        pin->setText(QStringLiteral("1234"));
        QVERIFY(field->text(QAccessible::Description).isEmpty());

        auto *view = child<QTableView>(&w, "SG_SMS_DI1_F0T1");
        QVERIFY(view->model()->setData(view->model()->index(0, 1), QStringLiteral("12a")));
        QAccessibleInterface *cell =
            QAccessible::queryAccessibleInterface(view)->tableInterface()->cellAt(0, 1);
        QVERIFY(!cell->text(QAccessible::Description).isEmpty());
    }

    // A duration and a level are read with their unit; a refusal says why
    // instead, and the unit comes back when the value is right again.
    void unitsAreTheDescriptionUntilRefused()
    {
        OpenConfiguration open(sample());
        MainWindow &w = open.w();
        auto *duration = child<QLineEdit>(&w, "E_TimeDelay_DI1_F0T1");
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(duration);
        const QString unit = child<QLabel>(&w, "TntL_DI1_TD_Unit_F0T1")->text();
        QCOMPARE(field->text(QAccessible::Description), unit);
        QCOMPARE(QAccessible::queryAccessibleInterface(child<QWidget>(&w, "E_AI1_Val_High"))
                     ->text(QAccessible::Description),
                 child<QLabel>(&w, "TNTL_AI1_High_UM")->text());
        duration->setText(QStringLiteral("99999999"));
        QVERIFY(field->text(QAccessible::Description) != unit);
        QVERIFY(!field->text(QAccessible::Description).isEmpty());
        duration->setText(QStringLiteral("100"));
        QCOMPARE(field->text(QAccessible::Description), unit);
    }

    // Add Row puts the keyboard into the new row's first cell, whose editor is
    // named by its column and row; Delete and Clear say what they did, on the
    // control that keeps the focus; Undo says so where it leads.
    void tableButtonsAndUndoAreSpoken()
    {
        OpenConfiguration open(sample());
        MainWindow &w = open.w();
        w.show();
        QVERIFY(activated(w));
        w.showPage(PageId::Input);
        auto *view = child<QTableView>(&w, "SG_SMS_DI1_F1T0");
        const int rows = view->model()->rowCount();
        auto *add = child<QPushButton>(&w, "TntB_AddRow_DI1_F1T0");
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Space);
        QCOMPARE(view->model()->rowCount(), rows + 1);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && view->isAncestorOf(editor));
        const QString header = view->model()->headerData(0, Qt::Horizontal).toString().simplified();
        QCOMPARE(QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Name),
                 w.texts().messageText(u"Acc_Cell_Name").arg(header).arg(rows + 1));
        QTest::keyClicks(editor, QStringLiteral("Door"));
        QTest::keyClick(editor, Qt::Key_Return);

        auto *clear = child<QPushButton>(&w, "TntB_Clear_DI1_F1T0");
        clear->setFocus(Qt::TabFocusReason);
        QTest::keyClick(clear, Qt::Key_Space);
        QCOMPARE(QAccessible::queryAccessibleInterface(clear)->text(QAccessible::Description),
                 w.texts().messageText(u"Acc_Table_Cleared"));
        // Said at once by a notification that appears with the words.
        auto *notification = w.findChild<QLabel *>(QStringLiteral("announcer"));
        QVERIFY(notification && notification->isVisible());
        QAccessibleInterface *said = QAccessible::queryAccessibleInterface(notification);
        QCOMPARE(said->role(), QAccessible::Notification);
        QCOMPARE(said->text(QAccessible::Name), w.texts().messageText(u"Acc_Table_Cleared"));
        // The words go again after a while: the button is no announcement.
        QTRY_VERIFY_WITH_TIMEOUT(clear->accessibleDescription().isEmpty(), 6000);

        QTest::keyClick(clear, Qt::Key_Z, Qt::ControlModifier);
        QWidget *back = QApplication::focusWidget();
        QVERIFY(back);
        QCOMPARE(QAccessible::queryAccessibleInterface(back)->text(QAccessible::Description),
                 w.texts().messageText(u"Acc_Undone"));
    }

    // Space on a tab shows its sub-page and the keyboard stays on that tab;
    // on a link to the other half, it goes on at the new half's first control.
    void focusStaysOnTheChosenTab()
    {
        OpenConfiguration open(sample());
        MainWindow &w = open.w();
        w.show();
        QVERIFY(activated(w));
        w.showPage(PageId::Input);
        auto *tab = child<ui::ClickPanel>(&w, "P_DigIn1_Input2");
        tab->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tab, Qt::Key_Space);
        auto *focused = qobject_cast<ui::ClickPanel *>(QApplication::focusWidget());
        QVERIFY(focused);
        QVERIFY(focused->isVisible());
        QVERIFY(!focused->isClickable());
        QCOMPARE(focused->accessibleName(), tab->accessibleName());

        auto *link = child<ui::ClickPanel>(&w, "P_SubT_Go_AnaDig");
        link->setFocus(Qt::TabFocusReason);
        QTest::keyClick(link, Qt::Key_Space);
        QWidget *now = QApplication::focusWidget();
        QVERIFY(now && now->isVisible());
        QVERIFY(child<QWidget>(&w, "P_AnaIn_1")->isVisible());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
