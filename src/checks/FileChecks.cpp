#include "checks/FileChecks.h"

#include <re2/re2.h>
#include <re2/set.h>

#include <algorithm>
#include <limits>

#include "checks/GameFont.h"
#include "checks/TextRules.h"

namespace vorla::checks {

namespace {

// A control code found in a text: where, and the code as written.
struct FoundCode {
    Span span;
    std::string_view code;
};

// Reused by each thread's checks, so that checking an entry allocates nothing.
struct Codes {
    std::vector<int> hits;
    std::vector<FoundCode> found;
    Spans spans;
};

std::string Number(long long value) {
    return std::to_string(value);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

re2::StringPiece Piece(std::string_view text) {
    return {text.data(), text.size()};
}

// Every match of `pattern` in `text`, in order.
void AddMatches(const re2::RE2& pattern, std::string_view text, std::vector<FoundCode>& found) {
    const re2::StringPiece input = Piece(text);
    std::size_t position = 0;
    re2::StringPiece match;
    while (position <= text.size() && pattern.Match(input, position, text.size(), re2::RE2::UNANCHORED, &match, 1)) {
        const auto begin = static_cast<std::size_t>(match.data() - text.data());
        const std::size_t end = begin + match.size();
        found.push_back({{begin, end}, text.substr(begin, end - begin)});
        // The reader refuses patterns that match nothing; one step on all the same.
        position = end > begin ? end : end + 1;
    }
}

// The spans of `found`, merged where they overlap.
void SpansOf(const std::vector<FoundCode>& found, Spans& spans) {
    spans.clear();
    for (const FoundCode& code : found) spans.push_back(code.span);
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::size_t kept = 0;
    for (const Span& span : spans) {
        if (kept > 0 && span.begin < spans[kept - 1].end) {
            spans[kept - 1].end = std::max(spans[kept - 1].end, span.end);
        } else {
            spans[kept++] = span;
        }
    }
    spans.resize(kept);
}

bool MayHoldNumbers(std::string_view text) {
    // Digits of other scripts (١٢٣, １２３) are beyond ASCII.
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80;
    });
}

bool InSpan(const Spans& spans, std::size_t at) {
    return std::any_of(spans.begin(), spans.end(), [&](const Span& span) { return at >= span.begin && at < span.end; });
}

}  // namespace

struct FileChecks::PatternSets {
    std::unique_ptr<re2::RE2::Set> controlCodes;
    std::unique_ptr<re2::RE2::Set> forbidden;
};

struct FileChecks::Scratch {
    Codes text;
    Codes reference;
};

FileChecks::FileChecks(Settings settings) : settings_(std::move(settings)) {
    for (const LimitRule& rule : settings_.limits) byReach_.push_back(&rule);
    const auto reach = [](const LimitRule* rule) {
        return rule->allEntries ? std::numeric_limits<std::int64_t>::max() : rule->last - rule->first;
    };
    // The narrowest first; of two as narrow, the one named later.
    std::stable_sort(byReach_.begin(), byReach_.end(), [&](const LimitRule* a, const LimitRule* b) {
        return reach(a) != reach(b) ? reach(a) < reach(b) : a->line > b->line;
    });
    re2::RE2::Options options;
    options.set_log_errors(false);
    const auto makeSet = [&](const auto& patterns, auto patternOf) {
        auto set = std::make_unique<re2::RE2::Set>(options, re2::RE2::UNANCHORED);
        for (const auto& item : patterns) {
            if (set->Add(patternOf(item).pattern(), nullptr) < 0) return std::unique_ptr<re2::RE2::Set>();
        }
        return set->Compile() ? std::move(set) : std::unique_ptr<re2::RE2::Set>();
    };
    sets_ = std::make_unique<PatternSets>();
    if (!settings_.controlCodes.empty()) {
        sets_->controlCodes = makeSet(settings_.controlCodes, [](const auto& pattern) -> const re2::RE2& { return *pattern; });
    }
    if (!settings_.forbidden.empty()) {
        sets_->forbidden = makeSet(settings_.forbidden, [](const ForbiddenRule& rule) -> const re2::RE2& { return *rule.pattern; });
    }
}

