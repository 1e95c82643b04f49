// The profile half of the Date & Time page through its real widgets: the
// three tab strips and their panels, the slot grids under the mouse and the
// keyboard, the enable boxes, the changed flag, and what reaches
// Configuration.xml and bank.bin.
#include "config/ConfigurationFile.h"
#include "helper_window.h"
#include "image/DeviceImageBuild.h"
#include "image/ImageReader.h"
#include "lang/KeyTable.h"
#include "lang/LanguageTexts.h"
#include "ui/MainWindow.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/SlotGrid.h"
#include "ui/widgets/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>

using config::Configuration;
using ui::MainWindow;
using ui::SlotGrid;
using Cell = SlotGrid::Cell;

namespace {

// Object name of the weekly grid. profileDays and showGrid compare against it to tell the weekly
// route from the three daily grids.
constexpr const char *kWeekGrid = "Grid_Pro_Week";
// Slots in one day. The case names put slot s at s/2 hours, so slot 16 is 08.00 and slot 47 is
// 23.30.
constexpr int kSlots = config::kSlotsPerDay;

// Slots first..last of one day (day 0 on a one-day grid) are set.
struct Span
{
    // Day index: 0 is Monday on the week grid, and always 0 on a one-day grid.
    int day;
    // First and last slot of the run, both inclusive, so {0, 16, 24} covers nine slots.
    int first;
    int last;
};

// The slots a grid edits in the record: Weekly 1 for the week grid, the
// daily profile for Grid_Pro_Day1..3.
std::span<config::DaySlots> profileDays(Configuration &c, const QString &grid)
{
    // Only the exact weekly name goes to Weekly 1; any other name is taken as a daily grid.
    if (grid == QLatin1String(kWeekGrid))
        return c.weeklyProfiles[0].days;
    // The last character of the grid name picks the daily profile, so "Grid_Pro_Day2" gives index
    // 1. That single DaySlots is wrapped as a one-element span, so callers treat a daily profile
    // like a one-day week.
    return std::span(&c.dailyProfiles[grid.back().digitValue() - 1].timeSlots, 1);
}

// Only sets slots and never clears any. Callers that need an exact pattern clear the profile
// first, as withSpans does.
void setSpans(std::span<config::DaySlots> days, const std::vector<Span> &spans)
{
    // Overlapping spans are harmless because setting a slot twice leaves it set.
    for (const Span &s : spans) {
        for (int slot = s.first; slot <= s.last; ++slot)
            days[s.day][slot] = true;
    }
}

// c with exactly these slots set on the grid's profile.
Configuration withSpans(Configuration c, const QString &grid, const std::vector<Span> &spans)
{
    // Clears every day of this grid's profile before painting, so only the listed spans remain.
    // Other profiles in c keep whatever they held. c is a by-value copy, so the caller's record is
    // not touched.
    std::ranges::fill(profileDays(c, grid), config::DaySlots{});
    setSpans(profileDays(c, grid), spans);
    return c;
}

// One data row per case of a table, named by the case, holding its index.
template <typename Case, std::size_t N> void addCaseRows(const Case (&cases)[N])
{
    // The data column holds just the table index; the test fetches it and reads the case back out
    // of the same table. This keeps non-streamable members such as vectors out of QTest's data.
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < N; ++i)
        QTest::newRow(cases[i].name) << int(i);
}

// "1:16-24 2:16-24": the set slots day by day, as runs.
QString spansText(std::span<const config::DaySlots> days)
{
    // Runs are listed day by day in slot order. A pattern with nothing set gives an empty string,
    // which tests compare against QString().
    QStringList runs;
    for (int d = 0; d < int(days.size()); ++d) {
        for (int s = 0; s < kSlots; ++s) {
            if (!days[d][s])
                continue;
            // A run starts at the first set slot and grows while the next slot is also set. For
            // example, days 0 and 1 set at 16..24 give "0:16-24 1:16-24".
            int last = s;
            while (last + 1 < kSlots && days[d][last + 1])
                ++last;
            runs << QStringLiteral("%1:%2-%3").arg(d).arg(s).arg(last);
            // Jumps past the run; the loop's ++s then skips the unset slot that ended it.
            s = last;
        }
    }
    return runs.join(u' ');
}

// Builds dayCount empty days so the expected spans render in the same shape and text as gridText
// gives for the grid.
QString spansText(const std::vector<Span> &spans, int dayCount)
{
    std::vector<config::DaySlots> days(dayCount);
    setSpans(days, spans);
    return spansText(days);
}

// Reads the widget cell by cell through isOn, so it shows what is on screen, independent of the
// record.
QString gridText(const SlotGrid *grid)
{
    std::vector<config::DaySlots> days(grid->dayCount());
    for (int d = 0; d < grid->dayCount(); ++d) {
        for (int s = 0; s < kSlots; ++s)
            days[d][s] = grid->isOn({d, s});
    }
    return spansText(days);
}

// The centre of a slot's rectangle, the point every mouse action and tooltip in these tests aims
// at.
QPoint at(const SlotGrid *grid, Cell cell)
{
    return grid->slotRect(cell).center();
}

void clickSlot(SlotGrid *grid, Cell cell)
{
    // A plain left click with no modifiers at the slot centre. On an unset slot this turns it on.
    QTest::mouseClick(grid, Qt::LeftButton, {}, at(grid, cell));
}

// A window open on Plant_A holding c, showing the profile half.
struct ProfileWindow : OpenConfiguration
{
    // Enters the profile half at once, so every test starts on that half. Language 1 is the
    // default.
    explicit ProfileWindow(const Configuration &c = Configuration(), int language = 1)
        : OpenConfiguration(c, language)
    {
        // The constructor runs the same route as enter(), which tests call again after leaving the
        // half or loading a configuration.
        enter();
    }
    void enter()
    {
        // The Date menu comes first, then the link to the profile half.
        clickMenu(*window, "TntL_Date_Menu");
        clickAt(child<QWidget>(window.get(), "P_SubT_Go_Profile"));
    }
    void click(const QByteArray &name) { clickAt(child<QWidget>(window.get(), name.constData())); }
    SlotGrid *grid(const QByteArray &name) { return child<SlotGrid>(window.get(), name.constData()); }
    QCheckBox *box(const QByteArray &name) { return child<QCheckBox>(window.get(), name.constData()); }
    bool visible(const QByteArray &name)
    {
        return child<QWidget>(window.get(), name.constData())->isVisible();
    }
    // The session's live configuration, as the widgets have written it. It is not what is stored
    // on disk.
    const Configuration &record() { return window->session().configuration(); }
};

