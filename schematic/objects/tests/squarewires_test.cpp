// Wires stay square: routed between parts drawn as the starter libraries draw them, followed after
// a part moved, and given one corner where no route exists; a slanted line only where the user
// draws one.

#include <gtest/gtest.h>

#include <memory>

#include "platform/kelmar/label.h"
#include "platform/kelmar/primitives.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/router.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/tests/wiresheet.h"

namespace {

using PATH = std::vector<POINT>;
const BOX SHEET(-30 * 254000, -30 * 254000, 30 * 254000, 30 * 254000);

class SquareWires : public WireSheet {
protected:
    void SetUp() override
    {
        WireSheet::SetUp();
        resetstyles();
        // A ground as the system library draws it: its lead runs down from the node in the
        // terminals' pen, so that the drawn box reaches half a pen above the node.
        const GSTYLE_ENTRY pen("TERMINAL", GSTYLE(40640, RGB(0, 64, 0), NOCOLOUR));
        SYMBOL* ground = library.add("$TERGROUND", 0);
        ground->add(new PR_SYM(CTS(POINT(0, 0)), library.get("$MKRNODE"), pen));
        ground->add(new PR_LINE(LINE(POINT(0, 0), POINT(0, -G)), pen));
        ground->add(new PR_LINE(LINE(POINT(-G * 8 / 10, -G), POINT(G * 8 / 10, -G)), pen));
        // Two-pin parts whose pins leave the body's middle left and right, a tenth of an inch long.
        part2.reset(schematictest::makedevice(library, "PART",
            { { "PIN900", "1", "1", POINT(-G, 0) }, { "PIN2700", "2", "2", POINT(G, 0) } },
            "*DEVICE\nPREFIX=D\n*COMPONENT\n{PRIMITIVE=ANALOG,DIODE}\nIS=15n\nN=1.9\n", {},
            BOX(-G, -G, G, G)));
    }

    COMPONENT* part(POINT at, const char* reference)
    {
        auto* made = new COMPONENT(CTS(at), part2.get(), 0);
        made->getref().settext(reference);
        objects.add(made, 1);
        return made;
    }
    TERMINAL* ground(POINT at)
    {
        auto* made = new TERMINAL(CTS(at), library.get("$TERGROUND"), 0);
        objects.add(made, 1);
        return made;
    }
    // A router that sees the parts' bodies alone, each always in the way.
    WIREROUTER& bodies()
    {
        checker = std::make_unique<WIREROUTER>();
        for (BASE* item = objects.first(); item; item = item->getnext())
            if (auto* placed = dynamic_cast<COMPONENT*>(item))
                checker->addobstacle(placed->getdevice()->getbodybox(placed->getplacement()), nullptr);
        return *checker;
    }
    // From one end to the other (either way round) in horizontal and vertical segments.
    static void expectsquare(const PATH& path, POINT from, POINT to)
    {
        ASSERT_GE(path.size(), 2u);
        EXPECT_TRUE(
            (path.front() == from && path.back() == to) || (path.front() == to && path.back() == from));
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_NE(stepdirection(path[i - 1], path[i]), 0) << "segment " << i;
    }

