#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/FileChecks.h"
#include "document/ChecksFileFault.h"

// The checks file a team keeps beside its string files, vorla-checks.conf: UTF-8, one
// setting a line, whole-line comments starting with '#', sections in brackets:
//
//   [checks]          each check on or off (all on by default):
//                     limit, font, punctuation, numbers, spaces, capital, control-codes, forbidden
//   [fonts]           NAME = SIZE PATH: a game's font file (relative to this file's folder) at a
//                     pixel size; coverage = NAME NAME... the fonts every text must be in
//                     where no limit names one (default: all)
//   [limits]          ENTRIES = LIMIT, ENTRIES one of *, ID, FIRST-LAST (a car file's entry
//                     numbers), LIMIT one of N bytes, N characters, N lines, N px FONT,
//                     N % length, N % width FONT (a share of the reference's)
//   [control-codes]   code = PATTERN: what a translation keeps as often as its reference
//   [forbidden]       pattern = PATTERN, and message = TEXT for it on the next line
//
// Patterns are RE2's (linear time: no pattern can run away). Nothing in the file runs a
// program or reads another file than the fonts it names, each a regular file of at most
// kFontFileMostBytes.
namespace vorla::checks {

inline constexpr char kChecksFileName[] = "vorla-checks.conf";
inline constexpr std::int64_t kChecksFileMostBytes = 1 << 20;
inline constexpr std::int64_t kFontFileMostBytes = 32 << 20;

// What the checks need to know of the document they check.
struct ChecksOptions {
    std::string language;  // the document's, from its file name ("de"); empty when unknown
};

// A checks file as read: its checks, and each fault with its line. The checks are there
// whenever the file could be read at all: whatever is wrong is left out, the rest applies.
struct LoadedChecks {
    std::shared_ptr<const FileChecks> checks;
    std::vector<ChecksFileFault> faults;
};

// The checks file in the folder of the document at `documentPath`; nothing when there is none.
std::optional<std::string> ChecksFileBeside(const std::string& documentPath);

// Reads the checks file at `path`. Fonts need a QGuiApplication (FontGraphics).
LoadedChecks LoadChecksFile(const std::string& path, const ChecksOptions& options = {});

// The same for a file's content, its fonts found from `folder`.
LoadedChecks ParseChecksFile(std::string_view content, const std::string& folder, const ChecksOptions& options = {});

}  // namespace vorla::checks
