#pragma once

#include <optional>
#include <string_view>

namespace nerith {

// A number as SPICE writes it, with its scale suffix (the rest of the word is passed over); none
// when the word is no number.
std::optional<double> spicenumber(std::string_view word);

} // namespace nerith
