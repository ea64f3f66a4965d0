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

struct EntryDecision {
    Decision decision = Decision::None;
    Provenance provenance = Provenance::Unknown;
    unsigned char score = 0;    // the memory's score in percent, for Memory and Pretranslated
    bool hasSource = false;     // `source` was recorded
    unsigned dismissed = 0;     // warnings (TranslationWarning bits) the translator dismissed
    std::string source;         // the reference's text when decided, UTF-8
    bool Empty() const { return decision == Decision::None && dismissed == 0; }
    bool operator==(const EntryDecision&) const = default;
};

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
// Keys in the order of their IDs (signed), then their occurrence.
bool KeyBefore(EntryKey first, EntryKey second);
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
class EntryDecisions {
public:
    const EntryDecision* Find(EntryKey key) const;
    // Sets the decision of `key` (an empty one removes it) and returns the one before.
    EntryDecision Exchange(EntryKey key, EntryDecision decision);
    // Adds the decision of a key that has none yet (an empty one is left out); false when
    // the key has one.
    bool Insert(EntryKey key, EntryDecision decision);
    void Clear() { decisions_.clear(); }
    void Reserve(std::size_t count) { decisions_.reserve(count); }
    bool Empty() const { return decisions_.empty(); }
    std::size_t Size() const { return decisions_.size(); }
    // Every key with a decision, in KeyBefore order.
    std::vector<EntryKey> SortedKeys() const;

private:
    std::unordered_map<EntryKey, EntryDecision> decisions_;
};

}  // namespace vorla
