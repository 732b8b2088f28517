#include "engines/nerith/circuit.h"
#include "engines/nerith/ckt.h"
#include "engines/nerith/newton.h"
#include "engines/nerith/output.h"
#include "engines/nerith/parameters.h"
#include "engines/nerith/report.h"
#include "engines/nerith/sens.h"
#include "engines/nerith/smallsignal.h"

#include <algorithm>
#include <memory>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

namespace nerith {

namespace {

enum : int32_t { OutPos = 1, OutNeg, OutSrc, Sweep };

// No spacing chosen: the DC sensitivities.
struct SensSettings : SweepSettings {
    IFnode* outpos = nullptr;
    IFnode* outneg = nullptr;
    std::string outsrc;
};

constexpr auto sweep = sweeprows<SensSettings>("start", "stop", Sweep);
constexpr auto parameters = parametertable<SensSettings>({
    settable<&setnodemember<&SensSettings::outpos>>("outpos", OutPos, IF_NODE, "Positive output node"),
    settable<&setnodemember<&SensSettings::outneg>>(
        "outneg", OutNeg, IF_NODE, "Negative output node (ground when none)"),
    settable<&setnamemember<&SensSettings::outsrc>>(
        "outsrc", OutSrc, IF_INSTANCE, "Voltage source whose current is the output"),
    sweep[0],
    sweep[1],
    sweep[2],
    sweep[3],
    sweep[4],
    sweep[5],
});

// Where the output lies in a solution: entry `pos` less entry `neg`.
struct Output {
    int32_t pos = 0;
    int32_t neg = 0;

    template <class T> T of(const std::vector<T>& x) const
    {
        return x[static_cast<std::size_t>(pos)] - x[static_cast<std::size_t>(neg)];
    }
};

// The sensitivity analysis: the derivative of an output (a voltage, or a voltage source's current)
// with respect to every parameter of the devices and their models, unnormalised, at the operating
// point, or of its small-signal response at each frequency of a sweep. A parameter varied either
// side of its value changes the residual of its device's stamps at the solution; one solve with the
// factored system turns that into the change of the solution. The small-signal derivatives add the
// change of every device's linearisation as the operating point moves with the parameter.
struct SensJob final : IFjob {
    SensSettings settings;
    std::vector<std::string> names;

    SensJob() { parameters.defaults(settings); }

    int set(IFtask&, int32_t id, const IFvalue& value) override
    {
        return parameters.set(settings, id, value);
    }
    int ask(IFcircuit& ckt, IFtask&, int32_t id, IFvalue& value) override
    {
        return parameters.ask(ckt, settings, id, value);
    }

    int output(IFcircuit& ckt, Output& out) const
    {
        if (!settings.outsrc.empty()) {
            IndependentSource source;
            if (int code = findsource(ckt, name.c_str(), settings.outsrc, "output", true, &source))
                return code;
            out.pos = source.branch;
            return 0;
        }
        if (!settings.outpos)
            return fail(E_BADVALUE, "%s: no output is given: a node or a voltage source", name.c_str());
        out.pos = settings.outpos->number;
        out.neg = settings.outneg ? settings.outneg->number : 0;
        return 0;
    }

    // The DC derivative of the solution for each parameter that could be varied (the others are
    // left out of `list` with a warning), into `shifts`.
    int dcsensitivities(
        IFcircuit& ckt, std::vector<SensitiveParameter>& list, std::vector<std::vector<double>>& shifts)
    {
        std::vector<SensitiveParameter> kept;
        std::vector<double> residual;
        for (SensitiveParameter& p : list) {
            const Varied varied = dcderivative(ckt, p, residual);
            if (varied.code)
                return varied.code;
            if (!varied.leftout.empty()) {
                note(ERR_WARNING, "%s: %s is left out: %s", name.c_str(), p.name.c_str(),
                    varied.leftout.c_str());
                continue;
            }
            std::vector<double> change(residual.size());
            std::transform(residual.begin(), residual.end(), change.begin(), [](double r) { return -r; });
            ckt.matrix.solve(change.data());
            if (ckt.nonlinear) {
                const int code = refine(ckt, residual, change);
                if (code == E_ITERLIM) {
                    note(ERR_WARNING, "%s: %s is left out: its derivative does not settle", name.c_str(),
                        p.name.c_str());
                    continue;
                }
                if (code)
                    return code;
            }
            shifts.push_back(std::move(change));
            kept.push_back(std::move(p));
        }
        list = std::move(kept);
        return 0;
    }

