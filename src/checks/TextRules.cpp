#include "checks/TextRules.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cctype>

namespace vorla::checks {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character that ends at byte `end` of `text` (end > 0), and where it begins.
char32_t PreviousCharacter(std::string_view text, std::size_t end, std::size_t& begin) {
    begin = end - 1;
    // Back over at most three continuation bytes.
    while (begin > 0 && end - begin < 4 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
    std::size_t at = begin;
    const char32_t character = NextCharacter(text, at);
    if (at != end) {
        // A stray continuation byte: one byte of its own.
        begin = end - 1;
        return kReplacement;
    }
    return character;
}

bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0x202F || c == 0x2009 ||
           c == 0x200A || c == 0x3000;
}

// Marks that close a quotation or a bracket after a sentence's own mark: „Los.“, (see below.)
bool IsClosing(char32_t c) {
    switch (c) {
        case '"': case '\'': case ')': case ']': case '}': case 0x201C: case 0x201D: case 0x2018: case 0x2019:
        case 0x00AB: case 0x00BB: case 0x2039: case 0x203A: case 0x300D: case 0x300F: case 0xFF09: case 0xFF3D:
            return true;
        default: return false;
    }
}

// Marks that open a sentence before its first letter: ¿Listo?, „Ja“, (optional).
bool IsOpening(char32_t c) {
    switch (c) {
        case 0x00BF: case 0x00A1: case '"': case '\'': case '(': case '[': case 0x201E: case 0x201C: case 0x201D:
        case 0x2018: case 0x201A: case 0x00AB: case 0x00BB: case 0x2039: case 0x203A: case 0x300C: case 0x300E:
        case 0xFF08: case 0x2014: case 0x2013: case '-': case '*':
            return true;
        default: return false;
    }
}

enum class Mark { None, Period, Ellipsis, Colon, Semicolon, Exclamation, Question, Both };

struct FinalMark {
    Mark mark = Mark::None;
    std::string_view written;
    std::size_t begin = 0;  // where the mark starts in the text
};

bool IsQuestion(char32_t c) {
    return c == '?' || c == 0xFF1F || c == 0x061F || c == 0x037E;  // the Greek one looks like ';'
}
bool IsExclamation(char32_t c) {
    return c == '!' || c == 0xFF01;
}

FinalMark FinalMarkOf(std::string_view text) {
    std::size_t end = text.size();
    // Trailing blanks, breaks (also the game's literal "\n") and closing quotes go first.
    while (end > 0) {
        if (end >= 2 && text[end - 2] == '\\' && text[end - 1] == 'n') {
            end -= 2;
            continue;
        }
        std::size_t begin = 0;
        const char32_t c = PreviousCharacter(text, end, begin);
        if (!IsBlank(c) && !IsClosing(c)) break;
        end = begin;
    }
    if (end == 0) return {};
    std::size_t begin = 0;
    const char32_t last = PreviousCharacter(text, end, begin);
    FinalMark found;
    if (last == 0x2026 || last == 0x22EF) {
        found.mark = Mark::Ellipsis;
    } else if (last == '.') {
        std::size_t dots = begin;
        while (dots > 0 && text[dots - 1] == '.') --dots;
        found.mark = begin - dots >= 2 ? Mark::Ellipsis : Mark::Period;
        begin = dots;
    } else if (last == 0x3002 || last == 0xFF0E || last == 0xFF61) {
        found.mark = Mark::Period;
    } else if (last == ':' || last == 0xFF1A) {
        found.mark = Mark::Colon;
    } else if (last == ';' || last == 0xFF1B) {
        found.mark = Mark::Semicolon;
    } else if (last == 0x203D) {
        found.mark = Mark::Both;
    } else if (IsQuestion(last) || IsExclamation(last)) {
        found.mark = IsQuestion(last) ? Mark::Question : Mark::Exclamation;
        // "?!" and "!?" (and longer runs of both) stand for either.
        while (begin > 0) {
            std::size_t before = 0;
            const char32_t previous = PreviousCharacter(text, begin, before);
            if (!IsQuestion(previous) && !IsExclamation(previous)) break;
            if ((IsQuestion(previous) ? Mark::Question : Mark::Exclamation) != found.mark) found.mark = Mark::Both;
            begin = before;
        }
    } else {
        return {};
    }
    found.written = text.substr(begin, end - begin);
    found.begin = begin;
    return found;
}

bool IsVowel(char32_t c) {
    const char32_t lower = QChar::toLower(c);
    static constexpr std::u32string_view kVowels = U"aeiouyàáâãäåæèéêëìíîïòóôõöøùúûüýÿœąęėįųůěіыэюяаеёиоуєї";
    return kVowels.find(lower) != std::u32string_view::npos;
}

// Short forms that end a text with their period in the languages of the game.
bool IsKnownAbbreviation(std::u32string_view word) {
    static constexpr std::array<std::u32string_view, 40> kWords{
        U"etc", U"approx", U"incl", U"excl", U"max", U"min", U"sec", U"vs", U"ca", U"usw", U"bzw", U"evtl",
        U"inkl", U"exkl", U"ggf", U"sek", U"env", U"aprox", U"máx", U"mín", U"núm", U"ecc", U"itd", U"itp",
        U"np", U"ok", U"godz", U"maks", U"atd", U"apod", U"např", U"tzv", U"stb", U"kb", U"pl", U"vb", U"ua",
        U"resp", U"cf", U"dr"};
    std::u32string lower;
    for (const char32_t c : word) lower += QChar::toLower(c);
    return std::find(kWords.begin(), kWords.end(), lower) != kWords.end();
}

// Whether the period at byte `period` of `text` ends an abbreviation (etc., z.B., Nr.) or an
// ordinal (3.) rather than a sentence.
bool EndsAbbreviation(std::string_view text, std::size_t period) {
    std::u32string word;
    std::size_t begin = period;
    char32_t before = 0;
    while (begin > 0) {
        std::size_t previous = 0;
        const char32_t c = PreviousCharacter(text, begin, previous);
        if (!QChar::isLetter(c)) {
            before = c;
            break;
        }
        word.insert(word.begin(), c);
        begin = previous;
    }
    if (word.empty()) return QChar::isDigit(before);
    if (before == '.' || word.size() == 1) return true;
    if (IsKnownAbbreviation(word)) return true;
    return word.size() <= 5 && std::none_of(word.begin(), word.end(), IsVowel);
}

bool Compatible(Mark a, Mark b) {
    if (a == b) return true;
    if (a == Mark::Both) return b == Mark::Question || b == Mark::Exclamation;
    if (b == Mark::Both) return a == Mark::Question || a == Mark::Exclamation;
    return false;
}

bool InSpans(const Spans& spans, std::size_t at, std::size_t* end = nullptr) {
    for (const Span& span : spans) {
        if (at < span.begin) return false;
        if (at < span.end) {
            if (end != nullptr) *end = span.end;
            return true;
        }
    }
    return false;
}

bool IsGroupSeparator(char32_t c) {
    return c == ' ' || c == 0xA0 || c == 0x202F || c == 0x2009 || c == '\'' || c == 0x2019;
}

// How many digits follow byte `at`, and where they end.
int DigitsAt(std::string_view text, std::size_t at, std::size_t& end) {
    int count = 0;
    end = at;
    while (end < text.size()) {
        std::size_t next = end;
        if (!QChar::isDigit(NextCharacter(text, next))) break;
        end = next;
        ++count;
    }
    return count;
}

// A number's form for comparing: its digits (any script's as ASCII) without leading zeros
// or thousands' separators, a '.' for its decimal mark.
struct FoundNumber {
    std::string key;
    std::string_view written;
};

std::vector<FoundNumber> NumbersOf(std::string_view text, const Spans& codes) {
    std::vector<FoundNumber> numbers;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t codeEnd = 0;
        if (InSpans(codes, at, &codeEnd)) {
            at = codeEnd;
            continue;
        }
        const std::size_t start = at;
        std::size_t next = at;
        const char32_t c = NextCharacter(text, next);
        if (c == '%') {
            // A printf conversion: flags, width, position and precision up to its letter.
            std::size_t end = next;
            while (end < text.size() && std::string_view("0123456789$.#+- lhqjzt'").find(text[end]) != std::string_view::npos) ++end;
            at = end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])) ? end + 1 : next;
            continue;
        }
        if (c == '{') {
            std::size_t end = next;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            at = end > next && end < text.size() && text[end] == '}' ? end + 1 : next;
            continue;
        }
        if (!QChar::isDigit(c)) {
            at = next;
            continue;
        }
        std::string key;
        const auto addDigits = [&](std::size_t from, std::size_t to) {
            for (std::size_t d = from; d < to;) key += static_cast<char>('0' + QChar::digitValue(NextCharacter(text, d)));
        };
        std::size_t end = 0;
        DigitsAt(text, start, end);
        addDigits(start, end);
        bool decimal = false;
        while (end < text.size()) {
            std::size_t afterSeparator = end;
            const char32_t separator = NextCharacter(text, afterSeparator);
            const bool mark = separator == '.' || separator == ',';
            if (!mark && !IsGroupSeparator(separator)) break;
            std::size_t digitsEnd = 0;
            const int digits = DigitsAt(text, afterSeparator, digitsEnd);
            if (digits == 0) break;
            if (digits == 3 && !decimal) {
                // 1,000 and 1.000 group thousands in one language or another.
                addDigits(afterSeparator, digitsEnd);
            } else if (mark) {
                key += '.';
                addDigits(afterSeparator, digitsEnd);
                decimal = true;
            } else {
                break;
            }
            end = digitsEnd;
        }
        const std::size_t point = key.find('.');
        const std::size_t integerEnd = point == std::string::npos ? key.size() : point;
        std::size_t zeros = 0;
        while (zeros + 1 < integerEnd && key[zeros] == '0') ++zeros;
        numbers.push_back({key.substr(zeros), text.substr(start, end - start)});
        at = end;
    }
    return numbers;
}

