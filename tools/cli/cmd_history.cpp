// trenov5x-cli history and restore: what was written into devices from a
// configuration, and putting one of those configurations back.
#include "Commands.h"
#include "app/UpdateHistory.h"
#include "config/ConfigurationFile.h"
#include "config/FileAccess.h"
#include "workspace_option.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

const char kHistoryHelp[] = R"(Usage: trenov5x-cli history FOLDER [--workspace DIR]

Lists the updates kept in FOLDER/history/, oldest first, one line each:
the entry's name, its time, the outcome and the firmware version read back
from the device afterwards (empty when none was read). An entry whose run
ended before it was logged (killed, or an update still under way) has the
outcome "unfinished". A field holding a
line break or a tab is shown with blanks instead, so each entry is one line.

Exit status: 0 listed (also when empty), 2 FOLDER does not exist or the
arguments are wrong.
)";

const char kRestoreHelp[] = R"(Usage: trenov5x-cli restore FOLDER ENTRY [--workspace DIR]

Makes the Configuration.xml of the history entry ENTRY (a name that
'history' lists) the configuration's file FOLDER/Configuration.xml. The
entry's file is read as the window reads a configuration first: one that
cannot be read (cut, not a configuration, not a regular file, larger than
64 MB) is refused with its reason and nothing changes. The file it replaces
is kept first as a new history entry; the file is replaced at once, never
left half written.

Exit status: 0 restored, 1 the entry is missing or unreadable or a file
could not be written, 2 the arguments are wrong.
)";

// Resolves the first positional argument, a folder or a configuration name in the workspace, to an
// absolute path with a trailing '/', so callers can append a file name directly, as runRestore
// does with Configuration.xml.
QString folderOf(const QCommandLineParser &parser)
{
    return QDir(cli::configurationFolderArgument(parser.positionalArguments().constFirst(),
                                                 parser.value(cli::kWorkspaceOption)))
               .absolutePath() +
           QLatin1Char('/');
}

// FOLDER is taken as the first positional argument without a count check here; historyCommand
// declares Arguments::One for it.
int runHistory(const QCommandLineParser &parser)
{
    QTextStream out(stdout);
    const QString folder = folderOf(parser);
    // A missing folder exits with 2, and its message is followed by what searchedWorkspace gives
    // for the same argument and workspace option.
    if (!QFileInfo(folder).isDir()) {
        QTextStream(stderr) << "trenov5x-cli history: " << QDir::toNativeSeparators(folder)
                            << " does not exist"
                            << cli::searchedWorkspace(parser.positionalArguments().constFirst(),
                                                      parser.value(cli::kWorkspaceOption))
                            << '\n';
        return 2;
    }
    // Each entry becomes one tab-separated line, in the order entries() returns them, with its
    // time in ISO 8601.
    for (const app::HistoryEntry &e : app::UpdateHistory(folder).entries())
        out << e.name << '\t' << e.time.toString(Qt::ISODate) << '\t' << e.outcome << '\t'
            << e.firmwareVersion << '\n';
    return 0;
}

