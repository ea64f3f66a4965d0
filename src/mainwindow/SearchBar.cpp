// TForm1's search bar: a line above the grid that keeps only the rows holding its text in
// their text, reference text or ID, without a dialog in the way.
#include <QAction>
#include <QLineEdit>

#include "document/RowSearch.h"
#include "platform/CodePage.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"

namespace vorla {

namespace {
// The search bar when nothing holds its text.
const QString kNothingFoundStyle = QStringLiteral("QLineEdit { background: #f9d0cc; }");
}  // namespace

bool TForm1::Searching() const {
    return model_->Searching();
}

void TForm1::MMSearchBarClick() {
    if (!EditSearch->isVisibleTo(this)) {
        EditSearch->show();
        FormResize();
    }
    EditSearch->setFocus();
    EditSearch->selectAll();
}

void TForm1::ApplySearch() {
    const QString piece = EditSearch->isVisibleTo(this) ? EditSearch->text() : QString();
    // Nothing found shows in the bar's colour; the style is set only when it changes.
    auto markNothingFound = [this](bool nothing) {
        const QString style = nothing ? kNothingFoundStyle : QString();
        if (EditSearch->styleSheet() != style) EditSearch->setStyleSheet(style);
    };
    if (piece.isEmpty() || !Doc.IsLoaded()) {
        if (Searching()) model_->SetSearchRows(std::nullopt);
        markNothingFound(false);
        return;
    }
    // Each file's code page says what the piece is in its bytes and what case is.
    RowQuery query;
    query.text = codePage_->TryEncode(piece);
    query.textFold = &codePage_->UpperCaseTable();
    if (Doc.Reference() != nullptr) {
        query.reference = referenceCodePage_->TryEncode(piece);
        query.referenceFold = &referenceCodePage_->UpperCaseTable();
    }
    model_->SetSearchRows(rowSearch_.Find(Doc, query));
    markNothingFound(model_->rowCount() == 0);
}

void TForm1::EditSearchChange() {
    ApplySearch();
    // The current row stays when it is shown; else the first row shown becomes current.
    if (model_->ModelRow(Session.CurrentRow()) < 0 && model_->rowCount() > 0) MoveToRow(model_->TableRow(0));
    StringGrid1->ShowCurrentRow(Session.CurrentRow());
}

void TForm1::EditSearchKeyDown(int key) {
    switch (key) {
        case VK_RETURN: {
            // The next row shown, from the first again after the last; the keyboard stays here.
            int next = ShownRowAfter(Session.CurrentRow(), 1);
            if (next == 0) next = ShownRowAfter(0, 1);
            if (next > 0) MoveToRow(next);
            return;
        }
        case VK_ESCAPE: return HideSearchBar();
        default: return;
    }
}

void TForm1::HideSearchBar() {
    if (!EditSearch->isVisibleTo(this)) return;
    EditSearch->clear();
    EditSearch->hide();
    ApplySearch();
    FormResize();
    StringGrid1->ShowCurrentRow(Session.CurrentRow());
    FocusEditorLineAtEnd();
}

}  // namespace vorla
