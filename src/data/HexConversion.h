#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorla {

// The conversion routines of the 32-bit file fields. The readers and writers handle the
// fields directly as little-endian two's complement, which gives the same bytes.

// Two upper-case hexadecimal digits per byte, in byte order: 2C 01 00 00 -> "2C010000".
std::string BytesToHex(std::string_view bytes);
// Digits taken in pairs from the start, one byte per pair; a lone last digit is dropped and
// a pair that is not hexadecimal gives the byte 0.
std::string HexToBytes(std::string_view digits);
// The four digit pairs of an 8-digit string in reverse order: "0000012C" -> "2C010000".
// Throws std::invalid_argument for any other length.
std::string SwapHexLE(std::string_view digits);
// Pairs reversed as by SwapHexLE, read as hexadecimal and taken as signed:
// "2C010000" -> 300, "FFFFFFFF" -> -1. Throws std::invalid_argument for non-hex digits.
std::int32_t HexLEToInt(std::string_view digits);

// The field helpers the readers and writers use. Inline: a load reads millions of fields.
inline std::int32_t ReadInt32LE(const unsigned char* bytes) {
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                                std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}
inline void WriteInt32LE(std::int32_t value, unsigned char* bytes) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace vorla
