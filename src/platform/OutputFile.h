#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace vorla::platform {

// The output name that stands for the standard output on a command line.
inline constexpr char kStandardOutputName[] = "-";

// Writes a file the programs make for others (an export), the one way for all of them:
// - an existing FIFO, character device or terminal, also behind a link (/dev/stdout,
//   /dev/null), is opened and written as a stream: nothing is created beside it and
//   nothing replaced;
// - anything else, a regular file or a new name, is replaced whole: written beside it
//   under a temporary name and renamed over it. The rename replaces the path's own entry,
//   so a symbolic link there becomes the file and its target is never written, as the
//   save's backup copy is never written through a link either;
// - "-" is `standardOutput` when one is given (a command line; elsewhere it is a name).
// `produce` writes the whole content to the file whose name it gets (the writers take
// names); for a stream that is a scratch file in the temporary folder, copied out after.
// Throws IoError; what `produce` throws passes through, the output as it was (a stream may
// have had part of the content).
void WriteOutputFile(const std::string& path, const std::function<void(const std::string& file)>& produce,
                     std::ostream* standardOutput = nullptr);

}  // namespace vorla::platform
