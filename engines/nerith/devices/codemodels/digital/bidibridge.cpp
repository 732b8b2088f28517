// The bridge both ways between analog and event-driven nodes. Its direction is set by `direction`
// (0 digital to analog, 1 analog to digital, 2 both), with 2 by the dir port's state where there is
// one (zero and one as 0 and 1, unknown or missing both ways).
//
// Analog to digital, at each solved point: below in_low a zero, above in_high a one, unknown between
// (or with in_high below in_low, a hysteresis keeping the state between), driven with `strength`
// after the rise or fall delay. Leaving that direction the output goes to high impedance.
//
// Digital to analog, a current into the analog node: the drive (the node's value, or both ways what
// the other drivers give it) sets a notional open-circuit voltage that moves between out_low and
// out_high over t_rise and t_fall; a strong drive sinks or sources through r_stl or r_sth up to
// drive_low and drive_high, which fade as that voltage nears the other rail; a resistive or
// undetermined one through r_low and r_high; high impedance drives nothing. The current itself
// moves toward its target no faster than its range over the same times, so that a step in the
// digital input is a ramp. Each step the drive changed within is taken in its two parts.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace nerith::codemodels {

namespace {

using events::code;
using events::Codes;
using events::Digital;
using events::fromcode;
using events::State;
using events::Strength;

constexpr int32_t A = 0;
constexpr int32_t D = 1;
constexpr int32_t Dir = 2;

constexpr int32_t parameter(std::string_view name)
{
    return parameterof("bidi_bridge", name);
}
constexpr int32_t Forced = parameter("direction");
constexpr int32_t Strengthened = parameter("strength");
constexpr int32_t Smooth = parameter("smooth");
constexpr int32_t InLow = parameter("in_low");
constexpr int32_t InHigh = parameter("in_high");
constexpr int32_t OutLow = parameter("out_low");
constexpr int32_t OutHigh = parameter("out_high");
constexpr int32_t DriveLow = parameter("drive_low");
constexpr int32_t DriveHigh = parameter("drive_high");
constexpr int32_t StrongLow = parameter("r_stl");
constexpr int32_t StrongHigh = parameter("r_sth");
constexpr int32_t ResistiveLow = parameter("r_low");
constexpr int32_t ResistiveHigh = parameter("r_high");
constexpr int32_t RiseTime = parameter("t_rise");
constexpr int32_t FallTime = parameter("t_fall");
constexpr int32_t RiseDelay = parameter("rise_delay");
constexpr int32_t FallDelay = parameter("fall_delay");

// The open-circuit voltage's share of the rails below which the high driver is off, and above which
// the low one is.
constexpr double OffHigh = 0.3;
constexpr double OffLow = 0.7;

// Analog states a port: the output current, the share of the open-circuit voltage, the drive (its
// code shifted so that zero is high impedance, which the past holds before the first point).
constexpr int32_t StatesAPort = 3;
constexpr int32_t Current = 0;
constexpr int32_t Share = 1;
constexpr int32_t Drive = 2;
// Kept over event calls a port: the node's value last seen (zero undetermined), the output posted
// (zero none yet) and one more than the time the node's value last changed (zero never).
constexpr int32_t KeptAPort = 3;
constexpr int32_t Seen = 0;
constexpr int32_t Posted = 1;
constexpr int32_t Changed = 2;

constexpr Digital HighImpedance { State::Unknown, Strength::HighImpedance };
constexpr Digital Undetermined { State::Unknown, Strength::Undetermined };

// A code stored so that a zero reads as `zero`.
double stored(Digital v, Digital zero)
{
    return (code(v) - code(zero) + Codes) % Codes;
}

Digital unstored(double s, Digital zero)
{
    return fromcode((static_cast<int32_t>(s) + code(zero)) % Codes);
}

State direction(const Call& call, int32_t k)
{
    const auto forced = static_cast<State>(call.real(Forced));
    if (forced != State::Unknown)
        return forced;
    return k < call.size(Dir) ? call.level(Dir, k) : State::Unknown;
}

struct Levels {
    double outlow, outhigh, drivelow, drivehigh, rstl, rsth, rlow, rhigh, rise, fall;
    int32_t smooth;
};

Levels levels(const Call& call)
{
    return { call.real(OutLow), call.real(OutHigh), call.real(DriveLow), call.real(DriveHigh),
        call.real(StrongLow), call.real(StrongHigh), call.real(ResistiveLow), call.real(ResistiveHigh),
        call.real(RiseTime), call.real(FallTime), static_cast<int32_t>(call.real(Smooth)) };
}

// The open-circuit share after `interval` of `drive`, from `share`.
double movedshare(const Levels& l, Digital drive, double share, double interval)
{
    if (drive.state == State::Zero)
        return std::max(0.0, share - interval / l.fall);
    if (drive.state == State::One)
        return std::min(1.0, share + interval / l.rise);
    if (drive.strength == Strength::HighImpedance)
        return 0.5;
    // Both drivers on: a strong pair settles toward the stronger, a resistive one at its divider.
    double target = l.rlow / (l.rlow + l.rhigh);
    if (drive.strength == Strength::Strong)
        target = l.drivehigh > l.drivelow ? 1.0 : (l.drivehigh < l.drivelow ? 0.0 : 0.5);
    if (share < target)
        return std::min(target, share + interval / l.rise);
    return std::max(target, share - interval / l.fall);
}

struct Target {
    double current = 0;
    double slope = 0;
    double range = 0; // the current a full transition spans
};

// The current `drive` pulls from the analog node at `in`, the open-circuit share being `share`.
Target target(const Levels& l, Digital drive, double share, double in)
{
    const double voc01 = l.smooth > 0 ? smoothstep(share, 0, 0, 1, 1).value : share;
    double highmost = std::max(0.0, l.drivehigh * (voc01 - OffHigh) / (1 - OffHigh));
    double lowmost = std::max(0.0, l.drivelow * (OffLow - voc01) / OffLow);
    if (l.smooth > 1) {
        highmost = smoothstep(highmost, 0, 0, l.drivehigh, l.drivehigh).value;
        lowmost = smoothstep(lowmost, 0, 0, l.drivelow, l.drivelow).value;
    }
    const double voc = l.outlow + (l.outhigh - l.outlow) * voc01;
    Target t;
    switch (drive.strength) {
    case Strength::Strong: {
        t.range = l.drivehigh + l.drivelow;
        const double conductance = drive.state == State::Zero
            ? 1 / l.rstl
            : (drive.state == State::One ? 1 / l.rsth : (l.rstl + l.rsth) / (l.rstl * l.rsth));
        t = { (in - voc) * conductance, conductance, t.range };
        if (t.current > lowmost)
            t = { lowmost, 0, t.range };
        else if (t.current < -highmost)
            t = { -highmost, 0, t.range };
        return t;
    }
    case Strength::Resistive:
    case Strength::Undetermined:
        t.range = l.outhigh / l.rhigh + l.outlow / l.rlow;
        if (drive.state == State::Zero && in >= voc)
            t = { (in - voc) / l.rlow, 1 / l.rlow, t.range };
        else if (drive.state == State::One && in <= voc)
            t = { (in - voc) / l.rhigh, 1 / l.rhigh, t.range };
        else if (drive.state == State::Unknown) {
            if (in < l.outlow)
                t = { (in - l.outhigh) / l.rhigh, 1 / l.rhigh, t.range };
            else if (in >= l.outhigh)
                t = { (in - l.outlow) / l.rlow, 1 / l.rlow, t.range };
            else {
                const double both = 1 / l.rlow + 1 / l.rhigh;
                t = { (in - voc) * both, both, t.range };
            }
        }
        return t;
    case Strength::HighImpedance:
        t.range = std::max(l.drivehigh, l.drivelow);
        return t;
    }
    return t;
}

double changetime(Call& call, int32_t k)
{
    return call.eventkept(k * KeptAPort + Changed) - 1;
}

// The transition a drive of that state takes.
double transition(const Levels& l, State s)
{
    return s == State::Zero ? l.fall : (s == State::One ? l.rise : std::min(l.rise, l.fall));
}

void analog(Call& call)
{
    const Levels l = levels(call);
    const bool transient = call.analysis == Analysis::Transient;
    const double now = transient ? call.time : 0;
    const double last = transient ? call.lasttime : 0;
    for (int32_t k = 0; k < call.size(A); ++k) {
        const int32_t base = k * StatesAPort;
        const State way = direction(call, k);
        if (way == State::One) {
            call.state(base + Current) = 0;
            call.state(base + Share) = 0.5;
            continue;
        }
        const Digital drive = way == State::Unknown ? call.probe(D, k, HighImpedance) : call.digital(D, k);
        call.state(base + Drive) = stored(drive, HighImpedance);
        const Digital before = unstored(call.state(base + Drive, 1), HighImpedance);
        const double in = call.input(A, k);
        const double changed = changetime(call, k);
        const double span = now - last;
        const double iota = span * 1e-6;
        // The drive over the step: the old one alone, the new one alone, or each over its part.
        std::array<std::pair<Digital, double>, 2> parts {};
        int32_t count = 1;
        if (now - changed < iota)
            parts[0] = { before, span };
        else if (changed - last < iota)
            parts[0] = { drive, span };
        else {
            parts = { std::pair { before, changed - last }, std::pair { drive, now - changed } };
            count = 2;
        }
        double out = call.state(base + Current, 1);
        double share = call.state(base + Share, 1);
        double slope = 0;
        for (int32_t part = 0; part < count; ++part) {
            const auto [value, interval] = parts[static_cast<std::size_t>(part)];
            share = movedshare(l, value, share, interval);
            const Target t = target(l, value, share, in);
            slope = t.slope;
            // The time the whole move to the target takes at the transition's pace.
            const double needed = t.range > 0
                ? std::fabs((t.current - out) * (t.current > out ? l.rise : l.fall) / t.range)
                : 0;
            out = needed > interval ? out + (t.current - out) * interval / needed : t.current;
        }
        if (slope != 0)
            call.partial(A, k, A, k, slope);
        call.output(A, k, out);
        call.state(base + Current) = out;
        call.state(base + Share) = share;
        // A change the step starts from or lands on: the transition ends at a break point.
        const Digital seen = unstored(call.eventkept(k * KeptAPort + Seen), Undetermined);
        if (transient && changed >= last - iota)
            call.permanentbreak(changed + transition(l, seen.state) * 1.0001);
    }
}

State threshold(const Call& call, double in, State held)
{
    const double low = call.real(InLow);
    const double high = call.real(InHigh);
    if (high < low)
        return in > low ? State::One : (in < high ? State::Zero : held);
    return in < low ? State::Zero : (in > high ? State::One : State::Unknown);
}

void digital(Call& call)
{
    const double rise = call.real(RiseDelay);
    const double fall = call.real(FallDelay);
    const auto strength = static_cast<Strength>(call.real(Strengthened));
    const bool transient = call.analysis == Analysis::Transient;
    for (int32_t k = 0; k < call.size(A); ++k) {
        const int32_t base = k * KeptAPort;
        const State way = direction(call, k);
        const Digital node = call.digital(D, k);
        if (way != State::One && node != unstored(call.eventkept(base + Seen), Undetermined)) {
            call.eventkept(base + Seen) = stored(node, Undetermined);
            call.eventkept(base + Changed) = call.time + 1;
            if (transient)
                call.eventbreak(call.time);
        }
        const double posted = call.eventkept(base + Posted);
        const Digital last = posted > 0 ? fromcode(static_cast<int32_t>(posted) - 1) : HighImpedance;
        if (way == State::Zero) {
            // The output starts at high impedance, posted once.
            if (posted > 0 && last.strength == Strength::HighImpedance)
                continue;
            call.eventkept(base + Posted) = code(HighImpedance) + 1;
            call.drive(D, k, HighImpedance, std::max(rise, fall));
            continue;
        }
        const State held = posted > 0 ? last.state : State::Unknown;
        const State s = threshold(call, call.input(A, k), held);
        if (posted > 0 && s == last.state)
            continue;
        const Digital value { s, strength };
        call.eventkept(base + Posted) = code(value) + 1;
        call.drive(D, k, value, s == State::Zero ? fall : (s == State::One ? rise : std::min(rise, fall)));
    }
}

void bidibridge(Call& call)
{
    if (call.event)
        digital(call);
    else if (call.analysis != Analysis::Ac)
        analog(call);
}

std::string refusal(const Values& values)
{
    if (values.ports[A] == values.ports[D])
        return {};
    return std::to_string(values.ports[A]) + " analog ports but " + std::to_string(values.ports[D])
        + " digital ones";
}

int32_t states(const Values& values)
{
    return values.ports[A] * StatesAPort;
}

int32_t kept(const Values& values)
{
    return values.ports[A] * KeptAPort;
}

constexpr Behaviour behaviours[] = {
    { "bidi_bridge", bidibridge, states, nullptr, kept, refusal },
};

} // namespace

std::span<const Behaviour> bidibridgebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
