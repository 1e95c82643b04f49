// The CSV export and import of one table editor: asks for the file, writes
// the table with the header in the window's language, or reads rows into it
// (appended or in place of the table's, as the user chooses). A file that
// does not fit the table changes nothing.
#pragma once

#include <QObject>

namespace ui {

class PageContext;
class SmsTableEditor;

class TableCsvCommand : public QObject
{
    Q_OBJECT
public:
    // Answers the editor's CSV actions for as long as the editor lives.
    TableCsvCommand(SmsTableEditor *editor, PageContext &context);

    void exportCsv();
    void importCsv();

private:
    QString askFile(bool save);

    SmsTableEditor *m_editor;
    PageContext &m_context;
};

} // namespace ui
