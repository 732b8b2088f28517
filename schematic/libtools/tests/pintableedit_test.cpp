/*
 * Tests the editing operations on the pin table built from pin entries: adding and removing
 * element columns, moving the edit to the next editable cell, copying and pasting pin information,
 * and making swap groups. It also covers applying imported assignments and loading a pin file
 * through a package session. Each test builds its table with fillpintable over entries, then edits
 * table and entries together, because the operations change both, e.g. element ranges and the
 * column count.
 */
#include "schematic/libtools/pintableedit.h"

#include "platform/hulvane/pinout.h"
#include "schematic/libtools/packagingtable.h"
#include "schematic/libtools/pinimport.h"
#include "schematic/libtools/tests/packagefixture.h"

#include <gtest/gtest.h>

namespace {

struct TABLE {
    // Adds one entry per pin with elements - 1 as the zero-based last element, then builds one row
    // per entry with a cell per element.
    TABLE(const std::vector<PINSPEC>& pins, int elements)
    {
        addentries(entries, pins, elements - 1);
        fillpintable(table, entries, nullptr, elements);
    }
    // The row's cells, each followed by '|', e.g. "2||2|2|" for four cells with the second one
    // empty.
    std::string cells(int row) const
    {
        std::string text;
        for (const std::string& cell : table.rows[static_cast<size_t>(row)].cells)
            text += cell + "|";
        return text;
    }
    PINENTRIES entries;
    PINTABLE table;
};

} // namespace

TEST(PinTableEdit, ElementColumnsShiftEveryRange)
{
    TABLE t({ { "A", "1" }, { "B", "2" } }, 3);
    t.entries[0].firstelement = 1; // A lies in B and C only
    // Rebuilds the rows so the narrowed range shows as "---" in the first column.
    fillpintable(t.table, t.entries, nullptr, 3);
    // Duplicating column 0 adds a column at index 1. A's range 1..2 lies after it and moves to
    // 2..3, and the new column starts empty for B.
    duplicateelement(t.table, t.entries, 0);
    EXPECT_EQ(t.table.elements, 4);
    EXPECT_EQ(t.entries[0].firstelement, 2);
    EXPECT_EQ(t.entries[0].lastelement, 3);
    EXPECT_EQ(t.cells(0), "---|---|1|1|") << "the new column is outside A's range";
    EXPECT_EQ(t.entries[1].lastelement, 3);
    EXPECT_EQ(t.cells(1), "2||2|2|");
    // Removing column 2, the first of A's range 2..3, shrinks the range to 2..2 instead of moving
    // it.
    removeelement(t.table, t.entries, 2);
    EXPECT_EQ(t.table.elements, 3);
    EXPECT_EQ(t.entries[0].firstelement, 2);
    EXPECT_EQ(t.entries[0].lastelement, 2);
    EXPECT_EQ(t.cells(0), "---|---|1|");
}

TEST(PinTableEdit, EditsMoveToTheNextEditableCell)
{
    // Three rows and two elements: the editable cells are (0,0), (2,0), (0,1) and (1,1), and
    // direction 0 is down, 1 up, 2 right and 3 left, as the cases below show.
    TABLE t({ { "A", "" }, { "B", "" }, { "C", "" } }, 2);
    t.table.rows[1].cells[0] = NOTINELEMENT; // B is not in element A
    t.table.rows[2].common = 1; // C shows its first cell across both
    struct MOVE {
        int row, element, direction, torow, toelement;
    };
    const MOVE moves[] = {
        { 0, 0, 0, 2, 0 }, // down skips "---"
        { 2, 0, 0, 0, 1 }, // past the last row to the next column
        { 0, 1, 0, 1, 1 },
        { 1, 1, 0, 0, 0 }, // C's second cell is not its own; after the last column the first
        { 0, 0, 1, 1, 1 }, // up from the top: the last row of the column before
        { 0, 0, 2, 0, 1 }, // right
        { 0, 1, 2, 1, 1 }, // after the last column, the next row
        { 1, 1, 2, 2, 0 }, { 2, 0, 2, 0, 0 }, // wraps to the first row
        { 0, 0, 3, 2, 0 }, // left from the start: the last row's last editable cell
    };
    for (const MOVE& m : moves) {
        int row = m.row;
        int element = m.element;
        SCOPED_TRACE(
            std::to_string(m.row) + "," + std::to_string(m.element) + " dir " + std::to_string(m.direction));
        // nextcell moves row and element in place and returns true when it reaches another
        // editable cell.
        EXPECT_TRUE(t.table.nextcell(row, element, m.direction));
        EXPECT_EQ(row, m.torow);
        EXPECT_EQ(element, m.toelement);
    }
    TABLE single({ { "A", "" } }, 1);
    int row = 0;
    int element = 0;
    EXPECT_FALSE(single.table.nextcell(row, element, 0)) << "the only cell: the edit stays";
}

