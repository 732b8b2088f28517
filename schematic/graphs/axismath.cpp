/*
 * Numerical helpers for graph axes: rounding values to 1-2-5 steps or powers of ten, stepping to
 * the next grid value on linear or logarithmic scales, and fitting x and y axes to a view's pixel
 * size. linearxaxis and fitprimary choose a division count from the pixels available, scaled by s,
 * round the division with align125, then snap the shown ends to whole ticks or divisions.
 * fitsecondary takes the primary's result so that both y axes share its division count. Zero,
 * inverted or non-finite inputs give fixed defaults instead of NaN.
 */
#include "schematic/graphs/axismath.h"

#include <algorithm>
#include <cmath>

double align125(double v)
{
    if (v == 0 || !std::isfinite(v))
        return 0;
    const double magnitude = std::fabs(v);
    const double decade = std::pow(10.0, std::floor(std::log10(magnitude)));
    const double mantissa = magnitude / decade;
    // The mantissa is rounded up to 1, 2, 5 or 10, with one part in a million of slack so a value
    // a rounding error above a step keeps it: 0.37 has decade 0.1 and mantissa 3.7, giving 0.5; 7
    // gives 10.
    double aligned = 10;
    if (mantissa <= 1 * 1.000001)
        aligned = 1;
    else if (mantissa <= 2 * 1.000001)
        aligned = 2;
    else if (mantissa <= 5 * 1.000001)
        aligned = 5;
    return std::copysign(aligned * decade, v);
}

// The largest power of ten not above |v|: 250 gives 100 and 1000 gives 1000; zero or non-finite
// gives 1 so callers can divide by it.
double round10(double v)
{
    if (v == 0 || !std::isfinite(v))
        return 1;
    double decade = std::pow(10.0, std::floor(std::log10(std::fabs(v))));
    // log10 of an exact power of ten may land just below it.
    if (decade * 10 <= std::fabs(v) * (1 + 1e-12))
        decade *= 10;
    return decade;
}

double nextlinearstep(double v, double step)
{
    if (!(step > 0))
        return v;
    // nextafter lifts v + step by one ulp so a v already on the grid moves a whole step; v = 0.35
    // with step 0.1 gives 0.4.
    return std::floor(std::nextafter(v + step, HUGE_VAL) / step) * step;
}

double prevlinearstep(double v, double step)
{
    if (!(step > 0))
        return v;
    return std::ceil(std::nextafter(v - step, -HUGE_VAL) / step) * step;
}

double nextlogstep(double v)
{
    if (!(v > 0))
        return v;
    const double a = round10(v);
    const double b = std::floor(v * 1.001 / a) * a;
    // Steps through 1, 2, ... 9 of each decade; a v within 0.1% below the next decade floors to
    // ten of its own, so 9.995 gives 20.
    return b / a > 9 ? b + 10 * a : b + a;
}

double prevlogstep(double v)
{
    if (!(v > 0))
        return v;
    const double a = round10(v);
    const double b = std::ceil(v * 0.999 / a) * a;
    // Mirrors nextlogstep downward: 3 gives 2, 2 gives 1, and 1 gives 0.9, stepping into the
    // decade below.
    return b / a < 2 ? b - a / 10 : b - a;
}

namespace {

// The span of a view, never zero or inverted.
double span(double start, double stop)
{
    const double d = stop - start;
    if (d > 0 && std::isfinite(d))
        return d;
    // A zero or inverted span widens to a millionth of start's magnitude, or to 1 when start is
    // zero.
    const double widened = std::fabs(start) * 1e-6;
    return widened > 0 ? widened : 1;
}

// The power of ten of a step's last significant digit: 0.25 gives 0.01, 0.5 gives 0.1.
double lastdigit(double step)
{
    double unit = round10(step);
    // Divides the unit by ten until step is a whole multiple of it, at most 15 times: 0.25 starts
    // at 0.1 and ends at 0.01.
    for (int i = 0; i < 15 && std::fabs(step / unit - std::round(step / unit)) > 1e-6; ++i)
        unit /= 10;
    return unit;
}

} // namespace

int tickdigits(double from, double to, double step)
{
    const double largest = std::max(std::fabs(from), std::fabs(to));
    if (!(step > 0) || !(largest > 0) || !std::isfinite(largest))
        return 3;
    // From 0 to 1000 with step 0.25: round10 gives 1000, lastdigit 0.01, so 5 + 1 = 6 digits;
    // small results are raised to 3.
    const int digits = int(std::lround(std::log10(round10(largest) / lastdigit(step)))) + 1;
    return std::clamp(digits, 3, 15);
}

