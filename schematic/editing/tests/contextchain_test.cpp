/*
 * Tests the editor's context chain: how commands such as a left click, a drag, a delete, an
 * actuation, the operating point and cross-probing run against the object under the cursor or the
 * hover choice the editor kept, and how the popup and object menus are built and answered.
 * FAKEHOST is the CONTEXTHOST for the chain: while it lives, its own object and wire lists are the
 * current ones. It fills a command table with mode, block and object commands and records each
 * request the chain makes of the editor, such as wires started, placements, messages, actuations
 * and the menu shown. Tests move the view's cursor with pointat before a command runs. For drags
 * they queue the drop, which the chain's loop reads, and then read menus back as trees of ITEM.
 */
#include "schematic/editing/contextchain.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "framework/context/interfaces.h"
#include "framework/input/tests/inputtest.h"
#include "platform/tirsk/keytext.h"
#include "platform/win/keys.h"
#include "platform/win/menu.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/editorpopup.h"
#include "schematic/editing/hover.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

// The grid step; setupview snaps the view to half of it, so points at whole and half steps are
// reachable.
constexpr int G = 254000;

// One menu item as the user sees it: its id, text and submenu.
struct ITEM {
    unsigned id;
    std::string text;
    std::vector<ITEM> submenu;
};

std::vector<ITEM> itemsof(HMENU menu)
{
    std::vector<ITEM> items;
    // Each item is read by position: its text, then its id, then any submenu, read recursively.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Text longer than the buffer is cut, so menu texts in these tests must stay under 128
        // characters.
        char text[128] = "";
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        MENUITEMINFOA info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
        ITEM item { info.wID, text, {} };
        if (HMENU submenu = GetSubMenu(menu, i))
            item.submenu = itemsof(submenu);
        items.push_back(item);
    }
    return items;
}

const ITEM* find(const std::vector<ITEM>& items, const std::string& text)
{
    // Compares the whole text, including any tab and key name, and looks only at the given level;
    // returns null when nothing matches.
    for (const ITEM& item : items)
        if (item.text == text)
            return &item;
    return nullptr;
}

std::vector<unsigned> idsof(const std::vector<ITEM>& items)
{
    std::vector<unsigned> ids;
    for (const ITEM& item : items)
        ids.push_back(item.id);
    return ids;
}

// A part that is a simulator element with a reference and lets itself be decomposed.
class ELEMENT final : public BLOCK {
public:
    using BLOCK::BLOCK;
    // Id 7 is what appendelementitems turns into the menu item "Element 7".
    uint32_t getelementid() override { return 7; }
    const char* getprop(const char* name) override { return std::string(name) == "REF" ? "U1" : nullptr; }
    int uistate(unsigned short id, UISTATE& state) override
    {
        // Only Decompose is answered here, as enabled; every other id goes to BLOCK.
        if (id != CTXCMD_DECOMPOSE)
            return BLOCK::uistate(id, state);
        state = { 1, 0 };
        return 1;
    }
    using BLOCK::uistate;
};

// A part with the properties it is given, as an actuator of a gang.
class GANGED final : public BLOCK {
public:
    GANGED(const BOX& body, std::map<std::string, std::string> props)
        : BLOCK(body)
        , props(std::move(props))
    {
    }
    const char* getprop(const char* name) override
    {
        const auto found = props.find(name);
        return found == props.end() ? nullptr : found->second.c_str();
    }
    int setprop(const char*, const char* name, const char* value, int) override
    {
        // Stores any property, so the test can read afterwards the STATE the chain gave a gang
        // member.
        props[name] = value;
        return 1;
    }

    std::map<std::string, std::string> props;
};

// A part whose edit dialog the user always accepts.
class EDITABLE final : public BLOCK {
public:
    using BLOCK::BLOCK;
    int edit(POINT at, LABEL* label) override { return 1; }
};

// Outside the model: the design explorer finds the parts it knows.
class FAKESERVICES final : public ICONTEXTSERVICES {
public:
    // Both lookups return known, so one field decides whether the explorer finds a part or a net.
    int selectpart(const char* reference) override { return known; }
    int selectnet(const char* net) override { return known; }

    int known = 0;
};

