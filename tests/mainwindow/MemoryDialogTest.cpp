// Tools → Translation memory: the memory's own window as the user works with it. Units
// found as the search line's text is typed (the answer to an earlier keystroke never shown),
// shown as typed; the selected ones taken out after a question, a target corrected in place;
// the editor's suggestions following at once; a memory that cannot be written named; German.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <map>

#include "EditorFixture.h"
#include "WaitFor.h"
#include "../memory/MemoryTestSupport.h"
#include "data/TextDb.h"
#include "memory/TranslationMemory.h"

namespace vorla::test {
namespace {

using memory::MemoryUnit;
using memory::StoredUnit;
using memory::TranslationMemory;
using memory::test::AllUnits;
using memory::test::RawConnection;
using memory::test::Unit;

enum Column { kSource, kTarget, kLanguages, kOrigin, kDate };

// Mid-day UTC: the same date in every time zone.
constexpr std::int64_t kNovember14 = 1699956000;

class MemoryDialogTest : public EditorTest {
protected:
    explicit MemoryDialogTest(const char* lang = "en_US.UTF-8") : EditorTest(lang) { mainWindow.resize(800, 600); }

    std::string MemoryPath() const { return dir.File("memory/translation-memory.sqlite"); }
    void Remember(const std::vector<MemoryUnit>& units) { TranslationMemory(MemoryPath()).Add(units); }
    // The memory's targets as stored, in the order stored.
    std::vector<std::string> StoredTargets() {
        TranslationMemory memory(MemoryPath());
        std::vector<std::string> targets;
        for (const StoredUnit& unit : AllUnits(memory)) targets.push_back(unit.unit.target);
        return targets;
    }

