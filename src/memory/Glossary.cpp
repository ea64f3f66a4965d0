#include "memory/Glossary.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

#include <QStringList>

#include "document/Checks.h"

namespace vorla::memory {

namespace {

// A word of this many letters or more is also found in forms that keep all but its last
// kStemCut letters and add up to kLongestEnding: the endings of Slavic and Germanic cases.
constexpr int kStemmedLength = 5;
constexpr int kStemCut = 2;
constexpr int kLongestEnding = 3;

// A hash of a key, built a letter at a time so that all beginnings of a word are hashed in
// one pass.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325u;
std::uint64_t HashStep(std::uint64_t hash, char16_t letter) {
    return (hash ^ letter) * 0x100000001b3u;
}
std::uint64_t KeyHash(QStringView key) {
    std::uint64_t hash = kHashStart;
    for (const QChar letter : key) hash = HashStep(hash, letter.unicode());
    return hash;
}

QString Stem(const QString& word) {
    return word.size() >= kStemmedLength ? word.left(word.size() - kStemCut) : word;
}

// Whether a word of a text is a form of a term's word (both folded): itself; a long word
// with another ending; a short one with an English plural's. A translation is looked for
// more leniently (`inTranslation`): a short word of three letters or more may also change
// its last letter ("gra"/"grę", "tor"/"torze"). Finding too much there only misses a
// warning; finding a term in a source that does not hold it would raise a false one.
bool IsFormOf(QStringView textWord, QStringView termWord, bool inTranslation) {
    if (textWord == termWord) return true;
    constexpr qsizetype kShortestLenient = 3;
    const bool stemmed = termWord.size() >= kStemmedLength || (inTranslation && termWord.size() >= kShortestLenient);
    if (stemmed) {
        const qsizetype stem = termWord.size() - (termWord.size() >= kStemmedLength ? kStemCut : 1);
        return textWord.size() >= stem && textWord.size() <= termWord.size() + kLongestEnding &&
               textWord.left(stem) == termWord.left(stem);
    }
    return textWord.size() > termWord.size() && textWord.startsWith(termWord) &&
           (textWord.sliced(termWord.size()) == u"s" || textWord.sliced(termWord.size()) == u"es");
}

QString TextOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

std::vector<QString> GlossaryIndex::FoldedWords(const QString& text) {
    QString folded;
    std::vector<QString> words;
    for (const Word& word : WordsOf(text, folded)) words.push_back(word.folded.toString());
    return words;
}

const char* TermKindName(TermKind kind) {
    switch (kind) {
        case TermKind::Normal: return "normal";
        case TermKind::DoNotTranslate: return "do-not-translate";
        case TermKind::Forbidden: return "forbidden";
    }
    return "normal";
}

std::optional<TermKind> TermKindNamed(std::string_view name) {
    for (const TermKind kind : {TermKind::Normal, TermKind::DoNotTranslate, TermKind::Forbidden}) {
        if (name == TermKindName(kind)) return kind;
    }
    return std::nullopt;
}

GlossaryIndex::GlossaryIndex(std::vector<GlossaryTerm> terms) : terms_(std::move(terms)) {
    std::map<QString, std::size_t> groupNamed;
    termWords_.reserve(terms_.size());
    targetWords_.reserve(terms_.size());
    for (std::size_t at = 0; at < terms_.size(); ++at) {
        const GlossaryTerm& term = terms_[at];
        termWords_.push_back(FoldedWords(TextOf(term.term)));
        const bool itself = term.kind == TermKind::DoNotTranslate || term.translation.empty();
        targetWords_.push_back(itself ? termWords_.back() : FoldedWords(TextOf(term.translation)));
        // Entries of one term (the same folded words) are checked together.
        const QString words = QStringList(termWords_.back().begin(), termWords_.back().end()).join(QLatin1Char(' '));
        const auto [group, added] = groupNamed.try_emplace(words, groups_.size());
        if (added) groups_.emplace_back();
        groups_[group->second].push_back(at);
        groupOf_.push_back(group->second);
        // A term without a word (punctuation only) is never found.
        if (termWords_.back().empty()) continue;
        const QString key = Stem(termWords_.back().front());
        byFirstWord_[key].push_back(at);
        keyHashes_.insert(KeyHash(key));
    }
}

std::vector<GlossaryIndex::Word> GlossaryIndex::WordsOf(const QString& text, QString& folded) {
    // Folded as a whole, the text keeps its length but where a letter folds to more (ß ->
    // ss); then each word is folded on its own, into `folded` one after another.
    folded = text.toCaseFolded();
    const bool inPlace = folded.size() == text.size();
    if (!inPlace) folded.clear();
    std::vector<std::pair<qsizetype, qsizetype>> places;
    std::vector<Word> words;
    qsizetype start = -1;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const bool letter = at < text.size() && text[at].isLetterOrNumber();
        if (letter && start < 0) start = at;
        if (!letter && start >= 0) {
            words.push_back({static_cast<int>(start), static_cast<int>(at), {}});
            if (inPlace) {
                places.emplace_back(start, at - start);
            } else {
                const qsizetype from = folded.size();
                folded += text.mid(start, at - start).toCaseFolded();
                places.emplace_back(from, folded.size() - from);
            }
            start = -1;
        }
    }
    // Pointed into once `folded` is whole: it may have moved while it grew.
    for (std::size_t at = 0; at < words.size(); ++at) {
        words[at].folded = QStringView(folded).sliced(places[at].first, places[at].second);
    }
    return words;
}

bool GlossaryIndex::WordsMatch(const std::vector<Word>& text, std::size_t at, const std::vector<QString>& term,
                               bool inTranslation) {
    if (term.empty() || at + term.size() > text.size()) return false;
    for (std::size_t word = 0; word < term.size(); ++word) {
        if (!IsFormOf(text[at + word].folded, term[word], inTranslation)) return false;
    }
    return true;
}

std::vector<TermMatch> GlossaryIndex::Find(const QString& text) const {
    std::vector<TermMatch> found;
    if (terms_.empty()) return found;
    QString folded;
    const std::vector<Word> words = WordsOf(text, folded);
    for (std::size_t at = 0; at < words.size(); ++at) {
        const QStringView word = words[at].folded;
        // The keys a form of this word can be found under: itself and its beginnings as long
        // as a stem or an English plural's word could be.
        const qsizetype shortest = std::max<qsizetype>(1, word.size() - kStemCut - kLongestEnding);
        std::uint64_t hash = kHashStart;
        std::array<std::uint64_t, 64> prefixHashes{};
        for (qsizetype length = 1; length <= word.size() && length <= 64; ++length) {
            hash = HashStep(hash, word[length - 1].unicode());
            prefixHashes[static_cast<std::size_t>(length - 1)] = hash;
        }
        for (qsizetype length = word.size(); length >= shortest; --length) {
            if (length <= 64 && keyHashes_.count(prefixHashes[static_cast<std::size_t>(length - 1)]) == 0) continue;
            const auto candidates = byFirstWord_.constFind(word.left(length).toString());
            if (candidates == byFirstWord_.cend()) continue;
            for (const std::size_t term : *candidates) {
                const std::vector<QString>& termWords = termWords_[term];
                if (WordsMatch(words, at, termWords, false)) {
                    found.push_back({words[at].begin, words[at + termWords.size() - 1].end, term});
                }
            }
        }
    }
    // Longest first at each place; one inside a longer one found before goes.
    std::sort(found.begin(), found.end(), [](const TermMatch& a, const TermMatch& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end != b.end ? a.end > b.end : a.term < b.term;
    });
    std::vector<TermMatch> kept;
    int coveredTo = -1;
    int coveredFrom = -1;
    for (const TermMatch& match : found) {
        if (match.end <= coveredTo && !(match.begin == coveredFrom && match.end == coveredTo)) continue;
        if (match.end > coveredTo) {
            coveredFrom = match.begin;
            coveredTo = match.end;
        }
        kept.push_back(match);
    }
    return kept;
}

template <typename Visit>
void GlossaryIndex::Compare(const CheckedEntry& entry, Visit visit) const {
    const std::vector<TermMatch> matches = Find(TextOf(entry.reference));
    if (matches.empty()) return;
    QString folded;
    const std::vector<Word> target = WordsOf(TextOf(entry.text), folded);
    const auto present = [&](std::size_t term) {
        for (std::size_t at = 0; at < target.size(); ++at) {
            if (WordsMatch(target, at, targetWords_[term], true)) return true;
        }
        return false;
    };
    // A term found twice, or standing in the glossary with several translations, is one
    // finding: the entries of one term (as folded words) are looked at together.
    std::vector<std::size_t> seen;
    for (const TermMatch& match : matches) {
        const std::size_t group = groupOf_[match.term];
        if (std::find(seen.begin(), seen.end(), group) != seen.end()) continue;
        seen.push_back(group);
        if (!visit(groups_[group], present)) return;
    }
}

unsigned GlossaryIndex::Check(const CheckedEntry& entry) const {
    return Evaluate(entry, true).empty() ? kNoWarning : kGlossary;
}

std::vector<CheckFinding> GlossaryIndex::Findings(const CheckedEntry& entry) const {
    return Evaluate(entry, false);
}

std::vector<CheckFinding> GlossaryIndex::Evaluate(const CheckedEntry& entry, bool firstOnly) const {
    std::vector<CheckFinding> findings;
    Compare(entry, [&](const std::vector<std::size_t>& same, const auto& present) {
        std::vector<const std::string*> wanted;
        bool found = false;
        bool keepItself = false;
        for (const std::size_t term : same) {
            const GlossaryTerm& entryOf = terms_[term];
            if (entryOf.kind == TermKind::Forbidden) {
                if (!entryOf.translation.empty() && present(term)) {
                    findings.push_back({kGlossary, 2, {entryOf.term, entryOf.translation}});
                }
                continue;
            }
            found = found || present(term);
            if (entryOf.kind == TermKind::DoNotTranslate || entryOf.translation.empty()) {
                keepItself = true;
            } else if (std::none_of(wanted.begin(), wanted.end(),
                                    [&](const std::string* other) { return *other == entryOf.translation; })) {
                wanted.push_back(&entryOf.translation);
            }
        }
        if (!found && (!wanted.empty() || keepItself)) {
            const std::string& term = terms_[same.front()].term;
            if (wanted.empty()) {
                findings.push_back({kGlossary, 1, {term}});
            } else {
                std::string joined;
                for (const std::string* translation : wanted) joined += (joined.empty() ? "" : " / ") + *translation;
                findings.push_back({kGlossary, 0, {term, joined}});
            }
        }
        return !firstOnly || findings.empty();
    });
    return findings;
}

}  // namespace vorla::memory
