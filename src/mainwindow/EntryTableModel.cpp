#include "mainwindow/EntryTableModel.h"

#include <QColor>
#include <QDir>

#include <algorithm>

#include "data/TableLayout.h"
#include "document/Document.h"
#include "document/LineBreaks.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"

namespace vorla {

namespace {
// Soft colours that keep black text readable: a row still to translate, one with a
// warning, one the reference lacks, one marked for review, one whose source changed, and a
// translated one with a word the dictionary doesn't know (its tool tip names the words).
const QColor kUntranslatedColour(0xFF, 0xF1, 0xC2);
const QColor kWarningColour(0xF9, 0xD0, 0xCC);
const QColor kNotInReferenceColour(0xDD, 0xE3, 0xEA);
const QColor kNeedsReviewColour(0xD4, 0xE6, 0xFA);
const QColor kSourceChangedColour(0xCF, 0xEF, 0xE0);
const QColor kSpellingColour(0xE6, 0xD5, 0xF5);
}  // namespace

// Line breaks are looked for in the raw bytes first, so text without one skips the extra
// conversion to UTF-8 and back.
QString ShownText(const platform::CodePage& codePage, std::string_view bytes) {
    if (!HasLineBreak(bytes)) return codePage.Decode(bytes);
    return QString::fromStdString(ShowLineBreaks(codePage.Decode(bytes).toStdString()));
}

EntryTableModel::EntryTableModel(Document& document, const platform::CodePage& codePage, QObject* parent)
    : QAbstractTableModel(parent),
      document_(document),
      table_(document.Table()),
      codePage_(&codePage),
      referenceCodePage_(&codePage) {
    // From here on the table's changes reach the private observer overrides of this class.
    document_.SetTableObserver(this);
}

EntryTableModel::~EntryTableModel() {
    // The document lives on after the model and would otherwise call a destroyed observer.
    document_.SetTableObserver(nullptr);
}

bool EntryTableModel::HasReference() const {
    // A table too narrow to have a text column counts as having no reference, so no reference
    // column is added to it.
    return document_.Reference() != nullptr && table_.ColCount() > kTextColumn;
}

// With one fixed row and no filter, model row 0 is table row 1. With shownRows_ {4, 9}, model row
// 1 is table row 9 and model row 2 gives -1. The range is checked only while filtered.
int EntryTableModel::TableRow(int modelRow) const {
    if (!Filtered()) return modelRow + table_.FixedRows();
    return modelRow >= 0 && static_cast<std::size_t>(modelRow) < shownRows_.size()
               ? shownRows_[static_cast<std::size_t>(modelRow)]
               : -1;
}

// The binary search relies on shownRows_ being ascending. Unfiltered, a fixed row comes out
// negative: table row 0 with one fixed row gives -1.
int EntryTableModel::ModelRow(int tableRow) const {
    if (!Filtered()) return tableRow - table_.FixedRows();
    const auto found = std::lower_bound(shownRows_.begin(), shownRows_.end(), tableRow);
    return found != shownRows_.end() && *found == tableRow ? static_cast<int>(found - shownRows_.begin()) : -1;
}

int EntryTableModel::rowCount(const QModelIndex& parent) const {
    // Qt asks this for cells as parents too; a flat table has no children below a cell.
    if (parent.isValid()) return 0;
    return Filtered() ? static_cast<int>(shownRows_.size()) : table_.RowCount() - table_.FixedRows();
}

int EntryTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return table_.ColCount() + (HasReference() ? 1 : 0);
}

