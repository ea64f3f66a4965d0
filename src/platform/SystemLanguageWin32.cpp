// The system's language and ANSI code page as Windows reports them.
#include "platform/WindowsSupport.h"

#include "platform/SystemLanguage.h"

namespace vorla::platform {

namespace {
std::uint16_t& LanguageOverride() {
    static std::uint16_t languageId = 0;
    return languageId;
}
}  // namespace

void OverrideSystemLanguageForTests(std::uint16_t languageId) {
    LanguageOverride() = languageId;
}

std::uint16_t GetSystemDefaultLangID() {
    if (LanguageOverride() != 0) return LanguageOverride();
    const LANGID userInterface = ::GetUserDefaultUILanguage();
    return userInterface != 0 ? userInterface : ::GetSystemDefaultLangID();
}

int SystemAnsiCodePage() {
    const auto codePage = static_cast<int>(::GetACP());
    if (codePage >= kFirstWindowsCodePage && codePage <= kLastWindowsCodePage) return codePage;
    // A system in UTF-8 or a multi-byte code page: the texts are in that of its language.
    return AnsiCodePageForLanguageId(GetSystemDefaultLangID());
}

}  // namespace vorla::platform
