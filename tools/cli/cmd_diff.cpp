// trenov5x-cli diff: the differences between two configurations, in words.
#include "Commands.h"
#include "app/ConfigurationCompare.h"
#include "app/UpdateHistory.h"
#include "config/ConfigurationChecks.h"
#include "config/ConfigurationFile.h"
#include "language_option.h"
#include "workspace_option.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace cli {

namespace {

const char kDiffHelp[] = R"(Usage: trenov5x-cli diff [--workspace DIR] [--language LANGUAGE] A B

Compares two configurations and prints one line for each difference, with
its place (page, panel, table and row) and both values, from A to B. Table
rows are matched by their content: a row inserted at the top is one added
row, a row moved elsewhere is one moved row.

A and B are configuration folders (or names of configurations in the
workspace, as for 'trenov5x-cli check'), Configuration.xml files, or
history entries: FOLDER@ENTRY is the configuration kept in the entry ENTRY
(a name that 'trenov5x-cli history FOLDER' lists) of FOLDER, as in
  trenov5x-cli diff Site1 Site1@2026-05-02_14-24-57
An entry's folder (FOLDER/history/ENTRY) may be given as well. LANGUAGE is
eng (the default), ita, ger or spa.

Values are compared as the device reads them: 0250 and 250 ms, or 11,5 and
11.50 V, are the same. A table row with a phone number but no message is
compared too: the window does not keep it, but the device gets it from a
file that holds it ('trenov5x-cli check' warns about it).

Exit status:
  0  the configurations are the same
  1  they differ; the differences are on standard output
  2  A or B cannot be read (the reason is on standard error), or the
     arguments are wrong
)";

// The Configuration.xml an argument names, or the reason it names none.
std::optional<QString> configurationFile(const QString &argument, const QString &workspace, QString *error)
{
    const QFileInfo given(argument);
    // The last '@' splits the argument, so "a@b@c" gives the folder "a@b" and the entry "c". A
    // result of -1 (no '@') or 0 (a leading '@') means a plain argument.
    const qsizetype at = argument.lastIndexOf(u'@');
    // A path that exists is taken as given even if it contains '@'. A file is used directly;
    // anything else is resolved as a folder, and its Configuration.xml is named whether it exists
    // or not.
    if (given.exists() || at <= 0)
        return given.isFile() ? argument
                              : QDir(configurationFolderArgument(argument, workspace))
                                    .filePath(QLatin1String(config::kConfigurationFileName));
    // FOLDER@ENTRY: a configuration kept in the update history.
    const QString folder =
        QDir(configurationFolderArgument(argument.left(at), workspace)).absolutePath() + u'/';
    const app::UpdateHistory history(folder);
    const QString entry = argument.mid(at + 1);
    const QString file = history.entryFolder(entry) + QLatin1String(config::kConfigurationFileName);
    // The entry must be one plain name that holds a file. "Site1@" (empty), "Site1@../x" (a
    // separator) and "Site1@.x" (a leading dot) are all refused, as is a name whose
    // Configuration.xml is absent.
    if (entry.isEmpty() || entry.contains(u'/') || entry.contains(u'\\') || entry.startsWith(u'.') ||
        !QFileInfo(file).isFile()) {
        *error = QStringLiteral("no history entry '%1' in %2 ('trenov5x-cli history %3' lists them)")
                     .arg(entry, QDir::toNativeSeparators(history.folder()), argument.left(at));
        return std::nullopt;
    }
    return file;
}

// The command declares Arguments::CheckedByRun, so the count of two is checked here rather than by
// the parser.
int runDiff(const QCommandLineParser &parser)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2) {
        err << "trenov5x-cli diff: give two configurations, A and B\n";
        return 2;
    }
    const QString workspace = parser.value(kWorkspaceOption);
    const std::optional<lang::LanguageTexts> texts = languageTexts(
        parser.value(kLanguageOption), runWorkspace(workspace).languageFolder(), QStringLiteral("diff"));
    // An unknown language returns 2 without printing anything in this function.
    if (!texts)
        return 2;
    // Slot 0 is A and slot 1 is B. That order makes each difference read from A to B.
    config::Configuration sides[2];
    for (int i = 0; i < 2; ++i) {
        QString error;
        const std::optional<QString> file = configurationFile(arguments[i], workspace, &error);
        if (!file) {
            err << "trenov5x-cli diff: " << error << '\n';
            return 2;
        }
        // Only a missing or unreadable file stops the diff; a configuration the save-time checks
        // would refuse is still read and compared.
        const config::FileCheck read = config::checkConfigurationFile(*file);
        if (read.status == config::FileCheck::Status::Missing ||
            read.status == config::FileCheck::Status::Unreadable) {
            err << "trenov5x-cli diff: " << read.error
                << (read.status == config::FileCheck::Status::Missing
                        ? searchedWorkspace(arguments[i], workspace)
                        : QString())
                << '\n';
            return 2;
        }
        sides[i] = read.configuration;
    }
    const QList<app::Difference> differences = app::compareConfigurations(sides[0], sides[1], *texts);
    for (const app::Difference &d : differences)
        out << d.text << '\n';
    // The exit status follows the list alone: 0 for none, 1 once any difference was printed.
    return differences.isEmpty() ? 0 : 1;
}

} // namespace

Command diffCommand()
{
    Command command;
    command.name = QStringLiteral("diff");
    command.summary = QStringLiteral("list the differences between two configurations");
    command.help = kDiffHelp;
    command.options = {kWorkspaceOption, kLanguageOption};
    // CheckedByRun leaves the argument count to runDiff, which needs exactly two.
    command.arguments = Arguments::CheckedByRun;
    command.argumentName = QStringLiteral("A B");
    command.namedInMessages = true;
    command.run = runDiff;
    return command;
}

} // namespace cli
