#pragma once

#include "platform/BinaryFile.h"

namespace vorla::platform {

// All of `from` into `to`, flushed to the disk; both are closed (reporting a failed close).
void CopyContent(BinaryFile& from, BinaryFile& to);

}  // namespace vorla::platform
