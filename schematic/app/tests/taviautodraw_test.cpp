// The automation object as an outside module reaches it: interface 24 of the loaded module,
// drawing on a design of two-pin parts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

#include "framework/context/interfaces.h"
#include "platform/kelmar/primitives.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/taviautodraw.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/objects/component.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/wire.h"
#include "testsupport/temp_folder.h"
#include "testsupport/vtableslot.h"

namespace {

using namespace tavitest;

// Pin positions, placements and body boxes are given in multiples of G.
constexpr int G = 254000;

// A part "PART" with prefix R: pins A (left) and B (right) a tenth of an inch outside its body.
void addpart(schematictest::SYMBOLFIXTURE& symbols, TAVIAPP& tavi)
{
    // PREFIX=R makes annotation name unreferenced parts R1, R2 and so on. Pin A sits at x = -G and
    // pin B at x = 4G. The body spans 0 to 3G, so each pin is one step outside it, both at y = 2G.
    tavi.getdevices().add(schematictest::makedevice(symbols, "PART",
        { { "PIN900", "A", "1", POINT(-G, 2 * G) }, { "PIN2700", "B", "2", POINT(4 * G, 2 * G) } },
        "*DEVICE\nPREFIX=R\n*COMPONENT\nPRIMITIVE=ANALOG\n", {}, BOX(0, 0, 3 * G, 4 * G)));
}

// Each test gets a windowed program with PART loaded and the automation object already checked.
// The symbol fixture is created outside withtavi so the symbols it hands out outlive the program
// run.
void withautodraw(const std::function<void(TAVIAPP&, IAUTODRAW&, WINDOWED&)>& script)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        addpart(symbols, tavi);
        // The module finds pin symbols by name in the design's symbol library.
        getdesign().symbols->add(symbols.get("$PINDEFAULT")->clone());
        // The module interface and queryinterface(32) must return the same object; later tests
        // cast that object to IMAKEDVC as well.
        auto* automation = dynamic_cast<IAUTODRAW*>(process.getmoduleinterface("TAVI", 24));
        ASSERT_NE(automation, nullptr);
        EXPECT_EQ(dynamic_cast<IAUTODRAW*>(tavi.queryinterface(32)), automation);
        script(tavi, *automation, window);
    });
}

// Walks the object list from first to last, so the result keeps list order; the tests index
// parts[0] and back() on the assumption that newly placed objects are appended at the end.
template <class T> std::vector<T*> onsheet()
{
    std::vector<T*> found;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* object = dynamic_cast<T*>(item))
            found.push_back(object);
    return found;
}

TEST(Automation, ComponentsTakeTheirReferencesOrAreAnnotated)
{
    withautodraw([](TAVIAPP&, IAUTODRAW& draw, WINDOWED&) {
        // A reference in braces is taken as given but hidden. A value in braces is stored without
        // them. A null reference is annotated from the device prefix, so the second and third
        // parts become R1 and R2.
        EXPECT_TRUE(draw.placecomponent("{U7}", "10k", "PART", CTS(POINT(0, 0))).isvalid());
        EXPECT_TRUE(draw.placecomponent(nullptr, "{22k}", "PART", CTS(POINT(10 * G, 0))).isvalid());
        EXPECT_TRUE(draw.placecomponent(nullptr, nullptr, "PART", CTS(POINT(20 * G, 0))).isvalid());
        // An unknown device name returns an invalid box and places nothing, which the count of
        // three below confirms.
        EXPECT_FALSE(draw.placecomponent("X1", nullptr, "NOSUCH", CTS()).isvalid());
        const std::vector<COMPONENT*> parts = onsheet<COMPONENT>();
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_STREQ(parts[0]->getprop("REF"), "U7");
        EXPECT_FALSE(parts[0]->getref().isvisible()) << "a reference in braces is hidden";
        EXPECT_STREQ(parts[0]->getvalue().gettext(), "10k");
        EXPECT_STREQ(parts[1]->getprop("REF"), "R1");
        EXPECT_TRUE(parts[1]->getref().isvisible());
        EXPECT_STREQ(parts[1]->getvalue().gettext(), "22k");
        EXPECT_STREQ(parts[2]->getprop("REF"), "R2");
        EXPECT_EQ(draw.getelementid("R2"), parts[2]->getelementid());
        EXPECT_EQ(draw.getelementid("R9"), 0u);
        // setproperty returns 1 when the reference is found and 0 when it is not, leaving the
        // sheet unchanged.
        EXPECT_EQ(draw.setproperty("R2", nullptr, "TOL", "5%", 0), 1);
        EXPECT_STREQ(parts[2]->getprop("TOL"), "5%");
        EXPECT_EQ(draw.setproperty("R9", nullptr, "TOL", "5%", 0), 0);
        // With a null reference, getlabel is expected to resolve to the most recently placed part,
        // R2.
        EXPECT_EQ(draw.getlabel(nullptr, "REF"), parts[2]->getlabel("REF"));
    });
}

