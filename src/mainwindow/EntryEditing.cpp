// MainWindow's entry editing: Apply, the keys of the editor and add lines, the selection rule,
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
#include "mainwindow/EntryGrid.h"
#include "mainwindow/GrowingTextLine.h"
#include "mainwindow/MainWindow.h"

namespace vorla {

namespace {

// The virtual key code of a Qt key, 0 for keys the handlers don't tell apart.
int VirtualKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return MainWindow::VK_RETURN;
        case Qt::Key_Left: return MainWindow::VK_LEFT;
        case Qt::Key_Up: return MainWindow::VK_UP;
        case Qt::Key_Right: return MainWindow::VK_RIGHT;
        case Qt::Key_Down: return MainWindow::VK_DOWN;
        case Qt::Key_Escape: return MainWindow::VK_ESCAPE;
        default: return 0;
    }
}

// Whether an Undo or Redo key in a line is the line's own: typing not yet taken back is
// undone in the line first; then the keys reach the document's Undo and Redo.
bool LineTakesShortcut(const QKeyEvent& key, bool undoAvailable, bool redoAvailable) {
    if (key.matches(QKeySequence::Undo)) return undoAvailable;
    if (key.matches(QKeySequence::Redo)) return redoAvailable;
    return true;
}

}  // namespace

