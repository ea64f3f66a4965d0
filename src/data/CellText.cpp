/*
 * Handles texts too long for inline storage by packing a pointer, a 32-bit length and the kind
 * into the cell's 16 bytes.
 */
#include "data/CellText.h"

#include <limits>
#include <stdexcept>

namespace vorla {

void CellText::SetOwnedCopy(std::string_view text) {
    char* block = new char[text.size()];
    std::memcpy(block, text.data(), text.size());
    SetExternal(kOwned, block, text.size());
}

// Takes over an owned block even when it throws, so SetOwnedCopy needs no cleanup.
void CellText::SetExternal(Kind kind, const char* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        if (kind == kOwned) delete[] data;
        throw std::length_error("A cell text can't exceed 4 GiB");
    }
    const auto length = static_cast<std::uint32_t>(size);
    std::memcpy(storage_, &data, sizeof data);
    std::memcpy(storage_ + 8, &length, sizeof length);
    storage_[15] = static_cast<unsigned char>(kind << 4);
}

// Zeroed storage reads as an empty inline text, so a later Release frees nothing twice.
void CellText::ReleaseOwned() noexcept {
    delete[] ExternalData();
    std::memset(storage_, 0, sizeof storage_);
}

}  // namespace vorla
