/*
 * Builds the menu column from a list of entries: for each entry, in order, a heading when its
 * group differs from the previous entry's, then a row of a 48×48 icon, a word-wrapping caption
 * and, when the entry asks for one, a hidden red port lamp. A stretch after the last row keeps the
 * rows at the top. Rows are kept by page id, so setCurrent can mark the caption of the page shown.
 * addEntry compares each entry with m_group, the group of the row added last, so a group gets a
 * single heading only when its entries follow each other.
 */
#include "MenuPanel.h"

#include "ui/widgets/SvgPicture.h"
#include "ui/widgets/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

MenuPanel::MenuPanel(std::span<const MenuEntry> entries, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Pan_Menu"));
    setFixedWidth(216);
    paintBackground(this, Qt::white);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(7, 0, 8, 0);
    m_column->setSpacing(2);
    // The shortcut comes from the entry's position in the list, not from the entry, so reordering
    // entries changes their shortcuts.
    for (std::size_t i = 0; i < entries.size(); ++i)
        addEntry(entries[i], menuShortcut(i));
    m_column->addStretch(1);
}

void MenuPanel::addHeading(const MenuGroupDef &group)
{
    // A zero or negative spaceBefore adds no spacing.
    if (group.spaceBefore > 0)
        m_column->addSpacing(group.spaceBefore);
    if (group.lineBefore) {
        auto *line = new QFrame(this);
        paintBackground(line, theme::kMain);
        line->setFixedHeight(1);
        m_column->addWidget(line);
    }
    // A group without a panel name gets only its spacing and line, with no caption header.
    if (!group.panel)
        return;
    auto *header = new QWidget(this);
    header->setObjectName(QLatin1String(group.panel));
    header->setFixedSize(201, 22);
    paintBackground(header, theme::kMain);
    auto *l = new QHBoxLayout(header);
    l->setContentsMargins(0, 0, 0, 0);
    auto *bar = makeBar(QLatin1String(group.caption), QLatin1String(group.captionText), 12, header);
    bar->setContentsMargins(6, 0, 6, 0);
    bar->setMinimumHeight(0);
    l->addWidget(bar);
    m_column->addWidget(header);
    m_column->addSpacing(2);
}

void MenuPanel::addEntry(const MenuEntry &entry, const QKeySequence &shortcut)
{
    // m_group starts empty, so the first entry always gets its group's heading.
    if (m_group != entry.group) {
        m_group = entry.group;
        addHeading(menuGroup(entry.group));
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *icon =
        new SvgPicture(QLatin1String(entry.icon), QLatin1String(entry.resource), QSize(48, 48), this);
    icon->setCursor(Qt::PointingHandCursor);
    auto *caption = new MenuCaption(QLatin1String(entry.caption), this);
    caption->setText(QString::fromUtf8(entry.captionText));
    caption->setWordWrap(true);
    caption->setKeyboardClickable(true);
    // Room between the caption and its focus mark.
    caption->setContentsMargins(4, 2, 4, 2);
    // The icon and the caption both take the caption as their hint source, with the same shortcut.
    setHintSource(caption, caption, shortcut);
    setHintSource(icon, caption, shortcut);
    row->addWidget(icon);
    row->addWidget(caption, 1);
    if (entry.portLed) {
        auto *led = new QFrame(this);
        led->setObjectName(QStringLiteral("TntS_Led_ComPort"));
        paintBackground(led, Qt::red);
        led->setFixedSize(12, 12);
        // Hidden at first; the row keeps no pointer to it, so only its object name identifies it.
        led->hide();
        row->addWidget(led);
    }
    m_column->addLayout(row);
    // QHash::insert replaces, so a second entry for the same page keeps only the later row here.
    m_rows.insert(entry.page, {icon, caption});
}

void MenuPanel::setCurrent(PageId page)
{
    // Only the caption whose key equals page is set current; PageId::None clears every caption.
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value().caption->setCurrent(row.key() == page);
}

} // namespace ui
