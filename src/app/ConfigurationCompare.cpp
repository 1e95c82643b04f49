/*
 * Compares two configurations field by field and table by table and returns each difference as a
 * located, translated sentence. compareConfigurations walks the phone fields, then each input and
 * output panel with its table, then the weekly and daily profiles. Everything goes through one
 * Lines object: setPlace names the panel that every later add is filed under, so a panel's place
 * has to be set before its fields and its table are compared. A table's rows are first normalised
 * to what the device reads (deviceRows), then aligned by a longest common subsequence
 * (editScript), and compareTable sorts the unmatched rows into moved, changed, removed and added
 * rows.
 */
#include "ConfigurationCompare.h"

#include "app/TableCatalog.h"
#include "config/Numbers.h"
#include "config/XmlText.h"
#include "lang/LanguageTexts.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace app {
namespace {

using config::Configuration;
using Place = Difference::Place;

// Equal texts match at once. Otherwise both must parse as integers with the same value, so "0250"
// and "250" match. If either one fails to parse, the texts count as different.
bool sameInteger(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const std::optional<qint32> x = config::parseInteger(a), y = config::parseInteger(b);
    return x && y && *x == *y;
}

// The texts are compared as parsed volt values with exact double equality, so two spellings that
// parse to the same number match. A text that does not parse only matches itself.
bool sameVolts(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const std::optional<double> x = config::parseVolts(a), y = config::parseVolts(b);
    return x && y && *x == *y;
}

class Lines
{
public:
    Lines(const lang::LanguageTexts &texts) : m_texts(texts) {}

    // Each "&&" in the looked-up text becomes a single "&", so a text stored with a doubled
    // ampersand reads with one.
    QString t(const char16_t *key) const
    {
        QString text = m_texts.text(QStringView(key));
        text.replace(QLatin1String("&&"), QLatin1String("&"));
        return text;
    }

    // Every add after this call is filed under this place, index and caption until setPlace is
    // called again.
    void setPlace(Place place, int index, const QString &caption)
    {
        m_place = place;
        m_index = index;
        m_caption = caption;
    }

    // Field differences keep table and row at -1. Only table rows pass both values. The caption
    // and ": " are put in front of the text.
    void add(const QString &what, int table = -1, int row = -1)
    {
        m_out.append({m_place, m_index, table, row, m_caption + QStringLiteral(": ") + what});
    }

    // An empty value is shown as the Cmp_Empty text rather than as empty quotes. Any other value
    // is passed through config::quoted and put between single quotes.
    QString shown(const QString &text) const
    {
        return text.isEmpty() ? t(u"Cmp_Empty")
                              : QLatin1Char('\'') + config::quoted(text) + QLatin1Char('\'');
    }
    QString onOff(bool on) const { return on ? t(u"Cmp_On") : t(u"Cmp_Off"); }

    void text(const char16_t *field, const QString &a, const QString &b)
    {
        if (a != b)
            add(t(field) + u' ' + shown(a) + QStringLiteral(" → ") + shown(b));
    }
    // A number the device reads: "0250" and "250" are one value, and so are
    // "11.5", "11,5" and "11.50" volts; a text that is no number is
    // compared as typed.
    void number(const char16_t *field, const QString &a, const QString &b)
    {
        if (!sameInteger(a, b))
            text(field, a, b);
    }
    void volts(const char16_t *field, const QString &a, const QString &b)
    {
        if (!sameVolts(a, b))
            text(field, a, b);
    }
    void flag(const char16_t *field, bool a, bool b)
    {
        if (a != b)
            add(t(field) + u' ' + onOff(a) + QStringLiteral(" → ") + onOff(b));
    }

