#include "engines/nerith/devices/cplmodes.h"
#include "engines/nerith/devices/ltra.h"
#include "engines/nerith/diagnose.h"

#include <algorithm>
#include <complex>
#include <limits>
#include <memory>
#include <string>

namespace nerith {

namespace {

enum : int32_t {
    Nodes = 1,
    Length,
};

enum : int32_t {
    ResistanceMatrix = 1,
    InductanceMatrix,
    ConductanceMatrix,
    CapacitanceMatrix,
    ModelLength,
    ModelFlag,
};

// N uniform coupled lines over a reference at each end: nodes in1..inN, gnd1, out1..outN, gnd2, and
// for each line's end a branch for the current into it. The line splits into its modes (cplmodes.h),
// each a lossy line of its own (ltra.h) on the modal voltages and currents at its two ends; the
// modes' equations, one a branch, are rows over all the ends' voltages and currents.
struct Cpl {
    static constexpr bool Linear = true;

    struct Model : IFmodel {
        std::vector<double> r, l, g, c; // upper triangles, row by row
        double length = 0;
        bool lengthgiven = false;
        bool flag = false;
    };

    struct Instance;
    struct Hot {
        Instance* line;
        std::array<int32_t, 0> cells; // the rows vary in number: the instance holds them
    };

    // A mode: its line and that line's model, which the line points at.
    struct Mode {
        std::shared_ptr<Ltra::Model> model;
        Ltra::Instance line;
    };

    struct Instance : Bindable<Hot> {
        std::vector<IFnode*> nodes;
        double length = 0;
        bool lengthgiven = false;
        std::vector<int32_t> branches; // made once: side 1's, then side 2's
        std::vector<int32_t> columns; // the equations of in1..inN, gnd1, out1..outN, gnd2, then the branches
        std::vector<int32_t> places, cells; // incidence, each branch row over all columns, then the ties
        // The conductors nothing else holds in DC, each end tied to its reference by a tenth of GMIN;
        // found at the first load, when every device is bound.
        std::vector<std::size_t> loose;
        bool probed = false;
        cpl::Square resistance; // R LEN, in DC
        cpl::Modes modes;
        std::vector<Mode> lines;

        std::size_t count() const { return (nodes.size() - 2) / 2; }
    };

    template <std::vector<double> Model::*Matrix> static int setmatrix(Model& m, const IFvalue& value)
    {
        if (value.v.numValue < 1 || !value.v.vec.rVec)
            return E_BADVALUE;
        m.*Matrix = std::vector<double>(
            value.v.vec.rVec, value.v.vec.rVec + static_cast<std::size_t>(value.v.numValue));
        return 0;
    }

    static int setnodes(Instance& t, const IFvalue& value)
    {
        if (value.v.numValue < 1 || !value.v.vec.nVec)
            return E_BADVALUE;
        t.nodes.assign(value.v.vec.nVec, value.v.vec.nVec + static_cast<std::size_t>(value.v.numValue));
        return 0;
    }

    static constexpr auto parameters = parametertable<Instance>({
        settable<&setnodes>("nodes", Nodes, IF_NODE | IF_VECTOR, "in1..inN gnd1 out1..outN gnd2"),
        field<&Instance::length, &Instance::lengthgiven>(
            "len", Length, "Length of the lines, over the model's")
            .in("m"),
    });

    static constexpr auto modelparameters = parametertable<Model>({
        settable<&setmatrix<&Model::r>>(
            "r", ResistanceMatrix, IF_REAL | IF_VECTOR, "Resistance per length, upper triangle"),
        settable<&setmatrix<&Model::l>>(
            "l", InductanceMatrix, IF_REAL | IF_VECTOR, "Inductance per length, upper triangle"),
        settable<&setmatrix<&Model::g>>(
            "g", ConductanceMatrix, IF_REAL | IF_VECTOR, "Conductance per length, upper triangle"),
        settable<&setmatrix<&Model::c>>(
            "c", CapacitanceMatrix, IF_REAL | IF_VECTOR, "Capacitance per length, upper triangle"),
        field<&Model::length, &Model::lengthgiven>("length", ModelLength, "Length of the lines").in("m"),
        field<&Model::flag>("cpl", ModelFlag, "Coupled multiconductor line model"),
    });

    static const Model& model(const Instance& t) { return static_cast<const Model&>(*t.model); }

    static std::size_t width(const Instance& t) { return 4 * t.count() + 2; }
    // The column of side s's node k (k = N: its reference) and of side s's branch k.
    static std::size_t nodecolumn(const Instance& t, std::size_t s, std::size_t k)
    {
        return s * (t.count() + 1) + k;
    }
    static std::size_t branchcolumn(const Instance& t, std::size_t s, std::size_t k)
    {
        return 2 * t.count() + 2 + s * t.count() + k;
    }

