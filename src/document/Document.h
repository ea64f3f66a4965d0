#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/EntryTable.h"
#include "data/FileAccess.h"
#include "data/FileKind.h"
#include "data/SaveWithBackup.h"
#include "platform/FileFunctions.h"
#include "document/Consistency.h"
#include "document/Decisions.h"
#include "document/SpellingMarks.h"
#include "document/TableChanges.h"
#include "document/TextSearch.h"
#include "document/Translation.h"

namespace vorla {

class EditStep;
class ProgressSink;
class TextStep;

// A new text for one entry row, as an import brings it.
struct TextChange {
    int row = 0;
    std::string text;
};

// An entry to add to a text database, as an import brings it.
struct NewEntry {
    std::int32_t id = 0;
    std::string text;
    // The row (numbered as before the import) it goes after; 0 before the first entry, -1
    // after the last. Never after an end marker standing last.
    int afterRow = -1;
};

// What an import says of an entry it brings a translation for: translated or to review,
// translated from `source` (UTF-8, as a decision records the reference's text), which may be
// an older text than the reference's now; without one, from the reference's text now.
struct ImportedDecision {
    EntryKey key = 0;
    Decision decision = Decision::Translated;
    std::optional<std::string> source;
};

// What reading a file found of the translation state beside it (DecisionFile.h).
struct StateFileNote {
    // A line could not be read: the file was put aside as `setAside` (empty when that
    // failed too, and it is then not written over).
    bool damaged = false;
    // The file could not be read at all: it is left as it is, and not written over.
    bool unreadable = false;
    long long line = 0;
    std::string reason;
    std::string setAside;
    int unknownKeys = 0;  // decisions of entries the file lacks: kept
    bool Any() const { return damaged || unreadable || unknownKeys > 0; }
};

// A new text for an entry row with the decision it comes with (a pre-translation).
struct DecidedText {
    int row = 0;
    std::string text;
    Decision decision = Decision::NeedsReview;
    Provenance provenance = Provenance::Pretranslated;
    unsigned char score = 0;
    // Given, the text is taken only while the row is untranslated and its reference text is
    // still these bytes: a pre-translation worked out while the translator went on working
    // never replaces what was typed since.
    std::optional<std::string> untranslatedAgainst;
};

// An entry Replace all changed: its row, and its text before and after.
struct ReplacedText {
    int row = 0;
    std::string before;
    std::string after;
};

// How many of the entries it changed Replace all names (the first ones).
inline constexpr std::size_t kNamedReplacements = 100;

// The result of reading a file into the document.
struct LoadOutcome {
    bool loaded = true;
    std::string reason;  // why the reader failed
    StateFileNote state;
};

// The result of opening a reference file.
struct ReferenceOutcome {
    enum class Result { Opened, NotLoaded, OtherKind };
    Result result = Result::Opened;
    std::string reason;                // why it could not be loaded
    FileKind kind = FileKind::None;    // the kind the file turned out to be
};

// The open document: the file's path, kind and code page, its entry table, and every change
// of the table as an operation that is one step of the undo history. It decides whether
// there are unsaved changes. Both windows and vorla-strings work through it; it knows
// nothing of either.
class Document {
public:
    // Called after every operation that may have changed Modified(), CanUndo() or CanRedo().
    using StateHandler = std::function<void()>;

    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // --- The file ---
    // Full path of the open file; empty while none is open and after a failed load.
    const std::string& CurrentFileName() const { return currentFileName_; }
    // Kind of the last probed file, kept also when its load failed.
    FileKind CurrentKind() const { return currentKind_; }
    // Size of the file as measured by the last open or reset.
    std::int64_t CurrentFileSize() const { return currentFileSize_; }
    const CarRecordSizes& RecordSizes() const { return recordSizes_; }
    // Whether a file is loaded into the table.
    bool IsLoaded() const { return loaded_; }
    // Whether the file could be read but not opened for writing when it was loaded; Save
    // still tries, giving the owner the write permission back where the system allows.
    bool IsReadOnly() const { return readOnly_; }
    // The Windows code page of the texts (1252 and so on).
    int CodePageNumber() const { return codePageNumber_; }
    // Another code page reads the texts otherwise: their spelling marks go.
    void SetCodePageNumber(int number);
    // The same with the characters its bytes stand for, as the project's checks read the
    // texts (Latin-1 until told).
    void SetCodePage(int number, const ByteCharacters& characters);