struct FirstLetter {
    enum Kind { Nothing, Small, Capital, Acronym } kind = Nothing;
};

FirstLetter FirstLetterOf(std::string_view text, const Spans& codes) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (InSpans(codes, at)) return {};
        std::size_t next = at;
        const char32_t c = NextCharacter(text, next);
        if (!IsBlank(c) && !IsOpening(c)) break;
        at = next;
    }
    if (at >= text.size()) return {};
    std::size_t next = at;
    const char32_t first = NextCharacter(text, next);
    if (!QChar::isLetter(first)) return {};
    const bool capital = QChar::isUpper(first) || QChar::isTitleCase(first);
    if (!capital && !QChar::isLower(first)) return {};
    // The rest of the first word: an acronym, or a name cased inside.
    int letters = 1;
    bool allCapitals = capital;
    bool capitalInside = false;
    while (next < text.size()) {
        std::size_t after = next;
        const char32_t c = NextCharacter(text, after);
        if (!QChar::isLetter(c)) break;
        ++letters;
        if (QChar::isUpper(c)) {
            capitalInside = true;
        } else {
            allCapitals = false;
        }
        next = after;
    }
    if (capital) return {letters >= 2 && allCapitals ? FirstLetter::Acronym : FirstLetter::Capital};
    return {capitalInside ? FirstLetter::Nothing : FirstLetter::Small};
}

}  // namespace

