// MainWindow's search bar: a line above the grid that keeps only the rows holding its text in
// their text, reference text or ID, without a dialog in the way.
#include <QAction>
#include <QLineEdit>

#include "document/RowSearch.h"
#include "platform/CodePage.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"

namespace vorla {

namespace {
// The search bar when nothing holds its text.
const QString kNothingFoundStyle = QStringLiteral("QLineEdit { background: #f9d0cc; }");
}  // namespace

bool MainWindow::searching() const {
    return model_->Searching();
}

void MainWindow::showSearchBar() {
    if (!searchLine_->isVisibleTo(this)) {
        searchLine_->show();
        layOutForSize();
    }
    searchLine_->setFocus();
    searchLine_->selectAll();
}

void MainWindow::applySearch() {
    const QString piece = searchLine_->isVisibleTo(this) ? searchLine_->text() : QString();
    // Nothing found shows in the bar's colour; the style is set only when it changes.
    auto markNothingFound = [this](bool nothing) {
        const QString style = nothing ? kNothingFoundStyle : QString();
        if (searchLine_->styleSheet() != style) searchLine_->setStyleSheet(style);
    };
    if (piece.isEmpty() || !document_.IsLoaded()) {
        if (searching()) model_->SetSearchRows(std::nullopt);
        markNothingFound(false);
        return;
    }
    // Each file's code page says what the piece is in its bytes and what case is.
    RowQuery query;
    query.text = codePage_->TryEncode(piece);
    query.textFold = &codePage_->UpperCaseTable();
    if (document_.Reference() != nullptr) {
        query.reference = referenceCodePage_->TryEncode(piece);
        query.referenceFold = &referenceCodePage_->UpperCaseTable();
    }
    model_->SetSearchRows(rowSearch_.Find(document_, query));
    markNothingFound(model_->rowCount() == 0);
}

void MainWindow::searchTextChanged() {
    applySearch();
    // The current row stays when it is shown; else the first row shown becomes current.
    if (model_->ModelRow(session_.CurrentRow()) < 0 && model_->rowCount() > 0) moveToRow(model_->TableRow(0));
    grid_->ShowCurrentRow(session_.CurrentRow());
}

void MainWindow::searchLineKey(int key) {
    switch (key) {
        case VK_RETURN: {
            // The next row shown, from the first again after the last; the keyboard stays here.
            int next = shownRowAfter(session_.CurrentRow(), 1);
            if (next == 0) next = shownRowAfter(0, 1);
            if (next > 0) moveToRow(next);
            return;
        }
        case VK_ESCAPE: return hideSearchBar();
        default: return;
    }
}

void MainWindow::hideSearchBar() {
    if (!searchLine_->isVisibleTo(this)) return;
    searchLine_->clear();
    searchLine_->hide();
    applySearch();
    layOutForSize();
    grid_->ShowCurrentRow(session_.CurrentRow());
    focusEditorLineAtEnd();
}

}  // namespace vorla
