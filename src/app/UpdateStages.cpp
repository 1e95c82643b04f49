/*
 * Holds the stages in one table, in the order they run, and answers lookups on it: a stage's row,
 * its message key, its row in the progress window's step list and the command line's progress
 * lines. stageRow finds a stage by scanning the table and asserts that the stage is there. A stage
 * metered in attempts whose line holds %1 prints a line at each attempt. Every other stage prints
 * once when it starts, with any %1 filled by the updater's command line.
 */
#include "UpdateStages.h"

#include <QByteArrayView>
#include <algorithm>

namespace app {

namespace {

using enum UpdateStage;

// clang-format off
constexpr UpdateStageRow kStages[] = {
//   stage                 key                     touches listing                      meter                 progress line of the command line
    {Checking,             u"Upd_Step_Check",      false,  Listing::Row,        StageMeter::None,     "checking the configuration and the update kit"},
    {PreparingWine,        u"Upd_Step_Wine",       false,  Listing::RowWhenRun, StageMeter::None,     "preparing wine (the first time, wine sets itself up, which takes a while)"},
    {Building,             u"Upd_Step_Build",      false,  Listing::Row,        StageMeter::None,     "building the image"},
    {History,              u"Upd_Step_History",    false,  Listing::Row,        StageMeter::None,     "keeping the configuration and the image in the history"},
    {OpeningPort,          u"Upd_Step_Open",       true,   Listing::Row,        StageMeter::None,     "opening the port"},
    {ReadingDevice,        u"Upd_Step_Open",       true,   Listing::RowBefore,  StageMeter::None,     "reading the device's firmware version"},
    {WaitingForBootLoader, u"Upd_Step_Boot",       true,   Listing::Row,        StageMeter::Attempts, "waiting for the boot loader, attempt %1 of %2"},
    {ReleasingPort,        u"Upd_Step_Release",    true,   Listing::Row,        StageMeter::None,     "releasing the port"},
    {StartingUpdater,      u"Upd_Step_Updater",    true,   Listing::Row,        StageMeter::None,     "starting the update program: %1"},
    {UpdaterRunning,       u"Upd_Step_Updater",    true,   Listing::RowBefore,  StageMeter::Seconds,  "update program running"},
    {ReadingBack,          u"Upd_Step_Read_Back",  true,   Listing::Row,        StageMeter::Attempts, "reading the device back"},
};
// clang-format on

bool printsPerAttempt(const UpdateStageRow &row)
{
    // Both conditions are needed: WaitingForBootLoader prints per attempt, while ReadingBack,
    // metered in attempts but without %1, prints only at its start.
    return row.meter == StageMeter::Attempts && QByteArrayView(row.progress).contains("%1");
}

} // namespace

std::span<const UpdateStageRow> updateStages()
{
    return kStages;
}

const UpdateStageRow &stageRow(UpdateStage stage)
{
    const auto *row = std::find_if(std::begin(kStages), std::end(kStages),
                                   [stage](const UpdateStageRow &r) { return r.stage == stage; });
    Q_ASSERT(row != std::end(kStages));
    return *row;
}

QString stageKey(UpdateStage stage)
{
    return QString::fromUtf16(stageRow(stage).key);
}

int stageListRow(UpdateStage stage, int firstRow)
{
    // Starting one below firstRow, each stage with a row of its own moves down one, and a
    // RowBefore stage stays on the row before it. With firstRow 0, ReadingDevice gives 4,
    // OpeningPort's row, and WaitingForBootLoader gives 5.
    int row = firstRow - 1;
    for (const UpdateStageRow &s : kStages) {
        if (s.listing != Listing::RowBefore)
            ++row;
        if (s.stage == stage)
            break;
    }
    // A stage missing from the table runs the loop to its end and gets the last row.
    return std::max(row, firstRow);
}

QString stageProgressLine(UpdateStage stage, const QString &commandLine)
{
    const UpdateStageRow &row = stageRow(stage);
    if (printsPerAttempt(row))
        return {};
    const QString line = QString::fromLatin1(row.progress);
    // Outside the per-attempt lines, only StartingUpdater's line holds %1, so it alone receives
    // the command line.
    return line.contains(QLatin1String("%1")) ? line.arg(commandLine) : line;
}

QString attemptProgressLine(UpdateStage stage, int attempt, int of)
{
    const UpdateStageRow &row = stageRow(stage);
    // The first arg fills %1 and the second fills %2: attempt 3 of 7 gives "waiting for the boot
    // loader, attempt 3 of 7".
    return printsPerAttempt(row) ? QString::fromLatin1(row.progress).arg(attempt).arg(of) : QString();
}

} // namespace app
