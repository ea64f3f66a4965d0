#include "document/Document.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "data/Errors.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"
#include "document/DecisionFile.h"
#include "document/EditSteps.h"
#include "document/EditingRules.h"
#include "platform/BinaryFile.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"
#include "platform/SystemLanguage.h"

namespace vorla {

namespace {

// Rethrowing is the way to look inside an exception_ptr. The callers pass std::current_exception()
// from a catch (...) block, so an exception not derived from std::exception ends as the fixed text
// instead of escaping.
std::string ReasonOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "Unknown error";
    }
}

// The 32-bit value of a number or ID cell, as the readers and the editing operations write them.
std::int32_t IntegerCell(std::string_view text) {
    std::int32_t value = 0;
    if (!ParseEntryId(text, value)) {
        throw std::runtime_error("'" + std::string(text) + "' is not a valid integer value");
    }
    return value;
}

// Additions wrap around in 32 bits: the ID after 2147483647 is -2147483648.
std::string Next(std::int32_t value, std::uint32_t step = 1) {
    // The sum is taken unsigned because signed overflow is undefined behaviour. For -1 the
    // unsigned value is 4294967295, adding 1 wraps to 0, and the result is "0".
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + step));
}

// A cell that doesn't parse counts as an ordinary entry here, where IntegerCell would throw.
bool IsEndMarker(std::string_view idCell) {
    std::int32_t id = 0;
    return ParseEntryId(idCell, id) && id == EndMarkerId;
}

}  // namespace

Document::Document()
    : codePageNumber_(platform::SystemAnsiCodePage()) {
    translation_.SetProjectChecks(&projectChecks_, &textCharacters_);
}

Document::~Document() = default;

// The version goes up before the handler runs, so a handler that compares Version() sees the new
// value. The handler runs inside the operation, which is why the operations call this last, once
// their state is complete.
void Document::NotifyState() {
    ++version_;
    if (onStateChanged_) onStateChanged_();
}

// Both positions become 0, which makes Modified() false. An empty savedPosition_ would mean the
// opposite, since it equals no position.
void Document::ClearHistory() {
    steps_.clear();
    position_ = 0;
    savedPosition_ = 0;
}

// The steps stay, so a save can be undone past. Saved at position 3, an undo to 2 makes the
// document modified, and a redo to 3 makes it unmodified again.
void Document::MarkSaved() {
    savedPosition_ = position_;
    if (onTableChanged_) onTableChanged_(nullptr);
    NotifyState();
}

// Changes collected for the former listener are dropped, so that the new one isn't told of them
// with its first step.
void Document::SetChangeListener(ChangeListener listener) {
    onTableChanged_ = std::move(listener);
    pendingChanges_.clear();
}

// The steps write into one shared list, so an operation that toggles several of them gathers all
// their changes until TellChanges hands them over together.
TableChanges* Document::Recording() {
    return onTableChanged_ ? &pendingChanges_ : nullptr;
}

// The list is cleared after the call because the listener may have moved its contents out; the
// next step must start with an empty one.
void Document::TellChanges() {
    if (!onTableChanged_) return;
    if (!pendingChanges_.empty()) onTableChanged_(&pendingChanges_);
    pendingChanges_.clear();
}

// The changes are carried out one by one as they are read, because the row numbers of each refer
// to the table as the one before it left it. The composite collects what was done, both for the
// single undo step and for taking it back when a later change doesn't fit.
void Document::ReplayChanges(const TableChanges& changes) {
    auto replay = std::make_unique<CompositeStep>();
    try {
        for (const TableChange& change : changes) {
            std::unique_ptr<EditStep> step;
            switch (change.kind) {
                case TableChange::Kind::Text: {
                    // The loop asks for a text for every row, so the two lists must match before
                    // it starts.
                    if (change.ends.size() != change.rows.size()) throw std::runtime_error("Recover: texts without their rows");
                    auto texts = std::make_unique<TextStep>();
                    for (std::size_t i = 0; i < change.rows.size(); ++i) {
                        CheckEntryRow(change.rows[i], "Recover");
                        texts->Add(change.rows[i], CellText(change.TextAt(i)));
                    }
                    step = std::move(texts);
                    break;
                }
                case TableChange::Kind::Insert: {
                    // Before an entry row, or after the last one.
                    if (change.row < 1 || change.row > table_.RowCount()) {
                        // A row equal to the row count appends. With 5 rows, 1 to 5 are accepted,
                        // while 0 (the header) and 6 are refused.
                        throw GridIndexError("Recover: no row can be inserted before row " + std::to_string(change.row));
                    }
                    std::vector<CellText> cells;
                    for (const std::string& cell : change.cells) cells.emplace_back(cell);
                    step = RowStep::Insertion(change.row, std::move(cells));
                    break;
                }
                case TableChange::Kind::Remove:
                    CheckEntryRow(change.row, "Recover");
                    step = RowStep::Removal(change.row);
                    break;
                case TableChange::Kind::WholeTable: {
                    // For a whole table, `row` holds the number of rows, not an index, and the
                    // cells follow one another row by row: 4 rows of 3 columns need exactly 12
                    // cells. Checking this first keeps the running cell index below within the
                    // list.
                    if (change.columns != table_.ColCount() || change.row < 1 ||
                        change.cells.size() != static_cast<std::size_t>(change.row) * static_cast<std::size_t>(change.columns)) {
                        throw std::runtime_error("Recover: a table of another shape");
                    }
                    EntryTable other;
                    other.SetColCount(change.columns);
                    other.SetRowCount(change.row);
                    // The fixed columns and rows are kept below the new size: a table with one row
                    // gets no fixed row.
                    other.SetFixedCols(std::min(table_.FixedCols(), change.columns - 1));
                    other.SetFixedRows(std::min(table_.FixedRows(), change.row - 1));
                    std::size_t cell = 0;
                    for (int row = 0; row < change.row; ++row) {
                        for (int column = 0; column < change.columns; ++column) other.SetCell(column, row, change.cells[cell++]);
                    }
                    step = std::make_unique<TableStep>(other);
                    break;
                }
            }
            // A step joins the composite after its Toggle. If Toggle throws, the handler below
            // takes back the steps before it and not this one.
            step->Toggle(table_, Recording());
            replay->Add(std::move(step));
        }
    } catch (...) {
        // What was done of it is taken back: the table stays as it was.
        replay->Toggle(table_);
        // What the steps recorded before the failure no longer holds; left here, it would reach
        // the listener together with the next step.
        pendingChanges_.clear();
        throw;
    }
    if (!replay->Empty()) Record(std::move(replay));
}

