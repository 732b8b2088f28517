#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct IFcircuit;
struct IFinstance;

namespace nerith {

// A parameter the sensitivity analysis varies: one of a device's own, or one of its model's as that
// device alone sees it (the model's other devices keep their stamps).
struct SensitiveParameter {
    IFinstance* device = nullptr;
    bool model = false;
    int32_t id = 0;
    double value = 0; // as the circuit holds it
    std::string name; // "r1" for the value a card gives by position, "r1_m", "q1:bf"
};

// Every real parameter of the circuit's devices and of their models that can be set and asked and
// holds a value other than 0 (the value a card gives by position, even 0), each once (of rows that
// share a description, the first of a value), in the order of the device types, devices and rows.
// Values no operating point depends on come with `smallsignal` alone.
std::vector<SensitiveParameter> sensitiveparameters(IFcircuit& ckt, bool smallsignal);

// The step a parameter is varied by either side of its value.
double perturbation(double value);

// A parameter held at other values for a while: its device's or model's values are kept when it is
// made and put back, with what the device's type works out from them, when it goes.
class Perturbation {
public:
    Perturbation(IFcircuit& ckt, const SensitiveParameter& parameter);
    ~Perturbation();
    Perturbation(const Perturbation&) = delete;
    Perturbation& operator=(const Perturbation&) = delete;

    // Sets the parameter to `value` and lets the device's type work out what it gives (its check at
    // set-up). 0, or the code of the refused value.
    int set(double value);

private:
    IFcircuit& ckt;
    const SensitiveParameter& parameter;
    std::function<void()> keep;
};

// What became of a parameter's derivative: `leftout` says why the parameter could not be varied;
// a `code` other than 0 (fail()'s) ends the analysis.
struct Varied {
    int code = 0;
    std::string leftout;
};

// d(A x - b)/dp of the one device's stamps at the present solution, in the present mode, by central
// differences (one-sided where the device refuses the value on one side) into `out`. A parameter
// that the device refuses, or that changes the device when set to its own value (a default worked
// out when it is not given), is left out.
Varied dcderivative(IFcircuit& ckt, const SensitiveParameter& parameter, std::vector<double>& out);

// d(Y x - b)/dp of the one device's small-signal stamps at (xr, xi), the operating point held: the
// device is linearised again at the present solution with the parameter varied. 0, or fail()'s code.
int acderivative(IFcircuit& ckt, const SensitiveParameter& parameter, const std::vector<double>& xr,
    const std::vector<double>& xi, std::vector<double>& outr, std::vector<double>& outi);

// Refines `change`, solved from the factored system of the operating point for the residual's
// derivative `derivative`, until the residual of the whole circuit, moved along it, cancels that
// derivative: a device whose stamps are not the exact derivatives of its currents makes the
// factored system differ from the circuit's own. The devices are loaded at the operating point
// again after. 0; E_ITERLIM when it does not settle; or load()'s code.
int refine(IFcircuit& ckt, const std::vector<double>& derivative, std::vector<double>& change);

// The residual A x - b of the stamps of the one device alone at the present solution, loaded in
// the present mode; `out` is sized to the equations plus one ([0] the ground's, 0).
void deviceresidual(IFcircuit& ckt, IFinstance& device, std::vector<double>& out);

// The small-signal residual Y x - b at (xr, xi) of the one device alone, or of every device (null),
// at the present angular frequency and excitation. 0, or fail()'s code of a device without a
// small-signal model.
int smallsignalresidual(IFcircuit& ckt, IFinstance* device, const std::vector<double>& xr,
    const std::vector<double>& xi, std::vector<double>& outr, std::vector<double>& outi);

} // namespace nerith
