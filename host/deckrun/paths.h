#pragma once

#include <string>
#include <string_view>

namespace deckrun {

// The name the subcircuit expansion gives a node or device that the reference names by its path
// of instances: node "x1.x2.q" is "1:2:q", device "r.x1.r3" is "r:1:3". Empty when `name` is no
// such path.
std::string expandedname(std::string_view name, bool device);

} // namespace deckrun