    // Tools → Translation memory..., the search answered.
    void OpenMemoryWindow() {
        ui.choose(ui.action("MMMemoryWindow"));
        QWidget* window = FindNamed<QWidget>(mainWindow, "MemoryDialog");
        ASSERT_TRUE(window->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(WaitFor([&] { return Searched(); }));
    }
    QLineEdit* SearchLine() const { return FindNamed<QLineEdit>(mainWindow, "MemorySearchLine"); }
    QLineEdit* SourceLanguage() const { return FindNamed<QLineEdit>(mainWindow, "MemorySourceLanguage"); }
    QLineEdit* TargetLanguage() const { return FindNamed<QLineEdit>(mainWindow, "MemoryTargetLanguage"); }
    QTableView* Results() const { return FindNamed<QTableView>(mainWindow, "MemoryResults"); }
    QLabel* Status() const { return FindNamed<QLabel>(mainWindow, "MemoryStatus"); }
    QPushButton* Button(const char* name) const { return FindNamed<QPushButton>(mainWindow, name); }
    // The search's answer is shown: the status line counts it.
    bool Searched() const { return Status()->text().contains("found"); }

    QString Cell(int row, int column) const { return Results()->model()->index(row, column).data().toString(); }
    QStringList Column(int column) const {
        QStringList texts;
        for (int row = 0; row < Results()->model()->rowCount(); ++row) texts << Cell(row, column);
        return texts;
    }
    // Types `text` over the search line's and waits for its answer.
    void Search(const QString& text) {
        SearchLine()->selectAll();
        QTest::keyClick(SearchLine(), Qt::Key_Backspace);
        QTest::keyClicks(SearchLine(), text);
        ASSERT_TRUE(WaitFor([&] { return Searched() && SearchLine()->text() == text; }));
        // The status line counts what it shows; a later answer may still be on its way.
        QTest::qWait(50);
        QApplication::processEvents();
    }
    QPoint CellCentre(int row, int column) const {
        return Results()->visualRect(Results()->model()->index(row, column)).center();
    }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::mouseClick(Results()->viewport(), Qt::LeftButton, modifiers, CellCentre(row, kSource));
    }
    // As the mouse does it: pressed and let go, then pressed again at once.
    void DoubleClick(int row, int column) const {
        const QPoint at = CellCentre(row, column);
        QTest::mouseClick(Results()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Results()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(Results()->viewport(), Qt::LeftButton, {}, at);
    }
    // The line edit the target is edited in, while open.
    QLineEdit* TargetEditor() const {
        // One closed before may wait to be deleted.
        for (QLineEdit* editor : Results()->viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible()) return editor;
        }
        return nullptr;
    }
    // The editor's text typed over with `keys`, then Enter.
    void TypeTarget(const QString& keys) const {
        QLineEdit* editor = TargetEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text on once back in the event loop.
        QApplication::processEvents();
    }
};

TEST_F(MemoryDialogTest, TypingFindsTheUnitsCaseIgnoredAndOnlyTheLastKeystrokesAnswerShows) {
    Remember({Unit("Load game", "Wczytaj gr\xC4\x99", "en", "pl", "a.def", "", kNovember14),
              Unit("Options", "Opcje", "en", "pl", "a.def", "", kNovember14),
              Unit("Load games", "Wczytaj gry", "en", "pl", "a.def", "", kNovember14),
              Unit("Quit", "Wyjd\xC5\xBA", "en", "pl", "a.def", "", kNovember14),
              Unit("New GAME", "Nowa gra", "en", "pl", "a.def", "", kNovember14),
              Unit("Load game", "Spiel laden", "en", "de", "a.def", "", kNovember14)});
    OpenMemoryWindow();
    // No document, no languages: the newest of any language.
    EXPECT_EQ(SourceLanguage()->text(), "");
    EXPECT_EQ(TargetLanguage()->text(), "");
    EXPECT_EQ(Status()->text(), "6 translations found");
    EXPECT_EQ(Column(kTarget).first(), "Spiel laden");
    EXPECT_EQ(Focused(), SearchLine());

    // Every reset of the table, from here on.
    std::vector<QStringList> shown;
    QObject::connect(Results()->model(), &QAbstractItemModel::modelReset, [&] { shown.push_back(Column(kTarget)); });
    Search("gaM");
    EXPECT_EQ(Column(kTarget), (QStringList{"Spiel laden", "Nowa gra", "Wczytaj gry", "Wczytaj gr\u0119"}));
    EXPECT_EQ(Status()->text(), "4 translations found");
    TargetLanguage()->setText("pl");
    ASSERT_TRUE(WaitFor([&] { return Column(kTarget).size() == 3; }));
    EXPECT_EQ(Column(kLanguages), (QStringList{"en \u2192 pl", "en \u2192 pl", "en \u2192 pl"}));

    // An answer the worker gave for "opc" while "quit" was typed comes too late to show.
    Search("opc");
    ASSERT_EQ(Column(kTarget), QStringList{"Opcje"});
    shown.clear();
    QTest::keyClick(SearchLine(), Qt::Key_Backspace);
    QThread::msleep(200);  // the worker answers; the window has not looked yet
    SearchLine()->selectAll();
    QTest::keyClicks(SearchLine(), "quit");
    ASSERT_TRUE(WaitFor([&] { return Column(kTarget) == QStringList{"Wyjd\u017A"}; }));
    QTest::qWait(100);
    EXPECT_EQ(Column(kTarget), QStringList{"Wyjd\u017A"});
    EXPECT_EQ(Status()->text(), "1 translation found");
    for (const QStringList& table : shown) EXPECT_EQ(table, QStringList{"Wyjd\u017A"}) << table.join('|').toStdString();

    Search("lap");
    EXPECT_EQ(Results()->model()->rowCount(), 0);
    EXPECT_EQ(Status()->text(), "No translations found");
}

TEST_F(MemoryDialogTest, MoreThanItShowsIsSaid) {
    std::vector<MemoryUnit> units;
    for (int number = 1; number <= 205; ++number) {
        units.push_back(Unit("Lap " + std::to_string(number), "Okr\xC4\x85\xC5\xBC" "enie " + std::to_string(number)));
    }
    Remember(units);
    OpenMemoryWindow();
    EXPECT_EQ(Results()->model()->rowCount(), 200);
    EXPECT_EQ(Status()->text(), "More than 200 translations found; the newest 200 are shown");
    EXPECT_EQ(Cell(0, kSource), "Lap 205");
    Search("lap 20");
    EXPECT_EQ(Column(kSource), (QStringList{"Lap 205", "Lap 204", "Lap 203", "Lap 202", "Lap 201", "Lap 200", "Lap 20"}));
    EXPECT_EQ(Status()->text(), "7 translations found");
}

// The game's markup and line breaks show as typed; a document's origin by its folder, file
// and key, the whole path in the tip.
TEST_F(MemoryDialogTest, AUnitShowsAsTypedWithWhereItCameFrom) {
    const std::string origin = dir.File("mod-v1/textdb_pl.def");
    Remember({Unit("Press <B>Enter</B>\nnow", "Wci\xC5\x9Bnij <B>Enter</B>\r\nteraz", "en", "pl", origin, "1052",
                   kNovember14),
              Unit("Quit", "Wyjd\xC5\xBA", "", "pl", "team.tmx", "", kNovember14)});
    OpenMemoryWindow();
    EXPECT_EQ(Column(kSource), (QStringList{"Quit", "Press <B>Enter</B>\u21B5now"}));
    EXPECT_EQ(Cell(1, kTarget), "Wci\u015Bnij <B>Enter</B>\u21B5teraz");
    EXPECT_EQ(Column(kLanguages), (QStringList{"? \u2192 pl", "en \u2192 pl"}));
    EXPECT_EQ(Column(kOrigin), (QStringList{"team.tmx", "mod-v1/textdb_pl.def, 1052"}));
    EXPECT_EQ(Column(kDate), (QStringList{"11/14/23", "11/14/23"}));
    // The tips as they read on the screen: the whole texts and path.
    QWidget* viewport = Results()->viewport();
    EXPECT_EQ(ui.shownToolTip(viewport, CellCentre(1, kSource)), "Press <B>Enter</B>\nnow");
    EXPECT_EQ(ui.shownToolTip(viewport, CellCentre(1, kOrigin)), QString::fromStdString(origin) + ", 1052");
    EXPECT_EQ(Status()->textFormat(), Qt::PlainText);
}

TEST_F(MemoryDialogTest, DeleteTakesOutExactlyTheSelectedUnitsWhenTheQuestionIsAnsweredYes) {
    Remember({Unit("One", "Jeden"), Unit("Two", "Dwa"), Unit("Three", "Trzy"), Unit("Four", "Cztery"),
              Unit("Five", "Pi\xC4\x99\xC4\x87")});
    OpenMemoryWindow();
    ASSERT_EQ(Column(kTarget), (QStringList{"Pi\u0119\u0107", "Cztery", "Trzy", "Dwa", "Jeden"}));
    EXPECT_FALSE(Button("MemoryDeleteButton")->isEnabled());  // nothing selected
    ClickRow(1);
    ClickRow(3, Qt::ControlModifier);
    ASSERT_TRUE(Button("MemoryDeleteButton")->isEnabled());
    // Enter in the lines presses no button.
    for (QLineEdit* line : {TargetLanguage(), SourceLanguage(), SearchLine()}) {
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.messages.empty()) << line->objectName().toStdString();
        EXPECT_EQ(TargetEditor(), nullptr) << line->objectName().toStdString();
    }
    EXPECT_EQ(Results()->selectionModel()->selectedRows().size(), 2);

