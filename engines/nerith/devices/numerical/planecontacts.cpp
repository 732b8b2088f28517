/*
 * Couples the solved plane device to the circuit through its electrodes. Biasing moves the
 * potentials of contact nodes. Sensitivities come from solving the factored Jacobian against a
 * contact's excitation. Currents, conductances and complex admittances are a contact's edge
 * currents plus the linear change those sensitivities imply. A diode moves its last contact and is
 * measured at contact 0; a bipolar device moves contacts 0 and 1 and is measured at contact 0 and
 * the last contact. The `delta` and `basedelta` vectors carry sensitivities between calls, so the
 * update methods follow whatever the last conductance or projection call left in them.
 */
#include "engines/nerith/devices/numerical/planedevice.h"

#include <algorithm>
#include <cmath>

namespace nerith::numerical {

namespace {

// Below this change of a contact potential (normalised) the solution is not projected.
constexpr double LeastProjection = 1e-3;

} // namespace

// Only nodes on contact c move; the solver's unknowns are untouched until a projection or update
// follows.
void PlaneDevice::movecontact(int32_t c, double dv)
{
    for (Node& n : node) {
        if (n.contact == c)
            n.psi += dv;
    }
}

// Zeroes `into`, then fills it for each non-contact neighbour of contact c. The Poisson coupling
// goes to the neighbour's potential row, and the edge's current slopes against the far potential,
// scaled by width and negated, go to its carrier rows. Neighbours without equations, such as nodes
// of other contacts, are skipped.
template <class T> void PlaneDevice::contactexcitation(int32_t c, std::vector<T>& into) const
{
    std::fill(into.begin(), into.end(), T {});
    for (int32_t index : contactedges[static_cast<std::size_t>(c)]) {
        const Edge& e = edge[static_cast<std::size_t>(index)];
        const bool first = node[static_cast<std::size_t>(e.from)].contact == c;
        const Node& other = node[static_cast<std::size_t>(first ? e.to : e.from)];
        if (other.equation < 0)
            continue;
        into[static_cast<std::size_t>(other.equation)] += e.poisson;
        if (electrons(other) >= 0)
            into[static_cast<std::size_t>(electrons(other))] -= e.width * e.dJnDpsiP1;
        if (holes(other) >= 0)
            into[static_cast<std::size_t>(holes(other))] -= e.width * e.dJpDpsiP1;
    }
}

// Needs `jacobian` to hold a factorisation at the present operating point. Overwrites `into` with
// the unknowns' response to contact c's potential.
void PlaneDevice::contactderivative(int32_t c, std::vector<double>& into)
{
    contactexcitation(c, into);
    jacobian.solve(into);
}

double PlaneDevice::contactcurrent(int32_t c, bool transient) const
{
    double total = 0.0;
    for (int32_t index : contactedges[static_cast<std::size_t>(c)]) {
        const Edge& e = edge[static_cast<std::size_t>(index)];
        // The sign is +1 where the edge leaves the contact and -1 where it enters. An edge with
        // both ends on c gets 0, so currents inside one contact cancel.
        const double sign = (node[static_cast<std::size_t>(e.from)].contact == c ? 1.0 : 0.0)
            - (node[static_cast<std::size_t>(e.to)].contact == c ? 1.0 : 0.0);
        // Displacement current enters only in transient analysis. The sum is normalised, and
        // callers scale it by amperes().
        total += sign * (e.width * (e.jn + e.jp) + (transient ? e.poisson * e.jd : 0.0));
    }
    return total;
}

// The linearised change of contact c's current for a change `dx` of the unknowns. `s` is the time
// slope in transient analysis, zero in DC, or the normalised complex frequency in AC, so s*poisson
// adds the displacement current's slope. `moved` adds the response to a unit rise of contact c
// itself, which is the other end of each edge, with the opposite sign to the neighbour's potential
// term.
template <class T> T PlaneDevice::contactchange(int32_t c, const std::vector<T>& dx, T s, bool moved) const
{
    T total {};
    for (int32_t index : contactedges[static_cast<std::size_t>(c)]) {
        const Edge& e = edge[static_cast<std::size_t>(index)];
        const bool first = node[static_cast<std::size_t>(e.from)].contact == c;
        const Node& other = node[static_cast<std::size_t>(first ? e.to : e.from)];
        if (other.equation < 0)
            continue;
        const double slope = e.width * (e.dJnDpsiP1 + e.dJpDpsiP1);
        total += (slope - s * e.poisson) * dx[static_cast<std::size_t>(other.equation)];
        // The density slope used depends on whether the neighbour is the edge's P1 end or its near
        // end; the near end's slope enters negated.
        if (electrons(other) >= 0)
            total
                += e.width * (first ? e.dJnDnP1 : -e.dJnDn) * dx[static_cast<std::size_t>(electrons(other))];
        if (holes(other) >= 0)
            total += e.width * (first ? e.dJpDpP1 : -e.dJpDp) * dx[static_cast<std::size_t>(holes(other))];
        if (moved)
            total += s * e.poisson - slope;
    }
    return total;
}

// Sets `solution` to the nodes' present state, or with `accumulate` to its own contents, moved by
// `amount` times `direction`. With `guarded`, a carrier density that would reach zero or below
// moves only by the fraction positiveconcentration allows. Potentials are never guarded.
void PlaneDevice::follow(const std::vector<double>& direction, double amount, bool guarded, bool accumulate)
{
    for (const Node& n : node) {
        if (n.equation < 0)
            continue;
        const auto at = static_cast<std::size_t>(n.equation);
        solution[at] = (accumulate ? solution[at] : n.psi) + direction[at] * amount;
        for (int32_t unknown : { electrons(n), holes(n) }) {
            if (unknown < 0)
                continue;
            const auto i = static_cast<std::size_t>(unknown);
            const double from = accumulate ? solution[i] : (unknown == electrons(n) ? n.n : n.p);
            const double change = direction[i] * amount;
            const double moved = from + change;
            solution[i] = guarded && moved <= 0.0 ? positiveconcentration(from, change) : moved;
        }
    }
}

void PlaneDevice::setdiode(double vpn)
{
    const int32_t last = lastcontact();
    for (Node& n : node) {
        // Only the last contact moves, relative to its equilibrium psi0 and opposite to vpn: vpn =
        // 0.6 V at vt = 0.0259 V lowers psi by about 23.2.
        if (n.contact == last)
            n.psi = n.psi0 - vpn / scale.vt;
    }
}

void PlaneDevice::project(int32_t c, double dv, std::vector<double>& into, bool accumulate)
{
    // A change below LeastProjection (1e-3, about 26 µV at vt = 0.0259 V) gets no solve. A fresh
    // projection restarts from the nodes' state, while an accumulated one leaves `solution` as the
    // earlier projection set it.
    if (std::fabs(dv) < LeastProjection) {
        if (!accumulate)
            initialguess();
        return;
    }
    contactderivative(c, into);
    follow(into, dv, true, accumulate);
}

void PlaneDevice::projectdiode(double change)
{
    // Moves the last contact with the same sign that setdiode uses.
    const double dv = -change / scale.vt;
    movecontact(lastcontact(), dv);
    project(lastcontact(), dv, delta, false);
}

void PlaneDevice::updatediode(double change)
{
    const double dv = -change / scale.vt;
    movecontact(lastcontact(), dv);
    // Follows `delta` unguarded, so `delta` must still hold the last contact's sensitivity from
    // the latest diodeconductance call.
    follow(delta, dv, false);
}

double PlaneDevice::diodecurrent(const Transient* step) const
{
    const double pertime = step ? timeslope(*step) : 0.0;
    // Without a step the time slope is zero and no displacement current enters.
    return (contactcurrent(0, step != nullptr) + contactchange(0, delta, pertime, false)) * amperes();
}

double PlaneDevice::diodeconductance(const Transient* step)
{
    contactderivative(lastcontact(), delta);
    const double pertime = step ? timeslope(*step) : 0.0;
    // Negated because the last contact's potential falls as the diode voltage rises. Contact 0
    // does not move, so `moved` is false.
    return -contactchange(0, delta, pertime, false) * siemens();
}

// Contact 0 follows vce and contact 1 follows vbe, both above their equilibrium potentials. The
// last contact stays at equilibrium as the reference.
void PlaneDevice::setbipolar(double vce, double vbe)
{
    for (Node& n : node) {
        if (n.contact == 0)
            n.psi = n.psi0 + vce / scale.vt;
        else if (n.contact == 1)
            n.psi = n.psi0 + vbe / scale.vt;
    }
}

void PlaneDevice::projectbipolar(double dvce, double dvbe, double)
{
    const double ce = dvce / scale.vt;
    const double be = dvbe / scale.vt;
    movecontact(0, ce);
    movecontact(1, be);
    project(0, ce, delta, false);
    // The base projection adds onto the collector's, so both changes reach `solution`; the order
    // is fixed because only this second call accumulates.
    project(1, be, basedelta, true);
}

void PlaneDevice::updatebipolar(double dvce, double dvbe, double)
{
    const double ce = dvce / scale.vt;
    const double be = dvbe / scale.vt;
    movecontact(0, ce);
    movecontact(1, be);
    follow(delta, ce, false);
    follow(basedelta, be, false, true);
}

// The emitter current is taken at the last contact with its sign reversed; the collector current
// is taken at contact 0.
void PlaneDevice::bipolarcurrents(const Transient* step, double& ie, double& ic) const
{
    const double pertime = step ? timeslope(*step) : 0.0;
    const bool transient = step != nullptr;
    ie = -(contactcurrent(lastcontact(), transient) + contactchange(lastcontact(), delta, pertime, false))
        * amperes();
    ic = (contactcurrent(0, transient) + contactchange(0, delta, pertime, false)) * amperes();
}

void PlaneDevice::bipolarconductances(
    const Transient* step, double& dIeDVce, double& dIcDVce, double& dIeDVbe, double& dIcDVbe)
{
    const double pertime = step ? timeslope(*step) : 0.0;
    // `delta` receives the response to contact 0 and `basedelta` the response to contact 1;
    // updatebipolar later follows both.
    contactderivative(0, delta);
    contactderivative(1, basedelta);
    dIeDVce = -contactchange(lastcontact(), delta, pertime, false) * siemens();
    dIeDVbe = -contactchange(lastcontact(), basedelta, pertime, false) * siemens();
    // Only the collector's derivative against vce includes contact 0's own move.
    dIcDVce = contactchange(0, delta, pertime, true) * siemens();
    dIcDVbe = contactchange(0, basedelta, pertime, false) * siemens();
}

void PlaneDevice::bipolaradmittances(std::complex<double> s, std::complex<double> y[4])
{
    // Converts the frequency to the simulator's normalised time scale.
    s *= scale.time;
    admittancesystem(s);
    // `complexrhs` is reused: the contact 1 excitation below overwrites the contact 0 response
    // once y[0] and y[1] are taken. y[0] and y[1] are the emitter and collector against vce; y[2]
    // and y[3] are the same against vbe.
    contactexcitation(0, complexrhs);
    complexjacobian.solve(complexrhs);
    y[0] = -contactchange(lastcontact(), complexrhs, s, false) * siemens();
    y[1] = contactchange(0, complexrhs, s, true) * siemens();
    contactexcitation(1, complexrhs);
    complexjacobian.solve(complexrhs);
    y[2] = -contactchange(lastcontact(), complexrhs, s, false) * siemens();
    y[3] = contactchange(0, complexrhs, s, false) * siemens();
}

void PlaneDevice::admittancesystem(std::complex<double> s)
{
    load(true, nullptr);
    // The copy is taken before `jacobian` is factored below, so the complex system starts from the
    // unfactored DC entries. s times each semiconductor node's area then joins the electron and
    // hole diagonals with opposite signs.
    complexjacobian.assign(jacobian);
    for (const Node& n : node) {
        if (n.equation < 0 || !n.semiconductor)
            continue;
        complexjacobian.add(electrons(n), electrons(n), -n.area * s);
        complexjacobian.add(holes(n), holes(n), n.area * s);
    }
    // Both matrices are factored because load rebuilt `jacobian`. A failure of either marks the
    // device broken.
    broken = !complexjacobian.factor() || !jacobian.factor();
}

std::complex<double> PlaneDevice::diodeadmittance(std::complex<double> s)
{
    s *= scale.time;
    admittancesystem(s);
    contactexcitation(lastcontact(), complexrhs);
    complexjacobian.solve(complexrhs);
    // Driven at the last contact and measured at contact 0, negated as in diodeconductance.
    return -contactchange(0, complexrhs, s, false) * siemens();
}

// The template definitions live in this file, so the complex forms and the real contactchange are
// instantiated here; contactexcitation for double is instantiated through its use in
// contactderivative.
template void PlaneDevice::contactexcitation(int32_t, std::vector<std::complex<double>>&) const;
template std::complex<double> PlaneDevice::contactchange(
    int32_t, const std::vector<std::complex<double>>&, std::complex<double>, bool) const;
template double PlaneDevice::contactchange(int32_t, const std::vector<double>&, double, bool) const;

} // namespace nerith::numerical
