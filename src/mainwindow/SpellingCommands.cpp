// TForm1's share of spelling: the dictionary of the file's language (or another, or none),
// unknown words underlined in the editor line with their context menu, and the
// "Spelling" warning of every row, checked off the GUI thread a chunk at a time.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTextCharFormat>

#include <algorithm>

#include "data/TableLayout.h"
#include "memory/MemoryFill.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"
#include "widgets/ElidedLabel.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"
#include "mainwindow/WindowMemory.h"

namespace vorla {

namespace {

// Rows per request to the worker; fewer than this many after an edit are checked at once.
constexpr int kSpellingRowsPerRequest = 4000;
constexpr int kRowsCheckedAtOnce = 8;
constexpr int kSpellingSuggestions = 5;
const char* const kNoDictionary = "-";

}  // namespace

const std::string& TForm1::SpellingLanguage() const {
    return memory_->spellingLanguage;
}

std::vector<std::pair<int, int>> TForm1::UnderlinedWords() const {
    std::vector<std::pair<int, int>> words;
    for (const memory::WordRange& word : memory_->underlined) words.emplace_back(word.start, word.length);
    return words;
}

void TForm1::BuildDictionaryMenu() {
    const MemoryTexts& texts = LanguageTextsShown().memory;
    for (QAction* item : DictionaryItems->actions()) delete item;
    MMDictionary->clear();
    auto add = [this](const QString& text, const std::string& choice, const QString& name) {
        auto* item = new QAction(text, DictionaryItems);
        item->setObjectName(name);
        item->setCheckable(true);
        item->setChecked(choice == memory_->dictionaryChoice);
        connect(item, &QAction::triggered, this, [this, choice] { Guarded([this, choice] { DictionaryClick(choice); }); });
        MMDictionary->addAction(item);
    };
    const std::string language = Doc.IsLoaded() ? memory::LanguageOfFile(Doc.CurrentFileName(), Doc.CurrentKind())
                                                : std::string();
    add(language.empty() ? texts.dictionaryNoLanguage : texts.dictionaryOfFile.arg(QString::fromStdString(language)), {},
        QStringLiteral("DictionaryOfFile"));
    MMDictionary->addSeparator();
    for (const std::string& name : memory::AvailableDictionaries(memory_->places.dictionaryFolders)) {
        add(QString::fromStdString(name), name, QStringLiteral("Dictionary_") + QString::fromStdString(name));
    }
    MMDictionary->addSeparator();
    add(texts.dictionaryNone, kNoDictionary, QStringLiteral("DictionaryNone"));
}

void TForm1::DictionaryClick(const std::string& choice) {
    memory_->dictionaryChoice = choice;
    memory_->dictionaryChoiceFile = Doc.CurrentFileName();
    ChooseSpellingChecker();
}

void TForm1::ChooseSpellingChecker() {
    const MemoryTexts& texts = LanguageTextsShown().memory;
    const std::string& choice = memory_->dictionaryChoice;
    const std::string language =
        choice == kNoDictionary ? std::string()
        : !choice.empty()       ? choice
        : Doc.IsLoaded()        ? memory::LanguageOfFile(Doc.CurrentFileName(), Doc.CurrentKind())
                                : std::string();
    QString missing;
    std::optional<memory::DictionaryFiles> dictionary;
    if (!language.empty()) {
        dictionary = memory::FindDictionary(language, memory_->places.dictionaryFolders);
        if (!dictionary) {
            const QString lang = QString::fromStdString(language);
            missing = memory::kDictionariesFromPackages
                          ? texts.dictionaryMissing.arg(lang, QString::fromStdString(memory::DictionaryPackage(language)))
                          : texts.dictionaryMissingFiles.arg(lang,
                                                             QString::fromStdString(memory::MissingDictionaryName(language)),
                                                             platform::PathText(memory::OwnDictionaryFolder(memory_->places.personalFolder)));
        }
    } else if (Doc.IsLoaded() && choice != kNoDictionary) {
        missing = texts.spellingNoLanguage;
    }
    LabelSpelling->setText(missing);
    LabelSpelling->setVisible(!missing.isEmpty());

    const std::string checked = dictionary ? language : std::string();
    const bool same = checked == memory_->spellingLanguage && (memory_->checker != nullptr) == dictionary.has_value() &&
                      (!memory_->checker || memory_->checker->Dictionary().affix == dictionary->affix);
    if (!same) {
        memory_->spellingLanguage = checked;
        memory_->checker.reset();
        if (dictionary) {
            memory_->checker = std::make_unique<memory::SpellChecker>(
                *dictionary, memory::PersonalWordListPath(memory_->places.personalFolder, language));
        }
        // Every row is checked anew with the other dictionary, or none is.
        Doc.Spelling().Reset(Doc.IsLoaded() ? Doc.Table().RowCount() : 0);
        memory_->spellingRows.clear();
        StringGrid1->Model()->SpellingChanged(1, Doc.Table().RowCount() - 1);
    }
    for (QAction* item : DictionaryItems->actions()) {
        const std::string name = item->objectName() == QStringLiteral("DictionaryOfFile") ? std::string()
                                 : item->objectName() == QStringLiteral("DictionaryNone")
                                     ? std::string(kNoDictionary)
                                     : item->objectName().mid(11).toStdString();
        item->setChecked(name == choice);
    }
    UnderlineMisspelled();
    ShowStatusCounts();
    CheckSpellingRows();
}

void TForm1::UnderlineMisspelled() {
    std::vector<memory::WordRange> words;
    if (memory_->checker && Doc.IsLoaded() && Session.CurrentRow() >= 1) {
        words = memory::MisspelledWords(*memory_->checker, Edit1->text(), EditReference->text());
    }
    // Given again each time: a text set anew may have lost the formats.
    memory_->underlined = words;
    // A line edit draws formats given as input method attributes, placed from the caret.
    QTextCharFormat wavy;
    wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wavy.setUnderlineColor(Qt::red);
    QList<QInputMethodEvent::Attribute> attributes;
    const int caret = Edit1->cursorPosition();
    for (const memory::WordRange& word : words) {
        attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, word.start - caret, word.length, wavy));
    }
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(Edit1, &event);
}