TEST(Automation, WiresJoinPinsAndDotsAndRefuseAFullEnd)
{
    withautodraw([](TAVIAPP&, IAUTODRAW& draw, WINDOWED&) {
        draw.placecomponent(nullptr, nullptr, "PART", CTS(POINT(0, 0)));
        draw.placecomponent(nullptr, nullptr, "PART", CTS(POINT(10 * G, 6 * G)));
        // R1's pin B is at y = 2G and R2's pin A is at y = 6G + 2G = 8G. The wire must therefore
        // bend to join them.
        EXPECT_EQ(draw.connectpins("R1", "B", "R2", "A"), 1);
        // Wires live in their own list, separate from the object list, so they are collected from
        // getwirelist().
        const std::vector<WIRE*> wires = [] {
            std::vector<WIRE*> found;
            for (BASE* item = getwirelist()->first(); item; item = item->getnext())
                found.push_back(dynamic_cast<WIRE*>(item));
            return found;
        }();
        ASSERT_EQ(wires.size(), 1u);
        const std::vector<COMPONENT*> parts = onsheet<COMPONENT>();
        // Pin node 1 is pin B and pin node 0 is pin A, following the order the pins were given to
        // makedevice.
        EXPECT_EQ(wires[0]->getpoints().front(), parts[0]->pinnode(1));
        EXPECT_EQ(wires[0]->getpoints().back(), parts[1]->pinnode(0));
        EXPECT_GT(wires[0]->getpoints().size(), 2u) << "routed around, not slanted";
        // An unknown pin name makes connectpins return 0 without adding a wire.
        EXPECT_EQ(draw.connectpins("R1", "NOPIN", "R2", "A"), 0);

        const POINT spot(-20 * G, -20 * G);
        // Equal start and end points place a dot only, and the wire count stays at the one routed
        // wire.
        EXPECT_EQ(draw.placewire(spot, spot, nullptr, 0, 0, nullptr), 1);
        EXPECT_EQ(onsheet<DOT>().size(), 1u) << "a point-only wire places a dot alone";
        EXPECT_EQ(getwirelist()->count(), 1);
        // Four wires from the dot to four distinct points all succeed, which fills every free
        // connection of the dot.
        for (int i = 0; i < 4; ++i) {
            const POINT far(spot.x + (i + 1) * 4 * G, spot.y - 8 * G);
            EXPECT_EQ(draw.placewire(spot, far, nullptr, 0, 0, nullptr), 1) << i;
        }
        // The fifth wire is refused with 0, leaving 1 + 4 = 5 wires.
        EXPECT_EQ(draw.placewire(spot, POINT(spot.x, spot.y + 8 * G), nullptr, 0, 0, nullptr), 0)
            << "a dot whose pins are all taken refuses the wire";
        EXPECT_EQ(getwirelist()->count(), 5);
    });
}

