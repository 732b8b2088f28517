/*
 * Covers property access by name — getprop, setprop, delprop and assign with a PROPTOOL that sets,
 * deletes, hides or shows a property — on components, loose pins, terminals, subcircuits, wires
 * and objects that carry no properties. Tests run in the EditSheet fixture, whose dialogs.told
 * collects messages raised when a value is refused. Table rows set a property and read it back,
 * often under another name, showing aliases, upper-casing, and whether a change lands in the
 * component's text, the device's text or a label.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/hulvane/netlist.h"
#include "platform/kelmar/proptool.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/editsheet.h"

using namespace schematictest;

namespace {

// Turns a null answer into "(null)" so missing properties compare as strings in the table rows.
std::string text(const char* value)
{
    return value ? value : "(null)";
}

using Props = EditSheet;

TEST_F(Props, AComponentSetsAndReadsItsPropertiesByName)
{
    COMPONENT* part = place(device("GATE2", DUALGATE), POINT(0, 0), "U1:A");
    const std::string longvalue(50, 'x');
    const struct {
        const char* section;
        const char* name;
        const char* value;
        const char* read; // the name read back
        // Rows show REF upper-cased, VAL and VALUE as one property, CIRCUIT read back as CHILD,
        // names read without regard to case and BOMSKIP held as TRUE or FALSE.
        const char* expected;
    } table[] = {
        { nullptr, "REF", "u7:b", "REF", "U7:B" },
        { nullptr, "VAL", "10k", "VALUE", "10k" },
        { nullptr, "VALUE", longvalue.c_str(), "VAL", longvalue.c_str() },
        { nullptr, "VALUE", "100n", "VALUE", "100n" },
        { nullptr, "CIRCUIT", "FILTER", "CHILD", "FILTER" },
        { nullptr, "SPEED", "FAST", "speed", "FAST" },
        { nullptr, "BOMSKIP", "yes", "BOMSKIP", "TRUE" },
        { nullptr, "BOMSKIP", "no", "BOMSKIP", "FALSE" },
        { "PROPDEFS", "SPEED", "SLOW", "SPEED", "FAST" }, // the device's text, not the component's
        { nullptr, "HELP", "GATE.HLP", "HELP", "(null)" },
    };
    for (const auto& row : table) {
        // Clearing OBJ_CHANGED first shows each setprop marks the component changed on its own.
        part->clearflags(OBJ_CHANGED);
        EXPECT_EQ(part->setprop(row.section, row.name, row.value, 0), 1) << row.name;
        EXPECT_EQ(text(part->getprop(row.read)), row.expected) << row.name << "=" << row.value;
        EXPECT_EQ(part->getflags() & OBJ_CHANGED, OBJ_CHANGED) << row.name;
    }
    EXPECT_STREQ(part->getvalue().gettext(), "100n");
    // The last value, "100n", is short enough to sit in the value label, so the property text
    // holds no VALUE.
    EXPECT_EQ(part->prop("VALUE"), "") << "a short value leaves the property text";
    EXPECT_TRUE(part->getcompflags() & COMP_CHILDMODULE);
    const PROPTEXT& devicetext = part->getdevice()->getproperties();
    EXPECT_STREQ(devicetext.get("PROPDEFS", "SPEED"), "SLOW");
    EXPECT_STREQ(devicetext.get("DEVICE", "HELP"), "GATE.HLP");
    // DEVICE and NUMPINS are answered from the device itself, not from the component's text.
    EXPECT_STREQ(part->getprop("DEVICE"), "GATE2");
    EXPECT_STREQ(part->getprop("NUMPINS"), "2");
    EXPECT_STREQ(part->getprop("PINOUT"), nullptr) << "neither the component nor the device names one";

    // The PROPDEFS section deletes from the device's text and a null section from the component's;
    // an unknown section deletes nothing and answers 0.
    EXPECT_EQ(part->delprop("PROPDEFS", "SPEED"), 1);
    EXPECT_EQ(part->delprop(nullptr, "SPEED"), 1);
    EXPECT_EQ(part->delprop("OTHER", "TOLERANCE"), 0) << "another section removes nothing";
    EXPECT_EQ(part->delprop("COMPONENT", "TOLERANCE"), 1);
    EXPECT_EQ(part->getprop("SPEED"), nullptr);
    EXPECT_FALSE(devicetext.exists("PROPDEFS", "SPEED"));
}

TEST_F(Props, ALongValueLivesInThePropertyTextAndTheLabelEmpties)
{
    COMPONENT* part = place(device("GATE2", DUALGATE));
    const std::string longvalue(50, '7');
    // Fifty characters go to the property text and leave the label empty; forty-nine fit the label
    // and clear the property, so the limit lies between them.
    part->setprop(nullptr, "VALUE", longvalue.c_str(), 0);
    EXPECT_STREQ(part->getvalue().gettext(), "");
    EXPECT_EQ(part->prop("VALUE"), longvalue);
    part->setprop(nullptr, "VALUE", std::string(49, '7').c_str(), 0);
    EXPECT_EQ(part->prop("VALUE"), "");
    EXPECT_EQ(std::string(part->getvalue().gettext()), std::string(49, '7'));
}

TEST_F(Props, AComponentWithoutAReferenceGoesByItsDeviceAndElementNumber)
{
    COMPONENT* part = place(device("PLAIN", "*COMPONENT\nVALUE=1\n"));
    ASSERT_STREQ(part->getref().gettext(), "");
    part->elementid = 0x2A;
    // With no reference the name is the device name, '#' and the element number as four hex
    // digits: 0x2A gives 002A.
    EXPECT_STREQ(part->getprop("DUMPID"), "PLAIN#002A") << "as the netlist names it";
    part->getref().settext("X1");
    EXPECT_STREQ(part->getprop("DUMPID"), "X1");
}

TEST_F(Props, TheToolSetsAComponentsPropertiesAndOffersTheRestToItsLabelsAndBlock)
{
    COMPONENT* part = place(device("GATE2", DUALGATE), POINT(0, 0), "U3:A");
    PROPTOOL tool;
    ASSERT_EQ(tool.define("REF=?", PA_SET), 1);
    // "REF=?" un-annotates but keeps the element suffix: U3:A becomes U?:A.
    EXPECT_EQ(part->assign(tool, nullptr), 1);
    EXPECT_STREQ(part->getref().gettext(), "U?:A") << "un-annotated";

    // The '#' in the value takes the number passed to define, 4, giving R4.
    tool.define("VALUE=R#", PA_SET, 4);
    EXPECT_EQ(part->assign(tool, nullptr), 1);
    EXPECT_STREQ(part->getvalue().gettext(), "R4");

    tool.define("TOLERANCE", PA_DELETE);
    // Deleting TOLERANCE, which the part never had, still answers 1.
    EXPECT_EQ(part->assign(tool, nullptr), 1);
    EXPECT_EQ(part->prop("TOLERANCE"), "");

    tool.define("NOSUCH", PA_HIDE);
    // Hiding a property the part does not have answers 0.
    EXPECT_EQ(part->assign(tool, nullptr), 0);

    part->getvalue().flags |= LABEL_LOCKED;
    tool.define("VALUE=1k", PA_SET);
    // A locked value label refuses the tool: assign answers 0 and R4 stays.
    EXPECT_EQ(part->assign(tool, nullptr), 0) << "a locked label keeps its text";
    EXPECT_STREQ(part->getvalue().gettext(), "R4");
}

TEST_F(Props, ALoosePinTakesItsNameNumberTypeAndShownPartsFromTheTool)
{
    auto* pin = new PINOBJ(nullptr);
    objects.add(pin, 1);
    PROPTOOL tool;
    const struct {
        const char* assignment;
        PATACTIONS action;
        const char* name;
        const char* expected;
    } table[] = {
        { "NAME=d0", PA_SET, "NAME", "D0" },
        { "NUM=a1", PA_SET, "NUM", "A1" },
        { "TYPE=output", PA_SET, "TYPE", "OUTPUT" },
        { "TYPE=NC", PA_SET, "TYPE", "NC" },
        { "TYPE=LOUD", PA_SET, "TYPE", "NC" }, // not a type: told, left as it was
        { "SYMBOL=BUS", PA_SET, "SYMBOL", "" }, // no "$PINBUS" symbol: told
        { "NUM", PA_DELETE, "NUM", "" },
    };
    // Values are upper-cased; a refused TYPE or SYMBOL is reported in dialogs.told, and assign
    // still answers 1.
    for (const auto& row : table) {
        ASSERT_EQ(tool.define(row.assignment, row.action), 1) << row.assignment;
        EXPECT_EQ(pin->assign(tool, nullptr), 1) << row.assignment;
        EXPECT_EQ(text(pin->getprop(row.name)), row.expected) << row.assignment;
    }
    EXPECT_EQ(dialogs.told,
        (std::vector<std::string> { "Type LOUD not recognized by pin", "Pin symbol BUS not found" }));

    tool.define("NAME", PA_HIDE);
    EXPECT_EQ(pin->assign(tool, nullptr), 1);
    // Hiding NAME clears PIN_NAMESHOWN, and showing SYMBOL sets PIN_DRAWN again after it was
    // cleared by hand.
    EXPECT_FALSE(pin->getpinrecord().flags & PIN_NAMESHOWN);
    tool.define("SYMBOL", PA_SHOW);
    pin->getpinrecord().flags &= ~PIN_DRAWN;
    EXPECT_EQ(pin->assign(tool, nullptr), 1);
    EXPECT_TRUE(pin->getpinrecord().flags & PIN_DRAWN);
    tool.define("COLOUR=red", PA_SET);
    // COLOUR is not a pin property, so assign answers 0.
    EXPECT_EQ(pin->assign(tool, nullptr), 0);
}

TEST_F(Props, ATerminalTakesItsNetTypeAndLockFromTheTool)
{
    auto* terminal = new TERMINAL(CTS(), nullptr, ET_INPUTTERM);
    objects.add(terminal, 1);
    PROPTOOL tool;
    tool.define("NET=clk", PA_SET);
    EXPECT_EQ(terminal->assign(tool, nullptr), 1);
    // The net name is upper-cased and an ET_INPUTTERM terminal reads its type as INPUT.
    EXPECT_STREQ(terminal->getprop("NET"), "CLK");
    EXPECT_STREQ(terminal->getprop("TYPE"), "INPUT");

    tool.define("TYPE=output", PA_SET);
    EXPECT_EQ(terminal->assign(tool, nullptr), 1);
    EXPECT_EQ(terminal->gettype(), unsigned(ET_OUTPUTTERM));
    tool.define("TYPE=PR", PA_SET);
    terminal->assign(tool, nullptr);
    // A power-rail type turns the terminal into ET_POWERTERM.
    EXPECT_EQ(terminal->gettype(), unsigned(ET_POWERTERM)) << "a power rail becomes a power terminal";
    tool.define("TYPE=IP", PA_SET);
    // An unknown type is reported but still counts as handled, and the type stays as it was.
    EXPECT_EQ(terminal->assign(tool, nullptr), 1) << "told, still handled";
    EXPECT_EQ(terminal->gettype(), unsigned(ET_POWERTERM));

    tool.define("LOCKED=", PA_SET);
    terminal->assign(tool, nullptr);
    tool.define("NET=DATA", PA_SET);
    // Once LOCKED is set, a new net name is refused with a message and the old CLK remains.
    EXPECT_EQ(terminal->assign(tool, nullptr), 0);
    EXPECT_STREQ(terminal->getprop("NET"), "CLK");
    EXPECT_EQ(dialogs.told, (std::vector<std::string> { "Type IP not recognized by terminal", "Terminal name is locked." }));
}

TEST_F(Props, ASubCircuitsNameAndCircuitAreUpperCasedAndItsPropertiesKept)
{
    auto* sub = new SUBCIRCUIT(BOX(0, 0, 10 * G, 10 * G));
    objects.add(sub, 1);
    PROPTOOL tool;
    tool.define("REF=sub1", PA_SET);
    // REF and CIRCUIT are upper-cased; GAIN keeps its value as given.
    EXPECT_EQ(sub->assign(tool, nullptr), 1);
    tool.define("CIRCUIT=filter", PA_SET);
    EXPECT_EQ(sub->assign(tool, nullptr), 1);
    tool.define("GAIN=2", PA_SET);
    EXPECT_EQ(sub->assign(tool, nullptr), 1);
    EXPECT_STREQ(sub->getprop("REF"), "SUB1");
    EXPECT_STREQ(sub->getprop("CIRCUIT"), "FILTER");
    EXPECT_STREQ(sub->getprop("GAIN"), "2");
    EXPECT_EQ(sub->setprop(nullptr, "GAIN", "3", 0), 0) << "only components take setprop";
}

TEST_F(Props, SettingANetOnAWireWithoutALabelAddsOneAtTheClick)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(8 * G, 0));
    WIRE* w = wire(a, b, { { 0, 0 }, { 8 * G, 0 } });
    PROPTOOL tool;
    tool.define("NET=D#", PA_SET);
    const POINT click(3 * G, 0);
    // A wire with no label gets one at the click, raised by half the pen width as a new wire label
    // is, and '#' numbers the first net D1.
    EXPECT_EQ(w->assign(tool, &click), 1);
    ASSERT_EQ(w->getlabels().size(), 1u);
    EXPECT_STREQ(w->getlabels()[0].gettext(), "D1");
    EXPECT_EQ(w->getlabels()[0].getcts().offset(), click + POINT(0, w->getstyle().penwidth / 2));

    tool.define("NET", PA_DELETE);
    const POINT elsewhere(7 * G, 0);
    // Deleting NET needs a click on a label: 7G misses, while a point 2000 off the anchor in each
    // axis is taken as a hit and removes it.
    EXPECT_EQ(w->assign(tool, &elsewhere), 0) << "no label hit";
    const POINT onlabel = click + POINT(2000, 2000);
    EXPECT_EQ(w->assign(tool, &onlabel), 1);
    EXPECT_TRUE(w->getlabels().empty());
}

TEST_F(Props, ObjectsWithoutPropertiesAnswerNothingAndTakeNoTool)
{
    auto* script = new SCRIPT(POINT(0, 0), "*SCRIPT\nX=1\n");
    objects.add(script, 1);
    JUNCTION* dot = dotat(POINT(G, G));
    auto* terminal = new TERMINAL(CTS(), nullptr, ET_INPUTTERM);
    objects.add(terminal, 1);
    WIRE* w = wire(pinat(POINT(0, 0)), pinat(POINT(4 * G, 0)), { { 0, 0 }, { 4 * G, 0 } });
    PROPTOOL tool;
    tool.define("X=2", PA_SET);
    // A script, a junction and a wire answer null to getprop and 0 to setprop, delprop and assign.
    for (BASE* item : std::initializer_list<BASE*> { script, dot, w }) {
        EXPECT_EQ(item->getprop("X"), nullptr);
        EXPECT_EQ(item->setprop(nullptr, "X", "2", 0), 0);
        EXPECT_EQ(item->delprop(nullptr, "X"), 0);
        EXPECT_EQ(item->assign(tool, nullptr), 0);
    }
    // A terminal takes NET through assign but not setprop, and answers null for a property it
    // lacks.
    EXPECT_EQ(terminal->setprop(nullptr, "NET", "CLK", 0), 0) << "only components take setprop";
    EXPECT_EQ(terminal->getprop("COLOUR"), nullptr);
    EXPECT_STREQ(script->getblock().gettext(), "*SCRIPT\nX=1\n") << "the tool leaves a script alone";
}

} // namespace
