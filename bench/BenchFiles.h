#pragma once

#include <string>

namespace vorla::bench {

// Writes a text database of `entries` entries with texts of 0 to 60 bytes (a fixed
// pseudo-random sequence, so every run measures the same file) and returns its size.
long long WriteGeneratedTextDb(const std::string& path, int entries);

std::string TempPath(const std::string& name);

}  // namespace vorla::bench