int runRestore(const QCommandLineParser &parser)
{
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // restoreCommand declares Arguments::CheckedByRun, so the count is checked here: exactly
    // FOLDER and ENTRY.
    if (args.size() != 2) {
        err << "trenov5x-cli restore: give FOLDER and ENTRY\n" << kRestoreHelp;
        return 2;
    }
    const QString folder = folderOf(parser);
    app::UpdateHistory history(folder);
    const QString name = args.at(1);
    // Only a non-empty name without '/' that does not start with '.' is looked up, so names like
    // '..' or 'a/b' are never read; such a name goes on with a default-constructed ReadResult.
    const bool listed = !name.isEmpty() && !name.contains(u'/') && !name.startsWith(u'.');
    const QString sourcePath = history.entryFolder(name) + QStringLiteral("Configuration.xml");
    const config::fileaccess::ReadResult source =
        listed ? config::fileaccess::readRegularFile(sourcePath, config::fileaccess::kMaxTextFileBytes)
               : config::fileaccess::ReadResult{};
    // A Missing read means there is no such entry, which is exit 1 naming the history folder.
    if (source.status == config::fileaccess::ReadStatus::Missing) {
        err << "trenov5x-cli restore: no history entry '" << name << "' in "
            << QDir::toNativeSeparators(history.folder()) << '\n';
        return 1;
    }
    // What is put back must open as a configuration: the current file stays
    // as it is otherwise.
    QString refusal;
    if (!source.ok()) {
        refusal = QDir::toNativeSeparators(sourcePath) + QStringLiteral(": ") + source.error;
    } else {
        // The bytes are parsed into a throwaway Configuration only to prove they load. Only a
        // Failed load refuses them, and what is written later is the bytes themselves.
        config::Configuration checked;
        const config::LoadResult loaded =
            config::loadConfigurationBytes(source.bytes, QDir::toNativeSeparators(sourcePath), checked);
        if (loaded.status == config::LoadStatus::Failed)
            refusal = loaded.error;
    }
    if (!refusal.isEmpty()) {
        err << "trenov5x-cli restore: " << refusal << "\nNothing was restored.\n";
        return 1;
    }
    const QString target = folder + QStringLiteral("Configuration.xml");
    const config::fileaccess::ReadResult current =
        config::fileaccess::readRegularFile(target, config::fileaccess::kMaxTextFileBytes);
    // A current file that exists but cannot be read stops the restore, since it could not be kept
    // in the history; any other result that is not ok means there is nothing to keep.
    if (current.status == config::fileaccess::ReadStatus::Failed) {
        err << "trenov5x-cli restore: " << QDir::toNativeSeparators(target) << ": " << current.error
            << "\nNothing was restored.\n";
        return 1;
    }
    if (current.ok()) {
        // The file replaced is kept before anything is replaced.
        QString error;
        const std::optional<QString> kept =
            history.begin(QDateTime::currentDateTime(), current.bytes, {}, &error);
        app::HistoryEntry entry;
        if (kept) {
            entry.name = *kept;
            entry.time = QDateTime::currentDateTime();
            entry.outcome = QStringLiteral("replaced");
        }
        // When begin fails, the short-circuit skips complete and error holds begin's reason;
        // either failure leaves the file unreplaced.
        if (!kept || !history.complete(entry, &error)) {
            err << "trenov5x-cli restore: the history could not be written, nothing was restored:\n"
                << error << '\n';
            return 1;
        }
    }
    // The entry's bytes are written as read, not re-serialized from the parsed Configuration, so
    // the restored file matches the entry byte for byte.
    const config::fileaccess::WriteResult written =
        config::fileaccess::writeFileAtomically(target, source.bytes);
    if (!written.ok) {
        err << "trenov5x-cli restore: " << QDir::toNativeSeparators(target) << ": " << written.error << '\n';
        return 1;
    }
    return 0;
}

} // namespace

cli::Command cli::historyCommand()
{
    Command command;
    command.name = QStringLiteral("history");
    command.summary = QStringLiteral("list the updates written from a configuration");
    command.help = kHistoryHelp;
    command.options = {kWorkspaceOption};
    command.arguments = Arguments::One;
    command.argumentName = QStringLiteral("FOLDER");
    command.namedInMessages = true;
    command.run = runHistory;
    return command;
}

// Same shape as the history descriptor, but the argument count is left to runRestore because it
// takes FOLDER and ENTRY.
cli::Command cli::restoreCommand()
{
    Command command;
    command.name = QStringLiteral("restore");
    command.summary = QStringLiteral("make a configuration of the history the configuration's file");
    command.help = kRestoreHelp;
    command.options = {kWorkspaceOption};
    command.arguments = Arguments::CheckedByRun;
    command.argumentName = QStringLiteral("FOLDER");
    command.namedInMessages = true;
    command.run = runRestore;
    return command;
}
