// trenov5x-cli report: writes the configuration sheet of a configuration
// folder as PDF or HTML.
#include "Commands.h"
#include "app/Settings.h"
#include "lang/LanguageTexts.h"
#include "pdf_module.h"
#include "report/SheetFile.h"
#include "workspace_option.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace cli {

namespace {

// Writes a configuration folder's settings sheet to a PDF or HTML file. runReport validates the
// output and paper options first. It then takes the sheet language from --language or from the
// workspace settings and loads its texts, and fills report::SheetOptions. For PDF it also takes
// the renderer from the separately loaded PDF module. report::writeSheetFile then reads
// Configuration.xml and writes the output, and its status is mapped to the exit code.
const char kReportHelp[] = R"(Usage: trenov5x-cli report [--workspace DIR] FOLDER (--pdf FILE | --html FILE)
                          [--language eng|ita|ger|spa] [--secrets] [--paper a4|letter]

Writes the configuration sheet of FOLDER/Configuration.xml: every setting
the device gets (phone settings, input events with their SMS tables,
analog levels, the outputs' SMS commands and CALL rules, the time
profiles drawn as grids), the date, the program's version and the SHA-256
of the device image the configuration builds.

  --pdf FILE     a PDF document (A4, or Letter with --paper letter)
  --html FILE    one self-contained HTML page, printable from a browser
  --language     the sheet's language; without it the window's language
                 (the workspace's setting.xml), English when it has none
  --secrets      print the SIM PIN and the output passwords, and the
                 image's SHA-256, which would give them away beside masked
                 ones; without it they are masked

FOLDER is a configuration folder, or the name of a configuration in the
workspace, as for 'trenov5x-cli check'. FILE is replaced only by a complete
sheet: a file that cannot be written keeps what it held.

Exit status:
  0  the sheet was written
  1  the configuration could not be read or the sheet could not be written;
     the reason is on standard error
  2  FOLDER holds no Configuration.xml, or the arguments are wrong
)";

// The options are defined once here and registered with the parser by reportCommand.
const QCommandLineOption kPdfOption(QStringLiteral("pdf"), QStringLiteral("a FILE"), QStringLiteral("FILE"));
const QCommandLineOption kHtmlOption(QStringLiteral("html"), QStringLiteral("a FILE"),
                                     QStringLiteral("FILE"));
const QCommandLineOption kLanguageOption(QStringLiteral("language"), QStringLiteral("eng, ita, ger or spa"),
                                         QStringLiteral("LANG"));
const QCommandLineOption kPaperOption(QStringLiteral("paper"), QStringLiteral("a4 or letter"),
                                      QStringLiteral("SIZE"));
const QCommandLineOption kSecretsOption(QStringLiteral("secrets"), QStringLiteral("show PIN and passwords"));

// Prints the message and the whole help on stderr and returns 2, the exit status for wrong
// arguments.
int wrong(const QString &message)
{
    QTextStream(stderr) << "trenov5x-cli report: " << message << '\n' << kReportHelp;
    return 2;
}

int runReport(const QCommandLineParser &parser)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool pdf = parser.isSet(kPdfOption);
    // Equal flags mean both or neither were given; exactly one output format is required.
    if (pdf == parser.isSet(kHtmlOption))
        return wrong(QStringLiteral("give one of --pdf FILE and --html FILE"));
    // The output path is the value of whichever of the two options is set.
    const QString output = parser.value(pdf ? kPdfOption : kHtmlOption);

    report::Paper paper = report::Paper::A4;
    if (parser.isSet(kPaperOption)) {
        // The value is compared in lower case, so A4 and LETTER are accepted; without --paper the
        // sheet is A4.
        const QString size = parser.value(kPaperOption).toLower();
        if (size == u"letter")
            paper = report::Paper::Letter;
        else if (size != u"a4")
            return wrong(QStringLiteral("--paper is a4 or letter, not '%1'").arg(parser.value(kPaperOption)));
    }