QVariant EntryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = TableRow(index.row());
    if (row < 0) return {};
    if (index.column() == kReferenceColumn && HasReference()) {
        return role == Qt::DisplayRole ? QVariant(ShownText(*referenceCodePage_, document_.ReferenceText(row))) : QVariant();
    }
    if (role == Qt::DisplayRole) return ShownText(*codePage_, table_.Cell(index.column(), row));
    if (index.column() != kTextColumn || !HasReference() || document_.Translation().Empty()) return {};
    const EntryStatus status = document_.Translation().Status(row);
    // A word the dictionary doesn't know is one more warning.
    const bool misspelled = document_.Spelling().Misspelled(row);
    if (role == Qt::BackgroundRole) {
        switch (status) {
            case EntryStatus::Untranslated: return kUntranslatedColour;
            case EntryStatus::Warning: return kWarningColour;
            case EntryStatus::NotInReference: return kNotInReferenceColour;
            case EntryStatus::NeedsReview: return kNeedsReviewColour;
            case EntryStatus::SourceChanged: return kSourceChangedColour;
            case EntryStatus::Translated:
                if (document_.InconsistentWith(row) > 0) return kWarningColour;
                return misspelled ? QVariant(kSpellingColour) : QVariant();
            case EntryStatus::EndMarker: return {};
        }
    }
    if (role == Qt::ToolTipRole && statusTexts_.size() == 5) {
        QString tip;
        switch (status) {
            case EntryStatus::Untranslated: tip = statusTexts_[0]; break;
            case EntryStatus::Warning: tip = statusTexts_[1] + WarningText(row); break;
            case EntryStatus::NotInReference: tip = statusTexts_[2]; break;
            case EntryStatus::NeedsReview: tip = statusTexts_[3]; break;
            case EntryStatus::SourceChanged: tip = statusTexts_[4]; break;
            case EntryStatus::Translated:
                // Another entry's translation of the same source is a warning too.
                if (document_.InconsistentWith(row) > 0) tip = statusTexts_[1] + WarningText(row);
                break;
            case EntryStatus::EndMarker: break;
        }
        const QString extra = extraTip_ ? extraTip_(row) : QString();
        if (!extra.isEmpty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + extra;
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    return {};
}

QString EntryTableModel::WarningText(int tableRow) const {
    if (!HasReference()) return {};
    const unsigned warnings = document_.Translation().Warnings(tableRow);
    QStringList words;
    for (int bit = 0; bit < warningTexts_.size(); ++bit) {
        if ((warnings & (1u << bit)) != 0) words << warningTexts_[bit];
    }
    if (const int other = document_.InconsistentWith(tableRow); other > 0) {
        const int keyColumn = document_.CurrentKind() == FileKind::Text ? kIdColumn : kNumberColumn;
        words << inconsistentText_.arg(ShownText(*codePage_, table_.Cell(kTextColumn, other)),
                                       QString::fromStdString(std::string(table_.Cell(keyColumn, other))));
    }
    if (findingText_) {
        for (const CheckFinding& finding : document_.ProjectFindings(tableRow)) words << findingText_(finding);
    }
    return words.join(QStringLiteral("; "));
}

// QStringList::value gives an empty string for a section without a caption, so the list may be
// shorter than the column count.
QVariant EntryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // The view hides the header while the table has no fixed row.
    if (role == Qt::DisplayRole) return headerTexts_.value(section);
    if (role == Qt::ToolTipRole && section == kReferenceColumn && HasReference()) {
        return QDir::toNativeSeparators(platform::PathText(document_.Reference()->path));
    }
    return {};
}

