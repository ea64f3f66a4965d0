#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "spelling/Spelling.h"

namespace vorla::spelling {

// The "Spelling" warning of all rows, off the GUI thread: a thread of its own with its own
// SpellChecker (Hunspell is not for two threads), loaded on the first request for a language.
// The GUI sends the rows in chunks (copies of their bytes, a few thousand at a time, so the
// document stays free to change) and shows each answer as it comes; it keeps the id of
// its last request and drops answers with an older one (the document changed since).
// The editor line checks its one text on the GUI thread with a SpellChecker of its own;
// words it adds or ignores are told to the worker through NoteAdded and NoteKnown. Stopped, it leaves the
// rows it was checking and those queued: their answer would have nobody to go to.
class SpellingWorker : public QObject {
    Q_OBJECT

public:
    // `dictionaryFolders`: DictionaryFolders(); `personalFolder`: where words_LANG.txt live
    // (memory::UserDataFolder()).
    SpellingWorker(std::vector<std::string> dictionaryFolders, std::string personalFolder,
                   QObject* parent = nullptr);
    // Stops and waits for the thread to end.
    ~SpellingWorker() override;
    // Lets the thread end soon and returns at once, so that a window going can stop its
    // other workers meanwhile. Nothing may be asked after.
    void Stop();

    // Checks `rows` in `language` ("pl"): answered by RowsChecked, or by DictionaryMissing
    // when the language has no dictionary that can be read.
    void RequestRows(std::uint64_t requestId, const std::string& language, int codePage, int referenceCodePage,
                     std::vector<SpellingRow> rows);
    // A word ignored by the editor line: known from now on.
    void NoteKnown(const std::string& language, const QString& word);
    // A word the editor line added to the dictionary: known from now on in every form the
    // dictionary allows ("vroom" also as "Vroom").
    void NoteAdded(const std::string& language, const QString& word);

signals:
    // The rows of the request with a misspelled word, rising.
    void RowsChecked(quint64 requestId, const std::vector<int>& misspelledRows);
    // `message`: DescribeMissingDictionary's text, or DescribeUnreadableDictionary's of each
    // dictionary of the language that could not be read.
    void DictionaryMissing(quint64 requestId, const QString& language, const QString& message);

private:
    struct State;
    std::vector<std::string> dictionaryFolders_;
    std::string personalFolder_;
    QThread thread_;
    QObject* context_;
    std::unique_ptr<State> state_;  // touched on thread_ only
    std::atomic<bool> stopping_{false};  // checking ends early
};

}  // namespace vorla::spelling
