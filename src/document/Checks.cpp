#include "document/Checks.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vorla {

namespace {

// Texts are short; a fixed number of items per text keeps a check free of allocations. A
// text with more of them is compared on the first ones only.
constexpr std::size_t kMostItems = 32;

// Items of one kind found in a text, kept as small numbers and compared as sorted lists.
struct Items {
    std::array<std::uint32_t, kMostItems> values{};
    std::size_t count = 0;
    std::size_t total = 0;  // also those beyond kMostItems

    void Add(std::uint32_t value) {
        if (count < kMostItems) values[count++] = value;
        ++total;
    }
    auto begin() { return values.begin(); }
    auto end() { return values.begin() + static_cast<std::ptrdiff_t>(count); }
};

// The same items, in any order.
bool Same(Items a, Items b) {
    if (a.total != b.total || a.count != b.count) return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return std::equal(a.begin(), a.end(), b.begin());
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// printf conversions: a positional one (%1$s) as its position and letter, so that a
// translation may reorder those; any other as its place among the others and its letter,
// since printf takes them in order.
Items Placeholders(std::string_view text, bool* everyPercentSign = nullptr) {
    static constexpr std::string_view kConversions = "diouxXcsfFeEgGaAp%";
    static constexpr std::uint32_t kPositional = 1u << 31;
    Items items;
    if (everyPercentSign != nullptr) *everyPercentSign = true;
    std::uint32_t ordinal = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t j = i + 1;
        std::uint32_t position = 0;
        std::size_t digits = j;
        while (digits < text.size() && IsDigit(text[digits])) ++digits;
        if (digits > j && digits < text.size() && text[digits] == '$') {
            for (std::size_t d = j; d < digits && d < j + 4; ++d) {
                position = position * 10 + static_cast<std::uint32_t>(text[d] - '0');
            }
            j = digits + 1;
        }
        while (j < text.size() && std::string_view("-+ #0").find(text[j]) != std::string_view::npos) ++j;
        while (j < text.size() && (IsDigit(text[j]) || text[j] == '*')) ++j;
        if (j < text.size() && text[j] == '.') {
            ++j;
            while (j < text.size() && (IsDigit(text[j]) || text[j] == '*')) ++j;
        }
        while (j < text.size() && std::string_view("hlLqjzt").find(text[j]) != std::string_view::npos) ++j;
        if (j >= text.size() || kConversions.find(text[j]) == std::string_view::npos) {
            if (everyPercentSign != nullptr) *everyPercentSign = false;
            continue;
        }
        const auto letter = static_cast<unsigned char>(text[j]);
        items.Add(position != 0 ? kPositional | position << 8 | letter : (++ordinal) << 8 | letter);
        i = j;  // "%%" is one conversion, and its second '%' begins no other
    }
    return items;
}

// Markup tags <B>, </B>, <I>, <BR>, ...: the name with its slash, letters upper-cased.
Items Tags(std::string_view text) {
    Items items;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        std::size_t j = i + 1;
        const bool closing = j < text.size() && text[j] == '/';
        if (closing) ++j;
        std::uint32_t name = 0;
        std::size_t letters = 0;
        while (j < text.size() && ((Upper(text[j]) >= 'A' && Upper(text[j]) <= 'Z') || IsDigit(text[j]))) {
            if (letters < 3) name = name << 8 | static_cast<unsigned char>(Upper(text[j]));
            ++letters;
            ++j;
        }
        if (letters == 0) continue;
        const std::size_t end = text.find('>', j);
        if (end == std::string_view::npos) break;
        items.Add(name << 1 | (closing ? 1u : 0u));
        i = end;
    }
    return items;
}

std::size_t LeadingBlanks(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && text[count] == ' ') ++count;
    return count;
}

std::size_t TrailingBlanks(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == ' ') ++count;
    return count;
}

std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

}  // namespace

PercentSigns PercentSignsOf(std::string_view text) {
    if (text.find('%') == std::string_view::npos) return PercentSigns::None;
    bool every = true;
    Placeholders(text, &every);
    return every ? PercentSigns::Placeholders : PercentSigns::Other;
}

unsigned CheckTranslation(std::string_view reference, std::string_view text) {
    if (reference == text) return kNoWarning;
    unsigned warnings = kNoWarning;
    if (!Same(Placeholders(reference), Placeholders(text))) warnings |= kPlaceholdersDiffer;
    if (!Same(Tags(reference), Tags(text))) warnings |= kTagsDiffer;
    if (LeadingBlanks(reference) != LeadingBlanks(text) || TrailingBlanks(reference) != TrailingBlanks(text)) {
        warnings |= kBlanksDiffer;
    }
    if (Count(reference, "\n") != Count(text, "\n") || Count(reference, "\\n") != Count(text, "\\n")) {
        warnings |= kLineBreaksDiffer;
    }
    return warnings;
}

}  // namespace vorla
