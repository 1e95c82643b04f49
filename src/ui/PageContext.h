// What every page of the main window works with: the session (record,
// workspace), the changed state, the device link and the device update, the
// texts of the current language, the message boxes, the project commands, and
// the one funnel through which every edit of the configuration passes.
#pragma once

#include "app/Session.h"
#include "link/DeviceLink.h"
#include "ui/MessageBoxes.h"
#include "ui/Reveal.h"
#include "ui/UndoController.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>

namespace app {
class UpdateService;
}

namespace lang {
class LanguageTexts;
}

namespace ui {

class ProjectCommands;

class PageContext : public QObject
{
    Q_OBJECT
public:
    PageContext(app::Session &session, devlink::DeviceLink &link, const lang::LanguageTexts &texts,
                MessagePresenter &messages, QWidget *dialogParent);
    ~PageContext() override;

    app::Session &session() const { return m_session; }
    config::Configuration &configuration() const { return m_session.configuration(); }
    devlink::DeviceLink &link() const { return m_link; }
    const lang::LanguageTexts &texts() const { return m_texts; }
    // New, Load, Save and Save As, and the one save operation.
    ProjectCommands &commands() const { return *m_commands; }
    void setCommands(ProjectCommands *commands) { m_commands = commands; }
    // The device update, over the device link. It lives as long as the
    // context, longer than the pages: an update program still running when
    // the context goes is waited for.
    app::UpdateService &updateService() const { return *m_updateService; }

    // A message text by key, with an optional detail on a line of its own.
    MessageAnswer showMessage(MessageKind kind, const QString &key,
                              MessageButtons buttons = MessageButtons::Ok, const QString &detail = {}) const;
    MessageAnswer showText(MessageKind kind, const QString &text,
                           MessageButtons buttons = MessageButtons::Ok) const;
    // A question with three buttons whose captions are message keys: Yes,
    // No, Cancel in their order.
    MessageAnswer askChoice(MessageKind kind, const QString &text, const QStringList &captionKeys) const;
    // The window the boxes and dialogs open over.
    QWidget *dialogParent() const { return m_dialogParent; }

    // The one funnel of user edits: the record has just been written by a
    // control; keep the step for undo (which makes the configuration
    // changed) and tell whoever listens. Edits with the same merge key that follow each
    // other make one undo step.
    void recordEdited(const EditOrigin &origin = {}, MergeKey key = {});
    // The whole record replaced by a user's choice (a restored copy): one
    // undo step of its own, shown again on every page.
    void replaceRecord(const config::Configuration &record, const EditOrigin &origin = {});
    // The window's undo history, which then gets every edit.
    void setUndo(UndoController *undo) { m_undo = undo; }
    // Something is unsaved: the undo history is away from its clean point.
    bool isChanged() const { return m_undo && m_undo->isChanged(); }

    // The control that edits a field of the record, as its binding tells:
    // what leads from a refused value or a difference to where it is edited.
    void bindField(const void *field, QWidget *control) { m_fieldControls.insert(field, control); }
    // Null while the page of the field's control is not built.
    QWidget *controlOf(const void *field) const { return m_fieldControls.value(field); }
    // Leads the user to a control or a field's control (the window's page stack does it).
    void reveal(const Reveal &target) { emit revealRequested(target); }

    // The user chose a language: it is shown (languageChosen), then kept in
    // the settings file.
    void chooseLanguage(int code);

signals:
    void configurationEdited();
    void languageChosen(int code);
    void revealRequested(const ui::Reveal &target);

private:
    app::Session &m_session;
    devlink::DeviceLink &m_link;
    const lang::LanguageTexts &m_texts;
    MessagePresenter &m_messages;
    QWidget *m_dialogParent;
    ProjectCommands *m_commands = nullptr;
    std::unique_ptr<app::UpdateService> m_updateService;
    UndoController *m_undo = nullptr;
    QHash<const void *, QPointer<QWidget>> m_fieldControls;
};

} // namespace ui
