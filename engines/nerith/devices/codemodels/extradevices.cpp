// Code models that stand for circuit elements of their own law: the memristor.
#include "engines/nerith/devices/codemodels/codemodel.h"

#include <cmath>

namespace nerith::codemodels {

namespace {

// A resistance that drifts with the voltage across it, slowly inside a threshold and fast beyond it,
// between rmin and rmax (Pershin and Di Ventra's memristive device with threshold). Outside a
// transient it is rinit.
void memristor(Call& call)
{
    constexpr int32_t Memris = 0;
    constexpr int32_t RMin = parameterof("memristor", "rmin"), RMax = parameterof("memristor", "rmax"),
                      RInit = parameterof("memristor", "rinit"), Alpha = parameterof("memristor", "alpha"),
                      Beta = parameterof("memristor", "beta"), Threshold = parameterof("memristor", "vt");
    const double v = call.input(Memris);
    const double initial = call.real(RInit);
    if (call.analysis == Analysis::Ac) {
        call.gain(Memris, Memris, 1 / initial);
        return;
    }
    if (call.analysis == Analysis::Dc || call.time == 0) {
        call.state(0) = initial;
        call.output(Memris, v / initial);
        call.partial(Memris, Memris, 1 / initial);
        return;
    }
    const double alpha = call.real(Alpha), beta = call.real(Beta), threshold = call.real(Threshold);
    const double rate = beta * v + 0.5 * (alpha - beta) * (std::fabs(v + threshold) - std::fabs(v - threshold));
    // The bounds hold against the last iterate's resistance, as the reference's.
    const double last = call.state(0);
    const bool moving = (rate > 0 && last < call.real(RMax)) || (rate < 0 && last > call.real(RMin));
    double byrate = 0;
    const double r = call.integrate(0, moving ? rate : 0, &byrate);
    call.output(Memris, v / r);
    // The conductance Newton sees is the resistance's slope against its rate, as the reference's: it
    // settles slowly, and the shorter steps that forces keep the first-order integral of the
    // resistance near a tight run's (3 % off), where the true conductance lets it drift to 5 %.
    call.partial(Memris, Memris, byrate);
}

constexpr Behaviour behaviours[] = {
    { "memristor", memristor, fixedcount<2> },
};

} // namespace

std::span<const Behaviour> extradevicebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
