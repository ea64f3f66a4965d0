#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>

#include "EditorFixture.h"
#include "data/TextDb.h"
#include "document/TextSearch.h"

namespace vorla::test {
namespace {

// Rows and columns count from 1 here, and in both file kinds used below column 2 holds the text.
class FindDialogTest : public EditorTest {
protected:
    // Activating the dialog and waiting for it matters because the tests read
    // QApplication::focusWidget(), which is null while no window of the program is active.
    void ShowDialog() {
        ui.findReplaceAction()->trigger();
        QApplication::setActiveWindow(&findDialog);
        static_cast<void>(QTest::qWaitForWindowActive(&findDialog));
    }
    void CloseDialog() { findUi.closeButton()->click(); }
    // "text Down", "ID", "number", "text Up", "text" (no direction)
    std::string Mode() {
        // The direction is appended from the Down and Up buttons on their own, so a plain "ID"
        // also proves that neither of them is checked.
        std::string mode = findUi.byTextButton()->isChecked() ? "text"
                           : findUi.byIdButton()->isChecked() ? "ID"
                           : findUi.byNumberButton()->isChecked() ? "number"
                                                             : "none";
        if (findUi.downButton()->isChecked()) mode += " Down";
        if (findUi.upButton()->isChecked()) mode += " Up";
        return mode;
    }
    // Searches in whatever mode and direction the dialog is in, starting from the current row, so
    // the outcome depends on the calls before it.
    void Find(const QString& text) {
        findUi.searchLine()->setText(text);
        findUi.findButton()->click();
    }
    int Row() { return mainWindow.session().CurrentRow(); }
    std::string Cell(int column, int row) { return std::string(mainWindow.document().Table().Cell(column, row)); }
    // Returns the text of the one message a Replace all must show. Older messages are cleared
    // first so that the count covers this click alone.
    QString ReplaceAll(const QString& find, const QString& replacement) {
        findUi.replaceLine()->setText(find);
        findUi.replacementLine()->setText(replacement);
        dialogs.messages.clear();
        findUi.replaceAllButton()->click();
        // An ASSERT can't be used in a function that returns a value, so the empty case is handled
        // in the return below.
        EXPECT_EQ(dialogs.messages.size(), 1u);
        return dialogs.messages.empty() ? QString() : dialogs.messages.back().text;
    }

    // "hello" in some case stands in rows 1, 3 and 5, "häuser" in row 2 and "HÄuser" in row 4. The
    // IDs differ from the row numbers, which tells the two modes apart. The literal is split after
    // \xDF because the following e would otherwise be read as another hex digit.
    const std::string words = TextDbBytes({{5, "Hello world"}, {-7, "small h\xE4user"}, {7, "HELLO again"},
                                           {70, "gro\xDF" "e H\xC4user"}, {8, "hello last"}});
};

TEST_F(FindDialogTest, ModeAndDirectionAcrossShowings) {
    Open(WriteFile("textdb_en.def", words));
    ShowDialog();
    EXPECT_EQ(Mode(), "text Down");  // first showing
    EXPECT_TRUE(findUi.byIdButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), findUi.searchLine());

    findUi.upButton()->click();
    CloseDialog();
    ShowDialog();
    EXPECT_EQ(Mode(), "text Down");  // closed in text mode: Down again

    // Up is chosen while still in text mode; that is the direction that must survive the switch to
    // ID and number mode.
    findUi.upButton()->click();
    findUi.byIdButton()->click();
    EXPECT_EQ(Mode(), "ID");
    EXPECT_FALSE(findUi.byTextButton()->isChecked());
    EXPECT_FALSE(findUi.downButton()->isEnabled());
    findUi.byNumberButton()->click();  // between number and ID mode the memory stays
    CloseDialog();
    ShowDialog();
    EXPECT_EQ(Mode(), "text Up");  // closed in number mode: the remembered direction
    EXPECT_EQ(findDialog.rememberedDirection(), 2);

    // Down replaces the remembered Up before text mode is left, so the next showing starts with
    // Down even though the dialog is closed in ID mode.
    findUi.downButton()->click();
    findUi.byIdButton()->click();
    CloseDialog();
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"A", "B"})));
    ShowDialog();
    EXPECT_EQ(Mode(), "text Down");
    EXPECT_FALSE(findUi.byIdButton()->isEnabled());  // find by ID only for a text database
    findUi.byTextButton()->click();
    EXPECT_TRUE(findUi.downButton()->isEnabled());
}

