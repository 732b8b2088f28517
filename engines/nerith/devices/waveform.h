#pragma once

#include "engines/nerith/devices/randomsource.h"
#include "engines/nerith/parameters.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

struct IFcircuit;

namespace nerith {

// The time function of an independent source, from the vector set on its "pulse", "sine", "exp",
// "sffm", "am" or "pwl" parameter. The vector is kept by reference (its owner keeps it alive), so the
// source reads the caller's array; values left out, or given as 0 where 0 means nothing, take
// their defaults from the transient's step and stop time:
//   pulse V1 V2 TD TR TF PW PER   TR, TF: the step; PW, PER: the stop time (PER: no repetition)
//   sine  VO VA FREQ TD THETA PHASE  FREQ: 1 / stop time; PHASE in degrees
//   exp   V1 V2 TD1 TAU1 TD2 TAU2 TD1, TAU1, TAU2: the step; TD2: TD1 + the step
//   sffm  VO VA FC MDI FS         FC, FS: 1 / stop time
//   port  a radio-frequency port's cosine of amplitude sqrt(4 PWR Z0), set by its source (setport)
//   am    VA VO MF FC TD PHASEC PHASES  MF: 1 / stop time; VA (VO + sin(signal)) sin(carrier) from
//                                 TD on, 0 before; phases in degrees; no break points
//   trnoise, trrandom             random functions (randomsource.h), the DC value added when given
//   pwl   T1 V1 T2 V2 ...         times ascending; the first value before T1, the last after the end;
//                                 with TD= the points are delayed, with R= the stretch from that
//                                 point's time to the last repeats
class Waveform {
public:
    enum class Shape : int32_t { None, Pulse, Sine, Exp, Sffm, Pwl, Am, Port, Trnoise, Trrandom };

    // Takes the vector for `shape`: 0, or E_BADVALUE for more values than the shape has, a pwl
    // vector of an odd count, or times out of order or not finite.
    int set(Shape shape, const IFvector& vector);
    bool given() const { return shape_ != Shape::None; }
    // Whether the DC value, when given, adds to the function in a transient.
    bool addsdc() const { return shape_ == Shape::Trnoise || shape_ == Shape::Trrandom; }
    // The source's name, which seeds its random functions and names it in warnings; it must live
    // as long as the waveform.
    void identify(const char* name);
    const char* name() const { return name_; }
    // Makes the function amplitude cos(2 pi frequency t + phase), phase in degrees, in place of any
    // other.
    void setport(double amplitude, double frequency, double phase);
    // A pwl's delay (TD=) and the time its repetition starts from (R=; negative: none).
    void setdelay(double delay) { delay_ = delay; }
    int setrepeat(double from);
    // Takes the defaults of the run: the transient's step and stop time (0: none). False when a
    // noise source cannot make the 1/f noise of so long a run and leaves it out.
    bool resolve(double step, double stop);
    // The value at `time`.
    double value(double time) const;
    // The first break point of the function after `time`; infinite when none is left.
    double nextbreak(double time) const;

private:
    double at(int32_t index) const { return index < count_ ? values_[index] : 0; }
    // A pwl's time relative to its points (delay and repetition taken out), and the time its cycle
    // starts at; `at` after the last point starts the next cycle.
    double pwltime(double time, double& base) const;
    // The index of a pwl's first point after `time` (the count of points when none is).
    int32_t firstpointafter(double time) const;

