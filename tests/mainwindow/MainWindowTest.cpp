#include <QButtonGroup>
#include <QPainter>
#include <QStandardItemModel>
#include <QTextDocument>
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
#include "widgets/PlainText.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/EntryGrid.h"
#include "widgets/VisualStyles.h"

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
        auto* widget = mainWindow.findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(control.parent));
        EXPECT_EQ(widget->geometry(), control.geometry);
    }
    EXPECT_EQ(ui.clientArea()->width(), MainWindow::kClientWidth);
    EXPECT_EQ(ui.clientArea()->height() + ui.statusBar()->height(), MainWindow::kClientHeight);
    EXPECT_EQ(mainWindow.outerSize(), QSize(599, 450));
    EXPECT_EQ(ui.statusBar()->height(), 19);
    EXPECT_EQ(ui.toolBar()->geometry(), QRect(0, 0, 593, 31));

    // Tool buttons and menu items share one action per command.
    const struct {
        const char* button;
        const char* item;
    } shared[] = {{"ToolButton1", "MM11"}, {"ToolButton2", "MM12"}, {"ToolButton5", "MM23"},
                  {"ToolButton3", "MM31"}, {"ToolButton4", "MM14"}};
    for (const auto& pair : shared) {
        auto* button = mainWindow.findChild<QToolButton*>(QString::fromLatin1(pair.button));
        ASSERT_NE(button, nullptr) << pair.button;
        EXPECT_EQ(button->defaultAction()->objectName(), QString::fromLatin1(pair.item));
        EXPECT_FALSE(button->icon().isNull()) << pair.button;
    }
    for (const char* name : {"ToolButton99", "ToolButton6", "ToolButton98", "StatusBar1", "MainMenu1"}) {
        EXPECT_NE(mainWindow.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    for (const char* name : {"MM1", "MM2", "MM3"}) EXPECT_NE(mainWindow.findChild<QMenu*>(name), nullptr) << name;
    const QList<QAction*> fileItems = ui.fileMenu()->actions();
    ASSERT_EQ(fileItems.size(), 12);
    EXPECT_EQ(fileItems.mid(0, 3), (QList<QAction*>{ui.openAction(), ui.saveAction(), ui.saveAsAction()}));
    EXPECT_EQ(fileItems[3], ui.recentMenu()->menuAction());
    EXPECT_EQ(fileItems.mid(5, 2), (QList<QAction*>{ui.openReferenceAction(), ui.closeReferenceAction()}));
    EXPECT_EQ(fileItems.mid(8, 2), (QList<QAction*>{ui.exportAction(), ui.importAction()}));
    EXPECT_EQ(fileItems[11], ui.exitAction());
    // Undo and Redo head the Edit menu, as on every desktop, apart from the commands.
    const QList<QAction*> editItems = ui.editMenu()->actions();
    ASSERT_EQ(editItems.size(), 23);
    EXPECT_EQ(editItems.mid(0, 2), (QList<QAction*>{ui.undoAction(), ui.redoAction()}));
    EXPECT_TRUE(editItems[2]->isSeparator());
    EXPECT_EQ(editItems.mid(3, 7), (QList<QAction*>{ui.findReplaceAction(), ui.findNextAction(), ui.findPreviousAction(), ui.addEntryAction(),
                                                    ui.deleteEntryAction(), ui.applyAction(), ui.resetAction()}));
    EXPECT_EQ(editItems.mid(11, 5), (QList<QAction*>{ui.nextUntranslatedAction(), ui.copyReferenceAction(),
                                                     ui.markDecisionAction(), ui.ignoreWarningsAction(),
                                                     ui.addMissingAction()}));
    EXPECT_TRUE(editItems[16]->isSeparator());
    EXPECT_EQ(editItems.mid(17), (QList<QAction*>{ui.filterAllAction(), ui.filterUntranslatedAction(), ui.filterWarningsAction(),
                                                  ui.filterSpellingAction(), ui.filterInconsistentAction(),
                                                  ui.searchBarAction()}));
    EXPECT_EQ(ui.nextUntranslatedAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    EXPECT_EQ(ui.copyReferenceAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(ui.markDecisionAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    EXPECT_EQ(ui.searchBarAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    EXPECT_EQ(ui.undoAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    EXPECT_EQ(ui.redoAction()->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
    EXPECT_EQ(ui.helpMenu()->actions(), (QList<QAction*>{ui.aboutAction()}));
    EXPECT_EQ(ui.clockTimer()->interval(), 100);
    EXPECT_TRUE(ui.clockTimer()->isActive());
    EXPECT_NE(mainWindow.findChild<VisualStyles*>("WinXP1"), nullptr);
    EXPECT_NE(mainWindow.findChild<OpenDialogTexts*>("OpenDialog1"), nullptr);
    EXPECT_EQ(mainWindow.findChild<ToolBarImages*>("ImageList1")->Images.size(), 5);
    EXPECT_EQ(ui.gauge()->Text(), "0%");
    EXPECT_EQ(ui.progressBar()->maximum(), 100);
}

// Every control the driver names is there under its name: tests and accessibility find them so.
TEST_F(MainWindowTest, EveryNamedControlIsFoundByItsName) {
    EXPECT_NO_THROW({
        ui.clientArea();
        ui.toolBar();
        ui.openButton();
        ui.saveButton();
        ui.findButton();
        ui.aboutButton();
        ui.exitButton();
        ui.progressBar();
        ui.gaugePanel();
        ui.gauge();
        ui.languageBox();
        ui.languageItems();
        ui.addBox();
        ui.addLine();
        ui.addButton();
        ui.tableBox();
        ui.grid();
        ui.searchLine();
        ui.referenceLine();
        ui.editorLine();
        ui.gridEditorHandle();
        ui.editorPanesHandle();
        ui.panesHandle();
        ui.rowInfoLabel();
        ui.bytesLabel();
        ui.applyButton();
        ui.deleteButton();
        ui.resetButton();
        ui.statusBar();
        ui.clockLabel();
        ui.progressLabel();
        ui.statusCountsLabel();
        ui.clockTimer();
        ui.openDialogTexts();
        ui.toolBarImages();
        ui.menuBar();
        ui.fileMenu();
        ui.editMenu();
        ui.helpMenu();
        ui.codePageMenu();
        ui.referenceCodePageMenu();
        ui.openAction();
        ui.saveAction();
        ui.saveAsAction();
        ui.recentMenu();
        ui.openReferenceAction();
        ui.closeReferenceAction();
        ui.exportAction();
        ui.importAction();
        ui.exitAction();
        ui.findReplaceAction();
        ui.addEntryAction();
        ui.deleteEntryAction();
        ui.applyAction();
        ui.resetAction();
        ui.undoAction();
        ui.redoAction();
        ui.nextUntranslatedAction();
        ui.copyReferenceAction();
        ui.addMissingAction();
        ui.searchBarAction();
        ui.findNextAction();
        ui.findPreviousAction();
        ui.filterAllAction();
        ui.filterUntranslatedAction();
        ui.filterWarningsAction();
        ui.filterSpellingAction();
        ui.filterActions();
        ui.toolsMenu();
        ui.suggestion1Action();
        ui.suggestion2Action();
        ui.suggestion3Action();
        ui.dictionaryMenu();
        ui.suggestionsList();
        ui.otherLanguagesList();
        ui.spellingLabel();
        ui.codePageActions();
        ui.referenceCodePageActions();
        ui.aboutAction();
        ui.visualStyles();
        findUi.closeButton();
        findUi.findBox();
        findUi.downButton();
        findUi.upButton();
        findUi.searchLine();
        findUi.findButton();
        findUi.byNumberButton();
        findUi.byIdButton();
        findUi.byTextButton();
        findUi.replaceBox();
        findUi.replaceLabel();
        findUi.replacementLabel();
        findUi.replaceLine();
        findUi.replacementLine();
        findUi.replaceAllButton();
        findUi.matchCaseBox();
        findUi.wholeWordsBox();
    });
}

// The state right after the window is shown, before a file is opened. Actions and buttons are
// checked separately, since not every button has an action as its default: the push buttons are
// enabled by themselves.
TEST_F(MainWindowTest, AtStartOnlyOpenAboutExitAndTheLanguageAreUsable) {
    for (QAction* usable : {ui.openAction(), ui.aboutAction(), ui.exitAction()}) EXPECT_TRUE(usable->isEnabled()) << usable->objectName().toStdString();
    // Undo and Redo belong here as well: with no file there is nothing to take back.
    for (QAction* unusable :
         {ui.saveAction(), ui.findReplaceAction(), ui.addEntryAction(), ui.deleteEntryAction(), ui.applyAction(), ui.resetAction(), ui.undoAction(), ui.redoAction()}) {
        EXPECT_FALSE(unusable->isEnabled()) << unusable->objectName().toStdString();
    }
    EXPECT_TRUE(ui.languageBox()->isEnabled());
    // The casts give the braces one common element type; pointers to different widget classes
    // would not deduce to one. A widget also reports itself disabled when an ancestor is, so the
    // grid and the lines can be off through their group boxes.
    for (QWidget* widget : {static_cast<QWidget*>(ui.saveButton()), static_cast<QWidget*>(ui.findButton()),
                            static_cast<QWidget*>(ui.applyButton()), static_cast<QWidget*>(ui.resetButton()),
                            static_cast<QWidget*>(ui.addButton()), static_cast<QWidget*>(ui.deleteButton()),
                            static_cast<QWidget*>(ui.tableBox()), static_cast<QWidget*>(ui.addBox()),
                            static_cast<QWidget*>(ui.editorLine()), static_cast<QWidget*>(ui.addLine()),
                            static_cast<QWidget*>(ui.grid())}) {
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    }
    for (QWidget* widget : {static_cast<QWidget*>(ui.openButton()), static_cast<QWidget*>(ui.aboutButton()),
                            static_cast<QWidget*>(ui.exitButton())}) {
        EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    }
}

// Calls the layout with explicit sizes first, then lets the window system maximize and restore the
// window, and expects the same formulas to hold. The kind of file matters as well, because it
// decides how wide the text column may be.
TEST_F(MainWindowTest, LayoutFollowsTheOuterSizeAndTheKind) {
    mainWindow.layOut(599, 450);  // no file yet: the text column is left alone
    EXPECT_EQ(ui.progressBar()->width(), 383);
    EXPECT_EQ(ui.gaugePanel()->x(), 552);
    EXPECT_EQ(ui.tableBox()->size(), QSize(561, 228));
    EXPECT_EQ(ui.grid()->size(), QSize(545, 130));
    EXPECT_EQ(ui.editorLine()->geometry(), QRect(8, 160, 545, 21));
    for (QPushButton* button : {ui.applyButton(), ui.resetButton(), ui.deleteButton()}) EXPECT_EQ(button->y(), 198);
    // With no file open the table has one column, so there is no text column yet that the layout
    // could size.
    EXPECT_EQ(mainWindow.document().Table().ColCount(), 1);
#ifdef _WIN32
    // The skip returns from the test at this point, so on Windows the checks above still count and
    // the ones below don't run; the test is then reported as skipped.
    GTEST_SKIP() << "the text column's width follows the fonts' metrics, and Wine's fonts measure a few pixels "
                    "apart from Linux's";
#endif

    Open(WriteFile("textdb_en.def", TextDbBytes({{1, "one"}, {2, "two"}})));
    mainWindow.layOut(599, 450);
    // In a grid of the same width, the text column of this kind of file is 64 pixels narrower than
    // that of the car file below: 503 - 439.
    EXPECT_EQ(ui.grid()->columnWidth(2), 439);
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"A", "B"})));
    mainWindow.layOut(599, 450);
    // For the car file the text column is the grid's width less 42: 545 - 42 = 503. The same rule
    // is checked again on the maximized window.
    EXPECT_EQ(ui.grid()->columnWidth(2), 503);

    mainWindow.showMaximized();
    // The window system maximizes in its own time, and the state can change before the new size
    // arrives. Both are awaited, or the widths below could still be the old ones.
    QTRY_VERIFY(mainWindow.isMaximized());
    QTRY_VERIFY(mainWindow.width() > 599);
    // The progress bar takes the outer width less 216, which at the designed 599 gives the 383
    // checked at the start.
    EXPECT_EQ(ui.progressBar()->width(), mainWindow.outerSize().width() - 216);
    EXPECT_EQ(ui.grid()->columnWidth(2), ui.grid()->width() - 42);
    // The button neither grows nor moves sideways with the window: it has the same width and x as
    // in the designed layout.
    EXPECT_EQ(ui.deleteButton()->geometry().size(), QSize(181, 21));
    EXPECT_EQ(ui.deleteButton()->x(), 190);
    mainWindow.showNormal();
    // Restoring has to bring back the exact designed numbers; a layout that adds differences to
    // the present geometry instead of computing from the outer size could drift here.
    QTRY_COMPARE(mainWindow.outerSize(), QSize(599, 450));
    EXPECT_EQ(ui.grid()->size(), QSize(545, 130));
    EXPECT_EQ(ui.grid()->columnWidth(2), 503);
}

TEST(GaugeTest, ShowsTheTruncatedPercentage) {
    // The percentage is cut off, not rounded: 2 of 3 is 66.67 and shows 66%, and 999999 of 1000000
    // shows 99%, so 100% appears only when the end is reached. A maximum of 0 gives 0% instead of
    // a division by zero, and a position past the maximum, 7 of 3, stays at 100%.
    const struct {
        qint64 maximum, position;
        const char* text;
    } cases[] = {{0, 0, "0%"}, {0, 5, "0%"}, {3, 1, "33%"}, {3, 2, "66%"}, {3, 3, "100%"}, {3, 7, "100%"},
                 {100, 0, "0%"}, {1000000, 999999, "99%"}};
    // One gauge serves all the cases, so each also starts from the values of the one before; both
    // values are set before the text is read.
    PercentGauge gauge;
    for (const auto& c : cases) {
        gauge.SetMaxValue(c.maximum);
        gauge.SetProgress(c.position);
        EXPECT_EQ(gauge.Text(), c.text) << c.maximum << "/" << c.position;
    }
}

// Starting with a count one less than the number of steps makes the display reach 100% one step
// early. The extra step then has to leave it there and not run past the end.
TEST(ProgressIndicatorTest, CarFilesCountOneStepLessThanTheirEntries) {
    QProgressBar bar;
    PercentGauge gauge;
    ProgressIndicator progress(&bar, &gauge);
    progress.Start(3);  // four entries
    QStringList shown;
    // Four steps against a maximum of 3 give 1/3, 2/3, 3/3, and then 3/3 once more.
    for (int step = 0; step < 4; ++step) {
        progress.Step();
        shown << gauge.Text();
    }
    EXPECT_EQ(shown, (QStringList{"33%", "66%", "100%", "100%"}));
    EXPECT_EQ(bar.value(), bar.maximum());

    progress.Reset();
    EXPECT_EQ(gauge.Text(), "0%");
    // Reset puts the position back to 0 but keeps the maximum of the last run.
    EXPECT_EQ(progress.BarMaximum(), 3);
    // One entry less one is a maximum of 0. The gauge stays at 0% even after the step, by the same
    // rule that avoids the division by zero.
    progress.Start(0);  // one entry
    progress.Step();
    EXPECT_EQ(gauge.Text(), "0%");
    // QProgressBar turns into a moving busy indicator when minimum and maximum are both 0, so a
    // count of 0 can't be handed to the bar as it is.
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_NE(bar.maximum(), 0);  // never the busy animation
}

class ClockTest : public EditorTest {
protected:
    // The locale goes to the base constructor because the window is built there; set in a test's
    // body it would come too late for the formats read at the start.
    ClockTest() : EditorTest("de_DE.UTF-8") {}
};

// The label starts with a blank, then comes the date, then the time. At exactly 00:00:00 the time
// part is left out.
TEST_F(ClockTest, BlankDateAndTimeAndTheDateAloneAtMidnight) {
    // A fixed time source together with a direct call of showClock makes the result independent of
    // the timer and of the real time. The half second in the value must not show up or round the
    // seconds.
    mainWindow.setTimeSource([] { return QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9, 500)); });
    mainWindow.showClock();
    EXPECT_EQ(ui.clockLabel()->text(), " 17.12.26 14:05:09");
    // Milliseconds don't count for the midnight rule: 0:00:00.999 still shows the date alone, and
    // one second past midnight shows the time again.
    mainWindow.setTimeSource([] { return QDateTime(QDate(2026, 12, 18), QTime(0, 0, 0, 999)); });
    mainWindow.showClock();
    EXPECT_EQ(ui.clockLabel()->text(), " 18.12.26");
    mainWindow.setTimeSource([] { return QDateTime(QDate(2026, 12, 18), QTime(0, 0, 1)); });
    mainWindow.showClock();
    EXPECT_EQ(ui.clockLabel()->text(), " 18.12.26 00:00:01");

    ClockFormatSettings english;
    // Date and time formats are both derived from this locale, so it has to be set before the two
    // lines that read it.
    english.Locale = QLocale(QStringLiteral("en_US"));
    english.ShortDateFormat = english.Locale.dateFormat(QLocale::ShortFormat);
    english.LongTimeFormat = LongTimeFormatOf(english.Locale);
    // The format is replaced in a running window; the next showClock has to use it without a new
    // start.
    mainWindow.setClockFormat(english);
    mainWindow.setTimeSource([] { return QDateTime(QDate(2026, 12, 17), QTime(14, 5, 9)); });
    mainWindow.showClock();
    // Newer locale data puts a narrow no-break space before "PM".
    EXPECT_EQ(ui.clockLabel()->text().replace(QChar(0x202F), QLatin1Char(' ')), " 12/17/26 2:05:09 PM");
}

TEST(LanguageChoiceTest, OnlyGermanAsUsedInGermanyStartsInGerman) {
    // The ids are Windows language ids. Those of Germany, Austria and Switzerland, 1031, 3079 and
    // 2055, are 1024 + 7, 3072 + 7 and 2048 + 7: they share the low ten bits, the language German,
    // and differ in the country above them. Only a comparison of the whole id can therefore tell
    // Germany from the other two.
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
        // Declared ahead of the window so that the locale holds during its whole life. The dialogs
        // and the code page stand before it for the same reason: locals are destroyed in reverse
        // order, so the window goes first.
        ScopedLocale locale(c.lang);
        ScriptedDialogs dialogs;
        platform::CodePage codePage(1252);
        MainWindow form(dialogs, codePage);
        EXPECT_EQ(form.windowTitle(), "Vorla Text-Editor 1.0");  // before the first show
        // The language is chosen on the first show and not in the constructor. Until then no item
        // is selected and the caption is the German one, whatever the locale.
        EXPECT_EQ(form.languageIndex(), kNoLanguage);
        form.show();
        EXPECT_EQ(platform::GetSystemDefaultLangID(), c.id);
        EXPECT_EQ(form.languageIndex(), c.item);
        EXPECT_EQ(form.windowTitle(), c.caption);
        // The application's title is kept apart from the window's caption, and both have to follow
        // the language.
        EXPECT_EQ(ApplicationTitle(), c.caption);
    }
}

