#pragma once

// What the benchmarks of the MOSFET levels' drain currents share: a card with the constants of its
// instance, biases in the channel's frame, and the loop that evaluates the current over them, its
// counter "evaluations" per second.
#include "engines/nerith/devices/mos/process.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace channelbench {

inline constexpr double Kelvin = 300.15;

struct Channel {
    nerith::mos::Model model;
    nerith::mos::Constants constants;
};

struct Point {
    double vgs, vds, vbs;
};

// Evaluates `current` of the channel over the biases for as long as the benchmark asks.
inline void run(benchmark::State& state, nerith::mos::CurrentFunction current, const Channel& c,
    const std::vector<Point>& biases)
{
    for (auto _ : state) {
        for (const Point& b : biases)
            benchmark::DoNotOptimize(current(c.model, c.constants.at, b.vgs, b.vds, b.vbs));
    }
    state.counters["evaluations"]
        = benchmark::Counter(double(biases.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace channelbench
