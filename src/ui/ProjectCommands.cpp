/*
 * Carries out the project commands on the session held by the page context. Each command checks
 * the name first, then asks about unsaved work through saveOldQuestion, and only then touches
 * folders, files or the record. Results reach the window as signals: configurationReplaced after
 * New, Load or import, titleChanged when openName switches the open name, saved after a write, and
 * nameNeeded when a save has nowhere to go. saveConfiguration is the single write path, used by
 * Save, Save As, the unsaved-work question and closeQuery. The file and name choosers are
 * std::function members, so the dialogs can be replaced.
 */
#include "ProjectCommands.h"

#include "app/ConfigurationName.h"
#include "app/ConfigurationTransfer.h"
#include "config/ConfigurationChecks.h"
#include "config/ConfigurationFile.h"
#include "config/XmlText.h"
#include "lang/LanguageTexts.h"
#include "ui/PageContext.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

ProjectCommands::ProjectCommands(PageContext &context, QObject *parent) : QObject(parent), m_context(context)
{
    // The default chooser is the platform's open-file dialog, which returns an empty string on
    // cancel; openFile treats that as no choice.
    m_chooseFile = [](QWidget *parent, const QString &title, const QString &folder, const QString &filters,
                      QString *chosenFilter) {
        return QFileDialog::getOpenFileName(parent, title, folder, filters, chosenFilter);
    };
    // Captures the context by reference, so the PageContext must outlive this object. The dialog
    // counts a name as taken when its folder exists or is a symbolic link, even a dangling one
    // that exists() reports as missing. This is the same test acceptNewName applies.
    m_chooseName = [&context](QWidget *parent, const QString &taken, const QString &suggested) {
        const app::Workspace &workspace = context.session().workspace();
        ImportNameDialog dialog(
            context.texts(), taken, suggested,
            [&workspace](const QString &name) {
                const QFileInfo folder(workspace.projectsFolder() + name);
                return folder.exists() || folder.isSymLink();
            },
            parent);
        dialog.exec();
        return dialog.answer();
    };
}

// Answers false after asking for a name because nothing was written yet.
bool ProjectCommands::saveOrAskForName()
{
    if (m_context.session().configurationName().isEmpty()) {
        askForName();
        return false;
    }
    return saveConfiguration();
}

bool ProjectCommands::saveConfiguration(bool quiet)
{
    app::Session &session = m_context.session();
    // Without an open configuration there is no folder to save into.
    if (session.configurationName().isEmpty())
        return false;
    // The checks run before any write, and only the first failure is reported. refused lets the
    // window lead the user to the value that failed.
    if (const std::optional<config::CheckFailure> failure = config::firstFailure(session.configuration())) {
        m_context.showText(MessageKind::Error,
                           config::failureText(*failure, m_context.texts().messageText(failure->key)));
        emit refused(*failure);
        return false;
    }
    const QString path = session.workspace().configurationFile(session.configurationName());
    // A failed write with an empty key falls to the generic write-error box carrying r.error.
    if (const config::WriteResult r = config::writeConfigurationFile(session.configuration(), path); !r.ok) {
        // A configuration too large for its file has a message of its own.
        if (!r.key.isEmpty())
            m_context.showText(MessageKind::Error,
                               config::writeErrorText(r, m_context.texts().messageText(r.key)));
        else
            m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok,
                                  r.error);
        return false;
    }
    // saved is emitted before the information box is shown, so listeners react even while the box
    // is up.
    emit saved();
    if (!quiet)
        m_context.showMessage(MessageKind::Information, QStringLiteral("Mes_Configuration_Saved"));
    return true;
}

// The name is checked by isSafeConfigurationName before it is appended to the projects folder
// path.
bool ProjectCommands::acceptNewName(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (!app::isSafeConfigurationName(name)) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Conf_Name_Not_Valid"),
                              MessageButtons::Ok, config::quoted(name));
        return false;
    }
    const QString folder = m_context.session().workspace().projectsFolder() + name;
    // A symbolic link is refused too, since exists() follows the link and misses a dangling one.
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Mes_NewConf_Already_Used"));
        return false;
    }
    return true;
}

// Answers true when the caller may go on. Cancel, or closing the box, ends in the default branch
// and stops the command.
bool ProjectCommands::saveOldQuestion()
{
    // Nothing unsaved, or nowhere to save it: nothing to ask.
    if (m_context.session().configurationName().isEmpty() || !m_context.isChanged())
        return true;
    switch (m_context.showMessage(MessageKind::Information, QStringLiteral("Mes_NewConf_Save_OldConf"),
                                  MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        // A refused save stops the command: the open configuration keeps its
        // changes, so the user can correct the value or answer No.
        return saveConfiguration();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

// mkpath also creates missing parent folders and answers true when the folder already exists.
bool ProjectCommands::createFolder(const QString &name)
{
    const QString folder = m_context.session().workspace().configurationFolder(name);
    if (QDir().mkpath(folder))
        return true;
    m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Create_Folder"), MessageButtons::Ok,
                          QDir::toNativeSeparators(folder));
    return false;
}

// A settings write failure is reported but does not stop the switch, so the title still changes.
void ProjectCommands::openName(const QString &name)
{
    app::Session &session = m_context.session();
    session.setConfigurationName(name);
    if (const app::SettingsWriteResult r = session.writeSettings(); !r.ok)
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok,
                              r.error);
    emit titleChanged();
}

// The order matters. An invalid name is refused before any question, and the question comes before
// the folder, so Cancel leaves no new folder behind.
void ProjectCommands::newConfiguration(const QString &name)
{
    if (!acceptNewName(name) || !saveOldQuestion() || !createFolder(name))
        return;
    openName(name);
    m_context.configuration().setNewDefaults();
    emit configurationReplaced();
}

// The name is checked again here because Load takes it unchecked. A missing file is reported later
// by openConfiguration.
void ProjectCommands::load(const QString &name)
{
    if (name.isEmpty())
        return;
    if (!app::isSafeConfigurationName(name)) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Conf_Name_Not_Valid"),
                              MessageButtons::Ok, config::quoted(name));
        return;
    }
    if (!saveOldQuestion())
        return;
    openConfiguration(name);
}

