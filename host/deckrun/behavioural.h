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

} // namespace deckrun
