/*
 * Maps POSIX locale names to Windows language identifiers and back, and identifiers to ANSI code
 * pages. Outside Windows, GetSystemDefaultLangID takes the locale name from the environment and
 * SystemAnsiCodePage derives the code page from its result. Both directions search one table from
 * the top, so the order of entries matters; Serbian in Cyrillic is not in it and is handled apart
 * in all three conversions.
 */
#include "platform/SystemLanguage.h"

#include <cstdlib>
#include <string_view>

namespace vorla::platform {

namespace {

struct LocaleId {
    std::string_view locale;  // "ll_CC", or "ll" for the language's primary identifier
    std::uint16_t id;
};

// Windows language identifiers. A language without its country falls back to the entry
// of the bare language code.
constexpr LocaleId kLocaleIds[] = {
    {"de_DE", 1031}, {"de_AT", 3079}, {"de_CH", 2055}, {"de_LU", 4103}, {"de_LI", 5127}, {"de", 1031},
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129}, {"en_IE", 6153},
    {"en_ZA", 7177}, {"en", 1033},    {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108},
    {"fr_LU", 5132}, {"fr", 1036},    {"it_IT", 1040}, {"it_CH", 2064}, {"it", 1040},    {"es_ES", 3082},
    {"es_MX", 2058}, {"es", 3082},    {"pt_BR", 1046}, {"pt_PT", 2070}, {"pt", 2070},    {"nl_NL", 1043},
    {"nl_BE", 2067}, {"nl", 1043},    {"sv", 1053},    {"da", 1030},    {"fi", 1035},    {"nb", 1044},
    {"no", 1044},    {"nn", 2068},    {"is", 1039},    {"pl", 1045},    {"cs", 1029},    {"sk", 1051},
    {"hu", 1038},    {"ro", 1048},    {"hr", 1050},    {"sl", 1060},    {"sq", 1052},    {"bs", 5146},
    {"sr", 2074},    {"ru", 1049},    {"uk", 1058},    {"be", 1059},    {"bg", 1026},    {"mk", 1071},
    {"el", 1032},    {"tr", 1055},    {"et", 1061},    {"lv", 1062},    {"lt", 1063},    {"ja", 1041},
    {"ko", 1042},    {"zh_TW", 1028}, {"zh", 2052},
};

constexpr std::uint16_t kEnglishUnitedStates = 1033;
constexpr std::uint16_t kSerbianCyrillic = 3098;

// The match is exact and case-sensitive; 0 means not found, which works because no entry has the
// identifier 0.
std::uint16_t Lookup(std::string_view key) {
    for (const LocaleId& entry : kLocaleIds) {
        if (entry.locale == key) return entry.id;
    }
    return 0;
}

}  // namespace

std::uint16_t LanguageIdForLocale(const std::string& localeName) {
    // "ll_CC.encoding@modifier": the modifier only matters for Serbian in Cyrillic.
    std::string_view name = localeName;
    std::string_view modifier;
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    if (const auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    if (name.empty() || name == "C" || name == "POSIX") return kEnglishUnitedStates;
    const std::string_view language = name.substr(0, name.find('_'));
    // This must precede the lookups, as the table's "sr" is the Latin form: "sr_RS.UTF-8" gives
    // 3098, while "sr_RS@latin" goes on to find 2074.
    if (language == "sr" && modifier != "latin") return kSerbianCyrillic;
    if (const std::uint16_t id = Lookup(name)) return id;
    // A country without an entry uses its language: "de_BE.UTF-8" is cut to "de_BE", is not found,
    // and "de" gives 1031.
    if (const std::uint16_t id = Lookup(language)) return id;
    return kEnglishUnitedStates;
}

#ifndef _WIN32
std::uint16_t GetSystemDefaultLangID() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is set and not empty decides alone, even if its locale is
        // unknown: LC_ALL=C gives 1033 whatever LANG says.
        if (value != nullptr && *value != '\0') return LanguageIdForLocale(value);
    }
    return kEnglishUnitedStates;
}

int SystemAnsiCodePage() {
    return AnsiCodePageForLanguageId(GetSystemDefaultLangID());
}
#endif

std::string LocaleNameForLanguageId(std::uint16_t languageId) {
    if (languageId == kSerbianCyrillic) return "sr_RS";
    std::string_view bareMatch;
    for (const LocaleId& entry : kLocaleIds) {
        if (entry.id != languageId) continue;
        // A name with a country wins at once, so 1031 gives "de_DE"; a bare code is kept only as a
        // fallback, as "zh" for 2052.
        if (entry.locale.size() > 2) return std::string(entry.locale);
        bareMatch = entry.locale;
    }
    return bareMatch.empty() ? "en_US" : std::string(bareMatch);
}

int AnsiCodePageForLanguageId(std::uint16_t languageId) {
    // Tested before the switch because 3098 and the Latin 2074 share the low bits 0x1A, which
    // would lead to 1250.
    if (languageId == kSerbianCyrillic) return 1251;
    // The low ten bits hold the primary language, so country variants share a case: 3079 (de_AT)
    // and 1031 (de_DE) both give 0x07 and reach the default, 1252.
    switch (languageId & 0x3FF) {
        case 0x05:  // Czech
        case 0x0E:  // Hungarian
        case 0x15:  // Polish
        case 0x18:  // Romanian
        case 0x1A:  // Croatian, Serbian (Latin), Bosnian
        case 0x1B:  // Slovak
        case 0x1C:  // Albanian
        case 0x24:  // Slovenian
            return 1250;
        case 0x02:  // Bulgarian
        case 0x19:  // Russian
        case 0x22:  // Ukrainian
        case 0x23:  // Belarusian
        case 0x2F:  // Macedonian
            return 1251;
        case 0x08:  // Greek
            return 1253;
        case 0x1F:  // Turkish
            return 1254;
        default:
            return 1252;
    }
}

}  // namespace vorla::platform
