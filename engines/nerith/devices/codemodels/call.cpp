/*
 * Gives a code model's evaluation its view of the circuit: entries of flat partial-derivative and
 * AC-gain matrices, state slots read across time points, integration of a state over the transient
 * step, a non-convergence count, breakpoint requests, and the total capacitance or inductance on a
 * node. Both matrices are square in ports.size(), one row per output port and one column per input
 * port. integrate keeps each integral in two consecutive state slots, and breakpoint requests do
 * nothing outside a transient analysis.
 */
#include "engines/nerith/devices/codemodels/codemodel.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/family.h"

#include <algorithm>
#include <cmath>

namespace nerith::codemodels {

// The port count comes from running offsets in first. With first = {0, 2, 3}, connection 0 has 2
// ports and connection 1 has 1, so first holds one entry more than there are connections.
int32_t Call::size(int32_t connection) const
{
    const auto c = static_cast<std::size_t>(connection);
    return first[c + 1] - first[c];
}

void Call::partial(int32_t out, int32_t outk, int32_t in, int32_t ink, double value)
{
    // The row is the output port's flat index and the column the input's. With 4 ports, out index
    // 1 and in index 2 land at element 1 * 4 + 2 = 6. gain below uses the same layout for complex
    // gains.
    partials[index(out, outk) * ports.size() + index(in, ink)] = value;
}

void Call::gain(int32_t out, int32_t outk, int32_t in, int32_t ink, std::complex<double> value)
{
    gains[index(out, outk) * ports.size() + index(in, ink)] = value;
}

double& Call::state(int32_t slot, int32_t point)
{
    // States hold one row per time point, and this call's slots start at statebase within each
    // row.
    return ckt->states[static_cast<std::size_t>(point)][static_cast<std::size_t>(statebase + slot)];
}

// As the reference integrates: the trapezoidal rule of either order takes the step's end alone
// (x0 = x1 + h * integrand); Gear's rule takes its own history.
double Call::integrate(int32_t slot, double integrand, double* partial)
{
    // Outside a transient the stored value stands unchanged, and the integral does not depend on
    // its integrand.
    if (analysis != Analysis::Transient) {
        *partial = 0;
        return state(slot);
    }
    // Each integrated slot is recorded once, however often it is integrated.
    if (std::find(integrals->begin(), integrals->end(), slot) == integrals->end())
        integrals->push_back(slot);
    const Integration& in = ckt->integration;
    double integral = 0;
    if (in.method == Method::Trapezoidal) {
        *partial = in.step();
        // With 2 stored one point back, a step of 0.1 and an integrand of 5, the integral is 2.5
        // and its partial is 0.1.
        integral = state(slot, 1) + in.step() * integrand;
    } else {
        double history = 0;
        // This solves weights[0]·x + Σ weights[j]·x_j = integrand for x, where x_j is the value j
        // points back, so dx/dintegrand is 1/weights[0].
        for (int32_t j = 1; j <= in.order; ++j)
            history += in.weights[j] * state(slot, j);
        *partial = 1 / in.weights[0];
        integral = (integrand - history) / in.weights[0];
    }
    // The integral takes slot and its integrand takes slot + 1, so a caller must leave slot + 1
    // free.
    state(slot) = integral;
    state(slot + 1) = integrand;
    return integral;
}

void Call::notconverged()
{
    ++ckt->noncon;
}

void Call::breakpoint(double at)
{
    const double spacing = ckt->options.minbreak;
    // A request is dropped outside a transient, before lasttime plus the least spacing, or within
    // that spacing of the present time.
    if (analysis != Analysis::Transient || at < lasttime + spacing || std::fabs(at - time) < spacing)
        return;
    // A time before the present goes to the pending breakpoint and any other goes to the next one.
    // Each keeps only its earliest request.
    double& kept = at < time ? *pendingbreak : *nextbreak;
    kept = std::min(kept, at);
}

void Call::permanentbreak(double at)
{
    if (analysis != Analysis::Transient)
        return;
    // A time closer than the least spacing after the present is passed to breakpoint, which drops
    // it or, if earlier, makes it pending. A later time goes to the circuit through addbreak.
    if (at < time + ckt->options.minbreak)
        breakpoint(at);
    else
        addbreak(*ckt, at);
}

namespace {

// The value of the instances of device type `device` with a terminal on `node`, combined from
// `start` by `combine`.
template <class Combine>
double connected(IFcircuit& ckt, int32_t node, std::string_view device, std::string_view keyword,
    double start, Combine combine)
{
    const auto& kinds = devicekinds();
    double result = start;
    for (std::size_t type = 0; type < kinds.size() && type < ckt.families.size(); ++type) {
        const IFdevice& d = kinds[type]->description;
        if (d.name != device)
            continue;
        // id stays -1 when the type has no parameter with that keyword; a repeated keyword takes
        // its last match.
        int32_t id = -1;
        for (int32_t k = 0; k < d.numInstanceParms; ++k) {
            if (d.instanceParms[k].keyword == keyword)
                id = d.instanceParms[k].id;
        }
        DeviceFamily& family = *ckt.families[type];
        family.visit([&](IFinstance& instance) {
            // Only terminals 0 and 1 are checked, and an absent terminal counts as no match.
            const Node* a = ckt.terminal(instance, 0);
            const Node* b = ckt.terminal(instance, 1);
            if (!(a && a->number == node) && !(b && b->number == node))
                return;
            IFvalue value {};
            // A value is combined only when the ask returns 0.
            if (family.askinstance(ckt, instance, id, value) == 0)
                result = combine(result, value.rValue);
        });
    }
    return result;
}

// The inductance the meter starts from, as the reference's: a node without inductors reads it.
constexpr double NoInductance = 1.0e12;

} // namespace

double Call::capacitance(int32_t node) const
{
    return connected(
        *ckt, node, "Capacitor", "capacitance", 0.0, [](double sum, double c) { return sum + c; });
}

double Call::inductance(int32_t node) const
{
    // Inductances combine in parallel starting from NoInductance. Two 1 H inductors give 1 /
    // (1e-12 + 1 + 1), about 0.5 H; with none, the result stays 1e12.
    return connected(*ckt, node, "Inductor", "inductance", NoInductance,
        [](double parallel, double l) { return 1 / (1 / parallel + 1 / l); });
}

} // namespace nerith::codemodels
