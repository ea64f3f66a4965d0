#pragma once

#include <string>
#include <vector>

namespace vorla {

// What is wrong with a line of a checks file (vorla-checks.conf). The reader names every
// fault and goes on: the rest of the file still applies.
enum class ChecksFault {
    CannotRead,             // the file itself: %1 the reason (line 0)
    TooLarge,               // the file itself: %1 its size limit in bytes (line 0)
    NotUtf8,                // the line is no UTF-8 text
    OutsideSection,         // a setting before the first [section]
    UnknownSection,         // %1 the section's name
    NoEquals,               // a line that is neither a [section], a comment nor KEY = VALUE
    UnknownKey,             // %1 the key, %2 the section
    BadSwitch,              // [checks]: %1 the check, %2 a value other than on or off
    BadFont,                // [fonts]: %1 the value, not SIZE PATH
    BadFontName,            // [fonts]: %1 a name other than letters, digits, '-' and '_'
    BadEntries,             // [limits]: %1 a key other than *, ID or FIRST-LAST
    BadLimit,               // [limits]: %1 the value, no limit the file can set
    BadPattern,             // %1 the pattern, %2 RE2's reason
    EmptyMatch,             // %1 a pattern that matches the empty text, which says nothing
    DuplicateFont,          // %1 the font's name, named before
    UnknownFont,            // %1 the font's name, named nowhere in [fonts]
    FontMissing,            // %1 the font file's path, %2 the reason
    FontNotAFile,           // %1 the path: a folder, a device, a pipe
    FontTooLarge,           // %1 the path, %2 the size limit in bytes
    FontDamaged,            // %1 the path: no font the program can read
    FontsNeedGraphics,      // %1 the path: fonts can be read only with Qt's graphics
    MessageWithoutPattern,  // a forbidden text's message before any pattern
};

struct ChecksFileFault {
    int line = 0;  // 1, 2, ...; 0 for the file as a whole
    ChecksFault fault = ChecksFault::CannotRead;
    std::vector<std::string> arguments;  // UTF-8, in the order the message names them
    bool operator==(const ChecksFileFault&) const = default;
};

}  // namespace vorla