TEST(PinTableEdit, CopiedPinInformationPastesIntoEditableCellsOnly)
{
    TABLE from({ { "A", "" }, { "B", "" } }, 2);
    from.table.rows[0].cells = { "1", "8" };
    from.table.rows[1].cells = { "2", "9" };
    // Rows are copied in table order whatever the selection order, as one tab-separated line per
    // pin holding its name, three fields and its cells.
    const std::string copied = copypininformation(from.table, { 1, 0 });
    EXPECT_EQ(copied, "A\tN\tN\tInput\t1\t8\nB\tN\tN\tInput\t2\t9\n");

    TABLE to({ { "X", "" }, { "Y", "" }, { "Z", "" } }, 2);
    to.table.rows[1].cells[1] = NOTINELEMENT;
    to.table.rows[2].entry->suppressed = 1;
    addpin(to.table, to.entries);
    // Rows 0 and 1 receive the two copied lines in order, even though row 3 was selected first.
    pastepininformation(to.table, to.entries, { 3, 1, 0 }, copied);
    EXPECT_EQ(to.cells(0), "1|8|");
    EXPECT_EQ(to.cells(1), "2|---|") << "no pad goes into ---";
    EXPECT_EQ(to.table.rows[0].pin, "X") << "a symbol pin keeps its name";

    // Lines pair with rows in order even when a row refuses: the suppressed row 2 uses up the Q
    // line, so row 3 takes VDD.
    pastepininformation(to.table, to.entries, { 2, 3 }, "Q\tY\tY\tPower\t5\t5\nVDD\tY\tY\tPower\t7\t7\n");
    EXPECT_EQ(to.cells(2), "||") << "a suppressed row takes nothing";
    EXPECT_EQ(to.table.rows[3].pin, "VDD") << "a pin of no element takes the name";
    EXPECT_EQ(to.table.celltext(3, COLUMN_FIRSTELEMENT + 1), "7") << "a common row shows its first cell";
}

TEST(PinTableEdit, SwapGroupsRefuseHiddenAndGroupedPins)
{
    TABLE t({ { "A", "" }, { "B", "" }, { "C", "" }, { "VCC", "", 0, nullptr, 1 } }, 1);
    int id = 0;
    std::string error;
    // Returns the group text with the names in table order, not selection order; -1 means no
    // existing group is being replaced.
    EXPECT_EQ(makeswapgroup(t.table, { 1, 0 }, -1, id, error), "A, B");
    t.table.swaps = { "A, B" };
    EXPECT_EQ(makeswapgroup(t.table, { 1, 2 }, -1, id, error), "");
    // On refusal the group text is empty, and id and error carry the message.
    EXPECT_EQ(id, 19004);
    EXPECT_EQ(error.find("«L»Pin 'B' is already marked as swapped."), 0u);
    EXPECT_EQ(makeswapgroup(t.table, { 1, 2 }, 0, id, error), "B, C")
        << "the group it replaces does not count";
    // A hidden pin in the selection is refused even when no pin in it is already grouped.
    EXPECT_EQ(makeswapgroup(t.table, { 2, 3 }, -1, id, error), "");
    EXPECT_EQ(error, "The hidden pin ('VCC') cannot be marked as swapable.");
}

TEST(PinImport, AssignmentsApplyAndMissingPinsAreErrors)
{
    TABLE t({ { "CLK", "1" }, { "DATA", "2" }, { "RESET", "" } }, 1);
    std::vector<std::string> log;
    const std::vector<PININFO::PINASSIGN> pins = { { "DATA", "1" }, { "CLK", "P12" }, { "NOPE", "P3" } };
    // Returns 0 because of the two errors, yet applies every pin it can find. The log lists the
    // assignments in file order and then the pin left without a number.
    EXPECT_EQ(applypinassignments(t.table, t.entries, pins, log), 0);
    EXPECT_EQ(log,
        (std::vector<std::string> { "Pin 'DATA' reassigned from number '2' to number '1'",
            "Pin 'CLK' assigned to number 'P12'", "Error: Missing pin 'NOPE', number 'P3'",
            "Error: Pin 'RESET' not assigned to a number" }));
    EXPECT_EQ(t.entries[0].number, "P12") << "the rest is applied";
    EXPECT_EQ(t.entries[1].number, "1");
}

TEST(PinImport, AFileThatCannotBeReadChangesNothing)
{
    PACKAGINGS packagings;
    PINENTRIES entries;
    std::string defaultname;
    RECORDINGPROMPTS prompts;
    // RECORDINGPROMPTS keeps what the session tells the user in told, so the failure message can
    // be checked.
    PACKAGESESSION session(packagings, entries, defaultname, prompts);
    addentries(entries, { { "A", "1" } }, 0);
    auto pinout = std::make_unique<PINOUT>("SO8");
    ASSERT_EQ(pinout->compile("*PINOUT SO8\n{ELEMENTS=1}\n{PIN \"A\" = 5}\n", nullptr), 1);
    packagings.push_back(std::make_unique<PACKAGING>("SO8", nullptr, nullptr, pinout.release(), 1));
    // Shows packaging 0 so that session.table holds SO8's pad for A before the load is tried.
    showpackaging(session, 0, 0, 0);
    // The missing file is refused with one message, and the packaging and the shown table stay as
    // they were.
    EXPECT_EQ(loadpininfo(session, "missing.txt"), 0);
    ASSERT_EQ(prompts.told.size(), 1u);
    EXPECT_EQ(prompts.told[0].substr(0, 25), "The Script Loader did not");
    ASSERT_NE(packagings[0]->pinout, nullptr) << "the packaging keeps its pinout";
    EXPECT_EQ(session.table.rows[0].cells[0], "5");
}
