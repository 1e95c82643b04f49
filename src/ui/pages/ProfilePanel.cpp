/*
 * Builds the profile part of the date-and-time page: a stack of three panels, weekly, daily and
 * date, each topped by a five-tab strip whose tabs switch panels. The weekly panel holds one
 * enable box and one slot grid that serve every weekly profile; m_week picks the profile on show,
 * and both bindings reach the record through m_week when they are used. The daily panel gets its
 * own box and one-row grid per daily profile, bound once to fixed fields. Changing the weekly
 * profile updates the strip's looks and the caption, refreshes the binder, and then shows the
 * weekly panel.
 */
#include "ProfilePanel.h"

#include "lang/KeyTable.h"
#include "lang/LanguageTexts.h"
#include "ui/LanguageApplier.h"
#include "ui/Page.h"
#include "ui/PageContext.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/SlotGrid.h"
#include "ui/widgets/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ui {
namespace {

// Panel indices; they match the order the panels are added to m_panels and the rows of kStrips.
enum Panel { Weekly, Daily, Date };

constexpr QStringView kProfileNumbersKey = u"Mes_Profile_Numbers";

// Tab indices on every strip: the weekly tabs first, then the daily tab, then the date tab.
constexpr int kWeeklyTabs = config::kWeeklyProfiles;
constexpr int kDailyTab = kWeeklyTabs;
constexpr int kDateTab = kWeeklyTabs + 1;

// The three strips, in panel order; each names its tabs with its own prefix.
// On the weekly strip the tab of the profile on screen is drawn selected and
// the other weekly tabs as its silver siblings.
constexpr TabDef kStrips[3][5] = {
    {{"P_Pro_Week1_Week1", "TntL_Pro_Week1_Week1", TabLook::Selected},
     {"P_Pro_Week1_Week2", "TntL_Pro_Week1_Week2", TabLook::Sibling},
     {"P_Pro_Week1_Week3", "TntL_Pro_Week1_Week3", TabLook::Sibling},
     {"P_Pro_Week1_Day", "TntL_Pro_Week1_Day", TabLook::Other},
     {"P_Pro_Week1_Date", "TntL_Pro_Week1_Date", TabLook::Other}},
    {{"P_Pro_Day_Week1", "TntL_Pro_Day_Week1", TabLook::Other},
     {"P_Pro_Day_Week2", "TntL_Pro_Day_Week2", TabLook::Other},
     {"P_Pro_Day_Week3", "TntL_Pro_Day_Week3", TabLook::Other},
     {"P_Pro_Day_Day", "TntL_Pro_Day_Day", TabLook::Selected},
     {"P_Pro_Day_Date", "TntL_Pro_Day_Date", TabLook::Other}},
    {{"P_Pro_Date_Week1", "TntL_Pro_Date_Week1", TabLook::Other},
     {"P_Pro_Date_Week2", "TntL_Pro_Date_Week2", TabLook::Other},
     {"P_Pro_Date_Week3", "TntL_Pro_Date_Week3", TabLook::Other},
     {"P_Pro_Date_Day", "TntL_Pro_Date_Day", TabLook::Other},
     {"P_Pro_Date_Date", "TntL_Pro_Date_Date", TabLook::Selected}},
};

// The panel's only layout, so addStrip can reach it through panel->layout() and put the strip on
// top.
QVBoxLayout *panelColumn(QWidget *panel)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return column;
}

} // namespace