    Shape shape_ = Shape::None;
    const double* values_ = nullptr;
    int32_t count_ = 0;
    double p_[7] {}; // the resolved parameters of every shape but pwl, in vector order
    double delay_ = 0; // pwl
    double repeat_ = -1; // pwl; negative: no repetition
    RandomSource random_; // trnoise, trrandom
    const char* name_ = "";
};

// The value of a source with waveform `wave` and DC value `dc` at the present point: the DC value
// in a DC operating point or transfer curve when it was given (or there is no waveform), else the
// waveform at the present time of a transient, at 0 otherwise.
double sourcevalue(const IFcircuit& ckt, const Waveform& wave, double dc, bool dcgiven);

// At the start of a transient: the waveform takes the run's defaults and sets its first break point.
void startwaveform(IFcircuit& ckt, Waveform& wave);
// After an accepted point: the waveform's next break point.
void breakahead(IFcircuit& ckt, const Waveform& wave);

// The parameter ids a source's waveforms share.
inline constexpr int32_t SourceSine = 2;
inline constexpr int32_t SourcePulse = 3;
inline constexpr int32_t SourceExp = 4;
inline constexpr int32_t SourceSffm = 5;
inline constexpr int32_t SourcePwl = 6;
inline constexpr int32_t SourceAm = 32;
inline constexpr int32_t SourceTrnoise = 33;
inline constexpr int32_t SourceTrrandom = 34;
inline constexpr int32_t SourcePwlDelay = 30;
inline constexpr int32_t SourcePwlRepeat = 31;

template <auto Wave, Waveform::Shape Shape, class Owner = typename MemberOf<decltype(Wave)>::Owner>
int setwaveform(Owner& owner, const IFvalue& value)
{
    return (owner.*Wave).set(Shape, value.v);
}

template <auto Wave, class Owner = typename MemberOf<decltype(Wave)>::Owner>
int setpwldelay(Owner& owner, const IFvalue& value)
{
    if (!std::isfinite(value.rValue))
        return E_BADVALUE;
    (owner.*Wave).setdelay(value.rValue);
    return 0;
}

template <auto Wave, class Owner = typename MemberOf<decltype(Wave)>::Owner>
int setpwlrepeat(Owner& owner, const IFvalue& value)
{
    return (owner.*Wave).setrepeat(value.rValue);
}

// The rows of a pwl's delay and repetition.
template <auto Wave> constexpr auto pwldelay()
{
    return settable<&setpwldelay<Wave>>("td", SourcePwlDelay, IF_REAL, "Delay of the piecewise linear source");
}
template <auto Wave> constexpr auto pwlrepeat()
{
    return settable<&setpwlrepeat<Wave>>(
        "r", SourcePwlRepeat, IF_REAL, "Time of the piecewise linear source it repeats from");
}

// The hooks of an independent source whose load record points to its waveform (`Hot::wave`): the
// waveform starts with each run and sets the breakpoints ahead of each accepted point.
struct WaveformHooks {
    template <class Hot> static void begin(IFcircuit& ckt, std::span<Hot> list)
    {
        for (const Hot& h : list)
            startwaveform(ckt, *h.wave);
    }

    template <class Hot> static void accept(IFcircuit& ckt, std::span<const Hot> list)
    {
        for (const Hot& h : list)
            breakahead(ckt, *h.wave);
    }
};

// The row of a source's waveform parameter: a vector of reals that makes `Wave` of that shape.
template <auto Wave, Waveform::Shape Shape>
constexpr auto waveform(const char* keyword, int32_t id, const char* description)
{
    return settable<&setwaveform<Wave, Shape>>(keyword, id, IF_REAL | IF_VECTOR, description);
}

// The descriptions of a source's waveform rows that name its values.
struct WaveformTexts {
    const char* sine;
    const char* pulse;
    const char* exp;
    const char* sffm;
    const char* pwl;
    const char* am;
};

// The rows of every waveform of a source's `Wave` and of a pwl's delay and repetition.
template <auto Wave> constexpr auto waveformrows(const WaveformTexts& text)
{
    using Shape = Waveform::Shape;
    return std::array {
        waveform<Wave, Shape::Sine>("sine", SourceSine, text.sine),
        waveform<Wave, Shape::Pulse>("pulse", SourcePulse, text.pulse),
        waveform<Wave, Shape::Exp>("exp", SourceExp, text.exp),
        waveform<Wave, Shape::Sffm>("sffm", SourceSffm, text.sffm),
        waveform<Wave, Shape::Pwl>("pwl", SourcePwl, text.pwl),
        waveform<Wave, Shape::Am>("am", SourceAm, text.am),
        waveform<Wave, Shape::Trnoise>(
            "trnoise", SourceTrnoise, "Transient noise source: NA TS NALPHA NAMP RTSAM RTSCAPT RTSEMT"),
        waveform<Wave, Shape::Trrandom>(
            "trrandom", SourceTrrandom, "Random source: TYPE TS TD PARAM1 PARAM2"),
        pwldelay<Wave>(),
        pwlrepeat<Wave>(),
    };
}

} // namespace nerith
