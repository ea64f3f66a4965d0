#include "spelling/SpellChecker.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <map>

#include "memory/UserData.h"
#include "platform/CommandLine.h"
#include "platform/FileFunctions.h"
#include "platform/PathNames.h"

namespace vorla::spelling {

// Ties the length limit in IsCorrect and Suggestions to the Hunspell headers in use: a library
// with another MAXWORDLEN stops the build.
static_assert(kLongestWordBytes == MAXWORDLEN - 1);

namespace {

// Where a language's dictionary is not LANG_LANG: the region most of its speakers use.
const std::map<std::string, std::string> kUsualRegions = {
    {"en", "US"}, {"cs", "CZ"}, {"da", "DK"}, {"el", "GR"}, {"sv", "SE"}, {"uk", "UA"},
    {"sl", "SI"}, {"et", "EE"}, {"ca", "ES"}, {"nb", "NO"}, {"he", "IL"}, {"ko", "KR"},
};

QString Upper(const std::string& text) {
    return QString::fromStdString(text).toUpper();
}

// The order is the preference, since FindDictionaries takes the first name that has both files.
// For "en" it is en_EN, en_US, each en_*.dic of the folder by name, and plain "en" last. A name
// with a region, such as "pt-BR", gives pt_BR alone. Repeated names cost only another look at the
// disk.
std::vector<QString> CandidateNames(const std::string& language, const QDir& folder) {
    const QString lang = QString::fromStdString(language);
    if (lang.contains(QLatin1Char('_')) || lang.contains(QLatin1Char('-'))) {
        QString name = lang;
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        return {name};
    }
    std::vector<QString> names{lang + QLatin1Char('_') + Upper(language)};
    const auto usual = kUsualRegions.find(language);
    if (usual != kUsualRegions.end()) names.push_back(lang + QLatin1Char('_') + QString::fromStdString(usual->second));
    for (const QString& file : folder.entryList({lang + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name)) {
        names.push_back(file.chopped(4));
    }
    names.push_back(lang);
    return names;
}

QString HunspellEncodingName(const char* name) {
    QString encoding = QString::fromLatin1(name != nullptr ? name : "UTF-8");
    // Hunspell writes ISO8859-2 where converters know ISO-8859-2.
    if (encoding.startsWith(QLatin1String("ISO8859"), Qt::CaseInsensitive)) encoding.insert(3, QLatin1Char('-'));
    // The prefix is ten characters long: "microsoft-cp1251" becomes "cp1251".
    if (encoding.startsWith(QLatin1String("microsoft-"), Qt::CaseInsensitive)) encoding = encoding.mid(10);
    return encoding;
}

}  // namespace

// The order is the order of the search, so a dictionary in the caller's folder wins over the
// user's, the program's and the system's. The folders need not exist; FindDictionaries passes over
// those that do not.
std::vector<std::string> DictionaryFolders(const std::string& first) {
    std::vector<std::string> folders;
    if (!first.empty()) folders.push_back(first);
    folders.push_back(memory::UserDataFolder() + "/dictionaries");
    if (const std::string programFolder = platform::ProgramFolder(); !programFolder.empty()) {
        folders.push_back(programFolder + "/dictionaries");
    }
#ifndef _WIN32
    // On Windows these names would lead to the current drive's folders (under Wine, the Linux
    // machine's own dictionaries), which the program does not ship.
    folders.emplace_back("/usr/share/hunspell");
    folders.emplace_back("/usr/share/myspell/dicts");
#endif
    return folders;
}

// Each folder adds its best match only, in the order of the folders, so that a caller can go on to
// the next folder's dictionary when one proves unreadable.
std::vector<DictionaryFiles> FindDictionaries(const std::string& language, const std::vector<std::string>& folders) {
    std::vector<DictionaryFiles> found;
    if (language.empty()) return found;
    for (const std::string& path : folders) {
        const QDir folder(QString::fromStdString(path));
        if (!folder.exists()) continue;
        for (const QString& name : CandidateNames(language, folder)) {
            const QString affix = folder.filePath(name + QStringLiteral(".aff"));
            const QString words = folder.filePath(name + QStringLiteral(".dic"));
            if (QFileInfo::exists(affix) && QFileInfo::exists(words)) {
                found.push_back({language, name.toStdString(), affix.toStdString(), words.toStdString()});
                break;
            }
        }
    }
    return found;
}

std::optional<DictionaryFiles> FindDictionary(const std::string& language, const std::vector<std::string>& folders) {
    std::vector<DictionaryFiles> found = FindDictionaries(language, folders);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<std::string> AvailableDictionaries(const std::vector<std::string>& folders) {
    std::vector<std::string> names;
    for (const std::string& path : folders) {
        const QDir folder(QString::fromStdString(path));
        for (const QString& file : folder.entryList({QStringLiteral("*.dic")}, QDir::Files)) {
            const QString name = file.chopped(4);
            if (QFileInfo::exists(folder.filePath(name + QStringLiteral(".aff")))) names.push_back(name.toStdString());
        }
    }
    // std::unique removes only neighbouring duplicates, so a name found in several folders must
    // first be sorted together.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string DictionaryPackage(const std::string& language) {
    if (language == "de") return "hunspell-de-de";
    if (language == "en") return "hunspell-en-us";
    std::string package = "hunspell-" + language;
    // Only ASCII letters are changed, whatever the locale: "pt_BR" gives "hunspell-pt-br".
    for (char& c : package) {
        if (c == '_') c = '-';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return package;
}

std::string MissingDictionaryName(const std::string& language) {
    const QString lang = QString::fromStdString(language);
    if (lang.contains(QLatin1Char('_'))) return language;
    const auto usual = kUsualRegions.find(language);
    // The table decides where the region differs from the language: "cs" gives cs_CZ, while "fr"
    // is not in it and gives fr_FR.
    return (lang + QLatin1Char('_') + (usual != kUsualRegions.end() ? Upper(usual->second) : Upper(language))).toStdString();
}

std::string OwnDictionaryFolder(const std::string& dataFolder) {
    return platform::LocalPath(QDir::toNativeSeparators(platform::PathText(dataFolder + "/dictionaries")));
}

std::string DescribeMissingDictionary(const std::string& language) {
    if (language.empty()) return "No spelling check: the file's name tells no language.";
    const std::string name = MissingDictionaryName(language);
    const std::string start = "No spelling dictionary for \"" + language + "\" (" + name + ".dic): ";
    if (kDictionariesFromPackages) return start + "install " + DictionaryPackage(language) + ".";
    return start + "put " + name + ".aff and " + name + ".dic into " + OwnDictionaryFolder() + ".";
}

// The affix file's folder stands for both files, as FindDictionaries takes the two from the same
// one.
std::string DictionaryFolderOf(const DictionaryFiles& dictionary) {
    return platform::LocalPath(QDir::toNativeSeparators(QFileInfo(QString::fromStdString(dictionary.affix)).path()));
}

std::string DescribeUnreadableDictionary(const DictionaryFiles& dictionary) {
    return "The dictionary " + dictionary.name + " in " + DictionaryFolderOf(dictionary) + " could not be read.";
}

UnreadableDictionary::UnreadableDictionary(const DictionaryFiles& dictionary)
    : std::runtime_error(DescribeUnreadableDictionary(dictionary)), dictionary_(dictionary) {}

// The language goes into the name as written, so "de" and "de_DE" have separate lists.
std::string PersonalWordListPath(const std::string& folder, const std::string& language) {
    return folder + "/words_" + language + ".txt";
}

namespace {
// Hunspell opens its files by a narrow name: on Windows one the C library understands.
std::unique_ptr<Hunspell> OpenHunspell(const DictionaryFiles& dictionary) {
    return std::make_unique<Hunspell>(platform::PathForCLibrary(dictionary.affix).c_str(),
                                      platform::PathForCLibrary(dictionary.words).c_str());
}

// The dictionary's encoding (its SET line; Hunspell's default without one); none when no
// converter here knows it, since its words could then not be given to Hunspell.
std::optional<platform::Charset> CharsetOf(Hunspell& hunspell) {
    platform::Charset charset(HunspellEncodingName(hunspell.get_dic_encoding()));
    if (!charset.IsValid()) return std::nullopt;
    return charset;
}

// A file that is missing, not a regular file or cannot be opened gives no bytes. FirstWords then
// finds no count line and returns no words.
QByteArray ReadStart(const std::string& path, qint64 most) {
    QFile file(QString::fromStdString(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    return file.read(most);
}

// An affix file is lines of rules, each opened by one of Hunspell's keywords; an empty file,
// other bytes or another text has none of them, and Hunspell would take it as a dictionary
// without rules.
bool IsAffixFile(const std::string& path) {
    static const QSet<QByteArray> kKeywords = {
        "SET",        "FLAG",           "TRY",          "KEY",           "PFX",           "SFX",
        "REP",        "MAP",            "PHONE",        "AF",            "AM",            "WORDCHARS",
        "IGNORE",     "LANG",           "NOSUGGEST",    "FORBIDDENWORD", "NEEDAFFIX",     "KEEPCASE",
        "BREAK",      "ICONV",          "OCONV",        "COMPOUNDFLAG",  "COMPOUNDRULE",  "COMPOUNDMIN",
        "ONLYINCOMPOUND", "COMPLEXPREFIXES", "CIRCUMFIX", "FULLSTRIP",   "WARN",          "SUBSTANDARD",
    };
    QFile file(QString::fromStdString(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
        // The limit bounds the memory for a file without line breaks; a longer line arrives in
        // several pieces.
        QByteArray line = file.readLine(64 * 1024);
        // Text in a single-byte set or UTF-8 has no zero bytes. Stopping at the first one refuses
        // binary data early.
        if (line.contains('\0')) return false;
        if (line.startsWith("\xEF\xBB\xBF")) line = line.mid(3);
        // simplified() trims the line and turns each run of white space into one space, so a
        // keyword followed by a tab is found too. An empty line gives an empty field, which is not
        // in the set. One keyword is enough, so a real affix file is seldom read far.
        if (kKeywords.contains(line.simplified().split(' ').value(0))) return true;
    }
    return false;
}

// The first words of a word list (after its count line, which must be a number), as the
// file has them: without their flags and fields. None when the list has no count.
std::vector<std::string> FirstWords(const std::string& path, std::size_t most) {
    std::vector<std::string> words;
    constexpr qint64 kRead = 64 * 1024;
    const QByteArray start = ReadStart(path, kRead);
    QList<QByteArray> lines = start.split('\n');
    // The last line of a part read may be cut off.
    if (start.size() == kRead) lines.removeLast();
    QByteArray count = lines.value(0).trimmed();
    if (count.startsWith("\xEF\xBB\xBF")) count = count.mid(3);
    // The test for an empty count is needed because all_of is true for an empty range. The number
    // itself is not compared with the lines that follow.
    if (count.isEmpty() || !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return words;
    }
    for (qsizetype i = 1; i < lines.size() && words.size() < most; ++i) {
        const QByteArray& line = lines[i];
        qsizetype end = 0;
        // A word ends at white space or at a slash that no backslash precedes: "house/SM" gives
        // "house", while in "km\/h/S" the first slash belongs to the word and the second ends it.
        // A line that starts with a slash gives an empty word and is skipped.
        while (end < line.size() && line[end] != '\t' && line[end] != ' ' && line[end] != '\r' &&
               !(line[end] == '/' && (end == 0 || line[end - 1] != '\\'))) {
            ++end;
        }
        if (end > 0) words.push_back(line.left(end).toStdString());
    }
    return words;
}

// Whether Hunspell made a dictionary of the files: they are an affix file and a word list,
// and it knows one of the list's first words. (Some words of a list are known only with an
// affix or inside a compound; a hundred of them always hold a plain one.)
bool Loaded(Hunspell& hunspell, const DictionaryFiles& dictionary) {
    if (!IsAffixFile(dictionary.affix)) return false;
    const std::vector<std::string> words = FirstWords(dictionary.words, 100);
    // The words go to Hunspell as the file's own bytes, without Encode, because the list is
    // already in the dictionary's encoding. With no words any_of is false, so an empty list counts
    // as not loaded.
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return hunspell.spell(word); });
}

// Runs while the SpellChecker's members are being initialised. Throwing here means that no checker
// comes into being, and the Hunspell object opened before is released by the unwinding.
platform::Charset CheckedCharset(Hunspell& hunspell, const DictionaryFiles& dictionary) {
    std::optional<platform::Charset> charset = CharsetOf(hunspell);
    if (!charset || !Loaded(hunspell, dictionary)) throw UnreadableDictionary(dictionary);
    return std::move(*charset);
}
}  // namespace

// charset_ is made from the opened hunspell_, so the class must declare hunspell_ first: members
// are initialised in the order of their declaration, not of this list.
SpellChecker::SpellChecker(const DictionaryFiles& dictionary, std::string personalWordList)
    : dictionary_(dictionary),
      personalWordList_(std::move(personalWordList)),
      hunspell_(OpenHunspell(dictionary)),
      charset_(CheckedCharset(*hunspell_, dictionary)) {
    if (personalWordList_.empty()) return;
    QFile file(QString::fromStdString(personalWordList_));
    // A list that cannot be opened is no error: the checker then works with the dictionary alone,
    // as before the first word is added.
    if (!file.open(QIODevice::ReadOnly)) return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Trimming also takes off the carriage return of a file with Windows line ends.
        const QString word = line.trimmed();
        if (word.isEmpty()) continue;
        // A word the dictionary's encoding cannot hold is kept from Hunspell, but known_ still
        // accepts it.
        if (const std::optional<std::string> encoded = Encode(word)) hunspell_->add(*encoded);
        known_.insert(word, true);
    }
}

// Defined here, where Hunspell is a complete type, as deleting it through the pointer requires.
SpellChecker::~SpellChecker() = default;

std::optional<std::string> SpellChecker::Encode(const QString& word) {
    const std::optional<QByteArray> bytes = charset_.TryEncode(word);
    if (!bytes) return std::nullopt;
    return bytes->toStdString();
}

// known_ is asked before the encoding and length tests, so a personal or ignored word is correct
// even if it would fail them. Hunspell's verdicts are kept there for the checker's lifetime;
// AddToDictionary and Ignore can replace a false one.
bool SpellChecker::IsCorrect(const QString& word) {
    const auto known = known_.constFind(word);
    if (known != known_.constEnd()) return known.value();
    // The length limit below counts encoded bytes, not characters: with a UTF-8 dictionary a
    // letter such as "ä" takes two.
    const std::optional<std::string> encoded = Encode(word);
    // A word the dictionary's encoding cannot even hold is no word of its language: not ours
    // to judge.
    if (!encoded) return true;
    // Not remembered: deciding it costs nothing, and a file of such words would fill memory.
    if (encoded->size() > static_cast<std::size_t>(kLongestWordBytes)) return false;
    const bool correct = hunspell_->spell(*encoded);
    known_.insert(word, correct);
    return correct;
}

// Words that cannot be encoded or are too long get an empty list, and so does a `most` of 0 or
// less, since the count is tested before each append. Hunspell answers in the dictionary's
// encoding, hence the decoding.
QStringList SpellChecker::Suggestions(const QString& word, int most) {
    QStringList suggestions;
    const std::optional<std::string> encoded = Encode(word);
    if (!encoded || encoded->size() > static_cast<std::size_t>(kLongestWordBytes)) return suggestions;
    for (const std::string& suggestion : hunspell_->suggest(*encoded)) {
        if (suggestions.size() >= most) break;
        suggestions.append(charset_.Decode(QByteArrayView(suggestion.data(), static_cast<qsizetype>(suggestion.size()))));
    }
    return suggestions;
}

bool SpellChecker::AddToDictionary(const QString& word) {
    Learn(word);
    if (personalWordList_.empty()) return false;
    const QString path = QString::fromStdString(personalWordList_);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray line = word.toUtf8() + '\n';
    return file.write(line) == line.size() && file.flush();
}

void SpellChecker::Learn(const QString& word) {
    if (const std::optional<std::string> encoded = Encode(word)) hunspell_->add(*encoded);
    // Its other forms may have been judged unknown already; ignored words stay known.
    known_.removeIf([](const QHash<QString, bool>::iterator& verdict) { return !verdict.value(); });
    known_.insert(word, true);
}

// Goes neither to Hunspell nor to the personal list, so the word is ignored only as long as this
// checker lives.
void SpellChecker::Ignore(const QString& word) {
    known_.insert(word, true);
}

// The first dictionary that loads ends the search, and `unreadable` holds those refused before it.
// If no checker results, an empty `unreadable` means that none was found, a filled one that each
// was refused. Exceptions other than UnreadableDictionary go on to the caller.
LoadedSpellChecker LoadSpellChecker(const std::string& language, const std::vector<std::string>& folders,
                                    const std::string& personalWordList) {
    LoadedSpellChecker loaded;
    for (const DictionaryFiles& dictionary : FindDictionaries(language, folders)) {
        try {
            loaded.checker = std::make_unique<SpellChecker>(dictionary, personalWordList);
            break;
        } catch (const UnreadableDictionary&) {
            loaded.unreadable.push_back(dictionary);
        }
    }
    return loaded;
}

}  // namespace vorla::spelling
