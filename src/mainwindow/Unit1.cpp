// TForm1's make-up: controls, menu and tool bar, start-up, layout, clock.
#include "mainwindow/Unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QTranslator>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <limits>

#include "ProgramInfo.h"

#include "data/TableLayout.h"
#include "find/Unit2.h"
#include "platform/CodePage.h"
#include "platform/SystemLanguage.h"
#include "widgets/DialogService.h"
#include "mainwindow/EntryTableModel.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ErrorReport.h"
#include "widgets/Fonts.h"
#include "mainwindow/GridColumns.h"
#include "widgets/GroupBoxStyle.h"
#include "widgets/Icons.h"
#include "widgets/Placement.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/WindowMemory.h"
#include "widgets/TWinXP.h"

namespace vorla {

namespace {

// Heights and sizes in pixels. The tool bar's height is used when it is built and again at each
// resize.
constexpr int kToolBarHeight = 31;
constexpr int kStatusBarHeight = 19;
constexpr int kToolButtonSize = 26;

}  // namespace

TImageList::TImageList(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ImageList1"));
    // BuildToolBar picks these by position: 0 is the folder, 1 the floppy, 2 the question mark, 3
    // the red cross and 4 the binoculars. A new image belongs at the end, or the buttons change
    // their icons.
    for (const ToolImage image : {ToolImage::OpenFolder, ToolImage::Floppy, ToolImage::QuestionMark,
                                  ToolImage::RedCross, ToolImage::Binoculars}) {
        Images << ToolIcon(image);
    }
}

QString LongTimeFormatOf(const QLocale& locale) {
    // Qt's long format names the time zone; the clock shows hours, minutes and seconds.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Copies the format without each t that stands outside quotes, then trims the space left over.
    // "h:mm:ss AP t" becomes "h:mm:ss AP", while in "'at' HH:mm:ss tttt" the quoted word keeps its
    // t. The quotes are copied too, as the format still needs them.
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        // A doubled quote turns the flag over twice, so it leaves the state as it was.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        result += c;
    }
    return result.trimmed();
}

