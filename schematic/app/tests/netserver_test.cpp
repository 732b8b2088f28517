// The netlist server other modules compile the design through and show its items with.

#include <gtest/gtest.h>

#include <functional>

#include "framework/appln/tests/testprocess.h"
#include "platform/hulvane/netcache.h"
#include "platform/hulvane/netlist.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/wire.h"

namespace {

using tavitest::WINDOWED;

// One inch in the world units POINT and world2client use. R1 and R2 are placed three inches either
// side of the origin.
constexpr int INCH = 2540000;

// Compiling the empty design returns 1 and still logs lines. A terminal labelled "A,B" makes the
// next compile return 0. Validate and invalidate flip NETCACHE::isvalid for this server, and once
// the module is gone its old address must read as not valid.
TEST(NetServer, CompilesTheDesignAndAnswersWhetherTheLogCountedErrors)
{
    // Kept outside the lambda so the server's address can still be checked after withtavi unloads
    // the module.
    INETSERVER* gone = nullptr;
    tavitest::withtavi([&gone](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // Id 7 answers the net server, as the module's queryinterface table shows.
        auto* server = static_cast<INETSERVER*>(tavi.queryinterface(7));
        ASSERT_NE(server, nullptr);
        NETLIST netlist;
        EXPECT_EQ(server->compile(&netlist, 2, 6, 1, 1), 1);
        EXPECT_FALSE(netlist.log.lines().empty()) << "the banner and the design's name";
        auto* bad = new TERMINAL(CTS(), nullptr, ET_INPUTTERM);
        bad->getlabel().settext("A,B");
        getobjectlist()->add(bad, 1);
        NETLIST faulty;
        EXPECT_EQ(server->compile(&faulty, 2, 6, 1, 1), 0);
        // It ends validated so that the check after unloading shows the server going away, not
        // invalidate, made the address out of date.
        server->validate();
        EXPECT_EQ(NETCACHE::isvalid(server), 1);
        server->invalidate();
        EXPECT_EQ(NETCACHE::isvalid(server), 0);
        server->validate();
        gone = server;
    });
    EXPECT_EQ(NETCACHE::isvalid(gone), 0) << "a server that went away leaves its address out of date";
}

// R1 and R2 on the first root sheet, joined by a wire labelled MID; a second root sheet current.
class SHOWN {
public:
    // Compiles the netlist while the first sheet is current, then adds a second root sheet, which
    // becomes current. Showing an item must therefore switch back to the first sheet.
    SHOWN(TAVIAPP& tavi, schematictest::SYMBOLFIXTURE& symbols)
    {
        DESIGN& design = getdesign();
        sheet = design.getcurrentsheet();
        DEVICE* resistor = schematictest::makedevice(symbols, "RES",
            { { "PIN900", "1", "1", POINT(0, 254000) }, { "PIN900", "2", "2", POINT(0, 508000) } }, "*DEVICE\nPREFIX=R\n");
        tavi.getdevices().add(resistor);
        r1 = place(resistor, "R1", POINT(-3 * INCH, 0));
        r2 = place(resistor, "R2", POINT(3 * INCH, 0));
        const POINT a = r1->pinnode(1);
        const POINT b = r2->pinnode(0);
        // The wire runs from R1's pinnode(1) to R2's pinnode(0). link must return 1 for the wire
        // to join both parts before it is labelled.
        wire = new WIRE(r1, a.x, a.y, r2, b.x, b.y, 0);
        EXPECT_EQ(wire->link(), 1);
        wire->addlabel(LABEL("MID", nullptr));
        auto* server = static_cast<INETSERVER*>(tavi.queryinterface(7));
        // The return value is not checked here. Tests look up R1 and MID in this netlist.
        server->compile(&netlist, 2, 6, 1, 1);
        design.addrootsheet();
        other = design.getcurrentsheet();
        EXPECT_NE(other, sheet);
    }
    // Places a copy of the device at the point with the given reference and adds it to the object
    // list.
    static COMPONENT* place(DEVICE* device, const char* reference, POINT at)
    {
        auto* component = new COMPONENT(CTS(at), device, 0);
        component->getref().settext(reference);
        getobjectlist()->add(component, 1);
        return component;
    }

    SHEET* sheet = nullptr;
    SHEET* other = nullptr;
    COMPONENT* r1 = nullptr;
    COMPONENT* r2 = nullptr;
    WIRE* wire = nullptr;
    NETLIST netlist;
};

// The script runs on the design in the module's window, with the server.
void showing(const std::function<void(TAVIAPP&, WINDOWED&, SHOWN&, INETSERVER*)>& script)
{
    // Declared outside withtavi so the symbols exist before the module loads and last until it
    // unloads.
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        // window.messages collects the box texts that the not-found test compares.
        WINDOWED window(process, tavi);
        SHOWN design(tavi, symbols);
        script(tavi, window, design, static_cast<INETSERVER*>(tavi.queryinterface(7)));
    });
}

