/*
 * Tests XML::DOCUMENT through in-memory files and an archive. Each test builds or loads a
 * document, saves it to text and checks the bytes, or loads the text back and checks what
 * survives. They cover the declaration and the one-space indent, re-encoding to UTF-8, and error
 * reports that leave an empty root behind. They also check the depth, size and node bounds, the
 * escaping of values XML cannot hold, and replacing archive entries. A separate QXmlStreamReader
 * checks the declaration, so the result does not depend on how the document itself parses.
 */
#include "framework/xml/xmldocument.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/files/ramfile.h"
#include "framework/documents/applnarchive.h"
#include "framework/xml/xmlelement.h"

namespace {

// Saves into a fresh RAMFILE, expects save to report 1, and returns exactly the bytes written, so
// tests can compare texts byte for byte.
std::string saved(XML::DOCUMENT& document)
{
    RAMFILE file;
    EXPECT_EQ(document.save(file), 1);
    return std::string(reinterpret_cast<char*>(file.buffer), static_cast<size_t>(file.length));
}

// Loads the text's bytes through a RAMFILE and passes on load's 1 or 0; errors may be null, as
// most tests pass.
int loadtext(XML::DOCUMENT& document, const std::string& text, std::ostream* errors)
{
    RAMFILE file(const_cast<char*>(text.data()), static_cast<int>(text.size()));
    return document.load(file, errors);
}

// Builds depth nested empty elements. For example, 3 gives "<a><a><a></a></a></a>", which is 3
// levels deep.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

} // namespace

// A new document is only the declaration and the root: the root's start is followed at once by its
// end, with no child or text between them.
TEST(XmlDocument, ANewDocumentIsTheDeclarationAndAnEmptyRoot)
{
    XML::DOCUMENT document("WORKSPACE");
    const std::string text = saved(document);
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    ASSERT_EQ(reader.readNext(), QXmlStreamReader::StartDocument);
    EXPECT_EQ(reader.documentVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(reader.documentEncoding(), QStringLiteral("UTF-8"));
    EXPECT_TRUE(reader.isStandaloneDocument());
    ASSERT_EQ(reader.readNext(), QXmlStreamReader::StartElement);
    EXPECT_EQ(reader.name(), QStringLiteral("WORKSPACE"));
    EXPECT_EQ(reader.readNext(), QXmlStreamReader::EndElement);
}

TEST(XmlDocument, SavesIndentedByOneSpaceAndLoadsBack)
{
    XML::DOCUMENT document("ROOT");
    XML::ELEMENT root(document.documentElement());
    XML::ELEMENT frame(root.appendchild("FRAME"));
    frame.setinteger("activewindow", 2);
    frame.appendchild("WINDOW");
    const std::string text = saved(document);
    // One space per level: FRAME sits one level under the root and WINDOW two levels under it.
    EXPECT_NE(text.find("\n <FRAME activewindow=\"2\">\n  <WINDOW/>\n </FRAME>\n"), std::string::npos)
        << text;

    // The loading document starts with another root tag, so the check shows that load takes the
    // root from the text. Saving again must give the same bytes.
    XML::DOCUMENT back("OTHER");
    ASSERT_EQ(loadtext(back, text, nullptr), 1);
    EXPECT_EQ(back.documentElement().tagName(), QStringLiteral("ROOT"));
    EXPECT_EQ(saved(back), text);
}

// The one Latin-1 byte in the attribute must come back as its two-byte UTF-8 form, and the saved
// declaration must name UTF-8 rather than the encoding the text was read from.
TEST(XmlDocument, ADocumentReadFromAnotherEncodingIsStoredAsUtf8)
{
    XML::DOCUMENT document("ROOT");
    ASSERT_EQ(loadtext(document, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ROOT a=\"Verst\xe4rker\"/>",
                  nullptr),
        1);
    const std::string text = saved(document);
    EXPECT_EQ(text.rfind("<?xml version='1.0' encoding='UTF-8'?>", 0), 0u) << text;
    EXPECT_NE(text.find("Verst\xc3\xa4rker"), std::string::npos) << text;
    XML::DOCUMENT back("ROOT");
    ASSERT_EQ(loadtext(back, text, nullptr), 1);
    EXPECT_STREQ(XML::ELEMENT(back.documentElement()).getattribute("a", ""), "Verst\xc3\xa4rker");
}

// Each failing text is loaded into a document that holds a KEPT child. The load must return 0 and
// write "Error: ...", then "Line l, column c.", as two newline-ended lines. The document must be
// left as an empty root with its old tag.
TEST(XmlDocument, MalformedTextIsReportedOnTwoLinesAndLeavesAnEmptyRoot)
{
    struct CASE {
        const char* what;
        std::string text;
        const char* message;
    };
    const CASE cases[] = {
        { "mismatched tags", "<ROOT>\n  <A></B>\n</ROOT>",
            "Error: Opening and ending tag mismatch.\nLine 2, column " },
        { "nothing", "", "Error: " },
        { "two roots", "<A/><B/>", "Error: Extra content at end of document.\nLine 1, column " },
        { "nested too deep", nested(XML::DOCUMENT::MAXDEPTH + 1),
            "Error: Elements are nested deeper than 256 levels.\nLine 1, column " },
        { "an attribute that never ends", "<ROOT a=\"" + std::string(1 << 19, 'x'), "Error: " },
    };
    for (const CASE& c : cases) {
        XML::DOCUMENT document("PROJECT");
        XML::ELEMENT(document.documentElement()).appendchild("KEPT");
        std::ostringstream errors;
        EXPECT_EQ(loadtext(document, c.text, &errors), 0) << c.what;
        const std::string reported = errors.str();
        EXPECT_EQ(reported.rfind(c.message, 0), 0u) << c.what << ": " << reported;
        EXPECT_EQ(reported.back(), '\n') << c.what;
        EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 2) << c.what;
        EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("PROJECT")) << c.what;
        EXPECT_FALSE(document.documentElement().hasChildNodes()) << c.what;
    }
    // Exactly MAXDEPTH levels is the deepest text that still loads.
    XML::DOCUMENT document("ROOT");
    EXPECT_EQ(loadtext(document, nested(XML::DOCUMENT::MAXDEPTH), nullptr), 1);
}

