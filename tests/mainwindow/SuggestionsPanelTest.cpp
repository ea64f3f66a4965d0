// The memory's panes on their own, over a document and a session without a window.
#include <QAction>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "../memory/MemoryTestSupport.h"
#include "data/TableLayout.h"
#include "document/Document.h"
#include "document/EditingSession.h"
#include "mainwindow/SuggestionsPanel.h"
#include "memory/TranslationMemory.h"
#include "platform/CodePage.h"
#include "texts/UiTexts.h"
#include "widgets/CodePageCodec.h"

namespace vorla::test {
namespace {

using memory::test::Unit;

// Builds the panel over a file pair in which rows 2 and 3 are still English, and a memory that
// knows a translation for just these two. With no window to pass on moves, a test calls
// followCurrentEntry itself after moving the session.
class SuggestionsPanelTest : public ::testing::Test {
protected:
    SuggestionsPanelTest() {
        // The temporary memory is gone at the end of this statement, so the database is closed
        // before the panel gets its path.
        memory::TranslationMemory(memoryPath).Add({Unit("Load game", "Wczytaj gr\xC4\x99", "en", "pl", "old/textdb_pl.def", "2"),
                                                   Unit("Quit", "Wyj\xC5\x9B" "cie", "en", "pl", "old/textdb_pl.def", "3")});
        panel.setMemoryPath(memoryPath);
        panel.setCodePages(polish, english);
        panel.applyTexts(TextsOf(kEnglish), false);
    }
    QListWidget* List(const char* name) const { return parent.findChild<QListWidget*>(QString::fromLatin1(name)); }
    // The first action must be enabled as well, so a count of 0 could never be reached; the wait
    // gives up after 8 seconds.
    bool WaitForSuggestions(int count) {
        return QTest::qWaitFor([&] { return panel.suggestionActions()[0]->isEnabled() && SuggestionCount() == count; }, 8000);
    }
    // An action is enabled only while there is a suggestion for it, so the enabled ones give the
    // count.
    int SuggestionCount() const {
        int count = 0;
        for (QAction* action : panel.suggestionActions()) count += action->isEnabled() ? 1 : 0;
        return count;
    }

    // The order of the members matters: each is built from ones above it, and the panel, being
    // last, is destroyed first, while the document, session and parent it was given still exist.
    TempDir dir;
    const std::string memoryPath = dir.File("memory.sqlite");
    const std::unique_ptr<Document> document = memory::test::OpenPair(
        dir, "textdb_pl.def", {{1, "Nowa gra"}, {2, "Load game"}, {3, "Quit"}, {99999999, ""}}, "textdb_en.def",
        {{1, "New game"}, {2, "Load game"}, {3, "Quit"}, {99999999, ""}}, 1250, 1252);
    platform::CodePage polish{1250};
    platform::CodePage english{1252};
    CodePageCodec codec{polish};
    EditingSession session{*document, codec};
    QWidget parent;
    SuggestionsPanel panel{&parent, *document, session, [](const std::function<void()>& handler) { handler(); }, nullptr};
};

TEST_F(SuggestionsPanelTest, OffersTheMemorysTranslationAndPutsItIntoTheLine) {
    // The spies are set up before the move, or they would miss the signal that followCurrentEntry
    // sends.
    QSignalSpy room(&panel, &SuggestionsPanel::roomChanged);
    QSignalSpy inserted(&panel, &SuggestionsPanel::suggestionInserted);
    ASSERT_FALSE(session.MoveTo(2));
    panel.followCurrentEntry();
    // Checked before any waiting: the room is asked for at once, not when the first suggestion
    // arrives.
    ASSERT_EQ(room.count(), 1);  // a reference is open: the lists want room
    EXPECT_TRUE(room.at(0).at(0).toBool());
    EXPECT_TRUE(panel.wantsRoom());
    ASSERT_TRUE(WaitForSuggestions(1));
    const QListWidget* suggestions = List("ListSuggestions");
    ASSERT_NE(suggestions, nullptr);
    // The line begins with the suggestion's number and how well its source matches, 100 % here as
    // "Load game" is in the memory word for word; where it came from stands at the end.
    EXPECT_TRUE(suggestions->item(0)->text().startsWith(QString::fromUtf8("1  100 %  Wczytaj grę")))
        << suggestions->item(0)->text().toStdString();
    EXPECT_TRUE(suggestions->item(0)->text().endsWith(QStringLiteral("old/textdb_pl.def, 2")));

    panel.suggestionActions()[0]->trigger();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(session.LineText(), "Wczytaj gr\xC4\x99");  // the line as typed
    panel.suggestionActions()[1]->trigger();          // there is no second: nothing happens
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(SuggestionsPanelTest, HintsTheExactTranslationsOfOtherRows) {
    // Row 1 is current while the hint is expected on row 3, which shows that hints don't depend on
    // the current entry.
    ASSERT_FALSE(session.MoveTo(1));
    panel.followCurrentEntry();
    // The hints come a moment after the last change, for every row at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.hintTip(3).isEmpty(); }, 8000));
    EXPECT_EQ(panel.hintTip(3), TextsOf(kEnglish).memory.tipExactHint.arg(QString::fromUtf8("Wyjście"),
                                                                           QStringLiteral("old/textdb_pl.def, 3")));
    // Asked only after the hint of row 3 has arrived, so an empty tip means nothing was found, not
    // that the search is still running.
    EXPECT_TRUE(panel.hintTip(1).isEmpty());  // "New game" is in no memory
}

}  // namespace
}  // namespace vorla::test