// Which panel of the profile half is on screen, with the weekly profile the
// weekly panel shows (by its enable caption in the window's language).
QString panelShown(ProfileWindow &open)
{
    // The weekly panel shows one of several profiles, so the enable box caption tells which. The
    // caption is matched against each En_Profile_WeekN text of the current language.
    if (open.visible("P_ProfileWeek")) {
        const QString caption = open.box("CB_Week_Enable")->text();
        for (int k = 1; k <= config::kWeeklyProfiles; ++k) {
            if (caption == open.w().texts().messageText(QStringLiteral("En_Profile_Week%1").arg(k)))
                return QStringLiteral("week%1").arg(k);
        }
        // An unmatched caption is returned as it stands, so a failed comparison shows the caption
        // that was seen.
        return QStringLiteral("week:") + caption;
    }
    if (open.visible("P_ProfileDay"))
        return QStringLiteral("day");
    if (open.visible("P_ProfileDate"))
        return QStringLiteral("date");
    return QStringLiteral("none");
}

QColor tabColour(ProfileWindow &open, const char *tab)
{
    // The tab's fill colour is read from the Window role of its palette.
    return child<QWidget>(open.window.get(), tab)->palette().color(QPalette::Window);
}

// A mouse stroke: pressed on the first slot, moved through the rest (a step
// with an offset goes that far past its slot, outside the grid), released.
struct Step
{
    // The slot the pointer aims at.
    Cell cell;
    // Offset added to that slot's centre. A large value puts the pointer outside the grid, to test
    // clamping at the edges.
    QPoint beyond = {};
};

// One mouse stroke on one grid, with the record's slots before the stroke and the slots expected
// after it.
struct DragCase
{
    const char *name;
    const char *grid;
    std::vector<Step> path;
    std::vector<Span> before;
    std::vector<Span> after;
};

// clang-format off
const DragCase kDrags[] = {
    {"week: 08.00 along the morning, down and back to 12.00", kWeekGrid,
     {{{0, 16}}, {{0, 19}}, {{0, 23}}, {{0, 47}}, {{0, 36}}, {{0, 24}}}, {}, {{0, 16, 24}}},
    {"week: a stroke from a set slot clears", kWeekGrid,
     {{{0, 16}}, {{0, 24}}}, {{0, 10, 30}}, {{0, 10, 15}, {0, 25, 30}}},
    {"week: across the working days", kWeekGrid,
     {{{0, 16}}, {{1, 17}}, {{3, 20}}, {{4, 24}}}, {}, {{0, 16, 24}, {1, 16, 24}, {2, 16, 24}, {3, 16, 24}, {4, 16, 24}}},
    {"week: a span drawn back shrinks", kWeekGrid,
     {{{2, 30}}, {{5, 40}}, {{2, 32}}}, {{3, 35, 36}}, {{2, 30, 32}, {3, 35, 36}}},
    {"week: past the bottom right stops at Sunday 23.30", kWeekGrid,
     {{{6, 40}}, {{6, 47}, {300, 200}}}, {}, {{6, 40, 47}}},
    {"week: past the top left stops at Monday 00.00", kWeekGrid,
     {{{1, 2}}, {{0, 0}, {-300, -200}}}, {}, {{0, 0, 2}, {1, 0, 2}}},
    {"day 2: 08.00 to 12.00", "Grid_Pro_Day2",
     {{{0, 16}}, {{0, 23}}, {{0, 47}}, {{0, 24}}}, {}, {{0, 16, 24}}},
    {"day 1: a stroke from a set slot clears", "Grid_Pro_Day1",
     {{{0, 30}}, {{0, 26}}}, {{0, 20, 40}}, {{0, 20, 25}, {0, 31, 40}}},
    {"day 3: past the right edge stops at 11.30", "Grid_Pro_Day3",
     {{{0, 20}}, {{0, 23}, {400, 0}}}, {}, {{0, 20, 23}}},
    {"day 3: past the bottom stops at the second row", "Grid_Pro_Day3",
     {{{0, 5}}, {{0, 29}, {0, 300}}}, {}, {{0, 5, 29}}},
};

// One keyboard script on one grid, with the slots before and after and the cell expected to hold
// the focus at the end.
struct KeyCase
{
    const char *name;
    const char *grid;
    // Letters L, R, U, D, H and E map to Left, Right, Up, Down, Home and End. Tokens are separated
    // by spaces.
    const char *keys; // R16: Right 16 times; SR8: Shift+Right 8 times; Sp: Space
    std::vector<Span> before;
    std::vector<Span> after;
    Cell focus;
};

// Worked case: "R16 Sp SR8" moves the focus to {0,16}, Space turns it on, and eight Shift+Right
// steps paint up to 24. That gives 0:16-24 with the focus on {0,24}. In "R2 Sp SR2 R2 SR1", the
// plain R2 ends the stroke, so the later SR1 paints nothing and only 2-4 stays set.
const KeyCase kKeys[] = {
    {"week: toggle Monday 08.00 and paint to 12.00", kWeekGrid, "R16 Sp SR8", {}, {{0, 16, 24}}, {0, 24}},
    {"week: paint the morning down to Friday", kWeekGrid, "R16 Sp SR8 SD4", {},
     {{0, 16, 24}, {1, 16, 24}, {2, 16, 24}, {3, 16, 24}, {4, 16, 24}}, {4, 24}},
    {"week: clear part of a set morning", kWeekGrid, "R16 Sp SR2", {{0, 16, 24}}, {{0, 19, 24}}, {0, 18}},
    {"week: up and down move by a day", kWeekGrid, "D3 U1 Sp", {}, {{2, 0, 0}}, {2, 0}},
    {"week: the edges hold the focus", kWeekGrid, "L2 U2 Sp E D9 Sp", {}, {{0, 0, 0}, {6, 47, 47}}, {6, 47}},
    {"week: an arrow without Shift ends the stroke", kWeekGrid, "R2 Sp SR2 R2 SR1", {}, {{0, 2, 4}}, {0, 7}},
    {"day 1: down moves to the afternoon row", "Grid_Pro_Day1", "R3 D1 Sp U1 Sp", {}, {{0, 3, 3}, {0, 27, 27}}, {0, 3}},
    {"day 2: paint from 11.30 down to 23.30", "Grid_Pro_Day2", "R23 Sp SD1", {}, {{0, 23, 47}}, {0, 47}},
    {"day 3: home and end", "Grid_Pro_Day3", "R9 E Sp H Sp SR1", {}, {{0, 0, 1}, {0, 47, 47}}, {0, 1}},
};
// clang-format on

