#pragma once

#include "engines/nerith/devices/b3soi/heat.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/soishared.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The self-heating the SOI levels share (SHMOD 1 with RTH0): a heated device has a temperature node
// whose voltage is its temperature's rise over the run's; the channel's dissipation flows into it,
// out of it through the thermal resistance and capacitance to the ambient.

namespace nerith::soi {

// The temperature's rise moves by this much at most per iteration (K).
inline constexpr double TemperatureStep = 5.0;

// Whether a device of SHMOD `shmod` and thermal resistance `rth0` heats itself.
inline bool heatsitself(int32_t shmod, double rth0)
{
    return shmod == 1 && rth0 != 0;
}

// The thermal resistance of an instance: its own RTH0 where given, else its model's.
template <class Model, class Instance> double rth0of(const Model& m, const Instance& f)
{
    return f.rth0given ? f.rth0 : m.rth0;
}

// Whether an instance of model `m` heats itself.
template <class Model, class Instance> bool selfheating(const Model& m, const Instance& f)
{
    return heatsitself(m.shmod, rth0of(m, f));
}

// The temperature's rise a device starts this iteration from, `heat.rise` being the last
// iterate's: that where the mode holds the point; none at the operating point's first iteration,
// where the surface potential `heat.phi` goes back to the run's `runphi`, or for a device held
// off; extrapolated from the state `state` at a transient's predicted point, where a heated
// device's surface potential follows the temperature of the point before (of intrinsic density
// `ni`, with NPEAK `npeak`, the run being at `kelvin`); else the temperature node's voltage `node`
// held within TemperatureStep of the last iterate, `limited` set when it had to be.
inline double startrise(IFcircuit& ckt, b3soi::Heating& heat, bool off, int32_t state, double node,
    double runphi, double kelvin, double npeak, double ni, bool& limited)
{
    const uint32_t mode = ckt.mode;
    if (mode & (MODE_INITSMSIG | MODE_INITTRAN))
        return heat.rise;
    if (mode & MODE_INITJCT) {
        heat.phi = runphi;
        return 0;
    }
    if ((mode & MODE_INITFIX) && off)
        return 0;
    if (mode & MODE_INITPRED) {
        double last = 0;
        const double rise = extrapolatestate(ckt, state, last);
        if (heat.on)
            heat.phi = 2 * b3soi::KOverQ * (kelvin + heat.rise) * std::log(npeak / ni);
        return rise;
    }
    if (!heat.on)
        return heat.rise;
    return limitstep(node, heat.rise, TemperatureStep, limited);
}

// The thermal resistance `rth` from the temperature row `T` at the rise `rise` to the ambient.
template <std::size_t T, std::size_t Terminals>
void thermalresistance(double (&i)[Terminals], double (&g)[Terminals][Terminals], double rise, double rth)
{
    i[T] += rise / rth;
    g[T][T] += 1 / rth;
}

// The thermal capacitance `cth` from the temperature row `T` at the rise `rise` to the ambient, kept
// in `cap`; in a transient its current, integrated at the state pair `state`.
template <std::size_t T, std::size_t Terminals>
void thermalcapacitance(IFcircuit& ckt, int32_t state, double rise, double cth, double (&i)[Terminals],
    double (&g)[Terminals][Terminals], double (&cap)[Terminals][Terminals])
{
    cap[T][T] = cth;
    if (!(ckt.mode & MODE_TRAN))
        return;
    i[T] += integratestate(ckt, state, cth * rise, ckt.mode & MODE_INITTRAN);
    g[T][T] += ckt.integration.slope() * cth;
}

// The block's terminals in use, of `Terminals`: the temperature, the last, only where the device
// heats itself.
template <std::size_t Terminals, class Hot> std::size_t usedterminals(const Hot& h)
{
    return h.heat.on ? Terminals : Terminals - 1;
}

// The sign of a terminal's voltage and current in the folded equations: the polarity for the
// electrical ones, none for the temperature, the last of `Terminals`.
template <std::size_t Terminals> double foldof(double polarity, std::size_t terminal)
{
    return terminal == Terminals - 1 ? 1.0 : polarity;
}

// The end of a level's load: the capacitances `cap` kept for the small signal, an iteration the
// limiting moved counted as unconverged, and the stamps as stamp() gives them, each terminal's sign
// its fold and only the terminals in use.
template <std::size_t Terminals, std::size_t Series, class Hot>
void finishload(IFcircuit& ckt, Hot& h, const double (&folded)[Terminals], const double (&i)[Terminals],
    const double (&g)[Terminals][Terminals], const double (&cap)[Terminals][Terminals], bool limited)
{
    std::copy(&cap[0][0], &cap[0][0] + Terminals * Terminals, &h.capacitance[0][0]);
    if (limited)
        ++ckt.noncon;
    const double polarity = h.model->polarity;
    stamp<Terminals, Series>(
        ckt, h, folded, i, g,
        [polarity](std::size_t terminal) { return foldof<Terminals>(polarity, terminal); },
        usedterminals<Terminals>(h));
}

// The small signal's stamps of a level's block, as acstamp() gives them, each terminal's sign its
// fold and only the terminals in use.
template <std::size_t Terminals, std::size_t Series, class Hot>
void foldedacstamp(IFcircuit& ckt, const Hot& h)
{
    const double polarity = h.model->polarity;
    acstamp<Terminals, Series>(
        ckt, h, [polarity](std::size_t terminal) { return foldof<Terminals>(polarity, terminal); },
        usedterminals<Terminals>(h));
}

} // namespace nerith::soi
