/*
 * Draws and edits a week or a single day of half-hour slots in place, in the span of day records
 * that setDays hands over, and lays its child hour and day labels round the grid. Mouse and key
 * handlers turn input into strokes: beginStroke snapshots the slots and fixes an anchor and a
 * state, each extendStroke repaints the rectangle from the anchor to the current cell over that
 * snapshot and emits edited(), and endStroke drops the snapshot. layoutLabels derives the grid
 * origin and widget size from the labels' size hints, and slotRect and cellAt map cells to pixels
 * and back from that origin. Assistive technology sees the grid as a grouping of its labels
 * followed by one check box per slot, created on demand and kept current by notifySlot.
 */
#include "SlotGrid.h"

#include "ui/widgets/PageParts.h"
#include "ui/widgets/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <algorithm>

namespace ui {
namespace {

// Slots in one day; a cell's flat index and a day's row count both use it.
constexpr int kSlotCount = config::kSlotsPerDay;
// Suffixes of the day label keys, Monday first; labels are made only when the grid has this many
// days.
constexpr const char *kDayKeys[config::kDaysPerWeek] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// The slot columns that carry an hour label, in each of the two rows.
constexpr int kLabelColumns[] = {0, 6, 12, 18, SlotGrid::kSlotsPerRow - 1};

// Outline of a slot that is off; a set slot is outlined in a darker shade of the theme colour.
const QColor kOffBorder(150, 150, 150);
// Colour of the three-hourly guide lines drawn behind the slots.
const QColor kHourLine(200, 200, 200);

// The time that begins a slot (slot 48 is the midnight that ends the day):
// "0830" as the label keys spell it, "08.30" as the device's captions show it.
QString clockText(int slot, QStringView separator)
{
    // Slot 17 gives hour 17 / 2 = 8 and, being odd, minute 30: "0830" with an empty separator,
    // "08.30" with a dot.
    return QStringLiteral("%1%2%3")
        .arg(slot / 2, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(slot % 2 ? 30 : 0, 2, 10, QLatin1Char('0'));
}

// Flat index of a cell, day-major: {1, 5} is 1 * 48 + 5 = 53; the accessible child of a slot is
// this index after the labels.
int cellIndex(SlotGrid::Cell cell)
{
    return cell.day * kSlotCount + cell.slot;
}

// One slot as a check box for assistive technology.
class SlotAccessible : public QAccessibleInterface
{
public:
    // The slot is known by its grid and cell, with no QObject of its own, so object() is null and
    // the interface lives in the registry until the grid's interface deletes it.
    SlotAccessible(SlotGrid *grid, SlotGrid::Cell cell) : m_grid(grid), m_cell(cell) {}

    // m_grid is a QPointer, so the slot turns invalid, and every query below returns empty, once
    // the grid is destroyed.
    bool isValid() const override { return m_grid; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name is given, the same text as the tooltip; every other text role is empty.
        return m_grid && t == QAccessible::Name ? m_grid->slotName(m_cell) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_grid)
            return {};
        // slotRect is in grid coordinates; assistive technology wants screen coordinates.
        const QRect r = m_grid->slotRect(m_cell);
        return QRect(m_grid->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_grid)
            return s;
        s.checkable = true;
        s.checked = m_grid->isOn(m_cell);
        s.focusable = true;
        // Focused only while the grid has keyboard focus and this is its focus cell, so just one
        // slot is ever reported focused.
        s.focused = m_grid->hasFocus() && m_grid->focusCell() == m_cell;
        return s;
    }
    SlotGrid *grid() const { return m_grid; }
    SlotGrid::Cell cell() const { return m_cell; }

private:
    QPointer<SlotGrid> m_grid;
    SlotGrid::Cell m_cell;
};

// The grid: its labels as the widget's children, then one check box per slot.
class SlotGridAccessible : public QAccessibleWidget
{
public:
    // The labels are the widget's own QObject children, so the base class still counts and returns
    // them as the first children.
    explicit SlotGridAccessible(SlotGrid *grid) : QAccessibleWidget(grid, QAccessible::Grouping) {}
    // Slot interfaces are registered by id and not owned by the registry through a QObject, so
    // they are freed here with the grid's interface.
    ~SlotGridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_slots))
            QAccessible::deleteAccessibleInterface(id);
    }

    int labelCount() const { return QAccessibleWidget::childCount(); }
    int slotCount() const { return grid()->dayCount() * kSlotCount; }
    // Labels first, then dayCount() * 48 slots; notifySlot relies on this order when it counts
    // back from the end.
    int childCount() const override { return labelCount() + slotCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < labelCount())
            return QAccessibleWidget::child(index);
        const int slot = index - labelCount();
        if (slot >= slotCount())
            return nullptr;
        // Each slot's interface is made once, on first request, and its id cached, so repeated
        // queries give the same object.
        if (const auto found = m_slots.constFind(slot); found != m_slots.cend())
            return QAccessible::accessibleInterface(*found);
        auto *made = new SlotAccessible(grid(), {slot / kSlotCount, slot % kSlotCount});
        m_slots.insert(slot, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A slot of another grid is not a child of this one and gets -1.
        if (const auto *slot = dynamic_cast<const SlotAccessible *>(child))
            return slot->grid() == grid() ? labelCount() + cellIndex(slot->cell()) : -1;
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // gridCellAt hit-tests the slot squares exactly, so the 1 px gaps and the band between
        // days fall through to the labels.
        if (const auto cell = gridCellAt(grid()->mapFromGlobal(QPoint(x, y))))
            return child(labelCount() + cellIndex(*cell));
        return QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface *focusChild() const override
    {
        // With the grid focused, the focus cell's check box is reported as the focused child, so a
        // reader lands on a half hour rather than on the grid.
        return grid()->hasFocus() ? child(labelCount() + cellIndex(grid()->focusCell())) : nullptr;
    }

private:
    SlotGrid *grid() const { return static_cast<SlotGrid *>(widget()); }
    // A linear scan over every slot rectangle; it matches only inside a square, unlike cellAt,
    // which covers whole pitches.
    std::optional<SlotGrid::Cell> gridCellAt(QPoint pos) const
    {
        for (int d = 0; d < grid()->dayCount(); ++d) {
            for (int s = 0; s < kSlotCount; ++s) {
                if (grid()->slotRect({d, s}).contains(pos))
                    return SlotGrid::Cell{d, s};
            }
        }
        return std::nullopt;
    }

    // Mutable because child(), a const method, fills it lazily; the key is the cell's flat index.
    mutable QHash<int, QAccessible::Id> m_slots;
};

