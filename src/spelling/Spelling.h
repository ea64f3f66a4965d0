#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace vorla {
class Document;
}

namespace vorla::spelling {

class SpellChecker;

// A word of a text, in UTF-16 units (QString positions), as the editor line underlines it.
struct WordRange {
    int start = 0;
    int length = 0;
    bool operator==(const WordRange&) const = default;
};

// The words of `text` a spelling check looks at: runs of letters (with an apostrophe or a
// hyphen between letters: "don't", "Formel-1" is two). Left out: printf placeholders
// (%d, %1$s, %.2f), markup tags (<B>, </I>), escapes (\n), anything holding a digit
// ("V8", "3rd"), and words that `reference` holds too (names, brands: compared without
// case).
std::vector<WordRange> CheckableWords(const QString& text, const QString& reference = {});

// The form "Add to dictionary" stores of the word at `word` in `text`: as it would be written
// inside a sentence, so that the dictionary knows it there and, as with its own words, at
// a sentence's start with a capital. A word that has its capital only from starting a
// sentence (at the text's start, after ". ", "! ", "? ", "…" or a line break, a tag or an
// opening quote between) goes in small letters, unless the text also writes it so inside
// a sentence: a name. A capital word inside a sentence is a name and stays as it is, as do
// words in capitals ("VROOM") or with capitals inside ("McLaren").
QString DictionaryForm(const QString& text, WordRange word);

// The checkable words of `text` the checker does not know.
std::vector<WordRange> MisspelledWords(SpellChecker& checker, const QString& text, const QString& reference = {});

// One entry row's texts, as the file holds them (bytes in its code page).
struct SpellingRow {
    int row = 0;
    std::string text;
    std::string reference;  // empty without one
};

// Rows firstRow .. firstRow + count - 1 of a document (those it has) with their reference
// texts, copied: a chunk for SpellingWorker, made on the GUI thread.
std::vector<SpellingRow> SpellingRowsOf(const Document& document, int firstRow, int count);

// The rows among `rows` with at least one misspelled word: the "Spelling" warning. Texts
// are decoded through their code pages first. Meant for a worker thread (SpellingWorker),
// with a checker of its own. `stopRequested` is asked before each row: once it says true,
// the rest are left unchecked (a worker that is going).
std::vector<int> RowsWithMisspellings(SpellChecker& checker, const std::vector<SpellingRow>& rows, int codePage,
                                      int referenceCodePage, const std::function<bool()>& stopRequested = {});

}  // namespace vorla::spelling
