#include "memory/Pretranslation.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "data/TableLayout.h"
#include "memory/MemoryIndex.h"
#include "memory/Suggestions.h"
#include "platform/Charset.h"
#include "platform/CodePage.h"

namespace vorla::memory {

namespace {

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

std::vector<PretranslationRow> UntranslatedRows(const Document& document) {
    std::vector<PretranslationRow> rows;
    if (document.Reference() == nullptr) return rows;
    const platform::CodePage referenceCodePage(document.Reference()->codePageNumber);
    const TranslationState& translation = document.Translation();
    for (int row = 1; row < document.Table().RowCount(); ++row) {
        if (translation.Status(row) == EntryStatus::Untranslated) {
            const std::string_view reference = document.ReferenceText(row);
            rows.push_back({row, std::string(reference), referenceCodePage.Decode(reference)});
        }
    }
    return rows;
}

PretranslationPlan PlanPretranslation(SuggestionEngine& engine, const std::vector<PretranslationRow>& rows,
                                      int codePageNumber, const UnitLanguages& languages, int minScore) {
    PretranslationPlan plan;
    plan.codePageNumber = codePageNumber;
    const platform::CodePage codePage(codePageNumber);
    TranslationMemory& memory = engine.Memory();
    const MemoryIndex& index = engine.IndexOf(languages.source, languages.target);
    // A unit's target in the code page (none when it cannot hold it), and whether the unit
    // is still stored; a source repeated over many entries is looked up and converted once.
    struct Target {
        bool stored = false;
        std::optional<std::string> bytes;
    };
    std::unordered_map<std::int64_t, Target> targets;
    const auto targetOf = [&](std::int64_t id) -> const Target& {
        auto [slot, added] = targets.try_emplace(id);
        if (added) {
            if (const std::optional<StoredUnit> stored = memory.Fetch(id)) {
                slot->second = {true, codePage.TryEncode(platform::TextOfUtf8(stored->unit.target))};
            }
        }
        return slot->second;
    };
    std::size_t done = 0;
    for (const auto& [row, referenceBytes, source] : rows) {
        if (++done % 4096 == 0) engine.StopIfAsked();
        bool found = false;
        bool unencodable = false;
        if (!source.isEmpty()) {
            // The newest translation of the text (one taken out since the index was made is passed over).
            const Target* newest = nullptr;
            for (const std::int64_t id : index.Exact(View(source))) {
                if (const Target& target = targetOf(id); target.stored) {
                    newest = &target;
                    break;
                }
            }
            if (newest != nullptr) {
                if (newest->bytes) {
                    plan.texts.push_back(
                        {row, *newest->bytes, Decision::NeedsReview, Provenance::Pretranslated, 100, referenceBytes});
                    found = true;
                } else {
                    unencodable = true;
                }
            } else if (minScore < 100) {
                SuggestionQuery query;
                query.sourceLanguage = languages.source;
                query.targetLanguage = languages.target;
                query.source = source;
                query.codePageNumber = codePageNumber;
                query.count = 1;
                query.minPercent = minScore;
                const std::vector<Suggestion> suggestions = engine.Suggest(query);
                if (!suggestions.empty() && suggestions.front().targetBytes) {
                    const auto score = static_cast<unsigned char>(std::clamp(suggestions.front().percent, 0, 100));
                    plan.texts.push_back({row, *suggestions.front().targetBytes, Decision::NeedsReview,
                                          Provenance::Pretranslated, score, referenceBytes});
                    found = true;
                } else if (!suggestions.empty()) {
                    unencodable = true;
                }
            }
        }
        if (!found) ++plan.left;
        if (unencodable) ++plan.unencodable;
    }
    return plan;
}

}  // namespace vorla::memory
