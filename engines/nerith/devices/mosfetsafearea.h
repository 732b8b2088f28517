#pragma once

#include "engines/nerith/safearea.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The safe operating area of the MOSFET levels whose cards give one (.options warn=1): the six
// voltages between the gate, drain, source and bulk, each of either sign against its limit; where a
// reverse limit is given, the voltage along the channel's polarity against the forward limit and
// the one against it against the reverse limit.

namespace nerith {

// The limits in the order of the cards' parameters: the forward ones, then the reverse ones.
enum MosfetLimit : std::size_t {
    VgsMaxLimit,
    VgdMaxLimit,
    VgbMaxLimit,
    VdsMaxLimit,
    VbsMaxLimit,
    VbdMaxLimit,
    VgsrMaxLimit,
    VgdrMaxLimit,
    VgbrMaxLimit,
    VbsrMaxLimit,
    VbdrMaxLimit,
    MosfetLimitCount
};

// A model's limits, whether its card gave them, and its channel's polarity (+1 N, -1 P).
struct MosfetLimits {
    std::array<double, MosfetLimitCount> value {};
    std::array<bool, MosfetLimitCount> given {};
    int32_t polarity = 1;
};

// The limits of a model that holds them as `m[first + k]` and `m.given[first + k]`, in the order of
// `MosfetLimit`.
template <class Model> MosfetLimits mosfetlimits(const Model& m, std::size_t first)
{
    MosfetLimits limits;
    for (std::size_t k = 0; k < MosfetLimitCount; ++k) {
        limits.value[k] = m[first + k];
        limits.given[k] = m.given[first + k];
    }
    limits.polarity = m.polarity;
    return limits;
}

// An instance's voltages at the accepted point, of its nodes as they are (not along the polarity).
// A device with no body node (the ideal SOI film) has no body voltages to check.
struct MosfetVoltages {
    double vgs = 0, vgd = 0, vgb = 0, vds = 0, vbs = 0, vbd = 0;
    bool body = true;
};

// The warnings' counts of one device type: one a voltage, its forward and reverse limits together.
struct MosfetCounts {
    SafeAreaLimit vgs { "vgs_max" }, vgd { "vgd_max" }, vgb { "vgb_max" }, vds { "vds_max" },
        vbs { "vbs_max" }, vbd { "vbd_max" };
};

// Warns of each voltage of `instance` past its limit, counted in `counts`.
void checkmosfet(IFcircuit& ckt, const IFinstance& instance, const MosfetCounts& counts,
    const MosfetLimits& limits, const MosfetVoltages& v);

} // namespace nerith
