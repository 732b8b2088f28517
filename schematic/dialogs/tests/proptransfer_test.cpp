// The property text split between the component dialog's rows and its text, and joined again.

#include <gtest/gtest.h>

#include "platform/hulvane/propdef.h"
#include "schematic/dialogs/proptransfer.h"

namespace {

TEST(PropTransfer, RowsTakeTheFirstLineOfTheirPropertyAboveTheFirstHeader)
{
    // Names match without case ("a" finds "A=1"). Only the first line for a name above "*SEC" is
    // pulled: "A=3" and "B=5" stay in rest, and "D" gives no row. Braces "{B=2}" give value 2 with
    // visibility 3, and " C = 4 " is trimmed to 4. The anchor counts the rest lines before the
    // pulled line: "A=3" precedes C, so 1.
    const PROPSPLIT split = splitprops("A=1\n{B=2}\nA=3\n C = 4 \n*SEC\nB=5\n", { "a", "B", "C", "D" });
    ASSERT_EQ(split.pulled.size(), 3u);
    EXPECT_EQ(split.pulled[0].line, "A=1");
    EXPECT_EQ(split.pulled[1].value, "2");
    EXPECT_EQ(split.pulled[1].visibility, 3);
    EXPECT_EQ(split.pulled[2].value, "4");
    EXPECT_EQ(split.pulled[2].anchor, 1u);
    EXPECT_EQ(split.rest, "A=3\n*SEC\nB=5\n");
}

TEST(PropTransfer, JoiningPutsEachLineBackInItsPlace)
{
    const char* text = "A=1\nX=0\n{B=}2\n*SEC\nA=9\n";
    // The braces set the visibility: "{B=}2" is 1, "A={5}" is 2 and "{N=7}" is 3. A row with an
    // empty value writes no line. A new row goes at the end of the part above "*SEC". When rest is
    // empty, rows are appended. Each row stays after the rest line it followed, so "{B=}2" lands
    // between "X=0" and the gained "Y=1".
    const PROPSPLIT split = splitprops(text, { "A", "B", "N" });
    const struct {
        const char* why;
        const char* rest;
        std::vector<ROWVALUE> rows;
        const char* joined;
    } table[] = {
        { "unchanged", "X=0\n*SEC\nA=9\n", { { "A", "1", 0 }, { "B", "2", 1 }, { "N", "", 0 } }, text },
        { "a value and a visibility changed", "X=0\n*SEC\nA=9\n", { { "A", "5", 2 }, { "B", "2", 0 } },
            "A={5}\nX=0\nB=2\n*SEC\nA=9\n" },
        { "emptied, and a new one at the end of the default part", "X=0\n*SEC\nA=9\n",
            { { "A", "", 0 }, { "B", "2", 1 }, { "N", "7", 3 } }, "X=0\n{B=}2\n{N=7}\n*SEC\nA=9\n" },
        { "the text lost its lines", "", { { "A", "1", 0 }, { "B", "2", 1 } }, "A=1\n{B=}2\n" },
        { "the text gained one", "X=0\nY=1\n*SEC\nA=9\n", { { "A", "1", 0 }, { "B", "2", 1 } },
            "A=1\nX=0\n{B=}2\nY=1\n*SEC\nA=9\n" },
    };
    for (const auto& row : table)
        EXPECT_EQ(joinprops(split, row.rest, row.rows), row.joined) << row.why;
}

TEST(PropTransfer, ATextWithoutItsLastLineFeedKeepsThat)
{
    // Without a final line feed the rest is "X=0", and the joined text still ends without one. An
    // empty text with an empty row joins to an empty text.
    const PROPSPLIT split = splitprops("X=0\nA=1", { "A" });
    EXPECT_EQ(split.rest, "X=0");
    EXPECT_EQ(joinprops(split, split.rest, { { "A", "1", 0 } }), "X=0\nA=1");
    EXPECT_EQ(joinprops(splitprops("", { "A" }), "", { { "A", "", 0 } }), "");
}

TEST(PropTransfer, DefaultDefinitionsServeThePropertiesTheDeviceDoesNotDefine)
{
    auto def = [](const char* name, int editmode = 0) {
        PROPDEF made;
        made.name = name;
        made.editmode = editmode;
        return made;
    };
    std::vector<PROPDEF> defs { def("TOL") };
    // "tol" is skipped because TOL is already defined, whatever its case. STOCK appears only below
    // "*SEC", and CODE is in INDEXMODE, so neither is added although the text sets both; only
    // PACKAGE is added.
    adddefaultdefs(defs, { def("tol"), def("PACKAGE"), def("STOCK"), def("CODE", PROPDEF::INDEXMODE) },
        "TOL=5%\nPACKAGE=DIL8\nCODE=1\n*SEC\nSTOCK=3\n");
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[1].name, "PACKAGE");
}

} // namespace