// Expects the step's changes in the table already: the refresh reads the table as the step left
// it.
void Document::Record(std::unique_ptr<EditStep> step) {
    RefreshTranslation(step.get());
    // A new change ends the steps that were undone; a saved state among them is gone.
    steps_.resize(position_);
    // Example: saved at 3, undone to 1, then a new edit. Two more edits would bring the position
    // back to 3 with other content, so the saved position is forgotten and the document counts as
    // modified until it is saved again.
    if (savedPosition_ && *savedPosition_ > position_) savedPosition_.reset();
    steps_.push_back(std::move(step));
    ++position_;
    TellChanges();
    NotifyState();
}

void Document::RefreshSpelling(const EditStep* step) {
    const auto forget = [this](int row) { spelling_.Forget(row); };
    if (const auto* decided = dynamic_cast<const DecisionStep*>(step)) {
        // Decisions change no text.
        if (decided->TablePart() != nullptr) RefreshSpelling(decided->TablePart());
    } else if (const auto* texts = dynamic_cast<const TextStep*>(step)) {
        texts->ForEachRow(forget);
    } else if (const auto* blocks = dynamic_cast<const BlockStep*>(step)) {
        blocks->ForEachRow(table_, forget);
    } else {
        spelling_.Reset(loaded_ ? table_.RowCount() : 0);
    }
}

void Document::RefreshTranslation(const EditStep* step) {
    RefreshSpelling(step);
    if (!reference_ || !loaded_) {
        translation_.Clear();
        consistency_.Clear();
        return;
    }
    const auto dismissed = [this](int row) {
        const std::optional<DecisionView> decision = DecisionOf(row);
        return decision && (decision->dismissed & kInconsistent) != 0;
    };
    std::vector<int> changed;
    if (UpdateChangedRows(step, changed)) {
        consistency_.Update(table_, translation_, dismissed, changed);
    } else {
        translation_.Recompute(table_, *reference_, currentKind_, decisions_);
        consistency_.Recompute(table_, reference_->table, translation_, dismissed);
    }
}

bool Document::UpdateChangedRows(const EditStep* step, std::vector<int>& changed) {
    const auto updateRow = [this, &changed](int row) {
        translation_.UpdateRow(table_, *reference_, decisions_, row);
        changed.push_back(row);
    };
    if (const auto* decided = dynamic_cast<const DecisionStep*>(step)) {
        if (decided->WholeSet()) return false;
        if (decided->TablePart() != nullptr && !UpdateChangedRows(decided->TablePart(), changed)) return false;
        decided->ForEachRow(updateRow);
        return true;
    }
    if (const auto* texts = dynamic_cast<const TextStep*>(step)) {
        texts->ForEachRow(updateRow);
        return true;
    }
    if (const auto* blocks = dynamic_cast<const BlockStep*>(step)) {
        blocks->ForEachRow(table_, updateRow);
        return true;
    }
    return false;
}

std::optional<DecisionView> Document::DecisionOf(int row) const {
    if (!reference_ || !loaded_ || row < 1 || row >= table_.RowCount()) return std::nullopt;
    return decisions_.Find(translation_.KeyOf(table_, currentKind_, row));
}

std::optional<EntryDecision> Document::DecisionFor(int row, Decision decision, Provenance provenance,
                                                   unsigned char score) const {
    if (translation_.Partner(row) == 0 || translation_.Status(row) == EntryStatus::EndMarker) return std::nullopt;
    EntryDecision decided;
    if (const std::optional<DecisionView> before = DecisionOf(row)) decided.dismissed = before->dismissed;
    decided.decision = decision;
    decided.provenance = decision == Decision::None ? Provenance::Unknown : provenance;
    decided.score = decision == Decision::None ? 0 : score;
    decided.hasSource = decision != Decision::None;
    if (decided.hasSource) decided.source = DecodeToUtf8(ReferenceText(row), reference_->characters);
    return decided;
}

