#include "mainwindow/SuggestionsPanel.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QTimer>

#include "document/Document.h"
#include "document/WordDiff.h"
#include "document/EditingSession.h"
#include "memory/MemoryWorker.h"
#include "memory/SiblingTexts.h"
#include "mainwindow/MemoryDisplay.h"
#include "platform/Charset.h"
#include "platform/CodePage.h"
#include "texts/UiTexts.h"
#include "widgets/PlainText.h"

namespace vorla {

namespace {

constexpr int kHintRowsPerRequest = 5000;
// How long a message of the memory stands in the status bar: what it stored, and longer
// what went wrong.
constexpr int kFilledMessageMilliseconds = 5000;
constexpr int kFailureMessageMilliseconds = 15000;
// A glossary row's translation to insert, on its item.
constexpr int kTermRole = Qt::UserRole + 1;

QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setFocusPolicy(Qt::NoFocus);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideRight);
    list->setItemDelegate(new PlainTipDelegate(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = list->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    list->setFont(small);
    list->hide();
    return list;
}

}  // namespace

SuggestionsPanel::SuggestionsPanel(QWidget* listsParent, const Document& document, EditingSession& session,
                                   Guard guard, QObject* parent)
    : QObject(parent),
      document_(document),
      session_(session),
      guard_(std::move(guard)),
      texts_(&TextsOf(kEnglish)),
      suggestionsList_(MakeList(listsParent, "ListSuggestions")),
      otherLanguagesList_(MakeList(listsParent, "ListOtherLanguages")),
      glossaryList_(MakeList(listsParent, "ListGlossary")) {
    setObjectName(QStringLiteral("SuggestionsPanel"));
    connect(glossaryList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (const QVariant term = item->data(kTermRole); term.isValid()) {
            const QString translation = term.toString();
            guard_([this, translation] { emit termChosen(translation); });
        }
    });
    connect(suggestionsList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = suggestionsList_->row(item);
        guard_([this, index] { insertSuggestion(index); });
    });
    const Qt::Key keys[kShown] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int index = 0; index < kShown; ++index) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("MMSuggestion%1").arg(index + 1));
        action->setShortcut(QKeySequence(Qt::CTRL | keys[index]));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, index] { guard_([this, index] { insertSuggestion(index); }); });
        actions_.push_back(action);
    }
    // The hints are asked for anew a moment after the last change.
    hintsTimer_ = new QTimer(this);
    hintsTimer_->setSingleShot(true);
    hintsTimer_->setInterval(500);
    connect(hintsTimer_, &QTimer::timeout, this, [this] {
        guard_([this] {
            hints_.clear();
            hintsVersion_ = document_.Version();
            hintsNextRow_ = 1;
            requestNextHints();
        });
    });
}

SuggestionsPanel::~SuggestionsPanel() {
    // The worker stops before the document it was told of goes.
    hintsTimer_->stop();
    worker_.reset();
}

void SuggestionsPanel::stopWorker() {
    if (worker_) worker_->Stop();
}

void SuggestionsPanel::setMemoryPath(const std::string& path) {
    worker_.reset();
    glossaryOf_.clear();  // asked of the new memory at the next entry
    addingTerms_.clear();
    importing_.clear();
    pretranslationId_ = 0;  // went with the worker
    learning_.clear();
    learningFailed_ = false;
    memoryPath_ = path;
}

void SuggestionsPanel::setCodePages(const platform::CodePage& document, const platform::CodePage& reference) {
    // Pointers are kept, so both code pages have to live as long as they are used here.
    codePage_ = &document;
    referenceCodePage_ = &reference;
}

void SuggestionsPanel::applyTexts(const LanguageTexts& texts, bool german) {
    texts_ = &texts;
    german_ = german;
    int number = 1;
    for (QAction* action : actions_) action->setText(texts.memory.insertSuggestion.arg(number++));
    // The lists say what they hold while they are empty.
    showSuggestions(suggestionId_, suggestions_);
    showTerms();
    showOtherLanguages();
}