    schematictest::SYMBOLFIXTURE library;
    std::unique_ptr<DEVICE> part2;
    std::unique_ptr<WIREROUTER> checker;
};

// The newcomer's capacitor wired to ground and then dragged: the wire stretches, or is routed
// anew, into the ground's node from above.
TEST_F(SquareWires, AMovedPartsWireToGroundStaysSquare)
{
    for (POINT by : { POINT(0, G), POINT(0, -2 * G), POINT(3 * G, 0), POINT(-4 * G, 2 * G),
             POINT(5 * G, -3 * G), POINT(-6 * G, -6 * G) }) {
        COMPONENT* capacitor = part(POINT(0, 0), "C1");
        TERMINAL* earth = ground(POINT(6 * G, -4 * G));
        const POINT node = earth->pinnode(0);
        WIRE* item
            = wire(capacitor, earth, { capacitor->pinnode(1), POINT(node.x, capacitor->pinnode(1).y), node });
        capacitor->map(CTS(by), 0);
        const BOX moved = capacitor->getarea(AREACODES(AREA_BLOCK));
        wires.followwires(&moved, nullptr, SHEET);
        SCOPED_TRACE(testing::Message() << "moved by " << by.x / G << "," << by.y / G);
        expectsquare(item->getpoints(), capacitor->pinnode(1), node);
        EXPECT_EQ(bodies().pathtest(item->getpoints()), 1);
        wires.clear();
        objects.clear();
    }
}

TEST_F(SquareWires, APinWhoseSymbolIsDrawnOverItIsReachedFromOutsideTheSymbol)
{
    TERMINAL* earth = ground(POINT(0, 0));
    WIREROUTER router;
    router.markobstacles(&wires, &objects);
    WIREROUTER symbol;
    symbol.addobstacle(BOX(-G * 9 / 10, -2 * G, G * 9 / 10, -1), nullptr);
    for (POINT from : { POINT(-5 * G, 3 * G), POINT(4 * G, -3 * G), POINT(0, -5 * G) }) {
        PATH path;
        ASSERT_EQ(router.route(from, earth->pinnode(0), SHEET, path, 0, 0, ROUTEPOINTS), 1) << from.x;
        expectsquare(path, from, earth->pinnode(0));
        EXPECT_EQ(symbol.pathtest(path), 1) << "not through the ground below its node";
    }
}

// The newcomer's diode and resistor: a part dropped so close that its pin lies in the other's
// reference. Text is kept clear of where a way around it exists and crossed where none does.
TEST_F(SquareWires, TextIsGoneAroundWhereItCanBeAndCrossedWhereItMustBe)
{
    COMPONENT* diode = part(POINT(0, 0), "D1");
    const BOX reference = diode->getref().occa(LABELAREA_SHOWN);
    const POINT inside(reference.x1 / G * G + G, reference.y2 / G * G);
    ASSERT_TRUE(reference.contains(inside)
        && !diode->getdevice()->getbodybox(diode->getplacement()).contains(inside));
    const POINT left(reference.x1 - 3 * G, inside.y), right(reference.x2 / G * G + 3 * G, inside.y);
    pinat(left);
    pinat(right);
    pinat(inside);
    WIREROUTER router;
    router.markobstacles(&wires, &objects);

    PATH around;
    ASSERT_EQ(router.route(left, right, SHEET, around, 0, 0, ROUTEPOINTS), 1);
    expectsquare(around, left, right);
    for (size_t i = 1; i < around.size(); ++i)
        EXPECT_FALSE(BOX(around[i - 1], around[i]).intersects(reference))
            << "around the reference, segment " << i;

    for (POINT from : { diode->pinnode(0), diode->pinnode(1), left }) {
        PATH across;
        ASSERT_EQ(router.route(from, inside, SHEET, across, 0, 0, ROUTEPOINTS), 1) << from.x;
        expectsquare(across, from, inside);
        EXPECT_EQ(bodies().pathtest(across), 1);
    }
}

// For a wire no route reaches: the corner whose legs are clear of bodies and text, else of bodies,
// else the horizontal one.
TEST_F(SquareWires, OneCornerIsTheClearerOfTheTwo)
{
    const POINT from(0, 0), to(4 * G, 4 * G), flat(4 * G, 0), upright(0, 4 * G);
    const BOX acrossflat(2 * G, -G, 3 * G, G), acrossupright(-G, 2 * G, G, 3 * G);
    struct {
        const char* name;
        std::vector<BOX> bodies;
        std::vector<BOX> texts;
        POINT corner;
    } cases[] = {
        { "nothing in the way", {}, {}, flat },
        { "a body across the horizontal leg", { acrossflat }, {}, upright },
        { "text across the horizontal leg", {}, { acrossflat }, upright },
        { "text across one, a body across the other", { acrossupright }, { acrossflat }, flat },
        { "bodies across both", { acrossflat, acrossupright }, {}, flat },
    };
    for (const auto& c : cases) {
        WIREROUTER router;
        for (const BOX& body : c.bodies)
            router.addobstacle(body, nullptr);
        for (const BOX& text : c.texts)
            router.addtext(text);
        PATH path { from };
        router.square(from, to, path);
        EXPECT_EQ(path, (PATH { from, c.corner, to })) << c.name;
    }
    WIREROUTER router;
    PATH path { from };
    router.square(from, flat, path);
    EXPECT_EQ(path, (PATH { from, flat })) << "in line: no corner";
}

} // namespace
