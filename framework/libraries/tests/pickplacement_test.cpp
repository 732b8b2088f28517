/*
 * Tests two sets of placement helpers for the pick dialogs. The first is pullontoarea, which moves
 * a stored rectangle onto a work area. The second is the pair that saves a dialog's geometry as a
 * WINDOWPLACEMENT record under "Window Positions" and loads it back. The registry test runs in
 * PickDialogTest, whose SetUp gives each test a registry branch of its own.
 */
#include "framework/libraries/pickplacement.h"

#include "framework/libraries/tests/picktest.h"
#include "platform/win/structs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <array>

namespace {

std::array<LONG, 4> corners(const RECT& r)
{
    return { r.left, r.top, r.right, r.bottom };
}

TEST(PickPlacement, AStoredRectangleIsPulledOntoTheArea)
{
    // The test expects each rectangle to be shifted, keeping its size, until it lies inside, and a
    // side longer than the area to be cut. For "below moves up", the bottom of 900 overshoots 768
    // by 132, so the top moves from 500 to 368.
    const RECT area { 0, 0, 1024, 768 };
    const struct {
        const char* what;
        RECT stored;
        RECT placed;
    } cases[] = {
        { "inside stays", { 100, 100, 600, 500 }, { 100, 100, 600, 500 } },
        { "below moves up", { 100, 500, 600, 900 }, { 100, 368, 600, 768 } },
        { "right moves left", { 700, 100, 1200, 500 }, { 524, 100, 1024, 500 } },
        { "taller than the area is cut", { 0, 100, 500, 1000 }, { 0, 0, 500, 768 } },
        { "up no further than the top", { 10, 50, 500, 1000 }, { 10, 0, 500, 768 } },
        { "above moves down", { 100, -300, 600, 100 }, { 100, 0, 600, 400 } },
        { "left of the area moves right", { -900, 100, -100, 500 }, { 0, 100, 800, 500 } },
    };
    for (const auto& c : cases) {
        RECT r = c.stored;
        pullontoarea(r, area);
        EXPECT_EQ(corners(r), corners(c.placed)) << c.what;
    }
}

using PickPlacementStore = picktest::PickDialogTest;

TEST_F(PickPlacementStore, OnlyAWholeRecordIsApplied)
{
    QDialog dialog;
    dialog.setGeometry(10, 20, 300, 200);
    ASSERT_EQ(savepickplacement(dialog, "Pick Things"), 1);
    WINDOWPLACEMENT stored {};
    // 44 bytes is sizeof(WINDOWPLACEMENT). The right edge is 310: the saved x of 10 plus the width
    // of 300.
    ASSERT_EQ(reg_getbin("Window Positions", "Pick Things", &stored, sizeof stored), 44);
    EXPECT_EQ(stored.length, 44u);
    EXPECT_EQ(stored.rcNormalPosition.right, 310);

    dialog.setGeometry(50, 60, 100, 100);
    ASSERT_EQ(loadpickplacement(dialog, "Pick Things"), 1);
    EXPECT_EQ(dialog.geometry(), QRect(10, 20, 300, 200));

    stored.length = 40;
    ASSERT_EQ(reg_putbin("Window Positions", "Bad Length", &stored, sizeof stored), 1);
    ASSERT_EQ(reg_putbin("Window Positions", "Short", &stored, 40), 1);
    // Three records must each be refused and leave the geometry loaded above: one of full size
    // whose length field says 40, one only 40 bytes long, and a name never written.
    for (const char* name : { "Bad Length", "Short", "Missing" }) {
        EXPECT_EQ(loadpickplacement(dialog, name), 0) << name;
        EXPECT_EQ(dialog.geometry(), QRect(10, 20, 300, 200)) << name;
    }
}

} // namespace
