/*
 * Brings a configuration file into the window by keyboard or drag and drop. QKeySequence::Open on
 * the window calls ProjectCommands::openFile. An event filter on the window takes a drag only when
 * it carries exactly one local path, and a drop of that path is handed to importFile.
 */
#include "ConfigurationDrop.h"

#include "ui/ProjectCommands.h"

#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace ui {

ConfigurationDrop::ConfigurationDrop(ProjectCommands &commands, QWidget *window)
    : QObject(window), m_commands(commands), m_window(window)
{
    auto *shortcut = new QShortcut(QKeySequence::Open, window);
    shortcut->setObjectName(QStringLiteral("OpenFileShortcut"));
    connect(shortcut, &QShortcut::activated, &commands, &ProjectCommands::openFile);
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QString ConfigurationDrop::droppedPath(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    // Exactly one URL, and a local one: dragging two files, or a web address, gives an empty path
    // and the drag is refused.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return {};
    return urls.first().toLocalFile();
}

bool ConfigurationDrop::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other watched object pass through unchanged.
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Returning false leaves a refused drag to the window's own handling; an accepted one is
        // consumed here.
        if (droppedPath(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = droppedPath(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        // The questions that follow are asked once the drop has ended, so
        // the program the file came from is not kept waiting.
        QTimer::singleShot(0, &m_commands, [commands = &m_commands, path] { commands->importFile(path); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace ui