// Every text the language routine writes into a control, keyed by control and property.
std::map<std::string, QString> VisibleTexts(MainWindow& mainWindow, FindReplaceDialog& findDialog) {
    const MainWindowDriver ui(mainWindow);
    std::map<std::string, QString> texts;
    // Gives keys such as "MM11.text", which the tests below use to look up single texts.
    auto key = [](const QObject* object, const char* property) {
        return object->objectName().toStdString() + "." + property;
    };
    texts[key(&mainWindow, "title")] = mainWindow.windowTitle();
    texts[key(&findDialog, "title")] = findDialog.windowTitle();
    for (const QAction* action : mainWindow.findChildren<QAction*>()) {
        // The code pages go by the same names in every language.
        if (action->objectName().isEmpty() || action->objectName().contains("CodePage")) continue;
        // The ampersands are taken out so that a mnemonic moved to another letter doesn't pass for
        // a translated text.
        texts[key(action, "text")] = WithoutMnemonic(action->text());
        texts[key(action, "hint")] = action->toolTip();
    }
    for (const QMenu* menu : mainWindow.findChildren<QMenu*>()) texts[key(menu, "title")] = WithoutMnemonic(menu->title());
    // Both windows have controls of the same name, such as Button1, so the window's own name goes
    // in front: "Form2/Button1.text".
    for (QWidget* window : {static_cast<QWidget*>(&mainWindow), static_cast<QWidget*>(&findDialog)}) {
        const std::string prefix = window->objectName().toStdString() + "/";
        for (const QGroupBox* box : window->findChildren<QGroupBox*>()) texts[prefix + key(box, "title")] = box->title();
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            // The language items read the same in every language, and tool buttons show what their
            // actions say, which is collected above.
            if (!button->objectName().startsWith("RadioGroup1Item") && !qobject_cast<const QToolButton*>(button)) {
                texts[prefix + key(button, "text")] = button->text();
            }
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // The clock's text can change between two collections without any change of language.
            if (label != ui.clockLabel()) texts[prefix + key(label, "text")] = label->text();
        }
    }
    // These texts belong to no widget of the window that the loops above could find, so they are
    // fetched one by one.
    texts["OpenDialog1.title"] = ui.openDialogTexts()->Title;
    texts["OpenDialog1.filter"] = ui.openDialogTexts()->Filter;
    texts["StringGrid1.header"] = ui.grid()->Model()->headerData(0, Qt::Horizontal).toString();
    return texts;
}