TEST_F(FindDialogTest, FindByTextGoesOneWayWithoutWrappingAndLowersAsciiOnly) {
    Open(WriteFile("textdb_en.def", words));
    ShowDialog();
    QStringList visited;
    // The search begins after the current row: from row 1, which matches itself, the first press
    // goes to 3, the second to 5, and the other two find nothing further.
    for (int press = 0; press < 4; ++press) {
        Find("HELLO");
        visited << QString::number(Row());
    }
    EXPECT_EQ(visited, (QStringList{"3", "5", "5", "5"}));  // stops at the last match
    EXPECT_EQ(ui.editorLine()->text(), "hello last");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), &findDialog);  // the focus stays in the dialog

    findUi.upButton()->click();
    Find("hello");
    EXPECT_EQ(Row(), 3);
    Find("hello");
    EXPECT_EQ(Row(), 1);
    Find("hello");  // up from row 1: nothing
    EXPECT_EQ(Row(), 1);

    findUi.downButton()->click();
    Find(QString::fromUtf8("Häuser"));  // ä is compared as itself
    EXPECT_EQ(Row(), 2);
    // Row 4 matches because its Ä is the same byte and the ASCII letters around it are folded;
    // from there nothing below matches, so the repeat stays.
    Find(QString::fromUtf8("HÄUSER"));
    EXPECT_EQ(Row(), 4);
    Find(QString::fromUtf8("HÄUSER"));
    EXPECT_EQ(Row(), 4);

    findUi.searchLine()->clear();
    // The focus is moved away first, otherwise the check below would hold without the click doing
    // anything.
    ui.editorLine()->setFocus();
    findUi.findButton()->click();  // an empty search line only takes the focus
    EXPECT_EQ(QApplication::focusWidget(), findUi.searchLine());
    EXPECT_EQ(Row(), 4);

    // The window takes no input while the dialog shows: the user closes it to choose a row.
    findUi.closeButton()->click();
    ui.clickRow(1);
    ui.choose(ui.findReplaceAction());
    findUi.searchLine()->setText("again");
    QTest::keyClick(findUi.searchLine(), Qt::Key_Return);  // Enter finds too
    EXPECT_EQ(Row(), 3);
}

TEST_F(FindDialogTest, FindByIdAndByNumberCompareExactly) {
    Open(WriteFile("textdb_en.def", words));
    ShowDialog();
    findUi.byIdButton()->click();
    Find("-7");
    EXPECT_EQ(Row(), 2);
    // The typed text is compared as text: read as numbers, "07" and "+7" would equal ID 7 and move
    // to row 3.
    for (const char* miss : {"07", "+7", "7 ", "-07"}) {
        Find(miss);
        EXPECT_EQ(Row(), 2) << miss;
    }
    Find("7");
    EXPECT_EQ(Row(), 3);

    // A match in the current row moves nothing; typed text is applied before the line is
    // filled again, so nothing typed is lost.
    ui.editorLine()->setText("typed, not applied");
    Find("7");
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(ui.editorLine()->text(), "typed, not applied");
    EXPECT_EQ(Cell(2, 3), "typed, not applied");

    // Number mode means the row: 5 leads to the last row, whose ID is 8, and not to row 1, whose
    // ID is 5.
    findUi.byNumberButton()->click();
    Find("5");
    EXPECT_EQ(Row(), 5);
    Find("05");
    EXPECT_EQ(Row(), 5);
}

