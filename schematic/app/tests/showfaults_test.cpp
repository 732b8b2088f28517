// The module tells what the model reported in one error box once the work is done.

#include "schematic/app/showfaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/app/tests/recordedboxes.h"

namespace {

std::vector<std::string>& boxes = RECORDEDBOXES::texts;

TEST(ShowFaults, TheFaultsOfOnePieceOfWorkAreToldInOneBoxAfterIt)
{
    RECORDEDBOXES recorded;
    {
        SHOWNFAULTS faults;
        for (const char* device : { "RES", "CAP", "RES", "RES" })
            reportfault(9246, "Device '%s' used but not in library.", device);
        EXPECT_TRUE(boxes.empty()) << "nothing is shown while the work goes on";
    }
    EXPECT_EQ(boxes,
        std::vector<std::string> { "Device 'RES' used but not in library. (3 times)\n\nDevice 'CAP' used "
                                   "but not in library." });

    boxes.clear();
    showfaults({});
    EXPECT_TRUE(boxes.empty());

    // More than the box holds: what does not fit is counted.
    MODELFAULTS many;
    for (int i = 0; i < 40; ++i)
        many.push_back({ 9246, "Device 'PART" + std::to_string(i) + "' used but not in library." });
    showfaults(many);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(boxes[0].size(), 1023u);
    EXPECT_EQ(boxes[0].rfind("Device 'PART0' used", 0), 0u);
    EXPECT_NE(boxes[0].find(" more not shown)"), std::string::npos) << boxes[0];
}

} // namespace
