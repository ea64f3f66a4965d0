// MainWindow's make-up: controls, menu and tool bar, start-up, layout, clock.
#include "mainwindow/MainWindow.h"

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
#include <cmath>
#include <limits>

#include "ProgramInfo.h"

#include "data/TableLayout.h"
#include "findreplace/FindReplaceDialog.h"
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
#include "mainwindow/DragHandle.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/GrowingTextLine.h"
#include "mainwindow/MemoryDialog.h"
#include "mainwindow/SpellingController.h"
#include "mainwindow/SuggestionsPanel.h"
#include "widgets/VisualStyles.h"

namespace vorla {

namespace {

constexpr int kToolBarHeight = 31;
constexpr int kStatusBarHeight = 19;
constexpr int kToolButtonSize = 26;
// The designed height of an edit line: one line of text.
constexpr int kLineHeight = 21;

}  // namespace

ToolBarImages::ToolBarImages(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ImageList1"));
    for (const ToolImage image : {ToolImage::OpenFolder, ToolImage::Floppy, ToolImage::QuestionMark,
                                  ToolImage::RedCross, ToolImage::Binoculars}) {
        Images << ToolIcon(image);
    }
}

QString LongTimeFormatOf(const QLocale& locale) {
    // Qt's long format names the time zone; the clock shows hours, minutes and seconds.
    QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        result += c;
    }
    return result.trimmed();
}

MainWindow::MainWindow(DialogService& dialogs, const platform::CodePage& codePage, QWidget* parent)
    : QMainWindow(parent),
      codec_(codePage),
      referenceCodec_(codePage),
      session_(document_, codec_),
      dialogs_(dialogs),
      codePage_(&codePage),
      referenceCodePage_(&codePage),
      timeSource_([] {
          return QDateTime::currentDateTime();
      }),
      places_(MemoryPlaces::Default()) {
    setObjectName(QStringLiteral("Form1"));
    setFont(DesignedFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowIcon(ApplicationIcon());
    // The designed size is the default and the least; a larger window gives the grid the room.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    toolBarImages_ = new ToolBarImages(this);
    openDialogTexts_ = new OpenDialogTexts(this);
    openDialogTexts_->setObjectName(QStringLiteral("OpenDialog1"));
    document_.SetCodePage(codePage.Number(), codePage.Characters());
    model_ = new EntryTableModel(document_, codePage, this);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(clientArea_);
    createActions();
    createMenus();
    createToolBar();
    createControls();

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setFixedHeight(kStatusBarHeight);
    // The clock keeps its width; the progress comes next and shortens only when it must; the
    // counts take what is left, shortened with an ellipsis (whole in their tool tip).
    clockLabel_ = new QLabel(statusBar_);
    clockLabel_->setObjectName(QStringLiteral("StatusText"));
    clockLabel_->setTextFormat(Qt::PlainText);
    clockLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    statusBar_->addWidget(clockLabel_);
    progressLabel_ = new ElidedLabel(statusBar_);
    progressLabel_->setObjectName(QStringLiteral("LabelProgress"));
    statusBar_->addWidget(progressLabel_);
    statusCountsLabel_ = new ElidedLabel(statusBar_);
    statusCountsLabel_->setObjectName(QStringLiteral("LabelStatusCounts"));
    statusCountsLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusCountsLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar_->addWidget(statusCountsLabel_, 1);
    // Which dictionary is missing, while one is.
    spellingLabel_ = new ElidedLabel(statusBar_);
    spellingLabel_->setObjectName(QStringLiteral("LabelSpelling"));
    spellingLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    spellingLabel_->hide();
    statusBar_->addWidget(spellingLabel_, 1);
    setStatusBar(statusBar_);
    buildMemoryControls();
    createHandles();

    progress_ = std::make_unique<ProgressIndicator>(progressBar_, gauge_);
    visualStyles_ = new VisualStyles(this);
    visualStyles_->setObjectName(QStringLiteral("WinXP1"));

    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("Timer1"));
    clockTimer_->setInterval(100);
    connect(clockTimer_, &QTimer::timeout, this, [this] { guarded([this] { showClock(); }); });
    clockTimer_->start();

    // A row chosen in the grid runs the selection rule; the session drives every command.
    connect(grid_, &EntryGrid::rowChosen, this, [this](int row) {
        chosenRow_ = row;
        guarded([this] { rowChosen(); });
    });
    session_.SetReferenceCodec(referenceCodec_);
    session_.SetChangeHandler([this] { sessionChanged(); });
    // The memory learns each translation as it is applied.
    session_.SetAppliedHandler([this](int row) { suggestions_->learn(row); });
    sessionChanged();
    qtTranslator_ = new QTranslator(this);
    // The reference column has no width in the table; the grid gives it one after a reset.
    connect(model_, &EntryTableModel::tableReset, this, [this] { guarded([this] { applyColumnWidths(); }); });

    resize(designedSize());
    guarded([this] { showTitle(); });
}

