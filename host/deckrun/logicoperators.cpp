/*
 * Rewrites a card's logic operators in place by copying it character by character into a new
 * string: '~' becomes '!', a lone '&' or '|' is doubled, and an already doubled pair is copied
 * once.
 */
#include "host/deckrun/logicoperators.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace deckrun {

void logicoperators(std::string& card)
{
    const std::size_t first = card.find_first_not_of(" \t");
    if (first == std::string::npos || card.find_first_of("~&|", first) == std::string::npos)
        return;
    const std::string_view text = std::string_view(card).substr(first);
    // A first letter 'a' marks a code model card, and ".inc" also covers ".include".
    if (text[0] == 'a' || text.starts_with(".inc") || text.starts_with(".lib"))
        return;
    std::string made;
    made.reserve(card.size() + 8);
    for (std::size_t k = 0; k < card.size(); ++k) {
        const char c = card[k];
        if (c == '~') {
            made += '!';
            continue;
        }
        made += c;
        if (c != '&' && c != '|')
            continue;
        // A doubled operator stays as it is.
        if (k + 1 < card.size() && card[k + 1] == c)
            made += card[++k];
        else
            made += c;
    }
    card = std::move(made);
}

} // namespace deckrun
