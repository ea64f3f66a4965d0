#include "cli/VorlaStrings.h"

#include <cstdlib>
#include <exception>
#include <optional>
#include <ostream>


#include "ProgramInfo.h"
#include "cli/CommandOptions.h"
#include "cli/TmCommands.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "document/Document.h"
#include "document/EditingRules.h"
#include "document/Messages.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/ImportFlow.h"
#include "platform/CodePage.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"
#include "platform/OutputFile.h"

namespace vorla::cli {

namespace {

constexpr char kUsage[] =
    "Usage: vorla-strings [OPTIONS] COMMAND FILE [IN]\n"
    "\n"
    "Reads and writes the string files of Vorla: text databases (textdb_XX.def),\n"
    "carindex.def and carcyclopedia.def. The kind is told from the content.\n"
    "\n"
    "Commands:\n"
    "  dump FILE       print the kind, then one line per entry: number, ID and text,\n"
    "                  separated by tabs; bytes outside printable ASCII as \\xHH\n"
    "  resave FILE     load the file and save it unchanged, through a backup copy,\n"
    "                  exactly as opening and saving in the editor does\n"
    "  export [--format po|pot|xliff|csv] [--reference REF] [--reference-code-page N]\n"
    "         [--mark-warnings] [-o OUT] FILE\n"
    "                  write FILE for translation tools: one unit per entry, keyed by\n"
    "                  its ID (ID#2, ID#3, ... where an ID repeats; the entry number in a\n"
    "                  car file), REF's texts as sources; to OUT (replaced whole) or\n"
    "                  the standard output; the format from OUT's extension, else PO.\n"
    "                  With REF, entries still untranslated go out with empty targets\n"
    "                  (XLIFF: state needs-translation) and REF's entries FILE lacks\n"
    "                  come in REF's order; --mark-warnings marks entries whose checks\n"
    "                  fail as fuzzy (XLIFF: needs-review-translation), as entries\n"
    "                  marked to review or whose source changed always go; a changed one\n"
    "                  names the source it was translated from (PO: #| msgid; XLIFF: an\n"
    "                  alt-trans). Sources with printf placeholders are marked c-format,\n"
    "                  other '%' no-c-format\n"
    "  import [--format po|xliff|csv] [--reference REF] [--reference-code-page N]\n"
    "         [--fuzzy=skip|review] [--match key|source] [--add-missing] [--dry-run]\n"
    "         [--verbose] FILE IN\n"
    "                  write IN's translations into FILE through a backup copy (all or\n"
    "                  nothing, only when something changed); each unit goes to the\n"
    "                  entry of its key, or with --match source (needs REF: a catalogue\n"
    "                  another tool made, msgid the English text, no msgctxt) to every\n"
    "                  entry whose text in REF is its source; empty, fuzzy and unfinished\n"
    "                  (XLIFF needs-*, new) ones are skipped, and so is the end marker\n"
    "                  (99999999). With REF, each translation taken marks its entry\n"
    "                  translated (also one equal to its source, or unchanged), from IN's\n"
    "                  source: one from an older source shows as source changed; the\n"
    "                  state is saved beside FILE. --fuzzy=review (needs REF) takes\n"
    "                  fuzzy ones (XLIFF needs-review-*, needs-adaptation, needs-l10n)\n"
    "                  and marks their entries to review. --add-missing adds every\n"
    "                  entry of IN that FILE lacks (text databases, in IN's order, before\n"
    "                  the end marker; without a translation with its source text);\n"
    "                  --dry-run writes nothing; --verbose names the keys skipped and\n"
    "                  not in FILE. Texts whose placeholders, tags, blanks or line breaks\n"
    "                  differ from their sources are named as warnings. The last line\n"
    "                  on stderr: N changed, M unchanged, S skipped, K not in file\n"
    "                  (and, with --add-missing, A added)\n"
    "  status --reference REF [--reference-code-page N] [--list] FILE\n"
    "                  how far FILE's translation of REF is: the entries by state\n"
    "                  (translated, with warnings, needs review, source changed -\n"
    "                  REF's text is not the one an entry was translated from -,\n"
    "                  untranslated, not in the reference) and REF's entries FILE lacks;\n"
    "                  --list adds a line STATE<TAB>KEY for every entry still to work on.\n"
    "                  Decisions come from FILE.state, which the editor keeps beside FILE\n"
    "  check --reference REF [--reference-code-page N] [--checks CHECKS]\n"
    "        [--report OUT.html] FILE...\n"
    "                  check each FILE's translation of REF: the built-in checks\n"
    "                  (placeholders, tags, blanks, line breaks) and those of the checks\n"
    "                  file (CHECKS, else vorla-checks.conf in FILE's folder when there is\n"
    "                  one: limits, the game's font, punctuation, numbers, spaces,\n"
    "                  capitals, control codes, forbidden text). One line per finding,\n"
    "                  FILE:KEY: CHECK: MESSAGE, where an error's message starts with\n"
    "                  \"error:\"; then FILE's entries by state and its findings by check.\n"
    "                  Errors: a car name longer than 32 bytes, a control code lost, a\n"
    "                  limit in bytes exceeded. The checks file's faults go to stderr,\n"
    "                  each with its line; the rest of it applies. --report writes the\n"
    "                  same as an HTML page. Exit code 1 when there is an error, 2 for a\n"
    "                  FILE, REF or CHECKS that cannot be read\n"
    "  tm add|import|export|suggest, pretranslate, glossary import|export|list, spell\n"
    "                  the translation memory, filling untranslated entries from it,\n"
    "                  the glossary, and the spelling check:\n"
    "                  see vorla-strings tm --help\n"
    "  --help          show this help\n"
    "  --version       show the version\n"
    "\n"
    "Options:\n"
    "  --code-page N   the Windows code page of the texts, 1250 to 1258 (default: the\n"
    "                  one of the language in FILE's name, as the editor takes it:\n"
    "                  textdb_pl.def 1250, textdb_ru.def 1251, ...; for a name without\n"
    "                  one, such as carindex.def, the system's); dump prints bytes\n"
    "                  either way\n"
    "  --reference-code-page N\n"
    "                  export, import, status: REF's code page (default: the one of the\n"
    "                  language in REF's name, else FILE's)\n"
    "  --force         resave and import: save a write-protected FILE too, removing\n"
    "                  its protection (without it, such a file is left alone)\n"
    "\n"
    "An option's value follows it (--format po) or is joined to it (--fuzzy=review).\n"
    "\n"
    "Bytes these formats cannot carry as text (0x00 and control bytes other than tab,\n"
    "line feed and carriage return) travel as the private-use character U+F7xx, xx the\n"
    "byte in hexadecimal, and come back as the byte.\n"
    "\n"
    "Exit codes: 0 success, 1 FILE or REF cannot be opened or is not valid for its kind,\n"
    "2 usage error, 3 the save failed (the file is as it was before),\n"
    "4 the output could not be written, 5 IN is not a valid file of its format,\n"
    "6 some texts cannot be stored in FILE (not in its code page, or a car name\n"
    "longer than 32 bytes; each named, nothing is written).\n";

// Names a backup that a save which did not finish left beside the file: it may hold the
// only complete copy of its content.
void WarnOfLeftBackup(const std::string& path, std::ostream& err) {
    // Only a warning: the command goes on and its exit code stays the same. Which copy is newer is
    // told because that decides whether the backup or the file is worth keeping.
    if (const std::optional<LeftBackup> backup = LeftBackupBeside(path)) {
        err << "vorla-strings: warning: a backup copy from a save that did not finish was found: " << backup->path
            << (backup->fileIsNewer ? " (the file was changed after it was made: the file is newer)"
                                    : " (the file has not been changed since it was made: the backup is newer)")
            << '\n';
    }
}

// Saves the loaded document as the editor's Save does; a write-protected file only with
// --force. Returns the exit code.
int SaveLoaded(Document& document, bool force, const platform::FileLock& lock, std::ostream& err) {
    NullProgress progress;
    // Callers must have taken the lock through LockForChange before they loaded the document.
    // Held() passes that same lock on to the save.
    const SaveOutcome outcome = document.Save(progress, lock.Held(), force);
    if (outcome.Saved()) return kExitSuccess;
    err << messages::kSaveError << '\n';
    // The headline is followed by one reason. Write protection is asked about first, since it is
    // the one failure the user can lift with an option.
    if (outcome.writeProtected) {
        err << platform::FileNamePart(document.CurrentFileName())
            << " is write-protected; --force removes the protection and saves\n";
    } else if (outcome.fileUntouched) {
        // "Not changed" is promised only where the outcome says so; otherwise the reason stands
        // alone.
        err << "The file was not changed: " << outcome.reason << '\n';
    } else {
        err << outcome.reason << '\n';
    }
    // Stands outside the chain above, because a failed restore adds to the reason instead of
    // replacing it: the user needs the path to get the content back.
    if (outcome.result == SaveOutcome::Result::RestoreFailed) {
        err << "The content from before the save is in the backup \"" << outcome.backupPath << "\".\n";
    }
    // Every failed save ends in this one code; the text on `err` tells the cases apart.
    return kExitSaveFailed;
}

// Takes the file's lock for a load, change and save, so that no other program saves it in
// between; false (with the message) when another one holds it.
bool LockForChange(const std::string& path, platform::FileLock& lock, std::ostream& err) {
    // The caller owns the lock object, so that it outlives this function and covers the load and
    // the save that follow. The wait for another program is bounded by the timeout.
    if (lock.Acquire(path, kSaveLockTimeoutMilliseconds)) return true;
    err << messages::kSaveError << '\n' << platform::FileNamePart(path) << " is being saved by another program\n";
    return false;
}

// Opens the file as the editor's Open command does. On failure prints the editor's load
// error and the reason, and returns false.
bool Load(const std::string& path, Document& document, std::ostream& err) {
    // Declared outside the try block, because a load can fail in two ways, by an outcome that is
    // not loaded or by an exception, and both end in the same message below.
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

// Prints the kind, then three fields per entry. No lock is taken, as nothing is written back. A
// text of "Caf" and the byte 0xE9 comes out as Caf\xE9, whatever the code page.
int Dump(const std::string& path, int codePage, std::ostream& out, std::ostream& err) {
    Document document;
    document.SetCodePageNumber(codePage);
    WarnOfLeftBackup(path, err);
    if (!Load(path, document, err)) return kExitInvalidFile;
    const bool withIds = document.CurrentKind() == FileKind::Text;
    const EntryTable& table = document.Table();
    out << "kind\t" << FileKindName(document.CurrentKind()) << '\n';
    // Entries start at row 1, while RowCount() includes row 0: a count of 3 prints rows 1 and 2.
    for (int row = 1; row < table.RowCount(); ++row) {
        // In a car file the ID is left empty but its tab stays, so that the text is the third
        // field for every kind.
        out << table.Cell(kNumberColumn, row) << '\t' << (withIds ? table.Cell(kIdColumn, row) : std::string_view())
            << '\t' << EscapeBytes(table.Cell(kTextColumn, row)) << '\n';
    }
    // A write error shows only in the state of the stream. main checks that state after the
    // success returned here and turns it into kExitOutputFailed.
    out.flush();
    return kExitSuccess;
}

int Resave(const std::string& path, int codePage, bool force, std::ostream& err) {
    Document document;
    document.SetCodePageNumber(codePage);
    // Comes before the lock and the load, so that the user hears of the backup even when one of
    // these fails.
    WarnOfLeftBackup(path, err);
    platform::FileLock lock;
    // Locking after the load would leave a gap in which another program could save, and this save
    // would then put the older content back over it.
    if (!LockForChange(path, lock, err)) return kExitSaveFailed;
    if (!Load(path, document, err)) return kExitInvalidFile;
    return SaveLoaded(document, force, lock, err);
}

}  // namespace

std::string EscapeBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // A lower bound only: a backslash takes two characters and an escaped byte four.
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, 0xE9 would be negative, and the shift below would index before the
        // start of kHex.
        const auto value = static_cast<unsigned char>(byte);
        // Tested before the printable range, which includes the backslash. Doubling it keeps a
        // backslash in the text apart from one that starts an escape.
        if (value == '\\') {
            escaped += "\\\\";
        } else if (value >= 0x20 && value <= 0x7E) {
            escaped += byte;
        } else {
            escaped += "\\x";
            // High half first: 0xE9 gives 14, 'E', and then 9, '9'.
            escaped += kHex[value >> 4];
            escaped += kHex[value & 0x0F];
        }
    }
    return escaped;
}

