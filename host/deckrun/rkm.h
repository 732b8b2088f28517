#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace deckrun {

// A warning for an R, C or L card whose value (its fourth word) is in the RKM form, the scale
// letter standing for the decimal point ("4k7", "2n2", "1meg5"): as the reference, and SPICE
// before it, the runner reads the digits after the scale as nothing (4k), which is seldom meant.
// nullopt for any other card.
std::optional<std::string> rkmwarning(std::string_view card);

} // namespace deckrun
