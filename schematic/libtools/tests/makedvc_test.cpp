/*
 * Drives the device maker engine through its `IMAKEDVC` interface, using `MAKEDVCFIXTURE` to draw
 * elements and to record what the engine stores, tells its message sink and selects. A device is
 * described by ports, then legs of those ports, then a packaging, then `makeelement` once for each
 * element, drawn or laid out from legs; `makedevice` then stores the device text ending in a
 * pinout script. The script tests compile each stored script with `PINOUT` to show it is valid.
 * The last test pins each interface operation to a fixed vtable slot.
 */
#include "schematic/libtools/makedvc.h"

#include "platform/hulvane/pinout.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/libtools/tests/makedvcfixture.h"
#include "testsupport/temp_folder.h"
#include "testsupport/vtableslot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

using namespace makedvctest;

namespace {

// The pinout script at the end of a stored device text.
std::string scriptof(const std::string& text)
{
    // Returns the text from `*PINOUT` to the end, or an empty string when the stored text has no
    // script.
    const size_t at = text.find("*PINOUT");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// One device built by `describe`. `result` is what `makedevice` returns, `stored` the entry names
// expected in order, and `told` the messages expected in the sink.
struct SCRIPTCASE {
    const char* what;
    std::function<void(MAKEDVCFIXTURE&)> describe;
    const char* name;
    int result;
    std::vector<std::string> stored;
    const char* script; // of the first device stored
    std::vector<std::string> told;
};

// Element e gets legs 3e+1 to 3e+3. Element 0 gets 1, 2 and 3; element 1 gets 4, 5 and 6, which
// the 7400 script joins as `A=1,4`.
void gate(MAKEDVCFIXTURE& f, int element)
{
    IMAKEDVC& maker = f.engine;
    const int base = 3 * element;
    maker.addleg("A", element, 0, std::to_string(base + 1).c_str());
    maker.addleg("B", element, 0, std::to_string(base + 2).c_str());
    maker.addleg("Y", element, 0, std::to_string(base + 3).c_str());
}

void ports(MAKEDVCFIXTURE& f)
{
    IMAKEDVC& maker = f.engine;
    // Ports A and B take type 1 and Y takes type 2, each one bit wide. The layout test shows type
    // 1 going to the left edge and type 2 to the right.
    maker.addport("A", 1, 1);
    maker.addport("B", 1, 1);
    maker.addport("Y", 1, 2);
}

const std::vector<SCRIPTCASE> scriptcases {
    { "one element stored under its name",
        [](MAKEDVCFIXTURE& f) {
            ports(f);
            gate(f, 0);
            f.engine.setpackaging("dil8");
            // The drawn pins give the element's pin order. Packaging names are written upper-cased
            // in the script, so `dil8` becomes `DIL8`.
            f.drawelement({ "A", "B", "Y" });
            f.engine.makeelement(1);
        },
        "NAND", 1, { "NAND" }, "*PINOUT DIL8\n{ELEMENTS=1}\n{PIN \"A\"=1}\n{PIN \"B\"=2}\n{PIN \"Y\"=3}\n",
        {} },
    { "two elements as 7400:A and 7400:B, power pins of no element",
        [](MAKEDVCFIXTURE& f) {
            ports(f);
            // Ports of type 7 come out as `PP` lines in the script. Script lines follow name
            // order, so GND and VCC sit between B and Y.
            f.engine.addport("VCC", 1, 7);
            f.engine.addport("GND", 1, 7);
            gate(f, 0);
            gate(f, 1);
            f.engine.addleg("VCC", 0, 0, "14");
            f.engine.addleg("GND", 0, 0, "7");
            f.engine.setpackaging("DIL14");
            f.drawelement({ "A", "B", "Y" });
            f.engine.makeelement(1);
            f.drawelement({ "A", "B", "Y" });
            f.engine.makeelement(1);
        },
        "7400", 1, { "7400:A", "7400:B" },
        "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"A\"=1,4}\n{PIN \"B\"=2,5}\n{PP (GND)=7}\n{PP (VCC)=14}\n"
        "{PIN \"Y\"=3,6}\n",
        {} },
    { "a bus of width 4 over two identical elements, element A's bits first",
        [](MAKEDVCFIXTURE& f) {
            f.engine.addport("D[0..3]", 4, 3);
            // `leg / 4` picks the element and `leg % 4` the bit, so legs 1–4 are element A's bits
            // 0–3 and legs 5–8 are element B's. They are written in that order on one line.
            for (int leg = 0; leg < 8; ++leg)
                f.engine.addleg("D[0..3]", leg / 4, leg % 4, std::to_string(leg + 1).c_str());
            f.engine.setpackaging("SO8");
            f.drawelement({ "D[0..3]" }, { 4 });
            // One drawing made with a count of 2 gives two identical elements. The device keeps
            // its own name because only one distinct element was drawn.
            f.engine.makeelement(2);
        },
        "LATCH", 1, { "LATCH" }, "*PINOUT SO8\n{ELEMENTS=2}\n{PIN \"D[0..3]\"=1,2,3,4,5,6,7,8}\n", {} },
    { "braces doubled in the pin name, unconnected legs on one line",
        [](MAKEDVCFIXTURE& f) {
            // A brace in a pin name is doubled in the script. Type 17 legs gather onto one `NC`
            // line.
            f.engine.addport("X{1}", 1, 1);
            f.engine.addport("NC", 1, 17);
            f.engine.addleg("X{1}", 0, 0, "9");
            f.engine.addleg("NC", 0, 0, "5");
            f.engine.addleg("NC", 0, 0, "6");
            f.engine.setpackaging("DIL8");
            f.drawelement({ "X{1}" });
            f.engine.makeelement(1);
        },
        "ODD", 1, { "ODD" }, "*PINOUT DIL8\n{ELEMENTS=1}\n{PIN \"X{{1}}\"=9}\n{NC=5,6}\n", {} },
    { "two pins and three legs fail naming port and packaging",
        [](MAKEDVCFIXTURE& f) {
            f.engine.addport("A", 1, 1);
            for (const char* leg : { "1", "2", "3" })
                f.engine.addleg("A", 0, 0, leg);
            f.engine.setpackaging("DIL8");
            // Two drawn pins against three legs of port A is an error, so nothing is stored and
            // `makedevice` returns 0.
            f.drawelement({ "A", "A" });
            f.engine.makeelement(1);
        },
        "TWO", 0, {}, "",
        { "E: Number of legs does not match number of pins for port 'A' in package 'DIL8'" } },
    { "a packaging of legs and nothing drawn laid out by the body editor, power pins hidden",
        [](MAKEDVCFIXTURE& f) {
            ports(f);
            f.engine.addport("VCC", 1, 7);
            gate(f, 0);
            f.engine.addleg("VCC", 0, 0, "8");
            f.engine.setpackaging("dil8");
            // With nothing drawn, `makeelement` lays the element out from the packaging's legs.
            // The VCC leg gets no drawn pin but still appears as a `PP` line.
            EXPECT_EQ(f.engine.makeelement(1), 1);
        },
        "NAND", 1, { "NAND" },
        "*PINOUT DIL8\n{ELEMENTS=1}\n{PIN \"A\"=1}\n{PIN \"B\"=2}\n{PP (VCC)=8}\n{PIN \"Y\"=3}\n", {} },
    { "two elements of legs laid out one call each",
        [](MAKEDVCFIXTURE& f) {
            ports(f);
            gate(f, 0);
            gate(f, 1);
            f.engine.setpackaging("DIL14");
            f.engine.makeelement(1);
            f.engine.makeelement(1);
        },
        "7400", 1, { "7400:A", "7400:B" },
        "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"A\"=1,4}\n{PIN \"B\"=2,5}\n{PIN \"Y\"=3,6}\n", {} },
    { "a leg of an undeclared port is refused and recorded nowhere",
        [](MAKEDVCFIXTURE& f) {
            f.engine.addport("A", 1, 1);
            // A leg of an undeclared port returns 0 and is told as an error. The device is still
            // made from the legs that were accepted.
            EXPECT_EQ(f.engine.addleg("Q", 0, 0, "3"), 0);
            f.engine.addleg("A", 0, 0, "1");
            f.engine.setpackaging("TO92");
            f.drawelement({ "A" });
            f.engine.makeelement(1);
        },
        "ONE", 1, { "ONE" }, "*PINOUT TO92\n{ELEMENTS=1}\n{PIN \"A\"=1}\n",
        { "E: Port 'Q' not defined for leg '3'" } },
};

TEST(MakeDeviceEngine, WritesThePinoutScriptOfTheElementsMade)
{
    // Each case gets a fresh fixture, cleared before the case describes its device.
    for (const SCRIPTCASE& c : scriptcases) {
        SCOPED_TRACE(c.what);
        MAKEDVCFIXTURE f;
        IMAKEDVC& maker = f.engine;
        maker.clear();
        c.describe(f);
        // Flag 0 with no library stores the device through the engine, where the fixture records
        // it.
        EXPECT_EQ(maker.makedevice(c.name, "{*DEVICE}\n{NAME=X}\n", 0, nullptr), c.result);
        std::vector<std::string> names;
        for (const STORED& s : f.engine.stored)
            names.push_back(s.name);
        EXPECT_EQ(names, c.stored);
        EXPECT_EQ(f.sink.told, c.told);
        EXPECT_EQ(maker.getelementcount(), 0) << "the elements go after the store";
        if (f.engine.stored.empty())
            continue;
        // The script is taken from the first stored entry. For split devices that is element A.
        const std::string script = scriptof(f.engine.stored[0].text);
        EXPECT_EQ(script, c.script);
        PINOUT compiled;
        std::ostringstream log;
        EXPECT_EQ(compiled.compile(script, &log), 1) << log.str();
        // When a device is split into several entries, only the first name is selected; a single
        // entry selects nothing.
        EXPECT_EQ(f.engine.selected,
            c.stored.size() > 1 ? std::vector<std::string> { c.stored[0] } : std::vector<std::string> {});
    }
}

// Nothing drawn: the element's pins are the packaging's legs around a rectangle, inputs down
// the left edge, the rest down the right, each of its port's type; the power leg takes no pin.
TEST(MakeDeviceEngine, LaysOutAnElementOfLegsAroundABody)
{
    // The laid-out pins are A one pitch down and B two pitches down on the left, and Y one pitch
    // down on the right, mirrored. Every x is a whole number of pitches.
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    ports(f);
    maker.addport("VCC", 1, 7);
    gate(f, 0);
    maker.addleg("VCC", 0, 0, "8");
    maker.setpackaging("DIL8");
    ASSERT_EQ(maker.makeelement(1), 1);
    EXPECT_TRUE(f.sink.told.empty());
    const std::vector<PIN*> pins = f.engine.elementpins();
    ASSERT_EQ(pins.size(), 3u);
    const int pitch = BODYEDITOR::PITCH;
    const struct {
        const char* name;
        int type;
        int y;
        bool right;
    } expected[] = { { "A", 1, -pitch, false }, { "B", 1, -2 * pitch, false }, { "Y", 2, -pitch, true } };
    for (size_t i = 0; i < pins.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(pins[i]->getname(nullptr), expected[i].name);
        EXPECT_EQ(pins[i]->gettype(), expected[i].type);
        EXPECT_EQ(pins[i]->placement.y, expected[i].y);
        EXPECT_EQ(pins[i]->placement.x > 0, expected[i].right);
        EXPECT_EQ(pins[i]->placement.x % pitch, 0);
        EXPECT_EQ(pins[i]->placement.mirror_word != 0, expected[i].right);
    }
    // Laid out once: the next call has no third element to lay out, and says so.
    EXPECT_EQ(maker.makeelement(1), 0);
    // The failed second call adds no element, so the count stays 1.
    EXPECT_EQ(maker.getelementcount(), 1);
    EXPECT_EQ(f.sink.told, std::vector<std::string> { "E: Element B has no pins to lay out" });
}

TEST(MakeDeviceEngine, DeviceTextCarriesTheBlocksAndThePackaging)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    maker.addport("A", 1, 1);
    maker.addleg("A", 0, 0, "1");
    maker.setpackaging("to92");
    f.drawelement({ "A" });
    maker.makeelement(1);
    // The blocks are reordered on storing: `*DEVICE`, then `*INDEX`, then a generated `*PROPDEFS`
    // `PACKAGE` definition and the `*COMPONENT` choice, then the script. `*JUNK` is dropped and
    // `to92` is written as `TO92`.
    const char* text = "*INDEX\nCAT=Logic\n*DEVICE\nNAME=X\n*JUNK\nQ=1\n";
    ASSERT_EQ(maker.makedevice("ONE", text, 0, nullptr), 1);
    EXPECT_EQ(f.engine.stored[0].text,
        "*DEVICE\nNAME=X\n*INDEX\nCAT=Logic\n{*PROPDEFS}\n{PACKAGE=\"PCB Package\",PACKAGE,1,TO92}\n"
        "{*COMPONENT}\n{PACKAGE=TO92}\n*PINOUT TO92\n{ELEMENTS=1}\n{PIN \"A\"=1}\n");
    EXPECT_EQ(f.engine.stored[0].pins, 1);
}

TEST(MakeDeviceEngine, PackagingKeepsItsLegsOverAClear)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    maker.addport("A", 1, 1);
    maker.addleg("A", 0, 0, "1");
    maker.setpackaging("TO92");
    // `clear` drops the ports but keeps the packaging's legs, so after A is declared again its leg
    // 1 is still there.
    maker.clear();
    maker.addport("A", 1, 1);
    f.drawelement({ "A" });
    maker.makeelement(1);
    ASSERT_EQ(maker.makedevice("AGAIN", "", 0, nullptr), 1);
    EXPECT_EQ(scriptof(f.engine.stored[0].text), "*PINOUT TO92\n{ELEMENTS=1}\n{PIN \"A\"=1}\n");
}

