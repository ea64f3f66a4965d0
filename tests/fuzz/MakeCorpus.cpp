// Writes the seed corpus of the fuzz targets: files made by our own writers in every
// layout, and the malformed cases the readers must refuse.
//   vorla_make_fuzz_corpus FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "data/EntryTable.h"
#include "data/ProgressSink.h"
#include "data/TextDb.h"
#include "support/TestFiles.h"

using vorla::test::CarFileBytes;
using vorla::test::Int32LE;
using vorla::test::TextDbBytes;
using vorla::test::TextEntry;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vorla_make_fuzz_corpus FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    auto write = [&](const std::string& name, const std::string& bytes) {
        vorla::test::WriteBytes(folder + "/" + name, bytes);
    };

    // Text databases written by the writer itself.
    const std::vector<std::vector<TextEntry>> tables = {
        {{1, "one"}},
        {{-1, ""}, {INT32_MIN, std::string("zero\0inside", 11)}, {vorla::EndMarkerId, "END"}},
        {{100, "Neues Spiel"}, {101, "<B>bold</B> and <I>italic</I>"}, {102, "H\xE4user"}, {vorla::EndMarkerId, ""}},
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        write("textdb_" + std::to_string(i) + ".def", TextDbBytes(tables[i]));
    }
    std::vector<TextEntry> many(45, {7, "x"});  // count 45: low byte 2D, probed as a car index
    write("textdb_45_entries.def", TextDbBytes(many));

    // Car files in all four layouts.
    write("carindex_164.def", CarFileBytes(164, 5, {"Strela GT", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"}));
    write("carindex_168.def", CarFileBytes(168, 4, {std::string("AB\0CD", 5), "Vanta"}));
    write("carcyclopedia_200.def", CarFileBytes(200, 4, {"Orsa", "Lumen"}));
    write("carcyclopedia_204.def", CarFileBytes(204, 3, {"Tarva"}));

    // Malformed files.
    const std::string two = TextDbBytes({{1, "ab"}, {2, "cd"}});
    auto withField = [&](std::size_t at, std::int32_t value) { return two.substr(0, at) + Int32LE(value) + two.substr(at + 4); };
    write("bad_empty.def", "");
    write("bad_short.def", std::string("\x01\x00\x00", 3));
    write("bad_zero_entries.def", Int32LE(0) + Int32LE(0) + "padding");
    write("bad_negative_entries.def", Int32LE(-3) + Int32LE(0) + "padding");
    write("bad_huge_count.def", Int32LE(2000000000) + std::string(16, 'x'));
    write("bad_offsets_equal.def", withField(20, 24));
    write("bad_offset_beyond.def", withField(20, 1000));
    write("bad_offset_negative.def", withField(12, -8));
    write("bad_single_without_text.def", Int32LE(1) + Int32LE(0) + Int32LE(5) + Int32LE(16));
    write("bad_car_two_records.def", CarFileBytes(164, 2, {}));
    std::string hyphen165(165, '\x01');
    hyphen165[0] = '\x2D';
    write("bad_car_165_bytes.def", hyphen165);
    return 0;
}
