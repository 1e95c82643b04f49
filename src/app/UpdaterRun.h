// One run of the kit's update program: the process, the last lines it
// printed, its time-out and its end. The program is a guest: its standard
// input is closed, its output read as it comes and kept as a bounded tail.
// A run still going when its owner goes is waited for, never killed: a
// device half written is worse than a late exit.
#pragma once

#include "app/OutputTail.h"
#include "app/UpdaterLaunch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QProcess;

namespace app {

struct UpdaterResult
{
    enum class End { Exited, Crashed, FailedToStart };
    End end = End::FailedToStart;
    int exitCode = -1;   // Exited: the program's exit code
    QString errorString; // FailedToStart: the system's reason
    QString wineFailure; // through wine: the first of wine's lines that says the program did not run
    bool ok() const { return end == End::Exited && exitCode == 0 && wineFailure.isEmpty(); }
};

class UpdaterRun : public QObject
{
    Q_OBJECT
public:
    explicit UpdaterRun(QObject *parent = nullptr);
    // Waits for a program still running to end.
    ~UpdaterRun() override;

    // Starts the program of `launch` in its working folder; started() or
    // ended() follows, never from inside this call. `followLines`: line() for
    // each line of its output. Through wine, every line is looked at for
    // wine's own failures. False while a program of this run has not ended.
    bool start(const UpdaterLaunch &launch, int timeoutMs, bool followLines);
    // The program has been started and has not ended yet.
    bool isRunning() const;
    // Since the program started; -1 before.
    qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : -1; }
    // Its last lines, at most OutputTail::kMaxLines.
    const OutputTail &tail() const { return m_tail; }
signals:
    void started();
    void line(const QString &line);
    // Still running when its time was up; it goes on, and ended() follows.
    void timedOut();
    void ended(const app::UpdaterResult &result);

private:
    void readOutput();
    void takeLine(const QString &line);
    void finished();

    QProcess *m_process = nullptr;
    QTimer m_timeout;
    QElapsedTimer m_clock;
    OutputTail m_tail;
    bool m_followLines = false;
    bool m_throughWine = false;
    QString m_wineFailure;
};

} // namespace app

Q_DECLARE_METATYPE(app::UpdaterResult)
