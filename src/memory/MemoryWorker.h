#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "memory/Glossary.h"
#include "memory/Pretranslation.h"
#include "memory/Sqlite.h"
#include "memory/Suggestions.h"
#include "memory/TranslationMemory.h"

namespace vorla::memory {

// The translation memory off the GUI thread: a thread of its own with its own database
// connection and index. Every Request... returns at once (callable from any thread); the
// answer comes as a signal (queued to the receiver's thread) carrying the request's id.
//
// Stale answers: a suggestion or search request replaces one of its kind still waiting,
// which is never answered; the receiver keeps the id of its last request and drops any answer
// with another.
//
// Nothing here throws to the caller: a failure (locked, damaged database) comes as Failed
// with the request's id, and the worker goes on (the next request opens the database
// anew).
//
// Stopped, it ends a lookup under way early (building the index of a large memory takes
// seconds) and skips those queued: their answers would have nobody to go to. Units asked to
// be stored are stored all the same; then the connection is closed on its thread.
class MemoryWorker : public QObject {
    Q_OBJECT

public:
    // `path`: the database file (DefaultMemoryPath() for the user's).
    explicit MemoryWorker(std::string path, QObject* parent = nullptr,
                          int busyTimeoutMilliseconds = TranslationMemory::kDefaultBusyTimeoutMilliseconds);
    // Stops and waits for the thread to end.
    ~MemoryWorker() override;
    // Lets the thread end soon (see above) and returns at once, so that a window going can
    // stop its other workers meanwhile. Nothing may be asked after.
    void Stop();

    // Builds the index of a language pair ahead of the first suggestion (a million units
    // take seconds): call it when a document and its reference are open. Answered by
    // Prepared.
    void RequestPrepare(std::uint64_t requestId, const std::string& sourceLanguage, const std::string& targetLanguage);
    // Suggestions for the current entry: answered by SuggestionsReady.
    void RequestSuggestions(const SuggestionQuery& query);
    // Exact-match hints for many rows: answered by ExactHintsReady.
    void RequestExactHints(std::uint64_t requestId, const std::string& sourceLanguage,
                           const std::string& targetLanguage, const std::string& documentOrigin,
                           std::vector<HintRow> rows);
    // Stores units (UnitsOfDocument after a save, UnitsOfImport): answered by UnitsAdded, or
    // by Failed (Kind::ReadOnly) when the memory may not be written.
    void RequestAdd(std::uint64_t requestId, std::vector<MemoryUnit> units);

    // Fills untranslated rows from the memory (PlanPretranslation): answered by
    // PretranslationReady.
    void RequestPretranslation(std::uint64_t requestId, const UnitLanguages& languages,
                               std::vector<PretranslationRow> rows, int codePageNumber, int minScore);

    // The newest `limit` units the search finds (TranslationMemory::Search), as the user
    // types: answered by SearchFound, which also tells whether there were more.
    void RequestSearch(std::uint64_t requestId, const UnitSearch& search, std::size_t limit);
    // Corrections, each on a connection for writing of its own as RequestAdd does (Failed,
    // Kind::ReadOnly, when the memory may not be written); asked before the worker stops,
    // they are done all the same. Takes the units out in one transaction: answered by
    // UnitsDeleted.
    void RequestDelete(std::uint64_t requestId, std::vector<std::int64_t> ids);
    // A unit's target corrected (TranslationMemory::ReplaceTarget): answered by TargetReplaced
    // with the unit now holding the texts, nothing when unit `id` was gone.
    void RequestReplaceTarget(std::uint64_t requestId, std::int64_t id, std::string target);

    // A language pair's glossary, ready to find its terms: answered by GlossaryReady (an empty
    // one when it has none).
    void RequestGlossary(std::uint64_t requestId, const std::string& sourceLanguage, const std::string& targetLanguage);
    // Terms into a pair's glossary, on a connection for writing of its own (Failed,
    // Kind::ReadOnly, when the memory may not be written): answered by TermsAdded.
    void RequestAddTerms(std::uint64_t requestId, const std::string& sourceLanguage, const std::string& targetLanguage,
                         std::vector<GlossaryTerm> terms);

signals:
    void Prepared(quint64 requestId, qint64 units);
    void SuggestionsReady(quint64 requestId, const std::vector<vorla::memory::Suggestion>& suggestions);
    void ExactHintsReady(quint64 requestId, const std::vector<vorla::memory::ExactHint>& hints);
    void PretranslationReady(quint64 requestId, const vorla::memory::PretranslationPlan& plan);
    void UnitsAdded(quint64 requestId, qint64 added, qint64 duplicates);
    void SearchFound(quint64 requestId, const std::vector<vorla::memory::StoredUnit>& units, bool more);
    void UnitsDeleted(quint64 requestId, qint64 deleted);
    void TargetReplaced(quint64 requestId, qint64 oldId, const std::optional<vorla::memory::StoredUnit>& unit);
    void GlossaryReady(quint64 requestId, const std::shared_ptr<const vorla::memory::GlossaryIndex>& glossary);
    void TermsAdded(quint64 requestId, qint64 stored);
    // `message`: DescribeMemoryError's English text.
    void Failed(quint64 requestId, vorla::memory::MemoryError::Kind kind, const QString& message);

private:
    struct State;
    // Runs `work` with the engine (opening the database when needed), on the worker
    // thread; a MemoryError becomes Failed. A lookup is not run once the worker is going.
    template <typename Work>
    void Run(std::uint64_t requestId, Work& work, bool lookup);
    // Queues `work` to run so.
    template <typename Work>
    void Post(std::uint64_t requestId, Work work, bool lookup = true);
    void AnswerLatestSuggestion();
    void AnswerLatestSearch();

    std::string path_;
    int busyTimeoutMilliseconds_;
    QThread thread_;
    QObject* context_;  // lives on thread_: queued work runs there
    std::unique_ptr<State> state_;  // touched on thread_ only
    std::mutex pendingMutex_;
    std::optional<SuggestionQuery> pending_;
    struct SearchRequest {
        std::uint64_t requestId = 0;
        UnitSearch search;
        std::size_t limit = 0;
    };
    std::optional<SearchRequest> pendingSearch_;  // under pendingMutex_ too
    std::atomic<bool> stopping_{false};  // lookups end early
};

}  // namespace vorla::memory

Q_DECLARE_METATYPE(vorla::memory::MemoryError::Kind)
