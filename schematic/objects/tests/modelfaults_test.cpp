/*
 * Tests how a reported fault travels. It goes to the innermost FAULTCOLLECTOR still in scope.
 * Whatever a collector still holds when it ends passes to the next collector out. With no
 * collector left, it reaches the handler that the installed MODELSERVICESCOPE supplies.
 */
#include "schematic/objects/modelfaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/objects/modelservices.h"

namespace {

// Global, so the test clears it first.
std::vector<std::string> handled;

// Joins id and formatted text, so that fault 2 with "outer %s" and "first" reads "2:outer first".
std::vector<std::string> texts(const MODELFAULTS& faults)
{
    std::vector<std::string> all;
    for (const MODELFAULT& fault : faults)
        all.push_back(std::to_string(fault.id) + ":" + fault.text);
    return all;
}

TEST(ModelFaults, TheInnermostCollectorTakesThemAndWhatItLeavesGoesOutwardThenToTheHandler)
{
    handled.clear();
    MODELSERVICESCOPE installed;
    installed->faulthandler = [](const MODELFAULT& fault) { handled.push_back(fault.text); };
    reportfault(1, "alone %d", 1);
    {
        FAULTCOLLECTOR outer;
        reportfault(2, "outer %s", "first");
        {
            FAULTCOLLECTOR inner;
            reportfault(3, "inner taken");
            EXPECT_EQ(texts(inner.take()), std::vector<std::string> { "3:inner taken" });
            reportfault(4, "inner left");
        }
        // take() emptied the inner collector of fault 3, so only fault 4 went outward when the
        // inner collector ended.
        EXPECT_EQ(texts(outer.faults()), (std::vector<std::string> { "2:outer first", "4:inner left" }));
        EXPECT_EQ(handled, std::vector<std::string> { "alone 1" });
    }
    // The outer collector's faults reach the handler only once it ends, after the fault reported
    // with no collector.
    EXPECT_EQ(handled, (std::vector<std::string> { "alone 1", "outer first", "inner left" }));
}

} // namespace
