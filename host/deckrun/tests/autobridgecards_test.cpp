// The bridges the deck runner inserts where a digital event-driven node has the name of an analog
// node: their cards as the reference writes them, decks run through them beside ngspice-39's runs of
// the same decks, and the decks refused naming the node.
#include "host/deckrun/autobridge.h"
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using decktest::rundeck;
using nerith::codemodels::PortType;

// No subcircuit gives a supply of its own.
std::optional<double> deckonly(std::string_view, std::string_view)
{
    return std::nullopt;
}

mavro::EventPort in(const std::string& instance, const std::string& node)
{
    return { instance, node, PortType::D, true, false };
}
mavro::EventPort out(const std::string& instance, const std::string& node)
{
    return { instance, node, PortType::D, false, true };
}

// A transient's printed vectors at times, as ngspice-39 prints them there, within `absolute`.
void expectplateaus(
    const std::string& printed, const std::vector<std::vector<double>>& expected, double absolute = 1e-6)
{
    const decktest::Result table { 0, printed.substr(0, printed.find("\n\n")), "" };
    decktest::expectattimes(table, expected, 1e-6, absolute);
}

// The rows of an eprint table: a time and the states.
struct Row {
    double time;
    std::string states;
};
std::vector<Row> eventrows(const std::string& printed)
{
    std::vector<Row> rows;
    std::istringstream lines(printed.substr(printed.find("Time or Step")));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        const std::size_t blank = line.find(' ');
        rows.push_back({ std::stod(line.substr(0, blank)), line.substr(line.find_first_not_of(' ', blank)) });
    }
    return rows;
}

} // namespace

// The cards of the reference's "listing e" for the same nodes: the numbers count its title card
// and each card before, a bridge's device card takes its nodes until a variable's count or 256
// characters of names, and the bridges still open are written newest first.
TEST(AutoBridgeCards, CardsAreNamedAndSplitAsTheReferenceWritesThem)
{
    const auto analog = [](std::string_view node) { return node != "c"; };
    // ngspice-39: a read (adc), b driven and read (bidi), c digital alone; its quoted 3.3/2 is
    // evaluated here to the 17 digits of the deck's expressions.
    deckrun::Bridges made
        = deckrun::bridges({ in("a1", "a"), out("a1", "b"), in("a2", "b"), in("a2", "a"), out("a2", "c") },
            analog, {}, deckrun::Params(), deckonly);
    ASSERT_EQ(made.refusal, "");
    EXPECT_EQ(made.models,
        (std::vector<std::string> {
            ".model auto_adc adc_bridge(in_low = 1.6499999999999999 in_high = 1.6499999999999999)",
            ".model auto_bidi bidi_bridge(out_high = 3.3 in_low = 1.6499999999999999 in_high = "
            "1.6499999999999999)" }));
    EXPECT_EQ(made.devices,
        (std::vector<std::string> {
            "auto_bidi3 [ b ] [ b ] null auto_bidi", "auto_adc4 [ a ] [ a ] auto_adc" }));

    // One node a card, the in and out bridges interleaved (ngspice-39's adder_bidi3 pattern).
    const std::vector<std::string> presets = {
        R"v( auto_bridge_d_out = ( ".model bo bidi_bridge(out_high=%g)" "abo%d [ %s ] [ %s ] [ f ] bo" 1 ))v",
        R"v( auto_bridge_d_in = ( ".model bi bidi_bridge(in_low='%g/2')" "abi%d [ %s ] [ %s ] [ f ] bi" 1 ))v",
    };
    made = deckrun::bridges(
        { in("a1", "1"), in("a1", "2"), out("a1", "1:3:o"), in("a2", "4") },
        [](std::string_view) { return true; }, presets, deckrun::Params(), deckonly);
    ASSERT_EQ(made.refusal, "");
    EXPECT_EQ(made.models,
        (std::vector<std::string> {
            ".model bi bidi_bridge(in_low=1.6499999999999999)", ".model bo bidi_bridge(out_high=3.3)" }));
    EXPECT_EQ(made.devices,
        (std::vector<std::string> { "abi2 [ 1 ] [ 1 ] [ f ] bi", "abi4 [ 2 ] [ 2 ] [ f ] bi",
            "abo5 [ 1:3:o ] [ 1:3:o ] [ f ] bo", "abi6 [ 4 ] [ 4 ] [ f ] bi" }));

    // The reference's paths ("x1.x2.nnnnnnnnnn00", 18 characters) fill its buffer of 256 at 13.
    std::vector<mavro::EventPort> ports;
    for (int k = 10; k < 26; ++k)
        ports.push_back(out("a" + std::to_string(k), "1:2:" + std::string(10, 'n') + std::to_string(k)));
    made = deckrun::bridges(ports, analog, {}, deckrun::Params(), deckonly);
    ASSERT_EQ(made.devices.size(), 2u);
    EXPECT_EQ(made.devices[0].substr(0, 29), "auto_dac2 [ 1:2:nnnnnnnnnn10 ");
    EXPECT_EQ(made.devices[1].substr(0, 29), "auto_dac3 [ 1:2:nnnnnnnnnn23 ");
}