TEST(MakeDeviceEngine, AsksTheStoreDialogWithoutALibrary)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    f.drawelement({});
    maker.makeelement(1);
    // Flag 1 with no library hands the device to the interactive store instead of storing it. The
    // recorded text starts with the device name and a line break.
    EXPECT_EQ(maker.makedevice("ASKED", "", 1, nullptr), 1);
    EXPECT_TRUE(f.engine.stored.empty());
    ASSERT_EQ(f.engine.interactive.size(), 1u);
    EXPECT_EQ(f.engine.interactive[0].substr(0, 6), "ASKED\n");
}

TEST(MakeDeviceEngine, ReportsPortsMarkersAndPinsItCannotTake)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    EXPECT_EQ(maker.addport("A", 1, 1), 1);
    // Port names match regardless of case, so `a` repeats `A`, and both the type and the width
    // differ, giving two warnings.
    EXPECT_EQ(maker.addport("a", 2, 3), 1);
    // Bit 5 lies beyond port A's width of 1, so it is only a warning and the leg is taken.
    EXPECT_EQ(maker.addleg("A", 0, 5, "1"), 1);
    EXPECT_EQ(maker.addmarker("NOSUCH", CTS()), 0);
    EXPECT_EQ(maker.placepin("NOSUCH", "A", nullptr, 0, 1, CTS()), 0);
    maker.addport("D", 4, 3);
    // A bus port on the `DEFAULT` pin type is told as an error, yet the pin is placed and 1 is
    // returned.
    EXPECT_EQ(maker.placepin("DEFAULT", "D", nullptr, 0, 1, CTS()), 1);
    EXPECT_EQ(f.sink.told,
        (std::vector<std::string> { "W: Duplicate instance of port 'A' has different electrical type.",
            "W: Duplicate instance of port 'A' has different width.",
            "W: Bus index 5 is out of range for port 'A'", "E: Invalid marker 'NOSUCH'",
            "E: Pin type 'DEFAULT' is not a bus pin" }));
}

