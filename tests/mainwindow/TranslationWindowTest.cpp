// Translating against a reference file in the window.
#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "EditorFixture.h"
#include "data/TextDb.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/EntryGrid.h"

namespace vorla::test {
namespace {

class TranslationWindowTest : public EditorTest {
protected:
    EntryTableModel* Model() { return ui.grid()->Model(); }
    int Row() { return mainWindow.session().CurrentRow(); }
    void OpenReference(const std::string& path) {
        dialogs.chosenFiles.push_back(QString::fromStdString(path));
        ui.openReferenceAction()->trigger();
    }
    // The texts of the number column in the rows the grid shows.
    QStringList ShownNumbers() {
        QStringList numbers;
        for (int row = 0; row < Model()->rowCount(); ++row) numbers << Model()->index(row, 0).data().toString();
        return numbers;
    }

    const std::string english =
        WriteFile("textdb_en.def", TextDbBytes({{1, "Start"}, {2, "%d cars"}, {3, "Exit"}, {4, "Back"}, {EndMarkerId, "END"}}));
    const std::string polishBytes =
        TextDbBytes({{1, "Start"}, {2, "Auta"}, {3, "Wyj\x9C" "cie"}, {9, "Nowy"}, {4, ""}, {EndMarkerId, "END"}});
    const std::string polish = WriteFile("textdb_pl.def", polishBytes);
};

TEST_F(TranslationWindowTest, TheReferenceBesideEveryEntry) {
    Open(polish);
    EXPECT_FALSE(ui.closeReferenceAction()->isEnabled());
    EXPECT_FALSE(ui.nextUntranslatedAction()->isEnabled());
    EXPECT_EQ(Model()->columnCount(), 3);
    ASSERT_TRUE(ui.openReferenceAction()->isEnabled());

    OpenReference(english);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.openRequests.back().title, "Open reference...");
    ASSERT_EQ(Model()->columnCount(), 4);
    EXPECT_EQ(Model()->headerData(3, Qt::Horizontal).toString(), "Reference");
    // With the system's separators (on Windows '\\', whatever the dialog gave).
    EXPECT_EQ(Model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QDir::toNativeSeparators(QString::fromStdString(english)));
    EXPECT_EQ(Model()->index(1, 3).data().toString(), "%d cars");
    EXPECT_EQ(Model()->index(3, 3).data().toString(), "");  // ID 9: not in the reference
    EXPECT_EQ(Model()->flags(Model()->index(1, 3)), Qt::ItemIsEnabled);  // shown, never current
    EXPECT_TRUE(ui.referenceLine()->isVisible());
    EXPECT_EQ(ui.referenceLine()->text(), "Start");
    EXPECT_EQ(ui.statusCountsLabel()->text(), "5 entries: 2 untranslated, 1 with warnings, 1 not in the reference");
    EXPECT_TRUE(Model()->index(1, 2).data(Qt::ToolTipRole).toString().startsWith("Warning: the placeholders"));
    EXPECT_EQ(Model()->index(0, 2).data(Qt::ToolTipRole).toString(),
              "Untranslated: the same text as the reference, or empty");
    EXPECT_TRUE(Model()->index(0, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(Model()->index(2, 2).data(Qt::BackgroundRole).isValid());  // translated

    // The current row's warnings in words; German follows the language choice.
    QTest::keyClick(ui.editorLine(), Qt::Key_Down);
    EXPECT_EQ(ui.referenceLine()->text(), "%d cars");
    EXPECT_EQ(ui.rowInfoLabel()->text(), "the placeholders (%d, %s, ...) differ from the reference");
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(ui.rowInfoLabel()->text(), "die Platzhalter (%d, %s, ...) weichen von der Referenz ab");
    EXPECT_EQ(ui.statusCountsLabel()->text(), "5 Einträge: 2 unübersetzt, 1 mit Warnungen, 1 nicht in der Referenz");
    EXPECT_EQ(Model()->headerData(3, Qt::Horizontal).toString(), "Referenz");
    ui.languageItems()->button(kEnglish)->click();

    // An edit that fixes the warning updates the counts; the reference is never written.
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "%d aut");
    ui.applyAction()->trigger();
    EXPECT_EQ(ui.statusCountsLabel()->text(), "5 entries: 2 untranslated, 0 with warnings, 1 not in the reference");
    EXPECT_EQ(ui.rowInfoLabel()->text(), "");
    const std::string referenceBytes = ReadBytes(english);
    ui.saveAction()->trigger();
    EXPECT_EQ(ReadBytes(english), referenceBytes);

    ui.closeReferenceAction()->trigger();
    EXPECT_EQ(Model()->columnCount(), 3);
    EXPECT_FALSE(ui.referenceLine()->isVisible());
    EXPECT_EQ(ui.statusCountsLabel()->text(), "");
    EXPECT_FALSE(Model()->index(0, 2).data(Qt::BackgroundRole).isValid());
}

TEST_F(TranslationWindowTest, AReferenceOfAnotherKindIsRefusedWithAMessage) {
    Open(polish);
    OpenReference(WriteFile("carindex.def", CarFileBytes(164, 4, {"A", "B"})));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "carindex.def cannot be the reference: it is of the kind \"carindex\", the open file of the kind \"text\".");
    EXPECT_EQ(Model()->columnCount(), 3);
    OpenReference(WriteFile("broken.def", "bad"));
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("broken.def is not a valid Vorla text file!\n"));
    EXPECT_FALSE(ui.closeReferenceAction()->isEnabled());
}

