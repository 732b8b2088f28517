// The builder: devices made from their source carry its drawing, pins and properties, and every
// fault the checks look for stops the build with the device's line.
#include "resources/libraries/tool/libbuild.h"

#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"
#include "schematic/objects/styletables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins use $PINDEFAULT, a lead from the pin's origin to -100 with the node marker at that end, so
// a pin's node lies 100 source units beyond the point its line gives. The PINNAME and PINNUM
// markers place the pin's name and number.
const char* const SYSTEM = "library SYSTEM SYMBOL\n"
                           "symbol $MKRNODE\nend\n"
                           "symbol $MKRPINNAME\nend\n"
                           "symbol $MKRPINNUM\nend\n"
                           "symbol $PINDEFAULT\n  style PIN\n  line 0 0 -100 0\n  marker NODE -100 0\n"
                           "  marker PINNAME 30 0\n  marker PINNUM -20 10\nend\n";

// Properties that pass every check: a prefix, a value, a primitive the simulator can run, and the
// CAT, TYPE and DESC of the index. The fault cases each drop one of these.
const char* const GOODPROPERTIES = "*DEVICE\nPREFIX=R\n*COMPONENT\nVALUE=1k\nPRIMITIVE=ANALOG,RESISTOR\n"
                                   "*INDEX\nCAT=Resistors\nTYPE=Generic\nDESC=Resistor\n";

// A device library of one device: its drawing and pin lines, then its property text.
std::string onedevice(
    const std::string& lines, const std::string& properties = GOODPROPERTIES, const std::string& symbols = "")
{
    // Extra symbols go before the device, so a case can supply some of the symbols a device names,
    // as the ACTIVE case does.
    return "library PASSIVE DEVICE\n" + symbols + "device RES\n" + lines + "properties\n" + properties
        + "end\n";
}

class Builder : public testing::Test {
protected:
    void SetUp() override
    {
        resetstyles();
        // The system library is added before any device is built, because devices look up
        // $PINDEFAULT and the markers in it; the fixture gives each test a new builder.
        builder.addsystem(parselibsource(SYSTEM, "system.lbs"));
    }
    LIBBUILDER builder;
};

TEST_F(Builder, ADeviceTakesItsBodyPinsAndProperties)
{
    auto devices = builder.makedevices(parselibsource(onedevice("  box -100 -40 100 40\n"
                                                                "  pin 1 - PS -100 0 left noname\n"
                                                                "  pin 2 7 PS 100 0 right hidden\n"),
        "passive.lbs"));
    ASSERT_EQ(devices.size(), 1u);
    DEVICE& res = *devices[0];
    ASSERT_EQ(res.numpins(), 2);
    // The assertions imply that one source unit is 2540 internal units: pin 1 ends at -100, which
    // is -254000, and its node lies 100 units further left, at -508000.
    EXPECT_EQ(res.getpin(0)->getnode(CTS()), POINT(-508000, 0))
        << "a left pin connects a tenth of an inch left of its end";
    EXPECT_EQ(res.getpin(1)->getnode(CTS()), POINT(508000, 0))
        << "a right pin connects a tenth of an inch right of its end";
    // noname clears PIN_NAMESHOWN on pin 1, and hidden clears PIN_DRAWN on pin 2.
    EXPECT_FALSE(res.getpin(0)->flags & PIN_NAMESHOWN);
    EXPECT_FALSE(res.getpin(1)->flags & PIN_DRAWN);
    // The word after a pin's name is its number, here 7 for pin 2.
    EXPECT_STREQ(res.getpinnumberat(1, nullptr), "7");
    EXPECT_STREQ(res.getpin(0)->getsymbol()->name, "$PINDEFAULT");
    // The box -100 -40 100 40, scaled by 2540, gives the shape -254000 -101600 254000 101600.
    EXPECT_EQ(res.getsymbol()->occa(OCCA_SHAPE), BOX(-254000, -101600, 254000, 101600));
    EXPECT_STREQ(res.description(), "Resistor");
}

TEST_F(Builder, PinsLeaveTheirBodyTheWayTheyAreTold)
{
    auto devices = builder.makedevices(parselibsource(onedevice("  box -100 -100 100 100\n"
                                                                "  pin L - PS -100 0 left noname\n"
                                                                "  pin R - PS 100 0 right noname\n"
                                                                "  pin U - PS 0 100 up noname\n"
                                                                "  pin D - PS 0 -100 down noname\n"),
        "passive.lbs"));
    ASSERT_EQ(devices.size(), 1u);
    // Each node lies 100 units past its pin's end in the direction the pin leaves: 508000 internal
    // units along x for left and right, and along y for up and down.
    const POINT nodes[] = { { -508000, 0 }, { 508000, 0 }, { 0, 508000 }, { 0, -508000 } };
    // In the order of the pins above, left gets 900, right 2700, up 0 and down 1800.
    const int angles[] = { 900, 2700, 0, 1800 };
    for (int i = 0; i < 4; ++i) {
        PIN* pin = devices[0]->getpin(i);
        EXPECT_EQ(pin->getnode(CTS()), nodes[i]) << pin->getname(nullptr);
        EXPECT_EQ(pin->getangle(CTS()), angles[i]) << pin->getname(nullptr);
    }
}

