/*
 * Builds the widgets of the input page from small tables of EventDef. Each EventBlock takes its
 * control names from its def's input and event, so DI1 with F0T1 gives CB_DI1_F0T1,
 * E_TimeDelay_DI1_F0T1 and so on. DigitalInputPanel stacks a rising and a falling block under a
 * tab pair and a heading. AnalogInputPanel does the same with a high and a low block that also
 * carry level edits. After building, bind links each control to its config field through the
 * Binder. nameTable names each block's table by its panel's heading and the block's check box.
 */
#include "InputPanels.h"

#include "ui/Binder.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/SmsTableView.h"
#include "ui/widgets/Theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {
namespace {

// Indexed as [input][0 for the rising edge F0T1, 1 for the falling edge F1T0], which matches the
// DigitalInputPanel constructor.
constexpr EventDef kDigitalEvents[2][2] = {
    {{"DI1", "F0T1", ":/inputs/rising_edge.svg", TableId::DI1_F0T1},
     {"DI1", "F1T0", ":/inputs/falling_edge.svg", TableId::DI1_F1T0}},
    {{"DI2", "F0T1", ":/inputs/rising_edge.svg", TableId::DI2_F0T1},
     {"DI2", "F1T0", ":/inputs/falling_edge.svg", TableId::DI2_F1T0}},
};

// Index 0 is the high threshold and index 1 the low one.
constexpr EventDef kAnalogEvents[2] = {
    {"AI1", "High", ":/inputs/level_high.svg", TableId::AI1_High},
    {"AI1", "Low", ":/inputs/level_low.svg", TableId::AI1_Low},
};

// Fills %1 with the input and %2 with the event; for example, "TntL_%1_TimeDelay_%2" with AI1 and
// High gives "TntL_AI1_TimeDelay_High".
QString name(const char *pattern, const EventDef &def)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(def.input), QLatin1String(def.event));
}

} // namespace

EventBlock::EventBlock(const EventDef &def, bool analog, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);

    // The icon spans both the check box row and the duration row.
    grid->addWidget(makeIcon(QLatin1String(def.icon), 32, this), 0, 0, 2, 1, Qt::AlignTop);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    m_box = makeCheckBox(name("CB_%1_%2", def), this);
    first->addWidget(m_box);
    // Only analog blocks get the level and return-level edits; on digital blocks both stay null
    // and the digital bind never touches them.
    if (analog) {
        m_level = makeEdit(name("E_%1_Val_%2", def), 44, this);
        m_returnLevel = makeEdit(name("E_%1_Val_%2_Hys", def), 44, this);
        first->addWidget(m_level);
        setNameSource(m_level, {m_box});
        // The unit label becomes the level edit's description.
        QLabel *unit = makeLabel(name("TNTL_%1_%2_UM", def), this);
        first->addWidget(unit);
        setDescriptionSource(m_level, unit);
        first->addSpacing(6);
        QLabel *rtn = makeLabel(name("TntL_%1_%2_RTN", def), this);
        rtn->setBuddy(m_returnLevel);
        first->addWidget(rtn);
        first->addWidget(m_returnLevel);
        QLabel *returnUnit = makeLabel(name("TNTL_%1_%2_UM_Hys", def), this);
        first->addWidget(returnUnit);
        setDescriptionSource(m_returnLevel, returnUnit);
    }
    first->addStretch(1);
    grid->addLayout(first, 0, 1);

    // The duration line sits under the box row, in row 1 beside the icon.
    m_duration = makeEdit(name("E_TimeDelay_%1_%2", def), 64, this);
    grid->addLayout(
        makeUnitLine(name("TntL_%1_TimeDelay_%2", def), m_duration, name("TntL_%1_TD_Unit_%2", def), this), 1,
        1);
    // "For longer than" twice on a page: each named by its event's box too.
    setNameSource(m_duration, {m_box, findChild<QLabel *>(name("TntL_%1_TimeDelay_%2", def))});

    // The table fills row 2 across both columns.
    m_table = new SmsTableEditor(def.table, this);
    grid->addWidget(m_table, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

// Digital events have no level edits to bind.
void EventBlock::bind(Binder &binder, config::InputEvent &event)
{
    binder.flag(m_box, event.enSms);
    binder.text(m_duration, event.timeDelay);
    binder.table(m_table, event.list);
}

// Used for analog blocks, which also bind the level and return-level edits.
void EventBlock::bind(Binder &binder, config::AnalogThreshold &threshold)
{
    binder.flag(m_box, threshold.enSms);
    binder.text(m_level, threshold.value);
    binder.text(m_returnLevel, threshold.valueHys);
    binder.text(m_duration, threshold.timeDelay);
    binder.table(m_table, threshold.list);
}

// Input 0 builds P_DigIn_1 and input 1 builds P_DigIn_2.
DigitalInputPanel::DigitalInputPanel(int input, QWidget *parent) : QWidget(parent)
{
    const int n = input + 1;
    setObjectName(QStringLiteral("P_DigIn_%1").arg(n));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    TabStrip *strip = makeTabPair(
        QStringLiteral("P_DigIn%1_Input1").arg(n), QStringLiteral("TntL_DigIn%1_Input1").arg(n),
        QStringLiteral("P_DigIn%1_Input2").arg(n), QStringLiteral("TntL_DigIn%1_Input2").arg(n), input, this);
    // The strip selects this input's own tab, so the other tab is 1 - input: tab 1 on the first
    // panel and tab 0 on the second.
    m_otherTab = strip->tab(1 - input);
    column->addWidget(strip);
    QLabel *heading = makeHeadingLabel(QStringLiteral("TntL_DI%1").arg(n), this);
    column->addWidget(heading);

    m_rising = new EventBlock(kDigitalEvents[input][0], false, this);
    m_falling = new EventBlock(kDigitalEvents[input][1], false, this);
    m_rising->nameTable(heading);
    m_falling->nameTable(heading);
    column->addWidget(m_rising);
    column->addSpacing(4);
    column->addWidget(m_falling);
    column->addStretch(1);
}

void EventBlock::nameTable(QWidget *heading)
{
    // "Input 1, Send SMS ... from 0 to 1": the two tables of a page apart.
    setNameSource(m_table->view(), {heading, m_box});
}

void DigitalInputPanel::bind(Binder &binder, config::DigitalInput &input)
{
    // The rising-edge block binds to f0t1 and the falling-edge block to f1t0, matching
    // kDigitalEvents.
    m_rising->bind(binder, input.f0t1);
    m_falling->bind(binder, input.f1t0);
}

AnalogInputPanel::AnalogInputPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("P_AnaIn_1"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The one tab has nothing to switch to.
    const TabDef tabs[] = {{"P_AnaIn1_Input1", "TntL_AnaIn1_Input1", TabLook::Selected}};
    column->addWidget(new TabStrip(tabs, this));
    QLabel *heading = makeHeadingLabel(QStringLiteral("TntL_AI1"), this);
    column->addWidget(heading);
    m_high = new EventBlock(kAnalogEvents[0], true, this);
    m_low = new EventBlock(kAnalogEvents[1], true, this);
    m_high->nameTable(heading);
    m_low->nameTable(heading);
    column->addWidget(m_high);
    column->addSpacing(4);
    column->addWidget(m_low);
    column->addStretch(1);
}

void AnalogInputPanel::bind(Binder &binder, config::AnalogInput &input)
{
    // The high block binds to input.high and the low block to input.low, matching kAnalogEvents.
    m_high->bind(binder, input.high);
    m_low->bind(binder, input.low);
}

} // namespace ui
