#include "PageStack.h"

#include "lang/LanguageTexts.h"
#include "ui/ConfigurationDrop.h"
#include "ui/LanguageApplier.h"
#include "ui/ProjectCommands.h"
#include "ui/WindowPages.h"
#include "ui/pages/StartPanel.h"
#include "ui/widgets/PageParts.h"
#include "ui/widgets/Theme.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

// A reader hears a cell when the current cell changes while its view has the
// focus; a refusal that leads to the cell already current says it here.
void sayCurrentCell(QAbstractItemView *view, const QModelIndex &cell)
{
    if (!view->hasFocus())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *item = cells ? cells->cellAt(cell.row(), cell.column()) : nullptr;
    if (!item)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(table->indexOfChild(item));
    QAccessible::updateAccessibility(&event);
}

} // namespace

PageStack::PageStack(PageContext &context, QWidget *parent) : QStackedWidget(parent), m_context(context)
{
    installPageAccessibles();
    // No page: the start panel while no configuration is open, else empty.
    auto *none = new QWidget;
    auto *layout = new QVBoxLayout(none);
    layout->setContentsMargins(0, 0, 0, 0);
    m_start = new StartPanel(context, none);
    m_start->hide();
    layout->addWidget(m_start);
    addWidget(none);
    connect(&context, &PageContext::revealRequested, this, &PageStack::reveal);
    ProjectCommands &commands = context.commands();
    connect(m_start, &StartPanel::newRequested, this, [this] { open(PageId::New, true); });
    connect(m_start, &StartPanel::openFileRequested, &commands, &ProjectCommands::openFile);
    connect(m_start, &StartPanel::openRequested, &commands, &ProjectCommands::load);
    connect(&commands, &ProjectCommands::titleChanged, this, &PageStack::updateStartPanel);
    // Ctrl+O and drops anywhere on the window.
    if (QWidget *top = parent ? parent->window() : nullptr)
        new ConfigurationDrop(commands, top);
}

void PageStack::updateStartPanel()
{
    // Before the start has opened the last configuration nothing is known.
    const bool nothingOpen = m_configurationShown && m_context.session().configurationName().isEmpty();
    if (nothingOpen && currentIndex() == 0)
        m_start->refresh();
    m_start->setVisible(nothingOpen);
}

Page *PageStack::page(PageId id)
{
    if (const auto found = m_pages.find(id); found != m_pages.end())
        return found->second;
    const std::span<const MenuEntry> entries = menuEntries();
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [id](const MenuEntry &e) { return e.page == id; });
    if (entry == entries.end())
        return nullptr;
    // Built inside the stack, so it takes the window's font as it is built.
    Page *page = entry->make(m_context, this);
    addWidget(page);
    m_pages[id] = page;
    // A page built later catches up with what the window has done so far.
    if (m_languageApplied) {
        putTexts(page, m_context.texts());
        page->languageApplied();
    }
    if (m_configurationShown)
        page->configurationShown();
    emit pageBuilt(page);
    return page;
}

void PageStack::buildAll()
{
    for (const MenuEntry &entry : menuEntries())
        page(entry.page);
}

void PageStack::buildWhenIdle(int delayMs)
{
    QTimer::singleShot(delayMs, this, &PageStack::buildNextWhenIdle);
}

void PageStack::buildNextWhenIdle()
{
    for (const MenuEntry &entry : menuEntries()) {
        if (!isBuilt(entry.page)) {
            page(entry.page);
            QTimer::singleShot(0, this, &PageStack::buildNextWhenIdle);
            return;
        }
    }
}

PageId PageStack::current() const
{
    auto *page = qobject_cast<Page *>(currentWidget());
    return page ? page->id() : PageId::None;
}

void PageStack::show(PageId id)
{
    Page *shown = page(id);
    if (!shown) {
        setCurrentIndex(0);
        updateStartPanel();
        emit pageShown(PageId::None);
        return;
    }
    setCurrentWidget(shown);
    // A reader says the page's title, not "layered pane".
    setAccessibleName(shown->accessibleName());
    shown->pageShown();
    emit pageShown(id);
}

void PageStack::open(PageId id, bool fromKeyboard)
{
    m_context.link().closeLink();
    show(id);
    if (fromKeyboard)
        focusFirstControl();
}

void PageStack::focusFirstControl()
{
    QWidget *page = currentWidget();
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool PageStack::anyBusy() const
{
    return std::any_of(m_pages.begin(), m_pages.end(), [](const auto &p) { return p.second->isBusy(); });
}

void PageStack::languageApplied()
{
    m_languageApplied = true;
    for (const auto &[id, page] : m_pages)
        page->languageApplied();
    updateStartPanel();
}

void PageStack::configurationShown()
{
    m_configurationShown = true;
    for (const auto &[id, page] : m_pages)
        page->configurationShown();
    updateStartPanel();
    // A new, loaded or opened configuration: a reader says its name where
    // the keyboard is (the OK of the New page, say).
    if (!m_context.session().configurationName().isEmpty())
        announce(m_context.session().title());
}

void PageStack::recordRestored()
{
    for (const auto &[id, page] : m_pages)
        page->recordRestored();
}

void PageStack::reveal(const Reveal &target)
{
    QWidget *control = target.control;
    if (!control && target.field) {
        buildAll(); // the control may be on a page not built yet
        control = m_context.controlOf(target.field);
    }
    Page *page = pageOf(control);
    if (!page)
        return;
    if (current() != page->id())
        open(page->id());
    page->reveal(control, target.variant);
    // On a screen smaller than the window the content scrolls.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(control);
            break;
        }
    }
    if (control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
    auto *view = qobject_cast<QAbstractItemView *>(control);
    if (view && view->model() && target.row >= 0 && target.row < view->model()->rowCount()) {
        const QModelIndex cell = view->model()->index(target.row, target.column);
        const bool alreadyCurrent = view->currentIndex() == cell;
        view->setCurrentIndex(cell);
        view->scrollTo(cell);
        if (alreadyCurrent)
            sayCurrentCell(view, cell);
    }
    if (!target.saying.isEmpty())
        announce(m_context.texts().messageText(target.saying));
}

void PageStack::putTexts(QWidget *root, const lang::LanguageTexts &texts)
{
    for (const QString &key : applyLanguageTexts(root, texts))
        qWarning("Language key %s names more than one control", qPrintable(key));
    refreshHints(root);
    applyExplanations(root, texts);
}

} // namespace ui
