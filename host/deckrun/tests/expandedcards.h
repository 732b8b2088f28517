#pragma once

// The cards a deck's reader hands on, its subcircuits expanded and its compatibility modes'
// translations made, a line each.
#include "host/deckrun/deck.h"
#include "simulator/kernel/spicedeck/spicedeck.h"

#include <string>

namespace decktest {

inline std::string expandedcards(deckrun::Deck& reader)
{
    std::string cards;
    for (const SPICECARD* card = reader.expanded(); card; card = card->next)
        cards += std::string(card->text) + "\n";
    return cards;
}

} // namespace decktest
