// The frequency divider: it counts the rising edges of its input from i_count, rises at the first
// count of each cycle of div_factor edges and falls after high_cycles of them.
#include "engines/nerith/devices/codemodels/codemodel.h"

namespace nerith::codemodels {

namespace {

using events::State;
using events::Strength;

constexpr int32_t In = 0;
constexpr int32_t Out = 1;
constexpr int32_t Factor = parameterof("d_fdiv", "div_factor"), High = parameterof("d_fdiv", "high_cycles"),
                  Start = parameterof("d_fdiv", "i_count"), Rise = parameterof("d_fdiv", "rise_delay"),
                  Fall = parameterof("d_fdiv", "fall_delay");
// Kept: the input as last seen and the count.
constexpr int32_t KeptIn = 0;
constexpr int32_t KeptCount = 1;

void divider(Call& call)
{
    if (!call.event)
        return;
    const double factor = call.real(Factor), high = call.real(High);
    if (call.analysis == Analysis::Dc || call.time == 0) {
        // A count outside the cycle starts it afresh; the output is high within its first
        // high_cycles counts, else low.
        double count = call.real(Start);
        if (count >= factor || count < 0)
            count = 0;
        call.eventkept(KeptCount) = count;
        const State state = count > 0 && count <= high ? State::One : State::Zero;
        call.drive(Out, 0, { state, Strength::Strong }, 0);
        return;
    }
    const State in = call.level(In);
    const auto before = static_cast<State>(call.eventbefore(KeptIn));
    call.eventkept(KeptIn) = static_cast<double>(in);
    if (in == before || in != State::One)
        return;
    double count = call.eventbefore(KeptCount) + 1;
    if (count == factor + 1 || count == 1) {
        count = 1;
        call.drive(Out, 0, { State::One, Strength::Strong }, call.real(Rise));
    } else if (count == high + 1) {
        call.drive(Out, 0, { State::Zero, Strength::Strong }, call.real(Fall));
    }
    call.eventkept(KeptCount) = count;
}

constexpr Behaviour behaviours[] = {
    { "d_fdiv", divider, nullptr, nullptr, fixedcount<2> },
};

} // namespace

std::span<const Behaviour> dividerbehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
