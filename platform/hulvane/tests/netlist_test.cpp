/*
 * Tests of the netlist builder, driven through its build calls. Elements and modules are added,
 * and each net is opened with newnet, filled with pins and labels, and closed with addnet.
 * validate is called before any result is read. A module instance is entered by passing
 * setshtstats a sheet whose module addmodule queued, and a null sheet returns to the top level.
 * Results are read back through the canonical dump, the lookups netptr and elementptr, the log's
 * lines, and the writers net_gen and net_erc, and they are compared as exact text, so any change
 * in order or wording shows.
 */
#include <gtest/gtest.h>

#include <climits>

#include <deque>
#include <functional>
#include <sstream>
#include <string>

#include "platform/hulvane/netgen.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/tests/netlisttext.h"
#include "platform/hulvane/tests/rcnetlist.h"

namespace {

using hulvanetest::buildrc;
using hulvanetest::dump;
using hulvanetest::props;

TEST(Netlist, TheCanonicalDumpIsStableWhateverTheBuildingOrder)
{
    // buildrc fills the same RC circuit in both orders, with its bool reversing the order, so
    // equal dumps show that the dump does not keep insertion order.
    NETLIST forward;
    buildrc(forward, false);
    NETLIST backward;
    buildrc(backward, true);
    EXPECT_EQ(dump(forward), dump(backward));
    // The expected text sorts properties, elements, nets and pins by name. It prints an unnamed
    // net as '#', keeps the repeated GND label twice, keeps both 'OUT' and 'out' on one net, and
    // still writes an empty VALUE as 'VALUE='.
    EXPECT_EQ(dump(forward),
        "design 'RC'\n"
        "property NUMSTEPS=500\n"
        "property PARTITION=RC\n"
        "property SIMTYPE=TRANSIENT\n"
        "property TRACE_PERFORMANCE=2\n"
        "property TSTOP=5m\n"
        "element C1 CAPACITOR PRIMITIVE=ANALOG VALUE=1u\n"
        "element R1 RESISTOR PRIMITIVE=ANALOG VALUE=1k\n"
        "element V1 VPULSE PER=2 PRIMITIVE=ANALOG PW=1 TD=0 TF=1n TR=1n V1=0 V2=1 VALUE=\n"
        "element VOUT VPROBE OUTTOL=0 PRIMITIVE=ANALOG VALUE=OUT\n"
        "net #\n"
        "  pin R1.1 PS\n"
        "  pin V1.+ PS\n"
        "net GND\n"
        "  label GND PT\n"
        "  label GND PT\n"
        "  pin C1.2 PS\n"
        "  pin V1.- PS\n"
        "net OUT\n"
        "  label OUT LBL\n"
        "  label out LBL\n"
        "  pin C1.1 PS\n"
        "  pin R1.2 PS\n"
        "  pin VOUT.1 PS\n");
}

TEST(Netlist, ModulePortsJoinTheNetsInsideAndLocalNamesStayInTheirModule)
{
    MODULE child;
    std::deque<MODULE*> queue;
    NETLIST netlist;
    // The queue handed over here is where addmodule appends the module of each instance, as the
    // two checks after addmodule confirm.
    netlist.setdsnstats(2, 4, 0, &queue, nullptr);
    NET_PART* r1 = netlist.addelement("R1", "RES", props("VALUE=1k"), nullptr, 7);
    NET_MODULE* amp = netlist.addmodule("AMP", props(""), &child);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front(), &child);
    netlist.newnet(); // the parent's net into the port IN of AMP, and a local X
    netlist.addpin(r1, "1", "1", ET_PASSIVE, 0);
    // A label that carries a module and the type ET_MODULEPORT ties this net to the port IN of
    // AMP, so it meets the net inside the child that carries IN.
    netlist.addlabel(amp, nullptr, "IN", ET_MODULEPORT);
    netlist.addlabel(nullptr, nullptr, "X", ET_LABEL);
    netlist.addnet();

