#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// The reference's `par('expression')` (or `par({expression})`) among the vectors of a .print,
// .four, .meas or .measure card: a behavioural source gives the expression a node of its own,
// pa_00, pa_01, ... in the deck's order (`next` counts them), whose voltage stands in its place;
// `name=par('expression')` on a .print card names the node (and takes its number all the same). `card` is the
// card so written and `sources` the behavioural source cards; `problem` says why a call does not read.
struct ParVectors {
    std::string card;
    std::vector<std::string> sources;
    std::string problem;
};
ParVectors parvectors(std::string_view card, int* next);

} // namespace deckrun
