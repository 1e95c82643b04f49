/*
 * Turns a config::FileCheck into the command line's ConfigurationCheck. The check is made by
 * config::checkConfigurationFile, and configurationCheckOf then picks the status and the text to
 * print. Texts come from their keys in built-in English. Both the filled-in elements and the rows
 * without text are carried along for an accepted or a refused file.
 */
#include "configuration_check.h"

#include "app/TableCatalog.h"
#include "config/ConfigurationChecks.h"
#include "lang/KeyTable.h"

namespace cli {

// The file is loaded and checked by config::checkConfigurationFile; this only converts the result.
ConfigurationCheck checkConfigurationFile(const QString &path)
{
    return configurationCheckOf(config::checkConfigurationFile(path));
}

namespace {

// Builds one line per row that has data but no text. The row number is shown one-based, so r.row 0
// prints as "row 1". The wording depends on whether the table is an output table.
QStringList rowsWithoutText(const config::FileCheck &check)
{
    QStringList lines;
    for (const config::RowWithoutText &r : check.rowsWithoutText) {
        const app::TableInfo &table = app::tableInfo(r.table);
        lines << QStringLiteral("%1 row %2 holds %3: the device gets it, the window would drop it")
                     .arg(QLatin1String(table.name))
                     .arg(r.row + 1)
                     .arg(table.output ? QStringLiteral("a profile but no phone number")
                                       : QStringLiteral("a phone number but no message"));
    }
    return lines;
}

} // namespace

// Only a Refused check gets a failure text. Missing and Unreadable carry the check's own error
// text, and their filled-in and row lists stay empty.
ConfigurationCheck configurationCheckOf(const config::FileCheck &check)
{
    switch (check.status) {
    case config::FileCheck::Status::Accepted:
        return {ConfigurationCheck::Status::Accepted, {}, check.filledIn, rowsWithoutText(check)};
    case config::FileCheck::Status::Refused:
        // This relies on a Refused check carrying a failure: its key is looked up in built-in
        // English and failureText adds the row.
        return {ConfigurationCheck::Status::Refused,
                config::failureText(*check.failure, lang::builtinText(check.failure->key)), check.filledIn,
                rowsWithoutText(check)};
    case config::FileCheck::Status::Missing:
        return {ConfigurationCheck::Status::Missing, check.error, {}};
    case config::FileCheck::Status::Unreadable:
        // Falls out of the switch to the Unreadable return below, which also covers any status
        // value outside the enum.
        break;
    }
    return {ConfigurationCheck::Status::Unreadable, check.error, {}};
}

} // namespace cli
