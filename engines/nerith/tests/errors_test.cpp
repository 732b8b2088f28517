// Circuits that cannot be solved end with the engine's code and a message naming the node or device.
#include "engines/nerith/tests/simulation.h"

#include <algorithm>
#include <limits>

using nerithtest::Simulation;

namespace {

// Describes one failing circuit: a description for messages, a builder that adds its devices, the
// code run must return and the texts its message must contain.
struct BadCircuit {
    const char* what;
    void (*build)(Simulation&);
    int code;
    std::vector<std::string> named; // every one appears in the message
};

// A well-posed base circuit: 1 V held at a across 1 kΩ. Rows built on it fail only because of what
// they add.
void grounded(Simulation& s)
{
    s.add("Vsource", "v1", { "a", "0" }, { { "dc", 1 } });
    s.add("Resistor", "r1", { "a", "0" }, { { "resistance", 1e3 } });
}

} // namespace

// Each row gets a fresh Simulation, so no node or option carries over between rows. Structural
// faults return E_BADMATRIX and numerical ones return E_SINGULAR.
TEST(Errors, SingularCircuitsNameTheirCause)
{
    const BadCircuit table[] = {
        { "resistors floating apart from ground",
            [](Simulation& s) {
                grounded(s);
                // x and y are tied only to each other, so neither reaches ground.
                s.add("Resistor", "r2", { "x", "y" }, { { "resistance", 1e3 } });
            },
            E_BADMATRIX, { "no DC path to ground" } },
        { "a lone resistor: no node reaches ground",
            [](Simulation& s) {
                // The message names the first node and counts the rest: 1 other node here.
                s.add("Resistor", "r1", { "x", "y" }, { { "resistance", 5 } });
            },
            E_BADMATRIX, { "node x and 1 other node have no DC path to ground" } },
        { "a node fed only by a current source",
            [](Simulation& s) {
                grounded(s);
                // A current source sets a current, not a voltage, so fed has nothing that fixes
                // its level.
                s.add("Isource", "i1", { "0", "fed" }, { { "dc", 1e-3 } });
            },
            E_BADMATRIX, { "node fed has no DC path to ground" } },
        { "a node that only controls a source",
            [](Simulation& s) {
                grounded(s);
                // The control terminals of g1 stamp nothing into sense's own row, so sense floats.
                s.add("VCCS", "g1", { "a", "0", "sense", "0" }, { { "gain", 1 } });
            },
            E_BADMATRIX, { "node sense has no DC path to ground" } },
        { "two sources in parallel",
            [](Simulation& s) {
                grounded(s);
                // Two ideal sources across the same nodes. The message names the later one, v2,
                // first.
                s.add("Vsource", "v2", { "a", "0" }, { { "dc", 2 } });
            },
            E_BADMATRIX, { "voltage sources v2 and v1 form a loop" } },
        { "three sources around a loop",
            [](Simulation& s) {
                grounded(s);
                s.add("Vsource", "v2", { "b", "a" }, { { "dc", 1 } });
                // v1, v2 and e3 close a loop of voltage constraints, a to 0 to b. The order of the
                // names is not checked.
                s.add("VCVS", "e3", { "b", "0", "a", "0" }, { { "gain", 2 } });
            },
            E_BADMATRIX, { "form a loop", "v1", "v2", "e3" } },
        { "a source across one node",
            [](Simulation& s) {
                grounded(s);
                s.add("Vsource", "v2", { "a", "a" }, { { "dc", 1 } });
            },
            E_BADMATRIX, { "voltage source v2 has both terminals on one node" } },
        { "conductances that cancel",
            [](Simulation& s) {
                grounded(s);
                s.add("Resistor", "rp", { "c", "0" }, { { "resistance", 1e3 } });
                // +1 kΩ and -1 kΩ in parallel give a total conductance of 1e-3 - 1e-3 = 0 at c.
                // The structure is sound, but the pivot vanishes, so the code is E_SINGULAR.
                s.add("Resistor", "rn", { "c", "0" }, { { "resistance", -1e3 } });
            },
            E_SINGULAR, { "singular matrix at node c" } },
        { "a unity follower of its own output",
            [](Simulation& s) {
                grounded(s);
                // out = 1 × out holds for any value of out, so the node's equation is empty.
                s.add("VCVS", "e1", { "out", "0", "out", "0" }, { { "gain", 1 } });
            },
            E_SINGULAR, { "singular matrix at" } },
        { "two followers of each other: both nodes are undetermined",
            [](Simulation& s) {
                grounded(s);
                // With rp and rq both nodes have a DC path, yet p = q and q = p leave their common
                // level free.
                s.add("VCVS", "e1", { "p", "0", "q", "0" }, { { "gain", 1 } });
                s.add("VCVS", "e2", { "q", "0", "p", "0" }, { { "gain", 1 } });
                s.add("Resistor", "rp", { "p", "0" }, { { "resistance", 1e3 } });
                s.add("Resistor", "rq", { "q", "0" }, { { "resistance", 1e3 } });
            },
            E_SINGULAR, { "singular matrix at node ", "node p", "node q" } },
    };
    for (const BadCircuit& row : table) {
        Simulation s;
        row.build(s);
        EXPECT_EQ(s.run(), row.code) << row.what;
        const std::string message = s.message(row.code);
        for (const std::string& name : row.named)
            EXPECT_NE(message.find(name), std::string::npos) << row.what << ": " << message;
        // A failed run must add no plot.
        EXPECT_TRUE(nerithtest::frontend().plots.empty()) << row.what;
    }
}

