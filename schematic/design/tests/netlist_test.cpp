// Designs compiled into netlists: each fixture design's canonical dump and log against its golden
// file, then the faults the log names.

#include <gtest/gtest.h>

#include <algorithm>

#include "schematic/design/tests/netlistfixture.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/script.h"

namespace {

constexpr int SIMULATION = 2;
// Compiles from the current root sheet and descends into child sheets; the hierarchy test relies
// on that descent.
constexpr int SCOPE = OPT_CURRENTROOT | OPT_DESCEND;

class Netlist : public NetlistDesign {
protected:
    // Resistors, a capacitor and a gate with two ground pins made unique and a hidden supply pin.
    void SetUp() override
    {
        NetlistDesign::SetUp();
        // The property text gives each device a reference prefix, and under *COMPONENT a value and
        // a primitive kind.
        resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n*COMPONENT\nVALUE=1k\nPRIMITIVE=ANALOG\n");
        capacitor = device("CAP", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=C\n*COMPONENT\nVALUE=1u\nPRIMITIVE=ANALOG\n");
        // The two ground pins carry distinct {00} and {01} suffixes so their names are unique, and
        // they have numbers 7 and 8. The supply pin's number is -14.
        gate = device("GATE",
            { { "A", "1" }, { "B", "2" }, { "Y", "3" }, { "GND{00}", "7" }, { "GND{01}", "8" }, { "VCC", "-14" } },
            "*DEVICE\nPREFIX=U\n*COMPONENT\nPRIMITIVE=DIGITAL\n");
        // Pin index 5 is VCC, the hidden supply pin; typing it as power lets the component's VCC
        // property name its net.
        gate->getpin(5)->settype(ET_POWER);
    }

    // The flat circuit: an input through R1 to a node named OUT (with a net property) that feeds
    // C1 and the gate, ground and supply terminals, a no-connect, a lone pin, a part without a
    // reference kept out of simulation, and a hidden supply pin whose property names its net.
    void drawflat()
    {
        COMPONENT* r1 = place(resistor, "R1");
        COMPONENT* c1 = place(capacitor, "C1");
        COMPONENT* u1 = place(gate, "U1");
        // VCC=+5V ties the gate's hidden supply pin to the +5V net.
        u1->getprops().settext("PRIMITIVE=DIGITAL\nVCC=+5V\n");
        COMPONENT* r2 = place(resistor, "");
        // R2 has no reference and is flagged to be kept out of the simulation primitives.
        r2->setcompflags(COMP_NOPRIMITIVE, 1);
        TERMINAL* in = terminal("$TERINPUT", "IN", ET_INPUTTERM);
        TERMINAL* ground = terminal("$TERGROUND", "GND", ET_POWERTERM);
        // Two more ground terminals, one labelled in lower case and one repeating GND.
        TERMINAL* ground2 = terminal("$TERGROUND", "gnd", ET_POWERTERM);
        TERMINAL* ground3 = terminal("$TERGROUND", "GND", ET_POWERTERM);
        TERMINAL* supply = terminal("$TERPOWER", "+5V", ET_POWERTERM);
        TERMINAL* nc = terminal("$TERNC", "", ET_NC);
        DOT* node = dot();
        wire(in, 0, r1, 0);
        // The second label holds '=', so it becomes a property of the net and not a name.
        wire(r1, 1, node, 0, { "OUT", "CLK=50" });
        wire(node, 0, c1, 0);
        wire(node, 0, u1, 0);
        wire(c1, 1, ground, 0);
        // Pin index 3 of the gate is GND{00}, and pin index 2 (Y) goes to the no-connect terminal.
        wire(u1, 3, ground2, 0);
        wire(u1, 2, nc, 0);
        wire(supply, 0, r2, 0);
        wire(r2, 1, ground3, 0);
    }

    DEVICE* resistor = nullptr;
    DEVICE* capacitor = nullptr;
    DEVICE* gate = nullptr;
};

TEST_F(Netlist, AFlatDesignCompilesToItsGoldenNetlist)
{
    drawflat();
    NETLIST netlist;
    // expectgolden compares the compiled dump and log with the golden file named "flat".
    expectgolden("flat", compile(SIMULATION, SCOPE, netlist));
    ASSERT_NE(netlist.netptr("OUT"), nullptr);
    EXPECT_STREQ(netlist.netptr("OUT")->props["CLK"], "50") << "a label with '=' is a property, not a name";
    EXPECT_EQ(netlist.netptr("CLK=50"), nullptr);
}

} // namespace

namespace {

TEST_F(Netlist, ABoardNetlistNumbersPinsAndLeavesOutWhatTheBoardDoesNotCarry)
{
    COMPONENT* r1 = place(resistor, "R1");
    // PINSWAP=1,2 marks the resistor's two pins as swappable for the board netlist.
    r1->getprops().settext("PRIMITIVE=ANALOG\nPINSWAP=1,2\n");
    COMPONENT* r3 = place(resistor, "R3");
    // Flagged not fitted, so the OPT_BOMEXCLUDE compile leaves R3 out.
    r3->setcompflags(COMP_NOTFITTED, 1);
    DEVICE* amplifier = device("OPAMP", { { "IN+", "" }, { "IN-", "" }, { "OUT", "" }, { "NC", "8" } },
        "*DEVICE\nPREFIX=U\n");
    // Pin index 3 is the only numbered pin and is typed no-connect; the other three pins have no
    // number in the device.
    amplifier->getpin(3)->settype(ET_NC);
    COMPONENT* u2 = place(amplifier, "U2");
    // PINNUMS gives IN+ the number 3 and IN- the number 2 on this part only.
    u2->getprops().settext("PINNUMS=IN+:3,IN-:2\n");
    wire(r1, 1, u2, 0);
    wire(r3, 0, u2, 2);
    wire(r1, 0, r3, 1);
    NETLIST netlist;
    expectgolden("board", compile(KIND_BOARD, SCOPE | OPT_BOMEXCLUDE, netlist));
    EXPECT_EQ(netlist.elementptr("R3"), nullptr) << "kept off the bill of materials";
}

TEST_F(Netlist, ChildSheetsAndSubCircuitsBecomeModuleInstancesJoinedThroughTheirPorts)
{
    // MODULE=AMP gives the block a child sheet whose circuit is named AMP, which the test enters
    // below.
    DEVICE* block = device("AMPBLOCK", { { "IN", "1" }, { "OUT", "2" } }, "*DEVICE\nPREFIX=U\nMODULE=AMP\n");
    COMPONENT* u5 = place(block, "U5");
    TERMINAL* source = terminal("$TERINPUT", "SRC", ET_INPUTTERM);
    COMPONENT* r11 = place(resistor, "R11");
    TERMINAL* ground = terminal("$TERGROUND", "GND", ET_POWERTERM);
    auto* filter = new SUBCIRCUIT(BOX(0, -5 * INCH, 2 * INCH, -3 * INCH));
    filter->getname().settext("SUB1");
    filter->getcircuit().settext("FILT");
    getobjectlist()->add(filter, 1);
    // The port lies on the sub-circuit's left edge, inside its vertical range, and is owned by the
    // sub-circuit as well as listed on the sheet.
    auto* port = new TERMINAL(CTS(POINT(0, -4 * INCH)), library.get("$TERINPUT"), TERMINAL_PORT);
    port->getlabel().settext("A");
    port->setowner(filter);
    filter->addport(port);
    getobjectlist()->add(port, 1);
    DOT* split = dot();
    wire(source, 0, split, 0);
    wire(split, 0, u5, 0);
    wire(split, 0, port, 0);
    wire(u5, 1, r11, 0, { "MID" });
    wire(r11, 1, ground, 0);
    design->syncsheet(0, nullptr);

    design->gotochildsheet(u5);
    ASSERT_STREQ(design->getcurrentcircuit()->name, "AMP");
    // These terminals take the names of the block's pins, IN and OUT, joining the inside of the
    // module to U5's pins.
    TERMINAL* in = terminal("$TERINPUT", "IN", ET_INPUTTERM);
    TERMINAL* out = terminal("$TERINPUT", "OUT", ET_OUTPUTTERM);
    COMPONENT* r10 = place(resistor, "R10");
    // The same label MID as on the parent sheet, which still names a separate net, U5.MID.
    wire(in, 0, r10, 0, { "MID" });
    wire(r10, 1, out, 0);
    design->gotoparentsheet();

    design->gotochildsheet(filter);
    ASSERT_STREQ(design->getcurrentcircuit()->name, "FILT");
    // Labelled like the port A, so the port's net continues inside FILT.
    TERMINAL* a = terminal("$TERINPUT", "A", ET_INPUTTERM);
    COMPONENT* c5 = place(capacitor, "C5");
    TERMINAL* inner = terminal("$TERGROUND", "GND", ET_POWERTERM);
    wire(a, 0, c5, 0);
    wire(c5, 1, inner, 0);
    design->gotoparentsheet();

    NETLIST netlist;
    expectgolden("hierarchy", compile(SIMULATION, SCOPE, netlist));
    ASSERT_NE(netlist.netptr("MID"), nullptr);
    ASSERT_NE(netlist.netptr("U5.MID"), nullptr) << "a wire label names its net inside its own module only";
    EXPECT_NE(netlist.netptr("MID"), netlist.netptr("U5.MID"));
}

TEST_F(Netlist, AGroundDrawnOnlyInsideASubCircuitIsTheGroundRailsNet)
{
    TERMINAL* source = terminal("$TERINPUT", "SRC", ET_INPUTTERM);
    auto* filter = new SUBCIRCUIT(BOX(0, -5 * INCH, 2 * INCH, -3 * INCH));
    filter->getname().settext("SUB1");
    getobjectlist()->add(filter, 1);
    auto* port = new TERMINAL(CTS(POINT(0, -4 * INCH)), library.get("$TERINPUT"), TERMINAL_PORT);
    port->getlabel().settext("A");
    port->setowner(filter);
    filter->addport(port);
    getobjectlist()->add(port, 1);
    wire(source, 0, port, 0);
    design->syncsheet(0, nullptr);
    design->gotochildsheet(filter);
    TERMINAL* a = terminal("$TERINPUT", "A", ET_INPUTTERM);
    COMPONENT* c5 = place(capacitor, "C5");
    // An unlabelled ground inside a sub-circuit that has no circuit name set; the parent sheet
    // draws no ground at all.
    TERMINAL* ground = terminal("$TERGROUND", "", ET_POWERTERM);
    wire(a, 0, c5, 0);
    wire(c5, 1, ground, 0);
    design->gotoparentsheet();

    NETLIST netlist;
    const std::string dump = compile(KIND_SIMULATION, SCOPE, netlist);
    // Neither a "No power supply" fault nor a missing GND net may appear; the dump is printed to
    // help when either check fails.
    EXPECT_EQ(dump.find("No power supply"), std::string::npos) << dump;
    ASSERT_NE(netlist.netptr("GND"), nullptr) << dump;
}

TEST_F(Netlist, ALabelledBusEndsTheWalkWhileAnUnlabelledOneGoesOn)
{
    DOT* d0 = dot();
    DOT* d1 = dot();
    DOT* d2 = dot();
    DOT* d3 = dot();
    // Three bus wires in a chain between four dots, of which only the middle one is labelled.
    wire(d0, 0, d1, 0, {}, WIRE_BUS);
    WIRE* labelled = wire(d1, 0, d2, 0, { "DATA[0..3]" }, WIRE_BUS);
    wire(d2, 0, d3, 0, {}, WIRE_BUS);
    NETLIST pieces;
    // Compiled straight into pieces, the labelled wire ends each walk, so it appears in the piece
    // on each of its two sides.
    design->compilenetlist(&pieces, SIMULATION, SCOPE, 1, 0);
    int holding = 0;
    for (const auto& net : pieces.nets())
        holding += std::count(net->wires.begin(), net->wires.end(), labelled) > 0;
    EXPECT_EQ(holding, 2) << "entered from each side, it joins neither side's piece to the other";
    NETLIST netlist;
    expectgolden("buses", compile(SIMULATION, SCOPE, netlist));
    ASSERT_EQ(netlist.nets().size(), 1u) << "the label joins the pieces again";
    EXPECT_EQ(netlist.nets()[0]->wires.size(), 4u);
}

TEST_F(Netlist, WireProbesWatchEveryWireAndSplitTheirWireWhenAsked)
{
    drawflat();
    NETLIST watching;
    expectgolden("wireprobes", compile(SIMULATION, SCOPE | OPT_WIREPROBES, watching));
    NETLIST splitting;
    expectgolden("splitprobes", compile(SIMULATION, SCOPE | OPT_SPLITPROBES, splitting));
    int split = 0;
    for (const auto& net : splitting.nets())
        for (const NET_PIN& pin : net->pins)
            split += pin.part->device == "WPROBE" && pin.name != "*";
    // Each of the eight unnamed wires' probes splits its wire and shows up in two nets; pins named
    // "*" are left out of the count.
    EXPECT_EQ(split, 2 * 8) << "each of the eight unnamed wires' probes stands in two nets; the named one watches";
}

TEST_F(Netlist, PowerRailsJoinTheNetsBoundToThemAndNameWhatIsAmiss)
{
    // The script defines two rails, +12V and VCC, each with a class, and binds VDD to VCC.
    project.scripts["PWRRAILS.DAT"] = "*RAILS\n+12V=12,POWER\nVCC=5,LOGIC\n*BINDINGS\nVDD=VCC\n";
    COMPONENT* r1 = place(resistor, "R1");
    COMPONENT* r2 = place(resistor, "R2");
    COMPONENT* r3 = place(resistor, "R3");
    wire(terminal("$TERPOWER", "+5V", ET_POWERTERM), 0, r1, 0);
    // VDD is bound to VCC, so R1's pin 2 lands on the VCC net. VDDA on R2's pin 2 has no binding
    // and stays apart.
    wire(r1, 1, terminal("$TERPOWER", "VDD", ET_POWERTERM), 0);
    wire(terminal("$TERPOWER", "VCC", ET_POWERTERM), 0, r2, 0);
    wire(r2, 1, terminal("$TERPOWER", "VDDA", ET_POWERTERM), 0);
    DOT* twelve = dot();
    wire(terminal("$TERPOWER", "+12V", ET_POWERTERM), 0, twelve, 0);
    wire(twelve, 0, r3, 0);
    // A +5V rail-type terminal on the +12V node joins the two, so no +5V net remains.
    wire(twelve, 0, terminal("$TERPOWER", "+5V", ET_POWERRAIL), 0);
    NETLIST netlist;
    expectgolden("rails", compile(SIMULATION, SCOPE, netlist));
    const NET* vcc = netlist.netptr("VCC");
    ASSERT_NE(vcc, nullptr);
    std::vector<std::string> pins;
    for (const NET_PIN& pin : vcc->pins)
        pins.push_back(pin.part->name + "." + pin.name);
    EXPECT_EQ(pins, (std::vector<std::string> { "R1.2", "R2.1" })) << "VDD is bound to the rail VCC";
    // The net takes the class LOGIC from the rail's entry in the script.
    EXPECT_STREQ(vcc->props["CLASS"], "LOGIC");
    ASSERT_NE(netlist.netptr("+12V"), nullptr);
    EXPECT_EQ(netlist.netptr("+5V"), nullptr) << "joined to +12V by the rail label the error names";
}

// Each fault is a log line naming what caused it; the compilation goes on.
TEST_F(Netlist, FaultsAreLoggedInTheContextOfWhatCausedThem)
{
    // A pin with neither a name nor a number, the first fault expected in the log.
    DEVICE* bare = device("BARE", { { "", "" } }, "*DEVICE\nPREFIX=X\n");
    place(bare, "X1");
    COMPONENT* r1 = place(resistor, "R1");
    COMPONENT* r2 = place(resistor, "R2");
    wire(r1, 0, terminal("$TERINPUT", "A,B", ET_INPUTTERM), 0);
    wire(r1, 1, r2, 0, { "BAD\"NAME" });
    // Two labels on one wire name one net; the warning names the net after the first, P.
    wire(r2, 1, place(resistor, "R3"), 0, { "P", "Q" });
    NETLIST netlist;
    design->compilenetlist(&netlist, SIMULATION, SCOPE, 1, 1);
    std::vector<std::string> errors;
    // Informational lines are skipped, leaving only the errors and warnings in the order they were
    // logged.
    for (const NETLOG::LINE& line : netlist.log.lines())
        if (line.kind != NETLOG::INFO)
            errors.push_back(line.text);
    const std::vector<std::string> expected = { "ERROR: Object 'X1': Pin at (-200,0) has no name or number.",
        "ERROR: Label 'A,B': Terminal label 'A,B' contains illegal characters.",
        "ERROR: Label 'BAD\"NAME': Wire label contains illegal characters",
        "WARNING: Label 'Q': Net labels 'P' and 'Q' name one net, which is called 'P'." };
    EXPECT_EQ(errors, expected);
    EXPECT_NE(netlist.elementptr("R1"), nullptr) << "the compilation went on";
}

// A report's head names the design as the file system does, whatever form the project keeps.
TEST_F(Netlist, TheLogNamesTheDesignByItsNativePath)
{
    struct KEPTPROJECT : SCRIPTPROJECT {
        // A path written with backslashes, which the log line is expected to show with forward
        // slashes.
        const char* pathname() override { return "\\home\\ana\\amp.vktprj"; }
    } kept;
    design->setproject(&kept);
    NETLIST netlist;
    design->compilenetlist(&netlist, SIMULATION, SCOPE, 1, 1);
    // The local project is detached at once, so the design never points at it once it goes out of
    // scope.
    design->setproject(&project);
    ASSERT_GE(netlist.log.lines().size(), 2u);
    EXPECT_EQ(netlist.log.lines()[1].text, "Compiling design '/home/ana/amp.vktprj'.");
}

TEST_F(Netlist, APartsFaultLetsAViewerZoomToThePart)
{
    place(resistor, "R1");
    COMPONENT* r2 = place(resistor, "R2");
    // DIFFPAIRS names a pin that R2's device does not have, which makes the compile log an error.
    r2->getprops().settext("DIFFPAIRS=NOPE\n");
    NETLIST netlist;
    design->compilenetlist(&netlist, KIND_BOARD, SCOPE, 1, 1);
    std::vector<std::pair<std::string, BOX>> faults;
    for (const NETLOG::LINE& line : netlist.log.lines())
        if (line.kind != NETLOG::INFO)
            faults.emplace_back(line.text, line.area);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].first, "ERROR: Object 'R2': Pin name 'NOPE' referenced but not found in DIFFPAIRS property.");
    // The fault's area is R2's whole area, so a viewer can zoom to that part.
    EXPECT_EQ(faults[0].second, r2->getarea(AREACODES(AREA_ALL)));
}

} // namespace

