#pragma once

#include "engines/nerith/devices/hisim2/constants.h"
#include "engines/nerith/devices/hisimhv/model.h"

#include <string>

// What a HiSIM_HV instance's equations take of its size and layout, at any temperature: the
// size-dependent values resolved for its gate length and width, and the values worked out of them
// once (SI units, lengths in m, dopings in 1/m3).

namespace nerith::hisimhv {

// The physical constants the HiSIM2 model takes.
using hisim2::Beta300;
using hisim2::BoltzmannConstant;
using hisim2::ElementaryCharge;
using hisim2::IntrinsicDensity300;
using hisim2::OxidePermittivity;
using hisim2::SiliconPermittivity;
using hisim2::VacuumPermittivity;

// The drawn size and layout of an instance, its overlap and drift lengths resolved against the
// model's.
struct Geometry {
    double l = 2e-6, w = 5e-6, nf = 1, ad = 0, as = 0, pd = 0, ps = 0, nrd = 1, nrs = 1;
    double sa = 0, sb = 0, sd = 0, m = 1, ngcon = 1, xgw = 0, xgl = 0;
    double nsubcdfm = 0;
    bool nsubcdfmgiven = false;
    double lover = 0, lovers = 0, loverld = 0, ldrift1 = 0, ldrift2 = 0, ldrift1s = 0, ldrift2s = 0;
    double subld1 = 0, subld2 = 0; // the drift region's impact ionisation (version 1: the instance's)
    double rbpb = 0, rbps = 0, rbpd = 0;
    bool gateresistance = false, bodynetwork = false;
};

// The model's plain values the equations take in SI units where the card gives them in cm.
struct ModelUnits {
    double ll = 0, wl = 0, svgsl = 0, svgsw = 0, svbsl = 0, slgl = 0, sub1l = 0, slg = 0, sub2l = 0;
    double rdtemp1 = 0, rdtemp2 = 0, rdvdtemp1 = 0, rdvdtemp2 = 0, nsubsub = 0;
    double glksd3 = 0, gleak4 = 0, gleak5 = 0, gleak7 = 0, cit = 0, ovslp = 0, dly3 = 0, cth0 = 0;
    double rdrmue = 0, rdrvmax = 0, ndepm = 0, depvmax = 0;
};

struct Sized {
    double p[BinnedCount] {}; // the size-dependent values at the instance's size, in SI units
    ModelUnits u;
    Geometry g;
    double ktnom = 0;
    double lgate = 0, wgate = 0, lg = 0, wg = 0; // the gate's length and width (m, and um)
    double leff = 0, weff = 0, weffld = 0, weffcv = 0, weffnf = 0, weffcvnf = 0;
    double egtnom = 0, cecox = 0, msc = 0, clmmod = 0;
    double mueph1 = 0, nsubp = 0, nsubc = 0, mueph = 0, muesr = 0;
    double ndepoesi = 0, ninvoesi = 0, ninvd0 = 0, lgatesm = 0, dvthsm = 0, wsti = 0;
    double nsub = 0, qnsub = 0, qnsubesi = 0, ptovr0 = 0, costi00 = 0, nstip2 = 0;
    double vmax0 = 0, pb20 = 0, pb2c = 0, cnstpgd = 0, ggate = 0;
    double rd0 = 0, rs0 = 0, rdtemp0 = 0, rdvdtemp0 = 0, rd23 = 0;
    double xmax = 0, kdep = 0, kjunc = 0, rdrvmaxw = 0, rdrvmaxl = 0, rdrmuel = 0;
    double gbodypb = 0, gbodyps = 0, gbodypd = 0;
    double ddlt = 0, vg2const = 0, xvbs = 0, xgate = 0, xsub1 = 0, xsub2 = 0, ibpc1 = 0;
    double subld1 = 0, subld2 = 0, ldrift = 0; // the drift region's impact ionisation and its length
    double cfrng = 0, cqyb0 = 0, ptl0 = 0, pt40 = 0, gdl0 = 0;
    double cth = 0, rthtemp0 = 0; // the thermal capacitance and the resistance's size factor
    double xpdv = 0;
    bool qme = false, cordrift = false;
    double qme12 = 0;
};

// The drift region's factor of the series resistances at zero bias, of its two lengths.
double driftfactor(const Model& m, double ldrift1, double ldrift2);

// The outer drain's series resistance at zero bias (per device), the rough count of whether the
// drain has one.
double roughdrainresistance(const Model& m, const Geometry& g);

// The sized values of an instance of model `m` (completed) and geometry `g`, the model's nominal
// temperature `ktnom` (K); the first reason the size is unusable in `fatal` (empty when none).
void size(const Model& m, const Geometry& g, Sized& s, std::string& fatal);

} // namespace nerith::hisimhv
