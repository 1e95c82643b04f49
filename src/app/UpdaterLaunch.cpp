#include "UpdaterLaunch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace app {

namespace {

// Wine maps COM1 ... COM256.
constexpr int kComPorts = 256;

QString findProgram(const QString &name, const QProcessEnvironment &environment)
{
    const QStringList folders = environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

QString winePrefix(const QProcessEnvironment &environment)
{
    const QString prefix = environment.value(QStringLiteral("WINEPREFIX"));
    if (!prefix.isEmpty())
        return prefix;
    return environment.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.wine");
}

QString devicePath(const QString &port)
{
    return port.startsWith(u'/') ? port : QStringLiteral("/dev/") + port;
}

QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

struct ComLink
{
    int number = 0; // 0: no free name
    QString path;
    bool made = false;
};

// The comN link that already points to the device, else a new one under the
// first free name. A name in use, even by a dangling link, is never touched.
ComLink comLinkFor(const QString &dosdevices, const QString &device)
{
    const QString wanted = canonical(device);
    int firstFree = 0;
    for (int n = 1; n <= kComPorts; ++n) {
        const QString path = dosdevices + QStringLiteral("/com%1").arg(n);
        const QFileInfo entry(path);
        if (entry.isSymLink()) {
            if (canonical(entry.symLinkTarget()) == wanted)
                return {n, path, false};
        } else if (!entry.exists() && firstFree == 0) {
            firstFree = n;
        }
    }
    if (firstFree == 0)
        return {};
    const QString path = dosdevices + QStringLiteral("/com%1").arg(firstFree);
    if (!QFile::link(device, path))
        return {};
    return {firstFree, path, true};
}

#ifdef Q_OS_WIN
bool fitsAnsiCodePage(const QString &text)
{
    const std::wstring wide = text.toStdWString();
    if (wide.empty())
        return true;
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), int(wide.size()),
                                          nullptr, 0, nullptr, &lossy);
    return bytes > 0 && !lossy;
}
#endif

QString quoted(const QString &argument)
{
    return argument.contains(u' ') || argument.isEmpty() ? u'"' + argument + u'"' : argument;
}

} // namespace

bool isWindowsProgram(const QString &path)
{
    return readUpdaterKind(path).windows();
}

UpdaterLaunch planUpdaterLaunch(const QString &updater, const QString &port, const QStringList &pieces,
                                const QStringList &paths, const QProcessEnvironment &environment)
{
    UpdaterLaunch launch;
    launch.environment = environment;
    launch.workingFolder = QFileInfo(updater).absolutePath();
    launch.kind = readUpdaterKind(updater);
#ifndef Q_OS_WIN
    if (launch.kind.windows()) {
        launch.throughWine = true;
        launch.port = port;
        launch.pieces = pieces;
        launch.paths = paths;
        const QString wine = findProgram(QStringLiteral("wine"), environment);
        launch.errorDetail = QDir::toNativeSeparators(updater);
        if (wine.isEmpty()) {
            launch.errorKey = QStringLiteral("Error_Wine_Missing");
            return launch;
        }
        // A wine that cannot run the program would fail only after the
        // device was put into its boot loader.
        const WineSupport support = wineSupport(wine);
        if (!support.runs(launch.kind)) {
            launch.errorDetail += QStringLiteral(" (%1)").arg(launch.kind.machineName());
            switch (launch.kind.kind) {
            case UpdaterKind::Kind::Windows32:
                launch.errorKey = QStringLiteral("Error_Wine32_Missing");
                break;
            case UpdaterKind::Kind::Windows64:
                launch.errorKey = QStringLiteral("Error_Wine64_Missing");
                break;
            default:
                launch.errorKey = QStringLiteral("Error_Updater_Machine");
                break;
            }
            return launch;
        }
        launch.errorDetail.clear();
        // Only wine's notes on what it has not implemented are left out: its
        // errors and hints stay with the updater's lines.
        if (!launch.environment.contains(QStringLiteral("WINEDEBUG")))
            launch.environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("fixme-all"));
        launch.winepath = findProgram(QStringLiteral("winepath"), environment);
        launch.program = wine;
        launch.arguments << updater;
        return launch;
    }
#endif
    launch.program = updater;
#ifdef Q_OS_WIN
    // The kit's updater is an ANSI program: Windows hands it its arguments
    // in the system's code page, and a character the page lacks would reach
    // it as "?", a path that does not exist. Such a name is refused before
    // the device is touched.
    QStringList native;
    for (const QString &path : paths) {
        native << QDir::toNativeSeparators(path);
        if (!fitsAnsiCodePage(native.last())) {
            launch.errorKey = QStringLiteral("Error_Updater_Ansi");
            launch.errorDetail = native.last();
            return launch;
        }
    }
    launch.arguments << port << pieces << native;
#else
    launch.arguments << port << pieces << paths;
#endif
    return launch;
}

bool finishWineLaunch(UpdaterLaunch &launch, const QStringList &windowsPaths)
{
    const QString dosdevices = winePrefix(launch.environment) + QStringLiteral("/dosdevices");
    QDir().mkpath(dosdevices);
    const ComLink link = comLinkFor(dosdevices, devicePath(launch.port));
    if (link.number == 0) {
        launch.errorKey = QStringLiteral("Error_No_Com_Name");
        launch.errorDetail = QDir::toNativeSeparators(dosdevices);
        return false;
    }
    launch.portLink = link.path;
    launch.portLinkMade = link.made;
    // After the updater's own path, which wine takes as it is.
    launch.arguments = QStringList{launch.arguments.value(0), QStringLiteral("COM%1").arg(link.number)}
                       << launch.pieces << windowsPaths;
    return true;
}

QStringList windowsDrivePaths(const QStringList &paths)
{
    QStringList converted;
    for (const QString &path : paths)
        converted << QStringLiteral("Z:") + QString(path).replace(u'/', u'\\');
    return converted;
}

QString launchCommandLine(const UpdaterLaunch &launch)
{
    QStringList parts{quoted(launch.program)};
    for (const QString &argument : launch.arguments)
        parts << quoted(argument);
    return parts.join(u' ');
}

} // namespace app
