// PO files through gettext's own reader and writer.
#include <gettext-po.h>

#include <memory>

#include "ProgramInfo.h"
#include "exchange/ExchangeFiles.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"

namespace vorla {

namespace {

// libgettextpo reports problems through a handler of plain functions; the first one is
// kept here and raised after the call. A fatal one must not return to the library.
struct PoProblem {
    bool found = false;
    long long line = 0;
    std::string message;
};
thread_local PoProblem* currentProblem = nullptr;

void Note(int severity, const char* filename, std::size_t lineno, const char* text) {
    if (currentProblem == nullptr || severity == PO_SEVERITY_WARNING || currentProblem->found) return;
    currentProblem->found = true;
    currentProblem->line = filename != nullptr && lineno != static_cast<std::size_t>(-1)
                               ? static_cast<long long>(lineno)
                               : 0;
    currentProblem->message = text != nullptr ? text : "invalid PO file";
    while (!currentProblem->message.empty() && currentProblem->message.back() == '\n') currentProblem->message.pop_back();
}

void OnError(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t, int,
             const char* text) {
    Note(severity, filename, lineno, text);
    if (severity == PO_SEVERITY_FATAL_ERROR) throw ExchangeFileError(currentProblem->line, currentProblem->message);
}

void OnError2(int severity, po_message_t, const char* filename, std::size_t lineno, std::size_t, int,
              const char* text, po_message_t, const char*, std::size_t, std::size_t, int, const char*) {
    OnError(severity, nullptr, filename, lineno, 0, 0, text);
}

const po_xerror_handler kHandler = {OnError, OnError2};

// Collects the problem of one library call and raises it afterwards.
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

std::string Utf8(const QString& text) {
    return text.toStdString();
}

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

}  // namespace

void WritePo(const ExchangeHeader& header, const std::vector<ExchangeUnit>& units, bool templateOnly,
             const std::string& path) {
    PoFile file(po_file_create());
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    po_message_t head = po_message_create();
    po_message_set_msgid(head, "");
    po_message_set_msgstr(head, HeaderText(header).c_str());
    po_message_insert(iterator.get(), head);
    for (const ExchangeUnit& unit : units) {
        po_message_t message = po_message_create();
        po_message_set_msgctxt(message, unit.key.c_str());
        po_message_set_msgid(message, Utf8(unit.source).c_str());
        po_message_set_msgstr(message, templateOnly ? "" : Utf8(unit.target).c_str());
        std::string comments;
        if (unit.number > 0) comments += "Entry " + std::to_string(unit.number) + "\n";
        if (unit.notInReference) comments += "not in the reference\n";
        if (header.carNames) comments += "at most 32 bytes in the file's code page\n";
        po_message_set_extracted_comments(message, comments.c_str());
        po_message_insert(iterator.get(), message);
    }
    iterator.reset();
    // gettext opens the file by a narrow name: on Windows one the C library understands.
    const std::string name = platform::PathForCLibrary(path);
    ProblemScope scope;
    try {
        po_file_write(file.get(), name.c_str(), &kHandler);
    } catch (const ExchangeFileError& error) {
        throw platform::IoError("Cannot write", path, error.what());
    }
    if (scope.Problem().found) throw platform::IoError("Cannot write", path, scope.Problem().message);
}

std::vector<ImportedUnit> ReadPo(const std::string& path) {
    PoFile file;
    const std::string name = platform::PathForCLibrary(path);
    {
        ProblemScope scope;
        file.reset(po_file_read(name.c_str(), &kHandler));
        if (scope.Problem().found) throw ExchangeFileError(scope.Problem().line, scope.Problem().message);
    }
    if (!file) throw ExchangeFileError(0, "the file could not be read as PO");
    std::vector<ImportedUnit> units;
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    while (po_message_t message = po_next_message(iterator.get())) {
        const char* context = po_message_msgctxt(message);
        const char* msgid = po_message_msgid(message);
        // The header, and entries a tool has put aside, are no units.
        if (po_message_is_obsolete(message) || (context == nullptr && msgid != nullptr && *msgid == '\0')) continue;
        ImportedUnit unit;
        unit.key = context != nullptr ? context : "";
        const char* target = po_message_msgstr(message);
        unit.target = QString::fromUtf8(target != nullptr ? target : "");
        unit.skipped = unit.target.isEmpty() || po_message_is_fuzzy(message);
        units.push_back(std::move(unit));
    }
    return units;
}

}  // namespace vorla
