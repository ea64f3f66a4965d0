#pragma once

#include <cstdint>
#include <string>

namespace vorla::platform {

// The file functions the save procedure calls by their Windows names. Like the originals
// they report success as their result; `failure`, when given, receives what went wrong.

struct FileFailure {
    std::string text;          // what failed, on which path, and why
    std::string systemReason;  // the system's own words for why ("Permission denied")
};

inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// FILE_ATTRIBUTE_NORMAL gives the owner the write permission back (what "not read-only"
// means here); FILE_ATTRIBUTE_READONLY takes every write permission away.
bool SetFileAttributesA(const std::string& path, std::uint32_t attributes, FileFailure* failure = nullptr);

// Byte copy of `source` over `target`, replacing it unless `failIfExists`. The copy is
// flushed to the disk before the function reports success. An existing target keeps
// its inode, mode and owner; a new one gets the source's permission bits.
bool CopyFileA(const std::string& source, const std::string& target, bool failIfExists, FileFailure* failure = nullptr);

bool DeleteFileA(const std::string& path, FileFailure* failure = nullptr);

inline constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x01;

// Renames `existing` to `newName` in one step; with MOVEFILE_REPLACE_EXISTING a file under
// the new name is replaced, so that the name holds the old or the new file, never a part.
bool MoveFileExA(const std::string& existing, const std::string& newName, std::uint32_t flags,
                 FileFailure* failure = nullptr);

// Flushes the folder holding `path`, so that a file just created there survives a crash.
bool SyncParentDirectory(const std::string& path, FileFailure* failure = nullptr);

// A new, empty file of our own beside `path` (its name unused before), for a whole file to
// be written and then renamed into place. It has the permissions of the file at `path`, or
// those of a new file. Throws IoError.
std::string CreateTemporaryFileBeside(const std::string& path);

// The text after the last '/' of a path, or the whole path when it has none.
std::string FileNamePart(const std::string& path);

}  // namespace vorla::platform
