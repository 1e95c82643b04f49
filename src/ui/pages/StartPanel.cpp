/*
 * Builds the view shown while no configuration is open and turns its clicks into signals: New and
 * Open File forward their clicks, and a chosen recent line emits openRequested with its name.
 * Every caption is built from its message key's built-in text and tagged with that key, so the
 * language applier can swap it later. The constructor leaves the list and the workspace path
 * empty, and refresh() fills both from the session's workspace and the window's texts. Each real
 * line of the list keeps its configuration name in column 0's UserRole; openItem and listedNames
 * read only that value, never the shown text.
 */
#include "StartPanel.h"

#include "app/RecentConfigurations.h"
#include "lang/KeyTable.h"
#include "lang/LanguageTexts.h"
#include "report/SheetBuilder.h"
#include "ui/FolderOpener.h"
#include "ui/HistoryTexts.h"
#include "ui/PageContext.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/Theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// A label whose text is a message key's (the language applier sets it).
QLabel *keyLabel(const QString &name, QStringView key, QWidget *parent)
{
    QLabel *label = makeLabel(name, lang::builtinText(key), parent);
    setTextKey(label, key);
    return label;
}

// The same as keyLabel, but for a title bar drawn at the given point size.
QLabel *keyBar(const QString &name, QStringView key, int pointSize, QWidget *parent)
{
    QLabel *bar = makeBar(name, lang::builtinText(key), pointSize, parent);
    setTextKey(bar, key);
    return bar;
}

// A themed button whose caption follows its message key.
QPushButton *keyButton(const QString &name, QStringView key, QWidget *parent)
{
    auto *button = new ThemedButton(name, lang::builtinText(key), parent);
    setTextKey(button, key);
    return button;
}

} // namespace

// Only widgets are built here; the list, its headers and the workspace path stay empty until
// refresh() runs.
StartPanel::StartPanel(PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("P_Start"));
    paintBackground(this, Qt::white);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(keyBar(QStringLiteral("L_Start_Title"), u"Start_Title", 12, this));
    auto *content = new QVBoxLayout;
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(8);
    outer->addLayout(content, 1);

    QLabel *intro = keyLabel(QStringLiteral("L_Start_Intro"), u"Start_Intro", this);
    intro->setWordWrap(true);
    content->addWidget(intro);
    auto *newButton = keyButton(QStringLiteral("TntB_Start_New"), u"Start_New", this);
    auto *openButton = keyButton(QStringLiteral("TntB_Start_Open_File"), u"Caption_Open_File", this);
    setHintSource(openButton, openButton, QKeySequence::Open);
    connect(newButton, &QPushButton::clicked, this, &StartPanel::newRequested);
    connect(openButton, &QPushButton::clicked, this, &StartPanel::openFileRequested);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(openButton);
    buttons->addStretch(1);
    content->addLayout(buttons);

    content->addSpacing(8);
    QLabel *recentTitle = keyBar(QStringLiteral("L_Start_Recent"), u"Start_Recent", 12, this);
    content->addWidget(recentTitle);
    m_recent = new QTreeWidget(this);
    m_recent->setObjectName(QStringLiteral("StartRecentList"));
    m_recent->setRootIsDecorated(false);
    m_recent->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recent->setColumnCount(3);
    m_recent->header()->setStretchLastSection(true);
    m_recent->setUniformRowHeights(true);
    m_recent->setAlternatingRowColors(true);
    // The bar above names the list for a screen reader, as a buddy does.
    recentTitle->setBuddy(m_recent);
    // The filter lets Enter on the list open its current line, as a click does.
    m_recent->installEventFilter(this);
    connect(m_recent, &QTreeWidget::itemClicked, this,
            [this](const QTreeWidgetItem *item) { openItem(item); });
    content->addWidget(m_recent);

    content->addSpacing(8);
    QLabel *workspaceTitle = keyBar(QStringLiteral("L_Start_Workspace"), u"Start_Workspace", 12, this);
    content->addWidget(workspaceTitle);
    m_workspace = makeLabel(QStringLiteral("L_Start_Workspace_Path"), QString(), this);
    m_workspace->setTextFormat(Qt::PlainText);
    m_workspace->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_workspace->setWordWrap(true);
    auto *openFolder = keyButton(QStringLiteral("TntB_Start_Open_Folder"), u"TntBtn_Open_Workspace", this);
    connect(openFolder, &QPushButton::clicked, this, &StartPanel::openWorkspace);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_workspace, 1);
    folderRow->addWidget(openFolder, 0, Qt::AlignTop);
    content->addLayout(folderRow);
    content->addStretch(1);
    // Focus follows the reading order: the buttons, then the list, then the selectable path, then
    // its folder button.
    setTabOrder(newButton, openButton);
    setTabOrder(openButton, m_recent);
    setTabOrder(m_recent, m_workspace);
    setTabOrder(m_workspace, openFolder);
}

