// MainWindow's share of spelling: the dictionary of the file's language (or another, or none),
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
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowMemory.h"

namespace vorla {

namespace {

// Rows per request to the worker; fewer than this many after an edit are checked at once.
constexpr int kSpellingRowsPerRequest = 4000;
// The limit itself counts: 8 rows are checked on the GUI thread, 9 go to the worker.
constexpr int kRowsCheckedAtOnce = 8;
constexpr int kSpellingSuggestions = 5;
// Stands in dictionaryChoice for "no spelling at all". An empty choice means the language of the
// file, and other values name a dictionary.
const char* const kNoDictionary = "-";

}  // namespace

// The language really being checked: empty while its dictionary is missing, even if one was
// chosen.
const std::string& MainWindow::spellingLanguage() const {
    return memory_->spellingLanguage;
}

// Start and length of each word in the editor line, as underlineMisspelled last found them.
std::vector<std::pair<int, int>> MainWindow::underlinedWords() const {
    std::vector<std::pair<int, int>> words;
    for (const spelling::WordRange& word : memory_->underlined) words.emplace_back(word.start, word.length);
    return words;
}

void MainWindow::buildDictionaryMenu() {
    const MemoryTexts& texts = languageTextsShown().memory;
    // actions() returns a copy of the list, so the loop is not disturbed when a deleted action
    // takes itself out of the group.
    for (QAction* item : dictionaryActions_->actions()) delete item;
    dictionaryMenu_->clear();
    auto add = [this](const QString& text, const std::string& choice, const QString& name) {
        auto* item = new QAction(text, dictionaryActions_);
        item->setObjectName(name);
        item->setCheckable(true);
        item->setChecked(choice == memory_->dictionaryChoice);
        // The choice is captured by value, because the action outlives the strings it was built
        // from.
        connect(item, &QAction::triggered, this, [this, choice] { guarded([this, choice] { chooseDictionary(choice); }); });
        dictionaryMenu_->addAction(item);
    };
    const std::string language = document_.IsLoaded() ? memory::LanguageOfFile(document_.CurrentFileName(), document_.CurrentKind())
                                                : std::string();
    // The entry is there even when no language is known, under another text; its empty choice
    // makes chooseSpellingChecker work the language out again.
    add(language.empty() ? texts.dictionaryNoLanguage : texts.dictionaryOfFile.arg(QString::fromStdString(language)), {},
        QStringLiteral("DictionaryOfFile"));
    dictionaryMenu_->addSeparator();
    for (const std::string& name : spelling::AvailableDictionaries(memory_->places.dictionaryFolders)) {
        // The dictionary's name follows a prefix of 11 characters, which chooseSpellingChecker
        // cuts off again to set the check marks: "Dictionary_de_DE" gives "de_DE". Change both
        // together.
        add(QString::fromStdString(name), name, QStringLiteral("Dictionary_") + QString::fromStdString(name));
    }
    dictionaryMenu_->addSeparator();
    add(texts.dictionaryNone, kNoDictionary, QStringLiteral("DictionaryNone"));
}

void MainWindow::chooseDictionary(const std::string& choice) {
    memory_->dictionaryChoice = choice;
    memory_->dictionaryChoiceFile = document_.CurrentFileName();
    chooseSpellingChecker();
}

// Turns the choice into a language, the language into dictionary files and those into a checker,
// then brings label, menu marks, underlines and row checks into line. It can be called again at no
// great cost: marks and checker are replaced only when the outcome differs.
void MainWindow::chooseSpellingChecker() {
    const MemoryTexts& texts = languageTextsShown().memory;
    const std::string& choice = memory_->dictionaryChoice;
    // "None" wins over everything, then a dictionary chosen by name, then the language of the
    // loaded file. An empty result means there is nothing to look for.
    const std::string language =
        choice == kNoDictionary ? std::string()
        : !choice.empty()       ? choice
        : document_.IsLoaded()        ? memory::LanguageOfFile(document_.CurrentFileName(), document_.CurrentKind())
                                : std::string();
    QString missing;
    std::optional<spelling::DictionaryFiles> dictionary;
    if (!language.empty()) {
        dictionary = spelling::FindDictionary(language, memory_->places.dictionaryFolders);
        if (!dictionary) {
            const QString lang = QString::fromStdString(language);
            missing = spelling::kDictionariesFromPackages
                          ? texts.dictionaryMissing.arg(lang, QString::fromStdString(spelling::DictionaryPackage(language)))
                          : texts.dictionaryMissingFiles.arg(lang,
                                                             QString::fromStdString(spelling::MissingDictionaryName(language)),
                                                             platform::PathText(spelling::OwnDictionaryFolder(memory_->places.personalFolder)));
        }
    } else if (document_.IsLoaded() && choice != kNoDictionary) {
        // Choosing "none" is no problem to report, so only a loaded file whose language is unknown
        // gets this text.
        missing = texts.spellingNoLanguage;
    }
    spellingLabel_->setText(missing);
    spellingLabel_->setVisible(!missing.isEmpty());

    // A language without a dictionary counts as no language here, so it compares equal to spelling
    // being off.
    const std::string checked = dictionary ? language : std::string();
    // The affix file is compared too, since the same language may now be found in another folder.
    // If a checker exists but no dictionary was found, the second test already fails, so the empty
    // dictionary is not read.
    const bool same = checked == memory_->spellingLanguage && (memory_->checker != nullptr) == dictionary.has_value() &&
                      (!memory_->checker || memory_->checker->Dictionary().affix == dictionary->affix);
    if (!same) {
        memory_->spellingLanguage = checked;
        memory_->checker.reset();
        if (dictionary) {
            memory_->checker = std::make_unique<spelling::SpellChecker>(
                *dictionary, spelling::PersonalWordListPath(memory_->places.personalFolder, language));
        }
        // Every row is checked anew with the other dictionary, or none is.
        document_.Spelling().Reset(document_.IsLoaded() ? document_.Table().RowCount() : 0);
        // An empty list means no request is waiting. Without this, checkSpellingRows below would
        // return early, and an answer for the old dictionary could still be applied.
        memory_->spellingRows.clear();
        grid_->Model()->SpellingChanged(1, document_.Table().RowCount() - 1);
    }
    // The marks are set from the object names, so the menu need not be rebuilt when the choice
    // changes.
    for (QAction* item : dictionaryActions_->actions()) {
        const std::string name = item->objectName() == QStringLiteral("DictionaryOfFile") ? std::string()
                                 : item->objectName() == QStringLiteral("DictionaryNone")
                                     ? std::string(kNoDictionary)
                                     : item->objectName().mid(11).toStdString();
        item->setChecked(name == choice);
    }
    // Done even when the checker stayed the same, as the line's text or the document may be new.
    underlineMisspelled();
    showStatusCounts();
    checkSpellingRows();
}

// Finds the unknown words of the current row's line and draws them wavy. Without a checker, a
// loaded file or a row from 1 on, the list is empty and the event still goes out, which takes old
// underlines away.
void MainWindow::underlineMisspelled() {
    std::vector<spelling::WordRange> words;
    if (memory_->checker && document_.IsLoaded() && session_.CurrentRow() >= 1) {
        words = spelling::MisspelledWords(*memory_->checker, editorLine_->text(), referenceLine_->text());
    }
    // Given again each time: a text set anew may have lost the formats.
    memory_->underlined = words;
    // A line edit draws formats given as input method attributes, placed from the caret.
    QTextCharFormat wavy;
    wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wavy.setUnderlineColor(Qt::red);
    QList<QInputMethodEvent::Attribute> attributes;
    const int caret = editorLine_->cursorPosition();
    for (const spelling::WordRange& word : words) {
        // The position counts from the caret: a word starting at 10 with the caret at 14 is placed
        // at -4.
        attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, word.start - caret, word.length, wavy));
    }
    // The preedit text is empty and nothing is committed, so the event changes formats and leaves
    // the text alone.
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(editorLine_, &event);
}

