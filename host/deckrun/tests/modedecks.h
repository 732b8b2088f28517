#pragma once

// Decks read through the runner's reader in the compatibility modes a `.spiceinit` beside them
// selects, and the cards the reader hands on.
#include "host/deckrun/deck.h"
#include "simulator/kernel/spicedeck/spicedeck.h"
#include "testsupport/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace decktest {

// The deck and the library it includes (lib.inc) written to a new folder named after `name`, with
// a `.spiceinit` of `modes` unless they are empty; the deck's path.
inline std::string writemodedeck(
    const char* name, const char* modes, const std::string& deck, const std::string& library)
{
    const std::filesystem::path folder = vkt::test::makeTempSubfolder(name);
    if (*modes)
        std::ofstream(folder / ".spiceinit") << modes;
    std::ofstream(folder / "deck.cir") << deck;
    std::ofstream(folder / "lib.inc") << library;
    return (folder / "deck.cir").string();
}

// The reader's cards, its subcircuits expanded and its modes' translations made, a line each.
inline std::string expandedcards(deckrun::Deck& reader)
{
    std::string cards;
    for (const SPICECARD* card = reader.expanded(); card; card = card->next)
        cards += std::string(card->text) + "\n";
    return cards;
}

} // namespace decktest
