#include "mainwindow/MemoryDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "document/LineBreaks.h"
#include "mainwindow/MemoryDisplay.h"
#include "mainwindow/MemoryUnitsModel.h"
#include "memory/MemoryWorker.h"
#include "texts/UiTexts.h"
#include "widgets/DialogService.h"
#include "widgets/PlainText.h"

namespace vorla {

namespace {

// How long a search may take before the status line says it is searching: shorter ones
// would only flicker.
constexpr int kSearchingNoteMilliseconds = 300;
// Language codes: "pl", "pt-BR", "sr-Latn-RS".
constexpr int kLanguageLength = 35;

// The target's editor in its cell: a line edit in which Shift+Enter types the shown line
// break, as in the editor line, and Enter confirms.
class TargetDelegate final : public PlainTipDelegate {
public:
    using PlainTipDelegate::PlainTipDelegate;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* line = qobject_cast<QLineEdit*>(editor);
            if (line != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers().testFlag(Qt::ShiftModifier)) {
                line->insert(QString::fromUtf8(kShownLineBreak.data(), static_cast<qsizetype>(kShownLineBreak.size())));
                return true;
            }
        }
        return PlainTipDelegate::eventFilter(editor, event);
    }
};

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in the search line must never press one.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeLanguageLine(QWidget* parent, const char* name) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setMaxLength(kLanguageLength);
    line->setClearButtonEnabled(true);
    line->setMaximumWidth(line->fontMetrics().horizontalAdvance(QStringLiteral("pt-BRxx")) + 40);
    return line;
}

}  // namespace