bool OpenReferenceOf(const std::string& path, const CommandOptions& options, Document& document, std::ostream& err) {
    NullProgress progress;
    const ReferenceOutcome outcome = document.OpenReference(options.reference, progress);
    if (outcome.result == ReferenceOutcome::Result::OtherKind) {
        err << platform::FileNamePart(options.reference) << " cannot be the reference: it is of the kind \""
            << FileKindName(outcome.kind) << "\", " << platform::FileNamePart(path) << " of the kind \""
            << FileKindName(document.CurrentKind()) << "\"\n";
        return false;
    }
    if (outcome.result == ReferenceOutcome::Result::NotLoaded) {
        err << platform::FileNamePart(options.reference) << messages::kLoadErrorSuffix << '\n' << outcome.reason << '\n';
        return false;
    }
    const int referenceCodePage = ReferenceCodePage(options, options.reference, document.CodePageNumber());
    document.SetReferenceCodePage(referenceCodePage, platform::CodePage(referenceCodePage).Characters());
    return true;
}

bool OutputIsInput(const std::string& output, const std::string& input, const char* role, std::ostream& err) {
    // An empty `input` means that no such file was given, as with an export without --reference.
    // SameFile is asked last, when both names stand for files.
    if (output == platform::kStandardOutputName || input.empty() || !platform::SameFile(output, input)) return false;
    err << "vorla-strings: the output \"" << output << "\" is the same file as the " << role << " \"" << input
        << "\"\n";
    return true;
}