    const lang::LanguageTexts &texts() const { return m_texts; }
    // Moves the collected list out, which leaves this object empty. It is meant to be called once,
    // after all comparing is done.
    QList<Difference> take() { return std::move(m_out); }

private:
    const lang::LanguageTexts &m_texts;
    // Phone is the place until the first setPlace call.
    Place m_place = Place::Phone;
    int m_index = 0;
    QString m_caption;
    QList<Difference> m_out;
};

// A row's cells as the device gets them. Rows with no text at all are not
// compared (a table always shows one); a row with only a phone number is,
// because a file that holds one builds it into the image.
struct Row
{
    // This is the row's position in the source table, blank rows included, so the reported row
    // numbers match the table as shown.
    int index; // in its table
    // Points into the source table, so that table has to outlive the returned rows.
    const config::TableRow *cells;
    config::TableRow value; // the cells the device reads: an empty profile is 0, "03" is 3
};

// Output tables also normalise their second cell, the profile. An empty profile becomes "0" and
// "03" becomes "3". A profile that does not parse is kept as typed. Rows whose three cells are all
// empty are dropped, while the original index is kept.
QList<Row> deviceRows(const config::SmsTable &table, bool numberTable)
{
    QList<Row> rows;
    for (qsizetype i = 0; i < table.rowCount(); ++i) {
        const config::TableRow &cells = table.row(i);
        if (cells[0].isEmpty() && cells[1].isEmpty() && cells[2].isEmpty())
            continue;
        config::TableRow value = cells;
        if (numberTable) {
            const std::optional<qint32> profile =
                cells[1].isEmpty() ? std::optional<qint32>(0) : config::parseInteger(cells[1]);
            if (profile)
                value[1] = QString::number(*profile);
        }
        rows.append({int(i), &cells, value});
    }
    return rows;
}

// Joins the quoted non-empty cells with " · ". The result is both the text shown for a row and the
// key that compareTable uses to match removed rows with added ones.
QString rowText(const config::TableRow &row)
{
    QStringList cells;
    for (const QString &cell : row)
        if (!cell.isEmpty())
            cells << config::quoted(cell);
    return cells.join(QStringLiteral(" · "));
}

enum class Edit { Keep, Remove, Add };

// The shortest edit script between the rows (longest common subsequence on
// the rows between the common start and end). Tables hold a few thousand
// rows; past a size the middle is compared row by row instead.
std::vector<std::pair<Edit, int>> editScript(const QList<Row> &a, const QList<Row> &b)
{
    // Rows are compared by their normalised values, so a profile typed "03" on one side and "3" on
    // the other counts as the same.
    auto same = [&](qsizetype i, qsizetype j) { return a[i].value == b[j].value; };
    // The common start and end are trimmed off before the quadratic part. For example, a=[p,q,r]
    // and b=[p,x,r] give start 1 and endA = endB = 2, which leaves a middle of one row on each
    // side.
    qsizetype start = 0;
    while (start < a.size() && start < b.size() && same(start, start))
        ++start;
    qsizetype endA = a.size(), endB = b.size();
    while (endA > start && endB > start && same(endA - 1, endB - 1)) {
        --endA;
        --endB;
    }
    std::vector<std::pair<Edit, int>> script;
    for (qsizetype i = 0; i < start; ++i)
        script.push_back({Edit::Keep, int(i)});
    const qsizetype n = endA - start, m = endB - start;
    // The table has (n+1)·(m+1) ints. A 4000 × 4000 middle is still aligned, but 4001 × 4000
    // exceeds the limit: every middle row of a is then removed and every middle row of b added.
    if (n * m > 16'000'000) {
        for (qsizetype i = 0; i < n; ++i)
            script.push_back({Edit::Remove, int(start + i)});
        for (qsizetype j = 0; j < m; ++j)
            script.push_back({Edit::Add, int(start + j)});
    } else {
        // lcs[i][j]: the longest common run of a[start+i..] and b[start+j..].
        std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
        // The table is filled from the end, so lcs[i+1][j], lcs[i][j+1] and lcs[i+1][j+1] are
        // ready when lcs[i][j] needs them.
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                lcs[i][j] = same(start + i, start + j) ? lcs[i + 1][j + 1] + 1
                                                       : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        qsizetype i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && same(start + i, start + j)) {
                // Keep carries the index into b, as do the kept start and end, where the indices
                // in a and b are equal or follow b. Remove carries an index into a, and Add an
                // index into b.
                script.push_back({Edit::Keep, int(start + j)});
                ++i;
                ++j;
            } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
                script.push_back({Edit::Add, int(start + j)});
                ++j;
            } else {
                script.push_back({Edit::Remove, int(start + i)});
                ++i;
            }
        }
    }
    for (qsizetype j = endB; j < b.size(); ++j)
        script.push_back({Edit::Keep, int(j)});
    return script;
}

