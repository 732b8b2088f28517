// Under a real X server (Xvfb): vkt starts as a user starts it, its Schematic Capture button opens
// the schematic window on a new project's empty sheet, and the probe keeps what the screen shows
// of the frame as build/artifacts/tavi-empty-sheet.png (and, on a screen of a size users work on,
// as tavi-sheet-edges.png).

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "shell/main/tests/reportrect.h"
#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace vkttest;

TEST(XvfbScreenshot, TheSchematicWindowShowsItsMenusToolBarsAndAnEmptySheet)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    setenv("VKT_SCREENSHOT_PATH", (std::string(VKT_ARTIFACTS_DIR) + "/tavi-empty-sheet.png").c_str(), 1);
    const std::filesystem::path report = vkt::test::makeTempSubfolder("screenshot") / "report.txt";
    RUN run = runvkt("", "wait 500; command 0x213F; wait 1200; screenshot; report " + report.string() + "; close",
        report, "xcb");
    EXPECT_EQ(run.exitcode, 0) << run.output;
    ASSERT_EQ(run.snapshots.size(), 1u) << run.output;
    EXPECT_EQ(value(run.snapshots[0], "screenshot"), "saved");
    EXPECT_EQ(value(run.snapshots[0], "activemodule"), "TAVI");
    EXPECT_EQ(value(run.snapshots[0], "drawinginview"), "0") << "an empty sheet opens at a working zoom, not whole";
}

// Column by column across the view, the colour most rows of a strip of it show: a line across the
// view shows the same in every strip, paint left behind in one strip only there.
std::vector<QRgb> columncolours(const QImage& shot, const QRect& view, int top, int rows)
{
    std::vector<QRgb> colours;
    for (int x = view.left(); x <= view.right(); ++x) {
        std::map<QRgb, int> seen;
        for (int y = view.top() + top; y < view.top() + top + rows; ++y)
            ++seen[shot.pixel(x, y)];
        colours.push_back(std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
            return a.second < b.second;
        })->first);
    }
    return colours;
}

// The editor's bars and panes take their room after the view first shows its crosshair: nothing
// of the crosshair as it lay then stays at the view's edges.
TEST(XvfbScreenshot, TheEmptySheetsViewShowsNothingAtItsEdgesThatItsMiddleDoesNot)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry-edges").c_str(), 1);
    const std::string path = std::string(VKT_ARTIFACTS_DIR) + "/tavi-sheet-edges.png";
    setenv("VKT_SCREENSHOT_PATH", path.c_str(), 1);
    const std::filesystem::path report = vkt::test::makeTempSubfolder("screenshot-edges") / "report.txt";
    RUN run = runvkt("", "wait 500; command 0x213F; wait 1200; screenshot; report " + report.string() + "; close",
        report, "xcb");
    EXPECT_EQ(run.exitcode, 0) << run.output;
    ASSERT_EQ(run.snapshots.size(), 1u) << run.output;
    ASSERT_EQ(value(run.snapshots[0], "screenshot"), "saved");
    const QImage shot(QString::fromStdString(path));
    const QRect view = rectof(value(run.snapshots[0], "viewarea"));
    ASSERT_TRUE(shot.rect().contains(view)) << value(run.snapshots[0], "viewarea");
    ASSERT_GT(view.height(), 200);

    constexpr int rows = 20;
    const std::vector<QRgb> top = columncolours(shot, view, 4, rows);
    const std::vector<QRgb> middle = columncolours(shot, view, view.height() / 4, rows);
    const std::vector<QRgb> bottom = columncolours(shot, view, view.height() - rows - 4, rows);
    for (size_t x = 0; x < top.size(); ++x) {
        EXPECT_EQ(top[x], middle[x]) << "at the view's top, column " << x;
        EXPECT_EQ(bottom[x], middle[x]) << "at the view's bottom, column " << x;
    }
}

} // namespace
