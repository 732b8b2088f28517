#pragma once

#include "engines/nerith/devices/hisim2/model.h"
#include "engines/nerith/devices/hisim2/priorsolution.h"

#include <array>
#include <string>

// What a HiSIM2 instance's equations take at the run's temperature and the instance's size: the
// size-dependent values resolved for its gate length and width, and the values worked out of them
// once (SI units, lengths in m, dopings in 1/m3).

namespace nerith::hisim2 {

// Physical constants as the model takes them.
inline constexpr double ElementaryCharge = 1.6021918e-19; // C
inline constexpr double BoltzmannConstant = 1.3806226e-23; // J/K
inline constexpr double SiliconPermittivity = 1.034943e-10; // F/m
inline constexpr double OxidePermittivity = 3.453133e-11; // F/m
inline constexpr double VacuumPermittivity = 8.8541878e-12; // F/m
inline constexpr double IntrinsicDensity300 = 1.04e16; // 1/m3 at 300 K, as the model counts it
inline constexpr double Beta300 = 38.68283; // q / kT at 300 K

// The drawn size and layout of an instance.
struct Geometry {
    double l = 5e-6, w = 5e-6, nf = 1, ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0;
    double sa = 0, sb = 0, sd = 0, sca = 0, scb = 0, scc = 0;
    double nsubcdfm = 0, mphdfm = 0, m = 1;
    bool nsubcdfmgiven = false;
};

// A bulk junction side: its saturation currents (of the diffusion and of the second temperature
// exponent), the voltage past which its current goes on linearly, and its zero-bias capacitances of
// the bottom, the sidewall and the gate edge with their potentials and gradings.
struct Junction {
    double saturation = 0, saturation2 = 0, linear = 0, linearexp = 0;
    double zero[3] {}, phi[3] {}, grading[3] {};
};

// The depletion-mode device's doped layer over the channel (CODEP 1): its density (1/m3), its
// potentials, and the mobilities, saturation velocity and limits of its resistive and back regions.
struct DopedLayer {
    double ndepm = 0, tndep = 0, pb2n = 0, vbipn = 0, mphn0 = 0, vmax = 0, leak = 0;
    double mue0 = 0, mue1 = 0, mueback0 = 0, mueback1 = 0, vdsef1 = 0, vdsef2 = 0;
};

struct Constants {
    double p[BinnedCount] {}; // the size-dependent values at the instance's size
    double lgate = 0, wgate = 0, lg = 0, wg = 0; // the gate's length and width (m, and um)
    double leff = 0, weff = 0, weffnf = 0, nf = 1;
    double kelvin = 0, beta = 0, betainverse = 0, cecox = 0;
    double nsub = 0, nsubc = 0, nsubp = 0, qnsub = 0, qnsubesi = 0, nin = 0;
    double pb2 = 0, pb20 = 0, pb2c = 0, cnst0 = 0, cnst1 = 0, wdpl = 0, wdplp = 0;
    double ptovr = 0, vmax = 0, dvthsm = 0, lgatesm = 0, wsti = 0, msc = 0, cnstpgd = 0;
    double clmmod = 0, ddlt = 0, ndepoesi = 0, ninvoesi = 0, ninvd = 0;
    double muecb0 = 0, muecb1 = 0, mueph = 0, muesr = 0, mphn0 = 0, mphn1 = 0;
    double ptl0 = 0, pt40 = 0, gdl0 = 0;
    double lp = 0; // the pocket's length
    DopedLayer layer;
    double vg2const = 0, xvbs = 0, xgate = 0, xsub1 = 0, xsub2 = 0; // of the substrate current
    double cnst0over = 0, pb2over = 0, cfrng = 0; // of the overlaps: their doping's terms, the fringe
    double egp12 = 0, egp32 = 0; // the tunnelling's band gap, its square root and its power 3/2
    double eg = 0, egtnom = 0, tratio = 0;
    bool qme = false; // the quantum-mechanical widening of the oxide
    double vgsmin = 0; // times the polarity
    Junction source, drain;
    double nvtminverse = 0, exptemp = 0, cisb = 0, cvb = 0, cvbk = 0, divx = 0;
    double gdrain = 0, gsource = 0, cgbo = 0; // the series conductances; no bulk overlap of its own
    double ggate = 0; // the gate electrode's conductance (CORG 1)
    // The series resistances inside the equations (ohm): by the bias they take (CORSRD 1), the
    // drain's by the current it lowers (CORSRD 2); the conductances of their thermal noise (CORSRD 1
    // to 3, 0 where none).
    bool seriesinside = false;
    double seriesdrain = 0, seriessource = 0, drainshare = 0, noisedrain = 0, noisesource = 0;
    std::array<double, 5> body {}; // the body network's conductances (CORBNET 1), in `bsim::BodyPair`'s order
    std::array<double, 5> bodynoise {}; // the network's resistances are noiseless
    // The instance's last channel solution, where its next one starts (COPPRV 1): kept with the
    // constants, which are the instance's own and go to each of its evaluations.
    mutable PriorSolution prior;
    mutable PriorOverlaps overlapprior; // the doped overlaps' last potentials, likewise
};

// The constants of an instance of model `m` and size `g` at `kelvin`; the first reason the values
// are unusable in `fatal` (empty when none).
void prepare(
    const Model& m, const Geometry& g, double nominal, double kelvin, Constants& c, std::string& fatal);

} // namespace nerith::hisim2
