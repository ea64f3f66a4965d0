#include "cli/VorlaStrings.h"

#include <charconv>
#include <exception>
#include <ostream>

#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "document/Document.h"
#include "document/Messages.h"
#include "platform/FileFunctions.h"
#include "platform/SystemLanguage.h"

namespace vorla::cli {

namespace {

constexpr char kUsage[] =
    "Usage: vorla-strings [--code-page N] COMMAND FILE\n"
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
    "Options:\n"
    "  --code-page N the Windows code page of the texts, 1250 to 1258 (default: the\n"
    "                system's, as the editor takes it); dump prints bytes either way\n"
    "\n"
    "Exit codes: 0 success, 1 the file cannot be opened or is not valid for its kind,\n"
    "2 usage error, 3 the save failed (the file is as it was before),\n"
    "4 the output could not be written.\n";

// Opens the file as the editor's Open command does. On failure prints the editor's load
// error and the reason, and returns false.
bool Load(const std::string& path, Document& document, std::ostream& err) {
    std::string reason;
    try {
        NullProgress progress;
        const LoadOutcome outcome = document.Open(path, progress);
        if (outcome.loaded) return true;
        reason = outcome.reason;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    err << platform::FileNamePart(path) << messages::kLoadErrorSuffix << '\n' << reason << '\n';
    return false;
}

int Dump(const std::string& path, int codePage, std::ostream& out, std::ostream& err) {
    Document document;
    document.SetCodePageNumber(codePage);
    if (!Load(path, document, err)) return kExitInvalidFile;
    const bool withIds = document.CurrentKind() == FileKind::Text;
    const EntryTable& table = document.Table();
    out << "kind\t" << FileKindName(document.CurrentKind()) << '\n';
    for (int row = 1; row < table.RowCount(); ++row) {
        out << table.Cell(kNumberColumn, row) << '\t' << (withIds ? table.Cell(kIdColumn, row) : std::string_view())
            << '\t' << EscapeBytes(table.Cell(kTextColumn, row)) << '\n';
    }
    out.flush();
    return kExitSuccess;
}

int Resave(const std::string& path, int codePage, std::ostream& err) {
    Document document;
    document.SetCodePageNumber(codePage);
    if (!Load(path, document, err)) return kExitInvalidFile;
    NullProgress progress;
    const SaveOutcome outcome = document.Save(progress);
    if (outcome.Saved()) return kExitSuccess;
    err << messages::kSaveError << '\n' << outcome.reason << '\n';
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

int RunVorlaStrings(const std::vector<std::string>& givenArguments, std::ostream& out, std::ostream& err) {
    if (givenArguments.size() == 1 && (givenArguments[0] == "--help" || givenArguments[0] == "-h")) {
        out << kUsage;
        return kExitSuccess;
    }
    // The options may stand anywhere; what is left is the command and its file.
    std::vector<std::string> arguments;
    int codePage = Document().CodePageNumber();
    for (std::size_t i = 0; i < givenArguments.size(); ++i) {
        if (givenArguments[i] != "--code-page") {
            arguments.push_back(givenArguments[i]);
            continue;
        }
        const std::string number = i + 1 < givenArguments.size() ? givenArguments[++i] : std::string();
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), codePage);
        if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() || codePage < platform::kFirstWindowsCodePage ||
            codePage > platform::kLastWindowsCodePage) {
            err << "vorla-strings: --code-page takes a number from 1250 to 1258, not \"" << number << "\"\n\n"
                << kUsage;
            return kExitUsage;
        }
    }
    if (arguments.size() == 2 && arguments[0] == "dump") return Dump(arguments[1], codePage, out, err);
    if (arguments.size() == 2 && arguments[0] == "resave") return Resave(arguments[1], codePage, err);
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
