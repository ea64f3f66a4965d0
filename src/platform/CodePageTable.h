#pragma once

#include <array>

namespace vorla::platform {

// Undefined bytes map into the private use area, where no text of the game can collide.
inline constexpr char16_t kUndefinedByteBase = 0xF700;

// The character of every byte of a Windows single-byte code page; a byte the code page
// leaves undefined gets kUndefinedByteBase + byte. Throws std::runtime_error when the
// system does not know the code page.
std::array<char16_t, 256> ByteTable(int number);

}  // namespace vorla::platform
