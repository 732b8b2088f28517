#include "engines/nerith/ckt.h"
#include "engines/nerith/output.h"
#include "engines/nerith/parameters.h"
#include "engines/nerith/pzdispersive.h"
#include "engines/nerith/pzpencil.h"
#include "engines/nerith/pzroots.h"
#include "engines/nerith/report.h"
#include "engines/nerith/smallsignal.h"

#include <memory>
#include <string>
#include <vector>

namespace nerith {

namespace {

enum : int32_t { InPos = 1, InNeg, OutPos, OutNeg, Voltage, Current, Poles, Zeros, Both };

// The roots come from dense matrices of the circuit's equations: their memory grows with the square
// of the count and the time with its cube (some seconds at this many).
constexpr int32_t MostEquations = 2000;

enum class Input : int32_t { None, Voltage, Current };
enum Wanted : int32_t { NoRoots = 0, PoleRoots = 1, ZeroRoots = 2 };

struct PzSettings {
    IFnode* nodes[4] {}; // input +, input -, output +, output -
    Input input = Input::None;
    int32_t wanted = NoRoots;
};

template <int32_t K> int setnode(PzSettings& s, const IFvalue& value)
{
    s.nodes[K] = value.nValue;
    return 0;
}

template <Input Kind> int setinput(PzSettings& s, const IFvalue& value)
{
    if (value.iValue)
        s.input = Kind;
    return 0;
}

template <int32_t Roots> int setwanted(PzSettings& s, const IFvalue& value)
{
    if (value.iValue)
        s.wanted = Roots;
    return 0;
}

constexpr auto parameters = parametertable<PzSettings>({
    settable<&setnode<0>>("nodei", InPos, IF_NODE, "Positive input node"),
    settable<&setnode<1>>("nodeg", InNeg, IF_NODE, "Negative input node"),
    settable<&setnode<2>>("nodej", OutPos, IF_NODE, "Positive output node"),
    settable<&setnode<3>>("nodek", OutNeg, IF_NODE, "Negative output node"),
    settable<&setinput<Input::Voltage>>("vol", Voltage, IF_FLAG, "Transfer function of an input voltage"),
    settable<&setinput<Input::Current>>("cur", Current, IF_FLAG, "Transfer function of an input current"),
    settable<&setwanted<PoleRoots>>("pol", Poles, IF_FLAG, "Find the poles"),
    settable<&setwanted<ZeroRoots>>("zer", Zeros, IF_FLAG, "Find the zeros"),
    settable<&setwanted<PoleRoots | ZeroRoots>>("pz", Both, IF_FLAG, "Find the poles and the zeros"),
});

// The pencil widened by one unknown and one equation: the unknown is a current driven into the
// node of equation `into` and out of `from`, the equation holds V(`at`) - V(`against`) at 0.
// Equations from 1, 0 being ground. With the input on both sides it shorts the input; with the
// output in the equation, its roots are the zeros of the output over the input current.
void border(DenseMatrix& g, DenseMatrix& c, int32_t into, int32_t from, int32_t at, int32_t against)
{
    const int32_t n = g.size;
    DenseMatrix wide(n + 1);
    DenseMatrix widec(n + 1);
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            wide(i, j) = g(i, j);
            widec(i, j) = c(i, j);
        }
    }
    if (into)
        wide(into - 1, n) -= 1;
    if (from)
        wide(from - 1, n) += 1;
    if (at)
        wide(n, at - 1) += 1;
    if (against)
        wide(n, against - 1) -= 1;
    g = std::move(wide);
    c = std::move(widec);
}

// The pole-zero analysis: the poles and zeros of the transfer function, from an input port to an
// output port, of the circuit linearised at its operating point, as the roots of determinants of
// G + sC (rad/s): the poles those of the circuit with the input open (an input current) or
// shorted (an input voltage), the zeros those of the circuit driven by a current at the input
// that leaves the output at 0 V. A pole and a zero that cancel are both kept.
struct PzJob final : IFjob {
    PzSettings settings;
    std::vector<std::string> names;

    int set(IFtask&, int32_t id, const IFvalue& value) override
    {
        return parameters.set(settings, id, value);
    }
    int ask(IFcircuit& ckt, IFtask&, int32_t id, IFvalue& value) override
    {
        return parameters.ask(ckt, settings, id, value);
    }

