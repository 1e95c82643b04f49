/*
 * Builds the printable Report of a configuration. buildSheet fills the title and summary, then
 * phoneSection, inputSection, outputSection and profileSection each open a section on one
 * SheetWriter and append headings, field lists, tables and slot grids to it in that order.
 * SheetWriter owns the Report under construction and the display rules every section shares:
 * captions from the language texts, on/off words, volts with the language's decimal mark, masked
 * secrets and long texts cut to kShownCharacters. Blocks go to the section opened last, so each
 * section function calls section() before adding anything.
 */
#include "SheetBuilder.h"

#include "config/Numbers.h"
#include "lang/LanguageTexts.h"
#include "report/ImageDigest.h"

#include <functional>
#include <tuple>

namespace report {

namespace {

// Caption keys of the week days, Monday first; profileSection pairs them by position with the days
// of a weekly profile to label the grid rows.
const char16_t *const kDayKeys[config::kDaysPerWeek] = {
    u"TntL_Pro_Week_Mon", u"TntL_Pro_Week_Tue", u"TntL_Pro_Week_Wed", u"TntL_Pro_Week_Thu",
    u"TntL_Pro_Week_Fri", u"TntL_Pro_Week_Sat", u"TntL_Pro_Week_Sun"};

// Numbers as the device reads them ("007" is 7); a text that is no number
// stays as typed, and the image digest line then says why it does not build.
QString integer(const QString &text)
{
    const std::optional<qint32> n = config::parseInteger(text);
    return n ? QString::number(*n) : text;
}

// Codes 2 to 4 get their own tag, and 1 or any other code gets "en"; the same 2..4 range picks the
// decimal comma in SheetWriter, so the two stay in step.
QString languageTag(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("it");
    case 3:
        return QStringLiteral("de");
    case 4:
        return QStringLiteral("es");
    default:
        return QStringLiteral("en");
    }
}

// Holds the Report being built together with the language texts and the choices for secrets and
// decimal mark. Every block method adds to the last section, so a section must be opened before
// any heading, fields, table or grid.
class SheetWriter
{
public:
    // English writes volts with a decimal point, Italian, German and
    // Spanish with a decimal comma, as the window shows them.
    SheetWriter(const lang::LanguageTexts &texts, bool secrets, int languageCode)
        : m_texts(texts), m_secrets(secrets), m_decimalComma(languageCode >= 2 && languageCode <= 4)
    {
    }

    // A caption as a printed text shows it: "&&" is one "&", no blanks
    // around it.
    QString caption(const QString &key) const
    {
        // Example: a text " Save && Exit " becomes "Save & Exit".
        return m_texts.text(key).replace(QStringLiteral("&&"), QStringLiteral("&")).trimmed();
    }
    QString onOff(bool on) const
    {
        return caption(on ? QStringLiteral("Rep_On") : QStringLiteral("Rep_Off"));
    }
    // The device counts a volt text that is no number as 0 V.
    QString volts(const QString &text) const
    {
        // parseVolts failing gives 0.0, printed as "0". QString::number writes a dot as its only
        // decimal mark, so one replace is enough: 12.5 becomes "12,5" with the decimal comma.
        QString shown = QString::number(config::parseVolts(text).value_or(0.0));
        if (m_decimalComma)
            shown.replace(u'.', u',');
        return shown;
    }
    // With secrets hidden, the mask replaces the text whatever its length, an empty one included,
    // so the sheet does not show how long the PIN or password is.
    QString secret(const QString &text) const { return m_secrets ? text : QString::fromUtf16(kMask); }

