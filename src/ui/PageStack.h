// The page area of the main window: the pages stacked, each built when first
// shown (or all at once, or one per idle turn of the event loop), a page built
// late brought up to what the window has done (the language, the record on
// show), and the one way to lead the user to a control. With no page shown it
// shows the start panel while no configuration is open.
#pragma once

#include "ui/Page.h"
#include "ui/Reveal.h"

#include <QStackedWidget>
#include <map>

namespace ui {

class StartPanel;

class PageStack : public QStackedWidget
{
    Q_OBJECT
public:
    PageStack(PageContext &context, QWidget *parent = nullptr);

    // The page, built now if it was not yet.
    Page *page(PageId id);
    bool isBuilt(PageId id) const { return m_pages.count(id) > 0; }
    void buildAll();
    // Builds the pages not built yet, one per turn of the event loop, from
    // `delayMs` on: a click or a key in between is not kept waiting.
    void buildWhenIdle(int delayMs);

    // PageId::None while no page is shown.
    PageId current() const;
    void show(PageId id);
    // What a menu entry does: the device link closes, the page is shown;
    // from the keyboard, the keyboard goes on at the page's first control.
    void open(PageId id, bool fromKeyboard = false);
    // A page holds work that closing the window would cut (an update).
    bool anyBusy() const;

    // The window's texts were put on its controls: every page follows, and
    // a page built later gets them as it is built.
    void languageApplied();
    // The record was replaced: every page shows it, and a page built later too.
    void configurationShown();
    // Undo or redo put an earlier record back.
    void recordRestored();

    // Leads the user to a control: its page (built if need be), sub-pages and
    // panel are shown, a table's row and cell chosen, it scrolls into view and
    // gets the focus.
    void reveal(const Reveal &target);

    // The current language's texts, hints and explanations on the named
    // controls under root (the window, or a page built later).
    static void putTexts(QWidget *root, const lang::LanguageTexts &texts);

    // Shown at index 0 while no configuration is open.
    StartPanel *startPanel() const { return m_start; }

signals:
    void pageBuilt(ui::Page *page);
    void pageShown(ui::PageId id);

private:
    void buildNextWhenIdle();
    void focusFirstControl();
    // The start panel shows while no configuration is open, listing the
    // workspace as it is now.
    void updateStartPanel();

    PageContext &m_context;
    std::map<PageId, Page *> m_pages;
    StartPanel *m_start = nullptr;
    bool m_languageApplied = false;
    bool m_configurationShown = false;
};

} // namespace ui
