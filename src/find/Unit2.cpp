/*
 * Runs a search and replace dialog on the document that its host supplies. Radio buttons hold the
 * whole search state: one group picks what is searched (number, ID or text), the other the
 * direction, which counts for text alone. Changing the mode enables or clears the direction
 * buttons and keeps the last direction in RememberedDirection. The Find button, Enter in the
 * search line and FindAgain all end in Search, which encodes the text, looks in the document's
 * table and gives the host a row to go to or a miss to report. Handlers run inside the host's
 * Guarded, and closing the dialog tells the host.
 */
#include "find/Unit2.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include <limits>

#include "data/TableLayout.h"
#include "document/Document.h"
#include "document/TextSearch.h"
#include "find/FindDialogHost.h"
#include "platform/CodePage.h"
#include "widgets/DialogService.h"
#include "widgets/Fonts.h"
#include "widgets/GroupBoxStyle.h"
#include "widgets/Placement.h"

namespace vorla {

namespace {

// Values of RememberedDirection. With any other value RadioButton5Click leaves the direction
// buttons as they are.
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

// The dialog has no Qt parent, so no parent widget deletes it. It keeps a reference to the host,
// which must outlive it.
TForm2::TForm2(FindDialogHost& host) : QDialog(nullptr), host_(host) {
    setObjectName(QStringLiteral("Form2"));
    // A close box as the only title-bar button, and always on top.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFont(DesignedFont(QStringLiteral("Tahoma"), 8, kTahomaStretch));
    setFixedSize(kClientWidth, kClientHeight);

    // Tab order within each parent follows creation order.
    Button1 = Place<QPushButton>(this, "Button1", 72, 224, 177, 21);
    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 16, 16, 289, 93);
    RadioButton1 = Place<QRadioButton>(GroupBox2, "RadioButton1", 228, 60, 54, 17);
    RadioButton2 = Place<QRadioButton>(GroupBox2, "RadioButton2", 228, 24, 54, 17);
    Edit2 = Place<QLineEdit>(GroupBox2, "Edit2", 8, 16, 97, 21);
    Button3 = Place<QPushButton>(GroupBox2, "Button3", 8, 64, 97, 21);
    Bevel2 = VerticalLine(GroupBox2, "Bevel2", 119, 12, 74);
    Bevel1 = VerticalLine(GroupBox2, "Bevel1", 215, 12, 74);
    // The mode buttons belong to the dialog itself, so they form a radio group of their
    // own, apart from the direction buttons of the find group.
    RadioButton3 = Place<QRadioButton>(this, "RadioButton3", 148, 32, 70, 17);
    RadioButton4 = Place<QRadioButton>(this, "RadioButton4", 148, 58, 70, 17);
    RadioButton5 = Place<QRadioButton>(this, "RadioButton5", 148, 84, 70, 17);
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 16, 116, 289, 93);
    Label1 = Place<QLabel>(GroupBox1, "Label1", 8, 20, 65, 13);
    Label2 = Place<QLabel>(GroupBox1, "Label2", 8, 44, 63, 13);
    Edit1 = Place<QLineEdit>(GroupBox1, "Edit1", 80, 16, 201, 21);
    Edit3 = Place<QLineEdit>(GroupBox1, "Edit3", 80, 40, 201, 21);
    Button2 = Place<QPushButton>(GroupBox1, "Button2", 80, 64, 201, 21);

