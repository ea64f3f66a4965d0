#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "document/EditingSession.h"
#include "document/TextSearch.h"

class QRect;
class QWidget;

namespace vorla {

class DialogService;
class Document;

namespace platform {
class CodePage;
}

// What the find-and-replace dialog needs of the main window, and nothing more.
class FindDialogHost {
public:
    virtual ~FindDialogHost() = default;

    // The document to search; changes go through replaceAllTexts.
    virtual const Document& searchedDocument() const = 0;
    virtual const platform::CodePage& textCodePage() const = 0;
    // The text as the document's bytes; when the code page cannot hold some of its
    // characters, says so in a message box over `parent` and gives nothing.
    virtual std::optional<std::string> encodeOrRefuse(const QString& text, QWidget* parent) = 0;
    // The row searches start from.
    virtual int currentRow() const = 0;
    // Makes a found entry row current and shows its text; typed text is applied first, and
    // a refusal of it is shown over `parent`: false then, and the row stays.
    virtual bool goToFoundRow(int row, QWidget* parent) = 0;
    // Replace all over the document, matching by `rules`, as one undoable step; returns the
    // entries changed and the first of them. Nothing when the rules refuse a text it would
    // make (said so over `parent`).
    virtual std::optional<ReplaceResult> replaceAllTexts(const std::string& find, const std::string& replacement,
                                                         const MatchRules& rules, QWidget* parent) = 0;
    // A search found nothing more: the window says so.
    virtual void showNotFound(const QString& search) = 0;
    // The dialog has closed: the main window takes input again.
    virtual void findDialogClosed() = 0;
    // Where the main window stands, to centre the dialog on it.
    virtual QRect hostFrame() const = 0;
    virtual DialogService& dialogs() const = 0;
    // Runs a handler inside the top-level error report's guard.
    virtual void guarded(const std::function<void()>& handler) = 0;
};

}  // namespace vorla
