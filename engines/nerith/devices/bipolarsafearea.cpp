/*
 * Compares the magnitudes of a bipolar transistor's three junction voltages, taken from its node
 * voltages, with the model's maxima, and reports each one above its limit through that limit's own
 * warning counter.
 */
#include "engines/nerith/devices/bipolarsafearea.h"

#include <cmath>

namespace nerith {

void checkbipolarvoltages(IFcircuit& ckt, const IFinstance& instance, const BipolarVoltageLimits& limits,
    const BipolarVoltageMaxima& maxima, double base, double collector, double emitter)
{
    // Magnitudes, so an NPN and a PNP are checked alike: base 0.2 V and emitter 0.9 V give vbe 0.7
    // V.
    const double vbe = std::fabs(base - emitter);
    const double vbc = std::fabs(base - collector);
    const double vce = std::fabs(collector - emitter);
    // The test is strict, so a voltage equal to its maximum passes.
    if (vbe > maxima.vbe)
        exceeded(ckt, instance, limits.vbe, "|vbe| = %g V is above VBE_MAX = %g V", vbe, maxima.vbe);
    if (vbc > maxima.vbc)
        exceeded(ckt, instance, limits.vbc, "|vbc| = %g V is above VBC_MAX = %g V", vbc, maxima.vbc);
    if (vce > maxima.vce)
        exceeded(ckt, instance, limits.vce, "|vce| = %g V is above VCE_MAX = %g V", vce, maxima.vce);
}

} // namespace nerith
