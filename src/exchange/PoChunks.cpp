/*
 * Cuts a PO file into pieces that can each be parsed alone, and checks raw PO bytes for their
 * charset and for zero bytes. Next scans the buffer line by line, reads another block when no
 * whole line is left, and cuts only between two messages once the piece is large enough. Pieces
 * after the first carry a small header of their own, since the file's header stays in the first
 * one. The line classification is shared by the cutting and both checks.
 */
#include "exchange/PoChunks.h"

#include <algorithm>

#include "platform/BinaryFile.h"

namespace vorla {

namespace {

// The most that one read adds to the buffer, whatever the chunk size.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Carriage returns go too, so the empty line of a file with CRLF line ends counts as blank.
std::string_view TrimStart(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r' ||
                             line.front() == '\f' || line.front() == '\v')) {
        line.remove_prefix(1);
    }
    return line;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// What a line of a PO file is, as far as cutting it needs to know.
enum class LineKind { Blank, Comment, Msgstr, Keyword, String, Other };

// Prefixes are enough here: "msgstr[1]" is a Msgstr and "msgid_plural" a Keyword. Obsolete
// entries, which start with "#~", count as comments.
LineKind KindOf(std::string_view line) {
    line = TrimStart(line);
    if (line.empty()) return LineKind::Blank;
    if (line.front() == '#') return LineKind::Comment;
    if (line.front() == '"') return LineKind::String;
    if (StartsWith(line, "msgstr")) return LineKind::Msgstr;
    if (StartsWith(line, "msgctxt") || StartsWith(line, "msgid")) return LineKind::Keyword;
    return LineKind::Other;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

PoChunks::PoChunks(platform::BinaryFile& file, std::size_t chunkBytes)
    : file_(file), size_(file.Size()), chunkBytes_(std::max<std::size_t>(chunkBytes, 1)) {
    SetHeader("UTF-8");
}

// `prefixLines_` has to match the line feeds in this text: the msgid line, the msgstr line and the
// blank line after them. A change to one needs a change to the other.
void PoChunks::SetHeader(const std::string& charset) {
    prefix_ = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=" + charset + "\\n\"\n\n";
    prefixLines_ = 3;
}

// Appends behind what is still unscanned, so a line cut off by the block's end is completed in
// place.
bool PoChunks::ReadBlock() {
    if (read_ >= size_) return false;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size_ - read_, kBlockBytes));
    const std::size_t at = buffer_.size();
    buffer_.resize(at + count);
    file_.ReadAt(read_, buffer_.data() + at, count);
    read_ += static_cast<std::int64_t>(count);
    return true;
}

// Gives away the first `end` bytes and keeps the rest. The piece's first line is noted before
// `bufferLine_` moves on by the line feeds handed out, and scanning restarts at 0 because the rest
// has moved to the front of the buffer.
void PoChunks::HandOut(std::size_t end, PoChunk& chunk) {
    chunk.prefix = first_ ? std::string() : prefix_;
    chunk.prefixLines = first_ ? 0 : prefixLines_;
    chunk.firstLine = bufferLine_;
    chunk.bytes.assign(buffer_, 0, end);
    buffer_.erase(0, end);
    bufferLine_ += static_cast<long long>(std::count(chunk.bytes.begin(), chunk.bytes.end(), '\n'));
    scanned_ = 0;
    first_ = false;
}

// A piece can grow past `chunkBytes_`, since a cut waits for the next boundary; a file without one
// comes out whole. What remains at the end of the file is handed out at any size.
bool PoChunks::Next(PoChunk& chunk) {
    for (;;) {
        const std::size_t newline = buffer_.find('\n', scanned_);
        if (newline == std::string::npos) {
            if (ReadBlock()) continue;
            if (buffer_.empty()) return false;
            HandOut(buffer_.size(), chunk);
            return true;
        }
        const std::string_view line(buffer_.data() + scanned_, newline - scanned_);
        const LineKind kind = KindOf(line);
        // A new message surely starts only at a comment or keyword after a msgstr and a blank
        // line. This is tested before the switch below, which clears both flags for just these
        // lines.
        const bool boundary = afterMsgstr_ && blankSince_ &&
                              (kind == LineKind::Comment || kind == LineKind::Keyword);
        if (boundary && scanned_ >= chunkBytes_) {
            // The boundary line stays in the buffer and is classified again as the first line of
            // the next piece.
            afterMsgstr_ = blankSince_ = false;
            HandOut(scanned_, chunk);
            return true;
        }
        switch (kind) {
            // A blank line counts only after a msgstr; one between a msgid and its msgstr is no
            // place to cut.
            case LineKind::Blank: blankSince_ = afterMsgstr_; break;
            case LineKind::Msgstr:
                afterMsgstr_ = true;
                blankSince_ = false;
                break;
            // The msgstr goes on after the blank line, so that blank line did not end the message.
            case LineKind::String: blankSince_ = false; break;
            case LineKind::Comment:
            case LineKind::Keyword:
            case LineKind::Other: afterMsgstr_ = blankSince_ = false; break;
        }
        scanned_ = newline + 1;
    }
}

