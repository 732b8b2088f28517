/*
 * Tests how placed objects answer editor requests through editcmd, uistate and drag on a
 * WireSheet. A left click leaves, in the command info, the next command chosen from where it hit,
 * the mode, Ctrl, the tag state and whether assignment or simulation is active. A menu request
 * lists the object's menu tables, and uistate says whether the object itself decides a command's
 * state. Some commands act on the object at once. Drags move whole objects, move a single label,
 * or reshape a wire by the vertex or segment grabbed.
 */
#include "framework/context/interfaces.h"
#include "platform/kelmar/label.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/tests/wiresheet.h"

namespace {

using PATH = std::vector<POINT>;
// One grid step. click() allows a tenth of it as hit tolerance.
constexpr int G = 254000;

// Pointer, cursor and click point are all the same spot, so the hit test and the cursor agree.
EDITCMDINFO click(unsigned short command, POINT at, int mode = 0)
{
    EDITCMDINFO info;
    info.command = command;
    info.mode = mode;
    info.pointer = at;
    info.cursor = at;
    info.clickpoint = at;
    info.tolerance = G / 10;
    return info;
}

// Copies the contexts into a vector so whole lists can be compared.
std::vector<unsigned short> contextsof(const EDITCMDINFO& info)
{
    std::vector<unsigned short> contexts;
    for (unsigned short context : info.contexts)
        contexts.push_back(context);
    return contexts;
}

class ObjectContext : public WireSheet { };

TEST_F(ObjectContext, ALeftClickOnAnObjectIsAnsweredByWhereTheCursorIsAndTheObjectsState)
{
    // A part with a free pin on its left and a taken one on its right, a bus pin's body, a bus
    // dot, a component's module marker.
    BLOCK* part = new BLOCK(BOX(-G, -G, G, G), { POINT(-2 * G, 0), POINT(2 * G, 0) });
    objects.add(part, 1);
    // The right pin is wired to a pin at 6G, so it is taken, while the left pin stays free.
    wire(part, pinat(POINT(6 * G, 0)), { POINT(2 * G, 0), POINT(6 * G, 0) });
    auto* buspin = new BLOCK(BOX(10 * G, -G, 12 * G, G), {}, HIT_FREEBUSPIN);
    objects.add(buspin, 1);
    JUNCTION* busdot = dotat(POINT(20 * G, 0), 1);
    auto* marker = new BLOCK(BOX(30 * G, -G, 32 * G, G), {}, HIT_MODULEMARKER);
    objects.add(marker, 1);

    struct Case {
        const char* what;
        BASE* object;
        POINT at;
        int mode;
        int ctrl, tagged, assigning, simulating;
        unsigned short next;
    };
    // A hit on a pin starts a wire or bus whatever the tag and Ctrl state, while a hit on the body
    // chooses by tag state, Ctrl and editor state.
    const Case cases[] = {
        { "body, untagged: tag", part, POINT(0, 0), 0, 0, 0, 0, 0, CTXCMD_TAG },
        { "body, tagged: drag", part, POINT(0, 0), 0, 0, 1, 0, 0, CTXCMD_DRAG },
        { "body, tagged, Ctrl: untag", part, POINT(0, 0), 0, 1, 1, 0, 0, CTXCMD_UNTAG },
        { "body, untagged, Ctrl: tag", part, POINT(0, 0), 1, 1, 0, 0, 0, CTXCMD_TAG },
        { "assignment tool armed", part, POINT(0, 0), 0, 0, 0, 1, 0, CTXCMD_ASSIGN },
        { "simulating: operating point", part, POINT(0, 0), 0, 0, 0, 0, 1, CTXCMD_OPERATINGPOINT },
        { "a 2D graphics mode places", part, POINT(0, 0), 33, 0, 0, 0, 0, CTXCMD_PLACE },
        { "a free pin starts a wire", part, POINT(-2 * G, 0), 1, 0, 0, 0, 0, CTXCMD_STARTWIRE },
        { "a free pin, tagged, Ctrl: still a wire", part, POINT(-2 * G, 0), 0, 1, 1, 0, 0, CTXCMD_STARTWIRE },
        { "a taken pin starts a wire", part, POINT(2 * G, 0), 0, 0, 0, 0, 0, CTXCMD_STARTWIRE },
        { "a bus pin starts a bus", buspin, POINT(11 * G, 0), 0, 0, 0, 0, 0, CTXCMD_STARTBUS },
        { "a bus dot's pin: a wire", busdot, POINT(20 * G, 0), 0, 0, 0, 0, 0, CTXCMD_STARTWIRE },
        { "a bus dot's pin in the buses mode: a bus", busdot, POINT(20 * G, 0), 5, 0, 0, 0, 0, CTXCMD_STARTBUS },
        { "a module marker goes to the child sheet", marker, POINT(31 * G, 0), 0, 0, 0, 0, 0, CTXCMD_CHILDSHEET },
    };
    for (const Case& c : cases) {
        // The cases share objects, so each case sets its own tag state rather than inheriting the
        // previous case's.
        if (c.tagged)
            c.object->tag();
        else
            c.object->untag();
        EDITCMDINFO info = click(CTXCMD_LEFTCLICK, c.at, c.mode);
        info.ctrl = c.ctrl;
        info.assigning = c.assigning;
        info.simulating = c.simulating;
        c.object->editcmd(info, nullptr);
        EXPECT_EQ(info.next, c.next) << c.what;
    }
}

TEST_F(ObjectContext, ALeftClickOnAWireDependsOnTheMode)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(8 * G, 0));
    WIRE* plain = wire(a, b, { POINT(0, 0), POINT(8 * G, 0) });
    WIRE* bus = wire(pinat(POINT(0, 4 * G)), pinat(POINT(8 * G, 4 * G)), { POINT(0, 4 * G), POINT(8 * G, 4 * G) }, WIRE_BUS);
    // The label on the bus gives the wire-label case something to hit other than the wire itself.
    LABEL* label = bus->addlabel(POINT(6 * G, 4 * G));
    label->settext("D0");
    const POINT onlabel = label->occa(0).centre();

    struct Case {
        const char* what;
        WIRE* wire;
        POINT at;
        int mode;
        unsigned short next;
    };
    // The same spot on the plain wire gives a different next command in each mode. Only a hit on a
    // label overrides the label mode.
    const Case cases[] = {
        { "selection mode: tagged", plain, POINT(4 * G, 0), 0, CTXCMD_TAG },
        { "junction dot mode: on the wire", plain, POINT(4 * G, 0), 2, CTXCMD_PLACEONWIRE },
        { "generator mode: on the wire", plain, POINT(4 * G, 0), 20, CTXCMD_PLACEONWIRE },
        { "probe mode: on the wire", plain, POINT(4 * G, 0), 21, CTXCMD_PLACEONWIRE },
        { "wire label mode: a new label", plain, POINT(4 * G, 0), 3, CTXCMD_PLACELABEL },
        { "wire label mode on a label: tag", bus, onlabel, 3, CTXCMD_TAG },
        { "component mode: a wire from the wire", plain, POINT(4 * G, 0), 1, CTXCMD_STARTWIRE },
        { "buses mode on a wire: a wire", plain, POINT(4 * G, 0), 5, CTXCMD_STARTWIRE },
        { "buses mode on a bus: a bus", bus, POINT(2 * G, 4 * G), 5, CTXCMD_STARTBUS },
    };
    for (const Case& c : cases) {
        EDITCMDINFO info = click(CTXCMD_LEFTCLICK, c.at, c.mode);
        c.wire->editcmd(info, nullptr);
        EXPECT_EQ(info.next, c.next) << c.what;
    }
    // Tagged only after the loop, so that every case above clicks an untagged wire.
    plain->tag();
    EDITCMDINFO tagged = click(CTXCMD_LEFTCLICK, POINT(4 * G, 0), 1);
    plain->editcmd(tagged, nullptr);
    EXPECT_EQ(tagged.next, CTXCMD_DRAG) << "a tagged wire is dragged in any mode";
}

