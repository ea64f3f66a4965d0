// TForm1's share of the translation memory: the suggestions under the editor line and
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
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"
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
    return {memory::DefaultMemoryPath(), memory::DictionaryFolders(), memory::UserDataFolder()};
}

void TForm1::SetMemoryPlaces(const MemoryPlaces& places) {
    // The workers of the old places go; the next request makes them anew.
    memory_->worker.reset();
    memory_->spellingWorker.reset();
    memory_->spellingRows.clear();
    memory_->places = places;
    BuildDictionaryMenu();
    ChooseSpellingChecker();
}

void TForm1::BuildMemoryControls() {
    auto list = [this](const char* name) {
        auto* made = new QListWidget(GroupBox1);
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
    ListSuggestions = list("ListSuggestions");
    ListOtherLanguages = list("ListOtherLanguages");
    connect(ListSuggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = ListSuggestions->row(item);
        Guarded([this, index] { InsertSuggestion(index); });
    });

    MMTools = new QMenu(this);
    MMTools->setObjectName(QStringLiteral("MMTools"));
    QAction** actions[] = {&MMSuggestion1, &MMSuggestion2, &MMSuggestion3};
    const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int index = 0; index < kSuggestionsShown; ++index) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("MMSuggestion%1").arg(index + 1));
        action->setShortcut(QKeySequence(Qt::CTRL | keys[index]));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, index] { Guarded([this, index] { InsertSuggestion(index); }); });
        MMTools->addAction(action);
        *actions[index] = action;
    }
    MMTools->addSeparator();
    MMDictionary = MMTools->addMenu(QString());
    MMDictionary->setObjectName(QStringLiteral("MMDictionary"));
    DictionaryItems = new QActionGroup(this);
    MainMenu1->insertMenu(MM3->menuAction(), MMTools);

    hintsTimer_ = new QTimer(this);
    hintsTimer_->setSingleShot(true);
    hintsTimer_->setInterval(500);
    connect(hintsTimer_, &QTimer::timeout, this, [this] {
        Guarded([this] {
            memory_->hints.clear();
            memory_->hintsVersion = Doc.Version();
            memory_->hintsNextRow = 1;
            RequestNextHints();
        });
    });
    StringGrid1->Model()->SetExtraTip([this](int row) { return MemoryTip(row); });

    // Unknown words are underlined as the line changes; its context menu offers words.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Guarded([this] { UnderlineMisspelled(); }); });
    Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Edit1, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
        Guarded([this, at] {
            QMenu* menu = MakeEditorMenu(Edit1->cursorPositionAt(at));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(Edit1->mapToGlobal(at));
        });
    });
}

void TForm1::ApplyMemoryTexts(const LanguageTexts& texts) {
    const MemoryTexts& m = texts.memory;
    MMTools->setTitle(m.menuTools);
    int number = 1;
    for (QAction* action : {MMSuggestion1, MMSuggestion2, MMSuggestion3}) {
        action->setText(m.insertSuggestion.arg(number++));
    }
    MMDictionary->setTitle(m.menuDictionary);
    MMFilterSpelling->setText(m.filterSpelling);
    BuildDictionaryMenu();
    // The lists say what they hold while they are empty.
    ShowSuggestions(memory_->suggestionId, memory_->suggestions);
    ShowOtherLanguages();
    ChooseSpellingChecker();
}

void TForm1::LayOutMemoryLists(int top, int width, int height) {
    ListSuggestions->setVisible(height > 0);
    ListOtherLanguages->setVisible(height > 0);
    if (height == 0) return;
    // The suggestions take the larger part; the other languages the rest.
    const int suggestionsWidth = width * 3 / 5;
    ListSuggestions->setGeometry(Edit1->x(), top, suggestionsWidth, height - 3);
    ListOtherLanguages->setGeometry(Edit1->x() + suggestionsWidth + 4, top, width - suggestionsWidth - 4, height - 3);
}

memory::MemoryWorker& TForm1::MemoryWorkerOf() {
    if (!memory_->worker) {
        memory_->worker = std::make_unique<memory::MemoryWorker>(memory_->places.memoryPath);
        memory::MemoryWorker* worker = memory_->worker.get();
        connect(worker, &memory::MemoryWorker::SuggestionsReady, this,
                [this](quint64 id, const std::vector<memory::Suggestion>& suggestions) {
                    Guarded([&] { ShowSuggestions(id, suggestions); });
                });
        connect(worker, &memory::MemoryWorker::ExactHintsReady, this,
                [this](quint64 id, const std::vector<memory::ExactHint>& hints) { Guarded([&] { HintsReady(id, hints); }); });
        connect(worker, &memory::MemoryWorker::UnitsAdded, this, [this](quint64, qint64 added, qint64) {
            Guarded([this, added] {
                ++memory_->fills;
                if (added > 0) {
                    const MemoryTexts& texts = LanguageTextsShown().memory;
                    StatusBar1->showMessage(added == 1 ? texts.memoryFilledOne
                                                       : texts.memoryFilled.arg(
                                                             QLocale(LanguageTextsShown().numberLocale).toString(added)),
                                            kStatusMessageMilliseconds);
                }
                // What was stored is offered at once, and hinted.
                FollowCurrentEntry();
                hintsTimer_->start();
            });
        });
        connect(worker, &memory::MemoryWorker::Failed, this,
                [this](quint64 id, memory::MemoryError::Kind kind, const QString& message) {
                    Guarded([&] { MemoryFailed(id, static_cast<int>(kind), message); });
                });
    }
    return *memory_->worker;
}

