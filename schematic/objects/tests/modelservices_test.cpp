/*
 * Tests MODELSERVICESCOPE, which installs a MODELSERVICES record for its own lifetime and puts
 * back the earlier record when it ends. Objects reach the fault handler and the view device only
 * through whichever record is installed at the time of the call. The view test shows that once its
 * scope ends, drawing goes nowhere, even though the device object itself still exists.
 */
#include "schematic/objects/modelservices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/casq/tests/recordingdevice.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/viewdevice.h"

namespace {

// Global, so the test clears it first.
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
            // A scope built from a whole record replaces every member, including those set by
            // enclosing scopes, so both members read null here.
            const MODELSERVICESCOPE none { MODELSERVICES {} };
            EXPECT_EQ(modelservices().faulthandler, nullptr) << "a whole record installs its nulls too";
            EXPECT_EQ(modelservices().dotfactory, nullptr);
        }
        // Ending the empty scope restores the inner record, dotfactory included.
        EXPECT_EQ(modelservices().dotfactory, newjunction);
        reportfault(0, "two");
    }
    // The outer record is back, and outer never set a dotfactory.
    EXPECT_EQ(modelservices().dotfactory, nullptr);
    reportfault(0, "three");
    // Each fault went to the handler installed at the moment it was reported.
    EXPECT_EQ(heard, (std::vector<std::string> { "inner one", "inner two", "outer three" }));
}

// The editing layer's view device as a test stands it in: every device draws on one recorder.
class RECORDINGVIEW final : public IVIEWDEVICE {
public:
    // Every call draws on the one recorder, so the figure count shows whether anything was drawn.
    VGDVC* surface(APPLNVIEWDVC*) override { return &drawn; }
    GSTYLE highlightstyle(APPLNVIEWDVC*, COLORREF colour) override { return GSTYLE(colour, PENSTYLE_SOLID); }
    // A fixed point unlike POINT(), so the test can tell the installed device from the fallback.
    POINT pointer(APPLNVIEWDVC*) override { return POINT(7, 9); }
    int isleftbuttondown(APPLNVIEWDVC*) override { return 1; }
    int isrightbuttondown(APPLNVIEWDVC*) override { return 0; }
    void setcursortype(APPLNVIEWDVC*, const char*, int) override { }

    casqtest::RECORDINGDVC drawn;
};

TEST(ModelServices, ObjectsMeetTheViewDeviceOnlyWhileItsScopeStands)
{
    RECORDINGVIEW view;
    // The recorder has to be opened, begun, mapped and given a window covering the block before it
    // records any figure.
    view.drawn.openoutput(nullptr);
    ASSERT_EQ(view.drawn.begin(), 1);
    view.drawn.setmapping(1, 1, 1, 0, 0);
    view.drawn.setwindow(BOX(0, 0, 100000, 100000));
    BLOCK block(BOX(1000, 1000, 2000, 2000));
    {
        MODELSERVICESCOPE installed;
        installed->viewdevice = &view;
        EXPECT_EQ(viewdevice().pointer(nullptr), POINT(7, 9));
        block.highlight(nullptr, HCURSOR_OBJECT);
        EXPECT_EQ(view.drawn.recorder.figures.size(), 1u) << "the highlight's box, on the installed device";
    }
    EXPECT_EQ(modelservices().viewdevice, nullptr);
    // With no device installed, viewdevice() still answers, with a default point and a null
    // surface, so highlight has nothing to draw on.
    EXPECT_EQ(viewdevice().pointer(nullptr), POINT());
    EXPECT_EQ(viewdevice().surface(nullptr), nullptr);
    block.highlight(nullptr, HCURSOR_OBJECT);
    EXPECT_EQ(view.drawn.recorder.figures.size(), 1u) << "no device once the scope is gone";
    // The recorder is shut down in the reverse order of its setup.
    view.drawn.endpage();
    view.drawn.end();
    view.drawn.closeoutput();
}

} // namespace