void compareTable(Lines &lines, int table, const config::SmsTable &before, const config::SmsTable &after)
{
    // Equal tables skip the normalising and the alignment.
    if (before == after)
        return;
    // Only output tables are number tables, whose second cell is a profile.
    const bool numberTable = tableInfo(table).output;
    const QList<Row> a = deviceRows(before, numberTable), b = deviceRows(after, numberTable);
    const auto script = editScript(a, b);
    const QStringList header = tableHeader(table, lines.texts());
    const QString row = lines.t(u"Cmp_Row");

    // Rows removed and added with the same content moved.
    QHash<QString, QList<int>> addedByText;
    // Maps each added row's text to the b indices of the additions carrying it, in script order.
    for (const auto &[edit, k] : script)
        if (edit == Edit::Add)
            addedByText[rowText(b[k].value)].append(k);
    QList<int> movedTo; // per removed row, in script order
    QSet<int> movedAdds;
    for (const auto &[edit, k] : script) {
        if (edit != Edit::Remove)
            continue;
        // Each removal claims the first addition with the same text that is still unclaimed. With
        // duplicate rows, each removal therefore pairs with a different addition. -1 means no
        // addition matched.
        QList<int> &targets = addedByText[rowText(a[k].value)];
        movedTo.append(targets.isEmpty() ? -1 : targets.takeFirst());
        if (movedTo.constLast() >= 0)
            movedAdds.insert(movedTo.constLast());
    }

    // Within a run of removals followed by additions, the n-th removed row
    // and the n-th added row that share a cell are one changed row.
    size_t s = 0;
    // Counts removals in script order, as the loop above did, so movedTo[removedSeen] belongs to
    // the current removal.
    int removedSeen = 0;
    while (s < script.size()) {
        if (script[s].first == Edit::Keep) {
            ++s;
            continue;
        }
        QList<int> removed, added;
        QList<int> removedMoves;
        while (s < script.size() && script[s].first != Edit::Keep) {
            const auto [edit, k] = script[s++];
            if (edit == Edit::Remove) {
                // A removal matched to an addition at the same row number is neither a move nor a
                // removal. Its addition is in movedAdds too, so the pair is not reported at all.
                const int to = movedTo[removedSeen++];
                // A row that kept its number did not move: the rows around it did.
                if (to >= 0 && b[to].index != a[k].index)
                    lines.add(row.arg(a[k].index + 1) + u' ' +
                                  lines.t(u"Cmp_Row_Moved").arg(b[to].index + 1) + u' ' +
                                  rowText(*a[k].cells),
                              table, b[to].index);
                else if (to < 0)
                    removed.append(k);
            } else if (!movedAdds.contains(k)) {
                added.append(k);
            }
        }
        // Pairs are taken in order and stop at the first pair that shares no cell. For example,
        // with removed [x1, x2] and added [y1, y2], if x1 and y1 share a phone number but x2 and
        // y2 share nothing, x1→y1 is one changed row and x2 and y2 are reported as removed and
        // added.
        qsizetype paired = 0;
        for (; paired < removed.size() && paired < added.size(); ++paired) {
            const config::TableRow &x = *a[removed[paired]].cells, &y = *b[added[paired]].cells;
            bool shares = false;
            const config::TableRow &xv = a[removed[paired]].value, &yv = b[added[paired]].value;
            // Sharing is judged on normalised values, and an empty cell never counts as shared.
            for (int c = 0; c < 3; ++c)
                shares = shares || (!xv[c].isEmpty() && xv[c] == yv[c]);
            if (!shares)
                break;
            const int at = b[added[paired]].index;
            // A change is decided on normalised values but shown with the cells as typed, so a
            // profile changed only from "03" to "3" is not reported. The change is filed under its
            // row number in the second table.
            for (int c = 0; c < 3; ++c)
                if (xv[c] != yv[c])
                    lines.add(row.arg(at + 1) + QStringLiteral(", ") + header[c] + u' ' + lines.shown(x[c]) +
                                  QStringLiteral(" → ") + lines.shown(y[c]),
                              table, at);
        }
        for (qsizetype r = paired; r < removed.size(); ++r)
            lines.add(row.arg(a[removed[r]].index + 1) + u' ' + lines.t(u"Cmp_Row_Removed") + u' ' +
                          rowText(*a[removed[r]].cells),
                      table, a[removed[r]].index);
        for (qsizetype r = paired; r < added.size(); ++r)
            lines.add(row.arg(b[added[r]].index + 1) + u' ' + lines.t(u"Cmp_Row_Added") + u' ' +
                          rowText(*b[added[r]].cells),
                      table, b[added[r]].index);
    }
}

