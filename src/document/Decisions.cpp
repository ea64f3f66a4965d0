#include "document/Decisions.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <utility>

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
    // Written as KeyText writes them: no '+', no leading zeros beyond a lone "0".
    if (text.empty() || text[0] == '+') return std::nullopt;
    const char* const last = text.data() + text.size();
    std::int32_t id = 0;
    const auto [idEnd, error] = std::from_chars(text.data(), last, id);
    if (error != std::errc()) return std::nullopt;
    std::uint32_t occurrence = 1;
    if (idEnd != last) {
        if (*idEnd != '#') return std::nullopt;
        const auto [end, occurrenceError] = std::from_chars(idEnd + 1, last, occurrence);
        if (occurrenceError != std::errc() || end != last || occurrence < 2) return std::nullopt;
    }
    return MakeEntryKey(id, occurrence);
}

std::vector<EntryKey> RowKeys(const EntryTable& table, FileKind kind) {
    const int rows = std::max(table.RowCount(), 1);
    std::vector<EntryKey> keys(static_cast<std::size_t>(rows), 0);
    if (kind != FileKind::Text) {
        for (int row = 1; row < rows; ++row) keys[static_cast<std::size_t>(row)] = MakeEntryKey(row, 1);
        return keys;
    }
    // While each ID is above the one before, none came before: the table of the IDs seen
    // is made only at the first that is not.
    std::optional<IdTable<std::uint32_t>> seen;
    std::vector<std::int64_t> ids(EntryTable::kBlockRows);
    for (int first = 1; first < rows; first += EntryTable::kBlockRows) {
        const int count = std::min(EntryTable::kBlockRows, rows - first);
        EntryIds(table, first, count, ids.data());
        for (int at = 0; at < count; ++at) {
            const int row = first + at;
            const auto id = static_cast<std::int32_t>(ids[static_cast<std::size_t>(at)]);
            if (!seen) {
                if (row == 1 || id > IdOfKey(keys[static_cast<std::size_t>(row - 1)])) {
                    keys[static_cast<std::size_t>(row)] = MakeEntryKey(id, 1);
                    continue;
                }
                seen.emplace(static_cast<std::size_t>(rows));
                for (int before = 1; before < row; ++before) seen->Find(IdOfKey(keys[static_cast<std::size_t>(before)])) = 1;
            }
            keys[static_cast<std::size_t>(row)] = MakeEntryKey(id, ++seen->Find(id));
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

std::optional<DecisionView> EntryDecisions::Find(EntryKey key) const {
    const std::size_t at = IndexOf(key);
    if (at == entries_.size()) return FindAdded(key);
    if (entries_[at].record.Empty()) return std::nullopt;
    return ViewOf(entries_[at].record);
}

std::optional<DecisionView> EntryDecisions::Cursor::Find(EntryKey key) {
    const std::vector<Entry>& entries = decisions_.entries_;
    const std::size_t at = next_ < entries.size() && entries[next_].key == key ? next_ : decisions_.IndexOf(key);
    if (at == entries.size()) return decisions_.FindAdded(key);
    next_ = at + 1;
    if (entries[at].record.Empty()) return std::nullopt;
    return decisions_.ViewOf(entries[at].record);
}

EntryDecision EntryDecisions::Exchange(EntryKey key, const EntryDecision& decision) {
    const std::size_t at = IndexOf(key);
    const auto added = at < entries_.size() ? added_.end() : added_.find(key);
    EntryDecision before;
    if (at == entries_.size() && added == added_.end()) {
        if (!decision.Empty()) AddAbsent(key, Stored(decision.View()));
    } else {
        // An added key's record is never empty; one in entries_ may be.
        Record& record = at < entries_.size() ? entries_[at].record : added->second;
        if (!record.Empty()) {
            before = ViewOf(record).Owned();
            usedBytes_ -= record.sourceSize;
            droppedBytes_ += record.sourceSize;
            --size_;
            ++emptyRecords_;
            record = Record();
        }
        if (!decision.Empty()) {
            record = Stored(decision.View());
            usedBytes_ += record.sourceSize;
            ++size_;
            --emptyRecords_;
        } else if (at == entries_.size()) {
            added_.erase(added);
            --emptyRecords_;
        }
    }
    TidyUp();
    return before;
}

DecisionView EntryDecisions::ViewOf(const Record& record) const {
    const std::string_view text = record.sourceAt < fileText_.size() ? std::string_view(fileText_) : std::string_view(sources_);
    const std::uint64_t at = record.sourceAt < fileText_.size() ? record.sourceAt : record.sourceAt - fileText_.size();
    return {record.decision, record.provenance, record.score, record.hasSource, record.dismissed,
            text.substr(at, record.sourceSize)};
}

EntryDecisions::Record EntryDecisions::RecordOf(const DecisionView& decision, std::uint64_t sourceAt) {
    Record record;
    record.decision = decision.decision;
    record.provenance = decision.provenance;
    record.score = decision.score;
    record.hasSource = decision.hasSource;
    record.dismissed = decision.dismissed;
    record.sourceAt = sourceAt;
    record.sourceSize = static_cast<std::uint32_t>(decision.source.size());
    return record;
}

EntryDecisions::Record EntryDecisions::Stored(const DecisionView& decision) {
    const Record record = RecordOf(decision, fileText_.size() + sources_.size());
    sources_ += decision.source;
    return record;
}

void EntryDecisions::Reserve(std::size_t count) {
    entries_.reserve(count);
}

bool EntryDecisions::Add(EntryKey key, const Record& record) {
    // The state file lists its keys in order: each goes at the end.
    const bool last = entries_.empty() || KeyBefore(entries_.back().key, key);
    if (!last && (IndexOf(key) < entries_.size() || added_.contains(key))) return false;
    if (record.Empty()) return true;
    if (last) {
        entries_.push_back({key, record});
    } else {
        added_.emplace(key, record);
    }
    usedBytes_ += record.sourceSize;
    ++size_;
    return true;
}

void EntryDecisions::FinishReading() {
    TidyUp();
    // Made in one pass, the table's slots are filled a few misses at a time rather than
    // one for each line read.
    if (positions_.empty()) MakePositions(entries_.size());
}

void EntryDecisions::AddAbsent(EntryKey key, const Record& record) {
    if (entries_.empty() || KeyBefore(entries_.back().key, key)) {
        entries_.push_back({key, record});
        if (2 * entries_.size() > positions_.size()) {
            MakePositions(2 * entries_.size());
        } else {
            AddPosition(entries_.size() - 1);
        }
    } else {
        added_.emplace(key, record);
    }
    usedBytes_ += record.sourceSize;
    ++size_;
}

namespace {

// Fibonacci hashing: the top bits of the key times 2^64 over the golden ratio.
std::size_t SlotOf(EntryKey key, std::size_t slots) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - std::countr_zero(slots)));
}

}  // namespace

