#include "document/TextSearch.h"

#include <algorithm>

#include "data/EntryTable.h"
#include "data/TableLayout.h"

namespace vorla {

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperCased(std::string_view text, const ByteCaseMap& upperCase) {
    std::string upper(text);
    for (char& byte : upper) byte = static_cast<char>(upperCase[static_cast<unsigned char>(byte)]);
    return upper;
}

}  // namespace

CaseInsensitiveReplacer::CaseInsensitiveReplacer(std::string_view find, std::string_view replacement,
                                                 const ByteCaseMap& upperCase)
    : upperFind_(UpperCased(find, upperCase)),
      findSize_(find.size()),
      replacement_(replacement),
      upperCase_(upperCase) {}

bool CaseInsensitiveReplacer::Replace(std::string_view text, std::string& result) {
    if (findSize_ == 0 || text.size() < findSize_) return false;
    upperText_.assign(text);
    for (char& byte : upperText_) byte = static_cast<char>(upperCase_[static_cast<unsigned char>(byte)]);
    std::size_t hit = upperText_.find(upperFind_);
    if (hit == std::string::npos) return false;
    result.clear();
    std::size_t position = 0;
    for (; hit != std::string::npos; hit = upperText_.find(upperFind_, position)) {
        result.append(text.substr(position, hit - position));
        result.append(replacement_);
        position = hit + findSize_;
    }
    result.append(text.substr(position));
    return true;
}

std::string ReplaceIgnoringCase(std::string_view text, std::string_view find, std::string_view replacement,
                                const ByteCaseMap& upperCase) {
    CaseInsensitiveReplacer replacer(find, replacement, upperCase);
    std::string result;
    return replacer.Replace(text, result) ? result : std::string(text);
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view search) {
    const auto match = std::search(text.begin(), text.end(), search.begin(), search.end(),
                                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return match != text.end() || search.empty();
}

int FindText(const EntryTable& table, std::string_view search, int fromRow, SearchDirection direction) {
    if (direction == SearchDirection::Down) {
        for (int row = std::max(fromRow + 1, 1); row < table.RowCount(); ++row) {
            if (ContainsIgnoringAsciiCase(table.Cell(kTextColumn, row), search)) return row;
        }
    } else {
        for (int row = std::min(fromRow - 1, table.RowCount() - 1); row >= 1; --row) {
            if (ContainsIgnoringAsciiCase(table.Cell(kTextColumn, row), search)) return row;
        }
    }
    return 0;
}

int FindExact(const EntryTable& table, int column, std::string_view search) {
    for (int row = 1; row < table.RowCount(); ++row) {
        if (table.Cell(column, row) == search) return row;
    }
    return 0;
}

}  // namespace vorla