    SHEET sheet;
    sheet.module = &child;
    // Pointing setshtstats at a sheet of the child makes the elements and nets that follow belong
    // to AMP, which is why R2 is named with the prefix 'AMP.'.
    netlist.setshtstats(&sheet, 0, 0);
    NET_PART* r2 = netlist.addelement("R2", "RES", props("VALUE=2k"), nullptr, 8);
    EXPECT_EQ(r2->name, "AMP.R2");
    netlist.newnet();
    netlist.addpin(r2, "1", "1", ET_PASSIVE, 0);
    // Inside the module, the input terminal IN is the other end of the port labelled above, so
    // this net joins the parent's X net.
    netlist.addlabel(nullptr, nullptr, "IN", ET_INPUTTERM);
    netlist.addnet();
    netlist.newnet(); // a local X of its own, and a global name shared with the top level
    netlist.addpin(r2, "2", "2", ET_PASSIVE, 0);
    netlist.addlabel(nullptr, nullptr, "X", ET_LABEL);
    netlist.addlabel(nullptr, nullptr, "VCC", ET_GLOBAL);
    netlist.addnet();
    // A null sheet returns to the top level, so the next net is the parent's.
    netlist.setshtstats(nullptr, 0, 0);
    netlist.newnet();
    netlist.addpin(r1, "2", "2", ET_PASSIVE, 0);
    // Because VCC is global, this top-level net joins the module's net that carries VCC and the
    // module's own X, while the top-level X stays a separate net.
    netlist.addlabel(nullptr, nullptr, "VCC", ET_GLOBAL);
    netlist.addnet();
    EXPECT_EQ(netlist.validate(), 0);

    // Of the four nets built, two remain: the port joined one pair and the global name joined the
    // other.
    ASSERT_EQ(netlist.nets().size(), 2u);
    const NET* in = netlist.netptr("X");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->pins.size(), 2u) << "R1.1 and AMP.R2.1 through the port";
    const NET* vcc = netlist.netptr("VCC");
    ASSERT_NE(vcc, nullptr);
    EXPECT_EQ(vcc->pins.size(), 2u) << "the global name joins the module's X, which stays apart from X above";
    // The lookup ignores case, so 'amp.r2' finds the element named 'AMP.R2'.
    EXPECT_EQ(netlist.elementptr("amp.r2"), r2);
}

TEST(Netlist, MistakesAreLoggedWithTheirContext)
{
    std::ostringstream output;
    // Given a stream, the netlist writes each logged line to it and also keeps it in log.lines().
    NETLIST netlist(&output);
    // While this context is pushed, every message is prefixed with "Object 'R1': " and remembers
    // the box, until popctx.
    netlist.log.pushobjectctx("R1", BOX(0, 0, 10, 10));
    NET_PART* r1 = netlist.addelement("R1", "RES", props(""), nullptr, 0);
    // A reference that differs from R1 only in case counts as a duplicate: this is the first
    // error.
    netlist.addelement("r1", "RES", props(""), nullptr, 0);
    // A pin added before any newnet is the second error.
    netlist.addpin(r1, "1", nullptr, ET_PASSIVE, 0);
    netlist.log.popctx();
    // After popctx, an info line has neither prefix nor tag, and errors() counts only the two
    // errors.
    netlist.log.loginfo("done");
    EXPECT_EQ(netlist.errors(), 2);
    EXPECT_EQ(output.str(),
        "ERROR: Object 'R1': Duplicate reference 'r1'.\n"
        "ERROR: Object 'R1': Pin '1' outside a net.\n"
        "done\n");
    EXPECT_EQ(netlist.log.lines()[0].area, BOX(0, 0, 10, 10));
}

TEST(Netlist, TwoNamesGivenToOneNetInOneModuleAreToldWhereTheSecondStands)
{
    MODULE child;
    std::deque<MODULE*> queue;
    NETLIST netlist;
    netlist.setdsnstats(2, 4, 0, &queue, nullptr);
    NET_PART* r1 = netlist.addelement("R1", "RES", props(""), nullptr, 1);
    NET_MODULE* amp = netlist.addmodule("AMP", props(""), &child);
    // Each label is added under its own label context, so a warning about it starts with "Label
    // 'B':", as the expected text shows.
    const auto label = [&](const char* text, int type, NET_MODULE* module = nullptr) {
        netlist.log.pushlabelctx(text, BOX(0, 0, 5, 5));
        netlist.addlabel(module, nullptr, text, type);
        netlist.log.popctx();
    };
    netlist.newnet(); // A and B on one net: a conflict; a and the port into AMP are not
    netlist.addpin(r1, "1", "1", ET_PASSIVE, 0);
    label("A", ET_LABEL);
    label("a", ET_LABEL);
    // B is a second distinct name on this net, which is the conflict. 'a' differs from 'A' only in
    // case, and the port label carries a module, so neither of them conflicts.
    label("B", ET_INPUTTERM);
    label("IN", ET_MODULEPORT, amp);
    netlist.addnet();
    netlist.newnet(); // B again elsewhere: it joins the net above and is told once
    netlist.addpin(r1, "2", "2", ET_PASSIVE, 0);
    label("B", ET_LABEL);
    netlist.addnet();
    netlist.newnet(); // a rail joins differently named supplies on purpose
    label("+5V", ET_POWERTERM);
    label("VCC", ET_POWERTERM);
    label("VDD", ET_POWERRAIL);
    netlist.addnet();

    SHEET sheet;
    sheet.module = &child;
    netlist.setshtstats(&sheet, 0, 0);
    NET_PART* r2 = netlist.addelement("R2", "RES", props(""), nullptr, 2);
    netlist.newnet(); // inside AMP the port's own name differs from the names outside: no conflict
    netlist.addpin(r2, "1", "1", ET_PASSIVE, 0);
    label("IN", ET_INPUTTERM);
    netlist.addnet();

    // Only warnings are gathered. The single expected line shows that B is told once although it
    // stands on two nets, that the first name given, A, names the net, and that the power labels
    // raise nothing.
    EXPECT_EQ(netlist.validate(), 0);
    std::string told;
    for (const NETLOG::LINE& line : netlist.log.lines())
        if (line.kind == NETLOG::WARNING)
            told += line.text + '\n';
    EXPECT_EQ(told, "WARNING: Label 'B': Net labels 'A' and 'B' name one net, which is called 'A'.\n");
    ASSERT_NE(netlist.netptr("A"), nullptr);
    EXPECT_EQ(netlist.netptr("A")->pins.size(), 3u) << "R1.1, R1.2 and AMP.R2.1 through the port";
}

