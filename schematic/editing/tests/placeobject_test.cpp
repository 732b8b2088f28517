/*
 * Drives placeobject through each placement mode with synthetic mouse and key input and checks
 * what lands on the sheet. SHEET stands in for the placement host: it sets up the demo view and
 * snap and registers its own object and wire lists as the current ones. It records every undo
 * frame, error, replace question, annotation prefix and graph the placement reports. Answers for
 * text entry, edits and replacement come from fields a test sets beforehand. Each test queues
 * events and calls place, which returns once placeobject does, then inspects the objects found by
 * class and the counters.
 */
#include "schematic/editing/placeobject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "framework/bars/modebar.h"
#include "framework/input/tests/inputtest.h"
#include "platform/kelmar/primitives.h"
#include "schematic/design/designdefaults.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/component.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

// The snap step set in SHEET's constructor; click points are whole multiples of it, so snapping
// leaves them where they are.
constexpr int G = 254000;

// The editor of the tests: the demo editor's view, 100 pixels to the inch around the origin with
// the cursor snapped to a tenth of an inch, over a sheet of its own; what the placement asked and
// told is recorded.
class SHEET final : public PLACEHOST {
public:
    SHEET(DEMOEDITOR& demo, APPLNVIEWDVC& device)
        : demo(demo)
        , device(device)
    {
        demo.setview(100, POINT(0, 0));
        POINT origin;
        device.setsnap(origin, G, G, 1);
        resetstyles();
        // Objects placed from here on go onto these two lists, which all<T> and the counts read
        // back.
        setcurrentlists(&objects, &wires);
    }
    // The lists are unregistered in the body, before the member lists themselves are destroyed;
    // the modebar a test may have created is owned and deleted here.
    ~SHEET()
    {
        setcurrentlists(nullptr, nullptr);
        delete modebar;
    }

    APPLNVIEWDVC* getview() override { return &device; }
    APPLNVIEWHOST* getviewhost() override { return &demo; }
    MODEBAR* getmodebar() override { return modebar; }
    PLACEPICK getpick(int mode) override { return pick; }
    // View frames count as opened undo frames and failed frames are counted apart. Nothing is
    // undone, so a failed edit leaves its changes on the sheet.
    int undoframectl(UNDOMODES mode) override
    {
        frames += mode == UNDO_VIEW;
        failed += mode == UNDO_FAILED;
        return 0;
    }
    int isundoopen() override { return 0; }
    unsigned getrestores() override { return 0; }
    void error(unsigned long message) override { errors.push_back(message); }
    // Counts the question and answers with replace: nonzero keeps the old component and swaps its
    // device, 0 places the new one beside it.
    int askreplace() override
    {
        ++asked;
        return replace;
    }
    void onplaced(OBJECT* object) override { ++placed; }
    void annotate(COMPONENT& component, const char* prefix) override { prefixes.push_back(prefix); }
    void ongraph(GRAPH* graph) override { current = graph; }
    // Puts the typed text into the primitive and accepts only when it is not empty, so leaving
    // typed empty cancels a text placement.
    int entertext(PR_TEXT& text) override
    {
        text.settext(typed.c_str());
        return !typed.empty();
    }
    int editobject(OBJECT& object, POINT at) override { return accept; }
    // An accepted label edit gives the label the text CLK; a refused one leaves it untouched.
    int editlabel(WIRE& wire, LABEL& label, POINT at) override
    {
        if (accept)
            label.settext("CLK");
        return accept;
    }

