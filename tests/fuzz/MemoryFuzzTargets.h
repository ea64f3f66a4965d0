#pragma once

#include <cstddef>
#include <cstdint>

namespace vorla::fuzz {

// Any bytes as a TMX file: the reader ends in units or in the file's error, never a crash, a
// hang, a runaway allocation or another exception; the units it gives keep its promises (no
// empty text, languages as primary subtags, an origin, control characters unescaped).
int TmxReader(const std::uint8_t* data, std::size_t size);

}  // namespace vorla::fuzz
