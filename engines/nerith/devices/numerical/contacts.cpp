/*
 * Sets the bias of a one-dimensional device's contacts, carries the solution to a new bias, and
 * reads contact currents and conductances. The solution's response to a unit change of the last
 * contact's potential, or of the base node's vbe, is found by solving with the factored real
 * Jacobian. delta holds the response to the last contact and copied the response to the base. The
 * project calls compute these before moving the solution, the update calls reuse what they last
 * held, and the conductance calls recompute them.
 */
#include "engines/nerith/devices/numerical/onedevice.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nerith::numerical {

namespace {

// Below this change of a contact potential (normalised) the solution is not projected.
constexpr double LeastProjection = 1e-3;

// The current into the first contact, normalised, with the last Newton step's correction.
double firstedgecurrent(const auto& el, const std::vector<double>& step, std::size_t at, double pertime)
{
    // The element's current plus its linear change over the first interior node's psi, n and p
    // entries of step; the displacement term uses pertime, which is zero at DC.
    const double dpsi = step[at];
    return el.jn + el.jp + el.eps * el.jd + el.dJnDpsiP1 * dpsi + el.dJnDnP1 * step[at + 1]
        + el.dJpDpsiP1 * dpsi + el.dJpDpP1 * step[at + 2] - pertime * el.eps * el.rdx * dpsi;
}

// The current into the second contact, normalised, with the last Newton step's correction.
double lastedgecurrent(const auto& el, const std::vector<double>& step, std::size_t at, double pertime)
{
    // The same for the last element, with `at` indexing the last interior node's equations and the
    // psi derivatives entering with the opposite sign.
    const double dpsi = step[at];
    return el.jn + el.jp + el.eps * el.jd - el.dJnDpsiP1 * dpsi + el.dJnDn * step[at + 1]
        - el.dJpDpsiP1 * dpsi + el.dJpDp * step[at + 2] + pertime * el.eps * el.rdx * dpsi;
}

} // namespace

// Sets interior nodes 1 to last-1 to a start plus direction × amount. The start is the stored node
// values, or with `accumulate` the solution itself, so a second call adds on top of the first;
// contact entries are not written.
void OneDevice::follow(const std::vector<double>& direction, double amount, bool guarded, bool accumulate)
{
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        solution[at] = (accumulate ? solution[at] : n.psi) + direction[at] * amount;
        for (int32_t offset : { 1, 2 }) {
            const std::size_t i = at + static_cast<std::size_t>(offset);
            const double from = accumulate ? solution[i] : (offset == 1 ? n.n : n.p);
            const double change = direction[i] * amount;
            const double moved = from + change;
            // With `guarded`, a density that would reach zero or below comes from
            // positiveconcentration instead: an n of 1e-3 moved by -2e-3 is not set to -1e-3.
            solution[i] = guarded && moved <= 0.0 ? positiveconcentration(from, change) : moved;
        }
    }
}

// The right side holds how the last interior node's three equations depend on the last contact's
// potential, so the solve gives the interior's change per unit change of that potential; jacobian
// must already hold its factors.
void OneDevice::collectorderivative(std::vector<double>& into)
{
    std::fill(into.begin(), into.end(), 0.0);
    const Element& el = element_[static_cast<std::size_t>(last - 1)];
    const auto at = static_cast<std::size_t>(psiequation(last - 1));
    into[at] = el.eps * el.rdx;
    into[at + 1] = -el.dJnDpsiP1;
    into[at + 2] = -el.dJpDpsiP1;
    jacobian.solve(into);
}

void OneDevice::basederivative(std::vector<double>& into, double density)
{
    // There is a single entry, at the base node's electron equation for an n base and its hole
    // equation otherwise, scaled by a density that the caller chooses.
    std::fill(into.begin(), into.end(), 0.0);
    const Node& b = node[static_cast<std::size_t>(baseindex)];
    into[static_cast<std::size_t>(eq(baseindex, b.basetype > 0 ? 1 : 2))] = density * b.eg;
    jacobian.solve(into);
}

