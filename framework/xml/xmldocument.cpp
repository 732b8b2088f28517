/*
 * Keeps a DOM document bounded and writable as UTF-8 text. Loading reads a whole file into bytes
 * and refuses anything longer than MAXSIZE. A streaming pass then refuses anything nested deeper
 * than MAXDEPTH or holding more than MAXNODES elements and attributes, and only then builds the
 * DOM. Saving counts nodes first. If any value holds characters XML cannot carry, it rewrites a
 * deep copy with U+E000 escapes, then checks the text's size. Loading undoes these escapes when
 * the bytes contain U+E000. A failed load resets the document to an empty root that keeps its
 * previous tag.
 */
#include "framework/xml/xmldocument.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <ostream>

#include "core/files/vfile.h"
#include "framework/documents/applnarchive.h"

namespace {

constexpr int readChunk = 4096;
constexpr unsigned errorFlag = 0x80;
const char* const declaration = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>";

// Where the text passes a bound of the DOM: the first element nested deeper than MAXDEPTH, or the
// element whose attributes pass MAXNODES elements and attributes in all. False when the text
// stays within both before it ends or stops parsing.
bool pastbounds(const QByteArray& text, QString* message, int* line, int* column)
{
    // This pass runs before setContent, so a text that is too deep or too large is refused before
    // any DOM is built. Malformed text simply stops this pass and returns false, which leaves
    // setContent to report it.
    QXmlStreamReader reader(text);
    int depth = 0;
    qsizetype nodes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // An element counts as 1 plus its attributes. For example, <A x="1" y="2"/> adds 3.
        nodes += 1 + reader.attributes().size();
        const bool deep = ++depth > XML::DOCUMENT::MAXDEPTH;
        if (!deep && nodes <= XML::DOCUMENT::MAXNODES)
            continue;
        if (message)
            *message = deep
                ? QStringLiteral("Elements are nested deeper than %1 levels.").arg(XML::DOCUMENT::MAXDEPTH)
                : QStringLiteral("The document holds more than %1 elements and attributes.")
                      .arg(XML::DOCUMENT::MAXNODES);
        if (line)
            *line = static_cast<int>(reader.lineNumber());
        if (column)
            *column = static_cast<int>(reader.columnNumber());
        return true;
    }
    return false;
}

constexpr char16_t escapeunit = 0xE000;

// Whether the unit at i is one XML cannot hold, or the escape itself; a whole surrogate pair is
// held as it is.
bool mustescape(const QString& text, qsizetype i)
{
    // For example, unit 0x1B is not held and is escaped. A high surrogate followed by a low one is
    // kept. Either half standing alone is escaped.
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit))
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(unit))
        return i == 0 || !text[i - 1].isHighSurrogate();
    const bool held = unit == 0x9 || unit == 0xA || unit == 0xD || (unit >= 0x20 && unit < 0xFFFE);
    return !held || unit == escapeunit;
}

bool needsescape(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (mustescape(text, i))
            return true;
    return false;
}

// Each unit that must be escaped becomes U+E000 followed by four uppercase hex digits. For
// example, 0x7 becomes U+E000 then "0007", and U+E000 itself becomes U+E000 then "E000", so the
// escape stays unambiguous.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!mustescape(text, i)) {
            out += text[i];
            continue;
        }
        out += QChar(escapeunit);
        out += QStringLiteral("%1").arg(text[i].unicode(), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// The UTF-16 unit of the four hexadecimal digits at text[at]; -1 when there are not four.
int hexunit(const QString& text, qsizetype at)
{
    // Accepts digits in either case. For example, "0041" gives 65. Fewer than four units left, or
    // any non-hex unit, gives -1.
    if (at + 4 > text.size())
        return -1;
    int unit = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const char16_t c = text[i].unicode();
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                                               : -1;
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape character without four hex digits after it is copied as it stands. This is why
        // a trailing U+E000 "00" survives.
        const int unit = text[i].unicode() == escapeunit ? hexunit(text, i + 1) : -1;
        if (unit < 0) {
            out += text[i];
            continue;
        }
        out += QChar(char16_t(unit));
        // Skips the four digits just consumed. The loop's own increment steps past the escape
        // character.
        i += 4;
    }
    return out;
}