TEST(MakeDeviceEngine, OriginMarkerPlacesTheDeviceAndPinsAnswerByElement)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    maker.addport("A", 1, 1);
    ASSERT_EQ(maker.addmarker("ORIGIN", CTS(POINT(0, 100000))), 1);
    f.drawelement({ "A" });
    // A count of 2 then 1 gives three elements: two identical ones with A and a third with B.
    maker.makeelement(2);
    f.drawelement({ "B" });
    maker.makeelement(1);
    EXPECT_EQ(maker.getelementcount(), 3);
    // `haspin` takes an element index from 0. Element 1 copies element 0, so it has A; B is only
    // on element 2, and −1 asks about any element.
    EXPECT_TRUE(maker.haspin("A", 1)) << "an identical element answers as the first";
    EXPECT_FALSE(maker.haspin("B", 1));
    EXPECT_TRUE(maker.haspin("B", 2));
    EXPECT_TRUE(maker.haspin("B", -1));
    EXPECT_FALSE(maker.haspin("A", 3));
    const std::vector<PIN*> pins = f.engine.elementpins();
    ASSERT_EQ(pins.size(), 2u);
    // The first pin lies at the origin marker, and the test expects it at offset (0,0).
    EXPECT_EQ(pins[0]->placement.offset(), POINT(0, 0)) << "the pin at the origin marker";
    maker.clear();
    EXPECT_EQ(maker.getelementcount(), 0);
}