class LanguageSwitchTest : public EditorTest {
protected:
    // Starts in German, so that the click on the English item is a real change.
    LanguageSwitchTest() : EditorTest("de_DE.UTF-8") {}
};

// Collects all texts in German, switches, collects again, and expects no English text to be among
// the German ones. A control that the language routine forgets keeps its German text and is named
// in the failure.
TEST_F(LanguageSwitchTest, ReachesEveryControlOfBothWindows) {
    ASSERT_EQ(mainWindow.languageIndex(), kGerman);
    const auto german = VisibleTexts(mainWindow, findDialog);
    ui.languageItems()->button(kEnglish)->click();
    const auto english = VisibleTexts(mainWindow, findDialog);
    // With a differing number of keys the lookup by key below could throw, so the test stops here
    // with a clear message instead.
    ASSERT_EQ(german.size(), english.size());
    // Each text is compared with the whole German set and not just with its own counterpart, which
    // also finds a German text put into the wrong control. It follows that a word spelled alike in
    // both languages fails here.
    QSet<QString> germanTexts;
    for (const auto& [where, text] : german) germanTexts.insert(text);
    int compared = 0;
    for (const auto& [where, text] : english) {
        // Skipped only if empty in both languages; a text missing in just one of them still goes
        // through the check.
        if (german.at(where).isEmpty() && text.isEmpty()) continue;  // a control without text
        ++compared;
        EXPECT_FALSE(germanTexts.contains(text)) << where << ": " << text.toStdString();
    }
    // Keeps the loop from passing on nothing, for instance when the lookup finds no controls.
    EXPECT_GE(compared, 40);
    EXPECT_EQ(english.at("MM11.text"), "Open...");
    EXPECT_EQ(english.at("MM11.hint"), "Open file");
    EXPECT_EQ(english.at("Form2/Button1.text"), "Close");
    EXPECT_EQ(german.at("Form2/Button1.text"), "Schließen");
    EXPECT_EQ(english.at("OpenDialog1.filter"), "Vorla text files|textdb_*.def; carindex.def; carcyclopedia.def|All files|*");
    // The stored filter is a row of name and pattern pairs divided by bars, with semicolons
    // between patterns. Qt wants one string per pair, with the patterns in brackets and divided by
    // blanks: four parts become two filters.
    EXPECT_EQ(QtNameFilters(ui.openDialogTexts()->Filter),
              (QStringList{"Vorla text files (textdb_*.def carindex.def carcyclopedia.def)", "All files (*)"}));
    for (int item = 0; item < 2; ++item) {
        EXPECT_EQ(ui.languageItems()->button(item)->text(), item == 0 ? "Deutsch" : "English");
    }

    // Clicking the item that is selected applies nothing.
    ui.openAction()->setText("changed");
    // Had the texts been applied again, the marker would have been overwritten with "Open...".
    ui.languageItems()->button(kEnglish)->click();
    EXPECT_EQ(ui.openAction()->text(), "changed");
}

