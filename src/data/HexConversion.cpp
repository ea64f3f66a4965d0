/*
 * Converts between raw bytes and hexadecimal digits, and reads a 32-bit integer from eight digits
 * in little-endian byte order. Bad digits are treated differently: HexToBytes turns their pair
 * into a 0 byte, SwapHexLE passes them through and HexLEToInt throws.
 */
#include "data/HexConversion.h"

#include <stdexcept>

namespace vorla {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

int DigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}
}  // namespace

std::string BytesToHex(std::string_view bytes) {
    std::string digits;
    digits.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up could give a negative index.
        const auto value = static_cast<unsigned char>(byte);
        digits += kDigits[value >> 4];
        digits += kDigits[value & 0x0F];
    }
    return digits;
}

std::string HexToBytes(std::string_view digits) {
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    // A digit left over at the end is dropped: 41G05 gives the byte 0x41, a 0 byte for the pair
    // G0, and nothing for the 5.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int high = DigitValue(digits[i]);
        const int low = DigitValue(digits[i + 1]);
        bytes += (high < 0 || low < 0) ? '\0' : static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string SwapHexLE(std::string_view digits) {
    if (digits.size() != 8) throw std::invalid_argument("SwapHexLE needs 8 hexadecimal digits");
    std::string swapped;
    swapped.reserve(8);
    // Takes the pairs from last to first and keeps the digits within each: 78563412 becomes
    // 12345678.
    for (std::size_t pair = 4; pair-- > 0;) swapped.append(digits.substr(pair * 2, 2));
    return swapped;
}

std::int32_t HexLEToInt(std::string_view digits) {
    const std::string bigEndian = SwapHexLE(digits);
    std::uint32_t value = 0;
    for (const char digit : bigEndian) {
        const int nibble = DigitValue(digit);
        if (nibble < 0) throw std::invalid_argument("'" + std::string(digits) + "' is not a hexadecimal number");
        value = value << 4 | static_cast<std::uint32_t>(nibble);
    }
    // The top bit becomes the sign: FEFFFFFF is swapped to FFFFFFFE and gives -2.
    return static_cast<std::int32_t>(value);
}


}  // namespace vorla
