/*
 * Tests components placed on a sheet from devices built by the test's symbol library: default
 * references, values and properties taken from the device's text, pin numbers mapped through a
 * packaging script, hit tests, replacement by another device, descriptions, and making a device
 * back from a part. The fixture installs its own object and wire lists as the current lists before
 * any part is placed. Each part is added to the object list; wireto ties one of its pins through a
 * linked wire to a small stub block on the same sheet. TearDown clears the current lists, then the
 * wires, then the objects.
 */
#include "schematic/objects/component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/hulvane/pinout.h"
#include "platform/hulvane/propdef.h"
#include "platform/kelmar/primitive.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace {

using schematictest::makedevice;
using schematictest::PINSPEC;
using schematictest::SYMBOLFIXTURE;

// A gate: input A leaving left, output Y leaving right, a power pin VCC leaving up.
const std::vector<PINSPEC> GATEPINS = { { "PIN900", "A", "1", POINT(254000, 762000) },
    { "PIN2700", "Y", "3", POINT(762000, 508000) }, { "PIN0", "VCC", "14", POINT(508000, 1016000) } };

// Two elements: element A has A on pad 1 and Y on pad 3; element B has A on pad 4 and Y on pad 6.
// VCC is common to both, on pad 14.
const char* const QUADGATE = "*DEVICE\n"
                             "PREFIX=U\n"
                             "*COMPONENT\n"
                             "PACKAGE=DIL14\n"
                             "VALUE=GATE\n"
                             "TOLERANCE=5%\n"
                             "*PINOUT DIL14\n"
                             "{ELEMENTS=2}\n"
                             "{PIN \"A\" = 1,4}\n"
                             "{PIN \"Y\" = 3,6}\n"
                             "{COMMON=VCC}\n"
                             "{PP (VCC) = 14}\n";

class ComponentSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetstyles();
        // Set before any part is placed, so the parts and wires made by place and wireto join
        // these lists.
        setcurrentlists(&objects, &wires);
    }
    void TearDown() override
    {
        // The current lists are cleared first, then the wires ahead of the objects they link.
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
    }

    DEVICE* device(const char* name, const char* text, const std::vector<PINSPEC>& pins = GATEPINS)
    {
        // The vector owns each device, so the pointers that placed parts hold stay valid until the
        // fixture ends.
        devices.emplace_back(makedevice(library, name, pins, text));
        return devices.back().get();
    }
    COMPONENT* place(DEVICE* from, const CTS& at = CTS())
    {
        auto* part = new COMPONENT(at, from, 0);
        objects.add(part, 1);
        return part;
    }
    // A stub on the sheet whose one pin is wired to the part's pin i.
    WIRE* wireto(COMPONENT* part, int i, POINT far)
    {
        // A 20-unit block with a single pin at its origin, moved to far so that pin's node is at
        // far.
        auto* stub = new BLOCK(BOX(-10, -10, 10, 10), { POINT(0, 0) });
        stub->map(CTS(far), 0);
        objects.add(stub, 1);
        POINT node;
        part->getpinpos(&node, i);
        // The wire runs from the part's pin node to far. link must succeed, and setpoints gives it
        // just its two end points.
        auto* made = new WIRE(part, node.x, node.y, stub, far.x, far.y, 0);
        EXPECT_EQ(made->link(), 1);
        made->setpoints(nullptr, 2);
        return made;
    }

    SYMBOLFIXTURE library;
    std::vector<std::unique_ptr<DEVICE>> devices;
    OBJECTLIST objects;
    OBJECTLIST wires;
};

// With no PREFIX the reference is empty. PREFIX R gives "R?". A two-element pinout adds the first
// element's letter, "U?:A". A letter after a colon in the device's own name, as in "7400:B", picks
// that element.
TEST_F(ComponentSheet, DefaultReferencesFollowThePrefixTheElementLetterAndThePackaging)
{
    const struct {
        const char* name;
        const char* text;
        const char* reference;
    } table[] = {
        { "PLAIN", "*COMPONENT\nVALUE=1k\n", "" },
        { "RES", "*DEVICE\nPREFIX=R\n", "R?" },
        { "QUAD", QUADGATE, "U?:A" },
        { "7400:B", "*DEVICE\nPREFIX=U\n", "U?:B" },
    };
    for (const auto& row : table) {
        COMPONENT* part = place(device(row.name, row.text));
        EXPECT_EQ(part->defaultref(), row.reference) << row.name;
        EXPECT_STREQ(part->getref().gettext(), row.reference) << row.name;
    }
}