    // Converts a world point to the client coordinates the synthetic mouse events carry.
    tagPOINT at(POINT world) const { return device.world2client(world); }
    std::vector<EVENT> click(POINT world) const
    {
        return { move(at(world)), press(WM_LBUTTONDOWN, at(world)), press(WM_LBUTTONUP, at(world)) };
    }
    // With the cursor at the point (and Ctrl held when asked), the events queued, the mode placed;
    // how many objects were placed.
    int place(int mode, POINT from, const std::vector<EVENT>& events, OBJECT* under = nullptr, WIRE* wire = nullptr,
        bool ctrl = false)
    {
        // The starting move is delivered before anything is queued, so placeobject sees the cursor
        // at from when it starts; the queued events are read while placeobject runs.
        mouse(device, WM_MOUSEMOVE, at(from));
        if (ctrl)
            key(WM_KEYDOWN, VK_CONTROL);
        deliver();
        for (const EVENT& event : events)
            queue(device, event);
        WATCHDOG watchdog;
        const int result = placeobject(*this, mode, under, wire);
        // Ctrl is released after the call so the next placement starts without it.
        if (ctrl)
            key(WM_KEYUP, VK_CONTROL);
        deliver();
        return result;
    }
    // The objects of the class on the sheet, in drawing order.
    template <class T> std::vector<T*> all() const
    {
        std::vector<T*> found;
        for (BASE* item = objects.first(); item; item = item->getnext())
            if (auto* object = dynamic_cast<T*>(item))
                found.push_back(object);
        return found;
    }

    DEMOEDITOR& demo;
    APPLNVIEWDVC& device;
    OBJECTLIST objects;
    OBJECTLIST wires;
    MODEBAR* modebar = nullptr;
    PLACEPICK pick;
    int frames = 0;
    int failed = 0;
    int placed = 0;
    int asked = 0;
    int replace = 0;
    int accept = 1;
    std::string typed;
    GRAPH* current = nullptr;
    std::vector<unsigned long> errors;
    std::vector<std::string> prefixes;
};

// Joins two event lists; first is taken by value and extended, so neither argument changes.
std::vector<EVENT> operator+(std::vector<EVENT> first, const std::vector<EVENT>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// One Escape press, which ends a drag or a repeat.
const std::vector<EVENT> escape = { keydown(VK_ESCAPE) };

TEST(PlaceObject, AComponentFollowsTheCursorUntilAClickDropsItAndEscapeLeavesNothing)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::unique_ptr<DEVICE> resistor(placetest::makedevice(symbols, "RES", 4 * G, G, "*DEVICE\nPREFIX=R\n"));
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        sheet.pick.entry = resistor.get();
        const POINT a(-10 * G, 0), b(6 * G, 4 * G);
        // Starting at a and clicking at b gives one component at b, one undo frame, one onplaced
        // and one annotation with the device's PREFIX.
        ASSERT_EQ(sheet.place(MODE_COMPONENT, a, sheet.click(b)), 1);
        auto placed = sheet.all<COMPONENT>();
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0]->getplacement().offset(), b) << "dropped where clicked, not where it started";
        EXPECT_EQ(placed[0]->getdevice(), resistor.get());
        EXPECT_EQ(sheet.frames, 1);
        EXPECT_EQ(sheet.placed, 1);
        EXPECT_EQ(sheet.prefixes, std::vector<std::string> { "R" }) << "annotated with the device's prefix";

        // Moving, then pressing Escape, drops nothing and opens no frame; the count stays at the
        // one placed before.
        EXPECT_EQ(sheet.place(MODE_COMPONENT, a, std::vector<EVENT> { move(sheet.at(b)) } + escape), 0);
        EXPECT_EQ(sheet.objects.count(), 1);
        EXPECT_EQ(sheet.frames, 1) << "no undo frame for a cancelled drag";

        sheet.pick = {};
        // An empty pick leaves nothing to place, so placeobject returns 0 without any events.
        EXPECT_EQ(sheet.place(MODE_COMPONENT, a, {}), 0) << "nothing picked";
    });
}

TEST(PlaceObject, ABracketedEntryIsPlacedAsAScriptOfItsText)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::unique_ptr<DEVICE> pinout(
        placetest::makedevice(symbols, "[DIL8]", G, G, "*PINOUT DIL8\n{ELEMENTS=1}\n{PIN \"A\" = 1}\n"));
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        sheet.pick.entry = pinout.get();
        ASSERT_EQ(sheet.place(MODE_COMPONENT, POINT(0, 0), sheet.click(POINT(2 * G, 2 * G))), 1);
        EXPECT_TRUE(sheet.all<COMPONENT>().empty());
        auto scripts = sheet.all<SCRIPT>();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_NE(std::string(scripts[0]->getblock().gettext()).find("*PINOUT DIL8"), std::string::npos);
        EXPECT_TRUE(sheet.prefixes.empty());
    });
}

