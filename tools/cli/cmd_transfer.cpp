// trenov5x-cli import and export: a configuration file received from
// elsewhere taken into the workspace, and a configuration's file sent out.
#include "Commands.h"
#include "app/ConfigurationTransfer.h"
#include "workspace_option.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace cli {

namespace {

// Moves a configuration file into and out of the workspace. Both commands first settle the
// workspace through transferWorkspace. Import then reads the source with app::readImportSource,
// takes the name from --name or the name the source offers, and lets app::importConfiguration
// write the file. Export hands NAME and FILE to app::exportConfiguration. The result statuses are
// mapped to messages and exit codes here: refusals are 1 and argument errors are 2.
const char kImportHelp[] =
    R"(Usage: trenov5x-cli import FILE_OR_FOLDER [--name NAME] [--replace] [--workspace DIR]

Takes a configuration file of any name (Plant_A.xml, Configuration.xml) or
a configuration folder (the Configuration.xml in it) into the workspace as
the configuration NAME: the file is read as the window's Load reads it, and
written unchanged, byte for byte, as Projects/NAME/Configuration.xml. Only
the configuration file is taken: a folder's image and history stay where
they are.

NAME is by default the file's name without its ending (a file named
Configuration.xml: its folder's name), with the characters a configuration
name cannot hold made '_'. A configuration NAME that exists is refused
unless --replace is given; then its file is first kept as an entry of its
history ('trenov5x-cli history NAME' lists it, 'restore' puts it back).

The workspace is DIR with --workspace; else the window's own: the program
folder when it can be written, else ~/.local/share/trenov5x.

Exit status:
  0  imported; the configuration's file is named on standard output
  1  refused: the file cannot be read or is no configuration, the name
     cannot be used or exists, or a file could not be written; the reason is
     on standard error and nothing was changed
  2  the arguments are wrong
)";

const char kExportHelp[] = R"(Usage: trenov5x-cli export NAME FILE [--workspace DIR]

Writes the saved Configuration.xml of the configuration NAME of the
workspace, byte for byte, to FILE (for example Plant_A.xml, to send it to a
colleague, who takes it in with 'trenov5x-cli import' or the window's Open
File). FILE is replaced at once, never left half written; a folder is
refused.

The workspace is DIR with --workspace; else the window's own.

Exit status:
  0  written
  1  NAME has no readable Configuration.xml, or FILE could not be written;
     the reason is on standard error
  2  the arguments are wrong
)";

// --name overrides the name readImportSource offers; --replace lets importConfiguration overwrite
// an existing configuration of that name.
const QCommandLineOption kNameOption(QStringLiteral("name"), QStringLiteral("a configuration NAME"),
                                     QStringLiteral("NAME"));
const QCommandLineOption kReplaceOption(QStringLiteral("replace"),
                                        QStringLiteral("replace a configuration of that name"));

// The workspace of a run, or the reason it cannot be used: an explicit DIR
// that is no folder is a mistyped one, not one to create.
std::optional<app::Workspace> transferWorkspace(const QCommandLineParser &parser, QTextStream &err,
                                                const char *command)
{
    // An empty value means --workspace was not given, and runWorkspace then picks the default
    // workspace; a non-empty value must already be a folder.
    const QString explicitFolder = parser.value(kWorkspaceOption);
    if (!explicitFolder.isEmpty() && !QFileInfo(explicitFolder).isDir()) {
        err << "trenov5x-cli " << command << ": the workspace " << QDir::toNativeSeparators(explicitFolder)
            << " is not a folder\n";
        return std::nullopt;
    }
    return runWorkspace(explicitFolder);
}

// An unusable workspace is exit 1, a refusal, not the 2 used for wrong arguments.
int runImport(const QCommandLineParser &parser)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<app::Workspace> workspace = transferWorkspace(parser, err, "import");
    if (!workspace)
        return 1;
    // The single FILE_OR_FOLDER argument is taken without a count check, since importCommand
    // declares Arguments::One. A source that cannot be read stops the command before any name is
    // looked at.
    const app::ImportSource source = app::readImportSource(parser.positionalArguments().constFirst());
    if (!source.ok()) {
        err << "trenov5x-cli import: " << source.error << '\n';
        return 1;
    }
    // The name is passed on as given; importConfiguration decides whether it is valid or already
    // taken.
    const QString name = parser.isSet(kNameOption) ? parser.value(kNameOption) : source.offeredName;
    const app::ImportResult imported =
        app::importConfiguration(*workspace, source, name, parser.isSet(kReplaceOption));
    switch (imported.status) {
    case app::ImportResult::Status::Imported:
        // On success the path of the written file is printed, built from imported.name, the name
        // importConfiguration used.
        out << QDir::toNativeSeparators(workspace->configurationFile(imported.name)) << '\n';
        // A non-empty keptEntry names the history entry that holds the replaced file.
        if (!imported.keptEntry.isEmpty())
            out << "The file it replaced is kept as the history entry " << imported.keptEntry << '\n';
        return 0;
    // Both NameNotValid and NameTaken quote the requested name and suggest --name; NameTaken also
    // points to --replace.
    case app::ImportResult::Status::NameNotValid:
        err << "trenov5x-cli import: '" << name << "' cannot be a configuration name: " << imported.error
            << "; give another with --name NAME\n";
        return 1;
    case app::ImportResult::Status::NameTaken:
        err << "trenov5x-cli import: a configuration named '" << name << "' exists in "
            << QDir::toNativeSeparators(workspace->projectsFolder())
            << "; give another name with --name NAME, or replace it with --replace (its file is kept in its "
               "history)\n";
        return 1;
    case app::ImportResult::Status::Failed:
        break;
    }
    // Failed leaves the switch and ends here with importConfiguration's reason.
    err << "trenov5x-cli import: " << imported.error << '\n';
    return 1;
}

int runExport(const QCommandLineParser &parser)
{
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // exportCommand declares CheckedByRun, so the two arguments, and that neither is empty, are
    // checked here. This happens before the workspace check, so wrong arguments give 2 even with a
    // bad --workspace.
    if (args.size() != 2 || args.at(0).isEmpty() || args.at(1).isEmpty()) {
        err << "trenov5x-cli export: give NAME and FILE\n" << kExportHelp;
        return 2;
    }
    const std::optional<app::Workspace> workspace = transferWorkspace(parser, err, "export");
    if (!workspace)
        return 1;
    // Any export failure is exit 1 with exportConfiguration's error text; success prints nothing.
    const app::ExportResult exported = app::exportConfiguration(*workspace, args.at(0), args.at(1));
    if (!exported.ok) {
        err << "trenov5x-cli export: " << exported.error << '\n';
        return 1;
    }
    return 0;
}

} // namespace

Command importCommand()
{
    Command command;
    command.name = QStringLiteral("import");
    command.summary = QStringLiteral("take a configuration file into the workspace");
    command.help = kImportHelp;
    command.options = {kNameOption, kReplaceOption, kWorkspaceOption};
    command.arguments = Arguments::One;
    command.argumentName = QStringLiteral("FILE_OR_FOLDER");
    command.namedInMessages = true;
    command.run = runImport;
    return command;
}

Command exportCommand()
{
    Command command;
    command.name = QStringLiteral("export");
    command.summary = QStringLiteral("write a configuration's file to a file outside the workspace");
    command.help = kExportHelp;
    command.options = {kWorkspaceOption};
    command.arguments = Arguments::CheckedByRun;
    command.argumentName = QStringLiteral("NAME");
    command.namedInMessages = true;
    command.run = runExport;
    return command;
}

} // namespace cli
