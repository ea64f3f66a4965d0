#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "memory/Glossary.h"
#include "memory/MemoryFill.h"
#include "memory/Pretranslation.h"
#include "memory/Suggestions.h"

class QAction;
class QTimer;
class QListWidget;
class QWidget;

namespace vorla {

class Document;
class EditingSession;
struct LanguageTexts;

namespace memory {
class MemoryWorker;
class SiblingTexts;
}  // namespace memory

namespace platform {
class CodePage;
}

// The translation memory's panes under the editor line, while a reference is open: the
// memory's best three for the current entry (Ctrl+1, 2, 3 or a click put one into the
// editor line), the glossary's terms of the entry (while the language pair has a glossary;
// a click puts a translation in at the caret), the entry's text in the other languages' files
// of the folder, and the exact translations of other entries that the grid's tool tips hint at. It fills the memory after
// a save or an import. The memory's work runs on its worker thread; an answer for an entry
// or a document version left behind is dropped.
class SuggestionsPanel final : public QObject {
    Q_OBJECT
public:
    // Runs a handler inside the window's error report.
    using Guard = std::function<void(const std::function<void()>&)>;
    static constexpr int kShown = 3;

    // The lists are made in `listsParent`, hidden until there is room for them.
    SuggestionsPanel(QWidget* listsParent, const Document& document, EditingSession& session, Guard guard,
                     QObject* parent);
    ~SuggestionsPanel() override;
    // The window is going: the worker's thread ends while the rest goes (the destructor
    // waits for it). Nothing may be asked after.
    void stopWorker();

    // The database; the worker of another one goes, the next request makes it anew.
    void setMemoryPath(const std::string& path);
    // The code pages the document's and the reference's texts are in.
    void setCodePages(const platform::CodePage& document, const platform::CodePage& reference);
    // The texts of the language shown; `german` composes the memory's failures in German.
    void applyTexts(const LanguageTexts& texts, bool german);

    // Ctrl+1, 2, 3: the suggestions into the editor line (for the window's Tools menu).
    const std::vector<QAction*>& suggestionActions() const { return actions_; }
    // Suggestion `index` (0 for the best) into the editor line as typed text. One the code
    // page can't hold is not.
    void insertSuggestion(int index);

    // After every change of the session: new suggestions and other languages for another
    // row or version, the hints asked for anew a moment after the last change.
    void followCurrentEntry();
    // The lists want room while a reference is open.
    bool wantsRoom() const { return wantsRoom_; }
    // The lists at `top` below the editor line starting at `left`, `height` tall, the
    // suggestions `suggestionsWidth` wide and the other languages right of them (sharing the
    // room with the glossary's terms while there is a glossary); hidden for 0.
    void layOut(int left, int top, int width, int height, int suggestionsWidth);
    // The tool tip's hint of a row: the memory's exact translation of its reference text.
    QString hintTip(int row) const;

    // Fills the untranslated entries from the memory's exact translations, on its worker:
    // answered by pretranslated() or pretranslationFailed(). False (and nothing asked) when
    // the files' names tell no languages.
    bool pretranslate();
    bool pretranslating() const { return pretranslationId_ != 0; }

    // A text applied to `row`: its unit into the memory at once, on the worker, replacing the
    // entry's own unit of other texts.
    void learn(int row);

    // Units were taken out of the memory or corrected elsewhere (the memory's window): the
    // current entry's suggestions and the hints are asked for anew, so that what went is no
    // longer offered.
    void memoryCorrected();

    // The glossary of the document's language pair (none while it has no terms or the
    // files' names tell no languages), and where its terms stand in a text shown.
    const std::shared_ptr<const memory::GlossaryIndex>& glossary() const { return glossary_; }
    std::vector<memory::TermMatch> termsIn(const QString& text) const;
    // A term into the pair's glossary, on the worker; false (nothing asked) when the files'
    // names tell no languages.
    bool addTerm(memory::GlossaryTerm term);
    // The terms of a glossary file into the pair's glossary, on the worker, saying what it
    // stored (`skipped`: the file's entries left out); false (nothing asked) when the files'
    // names tell no languages.
    bool importTerms(std::vector<memory::GlossaryTerm> terms, std::int64_t skipped);