    // The entry table, for reading: it changes only through the operations below.
    const EntryTable& Table() const { return table_; }
    // A view shows the table in place and is told of every change.
    void SetTableObserver(EntryTableObserver* observer) { table_.SetObserver(observer); }

    // --- Unsaved changes and the history ---
    // Whether the table differs from the state last loaded or saved.
    bool Modified() const { return savedPosition_ != position_; }
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    void SetStateHandler(StateHandler handler) { onStateChanged_ = std::move(handler); }

    // --- The document as a whole ---
    // No file: the table cleared, the path empty, the history gone. The kind stays.
    void Close();
    // Closes, then probes `path` (which becomes CurrentFileName) and runs the reader of its
    // kind. An error of the probe (the file cannot be opened or read) propagates and leaves
    // the path set and the table cleared; a failing reader leaves no file open (the kind
    // stays) and is reported in the outcome.
    LoadOutcome Open(const std::string& path, ProgressSink& progress);
    // Reads the file again, measuring its size anew, as one undoable step; the result is the
    // saved state. A failure leaves no file open, as a failed Open does.
    LoadOutcome Reset(ProgressSink& progress);
    // Saves through a backup copy; after success the current state is the saved one.
    // `lockHeld`: the caller holds the file's lock already (from before it loaded the file).
    // A write-protected file is saved only with `removeProtection`, else refused untouched.
    SaveOutcome Save(ProgressSink& progress, bool lockHeld = false, bool removeProtection = false);
    // Whether the open file is write-protected now (Save would have to remove that).
    bool WriteProtected() const;
    // How the file stood when it was last loaded or saved; nothing when it couldn't be looked at.
    const std::optional<platform::FileIdentity>& LoadedIdentity() const { return identity_; }
    // Whether another program replaced or changed the file since it was loaded or saved.
    bool ChangedOnDisk() const;
    // Loads the content of `backup` (left by a save that did not finish) as the document of
    // `path`: Save then writes it into that file. The document counts as changed.
    LoadOutcome OpenFromBackup(const std::string& path, const std::string& backup, ProgressSink& progress);
    // Writes the table to another file, which then is the open file: written under a
    // temporary name beside it, flushed and renamed into place, so the name never holds a
    // part. The open file itself is saved through Save, with its backup.
    SaveOutcome SaveAs(const std::string& path, ProgressSink& progress);

    // --- Changes of the table, each one step of the history ---
    // Every change below that would store a text the editing rules refuse (a car name
    // longer than its field) throws TextRefused and changes nothing.
    //
    // Writes `text` into the text cell of an entry row. Also an unchanged text is a step.
    // With a reference open, the entry is decided translated (DecisionFor) in the same step.
    void ApplyText(int row, std::string_view text, Provenance provenance = Provenance::Typed,
                   unsigned char score = 0);
    // Adds an entry with `text` after the last one, or before an end marker standing last,
    // numbered and with the ID after that of the entry before it (32-bit, wrapping).
    // Returns the new entry's row.
    int AddEntry(std::string_view text);
    // Removes an entry row and numbers the rows anew. Returns the row to make current: the
    // entry that followed, or the new last row.
    int DeleteEntry(int row);
    // Replaces `find` by `replacement` in every text, matching by `rules`. Returns the
    // number of entries changed; without a change there is no step. `named`, when given,
    // gets the first kNamedReplacements entries changed, in the table's order.
    int ReplaceAll(std::string_view find, std::string_view replacement, const MatchRules& rules,
                   std::vector<ReplacedText>* named = nullptr);
    // Ignoring case by `upperCase`, anywhere in a text.
    int ReplaceAll(std::string_view find, std::string_view replacement, const ByteCaseMap& upperCase) {
        return ReplaceAll(find, replacement, MatchRules{&upperCase, nullptr});
    }
    // Writes new texts into entry rows; rows whose text stays the same are left alone.
    // Returns the number of entries changed; without a change there is no step.
    int ApplyBatch(const std::vector<TextChange>& changes);
    // An import: the texts of a batch, and in a text database new entries where they ask
    // to go (those after the same row in their order), never after an end marker standing
    // last; with a reference open, the decisions of the entries the import names (by key,
    // the added ones too), with provenance Imported; all as one step. An entry the reference
    // lacks and the end marker get no decision; an entry whose text stays and whose decision
    // says the same of the same source keeps it as it is (and where it came from). Returns
    // the entries changed, added or decided anew.
    int Import(const std::vector<TextChange>& changes, const std::vector<NewEntry>& additions,
               const std::vector<ImportedDecision>& decisions = {});

