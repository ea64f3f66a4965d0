#include "spelling/SpellingWorker.h"

#include <QMetaObject>

#include <map>
#include <optional>

#include "spelling/SpellChecker.h"

namespace vorla::spelling {

struct SpellingWorker::State {
    struct Checker {
        std::unique_ptr<SpellChecker> checker;  // null: no dictionary could be used
        std::string missing;                    // then why: the status line
    };
    std::map<std::string, Checker> checkers;

    const Checker& CheckerOf(const std::string& language, const std::vector<std::string>& folders,
                             const std::string& personalFolder) {
        // A failed load is kept too: a language without a usable dictionary gets the same message
        // again, with no second search of the folders.
        const auto known = checkers.find(language);
        if (known != checkers.end()) return known->second;
        LoadedSpellChecker loaded = LoadSpellChecker(language, folders, PersonalWordListPath(personalFolder, language));
        Checker checker{std::move(loaded.checker), {}};
        if (!checker.checker) {
            for (const DictionaryFiles& unreadable : loaded.unreadable) {
                checker.missing += (checker.missing.empty() ? "" : " ") + DescribeUnreadableDictionary(unreadable);
            }
            if (loaded.unreadable.empty()) checker.missing = DescribeMissingDictionary(language);
        }
        // Later insertions do not move the entries of a std::map, so the returned reference stays
        // valid.
        return checkers.emplace(language, std::move(checker)).first->second;
    }
};

SpellingWorker::SpellingWorker(std::vector<std::string> dictionaryFolders, std::string personalFolder,
                               QObject* parent)
    : QObject(parent),
      dictionaryFolders_(std::move(dictionaryFolders)),
      personalFolder_(std::move(personalFolder)),
      context_(new QObject),
      state_(std::make_unique<State>()) {
    // Lets a queued connection carry the row list to a receiver on another thread.
    qRegisterMetaType<std::vector<int>>("std::vector<int>");
    context_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("spelling"));
    thread_.start(QThread::LowPriority);
}

SpellingWorker::~SpellingWorker() {
    Stop();
    thread_.wait();
}

void SpellingWorker::Stop() {
    if (stopping_.exchange(true)) return;
    // After the work queued before, which it skips.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            state_.reset();
            thread_.quit();
        },
        Qt::QueuedConnection);
}

void SpellingWorker::RequestRows(std::uint64_t requestId, const std::string& language, int codePage,
                                 int referenceCodePage, std::vector<SpellingRow> rows) {
    QMetaObject::invokeMethod(
        context_,
        [this, requestId, language, codePage, referenceCodePage, rows = std::move(rows)] {
            if (stopping_) return;
            const State::Checker& checker = state_->CheckerOf(language, dictionaryFolders_, personalFolder_);
            if (!checker.checker) {
                emit DictionaryMissing(requestId, QString::fromStdString(language), QString::fromStdString(checker.missing));
                return;
            }
            std::vector<int> misspelled =
                RowsWithMisspellings(*checker.checker, rows, codePage, referenceCodePage, [this] { return stopping_.load(); });
            if (!stopping_) emit RowsChecked(requestId, misspelled);
        },
        Qt::QueuedConnection);
}

void SpellingWorker::NoteKnown(const std::string& language, const QString& word) {
    QMetaObject::invokeMethod(
        context_,
        [this, language, word] {
            if (stopping_) return;
            const auto known = state_->checkers.find(language);
            if (known != state_->checkers.end() && known->second.checker) known->second.checker->Ignore(word);
        },
        Qt::QueuedConnection);
}

void SpellingWorker::NoteAdded(const std::string& language, const QString& word) {
    QMetaObject::invokeMethod(
        context_,
        [this, language, word] {
            if (stopping_) return;
            const auto known = state_->checkers.find(language);
            if (known != state_->checkers.end() && known->second.checker) known->second.checker->Learn(word);
        },
        Qt::QueuedConnection);
}

}  // namespace vorla::spelling