    const QString workspaceFolder = parser.value(kWorkspaceOption);
    // The workspace gives both the settings file for the default language and the folder holding
    // the language files.
    const app::Workspace workspace = runWorkspace(workspaceFolder);
    // code holds the numeric language code, used both for the texts and, through
    // options.languageCode, for the sheet.
    int code = 0;
    if (parser.isSet(kLanguageOption)) {
        code = lang::languageCodeByName(parser.value(kLanguageOption));
        // languageCodeByName returns 0 for a name it does not know.
        if (code == 0)
            return wrong(QStringLiteral("--language is eng, ita, ger or spa, not '%1'")
                             .arg(parser.value(kLanguageOption)));
    } else {
        code = app::readSettings(workspace.settingsFile()).languageCode;
        // A saved code that has no language file falls back to code 1.
        if (lang::languageFileName(code).isEmpty())
            code = 1;
    }
    lang::LanguageTexts texts;
    // applyLanguage returns the path of a language file it could not find, or an empty text on
    // success.
    if (const QString missing = texts.applyLanguage(code, workspace.languageFolder()); !missing.isEmpty()) {
        // A sheet in another language than asked for is not what was asked.
        err << "trenov5x-cli report: the language file " << QDir::toNativeSeparators(missing)
            << " is missing; nothing written\n";
        return 1;
    }

    const QString folder =
        configurationFolderArgument(parser.positionalArguments().constFirst(), workspaceFolder);
    report::SheetOptions options;
    // The sheet is named after the folder's last path component after cleaning; for example,
    // /ws/Projects/Plant_A/ gives Plant_A.
    options.configurationName = QFileInfo(QDir::cleanPath(QDir(folder).absolutePath())).fileName();
    options.date = QDateTime::currentDateTime();
    options.programVersion = QStringLiteral(TRENOV5X_VERSION);
    options.includeSecrets = parser.isSet(kSecretsOption);
    options.languageCode = code;
    // The renderer stays null for HTML output.
    report::PdfRenderer renderer = nullptr;
    if (pdf) {
        const LoadedPdfModule &module = pdfModule();
        if (!module.module) {
            // Not looked for: --pdf came in a form main() does not see (as
            // the value of -- or of another option's name).
            const QString why = module.error.isEmpty() ? QStringLiteral("not loaded") : module.error;
            err << "trenov5x-cli report: PDF output needs the module " << report::kPdfModuleFile << " ("
                << why << "); nothing written. --html FILE works without it.\n";
            return 1;
        }
        // The renderer is the module's render entry, which is passed on to writeSheetFile.
        renderer = module.module->render;
    }
    const report::SheetFileResult result =
        report::writeSheetFile(QDir(folder).filePath(QStringLiteral("Configuration.xml")), output, texts,
                               options, pdf ? report::Format::Pdf : report::Format::Html, paper, renderer);
    // Written is exit 0, and NoConfiguration is exit 2 with the workspace search note. Failed
    // leaves the switch and reaches the exit 1 after it.
    switch (result.status) {
    case report::SheetFileResult::Status::Written:
        out << "Wrote " << QDir::toNativeSeparators(output) << '\n';
        return 0;
    case report::SheetFileResult::Status::NoConfiguration:
        err << "trenov5x-cli report: " << result.error
            << searchedWorkspace(parser.positionalArguments().constFirst(), workspaceFolder)
            << "; nothing written\n";
        return 2;
    case report::SheetFileResult::Status::Failed:
        break;
    }
    err << "trenov5x-cli report: " << result.error << '\n';
    return 1;
}

} // namespace

Command reportCommand()
{
    Command command;
    command.name = QStringLiteral("report");
    command.summary = QStringLiteral("write the configuration sheet of FOLDER as PDF or HTML");
    command.help = kReportHelp;
    command.options = {kWorkspaceOption, kPdfOption,   kHtmlOption,
                       kLanguageOption,  kPaperOption, kSecretsOption};
    command.arguments = Arguments::One;
    command.argumentName = QStringLiteral("FOLDER");
    command.wording = Wording::UnknownOption;
    command.namedInMessages = true;
    command.run = runReport;
    return command;
}

} // namespace cli
