/*
 * Maps the ten table indexes to their names, caption keys and kind through the fixed kTables
 * array. The array's order must match the numbering of config::forEachTable and of the row checks.
 * tableOf finds a table in the record by walking forEachTable. asStored and checkTableRow use the
 * output flag to pick the column layout. The header functions turn caption keys into texts in one
 * language or in all of them, which is what a CSV header is matched against.
 */
#include "TableCatalog.h"

#include "lang/LanguageTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace app {
namespace {

// The output tables must follow the inputs: checkTableRow passes table minus config::kInputTables
// to the output check.
constexpr TableInfo kTables[kTableCount] = {
    {"DI1_F0T1", {u"SG_SMS_DI1_F0T1_T1", u"SG_SMS_DI1_F0T1_T2", u"SG_SMS_DI1_F0T1_T3"}, false},
    {"DI1_F1T0", {u"SG_SMS_DI1_F1T0_T1", u"SG_SMS_DI1_F1T0_T2", u"SG_SMS_DI1_F1T0_T3"}, false},
    {"DI2_F0T1", {u"SG_SMS_DI2_F0T1_T1", u"SG_SMS_DI2_F0T1_T2", u"SG_SMS_DI2_F0T1_T3"}, false},
    {"DI2_F1T0", {u"SG_SMS_DI2_F1T0_T1", u"SG_SMS_DI2_F1T0_T2", u"SG_SMS_DI2_F1T0_T3"}, false},
    {"AI1_High", {u"SG_SMS_AI1_High_T1", u"SG_SMS_AI1_High_T2", u"SG_SMS_AI1_High_T3"}, false},
    {"AI1_Low", {u"SG_SMS_AI1_Low_T1", u"SG_SMS_AI1_Low_T2", u"SG_SMS_AI1_Low_T3"}, false},
    {"DO1_SMS", {u"SG_DO1_SMS_T1", u"SG_DO1_SMS_T2", u"SG_DO1_SMS_T3"}, true},
    {"DO1_CALL", {u"SG_DO1_CALL_T1", u"SG_DO1_CALL_T2", u"SG_DO1_CALL_T3"}, true},
    {"DO2_SMS", {u"SG_DO2_SMS_T1", u"SG_DO2_SMS_T2", u"SG_DO2_SMS_T3"}, true},
    {"DO2_CALL", {u"SG_DO2_CALL_T1", u"SG_DO2_CALL_T2", u"SG_DO2_CALL_T3"}, true},
};

// Visits every table of the record and keeps the address of the one numbered `table`. T carries
// the constness, so one template serves both tableOf overloads; the index is checked only by the
// assert.
template <typename T, typename C> T &tableIn(C &c, int table)
{
    Q_ASSERT(table >= 0 && table < kTableCount);
    T *found = nullptr;
    config::forEachTable(c, [&](int t, auto &part) {
        if (t == table)
            found = &part.list;
    });
    return *found;
}

// Captions may hold "&&" for a shown "&".
QString caption(const lang::LanguageTexts &texts, const char16_t *key)
{
    QString text = texts.text(QStringView(key));
    // "Phone && Fax" shows as "Phone & Fax".
    text.replace(QLatin1String("&&"), QLatin1String("&"));
    return text;
}

} // namespace

const TableInfo &tableInfo(int table)
{
    // `table` must lie in 0 to kTableCount - 1.
    return kTables[table];
}

std::optional<int> tableByName(const QString &name)
{
    // A linear search: "do1_sms" gives 6, and an unknown name gives nullopt.
    for (int t = 0; t < kTableCount; ++t)
        if (name.compare(QLatin1String(kTables[t].name), Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

QStringList tableNames()
{
    QStringList names;
    for (const TableInfo &t : kTables)
        names << QLatin1String(t.name);
    return names;
}

config::SmsTable &tableOf(config::Configuration &configuration, int table)
{
    return tableIn<config::SmsTable>(configuration, table);
}

const config::SmsTable &tableOf(const config::Configuration &configuration, int table)
{
    return tableIn<const config::SmsTable>(configuration, table);
}

config::TableRow asStored(int table, config::TableRow row)
{
    // The phone is column 0 of an output table (phone, profile, description) and column 1 of an
    // input table (message, phone, description).
    QString &phone = row[kTables[table].output ? 0 : 1];
    phone = config::withoutPhoneSeparators(phone);
    if (kTables[table].output) {
        // The profile drop-down's caption, "1 - Weekly 1" in whatever
        // language: its number is the profile.
        static const QRegularExpression caption(QStringLiteral("^\\s*([0-9]) - \\S.*$"));
        const QRegularExpressionMatch match = caption.match(row[1]);
        if (match.hasMatch())
            row[1] = match.captured(1);
    }
    return row;
}

config::RowRefusal checkTableRow(int table, const config::TableRow &row)
{
    // Output tables check phone and profile; input tables check message and phone with their own
    // index.
    if (kTables[table].output)
        return config::checkOutputRow(row[0], row[1], table - config::kInputTables);
    return config::checkInputRow(row[0], row[1], table);
}

QStringList tableHeader(int table, const lang::LanguageTexts &texts)
{
    QStringList header;
    for (const char16_t *key : kTables[table].header)
        header << caption(texts, key);
    return header;
}

QList<QStringList> tableHeadersOfAllLanguages(int table, const QString &languageFolder)
{
    QList<QStringList> headers;
    lang::LanguageTexts texts;
    headers << tableHeader(table, texts);
    // The default-constructed texts give the built-in English header first; codes 1 to 4 then load
    // each language file present into the same texts, so there are one to five headers.
    for (int code = 1; code <= 4; ++code) {
        const QString file = QDir(languageFolder).filePath(lang::languageFileName(code));
        if (QFileInfo(file).isFile() && texts.loadLanguageFile(file))
            headers << tableHeader(table, texts);
    }
    return headers;
}

} // namespace app
