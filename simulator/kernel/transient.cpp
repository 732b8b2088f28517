/*
 * Sets up and follows a transient analysis. setoptions reads TSTART, TSTOP, NUMSTEPS, TMAX,
 * MINBREAK and TTOL from the circuit options. It lets the analog parts and each net's TTOL tighten
 * the limits, then hands TMAX and MINBREAK to the SPICE engine while telling it to start at 0. The
 * real start stays in tstart: beginplot puts a breakpoint just past it, and writedata forwards
 * only the points at or after it. Every point updates lastreference and the progress bar, which
 * progress draws on the host through the replaceable analysisclock.
 */
#include "simulator/kernel/analyses.h"

#include "engines/nerith/nerith.h"
#include "engines/nerith/steplimit.h"
#include "simulator/kernel/circuit.h"
#include "simulator/kernel/hostlink.h"
#include "simulator/kernel/runstate.h"
#include "simulator/kernel/simlog.h"

#include "core/files/pathopen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

int64_t steadymilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double variable(CIRCUIT* circuit, const char* name, double def)
{
    double value = def;
    // When the option is absent, the default comes back unchanged.
    return circuit->getoption(name, &value) ? value : def;
}

bool given(const char* text)
{
    // A null text, "?" and "[NULL]" in any case all count as not given.
    return text && strcmp(text, "?") != 0 && strcasecmp(text, "[NULL]") != 0;
}

constexpr int BARLENGTH = 50;

// NUMSTEPS as the settings offer it: 1 to 100000 steps over the run, 50 when not given.
constexpr double DEFAULTSTEPS = 50;
constexpr double MOSTSTEPS = 100000;

// NUMSTEPS, capped to what the settings allow.
double numsteps(CIRCUIT* circuit)
{
    double steps = variable(circuit, "NUMSTEPS", DEFAULTSTEPS);
    if (steps > MOSTSTEPS) {
        simwarning("NUMSTEPS %g is more than %g: the transient takes %g steps.", steps, MOSTSTEPS, MOSTSTEPS);
        return MOSTSTEPS;
    }
    // The negated test also catches NaN; for example, 0.5 or NaN both fall back to 50 steps.
    if (!(steps >= 1)) {
        simwarning(
            "NUMSTEPS %g is not a number of steps: the transient takes %g steps.", steps, DEFAULTSTEPS);
        return DEFAULTSTEPS;
    }
    return steps;
}

}  // namespace

// A pointer, so that progress reads time from whatever clock it is set to.
int64_t (*analysisclock)() = steadymilliseconds;

TRANSIENT::TRANSIENT(const char* analysisname, CIRCUIT* owner, IFtask* spicetask, IFjob* optionsjob)
    : ANALYSIS(analysisname, owner, spicetask, optionsjob)
{
}

void TRANSIENT::setoptions(double value)
{
    ANALYSIS::setoptions(value);
    tstart = variable(circuit, "TSTART", 0);
    tstop = variable(circuit, "TSTOP", 1.0);

    IFvalue setting {};
    setting.rValue = 0.0;
    // The engine always starts at 0; points before tstart are dropped in writedata instead.
    spicesimulator->setAnalysisParm(circuit->spice, job, TRAN_TSTART, &setting, nullptr);

    // For example, TSTART 0, TSTOP 1 and 50 steps give a step of 0.02. tmax never exceeds the
    // step, so a TMAX option of 0.5 still gives 0.02.
    double step = (tstop - tstart) / numsteps(circuit);
    double tmax = step;
    double limit;
    if (circuit->getoption("TMAX", &limit))
        tmax = std::min(limit, step);
    else if (paced)
        tmax = std::min(PACEDTMAX, step);
    // With tmax 0.02 the default MINBREAK is 1e-6.
    double minbreak = variable(circuit, "MINBREAK", tmax * 5e-05);
    double ttol = variable(circuit, "TTOL", 1e-09);
    // In a circuit with both analog and digital parts, a nonzero TTOL (1e-9 when not set) caps
    // MINBREAK.
    if (circuit->analog && circuit->digital && ttol != 0)
        minbreak = std::min(minbreak, ttol);
    for (COMPONENT* part : circuit->analogparts)
        part->limitsteps(&tmax, &minbreak);
    for (int n = 0; n < circuit->netcount(); ++n) {
        char* net = circuit->netbyid(n);
        const char* text = netproperties(net)["TTOL"];
        double nettol;
        // A net's own TTOL counts only when it is given and evaluates, and it can only lower
        // minbreak.
        if (given(text) && circuit->evalproperty("TTOL", net, text, &nettol, 0))
            minbreak = std::min(nettol, minbreak);
    }
    // Paced runs skip the step-limit check; any problem it reports stops the run.
    if (std::string problem = paced ? std::string() : steplimitproblem(tstop, tmax); !problem.empty())
        simfatal("%s", problem.c_str());

    setting.rValue = tmax;
    spicesimulator->setAnalysisParm(circuit->spice, job, TRAN_TMAX, &setting, nullptr);
    setting.rValue = minbreak;
    spicesimulator->setAnalysisParm(circuit->spice, options, OPT_MINBREAK, &setting, nullptr);
    if (TRACE_OPTIONS.level >= 2) {
        fprintf(modulestdout(), "tmax = %g\n", tmax);
        fprintf(modulestdout(), "minbreak = %g\n", minbreak);
    }
    progress(0);
}

int TRANSIENT::beginplot(IFcircuit* spice, IFjob* plotjob, int32_t count, IFuid* names, int32_t plottype)
{
    ANALYSIS::beginplot(spice, plotjob, count, names, plottype);
    // nextafter gives the smallest double above tstart, so the engine places a time point just
    // past the start; no breakpoint is set when the start is 0.
    if (tstart > 0)
        CKTsetBreak(circuit->spice, std::nextafter(tstart, std::numeric_limits<double>::infinity()));
    return 0;
}

int TRANSIENT::writedata(IFvalue* reference, IFvalue* data)
{
    lastreference = reference->rValue;
    if (reference->rValue >= tstart)
        ANALYSIS::writedata(reference, data);
    progress(reference->rValue);
    return 0;
}

int TRANSIENT::gettime(double* time)
{
    *time = datawritten ? lastreference : -1.0;
    return datawritten;
}

void TRANSIENT::progress(double time)
{
    // A TSTOP of 0 counts as done. Time 0.37 of TSTOP 1 gives 37, and the result is clamped to
    // -1..100.
    double fraction = tstop != 0 ? std::floor(time / tstop * 100) : 100;
    auto percent = static_cast<int32_t>(std::clamp(fraction, -1.0, 100.0));
    int64_t now = analysisclock();
    // The bar is redrawn only when the percentage rises and more than 100 ms have passed since the
    // last redraw.
    if (percent <= lastpercent || now - lasttick <= 100)
        return;
    lastpercent = percent;
    lasttick = now;
    char bar[BARLENGTH + 1];
    memset(bar, '_', BARLENGTH);
    // At 37%, 37*50/100 = 18 '+' characters, with '_' filling the rest.
    memset(bar, '+', static_cast<size_t>(percent * BARLENGTH / 100));
    bar[BARLENGTH] = 0;
    char label[8];
    int length = snprintf(label, sizeof label, " %d%% ", percent);
    // The label is copied without its terminator at offset 23. The longest label, " 100% ", is 6
    // characters and ends at 29, inside the 50-character bar.
    memcpy(bar + 23, label, static_cast<size_t>(length));
    hostprintf("HELIXSIM : %s", bar);
}
