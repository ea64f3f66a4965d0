#pragma once

#include <QAbstractTableModel>

#include "data/EntryTable.h"

namespace vorla {

namespace platform {
class CodePage;
}

// Shows an EntryTable to a QTableView without copying it: the view asks only for the cells
// it paints, decoded through the code page. Fixed rows become the horizontal header, whose
// captions the window sets; fixed columns stay model columns that the view draws as
// headers and that cannot hold the current cell.
class EntryTableModel final : public QAbstractTableModel, private EntryTableObserver {
    Q_OBJECT
public:
    EntryTableModel(EntryTable& table, const platform::CodePage& codePage, QObject* parent = nullptr);
    ~EntryTableModel() override;

    EntryTable& Table() const { return table_; }
    const platform::CodePage& CodePage() const { return codePage_; }

    // Table row of a model row and back.
    int TableRow(int modelRow) const { return modelRow + table_.FixedRows(); }
    int ModelRow(int tableRow) const { return tableRow - table_.FixedRows(); }
    bool IsFixedColumn(int column) const { return column < table_.FixedCols(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The captions of the header row, one per column.
    void SetHeaderTexts(const QStringList& texts);
    void SetHeaderText(int column, const QString& text);

signals:
    // The table was rebuilt: widths, header and current cell need applying again.
    void tableReset();
    void columnWidthSet(int column, int width);
    void currentCellMoved(int column, int tableRow);
    void tableEnabledChanged(bool enabled);

private:
    void BeginReset() override;
    void EndReset() override;
    void CellChanged(int column, int row) override;
    void CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) override;
    void BeginInsertRow(int row) override;
    void EndInsertRow() override;
    void RowsSwapped(int rowA, int rowB) override;
    void BeginRemoveRow(int row) override;
    void EndRemoveRow() override;
    void ColumnWidthChanged(int column) override;
    void CurrentCellChanged(int column, int row) override;
    void EnabledChanged(bool enabled) override;

    EntryTable& table_;
    const platform::CodePage& codePage_;
    QStringList headerTexts_;
};

}  // namespace vorla
