#pragma once

// How far a numerical device lets its terminal voltages move in one Newton iteration: the
// device solves its own equations at each new voltage, and a smaller move keeps that solve near
// the last solution. Each gives the voltage to use and sets `limited` when it cut the move.

namespace nerith::numerical {

// A diode's junction.
double limitjunction(double vnew, double vold, bool& limited);
// A bipolar transistor's base-emitter voltage, in finer steps at high injection.
double limitbaseemitter(double vnew, double vold, bool& limited);
// A bipolar transistor's collector-emitter voltage.
double limitcollectoremitter(double vnew, double vold, bool& limited);
// A MOS capacitor's gate voltage.
double limitgate(double vnew, double vold, bool& limited);
// A resistor's voltage, half a volt at a time.
double limitresistor(double vnew, double vold, bool& limited);

} // namespace nerith::numerical
