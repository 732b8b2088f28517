// The library tools on what is tagged: Make Device, Make Symbol, Decompose and the Package Tool are
// offered exactly for the tagged sets they can work on, whether the set was tagged by a box or
// object by object; run on any other set (from a key) each says why it cannot.

#include <gtest/gtest.h>

#include <QTimer>

#include <string>
#include <vector>

#include "framework/bars/toolbar.h"
#include "framework/input/tests/inputtest.h"
#include "platform/kelmar/primitives.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/userlibrary.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/component.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "schematic/objects/wire.h"

namespace {

constexpr int G = 254000;

TEST(TaviTaggedTools, EachToolIsOfferedForTheSetsItWorksOnAndTellsWhyOnOthers)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::LIBRARYPATHSKEPT paths;
    appltest::TESTPROCESS process;
    tavitest::withtavi<appltest::TESTPROCESS>(process, [&](appltest::TESTPROCESS& host, TAVIAPP& tavi) {
        tavitest::WINDOWED window(host, tavi);
        tavitest::userlibraryonly(tavi);
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
        auto* res = static_cast<DEVICE*>(tavi.getdevices()["RES"]);

        // A symbol being drawn: its box and two pins, apart from the rest.
        auto* box = new GRAPHIC(new PR_BOX(BOX(0, 0, 3 * G, 4 * G), *graphicstyles().get(0)));
        std::vector<BASE*> pins;
        for (int i = 0; i < 2; ++i) {
            auto* pin = new PINOBJ(CTS(POINT(-G, (1 + 2 * i) * G)), symbols.get("PIN900"));
            pin->getpinrecord().setname(i ? "B" : "A");
            pins.push_back(pin);
        }
        auto* r1 = new COMPONENT(CTS(POINT(20 * G, 0)), res, 0);
        auto* r2 = new COMPONENT(CTS(POINT(30 * G, 0)), res, 0);
        // Two more wired together, a lone dot ending a wire from the second: a click on a part tags
        // its wires, and a wire its lone dot.
        auto* r3 = new COMPONENT(CTS(POINT(20 * G, 10 * G)), res, 0);
        auto* r4 = new COMPONENT(CTS(POINT(30 * G, 10 * G)), res, 0);
        auto* dot = new DOT(POINT(36 * G, 16 * G));
        r1->getref().settext("R1");
        r2->getref().settext("R2");
        r3->getref().settext("R3");
        r4->getref().settext("R4");
        GRAPH* graph = makegraphkind("ANALOGUE", BOX(0, 20 * G, 10 * G, 30 * G));
        ASSERT_NE(graph, nullptr);
        for (BASE* item : std::initializer_list<BASE*> { box, pins[0], pins[1], r1, r2, r3, r4, dot, graph })
            getobjectlist()->add(item, 1);
        auto wire = [](OBJECT* from, POINT start, OBJECT* to, POINT end) {
            auto* made = new WIRE(from, start.x, start.y, to, end.x, end.y, 0);
            EXPECT_EQ(made->link(), 1);
            return made;
        };
        WIRE* between = wire(r3, r3->pinnode(1), r4, r4->pinnode(0));
        WIRE* dangling = wire(r4, r4->pinnode(1), dot, POINT(36 * G, 16 * G));

        enum { DEVICE = 1, SYMBOL = 2, DECOMPOSE = 4, PACKAGE = 8 };
        const char* const mustboth = "Cannot make the device!\n\nYou must tag both the graphic";
        const char* const onlycomponents = "Only components should be tagged for packaging.";
        const char* const nocomponents = "There are no tagged components to package!";
        const struct {
            const char* what;
            std::vector<BASE*> tagged;
            int offered;
            // What each refused command says when it runs all the same (null: not run).
            const char* device;
            const char* package;
        } table[] = {
            { "box and pins", { box, pins[0], pins[1] }, DEVICE | DECOMPOSE, nullptr, onlycomponents },
            { "pins only", { pins[0], pins[1] }, DECOMPOSE, mustboth, onlycomponents },
            { "the box only", { box }, SYMBOL, mustboth, onlycomponents },
            { "a component", { r1 }, DEVICE | DECOMPOSE | PACKAGE, nullptr, nullptr },
            { "components of one device", { r1, r2 }, DEVICE | DECOMPOSE | PACKAGE, nullptr, nullptr },
            { "a graph", { graph }, 0, mustboth, onlycomponents },
            // The wires and the dot that come with a wired part are that part's.
            { "a wired component", { r3 }, DEVICE | DECOMPOSE | PACKAGE, nullptr, nullptr },
            { "wired components of one device", { r3, r4 }, DEVICE | DECOMPOSE | PACKAGE, nullptr, nullptr },
            // A wire tagged on its own is not a component's.
            { "a component and a wire of others", { r1, between }, DECOMPOSE, nullptr, onlycomponents },
            { "a wire and its lone dot", { dangling }, 0, mustboth, onlycomponents },
            { "nothing", {}, 0, mustboth, nocomponents },
        };
        const struct {
            unsigned short id;
            int bit;
        } commands[] = { { CMD_MAKEDEVICE, DEVICE }, { CMD_MAKESYMBOL, SYMBOL }, { CMD_DECOMPOSE, DECOMPOSE },
            { CMD_PACKAGINGTOOL, PACKAGE } };
        for (const auto& row : table) {
            for (bool boxed : { true, false }) {
                const std::string how = std::string(row.what) + (boxed ? " by a tag box" : " one by one");
                tavi.cleartags();
                tavi.geteditstatus().tags.reset();
                for (BASE* item : row.tagged) {
                    item->tag();
                    if (!boxed)
                        tavi.geteditstatus().tags.addobject(item);
                }
                if (boxed && !row.tagged.empty())
                    tavi.geteditstatus().tags.setarea(BOX(-2 * G, -2 * G, 40 * G, 40 * G));
                for (const auto& command : commands) {
                    UISTATE state {};
                    tavi.editor_getuistate(command.id, &state);
                    EXPECT_EQ(state.enabled != 0, (row.offered & command.bit) != 0)
                        << "command " << command.id << " with " << how;
                }
            }
            // Refused commands run from a key: each tells why and changes nothing.
            const int objects = getobjectlist()->count();
            if (row.device) {
                window.messages.clear();
                tavi.docommand(CMD_MAKEDEVICE);
                ASSERT_EQ(window.messages.size(), 1u) << row.what;
                EXPECT_EQ(window.messages[0].rfind(row.device, 0), 0u)
                    << row.what << ": " << window.messages[0];
            }
            if (row.package) {
                window.messages.clear();
                tavi.docommand(CMD_PACKAGINGTOOL);
                EXPECT_EQ(window.messages, std::vector<std::string> { row.package }) << row.what;
            }
            EXPECT_EQ(getobjectlist()->count(), objects) << row.what;
        }
        tavi.cleartags();
        tavi.geteditstatus().tags.reset();
    });
}