TEST(PlaceObject, PinsRepeatUntilADragIsCancelledAndOtherKindsOnlyWhileCtrlIsHeld)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::unique_ptr<DEVICE> resistor(placetest::makedevice(symbols, "RES", 4 * G, G));
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        const POINT a(0, 0), b(-6 * G, 2 * G), c(6 * G, -2 * G);
        sheet.pick.entry = symbols.get("PIN900");
        // Pin mode repeats: each click drops a pin, in click order, until Escape ends it after 2.
        EXPECT_EQ(sheet.place(MODE_DEVICEPIN, a, sheet.click(b) + sheet.click(c) + escape), 2);
        auto pins = sheet.all<PINOBJ>();
        ASSERT_EQ(pins.size(), 2u);
        EXPECT_EQ(pins[0]->getplacement().offset(), b);
        EXPECT_EQ(pins[1]->getplacement().offset(), c);

        sheet.pick.entry = resistor.get();
        // Without Ctrl a component is placed once; the second click and Escape are left to the
        // sheet after placeobject has returned.
        EXPECT_EQ(sheet.place(MODE_COMPONENT, a, sheet.click(b) + sheet.click(c) + escape), 1)
            << "one, the later clicks fall on the sheet";
        // With Ctrl held the placement repeats until Escape, giving 2 copies. b is moved 6 steps
        // in y so the first copy does not drop onto the component already at b, which would ask to
        // replace it.
        EXPECT_EQ(sheet.place(MODE_COMPONENT, a, sheet.click(b + POINT(0, 6 * G)) + sheet.click(c) + escape, nullptr,
                      nullptr, true),
            2)
            << "Ctrl held: copies until cancelled";
        // 1 from the plain placement plus 2 from the Ctrl run.
        EXPECT_EQ(sheet.all<COMPONENT>().size(), 3u);
    });
}

TEST(PlaceObject, TerminalsAndSymbolsFollowTheCursorAndAScriptIsPlacedWhereItWasEdited)
{
    schematictest::SYMBOLFIXTURE symbols;
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        const POINT a(-4 * G, 0), b(6 * G, 2 * G);
        sheet.pick.entry = symbols.get("PIN900");
        sheet.pick.name = "NC";
        ASSERT_EQ(sheet.place(MODE_TERMINAL, a, sheet.click(b)), 1);
        auto terminals = sheet.all<TERMINAL>();
        ASSERT_EQ(terminals.size(), 1u);
        EXPECT_EQ(terminals[0]->getplacement().offset(), b);
        // The terminal takes terminaltype(9), which the selector table below fixes at 17.
        EXPECT_EQ(terminals[0]->gettype(), terminaltype(9)) << "the type of the picked kind";

        // Both symbol modes make a GRAPHIC holding a PR_SYM of the picked symbol, and its area
        // covers the click point.
        for (int mode : { MODE_2DSYMBOL, MODE_2DMARKER }) {
            ASSERT_EQ(sheet.place(mode, a, sheet.click(b)), 1) << mode;
            auto* symbol = dynamic_cast<PR_SYM*>(sheet.all<GRAPHIC>().back()->getprimitive());
            ASSERT_NE(symbol, nullptr) << mode;
            EXPECT_EQ(symbol->getsymbol(), sheet.pick.entry) << mode;
            EXPECT_TRUE(sheet.all<GRAPHIC>().back()->getarea(AREACODES(AREA_ALL)).contains(b)) << "dropped where clicked: " << mode;
        }
        sheet.pick = {};
        EXPECT_EQ(sheet.place(MODE_2DSYMBOL, a, {}), 0) << "nothing picked";
        EXPECT_EQ(sheet.place(MODE_TERMINAL, a, {}), 0) << "nothing picked";

        // A script is not dragged: it stays where its edit was asked for, or goes when refused.
        const int frames = sheet.frames;
        // A script takes no events: with the edit refused nothing is placed and no frame opens;
        // accepted, it stays at the cursor point a with one new frame.
        sheet.accept = 0;
        EXPECT_EQ(sheet.place(MODE_SCRIPT, a, {}), 0);
        EXPECT_TRUE(sheet.all<SCRIPT>().empty());
        EXPECT_EQ(sheet.frames, frames);
        sheet.accept = 1;
        ASSERT_EQ(sheet.place(MODE_SCRIPT, a, {}), 1);
        ASSERT_EQ(sheet.all<SCRIPT>().size(), 1u);
        EXPECT_EQ(sheet.all<SCRIPT>()[0]->getplacement().offset(), a);
        EXPECT_EQ(sheet.frames, frames + 1);
    });
}

