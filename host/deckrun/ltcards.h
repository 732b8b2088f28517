#pragma once

#include "host/deckrun/subcktparams.h"

#include <array>
#include <set>
#include <string_view>
#include <vector>

namespace deckrun {

// The functions the reference's "lt" compatibility mode adds to a deck it translates: x limited
// softly to below pos (uplim) or above neg (dnlim), the corner z wide a parabola or a tanh.
extern const std::array<std::string_view, 4> ltfunctions;

// Another simulator's cards as the reference's "lt" compatibility mode reads them. A ".model name
// d(...)" card with any of ROFF, RON, RREV, VFWD, VREV, REVEPSILON, EPSILON, REVILIMIT or ILIMIT
// becomes ".model aname sidiode(...)" with the same parameters but NOISELESS, and each D card
// naming it, in its subcircuit or at the top, the A card "aD n+ n- aname"; NOISELESS on an R card
// is noisy=0; .backanno is a note. Cards lower case, the title first; with `only`, cards whose line
// is not among those are left as they are.
std::vector<LineText> translatelt(std::vector<LineText> cards, const std::set<int32_t>* only);

} // namespace deckrun
