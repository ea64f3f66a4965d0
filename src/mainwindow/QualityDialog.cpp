#include "mainwindow/QualityDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "checks/ChecksFile.h"
#include "checks/FileChecks.h"
#include "platform/FileNameLanguage.h"
#include "texts/UiTexts.h"

namespace vorla {

namespace {

QTableWidget* MakeTable(QWidget* parent, const char* name) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidgetItem* Cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

QualityDialog::QualityDialog(QWidget* parent, Guard guard)
    : QDialog(parent),
      guard_(std::move(guard)),
      texts_(&TextsOf(kEnglish)),
      status_(new QLabel(this)),
      files_(MakeTable(this, "TableQualityFiles")),
      findings_(MakeTable(this, "TableQualityFindings")),
      close_(new QPushButton(this)) {
    setObjectName(QStringLiteral("QualityDialog"));
    status_->setObjectName(QStringLiteral("LabelQualityStatus"));
    close_->setObjectName(QStringLiteral("ButtonQualityClose"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(files_, 2);
    layout->addWidget(findings_, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    resize(760, 480);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(files_, &QTableWidget::itemSelectionChanged, this, [this] { guard_([this] { showFindings(); }); });
    connect(findings_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        guard_([this, row] {
            const int file = files_->currentRow();
            if (file < 0 || static_cast<std::size_t>(file) >= checked_.size()) return;
            const QVariant entry = findings_->item(row, 0)->data(Qt::UserRole);
            if (entry.isValid()) emit entryChosen(QString::fromStdString(checked_[static_cast<std::size_t>(file)].path), entry.toInt());
        });
    });
}

QualityDialog::~QualityDialog() {
    stopChecking();
}

void QualityDialog::stopChecking() {
    if (stop_) stop_->store(true);
    if (worker_.joinable()) worker_.join();
}

void QualityDialog::applyTexts(const LanguageTexts& texts) {
    texts_ = &texts;
    setWindowTitle(texts.checks.qualityCaption);
    close_->setText(texts.checks.qualityClose);
    showFiles();
    showStatus();
}

void QualityDialog::checkFolder(const std::string& documentPath, const std::string& referencePath, int referenceCodePage) {
    stopChecking();
    const std::uint64_t run = ++run_;
    paths_ = checks::TextDatabasesBeside(documentPath, referencePath);
    checked_.clear();
    checkNames_.clear();
    // The checks file's checks, read here (its fonts need the graphics of this thread), once
    // for each language: the capitals' rules follow it.
    std::map<std::string, std::shared_ptr<const checks::FileChecks>> byLanguage;
    std::vector<std::shared_ptr<const checks::FileChecks>> checksOf;
    const std::optional<std::string> checksFile = checks::ChecksFileBeside(documentPath);
    for (const std::string& path : paths_) {
        const std::string language = platform::FileNameLanguage(path);
        if (checksFile && byLanguage.count(language) == 0) byLanguage[language] = checks::LoadChecksFile(*checksFile, {language}).checks;
        checksOf.push_back(checksFile ? byLanguage[language] : nullptr);
    }
    stop_ = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::thread([this, run, stop = stop_, paths = paths_, checksOf = std::move(checksOf), referencePath,
                           referenceCodePage] {
        for (std::size_t at = 0; at < paths.size() && !*stop; ++at) {
            checks::FileQuality file = checks::CheckFileQuality(paths[at], referencePath, referenceCodePage, checksOf[at]);
            QMetaObject::invokeMethod(
                this,
                [this, run, file = std::move(file)]() mutable {
                    if (run == run_) guard_([&] { fileChecked(std::move(file)); });
                },
                Qt::QueuedConnection);
        }
    });
    showFiles();
    showStatus();
    show();
    raise();
    activateWindow();
}

void QualityDialog::fileChecked(checks::FileQuality file) {
    if (file.quality) {
        for (const auto& [name, count] : file.quality->byCheck) {
            if (std::find(checkNames_.begin(), checkNames_.end(), name) == checkNames_.end()) checkNames_.push_back(name);
        }
    }
    checked_.push_back(std::move(file));
    const int selected = files_->currentRow();
    showFiles();
    files_->selectRow(selected >= 0 ? selected : 0);
    showStatus();
}

void QualityDialog::showFiles() {
    const ChecksTexts& texts = texts_->checks;
    const QSignalBlocker quiet(files_);
    QStringList headers = texts.qualityFileColumns;
    for (const std::string& name : checkNames_) headers << QString::fromStdString(name);
    files_->clear();
    files_->setColumnCount(static_cast<int>(headers.size()));
    files_->setHorizontalHeaderLabels(headers);
    files_->setRowCount(static_cast<int>(checked_.size()));
    const QLocale numbers(texts_->numberLocale);
    for (int row = 0; row < files_->rowCount(); ++row) {
        const checks::FileQuality& file = checked_[static_cast<std::size_t>(row)];
        auto* name = Cell(QFileInfo(QString::fromStdString(file.path)).fileName());
        name->setToolTip(QString::fromStdString(file.path));
        files_->setItem(row, 0, name);
        files_->setItem(row, 1, Cell(QString::fromStdString(file.language)));
        if (!file.quality) {
            files_->setItem(row, 2, Cell(texts.qualityFileFailed.arg(name->text(), QString::fromStdString(file.failure))));
            continue;
        }
        const checks::DocumentQuality& quality = *file.quality;
        const StatusCounts& c = quality.counts;
        const long long values[] = {c.entries, quality.translated, c.warnings, c.needsReview, c.sourceChanged,
                                    c.untranslated, c.notInReference, c.missing,
                                    static_cast<long long>(quality.findings.size()), quality.errors};
        int column = 2;
        for (const long long value : values) files_->setItem(row, column++, Cell(numbers.toString(value), true));
        for (const std::string& check : checkNames_) {
            const auto count = quality.byCheck.find(check);
            files_->setItem(row, column++, Cell(numbers.toString(count == quality.byCheck.end() ? 0 : count->second), true));
        }
    }
    files_->resizeColumnsToContents();
}

void QualityDialog::showFindings() {
    const ChecksTexts& texts = texts_->checks;
    findings_->clear();
    findings_->setColumnCount(static_cast<int>(texts.qualityFindingColumns.size()));
    findings_->setHorizontalHeaderLabels(texts.qualityFindingColumns);
    const int file = files_->currentRow();
    if (file < 0 || static_cast<std::size_t>(file) >= checked_.size() || !checked_[static_cast<std::size_t>(file)].quality) {
        findings_->setRowCount(0);
        return;
    }
    const std::vector<checks::EntryFinding>& found = checked_[static_cast<std::size_t>(file)].quality->findings;
    const std::size_t shown = std::min(found.size(), kShownFindings);
    findings_->setRowCount(static_cast<int>(shown));
    for (std::size_t at = 0; at < shown; ++at) {
        const checks::EntryFinding& finding = found[at];
        const int row = static_cast<int>(at);
        auto* key = Cell(QString::fromStdString(finding.key));
        key->setData(Qt::UserRole, finding.row);
        findings_->setItem(row, 0, key);
        findings_->setItem(row, 1, Cell(QString::fromStdString(finding.check)));
        const QString message =
            finding.refusal ? RefusalMessage(*texts_, *finding.refusal, QString()) : FindingText(finding.finding, *texts_);
        auto* text = Cell(message);
        if (finding.error) text->setForeground(QColor(0xa0, 0x10, 0x10));
        findings_->setItem(row, 2, text);
    }
    findings_->resizeColumnToContents(0);
    findings_->resizeColumnToContents(1);
    showStatus();
}

void QualityDialog::showStatus() {
    const ChecksTexts& texts = texts_->checks;
    const QLocale numbers(texts_->numberLocale);
    QString status = checked_.size() < paths_.size()
                         ? texts.qualityChecking.arg(numbers.toString(static_cast<long long>(checked_.size())),
                                                     numbers.toString(static_cast<long long>(paths_.size())))
                         : texts.qualityDone.arg(numbers.toString(static_cast<long long>(paths_.size())));
    const int file = files_->currentRow();
    if (file >= 0 && static_cast<std::size_t>(file) < checked_.size() && checked_[static_cast<std::size_t>(file)].quality) {
        const std::size_t all = checked_[static_cast<std::size_t>(file)].quality->findings.size();
        if (all > kShownFindings) {
            status += QStringLiteral("  ") + texts.qualityMoreFindings.arg(numbers.toString(static_cast<long long>(kShownFindings)),
                                                                           numbers.toString(static_cast<long long>(all)));
        }
    }
    status_->setText(status);
}

}  // namespace vorla
