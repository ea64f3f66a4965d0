// TForm1's entry editing: Apply, the keys of the editor and add lines, the selection rule,
// Add string and Delete string. The rules about entries are the document's.
#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <QLineEdit>

#include "document/LineBreaks.h"
#include "platform/CodePage.h"
#include "widgets/DialogService.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"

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
        case Qt::Key_Escape: return TForm1::VK_ESCAPE;
        default: return 0;
    }
}

}  // namespace

bool TForm1::ShowRefusal(const std::optional<TextRefusal>& refusal, QWidget* parent) {
    if (!refusal) return false;
    dialogs_.ShowMessage(parent != nullptr ? parent : this, RefusalMessage(LanguageTextsShown(), *refusal, codePage_->Name()),
                         UiTexts.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    return true;
}

std::optional<std::string> TForm1::EncodeOrRefuse(const QString& text, QWidget* parent) {
    if (std::optional<std::string> bytes = codePage_->TryEncode(text)) return bytes;
    TextRefusal refusal;
    for (const QString& character : codePage_->UnencodableCharacters(text)) {
        refusal.characters.push_back(character.toStdString());
    }
    ShowRefusal(refusal, parent);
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
    if (watched == EditSearch && event->type() == QEvent::KeyPress) {
        const int code = VirtualKey(static_cast<QKeyEvent*>(event)->key());
        if (code == VK_RETURN || code == VK_ESCAPE) {
            Guarded([this, code] { EditSearchKeyDown(code); });
            return true;
        }
    }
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
            if (target > 0) {
                Guarded([this, target] {
                    if (MoveToRow(target)) FocusEditorLineAtEnd();
                });
            }
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Enter types a line break; Enter alone keeps its commands.
        if (VirtualKey(key->key()) == VK_RETURN && (key->modifiers() & Qt::ShiftModifier) != 0) {
            Guarded([this, line] { TypeLineBreak(line); });
            return true;
        }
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
    const int current = Session.CurrentRow();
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

bool TForm1::MoveToRow(int row, QWidget* refusalParent) {
    const bool moved = !ShowRefusal(Session.MoveTo(row), refusalParent);
    // Refused, the grid goes back to the row that stays.
    StringGrid1->ShowCurrentRow(Session.CurrentRow());
    return moved;
}

void TForm1::StringGrid1Click() {
    // The row the user chose in the grid.
    if (MoveToRow(chosenRow_) && !FindDialogShowing()) FocusEditorLineAtEnd();
}

void TForm1::Button1Click() {
    ShowRefusal(Session.Apply());
    FocusEditorLineAtEnd();
}

void TForm1::MoveOneRow(int key) {
    if (const int target = ShownRowAfter(Session.CurrentRow(), key == VK_UP ? -1 : 1); target > 0) {
        if (MoveToRow(target)) FocusEditorLineAtEnd();
    }
}

void TForm1::TypeLineBreak(QLineEdit* line) {
    if (line == Edit1) Session.NoteKey();
    line->insert(QString::fromUtf8(kShownLineBreak.data(), static_cast<qsizetype>(kShownLineBreak.size())));
}

void TForm1::Edit1KeyDown(int key) {
    switch (key) {
        case VK_RETURN:
            // Applies, and the next row shown becomes current: Next untranslated counts it.
            if (!Session.Availability().apply ||
                ShowRefusal(Session.ApplyAndMoveOn(ShownRowAfter(Session.CurrentRow(), 1)))) {
                return;
            }
            Edit1->setFocus();
            Edit1->selectAll();
            return;
        case VK_UP:
        case VK_DOWN: return MoveOneRow(key);
        case VK_LEFT:
        case VK_RIGHT: return;
        case VK_ESCAPE:
            Session.NoteKey();
            Session.RevertLine();
            return;
        default: Session.NoteKey();
    }
}

void TForm1::Edit3KeyDown(int key) {
    switch (key) {
        case VK_RETURN:
            Button4Click();
            Edit3->setFocus();
            Edit3->end(false);
            return;
        case VK_UP:
        case VK_DOWN: return MoveOneRow(key);
        default: return;
    }
}

void TForm1::Button4Click() {
    if (Edit3->text().isEmpty()) {
        Edit3->setFocus();
        return;
    }
    if (ShowRefusal(Session.AddEntry(Edit3->text().toStdString()))) return;
    RevealRow(Session.CurrentRow());
    // Before the end marker: through the marker, so that the view scrolls to the end.
    StringGrid1->ShowCurrentRow(Doc.Table().RowCount() - 1);
    StringGrid1->ShowCurrentRow(Session.CurrentRow());
    Edit3->clear();
    FocusEditorLineAtEnd();
}

void TForm1::Button5Click() {
    if (ShowRefusal(Session.DeleteEntry())) return;
    // With a filter on, the next row the grid shows.
    const int shown = NearestShownRow(Session.CurrentRow());
    if (shown != Session.CurrentRow()) MoveToRow(shown);
    FocusEditorLineAtEnd();
}

}  // namespace vorla
