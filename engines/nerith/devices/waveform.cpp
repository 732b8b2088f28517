/*
 * Evaluates an independent source's time function and its break points for the transient. set
 * checks the caller's vector and keeps a pointer to it. resolve copies the values into p_, putting
 * run-dependent defaults in place of zeros. value and nextbreak then read p_, the pwl points or
 * the random source. set resolves with step and stop 0, so defaults that depend on the run appear
 * only once startwaveform resolves with the circuit's step and stop. sourcevalue chooses between
 * the DC value and the waveform by analysis mode. breakahead adds the next corner after each
 * accepted point.
 */
#include "engines/nerith/devices/waveform.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace nerith {

namespace {

// Infinity stands for "no break left": nextbreak returns it and breakahead adds a break only when
// the time is below it.
constexpr double Never = std::numeric_limits<double>::infinity();

// The most values each shape takes. Shapes not listed get no limit here; a pwl's count is checked
// separately in set.
int32_t capacity(Waveform::Shape shape)
{
    switch (shape) {
    case Waveform::Shape::Pulse:
    case Waveform::Shape::Am:
        return 7;
    case Waveform::Shape::Exp:
    case Waveform::Shape::Sine:
        return 6;
    case Waveform::Shape::Sffm:
        return 5;
    default:
        return std::numeric_limits<int32_t>::max();
    }
}

// A 0 counts as not given, so an explicit 0 also takes the default: a pulse TR of 0 with a step of
// 1e-9 becomes 1e-9.
double orelse(double value, double fallback)
{
    return value != 0 ? value : fallback;
}

// The earliest of `times` (each offset by `base`) after `time`.
template <std::size_t N> double earliestafter(double time, double base, const double (&times)[N])
{
    // The test is strictly after, so a corner exactly at `time` is skipped and the break just
    // reached is not added again: time 1, base 0 and offsets {0, 1, 2} give 2.
    double earliest = Never;
    for (double offset : times) {
        const double at = base + offset;
        if (at > time)
            earliest = std::min(earliest, at);
    }
    return earliest;
}

} // namespace

int Waveform::set(Shape shape, const IFvector& vector)
{
    const int32_t count = vector.numValue;
    // Random shapes keep their values inside random_, so values_ and count_ are cleared and at()
    // yields 0 for them.
    if (shape == Shape::Trnoise || shape == Shape::Trrandom) {
        const auto kind = shape == Shape::Trnoise ? RandomSource::Kind::Noise : RandomSource::Kind::Steps;
        if (int code = random_.set(kind, vector.vec.rVec, count))
            return code;
        shape_ = shape;
        values_ = nullptr;
        count_ = 0;
        return 0;
    }
    // A null pointer is accepted only with a count of 0.
    if (count < 0 || count > capacity(shape) || (count > 0 && !vector.vec.rVec))
        return E_BADVALUE;
    const double* values = vector.vec.rVec;
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return E_BADVALUE;
    }
    // A pwl needs whole time and value pairs with times that never decrease. Equal times are
    // allowed and make a step, which value handles with its t1 > t0 test.
    if (shape == Shape::Pwl) {
        if (count < 2 || count % 2 != 0)
            return E_BADVALUE;
        for (int32_t i = 2; i < count; i += 2) {
            if (values[i] < values[i - 2])
                return E_BADVALUE;
        }
    }
    shape_ = shape;
    values_ = values;
    count_ = count;
    // With step and stop 0 every default is 0, so the shape can be evaluated before a run supplies
    // its defaults.
    resolve(0, 0);
    return 0;
}

