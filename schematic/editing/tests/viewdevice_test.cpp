// The model's objects on the framework's view device, reached through the editing layer: a wire
// grabbed by a vertex shows the grab's pointer on the view and gives it back when the drag ends.

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/tests/demoeditor/demofixture.h"
#include "platform/kelmar/draghandle.h"
#include "platform/win/input.h"
#include "schematic/objects/wire.h"

namespace {

constexpr int G = 254000;

HCURSOR systemcursor(long id)
{
    return LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<uintptr_t>(id)));
}

TEST(ViewDevice, AWireGrabbedByAVertexShowsTheGrabsPointerOnTheViewUntilTheDragEnds)
{
    demotest::runwithdemo(2, [](demotest::DEMOPROCESS&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        WIRE wire(nullptr, 0, 0, nullptr, 4 * G, 2 * G, 0);
        const POINT corner[] = { POINT(0, 0), POINT(4 * G, 0), POINT(4 * G, 2 * G) };
        wire.setpoints(corner, 3);
        device.setcursortype(IDC_ARROW, 0);
        const HCURSOR before = device.getcursorshape();
        CTS at(POINT(4 * G, 0));
        wire.drag(DRAG_START, at, nullptr, &device);
        EXPECT_EQ(device.getcursorshape(), systemcursor(CURSOR_SIZEALL)) << "four ways for a vertex";
        CTS by(POINT(G, 0));
        wire.drag(DRAG_CANCELLED, by, nullptr, &device);
        EXPECT_EQ(device.getcursorshape(), before);
    });
}

} // namespace