TEST_F(ObjectContext, ARightClickAsksForTheMenuAndEachKindNamesItsCommandTables)
{
    BLOCK* part = new BLOCK(BOX(-G, -G, G, G));
    objects.add(part, 1);
    WIRE* plain = wire(pinat(POINT(0, 4 * G)), pinat(POINT(8 * G, 4 * G)), { POINT(0, 4 * G), POINT(8 * G, 4 * G) });
    WIRE* bus = wire(pinat(POINT(0, 8 * G)), pinat(POINT(8 * G, 8 * G)), { POINT(0, 8 * G), POINT(8 * G, 8 * G) }, WIRE_BUS);
    LABEL* label = plain->addlabel(POINT(4 * G, 4 * G));
    label->settext("N1");

    EDITCMDINFO right = click(CTXCMD_RIGHTCLICK, POINT(0, 0));
    // A right click only asks for the menu. The tables come from the separate CTXCMD_MENU request
    // below.
    part->editcmd(right, nullptr);
    EXPECT_EQ(right.next, CTXCMD_MENU);

    struct Case {
        const char* what;
        BASE* object;
        POINT at;
        std::vector<unsigned short> contexts;
    };
    // A hit on a label adds its own table, and a bus leaves out cross-probing.
    const Case cases[] = {
        { "an object", part, POINT(0, 0), { CTXMENU_OBJECT } },
        { "a wire", plain, POINT(G, 4 * G), { CTXMENU_WIRE, CTXMENU_CROSSPROBE } },
        { "a wire's label", plain, label->occa(0).centre(), { CTXMENU_WIRE, CTXMENU_CROSSPROBE, CTXMENU_WIRELABEL } },
        { "a bus: no cross-probing", bus, POINT(G, 8 * G), { CTXMENU_WIRE } },
    };
    for (const Case& c : cases) {
        EDITCMDINFO info = click(CTXCMD_MENU, c.at);
        c.object->editcmd(info, nullptr);
        EXPECT_EQ(contextsof(info), c.contexts) << c.what;
    }
}

