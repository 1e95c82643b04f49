#include "UpdateService.h"

#include "app/UpdateHistory.h"
#include "app/Workspace.h"
#include "config/ConfigurationChecks.h"
#include "config/ConfigurationFile.h"
#include "image/DeviceImageBuild.h"
#include "link/PortList.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <utility>

namespace app {

namespace {

using Status = UpdateOutcome::Status;

// The probe's answer is looked for this often, within two pauses of 150 ms:
// after the first, a device that sent nothing is taken as not in its boot
// loader; after the second, what has arrived is judged.
constexpr int kProbePollMs = 10;
constexpr int kProbePauseMs = 150;
// The status reply of the read-back is looked for as the probe's is, for up to this long.
constexpr int kStatusPauseMs = 150;

UpdateOutcome outcome(Status status, const QString &key, const QString &detail = {})
{
    UpdateOutcome o;
    o.status = status;
    o.key = key;
    o.detail = detail;
    return o;
}

// The folders that may hold the kit: the workspace, then the program folder.
QStringList kitFolders(const UpdateRequest &request)
{
    QStringList folders;
    if (!request.workspaceFolder.isEmpty())
        folders << request.workspaceFolder;
    if (!folders.contains(request.programFolder))
        folders << request.programFolder;
    return folders;
}

QString firmwareName()
{
    return QStringLiteral("Master/") + QLatin1String(kFirmwareFileName);
}

QString updaterOf(const UpdateRequest &request)
{
    return request.updaterPath.isEmpty() ? findKitFile(kitFolders(request), QLatin1String(kUpdaterFileName))
                                         : request.updaterPath;
}

QString firmwareOf(const UpdateRequest &request)
{
    return findKitFile(kitFolders(request), firmwareName());
}

// Every place a missing kit file was looked for, one per line.
QString placesOf(const UpdateRequest &request, const QString &name)
{
    QStringList places;
    for (const QString &folder : kitFolders(request))
        places << QDir::toNativeSeparators(folder + name);
    return places.join(u'\n');
}

QString imageFolderOf(const UpdateRequest &request)
{
    return request.configurationFolder + QStringLiteral("bin/");
}

QStringList actionPieces(const UpdateRequest &request)
{
    QStringList pieces;
    pieces << (request.firmware ? QStringList{QStringLiteral("FW"), QStringLiteral("FR")}
                                : QStringList{QStringLiteral("NO"), QStringLiteral("NO")});
    pieces << (request.configuration ? QStringList{QStringLiteral("PW"), QStringLiteral("PR")}
                                     : QStringList{QStringLiteral("NO"), QStringLiteral("NO")});
    return pieces;
}

// What keeps the updater from running, checked before the device is touched.
std::optional<UpdateOutcome> updaterFault(const UpdateRequest &request)
{
    const QFileInfo updater(updaterOf(request));
    const QString shown = QDir::toNativeSeparators(updater.filePath());
    if (!updater.exists() && !updater.isSymLink())
        return outcome(Status::UpdaterMissing, QStringLiteral("Error_Updater_Missing"),
                       request.updaterPath.isEmpty() ? placesOf(request, QLatin1String(kUpdaterFileName))
                                                     : shown);
    if (!updater.isFile())
        return outcome(Status::UpdaterNotAFile, QStringLiteral("Error_Updater_Not_File"), shown);
    // A Windows updater runs through wine and needs no execute permission
    // (a kit unpacked from an archive often has none).
    if (!updater.isExecutable() && !isWindowsProgram(updater.filePath()))
        return outcome(Status::UpdaterNotExecutable, QStringLiteral("Error_Updater_Not_Executable"), shown);
    return std::nullopt;
}

// The saved configuration as the window would load it, refused as its save
// would be; `configuration` gets what was loaded.
std::optional<UpdateOutcome> configurationFault(const UpdateRequest &request,
                                                config::Configuration &configuration,
                                                config::XmlParseResult &document)
{
    config::FileCheck check = config::checkConfigurationFile(
        request.configurationFolder + QLatin1String(image::kConfigurationFileName), &document);
    configuration = std::move(check.configuration);
    if (check.failure) {
        UpdateOutcome o = outcome(Status::ConfigurationRefused, check.failure->key);
        o.row = check.failure->row;
        return o;
    }
    if (check.status != config::FileCheck::Status::Accepted)
        return outcome(Status::BuildFailed, {}, check.error);
    return std::nullopt;
}

} // namespace

QString updaterCommandLine(const UpdateRequest &request)
{
    // As the updater receives them: Windows paths on Windows.
    return request.portName + QLatin1Char(' ') + actionPieces(request).join(u' ') + QStringLiteral(" \"") +
           QDir::toNativeSeparators(firmwareOf(request)) + QStringLiteral("\" \"") +
           QDir::toNativeSeparators(imageFolderOf(request)) + QLatin1Char('"');
}

// What each stage does, in the order of the stage table.
const UpdateService::Step UpdateService::kSteps[] = {
    {UpdateStage::Checking, &UpdateService::check},
    {UpdateStage::PreparingWine, &UpdateService::prepareWine, nullptr, &UpdateService::withoutWine},
    {UpdateStage::Building, &UpdateService::build, &UpdateService::reusesImage},
    {UpdateStage::History, &UpdateService::keepHistory},
    {UpdateStage::OpeningPort, &UpdateService::openPort},
    {UpdateStage::ReadingDevice, &UpdateService::readDevice},
    {UpdateStage::WaitingForBootLoader, &UpdateService::waitForBootLoader},
    {UpdateStage::ReleasingPort, &UpdateService::releasePort},
    {UpdateStage::StartingUpdater, &UpdateService::startUpdater},
    {UpdateStage::UpdaterRunning, &UpdateService::waitForUpdater},
    {UpdateStage::ReadingBack, &UpdateService::readBack},
};

UpdateService::UpdateService(devlink::DeviceLink &link, QObject *parent)
    : QObject(parent), m_link(link), m_updater(this), m_winePreparation(this)
{
    qRegisterMetaType<app::UpdateOutcome>();
    Q_ASSERT(std::size(kSteps) == updateStages().size());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (const auto next = std::exchange(m_next, nullptr))
            (this->*next)();
    });
    connect(&m_updater, &UpdaterRun::line, this, &UpdateService::updaterOutput);
    connect(&m_updater, &UpdaterRun::started, this, [this] {
        if (m_running && m_stage == UpdateStage::StartingUpdater)
            runStage(m_stageIndex + 1);
    });
    connect(&m_updater, &UpdaterRun::timedOut, this, [this] {
        if (!m_running || m_stage != UpdateStage::UpdaterRunning)
            return;
        UpdateOutcome o = outcome(Status::UpdaterStillRunning, QStringLiteral("Mes_Updater_Still_Running"));
        o.commandLine = m_commandLine;
        finish(o);
    });
    connect(&m_updater, &UpdaterRun::ended, this, &UpdateService::updaterEndedWith);
    connect(&m_winePreparation, &WinePreparation::finished, this, &UpdateService::winePrepared);
}

