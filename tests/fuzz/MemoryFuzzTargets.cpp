#include "MemoryFuzzTargets.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "memory/Glossary.h"
#include "memory/GlossaryFiles.h"
#include "memory/Tmx.h"

namespace vorla::fuzz {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "TMX or glossary reader failed: %s: \"%s\"\n", what, text.c_str());
    std::abort();
}

std::string Described(const memory::GlossaryTerm& term) {
    return term.term + " | " + term.translation + " | " + term.note + " | " + memory::TermKindName(term.kind);
}

// What a reader gave, read back from our own file: the same terms.
void CheckGlossary(const memory::GlossaryRead& read, const char* format,
                   const std::function<memory::GlossaryRead(const std::vector<memory::GlossaryTerm>&)>& again) {
    for (const memory::GlossaryTerm& term : read.terms) {
        if (term.term.empty() || term.translation.empty()) Fail("a term without a text", Described(term));
    }
    memory::GlossaryRead back;
    try {
        back = again(read.terms);
    } catch (const memory::GlossaryFileError& error) {
        Fail(format, std::string("our own file is refused: ") + error.what());
    }
    if (back.terms.size() != read.terms.size()) Fail(format, "another number of terms comes back");
    for (std::size_t at = 0; at < read.terms.size(); ++at) {
        if (Described(back.terms[at]) != Described(read.terms[at])) {
            Fail(format, Described(read.terms[at]) + " comes back as " + Described(back.terms[at]));
        }
    }
    // Looked for in the texts it holds, and checked against them.
    const memory::GlossaryIndex index(read.terms);
    for (const memory::GlossaryTerm& term : read.terms) {
        index.Findings({1, term.note + " " + term.term, term.translation});
    }
}

// A memory language is a primary subtag in lower case; "und" and "*all*" name none.
void CheckLanguage(const std::string& language) {
    if (language.find_first_of("-_") != std::string::npos) Fail("a language keeps its region", language);
    if (language.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
        Fail("a language keeps its capitals", language);
    }
    if (language == "und" || language == "*all*") Fail("an unknown language is named", language);
}

// The escapes (U+F700 + c) of the control characters XML cannot carry come back as those
// characters; tab, line feed and carriage return are never escaped, so theirs stay.
void CheckUnescaped(const std::string& text) {
    for (std::size_t at = text.find("\xEF\x9C"); at != std::string::npos; at = text.find("\xEF\x9C", at + 1)) {
        if (at + 2 >= text.size()) break;
        const auto low = static_cast<unsigned char>(text[at + 2]);
        const unsigned control = low - 0x80u;  // U+F700 is EF 9C 80
        if (control < 0x20 && control != '\t' && control != '\n' && control != '\r') {
            Fail("a control character stays escaped", text);
        }
    }
}

}  // namespace

int TmxReader(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    memory::TmxReadResult read;
    try {
        read = memory::ReadTmx(device, "fuzz.tmx", 1);
    } catch (const memory::TmxError&) {
        return 0;  // the right answer to a bad file
    }
    if (read.skipped < 0) Fail("a negative count of skipped pairs", std::to_string(read.skipped));
    for (const memory::MemoryUnit& unit : read.units) {
        if (unit.source.empty() || unit.target.empty()) {
            Fail("a pair with an empty text is kept", unit.source + " / " + unit.target);
        }
        if (unit.origin.empty()) Fail("a unit without an origin", unit.source);
        CheckLanguage(unit.sourceLanguage);
        CheckLanguage(unit.targetLanguage);
        CheckUnescaped(unit.source);
        CheckUnescaped(unit.target);
    }
    return 0;
}

int GlossaryReaders(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        CheckGlossary(memory::ReadTbx(bytes, "en", "pl"), "TBX", [](const std::vector<memory::GlossaryTerm>& terms) {
            return memory::ReadTbx(memory::TbxOf(terms, "en", "pl"), "en", "pl");
        });
    } catch (const memory::GlossaryFileError&) {
    }
    try {
        CheckGlossary(memory::ReadGlossaryCsv(bytes), "CSV", [](const std::vector<memory::GlossaryTerm>& terms) {
            return memory::ReadGlossaryCsv(memory::GlossaryCsvOf(terms));
        });
    } catch (const memory::GlossaryFileError&) {
    }
    return 0;
}

}  // namespace vorla::fuzz
