#pragma once

#include <cstddef>
#include <cstdint>

namespace vorla::fuzz {

// Any bytes as a TMX file: the reader ends in units or in the file's error, never a crash, a
// hang, a runaway allocation or another exception; the units it gives keep its promises (no
// empty text, languages as primary subtags, an origin, control characters unescaped).
int TmxReader(const std::uint8_t* data, std::size_t size);

// Any bytes as a TBX and as a CSV glossary: each reader ends in terms or in the file's error;
// the terms it gives have a term and a translation, come back the same through our own file
// of that format, and can be looked for in any text.
int GlossaryReaders(const std::uint8_t* data, std::size_t size);

}  // namespace vorla::fuzz
