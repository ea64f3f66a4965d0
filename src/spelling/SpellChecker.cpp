#include "spelling/SpellChecker.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

#include "memory/UserData.h"
#include "platform/CommandLine.h"
#include "platform/FileFunctions.h"
#include "platform/PathNames.h"

namespace vorla::spelling {

namespace {

// Where a language's dictionary is not LANG_LANG: the region most of its speakers use.
const std::map<std::string, std::string> kUsualRegions = {
    {"en", "US"}, {"cs", "CZ"}, {"da", "DK"}, {"el", "GR"}, {"sv", "SE"}, {"uk", "UA"},
    {"sl", "SI"}, {"et", "EE"}, {"ca", "ES"}, {"nb", "NO"}, {"he", "IL"}, {"ko", "KR"},
};

QString Upper(const std::string& text) {
    return QString::fromStdString(text).toUpper();
}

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
    if (encoding.startsWith(QLatin1String("microsoft-"), Qt::CaseInsensitive)) encoding = encoding.mid(10);
    return encoding;
}

}  // namespace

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

std::optional<DictionaryFiles> FindDictionary(const std::string& language, const std::vector<std::string>& folders) {
    if (language.empty()) return std::nullopt;
    for (const std::string& path : folders) {
        const QDir folder(QString::fromStdString(path));
        if (!folder.exists()) continue;
        for (const QString& name : CandidateNames(language, folder)) {
            const QString affix = folder.filePath(name + QStringLiteral(".aff"));
            const QString words = folder.filePath(name + QStringLiteral(".dic"));
            if (QFileInfo::exists(affix) && QFileInfo::exists(words)) {
                return DictionaryFiles{language, name.toStdString(), affix.toStdString(), words.toStdString()};
            }
        }
    }
    return std::nullopt;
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
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string DictionaryPackage(const std::string& language) {
    if (language == "de") return "hunspell-de-de";
    if (language == "en") return "hunspell-en-us";
    std::string package = "hunspell-" + language;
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

std::string PersonalWordListPath(const std::string& folder, const std::string& language) {
    return folder + "/words_" + language + ".txt";
}

namespace {
// Hunspell opens its files by a narrow name: on Windows one the C library understands.
std::unique_ptr<Hunspell> OpenHunspell(const DictionaryFiles& dictionary) {
    return std::make_unique<Hunspell>(platform::PathForCLibrary(dictionary.affix).c_str(),
                                      platform::PathForCLibrary(dictionary.words).c_str());
}

platform::Charset CharsetOf(Hunspell& hunspell) {
    platform::Charset charset(HunspellEncodingName(hunspell.get_dic_encoding()));
    // A set no converter here knows: its ASCII words are still read right as UTF-8.
    if (!charset.IsValid()) return platform::Charset(QStringLiteral("UTF-8"));
    return charset;
}
}  // namespace

SpellChecker::SpellChecker(const DictionaryFiles& dictionary, std::string personalWordList)
    : dictionary_(dictionary),
      personalWordList_(std::move(personalWordList)),
      hunspell_(OpenHunspell(dictionary)),
      charset_(CharsetOf(*hunspell_)) {
    if (personalWordList_.empty()) return;
    QFile file(QString::fromStdString(personalWordList_));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString word = line.trimmed();
        if (word.isEmpty()) continue;
        if (const std::optional<std::string> encoded = Encode(word)) hunspell_->add(*encoded);
        known_.insert(word, true);
    }
}

SpellChecker::~SpellChecker() = default;

std::optional<std::string> SpellChecker::Encode(const QString& word) {
    const std::optional<QByteArray> bytes = charset_.TryEncode(word);
    if (!bytes) return std::nullopt;
    return bytes->toStdString();
}

bool SpellChecker::IsCorrect(const QString& word) {
    const auto known = known_.constFind(word);
    if (known != known_.constEnd()) return known.value();
    const std::optional<std::string> encoded = Encode(word);
    // A word the dictionary's encoding cannot even hold is no word of its language: not ours
    // to judge.
    const bool correct = !encoded || hunspell_->spell(*encoded);
    known_.insert(word, correct);
    return correct;
}

QStringList SpellChecker::Suggestions(const QString& word, int most) {
    QStringList suggestions;
    const std::optional<std::string> encoded = Encode(word);
    if (!encoded) return suggestions;
    for (const std::string& suggestion : hunspell_->suggest(*encoded)) {
        if (suggestions.size() >= most) break;
        suggestions.append(charset_.Decode(QByteArrayView(suggestion.data(), static_cast<qsizetype>(suggestion.size()))));
    }
    return suggestions;
}

bool SpellChecker::AddToDictionary(const QString& word) {
    if (const std::optional<std::string> encoded = Encode(word)) hunspell_->add(*encoded);
    known_.insert(word, true);
    if (personalWordList_.empty()) return false;
    const QString path = QString::fromStdString(personalWordList_);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray line = word.toUtf8() + '\n';
    return file.write(line) == line.size() && file.flush();
}

void SpellChecker::Ignore(const QString& word) {
    known_.insert(word, true);
}

}  // namespace vorla::spelling
