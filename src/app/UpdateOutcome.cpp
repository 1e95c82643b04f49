/*
 * Gives each update status a tone and, where the update reached the updater, the word the history
 * log stores and the text key the history list shows for it. It also turns a logged word back into
 * that key, and builds the message lines for an outcome. The lookups search two constant tables.
 * kOutcomes is keyed by status and kOtherWords covers log words that come from no status.
 * outcomeLines reads its keys and values from the outcome and resolves each key through the
 * caller's text lookup.
 */
#include "UpdateOutcome.h"

#include "config/ConfigurationChecks.h"

#include <algorithm>

namespace app {

namespace {

using Status = UpdateOutcome::Status;

struct OutcomeRow
{
    Status status;
    OutcomeTone tone;
    // The history's word; nullptr where the update never reaches the
    // updater, so the history keeps no entry.
    const char *word;
    // Null exactly where word is null, so historyWordKey reads it only after matching a non-null
    // word.
    const char16_t *historyKey; // the word as the history list shows it
};

// clang-format off
constexpr OutcomeRow kOutcomes[] = {
    {Status::Updated,              OutcomeTone::Success, "updated",               u"Hist_Updated"},
    {Status::NotConfirmed,         OutcomeTone::Warning, "not-confirmed",         u"Hist_No_Answer"},
    {Status::PortFailed,           OutcomeTone::Error,   "port-lost",             u"Hist_Port_Lost"},
    {Status::UpdaterFailed,        OutcomeTone::Error,   "updater-failed",        u"Hist_Updater_Failed"},
    {Status::UpdaterStillRunning,  OutcomeTone::Warning, "updater-still-running", u"Hist_Still_Running"},
    {Status::Cancelled,            OutcomeTone::Quiet,   "cancelled",             u"Hist_Cancelled"},
    {Status::NoOption,             OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::UpdaterMissing,       OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::WineMissing,          OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::FirmwareMissing,      OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::BuildFailed,          OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::PortNotOpened,        OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::NotInBootLoader,      OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::PortNameRefused,      OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::UpdaterNotExecutable, OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::UpdaterNotAFile,      OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::ConfigurationRefused, OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::HistoryFailed,        OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::WineCannotRun,        OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::WineNotReady,         OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::NoComName,            OutcomeTone::Error,   nullptr,                 nullptr},
    {Status::NameNotPassable,      OutcomeTone::Error,   nullptr,                 nullptr},
};
// clang-format on

// Words of the log that are no outcome of this version's updates: a restore,
// and words older versions wrote.
constexpr struct
{
    const char *word;
    const char16_t *historyKey;
} kOtherWords[] = {
    {"replaced", u"Hist_Replaced"},
    {"replaced-by-import", u"Hist_Replaced_Import"},
    {"unfinished", u"Hist_Unfinished"},
    {"updated-no-answer", u"Hist_No_Answer"},
};

// A linear search over kOutcomes; every Status is expected to have a row, which the assertion
// checks in debug builds.
const OutcomeRow &rowOf(Status status)
{
    const auto *row = std::find_if(std::begin(kOutcomes), std::end(kOutcomes),
                                   [status](const OutcomeRow &r) { return r.status == status; });
    Q_ASSERT(row != std::end(kOutcomes));
    return *row;
}

} // namespace

// True when the row of the stage the update reached says that stage does not touch the device.
bool UpdateOutcome::deviceUntouched() const
{
    return !stageRow(stage).touchesDevice;
}

OutcomeTone outcomeTone(Status status)
{
    return rowOf(status).tone;
}

// Only statuses with a history word may be asked; without the assertion, a status such as NoOption
// yields "updater-failed".
QString outcomeWord(Status status)
{
    const char *word = rowOf(status).word;
    Q_ASSERT(word);
    return QString::fromLatin1(word ? word : "updater-failed");
}

// Status words are searched first, then the other words; "not-confirmed" and "updated-no-answer"
// both give Hist_No_Answer. A word in neither table gives an empty string.
QString historyWordKey(const QString &word)
{
    for (const OutcomeRow &row : kOutcomes) {
        if (row.word && word == QLatin1String(row.word))
            return QString::fromUtf16(row.historyKey);
    }
    for (const auto &other : kOtherWords) {
        if (word == QLatin1String(other.word))
            return QString::fromUtf16(other.historyKey);
    }
    return {};
}

// The lines come in a fixed order: main text, reason, stage of a lost port, read-back, command
// line, device number, detail text, raw detail. Any line whose text is empty is dropped.
QStringList outcomeLines(const UpdateOutcome &outcome, const TextLookup &text, DeviceNumberLine number)
{
    QStringList lines;
    const auto add = [&lines](const QString &line) {
        if (!line.isEmpty())
            lines << line;
    };
    // For a refused configuration the text is passed through config::failureText together with the
    // row it names.
    if (!outcome.key.isEmpty())
        add(outcome.status == Status::ConfigurationRefused
                ? config::failureText({0, outcome.key, outcome.row}, text(outcome.key))
                : text(outcome.key));
    if (!outcome.reasonKey.isEmpty()) {
        const QString reason = text(outcome.reasonKey);
        // A reason text with a placeholder gets the port name put in.
        add(reason.contains(QLatin1String("%1")) ? reason.arg(outcome.port) : reason);
    }
    // A lost connection says where in the update it happened.
    if (outcome.key == u"Error_Port_Lost" || outcome.reasonKey == u"Error_Port_Lost")
        add(text(u"Mes_Update_Stage").arg(text(stageKey(outcome.stage))));
    // The read-back line needs both a successful update and a firmware version that was read.
    if (outcome.updated() && !outcome.firmwareVersion.isEmpty())
        add(text(u"Mes_Update_Read_Back").arg(outcome.firmwareVersion, outcome.deviceClock));
    if (outcome.status == Status::UpdaterStillRunning)
        add(outcome.commandLine);
    // The caller decides with `number` whether the device's running number is shown, and 0 never
    // is.
    if (number == DeviceNumberLine::Shown && outcome.device > 0)
        add(text(u"Mes_Update_Device_Number").arg(outcome.device));
    if (!outcome.detailKey.isEmpty()) {
        const QString said = text(outcome.detailKey);
        // A detail text with a placeholder gets the exit code put in.
        add(said.contains(QLatin1String("%1")) ? said.arg(outcome.exitCode) : said);
    }
    // The outcome's own detail goes last, as given and untranslated.
    add(outcome.detail);
    return lines;
}

} // namespace app