// The factory Qt asks for every object; it claims only objects whose class name is exactly
// SlotGrid and returns null for all others.
QAccessibleInterface *slotGridAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(SlotGrid::staticMetaObject.className()))
        return new SlotGridAccessible(static_cast<SlotGrid *>(object));
    return nullptr;
}

} // namespace

// All ten hour labels and, for a seven-day grid, the seven day labels are created here, named from
// labelPrefix; layoutLabels then places them.
SlotGrid::SlotGrid(const QString &objectName, const QString &labelPrefix, int days, QWidget *parent)
    : QWidget(parent), m_dayCount(days)
{
    // A function-local static, so the accessibility factory is installed once, by the first grid
    // built, however many grids follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(slotGridAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking lets mouseMoveEvent see moves without a button pressed, for the hover highlight.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int row = 0; row < 2; ++row) {
        for (int column : kLabelColumns) {
            // Row 0 labels slots 0, 6, 12, 18 and 23, row 1 slots 24, 30, 36, 42 and 47: with
            // prefix "P_" the last is "P_2330".
            auto *label = makeLabel(labelPrefix + clockText(row * kSlotsPerRow + column, {}), this);
            label->setAlignment(Qt::AlignCenter);
            m_hourLabels.append(label);
            m_hourColumns.append(column);
        }
    }
    // A grid of any other day count has no day labels, so slotName then gives the time alone and
    // dayLabel returns null.
    if (days == config::kDaysPerWeek) {
        for (const char *day : kDayKeys) {
            auto *label = makeLabel(labelPrefix + QLatin1String(day), this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_dayLabels.append(label);
        }
    }
    layoutLabels();
}