// Builds the whole window but leaves the language and the final size to FormShow, at the first
// show. Both codecs and both page pointers begin with the caller's code page. Its address is kept,
// so that page has to outlive the window.
TForm1::TForm1(DialogService& dialogs, const platform::CodePage& codePage, QWidget* parent)
    : QMainWindow(parent),
      codec_(codePage),
      referenceCodec_(codePage),
      Session(Doc, codec_),
      dialogs_(dialogs),
      codePage_(&codePage),
      referenceCodePage_(&codePage),
      timeSource_([] {
          // The clock in Timer1Timer takes its time through this function and not from the system
          // directly.
          return QDateTime::currentDateTime();
      }),
      memory_(std::make_unique<WindowMemory>()) {
    memory_->places = MemoryPlaces::Default();
    setObjectName(QStringLiteral("Form1"));
    setFont(DesignedFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(ApplicationIcon());
    // The designed size is the default and the least; a larger window gives the grid the room.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    ImageList1 = new TImageList(this);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    Doc.SetCodePageNumber(codePage.Number());
    model_ = new EntryTableModel(Doc, codePage, this);

    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(ClientArea);
    // The order counts. The tool bar puts the menu's actions on its buttons and takes icons from
    // ImageList1, and the push buttons in BuildControls follow those actions; the grid made there
    // needs model_.
    BuildMenu();
    BuildToolBar();
    BuildControls();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusBarHeight);
    // The clock keeps its width; the progress comes next and shortens only when it must; the
    // counts take what is left, shortened with an ellipsis (whole in their tool tip).
    StatusText = new QLabel(StatusBar1);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    StatusBar1->addWidget(StatusText);
    LabelProgress = new ElidedLabel(StatusBar1);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    StatusBar1->addWidget(LabelProgress);
    LabelStatusCounts = new ElidedLabel(StatusBar1);
    LabelStatusCounts->setObjectName(QStringLiteral("LabelStatusCounts"));
    LabelStatusCounts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelStatusCounts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusBar1->addWidget(LabelStatusCounts, 1);
    // Which dictionary is missing, while one is.
    LabelSpelling = new ElidedLabel(StatusBar1);
    LabelSpelling->setObjectName(QStringLiteral("LabelSpelling"));
    LabelSpelling->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelSpelling->hide();
    StatusBar1->addWidget(LabelSpelling, 1);
    setStatusBar(StatusBar1);
    BuildMemoryControls();

    progress_ = std::make_unique<ProgressIndicator>(ProgressBar1, Gauge1);
    WinXP1 = new TWinXP(this);
    WinXP1->setObjectName(QStringLiteral("WinXP1"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten ticks a second, so the seconds in the status bar turn at most about a tenth of a second
    // late.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });
    Timer1->start();

    // A row chosen in the grid runs the selection rule; the session drives every command.
    connect(StringGrid1, &TStringGrid::rowChosen, this, [this](int row) {
        // StringGrid1Click takes no argument, so the row has to be in chosenRow_ before it runs.
        chosenRow_ = row;
        Guarded([this] { StringGrid1Click(); });
    });
    Session.SetReferenceCodec(referenceCodec_);
    Session.SetChangeHandler([this] { SessionChanged(); });
    // Run once by hand, as no change of the session has called the handler yet.
    SessionChanged();
    qtTranslator_ = new QTranslator(this);
    // The reference column has no width in the table; the grid gives it one after a reset.
    connect(model_, &EntryTableModel::tableReset, this, [this] { Guarded([this] { ApplyColumnWidths(); }); });

    // A window that is still hidden gets its resize event only when it is shown. The layout until
    // then comes from FormResize, called at the end of FormCreate.
    resize(DesignedSize());
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    // The grid and its model refer to the document's table, a member that dies before the
    // base class deletes the child widgets.
    Timer1->stop();
    // An empty handler keeps the session from calling back into a window that is being taken
    // apart.
    Session.SetChangeHandler({});
    // The workers stop before the document they were told of goes.
    hintsTimer_->stop();
    memory_->worker.reset();
    memory_->spellingWorker.reset();
    // The grid was made on the model, so it goes first. Deleting both here also takes them out of
    // the list of children that the base class deletes later.
    delete StringGrid1;
    delete model_;
}

// Runs a handler at once, inside the error report. Qt is not made to carry an exception out of a
// slot or an event handler, so the work started by signals and events passes through here.
void TForm1::Guarded(const std::function<void()>& handler) {
    RunGuarded(this, dialogs_, handler);
}

// The action gets no text here. Its object name is set at once, and the member function given is
// run through Guarded whenever the action is triggered, be it from the menu, a key, the tool bar
// or a push button.
QAction* TForm1::MakeAction(const char* name, void (TForm1::*handler)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return action;
}

// Ties a push button to a menu action: a click triggers the action, so the command has one path,
// and the button is enabled exactly as the action is.
void TForm1::Follow(QPushButton* button, QAction* action) {
    // enabledChanged tells only of later changes, so the present state is copied first. BuildMenu
    // has already disabled the actions used here, and the buttons therefore start disabled.
    button->setEnabled(action->isEnabled());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
}

// Makes the actions first and fills the menus afterwards, with empty titles, since the texts
// depend on the language. The commands that need a document are disabled at the end.
void TForm1::BuildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MM1 = MainMenu1->addMenu(QString());
    MM1->setObjectName(QStringLiteral("MM1"));
    MM2 = MainMenu1->addMenu(QString());
    MM2->setObjectName(QStringLiteral("MM2"));
    MM3 = MainMenu1->addMenu(QString());
    MM3->setObjectName(QStringLiteral("MM3"));

    MM11 = MakeAction("MM11", &TForm1::ToolButton1Click);
    MM12 = MakeAction("MM12", &TForm1::ToolButton2Click);
    MM14 = MakeAction("MM14", &TForm1::ToolButton4Click);
    MM23 = MakeAction("MM23", &TForm1::ToolButton5Click);
    MM24 = MakeAction("MM24", &TForm1::Button4Click);
    MM25 = MakeAction("MM25", &TForm1::Button5Click);
    MM21 = MakeAction("MM21", &TForm1::Button1Click);
    MM22 = MakeAction("MM22", &TForm1::Button2Click);
    MM31 = MakeAction("MM31", &TForm1::ToolButton3Click);
    MMUndo = MakeAction("MMUndo", &TForm1::MMUndoClick);
    MMRedo = MakeAction("MMRedo", &TForm1::MMRedoClick);
    MMUndo->setShortcuts(QKeySequence::Undo);
    MMRedo->setShortcuts(QKeySequence::Redo);
    MMOpenReference = MakeAction("MMOpenReference", &TForm1::MMOpenReferenceClick);
    MMCloseReference = MakeAction("MMCloseReference", &TForm1::MMCloseReferenceClick);
    MMNextUntranslated = MakeAction("MMNextUntranslated", &TForm1::MMNextUntranslatedClick);
    MMSaveAs = MakeAction("MMSaveAs", &TForm1::MMSaveAsClick);
    MMFindNext = MakeAction("MMFindNext", &TForm1::MMFindNextClick);
    MMFindPrevious = MakeAction("MMFindPrevious", &TForm1::MMFindPreviousClick);
    // Find next and previous are there exactly when Find and replace is.
    for (QAction* again : {MMFindNext, MMFindPrevious}) {
        connect(MM23, &QAction::enabledChanged, again, &QAction::setEnabled);
    }
    MMRecent = new QMenu(this);
    MMRecent->setObjectName(QStringLiteral("MMRecent"));
    // The platform's keys for the usual commands, shown in the menu.
    MM11->setShortcuts(QKeySequence::Open);
    MM12->setShortcuts(QKeySequence::Save);
    MMSaveAs->setShortcuts(QKeySequence::SaveAs);
    MM23->setShortcuts(QKeySequence::Find);
    MMFindNext->setShortcuts(QKeySequence::FindNext);
    MMFindPrevious->setShortcuts(QKeySequence::FindPrevious);
    MM14->setShortcuts(QKeySequence::Quit);
    MM31->setShortcuts(QKeySequence::HelpContents);
    MMExport = MakeAction("MMExport", &TForm1::MMExportClick);
    MMImport = MakeAction("MMImport", &TForm1::MMImportClick);
    // The keys other translation editors use for the next unfinished entry and for copying
    // the source text; a search bar under a key free in both languages.
    MMNextUntranslated->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    MMCopyReference = MakeAction("MMCopyReference", &TForm1::MMCopyReferenceClick);
    MMCopyReference->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    MMAddMissing = MakeAction("MMAddMissing", &TForm1::MMAddMissingClick);
    MMSearchBar = MakeAction("MMSearchBar", &TForm1::MMSearchBarClick);
    MMSearchBar->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    FilterItems = new QActionGroup(this);
    // The group lets one item be checked at a time. FilterClick hangs on triggered, which
    // setChecked does not send, so checking MMFilterAll below sets the mark without filtering.
    auto filterItem = [this](const char* name, RowFilter filter) {
        auto* item = new QAction(FilterItems);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, filter] { Guarded([this, filter] { FilterClick(filter); }); });
        return item;
    };
    MMFilterAll = filterItem("MMFilterAll", RowFilter::All);
    MMFilterUntranslated = filterItem("MMFilterUntranslated", RowFilter::Untranslated);
    MMFilterWarnings = filterItem("MMFilterWarnings", RowFilter::WithWarnings);
    MMFilterSpelling = filterItem("MMFilterSpelling", RowFilter::Spelling);
    MMFilterAll->setChecked(true);

    MM1->addActions({MM11, MM12, MMSaveAs});
    MM1->addMenu(MMRecent);
    MM1->addSeparator();
    MM1->addActions({MMOpenReference, MMCloseReference});
    MM1->addSeparator();
    MM1->addActions({MMExport, MMImport});
    MM1->addSeparator();
    MM1->addAction(MM14);
    MM2->addActions({MMUndo, MMRedo});
    MM2->addSeparator();
    MM2->addActions({MM23, MMFindNext, MMFindPrevious, MM24, MM25, MM21, MM22});
    MM2->addSeparator();
    MM2->addActions({MMNextUntranslated, MMCopyReference, MMAddMissing});
    MM2->addSeparator();
    MM2->addActions(FilterItems->actions());
    MM2->addAction(MMSearchBar);
    BuildCodePageMenu();
    MM3->addAction(MM31);
    // insertMenu puts the new menu before the action given, so the code pages stand left of MM3.
    // MMCodePage has to exist by now, which is why BuildCodePageMenu is called above.
    MainMenu1->insertMenu(MM3->menuAction(), MMCodePage);
    // MMFindNext and MMFindPrevious are not listed: disabling MM23 disables them through the
    // connection made above. That connection therefore has to be in place before this loop.
    for (QAction* disabled : {MM12, MM23, MM24, MM25, MM21, MM22, MMUndo, MMRedo, MMOpenReference, MMCloseReference,
                              MMNextUntranslated, MMExport, MMImport, MMSaveAs, MMCopyReference, MMAddMissing,
                              MMSearchBar}) {
        disabled->setEnabled(false);
    }
    // Disabling the group disables the filter items in it together.
    FilterItems->setEnabled(false);
}

