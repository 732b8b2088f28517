/*
 * Each ddt call keeps its argument at the last accepted point, and the calls share the last two
 * accepted times. begin, hold and accept gate by time whether a call takes its new argument or
 * repeats its value.
 */
#include "engines/nerith/devices/ddtcalls.h"

namespace nerith {

void DdtCalls::resize(int32_t count)
{
    calls_.assign(static_cast<std::size_t>(count), Call {});
    rest();
}

void DdtCalls::rest()
{
    for (Call& call : calls_)
        call = Call {};
    points_ = 0;
    point_ = std::numeric_limits<double>::quiet_NaN();
    taking_ = false;
}

void DdtCalls::begin(double time)
{
    point_ = time;
    taking_ = true;
}

void DdtCalls::accept(double time)
{
    if (time != point_)
        return;
    for (Call& call : calls_)
        call.previous = call.argument;
    times_[1] = times_[0];
    times_[0] = time;
    ++points_;
}

double DdtCalls::ddt(int32_t call, double argument)
{
    Call& c = calls_[static_cast<std::size_t>(call)];
    if (!taking_)
        return c.value;
    c.argument = argument;
    // Previous 1 and argument 3, with accepted times 2e-9 and 1e-9, give (3 - 1) / 1e-9 = 2e9.
    c.value = points_ >= 2 ? (argument - c.previous) / (times_[0] - times_[1]) : 0;
    return c.value;
}

} // namespace nerith
