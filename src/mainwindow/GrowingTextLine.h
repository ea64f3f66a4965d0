#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace vorla {

// An edit line whose long texts wrap onto further lines instead of scrolling sideways; the
// window gives it the height of as many lines as it wants (lineCount) up to a limit, and
// beyond that it scrolls up and down. It speaks as a line edit does (text, setText, insert,
// selections, the caret as a position in the text, a maximum length), so that the window
// treats it as one. Its text is plain, always: the game's markup shows as typed. It never
// holds a line break of its own: Enter is the window's, and a pasted or dropped break comes
// in as the shown line break (kShownLineBreak), as Shift+Enter types it.
class GrowingTextLine final : public QPlainTextEdit {
    Q_OBJECT
public:
    // `singleLineHeight`: the height it has for one line; every further line adds a line's.
    explicit GrowingTextLine(QWidget* parent = nullptr, int singleLineHeight = 21);

    // The text as typed: no-break spaces and every other character kept.
    QString text() const;
    // Replaces the text, cut to the maximum length: the caret at its end, nothing to undo.
    void setText(const QString& text);
    // Text at the caret over the selection, as a paste does (one step of the line's undo),
    // cut to what the maximum length leaves room for.
    void insert(const QString& text);
    int maxLength() const { return maxLength_; }
    // A text longer than `length` is cut at once.
    void setMaxLength(int length);

    int cursorPosition() const;
    void setCursorPosition(int position);
    // The position in the text nearest to `point` of the viewport (where a context menu
    // was asked for).
    int cursorPositionAt(const QPoint& point) const;
    // The caret to the end of the text; with `mark`, selecting up to there.
    void end(bool mark);
    void setSelection(int start, int length);
    QString selectedText() const;
    bool hasSelectedText() const;
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;

    // The lines the text takes at the line's width, at least one.
    int lineCount() const;
    // The height that shows `lines` lines whole.
    int heightForLines(int lines) const;
    // Whether the caret stands in the first, or the last, of the lines the text takes.
    bool caretInFirstLine() const;
    bool caretInLastLine() const;

signals:
    // The text changed, by the user or by setText (as a line edit's textChanged).
    void lineTextChanged(const QString& text);
    // The text takes another number of lines (it changed, or the line's width did).
    void lineCountChanged(int lines);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The characters the maximum length leaves for text put over the selection.
    int room() const;
    qreal lineHeight() const;
    void fitMargins();
    void textWasChanged();
    void noteLineCount();

    int singleLineHeight_;
    int maxLength_;
    QString lastText_;   // what lineTextChanged last told
    int lastLines_ = 1;  // what lineCountChanged last told
    bool settingText_ = false;
};

}  // namespace vorla