// The tool bar is a plain child of ClientArea and is not handed to the main window's own tool bar
// areas. It is placed by hand, and FormResize has to give it its width.
void TForm1::BuildToolBar() {
    ToolBar1 = new QToolBar(ClientArea);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, kClientWidth, kToolBarHeight);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setContentsMargins(5, 0, 0, 0);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border-top: 1px solid palette(mid); "
                                           "border-bottom: 1px solid palette(mid); spacing: 0px; }"));

    // The icon is set on the action, so the menu item shares it. The button is the one the tool
    // bar made for the action, hence it follows the action's enabled state by itself and needs no
    // Follow.
    auto addButton = [this](QAction* action, int image, const char* name) {
        action->setIcon(ImageList1->Images.at(image));
        ToolBar1->addAction(action);
        auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(kToolButtonSize, kToolButtonSize);
        button->setAutoRaise(true);
        return button;
    };
    // An empty widget 8 pixels wide serves as the gap between buttons; it draws no line.
    auto addSeparator = [this](const char* name) {
        auto* separator = new QWidget(ToolBar1);
        separator->setObjectName(QString::fromLatin1(name));
        separator->setFixedSize(8, kToolButtonSize);
        ToolBar1->addWidget(separator);
    };
    ToolButton1 = addButton(MM11, 0, "ToolButton1");
    ToolButton2 = addButton(MM12, 1, "ToolButton2");
    addSeparator("ToolButton99");
    ToolButton5 = addButton(MM23, 4, "ToolButton5");
    addSeparator("ToolButton6");
    ToolButton3 = addButton(MM31, 2, "ToolButton3");
    ToolButton4 = addButton(MM14, 3, "ToolButton4");
    addSeparator("ToolButton98");
}