// Visits every node below top in document order without recursion: a document built in memory
// may nest deeper than any the parser takes.
template <class VISIT> void eachnode(const QDomNode& top, VISIT visit)
{
    QDomNode node = top.firstChild();
    while (!node.isNull()) {
        visit(node);
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // Climbs back up until an ancestor has a next sibling. Reaching top or a null node ends
        // the walk, so top itself is never visited.
        while (node.nextSibling().isNull()) {
            node = node.parentNode();
            if (node.isNull() || node == top)
                return;
        }
        node = node.nextSibling();
    }
}

// Calls value on every attribute value and every text of the document, which it may rewrite.
template <class VALUE> void eachvalue(QDomDocument& document, VALUE value)
{
    eachnode(document, [&value](QDomNode& node) {
        // Comments are left alone. Text, including CDATA, goes through value.
        if (node.isCharacterData() && !node.isComment()) {
            QDomCharacterData text = node.toCharacterData();
            value(text.data(), [&text](const QString& rewritten) { text.setData(rewritten); });
            return;
        }
        const QDomNamedNodeMap attributes = node.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            QDomAttr attribute = attributes.item(i).toAttr();
            value(attribute.value(), [&attribute](const QString& rewritten) { attribute.setValue(rewritten); });
        }
    });
}

// Every value read back as it was before save escaped it.
void unescapeall(QDomDocument& document)
{
    eachvalue(document, [](const QString& text, const auto& rewrite) {
        if (text.contains(QChar(escapeunit)))
            rewrite(unescaped(text));
    });
}

// Makes the declaration of a document read from another encoding name the UTF-8 it is written in.
void declareutf8(QDomDocument& document)
{
    // Only an xml declaration in first place is rewritten. Without one, the document is left as it
    // is.
    QDomProcessingInstruction declaration = document.firstChild().toProcessingInstruction();
    if (declaration.isNull() || declaration.target() != QStringLiteral("xml"))
        return;
    // Matches either quote style, and the back-reference makes the closing quote match the opening
    // one.
    static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*(['"])[^'"]*\1)"));
    QString data = declaration.data();
    data.replace(encoding, QStringLiteral("encoding='UTF-8'"));
    if (data != declaration.data())
        declaration.setData(data);
}

} // namespace

