#pragma once

#include "engines/nerith/devices/bsimdual.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/mos/mosfet.h"
#include "engines/nerith/devices/mosfetsafearea.h"
#include "engines/nerith/devices/settled.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

// What the BSIM levels share as device types: four terminals with series resistances on internal
// drain and source nodes, limiting, the channel's current and charges of gate, bulk and drain (from
// a level's own equations, each a Dual by the terminal voltages) integrated and stamped with their
// full capacitance matrix, bulk junctions, convergence and truncation error. A `Level` gives its
// model, constants and tables, and the equations.

namespace nerith::bsim {

// The channel's voltages against the source, multiplied by the polarity (in either direction).
struct Bias {
    double vgs = 0, vds = 0, vbs = 0;
};

// What a level's channel gives at a bias; each Dual is by the voltages of the bias as it was given
// (the real drain and source, whichever the channel takes as its drain).
struct Channel {
    int32_t mode = 1; // -1: the source is the channel's drain (vds < 0)
    Dual ids; // from the drain to the source
    Dual isub; // from the channel's drain (the source when mode is -1) to the bulk
    Dual igidl, igisl; // gate-induced leakage from the drain and from the source to the bulk
    Dual igs, igd, igb; // gate tunnelling to the source, the drain and the bulk
    Dual qg, qb, qd; // intrinsic charges of gate, bulk and drain, without overlaps and junctions
    double vth = 0, vdsat = 0, vgsteff = 0, vdseff = 0, ueff = 0, abulk = 0, rds = 0;
    double qinv = 0; // the inversion charge the thermal noise takes
    double nstar = 0, abovvgst2vtm = 0; // BSIM4: the flicker noise's N* and Abulk / (Vgsteff + 2 vtm)
    Dual gcrg; // BSIM4: the channel's own conductance seen from the gate (RGATEMOD 2 and 3, trnqsMod 1)
    double esatl = 0, idovvds = 0; // BSIM4: Esat Leff, and the current over the drain voltage
    double noigd0 = 0, coxeff = 0; // BSIM4: the channel's conductance at zero drain voltage, Coxeff
    double thermalnoise = 0, flickernoise = 0; // HiSIM2: the channel's noise conductance and flicker
    double gatenoise = 0, gatecorrelation = 0; // HiSIM2: the induced gate noise and its correlation
    // HiSIM2 CONQS 1: the channel's inversion and bulk charges, the share of the first at the
    // channel's drain, and the delays by which each lags
    Dual qinversion, qdepletion, qshare, tau, taubulk;
};

// The voltages a level's equations take in the channel's own frame (vds >= 0), seeded with their
// derivatives by the bias as given: with vds < 0 the source is the drain.
struct Frame {
    int32_t mode = 1;
    Dual vgs, vds, vbs;
};
inline Frame frame(const Bias& bias)
{
    if (bias.vds >= 0)
        return { 1, { bias.vgs, 1, 0, 0 }, { bias.vds, 0, 1, 0 }, { bias.vbs, 0, 0, 1 } };
    return { -1, { bias.vgs - bias.vds, 1, -1, 0 }, { -bias.vds, 0, -1, 0 },
        { bias.vbs - bias.vds, 0, -1, 1 } };
}

// The current of a bulk junction side with its conductance.
struct Diode {
    double i = 0, g = 0;
};

// The depletion charge of a bulk junction side of zero-bias capacitances `zero` (bottom and
// sidewalls), potentials `phi` and gradings `m` at `v`, its capacitance in the derivative by vbs;
// above zero bias continued by the first two terms of its series.
template <std::size_t N>
Dual depletioncharge(const double (&zero)[N], const double (&phi)[N], const double (&m)[N], double v)
{
    Dual q;
    if (v < 0) {
        // Sides of one potential and grading (the sidewalls often) share their power.
        double arg = 0, sarg = 0;
        std::size_t taken = N;
        for (std::size_t k = 0; k < N; ++k) {
            if (zero[k] <= 0)
                continue;
            if (taken == N || phi[k] != phi[taken] || m[k] != m[taken]) {
                arg = 1 - v / phi[k];
                sarg = m[k] == 0.5 ? 1 / std::sqrt(arg) : std::exp(-m[k] * std::log(arg));
                taken = k;
            }
            q.v += phi[k] * zero[k] * (1 - arg * sarg) / (1 - m[k]);
            q.b += zero[k] * sarg;
        }
        return q;
    }
    double sum = 0, slope = 0;
    for (std::size_t k = 0; k < N; ++k) {
        sum += zero[k];
        slope += zero[k] * m[k] / phi[k];
    }
    q.v = v * (sum + 0.5 * v * slope);
    q.b = sum + v * slope;
    return q;
}

// The set, ask and default of term T of a model's binned parameter K (`Model::bin`); the set of
// the base term raises its flag in `Model::given` and any term's in `Model::termgiven` where the model
// keeps them.
template <class Model, std::size_t K, std::size_t T>
int setbinned(Model& m, const IFvalue& value, const Parameter<Model>&)
{
    if (!std::isfinite(value.rValue))
        return E_BADVALUE;
    m.bin[K][T] = value.rValue;
    if constexpr (T == 0 && requires { m.given[K]; })
        m.given[K] = true;
    if constexpr (requires { m.termgiven[K][T]; })
        m.termgiven[K][T] = true;
    return 0;
}
template <class Model, std::size_t K, std::size_t T> int askbinned(IFcircuit&, Model& m, IFvalue& value)
{
    value.rValue = m.bin[K][T];
    return 0;
}
template <class Model, std::size_t K, std::size_t T> void resetbinned(Model& m, double initial)
{
    m.bin[K][T] = initial;
    if constexpr (T == 0 && requires { m.given[K]; })
        m.given[K] = false;
    if constexpr (requires { m.termgiven[K][T]; })
        m.termgiven[K][T] = false;
}

// A size-dependent parameter: the keywords of its base value and of its terms, what it is, its unit
// and its default.
template <std::size_t Terms> struct BinnedRow {
    const char* keywords[Terms];
    const char* description;
    const char* unit;
    double initial = 0;
    double terms = 0; // the initial value of the length, width and product terms
};

// The row of term T of binned parameter K of `Rows` under `keyword` and `id`.
template <class Model, const auto& Rows, std::size_t K, std::size_t T>
constexpr Parameter<Model> binnedrow(const char* keyword, int32_t id)
{
    Parameter<Model> row = rows::basic<Model>(keyword, id, IF_REAL | IF_SET | IF_ASK, Rows[K].description);
    row.set = &setbinned<Model, K, T>;
    row.ask = &askbinned<Model, K, T>;
    row.reset = &resetbinned<Model, K, T>;
    if constexpr (T == 0) {
        row.unit = Rows[K].unit;
        row.initial = Rows[K].initial;
    } else {
        row.initial = Rows[K].terms;
    }
    return row;
}

// No rows after the binned ones.
template <class Model> inline constexpr std::array<Parameter<Model>, 0> noextrarows {};

// The model table of the rows `Plain`, then every term of each binned parameter of `Rows` (ids from
// `first` on, the terms of parameter k from first + terms k), then the rows `Extra` (aliases).
template <class Model, const auto& Plain, const auto& Rows, const auto& Extra, std::size_t... K>
constexpr auto binnedtable(int32_t first, std::index_sequence<K...>)
{
    constexpr std::size_t terms = std::size(Rows[0].keywords);
    constexpr std::size_t count = std::size(Plain) + terms * sizeof...(K) + std::size(Extra);
    Parameter<Model> rows[count] {};
    std::size_t at = 0;
    for (const Parameter<Model>& row : Plain)
        rows[at++] = row;
    auto add = [&]<std::size_t k, std::size_t... T>(
        std::integral_constant<std::size_t, k>, std::index_sequence<T...>)
    {
        ((rows[at++] = binnedrow<Model, Rows, k, T>(
              Rows[k].keywords[T], first + static_cast<int32_t>(terms * k + T))),
            ...);
    };
    (add(std::integral_constant<std::size_t, K> {}, std::make_index_sequence<terms> {}), ...);
    for (const Parameter<Model>& row : Extra)
        rows[at++] = row;
    return ParameterTable<Model, count>(rows);
}

// The states: the voltages of the point (for the predictor), then the pairs of gate, bulk and drain
// charge with their currents.
enum : int32_t {
    StateVbs,
    StateVgs,
    StateVds,
    StateQg,
    StateQb = StateQg + 2,
    StateQd = StateQb + 2,
    StateCount = StateQd + 2,
    // Those of a body network's junctions: their voltages, then their charges with their currents.
    StateVsbs = StateCount,
    StateVdbd,
    StateQbs,
    StateQbd = StateQbs + 2,
    NetworkStateCount = StateQbd + 2,
    // Those of a non-quasi-static channel: its charge deficit and its quasi-static charge, each with
    // its current.
    StateQdef = NetworkStateCount,
    StateQcheq = StateQdef + 2,
    RelaxedStateCount = StateQcheq + 2,
    // The overlaps' charge of a middle gate node with its current, after those.
    StateVgm = RelaxedStateCount,
    StateQgm,
    MiddleStateCount = StateQgm + 2
};

// The pairs of nodes of a body network (BSIM4 RBODYMOD 1): five resistances joining the channel's
// body, the drain junction's and the source junction's bodies and the bulk terminal, then the two
// junctions between their bodies and the internal drain and source.
enum BodyPair : std::size_t {
    BodyDrain,
    BodySource,
    BodyBulk,
    SourceBulk,
    DrainBulk,
    SourceJunction,
    DrainJunction,
    BodyPairCount
};

// The terminals the channel's stamps join, in the order of a Dual's derivatives' reference: gate,
// internal drain, internal source, bulk.
enum Terminal : std::size_t { G, Dp, Sp, B };

// Matrix cells: the 4 x 4 block of the internal terminals, row by row, then the series resistances.
// The gate's (between its middle node and the gate), each body network pair's four (its nodes p and
// q: pp, pq, qp, qq), the rows of the drain, the source and the gate's middle node by the internal
// terminals, for series resistances that depend on the bias (in the order of `Link`), then the
// block of a middle gate node, drain, source and bulk that the overlaps join, and the electrode's
// resistance between the gate terminal and the middle node (ee, em, me, mm).
enum : std::size_t {
    Block = 16,
    DD = Block,
    DDp,
    DpD,
    SS,
    SSp,
    SpS,
    GG,
    GGp,
    GpG,
    PairCells,
    SeriesCells = PairCells + 4 * BodyPairCount,
    MiddleCells = SeriesCells + 12,
    ElectrodeCells = MiddleCells + 16,
    // A non-quasi-static channel's charge node: its row by itself, the gate, internal drain and source
    // and the bulk, then its column in the rows of the gate, internal drain and source.
    ChargeCells = ElectrodeCells + 4,
    QQ = ChargeCells,
    QG,
    QDp,
    QSp,
    QB,
    GQ,
    DpQ,
    SpQ,
    CellCount
};

// A non-quasi-static selector: the instance's where it gives 0 or 1, else the model's where that is
// 0 or 1, else 0.
inline int32_t nqsselector(bool given, int32_t own, int32_t model)
{
    const auto valid = [](int32_t v) { return v == 0 || v == 1; };
    return given && valid(own) ? own : valid(model) ? model : 0;
}

// The scale of a non-quasi-static channel's charge node: its voltage is the charge deficit over it.
inline constexpr double ChargeScale = 1e-9;

// The relaxation of a non-quasi-static channel's charge towards its quasi-static value: the rate
// (times ChargeScale), the internal drain's share of the charging current, the quasi-static channel
// charge and the deficit (the charge node's voltage) of the iterate.
struct Relaxation {
    Dual rate, share, qcheq;
    double deficit = 0;
};

// The internal drain's share of a non-quasi-static channel's charging current: the channel's drain
// charge over its quasi-static charge `qcheq`, or where that charge is too small to part (below
// `smallest`) the share XPART gives.
inline Dual drainshare(const Channel& ch, const Dual& qcheq, double xpart, double smallest)
{
    if (std::fabs(qcheq.v) > smallest)
        return ch.qd / qcheq;
    const double fixed = xpart < 0.5 ? 0.4 : xpart > 0.5 ? 0 : 0.5;
    return ch.mode > 0 ? fixed : 1 - fixed;
}

// The series resistances between a terminal and its internal node.
enum Link : std::size_t { DrainLink, SourceLink, GateLink, LinkCount };

// The kT/q the junctions' limiting takes: at the reference temperature.
inline const double LimitingVt = thermalvoltage(ReferenceTemperature);

// The load record of an instance of `Level`.
template <class Level> struct Load {
    const typename Level::Model* model = nullptr;
    typename Level::Constants c;
    double m = 1;
    bool off = false;
    double ic[3] {}; // vds, vgs, vbs
    bool icgiven[3] {};
    int32_t d = 0, g = 0, s = 0, b = 0, dp = 0, sp = 0;
    int32_t ge = 0; // the gate's electrode: the gate itself unless a resistance parts them
    // The gate's middle node: the electrode's resistance parts it from the electrode, the channel's
    // own from the gate, and the overlaps join it (BSIM4 RGATEMOD 3); else the electrode.
    int32_t gm = 0;
    double gelectrode = 0; // the electrode's conductance to the middle node
    // The overlaps' charges of the middle node, drain, source and bulk, by the middle node's voltage
    // against the source, vds and vbs; at a transient's iterate their currents' derivatives.
    Dual overlaps[4];
    // The bulk terminal and the junctions' bodies: the channel's body itself unless a body network
    // parts them.
    int32_t be = 0, db = 0, sb = 0;
    double vsbs = 0, vdbd = 0; // the junctions' voltages of the last iterate
    // The series conductances of the last iterate: the constants', or those that depend on the bias
    // (of the drain and source, of the gate) with the derivatives of their currents by it (`Link`).
    double gdrain = 0, gsource = 0, ggate = 0;
    bool biasedseries = false, biasedgate = false;
    std::array<Dual, LinkCount> slopes {};
    int32_t state = 0;
    int32_t ownstate = 0; // the first of the level's own states, after the others
    std::array<int32_t, CellCount> cells {};
    // The last iterate, its channel and the currents into the internal drain, the bulk and the gate
    // (without the charges') with their derivatives, for the convergence test.
    double vbs = 0, vgs = 0, vds = 0;
    double von = 0;
    Channel ch;
    // Where the channel was last solved (for keepschannel() and keepscurrents()), and where and at
    // what time its charges, which a level may solve alone.
    Bias solved, charged;
    double chargedat = std::numeric_limits<double>::quiet_NaN();
    Diode bs, bd;
    Dual idrain, ibulk, igate;
    double capbs = 0, capbd = 0;
    // The charges of the terminals (gate, drain, source, bulk) at the last iterate of a transient, or
    // at the point linearised for AC.
    Dual charges[4];
    int32_t q = 0; // the charge node of a non-quasi-static channel; 0: none
    Relaxation nqs;
    Dual into[4]; // the companion: the currents into the terminals, the charges' included
    bool bypassed = false; // the last iteration kept the companion of the one before
};

// The parameters of an instance; each level's table names the ones it takes.
template <class Level> struct Instance : Bindable<Load<Level>> {
    double l, w, m, ad, as, pd, ps, nrd, nrs, icvds, icvgs, icvbs;
    double delvto, mulu0; // BSIM3 and BSIM4: threshold shift and mobility factor of this instance
    double nf, sa, sb, sd; // BSIM4: fingers and the stress's layout
    int32_t nqsmod, acnqsmod, geo;
    int32_t min, geomod, rgeomod, rbodymod, rgatemod, trnqsmod; // BSIM4: the instance's own selectors
    bool icvdsgiven = false, icvgsgiven = false, icvbsgiven = false, off = false, nqsgiven = false;
    bool lgiven = false, wgiven = false; // else the defaults, which SCALE leaves as they are
    bool adgiven = false, asgiven = false, pdgiven = false, psgiven = false, nrdgiven = false,
         nrsgiven = false;
    bool geomodgiven = false, rgeomodgiven = false, rbodymodgiven = false, rgatemodgiven = false,
         trnqsmodgiven = false, acnqsmodgiven = false;
    double xgw, ngcon; // BSIM4: the gate electrode's layout
    bool xgwgiven = false, ngcongiven = false;
    double rbdb, rbsb, rbpb, rbps, rbpd; // BSIM4: the body network's own resistances
    double sca, scb, scc, sc; // BSIM4: the well's proximity
    bool scagiven = false, scbgiven = false, sccgiven = false, scgiven = false;
    bool rbdbgiven = false, rbsbgiven = false, rbpbgiven = false, rbpsgiven = false, rbpdgiven = false;
    double temp, dtemp; // HiSIM2: the instance's own temperature (Celsius) and its rise
    double nsubcdfm, mphdfm; // HiSIM2: the channel's doping and the mobility's shift by it
    double xgl, rshg; // HiSIM2: the gate's length offset and sheet resistance of its electrode
    bool tempgiven = false, nsubcdfmgiven = false, mphdfmgiven = false;
    Node* dnode = nullptr;
    Node* gnode = nullptr;
    Node* gmnode = nullptr;
    Node* dbnode = nullptr;
    Node* bnode = nullptr;
    Node* sbnode = nullptr;
    Node* snode = nullptr;
    Node* qnode = nullptr;
};

// What one iteration reads of the circuit.
struct Loading {
    explicit Loading(IFcircuit& circuit)
        : ckt(circuit)
        , x(circuit.solution.data())
        , a(circuit.matrix.stamps())
        , rhs(circuit.rhs.data())
        , gmin(circuit.options.gmin)
        , mode(circuit.mode)
        , transient(circuit.mode & MODE_TRAN)
        , linearising(circuit.mode & MODE_INITSMSIG)
        , first(circuit.mode & MODE_INITTRAN)
        , slope(transient ? circuit.integration.slope() : 0)
        , pointwindow(nerith::pointwindow(circuit.options))
    {
    }
    IFcircuit& ckt;
    const double* x;
    double* a;
    double* rhs;
    double gmin;
    uint32_t mode;
    bool transient;
    bool linearising; // the operating point of a small-signal analysis: its charges are kept
    bool first;
    double slope;
    double pointwindow; // of the options (keepingwindow())
};

// The window within which a transient iterate's voltages keep a device's last evaluation, made at
// the time `evaluated`, moved along its derivatives: the pointwindow() within the point it was made
// at, VNTOL across points.
inline double keepingwindow(const Loading& in, double evaluated)
{
    return evaluated == in.ckt.time ? in.pointwindow : in.ckt.options.vntol;
}

template <class Level> Bias atsolution(const double* x, const Load<Level>& f)
{
    const double type = f.model->polarity;
    return { type * (x[f.g] - x[f.sp]), type * (x[f.dp] - x[f.sp]), type * (x[f.b] - x[f.sp]) };
}

// The voltages of the iteration: the initial guesses, the initial conditions, or the solution (at a
// new time point the extrapolation of the last two) limited against the last iterate. True when the
// junction's limiting changed one.
template <class Level> bool voltages(const Loading& in, const Load<Level>& f, Bias& v)
{
    const double type = f.model->polarity;
    if ((in.mode & MODE_INITTRAN) && (in.mode & MODE_UIC)) {
        v = atsolution(in.x, f);
        v.vds = f.icgiven[0] ? type * f.ic[0] : v.vds;
        v.vgs = f.icgiven[1] ? type * f.ic[1] : v.vgs;
        v.vbs = f.icgiven[2] ? type * f.ic[2] : v.vbs;
        return false;
    }
    if ((in.mode & (MODE_INITJCT | MODE_INITFIX)) && f.off) {
        v = {};
        return false;
    }
    if (in.mode & MODE_INITJCT) {
        v = { type * f.ic[1], type * f.ic[0], type * f.ic[2] };
        if (v.vbs == 0 && v.vgs == 0 && v.vds == 0)
            v = Level::initialguess(*f.model, f.c);
        return false;
    }
    Bias old { f.vgs, f.vds, f.vbs };
    if (in.mode & MODE_INITPRED) {
        v.vgs = extrapolatestate(in.ckt, f.state + StateVgs, old.vgs);
        v.vds = extrapolatestate(in.ckt, f.state + StateVds, old.vds);
        v.vbs = extrapolatestate(in.ckt, f.state + StateVbs, old.vbs);
    } else {
        v = atsolution(in.x, f);
    }
    const double vbd = v.vbs - v.vds;
    limitgatedrain(v.vgs, v.vds, old.vgs, old.vds, f.von, true);
    bool limited = false;
    v.vbs = limitbulk(v.vbs, vbd, v.vds, old.vbs, old.vds, LimitingVt, Level::vcrit(f.c, false),
        Level::vcrit(f.c, true), limited);
    return limited;
}

// The charge `q` integrated in the state pair `state`: its current and the derivatives of it.
inline Dual flow(const Loading& in, int32_t state, const Dual& q)
{
    const double i = integratestate(in.ckt, state, q.v, in.first);
    return { i, in.slope * q.g, in.slope * q.d, in.slope * q.b };
}

// The change of `i` (a Dual by vgs, vds and vbs) for the changes of the voltages.
inline double change(const Dual& i, double dg, double dd, double db)
{
    return i.g * dg + i.d * dd + i.b * db;
}

// Whether an instance may keep any of its channel's last solution: in a transient after its first
// iteration (which solves every channel with its charges), unless the level's keepschannel()
// refuses the instance.
template <class Level> bool keepable(const Loading& in, const Load<Level>& f)
{
    const Options& o = in.ckt.options;
    if (!o.bypass || !in.transient || in.linearising || in.first || f.q || f.biasedseries || f.biasedgate)
        return false;
    if constexpr (requires { Level::keepschannel(*f.model); }) {
        if (!Level::keepschannel(*f.model))
            return false;
    }
    return true;
}

// Whether the channel solved at `f.solved`, its charges at `f.charged`, serves the bias `v` of this
// iteration moved along its derivatives: keepable(), where the channel keeps its direction (a charge
// model may bend at a drain voltage of 0, as BSIM3's capmod 0 does in accumulation), and no voltage
// moved since by more than the keepingwindow() of the charges' solution, nor by more than the
// pointwindow() of the currents'. The charges' companions are integrated anew, so unlike a bypass
// (maybypass()) a new time point may keep the channel too.
template <class Level> bool keepschannel(const Loading& in, const Load<Level>& f, const Bias& v)
{
    return keepable(in, f) && (v.vds >= 0) == (f.ch.mode > 0)
        && mos::biaswithin(v, f.charged, keepingwindow(in, f.chargedat))
        && mos::biaswithin(v, f.solved, in.pointwindow);
}

// A level that solves its channel's charges alone.
template <class Level>
concept SolvingChargesAlone = requires(const Load<Level>& f, const Bias& v)
{
    Level::channelcharges(*f.model, f.c, v);
};

// Whether the channel's currents solved at `f.solved` serve the bias `v` moved along their
// derivatives while its charges are solved anew (a level's channelcharges()): keepable(), of an
// instance whose junctions and overlaps join the channel's terminals, within the pointwindow() of
// that solution at any time point, in either direction. The currents' error stays at a hundredth of
// RELTOL, as within a point, and they run on with their slopes through a drain voltage of 0, where
// a switched-on channel at rest sits on either side from one iterate to the next; the charges, whose
// error a later point's integration would carry on, are the bias's own.
template <class Level> bool keepscurrents(const Loading& in, const Load<Level>& f, const Bias& v)
{
    if constexpr (SolvingChargesAlone<Level>)
        return keepable(in, f) && !network(f) && !middle(f) && mos::biaswithin(v, f.solved, in.pointwindow);
    return false;
}

// The channel `solved` at the bias `from` moved along its derivatives to `to`.
inline Channel movedchannel(const Channel& solved, const Bias& from, const Bias& to)
{
    Channel ch = solved;
    const double dg = to.vgs - from.vgs, dd = to.vds - from.vds, db = to.vbs - from.vbs;
    for (Dual* x :
        { &ch.ids, &ch.isub, &ch.igidl, &ch.igisl, &ch.igs, &ch.igd, &ch.igb, &ch.qg, &ch.qb, &ch.qd })
        x->v += change(*x, dg, dd, db);
    return ch;
}

// Adds `scale` times the derivatives of `i` (a Dual by vgs, vds and vbs) to a row's entries `cell`
// of the internal terminals.
inline void stamprow(double* a, const int32_t* cell, const Dual& i, double scale)
{
    a[cell[G]] += scale * i.g;
    a[cell[Dp]] += scale * i.d;
    a[cell[B]] += scale * i.b;
    a[cell[Sp]] -= scale * (i.g + i.d + i.b);
}

// Adds `scale` times the derivatives of the quantities `rows` of the internal terminals (each a
// Dual by vgs, vds and vbs) to the matrix entries `a`.
template <class Level>
void stampderivatives(double* a, const Load<Level>& f, const Dual (&rows)[4], double scale)
{
    for (std::size_t row = 0; row < 4; ++row)
        stamprow(a, f.cells.data() + 4 * row, rows[row], scale);
}

// The conductance of the gate's electrode of a level that has one; 0: none.
template <class Level> double gateconductance(const typename Level::Constants& c)
{
    if constexpr (requires { c.ggate; })
        return c.ggate;
    else
        return 0;
}

// Whether link `k` of an instance depends on the bias.
template <class Level> bool biased(const Load<Level>& f, std::size_t k)
{
    return k == GateLink ? f.biasedgate : f.biasedseries;
}

// The outer node of link `k` and its internal terminal.
template <class Level> std::pair<int32_t, Terminal> linknodes(const Load<Level>& f, std::size_t k)
{
    return k == DrainLink ? std::pair { f.d, Dp }
        : k == SourceLink ? std::pair { f.s, Sp }
                          : std::pair { f.gm, G };
}

// The stamps of the links whose conductance depends on the bias beyond their linear part (in the
// series stamps): the conductances' derivatives, each times its resistance's voltage; their
// currents' parts in `rhs` unless null.
template <class Level> void stampslopes(double* a, double* rhs, const Load<Level>& f, const Bias& v)
{
    const int32_t inner[4] = { f.g, f.dp, f.sp, f.b };
    for (std::size_t k = 0; k < LinkCount; ++k) {
        if (!biased(f, k))
            continue;
        const Dual& slope = f.slopes[k];
        const auto [outer, terminal] = linknodes(f, k);
        stamprow(a, f.cells.data() + SeriesCells + 4 * k, slope, f.m);
        stamprow(a, f.cells.data() + 4 * terminal, slope, -f.m);
        if (rhs) {
            const double i = f.m * f.model->polarity * change(slope, v.vgs, v.vds, v.vbs);
            rhs[outer] += i;
            rhs[inner[terminal]] -= i;
        }
    }
}

// Whether an instance has a middle gate node.
template <class Level> bool middle(const Load<Level>& f)
{
    return f.gm != f.ge;
}

// Whether an instance has a body network.
template <class Level> bool network(const Load<Level>& f)
{
    return f.sb != f.b;
}

// The conductances of the body network's resistances in the order of `BodyPair`.
template <class Level> std::array<double, 5> bodyconductances(const Load<Level>& f)
{
    if constexpr (requires { f.c.body; })
        return f.c.body;
    else
        return {};
}

// The nodes of a pair of the body network.
template <class Level> std::pair<int32_t, int32_t> pairnodes(const Load<Level>& f, std::size_t pair)
{
    switch (pair) {
    case BodyDrain:
        return { f.b, f.db };
    case BodySource:
        return { f.b, f.sb };
    case BodyBulk:
        return { f.b, f.be };
    case SourceBulk:
        return { f.sb, f.be };
    case DrainBulk:
        return { f.db, f.be };
    case SourceJunction:
        return { f.sb, f.sp };
    default:
        return { f.db, f.dp };
    }
}

// Adds a conductance `g` between the nodes of `pair` to the matrix entries `a`.
template <class Level> void stamppair(double* a, const Load<Level>& f, std::size_t pair, double g)
{
    const int32_t* cell = f.cells.data() + PairCells + 4 * pair;
    a[cell[0]] += g;
    a[cell[1]] -= g;
    a[cell[2]] -= g;
    a[cell[3]] += g;
}

// The stamps of the body network's resistances of an instance of multiplier m.
template <class Level> void stampbodyresistances(double* a, const Load<Level>& f)
{
    const std::array<double, 5> g = bodyconductances(f);
    for (std::size_t k = 0; k < g.size(); ++k)
        stamppair(a, f, k, f.m * g[k]);
}

// The stamps of the series conductances `gd` and `gs` and of the gate's electrode of an instance of
// multiplier m.
template <class Level> void stampseries(double* a, const Load<Level>& f, double gd, double gs)
{
    gd *= f.m;
    gs *= f.m;
    if (middle(f)) {
        const double ge = f.m * f.gelectrode;
        a[f.cells[ElectrodeCells]] += ge;
        a[f.cells[ElectrodeCells + 1]] -= ge;
        a[f.cells[ElectrodeCells + 2]] -= ge;
        a[f.cells[ElectrodeCells + 3]] += ge;
    }
    if (const double gg = f.m * f.ggate; gg != 0) {
        a[f.cells[GG]] += gg;
        a[f.cells[GGp]] -= gg;
        a[f.cells[GpG]] -= gg;
        a[f.cells[4 * G + G]] += gg;
    }
    if (gd != 0) {
        a[f.cells[DD]] += gd;
        a[f.cells[DDp]] -= gd;
        a[f.cells[DpD]] -= gd;
        a[f.cells[4 * Dp + Dp]] += gd;
    }
    if (gs != 0) {
        a[f.cells[SS]] += gs;
        a[f.cells[SSp]] -= gs;
        a[f.cells[SpS]] -= gs;
        a[f.cells[4 * Sp + Sp]] += gs;
    }
}

// The stamps of the currents `into` the internal terminals, each a Dual by vgs, vds and vbs, and of
// the series conductances.
template <class Level>
void stamp(const Loading& in, const Load<Level>& f, const Bias& v, const Dual (&into)[4])
{
    const double type = f.model->polarity;
    const int32_t nodes[4] = { f.g, f.dp, f.sp, f.b };
    stampderivatives(in.a, f, into, f.m);
    for (std::size_t row = 0; row < 4; ++row) {
        const Dual& i = into[row];
        in.rhs[nodes[row]] -= f.m * type * (i.v - i.g * v.vgs - i.d * v.vds - i.b * v.vbs);
    }
    stampseries(in.a, f, f.gdrain, f.gsource);
    if (f.biasedseries || f.biasedgate)
        stampslopes(in.a, in.rhs, f, v);
}

// Adds `scale` times the derivatives of the quantities `rows` of the middle gate node, drain, source
// and bulk (each a Dual by the middle node's voltage against the source, vds and vbs) to the matrix
// entries `a`, and their currents' parts at `v` to `rhs` unless null.
template <class Level>
void stampmiddle(
    double* a, double* rhs, const Load<Level>& f, const Bias& v, const Dual (&rows)[4], double scale)
{
    const int32_t nodes[4] = { f.gm, f.dp, f.sp, f.b };
    for (std::size_t row = 0; row < 4; ++row) {
        stamprow(a, f.cells.data() + MiddleCells + 4 * row, rows[row], f.m * scale);
        if (rhs) {
            const Dual& i = rows[row];
            rhs[nodes[row]] -= f.m * f.model->polarity * (i.v - i.g * v.vgs - i.d * v.vds - i.b * v.vbs);
        }
    }
}

// The currents into the internal gate, drain and source of a non-quasi-static channel charging at
// the rate of the relaxation `r`.
inline void chargingcurrents(const Relaxation& r, Dual (&into)[4])
{
    const Dual i = r.rate * r.deficit;
    into[G] -= i;
    into[Dp] += r.share * i;
    into[Sp] += (1 - r.share) * i;
}

// The derivatives of the charging currents into the gate, internal drain and source by the charge
// node's voltage.
inline std::array<double, 3> chargingcolumn(const Relaxation& r)
{
    return { -r.rate.v, r.share.v * r.rate.v, (1 - r.share.v) * r.rate.v };
}

// Adds `scale` times the charge node's row, `row` by the terminal voltages and `self` by its own, to
// the matrix entries `a`; `column` in its column of the terminals' rows.
template <class Level>
void stampchargecells(double* a, const Load<Level>& f, const Dual& row, double self,
    const std::array<double, 3>& column, double scale)
{
    a[f.cells[QG]] += scale * row.g;
    a[f.cells[QDp]] += scale * row.d;
    a[f.cells[QB]] += scale * row.b;
    a[f.cells[QSp]] -= scale * (row.g + row.d + row.b);
    a[f.cells[QQ]] += scale * self;
    for (std::size_t k = 0; k < 3; ++k)
        a[f.cells[GQ + k]] += scale * column[k];
}

// Whether an instance's small signal leaves its non-quasi-static channel's charge node out: the
// channel's charges are then the quasi-static ones and the node stands alone. A level says so for
// all its instances or for those whose constants ask for it.
template <class Level> bool staticsmallsignal(const Load<Level>& f)
{
    if constexpr (requires { Level::StaticSmallSignal; })
        return true;
    else if constexpr (requires { Level::staticsmallsignal(f.c); })
        return Level::staticsmallsignal(f.c);
    else
        return false;
}

// The small-signal stamps of an instance at the point linearised: its conductances, and its
// capacitances times omega on the imaginary part; a lagging channel's lag unless `quasistatic` (the
// pole-zero analysis's 0 Hz).
template <class Level>
void applyac(const Load<Level>& f, double omega, double* real, double* imaginary, bool quasistatic)
{
    const Dual conductances[4] = { f.igate, f.idrain, -(f.igate + f.idrain + f.ibulk), f.ibulk };
    stampderivatives(real, f, conductances, f.m);
    stampseries(real, f, f.gdrain, f.gsource);
    if (f.biasedseries || f.biasedgate)
        stampslopes(real, nullptr, f, {});
    stampderivatives(imaginary, f, f.charges, f.m * omega);
    if (f.q && staticsmallsignal(f)) {
        real[f.cells[QQ]] += f.m;
    } else if (f.q) {
        const Relaxation& r = f.nqs;
        const Dual charging = r.rate * r.deficit;
        Dual into[4] {};
        chargingcurrents(r, into);
        stampderivatives(real, f, into, f.m);
        stampchargecells(real, f, charging, r.rate.v, chargingcolumn(r), f.m);
        stampchargecells(imaginary, f, -r.qcheq, ChargeScale, {}, f.m * omega);
    }
    if constexpr (requires { Level::lagtime(f.c, f.ch); }) {
        if (const double tau = quasistatic ? 0 : Level::lagtime(f.c, f.ch); tau > 0) {
            // The channel's current and its drain's and source's charges lag by 1 / (1 + j omega
            // tau); the gate's charge keeps the channel's sum.
            const Channel& ch = f.ch;
            const double wt = omega * tau, t2 = 1 / (1 + wt * wt), t3 = wt * t2;
            const Dual qd = ch.qd, qs = -(ch.qg + ch.qb + ch.qd);
            const Dual re[4] = { -omega * t3 * (qd + qs), (t2 - 1) * ch.ids + omega * t3 * qd,
                (1 - t2) * ch.ids + omega * t3 * qs, {} };
            const Dual im[4] = { -omega * (t2 - 1) * (qd + qs), -t3 * ch.ids + omega * (t2 - 1) * qd,
                t3 * ch.ids + omega * (t2 - 1) * qs, {} };
            stampderivatives(real, f, re, f.m);
            stampderivatives(imaginary, f, im, f.m);
        }
    }
    if constexpr (requires { Level::lagadmittances(f, omega, real, imaginary); }) {
        if (!quasistatic)
            Level::lagadmittances(f, omega, real, imaginary);
    }
    if (middle(f))
        stampmiddle(imaginary, nullptr, f, {}, f.overlaps, omega);
    if (network(f)) {
        stampbodyresistances(real, f);
        stamppair(real, f, SourceJunction, f.m * f.bs.g);
        stamppair(real, f, DrainJunction, f.m * f.bd.g);
        stamppair(imaginary, f, SourceJunction, f.m * omega * f.capbs);
        stamppair(imaginary, f, DrainJunction, f.m * omega * f.capbd);
    }
}

// The voltages of a body network's junctions (bulk against side), `v` the channel's of the
// iteration: as the channel's body gives them at the initial guesses, else from the solution (at a
// new time point extrapolated), limited against the last iterate. True when limiting changed one.
template <class Level>
bool junctionvoltages(const Loading& in, const Load<Level>& f, const Bias& v, double& vsbs, double& vdbd)
{
    vsbs = v.vbs;
    vdbd = v.vbs - v.vds;
    if (!network(f) || (in.mode & MODE_INITJCT) || ((in.mode & MODE_INITFIX) && f.off))
        return false;
    const double type = f.model->polarity;
    double oldvsbs = f.vsbs, oldvdbd = f.vdbd;
    if (in.mode & MODE_INITPRED) {
        vsbs = extrapolatestate(in.ckt, f.state + StateVsbs, oldvsbs);
        vdbd = extrapolatestate(in.ckt, f.state + StateVdbd, oldvdbd);
    } else {
        vsbs = type * (in.x[f.sb] - in.x[f.sp]);
        vdbd = type * (in.x[f.db] - in.x[f.dp]);
    }
    if ((in.mode & MODE_INITTRAN) && (in.mode & MODE_UIC))
        return false;
    bool source = false, drain = false;
    vsbs = pnjlim(vsbs, oldvsbs, LimitingVt, Level::vcrit(f.c, false), source);
    vdbd = pnjlim(vdbd, oldvdbd, LimitingVt, Level::vcrit(f.c, true), drain);
    return source || drain;
}

// The stamps of a body network's junction `pair` carrying `i` (its current with its conductance in
// the derivative by the junction's voltage) at `vj`.
template <class Level>
void stampjunction(const Loading& in, const Load<Level>& f, std::size_t pair, const Dual& i, double vj)
{
    const auto [p, q] = pairnodes(f, pair);
    const double equivalent = f.m * f.model->polarity * (i.v - i.b * vj);
    in.rhs[p] -= equivalent;
    in.rhs[q] += equivalent;
    stamppair(in.a, f, pair, f.m * i.b);
}

// The stamps of the charge node: its row of residual `residual` (a Dual by the terminal voltages)
// and derivative `self` by its own voltage, its column in the terminals' rows, and the equivalent
// currents of both.
template <class Level>
void stampcharge(const Loading& in, const Load<Level>& f, const Bias& v, const Dual& residual, double self)
{
    const Relaxation& r = f.nqs;
    const double type = f.model->polarity;
    const std::array<double, 3> column = chargingcolumn(r);
    stampchargecells(in.a, f, residual, self, column, f.m);
    const int32_t nodes[3] = { f.g, f.dp, f.sp };
    for (std::size_t k = 0; k < 3; ++k)
        in.rhs[nodes[k]] += f.m * type * column[k] * r.deficit;
    in.rhs[f.q] -= f.m * type
        * (residual.v - residual.g * v.vgs - residual.d * v.vds - residual.b * v.vbs - self * r.deficit);
}

// The bias `v` of a transient's iterate in the instance's states, where the next point's
// prediction starts from.
template <class Level> void recordbias(const Loading& in, const Load<Level>& f, const Bias& v)
{
    double* now = in.ckt.states[0].data() + f.state;
    now[StateVbs] = v.vbs;
    now[StateVgs] = v.vgs;
    now[StateVds] = v.vds;
}

// Adds the currents of the charges f.charges, integrated, to the static currents `into`.
template <class Level> void addflows(const Loading& in, const Load<Level>& f, Dual (&into)[4])
{
    const Dual cg = flow(in, f.state + StateQg, f.charges[G]);
    const Dual cb = flow(in, f.state + StateQb, f.charges[B]);
    const Dual cd = flow(in, f.state + StateQd, f.charges[Dp]);
    into[G] += cg;
    into[B] += cb;
    into[Dp] += cd;
    into[Sp] -= cg + cb + cd;
}

// The static currents into the internal terminals of the last evaluation (the charges' left out).
template <class Level> void staticcurrents(const Load<Level>& f, Dual (&into)[4])
{
    into[G] = f.igate;
    into[Dp] = f.idrain;
    into[B] = f.ibulk;
    into[Sp] = -(f.igate + f.idrain + f.ibulk);
}

// At a new time point, an instance whose predicted bias stands within the tolerances of its last
// evaluation, and each voltage within VNTOL of it, keeps that evaluation: its charges, at the bias
// evaluated, integrate anew. (Within RELTOL alone, a gate ramped slowly would keep capacitances a
// few steps old and draw their currents a part in a thousand off.)
template <class Level> void keepatnewpoint(const Loading& in, Load<Level>& f)
{
    recordbias(in, f, { f.vgs, f.vds, f.vbs });
    Dual into[4];
    staticcurrents(f, into);
    addflows(in, f, into);
    std::copy(std::begin(into), std::end(into), std::begin(f.into));
    stamp(in, f, { f.vgs, f.vds, f.vbs }, into);
}

// An iterate whose channel keeps its solution (keepschannel()), of an instance whose junctions and
// overlaps join the channel's terminals, keeps the whole evaluation: the static currents, the
// charges and the junctions' currents move along their derivatives from the last iterate (itself
// the evaluation, made or moved), so that the junctions' exponentials and powers and the overlaps'
// roots go with the channel's.
template <class Level> void keepevaluation(const Loading& in, Load<Level>& f, const Bias& v, bool limited)
{
    const double dg = v.vgs - f.vgs, dd = v.vds - f.vds, db = v.vbs - f.vbs;
    for (Dual* x :
        { &f.igate, &f.idrain, &f.ibulk, &f.charges[G], &f.charges[Dp], &f.charges[B], &f.charges[Sp] })
        x->v += change(*x, dg, dd, db);
    f.bs.i += f.bs.g * db;
    f.bd.i += f.bd.g * (db - dd);
    recordbias(in, f, v);
    Dual into[4];
    staticcurrents(f, into);
    addflows(in, f, into);
    if (limited)
        ++in.ckt.noncon;
    f.vsbs = v.vbs;
    f.vdbd = v.vbs - v.vds;
    f.vbs = v.vbs;
    f.vgs = v.vgs;
    f.vds = v.vds;
    std::copy(std::begin(into), std::end(into), std::begin(f.into));
    stamp(in, f, v, into);
}

// Whether the bias `v` and the currents the last evaluation's linearisation predicts there lie
// within the tolerances of that evaluation: its companion stands. Never for an instance with a
// charge node, a body network or links that depend on the bias (a middle gate's among them), whose
// own states and stamps the companion leaves out.
template <class Level> bool standsstill(const Options& o, const Load<Level>& f, const Bias& v)
{
    if (network(f) || f.q || f.biasedseries || f.biasedgate || !mos::biassettled(v, f, o))
        return false;
    const double dg = v.vgs - f.vgs, dd = v.vds - f.vds, db = v.vbs - f.vbs;
    return currentsettled(f.idrain.v + change(f.idrain, dg, dd, db), f.idrain.v, 0, o)
        && currentsettled(f.ibulk.v + change(f.ibulk, dg, dd, db), f.ibulk.v, 0, o);
}

// A level whose instances keep their evaluation at a new time point where their bias stands still.
template <class Level>
concept KeepingAtNewPoints = requires
{
    Level::KeepsAtNewPoints;
};

// Loads an instance; true when it kept its last evaluation.
template <class Level> bool loadone(const Loading& in, Load<Level>& f)
{
    Bias v;
    const bool limited = voltages(in, f, v);
    if constexpr (KeepingAtNewPoints<Level>) {
        const Options& o = in.ckt.options;
        if ((in.mode & MODE_INITPRED) && o.bypass && mos::biaswithin(v, f, o.vntol) && standsstill(o, f, v)) {
            keepatnewpoint(in, f);
            return true;
        }
    }
    const auto& m = *f.model;
    const auto& c = f.c;
    const bool keep = keepschannel(in, f, v);
    if (keep && !network(f) && !middle(f)) {
        keepevaluation(in, f, v, limited);
        return false;
    }
    Channel kept;
    const bool moved = keep || keepscurrents(in, f, v);
    if (moved) {
        kept = movedchannel(f.ch, f.solved, v);
        if constexpr (SolvingChargesAlone<Level>) {
            if (!keep) {
                const Channel q = Level::channelcharges(m, c, v);
                kept.qg = q.qg;
                kept.qb = q.qb;
                kept.qd = q.qd;
                f.charged = v;
                f.chargedat = in.ckt.time;
            }
        }
    } else {
        // Evaluated straight into the instance's record, which an assignment would copy; the old
        // value needs no destruction.
        static_assert(std::is_trivially_destructible_v<Channel>);
        ::new (&f.ch) Channel(Level::channel(m, c, v, in.transient || in.linearising));
        f.solved = f.charged = v;
        f.chargedat = in.ckt.time;
    }
    if constexpr (requires { Level::lag(in, f); })
        Level::lag(in, f);
    const Channel& ch = moved ? kept : f.ch;
    if constexpr (requires { Level::seriesconductances(c, v); }) {
        if (f.biasedseries || f.biasedgate) {
            // Each conductance's derivatives times its resistance's voltage at the solution.
            const auto slope = [&](std::size_t k, const Dual& g) {
                const auto [outer, terminal] = linknodes(f, k);
                const int32_t inner[4] = { f.g, f.dp, f.sp, f.b };
                f.slopes[k] = m.polarity * (in.x[outer] - in.x[inner[terminal]]) * Dual { 0, g.g, g.d, g.b };
                return g.v;
            };
            if (f.biasedseries) {
                const auto [gd, gs] = Level::seriesconductances(c, v);
                f.gdrain = slope(DrainLink, gd);
                f.gsource = slope(SourceLink, gs);
            }
            if (f.biasedgate)
                f.ggate = slope(GateLink, Level::gateconductance(c, ch));
        }
    }
    double vsbs, vdbd;
    const bool junctionlimited = junctionvoltages(in, f, v, vsbs, vdbd);
    const bool body = network(f);
    f.bs = Level::junctioncurrent(c, false, vsbs, in.gmin);
    f.bd = Level::junctioncurrent(c, true, vdbd, in.gmin);
    // The junctions join the channel's terminals, or their own bodies in a body network.
    const Dual ibs = body ? Dual() : Dual { f.bs.i, 0, 0, f.bs.g };
    const Dual ibd = body ? Dual() : Dual { f.bd.i, 0, -f.bd.g, f.bd.g };
    Dual jbs { f.bs.i, 0, 0, f.bs.g }, jbd { f.bd.i, 0, 0, f.bd.g };
    // Currents into the internal terminals: the channel's, the substrate current from the channel's
    // drain to the bulk, and the junctions' from the bulk.
    Dual into[4];
    into[Dp] = ch.ids - ibd;
    into[Sp] = -ch.ids - ibs;
    into[B] = ibs + ibd - ch.isub;
    into[ch.mode > 0 ? Dp : Sp] += ch.isub;
    into[Dp] += ch.igidl - ch.igd;
    into[Sp] += ch.igisl - ch.igs;
    into[B] -= ch.igidl + ch.igisl + ch.igb;
    into[G] = ch.igs + ch.igd + ch.igb;
    f.igate = into[G];
    f.idrain = into[Dp];
    f.ibulk = into[B];
    if (in.transient || in.linearising) {
        // The overlaps, linear or the level's own, of the gate or of its middle node (by that node's
        // voltage in the place of the gate's), and the junctions' depletion charges.
        const bool mid = middle(f);
        const double vgx = mid ? v.vgs + m.polarity * (in.x[f.gm] - in.x[f.g]) : v.vgs;
        const Dual vgs { vgx, 1, 0, 0 };
        const Dual vgd { vgx - v.vds, 1, -1, 0 };
        const Dual vgb { vgx - v.vbs, 1, 0, -1 };
        Dual qgdo = Level::overlap(m, c, true, vgd);
        Dual qgso = Level::overlap(m, c, false, vgs);
        Dual qgb = c.cgbo * vgb;
        if (mid) {
            f.overlaps[G] = qgdo + qgso + qgb;
            f.overlaps[Dp] = -qgdo;
            f.overlaps[B] = -qgb;
            f.overlaps[Sp] = -qgso;
            qgdo = qgso = qgb = Dual();
        }
        const Dual js = Level::junctioncharge(c, false, vsbs);
        const Dual jd = Level::junctioncharge(c, true, vdbd);
        f.capbs = js.b;
        f.capbd = jd.b;
        const Dual qbs = body ? Dual() : Dual { js.v, 0, 0, js.b };
        const Dual qbd = body ? Dual() : Dual { jd.v, 0, -jd.b, jd.b };
        // A non-quasi-static channel's charge reaches the terminals through its charge node instead.
        const bool relaxed = f.q != 0 && !(in.linearising && staticsmallsignal(f));
        const Dual qg = (relaxed ? Dual() : ch.qg) + qgdo + qgso + qgb;
        const Dual qb = (relaxed ? Dual() : ch.qb) + qbs + qbd - qgb;
        const Dual qd = (relaxed ? Dual() : ch.qd) - qgdo - qbd;
        f.charges[G] = qg;
        f.charges[Dp] = qd;
        f.charges[B] = qb;
        f.charges[Sp] = -(qg + qb + qd);
        if (!in.linearising) {
            recordbias(in, f, v);
            double* now = in.ckt.states[0].data() + f.state;
            if (mid) {
                // The bulk's and the drain's states hold their overlaps' too: the currents of the
                // sums, their derivatives apart.
                now[StateVgm] = vgx;
                const Dual cm = flow(in, f.state + StateQgm, f.overlaps[G]);
                const double ib = integratestate(in.ckt, f.state + StateQb, qb.v + f.overlaps[B].v, in.first);
                const double id
                    = integratestate(in.ckt, f.state + StateQd, qd.v + f.overlaps[Dp].v, in.first);
                const Dual cg = flow(in, f.state + StateQg, qg);
                const Dual cb { ib, in.slope * qb.g, in.slope * qb.d, in.slope * qb.b };
                const Dual cd { id, in.slope * qd.g, in.slope * qd.d, in.slope * qd.b };
                into[G] += cg;
                into[B] += cb;
                into[Dp] += cd;
                into[Sp] -= cg + cb + cd + Dual { cm.v, 0, 0, 0 };
                f.overlaps[G] = cm;
                f.overlaps[Dp] = in.slope * Dual { 0, f.overlaps[Dp].g, f.overlaps[Dp].d, f.overlaps[Dp].b };
                f.overlaps[B] = in.slope * Dual { 0, f.overlaps[B].g, f.overlaps[B].d, f.overlaps[B].b };
                f.overlaps[Sp] = in.slope * Dual { 0, f.overlaps[Sp].g, f.overlaps[Sp].d, f.overlaps[Sp].b };
            } else {
                addflows(in, f, into);
            }
            if (body) {
                now[StateVsbs] = vsbs;
                now[StateVdbd] = vdbd;
                jbs += flow(in, f.state + StateQbs, Dual { js.v, 0, 0, js.b });
                jbd += flow(in, f.state + StateQbd, Dual { jd.v, 0, 0, jd.b });
            }
        }
    }
    // The charge node: the deficit decays at the relaxation's rate as the quasi-static charge moves.
    Dual residual;
    double self = 0;
    if constexpr (requires { Level::relaxation(m, c, ch, true); }) {
        if (f.q) {
            Relaxation& r = f.nqs;
            r = Level::relaxation(m, c, ch, in.transient || in.linearising);
            r.deficit = m.polarity * in.x[f.q];
            residual = r.rate * r.deficit;
            self = r.rate.v;
            if (in.transient && !in.linearising) {
                const Dual held = flow(in, f.state + StateQdef, ChargeScale * r.deficit);
                residual += held.v - flow(in, f.state + StateQcheq, r.qcheq);
                self += in.slope * ChargeScale;
            }
            chargingcurrents(r, into);
        }
    }
    if (limited || junctionlimited)
        ++in.ckt.noncon;
    f.vsbs = vsbs;
    f.vdbd = vdbd;
    f.vbs = v.vbs;
    f.vgs = v.vgs;
    f.vds = v.vds;
    f.von = ch.vth;
    std::copy(std::begin(into), std::end(into), std::begin(f.into));
    stamp(in, f, v, into);
    if (f.q)
        stampcharge(in, f, v, residual, self);
    if (middle(f) && in.transient && !in.linearising) {
        const double vgm = in.ckt.states[0][static_cast<std::size_t>(f.state + StateVgm)];
        stampmiddle(in.a, in.rhs, f, { vgm, v.vds, v.vbs }, f.overlaps, 1);
    }
    if (body) {
        stampbodyresistances(in.a, f);
        stampjunction(in, f, SourceJunction, jbs, vsbs);
        stampjunction(in, f, DrainJunction, jbd, vdbd);
    }
    return false;
}

// Whether the solution moved every voltage of the instance, and the currents its linearisation
// predicts, by less than the tolerances since the last iterate: the companion stands.
template <class Level> bool unchanged(const Loading& in, const Load<Level>& f)
{
    return standsstill(in.ckt.options, f, atsolution(in.x, f));
}

// At a converged time point whose last iteration kept the companion: the charges and their
// currents moved along the capacitances to the solution, and the voltages the next point starts its
// prediction from.
template <class Level> void settlecharges(IFcircuit& ckt, const Load<Level>& f)
{
    const Bias v = atsolution(ckt.solution.data(), f);
    double* now = ckt.states[0].data() + f.state;
    const double slope = ckt.integration.slope();
    const double dg = v.vgs - now[StateVgs], dd = v.vds - now[StateVds], db = v.vbs - now[StateVbs];
    for (const auto& [pair, terminal] : { std::pair { StateQg, G }, { StateQb, B }, { StateQd, Dp } }) {
        const double moved = change(f.charges[terminal], dg, dd, db);
        now[pair] += moved;
        now[pair + 1] += slope * moved;
    }
    now[StateVbs] = v.vbs;
    now[StateVgs] = v.vgs;
    now[StateVds] = v.vds;
}

// Whether the currents the last iterate's linearisation predicts at `x` match its own.
template <class Level> bool settled(const IFcircuit& ckt, const Load<Level>& f, const double* x)
{
    if (f.off && (ckt.mode & MODE_INITFIX))
        return true;
    const Bias v = atsolution(x, f);
    const double dg = v.vgs - f.vgs, dd = v.vds - f.vds, db = v.vbs - f.vbs;
    const double largest = mos::largestvoltage(x, f);
    auto near = [&](const Dual& i) {
        const double predicted = i.v + change(i, dg, dd, db);
        const double noise = roundingcurrent(std::fabs(i.g) + std::fabs(i.d) + std::fabs(i.b), largest);
        return currentsettled(predicted, i.v, noise, ckt.options);
    };
    if (network(f)) {
        // The junctions of a body network, each by its own voltage.
        const double type = f.model->polarity;
        const double dvs = type * (x[f.sb] - x[f.sp]) - f.vsbs, dvd = type * (x[f.db] - x[f.dp]) - f.vdbd;
        if (!currentsettled(f.bs.i + f.bs.g * dvs, f.bs.i, 0, ckt.options)
            || !currentsettled(f.bd.i + f.bd.g * dvd, f.bd.i, 0, ckt.options))
            return false;
    }
    return near(f.idrain) && near(f.ibulk) && near(f.igate);
}

template <class Level> void placecells(SparseMatrix& x, Load<Level>& f)
{
    const int32_t nodes[4] = { f.g, f.dp, f.sp, f.b };
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column)
            f.cells[4 * row + column] = x.place(nodes[row], nodes[column]);
    }
    f.cells[DD] = x.place(f.d, f.d);
    f.cells[DDp] = x.place(f.d, f.dp);
    f.cells[DpD] = x.place(f.dp, f.d);
    f.cells[SS] = x.place(f.s, f.s);
    f.cells[SSp] = x.place(f.s, f.sp);
    f.cells[SpS] = x.place(f.sp, f.s);
    for (std::size_t k = 0; k < LinkCount; ++k) {
        if (!biased(f, k))
            continue;
        const int32_t outer = linknodes(f, k).first;
        for (std::size_t column = 0; column < 4; ++column)
            f.cells[SeriesCells + 4 * k + column] = x.place(outer, nodes[column]);
    }
    if (network(f)) {
        for (std::size_t pair = 0; pair < BodyPairCount; ++pair) {
            const auto [p, q] = pairnodes(f, pair);
            int32_t* cell = f.cells.data() + PairCells + 4 * pair;
            cell[0] = x.place(p, p);
            cell[1] = x.place(p, q);
            cell[2] = x.place(q, p);
            cell[3] = x.place(q, q);
        }
    }
    if (middle(f)) {
        const int32_t outer[4] = { f.gm, f.dp, f.sp, f.b };
        for (std::size_t row = 0; row < 4; ++row) {
            for (std::size_t column = 0; column < 4; ++column)
                f.cells[MiddleCells + 4 * row + column] = x.place(outer[row], outer[column]);
        }
        f.cells[ElectrodeCells] = x.place(f.ge, f.ge);
        f.cells[ElectrodeCells + 1] = x.place(f.ge, f.gm);
        f.cells[ElectrodeCells + 2] = x.place(f.gm, f.ge);
        f.cells[ElectrodeCells + 3] = x.place(f.gm, f.gm);
    }
    if (f.gm != f.g) {
        f.cells[GG] = x.place(f.gm, f.gm);
        f.cells[GGp] = x.place(f.gm, f.g);
        f.cells[GpG] = x.place(f.g, f.gm);
    }
    if (f.q) {
        for (std::size_t column = 0; column < 4; ++column)
            f.cells[QG + column] = x.place(f.q, nodes[column]);
        f.cells[QQ] = x.place(f.q, f.q);
        for (std::size_t row = 0; row < 3; ++row)
            f.cells[GQ + row] = x.place(nodes[row], f.q);
    }
}

