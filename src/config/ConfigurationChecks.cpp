/*
 * Validates a Configuration against a fixed, numbered list of checks, and checks configuration
 * files. checkTable() builds the list once: each Check pairs a Rule with accessors that pick the
 * judged text, the compared trigger level, the enabling flag or the row table out of a
 * Configuration, and judge() applies one rule. Public functions address checks by their 1-based
 * position in that list. firstFailure() stops at the first refusal, while fieldFailures() gathers
 * every refused non-row check. checkConfigurationFile() reads, parses and loads a file over
 * new-configuration defaults, then lists its rows without text and its first failure.
 */
#include "ConfigurationChecks.h"

#include "config/ConfigurationFile.h"
#include "config/FileAccess.h"
#include "config/Numbers.h"
#include "config/RowChecks.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>

namespace config {
namespace {

// What judge() does with a Check. Row rules read table and tableIndex; the others read value, plus
// other or enabled.
enum class Rule {
    Pin,         // empty, or at most 8 characters and a whole number of at least 0
    Duration,    // whole milliseconds, 1 to 60000
    Level,       // volts, 0 to 10
    HighReturn,  // volts, at least 0 and below the trigger level
    LowReturn,   // volts, at least 0 and above the trigger level
    CommandText, // at most 64 characters while its command is enabled
    Rings,       // whole rings, 1 to 20
    InputRows,   // every row through the input row check
    OutputRows,  // every row through the output row check
};

using TextOf = std::function<const QString &(const Configuration &)>;
using FlagOf = std::function<bool(const Configuration &)>;
using TableOf = std::function<const SmsTable &(const Configuration &)>;

// One entry of the check table. Accessors a rule does not use stay empty, so only those its rule
// reads may be called.
struct Check
{
    Rule rule;
    QString key;       // the message key; the row checks answer their own
    TextOf value = {}; // the text judged
    TextOf other = {}; // the trigger level a return level is compared with
    FlagOf enabled = {};
    TableOf table = {};
    int tableIndex = 0; // the event or list number of a row check
};

// The five checks of an input event: a digital edge has no levels.
void addInputChecks(std::vector<Check> &checks, const char *name, int event, bool analog,
                    std::function<const AnalogThreshold &(const Configuration &)> levels,
                    std::function<const InputEvent &(const Configuration &)> digital)
{
    // A digital edge gets two checks: its delay and its rows.
    if (!analog) {
        checks.push_back(
            {Rule::Duration, QStringLiteral("Error_%1_DelayTime").arg(QLatin1String(name)),
             [digital](const Configuration &c) -> const QString & { return digital(c).timeDelay; }});
        checks.push_back({Rule::InputRows,
                          {},
                          {},
                          {},
                          {},
                          [digital](const Configuration &c) -> const SmsTable & { return digital(c).list; },
                          event});
        return;
    }
    const QString n = QLatin1String(name);
    // Event 4 is the high threshold, whose return level must lie below its trigger; event 5, the
    // low one, must lie above.
    const bool high = event == 4;
    // Shared: it is both the Level check's value and the return-level check's comparison.
    TextOf level = [levels](const Configuration &c) -> const QString & { return levels(c).value; };
    checks.push_back({Rule::Level, QStringLiteral("Error_%1").arg(n), level});
    checks.push_back({Rule::Duration, QStringLiteral("Error_%1_DelayTime").arg(n),
                      [levels](const Configuration &c) -> const QString & { return levels(c).timeDelay; }});
    checks.push_back({high ? Rule::HighReturn : Rule::LowReturn, QStringLiteral("Error_%1_Hys").arg(n),
                      [levels](const Configuration &c) -> const QString & { return levels(c).valueHys; },
                      level});
    // An analog event gets four checks: level, delay, return level and rows.
    checks.push_back({Rule::InputRows,
                      {},
                      {},
                      {},
                      {},
                      [levels](const Configuration &c) -> const SmsTable & { return levels(c).list; },
                      event});
}

// Checks 18 to 28 of output 1, 29 to 39 of output 2.
void addOutputChecks(std::vector<Check> &checks, int o)
{
    // key captures n by reference, which holds because key is only called while this function
    // runs.
    const QString n = QStringLiteral("DO%1").arg(o + 1);
    auto sms = [o](const Configuration &c) -> const OutputSms & { return c.digitalOutputs[o].sms; };
    auto call = [o](const Configuration &c) -> const OutputCall & { return c.digitalOutputs[o].call; };
    auto key = [&n](const char *rest) { return QStringLiteral("Error_%1_%2").arg(n, QLatin1String(rest)); };

    checks.push_back({Rule::CommandText,
                      key("SMS_Set_Out_SMS_Too_Long"),
                      [sms](const Configuration &c) -> const QString & { return sms(c).setText; },
                      {},
                      [sms](const Configuration &c) { return sms(c).set; }});
    checks.push_back({Rule::CommandText,
                      key("SMS_Reset_Out_SMS_Too_Long"),
                      [sms](const Configuration &c) -> const QString & { return sms(c).resetText; },
                      {},
                      [sms](const Configuration &c) { return sms(c).reset; }});
    checks.push_back({Rule::CommandText,
                      key("SMS_Impulse_Out_SMS_Too_Long"),
                      [sms](const Configuration &c) -> const QString & { return sms(c).impulseText; },
                      {},
                      [sms](const Configuration &c) { return sms(c).impulse; }});
    checks.push_back({Rule::Duration, key("SMS_DelayTime"),
                      [sms](const Configuration &c) -> const QString & { return sms(c).delayImpulse; }});
    // Output tables are numbered among the output lists, 0 to 3 (o * 2 for SMS, o * 2 + 1 for
    // CALL), not by their place among all ten tables.
    checks.push_back({Rule::OutputRows,
                      {},
                      {},
                      {},
                      {},
                      [sms](const Configuration &c) -> const SmsTable & { return sms(c).list; },
                      o * 2});
    checks.push_back({Rule::Rings, key("CALL_NumRing"),
                      [call](const Configuration &c) -> const QString & { return call(c).ringNumber; }});
    checks.push_back({Rule::Rings, key("CALL_HangUpRing"),
                      [call](const Configuration &c) -> const QString & { return call(c).hangUpRing; }});
    checks.push_back(
        {Rule::Duration, key("CALL_Hang_IMPULSE_DT"),
         [call](const Configuration &c) -> const QString & { return call(c).hangUp.delayTime; }});
    checks.push_back({Rule::Duration, key("CALL_Under_IMPULSE_DT"),
                      [call](const Configuration &c) -> const QString & { return call(c).under.delayTime; }});
    checks.push_back({Rule::Duration, key("CALL_Above_IMPULSE_DT"),
                      [call](const Configuration &c) -> const QString & { return call(c).above.delayTime; }});
    checks.push_back({Rule::OutputRows,
                      {},
                      {},
                      {},
                      {},
                      [call](const Configuration &c) -> const SmsTable & { return call(c).list; },
                      o * 2 + 1});
}

const std::vector<Check> &checkTable()
{
    // Built once on first use, and the push order fixes every check number. 1 is the PIN and 2 to
    // 9 are the four digital edges (delay, then rows, each). 10 to 13 are the analog high
    // threshold and 14 to 17 the low one, then 18 to 39 the outputs.
    static const std::vector<Check> table = [] {
        std::vector<Check> checks;
        checks.push_back({Rule::Pin, QStringLiteral("Error_in_Pin"),
                          [](const Configuration &c) -> const QString & { return c.pin; }});
        const char *edges[4] = {"DI1_F0T1", "DI1_F1T0", "DI2_F0T1", "DI2_F1T0"};
        for (int e = 0; e < 4; ++e) {
            // e from 0 to 3 maps to input e / 2 and edge e % 2; for example e = 3 is input 2, 1 ->
            // 0.
            const int input = e / 2;
            const bool rising = e % 2 == 0;
            addInputChecks(checks, edges[e], e, false, {},
                           [input, rising](const Configuration &c) -> const InputEvent & {
                               return rising ? c.digitalInputs[input].f0t1 : c.digitalInputs[input].f1t0;
                           });
        }
        addInputChecks(checks, "AI1_Val_High", 4, true,
                       [](const Configuration &c) -> const AnalogThreshold & { return c.analogInput.high; },
                       {});
        addInputChecks(checks, "AI1_Val_Low", 5, true,
                       [](const Configuration &c) -> const AnalogThreshold & { return c.analogInput.low; },
                       {});
        for (int o = 0; o < kDigitalOutputs; ++o)
            addOutputChecks(checks, o);
        return checks;
    }();
    return table;
}

int wholeNumber(const QString &text)
{
    // -1 marks unparsable text. Every whole-number rule requires at least 0 or 1, so such text is
    // refused.
    return parseInteger(text).value_or(-1);
}

double volts(const QString &text)
{
    // -1.0 for unparsable text, which is below the 0 V every level rule requires.
    return parseVolts(text).value_or(-1.0);
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// For a row rule the refused row's key and number; otherwise whether it passes.
std::optional<CheckFailure> judge(const Check &check, const Configuration &c)
{
    // check is left 0 here, and judgeCheck() fills in the check number. row and column stay 0 for
    // field rules.
    auto refuse = [&](const QString &key, int row = 0, int column = 0) {
        return std::optional<CheckFailure>({0, key, row, column});
    };
    switch (check.rule) {
    case Rule::Pin: {
        const QString &pin = check.value(c);
        // Empty passes. Otherwise it must be at most 8 characters that parse as a whole number:
        // "1234" passes, while "123456789" and "-5" are refused.
        if (pin.isEmpty() || (pin.size() <= 8 && wholeNumber(pin) >= 0))
            return std::nullopt;
        return refuse(check.key);
    }
    case Rule::Duration:
        // Both bounds are inclusive: 1 and 60000 pass, 0 and 60001 do not.
        return inRange(wholeNumber(check.value(c)), 1, 60000) ? std::nullopt : refuse(check.key);
    case Rule::Rings:
        return inRange(wholeNumber(check.value(c)), 1, 20) ? std::nullopt : refuse(check.key);
    case Rule::Level: {
        const double v = volts(check.value(c));
        return v >= 0.0 && v <= 10.0 ? std::nullopt : refuse(check.key);
    }
    case Rule::HighReturn: {
        const double v = volts(check.value(c));
        // Strictly below: with a trigger of 5.0, a return of 4.5 passes and 5.0 is refused.
        return v >= 0.0 && v < volts(check.other(c)) ? std::nullopt : refuse(check.key);
    }
    case Rule::LowReturn: {
        const double v = volts(check.value(c));
        // Strictly above: with a trigger of 2.0, a return of 2.5 passes and 2.0 is refused.
        return v >= 0.0 && v > volts(check.other(c)) ? std::nullopt : refuse(check.key);
    }
    case Rule::CommandText:
        // A disabled command passes at any length.
        return !check.enabled(c) || check.value(c).size() <= kMaxMessageLength ? std::nullopt
                                                                               : refuse(check.key);
    case Rule::InputRows:
    case Rule::OutputRows: {
        const QList<TableRow> &rows = check.table(c).rows();
        // Rows are judged in order and the first refusal wins, reported with its 1-based row
        // number and the refusal's column.
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const TableRow &row = rows[r];
            const RowRefusal refusal = check.rule == Rule::InputRows
                                           ? checkInputRow(row[0], row[1], check.tableIndex)
                                           : checkOutputRow(row[0], row[1], check.tableIndex);
            if (refusal.refused())
                return refuse(refusal.key.toString(), int(r + 1), refusal.column);
        }
        return std::nullopt;
    }
    }
    // Not reached for any listed rule; it keeps every path returning a value.
    return std::nullopt;
}

} // namespace

std::optional<CheckFailure> firstFailure(const Configuration &configuration)
{
    // judgeCheck() gives no failure for a number outside the table, so this bound never indexes
    // past it.
    for (int check = 1; check <= kCheckCount; ++check) {
        if (std::optional<CheckFailure> failure = judgeCheck(check, configuration))
            return failure;
    }
    return std::nullopt;
}

bool isRowCheck(int check)
{
    const std::vector<Check> &checks = checkTable();
    if (check < 1 || check > int(checks.size()))
        return false;
    const Rule rule = checks[size_t(check - 1)].rule;
    return rule == Rule::InputRows || rule == Rule::OutputRows;
}

const void *checkedField(int check, const Configuration &configuration)
{
    const std::vector<Check> &checks = checkTable();
    if (check < 1 || check > int(checks.size()))
        return nullptr;
    const Check &c = checks[size_t(check - 1)];
    // The address identifies the judged field inside configuration: the text for field checks, or
    // the table for row checks, which have no value accessor.
    return c.value ? static_cast<const void *>(&c.value(configuration))
                   : static_cast<const void *>(&c.table(configuration));
}

std::optional<CheckFailure> judgeCheck(int check, const Configuration &configuration)
{
    const std::vector<Check> &checks = checkTable();
    if (check < 1 || check > int(checks.size()))
        return std::nullopt;
    std::optional<CheckFailure> failure = judge(checks[size_t(check - 1)], configuration);
    if (failure)
        failure->check = check;
    return failure;
}

QList<CheckFailure> fieldFailures(const Configuration &configuration)
{
    QList<CheckFailure> failures;
    for (int check = 1; check <= kCheckCount; ++check) {
        // Row checks are left out. Only field checks are gathered, and all of them rather than
        // only the first.
        if (isRowCheck(check))
            continue;
        if (std::optional<CheckFailure> failure = judgeCheck(check, configuration))
            failures.append(*failure);
    }
    return failures;
}

QString failureText(const CheckFailure &failure, const QString &messageText)
{
    // For row 3 this appends "3" with no separator, so the message text supplies any spacing.
    return failure.row > 0 ? messageText + QString::number(failure.row) : messageText;
}

QList<RowWithoutText> rowsTheWindowDrops(const Configuration &configuration)
{
    QList<RowWithoutText> rows;
    forEachTable(configuration, [&](int table, const auto &part) {
        for (qsizetype r = 0; r < part.list.rowCount(); ++r) {
            const TableRow &row = part.list.row(r);
            // Such a row has an empty first and last cell yet a phone number, so it counts as
            // blank and is not stored. Its table number and 0-based row are listed.
            if (SmsTable::isBlank(row) && !row[1].isEmpty())
                rows.append({table, int(r)});
        }
    });
    return rows;
}

FileCheck checkConfigurationFile(const QString &path, XmlParseResult *parsed)
{
    FileCheck check;
    const QString shown = QDir::toNativeSeparators(path);
    // One read and one parse serve the check and, through `parsed`, the build.
    const fileaccess::ReadResult read = fileaccess::readRegularFile(path, fileaccess::kMaxTextFileBytes);
    XmlParseResult local;
    XmlParseResult &tree = parsed ? *parsed : local;
    // The tree is filled on every path, a failed read putting its reason in the tree's error,
    // because the caller's parsed result is set before any early return.
    if (read.ok()) {
        tree = xmltree::parse(read.bytes);
    } else {
        tree = {};
        tree.error = read.reason();
    }
    const QFileInfo info(path);
    // A missing path returns before status is set, with only this error.
    if (!info.exists()) {
        check.error = QStringLiteral("%1 does not exist").arg(shown);
        return check;
    }
    check.status = FileCheck::Status::Unreadable;
    if (info.isDir()) {
        check.error = QStringLiteral("%1 is a folder, not a file").arg(shown);
        return check;
    }
    // Loading starts from these defaults, and from here on even a failed check carries a
    // new-configuration record.
    check.configuration.setNewDefaults();
    if (!read.ok()) {
        // A Missing read, for a path that did exist above, reports just the path.
        check.error = read.status == fileaccess::ReadStatus::Missing
                          ? shown
                          : QStringLiteral("%1: %2").arg(shown, read.error);
        return check;
    }
    const LoadResult loaded = loadConfigurationTree(tree, shown, check.configuration);
    if (loaded.status != LoadStatus::Loaded) {
        // Falls back to the path when the loader gives no words.
        check.error = loaded.error.isEmpty() ? shown : loaded.error;
        return check;
    }
    check.filledIn = loaded.filledIn;
    check.rowsWithoutText = rowsTheWindowDrops(check.configuration);
    check.failure = firstFailure(check.configuration);
    // Accepted only when no check refuses; failure then names the first refused check.
    check.status = check.failure ? FileCheck::Status::Refused : FileCheck::Status::Accepted;
    return check;
}

} // namespace config