TEST_F(FindDialogTest, ACharacterTheFileCannotHoldIsFoundNowhere) {
    Open(WriteFile("textdb_en.def", TextDbBytes({{1, "a"}, {2, "why?"}})));
    ShowDialog();
    Find(QString::fromUtf8("ł"));  // not taken for the '?' it would be stored as
    EXPECT_EQ(Row(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FindDialogTest, ReplaceAllCountsChangedEntries) {
    const std::string path = WriteFile("textdb_en.def", TextDbBytes({{1, "abc abc"}, {2, "ABC"}, {3, "xyz"},
                                                                     {4, "\xE4pfel \xC4pfel"}, {5, "abc"}}));
    Open(path);
    // Row 5 holds "abc", so the replacements below also change the current row, which the editor
    // line check near the end relies on.
    ui.clickRow(5);
    ShowDialog();
    EXPECT_EQ(ReplaceAll("nothing", "x"), "0 strings were replaced.");
    EXPECT_FALSE(ui.saveAction()->isEnabled());
    EXPECT_EQ(ReplaceAll("", "x"), "0 strings were replaced.");
    EXPECT_EQ(ReplaceAll("abc", "abc"), "1 string was replaced.");  // only "ABC" changes
    EXPECT_EQ(Cell(2, 2), "abc");
    EXPECT_EQ(Cell(2, 1), "abc abc");
    EXPECT_EQ(ReplaceAll("abc", "abc"), "0 strings were replaced.");
    // Rows 1, 2 and 5 change. Row 1 holds the word twice but counts once, since entries are
    // counted and not occurrences.
    EXPECT_EQ(ReplaceAll("ABC", "ABC"), "3 strings were replaced.");  // a change of case counts
    EXPECT_EQ(Cell(2, 1), "ABC ABC");
    // Both ä and Ä are replaced, as Replace all ignores case beyond ASCII too.
    EXPECT_EQ(ReplaceAll(QString::fromUtf8("ä"), "ae"), "1 string was replaced.");
    EXPECT_EQ(Cell(2, 4), "aepfel aepfel");
    EXPECT_EQ(ReplaceAll("xyz", "x"), "1 string was replaced.");
    EXPECT_EQ(ReplaceAll("x", "xx"), "1 string was replaced.");  // the replacement is not searched again
    EXPECT_EQ(Cell(2, 3), "xx");
    EXPECT_EQ(dialogs.messages.back().caption, "Replace");
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Information);

    // Save becomes available from both places, and so does Reset all changes, which takes
    // the change back. The editor line shows the current row's new text, so that Enter
    // can't write the old one back.
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    // The window is blocked while the dialog shows, so the button is asked for its state relative
    // to the window; plain isEnabled() serves once the dialog is closed.
    EXPECT_TRUE(ui.saveButton()->isEnabledTo(&mainWindow));
    EXPECT_TRUE(ui.resetAction()->isEnabled());
    EXPECT_EQ(ui.editorLine()->text(), "ABC");
    CloseDialog();
    EXPECT_TRUE(ui.saveButton()->isEnabled());
    ui.saveAction()->trigger();
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{1, "ABC ABC"}, {2, "ABC"}, {3, "xx"}, {4, "aepfel aepfel"}, {5, "ABC"}}));
}

TEST_F(FindDialogTest, MatchCaseAndWholeWordsForFindAndReplaceAllWhoseDetailsNameTheEntries) {
    const std::string late = "Der Spielstand konnte nicht geladen werden, weil die Datei fehlt oder das objekt "
                             "beschaedigt ist.";
    Open(WriteFile("textdb_de.def", TextDbBytes({{10, "Objekt:"}, {20, "objekt"}, {30, "Objekte und objekt"},
                                                  {40, "OBJEKT"}, {50, late}})));
    ShowDialog();
    // Off unless chosen: the dialog as it always was.
    EXPECT_FALSE(findUi.matchCaseBox()->isChecked());
    EXPECT_FALSE(findUi.wholeWordsBox()->isChecked());
    EXPECT_EQ(findUi.matchCaseBox()->text(), "Match case");
    EXPECT_EQ(findUi.wholeWordsBox()->text(), "Whole words");
    Find("OBJEKT");
    EXPECT_EQ(Row(), 2);

    findUi.matchCaseBox()->click();
    findUi.wholeWordsBox()->click();
    Find("Objekt");  // neither "Objekte" nor "OBJEKT" below
    EXPECT_EQ(Row(), 2);
    findUi.upButton()->click();
    Find("Objekt");
    EXPECT_EQ(Row(), 1);

    // "Objekt:" keeps its capital, "Objekte" is another word; each changed entry is named
    // with its number and ID, a long text around its change.
    EXPECT_EQ(ReplaceAll("objekt", "obiekt"), "3 strings were replaced.");
    EXPECT_EQ(dialogs.messages.back().caption, "Replace");
    EXPECT_EQ(dialogs.messages.back().details.toStdString(),
              "2, 20: objekt \u2192 obiekt\n"
              "3, 30: Objekte und objekt \u2192 Objekte und obiekt\n"
              "5, 50: \u2026fehlt oder das objekt beschaedigt ist. \u2192 \u2026fehlt oder das obiekt beschaedigt ist.");
    EXPECT_EQ(Cell(2, 1), "Objekt:");
    EXPECT_EQ(Cell(2, 3), "Objekte und obiekt");
    EXPECT_EQ(Cell(2, 4), "OBJEKT");
    // Without them, as before: the case ignored, anywhere.
    findUi.matchCaseBox()->click();
    findUi.wholeWordsBox()->click();
    EXPECT_EQ(ReplaceAll("objekt", "Ding"), "3 strings were replaced.");
    EXPECT_EQ(Cell(2, 1), "Ding:");
    EXPECT_EQ(Cell(2, 3), "Dinge und obiekt");
    EXPECT_EQ(ReplaceAll("nothing", "x"), "0 strings were replaced.");
    EXPECT_EQ(dialogs.messages.back().details, "");
}