void TForm1::BuildControls() {
    // The progress indicator lies on the strip of the tool bar, right of its buttons.
    ProgressBar1 = Place<QProgressBar>(ClientArea, "ProgressBar1", 164, 7, 381, 17);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Panel1 = Place<QFrame>(ClientArea, "Panel1", 550, 7, 33, 17);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Gauge1 = Place<TGauge>(Panel1, "Gauge1", 0, 0, 33, 17);

    RadioGroup1 = Place<QGroupBox>(ClientArea, "RadioGroup1", 16, 40, 81, 89);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    RadioGroup1Items->setObjectName(QStringLiteral("RadioGroup1Items"));
    const char* const items[] = {"Deutsch", "English"};
    // The index is both the button's id and its place: 22 + 30 * index gives 22 for Deutsch and 52
    // for English.
    for (int index = 0; index < 2; ++index) {
        auto* item = Place<QRadioButton>(RadioGroup1, index == 0 ? "RadioGroup1Item0" : "RadioGroup1Item1", 8,
                                         22 + 30 * index, 69, 17);
        item->setText(QString::fromLatin1(items[index]));
        RadioGroup1Items->addButton(item, index);
    }
    // A change of language sends this signal twice, once for the item switched off and once for
    // the one switched on. The test for checked lets the handler run once.
    connect(RadioGroup1Items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) Guarded([this] { RadioGroup1Click(); });
    });

    GroupBox3 = Place<QGroupBox>(ClientArea, "GroupBox3", 112, 40, 193, 89);
    Edit3 = Place<QLineEdit>(GroupBox3, "Edit3", 8, 16, 177, 21);
    Button4 = Place<QPushButton>(GroupBox3, "Button4", 8, 60, 177, 21);

    GroupBox1 = Place<QGroupBox>(ClientArea, "GroupBox1", 16, 136, 561, 225);
    StringGrid1 = new TStringGrid(model_, GroupBox1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 13, 545, 140);
    // The search bar takes the grid's top while it shows.
    EditSearch = Place<QLineEdit>(GroupBox1, "EditSearch", 8, 13, 545, 21);
    EditSearch->setClearButtonEnabled(true);
    EditSearch->hide();
    EditSearch->installEventFilter(this);
    connect(EditSearch, &QLineEdit::textChanged, this, [this] { Guarded([this] { EditSearchChange(); }); });
    // Starts at the same place as Edit1. They do not cover each other, because LayOut moves Edit1
    // down by this line's height and a gap whenever the reference line shows.
    EditReference = Place<QLineEdit>(GroupBox1, "EditReference", 8, 164, 545, 21);
    EditReference->setReadOnly(true);
    EditReference->setFocusPolicy(Qt::ClickFocus);
    // Read-only, and it looks it: the window's colour, not an edit line's.
    QPalette readOnly = EditReference->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    EditReference->setPalette(readOnly);
    EditReference->hide();
    Edit1 = Place<QLineEdit>(GroupBox1, "Edit1", 8, 164, 545, 21);
    LabelRowInfo = Place<QLabel>(GroupBox1, "LabelRowInfo", 8, 186, 465, 12);
    LabelBytes = Place<QLabel>(GroupBox1, "LabelBytes", 473, 186, 80, 12);
    LabelBytes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {LabelRowInfo, LabelBytes}) {
        // The small labels get 85 percent of the font they have: 8 points would become 6.8.
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
    }
    LabelRowInfo->setStyleSheet(QStringLiteral("color: #a01010;"));
    // A car name's bytes, as the editor line's text would be stored.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Guarded([this] { ShowRowInfo(); }); });
    Button1 = Place<QPushButton>(GroupBox1, "Button1", 8, 198, 177, 21);
    Button5 = Place<QPushButton>(GroupBox1, "Button5", 190, 198, 181, 21);
    Button2 = Place<QPushButton>(GroupBox1, "Button2", 376, 198, 177, 21);
    for (QLineEdit* line : {Edit1, Edit3}) {
        // A QLineEdit holds 32767 characters unless told otherwise and cuts off the rest, which
        // would shorten a long entry as soon as it is shown.
        line->setMaxLength(std::numeric_limits<int>::max());
        line->installEventFilter(this);
    }
    // A change of the editor line by any means, not only by a key (a paste from the context
    // menu or the middle button, a drop, the line's own undo), is typed text; the line
    // filled by the session tells it nothing new.
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { Guarded([this, &text] { Session.Type(text.toStdString()); }); });

    // The actions were made in BuildMenu, so these calls need the menu to be built already.
    Follow(Button1, MM21);
    Follow(Button2, MM22);
    Follow(Button4, MM24);
    Follow(Button5, MM25);
    for (QWidget* disabled : {static_cast<QWidget*>(GroupBox3), static_cast<QWidget*>(Edit3),
                              static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(Edit1)}) {
        disabled->setEnabled(false);
    }
    for (QGroupBox* box : {RadioGroup1, GroupBox3, GroupBox1}) FitGroupBoxTitle(box);

    // Tab reaches every control in reading order, and Shift+Tab goes back; in the grid it
    // goes on to the next control instead of moving the current cell.
    StringGrid1->setTabKeyNavigation(false);
    QWidget* order[] = {RadioGroup1Items->button(kGerman), RadioGroup1Items->button(kEnglish), Edit3, Button4,
                        StringGrid1, Edit1, Button1, Button5, Button2};
    // setTabOrder links two neighbours, so the nine controls take eight calls, each going on from
    // the control where the last one ended.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    // A file dropped on the window opens it; the edit lines leave dropped files to it.
    setAcceptDrops(true);
}

