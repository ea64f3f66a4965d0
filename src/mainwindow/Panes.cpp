// MainWindow's share of the translation memory and spelling: where they are kept, the Tools
// menu, the memory's panes and spelling made and told of the window's changes, the grid's
// tool tips, and what the window tells of spelling.
#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include "mainwindow/GrowingTextLine.h"
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextCharFormat>

#include "memory/GlossaryFiles.h"
#include "memory/MemoryFill.h"
#include "memory/TranslationMemory.h"
#include "memory/UserData.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"
#include "spelling/SpellChecker.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MemoryDialog.h"
#include "mainwindow/MemoryDisplay.h"
#include "mainwindow/QualityDialog.h"
#include "mainwindow/SpellingController.h"
#include "mainwindow/SuggestionsPanel.h"
#include "widgets/DialogService.h"

namespace vorla {

// Filled in field order: memory path, dictionary folders, personal folder.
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
    connect(suggestions_, &SuggestionsPanel::glossaryChanged, this,
            [this](const std::shared_ptr<const memory::GlossaryIndex>& glossary) {
                guarded([&] { glossaryChanged(glossary); });
            });
    connect(suggestions_, &SuggestionsPanel::termChosen, this, [this](const QString& translation) {
        // Into the text at the caret, as typed.
        editorLine_->setFocus();
        editorLine_->insert(translation);
    });
    // A line's selection goes when it loses the focus: the reference line's is kept for the
    // term Ctrl+T adds, while the translator selects its translation in the editor line.
    connect(referenceLine_, &QPlainTextEdit::selectionChanged, this, [this] {
        if (referenceLine_->hasSelectedText()) termSelection_ = {session_.CurrentRow(), referenceLine_->selectedText()};
    });
    connect(suggestions_, &SuggestionsPanel::roomChanged, this, [this](bool wanted) {
        if (wanted) growForTheWork();
        layOutForSize();
    });