TEST_F(FindDialogTest, ReplaceAllNamesAHundredEntriesThenHowManyMore) {
    std::vector<TextEntry> entries;
    for (int id = 1; id <= 150; ++id) entries.push_back({1000 + id, "Wagen " + std::to_string(id)});
    Open(WriteFile("textdb_de.def", TextDbBytes(entries)));
    ShowDialog();
    EXPECT_EQ(ReplaceAll("wagen", "Auto"), "150 strings were replaced.");
    QStringList lines = dialogs.messages.back().details.split('\n');
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.front(), QString::fromUtf8("1, 1001: Wagen 1 \u2192 Auto 1"));
    EXPECT_EQ(lines[99], QString::fromUtf8("100, 1100: Wagen 100 \u2192 Auto 100"));
    EXPECT_EQ(lines.back(), QString::fromUtf8("\u2026 and 50 more"));

    CloseDialog();
    ui.languageItems()->button(kGerman)->click();
    ShowDialog();
    EXPECT_EQ(findUi.matchCaseBox()->text(), QString::fromUtf8("Gro\u00DF-/Kleinschreibung beachten"));
    EXPECT_EQ(findUi.wholeWordsBox()->text(), QString::fromUtf8("Nur ganze W\u00F6rter"));
    EXPECT_EQ(ReplaceAll("auto", "Wagen"), "150 Strings wurden ersetzt.");
    lines = dialogs.messages.back().details.split('\n');
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.back(), QString::fromUtf8("\u2026 und 50 weitere"));
}

TEST_F(FindDialogTest, ACarNameLongerThanItsFieldIsRefused) {
    const std::string original = CarFileBytes(200, 4, {"Kestrel", "Vanta"});
    const std::string path = WriteFile("carcyclopedia.def", original);
    Open(path);
    ShowDialog();
    const QString longName = QString(30, QLatin1Char('Z'));
    EXPECT_EQ(ReplaceAll("Kestrel", longName), "1 string was replaced.");
    EXPECT_EQ(Cell(2, 1), std::string(30, 'Z'));
    // Each of the 30 letters doubles, giving 60 bytes. The refusal comes before anything is
    // written, so the name keeps its 30.
    EXPECT_EQ(ReplaceAll("Z", "ZZ"), "Car name 1 is 60 bytes long; a car name holds at most 32.");
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Error);
    EXPECT_EQ(Cell(2, 1), std::string(30, 'Z'));  // nothing replaced
    CloseDialog();
    ui.saveAction()->trigger();
    std::string expected = original;
    // The first car's name takes 32 bytes from offset 296; the 30 letters are padded with two zero
    // bytes. Every other byte of the file must stay as it was.
    expected.replace(200 + 96, 32, std::string(30, 'Z') + std::string(2, '\0'));
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(FindDialogTest, OpeningEmptiesTheSearchLineOnly) {
    const std::string path = WriteFile("textdb_en.def", words);
    Open(path);
    ShowDialog();
    findUi.searchLine()->setText("search");
    findUi.replaceLine()->setText("find");
    findUi.replacementLine()->setText("replace");
    CloseDialog();
    // Opening the same path again counts as opening a file.
    Open(path);
    EXPECT_EQ(findUi.searchLine()->text(), "");
    EXPECT_EQ(findUi.replaceLine()->text(), "find");
    EXPECT_EQ(findUi.replacementLine()->text(), "replace");
}

TEST(ReplaceIgnoringCaseTest, UpperCasesByTheCodePage) {
    const platform::CodePage western(1252);
    // Matches are taken from left to right without overlap, so "aaa" with "aa" to "b" gives "ba".
    // ß matches only itself and never "SS". ÿ and Ÿ are a pair in windows-1252 although their
    // bytes, FF and 9F, lie far apart. An empty search text leaves the text alone.
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"a", "a", "aa", "aa"},
        {"aaa", "aa", "b", "ba"},
        {"Stra\xDF" "e STRASSE", "\xDF", "ss", "Strasse STRASSE"},
        {"\xFF\x9F", "\xFF", "y", "yy"},
        {"\xB5m", "\xB5", "u", "um"},
        {"\xE9t\xC9", "\xC9", "E", "EtE"},
        {"abc", "", "x", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceIgnoringCase(c.text, c.find, c.replacement, western.UpperCaseTable()), c.result) << c.text;
    }
    // windows-1252 has no capital for ß or µ, so both map to themselves, while ä maps to Ä.
    EXPECT_EQ(western.UpperCase('\xDF'), '\xDF');
    EXPECT_EQ(western.UpperCase('\xB5'), '\xB5');
    EXPECT_EQ(western.UpperCase('\xE4'), '\xC4');
}

}  // namespace
}  // namespace vorla::test
