/*
 * Connects analyses to the front end's plot callbacks and to the digital engine. Plot wraps the
 * begin, append and end calls plus optional sweep-domain markers; plotpoint uses it to hand over
 * one point, and pointdone checks for a requested break or pause after each output point.
 * solveoperatingpoint sets the time to 0, prepares the digital side, solves, and then runs
 * settledigital. settledigital alternates digital boot steps with solveagain until the digital
 * side stops changing, and gives up after ITL1 rounds.
 */
#include "engines/nerith/output.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/newton.h"
#include "engines/nerith/report.h"

namespace nerith {

int Plot::begin(IFcircuit& ckt, IFjob& job, const char* reference, int32_t count, IFuid* names, int32_t type)
{
    IFfrontEnd* frontend = session().frontend;
    // All three callbacks are checked together, so add and end can call appendData and endPlot
    // without checking once plot is set. With any of them missing, plot stays null and every later
    // call does nothing.
    if (!frontend || !frontend->beginPlot || !frontend->appendData || !frontend->endPlot)
        return 0;
    // Stored before beginPlot so that the failure messages of add, end and domain can name the
    // job.
    owner = &job;
    if (int code
        = frontend->beginPlot(&ckt, &job, job.name.c_str(), reference, IF_REAL, count, names, type, &plot))
        return fail(code, "the front end refused the plot of %s", job.name.c_str());
    return 0;
}

int Plot::add(double reference, int32_t count, const void* values)
{
    if (!plot)
        return 0;
    IFvalue at {};
    at.rValue = reference;
    IFvalue data {};
    data.v.numValue = count;
    // The vector field is not const, so the caller's values are passed through a cast; count gives
    // the vector's length.
    data.v.vec.rVec = static_cast<double*>(const_cast<void*>(values));
    if (int code = session().frontend->appendData(plot, &at, &data))
        return fail(code, "the front end refused a point of %s", owner->name.c_str());
    return 0;
}

int Plot::end()
{
    if (!plot)
        return 0;
    // The plot is cleared before endPlot, so even a refused end leaves this Plot closed and a
    // second end() does nothing.
    IFplot* ended = plot;
    plot = nullptr;
    if (int code = session().frontend->endPlot(ended))
        return fail(code, "the front end could not end the plot of %s", owner->name.c_str());
    return 0;
}

int Plot::domain(const char* reference, double outer)
{
    IFfrontEnd* frontend = session().frontend;
    // The domain callbacks are optional; without them the nested sweep's points go into one flat
    // plot.
    if (!plot || !frontend->beginDomain)
        return 0;
    IFvalue value {};
    value.rValue = outer;
    if (int code = frontend->beginDomain(plot, reference, IF_REAL, &value))
        return fail(code, "the front end refused a sweep of %s", owner->name.c_str());
    return 0;
}

int Plot::enddomain()
{
    IFfrontEnd* frontend = session().frontend;
    if (!plot || !frontend->endDomain)
        return 0;
    if (int code = frontend->endDomain(plot))
        return fail(code, "the front end refused the end of a sweep of %s", owner->name.c_str());
    return 0;
}

int plotpoint(IFcircuit& ckt, IFjob& job, double reference)
{
    Plot plot;
    // Leaves out entry 0 of the solution: the plot takes ckt.size() values starting at index 1.
    if (int code = plot.begin(ckt, job, nullptr, ckt.size(), ckt.plotnames.data(), IF_REAL))
        return code;
    if (int code = plot.add(reference, ckt.size(), ckt.solution.data() + 1))
        return code;
    return plot.end();
}

int pointdone(IFcircuit& ckt)
{
    // The flag is cleared before the failure so that a resumed run does not stop again at once.
    if (ckt.breakasked) {
        ckt.breakasked = false;
        return fail(E_BREAK, "%s", ckt.breaktext.empty() ? "break requested" : ckt.breaktext.c_str());
    }
    IFfrontEnd* frontend = session().frontend;
    if (frontend && frontend->pauseTest && frontend->pauseTest())
        return E_PAUSE;
    return 0;
}

int pointdone(IFcircuit& ckt, Plot& plot, bool last)
{
    // The plot is closed before the break and pause checks, so a run that stops at its last point
    // still ends its plot.
    if (last) {
        if (int code = plot.end())
            return code;
    }
    return pointdone(ckt);
}

int solveoperatingpoint(IFcircuit& ckt, const char* analysis, uint32_t dcmode)
{
    ckt.time = 0;
    IFfrontEnd* frontend = session().frontend;
    // A missing callback skips the set-up; only a callback that returns false is a failure.
    if (frontend && frontend->digitalSetup && !frontend->digitalSetup())
        return fail(
            E_DIGITAL, "the digital engine could not be set up for the operating point of %s", analysis);
    if (int code = operatingpoint(ckt, dcmode))
        return code;
    return settledigital(ckt, dcmode);
}

int solveagain(IFcircuit& ckt, uint32_t dcmode, int32_t round, const char* side)
{
    // Rounds count from 0: with itl1 100, rounds 0 to 99 solve again and round 100 fails,
    // recording side in nonconvergence.
    if (round >= ckt.options.itl1) {
        ckt.nonconvergence = side;
        return fail(E_ITERLIM, "no convergence in the operating point: %s still changed after %d solutions",
            side, ckt.options.itl1);
    }
    // Starts Newton from the previous solution. Only E_ITERLIM falls back to a full
    // operatingpoint; any other error is returned as it is.
    ckt.mode = dcmode | MODE_INITFLOAT;
    const int code = iterate(ckt, ckt.options.itl1);
    return code == E_ITERLIM ? operatingpoint(ckt, dcmode) : code;
}

int settledigital(IFcircuit& ckt, uint32_t dcmode, bool first)
{
    // The event-driven nodes are settled before the first digital boot step.
    if (int code = settleevents(ckt, dcmode))
        return code;
    IFfrontEnd* frontend = session().frontend;
    if (!frontend || !frontend->digitalBootStep)
        return 0;
    int changes = 0;
    // Only the first boot step carries first; the later steps in the loop always pass 0.
    if (!frontend->digitalBootStep(first ? 1 : 0, 1, &changes))
        return fail(E_DIGITAL, "the digital engine failed at the operating point");
    // Each round solves again and steps again, and the loop ends when a step reports no changes.
    for (int32_t round = 0; changes > 0; ++round) {
        if (int code = solveagain(ckt, dcmode, round, "the digital side"))
            return code;
        changes = 0;
        if (!frontend->digitalBootStep(0, 1, &changes))
            return fail(E_DIGITAL, "the digital engine failed at the operating point");
    }
    return 0;
}

} // namespace nerith
