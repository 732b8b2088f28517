#pragma once

#include "engines/nerith/devices/dual.h"
#include "engines/nerith/devices/hicum/temperature.h"

#include <array>
#include <cstddef>

// The currents and charges of the HICUM/L2 equivalent circuit as functions of its controlling
// voltages, each with its derivatives by all of them.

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

// What the equations give at one point: the elements' currents and the charges (type-corrected),
// and the values the operating point reports.
struct Evaluation {
    std::array<D, Elements> current;
    std::array<D, Charges> charge;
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
