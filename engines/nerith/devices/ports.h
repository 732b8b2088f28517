#pragma once

#include <cstdint>
#include <vector>

struct IFcircuit;
struct IFinstance;

namespace nerith {

// A voltage source given a port number: a port of the S-parameter analysis, its impedance Z0 in
// series with the source. Its equations are those of the last set-up.
struct RadioPort {
    const IFinstance* device = nullptr;
    int32_t number = 0;
    double z0 = 0; // ohm
    int32_t pos = 0;
    int32_t neg = 0;
    int32_t branch = 0; // the source's current, from its positive end through it
};

// The circuit's voltage sources given a port number, whatever their Z0, in the order they were made.
std::vector<RadioPort> radioports(IFcircuit& ckt);

} // namespace nerith