TEST(Automation, SheetsAreResizedAndSelected)
{
    withautodraw([](TAVIAPP&, IAUTODRAW& draw, WINDOWED&) {
        DESIGN& design = getdesign();
        const BOX before = design.getsheetbox();
        // A width of 1000 is under the sheet minimum, so only the height changes, to 3000000. The
        // resize keeps the sheet's centre.
        EXPECT_EQ(draw.setsheetsize(1000, 3000000), 1);
        const BOX after = design.getsheetbox();
        EXPECT_EQ(after.x2 - after.x1, before.x2 - before.x1) << "a width below the minimum is left";
        EXPECT_EQ(after.y2 - after.y1, 3000000);
        EXPECT_EQ(after.centre(), before.centre());

        EXPECT_EQ(draw.setsheetname("MAIN"), 1);
        SHEET* current = design.getcurrentsheet();
        // Selecting "main" matches the sheet named "MAIN", so name lookup ignores case; the
        // current sheet stays the same object.
        EXPECT_EQ(draw.selectsheet("main"), 1);
        EXPECT_EQ(design.getcurrentsheet(), current);
        EXPECT_EQ(draw.selectsheet("NOSUCH"), 0);
        // addrootsheet makes the new root current, which is why selecting MAIN afterwards must
        // switch back.
        EXPECT_EQ(draw.addrootsheet(), 1);
        EXPECT_NE(design.getcurrentsheet(), current);
        EXPECT_EQ(draw.selectsheet("MAIN"), 1);
        EXPECT_EQ(design.getcurrentsheet(), current);
    });
}

// A part on a sheet whose module is netlisted on its own does not show the design's package
// allocation; the flag follows the parent's module, and a top sheet never has it.
TEST(Automation, TheModuleFlagOfASheetHidesThePackageAllocationOfItsParts)
{
    withautodraw([](TAVIAPP& tavi, IAUTODRAW& draw, WINDOWED&) {
        schematictest::SYMBOLFIXTURE symbols;
        // GATE has two elements in a DIL8 package. A or Y of element 1 map to pins 1 and 3, and
        // those of element 2 map to pins 4 and 6.
        tavi.getdevices().add(schematictest::makedevice(symbols, "GATE",
            { { "PIN900", "A", "1", POINT(-G, 2 * G) }, { "PIN2700", "Y", "3", POINT(4 * G, 2 * G) } },
            "*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=DIL8\n*PINOUT DIL8\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n"
            "{PIN \"Y\" = 3,6}\n",
            {}, BOX(0, 0, 3 * G, 4 * G)));
        auto packagesshown = [] {
            // The state starts enabled, so a uistate call that leaves it untouched reads as shown.
            // onsheet().back() is the part placed last.
            UISTATE state { 1, 1 };
            onsheet<COMPONENT>().back()->uistate(CTXCMD_PACKAGES, state);
            return state.enabled;
        };
        ASSERT_TRUE(draw.placecomponent(nullptr, nullptr, "GATE", CTS(POINT(10 * G, 0))).isvalid());
        EXPECT_EQ(draw.setmoduleflag(1), 1);
        // Setting the flag on the top sheet still returns 1 but has no effect on packages.
        EXPECT_EQ(packagesshown(), 1) << "a top sheet's module is never netlisted apart";

        // The braces keep X1's reference hidden; enterchildsheet then opens the sheet under X1.
        ASSERT_TRUE(draw.placecomponent("{X1}", nullptr, "PART", CTS(POINT(0, 0))).isvalid());
        ASSERT_EQ(draw.enterchildsheet("X1"), 1);
        ASSERT_TRUE(draw.placecomponent(nullptr, nullptr, "GATE", CTS(POINT(0, 0))).isvalid());
        EXPECT_EQ(packagesshown(), 1);
        EXPECT_EQ(draw.setmoduleflag(1), 1);
        // With the child sheet's flag set, the gate there no longer offers package allocation;
        // clearing the flag brings it back.
        EXPECT_EQ(packagesshown(), 0);
        EXPECT_EQ(draw.setmoduleflag(0), 1);
        EXPECT_EQ(packagesshown(), 1);
    });
}

