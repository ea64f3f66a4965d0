#include "document/WordDiff.h"

#include <algorithm>
#include <cstdint>

namespace vorla {

namespace {

// Longer texts than this many words on both sides together are not compared word by word:
// the table of common lengths grows with the product.
constexpr std::size_t kMostCells = 4'000'000;

enum class Class { Word, Blank, Other };

Class ClassOf(unsigned char byte) {
    if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r') return Class::Blank;
    // Bytes of characters beyond ASCII count as letters: words of every language hold together.
    if (byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        byte == '_') {
        return Class::Word;
    }
    return Class::Other;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const Class kind = ClassOf(static_cast<unsigned char>(text[start]));
        std::size_t end = start + 1;
        if (kind != Class::Other) {
            while (end < text.size() && ClassOf(static_cast<unsigned char>(text[end])) == kind) ++end;
        }
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

void Append(std::vector<DiffPart>& parts, DiffPart::Kind kind, std::string_view text) {
    if (text.empty()) return;
    if (!parts.empty() && parts.back().kind == kind) {
        parts.back().text += text;
    } else {
        parts.push_back({kind, std::string(text)});
    }
}

}  // namespace

std::vector<DiffPart> WordDiff(std::string_view before, std::string_view after) {
    std::vector<DiffPart> parts;
    // What both share at the start and at the end needs no table.
    std::size_t prefix = 0;
    const std::vector<std::string_view> all = Words(before);
    const std::vector<std::string_view> allAfter = Words(after);
    while (prefix < all.size() && prefix < allAfter.size() && all[prefix] == allAfter[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < all.size() - prefix && suffix < allAfter.size() - prefix &&
           all[all.size() - 1 - suffix] == allAfter[allAfter.size() - 1 - suffix]) {
        ++suffix;
    }
    for (std::size_t i = 0; i < prefix; ++i) Append(parts, DiffPart::Kind::Same, all[i]);
    const std::vector<std::string_view> a(all.begin() + static_cast<std::ptrdiff_t>(prefix),
                                          all.end() - static_cast<std::ptrdiff_t>(suffix));
    const std::vector<std::string_view> b(allAfter.begin() + static_cast<std::ptrdiff_t>(prefix),
                                          allAfter.end() - static_cast<std::ptrdiff_t>(suffix));
    if ((a.size() + 1) * (b.size() + 1) > kMostCells) {
        for (const std::string_view word : a) Append(parts, DiffPart::Kind::Removed, word);
        for (const std::string_view word : b) Append(parts, DiffPart::Kind::Added, word);
    } else {
        // common[i][j]: the longest common sequence of a[i..] and b[j..].
        const std::size_t width = b.size() + 1;
        std::vector<std::uint32_t> common((a.size() + 1) * width, 0);
        for (std::size_t i = a.size(); i-- > 0;) {
            for (std::size_t j = b.size(); j-- > 0;) {
                common[i * width + j] = a[i] == b[j] ? common[(i + 1) * width + j + 1] + 1
                                                     : std::max(common[(i + 1) * width + j], common[i * width + j + 1]);
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < a.size() || j < b.size()) {
            if (i < a.size() && j < b.size() && a[i] == b[j]) {
                Append(parts, DiffPart::Kind::Same, a[i++]);
                ++j;
            } else if (i < a.size() && (j == b.size() || common[(i + 1) * width + j] >= common[i * width + j + 1])) {
                // What goes is shown before what comes.
                Append(parts, DiffPart::Kind::Removed, a[i++]);
            } else {
                Append(parts, DiffPart::Kind::Added, b[j++]);
            }
        }
    }
    for (std::size_t k = all.size() - suffix; k < all.size(); ++k) Append(parts, DiffPart::Kind::Same, all[k]);
    return parts;
}

}  // namespace vorla
