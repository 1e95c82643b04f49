// trenov5x-cli update: the device update of the window, without a window.
#include "Commands.h"
#include "app/UpdateService.h"
#include "lang/KeyTable.h"
#include "link_cli.h"
#include "workspace_option.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace {

// Printed as the command's help through Command::help. The exit codes 0 and 1 listed here match
// the returns of runUpdate below.
const char kUpdateHelp[] = R"(Usage: trenov5x-cli update --port PORT [--firmware] [--configuration] FOLDER
                          [--updater PATH] [--workspace DIR] [--repeat] [--quiet]

Updates a device as the window's Update Device page does: runs the checks of
a save on FOLDER/Configuration.xml, builds FOLDER/bin/bank.bin, brings the
device on PORT into its boot loader (at most 7 attempts, about 45 seconds),
releases the port and runs the update program with the port, the chosen
actions, the firmware file and the image folder, waiting up to 150 seconds.

  --firmware        write the firmware (Master/Sim58193.sim of the workspace,
                    else of the program folder)
  --configuration   write the configuration image
  --updater PATH    the update program; its folder is the program folder.
                    Default: USB_SW58193_Update.exe of the workspace, else
                    beside trenov5x-cli.
  --workspace DIR   the workspace (default: the window's, see 'check --help');
                    FOLDER may be the name of a configuration in it.
  --repeat          after each successful update, ask for the next device on
                    the same port and wait for Enter; the same image and
                    options, not saved or built again. End of input, or an
                    update that fails, ends the series. Each device gets its own history entry with its
                    number in the series.

A Windows update program runs through wine (the port as a COM name linked
in the wine prefix's dosdevices/ folder, the paths as Z:\... paths).

  --quiet           print only the outcome: no progress lines, no lines of
                    the update program.

At least one of --firmware and --configuration is needed. Progress lines
(stage, attempt n of 7, elapsed time) go to standard error, and so do the
update program's own lines as it prints them, each after "updater: ".

Exit status (with --repeat, of the last update):
  0  the update program ended with exit code 0
  1  the update did not happen or failed; the reason is on standard error
  2  the arguments are wrong
)";

} // namespace

namespace cli {
// Declared before updateCommand so that updateCommand can take its address for Command::run.
int runUpdate(const QCommandLineParser &parser);
} // namespace cli

namespace {

// These options are used only by update; kPortOption and kWorkspaceOption come from shared
// headers.
const QCommandLineOption kFirmwareOption(QStringLiteral("firmware"), QStringLiteral("write the firmware"));
const QCommandLineOption kConfigurationOption(QStringLiteral("configuration"),
                                              QStringLiteral("write the image"));
const QCommandLineOption kUpdaterOption(QStringLiteral("updater"), QStringLiteral("a PATH"),
                                        QStringLiteral("PATH"));
const QCommandLineOption kRepeatOption(QStringLiteral("repeat"),
                                       QStringLiteral("update one device after another"));
const QCommandLineOption kQuietOption(QStringLiteral("quiet"), QStringLiteral("print only the outcome"));

// The outcome as the window says it, in the built-in English.
QString outcomeText(const app::UpdateOutcome &outcome)
{
    // Turns the outcome into lines with keys looked up in built-in English, joined by newlines
    // into a single text.
    return app::outcomeLines(outcome, [](QStringView key) { return lang::builtinText(key); }).join(u'\n');
}

} // namespace

cli::Command cli::updateCommand()
{
    Command command;
    command.name = QStringLiteral("update");
    command.summary = QStringLiteral("write firmware and/or the configuration image into a device");
    command.help = kUpdateHelp;
    command.options = {kPortOption,      kFirmwareOption, kConfigurationOption, kUpdaterOption,
                       kWorkspaceOption, kRepeatOption,   kQuietOption};
    command.requiredOptions = kPortOption.names();
    // Exactly one positional argument, which is why runUpdate can read
    // positionalArguments().constFirst() without a check.
    command.arguments = Arguments::One;
    command.argumentName = QStringLiteral("FOLDER");
    command.namedInMessages = true;
    command.run = runUpdate;
    return command;
}