// The editor around the chain: the demo editor's view over a sheet of test objects; what the
// editor was asked to do is recorded, and a menu answers what the test chose.
class FAKEHOST final : public CONTEXTHOST {
public:
    FAKEHOST(DEMOEDITOR& demo, APPLNVIEWDVC* view)
        : demo(demo)
        , view(view)
    {
        // The host's own lists become current and stay so until the destructor clears them, so no
        // objects carry over between hosts.
        setcurrentlists(&objects, &wires);
        // The installed model services scope makes newjunction the factory for dots while this
        // host lives.
        installed->dotfactory = newjunction;
        // Mode commands take MODECOMMANDFIRST plus the mode, selection mode being MODECOMMANDFIRST
        // itself; the popup builds its mode items and submenus from these entries.
        table.addcommand(CTXMENU_MODES, MODECOMMANDFIRST, "Selection Mode", "");
        table.addcommand(CTXMENU_MODES, MODECOMMANDFIRST + MODE_COMPONENT, "Component Mode", "");
        table.addcommand(CTXMENU_MODES, MODECOMMANDFIRST + MODE_DOT, "Junction Dot Mode", "");
        table.addcommand(CTXMENU_MODES, MODECOMMANDFIRST + MODE_WIRELABEL, "Wire Label Mode", "");
        table.addcommand(CTXMENU_MODES, MODECOMMANDFIRST + MODE_TERMINAL, "Terminals Mode", "");
        table.addcommand(CTXMENU_MODES, MODECOMMANDFIRST + MODE_GRAPH, "Graph Mode", "");
        table.addcommand(CTXMENU_MODES, MODECOMMANDFIRST + MODE_PROBE, "Probe Mode", "");
        table.addcommand(CTXMENU_BLOCK, 262, "Block Move", "");
        table.addcommand(CTXMENU_SUBCIRCUIT, CTXCMD_ADDPORT, "Add Module Port", "");
        table.addcommand(CTXMENU_OBJECT, CTXCMD_DRAG, "Drag Object", "");
        table.addcommand(CTXMENU_OBJECT, 341, "Select All", "");
        table.addcommand(CTXMENU_OBJECT, CTXCMD_DECOMPOSE, "Decompose", "");
        table.addcommand(CTXMENU_OBJECT, CTXCMD_DELETE, "Delete Object", "");
    }
    ~FAKEHOST()
    {
        // The demo's tags are cleared before the lists are detached, since those tags refer to
        // objects in these lists.
        demo.cleartags();
        setcurrentlists(nullptr, nullptr);
    }

    APPLNVIEWDVC* getview() override { return view; }
    APPLNVIEWHOST* getviewhost() override { return &demo; }
    APPLNEDITSTATUS& geteditstatus() override { return demo.geteditstatus(); }
    CMDINFOTABLE* getcmdtable() override { return &table; }
    KEYTRANSLATOR* getkeytranslator() override { return &keys; }
    int greyslibrary() override { return greys; }
    int issimulating() override { return simulating; }
    int isrealtime() override { return realtime; }
    ICONTEXTSERVICES* getservices() override { return &services; }
    // Returns the new count, so the first block move reports success with 1.
    int blockmove() override { return ++blockmoves; }
    int checksnippets() override
    {
        ++snippetchecks;
        // A test sets 0 to act as a user who declines to delete objects of a project clip.
        return snippetsallowed;
    }
    int showoperatingpoint(BASE* object) override
    {
        measured.push_back(object);
        // The object is recorded even when there is nothing to show, so a test can tell whether
        // the chain got this far.
        return hasoperatingpoint;
    }
    int diagnostics(BASE* object) override
    {
        diagnosed.push_back(object);
        return 1;
    }
    int actuate(unsigned short id, std::vector<BASE*>& actuators) override
    {
        actuatedby = id;
        // A copy of the list the chain handed over, in the order given.
        actuated = actuators;
        return 1;
    }
    int explorertakes(unsigned short id) override { return explorer; }
    void explorershow(unsigned short id) override { shownin.push_back(id); }
    void appendelementitems(HMENU menu, uint32_t element) override
    {
        // Uses id 600 and names the element by its id, so a test can find the item by text.
        AppendMenuA(menu, MF_STRING, 600, ("Element " + std::to_string(element)).c_str());
    }
    int getmode() override { return mode; }
    void setmode(int now) override { mode = now; }
    // While no hover choice is known the chain gets null and looks at the cursor.
    const HOVERED* gethovered() override { return hover.known ? &hover : nullptr; }
    int isctrldown() override { return ctrl; }
    int iscommandvalid(unsigned short id) override { return valid; }
    void refused() override { ++refusals; }
    // Only command 341 is disabled, which lets a test see that the editor's state reaches the
    // menu.
    void getuistate(unsigned short id, UISTATE& state) override { state.enabled = id != 341; }
    void refresh(int commit) override { }
    int undoframectl(UNDOMODES) override { return 0; }
    int isundoopen() override { return 0; }
    unsigned getrestores() override { return 0; }
    void cleartags() override
    {
        demo.cleartags();
        // Both the demo's tags and the tag flags on the host's objects and wires are cleared.
        objects.untagall();
        wires.untagall();
    }
    void setmodified() override { modified = 1; }
    void message(unsigned long id) override { messages.push_back(id); }
    void postcommand(unsigned short id) override { posted.push_back(id); }
    int placeobject(int placing, OBJECT* object, WIRE* wire) override
    {
        placed.push_back(placing);
        return 1;
    }
    OBJECT* getplaced() override { return placedobject; }
    void setplaced(OBJECT* object) override { placedobject = object; }
    int placewire(int bus) override
    {
        started.push_back(bus);
        return 1;
    }
    bool getselectoritems(int which, std::vector<std::string>& names) override
    {
        // A mode with no entry has no selector, and false is returned; an entry with an empty list
        // returns true with no names.
        auto found = items.find(which);
        if (found == items.end())
            return false;
        names = found->second;
        return true;
    }
    void selectitem(int which, int index) override { selected = { which, index }; }
    void selectport(int index) override { selectitem(MODE_SUBCIRCUIT, index); }
    // Port symbols are kept as the selector list of MODE_SUBCIRCUIT, so selectport records the
    // same pair as selectitem.
    bool getportsymbols(std::vector<std::string>& names) override { return getselectoritems(MODE_SUBCIRCUIT, names); }
    unsigned short runmenu(HMENU menu, GSLIST<unsigned short>& contexts) override
    {
        // The menu is read at the moment it would be shown; the chosen id is returned, and 0
        // stands for a dismissed menu.
        shown = itemsof(menu);
        return choice;
    }

