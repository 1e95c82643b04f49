// Gets wine ready for the updater without blocking anyone: winepath turns
// the files' paths into their Windows form and, the first time, creates the
// wine prefix, which takes seconds. Bounded by its own time-out.
#pragma once

#include "app/UpdaterLaunch.h"

#include <QObject>
#include <QTimer>

class QProcess;

namespace app {

class WinePreparation : public QObject
{
    Q_OBJECT
public:
    explicit WinePreparation(QObject *parent = nullptr);
    ~WinePreparation() override;

    // Starts winepath for the paths of a launch through wine; finished()
    // follows, never from inside this call. A preparation still running is
    // stopped first, unheard.
    void start(const UpdaterLaunch &launch, int timeoutMs);

signals:
    // windowsPaths: one per path of the launch (Z:\... when winepath could not
    // convert them); errorKey not empty: wine could not be started or did not
    // get ready in time, with wine's own words in `detail`.
    void finished(const QStringList &windowsPaths, const QString &errorKey, const QString &detail);

private:
    void done(const QStringList &windowsPaths, const QString &errorKey, const QString &detail);
    void stop();

    QProcess *m_process = nullptr;
    QStringList m_paths;
    QTimer m_timeout;
};

} // namespace app
