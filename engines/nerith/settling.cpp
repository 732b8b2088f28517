#include "engines/nerith/settling.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/newton.h"
#include "engines/nerith/report.h"
#include "engines/nerith/transient.h"

#include <algorithm>

namespace nerith {

namespace {

// The span and output step of the settling transient.
constexpr double SettleStep = 100e-9;
constexpr double SettleSpan = 10e-6;

// What a transient keeps in the circuit and settling uses for its own: taken before it, put back
// after it, all but the solution and the present states the final DC solution starts from.
struct RunState {
    explicit RunState(const IFcircuit& ckt)
        : time(ckt.time)
        , breaks(ckt.breaks)
        , stops(ckt.stops)
        , initialstep(ckt.initialstep)
        , proposedstep(ckt.proposedstep)
        , integration(ckt.integration)
        , stepfloor(ckt.stepfloor)
        , sourcestep(ckt.sourcestep)
        , sourcestop(ckt.sourcestop)
        , minbreak(ckt.options.minbreak)
    {
        std::copy(std::begin(ckt.states) + 1, std::end(ckt.states), std::begin(states));
        std::copy(std::begin(ckt.solutions), std::end(ckt.solutions), std::begin(solutions));
    }

    void restore(IFcircuit& ckt) const
    {
        ckt.time = time;
        ckt.sourcestep = sourcestep;
        ckt.sourcestop = sourcestop;
        ckt.options.minbreak = minbreak;
        // The waveforms take the run's defaults again, and the lines their initial waves; their
        // break points are the run's as they were.
        for (auto& family : ckt.families)
            family->begin(ckt);
        ckt.breaks = breaks;
        ckt.stops = stops;
        ckt.initialstep = initialstep;
        ckt.proposedstep = proposedstep;
        ckt.integration = integration;
        ckt.stepfloor = stepfloor;
        std::copy(std::begin(states), std::end(states), std::begin(ckt.states) + 1);
        std::copy(std::begin(solutions), std::end(solutions), std::begin(ckt.solutions));
    }

    double time;
    std::vector<double> breaks;
    std::vector<double> stops;
    double initialstep;
    double proposedstep;
    Integration integration;
    double stepfloor;
    double sourcestep;
    double sourcestop;
    double minbreak;
    std::vector<double> states[HistoryPoints - 1];
    std::vector<double> solutions[HistoryPoints];
};

// A node that only capacitance holds has settled where it moves within its tolerance over an output
// step at the pace of the last step; one a current still charges has not.
bool resting(const IFcircuit& ckt)
{
    const double h = ckt.integration.times[1] - ckt.integration.times[2];
    if (!(h > 0))
        return false;
    const std::vector<double>& last = ckt.solutions[1];
    std::vector<double> before = ckt.solutions[2];
    for (std::size_t n = 0; n < before.size(); ++n)
        before[n] = last[n] - (last[n] - before[n]) * SettleStep / h;
    return agree(ckt, last, before);
}

} // namespace

namespace {

// A transient from the initial conditions over `settings`, the sources rising over `ramp`, damped
// or not (Transient), the run the operating point belongs to kept apart; its last point left in
// the solution. *still: it ended at rest (resting()). 0, E_TIMESTEP, or fail()'s code.
int transientfromzero(IFcircuit& ckt, const TranSettings& settings, double ramp, bool damped, bool* still)
{
    const RunState run(ckt);
    ckt.time = 0;
    ckt.breaks.clear();
    ckt.stops.clear();
    ckt.initialstep = 0;
    ckt.proposedstep = 0;
    ckt.diaggmin = 0;
    ckt.settling = true;
    const int code = Transient(ckt, settings, ramp, damped).start();
    ckt.settling = false;
    *still = code == 0 && resting(ckt);
    run.restore(ckt);
    ckt.srcfact = 1;
    return code;
}

} // namespace

int settle(IFcircuit& ckt, uint32_t dcmode, double ramp)
{
    bool still = false;
    int code = transientfromzero(ckt, { 0, SettleSpan, SettleStep, SettleStep, true }, ramp, true, &still);
    if (code == E_TIMESTEP)
        return E_ITERLIM;
    if (code)
        return code;
    ckt.mode = dcmode | MODE_INITFLOAT;
    const std::vector<double> settled = ckt.solution;
    code = iterate(ckt, ckt.options.itl1);
    if (still && (code == E_BADMATRIX || code == E_SINGULAR)) {
        // Nodes that only capacitance holds have no DC solution: they keep the charge they settled
        // with, as the reference keeps its settling transient's last point.
        ckt.solution = settled;
        clearerror();
        return 0;
    }
    return code;
}

int transientpoint(IFcircuit& ckt, uint32_t dcmode)
{
    const Options& o = ckt.options;
    bool still = false;
    const int code
        = transientfromzero(ckt, { 0, o.optranstop, o.optranstep, o.optranstep, true }, 0, false, &still);
    if (code)
        return code;
    ckt.mode = dcmode | MODE_INITFLOAT;
    return 0;
}

} // namespace nerith
