// MainWindow's commands for translating against a reference file: opening and closing it,
// the next untranslated entry, the filter, the code pages, and what the window shows of
// the current row and of the statuses.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include "checks/ChecksFile.h"
#include "checks/FileChecks.h"
#include "data/CarFiles.h"
#include "data/TableLayout.h"
#include "document/DecisionFile.h"
#include "document/LineBreaks.h"
#include "document/WordDiff.h"
#include "platform/CodePage.h"
#include "platform/FileNameLanguage.h"
#include "platform/SystemLanguage.h"
#include "platform/PathNames.h"
#include "widgets/DialogService.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/GrowingTextLine.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SpellingController.h"
#include "mainwindow/SuggestionsPanel.h"
#include "memory/Pretranslation.h"

namespace vorla {

void MainWindow::openReference() {
    // The reference's own folder, else the document's.
    const QString folder = document_.Reference() != nullptr
                               ? QFileInfo(platform::PathText(document_.Reference()->path)).absolutePath()
                               : dialogFolder();
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, OpenDialogRequest{WithoutMnemonic(languageTextsShown().menuOpenReference), openDialogTexts_->Filter,
                                openDialogTexts_->DefaultExt, folder});
    if (!chosen) return;
    if (!openReferenceFile(*chosen, false)) return;
    // The document's reference as remembered keeps its code page; any other file takes the
    // one of its name.
    const std::optional<RememberedFile> remembered = remembered_.Find(currentFileNameText());
    if (!remembered || remembered->reference != AbsolutePath(*chosen)) takeCodePageFromName(*chosen, true);
    rememberDocument();
}