    // The view's cursor at the world point.
    void pointat(POINT at)
    {
        mouse(*view, WM_MOUSEMOVE, view->world2client(at));
        deliver();
    }
    // Every part type used with this helper takes a body, pin points and a hit code; HIT_BODY is
    // the default code.
    template <typename PART = BLOCK> PART* part(const BOX& body, std::vector<POINT> pins = {}, int code = HIT_BODY)
    {
        auto* item = new PART(body, std::move(pins), code);
        objects.add(item, 1);
        return item;
    }

    DEMOEDITOR& demo;
    APPLNVIEWDVC* view;
    HOVERED hover; // unknown: the chain looks at the cursor
    CMDINFOTABLE table;
    // Key bindings are resolved against this host's table.
    KEYTRANSLATOR keys { table, 0 };
    FAKESERVICES services;
    int greys = 0;
    int simulating = 0;
    int realtime = 0;
    int blockmoves = 0;
    int snippetchecks = 0;
    int snippetsallowed = 1;
    int hasoperatingpoint = 0;
    int explorer = 0;
    unsigned short actuatedby = 0;
    std::vector<BASE*> actuated;
    std::vector<BASE*> measured;
    std::vector<BASE*> diagnosed;
    std::vector<unsigned short> shownin;
    OBJECTLIST objects;
    OBJECTLIST wires;
    MODELSERVICESCOPE installed;
    int mode = MODE_SELECTION;
    int ctrl = 0;
    int valid = 1;
    int refusals = 0;
    int modified = 0;
    unsigned short choice = 0;
    std::map<int, std::vector<std::string>> items;
    // Stays (-1, -1) until the chain picks a selector row.
    std::pair<int, int> selected { -1, -1 };
    std::vector<ITEM> shown;
    std::vector<unsigned long> messages;
    std::vector<unsigned short> posted;
    std::vector<int> placed;
    std::vector<int> started;
    OBJECT* placedobject = nullptr;
};

void setupview(DEMOEDITOR& demo, APPLNVIEWDVC& device)
{
    demo.setview(100, POINT(0, 0));
    POINT origin;
    device.setsnap(origin, G / 2, G / 2, 1);
}

// The pointer moves to a point and clicks there: the drop that ends a drag.
void queuedrop(APPLNVIEWDVC& device, POINT to)
{
    // The events are queued, not delivered, so the drag loop started by the chain reads them as
    // its drop.
    const tagPOINT at = device.world2client(to);
    for (const EVENT& event : { move(at), press(WM_LBUTTONDOWN, at), press(WM_LBUTTONUP, at) })
        queue(device, event);
}

TEST(ContextChain, TheCommandsRecordCarriesTheGridSnapOriginAndTheCommandsKey)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        APPLNEDITSTATUS& status = host.geteditstatus();
        status.gridkind = 32;
        status.snapvalue = G;
        status.falseorigin = 1;
        host.keys.assign(EDITORKEYCONTEXT, CTXCMD_DRAG, 'D');
        EDITCMDINFO info;
        getcommandcontext(host, info, CTXCMD_DRAG);
        // Grid, snap and false origin are copied from the edit status into the record.
        EXPECT_EQ(info.grid, 32u);
        EXPECT_EQ(info.snap, G);
        EXPECT_EQ(info.falseorigin, 1);
        EXPECT_EQ(info.key, 'D');
        getcommandcontext(host, info, CTXCMD_LEFTCLICK);
        // A command with no key bound gets key 0.
        EXPECT_EQ(info.key, 0u) << "no key bound";
    });
}

TEST(ContextChain, ALeftClickWiresFromPinsDragsTaggedObjectsAndPlacesOnEmptySheet)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        BLOCK* part = host.part(BOX(-G, -G, G, G), { POINT(-2 * G, 0), POINT(2 * G, 0) });
        host.part(BOX(6 * G, -G, 8 * G, G), {}, HIT_FREEBUSPIN);

        host.pointat(POINT(-2 * G, 0));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        host.pointat(POINT(7 * G, 0));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        // The first click is on the first part's free pin at (-2G,0), which starts a wire (0); the
        // second part's HIT_FREEBUSPIN code makes the click there start a bus (1).
        EXPECT_EQ(host.started, (std::vector<int> { 0, 1 })) << "a wire from the free pin, a bus from the bus pin";

        host.pointat(POINT(0, 0));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_TRUE(part->istagged()) << "a click on an untagged object tags it";
        host.ctrl = 1;
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_FALSE(part->istagged()) << "Ctrl untags it";
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_TRUE(part->istagged()) << "Ctrl tags it again";
        host.ctrl = 0;

        // A click on the tagged object drags it until the next click.
        const POINT to(0, 3 * G);
        queuedrop(device, to);
        WATCHDOG watchdog;
        // The part is already tagged, so the click starts a drag that reads the queued drop at
        // (0,3G) and moves it there.
        runcontextchain(host, CTXCMD_LEFTCLICK);
        deliver();
        EXPECT_EQ(part->getplacement().offset(), to);
        EXPECT_EQ(host.modified, 1);
        EXPECT_TRUE(host.placed.empty());

        host.cleartags();
        host.pointat(POINT(-10 * G, 0));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_TRUE(host.placed.empty()) << "selection mode: nothing placed on empty sheet";
        host.mode = MODE_COMPONENT;
        // The same empty point in component mode places at once, and the placing mode is recorded.
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_EQ(host.placed, (std::vector<int> { MODE_COMPONENT })) << "a placing mode places at once";

        host.valid = 0;
        // After the drag the part's right pin is at (2G,3G), so this click would start a third
        // wire; with the command invalid the chain is refused and started stays at two.
        host.pointat(POINT(2 * G, 3 * G));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_EQ(host.refusals, 1) << "a refused command ends the chain with its message";
        EXPECT_EQ(host.started.size(), 2u);
    });
}