TEST_F(Builder, EachFaultOfADeviceStopsTheBuildAtItsLine)
{
    const std::string body = "  box -100 -40 100 40\n";
    const std::string pins = "  pin 1 - PS -100 0 left noname\n  pin 2 - PS 100 0 right noname\n";
    // Each case breaks one rule and gives part of its message. A pin at -150 stands off a box edge
    // at -100. A box edge at -150 puts the node at -250, off the 100-unit grid. A and a clash
    // whatever their case. CLOCK looks up $PINCLOCK. ACTIVE=LAMP,2 needs LAMP_0 and LAMP_1, but
    // only LAMP_0 is given.
    struct CASE {
        std::string source;
        const char* fault;
    } cases[] = {
        { onedevice(body + "  pin 1 - PS -150 0 left\n"), "pin 1 stands off the body" },
        { onedevice("  box -150 -40 150 40\n  pin 1 - PS -150 0 left\n"),
            "connects off the tenth-of-an-inch grid" },
        { onedevice(body + "  pin A - PS -100 0 left\n  pin a - PS 100 0 right\n"), "two pins are named a" },
        { onedevice(body + "  pin 1 - PS -100 0 left CLOCK\n"), "no pin symbol $PINCLOCK" },
        { onedevice(body + "  pin 1 - XX -100 0 left\n"), "\"XX\" is no pin type" },
        { onedevice(body + "  pin 1 - PS -100 0 sideways\n"), "left, right, up or down" },
        { onedevice(body + "  marker MISSING 0 0\n"), "no marker $MKRMISSING" },
        { onedevice(body + "  include NOWHERE\n"), "no drawing \"NOWHERE\"" },
        { onedevice(body + "  style GLITTER\n"), "no graphic style \"GLITTER\"" },
        { onedevice(body + "  box 0 0 1.5 2\n"), "\"1.5\" is no whole number" },
        { onedevice(body + "  colour red\n"), "\"red\" is no colour" },
        { onedevice(body + "  colour\n"), "\"colour\" takes a line colour" },
        { onedevice(body + pins, "*INDEX\nCAT=Resistors\nTYPE=Generic\nDESC=Resistor\n"),
            "no simulation model" },
        { onedevice(body + pins, "*COMPONENT\nPRIMITIVE=ANALOG,RESISTOR\n*INDEX\nTYPE=Generic\nDESC=R\n"),
            "no CAT in its INDEX section" },
        { onedevice(body + pins, "*COMPONENT\nPRIMITIVE=ANALOG,RESISTOR\n*INDEX\nCAT=R\nTYPE=Generic\n"),
            "no DESC" },
        { onedevice(
              body + pins, std::string(GOODPROPERTIES) + "*DEVICE\nACTIVE=LAMP,2\n", "symbol LAMP_0\nend\n"),
            "active symbol 1 is missing" },
        { onedevice(body + pins) + "device res\n" + body + "end\n", "a second device \"res\"" },
        { onedevice("  box -100 -100 100 100\n  pin CLOCK - PS -100 0 left\n"),
            "the name of pin CLOCK runs off the body" },
        { onedevice("  box -200 -100 200 100\n  pin CLOCK - PS -200 0 left\n  pin Q0 - PS 200 0 right\n"),
            "the names of pins CLOCK and Q0 run into one another" },
    };
    // A case that builds without throwing is a failure of its own, and the loop goes on to the
    // next case either way.
    for (const CASE& c : cases) {
        try {
            builder.makedevices(parselibsource(c.source, "passive.lbs"));
            ADD_FAILURE() << "no fault for:\n" << c.source;
        } catch (const LIBSOURCEERROR& fault) {
            EXPECT_NE(std::string(fault.what()).find(c.fault), std::string::npos) << fault.what();
            // rfind at position 0 tests for a prefix: every fault must begin with the source
            // file's name and a colon, followed by the line it blames.
            EXPECT_EQ(std::string(fault.what()).rfind("passive.lbs:", 0), 0u) << fault.what();
        }
    }
}

