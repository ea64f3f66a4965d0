/*
 * Checks the conversions between 32-bit values, their four little-endian bytes and the hex digits
 * that spell those bytes. Fixed examples come first, then a round trip holds the byte routines and
 * the hex routines against each other.
 */
#include "data/HexConversion.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorla {
namespace {

TEST(HexConversionTest, ExamplesOfTheFieldFormat) {
    // The length is given because the literal holds zero bytes; without it the string would end
    // after \x01.
    EXPECT_EQ(BytesToHex(std::string("\x2C\x01\x00\x00", 4)), "2C010000");
    EXPECT_EQ(BytesToHex("\xFF\xab"), "FFAB");
    EXPECT_EQ(SwapHexLE("0000012C"), "2C010000");
    EXPECT_EQ(HexLEToInt("2C010000"), 300);
    EXPECT_EQ(HexLEToInt("FFFFFFFF"), -1);
    // The last pair is the highest byte, so these digits mean 0x80000000.
    EXPECT_EQ(HexLEToInt("00000080"), INT32_MIN);
    EXPECT_THROW(SwapHexLE("123"), std::invalid_argument);
    EXPECT_THROW(HexLEToInt("ZZ000000"), std::invalid_argument);
}

TEST(HexConversionTest, HexToBytesTakesPairsFromTheStart) {
    // A last digit without a partner is dropped: "0" gives no byte and nine digits give four. "ZZ"
    // becomes a zero byte here, while HexLEToInt throws on it.
    const struct {
        const char* digits;
        std::string bytes;
    } cases[] = {
        {"2D", "\x2D"},
        {"0", ""},
        {"ZZ", std::string(1, '\0')},
        {"2C0100001", std::string("\x2C\x01\x00\x00", 4)},
        {"ff", "\xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToBytes(c.digits), c.bytes) << c.digits;
}

TEST(HexConversionTest, FieldRoutinesAgreeWithTheHexRoutines) {
    for (const std::int32_t value : {0, 1, 300, -1, -2, INT32_MIN, INT32_MAX, 99999999}) {
        unsigned char bytes[4];
        WriteInt32LE(value, bytes);
        const std::string field(reinterpret_cast<char*>(bytes), 4);
        EXPECT_EQ(HexLEToInt(BytesToHex(field)), value);
        EXPECT_EQ(ReadInt32LE(bytes), value);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value));
        EXPECT_EQ(HexToBytes(SwapHexLE(digits)), field);
    }
}

}  // namespace
}  // namespace vorla
