#include "engines/nerith/devices/inductor.h"

#include "engines/nerith/devices/coefficients.h"
#include "engines/nerith/devices/family.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nerith {

namespace {

constexpr int32_t Inductance = 1;
constexpr int32_t InitialCurrent = 2;
constexpr int32_t Temperature = 3;
constexpr int32_t Current = 10;
constexpr int32_t Voltage = 11;
constexpr int32_t Turns = 12;

constexpr int32_t ModelInductance = 4;
constexpr int32_t CrossSection = 5;
constexpr int32_t Diameter = 6;
constexpr int32_t CoilLength = 7;
constexpr int32_t ModelTurns = 8;
constexpr int32_t Permeability = 9;


// Nagaoka's coefficient of a solenoid of the length and cross section (Lundin's approximation): the
// share of the long coil's inductance a short one keeps. Below a micrometre the coil is taken as long.
double nagaoka(double length, double section)
{
    if (section < 1e-12 || length < 1e-6)
        return 1;
    const double x = 2 * std::sqrt(section / std::numbers::pi) / length; // diameter over length
    const double x2 = x * x;
    const double x4 = x2 * x2;
    if (x < 1)
        return (1 + 0.383901 * x2 + 0.017108 * x4) / (1 + 0.258952 * x2) - 4 * x / (3 * std::numbers::pi);
    const double ratio = (std::log(4 * x) - 0.5) * (1 + 0.383901 / x2 + 0.017108 / x4) / (1 + 0.258952 / x2);
    return 2 * (ratio + 0.093842 / x2 + 0.002029 / x4 - 0.000801 / (x2 * x4)) / (std::numbers::pi * x);
}

// A linear inductor with a branch equation for its current (positive from the positive terminal
// through the inductor), integrated by its flux: state phi = L i + the sum of M i over the inductors
// coupled to it, and its voltage phi'. A short in DC.
//
// Without an inductance of its own, an inductor takes that of its turns (NT) on its model's core
// (mu mu0 A / length, corrected for a short coil), else its model's inductance, else that of the
// model's turns on its core.
struct Inductor : LinearDevice {
    using Model = CoefficientModel;
    static constexpr auto modelparameters = parametertable<Model>(
        {
            field<&Model::value, &Model::valuegiven>("ind", ModelInductance, "Default inductance").in("H"),
            field<&Model::csect, &Model::csectgiven>("csect", CrossSection, "Cross section of the coil")
                .in("m^2"),
            field<&Model::dia, &Model::diagiven>("dia", Diameter, "Diameter of the coil").in("m"),
            field<&Model::length, &Model::lengthgiven>("length", CoilLength, "Length of the coil").in("m"),
            field<&Model::turns, &Model::turnsgiven>("nt", ModelTurns, "Turns of the model's coil"),
            field<&Model::mu>("mu", Permeability, "Relative permeability of the core").initially(1),
        },
        coefficientmodelrows(1));

    struct Instance;
    struct Coupling {
        const Instance* other;
        const double* mutual; // owned by the mutual inductance
    };

    // Cells: the branch's incidence (pos-branch, neg-branch, branch-pos, branch-neg), then
    // branch-branch.
    enum : std::size_t { PosBranch, NegBranch, BranchPos, BranchNeg, BranchBranch };

    struct Hot {
        double inductance;
        double history; // the voltage's part that does not depend on the present flux
        double ic; // the initial current with UIC; no number when none is given
        int32_t branch;
        int32_t state; // flux; voltage at state + 1
        std::array<int32_t, 5> cells;
        const Coupling* couplings; // the instance's; few inductors have any
        std::size_t coupled;

        // The flux at the branch currents that `current` gives by instance.
        template <class Current> double flux(const Current& current) const;
    };

    struct Instance : Bindable<Hot> {
        double inductance;
        bool given = false;
        double ic;
        bool icgiven = false;
        int32_t pos = 0;
        int32_t neg = 0;
        int32_t branch = 0;
        std::vector<Coupling> couplings;
        std::unique_ptr<Coefficients> coefficients;
    };

    // The inductance of one turn on the model's core; 0 without a length.
    static double perturn(const Model& m)
    {
        if (!m.lengthgiven || m.length <= 0)
            return 0;
        const double section = m.diagiven ? std::numbers::pi * m.dia * m.dia / 4 : m.csect;
        const double ideal = m.mu * MagneticConstant * section / m.length;
        return m.diagiven || m.csectgiven ? ideal * nagaoka(m.length, section) : ideal;
    }

    // The inductance before temperature, SCALE and M; no number when neither card nor model gives one.
    static double nominal(const Instance& l)
    {
        if (l.given)
            return l.inductance;
        const auto& m = static_cast<const Model&>(*l.model);
        const Coefficients* k = l.coefficients.get();
        if (k && k->turnsgiven)
            return perturn(m) * k->turns * k->turns;
        if (m.valuegiven)
            return m.value;
        return m.turnsgiven ? perturn(m) * m.turns * m.turns : std::nan("");
    }

    // M copies in parallel: the inductance over M.
    static double effective(const IFcircuit& ckt, const Instance& l)
    {
        const Coefficients* k = l.coefficients.get();
        return nominal(l) * valuefactor(ckt, k, *l.model) / multiplier(k);
    }

    static double current(IFcircuit& ckt, const Instance& l)
    {
        return l.bound ? ckt.solution[static_cast<std::size_t>(l.branch)] : 0;
    }
    static double voltage(IFcircuit& ckt, const Instance& l)
    {
        return ckt.solution[static_cast<std::size_t>(l.pos)] - ckt.solution[static_cast<std::size_t>(l.neg)];
    }

