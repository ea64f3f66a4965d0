#include <QButtonGroup>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <stdexcept>

#include "EditorFixture.h"
#include "data/TextDb.h"
#include "mainwindow/EntryTableModel.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/ErrorReport.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/StringGrid.h"
#include "widgets/TWinXP.h"

namespace vorla::test {
namespace {

using MainWindowTest = EditorTest;

TEST_F(MainWindowTest, ControlsCarryTheirNamesParentsAndDesignedPlaces) {
    const struct {
        const char* name;
        const char* parent;
        QRect geometry;  // as laid out for the designed size (outer 599 x 450)
    } controls[] = {
        {"ProgressBar1", "ClientArea", {164, 7, 383, 17}}, {"Panel1", "ClientArea", {552, 7, 33, 17}},
        {"Gauge1", "Panel1", {0, 0, 33, 17}},             {"RadioGroup1", "ClientArea", {16, 40, 81, 89}},
        {"GroupBox3", "ClientArea", {112, 40, 193, 89}},  {"Edit3", "GroupBox3", {8, 16, 177, 21}},
        {"Button4", "GroupBox3", {8, 60, 177, 21}},       {"GroupBox1", "ClientArea", {16, 136, 561, 228}},
        {"StringGrid1", "GroupBox1", {8, 13, 545, 130}},  {"Edit1", "GroupBox1", {8, 160, 545, 21}},
        {"Button1", "GroupBox1", {8, 198, 177, 21}},      {"Button5", "GroupBox1", {190, 198, 181, 21}},
        {"Button2", "GroupBox1", {376, 198, 177, 21}},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.name);
        auto* widget = form1.findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(control.parent));
        EXPECT_EQ(widget->geometry(), control.geometry);
    }
    EXPECT_EQ(form1.ClientArea->width(), TForm1::kClientWidth);
    EXPECT_EQ(form1.ClientArea->height() + form1.StatusBar1->height(), TForm1::kClientHeight);
    EXPECT_EQ(form1.OuterSize(), QSize(599, 450));
    EXPECT_EQ(form1.StatusBar1->height(), 19);
    EXPECT_EQ(form1.ToolBar1->geometry(), QRect(0, 0, 593, 31));

