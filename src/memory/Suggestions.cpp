#include "memory/Suggestions.h"

#include <algorithm>
#include <set>

#include "data/TableLayout.h"
#include "document/Document.h"
#include "memory/MemoryFill.h"
#include "platform/CodePage.h"
#include "platform/Charset.h"

namespace vorla::memory {

namespace {

// No copy is made: the view is good only while `text` lives and stays unchanged.
std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The folder part of a full path ("/mods/v2" of "/mods/v2/textdb_pl.def"); empty for a bare name.
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

}  // namespace

std::vector<HintRow> HintRowsOf(const Document& document, int firstRow, int count) {
    std::vector<HintRow> rows;
    if (document.Reference() == nullptr) return rows;
    const platform::CodePage codePage(document.CodePageNumber());
    const platform::CodePage referenceCodePage(document.Reference()->codePageNumber);
    const EntryTable& table = document.Table();
    const int end = std::min(table.RowCount(), firstRow + count);
    for (int row = std::max(firstRow, 1); row < end; ++row) {
        if (document.Translation().Partner(row) == 0) continue;
        rows.push_back({row, EntryKeyText(document, row),
                        referenceCodePage.Decode(document.ReferenceText(row)), codePage.Decode(table.Cell(kTextColumn, row))});
    }
    return rows;
}

SuggestionEngine::SuggestionEngine(TranslationMemory& memory) : memory_(memory) {}

SuggestionEngine::~SuggestionEngine() = default;

void SuggestionEngine::StopIfAsked() const {
    if (stopRequested_ && stopRequested_()) throw LookupStopped();
}

void SuggestionEngine::CatchUp() {
    const std::int64_t last = memory_.LastId();
    if (last == knownLastId_) return;
    if (last < knownLastId_) {
        // Units were taken out (the memory emptied by another program): start again.
        indexes_.clear();
    } else {
        for (auto& [languages, index] : indexes_) {
            MemoryIndex& target = *index;
            memory_.ForEachSource(languages.first, languages.second, target.LastId(),
                                  [&](std::int64_t id, std::string_view source) {
                                      StopIfAsked();
                                      target.Add(id, source);
                                  });
        }
    }
    knownLastId_ = last;
}

MemoryIndex& SuggestionEngine::IndexOf(const std::string& sourceLanguage, const std::string& targetLanguage) {
    CatchUp();
    const std::pair<std::string, std::string> languages{sourceLanguage, targetLanguage};
    if (const auto known = indexes_.find(languages); known != indexes_.end()) return *known->second;
    // Kept only when whole: a build that stops leaves no index behind.
    auto index = std::make_unique<MemoryIndex>();
    index->SetFilling(true);
    memory_.ForEachSource(sourceLanguage, targetLanguage, 0, [&](std::int64_t id, std::string_view source) {
        StopIfAsked();
        index->Add(id, source);
    });
    StopIfAsked();
    index->SetFilling(false);
    index->Rebuild();
    return *indexes_.emplace(languages, std::move(index)).first->second;
}

const platform::CodePage& SuggestionEngine::CodePageOf(int number) {
    auto& slot = codePages_[number];
    if (!slot) slot = std::make_unique<platform::CodePage>(number);
    return *slot;
}

std::vector<Suggestion> SuggestionEngine::Suggest(const SuggestionQuery& query) {
    MemoryIndex& index = IndexOf(query.sourceLanguage, query.targetLanguage);
    // A few more than asked: units taken out are passed over, and of equal scores the ones
    // nearest the document win.
    constexpr std::size_t kSpare = 8;
    const std::vector<IndexMatch> matches = index.Best(View(query.source), query.count + kSpare, query.minPercent);
    std::vector<Suggestion> suggestions;
    const platform::CodePage& codePage = CodePageOf(query.codePageNumber);
    for (const IndexMatch& match : matches) {
        const std::optional<StoredUnit> stored = memory_.Fetch(match.id);
        if (!stored) continue;  // taken out meanwhile
        Suggestion suggestion;
        suggestion.unitId = match.id;
        suggestion.percent = match.percent;
        suggestion.source = platform::TextOfUtf8(stored->unit.source);
        suggestion.target = platform::TextOfUtf8(stored->unit.target);
        suggestion.origin = stored->unit.origin;
        suggestion.originKey = stored->unit.originKey;
        suggestion.time = stored->unit.time;
        suggestion.targetBytes = codePage.TryEncode(suggestion.target);
        suggestions.push_back(std::move(suggestion));
    }
    const std::string_view folder = FolderOf(query.documentOrigin);
    const auto nearness = [&](const Suggestion& suggestion) {
        if (query.documentOrigin.empty()) return 0;
        if (suggestion.origin == query.documentOrigin) return 2;
        return !folder.empty() && FolderOf(suggestion.origin) == folder ? 1 : 0;
    };
    // Best first; of equal scores the nearest, then the newest (the index's order).
    std::stable_sort(suggestions.begin(), suggestions.end(), [&](const Suggestion& a, const Suggestion& b) {
        if (a.percent != b.percent) return a.percent > b.percent;
        return nearness(a) > nearness(b);
    });
    if (suggestions.size() > query.count) suggestions.resize(query.count);
    return suggestions;
}

std::vector<ExactHint> SuggestionEngine::ExactHints(const std::string& sourceLanguage,
                                                    const std::string& targetLanguage,
                                                    const std::string& documentOrigin,
                                                    const std::vector<HintRow>& rows) {
    MemoryIndex& index = IndexOf(sourceLanguage, targetLanguage);
    std::vector<ExactHint> hints;
    for (const HintRow& row : rows) {
        StopIfAsked();
        if (row.source.isEmpty()) continue;
        for (const std::int64_t id : index.Exact(View(row.source))) {
            const std::optional<StoredUnit> stored = memory_.Fetch(id);
            if (!stored) continue;
            const MemoryUnit& unit = stored->unit;
            if (unit.origin == documentOrigin && unit.originKey == row.key) continue;  // its own translation
            const QString target = platform::TextOfUtf8(unit.target);
            if (target == row.text) break;  // the row says what the memory says
            hints.push_back({row.row, id, target, unit.origin, unit.originKey});
            break;
        }
    }
    return hints;
}

}  // namespace vorla::memory
