#pragma once

#include "engines/nerith/devices/bsim4model.h"
#include "engines/nerith/devices/bsimconstants.h"

#include <array>
#include <string>
#include <vector>

// What a BSIM4 instance's equations take at the run's temperature and the instance's size: the
// binned parameters resolved for its effective length and width, and the values worked out of them
// once, its junctions' and series resistances' included.

namespace nerith::bsim4 {

// Constants of the equations (SI units), as the model defines them.
inline constexpr double VacuumPermittivity = 8.85418e-12; // F/m
using bsim::Charge;
using bsim::ExpThreshold;
using bsim::MaxExp;
using bsim::MinExp;
using bsim::SiliconPermittivity;

// The drawn size, the fingers and the junction geometry of an instance; an area, perimeter or number
// of squares not given is worked out of the layout.
struct Geometry {
    double l = 0, w = 0, nf = 1, ad = 0, as = 0, pd = 0, ps = 0, nrd = 1, nrs = 1;
    bool adgiven = false, asgiven = false, pdgiven = false, psgiven = false;
    int32_t geomod = 0, min = 0;
    double xgw = 0, ngcon = 1; // the gate electrode's contacts
    double rbody[5] {}; // the body network's resistances in the order of `bsim::BodyPair`
    double sa = 0, sb = 0, sd = 0; // the diffusions' distances to the poly and between the fingers
    double delvto = 0; // the threshold's shift (the material model's physical oxide takes it)
    double sca = 0, scb = 0, scc = 0, sc = 0; // the well's proximity: its integrals, its distance
    bool scagiven = false, scbgiven = false, sccgiven = false, scgiven = false;
    bool nrdgiven = false, nrsgiven = false;
    int32_t rgeomod = 0; // the diffusions' resistances from the layout where no squares are given
};

// The series resistance of one side's diffusion (the drain's or the source's) of `nf` fingers from
// the sheet resistance `rsh` and the layout `geo` (RGEOMOD 1): its interior contacts in parallel with
// its ends; 0 where it has none.
double diffusionresistance(
    double nf, int32_t geo, int32_t minsd, double weffcj, double rsh, double dmcg, double dmdg, bool drain);

// A bulk junction of one side at temperature: its saturation current with the breakdown and the
// corners its current is continued linearly beyond (DIOMOD), its trap-assisted reverse currents,
// and its zero-bias capacitances.
struct Junction {
    int32_t diomod = 1;
    double saturation = 0, nvtm = 0;
    double bv = 0, xjbv = 0, xexpbv = 0;
    double vjmfwd = 0, ivjmfwd = 0, slpfwd = 0; // the forward corner
    double vjmrev = 0, ivjmrev = 0, slprev = 0; // the reverse corner (DIOMOD 2)
    double trap[3] {}, vts[3] {}, nvtmtrap[3] {}; // bottom, sidewall, gate edge
    double zero[3] {}, phi[3] {}, grading[3] {}; // F, V
};

struct Constants {
    double p[BinnedCount] {}; // binned parameters at the instance's size and the run's temperature
    double leff = 0, weff = 0, leffcv = 0, weffcv = 0, weffcj = 0, nf = 1;
    double coxe = 0, coxp = 0, toxe = 0, toxp = 0, vtm = 0, vtm0 = 0, factor1 = 0, tempratio = 0, kelvin = 0;
    double vtmshift = 0; // the thermal voltage of the pocket implant's shift and of the tunnelling
    double u0temp = 0, vsattemp = 0, rds0 = 0, rdswmin = 0, abulkcvfactor = 0;
    double phi = 0, sqrtphi = 0, xdep0 = 0, litl = 0, vbi = 0, cdep0 = 0, ldeb = 0;
    double k1ox = 0, k2ox = 0, theta0vb0 = 0, thetarout = 0, vbsc = 0, vfbzb = 0, vth0 = 0, vfb = 0, eta0 = 0;
    double mstar = 0, mstarcv = 0, voffcbn = 0, voffcbncv = 0, vtfbphi1 = 0, vtfbphi2 = 0, dvtp2factor = 0;
    double vgsteffvth = 0; // the gate drive at threshold at zero drain and bulk voltages (MOBMOD 3)
    double tfactor = 0;
    double ados = 1, bdos = 1; // the inversion charge centroid's factors (given from 4.6 on)
    double vfbsd = 0; // the source/drain diffusions' flat band
    // The substrate's and the gate's permittivities (F/m), the mobility's field offset of the gate's
    // work function and the GIDL's oxide thickness, of the material model (MTRLMOD 1) or silicon's.
    double epssub = 0, epsgate = 0, workfunction = 0, gidlthickness = 0;
    // The gate tunnelling's coefficients: of the channel, of the source and drain edges, of the body.
    double aechvb = 0, bechvb = 0, aechvbedges = 0, aechvbedged = 0, bechvbedge = 0, toxratio = 0;
    double cgso = 0, cgdo = 0, cgbo = 0; // overlap capacitances (F), the fringe's included
    Junction drain, source;
    double gdrain = 0, gsource = 0; // series conductances; 0: none
    // RDSMOD 1: the bias-dependent resistances' of the drain and the source, per width (ohm).
    double rd0 = 0, rdwmin = 0, rs0 = 0, rswmin = 0;
    double ggate = 0; // the gate electrode's conductance; 0: none
    int32_t rgatemod = 0; // the instance's gate resistance model
    Selectors selectors; // as the card's release runs them
    // The channel's conductance seen from the gate is wanted: by RGATEMOD 2 and 3, or as the time
    // constant of a non-quasi-static channel.
    bool gatechannel = false;
    bool acnqsmod = false; // the small signal's channel lags (acnqsMod 1)
    // The body network's conductances: of the channel's body to the drain junction's, to the source
    // junction's and to the bulk, and of the source's and the drain junction's bodies to the bulk.
    std::array<double, 5> body {};
    std::array<double, 5> bodynoise {}; // those whose thermal noise counts, else 0
    double vcrit = 0; // the bulk junctions' limiting voltage
};

// The model's messages about its values: warnings, and fatal faults naming the parameter.
struct Findings {
    std::vector<std::string> warnings;
    std::string fatal; // empty: none
};

// The constants of an instance of `m` of geometry `g` at `kelvin` (TNOM `nominal`, both K), with
// series resistances where `drainnode` and `sourcenode` say the instance has them and a gate
// electrode's where `gatenode` does, and a body network of RBODYMOD `rbodymod` (1 or 2). The checks of
// the model's values on the way land in `found`; with a fatal one the constants are not to be used.
void prepare(const Model& m, const Geometry& g, double nominal, double kelvin, bool drainnode,
    bool sourcenode, bool gatenode, int32_t rbodymod, Constants& c, Findings& found);

} // namespace nerith::bsim4
