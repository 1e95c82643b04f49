/*
 * Works out, for the --workspace option, which workspace a run uses and which folder a FOLDER
 * argument means. runWorkspace starts from the program's folder, and a given DIR overrides it.
 * configurationFolderArgument turns a configuration name into a folder of that workspace.
 * searchedWorkspace words which workspace was searched for an error message, covering the cases
 * where the argument was looked up by name.
 */
#include "workspace_option.h"

#include "app/ConfigurationName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace cli {

// The program folder is always passed along, so the choice between an explicit folder and the
// window's default is left to app::Workspace::choose.
app::Workspace runWorkspace(const QString &explicitFolder)
{
    return app::Workspace::choose(QCoreApplication::applicationDirPath(), explicitFolder);
}

QString configurationFolderArgument(const QString &argument, const QString &explicitWorkspace)
{
    // Only names accepted by isSafeConfigurationName are ever looked up in a workspace; anything
    // else is a plain path.
    const bool isName = app::isSafeConfigurationName(argument);
    // With --workspace, a safe name always maps into that workspace, whether or not the folder
    // exists there, even if a folder of that name exists locally.
    if (!explicitWorkspace.isEmpty() && isName)
        return runWorkspace(explicitWorkspace).configurationFolder(argument);
    // Without --workspace, an existing directory wins. For example, "Shop" with a ./Shop folder is
    // taken as that folder.
    if (QFileInfo(argument).isDir() || !isName)
        return argument;
    const QString inWorkspace = runWorkspace({}).configurationFolder(argument);
    // The default workspace is used only if it really holds that configuration; otherwise the
    // argument comes back unchanged, so the later error names it as typed.
    return QFileInfo(inWorkspace).isDir() ? inWorkspace : argument;
}

QString searchedWorkspace(const QString &argument, const QString &explicitWorkspace)
{
    // Returns empty in exactly the cases configurationFolderArgument treats as a path: an unsafe
    // name, or an existing directory given without --workspace.
    if (!app::isSafeConfigurationName(argument) ||
        (explicitWorkspace.isEmpty() && QFileInfo(argument).isDir()))
        return {};
    const app::Workspace workspace = runWorkspace(explicitWorkspace);
    QString note = QStringLiteral(" (looked for as a configuration in the workspace %1")
                       .arg(QDir::toNativeSeparators(workspace.folder()));
    // A portable folder that cannot be written falls back to the user's
    // data folder without a word: say so where it matters.
    if (explicitWorkspace.isEmpty() && !workspace.isProgramFolder() &&
        QFileInfo(workspace.programFolder() + QStringLiteral("Language")).isDir())
        note += QStringLiteral(", used because the program folder %1 cannot be written")
                    .arg(QDir::toNativeSeparators(workspace.programFolder()));
    // The note opens with " (" and is closed here, ready to append to an error line.
    return note + u')';
}

} // namespace cli
