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
#include "document/RowSearch.h"
#include "find/FindDialogHost.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/FileMemory.h"
#include "widgets/CodePageCodec.h"
#include "widgets/ElidedLabel.h"
#include "widgets/UiTexts.h"
#include "memory/Suggestions.h"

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
class EntryTableModel;
class ProgressIndicator;
class TForm2;
class TGauge;
class TStringGrid;
class TWinXP;

struct MemoryPlaces;
struct WindowMemory;

namespace memory {
class MemoryWorker;
}

namespace platform {
class CodePage;
}

// OpenDialog1: what the Open command shows. Title and filter are language texts.
class TOpenDialog final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString Title;
    QString Filter;
    QString DefaultExt = QStringLiteral("def");
};

// ImageList1: the five tool bar images (open folder, floppy disk, question mark, red
// cross, binoculars).
class TImageList final : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* parent);
    QList<QIcon> Images;
};

// The date and time format of the clock, from the locale of the system language.
struct ClockFormatSettings {
    QLocale Locale = QLocale::c();
    QString ShortDateFormat;
    QString LongTimeFormat;
};

// The main window. Its make-up, start-up, clock, progress display and languages are
// defined in ui/; its command handlers in commands/. The handlers show; the document
// decides.
class TForm1 : public QMainWindow, public FindDialogHost {
    Q_OBJECT
public:
    // The designed client area (everything below the menu bar), and the frame of the
    // platform the layout rules were made for: an outer size of 599 x 450 for it.
    static constexpr int kClientWidth = 593;
    static constexpr int kClientHeight = 398;
    static constexpr int kFrameWidth = 6;
    static constexpr int kFrameHeight = 52;

    TForm1(DialogService& dialogs, const platform::CodePage& codePage, QWidget* parent = nullptr);
    ~TForm1() override;

    // The find-and-replace dialog, created after this window (it takes its texts from here).
    void SetFindDialog(TForm2* form2);
    DialogService& Dialogs() const override { return dialogs_; }
    // The code page the document's texts are shown and stored in, and the reference's.
    const platform::CodePage& CodePage() const { return *codePage_; }
    const platform::CodePage& ReferenceCodePage() const { return *referenceCodePage_; }
    ProgressIndicator& Progress() const { return *progress_; }

