// The bit-parallel comparison of one text with many against the plain one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "memory/PreparedText.h"
#include "memory/Similarity.h"

namespace vorla::memory::test {
namespace {

// Random texts over a few letters (so that they share much), some of them non-ASCII, a
// surrogate pair among them; lengths across one, two and three blocks of 64.
std::u16string RandomText(std::mt19937& random, std::size_t length) {
    // "a" and "b" stand in the list more than once and so are drawn more often. The upper bound is
    // size - 2 because the array also holds the terminating zero and the distribution includes its
    // bound: 13 code units, indexes 0 to 12.
    static const char16_t kLetters[] = u"abcab a.Ą\u00FCe\xD83D\xDE00";
    std::uniform_int_distribution<std::size_t> letter(0, std::size(kLetters) - 2);
    std::u16string text;
    // Code units are drawn singly, so half of the surrogate pair can appear without the other. The
    // comparison works on code units and has to cope.
    for (std::size_t i = 0; i < length; ++i) text.push_back(kLetters[letter(random)]);
    return text;
}

// A copy of `text` with a few characters changed, added or dropped.
std::u16string Edited(std::mt19937& random, std::u16string text, int edits) {
    // The number of edits is an upper bound for the distance, not the distance itself: a later
    // edit may undo an earlier one, or a letter may be replaced by itself.
    for (int i = 0; i < edits; ++i) {
        // The position may equal the length. An insertion then appends, while dropping and
        // replacing have no character to act on and leave the text alone.
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        const std::u16string letter = RandomText(random, 1);
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
            case 0: text.insert(at, letter); break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text[at] = letter[0];
        }
    }
    return text;
}

int PlainDistance(const std::u16string& a, const std::u16string& b) {
    return IndelDistance(std::span<const char16_t>(a.data(), a.size()), std::span<const char16_t>(b.data(), b.size()));
}

TEST(PreparedTextTest, DistancesAreThePlainOnes) {
    std::mt19937 random(11);
    const std::size_t lengths[] = {0, 1, 5, 63, 64, 65, 100, 128, 129, 190};
    for (const std::size_t length : lengths) {
        for (int round = 0; round < 40; ++round) {
            const std::u16string text = RandomText(random, length);
            const std::u16string other = round % 2 == 0 ? Edited(random, text, round % 7)
                                                        : RandomText(random, lengths[static_cast<std::size_t>(round) % std::size(lengths)]);
            const PreparedText prepared({text, {}});
            const int exact = PlainDistance(text, other);
            EXPECT_EQ(prepared.CharacterDistance(other, 1 << 20), exact) << length << " " << round;
            // With a limit: the distance itself up to it, above it any larger number.
            for (const int limit : {0, 1, 3, exact - 1, exact, exact + 1}) {
                if (limit < 0) continue;
                const int got = prepared.CharacterDistance(other, limit);
                if (exact <= limit) {
                    EXPECT_EQ(got, exact) << length << " " << round << " limit " << limit;
                } else {
                    EXPECT_GT(got, limit) << length << " " << round << " limit " << limit;
                }
            }
            // Words: the characters' codes taken as word numbers.
            const std::vector<std::uint32_t> words(text.begin(), text.end());
            const std::vector<std::uint32_t> otherWords(other.begin(), other.end());
            const PreparedText byWords({text, words});
            EXPECT_EQ(byWords.WordDistance(otherWords),
                      EditDistance(std::span<const std::uint32_t>(words), std::span<const std::uint32_t>(otherWords),
                                   1 << 20))
                << length << " " << round;
        }
    }
}

// PreparedText::Percent must give the same number as the plain SimilarityPercent at every
// threshold, including its answer for pairs below the minimum.
TEST(PreparedTextTest, PercentagesAreSimilarityPercents) {
    std::mt19937 random(5);
    // "Lap" and "lap" differ as characters but not as words, which lets the two halves of the
    // percentage drift apart.
    static const char16_t* const kWords[] = {u"Lap", u"lap", u"race", u"of", u"%d", u"Start", u"speed", u"ąę", u"Über", u"x"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    auto sentence = [&](int count) {
        std::u16string text;
        for (int i = 0; i < count; ++i) text += std::u16string(i == 0 ? u"" : u" ") + kWords[pick(random)];
        return text;
    };
    int matches = 0;
    for (int round = 0; round < 400; ++round) {
        // Unrelated sentences, and copies with a few characters edited.
        const std::u16string textA = sentence(round % 9);
        // A third of the rounds take two unrelated sentences with the same number of words; the
        // others take a copy with 0 to 3 edits.
        const std::u16string textB = round % 3 == 0 ? sentence(round % 9) : Edited(random, textA, round % 4);
        // One dictionary for both texts: word numbers can be compared only when they come from the
        // same one.
        WordDictionary dictionary;
        const std::vector<std::uint32_t> wordsA = WordNumbers(textA, dictionary, true);
        const std::vector<std::uint32_t> wordsB = WordNumbers(textB, dictionary, true);
        const PreparedText prepared({textA, wordsA});
        for (const int minPercent : {0, 51, 70, 85, 99, 100}) {
            int reads = 0;
            // The other text is handed over as a callback, while its words and length are given
            // directly. A pair that these already rule out need not have its text fetched.
            const int got = prepared.Percent(wordsB, textB.size(),
                                             [&] {
                                                 ++reads;
                                                 return std::u16string_view(textB);
                                             },
                                             minPercent);
            EXPECT_EQ(got, SimilarityPercent({textA, wordsA}, {textB, wordsB}, minPercent))
                << "round " << round << " at " << minPercent;
            // Fetching the text may be costly for the caller, so it happens once at most, and not
            // at all is fine too.
            EXPECT_LE(reads, 1);
            // Counted for each threshold: a pair at 80 percent adds three, for the minimums 0, 51
            // and 70; at the higher ones its result falls below 70.
            matches += got >= 70 ? 1 : 0;
        }
    }
    EXPECT_GT(matches, 200);  // the pairs reach the thresholds often enough to test them
}

}  // namespace
}  // namespace vorla::memory::test
