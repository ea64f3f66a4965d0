// TForm1's entry editing: Apply, the keys of the editor and add lines, the selection rule,
// Add string and Delete string. The rules about entries are the document's.
#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <QLineEdit>

#include "data/TableLayout.h"
#include "platform/CodePage.h"
#include "ui/DialogService.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

namespace vorla {

namespace {

// The virtual key code of a Qt key, 0 for keys the handlers don't tell apart.
int VirtualKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return TForm1::VK_RETURN;
        case Qt::Key_Left: return TForm1::VK_LEFT;
        case Qt::Key_Up: return TForm1::VK_UP;
        case Qt::Key_Right: return TForm1::VK_RIGHT;
        case Qt::Key_Down: return TForm1::VK_DOWN;
        default: return 0;
    }
}

}  // namespace

void TForm1::ShowInEditorLine(int row) {
    editorLineBytes_ = std::string(Doc.Table().Cell(kTextColumn, row));
    Edit1->setText(CodePage().Decode(editorLineBytes_));
    editorLineShown_ = Edit1->text();
    ShowRowInfo();
}

void TForm1::RefreshEditorLine() {
    const int row = Doc.Table().CurrentRow();
    if (!Doc.IsLoaded() || row < 1 || Doc.Table().Cell(kTextColumn, row) == editorLineBytes_) return;
    ShowInEditorLine(row);
}

bool TForm1::HasUnappliedEdit() const {
    if (!Doc.IsLoaded() || !Edit1->isEnabled()) return false;
    // Compared with what the line was filled with, not with the cell decoded anew: a car
    // name longer than the line's 32 characters shows cut, and is no edit for that.
    return Edit1->text() != editorLineShown_ ||
           Doc.Table().Cell(kTextColumn, Doc.Table().CurrentRow()) != editorLineBytes_;
}