FileChecks::~FileChecks() = default;

void FileChecks::LimitsOf(std::int64_t id, const LimitRule* (&limits)[kLimitUnits]) const {
    std::fill(std::begin(limits), std::end(limits), nullptr);
    for (const LimitRule* rule : byReach_) {
        const auto unit = static_cast<std::size_t>(rule->unit);
        if (limits[unit] != nullptr) continue;
        if (rule->allEntries || (id >= rule->first && id <= rule->last)) limits[unit] = rule;
    }
}

namespace {

// How much of `rule` the text uses; nothing for a share of an empty reference.
std::optional<LimitUse> UseOf(const LimitRule& rule, const std::vector<NamedFont>& fonts, std::string_view reference,
                              std::string_view text) {
    LimitUse use;
    use.unit = rule.unit;
    use.limit = rule.amount;
    const GameFont* font = rule.font >= 0 ? fonts[static_cast<std::size_t>(rule.font)].font.get() : nullptr;
    if (font != nullptr) use.font = fonts[static_cast<std::size_t>(rule.font)].name;
    switch (rule.unit) {
        case LimitUnit::Bytes:
        case LimitUnit::Characters: use.used = static_cast<long long>(CharacterCount(text)); break;
        case LimitUnit::Lines: use.used = LineCount(text); break;
        case LimitUnit::Pixels: use.used = font->PixelWidth(text); break;
        case LimitUnit::ReferenceLength:
        case LimitUnit::ReferenceWidth: {
            if (reference.empty()) return std::nullopt;
            const bool width = rule.unit == LimitUnit::ReferenceWidth;
            const long long theirs =
                width ? font->PixelWidth(reference) : static_cast<long long>(CharacterCount(reference));
            use.percent = static_cast<int>(rule.amount);
            use.limit = theirs * rule.amount / 100;
            use.used = width ? font->PixelWidth(text) : static_cast<long long>(CharacterCount(text));
            break;
        }
    }
    return use;
}

}  // namespace

std::vector<LimitUse> FileChecks::LimitUses(std::int64_t id, std::string_view reference, std::string_view text) const {
    const LimitRule* limits[kLimitUnits];
    LimitsOf(id, limits);
    std::vector<LimitUse> uses;
    for (const LimitRule* rule : limits) {
        if (rule == nullptr) continue;
        if (std::optional<LimitUse> use = UseOf(*rule, settings_.fonts, reference, text)) uses.push_back(std::move(*use));
    }
    return uses;
}

unsigned FileChecks::Check(const CheckedEntry& entry) const {
    unsigned warnings = 0;
    Evaluate(entry, warnings, nullptr);
    return warnings;
}

std::vector<CheckFinding> FileChecks::Findings(const CheckedEntry& entry) const {
    unsigned warnings = 0;
    std::vector<CheckFinding> findings;
    Evaluate(entry, warnings, &findings);
    return findings;
}