    struct Case {
        const char* what;
        MessageAnswer answer;
        std::function<void()> command;
        std::vector<std::string> left;
    };
    const std::vector<std::string> all = {"Jeden", "Dwa", "Trzy", "Cztery", "Pi\xC4\x99\xC4\x87"};
    const Case cases[] = {
        {"No, by the button", MessageAnswer::No, [&] { QTest::mouseClick(Button("MemoryDeleteButton"), Qt::LeftButton); }, all},
        {"Yes, by the Delete key", MessageAnswer::Yes, [&] { QTest::keyClick(Results(), Qt::Key_Delete); },
         {"Jeden", "Trzy", "Pi\xC4\x99\xC4\x87"}},
    };
    for (const Case& test : cases) {
        dialogs.messages.clear();
        dialogs.answers.push_back(test.answer);
        test.command();
        ASSERT_EQ(dialogs.messages.size(), 1u) << test.what;
        EXPECT_EQ(dialogs.messages[0].text, "Delete the 2 selected translations from the translation memory?") << test.what;
        EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNoNoDefault) << test.what;
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Question) << test.what;
        ASSERT_TRUE(WaitFor([&] { return StoredTargets() == test.left; })) << test.what;
    }
    // Searched again: what is left, counted.
    ASSERT_TRUE(WaitFor([&] { return Column(kTarget) == QStringList({"Pi\u0119\u0107", "Trzy", "Jeden"}); }));
    EXPECT_EQ(Status()->text(), "3 translations found");
    EXPECT_FALSE(Button("MemoryDeleteButton")->isEnabled());
    // One is named so.
    ClickRow(0);
    dialogs.answers.push_back(MessageAnswer::Yes);
    QTest::mouseClick(Button("MemoryDeleteButton"), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.back().text, "Delete the selected translation from the translation memory?");
    ASSERT_TRUE(WaitFor([&] { return StoredTargets() == std::vector<std::string>{"Jeden", "Trzy"}; }));
}

