// The digital generator DIGITAL!: each stimulus the schematic's generator pages write, played on
// a net and read back as its changes of level.

#include "engines/pallex/tests/harness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using harness::Circuit;

namespace {

// The net's changes of level: "<time in ns><H|L|F>" each, the start included.
std::string changes(const harness::Watch& watch, STATE first)
{
    // Keeps only the level, so SHI and WHI both read H and a strength change alone is no change.
    auto letter = [](STATE state) {
        const STATE level = state & STATE_LEVEL;
        return level == STATE_HIGH ? 'H' : level == STATE_LOW ? 'L' : 'F';
    };
    // The state at setup opens the list, so a change at time 0 shows as a second 0 entry, as in
    // "0L 0H".
    std::string text = std::string("0") + letter(first);
    char last = letter(first);
    for (const auto& [time, state] : watch.seen) {
        if (letter(state) == last)
            continue;
        last = letter(state);
        // Seen times are in picoseconds; dividing by 1000 gives whole nanoseconds.
        text += " " + std::to_string(time / 1000) + last;
    }
    return text;
}

struct ROW {
    const char* name;
    std::map<std::string, std::string> properties;
    const char* expected;
};

TEST(Stimulus, EachGeneratorPagesStimulusPlaysItsEdges)
{
    // "clock from low" gets WIDTH 0.5 / 1e7 = 50 ns from CLOCK. "clock from high" has no COUNT, so
    // it plays without end: L at 120, H at 220, and 320 falls past the horizon. "pattern once"
    // plays H at 0, L at 50, L again at 100 with no change shown, then H at 150.
    const ROW table[] = {
        { "clock from low", { { "INIT", "LOW" }, { "START", "0" }, { "COUNT", "-1" }, { "CLOCK", "1e7" } },
            "0L 0H 50L 100H 150L 200H 250L 300H" },
        { "clock from high, started late",
            { { "INIT", "HIGH" }, { "START", "120e-9" }, { "WIDTH", "100e-9" } }, "0H 120L 220H" },
        { "edge", { { "INIT", "LOW" }, { "START", "200e-9" }, { "COUNT", "1" } }, "0L 200H" },
        { "pulse", { { "INIT", "LOW" }, { "START", "100e-9" }, { "COUNT", "2" }, { "WIDTH", "50e-9" } },
            "0L 100H 150L" },
        { "negative pulse", { { "INIT", "HIGH" }, { "START", "0" }, { "COUNT", "2" }, { "WIDTH", "70e-9" } },
            "0H 0L 70H" },
        { "state", { { "INIT", "HIGH" }, { "COUNT", "0" } }, "0H" },
        { "pattern once", { { "PATTERN", "HLLH" }, { "WIDTH", "50e-9" }, { "COUNT", "4" } },
            "0L 0H 50L 150H" },
        { "pattern repeated, mark and space",
            { { "PATTERN", "HL" }, { "MARK", "20e-9" }, { "SPACE", "80e-9" }, { "COUNT", "-1" } },
            "0L 0H 20L 100H 120L 200H 220L 300H" },
        { "pattern count in hexadecimal", { { "PATTERN", "HL" }, { "WIDTH", "50e-9" }, { "COUNT", "0x3" } },
            "0L 0H 50L 100H" },
        { "pattern with a floating slot", { { "PATTERN", "HF" }, { "WIDTH", "50e-9" }, { "COUNT", "2" } },
            "0L 0H 50F" },
        { "older positive edge", { { "PEDGE", "30e-9" } }, "0L 30H" },
        { "older negative pulse", { { "NPULSE", "40n FOR 25n" } }, "0H 40L 65H" },
        { "older pulse to a stop", { { "PPULSE", "10n TO 60n" } }, "0L 10H 60L" },
    };
    for (const ROW& row : table) {
        SCOPED_TRACE(row.name);
        Circuit circuit;
        circuit.part("G", "DIGITAL!", { { "*", "out" } }, row.properties);
        harness::Watch& watch = circuit.watch("out");
        // Any row whose setup returns 0 stops there.
        ASSERT_NE(pallex_setup(), 0);
        const STATE first = circuit.state("out");
        // 310 ns takes in the edges up to 300 ns and ends before the next ones at 320 or 350.
        circuit.advance(310e-9);
        EXPECT_EQ(changes(watch, first), row.expected);
    }
}

TEST(Stimulus, TheInitialStateKeepsItsStrengthThroughTheEdges)
{
    Circuit circuit;
    circuit.part(
        "G", "DIGITAL!", { { "*", "out" } }, { { "INIT", "WHI" }, { "COUNT", "1" }, { "START", "10n" } });
    ASSERT_NE(pallex_setup(), 0);
    // WHI's opposite keeps the weak strength, so the single slot ends at WLO rather than SLO.
    EXPECT_EQ(circuit.state("out"), STATE_WHI);
    circuit.advance(20e-9);
    EXPECT_EQ(circuit.state("out"), STATE_WLO);
}

TEST(Stimulus, SlotsOfNoTimeWithoutEndAreRefusedAndTheInitialStateHolds)
{
    Circuit circuit;
    // COUNT -1 with WIDTH 0 is endless with zero-time slots. readstimulus warns and sets the count
    // to 0, so time moves on instead of stalling at one instant.
    circuit.part(
        "G", "DIGITAL!", { { "*", "out" } }, { { "INIT", "LOW" }, { "COUNT", "-1" }, { "WIDTH", "0" } });
    ASSERT_EQ(circuit.start(1e-6), 1) << "the run goes on";
    EXPECT_EQ(circuit.state("out"), STATE_SLO);
    const std::vector<std::string>& messages = circuit.instances.front().messages;
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 tests for a prefix. Messages arrive with a "W " mark ahead of the
    // warning text.
    EXPECT_EQ(messages[0].rfind("W Generator G has no time for its slots", 0), 0u) << messages[0];
}

} // namespace
