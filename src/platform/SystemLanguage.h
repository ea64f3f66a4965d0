#pragma once

#include <cstdint>
#include <string>

namespace vorla::platform {

// The Windows language identifier of the user's language. On POSIX systems that of the
// locale (LC_ALL, then LC_MESSAGES, then LANG): de_DE -> 1031, de_AT -> 3079, en_US -> 1033,
// and so on; unknown languages, "C" and "POSIX" give 1033. On Windows the language of the
// user interface (GetUserDefaultUILanguage), else the system's (GetSystemDefaultLangID).
std::uint16_t GetSystemDefaultLangID();

#ifdef _WIN32
// Windows lets no program change its user's language, so the tests of the windows in each
// language set the answer of GetSystemDefaultLangID here; 0 gives the system's again.
void OverrideSystemLanguageForTests(std::uint16_t languageId);
#endif

// The same mapping for one locale name such as "de_CH.UTF-8".
std::uint16_t LanguageIdForLocale(const std::string& localeName);

// The POSIX locale name ("de_DE") of a Windows language identifier, for the date and time
// formats of the clock; "en_US" for identifiers not mapped here.
std::string LocaleNameForLanguageId(std::uint16_t languageId);

// The Windows single-byte code pages the texts can be in.
inline constexpr int kFirstWindowsCodePage = 1250;
inline constexpr int kLastWindowsCodePage = 1258;

// The single-byte ANSI code page Windows uses for a language: 1250 for Central European
// languages, 1251 for Cyrillic, 1253 for Greek, 1254 for Turkish, 1252 for all others.
int AnsiCodePageForLanguageId(std::uint16_t languageId);

// The system's ANSI code page for the texts: on Windows GetACP() where it is one of the
// single-byte code pages above, else (and on POSIX systems) that of the system's language.
int SystemAnsiCodePage();

}  // namespace vorla::platform