void typeKeys(SlotGrid *grid, const QString &script)
{
    for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
        // "Sp" is handled first, so its leading S is never taken as Shift below.
        if (token == QLatin1String("Sp")) {
            QTest::keyClick(grid, Qt::Key_Space);
            continue;
        }
        const bool shift = token.startsWith(u'S');
        const QString move = shift ? token.mid(1) : token;
        // The digits after the letter give the count; a bare letter counts once. For example,
        // "SR8" becomes move "R8" and 8 presses, and "E" becomes 1 press.
        const int times = move.size() > 1 ? move.mid(1).toInt() : 1;
        const QHash<QChar, Qt::Key> keys = {{u'L', Qt::Key_Left}, {u'R', Qt::Key_Right}, {u'U', Qt::Key_Up},
                                            {u'D', Qt::Key_Down}, {u'H', Qt::Key_Home},  {u'E', Qt::Key_End}};
        // An unknown letter fails the test with the token as the message.
        QVERIFY2(keys.contains(move.front()), qPrintable(token));
        for (int i = 0; i < times; ++i)
            QTest::keyClick(grid, keys.value(move.front()), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// The route from Weekly 1 to a grid's panel.
void showGrid(ProfileWindow &open, const QString &grid)
{
    // The week grid is on the panel shown on entry. Every daily grid sits behind the Daily tab of
    // the weekly strip.
    if (grid != QLatin1String(kWeekGrid))
        open.click("P_Pro_Week1_Day");
}

// A different pattern of set slots for each of the six profiles (weekly 0-2,
// daily 3-5), so a slot written to the wrong place shows.
bool patternOn(int profile, int day, int slot)
{
    // The result depends on profile, day and slot, so each profile has its own mix. For profile 0,
    // day 0: slot 0 gives 0, so it is on; slot 1 gives 5, so it is off; slot 3 gives 15%13=2, so
    // it is on. About 5 slots in 13 are set.
    return (slot * 5 + day * 11 + profile * 7) % 13 < 5;
}

// The slot texts of Configuration.xml: for each WeekN/Time_Slots/<day> and
// each DayN/Time_Slots, the texts of its children in order.
QHash<QString, QStringList> slotTexts(const QString &path)
{
    QFile file(path);
    // An unreadable file ends the whole test run, not just the current test.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    // Stack of the names of the currently open elements, from the root down. It is used to see
    // where each Time_Slot sits.
    QStringList open;
    QHash<QString, QStringList> texts;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open << xml.name().toString();
            const qsizetype n = open.size();
            // A Time_Slot under Time_Slots directly belongs to a daily profile. One with a day
            // element between belongs to a weekly profile.
            if (n >= 3 && open[n - 1] == QLatin1String("Time_Slot")) {
                const bool week = open[n - 3] == QLatin1String("Time_Slots");
                // Weekly keys take the WeekN and day names, such as "Week2/Tuesday". Daily keys
                // take the DayN name, such as "Day1".
                const QString where = week ? open[n - 4] + u'/' + open[n - 2] : open[n - 3];
                // readElementText consumes the element's end tag, so no EndElement event follows
                // for it.
                texts[where] << xml.readElementText();
                // This is why the Time_Slot name is popped here by hand.
                open.removeLast();
            }
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    // A malformed file ends the run with the parser's message.
    if (xml.hasError())
        qFatal("%s", qPrintable(xml.errorString()));
    return texts;
}

// Day element names in grid day order: index 0 is Monday, matching "Monday 08.00" at day 0 in the
// tooltip test.
const char *const kDayElements[config::kDaysPerWeek] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                        "Friday", "Saturday", "Sunday"};

} // namespace

class TestProfilePage : public QObject
{
    Q_OBJECT

private slots:
    // On entry the weekly panel shows Weekly 1, even after another weekly panel or the Daily panel
    // was chosen before leaving. None of this navigation marks the configuration changed.
    void enteringShowsWeekly1AndTheLinksSwitchHalves()
    {
        ProfileWindow open;
        QVERIFY(open.visible("P_DT_PRO_Profile") && !open.visible("P_DT_PRO_DateTime"));
        QCOMPARE(panelShown(open), QStringLiteral("week1"));
        open.click("P_Pro_Week1_Week3");
        QCOMPARE(panelShown(open), QStringLiteral("week3"));

        open.click("TntL_SubT_Go_DateTime"); // the link's caption leads too
        QVERIFY(open.visible("P_DT_PRO_DateTime") && !open.visible("P_DT_PRO_Profile"));
        open.click("P_SubT_Go_Profile");
        QCOMPARE(panelShown(open), QStringLiteral("week1"));

        open.click("P_Pro_Week1_Day");
        open.enter(); // through the menu
        QCOMPARE(panelShown(open), QStringLiteral("week1"));
        // Choosing the Date menu while on the profile half returns to the date-and-time half.
        clickMenu(open.w(), "TntL_Date_Menu");
        QVERIFY(open.visible("P_DT_PRO_DateTime") && !open.visible("P_DT_PRO_Profile"));
        QVERIFY(!open.w().isChanged());
    }

    // The window keeps the size placement gives for kSize on its screen's available area, through
    // every half and panel switch.
    void switchingHalvesAndPanelsKeepsTheWindowSize()
    {
        ProfileWindow open;
        MainWindow &w = open.w();
        QCOMPARE(w.size(), MainWindow::placement(MainWindow::kSize, w.screen()->availableGeometry()).size());
        for (const char *tab : {"P_Pro_Week1_Day", "P_Pro_Day_Date", "P_Pro_Date_Week3",
                                "TntL_SubT_Go_DateTime", "P_SubT_Go_Profile", "P_Pro_Week1_Day"}) {
            open.click(tab);
            // Lets pending layout and resize events run, so a size change caused by a switch would
            // show before the final check.
            QApplication::processEvents();
        }
        clickMenu(w, "TntL_Date_Menu"); // back to the clock half
        QApplication::processEvents();
        open.enter();
        QApplication::processEvents();
        QCOMPARE(w.size(), MainWindow::placement(MainWindow::kSize, w.screen()->availableGeometry()).size());
    }

