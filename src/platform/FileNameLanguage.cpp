#include "platform/FileNameLanguage.h"

#include "platform/FileFunctions.h"

namespace vorla::platform {

namespace {

struct LanguageCodePage {
    std::string_view language;
    int codePage;
};

// The ANSI code page Windows itself uses for each language; the languages not named here
// are written in 1252.
constexpr LanguageCodePage kCodePages[] = {
    {"pl", 1250}, {"cs", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250},
    {"bs", 1250}, {"sq", 1250}, {"ru", 1251}, {"uk", 1251}, {"bg", 1251}, {"sr", 1251}, {"be", 1251},
    {"mk", 1251}, {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"et", 1257}, {"lv", 1257},
    {"lt", 1257}, {"vi", 1258},
};

constexpr int kOtherLanguages = 1252;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string FileNameLanguage(const std::string& path) {
    const std::string name = FileNamePart(path);
    const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));
    const std::size_t underscore = stem.rfind('_');
    if (underscore == std::string_view::npos) return {};
    std::string language(stem.substr(underscore + 1));
    if (language.size() < 2 || language.size() > 3) return {};
    for (char& c : language) {
        if (!IsAsciiLetter(c)) return {};
        if (c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return language;
}

int CodePageOfLanguage(std::string_view language) {
    for (const LanguageCodePage& entry : kCodePages) {
        if (entry.language == language) return entry.codePage;
    }
    return kOtherLanguages;
}

std::optional<int> CodePageOfFileName(const std::string& path) {
    const std::string language = FileNameLanguage(path);
    if (language.empty()) return std::nullopt;
    return CodePageOfLanguage(language);
}

}  // namespace vorla::platform
