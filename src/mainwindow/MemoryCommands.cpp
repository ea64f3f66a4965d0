// MainWindow's share of the translation memory: the suggestions under the editor line and
// their keys, the same entry in the other languages' files, the exact hints of the grid's
// tool tips, and filling the memory after a save or an import.
#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

#include "data/TableLayout.h"
#include "memory/MemoryFill.h"
#include "memory/UserData.h"
#include "platform/CodePage.h"
#include "platform/Charset.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowMemory.h"

namespace vorla {

namespace {

constexpr int kSuggestionsShown = 3;
constexpr int kHintRowsPerRequest = 5000;
// How long a failure of the memory stands in the status bar.
constexpr int kMemoryMessageMilliseconds = 15000;

// Where a unit came from: its file and the entry's key there.
QString OriginText(const std::string& origin, const std::string& key) {
    const QString file = platform::TextOfUtf8(origin);
    return key.empty() ? file : file + QStringLiteral(", ") + platform::TextOfUtf8(key);
}

}  // namespace

MemoryPlaces MemoryPlaces::Default() {
    return {memory::DefaultMemoryPath(), spelling::DictionaryFolders(), memory::UserDataFolder()};
}

void MainWindow::setMemoryPlaces(const MemoryPlaces& places) {
    // The workers of the old places go; the next request makes them anew.
    memory_->worker.reset();
    memory_->spellingWorker.reset();
    memory_->spellingRows.clear();
    memory_->places = places;
    buildDictionaryMenu();
    chooseSpellingChecker();
}

void MainWindow::buildMemoryControls() {
    auto list = [this](const char* name) {
        auto* made = new QListWidget(tableBox_);
        made->setObjectName(QString::fromLatin1(name));
        made->setFocusPolicy(Qt::NoFocus);
        made->setUniformItemSizes(true);
        made->setTextElideMode(Qt::ElideRight);
        made->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont small = made->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        made->setFont(small);
        made->hide();
        return made;
    };
    suggestionsList_ = list("ListSuggestions");
    otherLanguagesList_ = list("ListOtherLanguages");
    connect(suggestionsList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = suggestionsList_->row(item);
        guarded([this, index] { insertSuggestion(index); });
    });

    toolsMenu_ = new QMenu(this);
    toolsMenu_->setObjectName(QStringLiteral("MMTools"));
    QAction** actions[] = {&suggestion1Action_, &suggestion2Action_, &suggestion3Action_};
    const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int index = 0; index < kSuggestionsShown; ++index) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("MMSuggestion%1").arg(index + 1));
        action->setShortcut(QKeySequence(Qt::CTRL | keys[index]));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, index] { guarded([this, index] { insertSuggestion(index); }); });
        toolsMenu_->addAction(action);
        *actions[index] = action;
    }
    toolsMenu_->addSeparator();
    dictionaryMenu_ = toolsMenu_->addMenu(QString());
    dictionaryMenu_->setObjectName(QStringLiteral("MMDictionary"));
    dictionaryActions_ = new QActionGroup(this);
    menuBar_->insertMenu(helpMenu_->menuAction(), toolsMenu_);

    hintsTimer_ = new QTimer(this);
    hintsTimer_->setSingleShot(true);
    hintsTimer_->setInterval(500);
    connect(hintsTimer_, &QTimer::timeout, this, [this] {
        guarded([this] {
            memory_->hints.clear();
            memory_->hintsVersion = document_.Version();
            memory_->hintsNextRow = 1;
            requestNextHints();
        });
    });
    grid_->Model()->SetExtraTip([this](int row) { return memoryTip(row); });

    // Unknown words are underlined as the line changes; its context menu offers words.
    connect(editorLine_, &QLineEdit::textChanged, this, [this] { guarded([this] { underlineMisspelled(); }); });
    editorLine_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editorLine_, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        guarded([this, at] {
            QMenu* menu = makeEditorMenu(editorLine_->cursorPositionAt(at));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(editorLine_->mapToGlobal(at));
        });
    });
}