bool MainWindow::openReferenceFile(const QString& path, bool quiet) {
    const LanguageTexts& texts = languageTextsShown();
    const ReferenceOutcome outcome = document_.OpenReference(platform::LocalPath(path), progress());
    const QString name = FileNamePartOf(path);
    QString failure;
    switch (outcome.result) {
        case ReferenceOutcome::Result::Opened:
            // Shown in the reference's code page chosen in the window.
            document_.SetReferenceCodePage(referenceCodePage_->Number(), referenceCodePage_->Characters());
            referenceChanged();
            return true;
        case ReferenceOutcome::Result::OtherKind:
            failure = texts.otherKindText.arg(name, QString::fromLatin1(FileKindName(outcome.kind).data()),
                                              QString::fromLatin1(FileKindName(document_.CurrentKind()).data()));
            break;
        case ReferenceOutcome::Result::NotLoaded:
            failure = name + texts.loadErrorSuffix + QLatin1Char('\n') + platform::SystemText(outcome.reason);
            break;
    }
    if (quiet) {
        statusBar_->showMessage(failure.section(QLatin1Char('\n'), 0, 0), kStatusMessageMilliseconds);
    } else {
        dialogs_.ShowMessage(this, failure, texts_.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    }
    progress().Reset();
    return false;
}

void MainWindow::closeReference() {
    document_.CloseReference();
    referenceChanged();
    rememberDocument();
}

void MainWindow::copyReference() {
    // When the session copies nothing, the focus and the selection stay where the user left them.
    if (!session_.CopyReferenceText()) return;
    // Typing replaces it; Enter applies it and moves on.
    editorLine_->setFocus();
    editorLine_->selectAll();
}

void MainWindow::markDecision() {
    if (showRefusal(session_.ToggleDecision())) return;
    focusEditorLineAtEnd();
}

void MainWindow::ignoreWarnings() {
    if (showRefusal(session_.ToggleDismissedWarnings())) return;
    focusEditorLineAtEnd();
}

void MainWindow::pretranslate() {
    // What was typed counts as the translator's before the memory's.
    if (showRefusal(session_.ApplyTyped())) return;
    const MemoryTexts& texts = languageTextsShown().memory;
    if (!suggestions_->pretranslate()) {
        dialogs_.ShowMessage(this, texts.pretranslateNoLanguages, WithoutMnemonic(texts.menuPretranslate),
                             MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    showAvailability(session_.Availability());
    statusBar_->showMessage(texts.pretranslating);
}

void MainWindow::pretranslated(const memory::PretranslationPlan& plan) {
    statusBar_->clearMessage();
    const LanguageTexts& shown = languageTextsShown();
    const MemoryTexts& texts = shown.memory;
    int filled = 0;
    // A code page chosen meanwhile would read the texts' bytes as other characters.
    if (plan.codePageNumber == document_.CodePageNumber() && showRefusal(session_.ApplyDecidedTexts(plan.texts, filled))) {
        showAvailability(session_.Availability());
        return;
    }
    showAvailability(session_.Availability());
    const QLocale numbers(shown.numberLocale);
    const int left = document_.Reference() != nullptr ? document_.Translation().Counts().untranslated : 0;
    QString summary = texts.pretranslateSummary.arg(numbers.toString(filled), numbers.toString(left));
    if (plan.unencodable > 0) {
        summary += QLatin1Char(' ') + texts.pretranslateUnencodable.arg(numbers.toString(plan.unencodable),
                                                                        codePage_->Name());
    }
    dialogs_.ShowMessage(this, summary, WithoutMnemonic(texts.menuPretranslate), MessageIcon::Information,
                         MessageButtons::Ok);
    if (filled > 0) focusEditorLineAtEnd();
}

void MainWindow::pretranslationFailed(const QString& message) {
    statusBar_->clearMessage();
    showAvailability(session_.Availability());
    dialogs_.ShowMessage(this, message, WithoutMnemonic(languageTextsShown().memory.menuPretranslate),
                         MessageIcon::Error, MessageButtons::Ok);
}

void MainWindow::showStateNote(const StateFileNote& note) {
    if (!note.Any()) return;
    const LanguageTexts& texts = languageTextsShown();
    const QString name = FileNamePartOf(platform::PathText(DecisionFilePath(document_.CurrentFileName())));
    if (note.damaged || note.unreadable) {
        const QString reason = platform::SystemText(note.reason);
        const QString text =
            note.damaged && !note.setAside.empty()
                ? texts.stateDamagedText.arg(name, QString::number(note.line), reason,
                                             FileNamePartOf(platform::PathText(note.setAside)))
                : texts.stateUnreadableText.arg(name, reason);
        dialogs_.ShowMessage(this, text, texts_.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    }
    if (note.unknownKeys > 0) {
        statusBar_->showMessage(texts.stateUnknownKeysText.arg(QLocale(texts.numberLocale).toString(note.unknownKeys)),
                                kStatusMessageMilliseconds);
    }
}

void MainWindow::addMissing() {
    int added = 0;
    // The left side runs first and fills `added`; only then is it compared with 0. With the two
    // swapped, the starting 0 would end the method before anything was added.
    if (showRefusal(session_.AddMissingEntries(added)) || added == 0) return;
    const LanguageTexts& texts = languageTextsShown();
    dialogs_.ShowMessage(this,
                         added == 1 ? texts.addMissingOne : texts.addMissingMany.arg(QLocale(texts.numberLocale).toString(added)),
                         WithoutMnemonic(texts.menuAddMissing), MessageIcon::Information, MessageButtons::Ok);
    focusEditorLineAtEnd();
}

// Opening and closing both end here. The filter and the model come first, then the layout and the
// search, and the session is told last, when the rows are settled.
void MainWindow::referenceChanged() {
    const bool reference = document_.Reference() != nullptr && document_.IsLoaded();
    // The filter needs a reference to compare with. setChecked only moves the check mark and does
    // not send triggered; the model is told of the change by its own call below.
    if (!reference) filterAllAction_->setChecked(true);
    model_->ReferenceChanged();
    referenceLine_->setVisible(reference);
    layOutForSize();
    // The reference's texts are searched too, or no more.
    if (searching()) applySearch();
    session_.DocumentChanged();
}

void MainWindow::nextUntranslated() {
    if (showRefusal(session_.GoToNextUntranslated())) return;
    // Typing replaces the text.
    editorLine_->setFocus();
    editorLine_->selectAll();
}

// Gives up what hides a row: first the search, then the filter. A model row of 0 or more means the
// row is shown already, and then both stay as they are.
void MainWindow::revealRow(int row) {
    if (model_->ModelRow(row) >= 0) return;
    // Neither the filter nor the search hides it any more; the search bar's text goes
    // without searching again.
    if (searching()) {
        // Clearing the line would send textChanged. While that is blocked, the model's search rows
        // have to be lifted by hand, which is what nullopt does below.
        const QSignalBlocker quiet(searchLine_);
        searchLine_->clear();
        model_->SetSearchRows(std::nullopt);
    }
    filterAllAction_->setChecked(true);
    model_->SetFilter(RowFilter::All);
}

// Looks below the row first, then above it, and shows all rows again only when neither way finds
// one. With rows 4 and 9 shown, row 5 gives 9, although 4 is nearer; row 12 gives 9.
int MainWindow::nearestShownRow(int row) {
    if (model_->ModelRow(row) >= 0) return row;
    if (const int after = shownRowAfter(row, 1); after > 0) return after;
    if (const int before = shownRowAfter(row, -1); before > 0) return before;
    revealRow(row);
    return row;
}

void MainWindow::filterRows(RowFilter filter) {
    // Typed text first, while its row is surely in view.
    if (showRefusal(session_.ApplyTyped())) {
        QAction* shown = filterAllAction_;
        switch (model_->Filter()) {
            case RowFilter::All: break;
            case RowFilter::Untranslated: shown = filterUntranslatedAction_; break;
            case RowFilter::WithWarnings: shown = filterWarningsAction_; break;
            case RowFilter::Spelling: shown = filterSpellingAction_; break;
            case RowFilter::Inconsistent: shown = filterInconsistentAction_; break;
        }
        shown->setChecked(true);
        return;
    }
    model_->SetFilter(filter);
    // The current row stays when it is shown; else the first row shown becomes current.
    if (model_->ModelRow(session_.CurrentRow()) < 0 && model_->rowCount() > 0) moveToRow(model_->TableRow(0));
    grid_->ShowCurrentRow(session_.CurrentRow());
    focusEditorLineAtEnd();
}

int MainWindow::shownRowAfter(int row, int direction) const {
    return model_->ShownRowAfter(row, direction);
}

// The two pages in use are compared first, so no second object is made for their numbers. Other
// pages are made on first request and kept, because callers hold on to the address.
const platform::CodePage& MainWindow::codePageOf(int number) {
    if (number == codePage_->Number()) return *codePage_;
    if (number == referenceCodePage_->Number()) return *referenceCodePage_;
    // operator[] puts an empty pointer in for a new number, and the next line fills it. The map
    // owns the page through this pointer, so the page itself stays in place when the map grows.
    std::unique_ptr<platform::CodePage>& made = codePages_[number];
    if (!made) made = std::make_unique<platform::CodePage>(number);
    return *made;
}

void MainWindow::buildCodePageMenu() {
    codePageMenu_ = new QMenu(this);
    codePageMenu_->setObjectName(QStringLiteral("MMCodePage"));
    referenceCodePageMenu_ = new QMenu(codePageMenu_);
    referenceCodePageMenu_->setObjectName(QStringLiteral("MMReferenceCodePage"));
    codePageActions_ = new QActionGroup(this);
    referenceCodePageActions_ = new QActionGroup(this);
    codePageActions_->setObjectName(QStringLiteral("CodePageItems"));
    referenceCodePageActions_->setObjectName(QStringLiteral("ReferenceCodePageItems"));
    // The items join each group in rising order without a gap, so the item of a number is found at
    // number minus kFirstWindowsCodePage. The methods that set a check mark index the groups this
    // way.
    for (int number = platform::kFirstWindowsCodePage; number <= platform::kLastWindowsCodePage; ++number) {
        const QString name = QStringLiteral("windows-%1").arg(number);
        for (QActionGroup* group : {codePageActions_, referenceCodePageActions_}) {
            auto* item = new QAction(name, group);
            item->setObjectName((group == codePageActions_ ? QStringLiteral("CodePage") : QStringLiteral("ReferenceCodePage")) +
                                QString::number(number));
            item->setCheckable(true);
            item->setChecked(number == codePage_->Number());
            item->setData(number);
            // triggered comes from the user's choice, not from setChecked, so setting the mark in
            // code does not run the handler again.
            connect(item, &QAction::triggered, this, [this, group, number] {
                guarded([this, group, number] {
                    if (group == codePageActions_) {
                        chooseCodePage(number);
                    } else {
                        chooseReferenceCodePage(number);
                    }
                });
            });
        }
    }
    codePageMenu_->addActions(codePageActions_->actions());
    codePageMenu_->addSeparator();
    codePageMenu_->addMenu(referenceCodePageMenu_);
    referenceCodePageMenu_->addActions(referenceCodePageActions_->actions());
}

void MainWindow::chooseCodePage(int number) {
    // Typed text is stored in the code page it was typed for.
    if (showRefusal(session_.ApplyTyped())) {
        // The click has moved the mark to the refused page; codePage_ has not changed and tells
        // where the mark belongs.
        codePageActions_->actions().at(codePage_->Number() - platform::kFirstWindowsCodePage)->setChecked(true);
        return;
    }
    setDocumentCodePage(number);
    rememberDocument();
}

void MainWindow::setDocumentCodePage(int number) {
    codePageActions_->actions().at(number - platform::kFirstWindowsCodePage)->setChecked(true);
    if (number == codePage_->Number() && number == document_.CodePageNumber()) return;
    // The bytes stay; only what they show as, and what typed text becomes, changes.
    codePage_ = &codePageOf(number);
    codec_.SetCodePage(*codePage_);
    document_.SetCodePage(number, codePage_->Characters());
    model_->SetCodePages(codePage_, referenceCodePage_);
    suggestions_->setCodePages(*codePage_, *referenceCodePage_);
    spelling_->setCodePages(*codePage_, *referenceCodePage_);
    rowSearch_.Forget();
    if (searching()) applySearch();
    session_.SetCodec(codec_);
}

void MainWindow::chooseReferenceCodePage(int number) {
    setReferenceCodePage(number);
    rememberDocument();
}

void MainWindow::setReferenceCodePage(int number) {
    referenceCodePageActions_->actions().at(number - platform::kFirstWindowsCodePage)->setChecked(true);
    if (number == referenceCodePage_->Number()) return;
    referenceCodePage_ = &codePageOf(number);
    referenceCodec_.SetCodePage(*referenceCodePage_);
    document_.SetReferenceCodePage(number, referenceCodePage_->Characters());
    model_->SetCodePages(codePage_, referenceCodePage_);
    suggestions_->setCodePages(*codePage_, *referenceCodePage_);
    spelling_->setCodePages(*codePage_, *referenceCodePage_);
    rowSearch_.Forget();
    if (searching()) applySearch();
    showRowInfo();
}

void MainWindow::showRowInfo() {
    const int row = session_.CurrentRow();
    const bool entry = document_.IsLoaded() && row >= 1;
    const bool reference = entry && document_.Reference() != nullptr;
    referenceLine_->setText(reference ? ShownText(*referenceCodePage_, document_.ReferenceText(row)) : QString());
    referenceLine_->setCursorPosition(0);
    markGlossaryTerms();
    showRowWarningsOrSourceChange(row, reference);
    showLimitUse(row, reference);
}

void MainWindow::showLimitUse(int row, bool reference) {
    const LanguageTexts& texts = languageTextsShown();
    QStringList uses;
    bool exceeded = false;
    if (reference && document_.CurrentKind() != FileKind::Text) {
        // Characters the code page cannot hold count as the one byte they would be refused as.
        const auto bytes = static_cast<long long>(codePage_->Encode(editorLine_->text()).size());
        uses << texts.bytesText.arg(bytes).arg(kCarNameBytes);
        exceeded = bytes > static_cast<long long>(kCarNameBytes);
    }
    if (reference && fileChecks_) {
        // The text as typed, its shown breaks as breaks: what the limits count.
        std::string referenceText;
        std::string stored;
        const CheckedEntry entry = document_.CheckedEntryOf(row, referenceText, stored);
        const std::string typed = StoreLineBreaks(editorLine_->text().toStdString(), kLf);
        const ChecksTexts& words = texts.checks;
        for (const checks::LimitUse& use : fileChecks_->LimitUses(entry.id, referenceText, typed)) {
            const QString* byUnit[] = {&words.useBytes,  &words.useCharacters, &words.useLines,
                                       &words.usePixels, &words.useCharacters, &words.usePixels};
            QString shown = byUnit[static_cast<int>(use.unit)]->arg(use.used).arg(use.limit);
            if (use.unit == checks::LimitUnit::ReferenceLength || use.unit == checks::LimitUnit::ReferenceWidth) {
                shown = words.useShare.arg(shown).arg(use.percent);
            }
            uses << shown;
            exceeded = exceeded || use.Exceeded();
        }
    }
    bytesLabel_->setText(uses.join(QStringLiteral(" \u00b7 ")));
    bytesLabel_->setStyleSheet(exceeded ? QStringLiteral("color: #a01010;") : QString());
    // As wide as its text, at least as designed; the warnings take the rest.
    const int width = std::max(kBytesLabelWidth, bytesLabel_->sizeHint().width());
    if (width != bytesLabel_->width()) {
        const int right = bytesLabel_->x() + bytesLabel_->width();
        bytesLabel_->setGeometry(right - width, bytesLabel_->y(), width, bytesLabel_->height());
        rowInfoLabel_->resize(bytesLabel_->x() - rowInfoLabel_->x(), rowInfoLabel_->height());
    }
}

void MainWindow::loadProjectChecks() {
    const std::optional<std::string> path = checks::ChecksFileBeside(document_.CurrentFileName());
    checks::LoadedChecks loaded;
    if (path) loaded = checks::LoadChecksFile(*path, {platform::FileNameLanguage(document_.CurrentFileName())});
    // Without a checks file before or now, every status stays as it is.
    const bool changed = fileChecks_ || loaded.checks;
    fileChecks_ = loaded.checks;
    document_.SetProjectChecks(ProjectCheckSet::Source::ChecksFile, fileChecks_);
    if (changed) model_->ReferenceChanged();
    if (loaded.faults.empty()) return;
    const ChecksTexts& texts = languageTextsShown().checks;
    QStringList faults;
    for (const ChecksFileFault& fault : loaded.faults) faults << ChecksFaultMessage(texts, fault);
    dialogs_.ShowDetails(this, texts.checksFileFaults.arg(QDir::toNativeSeparators(platform::PathText(*path))),
                         faults.join(QLatin1Char('\n')), texts_.LoadErrorCaption, MessageIcon::Information);
}

void MainWindow::showRowWarningsOrSourceChange(int row, bool reference) {
    const std::optional<DecisionView> decision = reference ? document_.DecisionOf(row) : std::nullopt;
    if (!decision || document_.Translation().Status(row) != EntryStatus::SourceChanged) {
        rowInfoLabel_->setTextFormat(Qt::PlainText);
        rowInfoLabel_->setText(reference ? model_->WarningText(row) : QString());
        rowInfoLabel_->setToolTip(QString());
        return;
    }
    // The reference's text then and now, word by word: what went struck through, what came
    // underlined. The game's markup shows as typed.
    const std::string now = DecodeToUtf8(document_.ReferenceText(row), document_.Reference()->characters);
    QString marked;
    for (const DiffPart& part : WordDiff(decision->source, now)) {
        const QString text = QString::fromStdString(ShowLineBreaks(part.text)).toHtmlEscaped();
        switch (part.kind) {
            case DiffPart::Kind::Same: marked += text; break;
            case DiffPart::Kind::Removed: marked += QStringLiteral("<s style=\"color:#a01010\">%1</s>").arg(text); break;
            case DiffPart::Kind::Added: marked += QStringLiteral("<u style=\"color:#106010\">%1</u>").arg(text); break;
        }
    }
    const QString shown = languageTextsShown().sourceChangedText.arg(marked);
    rowInfoLabel_->setTextFormat(Qt::RichText);
    rowInfoLabel_->setText(QStringLiteral("<span style=\"color:#303030\">%1</span>").arg(shown));
    rowInfoLabel_->setToolTip(QStringLiteral("<p>%1</p>").arg(shown));
}

void MainWindow::showStatusCounts() {
    const TranslationState& translation = document_.Translation();
    if (translation.Empty()) {
        statusCountsLabel_->clear();
        progressLabel_->clear();
        return;
    }
    const LanguageTexts& texts = languageTextsShown();
    const QLocale numbers(texts.numberLocale);
    const StatusCounts& counts = translation.Counts();
    progressLabel_->setText(
        QStringList{texts.translatedShare.arg(counts.TranslatedPercent()),
                    counts.wordsUntranslated == 1 ? texts.wordUntranslated
                                                  : texts.wordsUntranslated.arg(numbers.toString(counts.wordsUntranslated)),
                    counts.missing == 1 ? texts.missingEntry : texts.missingEntries.arg(numbers.toString(counts.missing))}
            .join(QStringLiteral(", ")));
    QString shown = texts.statusCounts.arg(numbers.toString(counts.entries), numbers.toString(counts.untranslated),
                                           numbers.toString(counts.warnings), numbers.toString(counts.notInReference));
    // The decisions' statuses, once there are any.
    if (counts.needsReview > 0) {
        shown += QStringLiteral(", ") + (counts.needsReview == 1 ? texts.countNeedsReviewOne
                                                                 : texts.countNeedsReviewMany.arg(numbers.toString(counts.needsReview)));
    }
    if (counts.sourceChanged > 0) {
        shown += QStringLiteral(", ") + (counts.sourceChanged == 1
                                             ? texts.countSourceChangedOne
                                             : texts.countSourceChangedMany.arg(numbers.toString(counts.sourceChanged)));
    }
    if (const int inconsistent = document_.InconsistentCount(); inconsistent > 0) {
        shown += QStringLiteral(", ") + (inconsistent == 1 ? texts.countInconsistentOne
                                                          : texts.countInconsistentMany.arg(numbers.toString(inconsistent)));
    }
    // Spelling counts while a dictionary checks the rows.
    if (!spellingLanguage().empty()) {
        shown += QStringLiteral(", ") + texts.memory.spellingCount.arg(numbers.toString(document_.Spelling().MisspelledCount()));
    }
    statusCountsLabel_->setText(shown);
}

}  // namespace vorla
