#pragma once

#include "host/deckrun/digital/translation.h"

#include <optional>
#include <string>

namespace deckrun::digital {

// The code-model cards of a gate (AND, NAND, OR, NOR, XOR, NXOR, BUF, INV), its tristate form
// (BUF3, AND3, ...), a gate array (ANDA, BUF3A, ...), a compound gate (AO, AOI, OA, OAI), a
// flip-flop (DFF, JKFF), a latch (DLTCH, SRFF) or a pull-up or pull-down, added to `made` as the
// reference translates them: a gate named "a<name>" of the code model of its function with the
// delays of its timing model, a tristate gate followed by a d_tristate driver, active-low set,
// reset and clock pins through zero-delay inverters. The problem, naming the card, when the card
// does not translate (missing pins or counts, a pin tied where the code model has no such pin,
// no timing model of the kind the device needs).
std::optional<std::string> translateprimitive(const UCard& card, Translation& made);

// The code model a primitive's gate is made of ("d_and", ...); empty for a type that is no
// primitive.
std::string_view primitivemodel(std::string_view type);

} // namespace deckrun::digital
