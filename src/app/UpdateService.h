// The update of a device as a service of stages: check what it needs, build
// the image of a saved configuration, keep both in the configuration's
// history, bring the device into its boot loader over the serial port, release
// the port, run the external update program and read the device back.
// Driven by timers and the program's signals; the window listens, the command
// line waits for it.
#pragma once

#include "app/OutputTail.h"
#include "app/UpdateOutcome.h"
#include "app/UpdateStages.h"
#include "app/UpdaterLaunch.h"
#include "app/UpdaterRun.h"
#include "app/WinePreparation.h"
#include "config/Configuration.h"
#include "config/XmlTree.h"
#include "link/DeviceLink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace app {

// The updater's file in the program folder, under the name installers' kits carry.
inline constexpr char kUpdaterFileName[] = "USB_SW58193_Update.exe";
inline constexpr char kFirmwareFileName[] = "Sim58193.sim";
inline constexpr int kBootAttempts = 7;
// Status reads after the updater, a pause apart: the device restarts meanwhile.
inline constexpr int kReadBackAttempts = 3;

struct UpdateTimings
{
    int bootRequestPauseMs = 200; // after each boot request
    int bootWaitStepMs = 200;     // the wait after a boot request, in steps
    int bootWaitSteps = 30;
    int releasePauseMs = 500; // after each close of the port, and before the updater starts
    int updaterTimeoutMs = 150000;
    int readBackDelayMs = 2000;        // after the updater, before the port is opened again
    int readBackRetryMs = 1000;        // between the status reads of the read-back
    int winePrepareTimeoutMs = 120000; // winepath, which creates the wine prefix the first time
};

struct UpdateRequest
{
    QString portName; // as the port list shows it; the first argument of the updater
    bool firmware = false;
    bool configuration = false;
    QString programFolder;        // ends in '/': holds Master/ and, by default, the updater
    QString configurationFolder;  // ends in '/': holds Configuration.xml; the image goes to bin/
    QString updaterPath;          // empty: the updater of the workspace or the program folder
    QString workspaceFolder = {}; // ends in '/'; searched for the kit before the program folder
    // The next device of a series: the image the last update built and kept,
    // without loading or building again (the checks of the kit still run).
    bool reuseImage = false;
    int device = 0; // the running number of the device in its series, for the log; 0 for none
};

// The command line of the updater as one text, for display only: port, the
// firmware and the configuration pieces, the quoted firmware path and the
// quoted image folder.
QString updaterCommandLine(const UpdateRequest &request);

class UpdateService : public QObject
{
    Q_OBJECT
public:
    explicit UpdateService(devlink::DeviceLink &link, QObject *parent = nullptr);
    // An updater still running is waited for, never stopped: stopping it
    // while it writes could leave the device without a working firmware.
    ~UpdateService() override;

    // The pauses of the update; tests shorten them.
    void setTimings(const UpdateTimings &timings) { m_timings = timings; }
    const UpdateTimings &timings() const { return m_timings; }

    // Starts an update of a configuration already saved; finished() follows,
    // never from inside this call. False, and no signal, while one runs.
    bool start(const UpdateRequest &request);
    // Stops the update where that is safe (everything before the updater
    // starts): the port is closed, nothing more is sent, and finished()
    // reports Cancelled.
    void cancel();
    bool isRunning() const { return m_running; }
    bool canCancel() const { return m_running && !m_updaterLaunched; }
    UpdateStage stage() const { return m_stage; }
    // An updater of this service has not ended yet, even after finished().
    bool updaterRunning() const { return m_updater.isRunning(); }

    // The updater's command line as shown, from StartingUpdater on.
    const QString &commandLine() const { return m_commandLine; }
    // Since the updater of this run started; -1 before.
    qint64 updaterElapsedMs() const { return m_updaterLaunched ? m_updater.elapsedMs() : -1; }
    // The updater's last lines, at most OutputTail::kMaxLines.
    const OutputTail &updaterOutputTail() const { return m_updater.tail(); }

