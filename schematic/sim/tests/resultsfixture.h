#pragma once

// Results partitions written for the fetch tests: runs written by a function into a file of the
// test's folder, then opened for reading as a run's host hands them over.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/hulvane/results/partition.h"
#include "schematic/graphs/trace.h"
#include "testsupport/temp_folder.h"

namespace simtest {

constexpr uint32_t LOW = 1;
constexpr uint32_t HIGH = 3;

inline std::unique_ptr<PARTITION> results(
    const char* name, int runs, const std::function<void(PARTITION&, int run)>& write)
{
    const auto file = vkt::test::makeTempSubfolder("results") / (std::string(name) + ".pdf");
    {
        PARTITION p(name, file.c_str());
        EXPECT_EQ(p.open(PARTITION::MODE_UPDATE), 1);
        for (int run = 0; run < runs; ++run) {
            p.beginrun();
            write(p, run);
            p.endrun();
        }
        p.close(0);
    }
    auto reader = std::make_unique<PARTITION>(name, file.c_str());
    EXPECT_EQ(reader->open(PARTITION::MODE_READHEADER), 1);
    return reader;
}

// An analog channel of the partition being written, every sample kept.
inline int analogchannel(PARTITION& p, const char* name, const char* label = "")
{
    const int c = p.addchannel(name, label);
    p.setchannel(c, PARTITION::KIND_ANALOG, 1, 0);
    return c;
}

// A digital trace's first run made of the states at the times given, in seconds.
inline void digitalsamples(TRACE& trace, const std::vector<std::pair<double, uint32_t>>& samples)
{
    std::vector<uint32_t> words;
    for (const auto& [t, state] : samples) {
        uint32_t time[2];
        std::memcpy(time, &t, sizeof t);
        words.insert(words.end(), { time[0], time[1], state });
    }
    trace.setrun(0, words.data(), int(samples.size()));
}

// A digital trace's first run made of the states at times 0, 1, 2 ... µs.
inline void digitalrow(TRACE& trace, const std::vector<uint32_t>& states)
{
    std::vector<std::pair<double, uint32_t>> samples;
    for (size_t i = 0; i < states.size(); ++i)
        samples.emplace_back(double(i) * 1e-6, states[i]);
    digitalsamples(trace, samples);
}

} // namespace simtest
