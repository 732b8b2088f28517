#include "engines/nerith/devices/ltrakernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace nerith::ltra {

namespace {

// A line's cut, the rates from pmin to pmax, and what its tails' spectra need.
struct Cut {
    double y0, alpha, delay, shunt, pmin, pmax;
};

constexpr double LowestNode = -12; // u of the lowest node kept: p - pmin = 6e-6 (pmax - pmin)
constexpr double HighestNode = 4; // exp(-e^u) = 2e-24 at the top
constexpr double LumpedFrom = -70;

// The weights of the trapezoidal rule's node at u of step h: -Im F(-p + i0) dp/du h / pi of each
// tail's transform F at p = pmin + lo = pmax - hi. On the cut sqrt(s + 2 alpha) sqrt(s + b) is
// i sqrt(lo hi) and Y(s) = y0 sqrt((s + b) / (s + 2 alpha)) is i y0 sqrt(lo / hi) where
// 2 alpha > b, -i y0 sqrt(hi / lo) where 2 alpha < b.
std::array<double, 3> nodeweights(const Cut& cut, double u, double h, double& rate)
{
    const double spread = cut.pmax - cut.pmin;
    const double eu = std::exp(u);
    const double lo = -spread * std::expm1(-eu), hi = spread * std::exp(-eu);
    rate = cut.pmin + lo;
    const double dp = h * eu * hi / std::numbers::pi;
    const double admittance
        = 2 * cut.alpha > cut.shunt ? cut.y0 * std::sqrt(lo / hi) : -cut.y0 * std::sqrt(hi / lo);
    const double phase = cut.delay * std::sqrt(lo * hi);
    const double decay = std::exp(-rate * cut.delay);
    return { -admittance * dp, decay * std::sin(phase) * dp, -admittance * decay * std::cos(phase) * dp };
}

// The trapezoidal rule of step h, nodes from HighestNode down to LumpedFrom.
TailFit trapezoids(const Cut& cut, double h)
{
    TailFit fit;
    for (double u = HighestNode; u >= LumpedFrom; u -= h) {
        double rate = 0;
        fit.weights.push_back(nodeweights(cut, u, h, rate));
        fit.rates.push_back(rate);
    }
    return fit;
}

// The nodes below LowestNode, of rates within 6e-6 (pmax - pmin) of pmin, go into one exponential
// whose rate keeps their share of y's DC gain, its weights making each tail's DC gain the exact one:
// Y(0) - y0, H2(0) - e^-sigmaT and Y(0) H2(0) - y0 e^-sigmaT, Y(0) = y0 sqrt(b / 2 alpha) and
// H2(0) = e^-T sqrt(2 alpha b). A line held still keeps its state so.
void lump(const Cut& cut, TailFit& fit, double h)
{
    const std::size_t kept = static_cast<std::size_t>((HighestNode - LowestNode) / h) + 1;
    std::array<double, 3> lumped {};
    double gain = 0;
    for (std::size_t m = kept; m < fit.rates.size(); ++m) {
        for (std::size_t k = 0; k < 3; ++k)
            lumped[k] += fit.weights[m][k];
        gain += fit.weights[m][0] / fit.rates[m];
    }
    fit.rates.resize(kept);
    fit.weights.resize(kept);
    const double admittance = cut.y0 * std::sqrt(cut.shunt / (2 * cut.alpha));
    const double transfer = std::exp(-cut.delay * std::sqrt(2 * cut.alpha * cut.shunt));
    const double through = std::exp(-(cut.alpha + cut.shunt / 2) * cut.delay);
    std::array<double, 3> rest
        = { admittance - cut.y0, transfer - through, admittance * transfer - cut.y0 * through };
    for (std::size_t m = 0; m < kept; ++m)
        for (std::size_t k = 0; k < 3; ++k)
            rest[k] -= fit.weights[m][k] / fit.rates[m];
    const double rate = lumped[0] / gain;
    fit.rates.push_back(rate);
    fit.weights.push_back({ rest[0] * rate, rest[1] * rate, rest[2] * rate });
}

// How far two fits part: the largest difference over the delays, times the delay (or 1 / pmax
// before it), so that it bounds what they give a slow input per decade of delays; y's and h3's
// relative to y0.
double parting(const Cut& cut, const TailFit& a, const TailFit& b)
{
    double most = 0;
    for (int step = -9; step <= 40; ++step) {
        const double tau = step < -8 ? 0 : std::pow(10.0, step / 4.0) / cut.pmax;
        const double weight = std::max(tau, 1 / cut.pmax);
        for (std::size_t k = 0; k < 3; ++k) {
            const double scale = k == 1 ? 1 : cut.y0;
            most = std::max(most, std::fabs(tailvalue(a, k, tau) - tailvalue(b, k, tau)) * weight / scale);
        }
    }
    return most;
}

} // namespace

TailFit fittails(double y0, double alpha, double delay, double shunt)
{
    const Cut cut { y0, alpha, delay, shunt, std::min(2 * alpha, shunt), std::max(2 * alpha, shunt) };
    if (!(cut.pmax - cut.pmin > 1e-9 * cut.pmax))
        return {};
    // Lossy lines many delays long make the spectra of h2 and h3 swing: smaller steps.
    double h = 0.5;
    TailFit fit = trapezoids(cut, h);
    for (; h > 1.0 / 64; h /= 2) {
        TailFit finer = trapezoids(cut, h / 2);
        if (parting(cut, fit, finer) < 1e-7)
            break;
        fit = std::move(finer);
    }
    lump(cut, fit, h);
    return fit;
}

double tailvalue(const TailFit& fit, std::size_t k, double tau)
{
    double sum = 0;
    for (std::size_t m = 0; m < fit.rates.size(); ++m)
        sum += fit.weights[m][k] * std::exp(-fit.rates[m] * tau);
    return sum;
}

RlcKernels::RlcKernels(double y0, double alpha, double delay, double shunt)
    : y0(y0)
    , td(delay)
    , through(std::exp(-(alpha + shunt / 2) * delay))
    , fit(fittails(y0, alpha, delay, shunt))
{
}

RcKernels::RcKernels(double rootcr, double a)
    : rootcr(rootcr)
    , a(a)
{
}

// The inverse transforms of s^-3/2, s^-2 e^-a sqrt(s) and s^-3/2 e^-a sqrt(s).
std::array<double, 3> RcKernels::ramps(double t) const
{
    if (t <= 0)
        return {};
    const double root = std::sqrt(t / std::numbers::pi);
    const double u = a / (2 * std::sqrt(t));
    const double gauss = std::exp(-u * u);
    const double tail = std::erfc(u);
    return { rootcr * 2 * root, (t + a * a / 2) * tail - a * root * gauss,
        rootcr * (2 * root * gauss - a * tail) };
}

} // namespace nerith::ltra
