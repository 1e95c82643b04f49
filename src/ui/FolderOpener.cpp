/*
 * Opens a folder through the given opener or, when none is given, through
 * QDesktopServices::openUrl with a file URL. If that reports failure, a FolderPathDialog shows the
 * path read-only and selected, with a button that copies it to the clipboard. The dialog is
 * window-modal, deletes itself on close, and openFolder returns without waiting for it.
 */
#include "FolderOpener.h"

#include "lang/LanguageTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

FolderPathDialog::FolderPathDialog(const lang::LanguageTexts &texts, const QString &folder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FolderPathDialog"));
    setWindowTitle(texts.text(u"TntBtn_Open_Workspace"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(texts.text(u"Mes_No_File_Manager"), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    // Shown with the platform's separators, which is also what the Copy button puts on the
    // clipboard.
    m_path = new QLineEdit(QDir::toNativeSeparators(folder), this);
    m_path->setObjectName(QStringLiteral("FolderPath"));
    m_path->setReadOnly(true);
    // Wide enough for the whole path plus a 24-pixel margin, so it needs no scrolling.
    m_path->setMinimumWidth(m_path->fontMetrics().horizontalAdvance(m_path->text()) + 24);
    // Selected at once, so the keyboard can copy it without the button.
    m_path->selectAll();
    label->setBuddy(m_path);
    auto *copy = new QPushButton(texts.text(u"Caption_Copy"), this);
    copy->setObjectName(QStringLiteral("FolderPathCopy"));
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_path->text()); });
    auto *row = new QHBoxLayout;
    row->addWidget(m_path, 1);
    row->addWidget(copy);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void openFolder(const QString &folder, const FolderOpener &opener, const lang::LanguageTexts &texts,
                QWidget *parent)
{
    const QUrl url = QUrl::fromLocalFile(folder);
    // An empty std::function is false, which selects QDesktopServices.
    if (opener ? opener(url) : QDesktopServices::openUrl(url))
        return;
    auto *dialog = new FolderPathDialog(texts, folder, parent);
    // open() returns at once, so the heap dialog frees itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace ui