    toolsMenu_ = new QMenu(this);
    toolsMenu_->setObjectName(QStringLiteral("MMTools"));
    for (QAction* action : suggestions_->suggestionActions()) toolsMenu_->addAction(action);
    toolsMenu_->addAction(pretranslateAction_);
    toolsMenu_->addAction(memoryWindowAction_);
    toolsMenu_->addAction(addTermAction_);
    toolsMenu_->addAction(importGlossaryAction_);
    toolsMenu_->addAction(exportGlossaryAction_);
    toolsMenu_->addAction(qualityAction_);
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
    addTermAction_->setText(texts.glossary.menuAddTerm);
    importGlossaryAction_->setText(texts.glossary.menuImport);
    exportGlossaryAction_->setText(texts.glossary.menuExport);
    qualityAction_->setText(texts.checks.menuQualityOverview);
    if (qualityDialog_ != nullptr) qualityDialog_->applyTexts(texts);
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

void MainWindow::glossaryChanged(const std::shared_ptr<const memory::GlossaryIndex>& glossary) {
    document_.SetProjectChecks(ProjectCheckSet::Source::Glossary, glossary);
    // Every status was worked out anew.
    model_->ReferenceChanged();
    markGlossaryTerms();
    session_.DocumentChanged();
}

void MainWindow::markGlossaryTerms() {
    QTextCharFormat term;
    term.setUnderlineStyle(QTextCharFormat::DashUnderline);
    term.setUnderlineColor(QColor(0x10, 0x50, 0xb0));
    term.setBackground(QColor(0xe6, 0xee, 0xfa));
    QList<QTextEdit::ExtraSelection> marks;
    for (const memory::TermMatch& match : suggestions_->termsIn(referenceLine_->text())) {
        QTextCursor cursor(referenceLine_->document());
        cursor.setPosition(match.begin);
        cursor.setPosition(match.end, QTextCursor::KeepAnchor);
        marks.append({cursor, term});
    }
    referenceLine_->setExtraSelections(marks);
}

void MainWindow::addTerm() {
    if (!session_.Availability().addTerm) return;
    const GlossaryTexts& texts = languageTextsShown().glossary;
    // A term in its own words: the line break as the line shows it stays out.
    const QString selected = referenceLine_->hasSelectedText()                  ? referenceLine_->selectedText()
                             : termSelection_.first == session_.CurrentRow() ? termSelection_.second
                                                                              : QString();
    TermDialogRequest request{WithoutMnemonic(texts.dialogCaption), texts.termLabel, texts.translationLabel,
                              texts.noteLabel, texts.kindLabel, texts.okButton, texts.cancelButton, texts.kinds,
                              selected.simplified(), editorLine_->selectedText().simplified(), QString()};
    const std::optional<ChosenTerm> chosen = dialogs_.EditTerm(this, request);
    if (!chosen) return;
    memory::GlossaryTerm term;
    term.term = chosen->term.toStdString();
    term.translation = chosen->translation.toStdString();
    term.note = chosen->note.toStdString();
    term.kind = chosen->kind == 1 ? memory::TermKind::DoNotTranslate
                : chosen->kind == 2 ? memory::TermKind::Forbidden
                                    : memory::TermKind::Normal;
    if (!suggestions_->addTerm(std::move(term))) {
        dialogs_.ShowMessage(this, texts.noLanguages, WithoutMnemonic(texts.menuAddTerm), MessageIcon::Information,
                             MessageButtons::Ok);
    }
}

void MainWindow::importGlossary() {
    if (!session_.Availability().glossaryFiles) return;
    const GlossaryTexts& texts = languageTextsShown().glossary;
    const QString caption = WithoutMnemonic(texts.menuImport);
    const memory::UnitLanguages languages = memory::LanguagesOf(document_);
    if (languages.source.empty() || languages.target.empty()) {
        dialogs_.ShowMessage(this, texts.noLanguages, caption, MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    const std::optional<ChosenExchangeFile> chosen =
        dialogs_.ChooseExchangeFile(this, {caption, texts.fileTypes, false, dialogFolder(), QString()});
    if (!chosen) return;
    memory::GlossaryRead read;
    try {
        read = memory::ReadGlossaryFile(platform::LocalPath(chosen->path), languages.source, languages.target);
    } catch (const memory::GlossaryFileError& error) {
        const QString text = (error.Line() > 0 ? texts.importRefused : texts.importRefusedNoLine)
                                 .arg(FileNamePartOf(chosen->path), QString::number(error.Line()),
                                      QString::fromStdString(error.Message()));
        dialogs_.ShowMessage(this, text, caption, MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    suggestions_->importTerms(std::move(read.terms), read.skipped);
}

void MainWindow::exportGlossary() {
    if (!session_.Availability().glossaryFiles) return;
    const LanguageTexts& shown = languageTextsShown();
    const GlossaryTexts& texts = shown.glossary;
    const QString caption = WithoutMnemonic(texts.menuExport);
    const memory::UnitLanguages languages = memory::LanguagesOf(document_);
    if (languages.source.empty() || languages.target.empty()) {
        dialogs_.ShowMessage(this, texts.noLanguages, caption, MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    const QString suggested = QStringLiteral("glossary_%1_%2.tbx")
                                  .arg(QString::fromStdString(languages.source), QString::fromStdString(languages.target));
    const std::optional<ChosenExchangeFile> chosen =
        dialogs_.ChooseExchangeFile(this, {caption, texts.fileTypes, true, dialogFolder(), suggested});
    if (!chosen) return;
    // The file type chosen gives the name its extension where it has none of the two.
    QString path = chosen->path;
    if (!memory::GlossaryFormatOf(platform::LocalPath(path))) path += chosen->filterIndex == 1 ? QStringLiteral(".csv") : QStringLiteral(".tbx");
    try {
        memory::TranslationMemory memory(places_.memoryPath, memory::MemoryAccess::Read);
        const std::vector<memory::GlossaryTerm> terms = memory.Terms(languages.source, languages.target);
        memory::WriteGlossaryFile(platform::LocalPath(path), terms, languages.source, languages.target);
        statusBar_->showMessage(texts.exported.arg(QLocale(shown.numberLocale).toString(static_cast<qlonglong>(terms.size())),
                                                   FileNamePartOf(path)),
                                kStatusMessageMilliseconds);
    } catch (const memory::MemoryError& error) {
        dialogs_.ShowMessage(this,
                             MemoryFailureText(shown.memory, languageIndex() == kGerman, places_.memoryPath,
                                               error.GetKind(), QString::fromStdString(memory::DescribeMemoryError(error))),
                             caption, MessageIcon::Error, MessageButtons::Ok);
    } catch (const memory::GlossaryFileError& error) {
        dialogs_.ShowMessage(this, texts.exportFailed.arg(QString::fromStdString(error.what())), caption, MessageIcon::Error,
                             MessageButtons::Ok);
    }
}

void MainWindow::showQualityOverview() {
    if (!session_.Availability().qualityOverview) return;
    if (qualityDialog_ == nullptr) {
        qualityDialog_ = new QualityDialog(this, [this](const std::function<void()>& handler) { guarded(handler); });
        qualityDialog_->applyTexts(languageTextsShown());
        connect(qualityDialog_, &QualityDialog::entryChosen, this,
                [this](const QString& path, int row) { guarded([&] { openFindingEntry(path, row); }); });
    }
    qualityDialog_->checkFolder(document_.CurrentFileName(), document_.Reference()->path, referenceCodePage_->Number());
}

void MainWindow::openFindingEntry(const QString& path, int row) {
    const auto same = [&] { return QFileInfo(currentFileNameText()) == QFileInfo(path); };
    if (!same()) openFile(path);
    // Not opened (the save question cancelled, the file gone): the document stays.
    if (!same() || !document_.IsLoaded() || row < 1 || row >= document_.Table().RowCount()) return;
    activateWindow();
    goToFoundRow(row, this);
}

// The suggestions follow the entry first, then the controller is told to check its rows.
void MainWindow::followCurrentEntry() {
    suggestions_->followCurrentEntry();
    spelling_->checkRows();
}

// The parts are joined only where both exist: a hint and words give two lines, one alone gives a
// single line without a line break, and neither gives an empty string.
QString MainWindow::memoryTip(int row) const {
    QStringList parts;
    if (const QString hint = suggestions_->hintTip(row); !hint.isEmpty()) parts << hint;
    if (const QString words = spelling_->misspelledTip(row); !words.isEmpty()) parts << words;
    return parts.join(QLatin1Char('\n'));
}

// Returns a reference, so a caller that wants to keep the value should copy it.
const std::string& MainWindow::spellingLanguage() const {
    return spelling_->language();
}

// Each pair is start and length, not start and end: a word at 4 with 3 characters becomes (4, 3),
// not (4, 7). The pairs keep the controller's order.
std::vector<std::pair<int, int>> MainWindow::underlinedWords() const {
    std::vector<std::pair<int, int>> words;
    for (const spelling::WordRange& word : spelling_->underlined()) words.emplace_back(word.start, word.length);
    return words;
}

QMenu* MainWindow::makeEditorMenu(int position) {
    return spelling_->editorMenu(position);
}

}  // namespace vorla
