#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorla {

// An open-addressing table from an entry's 32-bit ID to a value of the caller's, sized once
// for `entries` IDs: one slot array for all, so a million entries cost no allocation each.
// A slot is in use once Find has returned it.
template <typename Value>
class IdTable {
public:
    explicit IdTable(std::size_t entries)
        : slots_(std::bit_ceil(std::max<std::size_t>(entries * 2, 16))), mask_(slots_.size() - 1) {}

    // The value kept for `id`; a value-initialised one the first time.
    Value& Find(std::int32_t id) {
        std::size_t at = Hash(id) & mask_;
        while (slots_[at].used && slots_[at].id != id) at = (at + 1) & mask_;
        slots_[at].used = true;
        slots_[at].id = id;
        return slots_[at].value;
    }

private:
    struct Slot {
        std::int32_t id = 0;
        bool used = false;
        Value value{};
    };
    static std::size_t Hash(std::int32_t id) {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(id) * 0x9E3779B1u);
    }

    std::vector<Slot> slots_;
    std::size_t mask_;
};

}  // namespace vorla