void FileChecks::Evaluate(const CheckedEntry& entry, unsigned& warnings, std::vector<CheckFinding>* findings) const {
    const unsigned enabled = settings_.enabled;
    const std::string_view text = entry.text;
    const std::string_view reference = entry.reference;
    const auto found = [&](unsigned warning, int variant, std::vector<std::string> arguments) {
        warnings |= warning;
        if (findings != nullptr) findings->push_back({warning, variant, std::move(arguments)});
    };
    // Whether a check has still something to tell: Check() stops at a warning's first finding.
    const auto wanted = [&](unsigned warning) {
        return (enabled & warning) != 0 && (findings != nullptr || (warnings & warning) == 0);
    };

    // The control codes first: the checks of numbers and capitals leave them alone.
    thread_local Scratch scratch;
    Codes& ours = scratch.text;
    Codes& theirs = scratch.reference;
    ours.found.clear();
    theirs.found.clear();
    ours.spans.clear();
    theirs.spans.clear();
    ours.hits.clear();
    theirs.hits.clear();
    constexpr unsigned kUsingCodes = kControlCodesDiffer | kNumbersDiffer | kCapitalDiffers | kFontLacksCharacter;
    if (!settings_.controlCodes.empty() && (enabled & kUsingCodes) != 0) {
        if (sets_->controlCodes) {
            sets_->controlCodes->Match(Piece(text), &ours.hits);
            sets_->controlCodes->Match(Piece(reference), &theirs.hits);
        } else {
            // No set (RE2 would not join the patterns into one): each pattern on its own.
            for (std::size_t i = 0; i < settings_.controlCodes.size(); ++i) ours.hits.push_back(static_cast<int>(i));
        }
    }
    if (!ours.hits.empty() || !theirs.hits.empty()) {
        std::vector<int>& hits = ours.hits;
        hits.insert(hits.end(), theirs.hits.begin(), theirs.hits.end());
        std::sort(hits.begin(), hits.end());
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
        for (const int hit : hits) {
            const re2::RE2& pattern = *settings_.controlCodes[static_cast<std::size_t>(hit)];
            AddMatches(pattern, text, ours.found);
            AddMatches(pattern, reference, theirs.found);
        }
        SpansOf(ours.found, ours.spans);
        SpansOf(theirs.found, theirs.spans);
    }

    if (wanted(kLimitExceeded) || wanted(kFontLacksCharacter)) {
        const LimitRule* limits[kLimitUnits];
        LimitsOf(entry.id, limits);
        bool fontNamed = false;
        for (const LimitRule* rule : limits) {
            if (rule == nullptr) continue;
            fontNamed = fontNamed || rule->font >= 0;
            if (!wanted(kLimitExceeded)) continue;
            const std::optional<LimitUse> use = UseOf(*rule, settings_.fonts, reference, text);
            if (!use || !use->Exceeded()) continue;
            std::vector<std::string> arguments{Number(use->used), Number(use->limit)};
            if (use->percent != 0) arguments.push_back(Number(use->percent));
            if (!use->font.empty()) arguments.push_back(use->font);
            found(kLimitExceeded, static_cast<int>(rule->unit), std::move(arguments));
        }
        if (wanted(kFontLacksCharacter)) {
            // The fonts the limits name, else those every text must be in.
            int fonts[kLimitUnits + 1];
            std::size_t fontCount = 0;
            if (fontNamed) {
                for (const LimitRule* rule : limits) {
                    if (rule != nullptr && rule->font >= 0 && std::find(fonts, fonts + fontCount, rule->font) == fonts + fontCount) {
                        fonts[fontCount++] = rule->font;
                    }
                }
            }
            const std::vector<int>& coverage = settings_.coverage;
            const std::size_t count = fontNamed ? fontCount : coverage.size();
            std::vector<char32_t> named;
            for (std::size_t at = 0; at < text.size() && wanted(kFontLacksCharacter);) {
                const std::size_t start = at;
                const char32_t character = NextCharacter(text, at);
                if (character < 0x20 || InSpan(ours.spans, start)) continue;
                for (std::size_t i = 0; i < count; ++i) {
                    const int index = fontNamed ? fonts[i] : coverage[i];
                    const NamedFont& font = settings_.fonts[static_cast<std::size_t>(index)];
                    if (font.font->Has(character)) continue;
                    if (std::find(named.begin(), named.end(), character) != named.end()) break;
                    if (findings != nullptr) named.push_back(character);
                    found(kFontLacksCharacter, 0, {Utf8Of(character), CodePointName(character), font.name});
                    break;
                }
            }
        }
    }

    if (wanted(kFinalPunctuation)) {
        if (const auto difference = FinalPunctuationDiffers(reference, text)) {
            std::vector<std::string> arguments;
            if (difference->variant != 1) arguments.push_back(difference->referenceMark);
            if (difference->variant != 0) arguments.push_back(difference->textMark);
            found(kFinalPunctuation, difference->variant, std::move(arguments));
        }
    }

    if (wanted(kNumbersDiffer) && (MayHoldNumbers(text) || MayHoldNumbers(reference))) {
        if (const auto difference = NumbersDiffer(reference, text, theirs.spans, ours.spans)) {
            if (!difference->missing.empty()) found(kNumbersDiffer, 0, {Joined(difference->missing)});
            if (!difference->extra.empty()) found(kNumbersDiffer, 1, {Joined(difference->extra)});
        }
    }

    if (wanted(kDoubledSpaces)) {
        if (const auto position = DoubledSpace(reference, text)) found(kDoubledSpaces, 0, {Number(static_cast<long long>(*position))});
    }

    if (wanted(kCapitalDiffers)) {
        const CaseDifference difference =
            FirstLetterCase(reference, text, settings_.nounsCapitalised, theirs.spans, ours.spans);
        if (difference != CaseDifference::None) {
            found(kCapitalDiffers, difference == CaseDifference::SmallWhereCapital ? 0 : 1, {});
        }
    }

    if (wanted(kControlCodesDiffer) && (!ours.found.empty() || !theirs.found.empty())) {
        const auto byCode = [](const FoundCode& a, const FoundCode& b) { return a.code < b.code; };
        std::sort(ours.found.begin(), ours.found.end(), byCode);
        std::sort(theirs.found.begin(), theirs.found.end(), byCode);
        std::size_t i = 0;
        std::size_t j = 0;
        while ((i < theirs.found.size() || j < ours.found.size()) && wanted(kControlCodesDiffer)) {
            std::string_view code;
            if (j == ours.found.size() || (i < theirs.found.size() && theirs.found[i].code < ours.found[j].code)) {
                code = theirs.found[i].code;
            } else {
                code = ours.found[j].code;
            }
            long long inReference = 0;
            long long inText = 0;
            while (i < theirs.found.size() && theirs.found[i].code == code) {
                ++inReference;
                ++i;
            }
            while (j < ours.found.size() && ours.found[j].code == code) {
                ++inText;
                ++j;
            }
            if (inReference != inText) {
                found(kControlCodesDiffer, inText < inReference ? 0 : 1,
                      {std::string(code), Number(inReference), Number(inText)});
            }
        }
    }

    if (wanted(kForbiddenText) && !settings_.forbidden.empty()) {
        std::vector<int>& hits = ours.hits;
        hits.clear();
        if (!sets_->forbidden) {
            for (std::size_t i = 0; i < settings_.forbidden.size(); ++i) {
                if (re2::RE2::PartialMatch(Piece(text), *settings_.forbidden[i].pattern)) hits.push_back(static_cast<int>(i));
            }
        } else {
            sets_->forbidden->Match(Piece(text), &hits);
        }
        if (!hits.empty()) {
            std::sort(hits.begin(), hits.end());
            for (const int hit : hits) {
                const ForbiddenRule& rule = settings_.forbidden[static_cast<std::size_t>(hit)];
                if (findings == nullptr) {
                    found(kForbiddenText, 0, {});
                    break;
                }
                re2::StringPiece match;
                const std::string written =
                    rule.pattern->Match(Piece(text), 0, text.size(), re2::RE2::UNANCHORED, &match, 1)
                        ? std::string(match.data(), match.size())
                        : std::string();
                if (rule.message.empty()) {
                    found(kForbiddenText, 1, {written});
                } else {
                    found(kForbiddenText, 0, {written, rule.message});
                }
            }
        }
    }
}

}  // namespace vorla::checks