// The value's length makes the whole text exactly MAXSIZE bytes long, so that text loads. The
// second text is one byte longer and is refused before it is parsed, with a one-line message, and
// the document is emptied to its PROJECT root.
TEST(XmlDocument, HugeAttributesLoadWholeUpToTheBoundAndALongerTextIsNotParsed)
{
    const std::string frame = "<ROOT big=\"\"/>";
    const std::string value(XML::DOCUMENT::MAXSIZE - frame.size(), 'v');
    XML::DOCUMENT document("ROOT");
    ASSERT_EQ(loadtext(document, "<ROOT big=\"" + value + "\"/>", nullptr), 1);
    XML::ELEMENT root(document.documentElement());
    EXPECT_EQ(std::string(root.getattribute("big", "")), value);

    XML::DOCUMENT longer("PROJECT");
    XML::ELEMENT(longer.documentElement()).appendchild("KEPT");
    std::ostringstream errors;
    EXPECT_EQ(loadtext(longer, "<ROOT big=\"" + value + "v\"/>", &errors), 0);
    EXPECT_EQ(errors.str(), "Error: The document is longer than " + std::to_string(XML::DOCUMENT::MAXSIZE) + " bytes.\n");
    EXPECT_EQ(longer.documentElement().tagName(), QStringLiteral("PROJECT"));
    EXPECT_FALSE(longer.documentElement().hasChildNodes());
}

// The values cover control characters including NUL, and tab, newline and carriage return. They
// also cover the two noncharacters at the top of the BMP, lone surrogates, a whole surrogate pair,
// and the escape character itself before text that looks like an escape code. Each value is stored
// twice, as a child's property and as an attribute.
TEST(XmlDocument, WhatXmlCannotHoldIsSavedEscapedAndReadBackAsItWas)
{
    const QString escape(QChar(0xE000));
    const QString values[] = {
        QString("bell") + QChar(7) + "nul" + QChar(0) + "esc" + QChar(0x1B) + "del" + QChar(0x7F),
        QString("tab\tline\ncarriage\r"),
        QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xD800) + "half" + QChar(0xDC00),
        QString::fromUtf8("𝄞 whole pair"),
        escape + "0041 stays as typed, " + escape + "E000 too, and " + escape + "00",
    };
    XML::DOCUMENT document("ROOT");
    XML::ELEMENT root(document.documentElement());
    for (const QString& value : values) {
        XML::ELEMENT(root.appendchild("VALUE")).setproperty("TEXT", value);
        // The attribute count grows by one on each pass, so the values land in A0 to A4 in order.
        root.setAttribute("A" + QString::number(root.attributes().count()), value);
    }
    const std::string text = saved(document);
    // Saving escapes only a copy, so the attribute in memory still holds the raw value.
    EXPECT_TRUE(root.attribute("A0") == values[0]) << "the document in memory is kept";

    XML::DOCUMENT back("OTHER");
    ASSERT_EQ(loadtext(back, text, nullptr), 1) << text;
    const QDomElement read = back.documentElement();
    QDomElement child = read.firstChildElement("VALUE");
    // child steps through the VALUE elements in step with the attribute index i, so value i is
    // checked in both places it was stored.
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i, child = child.nextSiblingElement("VALUE")) {
        EXPECT_TRUE(read.attribute("A" + QString::number(i)) == values[i]) << i;
        QString property;
        XML::ELEMENT(child).getproperty("TEXT", property);
        EXPECT_TRUE(property == values[i]) << i;
    }
}

