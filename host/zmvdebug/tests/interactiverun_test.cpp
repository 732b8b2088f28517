// The interactive run's tick sequence against a recording stand-in of the kernel's six exports: the
// modes and target times of the ticks as the wall clock reaches them, the tick's events handed to
// the target inside one animation frame, the user's element states sent before the next tick at
// the time reached, a breakpoint pausing the run, its end, a failed tick ending it without a second
// termination, and a tick that outlasts its slot suspended by the watchdog.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/containers/dpa.h"
#include "host/zmvdebug/interactiverun.h"
#include "schematic/app/taviinterfaces.h"
#include "simulator/kernel/activeevent.h"
#include "simulator/kernel/hostlink.h"

namespace {

// What the stand-in kernel was called with, and what it answers.
struct KERNELSTANDIN {
    std::vector<std::string> calls;
    // Taken from the front, one per execute call, so a test queues the results of the coming ticks
    // in order.
    std::vector<int> answers; // the results of the next ticks, in order; 0 when none is left
    INTERACTIVERUN* run = nullptr;
    ACTIVEEVENT event {};
    int events = 0; // records each tick sends
    // Each execute sleeps this long before returning; 120 ms outlasts a 50 ms slot at 20 frames
    // per second, so the watchdog suspends the tick.
    int tickmilliseconds = 0;

    // Formatted calls are cut to 127 characters by the buffer; a call with no values is recorded
    // as its format text.
    void say(const char* format, auto... values)
    {
        if constexpr (sizeof...(values) == 0) {
            calls.emplace_back(format);
        } else {
            char line[128];
            std::snprintf(line, sizeof line, format, values...);
            calls.emplace_back(line);
        }
    }
};
// Global because the kernel's exports are plain function pointers with no context; SetUp points it
// at the fixture's recorder and TearDown clears it.
KERNELSTANDIN* kernel = nullptr;

int initialize(const char*, intptr_t, HWND)
{
    kernel->say("initialize");
    return 0;
}
int execute(int mode, double* time, int*)
{
    // Recorded before the sleep, so a suspend from the watchdog appears after this tick's execute
    // line.
    kernel->say("execute %d %g", mode, *time);
    if (kernel->tickmilliseconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(kernel->tickmilliseconds));
    DPA list;
    // Every entry is the same record, so a tick with two events animates the same id twice.
    for (int i = 0; i < kernel->events; ++i)
        list.add(&kernel->event, -1);
    // The tick's table of the memory its records name: a text of id 1.
    DPA data;
    // The text record in EventsReachTheTargetInsideOneFrame names this entry by words[0] = 1 and
    // expects this text back through activeaddress.
    data.add(const_cast<char*>("12.5 mA"), -1);
    // Events go to the run synchronously during the tick, as the run expects while execute is
    // still on the stack; they are sent only when records were asked for.
    if (list.count)
        kernel->run->onmessage(
            WM_HOSTEVENTS, reinterpret_cast<WPARAM>(&data), reinterpret_cast<LPARAM>(&list));
    // Sent on every tick, whatever its answer, so the tests can find it in the run's log even
    // after a failed tick.
    kernel->run->onmessage(WM_HOSTTEXT, 0, reinterpret_cast<LPARAM>("a text of the tick"));
    if (kernel->answers.empty())
        return 0;
    const int answer = kernel->answers.front();
    kernel->answers.erase(kernel->answers.begin());
    return answer;
}
int event(int id, double time, uint32_t argument)
{
    // The id prints in hex, so element 0x11 is recorded as "event 11".
    kernel->say("event %X %g %u", unsigned(id), time, argument);
    return 0;
}
int suspend()
{
    kernel->say("suspend");
    return 0;
}
int terminate()
{
    kernel->say("terminate");
    return 0;
}

// The schematic as the run drives it: what it was told, in order.
class RECORDINGTARGET final : public IDEBUGTARGET {
public:
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    PROPLIST* getoptions() override { return nullptr; }
    int getanimflags() override { return 0; }
    int getframerate() override { return 20; }
    int getsteprate() override { return 4; }
    double getframestep() override { return 0.05; }
    double getsinglestep() override { return 0.01; }
    double getmaxspicestep() override { return 0.025; }
    int loadmodel(OBJECT*, IMODELHOST*) override { return 0; }
    void unloadmodel(OBJECT*) override { }
    IPOPUPWINDOW* createpopup(unsigned, uint32_t, const BOX&, uint32_t) override { return nullptr; }
    void simstate(int) override { }
    void beginanimate() override { kernel->say("begin"); }
    void endanimate() override { kernel->say("end"); }
    void animate(const ACTIVEEVENT* record, const DPA* data) override
    {
        // The end tests expect "animate none" right after termination, so a null record reaches
        // the target when the run finishes.
        if (!record)
            kernel->say("animate none");
        else if (record->kind == ACTIVEEVENT::KIND_TEXT)
            kernel->say("animate %X %s", record->first,
                static_cast<const char*>(activeaddress(data, record->words[0])));
        else
            kernel->say("animate %X", record->first);
    }
    void walkobjects(intptr_t) override { }
    int configurediagnostics() override { return 0; }
};

class InteractiveRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel = &standin;
        exports.initialize = initialize;
        exports.execute = execute;
        exports.event = event;
        exports.suspend = suspend;
        exports.terminate = terminate;
        pace.framespersecond = 20;
        pace.timestep = 0.05;
        pace.singlestep = 0.01;
    }
    void TearDown() override { kernel = nullptr; }

    // Starts with log handle 1, no window and no flag words; the recorder's run pointer must be
    // set before any frame, since execute sends its messages through it.
    std::unique_ptr<INTERACTIVERUN> started()
    {
        auto run = std::make_unique<INTERACTIVERUN>(exports, target, pace);
        standin.run = run.get();
        EXPECT_EQ(run->start("design.sdf", 1, nullptr, nullptr), 0);
        return run;
    }
    // The calls made since the last look.
    std::vector<std::string> calls()
    {
        // Swapping empties the record, so each look sees only the calls made since the last one.
        std::vector<std::string> made;
        made.swap(standin.calls);
        return made;
    }

    KERNELSTANDIN standin;
    RTSEXPORTS exports;
    RUNPACE pace;
    RECORDINGTARGET target;
};

