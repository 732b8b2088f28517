// Blocks whose output follows their input over time: int, d_dt, s_xfer (a Laplace transfer function
// as a chain of integrators) and slew.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <cmath>

namespace nerith::codemodels {

namespace {

constexpr int32_t In = 0;
constexpr int32_t Out = 1;

void integrator(Call& call)
{
    constexpr int32_t InOffset = parameterof("int", "in_offset"), Gain = parameterof("int", "gain"),
                      Lower = parameterof("int", "out_lower_limit"),
                      Upper = parameterof("int", "out_upper_limit"),
                      Range = parameterof("int", "limit_range"), Initial = parameterof("int", "out_ic");
    const double gain = call.real(Gain);
    if (call.analysis == Analysis::Ac) {
        call.gain(Out, In, { 0, -gain / call.omega });
        return;
    }
    // The integral at slot 0, its integrand beside it.
    const double integrand = gain * (call.input(In) + call.real(InOffset));
    call.state(1) = integrand;
    double slope = 0;
    double integral = call.real(Initial);
    if (call.time == 0)
        call.state(0) = integral;
    else
        integral = call.integrate(0, integrand, &slope);
    const Sloped out = softlimit(integral, call.real(Lower), call.real(Upper), call.real(Range));
    call.state(0) = out.value;
    call.output(Out, out.value);
    // The slope against the input itself: the reference leaves the gain out of it.
    call.partial(Out, In, slope * out.slope * gain);
}

void differentiator(Call& call)
{
    constexpr int32_t OutOffset = parameterof("d_dt", "out_offset"), Gain = parameterof("d_dt", "gain"),
                      Lower = parameterof("d_dt", "out_lower_limit"),
                      Upper = parameterof("d_dt", "out_upper_limit"),
                      Range = parameterof("d_dt", "limit_range");
    const double gain = call.real(Gain);
    if (call.analysis == Analysis::Ac) {
        call.gain(Out, In, { 0, gain * call.omega });
        return;
    }
    double out = 0, slope = 0;
    call.state(0) = call.input(In);
    if (call.time == 0) {
        call.state(0, 1) = call.input(In);
    } else {
        const double step = call.time - call.lasttime;
        out = gain * (call.state(0) - call.state(0, 1)) / step + call.real(OutOffset);
        slope = gain / step;
    }
    const Sloped limited = softlimit(out, call.real(Lower), call.real(Upper), call.real(Range));
    call.output(Out, limited.value);
    call.partial(Out, In, slope * limited.slope);
}

constexpr int32_t InOffset = parameterof("s_xfer", "in_offset"), XferGain = parameterof("s_xfer", "gain"),
                  Numerator = parameterof("s_xfer", "num_coeff"),
                  Denominator = parameterof("s_xfer", "den_coeff"),
                  Initials = parameterof("s_xfer", "int_ic"),
                  Frequency = parameterof("s_xfer", "denormalized_freq");

// A chain of integrators, one a power of s of the denominator: integrator k holds the k-th
// integral of the top one.
int32_t xferstates(const Values& values)
{
    return values.count(Denominator);
}

// The coefficients by rising power of s, scaled to the frequency and to a monic denominator, and the
// gain over that scale; kept from the first call.
int32_t xferstatics(const Values& values)
{
    return values.count(Numerator) + values.count(Denominator) + 1;
}

void xfer(Call& call)
{
    const int32_t numsize = call.values().count(Numerator);
    const int32_t densize = call.values().count(Denominator);
    // A numerator above the denominator's order has no chain to run on: the block drives nothing.
    if (numsize > densize)
        return;
    const std::span<double> num = call.statics.subspan(0, static_cast<std::size_t>(numsize));
    const std::span<double> den
        = call.statics.subspan(static_cast<std::size_t>(numsize), static_cast<std::size_t>(densize));
    double& gain = call.statics[static_cast<std::size_t>(numsize + densize)];
    if (call.init) {
        const double frequency = call.real(Frequency);
        for (int32_t i = 0; i < numsize; ++i)
            num[static_cast<std::size_t>(i)] = call.real(Numerator, numsize - 1 - i) / std::pow(frequency, i);
        for (int32_t i = 0; i < densize; ++i)
            den[static_cast<std::size_t>(i)]
                = call.real(Denominator, densize - 1 - i) / std::pow(frequency, i);
        const double factor = den[static_cast<std::size_t>(densize - 1)];
        for (double& d : den)
            d /= factor;
        gain = call.real(XferGain) / factor;
    }
    if (call.analysis == Analysis::Ac) {
        const std::complex<double> s(0, call.omega);
        std::complex<double> numerator = 0, denominator = 0;
        for (int32_t i = numsize - 1; i >= 0; --i)
            numerator = numerator * s + num[static_cast<std::size_t>(i)] * gain;
        for (int32_t i = densize - 1; i >= 0; --i)
            denominator = denominator * s + den[static_cast<std::size_t>(i)];
        call.gain(Out, In, numerator / denominator);
        return;
    }
    // At the operating point the integrators hold their initial values, past and present.
    if (call.time == 0) {
        const int32_t given = call.values().count(Initials);
        for (int32_t i = 0; i + 1 < densize; ++i) {
            const int32_t k = densize - 2 - i;
            call.state(i) = call.state(i, 1) = k < given ? call.real(Initials, k) : 0;
        }
    }
    double top = gain * (call.input(In) + call.real(InOffset));
    for (int32_t i = 0; i + 1 < densize; ++i)
        top -= call.state(i, 1) * den[static_cast<std::size_t>(i)];
    call.state(densize - 1) = top;
    // Down the chain, each integrator's slope against the input (the reference gives the value of
    // the second integrator as the slope).
    double partial = gain, slope = 0, out = 0;
    for (int32_t i = densize - 1; i >= 0; --i) {
        if (i < densize - 1) {
            double step = 0;
            call.integrate(i, call.state(i + 1), &step);
            partial *= step;
        }
        if (i < numsize) {
            out += call.state(i) * num[static_cast<std::size_t>(i)];
            slope += partial * num[static_cast<std::size_t>(i)];
        }
    }
    call.output(Out, out);
    call.partial(Out, In, slope);
}

void slew(Call& call)
{
    constexpr int32_t Rise = parameterof("slew", "rise_slope"), Fall = parameterof("slew", "fall_slope");
    if (call.analysis == Analysis::Ac) {
        call.gain(Out, In, 1.0);
        return;
    }
    double& in = call.state(0);
    double& out = call.state(1);
    in = call.input(In);
    if (call.analysis == Analysis::Dc || call.time == 0) {
        out = in;
        call.output(Out, in);
        call.partial(Out, In, 1);
        return;
    }
    const double rise = call.real(Rise), fall = call.real(Fall);
    const double step = call.time - call.lasttime;
    const double lastin = call.state(0, 1), lastout = call.state(1, 1);
    const double slope = (in - lastin) / step;
    double follows = 0;
    if (slope >= 0) {
        const double slewed = lastout + rise * step;
        if (in < lastout - fall * step)
            out = lastout - fall * step;
        else if (slope > rise || (slope < rise && slewed <= in))
            out = slewed;
        else {
            out = in;
            follows = 1;
        }
    } else {
        const double slewed = lastout - fall * step;
        if (in > lastout + rise * step)
            out = lastout + rise * step;
        else if (-slope > fall || (-slope < fall && slewed > in))
            out = slewed;
        else {
            out = in;
            follows = 1;
        }
    }
    call.output(Out, out);
    call.partial(Out, In, follows);
}

constexpr Behaviour behaviours[] = {
    { "int", integrator, fixedcount<2> },
    { "d_dt", differentiator, fixedcount<1> },
    { "s_xfer", xfer, xferstates, xferstatics },
    { "slew", slew, fixedcount<2> },
};

} // namespace

std::span<const Behaviour> dynamicbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