// Each slot is half an hour: slot / 2 gives the hour and an odd slot is half past. For example,
// slot 17 gives "08.30".
QString slotTime(int slot)
{
    return QStringLiteral("%1.%2")
        .arg(slot / 2, 2, 10, QLatin1Char('0'))
        .arg(slot % 2 ? 30 : 0, 2, 10, QLatin1Char('0'));
}

// The half hours switched on and off, as ranges "08.00-12.00".
void compareSlots(Lines &lines, const QString &prefix, const config::DaySlots &a, const config::DaySlots &b)
{
    // The first pass collects the slots that the second configuration switched on, and the second
    // pass collects those it switched off.
    for (const bool on : {true, false}) {
        QStringList ranges;
        for (int s = 0; s < config::kSlotsPerDay;) {
            if (a[s] != b[s] && b[s] == on) {
                int e = s;
                // A range grows while the following slots changed in the same direction. Its end
                // is printed as the start of the first slot after it, and the end of the day as
                // "24.00". For example, slots 16 to 23 newly on give "08.00-12.00".
                while (e + 1 < config::kSlotsPerDay && a[e + 1] != b[e + 1] && b[e + 1] == on)
                    ++e;
                ranges << slotTime(s) + u'-' +
                              (e + 1 == config::kSlotsPerDay ? QStringLiteral("24.00") : slotTime(e + 1));
                s = e + 1;
            } else {
                ++s;
            }
        }
        if (!ranges.isEmpty())
            lines.add(prefix + ranges.join(QStringLiteral(", ")) + u' ' +
                      lines.t(on ? u"Cmp_Slots_Added" : u"Cmp_Slots_Removed"));
    }
}

// Impulse, and any value that is neither Set nor Reset, gets the pulse text.
QString operationName(const Lines &lines, config::Operation op)
{
    switch (op) {
    case config::Operation::Set:
        return lines.t(u"Cmp_Op_Set");
    case config::Operation::Reset:
        return lines.t(u"Cmp_Op_Reset");
    case config::Operation::Impulse:
        break;
    }
    return lines.t(u"Cmp_Op_Pulse");
}

void compareAction(Lines &lines, const char16_t *name, const config::CallAction &a,
                   const config::CallAction &b)
{
    const QString prefix = lines.t(name) + QStringLiteral(", ");
    if (a.enable != b.enable)
        lines.add(prefix + lines.onOff(a.enable) + QStringLiteral(" → ") + lines.onOff(b.enable));
    if (a.operation != b.operation)
        lines.add(prefix + operationName(lines, a.operation) + QStringLiteral(" → ") +
                  operationName(lines, b.operation));
    // The pulse duration is compared as an integer, so "0500" and "500" are one value.
    if (!sameInteger(a.delayTime, b.delayTime))
        lines.add(prefix + lines.t(u"Cmp_Pulse_Duration") + u' ' + lines.shown(a.delayTime) +
                  QStringLiteral(" → ") + lines.shown(b.delayTime));
}

// The fields of the panel that holds a table, each panel one place.
void compareFields(Lines &lines, int table, const config::InputEvent &x, const config::InputEvent &y)
{
    // Even tables are rising edges and odd tables falling edges of input table/2 + 1. For example,
    // table 3 is the falling edge of input 2.
    lines.setPlace(Place::InputEvent, table,
                   lines.t(table % 2 ? u"Cmp_Place_Fall" : u"Cmp_Place_Rise").arg(table / 2 + 1));
    lines.flag(u"Cmp_Enabled", x.enSms, y.enSms);
    lines.number(u"Cmp_Delay", x.timeDelay, y.timeDelay);
}

void compareFields(Lines &lines, int table, const config::AnalogThreshold &x,
                   const config::AnalogThreshold &y)
{
    // The table right after the digital inputs' tables is the high threshold, and any other analog
    // table is the low threshold.
    const bool high = table == 2 * config::kDigitalInputs;
    lines.setPlace(Place::InputEvent, table, lines.t(high ? u"Cmp_Place_High" : u"Cmp_Place_Low"));
    lines.flag(u"Cmp_Enabled", x.enSms, y.enSms);
    lines.volts(u"Cmp_Level", x.value, y.value);
    lines.volts(u"Cmp_Return", x.valueHys, y.valueHys);
    lines.number(u"Cmp_Delay", x.timeDelay, y.timeDelay);
}

int outputOf(int table)
{
    // Each output has two tables after the input tables, its SMS table and then its call table.
    // For example, table kInputTables + 3 gives output 1, shown as output 2.
    return (table - config::kInputTables) / 2;
}

