// The ways besides the Load page's button that bring a configuration file
// into the window: Ctrl+O anywhere in it, and a file or folder dropped on it.
#pragma once

#include <QObject>

class QMimeData;
class QWidget;

namespace ui {

class ProjectCommands;

class ConfigurationDrop : public QObject
{
    Q_OBJECT
public:
    ConfigurationDrop(ProjectCommands &commands, QWidget *window);

    // The one local file or folder a drag carries; empty for anything else
    // (text, a web address, several files).
    static QString droppedPath(const QMimeData *mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProjectCommands &m_commands;
    QWidget *m_window;
};

} // namespace ui
