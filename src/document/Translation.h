#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/EntryTable.h"
#include "data/FileKind.h"
#include "document/Decisions.h"
#include "document/ProjectChecks.h"

namespace vorla {

// A file opened beside the document, for reading only: the texts a translation is made
// from. It is shown, never written.
struct ReferenceFile {
    std::string path;
    FileKind kind = FileKind::None;
    int codePageNumber = 1252;
    // What its bytes stand for, to compare them with the texts a translation state recorded.
    ByteCharacters characters = Latin1Characters();
    EntryTable table;
};

// For each entry row of `document`, the row of `reference` that holds the same entry, or 0.
// Text databases pair by ID, the n-th entry with an ID with the n-th one with that ID in
// the reference; car files pair by entry number. No allocation per row.
std::vector<int> PairEntries(const EntryTable& document, const EntryTable& reference, FileKind kind);

enum class EntryStatus : unsigned char {
    Translated,
    Untranslated,    // the same text as the reference, or empty (or one blank) where it is not
    Warning,         // a check against the reference text fails
    NotInReference,  // no entry of the reference pairs with it
    NeedsReview,     // the translator marked it to be looked at again
    SourceChanged,   // the reference's text is no longer the one it was translated from
    EndMarker,       // the text database's end marker: nothing to translate, never counted
};

// The statuses still to work on: Next untranslated stops on them.
inline bool NeedsWork(EntryStatus status) {
    return status == EntryStatus::Untranslated || status == EntryStatus::NeedsReview ||
           status == EntryStatus::SourceChanged;
}

struct StatusCounts {
    int entries = 0;
    int untranslated = 0;
    int warnings = 0;
    int notInReference = 0;
    int needsReview = 0;
    int sourceChanged = 0;
    int missing = 0;  // reference entries that no entry of the document pairs with
    // The words of the reference texts still to translate: those of the untranslated
    // entries and of the missing ones.
    long long wordsUntranslated = 0;
    // The entries the reference has a text for, and how many of them are translated (with
    // or without a warning; not those to review or whose source changed), in percent rounded
    // down: 100 only when all are.
    int TranslatedPercent() const;
};

// Whether an entry row is a text database's end marker (ID 99999999).
bool IsEndMarkerRow(const EntryTable& table, FileKind kind, int row);

// The words of a text: runs of bytes between blanks, tabs and line breaks.
int WordCount(std::string_view text);

// The status of `text` against `reference` (Translated, Untranslated or Warning) and the
// warnings behind it.
EntryStatus StatusOf(std::string_view reference, std::string_view text, unsigned& warnings);
// The same with the translator's decision, when there is one: a recorded reference text
// other than `reference` (read through `characters`) is a changed source; a decision to
// review stays one; a translated one is translated also when the text is the reference's;
// dismissed warnings are left out.
EntryStatus StatusOf(std::string_view reference, std::string_view text, const std::optional<DecisionView>& decision,
                     const ByteCharacters& characters, unsigned& warnings);

// Every entry row's partner in the reference and its status, kept up to date by the
// document after each change.
class TranslationState {
public:
    void Clear();
    // The project's checks the statuses are worked out with beside the built-in ones, and
    // the characters the document's bytes stand for (they see UTF-8). Both must outlive
    // the state's use; none: the built-in checks only. Takes effect at the next Recompute.
    void SetProjectChecks(const ProjectCheckSet* checks, const ByteCharacters* textCharacters);
    // Pairs all rows anew and works out every status with the translator's decisions.
    void Recompute(const EntryTable& document, const ReferenceFile& reference, FileKind kind,
                   const EntryDecisions& decisions);
    // After a change of one row's text or decision.
    void UpdateRow(const EntryTable& document, const ReferenceFile& reference, const EntryDecisions& decisions,
                   int row);
    // The key of an entry row, as the decisions are kept by (worked out on first need).
    EntryKey KeyOf(const EntryTable& document, FileKind kind, int row) const;
    // The reference rows (ascending) that no entry row pairs with.
    std::vector<int> UnpairedReferenceRows(int referenceRows) const;

    bool Empty() const { return partner_.empty(); }
    int Partner(int row) const { return Valid(row) ? partner_[static_cast<std::size_t>(row)] : 0; }
    EntryStatus Status(int row) const;
    unsigned Warnings(int row) const;
    const StatusCounts& Counts() const { return counts_; }

private:
    bool Valid(int row) const { return row >= 1 && static_cast<std::size_t>(row) < partner_.size(); }
    // The state of a row with `text` whose reference row is `partner` (0: none).
    std::uint32_t StateOf(const ReferenceFile& reference, int partner, std::int64_t id, std::string_view text,
                          const std::optional<DecisionView>& decision) const;
    // The warnings of the project's checks for a row with a translation.
    unsigned ProjectWarnings(const ReferenceFile& reference, int partner, std::int64_t id, std::string_view text) const;
    std::optional<DecisionView> DecisionOf(EntryDecisions::Cursor& decisions, int row) const;
    // The reference text whose words a row of `state` counts: empty unless it is untranslated.
    static std::string_view ReferenceTextOf(const EntryTable& reference, int partner, std::uint32_t state);
    // Counts a row's state in or out; `referenceText` is its reference's text (words of an
    // untranslated row).
    void Count(std::uint32_t state, std::string_view referenceText, int delta);

    std::vector<int> partner_;            // by table row; row 0 unused
    std::vector<std::uint32_t> state_;    // status in the low three bits, warnings above
    mutable std::vector<EntryKey> keys_;  // by table row, once decisions are asked for
    FileKind kind_ = FileKind::None;
    StatusCounts counts_;
    const ProjectCheckSet* checks_ = nullptr;
    const ByteCharacters* textCharacters_ = nullptr;
};

}  // namespace vorla