// The root plus MAXNODES - 1 children makes exactly MAXNODES elements and attributes, which is
// still writable. One attribute more brings the count to MAXNODES + 1, so writabletext, save and
// load all refuse it.
TEST(XmlDocument, ADocumentOfMoreNodesThanLoadTakesIsNeitherSavedNorLoaded)
{
    XML::DOCUMENT document("ROOT");
    XML::ELEMENT root(document.documentElement());
    for (int i = 1; i < XML::DOCUMENT::MAXNODES; ++i)
        root.appendChild(document.createElement("N"));
    std::string refusal;
    const QByteArray text = document.writabletext(&refusal);
    ASSERT_FALSE(text.isEmpty()) << refusal;
    XML::DOCUMENT back("OTHER");
    EXPECT_EQ(loadtext(back, text.toStdString(), nullptr), 1);

    root.setAttribute("ONEMORE", "1");
    EXPECT_TRUE(document.writabletext(&refusal).isEmpty());
    EXPECT_EQ(refusal, "it would hold 262145 elements and attributes, more than the 262144 a document may hold");
    RAMFILE file;
    // A refused save writes nothing at all, so the file stays empty.
    EXPECT_EQ(document.save(file), 0);
    EXPECT_EQ(file.length, 0);

    // Inserts the attribute just after the five characters of "<ROOT", so the loaded text holds
    // the same MAXNODES + 1 that save refused.
    const std::string more = text.toStdString().replace(text.indexOf("<ROOT") + 5, 0, " ONEMORE=\"1\"");
    std::ostringstream errors;
    EXPECT_EQ(loadtext(back, more, &errors), 0);
    EXPECT_EQ(errors.str().rfind("Error: The document holds more than 262144 elements and attributes.\n", 0), 0u)
        << errors.str();
}

// A missing entry loads as 0 and leaves the document's own root. Saving a long text and then a
// short one must leave only the short text in the entry.
TEST(XmlDocument, ArchiveEntriesAreReadAndReplacedWhole)
{
    APPLNARCHIVE archive;
    XML::DOCUMENT document("ROOT");
    EXPECT_EQ(document.load(archive, "PROJECT.XML", nullptr), 0);
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("ROOT"));

    XML::ELEMENT(document.documentElement()).setproperty("TEXT", std::string(1000, 't').c_str());
    EXPECT_EQ(document.save(archive, "PROJECT.XML", nullptr), 1);
    document.zap();
    EXPECT_EQ(document.save(archive, "PROJECT.XML", nullptr), 1) << "a shorter text replaces a longer one";

    XML::DOCUMENT back("OTHER");
    EXPECT_EQ(back.load(archive, "PROJECT.XML", nullptr), 1);
    EXPECT_EQ(back.documentElement().tagName(), QStringLiteral("ROOT"));
    EXPECT_FALSE(back.documentElement().hasChildNodes());
}

// A 16-byte block cannot hold even the declaration, so the write falls short, save returns 0 and
// the file's 0x80 flag is set.
TEST(XmlDocument, SavingIntoAFileThatIsFullSetsItsErrorFlag)
{
    XML::DOCUMENT document("ROOT");
    char block[16];
    RAMFILE small(block, sizeof block);
    EXPECT_EQ(document.save(small), 0);
    EXPECT_TRUE(small.testflags(0x80));
}

// import returns an element that belongs to the document but has no parent. An unclosed fragment
// and one nested too deep both give a null element.
TEST(XmlDocument, ImportsAFragmentAsALooseElement)
{
    XML::DOCUMENT document("ROOT");
    const QDomElement element = document.import(QStringLiteral("<WINDOW type=\"3\"><VIEW/></WINDOW>"));
    ASSERT_FALSE(element.isNull());
    EXPECT_EQ(element.attribute(QStringLiteral("type")), QStringLiteral("3"));
    EXPECT_FALSE(element.firstChildElement(QStringLiteral("VIEW")).isNull());
    EXPECT_TRUE(element.parentNode().isNull());
    EXPECT_EQ(element.ownerDocument(), document);
    EXPECT_TRUE(document.import(QStringLiteral("<WINDOW>")).isNull());
    EXPECT_TRUE(document.import(QString::fromStdString(nested(XML::DOCUMENT::MAXDEPTH + 1))).isNull());
}

// The seeds of the fuzz target: sound documents load, damaged ones are refused with a message, and
// entities that expand without bound stop at the parser's limit.
TEST(XmlDocument, TheFuzzSeedsLoadOrAreRefused)
{
    struct CASE {
        const char* file;
        int loads;
    };
    const CASE cases[] = {
        { "workspace.xml", 1 },
        { "blanks.xml", 1 },
        { "hugeattribute.xml", 1 },
        { "deepnesting.xml", 0 },
        { "unterminated.xml", 0 },
        { "entities.xml", 0 },
    };
    // Each seed is read as raw bytes from the corpus directory relative to VKT_TEST_SOURCE_DIR. An
    // empty read fails the test, so a file that cannot be found is never treated as an empty
    // document.
    for (const CASE& c : cases) {
        std::ifstream in(std::string(VKT_TEST_SOURCE_DIR) + "/../fuzz/corpus/" + c.file, std::ios::binary);
        const std::string text { std::istreambuf_iterator<char>(in), {} };
        ASSERT_FALSE(text.empty()) << c.file;
        XML::DOCUMENT document("ROOT");
        std::ostringstream errors;
        EXPECT_EQ(loadtext(document, text, &errors), c.loads) << c.file << ": " << errors.str();
        // A message is written when loading fails, and only then.
        EXPECT_EQ(errors.str().empty(), c.loads == 1) << c.file;
    }
}