void TForm1::FollowCurrentEntry() {
    const int row = Session.CurrentRow();
    const bool reference = Doc.IsLoaded() && Doc.Reference() != nullptr;
    if (memory_->listsWanted != reference) {
        memory_->listsWanted = reference;
        if (reference) GrowForTheWork();
        FormResize();
    }
    if (Doc.Version() != memory_->hintsVersion && reference) hintsTimer_->start();
    if (!reference) {
        memory_->hints.clear();
        memory_->hintsNextRow = 0;
    }
    if (row != memory_->suggestionRow || Doc.Version() != memory_->suggestionVersion ||
        memory_->fills != memory_->suggestionFills) {
        memory_->suggestionRow = row;
        memory_->suggestionVersion = Doc.Version();
        memory_->suggestionFills = memory_->fills;
        RequestSuggestions();
        ShowOtherLanguages();
    }
    CheckSpellingRows();
}

void TForm1::RequestSuggestions() {
    const int row = Session.CurrentRow();
    const std::string_view source = Doc.IsLoaded() && Doc.Reference() != nullptr && row >= 1
                                        ? Doc.ReferenceText(row) : std::string_view();
    const memory::UnitLanguages languages = Doc.IsLoaded() ? memory::LanguagesOf(Doc) : memory::UnitLanguages{};
    // A new id even when nothing is asked: an answer on its way is stale now.
    memory_->suggestionId = ++memory_->lastId;
    if (source.empty() || languages.source.empty() || languages.target.empty()) {
        ShowSuggestions(memory_->suggestionId, {});
        return;
    }
    memory::SuggestionQuery query;
    query.requestId = memory_->suggestionId;
    query.sourceLanguage = languages.source;
    query.targetLanguage = languages.target;
    query.source = referenceCodePage_->Decode(source);
    query.codePageNumber = codePage_->Number();
    query.count = kSuggestionsShown;
    MemoryWorkerOf().RequestSuggestions(query);
}

void TForm1::ShowSuggestions(quint64 requestId, const std::vector<memory::Suggestion>& suggestions) {
    if (requestId != memory_->suggestionId) return;
    if (&suggestions != &memory_->suggestions) memory_->suggestions = suggestions;
    const MemoryTexts& texts = LanguageTextsShown().memory;
    ListSuggestions->clear();
    QAction* actions[] = {MMSuggestion1, MMSuggestion2, MMSuggestion3};
    for (int index = 0; index < kSuggestionsShown; ++index) {
        const bool there = static_cast<std::size_t>(index) < memory_->suggestions.size();
        actions[index]->setEnabled(there && memory_->suggestions[static_cast<std::size_t>(index)].targetBytes.has_value());
        if (!there) continue;
        const memory::Suggestion& suggestion = memory_->suggestions[static_cast<std::size_t>(index)];
        QString text = QStringLiteral("%1  %2 %  %3").arg(index + 1).arg(suggestion.percent).arg(suggestion.target);
        text.replace(QLatin1Char('\n'), QChar(0x21B5));
        text.remove(QLatin1Char('\r'));
        text += QStringLiteral("  \u2014 ") + OriginText(suggestion.origin, suggestion.originKey);
        auto* item = new QListWidgetItem(ListSuggestions);
        const QString when = QLocale(LanguageTextsShown().numberLocale)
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
        auto* item = new QListWidgetItem(texts.noSuggestions, ListSuggestions);
        item->setFlags(Qt::NoItemFlags);
    }
}

