#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace nerith {

namespace {

enum : int32_t {
    Length = 1,
    Lumps,
};

// The loading diodes' own parameters, the diode's defaults.
constexpr double DiodeGap = 1.11;
constexpr double DiodeXti = 3;
constexpr double DiodeGrading = 0.5;
constexpr double DiodeCorner = 0.5;

enum : int32_t {
    Propagation = 1,
    MaximumFrequency,
    ResistancePerLength,
    CapacitancePerLength,
    SaturationPerLength,
    DiodeResistancePerLength,
    ModelFlag,
};

// The uniformly distributed RC line between its ends (terminals 1 and 2) over a reference
// (terminal 3), as lumped sections whose resistances and capacitances grow by the factor K from
// both ends towards the middle, so that the short sections at the ends follow the line up to FMAX.
// Section i of N: a resistor R1 K^(i-1) on each side, each followed by a capacitance C1 K^(i-1) to
// the reference, the two sides meeting in one node and one capacitance in the middle; R1 and C1
// make the sections' totals the line's R L and C L.
// With ISPERL the capacitances are diodes from the line to the reference: each a junction of
// zero-bias capacitance C1 K^(i-1), saturation current I1 K^(i-1) (the sections' totals the line's
// ISPERL L) and series resistance L N RSPERL / K^(i-1), otherwise of the diode's defaults.
struct Urc {
    static constexpr bool Linear = true;

    struct Model : IFmodel {
        double k, fmax, rperl, cperl, isperl, rsperl;
        bool isgiven = false;
        bool flag = false;
    };

    // The sections vary in number: the instance holds their places and cells.
    struct Instance;
    struct Hot {
        Instance* line;
        bool diodes; // the capacitances are diodes
        std::array<int32_t, 0> cells;
    };

    // A section's resistor between two equations, and a capacitor from an equation to the
    // reference; `places` from the binding, `cells` the entries of the analysed matrix.
    struct Resistor {
        double conductance;
        std::array<int32_t, 4> places;
        int32_t a, b;
        std::string name; // "rlo1", "rhi1", ...: its noise's in a report
        std::array<int32_t, 4> cells {};
    };
    struct Capacitor {
        double capacitance = 0;
        double history = 0;
        int32_t node = 0;
        int32_t state = 0; // charge; current at state + 1; a diode's voltage at state + 2
        std::array<int32_t, 4> places {};
        std::array<int32_t, 4> cells {};
        // A diode's: its junction's node (behind the series resistance from `node`, else `node`),
        // the scale of its section, its series conductance, and its last voltage, current and
        // conductance.
        int32_t junction = 0;
        std::string seriesname, shotname; // "dlo1rs", "dlo1id", ...: its noises' in a report
        double area = 1;
        double gseries = 0;
        std::array<int32_t, 4> seriesplaces { SparseMatrix::Ground, SparseMatrix::Ground,
            SparseMatrix::Ground, SparseMatrix::Ground };
        std::array<int32_t, 4> seriescells {};
        double vd = 0, id = 0, gd = 0;
    };

    // The diodes' values at the run's temperature, of a section of scale 1.
    struct Junctions {
        double saturation = 0, vt = 0, vcrit = 0, cj = 0, vj = 0, powered = 0;
    };

    struct Instance : Bindable<Hot> {
        double length;
        bool lengthgiven = false;
        int32_t lumps;
        bool lumpsgiven = false;
        int32_t made = 0; // the sections the equations were made for
        int32_t reference = 0;
        // The internal nodes lo1 .. lo(N-1) and hi1 .. hiN, kept by their names across set-ups.
        std::vector<Node*> lonodes;
        std::vector<Node*> hinodes;
        std::vector<Node*> junctionnodes;
        std::vector<Resistor> resistors;
        std::vector<Capacitor> capacitors;
        Junctions junctions;
    };

