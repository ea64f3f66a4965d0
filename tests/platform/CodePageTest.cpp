#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/SystemLanguage.h"
#include "platform/Charset.h"
#ifdef _WIN32
#include "platform/WindowsSupport.h"
#endif

namespace vorla::platform {
namespace {

// Some code pages leave bytes undefined, such as 0x81 in 1252. Each of these still needs a
// character of its own: if two bytes shared one replacement character, Encode could not tell which
// to give back. The size of 256 shows that each byte becomes exactly one UTF-16 unit.
TEST(CodePageTest, EveryByteSurvivesTheWayThroughText) {
    for (int number = 1250; number <= 1258; ++number) {
        const CodePage codePage(number);
        std::string all(256, '\0');
        for (int value = 0; value < 256; ++value) all[static_cast<std::size_t>(value)] = static_cast<char>(value);
        const QString text = codePage.Decode(all);
        EXPECT_EQ(text.size(), 256) << number;
        EXPECT_EQ(codePage.Encode(text), all) << number;
    }
}

TEST(CodePageTest, DecodesByTheCodePageAndReplacesWhatItCannotHold) {
    const CodePage western(1252);
    EXPECT_EQ(western.Decode("\x80 \xE4\xDF"), QString::fromUtf8("€ äß"));
    EXPECT_EQ(western.Encode(QString::fromUtf8("€ äß")), "\x80 \xE4\xDF");
    // The emoji is a surrogate pair, two units in a QString, but gives one '?', so three
    // characters that cannot be held become three marks before the "x".
    EXPECT_EQ(western.Encode(QString::fromUtf8("őЖ😀x")), "???x");
    const CodePage cyrillic(1251);
    EXPECT_EQ(cyrillic.Decode("\xC6"), QString::fromUtf8("Ж"));
    EXPECT_EQ(cyrillic.Encode(QString::fromUtf8("Жä")), "\xC6?");
}

// Whole words end where the code page's letters, digits and combining marks (and '_') do.
TEST(CodePageTest, WordBytesAreTheLettersDigitsAndMarksOfTheCodePage) {
    const struct {
        int number;
        std::string words;
        std::string others;
    } cases[] = {
        {1252, "aZ09_\xE9\xDF\x8A", std::string(" '.,:-\x92\xD7\xA0\0", 10)},  // é ß Š; ’ × no-break space
        {1250, "\xB3\xB9\x9C", "\xF7\xA7"},                                     // ł ą ś; ÷ §
        {1251, "\xC6\xE6", "\x96\xAB"},                                         // Ж ж; – «
        {1258, "\xCC\xDE\xD2", "\xAB"},                                         // combining accents; «
    };
    for (const auto& c : cases) {
        const CodePage codePage(c.number);
        for (const char byte : c.words) {
            EXPECT_TRUE(codePage.WordByteTable()[static_cast<unsigned char>(byte)]) << c.number << " " << int(byte & 0xFF);
        }
        for (const char byte : c.others) {
            EXPECT_FALSE(codePage.WordByteTable()[static_cast<unsigned char>(byte)]) << c.number << " " << int(byte & 0xFF);
        }
    }
}

TEST(CharsetTest, CharsetNamesOfFilesDecodeAndEncodeEverywhere) {
    // No code page can mean two things: UTF-8 is a valid charset without one here, while an
    // unknown name is no charset at all. A null text marks the unknown name, for which only the
    // lookup and IsValid are checked.
    const struct {
        const char* name;
        std::optional<int> codePage;
        const char* bytes;
        const char16_t* text;
    } cases[] = {
        {"windows-1250", 1250, "\xB3\xB9", u"\u0142\u0105"},
        {"CP1251", 1251, "\xC0", u"\u0410"},
        {"ISO-8859-2", 28592, "\xB3", u"\u0142"},
        {"iso8859-15", 28605, "\xA4", u"\u20AC"},
        {"KOI8-R", 20866, "\xC1", u"\u0430"},
        {"ISO8859-2", 28592, "mo\xBFna", u"mo\u017Cna"},  // as a Hunspell dictionary names it
        {"TIS620-2533", 874, "\xA1", u"\u0E01"},
        {"UTF-8", std::nullopt, "\xC5\x82", u"\u0142"},
        {"x-nothing", std::nullopt, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodePageOfCharset(QString::fromLatin1(c.name)), c.codePage);
        Charset charset(QString::fromLatin1(c.name));
        EXPECT_EQ(charset.IsValid(), c.text != nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(charset.Decode(QByteArrayView(c.bytes)), QString::fromUtf16(c.text));
            EXPECT_EQ(charset.TryEncode(QString::fromUtf16(c.text)), QByteArray(c.bytes));
            // What the set cannot hold is refused, never turned into '?'.
            if (c.codePage) {
                // A Chinese character, which none of the single-byte sets in the table holds.
                // UTF-8 can encode it and is left out by the condition above.
                EXPECT_EQ(charset.TryEncode(QStringLiteral("\u4E2D")), std::nullopt);
            }
        }
    }
}

// Texts are decoded one by one with the same converter (a PO file's strings, a dictionary's
// suggestions): a text cut inside a character must not change the next one.
TEST(CharsetTest, EachTextIsDecodedOnItsOwn) {
    using namespace std::string_view_literals;
    const struct {
        const char* name;
        std::string_view cut;   // "r" and a character cut short
        std::string_view next;  // "E", which would end the cut one if it were carried over
    } cases[] = {
        {"UTF-8", "r\xF3"sv, "E"sv},
        {"Shift_JIS", "r\x82"sv, "E"sv},
        {"UTF-16LE", "r\0\x3D"sv, "E\0"sv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Charset charset(QString::fromLatin1(c.name));
        // Qt on Windows has no ICU: of these it knows only the Unicode forms.
        if (!charset.KnownToQt() && std::string_view(c.name) == "Shift_JIS") continue;
        ASSERT_TRUE(charset.KnownToQt());
        const auto view = [](std::string_view bytes) { return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())); };
        // The broken character leaves a mark (Qt's own converters) or nothing (ICU's).
        const QString cut = charset.Decode(view(c.cut));
        EXPECT_TRUE(cut == u"r" || cut == u"r\uFFFD") << cut.toStdString();
        EXPECT_EQ(charset.Decode(view(c.next)), QStringLiteral("E"));
    }
    Charset utf8(QStringLiteral("UTF-8"));
    for (const char* text : {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"}) {
        EXPECT_EQ(utf8.Decode(QByteArrayView(text)), QStringLiteral("\uFEFFx")) << "a leading U+FEFF is kept";
    }
}

// An identifier holds the language in its low ten bits and the region above them: 1031 is 0x0407
// and 3079 is 0x0C07, both German. A region without an entry falls back to the language's main one
// (de_BE to 1031, fr_SN to 1036), and an unknown language, "C" or an empty name to 1033. The
// encoding after the dot does not matter, but "@latin" does: it moves Serbian from 1251 to 1250.
TEST(SystemLanguageTest, LocalesGiveWindowsLanguageIdentifiers) {
    const struct {
        const char* locale;
        std::uint16_t id;
        int codePage;
    } cases[] = {
        {"de_DE.UTF-8", 1031, 1252}, {"de", 1031, 1252},           {"de_AT", 3079, 1252},
        {"de_CH.UTF-8", 2055, 1252}, {"de_LU", 4103, 1252},        {"de_LI", 5127, 1252},
        {"de_BE", 1031, 1252},       {"en_US.UTF-8", 1033, 1252},  {"en_GB", 2057, 1252},
        {"C", 1033, 1252},           {"POSIX", 1033, 1252},        {"C.UTF-8", 1033, 1252},
        {"", 1033, 1252},            {"xx_YY", 1033, 1252},        {"pl_PL.UTF-8", 1045, 1250},
        {"cs_CZ", 1029, 1250},       {"ru_RU.UTF-8", 1049, 1251},  {"uk_UA", 1058, 1251},
        {"el_GR", 1032, 1253},       {"tr_TR", 1055, 1254},        {"sr_RS", 3098, 1251},
        {"sr_RS@latin", 2074, 1250}, {"fr_CA.UTF-8", 3084, 1252},  {"fr_SN", 1036, 1252},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageIdForLocale(c.locale), c.id) << c.locale;
        EXPECT_EQ(AnsiCodePageForLanguageId(c.id), c.codePage) << c.locale;
    }
    EXPECT_EQ(LocaleNameForLanguageId(1031), "de_DE");
    EXPECT_EQ(LocaleNameForLanguageId(3079), "de_AT");
    // The way back is not an exact inverse: Russian comes without a region, and an unknown
    // identifier gives "en_US".
    EXPECT_EQ(LocaleNameForLanguageId(1049), "ru");
    EXPECT_EQ(LocaleNameForLanguageId(9999), "en_US");
}

#ifdef _WIN32
TEST(SystemLanguageTest, TheLanguageAndCodePageAreWindows) {
    const LANGID userInterface = ::GetUserDefaultUILanguage();
    // Inside this namespace the plain name is the platform layer's own function; the leading ::
    // picks the one of Windows. The language of the user interface comes first, the system's only
    // when there is none.
    EXPECT_EQ(GetSystemDefaultLangID(), userInterface != 0 ? userInterface : ::GetSystemDefaultLangID());
    const auto ansi = static_cast<int>(::GetACP());
    // The system's code page may lie outside the range, as 65001 does when Windows is set to
    // UTF-8. Then the one belonging to the language is expected.
    if (ansi >= kFirstWindowsCodePage && ansi <= kLastWindowsCodePage) {
        EXPECT_EQ(SystemAnsiCodePage(), ansi);
    } else {
        EXPECT_EQ(SystemAnsiCodePage(), AnsiCodePageForLanguageId(GetSystemDefaultLangID()));
    }
    OverrideSystemLanguageForTests(1049);
    EXPECT_EQ(GetSystemDefaultLangID(), 1049);
    // Zero takes the override away. Without this the Russian setting would stay for the tests that
    // run later in the same process.
    OverrideSystemLanguageForTests(0);
    EXPECT_EQ(GetSystemDefaultLangID(), userInterface != 0 ? userInterface : ::GetSystemDefaultLangID());
}

// The code page from Windows' converters: every character a byte stands for comes back as
// that byte; what has no byte of its own is refused, never given a look-alike by best fit
// ('L' for 'Ł' in 1252) nor turned into '?'.
TEST(CodePageTest, WindowsTablesRefuseWhatTheCodePageCannotHold) {
    const struct {
        int number;
        const char16_t* held;
        const char16_t* refused;
    } cases[] = {
        {1252, u"\u00e4\u00df\u20ac\u0152", u"\u0141\u03a9\u0416\u4e2d"},
        {1250, u"\u0141\u010d\u0151", u"\u00e6\u03a9\u0416"},
        {1251, u"\u0416\u0451\u20ac", u"\u00e4\u03a9\u0141"},
        {1253, u"\u03a9\u03ac", u"\u0416\u00e4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const CodePage codePage(c.number);
        for (const char16_t* character = c.held; *character != 0; ++character) {
            const QString text = QString(QChar(*character));
            const std::optional<std::string> bytes = codePage.TryEncode(text);
            ASSERT_TRUE(bytes.has_value()) << text.toStdString();
            EXPECT_EQ(codePage.Decode(*bytes), text);
        }
        for (const char16_t* character = c.refused; *character != 0; ++character) {
            // The "x" can be encoded, so this shows that a single bad character refuses the whole
            // text and that only the bad one is listed.
            const QString text = QStringLiteral("x") + QChar(*character);
            EXPECT_FALSE(codePage.TryEncode(text).has_value()) << text.toStdString();
            EXPECT_EQ(codePage.UnencodableCharacters(text), QStringList{QString(QChar(*character))});
        }
    }
}
#else
TEST(SystemLanguageTest, LcAllBeforeLcMessagesBeforeLang) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    bool had[3];
    // An unset variable and one set to nothing are kept apart, so that each can be put back as it
    // was. The value is copied because the pointer from getenv may not outlive the setenv calls
    // below.
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        if (had[i]) saved[i] = value;
    }
    ::setenv("LC_ALL", "de_AT.UTF-8", 1);
    ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    ::setenv("LANG", "en_GB.UTF-8", 1);
    // Each step takes away the variable that decided before, so the next in rank must answer:
    // de_AT, then de_DE, then en_GB. The environment has to be read anew on each call, as a
    // remembered answer would stay at 3079.
    EXPECT_EQ(GetSystemDefaultLangID(), 3079);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(GetSystemDefaultLangID(), 1031);
    ::setenv("LC_MESSAGES", "", 1);
    // An empty variable counts as unset, so LANG decides.
    EXPECT_EQ(GetSystemDefaultLangID(), 2057);
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANG");
    EXPECT_EQ(GetSystemDefaultLangID(), 1033);
    // The checks above are EXPECTs and do not leave the test when they fail, so the environment is
    // put back in that case too.
    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            ::setenv(names[i], saved[i].c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}
#endif

}  // namespace
}  // namespace vorla::platform
