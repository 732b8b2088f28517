#pragma once

#include "host/deckrun/params.h"

#include <cstdint>
#include <string>
#include <vector>

namespace deckrun {

// A card's text and the deck line it came from.
struct LineText {
    int32_t line = 0;
    std::string text;
};

// Subcircuits defined within others, each visible only within the definition holding it (and the
// definitions within that), as the reference scopes them: moved out to stand alone, named
// "name@holder" (the holder's own name so made, when it stands within another), and the instances
// within their holder naming them so. Cards with no such definition come back as they are.
std::vector<LineText> unnestedsubckts(std::vector<LineText> cards);

// Parameterised subcircuits made plain for the simulator's expansion: a ".subckt name nodes
// [params:] a=1 b={2*a}" definition gives way to one plain copy for each set of values its
// instances ("x1 nodes name [params:] a=3") give, named "name#1", "name#2", ..., its body's
// braced expressions, ".param" cards and the instances of parameterised subcircuits in it
// evaluated with its parameters over the deck's (`deck`); the instances then name their copy.
// A definition that draws random values (in its defaults or cards, through the deck's functions
// or the definitions it instantiates), parameterised or not, has a copy for each instance, which
// draws its own. Cards (lower case, the title first) with no such definition come back as they
// are.
// What does not read goes to `problems` ("line %d: ...").
std::vector<LineText> plainsubckts(
    std::vector<LineText> cards, const Params& deck, std::vector<std::string>& problems);

} // namespace deckrun