    static int bind(IFcircuit& ckt, Instance& t, Hot& h)
    {
        h.line = &t;
        if (t.nodes.size() < 4 || t.nodes.size() % 2 != 0)
            return fail(E_BADDEVICE,
                "coupled lines %s: in1..inN, gnd1, out1..outN and gnd2 expected, %zu nodes given", t.name,
                t.nodes.size());
        const std::size_t n = t.count();
        if (t.branches.empty()) {
            for (std::size_t s = 0; s < 2; ++s)
                for (std::size_t k = 0; k < n; ++k)
                    t.branches.push_back(ckt.addbranch(
                        &t, t.name, ("i" + std::to_string(s + 1) + "_" + std::to_string(k + 1)).c_str()));
        }
        t.columns.clear();
        for (const IFnode* node : t.nodes)
            t.columns.push_back(node->number);
        t.columns.insert(t.columns.end(), t.branches.begin(), t.branches.end());
        SparseMatrix& m = ckt.matrix;
        t.places.clear();
        for (std::size_t s = 0; s < 2; ++s) {
            for (std::size_t k = 0; k < n; ++k) {
                const int32_t branch = t.columns[branchcolumn(t, s, k)];
                t.places.push_back(m.place(t.columns[nodecolumn(t, s, k)], branch));
                t.places.push_back(m.place(t.columns[nodecolumn(t, s, n)], branch));
            }
        }
        for (std::size_t row = 0; row < 2 * n; ++row)
            for (int32_t column : t.columns)
                t.places.push_back(m.place(t.branches[row], column));
        for (std::size_t s = 0; s < 2; ++s) {
            for (std::size_t k = 0; k < n; ++k) {
                const int32_t node = t.columns[nodecolumn(t, s, k)],
                              reference = t.columns[nodecolumn(t, s, n)];
                for (int32_t row : { node, reference })
                    for (int32_t column : { node, reference })
                        t.places.push_back(m.place(row, column));
            }
        }
        t.loose.clear();
        t.probed = false;
        return 0;
    }

    static void attach(Instance& t, const SparseMatrix& matrix)
    {
        t.cells.resize(t.places.size());
        for (std::size_t j = 0; j < t.places.size(); ++j)
            t.cells[j] = matrix.entry(t.places[j]);
    }

    static void unbind(Instance& t) { t.branches.clear(); }

    static int check(IFcircuit& ckt, Instance& t, Hot&)
    {
        const Model& m = model(t);
        const std::size_t n = t.count();
        const std::size_t triangle = n * (n + 1) / 2;
        struct Given {
            const std::vector<double>& values;
            const char* name;
            bool required;
        };
        for (const Given& given : { Given { m.r, "R", false }, Given { m.l, "L", true },
                 Given { m.g, "G", false }, Given { m.c, "C", true } }) {
            if (given.values.empty() && !given.required)
                continue;
            if (given.values.size() != triangle)
                return fail(E_BADDEVICE,
                    "coupled lines %s: %s of model %s has %zu values, the upper triangle of %zu lines %zu",
                    t.name, given.name, m.name.c_str(), given.values.size(), n, triangle);
            for (double value : given.values) {
                if (!std::isfinite(value))
                    return fail(E_BADDEVICE, "coupled lines %s: %s of model %s is not finite", t.name,
                        given.name, m.name.c_str());
            }
        }
        const double length = t.lengthgiven ? t.length : m.length;
        if (!(t.lengthgiven || m.lengthgiven) || !std::isfinite(length) || length <= 0)
            return fail(E_BADDEVICE, "coupled lines %s need a length above 0 (their own or model %s's)",
                t.name, m.name.c_str());
        auto square = [&](const std::vector<double>& values) {
            return values.empty() ? cpl::Square(n) : cpl::fromuppertriangle(values, n);
        };
        std::string problem;
        t.modes = cpl::linemodes(square(m.r), square(m.l), square(m.g), square(m.c), problem);
        if (!problem.empty())
            return fail(E_BADDEVICE, "coupled lines %s: %s of model %s is not symmetric positive %s", t.name,
                problem.c_str(), m.name.c_str(),
                problem == "L" || problem == "C" ? "definite" : "semidefinite");
        if (t.modes.coupling > 1e-6)
            note(ERR_WARNING,
                "coupled lines %s: the losses of model %s couple its modes (by %.3g of their own); the modes "
                "keep their own losses only",
                t.name, m.name.c_str(), t.modes.coupling);
        t.resistance = square(m.r);
        for (double& value : t.resistance.a)
            value *= length;
        t.lines.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            Mode& mode = t.lines[k];
            mode.model = std::make_shared<Ltra::Model>();
            Ltra::Model& line = *mode.model;
            line.name = m.name;
            // A mode without loss may come out a rounding below 0.
            line.r = std::max(t.modes.r[k], 0.0);
            line.l = t.modes.l[k];
            line.g = std::max(t.modes.g[k], 0.0);
            line.c = t.modes.c[k];
            line.len = length;
            line.lengiven = true;
            // The modes' corners are left to the step control: a break where each arrives, through
            // every mode at its own delay, would breed breaks without end.
            line.absolute = std::numeric_limits<double>::infinity();
            Ltra::parameters.defaults(mode.line);
            mode.line.name = t.name;
            mode.line.model = mode.model.get();
            mode.line.shuntloss = true;
            Ltra::Hot unused {};
            if (int code = Ltra::check(ckt, mode.line, unused))
                return code;
        }
        return 0;
    }

