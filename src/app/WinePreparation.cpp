/*
 * Runs winepath -w over a launch's paths in the background and emits finished() once, with the
 * converted paths or an error key. start() stops any earlier run. With no winepath given it
 * schedules an immediate answer; otherwise it starts the process under a single-shot time-out. The
 * finished, error and time-out handlers each end by clearing m_process, and each compares its
 * process with m_process so a stopped run stays silent.
 */
#include "WinePreparation.h"

#include <QProcess>

namespace app {

WinePreparation::WinePreparation(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // Integer seconds: a 2500 ms time-out reads as 2 s.
        const QString detail =
            QStringLiteral("winepath did not finish within %1 s").arg(m_timeout.interval() / 1000);
        stop();
        emit finished({}, QStringLiteral("Error_Wine_Not_Ready"), detail);
    });
}

WinePreparation::~WinePreparation()
{
    stop();
}

void WinePreparation::stop()
{
    m_timeout.stop();
    if (!m_process)
        return;
    // Clearing m_process first makes every handler's process != m_process test refuse this
    // process.
    QProcess *process = std::exchange(m_process, nullptr);
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
    process->deleteLater();
}

void WinePreparation::start(const UpdaterLaunch &launch, int timeoutMs)
{
    stop();
    const QStringList paths = launch.paths;
    if (launch.winepath.isEmpty()) {
        // A zero-delay timer, so finished() still comes after start() returned.
        QTimer::singleShot(0, this, [this, paths] { emit finished(windowsDrivePaths(paths), {}, {}); });
        return;
    }
    auto *process = new QProcess(this);
    m_process = process;
    process->setProcessEnvironment(launch.environment);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(
        process, &QProcess::finished, this, [this, process, paths](int code, QProcess::ExitStatus status) {
            if (process != m_process)
                return;
            m_timeout.stop();
            QStringList converted;
            // On a non-zero exit nothing is converted, so the count check below falls back to
            // windowsDrivePaths.
            if (status == QProcess::NormalExit && code == 0) {
                converted = QString::fromLocal8Bit(process->readAllStandardOutput()).split(u'\n');
                for (QString &line : converted)
                    line.remove(u'\r');
                // Drops empty lines, such as the one after the final newline, so the count can
                // match one line per path.
                converted.removeAll(QString());
            }
            const QString errors = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
            m_process = nullptr;
            process->deleteLater();
            if (status != QProcess::NormalExit) {
                emit finished({}, QStringLiteral("Error_Wine_Not_Ready"),
                              QStringLiteral("winepath crashed") +
                                  (errors.isEmpty() ? QString() : u'\n' + errors));
                return;
            }
            // A path winepath does not convert goes as wine shows every Linux path.
            emit finished(converted.size() == paths.size() ? converted : windowsDrivePaths(paths), {}, {});
        });
    // Queued: a start that fails at once is reported after start() returned.
    connect(
        process, &QProcess::errorOccurred, this,
        [this, process](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart || process != m_process)
                return;
            const QString detail = process->errorString();
            stop();
            emit finished({}, QStringLiteral("Error_Wine_Not_Ready"), detail);
        },
        Qt::QueuedConnection);
    m_timeout.start(std::max(0, timeoutMs));
    process->start(launch.winepath, QStringList{QStringLiteral("-w")} + paths);
}

} // namespace app
