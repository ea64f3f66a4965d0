#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorla {

// The find-and-replace dialog. It is created hidden at start-up and hidden again, never
// destroyed, when it is closed.
class TForm1;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 324;
    static constexpr int kClientHeight = 261;

    // A window of its own (not a child of the main window, which is disabled while this
    // dialog shows); `form1` is the main window it works on.
    explicit TForm2(TForm1* form1);

    // Closing: the main window takes input again, its editor line the focus.
    void FormClose();

    QPushButton* Button1;  // close
    QGroupBox* GroupBox2;  // the find group
    QRadioButton* RadioButton1;  // direction down
    QRadioButton* RadioButton2;  // direction up
    QLineEdit* Edit2;  // the search line
    QPushButton* Button3;  // find
    QFrame* Bevel2;
    QFrame* Bevel1;
    QRadioButton* RadioButton3;  // find by number
    QRadioButton* RadioButton4;  // find by ID
    QRadioButton* RadioButton5;  // find by text
    QGroupBox* GroupBox1;  // the replace group
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;  // the text to replace
    QLineEdit* Edit3;  // the replacement
    QPushButton* Button2;  // replace all

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    TForm1* form1_;
};

}  // namespace vorla
