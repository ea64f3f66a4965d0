#include "memory/MemoryWorker.h"

#include <QMetaObject>

#include <exception>

namespace vorla::memory {

struct MemoryWorker::State {
    // Opened for reading only, so that suggestions work from a memory the user may not
    // write; an add opens a connection of its own for the time it takes.
    std::unique_ptr<TranslationMemory> memory;
    // Built from *memory, so it is declared after it: members are destroyed in reverse order and
    // the engine goes first.
    std::unique_ptr<SuggestionEngine> engine;
};

MemoryWorker::MemoryWorker(std::string path, QObject* parent, int busyTimeoutMilliseconds)
    : QObject(parent),
      path_(std::move(path)),
      busyTimeoutMilliseconds_(busyTimeoutMilliseconds),
      context_(new QObject),
      state_(std::make_unique<State>()) {
    qRegisterMetaType<std::vector<Suggestion>>("std::vector<vorla::memory::Suggestion>");
    qRegisterMetaType<std::vector<ExactHint>>("std::vector<vorla::memory::ExactHint>");
    qRegisterMetaType<PretranslationPlan>("vorla::memory::PretranslationPlan");
    qRegisterMetaType<MemoryError::Kind>("vorla::memory::MemoryError::Kind");
    qRegisterMetaType<std::vector<StoredUnit>>("std::vector<vorla::memory::StoredUnit>");
    qRegisterMetaType<std::optional<StoredUnit>>("std::optional<vorla::memory::StoredUnit>");
    qRegisterMetaType<std::shared_ptr<const GlossaryIndex>>("std::shared_ptr<const vorla::memory::GlossaryIndex>");
    context_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("translation memory"));
    thread_.start(QThread::LowPriority);
}

MemoryWorker::~MemoryWorker() {
    Stop();
    thread_.wait();
}

void MemoryWorker::Stop() {
    if (stopping_.exchange(true)) return;
    // After the work queued before: the connection is closed on the thread that used it.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            state_.reset();
            thread_.quit();
        },
        Qt::QueuedConnection);
}

template <typename Work>
void MemoryWorker::Run(std::uint64_t requestId, Work& work, bool lookup) {
    if (!state_ || (lookup && stopping_)) return;
    try {
        if (!state_->engine) {
            state_->memory = std::make_unique<TranslationMemory>(path_, MemoryAccess::Read, busyTimeoutMilliseconds_);
            state_->engine = std::make_unique<SuggestionEngine>(*state_->memory);
            state_->engine->SetStopRequest([this] { return stopping_.load(); });
        }
        work(*state_);
    } catch (const LookupStopped&) {
        // Nobody waits for its answer any more.
    } catch (const MemoryError& error) {
        // Opened anew by the next request: the other program may be done by then.
        state_->engine.reset();
        state_->memory.reset();
        emit Failed(requestId, error.GetKind(), QString::fromStdString(DescribeMemoryError(error)));
    } catch (const std::exception& error) {
        state_->engine.reset();
        state_->memory.reset();
        emit Failed(requestId, MemoryError::Kind::Unavailable,
                    QStringLiteral("The translation memory failed: ") + QString::fromUtf8(error.what()));
    }
}

template <typename Work>
void MemoryWorker::Post(std::uint64_t requestId, Work work, bool lookup) {
    QMetaObject::invokeMethod(
        context_, [this, requestId, lookup, work = std::move(work)]() mutable { Run(requestId, work, lookup); },
        Qt::QueuedConnection);
}

void MemoryWorker::RequestPrepare(std::uint64_t requestId, const std::string& sourceLanguage,
                                  const std::string& targetLanguage) {
    // The strings are captured by copy: the caller's references may be gone when the worker gets
    // here.
    Post(requestId, [this, requestId, sourceLanguage, targetLanguage](State& state) {
        const MemoryIndex& index = state.engine->IndexOf(sourceLanguage, targetLanguage);
        emit Prepared(requestId, static_cast<qint64>(index.Size()));
    });
}

void MemoryWorker::RequestSuggestions(const SuggestionQuery& query) {
    bool queued = false;
    {
        std::lock_guard lock(pendingMutex_);
        // Only the request that fills an empty slot queues a call. If 5, 6 and 7 arrive before the
        // worker is free, one call is queued and answers 7.
        queued = pending_.has_value();
        pending_ = query;
    }
    // A request already on its way takes this one's place.
    if (!queued) {
        QMetaObject::invokeMethod(context_, [this] { AnswerLatestSuggestion(); }, Qt::QueuedConnection);
    }
}

