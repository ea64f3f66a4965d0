#include "document/Consistency.h"

#include <algorithm>
#include <string_view>

#include "data/TableLayout.h"
#include "document/Translation.h"

namespace vorla {

namespace {

// The statuses whose text is a translation to compare.
bool Translated(EntryStatus status) {
    return status == EntryStatus::Translated || status == EntryStatus::Warning || status == EntryStatus::NeedsReview;
}

std::uint64_t SourceHash(std::string_view text) {
    const std::uint64_t hash = std::hash<std::string_view>{}(text);
    return hash == 0 ? 1 : hash;  // 0 stands for no source
}

}  // namespace

void ConsistencyMarks::Clear() {
    bySource_.clear();
    sourceOf_.clear();
    other_.clear();
    count_ = 0;
}

void ConsistencyMarks::Recompute(const EntryTable& table, const EntryTable& reference,
                                 const TranslationState& translation, const Dismissed& dismissed) {
    Clear();
    const int rows = table.RowCount();
    if (translation.Empty() || rows < 2) return;
    sourceOf_.assign(static_cast<std::size_t>(rows), 0);
    other_.assign(static_cast<std::size_t>(rows), 0);
    bySource_.reserve(static_cast<std::size_t>(rows));
    for (int row = 1; row < rows; ++row) {
        const int partner = translation.Partner(row);
        if (partner == 0 || translation.Status(row) == EntryStatus::EndMarker) continue;
        const std::string_view source = reference.Cell(kTextColumn, partner);
        if (source.empty()) continue;
        const std::uint64_t hash = SourceHash(source);
        sourceOf_[static_cast<std::size_t>(row)] = hash;
        bySource_.emplace_back(hash, row);
    }
    std::sort(bySource_.begin(), bySource_.end());
    // Only a source of two entries or more can be translated two ways.
    for (std::size_t at = 0; at < bySource_.size();) {
        std::size_t end = at + 1;
        while (end < bySource_.size() && bySource_[end].first == bySource_[at].first) ++end;
        if (end - at > 1) MarkGroup(at, table, translation, dismissed);
        at = end;
    }
}

void ConsistencyMarks::Update(const EntryTable& table, const TranslationState& translation,
                              const Dismissed& dismissed, const std::vector<int>& rows) {
    std::vector<std::size_t> groups;
    for (const int row : rows) {
        if (row < 1 || static_cast<std::size_t>(row) >= sourceOf_.size()) continue;
        const std::uint64_t hash = sourceOf_[static_cast<std::size_t>(row)];
        if (hash == 0) continue;
        const auto begin = std::lower_bound(bySource_.begin(), bySource_.end(), std::make_pair(hash, 0));
        groups.push_back(static_cast<std::size_t>(begin - bySource_.begin()));
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (const std::size_t group : groups) MarkGroup(group, table, translation, dismissed);
}

int ConsistencyMarks::OtherTranslation(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) >= other_.size()) return 0;
    return std::max(0, other_[static_cast<std::size_t>(row)]);
}

void ConsistencyMarks::MarkGroup(std::size_t begin, const EntryTable& table, const TranslationState& translation,
                                 const Dismissed& dismissed) {
    const std::uint64_t hash = bySource_[begin].first;
    std::size_t end = begin;
    while (end < bySource_.size() && bySource_[end].first == hash) ++end;
    // The first translation of the source, and the first that differs from it: each row
    // names the first of these two whose text is not its own.
    int first = 0;
    int firstOther = 0;
    std::string_view firstText;
    for (std::size_t at = begin; at < end; ++at) {
        const int row = bySource_[at].second;
        if (!Translated(translation.Status(row))) continue;
        const std::string_view text = table.Cell(kTextColumn, row);
        if (first == 0) {
            first = row;
            firstText = text;
        } else if (firstOther == 0 && text != firstText) {
            firstOther = row;
        }
    }
    for (std::size_t at = begin; at < end; ++at) {
        const int row = bySource_[at].second;
        int other = 0;
        if (firstOther != 0 && Translated(translation.Status(row))) {
            other = table.Cell(kTextColumn, row) == firstText ? firstOther : first;
        }
        SetMark(row, other, other != 0 && !(dismissed && dismissed(row)));
    }
}

void ConsistencyMarks::SetMark(int row, int other, bool shown) {
    int& mark = other_[static_cast<std::size_t>(row)];
    count_ += (shown ? 1 : 0) - (mark > 0 ? 1 : 0);
    mark = shown ? other : -other;
}

}  // namespace vorla
