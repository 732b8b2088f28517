#pragma once

#include "engines/nerith/values.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace nerith {

// The ddt calls of one behavioural expression over a transient, as the reference takes them. At a
// time point each call gives the change of its argument since the last point over the step before
// that one, its argument read at the last accepted solution and the new time: the derivative stands
// a step behind, and a call that takes another differences that call's new value at once. The first
// two points after 0 give 0, as every point outside a transient does; the value holds through the
// point's Newton iterations, without a slope. Only accepted points enter the history (the
// reference keeps the latest time it was asked for, so that after a rejected step it differences
// over a step that was never taken).
class DdtCalls final : public IFddt {
public:
    // For an expression taking `count` calls, at rest.
    void resize(int32_t count);
    bool any() const { return !calls_.empty(); }
    // Every call gives 0 and the history is forgotten: outside a transient, and at its start.
    void rest();
    // Whether the calls hold their values for the point at `time`.
    bool at(double time) const { return time == point_; }
    // The point at `time` begins: the next evaluation, at the last accepted solution, gives each
    // call its argument there, then hold() keeps the values for the point's iterates.
    void begin(double time);
    void hold() { taking_ = false; }
    // The point at `time` is accepted: its arguments join the history.
    void accept(double time);

    double ddt(int32_t call, double argument) override;

private:
    struct Call {
        double previous = 0; // the argument at the last accepted point
        double argument = 0; // at the present point
        double value = 0;
    };

    std::vector<Call> calls_;
    double times_[2] = {}; // the last two accepted points, the later first
    int32_t points_ = 0; // accepted points after 0
    double point_ = std::numeric_limits<double>::quiet_NaN(); // the time the values are for
    bool taking_ = false;
};

} // namespace nerith
