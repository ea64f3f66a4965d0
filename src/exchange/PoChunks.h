#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorla {

namespace platform {
class BinaryFile;
}

// A piece of a PO file that is a PO file of its own: whole messages, and for every piece
// after the first a header that names the file's character set.
struct PoChunk {
    std::string prefix;   // the header added; empty for the first piece
    long long prefixLines = 0;
    std::string bytes;    // the file's own bytes
    long long firstLine = 1;  // the file's line number of the first of them
};

// Cuts a PO file into pieces of about `chunkBytes` at message boundaries, reading it a
// block at a time. A piece ends only at a blank line after a message's msgstr and before
// the comments or keywords of the next message: the comments above a message (its
// fuzzy flag among them) always stay with it, even across blank lines.
class PoChunks {
public:
    explicit PoChunks(platform::BinaryFile& file, std::size_t chunkBytes = std::size_t{4} << 20);
    // The header the pieces after the first get: the character set named by the file's own.
    void SetHeader(const std::string& charset);
    // The next piece; false at the end of the file.
    bool Next(PoChunk& chunk);

private:
    // Hands out the first `end` bytes of the buffer.
    void HandOut(std::size_t end, PoChunk& chunk);
    // Reads the next block into the buffer; false at the end of the file.
    bool ReadBlock();

    platform::BinaryFile& file_;
    std::int64_t size_ = 0;
    std::int64_t read_ = 0;
    std::size_t chunkBytes_;
    std::string prefix_;
    long long prefixLines_ = 0;
    bool first_ = true;

    std::string buffer_;        // read and not yet handed out
    std::size_t scanned_ = 0;   // the start of the first line not yet looked at
    long long bufferLine_ = 1;  // the line number of the buffer's first byte
    bool afterMsgstr_ = false;  // the last keyword was a msgstr, no comment since
    bool blankSince_ = false;   // and a blank line came after its strings
};

// The character set a PO file's header names ("UTF-8", "CHARSET", "windows-1250"), read
// from the header at its start; empty when it has none.
std::string PoHeaderCharset(std::string_view bytes);
// Whether the texts of a file with that header are UTF-8 (or ASCII, or not named at all).
bool IsUtf8Charset(const std::string& charset);

// What the reader says of a file with a NUL in it.
inline constexpr char kPoNul[] = "a NUL character (a zero byte or an escape such as \\0) would cut the text short";
// The number of the first line of `bytes` (counted from `firstLine`, ASCII-compatible and
// split only at line ends, so UTF-8 here) that holds a NUL byte anywhere, or a quoted string
// with an escape whose value is a NUL byte (\0, \000, \x0, \x100); 0 when none does.
long long FirstLineWithNul(std::string_view bytes, long long firstLine = 1);

}  // namespace vorla
