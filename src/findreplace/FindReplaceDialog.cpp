#include "findreplace/FindReplaceDialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <limits>

#include "data/TableLayout.h"
#include "document/Document.h"
#include "document/LineBreaks.h"
#include "document/TextSearch.h"
#include "findreplace/FindDialogHost.h"
#include "platform/CodePage.h"
#include "widgets/DialogService.h"
#include "widgets/Fonts.h"
#include "widgets/GroupBoxStyle.h"
#include "widgets/Placement.h"

namespace vorla {

namespace {

constexpr int kRememberedDown = 1;
constexpr int kRememberedUp = 2;
// The virtual key code of Enter, the one key of the search line that does something.
constexpr int kEnterKey = 13;

QFrame* VerticalLine(QWidget* parent, const char* name, int left, int top, int height) {
    auto* line = Place<QFrame>(parent, name, left, top, 2, height);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

FindReplaceDialog::FindReplaceDialog(FindDialogHost& host) : QDialog(nullptr), host_(host) {
    setObjectName(QStringLiteral("Form2"));
    // A close box as the only title-bar button, and always on top.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFont(DesignedFont(QStringLiteral("Tahoma"), 8, kTahomaStretch));
    setFixedSize(kClientWidth, kClientHeight);

    // Tab order within each parent follows creation order.
    closeButton_ = Place<QPushButton>(this, "Button1", 72, 268, 177, 21);
    findBox_ = Place<QGroupBox>(this, "GroupBox2", 16, 16, 289, 93);
    downButton_ = Place<QRadioButton>(findBox_, "RadioButton1", 228, 60, 54, 17);
    upButton_ = Place<QRadioButton>(findBox_, "RadioButton2", 228, 24, 54, 17);
    searchLine_ = Place<QLineEdit>(findBox_, "Edit2", 8, 16, 97, 21);
    findButton_ = Place<QPushButton>(findBox_, "Button3", 8, 64, 97, 21);
    leftBevel_ = VerticalLine(findBox_, "Bevel2", 119, 12, 74);
    rightBevel_ = VerticalLine(findBox_, "Bevel1", 215, 12, 74);
    // The mode buttons belong to the dialog itself, so they form a radio group of their
    // own, apart from the direction buttons of the find group.
    byNumberButton_ = Place<QRadioButton>(this, "RadioButton3", 148, 32, 70, 17);
    byIdButton_ = Place<QRadioButton>(this, "RadioButton4", 148, 58, 70, 17);
    byTextButton_ = Place<QRadioButton>(this, "RadioButton5", 148, 84, 70, 17);
    replaceBox_ = Place<QGroupBox>(this, "GroupBox1", 16, 116, 289, 93);
    replaceLabel_ = Place<QLabel>(replaceBox_, "Label1", 8, 20, 65, 13);
    replacementLabel_ = Place<QLabel>(replaceBox_, "Label2", 8, 44, 63, 13);
    replaceLine_ = Place<QLineEdit>(replaceBox_, "Edit1", 80, 16, 201, 21);
    replacementLine_ = Place<QLineEdit>(replaceBox_, "Edit3", 80, 40, 201, 21);
    replaceAllButton_ = Place<QPushButton>(replaceBox_, "Button2", 80, 64, 201, 21);
    // Below both groups: they apply to Find by text and to Replace all.
    matchCaseBox_ = Place<QCheckBox>(this, "CheckMatchCase", 24, 216, 281, 17);
    wholeWordsBox_ = Place<QCheckBox>(this, "CheckWholeWords", 24, 236, 281, 17);

    for (QPushButton* button : {closeButton_, replaceAllButton_, findButton_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (QLineEdit* line : {replaceLine_, searchLine_, replacementLine_}) line->setMaxLength(std::numeric_limits<int>::max());
    for (QGroupBox* box : {findBox_, replaceBox_}) FitGroupBoxTitle(box);
    // The mode buttons are drawn over the find group, which is created before them.
    for (QRadioButton* mode : {byNumberButton_, byIdButton_, byTextButton_}) mode->raise();
    // Two independent radio groups. Qt would count the direction buttons, which lie in the
    // find group, among the dialog's own buttons, so each set gets an explicit group.
    modes_ = new QButtonGroup(this);
    for (QRadioButton* mode : {byNumberButton_, byIdButton_, byTextButton_}) modes_->addButton(mode);
    directions_ = new QButtonGroup(this);
    for (QRadioButton* direction : {downButton_, upButton_}) directions_->addButton(direction);
    QWidget::setTabOrder(closeButton_, findBox_);
    QWidget::setTabOrder(searchLine_, findButton_);
    QWidget::setTabOrder(findButton_, byNumberButton_);
    QWidget::setTabOrder(byNumberButton_, byIdButton_);
    QWidget::setTabOrder(byIdButton_, byTextButton_);
    QWidget::setTabOrder(byTextButton_, replaceLine_);
    QWidget::setTabOrder(replaceAllButton_, matchCaseBox_);
    QWidget::setTabOrder(matchCaseBox_, wholeWordsBox_);

    auto guarded = [this](void (FindReplaceDialog::*handler)()) {
        return [this, handler] { host_.guarded([this, handler] { (this->*handler)(); }); };
    };
    auto onSelected = [this, guarded](QRadioButton* button, void (FindReplaceDialog::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [call = guarded(handler)](bool checked) {
            if (checked) call();
        });
    };
    onSelected(downButton_, &FindReplaceDialog::downChosen);
    onSelected(upButton_, &FindReplaceDialog::upChosen);
    onSelected(byNumberButton_, &FindReplaceDialog::byNumberChosen);
    onSelected(byIdButton_, &FindReplaceDialog::byIdChosen);
    onSelected(byTextButton_, &FindReplaceDialog::byTextChosen);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(replaceAllButton_, &QPushButton::clicked, this, guarded(&FindReplaceDialog::replaceAll));
    connect(findButton_, &QPushButton::clicked, this, guarded(&FindReplaceDialog::find));
    searchLine_->installEventFilter(this);
}

// A button that is already checked emits nothing, so its handler does not run a second time.
void FindReplaceDialog::select(QRadioButton* button) {
    button->setChecked(true);
}

void FindReplaceDialog::clear(QRadioButton* button) {
    // A checked button of an exclusive group refuses to be cleared on its own.
    QButtonGroup* group = button->group();
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
}

void FindReplaceDialog::focusSearchLineAtEnd() {
    searchLine_->setFocus();
    searchLine_->end(false);
}

// The place is worked out on the first show only; later the dialog comes back where the user left
// it.
void FindReplaceDialog::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        shownBefore_ = true;
        // Beside the main window where the screen has room, so that the row found is not
        // hidden behind the dialog; centred on it where there is none.
        const QRect host = host_.hostFrame();
        QRect frame = frameGeometry();
        frame.moveCenter(host.center());
        if (const QScreen* screen = QGuiApplication::screenAt(host.center())) {
            const QRect room = screen->availableGeometry();
            // QRect::right() is the last pixel inside. With host.right() at 899 and a frame 330
            // wide, the dialog would cover 900 to 1229, so it goes to the right if the room's last
            // pixel is beyond 1229. The left side is tried next, and the centred place stays if
            // neither fits or no screen holds the centre.
            if (host.right() + frame.width() < room.right()) {
                frame.moveTopLeft(QPoint(host.right() + 1, host.top()));
            } else if (host.left() - frame.width() > room.left()) {
                frame.moveTopRight(QPoint(host.left() - 1, host.top()));
            }
        }
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // they must not reset the choices made.
    if (!event->spontaneous()) host_.guarded([this] { prepareShow(); });
}

// Each show starts in text mode, so an ID button disabled for the file's kind is never left
// chosen. Down is set first; if the dialog was closed in number or ID mode, checking byTextButton_
// runs byTextChosen, which may put a remembered up back. If text mode was still on, no handler
// runs for it and down stays.
void FindReplaceDialog::prepareShow() {
    byIdButton_->setEnabled(false);
    if (host_.searchedDocument().CurrentKind() == FileKind::Text) byIdButton_->setEnabled(true);
    select(downButton_);
    clear(upButton_);
    clear(byNumberButton_);
    clear(byIdButton_);
    select(byTextButton_);
}

void FindReplaceDialog::downChosen() {
    focusSearchLineAtEnd();
}

void FindReplaceDialog::upChosen() {
    focusSearchLineAtEnd();
}

// The direction must be stored before the buttons are cleared. With up chosen, going to number
// mode stores 2; going on to ID mode finds both buttons disabled and keeps the 2; back in text
// mode byTextChosen checks up again.
void FindReplaceDialog::byNumberChosen() {
    // Leaving find-by-text mode (only then are both directions enabled) remembers its direction.
    if (downButton_->isEnabled() && upButton_->isEnabled()) {
        if (downButton_->isChecked()) rememberedDirection_ = kRememberedDown;
        if (upButton_->isChecked()) rememberedDirection_ = kRememberedUp;
    }
    clear(downButton_);
    clear(upButton_);
    downButton_->setEnabled(false);
    upButton_->setEnabled(false);
    focusSearchLineAtEnd();
}

void FindReplaceDialog::byIdChosen() {
    byNumberChosen();
}

// With nothing remembered, the direction buttons keep their state, which on the first show is the
// down set by prepareShow.
void FindReplaceDialog::byTextChosen() {
    downButton_->setEnabled(true);
    upButton_->setEnabled(true);
    if (rememberedDirection_ == kRememberedDown) {
        select(downButton_);
        clear(upButton_);
    } else if (rememberedDirection_ == kRememberedUp) {
        clear(downButton_);
        select(upButton_);
    }
    focusSearchLineAtEnd();
}

// The key is passed on after the search, so the line edit still handles it as usual. Both the main
// Enter key and the one on the keypad count.
bool FindReplaceDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchLine_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            host_.guarded([this] { searchLineKey(kEnterKey); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FindReplaceDialog::searchLineKey(int key) {
    if (key == kEnterKey) find();
}

void FindReplaceDialog::find() {
    if (searchLine_->text().isEmpty()) {
        focusSearchLineAtEnd();
        return;
    }
    // Without a direction (never the case once shown) a text search finds nothing.
    if (byTextButton_->isChecked() && !downButton_->isChecked() && !upButton_->isChecked()) return;
    // In number and ID mode neither direction is checked, so this passes true, which the exact
    // searches ignore.
    search(!upButton_->isChecked());
}

// The direction comes from the caller and the direction buttons stay as they are. It also works
// while the dialog is hidden, as the widgets keep text and mode; on false the main window opens
// the dialog.
bool FindReplaceDialog::findAgain(bool down) {
    if (searchLine_->text().isEmpty()) return false;
    search(down);
    return true;
}

void FindReplaceDialog::search(bool down) {
    const QString text = searchLine_->text();
    // A character the file cannot hold is in none of its texts.
    const std::optional<std::string> search = host_.textCodePage().TryEncode(text);
    const EntryTable& table = host_.searchedDocument().Table();
    int match = 0;
    if (search && byIdButton_->isChecked()) {
        match = FindExact(table, kIdColumn, *search);
    } else if (search && byNumberButton_->isChecked()) {
        match = FindExact(table, kNumberColumn, *search);
    } else if (search) {
        match = FindText(table, *search, host_.currentRow(), down ? SearchDirection::Down : SearchDirection::Up,
                         FindRules(matchOptions(), host_.textCodePage().WordByteTable()));
    }
    if (match > 0) {
        host_.goToFoundRow(match, this);
    } else {
        host_.showNotFound(text);
    }
}

void FindReplaceDialog::replaceAll() {
    const std::optional<std::string> find = host_.encodeOrRefuse(replaceLine_->text(), this);
    if (!find) return;
    const std::optional<std::string> replacement = host_.encodeOrRefuse(replacementLine_->text(), this);
    if (!replacement) return;
    const platform::CodePage& codePage = host_.textCodePage();
    const std::optional<ReplaceResult> replaced = host_.replaceAllTexts(
        *find, *replacement, ReplaceRules(matchOptions(), codePage.UpperCaseTable(), codePage.WordByteTable()), this);
    if (!replaced) return;
    replacedCount_ = replaced->changed;
    const QString message =
        replacedCount_ == 1 ? replaceOneText_ : QString::number(replacedCount_) + replaceManySuffix_;
    if (replaced->named.empty()) {
        host_.dialogs().ShowMessage(this, message, replaceCaption_, MessageIcon::Information, MessageButtons::Ok);
    } else {
        host_.dialogs().ShowDetails(this, message, replacedDetails(*replaced), replaceCaption_, MessageIcon::Information);
    }
}

MatchOptions FindReplaceDialog::matchOptions() const {
    return {matchCaseBox_->isChecked(), wholeWordsBox_->isChecked()};
}

QString FindReplaceDialog::replacedDetails(const ReplaceResult& replaced) const {
    const Document& document = host_.searchedDocument();
    const platform::CodePage& codePage = host_.textCodePage();
    // A piece of a text as the grid shows it, marked where it is cut.
    auto shown = [&codePage](std::string_view text, std::size_t start, std::size_t length) {
        QString piece = QString::fromStdString(ShowLineBreaks(codePage.Decode(text.substr(start, length)).toStdString()));
        if (start > 0) piece.prepend(QChar(0x2026));
        if (start + length < text.size()) piece.append(QChar(0x2026));
        return piece;
    };
    QStringList lines;
    for (const ReplacedText& entry : replaced.named) {
        QString where = QString::fromStdString(std::string(document.Table().Cell(kNumberColumn, entry.row)));
        if (document.CurrentKind() == FileKind::Text) {
            where += QStringLiteral(", ") + QString::fromStdString(std::string(document.Table().Cell(kIdColumn, entry.row)));
        }
        const ChangeExcerpt excerpt = ExcerptOfChange(entry.before, entry.after);
        lines << where + QStringLiteral(": ") + shown(entry.before, excerpt.start, excerpt.beforeLength) +
                     QStringLiteral(" \u2192 ") + shown(entry.after, excerpt.start, excerpt.afterLength);
    }
    const auto more = static_cast<long long>(replaced.changed) - static_cast<long long>(replaced.named.size());
    if (more > 0) lines << replacedMore_.arg(QLocale(numberLocale_).toString(more));
    return lines.join(QLatin1Char('\n'));
}

void FindReplaceDialog::applyLanguage(const LanguageTexts& texts) {
    setWindowTitle(texts.findCaption);
    findBox_->setTitle(texts.findGroup);
    findButton_->setText(texts.findButton);
    byNumberButton_->setText(texts.byNumber);
    byIdButton_->setText(texts.byId);
    byTextButton_->setText(texts.byText);
    downButton_->setText(texts.down);
    upButton_->setText(texts.up);
    replaceBox_->setTitle(texts.replaceGroup);
    replaceLabel_->setText(texts.findLabel);
    replacementLabel_->setText(texts.replaceLabel);
    replaceAllButton_->setText(texts.replaceAllButton);
    closeButton_->setText(texts.closeButton);
    replaceCaption_ = texts.replaceCaption;
    replaceOneText_ = texts.replaceOneText;
    replaceManySuffix_ = texts.replaceManySuffix;
    matchCaseBox_->setText(texts.matchCase);
    wholeWordsBox_->setText(texts.wholeWords);
    replacedMore_ = texts.replacedMore;
    numberLocale_ = texts.numberLocale;
}

// Until something is typed again, findAgain returns false.
void FindReplaceDialog::clearSearchLine() {
    searchLine_->clear();
}

void FindReplaceDialog::closed() {
    host_.findDialogClosed();
}

// The main window is enabled while this one is still visible; accepting the event then lets Qt
// hide it. QDialog's own closeEvent is not called, since it calls reject, which here leads back to
// close.
void FindReplaceDialog::closeEvent(QCloseEvent* event) {
    host_.guarded([this] { closed(); });
    event->accept();
}

// QDialog's own reject would hide the dialog without running closeEvent, and the main window would
// stay disabled.
void FindReplaceDialog::reject() {
    // Escape closes the dialog like its close box, through closed.
    close();
}

}  // namespace vorla
