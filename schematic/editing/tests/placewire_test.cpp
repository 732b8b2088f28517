/*
 * Draws wires through placewire with synthetic mouse and key input and checks the paths,
 * connections and refusals that result. WIRING sets the demo view, snaps the cursor to the router
 * grid and registers its own lists as current. It installs newjunction as the dot factory, so dots
 * placed on wires are JUNCTION objects that can be counted. draw starts the cursor at a pin,
 * queues the clicks and runs placewire with a callback that counts frames. The WIRINGSTATE member
 * carries autoroute, tolerance, the last wire and the first direction from one draw to the next.
 */
#include "schematic/editing/placewire.h"

#include <gtest/gtest.h>

#include "framework/input/tests/inputtest.h"
#include "platform/kelmar/label.h"
#include "schematic/editing/routeinputloop.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/router.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

using PATH = std::vector<POINT>;
// The snap step equals the router's grid, so snapped clicks land on points the router works with.
constexpr int G = ROUTEGRID;

// A sheet of test objects on the demo editor's view, 100 pixels to the inch around the origin, the
// cursor snapped to the router's grid; wires drawn by synthetic mouse input.
class WIRING {
public:
    explicit WIRING(APPLNVIEWDVC& device, DEMOEDITOR& demo)
        : device(device)
    {
        demo.setview(100, POINT(0, 0));
        POINT origin;
        device.setsnap(origin, G, G, 1);
        setcurrentlists(&objects, &wires);
        // Dots must come from newjunction so that JUNCTION::alive counts each one placed.
        installed->dotfactory = newjunction;
    }
    // Unregisters the lists before the members holding them are destroyed.
    ~WIRING() { setcurrentlists(nullptr, nullptr); }

    BLOCK* pinat(POINT at)
    {
        auto* item = new BLOCK(VOIDBOX, { at });
        objects.add(item, 1);
        return item;
    }
    WIRE* wire(OBJECT* from, OBJECT* to, PATH path)
    {
        // The wire is linked between the two objects' pins, and link must return 1; the path is
        // set only after linking.
        auto* item = new WIRE(from, path.front().x, path.front().y, to, path.back().x, path.back().y, 0);
        EXPECT_EQ(item->link(), 1);
        item->setpoints(path.data(), int(path.size()));
        return item;
    }
    tagPOINT at(POINT world) const { return device.world2client(world); }
    std::vector<EVENT> click(POINT world) const
    {
        return { move(at(world)), press(WM_LBUTTONDOWN, at(world)), press(WM_LBUTTONUP, at(world)) };
    }
    // Starts at the point (the click that began the wire), then plays the events; what placewire
    // answered.
    unsigned long draw(POINT from, const std::vector<EVENT>& events, int bus = 0)
    {
        mouse(device, WM_MOUSEMOVE, at(from));
        deliver();
        for (const EVENT& event : events)
            queue(device, event);
        WATCHDOG watchdog;
        // frames counts the callback calls placewire makes during this draw only. The result is 1
        // for a placed wire, 0 for a cancel, or a message such as MSG_CANNOTPLACEWIRE for a
        // refusal.
        frames = 0;
        const unsigned long result = placewire(state, &device, bus, [&] { ++frames; });
        deliver();
        return result;
    }

    APPLNVIEWDVC& device;
    WIRINGSTATE state;
    OBJECTLIST objects;
    OBJECTLIST wires;
    MODELSERVICESCOPE installed;
    int frames = 0;
};

std::vector<EVENT> operator+(std::vector<EVENT> first, const std::vector<EVENT>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(PlaceWire, ARoutedWireGoesAroundAnObstacleAndCtrlDrawsItStraight)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        for (bool ctrl : { false, true }) {
            WIRING sheet(device, demo);
            const POINT a(-10 * G, 0), b(10 * G, 0);
            BLOCK* from = sheet.pinat(a);
            BLOCK* to = sheet.pinat(b);
            // The obstacle spans y from -3G to 3G midway between the pins, so a straight wire from
            // a to b would cut it.
            sheet.objects.add(new BLOCK(BOX(-G / 2, -3 * G, G / 2, 3 * G)), 1);
            std::vector<EVENT> events = ctrl ? std::vector<EVENT> { keydown(VK_CONTROL) } : std::vector<EVENT> {};
            events = events + sheet.click(b);
            if (ctrl)
                events.push_back(keyup(VK_CONTROL));
            ASSERT_EQ(sheet.draw(a, events), 1u) << ctrl;
            EXPECT_EQ(sheet.frames, 1);
            WIRE* placed = from->getpin(0)->getwire();
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(to->getpin(0)->getwire(), placed);
            const PATH& path = placed->getpoints();
            // Ctrl held gives the two-point path straight through. Without it the path has corners
            // and passes pathtest against the same objects.
            if (ctrl) {
                EXPECT_EQ(path, (PATH { a, b })) << "straight, through the obstacle";
            } else {
                ASSERT_GT(path.size(), 2u);
                WIREROUTER check;
                check.markobstacles(nullptr, &sheet.objects);
                EXPECT_EQ(check.pathtest(path), 1) << "around the obstacle";
            }
            // The start of the last wire is kept in the state for a later repeat.
            EXPECT_EQ(sheet.state.lastwire.front(), a);
        }
    });
}

