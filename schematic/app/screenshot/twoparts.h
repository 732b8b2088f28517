#pragma once

// The sheet of the hover pictures: a resistor and a capacitor of the test symbols placed by clicks,
// on a view snapped to the grid at a scale that shows them whole, left in the selection mode.

#include <gtest/gtest.h>

#include <utility>

#include "framework/editor/applntoolbox.h"
#include "framework/input/tests/inputtest.h"
#include "framework/libraries/libselector.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/objectlist.h"

namespace tavitest {

// The resistor at x = -6 and the capacitor at x = 6 grid units on the line y; the view's units per
// grid step are given.
inline void placetwoparts(TAVIAPP& tavi, schematictest::SYMBOLFIXTURE& symbols, int32_t grid, int32_t y)
{
    tavi.getdevices().add(placetest::makedevice(symbols, "RES", 6 * grid, 2 * grid));
    tavi.getdevices().add(placetest::makedevice(symbols, "CAP", 2 * grid, 4 * grid));
    tavi.gettoolbox()->refresh(&tavi.getdevices());
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    POINT origin;
    view.setsnap(origin, grid, grid, 1);
    tavi.setscale(POINT(0, 0), 170, 1);
    tavi.setmode(MODE_COMPONENT);
    for (const auto& [device, at] :
        { std::pair { "RES", POINT(-6 * grid, y) }, std::pair { "CAP", POINT(6 * grid, y) } }) {
        tavi.getdeviceselector()->set(device, 0);
        pointat(view, at + POINT(-2 * grid, -2 * grid));
        click(view, at);
        inputtest::WATCHDOG watchdog;
        ASSERT_EQ(tavi.getplacement().placeobject(MODE_COMPONENT, nullptr, nullptr), 1) << device;
        inputtest::deliver();
    }
    tavi.setmode(MODE_SELECTION);
    tavi.docommand(EDITCMD_REDRAW);
}

} // namespace tavitest
