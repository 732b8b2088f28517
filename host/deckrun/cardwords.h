#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace deckrun {

// A letter, a digit or '_': a character of a name.
bool identifiercharacter(char c);

// The words of `text` that the characters for which `separates` holds part.
template <class Separates>
std::vector<std::string_view> splitwords(std::string_view text, Separates separates)
{
    std::vector<std::string_view> found;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && separates(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !separates(text[at]))
            ++at;
        if (at > start)
            found.push_back(text.substr(start, at - start));
    }
    return found;
}

// The words of a card, as the reference splits node lists: blanks, commas and parentheses part them.
std::vector<std::string_view> cardwords(std::string_view text);

// Where the word after a device card's name and two nodes starts (its value, model or form);
// npos when the card has no such word.
std::size_t afternodes(std::string_view card);

} // namespace deckrun
