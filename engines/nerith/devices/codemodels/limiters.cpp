// Blocks that bound their output: limit, climit (bounds from two inputs), ilimit (a current-limited
// output stage between two supplies) and hyst (a hysteresis loop).
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

namespace nerith::codemodels {

namespace {

// Soft-limits gain * (input + in_offset) between the two output limits.
void limit(Call& call)
{
    constexpr int32_t In = 0, Out = 1;
    constexpr int32_t InOffset = parameterof("limit", "in_offset"), Gain = parameterof("limit", "gain"),
                      Lower = parameterof("limit", "out_lower_limit"),
                      Upper = parameterof("limit", "out_upper_limit"),
                      Range = parameterof("limit", "limit_range"),
                      Fraction = parameterof("limit", "fraction");
    const double lower = call.real(Lower), upper = call.real(Upper);
    // With `fraction` set the range scales with the span: range 0.1 with limits 0 and 5 gives 0.5.
    const double range = call.flag(Fraction) ? call.real(Range) * (upper - lower) : call.real(Range);
    const double gain = call.real(Gain);
    const Sloped out = softlimit(gain * (call.real(InOffset) + call.input(In)), lower, upper, range);
    call.output(Out, out.value);
    // The chain rule: the limiter's slope against its own argument, times the gain.
    call.slope(Out, In, gain * out.slope);
}

// The output of climit and of ilimit's stage, and its slopes against the input and the two bounds.
struct Bounded {
    // The bounded output itself.
    double value = 0;
    // Its slope against the block's input, already multiplied by the gain.
    double input = 0;
    double lower = 0;
    double upper = 0;
};

// The output is linear between lowerbound + range and upperbound - range. It turns through a
// parabolic corner within `range` of each bound and sits flat on a bound beyond the corner.
Bounded boundedby(double in, double offset, double gain, double upperbound, double lowerbound, double range)
{
    Bounded b;
    const double out = gain * (offset + in);
    const double thresholdupper = upperbound - range, thresholdlower = lowerbound + range;
    if (out < thresholdlower) {
        // In the corner the output's slope toward the lower bound falls smoothly from 1 at the
        // bound itself to 0 at thresholdlower.
        if (out > lowerbound - range) {
            const Sloped corner = smoothcorner(out, lowerbound, lowerbound, range, 0, 1);
            b = { corner.value, gain * corner.slope, smoothstep(out, lowerbound, 1, thresholdlower, 0).value,
                0 };
        } else {
            // Past the corner the output follows the lower bound fully, so its slope against that
            // bound is 1.
            b = { lowerbound, 0, 1, 0 };
        }
    } else if (out > thresholdupper) {
        if (out < upperbound + range) {
            const Sloped corner = smoothcorner(out, upperbound, upperbound, range, 1, 0);
            b = { corner.value, gain * corner.slope, 0,
                smoothstep(out, thresholdupper, 0, upperbound, 1).value };
        } else {
            b = { upperbound, 0, 0, 1 };
        }
    } else {
        // In the linear region the bounds have no effect.
        b = { out, gain, 0, 0 };
    }
    return b;
}

void climit(Call& call)
{
    constexpr int32_t In = 0, CntlUpper = 1, CntlLower = 2, Out = 3;
    constexpr int32_t InOffset = parameterof("climit", "in_offset"), Gain = parameterof("climit", "gain"),
                      UpperDelta = parameterof("climit", "upper_delta"),
                      LowerDelta = parameterof("climit", "lower_delta"),
                      Range = parameterof("climit", "limit_range"),
                      Fraction = parameterof("climit", "fraction");
    // Each bound comes from a control input moved inward by its delta.
    const double lower = call.input(CntlLower) + call.real(LowerDelta);
    const double upper = call.input(CntlUpper) - call.real(UpperDelta);
    const double range = call.flag(Fraction) ? call.real(Range) * (upper - lower) : call.real(Range);
    // Bounds that leave no linear range drive nothing.
    if (upper - range - (lower + range) < 0)
        return;
    const Bounded b = boundedby(call.input(In), call.real(InOffset), call.real(Gain), upper, lower, range);
    call.output(Out, b.value);
    call.slope(Out, In, b.input);
    call.slope(Out, CntlLower, b.lower);
    call.slope(Out, CntlUpper, b.upper);
}

void ilimit(Call& call)
{
    constexpr int32_t In = 0, PosPwr = 1, NegPwr = 2, Out = 3;
    constexpr int32_t InOffset
        = parameterof("ilimit", "in_offset"),
        Gain = parameterof("ilimit", "gain"), RSource = parameterof("ilimit", "r_out_source"),
        RSink = parameterof("ilimit", "r_out_sink"), ISource = parameterof("ilimit", "i_limit_source"),
        ISink = parameterof("ilimit", "i_limit_sink"), VRange = parameterof("ilimit", "v_pwr_range"),
        SourceRange = parameterof("ilimit", "i_source_range"),
        SinkRange = parameterof("ilimit", "i_sink_range"), RDomain = parameterof("ilimit", "r_out_domain");
    const double isource = call.real(ISource), isink = call.real(ISink);
    const double sourcerange = call.real(SourceRange), sinkrange = call.real(SinkRange);
    const double vout = call.input(Out);
    // A null supply is taken as a rail at 1e6, or -1e6 for the negative one, so it never bounds
    // the stage.
    const double pos = call.null(PosPwr) ? 1.0e6 : call.input(PosPwr);
    const double neg = call.null(NegPwr) ? -1.0e6 : call.input(NegPwr);
    // The open-circuit voltage of the stage; its first call starts it midway between the supplies.
    const Bounded veq = call.init
        ? Bounded { (pos - neg) / 2, 0, 0, 0 }
        : boundedby(call.input(In), call.real(InOffset), call.real(Gain), pos, neg, call.real(VRange));
    // With equal source and sink resistances, r is constant and its slope is 0.
    Sloped r { call.real(RSource), 0 };
    if (call.real(RSource) != call.real(RSink))
        r = smoothstep(
            veq.value - vout, -call.real(RDomain), call.real(RSink), call.real(RDomain), call.real(RSource));
    const double rr = r.value * r.value;
    // The stage's current and its slopes against In, Out and the two supplies; the limits below
    // may round or zero them.
    double iout = (veq.value - vout) / r.value;
    double din = veq.input / r.value - veq.value * r.slope * veq.input / rr;
    double dout = -1.0 / r.value - vout * r.slope / rr;
    double dpos = veq.upper / r.value - veq.value * r.slope * veq.upper / rr;
    double dneg = veq.lower / r.value - veq.value * r.slope * veq.lower / rr;
    // The supply the current is drawn from: its current and slopes, the output's negated.
    struct Supply {
        double current = 0, in = 0, out = 0, pos = 0, neg = 0;
    } source, sink;
    // Sets a supply's slopes to the output's, negated and scaled by `share`; its current is set
    // separately after each call.
    auto follow = [&](Supply& s, double share) {
        s = { 0, -din * share, -dout * share, -dpos * share, -dneg * share };
    };
    // Rounds the current through a limit's corner `c`, its slopes with it, drawn wholly from `s`.
    auto round = [&](const Sloped& c, Supply& s) {
        iout = c.value;
        din *= c.slope;
        dout *= c.slope;
        dpos *= c.slope;
        dneg *= c.slope;
        follow(s, 1);
    };
    if (iout < 0) {
        // Sinking branch: clamped at -isink beyond the corner, rounded within sinkrange of it,
        // otherwise linear.
        if (iout < -isink + sinkrange) {
            if (iout < -isink - sinkrange) {
                iout = -isink;
                din = dout = dpos = dneg = 0;
            } else {
                round(smoothcorner(iout, -isink, -isink, sinkrange, 0, 1), sink);
            }
            sink.current = -iout;
        } else if (iout > -2 * sinkrange) {
            const Sloped c = smoothcorner(iout, -sinkrange, 0, sinkrange, 1, 0);
            follow(sink, c.slope);
            sink.current = -c.value;
        } else {
            follow(sink, 1);
            sink.current = -iout;
        }
    } else if (iout > isource - sourcerange) {
        if (iout > isource + sourcerange) {
            iout = isource;
            din = dout = dpos = dneg = 0;
        } else {
            // The reference rounds the source limit over the sink's range.
            round(smoothcorner(iout, isource, isource, sinkrange, 1, 0), source);
        }
        source.current = -iout;
    } else if (iout < 2 * sourcerange) {
        const Sloped c = smoothcorner(iout, sourcerange, 0, sourcerange, 0, 1);
        follow(source, c.slope);
        source.current = -c.value;
    } else {
        follow(source, 1);
        source.current = -iout;
    }
    // Every port output carries the negated current and slopes.
    call.output(Out, -iout);
    call.slope(Out, In, -din);
    call.slope(Out, Out, -dout);
    // A supply's output and slopes are written only when its connection is present; a cross slope
    // also needs the other supply.
    if (!call.null(NegPwr)) {
        call.output(NegPwr, -sink.current);
        call.slope(NegPwr, In, -sink.in);
        call.slope(NegPwr, Out, -sink.out);
        if (!call.null(PosPwr))
            call.slope(NegPwr, PosPwr, -sink.pos);
        call.slope(NegPwr, NegPwr, -sink.neg);
        call.slope(Out, NegPwr, -dneg);
    }
    if (!call.null(PosPwr)) {
        call.output(PosPwr, -source.current);
        call.slope(PosPwr, In, -source.in);
        call.slope(PosPwr, Out, -source.out);
        call.slope(PosPwr, PosPwr, -source.pos);
        if (!call.null(NegPwr))
            call.slope(PosPwr, NegPwr, -source.neg);
        call.slope(Out, PosPwr, -dpos);
    }
}

// A hysteresis loop between out_lower_limit and out_upper_limit; which branch it is on is kept in
// call state between calls.
void hyst(Call& call)
{
    constexpr int32_t In = 0, Out = 1;
    constexpr int32_t InLow = parameterof("hyst", "in_low"), InHigh = parameterof("hyst", "in_high"),
                      Hyst = parameterof("hyst", "hyst"), Lower = parameterof("hyst", "out_lower_limit"),
                      Upper = parameterof("hyst", "out_upper_limit"),
                      Domain = parameterof("hyst", "input_domain"),
                      Fraction = parameterof("hyst", "fraction");
    const double low = call.real(InLow), high = call.real(InHigh);
    const Loop loop { low, high, call.real(Hyst), call.real(Lower), call.real(Upper),
        call.flag(Fraction) ? call.real(Domain) * (high - low) : call.real(Domain) };
    const double in = call.input(In);
    // On the first call the branch comes from the input alone; hysteresis() then reads the kept
    // branch and writes the new one into call.state(0).
    if (call.init)
        call.state(0, 1) = startingbranch(loop, in);
    const Sloped out = hysteresis(loop, in, call.state(0, 1), &call.state(0));
    call.output(Out, out.value);
    call.slope(Out, In, out.slope);
}

// The table limiterbehaviours() returns, one entry per block name.
constexpr Behaviour behaviours[] = {
    { "limit", limit },
    { "climit", climit },
    { "ilimit", ilimit },
    { "hyst", hyst, fixedcount<1> },
};

} // namespace

std::span<const Behaviour> limiterbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
