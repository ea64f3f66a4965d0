#include "document/DecisionFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "document/Checks.h"
#include "platform/BinaryFile.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"

namespace vorla {

namespace {

constexpr std::string_view kFirstLine = "# Vorla translation state 1";

constexpr std::array<std::pair<unsigned, std::string_view>, 14> kWarningNames{{
    {kPlaceholdersDiffer, "placeholders"},
    {kTagsDiffer, "tags"},
    {kBlanksDiffer, "blanks"},
    {kLineBreaksDiffer, "line-breaks"},
    {kInconsistent, "inconsistent"},
    {kGlossary, "glossary"},
    {kLimitExceeded, "limit"},
    {kFontLacksCharacter, "font"},
    {kFinalPunctuation, "punctuation"},
    {kNumbersDiffer, "numbers"},
    {kDoubledSpaces, "spaces"},
    {kCapitalDiffers, "capital"},
    {kControlCodesDiffer, "control-codes"},
    {kForbiddenText, "forbidden"},
}};

std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool ValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // Most lines are ASCII: eight bytes at a time while they are.
        if (std::uint64_t eight = 0; at + sizeof eight <= text.size()) {
            std::memcpy(&eight, text.data() + at, sizeof eight);
            if ((eight & 0x8080808080808080u) == 0) {
                at += sizeof eight;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        int follow = 0;
        if (lead < 0x80) {
            follow = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
        } else {
            return false;
        }
        if (at + static_cast<std::size_t>(follow) >= text.size()) return false;
        for (int i = 1; i <= follow; ++i) {
            if ((static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]) & 0xC0) != 0x80) return false;
        }
        at += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// The lines of `text`: the arrays made that large at once cost less than growing them.
std::size_t LineCount(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string_view::npos; ++at) ++lines;
    return lines + 1;
}

// Unescapes the `size` bytes at `text` where they stand (they only get fewer) and returns
// how many are left; nothing when a backslash escapes nothing known.
std::optional<std::size_t> UnescapeInPlace(char* text, std::size_t size) {
    std::size_t out = 0;
    for (std::size_t at = 0; at < size; ++at) {
        if (text[at] != '\\') {
            text[out++] = text[at];
            continue;
        }
        if (++at == size) return std::nullopt;
        switch (text[at]) {
            case '\\': text[out++] = '\\'; break;
            case 't': text[out++] = '\t'; break;
            case 'n': text[out++] = '\n'; break;
            case 'r': text[out++] = '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

bool ParseScore(std::string_view text, unsigned char& score) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 100) return false;
    score = static_cast<unsigned char>(value);
    return true;
}

bool ParseProvenance(std::string_view field, DecisionView& decision) {
    const std::size_t space = field.find(' ');
    const std::string_view word = field.substr(0, space);
    const std::string_view score = space == std::string_view::npos ? std::string_view() : field.substr(space + 1);
    static constexpr std::array<std::pair<Provenance, std::string_view>, 6> kWords{{
        {Provenance::Unknown, "-"},
        {Provenance::Typed, "typed"},
        {Provenance::Reference, "reference"},
        {Provenance::Memory, "memory"},
        {Provenance::Imported, "imported"},
        {Provenance::Pretranslated, "pretranslated"},
    }};
    for (const auto& [provenance, name] : kWords) {
        if (word != name) continue;
        decision.provenance = provenance;
        const bool scored = provenance == Provenance::Memory || provenance == Provenance::Pretranslated;
        return scored ? ParseScore(score, decision.score) : space == std::string_view::npos;
    }
    return false;
}

// The writers below put their text at `out` and return where it ends; the caller has made
// room for the longest line (LongestLine).
char* Put(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* PutNumber(long long number, char* out) {
    return std::to_chars(out, out + 20, number).ptr;
}

char* PutKeyText(EntryKey key, char* out) {
    out = PutNumber(static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)), out);
    const auto occurrence = static_cast<std::uint32_t>(key);
    if (occurrence <= 1) return out;
    *out++ = '#';
    return PutNumber(occurrence, out);
}

char* PutProvenance(const DecisionView& decision, char* out) {
    switch (decision.provenance) {
        case Provenance::Unknown: return Put("-", out);
        case Provenance::Typed: return Put("typed", out);
        case Provenance::Reference: return Put("reference", out);
        case Provenance::Memory: out = Put("memory ", out); break;
        case Provenance::Imported: return Put("imported", out);
        case Provenance::Pretranslated: out = Put("pretranslated ", out); break;
    }
    return PutNumber(decision.score, out);
}

char* PutEscaped(std::string_view text, char* out) {
    for (const char c : text) {
        // Only bytes up to '\r' and the backslash need a look.
        if (static_cast<unsigned char>(c) > '\r' && c != '\\') {
            *out++ = c;
            continue;
        }
        switch (c) {
            case '\\': out = Put("\\\\", out); break;
            case '\t': out = Put("\\t", out); break;
            case '\n': out = Put("\\n", out); break;
            case '\r': out = Put("\\r", out); break;
            default: *out++ = c;
        }
    }
    return out;
}

bool ParseDismissed(std::string_view field, unsigned& dismissed) {
    dismissed = 0;
    if (field == "-") return true;
    for (const std::string_view name : Split(field, ',')) {
        bool known = false;
        for (const auto& [bit, warningName] : kWarningNames) {
            if (name == warningName) {
                dismissed |= bit;
                known = true;
            }
        }
        if (!known) return false;
    }
    return true;
}

char* PutDismissed(unsigned dismissed, char* out) {
    if (dismissed == 0) return Put("-", out);
    bool first = true;
    for (const auto& [bit, name] : kWarningNames) {
        if ((dismissed & bit) == 0) continue;
        if (!first) *out++ = ',';
        out = Put(name, out);
        first = false;
    }
    return out;
}

std::size_t LongestLine(const DecisionView& decision) {
    constexpr std::size_t kLongestFields = [] {
        // "-2147483648#4294967295", "translated", "pretranslated 100", four tabs and the line's end
        std::size_t size = 22 + 10 + 17 + 5;
        for (const auto& [bit, name] : kWarningNames) size += name.size() + 1;
        return size;
    }();
    return kLongestFields + 2 * decision.source.size();
}

char* PutLine(EntryKey key, const DecisionView& decision, char* out) {
    out = PutKeyText(key, out);
    *out++ = '\t';
    out = Put(decision.decision == Decision::Translated    ? std::string_view("translated")
              : decision.decision == Decision::NeedsReview ? std::string_view("review")
                                                           : std::string_view("-"),
              out);
    *out++ = '\t';
    out = PutProvenance(decision, out);
    *out++ = '\t';
    out = PutDismissed(decision.dismissed, out);
    if (decision.hasSource) {
        *out++ = '\t';
        out = PutEscaped(decision.source, out);
    }
    *out++ = '\n';
    return out;
}

// Hands the file's text to write(std::string_view) in pieces of about a megabyte: a
// million decisions need no buffer of the whole file.
template <typename Write>
void FormatInPieces(const EntryDecisions& decisions, Write write) {
    std::string piece(std::size_t{1} << 20, '\0');
    std::size_t used = 0;
    const auto makeRoom = [&](std::size_t size) {
        if (piece.size() - used >= size) return;
        write(std::string_view(piece.data(), used));
        used = 0;
        if (piece.size() < size) piece.resize(size);
    };
    makeRoom(kFirstLine.size() + 1);
    used = static_cast<std::size_t>(Put("\n", Put(kFirstLine, piece.data())) - piece.data());
    decisions.ForEach([&](EntryKey key, const DecisionView& decision) {
        makeRoom(LongestLine(decision));
        used = static_cast<std::size_t>(PutLine(key, decision, piece.data() + used) - piece.data());
    });
    write(std::string_view(piece.data(), used));
}

}  // namespace

