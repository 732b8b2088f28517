#include "engines/nerith/devices/mos/distortion.h"

#include "engines/nerith/devices/mos/expansion.h"

namespace nerith::mos {

namespace {

// The step of the differences (V), extrapolated from it and twice it: small against the
// curvature of the equations, large against the rounding of their third differences.
constexpr double Step = 2e-3;

// A function of one voltage about `v`.
template <class F> Taylor single(F f, double v)
{
    return expansion<1>(
        [&](const std::array<double, 1>& p) { return f(p[0]); }, { v }, { Stencil::Central }, Step);
}

} // namespace

void distort(const Load& f, CurrentFunction current, bool cubic, double gmin, Distortion& products)
{
    const Model& m = *f.model;
    const Constants& c = f.c;
    const double type = m.polarity;
    const Bias terminal { f.vbs, f.vgs, f.vds };
    const Bias v = channelframe(terminal);
    const bool normal = f.vds >= 0;
    const int32_t drain = normal ? f.dp : f.sp;
    const int32_t source = normal ? f.sp : f.dp;

    // The channel in its frame, in vgs, vbs and vds. The levels continue the bulk's term past
    // vbs = 0 by another formula, so a bulk at (or just below) its source is differenced from below,
    // as far as the central differences of the doubled step would reach.
    const Stencil bulk = v.vbs <= 0 && v.vbs > -4 * Step ? Stencil::Backward : Stencil::Central;
    const Taylor channel = expansion<3>(
        [&](const std::array<double, 3>& p) { return current(m, c.at, p[0], p[2], p[1]).cdrain; },
        { v.vgs, v.vbs, v.vds }, { Stencil::Central, bulk, Stencil::Central }, Step);
    products.current(channel, { { f.g, source, type }, { f.b, source, type }, { drain, source, type } },
        drain, source, type);

    // The bulk junctions, to the internal source and drain.
    auto junction = [&](double vb, double isat, const BulkJunction& j, int32_t node) {
        const Distortion::Control control { f.b, node, type };
        products.current(single([&](double u) { return bulkcurrent(u, isat, c.at.vt, gmin, cubic).i; }, vb),
            { control }, f.b, node, type);
        products.charge(single([&](double u) { return bulkdepletion(u, j, c.grading).charge; }, vb),
            { control }, f.b, node, type);
    };
    junction(f.vbs, c.sourcesat, c.source, f.sp);
    junction(f.vbs - f.vds, c.drainsat, c.drain, f.dp);

    // Meyer's capacitances are no charges' derivatives: each gate charge is taken as the charge of
    // its own voltage whose derivative is its capacitance with the gate moved by u, the channel's
    // edges moving with it.
    auto capacitance = [&](std::size_t k, double u) {
        const Bias moved { terminal.vbs, terminal.vgs + u, terminal.vds };
        const Bias w = channelframe(moved);
        const MeyerHalves h = halves(moved, current(m, c.at, w.vgs, w.vds, w.vbs), c.at);
        const std::array<double, 3> both { 2 * h.gs + c.cgso, 2 * h.gd + c.cgdo, 2 * h.gb + c.cgbo };
        return both[k];
    };
    const std::array<int32_t, 3> other { f.sp, f.dp, f.b };
    const Taylor dv = Taylor::variable(0, 0);
    for (std::size_t k = 0; k < 3; ++k) {
        auto at = [&](const std::array<double, 1>& p) { return capacitance(k, p[0]); };
        const std::array<Stencil, 1> central { Stencil::Central };
        const double slope = extrapolated<1>(at, { 0 }, { 1 }, central, Step);
        const double curvature = extrapolated<1>(at, { 0 }, { 2 }, central, Step);
        const Taylor q = dv * (capacitance(k, 0) + dv * (slope / 2 + dv * (curvature / 6)));
        products.charge(q, { { f.g, other[k], type } }, f.g, other[k], type);
    }
}

} // namespace nerith::mos