void compareFields(Lines &lines, int table, const config::OutputSms &x, const config::OutputSms &y)
{
    const int o = outputOf(table);
    // The index is the output, not the table, so an output's SMS and call panels share an index
    // and are told apart by Place.
    lines.setPlace(Place::OutputSms, o, lines.t(u"Cmp_Place_Output_Sms").arg(o + 1));
    lines.flag(u"Cmp_Enabled", x.enable, y.enable);
    lines.flag(u"Cmp_Set_On", x.set, y.set);
    lines.text(u"Cmp_Set_Text", x.setText, y.setText);
    lines.flag(u"Cmp_Reset_On", x.reset, y.reset);
    lines.text(u"Cmp_Reset_Text", x.resetText, y.resetText);
    lines.flag(u"Cmp_Pulse_On", x.impulse, y.impulse);
    lines.text(u"Cmp_Pulse_Text", x.impulseText, y.impulseText);
    lines.number(u"Cmp_Pulse_Duration", x.delayImpulse, y.delayImpulse);
    lines.flag(u"Cmp_Check_Number", x.checkPhoneNumber, y.checkPhoneNumber);
    lines.flag(u"Cmp_Check_Password", x.checkPassword, y.checkPassword);
    lines.text(u"Cmp_Password", x.password, y.password);
    lines.flag(u"Cmp_Echo", x.sendBack, y.sendBack);
}

void compareFields(Lines &lines, int table, const config::OutputCall &x, const config::OutputCall &y)
{
    const int o = outputOf(table);
    lines.setPlace(Place::OutputCall, o, lines.t(u"Cmp_Place_Output_Call").arg(o + 1));
    lines.flag(u"Cmp_Enabled", x.enable, y.enable);
    lines.number(u"Cmp_Rings", x.ringNumber, y.ringNumber);
    lines.number(u"Cmp_HangUp_Rings", x.hangUpRing, y.hangUpRing);
    compareAction(lines, u"Cmp_Action_HangUp", x.hangUp, y.hangUp);
    compareAction(lines, u"Cmp_Action_Below", x.under, y.under);
    compareAction(lines, u"Cmp_Action_Above", x.above, y.above);
}

} // namespace

QList<Difference> compareConfigurations(const Configuration &a, const Configuration &b,
                                        const lang::LanguageTexts &texts)
{
    Lines lines(texts);
    lines.setPlace(Place::Phone, 0, lines.t(u"Cmp_Place_Phone"));
    lines.text(u"Cmp_Pin", a.pin, b.pin);
    lines.flag(u"Cmp_Dst", a.dst, b.dst);

    // The panels of the input and output pages, each with its table.
    config::forEachTable(a, b, [&](int table, const auto &x, const auto &y) {
        compareFields(lines, table, x, y);
        compareTable(lines, table, x.list, y.list);
    });

    const char16_t *weekly[3] = {u"TntL_Pro_Week1_Week1", u"TntL_Pro_Week1_Week2", u"TntL_Pro_Week1_Week3"};
    const char16_t *days[7] = {u"TntL_Pro_Week_Mon", u"TntL_Pro_Week_Tue", u"TntL_Pro_Week_Wed",
                               u"TntL_Pro_Week_Thu", u"TntL_Pro_Week_Fri", u"TntL_Pro_Week_Sat",
                               u"TntL_Pro_Week_Sun"};
    for (int p = 0; p < config::kWeeklyProfiles; ++p) {
        lines.setPlace(Place::WeeklyProfile, p, lines.t(weekly[p]));
        lines.flag(u"Cmp_Enabled", a.weeklyProfiles[p].enabled, b.weeklyProfiles[p].enabled);
        for (int d = 0; d < config::kDaysPerWeek; ++d)
            compareSlots(lines, lines.t(days[d]) + QStringLiteral(": "), a.weeklyProfiles[p].days[d],
                         b.weeklyProfiles[p].days[d]);
    }
    for (int p = 0; p < config::kDailyProfiles; ++p) {
        lines.setPlace(Place::DailyProfile, p, lines.t(u"Cmp_Place_Daily").arg(p + 1));
        lines.flag(u"Cmp_Enabled", a.dailyProfiles[p].enabled, b.dailyProfiles[p].enabled);
        // Daily profiles have no days, so their ranges carry no prefix.
        compareSlots(lines, QString(), a.dailyProfiles[p].timeSlots, b.dailyProfiles[p].timeSlots);
    }
    return lines.take();
}

} // namespace app