    // A QDialog presses its default button on Enter. With these flags off, Enter in the search
    // line reaches the search through eventFilter alone, and Enter in the replace lines starts
    // nothing.
    for (QPushButton* button : {Button1, Button2, Button3}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // QLineEdit otherwise stops at 32767 characters and would cut a longer pasted text.
    for (QLineEdit* line : {Edit1, Edit2, Edit3}) line->setMaxLength(std::numeric_limits<int>::max());
    for (QGroupBox* box : {GroupBox2, GroupBox1}) FitGroupBoxTitle(box);
    // The mode buttons are drawn over the find group, which is created before them.
    for (QRadioButton* mode : {RadioButton3, RadioButton4, RadioButton5}) mode->raise();
    // Two independent radio groups. Qt would count the direction buttons, which lie in the
    // find group, among the dialog's own buttons, so each set gets an explicit group.
    modes_ = new QButtonGroup(this);
    for (QRadioButton* mode : {RadioButton3, RadioButton4, RadioButton5}) modes_->addButton(mode);
    directions_ = new QButtonGroup(this);
    for (QRadioButton* direction : {RadioButton1, RadioButton2}) directions_->addButton(direction);
    // The resulting order is Button1, the direction buttons, the search line, Button3, the mode
    // buttons, then the replace lines.
    QWidget::setTabOrder(Button1, GroupBox2);
    QWidget::setTabOrder(Edit2, Button3);
    QWidget::setTabOrder(Button3, RadioButton3);
    QWidget::setTabOrder(RadioButton3, RadioButton4);
    QWidget::setTabOrder(RadioButton4, RadioButton5);
    QWidget::setTabOrder(RadioButton5, Edit1);

    // Wraps a handler so that its work runs inside the host's Guarded. The Button1 connection
    // below goes without, because closeEvent makes that call itself.
    auto guarded = [this](void (TForm2::*handler)()) {
        return [this, handler] { host_.Guarded([this, handler] { (this->*handler)(); }); };
    };
    // Connected to toggled rather than clicked, so Select from code runs the handler just as the
    // user's click does. A change within a group toggles two buttons, one off and one on; only the
    // one switched on calls its handler.
    auto onSelected = [this, guarded](QRadioButton* button, void (TForm2::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [call = guarded(handler)](bool checked) {
            if (checked) call();
        });
    };
    onSelected(RadioButton1, &TForm2::RadioButton1Click);
    onSelected(RadioButton2, &TForm2::RadioButton2Click);
    onSelected(RadioButton3, &TForm2::RadioButton3Click);
    onSelected(RadioButton4, &TForm2::RadioButton4Click);
    onSelected(RadioButton5, &TForm2::RadioButton5Click);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(Button2, &QPushButton::clicked, this, guarded(&TForm2::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guarded(&TForm2::Button3Click));
    Edit2->installEventFilter(this);
}

// Selecting a button that is already checked emits no signal, so its handler does not run again.
void TForm2::Select(QRadioButton* button) {
    button->setChecked(true);
}

// The button must belong to a group, as the constructor arranges for all five. Its handler does
// not run, since it ignores a button being switched off.
void TForm2::Clear(QRadioButton* button) {
    // A checked button of an exclusive group refuses to be cleared on its own.
    QButtonGroup* group = button->group();
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
}

// end(false) moves the cursor without selecting, so the next key typed adds to the search text
// instead of replacing it.
void TForm2::FocusSearchLineAtEnd() {
    Edit2->setFocus();
    Edit2->end(false);
}

// The position is computed for the first show only; later ones leave the dialog where the user put
// it.
void TForm2::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        shownBefore_ = true;
        // Beside the main window where the screen has room, so that the row found is not
        // hidden behind the dialog; centred on it where there is none.
        const QRect host = host_.HostFrame();
        QRect frame = frameGeometry();
        // This centred position stands if no screen is found or neither side has room.
        frame.moveCenter(host.center());
        if (const QScreen* screen = QGuiApplication::screenAt(host.center())) {
            const QRect room = screen->availableGeometry();
            // QRect::right() is the last column inside the rectangle, hence the 1 added below. A
            // host from 100 with width 800 has right() 899; a dialog 330 wide gives 1229, which
            // fits a screen whose right() is 1919, and is placed at 900.
            if (host.right() + frame.width() < room.right()) {
                frame.moveTopLeft(QPoint(host.right() + 1, host.top()));
            } else if (host.left() - frame.width() > room.left()) {
                frame.moveTopRight(QPoint(host.left() - 1, host.top()));
            }
        }
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. They must not reset the user's mode and direction.
    if (!event->spontaneous()) host_.Guarded([this] { FormShow(); });
}

// Puts the dialog back to a text search downwards. If another mode was checked, selecting
// RadioButton5 at the end runs RadioButton5Click, which enables the direction buttons and puts the
// remembered direction in place of the one selected here. If it was checked already, no handler
// runs and Down stays.
void TForm2::FormShow() {
    RadioButton4->setEnabled(false);
    if (host_.SearchedDocument().CurrentKind() == FileKind::Text) RadioButton4->setEnabled(true);
    Select(RadioButton1);
    Clear(RadioButton2);
    Clear(RadioButton3);
    Clear(RadioButton4);
    Select(RadioButton5);
}

void TForm2::RadioButton1Click() {
    FocusSearchLineAtEnd();
}

void TForm2::RadioButton2Click() {
    FocusSearchLineAtEnd();
}

// Also serves the ID mode. Both look for an exact value, where a direction has no meaning. The
// direction must be saved before the buttons are cleared, or RadioButton5Click would have nothing
// to restore.
void TForm2::RadioButton3Click() {
    // Leaving find-by-text mode (only then are both directions enabled) remembers its direction.
    if (RadioButton1->isEnabled() && RadioButton2->isEnabled()) {
        if (RadioButton1->isChecked()) RememberedDirection = kRememberedDown;
        if (RadioButton2->isChecked()) RememberedDirection = kRememberedUp;
    }
    Clear(RadioButton1);
    Clear(RadioButton2);
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    FocusSearchLineAtEnd();
}

void TForm2::RadioButton4Click() {
    RadioButton3Click();
}

void TForm2::RadioButton5Click() {
    RadioButton1->setEnabled(true);
    RadioButton2->setEnabled(true);
    if (RememberedDirection == kRememberedDown) {
        Select(RadioButton1);
        Clear(RadioButton2);
    } else if (RememberedDirection == kRememberedUp) {
        Clear(RadioButton1);
        Select(RadioButton2);
    }
    FocusSearchLineAtEnd();
}

// Enter starts the search, but the event still goes on to the base class and is not swallowed
// here.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            host_.Guarded([this] { Edit2KeyDown(kEnterKey); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::Edit2KeyDown(int key) {
    if (key == kEnterKey) Button3Click();
}