    // --- The reference: the texts a translation is made from ---
    // Opens `path` for reading only beside the document; it must be of the document's kind.
    // Anything that fails leaves the reference that was open before.
    ReferenceOutcome OpenReference(const std::string& path, ProgressSink& progress);
    void CloseReference();
    const ReferenceFile* Reference() const { return reference_.get(); }
    // The reference's code page: its number and the characters its bytes stand for.
    void SetReferenceCodePage(int number, const ByteCharacters& characters);
    // Each entry row's partner in the reference and its status; empty without a reference.
    const TranslationState& Translation() const { return translation_; }
    // Which rows have a word the spelling dictionary doesn't know, as far as checked: a
    // row's mark goes when its text changes, every mark when rows come or go or the
    // reference changes. The checker sets them.
    const SpellingMarks& Spelling() const { return spelling_; }
    SpellingMarks& Spelling() { return spelling_; }
    // The row of another translation of an entry row's reference text in this document (the
    // first one), while it is not dismissed for the row (kInconsistent); 0 when there is none.
    int InconsistentWith(int row) const { return consistency_.OtherTranslation(row); }
    int InconsistentCount() const { return consistency_.Count(); }
    // The project's own checks (its glossary, its checks file) beside the built-in ones;
    // every status is worked out anew. None: the built-in ones only.
    void SetProjectChecks(ProjectCheckSet::Source source, std::shared_ptr<const ProjectChecks> checks);
    const ProjectCheckSet& ProjectCheckSources() const { return projectChecks_; }
    // What the project's checks find in an entry row with a translation, each with what its
    // message names, dismissed ones left out; empty without a reference.
    std::vector<CheckFinding> ProjectFindings(int row) const;
    // The entry row's texts in UTF-8 as the project's checks see them.
    CheckedEntry CheckedEntryOf(int row, std::string& reference, std::string& text) const;
    // The reference's text for an entry row; empty where it has none.
    std::string_view ReferenceText(int row) const;
    // The first untranslated row after `fromRow`, wrapping at the end; 0 when there is none.
    int NextUntranslated(int fromRow) const;
    // The entries of the reference that the document lacks (a new version of the game),
    // added to a text database before its end marker (or after its last entry) in the
    // reference's order, with the reference's ID and text, as one step. Returns how many
    // were added and the row of the first; nothing without a reference or in a car file.
    struct AddedEntries {
        int count = 0;
        int firstRow = 0;
    };
    AddedEntries AddMissingEntries();
    // Whether AddMissingEntries would add anything.
    bool CanAddMissingEntries() const;

    // --- The translator's decisions, kept in the translation state beside the file ---
    const EntryDecisions& Decisions() const { return decisions_; }
    // An entry row's decision (until the decisions change); none without a reference.
    std::optional<DecisionView> DecisionOf(int row) const;
    // `decision` for an entry row, recording the reference's text now and keeping the
    // warnings dismissed; nothing without a reference or for an entry it lacks.
    std::optional<EntryDecision> DecisionFor(int row, Decision decision, Provenance provenance,
                                             unsigned char score = 0) const;
    // Marks an entry row translated or to review (Decision::None takes the decision back),
    // as one step. False (and no step) where DecisionFor gives none.
    bool Decide(int row, Decision decision, Provenance provenance = Provenance::Unknown, unsigned char score = 0);
    // New texts with their decisions, all as one step (rows whose text stays get the
    // decision alone). Returns how many entries were decided; nothing without a reference.
    // A text whose `untranslatedAgainst` no longer holds, or for a row the table lacks, is left.
    int ApplyDecidedTexts(const std::vector<DecidedText>& texts);
    // Leaves `warnings` out of the entry row's status from now on (0 brings all back), as one
    // step; false without a reference or for an entry it lacks.
    bool DismissWarnings(int row, unsigned warnings);

