#include "find/Unit2.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/Unit1.h"

namespace vorla {

namespace {
template <typename Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QFrame* VerticalLine(QWidget* parent, const char* name, int left, int top, int height) {
    auto* line = Place<QFrame>(parent, name, left, top, 2, height);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
}  // namespace

TForm2::TForm2(TForm1* form1) : QDialog(nullptr), form1_(form1) {
    setObjectName(QStringLiteral("Form2"));
    // A close box as the only title-bar button, and always on top.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(kClientWidth, kClientHeight);

    // Tab order within each parent follows creation order.
    Button1 = Place<QPushButton>(this, "Button1", 72, 224, 177, 21);
    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", 16, 16, 289, 93);
    RadioButton1 = Place<QRadioButton>(GroupBox2, "RadioButton1", 228, 60, 54, 17);
    RadioButton2 = Place<QRadioButton>(GroupBox2, "RadioButton2", 228, 24, 54, 17);
    Edit2 = Place<QLineEdit>(GroupBox2, "Edit2", 8, 16, 97, 21);
    Button3 = Place<QPushButton>(GroupBox2, "Button3", 8, 64, 97, 21);
    Bevel2 = VerticalLine(GroupBox2, "Bevel2", 119, 12, 74);
    Bevel1 = VerticalLine(GroupBox2, "Bevel1", 215, 12, 74);
    // The mode buttons belong to the dialog itself, so they form a radio group of their
    // own, apart from the direction buttons of the find group.
    RadioButton3 = Place<QRadioButton>(this, "RadioButton3", 148, 32, 70, 17);
    RadioButton4 = Place<QRadioButton>(this, "RadioButton4", 148, 58, 70, 17);
    RadioButton5 = Place<QRadioButton>(this, "RadioButton5", 148, 84, 70, 17);
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", 16, 116, 289, 93);
    Label1 = Place<QLabel>(GroupBox1, "Label1", 8, 20, 65, 13);
    Label2 = Place<QLabel>(GroupBox1, "Label2", 8, 44, 63, 13);
    Edit1 = Place<QLineEdit>(GroupBox1, "Edit1", 80, 16, 201, 21);
    Edit3 = Place<QLineEdit>(GroupBox1, "Edit3", 80, 40, 201, 21);
    Button2 = Place<QPushButton>(GroupBox1, "Button2", 80, 64, 201, 21);

    for (QPushButton* button : {Button1, Button2, Button3}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The mode buttons are drawn over the find group, which is created before them.
    for (QRadioButton* mode : {RadioButton3, RadioButton4, RadioButton5}) mode->raise();

    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

void TForm2::FormClose() {
    form1_->setEnabled(true);
    form1_->activateWindow();
    form1_->Edit1->setFocus();
    form1_->Edit1->end(false);
}

void TForm2::closeEvent(QCloseEvent* event) {
    form1_->Guarded([this] { FormClose(); });
    event->accept();
}

void TForm2::reject() {
    // Escape closes the dialog like its close box, through FormClose.
    close();
}

}  // namespace vorla
