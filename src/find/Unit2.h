#pragma once

#include <QDialog>

#include <string>

#include "widgets/UiTexts.h"

class QButtonGroup;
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
class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 324;
    static constexpr int kClientHeight = 261;

    // A window of its own (not a child of the main window, which is disabled while this
    // dialog shows); `host` is the main window it works on.
    explicit TForm2(FindDialogHost& host);

    // The texts of a language: captions, and the result texts of Replace all.
    void ApplyLanguage(const LanguageTexts& texts);
    // Opening a file empties the search line; the replace lines keep their texts.
    void ClearSearchLine();
    // Find next and Find previous of the main window: the search line's text in the mode
    // chosen, downwards or upwards; false when there is nothing to search for yet.
    bool FindAgain(bool down);

    void FormShow();
    // Closing: the main window takes input again, its editor line the focus.
    void FormClose();
    void Button3Click();  // Find
    void Button2Click();  // Replace all
    void Edit2KeyDown(int key);
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();

    QPushButton* Button1;        // close
    QGroupBox* GroupBox2;        // the find group
    QRadioButton* RadioButton1;  // direction down
    QRadioButton* RadioButton2;  // direction up
    QLineEdit* Edit2;            // the search line
    QPushButton* Button3;        // find
    QFrame* Bevel2;
    QFrame* Bevel1;
    QRadioButton* RadioButton3;  // find by number
    QRadioButton* RadioButton4;  // find by ID
    QRadioButton* RadioButton5;  // find by text
    QGroupBox* GroupBox1;        // the replace group
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;  // the text to replace
    QLineEdit* Edit3;  // the replacement
    QPushButton* Button2;  // replace all

    // 0 = nothing remembered yet, 1 = down, 2 = up: written when find-by-text mode is left,
    // read when it is selected again.
    int RememberedDirection = 0;
    // The entries changed by the last Replace all.
    int ReplacedCount = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FocusSearchLineAtEnd();
    // Finds the search line's text in the mode chosen; a text search goes down or up.
    void Search(bool down);
    // A radio button selected by the program runs its handler as a click would; cleared,
    // it runs none.
    static void Select(QRadioButton* button);
    static void Clear(QRadioButton* button);

    FindDialogHost& host_;
    QString replaceCaption_;
    QString replaceOneText_;
    QString replaceManySuffix_;
    QButtonGroup* modes_;
    QButtonGroup* directions_;
    bool shownBefore_ = false;
};

}  // namespace vorla