// Gives an empty name when the first message is not a header or names no charset.
std::string PoHeaderCharset(std::string_view bytes) {
    // The header is the first message when its msgid is empty and it has no msgctxt.
    std::size_t at = 0;
    bool inHeader = false;
    bool inMsgstr = false;
    std::string header;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        const std::string_view line = TrimStart(bytes.substr(at, end - at));
        at = end + 1;
        const LineKind kind = KindOf(line);
        if (!inHeader) {
            if (kind == LineKind::Blank || kind == LineKind::Comment) continue;
            // A msgctxt fails here, as does a msgid with text right on its line.
            if (!StartsWith(line, "msgid") || TrimStart(line.substr(5)).substr(0, 2) != "\"\"") return {};
            inHeader = true;
            continue;
        }
        if (kind == LineKind::Msgstr) {
            inMsgstr = true;
            // The quotes stay in `header`; the scan for the name's end below stops at them.
            header += line.substr(6);
        } else if (kind == LineKind::String) {
            if (inMsgstr) header += line;
        } else {
            break;
        }
    }
    const std::size_t charset = header.find("charset=");
    if (charset == std::string::npos) return {};
    const std::size_t start = charset + 8;
    // The name ends where gettext's does, and at a control byte (a NUL ends it for gettext).
    std::size_t stop = start;
    // In `charset=UTF-8\n"` the backslash ends the name, which leaves "UTF-8".
    while (stop < header.size() && static_cast<unsigned char>(header[stop]) >= 0x20 &&
           std::string_view("\\\" ;").find(header[stop]) == std::string_view::npos) {
        ++stop;
    }
    return header.substr(start, stop - start);
}

// A missing name and the "CHARSET" placeholder of PO templates pass as UTF-8, and so does ASCII,
// which is a subset of it.
bool IsUtf8Charset(const std::string& charset) {
    const std::string name = Lower(charset);
    return name.empty() || name == "charset" || name == "utf-8" || name == "utf8" || name == "ascii" ||
           name == "us-ascii";
}

// Finds both raw zero bytes and escapes that produce one; 0 means there are none.
long long FirstLineWithNul(std::string_view bytes, long long firstLine) {
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    long long line = firstLine;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        const std::string_view text = bytes.substr(at, end - at);
        at = end + 1;
        // A zero byte cuts whatever the library reads it into, a comment's flags too.
        if (text.find('\0') != std::string_view::npos) return line;
        // Escapes mean something only inside the strings of keyword and string lines; a
        // string never goes on past its line.
        const LineKind kind = KindOf(text);
        if (kind == LineKind::Msgstr || kind == LineKind::Keyword || kind == LineKind::String) {
            bool inString = false;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '"') {
                    inString = !inString;
                } else if (inString && text[i] == '\\' && i + 1 < text.size()) {
                    // Steps onto the escaped character, so that `\"` does not close the string and
                    // the second backslash of `\\` starts no new escape.
                    ++i;
                    // The library keeps only the low byte of an escape's value (up to three
                    // octal digits, any number of hex digits), so count modulo 256.
                    int value = -1;
                    // `\400` runs through 4, 32 and 256, which is 0 modulo 256, and so counts as a
                    // zero byte; `\101` ends at 65.
                    if (isOctal(text[i])) {
                        value = 0;
                        for (int digits = 0; digits < 3 && i < text.size() && isOctal(text[i]); ++digits, ++i) {
                            value = (value * 8 + (text[i] - '0')) & 0xFF;
                        }
                        // The digit loop stops one past the last digit, and the outer loop's `++i`
                        // would skip that character, perhaps a closing quote.
                        --i;
                    } else if (text[i] == 'x' && i + 1 < text.size() && hexValue(text[i + 1]) >= 0) {
                        value = 0;
                        for (++i; i < text.size() && hexValue(text[i]) >= 0; ++i) {
                            value = (value * 16 + hexValue(text[i])) & 0xFF;
                        }
                        --i;
                    }
                    if (value == 0) return line;
                }
            }
        }
        ++line;
    }
    return 0;
}

}  // namespace vorla
