// How a device update ended, and the one table of what each ending means:
// the word the history's log keeps for it, how loud it is said, and the
// lines of text that tell it, in the window and on the command line alike.
#pragma once

#include "app/UpdateStages.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace app {

struct UpdateOutcome
{
    enum class Status {
        Updated,         // the updater ended with exit code 0 and the device answered afterwards
        NoOption,        // neither firmware nor configuration chosen
        UpdaterMissing,  // nothing at the updater's path
        WineMissing,     // the updater is a Windows program and wine is not installed
        FirmwareMissing, // Master/Sim58193.sim is not there
        BuildFailed,     // the configuration could not be read, or the image not built or written
        PortNotOpened,
        NotInBootLoader, // no answer from the boot loader after every attempt
        PortFailed,      // the port failed or went away: key Error_Port_Lost, in `stage`
        Cancelled,
        UpdaterFailed,        // it did not start, ended with another code, or wine said it did not run
        UpdaterStillRunning,  // still running when the wait ended; the service keeps it
        PortNameRefused,      // a port name the updater would take for an option
        UpdaterNotExecutable, // the updater's file may not be run
        UpdaterNotAFile,      // a folder or a special file stands at the updater's path
        ConfigurationRefused, // the checks of a save refuse the saved configuration
        NotConfirmed,         // the updater ended with exit code 0, but the device did not answer afterwards
        HistoryFailed,        // the history could not be written: nothing was sent
        WineCannotRun,        // the wine found cannot run this kind of Windows program
        WineNotReady,         // wine could not be started or did not get ready in time
        NoComName,            // wine has no free COM name left for the port
        NameNotPassable,      // a path the updater gets holds a character Windows cannot pass it
    };
    Status status = Status::Updated;
    QString key; // the message text to show
    // A message key said before the detail: the updater's exit code (a %1 in
    // its text is `exitCode`) or its crash; empty for none.
    QString detailKey;
    QString detail; // the builder's or the port's error, wine's words and the updater's last lines
    int row = 0;    // ConfigurationRefused: the refused table row, from 1; 0 for none
    int exitCode = -1;
    QString commandLine;
    UpdateStage stage = UpdateStage::Checking; // the stage the update ended in
    QString port;                              // as requested
    // NotConfirmed: why the device did not answer; NotInBootLoader: what to
    // check. A message key; a %1 in its text is the port.
    QString reasonKey;
    QString firmwareBefore;  // read before the boot loader, when the device answered
    QString firmwareVersion; // read back after the update
    QString deviceClock;     // read back with it
    QString historyEntry;    // the entry kept in the history; empty when none was kept
    int device = 0;          // as requested
    bool updated() const { return status == Status::Updated; }
    // Nothing was sent to the device and the port was not opened: the update
    // ended in a stage before any that touches the device.
    bool deviceUntouched() const;
};

// How loud an outcome is said.
enum class OutcomeTone {
    Quiet,   // nothing to say (the user cancelled)
    Success, // said where the progress is shown, or in an information box
    Warning,
    Error,
};

OutcomeTone outcomeTone(UpdateOutcome::Status status);
// The word of the history's log for an update that reached the updater.
QString outcomeWord(UpdateOutcome::Status status);
// The message key that shows a word of the history's log, also one an older
// version wrote; empty for a word this version does not know.
QString historyWordKey(const QString &word);

// A message text by key: the window's current language, or the built-in English.
using TextLookup = std::function<QString(QStringView key)>;

enum class DeviceNumberLine { Shown, Omitted };

// The lines that tell an outcome: its message (for a refused check, with its
// row), why the device did not answer (afterwards, or to the boot loop's
// probes) naming the port, the stage a lost connection happened in, what an
// updated device runs now, the updater still running, the device's number in
// its series (when it has one and it is shown), and the detail (the system's
// own words, the updater's lines) last.
QStringList outcomeLines(const UpdateOutcome &outcome, const TextLookup &text,
                         DeviceNumberLine number = DeviceNumberLine::Shown);

} // namespace app

Q_DECLARE_METATYPE(app::UpdateOutcome)
