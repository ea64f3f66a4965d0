#pragma once

#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/EditingSession.h"
#include "document/RecoveryJournal.h"
#include "document/RowSearch.h"
#include "findreplace/FindDialogHost.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/MemoryPlaces.h"
#include "mainwindow/RememberedFiles.h"
#include "widgets/CodePageCodec.h"
#include "widgets/ElidedLabel.h"
#include "texts/UiTexts.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QFrame;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QSettings;
class QTranslator;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace vorla {

class DialogService;
class DragHandle;
class EntryTableModel;
class ProgressIndicator;
class FindReplaceDialog;
class PercentGauge;
class EntryGrid;
class GrowingTextLine;
class MemoryDialog;
class QualityDialog;
class SpellingController;
class SuggestionsPanel;
class VisualStyles;

namespace checks {
class FileChecks;
}

namespace memory {
class GlossaryIndex;
class MemoryWorker;
struct PretranslationPlan;
}

namespace platform {
class CodePage;
}

// openDialogTexts_: what the Open command shows. Title and filter are language texts.
class OpenDialogTexts final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString Title;
    QString Filter;
    QString DefaultExt = QStringLiteral("def");
};

// toolBarImages_: the five tool bar images (open folder, floppy disk, question mark, red
// cross, binoculars).
class ToolBarImages final : public QObject {
    Q_OBJECT
public:
    explicit ToolBarImages(QObject* parent);
    QList<QIcon> Images;
};

// The date and time format of the clock, from the locale of the system language.
struct ClockFormatSettings {
    QLocale Locale = QLocale::c();
    QString ShortDateFormat;
    QString LongTimeFormat;
};

