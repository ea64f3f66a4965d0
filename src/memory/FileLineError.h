#pragma once

#include <stdexcept>
#include <string>

namespace vorla::memory {

// A file the memory reads that is not what it should be, at the line where that shows (0:
// the file as a whole, which cannot be opened or written). what() names the line.
class FileLineError : public std::runtime_error {
public:
    FileLineError(long long line, const std::string& message)
        : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
          line_(line),
          message_(message) {}
    long long Line() const { return line_; }
    const std::string& Message() const { return message_; }

private:
    long long line_;
    std::string message_;
};

}  // namespace vorla::memory
