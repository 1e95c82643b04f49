// How the kit's update program is started, decided before the device is
// touched. Its kind is read from its header; outside Windows a Windows
// program runs through wine, when the wine found can run its kind: the port
// is handed over as a COM name that a link in the wine prefix's dosdevices/
// folder maps to it, and the file arguments in their Windows form (winepath
// -w, Z:\...). The program runs in its own folder.
#pragma once

#include "app/UpdaterKind.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace app {

struct UpdaterLaunch
{
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    QString workingFolder; // the updater's own: a kit program may open its files by relative path
    QString errorKey;      // not empty: the updater cannot be started (wine missing, or not for this kind)
    QString errorDetail;   // the updater's path, and its kind where that is the reason
    UpdaterKind kind;
    bool throughWine = false;
    // Through wine, what finishWineLaunch() makes the arguments of.
    QString port;
    QStringList pieces;
    QStringList paths;         // in their Linux form
    QString winepath;          // found with wine; empty: none, the paths go as Z:\...
    QString portLink;          // the dosdevices link that reaches the port
    bool portLinkMade = false; // made now, rather than found pointing to the port
    bool ok() const { return errorKey.isEmpty(); }
};

// True when the file starts as a Windows executable does.
bool isWindowsProgram(const QString &path);

// The program and arguments that run `updater` with `port` (a port list name
// such as ttyUSB0, or a device path), then `pieces`, then `paths` (files and
// folders, in the updater's own form). `environment` gives PATH, where wine and
// winepath are looked for, and WINEPREFIX or HOME, the prefix; the process
// gets it too. Nothing is run or written here: through wine, the arguments
// are complete only after finishWineLaunch().
UpdaterLaunch
planUpdaterLaunch(const QString &updater, const QString &port, const QStringList &pieces,
                  const QStringList &paths,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// Through wine, once wine is ready (WinePreparation) and `windowsPaths` are
// the launch's paths in their Windows form: the COM link of the port, found
// or made, and the arguments. False, with errorKey and errorDetail (the
// dosdevices folder), when every COM name is taken.
bool finishWineLaunch(UpdaterLaunch &launch, const QStringList &windowsPaths);

// The paths as wine shows a Linux path that winepath did not convert: Z:\...
QStringList windowsDrivePaths(const QStringList &paths);

// The command line of a launch as a person would type it, for progress lines
// and messages.
QString launchCommandLine(const UpdaterLaunch &launch);

} // namespace app