// The main window: the grid of the open file, the editor line, the reference beside it, the
// memory's and spelling's panes, and every command as an action of the menu and tool bar.
// The handlers show; the editing session decides. Tests and accessibility find each control
// by its objectName (the names below, left); the code calls it by its role (right):
//
//   ClientArea               clientArea_
//   ToolBar1                 toolBar_
//   ToolButton1              openButton_
//   ToolButton2              saveButton_
//   ToolButton5              findButton_
//   ToolButton3              aboutButton_
//   ToolButton4              exitButton_
//   ProgressBar1             progressBar_
//   Panel1                   gaugePanel_
//   Gauge1                   gauge_
//   RadioGroup1              languageBox_
//   RadioGroup1Items         languageItems_
//   GroupBox3                addBox_
//   Edit3                    addLine_
//   Button4                  addButton_
//   GroupBox1                tableBox_
//   StringGrid1              grid_
//   EditSearch               searchLine_
//   EditReference            referenceLine_
//   Edit1                    editorLine_
//   SplitterGridEditor       gridEditorHandle_
//   SplitterEditorPanes      editorPanesHandle_
//   SplitterLists            panesHandle_
//   LabelRowInfo             rowInfoLabel_
//   LabelBytes               bytesLabel_
//   Button1                  applyButton_
//   Button5                  deleteButton_
//   Button2                  resetButton_
//   StatusBar1               statusBar_
//   StatusText               clockLabel_
//   LabelProgress            progressLabel_
//   LabelStatusCounts        statusCountsLabel_
//   Timer1                   clockTimer_
//   OpenDialog1              openDialogTexts_
//   ImageList1               toolBarImages_
//   MainMenu1                menuBar_
//   MM1                      fileMenu_
//   MM2                      editMenu_
//   MM3                      helpMenu_
//   MMCodePage               codePageMenu_
//   MMReferenceCodePage      referenceCodePageMenu_
//   MM11                     openAction_
//   MM12                     saveAction_
//   MMSaveAs                 saveAsAction_
//   MMRecent                 recentMenu_
//   MMOpenReference          openReferenceAction_
//   MMCloseReference         closeReferenceAction_
//   MMExport                 exportAction_
//   MMImport                 importAction_
//   MM14                     exitAction_
//   MM23                     findReplaceAction_
//   MM24                     addEntryAction_
//   MM25                     deleteEntryAction_
//   MM21                     applyAction_
//   MM22                     resetAction_
//   MMUndo                   undoAction_
//   MMRedo                   redoAction_
//   MMNextUntranslated       nextUntranslatedAction_
//   MMCopyReference          copyReferenceAction_
//   MMMarkDecision           markDecisionAction_
//   MMIgnoreWarnings         ignoreWarningsAction_
//   MMPretranslate           pretranslateAction_
//   MMMemoryWindow           memoryWindowAction_
//   MMAddTerm                addTermAction_
//   MMQualityOverview        qualityAction_
//   MMImportGlossary         importGlossaryAction_
//   MMExportGlossary         exportGlossaryAction_
//   MMAddMissing             addMissingAction_
//   MMSearchBar              searchBarAction_
//   MMFindNext               findNextAction_
//   MMFindPrevious           findPreviousAction_
//   MMFilterAll              filterAllAction_
//   MMFilterUntranslated     filterUntranslatedAction_
//   MMFilterWarnings         filterWarningsAction_
//   MMFilterSpelling         filterSpellingAction_
//   MMFilterInconsistent     filterInconsistentAction_
//   FilterItems              filterActions_
//   MMTools                  toolsMenu_
//   LabelSpelling            spellingLabel_
//   CodePageItems            codePageActions_
//   ReferenceCodePageItems   referenceCodePageActions_
//   MM31                     aboutAction_
//   WinXP1                   visualStyles_
//
// The Dictionary submenu (MMDictionary) is made here and, with LabelSpelling, filled by
// SpellingController; the memory's lists are SuggestionsPanel's, the memory's own window
// (MemoryDialog, made when first asked for) is MemoryDialog's.
//
class MainWindow : public QMainWindow, public FindDialogHost {
    Q_OBJECT
public:
    // The designed client area (everything below the menu bar), and the frame of the
    // platform the layout rules were made for: an outer size of 599 x 450 for it.
    static constexpr int kClientWidth = 593;
    static constexpr int kClientHeight = 398;
    static constexpr int kFrameWidth = 6;
    static constexpr int kFrameHeight = 52;
    // Virtual key codes the key handlers tell apart.
    static constexpr int VK_RETURN = 13;
    static constexpr int VK_ESCAPE = 27;
    static constexpr int VK_LEFT = 37;
    static constexpr int VK_UP = 38;
    static constexpr int VK_RIGHT = 39;
    static constexpr int VK_DOWN = 40;

