/*
 * Colours each block of a QTextDocument using the class codes that the syntax file's highlighter
 * gives for each UTF-8 byte. highlightBlock hands it the line as UTF-8 together with the state the
 * block before ended in, and stores the state the call leaves as this block's own. It then maps
 * the byte codes onto UTF-16 units and sets one format for each run of a coloured class. A setter
 * that changes something calls rehighlight, so a new syntax, new colours or turning colouring on
 * or off reaches the whole document.
 */
#include "schematic/dialogs/scripthighlighter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/istrel/syntaxhighlight.h"

namespace {

// The class code of each character of the text (UTF-16 units), from the codes of its UTF-8 bytes.
std::vector<unsigned char> unitcodes(const QString& text, const std::vector<unsigned char>& bytecodes)
{
    // Units beyond the returned codes stay plain.
    std::vector<unsigned char> codes(size_t(text.size()), SC_PLAIN);
    size_t byte = 0;
    for (qsizetype i = 0; i < text.size() && byte < bytecodes.size(); ++i) {
        const char32_t unit = text[i].unicode();
        codes[size_t(i)] = bytecodes[byte];
        // A surrogate pair is one 4-byte UTF-8 character, so both of its units take that
        // character's code; otherwise 'é' (U+00E9) moves 2 bytes on and '€' (U+20AC) 3.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()) {
            codes[size_t(++i)] = bytecodes[byte];
            byte += 4;
        } else {
            byte += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        }
    }
    return codes;
}

// The colour of a class code; -1 for the plain text.
int colourof(unsigned char code)
{
    switch (code) {
    case SC_LINECOMMENT:
    case SC_BLOCKCOMMENT:
        return SCRIPTHIGHLIGHTER::COMMENT;
    case SC_STRING:
        return SCRIPTHIGHLIGHTER::STRING;
    case SC_CONSTANT:
        return SCRIPTHIGHLIGHTER::CONSTANT;
    case SC_KEYWORD:
        return SCRIPTHIGHLIGHTER::KEYWORD;
    case SC_REGISTER:
        return SCRIPTHIGHLIGHTER::REGISTER;
    case SC_MACRO:
        return SCRIPTHIGHLIGHTER::MACRO;
    default:
        return -1;
    }
}

} // namespace

SCRIPTHIGHLIGHTER::SCRIPTHIGHLIGHTER(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

void SCRIPTHIGHLIGHTER::setsyntaxfile(const std::string& path)
{
    auto read = std::make_unique<SYNTAXFILE>();
    std::string error;
    syntax = read->read(path, error) ? std::move(read) : nullptr;
    rehighlight();
}

void SCRIPTHIGHLIGHTER::setcolours(const QColor (&given)[COLOURS])
{
    std::copy(std::begin(given), std::end(given), std::begin(colours));
    rehighlight();
}

void SCRIPTHIGHLIGHTER::setenabled(bool on)
{
    if (enabled == on)
        return;
    enabled = on;
    rehighlight();
}

void SCRIPTHIGHLIGHTER::highlightBlock(const QString& text)
{
    if (!syntax || !enabled) {
        setCurrentBlockState(0);
        return;
    }
    // The first block has state -1, which is treated as 0; syntaxhighlight updates state to where
    // this line ends, so an open block comment carries into the next block.
    int state = std::max(previousBlockState(), 0);
    const std::vector<unsigned char> codes = unitcodes(text, syntaxhighlight(*syntax, text.toStdString(), state));
    setCurrentBlockState(state);
    // Each run of a single code becomes one setFormat call; plain runs get none, so they keep the
    // editor's own colour.
    for (size_t start = 0; start < codes.size();) {
        size_t end = start + 1;
        while (end < codes.size() && codes[end] == codes[start])
            ++end;
        if (const int colour = colourof(codes[start]); colour >= 0)
            setFormat(int(start), int(end - start), colours[colour]);
        start = end;
    }
}
