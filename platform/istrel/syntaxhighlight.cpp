/*
 * Gives each byte of a text a class code in one left-to-right scan. At each position the
 * line-comment markers are tried first in file order, then block-comment openers, then quote
 * characters, then word characters, and the first that matches claims a run of bytes before the
 * scan moves past it. The state argument carries an unclosed block comment from one call to the
 * next, so an editor can class its text line by line. The shorter overloads start from state 0
 * and, for a path, read the syntax file first.
 */
#include "platform/istrel/syntaxhighlight.h"

#include <cctype>

#include "platform/istrel/syntaxfile.h"

namespace {

bool wordchar(unsigned char c)
{
    // '#', '.', '$' and bytes from 0x80 count as word characters, so "#define", "0x1F" and
    // multi-byte UTF-8 letters each stay one word.
    return std::isalnum(c) || c == '_' || c == '#' || c == '.' || c == '$' || c >= 0x80;
}

bool startsat(const std::string& text, size_t at, const std::string& marker)
{
    // An empty marker never matches.
    return !marker.empty() && text.compare(at, marker.size(), marker) == 0;
}

// The class of a word: a number, a listed word, else plain.
unsigned char wordclass(const SYNTAXFILE& syntax, std::string word)
{
    // Callers pass at least one byte; a word starting with a digit is a constant whatever follows,
    // e.g. "0x1F".
    if (std::isdigit(static_cast<unsigned char>(word[0])))
        return SC_CONSTANT;
    if (!syntax.casesensitive)
        for (char& c : word)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    if (syntax.keywords.count(word))
        return SC_KEYWORD;
    if (syntax.registers.count(word))
        return SC_REGISTER;
    if (syntax.macros.count(word))
        return SC_MACRO;
    return SC_PLAIN;
}

} // namespace

std::vector<unsigned char> syntaxhighlight(const SYNTAXFILE& syntax, const std::string& text, int& state)
{
    std::vector<unsigned char> codes(text.size(), SC_PLAIN);
    size_t at = 0;
    // Sets the codes from at up to end and moves at to end.
    auto mark = [&](size_t end, unsigned char code) {
        for (; at < end; ++at)
            codes[at] = code;
    };
    // The block comment open from before, or opened here, runs to its close or the end of the text.
    auto blockcomment = [&](size_t from, int comment) {
        const std::string& close = syntax.blockcomments[size_t(comment)].second;
        const size_t end = text.find(close, from);
        // k + 1 when the k-th block comment stays open at the end of the text, else 0.
        state = end == std::string::npos ? comment + 1 : 0;
        mark(end == std::string::npos ? text.size() : end + close.size(), SC_BLOCKCOMMENT);
    };
    // A state out of range, e.g. 7 when the file has two block comments, or one below 1, starts
    // outside any comment.
    if (state > 0 && size_t(state) <= syntax.blockcomments.size())
        blockcomment(0, state - 1);
    else
        state = 0;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        bool taken = false;
        for (const std::string& marker : syntax.linecomments)
            if (!taken && startsat(text, at, marker)) {
                // The comment stops before '\n', which stays plain.
                const size_t end = text.find('\n', at);
                mark(end == std::string::npos ? text.size() : end, SC_LINECOMMENT);
                taken = true;
            }
        for (size_t k = 0; k < syntax.blockcomments.size() && !taken; ++k)
            if (startsat(text, at, syntax.blockcomments[k].first)) {
                blockcomment(at + syntax.blockcomments[k].first.size(), int(k));
                taken = true;
            }
        if (taken)
            continue;
        if (syntax.quotes.find(char(c)) != std::string::npos) {
            size_t end = at + 1;
            // Ends at the same quote or at a newline; a backslash skips the byte after it, so \"
            // does not end the string, and "\"open\nmov" classes as "sssss.kkk".
            while (end < text.size() && text[end] != char(c) && text[end] != '\n')
                end += text[end] == '\\' && end + 1 < text.size() ? 2 : 1;
            // The closing quote is included only when it was found.
            mark(std::min(text.size(), end < text.size() && text[end] == char(c) ? end + 1 : end), SC_STRING);
        } else if (wordchar(c)) {
            size_t end = at;
            while (end < text.size() && wordchar(static_cast<unsigned char>(text[end])))
                ++end;
            mark(end, wordclass(syntax, text.substr(at, end - at)));
        } else {
            // Any other byte stays plain.
            ++at;
        }
    }
    return codes;
}

std::vector<unsigned char> syntaxhighlight(const SYNTAXFILE& syntax, const std::string& text)
{
    int state = 0;
    return syntaxhighlight(syntax, text, state);
}

std::vector<unsigned char> syntaxhighlight(const std::string& syntaxpath, const std::string& text)
{
    SYNTAXFILE syntax;
    std::string error;
    if (!syntax.read(syntaxpath, error))
        return {};
    return syntaxhighlight(syntax, text);
}