// The first value of an instance's own parameters the equations cannot take, named; null when none.
template <class Level> const char* unsoundgeometry(const Instance<Level>& f)
{
    if (const char* wrong = mos::unsoundgeometry({ f.l, f.w, f.m, f.ad, f.as, f.pd, f.ps, f.nrd, f.nrs }))
        return wrong;
    for (double v : { f.icvds, f.icvgs, f.icvbs }) {
        if (!std::isfinite(v))
            return "initial voltage";
    }
    return nullptr;
}

// The operating point of a bound instance by `Get` of its load record; 0 while it is not bound.
template <class Level, auto Get> double operating(IFcircuit&, const Instance<Level>& f)
{
    return f.hot ? Get(*f.hot) : 0;
}

// The drain current and the channel's conductances in its own frame (drain and source exchanged
// when vds < 0), the polarity's sign in the current.
template <class Level> double drain(const Load<Level>& l)
{
    return l.model->polarity * l.ch.ids.v;
}
template <class Level> double gm(const Load<Level>& l)
{
    return l.ch.mode > 0 ? l.ch.ids.g : -l.ch.ids.g;
}
template <class Level> double gmbs(const Load<Level>& l)
{
    return l.ch.mode > 0 ? l.ch.ids.b : -l.ch.ids.b;
}
template <class Level> double gds(const Load<Level>& l)
{
    return l.ch.mode > 0 ? l.ch.ids.d : l.ch.ids.d + l.ch.ids.g + l.ch.ids.b;
}
// The intrinsic capacitance of a charge by the gate, drain or source voltage (the derivative by the
// source being minus the sum of the others).
template <class Level, Dual Channel::*Charge, int By> double capacitanceof(const Load<Level>& l)
{
    const Dual& q = l.ch.*Charge;
    return By == 0 ? q.g : By == 1 ? q.d : -(q.g + q.d + q.b);
}
template <class Level, int32_t State> double statecharge(IFcircuit& ckt, const Instance<Level>& f)
{
    if (!f.hot || !(ckt.mode & MODE_TRAN))
        return 0;
    return f.hot->model->polarity * ckt.states[0][f.hot->state + State];
}
// The series resistances' thermal noise density (A^2/Hz).
template <class Level> double resistancenoise(const Load<Level>& l)
{
    return thermalnoise(Level::kelvin(l.c), l.m * (l.gdrain + l.gsource));
}