// In the sub-circuit mode a click on a box's side places the port the selector holds; the menu's
// sub-item picks another first.
TEST(ContextChain, AClickOnABoxsSidePlacesThePortTheSelectorHolds)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        host.objects.add(new SUBCIRCUIT(BOX(-4 * G, -4 * G, 4 * G, 4 * G)), 1);
        host.mode = MODE_SUBCIRCUIT;
        // The box runs from -4G to 4G, so x = -4G is on its left side.
        host.pointat(POINT(-4 * G, G));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_EQ(host.placed, (std::vector<int> { MODE_SUBCIRCUIT }));
        EXPECT_EQ(host.selected, std::make_pair(-1, -1)) << "the selector's choice kept";
        // The id that the object menu gives the second port symbol, CTXCMD_ADDPORT + 0x2000 as the
        // object-menu test shows, selects row 1 before placing.
        runcontextchain(host, CTXCMD_ADDPORT + 0x2000);
        EXPECT_EQ(host.placed, (std::vector<int> { MODE_SUBCIRCUIT, MODE_SUBCIRCUIT }));
        EXPECT_EQ(host.selected, std::make_pair(int(MODE_SUBCIRCUIT), 1)) << "the second port symbol";
    });
}

// What the editor found under the pointer as it moved decides a click, not what lies under the
// cursor when the click comes.
TEST(ContextChain, AClickRunsFromTheKeptHoverChoice)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        BLOCK* part = host.part(BOX(-G, -G, G, G), { POINT(-2 * G, 0) });
        BLOCK* other = host.part(BOX(6 * G, -G, 8 * G, G));
        enum WHAT { ITEM, NOTHING, UNKNOWN };
        const struct {
            const char* situation;
            WHAT kept;
            unsigned short click; // what the cursor announced
            bool bothtagged;
            std::vector<int> wires; // started, 1 a bus
            bool parttagged;
            bool othertagged;
        } cases[] = {
            { "a free pin announced a wire", ITEM, CTXCMD_STARTWIRE, false, { 0 }, false, false },
            { "a bus announced", ITEM, CTXCMD_STARTBUS, false, { 1 }, false, false },
            { "nothing announced: the object answers", ITEM, 0, false, {}, true, false },
            { "one of several tagged: the tags answer, the announcement aside", ITEM, CTXCMD_STARTWIRE, true, {}, true,
                true },
            { "nothing hovered though a part is under the cursor", NOTHING, 0, false, {}, false, false },
            { "no choice kept: the cursor is looked at", UNKNOWN, 0, false, {}, true, false },
        };
        for (const auto& c : cases) {
            host.cleartags();
            // The status tags are reset as well as the tag flags, so "several tagged" arises only
            // in the case that sets it.
            demo.geteditstatus().tags.reset();
            host.started.clear();
            if (c.bothtagged)
                for (BLOCK* item : { part, other }) {
                    item->tag();
                    demo.geteditstatus().tags.addobject(item);
                }
            // The cursor is over the part in every case; the kept hover is set after the pointer
            // moves, so only the hover differs between cases.
            host.pointat(POINT(0, 0));
            host.hover = HOVERED();
            host.hover.known = c.kept != UNKNOWN;
            if (c.kept == ITEM) {
                host.hover.item = host.hover.object = part;
                host.hover.click = c.click;
            }
            runcontextchain(host, CTXCMD_LEFTCLICK);
            EXPECT_EQ(host.started, c.wires) << c.situation;
            EXPECT_EQ(part->istagged(), c.parttagged) << c.situation;
            EXPECT_EQ(other->istagged(), c.othertagged) << c.situation;
        }
    });
}

