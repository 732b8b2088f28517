// Probes and generators dropped on the wire between two parts, compiled: the elements each kind
// makes, their pins and the nets the two wire pieces end up in.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "schematic/sim/tests/probesheet.h"

using namespace tavi;

namespace {

// Each test drops one probe or generator through compiled, which keeps it in probe so that later
// lines can read its element id or name after the netlist is built.
class ProbeNetlist : public ProbeSheet {
protected:
    // R1 and R2 joined by one wire, the probe made at its middle dropped there, compiled.
    std::string compiled(const std::function<PROBE*(CTS)>& make, int kind, int options, NETLIST& netlist)
    {
        // The instrument is built by the caller's make at the midpoint of a fresh line(), so one
        // helper serves every kind. drop places it on the sheet, splitting the wire there.
        probe = drop(make(CTS(middle(line()))));
        // SCOPE is always set. options adds only the flags a row exercises, such as
        // OPT_PROBEELEMENTS, OPT_REALTIME or OPT_LIVEINSTRUMENTS, or none at all.
        design->compilenetlist(&netlist, kind, SCOPE | options, 1, 1);
        // The summary is taken for this probe, so the text compared is about the elements it made
        // and the nets its two wire pieces joined.
        return summary(netlist, probe);
    }

    // Reassigned by every compiled call and by tests that drop their own, so it always holds the
    // most recently dropped instrument.
    PROBE* probe = nullptr;
};

// Gives the GENERATOR constructor the PROBE*(CTS) shape that ROW::make and compiled take, with
// each lambda binding its own kind keyword.
PROBE* generator(CTS at, const char* keyword)
{
    return new GENERATOR(at, keyword);
}

// One case of the table. An empty expected string means the text comes from generated with the
// next entry of primitives.
struct ROW {
    const char* name;
    std::function<PROBE*(CTS)> make;
    int kind;
    int options;
    const char* expected;
};

// The text when the instrument adds no element: both resistor pins stay on the one net of the
// unsplit wire.
constexpr const char* JOINED = "net R1.1/PS R2.1/PS\n";

std::string generated(const char* primitive)
{
    return std::string("M@ VPROBE\nG@ ") + primitive + "\nnet G@.*/OP M@.*/IP R1.1/PS R2.1/PS\n";
}

TEST_F(ProbeNetlist, EachKindCompilesToItsElementsPinsAndNets)
{
    const auto vprobe = [](CTS at) -> PROBE* { return new VPROBE(at); };
    const auto iprobe = [](CTS at) -> PROBE* { return new IPROBE(at); };
    const auto tape = [](CTS at) -> PROBE* { return new TAPE(at); };
    const int sim = SIMULATION;
    const int probes = OPT_PROBEELEMENTS;
    // The rows with an empty expected must keep the same order as primitives below, because they
    // take its entries one by one.
    const ROW table[] = {
        { "voltage probe", vprobe, sim, probes, "P@ VPROBE\nnet P@.*/IP R1.1/PS R2.1/PS\n" },
        { "voltage probe, no probe elements", vprobe, sim, 0, JOINED },
        { "voltage probe, live", vprobe, sim, OPT_REALTIME | OPT_LIVEINSTRUMENTS,
            "P@ VPROBE\nnet P@.*/IP R1.1/PS R2.1/PS\n" },
        { "voltage probe, board netlist", vprobe, KIND_BOARD, probes, JOINED },
        { "current probe", iprobe, sim, probes, "P@ IPROBE\nnet P@.+/IP R1.1/PS\nnet P@.-/IP R2.1/PS\n" },
        { "current probe, no probe elements", iprobe, sim, 0, "net R1.1/PS\nnet R2.1/PS\n" },
        { "current probe, board netlist", iprobe, KIND_BOARD, probes, JOINED },
        { "tape", tape, sim, probes, "G@ TAPE!\nM@ VPROBE\nT@ VPROBE\nnet G@.*/OP R2.1/PS\nnet M@.*/IP R1.1/PS T@.*/IP\n" },
        { "DC generator", [](CTS at) { return generator(at, "DC"); }, sim, 0, "" },
        { "sine generator", [](CTS at) { return generator(at, "SINE"); }, sim, 0, "" },
        { "pulse generator", [](CTS at) { return generator(at, "PULSE"); }, sim, 0, "" },
        { "PWL generator", [](CTS at) { return generator(at, "PWLIN"); }, sim, 0, "" },
        { "file generator", [](CTS at) { return generator(at, "FILE"); }, sim, 0, "" },
        { "audio generator", [](CTS at) { return generator(at, "AUDIO"); }, sim, 0, "" },
        { "exponential generator", [](CTS at) { return generator(at, "EXP"); }, sim, 0, "" },
        { "SFFM generator", [](CTS at) { return generator(at, "SFFM"); }, sim, 0, "" },
        { "older digital generator", [](CTS at) { return generator(at, "DIGITAL"); }, sim, 0, "" },
        { "digital state", [](CTS at) { return generator(at, "DSTATE"); }, sim, 0, "" },
        { "digital edge", [](CTS at) { return generator(at, "DEDGE"); }, sim, 0, "" },
        { "digital pulse", [](CTS at) { return generator(at, "DPULSE"); }, sim, 0, "" },
        { "digital clock", [](CTS at) { return generator(at, "DCLOCK"); }, sim, 0, "" },
        { "digital pattern", [](CTS at) { return generator(at, "DPATTERN"); }, sim, 0, "" },
        { "generator, board netlist", [](CTS at) { return generator(at, "SINE"); }, KIND_BOARD, 0, JOINED },
    };
    // There is one primitive per empty-expected row, in table order: 14 entries for the 14
    // generator rows from DC to DPATTERN. All six digital kinds share DIGITAL!, and the
    // board-netlist generator row has JOINED, so it takes none.
    const char* primitives[] = { "VDC!", "VSINE!", "VPULSE!", "VPWLIN!", "VFILE!", "AUDIO!", "VEXP!", "VSFFM!",
        "DIGITAL!", "DIGITAL!", "DIGITAL!", "DIGITAL!", "DIGITAL!", "DIGITAL!" };
    // Advanced only by rows whose expected is empty, so it indexes primitives in step with the
    // generator rows.
    int generators = 0;
    for (const ROW& row : table) {
        SCOPED_TRACE(row.name);
        // Every row starts from an empty design, with next cleared alongside it, so no earlier
        // row's parts or counter leak in.
        design->reset();
        next = 0;
        NETLIST netlist;
        const std::string text = compiled(row.make, row.kind, row.options, netlist);
        // *row.expected is false only for "". For example, "sine generator" is the second such
        // row, so generators is 1 there and the expected text is built from "VSINE!".
        const std::string expected = *row.expected ? std::string(row.expected) : generated(primitives[generators++]);
        EXPECT_EQ(text, expected);
        // No row in the table may log a warning or an error.
        EXPECT_EQ(loglines(netlist), "");
    }
}

TEST_F(ProbeNetlist, EveryElementCarriesThePrimitiveTheNameAndTheElementId)
{
    NETLIST netlist;
    // A SINE generator compiled without OPT_PROBEELEMENTS still yields both an M and a G element,
    // looked up by letter plus element id.
    compiled([](CTS at) { return generator(at, "SINE"); }, SIMULATION, 0, netlist);
    char eid[16];
    // The element id is formatted as eight upper-case hex digits. For example, 0x2A gives
    // "0000002A", which fits in eid[16] with its terminator.
    std::snprintf(eid, sizeof eid, "%08X", probe->getelementid());
    for (const char* letter : { "M", "G" }) {
        NET_PART* element = netlist.elementptr((letter + std::string(eid)).c_str());
        ASSERT_NE(element, nullptr) << letter;
        // Both elements carry PRIMITIVE=PROBE in their properties, even though the summary lists
        // the source under its kind's primitive.
        EXPECT_STREQ(element->props["PRIMITIVE"], "PROBE");
        EXPECT_STREQ(element->props["VALUE"], "R1(1)") << "named after the nearest part pin";
        EXPECT_STREQ(element->props["EID"], eid);
    }
    NET_PART* source = netlist.elementptr(("G" + std::string(eid)).c_str());
    // The source element gets the SINE defaults, here AMP and FREQ of 1, while the M element lacks
    // AMP.
    EXPECT_STREQ(source->props["AMP"], "1");
    EXPECT_STREQ(source->props["FREQ"], "1");
    EXPECT_EQ(netlist.elementptr(("M" + std::string(eid)).c_str())->props["AMP"], nullptr)
        << "the probe element holds only the probe's own three";
}

TEST_F(ProbeNetlist, AnIsolatedProbeOrGeneratorKeepsOnlyOneSideOnItsNet)
{
    {
        NETLIST netlist;
        const std::string text = compiled(
            [](CTS at) {
                auto* made = new VPROBE(at);
                // With isolate set, the probe splits its net: only the piece towards R1 stays with
                // the probe's input.
                made->isolate = 1;
                return made;
            },
            SIMULATION, OPT_PROBEELEMENTS, netlist);
        EXPECT_EQ(text, "P@ VPROBE\nnet P@.*/IP R1.1/PS\nnet R2.1/PS\n") << "the output piece is a net of its own";
    }
    design->reset();
    next = 0;
    {
        NETLIST netlist;
        const std::string text = compiled(
            [](CTS at) {
                // An isolated generator cuts R1's piece off and drives only the piece towards R2,
                // with its probe element on that side.
                auto* made = new GENERATOR(at, "DC");
                made->isolate = 1;
                return made;
            },
            SIMULATION, 0, netlist);
        EXPECT_EQ(text, "M@ VPROBE\nG@ VDC!\nnet G@.*/OP M@.*/IP R2.1/PS\nnet R1.1/PS\n")
            << "it drives only the piece after it";
    }
}

TEST_F(ProbeNetlist, AGeneratorLeftOutOfANetlistNotForSimulationStillDrivesItsNet)
{
    const auto sourced = [&](const std::function<PROBE*(CTS)>& make) {
        NETLIST netlist;
        // Kind 2 is passed as a bare number here, standing for the netlist that is not for
        // simulation. No instrument element is emitted, so the net keeps just R1's and R2's pins.
        compiled(make, 2, 0, netlist);
        EXPECT_EQ(netlist.nets().size(), 1u);
        EXPECT_TRUE(netlist.nets().front()->pins.size() == 2) << "no element of the instrument";
        // The net's sourced flag is the result: 1 when a generator stood on the wire and 0 for a
        // voltage probe.
        return netlist.nets().front()->sourced;
    };
    EXPECT_EQ(sourced([](CTS at) { return generator(at, "DCLOCK"); }), 1);
    design->reset();
    next = 0;
    EXPECT_EQ(sourced([](CTS at) -> PROBE* { return new VPROBE(at); }), 0);
}

TEST_F(ProbeNetlist, ACurrentSourceOrAnOlderRintOfZeroMakesTheCurrentPrimitive)
{
    const struct {
        int currentsource;
        const char* rint;
        const char* expected;
    } cases[] = { { 0, nullptr, "VDC!" }, { 1, nullptr, "IDC!" }, { 0, "0", "IDC!" }, { 0, "10", "VDC!" } };
    for (const auto& row : cases) {
        // Never dropped on a sheet; primitive() is asked directly with the property list built for
        // each row.
        GENERATOR source(CTS(), "DC");
        source.currentsource = row.currentsource;
        PROPLIST list(0, 1);
        if (row.rint)
            list.add("RINT", row.rint);
        EXPECT_EQ(source.primitive(list), row.expected) << row.currentsource << " " << (row.rint ? row.rint : "-");
    }
}

TEST_F(ProbeNetlist, ACurrentProbeOnABusIsRefusedWithItsMessage)
{
    NETLIST netlist;
    // A bus wire labelled with the range D[0..7].
    WIRE* bus = line({ "D[0..7]" }, WIRE_BUS);
    probe = drop(new IPROBE(CTS(middle(bus))));
    probe->setname("SENSE");
    // manualname keeps SENSE as the name, so the warning quotes it rather than a net-derived name.
    probe->manualname = 1;
    design->compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
    // Neither side's element pin appears. The warning below is logged once, although both pieces
    // are refused.
    EXPECT_EQ(summary(netlist, probe).find("P@.+"), std::string::npos);
    EXPECT_EQ(loglines(netlist), "WARNING: Object 'SENSE': Current probe 'SENSE' on bus not supported.\n")
        << "once for both sides";
}

TEST_F(ProbeNetlist, AVoltageProbeOnABusNamesItsPinWithTheBusRange)
{
    for (const char* name : { "", "DATA" }) {
        SCOPED_TRACE(name);
        design->reset();
        next = 0;
        NETLIST netlist;
        probe = drop(new VPROBE(CTS(middle(line({ "D[0..7]" }, WIRE_BUS)))));
        if (*name) {
            probe->setname(name);
            probe->manualname = 1;
        }
        design->compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
        // Unnamed, the pin takes the bus label with its range; named, it takes the probe's name
        // with the same range.
        const std::string pin = *name ? "P@.DATA[0..7]/IP" : "P@.D[0..7]/IP";
        EXPECT_NE(summary(netlist, probe).find(pin), std::string::npos) << summary(netlist, probe);
    }
}

TEST_F(ProbeNetlist, RecordingNeedsTheRecorderElementsElseItIsLogged)
{
    const auto recording = [](CTS at) -> PROBE* {
        auto* made = new VPROBE(at);
        // RECORD=capture makes an extra R element whose PARTITION is the recorded value and whose
        // RECORD is TRUE, and it joins the probe's net.
        made->getprops().settext("RECORD=capture\n");
        return made;
    };
    {
        NETLIST netlist;
        const std::string text = compiled(recording, SIMULATION, OPT_PROBEELEMENTS, netlist);
        EXPECT_EQ(text, "P@ VPROBE\nR@ VPROBE\nnet P@.*/IP R1.1/PS R2.1/PS R@.*/IP\n");
        char eid[16];
        std::snprintf(eid, sizeof eid, "R%08X", probe->getelementid());
        NET_PART* recorder = netlist.elementptr(eid);
        ASSERT_NE(recorder, nullptr);
        EXPECT_STREQ(recorder->props["PARTITION"], "capture");
        EXPECT_STREQ(recorder->props["RECORD"], "TRUE");
    }
    design->reset();
    next = 0;
    {
        NETLIST netlist;
        // Under OPT_REALTIME without probe elements, the recording is refused with a warning
        // naming the probe by its net-derived name.
        compiled(recording, SIMULATION, OPT_REALTIME, netlist);
        EXPECT_EQ(loglines(netlist),
            "WARNING: Object 'R1(1)': RECORD mode of probe 'R1(1)' not supported in interactive simulation.\n");
    }
}

TEST_F(ProbeNetlist, ALiveProbeReportsItsSheetAndABreakpointGetsItsOwnElement)
{
    NETLIST netlist;
    compiled(
        [](CTS at) -> PROBE* {
            auto* made = new VPROBE(at);
            // The RTVBREAK property is split into the breakpoint element's VALUE "2.5" and AFTER
            // "1m".
            made->getprops().settext("RTVBREAK=2.5 AFTER 1m\n");
            return made;
        },
        SIMULATION, OPT_REALTIME | OPT_LIVEINSTRUMENTS, netlist);
    char id[16];
    std::snprintf(id, sizeof id, "%08X", probe->getelementid());
    NET_PART* live = netlist.elementptr((std::string("P") + id).c_str());
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live->props["SHEETID"], nullptr);
    // CALLBACK holds the bare hex id, without the P prefix of the element's name.
    EXPECT_STREQ(live->props["CALLBACK"], id);
    NET_PART* breakpoint = netlist.elementptr((std::string("B") + id).c_str());
    ASSERT_NE(breakpoint, nullptr);
    EXPECT_EQ(breakpoint->device, "RTVBREAK");
    EXPECT_STREQ(breakpoint->props["VALUE"], "2.5");
    EXPECT_STREQ(breakpoint->props["AFTER"], "1m");
    EXPECT_STREQ(breakpoint->props["PRIMITIVE"], "ANALOG,RTVBREAK");
}

