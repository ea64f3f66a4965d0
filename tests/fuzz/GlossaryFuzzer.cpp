#include "MemoryFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return vorla::fuzz::GlossaryReaders(data, size);
}