    static constexpr auto modelparameters = parametertable<Model>({
        field<&Model::k>("k", Propagation, "Propagation constant: the growth of the sections").initially(1.5),
        field<&Model::fmax>("fmax", MaximumFrequency, "Maximum frequency of interest")
            .in("Hz")
            .initially(1e9),
        field<&Model::rperl>("rperl", ResistancePerLength, "Resistance per unit length")
            .in("ohm/m")
            .initially(1000),
        field<&Model::cperl>("cperl", CapacitancePerLength, "Capacitance per unit length")
            .in("F/m")
            .initially(1e-12),
        field<&Model::isperl, &Model::isgiven>(
            "isperl", SaturationPerLength, "Saturation current per unit length")
            .in("A/m"),
        field<&Model::rsperl>("rsperl", DiodeResistancePerLength, "Diode resistance per unit length")
            .in("ohm/m"),
        field<&Model::flag>("urc", ModelFlag, "Uniform R.C. line model"),
    });

    static constexpr auto parameters = parametertable<Instance>({
        field<&Instance::length, &Instance::lengthgiven>("l", Length, "Length of the line").in("m"),
        field<&Instance::lumps, &Instance::lumpsgiven>("n", Lumps, "Number of lumps"),
    });

    static const Model& model(const Instance& u) { return static_cast<const Model&>(*u.model); }

    // The sections of the line: N when given, else as many as make the shortest reach FMAX, at
    // least 3; 0 when the values do not make a line.
    static int32_t sections(const Instance& u)
    {
        const Model& m = model(u);
        if (u.lumpsgiven)
            return u.lumps;
        const double wnorm = 2 * std::numbers::pi * m.fmax * u.length * m.rperl * u.length * m.cperl;
        const double shrink = (m.k - 1) / m.k;
        const double n = std::log(wnorm * shrink * shrink) / std::log(m.k);
        if (!std::isfinite(wnorm) || wnorm < 35 || !(n > 3))
            return 3;
        return static_cast<int32_t>(std::min(n, 1e4));
    }

    static int valid(const Instance& u)
    {
        const Model& m = model(u);
        if (m.isgiven
            && (!(m.isperl > 0) || !std::isfinite(m.isperl) || m.rsperl < 0 || !std::isfinite(m.rsperl)))
            return fail(E_BADDEVICE,
                "uniform RC line %s: its model needs ISPERL above 0 and RSPERL not below 0", u.name);
        if (!u.lengthgiven || !(u.length > 0) || !std::isfinite(u.length))
            return fail(E_BADDEVICE, "uniform RC line %s needs a length L above 0", u.name);
        if (!(m.k > 1) || !std::isfinite(m.k) || !(m.rperl > 0) || !std::isfinite(m.rperl) || !(m.cperl > 0)
            || !std::isfinite(m.cperl) || !(m.fmax > 0) || !std::isfinite(m.fmax))
            return fail(E_BADDEVICE,
                "uniform RC line %s: its model needs K above 1 and RPERL, CPERL and FMAX above 0",
                u.name);
        if (u.lumpsgiven && (u.lumps < 1 || u.lumps > 10000))
            return fail(E_BADDEVICE, "uniform RC line %s: N must lie from 1 to 10000, not %d", u.name,
                u.lumps);
        return 0;
    }