TEST_F(TranslationWindowTest, NextUntranslatedWrapsAndTheFilterKeepsTheRealRows) {
    Open(polish);
    OpenReference(english);
    // Ctrl+J goes on after the current row and wraps at the end, passing the end marker.
    QStringList visited;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(ui.editorLine(), Qt::Key_J, Qt::ControlModifier);
        visited << QString::number(Row());
    }
    EXPECT_EQ(visited, (QStringList{"5", "1", "5"}));

    ui.filterUntranslatedAction()->trigger();
    EXPECT_EQ(ShownNumbers(), (QStringList{"1", "5"}));  // numbering stays
    EXPECT_EQ(Row(), 5);
    QTest::keyClick(ui.editorLine(), Qt::Key_Up);  // moves among the shown rows
    EXPECT_EQ(Row(), 1);
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "Start!");
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);  // applies to the real row, moves on to the next shown
    EXPECT_EQ(mainWindow.document().Table().Cell(2, 1), "Start!");
    EXPECT_EQ(Row(), 5);
    EXPECT_EQ(ShownNumbers(), (QStringList{"1", "5"}));  // an edited row stays in view

    ui.deleteEntryAction()->trigger();  // Delete string works on the real rows and the filter is applied anew
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 6);
    // Nothing is left to translate: every row shows again rather than none.
    EXPECT_EQ(ShownNumbers(), (QStringList{"1", "2", "3", "4", "5"}));
    ui.filterWarningsAction()->trigger();
    EXPECT_EQ(ShownNumbers(), (QStringList{"2"}));
    EXPECT_EQ(Row(), 2);
    ui.filterAllAction()->trigger();
    EXPECT_EQ(ShownNumbers().size(), 5);
}

TEST_F(TranslationWindowTest, RowsTheFilterHidesAreShownWhenACommandGoesThere) {
    Open(polish);
    OpenReference(english);
    ui.filterWarningsAction()->trigger();
    EXPECT_EQ(ShownNumbers(), (QStringList{"2"}));
    ui.findReplaceAction()->trigger();  // Find by text reaches a hidden row: every row shows again
    findUi.searchLine()->setText("Nowy");
    findUi.findButton()->click();
    findUi.closeButton()->click();
    EXPECT_EQ(Row(), 4);
    EXPECT_TRUE(ui.filterAllAction()->isChecked());
    EXPECT_EQ(Model()->rowCount(), 6);

    ui.filterUntranslatedAction()->trigger();
    ui.addLine()->setText("new");
    ui.addEntryAction()->trigger();  // a new entry is in no reference; it is shown all the same
    EXPECT_EQ(Row(), 6);
    EXPECT_EQ(ui.grid()->currentIndex().row(), 5);

    // A document of another kind closes the reference, and the filter with it.
    ui.filterUntranslatedAction()->trigger();
    dialogs.answers = {MessageAnswer::No};
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"A", "B"})));
    EXPECT_EQ(mainWindow.document().Reference(), nullptr);
    EXPECT_TRUE(ui.filterAllAction()->isChecked());
    EXPECT_EQ(Model()->rowCount(), 2);
}