TEST_F(MemoryDialogTest, ATargetIsCorrectedInPlace) {
    Remember({Unit("Options", "Opcjee", "en", "pl", "a.def", "", kNovember14),
              Unit("Two lines", "Dwie\r\nlinie", "en", "pl", "a.def", "", kNovember14),
              Unit("Quit", "Wyjd\xC5\xBA", "en", "pl", "a.def", "", kNovember14)});
    OpenMemoryWindow();
    ASSERT_EQ(Column(kSource), (QStringList{"Quit", "Two lines", "Options"}));
    const auto targetOf = [&](const std::string& source) {
        TranslationMemory memory(MemoryPath());
        std::vector<std::string> targets;
        for (const StoredUnit& unit : AllUnits(memory)) {
            if (unit.unit.source == source) targets.push_back(unit.unit.target);
        }
        return targets;
    };

    // A double-click anywhere in the row opens its target, as shown.
    DoubleClick(2, kSource);
    ASSERT_NE(TargetEditor(), nullptr);
    EXPECT_EQ(TargetEditor()->text(), "Opcjee");
    TypeTarget("Opcje");
    ASSERT_TRUE(WaitFor([&] { return targetOf("Options") == std::vector<std::string>{"Opcje"}; }));
    // Stored anew today.
    ASSERT_TRUE(WaitFor([&] { return Cell(2, kTarget) == "Opcje" && Cell(2, kDate) != "11/14/23"; }));
    EXPECT_EQ(Column(kSource), (QStringList{"Quit", "Two lines", "Options"}));  // in its place

    // The button edits the current row's; Shift+Enter types a break, stored as the unit's own.
    ClickRow(1);
    QTest::mouseClick(Button("MemoryEditButton"), Qt::LeftButton);
    ASSERT_NE(TargetEditor(), nullptr);
    EXPECT_EQ(TargetEditor()->text(), "Dwie\u21B5linie");
    TargetEditor()->selectAll();
    QTest::keyClicks(TargetEditor(), "Dwa");
    QTest::keyClick(TargetEditor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(TargetEditor(), "wiersze");
    QTest::keyClick(TargetEditor(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return targetOf("Two lines") == std::vector<std::string>{"Dwa\r\nwiersze"}; }));
    ASSERT_TRUE(WaitFor([&] { return Cell(1, kTarget) == "Dwa\u21B5wiersze"; }));

    // Left empty, nothing changes: an empty translation is never offered.
    QTest::keyClick(Results(), Qt::Key_F2);
    ASSERT_NE(TargetEditor(), nullptr);
    TypeTarget("");
    QTest::qWait(100);
    EXPECT_EQ(targetOf("Two lines"), std::vector<std::string>{"Dwa\r\nwiersze"});
    EXPECT_EQ(Cell(1, kTarget), "Dwa\u21B5wiersze");
    EXPECT_TRUE(Status()->text().startsWith("A translation cannot be empty")) << Status()->text().toStdString();
    EXPECT_EQ(StoredTargets().size(), 3u);
}