// A library of the test's own folder, writable.
std::unique_ptr<DLIB> userlibrary()
{
    // The folder is fresh per call, so the library starts empty; towindowspath converts the path
    // to the form DLIB takes.
    const std::string path = towindowspath((vkt::test::makeTempSubfolder("user") / "USERDVC.LIB").string());
    std::string error;
    // EXPECT rather than ASSERT lets the helper return the library even after a failure, so
    // callers go on and fail on their own checks.
    EXPECT_TRUE(DLIB::create(path.c_str(), "DEVICE LIBRARY", 100, error)) << error;
    auto library = std::make_unique<DLIB>(path.c_str(), 1, nullptr);
    EXPECT_EQ(library->open("DEVICE LIBRARY", "", error), DLIB::OPENED) << error;
    return library;
}

TEST(Automation, DeviceMadeIsStoredAndPlaced)
{
    withautodraw([](TAVIAPP& tavi, IAUTODRAW& draw, WINDOWED&) {
        // The drawing object also implements IMAKEDVC, so the cast must succeed.
        auto* maker = dynamic_cast<IMAKEDVC*>(&draw);
        ASSERT_NE(maker, nullptr);
        std::unique_ptr<DLIB> library = userlibrary();
        // clear drops any state from earlier use. The steps then run in the order makedevice
        // needs: ports, legs and packaging, body graphic, pins placed on the body, then
        // makeelement to close the element.
        maker->clear();
        maker->addport("IN", 1, 1);
        maker->addport("OUT", 1, 2);
        maker->addleg("IN", 0, 0, "1");
        maker->addleg("OUT", 0, 0, "2");
        maker->setpackaging("TO92");
        maker->addgraphic(new PR_BOX(BOX(0, 0, 3 * G, 4 * G), GSTYLE_ENTRY("THIN", GSTYLE())));
        ASSERT_EQ(maker->placepin("DEFAULT", "IN", nullptr, 0, 1, CTS(POINT(-G, 2 * G))), 1);
        ASSERT_EQ(maker->placepin("DEFAULT", "OUT", nullptr, 0, 1, CTS(POINT(4 * G, 2 * G))), 1);
        ASSERT_EQ(maker->makeelement(1), 1);
        // With a library given, the device is stored there and also added to the loaded devices;
        // the checks below confirm both.
        ASSERT_EQ(maker->makedevice("BUFFER", "*DEVICE\nPREFIX=U\n", 0, library.get()), 1);
        ASSERT_NE(library->entry("BUFFER"), nullptr);
        ASSERT_NE(tavi.getdevices()["BUFFER"], nullptr) << "the loaded devices take it";
        EXPECT_TRUE(draw.placecomponent(nullptr, nullptr, "BUFFER", CTS(POINT(0, 0))).isvalid());
        const std::vector<COMPONENT*> parts = onsheet<COMPONENT>();
        ASSERT_EQ(parts.size(), 1u);
        // PREFIX=U gives the first placed BUFFER the reference U1, and its pin 0 is the first pin
        // placed, IN.
        EXPECT_STREQ(parts[0]->getprop("REF"), "U1");
        EXPECT_STREQ(parts[0]->getpinname(0), "IN");
    });
}

// Without a library the device goes through the Make Device dialog, under the name it leaves.
TEST(Automation, AnAskedStoreRunsTheMakeDeviceDialog)
{
    withautodraw([](TAVIAPP& tavi, IAUTODRAW& draw, WINDOWED&) {
        auto* maker = dynamic_cast<IMAKEDVC*>(&draw);
        maker->clear();
        maker->addport("IN", 1, 1);
        maker->addgraphic(new PR_BOX(BOX(0, 0, 3 * G, 4 * G), GSTYLE_ENTRY("THIN", GSTYLE())));
        ASSERT_EQ(maker->placepin("DEFAULT", "IN", nullptr, 0, 1, CTS(POINT(-G, 2 * G))), 1);
        ASSERT_EQ(maker->makeelement(1), 1);
        bool seen = false;
        // The timer fires once the modal dialog's event loop runs. It clicks OK on the first
        // visible top-level window holding TABBED_EDIT_MDF; if none is found it does nothing and
        // seen stays false.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->findChild<QWidget*>("TABBED_EDIT_MDF")) {
                    seen = true;
                    window->findChild<QPushButton*>("OK")->click();
                    return;
                }
        });
        // A null library with the asking flag set routes the store through the dialog, and the
        // result is still 1 after OK.
        EXPECT_EQ(maker->makedevice("PROBE1", "*INDEX\nCAT=Logic\n", 1, nullptr), 1);
        EXPECT_TRUE(seen);
        EXPECT_NE(tavi.getdevices()["PROBE1"], nullptr);
    });
}

