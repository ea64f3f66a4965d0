// TForm1's entry editing: Apply, the keys of the editor and add lines, the selection rule,
// Add string and Delete string.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

#include <stdexcept>

#include "data/TextDb.h"
#include "platform/CodePage.h"
#include "ui/Unit1.h"

namespace vorla {

namespace {

constexpr char kEndMarkerCell[] = "99999999";

// The 32-bit value of a number cell written by the readers and the editing commands.
std::int32_t IntegerCell(std::string_view text) {
    std::int32_t value = 0;
    if (!ParseEntryId(text, value)) {
        throw std::runtime_error("'" + std::string(text) + "' is not a valid integer value");
    }
    return value;
}

// Additions wrap around in 32 bits: the ID after 2147483647 is -2147483648.
std::string Next(std::int32_t value, std::uint32_t step = 1) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + step));
}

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
    editorLineBytes_ = std::string(Table.Cell(2, row));
    Edit1->setText(CodePage().Decode(editorLineBytes_));
    editorLineShown_ = Edit1->text();
}

std::string TForm1::EditorLineBytes() const {
    const QString text = Edit1->text();
    return text == editorLineShown_ ? editorLineBytes_ : CodePage().Encode(text);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == Edit3)) {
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

void TForm1::StringGrid1Click() {
    Edit1->setEnabled(true);
    ShowInEditorLine(Table.CurrentRow());
    if (!FindDialogShowing()) FocusEditorLineAtEnd();
}

void TForm1::Button1Click() {
    if (Edit1->text().isEmpty()) Edit1->setText(QStringLiteral(" "));
    Table.SetCell(2, Table.CurrentRow(), EditorLineBytes());
    MM21->setEnabled(false);
    MM22->setEnabled(true);
    MM12->setEnabled(true);
    FocusEditorLineAtEnd();
}

void TForm1::Edit1KeyDown(int key) {
    const int last = Table.RowCount() - 1;
    switch (key) {
        case VK_RETURN:
            if (!MM21->isEnabled()) return;
            Button1Click();
            if (Table.CurrentRow() != last) Table.SetCurrentRow(Table.CurrentRow() + 1);
            ShowInEditorLine(Table.CurrentRow());
            Edit1->setFocus();
            Edit1->selectAll();
            return;
        case VK_UP:
        case VK_DOWN: {
            const int target = Table.CurrentRow() + (key == VK_UP ? -1 : 1);
            if (target < 1 || target > last) return;
            Table.SetCurrentRow(target);
            ShowInEditorLine(target);
            FocusEditorLineAtEnd();
            return;
        }
        case VK_LEFT:
        case VK_RIGHT: return;
        default: MM21->setEnabled(true);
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
        case VK_DOWN: {
            const int target = Table.CurrentRow() + (key == VK_UP ? -1 : 1);
            if (target < 1 || target > Table.RowCount() - 1) return;
            Table.SetCurrentRow(target);
            ShowInEditorLine(target);
            FocusEditorLineAtEnd();
            return;
        }
        default: return;
    }
}

void TForm1::Button4Click() {
    const QString text = Edit3->text();
    if (text.isEmpty()) {
        Edit3->setFocus();
        return;
    }
    // A table without entries can't arise while Add string is available; nothing to add to.
    if (Table.RowCount() < 2) return;
    const std::string bytes = CodePage().Encode(text);
    const int last = Table.RowCount() - 1;

    if (Table.Cell(1, last) == kEndMarkerCell) {
        std::string number = "1";
        std::string id = "1";
        std::string markerNumber = "2";
        if (Table.Cell(1, last - 1) != "ID") {
            const std::int32_t previousNumber = IntegerCell(Table.Cell(0, last - 1));
            number = Next(previousNumber);
            id = Next(IntegerCell(Table.Cell(1, last - 1)));
            markerNumber = Next(previousNumber, 2);
        }
        Table.AppendRow();
        const int added = Table.RowCount() - 1;
        Table.SetCell(0, added, number);
        Table.SetCell(1, added, id);
        Table.SetCell(2, added, bytes);
        Table.SetCell(0, added - 1, markerNumber);
        Table.SwapRows(added - 1, added);
        // Through the marker, so that the view scrolls to the end and the selection rule
        // runs for the new entry whatever row was current.
        Table.SetCurrentRow(added);
        Table.SetCurrentRow(added - 1);
    } else {
        const std::string number = Next(IntegerCell(Table.Cell(0, last)));
        const std::string id = Next(IntegerCell(Table.Cell(1, last)));
        Table.AppendRow();
        const int added = Table.RowCount() - 1;
        Table.SetCell(0, added, number);
        Table.SetCell(1, added, id);
        Table.SetCell(2, added, bytes);
        Table.SetCurrentRow(added);
    }
    Edit3->clear();
    MM22->setEnabled(true);
    MM12->setEnabled(true);
    MM25->setEnabled(Table.RowCount() > 2);
    ShowInEditorLine(Table.CurrentRow());
    FocusEditorLineAtEnd();
}

void TForm1::Button5Click() {
    MM22->setEnabled(true);
    MM12->setEnabled(true);
    const int row = Table.CurrentRow();
    const int target = row == Table.RowCount() - 1 ? row - 1 : row;
    Table.RemoveRow(row);
    {
        EntryTable::CellBatch renumbering(Table);
        for (int k = 1; k < Table.RowCount(); ++k) Table.SetCell(0, k, std::to_string(k));
    }
    Table.SetCurrentRow(target);
    if (Table.RowCount() < 3) MM25->setEnabled(false);
    ShowInEditorLine(Table.CurrentRow());
    FocusEditorLineAtEnd();
}

}  // namespace vorla