TEST(PlaceObject, ADotOnAWireIsPlacedAtOnceAndElsewhereItIsDragged)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        // Two single-pin blocks give the wire ends to link to; link must return 1 before the wire
        // is used.
        auto* left = new BLOCK(VOIDBOX, { POINT(-6 * G, 0) });
        auto* right = new BLOCK(VOIDBOX, { POINT(6 * G, 0) });
        sheet.objects.add(left, 1);
        sheet.objects.add(right, 1);
        auto* wire = new WIRE(left, -6 * G, 0, right, 6 * G, 0, 0);
        ASSERT_EQ(wire->link(), 1);
        const POINT path[] = { POINT(-6 * G, 0), POINT(6 * G, 0) };
        wire->setpoints(path, 2);
        // Given a wire, the dot goes down at the cursor at once: no events are queued and it sits
        // at the origin.
        ASSERT_EQ(sheet.place(MODE_DOT, POINT(0, 0), {}, nullptr, wire), 1) << "no drag, no click";
        auto dots = sheet.all<DOT>();
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_EQ(dots[0]->getplacement().offset(), POINT(0, 0));

        const POINT b(2 * G, 4 * G);
        // Without a wire the dot follows the cursor and drops at the click point b.
        ASSERT_EQ(sheet.place(MODE_DOT, POINT(0, 4 * G), sheet.click(b)), 1);
        EXPECT_EQ(sheet.all<DOT>().back()->getplacement().offset(), b);
    });
}

TEST(PlaceObject, APortGoesOnTheLeftOrRightEdgeOfASubcircuitAndIsRefusedOnTheOthers)
{
    schematictest::SYMBOLFIXTURE symbols;
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        // A box 8 steps by 6, with its left edge at x = -4G and its horizontal edges at y = -3G
        // and 3G; all<SUBCIRCUIT> later counts it among the sheet's objects.
        auto* block = new SUBCIRCUIT(BOX(-4 * G, -3 * G, 4 * G, 3 * G));
        ASSERT_EQ(block->link(), 1);
        sheet.pick.entry = symbols.get("PIN900");
        // The cursor at (0, 3G) lies on a horizontal edge, so the port is refused with
        // MSG_PORTSONEDGES and no terminal is made.
        EXPECT_EQ(sheet.place(MODE_SUBCIRCUIT, POINT(0, 3 * G), {}, block), 0);
        EXPECT_EQ(sheet.errors, std::vector<unsigned long> { MSG_PORTSONEDGES });
        EXPECT_TRUE(sheet.all<TERMINAL>().empty());

        // At (-4G, G) on the left edge a port terminal goes exactly there, mirrored, with the
        // sub-circuit as its primary.
        ASSERT_EQ(sheet.place(MODE_SUBCIRCUIT, POINT(-4 * G, G), {}, block), 1);
        auto ports = sheet.all<TERMINAL>();
        ASSERT_EQ(ports.size(), 1u);
        EXPECT_EQ(ports[0]->getplacement().offset(), POINT(-4 * G, G));
        EXPECT_NE(ports[0]->getplacement().mirror_word, 0) << "mirrored on the left edge";
        EXPECT_EQ(ports[0]->getprimary(), block);

        // Off a sub-circuit the mode draws a new one from a box.
        ASSERT_EQ(sheet.place(MODE_SUBCIRCUIT, POINT(8 * G, 0), sheet.click(POINT(8 * G, 0)) + sheet.click(POINT(16 * G, 6 * G))), 1);
        // The existing block plus the one drawn between the two clicks make 2.
        EXPECT_EQ(sheet.all<SUBCIRCUIT>().size(), 2u);
    });
}

