// PO files through gettext's own reader and writer.
//
// libgettextpo holds a whole catalog in memory at several hundred bytes a message, more
// than the texts themselves; a million entries would take most of a gigabyte. So both
// directions go a chunk of messages at a time through a scratch file: each chunk is a
// complete PO file of its own, read or written by the library, and the chunks are joined
// (writing) or split at message boundaries (reading) by us.
#include <gettext-po.h>


#include <memory>

#include "ProgramInfo.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/PoChunks.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"
#include "platform/Charset.h"

namespace vorla {

namespace {

// libgettextpo reports problems through a handler of plain C functions, which must never
// be left by an exception: the handler records the first problem and returns (also from a
// "fatal" one: the library then frees what it read and returns), and our code raises it
// after the library call has returned.
struct PoProblem {
    bool found = false;
    long long line = 0;
    std::string message;
};
thread_local PoProblem* currentProblem = nullptr;

void Note(int severity, const char* filename, std::size_t lineno, const char* text) noexcept {
    if (currentProblem == nullptr || severity == PO_SEVERITY_WARNING || currentProblem->found) return;
    try {
        currentProblem->line = filename != nullptr && lineno != static_cast<std::size_t>(-1)
                                   ? static_cast<long long>(lineno)
                                   : 0;
        currentProblem->message = text != nullptr ? text : "invalid PO file";
        while (!currentProblem->message.empty() && currentProblem->message.back() == '\n') {
            currentProblem->message.pop_back();
        }
    } catch (...) {
        currentProblem->message.clear();  // out of memory: the problem is still known
    }
    currentProblem->found = true;
}

extern "C" void OnPoError(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t, int,
                          const char* text) {
    Note(severity, filename, lineno, text);
}

extern "C" void OnPoError2(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t, int,
                           const char* text, po_message_t, const char*, std::size_t, std::size_t, int, const char*) {
    Note(severity, filename, lineno, text);
}

const po_xerror_handler kHandler = {OnPoError, OnPoError2};

// Collects the problem of one library call, to be raised after it.
class ProblemScope {
public:
    ProblemScope() { currentProblem = &problem_; }
    ~ProblemScope() { currentProblem = nullptr; }
    ProblemScope(const ProblemScope&) = delete;
    ProblemScope& operator=(const ProblemScope&) = delete;
    const PoProblem& Problem() const { return problem_; }

private:
    PoProblem problem_;
};

struct PoFileDeleter {
    void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, PoFileDeleter>;

struct IteratorDeleter {
    void operator()(po_message_iterator_t iterator) const { po_message_iterator_free(iterator); }
};
using PoIterator = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorDeleter>;

std::string HeaderText(const ExchangeHeader& header) {
    return "Project-Id-Version: " + header.fileName +
           "\n"
           "Report-Msgid-Bugs-To: \n"
           "PO-Revision-Date: \n"
           "Last-Translator: \n"
           "Language-Team: \n"
           "Language: " +
           (header.targetLanguage == "und" ? std::string() : header.targetLanguage) +
           "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "X-Generator: vorla-strings " +
           kProgramVersion + "\n";
}

// The translator's comments (#.) of a unit: its key, and what bounds its text.
std::string Comments(const ExchangeHeader& header, const ExchangeUnit& unit) {
    std::string comments = "Key " + unit.key;
    comments += unit.number > 0 ? ", entry " + std::to_string(unit.number) : std::string(", only in the reference");
    comments += '\n';
    if (unit.notInReference) comments += "not in the reference\n";
    if (header.carNames) {
        comments += "at most 32 bytes in the file's code page";
        if (!header.codePageName.empty()) comments += " (" + header.codePageName + ")";
        comments += '\n';
    }
    return comments;
}

class PoWriter final : public UnitWriter {
public:
    PoWriter(const ExchangeHeader& header, bool templateOnly, const std::string& path)
        : header_(header), headerText_(HeaderText(header)), templateOnly_(templateOnly), path_(path), out_(path) {}

    void Write(const std::vector<ExchangeUnit>& units) override {
        PoFile file(po_file_create());
        {
            PoIterator iterator(po_message_iterator(file.get(), nullptr));
            po_message_t head = po_message_create();
            po_message_set_msgid(head, "");
            po_message_set_msgstr(head, headerText_.c_str());
            po_message_insert(iterator.get(), head);
            for (const ExchangeUnit& unit : units) {
                po_message_t message = po_message_create();
                po_message_set_msgctxt(message, unit.key.c_str());
                po_message_set_msgid(message, unit.source.toUtf8().constData());
                const bool empty = templateOnly_ || unit.state == UnitState::Untranslated;
                po_message_set_msgstr(message, empty ? "" : unit.target.toUtf8().constData());
                po_message_set_extracted_comments(message, Comments(header_, unit).c_str());
                if (unit.format != FormatFlag::None) {
                    po_message_set_format(message, "c-format", unit.format == FormatFlag::CFormat ? 1 : 0);
                }
                if (!templateOnly_ && unit.state == UnitState::NeedsReview) {
                    po_message_set_fuzzy(message, 1);
                    // "#| msgid": the source of the translation, as msgmerge keeps it.
                    if (unit.previousSource) {
                        po_message_set_prev_msgid(message, unit.previousSource->toUtf8().constData());
                    }
                }
                po_message_insert(iterator.get(), message);
            }
        }
        {
            ProblemScope scope;
            po_file_write(file.get(), scratch_.LibraryName().c_str(), &kHandler);
            if (scope.Problem().found) throw platform::IoError("Cannot write", path_, scope.Problem().message);
        }
        file.reset();
        const QByteArray bytes = ReadBytesFile(scratch_.Path());
        // Each chunk is a file with the header; the second one and those after it go on
        // from the blank line after it, as one file of all units would.
        if (first_) {
            out_.Append(bytes);
            first_ = false;
        } else {
            const qsizetype end = bytes.indexOf("\n\n");
            if (end >= 0) out_.Append(QByteArrayView(bytes).sliced(end + 1));
        }
    }