// The sheet is first shown fitted and one inch's width in pixels is recorded. Showing R1 tags only
// R1, zooms past that width and keeps R1 inside the view. Showing module R2 drops the earlier
// tags. Showing net MID with last argument 1 keeps R2's tag. Showing the sheet again restores the
// fitted width.
TEST(NetServer, ShowsAModuleAPartOrANetTaggedAndZoomedOnItsSheet)
{
    showing([](TAVIAPP& tavi, WINDOWED& window, SHOWN& design, INETSERVER* server) {
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        // The pixels one world inch spans at the current zoom; a larger value means zoomed in.
        const auto inchwide = [&] { return view.world2client(POINT(INCH, 0)).x - view.world2client(POINT(0, 0)).x; };
        EXPECT_EQ(server->showsheet(design.sheet, nullptr, 0), 1);
        // For example, if the fitted sheet gives 20 pixels per inch, showing R1 must give more
        // than 20.
        const int fitted = inchwide();

        const NET_PART* r1 = design.netlist.elementptr("R1");
        ASSERT_NE(r1, nullptr);
        EXPECT_EQ(server->showitem(design.sheet, nullptr, r1, nullptr, 0, 0), 1);
        EXPECT_EQ(getdesign().getcurrentsheet(), design.sheet) << "the part's sheet stays shown";
        EXPECT_TRUE(design.r1->istagged());
        EXPECT_FALSE(design.r2->istagged());
        EXPECT_GT(inchwide(), fitted) << "zoomed in on R1 and an inch around it";
        // R1's centre in client coordinates must fall inside 0 to width and 0 to height of the
        // view area.
        const auto centre = view.world2client(design.r1->getarea(AREACODES(AREA_ALL)).centre());
        EXPECT_TRUE(centre.x >= 0 && centre.x < tavi.getviewarea().width() && centre.y >= 0
            && centre.y < tavi.getviewarea().height())
            << "R1 in view";

        NET_MODULE module;
        module.name = "R2";
        EXPECT_EQ(server->showitem(design.sheet, &module, nullptr, nullptr, 0, 0), 1);
        EXPECT_FALSE(design.r1->istagged()) << "the earlier tags went";
        EXPECT_TRUE(design.r2->istagged());

        const NET* mid = design.netlist.netptr("MID");
        ASSERT_NE(mid, nullptr);
        // With last argument 1, the tag R2 got from the module show survives alongside the wire's.
        EXPECT_EQ(server->showitem(design.sheet, nullptr, nullptr, mid, 0, 1), 1);
        EXPECT_TRUE(design.wire->istagged()) << "the net's wire";
        EXPECT_TRUE(design.r2->istagged()) << "kept";

        // With no module, part or net, it shows the sheet alone and still returns 1.
        EXPECT_EQ(server->showitem(design.sheet, nullptr, nullptr, nullptr, 0, 0), 1) << "the sheet alone";
        EXPECT_EQ(server->showsheet(design.sheet, nullptr, 0), 1);
        EXPECT_EQ(inchwide(), fitted) << "the whole sheet";
        EXPECT_TRUE(window.messages.empty());
    });
}

// Each item that is missing returns 0, leaves the second sheet current and adds one message in
// call order. A net is named by its number, so 7 reads '#00007'. A part with no name is found by
// its element id.
TEST(NetServer, WhatCannotBeFoundIsSaidAndTheSheetThatWasCurrentStays)
{
    showing([](TAVIAPP&, WINDOWED& window, SHOWN& design, INETSERVER* server) {
        NET_PART part;
        part.name = "R9";
        NET net;
        net.number = 7;
        NET_MODULE module;
        module.name = "U5";
        EXPECT_EQ(server->showitem(design.sheet, nullptr, &part, nullptr, 0, 0), 0);
        EXPECT_EQ(getdesign().getcurrentsheet(), design.other);
        EXPECT_EQ(server->showitem(design.sheet, nullptr, nullptr, &net, 0, 0), 0);
        EXPECT_EQ(getdesign().getcurrentsheet(), design.other);
        EXPECT_EQ(server->showitem(design.sheet, &module, nullptr, nullptr, 0, 0), 0);
        // A null sheet returns 0 without a message, which is why only three texts are expected.
        EXPECT_EQ(server->showitem(nullptr, &module, nullptr, nullptr, 0, 0), 0) << "no sheet";
        const std::vector<std::string> expected = { "Cannot find part 'R9' on the schematic.",
            "Cannot find net '#00007' on the schematic.", "Cannot find module 'U5' on the schematic." };
        EXPECT_EQ(window.messages, expected);

        part.name.clear();
        // R1's element id must be nonzero for the lookup by id to mean anything.
        part.id = design.r1->getelementid();
        ASSERT_NE(part.id, 0u);
        EXPECT_EQ(server->showitem(design.sheet, nullptr, &part, nullptr, 0, 0), 1) << "a part without a name by its id";
        EXPECT_TRUE(design.r1->istagged());
    });
}

} // namespace