using CALLS = std::vector<std::string>;

TEST_F(InteractiveRun, TicksStartWhenTheWallClockReachesThem)
{
    auto run = started();
    EXPECT_EQ(calls(), CALLS { "initialize" });
    EXPECT_TRUE(run->frame(100.0));
    // The first frame at 100.0 sets simulated time 0 there, so the advance to 0.05 is due at
    // 100.05 and 100.03 is too early.
    EXPECT_FALSE(run->frame(100.03)) << "the first advance is due a frame later";
    EXPECT_TRUE(run->frame(100.05));
    // At 100.12 the run is behind, yet only one tick runs, to 0.1; frames do not catch up several
    // ticks at once.
    EXPECT_TRUE(run->frame(100.12));
    EXPECT_EQ(calls(), (CALLS { "execute 0 0", "execute 3 0.05", "execute 3 0.1" }));
    EXPECT_DOUBLE_EQ(run->gettime(), 0.1);
    EXPECT_NE(run->getlog().find("a text of the tick"), std::string::npos);
}

TEST_F(InteractiveRun, TheNextFrameIsDueOnTheWallClockHoweverLateTheLastCame)
{
    auto run = started();
    run->frame(100.0);
    EXPECT_NEAR(run->untilnext(100.0), 0.05, 1e-9);
    // The tick to 0.05 was due at 100.05 and runs late at 100.062; the next, to 0.1, is due at
    // 100.1, so 0.038 seconds remain.
    ASSERT_TRUE(run->frame(100.062));
    EXPECT_NEAR(run->untilnext(100.062), 0.038, 1e-9) << "the tick to 0.1 keeps its time";
    EXPECT_EQ(run->untilnext(100.2), 0) << "overdue: at once";
    run->pause(true);
    EXPECT_NEAR(run->untilnext(100.2), 0.05, 1e-9) << "paused, the instruments report once a frame";
}

