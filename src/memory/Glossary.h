#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/ProjectChecks.h"
#include "memory/GlossaryTerm.h"

namespace vorla::memory {

// Where a term stands in a text: its UTF-16 positions (as QString and the lines count).
struct TermMatch {
    int begin = 0;
    int end = 0;
    std::size_t term = 0;  // the term's place in GlossaryIndex::Terms()
};

// The glossary of one language pair, ready to find its terms in a text: case is ignored,
// words are matched whole, and a word of five letters or more also in a form that keeps all
// but its last two letters ("Rennen"/"Renn…", "samochód"/"samochodu"), so that a term is
// found in the inflected forms translators write; in a translation a word of three or four
// letters may change its last one too ("tor"/"torze"). Made once; from any thread.
class GlossaryIndex final : public ProjectChecks {
public:
    explicit GlossaryIndex(std::vector<GlossaryTerm> terms);

    const std::vector<GlossaryTerm>& Terms() const { return terms_; }
    bool Empty() const { return terms_.empty(); }

    // The terms in `text`, by position; a term found inside a longer one found at the same
    // place is left out.
    std::vector<TermMatch> Find(const QString& text) const;

    // The glossary check: a term of the reference whose translation is missing from the
    // text (for a term not to translate: the term itself), or a forbidden translation of it
    // there. Findings: kGlossary with variant 0 (missing: the term, its translations joined
    // by " / "), 1 (not to translate: the term), 2 (forbidden: the term, the translation).
    unsigned Check(const CheckedEntry& entry) const override;
    std::vector<CheckFinding> Findings(const CheckedEntry& entry) const override;

private:
    // A word of a text: its place there, and its letters folded (in `folded`, the text's
    // folded form WordsOf fills, which the words point into).
    struct Word {
        int begin;
        int end;
        QStringView folded;
    };
    static std::vector<Word> WordsOf(const QString& text, QString& folded);
    static std::vector<QString> FoldedWords(const QString& text);
    // Whether the words of `text` from `at` on begin with the words of a term (more
    // leniently in a translation: see IsFormOf).
    static bool WordsMatch(const std::vector<Word>& text, std::size_t at, const std::vector<QString>& term,
                           bool inTranslation);
    // The terms the entry's reference holds, each group of one term's entries once, with
    // whether its text holds a term's wanted form: `visit(terms, present)`, which returns
    // false to stop.
    template <typename Visit>
    void Compare(const CheckedEntry& entry, Visit visit) const;
    // The findings, or the first one only.
    std::vector<CheckFinding> Evaluate(const CheckedEntry& entry, bool firstOnly) const;

    std::vector<GlossaryTerm> terms_;
    std::vector<std::vector<QString>> termWords_;    // by term: its words, folded
    std::vector<std::vector<QString>> targetWords_;  // by term: the words to look for in a translation
    std::vector<std::size_t> groupOf_;               // by term: its group, the entries of the same words
    std::vector<std::vector<std::size_t>> groups_;
    // By a term's first word (folded, in its shortest form): the terms beginning with it.
    QHash<QString, std::vector<std::size_t>> byFirstWord_;
    // The keys' hashes (KeyHash), to pass over the beginnings of a word no term begins with
    // without making a string of each.
    std::unordered_set<std::uint64_t> keyHashes_;
};

}  // namespace vorla::memory
