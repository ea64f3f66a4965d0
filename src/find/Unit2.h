#pragma once

#include <QDialog>

#include <string>
#include <string_view>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorla {

class TForm1;

namespace platform {
class CodePage;
}

// The find-and-replace dialog. It is created hidden at start-up and hidden again, never
// destroyed, when it is closed. While it shows, the main window takes no input.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 324;
    static constexpr int kClientHeight = 261;

    // A window of its own (not a child of the main window, which is disabled while this
    // dialog shows); `form1` is the main window it works on.
    explicit TForm2(TForm1* form1);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FindByText(const std::string& search);
    void FindInColumn(int column, const std::string& search);
    void ShowMatch(int row);
    void FocusSearchLineAtEnd();
    // A radio button selected by the program runs its handler as a click would; cleared,
    // it runs none.
    static void Select(QRadioButton* button);
    static void Clear(QRadioButton* button);

    TForm1* form1_;
    QButtonGroup* modes_;
    QButtonGroup* directions_;
    bool shownBefore_ = false;
};

// `text` with every occurrence of `find` replaced by `replacement`. Occurrences are looked
// up in upper-cased copies (leftmost first, without overlap); the text between them keeps
// its case, and a replacement is never searched again. An empty `find` matches nothing.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view find, std::string_view replacement,
                                const platform::CodePage& codePage);

// Whether `text` holds `search`, with only the ASCII letters A to Z taken as a to z.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view search);

}  // namespace vorla