// Follows the texts that are put together from a file name and a phrase. They have to be composed
// anew both when the language changes and when a file is opened or fails to open, and the name
// each one uses differs.
TEST_F(LanguageSwitchTest, ComposedTextsAndTheCaptionRule) {
    const QString crlf = "\r\n";
    EXPECT_EQ(mainWindow.texts().AboutText,
              "Vorla Text-Editor 1.0   (07.06.2005)" + crlf + crlf + crlf + crlf + crlf + "Unterstützte Dateien:" + crlf +
                  "    - carcyclopedia.def" + crlf + "    - carindex.def (Autonamen)" + crlf +
                  "    - textdb_XX.def (alle Texte, Autoherstellernamen, Waffennamen, ...)" + crlf +
                  "Unicode-Zeichensatz (z.B. textdb_ru.def) wird nicht unterstützt!");
    // No file has been opened, so the name is empty: the load error starts with a blank and the
    // save prompt has two blanks in a row.
    EXPECT_EQ(mainWindow.loadErrorText(), " ist keine gültige Vorla-Textdatei!");
    EXPECT_EQ(mainWindow.savePromptText(), "Möchten Sie die Änderungen in  speichern?");
    EXPECT_EQ(ui.tableBox()->title(), "Text-Datei");

    // A file that could not be read is what the load error names.
    const std::string broken = WriteFile("broken.def", "bad");
    // The failed load can leave a message in the scripted dialogs; the list is emptied after it.
    Open(broken);
    dialogs.messages.clear();
    const std::string path = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}}));
    Open(path);
    ui.languageItems()->button(kEnglish)->click();
    EXPECT_EQ(mainWindow.texts().AboutText,
              "Vorla Text Editor 1.0   (07.06.2005)" + crlf + crlf + crlf + crlf + crlf + "Supported files:" + crlf +
                  "    - carcyclopedia.def" + crlf + "    - carindex.def (car names)" + crlf +
                  "    - textdb_XX.def (all text strings, car manufacturer names, weapon names, ...)" + crlf +
                  "Unicode character set (i.e. textdb_ru.def) is not supported!");
    // The load error keeps naming the last file that failed, even though another was opened since,
    // while the save prompt names the file that is open now.
    EXPECT_EQ(mainWindow.loadErrorText(), "broken.def is not a valid Vorla text file!");
    EXPECT_EQ(mainWindow.savePromptText(), "Do you want to save the changes in textdb_de.def?");
    // A file is open: its path with the system's separators.
    EXPECT_EQ(ui.tableBox()->title(), QDir::toNativeSeparators(QString::fromStdString(path)));
    EXPECT_EQ(mainWindow.texts().SaveErrorText, "Error while saving!");

    Open(broken);  // the failed load leaves no file open
    dialogs.messages.clear();
    ui.languageItems()->button(kGerman)->click();
    // With no file open the box goes back to its general title, and the save prompt below loses
    // its name, although textdb_de.def was open before the failed load.
    EXPECT_EQ(ui.tableBox()->title(), "Text-Datei");
    EXPECT_EQ(mainWindow.savePromptText(), "Möchten Sie die Änderungen in  speichern?");
    EXPECT_EQ(mainWindow.loadErrorText(), "broken.def ist keine gültige Vorla-Textdatei!");
    EXPECT_EQ(ui.grid()->Model()->headerData(0, Qt::Horizontal).toString(), "Nr.");

    ui.aboutAction()->trigger();
    // The single message has to come from the About box, which is why the list was cleared after
    // the failed load; the assertion also protects the indexing that follows.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, mainWindow.texts().AboutText);
    EXPECT_EQ(dialogs.messages[0].caption, "Info");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
}