TEST_F(ComponentSheet, TheValueAndPropertiesComeFromTheDeviceAndTheValueOtherwiseFromItsName)
{
    // VALUE is moved from the properties into the value label, while other component properties
    // such as TOLERANCE stay as properties.
    COMPONENT* quad = place(device("QUAD", QUADGATE));
    EXPECT_STREQ(quad->getvalue().gettext(), "GATE");
    EXPECT_EQ(quad->prop("VALUE"), "") << "the value left the properties";
    EXPECT_EQ(quad->prop("TOLERANCE"), "5%");
    // With no VALUE, the value is the device's name cut at the '.', so "OPAMP.X#2:C" gives
    // "OPAMP".
    COMPONENT* named = place(device("OPAMP.X#2:C", "*DEVICE\nPREFIX=U\n"));
    EXPECT_STREQ(named->getvalue().gettext(), "OPAMP") << "the base name";
    // A name beginning with '$' gives an empty value; the name instead goes to the module label,
    // which is hidden.
    COMPONENT* dollar = place(device("$GEN", "*DEVICE\nPREFIX=G\n"));
    EXPECT_STREQ(dollar->getvalue().gettext(), "");
    EXPECT_STREQ(dollar->getmodule().gettext(), "$GEN");
    EXPECT_FALSE(dollar->getmodule().isvisible());
}

TEST_F(ComponentSheet, ThePackagingNumbersThePinsAndACommonPinHidesFromHitsAndNets)
{
    // As element A the pins get the first pad of each list: A pad 1, Y pad 3.
    COMPONENT* part = place(device("QUAD", QUADGATE));
    ASSERT_NE(part->getpackaging(), nullptr);
    EXPECT_TRUE(part->ismultielement());
    const PINOVERRIDES* numbers = part->getoverrides();
    ASSERT_NE(numbers, nullptr);
    EXPECT_STREQ(numbers[0].number, "1");
    EXPECT_STREQ(numbers[1].number, "3");

    // Renamed to element B and mapped again, A takes pad 4 and Y's net is pad 6. VCC, pin 2, is
    // then not shown.
    part->getref().settext("U1:B");
    part->mappins(part->getpackaging());
    EXPECT_STREQ(part->getoverrides()[0].number, "4") << "the second element's pads";
    EXPECT_STREQ(part->getpinnet(1, 0), "6");
    EXPECT_EQ(part->ispinvisible(2), 1);

    // With common pins set, VCC is numbered "*", becomes visible, and has no net. A hit on it is
    // not a free pin, and the part's centre is the middle of A and Y alone.
    part->setcompflags(COMP_COMMONPINS, 1);
    part->mappins(part->getpackaging());
    EXPECT_STREQ(part->getoverrides()[2].number, "*");
    EXPECT_EQ(part->ispinvisible(2), 0);
    EXPECT_EQ(part->getpinnet(2, 0), nullptr);
    POINT vcc;
    part->getpinpos(&vcc, 2);
    int distance = 0;
    EXPECT_NE(int(part->test(vcc, &distance)), HIT_FREEPIN) << "a common pin is no pin to wire";
    CTS centre;
    part->getornt(&centre);
    POINT a, y;
    part->getpinpos(&a, 0);
    part->getpinpos(&y, 1);
    EXPECT_EQ(centre.offset(), BOX(a, y).centre()) << "the common pin counts for no centre";
}

// A placed part keeps the packaging it maps its pins by when the device's text is written again:
// through a property of the device set on the part, and by a new script for the packaging.
TEST_F(ComponentSheet, ThePackagingAPartHoldsOutlivesTheDevicesTextWrittenAgain)
{
    // The test checks that the same packaging object survives a property change and a changed
    // script. A packaging dropped from the device stays readable through the part until it maps
    // its pins again.
    DEVICE* quad = device("QUAD", QUADGATE);
    COMPONENT* part = place(quad);
    const PINOUT* held = part->getpackaging();
    ASSERT_NE(held, nullptr);

    // Setting a property on the part recompiles the device's text, and DIL14 is still the very
    // object the part holds, with two elements.
    ASSERT_EQ(part->setprop(nullptr, "HELP", "quad.pdf", 0), 1);
    EXPECT_EQ(quad->getpinout("DIL14"), held) << "compiled again in place";
    EXPECT_EQ(part->getpackaging()->getelements(), 2);

    // Element 2's A moves from pad 4 to pad 5, and the held packaging reports the new pad.
    const std::string moved = std::string(QUADGATE).replace(std::string(QUADGATE).find("1,4"), 3, "2,5");
    quad->setproperties(moved.c_str());
    EXPECT_STREQ(part->getpackaging()->getelementpinnum(1, "A"), "5") << "the held packaging reads the new script";

    // The new text has only SO14, so the device now gives a different pinout, while the part's old
    // one still reads two elements.
    quad->setproperties("*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=SO14\n*PINOUT SO14\n{PIN \"A\" = 7}\n");
    EXPECT_NE(quad->getpinout("SO14"), held);
    EXPECT_EQ(part->getpackaging()->getelements(), 2) << "a dropped packaging stays readable until the part maps again";
    // Mapping with no packaging makes the part take the device's current one.
    part->mappins(nullptr);
    EXPECT_EQ(part->getpackaging(), quad->getpinout("SO14")) << "mapped again: the device's packaging";
}

