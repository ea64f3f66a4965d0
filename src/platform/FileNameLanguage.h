#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorla::platform {

// The language a string file's name gives: the two or three letters after the last '_' of
// the name without its extension, in small letters ("pl" for textdb_pl.def and
// TEXTDB_PL.DEF); empty when the name has none (carindex.def, textdb_pl_v1.def).
std::string FileNameLanguage(const std::string& path);

// The Windows code page a language's texts are written in: 1250 for the Central European
// languages, 1251 for the Cyrillic ones, 1253 Greek, 1254 Turkish, 1255 Hebrew, 1256
// Arabic, 1257 the Baltic languages, 1258 Vietnamese, 1252 for every other language.
int CodePageOfLanguage(std::string_view language);

// The code page the name of a string file tells by its language (textdb_pl.def: 1250,
// textdb_de.def: 1252); none for a name without a language (the car files), whose code
// page is what it would be otherwise.
std::optional<int> CodePageOfFileName(const std::string& path);

}  // namespace vorla::platform
