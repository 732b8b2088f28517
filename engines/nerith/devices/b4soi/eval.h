#pragma once

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/b4soi/dual.h"
#include "engines/nerith/devices/b4soi/size.h"

// The SOI MOSFET's equations at a bias: the currents into its terminals and their charges, each a
// Dual by the bias as given (the channel's drain may be either side).

namespace nerith::b4soi {

// How the body is joined: floating, by a resistance to the body contact, or tied to it directly.
enum class Body { Floating, Resistive, Tied };

// The voltages of an evaluation against the internal source, multiplied by the polarity, and the
// rise of the temperature over the circuit's.
struct Bias {
    double vgs = 0, vds = 0, vbs = 0, ves = 0, vps = 0, dt = 0;
    // RBODYMOD 1: the source side's junction body against the internal source, the drain side's
    // against the internal drain.
    double vsbs = 0, vdbd = 0;
};

// What of an instance beside its size the equations take.
struct Setting {
    Body body = Body::Floating;
    bool selfheat = false;
    bool bjtoff = false;
    bool fullydepleted = false; // SOIMOD 1: the fully depleted film's module on the partially depleted body
    bool ideal = false; // SOIMOD 2: the fully depleted film with no body node
    bool gatecontact
        = false; // RGATEMOD 2 and 3: the gate reaches the channel through a bias-dependent conductance
    bool junctionbodies = false; // RBODYMOD 1: the body diodes sit on their own body nodes
    bool midgate = false; // RGATEMOD 3: the overlaps sit on a mid gate between the electrode and the contact
    bool biasedseries = false; // RDSMOD 1: the series resistances depend on the bias
    double nf = 1, nseg = 1, nbc = 0, agbcp = 0, agbcpd = 0, aebcp = 0;
};

// The terminals, in the order of the currents and charges of an evaluation.
enum Terminal : std::size_t { G, D, S, E, B, P, T, Terminals };

struct Evaluation {
    int32_t mode = 1; // -1: the source is the channel's drain (vds < 0)
    Dual into[Terminals]; // the currents into the terminals, without the charges'
    Dual charge[Terminals]; // the charges of the terminals (T: none; its capacitance is linear)
    // RBODYMOD 1: the derivatives of `into` and `charge` by the source side's and the drain side's
    // junction voltages, and the currents and charges of the source side's and the drain side's
    // junctions into their body nodes.
    std::array<std::array<double, 2>, Terminals> intobyjunction {}, chargebyjunction {};
    Wide junctioninto[2], junctioncharge[2];
    // RGATEMOD 2: the conductance from the outer gate to the inner, the electrode's in series with the
    // channel's input conductance; RGATEMOD 3: the input conductance from the mid gate.
    Dual gatecontact;
    // The operating point, in the channel's own frame.
    double vth = 0, vdsat = 0, vgsteff = 0, vdseff = 0, ueff = 0, abulk = 0, rds = 0;
    double ids = 0, iii = 0, igidl = 0, igisl = 0, igb = 0, igs = 0, igd = 0, igcs = 0, igcd = 0;
    double ibs = 0, ibd = 0;
    double qinv = 0, nstar = 0, abovvgst2vtm = 0;
    // For the noise: the channel's conductances in its own frame, its drain's current, the drain
    // current over Vdseff and the saturation velocity at the temperature.
    double gm = 0, gds = 0, gmbs = 0, cd = 0, idovvds = 0, vsattemp = 0;
};

// The gate's overlap charges over the drain and the source, with their bias-dependent fringes, and
// over the substrate, at the gate's, drain's and substrate's voltages against the source.
struct Overlaps {
    Dual drain, source, substrate;
};
Overlaps overlaps(const Size& s, double nf, const Dual& vgs, const Dual& vds, const Dual& ves);

// The gate's voltage `vg` less its poly depletion, which sets in above `onset`.
template <class Num> Num polydepleted(const Size& s, const Num& vg, const Num& onset)
{
    const double ngate = s.p[Ngate];
    if (!(ngate > 1e18 && ngate < 1e25) || vg.v <= onset.v || s.epsgate == 0)
        return vg;
    const double t1 = 1e6 * Charge * s.epsgate * ngate / (s.cox * s.cox);
    const Num t4 = sqrt(1 + 2 * (vg - onset) / t1);
    const Num t2 = t1 * (t4 - 1);
    const Num t3 = 0.5 * t2 * t2 / t1;
    const Num t7 = 1.12 - t3 - 0.05;
    const Num t6 = sqrt(t7 * t7 + 0.224);
    return vg - (1.12 - 0.5 * (t7 + t6));
}

// The evaluation of the model `m` with the size `s` at `bias` into `e`, which the load keeps from one
// iteration to the next: the charges only when `charges` (else they stay as they were).
void evaluate(
    const Model& m, const Size& s, const Setting& set, const Bias& bias, bool charges, Evaluation& e);

} // namespace nerith::b4soi
