#pragma once

#include "host/deckrun/subcktparams.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace deckrun::digital {

// The subcircuits of another simulator's digital library, written with U cards (gates, flip-flops,
// latches, LOGICEXP, PINDLY, CONSTRAINT) and their timing models (.model UGATE, UTGATE, UEFF,
// UGFF, UIO), translated into the event-driven code models' A and .model cards as the reference
// translates them in its "ps" compatibility mode: a subcircuit is translated when it holds U cards
// of digital primitives and nothing but them and timing models, its U and timing model cards then
// giving way to the translation (CONSTRAINT checks and UIO models to nothing), the "optional:"
// power and ground pins left off its .subckt card. A U card of no digital primitive stays what it
// is, a distributed RC line. Cards (lower case, the title first) with no such subcircuit come back
// as they are. What does not translate goes to `problems` ("line %d: ..."); a subcircuit of digital
// U cards left as it is for the other cards it holds, to `warnings`. With `only`, the subcircuits
// whose .subckt card's line is not among those are left as they are.
std::vector<LineText> translatedigital(std::vector<LineText> cards, std::vector<std::string>& problems,
    std::vector<std::string>& warnings, const std::set<int32_t>* only = nullptr);

} // namespace deckrun::digital