namespace {

// Whether `options` holds only what `command` takes.
bool OptionsFit(const std::string& command, const CommandOptions& options, std::ostream& err) {
    const bool exporting = command == "export";
    const bool importing = command == "import";
    const bool status = command == "status";
    const bool checking = command == "check";
    const bool bySource = importing && options.match == ImportMatch::Source;
    const char* misplaced = nullptr;
    const bool takesReference = exporting || importing || status || checking;
    if (!takesReference && !options.reference.empty()) misplaced = "--reference";
    if (!takesReference && options.referenceCodePageGiven) misplaced = "--reference-code-page";
    if (!importing && options.fuzzy) misplaced = "--fuzzy";
    if (!importing && options.match) misplaced = "--match";
    if (!status && options.list) misplaced = "--list";
    if (!exporting && !options.output.empty()) misplaced = "-o";
    if (!importing && options.addMissing) misplaced = "--add-missing";
    if (!importing && options.dryRun) misplaced = "--dry-run";
    if (!importing && options.verbose) misplaced = "--verbose";
    if (!exporting && options.markWarnings) misplaced = "--mark-warnings";
    if (!exporting && !importing && options.format) misplaced = "--format";
    if (!checking && !options.checks.empty()) misplaced = "--checks";
    if (!checking && !options.report.empty()) misplaced = "--report";
    if (importing && options.format == ExchangeFormat::Pot) {
        err << "vorla-strings: import reads po, xliff or csv; a template has no translations\n";
        return false;
    }
    if (misplaced != nullptr) {
        err << "vorla-strings: " << misplaced << " does not go with " << command << "\n";
        return false;
    }
    if (bySource && options.reference.empty()) {
        err << "vorla-strings: import --match source needs --reference REF, whose texts the sources are\n";
        return false;
    }
    if (bySource && options.addMissing) {
        err << "vorla-strings: --add-missing does not go with --match source\n";
        return false;
    }
    if (options.fuzzy == FuzzyUnits::Review && options.reference.empty()) {
        err << "vorla-strings: --fuzzy=review needs --reference: without one no entry can be marked to review\n";
        return false;
    }
    return true;
}

int Export(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& path = options.positional[1];
    const std::string output = options.output.empty() ? std::string(platform::kStandardOutputName) : options.output;
    if (OutputIsInput(output, path, "input", err) || OutputIsInput(output, options.reference, "reference", err)) {
        return kExitUsage;
    }
    Document document;
    document.SetCodePageNumber(FileCodePage(options, path));
    if (!Load(path, document, err)) return kExitInvalidFile;
    if (!options.reference.empty() && !OpenReferenceOf(path, options, document, err)) return kExitInvalidFile;
    const ExchangeFormat format = ChooseExchangeFormat(options.output, options.format, ExchangeFormat::Po);
    const platform::CodePage codePage(document.CodePageNumber());
    const platform::CodePage referenceCodePage(ReferenceCodePage(options, options.reference, document.CodePageNumber()));
    const ExportOptions exportOptions{options.markWarnings};
    try {
        ExportDocument(document, codePage, referenceCodePage, format, exportOptions, output, &out);
        return kExitSuccess;
    } catch (const std::exception& error) {
        err << "vorla-strings: the export could not be written: " << error.what() << '\n';
        return kExitOutputFailed;
    }
}

int Import(const CommandOptions& options, std::ostream& err) {
    const std::string& path = options.positional[1];
    const std::string& in = options.positional[2];
    Document document;
    document.SetCodePageNumber(FileCodePage(options, path));
    // Loaded, changed and saved under the file's lock: no other program's save comes between.
    platform::FileLock lock;
    if (!options.dryRun && !LockForChange(path, lock, err)) return kExitSaveFailed;
    if (!Load(path, document, err)) return kExitInvalidFile;
    if (!options.reference.empty() && !OpenReferenceOf(path, options, document, err)) return kExitInvalidFile;
    const platform::CodePage codePage(document.CodePageNumber());
    const ImportMatch match = options.match.value_or(ImportMatch::Key);
    PreparedImport prepared = PrepareImport(document, codePage,
                                            {in, ChooseExchangeFormat(in, options.format, ExchangeFormat::Po),
                                             options.addMissing, false, options.fuzzy.value_or(FuzzyUnits::Skip), match});
    switch (prepared.result) {
        case PreparedImport::Result::Ready: break;
        case PreparedImport::Result::CannotRead: err << in << ": " << prepared.reason << '\n'; return kExitInvalidInput;
        case PreparedImport::Result::InvalidFile:
            err << in << ":" << prepared.line << ": " << prepared.reason << '\n';
            return kExitInvalidInput;
        case PreparedImport::Result::Refused:
            for (const ImportRefusal& refusal : prepared.refusals) {
                err << DescribeRefusal(refusal, codePage.Name().toStdString()) << '\n';
            }
            err << "Nothing was written.\n";
            return kExitUnencodable;
    }
    for (const ImportWarning& warning : prepared.warnings) {
        err << warning.key << ": warning: " << DescribeWarnings(warning.warnings) << '\n';
    }
    if (options.verbose) {
        if (prepared.skippedKeys.count > 0) err << "Skipped: " << DescribeKeys(prepared.skippedKeys) << '\n';
        if (prepared.unknownKeys.count > 0) err << "Not in file: " << DescribeKeys(prepared.unknownKeys) << '\n';
    }
    if (match == ImportMatch::Key && prepared.MatchedNothing()) {
        err << "None of the units of " << platform::FileNamePart(in) << " has a key of " << platform::FileNamePart(path)
            << " (an ID, ID#2, ...; a car name's number); --match source --reference REF matches them by their "
               "source texts to the entries whose text in REF is the same\n";
    }
    // Saved only when it changes texts, entries or their decisions.
    if (!options.dryRun && ApplyImport(document, prepared) > 0) {
        if (const int saved = SaveLoaded(document, options.force, lock, err); saved != kExitSuccess) return saved;
    }
    err << DescribeSummary(prepared, options.addMissing) << '\n';
    return kExitSuccess;
}

}  // namespace

