#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// One entry as a project's own checks see it: its key and its texts, in UTF-8.
struct CheckedEntry {
    std::int64_t id = 0;         // a text database's ID; a car file's entry number
    std::string_view reference;  // the reference's text
    std::string_view text;       // the translation
};

// What a check found in one entry, for its message: the warning and what the message names
// (a term, a number, a character), in UTF-8, in the order the message names them.
struct CheckFinding {
    unsigned warning = 0;  // one TranslationWarning bit
    int variant = 0;       // which of the warning's messages, where it has several
    std::vector<std::string> arguments;
};

// Checks of a project beyond the built-in ones: its glossary, its checks file. They look
// at one entry at a time, from any thread, and never change once made; a new set of them
// replaces the old one whole.
class ProjectChecks {
public:
    virtual ~ProjectChecks() = default;
    // The warnings (TranslationWarning bits) of the entry.
    virtual unsigned Check(const CheckedEntry& entry) const = 0;
    // The same, each named with what it found.
    virtual std::vector<CheckFinding> Findings(const CheckedEntry& entry) const = 0;
};

// The project's checks a document runs, one of each source.
class ProjectCheckSet {
public:
    enum class Source { Glossary, ChecksFile };

    void Set(Source source, std::shared_ptr<const ProjectChecks> checks) {
        checks_[static_cast<std::size_t>(source)] = std::move(checks);
    }
    const ProjectChecks* Get(Source source) const { return checks_[static_cast<std::size_t>(source)].get(); }
    bool Empty() const {
        for (const auto& checks : checks_) {
            if (checks) return false;
        }
        return true;
    }
    unsigned Check(const CheckedEntry& entry) const {
        unsigned warnings = 0;
        for (const auto& checks : checks_) {
            if (checks) warnings |= checks->Check(entry);
        }
        return warnings;
    }
    std::vector<CheckFinding> Findings(const CheckedEntry& entry) const {
        std::vector<CheckFinding> findings;
        for (const auto& checks : checks_) {
            if (!checks) continue;
            std::vector<CheckFinding> found = checks->Findings(entry);
            findings.insert(findings.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        }
        return findings;
    }

private:
    std::array<std::shared_ptr<const ProjectChecks>, 2> checks_;
};

}  // namespace vorla