TEST(Netlist, TheSimulatorFileQuotesCommasOfFieldsAndKeepsEveryRecordOnItsLine)
{
    NETLIST netlist;
    // The design name and properties hold commas and a newline, to show which fields the SDF
    // writer quotes and that a line break inside a value becomes a blank.
    netlist.setdesignname("Q,test");
    netlist.dprops.add("NOTE", "two\nlines");
    netlist.dprops.add("SWEEP", "VIN,0,10,10");
    NET_PART* q = netlist.addelement("Q,1", "NPN", props("VALUE=\"BC,547\""), nullptr, 0);
    // The script's lines are written unchanged between *SCRIPT GEN and *ENDSCRIPT.
    netlist.addscript("GEN", "*line one\n*line two", 2, nullptr, 0, 0);
    netlist.newnet();
    netlist.addpin(q, "B", "1", ET_INPUT, 0);
    netlist.addlabel(nullptr, nullptr, "BASE", ET_LABEL);
    // The ET_MODULEPORT label Q1B does not appear in the SDF output; only BASE names the net and
    // its label line.
    netlist.addlabel(nullptr, nullptr, "Q1B", ET_MODULEPORT);
    netlist.addnet();
    ASSERT_EQ(netlist.validate(), 0);
    // Property lines keep commas unquoted, while part, value and design fields holding a comma are
    // quoted. In the line 'BASE,2', the 2 counts the pin line and the label line that follow it.
    EXPECT_EQ(dump(netlist, NETFORMAT_SDF),
        "TAVI NETLIST FILE\n"
        "\"Q,test\"\n"
        "Design: \"Q,test\"\n"
        "*PROPERTIES,2\n"
        "NOTE=two lines\n"
        "SWEEP=VIN,0,10,10\n"
        "*SCRIPT GEN\n"
        "*line one\n"
        "*line two\n"
        "*ENDSCRIPT\n"
        "*PARTLIST,1\n"
        "\"Q,1\",NPN,\"BC,547\"\n"
        "*NETLIST,1\n"
        "BASE,2\n"
        "\"Q,1\",IP,1\n"
        "BASE,LBL,BASE\n"
        "\n");
    std::ostringstream out;
    // dump expects 1 from net_gen for the formats it writes; format 7 is expected to return 0.
    EXPECT_EQ(net_gen(netlist, out, 7), 0);
    EXPECT_EQ(netformatextension(NETFORMAT_SDF), std::string("SDF"));
}