    // Tool buttons and menu items share one action per command.
    const struct {
        const char* button;
        const char* item;
    } shared[] = {{"ToolButton1", "MM11"}, {"ToolButton2", "MM12"}, {"ToolButton5", "MM23"},
                  {"ToolButton3", "MM31"}, {"ToolButton4", "MM14"}};
    for (const auto& pair : shared) {
        auto* button = form1.findChild<QToolButton*>(QString::fromLatin1(pair.button));
        ASSERT_NE(button, nullptr) << pair.button;
        EXPECT_EQ(button->defaultAction()->objectName(), QString::fromLatin1(pair.item));
        EXPECT_FALSE(button->icon().isNull()) << pair.button;
    }
    for (const char* name : {"ToolButton99", "ToolButton6", "ToolButton98", "StatusBar1", "MainMenu1"}) {
        EXPECT_NE(form1.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    for (const char* name : {"MM1", "MM2", "MM3"}) EXPECT_NE(form1.findChild<QMenu*>(name), nullptr) << name;
    const QList<QAction*> fileItems = form1.MM1->actions();
    ASSERT_EQ(fileItems.size(), 12);
    EXPECT_EQ(fileItems.mid(0, 3), (QList<QAction*>{form1.MM11, form1.MM12, form1.MMSaveAs}));
    EXPECT_EQ(fileItems[3], form1.MMRecent->menuAction());
    EXPECT_EQ(fileItems.mid(5, 2), (QList<QAction*>{form1.MMOpenReference, form1.MMCloseReference}));
    EXPECT_EQ(fileItems.mid(8, 2), (QList<QAction*>{form1.MMExport, form1.MMImport}));
    EXPECT_EQ(fileItems[11], form1.MM14);
    // Undo and Redo head the Edit menu, as on every desktop, apart from the commands.
    const QList<QAction*> editItems = form1.MM2->actions();
    ASSERT_EQ(editItems.size(), 20);
    EXPECT_EQ(editItems.mid(0, 2), (QList<QAction*>{form1.MMUndo, form1.MMRedo}));
    EXPECT_TRUE(editItems[2]->isSeparator());
    EXPECT_EQ(editItems.mid(3, 7), (QList<QAction*>{form1.MM23, form1.MMFindNext, form1.MMFindPrevious, form1.MM24,
                                                    form1.MM25, form1.MM21, form1.MM22}));
    EXPECT_EQ(editItems.mid(11, 3), (QList<QAction*>{form1.MMNextUntranslated, form1.MMCopyReference, form1.MMAddMissing}));
    EXPECT_TRUE(editItems[14]->isSeparator());
    EXPECT_EQ(editItems.mid(15), (QList<QAction*>{form1.MMFilterAll, form1.MMFilterUntranslated, form1.MMFilterWarnings,
                                                  form1.MMFilterSpelling, form1.MMSearchBar}));
    EXPECT_EQ(form1.MMNextUntranslated->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    EXPECT_EQ(form1.MMCopyReference->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(form1.MMSearchBar->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    EXPECT_EQ(form1.MMUndo->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    EXPECT_EQ(form1.MMRedo->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
    EXPECT_EQ(form1.MM3->actions(), (QList<QAction*>{form1.MM31}));
    EXPECT_EQ(form1.Timer1->interval(), 100);
    EXPECT_TRUE(form1.Timer1->isActive());
    EXPECT_NE(form1.findChild<TWinXP*>("WinXP1"), nullptr);
    EXPECT_NE(form1.findChild<TOpenDialog*>("OpenDialog1"), nullptr);
    EXPECT_EQ(form1.findChild<TImageList*>("ImageList1")->Images.size(), 5);
    EXPECT_EQ(form1.Gauge1->Text(), "0%");
    EXPECT_EQ(form1.ProgressBar1->maximum(), 100);
}

TEST_F(MainWindowTest, AtStartOnlyOpenAboutExitAndTheLanguageAreUsable) {
    for (QAction* usable : {form1.MM11, form1.MM31, form1.MM14}) EXPECT_TRUE(usable->isEnabled()) << usable->objectName().toStdString();
    for (QAction* unusable :
         {form1.MM12, form1.MM23, form1.MM24, form1.MM25, form1.MM21, form1.MM22, form1.MMUndo, form1.MMRedo}) {
        EXPECT_FALSE(unusable->isEnabled()) << unusable->objectName().toStdString();
    }
    EXPECT_TRUE(form1.RadioGroup1->isEnabled());
    for (QWidget* widget : {static_cast<QWidget*>(form1.ToolButton2), static_cast<QWidget*>(form1.ToolButton5),
                            static_cast<QWidget*>(form1.Button1), static_cast<QWidget*>(form1.Button2),
                            static_cast<QWidget*>(form1.Button4), static_cast<QWidget*>(form1.Button5),
                            static_cast<QWidget*>(form1.GroupBox1), static_cast<QWidget*>(form1.GroupBox3),
                            static_cast<QWidget*>(form1.Edit1), static_cast<QWidget*>(form1.Edit3),
                            static_cast<QWidget*>(form1.StringGrid1)}) {
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    }
    for (QWidget* widget : {static_cast<QWidget*>(form1.ToolButton1), static_cast<QWidget*>(form1.ToolButton3),
                            static_cast<QWidget*>(form1.ToolButton4)}) {
        EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, LayoutFollowsTheOuterSizeAndTheKind) {
    form1.LayOut(599, 450);  // no file yet: the text column is left alone
    EXPECT_EQ(form1.ProgressBar1->width(), 383);
    EXPECT_EQ(form1.Panel1->x(), 552);
    EXPECT_EQ(form1.GroupBox1->size(), QSize(561, 228));
    EXPECT_EQ(form1.StringGrid1->size(), QSize(545, 130));
    EXPECT_EQ(form1.Edit1->geometry(), QRect(8, 160, 545, 21));
    for (QPushButton* button : {form1.Button1, form1.Button2, form1.Button5}) EXPECT_EQ(button->y(), 198);
    EXPECT_EQ(form1.Doc.Table().ColCount(), 1);
#ifdef _WIN32
    GTEST_SKIP() << "the text column's width follows the fonts' metrics, and Wine's fonts measure a few pixels "
                    "apart from Linux's";
#endif

    Open(WriteFile("textdb_en.def", TextDbBytes({{1, "one"}, {2, "two"}})));
    form1.LayOut(599, 450);
    EXPECT_EQ(form1.StringGrid1->columnWidth(2), 439);
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"A", "B"})));
    form1.LayOut(599, 450);
    EXPECT_EQ(form1.StringGrid1->columnWidth(2), 503);

    form1.showMaximized();
    QTRY_VERIFY(form1.isMaximized());
    QTRY_VERIFY(form1.width() > 599);
    EXPECT_EQ(form1.ProgressBar1->width(), form1.OuterSize().width() - 216);
    EXPECT_EQ(form1.StringGrid1->columnWidth(2), form1.StringGrid1->width() - 42);
    EXPECT_EQ(form1.Button5->geometry().size(), QSize(181, 21));
    EXPECT_EQ(form1.Button5->x(), 190);
    form1.showNormal();
    QTRY_COMPARE(form1.OuterSize(), QSize(599, 450));
    EXPECT_EQ(form1.StringGrid1->size(), QSize(545, 130));
    EXPECT_EQ(form1.StringGrid1->columnWidth(2), 503);
}

TEST(GaugeTest, ShowsTheTruncatedPercentage) {
    const struct {
        qint64 maximum, position;
        const char* text;
    } cases[] = {{0, 0, "0%"}, {0, 5, "0%"}, {3, 1, "33%"}, {3, 2, "66%"}, {3, 3, "100%"}, {3, 7, "100%"},
                 {100, 0, "0%"}, {1000000, 999999, "99%"}};
    TGauge gauge;
    for (const auto& c : cases) {
        gauge.SetMaxValue(c.maximum);
        gauge.SetProgress(c.position);
        EXPECT_EQ(gauge.Text(), c.text) << c.maximum << "/" << c.position;
    }
}

TEST(ProgressIndicatorTest, CarFilesCountOneStepLessThanTheirEntries) {
    QProgressBar bar;
    TGauge gauge;
    ProgressIndicator progress(&bar, &gauge);
    progress.Start(3);  // four entries
    QStringList shown;
    for (int step = 0; step < 4; ++step) {
        progress.Step();
        shown << gauge.Text();
    }
    EXPECT_EQ(shown, (QStringList{"33%", "66%", "100%", "100%"}));
    EXPECT_EQ(bar.value(), bar.maximum());

    progress.Reset();
    EXPECT_EQ(gauge.Text(), "0%");
    EXPECT_EQ(progress.BarMaximum(), 3);
    progress.Start(0);  // one entry
    progress.Step();
    EXPECT_EQ(gauge.Text(), "0%");
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_NE(bar.maximum(), 0);  // never the busy animation
}

class ClockTest : public EditorTest {
protected:
    ClockTest() : EditorTest("de_DE.UTF-8") {}
};

TEST_F(ClockTest, BlankDateAndTimeAndTheDateAloneAtMidnight) {
    form1.SetTimeSource([] { return QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9, 500)); });
    form1.Timer1Timer();
    EXPECT_EQ(form1.StatusText->text(), " 17.12.26 14:05:09");
    form1.SetTimeSource([] { return QDateTime(QDate(2026, 12, 18), QTime(0, 0, 0, 999)); });
    form1.Timer1Timer();
    EXPECT_EQ(form1.StatusText->text(), " 18.12.26");
    form1.SetTimeSource([] { return QDateTime(QDate(2026, 12, 18), QTime(0, 0, 1)); });
    form1.Timer1Timer();
    EXPECT_EQ(form1.StatusText->text(), " 18.12.26 00:00:01");

    ClockFormatSettings english;
    english.Locale = QLocale(QStringLiteral("en_US"));
    english.ShortDateFormat = english.Locale.dateFormat(QLocale::ShortFormat);
    english.LongTimeFormat = LongTimeFormatOf(english.Locale);
    form1.ClockFormat = english;
    form1.SetTimeSource([] { return QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9)); });
    form1.Timer1Timer();
    // Newer locale data puts a narrow no-break space before "PM".
    EXPECT_EQ(form1.StatusText->text().replace(QChar(0x202F), QLatin1Char(' ')), " 12/17/26 2:05:09 PM");
}

