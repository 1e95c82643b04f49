// The stages of a device update as one table, in the order they run: the
// service runs its steps in this order, the progress window builds its step
// list from it and the command line prints its progress lines from it. A new
// stage is a new row (and the service's step that does it).
#pragma once

#include <QString>
#include <span>

namespace app {

enum class UpdateStage {
    Checking,
    PreparingWine,
    Building,
    History,
    OpeningPort,
    ReadingDevice, // what it runs before, when it answers
    WaitingForBootLoader,
    ReleasingPort,
    StartingUpdater,
    UpdaterRunning,
    ReadingBack
};

// How a stage shows in the step list.
enum class Listing {
    Row,        // a row of its own
    RowWhenRun, // a row of its own that appears only once the stage runs (not every update needs it)
    RowBefore,  // it shows on the row of the stage before it
};

// What the row of a running stage counts beside its name.
enum class StageMeter {
    None,
    Attempts, // "attempt n of m", as the service announces each attempt
    Seconds,  // the time the update program has been running
};

struct UpdateStageRow
{
    UpdateStage stage;
    const char16_t *key; // its message: its row in the step list, and the text after "Stage:"
    bool touchesDevice;  // from this stage on the port was opened or the updater ran
    Listing listing;
    StageMeter meter;
    // The command line's progress line (English). %1 is the updater's command
    // line; in a stage metered in attempts whose line holds %1, the line is
    // printed at each attempt instead of at the stage's start, %1 the attempt
    // and %2 their number.
    const char *progress;
};

// Every stage, in the order they run.
std::span<const UpdateStageRow> updateStages();
const UpdateStageRow &stageRow(UpdateStage stage);
// The message key that names a stage, in the step list and after "Stage:".
QString stageKey(UpdateStage stage);

// The row of a stage in the step list of the progress window, which has a
// row for each stage listed with a row of its own, in order; `firstRow` rows
// come before the service's stages (the window's own save).
int stageListRow(UpdateStage stage, int firstRow = 0);

// The command line's line when a stage starts; empty for a stage that prints
// a line at each attempt instead.
QString stageProgressLine(UpdateStage stage, const QString &commandLine);
// The command line's line for an attempt of a stage; empty for a stage that
// prints its line only when it starts.
QString attemptProgressLine(UpdateStage stage, int attempt, int of);

} // namespace app
