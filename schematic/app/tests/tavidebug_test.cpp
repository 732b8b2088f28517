// What the simulation host reads of the design and asks of the editor: the animation settings and
// the interactive option list, a model's pop-up window sized from its area, records forwarded to
// the host's objects, and a probe's live value shown from the host's answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/messagebox.h"
#include "core/containers/proplist.h"
#include "schematic/app/diagnostics.h"
#include "schematic/app/probevalue.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/sim/probe.h"

namespace {

using tavitest::HOSTPROCESS;
using tavitest::withtavi;

std::vector<std::string> shown;

int recordbox(HWND, const char* text, const char* title, UINT)
{
    shown.push_back(std::string(title) + ": " + text);
    return IDOK;
}

class RECORDER final : public IHOSTOBJECT {
public:
    int record(intptr_t value, const uint32_t* words) override
    {
        ++calls;
        return int(value) + int(words[1]);
    }
    int calls = 0;
};

TEST(TaviDebugTarget, TheHostReadsTheDesignsAnimationSettingsAndOptions)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        ANIMSETTINGS& animation = getdesign().animation;
        animation.framespersecond = 25;
        animation.steprate = 7;
        animation.timestep = 0.04;
        animation.singlestep = 0.01;
        animation.maxspicestep = 0.002;
        animation.flags = 0x23;
        IDEBUGTARGET& target = tavi;
        EXPECT_EQ(target.getframerate(), 25);
        EXPECT_EQ(target.getsteprate(), 7);
        EXPECT_EQ(target.getframestep(), 0.04);
        EXPECT_EQ(target.getsinglestep(), 0.01);
        EXPECT_EQ(target.getmaxspicestep(), 0.002);
        EXPECT_EQ(target.getanimflags(), 0x23);
        EXPECT_EQ(target.getoptions(), &getdesign().simoptions);
        EXPECT_STREQ((*target.getoptions())["TRACE_SPICELINK"], "1");
    });
}

TEST(TaviDebugTarget, APopUpIsSizedAtAHundredPixelsAnInchAndRecordsOfKindEightStay)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        EXPECT_EQ(tavi.createpopup(3, 0, BOX(0, 0, 2540000, 1270000), 77), nullptr);
        EXPECT_EQ(running.host.calls.back(), "window 1394 4099");
        const POPUPDESCRIPTOR& made = running.host.popup;
        EXPECT_EQ(made.id, 4099u);
        EXPECT_EQ(made.kind, 8u);
        EXPECT_EQ(made.value, 77u);
        EXPECT_EQ(made.width, 100);
        EXPECT_EQ(made.height, 50);
        EXPECT_EQ(made.flags, 19u);

        RECORDER object;
        const uint32_t eight[] = { 1, 8 };
        const uint32_t five[] = { 1, 5 };
        EXPECT_EQ(tavi.forwardrecord(&object, 10, eight), 0);
        EXPECT_EQ(object.calls, 0);
        EXPECT_EQ(tavi.forwardrecord(&object, 10, five), 15);
    });
}

TEST(TaviDebugTarget, AProbesLiveValueIsShownOnlyWhileTheHostRunsAndHasOne)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP&) {
        MESSAGEBOXHOOK previous = setmessageboxhook(recordbox);
        shown.clear();
        tavi::VPROBE probe(CTS(POINT(0, 0)));
        tavitest::FAKEHOST& host = running.host;
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 0) << "no DUMPID";
        probe.getprops().getproptext().add(nullptr, "DUMPID", "P1", 0);
        probe.getprops().getproptext().add(nullptr, "PROBENAME", "OUT", 0);
        host.values["P1"] = "2.5V";
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 0) << "no simulation runs";
        host.running = 1;
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 1);
        EXPECT_EQ(shown, std::vector<std::string> { "OUT: 2.5V" });
        host.values.clear();
        EXPECT_EQ(showprobevalue(&host, &probe, 0), 0) << "the host has no value";
        host.running = 0;
        setmessageboxhook(previous);
    });
}

} // namespace

namespace {

TEST(TaviDiagnostics, EachLevelAndItsSuspensionAreOneNumberAndADesignStartsWithDefaults)
{
    PROPLIST options(0, 1);
    options.add("TRACE_OPTIONS", "7");
    options.add("LOGTIME", "5");
    filldiagnosticdefaults(options);
    EXPECT_STREQ(options["TRACE_OPTIONS"], "7") << "a level the design holds stays";
    EXPECT_STREQ(options["TRACE_SPICELINK"], "1");
    EXPECT_STREQ(options["TRACE_CONVERGENCE"], "1");
    EXPECT_STREQ(options["LOGSTART"], "0");
    EXPECT_STREQ(options["LOGTIME"], "5");

    DIAGNOSTICS working(options, {});
    ASSERT_EQ(working.system.size(), 8u);
    EXPECT_EQ(working.system[1].key, "TRACE_OPTIONS");
    EXPECT_EQ(working.system[1].level, 3);
    EXPECT_EQ(working.system[1].suspend, 1);
    EXPECT_EQ(DIAGNOSTICS::itemtext(working.system[1]), "SPICE simulation options - Debug (suspend)");
    working.system[0].level = 0;
    working.system[2].level = 2;
    working.system[2].suspend = 1;
    working.logtime = "30";
    working.store();
    EXPECT_STREQ(options["TRACE_SPICELINK"], "0");
    EXPECT_STREQ(options["TRACE_DCPATHS"], "6");
    EXPECT_STREQ(options["TRACE_OPTIONS"], "7");
    EXPECT_STREQ(options["LOGTIME"], "30");
}

} // namespace
