// The configurations of a workspace that were worked on last, for the start
// panel: newest change of their Configuration.xml first, each with the last
// update written from it.
#pragma once

#include "app/UpdateHistory.h"
#include "app/Workspace.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace app {

struct RecentConfiguration
{
    QString name;
    QDateTime changed; // the last change of its Configuration.xml
    // The last update written into a device from it; none when there was
    // none (a file kept because a restore or an import replaced it is no update).
    std::optional<HistoryEntry> lastUpdate;
};

// Up to `count` configurations that have a Configuration.xml, the one changed
// last first (the same time: by name).
QList<RecentConfiguration> recentConfigurations(const Workspace &workspace, int count = 8);

// The last entry of the history that wrote into a device.
std::optional<HistoryEntry> lastUpdate(const QList<HistoryEntry> &entries);

} // namespace app
