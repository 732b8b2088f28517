#pragma once

#include "host/deckrun/digital/translation.h"

#include <optional>
#include <string>
#include <string_view>

namespace deckrun::digital {

// The gates of a logic block, "name LOGICEXP(inputs, outputs) power ground inputs... outputs...
// timing LOGIC: node = {expression} ...", added to `made` as the reference makes them: each
// parenthesised term (and each statement) is one gate of its operator (&, |, ^; with '~' before
// the parentheses its inverse), its output the statement's node or an inner node
// "tmp<n>__<depth>", the gates of the deepest terms first; an input written "~name" is the gate's
// inverted input; a term of one input is a buffer or an inverter. The gates have zero delay, but
// for a timing model other than d0_gate: then the gates of two inputs or more that drive the
// block's outputs take its UGATE delays. The problem, naming the card, when it does not read (an
// expression mixing operators without parentheses is one).
std::optional<std::string> translatelogic(std::string_view card, Translation& made);

} // namespace deckrun::digital
