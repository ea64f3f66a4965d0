#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/EntryTable.h"
#include "data/FileKind.h"

namespace vorla {

// What the translator decided about an entry. Without a decision its status is worked out
// from its text alone.
enum class Decision : unsigned char {
    None,
    Translated,   // done, also when the text is the reference's own
    NeedsReview,  // to be looked at again (a pre-translation, a fuzzy unit of an import)
};

// Where the entry's text came from when the decision was made.
enum class Provenance : unsigned char { Unknown, Typed, Reference, Memory, Imported, Pretranslated };

struct DecisionView;

struct EntryDecision {
    Decision decision = Decision::None;
    Provenance provenance = Provenance::Unknown;
    unsigned char score = 0;    // the memory's score in percent, for Memory and Pretranslated
    bool hasSource = false;     // `source` was recorded
    unsigned dismissed = 0;     // warnings (TranslationWarning bits) the translator dismissed
    std::string source;         // the reference's text when decided, UTF-8
    bool Empty() const { return decision == Decision::None && dismissed == 0; }
    DecisionView View() const;
    bool operator==(const EntryDecision&) const = default;
};

// A decision as EntryDecisions keeps it: its source lies in the decisions and lasts until
// they next change.
struct DecisionView {
    Decision decision = Decision::None;
    Provenance provenance = Provenance::Unknown;
    unsigned char score = 0;
    bool hasSource = false;
    unsigned dismissed = 0;
    std::string_view source;
    bool Empty() const { return decision == Decision::None && dismissed == 0; }
    EntryDecision Owned() const { return {decision, provenance, score, hasSource, dismissed, std::string(source)}; }
    bool operator==(const DecisionView&) const = default;
};

inline DecisionView EntryDecision::View() const {
    return {decision, provenance, score, hasSource, dismissed, source};
}

// An entry's key as the exchange files write it, packed: a text database's ID and which of
// the entries with that ID it is (1 for the first; written "ID#2" from the second on); a car
// file's entry number with 1.
using EntryKey = std::uint64_t;
constexpr EntryKey MakeEntryKey(std::int32_t id, std::uint32_t occurrence) {
    return static_cast<EntryKey>(static_cast<std::uint32_t>(id)) << 32 | occurrence;
}
std::string KeyText(EntryKey key);
// "1016", "-5", "1016#2"; nothing for anything else.
std::optional<EntryKey> ParseKeyText(std::string_view text);
// Keys in the order of their IDs (signed), then their occurrence: flipping the ID's sign
// bit makes that the order of the packed numbers.
constexpr bool KeyBefore(EntryKey first, EntryKey second) {
    constexpr EntryKey kIdSign = EntryKey{1} << 63;
    return (first ^ kIdSign) < (second ^ kIdSign);
}
// The IDs of `count` entry rows from `first` on (an unreadable one as 0), those still in
// the file read as numbers without making their digits.
void EntryIds(const EntryTable& table, int first, int count, std::int64_t* ids);
// The key of every entry row (row 0 unused).
std::vector<EntryKey> RowKeys(const EntryTable& table, FileKind kind);

// The character (UTF-16, the basic plane) each byte of a code page stands for.
using ByteCharacters = std::array<char16_t, 256>;
// Bytes 0-255 as U+0000-U+00FF, until the real code page is known.
ByteCharacters Latin1Characters();
std::string DecodeToUtf8(std::string_view bytes, const ByteCharacters& characters);
// Whether `bytes` read through `characters` are the text `utf8`, without building it.
bool SameText(std::string_view utf8, std::string_view bytes, const ByteCharacters& characters);

// The decisions of a document by key. Keys the document lacks stay (a later version of
// the file may bring them back).
//
// Kept flat for a million entries: an array of the keys with their records in KeyBefore
// order, as the state file lists them, a table of where each key is (the rows of a
// document rarely come in key order) and the recorded sources in the file's own text,
// read once, or in one buffer after it. A key that comes out of order waits in a hash
// table of its own until enough of them are merged in at once; a removed decision stays
// an empty record until then.
class EntryDecisions {
public:
    std::optional<DecisionView> Find(EntryKey key) const;
    // Sets the decision of `key` (an empty one removes it) and returns the one before.
    EntryDecision Exchange(EntryKey key, const EntryDecision& decision);
    void Clear() { *this = EntryDecisions(); }
    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    // Finds the decisions of keys that mostly come in KeyBefore order, as a sorted
    // document's rows do, without a look into the table: a look starts after the last
    // one found.
    class Cursor {
    public:
        explicit Cursor(const EntryDecisions& decisions) : decisions_(decisions) {}
        std::optional<DecisionView> Find(EntryKey key);

