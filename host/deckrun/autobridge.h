#pragma once

#include "engines/mavro/deck/codemodelcards.h"
#include "host/deckrun/params.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// Whether a "pre_set" command's text (after the command) sets a variable of the automatic
// bridges: auto_bridge, auto_bridge_parm_d, auto_bridge_d_in, auto_bridge_d_out,
// auto_bridge_d_inout.
bool bridgevariable(std::string_view assignment);

// The bridges the reference inserts where a digital event-driven node has the name of an analog
// node (`analog` says which names are), as it makes them: the direction of each node from its
// ports (driven alone: "out", read alone: "in", else "inout"), one bridge of each direction, its
// model card ("setup") and device card ("auto_adc%d [ %s ] [ %s ] auto_adc", the card's number and
// the nodes twice) from the variable auto_bridge_d_<direction> of the pre_set commands or the
// defaults (adc_bridge, dac_bridge, bidi_bridge with thresholds at half the supply and outputs up
// to it), the supply the deck's parameter vcc (or the one auto_bridge_parm_d names), else 3.3.
// A device card takes the nodes until the variable's third element (nodes a card) or 256
// characters of names are reached; the cards are numbered as the reference numbers its lines
// (its title card 0), the device cards of a bridge still open written last, the newest bridge first.
// The cards come back with the deck's expressions evaluated (`params`), models first. A supply
// the deck gives within a subcircuit (`inner` names those parameters) is refused: the reference
// takes the value of the subcircuit of the node's most deeply nested device there.
struct Bridges {
    std::vector<std::string> models;
    std::vector<std::string> devices;
    // Why the deck cannot run, naming the node; empty when it can.
    std::string refusal;
};
Bridges bridges(const std::vector<mavro::EventPort>& ports,
    const std::function<bool(std::string_view)>& analog, const std::vector<std::string>& presets,
    const Params& params, const std::set<std::string, std::less<>>& inner);

} // namespace deckrun