void TForm1::SetFindDialog(TForm2* form2) {
    Form2 = form2;
}

// Called at the end of the constructor, when all controls exist, because FormResize at its end
// lays them out. The name and the version are stored in UiTexts for other texts besides the
// caption.
void TForm1::FormCreate() {
    UiTexts.ProgramName = QString::fromUtf8(kProgramName);
    UiTexts.ProgramVersion = QString::fromUtf8(kProgramVersion);
    const QString caption = UiTexts.ProgramName + QLatin1Char(' ') + UiTexts.ProgramVersion;
    setWindowTitle(caption);
    SetApplicationTitle(caption);
    FormResize();
}

// The part of the start-up that waits for the first show: the clock's formats and the language
// come from the system, then the size is set again.
void TForm1::FormShow() {
    SystemLanguageId = platform::GetSystemDefaultLangID();
    ClockFormat.Locale = QLocale(QString::fromStdString(platform::LocaleNameForLanguageId(
        static_cast<std::uint16_t>(SystemLanguageId))));
    ClockFormat.ShortDateFormat = ClockFormat.Locale.dateFormat(QLocale::ShortFormat);
    ClockFormat.LongTimeFormat = LongTimeFormatOf(ClockFormat.Locale);
    // 1031 is the Windows language id for German in Germany; with any other id the window starts
    // in English.
    SetRadioGroup1ItemIndex(SystemLanguageId == 1031 ? kGerman : kEnglish);
    // Called even though a newly checked item has already run it through idToggled: an item that
    // was checked before sends no signal, and the texts have to be set in that case too.
    RadioGroup1Click();
    // The menu has its titles now, and with them its height.
    setMinimumSize(DesignedSize());
    // The constructor's size was worked out while the menu had no titles, so it is taken again
    // here. A remembered, maximized or full-screen window keeps its own size.
    if (!geometryRestored_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) resize(DesignedSize());
}