TEST(ContextChain, APopupSubmenuItemCarriesItsModeAndRowAndEndsInFromLibraries)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        FAKEHOST host(demo, &device);
        host.items[MODE_COMPONENT] = { "RES", "CAP" };
        host.items[MODE_TERMINAL] = {};
        host.items[MODE_GRAPH] = { "ANALOGUE", "DIGITAL" };
        std::vector<std::string> many;
        // 300 rows, more than a submenu may hold, to check the cap.
        for (int i = 0; i < 300; ++i)
            many.push_back("P" + std::to_string(i));
        host.items[MODE_PROBE] = many;
        GSLIST<unsigned short> contexts;
        HMENU menu = buildpopupmenu(host, host.table, contexts);
        const std::vector<ITEM> items = itemsof(menu);
        DestroyMenu(menu);
        EXPECT_EQ(contexts.count(), 1);
        // With no selected area only the mode menu's context is used.
        EXPECT_TRUE(contexts.contains(CTXMENU_MODES)) << "no block commands without a selected area";

        const ITEM* component = find(items, "Component Mode");
        ASSERT_TRUE(component);
        // Two device rows, an item with id 0, and the From Libraries command at the end.
        EXPECT_EQ(idsof(component->submenu), (std::vector<unsigned> { 0x8100, 0x8101, 0, 224 }));
        EXPECT_EQ(component->submenu.back().text, FROMLIBRARIES);
        const ITEM* terminals = find(items, "Terminals Mode");
        ASSERT_TRUE(terminals);
        EXPECT_EQ(idsof(terminals->submenu), (std::vector<unsigned> { 226 })) << "an empty list: only From Libraries";
        const ITEM* graphs = find(items, "Graph Mode");
        ASSERT_TRUE(graphs);
        EXPECT_EQ(idsof(graphs->submenu), (std::vector<unsigned> { 0x9200, 0x9201 }));
        const ITEM* probes = find(items, "Probe Mode");
        ASSERT_TRUE(probes);
        // The 300 probe names are cut to POPUPMAXITEMS rows, the last having id 0x95FF.
        ASSERT_EQ(probes->submenu.size(), size_t(POPUPMAXITEMS)) << "no row runs into the next mode's ids";
        EXPECT_EQ(probes->submenu.back().id, 0x95FFu);
        const ITEM* dots = find(items, "Junction Dot Mode");
        ASSERT_TRUE(dots);
        EXPECT_TRUE(dots->submenu.empty()) << "a mode without a selector stays a plain command";
        EXPECT_EQ(dots->id, unsigned(MODECOMMANDFIRST + MODE_DOT));

        host.geteditstatus().tags.setarea(BOX(0, 0, G, G));
        GSLIST<unsigned short> withblock;
        DestroyMenu(buildpopupmenu(host, host.table, withblock));
        EXPECT_TRUE(withblock.contains(CTXMENU_BLOCK)) << "a selected area adds the block commands";
        // The status belongs to the demo and outlives the host, so the area is reset for the tests
        // that follow.
        host.geteditstatus().tags.reset();
    });
}

TEST(ContextChain, ThePopupsAnswerSetsTheModeAndPlacesAtOnce)
{
    struct Case {
        const char* what;
        unsigned short choice;
        int mode;
        std::pair<int, int> selected;
        unsigned short next;
        std::vector<unsigned long> messages;
    };
    const Case cases[] = {
        { "a device from the component submenu", 0x8101, MODE_COMPONENT, { MODE_COMPONENT, 1 }, CTXCMD_PLACE, {} },
        { "a graph kind waits for a box", 0x9200, MODE_GRAPH, { MODE_GRAPH, 0 }, 0, { MSG_CLICKTOPLACE } },
        { "the junction dot mode places a dot", MODECOMMANDFIRST + MODE_DOT, MODE_DOT, { -1, -1 }, CTXCMD_PLACE, {} },
        { "another mode only switches", MODECOMMANDFIRST + MODE_WIRELABEL, MODE_WIRELABEL, { -1, -1 }, 0,
            { MSG_CLICKTOPLACE } },
        { "any other command is next", 262, MODE_SELECTION, { -1, -1 }, 262, {} },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        for (const Case& c : cases) {
            // A new host per case, so the mode, the selection and the messages start fresh.
            FAKEHOST host(demo, &device);
            host.items[MODE_COMPONENT] = { "RES", "CAP" };
            host.items[MODE_GRAPH] = { "ANALOGUE" };
            host.choice = c.choice;
            EDITCMDINFO info;
            EXPECT_EQ(runeditorpopup(host, info), 1) << c.what;
            EXPECT_EQ(host.mode, c.mode) << c.what;
            EXPECT_EQ(host.selected, c.selected) << c.what;
            EXPECT_EQ(info.next, c.next) << c.what;
            EXPECT_EQ(host.messages, c.messages) << c.what;
        }
        FAKEHOST host(demo, &device);
        EDITCMDINFO info;
        // choice is 0 here, the dismissed menu, and the popup returns 0.
        EXPECT_EQ(runeditorpopup(host, info), 0) << "dismissed";
    });
}