void SuggestionsPanel::layOut(int left, int top, int width, int height, int suggestionsWidth) {
    room_ = {left, top, width, height, suggestionsWidth};
    placeLists();
}

void SuggestionsPanel::placeLists() {
    const auto [left, top, width, height, suggestionsWidth] = room_;
    suggestionsList_->setVisible(height > 0);
    otherLanguagesList_->setVisible(height > 0);
    glossaryList_->setVisible(height > 0 && glossary_);
    if (height == 0) return;
    suggestionsList_->setGeometry(left, top, suggestionsWidth, height - 3);
    const int rest = width - suggestionsWidth - 4;
    // The terms take half of what the suggestions leave, the other languages the rest.
    const int terms = glossary_ ? rest / 2 : 0;
    if (glossary_) glossaryList_->setGeometry(left + suggestionsWidth + 4, top, terms - 4, height - 3);
    otherLanguagesList_->setGeometry(left + suggestionsWidth + 4 + terms, top, rest - terms, height - 3);
}

memory::MemoryWorker& SuggestionsPanel::worker() {
    if (!worker_) {
        worker_ = std::make_unique<memory::MemoryWorker>(memoryPath_);
        memory::MemoryWorker* made = worker_.get();
        connect(made, &memory::MemoryWorker::SuggestionsReady, this,
                [this](quint64 id, const std::vector<memory::Suggestion>& suggestions) {
                    guard_([&] { showSuggestions(id, suggestions); });
                });
        connect(made, &memory::MemoryWorker::ExactHintsReady, this,
                [this](quint64 id, const std::vector<memory::ExactHint>& hints) { guard_([&] { hintsReady(id, hints); }); });
        connect(made, &memory::MemoryWorker::UnitsAdded, this, [this](quint64 id, qint64 added, qint64) {
            guard_([this, id, added] {
                ++fills_;
                // What Apply stores goes without a word: the next suggestions show it.
                if (learning_.erase(id) == 0 && added > 0) {
                    const MemoryTexts& texts = texts_->memory;
                    emit statusMessage(added == 1 ? texts.memoryFilledOne
                                                  : texts.memoryFilled.arg(QLocale(texts_->numberLocale).toString(added)),
                                       kFilledMessageMilliseconds);
                }
                // What was stored is offered at once, and hinted.
                followCurrentEntry();
                hintsTimer_->start();
            });
        });
        connect(made, &memory::MemoryWorker::PretranslationReady, this,
                [this](quint64 id, const memory::PretranslationPlan& plan) {
                    guard_([&] {
                        if (id != pretranslationId_) return;
                        pretranslationId_ = 0;
                        emit pretranslated(plan);
                    });
                });
        connect(made, &memory::MemoryWorker::GlossaryReady, this,
                [this](quint64 id, const std::shared_ptr<const memory::GlossaryIndex>& glossary) {
                    guard_([&] {
                        if (id != glossaryId_) return;
                        glossary_ = glossary && !glossary->Empty() ? glossary : nullptr;
                        placeLists();
                        showTerms();
                        emit glossaryChanged(glossary_);
                    });
                });
        connect(made, &memory::MemoryWorker::TermsAdded, this, [this](quint64 id, qint64 stored) {
            guard_([this, id, stored] {
                if (const auto import = importing_.find(id); import != importing_.end()) {
                    const QLocale numbers(texts_->numberLocale);
                    emit statusMessage(texts_->glossary.imported.arg(numbers.toString(stored), numbers.toString(import->second)),
                                       kFilledMessageMilliseconds);
                    importing_.erase(import);
                }
                if (addingTerms_.erase(id) > 0) followGlossary(true);
            });
        });
        connect(made, &memory::MemoryWorker::Failed, this,
                [this](quint64 id, memory::MemoryError::Kind kind, const QString& message) {
                    guard_([&] { failed(id, static_cast<int>(kind), message); });
                });
    }
    return *worker_;
}