UpdateService::~UpdateService() = default;

bool UpdateService::start(const UpdateRequest &request)
{
    if (m_running)
        return false;
    m_request = request;
    ++m_run;
    m_running = true;
    // Nothing of the last run is shown as running.
    m_stage = UpdateStage::Checking;
    m_updaterLaunched = false;
    m_historyEntry.clear();
    m_firmwareBefore.clear();
    // Announced from the event loop, never from inside this call.
    m_stageIndex = -1;
    nextStage();
    return true;
}

void UpdateService::cancel()
{
    if (!canCancel())
        return;
    // Closed whatever the stage: a port left open would keep the updater of a
    // next attempt out.
    finishWithLink(outcome(Status::Cancelled, {}));
}

UpdateOutcome UpdateService::runBlocking(const UpdateRequest &request)
{
    QEventLoop loop;
    UpdateOutcome result;
    const QMetaObject::Connection connection =
        connect(this, &UpdateService::finished, &loop, [&](const UpdateOutcome &o) {
            result = o;
            loop.quit();
        });
    if (start(request))
        loop.exec();
    disconnect(connection);
    return result;
}

void UpdateService::runStage(qsizetype index)
{
    if (index >= qsizetype(std::size(kSteps)))
        return;
    const Step &step = kSteps[index];
    Q_ASSERT(step.stage == updateStages()[index].stage);
    m_stageIndex = index;
    if (step.needless && (this->*step.needless)())
        return runStage(index + 1);
    if (step.skipped && (this->*step.skipped)()) {
        emit stageSkipped(step.stage);
        return nextStage();
    }
    const quint64 run = m_run;
    m_stage = step.stage;
    emit stageStarted(step.stage);
    // A listener may have cancelled the run.
    if (m_running && m_run == run)
        (this->*step.run)();
}

