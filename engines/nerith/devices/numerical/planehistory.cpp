/*
 * Carries the plane device's node and edge unknowns through a transient run. starttransient writes
 * each node's potential and densities and each edge's potential difference into the two newest
 * state vectors. predict seeds the nodes for a new point from that history. transientconverged
 * accepts a settled step after clearing small negative densities. truncationstep compares the
 * solved densities with the same extrapolation to propose the next step. Each node owns five
 * consecutive slots from nodestate (potential, electrons, a zeroed slot, holes, a zeroed slot) and
 * each edge two from edgestate (potential difference, a zeroed slot).
 */
#include "engines/nerith/devices/numerical/planedevice.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/numerical/prediction.h"

#include <algorithm>
#include <cmath>

namespace nerith::numerical {

void PlaneDevice::starttransient(const Transient& step)
{
    for (std::size_t k = 0; k < node.size(); ++k) {
        const Node& n = node[k];
        const auto s = static_cast<std::size_t>(nodestate(step, static_cast<int32_t>(k)));
        // Both states[0] and states[1] get the same values, so predict, which reads the potential
        // from states[1], starts from the point just solved.
        for (std::size_t j : { 0, 1 }) {
            std::vector<double>& x = step.ckt->states[j];
            x[s] = n.psi;
            x[s + 1] = n.n;
            x[s + 2] = 0.0;
            x[s + 3] = n.p;
            x[s + 4] = 0.0;
        }
    }
    for (std::size_t e = 0; e < edge.size(); ++e) {
        const auto s = static_cast<std::size_t>(edgestate(step, static_cast<int32_t>(e)));
        for (std::size_t j : { 0, 1 }) {
            std::vector<double>& x = step.ckt->states[j];
            // The edge's slot holds the potential at its `to` end minus that at its `from` end.
            x[s] = node[static_cast<std::size_t>(edge[e].to)].psi
                - node[static_cast<std::size_t>(edge[e].from)].psi;
            x[s + 1] = 0.0;
        }
    }
}

void PlaneDevice::predict(const Transient& step)
{
    // Zero-initialised room for the most weights any order needs; predictorcoefficients fills
    // order + 1 of them.
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(*step.ckt, coefficients);
    const std::vector<double>& previous = step.ckt->states[1];
    for (std::size_t k = 0; k < node.size(); ++k) {
        Node& n = node[k];
        const int32_t s = nodestate(step, static_cast<int32_t>(k));
        // The potential is not extrapolated; it restarts from the last accepted point.
        n.psi = previous[static_cast<std::size_t>(s)];
        // A node with an electron equation gets the extrapolated density. A semiconductor node
        // with an equation but no electron unknown keeps the previous value. Any other node keeps
        // what it already holds. Holes follow the same rule from slot s + 3.
        if (electrons(n) >= 0)
            n.n = predictedstate(*step.ckt, s + 1, coefficients);
        else if (n.equation >= 0 && n.semiconductor)
            n.n = previous[static_cast<std::size_t>(s + 1)];
        if (holes(n) >= 0)
            n.p = predictedstate(*step.ckt, s + 3, coefficients);
        else if (n.equation >= 0 && n.semiconductor)
            n.p = previous[static_cast<std::size_t>(s + 3)];
    }
}

// A step that moved no unknown beyond its tolerance settles; a density it left below zero (by no
// more than that tolerance, a depleted region's rounding) is put at zero and does not hold the point
// back, where the next step would return to the same value and the point iterate to its limit.
bool PlaneDevice::transientconverged()
{
    if (!stepsettled())
        return false;
    for (Node& n : node) {
        // The solution entry and the node's own copy are zeroed together so the two agree.
        if (electrons(n) >= 0 && solution[static_cast<std::size_t>(electrons(n))] < 0.0)
            solution[static_cast<std::size_t>(electrons(n))] = n.n = 0.0;
        if (holes(n) >= 0 && solution[static_cast<std::size_t>(holes(n))] < 0.0)
            solution[static_cast<std::size_t>(holes(n))] = n.p = 0.0;
    }
    return true;
}

double PlaneDevice::truncationstep(const Transient& step) const
{
    const IFcircuit& ckt = *step.ckt;
    const double share = truncationshare(ckt);
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(ckt, coefficients);
    // The densities are judged more loosely than Newton judges them.
    const double relative = reltol * 10.0;
    double error = 0.0;
    for (std::size_t k = 0; k < node.size(); ++k) {
        const Node& n = node[k];
        const int32_t s = nodestate(step, static_cast<int32_t>(k));
        if (electrons(n) >= 0) {
            // Each density's error is weighted by the usual absolute-plus-relative tolerance, with
            // the relative part ten times reltol.
            const double en = share * (n.n - predictedstate(ckt, s + 1, coefficients))
                / (abstol + relative * std::fabs(n.n));
            error += en * en;
        }
        if (holes(n) >= 0) {
            const double ep = share * (n.p - predictedstate(ckt, s + 3, coefficients))
                / (abstol + relative * std::fabs(n.p));
            error += ep * ep;
        }
    }
    // The sum is floored at abstol, so an exact prediction never gives a zero error and an
    // unbounded step, and is then averaged over the equation count as a root-mean-square.
    error = std::sqrt(std::max(abstol, error) / equations);
    const double* t = ckt.integration.times;
    // The last step is scaled by error^(-1/(order+1)). With order 2 and error 8, for example, the
    // proposed step is half the last one; an error of 1 keeps it.
    return (t[0] - t[1]) / std::pow(error, 1.0 / (usableorder(ckt) + 1));
}

} // namespace nerith::numerical