TEST(ContextChain, AnObjectsMenuNumbersThePortSymbolsAndTakesItsItemsStates)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        FAKEHOST host(demo, &device);
        host.items[MODE_SUBCIRCUIT] = { "INPUT", "OUTPUT" };
        BLOCK* part = host.part(BOX(-G, -G, G, G));
        EDITCMDINFO info;
        info.contexts.append(CTXMENU_SUBCIRCUIT);
        info.contexts.append(CTXMENU_OBJECT);
        // The object is built with element id 0, which this test passes unlike the next one.
        HMENU menu = buildobjectmenu(host, host.table, info, part, 0);
        const std::vector<ITEM> items = itemsof(menu);
        const ITEM* ports = find(items, "Add Module Port");
        ASSERT_TRUE(ports);
        // The port item carries CTXCMD_PLACE, and its submenu gives each port symbol its own id.
        EXPECT_EQ(ports->id, unsigned(CTXCMD_PLACE));
        EXPECT_EQ(idsof(ports->submenu), (std::vector<unsigned> { CTXCMD_ADDPORT + 0x1000, CTXCMD_ADDPORT + 0x2000 }));
        EXPECT_EQ(ports->submenu[1].text, "OUTPUT");
        EXPECT_TRUE(GetMenuState(menu, 341, MF_BYCOMMAND) & MF_GRAYED) << "the object leaves 341 to the editor, which greys it";
        EXPECT_FALSE(GetMenuState(menu, CTXCMD_DRAG, MF_BYCOMMAND) & MF_GRAYED);
        DestroyMenu(menu);
    });
}

TEST(ContextChain, AnObjectsMenuShowsKeyNamesTheHostsItemsAndGreysTheLibraryToolsWhileTheEditorSaysSo)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        FAKEHOST host(demo, &device);
        // The editor's context binds Delete and the menu's own context binds Drag; both key names
        // must appear after a tab.
        host.keys.assign(EDITORKEYCONTEXT, CTXCMD_DELETE, VK_DELETE);
        host.keys.assign(CTXMENU_OBJECT, CTXCMD_DRAG, 'D');
        ELEMENT* part = host.part<ELEMENT>(BOX(-G, -G, G, G));
        for (int greys : { 0, 1 }) {
            host.greys = greys;
            EDITCMDINFO info;
            info.contexts.append(CTXMENU_OBJECT);
            // The element id 7 is passed, which makes the host add its "Element 7" item.
            HMENU menu = buildobjectmenu(host, host.table, info, part, part->getelementid());
            const std::vector<ITEM> items = itemsof(menu);
            const ITEM* erase = find(items, "Delete Object\t" + std::string(getkeytext(VK_DELETE)));
            EXPECT_TRUE(erase) << "the editor's key beside its command";
            EXPECT_TRUE(find(items, "Drag Object\tD")) << "a key of the menu's own table";
            EXPECT_TRUE(find(items, "Select All")) << "no key, no tab";
            EXPECT_TRUE(find(items, "Element 7")) << "the simulation host's items of the element";
            EXPECT_EQ((GetMenuState(menu, CTXCMD_DECOMPOSE, MF_BYCOMMAND) & MF_GRAYED) != 0, greys != 0)
                << "the object enables Decompose; the editor's word greys it";
            DestroyMenu(menu);
        }
        // A key bound to a mode command shows in the popup in the same way.
        host.keys.assign(EDITORKEYCONTEXT, MODECOMMANDFIRST + MODE_COMPONENT, 'C');
        GSLIST<unsigned short> contexts;
        HMENU popup = buildpopupmenu(host, host.table, contexts);
        EXPECT_TRUE(find(itemsof(popup), "Component Mode\tC")) << "the popup shows key names too";
        DestroyMenu(popup);
    });
}

TEST(ContextChain, SeveralTaggedObjectsMoveAsABlockAndADeleteAsksAboutProjectClipsFirst)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        BLOCK* first = host.part(BOX(-G, -G, G, G));
        BLOCK* second = host.part(BOX(4 * G, -G, 6 * G, G));
        host.pointat(POINT(0, 0));
        // A plain click tags the first part; the Ctrl-click below adds the second.
        runcontextchain(host, CTXCMD_LEFTCLICK);
        host.ctrl = 1;
        host.pointat(POINT(5 * G, 0));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        host.ctrl = 0;
        ASSERT_TRUE(first->istagged() && second->istagged());
        EDITCMDINFO click;
        click.command = CTXCMD_LEFTCLICK;
        // The click record is worked out from the tags alone, without running the chain.
        selectioncmd(click, host.geteditstatus().tags);
        ASSERT_EQ(click.next, CTXCMD_DRAGTAGGED) << "a click on the tagged objects drags them";
        runcontextchain(host, CTXCMD_DRAGTAGGED);
        EXPECT_EQ(host.blockmoves, 1) << "more than one: moved as a block";

        auto onsheet = [&](BASE* item) {
            for (BASE* each = host.objects.first(); each; each = each->getnext())
                if (each == item)
                    return true;
            return false;
        };
        host.snippetsallowed = 0;
        // The cursor is still at (5G,0) on the second part; the clip check declines, so the delete
        // does nothing.
        runcontextchain(host, CTXCMD_DELETE);
        EXPECT_EQ(host.snippetchecks, 1);
        EXPECT_TRUE(onsheet(second)) << "declined: nothing deleted";
        host.snippetsallowed = 1;
        // With the check passing, only the object pointed at goes, even though both are tagged.
        runcontextchain(host, CTXCMD_DELETE);
        EXPECT_FALSE(onsheet(second)) << "the object pointed at is deleted";
        EXPECT_TRUE(onsheet(first));
    });
}

