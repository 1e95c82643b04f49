/*
 * Runs the update program as a child QProcess and turns its life into signals. start() resets the
 * tail, clock and wine state, makes a fresh process with merged output and null input, and wires
 * its signals. The started handler arms the single-shot time-out and the clock, and output goes
 * into the bounded tail as it arrives. finished() drains what is left and emits ended() with an
 * UpdaterResult. Each handler of a process checks that it is still m_process, so an earlier
 * process of the same run never reports.
 */
#include "UpdaterRun.h"

#include <QProcess>

namespace app {

UpdaterRun::UpdaterRun(QObject *parent) : QObject(parent)
{
    // Lets ended() carry an UpdaterResult over queued connections.
    qRegisterMetaType<app::UpdaterResult>();
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // A timer that fires after the program ended stays silent.
        if (isRunning())
            emit timedOut();
    });
}

UpdaterRun::~UpdaterRun()
{
    if (!isRunning())
        return;
    // Nobody listens any more; a QProcess destroyed with its child would kill it.
    m_process->disconnect(this);
    m_process->waitForFinished(-1);
}

bool UpdaterRun::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool UpdaterRun::start(const UpdaterLaunch &launch, int timeoutMs, bool followLines)
{
    if (isRunning())
        return false;
    // The previous process has ended here; deleteLater rather than delete, since this may run from
    // a slot reached through one of its own signals.
    if (m_process)
        m_process->deleteLater();
    m_tail = OutputTail();
    m_clock.invalidate();
    m_followLines = followLines;
    m_throughWine = launch.throughWine;
    m_wineFailure.clear();
    auto *process = new QProcess(this);
    m_process = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    // An updater that asks for input gets none at once instead of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessEnvironment(launch.environment);
    process->setWorkingDirectory(launch.workingFolder);
    connect(process, &QProcess::readyReadStandardOutput, this, &UpdaterRun::readOutput);
    connect(process, &QProcess::started, this, [this, timeoutMs] {
        m_clock.start();
        m_timeout.start(std::max(0, timeoutMs));
        emit started();
    });
    // Queued: a start that fails at once is reported after start() returned.
    connect(
        process, &QProcess::errorOccurred, this,
        [this, process](QProcess::ProcessError error) {
            // Other errors, such as a crash, still end in finished(), which reports them. Only a
            // failed start never reaches it, and its default result says FailedToStart.
            if (error != QProcess::FailedToStart || process != m_process)
                return;
            UpdaterResult result;
            result.errorString = process->errorString();
            emit ended(result);
        },
        Qt::QueuedConnection);
    connect(process, &QProcess::finished, this, [this, process] {
        if (process == m_process)
            finished();
    });
    process->start(launch.program, launch.arguments);
    return true;
}

void UpdaterRun::readOutput()
{
    const QByteArray bytes = m_process->readAll();
    // Lines are made one by one only for whoever needs them: an updater may
    // print hundreds of megabytes.
    if (m_followLines || m_throughWine)
        m_tail.append(bytes, [this](const QString &l) { takeLine(l); });
    else
        m_tail.append(bytes);
}

void UpdaterRun::takeLine(const QString &l)
{
    if (m_throughWine && m_wineFailure.isEmpty() && isWineFailureLine(l))
        m_wineFailure = l;
    if (m_followLines)
        emit line(l);
}

void UpdaterRun::finished()
{
    m_timeout.stop();
    // Drains output not yet read before the tail is finished.
    readOutput();
    if (m_followLines || m_throughWine)
        m_tail.finish([this](const QString &l) { takeLine(l); });
    else
        m_tail.finish();
    UpdaterResult result;
    if (m_process->exitStatus() == QProcess::NormalExit) {
        result.end = UpdaterResult::End::Exited;
        result.exitCode = m_process->exitCode();
    } else {
        result.end = UpdaterResult::End::Crashed;
    }
    result.wineFailure = m_wineFailure;
    emit ended(result);
}

} // namespace app
