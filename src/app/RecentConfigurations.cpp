/*
 * Lists the folders under the workspace's Projects folder and keeps those with a safe
 * configuration name and a Configuration.xml file. It sorts them by that file's modification time,
 * newest first with the name breaking ties, and cuts the list to `count`. Only then does it read
 * each remaining folder's update history for its last entry that wrote into a device.
 */
#include "RecentConfigurations.h"

#include "app/ConfigurationName.h"
#include "app/ConfigurationTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace app {

std::optional<HistoryEntry> lastUpdate(const QList<HistoryEntry> &entries)
{
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        // Walks from the end, so the newest match wins; entries that are not logged are skipped,
        // and so are files kept because a restore ("replaced") or an import replaced them.
        if (it->logged && it->outcome != u"replaced" && it->outcome != QLatin1String(kReplacedByImport))
            return *it;
    }
    return std::nullopt;
}

QList<RecentConfiguration> recentConfigurations(const Workspace &workspace, int count)
{
    QList<RecentConfiguration> all;
    const QStringList names =
        QDir(workspace.projectsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        if (!isSafeConfigurationName(name))
            continue;
        const QFileInfo file(workspace.configurationFile(name));
        if (file.isFile())
            all.append({name, file.lastModified(), std::nullopt});
    }
    std::sort(all.begin(), all.end(), [](const RecentConfiguration &a, const RecentConfiguration &b) {
        return a.changed != b.changed ? a.changed > b.changed : a.name < b.name;
    });
    // A negative count empties the list; the cut comes before the history reads, so only listed
    // configurations cost one.
    if (all.size() > count)
        all.resize(std::max(count, 0));
    for (RecentConfiguration &r : all)
        r.lastUpdate = lastUpdate(UpdateHistory(workspace.configurationFolder(r.name)).entries());
    return all;
}

} // namespace app