TEST(PlaceObject, AComponentDroppedOnAPartAsksWhetherToReplaceIt)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::unique_ptr<DEVICE> resistor(placetest::makedevice(symbols, "RES", 4 * G, G));
    std::unique_ptr<DEVICE> capacitor(placetest::makedevice(symbols, "CAP", 2 * G, 2 * G));
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        const POINT b(2 * G, 2 * G);
        // An existing component sits at b, where the capacitor is dropped, so askreplace is called
        // on each drop there.
        auto* old = new COMPONENT(CTS(b), resistor.get(), 0);
        ASSERT_EQ(old->link(), 1);
        sheet.pick.entry = capacitor.get();
        sheet.replace = 1;
        ASSERT_EQ(sheet.place(MODE_COMPONENT, POINT(-8 * G, 0), sheet.click(b)), 1);
        EXPECT_EQ(sheet.asked, 1);
        auto parts = sheet.all<COMPONENT>();
        ASSERT_EQ(parts.size(), 1u) << "replaced";
        EXPECT_EQ(parts[0], old) << "the old component stays";
        EXPECT_EQ(old->getdevice(), capacitor.get()) << "with the new device";

        sheet.replace = 0;
        ASSERT_EQ(sheet.place(MODE_COMPONENT, POINT(-8 * G, 0), sheet.click(b)), 1);
        EXPECT_EQ(sheet.asked, 2);
        EXPECT_EQ(sheet.all<COMPONENT>().size(), 2u) << "New: placed beside";
    });
}

TEST(PlaceObject, ShapesAreDrawnWithTheLoopsAndAnEmptyTextLeavesNothing)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        sheet.pick.name = "2D GRAPHIC";
        const POINT b(-4 * G, -2 * G), c(4 * G, 3 * G);
        const struct {
            int mode;
            int kind;
        } shapes[] = { { MODE_2DLINE, PK_LINE }, { MODE_2DBOX, PK_BOX }, { MODE_2DCIRCLE, PK_CIRCLE } };
        for (const auto& shape : shapes) {
            // Each shape takes two clicks, from b to c, and its primitive kind matches the mode.
            ASSERT_EQ(sheet.place(shape.mode, b, sheet.click(b) + sheet.click(c)), 1) << shape.mode;
            PRIMITIVE* drawn = sheet.all<GRAPHIC>().back()->getprimitive();
            EXPECT_EQ(drawn->kind(), shape.kind) << shape.mode;
        }
        // Index 1 is the box, the second shape drawn. Its centre matches the box of the two clicks
        // exactly, and its size matches to within a quarter step.
        const BOX drawn = sheet.all<GRAPHIC>()[1]->getarea(AREACODES(AREA_BODY));
        EXPECT_EQ(drawn.centre(), BOX(b, c).centre()) << "the box between the two clicks";
        EXPECT_NEAR(drawn.x2 - drawn.x1, c.x - b.x, G / 4);
        EXPECT_NEAR(drawn.y2 - drawn.y1, c.y - b.y, G / 4);
        // Escape after the first corner cancels the box and places nothing.
        EXPECT_EQ(sheet.place(MODE_2DBOX, b, sheet.click(b) + escape), 0) << "cancelled box";

        const int frames = sheet.frames;
        // typed is still empty, so entertext refuses and no frame is opened.
        EXPECT_EQ(sheet.place(MODE_2DTEXT, b, {}), 0);
        EXPECT_EQ(sheet.frames, frames);
        sheet.typed = "Power stage";
        ASSERT_EQ(sheet.place(MODE_2DTEXT, b, sheet.click(c)), 1);
        auto* text = static_cast<PR_TEXT*>(sheet.all<GRAPHIC>().back()->getprimitive());
        EXPECT_STREQ(text->gettext(), "Power stage");
        // Three shapes plus the text; the cancelled box and the empty text left nothing.
        EXPECT_EQ(sheet.all<GRAPHIC>().size(), 4u);
    });
}