    static int bind(IFcircuit& ckt, Instance& u, Hot& h)
    {
        if (int code = valid(u))
            return code;
        h.line = &u;
        h.diodes = model(u).isgiven;
        int32_t ends[3];
        if (int code = terminalnumbers(ckt, u, 3, ends))
            return code;
        const int32_t n = sections(u);
        u.made = n;
        u.reference = ends[2];
        const auto count = static_cast<std::size_t>(n);
        u.lonodes.resize(std::max(u.lonodes.size(), count - 1), nullptr);
        u.hinodes.resize(std::max(u.hinodes.size(), count), nullptr);
        std::vector<int32_t> lo(count), hi(count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::string number = std::to_string(k + 1);
            hi[k] = internalnode(ckt, u, u.hinodes[k], ("hi" + number).c_str());
            lo[k] = k + 1 < count ? internalnode(ckt, u, u.lonodes[k], ("lo" + number).c_str()) : hi[k];
        }
        u.resistors.clear();
        u.capacitors.clear();
        const Model& m = model(u);
        const bool series = h.diodes && m.rsperl > 0;
        u.junctionnodes.resize(std::max(u.junctionnodes.size(), 2 * count), nullptr);
        int32_t left = ends[0];
        int32_t right = ends[1];
        for (int32_t i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const std::string number = std::to_string(i + 1);
            u.resistors.push_back(
                { 0, conductanceplaces(ckt.matrix, left, lo[k]), left, lo[k], "rlo" + number });
            u.resistors.push_back(
                { 0, conductanceplaces(ckt.matrix, hi[k], right), hi[k], right, "rhi" + number });
            // The middle node, where the two sides meet, has one capacitance.
            for (int32_t node : i + 1 < n ? std::vector { lo[k], hi[k] } : std::vector { hi[k] }) {
                const int32_t state = ckt.models.allocstates(h.diodes ? 3 : 2);
                if (state < 0)
                    return fail(E_NOMEM, "out of memory for the states of %s", u.name);
                const std::size_t index = u.capacitors.size();
                const std::string name = (node == lo[k] && i + 1 < n ? "dlo" : "dhi") + number;
                const int32_t junction
                    = series ? internalnode(ckt, u, u.junctionnodes[index], name.c_str()) : node;
                Capacitor& c = u.capacitors.emplace_back();
                c.node = node;
                c.state = state;
                c.places = conductanceplaces(ckt.matrix, junction, ends[2]);
                c.junction = junction;
                c.seriesname = name + "rs";
                c.shotname = name + "id";
                if (series)
                    c.seriesplaces = conductanceplaces(ckt.matrix, node, junction);
            }
            left = lo[k];
            right = hi[k];
        }
        return 0;
    }

    // The sections' values from the line's totals.
    static int check(IFcircuit& ckt, Instance& u, Hot&)
    {
        if (int code = valid(u))
            return code;
        const int32_t n = sections(u);
        if (n != u.made)
            return fail(E_BADDEVICE,
                "uniform RC line %s: its %d sections became %d after the circuit was set up", u.name,
                u.made, n);
        const Model& m = model(u);
        const double p = m.k;
        const double r1 = u.length * m.rperl * (p - 1) / (2 * std::pow(p, n) - 2);
        const double c1 = u.length * m.cperl * (p - 1) / (std::pow(p, n - 1) * (p + 1) - 2);
        if (!(r1 > 0) || !(c1 > 0) || !std::isfinite(r1) || !std::isfinite(c1))
            return fail(E_BADDEVICE,
                "uniform RC line %s: its sections have no finite resistance and capacitance", u.name);
        if (m.isgiven) {
            // The diodes' saturation current, built-in potential and capacitance at the run's
            // temperature, from the diode's defaults: N 1, VJ 1, M 0.5, FC 0.5, EG 1.11, XTI 3.
            const double i1 = u.length * m.isperl * (p - 1) / (std::pow(p, n - 1) * (p + 1) - 2);
            const double nominal = ckt.options.tnom + KelvinOffset;
            const double kelvin = ckt.options.temp + KelvinOffset;
            Junctions& j = u.junctions;
            j.vt = thermalvoltage(kelvin);
            j.saturation = saturationtemperature(i1, DiodeGap, DiodeXti, 1, nominal, kelvin);
            j.vcrit = criticalvoltage(j.vt, j.saturation);
            const JunctionTemperature t = junctiontemperature(1, c1, DiodeGrading, nominal, kelvin);
            j.vj = t.potential;
            j.cj = t.capacitance;
            j.powered = cornerpower(DiodeGrading, DiodeCorner);
            const double rd = u.length * n * m.rsperl;
            double area = 1;
            for (std::size_t k = 0; k < u.capacitors.size(); ++k) {
                u.capacitors[k].area = area;
                u.capacitors[k].gseries = rd > 0 ? area / rd : 0;
                if (k % 2 == 1)
                    area *= p;
            }
        }
        // The resistors come in pairs and the capacitors too but for the middle one, section by section.
        double scale = 1;
        for (std::size_t k = 0; k < u.resistors.size(); ++k) {
            u.resistors[k].conductance = 1 / (r1 * scale);
            if (k % 2 == 1)
                scale *= p;
        }
        scale = 1;
        for (std::size_t k = 0; k < u.capacitors.size(); ++k) {
            u.capacitors[k].capacitance = c1 * scale;
            if (k % 2 == 1)
                scale *= p;
        }
        return 0;
    }