TEST(MakeDeviceEngine, PinNodeOfAPinSymbol)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    // A known pin type gives the pin symbol's node, one pin length to the left. An unknown type
    // gives a default `CTS`.
    EXPECT_EQ(maker.getpinnode("DEFAULT", "$PIN").offset(), POINT(-schematictest::PINLENGTH, 0));
    EXPECT_EQ(maker.getpinnode("BUS", "$PIN").offset(), POINT(-schematictest::PINLENGTH, 0));
    EXPECT_EQ(maker.getpinnode("NONE", "$PIN"), CTS());
}

TEST(MakeDeviceEngine, PinTypeMadeOnceFromTheGraphics)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    maker.addgraphic(new PR_LINE(LINE(POINT(0, 0), POINT(254000, 0)), f.symbols.style));
    // A pin type that already exists is warned about, not remade, and the call still returns 1.
    EXPECT_EQ(maker.makepintype("DEFAULT", 0, nullptr), 1);
    EXPECT_EQ(f.sink.told, std::vector<std::string> { "W: Pin type 'DEFAULT' already exists" });
}

TEST(MakeDeviceEngine, NewPinTypeGoesIntoTheLibraryAndAReadOnlyOneIsReported)
{
    MAKEDVCFIXTURE f;
    IMAKEDVC& maker = f.engine;
    const std::filesystem::path file = vkt::test::makeTempSubfolder("lib") / "PINS.LIB";
    const std::string path = towindowspath(file.string());
    std::string error;
    ASSERT_TRUE(DLIB::create(path.c_str(), "SYMBOL LIBRARY", 10, error)) << error;
    DLIB library(path.c_str(), 0, nullptr);
    ASSERT_EQ(library.open("SYMBOL LIBRARY", "", error), DLIB::OPENED) << error;
    maker.addgraphic(new PR_LINE(LINE(POINT(0, 0), POINT(254000, 0)), f.symbols.style));
    // A new type `LONG` is stored in the library as `$PINLONG`.
    EXPECT_EQ(maker.makepintype("LONG", 0, &library), 1);
    EXPECT_NE(library.entry("$PINLONG"), nullptr);
    EXPECT_TRUE(f.sink.told.empty());

    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    DLIB readonly(path.c_str(), 0, nullptr);
    ASSERT_EQ(readonly.open("SYMBOL LIBRARY", "", error), DLIB::OPENED) << error;
    maker.addgraphic(new PR_LINE(LINE(POINT(0, 0), POINT(254000, 0)), f.symbols.style));
    // Storing into a library opened read-only is told once, as a library error, while the call
    // returns 1.
    EXPECT_EQ(maker.makepintype("SHORT", 1, &readonly), 1);
    ASSERT_EQ(f.sink.told.size(), 1u);
    EXPECT_EQ(f.sink.told[0].rfind("E: Library error - ", 0), 0u) << f.sink.told[0];
}