ProfilePanel::ProfilePanel(PageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_binder(context)
{
    // The binder gets the weekly profile on show through this callback, read at the time it asks.
    m_binder.setVariant([this] { return m_week; });
    setObjectName(QStringLiteral("P_DT_PRO_Profile"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    const SubTitle title =
        makeSubTitle(QStringLiteral("TntL_SubT_Profile"), this, QStringLiteral("P_SubT_Go_DateTime"),
                     QStringLiteral("TntL_SubT_Go_DateTime"));
    column->addWidget(title.bar);
    // The link's click is passed on as dateTimeRequested for the owner to act on.
    connect(title.link, &ClickPanel::clicked, this, &ProfilePanel::dateTimeRequested);
    // Which profile numbers of the output tables select these profiles.
    auto *numbers = new QLabel(lang::builtinText(kProfileNumbersKey), this);
    numbers->setObjectName(QStringLiteral("TntL_Profile_Numbers"));
    numbers->setWordWrap(true);
    setTextKey(numbers, kProfileNumbersKey);
    column->addWidget(numbers);

    // Added in Panel order, so Weekly, Daily and Date are also the stack indices used by
    // showPanel.
    m_panels = new QStackedWidget(this);
    m_panels->addWidget(buildWeekly());
    m_panels->addWidget(buildDaily());
    m_panels->addWidget(buildDate());
    column->addWidget(m_panels, 1);
    // Must follow buildWeekly, which sets m_weekStrip, m_weekEnable and m_weekGrid that showWeekly
    // uses; it also sets the tab looks and the caption for profile 0.
    showWeekly(0);
}

TabStrip *ProfilePanel::addStrip(QWidget *panel, int strip)
{
    // Each strip is wired the same way: any weekly tab on any panel opens that weekly profile, and
    // the daily and date tabs open their panels; i is captured by value so each tab keeps its own
    // number.
    auto *tabs = new TabStrip(kStrips[strip], panel);
    for (int i = 0; i < kWeeklyTabs; ++i)
        connect(tabs->tab(i), &ClickPanel::clicked, this, [this, i] { showWeekly(i); });
    connect(tabs->tab(kDailyTab), &ClickPanel::clicked, this, [this] { showPanel(Daily); });
    connect(tabs->tab(kDateTab), &ClickPanel::clicked, this, [this] { showPanel(Date); });
    panel->layout()->addWidget(tabs);
    return tabs;
}

QWidget *ProfilePanel::buildWeekly()
{
    auto *panel = new QWidget(m_panels);
    panel->setObjectName(QStringLiteral("P_ProfileWeek"));
    QVBoxLayout *column = panelColumn(panel);
    // Only the weekly strip is kept, since only its tab looks change with the profile on show.
    m_weekStrip = addStrip(panel, Weekly);
    m_weekEnable = new QCheckBox(panel);
    m_weekEnable->setObjectName(QStringLiteral("CB_Week_Enable"));
    column->addWidget(m_weekEnable);
    auto *grid = new SlotGrid(QStringLiteral("Grid_Pro_Week"), QStringLiteral("TntL_Pro_Week_"),
                              config::kDaysPerWeek, panel);
    column->addWidget(grid, 0, Qt::AlignLeft);
    column->addStretch(1);

    config::Configuration &c = m_context.configuration();
    // The lambda picks the profile through m_week on each call, so the one box edits whichever
    // weekly profile is on show.
    m_binder.flag(m_weekEnable, [this, &c]() -> bool & { return c.weeklyProfiles[m_week].enabled; });
    // The grid's rows are the days of the profile on show; the third argument points at the whole
    // weekly store.
    m_binder.timeSlots(
        grid, [this, &c] { return std::span(c.weeklyProfiles[m_week].days); }, &c.weeklyProfiles);
    // Kept for showWeekCaption, which names it, and for reveal, which recognises it.
    m_weekGrid = grid;
    return panel;
}

QWidget *ProfilePanel::buildDaily()
{
    auto *panel = new QWidget(m_panels);
    panel->setObjectName(QStringLiteral("P_ProfileDay"));
    QVBoxLayout *column = panelColumn(panel);
    addStrip(panel, Daily);
    config::Configuration &c = m_context.configuration();
    // One box and one-row grid per daily profile with 1-based names, e.g. k = 0 gives
    // CB_En_Daily1, Grid_Pro_Day1 and TntL_Pro_Day1_.
    for (int k = 0; k < config::kDailyProfiles; ++k) {
        const QString number = QString::number(k + 1);
        auto *enable = new QCheckBox(builtinCaption(QStringLiteral("CB_En_Daily") + number), panel);
        enable->setObjectName(QStringLiteral("CB_En_Daily") + number);
        auto *grid = new SlotGrid(QStringLiteral("Grid_Pro_Day") + number,
                                  QStringLiteral("TntL_Pro_Day%1_").arg(number), 1, panel);
        // Spacing goes only between profiles, not above the first.
        if (k > 0)
            column->addSpacing(8);
        column->addWidget(enable);
        column->addWidget(grid, 0, Qt::AlignLeft);
        // These bindings point at fixed fields of this daily profile; a span of one element covers
        // its single row of slots.
        config::DailyProfile &profile = c.dailyProfiles[k];
        m_binder.flag(enable, profile.enabled);
        // The grid takes its accessible name from its enable box.
        setNameSource(grid, {enable});
        m_binder.timeSlots(
            grid, [&profile] { return std::span(&profile.timeSlots, 1); }, &profile.timeSlots);
    }
    column->addStretch(1);
    return panel;
}

QWidget *ProfilePanel::buildDate()
{
    // The date panel holds only its strip.
    auto *panel = new QWidget(m_panels);
    panel->setObjectName(QStringLiteral("P_ProfileDate"));
    QVBoxLayout *column = panelColumn(panel);
    addStrip(panel, Date);
    column->addStretch(1);
    return panel;
}

void ProfilePanel::showWeekly(int profile)
{
    // Set first, because the caption and the binder refresh below both read it.
    m_week = profile;
    // Only the weekly tabs change; the daily and date tabs keep the looks given in kStrips.
    for (int i = 0; i < kWeeklyTabs; ++i)
        m_weekStrip->setLook(i, i == profile ? TabLook::Selected : TabLook::Sibling);
    showWeekCaption();
    // Puts the profile on the grid and its flag on the box, outside the funnel.
    m_binder.refresh();
    showPanel(Weekly);
}

void ProfilePanel::showWeekCaption()
{
    // The message key is 1-based, e.g. m_week 2 reads En_Profile_Week3.
    m_weekEnable->setText(m_context.texts().messageText(QStringLiteral("En_Profile_Week%1").arg(m_week + 1)));
    // A reader names the grid by the profile it shows.
    m_weekGrid->setAccessibleName(withoutMnemonics(m_weekEnable->text()));
}

void ProfilePanel::reveal(QWidget *control, int variant)
{
    // A weekly control with a profile number other than the one on screen switches profile first,
    // e.g. variant 1 while m_week is 0 calls showWeekly(1); a negative variant, the profile
    // already shown or any other control only has its stacks brought forward.
    if ((control == m_weekGrid || control == m_weekEnable) && variant >= 0 && variant != m_week)
        showWeekly(variant);
    else
        showInStacks(control, this);
}

void ProfilePanel::showPanel(int index)
{
    // A tab chosen from the keyboard keeps it: the same tab, selected, on the
    // panel shown (ClickPanel).
    m_panels->setCurrentIndex(index);
}

} // namespace ui
