#include "schematic/editing/contextchain.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/commands/cmdinfotable.h"
#include "framework/context/interfaces.h"
#include "framework/input/tests/inputtest.h"
#include "platform/win/menu.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/editorpopup.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/objectops.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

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
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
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

// The editor around the chain: the demo editor's view over a sheet of test objects; what the
// editor was asked to do is recorded, and a menu answers what the test chose.
class FAKEHOST final : public CONTEXTHOST {
public:
    FAKEHOST(DEMOEDITOR& demo, APPLNVIEWDVC* view)
        : demo(demo)
        , view(view)
    {
        setcurrentlists(&objects, &wires);
        setdotfactory([](POINT at) -> OBJECT* { return new JUNCTION(at); });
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
    }
    ~FAKEHOST()
    {
        demo.cleartags();
        setdotfactory(nullptr);
        setcurrentlists(nullptr, nullptr);
    }

    APPLNVIEWDVC* getview() override { return view; }
    APPLNVIEWHOST* getviewhost() override { return &demo; }
    APPLNEDITSTATUS& geteditstatus() override { return demo.geteditstatus(); }
    CMDINFOTABLE* getcmdtable() override { return &table; }
    int getmode() override { return mode; }
    void setmode(int now) override { mode = now; }
    int isctrldown() override { return ctrl; }
    int iscommandvalid(unsigned short id) override { return valid; }
    void refused() override { ++refusals; }
    void getuistate(unsigned short id, UISTATE& state) override { state.enabled = id != 341; }
    unsigned long getkey(unsigned short id) override { return id == CTXCMD_DRAG ? 'D' : 0; }
    void refresh(int commit) override { }
    void undoframe(int code) override { }
    void cleartags() override
    {
        demo.cleartags();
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
    int placewire(int bus) override
    {
        started.push_back(bus);
        return 1;
    }
    bool getselectoritems(int which, std::vector<std::string>& names) override
    {
        auto found = items.find(which);
        if (found == items.end())
            return false;
        names = found->second;
        return true;
    }
    void selectitem(int which, int index) override { selected = { which, index }; }
    bool getportsymbols(std::vector<std::string>& names) override { return getselectoritems(MODE_SUBCIRCUIT, names); }
    unsigned short runmenu(HMENU menu, GSLIST<unsigned short>& contexts) override
    {
        shown = itemsof(menu);
        return choice;
    }

    // The view's cursor at the world point.
    void pointat(POINT at)
    {
        mouse(*view, WM_MOUSEMOVE, view->world2client(at));
        deliver();
    }
    BLOCK* part(const BOX& body, std::vector<POINT> pins = {}, int code = HIT_BODY)
    {
        auto* item = new BLOCK(body, std::move(pins), code);
        objects.add(item, 1);
        return item;
    }

    DEMOEDITOR& demo;
    APPLNVIEWDVC* view;
    CMDINFOTABLE table;
    OBJECTLIST objects;
    OBJECTLIST wires;
    int mode = MODE_SELECTION;
    int ctrl = 0;
    int valid = 1;
    int refusals = 0;
    int modified = 0;
    unsigned short choice = 0;
    std::map<int, std::vector<std::string>> items;
    std::pair<int, int> selected { -1, -1 };
    std::vector<ITEM> shown;
    std::vector<unsigned long> messages;
    std::vector<unsigned short> posted;
    std::vector<int> placed;
    std::vector<int> started;
};

void setupview(DEMOEDITOR& demo, APPLNVIEWDVC& device)
{
    demo.setview(100, POINT(0, 0));
    POINT origin;
    device.setsnap(origin, G / 2, G / 2, 1);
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
        EDITCMDINFO info;
        getcommandcontext(host, info, CTXCMD_DRAG);
        EXPECT_EQ(info.grid, 32u);
        EXPECT_EQ(info.snap, G);
        EXPECT_EQ(info.falseorigin, 1);
        EXPECT_EQ(info.key, 'D');
        getcommandcontext(host, info, CTXCMD_LEFTCLICK);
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
        for (const EVENT& event : { move(device.world2client(to)), press(WM_LBUTTONDOWN, device.world2client(to)),
                 press(WM_LBUTTONUP, device.world2client(to)) })
            queue(device, event);
        WATCHDOG watchdog;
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
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_EQ(host.placed, (std::vector<int> { MODE_COMPONENT })) << "a placing mode places at once";

        host.valid = 0;
        host.pointat(POINT(2 * G, 3 * G));
        runcontextchain(host, CTXCMD_LEFTCLICK);
        EXPECT_EQ(host.refusals, 1) << "a refused command ends the chain with its message";
        EXPECT_EQ(host.started.size(), 2u);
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
        for (int i = 0; i < 300; ++i)
            many.push_back("P" + std::to_string(i));
        host.items[MODE_PROBE] = many;
        GSLIST<unsigned short> contexts;
        HMENU menu = buildpopupmenu(host, host.table, contexts);
        const std::vector<ITEM> items = itemsof(menu);
        DestroyMenu(menu);
        EXPECT_EQ(contexts.count(), 1);
        EXPECT_TRUE(contexts.contains(CTXMENU_MODES)) << "no block commands without a selected area";

        const ITEM* component = find(items, "Component Mode");
        ASSERT_TRUE(component);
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
        HMENU menu = buildobjectmenu(host, host.table, info, part, 0);
        const std::vector<ITEM> items = itemsof(menu);
        const ITEM* ports = find(items, "Add Module Port");
        ASSERT_TRUE(ports);
        EXPECT_EQ(ports->id, unsigned(CTXCMD_PLACE));
        EXPECT_EQ(idsof(ports->submenu), (std::vector<unsigned> { CTXCMD_ADDPORT + 0x1000, CTXCMD_ADDPORT + 0x2000 }));
        EXPECT_EQ(ports->submenu[1].text, "OUTPUT");
        EXPECT_TRUE(GetMenuState(menu, 341, MF_BYCOMMAND) & MF_GRAYED) << "the object leaves 341 to the editor, which greys it";
        EXPECT_FALSE(GetMenuState(menu, CTXCMD_DRAG, MF_BYCOMMAND) & MF_GRAYED);
        DestroyMenu(menu);
    });
}

} // namespace
