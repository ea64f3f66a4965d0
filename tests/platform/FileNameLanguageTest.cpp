#include "platform/FileNameLanguage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorla::platform {
namespace {

TEST(FileNameLanguageTest, TheCodePageOfAStringFileFollowsTheLanguageInItsName) {
    const struct {
        const char* path;
        const char* language;
        std::optional<int> codePage;
    } cases[] = {
        {"textdb_pl.def", "pl", 1250},
        {"/games/vorla/data/textdb_cs.def", "cs", 1250},
        {"textdb_hu.def", "hu", 1250},
        {"textdb_sk.def", "sk", 1250},
        {"textdb_sl.def", "sl", 1250},
        {"textdb_hr.def", "hr", 1250},
        {"textdb_ro.def", "ro", 1250},
        {"textdb_ru.def", "ru", 1251},
        {"textdb_uk.def", "uk", 1251},
        {"textdb_bg.def", "bg", 1251},
        {"textdb_sr.def", "sr", 1251},
        {"textdb_el.def", "el", 1253},
        {"textdb_tr.def", "tr", 1254},
        {"textdb_he.def", "he", 1255},
        {"textdb_ar.def", "ar", 1256},
        {"textdb_et.def", "et", 1257},
        {"textdb_lv.def", "lv", 1257},
        {"textdb_lt.def", "lt", 1257},
        {"textdb_vi.def", "vi", 1258},
        // Every other language is written in 1252.
        {"textdb_en.def", "en", 1252},
        {"textdb_de.def", "de", 1252},
        {"textdb_fil.def", "fil", 1252},
        // Names as Windows keeps them, in either case and with its separators.
        {"TEXTDB_PL.DEF", "pl", 1250},
        {"C:\\Games\\Vorla\\textdb_Ru.def", "ru", 1251},
        {"textdb_pl", "pl", 1250},
        // The name's language, not a folder's.
        {"/work/textdb_pl/textdb_en.def", "en", 1252},
        // No language: what the code page would be otherwise.
        {"/work/textdb_pl/carindex.def", "", std::nullopt},
        {"carindex.def", "", std::nullopt},
        {"carcyclopedia.def", "", std::nullopt},
        {"textdb_pl_v1.def", "", std::nullopt},
        {"textdb_p.def", "", std::nullopt},
        {"textdb_polish.def", "", std::nullopt},
        {"textdb_p1.def", "", std::nullopt},
        {"textdb_.def", "", std::nullopt},
        {"textdb.pl.def", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameLanguage(c.path), c.language) << c.path;
        EXPECT_EQ(CodePageOfFileName(c.path), c.codePage) << c.path;
    }
}

}  // namespace
}  // namespace vorla::platform