    void Finish() override {
        if (first_) Write({});
        out_.Finish();
    }

private:
    ExchangeHeader header_;
    std::string headerText_;
    bool templateOnly_;
    std::string path_;
    AppendingFile out_;
    platform::ScratchFile scratch_{"vorla-po-"};
    bool first_ = true;
};

// Reads one chunk (a PO file of its own in the scratch file) and hands out its units. The
// library's line numbers are those of the chunk: `lineOffset` makes them the file's.
void ReadChunk(const platform::ScratchFile& scratch, long long lineOffset, platform::Charset* decoder,
               const UnitVisitor& visit) {
    PoFile file;
    {
        ProblemScope scope;
        file.reset(po_file_read(scratch.LibraryName().c_str(), &kHandler));
        if (scope.Problem().found) {
            const long long line = scope.Problem().line > 0 ? scope.Problem().line + lineOffset : 0;
            throw ExchangeFileError(line, scope.Problem().message);
        }
    }
    if (!file) throw ExchangeFileError(0, "the file could not be read as PO");
    auto text = [&](const char* bytes) {
        if (bytes == nullptr) return QString();
        return decoder != nullptr ? decoder->Decode(QByteArrayView(bytes)) : platform::TextOfUtf8(bytes);
    };
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    while (po_message_t message = po_next_message(iterator.get())) {
        const char* context = po_message_msgctxt(message);
        const char* msgid = po_message_msgid(message);
        // The header, and entries a tool has put aside, are no units.
        if (po_message_is_obsolete(message) || (context == nullptr && msgid != nullptr && *msgid == '\0')) continue;
        ImportedUnit unit;
        unit.key = text(context != nullptr ? context : "").toStdString();
        unit.source = text(msgid);
        unit.target = text(po_message_msgstr(message));
        unit.state = unit.target.isEmpty()           ? TargetState::Empty
                     : po_message_is_fuzzy(message) ? TargetState::Fuzzy
                                                    : TargetState::Translated;
        visit(unit);
    }
}

}  // namespace

std::unique_ptr<UnitWriter> MakePoWriter(const ExchangeHeader& header, bool templateOnly, const std::string& path) {
    return std::make_unique<PoWriter>(header, templateOnly, path);
}

void ReadPo(const std::string& path, const UnitVisitor& visit, std::size_t chunkBytes) {
    platform::BinaryFile in = platform::BinaryFile::OpenReadOnly(path);
    PoChunks chunks(in, chunkBytes);
    platform::ScratchFile scratch("vorla-po-");
    std::optional<platform::Charset> decoder;
    PoChunk chunk;
    bool first = true;
    while (chunks.Next(chunk)) {
        if (first) {
            first = false;
            // Texts in UTF-8 unless the header names another character set.
            const std::string charset = PoHeaderCharset(chunk.bytes);
            if (!IsUtf8Charset(charset)) {
                decoder.emplace(QString::fromStdString(charset));
                if (!decoder->IsValid()) {
                    throw ExchangeFileError(1, "the character set \"" + charset + "\" is not known");
                }
                chunks.SetHeader(charset);
            }
        }
        if (!decoder) {
            const long long bad = FirstLineNotUtf8(chunk.bytes, chunk.firstLine);
            if (bad > 0) throw ExchangeFileError(bad, kNotUtf8);
        }
        // libgettextpo hands out every string as a C string, so a NUL in a text (a zero
        // byte, or an escape the library turns into one) silently ends it there, and a
        // message gives no hint that it was cut. Its raw bytes are the only reliable
        // witness, so each piece is searched before the library sees it. Another character
        // set is searched decoded: in some (Shift_JIS, Big5) a backslash byte can be the
        // second half of a character.
        {
            const long long bad =
                decoder ? FirstLineWithNul(decoder->Decode(QByteArrayView(chunk.bytes)).toUtf8().toStdString(),
                                           chunk.firstLine)
                        : FirstLineWithNul(chunk.bytes, chunk.firstLine);
            if (bad > 0) throw ExchangeFileError(bad, kPoNul);
        }
        {
            platform::BinaryFile file = platform::BinaryFile::Create(scratch.Path());
            file.WriteAt(0, chunk.prefix.data(), chunk.prefix.size());
            file.WriteAt(static_cast<std::int64_t>(chunk.prefix.size()), chunk.bytes.data(), chunk.bytes.size());
            file.Close();
        }
        ReadChunk(scratch, chunk.firstLine - 1 - chunk.prefixLines, decoder ? &*decoder : nullptr, visit);
    }
}

}  // namespace vorla