QMenu* TForm1::MakeEditorMenu(int position) {
    QMenu* menu = Edit1->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("EditorMenu"));
    const auto word = std::find_if(memory_->underlined.begin(), memory_->underlined.end(),
                                   [position](const memory::WordRange& range) {
                                       return position >= range.start && position <= range.start + range.length;
                                   });
    if (word == memory_->underlined.end() || !memory_->checker) return menu;
    const MemoryTexts& texts = LanguageTextsShown().memory;
    const memory::WordRange range = *word;
    const QString unknown = Edit1->text().mid(range.start, range.length);
    QAction* first = menu->actions().value(0);
    const QStringList suggestions = memory_->checker->Suggestions(unknown, kSpellingSuggestions);
    for (const QString& suggestion : suggestions) {
        auto* item = new QAction(suggestion, menu);
        item->setObjectName(QStringLiteral("SpellingSuggestion"));
        connect(item, &QAction::triggered, this, [this, range, unknown, suggestion] {
            Guarded([&] {
                // Only while the word is still there: the line may have changed meanwhile.
                if (Edit1->text().mid(range.start, range.length) != unknown) return;
                Edit1->setSelection(range.start, range.length);
                Edit1->insert(suggestion);
            });
        });
        menu->insertAction(first, item);
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(texts.noSpellingSuggestions, menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    menu->insertSeparator(first);
    auto* add = new QAction(texts.addToDictionary, menu);
    add->setObjectName(QStringLiteral("AddToDictionary"));
    connect(add, &QAction::triggered, this, [this, unknown] { Guarded([&] { AddToDictionary(unknown); }); });
    auto* ignore = new QAction(texts.ignoreWord, menu);
    ignore->setObjectName(QStringLiteral("IgnoreWord"));
    connect(ignore, &QAction::triggered, this, [this, unknown] { Guarded([&] { IgnoreWord(unknown); }); });
    menu->insertActions(first, {add, ignore});
    menu->insertSeparator(first);
    return menu;
}

void TForm1::AddToDictionary(const QString& word) {
    if (!memory_->checker) return;
    if (!memory_->checker->AddToDictionary(word)) {
        StatusBar1->showMessage(LanguageTextsShown().memory.personalListUnwritable.arg(QString::fromStdString(
                                    memory::PersonalWordListPath(memory_->places.personalFolder, memory_->spellingLanguage))),
                                kStatusMessageMilliseconds);
    }
    if (memory_->spellingWorker) memory_->spellingWorker->NoteKnown(memory_->spellingLanguage, word);
    RecheckMisspelledRows();
}

void TForm1::IgnoreWord(const QString& word) {
    if (!memory_->checker) return;
    memory_->checker->Ignore(word);
    if (memory_->spellingWorker) memory_->spellingWorker->NoteKnown(memory_->spellingLanguage, word);
    RecheckMisspelledRows();
}

void TForm1::RecheckMisspelledRows() {
    // A word that became known can only make misspelled rows clean.
    SpellingMarks& marks = Doc.Spelling();
    for (int row = 1; row < Doc.Table().RowCount(); ++row) {
        if (marks.Misspelled(row)) marks.Forget(row);
    }
    memory_->spellingRows.clear();
    UnderlineMisspelled();
    CheckSpellingRows();
}

void TForm1::CheckSpellingRows() {
    if (!memory_->checker || !Doc.IsLoaded() || !memory_->spellingRows.empty()) return;
    SpellingMarks& marks = Doc.Spelling();
    const std::vector<int> rows = marks.UncheckedRows(kSpellingRowsPerRequest);
    if (rows.empty()) return;
    std::vector<memory::SpellingRow> texts;
    texts.reserve(rows.size());
    for (const int row : rows) {
        std::vector<memory::SpellingRow> one = memory::SpellingRowsOf(Doc, row, 1);
        if (!one.empty()) texts.push_back(std::move(one.front()));
    }
    const int referenceCodePage = Doc.Reference() != nullptr ? referenceCodePage_->Number() : codePage_->Number();
    if (rows.size() <= static_cast<std::size_t>(kRowsCheckedAtOnce)) {
        // An edit's few rows: at once, with the editor line's checker.
        const std::vector<int> misspelled =
            memory::RowsWithMisspellings(*memory_->checker, texts, codePage_->Number(), referenceCodePage);
        for (const int row : rows) marks.Set(row, std::binary_search(misspelled.begin(), misspelled.end(), row));
        StringGrid1->Model()->SpellingChanged(rows.front(), rows.back());
        ShowStatusCounts();
        return;
    }
    if (!memory_->spellingWorker) {
        memory_->spellingWorker =
            std::make_unique<memory::SpellingWorker>(memory_->places.dictionaryFolders, memory_->places.personalFolder);
        connect(memory_->spellingWorker.get(), &memory::SpellingWorker::RowsChecked, this,
                [this](quint64 id, const std::vector<int>& misspelled) {
                    Guarded([&] { SpellingRowsChecked(id, misspelled); });
                });
        connect(memory_->spellingWorker.get(), &memory::SpellingWorker::DictionaryMissing, this,
                [this](quint64 id, const QString&, const QString&) {
                    Guarded([&] {
                        if (id == memory_->spellingId) memory_->spellingRows.clear();
                    });
                });
    }
    memory_->spellingRows = rows;
    memory_->spellingId = ++memory_->lastId;
    memory_->spellingVersion = Doc.Version();
    memory_->spellingWorker->RequestRows(memory_->spellingId, memory_->spellingLanguage, codePage_->Number(),
                                         referenceCodePage, std::move(texts));
}

void TForm1::SpellingRowsChecked(quint64 requestId, const std::vector<int>& misspelledRows) {
    if (requestId != memory_->spellingId) return;
    const std::vector<int> rows = std::move(memory_->spellingRows);
    memory_->spellingRows.clear();
    // The texts changed since they were sent: they are sent again.
    if (Doc.Version() == memory_->spellingVersion && !rows.empty()) {
        SpellingMarks& marks = Doc.Spelling();
        for (const int row : rows) {
            if (!marks.Checked(row)) marks.Set(row, std::binary_search(misspelledRows.begin(), misspelledRows.end(), row));
        }
        StringGrid1->Model()->SpellingChanged(rows.front(), rows.back());
        ShowStatusCounts();
    }
    CheckSpellingRows();
}

}  // namespace vorla
