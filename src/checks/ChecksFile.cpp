#include "checks/ChecksFile.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <set>

#include "checks/GameFont.h"
#include "checks/TextRules.h"
#include "document/Checks.h"
#include "platform/BinaryFile.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"

namespace vorla::checks {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        char32_t least = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            least = 0x10000;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            least = 0x800;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            least = 0x80;
        } else if (lead >= 0x80) {
            return false;
        }
        if (at + length > text.size()) return false;
        std::size_t next = at;
        const char32_t value = NextCharacter(text, next);
        if (next != at + length || value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        at = next;
    }
    return true;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

bool IsFontName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool IsAbsolute(std::string_view path) {
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':') return true;
    if (!path.empty() && path[0] == '\\') return true;
#endif
    return !path.empty() && path[0] == '/';
}

std::string FolderOf(const std::string& path) {
    const std::string name = platform::FileNamePart(path);
    std::string folder = path.substr(0, path.size() - name.size());
    if (folder.empty()) return ".";
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

enum class Section { None, Checks, Fonts, Limits, ControlCodes, Forbidden, Unknown };

constexpr std::pair<std::string_view, Section> kSections[] = {
    {"checks", Section::Checks},
    {"fonts", Section::Fonts},
    {"limits", Section::Limits},
    {"control-codes", Section::ControlCodes},
    {"forbidden", Section::Forbidden},
};

std::string_view SectionName(Section section) {
    for (const auto& [name, known] : kSections) {
        if (known == section) return name;
    }
    return {};
}

class Reader {
public:
    Reader(std::string folder, const ChecksOptions& options) : folder_(std::move(folder)) {
        settings_.enabled = FileChecks::kAllChecks;
        settings_.nounsCapitalised = CapitalisesNouns(options.language);
        patternOptions_.set_log_errors(false);
    }

    void Read(std::string_view content) {
        if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
        int number = 0;
        for (std::size_t at = 0; at <= content.size();) {
            const std::size_t end = std::min(content.find('\n', at), content.size());
            std::string_view line = content.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++number;
            ReadLine(number, line);
            at = end + 1;
        }
        Resolve();
    }

    LoadedChecks Result() {
        LoadedChecks loaded;
        loaded.checks = std::make_shared<const FileChecks>(std::move(settings_));
        loaded.faults = std::move(faults_);
        return loaded;
    }

    void Fault(int line, ChecksFault fault, std::vector<std::string> arguments = {}) {
        faults_.push_back({line, fault, std::move(arguments)});
    }

private:
    void ReadLine(int number, std::string_view line) {
        if (!IsUtf8(line)) {
            Fault(number, ChecksFault::NotUtf8);
            return;
        }
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') return;
        if (line.front() == '[' && line.back() == ']') {
            const std::string_view name = Trimmed(line.substr(1, line.size() - 2));
            section_ = Section::Unknown;
            for (const auto& [known, section] : kSections) {
                if (known == name) section_ = section;
            }
            if (section_ == Section::Unknown) Fault(number, ChecksFault::UnknownSection, {std::string(name)});
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            Fault(number, ChecksFault::NoEquals);
            return;
        }
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        switch (section_) {
            case Section::None: Fault(number, ChecksFault::OutsideSection); return;
            case Section::Unknown: return;  // named once, at its heading
            case Section::Checks: ReadSwitch(number, key, value); return;
            case Section::Fonts: ReadFont(number, key, value); return;
            case Section::Limits: ReadLimit(number, key, value); return;
            case Section::ControlCodes:
                if (key != "code") {
                    UnknownKey(number, key);
                } else if (auto pattern = Compile(number, value)) {
                    settings_.controlCodes.push_back(std::move(pattern));
                }
                return;
            case Section::Forbidden:
                if (key == "pattern") {
                    lastPatternKept_ = false;
                    sawPattern_ = true;
                    if (auto pattern = Compile(number, value)) {
                        settings_.forbidden.push_back({std::move(pattern), std::string()});
                        lastPatternKept_ = true;
                    }
                } else if (key == "message") {
                    if (!sawPattern_) {
                        Fault(number, ChecksFault::MessageWithoutPattern);
                    } else if (lastPatternKept_) {
                        settings_.forbidden.back().message = std::string(value);
                    }
                } else {
                    UnknownKey(number, key);
                }
                return;
        }
    }

    void UnknownKey(int number, std::string_view key) {
        Fault(number, ChecksFault::UnknownKey, {std::string(key), std::string(SectionName(section_))});
    }

    void ReadSwitch(int number, std::string_view key, std::string_view value) {
        unsigned bit = 0;
        for (unsigned candidate = kLimitExceeded; candidate <= kForbiddenText; candidate <<= 1) {
            if (WarningName(candidate) == key) bit = candidate;
        }
        if (bit == 0) {
            UnknownKey(number, key);
        } else if (value == "on") {
            settings_.enabled |= bit;
        } else if (value == "off") {
            settings_.enabled &= ~bit;
        } else {
            Fault(number, ChecksFault::BadSwitch, {std::string(key), std::string(value)});
        }
    }

    void ReadFont(int number, std::string_view key, std::string_view value) {
        if (key == "coverage") {
            coverage_.clear();
            coverageLine_ = number;
            for (const std::string_view name : Words(value)) coverage_.emplace_back(name);
            coverageGiven_ = true;
            return;
        }
        if (!IsFontName(key)) {
            Fault(number, ChecksFault::BadFontName, {std::string(key)});
            return;
        }
        const std::string name(key);
        if (std::any_of(settings_.fonts.begin(), settings_.fonts.end(), [&](const NamedFont& font) { return font.name == name; }) ||
            unreadFonts_.contains(name)) {
            Fault(number, ChecksFault::DuplicateFont, {name});
            return;
        }
        // Whatever goes wrong below is told here, not again where the font is used.
        unreadFonts_.insert(name);
        const std::size_t blank = value.find_first_of(kBlanks);
        double size = 0;
        if (blank == std::string_view::npos || !ReadNumber(value.substr(0, blank), size) || !(size > 0) || size > 1000) {
            Fault(number, ChecksFault::BadFont, {std::string(value)});
            return;
        }
        const std::string written(Trimmed(value.substr(blank)));
        const std::string path = IsAbsolute(written) ? written : folder_ + "/" + written;
        std::shared_ptr<const GameFont> font = LoadFont(number, path, written, size);
        if (!font) return;
        unreadFonts_.erase(name);
        settings_.fonts.push_back({name, path, size, std::move(font)});
    }

    std::shared_ptr<const GameFont> LoadFont(int number, const std::string& path, const std::string& written, double size) {
        std::string bytes;
        try {
            platform::BinaryFile file = platform::BinaryFile::OpenReadOnly(path);
            const std::int64_t length = file.Size();
            if (length > kFontFileMostBytes) {
                Fault(number, ChecksFault::FontTooLarge, {written, std::to_string(kFontFileMostBytes)});
                return nullptr;
            }
            bytes.resize(static_cast<std::size_t>(length));
            if (length > 0) file.ReadAt(0, bytes.data(), bytes.size());
        } catch (const platform::IoError& error) {
            // A folder, a device or a pipe is no font, whatever its name.
            if (platform::IdentityOf(path) && !platform::IsRegularFile(path)) {
                Fault(number, ChecksFault::FontNotAFile, {written});
            } else {
                Fault(number, ChecksFault::FontMissing, {written, error.Reason()});
            }
            return nullptr;
        }
        if (!FontsReadable()) {
            Fault(number, ChecksFault::FontsNeedGraphics, {written});
            return nullptr;
        }
        std::shared_ptr<const GameFont> font = GameFont::FromBytes(bytes, size);
        if (!font) Fault(number, ChecksFault::FontDamaged, {written});
        return font;
    }

    void ReadLimit(int number, std::string_view key, std::string_view value) {
        LimitRule rule;
        rule.line = number;
        if (key == "*") {
            rule.allEntries = true;
        } else if (const std::size_t dash = key.find('-'); dash != std::string_view::npos) {
            if (!ReadNumber(Trimmed(key.substr(0, dash)), rule.first) || !ReadNumber(Trimmed(key.substr(dash + 1)), rule.last) ||
                rule.first > rule.last) {
                Fault(number, ChecksFault::BadEntries, {std::string(key)});
                return;
            }
        } else if (ReadNumber(key, rule.first)) {
            rule.last = rule.first;
        } else {
            Fault(number, ChecksFault::BadEntries, {std::string(key)});
            return;
        }
        std::vector<std::string_view> words = Words(value);
        // "130%" as well as "130 %".
        if (!words.empty() && words[0].size() > 1 && words[0].back() == '%') {
            words[0].remove_suffix(1);
            words.insert(words.begin() + 1, "%");
        }
        std::string_view fontName;
        bool known = words.size() >= 2 && ReadNumber(words[0], rule.amount) && rule.amount > 0;
        if (known) {
            const std::string_view unit = words[1];
            const std::string_view third = words.size() >= 3 ? words[2] : std::string_view();
            if ((unit == "bytes" || unit == "byte") && words.size() == 2) {
                rule.unit = LimitUnit::Bytes;
            } else if ((unit == "characters" || unit == "character") && words.size() == 2) {
                rule.unit = LimitUnit::Characters;
            } else if ((unit == "lines" || unit == "line") && words.size() == 2) {
                rule.unit = LimitUnit::Lines;
            } else if (unit == "px" && words.size() == 3) {
                rule.unit = LimitUnit::Pixels;
                fontName = third;
            } else if (unit == "%" && third == "length" && words.size() == 3) {
                rule.unit = LimitUnit::ReferenceLength;
            } else if (unit == "%" && third == "width" && words.size() == 4) {
                rule.unit = LimitUnit::ReferenceWidth;
                fontName = words[3];
            } else {
                known = false;
            }
        }
        if (!known) {
            Fault(number, ChecksFault::BadLimit, {std::string(value)});
            return;
        }
        settings_.limits.push_back(rule);
        if (!fontName.empty()) fontsOfLimits_.push_back({settings_.limits.size() - 1, std::string(fontName)});
    }

    std::shared_ptr<const re2::RE2> Compile(int number, std::string_view pattern) {
        auto compiled = std::make_shared<const re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), patternOptions_);
        if (!compiled->ok()) {
            Fault(number, ChecksFault::BadPattern, {std::string(pattern), compiled->error()});
            return nullptr;
        }
        if (re2::RE2::FullMatch("", *compiled)) {
            Fault(number, ChecksFault::EmptyMatch, {std::string(pattern)});
            return nullptr;
        }
        return compiled;
    }

    int FontIndex(std::string_view name) const {
        for (std::size_t i = 0; i < settings_.fonts.size(); ++i) {
            if (settings_.fonts[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    // Font names may come before their fonts: resolved once the whole file is read. A limit
    // whose font is unknown (or could not be read) is left out.
    void Resolve() {
        std::vector<bool> kept(settings_.limits.size(), true);
        for (const auto& [index, name] : fontsOfLimits_) {
            LimitRule& rule = settings_.limits[index];
            rule.font = FontIndex(name);
            if (rule.font >= 0) continue;
            kept[index] = false;
            if (!unreadFonts_.contains(name)) Fault(rule.line, ChecksFault::UnknownFont, {name});
        }
        std::vector<LimitRule> limits;
        for (std::size_t i = 0; i < settings_.limits.size(); ++i) {
            if (kept[i]) limits.push_back(settings_.limits[i]);
        }
        settings_.limits = std::move(limits);
        if (coverageGiven_) {
            for (const std::string& name : coverage_) {
                const int index = FontIndex(name);
                if (index >= 0) {
                    settings_.coverage.push_back(index);
                } else if (!unreadFonts_.contains(name)) {
                    Fault(coverageLine_, ChecksFault::UnknownFont, {name});
                }
            }
        } else {
            for (std::size_t i = 0; i < settings_.fonts.size(); ++i) settings_.coverage.push_back(static_cast<int>(i));
        }
        std::stable_sort(faults_.begin(), faults_.end(),
                         [](const ChecksFileFault& a, const ChecksFileFault& b) { return a.line < b.line; });
    }

    std::string folder_;
    re2::RE2::Options patternOptions_;
    FileChecks::Settings settings_;
    std::vector<ChecksFileFault> faults_;
    Section section_ = Section::None;
    bool sawPattern_ = false;
    bool lastPatternKept_ = false;
    std::vector<std::pair<std::size_t, std::string>> fontsOfLimits_;
    std::vector<std::string> coverage_;
    bool coverageGiven_ = false;
    int coverageLine_ = 0;
    // Fonts named in [fonts] that could not be read: their fault is told once, at their line.
    std::set<std::string> unreadFonts_;
};

}  // namespace

std::optional<std::string> ChecksFileBeside(const std::string& documentPath) {
    std::string path = FolderOf(documentPath) + "/" + kChecksFileName;
    if (!platform::IdentityOf(path)) return std::nullopt;
    return path;
}

LoadedChecks ParseChecksFile(std::string_view content, const std::string& folder, const ChecksOptions& options) {
    Reader reader(folder, options);
    reader.Read(content);
    return reader.Result();
}

LoadedChecks LoadChecksFile(const std::string& path, const ChecksOptions& options) {
    std::string content;
    try {
        platform::BinaryFile file = platform::BinaryFile::OpenReadOnly(path);
        const std::int64_t size = file.Size();
        if (size > kChecksFileMostBytes) {
            return {nullptr, {{0, ChecksFault::TooLarge, {std::to_string(kChecksFileMostBytes)}}}};
        }
        content.resize(static_cast<std::size_t>(size));
        if (size > 0) file.ReadAt(0, content.data(), content.size());
    } catch (const platform::IoError& error) {
        return {nullptr, {{0, ChecksFault::CannotRead, {error.what()}}}};
    }
    return ParseChecksFile(content, FolderOf(path), options);
}

}  // namespace vorla::checks