    static void unbind(Instance& u) { u.made = 0; }

    static void attach(Instance& u, const SparseMatrix& matrix)
    {
        for (Resistor& r : u.resistors) {
            for (std::size_t j = 0; j < 4; ++j)
                r.cells[j] = matrix.entry(r.places[j]);
        }
        for (Capacitor& c : u.capacitors) {
            for (std::size_t j = 0; j < 4; ++j) {
                c.cells[j] = matrix.entry(c.places[j]);
                c.seriescells[j] = matrix.entry(c.seriesplaces[j]);
            }
        }
    }

    static bool nonlinear(const Hot& h) { return h.diodes; }

    // The diode at capacitor `c`: its voltage from the solution, limited against the last (the
    // critical voltage at the first iteration, extrapolated at a new time point), its current and
    // conductance with GMIN, and in a transient its charge's; stamped between its junction and
    // the reference, with its series resistance.
    static void loaddiode(IFcircuit& ckt, const Instance& u, Capacitor& c, double* a, double* rhs)
    {
        const Junctions& j = u.junctions;
        const uint32_t mode = ckt.mode;
        const double* x = ckt.solution.data();
        const double saturation = j.saturation * c.area;
        const double vcrit = criticalvoltage(j.vt, saturation);
        double vd;
        bool limited = false;
        if (mode & MODE_INITJCT) {
            vd = vcrit;
        } else if (mode & MODE_INITPRED) {
            double last;
            vd = extrapolatestate(ckt, c.state + 2, last);
        } else {
            vd = pnjlim(x[c.junction] - x[u.reference], c.vd, j.vt, vcrit, limited);
        }
        double id;
        double gd;
        breakdowncurrent(saturation, j.vt, 0, j.vt, vd, id, gd);
        const double gmin = ckt.options.gmin;
        id += gmin * vd;
        gd += gmin;
        c.vd = vd;
        c.id = id;
        c.gd = gd;
        if (limited)
            ++ckt.noncon;
        double ieq = id - gd * vd;
        double geq = gd;
        if (mode & MODE_TRAN) {
            const Depletion q = depletion(vd, j.cj * c.area, j.vj, DiodeGrading, DiodeCorner, j.powered);
            ckt.states[0][static_cast<std::size_t>(c.state + 2)] = vd;
            const double iq = integratestate(ckt, c.state, q.charge, mode & MODE_INITTRAN);
            const double gq = ckt.integration.slope() * q.capacitance;
            ieq += iq - gq * vd;
            geq += gq;
        }
        stampconductance(a, c.cells.data(), geq);
        rhs[c.junction] -= ieq;
        rhs[u.reference] += ieq;
        if (c.gseries > 0)
            stampconductance(a, c.seriescells.data(), c.gseries);
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        double* a = ckt.matrix.stamps();
        const bool transient = ckt.mode & MODE_TRAN;
        const double* x = ckt.solution.data();
        double* rhs = ckt.rhs.data();
        const double slope = ckt.integration.slope();
        for (const Hot& h : list) {
            Instance& u = *h.line;
            for (const Resistor& r : u.resistors)
                stampconductance(a, r.cells.data(), r.conductance);
            if (h.diodes) {
                for (Capacitor& c : u.capacitors)
                    loaddiode(ckt, u, c, a, rhs);
                continue;
            }
            if (!transient)
                continue;
            const int32_t reference = u.reference;
            for (Capacitor& c : u.capacitors) {
                if (ckt.mode & MODE_INITTRAN) {
                    const auto q = static_cast<std::size_t>(c.state);
                    ckt.states[1][q] = c.capacitance * (x[c.node] - x[reference]);
                    ckt.states[1][q + 1] = 0;
                }
                c.history = history(ckt, c.state);
                stampconductance(a, c.cells.data(), slope * c.capacitance);
                rhs[c.node] -= c.history;
                rhs[reference] += c.history;
            }
        }
    }

