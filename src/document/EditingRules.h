#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/FileKind.h"

namespace vorla {

// The rules about entries that every change of a document obeys, whoever makes it: the
// editor line, Replace all, an import, vorla-strings.

// A car name lives in a field of 32 bytes; a longer one would be cut when saved.
inline constexpr std::size_t kCarNameBytes = 32;

// Why a text cannot be stored in an entry.
struct TextRefusal {
    enum class Reason {
        Unencodable,     // the code page cannot hold some of its characters
        CarNameTooLong,  // longer than a car name's field
    };
    Reason reason = Reason::Unencodable;
    int row = 0;                          // the entry (1, 2, ...)
    std::size_t length = 0;               // CarNameTooLong: the text's length in bytes
    std::vector<std::string> characters;  // Unencodable: the characters, UTF-8, each once
    bool operator==(const TextRefusal&) const = default;
};

// Thrown by a document operation that was asked to store a text the rules refuse; nothing
// has changed then.
class TextRefused : public std::runtime_error {
public:
    explicit TextRefused(TextRefusal refusal);
    const TextRefusal& Refusal() const { return refusal_; }

private:
    TextRefusal refusal_;
};

// The refusal for storing `bytes` in entry `row` of a file of `kind`, or nothing when it
// may be stored.
std::optional<TextRefusal> CheckStoredText(FileKind kind, int row, std::string_view bytes);

// What Apply stores for a text: an empty editor line stores a single blank.
std::string StoredTextOf(std::string_view bytes);

// Only a text database can take new entries.
inline bool CanAddEntries(FileKind kind) {
    return kind == FileKind::Text;
}

// An entry of a text database can be deleted while at least two are left: the last entry
// always stays. `rowCount` counts the header row.
inline bool CanDeleteEntries(FileKind kind, int rowCount) {
    return kind == FileKind::Text && rowCount >= 3;
}

}  // namespace vorla