TEST_F(InteractiveRun, EventsReachTheTargetInsideOneFrame)
{
    auto run = started();
    standin.event.first = 0x2A;
    standin.events = 2;
    // Frame 0 is the first frame, so it runs mode 0; its two records are wrapped in one begin and
    // end.
    run->frame(0);
    EXPECT_EQ(calls(), (CALLS { "initialize", "execute 0 0", "begin", "animate 2A", "animate 2A", "end" }));
    // A text record's text reaches the target with the tick's table.
    standin.event.kind = ACTIVEEVENT::KIND_TEXT;
    standin.event.words[0] = 1;
    standin.events = 1;
    run->frame(0.05);
    EXPECT_EQ(calls(), (CALLS { "execute 3 0.05", "begin", "animate 2A 12.5 mA", "end" }));
}

TEST_F(InteractiveRun, UserStatesGoBeforeTheNextTickAtTheTimeReached)
{
    auto run = started();
    run->frame(0);
    run->frame(0.05);
    calls();
    run->setelementstate(0x11, 1);
    run->setelementstate(0x12, 0);
    EXPECT_EQ(calls(), CALLS {}) << "nothing goes between ticks";
    run->frame(0.1);
    // Both states go at the time reached, 0.05, not at the tick's target 0.1, and in the order
    // they were set.
    EXPECT_EQ(calls(), (CALLS { "event 11 0.05 1", "event 12 0.05 0", "execute 3 0.1" }));
}

TEST_F(InteractiveRun, ABreakpointPausesAndTheTimeStands)
{
    auto run = started();
    run->frame(0);
    standin.answers = { 4 };
    run->frame(0.05);
    EXPECT_TRUE(run->paused());
    EXPECT_FALSE(run->running());
    EXPECT_NE(run->getlog().find("breakpoint"), std::string::npos);
    // Answer 4 paused the run, so this frame ticks in mode 2 and keeps the time at 0.05.
    run->frame(0.1);
    run->step();
    // The step advances by the single step, 0.01, from 0.05 to 0.06.
    run->frame(0.15);
    run->pause(false);
    // Resuming goes on from the wall clock, and the next tick is one timestep past the time
    // reached: 0.06 plus 0.05 gives 0.11.
    run->frame(0.2);
    EXPECT_EQ(calls(),
        (CALLS { "initialize", "execute 0 0", "execute 3 0.05", "execute 2 0.05", "execute 3 0.06",
            "execute 3 0.11" }))
        << "paused ticks hold the time, a step advances one single step, resuming goes on from the wall "
           "clock";
}

TEST_F(InteractiveRun, TheEndOfTheAnalysisEndsTheRun)
{
    auto run = started();
    run->frame(0);
    standin.answers = { 5 };
    run->frame(0.05);
    EXPECT_TRUE(run->ended());
    EXPECT_FALSE(run->frame(0.1));
    // Answer 5 leaves the kernel's run open, so finish still terminates it and reports 0.
    EXPECT_EQ(run->finish(), 0);
    EXPECT_EQ(
        calls(), (CALLS { "initialize", "execute 0 0", "execute 3 0.05", "terminate", "animate none" }));
}

TEST_F(InteractiveRun, AFailedTickEndsTheRunThatTheKernelTerminated)
{
    auto run = started();
    run->frame(0);
    standin.answers = { 3 };
    run->frame(0.05);
    EXPECT_TRUE(run->ended());
    // Answer 3 means the kernel has terminated the run itself, so finish only ends the animation
    // and returns 3.
    EXPECT_EQ(run->finish(), 3);
    EXPECT_EQ(calls(), (CALLS { "initialize", "execute 0 0", "execute 3 0.05", "animate none" }))
        << "no second termination";
    EXPECT_NE(run->getlog().find("a text of the tick"), std::string::npos) << "the log the host shows";
}

TEST_F(InteractiveRun, ATickThatOutlastsItsSlotIsSuspended)
{
    auto run = started();
    run->frame(0);
    standin.tickmilliseconds = 120;
    run->frame(0.05);
    standin.tickmilliseconds = 0;
    run->frame(0.1);
    EXPECT_EQ(run->latecount(), 1u);
    // The watchdog's suspend falls between the slow tick and the next one, and it is counted once
    // as late.
    EXPECT_EQ(calls(), (CALLS { "initialize", "execute 0 0", "execute 3 0.05", "suspend", "execute 3 0.1" }));
}

} // namespace