void UpdateService::nextStage()
{
    after(0, &UpdateService::runNextStage);
}

void UpdateService::runNextStage()
{
    runStage(m_stageIndex + 1);
}

void UpdateService::after(int ms, void (UpdateService::*next)())
{
    m_next = next;
    m_timer.start(std::max(0, ms));
}

bool UpdateService::announceAttempt(void (UpdateService::*signal)(int, int), int attempt, int of)
{
    const quint64 run = m_run;
    emit(this->*signal)(attempt, of);
    return m_running && m_run == run;
}

void UpdateService::finish(UpdateOutcome o)
{
    m_timer.stop();
    m_next = nullptr;
    m_running = false;
    o.stage = m_stage;
    o.device = m_request.device;
    o.port = m_request.portName;
    o.firmwareBefore = m_firmwareBefore;
    completeHistory(o);
    emit finished(o);
}

void UpdateService::finishWithLink(UpdateOutcome o)
{
    m_link.closeLink();
    finish(o);
}

void UpdateService::completeHistory(UpdateOutcome &o)
{
    const QString name = std::exchange(m_historyEntry, QString());
    if (name.isEmpty())
        return;
    UpdateHistory history(m_request.configurationFolder);
    // Only what reached the updater is a write worth keeping.
    if (!m_updaterLaunched) {
        history.discard(name);
        return;
    }
    HistoryEntry entry;
    entry.name = name;
    entry.time = QDateTime::currentDateTime();
    entry.port = m_request.portName;
    entry.firmware = m_request.firmware;
    entry.configuration = m_request.configuration;
    entry.sha256 = m_imageSha256;
    entry.outcome = outcomeWord(o.status);
    entry.firmwareVersion = o.firmwareVersion;
    entry.deviceClock = o.deviceClock;
    entry.device = m_request.device;
    entry.firmwareBefore = o.firmwareBefore;
    QString error;
    if (history.complete(entry, &error))
        o.historyEntry = name;
    else
        o.detail += (o.detail.isEmpty() ? QString() : QStringLiteral("\n")) + error;
}

// Checking: everything the update needs is there before the device is touched.
void UpdateService::check()
{
    if (m_updater.isRunning()) {
        // The one left running still holds the port and the device.
        UpdateOutcome o = outcome(Status::UpdaterStillRunning, QStringLiteral("Mes_Updater_Still_Running"));
        o.commandLine = m_commandLine;
        return finish(o);
    }
    m_commandLine.clear();
    if (!m_request.firmware && !m_request.configuration)
        return finish(outcome(Status::NoOption, QStringLiteral("Error_Firm_Conf")));
    // The updater would read such a name as one of its options.
    if (m_request.portName.startsWith(u'-'))
        return finish(
            outcome(Status::PortNameRefused, QStringLiteral("Error_Port_Name"), m_request.portName));
    if (std::optional<UpdateOutcome> fault = updaterFault(m_request))
        return finish(*fault);
    if (m_request.firmware && !QFileInfo(firmwareOf(m_request)).isFile())
        return finish(outcome(Status::FirmwareMissing, QStringLiteral("Error_Firmware_Missing"),
                              placesOf(m_request, firmwareName())));
    if (!m_request.reuseImage || m_configurationBytes.isEmpty()) {
        m_request.reuseImage = false;
        if (std::optional<UpdateOutcome> fault = configurationFault(m_request, m_configuration, m_document)) {
            m_configurationBytes.clear();
            m_document = {};
            return finish(*fault);
        }
        // What the image is built from, and what the history keeps beside it.
        m_configurationBytes = config::serializeConfiguration(m_configuration);
    }
    // How the updater runs is decided before the device is touched: wine may
    // be missing, and the one place that decides the program and its
    // arguments (never a joined text split again) is here.
    m_launch = planUpdaterLaunch(QFileInfo(updaterOf(m_request)).absoluteFilePath(), m_request.portName,
                                 actionPieces(m_request), {firmwareOf(m_request), imageFolderOf(m_request)});
    if (!m_launch.ok()) {
        const Status status = m_launch.errorKey == u"Error_Wine_Missing"   ? Status::WineMissing
                              : m_launch.errorKey == u"Error_Updater_Ansi" ? Status::NameNotPassable
                                                                           : Status::WineCannotRun;
        return finish(outcome(status, m_launch.errorKey, m_launch.errorDetail));
    }
    if (!m_launch.throughWine)
        m_commandLine = updaterCommandLine(m_request);
    nextStage();
}