bool Document::Decide(int row, Decision decision, Provenance provenance, unsigned char score) {
    CheckEntryRow(row, "Decide");
    std::optional<EntryDecision> decided = DecisionFor(row, decision, provenance, score);
    if (!decided) return false;
    auto step = std::make_unique<DecisionStep>(decisions_, nullptr);
    step->Decide(row, translation_.KeyOf(table_, currentKind_, row), std::move(*decided));
    Record(std::move(step));
    return true;
}

int Document::ApplyDecidedTexts(const std::vector<DecidedText>& texts) {
    if (!reference_) return 0;
    const auto applicable = [this](const DecidedText& text) {
        if (text.row < 1 || text.row >= table_.RowCount()) return false;
        return !text.untranslatedAgainst || (translation_.Status(text.row) == EntryStatus::Untranslated &&
                                             ReferenceText(text.row) == *text.untranslatedAgainst);
    };
    std::vector<TextChange> changes;
    changes.reserve(texts.size());
    for (const DecidedText& text : texts) {
        if (applicable(text)) changes.push_back({text.row, text.text});
    }
    std::vector<std::pair<int, EntryDecision>> decided;
    for (const DecidedText& text : texts) {
        if (!applicable(text)) continue;
        if (std::optional<EntryDecision> decision = DecisionFor(text.row, text.decision, text.provenance, text.score)) {
            decided.emplace_back(text.row, std::move(*decision));
        }
    }
    std::unique_ptr<TextStep> textStep = TextStepFor(changes);
    if (decided.empty() && !textStep) return 0;
    if (textStep) textStep->Toggle(table_, Recording());
    auto step = std::make_unique<DecisionStep>(decisions_, std::move(textStep));
    for (auto& [row, decision] : decided) step->Decide(row, translation_.KeyOf(table_, currentKind_, row), std::move(decision));
    Record(std::move(step));
    return static_cast<int>(decided.size());
}

bool Document::DismissWarnings(int row, unsigned warnings) {
    CheckEntryRow(row, "Dismiss warnings");
    if (translation_.Partner(row) == 0 || translation_.Status(row) == EntryStatus::EndMarker) return false;
    EntryDecision decided;
    if (const std::optional<DecisionView> before = DecisionOf(row)) decided = before->Owned();
    decided.dismissed = warnings;
    auto step = std::make_unique<DecisionStep>(decisions_, nullptr);
    step->Decide(row, translation_.KeyOf(table_, currentKind_, row), std::move(decided));
    Record(std::move(step));
    return true;
}

void Document::ReadDecisions(EntryDecisions& decisions, StateFileNote& note) {
    decisions.Clear();
    decisionFileExists_ = false;
    decisionFileKept_ = false;
    const std::string path = DecisionFilePath(currentFileName_);
    std::optional<std::string> content;
    try {
        content = ReadDecisionFileContent(path);
    } catch (const std::exception& error) {
        note.unreadable = true;
        note.reason = error.what();
        decisionFileKept_ = true;
        return;
    }
    if (!content) return;
    try {
        decisions = ParseDecisionFile(std::move(*content));
    } catch (const DecisionFileError& error) {
        decisions.Clear();
        note.damaged = true;
        note.line = error.Line();
        note.reason = error.Message();
        const std::string aside = DamagedDecisionFilePath(currentFileName_);
        if (platform::MoveFileExA(path, aside, platform::MOVEFILE_REPLACE_EXISTING)) {
            note.setAside = aside;
        } else {
            decisionFileKept_ = true;
        }
        return;
    }
    decisionFileExists_ = true;
    if (decisions.Empty()) return;
    std::size_t known = 0;
    const std::vector<EntryKey> keys = RowKeys(table_, currentKind_);
    EntryDecisions::Cursor cursor(decisions);
    for (std::size_t row = 1; row < keys.size(); ++row) {
        if (cursor.Find(keys[row])) ++known;
    }
    note.unknownKeys = static_cast<int>(decisions.Size() - std::min(known, decisions.Size()));
}

bool Document::DecisionsToWrite() const {
    return !decisionFileKept_ && (decisionFileExists_ || !decisions_.Empty());
}

std::string Document::WriteDecisionsBeside(const std::string& path) const {
    if (!DecisionsToWrite()) return {};
    return WriteDecisionFileBeside(DecisionFilePath(path), decisions_);
}