TEST_F(Builder, ATwoTerminalSourceMarksPlusAndMinusEachByItsOwnPin)
{
    // The + pin leaves upward at y 100 and the - pin downward at y -100, so marks at y 55 and y
    // -55 each stand nearer their own pin.
    const std::string round = "  circle 0 0 100\n  pin + - PS 0 100 up noname\n  pin - - PS 0 -100 down noname\n";
    const std::string plus = "  text 0 55 CM \"+\" 80\n", minus = "  text 0 -55 CM \"-\" 80\n";
    const std::string source = "*DEVICE\nPREFIX=V\n*COMPONENT\nPRIMITIVE=ANALOG,VSINE\n*INDEX\nCAT=Sources\n"
                               "TYPE=Sine\nDESC=Sine\n";
    // A mark belongs to the pin it stands nearer: a - at y 75 is closer to the + pin at 100 than
    // to the - pin at -100. A null fault means the source must build.
    struct CASE {
        std::string source;
        const char* fault; // null: none
    } cases[] = {
        { onedevice(round + plus + minus, source), nullptr },
        // A minus bar beside the + pin: the source looks upright however it is placed.
        { onedevice(round + "  text 0 75 CM \"-\" 80\n", source), "its - mark stands by its + pin" },
        { onedevice(round + "  text 0 -55 CM \"+\" 80\n" + minus, source), "its + mark stands by its - pin" },
        { onedevice(round + plus, source), "a two-terminal source without a - mark by its - pin" },
        { onedevice(round, source), "without a + mark" },
        // Not a source: a meter or a resistor marks nothing.
        { onedevice(round, GOODPROPERTIES), nullptr },
    };
    // makedevices must throw for each case with a fault, and must not throw for the others.
    for (const CASE& c : cases) {
        try {
            builder.makedevices(parselibsource(c.source, "sources.lbs"));
            EXPECT_EQ(c.fault, nullptr) << "no fault for:\n" << c.source;
        } catch (const LIBSOURCEERROR& fault) {
            // ASSERT ends the test on a fault nobody expected, so a null fault text is never
            // searched for.
            ASSERT_NE(c.fault, nullptr) << fault.what();
            EXPECT_NE(std::string(fault.what()).find(c.fault), std::string::npos) << fault.what();
        }
    }
}

TEST_F(Builder, AColourOfItsOwnIsKeptWhateverTheDesignsStylesSay)
{
    // GLOW_1 draws three primitives: a line in style INDICATOR, a line after colour FF2010 none,
    // and a circle after colour 20D020 20D020. Each colour command sets the pen and then the fill
    // for the primitives after it.
    builder.addsystem(parselibsource("library SYSTEM SYMBOL\nsymbol GLOW_1\n  style INDICATOR\n"
                                     "  line 0 0 10 10\n  colour FF2010 none\n  line 0 0 10 10\n"
                                     "  colour 20D020 20D020\n  circle 0 0 5\nend\n",
        "system.lbs"));
    SYMBOL* glow = builder.find("GLOW_1");
    ASSERT_TRUE(glow);
    XSTYLE_MANAGER<GSTYLE> design;
    // The design's INDICATOR colours differ from both of the symbol's own, so each check shows
    // where a primitive's colour came from.
    design.add("INDICATOR", GSTYLE(0, RGB(1, 2, 3), RGB(4, 5, 6)), XS_BUILTIN);
    // Only the first primitive, drawn in the named style, takes the design's pen. The two after a
    // colour command keep their own colours, and none for the fill leaves the second line
    // unfilled.
    glow->updatestyles(design, nullptr);
    const GDPA<PRIMITIVE>& drawn = glow->getprimitives();
    ASSERT_EQ(drawn.count, 3);
    EXPECT_EQ(drawn[0]->getstyle().style.pencolour, RGB(1, 2, 3)) << "a named style follows the design";
    EXPECT_EQ(drawn[1]->getstyle().style.pencolour, RGB(0xFF, 0x20, 0x10));
    EXPECT_FALSE(drawn[1]->getstyle().style.hasfill());
    EXPECT_EQ(drawn[2]->getstyle().style.pencolour, RGB(0x20, 0xD0, 0x20));
    EXPECT_EQ(drawn[2]->getstyle().style.brushcolour, RGB(0x20, 0xD0, 0x20));
}

TEST_F(Builder, DrawingsIncludeOneAnotherButNotWithoutEnd)
{
    // Drawing A includes B and B includes A, so following the includes would never end; the
    // builder must throw instead.
    const std::string looped
        = "library PASSIVE DEVICE\ndrawing A\n  include B\nend\ndrawing B\n  include A\nend\n"
          "device RES\n  include A\nproperties\nDESC=x\nend\n";
    EXPECT_THROW(builder.makedevices(parselibsource(looped, "passive.lbs")), LIBSOURCEERROR);
}

} // namespace