// An exception that leaves a handler run through guarded ends up as an error message with the
// program's caption, and control returns to the caller.
TEST_F(MainWindowTest, EscapingErrorsGoToTheTopLevelReportAndTheProgramGoesOn) {
    mainWindow.guarded([] { throw std::runtime_error("Disk not ready"); });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Disk not ready.");
    EXPECT_EQ(dialogs.messages[0].caption, "Vorla Text Editor 1.0");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);

    // A full stop is added after a last letter or digit: "abc" and "7" become "abc." and "7.".
    // Texts ending in a full stop, an exclamation mark or a bracket stay as they are, and so does
    // an empty one.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {{"abc", "abc."}, {"abc.", "abc."}, {"Fehler!", "Fehler!"}, {"", ""}, {"(x)", "(x)"}, {"7", "7."}};
    for (const auto& c : cases) EXPECT_EQ(ErrorReportText(c.message), c.shown) << c.message;
}

TEST_F(MainWindowTest, VisualStylesWantOneInstanceOnATopLevelWindow) {
    // Turns the constructor's outcome into a text: what the exception says, or an empty string on
    // success. The component is a local, so a successful one is gone again when the lambda
    // returns.
    auto message = [](QObject* owner) {
        try {
            VisualStyles component(owner);
            return std::string();
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    };
    // The window already has its own component, so a second one is refused.
    EXPECT_EQ(message(&mainWindow), "Only one instance of VisualStyles allowed on form");
    // A group box is a widget but not a window of its own, and no owner at all gets the same
    // answer.
    EXPECT_EQ(message(ui.tableBox()), "Control parent must be a form!");
    EXPECT_EQ(message(nullptr), "Control parent must be a form!");
    // A widget without a parent counts as a top-level window, so it may have a component.
    QWidget otherForm;
    EXPECT_EQ(message(&otherForm), "");
    // The refused attempts must not stay behind as children of the window.
    EXPECT_EQ(mainWindow.findChildren<VisualStyles*>().size(), 1);
}

TEST_F(MainWindowTest, GridShowsTheTableInPlaceAndReportsTheUsersMoves) {
    // The text's bytes are in windows-1252: 0xFC is "ü" and 0xDF is "ß". The literal is split
    // before the "e" because the compiler would otherwise read it as one more digit of the
    // hexadecimal escape.
    Open(WriteFile("textdb_en.def", TextDbBytes({{10, "first"}, {-1, "<B>bold</B>"}, {30, "Gr\xFC\xDF" "e"}})));
    auto* model = qobject_cast<EntryTableModel*>(ui.grid()->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Text");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "No.");
    EXPECT_EQ(model->index(2, 2).data().toString(), QString::fromUtf8("Grüße"));
    EXPECT_EQ(model->index(1, 1).data().toString(), "-1");
    // The first column is a fixed one: it can't be selected, and a click on it must not move the
    // current cell, as is checked further down.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsSelectable);
    // Opening a file puts the current cell on the text of the first row.
    EXPECT_EQ(ui.grid()->currentIndex(), model->index(0, 2));

    // A click on another cell and a key move both run the selection rule.
    QTest::mouseClick(ui.grid()->viewport(), Qt::LeftButton, {},
                      ui.grid()->visualRect(model->index(2, 2)).center());
    // Rows are counted from 1 in the session and the table but from 0 in the model, so model row 2
    // is current row 3.
    EXPECT_EQ(mainWindow.session().CurrentRow(), 3);
    EXPECT_EQ(ui.editorLine()->text(), QString::fromUtf8("Grüße"));
    ui.editorLine()->setText("typed");
    QTest::mouseClick(ui.grid()->viewport(), Qt::LeftButton, {},
                      ui.grid()->visualRect(model->index(2, 2)).center());
    // The current cell notifies too: typed text is applied first, and the line refilled.
    EXPECT_EQ(ui.editorLine()->text(), "typed");
    // Cell takes the column first, then the row.
    EXPECT_EQ(mainWindow.document().Table().Cell(2, 3), "typed");
    ui.grid()->setFocus();
    QTest::keyClick(ui.grid(), Qt::Key_Up);
    EXPECT_EQ(mainWindow.session().CurrentRow(), 2);
    // The editor line holds the text with its tags as characters, whatever way the grid draws it.
    EXPECT_EQ(ui.editorLine()->text(), "<B>bold</B>");
    // Clicks on a fixed column don't move the current cell.
    QTest::mouseClick(ui.grid()->viewport(), Qt::LeftButton, {},
                      ui.grid()->visualRect(model->index(0, 0)).center());
    EXPECT_EQ(mainWindow.session().CurrentRow(), 2);

    // Set current row moves the view's current cell as well.
    ui.clickRow(1);
    EXPECT_EQ(ui.grid()->currentIndex(), model->index(0, 2));
}

// A load must tell the views once that everything changed instead of naming each cell; a signal
// per cell would mean at least a million of them for this file.
TEST(GridLoadTest, AMillionRowsResetTheModelOnceWithoutCellSignals) {
    Document document;
    platform::CodePage codePage(1252);
    EntryTableModel model(document, codePage);
    // The spies are attached before the load, or they would miss its signals.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    TempDir dir;
    // All rows have the same id. Duplicates are no reason to reject or merge rows: the row count
    // below is the full million.
    const std::string bytes = TextDbBytes(std::vector<TextEntry>(1'000'000, {7, "entry"}));
    WriteBytes(dir.File("big.def"), bytes);
    NullProgress none;
    ASSERT_TRUE(document.Open(dir.File("big.def"), none).loaded);
    EXPECT_EQ(resets.count(), 2);  // the table cleared, then filled
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model.rowCount(), 1'000'000);
}

// The game's markup is part of its texts: tool tips and cells show them as typed.
TEST(PlainTextTest, ToolTipsShowTheTextAsTyped) {
    for (const char* typed : {"Press <B>Enter</B> to continue", "<levelname>", "a < b & c > d &amp;", "two\nlines",
                              "  blanks  kept ", "<img src=\"file:///etc/hostname\">"}) {
        const QString text = QString::fromLatin1(typed);
        const QString tip = PlainToolTip(text);
        EXPECT_TRUE(Qt::mightBeRichText(tip)) << typed;  // so Qt never guesses
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText(), text);
    }
    EXPECT_EQ(PlainToolTip(QString()), "");  // no tip
}

TEST(PlainTextTest, GridCellsAreDrawnAsTyped) {
    QStandardItemModel model(1, 1);
    auto drawn = [&](const QAbstractItemDelegate& delegate, const QString& text) {
        model.setData(model.index(0, 0), text);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, EntryGrid::kRowHeight);
        option.font = QApplication::font();
        option.fontMetrics = QFontMetrics(option.font);
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    const GridCellDelegate grid;
    const QStyledItemDelegate plain;
    for (const char* text : {"Press <B>Enter</B> to continue", "<I>Turbo</I> <levelname>", "a</b>"}) {
        const QImage cell = drawn(grid, QString::fromLatin1(text));
        EXPECT_EQ(cell, drawn(plain, QString::fromLatin1(text))) << text;
        EXPECT_NE(cell, drawn(plain, QString())) << text;
    }
}

}  // namespace
}  // namespace vorla::test