ReferenceOutcome Document::OpenReference(const std::string& path, ProgressSink& progress) {
    // The file is read into an object of its own that replaces reference_ after everything has
    // succeeded, so each early return leaves the former reference and its statuses in place.
    auto reference = std::make_unique<ReferenceFile>();
    reference->path = path;
    // A new reference takes over the code page chosen for the one before it, or the document's if
    // there was none.
    reference->codePageNumber = reference_ ? reference_->codePageNumber : codePageNumber_;
    try {
        const ProbedFile probed = DetectFileKind(path, platform::FileAccess::ReadOnly);
        reference->kind = probed.kind;
        if (probed.kind != currentKind_) return {ReferenceOutcome::Result::OtherKind, {}, probed.kind};
        // The reader reports record sizes, but those of the reference must not get into
        // recordSizes_, which Save passes to the document's writer.
        CarRecordSizes unused;
        LoadFileOfKind(probed.kind, path, probed.size, reference->table, progress, unused,
                       platform::FileAccess::ReadOnly);
    } catch (...) {
        return {ReferenceOutcome::Result::NotLoaded, ReasonOf(std::current_exception()), reference->kind};
    }
    reference_ = std::move(reference);
    RefreshTranslation();
    NotifyState();
    return {ReferenceOutcome::Result::Opened, {}, reference_->kind};
}

void Document::CloseReference() {
    reference_.reset();
    translation_.Clear();
    consistency_.Clear();
    // Its words were left out of the check.
    spelling_.Reset(loaded_ ? table_.RowCount() : 0);
    NotifyState();
}

void Document::SetReferenceCodePage(int number, const ByteCharacters& characters) {
    if (!reference_ || (reference_->codePageNumber == number && reference_->characters == characters)) return;
    reference_->codePageNumber = number;
    reference_->characters = characters;
    // Its words, left out of the check, read otherwise now; so do the texts decisions recorded.
    spelling_.Reset(loaded_ ? table_.RowCount() : 0);
    if (!decisions_.Empty()) RefreshTranslation();
    ++version_;
}

void Document::SetCodePageNumber(int number) {
    if (number == codePageNumber_) return;
    codePageNumber_ = number;
    spelling_.Reset(loaded_ ? table_.RowCount() : 0);
    ++version_;
}

void Document::SetCodePage(int number, const ByteCharacters& characters) {
    SetCodePageNumber(number);
    if (characters == textCharacters_) return;
    textCharacters_ = characters;
    if (!projectChecks_.Empty()) RefreshTranslation();
    ++version_;
}

void Document::SetProjectChecks(ProjectCheckSet::Source source, std::shared_ptr<const ProjectChecks> checks) {
    if (checks.get() == projectChecks_.Get(source)) return;
    projectChecks_.Set(source, std::move(checks));
    RefreshTranslation();
    ++version_;
}

CheckedEntry Document::CheckedEntryOf(int row, std::string& reference, std::string& text) const {
    CheckEntryRow(row, "Checked entry");
    std::int64_t id = row;
    if (currentKind_ == FileKind::Text) EntryIds(table_, row, 1, &id);
    reference = reference_ ? DecodeToUtf8(ReferenceText(row), reference_->characters) : std::string();
    text = DecodeToUtf8(table_.Cell(kTextColumn, row), textCharacters_);
    return {id, reference, text};
}

std::vector<CheckFinding> Document::ProjectFindings(int row) const {
    if (!reference_ || projectChecks_.Empty() || row < 1 || row >= table_.RowCount()) return {};
    const EntryStatus status = translation_.Status(row);
    if (status != EntryStatus::Translated && status != EntryStatus::Warning) return {};
    std::string reference;
    std::string text;
    std::vector<CheckFinding> findings = projectChecks_.Findings(CheckedEntryOf(row, reference, text));
    const std::optional<DecisionView> decision = DecisionOf(row);
    if (decision) {
        std::erase_if(findings, [&](const CheckFinding& finding) { return (finding.warning & decision->dismissed) != 0; });
    }
    return findings;
}

// Returns a view, not a copy, so it must not be kept beyond CloseReference or the opening of
// another reference.
std::string_view Document::ReferenceText(int row) const {
    const int partner = translation_.Partner(row);
    return reference_ && partner > 0 ? reference_->table.Cell(kTextColumn, partner) : std::string_view();
}

int Document::NextUntranslated(int fromRow) const {
    const int rows = table_.RowCount();
    if (translation_.Empty() || rows < 2) return 0;
    for (int step = 1; step < rows; ++step) {
        // Rows after fromRow first, then from row 1 on.
        const int row = (fromRow - 1 + step) % (rows - 1) + 1;
        if (NeedsWork(translation_.Status(row))) return row;
    }
    return 0;
}

// Row 0 is the header. With 5 rows, 1 to 4 pass; an end marker's row passes too.
void Document::CheckEntryRow(int row, const char* operation) const {
    if (row < 1 || row >= table_.RowCount()) {
        throw GridIndexError(std::string(operation) + ": row " + std::to_string(row) + " is not an entry row");
    }
}

void Document::Close() {
    // The history goes first: its steps may point into the bytes the table keeps.
    ClearHistory();
    table_.Clear();
    currentFileName_.clear();
    loaded_ = false;
    readOnly_ = false;
    identity_.reset();
    translation_.Clear();
    consistency_.Clear();
    decisions_.Clear();
    decisionFileExists_ = false;
    decisionFileKept_ = false;
    spelling_.Reset(0);
    if (onTableChanged_) onTableChanged_(nullptr);
    NotifyState();
}