XAXIS linearxaxis(double start, double stop, int width, double s)
{
    XAXIS axis;
    const double range = span(start, stop);
    stop = start + range;
    const double ratio = std::fabs(start / range);
    // d grows with how many spans start lies from zero: start 1000 over a span of 1 gives d = 5,
    // precision 6.
    int d = ratio > 0 ? int(std::ceil(std::log10(ratio) + 2)) : 0;
    d = std::clamp(d, 0, 15);
    axis.precision = d < 2 ? 3 : d + 1;
    axis.digits = std::max(d, 3);
    width = std::max(width, 1);
    // Each division wants about 30s pixels per digit plus 150s: width 600 at s = 1 with 3 digits
    // gives 600 / 240, so 2 divisions.
    axis.divisions = std::max(1, int(std::floor(width / (30 * s * axis.digits + 150 * s))));
    axis.division = align125(range / axis.divisions);
    axis.tick = axis.division / 10;
    // The 0.0001-tick slack keeps an end lying on a tick within rounding from gaining an extra
    // tick.
    axis.left = std::floor(start / axis.tick + 0.0001) * axis.tick;
    axis.right = std::ceil(stop / axis.tick - 0.0001) * axis.tick;
    if (axis.right <= axis.left)
        axis.right = axis.left + axis.tick;
    axis.perunit = (axis.right - axis.left) / width;
    axis.ticks = int(std::lround((axis.right - axis.left) / axis.tick));
    axis.digits = std::max(axis.digits, tickdigits(axis.left, axis.right, axis.division));
    return axis;
}

XAXIS frequencyxaxis(double start, double stop, int width, double s, bool linear)
{
    // A logarithmic axis needs start > 0 and a span of at least a factor of five; NaN ratios fail
    // the test and fall back to linear.
    if (linear || !(start > 0) || !(stop / start >= 5))
        return linearxaxis(start, stop, width, s);
    XAXIS axis;
    axis.logarithmic = true;
    axis.digits = 3;
    axis.precision = 3;
    width = std::max(width, 1);
    axis.divisions = std::max(1, int(std::floor(width / (240 * s))));
    const double decades = std::log10(stop / start);
    // The factor per division: 10 to 10000 over 3 divisions gives 10.
    axis.ratio = std::pow(10.0, decades / axis.divisions);
    axis.division = axis.ratio;
    axis.tick = axis.ratio;
    axis.left = start;
    axis.right = stop;
    axis.perunit = decades / width;
    return axis;
}

namespace {

// The shown range about min..max on whole divisions; with a margin, an extreme within a twentieth
// of a division of the range's end gets a division more.
void roundrange(YAXIS& axis, double min, double max, bool margin)
{
    // The 0.0001 slack keeps extremes lying on a division from widening the range.
    axis.shownmin = std::floor(min / axis.division + 0.0001) * axis.division;
    axis.shownmax = std::ceil(max / axis.division - 0.0001) * axis.division;
    if (margin && min - axis.shownmin < axis.division * 0.05)
        axis.shownmin -= axis.division;
    if (margin && axis.shownmax - max < axis.division * 0.05)
        axis.shownmax += axis.division;
    if (axis.shownmax <= axis.shownmin)
        axis.shownmax = axis.shownmin + axis.division;
    axis.count = std::max(1, int(std::lround((axis.shownmax - axis.shownmin) / axis.division)));
}

} // namespace

YAXIS fitprimary(double min, double max, int h, double s, bool margin)
{
    YAXIS axis;
    const int n = std::max(1, int(std::floor(h / (140 * s))));
    // Flat data gets a span of 2 so the division is never zero.
    const double range = max - min > 0 ? max - min : 2;
    axis.division = align125(range / n);
    roundrange(axis, min, max, margin);
    axis.perunit = (axis.shownmax - axis.shownmin) / std::max(h, 1);
    axis.minorstep = axis.division;
    axis.digits = tickdigits(axis.shownmin, axis.shownmax, axis.division);
    return axis;
}

YAXIS fitsecondary(double min, double max, const YAXIS& primary, int h, bool margin)
{
    YAXIS axis;
    const double range = max - min > 0 ? max - min : 2;
    axis.division = align125(range * 0.9999 / primary.count);
    roundrange(axis, min, max, margin);
    // A margin may ask for more divisions than the primary has: the next coarser step.
    for (int i = 0; i < 8 && axis.count > primary.count; ++i) {
        axis.division = align125(axis.division * 1.01);
        roundrange(axis, min, max, margin);
    }
    const int d = primary.count - axis.count;
    // Any divisions the secondary lacks are split evenly over both ends: a primary of 5 against 3
    // adds one at each side.
    axis.shownmin -= d * axis.division / 2;
    axis.shownmax += d * axis.division / 2;
    axis.count = primary.count;
    axis.perunit = (axis.shownmax - axis.shownmin) / std::max(h, 1);
    axis.digits = tickdigits(axis.shownmin, axis.shownmax, axis.division);
    return axis;
}

double plotscale(long long width, long long height, double s, double base)
{
    double scale = base;
    const double wide = double(width) * scale / SHEETUNITS;
    // The scale grows until the plot spans at least 900s sheet units across and 675s high; the
    // height check uses the possibly raised scale, and zero sizes are skipped.
    if (wide > 0 && 1.8 * 500 * s > wide)
        scale = 1.8 * 500 * s * SHEETUNITS / double(width);
    const double high = double(height) * scale / SHEETUNITS;
    if (high > 0 && 1.35 * 500 * s > high)
        scale = 1.35 * 500 * s * SHEETUNITS / double(height);
    return scale;
}