TEST(Automation, StoreAsksBeforeReplacingAndNoStoresNothing)
{
    withautodraw([](TAVIAPP& tavi, IAUTODRAW&, WINDOWED& window) {
        std::unique_ptr<DLIB> library = userlibrary();
        DEVICE* device = static_cast<DEVICE*>(tavi.getdevices()["PART"]->duplicate());
        // With the last argument 1, the first store into the empty library writes PART without
        // asking.
        ASSERT_EQ(tavi.getlibrarytools().storedevice(&device, library.get(), 1), 1);
        const uint32_t created = library->entry("PART")->created;
        DEVICE* again = static_cast<DEVICE*>(tavi.getdevices()["PART"]->duplicate());
        window.answer = IDNO;
        window.messages.clear();
        // With 0 and an existing entry, the user is asked. Answering no returns 0, and the
        // unchanged created stamp shows the entry was not rewritten.
        EXPECT_EQ(tavi.getlibrarytools().storedevice(&again, library.get(), 0), 0);
        EXPECT_EQ(window.messages,
            std::vector<std::string> {
                "The device 'PART' already exists in disk library.\nDo you want to replace it?" });
        EXPECT_EQ(library->entry("PART")->created, created);
        delete again;
        delete device;
    });
}

// Outside callers reach the drawing operations by slot, after the shared module part.
TEST(Automation, SlotOrderIsFixed)
{
    // Outside callers index the interface by virtual slot. Each entry's position must equal its
    // slot, so inserting, removing or reordering a virtual function in IAUTODRAW fails this test.
    const std::vector<std::ptrdiff_t> order { slotof(&IAUTODRAW::queryinterface),
        slotof(&IAUTODRAW::getowner), slotof(&IAUTODRAW::setmessagesink),
        slotof(&IAUTODRAW::clearmessagesink), slotof(&IAUTODRAW::getdesignflags),
        slotof(&IAUTODRAW::begindrawing), slotof(&IAUTODRAW::enddrawing), slotof(&IAUTODRAW::reserved),
        slotof(&IAUTODRAW::placecomponent), slotof(&IAUTODRAW::placesubcircuit),
        slotof(&IAUTODRAW::placeterminal), slotof(&IAUTODRAW::placegraphic), slotof(&IAUTODRAW::placescript),
        slotof(&IAUTODRAW::placewire), slotof(&IAUTODRAW::connectpins), slotof(&IAUTODRAW::setproperty),
        slotof(&IAUTODRAW::getdevicebox), slotof(&IAUTODRAW::getlabel), slotof(&IAUTODRAW::findpinpos),
        slotof(&IAUTODRAW::getgraphicstyle), slotof(&IAUTODRAW::gettextstyle), slotof(&IAUTODRAW::refresh),
        slotof(&IAUTODRAW::addrootsheet), slotof(&IAUTODRAW::setsheetname), slotof(&IAUTODRAW::selectsheet),
        slotof(&IAUTODRAW::enterchildsheet), slotof(&IAUTODRAW::leavechildsheet),
        slotof(&IAUTODRAW::getelementid), slotof(&IAUTODRAW::setelementproperty),
        slotof(&IAUTODRAW::setsheetsize), slotof(&IAUTODRAW::setdesignflag),
        slotof(&IAUTODRAW::setmoduleflag), slotof(&IAUTODRAW::getapplnname),
        slotof(&IAUTODRAW::getapplntitle), slotof(&IAUTODRAW::getapplncontext),
        slotof(&IAUTODRAW::getcmdinfotable), slotof(&IAUTODRAW::getkeytranslator),
        slotof(&IAUTODRAW::getmoduleinstance) };
    // 38 slots in all: the first eight end at reserved, and the drawing operations start at
    // placecomponent.
    ASSERT_EQ(order.size(), 38u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<std::ptrdiff_t>(i)) << "operation " << i;
}

} // namespace