void TForm2::Button3Click() {
    if (Edit2->text().isEmpty()) {
        FocusSearchLineAtEnd();
        return;
    }
    // Without a direction (never the case once shown) a text search finds nothing.
    if (RadioButton5->isChecked() && !RadioButton1->isChecked() && !RadioButton2->isChecked()) return;
    // Down unless Up is checked. In the number and ID modes both are cleared, so this passes true,
    // which Search does not use there.
    Search(!RadioButton2->isChecked());
}

// Takes the direction from the caller, not from the radio buttons, while the mode still comes from
// them. The result tells whether there was a text to look for, not whether it was found: a miss
// returns true as well.
bool TForm2::FindAgain(bool down) {
    if (Edit2->text().isEmpty()) return false;
    Search(down);
    return true;
}

void TForm2::Search(bool down) {
    const QString text = Edit2->text();
    // A character the file cannot hold is in none of its texts.
    const std::optional<std::string> search = host_.TextCodePage().TryEncode(text);
    const EntryTable& table = host_.SearchedDocument().Table();
    // 0 means no match and a positive value is the row found. Text that could not be encoded skips
    // all three searches and so is reported as not found.
    int match = 0;
    if (search && RadioButton4->isChecked()) {
        match = FindExact(table, kIdColumn, *search);
    } else if (search && RadioButton3->isChecked()) {
        match = FindExact(table, kNumberColumn, *search);
    } else if (search) {
        // The one search that depends on the current row and the direction; the exact ones above
        // get neither.
        match = FindText(table, *search, host_.CurrentRow(), down ? SearchDirection::Down : SearchDirection::Up);
    }
    if (match > 0) {
        host_.GoToFoundRow(match, this);
    } else {
        host_.ShowNotFound(text);
    }
}

// Both texts are encoded before anything is replaced, so a refusal of either leaves the document
// untouched. An empty result at any step ends the work without the closing message.
void TForm2::Button2Click() {
    const std::optional<std::string> find = host_.EncodeOrRefuse(Edit1->text(), this);
    if (!find) return;
    const std::optional<std::string> replacement = host_.EncodeOrRefuse(Edit3->text(), this);
    if (!replacement) return;
    const std::optional<int> replaced = host_.ReplaceAllTexts(*find, *replacement, this);
    if (!replaced) return;
    ReplacedCount = *replaced;
    // The number is joined to the suffix with nothing between, so any space has to be part of the
    // language's text. A count of 1 uses a text of its own; 0 and 5 both use the suffix form.
    const QString message =
        ReplacedCount == 1 ? replaceOneText_ : QString::number(ReplacedCount) + replaceManySuffix_;
    host_.Dialogs().ShowMessage(this, message, replaceCaption_, MessageIcon::Information, MessageButtons::Ok);
}

// The constructor sets no captions, so the dialog has its wording only after this call. The three
// replace texts are stored because Button2Click needs them later.
void TForm2::ApplyLanguage(const LanguageTexts& texts) {
    setWindowTitle(texts.findCaption);
    GroupBox2->setTitle(texts.findGroup);
    Button3->setText(texts.findButton);
    RadioButton3->setText(texts.byNumber);
    RadioButton4->setText(texts.byId);
    RadioButton5->setText(texts.byText);
    RadioButton1->setText(texts.down);
    RadioButton2->setText(texts.up);
    GroupBox1->setTitle(texts.replaceGroup);
    Label1->setText(texts.findLabel);
    Label2->setText(texts.replaceLabel);
    Button2->setText(texts.replaceAllButton);
    Button1->setText(texts.closeButton);
    replaceCaption_ = texts.replaceCaption;
    replaceOneText_ = texts.replaceOneText;
    replaceManySuffix_ = texts.replaceManySuffix;
}

// With the line empty, Button3Click only moves the focus and FindAgain returns false.
void TForm2::ClearSearchLine() {
    Edit2->clear();
}

void TForm2::FormClose() {
    host_.FindDialogClosed();
}

void TForm2::closeEvent(QCloseEvent* event) {
    host_.Guarded([this] { FormClose(); });
    // The base class is not called: QDialog's own closeEvent calls reject(), which here calls
    // close() again.
    event->accept();
}

void TForm2::reject() {
    // Escape closes the dialog like its close box, through FormClose.
    close();
}

}  // namespace vorla
