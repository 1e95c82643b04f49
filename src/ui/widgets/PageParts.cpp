/*
 * Builds the small widgets pages share and makes tabs and links usable by screen readers.
 * ClickPanel turns a left-button release inside it, or a click key, into one clicked() signal, and
 * after a key press that switches the sub-page it moves the focus on. TabStrip lays out
 * ClickPanels and restyles each through setLook(), which also decides whether the tab is
 * clickable. A factory installed once gives panels, strips and page stacks their accessible roles,
 * and a tab's accessible state reads its clickable flag as "not selected".
 */
#include "PageParts.h"

#include "lang/KeyTable.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/SvgPicture.h"
#include "ui/widgets/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

namespace {

// A tab of a strip is a page tab (selected while its sub-page is shown), a
// link of a sub-title bar a link; both are pressed with the reader's action.
class ClickPanelAccessible : public QAccessibleWidget
{
public:
    // The role is fixed when the interface is made: a panel whose parent is a TabStrip is a page
    // tab, any other a link.
    explicit ClickPanelAccessible(ClickPanel *panel)
        : QAccessibleWidget(panel, qobject_cast<TabStrip *>(panel->parentWidget()) ? QAccessible::PageTab
                                                                                   : QAccessible::Link)
    {
    }
    ClickPanel *panel() const { return static_cast<ClickPanel *>(widget()); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::PageTab) {
            s.selectable = true;
            // A tab that cannot be clicked is the one of the sub-page shown, so it reads as
            // selected.
            s.selected = !panel()->isClickable();
        }
        return s;
    }
    // The panel's caption and picture are its own look, not objects of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // The press action does nothing on a panel that is not clickable, just as a click would
        // not.
        if (name == pressAction() && panel()->isClickable())
            emit panel()->clicked();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *pageAccessible(const QString &className, QObject *object)
{
    // Matched by meta-object class name, so the namespace is part of the string; returning null
    // leaves the object to Qt's other interfaces.
    if (className == QLatin1String("ui::ClickPanel"))
        return new ClickPanelAccessible(static_cast<ClickPanel *>(object));
    if (className == QLatin1String("ui::TabStrip"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::PageTabList);
    // The sub-pages of a page are its tabs' business: the stack that holds
    // them is a plain container, not a "layered pane" said without a name.
    if (className == QLatin1String("QStackedWidget"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Client);
    return nullptr;
}

} // namespace

QString builtinCaption(QStringView key)
{
    // The built-in text of the key with its accelerator marks resolved, as a shown label needs it.
    return withoutMnemonics(lang::builtinText(key));
}

QLabel *makeLabel(const QString &name, QWidget *parent)
{
    return makeLabel(name, builtinCaption(name), parent);
}

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLabel *makeHeadingLabel(const QString &name, QWidget *parent)
{
    QLabel *label = makeLabel(name, parent);
    label->setFont(theme::baseFont(9, true));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, theme::kMain);
    label->setPalette(p);
    return label;
}

QCheckBox *makeCheckBox(const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(builtinCaption(name), parent);
    box->setObjectName(name);
    return box;
}

QLineEdit *makeEdit(const QString &name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Zero or a negative width leaves the edit's width to its layout.
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

QWidget *makeIcon(const QString &resource, int size, QWidget *parent)
{
    auto *icon = new SvgPicture({}, resource, QSize(size, size), parent);
    icon->unsetCursor();
    return icon;
}

QHBoxLayout *makeUnitLine(const QString &captionName, QLineEdit *edit, const QString &unitName,
                          QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QLabel *before = makeLabel(captionName, parent);
    // The buddy makes the caption's accelerator move the focus to the edit.
    before->setBuddy(edit);
    row->addWidget(before);
    row->addWidget(edit);
    QLabel *unit = makeLabel(unitName, parent);
    row->addWidget(unit);
    // "For longer than" is read with its unit.
    setDescriptionSource(edit, unit);
    row->addStretch(1);
    return row;
}

void installPageAccessibles()
{
    // A function-local static runs the lambda once, so the factory is installed only on the first
    // call, however many panels call this.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pageAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

ClickPanel::ClickPanel(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    installPageAccessibles();
    setObjectName(objectName);
    setClickable(true);
}

void ClickPanel::setClickable(bool clickable)
{
    // Read before the assignment: the accessibility event below goes out only when the state
    // really changed.
    const bool changed = m_clickable != clickable;
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Tab only, as the menu captions: a mouse click leaves the focus where it
    // was. The selected tab stays a stop too: a reader says which one it is.
    setFocusPolicy(Qt::TabFocus);
    if (changed) {
        QAccessible::State state;
        // The set flag names "selected" as the state that changed; a reader asks state() for its
        // new value.
        state.selected = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
}

void ClickPanel::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the release comes here even when it started on the caption.
    event->setAccepted(m_clickable && event->button() == Qt::LeftButton);
}

void ClickPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the panel, after the mouse was dragged off it, sends nothing.
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickPanel::keyPressEvent(QKeyEvent *event)
{
    if (m_clickable && isClickKey(event)) {
        emit clicked();
        // The keyboard stays where the user is: on the chosen tab of the
        // sub-page now shown (the same caption, selected), or on the first
        // control of the half now shown.
        if (!isVisible())
            focusAfterSwitch();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClickPanel::focusAfterSwitch()
{
    // Read before the search: the matching tab on the sub-page now shown carries the same
    // accessible name.
    const QString name = accessibleName();
    QWidget *area = parentWidget();
    // Climbs to the nearest shown ancestor, the area that holds the sub-page now shown; with none,
    // the focus is left as it is.
    while (area && !area->isVisible())
        area = area->parentWidget();
    if (!area)
        return;
    for (ClickPanel *other : area->findChildren<ClickPanel *>()) {
        // First choice: another shown panel with the same name that is not clickable, the selected
        // tab of the new sub-page.
        if (other != this && other->isVisible() && !other->isClickable() && other->accessibleName() == name) {
            other->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // Otherwise the first descendant of the area, in focus-chain order, that is shown, enabled and
    // takes Tab; the loop ends back at the area, leaving the focus unchanged if none qualifies.
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (area->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ClickPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Drawn after the base paint, so the mark lies over the panel.
    drawFocusMark(this);
}

SubTitle makeSubTitle(const QString &captionName, QWidget *parent, const QString &linkPanelName,
                      const QString &linkName)
{
    SubTitle made;
    made.bar = new QWidget(parent);
    paintBackground(made.bar, theme::kMain);
    auto *row = new QHBoxLayout(made.bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Stretch 1 lets the caption bar take all the spare width, so the link, if any, sits at the
    // right end.
    row->addWidget(makeBar(captionName, builtinCaption(captionName), 12, made.bar), 1);
    // With no link name there is no link, and link stays null.
    if (!linkName.isEmpty()) {
        made.link = new ClickPanel(linkPanelName, made.bar);
        paintBackground(made.link, theme::kHeader);
        auto *linkRow = new QHBoxLayout(made.link);
        linkRow->setContentsMargins(12, 0, 12, 0);
        auto *label = makeLabel(linkName, made.link);
        label->setFont(theme::baseFont(8, true));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, theme::kMain);
        label->setPalette(p);
        linkRow->addWidget(label);
        setHintSource(made.link, label);
        row->addWidget(made.link);
    }
    return made;
}

namespace {

QString tabPicture(TabLook look)
{
    return look == TabLook::Selected ? QStringLiteral(":/tabs/marker.svg") : QStringLiteral(":/tabs/go.svg");
}

} // namespace

TabStrip::TabStrip(std::span<const TabDef> tabs, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const TabDef &def : tabs) {
        auto *tab = new ClickPanel(QLatin1String(def.panel), this);
        tab->setFixedHeight(22);
        tab->setMinimumWidth(90);
        auto *inside = new QHBoxLayout(tab);
        inside->setContentsMargins(6, 0, 6, 0);
        inside->setSpacing(6);
        auto *caption = makeLabel(QLatin1String(def.caption), tab);
        auto *picture = new SvgPicture({}, tabPicture(def.look), QSize(14, 14), tab);
        picture->unsetCursor();
        setHintSource(tab, caption);
        m_tabs.append({tab, caption, picture});
        // Styled right after being appended, so the index is the new tab's and the order of m_tabs
        // matches the row.
        setLook(int(m_tabs.size()) - 1, def.look);
        row->addWidget(tab);
    }
    // The trailing stretch keeps the tabs left-aligned.
    row->addStretch(1);
}

void TabStrip::setLook(int index, TabLook look)
{
    const Tab &tab = m_tabs.at(index);
    const bool selected = look == TabLook::Selected;
    paintBackground(tab.panel, selected                   ? theme::kMain
                               : look == TabLook::Sibling ? theme::kUnselected
                                                          : theme::kHeader);
    tab.caption->setFont(theme::baseFont(8, selected));
    QPalette p = tab.caption->palette();
    p.setColor(QPalette::WindowText, selected ? QColor(Qt::white) : theme::kMain);
    tab.caption->setPalette(p);
    tab.picture->setResource(tabPicture(look));
    // The marker sits at the right end of the selected tab, the picture at
    // the left end of the others.
    auto *inside = static_cast<QHBoxLayout *>(tab.panel->layout());
    // Both are taken out and put back to swap their order; the caption keeps stretch 1 either way.
    inside->removeWidget(tab.caption);
    inside->removeWidget(tab.picture);
    if (selected) {
        inside->addWidget(tab.caption, 1);
        inside->addWidget(tab.picture);
    } else {
        inside->addWidget(tab.picture);
        inside->addWidget(tab.caption, 1);
    }
    // The selected tab stops reacting to clicks; a change here also reaches screen readers through
    // setClickable().
    tab.panel->setClickable(!selected);
}

} // namespace ui

namespace ui {

TabStrip *makeTabPair(const QString &panel1, const QString &caption1, const QString &panel2,
                      const QString &caption2, int selected, QWidget *parent)
{
    // TabDef holds bare pointers, so the Latin-1 bytes must live in these arrays until the
    // TabStrip constructor has copied them into the panels' names and captions.
    const QByteArray names[4] = {panel1.toLatin1(), caption1.toLatin1(), panel2.toLatin1(),
                                 caption2.toLatin1()};
    // Any value other than 0 or 1 draws both tabs as Other.
    const TabDef tabs[] = {
        {names[0].constData(), names[1].constData(), selected == 0 ? TabLook::Selected : TabLook::Other},
        {names[2].constData(), names[3].constData(), selected == 1 ? TabLook::Selected : TabLook::Other},
    };
    return new TabStrip(tabs, parent);
}

} // namespace ui