TEST(LanguageChoiceTest, OnlyGermanAsUsedInGermanyStartsInGerman) {
    const struct {
        const char* lang;
        std::uint32_t id;
        int item;
        const char* caption;
    } cases[] = {{"de_DE.UTF-8", 1031, kGerman, "Vorla Text-Editor 1.0"},
                 {"de_AT.UTF-8", 3079, kEnglish, "Vorla Text Editor 1.0"},
                 {"de_CH.UTF-8", 2055, kEnglish, "Vorla Text Editor 1.0"},
                 {"en_US.UTF-8", 1033, kEnglish, "Vorla Text Editor 1.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        ScopedLocale locale(c.lang);
        ScriptedDialogs dialogs;
        platform::CodePage codePage(1252);
        TForm1 form(dialogs, codePage);
        EXPECT_EQ(form.windowTitle(), "Vorla Text-Editor 1.0");  // before the first show
        EXPECT_EQ(form.RadioGroup1ItemIndex(), kNoLanguage);
        form.show();
        EXPECT_EQ(form.SystemLanguageId, c.id);
        EXPECT_EQ(form.RadioGroup1ItemIndex(), c.item);
        EXPECT_EQ(form.windowTitle(), c.caption);
        EXPECT_EQ(ApplicationTitle(), c.caption);
    }
}

// Every text the language routine writes into a control, keyed by control and property.
std::map<std::string, QString> VisibleTexts(TForm1& form1, TForm2& form2) {
    std::map<std::string, QString> texts;
    auto key = [](const QObject* object, const char* property) {
        return object->objectName().toStdString() + "." + property;
    };
    texts[key(&form1, "title")] = form1.windowTitle();
    texts[key(&form2, "title")] = form2.windowTitle();
    for (const QAction* action : form1.findChildren<QAction*>()) {
        // The code pages go by the same names in every language.
        if (action->objectName().isEmpty() || action->objectName().contains("CodePage")) continue;
        texts[key(action, "text")] = WithoutMnemonic(action->text());
        texts[key(action, "hint")] = action->toolTip();
    }
    for (const QMenu* menu : form1.findChildren<QMenu*>()) texts[key(menu, "title")] = WithoutMnemonic(menu->title());
    for (QWidget* window : {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2)}) {
        const std::string prefix = window->objectName().toStdString() + "/";
        for (const QGroupBox* box : window->findChildren<QGroupBox*>()) texts[prefix + key(box, "title")] = box->title();
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->objectName().startsWith("RadioGroup1Item") && !qobject_cast<const QToolButton*>(button)) {
                texts[prefix + key(button, "text")] = button->text();
            }
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label != form1.StatusText) texts[prefix + key(label, "text")] = label->text();
        }
    }
    texts["OpenDialog1.title"] = form1.OpenDialog1->Title;
    texts["OpenDialog1.filter"] = form1.OpenDialog1->Filter;
    texts["StringGrid1.header"] = form1.StringGrid1->Model()->headerData(0, Qt::Horizontal).toString();
    return texts;
}

