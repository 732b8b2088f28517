// Under a real X server (Xvfb): the Make Device dialog of a device that nothing was drawn for, on
// its "Pins Configuration" page over a dual gate's packaging, one pin chosen (the artifact named
// by VKT_SCREENSHOT_PATH).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTableWidget>

#include <vector>

#include "core/text/proptext.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/libdialogs/tests/makedeviceforms.h"
#include "schematic/libtools/tests/bodymaker.h"

using namespace drelmtest;

namespace {

// Two gates of two inputs and an output, the supply with the first.
std::vector<BODYPIN> dualgate()
{
    return { { "A", "1", 1, BODYPIN::PIN, 0 }, { "B", "2", 1, BODYPIN::PIN, 0 },
        { "Y", "3", 2, BODYPIN::PIN, 0 }, { "VCC", "8", BODYPIN_POWER, BODYPIN::PIN, 0 },
        { "GND", "4", BODYPIN_POWER, BODYPIN::PIN, 0 }, { "A", "5", 1, BODYPIN::PIN, 1 },
        { "B", "6", 1, BODYPIN::PIN, 1 }, { "Y", "7", 2, BODYPIN::PIN, 1 } };
}

TEST(MakeDeviceBodyScreenshot, ThePinsConfigurationPageIsKept)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    MAKEDEVICETESTBED testbed;
    BODYEDITOR editor("SO8", dualgate());
    RECORDINGMAKER maker;
    std::vector<BODYPLACED> placed;
    PROPTEXT text("{*DEVICE}\n{NAME=74XX2G08}\n*INDEX\nCAT=TTL 74 Series\n");
    std::vector<const PIN*> pins;
    int editdefaults = 1;
    int usedefaults = 1;
    int library = 0;
    FORM form(nullptr, "tabbed_edit_body", tabbed_edit_mdf_hlr);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_VARARGS, &editor, &maker, &placed, &text, &text, &pins, &text,
                  nullptr, &text, &editdefaults, &usedefaults, &text, nullptr, &text, &library),
        1);
    form.getpage(0)->getroot()->findChild<QTableWidget*>("PINS")->selectRow(2);
    wintest::turnuntil([] { return false; }, 800);
    EXPECT_EQ(form.getroot()->windowTitle(), "Make Device");
    EXPECT_TRUE(wintest::SCREENSHOT(form.gethwnd()).saved);
    EXPECT_TRUE(boxes().empty()) << "nothing refused";
}

} // namespace