// A read alone (an analog-to-digital bridge), b driven by the inverter and read by the gate (a
// bridge both ways), d driven alone (a digital-to-analog bridge up to the deck's vcc). The states
// are ngspice-39's row for row; the times follow where each program's steps sample the source's ramp
// (within 0.1 ns).
TEST(AutoBridgeCards, BridgesEachWayFollowTheReference)
{
    const decktest::Result r = rundeck("automatic bridges each way\n"
                                       ".param vcc=5\n"
                                       "v1 a 0 pulse(0 5 1n 1n 1n 10n 20n)\n"
                                       "a1 a b inv1\n"
                                       ".model inv1 d_inverter(rise_delay=1n fall_delay=1n)\n"
                                       "r1 b 0 1k\n"
                                       "a2 [b a] c nand2\n"
                                       ".model nand2 d_nand(rise_delay=1n fall_delay=1n)\n"
                                       "a3 c d buf1\n"
                                       ".model buf1 d_buffer(rise_delay=2n fall_delay=2n)\n"
                                       "r2 d 0 1k\n"
                                       ".tran 0.1n 40n\n"
                                       ".print tran v(d)\n"
                                       ".control\nrun\neprint a b c d\n.endc\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // ngspice-39, eprint a b c d.
    const std::vector<Row> expected = { { 0, "0s    Us    1s    1s" }, { 1.064e-09, "0s    1s    1s    1s" },
        { 2.52628e-09, "1s    1s    1s    1s" }, { 3.52628e-09, "1s    Us    0s    1s" },
        { 4.52628e-09, "1s    Us    Us    1s" }, { 5.02264e-09, "1s    0s    Us    1s" },
        { 5.52628e-09, "1s    0s    Us    0s" }, { 6.02264e-09, "1s    0s    1s    0s" },
        { 6.52628e-09, "1s    0s    1s    Us" }, { 8.02264e-09, "1s    0s    1s    1s" },
        { 1.355e-08, "0s    0s    1s    1s" }, { 1.455e-08, "0s    Us    1s    1s" },
        { 1.615e-08, "0s    1s    1s    1s" }, { 2.255e-08, "1s    1s    1s    1s" },
        { 2.355e-08, "1s    Us    0s    1s" }, { 2.455e-08, "1s    Us    Us    1s" },
        { 2.505e-08, "1s    0s    Us    1s" }, { 2.555e-08, "1s    0s    Us    0s" },
        { 2.605e-08, "1s    0s    1s    0s" }, { 2.655e-08, "1s    0s    1s    Us" },
        { 2.805e-08, "1s    0s    1s    1s" }, { 3.355e-08, "0s    0s    1s    1s" },
        { 3.455e-08, "0s    Us    1s    1s" }, { 3.615e-08, "0s    1s    1s    1s" } };
    const std::vector<Row> rows = eventrows(r.out);
    ASSERT_EQ(rows.size(), expected.size()) << r.out;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].states, expected[k].states) << "row " << k;
        EXPECT_NEAR(rows[k].time, expected[k].time, 1e-10) << "row " << k;
    }
    // ngspice-39: v(d) 5 on the plateaus, the bridge's out_high from vcc.
    const decktest::Result table { 0, r.out.substr(0, r.out.find("\n\n")), "" };
    decktest::expectattimes(table, { { 0, 5 }, { 12e-9, 5 }, { 32e-9, 5 } }, 1e-9, 1e-9);
}