    void everyTabOfEveryStripShowsItsPanel_data()
    {
        // Each row is a list of object names clicked in order, and the panel panelShown should
        // then report. Names starting TntL_ are captions of tabs and must lead to the same place.
        QTest::addColumn<QStringList>("route");
        QTest::addColumn<QString>("shown");
        const QString week1 = QStringLiteral("week1");
        const QString week2 = QStringLiteral("week2");
        const QString week3 = QStringLiteral("week3");
        QTest::newRow("weekly strip: Weekly 2") << QStringList{"P_Pro_Week1_Week2"} << week2;
        QTest::newRow("weekly strip: Weekly 3 caption") << QStringList{"TntL_Pro_Week1_Week3"} << week3;
        QTest::newRow("weekly strip: Weekly 1 back")
            << QStringList{"P_Pro_Week1_Week2", "P_Pro_Week1_Week1"} << week1;
        QTest::newRow("weekly strip: Daily") << QStringList{"P_Pro_Week1_Day"} << "day";
        QTest::newRow("weekly strip: Date caption") << QStringList{"TntL_Pro_Week1_Date"} << "date";
        QTest::newRow("daily strip: Weekly 1") << QStringList{"P_Pro_Week1_Day", "P_Pro_Day_Week1"} << week1;
        QTest::newRow("daily strip: Weekly 2") << QStringList{"P_Pro_Week1_Day", "P_Pro_Day_Week2"} << week2;
        QTest::newRow("daily strip: Weekly 3 caption")
            << QStringList{"P_Pro_Week1_Day", "TntL_Pro_Day_Week3"} << week3;
        QTest::newRow("daily strip: Date") << QStringList{"P_Pro_Week1_Day", "P_Pro_Day_Date"} << "date";
        QTest::newRow("daily strip: its own tab") << QStringList{"P_Pro_Week1_Day", "P_Pro_Day_Day"} << "day";
        QTest::newRow("date strip: Weekly 1") << QStringList{"P_Pro_Week1_Date", "P_Pro_Date_Week1"} << week1;
        QTest::newRow("date strip: Weekly 2 caption")
            << QStringList{"P_Pro_Week1_Date", "TntL_Pro_Date_Week2"} << week2;
        QTest::newRow("date strip: Weekly 3") << QStringList{"P_Pro_Week1_Date", "P_Pro_Date_Week3"} << week3;
        QTest::newRow("date strip: Daily") << QStringList{"P_Pro_Week1_Date", "P_Pro_Date_Day"} << "day";
        QTest::newRow("date strip: its own tab")
            << QStringList{"P_Pro_Week1_Date", "P_Pro_Date_Date"} << "date";
    }

    void everyTabOfEveryStripShowsItsPanel()
    {
        QFETCH(QStringList, route);
        QFETCH(QString, shown);
        ProfileWindow open;
        for (const QString &tab : route)
            open.click(tab.toLatin1());
        QCOMPARE(panelShown(open), shown);
        // Moving between panels alone never marks the configuration changed.
        QVERIFY(!open.w().isChanged());
    }

    void weeklyStripMarksTheProfileOnScreen_data()
    {
        QTest::addColumn<int>("profile");
        QTest::newRow("Weekly 1") << 1;
        QTest::newRow("Weekly 2") << 2;
        QTest::newRow("Weekly 3") << 3;
    }

    // Only the chosen weekly tab is drawn in the main colour and cannot be clicked; the other two
    // are clickable and unselected. Tabs that switch panels use the header colour and a
    // pointing-hand cursor. Each strip's own tab stays in the main colour and is not clickable.
    void weeklyStripMarksTheProfileOnScreen()
    {
        QFETCH(int, profile);
        ProfileWindow open;
        open.click(QStringLiteral("P_Pro_Week1_Week%1").arg(profile).toLatin1());
        for (int k = 1; k <= 3; ++k) {
            const QByteArray name = QStringLiteral("P_Pro_Week1_Week%1").arg(k).toLatin1();
            auto *tab = child<ui::ClickPanel>(open.window.get(), name);
            QCOMPARE(tab->isClickable(), k != profile);
            QCOMPARE(tabColour(open, name), k == profile ? ui::theme::kMain : ui::theme::kUnselected);
        }
        for (const char *other : {"P_Pro_Week1_Day", "P_Pro_Week1_Date", "P_Pro_Day_Week1",
                                  "P_Pro_Date_Week2", "P_Pro_Day_Date", "P_Pro_Date_Day"}) {
            QCOMPARE(tabColour(open, other), ui::theme::kHeader);
            QCOMPARE(child<QWidget>(open.window.get(), other)->cursor().shape(), Qt::PointingHandCursor);
        }
        for (const char *own : {"P_Pro_Day_Day", "P_Pro_Date_Date"}) {
            QCOMPARE(tabColour(open, own), ui::theme::kMain);
            QVERIFY(!child<ui::ClickPanel>(open.window.get(), own)->isClickable());
        }
    }

    // One grid widget serves all three weekly profiles. Switching tabs reloads it, and a click
    // lands only in the profile on screen.
    void monday0800StaysOnWeekly1()
    {
        Configuration c;
        c.weeklyProfiles[1].days[2][30] = true; // Weekly 2 has a slot of its own
        ProfileWindow open(c);
        SlotGrid *grid = open.grid(kWeekGrid);
        clickSlot(grid, {0, 16});
        QVERIFY(grid->isOn({0, 16}));
        QVERIFY(open.w().isChanged());
        open.click("P_Pro_Week1_Week2");
        // The same widget now shows Weekly 2's own slot, not Weekly 1's click.
        QCOMPARE(gridText(grid), QStringLiteral("2:30-30"));
        open.click("P_Pro_Week1_Week1");
        QCOMPARE(gridText(grid), QStringLiteral("0:16-16"));
        // The record agrees: the click went to Weekly 1 only, Weekly 2 kept its slot, and Weekly 3
        // stayed empty.
        QCOMPARE(spansText(open.record().weeklyProfiles[0].days), QStringLiteral("0:16-16"));
        QCOMPARE(spansText(open.record().weeklyProfiles[1].days), QStringLiteral("2:30-30"));
        QCOMPARE(spansText(open.record().weeklyProfiles[2].days), QString());
    }

