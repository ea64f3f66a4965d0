#pragma once

#include <QTableView>

#include "widgets/PlainText.h"

namespace vorla {

class EntryTableModel;

// Draws fixed columns as header sections, every other cell text plain, as typed: the
// game's markup ("<B>", "<levelname>") is part of the text.
class GridCellDelegate final : public PlainTipDelegate {
public:
    using PlainTipDelegate::PlainTipDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The entry table's grid. One cell selected at a time, no editing in place,
// no sorting, no moving or resizing columns, rows 21 pixels, a vertical scroll bar only.
// It shows the row the window makes current; the user's clicks (also on the current cell)
// and keyboard moves only ask for a row (rowChosen), which the window may refuse.
class EntryGrid final : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 21;

    EntryGrid(EntryTableModel* model, QWidget* parent = nullptr);

    EntryTableModel* Model() const { return model_; }
    // Makes a table row current and scrolls just far enough to show it; 0 or a hidden row
    // selects nothing.
    void ShowCurrentRow(int tableRow);
    // The table row the grid shows as current; 0 when none.
    int CurrentTableRow() const { return currentRow_; }
    // Sets a column's width in pixels; 0 hides it.
    void SetColumnWidth(int column, int width);

signals:
    // The user clicked a cell or moved to it with the keyboard.
    void rowChosen(int tableRow);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyTable();

    EntryTableModel* model_;
    int currentRow_ = 0;
    bool following_ = false;  // the view is following the table, not the user
};

}  // namespace vorla