    private:
        const EntryDecisions& decisions_;
        std::size_t next_ = 0;  // in entries_
    };
    // Calls visit(key, DecisionView) for every decision, in KeyBefore order.
    template <typename Visit>
    void ForEach(Visit visit) const;

private:
    struct Record {
        // Into fileText_, or past its end into sources_.
        std::uint64_t sourceAt = 0;
        std::uint32_t sourceSize = 0;
        unsigned dismissed = 0;
        Decision decision = Decision::None;
        Provenance provenance = Provenance::Unknown;
        unsigned char score = 0;
        bool hasSource = false;
        bool Empty() const { return decision == Decision::None && dismissed == 0; }
    };
    // Aligned so that a key and its record share a cache line.
    struct alignas(32) Entry {
        EntryKey key;
        Record record;
    };
    // Reads the file into the arrays, its text kept for the sources.
    friend EntryDecisions ParseDecisionFile(std::string content);

    // `decision` with its source at `sourceAt`.
    static Record RecordOf(const DecisionView& decision, std::uint64_t sourceAt);
    DecisionView ViewOf(const Record& record) const;
    // `decision` with its source copied into sources_.
    Record Stored(const DecisionView& decision);
    // For the reader of the file: makes room for `count` keys, adds the record of a key
    // that has none yet (an empty one is left out; false when the key has one) and makes
    // the table of positions once all are read.
    void Reserve(std::size_t count);
    bool Add(EntryKey key, const Record& record);
    void FinishReading();
    // Adds the record of a key neither entries_ nor added_ holds.
    void AddAbsent(EntryKey key, const Record& record);
    // Where `key` is in entries_, or entries_.size().
    std::size_t IndexOf(EntryKey key) const;
    // A new table of positions, with room for `count` keys.
    void MakePositions(std::size_t count);
    void AddPosition(std::size_t at);
    // The decision of a key not in entries_, if any.
    std::optional<DecisionView> FindAdded(EntryKey key) const;
    std::vector<Entry> SortedAdded() const;
    // Calls visit(key, const Record&) for every decision, in KeyBefore order.
    template <typename Visit>
    void ForEachRecord(Visit visit) const;
    // Merges the keys that came out of order, drops the empty records and the sources no
    // record points to any more, once there are enough of them.
    void TidyUp();

    std::vector<Entry> entries_;  // in KeyBefore order; an empty record for a removed decision
    // Each key's place in entries_ plus one (0: none) at its hash, at most half of them
    // used; none while the file is read or before the first key.
    std::vector<std::uint32_t> positions_;
    std::unordered_map<EntryKey, Record> added_;  // keys not yet merged into entries_
    std::string fileText_;
    std::string sources_;
    std::size_t size_ = 0;  // decisions, without the empty records
    std::size_t emptyRecords_ = 0;
    std::size_t usedBytes_ = 0;     // of fileText_ and sources_: the records' sources
    std::size_t droppedBytes_ = 0;  // the sources of records changed or removed since
};

template <typename Visit>
void EntryDecisions::ForEach(Visit visit) const {
    ForEachRecord([&](EntryKey key, const Record& record) { visit(key, ViewOf(record)); });
}

template <typename Visit>
void EntryDecisions::ForEachRecord(Visit visit) const {
    const std::vector<Entry> added = SortedAdded();
    auto next = added.begin();
    for (const Entry& entry : entries_) {
        for (; next != added.end() && KeyBefore(next->key, entry.key); ++next) visit(next->key, next->record);
        if (!entry.record.Empty()) visit(entry.key, entry.record);
    }
    for (; next != added.end(); ++next) visit(next->key, next->record);
}

}  // namespace vorla