void MainWindow::applyMemoryTexts(const LanguageTexts& texts) {
    const MemoryTexts& m = texts.memory;
    toolsMenu_->setTitle(m.menuTools);
    int number = 1;
    for (QAction* action : {suggestion1Action_, suggestion2Action_, suggestion3Action_}) {
        action->setText(m.insertSuggestion.arg(number++));
    }
    dictionaryMenu_->setTitle(m.menuDictionary);
    filterSpellingAction_->setText(m.filterSpelling);
    buildDictionaryMenu();
    // The lists say what they hold while they are empty.
    showSuggestions(memory_->suggestionId, memory_->suggestions);
    showOtherLanguages();
    chooseSpellingChecker();
}

void MainWindow::layOutMemoryLists(int top, int width, int height) {
    suggestionsList_->setVisible(height > 0);
    otherLanguagesList_->setVisible(height > 0);
    if (height == 0) return;
    // The suggestions take the larger part; the other languages the rest.
    const int suggestionsWidth = width * 3 / 5;
    suggestionsList_->setGeometry(editorLine_->x(), top, suggestionsWidth, height - 3);
    otherLanguagesList_->setGeometry(editorLine_->x() + suggestionsWidth + 4, top, width - suggestionsWidth - 4, height - 3);
}

memory::MemoryWorker& MainWindow::memoryWorker() {
    if (!memory_->worker) {
        memory_->worker = std::make_unique<memory::MemoryWorker>(memory_->places.memoryPath);
        memory::MemoryWorker* worker = memory_->worker.get();
        connect(worker, &memory::MemoryWorker::SuggestionsReady, this,
                [this](quint64 id, const std::vector<memory::Suggestion>& suggestions) {
                    guarded([&] { showSuggestions(id, suggestions); });
                });
        connect(worker, &memory::MemoryWorker::ExactHintsReady, this,
                [this](quint64 id, const std::vector<memory::ExactHint>& hints) { guarded([&] { hintsReady(id, hints); }); });
        connect(worker, &memory::MemoryWorker::UnitsAdded, this, [this](quint64, qint64 added, qint64) {
            guarded([this, added] {
                ++memory_->fills;
                if (added > 0) {
                    const MemoryTexts& texts = languageTextsShown().memory;
                    statusBar_->showMessage(added == 1 ? texts.memoryFilledOne
                                                       : texts.memoryFilled.arg(
                                                             QLocale(languageTextsShown().numberLocale).toString(added)),
                                            kStatusMessageMilliseconds);
                }
                // What was stored is offered at once, and hinted.
                followCurrentEntry();
                hintsTimer_->start();
            });
        });
        connect(worker, &memory::MemoryWorker::Failed, this,
                [this](quint64 id, memory::MemoryError::Kind kind, const QString& message) {
                    guarded([&] { memoryFailed(id, static_cast<int>(kind), message); });
                });
    }
    return *memory_->worker;
}

void MainWindow::followCurrentEntry() {
    const int row = session_.CurrentRow();
    const bool reference = document_.IsLoaded() && document_.Reference() != nullptr;
    if (memory_->listsWanted != reference) {
        memory_->listsWanted = reference;
        if (reference) growForTheWork();
        layOutForSize();
    }
    if (document_.Version() != memory_->hintsVersion && reference) hintsTimer_->start();
    if (!reference) {
        memory_->hints.clear();
        memory_->hintsNextRow = 0;
    }
    if (row != memory_->suggestionRow || document_.Version() != memory_->suggestionVersion ||
        memory_->fills != memory_->suggestionFills) {
        memory_->suggestionRow = row;
        memory_->suggestionVersion = document_.Version();
        memory_->suggestionFills = memory_->fills;
        requestSuggestions();
        showOtherLanguages();
    }
    checkSpellingRows();
}

void MainWindow::requestSuggestions() {
    const int row = session_.CurrentRow();
    const std::string_view source = document_.IsLoaded() && document_.Reference() != nullptr && row >= 1
                                        ? document_.ReferenceText(row) : std::string_view();
    const memory::UnitLanguages languages = document_.IsLoaded() ? memory::LanguagesOf(document_) : memory::UnitLanguages{};
    // A new id even when nothing is asked: an answer on its way is stale now.
    memory_->suggestionId = ++memory_->lastId;
    if (source.empty() || languages.source.empty() || languages.target.empty()) {
        showSuggestions(memory_->suggestionId, {});
        return;
    }
    memory::SuggestionQuery query;
    query.requestId = memory_->suggestionId;
    query.sourceLanguage = languages.source;
    query.targetLanguage = languages.target;
    query.source = referenceCodePage_->Decode(source);
    query.codePageNumber = codePage_->Number();
    query.count = kSuggestionsShown;
    memoryWorker().RequestSuggestions(query);
}

