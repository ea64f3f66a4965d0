#pragma once

#include <cstdint>
#include <string>

namespace vorla::platform {

// The Windows language identifier of the user's POSIX locale (LC_ALL, then LC_MESSAGES,
// then LANG): de_DE -> 1031, de_AT -> 3079, en_US -> 1033, and so on. Unknown languages,
// "C" and "POSIX" give 1033.
std::uint16_t GetSystemDefaultLangID();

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

}  // namespace vorla::platform
