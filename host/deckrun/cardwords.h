#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace deckrun {

// A letter, a digit or '_': a character of a name.
bool identifiercharacter(char c);

// The words of a card, as the reference splits node lists: blanks, commas and parentheses part them.
std::vector<std::string_view> cardwords(std::string_view text);

// Where the word after a device card's name and two nodes starts (its value, model or form);
// npos when the card has no such word.
std::size_t afternodes(std::string_view card);

} // namespace deckrun
