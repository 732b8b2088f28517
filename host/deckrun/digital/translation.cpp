/*
 * Parses one U-device card into its name, alphanumeric type, the integer counts in brackets after
 * the type and the remaining blank-separated words, and tells which types the digital translation
 * handles: those primitivemodel knows plus logicexp, pindly and constraint.
 */
#include "host/deckrun/digital/translation.h"

#include "host/deckrun/digital/primitives.h"

#include <algorithm>
#include <cctype>

namespace deckrun::digital {

// U1 and(2) VCC GND A B Y tm gives name U1, type and, counts {2} and words VCC GND A B Y tm;
// nullopt for an unclosed bracket or for a count that is empty, not all digits, or longer than six
// characters.
std::optional<UCard> ucardof(std::string_view card)
{
    UCard made;
    std::size_t at = std::min(card.find_first_not_of(" \t"), card.size());
    const std::size_t nameend = std::min(card.find_first_of(" \t", at), card.size());
    made.name = std::string(card.substr(at, nameend - at));
    at = std::min(card.find_first_not_of(" \t", nameend), card.size());
    while (at < card.size() && std::isalnum(static_cast<unsigned char>(card[at])))
        made.type += card[at++];
    const std::size_t open = card.find_first_not_of(" \t", at);
    if (open != std::string_view::npos && card[open] == '(') {
        const std::size_t close = card.find(')', open);
        if (close == std::string_view::npos)
            return std::nullopt;
        std::string_view counts = card.substr(open + 1, close - open - 1);
        while (!counts.empty()) {
            const std::size_t comma = std::min(counts.find(','), counts.size());
            const std::string_view count = counts.substr(0, comma);
            const std::size_t first = count.find_first_not_of(" \t");
            const std::size_t last = count.find_last_not_of(" \t");
            if (first == std::string_view::npos || last - first >= 6
                || count.substr(first, last + 1 - first).find_first_not_of("0123456789")
                    != std::string_view::npos)
                return std::nullopt;
            made.counts.push_back(std::stoi(std::string(count.substr(first, last + 1 - first))));
            // A trailing comma ends the list without another count; a leading or doubled comma
            // gives an empty count and fails.
            counts = counts.substr(std::min(comma + 1, counts.size()));
        }
        at = close + 1;
    } else if (at < card.size() && card[at] != ' ' && card[at] != '\t') {
        made.type.clear();
    }
    for (at = card.find_first_not_of(" \t", at); at != std::string_view::npos;
         at = card.find_first_not_of(" \t", at)) {
        const std::size_t end = std::min(card.find_first_of(" \t", at), card.size());
        made.words.emplace_back(card.substr(at, end - at));
        at = end;
    }
    return made;
}

bool digitaltype(std::string_view type)
{
    return !primitivemodel(type).empty() || type == "logicexp" || type == "pindly" || type == "constraint";
}

} // namespace deckrun::digital