    // One enable box is shared by the three weekly profiles. Its caption follows the tab, and its
    // ticked state is stored and restored per profile.
    void eachWeeklyProfileKeepsItsOwnEnableState()
    {
        ProfileWindow open;
        QCheckBox *enable = open.box("CB_Week_Enable");
        open.click("P_Pro_Week1_Week2");
        QCOMPARE(enable->text(), open.w().texts().messageText(u"En_Profile_Week2"));
        QVERIFY(!enable->isChecked());
        clickAt(enable);
        QVERIFY(open.w().isChanged());
        open.click("P_Pro_Week1_Week3");
        QVERIFY(!enable->isChecked());
        open.click("P_Pro_Week1_Week1");
        QVERIFY(!enable->isChecked());
        open.click("P_Pro_Week1_Week2");
        QVERIFY(enable->isChecked());
        const auto &weekly = open.record().weeklyProfiles;
        // The arrays are wrapped in parentheses because their commas would otherwise split the
        // macro arguments.
        QCOMPARE((std::array{weekly[0].enabled, weekly[1].enabled, weekly[2].enabled}),
                 (std::array{false, true, false}));
        // Unticking writes back to the record at once.
        clickAt(enable);
        QVERIFY(!open.record().weeklyProfiles[1].enabled);
    }

    // Each profile gets one distinct slot, so loading profiles into the widgets can be checked.
    // Weekly 1 shows day 0 slot 10, and Daily 3 shows slot 22. Showing them must leave the record
    // equal to c and unchanged.
    void showingStoredProfilesDoesNotMarkTheConfigurationChanged()
    {
        Configuration c;
        for (int k = 0; k < 3; ++k) {
            c.weeklyProfiles[k].enabled = true;
            c.weeklyProfiles[k].days[k][k + 10] = true;
            c.dailyProfiles[k].enabled = true;
            c.dailyProfiles[k].timeSlots[k + 20] = true;
        }
        ProfileWindow open(c);
        for (const char *tab : {"P_Pro_Week1_Week2", "P_Pro_Week1_Week3", "P_Pro_Week1_Day", "P_Pro_Day_Date",
                                "P_Pro_Date_Week1", "TntL_SubT_Go_DateTime", "P_SubT_Go_Profile"})
            open.click(tab);
        open.enter();
        QVERIFY(open.box("CB_Week_Enable")->isChecked());
        QCOMPARE(gridText(open.grid(kWeekGrid)), QStringLiteral("0:10-10"));
        open.click("P_Pro_Week1_Day");
        QVERIFY(open.box("CB_En_Daily3")->isChecked());
        QCOMPARE(gridText(open.grid("Grid_Pro_Day3")), QStringLiteral("0:22-22"));
        QCOMPARE(open.record(), c);
        QVERIFY(!open.w().isChanged());
        QVERIFY(open.w().close());
        // With nothing changed, closing raises no message box.
        QVERIFY(open.boxes.shown.isEmpty());
    }

    // Ticks and slots on the daily panel reach the stored file through the save command. stored()
    // is compared with the live record to show that nothing else differs.
    void dailyBoxesAreSavedByTheSavePage()
    {
        ProfileWindow open;
        open.click("P_Pro_Week1_Day");
        clickAt(open.box("CB_En_Daily2"));
        clickSlot(open.grid("Grid_Pro_Day3"), {0, 47});
        clickSlot(open.grid("Grid_Pro_Day1"), {0, 0});
        open.save();
        QCOMPARE(open.boxes.texts().last(), open.w().texts().messageText(u"Mes_Configuration_Saved"));
        const Configuration saved = open.stored();
        QCOMPARE(saved.dailyProfiles[1].enabled, true);
        QCOMPARE(saved.dailyProfiles[0].enabled, false);
        QCOMPARE(spansText(std::span(&saved.dailyProfiles[2].timeSlots, 1)), QStringLiteral("0:47-47"));
        QCOMPARE(spansText(std::span(&saved.dailyProfiles[0].timeSlots, 1)), QStringLiteral("0:0-0"));
        QCOMPARE(saved, open.record());
    }

    // The date panel holds only its strip of five tabs, with no enable box and no grid. The other
    // two panels are hidden.
    void dateTabShowsOnlyItsStrip()
    {
        ProfileWindow open;
        open.click("P_Pro_Week1_Date");
        auto *date = child<QWidget>(open.window.get(), "P_ProfileDate");
        QVERIFY(date->isVisible());
        QVERIFY(date->findChildren<QCheckBox *>().isEmpty());
        QVERIFY(date->findChildren<SlotGrid *>().isEmpty());
        QCOMPARE(date->findChildren<ui::ClickPanel *>().size(), 5);
        QVERIFY(!open.visible("P_ProfileWeek") && !open.visible("P_ProfileDay"));
    }

    // Every profile of c is enabled with slots set, so a leftover after New would show.
    void newConfigurationClearsEveryProfileAndALoadShowsItsOwn()
    {
        Configuration c;
        for (int k = 0; k < 3; ++k) {
            c.weeklyProfiles[k].enabled = true;
            c.weeklyProfiles[k].days[6].fill(true);
            c.dailyProfiles[k].enabled = true;
            c.dailyProfiles[k].timeSlots.fill(true);
        }
        ProfileWindow open(c);
        // Queued reply for the message box the New command raises.
        open.boxes.answers = {ui::MessageAnswer::No};
        clickMenu(open.w(), "TntL_New_Menu");
        auto *name = child<QLineEdit>(open.window.get(), "TntE_NewConf");
        name->setText(QStringLiteral("Fresh"));
        child<QPushButton>(open.window.get(), "TntB_NewConf")->click();
        QCOMPARE(open.w().session().configurationName(), QStringLiteral("Fresh"));

        open.enter();
        for (const char *tab : {"P_Pro_Week1_Week1", "P_Pro_Week1_Week2", "P_Pro_Week1_Week3"}) {
            open.click(tab);
            QVERIFY2(!open.box("CB_Week_Enable")->isChecked(), tab);
            QCOMPARE(gridText(open.grid(kWeekGrid)), QString());
        }
        open.click("P_Pro_Week1_Day");
        for (const char *k : {"1", "2", "3"}) {
            QVERIFY(!open.box(QByteArray("CB_En_Daily") + k)->isChecked());
            QCOMPARE(gridText(open.grid(QByteArray("Grid_Pro_Day") + k)), QString());
        }
        // After New, both profile arrays equal those of a default Configuration.
        QCOMPARE(open.record().weeklyProfiles, Configuration().weeklyProfiles);
        QCOMPARE(open.record().dailyProfiles, Configuration().dailyProfiles);

        // Loading Plant_A again puts its profiles on the panel on screen.
        open.boxes.answers = {ui::MessageAnswer::No};
        clickMenu(open.w(), "TntL_Load_Menu");
        auto *list = child<QListWidget>(open.window.get(), "TntLB_LoadConf");
        // Picks Plant_A in the load list by its exact name.
        list->setCurrentItem(list->findItems(OpenConfiguration::kName, Qt::MatchExactly).value(0));
        child<QPushButton>(open.window.get(), "TntB_LoadConf")->click();
        open.enter();
        QVERIFY(open.box("CB_Week_Enable")->isChecked());
        // Weekly 1 of Plant_A has all of Sunday set, shown as one run 0-47 on day 6.
        QCOMPARE(gridText(open.grid(kWeekGrid)), QStringLiteral("6:0-47"));
    }

