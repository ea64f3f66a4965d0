#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/FileAccess.h"
#include "data/SaveWithBackup.h"
#include "document/Document.h"
#include "document/EditingRules.h"

namespace vorla {

class ProgressSink;
class TextCodec;

// Which commands and editing controls can be used now, worked out in one place from the
// document and the editor line.
struct CommandAvailability {
    bool editing = false;  // the table group, the grid and the editor line
    bool adding = false;   // the add group, the add line and Add string
    bool save = false;
    bool apply = false;
    bool resetAll = false;
    bool deleteString = false;
    bool undo = false;
    bool redo = false;
    bool findReplace = false;
    bool nextUntranslated = false;
    bool copyReference = false;  // the current entry has a reference text
    bool markDecision = false;   // the current entry can be marked translated or to review
    bool dismissWarnings = false;  // the current entry has warnings shown or dismissed
    bool pretranslate = false;     // untranslated entries can be filled from the memory
    bool addTerm = false;          // a term of the entry's reference can go into the glossary
    bool qualityOverview = false;  // the folder's text databases can be checked against the reference
    bool glossaryFiles = false;    // the language pair's glossary can be imported and exported
    bool addMissing = false;     // the reference has entries the text database lacks
    bool openReference = false;
    bool closeReference = false;
    bool exchange = false;  // Save as, Export, Import
    bool operator==(const CommandAvailability&) const = default;
};

// A save asked of the session: a text typed into the editor line is applied first.
struct SessionSaveResult {
    std::optional<TextRefusal> refusal;  // the typed text could not be stored: nothing saved
    SaveOutcome outcome;                 // when there was no refusal
    bool Saved() const { return !refusal && outcome.Saved(); }
};

struct ReplaceResult {
    int changed = 0;
    std::optional<TextRefusal> refusal;  // nothing was replaced
    std::vector<ReplacedText> named;     // the first entries changed
};

// What the translator is doing with the open document: the current row, the editor line's
// text for it (what it was filled with and what has been typed since), and every command's
// availability. Both windows and vorla-strings change the document through it or through
// the document's own operations; it knows no widgets.
//
// Typed text is never lost: whenever the current row changes, or a command puts another
// text into the editor line, typed text that has not been applied is applied first, as its
// own step of the history. A text the rules refuse stops the command, and the row and the
// typed text stay.
class EditingSession {
public:
    using ChangeHandler = std::function<void()>;

    EditingSession(Document& document, const TextCodec& codec);
    EditingSession(const EditingSession&) = delete;
    EditingSession& operator=(const EditingSession&) = delete;

    const Document& Doc() const { return document_; }
    // Told after every change of the row, the line, the document or the availability.
    void SetChangeHandler(ChangeHandler handler) { onChange_ = std::move(handler); }
    // Told of the row each time the line's text is stored into it (Apply, and typed text
    // applied before another command), before the change handler.
    using AppliedHandler = std::function<void(int row)>;
    void SetAppliedHandler(AppliedHandler handler) { onApplied_ = std::move(handler); }

    // --- The document as a whole ---
    // Open (from `backup` when one is given): row 1 current, its text in the line. An
    // error of the probe propagates, with no file open.
    LoadOutcome Open(const std::string& path, ProgressSink& progress, const std::string& backup = {});
    // Reset all changes: the file read again, row 1 current.
    LoadOutcome ResetAllChanges(ProgressSink& progress);
    // Applies typed text, then saves. `removeProtection`: a write-protected file gets its
    // write permission back first (else the save is refused untouched).
    SessionSaveResult Save(ProgressSink& progress, bool removeProtection = false, bool lockHeld = false);
    SessionSaveResult SaveAs(const std::string& path, ProgressSink& progress);
    // Whether Open and closing must ask before the document goes: changes not saved, or
    // typed text not applied.
    bool SaveQuestionNeeded() const;

