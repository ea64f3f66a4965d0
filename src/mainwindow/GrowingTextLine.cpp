#include "mainwindow/GrowingTextLine.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/LineBreaks.h"

namespace vorla {

namespace {

// How far a line edit's text stands from the inside of its frame.
constexpr int kLineEditTextMargin = 2;

QString ShownLineBreak() {
    return QString::fromUtf8(kShownLineBreak.data(), static_cast<qsizetype>(kShownLineBreak.size()));
}

// Text from elsewhere with its line breaks as the line shows them.
QString WithShownLineBreaks(QString text) {
    const QString shown = ShownLineBreak();
    text.replace(QStringLiteral("\r\n"), shown);
    text.replace(QLatin1Char('\r'), shown);
    text.replace(QLatin1Char('\n'), shown);
    text.replace(QChar::ParagraphSeparator, shown);
    return text;
}

// Whether a key's text is typed into the text (not a control character or a shortcut).
bool TypesText(const QKeyEvent& key) {
    const QString typed = key.text();
    if (typed.isEmpty() || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0) return false;
    const QChar first = typed.front();
    return first.isPrint() || first.isHighSurrogate();
}

}  // namespace

GrowingTextLine::GrowingTextLine(QWidget* parent, int singleLineHeight)
    : QPlainTextEdit(parent), singleLineHeight_(singleLineHeight), maxLength_(std::numeric_limits<int>::max()) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A long word, or a text without blanks, wraps too: nothing scrolls sideways.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes on to the next control, as from a line edit.
    setTabChangesFocus(true);
    fitMargins();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { textWasChanged(); });
    // Lines laid out anew later (the scroll bar came and took some width) are told too.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { noteLineCount(); });
}

QString GrowingTextLine::text() const {
    // The raw text: the plain text would have turned no-break spaces into blanks.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void GrowingTextLine::setText(const QString& text) {
    const QString cut = text.left(maxLength_);
    // The same text again (filled anew) keeps its marks: nothing tells their owner to give them again.
    struct Mark {
        int start;
        int end;
        QTextCharFormat format;
    };
    QList<Mark> marks;
    if (cut == lastText_) {
        for (const QTextEdit::ExtraSelection& selection : extraSelections()) {
            marks.append({selection.cursor.selectionStart(), selection.cursor.selectionEnd(), selection.format});
        }
    }
    settingText_ = true;
    setPlainText(cut);
    settingText_ = false;
    if (!marks.isEmpty()) {
        QList<QTextEdit::ExtraSelection> selections;
        for (const Mark& mark : marks) {
            QTextCursor cursor(document());
            cursor.setPosition(mark.start);
            cursor.setPosition(mark.end, QTextCursor::KeepAnchor);
            selections.append({cursor, mark.format});
        }
        setExtraSelections(selections);
    }
    moveCursor(QTextCursor::End);
    textWasChanged();
}

void GrowingTextLine::insert(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(text.left(std::max(0, room())));
    setTextCursor(cursor);
}

void GrowingTextLine::setMaxLength(int length) {
    maxLength_ = std::max(0, length);
    if (const QString now = text(); now.size() > maxLength_) setText(now);
}

int GrowingTextLine::room() const {
    const QTextCursor cursor = textCursor();
    const int length = document()->characterCount() - 1;
    return maxLength_ - (length - (cursor.selectionEnd() - cursor.selectionStart()));
}

int GrowingTextLine::cursorPosition() const {
    return textCursor().position();
}

void GrowingTextLine::setCursorPosition(int position) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    setTextCursor(cursor);
}

int GrowingTextLine::cursorPositionAt(const QPoint& point) const {
    return cursorForPosition(point).position();
}