    // Every translated entry into the memory, after the document was saved.
    void fillAfterSave();
    void fill(std::vector<memory::MemoryUnit> units);

signals:
    // The lists want room (a reference opened) or give it back.
    void roomChanged(bool wanted);
    void statusMessage(const QString& text, int milliseconds);
    // A suggestion is in the editor line: as Copy reference text, typing replaces it, Enter
    // applies it and moves on.
    void suggestionInserted();
    // What the memory can fill in, worked out against the document as it was asked: its texts
    // are taken only where nothing changed since (DecidedText::untranslatedAgainst).
    void pretranslated(const vorla::memory::PretranslationPlan& plan);
    void pretranslationFailed(const QString& message);
    // Another glossary for the document (none: it has none now).
    void glossaryChanged(const std::shared_ptr<const vorla::memory::GlossaryIndex>& glossary);
    // A glossary term's translation chosen in the list, to go into the editor line.
    void termChosen(const QString& translation);

private:
    memory::MemoryWorker& worker();
    void requestSuggestions();
    void showSuggestions(quint64 requestId, const std::vector<memory::Suggestion>& suggestions);
    void showOtherLanguages();
    // The current entry's glossary terms in their list.
    void showTerms();
    // The lists in the room layOut gave them.
    void placeLists();
    // Asks for the glossary of the document's pair when that is another one (or `again`).
    void followGlossary(bool again = false);
    void requestNextHints();
    void hintsReady(quint64 requestId, const std::vector<memory::ExactHint>& hints);
    void failed(quint64 requestId, int kind, const QString& message);
    // The languages of the document's units, from the files' names.
    const memory::UnitLanguages& languages();
    // The memory's failure as the user reads it: German composes its own.
    QString failureText(int kind, const QString& message) const;

    const Document& document_;
    EditingSession& session_;
    Guard guard_;
    const platform::CodePage* codePage_ = nullptr;
    const platform::CodePage* referenceCodePage_ = nullptr;
    const LanguageTexts* texts_;
    bool german_ = false;
    QListWidget* suggestionsList_;
    QListWidget* otherLanguagesList_;
    QListWidget* glossaryList_;
    struct Room {
        int left = 0, top = 0, width = 0, height = 0, suggestionsWidth = 0;
    } room_;
    std::vector<QAction*> actions_;
    QTimer* hintsTimer_;

    std::string memoryPath_;
    std::unique_ptr<memory::MemoryWorker> worker_;  // made on first use
    std::uint64_t lastId_ = 0;                      // every request takes the next
    bool wantsRoom_ = false;
    // The suggestions shown, best first, and what they were asked for: the request, the
    // row, the document's version, and how often the memory was filled since.
    std::vector<memory::Suggestion> suggestions_;
    QString suggestionSource_;  // the entry's reference text they were asked for
    std::uint64_t suggestionId_ = 0;
    int suggestionRow_ = -1;
    std::uint64_t suggestionVersion_ = 0;
    int suggestionFills_ = -1;
    int fills_ = 0;
    // The other languages' files of the document's folder, and the paths they were found for.
    std::unique_ptr<memory::SiblingTexts> siblings_;
    std::string siblingsOf_;
    // Exact translations of other entries, by row; asked for a chunk of rows at a time.
    std::unordered_map<int, memory::ExactHint> hints_;
    std::uint64_t hintsId_ = 0;
    std::uint64_t hintsVersion_ = 0;
    int hintsNextRow_ = 0;  // 0: not asking
    std::uint64_t pretranslationId_ = 0;  // 0: none under way
    std::unordered_set<std::uint64_t> learning_;  // what Apply asked to store, not answered yet
    bool learningFailed_ = false;                 // and said once that the memory failed
    std::shared_ptr<const memory::GlossaryIndex> glossary_;
    std::string glossaryOf_;  // the pair it is of ("en>pl"); empty: none asked
    std::uint64_t glossaryId_ = 0;
    std::unordered_set<std::uint64_t> addingTerms_;
    std::unordered_map<std::uint64_t, std::int64_t> importing_;  // an import's request: its terms skipped
    memory::UnitLanguages languages_;
    std::string languagesOf_;  // the document's and the reference's paths they are of
};

}  // namespace vorla
