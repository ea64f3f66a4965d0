#pragma once

#include <cstddef>
#include <cstdint>

namespace vorla::fuzz {

// Any bytes as a file of an exchange format: its reader ends in units or in the file's
// error, never a crash, a hang, a runaway allocation or another exception.
// A PO file read in small pieces reads as the whole file does.
int PoReader(const std::uint8_t* data, std::size_t size);
int XliffReader(const std::uint8_t* data, std::size_t size);
// The units of a CSV file, written as CSV again, read back the same.
int CsvReader(const std::uint8_t* data, std::size_t size);

}  // namespace vorla::fuzz
