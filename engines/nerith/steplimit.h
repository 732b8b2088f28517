#pragma once

#include <cstdio>
#include <string>

// A transient of more time steps than this would go on for days and fill any disk: the kernel and
// the deck runner refuse it before it starts.
inline constexpr double MostTransientSteps = 1e8;

// Why a transient to `tstop` in steps of at most `tmax` is refused; empty when it stays within
// MostTransientSteps, or when `tmax` is not a step (the engine then takes its own). The engine steps
// from time 0 and takes at least one step per `tmax`.
inline std::string steplimitproblem(double tstop, double tmax)
{
    const double steps = tstop / tmax;
    if (!(tmax > 0) || !(steps > MostTransientSteps))
        return {};
    char text[160];
    std::snprintf(text, sizeof text,
        "The transient would take %.3g time steps (TSTOP %g s, largest step %g s); at most %g are allowed.",
        steps, tstop, tmax, MostTransientSteps);
    return text;
}
