// Controlled oscillators and the one-shot: sine, triangle and square waves whose frequency a control
// input sets through a table, and a pulse of a width the control sets, fired by a clock edge.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/smooth.h"

#include <cmath>
#include <numbers>

namespace nerith::codemodels {

namespace {

// Input and output port indices. The frequency floor applies only below the control table's first
// point, and it keeps the frequency positive there, where the triangle and square divide by it.
constexpr int32_t Control = 0;
constexpr int32_t Out = 1;
constexpr double LowestFrequency = 1e-16;

// The oscillators share their parameters' order: control and frequency tables, output levels.
constexpr int32_t Cntl = parameterof("square", "cntl_array"), Freq = parameterof("square", "freq_array"),
                  Low = parameterof("square", "out_low"), High = parameterof("square", "out_high"),
                  Duty = parameterof("square", "duty_cycle"), Rise = parameterof("square", "rise_time"),
                  Fall = parameterof("square", "fall_time");
// One set of indices serves all three oscillators only because these parameters sit at the same
// positions in each. The assertion fails the build if they part.
static_assert(Cntl == parameterof("sine", "cntl_array") && Freq == parameterof("triangle", "freq_array")
    && High == parameterof("sine", "out_high") && Duty == parameterof("triangle", "duty_cycle"));

// The frequency the control sets.
double frequency(const Call& call)
{
    return lookup(call.values().array(Cntl), call.values().array(Freq), call.input(Control), LowestFrequency);
}

// Slot 0 holds the phase in cycles. AC gives no output, and the operating point sits at the
// levels' midpoint with the phase reset to zero.
void sine(Call& call)
{
    const double low = call.real(Low), high = call.real(High);
    if (call.analysis == Analysis::Ac)
        return;
    if (call.analysis == Analysis::Dc) {
        call.output(Out, (high + low) / 2);
        call.state(0) = 0;
        return;
    }
    // The phase grows by frequency times the step, so a change of control alters the rate but
    // never makes the wave jump. At 1 kHz a 0.25 ms step adds 0.25 cycle, and from phase 0 with
    // levels 0 and 2 the output becomes 1 + sin(pi/2) = 2.
    const double phase = call.state(0) = call.state(0, 1) + frequency(call) * (call.time - call.lasttime);
    call.output(Out, (high - low) / 2 * std::sin(phase * 2.0 * std::numbers::pi) + (high + low) / 2);
}

// The first call of a transient starts the phase at zero.
void startphase(Call& call)
{
    // kept(0) marks that this run's first transient call has passed. It is cleared at init, so
    // each run zeroes the earlier phase exactly once, since the operating point of the triangle
    // and square leaves slot 0 alone.
    double& started = call.kept(0);
    if (call.init)
        started = 0;
    if (call.analysis == Analysis::Transient && started == 0) {
        call.state(0, 1) = 0;
        started = 1;
    }
}

void triangle(Call& call)
{
    const double low = call.real(Low), high = call.real(High), duty = call.real(Duty);
    startphase(call);
    if (call.analysis == Analysis::Ac)
        return;
    if (call.analysis == Analysis::Dc) {
        // Both fall times at -1 fail the fall test, so the first transient call takes the rising
        // branch, ramping from time zero.
        call.state(1) = call.state(2) = -1;
        call.state(3) = 0;
        call.output(Out, low);
        return;
    }
    // Slots: the phase in cycles, the start and end of the falling ramp, the start of the rising one.
    double fallstart = call.state(1, 1), fallend = call.state(2, 1), risestart = call.state(3, 1);
    const double last = call.lasttime, now = call.time;
    const double hertz = frequency(call);
    const double lastphase = call.state(0, 1);
    call.state(0) = lastphase + hertz * (now - last);
    // The fraction of a cycle done at the last time (phase is never negative here, so truncation
    // gives it). The fall runs from phase duty to the cycle's end, and the rise runs from there to
    // duty of the next cycle.
    double cycle = lastphase - static_cast<int>(lastphase);
    if (fallstart <= now && now <= fallend) {
        // Inside the fall, its end is re-aimed at where the phase completes the cycle at the
        // present frequency, and the next rise starts there.
        fallend = last + (1 - cycle) / hertz;
        if (now < fallend)
            call.breakpoint(fallend);
        risestart = fallend;
        call.output(Out, high - (now - fallstart) / (fallend - fallstart) * (high - low));
    } else {
        // Past duty, the next fall belongs to the following cycle. With duty 0.5 at 1 kHz, cycle
        // 0.2 puts the fall at last + 0.3 ms and its end at last + 0.8 ms. Cycle 0.7 becomes -0.3,
        // giving last + 0.8 ms and last + 1.3 ms.
        if (cycle > duty)
            cycle -= 1.0;
        fallstart = last + (duty - cycle) / hertz;
        fallend = last + (1 - cycle) / hertz;
        // Breakpoints make the simulator land on the peak and trough. The peak's breakpoint is
        // asked for while it lies ahead, and on the first step regardless.
        if (now < fallstart || last == 0)
            call.breakpoint(fallstart);
        call.breakpoint(fallend);
        call.output(Out, low + (now - risestart) / (fallstart - risestart) * (high - low));
    }
    call.state(1) = fallstart;
    call.state(2) = fallend;
    call.state(3) = risestart;
}

void square(Call& call)
{
    const double low = call.real(Low), high = call.real(High), duty = call.real(Duty);
    startphase(call);
    if (call.analysis == Analysis::Ac)
        return;
    if (call.analysis == Analysis::Dc) {
        // All four edge times at -1 send the first transient call to the low branch, which
        // schedules the first rise.
        for (int32_t k = 1; k <= 4; ++k)
            call.state(k) = -1;
        call.output(Out, low);
        return;
    }
    // Slots: the phase in cycles, then the rising edge's start and end and the falling edge's.
    double t1 = call.state(1, 1), t2 = call.state(2, 1), t3 = call.state(3, 1), t4 = call.state(4, 1);
    const double last = call.lasttime, now = call.time;
    const double hertz = frequency(call);
    const double lastphase = call.state(0, 1);
    call.state(0) = lastphase + hertz * (now - last);
    double cycle = lastphase - static_cast<int>(lastphase);
    // The rise starts at phase 1 - duty, so the output is high for about duty of each cycle and
    // falls at the cycle's end. Once past that phase the rise moves to the next cycle: with duty
    // 0.25 at 1 kHz and cycle 0.9, cycle becomes -0.1 and the rise starts at last + 0.85 ms.
    auto nextrise = [&] {
        if (cycle > 1 - duty)
            cycle -= 1.0;
        t1 = last + ((1 - duty) - cycle) / hertz;
        t2 = t1 + call.real(Rise);
    };
    // Four cases by where now lies: rising edge, high plateau, falling edge, or low. Each asks for
    // breakpoints at the corners still ahead so no edge is stepped over.
    if (t1 <= now && now <= t2) {
        t3 = last + (1 - cycle) / hertz;
        t4 = t3 + call.real(Fall);
        if (now < t2)
            call.breakpoint(t2);
        call.breakpoint(t3);
        call.breakpoint(t4);
        call.output(Out, low + (now - t1) / (t2 - t1) * (high - low));
    } else if (t2 <= now && now <= t3) {
        t3 = last + (1.0 - cycle) / hertz;
        t4 = t3 + call.real(Fall);
        if (now < t3)
            call.breakpoint(t3);
        call.breakpoint(t4);
        call.output(Out, high);
    } else if (t3 <= now && now <= t4) {
        nextrise();
        if (now < t4)
            call.breakpoint(t4);
        call.breakpoint(t1);
        call.breakpoint(t2);
        call.output(Out, high + (now - t3) / (t4 - t3) * (low - high));
    } else {
        nextrise();
        if (now < t1 || last == 0)
            call.breakpoint(t1);
        call.breakpoint(t2);
        call.output(Out, low);
    }
    call.state(1) = t1;
    call.state(2) = t2;
    call.state(3) = t3;
    call.state(4) = t4;
}

// The one-shot's slots: the pulse's four corners in time, then whether the clock has triggered and
// not yet returned, a trigger waiting, the clock's value, the lock against retriggering and the
// last output.
enum Slot : int32_t { Start, Risen, Falling, Ended, Set, Waiting, Clock, Locked, LastOutput, Slots };

void oneshot(Call& call)
{
    constexpr int32_t Clk = 0, CntlIn = 1, Clear = 2, Pulse = 3;
    constexpr int32_t Widths
        = parameterof("oneshot", "pw_array"),
        Controls = parameterof("oneshot", "cntl_array"), Trigger = parameterof("oneshot", "clk_trig"),
        PosEdge = parameterof("oneshot", "pos_edge_trig"), OutLow = parameterof("oneshot", "out_low"),
        OutHigh = parameterof("oneshot", "out_high"), RiseTime = parameterof("oneshot", "rise_time"),
        RiseDelay = parameterof("oneshot", "rise_delay"), FallDelay = parameterof("oneshot", "fall_delay"),
        FallTime = parameterof("oneshot", "fall_time"), Retrig = parameterof("oneshot", "retrig");
    const std::span<const double> x = call.values().array(Controls), y = call.values().array(Widths);
    const double low = call.real(OutLow), high = call.real(OutHigh), trigger = call.real(Trigger);
    // Ramp times floored at 1 ps keep the ramp interpolation below from dividing by zero.
    const double rise = std::max(call.real(RiseTime), 1e-12), fall = std::max(call.real(FallTime), 1e-12);
    double& started = call.kept(0);
    if (call.init)
        started = 0;
    if (call.analysis == Analysis::Ac)
        return;
    if (call.analysis == Analysis::Dc) {
        for (int32_t k : { Start, Risen, Falling, Ended })
            call.state(k) = -1;
        call.state(Set) = call.state(Locked) = call.state(Waiting) = 0;
        call.state(LastOutput) = low;
        call.output(Pulse, low);
        return;
    }
    double t1 = call.state(Start, 1), t2 = call.state(Risen, 1), t3 = call.state(Falling, 1),
           t4 = call.state(Ended, 1);
    bool set = call.state(Set, 1) != 0, waiting = call.state(Waiting, 1) != 0,
         locked = call.state(Locked, 1) != 0;
    const bool retrig = call.flag(Retrig);
    const double now = call.time;
    double out = low;
    // A connected clear above the trigger level drops any pulse and every flag, leaving the output
    // low.
    if (!call.null(Clear) && call.input(Clear) > trigger) {
        t1 = t2 = t3 = t4 = -1;
        set = locked = waiting = false;
    } else {
        // On the first transient call the earlier clock is taken as zero, so a clock starting
        // above both zero and the trigger counts as a rising edge.
        if (started == 0) {
            call.state(Clock, 1) = 0;
            started = 1;
        }
        const double control = call.null(CntlIn) ? 0 : call.input(CntlIn);
        const double width = lookup(x, y, control, 0);
        const double clock = call.state(Clock) = call.input(Clk);
        const double lastclock = call.state(Clock, 1);
        const bool positive = call.flag(PosEdge);
        const bool rising = clock > lastclock && clock > trigger;
        const bool falling = clock < lastclock && clock < trigger;
        // set latches on the chosen edge and clears on the opposite one, so each edge raises
        // waiting once rather than on every call while the clock stays past the trigger.
        if (!set && (positive ? rising : falling))
            waiting = set = true;
        else if (set && (positive ? falling : rising))
            set = false;
        const double lastout = call.state(LastOutput, 1);
        // A pending trigger with the output at low starts a full pulse of delay, rise, width plus
        // fall delay, then fall. Width 1 us, zero delays, and 1 ns ramps at now 5 us give corners
        // 5, 5.001, 6.001 and 6.002 us.
        if (waiting && lastout - low < 1e-20 && !locked) {
            t1 = now + call.real(RiseDelay);
            t2 = t1 + rise;
            t3 = t2 + width + call.real(FallDelay);
            t4 = t3 + fall;
            locked = !retrig;
            if (now < t1 || call.lasttime == 0)
                call.permanentbreak(t1);
            call.permanentbreak(t2);
            call.permanentbreak(t3);
            call.permanentbreak(t4);
            waiting = false;
        } else if (waiting && lastout - high < 1e-20 && !locked) {
            t3 = now + width + call.real(RiseDelay) + call.real(FallDelay) + rise;
            t4 = t3 + fall;
            call.permanentbreak(t3);
            call.permanentbreak(t4);
            waiting = false;
        }
        // A trigger met while locked is discarded, not held for after the pulse.
        if (waiting && locked)
            waiting = false;
        // Past the end, a non-retriggerable one-shot unlocks so the next trigger can start a
        // pulse.
        if (now < t1)
            out = low;
        else if (now < t2)
            out = low + (now - t1) / (t2 - t1) * (high - low);
        else if (now < t3)
            out = high;
        else if (now < t4)
            out = high + (now - t3) / (t4 - t3) * (low - high);
        else if (!retrig)
            locked = false;
    }
    call.state(Start) = t1;
    call.state(Risen) = t2;
    call.state(Falling) = t3;
    call.state(Ended) = t4;
    call.state(Set) = set;
    call.state(Waiting) = waiting;
    call.state(Locked) = locked;
    call.state(LastOutput) = out;
    call.output(Pulse, out);
}

// For the triangle, square and one-shot, the first count matches the state slots their code uses
// (4, 5 and Slots), and the second matches the one kept value read through kept(0).
constexpr Behaviour behaviours[] = {
    { "sine", sine, fixedcount<1> },
    { "triangle", triangle, fixedcount<4>, fixedcount<1> },
    { "square", square, fixedcount<5>, fixedcount<1> },
    { "oneshot", oneshot, fixedcount<Slots>, fixedcount<1> },
};

} // namespace

// The table has static storage, so the returned span stays valid.
std::span<const Behaviour> sourcebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