char32_t NextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else {
        ++at;
        return kReplacement;
    }
    if (at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char part = byte(at + static_cast<std::size_t>(i));
        if ((part & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        value = value << 6 | (part & 0x3Fu);
    }
    at += static_cast<std::size_t>(length);
    return value;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::size_t LineBreakAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (c == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    if (c == '\n') return 1;
    if (c == '\\' && at + 1 < text.size() && text[at + 1] == 'n') return 2;
    return 0;
}

int LineCount(std::string_view text) {
    int lines = 0;
    ForEachLine(text, [&](std::string_view) { ++lines; });
    return lines;
}

std::optional<PunctuationDifference> FinalPunctuationDiffers(std::string_view reference, std::string_view text) {
    const FinalMark ours = FinalMarkOf(text);
    const FinalMark theirs = FinalMarkOf(reference);
    if (Compatible(ours.mark, theirs.mark)) return std::nullopt;
    // An abbreviation's period may go or come: "Max." for "Maximum".
    if (theirs.mark == Mark::Period && ours.mark == Mark::None && EndsAbbreviation(reference, theirs.begin)) {
        return std::nullopt;
    }
    if (ours.mark == Mark::Period && theirs.mark == Mark::None && EndsAbbreviation(text, ours.begin)) {
        return std::nullopt;
    }
    PunctuationDifference difference;
    difference.referenceMark = std::string(theirs.written);
    difference.textMark = std::string(ours.written);
    difference.variant = ours.mark == Mark::None ? 0 : theirs.mark == Mark::None ? 1 : 2;
    return difference;
}

std::optional<NumbersDifference> NumbersDiffer(std::string_view reference, std::string_view text,
                                               const Spans& referenceCodes, const Spans& textCodes) {
    std::vector<FoundNumber> theirs = NumbersOf(reference, referenceCodes);
    std::vector<FoundNumber> ours = NumbersOf(text, textCodes);
    if (theirs.empty() && ours.empty()) return std::nullopt;
    const auto byKey = [](const FoundNumber& a, const FoundNumber& b) { return a.key < b.key; };
    std::stable_sort(theirs.begin(), theirs.end(), byKey);
    std::stable_sort(ours.begin(), ours.end(), byKey);
    NumbersDifference difference;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < theirs.size() || j < ours.size()) {
        if (j == ours.size() || (i < theirs.size() && theirs[i].key < ours[j].key)) {
            difference.missing.emplace_back(theirs[i++].written);
        } else if (i == theirs.size() || ours[j].key < theirs[i].key) {
            difference.extra.emplace_back(ours[j++].written);
        } else {
            ++i;
            ++j;
        }
    }
    if (difference.missing.empty() && difference.extra.empty()) return std::nullopt;
    return difference;
}

std::optional<std::size_t> DoubledSpace(std::string_view reference, std::string_view text) {
    if (text.find("  ") == std::string_view::npos || reference.find("  ") != std::string_view::npos) return std::nullopt;
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t doubled = text.find("  ", first);
    if (doubled == std::string_view::npos || doubled > last) return std::nullopt;
    return CharacterCount(text.substr(0, doubled)) + 1;
}

CaseDifference FirstLetterCase(std::string_view reference, std::string_view text, bool nounsCapitalised,
                               const Spans& referenceCodes, const Spans& textCodes) {
    const FirstLetter theirs = FirstLetterOf(reference, referenceCodes);
    const FirstLetter ours = FirstLetterOf(text, textCodes);
    if (theirs.kind == FirstLetter::Capital && ours.kind == FirstLetter::Small) return CaseDifference::SmallWhereCapital;
    if (theirs.kind == FirstLetter::Small && ours.kind == FirstLetter::Capital && !nounsCapitalised) {
        return CaseDifference::CapitalWhereSmall;
    }
    return CaseDifference::None;
}

bool CapitalisesNouns(std::string_view language) {
    return language == "de" || language == "lb";
}

std::string CodePointName(char32_t character) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t value = character; value != 0 || digits.size() < 4; value >>= 4) digits.insert(digits.begin(), kHex[value & 0xF]);
    return "U+" + digits;
}

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace vorla::checks
