// The tables from Windows' own converters. Qt without ICU knows no Windows code page by name.
#include "platform/WindowsSupport.h"

#include "platform/CodePageTable.h"

#include <stdexcept>
#include <string>

namespace vorla::platform {

std::array<char16_t, 256> ByteTable(int number) {
    const auto codePage = static_cast<UINT>(number);
    if (number <= 0 || !::IsValidCodePage(codePage)) {
        throw std::runtime_error("The code page windows-" + std::to_string(number) + " is not available");
    }
    std::array<char16_t, 256> toUnicode{};
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        char16_t unit = static_cast<char16_t>(kUndefinedByteBase + value);
        wchar_t decoded[2] = {};
        // MB_ERR_INVALID_CHARS: a byte the code page leaves undefined fails instead of
        // turning into a default character.
        if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, decoded, 2) == 1 &&
            decoded[0] != 0xFFFD && (decoded[0] < 0xD800 || decoded[0] > 0xDFFF)) {
            // A character counts only where it comes back as the very same byte: no best-fit
            // neighbour (WC_NO_BEST_FIT_CHARS), no default character. Characters outside the
            // table are refused when text is encoded, never turned into '?'.
            char back[4] = {};
            BOOL usedDefault = FALSE;
            const int length =
                ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, decoded, 1, back, sizeof back, nullptr, &usedDefault);
            if (length == 1 && !usedDefault && back[0] == byte) unit = static_cast<char16_t>(decoded[0]);
        }
        toUnicode[static_cast<std::size_t>(value)] = unit;
    }
    return toUnicode;
}

}  // namespace vorla::platform
