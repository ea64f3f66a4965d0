#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/MemoryPlaces.h"
#include "spelling/Spelling.h"

class QActionGroup;
class QLabel;
class QMenu;

namespace vorla {

class Document;
class EditingSession;
class GrowingTextLine;
class SpellingMarks;
struct LanguageTexts;

namespace platform {
class CodePage;
}

namespace spelling {
struct DictionaryFiles;
class SpellChecker;
class SpellingWorker;
}  // namespace spelling

// Spelling in the window: the dictionary of the file's language (or another chosen in the
// Dictionary menu, or none), unknown words underlined in the editor line with a context
// menu that mends them, and the "Spelling" mark of every row, checked off the GUI thread a
// chunk at a time. A language without a dictionary, and a dictionary that cannot be read, are
// named in a label of the status bar.
class SpellingController final : public QObject {
    Q_OBJECT
public:
    // Runs a handler inside the window's error report.
    using Guard = std::function<void(const std::function<void()>&)>;

    // The window's controls it works in; the window makes and places them.
    struct Controls {
        GrowingTextLine* editorLine = nullptr;           // underlined; its context menu gets the spelling items
        const GrowingTextLine* referenceLine = nullptr;  // the words it shows are not checked
        QMenu* dictionaryMenu = nullptr;           // filled with the dictionaries to choose from
        QLabel* missingLabel = nullptr;            // which dictionary is missing or unreadable; hidden while none is
    };

    // The document is only read. The rows' marks are the one thing of it that changes here,
    // so they come on their own (`marks`, the document's): nothing else of the document can
    // be changed through this class.
    SpellingController(const Controls& controls, const Document& document, SpellingMarks& marks,
                       const EditingSession& session, const MemoryPlaces& places, Guard guard, QObject* parent);
    ~SpellingController() override;
    // The window is going: the worker's thread ends while the rest goes (the destructor
    // waits for it). Nothing may be asked after.
    void stopWorker();

    // Where the dictionaries and the personal word lists are: the worker of the old places
    // goes (the next request makes it anew), the menu and the checker follow.
    void setPlaces(const MemoryPlaces& places);
    // The code pages the document's and the reference's texts are in.
    void setCodePages(const platform::CodePage& document, const platform::CodePage& reference);
    // The texts of the language shown: the menu's and the label's.
    void applyTexts(const LanguageTexts& texts);
    // Another file was opened: a dictionary chosen for the last one no longer holds.
    void fileOpened();
    // The file's name may name another language (opened, saved under another name).
    void followFile();
    // The rows without a mark are checked; after every change of the session.
    void checkRows();

    // The language checked; empty: none.
    const std::string& language() const { return language_; }
    // The words underlined in the editor line now.
    const std::vector<spelling::WordRange>& underlined() const { return underlined_; }
    // The editor line's context menu for a click at character `position`: an unknown
    // word's suggestions, Add to dictionary and Ignore, then the line's own items.
    QMenu* editorMenu(int position);
    // The tool tip's words of a row marked misspelled; empty for another.
    QString misspelledTip(int row) const;

signals:
    // The marks of these rows changed (the grid shows them anew).
    void marksChanged(int firstRow, int lastRow);
    // The count of rows with spelling errors, or whether there is one, may have changed.
    void countsChanged();
    void statusMessage(const QString& text, int milliseconds);

private:
    void buildDictionaryMenu();
    // The dictionary: empty for the file's language, "-" for none, else a dictionary's name.
    void chooseDictionary(const std::string& choice);
    // The checker of the dictionary chosen; every mark goes when it is another. Dictionaries
    // that cannot be read are named, and the next one of the language is used.
    void chooseChecker();
    void underlineMisspelled();
    void addToDictionary(const QString& word);
    void ignoreWord(const QString& word);
    // Rows marked misspelled are checked again after a word became known.
    void recheckMisspelledRows();
    void rowsChecked(quint64 requestId, const std::vector<int>& misspelledRows);

    GrowingTextLine* editorLine_;
    const GrowingTextLine* referenceLine_;
    QMenu* dictionaryMenu_;
    QLabel* missingLabel_;
    QActionGroup* dictionaryActions_;  // the file's language, each dictionary found, none
    const Document& document_;
    SpellingMarks& marks_;
    const EditingSession& session_;
    MemoryPlaces places_;
    Guard guard_;
    const platform::CodePage* codePage_ = nullptr;
    const platform::CodePage* referenceCodePage_ = nullptr;
    const LanguageTexts* texts_;

    std::string dictionaryChoice_;      // empty: the file's language; "-": none; else a dictionary's name
    std::string dictionaryChoiceFile_;  // the file it was made for: another file follows its language
    std::string language_;              // the language being checked; empty: none
    std::unique_ptr<spelling::SpellChecker> checker_;  // the editor line's, on the GUI thread
    // What checker_ was loaded from (the language, the personal word list, the dictionaries'
    // files found) and the dictionaries of it that could not be read.
    std::vector<std::string> loadKey_;
    std::vector<spelling::DictionaryFiles> unreadable_;
    std::unique_ptr<spelling::SpellingWorker> worker_;  // made on the first chunk of rows
    // The last request to the worker (an answer with another id is stale), the document's
    // version it was made for, and its rows; empty: none on its way.
    std::uint64_t requestId_ = 0;
    std::uint64_t requestVersion_ = 0;
    std::vector<int> requestRows_;
    std::vector<spelling::WordRange> underlined_;  // in the editor line now
};

}  // namespace vorla