TEST_F(TranslationWindowTest, ACarNameCountsItsBytesBesideItsReference) {
    const std::string cars = WriteFile("carindex.def", CarFileBytes(164, 4, {"Strela", "Vanta"}));
    Open(cars);
    EXPECT_EQ(ui.bytesLabel()->text(), "");  // without a reference the window is as it was
    OpenReference(WriteFile("carindex_en.def", CarFileBytes(164, 4, {"Strela", "Vanta"})));
    EXPECT_EQ(ui.bytesLabel()->text(), "6 of 32 bytes");
    QTest::keyClicks(ui.editorLine(), " GT");
    EXPECT_EQ(ui.bytesLabel()->text(), "9 of 32 bytes");
}

TEST_F(TranslationWindowTest, AnotherCodePageShowsOtherCharactersForTheSameBytes) {
    Open(polish);
    QTest::keyClick(ui.editorLine(), Qt::Key_Down);
    QTest::keyClick(ui.editorLine(), Qt::Key_Down);
    EXPECT_EQ(ui.editorLine()->text(), QString::fromUtf8("Wyjście"));  // windows-1250, from the file's name
    auto* western = mainWindow.findChild<QAction*>("CodePage1252");
    ASSERT_NE(western, nullptr);
    western->trigger();
    EXPECT_EQ(ui.editorLine()->text(), QString::fromUtf8("Wyjœcie"));
    EXPECT_EQ(mainWindow.document().CodePageNumber(), 1252);
    auto* centralEuropean = mainWindow.findChild<QAction*>("CodePage1250");
    ASSERT_NE(centralEuropean, nullptr);
    centralEuropean->trigger();
    EXPECT_EQ(ui.editorLine()->text(), QString::fromUtf8("Wyjście"));
    EXPECT_EQ(Model()->index(2, 2).data().toString(), QString::fromUtf8("Wyjście"));
    EXPECT_EQ(mainWindow.document().CodePageNumber(), 1250);

    // Polish text can be stored now, and the other bytes stay as they were.
    TypeOverEditorLine(QString::fromUtf8("Wyjście ł"));
    ui.applyAction()->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    ui.saveAction()->trigger();
    EXPECT_EQ(ReadBytes(polish), TextDbBytes({{1, "Start"}, {2, "Auta"}, {3, "Wyj\x9C" "cie \xB3"}, {9, "Nowy"}, {4, ""},
                                              {EndMarkerId, "END"}}));
}