TEST_F(ProbeNetlist, ATapeWithoutItsInputPieceLogsItUnlessItPlays)
{
    for (const char* props : { "", "PLAY=take\n" }) {
        SCOPED_TRACE(props);
        design->reset();
        next = 0;
        auto* tape = drop(new TAPE(CTS(middle(line()))));
        tape->getprops().settext(props);
        // Pin 0's wire is unlinked, leaving the tape without its input piece while its output
        // piece stays.
        WIRE* input = tape->getpin(0)->getwire();
        ASSERT_NE(input, nullptr);
        input->unlink(1);
        NETLIST netlist;
        design->compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
        const std::string log = loglines(netlist);
        EXPECT_EQ(log.find("has no output"), std::string::npos) << log;
        // *props == 0 holds only for the empty row. Without PLAY the missing input is logged; with
        // PLAY=take it is not. "has no output" is never logged.
        EXPECT_EQ(log.find("has no input") != std::string::npos, *props == 0) << log;
    }
}

TEST_F(ProbeNetlist, AScriptGeneratorIsLeftOutWithAWarningAndItsPiecesStayJoined)
{
    for (const char* keyword : { "AHDL", "DHDL" }) {
        SCOPED_TRACE(keyword);
        design->reset();
        next = 0;
        NETLIST netlist;
        // keyword is captured by reference; the lambda runs inside compiled within the same
        // iteration, while keyword still holds this row's value.
        const std::string text = compiled([&](CTS at) { return generator(at, keyword); }, SIMULATION, 0, netlist);
        EXPECT_EQ(text, JOINED) << "neither the source nor its probe element";
        EXPECT_EQ(loglines(netlist),
            "WARNING: Object 'R1(1)': Generator 'R1(1)' is a script generator, which this simulator cannot run; it is "
            "left out.\n");
    }
}

TEST_F(ProbeNetlist, AnUnlabelledGroundSymbolIsTheSimulatorsGround)
{
    COMPONENT* r1 = onepin("R1");
    wire(r1, 0, terminal("$TERGROUND", "", ET_POWERTERM), 0);
    for (const int kind : { SIMULATION, KIND_BOARD }) {
        NETLIST netlist;
        design->compilenetlist(&netlist, kind, SCOPE, 1, 1);
        // The same unlabelled ground symbol is named GND in a simulation netlist and !GND in a
        // board netlist, each with R1's pin as its only pin.
        const NET* net = netlist.netptr(kind == SIMULATION ? "GND" : "!GND");
        ASSERT_NE(net, nullptr) << kind;
        EXPECT_EQ(net->pins.size(), 1u);
    }
}

} // namespace
