#pragma once

#include <QDialog>

#include <string>

#include "document/EditingSession.h"
#include "document/TextSearch.h"
#include "texts/UiTexts.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorla {

class FindDialogHost;

// The find-and-replace dialog. It is created hidden at start-up and hidden again, never
// destroyed, when it is closed. While it shows, the main window takes no input.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 324;
    static constexpr int kClientHeight = 305;

    // A window of its own (not a child of the main window, which is disabled while this
    // dialog shows); `host` is the main window it works on.
    explicit FindReplaceDialog(FindDialogHost& host);

    // The texts of a language: captions, and the result texts of Replace all.
    void applyLanguage(const LanguageTexts& texts);
    // Opening a file empties the search line; the replace lines keep their texts.
    void clearSearchLine();
    // Find next and Find previous of the main window: the search line's text in the mode
    // chosen, downwards or upwards; false when there is nothing to search for yet.
    bool findAgain(bool down);

    // 0 = nothing remembered yet, 1 = down, 2 = up: written when find-by-text mode is left,
    // read when it is selected again.
    int rememberedDirection() const { return rememberedDirection_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void prepareShow();
    // Closing: the main window takes input again, its editor line the focus.
    void closed();
    void find();
    void replaceAll();
    void searchLineKey(int key);
    // The search modes and directions chosen.
    void downChosen();
    void upChosen();
    void byNumberChosen();
    void byIdChosen();
    void byTextChosen();
    void focusSearchLineAtEnd();
    // What the two check boxes ask of Find and Replace all.
    MatchOptions matchOptions() const;
    // The details of Replace all's message: a line for each entry it names, then how many
    // more it changed.
    QString replacedDetails(const ReplaceResult& replaced) const;
    // Finds the search line's text in the mode chosen; a text search goes down or up.
    void search(bool down);
    // A radio button selected by the program runs its handler as a click would; cleared,
    // it runs none.
    static void select(QRadioButton* button);
    static void clear(QRadioButton* button);

    // The controls; each keeps its original name as its objectName:
    // Button1 closeButton_, GroupBox2 findBox_, RadioButton1 downButton_, RadioButton2 upButton_,
    // Edit2 searchLine_, Button3 findButton_, Bevel2 leftBevel_, Bevel1 rightBevel_,
    // RadioButton3 byNumberButton_, RadioButton4 byIdButton_, RadioButton5 byTextButton_,
    // GroupBox1 replaceBox_, Label1 replaceLabel_, Label2 replacementLabel_, Edit1 replaceLine_,
    // Edit3 replacementLine_, Button2 replaceAllButton_; and below the groups, for both,
    // CheckMatchCase matchCaseBox_ and CheckWholeWords wholeWordsBox_.
    QPushButton* closeButton_;
    QGroupBox* findBox_;
    QRadioButton* downButton_;
    QRadioButton* upButton_;
    QLineEdit* searchLine_;
    QPushButton* findButton_;
    QFrame* leftBevel_;
    QFrame* rightBevel_;
    QRadioButton* byNumberButton_;
    QRadioButton* byIdButton_;
    QRadioButton* byTextButton_;
    QGroupBox* replaceBox_;
    QLabel* replaceLabel_;
    QLabel* replacementLabel_;
    QLineEdit* replaceLine_;      // the text to replace
    QLineEdit* replacementLine_;  // the replacement
    QPushButton* replaceAllButton_;
    QCheckBox* matchCaseBox_;
    QCheckBox* wholeWordsBox_;

    FindDialogHost& host_;
    int rememberedDirection_ = 0;
    int replacedCount_ = 0;  // the entries changed by the last Replace all
    QString replaceCaption_;
    QString replaceOneText_;
    QString replaceManySuffix_;
    QString replacedMore_;
    QString numberLocale_;
    QButtonGroup* modes_;
    QButtonGroup* directions_;
    bool shownBefore_ = false;
};

}  // namespace vorla
