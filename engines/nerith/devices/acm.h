#pragma once

#include <cstdint>

// The area calculation method (ACM) of MOSFET junctions: from the drawn width and the diffusion's
// process values it works out a side's junction area and perimeter, their zero-bias capacitances
// and the side's series resistance, where the instance gives no geometry of its own.

namespace nerith::acm {

// The model's selector and process values.
struct Process {
    int32_t method = 0; // ACM: 0 none; 1 to 3 and 11 to 13 known
    int32_t calcacm = 0; // 1 with ACM 12: what the instance does not give is worked out
    double hdif = 0; // gate to contact distance (m)
    double ldif = 0, ld = 0; // lightly doped diffusion beside and under the gate (m)
    double wmlt = 1; // width shrink factor
    double xw = 0; // width offset of masking and etching (m)
    double rsh = 0; // sheet resistance (ohm)
};

// One side, drain or source, of an instance: what it gives and the side's resistances.
struct Side {
    double area = 0, perimeter = 0, squares = 0;
    bool areagiven = false, perimetergiven = false, squaresgiven = false;
    double lightly = 0, contact = 0; // RD and RDC, or RS and RSC (ohm)
    bool shared = false; // the diffusion is shared with a neighbour (GEO): half of it belongs here
};

// Whether `method` is an area calculation known here (0 is none).
bool known(int32_t method);

// Whether the drain (`drain`) or the source of GEO `geo` is shared.
bool shared(int32_t geo, bool drain);

// The series resistance of a side of drawn width `w` (ohm; may be zero or negative).
double seriesresistance(const Process& p, double w, const Side& s);

// The junction's area and perimeter.
struct Extent {
    double area = 0, perimeter = 0;
};

// The extent a side's saturation current takes.
Extent currentextent(const Process& p, double w, const Side& s);

// A side's saturation current of densities `js` and `jsw`; one without any, 1e-14 A.
double saturationcurrent(const Extent& e, double js, double jsw);

// The zero-bias capacitances of a side: bottom, sidewall along the field oxide and along the gate.
struct Capacitances {
    double bottom = 0, sidewall = 0, gateside = 0;
};

// A side's capacitances of `cj` per area and `cjsw` and `cjswg` per length.
Capacitances capacitances(const Process& p, double w, const Side& s, double cj, double cjsw, double cjswg);

} // namespace nerith::acm
