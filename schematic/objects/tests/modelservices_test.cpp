#include "schematic/objects/modelservices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/objects/modelfaults.h"
#include "schematic/objects/tests/testobjects.h"

namespace {

std::vector<std::string> heard;

TEST(ModelServices, EachScopePutsBackWhatStoodBeforeItWhateverItChanged)
{
    heard.clear();
    MODELSERVICESCOPE outer;
    outer->faulthandler = [](const MODELFAULT& fault) { heard.push_back("outer " + fault.text); };
    {
        MODELSERVICESCOPE inner;
        inner->faulthandler = [](const MODELFAULT& fault) { heard.push_back("inner " + fault.text); };
        inner->dotfactory = newjunction;
        reportfault(0, "one");
        {
            const MODELSERVICESCOPE none { MODELSERVICES {} };
            EXPECT_EQ(modelservices().faulthandler, nullptr) << "a whole record installs its nulls too";
            EXPECT_EQ(modelservices().dotfactory, nullptr);
        }
        EXPECT_EQ(modelservices().dotfactory, newjunction);
        reportfault(0, "two");
    }
    EXPECT_EQ(modelservices().dotfactory, nullptr);
    reportfault(0, "three");
    EXPECT_EQ(heard, (std::vector<std::string> { "inner one", "inner two", "outer three" }));
}

} // namespace