void MainWindow::showSuggestions(quint64 requestId, const std::vector<memory::Suggestion>& suggestions) {
    if (requestId != memory_->suggestionId) return;
    if (&suggestions != &memory_->suggestions) memory_->suggestions = suggestions;
    const MemoryTexts& texts = languageTextsShown().memory;
    suggestionsList_->clear();
    QAction* actions[] = {suggestion1Action_, suggestion2Action_, suggestion3Action_};
    for (int index = 0; index < kSuggestionsShown; ++index) {
        const bool there = static_cast<std::size_t>(index) < memory_->suggestions.size();
        actions[index]->setEnabled(there && memory_->suggestions[static_cast<std::size_t>(index)].targetBytes.has_value());
        if (!there) continue;
        const memory::Suggestion& suggestion = memory_->suggestions[static_cast<std::size_t>(index)];
        QString text = QStringLiteral("%1  %2 %  %3").arg(index + 1).arg(suggestion.percent).arg(suggestion.target);
        text.replace(QLatin1Char('\n'), QChar(0x21B5));
        text.remove(QLatin1Char('\r'));
        text += QStringLiteral("  \u2014 ") + OriginText(suggestion.origin, suggestion.originKey);
        auto* item = new QListWidgetItem(suggestionsList_);
        const QString when = QLocale(languageTextsShown().numberLocale)
                                 .toString(QDateTime::fromSecsSinceEpoch(suggestion.time).date(), QLocale::ShortFormat);
        QString tip = texts.suggestionTip.arg(suggestion.source, platform::TextOfUtf8(suggestion.origin), when);
        if (!suggestion.targetBytes) {
            // Shown, marked, never inserted: the code page lacks some of its characters.
            text += QStringLiteral("  [") + texts.notInCodePage.arg(codePage_->Name()) + QLatin1Char(']');
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            tip += QLatin1Char('\n') + texts.notInCodePage.arg(codePage_->Name());
        }
        item->setText(text);
        item->setToolTip(tip);
    }
    if (memory_->suggestions.empty()) {
        auto* item = new QListWidgetItem(texts.noSuggestions, suggestionsList_);
        item->setFlags(Qt::NoItemFlags);
    }
}

void MainWindow::insertSuggestion(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= memory_->suggestions.size()) return;
    const memory::Suggestion& suggestion = memory_->suggestions[static_cast<std::size_t>(index)];
    if (!suggestion.targetBytes) return;
    if (!session_.PutTyped(suggestion.target.toStdString())) return;
    // As Copy reference text: typing replaces it, Enter applies it and moves on.
    editorLine_->setFocus();
    editorLine_->selectAll();
}

void MainWindow::showOtherLanguages() {
    const MemoryTexts& texts = languageTextsShown().memory;
    otherLanguagesList_->clear();
    const int row = session_.CurrentRow();
    if (!document_.IsLoaded() || document_.Reference() == nullptr || row < 1) return;
    // Found again when the document or the reference is another; read when first asked.
    const std::string of = document_.CurrentFileName() + '\n' + document_.Reference()->path;
    if (!memory_->siblings || memory_->siblingsOf != of) {
        memory_->siblings = std::make_unique<memory::SiblingTexts>(document_.CurrentFileName(), document_.Reference()->path,
                                                                   document_.CurrentKind());
        memory_->siblingsOf = of;
    }
    for (const memory::SiblingText& sibling : memory_->siblings->TextsFor(document_.Table(), row)) {
        QString text = sibling.text;
        text.replace(QLatin1Char('\n'), QChar(0x21B5));
        text.remove(QLatin1Char('\r'));
        auto* item = new QListWidgetItem(platform::TextOfUtf8(sibling.language) + QStringLiteral(":  ") + text,
                                         otherLanguagesList_);
        item->setToolTip(QFile::decodeName(sibling.path.c_str()));
    }
    if (otherLanguagesList_->count() == 0) {
        auto* item = new QListWidgetItem(texts.noOtherLanguages, otherLanguagesList_);
        item->setFlags(Qt::NoItemFlags);
    }
}

