#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/EntryTable.h"
#include "data/FileKind.h"

namespace vorla {

// A file opened beside the document, for reading only: the texts a translation is made
// from. It is shown, never written.
struct ReferenceFile {
    std::string path;
    FileKind kind = FileKind::None;
    int codePageNumber = 1252;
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
};

struct StatusCounts {
    int entries = 0;
    int untranslated = 0;
    int warnings = 0;
    int notInReference = 0;
    int missing = 0;  // reference entries that no entry of the document pairs with
    // The words of the reference texts still to translate: those of the untranslated
    // entries and of the missing ones.
    long long wordsUntranslated = 0;
    // The entries the reference has a text for, and how many of them are translated (with
    // or without a warning), in percent rounded down: 100 only when all are.
    int TranslatedPercent() const;
};

// The words of a text: runs of bytes between blanks, tabs and line breaks.
int WordCount(std::string_view text);

// The status of `text` against `reference` (Translated, Untranslated or Warning) and the
// warnings behind it.
EntryStatus StatusOf(std::string_view reference, std::string_view text, unsigned& warnings);

// Every entry row's partner in the reference and its status, kept up to date by the
// document after each change: one byte per row.
class TranslationState {
public:
    void Clear();
    // Pairs all rows anew and works out every status.
    void Recompute(const EntryTable& document, const EntryTable& reference, FileKind kind);
    // After a change of one row's text.
    void UpdateRow(const EntryTable& document, const EntryTable& reference, int row);
    // The reference rows (ascending) that no entry row pairs with.
    std::vector<int> UnpairedReferenceRows(int referenceRows) const;

    bool Empty() const { return partner_.empty(); }
    int Partner(int row) const { return Valid(row) ? partner_[static_cast<std::size_t>(row)] : 0; }
    EntryStatus Status(int row) const;
    unsigned Warnings(int row) const;
    const StatusCounts& Counts() const { return counts_; }

private:
    bool Valid(int row) const { return row >= 1 && static_cast<std::size_t>(row) < partner_.size(); }
    // The status and warnings of one row, as kept in state_.
    unsigned char Work(const EntryTable& document, const EntryTable& reference, int row) const;
    // The state byte of a row with `text` whose reference row is `partner` (0: none).
    static unsigned char StateOf(const EntryTable& reference, int partner, std::string_view text);
    // The reference text whose words a row of `state` counts: empty unless it is untranslated.
    static std::string_view ReferenceTextOf(const EntryTable& reference, int partner, unsigned char state);
    // Counts a row's state in or out; `referenceText` is its reference's text (words of an
    // untranslated row).
    void Count(unsigned char state, std::string_view referenceText, int delta);

    std::vector<int> partner_;            // by table row; row 0 unused
    std::vector<unsigned char> state_;    // status in the low two bits, warnings above
    StatusCounts counts_;
};

}  // namespace vorla