std::optional<std::string> TForm1::EncodeOrRefuse(const QString& text, QWidget* parent) {
    if (std::optional<std::string> bytes = codePage_->TryEncode(text)) return bytes;
    const LanguageTexts& texts = LanguageTextsShown();
    dialogs_.ShowMessage(parent, UnencodableMessage(texts, codePage_->UnencodableCharacters(text), codePage_->Name()),
                         UiTexts.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    return std::nullopt;
}

bool TForm1::LineTakesShortcut(const QLineEdit* line, const QKeyEvent* key) const {
    // Typing not yet taken back is undone in the line first; then the keys reach the
    // document's Undo and Redo.
    if (key->matches(QKeySequence::Undo)) return line->isUndoAvailable();
    if (key->matches(QKeySequence::Redo)) return line->isRedoAvailable();
    return true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit1 && watched != Edit3) return QMainWindow::eventFilter(watched, event);
    auto* line = static_cast<QLineEdit*>(watched);
    // Files dropped on a line go to the window, which opens them.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        if (static_cast<QDropEvent*>(event)->mimeData()->hasUrls()) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride && !LineTakesShortcut(line, static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == Edit1) {
        const int target = PagingTarget(*static_cast<QKeyEvent*>(event));
        if (target != 0) {
            if (target > 0) Guarded([this, target] { MoveToRow(target); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab moves the focus; it never reaches a line as a key.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            const int code = VirtualKey(key->key());
            if (watched == Edit1) {
                Guarded([this, code] { Edit1KeyDown(code); });
            } else {
                Guarded([this, code] { Edit3KeyDown(code); });
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

int TForm1::PagingTarget(const QKeyEvent& key) const {
    const bool control = (key.modifiers() & Qt::ControlModifier) != 0;
    const int current = Doc.Table().CurrentRow();
    int target = current;
    const int page = std::max(1, StringGrid1->viewport()->height() / TStringGrid::kRowHeight);
    auto step = [&](int direction, int times) {
        for (int moved = 0; moved < times; ++moved) {
            const int next = ShownRowAfter(target, direction);
            if (next < 1) break;
            target = next;
        }
    };
    if (key.key() == Qt::Key_PageDown) {
        step(1, page);
    } else if (key.key() == Qt::Key_PageUp) {
        step(-1, page);
    } else if (control && key.key() == Qt::Key_Home) {
        step(-1, Doc.Table().RowCount());
    } else if (control && key.key() == Qt::Key_End) {
        step(1, Doc.Table().RowCount());
    } else {
        return 0;
    }
    return target != current ? target : -1;
}

void TForm1::MoveToRow(int row) {
    Doc.Table().SetCurrentRow(row);
    ShowInEditorLine(row);
    FocusEditorLineAtEnd();
}

void TForm1::StringGrid1Click() {
    Edit1->setEnabled(true);
    ShowInEditorLine(Doc.Table().CurrentRow());
    if (!FindDialogShowing()) FocusEditorLineAtEnd();
}

bool TForm1::ApplyEditorLine() {
    if (Edit1->text().isEmpty()) Edit1->setText(QStringLiteral(" "));
    // Unchanged, the line gives back exactly the bytes it was filled with, also those it
    // cannot show as themselves.
    std::optional<std::string> bytes = editorLineBytes_;
    if (Edit1->text() != editorLineShown_) bytes = EncodeOrRefuse(Edit1->text(), this);
    if (!bytes) return false;
    const int row = Doc.Table().CurrentRow();
    Doc.ApplyText(row, *bytes);
    // The line now shows the row's text: its own undo starts afresh, so the undo keys
    // reach the document's history.
    ShowInEditorLine(row);
    MM21->setEnabled(false);
    MM22->setEnabled(true);
    return true;
}

void TForm1::Button1Click() {
    ApplyEditorLine();
    FocusEditorLineAtEnd();
}

void TForm1::Edit1KeyDown(int key) {
    EntryTable& table = Doc.Table();
    switch (key) {
        case VK_RETURN:
            if (!MM21->isEnabled()) return;
            if (!ApplyEditorLine()) return;
            if (const int next = ShownRowAfter(table.CurrentRow(), 1); next > 0) table.SetCurrentRow(next);
            ShowInEditorLine(table.CurrentRow());
            Edit1->setFocus();
            Edit1->selectAll();
            return;
        case VK_UP:
        case VK_DOWN:
            if (const int target = ShownRowAfter(table.CurrentRow(), key == VK_UP ? -1 : 1); target > 0) {
                MoveToRow(target);
            }
            return;
        case VK_LEFT:
        case VK_RIGHT: return;
        default: MM21->setEnabled(true);
    }
}

void TForm1::Edit3KeyDown(int key) {
    EntryTable& table = Doc.Table();
    switch (key) {
        case VK_RETURN:
            Button4Click();
            Edit3->setFocus();
            Edit3->end(false);
            return;
        case VK_UP:
        case VK_DOWN:
            if (const int target = ShownRowAfter(table.CurrentRow(), key == VK_UP ? -1 : 1); target > 0) {
                MoveToRow(target);
            }
            return;
        default: return;
    }
}

void TForm1::Button4Click() {
    const QString text = Edit3->text();
    if (text.isEmpty()) {
        Edit3->setFocus();
        return;
    }
    EntryTable& table = Doc.Table();
    // A table without entries can't arise while Add string is available; nothing to add to.
    if (table.RowCount() < 2) return;
    const std::optional<std::string> bytes = EncodeOrRefuse(text, this);
    if (!bytes) return;
    const int added = Doc.AddEntry(*bytes);
    RevealRow(added);
    const int last = table.RowCount() - 1;
    // Before the end marker: through the marker, so that the view scrolls to the end and
    // the selection rule runs for the new entry whatever row was current.
    if (added != last) table.SetCurrentRow(last);
    table.SetCurrentRow(added);
    Edit3->clear();
    MM22->setEnabled(true);
    SetDeleteAvailability();
    ShowInEditorLine(table.CurrentRow());
    FocusEditorLineAtEnd();
}

void TForm1::Button5Click() {
    MM22->setEnabled(true);
    // With a filter on, the next row the grid shows.
    const int target = NearestShownRow(Doc.DeleteEntry(Doc.Table().CurrentRow()));
    Doc.Table().SetCurrentRow(target);
    SetDeleteAvailability();
    ShowInEditorLine(Doc.Table().CurrentRow());
    FocusEditorLineAtEnd();
}

}  // namespace vorla