MainWindow::~MainWindow() {
    // The grid and its model refer to the document's table, a member that dies before the
    // base class deletes the child widgets.
    clockTimer_->stop();
    session_.SetChangeHandler({});
    session_.SetAppliedHandler({});
    // The journal goes before the document; what it holds stays for the next start.
    document_.SetChangeListener({});
    journal_.reset();
    // The workers stop before the document they were told of goes; both at once, so that
    // their threads end side by side.
    suggestions_->stopWorker();
    spelling_->stopWorker();
    if (memoryDialog_ != nullptr) memoryDialog_->stopWorker();
    delete memoryDialog_;
    delete suggestions_;
    delete spelling_;
    delete grid_;
    delete model_;
}

void MainWindow::guarded(const std::function<void()>& handler) {
    RunGuarded(this, dialogs_, handler);
}

QAction* MainWindow::makeAction(const char* name, void (MainWindow::*handler)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void MainWindow::follow(QPushButton* button, QAction* action) {
    button->setEnabled(action->isEnabled());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
}

void MainWindow::createActions() {
    // Every command is one action, shared by its menu item, tool button and push button;
    // showAvailability switches them as the session allows.
    openAction_ = makeAction("MM11", &MainWindow::open);
    saveAction_ = makeAction("MM12", &MainWindow::save);
    saveAsAction_ = makeAction("MMSaveAs", &MainWindow::saveAs);
    openReferenceAction_ = makeAction("MMOpenReference", &MainWindow::openReference);
    closeReferenceAction_ = makeAction("MMCloseReference", &MainWindow::closeReference);
    exportAction_ = makeAction("MMExport", &MainWindow::exportFile);
    importAction_ = makeAction("MMImport", &MainWindow::importFile);
    exitAction_ = makeAction("MM14", &MainWindow::exit);
    undoAction_ = makeAction("MMUndo", &MainWindow::undo);
    redoAction_ = makeAction("MMRedo", &MainWindow::redo);
    findReplaceAction_ = makeAction("MM23", &MainWindow::findReplace);
    findNextAction_ = makeAction("MMFindNext", &MainWindow::findNext);
    findPreviousAction_ = makeAction("MMFindPrevious", &MainWindow::findPrevious);
    addEntryAction_ = makeAction("MM24", &MainWindow::addEntry);
    deleteEntryAction_ = makeAction("MM25", &MainWindow::deleteEntry);
    applyAction_ = makeAction("MM21", &MainWindow::apply);
    resetAction_ = makeAction("MM22", &MainWindow::resetAll);
    nextUntranslatedAction_ = makeAction("MMNextUntranslated", &MainWindow::nextUntranslated);
    copyReferenceAction_ = makeAction("MMCopyReference", &MainWindow::copyReference);
    markDecisionAction_ = makeAction("MMMarkDecision", &MainWindow::markDecision);
    ignoreWarningsAction_ = makeAction("MMIgnoreWarnings", &MainWindow::ignoreWarnings);
    ignoreWarningsAction_->setCheckable(true);
    pretranslateAction_ = makeAction("MMPretranslate", &MainWindow::pretranslate);
    memoryWindowAction_ = makeAction("MMMemoryWindow", &MainWindow::showMemoryWindow);
    addTermAction_ = makeAction("MMAddTerm", &MainWindow::addTerm);
    addTermAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    qualityAction_ = makeAction("MMQualityOverview", &MainWindow::showQualityOverview);
    importGlossaryAction_ = makeAction("MMImportGlossary", &MainWindow::importGlossary);
    exportGlossaryAction_ = makeAction("MMExportGlossary", &MainWindow::exportGlossary);
    addMissingAction_ = makeAction("MMAddMissing", &MainWindow::addMissing);
    searchBarAction_ = makeAction("MMSearchBar", &MainWindow::showSearchBar);
    aboutAction_ = makeAction("MM31", &MainWindow::about);

    // The platform's keys for the usual commands, shown in the menu.
    openAction_->setShortcuts(QKeySequence::Open);
    saveAction_->setShortcuts(QKeySequence::Save);
    saveAsAction_->setShortcuts(QKeySequence::SaveAs);
    exitAction_->setShortcuts(QKeySequence::Quit);
    undoAction_->setShortcuts(QKeySequence::Undo);
    redoAction_->setShortcuts(QKeySequence::Redo);
    findReplaceAction_->setShortcuts(QKeySequence::Find);
    findNextAction_->setShortcuts(QKeySequence::FindNext);
    findPreviousAction_->setShortcuts(QKeySequence::FindPrevious);
    aboutAction_->setShortcuts(QKeySequence::HelpContents);
    // The keys other translation editors use for the next unfinished entry and for copying
    // the source text; a search bar under a key free in both languages.
    nextUntranslatedAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    copyReferenceAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    markDecisionAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    searchBarAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    // Find next and previous are there exactly when Find and replace is.
    for (QAction* again : {findNextAction_, findPreviousAction_}) {
        connect(findReplaceAction_, &QAction::enabledChanged, again, &QAction::setEnabled);
    }

    filterActions_ = new QActionGroup(this);
    filterActions_->setObjectName(QStringLiteral("FilterItems"));
    auto filterItem = [this](const char* name, RowFilter filter) {
        auto* item = new QAction(filterActions_);
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, filter] { guarded([this, filter] { filterRows(filter); }); });
        return item;
    };
    filterAllAction_ = filterItem("MMFilterAll", RowFilter::All);
    filterUntranslatedAction_ = filterItem("MMFilterUntranslated", RowFilter::Untranslated);
    filterWarningsAction_ = filterItem("MMFilterWarnings", RowFilter::WithWarnings);
    filterSpellingAction_ = filterItem("MMFilterSpelling", RowFilter::Spelling);
    filterInconsistentAction_ = filterItem("MMFilterInconsistent", RowFilter::Inconsistent);
    filterAllAction_->setChecked(true);
}