// PreparingWine, for a Windows updater outside Windows: wine gets ready (the
// first time it creates its prefix, which takes seconds) and gives the
// files' Windows paths; then the port gets its COM name. Still before the
// device is touched.
void UpdateService::prepareWine()
{
    m_winePreparation.start(m_launch, m_timings.winePrepareTimeoutMs);
}

void UpdateService::winePrepared(const QStringList &windowsPaths, const QString &errorKey,
                                 const QString &detail)
{
    if (!m_running || m_stage != UpdateStage::PreparingWine)
        return;
    if (!errorKey.isEmpty())
        return finish(outcome(Status::WineNotReady, errorKey, detail));
    if (!finishWineLaunch(m_launch, windowsPaths))
        return finish(outcome(Status::NoComName, m_launch.errorKey, m_launch.errorDetail));
    m_commandLine = launchCommandLine(m_launch);
    nextStage();
}

// Building: the image of the configuration as it was loaded and checked,
// written as the window writes it. Left out for the next device of a series.
void UpdateService::build()
{
    // An older file that lacks elements builds as the window would build it
    // after its next save, and the file on disk is read only once and never
    // changed. A file the window has just saved is already in that form, and
    // its parsed tree is compiled as it is.
    const QString shown = QDir::toNativeSeparators(m_request.configurationFolder +
                                                   QLatin1String(image::kConfigurationFileName));
    const QString imagePath = image::imagePathFor(m_request.configurationFolder);
    const image::BuildResult built = m_document.root && m_document.source == m_configurationBytes
                                         ? image::buildImageFromTree(m_document, shown, imagePath)
                                         : image::buildImageFromXml(m_configurationBytes, shown, imagePath);
    m_document = {};
    if (!built.built()) {
        m_configurationBytes.clear(); // nothing to repeat
        return finish(outcome(Status::BuildFailed, {}, built.error));
    }
    nextStage();
}

// History: the configuration and exactly the bytes the updater will read.
// Nothing goes to the device that the history cannot show afterwards.
void UpdateService::keepHistory()
{
    QFile image(image::imagePathFor(m_request.configurationFolder));
    if (!image.open(QIODevice::ReadOnly))
        return finish(outcome(Status::BuildFailed, {},
                              QDir::toNativeSeparators(image.fileName()) + u'\n' + image.errorString()));
    const QByteArray bytes = image.readAll();
    image.close();
    m_imageSha256 = UpdateHistory::sha256Hex(bytes);
    QString error;
    const std::optional<QString> name =
        UpdateHistory(m_request.configurationFolder)
            .begin(QDateTime::currentDateTime(), m_configurationBytes, bytes, &error);
    if (!name)
        return finish(outcome(Status::HistoryFailed, QStringLiteral("Error_History_Write"), error));
    m_historyEntry = *name;
    nextStage();
}

// OpeningPort: the port list's name stays the last port used, even when the
// boot loop fails.
void UpdateService::openPort()
{
    if (const auto error = m_link.openPort(m_request.portName))
        return finish(outcome(Status::PortNotOpened, devlink::openFailureKey(error->code()), error->text()));
    nextStage();
}

// ReadingDevice: the firmware version the device runs before it is written,
// for the history, when it answers the status request in time; a device
// already in its boot loader does not.
void UpdateService::readDevice()
{
    if (const QString error = m_link.sendStatusRequest(); !error.isEmpty())
        return finishWithLink(outcome(Status::PortFailed, QStringLiteral("Error_Port_Lost"), error));
    m_probeClock.start();
    after(kProbePollMs, &UpdateService::readDeviceAnswer);
}

void UpdateService::readDeviceAnswer()
{
    if (!m_link.statusAnswerComplete() && m_probeClock.elapsed() < kStatusPauseMs)
        return after(kProbePollMs, &UpdateService::readDeviceAnswer);
    const devlink::StatusAnswer answer = m_link.readStatusAnswer();
    if (!answer.portError.isEmpty())
        return finishWithLink(
            outcome(Status::PortFailed, QStringLiteral("Error_Port_Lost"), answer.portError));
    if (answer.status.firmwareVersion)
        m_firmwareBefore = *answer.status.firmwareVersion;
    nextStage();
}