    // Closing with an unsaved click asks On_CLose_Save_Conf. A Yes writes Configuration.xml, where
    // slot 27 (Tuesday 13.30) is set in Week2 and Week1's Tuesday stays all zeros.
    void closeOnThePageSavesTheTickedSlot()
    {
        ProfileWindow open;
        open.click("P_Pro_Week1_Week2");
        clickSlot(open.grid(kWeekGrid), {1, 27}); // Tuesday 13.30
        open.boxes.answers = {ui::MessageAnswer::Yes};
        QVERIFY(open.w().close());
        QCOMPARE(open.boxes.texts().first(), open.w().texts().messageText(u"On_CLose_Save_Conf"));
        const QHash<QString, QStringList> texts =
            slotTexts(open.projectFolder() + QStringLiteral("/Configuration.xml"));
        QStringList tuesday(kSlots, QStringLiteral("0"));
        tuesday[27] = QStringLiteral("1");
        QCOMPARE(texts.value(QStringLiteral("Week2/Tuesday")), tuesday);
        QCOMPARE(texts.value(QStringLiteral("Week1/Tuesday")), QStringList(kSlots, QStringLiteral("0")));
    }

    void dragPaintsTheSpanOfTheStroke_data() { addCaseRows(kDrags); }

    void dragPaintsTheSpanOfTheStroke()
    {
        QFETCH(int, row);
        const DragCase &d = kDrags[row];
        // The record starts from a default Configuration with only the case's before spans on this
        // grid's profile.
        const Configuration c = withSpans({}, QLatin1String(d.grid), d.before);
        ProfileWindow open(c);
        showGrid(open, QLatin1String(d.grid));
        SlotGrid *grid = open.grid(d.grid);
        QVERIFY(grid->isVisible());

        // The pointer position for a step: the slot centre plus any offset that leads outside the
        // grid.
        auto point = [grid](const Step &step) { return at(grid, step.cell) + step.beyond; };
        QTest::mousePress(grid, Qt::LeftButton, {}, point(d.path.front()));
        // The press alone already marks the configuration changed, before any move.
        QVERIFY(open.w().isChanged());
        // The moves include the first step again; the pointer ends on the last step, and the
        // release happens there.
        for (const Step &step : d.path)
            QTest::mouseMove(grid, point(step));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, point(d.path.back()));

