#pragma once

#include "host/deckrun/digital/translation.h"

#include <optional>
#include <string>
#include <string_view>

namespace deckrun::digital {

// The output drivers of a pin delay card, "name PINDLY(pins, enables, references) power ground
// inputs... enables... references... outputs... sections", added to `made` as the reference makes
// them: each input drives its output through a d_buffer, or a d_tristate for an output of the
// TRISTATE section (enabled by its ENABLE HI node, or the inverse of its ENABLE LO node), delayed
// by the longest typical delay of the DELAY(min,typ,max) terms given for that output in the
// PINDLY or TRISTATE section. The other sections (BOOLEAN, SETUP_HOLD, WIDTH, FREQ, GENERAL) and
// the CASE conditions are left out. The problem, naming the card, when it does not read or an
// output has no delay.
std::optional<std::string> translatepindly(std::string_view card, Translation& made);

} // namespace deckrun::digital
