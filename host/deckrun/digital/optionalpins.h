#pragma once

#include "host/deckrun/subcktparams.h"

#include <vector>

namespace deckrun::digital {

// The "optional:" pins of another simulator's .subckt cards, ".subckt name a b optional: p=default
// ... [params: ...]", made pins like the others after them; an instance that leaves them out
// connects them to their defaults. A default naming a global node of that simulator ("$g_dpwr")
// is made global by a ".global" card after the title (cards lower case, the title first).
std::vector<LineText> optionalpins(std::vector<LineText> cards);

} // namespace deckrun::digital