LoadOutcome Document::Open(const std::string& path, ProgressSink& progress) {
    Close();
    currentFileName_ = path;
    // A file that can be read but not written opens for viewing.
    platform::FileAccess access = platform::FileAccess::ReadWrite;
    ProbedFile probed;
    try {
        probed = DetectFileKind(path);
    } catch (const platform::IoError& error) {
        if (error.ErrorNumber() != EACCES && error.ErrorNumber() != EPERM && error.ErrorNumber() != EROFS) throw;
        access = platform::FileAccess::ReadOnly;
        probed = DetectFileKind(path, access);
    }
    readOnly_ = access == platform::FileAccess::ReadOnly;
    currentFileSize_ = probed.size;
    currentKind_ = probed.kind;
    try {
        LoadFileOfKind(currentKind_, currentFileName_, currentFileSize_, table_, progress, recordSizes_, access);
    } catch (...) {
        const std::string reason = ReasonOf(std::current_exception());
        Close();
        return {false, reason, {}};
    }
    loaded_ = true;
    identity_ = platform::IdentityOf(currentFileName_);
    LoadOutcome outcome;
    ReadDecisions(decisions_, outcome.state);
    // A reference of another kind pairs with nothing here.
    if (reference_ && reference_->kind != currentKind_) reference_.reset();
    RefreshTranslation();
    NotifyState();
    return outcome;
}

LoadOutcome Document::Reset(ProgressSink& progress) {
    // Read into a table of its own, so that a failure can never leave part of the file
    // where a save would write it back.
    EntryTable reloaded;
    const platform::FileAccess access = readOnly_ ? platform::FileAccess::ReadOnly : platform::FileAccess::ReadWrite;
    try {
        currentFileSize_ = platform::BinaryFile::Open(currentFileName_, access).Size();
        LoadFileOfKind(currentKind_, currentFileName_, currentFileSize_, reloaded, progress, recordSizes_, access);
    } catch (...) {
        const std::string reason = ReasonOf(std::current_exception());
        Close();
        return {false, reason, {}};
    }
    auto table = std::make_unique<TableStep>(reloaded);
    // The file as it is now: nothing for the journal to keep.
    table->Toggle(table_);
    LoadOutcome outcome;
    EntryDecisions decisions;
    ReadDecisions(decisions, outcome.state);
    auto step = std::make_unique<DecisionStep>(decisions_, std::move(table));
    step->DecideAll(std::move(decisions));
    Record(std::move(step));
    identity_ = platform::IdentityOf(currentFileName_);
    MarkSaved();
    return outcome;
}

// FormatError alone becomes a refusal; any other exception passes through to the caller.
bool Document::TooLargeToSave(SaveOutcome& outcome) const {
    if (currentKind_ != FileKind::Text) return false;
    try {
        CheckTextDbFits(table_);
        return false;
    } catch (const FormatError& error) {
        outcome.result = SaveOutcome::Result::NotSaved;
        outcome.reason = outcome.systemReason = error.what();
        outcome.tooLarge = true;
        return true;
    }
}

SaveOutcome Document::Save(ProgressSink& progress, bool lockHeld, bool removeProtection) {
    SaveOutcome refused;
    if (TooLargeToSave(refused)) return refused;
    // The translation state is written first beside its file and renamed into place as the
    // writer's last act: a failure of either puts the file back and leaves the old state.
    std::string decisionsWritten;
    try {
        decisionsWritten = WriteDecisionsBeside(currentFileName_);
    } catch (const platform::IoError& error) {
        refused.result = SaveOutcome::Result::NotSaved;
        refused.reason = error.what();
        refused.systemReason = error.Reason();
        refused.fileUntouched = true;
        return refused;
    }
    const SaveOutcome outcome = SaveWithBackup(
        currentFileName_,
        [&](const std::string& path) {
            SaveFileOfKind(currentKind_, path, table_, recordSizes_, progress);
            if (!decisionsWritten.empty()) {
                PutDecisionFileInPlace(decisionsWritten, DecisionFilePath(path));
                decisionsWritten.clear();
            }
        },
        lockHeld, kSaveLockTimeoutMilliseconds, removeProtection);
    if (!decisionsWritten.empty()) platform::DeleteFileA(decisionsWritten);
    if (outcome.Saved()) {
        decisionFileExists_ = decisionFileExists_ || !decisions_.Empty();
        readOnly_ = false;
        identity_ = platform::IdentityOf(currentFileName_);
        MarkSaved();
    } else if (outcome.writerRan) {
        // Rewritten and put back by this save itself: no other program's change.
        identity_ = platform::IdentityOf(currentFileName_);
    }
    return outcome;
}

// Asks the file system at each call instead of using readOnly_, which tells how things stood at
// loading.
bool Document::WriteProtected() const {
    return loaded_ && platform::IsWriteProtected(currentFileName_);
}

// If no identity could be taken at the last load or save, there is nothing to compare with and the
// answer is false.
bool Document::ChangedOnDisk() const {
    return loaded_ && identity_ && platform::IdentityOf(currentFileName_) != identity_;
}