void OneDevice::setdiode(double vpn)
{
    // A positive vpn lowers the last contact's potential: with scale.vt at 0.025, a vpn of 0.5
    // gives psi0 - 20.
    node.back().psi = node.back().psi0 - vpn / scale.vt;
}

void OneDevice::projectdiode(double change)
{
    const double dv = -change / scale.vt;
    node.back().psi += dv;
    // A change of 2e-5 with scale.vt at 0.025 gives 8e-4, below LeastProjection, so the solution
    // restarts from initialguess() and delta keeps its old content.
    if (std::fabs(dv) < LeastProjection) {
        initialguess();
        return;
    }
    collectorderivative(delta);
    follow(delta, dv, true, false);
}

void OneDevice::updatediode(double change)
{
    const double dv = -change / scale.vt;
    node.back().psi += dv;
    // delta is reused without being recomputed or guarded, so this call must follow one that left
    // the contact's response in delta.
    follow(delta, dv, false, false);
}

double OneDevice::diodecurrent(const Transient* step) const
{
    const double pertime = step ? timeslope(*step) : 0.0;
    return firstedgecurrent(element_.front(), delta, static_cast<std::size_t>(psiequation(1)), pertime)
        * scale.currentdensity * area;
}

double OneDevice::diodeconductance(const Transient* step)
{
    collectorderivative(delta);
    const Element& el = element_.front();
    const double pertime = step ? timeslope(*step) : 0.0;
    const auto at = static_cast<std::size_t>(psiequation(1));
    const double dpsi = delta[at];
    const double g = el.dJnDpsiP1 * dpsi + el.dJnDnP1 * delta[at + 1] + el.dJpDpsiP1 * dpsi
        + el.dJpDpP1 * delta[at + 2] - pertime * el.eps * el.rdx * dpsi;
    return -g * scale.conductance * area;
}

bool OneDevice::junctions(int32_t& first, int32_t& second) const
{
    int32_t found = 0;
    // Finds, in order, the elements whose two nodes' netconc differ in sign: signs + + - - - +
    // give first 1 and second 4. Returns false with fewer than two; a product of zero counts as no
    // sign change.
    for (int32_t e = 0; e < last && found < 2; ++e) {
        if (node[static_cast<std::size_t>(e)].netconc * node[static_cast<std::size_t>(e + 1)].netconc < 0.0)
            (found++ == 0 ? first : second) = e;
    }
    return found == 2;
}

int32_t OneDevice::densestbase(int32_t emitterjunction, int32_t collectorjunction) const
{
    const bool ptype = node[static_cast<std::size_t>(baseindex)].basetype < 0;
    auto density = [&](int32_t k) {
        return ptype ? node[static_cast<std::size_t>(k)].p : node[static_cast<std::size_t>(k)].n;
    };
    // The search starts at the middle element's first node; any node with a larger majority
    // density (p for a p base) makes its element's index the result.
    const int32_t middle = (emitterjunction + collectorjunction) / 2;
    int32_t densest = middle;
    double largest = density(middle);
    for (int32_t e = emitterjunction; e < collectorjunction; ++e) {
        for (int32_t k : { e, e + 1 }) {
            if (density(k) > largest) {
                largest = density(k);
                densest = e;
            }
        }
    }
    return densest;
}

void OneDevice::setbase(int32_t base, bool ptype, double reciprocal)
{
    if (baseindex >= 0)
        node[static_cast<std::size_t>(baseindex)].basetype = 0;
    baseindex = base;
    node[static_cast<std::size_t>(base)].basetype = ptype ? -1 : 1;
    inverselength = reciprocal;
}

