// MainWindow's share of the translation memory and spelling: where they are kept, the Tools
// menu, the memory's panes and spelling made and told of the window's changes, the grid's
// tool tips, and what the window tells of spelling.
#include <QAction>
#include <QGroupBox>
#include "mainwindow/GrowingTextLine.h"
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "memory/MemoryFill.h"
#include "memory/UserData.h"
#include "platform/CodePage.h"
#include "spelling/SpellChecker.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MemoryDialog.h"
#include "mainwindow/SpellingController.h"
#include "mainwindow/SuggestionsPanel.h"

namespace vorla {

MemoryPlaces MemoryPlaces::Default() {
    return {memory::DefaultMemoryPath(), spelling::DictionaryFolders(), memory::UserDataFolder()};
}

void MainWindow::setMemoryPlaces(const MemoryPlaces& places) {
    // The workers of the old places go; the next request makes them anew.
    places_ = places;
    suggestions_->setMemoryPath(places.memoryPath);
    spelling_->setPlaces(places);
    if (memoryDialog_ != nullptr) memoryDialog_->setMemoryPath(places.memoryPath);
}

void MainWindow::buildMemoryControls() {
    suggestions_ = new SuggestionsPanel(tableBox_, document_, session_,
                                        [this](const std::function<void()>& handler) { guarded(handler); }, this);
    suggestions_->setMemoryPath(places_.memoryPath);
    suggestions_->setCodePages(*codePage_, *referenceCodePage_);
    connect(suggestions_, &SuggestionsPanel::statusMessage, statusBar_, &QStatusBar::showMessage);
    connect(suggestions_, &SuggestionsPanel::suggestionInserted, this, [this] {
        editorLine_->setFocus();
        editorLine_->selectAll();
    });
    connect(suggestions_, &SuggestionsPanel::pretranslated, this,
            [this](const memory::PretranslationPlan& plan) { guarded([&] { pretranslated(plan); }); });
    connect(suggestions_, &SuggestionsPanel::pretranslationFailed, this,
            [this](const QString& message) { guarded([&] { pretranslationFailed(message); }); });
    connect(suggestions_, &SuggestionsPanel::roomChanged, this, [this](bool wanted) {
        if (wanted) growForTheWork();
        layOutForSize();
    });

    toolsMenu_ = new QMenu(this);
    toolsMenu_->setObjectName(QStringLiteral("MMTools"));
    for (QAction* action : suggestions_->suggestionActions()) toolsMenu_->addAction(action);
    toolsMenu_->addAction(pretranslateAction_);
    toolsMenu_->addAction(memoryWindowAction_);
    toolsMenu_->addSeparator();
    QMenu* dictionaryMenu = toolsMenu_->addMenu(QString());
    dictionaryMenu->setObjectName(QStringLiteral("MMDictionary"));
    menuBar_->insertMenu(helpMenu_->menuAction(), toolsMenu_);
    grid_->Model()->SetExtraTip([this](int row) { return memoryTip(row); });

    spelling_ = new SpellingController({editorLine_, referenceLine_, dictionaryMenu, spellingLabel_}, document_,
                                       document_.Spelling(), session_, places_,
                                       [this](const std::function<void()>& handler) { guarded(handler); }, this);
    spelling_->setCodePages(*codePage_, *referenceCodePage_);
    connect(spelling_, &SpellingController::marksChanged, this,
            [this](int firstRow, int lastRow) { grid_->Model()->SpellingChanged(firstRow, lastRow); });
    connect(spelling_, &SpellingController::countsChanged, this, [this] { showStatusCounts(); });
    connect(spelling_, &SpellingController::statusMessage, statusBar_, &QStatusBar::showMessage);
}

void MainWindow::applyMemoryTexts(const LanguageTexts& texts) {
    const MemoryTexts& m = texts.memory;
    toolsMenu_->setTitle(m.menuTools);
    pretranslateAction_->setText(m.menuPretranslate);
    memoryWindowAction_->setText(m.menuMemoryWindow);
    filterSpellingAction_->setText(m.filterSpelling);
    suggestions_->applyTexts(texts, languageIndex() == kGerman);
    spelling_->applyTexts(texts);
    if (memoryDialog_ != nullptr) memoryDialog_->applyTexts(texts, languageIndex() == kGerman);
}

void MainWindow::showMemoryWindow() {
    if (memoryDialog_ == nullptr) {
        memoryDialog_ = new MemoryDialog(this, dialogs_, [this](const std::function<void()>& handler) { guarded(handler); });
        memoryDialog_->setMemoryPath(places_.memoryPath);
        memoryDialog_->applyTexts(languageTextsShown(), languageIndex() == kGerman);
        // What went or changed is no longer offered for the current entry.
        connect(memoryDialog_, &MemoryDialog::memoryCorrected, this,
                [this] { guarded([this] { suggestions_->memoryCorrected(); }); });
    }
    // The languages the document's names tell (the reference's as the source), each that is known.
    const memory::UnitLanguages languages = document_.IsLoaded() ? memory::LanguagesOf(document_) : memory::UnitLanguages{};
    memoryDialog_->showFor(languages.source, languages.target);
}

void MainWindow::followCurrentEntry() {
    suggestions_->followCurrentEntry();
    spelling_->checkRows();
}

QString MainWindow::memoryTip(int row) const {
    QStringList parts;
    if (const QString hint = suggestions_->hintTip(row); !hint.isEmpty()) parts << hint;
    if (const QString words = spelling_->misspelledTip(row); !words.isEmpty()) parts << words;
    return parts.join(QLatin1Char('\n'));
}

const std::string& MainWindow::spellingLanguage() const {
    return spelling_->language();
}

std::vector<std::pair<int, int>> MainWindow::underlinedWords() const {
    std::vector<std::pair<int, int>> words;
    for (const spelling::WordRange& word : spelling_->underlined()) words.emplace_back(word.start, word.length);
    return words;
}

QMenu* MainWindow::makeEditorMenu(int position) {
    return spelling_->editorMenu(position);
}

}  // namespace vorla
