#pragma once

#include "engines/mavro/deck/devices.h"
#include "engines/nerith/devices/codemodels/catalogue.h"

#include <functional>
#include <string_view>

namespace mavro {

// The engine's device type that runs code models.
inline constexpr std::string_view CodeModelDevice = "CodeModel";

// Reads the parameters of a code model's ".model" card at the reader (after its type word):
// "name=value", "name=[v v ...]", TRUE and FALSE for flags. Each goes to `set` as the real vector of
// the engine's parameter slot "p<index>", the vector kept by `table` (when there is one); a name the
// model lacks, or a value that does not read, is reported.
void readcodemodelparameters(const char* text, const nerith::codemodels::CodeModel& model, INPtables* table,
    CardReport& report, const std::function<int(std::string_view slot, IFvalue*)>& set);

// Reads an A card: its connections as the code model its model names lays them out
// ("a1 [1 2] %vd(3 4) null out model"), into an instance of the engine's code model device.
void readcodemodelcard(SPICECARD* card, DeckState& state, CardReport& report);

} // namespace mavro
