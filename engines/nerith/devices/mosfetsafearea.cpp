/*
 * Checks a MOSFET's terminal voltages against its safe-operating-area limits and reports each one
 * beyond its limit through `exceeded`. `Checker` holds the circuit, the instance and the limits,
 * so each test only names its counter, its voltage and which limits apply. `either` compares a
 * magnitude, and `polar` compares a voltage forward and reverse along the polarity once its
 * reverse limit is given. `checkmosfet` tests the gate and drain voltages first, then the bulk
 * ones only when `v.body` is set.
 */
#include "engines/nerith/devices/mosfetsafearea.h"

#include <cmath>

namespace nerith {

namespace {

// Indexed by `MosfetLimit`, so its order must follow that enumeration's.
constexpr const char* LimitNames[MosfetLimitCount] = { "VGS_MAX", "VGD_MAX", "VGB_MAX", "VDS_MAX", "VBS_MAX",
    "VBD_MAX", "VGSR_MAX", "VGDR_MAX", "VGBR_MAX", "VBSR_MAX", "VBDR_MAX" };

struct Checker {
    IFcircuit& ckt;
    const IFinstance& instance;
    const MosfetLimits& limits;

    void warn(const SafeAreaLimit& count, const char* name, double v, MosfetLimit limit) const
    {
        exceeded(ckt, instance, count, "%s = %g V is beyond %s = %g V", name, v, LimitNames[limit],
            limits.value[limit]);
    }

    // |v| against `forward`.
    void either(const SafeAreaLimit& count, const char* name, double v, MosfetLimit forward) const
    {
        if (std::fabs(v) > limits.value[forward])
            warn(count, name, v, forward);
    }

    // Without the reverse limit, |v| against `forward`; with it, v along the polarity against
    // `forward` and against it against `reverse`.
    void polar(const SafeAreaLimit& count, const char* name, double v, MosfetLimit forward,
        MosfetLimit reverse) const
    {
        if (!limits.given[reverse]) {
            either(count, name, v, forward);
            return;
        }
        // For example, with polarity -1, v = 3 and a reverse limit of 2, along is -3 and the
        // reverse test warns; the message shows v = 3 as given, not `along`.
        const double along = limits.polarity * v;
        if (along > limits.value[forward])
            warn(count, name, v, forward);
        if (-along > limits.value[reverse])
            warn(count, name, v, reverse);
    }
};

} // namespace

void checkmosfet(IFcircuit& ckt, const IFinstance& instance, const MosfetCounts& counts,
    const MosfetLimits& limits, const MosfetVoltages& v)
{
    const Checker check { ckt, instance, limits };
    const auto& given = limits.given;
    check.polar(counts.vgs, "vgs", v.vgs, VgsMaxLimit, VgsrMaxLimit);
    // Without VGB_MAX and the reverse gate limits, vgb takes VGS_MAX.
    if (v.body && !given[VgsrMaxLimit] && !given[VgbMaxLimit])
        check.either(counts.vgb, "vgb", v.vgb, VgsMaxLimit);
    check.polar(counts.vgd, "vgd", v.vgd, VgdMaxLimit, VgdrMaxLimit);
    check.either(counts.vds, "vds", v.vds, VdsMaxLimit);
    // Without a body terminal, vgb, vbs and vbd are not checked.
    if (!v.body)
        return;
    check.polar(counts.vgb, "vgb", v.vgb, VgbMaxLimit, VgbrMaxLimit);
    // Without VBS_MAX, vbs takes VBD_MAX.
    check.polar(counts.vbs, "vbs", v.vbs, given[VbsMaxLimit] ? VbsMaxLimit : VbdMaxLimit, VbsrMaxLimit);
    check.polar(counts.vbd, "vbd", v.vbd, VbdMaxLimit, VbdrMaxLimit);
}

} // namespace nerith
