#pragma once

#include <cstddef>
#include <cstdint>

namespace vorla::fuzz {

// Any bytes as a file: the kind probe and the reader of the kind it decides must end in a
// table or a load error, never a crash, a hang or a runaway allocation.
int Readers(const std::uint8_t* data, std::size_t size);

// A file that loads must save and load again to the same table; an unchanged car file
// comes back byte for byte, and a text database saved twice is written the same way twice.
int RoundTrip(const std::uint8_t* data, std::size_t size);

}  // namespace vorla::fuzz
