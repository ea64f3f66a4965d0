#include "cli/VorlaStrings.h"

#include <exception>
#include <ostream>

#include "data/EntryTable.h"
#include "data/FileAccess.h"
#include "data/FileKind.h"
#include "data/ProgressSink.h"
#include "data/SaveWithBackup.h"
#include "platform/FileFunctions.h"

namespace vorla::cli {

namespace {

constexpr char kUsage[] =
    "Usage: vorla-strings COMMAND FILE\n"
    "\n"
    "Reads and writes the string files of Vorla: text databases (textdb_XX.def),\n"
    "carindex.def and carcyclopedia.def. The kind is told from the content.\n"
    "\n"
    "Commands:\n"
    "  dump FILE     print the kind, then one line per entry: number, ID and text,\n"
    "                separated by tabs; bytes outside printable ASCII as \\xHH\n"
    "  resave FILE   load the file and save it unchanged, through a backup copy,\n"
    "                exactly as opening and saving in the editor does\n"
    "  --help        show this help\n"
    "\n"
    "Exit codes: 0 success, 1 the file cannot be opened or is not valid for its kind,\n"
    "2 usage error, 3 the save failed (the file is as it was before),\n"
    "4 the output could not be written.\n";

struct LoadedFile {
    ProbedFile probed;
    EntryTable table;
    CarRecordSizes recordSizes;
};

// Probe and reader, as the editor's Open command runs them. On failure prints the editor's
// load error and the reason, and returns false.
bool Load(const std::string& path, LoadedFile& file, std::ostream& err) {
    try {
        file.probed = DetectFileKind(path);
        NullProgress progress;
        LoadFileOfKind(file.probed.kind, path, file.probed.size, file.table, TableLayout{0, "No."}, progress,
                       file.recordSizes);
        return true;
    } catch (const std::exception& error) {
        err << platform::FileNamePart(path) << " is not a valid Vorla text file!\n" << error.what() << '\n';
        return false;
    }
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    LoadedFile file;
    if (!Load(path, file, err)) return kExitInvalidFile;
    const bool withIds = file.probed.kind == FileKind::Text;
    out << "kind\t" << FileKindName(file.probed.kind) << '\n';
    for (int row = 1; row < file.table.RowCount(); ++row) {
        out << file.table.Cell(0, row) << '\t' << (withIds ? file.table.Cell(1, row) : std::string_view()) << '\t'
            << EscapeBytes(file.table.Cell(2, row)) << '\n';
    }
    out.flush();
    return kExitSuccess;
}

int Resave(const std::string& path, std::ostream& err) {
    LoadedFile file;
    if (!Load(path, file, err)) return kExitInvalidFile;
    const SaveOutcome outcome = SaveWithBackup(path, [&](const std::string& target) {
        NullProgress progress;
        SaveFileOfKind(file.probed.kind, target, file.table, file.recordSizes, progress);
    });
    if (outcome.Saved()) return kExitSuccess;
    err << "Error while saving!\n" << outcome.reason << '\n';
    if (outcome.result == SaveOutcome::Result::RestoreFailed) {
        err << "The content from before the save is in the backup \"" << outcome.backupPath << "\".\n";
    }
    return kExitSaveFailed;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == '\\') {
            escaped += "\\\\";
        } else if (value >= 0x20 && value <= 0x7E) {
            escaped += byte;
        } else {
            escaped += "\\x";
            escaped += kHex[value >> 4];
            escaped += kHex[value & 0x0F];
        }
    }
    return escaped;
}

int RunVorlaStrings(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << kUsage;
        return kExitSuccess;
    }
    if (arguments.size() == 2 && arguments[0] == "dump") return Dump(arguments[1], out, err);
    if (arguments.size() == 2 && arguments[0] == "resave") return Resave(arguments[1], err);
    if (arguments.empty()) {
        err << "vorla-strings: a command is missing\n\n";
    } else if (arguments[0] != "dump" && arguments[0] != "resave") {
        err << "vorla-strings: unknown command \"" << arguments[0] << "\"\n\n";
    } else {
        err << "vorla-strings: " << arguments[0] << " takes exactly one FILE\n\n";
    }
    err << kUsage;
    return kExitUsage;
}

}  // namespace vorla::cli
