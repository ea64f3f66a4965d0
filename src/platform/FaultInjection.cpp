/*
 * Keeps one hook for the whole process: SetFaultHook swaps it, FaultFor asks it, and an empty one
 * yields Fault::None.
 */
#include "platform/FaultInjection.h"

#include <utility>

namespace vorla::platform {

namespace {
FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}
}  // namespace

FaultHook SetFaultHook(FaultHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

Fault FaultFor(FileOp op, const std::string& path) {
    const FaultHook& hook = Hook();
    return hook ? hook(op, path) : Fault::None;
}

}  // namespace vorla::platform