    Section &section(const QString &titleKey)
    {
        // Appends a section with a translated title and no blocks. The returned reference is good
        // only until the next section is appended, since the list may move its items.
        m_report.sections.append({caption(titleKey), {}});
        return m_report.sections.last();
    }
    void heading(const QString &text)
    {
        Block b;
        b.kind = Block::Kind::Heading;
        b.heading = text;
        current().blocks.append(b);
    }
    void fields(QList<Field> lines)
    {
        Block b;
        b.kind = Block::Kind::Fields;
        // Only the values are cut by shown(); the labels are captions and stay whole.
        for (Field &f : lines)
            f.value = shown(f.value);
        b.fields = std::move(lines);
        current().blocks.append(b);
    }
    // One row per stored row of the table: a row that the file does not keep
    // does not reach the device either.
    void table(const QString &headerPrefix, const QList<int> &weights, const config::SmsTable &rows,
               const std::function<QStringList(const config::TableRow &)> &cells)
    {
        Block b;
        b.kind = Block::Kind::Table;
        // Header keys are the prefix followed by 1, 2 and 3: inputSection passes
        // "SG_SMS_DI1_F0T1_T", giving "SG_SMS_DI1_F0T1_T1" to "SG_SMS_DI1_F0T1_T3".
        for (int i = 1; i <= 3; ++i)
            b.table.header.append(caption(headerPrefix + QString::number(i)));
        b.table.weights = weights;
        for (const config::TableRow &row : rows.rows()) {
            if (config::SmsTable::isBlank(row))
                continue;
            // The callback picks what each column shows for a row; every resulting cell is then
            // cut like any other configuration text.
            QStringList shownCells = cells(row);
            for (QString &cell : shownCells)
                cell = shown(cell);
            b.table.rows.append(shownCells);
        }
        current().blocks.append(b);
    }
    void grid(SlotGrid g)
    {
        Block b;
        b.kind = Block::Kind::Grid;
        b.grid = std::move(g);
        current().blocks.append(b);
    }

    Report &report() { return m_report; }
    const lang::LanguageTexts &texts() const { return m_texts; }

private:
    // Uses last() on the sections, so it needs a section opened by section() before it is called.
    Section &current() { return m_report.sections.last(); }

    // A text of the configuration as the sheet shows it: a long one is cut
    // with a note of what is left out. The device keeps at most 64
    // characters of a message and descriptions never reach it, while laying
    // out a text without blanks takes time that grows with the square of
    // its length.
    QString shown(const QString &text) const
    {
        // Example with 256 kept characters: a 300-character text gives its first 256 characters, a
        // blank and the note filled with 44.
        if (text.size() <= kShownCharacters)
            return text;
        qsizetype keep = kShownCharacters;
        // If the last kept unit starts a surrogate pair, it is dropped too so that no character is
        // split in half; the note then counts 45 for the same 300-unit text.
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        return text.left(keep) + u' ' + m_texts.messageText(u"Rep_Text_Cut").arg(text.size() - keep);
    }

