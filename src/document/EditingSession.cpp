#include "document/EditingSession.h"

#include <algorithm>

#include "data/TableLayout.h"
#include "document/Checks.h"
#include "document/LineBreaks.h"
#include "document/TextCodec.h"

namespace vorla {

EditingSession::EditingSession(Document& document, const TextCodec& codec)
    : document_(document), codec_(&codec), referenceCodec_(&codec) {
    // The handler holds `this`, so the session must stay at its address for as long as the
    // document may call it.
    document_.SetStateHandler([this] { Notify(); });
}

void EditingSession::Notify() {
    if (onChange_) onChange_();
}

void EditingSession::Fill(int row) {
    ++lineFills_;
    row_ = row;
    enterArrival_ = 0;
    lineBytes_ = row > 0 ? std::string(document_.Table().Cell(kTextColumn, row)) : std::string();
    lineShown_ = row > 0 ? ShowLineBreaks(codec_->Decode(lineBytes_)) : std::string();
    lineText_ = lineShown_;
    putText_.clear();
}

std::string_view EditingSession::FileLineBreak() const {
    // Empty means not worked out yet. Open and ResetAllChanges clear it, because the table's
    // contents are replaced there.
    if (fileLineBreak_.empty()) fileLineBreak_ = MostCommonLineBreak(document_.Table());
    return fileLineBreak_;
}

LoadOutcome EditingSession::Open(const std::string& path, ProgressSink& progress, const std::string& backup) {
    keyPressed_ = false;
    fileLineBreak_.clear();
    Fill(0);
    // Whatever the outcome, also an error that escapes, the line and row follow the document.
    struct Refresh {
        EditingSession& session;
        ~Refresh() {
            session.Fill(session.document_.IsLoaded() ? 1 : 0);
            session.Notify();
        }
    } refresh{*this};
    // The result is evaluated before `refresh` is destroyed, so the refill already sees the newly
    // opened document.
    return backup.empty() ? document_.Open(path, progress) : document_.OpenFromBackup(path, backup, progress);
}

LoadOutcome EditingSession::ResetAllChanges(ProgressSink& progress) {
    // Typed text becomes a step too, so that undoing the reset brings it back; one the rules
    // refuse is thrown away with the other changes.
    if (ApplyTyped()) lineText_ = lineShown_;
    keyPressed_ = false;
    fileLineBreak_.clear();
    const LoadOutcome outcome = document_.Reset(progress);
    Fill(document_.IsLoaded() ? 1 : 0);
    Notify();
    return outcome;
}

SessionSaveResult EditingSession::Save(ProgressSink& progress, bool removeProtection, bool lockHeld) {
    SessionSaveResult result;
    // A refusal ends the save before the document is asked to write anything.
    result.refusal = ApplyTyped();
    if (result.refusal) return result;
    result.outcome = document_.Save(progress, lockHeld, removeProtection);
    // After a failed save the flag stays, so Apply remains available.
    if (result.outcome.Saved()) keyPressed_ = false;
    Notify();
    return result;
}

SessionSaveResult EditingSession::SaveAs(const std::string& path, ProgressSink& progress) {
    SessionSaveResult result;
    result.refusal = ApplyTyped();
    if (result.refusal) return result;
    result.outcome = document_.SaveAs(path, progress);
    if (result.outcome.Saved()) keyPressed_ = false;
    Notify();
    return result;
}

bool EditingSession::SaveQuestionNeeded() const {
    return document_.IsLoaded() && (document_.Modified() || HasTypedText());
}

void EditingSession::Type(std::string_view text) {
    if (row_ < 1) return;
    // Raw breaks are turned into their shown form, the same one Fill produces, so that the line
    // can be compared with lineText_.
    std::string shown = HasLineBreak(text) ? ShowLineBreaks(text) : std::string(text);
    // A changed form goes back to the line even when the text it stands for is the same.
    if (lineText_ == shown && shown == text) return;
    lineText_ = std::move(shown);
    Notify();
}

void EditingSession::NoteKey() {
    // The flag alone makes Apply available, so only the first key needs a notification.
    if (row_ < 1 || keyPressed_) return;
    keyPressed_ = true;
    Notify();
}

void EditingSession::RevertLine() {
    if (lineText_ == lineShown_) return;
    // keyPressed_ is left alone: after a key press, Apply stays available even though the text is
    // back to the stored one.
    lineText_ = lineShown_;
    Notify();
}

std::optional<std::string> EditingSession::LineBytes(TextRefusal& refusal) const {
    // Unchanged text returns its stored bytes as they are, so bytes that would not survive
    // decoding and encoding again are kept.
    if (!HasTypedText()) return lineBytes_;
    std::string text = lineText_;
    if (text.find(kShownLineBreak) != std::string::npos) {
        const std::string_view reference = document_.ReferenceText(row_);
        // The file's break is worked out only when neither text has one of its own.
        const bool ownBreak = !LineBreakOf(lineBytes_).empty() || !LineBreakOf(reference).empty();
        // When one of the two texts has a break, kLf fills the last argument merely to spare the
        // search through the table.
        text = StoreLineBreaks(text, ChooseLineBreak(lineBytes_, reference, ownBreak ? kLf : FileLineBreak()));
    }
    std::optional<std::string> bytes = codec_->Encode(text);
    if (!bytes) {
        refusal.reason = TextRefusal::Reason::Unencodable;
        refusal.row = row_;
        refusal.characters = codec_->Unencodable(text);
    }
    return bytes;
}

// Turns a TextRefused exception into a return value; other exceptions pass through.
template <typename Operation>
std::optional<TextRefusal> EditingSession::Refused(Operation&& operation) {
    try {
        operation();
        return std::nullopt;
    } catch (const TextRefused& refused) {
        return refused.Refusal();
    }
}

std::optional<TextRefusal> EditingSession::Apply() {
    if (row_ < 1) return std::nullopt;
    TextRefusal refusal;
    const std::optional<std::string> bytes = LineBytes(refusal);
    if (!bytes) return refusal;
    const std::string stored = StoredTextOf(*bytes);
    if (std::optional<TextRefusal> tooLong = CheckStoredText(document_.CurrentKind(), row_, stored)) return tooLong;
    const bool put = !putText_.empty() && lineText_ == putText_;
    document_.ApplyText(row_, stored, put ? putProvenance_ : Provenance::Typed, put ? putScore_ : 0);
    keyPressed_ = false;
    Fill(row_);
    if (onApplied_) onApplied_(row_);
    Notify();
    return std::nullopt;
}

// Empty both when nothing was typed and when the text was stored; a value means it is still in the
// line.
std::optional<TextRefusal> EditingSession::ApplyTyped() {
    return HasTypedText() ? Apply() : std::nullopt;
}

std::optional<TextRefusal> EditingSession::ApplyAndMoveOn(int nextRow) {
    if (std::optional<TextRefusal> refusal = Apply()) return refusal;
    // The text is stored by now; without a valid next row the session just stays. With a RowCount
    // of 101 the last valid row is 100.
    if (nextRow < 1 || nextRow >= document_.Table().RowCount()) return std::nullopt;
    Fill(nextRow);
    // Has to come after Fill, which resets it.
    enterArrival_ = nextRow;
    Notify();
    return std::nullopt;
}

bool EditingSession::CopyReferenceText() {
    if (row_ < 1 || document_.Translation().Partner(row_) == 0) return false;
    lineText_ = ShowLineBreaks(referenceCodec_->Decode(document_.ReferenceText(row_)));
    putText_ = lineText_;
    putProvenance_ = Provenance::Reference;
    putScore_ = 0;
    // Enter applies it even when it is the text the entry has already.
    keyPressed_ = true;
    Notify();
    return true;
}

bool EditingSession::PutTyped(std::string_view text, unsigned char memoryScore) {
    if (row_ < 1 || !document_.IsLoaded()) return false;
    lineText_ = ShowLineBreaks(text);
    putText_ = lineText_;
    putProvenance_ = memoryScore > 0 ? Provenance::Memory : Provenance::Typed;
    putScore_ = memoryScore;
    keyPressed_ = true;
    Notify();
    return true;
}

int EditingSession::NextUntranslatedRow() const {
    if (enterArrival_ != 0 && enterArrival_ == row_ && NeedsWork(document_.Translation().Status(row_))) return row_;
    return document_.NextUntranslated(row_);
}

std::optional<TextRefusal> EditingSession::ToggleDecision() {
    if (!Availability().markDecision) return std::nullopt;
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    const EntryStatus status = document_.Translation().Status(row_);
    const bool done = status == EntryStatus::Translated || status == EntryStatus::Warning;
    const std::optional<DecisionView> before = document_.DecisionOf(row_);
    document_.Decide(row_, done ? Decision::NeedsReview : Decision::Translated,
                     before ? before->provenance : Provenance::Unknown, before ? before->score : 0);
    Notify();
    return std::nullopt;
}

std::optional<TextRefusal> EditingSession::ToggleDismissedWarnings() {
    if (!Availability().dismissWarnings) return std::nullopt;
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    const unsigned shown = ShownWarnings();
    const std::optional<DecisionView> before = document_.DecisionOf(row_);
    const unsigned dismissed = before ? before->dismissed : 0u;
    document_.DismissWarnings(row_, shown != 0 ? (dismissed | shown) : 0u);
    Notify();
    return std::nullopt;
}

unsigned EditingSession::ShownWarnings() const {
    if (!document_.IsLoaded() || row_ < 1) return 0;
    return document_.Translation().Warnings(row_) | (document_.InconsistentWith(row_) > 0 ? kInconsistent : 0u);
}

bool EditingSession::WarningsDismissed() const {
    if (!document_.IsLoaded() || row_ < 1 || ShownWarnings() != 0) return false;
    const std::optional<DecisionView> decision = document_.DecisionOf(row_);
    return decision && decision->dismissed != 0;
}

std::optional<TextRefusal> EditingSession::ApplyDecidedTexts(const std::vector<DecidedText>& texts, int& decided) {
    decided = 0;
    if (!Availability().pretranslate) return std::nullopt;
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    decided = document_.ApplyDecidedTexts(texts);
    if (decided > 0) Fill(row_);
    Notify();
    return std::nullopt;
}

std::optional<TextRefusal> EditingSession::GoToNextUntranslated() {
    // Stored before the search, since the new text can change which entries count as untranslated.
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    const int row = NextUntranslatedRow();
    if (row < 1) return std::nullopt;
    // Visited now: the next press goes on from here.
    Fill(row);
    Notify();
    return std::nullopt;
}

std::optional<TextRefusal> EditingSession::MoveTo(int row) {
    // An invalid row is turned down before typed text is touched.
    if (row < 1 || row >= document_.Table().RowCount()) return std::nullopt;
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    Fill(row);
    Notify();
    return std::nullopt;
}

void EditingSession::SetCodec(const TextCodec& codec) {
    // Only the address is kept, so the codec must outlive its use here. The refill decodes the
    // stored bytes anew and drops typed text; a caller that wants to keep it applies it first.
    codec_ = &codec;
    Fill(row_);
    Notify();
}

std::optional<TextRefusal> EditingSession::AddEntry(std::string_view shown) {
    if (!document_.IsLoaded() || !CanAddEntries(document_.CurrentKind()) || shown.empty()) return std::nullopt;
    // A new entry has no break of its own nor a reference text: the file's is taken.
    const std::string text = HasLineBreak(shown) || shown.find(kShownLineBreak) != std::string_view::npos
                                 ? StoreLineBreaks(shown, FileLineBreak())
                                 : std::string(shown);
    // Encoded before the typed text is stored, so a new entry that cannot be encoded changes
    // nothing at all.
    const std::optional<std::string> bytes = codec_->Encode(text);
    if (!bytes) {
        TextRefusal refusal;
        // The number the new entry would have got: ten entries and the header make a RowCount of
        // 11, and the next row is 11.
        refusal.row = document_.Table().RowCount();
        refusal.characters = codec_->Unencodable(text);
        return refusal;
    }
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    Fill(document_.AddEntry(*bytes));
    Notify();
    return std::nullopt;
}

std::optional<TextRefusal> EditingSession::DeleteEntry() {
    if (row_ < 1 || !CanDeleteEntries(document_.CurrentKind(), document_.Table().RowCount())) return std::nullopt;
    // What was typed goes into the entry before it is deleted.
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    Fill(document_.DeleteEntry(row_));
    Notify();
    return std::nullopt;
}

ReplaceResult EditingSession::ReplaceAll(std::string_view find, std::string_view replacement,
                                         const MatchRules& rules) {
    ReplaceResult result;
    result.refusal = ApplyTyped();
    if (result.refusal) return result;
    result.refusal = Refused([&] { result.changed = document_.ReplaceAll(find, replacement, rules, &result.named); });
    if (result.refusal) result.named.clear();
    DocumentChanged();
    return result;
}

std::optional<TextRefusal> EditingSession::AddMissingEntries(int& added) {
    added = 0;
    if (!document_.CanAddMissingEntries()) return std::nullopt;
    if (std::optional<TextRefusal> refusal = ApplyTyped()) return refusal;
    const Document::AddedEntries entries = document_.AddMissingEntries();
    added = entries.count;
    // Without a first row the current line stays as it is.
    if (entries.firstRow > 0) Fill(entries.firstRow);
    Notify();
    return std::nullopt;
}

void EditingSession::Undo() {
    // Typed text becomes a step of its own, which this Undo then takes back: Redo brings it.
    if (ApplyTyped()) return;
    // A result below 1 names no entry, so the current row and line are kept.
    if (const int row = document_.Undo(); row > 0) Fill(row);
    Notify();
}

void EditingSession::Redo() {
    if (ApplyTyped()) return;
    if (const int row = document_.Redo(); row > 0) Fill(row);
    Notify();
}

void EditingSession::DocumentChanged() {
    if (!document_.IsLoaded()) {
        Fill(0);
    } else {
        const int row = std::clamp(row_, 1, document_.Table().RowCount() - 1);
        if (row != row_ || document_.Table().Cell(kTextColumn, row) != lineBytes_) {
            // Typed text stays in the line, still its own to take back; only what it was
            // filled with is new.
            const std::string typed = lineText_;
            const bool hadTyped = HasTypedText();
            const std::uint64_t fills = lineFills_;
            Fill(row);
            if (hadTyped) {
                lineText_ = typed;
                lineFills_ = fills;
            }
        }
    }
    Notify();
}

CommandAvailability EditingSession::Availability() const {
    CommandAvailability can;
    if (!document_.IsLoaded()) {
        can.undo = document_.CanUndo();
        can.redo = document_.CanRedo();
        return can;
    }
    const FileKind kind = document_.CurrentKind();
    const bool hasReference = document_.Reference() != nullptr;
    can.editing = true;
    can.adding = CanAddEntries(kind);
    can.save = document_.Modified() || HasTypedText();
    can.apply = keyPressed_ || HasTypedText();
    can.resetAll = document_.Modified();
    can.deleteString = CanDeleteEntries(kind, document_.Table().RowCount());
    can.undo = document_.CanUndo();
    can.redo = document_.CanRedo();
    can.findReplace = true;
    can.nextUntranslated = hasReference;
    can.copyReference = hasReference && row_ >= 1 && document_.Translation().Partner(row_) > 0;
    can.markDecision = can.copyReference && document_.Translation().Status(row_) != EntryStatus::EndMarker;
    if (can.markDecision) {
        const std::optional<DecisionView> decision = document_.DecisionOf(row_);
        can.dismissWarnings = ShownWarnings() != 0 || (decision && decision->dismissed != 0);
    }
    can.pretranslate = hasReference;
    can.addTerm = can.copyReference;
    can.qualityOverview = hasReference && kind == FileKind::Text;
    can.glossaryFiles = hasReference;
    can.addMissing = document_.CanAddMissingEntries();
    can.openReference = true;
    can.closeReference = hasReference;
    can.exchange = true;
    return can;
}

}  // namespace vorla