void MainWindow::createMenus() {
    menuBar_ = menuBar();
    menuBar_->setObjectName(QStringLiteral("MainMenu1"));
    fileMenu_ = menuBar_->addMenu(QString());
    fileMenu_->setObjectName(QStringLiteral("MM1"));
    editMenu_ = menuBar_->addMenu(QString());
    editMenu_->setObjectName(QStringLiteral("MM2"));
    helpMenu_ = menuBar_->addMenu(QString());
    helpMenu_->setObjectName(QStringLiteral("MM3"));
    recentMenu_ = new QMenu(this);
    recentMenu_->setObjectName(QStringLiteral("MMRecent"));

    fileMenu_->addActions({openAction_, saveAction_, saveAsAction_});
    fileMenu_->addMenu(recentMenu_);
    fileMenu_->addSeparator();
    fileMenu_->addActions({openReferenceAction_, closeReferenceAction_});
    fileMenu_->addSeparator();
    fileMenu_->addActions({exportAction_, importAction_});
    fileMenu_->addSeparator();
    fileMenu_->addAction(exitAction_);
    editMenu_->addActions({undoAction_, redoAction_});
    editMenu_->addSeparator();
    editMenu_->addActions({findReplaceAction_, findNextAction_, findPreviousAction_, addEntryAction_, deleteEntryAction_, applyAction_, resetAction_});
    editMenu_->addSeparator();
    editMenu_->addActions(
        {nextUntranslatedAction_, copyReferenceAction_, markDecisionAction_, ignoreWarningsAction_, addMissingAction_});
    editMenu_->addSeparator();
    editMenu_->addActions(filterActions_->actions());
    editMenu_->addAction(searchBarAction_);
    buildCodePageMenu();
    helpMenu_->addAction(aboutAction_);
    menuBar_->insertMenu(helpMenu_->menuAction(), codePageMenu_);
}

