// Placing and moving with the mouse and keys in the schematic window: a press and drag on a part
// moves it, a label moves only when pressed on its own text, the orientation keys turn and mirror
// what is being placed, a probe clicked onto a probe is not doubled, a wire label is placed once.

#include <gtest/gtest.h>

#include <QTimer>

#include <string>

#include "framework/bars/orntbar.h"
#include "framework/libraries/objselector.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/tests/drawncircuit.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/tests/editsheet.h"
#include "schematic/sim/probe.h"

namespace {

using tavitest::CIRCUIT;
using tavitest::WINDOWED;
using tavitest::withtavi;

constexpr int G = tavitest::G;

// The process as its main loop runs it: every message passes the current input handler first.
class FILTEREDPROCESS : public appltest::TESTPROCESS {
public:
    win::MessageFilter installfilter() { return win::setmessagefilter(filter); }
};

// The left button pressed at from (the view runs the click's command) and, while the command
// runs, the pointer dragged to to and let go there.
void pressanddrag(TAVIAPP& tavi, POINT from, POINT to)
{
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    tavitest::pointat(tavi, from);
    const tagPOINT end = view.world2client(to);
    QTimer::singleShot(50, [&view, end] {
        inputtest::mouse(view, WM_MOUSEMOVE, end, MK_LBUTTON);
        inputtest::mouse(view, WM_LBUTTONUP, end);
    });
    inputtest::WATCHDOG watchdog;
    inputtest::mouse(view, WM_LBUTTONDOWN, view.world2client(from), MK_LBUTTON);
    inputtest::deliver();
}

// A click at the point as the view takes it (its command runs), and the events given to the loop
// the command starts.
void clickthen(TAVIAPP& tavi, POINT at, const std::vector<inputtest::EVENT>& events)
{
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    tavitest::pointat(tavi, at);
    QTimer::singleShot(50, [&view, events] {
        for (const inputtest::EVENT& event : events)
            inputtest::queue(view, event);
    });
    inputtest::WATCHDOG watchdog;
    for (const inputtest::EVENT& event : tavitest::clickat(tavi, at))
        inputtest::queue(view, event);
    inputtest::deliver();
}

// A point of the part's body just below the reference's text, within the hit distance of it.
POINT besidereference(COMPONENT& part, int tolerance)
{
    const BOX text = part.getref().occa(LABELAREA_SHOWN);
    return POINT(text.centre().x, text.y1 - tolerance / 2);
}

TEST(TaviPlacing, APressAndDragMovesAPartAndALabelMovesOnlyFromItsOwnText)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
        COMPONENT& part = *circuit.right;
        tavi.setmode(MODE_SELECTION);
        ASSERT_FALSE(part.istagged());

        const POINT at = part.getplacement().offset();
        pressanddrag(tavi, at, at + POINT(2 * G, -2 * G));
        EXPECT_TRUE(part.istagged());
        EXPECT_EQ(part.getplacement().offset(), at + POINT(2 * G, -2 * G))
            << "the first press and drag moves the part";
        const std::vector<POINT>& path = circuit.wire->getpoints();
        EXPECT_TRUE(path.front() == part.pinnode(0) || path.back() == part.pinnode(0)) << "its wire follows";

        tavi.cleartags();
        const POINT moved = part.getplacement().offset();
        const BOX reference = part.getref().occa(LABELAREA_SHOWN);
        const POINT beside = besidereference(part, tavi.gethover().hitdistance(tavi.getmaindevice()));
        ASSERT_FALSE(reference.contains(beside));
        ASSERT_TRUE(part.getarea(AREACODES(AREA_BODY)).contains(beside));
        pressanddrag(tavi, beside, beside + POINT(0, -3 * G));
        EXPECT_EQ(part.getplacement().offset(), moved + POINT(0, -3 * G))
            << "a press beside the reference moves the part";
        EXPECT_EQ(part.getref().occa(LABELAREA_SHOWN),
            BOX(reference.x1, reference.y1 - 3 * G, reference.x2, reference.y2 - 3 * G))
            << "with its label";

        tavi.cleartags();
        const BOX before = part.getref().occa(LABELAREA_SHOWN);
        const POINT ontext = before.centre();
        pressanddrag(tavi, ontext, ontext + POINT(3 * G, 0));
        EXPECT_EQ(part.getplacement().offset(), moved + POINT(0, -3 * G))
            << "a press on the reference's text moves the label";
        EXPECT_EQ(part.getref().occa(LABELAREA_SHOWN).x1, before.x1 + 3 * G);
    });
}

