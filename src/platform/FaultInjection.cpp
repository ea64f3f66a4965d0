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

const char* FileOpName(FileOp op) {
    switch (op) {
        case FileOp::Open: return "open";
        case FileOp::Create: return "create";
        case FileOp::Read: return "read";
        case FileOp::Write: return "write";
        case FileOp::Sync: return "sync";
        case FileOp::Close: return "close";
        case FileOp::Copy: return "copy";
        case FileOp::Delete: return "delete";
        case FileOp::Rename: return "rename";
        case FileOp::SetAttributes: return "set attributes";
    }
    return "?";
}

}  // namespace vorla::platform
