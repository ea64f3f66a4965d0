#include "document/Translation.h"

#include <algorithm>
#include <bit>

#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"

namespace vorla {

namespace {

constexpr int kStatusBits = 2;
constexpr unsigned char kStatusMask = (1u << kStatusBits) - 1;

std::int32_t IdOf(const EntryTable& table, int row) {
    std::int32_t id = 0;
    // Every ID cell holds a number written by a reader or an operation; anything else
    // pairs as ID 0 rather than failing.
    if (!ParseEntryId(table.Cell(kIdColumn, row), id)) id = 0;
    return id;
}

bool EmptyOrBlank(std::string_view text) {
    return text.empty() || text == " ";
}

// An open-addressing table from an ID to the reference rows that carry it, in row order,
// with a cursor that walks them as the document's entries with that ID come by.
class IdIndex {
public:
    explicit IdIndex(std::size_t entries)
        : slots_(std::bit_ceil(std::max<std::size_t>(entries * 2, 16))), mask_(slots_.size() - 1) {}

    struct Slot {
        std::int32_t id = 0;
        int first = 0;   // first reference row with the ID, 0 = empty slot
        int last = 0;
        int cursor = 0;  // the next reference row to pair, 0 = none left
    };

    Slot& Find(std::int32_t id) {
        std::size_t at = Hash(id) & mask_;
        while (slots_[at].first != 0 && slots_[at].id != id) at = (at + 1) & mask_;
        slots_[at].id = id;
        return slots_[at];
    }

private:
    static std::size_t Hash(std::int32_t id) {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(id) * 0x9E3779B1u);
    }

    std::vector<Slot> slots_;
    std::size_t mask_;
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
    for (int row = 1; row < common && sameOrder; ++row) {
        sameOrder = document.Cell(kIdColumn, row) == reference.Cell(kIdColumn, row);
    }
    if (sameOrder) {
        for (int row = 1; row < common; ++row) partner[static_cast<std::size_t>(row)] = row;
        return partner;
    }
    IdIndex index(static_cast<std::size_t>(referenceRows));
    std::vector<int> next(static_cast<std::size_t>(std::max(referenceRows, 1)), 0);
    for (int row = 1; row < referenceRows; ++row) {
        IdIndex::Slot& slot = index.Find(IdOf(reference, row));
        if (slot.first == 0) {
            slot.first = slot.cursor = row;
        } else {
            next[static_cast<std::size_t>(slot.last)] = row;
        }
        slot.last = row;
    }
    for (int row = 1; row < documentRows; ++row) {
        IdIndex::Slot& slot = index.Find(IdOf(document, row));
        if (slot.first == 0 || slot.cursor == 0) continue;
        partner[static_cast<std::size_t>(row)] = slot.cursor;
        slot.cursor = next[static_cast<std::size_t>(slot.cursor)];
    }
    return partner;
}

EntryStatus StatusOf(std::string_view reference, std::string_view text, unsigned& warnings) {
    warnings = kNoWarning;
    if (text == reference || (EmptyOrBlank(text) && !EmptyOrBlank(reference))) return EntryStatus::Untranslated;
    warnings = CheckTranslation(reference, text);
    return warnings != kNoWarning ? EntryStatus::Warning : EntryStatus::Translated;
}

void TranslationState::Clear() {
    partner_.clear();
    partner_.shrink_to_fit();
    state_.clear();
    state_.shrink_to_fit();
    counts_ = {};
}

void TranslationState::Recompute(const EntryTable& document, const EntryTable& reference, FileKind kind) {
    partner_ = PairEntries(document, reference, kind);
    state_.assign(partner_.size(), 0);
    counts_ = {};
    for (int row = 1; row < document.RowCount(); ++row) {
        state_[static_cast<std::size_t>(row)] = Work(document, reference, row);
        Count(state_[static_cast<std::size_t>(row)], +1);
    }
}

void TranslationState::UpdateRow(const EntryTable& document, const EntryTable& reference, int row) {
    if (!Valid(row)) return;
    unsigned char& state = state_[static_cast<std::size_t>(row)];
    Count(state, -1);
    state = Work(document, reference, row);
    Count(state, +1);
}

unsigned char TranslationState::Work(const EntryTable& document, const EntryTable& reference, int row) const {
    const int partner = partner_[static_cast<std::size_t>(row)];
    unsigned warnings = kNoWarning;
    const EntryStatus status = partner == 0 ? EntryStatus::NotInReference
                                            : StatusOf(reference.Cell(kTextColumn, partner),
                                                       document.Cell(kTextColumn, row), warnings);
    return static_cast<unsigned char>(warnings << kStatusBits | static_cast<unsigned>(status));
}

EntryStatus TranslationState::Status(int row) const {
    return Valid(row) ? static_cast<EntryStatus>(state_[static_cast<std::size_t>(row)] & kStatusMask)
                      : EntryStatus::NotInReference;
}

unsigned TranslationState::Warnings(int row) const {
    return Valid(row) ? static_cast<unsigned>(state_[static_cast<std::size_t>(row)] >> kStatusBits) : 0u;
}

void TranslationState::Count(unsigned char state, int delta) {
    counts_.entries += delta;
    switch (static_cast<EntryStatus>(state & kStatusMask)) {
        case EntryStatus::Untranslated: counts_.untranslated += delta; break;
        case EntryStatus::Warning: counts_.warnings += delta; break;
        case EntryStatus::NotInReference: counts_.notInReference += delta; break;
        case EntryStatus::Translated: break;
    }
}

}  // namespace vorla
