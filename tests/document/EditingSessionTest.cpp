#include "document/EditingSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ProgressSink.h"
#include "document/TextCodec.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TextDbBytes;

// A code page of ASCII only: every other character is refused, every byte shown as itself.
class AsciiCodec final : public TextCodec {
public:
    std::string Decode(std::string_view bytes) const override { return std::string(bytes); }
    std::optional<std::string> Encode(std::string_view text) const override {
        // Asks Unencodable, so both functions agree on what is refused.
        if (!Unencodable(text).empty()) return std::nullopt;
        return std::string(text);
    }
    std::vector<std::string> Unencodable(std::string_view text) const override {
        std::vector<std::string> characters;
        for (const char byte : text) {
            if (static_cast<unsigned char>(byte) >= 0x80) {
                // One entry is enough to signal a refusal, and stopping here avoids a second one
                // for the next byte of the same UTF-8 character.
                characters.push_back("?");
                break;
            }
        }
        return characters;
    }
};

class EditingSessionTest : public ::testing::Test {
protected:
    void OpenText(const std::vector<test::TextEntry>& entries) {
        test::WriteBytes(path, TextDbBytes(entries));
        ASSERT_TRUE(session.Open(path, progress).loaded);
    }
    void OpenCars(const std::vector<std::string>& names) {
        // Points `path` at the car file for the rest of the test, so later reads through `path`
        // mean that file.
        path = dir.File("carindex.def");
        test::WriteBytes(path, test::CarFileBytes(164, static_cast<int>(names.size()) + 2, names));
        ASSERT_TRUE(session.Open(path, progress).loaded);
    }
    std::string Cell(int row) const { return std::string(document.Table().Cell(2, row)); }

    test::TempDir dir;
    std::string path = dir.File("textdb_en.def");
    NullProgress progress;
    Document document;
    AsciiCodec codec;
    // Has to come after `document` and `codec`: members are built in order of declaration and the
    // session is given both.
    EditingSession session{document, codec};
};

TEST_F(EditingSessionTest, TypedTextIsAppliedAsItsOwnStepBeforeAnyMove) {
    OpenText({{10, "ten"}, {20, "twenty"}, {30, "thirty"}});
    int notifications = 0;
    session.SetChangeHandler([&] { ++notifications; });
    EXPECT_EQ(session.CurrentRow(), 1);
    EXPECT_EQ(session.LineText(), "ten");

    session.Type("ten!");
    EXPECT_TRUE(session.HasTypedText());
    // The commands hand back a refusal if there is one, so a false result means that the move went
    // through.
    EXPECT_FALSE(session.MoveTo(2));
    EXPECT_EQ(Cell(1), "ten!");
    EXPECT_EQ(session.CurrentRow(), 2);
    EXPECT_EQ(session.LineText(), "twenty");
    EXPECT_GT(notifications, 0);

    // Other commands that change the row apply it too, each as an undoable step.
    session.Type("twenty?");
    // Two steps result: the text goes into row 2 first, then the entry is added as row 4 and
    // becomes current.
    EXPECT_FALSE(session.AddEntry("forty"));
    EXPECT_EQ(Cell(2), "twenty?");
    EXPECT_EQ(session.CurrentRow(), 4);
    session.Type("forty!");
    EXPECT_FALSE(session.DeleteEntry());  // applied, then the entry goes
    // Row 4 was the last one, so the current row falls back to 3.
    EXPECT_EQ(session.CurrentRow(), 3);
    session.Undo();  // the deletion: the restored entry is current, with the typed text
    EXPECT_EQ(session.CurrentRow(), 4);
    EXPECT_EQ(session.LineText(), "forty!");
    // Takes back the apply that came before the deletion, not the addition of the entry.
    session.Undo();
    EXPECT_EQ(session.LineText(), "forty");

    // Reset all changes throws typed text away with the rest, and its undo brings it back.
    session.Type("forty?");
    ASSERT_TRUE(session.ResetAllChanges(progress).loaded);
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_EQ(session.LineText(), "ten");
    session.Undo();
    // Checks the table and not the line: the undo of the reset gives back a table that already
    // contains the typed text.
    EXPECT_EQ(Cell(4), "forty?");
}

// The line is filled anew when typed text becomes a step, also where its text stays the
// same: the typing is then the document's to take back, not the line's.
TEST_F(EditingSessionTest, TheLineIsFilledAnewWhenItsTextBecomesAStep) {
    OpenText({{10, "ten"}, {20, "twenty"}});
    auto filled = [&, fills = session.LineFills()]() mutable {
        const bool anew = session.LineFills() != fills;
        fills = session.LineFills();
        return anew;
    };
    session.Type("ten!");
    session.NoteKey();
    EXPECT_FALSE(filled()) << "typing";
    session.RevertLine();
    EXPECT_FALSE(filled()) << "Escape: the stored text back, nothing applied";
    session.Type("ten!");
    EXPECT_FALSE(session.ApplyAndMoveOn(0));  // Enter on the last row: the row stays
    EXPECT_EQ(session.LineText(), "ten!");
    EXPECT_TRUE(filled()) << "Enter on the last row";
    session.Type("ten?");
    EXPECT_FALSE(session.Apply());
    EXPECT_TRUE(filled()) << "Apply";
    session.Undo();
    EXPECT_TRUE(filled()) << "Undo";
    EXPECT_FALSE(session.MoveTo(2));
    EXPECT_TRUE(filled()) << "a move";
    // Another program's change of the stored text leaves the typing the line's own.
    session.Type("twenty!");
    session.DocumentChanged();
    EXPECT_FALSE(filled()) << "the document changed under typed text";
    EXPECT_EQ(session.LineText(), "twenty!");
}

