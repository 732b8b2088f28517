#pragma once

#include "engines/nerith/devices/soi3/model.h"

#include <string>

// What a device's model and size give at the run's temperature: the model's derived values (the
// oxides' capacitances, the flat band voltages and body factors), the temperature terms, the
// junctions' currents and capacitances, the series conductances, the overlaps and the thermal
// network.

namespace nerith::soi3 {

// The largest argument of an exponential before it is clamped.
inline constexpr double MaxExpArgument = 709.0;

// The thermal network's stages at most: the first from the temperature node, the others from the
// network's own nodes.
inline constexpr int ThermalStages = 5;

// A device's size and its thermal network as its card gives them.
struct Size {
    double l = 0, w = 0;
    double as = 0, ad = 0, ab = 0;
    bool asgiven = false, adgiven = false, abgiven = false;
    double nrd = 1, nrs = 1;
    double rt[ThermalStages] {}, ct[ThermalStages] {};
    bool rtgiven = false, ctgiven = false;
    bool tempgiven = false;
    double celsius = 0; // TEMP as given
};

struct Constants {
    double polarity = 1;
    double kelvin = 0; // the device's temperature (K)
    double vt = 0; // kT/q there
    double cof = 0, cob = 0; // front and back oxide capacitances per area (F/m2)
    double etas = 1; // 1 + the front surface states' capacitance over the oxide's
    double phi = 0; // PHI at the device's temperature
    double vfbf = 0, vfbb = 0; // flat band voltages at the device's temperature
    double vto = 0; // threshold voltage at the device's temperature
    double gamma = 0; // the body factor with the narrow width and short channel terms
    double rootphi = 0; // the square root of PHI
    double vgyfloor = 0; // (GAMMA / 2 etas)^2, the sub-threshold surface potential's floor term
    double sigma = 0; // DIBL per length
    double leff = 0, logleff = 0, w = 0;
    double beta = 0; // KP W / Leff at the device's temperature
    double ueff = 0; // the low field mobility in SI units at the device's temperature
    double surfacemobility = 0; // U0 at the device's temperature (cm2/Vs)
    double tvf0 = 0; // the velocity saturation's thermal factor at TNOM
    double theta2 = 0; // the velocity saturation's mobility factor of a device that does not heat itself
    bool uselambda = true; // LAMBDA's channel length modulation, else LX and VP's
    // The junctions: saturation currents of the two diodes each side, the temperature factors.
    double sourcesat = 0, drainsat = 0, sourcesat1 = 0, drainsat1 = 0;
    double chid = 0, chid1 = 0;
    double sourcevcrit = 0, drainvcrit = 0;
    // Depletion capacitances: zero bias, the forward coefficients and the potentials.
    double cbd = 0, cbs = 0, f2d = 0, f3d = 0, f4d = 0, f2s = 0, f3s = 0, f4s = 0;
    double bulkpot = 0, depcap = 0;
    double alphabjt = 0, tauf = 0, taur = 0;
    double gdrain = 0, gsource = 0;
    double seriesresistance = 0; // RD + RS, for the dissipation
    // Overlap capacitances of the front and back gates to drain, source and body.
    double cgfd = 0, cgfs = 0, cgfb = 0, cgbd = 0, cgbs = 0, cgbb = 0;
    // The thermal network: its stages' resistances and capacitances, and how many stages it has
    // (0: the device does not heat itself).
    double rt[ThermalStages] {}, ct[ThermalStages] {};
    int stages = 0;
};

// The constants of a device of `size` on model `m`, the circuit at `circuitkelvin` with its
// nominal temperature `nominalkelvin`; an empty string, or what makes them impossible.
std::string prepare(
    const Model& m, const Size& size, double circuitkelvin, double nominalkelvin, Constants& c);

} // namespace nerith::soi3