void SuggestionsPanel::followCurrentEntry() {
    const int row = session_.CurrentRow();
    const bool reference = document_.IsLoaded() && document_.Reference() != nullptr;
    if (wantsRoom_ != reference) {
        wantsRoom_ = reference;
        emit roomChanged(reference);
    }
    if (document_.Version() != hintsVersion_ && reference) hintsTimer_->start();
    if (!reference) {
        hints_.clear();
        hintsNextRow_ = 0;
    }
    followGlossary();
    if (row != suggestionRow_ || document_.Version() != suggestionVersion_ || fills_ != suggestionFills_) {
        suggestionRow_ = row;
        suggestionVersion_ = document_.Version();
        suggestionFills_ = fills_;
        requestSuggestions();
        showTerms();
        showOtherLanguages();
    }
}

void SuggestionsPanel::requestSuggestions() {
    const int row = session_.CurrentRow();
    const std::string_view source = document_.IsLoaded() && document_.Reference() != nullptr && row >= 1
                                        ? document_.ReferenceText(row) : std::string_view();
    const memory::UnitLanguages& languages = this->languages();
    // A new id even when nothing is asked: an answer on its way is stale now.
    suggestionId_ = ++lastId_;
    if (source.empty() || languages.source.empty() || languages.target.empty()) {
        showSuggestions(suggestionId_, {});
        return;
    }
    memory::SuggestionQuery query;
    query.requestId = suggestionId_;
    query.sourceLanguage = languages.source;
    query.targetLanguage = languages.target;
    query.source = referenceCodePage_->Decode(source);
    suggestionSource_ = query.source;
    query.codePageNumber = codePage_->Number();
    query.documentOrigin = memory::DocumentOrigin(document_);
    query.count = kShown;
    worker().RequestSuggestions(query);
}

void SuggestionsPanel::showSuggestions(quint64 requestId, const std::vector<memory::Suggestion>& suggestions) {
    if (requestId != suggestionId_) return;
    if (&suggestions != &suggestions_) suggestions_ = suggestions;
    const MemoryTexts& texts = texts_->memory;
    suggestionsList_->clear();
    for (int index = 0; index < kShown; ++index) {
        const bool there = static_cast<std::size_t>(index) < suggestions_.size();
        actions_[static_cast<std::size_t>(index)]->setEnabled(
            there && suggestions_[static_cast<std::size_t>(index)].targetBytes.has_value());
        if (!there) continue;
        const memory::Suggestion& suggestion = suggestions_[static_cast<std::size_t>(index)];
        QString text = OneLine(QStringLiteral("%1  %2 %  %3").arg(index + 1).arg(suggestion.percent).arg(suggestion.target));
        text += QStringLiteral("  \u2014 ") + OriginText(suggestion.origin, suggestion.originKey);
        auto* item = new QListWidgetItem(suggestionsList_);
        const QString when = QLocale(texts_->numberLocale)
                                 .toString(QDateTime::fromSecsSinceEpoch(suggestion.time).date(), QLocale::ShortFormat);
        const QString origin = platform::TextOfUtf8(suggestion.origin);
        QString tip = texts.suggestionTip.arg(suggestion.source, origin, when);
        // The same with the words of its source that the entry's reference lacks struck
        // through, and those the reference has instead underlined.
        QString marked;
        for (const DiffPart& part : WordDiff(suggestion.source.toStdString(), suggestionSource_.toStdString())) {
            const QString words = QString::fromStdString(part.text).toHtmlEscaped();
            switch (part.kind) {
                case DiffPart::Kind::Same: marked += words; break;
                case DiffPart::Kind::Removed: marked += QStringLiteral("<s style=\"color:#a01010\">%1</s>").arg(words); break;
                case DiffPart::Kind::Added: marked += QStringLiteral("<u style=\"color:#106010\">%1</u>").arg(words); break;
            }
        }
        QString formatted = texts.suggestionTip.toHtmlEscaped().arg(marked, origin.toHtmlEscaped(), when.toHtmlEscaped());
        if (!suggestion.targetBytes) {
            // Shown, marked, never inserted: the code page lacks some of its characters.
            text += QStringLiteral("  [") + texts.notInCodePage.arg(codePage_->Name()) + QLatin1Char(']');
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            tip += QLatin1Char('\n') + texts.notInCodePage.arg(codePage_->Name());
            formatted += QLatin1Char('\n') + texts.notInCodePage.arg(codePage_->Name()).toHtmlEscaped();
        }
        item->setText(text);
        item->setToolTip(tip);
        item->setData(kFormattedTipRole, QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(formatted));
    }
    if (suggestions_.empty()) {
        auto* item = new QListWidgetItem(texts.noSuggestions, suggestionsList_);
        item->setFlags(Qt::NoItemFlags);
    }
}