    MainWindow(DialogService& dialogs, const platform::CodePage& codePage, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The find-and-replace dialog, created after this window (it takes its texts from here).
    void setFindDialog(FindReplaceDialog* findDialog);
    // Where the recent files, each file's code page and reference, the window's place and
    // the dialogs' folder are kept; without settings they live as long as the window. The
    // window takes its remembered place at once.
    void setSettings(QSettings* settings);
    // Where the translation memory, the dictionaries and the word lists are kept; before
    // the first file is opened.
    void setMemoryPlaces(const MemoryPlaces& places);
    // Keeps a recovery journal of the unsaved changes in `folder` (the data folder's
    // "recovery"), so that a crash loses nothing; without it none is kept.
    void keepRecoveryJournalIn(const QString& folder);
    // Offers the unsaved changes of editors that ended without saving or closing (their
    // journals in that folder), one file at a time: brought back onto the file as undoable
    // steps, or discarded.
    void offerRecovery();
    // Returns when the journal has written what it was given (tests).
    void flushRecoveryJournal();
    // The clock's time source; tests replace it.
    void setTimeSource(std::function<QDateTime()> source) { timeSource_ = std::move(source); }
    // The clock's formats; they come from the system language when the window first shows.
    void setClockFormat(const ClockFormatSettings& format) { clockFormat_ = format; }

    // Open after its dialog: the save question, then `path`. Also a file named at start or
    // dropped on the window.
    void openFile(const QString& path);
    // The clock in the status bar shows the time now (its timer does so ten times a second).
    void showClock();
    // The editor line's context menu for a click at character `position`: an unknown
    // word's suggestions, Add to dictionary and Ignore, then the line's own items.
    QMenu* makeEditorMenu(int position);

    // --- What the window shows, read-only ---
    // The open file and its entry table, and the editing session over it.
    const Document& document() const { return document_; }
    const EditingSession& session() const { return session_; }
    const vorla::UiTexts& texts() const { return texts_; }
    // The code page the document's texts are shown and stored in, and the reference's.
    const platform::CodePage& codePage() const { return *codePage_; }
    const platform::CodePage& referenceCodePage() const { return *referenceCodePage_; }
    int languageIndex() const;
    // The texts of the language the window shows (English until one is chosen).
    const LanguageTexts& languageTextsShown() const {
        return TextsOf(languageIndex() == kGerman ? kGerman : kEnglish);
    }
    // CurrentFileName as the window shows it.
    QString currentFileNameText() const;
    // The save question's text, naming the open file, and the load error's, naming the
    // file that could not be read, in the language shown.
    QString savePromptText() const;
    QString loadErrorText() const;
    // The language checked (empty: none) and the words underlined in the editor line.
    const std::string& spellingLanguage() const;
    std::vector<std::pair<int, int>> underlinedWords() const;

    // --- The layout rules ---
    // The ten steps of the layout for an outer window size; while a reference is open, the
    // reference line takes its place above the editor line. The lines grow with long texts
    // and the handles size the editor line and the lists, out of the grid's room.
    void layOut(int outerWidth, int outerHeight);
    // The outer size the layout rules use: the client area plus the designed frame, so the
    // layout does not depend on the decorations of the window manager.
    QSize outerSize() const;
    // The window size of the designed client area below the menu bar.
    QSize designedSize() const;
    // The room the translation memory's lists take under the editor line (three lines),
    // and the least (two lines); they give way to a grid of fewer rows than a header and two.
    static constexpr int kMemoryListsHeight = 53;
    static constexpr int kBytesLabelWidth = 80;  // beside the editor line, as designed
    static constexpr int kLeastMemoryListsHeight = 34;
    static constexpr int kLeastGridHeight = 67;
    // The editor line and the reference line grow with their texts up to this many lines
    // (the editor line further when its handle was dragged so), then scroll.
    static constexpr int kMostGrowingLines = 6;

    // --- What the find-and-replace dialog uses ---
    DialogService& dialogs() const override { return dialogs_; }
    const Document& searchedDocument() const override { return document_; }
    const platform::CodePage& textCodePage() const override { return *codePage_; }
    std::optional<std::string> encodeOrRefuse(const QString& text, QWidget* parent) override;
    int currentRow() const override { return session_.CurrentRow(); }
    bool goToFoundRow(int row, QWidget* parent) override;
    std::optional<ReplaceResult> replaceAllTexts(const std::string& find, const std::string& replacement,
                                                 const MatchRules& rules, QWidget* parent) override;
    void findDialogClosed() override;
    void showNotFound(const QString& search) override;
    QRect hostFrame() const override { return frameGeometry(); }
    // Runs a handler inside the top-level error report's guard.
    void guarded(const std::function<void()>& handler) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // --- The commands, each the handler of its action ---
    void open();
    void save();
    void saveAs();
    void openReference();
    void closeReference();
    void exportFile();
    void importFile();
    void exit();
    void undo();
    void redo();
    void findReplace();
    void findNext();
    void findPrevious();
    void addEntry();
    void deleteEntry();
    void apply();
    void resetAll();
    void nextUntranslated();
    void copyReference();
    void markDecision();
    void ignoreWarnings();
    void addMissing();
    // Tools → Pre-translate: the memory's exact translations into the untranslated entries,
    // worked out on its worker; the answer is applied and summed up by pretranslated().
    void pretranslate();
    void pretranslated(const memory::PretranslationPlan& plan);
    void pretranslationFailed(const QString& message);
    // Tools → Translation memory: its own window, filtered by the document's languages.
    void showMemoryWindow();
    // Ctrl+T: the reference line's selection as a term, the editor line's as its translation,
    // into the glossary after the user's word in its dialog.
    void addTerm();
    // The glossary's terms underlined in the reference line.
    void markGlossaryTerms();
    void glossaryChanged(const std::shared_ptr<const memory::GlossaryIndex>& glossary);
    // Tools → Import glossary: a TBX or CSV file's terms into the pair's glossary, all or
    // nothing; Export glossary: the pair's terms to one.
    void importGlossary();
    void exportGlossary();
    // Tools → Quality overview: the folder's text databases checked against the reference.
    void showQualityOverview();
    // A finding's entry chosen there: its file opened (the document's after the save
    // question) and the row made current.
    void openFindingEntry(const QString& path, int row);
    // Under the editor line: the row's warnings, or for an entry whose source changed the
    // reference's text then and now with the differences marked.
    void showRowWarningsOrSourceChange(int row, bool reference);
    // What opening found of the translation state beside the file, when anything.
    void showStateNote(const StateFileNote& note);
    // Shows the search bar (or takes the focus to it) with its text selected.
    void showSearchBar();
    // The filter items: which rows the grid shows.
    void filterRows(RowFilter filter);
    // The code page items: the document's texts, or the reference's, in another code page.
    void chooseCodePage(int number);
    void chooseReferenceCodePage(int number);
    void about();

    // --- Start-up, language, layout ---
    void showTitle();
    void startUp();
    void layOutForSize();
    void growForTheWork();
    void applyLanguage();
    // Selecting another item runs applyLanguage; the selected one changes nothing.
    void setLanguageIndex(int index);
    // The close handler: `closeWindow` comes in true and says whether the window closes.
    void mayClose(bool& closeWindow);

    // --- Keys and clicks in the controls ---
    // The search bar's text changed: the grid shows the rows that hold it.
    void searchTextChanged();
    // Keys in the search bar: Enter goes to the next row shown (wrapping), Escape empties
    // and hides it.
    void searchLineKey(int key);
    // Keys in the editor line and the add line, by virtual key code; the key reaches the
    // line afterwards, but for Up and Down when they moved to another row (true).
    bool editorLineKey(int key);
    void addLineKey(int key);
    void rowChosen();  // the selection rule

    ProgressIndicator& progress() const { return *progress_; }

    // How long a message stands in the status bar.
    static constexpr int kStatusMessageMilliseconds = 5000;
    // What a window of the designed size grows by when a reference opens: room for the grid.
    static constexpr int kWorkExtraWidth = 300;
    static constexpr int kWorkExtraHeight = 260;

    // --- The document and what the window keeps of it ---
    CodePageCodec codec_;           // the document's code page, as the session sees it
    CodePageCodec referenceCodec_;  // and the reference's
    // The open file and its entry table (what the grid shows).
    Document document_;
    // The current row, the editor line's text and every command's availability; the
    // handlers change the document through it.
    EditingSession session_;
    QString invalidFileName_;  // the file the load error names
    std::uint32_t systemLanguageId_ = 0;
    ClockFormatSettings clockFormat_;
    vorla::UiTexts texts_;

    enum class SaveQuestionAnswer { Saved, NotSaved, Cancelled };
    bool saveQuestionNeeded() const { return session_.SaveQuestionNeeded(); }
    // The save question; Yes runs the Save command, which applies typed text first. A failed
    // save counts as Cancelled.
    SaveQuestionAnswer askSaveQuestion();
    // Saves the document (asking first about another program's changes and a write
    // protection) and reports a failure; true after success.
    bool saveDocument();
    // The message for a text the rules refuse, over `parent` (the window by default); true
    // when there was one.
    bool showRefusal(const std::optional<TextRefusal>& refusal, QWidget* parent = nullptr);
    void loadSucceeded();
    // The reference column, line, statuses and counts after the reference or the document
    // changed.
    void referenceChanged();
    // The table group's caption: the open file's path (marked while it is read-only),
    // elided in the middle to fit, the whole path as its tool tip.
    void showFileCaption();
    void reportSaveFailure(const SaveOutcome& outcome);
    void showRecentFiles();
    void openRecentFile(const QString& path);
    // What the window shows of the current row besides its text: reference, warnings, bytes.
    void showRowInfo();
    // Beside the editor line: how much of the current entry's limits the typed text uses
    // (a car name's bytes, the checks file's limits), in red when one is exceeded.
    void showLimitUse(int row, bool reference);
    // The checks file beside the document (vorla-checks.conf): its checks run on every entry,
    // its faults are named.
    void loadProjectChecks();
    void showStatusCounts();
    // The document's code page, or the reference's, with its menu item checked.
    void setDocumentCodePage(int number);
    void setReferenceCodePage(int number);
    // Opens `path` as the reference; a failure is reported by a message box, or only in the
    // status bar when `quiet`. True when it is open.
    bool openReferenceFile(const QString& path, bool quiet);
    // What the window remembers of the open file: its code pages and reference.
    void rememberDocument();
    void restoreRemembered(const RememberedFile& remembered);
    // For a file with no code page remembered: the one of the language in its name, for the
    // document or the reference, said in the status bar. A name without one changes nothing.
    void takeCodePageFromName(const QString& path, bool reference);
    // Where the file dialogs start: the open file's folder, else the folder chosen last.
    QString dialogFolder() const;
    // The window's place and the sizes of its parts that the handles set.
    void saveWindowGeometry();
    void restoreSplits();
    // The grid shows the rows the search bar's text is in (with the status filter).
    void applySearch();
    void hideSearchBar();
    bool searching() const;
    // The row after (or before) `row` that the grid shows, or 0.
    int shownRowAfter(int row, int direction) const;
    // A row the filter hides: every row is shown again.
    void revealRow(int row);
    // `row` if the grid shows it, else the next shown row after it or before it; when there
    // is none, every row is shown again.
    int nearestShownRow(int row);
    const platform::CodePage& codePageOf(int number);
    void buildCodePageMenu();
    // The load error; it names the backup a save that did not finish left, if there is one.
    void loadFailed(const QString& fileNamePart, const QString& backup = QString());
    // The backup beside `path` that a save which did not finish left; empty when there is none.
    QString leftBackupOf(const QString& path) const;
    void applyColumnLayout();
    // The widths of the columns for the grid's width, the widest number and ID, and the
    // reference column.
    void applyColumnWidths();
    // Every command, the editor line and the grid's current row follow the session.
    void sessionChanged();
    // Every command and editing control as the session's rules allow, in one place.
    void showAvailability(const CommandAvailability& can);
    // The grid's rows after rows were added or removed: search, filter, column widths.
    void showSessionRows();
    void focusEditorLineAtEnd();
    bool findDialogShowing() const;
    // The row PageUp, PageDown, Ctrl+Home and Ctrl+End in the editor line go to; -1 when
    // they stay (at the first or last row), 0 for any other key.
    int pagingTarget(const QKeyEvent& key) const;
    // Makes a row current through the session (typed text applied first); a refusal is
    // shown over `refusalParent` and the row stays. True when the row is current.
    bool moveToRow(int row, QWidget* refusalParent = nullptr);
    // Up or Down from the editor line or the add line: the row above or below that is shown.
    void moveOneRow(int key);
    // Shift+Enter in the editor line or the add line: a line break at the caret.
    void typeLineBreak(QObject* line);

    // The memory's and spelling's share of the make-up, languages and layout.
    void buildMemoryControls();
    void applyMemoryTexts(const LanguageTexts& texts);
    // After every change of the session: suggestions, other languages, spelling, hints.
    void followCurrentEntry();
    // The journal's side of every change of the table and of typed text.
    void journalChanges(TableChanges* changes);
    void journalTyped();
    // Brings one left journal back, or discards it; false when the user wants to decide later.
    bool recoverJournal(const RecoveredJournal& journal);
    // The tool tip's part of the memory and of spelling for a row.
    QString memoryTip(int row) const;

    void createActions();
    void createMenus();
    void createToolBar();
    void createControls();
    // The handles between the grid, the editor area and the panes, and between the panes.
    void createHandles();
    void dragGridEditorHandle(int distance);
    void dragEditorPanesHandle(int distance);
    void dragPanesHandle(int distance);
    // Layout again when a line takes another number of lines, once it is placed.
    void lineCountChanged();
    // The layout rules for one pass; layOut repeats it while the lines' widths change their
    // number of lines.
    void placeControls(int outerWidth, int outerHeight);
    QAction* makeAction(const char* name, void (MainWindow::*handler)());
    void follow(QPushButton* button, QAction* action);

    DialogService& dialogs_;
    const platform::CodePage* codePage_;
    const platform::CodePage* referenceCodePage_;
    std::map<int, std::unique_ptr<platform::CodePage>> codePages_;  // made when first chosen
    QSettings* settings_ = nullptr;
    RememberedFiles remembered_;  // the files and folders of earlier runs
    bool geometryRestored_ = false;  // the window took its remembered place
    bool grownForTheWork_ = false;   // the window grew once for a reference
    RowSearch rowSearch_;
    QTranslator* qtTranslator_;  // Qt's own texts in German
    EntryTableModel* model_;
    std::unique_ptr<ProgressIndicator> progress_;
    std::function<QDateTime()> timeSource_;
    bool shown_ = false;
    int widthsRowCount_ = 0;  // the row count the column widths were worked out for
    int chosenRow_ = 0;       // the row the user chose in the grid, for rowChosen
    std::uint64_t lineFillsShown_ = 0;  // the session's line fills the editor line shows
    MemoryPlaces places_;            // where the memory, the dictionaries and the word lists are
    QString recoveryFolder_;                  // where journals are kept; empty: none
    std::unique_ptr<RecoveryJournal> journal_;  // the open document's unsaved changes
    bool journalUsable_ = true;  // the document is the file plus its steps (not a backup's content)
    bool typedNoted_ = false;    // typed text went to the journal since the last step
    // What the handles set (kept with the window's place), and what they showed when pressed.
    int editorLeastLines_ = 1;
    int panesHeight_ = kMemoryListsHeight;
    double suggestionsShare_ = 0.6;  // of the lists' width
    int pressedEditorLines_ = 1;
    int pressedPanesHeight_ = 0;
    int pressedSuggestionsWidth_ = 0;
    // What the layout gave: the editor line's lines, the lists' height and the suggestions' width.
    int shownEditorLines_ = 1;
    int shownPanesHeight_ = 0;
    int shownSuggestionsWidth_ = 0;
    bool layingOut_ = false;
    bool lineCountsChanged_ = false;  // while laying out
    SuggestionsPanel* suggestions_;  // the memory's panes under the editor line
    SpellingController* spelling_;   // the dictionary, the underlined words, the rows' marks
    MemoryDialog* memoryDialog_ = nullptr;  // the memory's window, made when first shown

    // --- The controls ---
    QWidget* clientArea_;  // everything between the menu bar and the status bar
    QToolBar* toolBar_;
    QToolButton* openButton_;
    QToolButton* saveButton_;
    QToolButton* findButton_;
    QToolButton* aboutButton_;
    QToolButton* exitButton_;
    QProgressBar* progressBar_;
    QFrame* gaugePanel_;
    PercentGauge* gauge_;
    QGroupBox* languageBox_;
    QButtonGroup* languageItems_;
    QGroupBox* addBox_;
    QLineEdit* addLine_;
    QPushButton* addButton_;
    QGroupBox* tableBox_;
    EntryGrid* grid_;
    QLineEdit* searchLine_;     // the search bar above the grid, while it is shown
    GrowingTextLine* referenceLine_;  // the current row's reference text, read-only, while one is open
    GrowingTextLine* editorLine_;
    DragHandle* gridEditorHandle_ = nullptr;   // sizes the editor line: the lines it shows at least
    DragHandle* editorPanesHandle_ = nullptr;  // sizes the memory's lists
    DragHandle* panesHandle_ = nullptr;        // shares their width between the suggestions and the other languages
    QLabel* rowInfoLabel_;      // the current row's warnings in words
    QLabel* bytesLabel_;        // a car name's bytes against its 32-byte field
    QPushButton* applyButton_;
    QPushButton* deleteButton_;
    QPushButton* resetButton_;
    QStatusBar* statusBar_;
    QLabel* clockLabel_;
    ElidedLabel* progressLabel_;      // the share translated, the words to do, the missing entries
    ElidedLabel* statusCountsLabel_;  // the entries by status, while a reference is open
    QTimer* clockTimer_;
    OpenDialogTexts* openDialogTexts_;
    ToolBarImages* toolBarImages_;
    QMenuBar* menuBar_;
    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* helpMenu_;
    QMenu* codePageMenu_;
    QMenu* referenceCodePageMenu_;  // in codePageMenu_
    QAction* openAction_;  // Open, shared with openButton_
    QAction* saveAction_;  // Save, shared with saveButton_
    QAction* saveAsAction_;
    QMenu* recentMenu_;  // the files last opened or saved
    QAction* openReferenceAction_;
    QAction* closeReferenceAction_;
    QAction* exportAction_;
    QAction* importAction_;
    QAction* exitAction_;  // Exit, shared with exitButton_
    QAction* findReplaceAction_;  // Find and replace, shared with findButton_
    QAction* addEntryAction_;  // Add string, followed by addButton_
    QAction* deleteEntryAction_;  // Delete string, followed by deleteButton_
    QAction* applyAction_;  // Apply, followed by applyButton_
    QAction* resetAction_;  // Reset all changes, followed by resetButton_
    QAction* undoAction_;
    QAction* redoAction_;
    QAction* nextUntranslatedAction_;
    QAction* copyReferenceAction_;  // the reference's text into the editor line
    QAction* markDecisionAction_;   // Mark as translated / needs review
    QAction* ignoreWarningsAction_;  // checked while the entry's warnings are dismissed
    QAction* pretranslateAction_;   // in the Tools menu
    QAction* memoryWindowAction_;   // and the memory's window
    QAction* addTermAction_;        // and a term into the glossary
    QAction* qualityAction_;        // and the folder's quality overview
    QAction* importGlossaryAction_;
    QAction* exportGlossaryAction_;
    QualityDialog* qualityDialog_ = nullptr;  // made when first asked for
    std::pair<int, QString> termSelection_;
    std::shared_ptr<const checks::FileChecks> fileChecks_;  // the checks file's, while it has one  // the row and the reference line's last selection in it
    QAction* addMissingAction_;     // the reference's entries the document lacks
    QAction* searchBarAction_;
    QAction* findNextAction_;      // the last search again, downwards
    QAction* findPreviousAction_;  // and upwards
    QAction* filterAllAction_;
    QAction* filterUntranslatedAction_;
    QAction* filterWarningsAction_;
    QAction* filterSpellingAction_;  // rows with a word the dictionary doesn't know
    QAction* filterInconsistentAction_;  // rows whose source another entry translates otherwise
    QActionGroup* filterActions_;
    QMenu* toolsMenu_;
    ElidedLabel* spellingLabel_;  // which dictionary is missing, filled by spelling_
    QActionGroup* codePageActions_;           // 1250 to 1258, the document's
    QActionGroup* referenceCodePageActions_;  // the same for the reference
    QAction* aboutAction_;  // About, shared with aboutButton_
    VisualStyles* visualStyles_;
    FindReplaceDialog* findDialog_ = nullptr;

};

// The long time format of a locale without its time zone: "HH:mm:ss", "h:mm:ss AP".
QString LongTimeFormatOf(const QLocale& locale);

}  // namespace vorla