    // --- Controls and components, under their names (also their objectName) ---
    QWidget* ClientArea;  // everything between the menu bar and the status bar
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton5;
    QToolButton* ToolButton3;
    QToolButton* ToolButton4;
    QProgressBar* ProgressBar1;
    QFrame* Panel1;
    TGauge* Gauge1;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    QGroupBox* GroupBox3;
    QLineEdit* Edit3;
    QPushButton* Button4;
    QGroupBox* GroupBox1;
    TStringGrid* StringGrid1;
    QLineEdit* EditSearch;     // the search bar above the grid, while it is shown
    QLineEdit* EditReference;  // the current row's reference text, read-only, while one is open
    QLineEdit* Edit1;
    QLabel* LabelRowInfo;      // the current row's warnings in words
    QLabel* LabelBytes;        // a car name's bytes against its 32-byte field
    QPushButton* Button1;
    QPushButton* Button5;
    QPushButton* Button2;
    QStatusBar* StatusBar1;
    QLabel* StatusText;
    ElidedLabel* LabelProgress;      // the share translated, the words to do, the missing entries
    ElidedLabel* LabelStatusCounts;  // the entries by status, while a reference is open
    QTimer* Timer1;
    TOpenDialog* OpenDialog1;
    TImageList* ImageList1;
    QMenuBar* MainMenu1;
    QMenu* MM1;
    QMenu* MM2;
    QMenu* MM3;
    QMenu* MMCodePage;
    QMenu* MMReferenceCodePage;  // in MMCodePage
    QAction* MM11;  // Open, shared with ToolButton1
    QAction* MM12;  // Save, shared with ToolButton2
    QAction* MMSaveAs;
    QMenu* MMRecent;  // the files last opened or saved
    QAction* MMOpenReference;
    QAction* MMCloseReference;
    QAction* MMExport;
    QAction* MMImport;
    QAction* MM14;  // Exit, shared with ToolButton4
    QAction* MM23;  // Find and replace, shared with ToolButton5
    QAction* MM24;  // Add string, followed by Button4
    QAction* MM25;  // Delete string, followed by Button5
    QAction* MM21;  // Apply, followed by Button1
    QAction* MM22;  // Reset all changes, followed by Button2
    QAction* MMUndo;
    QAction* MMRedo;
    QAction* MMNextUntranslated;
    QAction* MMCopyReference;  // the reference's text into the editor line
    QAction* MMAddMissing;     // the reference's entries the document lacks
    QAction* MMSearchBar;
    QAction* MMFindNext;      // the last search again, downwards
    QAction* MMFindPrevious;  // and upwards
    QAction* MMFilterAll;
    QAction* MMFilterUntranslated;
    QAction* MMFilterWarnings;
    QAction* MMFilterSpelling;  // rows with a word the dictionary doesn't know
    QActionGroup* FilterItems;
    QMenu* MMTools;
    QAction* MMSuggestion1;  // the memory's suggestions into the editor line: Ctrl+1, 2, 3
    QAction* MMSuggestion2;
    QAction* MMSuggestion3;
    QMenu* MMDictionary;
    QActionGroup* DictionaryItems;  // the file's language, each dictionary found, none
    QListWidget* ListSuggestions;     // the memory's best three for the current entry
    QListWidget* ListOtherLanguages;  // its text in the other languages' files
    ElidedLabel* LabelSpelling;       // which dictionary is missing
    QActionGroup* CodePageItems;           // 1250 to 1258, the document's
    QActionGroup* ReferenceCodePageItems;  // the same for the reference
    QAction* MM31;  // About, shared with ToolButton3
    TWinXP* WinXP1;
    TForm2* Form2 = nullptr;

    // --- Document values ---
private:
    CodePageCodec codec_;           // the document's code page, as the session sees it
    CodePageCodec referenceCodec_;  // and the reference's
public:
    // The open file and its entry table (what StringGrid1 shows): CurrentFileName,
    // CurrentKind, CurrentFileSize and the record sizes live there.
    Document Doc;
    // The current row, the editor line's text and every command's availability; the
    // handlers change the document through it.
    EditingSession Session;
    QString InvalidFileName;
    std::uint32_t SystemLanguageId = 0;
    ClockFormatSettings ClockFormat;
    vorla::UiTexts UiTexts;

    // --- Handlers of the window's make-up (ui/) ---
    void FormCreate();
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void RadioGroup1Click();
    void ToolButton3Click();  // About
    void ToolButton4Click();  // Exit
    void ToolButton5Click();  // Find and replace

    // --- Handlers of the commands (commands/) ---
    void ToolButton1Click();  // Open
    // Open after its dialog: the save question, then `path`. Also a file named at start or
    // dropped on the window.
    void OpenFile(const QString& path);
    void MMSaveAsClick();
    void MMFindNextClick();
    void MMFindPreviousClick();
    // Where the recent files, each file's code page and reference, the window's place and
    // the dialogs' folder are kept; without settings they live as long as the window. The
    // window takes its remembered place at once.
    void SetSettings(QSettings* settings);
    void ToolButton2Click();  // Save
    void Button2Click();      // Reset all changes
    // The close handler: `closeWindow` comes in true and says whether the window closes.
    void FormClose(bool& closeWindow);
    void Button1Click();  // Apply
    void Button4Click();  // Add string
    void Button5Click();  // Delete string
    void MMUndoClick();
    void MMRedoClick();
    void MMOpenReferenceClick();
    void MMCloseReferenceClick();
    void MMNextUntranslatedClick();
    void MMCopyReferenceClick();
    void MMAddMissingClick();
    // Shows the search bar (or takes the focus to it) with its text selected.
    void MMSearchBarClick();
    // The search bar's text changed: the grid shows the rows that hold it.
    void EditSearchChange();
    // Keys in the search bar: Enter goes to the next row shown (wrapping), Escape empties
    // and hides it.
    void EditSearchKeyDown(int key);
    void MMExportClick();
    void MMImportClick();
    // The filter items: which rows the grid shows.
    void FilterClick(RowFilter filter);
    // The code page items: the document's texts, or the reference's, in another code page.
    void CodePageClick(int number);
    void ReferenceCodePageClick(int number);
    // Keys in the editor line and the add line, by virtual key code; the key reaches the
    // line afterwards in every case.
    void Edit1KeyDown(int key);
    void Edit3KeyDown(int key);
    void StringGrid1Click();  // the selection rule