TEST(PlaceWire, AWireEndingOnAWireGetsAJunctionDotAndEndingWhereTwoCrossIsRefused)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        WIRING sheet(device, demo);
        // Autoroute is off, so the wire runs where it is clicked.
        sheet.state.autoroute = 0;
        BLOCK* c = sheet.pinat(POINT(0, -5 * G));
        BLOCK* d = sheet.pinat(POINT(0, 5 * G));
        sheet.wire(c, d, { POINT(0, -5 * G), POINT(0, 5 * G) });
        BLOCK* a = sheet.pinat(POINT(-6 * G, 0));
        const int dots = JUNCTION::alive;
        // Ending at (0, 0) on the vertical c-d wire adds one junction and joins a to both c and d.
        ASSERT_EQ(sheet.draw(POINT(-6 * G, 0), sheet.click(POINT(0, 0))), 1u);
        EXPECT_EQ(JUNCTION::alive, dots + 1);
        EXPECT_EQ(a->getpin(0)->isconnected(c->getpin(0)), 1);
        EXPECT_EQ(a->getpin(0)->isconnected(d->getpin(0)), 1);
        EXPECT_EQ(sheet.wires.count(), 3) << "the wire split at the dot, and the new one";

        BLOCK* e = sheet.pinat(POINT(-3 * G, 3 * G));
        BLOCK* f = sheet.pinat(POINT(3 * G, 3 * G));
        // e-f crosses the upper part of the vertical wire at (0, 3G).
        sheet.wire(e, f, { POINT(-3 * G, 3 * G), POINT(3 * G, 3 * G) });
        BLOCK* g = sheet.pinat(POINT(-6 * G, 3 * G));
        const int wires = sheet.wires.count();
        // Ending exactly where two wires cross is refused before anything changes: no new wire,
        // and pin g stays free.
        EXPECT_EQ(sheet.draw(POINT(-6 * G, 4 * G), sheet.click(POINT(0, 3 * G))), MSG_CANNOTPLACEWIRE);
        EXPECT_EQ(sheet.frames, 0) << "refused before the sheet changed";
        EXPECT_EQ(sheet.wires.count(), wires);
        EXPECT_TRUE(g->getpin(0)->isfree());
    });
}

TEST(PlaceWire, ClicksFixCornersAndTheRightButtonTakesTheLastBackOrCancels)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        WIRING sheet(device, demo);
        sheet.state.autoroute = 0;
        const POINT a(-8 * G, 0), p1(-4 * G, 4 * G), p2(0, -4 * G), b(6 * G, 0);
        BLOCK* from = sheet.pinat(a);
        sheet.pinat(b);
        // Clicks at p1 and p2 fix corners. The right click removes p2, and the click at b ends on
        // the pin, giving a, p1, b.
        const auto events = sheet.click(p1) + sheet.click(p2) + std::vector<EVENT> { move(sheet.at(b)), press(WM_RBUTTONDOWN, sheet.at(b)), press(WM_RBUTTONUP, sheet.at(b)) } + sheet.click(b);
        ASSERT_EQ(sheet.draw(a, events), 1u);
        EXPECT_EQ(from->getpin(0)->getwire()->getpoints(), (PATH { a, p1, b })) << "the corner at p2 taken back";

        // A right press with no corner fixed yet cancels the wire.
        EXPECT_EQ(sheet.draw(a, { move(sheet.at(p1)), press(WM_RBUTTONDOWN, sheet.at(p1)) }), 0u) << "cancelled";
        EXPECT_EQ(sheet.frames, 0);
    });
}

TEST(PlaceWire, AClickOnTheStartRepeatsTheLastWireAndTheFirstLegSetsTheNextDirection)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        WIRING sheet(device, demo);
        sheet.state.autoroute = 0;
        // firstdirection starts at -1, so its value after the draw comes only from this wire.
        sheet.state.firstdirection = -1;
        const POINT a(-8 * G, 0), p1(0, 0), p2(0, 2 * G), b(2 * G, 2 * G);
        sheet.pinat(a);
        sheet.pinat(b);
        // The legs run from a to p1 (8 steps in x), from p1 to p2 (2 in y) and from p2 to b (2 in
        // x).
        ASSERT_EQ(sheet.draw(a, sheet.click(p1) + sheet.click(p2) + sheet.click(b)), 1u);
        EXPECT_EQ(sheet.state.firstdirection, 1) << "first leg 8 steps, last 2";

        const POINT shift(0, -6 * G);
        BLOCK* a2 = sheet.pinat(a + shift);
        BLOCK* b2 = sheet.pinat(b + shift);
        // A press on the start point with no other events repeats the last wire between the
        // shifted pins, every point moved by (0, -6G).
        ASSERT_EQ(sheet.draw(a + shift, { press(WM_LBUTTONDOWN, sheet.at(a + shift)) }), 1u);
        WIRE* repeated = a2->getpin(0)->getwire();
        ASSERT_NE(repeated, nullptr);
        EXPECT_EQ(b2->getpin(0)->getwire(), repeated);
        EXPECT_EQ(repeated->getpoints(), (PATH { a + shift, p1 + shift, p2 + shift, b + shift }));
    });
}