// WaitingForBootLoader: at most kBootAttempts probes, each not answered by
// the boot loader followed by a boot request and the wait while the device
// restarts into it. The last request is not probed any more.
void UpdateService::waitForBootLoader()
{
    m_attempt = 0;
    m_heardBack = false;
    probe();
}

void UpdateService::probe()
{
    if (!announceAttempt(&UpdateService::attemptStarted, ++m_attempt, kBootAttempts))
        return;
    if (const QString error = m_link.sendBootProbe(); !error.isEmpty())
        return finishWithLink(outcome(Status::PortFailed, QStringLiteral("Error_Port_Lost"), error));
    m_probeClock.start();
    after(kProbePollMs, &UpdateService::probeAnswer);
}

void UpdateService::probeAnswer()
{
    const qint64 waited = m_probeClock.elapsed();
    if (!m_link.bootAnswerComplete()) {
        if (waited < kProbePauseMs)
            return after(kProbePollMs, &UpdateService::probeAnswer);
        if (!m_link.bootAnswerStarted())
            return requestBootLoader();
        m_heardBack = true;
        if (waited < 2 * kProbePauseMs)
            return after(kProbePollMs, &UpdateService::probeAnswer);
    }
    const devlink::BootAnswer answer = m_link.readBootAnswer();
    if (!answer.portError.isEmpty())
        return finishWithLink(
            outcome(Status::PortFailed, QStringLiteral("Error_Port_Lost"), answer.portError));
    m_heardBack = true;
    if (!answer.inBootLoader)
        return requestBootLoader();
    // The updater opens the port itself: it must be free first.
    m_link.closeLink();
    nextStage();
}

void UpdateService::requestBootLoader()
{
    if (const QString error = m_link.sendBootRequest(); !error.isEmpty())
        return finishWithLink(outcome(Status::PortFailed, QStringLiteral("Error_Port_Lost"), error));
    // The device restarts into its boot loader meanwhile.
    after(m_timings.bootRequestPauseMs + m_timings.bootWaitSteps * m_timings.bootWaitStepMs,
          &UpdateService::bootWaitOver);
}

void UpdateService::bootWaitOver()
{
    if (m_attempt < kBootAttempts)
        return probe();
    // A modem that never answered is switched off, not connected or on
    // another port; bytes that were not its answer come from another device.
    UpdateOutcome o = outcome(Status::NotInBootLoader, QStringLiteral("Error_Dev_Boot"));
    o.reasonKey = m_heardBack ? QStringLiteral("Hint_Port_Garbage") : QStringLiteral("Hint_Port_Silent");
    finishWithLink(o);
}

// ReleasingPort: closed once more after a pause, and a pause after that.
void UpdateService::releasePort()
{
    m_link.closeLink();
    after(m_timings.releasePauseMs, &UpdateService::releaseAgain);
}

void UpdateService::releaseAgain()
{
    m_link.closeLink();
    after(m_timings.releasePauseMs, &UpdateService::runNextStage);
}

// StartingUpdater: a last pause, then the updater; its start begins the next
// stage, a failure to start ends the update.
void UpdateService::startUpdater()
{
    after(m_timings.releasePauseMs, &UpdateService::launchUpdater);
}

void UpdateService::launchUpdater()
{
    m_updaterLaunched = true;
    m_updater.start(m_launch, m_timings.updaterTimeoutMs,
                    isSignalConnected(QMetaMethod::fromSignal(&UpdateService::updaterOutput)));
}

// UpdaterRunning ends with the updater (updaterEndedWith) or with its
// time-out, which leaves it running and reports it when it ends.
void UpdateService::updaterEndedWith(const UpdaterResult &result)
{
    UpdateOutcome o = updaterEndOutcome(result);
    const bool ofThisRun =
        m_running && (m_stage == UpdateStage::StartingUpdater || m_stage == UpdateStage::UpdaterRunning);
    if (!ofThisRun) {
        // Its update was reported still running and nobody asks the device
        // now: a good end does not tell that the device was written.
        if (o.status == Status::Updated) {
            o.status = Status::NotConfirmed;
            o.key = QStringLiteral("Mes_Update_No_Read_Back");
            o.reasonKey = QStringLiteral("Mes_Updater_Ended_Late");
        }
        emit updaterEnded(o);
        return;
    }
    // A port that went away under the updater: the cable, not the updater;
    // and a good end then says nothing about the device.
    if (result.end != UpdaterResult::End::FailedToStart && !devlink::portPresent(m_request.portName)) {
        o.status = Status::PortFailed;
        o.key = QStringLiteral("Error_Port_Lost");
        if (o.detail.isEmpty())
            o.detail = QDir::toNativeSeparators(devlink::devicePath(m_request.portName)) +
                       QStringLiteral(": the port is gone");
        return finish(o);
    }
    if (o.status == Status::Updated)
        return nextStage();
    finish(o);
}