TEST_F(ObjectContext, MenuStatesOfTheCommandsTheObjectsDecide)
{
    BLOCK* part = new BLOCK(BOX(-G, -G, G, G));
    objects.add(part, 1);
    WIRE* plain = wire(pinat(POINT(0, 4 * G)), pinat(POINT(8 * G, 4 * G)), { POINT(0, 4 * G), POINT(8 * G, 4 * G) });
    WIRE* bus = wire(pinat(POINT(0, 8 * G)), pinat(POINT(8 * G, 8 * G)), { POINT(0, 8 * G), POINT(8 * G, 8 * G) }, WIRE_BUS);

    struct Case {
        const char* what;
        BASE* object;
        unsigned short id;
        int decided, enabled;
    };
    const Case cases[] = {
        { "an object cannot make a device", part, CTXCMD_MAKEDEVICE, 1, 0 },
        { "an object has no wire label", part, CTXCMD_DELETELABEL, 1, 0 },
        { "an object has no child sheet", part, CTXCMD_CHILDSHEET, 1, 0 },
        { "the editor decides the rest", part, 341, 0, 1 },
        { "a wire's label can be deleted", plain, CTXCMD_DELETELABEL, 1, 1 },
        { "a wire without labels shows none", plain, CTXCMD_SHOWLABELS, 1, 0 },
        { "a wire is cross-probed", plain, CTXCMD_SCHEMATICNET, 1, 1 },
        { "a bus is not", bus, CTXCMD_SCHEMATICNET, 1, 0 },
        { "nor its part in the layout", plain, CTXCMD_LAYOUTPART, 1, 0 },
    };
    for (const Case& c : cases) {
        // Starts from enabled, so an undecided command is seen to stay untouched. A decided one is
        // also left unchecked.
        UISTATE state { 1, 1 };
        EXPECT_EQ(c.object->uistate(c.id, state), c.decided) << c.what;
        EXPECT_EQ(state.enabled, c.enabled) << c.what;
        if (c.decided) {
            EXPECT_EQ(state.checked, 0) << c.what;
        }
    }
    plain->addlabel(POINT(4 * G, 4 * G))->settext("N1");
    // Starts from 0, so enabled reading 1 shows the wire set it.
    UISTATE state { 0, 0 };
    plain->uistate(CTXCMD_HIDELABELS, state);
    EXPECT_EQ(state.enabled, 1) << "a labelled wire shows and hides its labels";
}

