#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

#include <optional>
#include <string_view>
#include <vector>

#include "data/EntryTable.h"
#include "document/ProjectChecks.h"

namespace vorla {

class Document;

namespace platform {
class CodePage;
}

// Which rows the grid shows while a reference is open.
enum class RowFilter { All, Untranslated, WithWarnings, Spelling, Inconsistent };

// Cell bytes as the grid and the lines show them: through the code page, every line break
// as one character.
QString ShownText(const platform::CodePage& codePage, std::string_view bytes);

// Shows an EntryTable to a QTableView without copying it: the view asks only for the cells
// it paints, decoded through the code page. Fixed rows become the horizontal header, whose
// captions the window sets; fixed columns stay model columns that the view draws as
// headers and that cannot hold the current cell.
//
// With a document attached that has a reference open, a fourth column shows the
// reference's text, the text column is coloured by each row's status (explained in its
// tool tip), and a filter can hide rows from view without touching the table. The search
// bar's rows hide the others as well, also without a reference.
class EntryTableModel final : public QAbstractTableModel, private EntryTableObserver {
    Q_OBJECT
public:
    static constexpr int kReferenceColumn = 3;

    // Shows `document`'s table and, while it has one open, its reference and statuses.
    EntryTableModel(Document& document, const platform::CodePage& codePage, QObject* parent = nullptr);
    ~EntryTableModel() override;

    const EntryTable& Table() const { return table_; }
    const platform::CodePage& CodePage() const { return *codePage_; }

    // Table row of a model row and back; -1 for a table row the filter hides.
    int TableRow(int modelRow) const;
    int ModelRow(int tableRow) const;
    bool IsFixedColumn(int column) const { return column < table_.FixedCols(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The captions of the header row, one per column (the reference column's included).
    void SetHeaderTexts(const QStringList& texts);
    void SetHeaderText(int column, const QString& text);
    // The tool tips of the statuses: untranslated, warning (followed by the warnings), not
    // in the reference; and the words of each warning bit, lowest first.
    // `inconsistent`: another translation of the same source, %1 its text, %2 its ID;
    // `finding`: the message of a project check's finding.
    using FindingText = std::function<QString(const CheckFinding& finding)>;
    void SetStatusTexts(const QStringList& statuses, const QStringList& warnings, const QString& inconsistent,
                        FindingText finding);

    // More of a row's tool tip, after its status's: the translation memory's hint, the
    // unknown words. Empty for none.
    void SetExtraTip(std::function<QString(int tableRow)> extraTip) { extraTip_ = std::move(extraTip); }
    // The spelling marks of these rows changed: their colour and tool tip.
    void SpellingChanged(int firstRow, int lastRow);

    // The code pages the texts and the reference's texts are shown in.
    void SetCodePages(const platform::CodePage* texts, const platform::CodePage* reference);
    // The reference was opened or closed, or its texts are to be shown anew.
    void ReferenceChanged();
    // The words of the warnings of an entry row, joined; empty without any.
    QString WarningText(int tableRow) const;

    RowFilter Filter() const { return filter_; }
    // Shows only the rows of a status (as they are now); All shows every row again.
    void SetFilter(RowFilter filter);
    // Shows only these table rows (ascending) that the status filter lets through; nothing:
    // no search.
    void SetSearchRows(std::optional<std::vector<int>> rows);
    bool Searching() const { return searchRows_.has_value(); }
    // Rows were added, removed or reloaded while a filter or a search was on: the search
    // must be made again (its rows are numbered anew).
    bool RowsChangedWhileFiltered() const { return rowsChangedWhileFiltered_; }
    // Rows were added, removed or reloaded while a filter is on: it is applied anew.
    void RefreshFilterAfterRowChanges();
    // The table row shown next after (direction 1) or before (-1) `row`, which may itself be
    // hidden; 0 when there is none.
    int ShownRowAfter(int row, int direction) const;

signals:
    // The table was rebuilt: widths, header and current cell need applying again.
    void tableReset();

private:
    bool HasReference() const;
    bool Filtered() const { return filter_ != RowFilter::All || searchRows_.has_value(); }
    void BuildShownRows();
    // While filtered, a change of the rows resets the view.
    void BeginRowsReset();
    void EndRowsReset();

    void BeginReset() override;
    void EndReset() override;
    void CellChanged(int column, int row) override;
    void CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) override;
    void BeginInsertRow(int row) override;
    void EndInsertRow() override;
    void BeginRemoveRow(int row) override;
    void EndRemoveRow() override;

    Document& document_;
    const EntryTable& table_;
    const platform::CodePage* codePage_;
    const platform::CodePage* referenceCodePage_;
    QStringList headerTexts_;
    QStringList statusTexts_;
    QStringList warningTexts_;
    FindingText findingText_;
    QString inconsistentText_;
    std::function<QString(int)> extraTip_;
    RowFilter filter_ = RowFilter::All;
    std::optional<std::vector<int>> searchRows_;  // the rows the search bar found
    std::vector<int> shownRows_;  // table rows in view while filtered, ascending
    bool rowsChangedWhileFiltered_ = false;
};

}  // namespace vorla
