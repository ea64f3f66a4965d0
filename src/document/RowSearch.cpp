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
        // Mostly the reference lists the same entries in the same order: its texts of the
        // block are then taken together.
        const bool sameRows = referenceText_ && SameRowsInReference(first, count);
        if (sameRows) reference_->CellViews(kTextColumn, first, count, referenceTexts_);
        auto referenceHolds = [&](int row, std::size_t at) {
            if (!referenceText_) return false;
            const int partner = translation_.Partner(row);
            if (partner == 0) return false;
            const std::string_view text = sameRows ? referenceTexts_[at] : reference_->Cell(kTextColumn, partner);
            return referenceText_->Find(text) != std::string_view::npos;
        };
        auto idHolds = [&](int row, std::size_t at) {
            if (id_.empty()) return false;
            if (ids) {
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, numbers_[at]).ptr;
                return std::string_view(digits, static_cast<std::size_t>(end - digits)).find(id_) != std::string_view::npos;
            }
            return table.Cell(kIdColumn, row).find(id_) != std::string_view::npos;
        };
        // Few rows to look at: each on its own.
        if (only != nullptr && onlyCount * 4 <= static_cast<std::size_t>(count)) {
            for (std::size_t candidate = 0; candidate < onlyCount; ++candidate) {
                const int row = only[candidate];
                const std::size_t at = static_cast<std::size_t>(row - first);
                if ((text_ && text_->Find(texts_[at]) != std::string_view::npos) || referenceHolds(row, at) ||
                    idHolds(row, at)) {
                    rows.push_back(row);
                }
            }
            return;
        }
        // Many: each text column of the block is searched as one piece where its texts lie
        // one after the other; the reference's texts (when not in the same rows) and the ID
        // of a row found by neither are looked at on their own.
        std::fill(found_, found_ + count, false);
        if (text_) MarkFound(*text_, texts_, count);
        if (sameRows) MarkFound(*referenceText_, referenceTexts_, count);
        for (int at = 0; at < count; ++at) {
            const int row = first + at;
            const auto index = static_cast<std::size_t>(at);
            if (!found_[at] && ((!sameRows && referenceHolds(row, index)) || idHolds(row, index))) found_[at] = true;
        }
        if (only == nullptr) {
            for (int at = 0; at < count; ++at) {
                if (found_[at]) rows.push_back(first + at);
            }
            return;
        }
        for (std::size_t candidate = 0; candidate < onlyCount; ++candidate) {
            if (found_[only[candidate] - first]) rows.push_back(only[candidate]);
        }
    }

private:
    // Marks the texts among `views` that hold the finder's piece. Texts that lie one after
    // the other, each ended by a 0 byte (as a file's texts are read), are searched as one
    // piece: a piece (which holds no 0 byte) found in it lies within one text.
    void MarkFound(const FoldedFinder& finder, const std::string_view* views, int count) {
        if (!finder.Holds('\0') && OneAfterTheOther(views, count)) {
            const char* begin = views[0].data();
            const std::string_view all(begin, static_cast<std::size_t>(views[count - 1].data() + views[count - 1].size() - begin));
            // From each text not found yet on; a hit marks the text it lies in.
            for (int row = 0;;) {
                while (row < count && found_[row]) ++row;
                if (row >= count) return;
                const std::size_t hit = finder.Find(all, static_cast<std::size_t>(views[row].data() - begin));
                if (hit == std::string_view::npos) return;
                while (row + 1 < count && views[row + 1].data() <= begin + hit) ++row;
                found_[row++] = true;
            }
        }
        for (int at = 0; at < count; ++at) {
            if (!found_[at] && finder.Find(views[at]) != std::string_view::npos) found_[at] = true;
        }
    }
    static bool OneAfterTheOther(const std::string_view* views, int count) {
        if (count < 1 || views[0].data() == nullptr) return false;
        for (int at = 1; at < count; ++at) {
            if (views[at].data() != views[at - 1].data() + views[at - 1].size() + 1) return false;
        }
        return true;
    }

    bool SameRowsInReference(int first, int count) const {
        if (first + count > reference_->RowCount()) return false;
        for (int row = first; row < first + count; ++row) {
            if (translation_.Partner(row) != row) return false;
        }
        return true;
    }

    const Document& document_;
    const TranslationState& translation_;
    const EntryTable* reference_;
    std::optional<FoldedFinder> text_;
    std::optional<FoldedFinder> referenceText_;
    std::string id_;
    std::string_view texts_[kChunkRows];
    std::string_view referenceTexts_[kChunkRows];
    std::int64_t numbers_[kChunkRows];
    bool found_[kChunkRows];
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
