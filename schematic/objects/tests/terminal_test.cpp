/*
 * Tests terminals and sub-circuit ports on one sheet, using the symbol fixture's library plus four
 * terminal symbols added in SetUp. Objects made in a test are filed into the fixture's object and
 * wire lists, which SetUp makes current and TearDown unsets and empties. Ports are made through
 * `port()`, which keeps a port only when `link()` accepts it and deletes it otherwise. The tests
 * cover default pin names, where a port may stand, label placement under mirroring, resizing, hit
 * testing, copying, records read back with and without a parent, and a terminal dropped onto a
 * wire.
 */
#include "schematic/objects/terminal.h"

#include <gtest/gtest.h>

#include "core/files/ramfile.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/primitives.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/tests/draghandle.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "schematic/objects/wire.h"

namespace {

using schematictest::SYMBOLFIXTURE;

// In the model's units an inch is 2540000, so the fixture's pin length of 254000 is a tenth of
// one.
constexpr int INCH = 2540000;

class HierarchySheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetstyles();
        // The lists are made current before any object is built, so `link()` in the tests files
        // sub-circuits, terminals and wires into them; the wire test counts `wires` directly.
        setcurrentlists(&objects, &wires);
        // Each of these symbols holds only the node marker at its origin, so a terminal's pin node
        // is its placement point.
        for (const char* name : { "$TERPOWER", "$TERGROUND", "$TERINPUT", "$SCPPORT" }) {
            SYMBOL* symbol = library.add(name);
            symbol->add(new PR_SYM(CTS(POINT(0, 0)), library.get("$MKRNODE"), library.style));
        }
    }
    void TearDown() override
    {
        // Unset before the member lists are emptied and destroyed, so nothing links into them
        // after this test ends.
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
    }

    SUBCIRCUIT* subcircuit(const BOX& box)
    {
        // Once in the object list, the sub-circuit is found as the parent of ports linked later,
        // and TearDown's clear removes it.
        auto* made = new SUBCIRCUIT(box);
        objects.add(made, 1);
        return made;
    }
    // A port linked at the point; null when refused (then deleted).
    TERMINAL* port(POINT at)
    {
        auto* made = new TERMINAL(CTS(at), library.get("$SCPPORT"), TERMINAL_PORT);
        // The port is in no list when refused, so the helper still owns it and must delete it.
        if (made->link())
            return made;
        delete made;
        return nullptr;
    }

    SYMBOLFIXTURE library;
    OBJECTLIST objects;
    OBJECTLIST wires;
};

TEST_F(HierarchySheet, UnlabelledPowerAndGroundTerminalsAreNamedVccAndGnd)
{
    // An empty label gives power and ground symbols their default names but leaves an input
    // terminal unnamed, and any label text, such as +5V, wins over the default.
    const struct {
        const char* symbol;
        const char* label;
        const char* name;
    } table[] = {
        { "$TERPOWER", "", "VCC" },
        { "$TERGROUND", "", "GND" },
        { "$TERINPUT", "", "" },
        { "$TERPOWER", "+5V", "+5V" },
    };
    for (const auto& row : table) {
        // Never linked, so the name comes only from the symbol and the label text.
        TERMINAL terminal(CTS(POINT(0, 0)), library.get(row.symbol), 0);
        terminal.getlabel().settext(row.label);
        EXPECT_STREQ(terminal.getpinname(0), row.name) << row.symbol << " " << row.label;
    }
}

TEST_F(HierarchySheet, PortsStandOnlyOnTheLeftAndRightEdgesOfASubcircuit)
{
    SUBCIRCUIT* box = subcircuit(BOX(0, 0, INCH, 2 * INCH));
    // The box runs from (0, 0) to (1 in, 2 in), so x = 0 and x = 1 in are its left and right
    // edges; even the corner (1 in, 0) counts as the right edge, while (1/2 in, 2 in) on the top
    // edge is refused.
    const struct {
        POINT at;
        bool placed;
    } table[] = {
        { POINT(0, INCH), true },
        { POINT(INCH, 0), true },
        { POINT(INCH / 2, INCH), false }, // inside
        { POINT(INCH / 2, 2 * INCH), false }, // on the top edge
        { POINT(3 * INCH, INCH), false }, // off every sub-circuit
    };
    for (const auto& row : table) {
        TERMINAL* placed = port(row.at);
        EXPECT_EQ(placed != nullptr, row.placed) << row.at.x << "," << row.at.y;
        if (placed) {
            // A placed port's primary object is the sub-circuit whose edge it stands on.
            EXPECT_EQ(placed->getprimary(), box);
        }
    }
    // Only the two accepted ports were recorded by the box; refused ones left nothing behind.
    EXPECT_EQ(box->getports().size(), 2u);

    // A port built but never linked has no parent, so `isvalid` reports 0.
    EXPECT_EQ(TERMINAL(CTS(), library.get("$SCPPORT"), TERMINAL_PORT).isvalid(), 0) << "a port read without a parent";
}