TEST(Netlist, TheRulesCheckFindsFightingOutputsUndrivenInputsAndLonePins)
{
    NETLIST netlist;
    NET_PART* u1 = netlist.addelement("U1", "7400", props(""), nullptr, 0);
    NET_PART* u2 = netlist.addelement("U2", "7400", props(""), nullptr, 0);
    // Each call builds one net. Its pins are numbered 1, 2, ... in the order given, restarting for
    // every net, so U1.1 and U2.2 in the messages mean the first and second pins of that net. The
    // net gets the optional label P of the given type.
    auto net = [&](std::initializer_list<std::pair<NET_PART*, int>> pins, int label = -1) {
        netlist.newnet();
        int n = 0;
        for (auto [part, type] : pins)
            netlist.addpin(part, std::to_string(++n).c_str(), nullptr, type, 0);
        if (label >= 0)
            netlist.addlabel(nullptr, nullptr, "P", label);
        netlist.addnet();
    };
    // Net 1 has two outputs (an error) and net 2 has two inputs with no driver (an error). Net 3
    // is one input driven by a power terminal label (no message), net 4 is output to input (fine),
    // and net 5 is one passive pin (a warning).
    net({ { u1, ET_OUTPUT }, { u2, ET_OUTPUT } });
    net({ { u1, ET_INPUT }, { u2, ET_INPUT } });
    net({ { u1, ET_INPUT } }, ET_POWERTERM);
    net({ { u1, ET_OUTPUT }, { u2, ET_INPUT } });
    net({ { u2, ET_PASSIVE } });
    ASSERT_EQ(netlist.validate(), 0);
    std::ostringstream out;
    // The return value is the error count, 2; the warning is printed but not counted in it.
    EXPECT_EQ(net_erc(netlist, out), 2);
    EXPECT_EQ(out.str(),
        "ERROR: Net '#00001' has 2 outputs driving it: U1.1, U2.2.\n"
        "ERROR: Net '#00002' has inputs but nothing drives it: U1.1, U2.2.\n"
        "WARNING: Net '#00005' has one pin only: U2.1.\n"
        "ERC: 2 error(s), 1 warning(s).\n");

    // A simulation source on the net (no element of this netlist) drives its input, which is then
    // no lone pin.
    NETLIST sourced;
    NET_PART* counter = sourced.addelement("U1", "74HC161", props(""), nullptr, 0);
    sourced.newnet();
    sourced.addpin(counter, "CLK", nullptr, ET_INPUT, 0);
    // addsource marks the open net as driven from outside the netlist, so its single input is
    // neither undriven nor a lone pin.
    sourced.addsource();
    sourced.addnet();
    ASSERT_EQ(sourced.validate(), 0);
    std::ostringstream clean;
    EXPECT_EQ(net_erc(sourced, clean), 0);
    EXPECT_EQ(clean.str(), "ERC: 0 error(s), 0 warning(s).\n");

    // What the compile logged (an unpowered rail, a missing pin) is printed above and counted.
    sourced.log.logwarning("No power supply specified for net %s in Power Rail Configuration.", "VCC");
    sourced.log.logerror("Object 'Q1': Pin 'B' not found in PINNUMS list.");
    std::ostringstream logged;
    // The logged warning and error are added to the summary counts, and the returned value counts
    // only the error.
    EXPECT_EQ(net_erc(sourced, logged), 1);
    EXPECT_EQ(logged.str(), "ERC: 1 error(s), 1 warning(s).\n");
}

TEST(Netlist, HelpersReadNamesAndBusRanges)
{
    // Each row gives a bus name, whether getbusrange accepts it, and the first index and member
    // count expected. A descending range such as A[15..8] keeps 15 as its first index and counts 8
    // members. Blanks and '+' inside the brackets are read, while a negative index, a single dot,
    // an empty bound, trailing text or a bound beyond int are refused.
    const struct {
        const char* name;
        int found;
        int first;
        int count;
    } ranges[] = {
        { "D[0..7]", 1, 0, 8 },
        { "A[15..8]", 1, 15, 8 },
        { "D[ 2..+5]", 1, 2, 4 },
        { "D[0..99999999]", 1, 0, 100000000 },
        // More members than an int counts: told as the most it counts, never wrapped round.
        { "D[0..2147483647]", 1, 0, INT_MAX },
        { "D[2147483647..0]", 1, INT_MAX, INT_MAX },
        { "D[2147483647..2147483647]", 1, INT_MAX, 1 },
        { "D[0..2147483648]", 0, 0, 0 },
        { "D[99999999999999999999..1]", 0, 0, 0 },
        { "D", 0, 0, 0 },
        { "D[0..]", 0, 0, 0 },
        { "D[0..7]x", 0, 0, 0 },
        { "D[-1..3]", 0, 0, 0 },
        { "D[0.7]", 0, 0, 0 },
        { "", 0, 0, 0 },
    };
    for (const auto& range : ranges) {
        // Both outputs start at -1, so a success that left them unset would fail the checks.
        int first = -1;
        int count = -1;
        ASSERT_EQ(getbusrange(range.name, &first, &count), range.found) << range.name;
        if (!range.found)
            continue;
        EXPECT_EQ(first, range.first) << range.name;
        EXPECT_EQ(count, range.count) << range.name;
    }
    // firstname returns the first comma-separated name with its blanks trimmed; empty input gives
    // an empty name.
    EXPECT_EQ(firstname("  VCC , VDD"), "VCC");
    EXPECT_EQ(firstname(""), "");
    EXPECT_EQ(electypeof("pt"), ET_POWERTERM);
    EXPECT_EQ(electypeof("XX"), -1);
    EXPECT_STREQ(electypename(99), "??");
}

} // namespace