// A PINOUT naming no known script gives exactly one message, starting with the text shown. The
// part then has no packaging and no overrides, and pin 0's net is its own number "1".
TEST_F(ComponentSheet, AMissingPinoutScriptIsToldAndThePinsKeepTheirOwnNumbers)
{
    COMPONENT* part = place(device("LOST", "*DEVICE\nPREFIX=U\n*COMPONENT\nPINOUT=NOWHERE\n"));
    ASSERT_EQ(library.messages.size(), 1u);
    EXPECT_EQ(library.messages[0].rfind("Cannot load the pinout 'NOWHERE' (specified in '?:A')!", 0), 0u)
        << library.messages[0];
    EXPECT_EQ(part->getpackaging(), nullptr);
    EXPECT_EQ(part->getoverrides(), nullptr);
    EXPECT_STREQ(part->getpinnet(0, 0), "1");
}

// A pin's name falls back to its number, and to "?" when both name and number are empty.
TEST_F(ComponentSheet, PinNamesFallBackToTheNumberAndThenToAQuestionMark)
{
    COMPONENT* part = place(device("BARE", "", { { "PIN900", "IN", "1", POINT(254000, 762000) },
                                                   { "PIN900", "", "2", POINT(254000, 508000) },
                                                   { "PIN2700", "", "", POINT(762000, 508000) } }));
    EXPECT_STREQ(part->getpinname(0), "IN");
    EXPECT_STREQ(part->getpinname(1), "2");
    EXPECT_STREQ(part->getpinname(2), "?");
}

TEST_F(ComponentSheet, HitTestFindsFreeAndTakenPinsLabelsAndTheBody)
{
    // RES has no pins of its own given, so it takes the gate's pins; only pin 1 (Y) gets a wire.
    COMPONENT* part = place(device("RES", "*DEVICE\nPREFIX=R\n"));
    POINT a, y;
    part->getpinpos(&a, 0);
    part->getpinpos(&y, 1);
    // The stub lies an inch to the right of Y, so Y becomes a connected pin while A stays free.
    wireto(part, 1, POINT(y.x + 2540000, y.y));
    const struct {
        POINT at;
        int code;
    } table[] = {
        { a, HIT_FREEPIN },
        { y, HIT_CONNECTEDPIN },
        { part->getref().getcts().offset(), HIT_LABEL },
        { POINT(254000, 254000), HIT_BODY },
        { POINT(-5080000, -5080000), HIT_NONE },
    };
    for (const auto& row : table) {
        int distance = 0;
        EXPECT_EQ(int(part->test(row.at, &distance)), row.code) << row.at.x << "," << row.at.y;
    }
}

// Replacing a part by its own device keeps the turned, mirrored placement, and pin 0 keeps the
// wire that starts at the part.
TEST_F(ComponentSheet, ReplacingADeviceByItselfKeepsThePlacementAndTheWires)
{
    DEVICE* gate = device("GATE", "*DEVICE\nPREFIX=U\n");
    const CTS turned(POINT(1270000, 2540000), 900, 1);
    COMPONENT* part = place(gate, turned);
    WIRE* in = wireto(part, 0, POINT(0, 0));
    part->replace(nullptr, gate);
    EXPECT_EQ(part->getplacement(), turned);
    EXPECT_EQ(part->getpin(0)->getwire(), in);
    EXPECT_EQ(in->getstartobject(), part);
}