TEST_F(ObjectContext, CommandsCarriedOutOnTheObjectItself)
{
    WIRE* plain = wire(pinat(POINT(0, 0)), pinat(POINT(8 * G, 0)), { POINT(0, 0), POINT(8 * G, 0) });
    plain->addlabel(POINT(2 * G, 0))->settext("N1");
    plain->addlabel(POINT(6 * G, 0))->settext("N1");

    EDITCMDINFO hide = click(CTXCMD_HIDELABELS, POINT(4 * G, 0));
    EXPECT_EQ(plain->editcmd(hide, nullptr), 1);
    // Hiding acts on every label of the wire, not just the one at the click.
    for (const LABEL& each : plain->getlabels())
        EXPECT_FALSE(each.isvisible());
    EDITCMDINFO show = click(CTXCMD_SHOWLABELS, POINT(4 * G, 0));
    EXPECT_EQ(plain->editcmd(show, nullptr), 1);
    EXPECT_TRUE(plain->getlabels()[0].isvisible());

    // The click is placed on the first label, so that one is removed and the other stays.
    EDITCMDINFO remove = click(CTXCMD_DELETELABEL, plain->getlabels()[0].occa(0).centre());
    EXPECT_EQ(plain->editcmd(remove, nullptr), 1);
    EXPECT_EQ(plain->getlabels().size(), 1u) << "the label hit went";
    EDITCMDINFO missed = click(CTXCMD_DELETELABEL, POINT(4 * G, 3 * G));
    EXPECT_EQ(plain->editcmd(missed, nullptr), 0) << "no label there";

    BLOCK* part = new BLOCK(BOX(10 * G, -G, 12 * G, G));
    objects.add(part, 1);
    EDITCMDINFO drag = click(CTXCMD_DRAG, POINT(11 * G, 0));
    EXPECT_EQ(part->editcmd(drag, nullptr), 1) << "an object accepts a drag";
    EXPECT_EQ(drag.draglabel, nullptr);
    EDITCMDINFO erase = click(CTXCMD_DELETE, POINT(11 * G, 0));
    EXPECT_EQ(part->editcmd(erase, nullptr), 1);
    // The deletion shows in hittest only after settle().
    settle();
    EXPECT_EQ(objects.hittest(11 * G, 0, 0), nullptr) << "deleted";
}

// A part that may not stay where it is dropped.
class REFUSING : public BLOCK {
public:
    using BLOCK::BLOCK;
    // While refuse is set, every placement is turned down. Otherwise BLOCK decides.
    int checkplacement(int final) override { return refuse ? 0 : BLOCK::checkplacement(final); }
    int refuse = 1;
};

TEST_F(ObjectContext, ADroppedObjectWhosePlacementIsRefusedReturnsWhereItWas)
{
    auto* part = new REFUSING(BOX(-G, -G, G, G));
    objects.add(part, 1);
    CTS by(POINT(3 * G, G));
    // Refused: the drag returns 0 and the part goes back to the origin.
    EXPECT_EQ(part->drag(DRAG_MOVED, by, nullptr, nullptr), 0);
    EXPECT_EQ(part->getplacement().offset(), POINT(0, 0));
    part->refuse = 0;
    EXPECT_EQ(part->drag(DRAG_MOVED, by, nullptr, nullptr), 1);
    EXPECT_EQ(part->getplacement().offset(), POINT(3 * G, G));
}

TEST_F(ObjectContext, ALabelIsDraggedAloneAndItsOwnerMarkedChanged)
{
    WIRE* plain = wire(pinat(POINT(0, 0)), pinat(POINT(8 * G, 0)), { POINT(0, 0), POINT(8 * G, 0) });
    LABEL* label = plain->addlabel(POINT(2 * G, 0));
    const POINT was = label->getcts().offset();
    // Settled first, so the label's placement is final before the drag starts.
    settle();
    CTS start;
    // Passing the label drags the label instead of the wire. DRAG_START fills in where it starts.
    plain->drag(DRAG_START, start, label, nullptr);
    EXPECT_EQ(start.offset(), was) << "the drag starts from the label's placement";
    CTS by(POINT(G, 2 * G));
    EXPECT_EQ(plain->drag(DRAG_MOVED, by, label, nullptr), 1);
    // Worked: the label moves from its old offset by (G, 2G), and the wire's points stay put.
    EXPECT_EQ(label->getcts().offset(), was + POINT(G, 2 * G));
    EXPECT_EQ(plain->getpoints(), (PATH { POINT(0, 0), POINT(8 * G, 0) })) << "the wire stays";
}