    // Adds to `a` row (s, mode k) of coefficients on the mode's own current and voltage and on the
    // other side's voltage and current, spread over the ends by the modal transforms.
    using Complex = std::complex<double>;
    static void stamprow(double* a, const Instance& t, std::size_t s, std::size_t k, Complex owni,
        Complex ownv, Complex otherv, Complex otheri, double (*part)(const Complex&))
    {
        const std::size_t n = t.count(), o = 1 - s;
        const int32_t* row = t.cells.data() + 4 * n + (s * n + k) * width(t);
        const cpl::Square &tv = t.modes.tv, &ti = t.modes.ti;
        for (std::size_t j = 0; j < n; ++j) {
            // v_k = sum of Ti(j, k) V_j and i_k = sum of Tv(j, k) I_j, V_j the node's voltage over its
            // reference.
            const double wv = ti(j, k), wi = tv(j, k);
            a[row[branchcolumn(t, s, j)]] += part(owni * wi);
            a[row[branchcolumn(t, o, j)]] += part(otheri * wi);
            a[row[nodecolumn(t, s, j)]] += part(ownv * wv);
            a[row[nodecolumn(t, s, n)]] -= part(ownv * wv);
            a[row[nodecolumn(t, o, j)]] += part(otherv * wv);
            a[row[nodecolumn(t, o, n)]] -= part(otherv * wv);
        }
    }

    static double real(const std::complex<double>& z) { return z.real(); }
    static double imaginary(const std::complex<double>& z) { return z.imag(); }

    static void stampincidence(double* a, const Instance& t)
    {
        for (std::size_t j = 0; j < 2 * t.count(); ++j) {
            a[t.cells[2 * j]] += 1;
            a[t.cells[2 * j + 1]] -= 1;
        }
    }

    // DC without shunt conductance, conductor by conductor: V1 - V2 = R LEN I1 and I1 + I2 = 0, the
    // losses coupled or not. With it, each mode's resistive two-port of its R and G.
    static void stampdc(double* a, const Instance& t)
    {
        const std::size_t n = t.count(), w = width(t);
        if (std::any_of(
                t.lines.begin(), t.lines.end(), [](const Mode& mode) { return Ltra::leaks(mode.line); })) {
            for (std::size_t k = 0; k < n; ++k) {
                const Ltra::Instance& line = t.lines[k].line;
                for (std::size_t s = 0; s < 2; ++s) {
                    if (Ltra::leaks(line))
                        stamprow(a, t, s, k, 1, -line.rgself, line.rgmutual, 0, real);
                    else if (s == 0)
                        stamprow(a, t, s, k, -line.resistance, 1, -1, 0, real);
                    else
                        stamprow(a, t, s, k, 1, 0, 0, 1, real);
                }
            }
            return;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const int32_t* first = t.cells.data() + 4 * n + k * w;
            const int32_t* second = first + n * w;
            a[first[nodecolumn(t, 0, k)]] += 1;
            a[first[nodecolumn(t, 0, n)]] -= 1;
            a[first[nodecolumn(t, 1, k)]] -= 1;
            a[first[nodecolumn(t, 1, n)]] += 1;
            for (std::size_t j = 0; j < n; ++j)
                a[first[branchcolumn(t, 0, j)]] -= t.resistance(k, j);
            a[second[branchcolumn(t, 0, k)]] += 1;
            a[second[branchcolumn(t, 1, k)]] += 1;
        }
    }

    // A conductor that only the line holds leaves the DC matrix singular: as the reference does, each
    // of its ends gets a tenth of GMIN to its reference, in every analysis.
    static void probe(const std::vector<bool>& grounded, Instance& t)
    {
        for (std::size_t k = 0; k < t.count(); ++k) {
            if (!grounded[static_cast<std::size_t>(t.columns[nodecolumn(t, 0, k)])])
                t.loose.push_back(k);
        }
        t.probed = true;
    }

