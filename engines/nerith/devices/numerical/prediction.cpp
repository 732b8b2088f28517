/*
 * Provides the shared time-history arithmetic for the numerical devices: the usable order,
 * Lagrange weights over the accepted points, a state extrapolated with them, and the ratio that
 * turns a predictor difference into a truncation error. times[0] is the point being solved and
 * times[1..] the accepted ones, newest first; states[j] holds the values at times[j].
 */
#include "engines/nerith/devices/numerical/prediction.h"

#include "engines/nerith/ckt.h"

#include <algorithm>

namespace nerith::numerical {

int32_t usableorder(const IFcircuit& ckt)
{
    // The result is never below 1, and never above accepted - 1; for example, order 2 with two
    // accepted points gives 1.
    return std::max(1, std::min(ckt.integration.order, ckt.integration.accepted - 1));
}

void predictorcoefficients(const IFcircuit& ckt, double* coefficients)
{
    const double* t = ckt.integration.times;
    const int32_t order = usableorder(ckt);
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

double predictedstate(const IFcircuit& ckt, int32_t state, const double* coefficients)
{
    const int32_t order = usableorder(ckt);
    const auto s = static_cast<std::size_t>(state);
    double value = 0.0;
    for (int32_t j = 0; j <= order; ++j)
        value += coefficients[j] * ckt.states[static_cast<std::size_t>(j + 1)][s];
    return value;
}

double truncationshare(const IFcircuit& ckt)
{
    const Integration& in = ckt.integration;
    const int32_t order = usableorder(ckt);
    const double* t = in.times;
    double denominator = 0.0;
    if (in.method == Method::Trapezoidal && order == 2) {
        const double sum = t[0] - t[2];
        denominator = 2.0 * sum * (sum + t[2] - t[3]) / (t[0] - t[1]);
    } else {
        // Otherwise the denominator is the span from the new point back over order + 1 accepted
        // points.
        denominator = t[0] - t[order + 1];
    }
    return (t[0] - t[1]) / denominator;
}

} // namespace nerith::numerical