TEST(ContextChain, TheOperatingPointIsShownOnlyWhileASimulationIsPaused)
{
    struct Case {
        const char* what;
        int simulating;
        int realtime;
        int hasoperatingpoint;
        size_t measured;
        std::vector<unsigned long> messages;
    };
    const Case cases[] = {
        { "no simulation", 0, 0, 1, 0, { MSG_PAUSETOMEASURE } },
        { "running in real time", 1, 1, 1, 0, { MSG_PAUSETOMEASURE } },
        { "paused, nothing to show", 1, 0, 0, 1, { MSG_NOOPERATINGPOINT } },
        { "paused", 1, 0, 1, 1, {} },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        for (const Case& c : cases) {
            FAKEHOST host(demo, &device);
            BLOCK* part = host.part(BOX(-G, -G, G, G));
            host.simulating = c.simulating;
            host.realtime = c.realtime;
            host.hasoperatingpoint = c.hasoperatingpoint;
            host.pointat(POINT(0, 0));
            // Measuring needs a simulation that is running and not in real time; the command
            // returns 1 only in the case that gives no message.
            EXPECT_EQ(runcontextchain(host, CTXCMD_OPERATINGPOINT), c.messages.empty() ? 1 : 0) << c.what;
            EXPECT_EQ(host.measured.size(), c.measured) << c.what;
            if (c.measured) {
                EXPECT_EQ(host.measured[0], part) << c.what;
            }
            EXPECT_EQ(host.messages, c.messages) << c.what;
        }
    });
}

TEST(ContextChain, AnActuatorOfAGangRunsWithEveryMemberTakingItsState)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        // The member's GANG value differs from the master's only in case and is still counted in
        // the gang, while the stateless part shares the exact name and is left out.
        auto* master = new GANGED(BOX(-G, -G, G, G), { { "GANG", "MASTER" }, { "STATE", "1" } });
        auto* member = new GANGED(BOX(4 * G, -G, 6 * G, G), { { "GANG", "master" }, { "STATE", "0" } });
        auto* stateless = new GANGED(BOX(8 * G, -G, 10 * G, G), { { "GANG", "MASTER" } });
        auto* other = new GANGED(BOX(12 * G, -G, 14 * G, G), { { "GANG", "B" }, { "STATE", "0" } });
        auto* alone = new GANGED(BOX(-6 * G, -G, -4 * G, G), { { "STATE", "0" } });
        for (GANGED* part : { master, member, stateless, other, alone })
            host.objects.add(part, 1);

        host.pointat(POINT(0, 0));
        EXPECT_EQ(runcontextchain(host, CTXCMD_TOGGLE), 1);
        EXPECT_EQ(host.actuatedby, CTXCMD_TOGGLE);
        EXPECT_EQ(host.actuated, (std::vector<BASE*> { master, member }))
            << "the gang's members with a state, its name in any case";
        // The member had 0; it gets the clicked master's 1 before the actuation is handed on.
        EXPECT_EQ(member->props["STATE"], "1") << "a member takes the clicked part's state first";
        EXPECT_EQ(other->props["STATE"], "0");

        // The point lies inside the body of alone, which has no GANG property.
        host.pointat(POINT(-5 * G, 0));
        EXPECT_EQ(runcontextchain(host, CTXCMD_INCREMENT), 1);
        EXPECT_EQ(host.actuated, std::vector<BASE*> { alone }) << "a part of no gang runs alone";
    });
}

TEST(ContextChain, CrossProbingAndDiagnosticsGoToTheirModulesWithTheObjectPointedAt)
{
    struct Case {
        const char* what;
        unsigned short command;
        int explorer;
        int known;
        std::vector<unsigned short> shownin;
        std::vector<unsigned long> messages;
    };
    const Case cases[] = {
        { "the explorer declines", CTXCMD_EXPLORERPART, 0, 1, {}, {} },
        { "the part is shown", CTXCMD_EXPLORERPART, 1, 1, { CTXCMD_EXPLORERPART }, {} },
        { "the part in the layout", CTXCMD_LAYOUTPART, 1, 1, { CTXCMD_LAYOUTPART }, {} },
        { "a net the explorer does not know", CTXCMD_SCHEMATICNET, 1, 0, {}, { MSG_NOTINEXPLORER } },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        for (const Case& c : cases) {
            FAKEHOST host(demo, &device);
            // An ELEMENT is used because it has a reference and an element id, unlike a plain
            // BLOCK.
            host.part<ELEMENT>(BOX(-G, -G, G, G));
            host.explorer = c.explorer;
            host.services.known = c.known;
            host.pointat(POINT(0, 0));
            // The return value is not checked; only what was shown and what messages were given
            // are.
            runcontextchain(host, c.command);
            EXPECT_EQ(host.shownin, c.shownin) << c.what;
            EXPECT_EQ(host.messages, c.messages) << c.what;
        }
        FAKEHOST host(demo, &device);
        BLOCK* part = host.part(BOX(-G, -G, G, G));
        host.pointat(POINT(0, 0));
        // Diagnostics need neither an element nor the explorer, so a plain part is enough.
        EXPECT_EQ(runcontextchain(host, CTXCMD_DIAGNOSTICS), 1);
        EXPECT_EQ(host.diagnosed, std::vector<BASE*> { part }) << "the dialog is opened on the object";
    });
}

