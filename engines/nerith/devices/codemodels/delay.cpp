// delay: the input sampled once a print step into a ring of samples, read back a whole number of
// steps later; the delay fixed, or set between delmin and delmax by the control input.
#include "engines/nerith/devices/codemodels/codemodel.h"

#include "engines/nerith/ckt.h"

#include <algorithm>
#include <cmath>

namespace nerith::codemodels {

namespace {

constexpr int32_t In = 0, Out = 1, Control = 2;
constexpr int32_t Delay = parameterof("delay", "delay"), BufferSize = parameterof("delay", "buffer_size"),
                  Controlled = parameterof("delay", "has_delay_cnt"), DelMin = parameterof("delay", "delmin"),
                  DelMax = parameterof("delay", "delmax");
// Kept: where the next sample goes and where the output reads, the samples taken, the input at time
// 0, the step and the bounds of a controlled delay, then the ring.
constexpr int32_t Write = 0, Read = 1, Taken = 2, Start = 3, Step = 4, Least = 5, Most = 6, Ring = 7;

// The transient's print step and stop time, and the ring as long as the run's samples unless given.
void start(Call& call)
{
    const double step = call.ckt->sourcestep, stop = call.ckt->sourcestop;
    const double size
        = call.values().isgiven(BufferSize) ? call.real(BufferSize) : std::floor(stop / step) + 1;
    call.keep(static_cast<std::size_t>(Ring + std::max(size, 1.0)));
    call.kept(Step) = step;
    const double least = std::min(call.real(DelMin), stop);
    call.kept(Least) = least;
    call.kept(Most)
        = std::max(call.values().isgiven(DelMax) ? std::min(call.real(DelMax), stop) : stop, least);
}

void delay(Call& call)
{
    const double input = call.input(In);
    const bool controlled = call.flag(Controlled);
    // Outside a transient's run there is no print step to sample by: the input passes.
    if (call.analysis == Analysis::Ac || (call.real(Delay) <= 0 && !controlled)
        || call.ckt->sourcestep <= 0) {
        call.output(Out, input);
        call.slope(Out, In, 1);
        return;
    }
    if (call.init || call.kept(Step) != call.ckt->sourcestep)
        start(call);
    const double step = call.kept(Step);
    const auto size = static_cast<int64_t>(call.statics.size()) - Ring;
    double delay = call.real(Delay) < step ? 0.0 : call.real(Delay);
    if (call.time == 0)
        call.kept(Start) = input;
    // The first call at or after each step's time samples the input.
    if (call.time >= call.kept(Taken) * step) {
        auto& write = call.kept(Write);
        call.kept(Ring + static_cast<int32_t>(write)) = input;
        write = static_cast<double>((static_cast<int64_t>(write) + 1) % size);
        call.kept(Taken) += 1;
    }
    if (controlled) {
        const double control = call.null(Control) ? 0.0 : std::clamp(call.input(Control), 0.0, 1.0);
        delay = call.kept(Least) + (call.kept(Most) - call.kept(Least)) * control;
    }
    if (call.time < delay) {
        call.output(Out, call.kept(Start));
    } else if (delay == 0) {
        call.output(Out, input);
        call.slope(Out, In, 1);
    } else {
        call.output(Out, call.kept(Ring + static_cast<int32_t>(call.kept(Read))));
    }
    // Where the next call reads: the sample the delay, rounded to a step, lies back.
    const auto back = static_cast<int64_t>((delay + 0.5 * step) / step);
    call.kept(Read)
        = static_cast<double>(((static_cast<int64_t>(call.kept(Write)) - back) % size + size) % size);
}

constexpr Behaviour behaviours[] = {
    { "delay", delay, nullptr, fixedcount<Ring + 1> },
};

} // namespace

std::span<const Behaviour> delaybehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