namespace {

TEST_F(Netlist, NetNamesAndScriptsAreAnsweredFromACompilation)
{
    drawflat();
    // A script object with two blocks, STIMULUS with a RUN line and an empty NOTE.
    getobjectlist()->add(new SCRIPT(POINT(0, -INCH), "*SCRIPT STIMULUS\nRUN 5ms\n*ENDSCRIPT\n*SCRIPT NOTE\n*ENDSCRIPT\n"), 1);
    std::vector<std::string> names;
    design->getnetnames(names, 0);
    // The named nets of the flat circuit, in this order.
    EXPECT_EQ(names, (std::vector<std::string> { "+5V", "GND", "IN", "OUT" }));
    std::vector<NET_SCRIPT> scripts;
    design->getscripts(scripts, nullptr);
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].name, "STIMULUS");
    EXPECT_EQ(scripts[0].text, "RUN 5ms\n");
    scripts.clear();
    // Asking for RUN keeps just the STIMULUS block, whose text then starts after the keyword.
    design->getscripts(scripts, "RUN");
    ASSERT_EQ(scripts.size(), 1u) << "only the blocks that begin with the keyword and go on";
    EXPECT_EQ(scripts[0].text, "5ms\n");
}

} // namespace

namespace {

// Unlabelled supply symbols name their net by the supply, marked '!' on a sheet and plain on a
// sub-circuit's port; the no-connect symbol names the no-connect net.
TEST_F(Netlist, UnlabelledSupplyTerminalsNameTheirSupply)
{
    const struct {
        const char* symbol;
        unsigned type;
        int port;
        const char* label;
        int labeltype;
    } table[] = {
        { "$TERPOWER", ET_POWERTERM, 0, "!VCC", ET_POWERTERM },
        { "$TERGROUND", ET_POWERTERM, 0, "!GND", ET_POWERTERM },
        { "$TERCHASSIS", ET_POWERTERM, 0, "!GND", ET_POWERTERM },
        { "$TERNC", ET_INPUTTERM, 0, "NC", ET_NC },
        { "$TERPOWER", TERMINAL_PORT, 1, "VCC", ET_MODULEPORT },
        { "$TERGROUND", TERMINAL_PORT, 1, "GND", ET_MODULEPORT },
    };
    // The library fixture has no chassis symbol until it is added here.
    library.add("$TERCHASSIS");
    for (const auto& row : table) {
        // The design is reset each row, so only this row's terminal and resistor are compiled.
        design->reset();
        COMPONENT* r1 = place(resistor, "R1");
        TERMINAL* made = terminal(row.symbol, "", row.type);
        if (row.port) {
            auto* owner = new SUBCIRCUIT(BOX(0, -5 * INCH, 2 * INCH, -3 * INCH));
            owner->getcircuit().settext("INNER");
            getobjectlist()->add(owner, 1);
            made->setowner(owner);
            owner->addport(made);
        }
        wire(made, 0, r1, 0);
        NETLIST netlist;
        design->compilenetlist(&netlist, SIMULATION, SCOPE, 1, 0);
        const NET_LABEL* found = nullptr;
        for (const auto& net : netlist.nets())
            for (const NET_LABEL& label : net->labels)
                found = label.object == made || label.type == ET_MODULEPORT ? &label : found;
        ASSERT_NE(found, nullptr) << row.symbol;
        EXPECT_EQ(found->text, row.label) << row.symbol;
        EXPECT_EQ(found->type, row.labeltype) << row.symbol;
    }
}

TEST_F(Netlist, PinProbesWatchEveryShownNumberedPinButSupplies)
{
    drawflat();
    NETLIST netlist;
    expectgolden("pinprobes", compile(SIMULATION, SCOPE | OPT_PINPROBES, netlist));
}

TEST_F(Netlist, PinsKnownByTheirNumberAloneAreNotJoinedByIt)
{
    // Both pins have numbers but no names.
    DEVICE* numbered = device("LINK", { { "", "1" }, { "", "2" } }, "*DEVICE\nPREFIX=L\n*COMPONENT\nPRIMITIVE=ANALOG\n");
    COMPONENT* l1 = place(numbered, "L1");
    COMPONENT* l2 = place(numbered, "L2");
    wire(l1, 1, l2, 0, { "LINKED" });
    NETLIST netlist;
    compile(SIMULATION, SCOPE, netlist);
    const NET* linked = netlist.netptr("LINKED");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->pins.size(), 2u);
    int nets = 0;
    for (const auto& net : netlist.nets())
        nets += net->pins.empty() ? 0 : 1;
    // LINKED joins L1's pin 2 to L2's pin 1; L1's pin 1 and L2's pin 2 make two more nets of one
    // pin each, three in all.
    EXPECT_EQ(nets, 3) << "L1.1 and L2.2 stay apart: a number names no net";
    EXPECT_EQ(netlist.log.warnings(), 0);
}

TEST_F(Netlist, EveryBoardOfAMultiBoardDesignIsABoardInstance)
{
    COMPONENT* r1 = place(resistor, "R1");
    wire(terminal("$TERGROUND", "GND", ET_POWERTERM), 0, r1, 0);
    // The second root sheet belongs to a second board, which compiles as its own instance.
    design->getcdb()->addboard();
    design->addrootsheet();
    COMPONENT* r2 = place(resistor, "R2");
    wire(terminal("$TERGROUND", "GND", ET_POWERTERM), 0, r2, 0);
    NETLIST netlist;
    expectgolden("boards", compile(SIMULATION, OPT_ALLBOARDS | OPT_DESCEND, netlist));
    int boards = 0;
    for (const auto& module : netlist.modules())
        boards += module->toplevel;
    EXPECT_EQ(boards, 2);
}

} // namespace