TEST_F(MemoryDialogTest, TheCurrentEntrysSuggestionsFollowADeleteAndACorrection) {
    const std::string english = WriteFile("textdb_en.def", TextDbBytes({{1, "New game"}, {2, "Load game"}, {EndMarkerId, "END"}}));
    const std::string polish = WriteFile("textdb_pl.def", TextDbBytes({{1, "Nowa gra"}, {2, "Load game"}, {EndMarkerId, "END"}}));
    Remember({Unit("Load game", "Wczytaj gr\xC4\x99", "en", "pl", "a.def", "2"),
              Unit("Load game", "Za\xC5\x82" "aduj gr\xC4\x99", "en", "pl", "b.def", "2"),
              Unit("Load game", "Spiel laden", "en", "de", "c.def", "2")});
    Open(polish);
    ui.choose(ui.codePageItem(1250));
    dialogs.chosenFiles.push_back(QString::fromStdString(english));
    ui.openReferenceAction()->trigger();
    ui.clickRow(2);
    ASSERT_TRUE(WaitFor([&] { return ui.suggestionsList()->count() == 2; })) << Items(ui.suggestionsList()).join('|').toStdString();

    // The window takes the document's languages.
    OpenMemoryWindow();
    EXPECT_EQ(SourceLanguage()->text(), "en");
    EXPECT_EQ(TargetLanguage()->text(), "pl");
    ASSERT_EQ(Column(kTarget), (QStringList{"Za\u0142aduj gr\u0119", "Wczytaj gr\u0119"}));
    ClickRow(0);
    dialogs.answers.push_back(MessageAnswer::Yes);
    QTest::keyClick(Results(), Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return ui.suggestionsList()->count() == 1; }));
    EXPECT_TRUE(Items(ui.suggestionsList())[0].contains("Wczytaj gr\u0119")) << Items(ui.suggestionsList())[0].toStdString();

    // A corrected target is offered instead of the old one.
    ASSERT_TRUE(WaitFor([&] { return Column(kTarget) == QStringList{"Wczytaj gr\u0119"}; }));
    DoubleClick(0, kTarget);
    TypeTarget("Wczytaj zapis");
    ASSERT_TRUE(WaitFor([&] {
        const QStringList items = Items(ui.suggestionsList());
        return items.size() == 1 && items[0].contains("Wczytaj zapis");
    })) << Items(ui.suggestionsList()).join('|').toStdString();
    EXPECT_EQ(StoredTargets(), (std::vector<std::string>{"Spiel laden", "Wczytaj zapis"}));
}

TEST_F(MemoryDialogTest, AMemoryThatCannotBeUsedIsNamedAndNothingChanges) {
    Remember({Unit("Options", "Opcje"), Unit("Quit", "Wyjd\xC5\xBA")});
    OpenMemoryWindow();
    ASSERT_EQ(Results()->model()->rowCount(), 2);
    // Another program writes for longer than the memory waits.
    RawConnection other(MemoryPath());
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), 0);
    ClickRow(0);
    dialogs.answers.push_back(MessageAnswer::Yes);
    QTest::keyClick(Results(), Qt::Key_Delete);
    DoubleClick(1, kTarget);
    TypeTarget("Opcje gry");
    EXPECT_EQ(Cell(1, kTarget), "Opcje gry");  // shown while the memory takes it
    ASSERT_TRUE(WaitFor([&] { return dialogs.messages.size() == 3; }, 12000));
    for (std::size_t box = 1; box < 3; ++box) {
        EXPECT_EQ(dialogs.messages[box].icon, MessageIcon::Error);
        EXPECT_EQ(dialogs.messages[box].caption, "Translation memory");
        EXPECT_TRUE(dialogs.messages[box].text.contains("is in use by another program; nothing was changed in it"))
            << dialogs.messages[box].text.toStdString();
    }
    // The refused correction is taken back; the units are all there.
    EXPECT_EQ(Column(kTarget), (QStringList{"Wyjd\u017A", "Opcje"}));
    ASSERT_EQ(other.Execute("COMMIT"), 0);
    EXPECT_EQ(StoredTargets(), (std::vector<std::string>{"Opcje", "Wyjd\xC5\xBA"}));

    // A damaged memory: the search says so instead of what it found.
    mainWindow.setMemoryPlaces({WriteFile("memory/damaged.sqlite", std::string(4096, 'x')), {}, dir.File("memory")});
    ASSERT_TRUE(WaitFor([&] { return Status()->text().contains("is damaged"); })) << Status()->text().toStdString();
    EXPECT_EQ(Results()->model()->rowCount(), 0);
    EXPECT_EQ(ReadBytes(dir.File("memory/damaged.sqlite")), std::string(4096, 'x'));
}

