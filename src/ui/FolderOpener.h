// Opening a folder in the system's file manager. Where none opens it (a
// system without one, a bare window manager), the window says so and shows
// the path, selectable and with a Copy button, instead of doing nothing.
#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLineEdit;

namespace lang {
class LanguageTexts;
}

namespace ui {

// What opens a folder: QDesktopServices::openUrl, or a test's own. False when
// nothing opened it.
using FolderOpener = std::function<bool(const QUrl &)>;

// Shows a folder's path that no file manager could open.
class FolderPathDialog : public QDialog
{
    Q_OBJECT
public:
    FolderPathDialog(const lang::LanguageTexts &texts, const QString &folder, QWidget *parent = nullptr);

private:
    QLineEdit *m_path = nullptr;
};

// Opens the folder with the opener (QDesktopServices::openUrl when empty);
// when that fails, a FolderPathDialog over parent shows its path.
void openFolder(const QString &folder, const FolderOpener &opener, const lang::LanguageTexts &texts,
                QWidget *parent);

} // namespace ui