void GrowingTextLine::end(bool mark) {
    moveCursor(QTextCursor::End, mark ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
}

void GrowingTextLine::setSelection(int start, int length) {
    const int last = document()->characterCount() - 1;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString GrowingTextLine::selectedText() const {
    return textCursor().selectedText();
}

bool GrowingTextLine::hasSelectedText() const {
    return textCursor().hasSelection();
}

bool GrowingTextLine::isUndoAvailable() const {
    return document()->isUndoAvailable();
}

bool GrowingTextLine::isRedoAvailable() const {
    return document()->isRedoAvailable();
}

int GrowingTextLine::lineCount() const {
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        // Lays the block out at the line's width when it isn't yet.
        document()->documentLayout()->blockBoundingRect(block);
        lines += std::max(1, block.layout()->lineCount());
    }
    return std::max(1, lines);
}

qreal GrowingTextLine::lineHeight() const {
    // As the document lays its lines out, which may differ from the font's line spacing.
    lineCount();
    const QTextLayout* layout = document()->firstBlock().layout();
    if (layout != nullptr && layout->lineCount() > 0) return layout->lineAt(0).height();
    return QFontMetricsF(font()).lineSpacing();
}

int GrowingTextLine::heightForLines(int lines) const {
    // The designed line's height, or what one line of a taller font needs (Wine's fonts are):
    // the frame, the line and the pixel the view wants under it.
    const int first =
        std::max(singleLineHeight_, 2 * frameWidth() + static_cast<int>(std::ceil(lineHeight())) + 1);
    return first + static_cast<int>(std::ceil(std::max(0, lines - 1) * lineHeight()));
}

bool GrowingTextLine::caretInFirstLine() const {
    const QTextCursor cursor = textCursor();
    if (cursor.block() != document()->firstBlock()) return false;
    lineCount();
    const QTextLine line = cursor.block().layout()->lineForTextPosition(cursor.positionInBlock());
    return !line.isValid() || line.lineNumber() == 0;
}

bool GrowingTextLine::caretInLastLine() const {
    const QTextCursor cursor = textCursor();
    if (cursor.block() != document()->lastBlock()) return false;
    lineCount();
    const QTextLayout* layout = cursor.block().layout();
    const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
    return !line.isValid() || line.lineNumber() == layout->lineCount() - 1;
}

void GrowingTextLine::fitMargins() {
    // One line stands in the middle of the single line's height; the view counts a line as
    // shown only when a pixel is left under it.
    const int spare = std::max(0, singleLineHeight_ - 2 * frameWidth() - static_cast<int>(std::ceil(lineHeight())) - 1);
    const int margin = spare / 2;
    document()->setDocumentMargin(margin);
    // The text as far from the frame's sides as a line edit's.
    const int side = std::max(0, kLineEditTextMargin - margin);
    setViewportMargins(side, spare % 2, side, 0);
}

void GrowingTextLine::textWasChanged() {
    if (settingText_) return;
    const QString now = text();
    if (now != lastText_) {
        lastText_ = now;
        emit lineTextChanged(now);
    }
    noteLineCount();
}

void GrowingTextLine::noteLineCount() {
    const int lines = lineCount();
    if (lines == lastLines_) return;
    lastLines_ = lines;
    emit lineCountChanged(lines);
}

void GrowingTextLine::keyPressEvent(QKeyEvent* event) {
    // Enter is the window's, with any modifier: the line takes no break of its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    // Typing beyond the maximum length: what fits, as a line edit takes it.
    if (!isReadOnly() && TypesText(*event) && room() < event->text().size()) {
        insert(event->text());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextLine::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const int fits = std::max(0, room() + event->replacementLength());
    if (isReadOnly() || commit.size() <= fits) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(commit.left(fits), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
}

void GrowingTextLine::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || source == nullptr || !source->hasText()) return;
    insert(WithShownLineBreaks(source->text()));
    ensureCursorVisible();
}

// Dropped files are not text: they go on to the window, which opens them.
void GrowingTextLine::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void GrowingTextLine::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void GrowingTextLine::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

void GrowingTextLine::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // Reached with Tab, its whole text is selected, as a line edit's is.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) selectAll();
}

void GrowingTextLine::focusOutEvent(QFocusEvent* event) {
    // Left for another control, the selection goes, as a line edit's does; not for a menu
    // or another window.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason &&
        textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    QPlainTextEdit::focusOutEvent(event);
}

void GrowingTextLine::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    noteLineCount();
    // Grown or shrunk while typing, the caret stays in sight.
    if (hasFocus()) ensureCursorVisible();
}

bool GrowingTextLine::event(QEvent* event) {
    // Framed as a line edit is, in every style (its text area draws itself inside).
    if (event->type() == QEvent::Paint) {
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        option.lineWidth = frameWidth();
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        if (isReadOnly()) option.state |= QStyle::State_ReadOnly;
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        return true;
    }
    return QPlainTextEdit::event(event);
}

void GrowingTextLine::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitMargins();
        noteLineCount();
    }
}

}  // namespace vorla