    static constexpr auto parameters = parametertable<Instance>(
        {
            field<&Instance::inductance, &Instance::given>("inductance", Inductance, "Inductance")
                .in("H")
                .principal()
                .smallsignal(),
            field<&Instance::ic, &Instance::icgiven>("ic", InitialCurrent, "Initial current (with UIC)")
                .in("A"),
            computed<&current>("i", Current, "Current").in("A"),
            computed<&voltage>("v", Voltage, "Voltage").in("V"),
            coefficientparts::row<Instance, &Coefficients::turns, &Coefficients::turnsgiven>(
                "nt", Turns, "Turns on the model's core"),
        },
        coefficientrows<Instance>(Temperature));

    static int bind(IFcircuit& ckt, Instance& l, Hot& h)
    {
        int32_t nodes[2];
        if (int code = terminalnumbers(ckt, l, 2, nodes))
            return code;
        l.pos = nodes[0];
        l.neg = nodes[1];
        if ((h.state = ckt.models.allocstates(2)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", l.name);
        l.branch = h.branch = ckt.addbranch(&l, l.name, "branch");
        h.couplings = nullptr;
        h.coupled = 0;
        SparseMatrix& m = ckt.matrix;
        h.cells = { m.place(l.pos, l.branch), m.place(l.neg, l.branch), m.place(l.branch, l.pos),
            m.place(l.branch, l.neg), m.place(l.branch, l.branch) };
        return 0;
    }

    static int check(IFcircuit& ckt, const Instance& l, Hot& h)
    {
        h.inductance = effective(ckt, l);
        if (!std::isfinite(h.inductance))
            return fail(E_BADDEVICE, "inductor %s has no finite inductance", l.name);
        if (l.icgiven && !std::isfinite(l.ic))
            return fail(E_BADDEVICE, "inductor %s has no finite initial current", l.name);
        h.ic = l.icgiven ? l.ic : std::nan("");
        return 0;
    }

    static void unbind(Instance& l)
    {
        l.branch = 0;
        l.couplings.clear();
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const bool transient = ckt.mode & MODE_TRAN;
        const double* x = ckt.solution.data();
        double* rhs = ckt.rhs.data();
        double* a = ckt.matrix.stamps();
        const double slope = ckt.integration.slope();
        const bool first = ckt.mode & MODE_INITTRAN;
        const bool uic = ckt.mode & MODE_UIC;
        for (Hot& l : list) {
            a[l.cells[PosBranch]] += 1;
            a[l.cells[NegBranch]] -= 1;
            a[l.cells[BranchPos]] += 1;
            a[l.cells[BranchNeg]] -= 1;
            if (!transient)
                continue;
            const auto phi = static_cast<std::size_t>(l.state);
            if (first) {
                // The flux starts from each inductor's initial current with UIC, else its solution's.
                ckt.states[1][phi]
                    = l.flux([&](const Hot& i) { return uic && !std::isnan(i.ic) ? i.ic : x[i.branch]; });
                ckt.states[1][phi + 1] = 0;
            }
            // v(pos) - v(neg) = slope L i + history
            l.history = history(ckt, l.state);
            a[l.cells[BranchBranch]] -= slope * l.inductance;
            rhs[l.branch] += l.history;
        }
    }

    static void settle(IFcircuit& ckt, std::span<Hot> list, TruncationTest* test)
    {
        const double* x = ckt.solution.data();
        double* state = ckt.states[0].data();
        const double slope = ckt.integration.slope();
        const double tolerance = ckt.options.vntol;
        for (const Hot& l : list) {
            const double phi = l.flux([&](const Hot& i) { return x[i.branch]; });
            state[l.state] = phi;
            state[l.state + 1] = slope * phi + l.history;
            if (test)
                test->add(l.state, tolerance);
        }
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        const double tolerance = ckt.options.vntol;
        for (const Hot& l : list)
            test.add(l.state, tolerance);
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& h)
    {
        double* a = ckt.matrix.stamps();
        a[h.cells[PosBranch]] += 1;
        a[h.cells[NegBranch]] -= 1;
        a[h.cells[BranchPos]] += 1;
        a[h.cells[BranchNeg]] -= 1;
        ckt.matrix.imaginary()[h.cells[BranchBranch]] -= ckt.omega * h.inductance;
    }

    static void topology(Topology& topology, const Instance& l, const Hot&)
    {
        topology.conducts(l.pos, l.neg);
    }
};

template <class Current> double Inductor::Hot::flux(const Current& current) const
{
    double phi = inductance * current(*this);
    for (std::size_t k = 0; k < coupled; ++k)
        phi += *couplings[k].mutual * current(*couplings[k].other->hot);
    return phi;
}

} // namespace

extern const DeviceKind inductorkind;
constexpr DeviceKind inductorkind = devicekind<Inductor>("Inductor", "Inductor", 2);

bool isinductor(const IFinstance& instance)
{
    return devicekinds()[static_cast<std::size_t>(instance.type)] == &inductorkind;
}

double inductance(const IFcircuit& ckt, const IFinstance& inductor)
{
    return Inductor::effective(ckt, static_cast<const Inductor::Instance&>(inductor));
}

int32_t inductorbranch(const IFinstance& inductor)
{
    return static_cast<const Inductor::Instance&>(inductor).branch;
}

void couple(IFinstance& a, IFinstance& b, const double* mutual)
{
    auto& first = static_cast<Inductor::Instance&>(a);
    auto& second = static_cast<Inductor::Instance&>(b);
    for (auto [one, other] : { std::pair(&first, &second), std::pair(&second, &first) }) {
        one->couplings.push_back({ other, mutual });
        one->hot->couplings = one->couplings.data();
        one->hot->coupled = one->couplings.size();
    }
}

} // namespace nerith
