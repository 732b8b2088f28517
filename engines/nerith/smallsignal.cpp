/*
 * Works out the frequencies of a sweep, finds a named independent source, and does the
 * linearising, factoring and solving that the small-signal analyses share. A sweeping analysis
 * calls lineariseforsweep() once, then for each point linearisedat(), factorsmallsignal() and
 * solvesmallsignal() for each right-hand side it places in ckt.rhs and ckt.irhs.
 * factoroperatingpoint() factors the real system that linearise() left loaded. Both factoring
 * paths report a failed factor through factorstatus(), which names the analysis, where it was
 * factored and the equation at fault.
 */
#include "engines/nerith/smallsignal.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/devices/control.h"
#include "engines/nerith/newton.h"
#include "engines/nerith/output.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace nerith {

int frequencies(const char* analysis, const SweepSettings& sweep, double reltol, std::vector<double>* out,
    bool linearfromzero)
{
    out->clear();
    if (sweep.spacing == Spacing::None)
        return fail(E_BADVALUE, "%s: no sweep is chosen: DEC, OCT or LIN", analysis);
    if (sweep.points <= 0)
        return fail(E_BADVALUE, "%s: the number of points must be 1 or more, not %d", analysis, sweep.points);
    // Only an even sweep, and only when the caller allows it, may start at 0 Hz; a log sweep
    // cannot, as its points are multiples of the start.
    const bool fromzero = linearfromzero && sweep.spacing == Spacing::Linear;
    // Written as a negated test so that a NaN or infinite start fails as well.
    if (!(std::isfinite(sweep.start) && (sweep.start > 0 || (fromzero && sweep.start == 0))))
        return fail(E_BADVALUE, "%s: the start frequency must be %s 0 Hz, not %g", analysis,
            fromzero ? "at least" : "above", sweep.start);
    if (!(std::isfinite(sweep.stop) && sweep.stop >= sweep.start))
        return fail(E_BADVALUE, "%s: the stop frequency %g Hz lies below the start frequency %g Hz", analysis,
            sweep.stop, sweep.start);
    if (sweep.spacing == Spacing::Linear) {
        const int32_t n = sweep.points;
        // With one point the step is 0 and the only point is the start; e.g. start 1, stop 10, 4
        // points: step 3, giving 1, 4, 7, 10.
        const double step = n > 1 ? (sweep.stop - sweep.start) / (n - 1) : 0;
        for (int32_t k = 0; k < n; ++k)
            out->push_back(k + 1 == n && n > 1 ? sweep.stop : sweep.start + k * step);
        return 0;
    }
    const double base = sweep.spacing == Spacing::Decade ? 10 : 2;
    // The log of the ratio between neighbouring points: a decade of 10 points makes each point
    // 10^(1/10) times the one before.
    const double ratio = std::log(base) / sweep.points;
    // A last point past the stop by less than RELTOL of a step still counts.
    const double reach = std::log(sweep.stop * (1 + reltol * std::exp(ratio)) / sweep.start) / ratio;
    const auto count = static_cast<std::size_t>(std::floor(reach)) + 1;
    out->reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        out->push_back(sweep.start * std::exp(static_cast<double>(k) * ratio));
    return 0;
}

namespace {

// 0 for a factored matrix; otherwise fail() naming the analysis, `where` the matrix was factored
// ("at the operating point") and the status.
int factorstatus(IFcircuit& ckt, const char* analysis, const char* where, SparseMatrix::Result result)
{
    switch (result.status) {
    case SparseMatrix::Status::Ok:
        return 0;
    case SparseMatrix::Status::Singular:
        return fail(E_SINGULAR, "%s: the circuit's matrix is singular %s, at %s", analysis, where,
            ckt.describe(result.equation).c_str());
    case SparseMatrix::Status::NotFinite:
        return fail(E_BADMATRIX, "%s: the circuit's matrix holds a value that is no number %s, at %s",
            analysis, where, ckt.describe(result.equation).c_str());
    case SparseMatrix::Status::NoMemory:
        // Out of memory, and any status this switch does not list, falls to the E_NOMEM failure
        // after it.
        break;
    }
    return fail(
        E_NOMEM, "%s: out of memory while factoring the circuit matrix (%d equations)", analysis, ckt.size());
}

} // namespace

