#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/Checks.h"
#include "document/ProjectChecks.h"

namespace re2 {
class RE2;
}  // namespace re2

namespace vorla::checks {

class GameFont;

// What a limit counts. The order is that of a limit finding's variants.
enum class LimitUnit {
    Bytes,            // the text's bytes in the document's code page
    Characters,       // its characters
    Lines,            // its lines (LF, CR LF, CR and the literal "\n" break them)
    Pixels,           // its widest line in a game's font
    ReferenceLength,  // a percentage of the reference's characters
    ReferenceWidth,   // a percentage of the reference's widest line in a game's font
};
inline constexpr int kLimitUnits = 6;

// A font of the checks file's [fonts].
struct NamedFont {
    std::string name;
    std::string path;
    double pixelSize = 0;
    std::shared_ptr<const GameFont> font;  // never null in a FileChecks
};

// A limit of [limits]: the entries it is for, what it counts and how much.
struct LimitRule {
    bool allEntries = false;  // "*"
    std::int64_t first = 0;   // the IDs (a car file's entry numbers) from first to last
    std::int64_t last = 0;
    LimitUnit unit = LimitUnit::Characters;
    long long amount = 0;  // a count, pixels, or a percentage of the reference's
    int font = -1;         // Pixels and ReferenceWidth: the index of its NamedFont
    int line = 0;          // where the file names it
};

// How much of its limit an entry's text uses, for the editor to show as it is typed.
struct LimitUse {
    LimitUnit unit = LimitUnit::Characters;
    long long used = 0;
    long long limit = 0;
    int percent = 0;   // ReferenceLength, ReferenceWidth: the share of the reference's
    std::string font;  // Pixels, ReferenceWidth: the font's name
    bool Exceeded() const { return used > limit; }
    bool operator==(const LimitUse&) const = default;
};

// The checks file's checks as one set of project checks. Made by the checks file's reader
// (ChecksFile.h); never changes once made.
//
// Bytes: every code page a document here has is a single-byte one, and every character of a
// document's decoded text stands for one byte of its cell, so a text's bytes are its
// characters (a typed text the code page cannot hold is refused before it is stored).
//
// The findings' arguments, by warning and variant:
//   kLimitExceeded, variant LimitUnit: used, limit (ReferenceLength: + percent; Pixels:
//     + font; ReferenceWidth: + percent, font)
//   kFontLacksCharacter: the character, its code point (U+201A), the font's name
//   kFinalPunctuation 0: the reference's mark; 1: the text's; 2: the reference's, the text's
//   kNumbersDiffer 0: the reference's numbers the text lacks; 1: the text's numbers the
//     reference lacks (each list ", "-separated)
//   kDoubledSpaces: the character position of the first space of the two
//   kCapitalDiffers 0: the text starts small, the reference capital; 1: the reverse
//   kControlCodesDiffer 0: a code lost (the code, times in the reference, times in the text);
//     1: a code added (the same)
//   kForbiddenText 0: the forbidden text found, the rule's message; 1: the text found (a rule
//     without message)
class FileChecks : public ProjectChecks {
public:
    struct ForbiddenRule {
        std::shared_ptr<const re2::RE2> pattern;
        std::string message;
    };
    struct Settings {
        unsigned enabled = 0;  // the TranslationWarning bits switched on
        std::vector<NamedFont> fonts;
        std::vector<int> coverage;  // the fonts every text must be in, where no limit names one
        std::vector<LimitRule> limits;
        std::vector<std::shared_ptr<const re2::RE2>> controlCodes;
        std::vector<ForbiddenRule> forbidden;
        bool nounsCapitalised = false;  // the document's language writes nouns with a capital
    };
    // Every check the file can switch on or off.
    static constexpr unsigned kAllChecks = kLimitExceeded | kFontLacksCharacter | kFinalPunctuation | kNumbersDiffer |
                                           kDoubledSpaces | kCapitalDiffers | kControlCodesDiffer | kForbiddenText;

    explicit FileChecks(Settings settings);
    ~FileChecks() override;

    unsigned Check(const CheckedEntry& entry) const override;
    std::vector<CheckFinding> Findings(const CheckedEntry& entry) const override;

    // The limits of the entry `id` and how much of each `text` uses, one per unit, the most
    // narrowly aimed limit of each (an ID before a range, a narrower range before a wider one,
    // a range before "*"). Cheap enough for every key typed.
    std::vector<LimitUse> LimitUses(std::int64_t id, std::string_view reference, std::string_view text) const;

    const Settings& Configured() const { return settings_; }

private:
    struct Scratch;
    // The limits that apply to `id`, one per unit (null where none).
    void LimitsOf(std::int64_t id, const LimitRule* (&limits)[kLimitUnits]) const;
    // Adds the warnings of `entry` to `warnings`, and with `findings` each found.
    void Evaluate(const CheckedEntry& entry, unsigned& warnings, std::vector<CheckFinding>* findings) const;

    Settings settings_;
    std::vector<const LimitRule*> byReach_;  // the limits, the most narrowly aimed first
    // Each list's patterns as one RE2 set: one pass tells which of them a text has.
    struct PatternSets;
    std::unique_ptr<PatternSets> sets_;
};

}  // namespace vorla::checks