std::string_view WarningName(unsigned warning) {
    for (const auto& [bit, name] : kWarningNames) {
        if (bit == warning) return name;
    }
    return {};
}

std::string DecisionFilePath(const std::string& documentPath) {
    return documentPath + ".state";
}

std::string DamagedDecisionFilePath(const std::string& documentPath) {
    return DecisionFilePath(documentPath) + ".damaged";
}

std::optional<std::string> ReadDecisionFileContent(const std::string& path) {
    std::optional<platform::BinaryFile> opened;
    try {
        opened.emplace(platform::BinaryFile::OpenReadOnly(path));
    } catch (const platform::IoError& error) {
        if (error.ErrorNumber() == ENOENT) return std::nullopt;
        throw;
    }
    platform::BinaryFile& file = *opened;
    std::string content(static_cast<std::size_t>(file.Size()), '\0');
    if (!content.empty()) file.ReadAt(0, content.data(), content.size());
    return content;
}

std::string WriteDecisionFileBeside(const std::string& path, const EntryDecisions& decisions) {
    const std::string written = platform::CreateTemporaryFileBeside(path);
    try {
        platform::BinaryFile file = platform::BinaryFile::OpenReadWrite(written);
        std::int64_t at = 0;
        FormatInPieces(decisions, [&](std::string_view piece) {
            if (!piece.empty()) file.WriteAt(at, piece.data(), piece.size());
            at += static_cast<std::int64_t>(piece.size());
        });
        file.Sync();
    } catch (...) {
        platform::DeleteFileA(written);
        throw;
    }
    return written;
}