LoadOutcome Document::OpenFromBackup(const std::string& path, const std::string& backup, ProgressSink& progress) {
    LoadOutcome outcome = Open(backup, progress);
    if (!outcome.loaded) return outcome;
    currentFileName_ = path;
    identity_ = platform::IdentityOf(path);
    readOnly_ = false;
    outcome.state = {};
    ReadDecisions(decisions_, outcome.state);
    RefreshTranslation();
    // Not what the file holds: unsaved until saved into it.
    savedPosition_.reset();
    NotifyState();
    return outcome;
}

SaveOutcome Document::SaveAs(const std::string& path, ProgressSink& progress) {
    if (path == currentFileName_) return Save(progress);
    SaveOutcome outcome;
    if (TooLargeToSave(outcome)) return outcome;
    std::string temporary;
    std::string decisionsWritten;
    try {
        // The translation state goes along, when there is one.
        if (!decisions_.Empty()) decisionsWritten = WriteDecisionFileBeside(DecisionFilePath(path), decisions_);
        temporary = platform::CreateTemporaryFileBeside(path);
        // A car file's writer rewrites the name fields of records that must be there.
        platform::FileFailure failure;
        if (currentKind_ != FileKind::Text && !platform::CopyFileA(currentFileName_, temporary, false, &failure)) {
            throw platform::IoError("Cannot copy to", temporary, failure.systemReason);
        }
        SaveFileOfKind(currentKind_, temporary, table_, recordSizes_, progress);
        if (!platform::MoveFileExA(temporary, path, platform::MOVEFILE_REPLACE_EXISTING, &failure) ||
            !platform::SyncParentDirectory(path, &failure)) {
            throw platform::IoError("Cannot replace", path, failure.systemReason);
        }
        temporary.clear();
        if (!decisionsWritten.empty()) PutDecisionFileInPlace(decisionsWritten, DecisionFilePath(path));
    } catch (const std::exception& error) {
        if (!temporary.empty()) platform::DeleteFileA(temporary);
        if (!decisionsWritten.empty()) platform::DeleteFileA(decisionsWritten);
        outcome.result = SaveOutcome::Result::NotSaved;
        outcome.reason = error.what();
        outcome.systemReason = error.what();
        if (const auto* ioError = dynamic_cast<const platform::IoError*>(&error)) {
            // The temporary file is ours; the user asked for `path`.
            outcome.reason = platform::OfNamedFile(*ioError, temporary.empty() ? ioError->Path() : temporary, path).what();
            outcome.systemReason = ioError->Reason();
        }
        outcome.writerRan = true;
        return outcome;
    }
    currentFileName_ = path;
    decisionFileExists_ = !decisions_.Empty();
    decisionFileKept_ = false;
    currentFileSize_ = platform::BinaryFile::OpenReadOnly(path).Size();
    readOnly_ = false;
    identity_ = platform::IdentityOf(path);
    MarkSaved();
    return outcome;
}

void Document::ApplyText(int row, std::string_view text, Provenance provenance, unsigned char score) {
    CheckEntryRow(row, "Apply");
    if (std::optional<TextRefusal> refusal = CheckStoredText(currentKind_, row, text)) throw TextRefused(*refusal);
    auto texts = std::make_unique<TextStep>();
    texts->Add(row, CellText(text));
    std::optional<EntryDecision> decided = DecisionFor(row, Decision::Translated, provenance, score);
    texts->Toggle(table_, Recording());
    if (!decided) {
        Record(std::move(texts));
        return;
    }
    auto step = std::make_unique<DecisionStep>(decisions_, std::move(texts));
    step->Decide(row, translation_.KeyOf(table_, currentKind_, row), std::move(*decided));
    Record(std::move(step));
}

// Example: if the last entry has number 7 and ID 120, the new one gets 8 and 121. Without an end
// marker it goes below the last row; with a marker in row 8 it takes row 8 and the marker moves to
// 9. IntegerCell throws on an unreadable cell before the table is touched.
int Document::AddEntry(std::string_view text) {
    const int last = table_.RowCount() - 1;
    if (last < 1) throw GridIndexError("Add string: the table has no entry to follow");
    std::string number = "1";
    std::string id = "1";
    int row = last + 1;
    if (IsEndMarker(table_.Cell(kIdColumn, last))) {
        // Before the marker, which stays last; the marker alone gets entry 1 with ID 1.
        row = last;
        if (last - 1 >= 1) {
            number = Next(IntegerCell(table_.Cell(kNumberColumn, last - 1)));
            id = Next(IntegerCell(table_.Cell(kIdColumn, last - 1)));
        }
    } else {
        number = Next(IntegerCell(table_.Cell(kNumberColumn, last)));
        id = Next(IntegerCell(table_.Cell(kIdColumn, last)));
    }
    std::vector<CellText> cells;
    // The cells go in column order: number, ID, text.
    cells.emplace_back(number);
    cells.emplace_back(id);
    cells.emplace_back(text);
    auto step = RowStep::Insertion(row, std::move(cells));
    const int added = step->Toggle(table_, Recording());
    Record(std::move(step));
    return added;
}

int Document::DeleteEntry(int row) {
    CheckEntryRow(row, "Delete string");
    auto step = RowStep::Removal(row);
    const int next = step->Toggle(table_, Recording());
    Record(std::move(step));
    return next;
}