int RunVorlaStrings(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << kUsage;
        return kExitSuccess;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        out << "vorla-strings " << kProgramVersion << '\n';
        return kExitSuccess;
    }
    if (IsMemoryCommand(arguments)) return RunMemoryCommand(arguments, out, err);
    const std::optional<CommandOptions> read = ReadOptions(arguments, CommandGroup::Files, err);
    if (!read) {
        err << '\n' << kUsage;
        return kExitUsage;
    }
    const CommandOptions& options = *read;
    const std::vector<std::string>& positional = options.positional;
    const std::string command = positional.empty() ? std::string() : positional[0];
    const std::size_t files = command == "import" ? 2 : 1;
    const bool known = command == "dump" || command == "resave" || command == "export" || command == "import" ||
                       command == "status" || command == "check";
    // check takes any number of files, each against the same reference.
    if (command == "check" && positional.size() >= 2 && OptionsFit(command, options, err)) {
        return RunCheck(options, out, err);
    }
    if (known && command != "check" && positional.size() == files + 1 && OptionsFit(command, options, err)) {
        if (command == "dump") return Dump(positional[1], FileCodePage(options, positional[1]), out, err);
        if (command == "resave") {
            return Resave(positional[1], FileCodePage(options, positional[1]), options.force, err);
        }
        if (command == "export") return Export(options, out, err);
        if (command == "status") return RunStatus(options, out, err);
        return Import(options, err);
    }
    if (positional.empty()) {
        err << "vorla-strings: a command is missing\n";
    } else if (!known) {
        err << "vorla-strings: unknown command \"" << command << "\"\n";
    } else if (command == "check" && positional.size() < 2) {
        err << "vorla-strings: check takes one FILE or more\n";
    } else if (command != "check" && positional.size() != files + 1) {
        err << "vorla-strings: " << command << (files == 1 ? " takes exactly one FILE\n" : " takes FILE and IN\n");
    }
    err << '\n' << kUsage;
    return kExitUsage;
}

}  // namespace vorla::cli
