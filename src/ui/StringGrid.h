#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>

namespace vorla {

class EntryTableModel;

// A text document for cell texts drawn as formatted text: it never loads anything, so a
// text cannot make the grid read images, style sheets or other files.
class InertTextDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Whether a cell text is drawn as formatted text: it holds "</", "<B" or "<I".
bool IsFormattedCellText(const QString& text);

// Draws fixed columns as header sections and formatted cell texts through an inert
// document; everything else as plain single-line text.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// StringGrid1: the entry table's grid. One cell selected at a time, no editing in place,
// no sorting, no moving or resizing columns, rows 21 pixels, a vertical scroll bar only.
// The table's current cell and the view's current index follow each other; the user's
// clicks (also on the current cell) and keyboard moves raise the table's click notification.
class TStringGrid final : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 21;

    TStringGrid(EntryTableModel* model, QWidget* parent = nullptr);

    EntryTableModel* Model() const { return model_; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyTable();
    void ApplyColumnWidth(int column, int width);
    void ShowCurrentCell(int column, int tableRow);

    EntryTableModel* model_;
    bool following_ = false;  // the view is following the table, not the user
};

}  // namespace vorla
