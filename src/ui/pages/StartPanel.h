// What the page area shows while no configuration is open: the ways to
// begin (New Configuration, Open File...), the configurations of the
// workspace worked on last, and where the workspace is.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class PageContext;

class StartPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRecentCount = 8;

    explicit StartPanel(PageContext &context, QWidget *parent = nullptr);

    // Lists the recent configurations again, with the texts of the window's
    // language.
    void refresh();
    // The names listed, in their order.
    QStringList listedNames() const;

    // What opens a folder in the file manager; QDesktopServices::openUrl
    // unless a test sets its own. When it fails, the path is shown.
    void setFolderOpener(std::function<bool(const QUrl &)> opener) { m_openFolder = std::move(opener); }

signals:
    void newRequested();
    void openFileRequested();
    // A recent configuration was chosen (a click, or Enter on it).
    void openRequested(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openItem(const QTreeWidgetItem *item);
    void openWorkspace();

    PageContext &m_context;
    QTreeWidget *m_recent = nullptr;
    QLabel *m_workspace = nullptr;
    std::function<bool(const QUrl &)> m_openFolder;
};

} // namespace ui
