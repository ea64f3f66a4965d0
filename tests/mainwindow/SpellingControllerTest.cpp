// Spelling on its own, without the window: a document, an editor line and a dictionary of
// the test's own; unknown words underlined and marked, a word made known, a missing or
// damaged dictionary named.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ProgressSink.h"
#include "document/Document.h"
#include "document/EditingSession.h"
#include "mainwindow/GrowingTextLine.h"
#include "mainwindow/SpellingController.h"
#include "platform/CodePage.h"
#include "spelling/SpellChecker.h"
#include "support/TestFiles.h"
#include "texts/UiTexts.h"
#include "widgets/CodePageCodec.h"

namespace vorla::test {
namespace {

std::vector<std::pair<int, int>> Pairs(const std::vector<spelling::WordRange>& words) {
    std::vector<std::pair<int, int>> pairs;
    for (const spelling::WordRange& word : words) pairs.emplace_back(word.start, word.length);
    return pairs;
}

// The words the line draws underlined.
std::vector<std::pair<int, int>> Drawn(const GrowingTextLine& line) {
    std::vector<std::pair<int, int>> pairs;
    for (const QTextEdit::ExtraSelection& mark : line.extraSelections()) {
        if (mark.format.underlineStyle() != QTextCharFormat::WaveUnderline) continue;
        pairs.emplace_back(mark.cursor.selectionStart(), mark.cursor.selectionEnd() - mark.cursor.selectionStart());
    }
    return pairs;
}

// A Polish file of three rows, the second with an unknown word, and the controls the
// controller works in; the dictionary only when a test writes it.
struct SpellingBench {
    SpellingBench() {
        std::filesystem::create_directories(FsPath(dir.File("dictionaries")));
        WriteBytes(dir.File("textdb_pl.def"), TextDbBytes({{1, "Nowa gra"}, {2, "Nowa grra"}, {3, "Opcje"}}));
        document.SetCodePageNumber(1250);
    }
    void WriteDictionary(const std::string& folder = "dictionaries") const {
        std::filesystem::create_directories(FsPath(dir.File(folder)));
        WriteBytes(dir.File(folder + "/pl_PL.aff"), "SET UTF-8\nTRY aeioyzcnwrstgjkl\n");
        WriteBytes(dir.File(folder + "/pl_PL.dic"), "3\nnowa\ngra\nopcje\n");
    }
    // Dictionaries are looked for in "dictionaries", then in "more".
    MemoryPlaces Places() const {
        return {dir.File("memory.sqlite"), {dir.File("dictionaries"), dir.File("more")}, dir.Path()};
    }
    // The file opened and the controller told, as the window does.
    SpellingController& Open() {
        NullProgress progress;
        EXPECT_TRUE(session.Open(dir.File("textdb_pl.def"), progress).loaded);
        controller = std::make_unique<SpellingController>(
            SpellingController::Controls{&editorLine, &referenceLine, &dictionaryMenu, &missingLabel}, document,
            document.Spelling(), session, Places(), [](const std::function<void()>& handler) { handler(); }, nullptr);
        controller->setCodePages(codePage, codePage);
        controller->applyTexts(TextsOf(kEnglish));
        controller->fileOpened();
        return *controller;
    }