void StartPanel::refresh()
{
    const lang::LanguageTexts &texts = m_context.texts();
    const app::Workspace &workspace = m_context.session().workspace();
    const QString folder = QDir::toNativeSeparators(workspace.folder());
    m_workspace->setText(folder);
    // The label shows only the path, so its accessible name adds the section title before it.
    m_workspace->setAccessibleName(texts.text(u"Start_Workspace") + QStringLiteral(": ") + folder);
    m_recent->clear();
    m_recent->setHeaderLabels(
        {texts.text(u"Start_Col_Name"), texts.text(u"Start_Col_Changed"), texts.text(u"Start_Col_Update")});
    m_recent->setAccessibleName(texts.text(u"Start_Recent"));
    // At most kRecentCount lines are asked for, which matches the fixed height set below.
    const QList<app::RecentConfiguration> recent = app::recentConfigurations(workspace, kRecentCount);
    // Lines with room around their text: they are clicked, not read in a table.
    const int rowHeight = m_recent->fontMetrics().height() + 10;
    for (const app::RecentConfiguration &r : recent) {
        // The update column reads "date – outcome" when the configuration has a last update, and
        // the Start_No_Update text otherwise.
        const QString update = r.lastUpdate
                                   ? report::shownDateTime(r.lastUpdate->time) + QStringLiteral(" \u2013 ") +
                                         historyOutcomeText(texts, *r.lastUpdate)
                                   : texts.text(u"Start_No_Update");
        auto *item = new QTreeWidgetItem(m_recent, {r.name, report::shownDateTime(r.changed), update});
        item->setSizeHint(2, QSize(0, rowHeight)); // the last column stretches anyway
        // The name is kept apart from the shown text; the "none" line has no such data, so
        // listedNames and openItem pass over it.
        item->setData(0, Qt::UserRole, r.name);
        // One sentence for a screen reader, the columns' titles included.
        item->setData(0, Qt::AccessibleTextRole,
                      QStringLiteral("%1, %2 %3, %4 %5")
                          .arg(r.name, texts.text(u"Start_Col_Changed"), report::shownDateTime(r.changed),
                               texts.text(u"Start_Col_Update"), update));
    }
    if (recent.isEmpty()) {
        // A line that cannot be chosen.
        auto *none = new QTreeWidgetItem(m_recent, {texts.text(u"Start_None")});
        none->setSizeHint(2, QSize(0, rowHeight));
        // Enabled but not selectable, so it can never become a chosen line.
        none->setFlags(Qt::ItemIsEnabled);
        none->setFirstColumnSpanned(true);
    } else {
        // NoUpdate makes the first line current without selecting it, so Enter on a freshly
        // focused list opens that line and nothing shows as selected.
        m_recent->setCurrentItem(m_recent->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    m_recent->resizeColumnToContents(0);
    m_recent->resizeColumnToContents(1);
    // As high as the longest list, so the workspace below stays in place.
    m_recent->setFixedHeight(m_recent->header()->sizeHint().height() + kRecentCount * rowHeight +
                             2 * m_recent->frameWidth() + 2);
}

QStringList StartPanel::listedNames() const
{
    QStringList names;
    for (int i = 0; i < m_recent->topLevelItemCount(); ++i) {
        const QString name = m_recent->topLevelItem(i)->data(0, Qt::UserRole).toString();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool StartPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_recent && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only plain Enter or keypad Enter counts; held-down repeats are ignored, so a held key
        // opens a configuration once, and Shift or Ctrl with Enter falls through to the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat() &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            openItem(m_recent->currentItem());
            // The key is used up even when there is no current line or it is the "none" line;
            // openItem then does nothing.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StartPanel::openItem(const QTreeWidgetItem *item)
{
    // A null item and a line without a name both give an empty name, so no signal is sent.
    const QString name = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (!name.isEmpty())
        emit openRequested(name);
}

void StartPanel::openWorkspace()
{
    // The opener set by setFolderOpener is passed on together with the window's texts and the
    // top-level window, which openFolder can use to report a failure.
    openFolder(m_context.session().workspace().folder(), m_openFolder, m_context.texts(), window());
}

} // namespace ui
