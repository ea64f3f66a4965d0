#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "memory/Sqlite.h"
#include "memory/Suggestions.h"
#include "memory/TranslationMemory.h"

namespace vorla::memory {

// The translation memory off the GUI thread: a thread of its own with its own database
// connection and index. Every Request... returns at once (callable from any thread); the
// answer comes as a signal (queued to the receiver's thread) carrying the request's id.
//
// Stale answers: a suggestion request replaces one still waiting, which is never answered;
// the receiver keeps the id of its last request and drops any answer with another.
//
// Nothing here throws to the caller: a failure (locked, damaged database) comes as Failed
// with the request's id, and the worker goes on (the next request opens the database
// anew).
class MemoryWorker : public QObject {
    Q_OBJECT

public:
    // `path`: the database file (DefaultMemoryPath() for the user's).
    explicit MemoryWorker(std::string path, QObject* parent = nullptr,
                          int busyTimeoutMilliseconds = TranslationMemory::kDefaultBusyTimeoutMilliseconds);
    ~MemoryWorker() override;

    // Builds the index of a language pair ahead of the first suggestion (a million units
    // take seconds): call it when a document and its reference are open. Answered by
    // Prepared.
    void RequestPrepare(std::uint64_t requestId, const std::string& sourceLanguage, const std::string& targetLanguage);
    // Suggestions for the current entry: answered by SuggestionsReady.
    void RequestSuggestions(const SuggestionQuery& query);
    // Exact-match hints for many rows: answered by ExactHintsReady.
    void RequestExactHints(std::uint64_t requestId, const std::string& sourceLanguage,
                           const std::string& targetLanguage, const std::string& documentFileName,
                           std::vector<HintRow> rows);
    // Stores units (UnitsOfDocument after a save, UnitsOfImport): answered by UnitsAdded, or
    // by Failed (Kind::ReadOnly) when the memory may not be written.
    void RequestAdd(std::uint64_t requestId, std::vector<MemoryUnit> units);

signals:
    void Prepared(quint64 requestId, qint64 units);
    void SuggestionsReady(quint64 requestId, const std::vector<vorla::memory::Suggestion>& suggestions);
    void ExactHintsReady(quint64 requestId, const std::vector<vorla::memory::ExactHint>& hints);
    void UnitsAdded(quint64 requestId, qint64 added, qint64 duplicates);
    // `message`: DescribeMemoryError's English text.
    void Failed(quint64 requestId, vorla::memory::MemoryError::Kind kind, const QString& message);

private:
    struct State;
    // Runs `work` with the engine (opening the database when needed), on the worker
    // thread; a MemoryError becomes Failed.
    template <typename Work>
    void Run(std::uint64_t requestId, Work& work);
    // Queues `work` to run so.
    template <typename Work>
    void Post(std::uint64_t requestId, Work work);
    void AnswerLatestSuggestion();

    std::string path_;
    int busyTimeoutMilliseconds_;
    QThread thread_;
    QObject* context_;  // lives on thread_: queued work runs there
    std::unique_ptr<State> state_;  // touched on thread_ only
    std::mutex pendingMutex_;
    std::optional<SuggestionQuery> pending_;
};

}  // namespace vorla::memory

Q_DECLARE_METATYPE(vorla::memory::MemoryError::Kind)