namespace XML {

// Fails and clears the document when a bound is passed. Otherwise it fails with setContent's own
// message and position.
bool parsedocument(QDomDocument& document, const QByteArray& text, QString* message, int* line, int* column)
{
    if (pastbounds(text, message, line, column)) {
        document.clear();
        return false;
    }
    if (!document.setContent(text, message, line, column))
        return false;
    // Values are unescaped only when the raw bytes contain U+E000, so documents that were never
    // escaped skip the extra walk.
    if (text.contains("\xEE\x80\x80")) // U+E000 in UTF-8: something was escaped
        unescapeall(document);
    return true;
}

DOCUMENT::DOCUMENT(const char* roottag)
{
    reset(QString::fromLatin1(roottag ? roottag : ""));
}

DOCUMENT::DOCUMENT(const QDomDocument& other)
    : QDomDocument(other)
    , roottag(other.documentElement().tagName())
{
}

DOCUMENT& DOCUMENT::operator=(const QDomDocument& other)
{
    QDomDocument::operator=(other);
    roottag = other.documentElement().tagName();
    return *this;
}

void DOCUMENT::reset(const QString& tag)
{
    roottag = tag;
    // The root is rebuilt from text after the same declaration that a new document gets, so reset
    // and zap give the same shape as the constructor.
    setContent(QString::fromLatin1(declaration) + QStringLiteral("<%1></%1>").arg(tag));
}

void DOCUMENT::zap()
{
    const QDomElement root = documentElement();
    // Keeps the current root's tag, falling back to roottag when there is no root.
    reset(root.isNull() ? roottag : root.tagName());
}

int DOCUMENT::load(VFILE& file, std::ostream* errors)
{
    QByteArray text;
    char chunk[readChunk];
    int n;
    // Reading stops after a short read, or once the text passes MAXSIZE. In that case it is at
    // most one chunk over, which is enough to refuse it without reading the rest of the file.
    do {
        n = file.read(chunk, readChunk);
        if (n > 0)
            text.append(chunk, n);
    } while (n == readChunk && text.size() <= MAXSIZE);
    const QDomElement root = documentElement();
    // The tag is taken before parsing, because a failed parse may clear the document. The reset
    // after a failure then keeps the old root tag.
    const QString tag = root.isNull() ? roottag : root.tagName();
    if (text.size() > MAXSIZE) {
        if (errors)
            *errors << "Error: The document is longer than " << MAXSIZE << " bytes." << '\n';
        reset(tag);
        return 0;
    }
    QString message;
    int line = 0, column = 0;
    if (parsedocument(*this, text, &message, &line, &column)) {
        roottag = documentElement().tagName();
        return 1;
    }
    if (errors)
        *errors << "Error: " << message.toLocal8Bit().constData() << '\n'
                << "Line " << line << ", column " << column << "." << '\n';
    reset(tag);
    return 0;
}

int DOCUMENT::load(APPLNARCHIVE& archive, const char* dir, const char* name)
{
    // A missing entry empties the document to its root and returns 0, without writing any message.
    if (!archive.exists(dir, name)) {
        zap();
        return 0;
    }
    VFILE& file = archive.openfile(dir, name);
    const int result = load(file, nullptr);
    archive.closefile(file, 0);
    return result;
}

QByteArray DOCUMENT::writabletext(std::string* refusal)
{
    declareutf8(*this);
    qsizetype nodes = 0;
    bool escapes = false;
    // Counts elements as 1 plus their attributes, the same count that the load bound uses.
    eachnode(*this, [&](const QDomNode& node) {
        if (node.isElement())
            nodes += 1 + node.attributes().count();
    });
    eachvalue(*this, [&escapes](const QString& text, const auto&) { escapes = escapes || needsescape(text); });
    if (nodes > MAXNODES) {
        if (refusal)
            *refusal = "it would hold " + std::to_string(nodes) + " elements and attributes, more than the "
                + std::to_string(MAXNODES) + " a document may hold";
        return {};
    }
    // The copy is escaped, so that the document in memory keeps what the user typed.
    QDomDocument written = *this;
    if (escapes) {
        // Copying a QDomDocument shares its nodes, so the rewrite needs a deep clone. Without it,
        // the escapes would replace the user's text in memory.
        written = cloneNode(true).toDocument();
        eachvalue(written, [](const QString& text, const auto& rewrite) {
            if (needsescape(text))
                rewrite(escaped(text));
        });
    }
    // The argument 1 indents each level by one space. The size bound applies to this final escaped
    // text.
    QByteArray text = written.toByteArray(1);
    if (text.size() <= MAXSIZE)
        return text;
    if (refusal)
        *refusal = "it would be " + std::to_string(text.size()) + " bytes long, more than the "
            + std::to_string(MAXSIZE) + " bytes (" + std::to_string(MAXSIZE >> 20) + " MB) a document may hold";
    return {};
}

int DOCUMENT::save(VFILE& file)
{
    const QByteArray text = writabletext(nullptr);
    // An empty text means writabletext refused. Both a refusal and a short write return 0 and set
    // the file's error flag.
    if (!text.isEmpty() && file.write(text.constData(), static_cast<int>(text.size())) == text.size())
        return 1;
    file.setflags(file.flags | errorFlag);
    return 0;
}

int DOCUMENT::save(APPLNARCHIVE& archive, const char* dir, const char* name)
{
    // A fresh entry: writing over a longer old text would leave its tail behind.
    archive.deletefile(dir, name);
    VFILE& file = archive.openfile(dir, name);
    const int written = save(file);
    // Reports success only if both the write and the closing of the entry succeed.
    return archive.closefile(file, 0) && written;
}

QDomElement DOCUMENT::import(const QString& fragment)
{
    QDomDocument parsed;
    // The fragment is parsed behind the usual declaration and under the same bounds as a load. The
    // result is deep-imported as an element of this document with no parent.
    if (!parsedocument(
            parsed, (QString::fromLatin1(declaration) + fragment).toUtf8(), nullptr, nullptr, nullptr))
        return {};
    return importNode(parsed.documentElement(), true).toElement();
}

} // namespace XML
