#pragma once

#include "host/deckrun/digital/timing.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun::digital {

// What the translation of a subcircuit's U cards makes and shares: the cards made so far, what
// they need at the end of the subcircuit, and the numbers the deck's logic blocks give their gates
// and nodes (counted over the whole deck, as the reference counts them).
struct Translation {
    explicit Translation(const TimingModels& timing)
        : models(timing)
    {
    }

    const TimingModels& models; // the subcircuit's; borrowed
    std::vector<std::string> cards;
    bool zeroinverter = false; // a set or reset pin is driven through the zero-delay inverter
    bool hilo = false; // an input is tied to $d_hi or $d_lo
    std::set<std::string> placed; // the gate models the logic blocks have placed
    int* instances = nullptr; // the logic blocks' gates so far over the deck; borrowed
    int* temporaries = nullptr; // and their inner nodes; borrowed

    // The next name of a logic block's gate, "a_1" on.
    std::string instance() { return "a_" + std::to_string(++*instances); }
    // Adds ".model name type<parameters>" once for the subcircuit.
    void placemodel(const std::string& name, std::string_view type, std::string_view parameters)
    {
        if (placed.insert(name).second)
            cards.push_back(".model " + name + " " + std::string(type) + std::string(parameters));
    }
};

// A U card's words: its name, its type (the word before "(counts)") and counts, and the words
// after the type (the power and ground pins first).
struct UCard {
    std::string name;
    std::string type;
    std::vector<int> counts;
    std::vector<std::string> words;
};

// The words of a U card; nullopt when its type word's counts do not read.
std::optional<UCard> ucardof(std::string_view card);

// Whether `type` is one of the digital primitives the translation knows (the gates, flip-flops,
// latches, pull-ups, LOGICEXP, PINDLY and CONSTRAINT).
bool digitaltype(std::string_view type);

} // namespace deckrun::digital
