#pragma once

#include "engines/nerith/devices/dual.h"
#include "engines/nerith/devices/hicum/temperature.h"

#include <array>
#include <cstddef>

// The currents and charges of the HICUM/L2 equivalent circuit as functions of its controlling
// voltages, each with its derivatives by those it depends on.

namespace nerith::hicum {

// The controlling voltages: the branch voltages of the transistor (type-corrected: an NPN's
// sense), the thermal node's rise and the potentials of the excess-phase network's nodes.
enum Control : std::size_t {
    Vbiei,
    Vbici,
    Vbpei,
    Vbpci,
    Vsici,
    Vbpbi,
    Vbci, // external base to internal collector
    Vsc,
    Vbe,
    Vbpe,
    Vcic,
    Vbbp,
    Veie,
    Vsis,
    Vrth,
    Vxf,
    Vxf1,
    Vxf2,
    Controls
};
using D = Dual<Controls>;

// A value carried with its slope by the thermal node's rise.
using Rise = Dual<1>;

// The elements that carry a current, each from one node to another.
enum Element : std::size_t {
    Ibiei,
    Ibpei,
    Ibici,
    Ibpci,
    Ibpsi,
    Isici,
    Iciei,
    Ibpbi,
    Icic,
    Ibbp,
    Ieie,
    Isis,
    Ith, // the power dissipated, into the thermal node
    Irth,
    Ixf1,
    Ixf2,
    Ixf,
    Elements
};

// The charges, each between two nodes.
enum Charge : std::size_t {
    Qrbi,
    Qjei,
    Qf,
    Qr,
    Qjci,
    Qjep,
    Qjcxi,
    Qjcxii,
    Qdsu,
    Qjs,
    Qscp,
    Qbepar1,
    Qbepar2,
    Qbcpar1,
    Qbcpar2,
    Qsu,
    Qcth,
    Qxf1,
    Qxf2,
    Qxf,
    Charges
};

// The most controls a current or charge depends on (the power of self-heating).
inline constexpr std::size_t MostLanes = 10;

// A current or charge with its derivatives by the controls it depends on, in the lanes its
// LaneList names.
struct Entry {
    double v = 0;
    std::array<double, MostLanes> d {};
};

// The controls an entry's lanes stand for, in increasing order.
struct LaneList {
    std::size_t count = 0;
    std::array<Control, MostLanes> controls {};
};

// The lanes of each element's current and of each charge, the same in every setting.
struct Layout {
    std::array<LaneList, Elements> current;
    std::array<LaneList, Charges> charge;
};
extern const Layout layout;

// `x` with its derivatives by all the controls.
inline D dense(const Entry& x, const LaneList& lanes)
{
    D r(x.v);
    for (std::size_t k = 0; k < lanes.count; ++k)
        r.d[lanes.controls[k]] = x.d[k];
    return r;
}

// What the equations give at one point: the elements' currents and the charges (type-corrected),
// in the lanes of the layout, and the values the operating point reports.
struct Evaluation {
    std::array<Entry, Elements> current;
    std::array<Entry, Charges> charge;
    double it = 0, ibei = 0, ibci = 0, iavl = 0, rbi = 0, tf = 0, ick = 0, power = 0;
};

// The instance's constants for an evaluation.
struct Setting {
    const Model* model;
    Scaled scaled;
    bool selfheating; // the thermal node is built
    bool nqs; // the excess-phase network is built
    bool thermalterminal; // a thermal node is given without self-heating: held at no rise
};

// The equations at the controlling voltages `x` with the parameters `t` at the device temperature
// (their slopes by the rise count where the device heats itself), gmin across the junctions, into `e`.
void evaluate(const Setting& s, const Thermal<Rise>& t, const std::array<double, Controls>& x, double gmin,
    Evaluation& e);

} // namespace nerith::hicum
