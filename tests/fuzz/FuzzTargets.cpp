#include "FuzzTargets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "data/EntryTable.h"
#include "data/FileAccess.h"
#include "data/FileKind.h"
#include "data/ProgressSink.h"
#include "platform/BinaryFile.h"

namespace vorla::fuzz {

namespace {

// One scratch file per process, on a memory filesystem where there is one.
const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        return std::string(folder != nullptr ? folder : "/tmp") + "/vorla-fuzz-" + std::to_string(::getpid()) + ".def";
    }();
    return path;
}

void RemoveScratch() {
    ::unlink(ScratchPath().c_str());
}

#ifdef _WIN32
// The replay under Wine: a new file for every input is fast enough there.
void WriteScratch(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchPath();
    // Registered once the path exists, so it runs before the path is destroyed.
    [[maybe_unused]] static const int removal = std::atexit(RemoveScratch);
    platform::BinaryFile file = platform::BinaryFile::Create(path);
    file.WriteAt(0, data, size);
    file.Close();
}
#else
// Opened once and written over for every input, then cut to its size: no open, status
// checks and close per input. The saves of RoundTrip write the same file in place (no
// rename), so the descriptor keeps naming it.
void WriteScratch(const std::uint8_t* data, std::size_t size) {
    static const int descriptor = [] {
        const int opened = ::open(ScratchPath().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Registered once the path exists, so it runs before the path is destroyed.
        std::atexit(RemoveScratch);
        return opened;
    }();
    if (descriptor < 0 || (size != 0 && ::pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) ||
        ::ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
        std::perror(ScratchPath().c_str());
        std::abort();
    }
}
#endif

std::string ReadScratch() {
    platform::BinaryFile file = platform::BinaryFile::OpenReadOnly(ScratchPath());
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    file.ReadAt(0, bytes.data(), bytes.size());
    return bytes;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "round trip failed: %s\n", what);
    std::abort();
}

std::vector<std::string> Cells(const EntryTable& table) {
    std::vector<std::string> cells;
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int column = 0; column < table.ColCount(); ++column) cells.emplace_back(table.Cell(column, row));
    }
    return cells;
}


}  // namespace

int Readers(const std::uint8_t* data, std::size_t size) {
    WriteScratch(data, size);
    EntryTable table;
    NullProgress progress;
    CarRecordSizes sizes;
    try {
        const ProbedFile probed = DetectFileKind(ScratchPath());
        LoadFileOfKind(probed.kind, ScratchPath(), probed.size, table, progress, sizes);
    } catch (const std::exception&) {
        return 0;  // a load error is the right answer to a bad file
    }
    if (table.RowCount() < 2 || table.FixedRows() != 1 || table.ColCount() != 3) Fail("a loaded table is malformed");
    return 0;
}

int RoundTrip(const std::uint8_t* data, std::size_t size) {
    WriteScratch(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    EntryTable loaded;
    NullProgress progress;
    CarRecordSizes sizes;
    ProbedFile probed;
    try {
        probed = DetectFileKind(ScratchPath());
        LoadFileOfKind(probed.kind, ScratchPath(), probed.size, loaded, progress, sizes);
    } catch (const std::exception&) {
        return 0;
    }
    try {
        SaveFileOfKind(probed.kind, ScratchPath(), loaded, sizes, progress);
        const std::string saved = ReadScratch();
        // Loaded again the way Reset all changes does: the kind stays, the size is new.
        EntryTable reloaded;
        LoadFileOfKind(probed.kind, ScratchPath(), static_cast<std::int64_t>(saved.size()), reloaded,
                       progress, sizes);
        if (Cells(reloaded) != Cells(loaded)) Fail("the saved file loads to another table");
        if (probed.kind != FileKind::Text) {
            if (saved != input) Fail("an unchanged car file changed");
        } else {
            SaveFileOfKind(probed.kind, ScratchPath(), reloaded, sizes, progress);
            if (ReadScratch() != saved) Fail("saving the same table twice wrote different files");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        Fail("a loaded table could not be saved and loaded again");
    }
    return 0;
}

}  // namespace vorla::fuzz