void PutDecisionFileInPlace(const std::string& written, const std::string& path) {
    platform::FileFailure failure;
    if (!platform::MoveFileExA(written, path, platform::MOVEFILE_REPLACE_EXISTING, &failure) ||
        !platform::SyncParentDirectory(path, &failure)) {
        throw platform::IoError("Cannot replace", path, failure.systemReason);
    }
}

EntryDecisions ParseDecisionFile(std::string content) {
    EntryDecisions decisions;
    // The sources stay in the file's text, those with escapes unescaped where they stand.
    decisions.fileText_ = std::move(content);
    std::string& text = decisions.fileText_;
    decisions.Reserve(LineCount(text));
    long long number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = std::string_view(text).substr(start, end - start);
        const std::size_t lineStart = start;
        start = end + 1;
        ++number;
        // A file that went through a Windows editor keeps its lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (number == 1) {
            if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            if (line != kFirstLine) throw DecisionFileError(number, "not a translation state (\"" + std::string(kFirstLine) + "\" expected)");
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        if (!ValidUtf8(line)) throw DecisionFileError(number, "not UTF-8");
        // The four short fields a byte at a time, then the source: the rest of the line.
        std::array<std::string_view, 5> fields;
        std::size_t count = 0;
        std::size_t fieldStart = 0;
        for (std::size_t at = 0; at < line.size() && count < 4; ++at) {
            if (line[at] != '\t') continue;
            fields[count++] = line.substr(fieldStart, at - fieldStart);
            fieldStart = at + 1;
        }
        fields[count++] = line.substr(fieldStart);
        if (count < 4 || fields[count - 1].find('\t') != std::string_view::npos) {
            throw DecisionFileError(number, "4 or 5 fields expected");
        }
        const std::optional<EntryKey> key = ParseKeyText(fields[0]);
        if (!key) throw DecisionFileError(number, "\"" + std::string(fields[0]) + "\" is not an entry's key");
        DecisionView decision;
        if (fields[1] == "translated") {
            decision.decision = Decision::Translated;
        } else if (fields[1] == "review") {
            decision.decision = Decision::NeedsReview;
        } else if (fields[1] != "-") {
            throw DecisionFileError(number, "unknown decision \"" + std::string(fields[1]) + "\"");
        }
        if (!ParseProvenance(fields[2], decision)) {
            throw DecisionFileError(number, "unknown origin \"" + std::string(fields[2]) + "\"");
        }
        if (!ParseDismissed(fields[3], decision.dismissed)) {
            throw DecisionFileError(number, "unknown check in \"" + std::string(fields[3]) + "\"");
        }
        std::size_t sourceAt = 0;
        if (count == 5) {
            decision.hasSource = true;
            decision.source = fields[4];
            sourceAt = lineStart + static_cast<std::size_t>(fields[4].data() - line.data());
            if (decision.source.find('\\') != std::string_view::npos) {
                const std::optional<std::size_t> size = UnescapeInPlace(text.data() + sourceAt, decision.source.size());
                if (!size) throw DecisionFileError(number, "a backslash escapes nothing known");
                decision.source = decision.source.substr(0, *size);
            }
        }
        // A line without a decision or a dismissed warning says nothing; it is not kept.
        if (!decisions.Add(*key, EntryDecisions::RecordOf(decision, sourceAt))) {
            throw DecisionFileError(number, "the key " + KeyText(*key) + " comes twice");
        }
    }
    if (number == 0) throw DecisionFileError(1, "empty");
    decisions.FinishReading();
    return decisions;
}

std::string FormatDecisionFile(const EntryDecisions& decisions) {
    std::string content;
    content.reserve(decisions.Size() * 64);
    FormatInPieces(decisions, [&](std::string_view piece) { content += piece; });
    return content;
}

}  // namespace vorla