void MainWindow::createToolBar() {
    toolBar_ = new QToolBar(clientArea_);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setGeometry(0, 0, kClientWidth, kToolBarHeight);
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setContentsMargins(5, 0, 0, 0);
    toolBar_->setStyleSheet(QStringLiteral("QToolBar { border-top: 1px solid palette(mid); "
                                           "border-bottom: 1px solid palette(mid); spacing: 0px; }"));

    auto addButton = [this](QAction* action, int image, const char* name) {
        action->setIcon(toolBarImages_->Images.at(image));
        toolBar_->addAction(action);
        auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action));
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(kToolButtonSize, kToolButtonSize);
        button->setAutoRaise(true);
        return button;
    };
    auto addSeparator = [this](const char* name) {
        auto* separator = new QWidget(toolBar_);
        separator->setObjectName(QString::fromLatin1(name));
        separator->setFixedSize(8, kToolButtonSize);
        toolBar_->addWidget(separator);
    };
    openButton_ = addButton(openAction_, 0, "ToolButton1");
    saveButton_ = addButton(saveAction_, 1, "ToolButton2");
    addSeparator("ToolButton99");
    findButton_ = addButton(findReplaceAction_, 4, "ToolButton5");
    addSeparator("ToolButton6");
    aboutButton_ = addButton(aboutAction_, 2, "ToolButton3");
    exitButton_ = addButton(exitAction_, 3, "ToolButton4");
    addSeparator("ToolButton98");
}