void MainWindow::memoryFailed(quint64 requestId, int kind, const QString& message) {
    if (requestId == memory_->suggestionId) showSuggestions(requestId, {});
    if (requestId == memory_->hintsId) memory_->hintsNextRow = 0;
    const MemoryTexts& texts = languageTextsShown().memory;
    const QString path = QFile::decodeName(memory_->places.memoryPath.c_str());
    QString text = message;
    // German composes its own; English is the memory's own message.
    if (languageIndex() == kGerman) {
        switch (static_cast<memory::MemoryError::Kind>(kind)) {
            case memory::MemoryError::Kind::Locked: text = texts.memoryLocked.arg(path); break;
            case memory::MemoryError::Kind::Damaged: text = texts.memoryDamaged.arg(path); break;
            case memory::MemoryError::Kind::NewerVersion: text = texts.memoryNewer.arg(path); break;
            case memory::MemoryError::Kind::Unavailable: text = texts.memoryUnavailable.arg(path, message); break;
        }
    }
    statusBar_->showMessage(text, kMemoryMessageMilliseconds);
}

void MainWindow::fillMemoryAfterSave() {
    if (!document_.IsLoaded() || document_.Reference() == nullptr) return;
    const memory::UnitLanguages languages = memory::LanguagesOf(document_);
    // Units without their languages would never be offered.
    if (languages.source.empty() || languages.target.empty()) return;
    fillMemory(memory::UnitsOfDocument(document_, languages, memory::CurrentUnitTime()));
}

void MainWindow::fillMemory(std::vector<memory::MemoryUnit> units) {
    if (units.empty()) return;
    memoryWorker().RequestAdd(++memory_->lastId, std::move(units));
}

void MainWindow::requestNextHints() {
    const int first = memory_->hintsNextRow;
    if (first < 1 || !document_.IsLoaded() || document_.Reference() == nullptr || first >= document_.Table().RowCount()) {
        memory_->hintsNextRow = 0;
        return;
    }
    const memory::UnitLanguages languages = memory::LanguagesOf(document_);
    if (languages.source.empty() || languages.target.empty()) {
        memory_->hintsNextRow = 0;
        return;
    }
    memory_->hintsNextRow = first + kHintRowsPerRequest;
    memory_->hintsId = ++memory_->lastId;
    memoryWorker().RequestExactHints(memory_->hintsId, languages.source, languages.target,
                                       QFileInfo(QFile::decodeName(document_.CurrentFileName().c_str())).fileName().toStdString(),
                                       memory::HintRowsOf(document_, first, kHintRowsPerRequest));
}

void MainWindow::hintsReady(quint64 requestId, const std::vector<memory::ExactHint>& hints) {
    if (requestId != memory_->hintsId) return;
    // Rows numbered otherwise since: asked for anew by the timer.
    if (document_.Version() != memory_->hintsVersion) return;
    for (const memory::ExactHint& hint : hints) memory_->hints[hint.row] = hint;
    requestNextHints();
}

QString MainWindow::memoryTip(int row) const {
    const MemoryTexts& texts = languageTextsShown().memory;
    QStringList parts;
    if (const auto hint = memory_->hints.find(row); hint != memory_->hints.end()) {
        parts << texts.tipExactHint.arg(hint->second.target, OriginText(hint->second.origin, hint->second.originKey));
    }
    if (document_.Spelling().Misspelled(row) && memory_->checker) {
        QStringList words;
        const QString text = ShownText(*codePage_, document_.Table().Cell(kTextColumn, row));
        const QString reference = ShownText(*referenceCodePage_, document_.ReferenceText(row));
        for (const spelling::WordRange& word : spelling::MisspelledWords(*memory_->checker, text, reference)) {
            words << text.mid(word.start, word.length);
        }
        if (!words.isEmpty()) parts << texts.tipSpelling.arg(words.join(QStringLiteral(", ")));
    }
    return parts.join(QLatin1Char('\n'));
}

}  // namespace vorla
