#include "engines/nerith/devices/numerical/onedevice.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/numerical/prediction.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nerith::numerical {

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

void OneDevice::predict(const Transient& step)
{
    clamps = 0;
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(*step.ckt, coefficients);
    const std::vector<double>& previous = step.ckt->states[1];
    for (int32_t k = 0; k <= last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const int32_t s = nodestate(step, k);
        n.psi = previous[static_cast<std::size_t>(s)];
        if (contact(k))
            continue;
        n.n = predictedstate(*step.ckt, s + 1, coefficients);
        n.p = predictedstate(*step.ckt, s + 3, coefficients);
    }
}

// A density the settled step leaves below zero is put at zero, and the point iterates on. Should
// the next settled step leave it below zero again, Newton's method has returned to the clamp (a
// depleted region's density, zero within rounding): the point settles with it at zero, where
// iterating on would only run to the limit and cut the step.
bool OneDevice::transientconverged()
{
    if (!stepsettled()) {
        clamps = 0;
        return false;
    }
    bool clamped = false;
    for (int32_t k = 1; k < last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        if (solution[at + 1] < 0.0) {
            clamped = true;
            solution[at + 1] = n.n = 0.0;
        }
        if (solution[at + 2] < 0.0) {
            clamped = true;
            solution[at + 2] = n.p = 0.0;
        }
    }
    clamps = clamped ? clamps + 1 : 0;
    return clamps != 1;
}

double OneDevice::truncationstep(const Transient& step) const
{
    const double lte = truncationshare(*step.ckt);
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(*step.ckt, coefficients);
    // The densities are judged more loosely than Newton judges them.
    const double relative = reltol * 10.0;
    double error = 0.0;
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const int32_t s = nodestate(step, k);
        const double en = lte * (n.n - predictedstate(*step.ckt, s + 1, coefficients))
            / (abstol + relative * std::fabs(n.n));
        const double ep = lte * (n.p - predictedstate(*step.ckt, s + 3, coefficients))
            / (abstol + relative * std::fabs(n.p));
        error += en * en + ep * ep;
    }
    error = std::sqrt(std::max(abstol, error) / equations);
    const double* t = step.ckt->integration.times;
    return (t[0] - t[1]) / std::pow(error, 1.0 / (usableorder(*step.ckt) + 1));
}

} // namespace nerith::numerical