TEST_F(ComponentSheet, ReplacingBringsTheNewDevicesPinsOntoTheOldNodesAndKeepsTheIdentity)
{
    // TOLERANCE is only a device default, while SPEED is set to SLOW on the part below, so after
    // replacement the first takes the new device's 1% and the second keeps SLOW.
    DEVICE* gate = device("GATE", "*DEVICE\nPREFIX=U\n*COMPONENT\nTOLERANCE=5%\nSPEED=FAST\n");
    // The same gate drawn the other way round: A on the right, Y on the left, VCC down.
    DEVICE* flipped = device("GATE2", "*DEVICE\nPREFIX=U\n*COMPONENT\nTOLERANCE=1%\nSPEED=FAST\n",
        { { "PIN2700", "A", "1", POINT(762000, 762000) }, { "PIN900", "Y", "3", POINT(254000, 508000) },
            { "PIN2700", "VCC", "14", POINT(762000, 1016000) } });
    COMPONENT* part = place(gate, CTS(POINT(2540000, 2540000)));
    part->getref().settext("U7");
    part->getprops().getproptext().add(nullptr, "SPEED", "SLOW", 0);
    POINT a, y;
    part->getpinpos(&a, 0);
    part->getpinpos(&y, 1);
    WIRE* in = wireto(part, 0, POINT(a.x - 2540000, a.y));
    WIRE* out = wireto(part, 1, POINT(y.x + 2540000, y.y));

    // The flipped gate's pins are brought onto the old nodes, so A and Y stay where they were and
    // keep their wires. The reference U7 survives as well.
    part->replace(nullptr, flipped);
    EXPECT_EQ(part->getdevice(), flipped);
    POINT na, ny;
    part->getpinpos(&na, 0);
    part->getpinpos(&ny, 1);
    EXPECT_EQ(na, a) << "A lands where A was";
    EXPECT_EQ(ny, y) << "so does Y";
    EXPECT_EQ(part->getpin(0)->getwire(), in);
    EXPECT_EQ(part->getpin(1)->getwire(), out);
    EXPECT_EQ(in->getstartobject(), part);
    EXPECT_STREQ(part->getref().gettext(), "U7");
    EXPECT_EQ(part->prop("TOLERANCE"), "1%") << "a default follows the new device";
    EXPECT_EQ(part->prop("SPEED"), "SLOW") << "the user's own value stays";
}

// The whole-part description (-1) gives reference, value, module (<NONE> without one), device and
// package. A pin index gives that pin's name, number and type, here pin 1, Y on pad 3.
TEST_F(ComponentSheet, DescriptionsNameThePartAndEachPin)
{
    COMPONENT* part = place(device("QUAD", QUADGATE));
    std::string text;
    part->describe(-1, text);
    EXPECT_EQ(text, "COMPONENT U?:A, Value=GATE, Module=<NONE>. Device=QUAD, Package=DIL14");
    part->describe(1, text);
    EXPECT_EQ(text, "COMPONENT U?:A, Name=Y, Number=3, Type=PS");
}

} // namespace

namespace {

// The pins come out at the component's position, and pin A's number 7 comes from PINNUMS while Y
// keeps its script's 3. The one text block holds the device's name and prefix, the part's current
// value "FAST" in place of the device's, the package, and the pinout script, but no PINNUMS.
TEST_F(ComponentSheet, MakingADeviceFromAComponentCarriesItsDrawingPinsAndProperties)
{
    COMPONENT* part = place(device("QUAD", "*DEVICE\nPREFIX=U\n*PROPDEFS\nVALUE=\"Component &Value\",STRING\n"
                                           "*COMPONENT\nPACKAGE=DIL14\nPINNUMS=A:7\n*PINOUT DIL14\n{ELEMENTS=1}\n"
                                           "{PIN \"A\" = 1}\n{PIN \"Y\" = 3}\n{PIN \"VCC\" = 14}\n"),
        CTS(POINT(2540000, 0)));
    part->getvalue().settext("FAST");
    DIDX markers;
    GDPA<PRIMITIVE> primitives;
    GDPA<PIN> pins;
    GDPA<SYMBOL> symbols;
    GDPA<TEXTBLOCK> texts;
    EXPECT_EQ(part->makesym(markers, primitives, pins, symbols, texts), 1);
    EXPECT_GT(primitives.count, 0);
    ASSERT_EQ(pins.count, 3);
    EXPECT_EQ(pins[0]->placement.x, 2540000) << "the pins where the component has them";
    EXPECT_STREQ(pins[0]->getnumber(nullptr), "7") << "from the PINNUMS list";
    EXPECT_STREQ(pins[1]->getnumber(nullptr), "3") << "one the list leaves out";
    ASSERT_EQ(texts.count, 1);
    PROPTEXT made(texts[0]->gettext());
    EXPECT_STREQ(made.get("DEVICE", "NAME"), "QUAD");
    EXPECT_STREQ(made.get("DEVICE", "PREFIX"), "U");
    EXPECT_STREQ(made.get("COMPONENT", "VALUE"), "FAST");
    EXPECT_STREQ(made.get("COMPONENT", "PACKAGE"), "DIL14");
    EXPECT_EQ(made.get("COMPONENT", "PINNUMS"), nullptr);
    EXPECT_NE(std::strstr(made.text, "*PINOUT DIL14"), nullptr);
    // The primitives, pins and texts makesym filled are freed here.
    primitives.zap();
    pins.zap();
    texts.zap();

    // Reports 1 and a non-empty list of definitions, which this device's text has from its
    // PROPDEFS section.
    std::vector<PROPDEF> definitions;
    EXPECT_EQ(part->getpropdefs(definitions), 1);
    EXPECT_FALSE(definitions.empty());
}

} // namespace
