#pragma once

#include "host/deckrun/subcktparams.h"

#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// Whether the card is a ".model name ako:original type (...)" card, a model "a kind of" another.
bool isakomodel(std::string_view card);

// The cards (lower case, continuations joined) with each ".model name ako:original type (changes)"
// made whole as the reference makes it: ".model name type (original's parameters changes)", a
// parameter given twice taking its later value. The original is looked for among the models of the
// subcircuit holding the card (outside the subcircuits within it), then among the deck's outside
// subcircuits. A card whose original is not found, or is of another type, is left as it is, with
// the problem ("line %d: ...") added to `problems`.
std::vector<LineText> akomodels(std::vector<LineText> cards, std::vector<std::string>& problems);

} // namespace deckrun
