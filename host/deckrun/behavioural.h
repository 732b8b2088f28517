#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// A resistor, capacitor or inductor card whose value is an expression of node voltages, branch
// currents, time, temper or hertz (or a capacitor given by its charge, q=) is behavioural: it becomes
// behavioural sources and the elements that give them the derivative they need, as the reference
// writes them. `cards` is empty for any other card.
struct BehaviouralPassive {
    std::vector<std::string> cards;
    std::vector<std::string> leftout; // parameters the translation has no use for, as written
    std::string problem; // why a behavioural card does not read; then `cards` is empty
};
BehaviouralPassive behaviouralpassive(std::string_view card);

// A behavioural card whose expression takes `ddt(expression)`: each call becomes the voltage of a
// node of its own, `<name>_ddt<k>`, where a 1 H inductor carries the expression as its current
// (`b<name>_ddt<k>` drives it), so that its voltage is the expression's derivative by the engine's
// own integration: 0 in an operating point, jw times the expression in the small-signal analyses.
// `cards` holds the card so written, then those of the derivatives; empty when it takes none.
struct Derivatives {
    std::vector<std::string> cards;
    std::string problem;
};
Derivatives derivatives(std::string_view card);

} // namespace deckrun
