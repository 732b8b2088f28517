#pragma once

// A small circuit drawn with the mouse in the schematic window: two resistors placed from the
// devices page (numbered R1 and R2 by their prefix) and a wire drawn from one to the other.

#include <functional>
#include <vector>

#include "framework/documents/applnproject.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/editsheet.h"
#include "schematic/objects/wire.h"

namespace tavitest {

constexpr int G = 254000;

struct CIRCUIT {
    COMPONENT* left = nullptr; // at (-8, 0) tenths of an inch
    COMPONENT* right = nullptr; // at (8, 4)
    WIRE* wire = nullptr;
};

// Left in component mode with RES picked; a member is null when it was not made.
inline CIRCUIT drawcircuit(schematictest::SYMBOLFIXTURE& symbols, TAVIAPP& tavi)
{
    tavi.getdevices().add(placetest::makedevice(
        symbols, "RES", 4 * G, 2 * G, "*DEVICE\nPREFIX=R\n*COMPONENT\nPRIMITIVE=ANALOG\n"));
    tavi.gettoolbox()->refresh(&tavi.getdevices());
    tavi.setmode(MODE_COMPONENT);
    tavi.getdeviceselector()->set("RES", 0);
    dropat(tavi, EDITCMD_LEFTCLICK, POINT(-8 * G, 0), POINT(-8 * G, 0));
    dropat(tavi, EDITCMD_LEFTCLICK, POINT(8 * G, 4 * G), POINT(8 * G, 4 * G));
    CIRCUIT made;
    made.left = dynamic_cast<COMPONENT*>(getobjectlist()->first());
    made.right = dynamic_cast<COMPONENT*>(getobjectlist()->last());
    if (!made.left || made.left == made.right)
        return {};
    dropat(tavi, EDITCMD_LEFTCLICK, made.left->pinnode(1), made.right->pinnode(0));
    made.wire = dynamic_cast<WIRE*>(getwirelist()->first());
    return made;
}

// The middle of the wire's longest segment, away from the pins.
inline POINT onwire(WIRE& wire)
{
    const std::vector<POINT>& path = wire.getpoints();
    size_t longest = 0;
    for (size_t i = 1; i + 1 < path.size(); ++i)
        if (path[i].dist(path[i + 1]) > path[longest].dist(path[longest + 1]))
            longest = i;
    return POINT((path[longest].x + path[longest + 1].x) / 2, (path[longest].y + path[longest + 1].y) / 2);
}

// The script runs in the schematic window over the circuit drawn, the object dialogs answering as
// it tells them, the edits undone through a project.
inline void withcircuit(
    const std::function<void(TAVIAPP&, CIRCUIT&, schematictest::SCRIPTEDDIALOGS&)>& script)
{
    schematictest::SYMBOLFIXTURE symbols;
    schematictest::SCRIPTEDDIALOGS dialogs;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNPROJECT project;
        getdesign().setproject(&project);
        MODELSERVICESCOPE installed;
        installed->objectdialogs = &dialogs;
        CIRCUIT circuit = drawcircuit(symbols, tavi);
        EXPECT_TRUE(circuit.left && circuit.right && circuit.wire);
        if (circuit.wire)
            script(tavi, circuit, dialogs);
        project.resetundostacks();
        getdesign().setproject(nullptr);
    });
}

} // namespace tavitest
