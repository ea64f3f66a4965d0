// MainWindow's handles between its parts: the grid above, the editor area (the reference
// line, the editor line, the row's warnings), the translation memory's lists below, and
// between the suggestions and the other languages. Each handle sizes the part it stands
// before, away from the grid; the grid takes what is left. The sizes are kept with the
// window's place (RememberedCommands.cpp).
#include <QGroupBox>

#include <algorithm>
#include <cmath>

#include "mainwindow/DragHandle.h"
#include "mainwindow/GrowingTextLine.h"
#include "mainwindow/MainWindow.h"

namespace vorla {

void MainWindow::createHandles() {
    auto make = [this](Qt::Orientation orientation, const char* name, void (MainWindow::*drag)(int)) {
        auto* handle = new DragHandle(orientation, tableBox_);
        handle->setObjectName(QString::fromLatin1(name));
        connect(handle, &DragHandle::pressed, this, [this] {
            pressedEditorLines_ = shownEditorLines_;
            pressedPanesHeight_ = shownPanesHeight_;
            pressedSuggestionsWidth_ = shownSuggestionsWidth_;
        });
        connect(handle, &DragHandle::dragged, this,
                [this, drag](int distance) { guarded([this, drag, distance] { (this->*drag)(distance); }); });
        // Over the edges of the lists and the labels it lies on.
        handle->raise();
        return handle;
    };
    gridEditorHandle_ = make(Qt::Vertical, "SplitterGridEditor", &MainWindow::dragGridEditorHandle);
    editorPanesHandle_ = make(Qt::Vertical, "SplitterEditorPanes", &MainWindow::dragEditorPanesHandle);
    panesHandle_ = make(Qt::Horizontal, "SplitterLists", &MainWindow::dragPanesHandle);
    editorPanesHandle_->hide();
    panesHandle_->hide();
}

void MainWindow::dragGridEditorHandle(int distance) {
    // Up gives the editor line more lines, a whole line at a time; it keeps at least one.
    const int lineHeight = std::max(1, editorLine_->heightForLines(2) - editorLine_->heightForLines(1));
    const int lines = pressedEditorLines_ - static_cast<int>(std::lround(static_cast<double>(distance) / lineHeight));
    editorLeastLines_ = std::max(1, lines);
    layOutForSize();
    // As many as there was room for: dragged back, the handle answers at once.
    editorLeastLines_ = std::max(1, std::min(editorLeastLines_, shownEditorLines_));
}

void MainWindow::dragEditorPanesHandle(int distance) {
    panesHeight_ = std::max(kLeastMemoryListsHeight, pressedPanesHeight_ - distance);
    layOutForSize();
    if (shownPanesHeight_ > 0) panesHeight_ = shownPanesHeight_;
}

void MainWindow::dragPanesHandle(int distance) {
    const int width = editorLine_->width();
    if (width <= 0) return;
    suggestionsShare_ = std::clamp(static_cast<double>(pressedSuggestionsWidth_ + distance) / width, 0.0, 1.0);
    layOutForSize();
    suggestionsShare_ = static_cast<double>(shownSuggestionsWidth_) / width;
}

}  // namespace vorla