    static void settle(IFcircuit& ckt, std::span<Hot> list, TruncationTest* test)
    {
        const double* x = ckt.solution.data();
        double* state = ckt.states[0].data();
        const double slope = ckt.integration.slope();
        for (const Hot& h : list) {
            if (h.diodes) {
                if (test)
                    truncation(ckt, std::span(&h, 1), *test);
                continue;
            }
            const int32_t reference = h.line->reference;
            for (const Capacitor& c : h.line->capacitors) {
                const double q = c.capacitance * (x[c.node] - x[reference]);
                state[c.state] = q;
                state[c.state + 1] = slope * q + c.history;
                if (test)
                    test->add(c.state, ckt.options.abstol);
            }
        }
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& h : list) {
            for (const Capacitor& c : h.line->capacitors)
                test.add(c.state, ckt.options.abstol);
        }
    }

    // Whether each diode's current, as its linearisation predicts it at the new solution, matches
    // the last.
    static bool converged(IFcircuit& ckt, std::span<const Hot> list)
    {
        const double* x = ckt.solution.data();
        for (const Hot& h : list) {
            if (!h.diodes)
                continue;
            const Instance& u = *h.line;
            for (const Capacitor& c : u.capacitors) {
                const double predicted = c.id + c.gd * (x[c.junction] - x[u.reference] - c.vd);
                if (!currentsettled(predicted, c.id, 0, ckt.options))
                    return false;
            }
        }
        return true;
    }

    static void acload(IFcircuit& ckt, const Instance& u, const Hot& h)
    {
        for (const Resistor& r : u.resistors)
            stampconductance(ckt.matrix.stamps(), r.cells.data(), r.conductance);
        if (!h.diodes) {
            for (const Capacitor& c : u.capacitors)
                stampconductance(ckt.matrix.imaginary(), c.cells.data(), ckt.omega * c.capacitance);
            return;
        }
        const Junctions& j = u.junctions;
        for (const Capacitor& c : u.capacitors) {
            const double cap
                = depletion(c.vd, j.cj * c.area, j.vj, DiodeGrading, DiodeCorner, j.powered).capacitance;
            stampconductance(ckt.matrix.stamps(), c.cells.data(), c.gd);
            stampconductance(ckt.matrix.imaginary(), c.cells.data(), ckt.omega * cap);
            if (c.gseries > 0)
                stampconductance(ckt.matrix.stamps(), c.seriescells.data(), c.gseries);
        }
    }

    static void noise(IFcircuit& ckt, const Instance& u, const Hot& h, NoiseSources& sources)
    {
        const double kelvin = ckt.options.temp + KelvinOffset;
        std::vector<NoiseGenerator> generators;
        for (const Resistor& r : u.resistors)
            generators.push_back({ r.name.c_str(), r.a, r.b, thermalnoise(kelvin, r.conductance), 0 });
        // A diode's series resistance's thermal and its junction's shot noise.
        for (const Capacitor& c : u.capacitors) {
            if (!h.diodes)
                break;
            if (c.gseries > 0)
                generators.push_back(
                    { c.seriesname.c_str(), c.node, c.junction, thermalnoise(kelvin, c.gseries), 0 });
            generators.push_back(
                { c.shotname.c_str(), c.junction, u.reference, 2 * ElectronCharge * std::fabs(c.id), 0 });
        }
        sources.add(u, generators);
    }

    static void topology(Topology& topology, const Instance& u, const Hot& h)
    {
        for (const Resistor& r : u.resistors)
            topology.conducts(r.a, r.b);
        for (const Capacitor& c : u.capacitors) {
            if (!h.diodes)
                break;
            topology.conducts(c.node, c.junction);
            topology.conducts(c.junction, u.reference);
        }
    }
};

} // namespace

extern const DeviceKind urckind;
constexpr DeviceKind urckind = devicekind<Urc>("URC", "Uniform R.C. line", 3);

} // namespace nerith