void SlotGrid::setDays(std::span<config::DaySlots> days)
{
    // An empty span is allowed and turns the grid inert: nothing is painted and input is passed
    // on.
    Q_ASSERT(days.empty() || int(days.size()) == m_dayCount);
    // Ending the stroke first drops a snapshot taken from the previous days, which extendStroke
    // would otherwise write into the new ones.
    endStroke();
    m_days = days;
    update();
}

bool SlotGrid::isOn(Cell cell) const
{
    // Off whenever no days are set, so isOn is usable before setDays.
    return !m_days.empty() && m_days[cell.day][cell.slot];
}

QRect SlotGrid::slotRect(Cell cell) const
{
    const int row = cell.slot / kSlotsPerRow;
    const int column = cell.slot % kSlotsPerRow;
    // The 14 px square sits in its 16 px pitch with a 1 px inset on each side.
    const int inset = (kPitch - kSlotSize) / 2;
    // Slot 30 of day 2 is row 1, column 6: x = left + 96 + 1, y = top + 80 + 16 + 1.
    return QRect(m_gridLeft + column * kPitch + inset,
                 m_gridTop + cell.day * kDayPitch + row * kPitch + inset, kSlotSize, kSlotSize);
}

QString SlotGrid::slotName(Cell cell) const
{
    // The end is the next slot's start, so the last slot 47 reads "23.30-24.00".
    const QString time = clockText(cell.slot, u".") + u'-' + clockText(cell.slot + 1, u".");
    if (m_dayLabels.isEmpty())
        return time;
    // The day part is the day label's current caption, so it follows the language applied.
    return m_dayLabels.at(cell.day)->text() + u' ' + time;
}

QLabel *SlotGrid::dayLabel(int day) const
{
    // QList::value gives null for a day without a label, including every day of a one-day grid.
    return m_dayLabels.value(day);
}

QSize SlotGrid::sizeHint() const
{
    return m_size;
}

// Derives the grid origin and widget size from the labels' size hints and places the labels around
// the grid; it runs on construction, on show, on font change and whenever a caption changes.
void SlotGrid::layoutLabels()
{
    int rowHeight = 0;
    int leftOverhang = 0;
    int rightOverhang = 0;
    for (int i = 0; i < m_hourLabels.size(); ++i) {
        const QSize hint = m_hourLabels[i]->sizeHint();
        rowHeight = std::max(rowHeight, hint.height());
        // How far a label centred on a slot column reaches past that column on one side: a 30 px
        // label gives (30 - 15) / 2 = 7; a label narrower than the pitch gives a negative value.
        const int overhang = (hint.width() - kPitch + 1) / 2;
        if (m_hourColumns[i] == 0)
            leftOverhang = std::max(leftOverhang, overhang);
        else if (m_hourColumns[i] == kSlotsPerRow - 1)
            rightOverhang = std::max(rightOverhang, overhang);
    }
    int dayWidth = 0;
    for (QLabel *label : std::as_const(m_dayLabels))
        dayWidth = std::max(dayWidth, label->sizeHint().width());

    // The day names leave room for the first hour label, which is centred
    // over the first slot and so reaches left of it.
    m_gridLeft = std::max(dayWidth > 0 ? dayWidth + leftOverhang + 4 : 0, leftOverhang);
    // Two rows of hour labels stacked above the grid, with 2 px to spare.
    m_gridTop = 2 * rowHeight + 2;
    for (int i = 0; i < m_hourLabels.size(); ++i) {
        QLabel *label = m_hourLabels[i];
        const int width = label->sizeHint().width();
        const int centre = m_gridLeft + m_hourColumns[i] * kPitch + kPitch / 2;
        // Labels 0 to 4 are the first row and 5 to 9 the second, from the order the constructor
        // appended them.
        label->setGeometry(centre - width / 2, (i / 5) * rowHeight, width, rowHeight);
    }
    for (int d = 0; d < m_dayLabels.size(); ++d)
        m_dayLabels[d]->setGeometry(0, m_gridTop + d * kDayPitch, dayWidth, 2 * kPitch);

    // The right overhang is floored at zero so a narrow last label never shrinks the widget below
    // the grid itself.
    const QSize size(m_gridLeft + kSlotsPerRow * kPitch + std::max(rightOverhang, 0),
                     m_gridTop + (m_dayCount - 1) * kDayPitch + 2 * kPitch);
    // updateGeometry only on a real change, so the parent layout is asked to redo its work no more
    // than needed.
    if (size != m_size) {
        m_size = size;
        updateGeometry();
    }
    update();
}

