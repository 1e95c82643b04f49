/*
 * Walks up the parent chain of a control: showInStacks switches each QStackedWidget on the way to
 * the child that leads to the control, and pageOf returns the nearest Page ancestor. Page::reveal,
 * by default, only shows the control's sub-pages within this page. buildFrame gives a page its
 * white panel, title bar and content column.
 */
#include "Page.h"

#include "ui/widgets/PageParts.h"
#include "ui/widgets/Theme.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ui {

void showInStacks(QWidget *control, const QWidget *top)
{
    // Example: a control inside widget B of stack S inside page P; when w is B its parent S is a
    // stack, so S shows B. The walk stops at top, so stacks above it are left alone.
    for (QWidget *w = control; w && w != top; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
}

Page *pageOf(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (auto *page = qobject_cast<Page *>(w))
            return page;
    }
    return nullptr;
}

// The base version ignores the variant.
void Page::reveal(QWidget *control, int)
{
    showInStacks(control, this);
}

Page::Page(PageId id, PageContext &context, QWidget *parent) : QWidget(parent), m_context(context), m_id(id)
{
}

QVBoxLayout *Page::buildFrame(const QString &panelName, const QString &titleName)
{
    setObjectName(panelName);
    paintBackground(this, Qt::white);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QLabel *bar = makeBar(titleName, builtinCaption(titleName), 12, this);
    outer->addWidget(bar);
    // A reader names the page by its title.
    setNameSource(this, {bar});
    auto *content = new QVBoxLayout;
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(8);
    outer->addLayout(content, 1);
    // Callers fill this column; its stretch of 1 gives it all the height below the title bar.
    return content;
}

} // namespace ui
