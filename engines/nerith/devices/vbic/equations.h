#pragma once

#include "engines/nerith/devices/vbic/dual.h"
#include "engines/nerith/devices/vbic/model.h"
#include "engines/nerith/devices/vbic/temperature.h"

#include <array>

// The VBIC equations: the currents and charges of every branch of the transistor at one set of
// branch voltages, each with its derivatives by all of them.

namespace nerith::vbic {

// The currents, each from the first node of its name to the second (Itzf collector to emitter,
// Itzr back), and the charges, each on the first node against the second. Ith is the heat flow out
// of the thermal node: minus the power the transistor dissipates.
enum Current : std::size_t {
    Ibe,
    Ibex,
    Itzf,
    Itzr,
    Ibc,
    Ibep,
    Ircx,
    Irci,
    Irbx,
    Irbi,
    Ire,
    Irbp,
    Ibcp,
    Iccp,
    Irs,
    Irth,
    Ith,
    Currents
};
enum Charge : std::size_t { Qbe, Qbex, Qbc, Qbcx, Qbep, Qbcp, Qbeo, Qbco, Qcth, Charges };

struct Branches {
    std::array<Dual, Currents> i;
    std::array<Dual, Charges> q;
};

// A junction's depletion charge as the model grades it: the grading M, the smoothing A (0 or below:
// none), the collector's punch-through VRT and its smoothing ART (0: none), and the powers of
// 1 - FC the charge takes above FC.
struct Grading {
    double m, a, vrt, art;
    double linear; // (1 - FC)^(-1 - M)
    double smooth; // (1 - FC)^-M
};

// What the equations take of the model alone, worked out once for a device rather than at each
// evaluation: the junctions' gradings and the inverses of the Early voltages, knee currents and
// transit time parameters (0 where a parameter is not positive).
struct Constants {
    Grading emitter, collector, substrate;
    double ivef, iver, iikr, iikp, ihrcf, ivtf, iitf;
};

Constants constants(const Model& m);

// What the evaluation takes besides the voltages: the model and its constants, the parameters at
// the device's surroundings and, where the device heats itself, at the thermal node's rise with
// their derivatives by it (the power's derivatives are then due too), the area factor times the
// multiplier, GMIN across the junctions, the thermal capacitance and whether the charges are due.
struct Setting {
    const Model& model;
    const Constants& constants;
    const Heated<double>& ambient;
    const Heated<Dual>* heated; // null without self-heating
    double scale;
    double gmin;
    double cth;
    bool charges;
};

// The branches at the voltages `at` (polarity-corrected: an NPN's).
void evaluate(const Setting& s, const std::array<double, Variables>& at, Branches& out);

} // namespace nerith::vbic
