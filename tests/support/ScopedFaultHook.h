#pragma once

#include <utility>

#include "platform/FaultInjection.h"

namespace vorla::test {

// Installs a fault hook for its lifetime and puts the previous one back, also when a test
// fails half way.
class ScopedFaultHook {
public:
    explicit ScopedFaultHook(platform::FaultHook hook) : previous_(platform::SetFaultHook(std::move(hook))) {}
    ~ScopedFaultHook() { platform::SetFaultHook(std::move(previous_)); }
    ScopedFaultHook(const ScopedFaultHook&) = delete;
    ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;

private:
    platform::FaultHook previous_;
};

}  // namespace vorla::test