TEST(ContextChain, ADotThatDrawsNoShapeIsDraggedAsARubberBandToWhereItIsDropped)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        auto* dot = new DOT(); // as read from a file: not shown until its wires are counted
        host.objects.add(dot, 1);
        ASSERT_TRUE(dot->isrubberband());
        host.pointat(POINT(0, 0));
        const POINT to(2 * G, G);
        // Two moves come before the click, so the rubber band follows the pointer through (G,0)
        // before the drop at (2G,G).
        for (const EVENT& event : { move(device.world2client(POINT(G, 0))), move(device.world2client(to)),
                 press(WM_LBUTTONDOWN, device.world2client(to)), press(WM_LBUTTONUP, device.world2client(to)) })
            queue(device, event);
        WATCHDOG watchdog;
        EXPECT_EQ(runcontextchain(host, CTXCMD_DRAG), 1);
        deliver();
        EXPECT_EQ(dot->getplacement().offset(), to);
    });
}

// The object the last placement left: editing it makes it current (another object stays as it
// was), dragging another object drops it from the selection first, deleting it forgets it.
TEST(ContextChain, TheObjectJustPlacedIsCurrentAfterItsEditAndIsForgottenWhenItGoes)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        APPLNEDITSTATUS& status = host.geteditstatus();
        EDITABLE* fresh = host.part<EDITABLE>(BOX(-G, -G, G, G));
        EDITABLE* older = host.part<EDITABLE>(BOX(4 * G, -G, 6 * G, G));
        // fresh stands as the object just placed, without a placement actually being run.
        host.placedobject = fresh;

        host.pointat(POINT(5 * G, 0));
        // The cursor at (5G,0) is over older, whose edit is accepted and leaves nextctxobject
        // empty.
        EXPECT_EQ(runcontextchain(host, CTXCMD_EDIT), 1);
        EXPECT_EQ(status.nextctxobject, nullptr) << "an older object's edit leaves the current object";
        host.pointat(POINT(0, 0));
        EXPECT_EQ(runcontextchain(host, CTXCMD_EDIT), 1);
        EXPECT_EQ(status.nextctxobject, fresh) << "the new object's edit makes it current";
        status.nextctxobject = nullptr;

        // fresh is tagged through the chain's own tagobject, so it enters the status tags.
        tagobject(host, fresh, 0);
        ASSERT_TRUE(status.tags.contains(fresh));
        host.pointat(POINT(5 * G, 0));
        const POINT to(5 * G, 2 * G);
        queuedrop(device, to);
        WATCHDOG watchdog;
        // older is the one dragged, but fresh is removed from the selection and forgotten before
        // the drag.
        EXPECT_EQ(runcontextchain(host, CTXCMD_DRAG), 1);
        deliver();
        EXPECT_FALSE(status.tags.contains(fresh)) << "dropped from the selection first";
        EXPECT_EQ(host.placedobject, nullptr) << "no longer pending";

        host.placedobject = older;
        host.pointat(POINT(0, 0));
        // The cursor at (0,0) is over fresh, which is deleted, while the pending reference is to
        // older and stays.
        EXPECT_EQ(runcontextchain(host, CTXCMD_DELETE), 1);
        EXPECT_EQ(host.placedobject, older) << "deleting another object keeps the reference";
        host.pointat(older->getarea(AREACODES(AREA_ALL)).centre());
        EXPECT_EQ(runcontextchain(host, CTXCMD_DELETE), 1);
        EXPECT_EQ(host.placedobject, nullptr) << "deleting the new object forgets it";
    });
}

// While its drag runs, the record of a command says an object is being dragged.
TEST(ContextChain, TheCommandsRecordSaysWhileAnObjectIsBeingDragged)
{
    class WATCHED final : public BLOCK {
    public:
        using BLOCK::BLOCK;
        // Every drag call after DRAG_START asks for a new command record, and its dragging flag is
        // kept in during.
        int drag(DRAGCODES code, CTS& cts, void* item, APPLNVIEWDVC* device) override
        {
            if (code != DRAG_START) {
                EDITCMDINFO info;
                getcommandcontext(*host, info, CTXCMD_MENU);
                during = info.dragging;
            }
            return BLOCK::drag(code, cts, item, device);
        }
        CONTEXTHOST* host = nullptr;
        // Stays -1 unless a drag call after the start ran.
        int during = -1;
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        setupview(demo, device);
        FAKEHOST host(demo, &device);
        auto* part = host.part<WATCHED>(BOX(-G, -G, G, G));
        // The part needs the host to ask for the record, so it is given after construction.
        part->host = &host;
        EDITCMDINFO info;
        getcommandcontext(host, info, CTXCMD_MENU);
        EXPECT_EQ(info.dragging, 0);
        host.pointat(POINT(0, 0));
        const POINT to(2 * G, G);
        queuedrop(device, to);
        WATCHDOG watchdog;
        EXPECT_EQ(runcontextchain(host, CTXCMD_DRAG), 1);
        deliver();
        EXPECT_EQ(part->during, 1) << "while it moves";
        getcommandcontext(host, info, CTXCMD_MENU);
        EXPECT_EQ(info.dragging, 0) << "after the drop";
    });
}

} // namespace