int findsource(IFcircuit& ckt, const char* analysis, const std::string& wanted, const char* role,
    bool voltageonly, IndependentSource* out)
{
    // An empty name is not looked up: the type stays empty and the check below fails; a deleted
    // instance is treated as absent in the same way.
    IFinstance* device = wanted.empty() ? nullptr : ckt.instancenames.find(wanted);
    const char* type = device && !device->deleted
        ? devicekinds()[static_cast<std::size_t>(device->type)]->description.name
        : "";
    const bool voltage = !std::strcmp(type, "Vsource");
    // A voltage source always passes; a current source passes only when voltageonly is false.
    if (!voltage && (voltageonly || std::strcmp(type, "Isource")))
        return fail(E_BADVALUE, "%s: the %s %s is no %s", analysis, role,
            wanted.empty() ? "(none given)" : wanted.c_str(),
            voltageonly ? "voltage source" : "voltage or current source");
    out->device = device;
    out->voltage = voltage;
    // A terminal with no node gives equation 0, the ground.
    const Node* pos = ckt.terminal(*device, 0);
    const Node* neg = ckt.terminal(*device, 1);
    out->pos = pos ? pos->number : 0;
    out->neg = neg ? neg->number : 0;
    // Only a voltage source has a branch equation; a current source's excitation enters at its two
    // nodes alone.
    out->branch = voltage ? sourcebranch(ckt, *device) : 0;
    return 0;
}

int factoroperatingpoint(IFcircuit& ckt, const char* analysis)
{
    return factorstatus(ckt, analysis, "at the operating point",
        ckt.matrix.factor(ckt.options.pivtol, ckt.options.pivrel, false));
}

int linearise(IFcircuit& ckt, const char* analysis)
{
    if (int code = solveoperatingpoint(ckt, analysis, MODE_DCOP))
        return code;
    ckt.mode = MODE_DCOP | MODE_INITSMSIG;
    return load(ckt);
}

int lineariseforsweep(IFcircuit& ckt, const char* analysis, bool* byfrequency)
{
    // hertz is reset and hertzread cleared first, so hertzread afterwards tells only whether this
    // linearisation read hertz.
    ckt.hertz = 0;
    ckt.hertzread = false;
    const int code = linearise(ckt, analysis);
    *byfrequency = ckt.hertzread;
    // A circuit that reads hertz is solved again at every point of the sweep: the point at 0 Hz
    // (a resistance of hertz shorts its nodes) is none of them, and failing there ends nothing.
    if (code && *byfrequency) {
        clearerror();
        return 0;
    }
    return code;
}

int linearisedat(IFcircuit& ckt, const char* analysis, double frequency, bool byfrequency)
{
    if (!byfrequency)
        return 0;
    ckt.hertz = frequency;
    const int code = linearise(ckt, analysis);
    // hertz goes back to 0, so loads outside this sweep point see the 0 Hz the sweep linearised
    // at.
    ckt.hertz = 0;
    return code;
}

int factorsmallsignal(IFcircuit& ckt, const char* analysis, double omega, Excitation excitation)
{
    if (int code = order(ckt))
        return code;
    SparseMatrix& m = ckt.matrix;
    ckt.mode = MODE_AC;
    ckt.omega = omega;
    ckt.excitation = excitation;
    // Matrix and both right-hand sides start from zero, so that the families' acload() calls fill
    // them afresh for this frequency.
    m.clear();
    m.clearimaginary();
    std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
    // Only the small-signal analyses use an imaginary part: it is made here, not at every set-up.
    ckt.irhs.assign(ckt.rhs.size(), 0.0);
    for (auto& family : ckt.families) {
        if (int code = family->acload(ckt))
            return code;
    }
    shunt(ckt);
    const SparseMatrix::Result result = m.factorcomplex(ckt.options.pivtol, ckt.options.pivrel);
    if (result.status == SparseMatrix::Status::Ok)
        return 0;
    char where[64];
    // Angular frequency back to Hz for the message; e.g. omega 2π·1000 gives "at 1000 Hz".
    std::snprintf(where, sizeof where, "at %g Hz", omega / (2 * std::numbers::pi));
    return factorstatus(ckt, analysis, where, result);
}

void solvesmallsignal(IFcircuit& ckt, bool transposed)
{
    // The solution replaces the right-hand side in ckt.rhs and ckt.irhs, so each new excitation
    // must be written into them again before the next solve.
    ckt.matrix.solvecomplex(ckt.rhs.data(), ckt.irhs.data(), transposed);
}

} // namespace nerith