class MemoryDialogGermanTest : public MemoryDialogTest {
protected:
    MemoryDialogGermanTest() : MemoryDialogTest("de_DE.UTF-8") {}
    bool SearchedInGerman() const { return Status()->text().contains("gefunden"); }
    // Every text the window shows, keyed by where.
    std::map<std::string, QString> Texts() const {
        QWidget* window = FindNamed<QWidget>(mainWindow, "MemoryDialog");
        std::map<std::string, QString> texts{{"title", window->windowTitle()},
                                             {"placeholder", SourceLanguage()->placeholderText()},
                                             {"status", Status()->text()}};
        for (const QLabel* label : window->findChildren<QLabel*>()) texts[label->objectName().toStdString()] = label->text();
        for (const QPushButton* button : window->findChildren<QPushButton*>()) {
            texts[button->objectName().toStdString()] = button->text();
        }
        for (int column = 0; column < Results()->model()->columnCount(); ++column) {
            texts["column" + std::to_string(column)] = Results()->model()->headerData(column, Qt::Horizontal).toString();
        }
        return texts;
    }
};

TEST_F(MemoryDialogGermanTest, TheWindowSpeaksGermanAndSwitchesWithTheWindowsLanguage) {
    EXPECT_EQ(ui.action("MMMemoryWindow")->text(), "Übersetzungs&speicher...");
    EXPECT_TRUE(ui.toolsMenu()->actions().contains(ui.action("MMMemoryWindow")));
    Remember({Unit("Options", "Opcje", "en", "pl", "a.def", "", kNovember14),
              Unit("Quit", "Wyjd\xC5\xBA", "en", "pl", "a.def", "", kNovember14)});
    ui.choose(ui.action("MMMemoryWindow"));
    ASSERT_TRUE(WaitFor([&] { return SearchedInGerman(); }));
    const std::map<std::string, QString> german = Texts();
    EXPECT_EQ(german.at("title"), "Übersetzungsspeicher");
    EXPECT_EQ(german.at("status"), "2 Übersetzungen gefunden");
    EXPECT_EQ(german.at("MemorySearchLabel"), "&Suchen:");
    EXPECT_EQ(german.at("MemoryDeleteButton"), "&Löschen");
    EXPECT_EQ(german.at("column1"), "Übersetzung");
    EXPECT_EQ(german.at("placeholder"), "alle");
    EXPECT_EQ(Cell(0, kDate), "14.11.23");
    ClickRow(0);
    ClickRow(1, Qt::ShiftModifier);
    dialogs.answers.push_back(MessageAnswer::No);
    QTest::keyClick(Results(), Qt::Key_Delete);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Die 2 ausgewählten Übersetzungen aus dem Übersetzungsspeicher löschen?");
    EXPECT_EQ(dialogs.messages[0].caption, "Übersetzungsspeicher");

    // English while it shows: every text changes.
    ui.languageItems()->button(kEnglish)->click();
    const std::map<std::string, QString> english = Texts();
    ASSERT_EQ(english.size(), german.size());
    for (const auto& [where, text] : english) {
        if (where == "MemoryStatus") continue;  // the status line, under "status"
        EXPECT_NE(text, german.at(where)) << where;
    }
    EXPECT_EQ(english.at("status"), "2 translations found");
    EXPECT_EQ(english.at("title"), "Translation memory");
    EXPECT_EQ(Cell(0, kDate), "11/14/23");
    EXPECT_EQ(ui.action("MMMemoryWindow")->text(), "Translation &memory...");

    // The memory's failure in the language shown, whichever it was found in.
    ui.languageItems()->button(kGerman)->click();
    mainWindow.setMemoryPlaces({WriteFile("memory/damaged.sqlite", std::string(4096, 'x')), {}, dir.File("memory")});
    ASSERT_TRUE(WaitFor([&] { return Status()->text().contains("ist beschädigt"); })) << Status()->text().toStdString();
    ui.languageItems()->button(kEnglish)->click();
    EXPECT_TRUE(Status()->text().contains("is damaged")) << Status()->text().toStdString();
}

}  // namespace
}  // namespace vorla::test