// The designed height counts from below the menu bar, whose height is added. sizeHint gives that
// height before the window is shown as well, but it follows the titles.
QSize TForm1::DesignedSize() const {
    return {kClientWidth, kClientHeight + MainMenu1->sizeHint().height()};
}

void TForm1::GrowForTheWork() {
    // At its designed size the window keeps about two rows of the grid beside the reference
    // line and the memory's lists. A window the user has not sized yet grows, once, to show
    // the work, within the screen; a remembered or maximized one is left as it is.
    if (grownForTheWork_ || geometryRestored_ || !isVisible() || size() != DesignedSize() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    // Set before the screen is asked for, so there is one attempt only, even when no screen is
    // found or there is no room to grow.
    grownForTheWork_ = true;
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize wanted = DesignedSize() + QSize(kWorkExtraWidth, kWorkExtraHeight);
    // The screen limits the size including the window frame. If 800 pixels are available and the
    // frame takes 16, the width goes up to 784 at most; the outer max keeps the window from
    // shrinking on a small screen.
    const QSize grown(std::max(width(), std::min(wanted.width(), available.width() - frame.width())),
                      std::max(height(), std::min(wanted.height(), available.height() - frame.height())));
    // Without any growth the window is not moved to the centre either.
    if (grown == size()) return;
    // The rectangle includes the frame, because move places the frame's corner while resize sets
    // the size without it. Centring the inner size alone would put the window off the middle.
    QRect place(frameGeometry().topLeft(), grown + frame);
    place.moveCenter(available.center());
    resize(grown);
    move(place.topLeft());
}

// The window's size in the measure LayOut is written for: the menu is taken off and a fixed frame
// is added, whatever frame the platform really draws. A menu bar that is not visible yet counts
// with its size hint.
QSize TForm1::OuterSize() const {
    const int menuHeight = MainMenu1->isVisible() ? MainMenu1->height() : MainMenu1->sizeHint().height();
    return {width() + kFrameWidth, height() - menuHeight + kFrameHeight};
}

// Taking kFrameWidth off again gives the tool bar the window's real inner width.
void TForm1::FormResize() {
    const QSize outer = OuterSize();
    ToolBar1->resize(outer.width() - kFrameWidth, kToolBarHeight);
    LayOut(outer.width(), outer.height());
}

// Places everything from the top down. The group's height less the fixed parts gives the room for
// the grid; the memory's lists and the search bar take their share of it, and what lies below is
// placed from the grid's end.
void TForm1::LayOut(int outerWidth, int outerHeight) {
    ProgressBar1->resize(outerWidth - 216, ProgressBar1->height());
    // The bar starts at 164, so this leaves a gap of 5 pixels: a bar 381 wide ends at 545 and the
    // panel stands at 550.
    Panel1->move(ProgressBar1->width() + 169, Panel1->y());
    GroupBox1->resize(outerWidth - 38, outerHeight - 222);
    // isVisibleTo asks whether the line would show along with the window. isVisible would say no
    // to everything before the first show, when FormCreate already lays out.
    const int referenceLine = EditReference->isVisibleTo(this) ? EditReference->height() + 5 : 0;
    const int searchLine = EditSearch->isVisibleTo(this) ? EditSearch->height() + 4 : 0;
    const int gridWidth = GroupBox1->width() - StringGrid1->x() - 8;
    EditSearch->resize(gridWidth, EditSearch->height());
    // The translation memory's lists, while a reference is open and the grid keeps a few
    // rows beside them; the search bar takes the grid's top, whatever they take.
    const int gridRoom = GroupBox1->height() - 98 - referenceLine;
    // The lists take their full height, or whatever is left once the grid has kept its least
    // height. That remainder can be negative in a low window.
    int memoryLists = memory_->listsWanted ? std::min(kMemoryListsHeight, gridRoom - kLeastGridHeight) : 0;
    // Lists too low to be useful are left out and the grid gets their room; this also catches a
    // negative height.
    if (memoryLists < kLeastMemoryListsHeight) memoryLists = 0;
    // With a search bar 21 high and its gap of 4, the grid starts 25 lower and is 25 shorter. Its
    // bottom edge stays, and with it everything placed from `below`.
    StringGrid1->setGeometry(StringGrid1->x(), EditSearch->y() + searchLine, gridWidth,
                             gridRoom - memoryLists - searchLine);
    ApplyColumnWidths();
    // Below the grid, whatever shows above it.
    const int below = StringGrid1->height() + searchLine;
    const int lineWidth = GroupBox1->width() - Edit1->x() - 8;
    EditReference->setGeometry(Edit1->x(), below + 30, lineWidth, EditReference->height());
    Edit1->setGeometry(Edit1->x(), below + 30 + referenceLine, lineWidth, Edit1->height());
    LabelRowInfo->move(LabelRowInfo->x(), Edit1->y() + Edit1->height() + 1);
    // LabelBytes keeps its width at the right end of the line and LabelRowInfo gets the rest: 465
    // of 545 when LabelBytes is 80 wide.
    LabelRowInfo->resize(lineWidth - LabelBytes->width(), LabelRowInfo->height());
    LabelBytes->move(Edit1->x() + lineWidth - LabelBytes->width(), LabelRowInfo->y());
    LayOutMemoryLists(LabelRowInfo->y() + LabelRowInfo->height() + 1, lineWidth, memoryLists);
    for (QPushButton* button : {Button1, Button2, Button5}) {
        // The reference line and the lists were taken from the grid's room and are added again
        // here, so the buttons keep their distance from the group's bottom. In a group 300 high
        // they stand at 270, with or without the two.
        button->move(button->x(), below + 68 + referenceLine + memoryLists);
    }
    ShowFileCaption();
}

void TForm1::Timer1Timer() {
    const QDateTime now = timeSource_();
    const QTime time = now.time();
    QString text = QLatin1Char(' ') + ClockFormat.Locale.toString(now.date(), ClockFormat.ShortDateFormat);
    // At midnight the time is left out: for the whole second 00:00:00 the status bar shows the
    // date alone.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        text += QLatin1Char(' ') + ClockFormat.Locale.toString(time, ClockFormat.LongTimeFormat);
    }
    StatusText->setText(text);
}

