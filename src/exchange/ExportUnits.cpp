#include <algorithm>

#include "data/TableLayout.h"
#include "document/Checks.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeText.h"

namespace vorla {

namespace {

// Only a text with percent signs gets a flag: one way when they form placeholders, the explicit
// opposite when they don't.
FormatFlag FormatFlagOf(std::string_view text) {
    switch (PercentSignsOf(text)) {
        case PercentSigns::Placeholders: return FormatFlag::CFormat;
        case PercentSigns::Other: return FormatFlag::NoCFormat;
        case PercentSigns::None: break;
    }
    return FormatFlag::None;
}

}  // namespace

// Without a reference the constructor returns early and `unpairedStart_` stays empty, which Next
// takes as having no leftover rows to insert.
ExportUnits::ExportUnits(const Document& document, const platform::CodePage& codePage,
                         const platform::CodePage& referenceCodePage, const ExportOptions& options)
    : document_(document),
      codePage_(codePage),
      referenceCodePage_(referenceCodePage),
      options_(options),
      keys_(EntryKeys(document.Table(), document.CurrentKind())) {
    const ReferenceFile* reference = document.Reference();
    if (reference == nullptr) return;
    referenceKeys_ = EntryKeys(reference->table, reference->kind);
    const int rows = document.Table().RowCount();
    const int referenceRows = reference->table.RowCount();
    // The document row each reference row pairs with.
    std::vector<int> rowOf(static_cast<std::size_t>(std::max(referenceRows, 1)), 0);
    // Entry rows count from 1, so 0 in `rowOf` can stand for a reference row without a partner.
    for (int row = 1; row < rows; ++row) {
        const int partner = document.Translation().Partner(row);
        if (partner > 0 && partner < referenceRows) rowOf[static_cast<std::size_t>(partner)] = row;
    }
    // An unpaired reference row goes after the document row of the paired one before it,
    // grouped by that row in the reference's order (a counting sort).
    std::vector<int> after;
    // Leftover rows ahead of the first paired one keep 0 here and so come out before document row
    // 1.
    int previous = 0;
    for (int row = 1; row < referenceRows; ++row) {
        const int paired = rowOf[static_cast<std::size_t>(row)];
        if (paired > 0) {
            previous = paired;
        } else {
            unpaired_.push_back(row);
            after.push_back(previous);
        }
    }
    // One slot more than there are rows, so that group g always spans from `unpairedStart_[g]` up
    // to `unpairedStart_[g + 1]`, even for the last row.
    unpairedStart_.assign(static_cast<std::size_t>(std::max(rows, 1)) + 1, 0);
    // Counts go one slot to the right, and the running sum turns them into starts. With 3 rows and
    // `after` = {0, 2, 2} the counts are 0, 1, 0, 2 and the starts 0, 1, 1, 3: group 0 has one
    // row, group 1 none, group 2 two.
    for (const int row : after) ++unpairedStart_[static_cast<std::size_t>(row) + 1];
    for (std::size_t i = 1; i < unpairedStart_.size(); ++i) unpairedStart_[i] += unpairedStart_[i - 1];
    std::vector<int> sorted(unpaired_.size());
    // The next free place of each group; filling in reading order keeps the reference's order
    // within a group.
    std::vector<int> next(unpairedStart_.begin(), unpairedStart_.end() - 1);
    for (std::size_t i = 0; i < unpaired_.size(); ++i) {
        sorted[static_cast<std::size_t>(next[static_cast<std::size_t>(after[i])]++)] = unpaired_[i];
    }
    unpaired_ = std::move(sorted);
}

bool ExportUnits::Next(std::vector<ExchangeUnit>& chunk) {
    chunk.clear();
    const int rows = document_.Table().RowCount();
    const std::size_t most = std::max<std::size_t>(options_.unitsPerChunk, 1);
    while (chunk.size() < most) {
        const std::size_t groupEnd =
            unpairedStart_.empty() ? 0 : static_cast<std::size_t>(unpairedStart_[static_cast<std::size_t>(row_) + 1]);
        if (extra_ < groupEnd) {
            chunk.push_back(ReferenceUnit(unpaired_[extra_++]));
        } else if (row_ + 1 < rows) {
            // The end marker is no text to translate: it stays out of every exchange file.
            if (!IsEndMarkerRow(document_.Table(), document_.CurrentKind(), ++row_)) chunk.push_back(DocumentUnit(row_));
        } else {
            break;
        }
    }
    return !chunk.empty();
}

ExchangeUnit ExportUnits::DocumentUnit(int row) const {
    const ReferenceFile* reference = document_.Reference();
    const std::string_view text = document_.Table().Cell(kTextColumn, row);
    ExchangeUnit unit;
    unit.key = keys_[static_cast<std::size_t>(row)];
    unit.number = row;
    unit.target = ToExchangeText(text, codePage_);
    const int partner = reference != nullptr ? document_.Translation().Partner(row) : 0;
    if (partner == 0) {
        unit.source = unit.target;
        unit.notInReference = reference != nullptr;
        unit.format = FormatFlagOf(text);
        return unit;
    }
    const std::string_view source = reference->table.Cell(kTextColumn, partner);
    unit.source = ToExchangeText(source, referenceCodePage_);
    unit.format = FormatFlagOf(source);
    switch (document_.Translation().Status(row)) {
        case EntryStatus::Untranslated: unit.state = UnitState::Untranslated; break;
        case EntryStatus::Warning:
            unit.state = options_.markWarnings ? UnitState::NeedsReview : UnitState::Translated;
            break;
        case EntryStatus::NeedsReview: unit.state = UnitState::NeedsReview; break;
        case EntryStatus::SourceChanged: {
            unit.state = UnitState::NeedsReview;
            // What it was translated from, for the tool to show what changed since.
            const std::optional<DecisionView> decision = document_.DecisionOf(row);
            if (decision && decision->hasSource) {
                unit.previousSource = ExchangeTextOfRecorded(decision->source);
            }
            break;
        }
        case EntryStatus::Translated:
        case EntryStatus::NotInReference:
        case EntryStatus::EndMarker: unit.state = UnitState::Translated; break;
    }
    return unit;
}

// Needs a reference: it is reached only through `unpaired_`, which is filled only when there is
// one. The target is left unset, as the document has no text for this key.
ExchangeUnit ExportUnits::ReferenceUnit(int referenceRow) const {
    const std::string_view source = document_.Reference()->table.Cell(kTextColumn, referenceRow);
    ExchangeUnit unit;
    unit.key = referenceKeys_[static_cast<std::size_t>(referenceRow)];
    unit.source = ToExchangeText(source, referenceCodePage_);
    unit.state = UnitState::Untranslated;
    unit.format = FormatFlagOf(source);
    return unit;
}

// Holds all units in memory at once, unlike a caller that takes them from Next chunk by chunk.
// Moving them out of `chunk` is fine because Next clears it first.
std::vector<ExchangeUnit> MakeUnits(const Document& document, const platform::CodePage& codePage,
                                    const platform::CodePage& referenceCodePage, const ExportOptions& options) {
    ExportUnits source(document, codePage, referenceCodePage, options);
    std::vector<ExchangeUnit> units;
    std::vector<ExchangeUnit> chunk;
    while (source.Next(chunk)) {
        for (ExchangeUnit& unit : chunk) units.push_back(std::move(unit));
    }
    return units;
}

}  // namespace vorla