    // --- The translation memory and spelling (memory/) ---
    // Where they are kept; before the first file is opened.
    void SetMemoryPlaces(const MemoryPlaces& places);
    // Suggestion `index` (0 for the best) into the editor line as typed text: Ctrl+1, 2, 3
    // and a click. One the code page can't hold is not.
    void InsertSuggestion(int index);
    // The dictionary: empty for the file's language, "-" for none, else a dictionary's name.
    void DictionaryClick(const std::string& choice);
    // The editor line's context menu for a click at character `position`: an unknown
    // word's suggestions, Add to dictionary and Ignore, then the line's own items.
    QMenu* MakeEditorMenu(int position);
    // The language checked (empty: none) and the words underlined in the editor line.
    const std::string& SpellingLanguage() const;
    std::vector<std::pair<int, int>> UnderlinedWords() const;

    // Virtual key codes the handlers tell apart.
    static constexpr int VK_RETURN = 13;
    static constexpr int VK_ESCAPE = 27;
    static constexpr int VK_LEFT = 37;
    static constexpr int VK_UP = 38;
    static constexpr int VK_RIGHT = 39;
    static constexpr int VK_DOWN = 40;

    // How long a message stands in the status bar.
    static constexpr int kStatusMessageMilliseconds = 5000;
    // The room the translation memory's lists take under the editor line.
    // (three lines), and the least (two lines); they give way to a grid of fewer rows than
    // a header and two.
    static constexpr int kMemoryListsHeight = 53;
    static constexpr int kLeastMemoryListsHeight = 34;
    static constexpr int kLeastGridHeight = 67;
    // What a window of the designed size grows by when a reference opens: room for the grid.
    static constexpr int kWorkExtraWidth = 300;
    static constexpr int kWorkExtraHeight = 260;

    // FormResize's ten steps for an outer window size; while a reference is open, the
    // reference line takes its place above the editor line.
    void LayOut(int outerWidth, int outerHeight);
    // The outer size the layout rules use: the client area plus the designed frame, so the
    // layout does not depend on the decorations of the window manager.
    QSize OuterSize() const;
    // The window size of the designed client area below the menu bar.
    QSize DesignedSize() const;
    void GrowForTheWork();

    int RadioGroup1ItemIndex() const;
    // The texts of the language the window shows (English until one is chosen).
    const LanguageTexts& LanguageTextsShown() const {
        return TextsOf(RadioGroup1ItemIndex() == kGerman ? kGerman : kEnglish);
    }
    // Selecting another item runs RadioGroup1Click; the selected one changes nothing.
    void SetRadioGroup1ItemIndex(int index);

    // The clock's time source; tests replace it.
    void SetTimeSource(std::function<QDateTime()> source) { timeSource_ = std::move(source); }

    // Runs a handler inside the top-level error report's guard.
    void Guarded(const std::function<void()>& handler) override;