    // Referenced, not owned: the texts passed to the constructor must outlive the writer.
    const lang::LanguageTexts &m_texts;
    bool m_secrets;
    bool m_decimalComma;
    // Filled in place through report() and the block methods; buildSheet returns it by value at
    // the end.
    Report m_report;
};

// The PIN passes through secret(), so it shows only when secrets are included; daylight saving
// time shows as an on/off word.
void phoneSection(SheetWriter &w, const config::Configuration &c)
{
    w.section(QStringLiteral("TntL_Title_PhoneSet"));
    w.fields({{w.caption(QStringLiteral("TntL_SubTitle_PhoneSet_Pin")), w.secret(c.pin)},
              {w.caption(QStringLiteral("CB_PS_DST")), w.onOff(c.dst)}});
}

void inputTable(SheetWriter &w, const QString &headerPrefix, const config::SmsTable &list)
{
    // Input tables show their three stored cells as they are, in stored order.
    w.table(headerPrefix, {5, 3, 3}, list, [](const config::TableRow &row) {
        return QStringList{row[0], row[1], row[2]};
    });
}

void inputSection(SheetWriter &w, const config::Configuration &c)
{
    w.section(QStringLiteral("TntL_Title_Input"));
    const QString delay = w.caption(QStringLiteral("Rep_Delay_Ms"));
    // n counts from 1 for the caption keys ("DI1", "DI2") and picks the input at index n - 1.
    for (int n = 1; n <= config::kDigitalInputs; ++n) {
        const QString di = QStringLiteral("DI%1").arg(n);
        w.heading(w.caption(QStringLiteral("TntL_") + di));
        const config::DigitalInput &input = c.digitalInputs[n - 1];
        // Each input has two edges; the pairs point into the configuration so the loop reads the
        // stored events.
        for (const auto &[edge, event] : {std::pair{QStringLiteral("F0T1"), &input.f0t1},
                                          std::pair{QStringLiteral("F1T0"), &input.f1t0}}) {
            // Example: input 1, edge F0T1 gives "DI1_F0T1", hence the check box caption
            // "CB_DI1_F0T1" and the table prefix "SG_SMS_DI1_F0T1_T".
            const QString name = di + u'_' + edge;
            QList<Field> lines{{w.caption(QStringLiteral("CB_") + name), w.onOff(event->enSms)}};
            // The delay and the recipients table appear only when SMS is on for that edge;
            // otherwise the edge shows just its off line.
            if (event->enSms)
                lines.append({delay, integer(event->timeDelay)});
            w.fields(lines);
            if (event->enSms)
                inputTable(w, QStringLiteral("SG_SMS_%1_T").arg(name), event->list);
        }
    }
    w.heading(w.caption(QStringLiteral("TntL_AI1")));
    // Same layout for the high and the low threshold, with the level and return level shown as
    // volts.
    for (const auto &[side, level] : {std::pair{QStringLiteral("High"), &c.analogInput.high},
                                      std::pair{QStringLiteral("Low"), &c.analogInput.low}}) {
        QList<Field> lines{{w.caption(QStringLiteral("CB_AI1_") + side), w.onOff(level->enSms)}};
        if (level->enSms) {
            lines.append({w.caption(QStringLiteral("Rep_Level")), w.volts(level->value)});
            lines.append({w.caption(QStringLiteral("Rep_Return_Level")), w.volts(level->valueHys)});
            lines.append({delay, integer(level->timeDelay)});
        }
        w.fields(lines);
        if (level->enSms)
            inputTable(w, QStringLiteral("SG_SMS_AI1_%1_T").arg(side), level->list);
    }
}

// A disabled action reads as the off word. Set and Reset read as the caption prefix + "SET" or
// "RESET". Impulse, and any operation value the switch does not name, falls through to the impulse
// caption with its delay, e.g. "RB_DO1_CALL_Under_IMPULSE" then ", 500 ms".
QString actionWords(SheetWriter &w, const QString &prefix, const config::CallAction &action)
{
    if (!action.enable)
        return w.onOff(false);
    switch (action.operation) {
    case config::Operation::Set:
        return w.caption(prefix + QStringLiteral("SET"));
    case config::Operation::Reset:
        return w.caption(prefix + QStringLiteral("RESET"));
    case config::Operation::Impulse:
        break;
    }
    return w.caption(prefix + QStringLiteral("IMPULSE")) + QStringLiteral(", ") + integer(action.delayTime) +
           QStringLiteral(" ms");
}

void outputSection(SheetWriter &w, const config::Configuration &c)
{
    w.section(QStringLiteral("TntL_Title_Output"));
    for (int n = 1; n <= config::kDigitalOutputs; ++n) {
        const QString d = QStringLiteral("DO%1").arg(n);
        const config::OutputSms &sms = c.digitalOutputs[n - 1].sms;
        const config::OutputCall &call = c.digitalOutputs[n - 1].call;
        // The middle cell of a number row is a profile number, so it is shown with its name, e.g.
        // "1" as "1 - " followed by the first weekly profile's caption.
        auto numberRow = [&w](const config::TableRow &row) {
            return QStringList{row[0], profileName(row[1], w.texts()), row[2]};
        };

        w.heading(w.caption(QStringLiteral("TntL_%1_SMS").arg(d)));
        QList<Field> lines{{w.caption(QStringLiteral("CB_%1_SMS").arg(d)), w.onOff(sms.enable)}};
        if (sms.enable) {
            // Each command reads as the on word, ": " and its reply text when it is on, or just
            // the off word.
            for (const auto &[key, on, text] :
                 {std::tuple{QStringLiteral("SET"), sms.set, sms.setText},
                  std::tuple{QStringLiteral("RESET"), sms.reset, sms.resetText},
                  std::tuple{QStringLiteral("IMPULSE"), sms.impulse, sms.impulseText}}) {
                lines.append({w.caption(QStringLiteral("CB_%1_SMS_%2").arg(d, key)),
                              on ? w.onOff(true) + QStringLiteral(": ") + text : w.onOff(false)});
            }
            // Nested under sms.enable, so the pulse length appears only when SMS commands and the
            // impulse command are both on.
            if (sms.impulse)
                lines.append({w.caption(QStringLiteral("Rep_Pulse_Ms")), integer(sms.delayImpulse)});
        }
        // The device keeps the password and the allowed numbers whenever
        // their check is on, even with the commands by SMS off.
        if (sms.enable || sms.checkPassword) {
            lines.append({w.caption(QStringLiteral("CB_%1_SMS_PWD").arg(d)), w.onOff(sms.checkPassword)});
            if (sms.checkPassword)
                lines.append({w.caption(QStringLiteral("Rep_Password")), w.secret(sms.password)});
        }
        if (sms.enable || sms.checkPhoneNumber)
            lines.append({w.caption(QStringLiteral("CB_%1_SMS_TEL").arg(d)), w.onOff(sms.checkPhoneNumber)});
        if (sms.enable)
            lines.append({w.caption(QStringLiteral("CB_%1_SMS_Send_Back").arg(d)), w.onOff(sms.sendBack)});
        w.fields(lines);
        // The allowed-numbers table follows the same condition as the phone check line above it,
        // so the list shows whenever the device keeps it.
        if (sms.enable || sms.checkPhoneNumber) {
            w.heading(w.caption(QStringLiteral("TntL_%1_SMS_UserList").arg(d)));
            w.table(QStringLiteral("SG_%1_SMS_T").arg(d), {4, 4, 4}, sms.list, numberRow);
        }

        w.heading(w.caption(QStringLiteral("TntL_%1_CALL").arg(d)));
        // Reuses lines for the call block after the SMS block has been written out.
        lines = {{w.caption(QStringLiteral("CB_%1_CALL").arg(d)), w.onOff(call.enable)}};
        if (call.enable) {
            // Prefix of the action captions, e.g. "RB_DO1_CALL_", extended per action by "Under_",
            // "Above_" or "Hang_".
            const QString rb = QStringLiteral("RB_%1_CALL_").arg(d);
            lines.append(
                {w.caption(QStringLiteral("TntL_%1_CALL_Ring_Num").arg(d)), integer(call.ringNumber)});
            lines.append(
                {w.caption(QStringLiteral("TntL_%1_CALL_HangUp_Ring").arg(d)), integer(call.hangUpRing)});
            lines.append({w.caption(QStringLiteral("CB_%1_CALL_Under").arg(d)),
                          actionWords(w, rb + QStringLiteral("Under_"), call.under)});
            lines.append({w.caption(QStringLiteral("CB_%1_CALL_Above").arg(d)),
                          actionWords(w, rb + QStringLiteral("Above_"), call.above)});
            lines.append({w.caption(QStringLiteral("CB_%1_CALL_Hang_Up").arg(d)),
                          actionWords(w, rb + QStringLiteral("Hang_"), call.hangUp)});
        }
        w.fields(lines);
        if (call.enable) {
            w.heading(w.caption(QStringLiteral("Rep_Calling_Numbers")));
            w.table(QStringLiteral("SG_%1_CALL_T").arg(d), {4, 4, 4}, call.list, numberRow);
        }
    }
}

void profileSection(SheetWriter &w, const config::Configuration &c)
{
    w.section(QStringLiteral("Rep_Profiles"));
    const QString enabled = w.caption(QStringLiteral("Rep_Enabled"));
    QStringList days;
    // The day captions are looked up once and shared as row labels by every weekly grid.
    for (const char16_t *key : kDayKeys)
        days.append(w.caption(QString::fromUtf16(key)));
    for (int n = 1; n <= config::kWeeklyProfiles; ++n) {
        const config::WeeklyProfile &week = c.weeklyProfiles[n - 1];
        w.heading(w.caption(QStringLiteral("TntL_Pro_Week1_Week%1").arg(n)));
        w.fields({{enabled, w.onOff(week.enabled)}});
        // A profile that is off gives the device no slot at all.
        if (week.enabled)
            w.grid({days, {week.days.begin(), week.days.end()}});
    }
    for (int n = 1; n <= config::kDailyProfiles; ++n) {
        const config::DailyProfile &day = c.dailyProfiles[n - 1];
        // The daily caption holds a %1 that takes the profile number; the result is both the
        // heading and the grid's one row label.
        const QString name = w.caption(QStringLiteral("Rep_Profile_Daily")).arg(n);
        w.heading(name);
        w.fields({{enabled, w.onOff(day.enabled)}});
        if (day.enabled)
            w.grid({{name}, {day.timeSlots}});
    }
}

} // namespace

