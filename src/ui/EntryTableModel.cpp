/*
 * Presents an EntryTable to Qt's views as a flat model. Reads go from the view through data to the
 * table's cells, while changes come back through the observer calls, which turn them into model
 * signals. The table counts its fixed rows and the model leaves them out, so row numbers are
 * converted at this border.
 */
#include "ui/EntryTableModel.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace vorla {

EntryTableModel::EntryTableModel(EntryTable& table, const platform::CodePage& codePage, QObject* parent)
    : QAbstractTableModel(parent), table_(table), codePage_(codePage) {
    table_.SetObserver(this);
}

EntryTableModel::~EntryTableModel() {
    // The table must outlive the model: it is called here so that it keeps no pointer to a
    // destroyed observer.
    table_.SetObserver(nullptr);
}

// Five table rows with one fixed row give four model rows. A valid parent has no children, as
// cells do not nest.
int EntryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.RowCount() - table_.FixedRows();
}

int EntryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.ColCount();
}

// Cells are decoded from the code page at each request. Cell takes the column first, unlike Qt's
// indexes.
QVariant EntryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return codePage_.Decode(table_.Cell(index.column(), TableRow(index.row())));
}

QVariant EntryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        // The view hides the header while the table has no fixed row.
        return headerTexts_.value(section);
    }
    return {};
}

Qt::ItemFlags EntryTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || IsFixedColumn(index.column())) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void EntryTableModel::SetHeaderTexts(const QStringList& texts) {
    headerTexts_ = texts;
    // Without columns the last section would be -1, so no signal is sent.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Fills gaps with empty texts: setting column 3 in a list of one grows it to four. The column must
// not be negative.
void EntryTableModel::SetHeaderText(int column, const QString& text) {
    while (headerTexts_.size() <= column) headerTexts_.append(QString());
    headerTexts_[column] = text;
    if (column < columnCount()) emit headerDataChanged(Qt::Horizontal, column, column);
}

void EntryTableModel::BeginReset() {
    beginResetModel();
}

void EntryTableModel::EndReset() {
    endResetModel();
    // Sent after the reset has ended, so receivers already see the new rows.
    emit tableReset();
}

void EntryTableModel::CellChanged(int column, int row) {
    if (row < table_.FixedRows()) {
        emit headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    const QModelIndex changed = index(ModelRow(row), column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

// A range may span fixed and normal rows: with one fixed row, rows 0 to 4 signal the header, then
// table rows 1 to 4.
void EntryTableModel::CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    if (firstRow < table_.FixedRows()) emit headerDataChanged(Qt::Horizontal, firstColumn, lastColumn);
    const int top = std::max(firstRow, table_.FixedRows());
    if (top > lastRow) return;
    emit dataChanged(index(ModelRow(top), firstColumn), index(ModelRow(lastRow), lastColumn), {Qt::DisplayRole});
}

// Qt needs this call before the table grows and EndInsertRow after it; removal is paired likewise.
void EntryTableModel::BeginInsertRow(int row) {
    beginInsertRows(QModelIndex(), ModelRow(row), ModelRow(row));
}

void EntryTableModel::EndInsertRow() {
    endInsertRows();
}

// Reported as changed contents, not as a move, so a selection stays at its position.
void EntryTableModel::RowsSwapped(int rowA, int rowB) {
    for (const int row : {rowA, rowB}) {
        if (row < table_.FixedRows()) {
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            continue;
        }
        emit dataChanged(index(ModelRow(row), 0), index(ModelRow(row), columnCount() - 1), {Qt::DisplayRole});
    }
}

void EntryTableModel::BeginRemoveRow(int row) {
    beginRemoveRows(QModelIndex(), ModelRow(row), ModelRow(row));
}

void EntryTableModel::EndRemoveRow() {
    endRemoveRows();
}

void EntryTableModel::ColumnWidthChanged(int column) {
    emit columnWidthSet(column, table_.ColWidth(column));
}

// The row is passed on as a table row, fixed rows included.
void EntryTableModel::CurrentCellChanged(int column, int row) {
    emit currentCellMoved(column, row);
}

void EntryTableModel::EnabledChanged(bool enabled) {
    emit tableEnabledChanged(enabled);
}

}  // namespace vorla
