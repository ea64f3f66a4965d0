#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vorla {

enum class MessageIcon { Information, Error, Question };
// The question forms: Yes the default button, or No where saying Yes could lose data.
enum class MessageButtons { Ok, YesNoCancel, YesNoCancelNoDefault, YesNoNoDefault, YesNo };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// What the Open command asks of the file dialog.
struct OpenDialogRequest {
    QString title;
    QString filter;        // "description|pattern; pattern" pairs, as the language texts hold them
    QString defaultSuffix;  // added to a typed name without one
    QString directory;      // where the dialog starts; empty: where it likes
};

// What Export and Import ask of the file dialog: the file types, one per format.
struct ExchangeFileRequest {
    QString title;
    QStringList filters;  // "PO (*.po)", ...
    bool save = false;    // choosing a file to write, not one to read
    QString directory;      // where the dialog starts; empty: where it likes
    QString suggestedName;  // the name the dialog offers; its extension follows the file type chosen
};

struct ChosenExchangeFile {
    QString path;
    int filterIndex = 0;  // the file type chosen
};

// What the glossary's dialog shows (its texts, the term as far as known) and what it gives
// back: the kind is the index in `kinds` (to use, not to translate, forbidden).
struct TermDialogRequest {
    QString caption, termLabel, translationLabel, noteLabel, kindLabel, okButton, cancelButton;
    QStringList kinds;
    QString term, translation, note;
};
struct ChosenTerm {
    QString term, translation, note;
    int kind = 0;
};

// Every modal box and the file dialog go through this one interface, so that tests can
// answer them from a script.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MessageAnswer ShowMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                                      MessageButtons buttons) = 0;
    // A box with OK whose `details` (any number of lines) scroll in an area of their own,
    // so that the box fits the screen however long they are.
    virtual void ShowDetails(QWidget* parent, const QString& text, const QString& details, const QString& caption,
                             MessageIcon icon) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> ChooseFileToOpen(QWidget* parent, const OpenDialogRequest& request) = 0;
    virtual std::optional<ChosenExchangeFile> ChooseExchangeFile(QWidget* parent,
                                                                 const ExchangeFileRequest& request) = 0;
    // A glossary term to add: nothing when the user cancelled. OK needs a term, and a
    // translation unless the term is not to be translated.
    virtual std::optional<ChosenTerm> EditTerm(QWidget* parent, const TermDialogRequest& request) = 0;
};

// QMessageBox and QFileDialog.
class QtDialogService final : public DialogService {
public:
    MessageAnswer ShowMessage(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                              MessageButtons buttons) override;
    void ShowDetails(QWidget* parent, const QString& text, const QString& details, const QString& caption,
                     MessageIcon icon) override;
    std::optional<QString> ChooseFileToOpen(QWidget* parent, const OpenDialogRequest& request) override;
    std::optional<ChosenExchangeFile> ChooseExchangeFile(QWidget* parent, const ExchangeFileRequest& request) override;
    std::optional<ChosenTerm> EditTerm(QWidget* parent, const TermDialogRequest& request) override;
};

// A filter of "description|patterns" pairs (patterns separated by ';') as Qt name filters:
// "description (pattern pattern)". With the details hidden the dialog shows the
// description alone and matches exactly the patterns.
QStringList QtNameFilters(const QString& filter);

// The extension of a Qt name filter's first pattern when it is "*.ext" ("PO (*.po)": "po");
// empty otherwise.
QString SuffixOfFilter(const QString& filter);

}  // namespace vorla
