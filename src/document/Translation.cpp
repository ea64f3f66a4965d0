#include "document/Translation.h"

#include <algorithm>

#include "data/EntryTable.h"
#include "data/IdTable.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"

namespace vorla {

namespace {

constexpr int kStatusBits = 3;
constexpr std::uint32_t kStatusMask = (1u << kStatusBits) - 1;

// Rows are walked a table block at a time: the unit in which cells are kept.
constexpr int kChunkRows = EntryTable::kBlockRows;

// Calls visit(row, id) for every entry row of `table`.
template <typename Visit>
void ForEachId(const EntryTable& table, Visit visit) {
    std::vector<std::int64_t> ids(kChunkRows);
    for (int first = 1; first < table.RowCount(); first += kChunkRows) {
        const int count = std::min(kChunkRows, table.RowCount() - first);
        EntryIds(table, first, count, ids.data());
        for (int at = 0; at < count; ++at) visit(first + at, static_cast<std::int32_t>(ids[static_cast<std::size_t>(at)]));
    }
}

bool EmptyOrBlank(std::string_view text) {
    return text.empty() || text == " ";
}

// The reference rows that carry one ID, in row order, with a cursor that walks them as the
// document's entries with that ID come by.
struct IdRows {
    int first = 0;   // first reference row with the ID, 0 = none yet
    int last = 0;
    int cursor = 0;  // the next reference row to pair, 0 = none left
};

}  // namespace

std::vector<int> PairEntries(const EntryTable& document, const EntryTable& reference, FileKind kind) {
    const int documentRows = document.RowCount();
    const int referenceRows = reference.RowCount();
    std::vector<int> partner(static_cast<std::size_t>(std::max(documentRows, 1)), 0);
    const int common = std::min(documentRows, referenceRows);
    if (kind != FileKind::Text) {
        for (int row = 1; row < common; ++row) partner[static_cast<std::size_t>(row)] = row;
        return partner;
    }
    // Mostly the two files list the same IDs in the same order; then the n-th entry with an
    // ID is the n-th one in both, row for row.
    bool sameOrder = true;
    {
        std::vector<std::int64_t> ids(kChunkRows);
        std::vector<std::int64_t> referenceIds(kChunkRows);
        for (int first = 1; first < common && sameOrder; first += kChunkRows) {
            const int count = std::min(kChunkRows, common - first);
            EntryIds(document, first, count, ids.data());
            EntryIds(reference, first, count, referenceIds.data());
            sameOrder = std::equal(ids.begin(), ids.begin() + count, referenceIds.begin());
        }
    }
    if (sameOrder) {
        for (int row = 1; row < common; ++row) partner[static_cast<std::size_t>(row)] = row;
        return partner;
    }
    IdTable<IdRows> index(static_cast<std::size_t>(referenceRows));
    std::vector<int> next(static_cast<std::size_t>(std::max(referenceRows, 1)), 0);
    ForEachId(reference, [&](int row, std::int32_t id) {
        IdRows& slot = index.Find(id);
        if (slot.first == 0) {
            slot.first = slot.cursor = row;
        } else {
            next[static_cast<std::size_t>(slot.last)] = row;
        }
        slot.last = row;
    });
    ForEachId(document, [&](int row, std::int32_t id) {
        IdRows& slot = index.Find(id);
        if (slot.first == 0 || slot.cursor == 0) return;
        partner[static_cast<std::size_t>(row)] = slot.cursor;
        slot.cursor = next[static_cast<std::size_t>(slot.cursor)];
    });
    return partner;
}

bool IsEndMarkerRow(const EntryTable& table, FileKind kind, int row) {
    std::int32_t id = 0;
    return kind == FileKind::Text && row >= 1 && row < table.RowCount() &&
           ParseEntryId(table.Cell(kIdColumn, row), id) && id == EndMarkerId;
}

int WordCount(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (const char byte : text) {
        const bool separator = byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
        if (!separator && !inWord) ++words;
        inWord = !separator;
    }
    return words;
}

int StatusCounts::TranslatedPercent() const {
    const long long judged = entries - notInReference;
    if (judged <= 0) return 0;
    const long long translated = judged - untranslated - needsReview - sourceChanged;
    return static_cast<int>(translated * 100 / judged);
}

EntryStatus StatusOf(std::string_view reference, std::string_view text, unsigned& warnings) {
    warnings = kNoWarning;
    if (text == reference || (EmptyOrBlank(text) && !EmptyOrBlank(reference))) return EntryStatus::Untranslated;
    warnings = CheckTranslation(reference, text);
    return warnings != kNoWarning ? EntryStatus::Warning : EntryStatus::Translated;
}

EntryStatus StatusOf(std::string_view reference, std::string_view text, const std::optional<DecisionView>& decision,
                     const ByteCharacters& characters, unsigned& warnings) {
    if (!decision || decision->Empty()) return StatusOf(reference, text, warnings);
    warnings = kNoWarning;
    if (decision->hasSource && !SameText(decision->source, reference, characters)) return EntryStatus::SourceChanged;
    if (decision->decision == Decision::NeedsReview) return EntryStatus::NeedsReview;
    if (decision->decision == Decision::Translated) {
        warnings = CheckTranslation(reference, text) & ~decision->dismissed;
        return warnings != kNoWarning ? EntryStatus::Warning : EntryStatus::Translated;
    }
    const EntryStatus status = StatusOf(reference, text, warnings);
    warnings &= ~decision->dismissed;
    return status == EntryStatus::Warning && warnings == kNoWarning ? EntryStatus::Translated : status;
}

void TranslationState::Clear() {
    partner_.clear();
    partner_.shrink_to_fit();
    state_.clear();
    state_.shrink_to_fit();
    keys_.clear();
    keys_.shrink_to_fit();
    counts_ = {};
}

void TranslationState::SetProjectChecks(const ProjectCheckSet* checks, const ByteCharacters* textCharacters) {
    checks_ = checks;
    textCharacters_ = textCharacters;
}

void TranslationState::Recompute(const EntryTable& document, const ReferenceFile& reference, FileKind kind,
                                 const EntryDecisions& decisions) {
    kind_ = kind;
    partner_ = PairEntries(document, reference.table, kind);
    state_.assign(partner_.size(), 0);
    keys_.clear();
    if (!decisions.Empty()) keys_ = RowKeys(document, kind);
    counts_ = {};
    EntryDecisions::Cursor decided(decisions);
    std::vector<std::string_view> texts(kChunkRows);
    std::vector<std::int64_t> ids(kChunkRows);
    for (int first = 1; first < document.RowCount(); first += kChunkRows) {
        const int count = std::min(kChunkRows, document.RowCount() - first);
        document.CellViews(kTextColumn, first, count, texts.data());
        if (kind == FileKind::Text) {
            EntryIds(document, first, count, ids.data());
        } else {
            for (int at = 0; at < count; ++at) ids[static_cast<std::size_t>(at)] = first + at;
        }
        for (int row = first; row < first + count; ++row) {
            std::uint32_t& state = state_[static_cast<std::size_t>(row)];
            if (kind == FileKind::Text && ids[static_cast<std::size_t>(row - first)] == EndMarkerId) {
                state = static_cast<std::uint32_t>(EntryStatus::EndMarker);
                continue;
            }
            const int partner = partner_[static_cast<std::size_t>(row)];
            state = StateOf(reference, partner, ids[static_cast<std::size_t>(row - first)],
                            texts[static_cast<std::size_t>(row - first)], DecisionOf(decided, row));
            Count(state, ReferenceTextOf(reference.table, partner, state), +1);
        }
    }
    // Pairing changes only here: the missing entries are counted once for each pairing.
    for (const int row : UnpairedReferenceRows(reference.table.RowCount())) {
        ++counts_.missing;
        counts_.wordsUntranslated += WordCount(reference.table.Cell(kTextColumn, row));
    }
}

EntryKey TranslationState::KeyOf(const EntryTable& document, FileKind kind, int row) const {
    if (keys_.size() != static_cast<std::size_t>(std::max(document.RowCount(), 1))) keys_ = RowKeys(document, kind);
    return row >= 1 && row < document.RowCount() ? keys_[static_cast<std::size_t>(row)] : 0;
}

std::optional<DecisionView> TranslationState::DecisionOf(EntryDecisions::Cursor& decisions, int row) const {
    if (keys_.empty()) return std::nullopt;
    return decisions.Find(keys_[static_cast<std::size_t>(row)]);
}

std::vector<int> TranslationState::UnpairedReferenceRows(int referenceRows) const {
    std::vector<unsigned char> paired(static_cast<std::size_t>(std::max(referenceRows, 1)), 0);
    for (const int partner : partner_) {
        if (partner > 0 && partner < referenceRows) paired[static_cast<std::size_t>(partner)] = 1;
    }
    std::vector<int> unpaired;
    for (int row = 1; row < referenceRows; ++row) {
        if (paired[static_cast<std::size_t>(row)] == 0) unpaired.push_back(row);
    }
    return unpaired;
}

void TranslationState::UpdateRow(const EntryTable& document, const ReferenceFile& reference,
                                 const EntryDecisions& decisions, int row) {
    if (!Valid(row)) return;
    std::uint32_t& state = state_[static_cast<std::size_t>(row)];
    // IDs never change by a text or a decision.
    if (static_cast<EntryStatus>(state & kStatusMask) == EntryStatus::EndMarker) return;
    if (!decisions.Empty()) KeyOf(document, kind_, row);
    const int partner = partner_[static_cast<std::size_t>(row)];
    Count(state, ReferenceTextOf(reference.table, partner, state), -1);
    EntryDecisions::Cursor decided(decisions);
    std::int64_t id = row;
    if (kind_ == FileKind::Text) EntryIds(document, row, 1, &id);
    state = StateOf(reference, partner, id, document.Cell(kTextColumn, row), DecisionOf(decided, row));
    Count(state, ReferenceTextOf(reference.table, partner, state), +1);
}

std::string_view TranslationState::ReferenceTextOf(const EntryTable& reference, int partner, std::uint32_t state) {
    // Only an untranslated row's words are counted: the others need no text.
    const bool untranslated = static_cast<EntryStatus>(state & kStatusMask) == EntryStatus::Untranslated;
    return untranslated && partner > 0 ? reference.Cell(kTextColumn, partner) : std::string_view();
}

std::uint32_t TranslationState::StateOf(const ReferenceFile& reference, int partner, std::int64_t id,
                                        std::string_view text, const std::optional<DecisionView>& decision) const {
    unsigned warnings = kNoWarning;
    EntryStatus status =
        partner == 0 ? EntryStatus::NotInReference
                     : StatusOf(reference.table.Cell(kTextColumn, partner), text, decision, reference.characters, warnings);
    // The project's checks look at translations only, as the built-in ones do.
    if (status == EntryStatus::Translated || status == EntryStatus::Warning) {
        const unsigned dismissed = decision ? decision->dismissed : 0u;
        if (const unsigned project = ProjectWarnings(reference, partner, id, text) & ~dismissed; project != 0) {
            warnings |= project;
            status = EntryStatus::Warning;
        }
    }
    return warnings << kStatusBits | static_cast<unsigned>(status);
}

unsigned TranslationState::ProjectWarnings(const ReferenceFile& reference, int partner, std::int64_t id,
                                           std::string_view text) const {
    if (checks_ == nullptr || textCharacters_ == nullptr || checks_->Empty()) return kNoWarning;
    const std::string referenceText = DecodeToUtf8(reference.table.Cell(kTextColumn, partner), reference.characters);
    const std::string translation = DecodeToUtf8(text, *textCharacters_);
    return checks_->Check({id, referenceText, translation});
}

EntryStatus TranslationState::Status(int row) const {
    return Valid(row) ? static_cast<EntryStatus>(state_[static_cast<std::size_t>(row)] & kStatusMask)
                      : EntryStatus::NotInReference;
}

unsigned TranslationState::Warnings(int row) const {
    return Valid(row) ? static_cast<unsigned>(state_[static_cast<std::size_t>(row)] >> kStatusBits) : 0u;
}

void TranslationState::Count(std::uint32_t state, std::string_view referenceText, int delta) {
    counts_.entries += delta;
    switch (static_cast<EntryStatus>(state & kStatusMask)) {
        case EntryStatus::Untranslated:
            counts_.untranslated += delta;
            counts_.wordsUntranslated += static_cast<long long>(delta) * WordCount(referenceText);
            break;
        case EntryStatus::Warning: counts_.warnings += delta; break;
        case EntryStatus::NotInReference: counts_.notInReference += delta; break;
        case EntryStatus::NeedsReview: counts_.needsReview += delta; break;
        case EntryStatus::SourceChanged: counts_.sourceChanged += delta; break;
        case EntryStatus::Translated:
        case EntryStatus::EndMarker: break;
    }
}

}  // namespace vorla
