/*
 * Checks getpinnum, which finds a pin name in a list of name:number entries split by commas or
 * semicolons, ignoring blanks and case. A name may hold a colon, an entry without a number is not
 * found, and a null list finds nothing.
 */
#include "platform/hulvane/pinnums.h"

#include <gtest/gtest.h>

namespace {

TEST(PinNums, NamesFindTheirNumbersAcrossBothSeparators)
{
    const char* list = " IN+ : 3, in-:2;CLK:IN:7 ,EMPTY:";
    const struct {
        const char* name;
        int found;
        const char* number;
    } table[] = {
        { "IN+", 1, "3" },
        { "IN-", 1, "2" },
        { "clk:in", 1, "7" },
        { "EMPTY", 0, "" },
        { "OUT", 0, "" },
        { "", 0, "" },
    };
    for (const auto& row : table) {
        std::string number;
        EXPECT_EQ(getpinnum(list, row.name, number), row.found) << row.name;
        EXPECT_EQ(row.found ? number : std::string(), row.number) << row.name;
    }
    std::string number;
    EXPECT_EQ(getpinnum(nullptr, "A", number), 0);
}

} // namespace
