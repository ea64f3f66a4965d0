#include "platform/LargeBuffer.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <new>

namespace vorla::platform {

LargeBuffer AllocateLargeBuffer(std::size_t size) {
#ifdef _WIN32
    // The C runtime of MinGW has no aligned_alloc whose memory free() takes back, and large
    // pages need a privilege: plain memory.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return LargeBuffer(static_cast<char*>(memory));
#else
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (size < kHugePage) {
        void* bytes = std::malloc(size == 0 ? 1 : size);
        if (bytes == nullptr) throw std::bad_alloc();
        return LargeBuffer(static_cast<char*>(bytes));
    }
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* bytes = std::aligned_alloc(kHugePage, rounded);
    if (bytes == nullptr) throw std::bad_alloc();
    // Only advice: without huge pages the buffer works all the same.
    ::madvise(bytes, rounded, MADV_HUGEPAGE);
    return LargeBuffer(static_cast<char*>(bytes));
#endif
}

}  // namespace vorla::platform