TEST(PlaceObject, ANewTextTakesTheDesigns2DTextDefaultsAndThePickedStyle)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        sheet.pick.name = "2D GRAPHIC";
        // designdefaults is shared state, so it is set back to a default-built value after the
        // loop.
        DESIGNDEFAULTS& defaults = designdefaults();
        const struct {
            const char* face;
            uint16_t effects;
            uint16_t justification;
            uint32_t flags;
        } cases[] = {
            { "Vector Font", TS_BOLD | TS_STRIKEOUT, 0x1009, TS_BOLD | TS_STRIKEOUT | TS_VECTORFONT },
            { "Default Font", TS_ITALIC | TS_UNDERLINE | 0x8000, 0x1002,
                TS_ITALIC | TS_UNDERLINE | TS_DEFAULTFONT },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.face);
            // snprintf bounds the copy by the array's size and always terminates it.
            std::snprintf(defaults.textfont, sizeof defaults.textfont, "%s", c.face);
            defaults.texteffects = c.effects;
            defaults.textheight = 381000;
            defaults.textwidth = 304800;
            defaults.textjustify = c.justification;
            sheet.typed = "Input stage";
            ASSERT_EQ(sheet.place(MODE_2DTEXT, POINT(0, 0), sheet.click(POINT(0, 0))), 1);
            auto* text = static_cast<PR_TEXT*>(sheet.all<GRAPHIC>().back()->getprimitive());
            EXPECT_STREQ(text->getfont().face, c.face);
            EXPECT_EQ(text->getfont().height, 381000);
            EXPECT_EQ(text->getfont().width, 304800);
            EXPECT_EQ(text->getfont().flags, c.flags) << "the effects, and no bit beside them";
            EXPECT_EQ(text->getjustification(), c.justification & 0xF);
            EXPECT_STREQ(text->getstyle().name, "2D GRAPHIC");
        }
        defaults = DESIGNDEFAULTS();
    });
}

TEST(PlaceObject, AGraphTakesABoxAndBecomesTheCurrentGraph)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        sheet.pick.name = "ANALOGUE";
        const POINT b(-8 * G, -6 * G), c(8 * G, 6 * G);
        // The two clicks give the graph's box. ongraph records the graph, which lies on the
        // sheet's list with the transient class byte for ANALOGUE.
        ASSERT_EQ(sheet.place(MODE_GRAPH, b, sheet.click(b) + sheet.click(c)), 1);
        ASSERT_NE(sheet.current, nullptr);
        EXPECT_EQ(sheet.current->getlist(), &sheet.objects);
        EXPECT_EQ(sheet.current->classbyte(), GRAPH_TRANSIENT);
    });
}

