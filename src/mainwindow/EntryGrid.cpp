#include "mainwindow/EntryGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

#include "data/TableLayout.h"
#include "mainwindow/EntryTableModel.h"
#include "widgets/Fonts.h"

namespace vorla {

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const EntryTableModel*>(index.model());
    if (model == nullptr || !model->IsFixedColumn(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    QStyleOptionHeader header;
    header.rect = option.rect;
    header.palette = option.palette;
    // Fixed cells take no input, but look like headers, not like disabled cells.
    const bool enabled = option.widget == nullptr || option.widget->isEnabled();
    header.palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
    header.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | QStyle::State_Raised;
    header.orientation = Qt::Vertical;
    header.text = index.data().toString();
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    header.fontMetrics = option.fontMetrics;
    // The header drawing may leave the painter clipped to this cell.
    painter->save();
    style->drawControl(QStyle::CE_Header, &header, painter, option.widget);
    painter->restore();
}

namespace {

// The header row. It draws its sections as Qt's header does, but without asking the
// selection whether the sections beside one are selected: for a column whose cells can't be
// selected (the number and ID columns) that walks every row, a million of them at each paint
// after a change. Nothing here shows a selected section anyway.
class GridHeader final : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        if (option == nullptr || model() == nullptr) return;
        if (isEnabled()) option->state |= QStyle::State_Enabled;
        if (window()->isActiveWindow()) option->state |= QStyle::State_Active;
        option->section = logicalIndex;
        option->orientation = orientation();
        option->text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        option->textAlignment = defaultAlignment();
        option->iconAlignment = Qt::AlignVCenter;
        int firstShown = -1;
        int lastShown = -1;
        for (int visual = 0; visual < count(); ++visual) {
            if (isSectionHidden(QHeaderView::logicalIndex(visual))) continue;
            if (firstShown < 0) firstShown = visual;
            lastShown = visual;
        }
        const int visual = visualIndex(logicalIndex);
        if (visual == firstShown && visual == lastShown) {
            option->position = QStyleOptionHeader::OnlyOneSection;
        } else if (visual == firstShown) {
            option->position = QStyleOptionHeader::Beginning;
        } else if (visual == lastShown) {
            option->position = QStyleOptionHeader::End;
        } else {
            option->position = QStyleOptionHeader::Middle;
        }
        option->selectedPosition = QStyleOptionHeader::NotAdjacent;
    }
    // The reference column's tip, its path, as typed.
    bool viewportEvent(QEvent* event) override {
        if (event->type() != QEvent::ToolTip || model() == nullptr) return QHeaderView::viewportEvent(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const int section = logicalIndexAt(help->pos());
        const QString tip = section < 0 ? QString() : model()->headerData(section, orientation(), Qt::ToolTipRole).toString();
        ShowPlainToolTip(help->globalPos(), tip, this);
        return true;
    }
};

}  // namespace

// The header is replaced before it is configured, as the settings below would otherwise go to the
// one thrown away. The model is set before the first ApplyTable, because setModel creates the
// selection model that ShowCurrentRow uses.
EntryGrid::EntryGrid(EntryTableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    setModel(model_);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    // The window divides the viewport height by kRowHeight to get the rows of a page, so the rows
    // must keep exactly this height: 210 pixels make a page of 10.
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(kRowHeight);
    horizontalHeader()->setFont(DesignedFont(QStringLiteral("Tahoma"), 8, kTahomaStretch));

    // The selected cell keeps the highlight colours when the grid loses the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    connect(model_, &EntryTableModel::tableReset, this, &EntryGrid::ApplyTable);
    // Rows inserted or removed above the current one move the view's index with its item:
    // the grid shows the window's row again.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(model_, signal, this, [this] { ShowCurrentRow(currentRow_); });
    }
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { ShowCurrentRow(currentRow_); });
    ApplyTable();
}

// Runs at construction and after each table reset. Scrolling to the top comes first, so that
// ShowCurrentRow can then bring the current row into view; the other way round the current row
// could end up out of sight.
void EntryGrid::ApplyTable() {
    horizontalHeader()->setVisible(model_->Table().FixedRows() > 0);
    scrollToTop();
    ShowCurrentRow(currentRow_);
}

void EntryGrid::SetColumnWidth(int column, int width) {
    setColumnHidden(column, width <= 0);
    if (width > 0) setColumnWidth(column, width);
}

// The row is remembered even when it can't be selected, so a later insertion, removal or layout
// change can select it again once the model offers it.
void EntryGrid::ShowCurrentRow(int tableRow) {
    currentRow_ = tableRow;
    following_ = true;
    const int column = model_->Table().FixedCols() < model_->Table().ColCount() ? kTextColumn : 0;
    const QModelIndex target = tableRow > 0 ? model_->index(model_->ModelRow(tableRow), column) : QModelIndex();
    // The flags are checked as well, because a valid index may still belong to a cell that can't
    // be selected.
    if (target.isValid() && (model_->flags(target) & Qt::ItemIsSelectable)) {
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target, QAbstractItemView::EnsureVisible);
    } else {
        selectionModel()->clear();
    }
    following_ = false;
}

// While following_ is set, the change comes from ShowCurrentRow and must not be reported back. For
// a user's move from row 5 to 6, rowChosen(6) is emitted but currentRow_ stays 5 until the window
// calls ShowCurrentRow; if it refuses, it passes 5 and the selection returns. A move within the
// same row emits nothing.
void EntryGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid() || !(model_->flags(current) & Qt::ItemIsSelectable)) return;
    const int row = model_->TableRow(current.row());
    if (row != currentRow_) emit rowChosen(row);
}

// The current index is taken before the base class handles the press, which may change it. If it
// did change, currentChanged has dealt with it, and the comparison prevents a second signal. The
// indexAt test leaves out presses beside the cell, such as on the empty area below the last row.
void EntryGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // A click on the cell that is current already notifies as well.
    if (event->button() == Qt::LeftButton && before.isValid() && currentIndex() == before &&
        indexAt(event->position().toPoint()) == before) {
        emit rowChosen(model_->TableRow(before.row()));
    }
}

}  // namespace vorla
