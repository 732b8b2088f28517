// A newcomer's own device end to end: a body and four pins drawn in a new project, tagged by a box
// dragged about them, offered Make Device in the Library menu and on the tool bar, made through
// the Make Device dialog into the user's own library, picked and placed, and the Package Tool
// opened on the placed part. Under a real X server
// (VKT_SCREENSHOT_PATH set) the placed device is kept as newcomer-made-device.png in the
// screenshot's folder.

#include <gtest/gtest.h>

#include <string>

#include "schematic/app/tests/e2e/runstep.h"

namespace {

using e2e::at;

TEST(MadeDeviceEndToEnd, ADrawnSymbolTaggedByABoxBecomesADeviceOfTheUsersLibraryAndIsPlaced)
{
    const std::string screenshot = e2e::screenshotnamed("newcomer-made-device.png");
    std::string output;
    const e2e::REPORT made = e2e::drawcircuit("madedevice", screenshot, output);
    EXPECT_EQ(at(made, "tagged"), "5") << output;
    for (const char* offered : { "makedevice", "decompose" }) {
        EXPECT_EQ(at(made, std::string("menu.") + offered), "1") << offered;
        EXPECT_EQ(at(made, std::string("toolbar.") + offered), "1") << offered;
    }
    EXPECT_EQ(at(made, "menu.packagingtool"), "0") << "a drawing is no component to package";
    EXPECT_EQ(at(made, "toolbar.packagingtool"), "0");
    EXPECT_EQ(at(made, "dialog"), "1");
    EXPECT_EQ(at(made, "storedin"), "USERDVC ") << "in the user's own library, of " << at(made, "writable");
    EXPECT_EQ(at(made, "cleared"), "1");
    EXPECT_EQ(at(made, "placed"), "1");
    EXPECT_EQ(at(made, "pins"), "4");
    EXPECT_EQ(at(made, "menu.packagingtool.placed"), "1") << "a component to package";
    EXPECT_EQ(at(made, "toolbar.packagingtool.placed"), "1");
    EXPECT_EQ(at(made, "packagetooltip"), "1") << "its tip, once";
    EXPECT_EQ(at(made, "packagetool"), "1");
    EXPECT_EQ(at(made, "saved"), "1");
    EXPECT_EQ(at(made, "messages"), "0") << at(made, "message");
    if (!screenshot.empty()) {
        EXPECT_EQ(at(made, "screenshot"), "saved");
    }
}

} // namespace
