/*
 * Helpers for reading card text: which characters form names, how node lists split into words, and
 * where a device card's value starts.
 */
#include "host/deckrun/cardwords.h"

#include <cctype>

namespace deckrun {

bool identifiercharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<std::string_view> cardwords(std::string_view text)
{
    return splitwords(text, [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '(' || c == ')';
    });
}

std::size_t afternodes(std::string_view card)
{
    std::size_t at = card.find_first_not_of(" \t");
    // Each pass skips one word and the blanks after it, for the name and two nodes; npos from
    // either search ends the walk early.
    for (int word = 0; word < 3 && at != std::string_view::npos; ++word)
        at = card.find_first_not_of(" \t", card.find_first_of(" \t", at));
    return at;
}

} // namespace deckrun