int Document::ReplaceAll(std::string_view find, std::string_view replacement, const MatchRules& rules,
                         std::vector<ReplacedText>* named) {
    TextReplacer replacer(find, replacement, rules);
    auto step = std::make_unique<BlockStep>();
    TextArena arena(table_);
    std::string replaced;
    constexpr int kBlockRows = EntryTable::kBlockRows;
    std::vector<std::string_view> olds(kBlockRows);
    for (int first = 0; first < table_.RowCount(); first += kBlockRows) {
        const int count = std::min(kBlockRows, table_.RowCount() - first);
        table_.CellViews(kTextColumn, first, count, olds.data());
        // The block's new version, made at its first change: unchanged cells keep their
        // bytes where they are (the file, or the old block, which the step keeps).
        EntryTable::CellBlock cells;
        for (int at = 0; at < count; ++at) {
            const std::string_view old = olds[static_cast<std::size_t>(at)];
            // The header row is no entry; an entry whose text comes out the same is no change.
            const bool changed = first + at >= 1 && replacer.Replace(old, replaced) && replaced != old;
            if (changed) {
                if (std::optional<TextRefusal> refusal = CheckStoredText(currentKind_, first + at, replaced)) {
                    throw TextRefused(*refusal);
                }
                if (named != nullptr && named->size() < kNamedReplacements) {
                    named->push_back({first + at, std::string(old), replaced});
                }
            }
            if (changed && !cells) {
                cells = std::make_unique<CellText[]>(kBlockRows);
                for (int before = 0; before < at; ++before) {
                    cells[static_cast<std::size_t>(before)] = CellText::Borrow(olds[static_cast<std::size_t>(before)]);
                }
            }
            if (!cells) continue;
            cells[static_cast<std::size_t>(at)] = changed ? arena.Add(replaced) : CellText::Borrow(old);
            if (changed) step->CountChange(first + at);
        }
        if (cells) step->Add(static_cast<std::size_t>(first / kBlockRows), std::move(cells));
    }
    const int changed = step->Changed();
    if (changed == 0) return 0;
    step->Toggle(table_, Recording());
    Record(std::move(step));
    return changed;
}

// Every text is checked, also one that a later change of the same row replaces, and the table is
// only read. The map also puts the rows in ascending order: row 4 with "a", row 2 with "x", row 4
// with "b" gives "x" for 2 and "b" for 4.
std::unique_ptr<TextStep> Document::TextStepFor(const std::vector<TextChange>& changes) const {
    // A row named twice takes its last text.
    std::map<int, std::string_view> texts;
    for (const TextChange& change : changes) {
        CheckEntryRow(change.row, "Apply a batch");
        if (std::optional<TextRefusal> refusal = CheckStoredText(currentKind_, change.row, change.text)) {
            throw TextRefused(*refusal);
        }
        texts[change.row] = change.text;
    }
    auto step = std::make_unique<TextStep>();
    for (const auto& [row, text] : texts) {
        if (table_.Cell(kTextColumn, row) != text) step->Add(row, CellText(text));
    }
    return step->Empty() ? nullptr : std::move(step);
}

int Document::ApplyBatch(const std::vector<TextChange>& changes) {
    std::unique_ptr<TextStep> step = TextStepFor(changes);
    if (!step) return 0;
    // Taken before Record, which takes the step over.
    const auto changed = static_cast<int>(step->Size());
    step->Toggle(table_, Recording());
    Record(std::move(step));
    return changed;
}

bool Document::CanAddMissingEntries() const {
    return loaded_ && reference_ && currentKind_ == FileKind::Text && translation_.Counts().missing > 0;
}

Document::AddedEntries Document::AddMissingEntries() {
    if (!CanAddMissingEntries()) return {};
    std::vector<NewEntry> additions;
    for (const int row : translation_.UnpairedReferenceRows(reference_->table.RowCount())) {
        std::int32_t id = 0;
        // An ID cell always holds a number a reader wrote.
        if (!ParseEntryId(reference_->table.Cell(kIdColumn, row), id)) continue;
        additions.push_back({id, std::string(reference_->table.Cell(kTextColumn, row))});
    }
    const int last = table_.RowCount() - 1;
    // The additions keep the default afterRow of -1, so Import puts them at its `end`, one after
    // another. The same calculation, made before the table grows, gives the row of the first.
    const int firstRow = last >= 1 && IsEndMarker(table_.Cell(kIdColumn, last)) ? last : last + 1;
    const int count = Import({}, additions);
    return {count, count > 0 ? firstRow : 0};
}

