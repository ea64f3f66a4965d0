// MainWindow's share of the translation memory and spelling: where they are kept, the Tools
// menu, the panes under the editor line and the grid's tool tips.
#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "data/TableLayout.h"
#include "memory/UserData.h"
#include "platform/CodePage.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SuggestionsPanel.h"
#include "mainwindow/WindowMemory.h"

namespace vorla {

// The values are matched to the fields of MemoryPlaces by position. The first and the last are
// both plain strings, so swapping them would still compile and mix up the memory file and the
// personal folder.
MemoryPlaces MemoryPlaces::Default() {
    return {memory::DefaultMemoryPath(), spelling::DictionaryFolders(), memory::UserDataFolder()};
}

// Needs buildMemoryControls to have run, since the suggestions panel is used at once.
void MainWindow::setMemoryPlaces(const MemoryPlaces& places) {
    // The workers of the old places go; the next request makes them anew.
    suggestions_->setMemoryPath(places.memoryPath);
    memory_->spellingWorker.reset();
    memory_->spellingRows.clear();
    // The new places are stored before the menu is rebuilt and the checker chosen, so both steps
    // run with them in force.
    memory_->places = places;
    buildDictionaryMenu();
    chooseSpellingChecker();
}

// Runs after the menu bar, help menu, status bar, grid and editor line exist, as it hooks into
// each of them. The menus get no titles here; applyMemoryTexts sets them.
void MainWindow::buildMemoryControls() {
    suggestions_ = new SuggestionsPanel(tableBox_, document_, session_,
                                        [this](const std::function<void()>& handler) { guarded(handler); }, this);
    suggestions_->setMemoryPath(memory_->places.memoryPath);
    suggestions_->setCodePages(*codePage_, *referenceCodePage_);
    connect(suggestions_, &SuggestionsPanel::statusMessage, statusBar_, &QStatusBar::showMessage);
    // With the inserted text selected in full, typing replaces it and a cursor key keeps it.
    connect(suggestions_, &SuggestionsPanel::suggestionInserted, this, [this] {
        editorLine_->setFocus();
        editorLine_->selectAll();
    });
    // The window grows before it is laid out, so the layout works with the new size. When room is
    // no longer wanted, only the layout is redone.
    connect(suggestions_, &SuggestionsPanel::roomChanged, this, [this](bool wanted) {
        if (wanted) growForTheWork();
        layOutForSize();
    });

    toolsMenu_ = new QMenu(this);
    toolsMenu_->setObjectName(QStringLiteral("MMTools"));
    for (QAction* action : suggestions_->suggestionActions()) toolsMenu_->addAction(action);
    toolsMenu_->addSeparator();
    dictionaryMenu_ = toolsMenu_->addMenu(QString());
    dictionaryMenu_->setObjectName(QStringLiteral("MMDictionary"));
    dictionaryActions_ = new QActionGroup(this);
    menuBar_->insertMenu(helpMenu_->menuAction(), toolsMenu_);
    grid_->Model()->SetExtraTip([this](int row) { return memoryTip(row); });

    // Unknown words are underlined as the line changes; its context menu offers words.
    connect(editorLine_, &QLineEdit::textChanged, this, [this] { guarded([this] { underlineMisspelled(); }); });
    // Under this policy Qt emits customContextMenuRequested instead of showing the line's standard
    // menu.
    editorLine_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editorLine_, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        guarded([this, at] {
            QMenu* menu = makeEditorMenu(editorLine_->cursorPositionAt(at));
            // popup returns at once, so the menu must outlive this handler; it deletes itself when
            // closed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The click comes in the line's own coordinates, while popup expects screen
            // coordinates.
            menu->popup(editorLine_->mapToGlobal(at));
        });
    });
}

void MainWindow::applyMemoryTexts(const LanguageTexts& texts) {
    const MemoryTexts& m = texts.memory;
    toolsMenu_->setTitle(m.menuTools);
    dictionaryMenu_->setTitle(m.menuDictionary);
    filterSpellingAction_->setText(m.filterSpelling);
    buildDictionaryMenu();
    suggestions_->applyTexts(texts, languageIndex() == kGerman);
    chooseSpellingChecker();
}

void MainWindow::followCurrentEntry() {
    suggestions_->followCurrentEntry();
    checkSpellingRows();
}

// Gives up to two lines, the memory's hint and then the misspelled words, or an empty string if
// there is neither.
QString MainWindow::memoryTip(int row) const {
    const MemoryTexts& texts = languageTextsShown().memory;
    QStringList parts;
    if (const QString hint = suggestions_->hintTip(row); !hint.isEmpty()) parts << hint;
    // The row's stored mark is tested first, so unmarked rows cost no spelling check. The checker
    // may be null, and it is dereferenced below.
    if (document_.Spelling().Misspelled(row) && memory_->checker) {
        QStringList words;
        const QString text = ShownText(*codePage_, document_.Table().Cell(kTextColumn, row));
        const QString reference = ShownText(*referenceCodePage_, document_.ReferenceText(row));
        // The ranges count characters of the shown text, not bytes of the table cell. In "the cta
        // sat", a range with start 4 and length 3 cuts out "cta".
        for (const spelling::WordRange& word : spelling::MisspelledWords(*memory_->checker, text, reference)) {
            words << text.mid(word.start, word.length);
        }
        if (!words.isEmpty()) parts << texts.tipSpelling.arg(words.join(QStringLiteral(", ")));
    }
    return parts.join(QLatin1Char('\n'));
}

}  // namespace vorla