TEST(TaviPlacing, TheOrientationKeysTurnAndMirrorThePartBeingPlaced)
{
    schematictest::SYMBOLFIXTURE symbols;
    const struct {
        WPARAM key;
        int angle;
        int mirror;
    } rows[] = { { VK_ADD, 900, 0 }, { VK_SUBTRACT, 2700, 0 }, { VK_MULTIPLY, 0, 1 }, { VK_DIVIDE, 0, 2 } };
    FILTEREDPROCESS process;
    tavitest::withtavi<FILTEREDPROCESS>(process, [&](FILTEREDPROCESS&, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        const win::MessageFilter previous = process.installfilter();
        ASSERT_NE(tavi.getorntbar(), nullptr);
        SetFocus(tavi.getmaindevice()->gethwnd()); // keys go to the view under the pointer
        tavitest::drawcircuit(symbols, tavi);
        // Right to left: a part's property text reaches far to its right.
        int x = 12 * G;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.key);
            tavi.getorntbar()->setornt(CTS()); // the bar keeps the last turn for the next part
            const POINT drop(x, -10 * G);
            x -= 8 * G;
            // A click picks the part up; the key turns it while it follows the pointer; a click drops it.
            auto events = tavitest::clickat(tavi, drop);
            events.insert(events.begin() + 1, { inputtest::keydown(row.key), inputtest::keyup(row.key) });
            clickthen(tavi, drop, events);
            auto* placed = dynamic_cast<COMPONENT*>(getobjectlist()->last());
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(placed->getplacement().offset(), drop);
            EXPECT_EQ(placed->getplacement().angle, row.angle);
            EXPECT_EQ(placed->getplacement().mirror_word & 3, row.mirror);
        }
        win::setmessagefilter(previous);
    });
}

// A probe clicked onto a wire is placed at once; a second click there does not place another.
TEST(TaviPlacing, AProbeClickedWhereTheSameProbeStandsIsNotPlacedAgain)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, auto&) {
        tavi.setmode(MODE_PROBE);
        tavi.getselector(MODE_PROBE)->set("VOLTAGE", 0);
        const POINT at = tavitest::onwire(*circuit.wire);
        auto probes = [] {
            int count = 0;
            for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
                count += dynamic_cast<tavi::VPROBE*>(item) != nullptr;
            return count;
        };
        tavitest::runat(tavi, EDITCMD_LEFTCLICK, at, {});
        EXPECT_EQ(probes(), 1);
        EXPECT_EQ(getwirelist()->count(), 2) << "the probe split the wire";
        tavitest::runat(tavi, EDITCMD_LEFTCLICK, at, {});
        EXPECT_EQ(probes(), 1) << "the second click";
        EXPECT_EQ(getwirelist()->count(), 2);
    });
}

TEST(TaviPlacing, AWireLabelIsPlacedOnceWithTheTextGiven)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, schematictest::SCRIPTEDDIALOGS& dialogs) {
        tavi.setmode(MODE_WIRELABEL);
        dialogs.onlabel = [](LABEL& label) {
            label.settext("CLK");
            return 1;
        };
        tavitest::runat(tavi, EDITCMD_LEFTCLICK, tavitest::onwire(*circuit.wire), {});
        ASSERT_EQ(circuit.wire->getlabels().size(), 1u);
        EXPECT_STREQ(circuit.wire->getlabels()[0].gettext(), "CLK");
    });
}

// A reference changed in the part's dialog, or on its label, renames its part in the design
// database at once, as the annotator and the netlist see it.
TEST(TaviPlacing, AChangedReferenceRenamesThePartInTheDesignDatabase)
{
    tavitest::withcircuit([](TAVIAPP& tavi, CIRCUIT& circuit, schematictest::SCRIPTEDDIALOGS& dialogs) {
        COMPONENT& part = *circuit.right;
        ASSERT_STREQ(part.getref().gettext(), "R2");
        DESIGN& design = getdesign();
        design.storesheet(); // as a save does: the parts are the database's
        CDBCORE& cdb = *design.getcdb();
        SHEET* sheet = design.getcurrentsheet();
        ASSERT_NE(cdb.findpart(sheet, "R2"), nullptr);
        tavi.setmode(MODE_SELECTION);

        dialogs.oncomponent = [](COMPONENTEDIT& values) {
            values.reference = "R7";
            return 1;
        };
        tavitest::choosefrommenu(tavi, part.getplacement().offset(), CTXCMD_EDIT);
        EXPECT_STREQ(part.getref().gettext(), "R7");
        EXPECT_EQ(cdb.findpart(sheet, "R2"), nullptr);
        const PART* renamed = cdb.findpart(sheet, "R7");
        ASSERT_NE(renamed, nullptr);
        ASSERT_EQ(renamed->elements.size(), 1u);
        EXPECT_EQ(renamed->elements[0]->name, "R7");

        dialogs.onlabel = [](LABEL& label) {
            label.settext("R9");
            return 1;
        };
        tavi.cleartags();
        const POINT ontext = part.getref().occa(LABELAREA_SHOWN).centre();
        tavitest::choosefrommenu(tavi, ontext, CTXCMD_EDITLABEL);
        EXPECT_STREQ(part.getref().gettext(), "R9");
        EXPECT_EQ(cdb.findpart(sheet, "R7"), nullptr);
        EXPECT_NE(cdb.findpart(sheet, "R9"), nullptr);
    });
}

} // namespace
