#pragma once

#include <chrono>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace vorla::bench {

// Writes a text database of `entries` entries with texts of 0 to 60 bytes (a fixed
// pseudo-random sequence, so every run measures the same file) and returns its size.
long long WriteGeneratedTextDb(const std::string& path, int entries);
// Writes a text database of `texts` (IDs drawn from `random`) and returns its size.
long long WriteTextDb(const std::string& path, const std::vector<std::string>& texts, std::mt19937& random);

std::string TempPath(const std::string& name);

// How long `work` takes, in milliseconds.
template <typename Work>
double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time `work` takes (this process, all threads), in milliseconds: steadier
// than the clock on a machine others use too.
template <typename Work>
double CpuMilliseconds(Work work) {
    const std::clock_t start = std::clock();
    work();
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace vorla::bench