// A source's current is the only entry of its column; a huge conductance in its row leaves it tiny
// beside the row's largest, yet the circuit is solved, not refused as singular at that current.
TEST(Errors, AHugeConductanceAtASourceIsNoSingularity)
{
    Simulation s;
    s.add("Vsource", "v1", { "vdd", "0" }, { { "dc", 1 } });
    // 1e-15 Ω stamps a conductance of 1e15 into vdd's row. The source's unit entry is then 15
    // orders smaller, which is the case the header describes.
    s.add("Resistor", "r1", { "vdd", "a" }, { { "resistance", 1e-15 } });
    s.add("Resistor", "r2", { "a", "0" }, { { "resistance", 1e3 } });
    ASSERT_EQ(s.run(), 0) << s.message(E_SINGULAR);
    // r1 drops only 1e-15 Ω × 1 mA = 1e-18 V, so a sits at 1 V.
    EXPECT_NEAR(s.v("a"), 1.0, 1e-12);
}

TEST(Errors, AShuntResistanceTiesFloatingNodesDown)
{
    Simulation s;
    grounded(s);
    s.add("Isource", "i1", { "0", "fed" }, { { "dc", 1e-6 } });
    // rshunt puts 1 MΩ from each node to ground. fed then settles at 1 µA × 1 MΩ = 1 V, while v1
    // still holds a at 1 V.
    ASSERT_EQ(s.option("rshunt", 1e6), 0);
    ASSERT_EQ(s.run(), 0) << s.message(E_BADMATRIX);
    EXPECT_NEAR(s.v("fed"), 1.0, 1e-12);
    EXPECT_NEAR(s.v("a"), 1.0, 1e-15);
}