    // --- The current row and the editor line ---
    int CurrentRow() const { return row_; }
    // The editor line's text, UTF-8, its line breaks shown as kShownLineBreak.
    const std::string& LineText() const { return lineText_; }
    // The line holds text that differs from what it was filled with.
    bool HasTypedText() const { return lineText_ != lineShown_; }
    // How often the line was filled with a row's stored text (opened, moved, applied,
    // undone): whatever was typed before is no longer the line's own to take back, also
    // when the text it shows stays the same (an Apply that leaves the row).
    std::uint64_t LineFills() const { return lineFills_; }
    // The user changed the line's text. Line breaks that came in as such (a paste) are
    // shown as kShownLineBreak.
    void Type(std::string_view text);
    // A key other than Enter and the arrows went to the editor line: Apply becomes
    // available, also when the key changes nothing.
    void NoteKey();
    // The row's stored text back into the line (Escape).
    void RevertLine();
    // Makes `row` current and fills the line with its text, after applying typed text.
    std::optional<TextRefusal> MoveTo(int row);
    // The line into the current row (an empty line stores a blank), as one step. Its shown
    // line breaks are stored as the break the entry uses, else its reference text's, else
    // the file's most common one.
    std::optional<TextRefusal> Apply();
    // Apply, when there is typed text; nothing otherwise.
    std::optional<TextRefusal> ApplyTyped();
    // Enter: Apply, then `nextRow` (when not 0) becomes current. A row reached so counts
    // for NextUntranslatedRow until the line moves on.
    std::optional<TextRefusal> ApplyAndMoveOn(int nextRow);
    // The current row's reference text becomes the line's typed text (Apply is then
    // available). False when the row has no reference text.
    bool CopyReferenceText();
    // A text from elsewhere (a suggestion of the translation memory with its score in
    // percent, UTF-8, its line breaks as they were stored) becomes the line's typed text, as
    // CopyReferenceText's does. False when no entry row is current.
    bool PutTyped(std::string_view text, unsigned char memoryScore = 0);
    // Mark as translated / needs review, after applying typed text: an entry that is done
    // (translated, with or without a warning) is marked to review, any other translated.
    std::optional<TextRefusal> ToggleDecision();
    // Ignore the entry's warnings, after applying typed text: the warnings the current entry
    // shows are dismissed for it; when it shows none, those dismissed before come back.
    std::optional<TextRefusal> ToggleDismissedWarnings();
    // Whether the current entry's warnings are dismissed and none shows.
    bool WarningsDismissed() const;
    // The warnings the current entry shows (TranslationWarning bits, kInconsistent among them).
    unsigned ShownWarnings() const;
    // New texts with their decisions (a pre-translation), after applying typed text, as one
    // step (Document::ApplyDecidedTexts); the line shows the current row's text after it.
    // `decided` is how many entries took one.
    std::optional<TextRefusal> ApplyDecidedTexts(const std::vector<DecidedText>& texts, int& decided);
    // The row Next untranslated goes to: the current one when Enter has just moved there
    // and it is untranslated, else the next untranslated one after it (wrapping); 0 when
    // there is none.
    int NextUntranslatedRow() const;
    // Goes there, after applying typed text (which may make the current row translated).
    std::optional<TextRefusal> GoToNextUntranslated();
    // The document's code page changed: the line shows the row's bytes through it. Typed
    // text must have been applied before (ApplyTyped) with the old one.
    void SetCodec(const TextCodec& codec);
    // The reference's code page, for its texts copied into the line; the document's until set.
    void SetReferenceCodec(const TextCodec& codec) { referenceCodec_ = &codec; }

    // --- Changes of entries ---
    // A new entry with `text` (UTF-8; its shown line breaks stored as the file's most
    // common break), after typed text is applied; it becomes current.
    std::optional<TextRefusal> AddEntry(std::string_view text);
    // Deletes the current entry (typed text is applied first, so Undo brings it back too);
    // the entry that followed, or the new last one, becomes current.
    std::optional<TextRefusal> DeleteEntry();
    // Replace all, matching by `rules`, after typed text is applied.
    ReplaceResult ReplaceAll(std::string_view find, std::string_view replacement, const MatchRules& rules);
    ReplaceResult ReplaceAll(std::string_view find, std::string_view replacement, const ByteCaseMap& upperCase) {
        return ReplaceAll(find, replacement, MatchRules{&upperCase, nullptr});
    }
    // The reference's entries the document lacks, after typed text is applied; the first
    // of them becomes current. `added` is how many.
    std::optional<TextRefusal> AddMissingEntries(int& added);
    // Undo and Redo make the row they changed current.
    void Undo();
    void Redo();
    // The document changed without the session (a reference opened, an import): the row is
    // kept within the table and the line shows its stored text when that changed.
    void DocumentChanged();

    CommandAvailability Availability() const;

private:
    void Fill(int row);
    void Notify();
    // The bytes the line stands for: exactly those it was filled with while unchanged.
    std::optional<std::string> LineBytes(TextRefusal& refusal) const;
    // The file's most common line break, worked out when first needed for the open file.
    std::string_view FileLineBreak() const;
    template <typename Operation>
    std::optional<TextRefusal> Refused(Operation&& operation);

    Document& document_;
    const TextCodec* codec_;
    const TextCodec* referenceCodec_;
    int row_ = 0;
    int enterArrival_ = 0;  // the row Enter moved to, while it is current
    mutable std::string fileLineBreak_;  // empty until worked out
    std::string lineBytes_;  // the cell bytes the line was filled with
    std::string lineShown_;  // and the text they showed as
    std::string lineText_;   // what the line holds now
    // The text a command put into the line (the reference's, a suggestion) and where it came
    // from, so that Apply records it while the line still holds it.
    std::string putText_;
    Provenance putProvenance_ = Provenance::Typed;
    unsigned char putScore_ = 0;
    bool keyPressed_ = false;
    std::uint64_t lineFills_ = 0;
    ChangeHandler onChange_;
    AppliedHandler onApplied_;
};

}  // namespace vorla
