/*
 * Writes a CTS, a BOX and a POINT to a RAMFILE and checks their 36 bytes. It reads them back with
 * the file unit at 10, so coordinates come back ten times larger while angle and mirror word are
 * unchanged. A copy cut to 10 bytes must refuse a CTS and leave it untouched.
 */
#include <gtest/gtest.h>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "platform/ombrel/geomfile.h"

namespace {

TEST(GeomFile, PlacementsBoxesAndPointsReadBackScaledAndRefuseWhenCut)
{
    RAMFILE f;
    ASSERT_TRUE(vfwrite(CTS(POINT(10, -20), 900, 2), f) && vfwrite(BOX(1, 2, 3, 4), f) && vfwrite(POINT(-7, 8), f));
    EXPECT_EQ(f.length, 12 + 16 + 8);
    // fileunit is global; it is set back to 1 before the checks so that later reads are unscaled.
    fileunit = 10;
    f.rewind();
    CTS cts;
    BOX box;
    POINT point;
    ASSERT_TRUE(vfread(cts, f) && vfread(box, f) && vfread(point, f));
    fileunit = 1;
    EXPECT_EQ(cts, CTS(POINT(100, -200), 900, 2));
    EXPECT_EQ(box, BOX(10, 20, 30, 40));
    EXPECT_EQ(point, POINT(-70, 80));

    // Ten bytes hold both coordinates but not the angle and mirror word, so the read fails partway
    // through.
    RAMFILE cut(f.buffer, 10);
    CTS untouched(POINT(5, 5));
    EXPECT_FALSE(vfread(untouched, cut));
    EXPECT_EQ(untouched, CTS(POINT(5, 5)));
}

} // namespace
