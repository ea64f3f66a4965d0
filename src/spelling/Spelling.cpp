#include "spelling/Spelling.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "data/TableLayout.h"
#include "document/Document.h"
#include "spelling/SpellChecker.h"
#include "platform/CodePage.h"

namespace vorla::spelling {

namespace {

// Marks count as letters so that a word written with separate accents, such as e followed by
// U+0301, is not cut in two.
bool IsLetter(QChar c) {
    return c.isLetter() || c.isMark();
}

bool IsJoiner(QChar c) {
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('-');
}

// Spans that are no words: placeholders, tags, escapes. Marked in `skip`.
void MarkSkipped(const QString& text, std::vector<bool>& skip) {
    // Static, so the pattern is compiled once. An escape takes the backslash and the one character
    // after it: in \nHello the n is skipped and Hello is left, not nHello.
    static const QRegularExpression kNotWords(QStringLiteral(
        R"(%(\d+\$)?[-+#0]*(\d+|\*)?(\.(\d+|\*))?(hh|h|ll|l|L|q|j|z|t)?[diouxXcsfFeEgGaAp%])"  // printf
        R"(|</?[A-Za-z][^<>]*>)"                                                              // tags
        R"(|\\.)"));                                                                          // escapes
    for (auto match = kNotWords.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        for (qsizetype i = found.capturedStart(); i < found.capturedEnd(); ++i) skip[static_cast<std::size_t>(i)] = true;
    }
}

// Every run of letters, digits and joiners between letters, with whether it holds a digit.
template <typename Visit>
void ForEachToken(const QString& text, const std::vector<bool>& skip, Visit visit) {
    const qsizetype size = text.size();
    qsizetype at = 0;
    auto usable = [&](qsizetype i) { return !skip[static_cast<std::size_t>(i)]; };
    while (at < size) {
        if (!usable(at) || !(IsLetter(text[at]) || text[at].isDigit())) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        bool digit = false;
        // A joiner is taken only between two letters: don't is one token, while Formel-1 stops
        // after Formel and 1 becomes a token of its own. The start character is a letter or digit,
        // so at least one step is made and the outer loop cannot stall.
        while (at < size && usable(at)) {
            const QChar c = text[at];
            if (IsLetter(c) || c.isDigit()) {
                digit = digit || c.isDigit();
                ++at;
            } else if (IsJoiner(c) && at + 1 < size && usable(at + 1) && IsLetter(text[at + 1]) && at > start &&
                       IsLetter(text[at - 1])) {
                ++at;
            } else {
                break;
            }
        }
        visit(start, at - start, digit);
    }
}

// Whether the text at `start` begins a sentence: nothing but blanks, tags and opening
// quotes or brackets between it and the text's start, a sentence's end or a line break.
bool StartsSentence(const QString& text, qsizetype start) {
    static const QString kOpening = QStringLiteral("\"'([{\u00AB\u00BB\u201C\u201D\u201E\u2018\u2019\u201A\u00BF\u00A1");
    static const QString kEnds = QStringLiteral(".!?\u2026\n\r\u21B5");
    qsizetype at = start;
    while (at > 0) {
        const QChar c = text[at - 1];
        if (kEnds.contains(c)) return true;
        if (c == QLatin1Char('>')) {
            const qsizetype open = text.lastIndexOf(QLatin1Char('<'), at - 1);
            if (open < 0) return false;
            at = open;
        } else if (c.isSpace() || kOpening.contains(c)) {
            --at;
        } else {
            // An escape "\n" (a backslash and an n) ends a line as a break does.
            return c == QLatin1Char('n') && at >= 2 && text[at - 2] == QLatin1Char('\\');
        }
    }
    return true;
}

}  // namespace

QString DictionaryForm(const QString& text, WordRange word) {
    const QString written = text.mid(word.start, word.length);
    const QString small = written.toLower();
    const bool capitalised = !written.isEmpty() && written[0].isUpper() && written.mid(1) == small.mid(1);
    if (!capitalised || written == small || !StartsSentence(text, word.start)) return written;
    for (const WordRange& other : CheckableWords(text)) {
        if (other.start != word.start && text.mid(other.start, other.length) == written &&
            !StartsSentence(text, other.start)) {
            return written;
        }
    }
    return small;
}

std::vector<WordRange> CheckableWords(const QString& text, const QString& reference) {
    std::vector<bool> skip(static_cast<std::size_t>(text.size()), false);
    MarkSkipped(text, skip);
    QSet<QString> referenceWords;
    if (!reference.isEmpty()) {
        std::vector<bool> referenceSkip(static_cast<std::size_t>(reference.size()), false);
        MarkSkipped(reference, referenceSkip);
        // The reference goes through the same token rules, so its words are cut as those of the
        // text are and case folding is all the comparison needs.
        ForEachToken(reference, referenceSkip, [&](qsizetype start, qsizetype length, bool) {
            referenceWords.insert(reference.mid(start, length).toCaseFolded());
        });
    }
    std::vector<WordRange> words;
    ForEachToken(text, skip, [&](qsizetype start, qsizetype length, bool digit) {
        if (digit) return;
        if (!referenceWords.isEmpty() && referenceWords.contains(text.mid(start, length).toCaseFolded())) return;
        words.push_back({static_cast<int>(start), static_cast<int>(length)});
    });
    return words;
}

std::vector<WordRange> MisspelledWords(SpellChecker& checker, const QString& text, const QString& reference) {
    std::vector<WordRange> misspelled;
    for (const WordRange& word : CheckableWords(text, reference)) {
        if (!checker.IsCorrect(text.mid(word.start, word.length))) misspelled.push_back(word);
    }
    return misspelled;
}

std::vector<SpellingRow> SpellingRowsOf(const Document& document, int firstRow, int count) {
    std::vector<SpellingRow> rows;
    const int end = std::min(document.Table().RowCount(), firstRow + count);
    // Row 0 is left out: firstRow 0 with count 1000 gives rows 1 to 999 at most, and the next
    // chunk starts at 1000. A start past the last row gives an empty list.
    for (int row = std::max(firstRow, 1); row < end; ++row) {
        rows.push_back({row, std::string(document.Table().Cell(kTextColumn, row)),
                        std::string(document.ReferenceText(row))});
    }
    return rows;
}

std::vector<int> RowsWithMisspellings(SpellChecker& checker, const std::vector<SpellingRow>& rows, int codePage,
                                      int referenceCodePage, const std::function<bool()>& stopRequested) {
    const platform::CodePage textCodePage(codePage);
    const platform::CodePage referenceTexts(referenceCodePage);
    std::vector<int> flagged;
    for (const SpellingRow& row : rows) {
        if (stopRequested && stopRequested()) break;
        const QString text = textCodePage.Decode(row.text);
        const QString reference = row.reference.empty() ? QString() : referenceTexts.Decode(row.reference);
        for (const WordRange& word : CheckableWords(text, reference)) {
            if (!checker.IsCorrect(text.mid(word.start, word.length))) {
                flagged.push_back(row.row);
                break;
            }
        }
    }
    return flagged;
}

}  // namespace vorla::spelling