bool SlotGrid::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest: // a label's caption changed (a language was applied)
    case QEvent::FontChange:
        layoutLabels();
        break;
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        // A tooltip only over a slot of a grid that has days; elsewhere any shown tip is hidden.
        // The event is consumed either way.
        if (const auto cell = cellAt(help->pos()); cell && !m_days.empty())
            QToolTip::showText(help->globalPos(), slotName(*cell), this, slotRect(*cell));
        else
            QToolTip::hideText();
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void SlotGrid::showEvent(QShowEvent *event)
{
    // Size hints of the labels can change between construction and showing (style, font or
    // captions), so the layout is redone here.
    layoutLabels();
    QWidget::showEvent(event);
}

void SlotGrid::paintEvent(QPaintEvent *)
{
    // A grid without days paints nothing; its labels, being child widgets, still show.
    if (m_days.empty())
        return;
    QPainter p(this);
    // A thin line every three hours, under the hour labels, to count by.
    p.setPen(kHourLine);
    for (int d = 0; d < m_dayCount; ++d) {
        const int top = m_gridTop + d * kDayPitch;
        for (int column : kLabelColumns) {
            // Lines only at the inner label columns 6, 12 and 18, at the left edge of each column
            // and down both rows of the day.
            if (column > 0 && column < kSlotsPerRow - 1)
                p.drawLine(m_gridLeft + column * kPitch, top, m_gridLeft + column * kPitch,
                           top + 2 * kPitch - 1);
        }
    }
    for (int d = 0; d < m_dayCount; ++d) {
        for (int s = 0; s < kSlotCount; ++s) {
            const Cell cell{d, s};
            const bool on = m_days[d][s];
            p.setPen(on ? theme::kMain.darker(130) : kOffBorder);
            // Hover shading applies only to slots that are off; a set slot keeps the main colour.
            p.setBrush(on ? theme::kMain : m_hover == cell ? theme::kHeader : QColor(Qt::white));
            // Shrinking by 1 px keeps the outline inside the 14 px square, since drawRect's
            // outline is one pixel wider and taller than the rectangle.
            p.drawRect(slotRect(cell).adjusted(0, 0, -1, -1));
        }
    }
    if (hasFocus()) {
        // A dark frame round the focus cell with a white line inside, so it
        // shows on a set slot as well as on an empty one.
        const QRect r = slotRect(m_focus);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(QRectF(r).adjusted(-1, -1, 1, 1));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

// Works on whole 16 px pitches, so a point in a gap between squares still counts as a slot.
std::optional<SlotGrid::Cell> SlotGrid::cellAt(QPoint pos, bool nearest) const
{
    const int right = m_gridLeft + kSlotsPerRow * kPitch - 1;
    const int bottom = m_gridTop + (m_dayCount - 1) * kDayPitch + 2 * kPitch - 1;
    if (nearest) {
        pos.setX(std::clamp(pos.x(), m_gridLeft, right));
        pos.setY(std::clamp(pos.y(), m_gridTop, bottom));
    } else if (pos.x() < m_gridLeft || pos.x() > right || pos.y() < m_gridTop || pos.y() > bottom) {
        return std::nullopt;
    }
    const int column = (pos.x() - m_gridLeft) / kPitch;
    int day = (pos.y() - m_gridTop) / kDayPitch;
    const int within = pos.y() - m_gridTop - day * kDayPitch;
    int row = within / kPitch;
    // Within a 40 px day block rows 0 and 1 are slots; from 32 px on lies the gap before the next
    // day.
    if (row > 1) {
        // The band between two days.
        if (!nearest)
            return std::nullopt;
        // The gap's upper half goes to this day's second row, the lower half to the next day's
        // first row: within 35 gives 3 < 4 and stays; 36 gives 4 and moves down. The clamp keeps
        // this from ever passing the last day.
        if (within - 2 * kPitch < (kDayPitch - 2 * kPitch) / 2) {
            row = 1;
        } else {
            ++day;
            row = 0;
        }
    }
    return Cell{day, row * kSlotsPerRow + column};
}

// Each stroke gets a new number, so every edited() it emits shares one strokeNumber(); the
// snapshot lets a shrinking span restore what it covered.
void SlotGrid::beginStroke(Cell anchor, bool state)
{
    m_anchor = anchor;
    m_strokeState = state;
    ++m_strokes;
    m_before.assign(m_days.begin(), m_days.end());
}

// Paints the rectangle in day by slot space between the anchor and the target and restores every
// other slot from the snapshot. Anchor {0, 10} to {2, 30} sets days 0 to 2, slots 10 to 30; going
// back to {1, 20} restores day 2 and slots 21 to 30.
void SlotGrid::extendStroke(Cell to)
{
    // Without a stroke or days there is nothing to paint or to restore from.
    if (!m_anchor || m_days.empty())
        return;
    const auto [firstDay, lastDay] = std::minmax(m_anchor->day, to.day);
    const auto [firstSlot, lastSlot] = std::minmax(m_anchor->slot, to.slot);
    bool changed = false;
    for (int d = 0; d < m_dayCount; ++d) {
        for (int s = 0; s < kSlotCount; ++s) {
            const bool inside = d >= firstDay && d <= lastDay && s >= firstSlot && s <= lastSlot;
            const bool wanted = inside ? m_strokeState : m_before[d][s];
            if (m_days[d][s] != wanted) {
                m_days[d][s] = wanted;
                // Each changed slot raises its own state change event for assistive technology.
                notifySlot({d, s}, false);
                changed = true;
            }
        }
    }
    // One repaint and one edited() per call, and none when the span changed nothing.
    if (changed) {
        update();
        emit edited();
    }
}

void SlotGrid::endStroke()
{
    m_anchor.reset();
    m_mouseStroke = false;
    m_before.clear();
}

// Moves the focus cell and, when the grid has focus, tells assistive technology about the new
// focused slot.
void SlotGrid::moveFocus(Cell to)
{
    m_focus = to;
    notifySlot(to, true);
    update();
}

void SlotGrid::mousePressEvent(QMouseEvent *event)
{
    const auto cell = cellAt(event->position().toPoint());
    // Only a left press on a slot of a grid that has days starts a stroke; anything else goes to
    // QWidget.
    if (event->button() != Qt::LeftButton || !cell || m_days.empty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    endStroke();
    moveFocus(*cell);
    // The stroke paints the opposite of the clicked slot's state, and the extendStroke below
    // toggles that slot at once, so a plain click is a toggle.
    beginStroke(*cell, !isOn(*cell));
    m_mouseStroke = true;
    extendStroke(*cell);
}

void SlotGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_mouseStroke && (event->buttons() & Qt::LeftButton)) {
        // Nearest never fails, so the dereference is sound; a drag past the edge keeps painting up
        // to the edge slot.
        const Cell cell = *cellAt(pos, true);
        // Repaints only when the pointer reaches another slot; the focus cell follows the drag's
        // end.
        if (cell != m_focus) {
            moveFocus(cell);
            extendStroke(cell);
        }
        return;
    }
    // Without a drag the move only updates the hover shading, repainting when the slot under the
    // pointer changes.
    const auto hover = cellAt(pos);
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void SlotGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release ends a mouse stroke; a Shift-key span survives other releases.
    if (event->button() == Qt::LeftButton && m_mouseStroke)
        endStroke();
    else
        QWidget::mouseReleaseEvent(event);
}

void SlotGrid::leaveEvent(QEvent *event)
{
    // The hover shading is cleared once the pointer leaves the widget.
    if (m_hover) {
        m_hover.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

void SlotGrid::keyPressEvent(QKeyEvent *event)
{
    // A grid without days passes every key on.
    if (m_days.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool week = m_dayCount > 1;
    Cell to = m_focus;
    switch (event->key()) {
    case Qt::Key_Space:
        // Auto-repeat is ignored so a held Space does not flip the slot over and over.
        if (event->isAutoRepeat())
            return;
        endStroke();
        // A one-slot stroke that toggles the focus cell with its own stroke number, so it can be
        // undone alone.
        beginStroke(m_focus, !isOn(m_focus));
        extendStroke(m_focus);
        endStroke();
        return;
    case Qt::Key_Left:
        to.slot = std::max(to.slot - 1, 0);
        break;
    case Qt::Key_Right:
        to.slot = std::min(to.slot + 1, kSlotCount - 1);
        break;
    case Qt::Key_Up:
        if (week)
            to.day = std::max(to.day - 1, 0);
        else if (to.slot >= kSlotsPerRow)
            to.slot -= kSlotsPerRow;
        break;
    case Qt::Key_Down:
        if (week)
            to.day = std::min(to.day + 1, m_dayCount - 1);
        else if (to.slot < kSlotsPerRow)
            to.slot += kSlotsPerRow;
        break;
    case Qt::Key_Home:
        to.slot = 0;
        break;
    case Qt::Key_End:
        to.slot = kSlotCount - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // A new span starts at the focus cell when none is running or the running one is a mouse
        // drag; it paints the focus cell's present state, unlike a click, which toggles.
        if (!m_anchor || m_mouseStroke)
            beginStroke(m_focus, isOn(m_focus));
        moveFocus(to);
        extendStroke(to);
    } else {
        // An arrow without Shift closes any span, so the next Shift+arrow anchors afresh.
        endStroke();
        moveFocus(to);
    }
}

void SlotGrid::focusInEvent(QFocusEvent *event)
{
    // The base handler first, so hasFocus() is true when notifySlot checks it.
    QWidget::focusInEvent(event);
    // A reader says the half hour the keyboard is on, not only the grid.
    notifySlot(m_focus, true);
}

void SlotGrid::focusOutEvent(QFocusEvent *event)
{
    // A mouse drag is left to the button release; a keyboard span ends when focus leaves.
    if (!m_mouseStroke)
        endStroke();
    // The repaint removes the focus frame.
    update();
    QWidget::focusOutEvent(event);
}

void SlotGrid::notifySlot(Cell cell, bool focus)
{
    // Nothing is built or sent unless an assistive client is active.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(this);
    // Counting back from the end gives the label count plus the cell's flat index, the index that
    // SlotGridAccessible::child uses.
    const int child = grid->childCount() - m_dayCount * kSlotCount + cellIndex(cell);
    if (focus) {
        // Focus moves are announced only while the grid itself has keyboard focus.
        if (!hasFocus())
            return;
        QAccessibleEvent moved(this, QAccessible::Focus);
        moved.setChild(child);
        QAccessible::updateAccessibility(&moved);
    } else {
        // The state set names what changed, the checked flag; the new value is read from the
        // slot's state().
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent toggled(this, checked);
        toggled.setChild(child);
        QAccessible::updateAccessibility(&toggled);
    }
}

} // namespace ui
