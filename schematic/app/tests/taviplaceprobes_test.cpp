// Generators and probes placed from their selector pages with the mouse, in the editor's window.

#include <gtest/gtest.h>

#include <string>

#include "framework/editor/applntoolbox.h"
#include "framework/libraries/objselector.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/generator.h"
#include "schematic/sim/probe.h"

namespace {

using tavitest::dropat;
using tavitest::WINDOWED;
using tavitest::withtavi;

// Every item of the generator and probe pages is previewed in the overview and places its own
// object where it is dropped; the pages list their items sorted, so the probe made follows the
// item's name, not its row.
TEST(TaviPlaceProbes, EachItemOfTheGeneratorAndProbePagesPlacesItsObjectWhereDropped)
{
    const struct {
        int mode;
        const char* item;
        const char* made; // the generator's keyword, or the probe's class
    } rows[] = { { MODE_GENERATOR, "SINE", "SINE" }, { MODE_GENERATOR, "PULSE", "PULSE" },
        { MODE_GENERATOR, "DCLOCK", "DCLOCK" }, { MODE_PROBE, "VOLTAGE", "VPROBE" },
        { MODE_PROBE, "CURRENT", "IPROBE" }, { MODE_PROBE, "TAPE", "TAPE" } };
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        constexpr int G = 254000;
        int x = -20 * G;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.item);
            tavi.setmode(row.mode);
            tavi.getselector(row.mode)->set(row.item, 0);
            EXPECT_EQ(tavi.onpreview(), 1) << "the overview shows what the item places";
            const POINT drop(x, 4 * G);
            x += 8 * G;
            dropat(tavi, EDITCMD_LEFTCLICK, POINT(0, -10 * G), drop);
            auto* placed = dynamic_cast<OBJECT*>(getobjectlist()->last());
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(placed->getplacement().offset(), drop);
            std::string made;
            if (auto* generator = dynamic_cast<tavi::GENERATOR*>(placed))
                made = generator->getkeyword();
            else if (dynamic_cast<tavi::VPROBE*>(placed))
                made = "VPROBE";
            else if (dynamic_cast<tavi::IPROBE*>(placed))
                made = "IPROBE";
            else if (dynamic_cast<tavi::TAPE*>(placed))
                made = "TAPE";
            EXPECT_EQ(made, row.made);
        }
        EXPECT_EQ(getobjectlist()->count(), int(std::size(rows)));
    });
}

} // namespace
