#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

#include "widgets/DialogService.h"

namespace vorla::test {

// Answers message boxes and the file dialog from a script and records what was shown.
class ScriptedDialogs final : public DialogService {
public:
    // Filled by position in the methods below, so the order of the fields matters.
    struct Shown {
        QString text;
        QString caption;
        MessageIcon icon;
        MessageButtons buttons;
        QString details = {};  // what the box's details area holds
    };

    std::vector<Shown> messages;
    std::deque<MessageAnswer> answers;              // for YesNoCancel boxes; OK boxes need none
    std::deque<std::optional<QString>> chosenFiles;  // nullopt = the user cancels
    std::vector<OpenDialogRequest> openRequests;
    std::deque<std::optional<ChosenExchangeFile>> exchangeFiles;  // nullopt = the user cancels
    std::vector<ExchangeFileRequest> exchangeRequests;
    std::deque<std::optional<ChosenTerm>> terms;  // nullopt = the user cancels
    std::vector<TermDialogRequest> termRequests;

    std::optional<ChosenTerm> EditTerm(QWidget*, const TermDialogRequest& request) override {
        termRequests.push_back(request);
        if (terms.empty() || !terms.front()) {
            if (!terms.empty()) terms.pop_front();
            return std::nullopt;
        }
        ChosenTerm term = *terms.front();
        terms.pop_front();
        return term;
    }

    MessageAnswer ShowMessage(QWidget*, const QString& text, const QString& caption, MessageIcon icon,
                              MessageButtons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        // Returns before the queue is touched: with {Yes} queued, an OK box followed by a question
        // still gives the question its Yes.
        if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
        if (answers.empty()) return MessageAnswer::Cancel;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void ShowDetails(QWidget*, const QString& text, const QString& details, const QString& caption,
                     MessageIcon icon) override {
        messages.push_back({text, caption, icon, MessageButtons::Ok, details});
    }

    std::optional<ChosenExchangeFile> ChooseExchangeFile(QWidget*, const ExchangeFileRequest& request) override {
        exchangeRequests.push_back(request);
        if (exchangeFiles.empty()) return std::nullopt;
        // A copy, because pop_front destroys the element that front refers to.
        const std::optional<ChosenExchangeFile> chosen = exchangeFiles.front();
        exchangeFiles.pop_front();
        return chosen;
    }

    std::optional<QString> ChooseFileToOpen(QWidget*, const OpenDialogRequest& request) override {
        openRequests.push_back(request);
        if (chosenFiles.empty()) return std::nullopt;
        const std::optional<QString> chosen = chosenFiles.front();
        chosenFiles.pop_front();
        return chosen;
    }
};

}  // namespace vorla::test