TEST_F(ObjectContext, AWireIsReshapedByTheVertexOrSegmentGrabbed)
{
    struct Case {
        const char* what;
        PATH path;
        POINT grab;
        POINT by;
        PATH after;
    };
    const Case cases[] = {
        { "the only segment of a straight wire leaves a jog at each pin", { { 0, 0 }, { 8 * G, 0 } }, { 4 * G, 0 },
            { G, 2 * G }, { { 0, 0 }, { 0, 2 * G }, { 8 * G, 2 * G }, { 8 * G, 0 } } },
        { "a vertical segment moves sideways only", { { 0, 0 }, { 4 * G, 0 }, { 4 * G, 4 * G }, { 8 * G, 4 * G } },
            { 4 * G, 2 * G }, { G, 5 * G }, { { 0, 0 }, { 5 * G, 0 }, { 5 * G, 4 * G }, { 8 * G, 4 * G } } },
        { "a corner follows the cursor", { { 0, 0 }, { 4 * G, 0 }, { 4 * G, 4 * G }, { 8 * G, 4 * G } }, { 4 * G, 0 },
            { 2 * G, -2 * G }, { { 0, 0 }, { 6 * G, -2 * G }, { 4 * G, 4 * G }, { 8 * G, 4 * G } } },
        { "the first segment leaves a jog at its pin", { { 0, 0 }, { 4 * G, 0 }, { 4 * G, 4 * G }, { 8 * G, 4 * G } },
            { 2 * G, 0 }, { 0, -2 * G }, { { 0, 0 }, { 0, -2 * G }, { 4 * G, -2 * G }, { 4 * G, 4 * G }, { 8 * G, 4 * G } } },
        { "a slanted segment gets a corner where it was grabbed", { { 0, 0 }, { 8 * G, 8 * G } }, { 4 * G, 4 * G },
            { 4 * G, -4 * G }, { { 0, 0 }, { 8 * G, 0 }, { 8 * G, 8 * G } } },
        { "grabbed at its pin the end stays and a new corner moves", { { 0, 0 }, { 8 * G, 0 } }, { 0, 0 }, { 0, 2 * G },
            { { 0, 0 }, { 0, 2 * G }, { 8 * G, 0 } } },
    };
    for (const Case& c : cases) {
        BLOCK* from = pinat(c.path.front());
        BLOCK* to = pinat(c.path.back());
        WIRE* item = wire(from, to, c.path);
        CTS at(c.grab);
        // Starting a drag on a wire returns 0.
        EXPECT_EQ(item->drag(DRAG_START, at, nullptr, nullptr), 0) << c.what << ": a wire does not turn";
        CTS by(c.by);
        EXPECT_EQ(item->drag(DRAG_MOVED, by, nullptr, nullptr), 1) << c.what;
        EXPECT_EQ(item->getpoints(), c.after) << c.what;
        EXPECT_EQ(from->getpin(0)->getwire(), item) << c.what << ": still on its pins";
        EXPECT_EQ(to->getpin(0)->getwire(), item) << c.what;
        // Each case removes its wire and settles, so the next case's pins start free.
        item->unlink(1);
        settle();
    }

    WIRE* kept = wire(pinat(POINT(0, 20 * G)), pinat(POINT(8 * G, 20 * G)), { { 0, 20 * G }, { 8 * G, 20 * G } });
    CTS at(POINT(4 * G, 20 * G));
    kept->drag(DRAG_START, at, nullptr, nullptr);
    CTS by(POINT(0, G));
    // A cancelled drag returns 0 and leaves the path as it was before DRAG_START.
    EXPECT_EQ(kept->drag(DRAG_CANCELLED, by, nullptr, nullptr), 0);
    EXPECT_EQ(kept->getpoints(), (PATH { { 0, 20 * G }, { 8 * G, 20 * G } })) << "a cancelled drag changes nothing";
}

} // namespace