        QCOMPARE(gridText(grid), spansText(d.after, grid->dayCount()));
        // withSpans rewrites only this grid's profile of c, so the record must match everywhere
        // else too.
        QCOMPARE(open.record(), withSpans(c, QLatin1String(d.grid), d.after));
    }

    void keyboardMovesTogglesAndPaints_data() { addCaseRows(kKeys); }

    void keyboardMovesTogglesAndPaints()
    {
        QFETCH(int, row);
        const KeyCase &k = kKeys[row];
        const Configuration c = withSpans({}, QLatin1String(k.grid), k.before);
        ProfileWindow open(c);
        showGrid(open, QLatin1String(k.grid));
        SlotGrid *grid = open.grid(k.grid);
        // The grid takes focus as if reached by Tab, so the key clicks go to it.
        grid->setFocus(Qt::TabFocusReason);
        typeKeys(grid, QLatin1String(k.keys));
        QCOMPARE(gridText(grid), spansText(k.after, grid->dayCount()));
        QCOMPARE(grid->focusCell(), k.focus);
        QCOMPARE(open.record(), withSpans(c, QLatin1String(k.grid), k.after));
        // Every script turns at least one slot on, so the configuration must be marked changed.
        QVERIFY(open.w().isChanged());
    }

    void theFocusCellIsDrawnWhileTheGridHasTheFocus()
    {
        ProfileWindow open;
        // Focus and its frame follow only in an active window, so the test waits for activation.
        open.w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&open.w()));
        SlotGrid *grid = open.grid(kWeekGrid);
        // The keyboard reaches the grid from the enable box.
        open.box("CB_Week_Enable")->setFocus(Qt::TabFocusReason);
        // One Tab from the weekly enable box must land on the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(grid->hasFocus());
        // The focus moves to Wednesday (day 2), slot 5.
        typeKeys(grid, QStringLiteral("R5 D2"));
        const QRect r = grid->slotRect({2, 5});
        // The pixel just left of the focus cell's rectangle, at its middle height, is where the
        // focus frame is drawn.
        const QPoint frame(r.left() - 1, r.center().y());
        QCOMPARE(grid->grab().toImage().pixelColor(frame), QColor(Qt::black));
        open.box("CB_Week_Enable")->setFocus(Qt::TabFocusReason);
        // Once the focus leaves, the frame is no longer black.
        QVERIFY(grid->grab().toImage().pixelColor(frame) != QColor(Qt::black));
    }

    // The whole route is driven by Tab, Space and Return alone. The record must end holding
    // exactly the strokes and ticks typed.
    void theKeyboardAloneDrawsProfiles()
    {
        ProfileWindow open;
        MainWindow &w = open.w();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickMenu(w, "TntL_Date_Menu");
        // Tab to a control, as a keyboard user does; Shift+Tab with back.
        auto tabTo = [&](const char *name, bool back = false) {
            // Stops after 40 presses, so an unreachable control fails the check instead of looping
            // forever.
            for (int i = 0; i < 40 && QApplication::focusWidget()->objectName() != QLatin1String(name); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                back ? Qt::ShiftModifier : Qt::NoModifier);
            return QApplication::focusWidget()->objectName() == QLatin1String(name);
        };
        auto keys = [](const char *script) {
            // The script goes to whatever widget has the focus, so tabTo must have reached a grid
            // first.
            typeKeys(qobject_cast<SlotGrid *>(QApplication::focusWidget()), QLatin1String(script));
        };

        QVERIFY(tabTo("P_SubT_Go_Profile"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(panelShown(open), QStringLiteral("week1"));
        QVERIFY(tabTo(kWeekGrid));
        // The same script as the keyboard case: Monday to Friday, slots 16-24, on Weekly 1.
        keys("R16 Sp SR8 SD4");
        QVERIFY(tabTo("P_Pro_Week1_Week2", true));
        // Return, like Space, chooses a tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(panelShown(open), QStringLiteral("week2"));
        // The chosen tab keeps the keyboard; the enable box is the next stop.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("P_Pro_Week1_Week2"));
        QVERIFY(tabTo("CB_Week_Enable"));
        // Ticks the enable box of Weekly 2, the profile now on screen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(tabTo("P_Pro_Week1_Day"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(panelShown(open), QStringLiteral("day"));
        // After choosing Daily, the focus moves to the daily strip's own tab.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("P_Pro_Day_Day"));
        QVERIFY(tabTo("CB_En_Daily1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(tabTo("Grid_Pro_Day1"));
        // End moves to slot 47, Space sets it, and three Shift+Left steps paint 44-47.
        keys("E Sp SL3");

        // Weekly 1 holds slots but stays unticked, Weekly 2 is ticked with no slots, and Daily 1
        // is ticked with 44-47.
        Configuration expected;
        setSpans(expected.weeklyProfiles[0].days,
                 {{0, 16, 24}, {1, 16, 24}, {2, 16, 24}, {3, 16, 24}, {4, 16, 24}});
        expected.weeklyProfiles[1].enabled = true;
        expected.dailyProfiles[0].enabled = true;
        setSpans(std::span(&expected.dailyProfiles[0].timeSlots, 1), {{0, 44, 47}});
        QCOMPARE(open.record(), expected);
    }

    void everySlotHasATooltipAndAnAccessibleName_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        // The week grid names the day in the window's language, and language 3 gives "Donnerstag".
        // Daily grids name the time span only.
        QTest::newRow("Monday 08.00") << 1 << kWeekGrid << 0 << 16 << "Monday 08.00-08.30";
        QTest::newRow("Sunday 23.30") << 1 << kWeekGrid << 6 << 47 << "Sunday 23.30-24.00";
        QTest::newRow("Donnerstag 12.00") << 3 << kWeekGrid << 3 << 24 << "Donnerstag 12.00-12.30";
        QTest::newRow("Daily 2 00.00") << 1 << "Grid_Pro_Day2" << 0 << 0 << "00.00-00.30";
        QTest::newRow("Daily 3 11.30") << 4 << "Grid_Pro_Day3" << 0 << 23 << "11.30-12.00";
    }

    void everySlotHasATooltipAndAnAccessibleName()
    {
        QFETCH(int, language);
        QFETCH(QString, grid);
        QFETCH(int, day);
        QFETCH(int, slot);
        QFETCH(QString, name);
        ProfileWindow open(Configuration(), language);
        showGrid(open, grid);
        SlotGrid *g = open.grid(grid.toLatin1());
        const QPoint pos = at(g, {day, slot});
        // The tooltip is asked for directly with a ToolTip help event at the slot centre, rather
        // than by hovering.
        QHelpEvent help(QEvent::ToolTip, pos, g->mapToGlobal(pos));
        QApplication::sendEvent(g, &help);
        QCOMPARE(QToolTip::text(), name);
        QToolTip::hideText();

        // Turns the slot on so its accessible checked state can be checked below.
        clickSlot(g, {day, slot});
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(g);
        QVERIFY(a);
        // Slot cells are the last dayCount*kSlots accessible children; any other children come
        // before them. Day 2 slot 5 is therefore child first + 2*kSlots + 5.
        const int first = a->childCount() - g->dayCount() * kSlots;
        QAccessibleInterface *cell = a->child(first + day * kSlots + slot);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), name);
        QCOMPARE(cell->role(), QAccessible::CheckBox);
        QVERIFY(cell->state().checked);
        QCOMPARE(a->indexOfChild(cell), first + day * kSlots + slot);
        const QPoint centre = cell->rect().center();
        // Hit testing at the cell's centre must return the same interface.
        QCOMPARE(a->childAt(centre.x(), centre.y()), cell);
        // The next slot of the same day, wrapping to slot 0 after the last, must stay unchecked.
        // This shows only the clicked cell reports checked.
        QVERIFY(!a->child(first + day * kSlots + (slot + 1) % kSlots)->state().checked);
    }

    void everyProfileCaptionNamesOneControlAndLabelsSitOverTheirSlots_data() { addLanguageRows(); }

    void everyProfileCaptionNamesOneControlAndLabelsSitOverTheirSlots()
    {
        QFETCH(int, language);
        ProfileWindow open(Configuration(), language);
        MainWindow &w = open.w();
        int checked = 0;
        checkCaptions(w,
                      {lang::Group::P_DT_PRO_Profile, lang::Group::P_ProfileWeek, lang::Group::P_ProfileDay,
                       lang::Group::P_ProfileDate},
                      checked);
        // After a caption failure the count would only add a second, misleading failure.
        if (QTest::currentTestFailed())
            return;
        // The four caption groups together hold this many captions.
        QCOMPARE(checked, 67);

        // Each hour label centred over its slot, each label whole inside its
        // grid, each grid whole inside its panel.
        for (const char *name : {kWeekGrid, "Grid_Pro_Day1", "Grid_Pro_Day2", "Grid_Pro_Day3"}) {
            // The weekly panel is on screen first. One Daily click shows all three daily grids for
            // the rest of the loop.
            if (open.visible("P_ProfileWeek") && name != std::string_view(kWeekGrid))
                open.click("P_Pro_Week1_Day");
            SlotGrid *grid = open.grid(name);
            QVERIFY(grid->isVisible());
            // A grid sized for another language's day names is laid out anew
            // when it is shown.
            QApplication::processEvents();
            const QList<QLabel *> labels = grid->findChildren<QLabel *>();
            // One-day grids carry 10 labels. The week grid carries 17.
            QCOMPARE(labels.size(), grid->dayCount() == 1 ? 10 : 17);
            for (QLabel *label : labels) {
                const QString key = label->objectName();
                QVERIFY2(grid->rect().contains(label->geometry()), qPrintable(key));
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(key));
                bool isTime = false;
                // Labels whose names end in four digits are time labels, read as HHMM. Others,
                // such as day labels, skip the centring check.
                const int time = key.right(4).toInt(&isTime);
                if (!isTime)
                    continue;
                // The hour gives two slots and any minutes add one. For example, 1230 gives 12*2+1
                // = 25.
                const int slot = (time / 100) * 2 + (time % 100 ? 1 : 0);
                QCOMPARE(label->geometry().center().x(), grid->slotRect({0, slot}).center().x());
                QVERIFY2(label->geometry().bottom() < grid->slotRect({0, 0}).top(), qPrintable(key));
            }
            // Only grids with more than one day have day labels.
            for (int d = 0; d < grid->dayCount() && grid->dayCount() > 1; ++d) {
                // Each day label must end more than 8 pixels left of slot 0 of its day.
                QVERIFY(grid->dayLabel(d)->geometry().right() < grid->slotRect({d, 0}).left() - 8);
                // The label is centred vertically on the rectangle from slot 0's top-left to slot
                // 24's bottom-right.
                QCOMPARE(grid->dayLabel(d)->geometry().center().y(),
                         QRect(grid->slotRect({d, 0}).topLeft(), grid->slotRect({d, 24}).bottomRight())
                             .center()
                             .y());
            }
            QWidget *panel = grid->parentWidget();
            QVERIFY2(panel->rect().contains(grid->geometry()), name);
            // The grid's rectangle, mapped into the profile half, must lie wholly inside it.
            QVERIFY2(child<QWidget>(&w, "P_DT_PRO_Profile")
                         ->rect()
                         .contains(QRect(grid->mapTo(child<QWidget>(&w, "P_DT_PRO_Profile"), QPoint()),
                                         grid->size())),
                     name);
        }
    }

    // Every profile is ticked and filled with its own patternOn slots. The result is then checked
    // in the record, in Configuration.xml and in the built bank.bin image.
    void everySlotDrawnReachesTheFileAndTheImage()
    {
        ProfileWindow open;
        Configuration expected;
        for (int k = 0; k < config::kWeeklyProfiles; ++k) {
            // Each weekly profile starts empty, so one click per patterned slot turns exactly
            // those slots on.
            open.click(QStringLiteral("P_Pro_Week1_Week%1").arg(k + 1).toLatin1());
            clickAt(open.box("CB_Week_Enable"));
            expected.weeklyProfiles[k].enabled = true;
            for (int d = 0; d < config::kDaysPerWeek; ++d) {
                for (int s = 0; s < kSlots; ++s) {
                    if (patternOn(k, d, s)) {
                        clickSlot(open.grid(kWeekGrid), {d, s});
                        expected.weeklyProfiles[k].days[d][s] = true;
                    }
                }
            }
        }
        open.click("P_Pro_Week1_Day");
        for (int k = 0; k < config::kDailyProfiles; ++k) {
            const QByteArray number = QByteArray::number(k + 1);
            clickAt(open.box("CB_En_Daily" + number));
            expected.dailyProfiles[k].enabled = true;
            for (int s = 0; s < kSlots; ++s) {
                // Daily profiles use pattern numbers 3-5, so none repeats a weekly pattern.
                if (patternOn(3 + k, 0, s)) {
                    clickSlot(open.grid("Grid_Pro_Day" + number), {0, s});
                    expected.dailyProfiles[k].timeSlots[s] = true;
                }
            }
        }
        QCOMPARE(open.record(), expected);
        open.save();
        QCOMPARE(open.boxes.texts().last(), open.w().texts().messageText(u"Mes_Configuration_Saved"));

        // Configuration.xml: every slot at its place.
        const QHash<QString, QStringList> texts =
            slotTexts(open.projectFolder() + QStringLiteral("/Configuration.xml"));
        auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        for (int k = 0; k < config::kWeeklyProfiles; ++k) {
            for (int d = 0; d < config::kDaysPerWeek; ++d) {
                QStringList want;
                for (int s = 0; s < kSlots; ++s)
                    want << flag(patternOn(k, d, s));
                // Each weekly day element must list every slot in order as "1" or "0".
                QCOMPARE(
                    texts.value(QStringLiteral("Week%1/%2").arg(k + 1).arg(QLatin1String(kDayElements[d]))),
                    want);
            }
        }
        for (int k = 0; k < config::kDailyProfiles; ++k) {
            QStringList want;
            for (int s = 0; s < kSlots; ++s)
                want << flag(patternOn(3 + k, 0, s));
            QCOMPARE(texts.value(QStringLiteral("Day%1").arg(k + 1)), want);
        }

        // bank.bin: every slot at its bit, read back with the image reader.
        const image::BuildResult built = image::buildDeviceImage(open.projectFolder());
        QVERIFY2(built.built(), qPrintable(built.error));
        QFile file(built.imagePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const image::ReadResult read = image::readImage(file.readAll());
        QVERIFY2(read.ok(), qPrintable(read.error));
        const auto &words = read.image.model.profileWords;
        // A day takes two 32-bit words, with slot s at bit s%32 of word firstWord + s/32. For
        // example, slot 40 is bit 8 of the second word. The top 16 bits of that second word must
        // stay clear.
        auto checkDay = [&](int firstWord, int profile, int day) {
            for (int s = 0; s < kSlots; ++s) {
                const quint32 word = words[firstWord + s / 32];
                QVERIFY2(
                    bool(word >> (s % 32) & 1u) == patternOn(profile, day, s),
                    qPrintable(QStringLiteral("profile %1 day %2 slot %3").arg(profile).arg(day).arg(s)));
            }
            QCOMPARE(words[firstWord + 1] >> 16, 0u);
        };
        // Weekly profile k, day d starts at word 2+14k+2d. Weekly 1 Monday is at 2, Weekly 2
        // Monday at 16, and Weekly 3 Sunday at 42, so the weekly profiles fill words 2-43.
        for (int k = 0; k < config::kWeeklyProfiles; ++k) {
            for (int d = 0; d < config::kDaysPerWeek; ++d)
                checkDay(2 + 14 * k + 2 * d, k, d);
        }
        // Daily profiles follow at 44, 46 and 48.
        for (int k = 0; k < config::kDailyProfiles; ++k)
            checkDay(44 + 2 * k, 3 + k, 0);
    }
};

// Creates the application object the widgets need and runs every slot of the test class.
QTEST_MAIN(TestProfilePage)
#include "tst_profile_page.moc"
