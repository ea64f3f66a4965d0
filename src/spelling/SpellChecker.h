#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "memory/UserData.h"
#include "platform/Charset.h"

class Hunspell;

namespace vorla::spelling {

// A Hunspell dictionary: LANG_REGION.aff and .dic.
struct DictionaryFiles {
    std::string language;  // as asked for: "de"
    std::string name;      // as found: "de_DE"
    std::string affix;
    std::string words;
};

// Where dictionaries are looked for, in this order: `first` (when given), "dictionaries"
// in the user's data folder, "dictionaries" beside the program (the Windows build ships
// them there), then the system's folders (/usr/share/hunspell, /usr/share/myspell/dicts).
std::vector<std::string> DictionaryFolders(const std::string& first = {});

// The dictionary of a language ("pl", or a full name such as "de_AT"): LANG_LANG (de_DE,
// pl_PL, fr_FR), else the usual region where that is another (en_US, cs_CZ), else the first
// LANG_* by name, else LANG itself; the first folder holding one wins. None when no folder
// has one.
std::optional<DictionaryFiles> FindDictionary(const std::string& language, const std::vector<std::string>& folders);
// The same of every folder that holds one, in the folders' order: where to turn when the
// first cannot be read.
std::vector<DictionaryFiles> FindDictionaries(const std::string& language, const std::vector<std::string>& folders);

// The names of the dictionaries the folders hold (de_DE, en_US, ...: a .dic with its .aff),
// each once, sorted: what a menu offers besides the file's own language.
std::vector<std::string> AvailableDictionaries(const std::vector<std::string>& folders);

// Where dictionaries come from: on Linux the system's packages; on Windows the program's own
// folder and the user's.
#ifdef _WIN32
inline constexpr bool kDictionariesFromPackages = false;
#else
inline constexpr bool kDictionariesFromPackages = true;
#endif

// The Debian package that brings a language's dictionary ("hunspell-de-de" for "de").
std::string DictionaryPackage(const std::string& language);
// The name of the dictionary a language would usually have ("pl_PL", "en_US").
std::string MissingDictionaryName(const std::string& language);
// The folder of the user's own dictionaries ("dictionaries" in a data folder, by default the
// user's), with the system's separators: where a missing one can be put.
std::string OwnDictionaryFolder(const std::string& dataFolder = memory::UserDataFolder());

// The status line when a language has no dictionary (English; the window says the same
// in its language), with what to do: No spelling dictionary for "pl" (pl_PL.dic): install
// hunspell-pl. On Windows: ... put pl_PL.aff and pl_PL.dic into C:\...\dictionaries.
std::string DescribeMissingDictionary(const std::string& language);

// The status line of a dictionary that is there but cannot be used (English; the window says
// the same in its language): The dictionary pl_PL in /usr/share/hunspell could not be read.
std::string DescribeUnreadableDictionary(const DictionaryFiles& dictionary);
// The folder of a dictionary's files, with the system's separators.
std::string DictionaryFolderOf(const DictionaryFiles& dictionary);

// Hunspell holds words of fewer bytes than this in the dictionary's encoding; a longer word
// is no word of its dictionary.
inline constexpr int kLongestWordBytes = 99;

// A dictionary whose files are there but hold no usable dictionary: a folder or an empty file
// in place of one, other bytes, a word list without its count, an encoding nothing here
// converts. Hunspell itself takes such files without a word and then knows no word at all.
class UnreadableDictionary : public std::runtime_error {
public:
    explicit UnreadableDictionary(const DictionaryFiles& dictionary);
    const DictionaryFiles& Dictionary() const { return dictionary_; }

private:
    DictionaryFiles dictionary_;
};

// The personal word list of a language: words_LANG.txt in `folder` (the user's data
// folder), UTF-8, one word a line.
std::string PersonalWordListPath(const std::string& folder, const std::string& language);

// One language's spelling check: a Hunspell dictionary, the personal word list and the
// words ignored in this session. Answers are remembered per word, since the texts of a
// game repeat their words. For one thread at a time.
class SpellChecker {
public:
    // `personalWordList`: the file of the user's own words (read when it exists; made by
    // the first AddToDictionary); empty for none. Throws UnreadableDictionary.
    SpellChecker(const DictionaryFiles& dictionary, std::string personalWordList);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    const DictionaryFiles& Dictionary() const { return dictionary_; }

    // Whether the dictionary knows the word, without looking for corrections: cheap enough
    // for every word of a file. A word longer than kLongestWordBytes is unknown.
    bool IsCorrect(const QString& word);
    // Up to `most` suggestions, the dictionary's best first. Costly (a tenth of a second or
    // more a word): for a word asked about, not for every word of a file. None for a word
    // too long to be in the dictionary.
    QStringList Suggestions(const QString& word, int most = 5);
    // "Add to dictionary": known from now on, and in the personal word list for later
    // sessions. False when the list cannot be written (the word is still known now).
    bool AddToDictionary(const QString& word);
    // Known from now on in every form the dictionary allows a word ("vroom" also as
    // "Vroom" and "VROOM"), without the personal word list: a word another checker added.
    void Learn(const QString& word);
    // "Ignore": known until the checker goes.
    void Ignore(const QString& word);

private:
    // The word in the dictionary's encoding; none when the encoding cannot hold it.
    std::optional<std::string> Encode(const QString& word);

    DictionaryFiles dictionary_;
    std::string personalWordList_;
    std::unique_ptr<Hunspell> hunspell_;
    // The dictionary's encoding (its SET line): on Windows through the system's code pages.
    platform::Charset charset_;
    QHash<QString, bool> known_;
};

// The spelling check of a language from the first of its dictionaries (FindDictionaries)
// that can be read; `unreadable` names those before it that could not. No checker when no
// folder has a dictionary of the language or none can be read.
struct LoadedSpellChecker {
    std::unique_ptr<SpellChecker> checker;
    std::vector<DictionaryFiles> unreadable;
};
LoadedSpellChecker LoadSpellChecker(const std::string& language, const std::vector<std::string>& folders,
                                    const std::string& personalWordList);

}  // namespace vorla::spelling