void MainWindow::createControls() {
    // The progress indicator lies on the strip of the tool bar, right of its buttons.
    progressBar_ = Place<QProgressBar>(clientArea_, "ProgressBar1", 164, 7, 381, 17);
    progressBar_->setTextVisible(false);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    gaugePanel_ = Place<QFrame>(clientArea_, "Panel1", 550, 7, 33, 17);
    gaugePanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    gauge_ = Place<PercentGauge>(gaugePanel_, "Gauge1", 0, 0, 33, 17);

    languageBox_ = Place<QGroupBox>(clientArea_, "RadioGroup1", 16, 40, 81, 89);
    languageItems_ = new QButtonGroup(languageBox_);
    languageItems_->setObjectName(QStringLiteral("RadioGroup1Items"));
    const char* const items[] = {"Deutsch", "English"};
    for (int index = 0; index < 2; ++index) {
        auto* item = Place<QRadioButton>(languageBox_, index == 0 ? "RadioGroup1Item0" : "RadioGroup1Item1", 8,
                                         22 + 30 * index, 69, 17);
        item->setText(QString::fromLatin1(items[index]));
        languageItems_->addButton(item, index);
    }
    connect(languageItems_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) guarded([this] { applyLanguage(); });
    });

    addBox_ = Place<QGroupBox>(clientArea_, "GroupBox3", 112, 40, 193, 89);
    addLine_ = Place<QLineEdit>(addBox_, "Edit3", 8, 16, 177, 21);
    addButton_ = Place<QPushButton>(addBox_, "Button4", 8, 60, 177, 21);

    tableBox_ = Place<QGroupBox>(clientArea_, "GroupBox1", 16, 136, 561, 225);
    grid_ = new EntryGrid(model_, tableBox_);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setGeometry(8, 13, 545, 140);
    // The search bar takes the grid's top while it shows.
    searchLine_ = Place<QLineEdit>(tableBox_, "EditSearch", 8, 13, 545, 21);
    searchLine_->setClearButtonEnabled(true);
    searchLine_->hide();
    searchLine_->installEventFilter(this);
    connect(searchLine_, &QLineEdit::textChanged, this, [this] { guarded([this] { searchTextChanged(); }); });
    // The reference line and the editor line wrap a long text and grow with it (layOut).
    referenceLine_ = Place<GrowingTextLine>(tableBox_, "EditReference", 8, 164, 545, kLineHeight);
    referenceLine_->setReadOnly(true);
    referenceLine_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    referenceLine_->setFocusPolicy(Qt::ClickFocus);
    // Read-only, and it looks it: the window's colour, not an edit line's.
    QPalette readOnly = referenceLine_->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    referenceLine_->setPalette(readOnly);
    referenceLine_->hide();
    editorLine_ = Place<GrowingTextLine>(tableBox_, "Edit1", 8, 164, 545, kLineHeight);
    for (GrowingTextLine* line : {referenceLine_, editorLine_}) {
        connect(line, &GrowingTextLine::lineCountChanged, this, [this] { guarded([this] { lineCountChanged(); }); });
    }
    rowInfoLabel_ = Place<QLabel>(tableBox_, "LabelRowInfo", 8, 186, 465, 12);
    bytesLabel_ = Place<QLabel>(tableBox_, "LabelBytes", 473, 186, kBytesLabelWidth, 12);
    bytesLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {rowInfoLabel_, bytesLabel_}) {
        // The warnings name the markup they are about ("<B>"): shown as typed.
        label->setTextFormat(Qt::PlainText);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
    }
    rowInfoLabel_->setStyleSheet(QStringLiteral("color: #a01010;"));
    // A car name's bytes, as the editor line's text would be stored.
    connect(editorLine_, &GrowingTextLine::lineTextChanged, this, [this] { guarded([this] { showRowInfo(); }); });
    applyButton_ = Place<QPushButton>(tableBox_, "Button1", 8, 198, 177, 21);
    deleteButton_ = Place<QPushButton>(tableBox_, "Button5", 190, 198, 181, 21);
    resetButton_ = Place<QPushButton>(tableBox_, "Button2", 376, 198, 177, 21);
    addLine_->setMaxLength(std::numeric_limits<int>::max());
    editorLine_->setMaxLength(std::numeric_limits<int>::max());
    addLine_->installEventFilter(this);
    editorLine_->installEventFilter(this);
    // A change of the editor line by any means, not only by a key (a paste from the context
    // menu or the middle button, a drop, the line's own undo), is typed text; the line
    // filled by the session tells it nothing new.
    connect(editorLine_, &GrowingTextLine::lineTextChanged, this,
            [this](const QString& text) {
                guarded([this, &text] {
                    session_.Type(text.toStdString());
                    journalTyped();
                });
            });

    follow(applyButton_, applyAction_);
    follow(resetButton_, resetAction_);
    follow(addButton_, addEntryAction_);
    follow(deleteButton_, deleteEntryAction_);
    for (QWidget* disabled : {static_cast<QWidget*>(addBox_), static_cast<QWidget*>(addLine_),
                              static_cast<QWidget*>(tableBox_), static_cast<QWidget*>(editorLine_)}) {
        disabled->setEnabled(false);
    }
    for (QGroupBox* box : {languageBox_, addBox_, tableBox_}) FitGroupBoxTitle(box);

    // Tab reaches every control in reading order, and Shift+Tab goes back; in the grid it
    // goes on to the next control instead of moving the current cell.
    grid_->setTabKeyNavigation(false);
    // A right click makes the row current; its menu has the commands of the translator's work.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addActions({markDecisionAction_, ignoreWarningsAction_, copyReferenceAction_, nextUntranslatedAction_});
    QWidget* order[] = {languageItems_->button(kGerman), languageItems_->button(kEnglish), addLine_, addButton_,
                        grid_, editorLine_, applyButton_, deleteButton_, resetButton_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    // A file dropped on the window opens it; the edit lines leave dropped files to it.
    setAcceptDrops(true);
}

void MainWindow::setFindDialog(FindReplaceDialog* findDialog) {
    findDialog_ = findDialog;
}

void MainWindow::showTitle() {
    texts_.ProgramName = QString::fromUtf8(kProgramName);
    texts_.ProgramVersion = QString::fromUtf8(kProgramVersion);
    const QString caption = texts_.ProgramName + QLatin1Char(' ') + texts_.ProgramVersion;
    setWindowTitle(caption);
    SetApplicationTitle(caption);
    layOutForSize();
}

void MainWindow::startUp() {
    systemLanguageId_ = platform::GetSystemDefaultLangID();
    clockFormat_.Locale = QLocale(QString::fromStdString(platform::LocaleNameForLanguageId(
        static_cast<std::uint16_t>(systemLanguageId_))));
    clockFormat_.ShortDateFormat = clockFormat_.Locale.dateFormat(QLocale::ShortFormat);
    clockFormat_.LongTimeFormat = LongTimeFormatOf(clockFormat_.Locale);
    setLanguageIndex(systemLanguageId_ == 1031 ? kGerman : kEnglish);
    applyLanguage();
    // The menu has its titles now, and with them its height.
    setMinimumSize(designedSize());
    if (!geometryRestored_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) resize(designedSize());
}

