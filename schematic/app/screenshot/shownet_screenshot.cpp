// Under a real X server (Xvfb): a circuit spread over its sheet, and one of its nets shown through
// the netlist server as another module shows it: the net's wires and the parts' pins on it tagged,
// the view zoomed to them with an inch around. The screen is grabbed and kept as the artifact
// named by VKT_SCREENSHOT_PATH.


#include "framework/appln/applnframe.h"
#include "platform/hulvane/netlist.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"

namespace {

constexpr int G = 254000;

COMPONENT* place(DEVICE* device, const char* reference, POINT at)
{
    auto* component = new COMPONENT(CTS(at), device, 0);
    component->getref().settext(reference);
    getobjectlist()->add(component, 1);
    return component;
}

WIRE* join(COMPONENT* from, int i, COMPONENT* to, int j, const char* label)
{
    const POINT a = from->pinnode(i);
    const POINT b = to->pinnode(j);
    auto* wire = new WIRE(from, a.x, a.y, to, b.x, b.y, 0);
    const POINT path[] = { a, POINT((a.x + b.x) / 2, a.y), POINT((a.x + b.x) / 2, b.y), b };
    wire->setpoints(path, 4);
    EXPECT_EQ(wire->link(), 1);
    if (label)
        wire->addlabel(POINT(a.x + G, a.y))->settext(label);
    return wire;
}

TEST(XvfbScreenshot, ANetShownThroughTheNetlistServerIsTaggedAndZoomedTo)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withshownschematic([&symbols](TAVIAPP& tavi, APPLNFRAME& frame) {
        DEVICE* resistor = placetest::makedevice(symbols, "RES", 6 * G, 2 * G);
        tavi.getdevices().add(resistor);
        COMPONENT* r1 = place(resistor, "R1", POINT(-40 * G, 20 * G));
        COMPONENT* r2 = place(resistor, "R2", POINT(-20 * G, 14 * G));
        COMPONENT* r3 = place(resistor, "R3", POINT(20 * G, -10 * G));
        COMPONENT* r4 = place(resistor, "R4", POINT(40 * G, -24 * G));
        join(r1, 1, r2, 0, "MID");
        join(r2, 1, r3, 0, "OUT");
        join(r3, 1, r4, 0, nullptr);
        tavi.docommand(EDITCMD_REDRAW);

        auto* server = static_cast<INETSERVER*>(tavi.queryinterface(7));
        NETLIST netlist;
        ASSERT_EQ(server->compile(&netlist, 2, 6, 1, 1), 1);
        const NET* mid = netlist.netptr("MID");
        ASSERT_NE(mid, nullptr);
        EXPECT_EQ(server->showitem(getdesign().getcurrentsheet(), nullptr, nullptr, mid, 1, 0), 1);
        EXPECT_FALSE(r3->istagged());
        UpdateWindow(frame.hwnd);
        UpdateWindow(tavi.getmaindevice()->gethwnd());
        wintest::turnuntil([] { return false; }, 1000);
        wintest::SCREENSHOT shot(frame.hwnd);
        EXPECT_TRUE(shot.saved);
        tavi.destroywindow();
    });
}

} // namespace
