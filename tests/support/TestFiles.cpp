/*
 * Gives the tests temporary folders, files read and written byte for byte, file attributes, and
 * file contents built in memory. Paths travel as UTF-8 strings and are turned into filesystem
 * paths where a call needs them. One set of functions has a Windows and a POSIX version, chosen
 * when compiling, while the builders of bytes and markup are shared. A setup step that fails
 * throws, so a test stops there and does not go on with a missing file; cleaning up ignores
 * errors.
 */
#include "support/TestFiles.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <random>
#else
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vorla::test {

// Paths are UTF-8 on every system; on Windows the streams need them as such.
std::filesystem::path FsPath(const std::string& path) {
    // The char8_t string marks the bytes as UTF-8. A path made from a plain std::string would be
    // read in the system's code page on Windows.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
    // The generic form has forward slashes on Windows too, so tests can compare and join paths the
    // same way everywhere.
    const std::u8string utf8 = path.generic_u8string();
    return std::string(utf8.begin(), utf8.end());
}

#ifdef _WIN32

TempDir::TempDir() {
    // Under a name with letters outside ASCII, so that every test also covers such paths; at
    // the drive's root where that can be written (as under Wine), so that paths stay as short
    // as on Linux and the window shows them whole.
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "vt-\xC3\xA4\xC3\xB6-" + std::to_string(random() % 1000000000u);
        // The first 50 tries are at the drive's root and the other 50 in the usual temporary
        // folder, so a root that cannot be written costs some tries and not the test.
        const std::filesystem::path base = attempt < 50 ? temporary.root_path() : temporary;
        std::filesystem::path candidate = base / std::filesystem::path(std::u8string(name.begin(), name.end()));
        std::error_code refused;
        // False means that the name is taken or that the folder was refused. Either way the next
        // try has a new name, and a folder that already exists is not adopted.
        if (std::filesystem::create_directory(candidate, refused)) {
            const std::u8string utf8 = candidate.generic_u8string();
            path_.assign(utf8.begin(), utf8.end());
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    // The status is that of a link itself, so a link whose target is gone still counts as there,
    // as with lstat in the POSIX version.
    return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), ignored));
}

