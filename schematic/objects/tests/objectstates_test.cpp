// What each kind of object answers about the commands of its context menu: the menus it names, a
// left click in the modes it treats on its own, and the state of the commands it decides.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/context/interfaces.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/primitives.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/pinobj.h"
#include "schematic/objects/script.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/editsheet.h"

using namespace schematictest;

namespace {

// make() builds one object of the named kind on the sheet; each test unlinks it and calls settle()
// before building the next.
class ObjectStates : public EditSheet {
protected:
    // One object of every kind the table names, on the sheet.
    BASE* make(const std::string& kind)
    {
        OBJECT* made = nullptr;
        // A component goes through place() with a device instead of objects.add, and is returned
        // at once.
        if (kind == "component")
            return place(device("GATE2", DUALGATE));
        if (kind == "dot")
            made = new DOT(POINT(0, 0));
        else if (kind == "pin")
            made = new PINOBJ(CTS(), library.get("PIN900"));
        else if (kind == "script")
            made = new SCRIPT(POINT(0, 0), "*SCRIPT\nX=1\n");
        else if (kind == "subcircuit")
            made = new SUBCIRCUIT(BOX(0, 0, 10 * G, 10 * G));
        else if (kind == "terminal")
            made = new TERMINAL(CTS(), nullptr, ET_INPUTTERM);
        else if (kind == "circle")
            made = new GRAPHIC(new PR_CIRCLE(CIRCLE(POINT(0, 0), G), library.style));
        else if (kind == "symbol")
            made = new GRAPHIC(new PR_SYM(CTS(), library.get("PIN900"), library.style));
        objects.add(made, 1);
        return made;
    }
};

// Copies the menu contexts the object filled in, so they can be compared with a vector in a single
// expectation.
std::vector<unsigned short> contextsof(const EDITCMDINFO& info)
{
    std::vector<unsigned short> contexts;
    for (unsigned short context : info.contexts)
        contexts.push_back(context);
    return contexts;
}

TEST_F(ObjectStates, EachKindDecidesTheStatesOfItsOwnCommands)
{
    constexpr int LEFT = -1; // the editor's state stays
    struct Case {
        const char* kind;
        unsigned short id;
        int enabled;
    };
    // Each case is a kind, a command and the expected enabled state. LEFT marks a command the
    // object does not decide: uistate must return 0 and the state is not checked.
    const Case cases[] = {
        { "component", CTXCMD_DECOMPOSE, 1 },
        { "component", CTXCMD_SOURCECODE, 1 },
        { "component", CTXCMD_EXPLORERPART, 1 },
        { "component", CTXCMD_LAYOUTPART, 1 },
        { "component", CTXCMD_MAKEDEVICE, LEFT },
        { "component", CTXCMD_PACKAGINGTOOL, LEFT },
        { "component", CTXCMD_MAKESYMBOL, 0 },
        { "component", CTXCMD_CHILDSHEET, 0 },
        { "component", CTXCMD_MODELHELP, 0 },
        { "component", CTXCMD_DATASHEET, 0 },
        { "component", CTXCMD_PACKAGES, 1 },
        { "component", CTXCMD_DIAGNOSTICS, 0 },
        { "component", CTXCMD_DELETELABEL, 0 },
        { "dot", CTXCMD_EXPLORERPART, 1 },
        { "dot", CTXCMD_SCHEMATICNET, 1 },
        { "dot", CTXCMD_LAYOUTNET, 1 },
        { "dot", CTXCMD_LAYOUTPART, 0 },
        { "dot", CTXCMD_DECOMPOSE, 0 },
        { "circle", CTXCMD_DECOMPOSE, 0 },
        { "symbol", CTXCMD_DECOMPOSE, 1 },
        { "symbol", CTXCMD_MAKEDEVICE, LEFT },
        { "symbol", CTXCMD_MAKESYMBOL, LEFT },
        { "symbol", CTXCMD_PACKAGINGTOOL, 0 },
        { "pin", CTXCMD_DECOMPOSE, 1 },
        { "pin", CTXCMD_MAKEDEVICE, LEFT },
        { "pin", CTXCMD_MAKESYMBOL, 0 },
        { "script", CTXCMD_MAKEDEVICE, LEFT },
        { "script", CTXCMD_PACKAGINGTOOL, LEFT },
        { "script", CTXCMD_DECOMPOSE, 0 },
        { "subcircuit", CTXCMD_CHILDSHEET, 1 },
        { "subcircuit", CTXCMD_EXPLORERPART, 1 },
        { "subcircuit", CTXCMD_LAYOUTPART, 0 },
        { "terminal", CTXCMD_DECOMPOSE, 1 },
        { "terminal", CTXCMD_EDIT, 0 }, // drawn without a symbol's label: implicit
        { "terminal", CTXCMD_EDITLABEL, 0 },
        { "terminal", CTXCMD_EXPLORERPART, 0 },
        { "terminal", CTXCMD_SCHEMATICNET, 0 },
        { "terminal", CTXCMD_LAYOUTPART, 0 }, // no database element
    };
    for (const Case& c : cases) {
        BASE* item = make(c.kind);
        // The state starts both enabled and checked, so a command the object decides must clear
        // checked and set enabled itself.
        UISTATE state { 1, 1 };
        const std::string what = std::string(c.kind) + " " + std::to_string(c.id);
        // uistate returns whether the object decided the command.
        EXPECT_EQ(item->uistate(c.id, state), c.enabled != LEFT) << what;
        if (c.enabled != LEFT) {
            EXPECT_EQ(state.enabled, c.enabled) << what;
            EXPECT_EQ(state.checked, 0) << what;
        }
        // The object is unlinked and the sheet settled, so the next case does not see it.
        item->unlink(1);
        settle();
    }

    // The operating point is decided through the overload that takes EDITCMDINFO.
    BASE* part = make("component");
    EDITCMDINFO info;
    // The state starts at zero, so it reads enabled only if the part sets it while simulating is
    // 1.
    UISTATE state { 0, 0 };
    for (int simulating : { 0, 1 }) {
        info.simulating = simulating;
        part->uistate(CTXCMD_OPERATINGPOINT, info, state);
        EXPECT_EQ(state.enabled, simulating) << "the operating point while a simulation runs";
    }
}

TEST_F(ObjectStates, EachKindNamesItsMenusAndTakesTheClicksOfItsOwnModes)
{
    struct Case {
        const char* kind;
        std::vector<unsigned short> contexts;
    };
    // The contexts each kind must list, in order, for the menu command.
    const Case menus[] = {
        { "component", { CTXMENU_OBJECT, CTXMENU_CROSSPROBE, CTXMENU_COMPONENT } },
        { "dot", { CTXMENU_OBJECT, CTXMENU_CROSSPROBE } },
        { "terminal", { CTXMENU_OBJECT, CTXMENU_CROSSPROBE } },
        { "subcircuit", { CTXMENU_OBJECT, CTXMENU_CROSSPROBE, CTXMENU_SUBCIRCUIT } },
        { "circle", { CTXMENU_OBJECT, CTXMENU_GRAPHIC } },
        { "script", { CTXMENU_OBJECT } },
    };
    for (const Case& c : menus) {
        BASE* item = make(c.kind);
        EDITCMDINFO info;
        info.command = CTXCMD_MENU;
        info.labelsought = 1; // no label under the pointer
        // editcmd with CTXCMD_MENU fills info.contexts, which contextsof then copies out.
        item->editcmd(info, nullptr);
        EXPECT_EQ(contextsof(info), c.contexts) << c.kind;
        item->unlink(1);
        settle();
    }

    struct Click {
        const char* what;
        const char* kind;
        int mode;
        POINT at;
        unsigned short next;
    };
    // Each click gives a kind, an editor mode, a point and the next command expected. The
    // sub-circuit spans 0 to 10 G, so x = 0 is on its left side and (5 G, 5 G) is its middle.
    const Click clicks[] = {
        { "a graphic in a 2D graphics mode: a new one", "circle", 32, POINT(G, 0), CTXCMD_PLACE },
        { "a graphic in the device pin mode: a pin", "circle", 17, POINT(G, 0), CTXCMD_PLACE },
        { "a graphic in selection mode: tagged", "circle", 0, POINT(G, 0), CTXCMD_TAG },
        { "a sub-circuit's side in its mode: a port", "subcircuit", 6, POINT(0, 5 * G), CTXCMD_ADDPORT },
        { "a sub-circuit's middle in its mode: tagged", "subcircuit", 6, POINT(5 * G, 5 * G), CTXCMD_TAG },
    };
    for (const Click& c : clicks) {
        BASE* item = make(c.kind);
        EDITCMDINFO info;
        info.command = CTXCMD_LEFTCLICK;
        info.mode = c.mode;
        // Pointer and cursor are the same point; a tolerance of a tenth of a grid step keeps the
        // middle click far from every side.
        info.pointer = info.cursor = c.at;
        info.tolerance = G / 10;
        item->editcmd(info, nullptr);
        // The object answers a click by setting info.next.
        EXPECT_EQ(info.next, c.next) << c.what;
        item->unlink(1);
        settle();
    }
}

} // namespace
