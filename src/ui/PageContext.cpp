/*
 * Gives every page one object that reaches the shared session, device link, texts and message
 * presenter. Messages are looked up by key, get an optional detail and go to the presenter over
 * the dialog parent. Each edit passes through recordEdited, which hands it to the undo controller
 * once one is set, then emits configurationEdited; replaceRecord writes the whole record before
 * that step. The context owns the update service and keeps the session's port name in step with
 * the port the link opens.
 */
#include "PageContext.h"

#include "app/UpdateService.h"
#include "lang/LanguageTexts.h"

namespace ui {

PageContext::PageContext(app::Session &session, devlink::DeviceLink &link, const lang::LanguageTexts &texts,
                         MessagePresenter &messages, QWidget *dialogParent)
    : m_session(session), m_link(link), m_texts(texts), m_messages(messages), m_dialogParent(dialogParent),
      m_updateService(std::make_unique<app::UpdateService>(link))
{
    // The port lists offer the port used last with this workspace first.
    connect(&link, &devlink::DeviceLink::portOpened, this, [this](const QString &port) {
        // The same port as the one kept gives no settings write.
        if (port == m_session.portName())
            return;
        m_session.setPortName(port);
        // Only a convenience: nothing to say when the file cannot be written.
        (void)m_session.writeSettings();
    });
}

PageContext::~PageContext() = default;

MessageAnswer PageContext::showMessage(MessageKind kind, const QString &key, MessageButtons buttons,
                                       const QString &detail) const
{
    QString text = m_texts.messageText(key);
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    return showText(kind, text, buttons);
}

MessageAnswer PageContext::showText(MessageKind kind, const QString &text, MessageButtons buttons) const
{
    return m_messages.show(m_dialogParent, kind, text, buttons);
}

MessageAnswer PageContext::askChoice(MessageKind kind, const QString &text,
                                     const QStringList &captionKeys) const
{
    QStringList captions;
    for (const QString &key : captionKeys)
        captions.append(m_texts.messageText(key));
    return m_messages.choose(m_dialogParent, kind, text, captions);
}

void PageContext::recordEdited(const EditOrigin &origin, MergeKey key)
{
    // Before setUndo no undo step is kept, but the signal is still emitted.
    if (m_undo)
        m_undo->recordEdited(origin, key);
    emit configurationEdited();
}

void PageContext::replaceRecord(const config::Configuration &record, const EditOrigin &origin)
{
    // recordEdited expects the record already written, so the assignment comes first.
    m_session.configuration() = record;
    // A key without a source never merges with the edit before it.
    recordEdited(origin, MergeKey{});
    if (m_undo)
        m_undo->showRecord();
}

void PageContext::chooseLanguage(int code)
{
    m_session.setLanguageCode(code);
    // The signal carries the code as the session holds it after setLanguageCode, not the argument.
    emit languageChosen(m_session.languageCode());
    // The language is shown before the write, so a failed write shows Error_Write_File with the
    // error as detail, while the language stays applied.
    if (const app::SettingsWriteResult r = m_session.writeSettings(); !r.ok)
        showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok, r.error);
}

} // namespace ui