class LanguageSwitchTest : public EditorTest {
protected:
    LanguageSwitchTest() : EditorTest("de_DE.UTF-8") {}
};

TEST_F(LanguageSwitchTest, ReachesEveryControlOfBothWindows) {
    ASSERT_EQ(form1.RadioGroup1ItemIndex(), kGerman);
    const auto german = VisibleTexts(form1, form2);
    form1.RadioGroup1Items->button(kEnglish)->click();
    const auto english = VisibleTexts(form1, form2);
    ASSERT_EQ(german.size(), english.size());
    QSet<QString> germanTexts;
    for (const auto& [where, text] : german) germanTexts.insert(text);
    int compared = 0;
    for (const auto& [where, text] : english) {
        if (german.at(where).isEmpty() && text.isEmpty()) continue;  // a control without text
        ++compared;
        EXPECT_FALSE(germanTexts.contains(text)) << where << ": " << text.toStdString();
    }
    EXPECT_GE(compared, 40);
    EXPECT_EQ(english.at("MM11.text"), "Open...");
    EXPECT_EQ(english.at("MM11.hint"), "Open file");
    EXPECT_EQ(english.at("Form2/Button1.text"), "Close");
    EXPECT_EQ(german.at("Form2/Button1.text"), "Schließen");
    EXPECT_EQ(english.at("OpenDialog1.filter"), "Vorla text files|textdb_*.def; carindex.def; carcyclopedia.def|All files|*");
    EXPECT_EQ(QtNameFilters(form1.OpenDialog1->Filter),
              (QStringList{"Vorla text files (textdb_*.def carindex.def carcyclopedia.def)", "All files (*)"}));
    for (int item = 0; item < 2; ++item) {
        EXPECT_EQ(form1.RadioGroup1Items->button(item)->text(), item == 0 ? "Deutsch" : "English");
    }

    // Clicking the item that is selected applies nothing.
    form1.MM11->setText("changed");
    form1.RadioGroup1Items->button(kEnglish)->click();
    EXPECT_EQ(form1.MM11->text(), "changed");
}

