#pragma once

#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/hisimhv/channel.h"
#include "engines/nerith/devices/hisimhv/heat.h"
#include "engines/nerith/devices/hisimhv/overlap.h"
#include "engines/nerith/devices/hisimhv/roles.h"

#include <array>
#include <limits>
#include <variant>

// A HiSIM_HV instance: its parameters, and its record in the load loop.

namespace nerith::hisimhv {

// Matrix cells: the block of the used roles' nodes, row by row in their order (Load::roles).
inline constexpr std::size_t CellCount = Roles * Roles;

// The states: the roles' voltages (against the outer source) of the point, for the predictor, then
// the pairs of the charge on each role's node with its current.
inline constexpr int32_t StateCharges = Roles;
inline constexpr int32_t StateCount = StateCharges + 2 * Roles;

// What the report reads of an iterate's evaluation.
struct Operating {
    int32_t mode = 1;
    double ids = 0, gm = 0, gds = 0, gmbs = 0, vth = 0, vdsat = 0, ibd = 0, ibs = 0;
    double rdrain = 0, rsource = 0; // the outer resistances of one device (ohm)
};

// The currents leaving the roles' nodes at an iterate, their derivatives by the roles the instance
// uses (as `V` carries them, roles.h).
template <class V> struct Evaluated : Operating {
    std::array<V, Roles> leaving {};
    std::array<V, Roles> charge {}; // the charges on the roles' nodes, where the analysis takes them
};
// An instance's evaluation, by the count of roles it uses.
using Evaluation = std::variant<Evaluated<R8>, Evaluated<R9>, Evaluated<R10>, Evaluated<R>>;

// Where an instance's solutions start (COPPRV 1): the channel's, and the surface under the drain's
// overlap that the drift region takes (its side 0).
struct Priors {
    PriorChannel channel;
    hisim2::PriorOverlaps overlap;
};

struct Load {
    const Model* model = nullptr;
    Sized size;
    Heated<double> heated;
    double m = 1;
    bool off = false;
    double ic[3] {}; // vds, vgs, vbs
    std::array<int32_t, Roles> node {};
    int32_t state = 0;
    std::array<int32_t, CellCount> cells {};
    // Each cell's factor: the multiplier by its row's and its column's signs in the channel's polarity.
    std::array<double, CellCount> weights {};
    double kelvin = 0; // the device's temperature without its own heating
    // A device heating itself: its values at the temperature of its last full evaluation and a
    // small step above it, kept while its rise stands still (about half the iterates); NaN for none.
    double risenkelvin = std::numeric_limits<double>::quiet_NaN();
    Heated<double> risen, stepped;
    // Its currents' and charges' change with the rise (the Newton matrix's column of the thermal node),
    // taken at the voltages `slopedat`, the charges' with it where `chargessloped`.
    std::array<double, Roles> slopedat {}, currentslope {}, chargeslope {};
    bool sloped = false, chargessloped = false;
    bool heating = false; // a thermal node carries the device's rise (COSELFHEAT)
    bool gateresistance = false; // the outer gate behind the electrode's resistance (CORG 1)
    bool bodynetwork = false; // the body network's nodes (CORBNET 1)
    bool substrate = false; // a node gives the substrate's voltage (COSUBNODE 1)
    double gmin = 0; // across each junction: the circuit's GMIN in version 1, else 0
    bool lagging = false; // the channel's charges lag on nodes of their own (CONQS)
    // The roles whose currents, charges and derivatives may be other than 0 (the first `used`):
    // the others' rows and columns are left out of the stamps.
    std::array<std::size_t, Roles> roles {};
    std::size_t used = 0;
    // Each used role's place among them (`roles` inverted), Roles for the others.
    std::array<std::size_t, Roles> slot {};
    // The last iterate: the roles' voltages against the outer source (in the channel's polarity;
    // the thermal node's rise as it is).
    std::array<double, Roles> v {};
    // The last full evaluation, without the charges' currents of a transient, and the roles'
    // voltages and the time it was made at (which a transient's iterates standing near keep, keep.h).
    Evaluation e;
    std::array<double, Roles> evaluatedat {};
    double evaluatedtime = std::numeric_limits<double>::quiet_NaN();
    Priors prior; // where the next solutions start (COPPRV 1)

    // What the report reads of the last iterate.
    const Operating& operating() const
    {
        return std::visit([](const Operating& x) -> const Operating& { return x; }, e);
    }
};

struct Instance : Bindable<Load> {
    double l, w, m, nf, ad, as, pd, ps, nrd, nrs, dtemp, ngcon, xgw, xgl, sa, sb, sd, nsubcdfm;
    double rbpb, rbpd, rbps, rbdb, rbsb, subld1, subld2;
    double lover, lovers, loverld, ldrift1, ldrift2, ldrift1s, ldrift2s;
    double ic[3] {}; // vds, vgs, vbs
    int32_t coselfheat, cosubnode, corbnet, corg;
    bool off = false, lgiven = false, wgiven = false, dtempgiven = false, nsubcdfmgiven = false;
    bool coselfheatgiven = false, cosubnodegiven = false, corbnetgiven = false, corggiven = false;
    bool rbpbgiven = false, rbpdgiven = false, rbpsgiven = false, subld1given = false, subld2given = false;
    bool lovergiven = false, loversgiven = false, loverldgiven = false, ldrift1given = false,
         ldrift2given = false, ldrift1sgiven = false, ldrift2sgiven = false;
    Node* dnode = nullptr;
    Node* snode = nullptr;
    Node* tnode = nullptr;
    Node* gnode = nullptr;
    Node* bnode = nullptr;
    Node* dbnode = nullptr;
    Node* sbnode = nullptr;
    Node* qinode = nullptr;
    Node* qbnode = nullptr;
};

} // namespace nerith::hisimhv