    // CurrentFileName as the window shows it.
    QString CurrentFileNameText() const;
    // The save question's text, naming the open file, and the load error's, naming
    // InvalidFileName, in the language shown.
    QString SavePromptText() const;
    QString LoadErrorText() const;


    // --- What the find-and-replace dialog uses ---
    const Document& SearchedDocument() const override { return Doc; }
    const platform::CodePage& TextCodePage() const override { return *codePage_; }
    std::optional<std::string> EncodeOrRefuse(const QString& text, QWidget* parent) override;
    int CurrentRow() const override { return Session.CurrentRow(); }
    bool GoToFoundRow(int row, QWidget* parent) override;
    std::optional<int> ReplaceAllTexts(const std::string& find, const std::string& replacement,
                                       QWidget* parent) override;
    void FindDialogClosed() override;
    void ShowNotFound(const QString& search) override;
    QRect HostFrame() const override { return frameGeometry(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class SaveQuestionAnswer { Saved, NotSaved, Cancelled };
    bool SaveQuestionNeeded() const { return Session.SaveQuestionNeeded(); }
    // The save question; Yes runs the Save command, which applies typed text first. A failed
    // save counts as Cancelled.
    SaveQuestionAnswer AskSaveQuestion();
    // Saves the document (asking first about another program's changes and a write
    // protection) and reports a failure; true after success.
    bool SaveDocument();
    // The message for a text the rules refuse, over `parent` (the window by default); true
    // when there was one.
    bool ShowRefusal(const std::optional<TextRefusal>& refusal, QWidget* parent = nullptr);
    void LoadSucceeded();
    // The reference column, line, statuses and counts after the reference or the document
    // changed.
    void ReferenceChanged();
    // The table group's caption: the open file's path (marked while it is read-only),
    // elided in the middle to fit, the whole path as its tool tip.
    void ShowFileCaption();
    void ReportSaveFailure(const SaveOutcome& outcome);
    void AddRecentFile(const QString& path);
    void ShowRecentFiles();
    void OpenRecentFile(const QString& path);
    // What the window shows of the current row besides its text: reference, warnings, bytes.
    void ShowRowInfo();
    void ShowStatusCounts();
    // The document's code page, or the reference's, with its menu item checked.
    void SetDocumentCodePage(int number);
    void SetReferenceCodePage(int number);
    // Opens `path` as the reference; a failure is reported by a message box, or only in the
    // status bar when `quiet`. True when it is open.
    bool OpenReferenceFile(const QString& path, bool quiet);
    // What the window remembers of the open file: its code pages and reference.
    void RememberDocument();
    void RestoreRemembered(const RememberedFile& remembered);
    // Where the file dialogs start: the open file's folder, else the folder chosen last.
    QString DialogFolder() const;
    void NoteDialogFolder(const QString& chosenPath);
    void SaveWindowGeometry();
    // The grid shows the rows the search bar's text is in (with the status filter).
    void ApplySearch();
    void HideSearchBar();
    bool Searching() const;
    // The row after (or before) `row` that the grid shows, or 0.
    int ShownRowAfter(int row, int direction) const;
    // A row the filter hides: every row is shown again.
    void RevealRow(int row);
    // `row` if the grid shows it, else the next shown row after it or before it; when there
    // is none, every row is shown again.
    int NearestShownRow(int row);
    const platform::CodePage& CodePageOf(int number);
    void BuildCodePageMenu();
    // The load error; it names the backup a save that did not finish left, if there is one.
    void LoadFailed(const QString& fileNamePart, const QString& backup = QString());
    // The backup beside `path` that a save which did not finish left; empty when there is none.
    QString LeftBackupOf(const QString& path) const;
    void ApplyColumnLayout();
    // The widths of the columns for the grid's width, the widest number and ID, and the
    // reference column.
    void ApplyColumnWidths();
    // Every command, the editor line and the grid's current row follow the session.
    void SessionChanged();
    void FocusEditorLineAtEnd();
    bool FindDialogShowing() const;
    // The row PageUp, PageDown, Ctrl+Home and Ctrl+End in the editor line go to; -1 when
    // they stay (at the first or last row), 0 for any other key.
    int PagingTarget(const QKeyEvent& key) const;
    // Makes a row current through the session (typed text applied first); a refusal is
    // shown over `refusalParent` and the row stays. True when the row is current.
    bool MoveToRow(int row, QWidget* refusalParent = nullptr);
    // Up or Down from the editor line or the add line: the row above or below that is shown.
    void MoveOneRow(int key);
    // Shift+Enter in the editor line or the add line: a line break at the caret.
    void TypeLineBreak(QLineEdit* line);
    // Whether an Undo or Redo key in `line` is the line's own (it has typing to take back).
    bool LineTakesShortcut(const QLineEdit* line, const QKeyEvent* key) const;

    // The memory's and spelling's share of the make-up, languages and layout.
    void BuildMemoryControls();
    void ApplyMemoryTexts(const LanguageTexts& texts);
    // The lists at `top`, `height` tall; none shown for 0.
    void LayOutMemoryLists(int top, int width, int height);
    // After every change of the session: suggestions, other languages, spelling, hints.
    void FollowCurrentEntry();
    memory::MemoryWorker& MemoryWorkerOf();
    void RequestSuggestions();
    void ShowSuggestions(quint64 requestId, const std::vector<memory::Suggestion>& suggestions);
    void ShowOtherLanguages();
    void MemoryFailed(quint64 requestId, int kind, const QString& message);
    // Every translated entry into the memory, after the document was saved.
    void FillMemoryAfterSave();
    void FillMemory(std::vector<memory::MemoryUnit> units);
    void RequestNextHints();
    void HintsReady(quint64 requestId, const std::vector<memory::ExactHint>& hints);
    // The tool tip's part of the memory and of spelling for a row.
    QString MemoryTip(int row) const;
    // Spelling: the checker of the dictionary chosen, the underlined words, the rows' marks.
    void ChooseSpellingChecker();
    void BuildDictionaryMenu();
    void UnderlineMisspelled();
    void CheckSpellingRows();
    void SpellingRowsChecked(quint64 requestId, const std::vector<int>& misspelledRows);
    void AddToDictionary(const QString& word);
    void IgnoreWord(const QString& word);
    // Rows marked misspelled are checked again after a word became known.
    void RecheckMisspelledRows();

    void BuildMenu();
    void BuildToolBar();
    void BuildControls();
    QAction* MakeAction(const char* name, void (TForm1::*handler)());
    void Follow(QPushButton* button, QAction* action);

    DialogService& dialogs_;
    const platform::CodePage* codePage_;
    const platform::CodePage* referenceCodePage_;
    std::map<int, std::unique_ptr<platform::CodePage>> codePages_;  // made when first chosen
    QSettings* settings_ = nullptr;
    QStringList recentFiles_;
    FileMemory fileMemory_;
    QString dialogFolder_;         // the folder of the file chosen last
    bool geometryRestored_ = false;  // the window took its remembered place
    bool grownForTheWork_ = false;   // the window grew once for a reference
    RowSearch rowSearch_;
    QTranslator* qtTranslator_;  // Qt's own texts in German
    EntryTableModel* model_;
    std::unique_ptr<ProgressIndicator> progress_;
    std::function<QDateTime()> timeSource_;
    bool shown_ = false;
    int widthsRowCount_ = 0;  // the row count the column widths were worked out for
    int chosenRow_ = 0;       // the row the user chose in the grid, for StringGrid1Click
    std::unique_ptr<WindowMemory> memory_;
    QTimer* hintsTimer_;  // asks for the hints anew a moment after the last change
};

// The long time format of a locale without its time zone: "HH:mm:ss", "h:mm:ss AP".
QString LongTimeFormatOf(const QLocale& locale);

}  // namespace vorla
