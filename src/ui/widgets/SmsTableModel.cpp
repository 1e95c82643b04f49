/*
 * Presents one configuration row table as a three-column Qt model and carries out the table
 * buttons' row operations on the record it holds by reference. Reads go straight to the record.
 * Every user change goes through setData or one of the row operations: each writes the record,
 * tells the views through the Qt begin/end or dataChanged calls, and then emits edited(). Cell
 * colours and tooltips come from cellRefusal, which runs the save-time input or output row check
 * on one cell at a time. reload() only resets the views, for a record replaced from outside.
 */
#include "SmsTableModel.h"

#include "config/ConfigurationChecks.h"
#include "config/XmlText.h"
#include "lang/LanguageTexts.h"
#include "ui/widgets/Theme.h"

#include <QColor>

namespace ui {

bool isOutputTable(TableId id)
{
    // Relies on the enum's order: every id from DO1_SMS on is one of the four output tables.
    return id >= TableId::DO1_SMS;
}

int phoneColumn(TableId id)
{
    // Input rows are message, phone, description; output rows are phone, profile, description.
    return isOutputTable(id) ? 0 : 1;
}

int profileColumn(TableId id)
{
    return isOutputTable(id) ? 1 : -1;
}

SmsTableModel::SmsTableModel(config::SmsTable &table, TableId id, const lang::LanguageTexts &texts,
                             QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_id(id), m_texts(texts)
{
}

int SmsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rowCount());
}

int SmsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

config::RowRefusal SmsTableModel::cellRefusal(int row, int column) const
{
    const QString &cell = m_table.row(row)[column];
    // The description column is never checked, and an empty cell is never refused.
    if (column == 2 || cell.isEmpty())
        return {};
    // The check's index of a table is its place in TableId.
    config::RowRefusal refusal;
    if (isOutputTable(m_id)) {
        // DO1_SMS gives list 0, DO2_SMS list 2 and DO2_CALL list 3.
        const int list = int(m_id) - int(TableId::DO1_SMS);
        // The cell's value goes in its own column's slot of the check, and the other slot stays
        // empty.
        refusal =
            column == 0 ? config::checkOutputRow(cell, {}, list) : config::checkOutputRow({}, cell, list);
    } else {
        // An input table's enum value is its event number, so AI1_Low is event 5.
        const int event = int(m_id);
        refusal =
            column == 0 ? config::checkInputRow(cell, {}, event) : config::checkInputRow({}, cell, event);
    }
    return refusal;
}

QVariant SmsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table.row(index.row())[index.column()];
    case Qt::BackgroundRole:
        // An invalid variant leaves the style's own background. SmsTableView also tests this
        // role's validity to frame a selected refused cell.
        if (cellRefusal(index.row(), index.column()).refused())
            return theme::kRefusedCell;
        return {};
    case kCellNameRole:
        // For column 1 and index row 2, this joins the simplified header caption with row number 3
        // in the language's pattern.
        return m_texts.messageText(u"Acc_Cell_Name")
            .arg(headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().simplified())
            .arg(index.row() + 1);
    case Qt::AccessibleTextRole: {
        // A screen reader says a word for an empty cell, not nothing.
        const QString &text = m_table.row(index.row())[index.column()];
        return text.isEmpty() ? m_texts.messageText(u"Acc_Empty_Cell") : text;
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const config::RowRefusal refusal = cellRefusal(index.row(), index.column());
        if (!refusal.refused())
            return {};
        // The text the refused save shows for this row.
        const QString key = refusal.key.toString();
        const QString text = config::failureText({0, key, index.row() + 1}, m_texts.messageText(key));
        // The tooltip passes through plainToolTip so markup-like text shows literally. The screen
        // reader's description gets the text as it is.
        return role == Qt::ToolTipRole ? plainToolTip(text) : text;
    }
    default:
        return {};
    }
}

bool SmsTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Characters the file cannot store never reach the record, nor do the
    // separators of a phone number, however the text arrives.
    QString text = config::xmlCharactersOnly(value.toString());
    if (index.column() == phoneColumn(m_id))
        text = withoutPhoneSeparators(text);
    // Writing the same text again reports success without signals, so closing an unchanged editor
    // does not count as an edit.
    if (m_table.row(index.row())[index.column()] == text)
        return true;
    m_table.setCell(index.row(), index.column(), text);
    // Background and tooltip are listed because a changed value can change the cell's refusal.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole, Qt::ToolTipRole});
    emit edited();
    return true;
}

Qt::ItemFlags SmsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No cell is ever read-only.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant SmsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1; // data rows count from 1, as the save-time messages do
    return section >= 0 && section < 3 ? QVariant(m_headers[section]) : QVariant();
}

bool SmsTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only the three column captions can be set, under either the edit or the display role.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= 3)
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void SmsTableModel::addRow()
{
    const int row = rowCount();
    // Begin/end around the append lets views insert the one new row instead of reloading.
    beginInsertRows({}, row, row);
    m_table.appendRow();
    endInsertRows();
    emit edited();
}

void SmsTableModel::duplicateRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Duplicating row 1 of three puts its copy at 2 and moves the old row 2 to 3. The whole list
    // is then written back at once.
    QList<config::TableRow> rows = m_table.rows();
    beginInsertRows({}, row + 1, row + 1);
    rows.insert(row + 1, rows.at(row));
    m_table.setRows(std::move(rows));
    endInsertRows();
    emit edited();
}

void SmsTableModel::deleteRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // A table keeps at least one row. With one row left, the record blanks it, the row count stays
    // 1, and only its three cells are reported changed.
    if (rowCount() == 1) {
        m_table.removeRow(row); // blanks it
        emit dataChanged(index(0, 0), index(0, 2));
    } else {
        beginRemoveRows({}, row, row);
        m_table.removeRow(row);
        endRemoveRows();
    }
    emit edited();
}

void SmsTableModel::clearCells()
{
    m_table.blankCells();
    // Every row keeps its place, so a data change over all cells suffices without a reset.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 2));
    emit edited();
}

void SmsTableModel::importRows(const QList<config::TableRow> &rows, bool append)
{
    QList<config::TableRow> all;
    if (append) {
        // Without append, the imported rows replace all rows. With it, a new table's single blank
        // row followed by two imported rows leaves two rows, not three.
        all = m_table.rows();
        // The blank rows at the end (a new table's one row) would stand
        // between the rows kept and those brought in.
        while (!all.isEmpty() && config::SmsTable::isBlank(all.last()) && all.last()[1].isEmpty())
            all.removeLast();
    }
    all.append(rows);
    // A reset, since any number of rows may change at once.
    beginResetModel();
    m_table.setRows(std::move(all));
    endResetModel();
    emit edited();
}

void SmsTableModel::reload()
{
    // Nothing changes in the record here. The reset makes views re-read rows and cells, and no
    // edited() is emitted.
    beginResetModel();
    endResetModel();
}

} // namespace ui
