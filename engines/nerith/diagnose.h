#pragma once

#include <cstdint>
#include <vector>

struct IFcircuit;

namespace nerith {

// Explains a singular matrix whose pivot vanished at `equation`: E_BADMATRIX for a node without a
// DC path to ground or a loop of voltage sources, else E_SINGULAR naming the equations the matrix
// leaves undetermined, the one it moves most first; fail()'s message names the node or devices.
int diagnose(IFcircuit& ckt, int32_t equation);

// Whether each equation (by number, ground's 0 first) has a DC path to ground through the devices.
std::vector<bool> dcgrounded(const IFcircuit& ckt);

} // namespace nerith