TEST_F(HierarchySheet, AMirroredTerminalReadsItsLabelAwayFromItsSymbol)
{
    constexpr int AWAY = 200000;
    SYMBOL* symbol = library.add("$TERLABELLED");
    symbol->add(new PR_SYM(CTS(POINT(0, 0)), library.get("$MKRNODE"), library.style));
    // The label marker, made empty, sits 200000 to the right of the node, so the label text starts
    // at or beyond x = 200000.
    symbol->add(new PR_SYM(CTS(POINT(AWAY, 0)), library.add("$MKRLABEL", 0), library.style));
    for (int mirror : { 0, 1 }) {
        TERMINAL terminal(CTS(POINT(0, 0), 0, mirror), symbol, ET_INPUTTERM);
        terminal.getlabel().settext("IN");
        const BOX text = terminal.getlabel().occa(LABELAREA_SHOWN);
        ASSERT_TRUE(text.isvalid()) << mirror;
        // Mirroring flips the marker to x = -200000, so the text must end at or left of it rather
        // than spill back over the symbol.
        if (mirror)
            EXPECT_LE(text.x2, -AWAY) << "a port on a sub-circuit's left edge is mirrored so";
        else
            EXPECT_GE(text.x1, AWAY);
    }
}

TEST_F(HierarchySheet, ResizingMovesOnlyThePortsOfTheMovedEdge)
{
    SUBCIRCUIT* box = subcircuit(BOX(0, 0, INCH, 2 * INCH));
    TERMINAL* left = port(POINT(0, INCH));
    TERMINAL* right = port(POINT(INCH, INCH));
    ASSERT_TRUE(left && right);
    // Dragging the right edge from x = 1 in to x = 2 in doubles the width; the left edge and the
    // height stay.
    ASSERT_EQ(schematictest::draghandle(*box, 7, POINT(2 * INCH, INCH)), 1) << "by the right edge's handle";
    EXPECT_EQ(box->getbox(), BOX(0, 0, 2 * INCH, 2 * INCH));
    // The offset is the box centre: (0 + 2 in) / 2 = 1 in on each axis.
    EXPECT_EQ(box->getplacement().offset(), POINT(INCH, INCH)) << "the position stays at the centre";
    EXPECT_EQ(left->getplacement().offset(), POINT(0, INCH));
    EXPECT_EQ(right->getplacement().offset(), POINT(2 * INCH, INCH));

    // Taken past the left edge to x = -1 in, the right edge would give a negative width; the width
    // must still be at least `SUBCIRCUITMINWIDTH`.
    schematictest::draghandle(*box, 7, POINT(-INCH, INCH));
    EXPECT_GE(box->getbox().width(), SUBCIRCUITMINWIDTH) << "a box never turns over";
}

TEST_F(HierarchySheet, ASubcircuitIsHitInsideAndNearItsEdgeAndOnlyMoves)
{
    SUBCIRCUIT* box = subcircuit(BOX(0, 0, INCH, INCH));
    int distance = 0;
    // Inside the box the hit is at distance 0.
    EXPECT_EQ(int(box->test(POINT(INCH / 2, INCH / 2), &distance)), HIT_SUBCIRCUIT);
    EXPECT_EQ(distance, 0);
    // `distance` goes in as the tolerance and comes back as the measured distance: 5000 past the
    // right edge is within 10000, so it hits and reports 5000.
    distance = 10000;
    EXPECT_EQ(int(box->test(POINT(INCH + 5000, INCH / 2), &distance)), HIT_SUBCIRCUIT);
    EXPECT_EQ(distance, 5000);
    distance = 0;
    EXPECT_EQ(int(box->test(POINT(3 * INCH, INCH / 2), &distance)), HIT_NONE);

    // The offset of 1 in shifts the box, while the turn of 900 leaves its shape alone: (0, 0, 1
    // in, 1 in) becomes (1 in, 0, 2 in, 1 in).
    box->map(CTS(POINT(INCH, 0), 900), 0);
    EXPECT_EQ(box->getbox(), BOX(INCH, 0, 2 * INCH, INCH)) << "a turn only moves it";
}

