/*
 * Tests that guarded() runs a piece of work and turns each way it can end badly into one log line,
 * a false result and simstatus 3. The failures covered are a fatal message, a C++ exception, a
 * hardware fault, abort, a stall past the limit and a stop asked from another thread. SetUp signs
 * on to the capture file, so log() starts after the banner. Tests that check several cases reset
 * simstatus and move the mark before each case. The last test checks that an inner guard catches
 * first and that the host's signal handler is back afterwards.
 */
#include "simulator/kernel/tests/kerneltesting.h"

#include "simulator/kernel/guard.h"
#include "simulator/kernel/stallwatch.h"
#include "testsupport/deliberate_faults.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class GuardTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        signon();
    }
};

TEST_F(GuardTest, EveryKindOfFailureEndsTheWorkWithItsLine)
{
    // Each case pairs a failing body with the text its log line must start with; the
    // access-violation case is checked only up to the module name.
    struct Case {
        void (*body)();
        const char* line;
    } cases[] = {
        { [] { simfatal("Failed to create analysis %s", "TRAN"); }, "#F:Failed to create analysis TRAN\n" },
        { [] { throw std::bad_alloc(); }, "#X:Internal exception: out of memory.\n" },
        { [] { throw std::runtime_error("vector too long"); }, "#X:Internal Exception: vector too long.\n" },
        { [] {
              volatile int* nowhere = nullptr;
              *nowhere = 1;
          },
            "#X:Internal Exception: access violation in module '" },
    };
    for (const Case& c : cases) {
        // Per case, simstatus and the mark are reset so log() holds only this case's line and the
        // status is this case's own.
        simstatus = 0;
        mark = size();
        EXPECT_FALSE(guarded(c.body));
        // rfind with position 0 is a starts-with test: it finds the text only at the very start of
        // the log.
        EXPECT_EQ(log().rfind(c.line, 0), 0u) << log();
        EXPECT_EQ(simstatus, 3);
    }
    // A body that returns normally makes guarded() true.
    EXPECT_TRUE(guarded([] { }));
}

// The program's own file name: the module the deliberate faults of this test lie in.
std::string program()
{
    // The link names the running executable; only its file name is compared with the module named
    // in the messages.
    return std::filesystem::read_symlink("/proc/self/exe").filename();
}

TEST_F(GuardTest, AbortEndsTheWorkNamingTheModuleThatCalledIt)
{
    EXPECT_FALSE(guarded([] { std::abort(); }));
    EXPECT_EQ(log().rfind("#X:Internal Exception: abort called in module '" + program() + "' [", 0), 0u) << log();
    EXPECT_EQ(simstatus, 3);
}

TEST_F(GuardTest, WorkWithoutProgressEndsAfterTheStallLimitUnlessTheHostIsAnswering)
{
    // With a one-second limit, each 1.5 s spin outlasts the limit, so only noted progress or a
    // host wait can keep it alive.
    stallseconds = 1;
    auto spin = [](bool progressing) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end) {
            if (progressing)
                noteprogress();
        }
    };
    EXPECT_TRUE(guarded([&] { spin(true); }));
    EXPECT_TRUE(guarded([] {
        // While a HOSTWAIT is in scope the sleep counts as waiting on the host, so the watch
        // leaves it running.
        HOSTWAIT answering;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }));
    EXPECT_EQ(log(), "");
    EXPECT_FALSE(guarded([] {
        // volatile keeps the loop from being optimised away; it never ends on its own, so only the
        // stall watch can end it.
        volatile unsigned count = 0;
        for (;;)
            count = count + 1;
    }));
    // The watch is switched off before the log is checked, so it cannot fire in later work.
    stallseconds = 0;
    EXPECT_EQ(log().rfind(
                  "#X:The simulation made no progress for 1 seconds (in module '" + program() + "') and was stopped.\n", 0),
        0u)
        << log();
    EXPECT_EQ(simstatus, 3);
}

TEST_F(GuardTest, AStopEndsWorkThatLoopsWithoutProgressLongBeforeTheStallLimit)
{
    // With the watch off too: the stop is answered all the same.
    for (uint32_t limit : { 60u, 0u }) {
        stallseconds = limit;
        simstatus = 0;
        mark = size();
        std::atomic<int> stop { 0 };
        // A second thread sets the flag after 200 ms, as a user asking to stop would.
        std::thread user([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop = 1;
        });
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_FALSE(guarded([&] {
            ABORTSCOPE stoppable(stop);
            volatile unsigned count = 0;
            for (;;)
                count = count + 1;
        }));
        const auto took = std::chrono::steady_clock::now() - asked;
        user.join();
        EXPECT_LT(took, std::chrono::seconds(10)) << "the stall limit is " << limit << " s";
        EXPECT_EQ(log().rfind("#X:The simulation was stopped as asked while module '" + program() + "' was not answering.\n", 0), 0u)
            << log();
        EXPECT_EQ(simstatus, 3);
    }
    stallseconds = 0;
    // Outside its scope, or with no stop asked, work goes on.
    std::atomic<int> stop { 1 };
    { ABORTSCOPE stoppable(stop); }
    mark = size();
    EXPECT_TRUE(guarded([] { std::this_thread::sleep_for(std::chrono::milliseconds(800)); }));
    std::atomic<int> running { 0 };
    // The flag stays 0, so the sleeping work runs to its end.
    EXPECT_TRUE(guarded([&] {
        ABORTSCOPE stoppable(running);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }));
    EXPECT_EQ(log(), "");
}

TEST_F(GuardTest, NestedGuardCatchesFirstAndTheHostHandlersReturn)
{
    // The host ignores SIGFPE; the guard must hand that disposition back once it is done.
    struct sigaction host {};
    host.sa_handler = SIG_IGN;
    sigemptyset(&host.sa_mask);
    struct sigaction previous {};
    sigaction(SIGFPE, &host, &previous);

    std::vector<int> steps;
    bool outer = guarded([&] {
        // The inner guard catches the division by zero, so the outer body goes on, records 0, and
        // the outer guard returns true.
        bool inner = guarded([] { vkt::test::dividebyzero(); });
        steps.push_back(inner ? 1 : 0);
    });
    EXPECT_TRUE(outer);
    EXPECT_EQ(steps, std::vector<int> { 0 });
    EXPECT_NE(log().find("#X:Internal Exception: divide by zero in module '"), std::string::npos) << log();

    struct sigaction after {};
    sigaction(SIGFPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    sigaction(SIGFPE, &previous, nullptr);
}

}  // namespace