// Two parts side by side, one a little higher, the wire clicked from a pin of one to a pin of the
// other: it runs in horizontal and vertical segments around both bodies, whichever sides the pins
// face.
TEST(PlaceWire, AWireClickedFromPinToPinOfTwoPartsRunsSquareAroundTheirBodies)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::unique_ptr<DEVICE> resistor(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
    const struct {
        int frompin;
        int topin;
    } cases[] = { { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } };
    for (const auto& c : cases) {
        runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
            WIRING sheet(device, demo);
            sheet.state.tolerance = G / 4;
            // The second part sits 12 steps along x and 4 along y from the first; each pin pair is
            // tried on a fresh sheet.
            COMPONENT* parts[2] = { new COMPONENT(CTS(POINT(-6 * G, 0)), resistor.get(), 0),
                new COMPONENT(CTS(POINT(6 * G, 4 * G)), resistor.get(), 0) };
            for (COMPONENT* part : parts)
                sheet.objects.add(part, 1);
            // pinnode gives each pin's connection point; the wire must start and end exactly
            // there.
            const POINT from = parts[0]->pinnode(c.frompin), to = parts[1]->pinnode(c.topin);
            ASSERT_EQ(sheet.draw(from, sheet.click(to)), 1u) << c.frompin << c.topin;
            WIRE* wire = parts[0]->getpin(c.frompin)->getwire();
            ASSERT_NE(wire, nullptr);
            EXPECT_EQ(parts[1]->getpin(c.topin)->getwire(), wire);
            const PATH& path = wire->getpoints();
            EXPECT_EQ(path.front(), from);
            EXPECT_EQ(path.back(), to);
            // A nonzero stepdirection for every segment is the square check: no slanted leg.
            for (size_t i = 1; i < path.size(); ++i)
                EXPECT_NE(stepdirection(path[i - 1], path[i]), 0) << "square, segment " << i;
            WIREROUTER check;
            // Obstacles are marked from the object list, and the whole path must pass pathtest.
            check.markobstacles(&sheet.objects, nullptr);
            EXPECT_EQ(check.pathtest(path), 1) << "clear of both bodies";
        });
    }
}

// A wire clicked to a pin no route reaches (walled in on every side) or reaches only across text
// (it lies in another part's reference) still ends there square: horizontal and vertical
// segments, never the slanted line straight to the pin.
TEST(PlaceWire, AWireClickedToAPinThatIsHardToReachEndsThereSquare)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::unique_ptr<DEVICE> resistor(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
    for (bool walled : { true, false }) {
        runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
            WIRING sheet(device, demo);
            const POINT from(-8 * G, -4 * G);
            sheet.pinat(from);
            POINT to(5 * G, 3 * G);
            if (walled) {
                // Four bars, each 1000 thick, sit half a step from the target on each side and run
                // two steps long, so no route reaches it.
                for (BOX side : { BOX(to.x + G / 2, to.y - G, to.x + G / 2 + 1000, to.y + G),
                         BOX(to.x - G / 2 - 1000, to.y - G, to.x - G / 2, to.y + G),
                         BOX(to.x - G, to.y + G / 2, to.x + G, to.y + G / 2 + 1000),
                         BOX(to.x - G, to.y - G / 2 - 1000, to.x + G, to.y - G / 2) })
                    sheet.objects.add(new BLOCK(side), 1);
            } else {
                auto* part = new COMPONENT(CTS(POINT(2 * G, 0)), resistor.get(), 0);
                part->getref().settext("R1");
                sheet.objects.add(part, 1);
                const BOX reference = part->getref().occa(LABELAREA_SHOWN);
                // x1 / G * G rounds toward zero onto the grid, and one more step in x moves the
                // point into the reference box, which the assert confirms.
                to = POINT(reference.x1 / G * G + G, reference.y2 / G * G);
                ASSERT_TRUE(reference.contains(to));
            }
            BLOCK* target = sheet.pinat(to);
            // The click at the origin fixes a corner before the target is clicked.
            ASSERT_EQ(sheet.draw(from, sheet.click(POINT(0, 0)) + sheet.click(to)), 1u) << walled;
            WIRE* placed = target->getpin(0)->getwire();
            ASSERT_NE(placed, nullptr);
            const PATH& path = placed->getpoints();
            EXPECT_EQ(path.front(), from);
            EXPECT_EQ(path.back(), to);
            for (size_t i = 1; i < path.size(); ++i)
                EXPECT_NE(stepdirection(path[i - 1], path[i]), 0)
                    << (walled ? "walled" : "in text") << ", segment " << i;
        });
    }
}

} // namespace