bool MainWindow::showRefusal(const std::optional<TextRefusal>& refusal, QWidget* parent) {
    if (!refusal) return false;
    dialogs_.ShowMessage(parent != nullptr ? parent : this, RefusalMessage(languageTextsShown(), *refusal, codePage_->Name()),
                         texts_.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    return true;
}

std::optional<std::string> MainWindow::encodeOrRefuse(const QString& text, QWidget* parent) {
    if (std::optional<std::string> bytes = codePage_->TryEncode(text)) return bytes;
    TextRefusal refusal;
    for (const QString& character : codePage_->UnencodableCharacters(text)) {
        refusal.characters.push_back(character.toStdString());
    }
    showRefusal(refusal, parent);
    return std::nullopt;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchLine_ && event->type() == QEvent::KeyPress) {
        const int code = VirtualKey(static_cast<QKeyEvent*>(event)->key());
        if (code == VK_RETURN || code == VK_ESCAPE) {
            guarded([this, code] { searchLineKey(code); });
            return true;
        }
    }
    if (watched != editorLine_ && watched != addLine_) return QMainWindow::eventFilter(watched, event);
    QObject* line = watched;
    // Files dropped on a line go to the window, which opens them.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        if (static_cast<QDropEvent*>(event)->mimeData()->hasUrls()) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const bool undo = watched == editorLine_ ? editorLine_->isUndoAvailable() : addLine_->isUndoAvailable();
        const bool redo = watched == editorLine_ ? editorLine_->isRedoAvailable() : addLine_->isRedoAvailable();
        if (!LineTakesShortcut(*static_cast<QKeyEvent*>(event), undo, redo)) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == editorLine_) {
        const int target = pagingTarget(*static_cast<QKeyEvent*>(event));
        if (target != 0) {
            if (target > 0) {
                guarded([this, target] {
                    if (moveToRow(target)) focusEditorLineAtEnd();
                });
            }
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Enter types a line break; Enter alone keeps its commands.
        if (VirtualKey(key->key()) == VK_RETURN && (key->modifiers() & Qt::ShiftModifier) != 0) {
            guarded([this, line] { typeLineBreak(line); });
            return true;
        }
        // Tab moves the focus; it never reaches a line as a key.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            const int code = VirtualKey(key->key());
            if (watched == editorLine_) {
                bool taken = false;
                guarded([this, code, &taken] { taken = editorLineKey(code); });
                if (taken) return true;
            } else {
                guarded([this, code] { addLineKey(code); });
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

int MainWindow::pagingTarget(const QKeyEvent& key) const {
    const bool control = (key.modifiers() & Qt::ControlModifier) != 0;
    const int current = session_.CurrentRow();
    int target = current;
    const int page = std::max(1, grid_->viewport()->height() / EntryGrid::kRowHeight);
    auto step = [&](int direction, int times) {
        for (int moved = 0; moved < times; ++moved) {
            const int next = shownRowAfter(target, direction);
            if (next < 1) break;
            target = next;
        }
    };
    if (key.key() == Qt::Key_PageDown) {
        step(1, page);
    } else if (key.key() == Qt::Key_PageUp) {
        step(-1, page);
    } else if (control && key.key() == Qt::Key_Home) {
        step(-1, document_.Table().RowCount());
    } else if (control && key.key() == Qt::Key_End) {
        step(1, document_.Table().RowCount());
    } else {
        return 0;
    }
    return target != current ? target : -1;
}

bool MainWindow::moveToRow(int row, QWidget* refusalParent) {
    const bool moved = !showRefusal(session_.MoveTo(row), refusalParent);
    // Refused, the grid goes back to the row that stays.
    grid_->ShowCurrentRow(session_.CurrentRow());
    return moved;
}

void MainWindow::rowChosen() {
    // The row the user chose in the grid.
    if (moveToRow(chosenRow_) && !findDialogShowing()) focusEditorLineAtEnd();
}

void MainWindow::apply() {
    showRefusal(session_.Apply());
    focusEditorLineAtEnd();
}

void MainWindow::moveOneRow(int key) {
    if (const int target = shownRowAfter(session_.CurrentRow(), key == VK_UP ? -1 : 1); target > 0) {
        if (moveToRow(target)) focusEditorLineAtEnd();
    }
}

void MainWindow::typeLineBreak(QObject* line) {
    const QString shown = QString::fromUtf8(kShownLineBreak.data(), static_cast<qsizetype>(kShownLineBreak.size()));
    if (line == editorLine_) {
        session_.NoteKey();
        editorLine_->insert(shown);
    } else {
        addLine_->insert(shown);
    }
}

bool MainWindow::editorLineKey(int key) {
    switch (key) {
        case VK_RETURN:
            // Applies, and the next row shown becomes current: Next untranslated counts it.
            if (!session_.Availability().apply ||
                showRefusal(session_.ApplyAndMoveOn(shownRowAfter(session_.CurrentRow(), 1)))) {
                return false;
            }
            editorLine_->setFocus();
            editorLine_->selectAll();
            return false;
        case VK_UP:
        case VK_DOWN:
            // In a text of several lines the caret goes from line to line; from the first
            // line up, or the last down, to the row above or below.
            if (key == VK_UP ? !editorLine_->caretInFirstLine() : !editorLine_->caretInLastLine()) return false;
            moveOneRow(key);
            return true;
        case VK_LEFT:
        case VK_RIGHT: return false;
        case VK_ESCAPE:
            session_.NoteKey();
            session_.RevertLine();
            return false;
        default: session_.NoteKey(); return false;
    }
}

void MainWindow::addLineKey(int key) {
    switch (key) {
        case VK_RETURN:
            addEntry();
            addLine_->setFocus();
            addLine_->end(false);
            return;
        case VK_UP:
        case VK_DOWN: return moveOneRow(key);
        default: return;
    }
}

void MainWindow::addEntry() {
    if (addLine_->text().isEmpty()) {
        addLine_->setFocus();
        return;
    }
    if (showRefusal(session_.AddEntry(addLine_->text().toStdString()))) return;
    revealRow(session_.CurrentRow());
    // Before the end marker: through the marker, so that the view scrolls to the end.
    grid_->ShowCurrentRow(document_.Table().RowCount() - 1);
    grid_->ShowCurrentRow(session_.CurrentRow());
    addLine_->clear();
    focusEditorLineAtEnd();
}

void MainWindow::deleteEntry() {
    if (showRefusal(session_.DeleteEntry())) return;
    // With a filter on, the next row the grid shows.
    const int shown = nearestShownRow(session_.CurrentRow());
    if (shown != session_.CurrentRow()) moveToRow(shown);
    focusEditorLineAtEnd();
}

}  // namespace vorla