// A symbol drawn and tagged as a user tags it: a box dragged about it with the left button on empty
// sheet, or with the right button. The tools it can become stay offered through the redraws that
// follow, as the Library menu and the tool bar show them.
TEST(TaviTaggedTools, ABoxDraggedAboutASymbolOffersItsToolsInTheMenuAndOnTheToolBar)
{
    schematictest::SYMBOLFIXTURE symbols;
    appltest::TESTPROCESS process;
    tavitest::withtavi<appltest::TESTPROCESS>(process, [&](appltest::TESTPROCESS& host, TAVIAPP& tavi) {
        tavitest::WINDOWED window(host, tavi);
        std::vector<BASE*> drawing { new GRAPHIC(new PR_BOX(BOX(0, 0, 3 * G, 4 * G), *graphicstyles().get(0))) };
        // Two pins leaving each side.
        for (int i = 0; i < 4; ++i) {
            const bool left = i < 2;
            auto* pin = new PINOBJ(CTS(POINT(left ? -G : 4 * G, (i % 2 ? 3 : 1) * G)),
                symbols.get(left ? "PIN900" : "PIN2700"));
            pin->getpinrecord().setname(std::string(1, char('A' + i)).c_str());
            drawing.push_back(pin);
        }
        for (BASE* item : drawing)
            getobjectlist()->add(item, 1);
        tavi.setmode(MODE_SELECTION);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        const tagPOINT from = view.world2client(POINT(-3 * G, -2 * G));
        const tagPOINT to = view.world2client(POINT(6 * G, 6 * G));

        for (const bool right : { false, true }) {
            const std::string how = right ? "a right-button box" : "a left-button box";
            tavi.cleartags();
            tavi.geteditstatus().tags.reset();
            inputtest::mouse(view, WM_MOUSEMOVE, from);
            inputtest::deliver();
            const WPARAM held = right ? MK_RBUTTON : MK_LBUTTON;
            inputtest::mouse(view, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, from, held);
            // The press starts the box; the pointer then moves on with the button held and lets go.
            QTimer drag;
            drag.setInterval(10);
            QObject::connect(&drag, &QTimer::timeout, [&] {
                // Taken by the box's loop once it runs.
                if (view.getinputhandler() == &tavi.getinputhandler())
                    return;
                drag.stop();
                inputtest::mouse(view, WM_MOUSEMOVE, to, held);
                inputtest::mouse(view, right ? WM_RBUTTONUP : WM_LBUTTONUP, to, 0);
            });
            drag.start();
            {
                inputtest::WATCHDOG watchdog;
                inputtest::deliver();
            }
            for (BASE* item : drawing)
                ASSERT_TRUE(item->istagged()) << how;
            tavi.refresh(0);
            tavi.oninitmenu();
            const struct {
                unsigned short id;
                bool offered;
            } tools[] = { { CMD_MAKEDEVICE, true }, { CMD_DECOMPOSE, true }, { CMD_MAKESYMBOL, false },
                { CMD_PACKAGINGTOOL, false } };
            for (const auto& tool : tools) {
                UISTATE state {};
                tavi.editor_getuistate(tool.id, &state);
                EXPECT_EQ(state.enabled != 0, tool.offered) << "menu, command " << tool.id << " with " << how;
                if (tool.id == CMD_MAKESYMBOL)
                    continue; // not on the tool bar
                int enabled = 0;
                for (int i = 0; i < tavi.numtoolbars(); ++i)
                    enabled |= tavi.gettoolbar(i)->isbuttonenabled(tool.id);
                EXPECT_EQ(enabled != 0, tool.offered) << "tool bar, command " << tool.id << " with " << how;
            }
        }
        tavi.cleartags();
        tavi.geteditstatus().tags.reset();
    });
}

} // namespace
