#include "engines/nerith/devices/numerical/onedevice.h"

#include "engines/nerith/ckt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nerith::numerical {

namespace {

// The order the history supports: the step's, or lower while the run has too few points.
int32_t usableorder(const IFcircuit& ckt)
{
    return std::max(1, std::min(ckt.integration.order, ckt.integration.accepted - 1));
}

} // namespace

double OneDevice::integrate(const Transient& step, int32_t state) const
{
    IFcircuit& ckt = *step.ckt;
    const auto s = static_cast<std::size_t>(state);
    const double rate = ckt.integration.slope() * ckt.states[0][s] + history(ckt, state);
    ckt.states[0][s + 1] = rate;
    return rate * scale.time;
}

double OneDevice::timeslope(const Transient& step) const
{
    return step.ckt->integration.slope() * scale.time;
}

void OneDevice::starttransient(const Transient& step)
{
    for (int32_t k = 0; k <= last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const auto s = static_cast<std::size_t>(nodestate(step, k));
        for (int32_t j : { 0, 1 }) {
            std::vector<double>& x = step.ckt->states[static_cast<std::size_t>(j)];
            x[s] = n.psi;
            x[s + 1] = n.n;
            x[s + 2] = 0.0;
            x[s + 3] = n.p;
            x[s + 4] = 0.0;
        }
    }
    for (int32_t e = 0; e < last; ++e) {
        const auto s = static_cast<std::size_t>(edgestate(step, e));
        for (int32_t j : { 0, 1 }) {
            std::vector<double>& x = step.ckt->states[static_cast<std::size_t>(j)];
            x[s] = node[static_cast<std::size_t>(e + 1)].psi - node[static_cast<std::size_t>(e)].psi;
            x[s + 1] = 0.0;
        }
    }
}

// Lagrange's weights that extrapolate the accepted points 1 .. order + 1 to the point being solved.
void OneDevice::predictorcoefficients(const Transient& step, double* coefficients) const
{
    const double* t = step.ckt->integration.times;
    const int32_t order = usableorder(*step.ckt);
    auto span = [&](int32_t from, int32_t to) { return t[from] - t[to]; }; // t[from] > t[to] for from < to
    for (int32_t j = 1; j <= order + 1; ++j) {
        double product = 1.0;
        for (int32_t i = 1; i <= order + 1; ++i) {
            if (i != j)
                product *= span(0, i) / (i > j ? span(j, i) : -span(i, j));
        }
        coefficients[j - 1] = product;
    }
}

double OneDevice::predicted(const Transient& step, int32_t state, const double* coefficients) const
{
    const int32_t order = usableorder(*step.ckt);
    const auto s = static_cast<std::size_t>(state);
    double value = 0.0;
    for (int32_t j = 0; j <= order; ++j)
        value += coefficients[j] * step.ckt->states[static_cast<std::size_t>(j + 1)][s];
    return value;
}

void OneDevice::predict(const Transient& step)
{
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(step, coefficients);
    const std::vector<double>& previous = step.ckt->states[1];
    for (int32_t k = 0; k <= last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const int32_t s = nodestate(step, k);
        n.psi = previous[static_cast<std::size_t>(s)];
        if (contact(k))
            continue;
        n.n = predicted(step, s + 1, coefficients);
        n.p = predicted(step, s + 3, coefficients);
    }
}

bool OneDevice::transientconverged()
{
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const double x = solution[i];
        if (std::fabs(delta[i]) > abstol + reltol * std::max(std::fabs(x), std::fabs(x + delta[i])))
            return false;
    }
    bool settled = true;
    for (int32_t k = 1; k < last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        if (solution[at + 1] < 0.0) {
            settled = false;
            solution[at + 1] = n.n = 0.0;
        }
        if (solution[at + 2] < 0.0) {
            settled = false;
            solution[at + 2] = n.p = 0.0;
        }
    }
    return settled;
}

double OneDevice::truncationstep(const Transient& step) const
{
    const Integration& in = step.ckt->integration;
    const int32_t order = usableorder(*step.ckt);
    const double* t = in.times;
    double denominator = 0.0;
    if (in.method == Method::Trapezoidal && order == 2) {
        const double sum = t[0] - t[2];
        denominator = 2.0 * sum * (sum + t[2] - t[3]) / (t[0] - t[1]);
    } else {
        denominator = t[0] - t[order + 1];
    }
    const double lte = (t[0] - t[1]) / denominator;
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(step, coefficients);
    // The densities are judged more loosely than Newton judges them.
    const double relative = reltol * 10.0;
    double error = 0.0;
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const int32_t s = nodestate(step, k);
        const double en
            = lte * (n.n - predicted(step, s + 1, coefficients)) / (abstol + relative * std::fabs(n.n));
        const double ep
            = lte * (n.p - predicted(step, s + 3, coefficients)) / (abstol + relative * std::fabs(n.p));
        error += en * en + ep * ep;
    }
    error = std::sqrt(std::max(abstol, error) / equations);
    return (t[0] - t[1]) / std::pow(error, 1.0 / (order + 1));
}

} // namespace nerith::numerical