TEST_F(TranslationWindowTest, ExportAndImportThroughTheFileMenu) {
    Open(polish);
    OpenReference(english);
    ASSERT_TRUE(ui.exportAction()->isEnabled());
    const std::string exported = dir.File("pl");  // typed without an extension
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(exported), 2});
    ui.exportAction()->trigger();
    EXPECT_EQ(dialogs.exchangeRequests.back().filters.size(), 4);
    EXPECT_TRUE(dialogs.exchangeRequests.back().save);
    const std::string xliff = ReadBytes(exported + ".xlf");
    EXPECT_NE(xliff.find("<source>%d cars</source>"), std::string::npos);
    // With the reference open, what is still untranslated goes out untranslated.
    EXPECT_NE(xliff.find("<source>Start</source>\n                <target state=\"needs-translation\"/>"),
              std::string::npos);
    EXPECT_NE(xliff.find("<target state=\"translated\">Auta</target>"), std::string::npos);
    EXPECT_NE(xliff.find("target-language=\"pl\""), std::string::npos);

    // An import is one step: undone at once, and the file stays as it is until Save.
    const std::string csv = WriteFile("pl.csv", "context,source,target\n2,x,%d aut\n3,x,\n10,x,y\n");
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(csv), 2});
    ui.importAction()->trigger();
    // The keys skipped and not in the file, and the warnings of each text, in the details.
    EXPECT_EQ(dialogs.messages.back().text, "1 changed, 0 unchanged, 1 skipped, 1 not in the file\n"
                                            "1 with warnings (see the details)");
    EXPECT_EQ(dialogs.messages.back().details, "Skipped: 3\nNot in the file: 10\n"
                                               "2: the placeholders (%d, %s, ...) differ from the reference");
    EXPECT_EQ(mainWindow.document().Table().Cell(2, 2), "%d aut");
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    EXPECT_EQ(ReadBytes(polish), polishBytes);
    ui.undoAction()->trigger();
    EXPECT_EQ(mainWindow.document().Table().Cell(2, 2), "Auta");
    EXPECT_FALSE(ui.undoAction()->isEnabled());

    // A broken file or texts the code page can't hold change nothing and say why.
    dialogs.exchangeFiles.push_back(
        ChosenExchangeFile{QString::fromStdString(WriteFile("bad.csv", "context,source\n1,x\n")), 2});
    ui.importAction()->trigger();
    EXPECT_EQ(dialogs.messages.back().text.toStdString(),
              "bad.csv is not a valid file of its format at line 1: the header names no \"context\" or no "
              "\"target\" column");
    dialogs.exchangeFiles.push_back(
        ChosenExchangeFile{QString::fromStdString(WriteFile("pl2.csv", "context,source,target\n1,x,œ\n")), 2});
    ui.importAction()->trigger();
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("These texts cannot be stored in windows-1250"));
    EXPECT_FALSE(ui.undoAction()->isEnabled());
}

// The game's own catalogue carries no keys of ours: with the reference open its units are
// offered a match by their source texts.
TEST_F(TranslationWindowTest, AnImportWithoutOurKeysOffersToMatchBySourceText) {
    const std::string po = WriteFile("game.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                                "msgid \"Exit\"\nmsgstr \"Wyjd\xC5\xBA\"\n\n"
                                                "msgid \"%d cars\"\nmsgstr \"%d aut\"\n\n"
                                                "msgid \"Nothing\"\nmsgstr \"Nic\"\n");
    auto import = [&] {
        dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(po), 0});
        dialogs.messages.clear();
        ui.importAction()->trigger();
    };
    Open(polish);
    import();  // without a reference: said, nothing asked
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.back().text,
              QString::fromUtf8("0 changed, 0 unchanged, 0 skipped, 3 not in the file\nNone of the units carries a key "
                                "of this file. Matching them by their source texts to the entries needs a reference "
                                "(File \u2192 Open reference...)."));
    EXPECT_EQ(dialogs.messages.back().details, "Not in the file: \"Exit\", \"%d cars\", \"Nothing\"");

    OpenReference(english);
    dialogs.answers = {MessageAnswer::No};
    import();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.front().text, "None of the 3 units of game.po carries a key of this file. Match them "
                                             "by their source texts instead, to the entries whose reference text is "
                                             "the same?");
    EXPECT_EQ(dialogs.messages.front().icon, MessageIcon::Question);
    EXPECT_EQ(dialogs.messages.front().buttons, MessageButtons::YesNo);
    EXPECT_EQ(dialogs.messages.back().text, "0 changed, 0 unchanged, 0 skipped, 3 not in the file");
    EXPECT_FALSE(ui.undoAction()->isEnabled());

    dialogs.answers = {MessageAnswer::Yes};
    import();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.back().text, "2 changed, 0 unchanged, 0 skipped, 1 not in the file");
    EXPECT_EQ(dialogs.messages.back().details, "Not in the file: \"Nothing\"");
    EXPECT_EQ(mainWindow.document().Table().Cell(2, 2), "%d aut");
    EXPECT_EQ(mainWindow.document().Table().Cell(2, 3), "Wyjd\x9F");
    ui.undoAction()->trigger();  // one step, as every import
    EXPECT_EQ(mainWindow.document().Table().Cell(2, 3), "Wyj\x9C" "cie");
}

