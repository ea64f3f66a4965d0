#pragma once

#include <array>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vorla::test {

// A fresh folder under the system's temporary folder, removed with everything in it. Paths
// are UTF-8; on Windows the folder's name has letters outside ASCII.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A UTF-8 path for std::filesystem, and back (with '/' as on POSIX systems).
std::filesystem::path FsPath(const std::string& path);
// `inner` inside `depth` nested elements named `tag`: "<b><b>x</b></b>".
std::string NestedElements(int depth, const std::string& tag, const std::string& inner);
std::string Utf8Path(const std::filesystem::path& path);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
// Permission bits; on Windows 0444 for a read-only file, else 0666.
unsigned ModeOf(const std::string& path);
// False on Windows.
bool RunningAsRoot();
#ifdef _WIN32
// Runs a command line (UTF-8) through cmd.exe and gives its exit code.
int RunShellCommand(const std::string& command);
#endif

#ifndef _WIN32
// Makes a FIFO at `path` and reads it on a thread of its own while `write` runs; gives what
// came through. The reading end is opened at once, without waiting for a writer, and given
// up after ten seconds without one, so that a `write` that never opens the FIFO fails the
// test instead of hanging it.
std::string ReadFifoWhile(const std::string& path, const std::function<void()>& write);
#endif

// Takes every write permission away (on Windows: the read-only attribute).
void MakeReadOnly(const std::string& path);

std::string Int32LE(std::int32_t value);

// The ASCII upper case of every byte, the case map ReplaceAll takes, enough for test texts.
std::array<unsigned char, 256> AsciiUpperCase();

struct TextEntry {
    std::int32_t id;
    std::string text;
};
// A packed text database as the writer lays it out.
std::string TextDbBytes(const std::vector<TextEntry>& entries);

// Two text databases of one set of IDs and different sizes, so that the interleaved writes
// of two saves would show.
std::pair<std::string, std::string> TwoDifferentTextDbs();

// A car file of `records` records of `recordSize` bytes. Every record begins with 2D and
// carries filler bytes outside its name field, so that writes outside the names show;
// names[k - 1] is the name field of record k (cut or padded with 0 to 32 bytes).
std::string CarFileBytes(int recordSize, int records, const std::vector<std::string>& names);

}  // namespace vorla::test