// Builds on Qt's standard menu and puts the spelling entries above it when `position` touches an
// underlined word; otherwise the standard menu is returned as it is. The caller takes over the
// menu.
QMenu* MainWindow::makeEditorMenu(int position) {
    QMenu* menu = editorLine_->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("EditorMenu"));
    const auto word = std::find_if(memory_->underlined.begin(), memory_->underlined.end(),
                                   [position](const spelling::WordRange& range) {
                                       // Both ends count, so a caret just behind the word still
                                       // finds it: start 4 and length 3 match positions 4 to 7.
                                       return position >= range.start && position <= range.start + range.length;
                                   });
    if (word == memory_->underlined.end() || !memory_->checker) return menu;
    const MemoryTexts& texts = languageTextsShown().memory;
    // A copy, because underlineMisspelled may replace the list while the menu is open.
    const spelling::WordRange range = *word;
    const QString unknown = editorLine_->text().mid(range.start, range.length);
    // Everything is inserted before this action, which keeps the suggestions in the checker's
    // order. Were the standard menu empty, this would be null and the entries would simply be
    // appended.
    QAction* first = menu->actions().value(0);
    const QStringList suggestions = memory_->checker->Suggestions(unknown, kSpellingSuggestions);
    for (const QString& suggestion : suggestions) {
        auto* item = new QAction(suggestion, menu);
        item->setObjectName(QStringLiteral("SpellingSuggestion"));
        connect(item, &QAction::triggered, this, [this, range, unknown, suggestion] {
            guarded([&] {
                // Only while the word is still there: the line may have changed meanwhile.
                if (editorLine_->text().mid(range.start, range.length) != unknown) return;
                // Inserting over a selection replaces the word and keeps the line's undo history,
                // which setText would clear.
                editorLine_->setSelection(range.start, range.length);
                editorLine_->insert(suggestion);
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
    connect(add, &QAction::triggered, this, [this, unknown] { guarded([&] { addToDictionary(unknown); }); });
    auto* ignore = new QAction(texts.ignoreWord, menu);
    ignore->setObjectName(QStringLiteral("IgnoreWord"));
    connect(ignore, &QAction::triggered, this, [this, unknown] { guarded([&] { ignoreWord(unknown); }); });
    menu->insertActions(first, {add, ignore});
    menu->insertSeparator(first);
    return menu;
}

void MainWindow::addToDictionary(const QString& word) {
    if (!memory_->checker) return;
    // A list that can't be written is only reported; the worker is still told and the rows are
    // still checked again.
    if (!memory_->checker->AddToDictionary(word)) {
        statusBar_->showMessage(languageTextsShown().memory.personalListUnwritable.arg(QString::fromStdString(
                                    spelling::PersonalWordListPath(memory_->places.personalFolder, memory_->spellingLanguage))),
                                kStatusMessageMilliseconds);
    }
    // The worker is built from the folders and does not share this checker, so it has to hear of
    // the word separately. Before the first large batch there is no worker to tell.
    if (memory_->spellingWorker) memory_->spellingWorker->NoteKnown(memory_->spellingLanguage, word);
    recheckMisspelledRows();
}

void MainWindow::ignoreWord(const QString& word) {
    if (!memory_->checker) return;
    // The checker learns the word before the recheck, which uses it for the editor line and for
    // small batches.
    memory_->checker->Ignore(word);
    if (memory_->spellingWorker) memory_->spellingWorker->NoteKnown(memory_->spellingLanguage, word);
    recheckMisspelledRows();
}

void MainWindow::recheckMisspelledRows() {
    // A word that became known can only make misspelled rows clean.
    SpellingMarks& marks = document_.Spelling();
    // Only rows marked misspelled are forgotten; rows found clean keep their marks, which spares a
    // pass over the whole table.
    for (int row = 1; row < document_.Table().RowCount(); ++row) {
        if (marks.Misspelled(row)) marks.Forget(row);
    }
    // Drops the request under way: its answer may predate the word, and while it is waited for no
    // new check would start.
    memory_->spellingRows.clear();
    underlineMisspelled();
    checkSpellingRows();
}

// Checks the next unchecked rows, a few at once or a chunk through the worker. One request is out
// at a time, and a non-empty spellingRows is the sign of it; an edit made meanwhile waits for the
// answer, which calls this again. With 10000 unchecked rows and no edits, the chunks are 4000,
// 4000 and 2000.
void MainWindow::checkSpellingRows() {
    if (!memory_->checker || !document_.IsLoaded() || !memory_->spellingRows.empty()) return;
    SpellingMarks& marks = document_.Spelling();
    const std::vector<int> rows = marks.UncheckedRows(kSpellingRowsPerRequest);
    if (rows.empty()) return;
    std::vector<spelling::SpellingRow> texts;
    texts.reserve(rows.size());
    for (const int row : rows) {
        // A row that yields no text is not sent but stays in `rows`, so it ends up marked as
        // checked and clean instead of being asked for again.
        std::vector<spelling::SpellingRow> one = spelling::SpellingRowsOf(document_, row, 1);
        if (!one.empty()) texts.push_back(std::move(one.front()));
    }
    // Without a reference the file's own code page fills the parameter.
    const int referenceCodePage = document_.Reference() != nullptr ? referenceCodePage_->Number() : codePage_->Number();
    if (rows.size() <= static_cast<std::size_t>(kRowsCheckedAtOnce)) {
        // An edit's few rows: at once, with the editor line's checker.
        const std::vector<int> misspelled =
            spelling::RowsWithMisspellings(*memory_->checker, texts, codePage_->Number(), referenceCodePage);
        // The binary search relies on the misspelled rows coming in ascending order.
        for (const int row : rows) marks.Set(row, std::binary_search(misspelled.begin(), misspelled.end(), row));
        // One span from the first to the last row is reported, including rows between them that
        // were not checked now.
        grid_->Model()->SpellingChanged(rows.front(), rows.back());
        showStatusCounts();
        return;
    }
    // Made for the first batch too large to check at once and then kept, so the signals are
    // connected a single time.
    if (!memory_->spellingWorker) {
        memory_->spellingWorker =
            std::make_unique<spelling::SpellingWorker>(memory_->places.dictionaryFolders, memory_->places.personalFolder);
        // With the window as context object, a signal emitted on another thread is delivered on
        // the window's own, where marks and grid may be touched.
        connect(memory_->spellingWorker.get(), &spelling::SpellingWorker::RowsChecked, this,
                [this](quint64 id, const std::vector<int>& misspelled) {
                    guarded([&] { spellingRowsChecked(id, misspelled); });
                });
        connect(memory_->spellingWorker.get(), &spelling::SpellingWorker::DictionaryMissing, this,
                [this](quint64 id, const QString&, const QString&) {
                    guarded([&] {
                        // The request is given up without starting another, since the same rows
                        // would meet the same missing dictionary. They stay unchecked until the
                        // next call of checkSpellingRows.
                        if (id == memory_->spellingId) memory_->spellingRows.clear();
                    });
                });
    }
    // Rows, number and version are noted before the request goes out; spellingRowsChecked needs
    // all three to judge the answer.
    memory_->spellingRows = rows;
    ++memory_->spellingId;
    memory_->spellingVersion = document_.Version();
    memory_->spellingWorker->RequestRows(memory_->spellingId, memory_->spellingLanguage, codePage_->Number(),
                                         referenceCodePage, std::move(texts));
}

void MainWindow::spellingRowsChecked(quint64 requestId, const std::vector<int>& misspelledRows) {
    // An answer to an earlier request is dropped whole; the newer one is still awaited and its
    // rows must stay.
    if (requestId != memory_->spellingId) return;
    const std::vector<int> rows = std::move(memory_->spellingRows);
    // A moved-from vector has no promised content, and checkSpellingRows starts nothing unless
    // this one is empty.
    memory_->spellingRows.clear();
    // The texts changed since they were sent: they are sent again.
    if (document_.Version() == memory_->spellingVersion && !rows.empty()) {
        SpellingMarks& marks = document_.Spelling();
        for (const int row : rows) {
            // A row that got its mark while the request was out keeps it, since that result is the
            // newer one.
            if (!marks.Checked(row)) marks.Set(row, std::binary_search(misspelledRows.begin(), misspelledRows.end(), row));
        }
        grid_->Model()->SpellingChanged(rows.front(), rows.back());
        showStatusCounts();
    }
    // Reached whether the answer was used or not: it sends the next chunk, or the same rows again
    // if the document's version moved on. It ends when no unchecked row is left.
    checkSpellingRows();
}

}  // namespace vorla