int Document::Import(const std::vector<TextChange>& changes, const std::vector<NewEntry>& additions,
                     const std::vector<ImportedDecision>& decisions) {
    if (!additions.empty() && currentKind_ != FileKind::Text) {
        throw std::logic_error("Entries can be added to a text database only");
    }
    const bool deciding = reference_ && !decisions.empty();
    // The entries whose text changes or which are new: their decisions are made anew.
    std::vector<EntryKey> textsChanged;
    auto import = std::make_unique<CompositeStep>();
    int count = 0;
    // The texts first: the rows they name are those before any entry is added.
    if (std::unique_ptr<TextStep> texts = TextStepFor(changes)) {
        count += static_cast<int>(texts->Size());
        if (deciding) {
            texts->ForEachRow([&](int row) { textsChanged.push_back(translation_.KeyOf(table_, currentKind_, row)); });
        }
        texts->Toggle(table_, Recording());
        import->Add(std::move(texts));
    }
    // In the order of the rows they follow, so that each goes in below those before it.
    std::vector<std::size_t> order(additions.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const int last = table_.RowCount() - 1;
    const int end = last >= 1 && IsEndMarker(table_.Cell(kIdColumn, last)) ? last : last + 1;
    auto before = [&](const NewEntry& entry) { return entry.afterRow < 0 ? end : std::clamp(entry.afterRow + 1, 1, end); };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(additions[a]) < before(additions[b]); });
    // Many new rows tell the view once.
    std::optional<EntryTable::UpdateScope> manyRows;
    if (additions.size() > 1) manyRows.emplace(table_);
    int inserted = 0;
    std::vector<int> addedRows;
    for (const std::size_t index : order) {
        const NewEntry& entry = additions[index];
        const int row = before(entry) + inserted++;
        std::vector<CellText> cells;
        cells.emplace_back(std::to_string(row));
        cells.emplace_back(std::to_string(entry.id));
        cells.emplace_back(entry.text);
        auto step = RowStep::Insertion(row, std::move(cells));
        step->Toggle(table_, Recording());
        import->Add(std::move(step));
        // A later one never goes in above an earlier one: the rows stay.
        if (deciding) addedRows.push_back(row);
        ++count;
    }
    manyRows.reset();
    std::vector<DecidedEntry> decided;
    if (deciding) {
        // New rows pair anew with the reference.
        if (!addedRows.empty()) translation_.Recompute(table_, *reference_, currentKind_, decisions_);
        for (const int row : addedRows) textsChanged.push_back(translation_.KeyOf(table_, currentKind_, row));
        std::sort(textsChanged.begin(), textsChanged.end());
        decided = ImportedDecisions(decisions, textsChanged);
    }
    for (const DecidedEntry& entry : decided) {
        if (!std::binary_search(textsChanged.begin(), textsChanged.end(), entry.key)) ++count;
    }
    if (decided.empty()) {
        if (import->Empty()) return 0;
        Record(std::move(import));
        return count;
    }
    auto step = std::make_unique<DecisionStep>(decisions_, import->Empty() ? nullptr : std::move(import));
    for (DecidedEntry& entry : decided) step->Decide(entry.row, entry.key, std::move(entry.decision));
    Record(std::move(step));
    return count;
}

std::vector<Document::DecidedEntry> Document::ImportedDecisions(const std::vector<ImportedDecision>& decisions,
                                                                const std::vector<EntryKey>& textsChanged) const {
    // The last decision of a key counts, as the last text of a row does.
    std::unordered_map<EntryKey, const ImportedDecision*> wanted;
    for (const ImportedDecision& decision : decisions) wanted[decision.key] = &decision;
    std::vector<DecidedEntry> decided;
    for (int row = 1; row < table_.RowCount() && !wanted.empty(); ++row) {
        const EntryKey key = translation_.KeyOf(table_, currentKind_, row);
        const auto found = wanted.find(key);
        if (found == wanted.end()) continue;
        const ImportedDecision& imported = *found->second;
        wanted.erase(found);
        if (translation_.Partner(row) == 0 || translation_.Status(row) == EntryStatus::EndMarker) continue;
        EntryDecision decision;
        const std::optional<DecisionView> before = decisions_.Find(key);
        if (before) decision.dismissed = before->dismissed;
        decision.decision = imported.decision;
        decision.provenance = Provenance::Imported;
        decision.hasSource = true;
        decision.source = imported.source ? *imported.source : DecodeToUtf8(ReferenceText(row), reference_->characters);
        if (before) {
            if (*before == decision.View()) continue;
            // Nothing new is known of an entry whose text stays and that was decided so
            // against that source already (typed, say): it stays as it was.
            const bool sameText = !std::binary_search(textsChanged.begin(), textsChanged.end(), key);
            if (sameText && before->decision == decision.decision && before->hasSource &&
                before->source == decision.source) {
                continue;
            }
        }
        decided.push_back({row, key, std::move(decision)});
    }
    return decided;
}

// The position moves first, because the last step done is the one just before it: with 3 steps
// done, steps_[2] is toggled and the position ends at 2. The listener is told of this like of any
// other change, so a journal follows undoing too.
int Document::Undo() {
    if (!CanUndo()) return 0;
    --position_;
    const int row = steps_[position_]->Toggle(table_, Recording());
    RefreshTranslation(steps_[position_].get());
    TellChanges();
    NotifyState();
    return row;
}

// The mirror of Undo: the first undone step is the one at the position itself, so the position
// moves after the step has been used. With 3 steps and position 2, steps_[2] is toggled and the
// position ends at 3.
int Document::Redo() {
    if (!CanRedo()) return 0;
    const int row = steps_[position_]->Toggle(table_, Recording());
    RefreshTranslation(steps_[position_].get());
    ++position_;
    TellChanges();
    NotifyState();
    return row;
}

}  // namespace vorla
