/*
 * Serves the CSV export and import actions of one table editor. Each action ends editing in the
 * view first, then asks for a file through the editor's chooser. Export takes the table's rows
 * from the configuration, drops blank ones and writes the file atomically with the header in the
 * current language. Import reads a size-bounded file and parses it against the table's headers in
 * every language. It then asks whether to append or replace, converts each row to its stored form
 * and hands the rows to the editor's model.
 */
#include "TableCsvCommand.h"

#include "app/TableCatalog.h"
#include "app/TableCsv.h"
#include "config/FileAccess.h"
#include "lang/LanguageTexts.h"
#include "ui/PageContext.h"
#include "ui/widgets/SmsTableEditor.h"
#include "ui/widgets/SmsTableView.h"

#include <QDir>
#include <QFileInfo>

namespace ui {

TableCsvCommand::TableCsvCommand(SmsTableEditor *editor, PageContext &context)
    : QObject(editor), m_editor(editor), m_context(context)
{
    connect(editor, &SmsTableEditor::exportRequested, this, &TableCsvCommand::exportCsv);
    connect(editor, &SmsTableEditor::importRequested, this, &TableCsvCommand::importCsv);
}

QString TableCsvCommand::askFile(bool save)
{
    const lang::LanguageTexts &texts = m_context.texts();
    // The suggested file name is the table's catalog name plus ".csv". Saving starts at that file
    // in the home folder; opening starts in the home folder itself.
    const QString name = QLatin1String(app::tableInfo(int(m_editor->id())).name) + QStringLiteral(".csv");
    return m_editor->chooseCsvFile(save,
                                   texts.messageText(save ? u"Csv_Export_Dialog" : u"Csv_Import_Dialog"),
                                   save ? QDir::home().filePath(name) : QDir::homePath(),
                                   texts.messageText(u"Csv_Filter") + QStringLiteral(" (*.csv)"));
}

void TableCsvCommand::exportCsv()
{
    // An editor without a model has no table to export.
    if (!m_editor->model())
        return;
    m_editor->view()->finishEditing();
    QString path = askFile(true);
    if (path.isEmpty())
        return;
    // Only a name without a suffix gets ".csv": "plan" becomes "plan.csv", while "plan.txt" is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    const int table = int(m_editor->id());
    QList<config::TableRow> rows;
    for (const config::TableRow &row : app::tableOf(m_context.configuration(), table).rows()) {
        // A row is skipped only when all of its first three cells are empty.
        if (!row[0].isEmpty() || !row[1].isEmpty() || !row[2].isEmpty())
            rows.append(row);
    }
    const config::fileaccess::WriteResult written = config::fileaccess::writeFileAtomically(
        path, app::writeTableCsv(app::tableHeader(table, m_context.texts()), rows));
    if (!written.ok)
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Write_File"), MessageButtons::Ok,
                              QDir::toNativeSeparators(path) + QLatin1Char('\n') + written.error);
}

void TableCsvCommand::importCsv()
{
    if (!m_editor->model())
        return;
    m_editor->view()->finishEditing();
    const QString path = askFile(false);
    if (path.isEmpty())
        return;
    const config::fileaccess::ReadResult read =
        config::fileaccess::readRegularFile(path, config::fileaccess::kMaxTextFileBytes);
    if (!read.ok()) {
        m_context.showMessage(MessageKind::Error, QStringLiteral("Error_Csv_Read"), MessageButtons::Ok,
                              QDir::toNativeSeparators(path) + QLatin1Char('\n') + read.reason());
        return;
    }
    const int table = int(m_editor->id());
    const lang::LanguageTexts &texts = m_context.texts();
    // Headers come from every language in the language folder, so a file whose header is in
    // another language is still matched.
    const app::CsvTable csv = app::readTableCsv(
        read.bytes, app::tableHeadersOfAllLanguages(table, m_context.session().workspace().languageFolder()));
    if (!csv.ok()) {
        m_context.showText(MessageKind::Error, app::csvErrorText(csv, texts, app::tableHeader(table, texts)));
        return;
    }
    // Rows the table does not keep (only a phone number) are left out, and said so.
    QString question = texts.messageText(u"Csv_Import_Question").arg(csv.rows.size());
    if (const QString leftOut = app::csvLeftOutText(csv, texts); !leftOut.isEmpty())
        question += QLatin1Char('\n') + leftOut;
    const MessageAnswer answer = m_context.askChoice(
        MessageKind::Information, question,
        {QStringLiteral("Csv_Append"), QStringLiteral("Csv_Replace"), QStringLiteral("Csv_Cancel")});
    // Append answers Yes and Replace answers No, following the button order; anything else
    // cancels.
    if (answer != MessageAnswer::Yes && answer != MessageAnswer::No)
        return;
    QList<config::TableRow> rows;
    rows.reserve(csv.rows.size());
    for (const config::TableRow &row : csv.rows)
        rows.append(app::asStored(table, row));
    // Rows the save would refuse come in and carry the cells' marks, so that
    // the user sees them all at once rather than losing the file.
    m_editor->model()->importRows(rows, answer == MessageAnswer::Yes);
}

} // namespace ui