void SuggestionsPanel::showTerms() {
    glossaryList_->clear();
    const int row = session_.CurrentRow();
    if (!glossary_ || !document_.IsLoaded() || document_.Reference() == nullptr || row < 1) return;
    const std::vector<memory::TermMatch> matches = glossary_->Find(referenceCodePage_->Decode(document_.ReferenceText(row)));
    const GlossaryTexts& texts = texts_->glossary;
    if (matches.empty()) {
        auto* item = new QListWidgetItem(texts.noTerms, glossaryList_);
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    // Each term once, in the order of the text, the translations to use before the forbidden.
    std::vector<std::size_t> shown;
    for (const memory::TermMatch& match : matches) {
        if (std::find(shown.begin(), shown.end(), match.term) == shown.end()) shown.push_back(match.term);
    }
    std::stable_sort(shown.begin(), shown.end(), [this](std::size_t a, std::size_t b) {
        return (glossary_->Terms()[a].kind == memory::TermKind::Forbidden) <
               (glossary_->Terms()[b].kind == memory::TermKind::Forbidden);
    });
    for (const std::size_t index : shown) {
        const memory::GlossaryTerm& term = glossary_->Terms()[index];
        const QString source = platform::TextOfUtf8(term.term);
        const QString translation = platform::TextOfUtf8(term.translation);
        const QString text = term.kind == memory::TermKind::Forbidden     ? texts.termForbiddenRow.arg(source, translation)
                             : term.kind == memory::TermKind::DoNotTranslate ? texts.termKeptRow.arg(source)
                                                                             : texts.termRow.arg(source, translation);
        auto* item = new QListWidgetItem(OneLine(text), glossaryList_);
        QString tip = text;
        if (!term.note.empty()) tip += QLatin1Char('\n') + platform::TextOfUtf8(term.note);
        const QString inserted = term.kind == memory::TermKind::DoNotTranslate ? source : translation;
        if (term.kind == memory::TermKind::Forbidden) {
            item->setFlags(Qt::ItemIsEnabled);
        } else if (!codePage_->TryEncode(inserted)) {
            // Shown, marked, never inserted: the code page lacks some of its characters.
            const QString missing = texts_->memory.notInCodePage.arg(codePage_->Name());
            item->setText(item->text() + QStringLiteral("  [") + missing + QLatin1Char(']'));
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            tip += QLatin1Char('\n') + missing;
        } else {
            item->setData(kTermRole, inserted);
        }
        item->setToolTip(tip);
    }
}

std::vector<memory::TermMatch> SuggestionsPanel::termsIn(const QString& text) const {
    return glossary_ ? glossary_->Find(text) : std::vector<memory::TermMatch>();
}

bool SuggestionsPanel::addTerm(memory::GlossaryTerm term) {
    const memory::UnitLanguages& languages = this->languages();
    if (languages.source.empty() || languages.target.empty()) return false;
    if (term.kind == memory::TermKind::DoNotTranslate) term.translation = term.term;
    const std::uint64_t id = ++lastId_;
    addingTerms_.insert(id);
    const QString shown = texts_->glossary.termAdded.arg(platform::TextOfUtf8(term.term), platform::TextOfUtf8(term.translation));
    worker().RequestAddTerms(id, languages.source, languages.target, {std::move(term)});
    emit statusMessage(shown, kFilledMessageMilliseconds);
    return true;
}

bool SuggestionsPanel::importTerms(std::vector<memory::GlossaryTerm> terms, std::int64_t skipped) {
    const memory::UnitLanguages& languages = this->languages();
    if (languages.source.empty() || languages.target.empty()) return false;
    const std::uint64_t id = ++lastId_;
    addingTerms_.insert(id);
    importing_[id] = skipped;
    worker().RequestAddTerms(id, languages.source, languages.target, std::move(terms));
    return true;
}

void SuggestionsPanel::followGlossary(bool again) {
    const memory::UnitLanguages& languages = this->languages();
    const std::string pair =
        languages.source.empty() || languages.target.empty() ? std::string() : languages.source + '>' + languages.target;
    if (pair == glossaryOf_ && !again) return;
    glossaryOf_ = pair;
    glossaryId_ = ++lastId_;
    if (pair.empty()) {
        if (!glossary_) return;
        glossary_.reset();
        placeLists();
        showTerms();
        emit glossaryChanged(glossary_);
        return;
    }
    worker().RequestGlossary(glossaryId_, languages.source, languages.target);
}

void SuggestionsPanel::insertSuggestion(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= suggestions_.size()) return;
    const memory::Suggestion& suggestion = suggestions_[static_cast<std::size_t>(index)];
    const auto score = static_cast<unsigned char>(std::clamp(suggestion.percent, 1, 100));
    if (suggestion.targetBytes && session_.PutTyped(suggestion.target.toStdString(), score)) emit suggestionInserted();
}

