#include "ExchangeFuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/ExchangeFiles.h"
#include "platform/BinaryFile.h"

namespace vorla::fuzz {

namespace {

// One scratch file per process and extension, on a memory filesystem where there is one.
const std::string& ScratchStem() {
    // Worked out once per process. The process id keeps fuzzers running side by side from writing
    // over each other's files.
    static const std::string stem = [] {
        const char* shm = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        return std::string(shm != nullptr ? shm : "/tmp") + "/vorla-fuzz-" + std::to_string(::getpid());
    }();
    return stem;
}

void RemoveScratch() {
    for (const char* extension : {".po", ".csv"}) ::unlink((ScratchStem() + extension).c_str());
}

const std::string& ScratchPath(const char* extension) {
    // Registered once the stem exists, so it runs before that is destroyed.
    ScratchStem();
    [[maybe_unused]] static const int removal = std::atexit(RemoveScratch);
    // The reference returned is to this one string, so a call with another extension changes what
    // an earlier caller holds.
    static std::string path;
    path = ScratchStem() + extension;
    return path;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    platform::BinaryFile file = platform::BinaryFile::Create(path);
    file.WriteAt(0, data, size);
    file.Close();
}

// Aborting makes the fuzzer treat the input as a crash and keep it. Exit handlers don't run then,
// so the scratch file stays behind.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "exchange reader failed: %s\n", what);
    std::abort();
}

struct Read {
    bool valid = false;
    std::vector<std::string> units;  // key, source, target and the target's state, joined
};

template <typename Reader>
Read ReadWith(Reader read) {
    Read result;
    try {
        read([&](ImportedUnit& unit) {
            result.units.push_back(unit.key + '\x1F' + unit.source.toStdString() + '\x1F' + unit.target.toStdString() +
                                   '\x1F' + std::to_string(static_cast<int>(unit.state)));
        });
        result.valid = true;
    } catch (const ExchangeFileError&) {
        result.units.clear();  // the right answer to a bad file
    }
    return result;
}

// The units of a read, escaped, for the log of a failing input (CI shows the log only).
void PrintUnits(const char* how, const Read& read) {
    std::fprintf(stderr, "%s: %zu units\n", how, read.units.size());
    for (const std::string& unit : read.units) {
        std::string shown;
        for (const char c : unit) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == 0x1F) {
                shown += " | ";
            } else if (byte < 0x20 || byte >= 0x7F || c == '\\') {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                shown += escaped;
            } else {
                shown += c;
            }
        }
        std::fprintf(stderr, "  %s\n", shown.c_str());
    }
}

}  // namespace

int PoReader(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchPath(".po");
    WriteFile(path, data, size);
    const Read whole = ReadWith([&](const UnitVisitor& visit) { ReadPo(path, visit, std::size_t{1} << 30); });
    const Read pieces = ReadWith([&](const UnitVisitor& visit) { ReadPo(path, visit, 64); });
    // gettext's checks across the whole file (a message defined twice) may refuse what
    // pieces of it pass; never the other way round.
    if (whole.valid && !pieces.valid) Fail("a PO file read whole is refused in pieces");
    if (whole.valid && whole.units != pieces.units) {
        PrintUnits("whole", whole);
        PrintUnits("in pieces", pieces);
        Fail("a PO file reads differently in pieces");
    }
    return 0;
}

int XliffReader(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadWith([&](const UnitVisitor& visit) { ReadXliff(bytes, visit); });
    return 0;
}

int CsvReader(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<ImportedUnit> units;
    try {
        ReadCsv(bytes, [&](ImportedUnit& unit) { units.push_back(unit); });
    } catch (const ExchangeFileError&) {
        return 0;
    }
    std::vector<ExchangeUnit> written;
    for (const ImportedUnit& unit : units) {
        ExchangeUnit out;
        out.key = unit.key;
        out.source = unit.source;
        out.target = unit.target;
        written.push_back(out);
    }
    const std::string& path = ScratchPath(".csv");
    {
        std::unique_ptr<UnitWriter> writer = MakeCsvWriter(path);
        writer->Write(written);
        writer->Finish();
    }
    const Read back = ReadWith([&](const UnitVisitor& visit) { ReadCsv(ReadBytesFile(path), visit); });
    if (!back.valid) Fail("a CSV file of our own writing is refused");
    std::vector<std::string> expected;
    for (const ImportedUnit& unit : units) {
        expected.push_back(unit.key + '\x1F' + unit.source.toStdString() + '\x1F' + unit.target.toStdString() +
                           '\x1F' + std::to_string(static_cast<int>(unit.state)));
    }
    if (back.units != expected) Fail("the units of a CSV file read back differently");
    return 0;
}

}  // namespace vorla::fuzz