// A blank cell counts as 0 and gets the "always" name. A cell that is no number comes back as
// typed. 1..kWeeklyProfiles name a weekly profile; the next kDailyProfiles numbers name daily
// profiles counted from 1, so kWeeklyProfiles + 1 is daily 1. Any other number, or an empty
// looked-up name, shows only the number.
QString profileName(const QString &cell, const lang::LanguageTexts &texts)
{
    const std::optional<qint32> number = cell.trimmed().isEmpty() ? 0 : config::parseInteger(cell);
    if (!number)
        return cell;
    QString name;
    if (*number == 0)
        name = texts.text(u"Rep_Profile_Always");
    else if (*number >= 1 && *number <= config::kWeeklyProfiles)
        name = texts.text(QStringLiteral("TntL_Pro_Week1_Week%1").arg(*number));
    else if (*number > config::kWeeklyProfiles && *number <= config::kWeeklyProfiles + config::kDailyProfiles)
        name = texts.text(u"Rep_Profile_Daily").arg(*number - config::kWeeklyProfiles);
    const QString shown = QString::number(*number);
    return name.isEmpty() ? shown : shown + QStringLiteral(" - ") + name.trimmed();
}

QString shownDateTime(const QDateTime &moment)
{
    // A fixed pattern, independent of locale and language.
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

Report buildSheet(const config::Configuration &configuration, const lang::LanguageTexts &texts,
                  const SheetOptions &options)
{
    SheetWriter w(texts, options.includeSecrets, options.languageCode);
    Report &r = w.report();
    r.title = w.caption(QStringLiteral("Rep_Title"));
    r.configurationName = options.configurationName;
    r.languageTag = languageTag(options.languageCode);

    QString digest;
    // A failed image build shows the "not built" caption and the error; a built one shows its
    // SHA-256 only when secrets are included.
    if (const ImageDigest d = imageDigest(options.configurationXml); !d.ok())
        digest = w.caption(QStringLiteral("Rep_Image_Not_Built")) + u' ' + d.error;
    else if (options.includeSecrets)
        digest = d.sha256;
    else
        // The rest of the sheet and the digest together would give away a
        // masked PIN of a few digits by trying each one.
        digest = w.caption(QStringLiteral("Rep_Digest_Needs_Secrets"));
    // The summary rows keep this order on the sheet.
    r.summary = {
        {w.caption(QStringLiteral("Rep_Configuration")), options.configurationName},
        {w.caption(QStringLiteral("Rep_Date")), shownDateTime(options.date)},
        {w.caption(QStringLiteral("Rep_Program_Version")), options.programVersion},
        {w.caption(QStringLiteral("Rep_Image_Sha256")), digest},
        {w.caption(QStringLiteral("Rep_Secrets")),
         w.caption(options.includeSecrets ? QStringLiteral("Rep_Secrets_Shown")
                                          : QStringLiteral("Rep_Secrets_Masked"))},
    };
    // The sections appear in this order; each function opens its own section first.
    phoneSection(w, configuration);
    inputSection(w, configuration);
    outputSection(w, configuration);
    profileSection(w, configuration);
    return r;
}

} // namespace report
