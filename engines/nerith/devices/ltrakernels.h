#pragma once

#include <array>
#include <vector>

// The impulse responses of a uniform line with series resistance and inductance and shunt
// capacitance per length, and shunt conductance or not, at delay T = LEN sqrt(L C), the attenuation
// rate alpha = R / 2L and the shunt's rate b = G / C. A port's current is
//   I1 = y * V1 - h3 * V2 - h2 * I2   (* convolution),
// with y the characteristic admittance's response Y0 (delta(t) + tail), h2 the propagation's
// e^-sigmaT delta(t - T) + tail and h3 = Y0 e^-sigmaT delta(t - T) + tail, sigma = alpha + b / 2;
// the tails of h2 and h3 start at T. LC lines have no tails, nor have distortionless ones (b = 2 alpha).

namespace nerith::ltra {

// The tails as sums of decaying exponentials: y's tail at tau is the sum over the rates p of
// weights[0] e^-p tau, h2's and h3's at T + tau those of weights[1] and weights[2].
struct TailFit {
    std::vector<double> rates;
    std::vector<std::array<double, 3>> weights;
};

// The tails' transforms are analytic but for a cut on the negative real axis between -2 alpha and
// -b, so each tail is an integral of e^-p tau over the rates p on the cut. The fit is that
// integral by the trapezoidal rule in u, p = pmin + (pmax - pmin)(1 - exp(-e^u)): nodes spread
// evenly in log(p - pmin), where the slow, power-law part of the tails lies, and crowding double
// exponentially at pmax, where the spectra may be singular. The step halves until the fit stops
// moving by more than about 1e-7 of the kernels' size; the nodes below the lowest kept go into one
// exponential of their weights and DC gain.
TailFit fittails(double y0, double alpha, double delay, double shunt);

// The value at tau of tail k (0: y's, 1: h2's, 2: h3's, those two from T) of a fit.
double tailvalue(const TailFit& fit, std::size_t k, double tau);

class RlcKernels {
public:
    RlcKernels(double y0, double alpha, double delay, double shunt = 0);

    double admittance() const { return y0; }
    double delay() const { return td; }
    double attenuation() const { return through; } // e^-sigmaT, the weight of the delayed deltas
    bool hastails() const { return !fit.rates.empty(); }
    const TailFit& tails() const { return fit; }

private:
    double y0, td, through;
    TailFit fit;
};

// The responses to a unit ramp of a line with only R and C per length, whose kernels are
// singular at 0: y = sqrt(C/R) sqrt(s), h2 = e^-a sqrt(s) and h3 = y h2, a = LEN sqrt(R C). Their DC
// gains are 0, 1 and 0.
class RcKernels {
public:
    RcKernels(double rootcr, double a);

    // At t >= 0: the ramp responses of y, h2 and h3.
    std::array<double, 3> ramps(double t) const;

private:
    double rootcr, a;
};

} // namespace nerith::ltra
