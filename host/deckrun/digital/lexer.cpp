/*
 * Splits card text into words for the digital card readers. next skips blanks, then takes a run of
 * name characters as one name, or any other single character as a mark. count reads a name made
 * only of digits as a number. readheader uses both to walk the head of a logic block or pin delay
 * card and leave the lexer on its first pin.
 */
#include "host/deckrun/digital/lexer.h"

#include <cctype>

namespace deckrun::digital {
namespace {

bool namecharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '-';
}

} // namespace

void Lexer::next()
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // Cleared before the end test, so word() is empty once the end is reached.
    current.clear();
    if (at == text.size()) {
        kind = Kind::End;
        return;
    }
    if (!namecharacter(text[at])) {
        kind = Kind::Mark;
        current = text[at++];
        return;
    }
    kind = Kind::Name;
    while (at < text.size() && namecharacter(text[at]))
        current += text[at++];
}

int Lexer::count() const
{
    // Six digits at most keeps stoi within int range: "1234567" gives -1, as does "-1", since '-'
    // is not a digit.
    if (kind != Kind::Name || current.empty() || current.size() > 6)
        return -1;
    for (const char c : current) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
    }
    return std::stoi(current);
}

std::string readheader(Lexer& lexer, std::string_view type, std::size_t counts, std::vector<int>* found)
{
    lexer.next();
    // The first word is the card's name and the second its type; the name is read before the type
    // is checked so the problem text can name the card.
    const std::string name = lexer.word();
    lexer.next();
    const std::string problem = name + ": " + std::string(type) + " needs " + std::to_string(counts)
        + " counts and its power and ground pins";
    if (!lexer.name(type))
        return problem;
    lexer.next();
    for (std::size_t k = 0; k < counts; ++k) {
        // The counts are written "(n1,n2,...)", so '(' comes before the first and ',' before each
        // later one: with counts 2, "(3,1)" appends 3 and 1 to *found, which is not cleared first.
        if (!lexer.mark(k == 0 ? '(' : ','))
            return problem;
        lexer.next();
        if (lexer.count() < 0)
            return problem;
        found->push_back(lexer.count());
        lexer.next();
    }
    if (!lexer.mark(')'))
        return problem;
    // The power and ground pins may be global nodes, "$g_dpwr".
    for (int pin = 0; pin < 2; ++pin) {
        lexer.next();
        // '$' is not a name character, so "$g_dpwr" arrives as the mark '$' followed by the name
        // "g_dpwr".
        if (lexer.mark('$'))
            lexer.next();
        if (!lexer.name())
            return problem;
    }
    // Steps past the ground pin, so the lexer stands on the first pin; an empty string means the
    // header read.
    lexer.next();
    return {};
}

} // namespace deckrun::digital