    static void stampties(double* a, const Instance& t, double conductance)
    {
        const std::size_t n = t.count();
        const int32_t* ties = t.cells.data() + 4 * n + 2 * n * width(t);
        for (std::size_t k : t.loose) {
            for (std::size_t s = 0; s < 2; ++s) {
                const int32_t* cell = ties + 4 * (s * n + k);
                a[cell[0]] += conductance;
                a[cell[1]] -= conductance;
                a[cell[2]] -= conductance;
                a[cell[3]] += conductance;
            }
        }
    }

    static double tie(const IFcircuit& ckt) { return 0.1 * ckt.options.gmin; }

    // Each mode's rows by its line's equations in a transient: I = self V - mutualv V' - mutuali I'
    // + the past's share.
    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* a = ckt.matrix.stamps();
        std::vector<bool> grounded; // the circuit's DC paths, walked once for all the lines
        for (const Hot& h : list) {
            Instance& t = *h.line;
            if (!t.probed) {
                if (grounded.empty())
                    grounded = dcgrounded(ckt);
                probe(grounded, t);
            }
            stampincidence(a, t);
            stampties(a, t, tie(ckt));
            if (!(ckt.mode & MODE_TRAN)) {
                stampdc(a, t);
                continue;
            }
            const std::size_t n = t.count();
            for (std::size_t k = 0; k < n; ++k) {
                Ltra::Instance& line = t.lines[k].line;
                const Ltra::Convolution& past = Ltra::convolution(line, ckt.time);
                for (std::size_t s = 0; s < 2; ++s) {
                    stamprow(a, t, s, k, 1, -past.self, past.mutualv, past.mutuali, real);
                    ckt.rhs[static_cast<std::size_t>(t.branches[s * n + k])] += past.rhs[s];
                }
            }
        }
    }

    // Each mode's exact two-port: I = Yc V - e^-gamma LEN (Yc V' + I').
    static void acload(IFcircuit& ckt, const Instance& t, const Hot&)
    {
        double* a = ckt.matrix.stamps();
        double* b = ckt.matrix.imaginary();
        stampincidence(a, t);
        stampties(a, t, tie(ckt));
        for (std::size_t k = 0; k < t.count(); ++k) {
            const auto [yc, through] = Ltra::twoport(t.lines[k].line, ckt.omega);
            for (std::size_t s = 0; s < 2; ++s) {
                stamprow(a, t, s, k, 1, -yc, through * yc, through, real);
                stamprow(b, t, s, k, 1, -yc, through * yc, through, imaginary);
            }
        }
    }

    static void begin(IFcircuit&, std::span<Hot> list)
    {
        for (const Hot& h : list)
            for (Mode& mode : h.line->lines)
                Ltra::restart(mode.line);
    }

    static void limitstep(IFcircuit& ckt, std::span<const Hot> list, double& step)
    {
        for (const Hot& h : list)
            for (const Mode& mode : h.line->lines)
                Ltra::limitstep(ckt, mode.line, step);
    }

    // Each mode keeps its ends' modal values.
    static void accept(IFcircuit& ckt, std::span<const Hot> list)
    {
        const double* x = ckt.solution.data();
        for (const Hot& h : list) {
            Instance& t = *h.line;
            const std::size_t n = t.count();
            for (std::size_t k = 0; k < n; ++k) {
                Ltra::Sample s { ckt.time, {}, {} };
                for (std::size_t side = 0; side < 2; ++side) {
                    const double reference = x[t.columns[nodecolumn(t, side, n)]];
                    for (std::size_t j = 0; j < n; ++j) {
                        s.v[side] += t.modes.ti(j, k) * (x[t.columns[nodecolumn(t, side, j)]] - reference);
                        s.i[side] += t.modes.tv(j, k) * x[t.columns[branchcolumn(t, side, j)]];
                    }
                }
                Ltra::keep(ckt, t.lines[k].line, s);
            }
        }
    }

    // In DC each conductor runs through, as do the references; a tied conductor reaches its reference.
    static void topology(Topology& topology, const Instance& t, const Hot&)
    {
        const std::size_t n = t.count();
        for (std::size_t k = 0; k <= n; ++k)
            topology.conducts(t.columns[nodecolumn(t, 0, k)], t.columns[nodecolumn(t, 1, k)]);
        for (std::size_t k : t.loose)
            topology.conducts(t.columns[nodecolumn(t, 0, k)], t.columns[nodecolumn(t, 0, n)]);
    }
};

} // namespace

extern const DeviceKind cplkind;
constexpr DeviceKind cplkind = devicekind<Cpl>("CPL", "Coupled multiconductor lossy lines", 0);

} // namespace nerith