    TempDir dir;
    const platform::CodePage codePage{1250};
    CodePageCodec codec{codePage};
    Document document;
    EditingSession session{document, codec};
    GrowingTextLine editorLine;
    GrowingTextLine referenceLine;
    QMenu dictionaryMenu;
    QLabel missingLabel;
    std::unique_ptr<SpellingController> controller;  // goes first: it refers to all above
};

TEST(SpellingControllerTest, UnknownWordsAreUnderlinedAndTheirRowsMarked) {
    SpellingBench bench;
    bench.WriteDictionary();
    SpellingController& spelling = bench.Open();
    EXPECT_EQ(spelling.language(), "pl");
    EXPECT_TRUE(bench.missingLabel.isHidden());

    struct Case {
        const char* line;
        const char* reference;
        std::vector<std::pair<int, int>> underlined;
    };
    const Case cases[] = {
        {"Nowa gra", "", {}},
        {"Nowa grra", "", {{5, 4}}},
        {"Grra nowa opcje xyz", "", {{0, 4}, {16, 3}}},
        // Placeholders, tags and the reference's words are not checked.
        {"%d <B>gra</B> Vroom", "Vroom!", {}},
    };
    for (const Case& test : cases) {
        bench.referenceLine.setText(QString::fromUtf8(test.reference));
        bench.editorLine.setText(QString::fromUtf8(test.line));
        EXPECT_EQ(Pairs(spelling.underlined()), test.underlined) << test.line;
        EXPECT_EQ(Drawn(bench.editorLine), test.underlined) << test.line;
        // Filled anew with the same text (an Apply that stays), the words stay underlined.
        bench.editorLine.setText(QString::fromUtf8(test.line));
        EXPECT_EQ(Drawn(bench.editorLine), test.underlined) << test.line;
    }

    // The few rows were checked at once; only the second has an unknown word.
    const SpellingMarks& marks = bench.document.Spelling();
    EXPECT_EQ(marks.UncheckedCount(), 0);
    EXPECT_FALSE(marks.Misspelled(1));
    EXPECT_TRUE(marks.Misspelled(2));
    EXPECT_FALSE(marks.Misspelled(3));
    EXPECT_EQ(spelling.misspelledTip(2), "Spelling: grra");
    EXPECT_EQ(spelling.misspelledTip(1), "");
}

TEST(SpellingControllerTest, AWordMadeKnownIsUnderlinedNoMoreAndItsRowsAreCheckedAgain) {
    struct Case {
        const char* item;
        std::string wordList;  // what the personal word list holds afterwards
    };
    const Case cases[] = {
        {"AddToDictionary", "grra\n"},
        {"IgnoreWord", ""},  // for this session only
    };
    for (const Case& test : cases) {
        SpellingBench bench;
        bench.WriteDictionary();
        SpellingController& spelling = bench.Open();
        bench.editorLine.setText(QStringLiteral("Nowa grra"));
        ASSERT_EQ(Pairs(spelling.underlined()), (std::vector<std::pair<int, int>>{{5, 4}})) << test.item;
        ASSERT_TRUE(bench.document.Spelling().Misspelled(2)) << test.item;
        QSignalSpy marksChanged(&spelling, &SpellingController::marksChanged);
        QSignalSpy countsChanged(&spelling, &SpellingController::countsChanged);

        std::unique_ptr<QMenu> menu(spelling.editorMenu(6));
        QAction* item = menu->findChild<QAction*>(test.item);
        ASSERT_NE(item, nullptr) << test.item;
        item->trigger();

        EXPECT_TRUE(spelling.underlined().empty()) << test.item;
        EXPECT_FALSE(bench.document.Spelling().Misspelled(2)) << test.item;
        EXPECT_EQ(bench.document.Spelling().UncheckedCount(), 0) << test.item;
        // The grid and the counts are told of the row.
        ASSERT_FALSE(marksChanged.isEmpty()) << test.item;
        EXPECT_EQ(marksChanged.last(), (QList<QVariant>{2, 2})) << test.item;
        EXPECT_FALSE(countsChanged.isEmpty()) << test.item;
        const std::string list = bench.dir.File("words_pl.txt");
        EXPECT_EQ(Exists(list) ? ReadBytes(list) : std::string(), test.wordList) << test.item;
    }
}

TEST(SpellingControllerTest, AMissingDictionaryIsNamedUntilItIsThere) {
    SpellingBench bench;
    SpellingController& spelling = bench.Open();
    EXPECT_EQ(spelling.language(), "");
    EXPECT_FALSE(bench.missingLabel.isHidden());
    if (spelling::kDictionariesFromPackages) {
        EXPECT_EQ(bench.missingLabel.text(), "No spelling dictionary for \"pl\": install hunspell-pl.");
    } else {
        // Windows has no packages: the files and where to put them.
        EXPECT_EQ(bench.missingLabel.text(),
                  QStringLiteral("No spelling dictionary for \"pl\": put pl_PL.aff and pl_PL.dic into %1.")
                      .arg(QDir::toNativeSeparators(QString::fromStdString(bench.dir.File("dictionaries")))));
    }
    bench.editorLine.setText(QStringLiteral("Nowa grra"));
    EXPECT_TRUE(spelling.underlined().empty());
    EXPECT_EQ(bench.document.Spelling().MisspelledCount(), 0);

    // The dictionary put in its place is found when the places are given again.
    bench.WriteDictionary();
    spelling.setPlaces(bench.Places());
    EXPECT_EQ(spelling.language(), "pl");
    EXPECT_TRUE(bench.missingLabel.isHidden());
    EXPECT_TRUE(bench.document.Spelling().Misspelled(2));
}

TEST(SpellingControllerTest, ADamagedDictionaryIsNamedAndTheNextPlacesOneUsed) {
    struct Case {
        const char* name;
        bool another;  // an intact dictionary in the next place
    };
    for (const Case& test : {Case{"alone", false}, Case{"with another", true}}) {
        SpellingBench bench;
        bench.WriteDictionary();
        // A word list without its count: Hunspell would take it and know no word.
        WriteBytes(bench.dir.File("dictionaries/pl_PL.dic"), "nowa\ngra\nopcje\n");
        if (test.another) bench.WriteDictionary("more");
        SpellingController& spelling = bench.Open();
        EXPECT_EQ(spelling.language(), test.another ? "pl" : "") << test.name;
        const QString folder = QDir::toNativeSeparators(QString::fromStdString(bench.dir.File("dictionaries")));
        EXPECT_FALSE(bench.missingLabel.isHidden()) << test.name;
        EXPECT_EQ(bench.missingLabel.text(), QStringLiteral("The dictionary pl_PL in %1 could not be read.").arg(folder))
            << test.name;
        bench.editorLine.setText(QStringLiteral("Nowa grra"));
        const std::vector<std::pair<int, int>> underlined =
            test.another ? std::vector<std::pair<int, int>>{{5, 4}} : std::vector<std::pair<int, int>>();
        EXPECT_EQ(Pairs(spelling.underlined()), underlined) << test.name;
        EXPECT_EQ(bench.document.Spelling().Misspelled(2), test.another) << test.name;
        EXPECT_FALSE(bench.document.Spelling().Misspelled(1)) << test.name;
        spelling.applyTexts(TextsOf(kGerman));
        EXPECT_EQ(bench.missingLabel.text(),
                  QStringLiteral("Das Wörterbuch pl_PL in %1 konnte nicht gelesen werden.").arg(folder))
            << test.name;
    }
}

}  // namespace
}  // namespace vorla::test