TEST_F(LanguageSwitchTest, ComposedTextsAndTheCaptionRule) {
    const QString crlf = "\r\n";
    EXPECT_EQ(form1.UiTexts.AboutText,
              "Vorla Text-Editor 1.0   (07.06.2005)" + crlf + crlf + crlf + crlf + crlf + "Unterstützte Dateien:" + crlf +
                  "    - carcyclopedia.def" + crlf + "    - carindex.def (Autonamen)" + crlf +
                  "    - textdb_XX.def (alle Texte, Autoherstellernamen, Waffennamen, ...)" + crlf +
                  "Unicode-Zeichensatz (z.B. textdb_ru.def) wird nicht unterstützt!");
    EXPECT_EQ(form1.LoadErrorText(), " ist keine gültige Vorla-Textdatei!");
    EXPECT_EQ(form1.SavePromptText(), "Möchten Sie die Änderungen in  speichern?");
    EXPECT_EQ(form1.GroupBox1->title(), "Text-Datei");

    form1.InvalidFileName = "broken.def";
    const std::string path = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}}));
    Open(path);
    form1.RadioGroup1Items->button(kEnglish)->click();
    EXPECT_EQ(form1.UiTexts.AboutText,
              "Vorla Text Editor 1.0   (07.06.2005)" + crlf + crlf + crlf + crlf + crlf + "Supported files:" + crlf +
                  "    - carcyclopedia.def" + crlf + "    - carindex.def (car names)" + crlf +
                  "    - textdb_XX.def (all text strings, car manufacturer names, weapon names, ...)" + crlf +
                  "Unicode character set (i.e. textdb_ru.def) is not supported!");
    EXPECT_EQ(form1.LoadErrorText(), "broken.def is not a valid Vorla text file!");
    EXPECT_EQ(form1.SavePromptText(), "Do you want to save the changes in textdb_de.def?");
    // A file is open: its path with the system's separators.
    EXPECT_EQ(form1.GroupBox1->title(), QDir::toNativeSeparators(QString::fromStdString(path)));
    EXPECT_EQ(form1.UiTexts.SaveErrorText, "Error while saving!");

    form1.Doc.Close();
    form1.RadioGroup1Items->button(kGerman)->click();
    EXPECT_EQ(form1.GroupBox1->title(), "Text-Datei");
    EXPECT_EQ(form1.SavePromptText(), "Möchten Sie die Änderungen in  speichern?");
    EXPECT_EQ(form1.LoadErrorText(), "broken.def ist keine gültige Vorla-Textdatei!");
    EXPECT_EQ(form1.StringGrid1->Model()->headerData(0, Qt::Horizontal).toString(), "Nr.");

    form1.MM31->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, form1.UiTexts.AboutText);
    EXPECT_EQ(dialogs.messages[0].caption, "Info");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
}

TEST_F(MainWindowTest, EscapingErrorsGoToTheTopLevelReportAndTheProgramGoesOn) {
    form1.Guarded([] { throw std::runtime_error("Disk not ready"); });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Disk not ready.");
    EXPECT_EQ(dialogs.messages[0].caption, "Vorla Text Editor 1.0");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);

    const struct {
        const char* message;
        const char* shown;
    } cases[] = {{"abc", "abc."}, {"abc.", "abc."}, {"Fehler!", "Fehler!"}, {"", ""}, {"(x)", "(x)"}, {"7", "7."}};
    for (const auto& c : cases) EXPECT_EQ(ErrorReportText(c.message), c.shown) << c.message;
}