UpdateOutcome UpdateService::updaterEndOutcome(const UpdaterResult &result) const
{
    UpdateOutcome o;
    o.commandLine = m_commandLine;
    if (result.ok()) {
        o.status = Status::Updated;
        o.key = QStringLiteral("Mes_Update_Done");
        o.exitCode = 0;
        return o;
    }
    o.status = Status::UpdaterFailed;
    o.key = QStringLiteral("Error_Updater_Failed");
    if (!result.wineFailure.isEmpty() && result.end == UpdaterResult::End::Exited) {
        // Whatever its exit code: wine's launcher often ends with 0 after its program failed to load.
        o.key = QStringLiteral("Error_Wine_Failed");
        o.exitCode = result.exitCode;
        o.detailKey = QStringLiteral("Upd_Exit_Code");
        if (!m_updater.tail().lines().contains(result.wineFailure))
            o.detail = result.wineFailure + QLatin1Char('\n');
        o.detail += m_updater.tail().text();
        return o;
    }
    if (result.end == UpdaterResult::End::FailedToStart) {
        o.detail = result.errorString;
        return o;
    }
    o.exitCode = result.end == UpdaterResult::End::Exited ? result.exitCode : -1;
    o.detailKey = o.exitCode >= 0 ? QStringLiteral("Upd_Exit_Code") : QStringLiteral("Upd_Updater_Crashed");
    o.detail = m_updater.tail().text();
    return o;
}

// ReadingBack: the device's status, a few times a pause apart while it
// restarts; an answer tells what it runs now.
void UpdateService::readBack()
{
    m_readAttempt = 0;
    after(m_timings.readBackDelayMs, &UpdateService::readBackOpen);
}

void UpdateService::readBackOpen()
{
    if (!announceAttempt(&UpdateService::readBackAttemptStarted, ++m_readAttempt, kReadBackAttempts))
        return;
    if (const auto error = m_link.openPort(m_request.portName)) {
        const bool gone = !devlink::portPresent(m_request.portName);
        return readBackFailed(gone ? QStringLiteral("Error_Port_Lost")
                                   : devlink::openFailureKey(error->code()),
                              error->text().trimmed());
    }
    if (const QString error = m_link.sendStatusRequest(); !error.isEmpty())
        return readBackFailed(QStringLiteral("Error_Port_Lost"), error.trimmed());
    m_probeClock.start();
    after(kProbePollMs, &UpdateService::readBackAnswer);
}

void UpdateService::readBackAnswer()
{
    if (!m_link.statusAnswerComplete() && m_probeClock.elapsed() < kStatusPauseMs)
        return after(kProbePollMs, &UpdateService::readBackAnswer);
    const devlink::StatusAnswer answer = m_link.readStatusAnswer();
    if (!answer.portError.isEmpty())
        return readBackFailed(QStringLiteral("Error_Port_Lost"), answer.portError.trimmed());
    if (!answer.status.recognised()) {
        const bool answered =
            answer.status.firmwareVersion || answer.status.dateTime || answer.status.longerThanRead;
        return readBackFailed(
            answered ? QStringLiteral("Error_Answer_Wrong") : QStringLiteral("Error_No_Answer"), {});
    }
    m_link.closeLink();
    UpdateOutcome o = outcome(Status::Updated, QStringLiteral("Mes_Update_Done"));
    o.exitCode = 0;
    o.commandLine = m_commandLine;
    o.firmwareVersion = *answer.status.firmwareVersion;
    o.deviceClock = *answer.status.dateTime;
    finish(o);
}

void UpdateService::readBackFailed(const QString &reasonKey, const QString &detail)
{
    m_link.closeLink();
    if (m_readAttempt < kReadBackAttempts)
        return after(m_timings.readBackRetryMs, &UpdateService::readBackOpen);
    UpdateOutcome o = outcome(Status::NotConfirmed, QStringLiteral("Mes_Update_No_Read_Back"), detail);
    o.reasonKey = reasonKey;
    o.exitCode = 0;
    o.commandLine = m_commandLine;
    finish(o);
}

} // namespace app