MemoryDialog::MemoryDialog(QWidget* parent, DialogService& dialogs, Guard guard)
    : QDialog(parent), dialogs_(dialogs), guard_(std::move(guard)), texts_(&TextsOf(kEnglish)) {
    setObjectName(QStringLiteral("MemoryDialog"));
    setSizeGripEnabled(true);

    searchLabel_ = new QLabel(this);
    searchLabel_->setObjectName(QStringLiteral("MemorySearchLabel"));
    searchLine_ = new QLineEdit(this);
    searchLine_->setObjectName(QStringLiteral("MemorySearchLine"));
    searchLine_->setClearButtonEnabled(true);
    searchLabel_->setBuddy(searchLine_);
    sourceLanguageLabel_ = new QLabel(this);
    sourceLanguageLabel_->setObjectName(QStringLiteral("MemorySourceLanguageLabel"));
    sourceLanguageLine_ = MakeLanguageLine(this, "MemorySourceLanguage");
    sourceLanguageLabel_->setBuddy(sourceLanguageLine_);
    targetLanguageLabel_ = new QLabel(this);
    targetLanguageLabel_->setObjectName(QStringLiteral("MemoryTargetLanguageLabel"));
    targetLanguageLine_ = MakeLanguageLine(this, "MemoryTargetLanguage");
    targetLanguageLabel_->setBuddy(targetLanguageLine_);
    for (QLabel* label : {searchLabel_, sourceLanguageLabel_, targetLanguageLabel_}) label->setTextFormat(Qt::PlainText);

    model_ = new MemoryUnitsModel(this);
    results_ = new QTableView(this);
    results_->setObjectName(QStringLiteral("MemoryResults"));
    results_->setModel(model_);
    results_->setItemDelegate(new TargetDelegate(results_));
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the target is edited, and only when asked (double-click, F2, the button) on
    // whichever cell of its row.
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setWordWrap(false);
    results_->setTextElideMode(Qt::ElideRight);
    results_->setAlternatingRowColors(true);
    results_->verticalHeader()->hide();
    results_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    results_->verticalHeader()->setDefaultSectionSize(results_->fontMetrics().height() + 6);
    QHeaderView* header = results_->horizontalHeader();
    header->setSectionResizeMode(MemoryUnitsModel::kSourceColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(MemoryUnitsModel::kTargetColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(MemoryUnitsModel::kLanguagesColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(MemoryUnitsModel::kOriginColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(MemoryUnitsModel::kDateColumn, QHeaderView::ResizeToContents);
    header->resizeSection(MemoryUnitsModel::kOriginColumn, 170);
    results_->installEventFilter(this);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("MemoryStatus"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    editButton_ = MakeButton(this, "MemoryEditButton");
    deleteButton_ = MakeButton(this, "MemoryDeleteButton");
    closeButton_ = MakeButton(this, "MemoryCloseButton");

    auto* filters = new QHBoxLayout;
    filters->addWidget(searchLabel_);
    filters->addWidget(searchLine_, 1);
    filters->addSpacing(12);
    filters->addWidget(sourceLanguageLabel_);
    filters->addWidget(sourceLanguageLine_);
    filters->addSpacing(6);
    filters->addWidget(targetLanguageLabel_);
    filters->addWidget(targetLanguageLine_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(statusLabel_, 1);
    buttons->addWidget(editButton_);
    buttons->addWidget(deleteButton_);
    buttons->addSpacing(12);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(results_, 1);
    layout->addLayout(buttons);
    resize(860, 480);

    searchingTimer_ = new QTimer(this);
    searchingTimer_->setSingleShot(true);
    searchingTimer_->setInterval(kSearchingNoteMilliseconds);
    connect(searchingTimer_, &QTimer::timeout, this, [this] { guard_([this] { showStatus(); }); });

    for (QLineEdit* line : {searchLine_, sourceLanguageLine_, targetLanguageLine_}) {
        connect(line, &QLineEdit::textChanged, this, [this] { guard_([this] { requestSearch(); }); });
    }
    searchLine_->installEventFilter(this);
    connect(results_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { guard_([this, index] { editTarget(index.row()); }); });
    connect(editButton_, &QPushButton::clicked, this,
            [this] { guard_([this] { editTarget(results_->currentIndex().row()); }); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { guard_([this] { deleteSelected(); }); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(model_, &MemoryUnitsModel::targetEdited, this,
            [this](qint64 id, const QString& target) { guard_([&] { targetEdited(id, target); }); });
    connect(results_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { guard_([this] { showAvailability(); }); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { guard_([this] { showAvailability(); }); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { guard_([this] { showAvailability(); }); });
    applyTexts(*texts_, false);
    showAvailability();
}

MemoryDialog::~MemoryDialog() {
    worker_.reset();
}

void MemoryDialog::stopWorker() {
    if (worker_) worker_->Stop();
}

void MemoryDialog::setMemoryPath(const std::string& path) {
    if (path == memoryPath_ && worker_) return;
    worker_.reset();
    // Their answers went with the worker.
    deleting_.clear();
    correcting_.clear();
    memoryPath_ = path;
    model_->setUnits({});
    searched_ = true;
    answered_ = false;
    more_ = false;
    searchFailure_.reset();
    showStatus();
    if (isVisible()) requestSearch();
}

void MemoryDialog::applyTexts(const LanguageTexts& texts, bool german) {
    texts_ = &texts;
    german_ = german;
    const MemoryTexts& m = texts.memory;
    setWindowTitle(m.memoryWindowCaption);
    searchLabel_->setText(m.memorySearchLabel);
    sourceLanguageLabel_->setText(m.memorySourceLanguageLabel);
    targetLanguageLabel_->setText(m.memoryTargetLanguageLabel);
    sourceLanguageLine_->setPlaceholderText(m.memoryAnyLanguage);
    targetLanguageLine_->setPlaceholderText(m.memoryAnyLanguage);
    model_->setHeaderTexts({m.memorySourceColumn, m.memoryTargetColumn, m.memoryLanguagesColumn, m.memoryOriginColumn,
                            m.memoryDateColumn});
    model_->setDateLocale(QLocale(texts.numberLocale));
    editButton_->setText(m.memoryEditButton);
    deleteButton_->setText(m.memoryDeleteButton);
    closeButton_->setText(m.memoryCloseButton);
    // A note of the other language would stay till the next search.
    note_.clear();
    showStatus();
}

void MemoryDialog::showFor(const std::string& sourceLanguage, const std::string& targetLanguage) {
    if (!isVisible()) {
        // Set together: one search for both.
        for (QLineEdit* line : {sourceLanguageLine_, targetLanguageLine_}) line->blockSignals(true);
        sourceLanguageLine_->setText(QString::fromStdString(sourceLanguage));
        targetLanguageLine_->setText(QString::fromStdString(targetLanguage));
        for (QLineEdit* line : {sourceLanguageLine_, targetLanguageLine_}) line->blockSignals(false);
        show();
    }
    // What the memory holds may have changed since the last look.
    requestSearch();
    raise();
    activateWindow();
    searchLine_->setFocus();
    searchLine_->selectAll();
}

memory::MemoryWorker& MemoryDialog::worker() {
    if (!worker_) {
        worker_ = std::make_unique<memory::MemoryWorker>(memoryPath_);
        memory::MemoryWorker* made = worker_.get();
        connect(made, &memory::MemoryWorker::SearchFound, this,
                [this](quint64 id, const std::vector<memory::StoredUnit>& units, bool more) {
                    guard_([&] { searchFound(id, units, more); });
                });
        connect(made, &memory::MemoryWorker::UnitsDeleted, this,
                [this](quint64 id, qint64) { guard_([this, id] { unitsDeleted(id); }); });
        connect(made, &memory::MemoryWorker::TargetReplaced, this,
                [this](quint64 id, qint64 oldId, const std::optional<memory::StoredUnit>& unit) {
                    guard_([&] { targetReplaced(id, oldId, unit); });
                });
        connect(made, &memory::MemoryWorker::Failed, this,
                [this](quint64 id, memory::MemoryError::Kind kind, const QString& message) {
                    guard_([&] { failed(id, kind, message); });
                });
    }
    return *worker_;
}

void MemoryDialog::requestSearch() {
    memory::UnitSearch search;
    search.text = searchLine_->text().trimmed().toStdString();
    search.lastWordPrefix = true;
    search.sourceLanguage = sourceLanguageLine_->text().trimmed().toStdString();
    search.targetLanguage = targetLanguageLine_->text().trimmed().toStdString();
    searchId_ = ++lastId_;
    searched_ = false;
    searchingTimer_->start();
    worker().RequestSearch(searchId_, search, kShownUnits);
}

void MemoryDialog::searchFound(quint64 requestId, const std::vector<memory::StoredUnit>& units, bool more) {
    if (requestId != searchId_) return;
    searchingTimer_->stop();
    searched_ = true;
    answered_ = true;
    more_ = more;
    searchFailure_.reset();
    note_.clear();
    model_->setUnits(units);
    showStatus();
}

std::vector<std::int64_t> MemoryDialog::selectedIds() const {
    std::vector<std::int64_t> ids;
    for (const QModelIndex& row : results_->selectionModel()->selectedRows()) {
        ids.push_back(model_->units()[static_cast<std::size_t>(row.row())].id);
    }
    return ids;
}

void MemoryDialog::deleteSelected() {
    const std::vector<std::int64_t> ids = selectedIds();
    if (ids.empty()) return;
    const MemoryTexts& texts = texts_->memory;
    const QString question = ids.size() == 1
                                 ? texts.memoryDeleteQuestionOne
                                 : texts.memoryDeleteQuestion.arg(QLocale(texts_->numberLocale).toString(ids.size()));
    if (dialogs_.ShowMessage(this, question, texts.memoryWindowCaption, MessageIcon::Question,
                             MessageButtons::YesNoNoDefault) != MessageAnswer::Yes) {
        return;
    }
    const std::uint64_t id = ++lastId_;
    deleting_.insert(id);
    worker().RequestDelete(id, ids);
}

void MemoryDialog::unitsDeleted(quint64 requestId) {
    if (deleting_.erase(requestId) == 0) return;
    // The units that came up behind those taken out.
    requestSearch();
    emit memoryCorrected();
}

void MemoryDialog::editTarget(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex target = model_->index(row, MemoryUnitsModel::kTargetColumn);
    results_->setCurrentIndex(target);
    results_->scrollTo(target);
    results_->edit(target);
}

void MemoryDialog::targetEdited(qint64 id, const QString& target) {
    const int row = model_->rowOf(id);
    if (row < 0) return;
    if (target.isEmpty()) {
        note_ = texts_->memory.memoryEmptyTarget;
        showStatus();
        return;
    }
    const std::uint64_t requestId = ++lastId_;
    correcting_[requestId] = Correction{id, model_->units()[static_cast<std::size_t>(row)].unit.target};
    // Shown at once; taken back should the memory refuse it.
    model_->showTarget(id, target.toStdString());
    worker().RequestReplaceTarget(requestId, id, target.toStdString());
}

void MemoryDialog::targetReplaced(quint64 requestId, qint64 oldId, const std::optional<memory::StoredUnit>& unit) {
    if (correcting_.erase(requestId) == 0) return;
    if (unit) {
        model_->replaceUnit(oldId, *unit);
    } else {
        // Taken out meanwhile (by another program): nothing holds the texts any more.
        model_->removeUnits({oldId});
    }
    emit memoryCorrected();
}

void MemoryDialog::failed(quint64 requestId, memory::MemoryError::Kind kind, const QString& message) {
    if (requestId == searchId_) {
        searchingTimer_->stop();
        searched_ = true;
        answered_ = true;
        searchFailure_.emplace(kind, message);
        showStatus();
        return;
    }
    const auto correction = correcting_.find(requestId);
    if (correction != correcting_.end()) {
        model_->showTarget(correction->second.id, correction->second.target);
        correcting_.erase(correction);
    } else if (deleting_.erase(requestId) == 0) {
        return;  // a search left behind
    }
    dialogs_.ShowMessage(this, MemoryFailureText(texts_->memory, german_, memoryPath_, kind, message),
                         texts_->memory.memoryWindowCaption, MessageIcon::Error, MessageButtons::Ok);
}

void MemoryDialog::showStatus() {
    const MemoryTexts& texts = texts_->memory;
    QString status;
    // The last answer's words stand till the new one comes, unless it takes a while.
    if (!searched_ && !searchingTimer_->isActive()) {
        status = texts.memorySearching;
    } else if (searchFailure_) {
        status = MemoryFailureText(texts, german_, memoryPath_, searchFailure_->first, searchFailure_->second);
    } else if (answered_) {
        const QLocale numbers(texts_->numberLocale);
        const int found = model_->rowCount();
        status = more_         ? texts.memoryFoundMore.arg(numbers.toString(static_cast<qulonglong>(kShownUnits)))
                 : found == 0 ? texts.memoryFoundNone
                 : found == 1 ? texts.memoryFoundOne
                              : texts.memoryFound.arg(numbers.toString(found));
    }
    if (!note_.isEmpty()) status = note_ + QLatin1Char(' ') + status;
    statusLabel_->setText(status);
}

void MemoryDialog::showAvailability() {
    const bool any = results_->selectionModel()->hasSelection();
    deleteButton_->setEnabled(any);
    editButton_->setEnabled(any && results_->currentIndex().isValid());
}

bool MemoryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == results_ && key->modifiers() == Qt::NoModifier) {
            if (key->key() == Qt::Key_Delete) {
                guard_([this] { deleteSelected(); });
                return true;
            }
            if (key->key() == Qt::Key_F2) {
                guard_([this] { editTarget(results_->currentIndex().row()); });
                return true;
            }
        }
        // From the search line down into what it found.
        if (watched == searchLine_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
                                       key->key() == Qt::Key_Enter)) {
            if (model_->rowCount() > 0) {
                results_->setFocus();
                if (!results_->selectionModel()->hasSelection()) results_->selectRow(0);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vorla
