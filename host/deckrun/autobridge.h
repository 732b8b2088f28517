#pragma once

#include "engines/mavro/deck/codemodelcards.h"
#include "host/deckrun/params.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deckrun {

// Whether a "pre_set" command's text (after the command) sets a variable of the automatic
// bridges: auto_bridge, auto_bridge_parm_d, auto_bridge_d_in, auto_bridge_d_out,
// auto_bridge_d_inout.
bool bridgevariable(std::string_view assignment);

// The value of a parameter within the subcircuit instance at a path of the expansion's labels
// ("1:2" is x1.x2), from the innermost instance on it that gives one; nullopt when none does.
using ScopeValue = std::function<std::optional<double>(std::string_view path, std::string_view name)>;

// The bridges the reference inserts where a digital event-driven node has the name of an analog
// node (`analog` says which names are), as it makes them: the direction of each node from its
// ports (driven alone: "out", read alone: "in", else "inout"), its supply the value of the deck's
// parameter vcc (or the one auto_bridge_parm_d names) within the subcircuit of the node's most
// deeply nested instance (`scoped`; the readers first, a driver only when nested more deeply),
// else the deck's, else 3.3; one bridge of each direction and supply, its setup card (a model
// card, or an ".include" of a file whose subcircuit is the bridge) and device card ("auto_adc%d [
// %s ] [ %s ] auto_adc", the card's number, the nodes twice and the supply) from the variable
// auto_bridge_d_<direction> of the pre_set commands or the defaults (adc_bridge, dac_bridge,
// bidi_bridge with thresholds at half the supply and outputs up to it).
// A device card takes the nodes until the variable's third element (nodes a card) or 256
// characters of names are reached; the cards are numbered as the reference numbers its lines
// (its title card 0), the device cards of a bridge still open written last, the newest bridge first.
// The cards come back with the deck's expressions evaluated (`params`), setup cards first. Where
// the reference gives the models of different supplies one name, the first taking every node,
// each model here has its own name ("auto_dac_1" after "auto_dac"), and a setup card is written
// once.
struct Bridges {
    std::vector<std::string> models; // and ".include" cards
    std::vector<std::string> devices;
    // Why the deck cannot run, naming the node; empty when it can.
    std::string refusal;
};
Bridges bridges(const std::vector<mavro::EventPort>& ports,
    const std::function<bool(std::string_view)>& analog, const std::vector<std::string>& presets,
    const Params& params, const ScopeValue& scoped);

} // namespace deckrun
