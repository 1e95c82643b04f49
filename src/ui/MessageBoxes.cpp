/*
 * Shows the window's messages either as modal QMessageBox dialogs or as lines on standard error.
 * DialogMessagePresenter builds a box per call, titled after the parent's top-level window, with
 * an icon chosen by kind, and maps the button clicked to a MessageAnswer. StderrMessagePresenter
 * prints one labelled line and returns the answer a closed box would give.
 * platformMessagePresenter picks between them by the Qt platform name.
 */
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace ui {

MessageAnswer DialogMessagePresenter::show(QWidget *parent, MessageKind kind, const QString &text,
                                           MessageButtons buttons)
{
    QMessageBox box(parent);
    // Without a parent the box has an empty title.
    box.setWindowTitle(parent ? parent->window()->windowTitle() : QString());
    // Information and Warning map to their icons; Error, and any other value, gets the Critical
    // icon.
    box.setIcon(kind == MessageKind::Information ? QMessageBox::Information
                : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                 : QMessageBox::Critical);
    box.setTextFormat(Qt::PlainText); // a name or a system text must not turn into markup
    box.setText(text);
    // The answer is Ok whatever exec returns, so closing the box by Escape or the title bar also
    // answers Ok.
    if (buttons == MessageButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }
    if (buttons == MessageButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // With Cancel as escape button, Escape or closing the box answers Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
    // Every other value of buttons, in practice YesNoCancel, ends here.
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        return MessageAnswer::Cancel;
    }
}

MessageAnswer DialogMessagePresenter::choose(QWidget *parent, MessageKind kind, const QString &text,
                                             const QStringList &captions)
{
    QMessageBox box(parent);
    box.setWindowTitle(parent ? parent->window()->windowTitle() : QString());
    box.setIcon(kind == MessageKind::Information ? QMessageBox::Information
                : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                 : QMessageBox::Critical);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // roles, answers and captions line up by index: the button at position i answers answers[i].
    const QMessageBox::ButtonRole roles[] = {QMessageBox::YesRole, QMessageBox::NoRole,
                                             QMessageBox::RejectRole};
    const MessageAnswer answers[] = {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < 3; ++i)
        buttons.append(box.addButton(captions.value(i), roles[i]));
    // Escape and closing the box count as a click on the third button, answering Cancel.
    box.setEscapeButton(buttons[2]);
    box.exec();
    // Clicking the second button gives index 1, so No; with no button clicked indexOf gives -1,
    // answered Cancel.
    const int chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? MessageAnswer::Cancel : answers[chosen];
}

MessageAnswer StderrMessagePresenter::show(QWidget *, MessageKind kind, const QString &text,
                                           MessageButtons buttons)
{
    const char *label = kind == MessageKind::Information ? "Information"
                        : kind == MessageKind::Warning   ? "Warning"
                                                         : "Error";
    std::fprintf(stderr, "%s: %s\n", label, text.toUtf8().constData());
    std::fflush(stderr);
    // A box with only OK answers Ok and every other box answers Cancel, as if closed at once.
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

std::unique_ptr<MessagePresenter> platformMessagePresenter()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return std::make_unique<StderrMessagePresenter>();
    return std::make_unique<DialogMessagePresenter>();
}

} // namespace ui
