#pragma once

#include "host/deckrun/subcktparams.h"

#include <set>
#include <string>
#include <vector>

namespace deckrun {

// The voltage-controlled switches of another simulator, as the reference's "ps" compatibility mode
// reads them. A ".model name vswitch(...)" card with VT or VH becomes the plain switch model "sw";
// one with VON or VOFF becomes ".model aname pswitch(...)" (RON, ROFF, VON, VOFF as r_on, r_off,
// cntl_on, cntl_off, defaults 1, 1e6, 1 and 0, log=TRUE) and each S card naming it, in its
// subcircuit or at the top, the A card "aS %gd(c+ c-) %gd(n+ n-) aname". A vswitch card with
// neither goes to `problems`. Cards lower case, the title first; with `only`, cards whose line is
// not among those are left as they are.
std::vector<LineText> translateswitches(
    std::vector<LineText> cards, std::vector<std::string>& problems, const std::set<int32_t>* only);

} // namespace deckrun
