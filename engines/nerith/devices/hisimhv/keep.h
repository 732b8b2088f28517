#pragma once

#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/hisimhv/instance.h"

#include <array>
#include <cmath>
#include <cstddef>

// When an instance's last full evaluation serves a transient's iterate, and that evaluation moved
// to the iterate's voltages.

namespace nerith::hisimhv {

// Whether no used role's voltage in `w` (the thermal node's rise among them where `rise`) stands
// farther than `window` from its voltage in `from`.
inline bool roleswithin(const Load& l, const std::array<double, Roles>& w,
    const std::array<double, Roles>& from, double window, bool rise)
{
    for (std::size_t k = 0; k < l.used; ++k) {
        const std::size_t r = l.roles[k];
        if ((rise || r != T) && std::fabs(w[r] - from[r]) > window)
            return false;
    }
    return true;
}

// Whether the evaluation of `l` at l.evaluatedat serves the voltages `w` of this iteration, moved
// along its derivatives: in a transient after its first iteration (which evaluates every instance
// with its charges), not while linearising, where no used role's voltage (the thermal node's rise
// among them) moved by more than the keepingwindow(). Not with lagging charges, whose nodes carry
// charges rather than voltages. The channel's direction may have turned: the evaluation's
// derivatives are by the roles' voltages, not by its frame, and its currents and charges (their
// partition by the surface potentials) are continuous through a drain voltage of 0, where a
// switched-on channel at rest sits from one iterate to the next.
inline bool keepsevaluation(const bsim::Loading& in, const Load& l, const std::array<double, Roles>& w)
{
    const Options& o = in.ckt.options;
    if (!o.bypass || !in.transient || in.linearising || in.first || l.lagging)
        return false;
    return roleswithin(l, w, l.evaluatedat, bsim::keepingwindow(in, l.evaluatedtime), true);
}

// Whether a device heating itself takes the change of its currents and charges with its rise (a
// column of the Newton matrix alone: the currents are each evaluation's own) from where it was last
// taken, rather than from an evaluation a step of the rise away: in the iterations of a run that
// lets instances keep their evaluations, not while linearising, where no used role's voltage moved
// by more than a tenth of the thermal voltage since, the scale on which that change follows the
// bias.
inline bool keepsriseslope(
    const bsim::Loading& in, const Load& l, const std::array<double, Roles>& w, bool charges)
{
    constexpr double Window = 0.1 * Boltzmann * ReferenceTemperature / ElectronCharge;
    if (!in.ckt.options.bypass || in.linearising || !l.sloped || (charges && !l.chargessloped))
        return false;
    return roleswithin(l, w, l.slopedat, Window, false);
}

// The value of `x` moved along its derivatives by the used roles' voltages by their steps `step` (by
// place).
template <class V> double moved(const V& x, const std::array<double, Roles>& step, std::size_t used)
{
    double value = x.v;
#pragma GCC unroll 16
    for (std::size_t k = 0; k < used; ++k)
        value += x.d[k] * step[k];
    return value;
}

} // namespace nerith::hisimhv