unsigned ModeOf(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(FsPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("cannot read the attributes of " + path);
    // Windows has one read-only flag and no permission bits, so the answer is one of two modes.
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

bool RunningAsRoot() {
    // Under Wine the read-only attribute is the file's permission bits, which do not stop root.
    static const bool root = [] {
        // Found out by trying, once for the process: a read-only file that opens for writing shows
        // that permissions do not hold this user back.
        const TempDir dir;
        const std::string probe = dir.File("probe");
        WriteBytes(probe, "x");
        MakeReadOnly(probe);
        HANDLE file = ::CreateFileW(FsPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        ::CloseHandle(file);
        return true;
    }();
    return root;
}

int RunShellCommand(const std::string& command) {
    // cmd /c takes the outermost quotes off a line that begins with one.
    const std::string line = "\"" + command + "\"";
    const std::u8string utf8(line.begin(), line.end());
    return ::_wsystem(std::filesystem::path(utf8).c_str());
}

void MakeReadOnly(const std::string& path) {
    if (!::SetFileAttributesW(FsPath(path).c_str(), FILE_ATTRIBUTE_READONLY)) {
        throw std::runtime_error("cannot make " + path + " read-only");
    }
}

#else

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so the string must be
    // writable and holds the real name afterwards.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vorla-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

#endif

TempDir::~TempDir() {
    std::error_code ignored;
#ifdef _WIN32
    // Windows deletes no read-only file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(path_), ignored)) {
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
#endif
    // The overload with an error code does not throw on a file that cannot be removed; an
    // exception leaving a destructor would end the program.
    std::filesystem::remove_all(FsPath(path_), ignored);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The binary mode above keeps line ends as they are on Windows, so the bytes can be compared
    // exactly.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

#ifndef _WIN32
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

unsigned ModeOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
    // The mask drops the file type and keeps the permissions with the set-user, set-group and
    // sticky bits.
    return status.st_mode & 07777;
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

void MakeReadOnly(const std::string& path) {
    if (::chmod(path.c_str(), 0444) != 0) throw std::runtime_error("cannot make " + path + " read-only");
}
#endif

std::string Int32LE(std::int32_t value) {
    // Unsigned, so that a negative number is shifted as its two's complement bits. The lowest byte
    // comes first: 0x01020304 gives 04 03 02 01.
    const auto bits = static_cast<std::uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

std::string TextDbBytes(const std::vector<TextEntry>& entries) {
    const auto count = static_cast<std::int32_t>(entries.size());
    std::string index = Int32LE(count) + Int32LE(0);
    std::string texts;
    // The texts begin behind the index, which takes 8 bytes for the count and the zero and 8 for
    // each entry. With "ab" and "c" the first offset is 8 * 2 + 8 = 24 and the second 24 + 3 = 27,
    // the 3 being "ab" and its closing zero byte.
    auto offset = static_cast<std::int32_t>(8 * count + 8);
    for (const TextEntry& entry : entries) {
        index += Int32LE(entry.id) + Int32LE(offset);
        texts += entry.text;
        texts += '\0';
        offset += static_cast<std::int32_t>(entry.text.size() + 1);
    }
    return index + texts;
}

// Both have the same 200 ids and differ in their texts and length: 1608 + 200 * 2 = 2008 bytes
// against 1608 + 200 * 301 = 61808. A mixture of the two can thus be told from either.
std::pair<std::string, std::string> TwoDifferentTextDbs() {
    std::vector<TextEntry> small;
    std::vector<TextEntry> large;
    for (int i = 1; i <= 200; ++i) {
        small.push_back({i, "a"});
        large.push_back({i, std::string(300, 'b')});
    }
    return {TextDbBytes(small), TextDbBytes(large)};
}

std::string CarFileBytes(int recordSize, int records, const std::vector<std::string>& names) {
    std::string bytes;
    for (int record = 0; record < records; ++record) {
        // recordSize must be at least 128, as the filler reaches byte 95 and the name takes bytes
        // 96 to 127.
        std::string data(static_cast<std::size_t>(recordSize), '\0');
        data[0] = '\x2D';
        // Filler before the name field only: the bytes the probe looks at inside the first
        // record (164, 168, 200) stay 0, as in the game's files.
        for (int i = 1; i < 96; ++i) data[static_cast<std::size_t>(i)] = static_cast<char>((record * 7 + i) % 251 + 1);
        // Record 0 gets no name: names[0] goes into record 1. Names beyond the last record are
        // left out.
        if (record >= 1 && record <= static_cast<int>(names.size())) {
            std::string name = names[static_cast<std::size_t>(record - 1)];
            // A short name is filled up with zero bytes and a longer one is cut at 32, so the
            // record keeps its size.
            name.resize(32, '\0');
            data.replace(96, 32, name);
        }
        bytes += data;
    }
    return bytes;
}

#ifndef _WIN32
std::string ReadFifoWhile(const std::string& path, const std::function<void()>& write) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path);
    // The reading end is opened first and without blocking, since a blocking open would wait for a
    // writer that `write` has yet to start.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) throw std::runtime_error("cannot open the FIFO " + path);
    std::string received;
    std::thread reader([&] {
        constexpr int kPatienceMilliseconds = 10000;
        char buffer[4096];
        for (;;) {
            // Linux leaves a FIFO no writer has opened yet out of poll's answer; once the
            // writer is gone, the read gives 0.
            pollfd wanted{descriptor, POLLIN, 0};
            // Ten seconds without data end the reading, so a `write` that does not open the FIFO
            // cannot hang the test.
            if (::poll(&wanted, 1, kPatienceMilliseconds) <= 0) return;
            const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
            if (count > 0) {
                received.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
                // Zero bytes mean that the last writer has closed. EAGAIN and EINTR are passing
                // states and go back to poll.
                return;
            }
        }
    });
    try {
        write();
    } catch (...) {
        // The thread has to be joined before the exception leaves, because destroying a running
        // std::thread ends the program, and the reader still uses the descriptor and the buffer.
        reader.join();
        ::close(descriptor);
        throw;
    }
    // Once joined, the reader no longer touches `received`, so the string needs no lock.
    reader.join();
    ::close(descriptor);
    return received;
}
#endif

// NestedElements(2, "g", "x") gives <g><g>x</g></g>, and depth 0 gives the inner text alone.
std::string NestedElements(int depth, const std::string& tag, const std::string& inner) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<" + tag + ">";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "</" + tag + ">";
    return text;
}

std::array<unsigned char, 256> AsciiUpperCase() {
    std::array<unsigned char, 256> map{};
    // An int counter, since an unsigned char would wrap from 255 to 0 and the loop would not end.
    // Bytes from 128 up map to themselves.
    for (int byte = 0; byte < 256; ++byte) {
        map[static_cast<std::size_t>(byte)] =
            static_cast<unsigned char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
    }
    return map;
}

}  // namespace vorla::test