std::size_t EntryDecisions::IndexOf(EntryKey key) const {
    if (positions_.empty()) {
        // While the file is read (a key out of order) or before the first key.
        const auto found = std::lower_bound(entries_.begin(), entries_.end(), key,
                                            [](const Entry& entry, EntryKey wanted) { return KeyBefore(entry.key, wanted); });
        return found != entries_.end() && found->key == key ? static_cast<std::size_t>(found - entries_.begin())
                                                            : entries_.size();
    }
    const std::size_t mask = positions_.size() - 1;
    for (std::size_t slot = SlotOf(key, positions_.size());; slot = (slot + 1) & mask) {
        const std::uint32_t position = positions_[slot];
        if (position == 0) return entries_.size();
        if (entries_[position - 1].key == key) return position - 1;
    }
}

void EntryDecisions::MakePositions(std::size_t count) {
    positions_.assign(std::bit_ceil(std::max<std::size_t>(2 * count, 16)), 0);
    for (std::size_t at = 0; at < entries_.size(); ++at) AddPosition(at);
}

void EntryDecisions::AddPosition(std::size_t at) {
    const std::size_t mask = positions_.size() - 1;
    std::size_t slot = SlotOf(entries_[at].key, positions_.size());
    while (positions_[slot] != 0) slot = (slot + 1) & mask;
    positions_[slot] = static_cast<std::uint32_t>(at + 1);
}

std::optional<DecisionView> EntryDecisions::FindAdded(EntryKey key) const {
    if (added_.empty()) return std::nullopt;
    const auto found = added_.find(key);
    if (found == added_.end()) return std::nullopt;
    return ViewOf(found->second);
}

std::vector<EntryDecisions::Entry> EntryDecisions::SortedAdded() const {
    std::vector<Entry> added;
    added.reserve(added_.size());
    for (const auto& [key, record] : added_) added.push_back({key, record});
    std::sort(added.begin(), added.end(), [](const Entry& first, const Entry& second) { return KeyBefore(first.key, second.key); });
    return added;
}

void EntryDecisions::TidyUp() {
    // Each costs a pass over all decisions: it waits until what it gathers is as much as
    // half of them.
    constexpr std::size_t kFewChanges = 1024;
    constexpr std::size_t kFewBytes = std::size_t{1} << 20;
    const bool manyAdded = added_.size() > kFewChanges + entries_.size() / 2;
    const bool manyEmpty = emptyRecords_ > kFewChanges + entries_.size() / 2;
    const bool muchDropped = droppedBytes_ > kFewBytes + usedBytes_;
    if (manyAdded || manyEmpty) {
        std::vector<Entry> entries;
        entries.reserve(size_);
        ForEachRecord([&](EntryKey key, const Record& record) { entries.push_back({key, record}); });
        entries_ = std::move(entries);
        MakePositions(entries_.size());
        added_.clear();
        emptyRecords_ = 0;
    }
    if (muchDropped) {
        // The sources still used, into a buffer of their own; the file's text goes.
        std::string sources;
        sources.reserve(usedBytes_);
        const auto move = [&](Record& record) {
            const std::string_view source = ViewOf(record).source;
            record.sourceAt = sources.size();
            sources += source;
        };
        for (Entry& entry : entries_) move(entry.record);
        for (auto& [key, record] : added_) move(record);
        fileText_ = std::string();
        sources_ = std::move(sources);
        droppedBytes_ = 0;
    }
}

}  // namespace vorla