    // Runs an update to its end in a local event loop: for the command line.
    UpdateOutcome runBlocking(const UpdateRequest &request);

signals:
    void stageStarted(app::UpdateStage stage);
    void attemptStarted(int attempt, int of);
    // Each line of the updater's output as it ends.
    void updaterOutput(const QString &line);
    void finished(const app::UpdateOutcome &outcome);
    // An updater reported as UpdaterStillRunning has ended: NotConfirmed (the
    // device is not asked then) or UpdaterFailed.
    void updaterEnded(const app::UpdateOutcome &outcome);
    // A stage that this run leaves out (the build of a next device).
    void stageSkipped(app::UpdateStage stage);
    // The read-back's status request n of kReadBackAttempts.
    void readBackAttemptStarted(int attempt, int of);

private:
    // What a stage does; when this run leaves it out (said with
    // stageSkipped); when this kind of update has no use for it (not said).
    struct Step
    {
        UpdateStage stage;
        void (UpdateService::*run)();
        bool (UpdateService::*skipped)() const = nullptr;
        bool (UpdateService::*needless)() const = nullptr;
    };
    static const Step kSteps[];

    // The stages, run in the order of the stage table.
    void runStage(qsizetype index);
    void nextStage();
    void runNextStage();
    // Goes on with `next` after `ms`, unless the run ends first.
    void after(int ms, void (UpdateService::*next)());
    // Announces an attempt; false when a listener cancelled the run meanwhile.
    [[nodiscard]] bool announceAttempt(void (UpdateService::*signal)(int, int), int attempt, int of);
    void finish(UpdateOutcome outcome);
    void finishWithLink(UpdateOutcome outcome);

    // The steps of the stages.
    void check();
    bool withoutWine() const { return !m_launch.throughWine; }
    void prepareWine();
    void winePrepared(const QStringList &windowsPaths, const QString &errorKey, const QString &detail);
    bool reusesImage() const { return m_request.reuseImage; }
    void build();
    void keepHistory();
    void openPort();
    void readDevice();
    void readDeviceAnswer();
    void waitForBootLoader();
    void probe();
    void probeAnswer();
    void requestBootLoader();
    void bootWaitOver();
    void releasePort();
    void releaseAgain();
    void startUpdater();
    void launchUpdater();
    void waitForUpdater() {}
    void updaterEndedWith(const UpdaterResult &result);
    void readBack();
    void readBackOpen();
    void readBackAnswer();
    void readBackFailed(const QString &reasonKey, const QString &detail);

    UpdateOutcome updaterEndOutcome(const UpdaterResult &result) const;
    void completeHistory(UpdateOutcome &outcome);

    devlink::DeviceLink &m_link;
    UpdateTimings m_timings;
    UpdateRequest m_request;
    config::Configuration m_configuration; // as loaded and checked in the first stage
    QByteArray m_configurationBytes;       // what the image is built from, for the history
    config::XmlParseResult m_document;     // the file that was checked, parsed once
    QString m_historyEntry;                // the entry of this run, until it is completed
    QString m_imageSha256;
    UpdaterLaunch m_launch; // how the updater is started, decided in the first stage
    QTimer m_timer;
    void (UpdateService::*m_next)() = nullptr;
    qsizetype m_stageIndex = 0;
    UpdateStage m_stage = UpdateStage::Checking;
    bool m_running = false;
    quint64 m_run = 0;              // counts the runs started, so a step can tell it was cancelled under it
    bool m_updaterLaunched = false; // in this run
    int m_attempt = 0;
    bool m_heardBack = false; // a byte came back in the boot loop
    QString m_firmwareBefore;
    int m_readAttempt = 0;
    QElapsedTimer m_probeClock;
    QString m_commandLine;
    UpdaterRun m_updater;
    WinePreparation m_winePreparation;
};

} // namespace app