TEST_F(EditingSessionTest, RefusedTextsStopTheMoveAndTheSaveAndKeepTheRow) {
    OpenText({{10, "ten"}, {20, "twenty"}});
    // The last letter is two bytes in UTF-8, both above 0x7F, which the codec refuses.
    session.Type("caf\xc3\xa9");
    const std::optional<TextRefusal> refused = session.MoveTo(2);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, TextRefusal::Reason::Unencodable);
    EXPECT_EQ(session.CurrentRow(), 1);
    EXPECT_EQ(session.LineText(), "caf\xc3\xa9");
    // A save applies the line first, so the same refusal stops it before the file is written.
    EXPECT_TRUE(session.Save(progress).refusal);
    EXPECT_EQ(test::ReadBytes(path), TextDbBytes({{10, "ten"}, {20, "twenty"}}));

    session.RevertLine();  // Escape: the stored text is back and nothing is typed
    EXPECT_EQ(session.LineText(), "ten");
    EXPECT_FALSE(session.MoveTo(2));
    // Neither the refused text nor the reverted line may have left a step in the document.
    EXPECT_FALSE(document.Modified());
}

TEST_F(EditingSessionTest, CarNamesLongerThanTheirFieldAreRefusedEverywhere) {
    OpenCars({"Alpha", "Beta"});
    const std::string name32(32, 'x');
    // A name may fill the field with 32 bytes; 33 is the first length refused.
    const std::string name33(33, 'x');
    session.Type(name33);
    const std::optional<TextRefusal> applied = session.Apply();
    ASSERT_TRUE(applied);
    // The refusal carries the row and the length, here row 1 and 33 bytes.
    EXPECT_EQ(*applied, (TextRefusal{TextRefusal::Reason::CarNameTooLong, 1, 33, {}}));
    EXPECT_EQ(Cell(1), "Alpha");
    session.Type(name32);
    EXPECT_FALSE(session.Apply());
    EXPECT_EQ(Cell(1), name32);

    ByteCaseMap sameCase{};
    // Maps each byte to itself, which makes the search exact about case.
    for (std::size_t byte = 0; byte < sameCase.size(); ++byte) sameCase[byte] = static_cast<unsigned char>(byte);
    const ReplaceResult replaced = session.ReplaceAll("Beta", std::string(40, 'B'), sameCase);
    ASSERT_TRUE(replaced.refusal);
    EXPECT_EQ(replaced.refusal->row, 2);
    EXPECT_EQ(replaced.refusal->length, 40u);
    // The replacement is refused as a whole, so the name keeps its old text.
    EXPECT_EQ(Cell(2), "Beta");
    // Calls the document directly, past the session: the limit is enforced there too, and by an
    // exception instead of a returned refusal.
    EXPECT_THROW(document.Import({{2, std::string(33, 'y')}}, {}), TextRefused);
    EXPECT_EQ(Cell(2), "Beta");
}

TEST_F(EditingSessionTest, AvailabilityFollowsTheDocumentAndTheLine) {
    using A = CommandAvailability;
    EXPECT_EQ(session.Availability(), A{});  // no document: nothing
    // The flags that an open text file with one entry and no changes has; the states below are
    // built by adding to it.
    const auto text = [] {
        A can;
        can.editing = can.adding = can.findReplace = can.openReference = can.exchange = true;
        return can;
    };
    OpenText({{10, "ten"}});
    EXPECT_EQ(session.Availability(), text());  // one entry: it can't be deleted

    session.NoteKey();  // any key: Apply, but nothing to save
    A keyed = text();
    keyed.apply = true;
    EXPECT_EQ(session.Availability(), keyed);

    session.Type("typed");  // typed text can be saved, which applies it
    A typed = keyed;
    typed.save = true;
    EXPECT_EQ(session.Availability(), typed);
    EXPECT_TRUE(session.SaveQuestionNeeded());

    EXPECT_FALSE(session.Apply());
    A applied = text();
    // Applying ends the pending state, so `apply` goes off while save, reset and undo become
    // possible.
    applied.save = applied.resetAll = applied.undo = true;
    EXPECT_EQ(session.Availability(), applied);

    EXPECT_FALSE(session.AddEntry("second"));
    A two = applied;
    two.deleteString = true;
    EXPECT_EQ(session.Availability(), two);

    ASSERT_TRUE(session.Save(progress).Saved());
    A saved = text();
    // Saving removes `save` and `resetAll` because nothing differs from the file, but the steps
    // can still be undone.
    saved.deleteString = saved.undo = true;
    EXPECT_EQ(session.Availability(), saved);

    OpenCars({"Alpha"});
    A car = text();
    // Car entries cannot be added. Undo is gone as well, since opening another file starts a new
    // history.
    car.adding = false;
    EXPECT_EQ(session.Availability(), car);
}

TEST_F(EditingSessionTest, AWriteProtectedFileIsSavedOnlyWhenItsProtectionMayGo) {
    OpenText({{10, "ten"}});
    session.Type("changed");
    ASSERT_FALSE(session.Apply());
    test::MakeReadOnly(path);
    if (!document.WriteProtected()) GTEST_SKIP() << "no write protection here";
    const SessionSaveResult refused = session.Save(progress);
    EXPECT_TRUE(refused.outcome.writeProtected);
    EXPECT_EQ(test::ReadBytes(path), TextDbBytes({{10, "ten"}}));
    // The refused save must leave the change pending, otherwise the second attempt would have
    // nothing to write.
    EXPECT_TRUE(document.Modified());
    // The extra argument is the permission to lift the write protection.
    EXPECT_TRUE(session.Save(progress, true).Saved());
    EXPECT_EQ(test::ReadBytes(path), TextDbBytes({{10, "changed"}}));
}

}  // namespace
}  // namespace vorla
