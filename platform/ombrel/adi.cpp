/*
 * Reads the ADI text format one line at a time. readline returns each line without its end,
 * keeping at most LINEMAX characters and flagging longer lines. adi_load sorts the lines into
 * section headers, skipped lines and data lines. It makes sections through the caller's factory
 * and hands data lines to the current section, writing each refusal through report with its line
 * number. Section classes use adi_skipblanks, adi_keyword and adi_hex to read their own lines.
 */
#include "platform/ombrel/adi.h"

#include <cctype>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <strings.h>

namespace {

// No record holds more than a keyword, a key and a value: a longer line is refused unread.
constexpr size_t LINEMAX = 1024;

// Only space and tab count as blanks, so a CR or form feed is kept as text.
bool isblank(char c)
{
    return c == ' ' || c == '\t';
}

bool iskeywordchar(char c)
{
    // The cast keeps bytes above 127, which are negative as char, within isalnum's defined input
    // range.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The next line of input without its end; false at the end of input. A line longer than LINEMAX
// is read to its end but not kept, and toolong set.
bool readline(std::istream& input, std::string& line, bool& toolong)
{
    line.clear();
    toolong = false;
    // The first get tells end of input apart from an empty line: "\n" alone returns true with an
    // empty line.
    std::istream::int_type c = input.get();
    if (c == std::istream::traits_type::eof())
        return false;
    for (; c != std::istream::traits_type::eof() && c != '\n'; c = input.get()) {
        // Characters past LINEMAX are dropped, but reading goes on to the '\n' so the next call
        // starts on the next line; 5000 'x's keep 1024 and set toolong.
        if (line.size() < LINEMAX)
            line.push_back(static_cast<char>(c));
        else
            toolong = true;
    }
    // Strips the CR of a CR LF end, so both kinds of line end read alike.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

void report(std::ostream& errors, long number, ADIERRS code)
{
    errors << "line " << number << ": " << adi_errortext(code) << '\n';
}

} // namespace

const char* adi_errortext(ADIERRS code)
{
    switch (code) {
    case ADIERR_NOVALUE:
        return "The value is missing.";
    case ADIERR_NOKEY:
        return "The key is missing.";
    case ADIERR_BADKEYWORD:
        return "The line does not start with a keyword of its section.";
    case ADIERR_NOCOMMA:
        return "A comma must follow the reference.";
    case ADIERR_HEADERTEXT:
        return "Unexpected text after the section header.";
    case ADIERR_TOOLONG:
        return "A field is longer than its record holds.";
    case ADIERR_NOTHEX:
        return "A hexadecimal number was expected.";
    case ADIERR_UNKNOWNSECTION:
        return "Unknown section.";
    case ADIERR_NOSECTION:
        return "A data line outside any section.";
    case ADIERR_NONE:
        break;
    }
    // ADIERR_NONE and any value outside the enum both give "Unknown error.".
    return "Unknown error.";
}

bool ADI_BASE::readheader(const char* text)
{
    // The base accepts a header only when nothing but blanks follows the keyword; "*VALUES extra"
    // is refused with ADIERR_HEADERTEXT.
    return *adi_skipblanks(text) ? error(ADIERR_HEADERTEXT) : true;
}

bool adi_load(std::istream& input, std::ostream& errors, std::vector<std::unique_ptr<ADI_BASE>>& sections,
    const ADIFACTORY& factory)
{
    bool failed = false;
    ADI_BASE* section = nullptr;
    bool skipping = false; // in a refused section, whose lines are not read
    std::string line;
    bool toolong = false;
    // number counts every line, blank and comment lines included, so the reported numbers are the
    // file's own line numbers.
    for (long number = 1; readline(input, line, toolong); ++number) {
        const char* text = adi_skipblanks(line.c_str());
        // An overlong line is never skipped as blank or comment, so it is always reported even
        // when its kept start looks empty.
        if (!toolong && (!*text || *text == ';'))
            continue;
        if (*text == '*') {
            // The file goes on being read, so that every fault in it is told at once.
            const char* end = text + 1;
            // The keyword ends at the first character that is not a letter, digit or '_'; a lone
            // "*" passes an empty keyword, which the factory refuses.
            while (iskeywordchar(*end))
                ++end;
            // Without a factory, or on an overlong header, no section is made and the header is
            // reported as unknown or too long.
            std::unique_ptr<ADI_BASE> made = factory && !toolong ? factory(std::string(text + 1, end).c_str())
                                                                 : std::unique_ptr<ADI_BASE>();
            // Any header ends the section above it, so the data lines of a refused section are
            // never added to the previous one.
            section = nullptr;
            skipping = true;
            if (toolong)
                report(errors, number, ADIERR_TOOLONG);
            else if (!made)
                report(errors, number, ADIERR_UNKNOWNSECTION);
            else if (!made->readheader(end))
                report(errors, number, made->geterror());
            else
                skipping = false;
            // Once a header is refused, failed stays true for the rest of the file.
            failed = failed || skipping;
            if (!skipping) {
                section = made.get();
                // The vector takes ownership; section keeps a raw pointer to it, which stays valid
                // because the section object itself does not move.
                sections.push_back(std::move(made));
            }
            continue;
        }
        // Lines of a refused section are dropped without a report; its header was already
        // reported.
        if (skipping)
            continue;
        if (toolong)
            report(errors, number, ADIERR_TOOLONG);
        else if (!section)
            report(errors, number, ADIERR_NOSECTION);
        else if (!section->readline(text))
            report(errors, number, section->geterror());
    }
    // Refused data lines are only reported; the result depends on headers alone.
    return !failed;
}

const char* adi_skipblanks(const char* text)
{
    while (isblank(*text))
        ++text;
    return text;
}

bool adi_keyword(const char* text, const char* keyword, const char** rest)
{
    const size_t length = std::strlen(keyword);
    // strncasecmp stops at a mismatch, so text shorter than the keyword fails at its terminator:
    // "PI" does not match "PIN".
    if (strncasecmp(text, keyword, length) != 0)
        return false;
    const char after = text[length];
    // The keyword must end at a word boundary: "PINS 1" does not match "PIN".
    if (after && !isblank(after) && after != '=' && after != ',')
        return false;
    *rest = text + length;
    return true;
}

bool adi_hex(const char* text, uint32_t& value)
{
    text = adi_skipblanks(text);
    uint32_t read = 0;
    int digits = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*text)); ++text, ++digits) {
        // A ninth digit is refused before it is added, so the 32-bit value can never overflow:
        // "100000000" fails.
        if (digits == 8)
            return false;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
        // For "1A": read becomes 1, then 1 * 16 + 10 = 26.
        read = read * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // No digits, or anything but blanks after them, refuses the text; value is written only on
    // success.
    if (!digits || *adi_skipblanks(text))
        return false;
    value = read;
    return true;
}