void SuggestionsPanel::showOtherLanguages() {
    otherLanguagesList_->clear();
    const int row = session_.CurrentRow();
    if (!document_.IsLoaded() || document_.Reference() == nullptr || row < 1) return;
    // Found again when the document or the reference is another; read when first asked.
    const std::string of = document_.CurrentFileName() + '\n' + document_.Reference()->path;
    if (!siblings_ || siblingsOf_ != of) {
        siblings_ = std::make_unique<memory::SiblingTexts>(document_.CurrentFileName(), document_.Reference()->path,
                                                           document_.CurrentKind());
        siblingsOf_ = of;
    }
    for (const memory::SiblingText& sibling : siblings_->TextsFor(document_.Table(), row)) {
        auto* item = new QListWidgetItem(platform::TextOfUtf8(sibling.language) + QStringLiteral(":  ") + OneLine(sibling.text),
                                         otherLanguagesList_);
        item->setToolTip(QFile::decodeName(sibling.path.c_str()));
    }
    if (otherLanguagesList_->count() == 0) {
        const MemoryTexts& texts = texts_->memory;
        auto* item = new QListWidgetItem(siblings_->Files().empty() ? texts.noOtherLanguages : texts.noEntryInOtherLanguages,
                                         otherLanguagesList_);
        item->setFlags(Qt::NoItemFlags);
    }
}

void SuggestionsPanel::failed(quint64 requestId, int kind, const QString& message) {
    if (requestId == suggestionId_) showSuggestions(requestId, {});
    if (requestId == hintsId_) hintsNextRow_ = 0;
    addingTerms_.erase(requestId);
    importing_.erase(requestId);
    // Every Enter would say it again: once per memory is enough.
    if (learning_.erase(requestId) > 0 && std::exchange(learningFailed_, true)) return;
    if (requestId == pretranslationId_) {
        pretranslationId_ = 0;
        emit pretranslationFailed(failureText(kind, message));
        return;
    }
    emit statusMessage(failureText(kind, message), kFailureMessageMilliseconds);
}

QString SuggestionsPanel::failureText(int kind, const QString& message) const {
    return MemoryFailureText(texts_->memory, german_, memoryPath_, static_cast<memory::MemoryError::Kind>(kind), message);
}

