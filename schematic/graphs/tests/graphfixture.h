#pragma once

// Small graphs and traces for the graphs' tests: samples made from lists, a graph of a kind with
// a few traces, and the names a dropped object answers to.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "schematic/graphs/graphkinds.h"

namespace graphtest {

constexpr int INCH = 2540000;

// {x, y} samples of an analog run.
inline std::vector<double> xy(std::initializer_list<std::pair<double, double>> points)
{
    std::vector<double> samples;
    for (auto [x, y] : points) {
        samples.push_back(x);
        samples.push_back(y);
    }
    return samples;
}

// An analog trace on the graph with one run of the samples.
inline TRACE* analog(GRAPH& graph, const char* name, const std::vector<double>& samples, int axis = AXIS_LEFT)
{
    OPERAND operands[4];
    operands[0].key = std::string("P") + name;
    operands[0].name = name;
    const int type = graph.getaddtraceinfo().type == TRACETYPE_DIGITAL ? TRACETYPE_ANALOG : graph.getaddtraceinfo().type;
    TRACE* trace = graph.addtrace(name, nullptr, operands, type, axis);
    if (trace)
        trace->setrun(0, samples.data(), int(samples.size() / 2));
    return trace;
}

// A digital sample record: time, then one state word per bit.
struct DSAMPLE {
    double time;
    std::vector<uint32_t> states;
};

inline void setdigital(TRACE& trace, const std::vector<DSAMPLE>& samples)
{
    const int bytes = trace.getbytespersample();
    std::vector<unsigned char> raw(samples.size() * size_t(bytes));
    for (size_t i = 0; i < samples.size(); ++i) {
        std::memcpy(&raw[i * size_t(bytes)], &samples[i].time, 8);
        std::memcpy(&raw[i * size_t(bytes) + 8], samples[i].states.data(), samples[i].states.size() * 4);
    }
    trace.setrun(0, raw.data(), int(samples.size()));
}

struct OBJECTPROPS : DROPPED {
    std::map<std::string, std::string> values;
    const char* property(const char* name) const override
    {
        auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    }
};

} // namespace graphtest