void TForm1::InsertSuggestion(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= memory_->suggestions.size()) return;
    const memory::Suggestion& suggestion = memory_->suggestions[static_cast<std::size_t>(index)];
    if (!suggestion.targetBytes) return;
    if (!Session.PutTyped(suggestion.target.toStdString())) return;
    // As Copy reference text: typing replaces it, Enter applies it and moves on.
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm1::ShowOtherLanguages() {
    const MemoryTexts& texts = LanguageTextsShown().memory;
    ListOtherLanguages->clear();
    const int row = Session.CurrentRow();
    if (!Doc.IsLoaded() || Doc.Reference() == nullptr || row < 1) return;
    // Found again when the document or the reference is another; read when first asked.
    const std::string of = Doc.CurrentFileName() + '\n' + Doc.Reference()->path;
    if (!memory_->siblings || memory_->siblingsOf != of) {
        memory_->siblings = std::make_unique<memory::SiblingTexts>(Doc.CurrentFileName(), Doc.Reference()->path,
                                                                   Doc.CurrentKind());
        memory_->siblingsOf = of;
    }
    for (const memory::SiblingText& sibling : memory_->siblings->TextsFor(Doc.Table(), row)) {
        QString text = sibling.text;
        text.replace(QLatin1Char('\n'), QChar(0x21B5));
        text.remove(QLatin1Char('\r'));
        auto* item = new QListWidgetItem(platform::TextOfUtf8(sibling.language) + QStringLiteral(":  ") + text,
                                         ListOtherLanguages);
        item->setToolTip(QFile::decodeName(sibling.path.c_str()));
    }
    if (ListOtherLanguages->count() == 0) {
        auto* item = new QListWidgetItem(texts.noOtherLanguages, ListOtherLanguages);
        item->setFlags(Qt::NoItemFlags);
    }
}

void TForm1::MemoryFailed(quint64 requestId, int kind, const QString& message) {
    if (requestId == memory_->suggestionId) ShowSuggestions(requestId, {});
    if (requestId == memory_->hintsId) memory_->hintsNextRow = 0;
    const MemoryTexts& texts = LanguageTextsShown().memory;
    const QString path = QFile::decodeName(memory_->places.memoryPath.c_str());
    QString text = message;
    // German composes its own; English is the memory's own message.
    if (RadioGroup1ItemIndex() == kGerman) {
        switch (static_cast<memory::MemoryError::Kind>(kind)) {
            case memory::MemoryError::Kind::Locked: text = texts.memoryLocked.arg(path); break;
            case memory::MemoryError::Kind::Damaged: text = texts.memoryDamaged.arg(path); break;
            case memory::MemoryError::Kind::NewerVersion: text = texts.memoryNewer.arg(path); break;
            case memory::MemoryError::Kind::Unavailable: text = texts.memoryUnavailable.arg(path, message); break;
        }
    }
    StatusBar1->showMessage(text, kMemoryMessageMilliseconds);
}

void TForm1::FillMemoryAfterSave() {
    if (!Doc.IsLoaded() || Doc.Reference() == nullptr) return;
    const memory::UnitLanguages languages = memory::LanguagesOf(Doc);
    // Units without their languages would never be offered.
    if (languages.source.empty() || languages.target.empty()) return;
    FillMemory(memory::UnitsOfDocument(Doc, languages, memory::CurrentUnitTime()));
}

void TForm1::FillMemory(std::vector<memory::MemoryUnit> units) {
    if (units.empty()) return;
    MemoryWorkerOf().RequestAdd(++memory_->lastId, std::move(units));
}

void TForm1::RequestNextHints() {
    const int first = memory_->hintsNextRow;
    if (first < 1 || !Doc.IsLoaded() || Doc.Reference() == nullptr || first >= Doc.Table().RowCount()) {
        memory_->hintsNextRow = 0;
        return;
    }
    const memory::UnitLanguages languages = memory::LanguagesOf(Doc);
    if (languages.source.empty() || languages.target.empty()) {
        memory_->hintsNextRow = 0;
        return;
    }
    memory_->hintsNextRow = first + kHintRowsPerRequest;
    memory_->hintsId = ++memory_->lastId;
    MemoryWorkerOf().RequestExactHints(memory_->hintsId, languages.source, languages.target,
                                       QFileInfo(QFile::decodeName(Doc.CurrentFileName().c_str())).fileName().toStdString(),
                                       memory::HintRowsOf(Doc, first, kHintRowsPerRequest));
}

void TForm1::HintsReady(quint64 requestId, const std::vector<memory::ExactHint>& hints) {
    if (requestId != memory_->hintsId) return;
    // Rows numbered otherwise since: asked for anew by the timer.
    if (Doc.Version() != memory_->hintsVersion) return;
    for (const memory::ExactHint& hint : hints) memory_->hints[hint.row] = hint;
    RequestNextHints();
}

QString TForm1::MemoryTip(int row) const {
    const MemoryTexts& texts = LanguageTextsShown().memory;
    QStringList parts;
    if (const auto hint = memory_->hints.find(row); hint != memory_->hints.end()) {
        parts << texts.tipExactHint.arg(hint->second.target, OriginText(hint->second.origin, hint->second.originKey));
    }
    if (Doc.Spelling().Misspelled(row) && memory_->checker) {
        QStringList words;
        const QString text = ShownText(*codePage_, Doc.Table().Cell(kTextColumn, row));
        const QString reference = ShownText(*referenceCodePage_, Doc.ReferenceText(row));
        for (const memory::WordRange& word : memory::MisspelledWords(*memory_->checker, text, reference)) {
            words << text.mid(word.start, word.length);
        }
        if (!words.isEmpty()) parts << texts.tipSpelling.arg(words.join(QStringLiteral(", ")));
    }
    return parts.join(QLatin1Char('\n'));
}

}  // namespace vorla
