#pragma once

#include "engines/mavro/deck/devices.h"
#include "engines/nerith/devices/codemodels/catalogue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mavro {

// The engine's device type that runs code models.
inline constexpr std::string_view CodeModelDevice = "CodeModel";

// Reads the parameters of a code model's ".model" card at the reader (after its type word):
// "name=value", "name=[v v ...]", TRUE and FALSE for flags. Each goes to `set` as the real vector of
// the engine's parameter slot "p<index>", the vector kept by `table` (when there is one); a file's
// text goes to "shared<index>", read once for the cards of a table that name it. A name the model
// lacks, or a value that does not read, is reported.
void readcodemodelparameters(const char* text, const nerith::codemodels::CodeModel& model, INPtables* table,
    CardReport& report, const std::function<int(std::string_view slot, IFvalue*)>& set);

// Reads an A card: its connections as the code model its model names lays them out
// ("a1 [1 2] %vd(3 4) null out model"), into an instance of the engine's code model device.
void readcodemodelcard(SPICECARD* card, DeckState& state, CardReport& report);

// An event-driven port of an A card that read: its instance, its node (without '~'), the node's
// type and whether the port reads and drives it.
struct EventPort {
    std::string instance;
    std::string node;
    nerith::codemodels::PortType type;
    bool input = false;
    bool output = false;
};
// The event-driven ports of the A cards read since the list was last cleared (by the caller, or
// INPkillMods), in the cards' order: a runner finds the nodes that analog devices name too from them.
std::vector<EventPort>& eventports();

} // namespace mavro
