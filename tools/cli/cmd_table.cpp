// trenov5x-cli table: one message or number table to and from a CSV file.
#include "Commands.h"
#include "app/TableCatalog.h"
#include "app/TableCsv.h"
#include "config/ConfigurationChecks.h"
#include "config/ConfigurationFile.h"
#include "config/FileAccess.h"
#include "image/ImageBuilder.h"
#include "image/ImageWriter.h"
#include "language_option.h"
#include "workspace_option.h"

#include <QDir>
#include <QTextStream>

namespace cli {

namespace {

// Exports one table of a configuration to CSV, or imports a CSV file into it. runTable checks the
// arguments, the table name and the language, then reads Configuration.xml through
// config::checkConfigurationFile. Export turns the chosen table into CSV and writes it atomically.
// Import parses the CSV, builds the new row list and writes the configuration. Only after that
// does it report rows the save-time checks refuse and an image that no longer builds. Those
// reports are warnings: the import is already saved and still exits 0.
const char kTableHelp[] =
    R"(Usage: trenov5x-cli table export [--workspace DIR] [--language LANGUAGE] FOLDER TABLE FILE
       trenov5x-cli table import [--workspace DIR] FOLDER TABLE FILE [--append]

export writes the rows of one table of FOLDER/Configuration.xml to FILE as
CSV: UTF-8 with a byte order mark, a header row of the table's column
captions in LANGUAGE (eng, the default, ita, ger or spa), fields with
commas, quotes or line breaks in quotes.

import replaces the rows of the table with the rows of FILE (after them
with --append) and saves FOLDER/Configuration.xml. The columns are found
by their captions in any of the four languages, in any order; commas,
semicolons and tabs separate fields. A file whose columns do not fit the
table is refused with its line, and nothing changes, as is a quoted field
with text after its closing quote ("a"b") and an import that would make
Configuration.xml larger than a configuration file may be (300,000
elements, about 75,000 table rows in all, or 64 MB). Rows the window's
save-time checks would refuse are imported and named on standard error, and
so is a table that no longer fits into the device image. Rows the table does
not keep (a phone number without message or description; in a number table
a profile without phone number or description) are left out, and standard
error says how many. A profile may be written as the window's drop-down
shows it ("1 - Weekly 1", in any language): the number counts.

TABLE is one of DI1_F0T1, DI1_F1T0, DI2_F0T1, DI2_F1T0, AI1_High, AI1_Low,
DO1_SMS, DO1_CALL, DO2_SMS, DO2_CALL. FOLDER is a configuration folder or
the name of a configuration in the workspace, as for 'trenov5x-cli check'.

Exit status:
  0  the file or the configuration was written
  1  the CSV file was refused or a file could not be written; the reason
     is on standard error
  2  FOLDER holds no readable Configuration.xml, or the arguments are wrong
)";

// Valid only with import; runTable rejects it for export with exit 2.
const QCommandLineOption kAppendOption(QStringLiteral("append"),
                                       QStringLiteral("add the rows after the table's"));

// A table file is a few megabytes at most; a larger one is not a table.
constexpr qint64 kMaxCsvBytes = 64 * 1024 * 1024;

// Why the device image of the configuration cannot be built (the rows go
// beyond its capacity), or an empty text when it can.
QString imageFault(const config::Configuration &configuration)
{
    // The configuration is serialized and parsed back as XML, so the image is compiled from the
    // same text the file holds. The first stage that fails returns its error; otherwise
    // writeImage's error text is returned.
    const config::XmlParseResult parsed =
        config::xmltree::parse(config::serializeConfiguration(configuration));
    if (!parsed.root)
        return parsed.error;
    const image::CompileResult compiled = image::compileConfiguration(*parsed.root);
    if (!compiled.ok())
        return compiled.error;
    return image::writeImage(compiled.model).error;
}

int runTable(const QCommandLineParser &parser)
{
    QTextStream err(stderr);
    const QStringList arguments = parser.positionalArguments();
    // Exactly four positional arguments are required: the verb, FOLDER, TABLE and FILE.
    if (arguments.size() != 4 ||
        (arguments[0] != QLatin1String("export") && arguments[0] != QLatin1String("import"))) {
        err << "trenov5x-cli table: give export or import, then FOLDER, TABLE and FILE\n";
        return 2;
    }
    const bool exporting = arguments[0] == QLatin1String("export");
    if (exporting && parser.isSet(kAppendOption)) {
        err << "trenov5x-cli table: --append is for import\n";
        return 2;
    }
    // tableByName returns nullopt for an unknown name, and the message lists every name that
    // tableNames gives.
    const std::optional<int> table = app::tableByName(arguments[2]);
    if (!table) {
        err << "trenov5x-cli table: unknown table '" << arguments[2] << "'; use one of "
            << app::tableNames().join(QStringLiteral(", ")) << '\n';
        return 2;
    }
    const QString workspace = parser.value(kWorkspaceOption);
    const QString languageFolder = runWorkspace(workspace).languageFolder();
    // languageTexts gives nullopt when LANGUAGE cannot be used, and this function then returns 2
    // without printing a message of its own.
    const std::optional<lang::LanguageTexts> texts =
        languageTexts(parser.value(kLanguageOption), languageFolder, QStringLiteral("table"));
    if (!texts)
        return 2;
    const QString path = QDir(configurationFolderArgument(arguments[1], workspace))
                             .filePath(QLatin1String(config::kConfigurationFileName));
    config::FileCheck read = config::checkConfigurationFile(path);
    // Only a missing or unreadable file stops the command. With any other status,
    // read.configuration is used as it is. The workspace search note is added only when the file
    // is missing.
    if (read.status == config::FileCheck::Status::Missing ||
        read.status == config::FileCheck::Status::Unreadable) {
        err << "trenov5x-cli table: " << read.error
            << (read.status == config::FileCheck::Status::Missing ? searchedWorkspace(arguments[1], workspace)
                                                                  : QString())
            << '\n';
        return 2;
    }
    const QString file = arguments[3];
    if (exporting) {
        // Export uses the header in the chosen language and the table's current rows.
        const QByteArray csv = app::writeTableCsv(app::tableHeader(*table, *texts),
                                                  app::tableOf(read.configuration, *table).rows());
        const config::fileaccess::WriteResult written = config::fileaccess::writeFileAtomically(file, csv);
        if (!written.ok) {
            err << "trenov5x-cli table: " << QDir::toNativeSeparators(file) << ": " << written.error << '\n';
            return 1;
        }
        return 0;
    }

    // The CSV is read whole, up to kMaxCsvBytes; any status other than Read is exit 1 with the
    // reader's reason.
    const config::fileaccess::ReadResult bytes = config::fileaccess::readRegularFile(file, kMaxCsvBytes);
    if (bytes.status != config::fileaccess::ReadStatus::Read) {
        err << "trenov5x-cli table: " << QDir::toNativeSeparators(file) << ": " << bytes.reason() << '\n';
        return 1;
    }
    const app::CsvTable csv =
        app::readTableCsv(bytes.bytes, app::tableHeadersOfAllLanguages(*table, languageFolder));
    if (!csv.ok()) {
        err << "trenov5x-cli table: " << QDir::toNativeSeparators(file) << ": "
            << app::csvErrorText(csv, *texts, app::tableHeader(*table, *texts)) << '\n';
        return 1;
    }
    // Rows the CSV reader left out are only reported on stderr; the import goes on.
    if (csv.leftOut)
        err << "trenov5x-cli table: " << QDir::toNativeSeparators(file) << ": "
            << app::csvLeftOutText(csv, *texts) << '\n';
    config::SmsTable &target = app::tableOf(read.configuration, *table);
    QList<config::TableRow> rows;
    // With --append, the current non-blank rows are kept in front and blank ones are dropped.
    // Without it, rows starts empty, so the CSV rows replace the table.
    if (parser.isSet(kAppendOption))
        for (const config::TableRow &row : target.rows())
            if (!config::SmsTable::isBlank(row))
                rows << row;
    // first is the index of the first imported row, so only imported rows are checked below. For
    // example, 3 kept rows and 2 CSV rows give first 3, and the checks cover rows[3] and rows[4],
    // reported as rows 4 and 5.
    const qsizetype first = rows.size();
    for (const config::TableRow &row : csv.rows)
        rows << app::asStored(*table, row);
    target.setRows(rows);
    // A file the reader would refuse is refused before it is written: the
    // configuration stays as it was.
    const config::WriteResult written = config::writeConfigurationFile(read.configuration, path);
    if (!written.ok) {
        err << "trenov5x-cli table: " << config::writeErrorText(written, texts->messageText(written.key))
            << '\n';
        return 1;
    }
    // Refused rows are already saved; they are only named as warnings, with 1-based row numbers
    // counted over the whole new table.
    for (qsizetype r = first; r < rows.size(); ++r) {
        const config::RowRefusal refusal = app::checkTableRow(*table, rows[r]);
        if (refusal.refused())
            err << "trenov5x-cli table: warning: "
                << config::failureText({0, refusal.key.toString(), int(r + 1)},
                                       texts->messageText(refusal.key))
                << '\n';
    }
    // An image that no longer builds is also only a warning: imageFault's text goes into the
    // Warn_Image_Capacity message and the exit status stays 0.
    if (const QString fault = imageFault(read.configuration); !fault.isEmpty())
        err << "trenov5x-cli table: " << texts->messageText(u"Warn_Image_Capacity").arg(fault) << '\n';
    return 0;
}

} // namespace

// Registers the three options; runTable checks the argument count.
Command tableCommand()
{
    Command command;
    command.name = QStringLiteral("table");
    command.summary = QStringLiteral("export or import a table as a CSV file");
    command.help = kTableHelp;
    command.options = {kWorkspaceOption, kLanguageOption, kAppendOption};
    command.arguments = Arguments::CheckedByRun;
    command.argumentName = QStringLiteral("FOLDER");
    command.namedInMessages = true;
    command.run = runTable;
    return command;
}

} // namespace cli