    // The small-signal derivatives at one frequency, the system factored there and its solution in
    // (xr, xi); the devices are left linearised at the operating point.
    int acsensitivities(IFcircuit& ckt, const std::vector<SensitiveParameter>& list,
        const std::vector<std::vector<double>>& shifts, const std::vector<double>& xr,
        const std::vector<double>& xi, const Output& out, std::vector<IFcomplex>& values)
    {
        const std::vector<double> operatingpoint = ckt.solution;
        std::vector<double> dr;
        std::vector<double> di;
        std::vector<double> moved[2][2]; // [+, -][real, imaginary]
        for (std::size_t j = 0; j < list.size(); ++j) {
            const SensitiveParameter& p = list[j];
            if (int code = acderivative(ckt, p, xr, xi, dr, di))
                return code;
            if (ckt.nonlinear) {
                // Every device linearised where the operating point moves to, the parameter held.
                const double step = perturbation(p.value);
                for (int side = 0; side < 2; ++side) {
                    const double along = side ? -step : step;
                    for (std::size_t k = 0; k < operatingpoint.size(); ++k)
                        ckt.solution[k] = operatingpoint[k] + along * shifts[j][k];
                    if (int code = relinearise(ckt))
                        return code;
                    if (int code = smallsignalresidual(ckt, nullptr, xr, xi, moved[side][0], moved[side][1]))
                        return code;
                }
                for (std::size_t k = 0; k < dr.size(); ++k) {
                    dr[k] += (moved[0][0][k] - moved[1][0][k]) / (2 * step);
                    di[k] += (moved[0][1][k] - moved[1][1][k]) / (2 * step);
                }
                ckt.solution = operatingpoint;
            }
            std::transform(dr.begin(), dr.end(), ckt.rhs.begin(), [](double r) { return -r; });
            std::transform(di.begin(), di.end(), ckt.irhs.begin(), [](double r) { return -r; });
            solvesmallsignal(ckt);
            values[j] = { out.of(ckt.rhs), out.of(ckt.irhs) };
        }
        return ckt.nonlinear ? relinearise(ckt) : 0;
    }

    // Every device linearised at the present solution, and the small-signal mode back.
    static int relinearise(IFcircuit& ckt)
    {
        const uint32_t mode = ckt.mode;
        ckt.mode = MODE_DCOP | MODE_INITSMSIG;
        const int code = load(ckt);
        ckt.mode = mode;
        return code;
    }

    int run(IFcircuit& ckt, IFtask&, bool resume) override
    {
        if (resume)
            return 0;
        const bool dc = settings.spacing == Spacing::None;
        std::vector<double> points;
        if (!dc) {
            if (int code = frequencies(name.c_str(), settings, ckt.options.reltol, &points))
                return code;
        }
        Output out;
        if (int code = output(ckt, out))
            return code;
        ckt.hertz = 0;
        if (int code = linearise(ckt, name.c_str()))
            return code;
        if (int code = factoroperatingpoint(ckt, name.c_str()))
            return code;

        std::vector<SensitiveParameter> list = sensitiveparameters(ckt, !dc);
        std::vector<std::vector<double>> shifts;
        if (int code = dcsensitivities(ckt, list, shifts))
            return code;

        // The plot lists the results by name.
        std::vector<std::size_t> order(list.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return list[a].name < list[b].name; });
        names.clear();
        for (std::size_t k : order)
            names.push_back(list[k].name);
        std::vector<IFuid> uids;
        for (const std::string& n : names)
            uids.push_back(n.c_str());
        const auto count = static_cast<int32_t>(uids.size());

        Plot plot;
        if (dc) {
            std::vector<double> values;
            for (std::size_t k : order)
                values.push_back(out.of(shifts[k]));
            if (int code = plot.begin(ckt, *this, nullptr, count, uids.data(), IF_REAL))
                return code;
            if (int code = plot.add(0, count, values.data()))
                return code;
            if (int code = plot.end())
                return code;
            return pointdone(ckt);
        }

        if (int code = plot.begin(ckt, *this, "frequency", count, uids.data(), IF_COMPLEX))
            return code;
        std::vector<IFcomplex> values(list.size());
        std::vector<IFcomplex> sorted(list.size());
        for (const double frequency : points) {
            if (int code
                = factorsmallsignal(ckt, name.c_str(), 2 * std::numbers::pi * frequency, Excitation::Ac))
                return code;
            solvesmallsignal(ckt);
            const std::vector<double> xr = ckt.rhs;
            const std::vector<double> xi = ckt.irhs;
            if (int code = acsensitivities(ckt, list, shifts, xr, xi, out, values))
                return code;
            for (std::size_t k = 0; k < order.size(); ++k)
                sorted[k] = values[order[k]];
            if (int code = plot.add(frequency, count, sorted.data()))
                return code;
            if (int code = pointdone(ckt))
                return code;
        }
        return plot.end();
    }
};

std::unique_ptr<IFjob> makejob()
{
    return std::make_unique<SensJob>();
}

} // namespace

extern const AnalysisKind senskind;
const AnalysisKind senskind { { "SENS", "Sensitivity analysis", parameters.count(), parameters.parms() },
    &makejob };

} // namespace nerith
