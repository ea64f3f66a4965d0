#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace vorla::platform {

struct FreeBytes {
    void operator()(char* bytes) const noexcept { std::free(bytes); }
};
using LargeBuffer = std::unique_ptr<char[], FreeBytes>;

// `size` uninitialised bytes for a large buffer (a loaded file, packed texts). From 2 MiB on
// they are asked for in huge pages, so that filling them costs a page fault per 2 MiB
// instead of one per 4 KiB. Throws std::bad_alloc.
LargeBuffer AllocateLargeBuffer(std::size_t size);

}  // namespace vorla::platform
