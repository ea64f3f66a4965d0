// What the editing session promises, seen once through the window: typed text survives
// moves and saves, Escape takes it back, undo shows the changed row, refusals in German.
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "EditorFixture.h"
#include "mainwindow/StringGrid.h"

namespace vorla::test {
namespace {

class SessionWindowTest : public EditorTest {
protected:
    std::string Cell(int row) { return std::string(form1.Doc.Table().Cell(2, row)); }
    int Row() { return form1.Session.CurrentRow(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(form1.Edit1, key, modifiers); }

    const std::string threeEntries = TextDbBytes({{10, "ten"}, {20, "twenty"}, {30, "thirty"}});
};

TEST_F(SessionWindowTest, TypedTextSurvivesPagingTheGridAndSaving) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    QTest::keyClicks(form1.Edit1, "!");
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Cell(1), "ten!");

    QTest::keyClicks(form1.Edit1, "?");
    Key(Qt::Key_S, Qt::ControlModifier);  // Save applies the typed text first
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "ten!"}, {20, "twenty"}, {30, "thirty?"}}));
    EXPECT_FALSE(form1.MM12->isEnabled());
    EXPECT_FALSE(form1.MM21->isEnabled());

    QTest::keyClicks(form1.Edit1, "xyz");
    Key(Qt::Key_Escape);  // the stored text back
    EXPECT_EQ(form1.Edit1->text(), "thirty?");
    EXPECT_FALSE(form1.MM12->isEnabled());
}

TEST_F(SessionWindowTest, UndoOfDeleteStringMakesTheRestoredEntryCurrent) {
    Open(WriteFile("textdb_en.def", threeEntries));
    form1.Session.MoveTo(2);
    form1.MM25->trigger();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(form1.Edit1->text(), "thirty");
    form1.MMUndo->trigger();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(form1.Edit1->text(), "twenty");
    EXPECT_EQ(form1.StringGrid1->currentIndex().row(), 1);  // the grid shows the same row
}

TEST_F(SessionWindowTest, ACarNameOverItsFieldIsRefusedInBothLanguages) {
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"Alpha", "Beta"})));
    form1.MM23->trigger();
    form2.Edit1->setText("Alpha");
    form2.Edit3->setText(QString(33, QLatin1Char('x')));
    form2.Button2->click();
    EXPECT_EQ(dialogs.messages.back().text, "Car name 1 is 33 bytes long; a car name holds at most 32.");
    form2.Button1->click();
    form1.RadioGroup1Items->button(kGerman)->click();
    form1.MM23->trigger();
    form2.Button2->click();
    EXPECT_EQ(dialogs.messages.back().text, "Autoname 1 ist 33 Bytes lang; ein Autoname fasst höchstens 32.");
    EXPECT_EQ(Cell(1), "Alpha");
}

TEST_F(SessionWindowTest, TheAboutBoxShowsItsTextExactlyAndUnwrapped) {
    QtDialogService real;
    QString shown;
    bool wraps = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        wraps = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->wordWrap();
        box->accept();
    });
    real.ShowMessage(&form1, form1.UiTexts.AboutText, form1.UiTexts.AboutCaption, MessageIcon::Information,
                     MessageButtons::Ok);
    EXPECT_EQ(shown, form1.UiTexts.AboutText);
    EXPECT_FALSE(wraps);
}

}  // namespace
}  // namespace vorla::test
