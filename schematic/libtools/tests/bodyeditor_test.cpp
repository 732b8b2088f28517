// The body editor's pin table: elements numbered past hidden pins, rows reordered with their
// selection, gaps and separators, names and types, and the bodies of the three layouts.

#include <gtest/gtest.h>

#include "schematic/libtools/bodyeditor.h"
#include "schematic/libtools/pininfo.h"
#include "schematic/libtools/tests/bodymaker.h"

namespace {

// Gives count pins named and numbered in order, P1/"1", P2/"2" and so on, each of type 1 and all
// in the given element.
std::vector<BODYPIN> pins(int count, int element = 0)
{
    std::vector<BODYPIN> made;
    for (int i = 1; i <= count; ++i)
        made.push_back({ "P" + std::to_string(i), std::to_string(i), 1, BODYPIN::PIN, element });
    return made;
}

// The rows as letters: names, "-" a gap, "*" a separator.
std::string shown(const BODYEDITOR& editor)
{
    std::string text;
    for (const BODYPIN& row : editor.getrows())
        text += (text.empty() ? "" : " ")
            + (row.kind == BODYPIN::GAP              ? std::string("-")
                    : row.kind == BODYPIN::SEPARATOR ? std::string("*")
                                                     : row.name);
    return text;
}

// Each row gives a pin count and the recorded drawing expected for each layout. The rectangle puts
// ceil(n/2) pins on the left and the rest mirrored on the right. Clockwise fills top, right,
// bottom, left, and anticlockwise fills left, bottom, right, top, with ceil(n/4) pins per side. So
// 9 pins give three per side on a 6x6 box, and the last side stays empty.
TEST(BodyEditor, TheLayoutsPlacePinsAroundTheirBodies)
{
    const struct {
        int count;
        const char* rectangle;
        const char* clockwise;
        const char* anticlockwise;
    } table[] = {
        { 1, "box 2x2: 0,-1@0", "box 4x4: 2,0@2700", "box 4x4: 0,-2@0" },
        { 2, "box 2x2: 0,-1@0 2,-1@0m", "box 4x4: 2,0@2700 4,-2@1800", "box 4x4: 0,-2@0 2,-4@900" },
        { 3, "box 2x3: 0,-1@0 0,-2@0 2,-1@0m", "box 4x4: 2,0@2700 4,-2@1800 2,-4@900",
            "box 4x4: 0,-2@0 2,-4@900 4,-2@1800" },
        { 4, "box 2x3: 0,-1@0 0,-2@0 2,-1@0m 2,-2@0m", "box 4x4: 2,0@2700 4,-2@1800 2,-4@900 0,-2@0",
            "box 4x4: 0,-2@0 2,-4@900 4,-2@1800 2,0@2700" },
        { 5, "box 2x4: 0,-1@0 0,-2@0 0,-3@0 2,-1@0m 2,-2@0m",
            "box 5x5: 2,0@2700 3,0@2700 5,-2@1800 5,-3@1800 3,-5@900",
            "box 5x5: 0,-2@0 0,-3@0 2,-5@900 3,-5@900 5,-3@1800" },
        { 6, "box 2x4: 0,-1@0 0,-2@0 0,-3@0 2,-1@0m 2,-2@0m 2,-3@0m",
            "box 5x5: 2,0@2700 3,0@2700 5,-2@1800 5,-3@1800 3,-5@900 2,-5@900",
            "box 5x5: 0,-2@0 0,-3@0 2,-5@900 3,-5@900 5,-3@1800 5,-2@1800" },
        { 7, "box 2x5: 0,-1@0 0,-2@0 0,-3@0 0,-4@0 2,-1@0m 2,-2@0m 2,-3@0m",
            "box 5x5: 2,0@2700 3,0@2700 5,-2@1800 5,-3@1800 3,-5@900 2,-5@900 0,-3@0",
            "box 5x5: 0,-2@0 0,-3@0 2,-5@900 3,-5@900 5,-3@1800 5,-2@1800 3,0@2700" },
        { 8, "box 2x5: 0,-1@0 0,-2@0 0,-3@0 0,-4@0 2,-1@0m 2,-2@0m 2,-3@0m 2,-4@0m",
            "box 5x5: 2,0@2700 3,0@2700 5,-2@1800 5,-3@1800 3,-5@900 2,-5@900 0,-3@0 0,-2@0",
            "box 5x5: 0,-2@0 0,-3@0 2,-5@900 3,-5@900 5,-3@1800 5,-2@1800 3,0@2700 2,0@2700" },
        { 9, "box 2x6: 0,-1@0 0,-2@0 0,-3@0 0,-4@0 0,-5@0 2,-1@0m 2,-2@0m 2,-3@0m 2,-4@0m",
            "box 6x6: 2,0@2700 3,0@2700 4,0@2700 6,-2@1800 6,-3@1800 6,-4@1800 4,-6@900 3,-6@900 2,-6@900",
            "box 6x6: 0,-2@0 0,-3@0 0,-4@0 2,-6@900 3,-6@900 4,-6@900 6,-4@1800 6,-3@1800 6,-2@1800" },
    };
    for (const auto& row : table) {
        // expected is indexed by the layout value, so the loop relies on RECTANGLE being 0 and the
        // three layouts following in this order.
        const char* expected[] = { row.rectangle, row.clockwise, row.anticlockwise };
        for (int layout = BODYEDITOR::RECTANGLE; layout <= BODYEDITOR::ANTICLOCKWISE; ++layout) {
            BODYEDITOR editor("CHIP", pins(row.count));
            ASSERT_EQ(editor.numbergroups(), 1);
            RECORDINGMAKER maker;
            std::vector<BODYPLACED> out;
            // Element 0 is the only one; makebody reports 1 and places one BODYPLACED per pin.
            EXPECT_EQ(editor.makebody(layout, 0, maker, out), 1);
            EXPECT_EQ(maker.drawn, expected[layout]) << row.count << " pins, layout " << layout;
            EXPECT_EQ(out.size(), size_t(row.count));
        }
    }
}

TEST(BodyEditor, WideNamesWidenTheBodyAndGapsInsideAnElementTakeAPlace)
{
    std::vector<BODYPIN> rows = pins(3);
    rows[0].name = "RESET"; // three pitches beyond two letters
    BODYEDITOR editor("CHIP", rows);
    // Each togglegap inserts a gap before the given row, so the rows become a gap, RESET, P2, a
    // gap, P3.
    editor.togglegap(2);
    editor.togglegap(0); // a gap before the first pin
    editor.numbergroups();
    RECORDINGMAKER maker;
    std::vector<BODYPLACED> out;
    editor.makebody(BODYEDITOR::RECTANGLE, 0, maker, out);
    // Four positions (the leading gap dropped): RESET, P2, a gap, P3.
    EXPECT_EQ(maker.drawn, "box 8x3: 0,-1@0 0,-2@0 8,-2@0m");
    maker.drawn.clear();
    editor.makebody(BODYEDITOR::CLOCKWISE, 0, maker, out);
    // Clockwise, the four positions take one side each: RESET on top, P2 on the right, the gap at
    // the bottom, P3 on the left.
    EXPECT_EQ(maker.drawn, "box 10x10: 5,0@2700 10,-5@1800 0,-5@0");
}

TEST(BodyEditor, HiddenPinsTakeNoPlaceAndCloseNoElement)
{
    std::vector<BODYPIN> rows = pins(2, 0);
    for (BODYPIN& power : pins(2, 1)) {
        power.type = BODYPIN_POWER;
        rows.push_back(power);
    }
    rows.push_back({ "Q", "9", 2, BODYPIN::PIN, 2 });
    BODYEDITOR editor("CHIP", rows);
    // The rows still list the hidden power pins, with a separator between elements.
    EXPECT_EQ(shown(editor), "P1 P2 * P1 P2 * Q");
    // The element of power pins alone runs on into the next.
    EXPECT_EQ(editor.numbergroups(), 2);
    std::vector<const BODYPIN*> second;
    editor.rowsof(1, second);
    // The second group holds the two power pins and Q.
    EXPECT_EQ(second.size(), 3u);
    RECORDINGMAKER maker;
    std::vector<BODYPLACED> out;
    EXPECT_EQ(editor.makebody(BODYEDITOR::RECTANGLE, 1, maker, out), 1);
    // Only Q is visible in that group, so the body matches the one-pin row of the layout table.
    EXPECT_EQ(maker.drawn, "box 2x2: 0,-1@0");
    // Shown, they count.
    editor.setoptions(0, 1);
    EXPECT_EQ(editor.numbergroups(), 3);
    EXPECT_EQ(editor.addpins(maker), 1);
    EXPECT_EQ(maker.calls[1], "type P1 1");
    EXPECT_EQ(maker.calls[5], "type P1 7");
    EXPECT_EQ(maker.calls[6], "number P1 1 1");
    EXPECT_EQ(maker.calls.back(), "pins done");
}

TEST(BodyEditor, AnElementWithoutPositionsMakesNothing)
{
    // No rows at all: makebody reports 0 and the maker records no call.
    BODYEDITOR editor("CHIP", {});
    RECORDINGMAKER maker;
    std::vector<BODYPLACED> out;
    EXPECT_EQ(editor.makebody(BODYEDITOR::RECTANGLE, 0, maker, out), 0);
    EXPECT_TRUE(maker.calls.empty());
}

TEST(BodyEditor, ReorderingMovesTheSelectionWithItsRows)
{
    // Moves shift the whole selection. "Up" from {1,3} swaps P2 with P1 and P4 with P3, giving
    // {0,2}. When a selected row already stands at the edge, nothing moves, not even the others.
    const struct {
        const char* why;
        void (BODYEDITOR::*move)(std::vector<int>&);
        std::vector<int> selection;
        const char* rows;
        std::vector<int> after;
    } table[] = {
        { "to the top", &BODYEDITOR::totop, { 2, 4 }, "P3 P5 P1 P2 P4", { 0, 1 } },
        { "to the bottom", &BODYEDITOR::tobottom, { 0, 2 }, "P2 P4 P5 P1 P3", { 3, 4 } },
        { "up", &BODYEDITOR::up, { 1, 3 }, "P2 P1 P4 P3 P5", { 0, 2 } },
        { "up, stopped at the top", &BODYEDITOR::up, { 0, 3 }, "P1 P2 P3 P4 P5", { 0, 3 } },
        { "down", &BODYEDITOR::down, { 1, 3 }, "P1 P3 P2 P5 P4", { 2, 4 } },
        { "down, stopped at the bottom", &BODYEDITOR::down, { 1, 4 }, "P1 P2 P3 P4 P5", { 1, 4 } },
    };
    for (const auto& row : table) {
        BODYEDITOR editor("CHIP", pins(5));
        std::vector<int> selection = row.selection;
        (editor.*row.move)(selection);
        EXPECT_EQ(shown(editor), row.rows) << row.why;
        EXPECT_EQ(selection, row.after) << row.why;
    }
}

TEST(BodyEditor, ThreeGapClicksInsertConvertAndRemove)
{
    BODYEDITOR editor("CHIP", pins(2));
    const char* steps[] = { "P1 - P2", "P1 * P2", "P1 P2" };
    for (const char* step : steps) {
        // Row 1 is clicked each time, so the second click acts on the gap the first one inserted,
        // and the third on the separator the second one made.
        editor.togglegap(1);
        EXPECT_EQ(shown(editor), step);
    }
}

TEST(BodyEditor, NamesAndTypesGoToTheSelectedPinsAndTheirNamesakes)
{
    BODYEDITOR editor("CHIP", pins(4));
    editor.togglegap(1); // P1 - P2 P3 P4
    // Rows 2 and 3 are P2 and P3, shifted down by the gap.
    editor.rename({ 2, 3 }, "VCC");
    EXPECT_EQ(shown(editor), "P1 - VCC VCC P4");
    // A gap among the selection keeps its type; every pin named VCC is typed.
    editor.settype({ 1, 2 }, BODYPIN_POWER);
    const std::vector<BODYPIN>& rows = editor.getrows();
    // Row 1 is the gap, and it still reads BODYPIN_NC after the call.
    EXPECT_EQ(rows[1].type, BODYPIN_NC);
    EXPECT_EQ(rows[2].type, BODYPIN_POWER);
    EXPECT_EQ(rows[3].type, BODYPIN_POWER);
    EXPECT_EQ(rows[4].type, 1);
    // An unnamed pin types only itself.
    editor.rename({ 0, 4 }, "");
    editor.settype({ 0 }, 3);
    EXPECT_EQ(rows[0].type, 3);
    // Row 4 also has an empty name but is not typed along with row 0, so an empty name makes no
    // namesakes.
    EXPECT_EQ(rows[4].type, 1);
}

TEST(BodyEditor, APinFileNamesThePinsByTheirNumbers)
{
    PININFO info;
    // The fixture path is built from VKT_TEST_SOURCE_DIR, and load reports 1 on success.
    ASSERT_EQ(info.load((std::string(VKT_TEST_SOURCE_DIR) + "/fixtures/pinscript.txt").c_str()), 1);
    BODYEDITOR editor("FPGA",
        { { "A", "p12", 1, BODYPIN::PIN, 0 }, { "B", "44", 1, BODYPIN::PIN, 0 },
            { "C", "5", 1, BODYPIN::PIN, 0 } });
    EXPECT_EQ(editor.applypininfo(info), 1);
    // A and B take their names from the file by their numbers "p12" and "44"; C's number 5 gets
    // nothing, so C keeps its name.
    EXPECT_EQ(shown(editor), "CLK DATA[3] C");
}

} // namespace