int cli::runUpdate(const QCommandLineParser &parser)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    app::UpdateRequest request;
    request.portName = parser.value(kPortOption);
    request.firmware = parser.isSet(kFirmwareOption);
    request.configuration = parser.isSet(kConfigurationOption);
    request.updaterPath = parser.value(kUpdaterOption);
    const QString folder = parser.positionalArguments().constFirst();
    const QString workspace = parser.value(kWorkspaceOption);
    // Without --updater, the program folder is this executable's folder and the workspace is
    // always resolved. With --updater, the program folder is the updater's own folder and a
    // workspace is set only if --workspace was given.
    if (request.updaterPath.isEmpty()) {
        request.programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        request.workspaceFolder = runWorkspace(workspace).folder();
    } else {
        // Made absolute first, so the program folder derived from it on the next line is absolute
        // too.
        request.updaterPath = QFileInfo(request.updaterPath).absoluteFilePath();
        request.programFolder = QFileInfo(request.updaterPath).absolutePath() + QLatin1Char('/');
        if (!workspace.isEmpty())
            request.workspaceFolder = runWorkspace(workspace).folder();
    }
    // A configuration name or a path is turned into an absolute folder with a trailing slash, in
    // the same form as programFolder.
    request.configurationFolder =
        QDir(configurationFolderArgument(folder, workspace)).absolutePath() + QLatin1Char('/');

    devlink::DeviceLink link;
    // The service drives the device through link and reports its progress through the signals
    // connected below.
    app::UpdateService update(link);
    QElapsedTimer clock;
    clock.start();
    QString lastLine;
    // Stamps each line with the seconds since the current device began, to one decimal: 12345 ms
    // prints "[12.3 s] ". The line is also kept for the ten-second repeat.
    const auto print = [&](const QString &line) {
        lastLine = line;
        err << QStringLiteral("[%1 s] ").arg(clock.elapsed() / 1000.0, 0, 'f', 1) << line << '\n';
        err.flush();
    };
    // A new stage at once; the same one again every ten seconds.
    QTimer repeat;
    repeat.setInterval(10000);
    // Reprints the last line with a fresh time stamp, so a long wait still shows signs of life.
    QObject::connect(&repeat, &QTimer::timeout, [&] { print(lastLine); });
    // Empty lines are neither printed nor allowed to restart the timer. QTimer::start restarts a
    // running timer, so the next repeat comes ten seconds after the latest new line.
    const auto progress = [&](const QString &line) {
        if (line.isEmpty())
            return;
        print(line);
        repeat.start();
    };
    // With --quiet none of these signals is connected, so no progress, repeat or updater line is
    // printed; only the outcome is.
    if (!parser.isSet(kQuietOption)) {
        QObject::connect(&update, &app::UpdateService::stageStarted, [&](app::UpdateStage stage) {
            // The stage line is built from the stage and the service's current command line of the
            // update program.
            progress(app::stageProgressLine(stage, update.commandLine()));
        });
        QObject::connect(&update, &app::UpdateService::attemptStarted, [&](int attempt, int of) {
            // The attempt is shown within the current stage, for example attempt 3 of 7.
            progress(app::attemptProgressLine(update.stage(), attempt, of));
        });
        // As the update program prints them, on success too; not repeated.
        QObject::connect(&update, &app::UpdateService::updaterOutput, [&](const QString &line) {
            // The time stamp is built the same way as in print, but lastLine is not touched, so
            // the timer never repeats an updater line.
            err << QStringLiteral("[%1 s] updater: ").arg(clock.elapsed() / 1000.0, 0, 'f', 1) << line
                << '\n';
            err.flush();
        });
    }
    const bool series = parser.isSet(kRepeatOption);
    // The device number is set only for a series, so each history entry carries its place in it:
    // 1, 2, and so on.
    if (series)
        request.device = 1;
    QTextStream in(stdin);
    for (;;) {
        // runBlocking returns only when this update has ended, successfully or not.
        const app::UpdateOutcome outcome = update.runBlocking(request);
        // Stopped before the outcome and the prompt, so no stale progress line is repeated while
        // waiting for Enter.
        repeat.stop();
        const QString text = outcomeText(outcome);
        // Any failure ends the run, and also a series, with status 1. When the device was
        // untouched, the text is prefixed with the command name and followed by a note saying so.
        if (!outcome.updated()) {
            if (outcome.deviceUntouched())
                err << "trenov5x-cli update: " << text << "\nThe device was not touched.\n";
            else
                err << text << '\n';
            return 1;
        }
        // A successful outcome goes to standard output, while progress and prompts go to standard
        // error, so scripts can read the result alone.
        out << text << '\n';
        out.flush();
        if (!series)
            return 0;
        err << "Connect the next device to " << request.portName
            << " and press Enter (end of input ends the series).\n";
        err.flush();
        QString line;
        // Any line, even an empty one, starts the next device; its content is ignored. End of
        // input ends the series with status 0, because the last update succeeded.
        if (!in.readLineInto(&line))
            return 0;
        // The later devices get the same image, which is neither saved nor built again.
        request.reuseImage = true;
        ++request.device;
        // Each device's time stamps start again from zero.
        clock.restart();
    }
}