// These circuits pass the matrix checks but hold device values that cannot be simulated. Each
// fails with E_PRIVATE and names the device.
TEST(Errors, DevicesThatCannotBeSimulated)
{
    const BadCircuit table[] = {
        { "zero AC resistance",
            [](Simulation& s) {
                // The DC resistance is valid, but the ac resistance is zero.
                s.add("Resistor", "r1", { "a", "0" }, { { "resistance", 1 }, { "ac", 0 } });
            },
            E_PRIVATE, { "r1", "resistance" } },
        { "vanishing resistance",
            [](Simulation& s) {
                // 1e-320 is subnormal, and its reciprocal 1e320 exceeds the largest double, so the
                // conductance would overflow.
                s.add("Resistor", "r1", { "a", "0" }, { { "resistance", 1e-320 } });
            },
            E_PRIVATE, { "r1" } },
        { "no resistance given",
            [](Simulation& s) {
                s.add("Resistor", "r1", { "a", "0" });
            },
            E_PRIVATE, { "r1 has no resistance" } },
        { "an unconnected terminal",
            [](Simulation& s) {
                s.add("Resistor", "r1", { "a" }, { { "resistance", 1 } });
            },
            E_PRIVATE, { "r1: terminal 2 is not connected" } },
        { "no gain",
            [](Simulation& s) {
                s.add("VCVS", "e1", { "a", "0", "a", "0" });
            },
            E_PRIVATE, { "e1" } },
        { "an infinite source",
            [](Simulation& s) {
                s.add("Vsource", "v1", { "a", "0" }, { { "dc", std::numeric_limits<double>::infinity() } });
            },
            E_PRIVATE, { "v1" } },
    };
    for (const BadCircuit& row : table) {
        Simulation s;
        row.build(s);
        EXPECT_EQ(s.run(), row.code) << row.what;
        const std::string message = s.message(row.code);
        for (const std::string& name : row.named)
            EXPECT_NE(message.find(name), std::string::npos) << row.what << ": " << message;
    }
}

TEST(Errors, IterationLimitHolds)
{
    // With a nodeset a linear circuit needs three iterations: with one fewer Newton gives up, and
    // (without the steppings, whose steps have an iteration limit of their own) only letting the
    // circuit settle finds the point.
    for (int32_t limit : { 2, 3 }) {
        Simulation s;
        s.add("Vsource", "v1", { "a", "0" }, { { "dc", 1 } });
        s.add("Resistor", "r1", { "a", "b" }, { { "resistance", 1e3 } });
        s.add("Resistor", "r2", { "b", "0" }, { { "resistance", 1e3 } });
        ASSERT_EQ(s.nodeparm("b", "nodeset", 0.2), 0);
        ASSERT_EQ(s.optioninteger("itl1", limit), 0);
        // With both steppings off, the only fallback once Newton fails is letting the circuit
        // settle from zero.
        ASSERT_EQ(s.optioninteger("gminsteps", 0), 0);
        ASSERT_EQ(s.optioninteger("srcsteps", 0), 0);
        // Cleared so that only this run's messages are searched.
        nerithtest::frontend().messages.clear();
        ASSERT_EQ(s.run(), 0) << limit;
        // A run that succeeds leaves no nonconvergence report.
        EXPECT_EQ(s.d->nonconvErr(s.ckt), nullptr);
        EXPECT_NEAR(s.v("b"), 0.5, 1e-12) << limit;
        const auto& messages = nerithtest::frontend().messages;
        const bool settled = std::any_of(messages.begin(), messages.end(),
            [](const std::string& m) { return m.find("a transient from zero") != std::string::npos; });
        // The settling message appears only when the limit of 2 makes Newton give up.
        EXPECT_EQ(settled, limit == 2) << limit;
    }
}

// simerrmsg gives text only for the code of the last error. A later successful run clears it.
TEST(Errors, LastErrorTextBelongsToItsCode)
{
    Simulation s;
    s.add("Resistor", "r1", { "a", "0" }, { { "resistance", 1e-320 } });
    ASSERT_EQ(s.run(), E_PRIVATE);
    EXPECT_NE(simerrmsg(E_PRIVATE), nullptr);
    EXPECT_EQ(simerrmsg(E_SINGULAR), nullptr);
    // The only instance in s.types is r1. Giving it 1 Ω makes the next run succeed.
    ASSERT_EQ(s.set(s.types.begin()->first, "resistance", 1), 0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(simerrmsg(E_PRIVATE), nullptr);
}
