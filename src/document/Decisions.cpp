#include "document/Decisions.h"

#include <algorithm>
#include <charconv>

#include "data/IdTable.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"

namespace vorla {

namespace {

std::int32_t IdOfKey(EntryKey key) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
}

std::uint32_t OccurrenceOfKey(EntryKey key) {
    return static_cast<std::uint32_t>(key);
}

// Appends the UTF-8 bytes of a character of the basic plane.
void AppendUtf8(char16_t character, std::string& out) {
    const auto code = static_cast<unsigned>(character);
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

void EntryIds(const EntryTable& table, int first, int count, std::int64_t* ids) {
    if (table.ImageNumbers(kIdColumn, first, count, ids)) return;
    for (int at = 0; at < count; ++at) {
        std::int32_t id = 0;
        // Every ID cell holds a number written by a reader or an operation; anything else
        // counts as ID 0 rather than failing.
        if (!ParseEntryId(table.Cell(kIdColumn, first + at), id)) id = 0;
        ids[at] = id;
    }
}

std::string KeyText(EntryKey key) {
    std::string text = std::to_string(IdOfKey(key));
    if (OccurrenceOfKey(key) > 1) text += "#" + std::to_string(OccurrenceOfKey(key));
    return text;
}

std::optional<EntryKey> ParseKeyText(std::string_view text) {
    const std::size_t hash = text.find('#');
    std::int32_t id = 0;
    const std::string_view idPart = text.substr(0, hash);
    // Written as KeyText writes them: no '+', no leading zeros beyond a lone "0".
    if (idPart.empty() || idPart[0] == '+') return std::nullopt;
    const auto [end, error] = std::from_chars(idPart.data(), idPart.data() + idPart.size(), id);
    if (error != std::errc() || end != idPart.data() + idPart.size()) return std::nullopt;
    std::uint32_t occurrence = 1;
    if (hash != std::string_view::npos) {
        const std::string_view part = text.substr(hash + 1);
        const auto [partEnd, partError] = std::from_chars(part.data(), part.data() + part.size(), occurrence);
        if (part.empty() || partError != std::errc() || partEnd != part.data() + part.size() || occurrence < 2) {
            return std::nullopt;
        }
    }
    return MakeEntryKey(id, occurrence);
}

bool KeyBefore(EntryKey first, EntryKey second) {
    if (IdOfKey(first) != IdOfKey(second)) return IdOfKey(first) < IdOfKey(second);
    return OccurrenceOfKey(first) < OccurrenceOfKey(second);
}

std::vector<EntryKey> RowKeys(const EntryTable& table, FileKind kind) {
    const int rows = std::max(table.RowCount(), 1);
    std::vector<EntryKey> keys(static_cast<std::size_t>(rows), 0);
    if (kind != FileKind::Text) {
        for (int row = 1; row < rows; ++row) keys[static_cast<std::size_t>(row)] = MakeEntryKey(row, 1);
        return keys;
    }
    IdTable<std::uint32_t> seen(static_cast<std::size_t>(rows));
    std::vector<std::int64_t> ids(EntryTable::kBlockRows);
    for (int first = 1; first < rows; first += EntryTable::kBlockRows) {
        const int count = std::min(EntryTable::kBlockRows, rows - first);
        EntryIds(table, first, count, ids.data());
        for (int at = 0; at < count; ++at) {
            const auto id = static_cast<std::int32_t>(ids[static_cast<std::size_t>(at)]);
            keys[static_cast<std::size_t>(first + at)] = MakeEntryKey(id, ++seen.Find(id));
        }
    }
    return keys;
}

ByteCharacters Latin1Characters() {
    ByteCharacters characters{};
    for (std::size_t byte = 0; byte < characters.size(); ++byte) characters[byte] = static_cast<char16_t>(byte);
    return characters;
}

std::string DecodeToUtf8(std::string_view bytes, const ByteCharacters& characters) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) AppendUtf8(characters[static_cast<unsigned char>(byte)], text);
    return text;
}

bool SameText(std::string_view utf8, std::string_view bytes, const ByteCharacters& characters) {
    std::size_t at = 0;
    std::string encoded;
    for (const char byte : bytes) {
        const char16_t character = characters[static_cast<unsigned char>(byte)];
        if (character < 0x80) {
            if (at >= utf8.size() || utf8[at] != static_cast<char>(character)) return false;
            ++at;
            continue;
        }
        encoded.clear();
        AppendUtf8(character, encoded);
        if (utf8.substr(at, encoded.size()) != encoded) return false;
        at += encoded.size();
    }
    return at == utf8.size();
}

const EntryDecision* EntryDecisions::Find(EntryKey key) const {
    const auto found = decisions_.find(key);
    return found != decisions_.end() ? &found->second : nullptr;
}

EntryDecision EntryDecisions::Exchange(EntryKey key, EntryDecision decision) {
    const auto found = decisions_.find(key);
    EntryDecision before;
    if (found != decisions_.end()) {
        before = std::move(found->second);
        if (decision.Empty()) {
            decisions_.erase(found);
        } else {
            found->second = std::move(decision);
        }
    } else if (!decision.Empty()) {
        decisions_.emplace(key, std::move(decision));
    }
    return before;
}

bool EntryDecisions::Insert(EntryKey key, EntryDecision decision) {
    if (decision.Empty()) return decisions_.find(key) == decisions_.end();
    return decisions_.try_emplace(key, std::move(decision)).second;
}

std::vector<EntryKey> EntryDecisions::SortedKeys() const {
    std::vector<EntryKey> keys;
    keys.reserve(decisions_.size());
    for (const auto& [key, decision] : decisions_) keys.push_back(key);
    std::sort(keys.begin(), keys.end(), KeyBefore);
    return keys;
}

}  // namespace vorla