bool SuggestionsPanel::pretranslate() {
    if (!document_.IsLoaded() || document_.Reference() == nullptr) return false;
    const memory::UnitLanguages languages = memory::LanguagesOf(document_);
    if (languages.source.empty() || languages.target.empty()) return false;
    pretranslationId_ = ++lastId_;
    worker().RequestPretranslation(pretranslationId_, languages, memory::UntranslatedRows(document_),
                                   document_.CodePageNumber(), 100);
    return true;
}

void SuggestionsPanel::learn(int row) {
    const memory::UnitLanguages& languages = this->languages();
    if (languages.source.empty() || languages.target.empty()) return;
    std::optional<memory::MemoryUnit> unit = memory::UnitOfRow(document_, languages, row, memory::CurrentUnitTime());
    if (!unit) return;
    const std::uint64_t id = ++lastId_;
    learning_.insert(id);
    worker().RequestAdd(id, {std::move(*unit)});
}

const memory::UnitLanguages& SuggestionsPanel::languages() {
    if (!document_.IsLoaded() || document_.Reference() == nullptr) {
        languages_ = {};
        languagesOf_.clear();
        return languages_;
    }
    // Worked out from the files' names (a car file's from its folder's text databases): once
    // for a pair, not at every Enter.
    std::string of = document_.CurrentFileName() + '\n' + document_.Reference()->path;
    if (of != languagesOf_) {
        languages_ = memory::LanguagesOf(document_);
        languagesOf_ = std::move(of);
    }
    return languages_;
}

void SuggestionsPanel::memoryCorrected() {
    // As after a fill: what the lists show was asked for before.
    ++fills_;
    followGlossary(true);
    followCurrentEntry();
    hintsTimer_->start();
}

void SuggestionsPanel::fillAfterSave() {
    if (!document_.IsLoaded() || document_.Reference() == nullptr) return;
    const memory::UnitLanguages languages = memory::LanguagesOf(document_);
    // Units without their languages would never be offered.
    if (languages.source.empty() || languages.target.empty()) return;
    // The time is read once, so the units of one save share it.
    fill(memory::UnitsOfDocument(document_, languages, memory::CurrentUnitTime()));
}

void SuggestionsPanel::fill(std::vector<memory::MemoryUnit> units) {
    // With nothing to store, no worker is made.
    if (units.empty()) return;
    worker().RequestAdd(++lastId_, std::move(units));
}

void SuggestionsPanel::requestNextHints() {
    const int first = hintsNextRow_;
    if (first < 1 || !document_.IsLoaded() || document_.Reference() == nullptr || first >= document_.Table().RowCount()) {
        hintsNextRow_ = 0;
        return;
    }
    const memory::UnitLanguages languages = memory::LanguagesOf(document_);
    if (languages.source.empty() || languages.target.empty()) {
        hintsNextRow_ = 0;
        return;
    }
    hintsNextRow_ = first + kHintRowsPerRequest;
    hintsId_ = ++lastId_;
    worker().RequestExactHints(hintsId_, languages.source, languages.target, memory::DocumentOrigin(document_),
                               memory::HintRowsOf(document_, first, kHintRowsPerRequest));
}

void SuggestionsPanel::hintsReady(quint64 requestId, const std::vector<memory::ExactHint>& hints) {
    // Takes the answer to the last piece asked for; one from an earlier run must not carry the
    // chain on.
    if (requestId != hintsId_) return;
    // Rows numbered otherwise since: asked for anew by the timer.
    if (document_.Version() != hintsVersion_) return;
    for (const memory::ExactHint& hint : hints) hints_[hint.row] = hint;
    // The next piece waits for this answer, so a chain has one request on its way at a time.
    requestNextHints();
}

QString SuggestionsPanel::hintTip(int row) const {
    const auto hint = hints_.find(row);
    // A row whose piece has not come yet gives no tip, just like a row without a hint.
    if (hint == hints_.end()) return {};
    return texts_->memory.tipExactHint.arg(hint->second.target, OriginText(hint->second.origin, hint->second.originKey));
}

}  // namespace vorla