TEST_F(HierarchySheet, APortsCopyMustLandOnASubcircuitEdge)
{
    SUBCIRCUIT* box = subcircuit(BOX(0, 0, INCH, 2 * INCH));
    TERMINAL* left = port(POINT(0, INCH));
    ASSERT_NE(left, nullptr);
    // Moved down by 1/2 in, the copy stands at (0, 1/2 in), still on the left edge, so it links to
    // the same box.
    auto* below = dynamic_cast<TERMINAL*>(left->clone(0, INCH / 2));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->getowner(), box);
    // Moved right by 1/2 in, the copy would stand at (1/2 in, 1 in) inside the box, so no copy is
    // returned; the box then holds the original and the first copy only.
    EXPECT_EQ(left->clone(INCH / 2, 0), nullptr) << "inside the box";
    EXPECT_EQ(box->getports().size(), 2u);
}

TEST_F(HierarchySheet, ATerminalRecordReadsBackAndAPortWithoutItsParentIsTold)
{
    SUBCIRCUIT* box = subcircuit(BOX(0, 0, INCH, 2 * INCH));
    TERMINAL* left = port(POINT(0, INCH));
    ASSERT_NE(left, nullptr);
    left->getlabel().settext("CLK");
    RAMFILE file;
    ASSERT_EQ(left->write(&file), 1);
    // The bytes are kept apart so that each pass reads the same record from a fresh `RAMFILE`.
    std::vector<unsigned char> bytes(file.buffer, file.buffer + file.length);
    for (bool parent : { true, false }) {
        if (!parent)
            box->map(CTS(POINT(5 * INCH, 0)), 0);
        RAMFILE in(bytes.data(), int(bytes.size()));
        in.version = DESIGNVERSION;
        // `write` starts the record with its class byte; the caller reads that byte to pick the
        // class through `makeclassobject`, and `read` takes the rest.
        ASSERT_EQ(in.getc(), CLASS_TERMINAL);
        std::unique_ptr<OBJECT> copy(makeclassobject(CLASS_TERMINAL));
        ASSERT_EQ(copy->read(&in), 1);
        auto* terminal = dynamic_cast<TERMINAL*>(copy.get());
        EXPECT_STREQ(terminal->getpinname(0), "CLK");
        // The symbol comes back as the fixture's own object, looked up by name through the finder
        // the fixture installed.
        EXPECT_EQ(terminal->getsymbol(), library.get("$SCPPORT"));
        EXPECT_EQ(copy->isvalid(), parent ? 1 : 0);
    }
    // Only the parentless read raises a fault; the fixture's handler records it, and the message
    // names the port by its label text.
    ASSERT_EQ(library.messages.size(), 1u);
    EXPECT_EQ(library.messages[0].rfind("Failed to locate a parent body for subcircuit port 'CLK'", 0), 0u);
}

TEST_F(HierarchySheet, ATerminalPlacedOnAWireIsJoinedIntoItThroughADot)
{
    auto* left = new TERMINAL(CTS(POINT(-INCH, 0)), library.get("$TERINPUT"), 0);
    auto* right = new TERMINAL(CTS(POINT(INCH, 0)), library.get("$TERINPUT"), 0);
    ASSERT_TRUE(left->link() && right->link());
    // The wire runs straight from the left terminal's pin at (-1 in, 0) to the right one's at (1
    // in, 0), crossing (0, 0).
    auto* across = new WIRE(left, -INCH, 0, right, INCH, 0, 0);
    ASSERT_EQ(across->link(), 1);
    across->setpoints(nullptr, 2);

    auto* middle = new TERMINAL(CTS(POINT(0, 0)), library.get("$TERPOWER"), 0);
    ASSERT_EQ(middle->link(), 1);
    // Linking the middle terminal at (0, 0) splits the wire there into two halves that meet on a
    // dot, plus a stub from the dot to the terminal's pin.
    EXPECT_EQ(wires.count(), 3) << "both halves and the stub to the terminal";
    WIRE* stub = middle->getpin(0)->getwire();
    ASSERT_NE(stub, nullptr);
    // The stub may run either way, so whichever of its ends is not the terminal is the dot.
    OBJECT* dot = stub->getstartobject() == middle ? stub->getendobject() : stub->getstartobject();
    EXPECT_EQ(dot->getplacement().offset(), POINT(0, 0));
    // The left half now ends on that same dot, so the original wire was divided at (0, 0).
    EXPECT_EQ(left->getpin(0)->getwire()->getendobject(), dot);
}

} // namespace