// The pre_set variables: auto_bridge_d_out's model and device card (one node each, from 0.4 V up
// to the supply), the supply the parameter auto_bridge_parm_d names. ngspice-39 gives 0.4 V low as
// here but 3.3 V high: it overwrites the parameter's name with a device's name before it looks the
// parameter up, so the variable never takes effect there.
TEST(AutoBridgeCards, VariablesSetTheBridges)
{
    const decktest::Result r = rundeck("automatic bridges from the variables\n"
                                       ".param vdd=4\n"
                                       "v1 a 0 pulse(0 4 1n 1n 1n 10n 20n)\n"
                                       "a1 a d inv1\n"
                                       ".model inv1 d_inverter(rise_delay=1n fall_delay=1n)\n"
                                       "r2 d 0 1k\n"
                                       "a2 a e inv1\n"
                                       "r3 e 0 1k\n"
                                       ".tran 0.1n 40n\n"
                                       ".print tran v(d) v(e)\n"
                                       ".control\n"
                                       "pre_set auto_bridge_parm_d = vdd\n"
                                       "pre_set auto_bridge_d_out = ( \".model lv dac_bridge(out_low = 0.4 "
                                       "out_high = %g t_rise=2n t_fall=2n)\"\n"
                                       "+ \"alv%d [ %s ] [ %s ] lv\" 1 )\n"
                                       "run\n.endc\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("pre_set"), std::string::npos) << r.err;
    decktest::expectattimes(r, { { 0, 4, 4 }, { 12e-9, 0.4, 0.4 }, { 38e-9, 4, 4 } }, 1e-9, 1e-9);
}

// A node the runner cannot bridge stops the deck, named, rather than running with its analog and
// digital halves apart.
TEST(AutoBridgeCards, DecksThatCannotBeBridgedAreRefused)
{
    struct Case {
        const char* cards;
        const char* message;
    };
    const Case cases[] = {
        { ".control\npre_set auto_bridge=0\n.endc\n",
            "node b is read by analog devices and digital ports: automatic bridges are off (auto_bridge = "
            "0)" },
        { ".control\npre_set auto_bridge_d_out = ( \".model m dac_bridge\" \"ad%s [ %s ] [ %s ] m\" "
          ")\n.endc\n",
            "node b is read by analog devices and digital ports: the bridge's cards do not format" },
        { ".control\npre_set auto_bridge_d_out = ( \".model m dac_bridge\" )\n.endc\n",
            "node b is read by analog devices and digital ports: auto_bridge_d_out is no list" },
        { ".model auto_dac dac_bridge(out_high=5)\n",
            "the deck's own model auto_dac has the name of an automatic bridge's model" },
    };
    for (const Case& c : cases) {
        const decktest::Result r = rundeck(std::string("refused bridges\n"
                                                       "a1 a b inv1\n"
                                                       ".model inv1 d_inverter\n"
                                                       "ad a src\n"
                                                       ".model src d_pulldown\n"
                                                       "r1 b 0 1k\n"
                                                       ".tran 1n 10n\n")
            + c.cards + ".end\n");
        EXPECT_EQ(r.status, 1) << c.cards;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.cards << r.err;
    }
}

// A node's supply is the one of the subcircuit of its most deeply nested instance (the readers
// first, a driver only when nested more deeply), else the deck's; bridges of one way and different
// supplies are bridges of their own, their models named apart (the reference names them alike).
TEST(AutoBridgeCards, EachSupplyHasItsOwnBridge)
{
    const deckrun::ScopeValue scoped
        = [](std::string_view path, std::string_view name) -> std::optional<double> {
        EXPECT_EQ(name, "vcc");
        if (path == "1")
            return 5;
        if (path == "2" || path == "2:3")
            return 2;
        if (path == "3")
            return 7;
        return std::nullopt;
    };
    // q: x1's (5); s: the deck's (3.3); t: x2.x3's driver, deeper than the reader (2); u: the
    // reader x2's at the driver's depth (2), on t's card.
    const deckrun::Bridges made = deckrun::bridges(
        { out("a:1:1", "q"), out("a2", "s"), in("a3", "t"), out("a:2:3:4", "t"), out("a:3:6", "u"),
            in("a:2:5", "u") },
        [](std::string_view) { return true; }, {}, deckrun::Params(), scoped);
    ASSERT_EQ(made.refusal, "");
    EXPECT_EQ(made.models,
        (std::vector<std::string> { ".model auto_dac dac_bridge(out_low = 0 out_high = 5)",
            ".model auto_dac_1 dac_bridge(out_low = 0 out_high = 3.3)",
            ".model auto_bidi bidi_bridge(out_high = 2 in_low = 1 in_high = 1)" }));
    EXPECT_EQ(made.devices,
        (std::vector<std::string> { "auto_bidi4 [ t u ] [ t u ] null auto_bidi",
            "auto_dac5 [ s ] [ s ] auto_dac_1", "auto_dac6 [ q ] [ q ] auto_dac" }));
}

// Decks of ours: the supplies that subcircuits and their instances give. ngspice-39 agrees row for
// row on the events and on the plateaus but where it gives two supplies' models one name.
TEST(AutoBridgeCards, SubcircuitsGiveTheirOwnSupplies)
{
    // x1's instance gives vcc=4 over its definition's 5: b's bridge up to 4, a's thresholds at 2
    // (a is 1 from 4.0 ns, at 2.5 it would be from 4.5 ns); e and f the deck's 3.3.
    std::string printed = decktest::runbeside("autobridge_gatesupply.cir");
    expectplateaus(printed, { { 10e-9, 0, 0 }, { 28e-9, 4, 3.235294 } });
    const std::vector<Row> rows = eventrows(printed);
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(rows[3].states, "1s    1s    1s    1s");
    EXPECT_NEAR(rows[3].time, 4.0141e-9, 1e-10);

    // x1's gate at 5, x3 (outer) at 2 through its .param, x3.x2 (a gate) at 5 again: a's reader
    // in x3.x2 is nested more deeply than x1's. ngspice-39 drives c up to 5, not 2: its second
    // model auto_dac (of x3's supply) gives way to the first.
    printed = decktest::runbeside("autobridge_nested.cir");
    expectplateaus(printed, { { 8e-9, 0, 2, 0 }, { 18e-9, 5, 0, 4.901961 } });
}

// A bridge given as an included subcircuit, an instance a node, its supply as a parameter.
TEST(AutoBridgeCards, BridgesMayBeIncludedSubcircuits)
{
    const std::string printed = decktest::runbeside("autobridge_subcircuit.cir");
    // ngspice-39: through the subcircuit's 100 ohms into 1k and 300 ohms (c settling on its
    // capacitor), up to the deck's vcc.
    expectplateaus(printed, { { 11e-9, 0, 3.0143e-4, 0 }, { 21e-9, 3.636364, 2.998691, 4 } }, 2e-4);
    // ngspice-39, eprint a b c (its row 5 at 22.50 ns, where its steps sample the ramp).
    const std::vector<Row> expected = { { 0, "0s    1s    1s" }, { 2.55e-09, "1s    1s    1s" },
        { 3.55e-09, "1s    0s    0s" }, { 1.355e-08, "0s    0s    0s" }, { 1.455e-08, "0s    1s    1s" },
        { 2.255e-08, "1s    1s    1s" }, { 2.355e-08, "1s    0s    0s" }, { 3.355e-08, "0s    0s    0s" },
        { 3.455e-08, "0s    1s    1s" } };
    const std::vector<Row> rows = eventrows(printed);
    ASSERT_EQ(rows.size(), expected.size()) << printed;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].states, expected[k].states) << "row " << k;
        EXPECT_NEAR(rows[k].time, expected[k].time, 1e-10) << "row " << k;
    }
}