// Outside callers reach the engine by slot: the shared module part, then the engine's sixteen.
TEST(MakeDeviceEngine, SlotOrderIsFixed)
{
    // `slotof` gives an operation's vtable index. Each of these operations must sit at its
    // position in the list, from 0 upward.
    const std::vector<std::ptrdiff_t> slots { slotof(&IMAKEDVC::queryinterface), slotof(&IMAKEDVC::getowner),
        slotof(&IMAKEDVC::setmessagesink), slotof(&IMAKEDVC::clearmessagesink),
        slotof(&IMAKEDVC::getdesignflags), slotof(&IMAKEDVC::getmlib), slotof(&IMAKEDVC::setpreview),
        slotof(&IMAKEDVC::reset), slotof(&IMAKEDVC::clear), slotof(&IMAKEDVC::makepintype),
        slotof(&IMAKEDVC::setpackaging), slotof(&IMAKEDVC::makeelement), slotof(&IMAKEDVC::makedevice),
        slotof(&IMAKEDVC::addgraphic), slotof(&IMAKEDVC::addmarker), slotof(&IMAKEDVC::addport),
        slotof(&IMAKEDVC::addleg), slotof(&IMAKEDVC::placepin), slotof(&IMAKEDVC::getpinnode),
        slotof(&IMAKEDVC::getelementcount), slotof(&IMAKEDVC::haspin) };
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i)) << "operation " << i;
    // The sink's `warning` and `error` take slots 1 and 2.
    EXPECT_EQ(slotof(&IMESSAGESINK::warning), 1);
    EXPECT_EQ(slotof(&IMESSAGESINK::error), 2);
}

} // namespace