    int run(IFcircuit& ckt, IFtask&, bool resume) override
    {
        if (resume)
            return 0;
        const char* analysis = name.c_str();
        if (settings.input == Input::None)
            return fail(E_BADVALUE, "%s: no input is chosen: VOL or CUR", analysis);
        if (settings.wanted == NoRoots)
            return fail(E_BADVALUE, "%s: nothing to find is chosen: POL, ZER or PZ", analysis);
        int32_t node[4];
        for (int k = 0; k < 4; ++k) {
            if (!settings.nodes[k])
                return fail(E_BADVALUE, "%s: the input and output take two nodes each", analysis);
            node[k] = settings.nodes[k]->number;
        }
        if (node[0] == node[1])
            return fail(E_BADVALUE, "%s: the input's two nodes are one: the input is shorted", analysis);
        if (node[2] == node[3])
            return fail(E_BADVALUE, "%s: the output's two nodes are one: the output is shorted", analysis);
        const bool voltage = settings.input == Input::Voltage;
        if (voltage
            && ((node[0] == node[2] && node[1] == node[3]) || (node[0] == node[3] && node[1] == node[2])))
            return fail(E_BADVALUE,
                "%s: the output is the input voltage: the transfer function is %s, with no poles or zeros",
                analysis, node[0] == node[2] ? "1" : "-1");

        ckt.hertz = 0;
        ckt.hertzread = false;
        if (int code = linearise(ckt, analysis))
            return code;
        if (ckt.hertzread)
            return fail(E_BADDEVICE,
                "%s: a behavioural source reads the frequency (hertz), which is complex here", analysis);
        if (ckt.size() > MostEquations)
            return fail(E_BADVALUE,
                "%s: the circuit has %d equations; the pole-zero analysis takes at most %d, its matrices "
                "being dense",
                analysis, ckt.size(), MostEquations);
        DenseMatrix g;
        DenseMatrix c;
        std::vector<Dispersive> dispersive;
        if (int code = loadpencil(ckt, analysis, node[0], node[1], &g, &c, &dispersive))
            return code;

        std::vector<std::complex<double>> poles;
        std::vector<std::complex<double>> zeros;
        if (settings.wanted & PoleRoots) {
            DenseMatrix pg = g;
            DenseMatrix pc = c;
            if (voltage)
                border(pg, pc, node[0], node[1], node[0], node[1]);
            if (int code = roots(analysis, pg, pc, false, &poles))
                return code;
            correct(ckt, analysis, dispersive, pg, pc, "poles", &poles);
        }
        if (settings.wanted & ZeroRoots) {
            border(g, c, node[0], node[1], node[2], node[3]);
            if (int code = roots(analysis, g, c, true, &zeros))
                return code;
            correct(ckt, analysis, dispersive, g, c, "zeros", &zeros);
        }
        // An empty plot prints nothing: the note says why.
        if ((settings.wanted & PoleRoots) && poles.empty())
            note(ERR_INFO, "%s: the transfer function has no finite poles", analysis);
        if ((settings.wanted & ZeroRoots) && zeros.empty())
            note(ERR_INFO, "%s: the transfer function has no finite zeros", analysis);
        return output(ckt, poles, zeros);
    }

    // The roots of det(G + sC). 0, or fail()'s code.
    static int roots(const char* analysis, const DenseMatrix& g, const DenseMatrix& c, bool zeros,
        std::vector<std::complex<double>>* out)
    {
        PencilRoots found = pencilroots(g, c);
        switch (found.status) {
        case PencilRoots::Status::Ok:
            *out = std::move(found.roots);
            return 0;
        case PencilRoots::Status::Singular:
            if (zeros)
                return fail(E_SINGULAR,
                    "%s: the output does not respond to the input: the transfer function is 0 at every "
                    "frequency",
                    analysis);
            return fail(E_SINGULAR,
                "%s: the circuit's matrix is singular at every frequency: its poles are undetermined",
                analysis);
        case PencilRoots::Status::NoConvergence:
            break;
        }
        return fail(E_ITERLIM, "%s: the eigenvalue iteration for the %s did not converge", analysis,
            zeros ? "zeros" : "poles");
    }

    // The roots of the quasi-static pencil moved to those of the devices' admittances at complex
    // frequencies, with a warning for any that did not settle.
    static void correct(IFcircuit& ckt, const char* analysis, const std::vector<Dispersive>& dispersive,
        const DenseMatrix& g, const DenseMatrix& c, const char* kind, std::vector<std::complex<double>>* out)
    {
        if (dispersive.empty())
            return;
        if (const int32_t unsettled = correctroots(ckt, dispersive, g, c, out))
            note(ERR_WARNING,
                "%s: %d of the %s did not settle with the admittance of devices solved at a complex "
                "frequency: they are given as their quasi-static admittance puts them",
                analysis, unsettled, kind);
    }

    // One plot of one point: pole(1).. then zero(1).., complex.
    int output(IFcircuit& ckt, const std::vector<std::complex<double>>& poles,
        const std::vector<std::complex<double>>& zeros)
    {
        names.clear();
        std::vector<IFcomplex> data;
        auto add = [&](const char* kind, const std::vector<std::complex<double>>& list) {
            for (std::size_t k = 0; k < list.size(); ++k) {
                names.push_back(identifier(
                    ckt, nullptr, (kind + std::string("(") + std::to_string(k + 1) + ")").c_str()));
                data.push_back({ list[k].real(), list[k].imag() });
            }
        };
        add("pole", poles);
        add("zero", zeros);
        std::vector<IFuid> uids;
        for (const std::string& n : names)
            uids.push_back(n.c_str());
        Plot plot;
        const auto count = static_cast<int32_t>(uids.size());
        if (int code = plot.begin(ckt, *this, nullptr, count, uids.data(), IF_COMPLEX))
            return code;
        if (int code = plot.add(0, count, data.data()))
            return code;
        if (int code = plot.end())
            return code;
        return pointdone(ckt);
    }
};

std::unique_ptr<IFjob> makejob()
{
    return std::make_unique<PzJob>();
}

} // namespace

extern const AnalysisKind pzkind;
const AnalysisKind pzkind { { "PZ", "Pole-zero analysis", parameters.count(), parameters.parms() },
    &makejob };

} // namespace nerith