TEST(PlaceObject, AWireLabelNeedsAWireAndARefusedEditEndsItsFrameAsFailed)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        // With no wire the label mode reports MSG_NOWIREFORLABEL before any frame is opened.
        EXPECT_EQ(sheet.place(MODE_WIRELABEL, POINT(0, 0), {}), 0);
        EXPECT_EQ(sheet.errors, std::vector<unsigned long> { MSG_NOWIREFORLABEL });
        EXPECT_EQ(sheet.frames, 0);

        auto* left = new BLOCK(VOIDBOX, { POINT(-6 * G, 0) });
        auto* right = new BLOCK(VOIDBOX, { POINT(6 * G, 0) });
        sheet.objects.add(left, 1);
        sheet.objects.add(right, 1);
        auto* wire = new WIRE(left, -6 * G, 0, right, 6 * G, 0, 0);
        ASSERT_EQ(wire->link(), 1);
        const POINT path[] = { POINT(-6 * G, 0), POINT(6 * G, 0) };
        wire->setpoints(path, 2);
        sheet.accept = 0;
        // A refused label edit returns 0 and closes its frame as failed.
        EXPECT_EQ(sheet.place(MODE_WIRELABEL, POINT(0, 0), {}, nullptr, wire), 0);
        EXPECT_EQ(sheet.failed, 1) << "the frame closed as failed, which takes the label off";
        // The host's undoframectl undoes nothing, so the label left by the refused attempt is
        // removed by hand before the next check counts labels.
        wire->getlabels().clear();
        sheet.accept = 1;
        EXPECT_EQ(sheet.place(MODE_WIRELABEL, POINT(0, 0), {}, nullptr, wire), 1);
        ASSERT_EQ(wire->getlabels().size(), 1u);
        EXPECT_STREQ(wire->getlabels()[0].gettext(), "CLK");
    });
}

TEST(PlaceObject, ADisabledModeIsRefused)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::unique_ptr<DEVICE> resistor(placetest::makedevice(symbols, "RES", 4 * G, G));
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        SHEET sheet(demo, device);
        const unsigned short modes[] = { 0x0003, 0, 0 };
        // The bar is built with a set of modes and then enabled for the set named selectiononly
        // only, which leaves component mode disabled; SHEET deletes the bar.
        sheet.modebar = new MODEBAR(&demo, 0x2090, nullptr, modes);
        const unsigned short selectiononly[] = { 0x0001, 0, 0 };
        sheet.modebar->enable(selectiononly);
        sheet.pick.entry = resistor.get();
        EXPECT_EQ(sheet.place(MODE_COMPONENT, POINT(0, 0), {}), 0);
        EXPECT_EQ(sheet.errors, std::vector<unsigned long> { MSG_MODEDISABLED });
        EXPECT_EQ(sheet.objects.count(), 0);
    });
}

TEST(PlaceObject, SelectorRowsGiveTerminalTypesAndGraphKinds)
{
    const struct {
        int row;
        unsigned type;
    } rows[] = { { 0, 9 }, { 4, 13 }, { 5, 13 }, { 6, 13 }, { 7, 9 }, { 8, 9 }, { 9, 17 }, { 10, 9 }, { -1, 9 } };
    for (const auto& r : rows)
        EXPECT_EQ(terminaltype(r.row), r.type) << r.row;

    const BOX box(0, 0, 8 * G, 6 * G);
    const struct {
        const char* name;
        int classbyte; // 0: none
    } kinds[] = { { "ANALOGUE", GRAPH_TRANSIENT }, { "DIGITAL", GRAPH_TRANSIENT }, { "mixed", GRAPH_TRANSIENT },
        { "FREQUENCY", GRAPH_FREQUENCY }, { "TRANSFER", GRAPH_TRANSFER }, { "NOISE", GRAPH_NOISE },
        { "DISTORTION", GRAPH_DISTORTION }, { "FOURIER", GRAPH_FOURIER }, { "INTERACTIVE", GRAPH_INTERACTIVE },
        { "CONFORMANCE", GRAPH_CONFORMANCE }, { "DC SWEEP", GRAPH_DCSWEEP }, { "AC SWEEP", GRAPH_ACSWEEP },
        { "AUDIO", GRAPH_AUDIO }, { "SCOPE", 0 } };
    // Names map to graph class bytes, and lower-case mixed is still transient. SCOPE yields either
    // no graph or one with class byte 0.
    for (const auto& k : kinds) {
        std::unique_ptr<GRAPH> graph(makegraphkind(k.name, box));
        EXPECT_EQ(graph ? graph->classbyte() : 0, k.classbyte) << k.name;
    }
}

} // namespace