TEST_F(MainWindowTest, WinXPWantsOneInstanceOnAForm) {
    auto message = [](QObject* owner) {
        try {
            TWinXP component(owner);
            return std::string();
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    };
    EXPECT_EQ(message(&form1), "Only one instance of TWinXP allowed on form");
    EXPECT_EQ(message(form1.GroupBox1), "Control parent must be a form!");
    EXPECT_EQ(message(nullptr), "Control parent must be a form!");
    QWidget otherForm;
    EXPECT_EQ(message(&otherForm), "");
    EXPECT_EQ(form1.findChildren<TWinXP*>().size(), 1);
}

TEST_F(MainWindowTest, GridShowsTheTableInPlaceAndReportsTheUsersMoves) {
    Open(WriteFile("textdb_en.def", TextDbBytes({{10, "first"}, {-1, "<B>bold</B>"}, {30, "Gr\xFC\xDF" "e"}})));
    auto* model = qobject_cast<EntryTableModel*>(form1.StringGrid1->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Text");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "No.");
    EXPECT_EQ(model->index(2, 2).data().toString(), QString::fromUtf8("Grüße"));
    EXPECT_EQ(model->index(1, 1).data().toString(), "-1");
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(form1.StringGrid1->currentIndex(), model->index(0, 2));

    // A click on another cell and a key move both run the selection rule.
    QTest::mouseClick(form1.StringGrid1->viewport(), Qt::LeftButton, {},
                      form1.StringGrid1->visualRect(model->index(2, 2)).center());
    EXPECT_EQ(form1.Session.CurrentRow(), 3);
    EXPECT_EQ(form1.Edit1->text(), QString::fromUtf8("Grüße"));
    form1.Edit1->setText("typed");
    QTest::mouseClick(form1.StringGrid1->viewport(), Qt::LeftButton, {},
                      form1.StringGrid1->visualRect(model->index(2, 2)).center());
    // The current cell notifies too: typed text is applied first, and the line refilled.
    EXPECT_EQ(form1.Edit1->text(), "typed");
    EXPECT_EQ(form1.Doc.Table().Cell(2, 3), "typed");
    form1.StringGrid1->setFocus();
    QTest::keyClick(form1.StringGrid1, Qt::Key_Up);
    EXPECT_EQ(form1.Session.CurrentRow(), 2);
    EXPECT_EQ(form1.Edit1->text(), "<B>bold</B>");
    // Clicks on a fixed column don't move the current cell.
    QTest::mouseClick(form1.StringGrid1->viewport(), Qt::LeftButton, {},
                      form1.StringGrid1->visualRect(model->index(0, 0)).center());
    EXPECT_EQ(form1.Session.CurrentRow(), 2);

    // Set current row moves the view's current cell as well.
    form1.Session.MoveTo(1);
    EXPECT_EQ(form1.StringGrid1->currentIndex(), model->index(0, 2));
}

TEST(GridLoadTest, AMillionRowsResetTheModelOnceWithoutCellSignals) {
    Document document;
    platform::CodePage codePage(1252);
    EntryTableModel model(document, codePage);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    TempDir dir;
    const std::string bytes = TextDbBytes(std::vector<TextEntry>(1'000'000, {7, "entry"}));
    WriteBytes(dir.File("big.def"), bytes);
    NullProgress none;
    ASSERT_TRUE(document.Open(dir.File("big.def"), none).loaded);
    EXPECT_EQ(resets.count(), 2);  // the table cleared, then filled
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model.rowCount(), 1'000'000);
}

TEST(RichTextCellTest, FormattedTextsAreDrawnWithoutLoadingAnything) {
    for (const char* formatted : {"a</b>", "<B>x", "<I>y", "</"}) EXPECT_TRUE(IsFormattedCellText(formatted)) << formatted;
    for (const char* plain : {"a < b", "<b>x", "<i>", "plain"}) EXPECT_FALSE(IsFormattedCellText(plain)) << plain;

    TempDir dir;
    WriteBytes(dir.File("secret.html"), "<p>secret</p>");
    InertTextDocument document;
    document.setHtml(QStringLiteral("<B>x</B><img src=\"file://") + QString::fromStdString(dir.File("secret.html")) +
                     QStringLiteral("\"><link rel=stylesheet href=\"file:///etc/hostname\">"));
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource,
                                   QUrl::fromLocalFile(QString::fromStdString(dir.File("secret.html"))))
                     .isValid());
    EXPECT_TRUE(document.toPlainText().startsWith("x"));
}

}  // namespace
}  // namespace vorla::test
