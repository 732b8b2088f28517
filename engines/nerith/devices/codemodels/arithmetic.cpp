// Blocks that compute their output from their inputs alone: gain, summer, mult, divide, pwl,
// multi_input_pwl (a gate over a table); and pwlts, pwl's table over time.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <cmath>
#include <string>

namespace nerith::codemodels {

namespace {

constexpr int32_t In = 0;
constexpr int32_t Out = 1;

void gain(Call& call)
{
    constexpr int32_t InOffset = parameterof("gain", "in_offset"), Gain = parameterof("gain", "gain"),
                      OutOffset = parameterof("gain", "out_offset");
    call.output(Out, call.real(OutOffset) + call.real(Gain) * (call.input(In) + call.real(InOffset)));
    call.slope(Out, 0, In, 0, call.real(Gain));
}

void summer(Call& call)
{
    constexpr int32_t InOffset = parameterof("summer", "in_offset"),
                      InGain = parameterof("summer", "in_gain"), OutGain = parameterof("summer", "out_gain"),
                      OutOffset = parameterof("summer", "out_offset");
    const double outgain = call.real(OutGain);
    double sum = 0;
    for (int32_t k = 0; k < call.size(In); ++k) {
        sum += call.real(InGain, k) * (call.input(In, k) + call.real(InOffset, k));
        call.slope(Out, 0, In, k, call.real(InGain, k) * outgain);
    }
    call.output(Out, sum * outgain + call.real(OutOffset));
}

void mult(Call& call)
{
    constexpr int32_t InOffset = parameterof("mult", "in_offset"), InGain = parameterof("mult", "in_gain"),
                      OutGain = parameterof("mult", "out_gain"),
                      OutOffset = parameterof("mult", "out_offset");
    const int32_t size = call.size(In);
    double gains = 1, product = 1;
    for (int32_t k = 0; k < size; ++k) {
        gains *= call.real(InGain, k);
        product *= call.input(In, k) + call.real(InOffset, k);
    }
    const double outgain = call.real(OutGain);
    for (int32_t k = 0; k < size; ++k) {
        // The product of the other factors, taken without dividing: a zero factor keeps its slope.
        double others = 1;
        for (int32_t j = 0; j < size; ++j) {
            if (j != k)
                others *= call.input(In, j) + call.real(InOffset, j);
        }
        call.slope(Out, 0, In, k, others * gains * outgain);
    }
    call.output(Out, product * gains * outgain + call.real(OutOffset));
}

void divide(Call& call)
{
    constexpr int32_t Num = 0, Den = 1, Quotient = 2;
    constexpr int32_t NumOffset
        = parameterof("divide", "num_offset"),
        NumGain = parameterof("divide", "num_gain"), DenOffset = parameterof("divide", "den_offset"),
        DenGain = parameterof("divide", "den_gain"), LowerLimit = parameterof("divide", "den_lower_limit"),
        Domain = parameterof("divide", "den_domain"), Fraction = parameterof("divide", "fraction"),
        OutGain = parameterof("divide", "out_gain"), OutOffset = parameterof("divide", "out_offset");
    const double limit = call.real(LowerLimit);
    const double domain = call.flag(Fraction) ? call.real(Domain) * limit : call.real(Domain);
    const double numerator = (call.input(Num) + call.real(NumOffset)) * call.real(NumGain);
    const double denominator = (call.input(Den) + call.real(DenOffset)) * call.real(DenGain);
    // A denominator near zero keeps its sign and stays at least the lower limit away from it.
    Sloped limited { denominator, 1 };
    if (denominator >= 0 && denominator < limit + domain) {
        limited = denominator > limit - domain ? smoothcorner(denominator, limit, limit, domain, 0, 1)
                                               : Sloped { limit, 0 };
    } else if (denominator < 0 && denominator > -(limit + domain)) {
        limited = denominator < -(limit - domain) ? smoothcorner(denominator, -limit, -limit, domain, 0, 1)
                                                  : Sloped { -limit, 0 };
    }
    const double outgain = call.real(OutGain);
    call.output(Quotient, call.real(OutOffset) + outgain * numerator / limited.value);
    call.slope(Quotient, 0, Num, 0, outgain * call.real(NumGain) / limited.value);
    call.slope(Quotient, 0, Den, 0,
        -outgain * numerator * call.real(DenGain) * limited.slope / (limited.value * limited.value));
}

constexpr int32_t XArray = parameterof("pwl", "x_array"), YArray = parameterof("pwl", "y_array"),
                  InputDomain = parameterof("pwl", "input_domain"),
                  PwlFraction = parameterof("pwl", "fraction"), Limited = parameterof("pwl", "limit");

// The table of a pwl block: its points with one more at each end, on the lines of the end segments
// (or level with the ends when limited). Kept after the last input: its abscissas, then ordinates.
struct Table {
    std::span<double> x, y;
};

int32_t pwlstatics(const Values& values)
{
    return 1 + 2 * (values.count(XArray) + 2);
}

Table pwltable(Call& call)
{
    const auto size = static_cast<std::size_t>(call.values().count(XArray)) + 2;
    Table t { call.statics.subspan(1, size), call.statics.subspan(1 + size, size) };
    if (!call.init)
        return t;
    for (std::size_t i = 1; i + 1 < size; ++i) {
        t.x[i] = call.real(XArray, static_cast<int32_t>(i - 1));
        t.y[i] = call.real(YArray, static_cast<int32_t>(i - 1));
    }
    t.x[0] = 2 * t.x[1] - t.x[2];
    t.x[size - 1] = 2 * t.x[size - 2] - t.x[size - 3];
    const bool limited = call.flag(Limited);
    t.y[0] = limited ? t.y[1] : 2 * t.y[1] - t.y[2];
    t.y[size - 1] = limited ? t.y[size - 2] : 2 * t.y[size - 2] - t.y[size - 3];
    return t;
}

// An input moves by at most this share of its segment an iteration.
constexpr double SegmentShare = 0.30;
constexpr double Below = 1.0e-9;

// The input within `share` of the segment [lower, upper] of the last one; `last` follows it.
double stepwithin(double lower, double upper, double input, double& last, Call& call)
{
    const double most = SegmentShare * (upper - lower);
    if (most >= std::fabs(input - last)) {
        last = input;
        return input;
    }
    last += input >= last ? most : -most;
    call.notconverged();
    return last;
}

// The input an iteration may reach from the last one: at most one segment's share away, and at a
// break point of the table when it would cross one.
double pwlinput(const Table& t, double input, double& last, Call& call)
{
    const std::span<double> x = t.x;
    const std::size_t size = x.size();
    if (last < x[0]) {
        const double step = x[0] - input > x[1] - x[0] ? stepwithin(input, x[0], input, last, call)
                                                       : stepwithin(x[0], x[1], input, last, call);
        if (step >= x[0]) {
            call.notconverged();
            return last = x[0];
        }
        return last = step;
    }
    if (last >= x[size - 1]) {
        const double step = input - x[size - 1] > x[size - 1] - x[size - 2]
            ? stepwithin(x[size - 1], input, input, last, call)
            : stepwithin(x[size - 2], x[size - 1], input, last, call);
        if (step < x[size - 1]) {
            call.notconverged();
            return last = x[size - 1] - Below;
        }
        return last = step;
    }
    for (std::size_t i = 1; i < size; ++i) {
        if (last >= x[i])
            continue;
        const double step = stepwithin(x[i - 1], x[i], input, last, call);
        if (step > x[i]) {
            call.notconverged();
            return last = x[i];
        }
        if (step < x[i - 1]) {
            call.notconverged();
            return last = x[i - 1] - Below;
        }
        return last = step;
    }
    return input;
}

void pwl(Call& call)
{
    const Table t = pwltable(call);
    double& last = call.kept(0);
    double input = call.input(In);
    if (call.init)
        last = input;
    input = pwlinput(t, input, last, call);
    call.setinput(In, 0, input);
    const Sloped out = tablevalue(t.x, t.y, input, call.real(InputDomain), call.flag(PwlFraction));
    if (call.analysis != Analysis::Ac)
        call.output(Out, out.value);
    call.slope(Out, 0, In, 0, out.slope);
}

// The pwl block's table over time: the source of the reference's pwlts, which asks for no break at
// its points.
void pwlts(Call& call)
{
    constexpr int32_t Waveform = 0;
    static_assert(XArray == parameterof("pwlts", "x_array") && Limited == parameterof("pwlts", "limit"));
    const Table t = pwltable(call);
    if (call.analysis != Analysis::Ac)
        call.output(
            Waveform, tablevalue(t.x, t.y, call.time, call.real(InputDomain), call.flag(PwlFraction)).value);
}

constexpr int32_t GateX = parameterof("multi_input_pwl", "x"), GateY = parameterof("multi_input_pwl", "y"),
                  GateModel = parameterof("multi_input_pwl", "model");

// The gate's word; "and" when not given.
std::string gateword(const Values& values)
{
    if (!values.isgiven(GateModel))
        return "and";
    std::string word;
    for (double c : values.array(GateModel))
        word.push_back(static_cast<char>(c));
    return word;
}

// Whether the gate takes the least of its inputs (and, nand) or the greatest (or, nor): the
// reference tells them apart by "and" in the word, so that nand is and, nor is or.
bool takesleast(const Values& values)
{
    const std::string word = gateword(values);
    return sameletters(word, "and") || sameletters(word, "nand");
}

// The reference ends the run at its first load on a word it does not know; ours refuses the card.
std::string gaterefusal(const Values& values)
{
    const std::string word = gateword(values);
    if (takesleast(values) || sameletters(word, "or") || sameletters(word, "nor"))
        return {};
    return "multi_input_pwl's model is " + word + ", not and, or, nand or nor";
}

// Straight between the points of the table, level beyond its ends; a point that falls in no
// segment (the abscissas not rising there) gives 0, as the reference's.
Sloped gatetable(std::span<const double> x, std::span<const double> y, double input)
{
    const std::size_t size = x.size();
    if (input <= x[0])
        return { y[0], 0 };
    if (input >= x[size - 1])
        return { y[size - 1], 0 };
    for (std::size_t i = 1; i < size; ++i) {
        if (input > x[i - 1] && input <= x[i]) {
            const double slope = (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
            return { y[i] + slope * (input - x[i]), slope };
        }
    }
    return { 0, 0 };
}

// The slope stands against the input that controls the output; the reference gives none, in
// the small-signal analysis too, where its gate then passes nothing.
void multipwl(Call& call)
{
    double& least = call.kept(0);
    if (call.init)
        least = takesleast(call.values()) ? 1 : 0;
    int32_t control = 0;
    for (int32_t k = 1; k < call.size(In); ++k) {
        const double input = call.input(In, k);
        if (least != 0 ? input < call.input(In, control) : input > call.input(In, control))
            control = k;
    }
    const Sloped out
        = gatetable(call.values().array(GateX), call.values().array(GateY), call.input(In, control));
    if (call.analysis != Analysis::Ac)
        call.output(Out, out.value);
    call.slope(Out, 0, In, control, out.slope);
}

constexpr Behaviour behaviours[] = {
    { "gain", gain },
    { "summer", summer },
    { "mult", mult },
    { "divide", divide },
    { "pwl", pwl, nullptr, pwlstatics },
    { "pwlts", pwlts, nullptr, pwlstatics },
    { "multi_input_pwl", multipwl, nullptr, fixedcount<1>, nullptr, gaterefusal },
};

} // namespace

std::span<const Behaviour> arithmeticbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