QSize MainWindow::designedSize() const {
    return {kClientWidth, kClientHeight + menuBar_->sizeHint().height()};
}

void MainWindow::growForTheWork() {
    // At its designed size the window keeps about two rows of the grid beside the reference
    // line and the memory's lists. A window the user has not sized yet grows, once, to show
    // the work, within the screen; a remembered or maximized one is left as it is.
    if (grownForTheWork_ || geometryRestored_ || !isVisible() || size() != designedSize() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    grownForTheWork_ = true;
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    const QRect available = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize wanted = designedSize() + QSize(kWorkExtraWidth, kWorkExtraHeight);
    const QSize grown(std::max(width(), std::min(wanted.width(), available.width() - frame.width())),
                      std::max(height(), std::min(wanted.height(), available.height() - frame.height())));
    if (grown == size()) return;
    QRect place(frameGeometry().topLeft(), grown + frame);
    place.moveCenter(available.center());
    resize(grown);
    move(place.topLeft());
}

QSize MainWindow::outerSize() const {
    const int menuHeight = menuBar_->isVisible() ? menuBar_->height() : menuBar_->sizeHint().height();
    return {width() + kFrameWidth, height() - menuHeight + kFrameHeight};
}

void MainWindow::layOutForSize() {
    const QSize outer = outerSize();
    toolBar_->resize(outer.width() - kFrameWidth, kToolBarHeight);
    layOut(outer.width(), outer.height());
}

void MainWindow::layOut(int outerWidth, int outerHeight) {
    // A line placed at another width may take another number of lines: placed once more.
    for (int pass = 0; pass < 3; ++pass) {
        layingOut_ = true;
        lineCountsChanged_ = false;
        placeControls(outerWidth, outerHeight);
        layingOut_ = false;
        if (!lineCountsChanged_) break;
    }
}

void MainWindow::lineCountChanged() {
    // Before the window is made up, its first layout is still to come.
    if (panesHandle_ == nullptr) return;
    if (layingOut_) {
        lineCountsChanged_ = true;
        return;
    }
    layOutForSize();
}

void MainWindow::placeControls(int outerWidth, int outerHeight) {
    progressBar_->resize(outerWidth - 216, progressBar_->height());
    gaugePanel_->move(progressBar_->width() + 169, gaugePanel_->y());
    tableBox_->resize(outerWidth - 38, outerHeight - 222);
    const bool reference = referenceLine_->isVisibleTo(this);
    const int referenceLine = reference ? kLineHeight + 5 : 0;
    const int searchLine = searchLine_->isVisibleTo(this) ? searchLine_->height() + 4 : 0;
    const int gridWidth = tableBox_->width() - grid_->x() - 8;
    searchLine_->resize(gridWidth, searchLine_->height());
    // The lines' widths first: they decide how many lines a text takes.
    const int lineWidth = tableBox_->width() - editorLine_->x() - 8;
    referenceLine_->resize(lineWidth, referenceLine_->height());
    editorLine_->resize(lineWidth, editorLine_->height());

    // The grid keeps a header and two rows, and the translation memory's lists (while a
    // reference is open) their two lines when there is room for both; the lines grow into
    // what is left, the editor line first, then the lists take up to their height; the rest
    // is the grid's. The search bar takes the grid's top, whatever they take.
    const int gridRoom = tableBox_->height() - 98 - referenceLine;
    const bool lists = suggestions_->wantsRoom() && gridRoom - kLeastGridHeight >= kLeastMemoryListsHeight;
    int room = std::max(0, gridRoom - kLeastGridHeight - (lists ? kLeastMemoryListsHeight : 0));
    // The most lines of `wanted` a line shows in `room`, the growth they take from it.
    auto grow = [&room](const GrowingTextLine* line, int wanted) {
        int lines = std::max(1, wanted);
        while (lines > 1 && line->heightForLines(lines) - kLineHeight > room) --lines;
        room -= line->heightForLines(lines) - kLineHeight;
        return lines;
    };
    const int mostEditorLines = std::max(kMostGrowingLines, editorLeastLines_);
    shownEditorLines_ = grow(editorLine_, std::clamp(editorLine_->lineCount(), editorLeastLines_, mostEditorLines));
    const int referenceLines = reference ? grow(referenceLine_, std::min(referenceLine_->lineCount(), kMostGrowingLines)) : 1;
    const int editorHeight = editorLine_->heightForLines(shownEditorLines_);
    const int referenceHeight = referenceLine_->heightForLines(referenceLines);
    const int growth = editorHeight - kLineHeight + (reference ? referenceHeight - kLineHeight : 0);
    const int memoryLists =
        lists ? kLeastMemoryListsHeight + std::clamp(panesHeight_ - kLeastMemoryListsHeight, 0, room) : 0;
    shownPanesHeight_ = memoryLists;
    grid_->setGeometry(grid_->x(), searchLine_->y() + searchLine, gridWidth,
                       gridRoom - growth - memoryLists - searchLine);
    applyColumnWidths();
    // Below the grid, whatever shows above it.
    const int below = grid_->height() + searchLine;
    referenceLine_->setGeometry(editorLine_->x(), below + 30, lineWidth, referenceHeight);
    const int editorTop = below + 30 + (reference ? referenceHeight + 5 : 0);
    editorLine_->setGeometry(editorLine_->x(), editorTop, lineWidth, editorHeight);
    gridEditorHandle_->setGeometry(editorLine_->x(), below + 19, lineWidth, 5);
    rowInfoLabel_->move(rowInfoLabel_->x(), editorLine_->y() + editorLine_->height() + 1);
    rowInfoLabel_->resize(lineWidth - bytesLabel_->width(), rowInfoLabel_->height());
    bytesLabel_->move(editorLine_->x() + lineWidth - bytesLabel_->width(), rowInfoLabel_->y());
    // The suggestions take the larger part; each list keeps room for a few words.
    const int listsTop = rowInfoLabel_->y() + rowInfoLabel_->height() + 1;
    const int leastListWidth = std::min(lineWidth / 3, 80);
    shownSuggestionsWidth_ = std::clamp(static_cast<int>(std::floor(lineWidth * suggestionsShare_ + 1e-9)), leastListWidth,
                                        lineWidth - 4 - leastListWidth);
    suggestions_->layOut(editorLine_->x(), listsTop, lineWidth, memoryLists, shownSuggestionsWidth_);
    // The lists' handle lies over the gap above them, their other one in the gap between them.
    editorPanesHandle_->setVisible(memoryLists > 0);
    editorPanesHandle_->setGeometry(editorLine_->x(), listsTop - 3, lineWidth, 5);
    panesHandle_->setVisible(memoryLists > 0);
    panesHandle_->setGeometry(editorLine_->x() + shownSuggestionsWidth_, listsTop, 4, std::max(0, memoryLists - 3));
    for (QPushButton* button : {applyButton_, resetButton_, deleteButton_}) {
        button->move(button->x(), below + 68 + referenceLine + growth + memoryLists);
    }
    showFileCaption();
}

void MainWindow::showClock() {
    const QDateTime now = timeSource_();
    const QTime time = now.time();
    QString text = QLatin1Char(' ') + clockFormat_.Locale.toString(now.date(), clockFormat_.ShortDateFormat);
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        text += QLatin1Char(' ') + clockFormat_.Locale.toString(time, clockFormat_.LongTimeFormat);
    }
    clockLabel_->setText(text);
}

void MainWindow::about() {
    dialogs_.ShowMessage(this, texts_.AboutText, texts_.AboutCaption, MessageIcon::Information, MessageButtons::Ok);
}

void MainWindow::exit() {
    close();
}

int MainWindow::languageIndex() const {
    return languageItems_->checkedId();
}

void MainWindow::setLanguageIndex(int index) {
    if (QAbstractButton* item = languageItems_->button(index)) item->setChecked(true);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // A remembered place is kept; else the window opens centred.
    if (const QScreen* screen = this->screen(); screen != nullptr && !geometryRestored_) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    guarded([this] { startUp(); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    guarded([this] { layOutForSize(); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
    event->acceptProposedAction();
    const QString path = urls.constFirst().toLocalFile();
    guarded([this, path] { openFile(path); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool close = true;
    guarded([&] { mayClose(close); });
    if (close) {
        saveWindowGeometry();
        // A clean end: nothing is left to bring back.
        if (journal_) {
            journal_->Discard();
            journal_->Flush();
        }
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace vorla