void OneDevice::setbipolar(double vce, double vbe)
{
    Node& b = node[static_cast<std::size_t>(baseindex)];
    // vbe is stored normalised and offset by refpsi; the collector contact is set from psi0 as in
    // setdiode, but with the opposite sign.
    b.vbe = vbe / scale.vt + b.refpsi;
    node.back().psi = vce / scale.vt + node.back().psi0;
}

OneDevice::Node& OneDevice::movebipolar(double dvce, double vbe)
{
    node.back().psi += dvce;
    Node& b = node[static_cast<std::size_t>(baseindex)];
    b.vbe = vbe / scale.vt + b.refpsi;
    return b;
}

void OneDevice::projectbipolar(double dvce, double dvbe, double vbe)
{
    dvce /= scale.vt;
    dvbe /= scale.vt;
    const Node& b = movebipolar(dvce, vbe);
    const double density = b.basetype > 0 ? b.n : b.p;
    // The collector step must come first: it, or initialguess(), sets solution from the node
    // values, and the base step then adds onto solution.
    if (std::fabs(dvce) > LeastProjection) {
        collectorderivative(delta);
        follow(delta, dvce, true, false);
    } else {
        initialguess();
    }
    if (std::fabs(dvbe) > LeastProjection) {
        basederivative(copied, density);
        follow(copied, dvbe, true, true);
    }
}

void OneDevice::updatebipolar(double dvce, double dvbe, double vbe)
{
    dvce /= scale.vt;
    dvbe /= scale.vt;
    movebipolar(dvce, vbe);
    follow(delta, dvce, false, false);
    // The base response is added to every entry, contacts included, without a guard; copied must
    // still hold it from projectbipolar or bipolarconductances.
    for (std::size_t i = 0; i < solution.size(); ++i)
        solution[i] += copied[i] * dvbe;
}

void OneDevice::bipolarcurrents(const Transient* step, double& ie, double& ic) const
{
    const double pertime = step ? timeslope(*step) : 0.0;
    const double scaleby = -scale.currentdensity * area;
    ie = firstedgecurrent(element_.front(), delta, static_cast<std::size_t>(psiequation(1)), pertime)
        * scaleby;
    ic = lastedgecurrent(element_.back(), delta, static_cast<std::size_t>(psiequation(last - 1)), pertime)
        * scaleby;
}

void OneDevice::bipolarconductances(
    const Transient* step, double& dIeDVce, double& dIcDVce, double& dIeDVbe, double& dIcDVbe)
{
    collectorderivative(delta);
    const Node& b = node[static_cast<std::size_t>(baseindex)];
    // Here the base response is scaled by cn or cp, not by the n or p used when projecting.
    basederivative(copied, b.basetype > 0 ? b.cn : b.cp);
    const double pertime = step ? timeslope(*step) : 0.0;
    const Element& first = element_.front();
    const Element& final = element_.back();
    const auto at = static_cast<std::size_t>(psiequation(1));
    const auto end = static_cast<std::size_t>(psiequation(last - 1));
    auto emitter = [&](const std::vector<double>& x) {
        return first.dJnDpsiP1 * x[at] + first.dJnDnP1 * x[at + 1] + first.dJpDpsiP1 * x[at]
            + first.dJpDpP1 * x[at + 2] - pertime * first.eps * x[at] * first.rdx;
    };
    auto collector = [&](const std::vector<double>& x) {
        return -final.dJnDpsiP1 * x[end] + final.dJnDn * x[end + 1] - final.dJpDpsiP1 * x[end]
            + final.dJpDp * x[end + 2] + pertime * final.eps * x[end] * final.rdx;
    };
    const double scaleby = -scale.conductance * area;
    dIeDVce = emitter(delta) * scaleby;
    dIeDVbe = emitter(copied) * scaleby;
    // Vce moves the collector contact itself as well.
    dIcDVce
        = (collector(delta) + final.dJnDpsiP1 + final.dJpDpsiP1 - pertime * final.eps * final.rdx) * scaleby;
    dIcDVbe = collector(copied) * scaleby;
}

} // namespace nerith::numerical