void ProjectCommands::openConfiguration(const QString &name)
{
    // Read into a copy: a file that cannot be read changes nothing.
    config::Configuration loaded = m_context.configuration();
    // Only LoadStatus::Failed stops the load; any other status accepts the copy.
    const config::LoadResult r =
        config::openConfigurationFile(m_context.session().workspace().configurationFile(name), loaded);
    if (r.status == config::LoadStatus::Failed) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Load_Conf"), MessageButtons::Ok,
                              r.error);
        return;
    }
    // The open name is switched only after the read succeeded.
    openName(name);
    m_context.configuration() = loaded;
    emit configurationReplaced();
}

void ProjectCommands::save()
{
    // With no name open, Save does nothing at all, unlike saveOrAskForName.
    if (!m_context.session().configurationName().isEmpty())
        saveConfiguration();
}

void ProjectCommands::saveAs(const QString &name)
{
    if (!acceptNewName(name) || !saveOldQuestion() || !createFolder(name))
        return;
    // The name is switched before the write, so the current record, changes included, is written
    // under the new name.
    openName(name);
    saveConfiguration();
}

void ProjectCommands::openFile()
{
    const lang::LanguageTexts &texts = m_context.texts();
    // The filter string offers *.xml first and all files second, separated by ";;" as the Qt file
    // dialog expects.
    const QString filters = texts.text(u"Imp_Filter") + QStringLiteral(" (*.xml);;") +
                            texts.text(u"Imp_All_Files") + QStringLiteral(" (*)");
    QString filter;
    const QString path = m_chooseFile(m_context.dialogParent(), texts.text(u"Imp_File_Dialog"),
                                      QDir::homePath(), filters, &filter);
    if (!path.isEmpty())
        importFile(path);
}

void ProjectCommands::importFile(const QString &path)
{
    if (path.isEmpty() || !saveOldQuestion())
        return;
    const app::ImportSource source = app::readImportSource(path);
    if (!source.ok()) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Load_Conf"), MessageButtons::Ok,
                              source.error);
        return;
    }
    const app::Workspace &workspace = m_context.session().workspace();
    QString name = source.offeredName;
    QString taken;
    bool replace = false;
    // The loop ends on success, on another error, or on Cancel. For example, an offered "Plant"
    // that is taken leads to a dialog suggesting a free name. Rename retries with that name and
    // replace false; Replace retries "Plant" with replace true.
    for (;;) {
        const app::ImportResult result = app::importConfiguration(workspace, source, name, replace);
        if (result.ok())
            break;
        switch (result.status) {
        case app::ImportResult::Status::NameTaken:
            taken = name;
            break;
        case app::ImportResult::Status::NameNotValid:
            // An invalid name gets its box, then the user is asked for another name as for a taken
            // one.
            m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Conf_Name_Not_Valid"),
                                  MessageButtons::Ok, config::quoted(name));
            break;
        default:
            m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok,
                                  result.error);
            return;
        }
        const ImportNameAnswer answer =
            m_chooseName(m_context.dialogParent(), taken, app::freeConfigurationName(workspace, taken));
        switch (answer.choice) {
        case ImportNameAnswer::Choice::Rename:
            name = answer.name;
            replace = false;
            break;
        case ImportNameAnswer::Choice::Replace:
            name = taken;
            replace = true;
            break;
        case ImportNameAnswer::Choice::Cancel:
            return;
        }
    }
    // The imported file is read back through the same path as Load, so the record and the title
    // follow it.
    openConfiguration(name);
    emit imported(name);
}

bool ProjectCommands::closeQuery()
{
    app::Session &session = m_context.session();
    // Unlike saveOldQuestion, this does not look at the configuration name first: an unnamed,
    // changed record still gets the question.
    if (!m_context.isChanged())
        return true;
    switch (m_context.showMessage(MessageKind::Warning, QStringLiteral("On_CLose_Save_Conf"),
                                  MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        // With no name, the close is refused and the user is led to name the configuration.
        if (session.configurationName().isEmpty()) {
            askForName();
            return false;
        }
        if (saveConfiguration())
            return true;
        // saveConfiguration has already shown its own box or the check's; this second box says the
        // window stays open.
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Save_On_Close"));
        return false;
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

} // namespace ui
