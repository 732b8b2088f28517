#pragma once

#include "engines/nerith/safearea.h"

// The voltage limits every bipolar transistor model shares: the magnitudes of its base-emitter,
// base-collector and collector-emitter voltages against VBE_MAX, VBC_MAX and VCE_MAX.

namespace nerith {

// A device type's three limits, each counting its own warnings.
struct BipolarVoltageLimits {
    SafeAreaLimit vbe { "vbe_max" };
    SafeAreaLimit vbc { "vbc_max" };
    SafeAreaLimit vce { "vce_max" };
};

// The largest magnitudes a model allows (V); 1e99 where it gives none.
struct BipolarVoltageMaxima {
    double vbe, vbc, vce;
};

// Warns of each voltage, from the base, collector and emitter node voltages, above its maximum.
void checkbipolarvoltages(IFcircuit& ckt, const IFinstance& instance, const BipolarVoltageLimits& limits,
    const BipolarVoltageMaxima& maxima, double base, double collector, double emitter);

} // namespace nerith
