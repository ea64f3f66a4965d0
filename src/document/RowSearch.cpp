#include "document/RowSearch.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "data/TableLayout.h"
#include "document/Document.h"

namespace vorla {

namespace {

constexpr std::size_t kKeptResults = 8;
constexpr int kChunkRows = EntryTable::kBlockRows;

// Only a piece of digits (and a minus) can be part of an ID.
bool CouldBeInId(const std::optional<std::string>& piece) {
    return piece && !piece->empty() &&
           std::all_of(piece->begin(), piece->end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// Looks at rows one block of the table at a time.
class Matcher {
public:
    Matcher(const Document& document, const RowQuery& query)
        : document_(document),
          translation_(document.Translation()),
          reference_(document.Reference() != nullptr && !translation_.Empty() ? &document.Reference()->table : nullptr),
          text_(query.text && query.textFold != nullptr ? std::optional<FoldedFinder>(std::in_place, *query.text, *query.textFold)
                                                         : std::nullopt),
          referenceText_(reference_ != nullptr && query.reference && query.referenceFold != nullptr
                             ? std::optional<FoldedFinder>(std::in_place, *query.reference, *query.referenceFold)
                             : std::nullopt),
          id_(CouldBeInId(query.text) ? *query.text : std::string()) {}

    // Adds the rows of `count` from `first` on that match to `rows`; `only` (ascending),
    // when not null, names the rows to look at among them.
    void Block(int first, int count, const int* only, std::size_t onlyCount, std::vector<int>& rows) {
        const EntryTable& table = document_.Table();
        table.CellViews(kTextColumn, first, count, texts_);
        const bool ids = !id_.empty() && table.ImageNumbers(kIdColumn, first, count, numbers_);
        auto test = [&](int row) {
            const std::size_t at = static_cast<std::size_t>(row - first);
            if (text_ && text_->Find(texts_[at]) != std::string_view::npos) return true;
            if (referenceText_) {
                const int partner = translation_.Partner(row);
                if (partner > 0 && referenceText_->Find(reference_->Cell(kTextColumn, partner)) != std::string_view::npos) {
                    return true;
                }
            }
            if (id_.empty()) return false;
            if (ids) {
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, numbers_[at]).ptr;
                return std::string_view(digits, static_cast<std::size_t>(end - digits)).find(id_) != std::string_view::npos;
            }
            return table.Cell(kIdColumn, row).find(id_) != std::string_view::npos;
        };
        if (only == nullptr) {
            for (int row = first; row < first + count; ++row) {
                if (test(row)) rows.push_back(row);
            }
            return;
        }
        for (std::size_t at = 0; at < onlyCount; ++at) {
            if (test(only[at])) rows.push_back(only[at]);
        }
    }

private:
    const Document& document_;
    const TranslationState& translation_;
    const EntryTable* reference_;
    std::optional<FoldedFinder> text_;
    std::optional<FoldedFinder> referenceText_;
    std::string id_;
    std::string_view texts_[kChunkRows];
    std::int64_t numbers_[kChunkRows];
};

}  // namespace

std::vector<int> MatchingRows(const Document& document, const RowQuery& query, const std::vector<int>* candidates) {
    std::vector<int> rows;
    const EntryTable& table = document.Table();
    if (!document.IsLoaded() || table.RowCount() < 2) return rows;
    // Large: the texts of a whole block are looked at through it.
    auto matcher = std::make_unique<Matcher>(document, query);
    if (candidates == nullptr) {
        for (int first = 1; first < table.RowCount(); first += kChunkRows) {
            matcher->Block(first, std::min(kChunkRows, table.RowCount() - first), nullptr, 0, rows);
        }
        return rows;
    }
    // The candidates block by block: the views of a block are made once for all of its rows.
    for (auto from = candidates->begin(); from != candidates->end();) {
        const int row = *from;
        if (row < 1 || row >= table.RowCount()) {
            ++from;
            continue;
        }
        // The table's own block: its cells are kept together.
        const int first = std::max(row / kChunkRows * kChunkRows, 1);
        const int end = std::min(row / kChunkRows * kChunkRows + kChunkRows, table.RowCount());
        const auto to = std::lower_bound(from, candidates->end(), end);
        matcher->Block(first, end - first, &*from, static_cast<std::size_t>(to - from), rows);
        from = to;
    }
    return rows;
}

RowSearch::Found RowSearch::Folded(const RowQuery& query) {
    Found found;
    auto fold = [](const std::optional<std::string>& piece, const ByteCaseMap* map) {
        std::optional<std::string> folded = piece;
        if (folded && map != nullptr) {
            for (char& byte : *folded) byte = static_cast<char>((*map)[static_cast<unsigned char>(byte)]);
        }
        return folded;
    };
    found.text = fold(query.text, query.textFold);
    found.reference = fold(query.reference, query.referenceFold);
    return found;
}

bool RowSearch::Within(const Found& narrower, const Found& wider) {
    // A piece the code page cannot hold matches nothing; a longer piece matches only where
    // the shorter one it holds does.
    auto inside = [](const std::optional<std::string>& narrow, const std::optional<std::string>& wide) {
        return !narrow || (wide && narrow->find(*wide) != std::string::npos);
    };
    return inside(narrower.text, wider.text) && inside(narrower.reference, wider.reference);
}

const std::vector<int>& RowSearch::Find(const Document& document, const RowQuery& query) {
    if (document_ != &document || version_ != document.Version()) {
        found_.clear();
        document_ = &document;
        version_ = document.Version();
    }
    Found wanted = Folded(query);
    for (Found& known : found_) {
        if (known.text == wanted.text && known.reference == wanted.reference) return known.rows;
    }
    // The latest result that holds every row of this one, if any.
    const Found* within = nullptr;
    for (auto known = found_.rbegin(); known != found_.rend() && within == nullptr; ++known) {
        if (Within(wanted, *known)) within = &*known;
    }
    wanted.rows = MatchingRows(document, query, within != nullptr ? &within->rows : nullptr);
    if (found_.size() == kKeptResults) found_.pop_front();
    found_.push_back(std::move(wanted));
    return found_.back().rows;
}

void RowSearch::Forget() {
    found_.clear();
    document_ = nullptr;
}

}  // namespace vorla