void TForm1::ToolButton3Click() {
    dialogs_.ShowMessage(this, UiTexts.AboutText, UiTexts.AboutCaption, MessageIcon::Information, MessageButtons::Ok);
}

void TForm1::ToolButton4Click() {
    // close goes through closeEvent, so FormClose is still asked and can keep the window open.
    close();
}

int TForm1::RadioGroup1ItemIndex() const {
    // -1 while no language is checked.
    return RadioGroup1Items->checkedId();
}

void TForm1::SetRadioGroup1ItemIndex(int index) {
    // An index without a button is ignored. Checking the other item runs RadioGroup1Click through
    // idToggled; checking the one already checked does nothing.
    if (QAbstractButton* item = RadioGroup1Items->button(index)) item->setChecked(true);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window is shown again after it was hidden, and the start-up below may run only the first
    // time.
    if (shown_) return;
    shown_ = true;
    // A remembered place is kept; else the window opens centred.
    if (const QScreen* screen = this->screen(); screen != nullptr && !geometryRestored_) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Guarded([this] { FormShow(); });
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item dragged is looked at. If it is not a local file, the drag is not
    // accepted.
    if (!urls.isEmpty() && urls.constFirst().isLocalFile()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
    event->acceptProposedAction();
    // When several files are dropped, the first one is opened and the others are left alone.
    const QString path = urls.constFirst().toLocalFile();
    Guarded([this, path] { OpenFile(path); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool close = true;
    // Guarded runs the handler before it returns, so `close` holds FormClose's answer in the next
    // line and capturing it by reference is fine.
    Guarded([&] { FormClose(close); });
    if (close) {
        // The window's place is saved only when it really closes; a refused close changes nothing
        // that is remembered.
        SaveWindowGeometry();
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace vorla