void Waveform::identify(const char* name)
{
    name_ = name;
    // The name is hashed with 64-bit FNV-1a, so a given name always seeds the random source alike
    // and its noise repeats from run to run.
    uint64_t hash = 1469598103934665603ULL;
    for (const char* c = name; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
    random_.seed(hash);
}

void Waveform::setport(double amplitude, double frequency, double phase)
{
    // These three values survive resolve, which returns before touching p_ for Port.
    shape_ = Shape::Port;
    values_ = nullptr;
    count_ = 0;
    p_[0] = amplitude;
    p_[1] = frequency;
    p_[2] = phase;
}

int Waveform::setrepeat(double from)
{
    // Only non-negative finite times are taken, so a negative repeat_ can only be the initial
    // "none".
    if (!std::isfinite(from) || from < 0)
        return E_BADVALUE;
    repeat_ = from;
    return 0;
}

int32_t Waveform::firstpointafter(double time) const
{
    // A binary search for the first point whose time is strictly greater than `time`. With times
    // {0, 1, 1, 2} and a time of 1 it returns 3, past both equal points.
    int32_t low = 0;
    int32_t high = count_ / 2;
    while (low < high) {
        const int32_t middle = (low + high) / 2;
        if (values_[2 * middle] > time)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

double Waveform::pwltime(double time, double& base) const
{
    base = delay_;
    double t = time - delay_;
    const double end = values_[count_ - 2];
    // Folding happens only when the repeated stretch has length and the time has reached the last
    // point. With points at 0, 1 and 3, R=1, no delay and a time of 6: span 2, cycles floor(5 / 2)
    // = 2, t = 2 and base 4. The end itself maps to the repeat start of the next cycle.
    if (repeat_ >= 0 && end > repeat_ && t >= end) {
        const double span = end - repeat_;
        const double cycles = std::floor((t - repeat_) / span);
        base += cycles * span;
        t -= cycles * span;
    }
    return t;
}

bool Waveform::resolve(double step, double stop)
{
    // The random source's result passes through, so startwaveform can warn when it leaves out the
    // 1/f noise.
    if (shape_ == Shape::Trnoise || shape_ == Shape::Trrandom)
        return random_.start(stop);
    if (shape_ == Shape::Port)
        return true;
    // With no stop time the frequency default is 0.
    const double frequency = stop > 0 ? 1 / stop : 0;
    // Values beyond the vector's count come in as 0 through at(), and so take their defaults
    // below.
    for (int32_t i = 0; i < 7; ++i)
        p_[i] = at(i);
    switch (shape_) {
    case Shape::Pulse:
        p_[3] = orelse(p_[3], step);
        p_[4] = orelse(p_[4], step);
        p_[5] = orelse(p_[5], stop);
        p_[6] = orelse(p_[6], stop);
        break;
    case Shape::Sine:
        p_[2] = orelse(p_[2], frequency);
        break;
    case Shape::Exp:
        p_[2] = orelse(p_[2], step);
        p_[3] = orelse(p_[3], step);
        // TD2 is derived after TD1 took its own default: a TD1 of 0 with a step of 1e-9 makes TD1
        // 1e-9 and TD2 2e-9.
        p_[4] = orelse(p_[4], p_[2] + step);
        p_[5] = orelse(p_[5], step);
        break;
    case Shape::Sffm:
        p_[2] = orelse(p_[2], frequency);
        p_[4] = orelse(p_[4], frequency);
        break;
    case Shape::Am:
        p_[2] = orelse(p_[2], frequency);
        break;
    default:
        break;
    }
    return true;
}

double Waveform::value(double time) const
{
    const double* p = p_;
    switch (shape_) {
    case Shape::Pulse: {
        const double v1 = p[0], v2 = p[1], rise = p[3], fall = p[4], width = p[5], period = p[6];
        // The time is measured from the delay, and the first value holds until then.
        double t = time - p[2];
        if (t <= 0)
            return v1;
        // The end of a period still belongs to it: a pulse whose rise and width fill the period
        // holds its value there rather than starting the next one.
        if (period > 0 && t > period) {
            t = std::fmod(t, period);
            if (t == 0)
                t = period;
        }
        // A linear rise from V1 to V2; with V1 0, V2 1, rise 2 and t 1 the value is 0.5. A rise of
        // 0 skips this branch, because t is positive here.
        if (t < rise)
            return v1 + (v2 - v1) * t / rise;
        // The end of the width belongs to the high level, inclusive.
        if (t <= rise + width)
            return v2;
        if (t < rise + width + fall)
            return v2 + (v1 - v2) * (t - rise - width) / fall;
        return v1;
    }
    case Shape::Sine: {
        // The phase is in degrees, any value; before the delay the source stands at its phase.
        const double t = std::max(time - p[3], 0.0);
        const double phase = p[5] * std::numbers::pi / 180;
        // THETA damps the amplitude as exp(-THETA t) from the delay on.
        return p[0] + p[1] * std::exp(-t * p[4]) * std::sin(2 * std::numbers::pi * p[2] * t + phase);
    }
    case Shape::Exp: {
        const double v1 = p[0], v2 = p[1], delay1 = p[2], tau1 = p[3], delay2 = p[4], tau2 = p[5];
        double v = v1;
        // expm1 keeps the small changes just after a delay accurate. The second term, from TD2 on,
        // pulls the value back toward V1, adding to the first.
        if (time > delay1)
            v += (v2 - v1) * -std::expm1(-(time - delay1) / tau1);
        if (time > delay2)
            v += (v1 - v2) * -std::expm1(-(time - delay2) / tau2);
        return v;
    }
    case Shape::Sffm: {
        const double carrier = 2 * std::numbers::pi * p[2] * time;
        const double signal = 2 * std::numbers::pi * p[4] * time;
        // p[3] is the modulation index: the phase deviation of the carrier in radians.
        return p[0] + p[1] * std::sin(carrier + p[3] * std::sin(signal));
    }
    case Shape::Am: {
        const double t = time - p[4];
        if (t <= 0)
            return 0;
        const double degrees = std::numbers::pi / 180;
        const double signal = std::sin(2 * std::numbers::pi * p[2] * t + p[6] * degrees);
        const double carrier = std::sin(2 * std::numbers::pi * p[3] * t + p[5] * degrees);
        return p[0] * (p[1] + signal) * carrier;
    }
    case Shape::Trnoise:
    case Shape::Trrandom:
        return random_.value(time);
    case Shape::Port:
        return p[0] * std::cos(2 * std::numbers::pi * p[1] * time + p[2] * std::numbers::pi / 180);
    case Shape::Pwl: {
        const int32_t points = count_ / 2;
        const double* v = values_;
        double base = 0;
        time = pwltime(time, base);
        // Before the first point the first value holds, and past the last point the last value
        // holds.
        if (time <= v[0])
            return v[1];
        if (time >= v[2 * (points - 1)])
            return v[2 * points - 1];
        // The segment [k - 1, k] holding the time: k the first point after it.
        const int32_t low = firstpointafter(time);
        const double t0 = v[2 * low - 2], v0 = v[2 * low - 1], t1 = v[2 * low], v1 = v[2 * low + 1];
        return t1 > t0 ? v0 + (v1 - v0) * (time - t0) / (t1 - t0) : v1;
    }
    case Shape::None:
        break;
    }
    return 0;
}

double Waveform::nextbreak(double time) const
{
    const double* p = p_;
    switch (shape_) {
    case Shape::Pulse: {
        // The corners are offsets from the start of a period: the start, the end of the rise, the
        // end of the width and the end of the fall.
        const double corners[] = { 0, p[3], p[3] + p[5], p[3] + p[5] + p[4] };
        const double delay = p[2];
        const double period = p[6];
        if (time < delay || !(period > 0))
            return earliestafter(time, delay, corners);
        // Both the current cycle and the next are searched, since every corner of the current one
        // may be past. With delay 0, period 10, corners {0, 1, 5, 6} and time 7, cycle 0 has none
        // left and the next gives 10.
        const double cycle = std::floor((time - delay) / period);
        return std::min(earliestafter(time, delay + cycle * period, corners),
            earliestafter(time, delay + (cycle + 1) * period, corners));
    }
    case Shape::Trnoise:
    case Shape::Trrandom:
        return random_.nextbreak(time);
    case Shape::Exp: {
        // Only the two delays are corners; the exponentials themselves are smooth.
        const double corners[] = { p[2], p[4] };
        return earliestafter(time, 0, corners);
    }
    case Shape::Pwl: {
        // The first point after the time; past the last point a repeating source goes on with the
        // first point after its repetition's start.
        double base = 0;
        const double t = pwltime(time, base);
        const int32_t next = firstpointafter(t);
        if (next < count_ / 2)
            return base + values_[2 * next];
        const double end = values_[count_ - 2];
        // Without a repetition nothing follows the last point.
        if (repeat_ < 0 || !(end > repeat_))
            return Never;
        const int32_t again = firstpointafter(repeat_);
        return base + (end - repeat_) + values_[2 * again];
    }
    // A sine's start at its delay is no break point, as the reference makes none: the truncation
    // error finds the corner, and the steps stay the reference's.
    default:
        return Never;
    }
}

void startwaveform(IFcircuit& ckt, Waveform& wave)
{
    if (!wave.given())
        return;
    // A false result only warns: the run goes on with the noise left out.
    if (!wave.resolve(ckt.sourcestep, ckt.sourcestop))
        note(ERR_WARNING, "%s: too many steps of TS for its 1/f noise: the run goes without it", wave.name());
    breakahead(ckt, wave);
}

void breakahead(IFcircuit& ckt, const Waveform& wave)
{
    // While the circuit is settling, no break point is added.
    if (ckt.settling)
        return;
    const double next = wave.nextbreak(ckt.time);
    if (next < Never)
        addbreak(ckt, next);
}

double sourcevalue(const IFcircuit& ckt, const Waveform& wave, double dc, bool dcgiven)
{
    if (!wave.given())
        return dc;
    // In DC operating point and transfer curve modes a given DC value overrides the waveform.
    if ((ckt.mode & (MODE_DCOP | MODE_DCTRANCURVE)) && dcgiven)
        return dc;
    // Outside a transient, or while settling, the waveform is evaluated at time 0.
    const double value = wave.value((ckt.mode & MODE_TRAN) && !ckt.settling ? ckt.time : 0);
    // Only the random shapes add the DC value; every other shape replaces it.
    return wave.addsdc() && dcgiven ? value + dc : value;
}

} // namespace nerith
