#pragma once

#include <functional>
#include <string>

namespace vorla::platform {

// Every file operation of the platform layer asks this seam first, so that tests can make
// the k-th operation of a save fail the way the system would (SQLite's I/O-error loop).
// Without a hook installed no operation is ever failed on purpose.
enum class FileOp { Open, Create, Read, Write, Sync, Close, Copy, Delete, Rename, SetAttributes };

enum class Fault {
    None,
    Fail,        // the operation fails with EIO before doing anything
    ShortWrite,  // a write stores part of its bytes, then fails with ENOSPC
};

using FaultHook = std::function<Fault(FileOp, const std::string& path)>;

// Installs the hook (an empty function removes it) and returns the previous one.
FaultHook SetFaultHook(FaultHook hook);

Fault FaultFor(FileOp op, const std::string& path);

}  // namespace vorla::platform