Qt::ItemFlags EntryTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || IsFixedColumn(index.column())) return Qt::NoItemFlags;
    // The reference is read, never edited: it can't hold the current cell.
    if (index.column() == kReferenceColumn) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void EntryTableModel::SetHeaderTexts(const QStringList& texts) {
    headerTexts_ = texts;
    // With no columns the last section would be -1, which is no valid range to announce.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// The list is padded with empty captions: setting column 3 in an empty list leaves four entries.
// So the reference column's caption can be set before a reference is open, and the signal is sent
// only for a column that exists.
void EntryTableModel::SetHeaderText(int column, const QString& text) {
    while (headerTexts_.size() <= column) headerTexts_.append(QString());
    headerTexts_[column] = text;
    if (column < columnCount()) emit headerDataChanged(Qt::Horizontal, column, column);
}

void EntryTableModel::SetStatusTexts(const QStringList& statuses, const QStringList& warnings,
                                     const QString& inconsistent, FindingText finding) {
    statusTexts_ = statuses;
    warningTexts_ = warnings;
    inconsistentText_ = inconsistent;
    findingText_ = std::move(finding);
}

void EntryTableModel::SpellingChanged(int firstRow, int lastRow) {
    if (!HasReference() || rowCount() == 0) return;
    // While filtered, the first or last changed row may be hidden and have no model row, so the
    // whole text column is repainted. The list of shown rows stays as it is.
    if (Filtered()) {
        emit dataChanged(index(0, kTextColumn), index(rowCount() - 1, kTextColumn));
        return;
    }
    // The range is cut to the rows that exist: 0 to 99 in a table of 50 rows with one fixed
    // becomes 1 to 49.
    const int top = std::max(firstRow, table_.FixedRows());
    const int bottom = std::min(lastRow, table_.RowCount() - 1);
    if (top > bottom) return;
    emit dataChanged(index(ModelRow(top), kTextColumn), index(ModelRow(bottom), kTextColumn));
}

// Only the pointers are kept, and data() dereferences them for each text, so both code pages must
// be non-null and outlive their use here.
void EntryTableModel::SetCodePages(const platform::CodePage* texts, const platform::CodePage* reference) {
    codePage_ = texts;
    referenceCodePage_ = reference;
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void EntryTableModel::ReferenceChanged() {
    beginResetModel();
    // The filters compare against the reference, so they end with it. A search needs none and
    // stays on.
    if (!HasReference()) filter_ = RowFilter::All;
    BuildShownRows();
    endResetModel();
    emit tableReset();
}

// The reset must begin before filter_ changes, because rowCount and the row mapping depend on it
// at once. Without a reference any filter asked for becomes All.
void EntryTableModel::SetFilter(RowFilter filter) {
    beginResetModel();
    filter_ = HasReference() ? filter : RowFilter::All;
    rowsChangedWhileFiltered_ = false;
    BuildShownRows();
    endResetModel();
    emit tableReset();
}

// The rows must be ascending, as the lookups search them by halves. An empty list is a search
// without hits and hides every row; only nullopt ends the search.
void EntryTableModel::SetSearchRows(std::optional<std::vector<int>> rows) {
    beginResetModel();
    searchRows_ = std::move(rows);
    rowsChangedWhileFiltered_ = false;
    BuildShownRows();
    endResetModel();
    emit tableReset();
}

// Row 0 is never returned as a hit when unfiltered, which leaves 0 free to mean none. With shown
// rows {3, 7, 12}, the row after 7 is 12, the one before 5 is 3, and after 12 comes 0.
int EntryTableModel::ShownRowAfter(int row, int direction) const {
    if (!Filtered()) {
        const int next = row + direction;
        return next >= 1 && next < table_.RowCount() ? next : 0;
    }
    if (direction > 0) {
        const auto after = std::upper_bound(shownRows_.begin(), shownRows_.end(), row);
        return after != shownRows_.end() ? *after : 0;
    }
    const auto before = std::lower_bound(shownRows_.begin(), shownRows_.end(), row);
    return before != shownRows_.begin() ? *(before - 1) : 0;
}

// Search rows are reused as they stand; a running search has to be renewed through SetSearchRows,
// which clears the flag as well.
void EntryTableModel::RefreshFilterAfterRowChanges() {
    if (!rowsChangedWhileFiltered_) return;
    rowsChangedWhileFiltered_ = false;
    SetFilter(filter_);
}

void EntryTableModel::BuildShownRows() {
    shownRows_.clear();
    if (!Filtered()) return;
    const TranslationState& translation = document_.Translation();
    const SpellingMarks& spelling = document_.Spelling();
    auto shown = [&](int row) {
        if (row < table_.FixedRows() || row >= table_.RowCount()) return false;
        switch (filter_) {
            case RowFilter::All: return true;
            case RowFilter::Spelling: return spelling.Misspelled(row);
            case RowFilter::Untranslated: return NeedsWork(translation.Status(row));
            case RowFilter::Inconsistent: return document_.InconsistentWith(row) > 0;
            case RowFilter::WithWarnings: break;
        }
        return translation.Status(row) == EntryStatus::Warning || document_.InconsistentWith(row) > 0;
    };
    if (searchRows_) {
        if (filter_ == RowFilter::All && (searchRows_->empty() || searchRows_->back() < table_.RowCount())) {
            shownRows_ = *searchRows_;
            return;
        }
        for (const int row : *searchRows_) {
            if (shown(row)) shownRows_.push_back(row);
        }
        return;
    }
    for (int row = table_.FixedRows(); row < table_.RowCount(); ++row) {
        if (shown(row)) shownRows_.push_back(row);
    }
}

void EntryTableModel::BeginRowsReset() {
    beginResetModel();
}

void EntryTableModel::EndRowsReset() {
    // The statuses follow the change only after it; the filter is applied anew then.
    rowsChangedWhileFiltered_ = true;
    // Views may ask for cells as soon as the reset ends, so rows past the new end must go first:
    // with 10 rows left, {4, 9, 12} becomes {4, 9}. The order stays ascending.
    shownRows_.erase(std::remove_if(shownRows_.begin(), shownRows_.end(),
                                    [this](int row) { return row >= table_.RowCount(); }),
                     shownRows_.end());
    endResetModel();
    emit tableReset();
}

void EntryTableModel::BeginReset() {
    beginResetModel();
}

// Either branch closes the one reset that BeginReset opened; the filtered one also marks the shown
// rows as out of date.
void EntryTableModel::EndReset() {
    if (Filtered()) {
        EndRowsReset();
        return;
    }
    endResetModel();
    emit tableReset();
}

void EntryTableModel::CellChanged(int column, int row) {
    if (row < table_.FixedRows()) return;
    // Negative for a row that the filter or search hides, which needs no repaint.
    const int modelRow = ModelRow(row);
    if (modelRow < 0) return;
    const QModelIndex changed = index(modelRow, column);
    emit dataChanged(changed, changed);
}

void EntryTableModel::CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    const int top = std::max(firstRow, table_.FixedRows());
    if (top > lastRow || rowCount() == 0) return;
    // The corners of the changed block may be hidden, so the columns are repainted over all shown
    // rows.
    if (Filtered()) {
        emit dataChanged(index(0, firstColumn), index(rowCount() - 1, lastColumn));
        return;
    }
    emit dataChanged(index(ModelRow(top), firstColumn), index(ModelRow(lastRow), lastColumn));
}

// Filtered() must give the same answer here and in EndInsertRow, or the begin and end calls to Qt
// would not pair up. The same holds for removing a row.
void EntryTableModel::BeginInsertRow(int row) {
    if (Filtered()) return BeginRowsReset();
    beginInsertRows(QModelIndex(), ModelRow(row), ModelRow(row));
}

void EntryTableModel::EndInsertRow() {
    if (Filtered()) return EndRowsReset();
    endInsertRows();
}

void EntryTableModel::BeginRemoveRow(int row) {
    if (Filtered()) return BeginRowsReset();
    beginRemoveRows(QModelIndex(), ModelRow(row), ModelRow(row));
}

void EntryTableModel::EndRemoveRow() {
    if (Filtered()) return EndRowsReset();
    endRemoveRows();
}

}  // namespace vorla
