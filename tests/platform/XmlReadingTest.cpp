// Qt's XML reader kept to the file: inline text read in a loop, external entities refused.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "platform/XmlReading.h"
#include "support/TestFiles.h"

namespace vorla::platform {
namespace {


// The reader on the first <t> of `document`.
void ToText(QXmlStreamReader& xml) {
    // Each call goes into the next child element, so <r><t> takes two: r fails the name test and t
    // ends the loop. An end tag or a reading error makes the call return false, which ends the
    // loop as well, without a <t>.
    while (xml.readNextStartElement() && xml.name() != u"t") {}
}

TEST(XmlReadingTest, InlineTextIsWhatQtsRecursiveReadingGives) {
    // The pieces go between <t> and </t> as raw markup, so each must be well formed by itself.
    // They cover nothing at all, nested elements, comments and instructions inside the text,
    // character references, CDATA, kept blanks, empty elements and an entity used both directly
    // and inside a child.
    const std::string cases[] = {
        "",
        "plain",
        "<b>bold</b> and <i>it<u>al</u>ic</i>!",
        "a<!-- a comment --><?pi data?>b",
        "&lt;B&gt; &amp; &#13;&#x1F3C1; <![CDATA[<raw> & ]]>",
        "\n  blanks  \n<ph/><ph></ph>",
        "X&inner;Y<g>&inner;</g>",
        vorla::test::NestedElements(50, "g", "deep") + "tail",
    };
    for (const std::string& content : cases) {
        // The DTD declares `inner` so that &inner; resolves in both readers, and <after> gives the
        // last check below something to find behind </t>.
        const QByteArray document = QByteArray::fromStdString(
            "<!DOCTYPE r [<!ENTITY inner \"in\">]><r><t>" + content + "</t><after>x</after></r>");
        QXmlStreamReader qt(document);
        ToText(qt);
        // Qt's own reading supplies the expected text, so no result is written by hand. It needs a
        // reader of its own, because reading moves it past the element.
        const QString expected = qt.readElementText(QXmlStreamReader::IncludeChildElements);
        QXmlStreamReader ours(document);
        ToText(ours);
        EXPECT_EQ(ReadInlineText(ours), expected) << content;
        EXPECT_FALSE(ours.hasError()) << content;
        // Both leave the reader on the element's end.
        EXPECT_TRUE(ours.isEndElement() && ours.name() == u"t") << content;
        // A reader left inside <t>, or already past <after>, would not come to <after> here, so a
        // caller can go on with the next sibling.
        EXPECT_TRUE(ours.readNextStartElement() && ours.name() == u"after") << content;
    }
}

TEST(XmlReadingTest, NestingPastTheLimitIsAnErrorAtItsLine) {
    // The depth counts the <g> elements inside <t>, not <t> itself: three of them pass a limit of
    // 3 and a fourth is refused. The same two edges are tried at kMaxInlineDepth.
    const struct {
        int depth;
        int limit;
        bool refused;
    } cases[] = {
        {3, 3, false},
        {4, 3, true},
        {kMaxInlineDepth, kMaxInlineDepth, false},
        {kMaxInlineDepth + 1, kMaxInlineDepth, true},
        {100000, kMaxInlineDepth, true},  // far past what recursion survives
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const QByteArray document =
            QByteArray::fromStdString("<r>\n<t>a\n" + vorla::test::NestedElements(c.depth, "g", "x") + "b</t></r>");
        QXmlStreamReader xml(document);
        ToText(xml);
        const QString text = ReadInlineText(xml, c.limit);
        EXPECT_EQ(xml.hasError(), c.refused);
        if (c.refused) {
            EXPECT_EQ(xml.lineNumber(), 3);
            EXPECT_EQ(xml.errorString(), QStringLiteral("<t> holds elements nested more than %1 deep").arg(c.limit));
        } else {
            EXPECT_EQ(text, QStringLiteral("a\nxb"));
        }
    }
}

// What reading `document` whole gives: its text, the guard's refusal, or the reader's error.
std::string ReadGuarded(const std::string& document) {
    // The guard is built on the reader before the first token, so the DTD, where entities are
    // declared, passes under its eyes too.
    QXmlStreamReader xml(QByteArray::fromStdString(document));
    ExternalEntityGuard guard(xml);
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        // The check follows each token before any of its text is taken, so a refusal is returned
        // in place of the text gathered so far. It also comes before the reader's own error is
        // looked at.
        if (const std::optional<XmlRefusal> refusal = guard.Check()) {
            return "line " + std::to_string(refusal->line) + ": " + refusal->message;
        }
        if (xml.isCharacters()) text += xml.text();
        // Attributes come with the start tag, so their values stand before the element's text: <r
        // a="&car;">X&car;Y gives StrelaXStrelaY.
        for (const QXmlStreamAttribute& attribute : xml.attributes()) text += attribute.value();
    }
    // atEnd() is true after an error as well as at the real end, so the two are told apart here.
    if (xml.hasError()) return "error: " + xml.errorString().toStdString();
    return text.toStdString();
}

TEST(XmlReadingTest, ExternalEntitiesAreRefusedAndInternalOnesRead) {
    const struct {
        const char* name;
        std::string document;
        std::string expected;
    } cases[] = {
        {"external, declared and used", "<!DOCTYPE r [\n<!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n]>\n<r>X&xxe;Y</r>",
         "line 2: external entity \"xxe\" is not allowed"},
        {"external, declared only", "<!DOCTYPE r [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n<r>XY</r>",
         "line 1: external entity \"xxe\" is not allowed"},
        {"public, among others", "<!DOCTYPE r [\n<!ENTITY pubx \"x\">\n<!ENTITY   pub\nPUBLIC \"-//x\" \"x.txt\">\n\n]><r/>",
         "line 3: external entity \"pub\" is not allowed"},
        {"a parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"x.dtd\">]><r/>",
         "line 1: external entity \"p\" is not allowed"},
        {"unparsed", "<!DOCTYPE r [<!NOTATION gif SYSTEM \"gif\"><!ENTITY pic SYSTEM \"a.gif\" NDATA gif>]><r/>",
         "line 1: external entity \"pic\" is not allowed"},
        {"undeclared, an external DTD's", "<!DOCTYPE r SYSTEM \"r.dtd\">\n<r>\nX&u;Y</r>",
         "line 3: external entity \"u\" is not allowed"},
        {"undeclared, in an attribute", "<!DOCTYPE r SYSTEM \"r.dtd\">\n\n<r a=\"&v;\">X</r>",
         "line 3: external entity \"v\" is not allowed"},
        {"undeclared, inside an internal one", "<!DOCTYPE r SYSTEM \"r.dtd\" [<!ENTITY i \"&u;\">]>\n<r>X&i;Y</r>",
         "line 2: external entity \"u\" is not allowed"},
        // Without an external DTD the reader refuses an undeclared entity itself.
        {"undeclared, no DTD", "<r>X&u;Y</r>", "error: Entity 'u' not declared."},
        {"internal", "<!DOCTYPE r [<!ENTITY car \"Strela\">]><r a=\"&car;\">X&car;Y&amp;&#65;</r>", "StrelaXStrelaY&A"},
        {"an external DTD, predefined entities", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&lt;B&gt;</r>", "<B>"},
        {"billion laughs",
         "<!DOCTYPE r [<!ENTITY a \"" + std::string(100, 'a') +
             "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><r>&d;</r>",
         "error: Entity expands to more characters than the entity expansion limit."},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadGuarded(c.document), c.expected) << c.name;
}

}  // namespace
}  // namespace vorla::platform
