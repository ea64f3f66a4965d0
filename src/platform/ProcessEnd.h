#pragma once

namespace vorla::platform {

// Ends a program whose work is done (windows closed, files and settings written) with `code`.
// On Windows the process ends at once, without the libraries' detaching: there the exit of a
// process linked with MinGW's thread library sometimes deadlocks in libstdc++'s detach (under
// Wine in about one run of three: the window closed, the process stayed). Buffered C output
// is written first. Elsewhere it returns `code` for main to return.
int EndProcess(int code);

}  // namespace vorla::platform