    // Counts every change of the table, the reference or the file: what was worked out
    // from them before holds as long as it stays the same.
    std::uint64_t Version() const { return version_; }

    // --- What the recovery journal keeps ---
    // Told after every step done, taken back or done again, with what it changed (never
    // empty; the listener may take it); told with nothing when the table is the file's content again (loaded, saved,
    // reset, closed). One listener at a time.
    using ChangeListener = std::function<void(TableChanges* changes)>;
    void SetChangeListener(ChangeListener listener);
    // Does a journal's changes again as one step. A change that does not fit the table
    // (rows it lacks, another shape) throws, and the table stays as it was.
    void ReplayChanges(const TableChanges& changes);

    // Takes back the last step, or does the next one again. Each returns the row the step
    // changed, to be made current; nothing happens (and 0 is returned) when there is no step.
    int Undo();
    int Redo();

private:
    // A text database whose texts lie beyond its offsets' reach is refused before anything
    // is written (no backup either): true, and `outcome` says so.
    bool TooLargeToSave(SaveOutcome& outcome) const;
    // Enters a step that has been carried out already.
    void Record(std::unique_ptr<EditStep> step);
    // Where a step's changes are collected for the listener; nothing without one.
    TableChanges* Recording();
    void TellChanges();
    void ClearHistory();
    void MarkSaved();
    void NotifyState();
    void CheckEntryRow(int row, const char* operation) const;
    // The step that writes `changes` (the last text of a row wins; unchanged rows are left
    // out), not yet carried out; nothing when nothing would change.
    std::unique_ptr<TextStep> TextStepFor(const std::vector<TextChange>& changes) const;
    // The decisions an import makes, worked out once its table change is done: the entry
    // row, key and decision of each that changes anything. `textsChanged`: the keys (sorted)
    // of the entries whose text the import changed or which it added.
    struct DecidedEntry {
        int row;
        EntryKey key;
        EntryDecision decision;
    };
    std::vector<DecidedEntry> ImportedDecisions(const std::vector<ImportedDecision>& decisions,
                                                const std::vector<EntryKey>& textsChanged) const;
    // Brings the statuses up to date after `step`, or after any change without one.
    void RefreshTranslation(const EditStep* step = nullptr);
    // Updates the statuses of the rows `step` changed, adding them to `changed`; false when
    // all need working out.
    bool UpdateChangedRows(const EditStep* step, std::vector<int>& changed);
    // Reads the translation state beside the open file into `decisions`.
    void ReadDecisions(EntryDecisions& decisions, StateFileNote& note);
    // Whether a save writes the translation state.
    bool DecisionsToWrite() const;
    // Writes the translation state for `path` beside it; the name written, which the save
    // renames into place; empty when there is nothing to write.
    std::string WriteDecisionsBeside(const std::string& path) const;
    // The same for the spelling marks: the changed rows are unchecked again.
    void RefreshSpelling(const EditStep* step);

    std::string currentFileName_;
    FileKind currentKind_ = FileKind::None;
    std::int64_t currentFileSize_ = 0;
    CarRecordSizes recordSizes_;
    int codePageNumber_;
    bool loaded_ = false;
    bool readOnly_ = false;
    std::optional<platform::FileIdentity> identity_;  // the file as last loaded or saved
    EntryTable table_;

    std::unique_ptr<ReferenceFile> reference_;
    EntryDecisions decisions_;
    bool decisionFileExists_ = false;   // a state file was read or written for the open file
    bool decisionFileKept_ = false;     // one that could not be read stays as it is
    ProjectCheckSet projectChecks_;
    ByteCharacters textCharacters_ = Latin1Characters();
    TranslationState translation_;
    SpellingMarks spelling_;
    ConsistencyMarks consistency_;

    std::vector<std::unique_ptr<EditStep>> steps_;
    std::size_t position_ = 0;  // steps before it are done, those from it on undone
    std::optional<std::size_t> savedPosition_{0};  // none when the saved state is gone
    StateHandler onStateChanged_;
    ChangeListener onTableChanged_;
    TableChanges pendingChanges_;
    std::uint64_t version_ = 0;
};

}  // namespace vorla