// Ids of the instance rows every level shares; each level numbers its own from 100 on.
namespace ids {
inline constexpr int32_t L = 1, W = 2, M = 3, Ad = 4, As = 5, Pd = 6, Ps = 7, Nrd = 8, Nrs = 9, Off = 10,
                         Ic = 13;
inline constexpr int32_t Gmbs = 20, Gm = 21, Gds = 22, Vdsat = 23, Vth = 24, Id = 25, Vbs = 26, Vgs = 27,
                         Vds = 28, Ibd = 29, Ibs = 30, Gbd = 31, Gbs = 32, Qb = 33, Cqb = 34, Qg = 35,
                         Cqg = 36, Qd = 37, Cqd = 38, Cgg = 39, Cgd = 40, Cgs = 41, Cdg = 42, Cdd = 43,
                         Cds = 44, Cbg = 45, Cbd = 46, Cbs = 47, Capbd = 48, Capbs = 49, ThermalNoise = 51;
} // namespace ids

// The size, junction and initial-condition rows and the operating point every level answers.
template <class Level> constexpr auto sharedrows()
{
    using L = Load<Level>;
    using Instance = bsim::Instance<Level>;
    return std::array {
        field<&Instance::l, &Instance::lgiven>("l", ids::L, "Length").in("m").initially(5e-6),
        field<&Instance::w, &Instance::wgiven>("w", ids::W, "Width").in("m").initially(5e-6),
        field<&Instance::m>("m", ids::M, "Parallel multiplier").initially(1),
        field<&Instance::ad, &Instance::adgiven>("ad", ids::Ad, "Drain area").in("m2"),
        field<&Instance::as, &Instance::asgiven>("as", ids::As, "Source area").in("m2"),
        field<&Instance::pd, &Instance::pdgiven>("pd", ids::Pd, "Drain perimeter").in("m"),
        field<&Instance::ps, &Instance::psgiven>("ps", ids::Ps, "Source perimeter").in("m"),
        field<&Instance::nrd, &Instance::nrdgiven>("nrd", ids::Nrd, "Number of squares in the drain")
            .initially(1),
        field<&Instance::nrs, &Instance::nrsgiven>("nrs", ids::Nrs, "Number of squares in the source")
            .initially(1),
        field<&Instance::off>("off", ids::Off, "Device initially off"),
        settable<&mos::setinitialvoltages<Instance>>(
            "ic", ids::Ic, IF_REAL | IF_VECTOR, "Initial D-S, G-S and B-S voltages"),
        computed<&operating<Level, &gmbs<Level>>>("gmbs", ids::Gmbs, "Bulk-source transconductance").in("S"),
        computed<&operating<Level, &gm<Level>>>("gm", ids::Gm, "Transconductance").in("S"),
        computed<&operating<Level, &gds<Level>>>("gds", ids::Gds, "Drain-source conductance").in("S"),
        computed<&operating<Level, [](const L& l) { return l.ch.vdsat; }>>(
            "vdsat", ids::Vdsat, "Saturation voltage")
            .in("V"),
        computed<&operating<Level, [](const L& l) { return l.von; }>>("vth", ids::Vth, "Threshold voltage")
            .in("V"),
        computed<&operating<Level, &drain<Level>>>("id", ids::Id, "Channel current from drain to source")
            .in("A"),
        computed<&operating<Level, [](const L& l) { return l.vbs; }>>("vbs", ids::Vbs, "Bulk-source voltage")
            .in("V"),
        computed<&operating<Level, [](const L& l) { return l.vgs; }>>("vgs", ids::Vgs, "Gate-source voltage")
            .in("V"),
        computed<&operating<Level, [](const L& l) { return l.vds; }>>("vds", ids::Vds, "Drain-source voltage")
            .in("V"),
        computed<&operating<Level, [](const L& l) { return l.model->polarity * l.bd.i; }>>(
            "ibd", ids::Ibd, "Bulk-drain junction current")
            .in("A"),
        computed<&operating<Level, [](const L& l) { return l.model->polarity * l.bs.i; }>>(
            "ibs", ids::Ibs, "Bulk-source junction current")
            .in("A"),
        computed<&operating<Level, [](const L& l) { return l.bd.g; }>>(
            "gbd", ids::Gbd, "Bulk-drain conductance")
            .in("S"),
        computed<&operating<Level, [](const L& l) { return l.bs.g; }>>(
            "gbs", ids::Gbs, "Bulk-source conductance")
            .in("S"),
        computed<&statecharge<Level, StateQb>>("qb", ids::Qb, "Bulk charge").in("C"),
        computed<&statecharge<Level, StateQb + 1>>("cqb", ids::Cqb, "Bulk charge current").in("A"),
        computed<&statecharge<Level, StateQg>>("qg", ids::Qg, "Gate charge").in("C"),
        computed<&statecharge<Level, StateQg + 1>>("cqg", ids::Cqg, "Gate charge current").in("A"),
        computed<&statecharge<Level, StateQd>>("qd", ids::Qd, "Drain charge").in("C"),
        computed<&statecharge<Level, StateQd + 1>>("cqd", ids::Cqd, "Drain charge current").in("A"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qg, 0>>>(
            "cgg", ids::Cgg, "Gate charge by the gate")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qg, 1>>>(
            "cgd", ids::Cgd, "Gate charge by the drain")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qg, 2>>>(
            "cgs", ids::Cgs, "Gate charge by the source")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qd, 0>>>(
            "cdg", ids::Cdg, "Drain charge by the gate")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qd, 1>>>(
            "cdd", ids::Cdd, "Drain charge by the drain")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qd, 2>>>(
            "cds", ids::Cds, "Drain charge by the source")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qb, 0>>>(
            "cbg", ids::Cbg, "Bulk charge by the gate")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qb, 1>>>(
            "cbd", ids::Cbd, "Bulk charge by the drain")
            .in("F"),
        computed<&operating<Level, &capacitanceof<Level, &Channel::qb, 2>>>(
            "cbs", ids::Cbs, "Bulk charge by the source")
            .in("F"),
        computed<&operating<Level, [](const L& l) { return l.capbd; }>>(
            "capbd", ids::Capbd, "Drain junction capacitance")
            .in("F"),
        computed<&operating<Level, [](const L& l) { return l.capbs; }>>(
            "capbs", ids::Capbs, "Source junction capacitance")
            .in("F"),
        computed<&operating<Level, &resistancenoise<Level>>>(
            "thermalnoise", ids::ThermalNoise, "Series resistance noise density")
            .in("A2/Hz"),
    };
}

// Whether an instance has a series resistance, on an internal node, at its drain or its source: the
// level's own rule (of the circuit's SCALE where it takes the layout), else wherever the sheet
// resistance gives one.
template <class Level>
bool seriesnode(const IFcircuit& ckt, const typename Level::Model& m, const Instance<Level>& f, bool drain)
{
    if constexpr (requires { Level::seriesnode(ckt, m, f, drain); })
        return Level::seriesnode(ckt, m, f, drain);
    else if constexpr (requires { Level::seriesnode(m, f, drain); })
        return Level::seriesnode(m, f, drain);
    else
        return m.rsh * (drain ? f.nrd : f.nrs) > 0;
}

// A level with a distortion model of its own.
template <class Level>
concept Distorting = requires(IFcircuit& ckt, const Load<Level>& f, Distortion& products)
{
    Level::distort(ckt, f, products);
};

// A level whose cards give the limits of its safe operating area.
template <class Level>
concept SafeAreaChecked = requires(const typename Level::Model& m)
{
    Level::safearealimits(m);
};

// A level whose points end once the nodes have settled, its currents untested, as the reference's
// Newton loop ends them for it.
template <class Level>
concept NodesDecide = requires
{
    Level::NodesDecide;
};

// The device type of a BSIM level.
template <class Level> struct Device {
    static constexpr bool Linear = false;
    using Model = typename Level::Model;
    using Instance = bsim::Instance<Level>;
    using Hot = Load<Level>;

    static constexpr auto parameters = Level::instancetable();
    static constexpr auto modelparameters = Level::modelparameters;

    static const Model& modelof(const Instance& f) { return static_cast<const Model&>(*f.model); }

    static int check(IFcircuit& ckt, const Instance& f, Hot& l)
    {
        const Model& m = modelof(f);
        if (const char* wrong = unsoundgeometry(f))
            return fail(E_BADDEVICE, "MOSFET %s has an unusable %s", f.name, wrong);
        if (int code = Level::prepare(ckt, m, f, l.c))
            return code;
        l.model = &m;
        l.gdrain = l.c.gdrain;
        l.gsource = l.c.gsource;
        l.ggate = l.gelectrode = gateconductance<Level>(l.c);
        l.m = f.m;
        l.off = f.off;
        return mos::takeinitialvoltages(f, l);
    }

    static int bind(IFcircuit& ckt, Instance& f, Hot& l)
    {
        if (int code = mos::bindterminals(ckt, f, l))
            return code;
        const Model& m = modelof(f);
        l.dp = seriesnode<Level>(ckt, m, f, true) ? internalnode(ckt, f, f.dnode, "drain") : l.d;
        l.sp = seriesnode<Level>(ckt, m, f, false) ? internalnode(ckt, f, f.snode, "source") : l.s;
        if constexpr (requires { Level::biasedseries(m); }) {
            l.biasedseries = Level::biasedseries(m);
            l.biasedgate = Level::biasedgate(m, f);
        }
        l.ge = l.gm = l.g;
        if constexpr (requires { Level::seriesgate(m, f); }) {
            if (Level::seriesgate(m, f))
                l.g = internalnode(ckt, f, f.gnode, "gate");
            if (Level::middlegate(m, f))
                l.gm = internalnode(ckt, f, f.gmnode, "midgate");
        }
        l.be = l.db = l.sb = l.b;
        if constexpr (requires { Level::bodynetwork(m, f); }) {
            if (Level::bodynetwork(m, f)) {
                l.db = internalnode(ckt, f, f.dbnode, "dbody");
                l.b = internalnode(ckt, f, f.bnode, "body");
                l.sb = internalnode(ckt, f, f.sbnode, "sbody");
            }
        }
        if constexpr (requires { Level::relaxed(m, f); }) {
            if (Level::relaxed(m, f))
                l.q = internalnode(ckt, f, f.qnode, "charge");
        }
        l.ownstate = middle(l) ? MiddleStateCount
            : l.q              ? RelaxedStateCount
            : network(l)       ? NetworkStateCount
                               : StateCount;
        int32_t states = l.ownstate;
        if constexpr (requires { Level::ownstates(m); })
            states += Level::ownstates(m);
        if ((l.state = ckt.models.allocstates(states)) < 0)
            return fail(E_NOMEM, "out of memory for the states of %s", f.name);
        placecells(ckt.matrix, l);
        return 0;
    }

    static void load(IFcircuit& ckt, std::span<Hot> list)
    {
        const Loading loading(ckt);
        const bool bypass = maybypass(ckt.options, ckt.mode);
        for (Hot& f : list) {
            f.bypassed = bypass && !(f.off && (ckt.mode & MODE_INITFIX)) && unchanged(loading, f);
            if (f.bypassed)
                stamp(loading, f, { f.vgs, f.vds, f.vbs }, f.into);
            else
                f.bypassed = loadone(loading, f);
        }
    }

    static void acload(IFcircuit& ckt, const Instance&, const Hot& f)
    {
        applyac(f, ckt.omega, ckt.matrix.stamps(), ckt.matrix.imaginary(), ckt.lowfrequency);
    }

    // The safe operating area at the accepted point, for the levels whose cards give its limits: at
    // the channel's gate and body, or at the outer gate and bulk where the level checks those.
    static void safearea(IFcircuit& ckt, const Instance& i, const Hot& f) requires SafeAreaChecked<Level>
    {
        static constexpr MosfetCounts counts;
        const double* x = ckt.solution.data();
        int32_t gate = f.g, body = f.b;
        if constexpr (requires { Level::OuterSafeArea; }) {
            gate = f.ge;
            body = f.be;
        }
        const double vg = x[gate], vd = x[f.dp], vs = x[f.sp], vb = x[body];
        checkmosfet(ckt, i, counts, Level::safearealimits(*f.model),
            { vg - vs, vg - vd, vg - vb, vd - vs, vb - vs, vb - vd });
    }

    // A level with a distortion model adds its products; the others refuse the analysis.
    static void distortion(
        IFcircuit& ckt, const Instance&, const Hot& f, Distortion& products) requires Distorting<Level>
    {
        Level::distort(ckt, f, products);
    }

    // The series resistances' and the channel's thermal noise and the channel's flicker noise, as
    // the level's noise model has them.
    static void noise(IFcircuit&, const Instance& i, const Hot& f, NoiseSources& sources)
    {
        const double kelvin = Level::kelvin(f.c);
        const NoiseGenerator channel[] = {
            { "rd", f.d, f.dp, thermalnoise(kelvin, f.m * f.gdrain), 0 },
            { "rs", f.s, f.sp, thermalnoise(kelvin, f.m * f.gsource), 0 },
            { "id", f.dp, f.sp, Level::channelnoise(f), 0 },
            { "1overf", f.dp, f.sp, 0, Level::flickernoise(f) },
        };
        if constexpr (requires { Level::GateCurrents; }) {
            const std::array<double, 5>& body = f.c.bodynoise;
            const auto [gd, gs] = Level::seriesnoiseconductances(f);
            const NoiseGenerator all[] = { { "rd", f.d, f.dp, thermalnoise(kelvin, f.m * gd), 0 },
                { "rs", f.s, f.sp, thermalnoise(kelvin, f.m * gs), 0 },
                middle(f) ? NoiseGenerator { "rg", f.ge, f.gm, thermalnoise(kelvin, f.m * f.gelectrode), 0 }
                          : NoiseGenerator { "rg", f.ge, f.g,
                              thermalnoise(kelvin, f.m * Level::gatenoiseconductance(f)), 0 },
                { "rbps", f.b, f.sb, thermalnoise(kelvin, f.m * body[BodySource]), 0 },
                { "rbpd", f.b, f.db, thermalnoise(kelvin, f.m * body[BodyDrain]), 0 },
                { "rbpb", f.b, f.be, thermalnoise(kelvin, f.m * body[BodyBulk]), 0 },
                { "rbsb", f.be, f.sb, thermalnoise(kelvin, f.m * body[SourceBulk]), 0 },
                { "rbdb", f.be, f.db, thermalnoise(kelvin, f.m * body[DrainBulk]), 0 }, channel[2],
                { "1overf", f.dp, f.sp, 0, Level::flickernoise(f), Level::flickerexponent(*f.model) },
                { "igs", f.g, f.sp, shotnoise(f.m * f.ch.igs.v), 0 },
                { "igd", f.g, f.dp, shotnoise(f.m * f.ch.igd.v), 0 },
                { "igb", f.g, f.b, shotnoise(f.m * f.ch.igb.v), 0 }, Level::correlatednoise(f) };
            // The correlated pair where the level's noise model has one.
            sources.add(
                i, std::span(all, all[std::size(all) - 1].partner > 0 ? std::size(all) : std::size(all) - 1));
        } else {
            sources.add(i, channel);
        }
    }

    static bool converged(IFcircuit& ckt, std::span<const Hot> list) requires(!NodesDecide<Level>)
    {
        for (const Hot& f : list) {
            if (!settled(ckt, f, ckt.rhs.data()))
                return false;
        }
        return true;
    }

    static void settle(IFcircuit& ckt, std::span<Hot> list, TruncationTest* test)
    {
        for (const Hot& f : list) {
            if (f.bypassed)
                settlecharges(ckt, f);
        }
        if (test)
            truncation(ckt, list, *test);
    }

    static void truncation(IFcircuit& ckt, std::span<const Hot> list, TruncationTest& test)
    {
        for (const Hot& f : list) {
            test.add(f.state + StateQb, ckt.options.abstol);
            test.add(f.state + StateQg, ckt.options.abstol);
            test.add(f.state + StateQd, ckt.options.abstol);
            if (network(f)) {
                test.add(f.state + StateQbs, ckt.options.abstol);
                test.add(f.state + StateQbd, ckt.options.abstol);
            }
            if (middle(f))
                test.add(f.state + StateQgm, ckt.options.abstol);
            if constexpr (requires { Level::DeficitTruncates; }) {
                if (f.q)
                    test.add(f.state + StateQdef, ckt.options.abstol);
            }
        }
    }

    static void topology(Topology& topology, const Instance&, const Hot& l)
    {
        mos::conduction(topology, l);
        if (l.gm != l.g)
            topology.conducts(l.gm, l.g);
        if (middle(l))
            topology.conducts(l.ge, l.gm);
        if (l.q)
            topology.conducts(l.q, 0);
        if (network(l)) {
            for (std::size_t pair = 0; pair < BodyPairCount; ++pair) {
                const auto [p, q] = pairnodes(l, pair);
                topology.conducts(p, q);
            }
        }
    }
};

} // namespace nerith::bsim