void MemoryWorker::AnswerLatestSuggestion() {
    std::optional<SuggestionQuery> query;
    {
        std::lock_guard lock(pendingMutex_);
        query.swap(pending_);
    }
    if (!query) return;
    auto work = [this, &query](State& state) {
        emit SuggestionsReady(query->requestId, state.engine->Suggest(*query));
    };
    Run(query->requestId, work, true);
}

void MemoryWorker::RequestExactHints(std::uint64_t requestId, const std::string& sourceLanguage,
                                     const std::string& targetLanguage, const std::string& documentOrigin,
                                     std::vector<HintRow> rows) {
    Post(requestId, [this, requestId, sourceLanguage, targetLanguage, documentOrigin,
                     rows = std::move(rows)](State& state) {
        emit ExactHintsReady(requestId, state.engine->ExactHints(sourceLanguage, targetLanguage, documentOrigin, rows));
    });
}

void MemoryWorker::RequestPretranslation(std::uint64_t requestId, const UnitLanguages& languages,
                                         std::vector<PretranslationRow> rows, int codePageNumber, int minScore) {
    Post(requestId, [this, requestId, languages, rows = std::move(rows), codePageNumber, minScore](State& state) {
        emit PretranslationReady(requestId,
                                 PlanPretranslation(*state.engine, rows, codePageNumber, languages, minScore));
    });
}

void MemoryWorker::RequestAdd(std::uint64_t requestId, std::vector<MemoryUnit> units) {
    Post(
        requestId,
        [this, requestId, units = std::move(units)](State&) {
            TranslationMemory writer(path_, MemoryAccess::Write, busyTimeoutMilliseconds_);
            const AddResult result = writer.Add(units);
            emit UnitsAdded(requestId, result.added, result.duplicates);
        },
        false);
}

void MemoryWorker::RequestSearch(std::uint64_t requestId, const UnitSearch& search, std::size_t limit) {
    bool queued = false;
    {
        std::lock_guard lock(pendingMutex_);
        queued = pendingSearch_.has_value();
        pendingSearch_ = SearchRequest{requestId, search, limit};
    }
    // Every key typed asks anew: only the newest text is worth looking for.
    if (!queued) {
        QMetaObject::invokeMethod(context_, [this] { AnswerLatestSearch(); }, Qt::QueuedConnection);
    }
}

void MemoryWorker::AnswerLatestSearch() {
    std::optional<SearchRequest> request;
    {
        std::lock_guard lock(pendingMutex_);
        request.swap(pendingSearch_);
    }
    if (!request) return;
    auto work = [this, &request](State& state) {
        // One more than shown tells whether there are more.
        std::vector<StoredUnit> units = state.memory->Search(request->search, request->limit + 1);
        const bool more = units.size() > request->limit;
        if (more) units.resize(request->limit);
        emit SearchFound(request->requestId, units, more);
    };
    Run(request->requestId, work, true);
}

void MemoryWorker::RequestDelete(std::uint64_t requestId, std::vector<std::int64_t> ids) {
    Post(
        requestId,
        [this, requestId, ids = std::move(ids)](State&) {
            TranslationMemory writer(path_, MemoryAccess::Write, busyTimeoutMilliseconds_);
            emit UnitsDeleted(requestId, writer.Delete(ids));
        },
        false);
}

void MemoryWorker::RequestReplaceTarget(std::uint64_t requestId, std::int64_t id, std::string target) {
    Post(
        requestId,
        [this, requestId, id, target = std::move(target)](State&) {
            TranslationMemory writer(path_, MemoryAccess::Write, busyTimeoutMilliseconds_);
            const std::optional<std::int64_t> holder = writer.ReplaceTarget(id, target);
            emit TargetReplaced(requestId, id, holder ? writer.Fetch(*holder) : std::nullopt);
        },
        false);
}

void MemoryWorker::RequestGlossary(std::uint64_t requestId, const std::string& sourceLanguage,
                                   const std::string& targetLanguage) {
    Post(requestId, [this, requestId, sourceLanguage, targetLanguage](State& state) {
        emit GlossaryReady(requestId,
                           std::make_shared<const GlossaryIndex>(state.memory->Terms(sourceLanguage, targetLanguage)));
    });
}

void MemoryWorker::RequestAddTerms(std::uint64_t requestId, const std::string& sourceLanguage,
                                   const std::string& targetLanguage, std::vector<GlossaryTerm> terms) {
    Post(
        requestId,
        [this, requestId, sourceLanguage, targetLanguage, terms = std::move(terms)](State&) {
            TranslationMemory writer(path_, MemoryAccess::Write, busyTimeoutMilliseconds_);
            const TranslationMemory::TermsAdded added = writer.AddTerms(sourceLanguage, targetLanguage, terms);
            emit TermsAdded(requestId, added.added + added.updated);
        },
        false);
}

}  // namespace vorla::memory
