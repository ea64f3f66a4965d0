#include "mainwindow/SpellingController.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QTextCharFormat>

#include <algorithm>

#include "data/TableLayout.h"
#include "document/Document.h"
#include "document/EditingSession.h"
#include "document/SpellingMarks.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/GrowingTextLine.h"
#include "memory/MemoryFill.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellingWorker.h"
#include "texts/UiTexts.h"

namespace vorla {

namespace {

// Rows per request to the worker; fewer than this many after an edit are checked at once.
constexpr int kRowsPerRequest = 4000;
// The limit itself counts as few: 8 unchecked rows are checked directly, 9 go to the worker.
constexpr int kRowsCheckedAtOnce = 8;
constexpr int kSuggestions = 5;
// As long as the window's other messages stand in the status bar.
constexpr int kMessageMilliseconds = 5000;
// Means no dictionary in dictionaryChoice_, where an empty string already means the file's own
// language.
const char* const kNoDictionary = "-";

}  // namespace

SpellingController::SpellingController(const Controls& controls, const Document& document, SpellingMarks& marks,
                                       const EditingSession& session, const MemoryPlaces& places, Guard guard,
                                       QObject* parent)
    : QObject(parent),
      editorLine_(controls.editorLine),
      referenceLine_(controls.referenceLine),
      dictionaryMenu_(controls.dictionaryMenu),
      missingLabel_(controls.missingLabel),
      dictionaryActions_(new QActionGroup(this)),
      document_(document),
      marks_(marks),
      session_(session),
      places_(places),
      guard_(std::move(guard)),
      texts_(&TextsOf(kEnglish)) {
    setObjectName(QStringLiteral("SpellingController"));
    // Unknown words are underlined as the line changes; its context menu offers words.
    connect(editorLine_, &GrowingTextLine::lineTextChanged, this, [this] { guard_([this] { underlineMisspelled(); }); });
    editorLine_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The line's text lies in its viewport, and so does the place of the click.
    connect(editorLine_, &GrowingTextLine::customContextMenuRequested, this, [this](const QPoint& at) {
        guard_([this, at] {
            QMenu* menu = editorMenu(editorLine_->cursorPositionAt(at));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(editorLine_->viewport()->mapToGlobal(at));
        });
    });
}

SpellingController::~SpellingController() {
    // The worker stops before the document it was told of goes; the editor line's
    // dictionary goes meanwhile.
    stopWorker();
    checker_.reset();
    worker_.reset();
}

void SpellingController::stopWorker() {
    if (worker_) worker_->Stop();
}

void SpellingController::setPlaces(const MemoryPlaces& places) {
    worker_.reset();
    // The old worker's answer will not come any more; with its rows left here checkRows would wait
    // for good.
    requestRows_.clear();
    // The dictionaries are loaded anew: one put right meanwhile is read.
    loadKey_.clear();
    // Set before the two calls below, which read the folders from it.
    places_ = places;
    buildDictionaryMenu();
    chooseChecker();
}

void SpellingController::setCodePages(const platform::CodePage& document, const platform::CodePage& reference) {
    codePage_ = &document;
    referenceCodePage_ = &reference;
}

void SpellingController::applyTexts(const LanguageTexts& texts) {
    texts_ = &texts;
    dictionaryMenu_->setTitle(texts.memory.menuDictionary);
    buildDictionaryMenu();
    chooseChecker();
}

// Opening the same file again keeps the choice. It is cleared before followFile, which builds the
// menu and picks the checker from it.
void SpellingController::fileOpened() {
    // The dictionary follows the file's language; one chosen holds for its file.
    if (document_.CurrentFileName() != dictionaryChoiceFile_) dictionaryChoice_.clear();
    followFile();
}

// Leaves dictionaryChoice_ alone, so a dictionary picked by hand stays in use when the file gets
// another name.
void SpellingController::followFile() {
    buildDictionaryMenu();
    chooseChecker();
}

void SpellingController::buildDictionaryMenu() {
    const MemoryTexts& texts = texts_->memory;
    // Deleting an action takes it out of the group and the menu; clear() then removes the
    // separators, which the group does not hold. chooseDictionary must not come here, as it runs
    // inside the triggered signal of one of these actions.
    for (QAction* item : dictionaryActions_->actions()) delete item;
    dictionaryMenu_->clear();
    auto add = [this](const QString& text, const std::string& choice, const QString& name) {
        auto* item = new QAction(text, dictionaryActions_);
        // chooseChecker reads the choice back from this name to set the check marks.
        item->setObjectName(name);
        item->setCheckable(true);
        item->setChecked(choice == dictionaryChoice_);
        connect(item, &QAction::triggered, this, [this, choice] { guard_([this, choice] { chooseDictionary(choice); }); });
        dictionaryMenu_->addAction(item);
    };
    const std::string language = document_.IsLoaded()
                                     ? memory::LanguageOfFile(document_.CurrentFileName(), document_.CurrentKind())
                                     : std::string();
    add(language.empty() ? texts.dictionaryNoLanguage : texts.dictionaryOfFile.arg(QString::fromStdString(language)), {},
        QStringLiteral("DictionaryOfFile"));
    dictionaryMenu_->addSeparator();
    for (const std::string& name : spelling::AvailableDictionaries(places_.dictionaryFolders)) {
        add(QString::fromStdString(name), name, QStringLiteral("Dictionary_") + QString::fromStdString(name));
    }
    dictionaryMenu_->addSeparator();
    add(texts.dictionaryNone, kNoDictionary, QStringLiteral("DictionaryNone"));
}

void SpellingController::chooseDictionary(const std::string& choice) {
    dictionaryChoice_ = choice;
    dictionaryChoiceFile_ = document_.CurrentFileName();
    chooseChecker();
}

// The label, check marks and underlines are renewed on each call; the dictionary and the row marks
// change only with the load key.
void SpellingController::chooseChecker() {
    const MemoryTexts& texts = texts_->memory;
    const std::string& choice = dictionaryChoice_;
    // The choice goes first: "-" gives no language, a dictionary's name is taken as the language,
    // and an empty choice asks the file's name and kind.
    const std::string language =
        choice == kNoDictionary ? std::string()
        : !choice.empty()       ? choice
        : document_.IsLoaded()  ? memory::LanguageOfFile(document_.CurrentFileName(), document_.CurrentKind())
                                : std::string();
    // Loading a dictionary takes a moment: only again when another would be loaded.
    const std::string personalWordList = spelling::PersonalWordListPath(places_.personalFolder, language);
    // Two entries at least, so the empty key left by setPlaces never equals it and forces a load.
    // Each dictionary found adds two paths: one found gives four entries, two give six. A
    // dictionary added or removed therefore changes the key as well.
    std::vector<std::string> loadKey = {language, personalWordList};
    for (const spelling::DictionaryFiles& found : spelling::FindDictionaries(language, places_.dictionaryFolders)) {
        loadKey.push_back(found.affix);
        loadKey.push_back(found.words);
    }
    if (loadKey != loadKey_) {
        loadKey_ = loadKey;
        spelling::LoadedSpellChecker loaded =
            spelling::LoadSpellChecker(language, places_.dictionaryFolders, personalWordList);
        checker_ = std::move(loaded.checker);
        unreadable_ = std::move(loaded.unreadable);
        // Stays empty when no checker could be loaded, so language() tells what is checked and not
        // what was asked for.
        language_ = checker_ ? language : std::string();
        // Every row is checked anew with the other dictionary, or none is.
        marks_.Reset(document_.IsLoaded() ? document_.Table().RowCount() : 0);
        // These rows were sent for the former dictionary. Without them rowsChecked has nothing to
        // mark, and checkRows below is free to send a new request.
        requestRows_.clear();
        emit marksChanged(1, document_.Table().RowCount() - 1);
    }

    QStringList missing;
    // Kept in a member because the label is written anew on calls that load nothing, such as a
    // change of the language shown.
    for (const spelling::DictionaryFiles& unreadable : unreadable_) {
        missing << texts.dictionaryUnreadable.arg(QString::fromStdString(unreadable.name),
                                                  platform::PathText(spelling::DictionaryFolderOf(unreadable)));
    }
    if (language.empty()) {
        if (document_.IsLoaded() && choice != kNoDictionary) missing << texts.spellingNoLanguage;
    } else if (!checker_ && unreadable_.empty()) {
        const QString lang = QString::fromStdString(language);
        // Reached when there is no checker and no unreadable dictionary was named above, which
        // would explain the lack already.
        missing << (spelling::kDictionariesFromPackages
                        ? texts.dictionaryMissing.arg(lang, QString::fromStdString(spelling::DictionaryPackage(language)))
                        : texts.dictionaryMissingFiles.arg(
                              lang, QString::fromStdString(spelling::MissingDictionaryName(language)),
                              platform::PathText(spelling::OwnDictionaryFolder(places_.personalFolder))));
    }
    missingLabel_->setText(missing.join(QLatin1Char(' ')));
    missingLabel_->setVisible(!missing.isEmpty());
    for (QAction* item : dictionaryActions_->actions()) {
        // "Dictionary_" has 11 characters, so mid(11) leaves the name: "Dictionary_de_DE" gives
        // "de_DE". The two fixed items have no underscore and are told apart first.
        const std::string name = item->objectName() == QStringLiteral("DictionaryOfFile") ? std::string()
                                 : item->objectName() == QStringLiteral("DictionaryNone")
                                     ? std::string(kNoDictionary)
                                     : item->objectName().mid(11).toStdString();
        item->setChecked(name == choice);
    }
    underlineMisspelled();
    emit countsChanged();
    checkRows();
}

void SpellingController::underlineMisspelled() {
    std::vector<spelling::WordRange> words;
    if (checker_ && document_.IsLoaded() && session_.CurrentRow() >= 1) {
        words = spelling::MisspelledWords(*checker_, editorLine_->text(), referenceLine_->text());
    }
    underlined_ = words;
    // Drawn over the text, never part of it: the line's undo and its text stay as typed.
    QTextCharFormat wavy;
    wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wavy.setUnderlineColor(Qt::red);
    QList<QTextEdit::ExtraSelection> marks;
    for (const spelling::WordRange& word : words) {
        QTextCursor cursor(editorLine_->document());
        cursor.setPosition(word.start);
        cursor.setPosition(word.start + word.length, QTextCursor::KeepAnchor);
        marks.append({cursor, wavy});
    }
    editorLine_->setExtraSelections(marks);
}

QMenu* SpellingController::editorMenu(int position) {
    QMenu* menu = editorLine_->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("EditorMenu"));
    const auto word = std::find_if(underlined_.begin(), underlined_.end(), [position](const spelling::WordRange& range) {
        return position >= range.start && position <= range.start + range.length;
    });
    if (word == underlined_.end() || !checker_) return menu;
    const MemoryTexts& texts = texts_->memory;
    const spelling::WordRange range = *word;
    const QString unknown = editorLine_->text().mid(range.start, range.length);
    QAction* first = menu->actions().value(0);
    const QStringList suggestions = checker_->Suggestions(unknown, kSuggestions);
    for (const QString& suggestion : suggestions) {
        auto* item = new QAction(suggestion, menu);
        item->setObjectName(QStringLiteral("SpellingSuggestion"));
        connect(item, &QAction::triggered, this, [this, range, unknown, suggestion] {
            guard_([&] {
                // Only while the word is still there: the line may have changed meanwhile.
                if (editorLine_->text().mid(range.start, range.length) != unknown) return;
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
    // As the word is written inside a sentence: "Vroom" starting one goes in as "vroom".
    const QString added = spelling::DictionaryForm(editorLine_->text(), range);
    connect(add, &QAction::triggered, this, [this, added] { guard_([&] { addToDictionary(added); }); });
    auto* ignore = new QAction(texts.ignoreWord, menu);
    ignore->setObjectName(QStringLiteral("IgnoreWord"));
    connect(ignore, &QAction::triggered, this, [this, unknown] { guard_([&] { ignoreWord(unknown); }); });
    menu->insertActions(first, {add, ignore});
    menu->insertSeparator(first);
    return menu;
}

void SpellingController::addToDictionary(const QString& word) {
    if (!checker_) return;
    if (!checker_->AddToDictionary(word)) {
        emit statusMessage(texts_->memory.personalListUnwritable.arg(QString::fromStdString(
                               spelling::PersonalWordListPath(places_.personalFolder, language_))),
                           kMessageMilliseconds);
    }
    if (worker_) worker_->NoteAdded(language_, word);
    recheckMisspelledRows();
}

void SpellingController::ignoreWord(const QString& word) {
    if (!checker_) return;
    checker_->Ignore(word);
    if (worker_) worker_->NoteKnown(language_, word);
    recheckMisspelledRows();
}

void SpellingController::recheckMisspelledRows() {
    // A word that became known can only make misspelled rows clean.
    for (int row = 1; row < document_.Table().RowCount(); ++row) {
        // Forgetting makes the row unchecked, so checkRows picks it up. Clean rows keep their
        // marks, which spares checking the whole table.
        if (marks_.Misspelled(row)) marks_.Forget(row);
    }
    // A request under way may have been checked without the new word. With its rows dropped its
    // answer marks nothing, and those rows are sent again.
    requestRows_.clear();
    underlineMisspelled();
    checkRows();
}

// Does nothing while a request is on its way; rowsChecked calls it again once the answer is in. Of
// 8005 unchecked rows, 4000 and another 4000 go to the worker and the last 5 are checked here.
void SpellingController::checkRows() {
    if (!checker_ || !document_.IsLoaded() || !requestRows_.empty()) return;
    const std::vector<int> rows = marks_.UncheckedRows(kRowsPerRequest);
    if (rows.empty()) return;
    std::vector<spelling::SpellingRow> texts;
    texts.reserve(rows.size());
    for (const int row : rows) {
        std::vector<spelling::SpellingRow> one = spelling::SpellingRowsOf(document_, row, 1);
        // A row that yields no text is missing from texts but stays in rows, so it is marked as
        // checked and clean instead of coming up again.
        if (!one.empty()) texts.push_back(std::move(one.front()));
    }
    const int referenceCodePage = document_.Reference() != nullptr ? referenceCodePage_->Number() : codePage_->Number();
    if (rows.size() <= static_cast<std::size_t>(kRowsCheckedAtOnce)) {
        // An edit's few rows: at once, with the editor line's checker.
        const std::vector<int> misspelled =
            spelling::RowsWithMisspellings(*checker_, texts, codePage_->Number(), referenceCodePage);
        // binary_search relies on the misspelled rows being in ascending order.
        for (const int row : rows) marks_.Set(row, std::binary_search(misspelled.begin(), misspelled.end(), row));
        emit marksChanged(rows.front(), rows.back());
        emit countsChanged();
        // Far fewer rows than the limit came back, so none is left and no further round is needed.
        return;
    }
    if (!worker_) {
        worker_ = std::make_unique<spelling::SpellingWorker>(places_.dictionaryFolders, places_.personalFolder);
        connect(worker_.get(), &spelling::SpellingWorker::RowsChecked, this,
                [this](quint64 id, const std::vector<int>& misspelled) { guard_([&] { rowsChecked(id, misspelled); }); });
        connect(worker_.get(), &spelling::SpellingWorker::DictionaryMissing, this,
                [this](quint64 id, const QString&, const QString&) {
                    guard_([&] {
                        // Ends the wait, or checkRows would stay blocked. It is not called from
                        // here, as the same request would meet the same missing dictionary.
                        if (id == requestId_) requestRows_.clear();
                    });
                });
    }
    requestRows_ = rows;
    ++requestId_;
    requestVersion_ = document_.Version();
    worker_->RequestRows(requestId_, language_, codePage_->Number(), referenceCodePage, std::move(texts));
}

void SpellingController::rowsChecked(quint64 requestId, const std::vector<int>& misspelledRows) {
    if (requestId != requestId_) return;
    const std::vector<int> rows = std::move(requestRows_);
    // A moved-from vector has no promised content; clear() makes it empty, without which checkRows
    // might not go on.
    requestRows_.clear();
    // The texts changed since they were sent: they are sent again.
    if (document_.Version() == requestVersion_ && !rows.empty()) {
        for (const int row : rows) {
            // A row that got its mark in the meantime keeps it.
            if (!marks_.Checked(row)) marks_.Set(row, std::binary_search(misspelledRows.begin(), misspelledRows.end(), row));
        }
        emit marksChanged(rows.front(), rows.back());
        emit countsChanged();
    }
    // Sends the next rows, or the same ones again when the answer was dropped, until no unchecked
    // row is left.
    checkRows();
}

QString SpellingController::misspelledTip(int row) const {
    if (!marks_.Misspelled(row) || !checker_) return {};
    QStringList words;
    // A mark says no more than yes or no, so the words are looked for again in the row's text and
    // its reference.
    const QString text = ShownText(*codePage_, document_.Table().Cell(kTextColumn, row));
    const QString reference = ShownText(*referenceCodePage_, document_.ReferenceText(row));
    for (const spelling::WordRange& word : spelling::MisspelledWords(*checker_, text, reference)) {
        words << text.mid(word.start, word.length);
    }
    // The checker may know the words by now while the mark is still the old one; then there is no
    // tip.
    if (words.isEmpty()) return {};
    return texts_->memory.tipSpelling.arg(words.join(QStringLiteral(", ")));
}

}  // namespace vorla