TEST_F(TranslationWindowTest, ARefusedImportNamesTheFirstTextsAndListsTheRestInItsDetails) {
    std::vector<TextEntry> many;
    for (int id = 1; id <= 300; ++id) many.push_back({id, "x"});
    Open(WriteFile("textdb_many.def", TextDbBytes(many)));
    // 300 texts the code page can't hold: ten in the box, the rest in its scrolling details.
    std::string csv = "context,source,target\n";
    for (int key = 1; key <= 300; ++key) csv += std::to_string(key) + ",x,\xC5\x82\n";
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(WriteFile("pl.csv", csv)), 2});
    ui.importAction()->trigger();
    const ScriptedDialogs::Shown& refused = dialogs.messages.back();
    EXPECT_EQ(refused.icon, MessageIcon::Error);
    const QStringList lines = refused.text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "These texts cannot be stored in windows-1252; nothing was changed:");
    EXPECT_EQ(lines[1], QString::fromUtf8("1: \"ł\" (U+0142)"));
    EXPECT_EQ(lines[11], "... and 290 more (see the details)");
    EXPECT_EQ(refused.details.count(QLatin1Char('\n')), 299);
    EXPECT_TRUE(refused.details.endsWith(QString::fromUtf8("300: \"ł\" (U+0142)")));
    EXPECT_FALSE(ui.undoAction()->isEnabled());

    // A car name beyond its 32 bytes, in German.
    const std::string carsBytes = CarFileBytes(164, 5, {"Strela", "Vanta", "Orsa"});
    const std::string cars = WriteFile("carindex.def", carsBytes);
    Open(cars);
    ui.languageItems()->button(kGerman)->click();
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{
        QString::fromStdString(WriteFile("cars.csv", "context,source,target\n3,x," + std::string(60, 'y') + "\n")), 0});
    ui.importAction()->trigger();
    EXPECT_EQ(dialogs.messages.back().text,
              QString::fromUtf8("Es wurde nichts geändert:\nAutoname 3 ist 60 Bytes lang; ein Autoname fasst höchstens 32."));
    EXPECT_FALSE(ui.undoAction()->isEnabled());
    ui.languageItems()->button(kEnglish)->click();
    EXPECT_EQ(ReadBytes(cars), carsBytes);
}

TEST_F(TranslationWindowTest, TheWindowGrowsAndTheColumnsFitTheirWidestValues) {
#ifdef _WIN32
    GTEST_SKIP() << "the widths follow the fonts' metrics, and Wine's fonts measure a few pixels apart from Linux's";
#endif
    Open(polish);
    const QSize designed = mainWindow.size();
    EXPECT_EQ(mainWindow.minimumSize(), designed);
    mainWindow.resize(designed + QSize(300, 200));
    QTRY_COMPARE(mainWindow.size(), designed + QSize(300, 200));
    EXPECT_EQ(ui.grid()->height(), 130 + 200);
    EXPECT_EQ(ui.grid()->columnWidth(2), 545 + 300 - 106 - (ui.grid()->columnWidth(1) - 55));
    // The end marker's ID fits its column, and so does a wider one added later.
    const QFontMetrics metrics(ui.grid()->font());
    EXPECT_GE(ui.grid()->columnWidth(1), metrics.horizontalAdvance("99999999"));
    // An entry added beyond 99,999 widens the number column for its sixth digit.
    std::vector<TextEntry> many;
    for (int id = 1; id <= 99'999; ++id) many.push_back({id, "x"});
    Open(WriteFile("textdb_many.def", TextDbBytes(many)));
    const int padding = 2 * metrics.averageCharWidth();
    EXPECT_EQ(ui.grid()->columnWidth(0), metrics.horizontalAdvance("99999") + padding);
    ui.addLine()->setText("one more");
    ui.addEntryAction()->trigger();
    EXPECT_EQ(ui.grid()->columnWidth(0), metrics.horizontalAdvance("999999") + padding);
}

}  // namespace
}  // namespace vorla::test
