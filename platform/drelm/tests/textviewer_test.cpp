/*
 * Tests TEXTVIEWER through its window handle and its text. Lines gather while the window is
 * hidden, and WM_CLOSE only hides it. A selection matches whole words with case. settext, settitle
 * and setsaving replace what they name.
 */
#include <filesystem>

#include "platform/drelm/fileselector.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/drelm/textviewer.h"
#include "platform/win/messagequeue.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "testsupport/temp_folder.h"

using namespace drelmtest;

TEST(TextViewer, LinesCollectWhileTheWindowIsHiddenAndClosingOnlyHidesIt)
{
    Started started;
    TEXTVIEWER viewer("Internal Errors", 78);
    ASSERT_NE(viewer.gethwnd(), nullptr);
    // 32 bytes hold the title; GetWindowTextA truncates anything longer.
    char title[32] = {};
    GetWindowTextA(viewer.gethwnd(), title, sizeof title);
    EXPECT_STREQ(title, "Internal Errors");
    EXPECT_FALSE(viewer.isvisible());
    viewer.append("Cannot find bitmap 'tb_x'.");
    viewer.append("Ünïcode line");
    EXPECT_EQ(viewer.text(), "Cannot find bitmap 'tb_x'.\nÜnïcode line");
    viewer.open();
    EXPECT_TRUE(viewer.isvisible());
    RECT client {};
    GetClientRect(viewer.gethwnd(), &client);
    // A lower bound only: 78 columns of more than five pixels each.
    EXPECT_GT(client.right, 78 * 5) << "room for the columns";
    SendMessageA(viewer.gethwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(viewer.isvisible());
    // The handle still names a window after the close, so later appends land in it.
    EXPECT_TRUE(IsWindow(viewer.gethwnd()));
    viewer.append("after");
    // The text after the last line feed is the newest line.
    EXPECT_EQ(viewer.text().substr(viewer.text().rfind('\n') + 1), "after");
}

TEST(TextViewer, ASelectionTakesTheFirstWholeWordInItsCase)
{
    Started started;
    TEXTVIEWER viewer("Package Allocation", 40);
    viewer.append("Part U1:A");
    viewer.append("Device LU1:A u1:a U1:A");
    // The first whole-word "U1:A" is the one in "Part U1:A"; "LU1:A" does not count.
    ASSERT_TRUE(viewer.select("U1:A"));
    EXPECT_EQ(viewer.selection(), "U1:A");
    ASSERT_TRUE(viewer.select("u1:a"));
    EXPECT_EQ(viewer.selection(), "u1:a") << "the case counts";
    EXPECT_FALSE(viewer.select("Par")) << "part of a word is no match";
    EXPECT_FALSE(viewer.select(""));
}

TEST(TextViewer, ANewTextReplacesTheOldAndKeepsTheNameItIsSavedUnder)
{
    Started started;
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("reports");
    TEXTVIEWER viewer("NETLIST", 80);
    // With no selector set, nothing is saved and no dialog opens.
    EXPECT_EQ(viewer.save(), 0) << "without a selector nothing can be saved";
    viewer.append("first report");
    viewer.settext("R1 1 2 10k\nC1 2 0 1u");
    viewer.settitle("ELECTRICAL RULES CHECK");
    EXPECT_EQ(viewer.text(), "R1 1 2 10k\nC1 2 0 1u");
    char title[40] = {};
    GetWindowTextA(viewer.gethwnd(), title, sizeof title);
    EXPECT_STREQ(title, "ELECTRICAL RULES CHECK");

    FILESELECTOR selector("Electrical Rules Check", "ERC files/*.ERC/All Files/*.*", "ERC");
    // towindowspath puts the temporary path into Windows form before it is proposed.
    const std::string proposed = towindowspath((folder / "amplifier.ERC").string());
    viewer.setsaving(&selector, proposed.c_str());
    EXPECT_EQ(viewer.getsavename(), proposed);
}
