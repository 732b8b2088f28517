// The actuator loop on the demo editor's view, against a simulation whose time moves only when the
// test says: the first step at the click, repeats while the button is held that keep pace with the
// simulation (none while its time stands or it is paused), the repeat timer going from 100 ms to
// 20 ms after 20 repeats, a key stopping the repeat, the states handed on for objects with a
// numeric EID and STATE only, the loop's ends, and the run's own timer going on meanwhile.

#include "schematic/editing/actuatorloop.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/input/tests/inputtest.h"
#include "platform/win/structs.h"
#include "platform/win/window.h"
#include "schematic/objects/tests/testobjects.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

constexpr tagPOINT A { 100, 100 };
constexpr int G = 254000;

class SIMULATION final : public ACTUATORHOST {
public:
    int issimulating() override { return running; }
    int isadvancing() override { return running && advancing; }
    double getsimtime() override { return time; }
    void setelementstate(uint32_t element, uint32_t state) override { states.emplace_back(element, state); }
    void refresh() override { ++refreshes; }

    int running = 1;
    int advancing = 1;
    double time = 0;
    std::vector<std::pair<uint32_t, uint32_t>> states;
    int refreshes = 0;
};

// A part that steps its STATE by one on each call and records the repeat it was called with.
class ACTUATOR final : public BLOCK {
public:
    ACTUATOR(const char* element, const char* state)
        : BLOCK(BOX(-G, -G, G, G))
    {
        if (element)
            props["EID"] = element;
        if (state)
            props["STATE"] = state;
    }
    int actuate(unsigned short command, int repeat, APPLNVIEWDVC*) override
    {
        repeats.push_back(repeat);
        if (props.count("STATE") && std::isdigit(static_cast<unsigned char>(props["STATE"][0])))
            props["STATE"] = std::to_string(std::atoi(props["STATE"].c_str()) + 1);
        return 1;
    }
    const char* getprop(const char* name) override
    {
        const auto found = props.find(name);
        return found == props.end() ? nullptr : found->second.c_str();
    }

    std::map<std::string, std::string> props;
    std::vector<int> repeats;
};

// The button goes down on the view, as the click that starts the loop.
void hold(APPLNVIEWDVC& device)
{
    mouse(device, WM_MOUSEMOVE, A);
    mouse(device, WM_LBUTTONDOWN, A, MK_LBUTTON);
    deliver();
}

// The loop's repeat timer as it comes due, delivered.
void repeattimer(APPLNVIEWDVC& device)
{
    PostMessageA(device.gethwnd(), WM_TIMER, ACTUATORLOOP::REPEATTIMER, 0);
    deliver();
}

TEST(ActuatorLoop, AHeldButtonRepeatsAsTheSimulationMovesOnFasterAfterTwentyRepeatsUntilAKey)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        SIMULATION simulation;
        ACTUATOR counted("1F", "0");
        ACTUATOR noelement(nullptr, "0");
        ACTUATOR wordstate("20", "on");
        ACTUATOR badelement("x1", "0");
        int slow = -1;
        int fast = -1;
        int afterkey = 0;
        ASSERT_EQ(win::msuntilnexttimer(), -1) << "no timer of the thread but the loop's is looked at";
        hold(device);
        QTimer::singleShot(0, [&] {
            slow = win::msuntilnexttimer();
            repeattimer(device);
            simulation.advancing = 0;
            simulation.time += 0.05;
            repeattimer(device);
            simulation.advancing = 1;
            for (int repeat = 1; repeat <= ACTUATORLOOP::FASTAFTER + 1; ++repeat) {
                if (repeat > 1)
                    simulation.time += 0.05;
                repeattimer(device);
            }
            fast = win::msuntilnexttimer();
            key(WM_KEYDOWN, 'A');
            key(WM_KEYUP, 'A');
            deliver();
            afterkey = win::msuntilnexttimer();
            mouse(device, WM_LBUTTONUP, A);
        });
        WATCHDOG watchdog;
        ACTUATORLOOP loop(simulation);
        EXPECT_EQ(loop.run(&device, 300, { &counted, &noelement, &wordstate, &badelement }), 1);

        std::vector<int> expected;
        for (int repeat = 0; repeat <= ACTUATORLOOP::FASTAFTER + 1; ++repeat)
            expected.push_back(repeat);
        EXPECT_EQ(counted.repeats, expected) << "one step at the click, none while the time stands or the "
                                                "run is paused, then one each time it moved on";
        EXPECT_EQ(simulation.refreshes, int(expected.size()));
        EXPECT_GT(slow, int(ACTUATORLOOP::FASTREPEATMS)) << "100 ms at first";
        EXPECT_LE(slow, int(ACTUATORLOOP::REPEATMS));
        EXPECT_LE(fast, int(ACTUATORLOOP::FASTREPEATMS)) << "20 ms after 20 repeats";
        EXPECT_EQ(afterkey, -1) << "a key stops the repeat";
        ASSERT_EQ(simulation.states.size(), expected.size()) << "only the part with a numeric EID and STATE";
        EXPECT_EQ(simulation.states.front(), (std::pair<uint32_t, uint32_t>(0x1F, 1)));
        EXPECT_EQ(simulation.states.back(), (std::pair<uint32_t, uint32_t>(0x1F, uint32_t(expected.size()))));
    });
}

TEST(ActuatorLoop, TheLoopEndsOnTheReleaseEscapeALostCaptureAndTheRunsEnd)
{
    struct Case {
        const char* what;
        std::function<void(APPLNVIEWDVC&, SIMULATION&)> act;
        int result;
    };
    const Case cases[] = {
        { "the release", [](APPLNVIEWDVC& device, SIMULATION&) { mouse(device, WM_LBUTTONUP, A); }, 1 },
        { "Escape", [](APPLNVIEWDVC&, SIMULATION&) { key(WM_KEYDOWN, VK_ESCAPE); }, 0 },
        { "a lost capture", [](APPLNVIEWDVC&, SIMULATION&) { ReleaseCapture(); }, 0 },
        { "the run's end",
            [](APPLNVIEWDVC& device, SIMULATION& simulation) {
                simulation.running = 0;
                PostMessageA(device.gethwnd(), WM_NULL, 0, 0);
            },
            0 },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        // The run's window ticks the simulation on its own timer, as the host does: the loop pumps
        // its messages while it waits.
        WNDCLASSEXA runclass {};
        runclass.cbSize = sizeof runclass;
        runclass.lpszClassName = "ActuatorTestRun";
        runclass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_TIMER)
                if (auto* simulation
                    = reinterpret_cast<SIMULATION*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
                    simulation->time += 0.05;
            return DefWindowProcA(window, message, wParam, lParam);
        };
        RegisterClassExA(&runclass);
        for (const Case& c : cases) {
            SIMULATION simulation;
            HWND run = CreateWindowExA(
                0, "ActuatorTestRun", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
            SetWindowLongPtrA(run, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&simulation));
            SetTimer(run, 1, 10, nullptr);
            ACTUATOR onoff("5", "0");
            hold(device);
            QTimer::singleShot(60, [&] { c.act(device, simulation); });
            WATCHDOG watchdog;
            ACTUATORLOOP loop(simulation);
            EXPECT_EQ(loop.run(&device, 300, { &onoff }), c.result) << c.what;
            EXPECT_TRUE(watchdog.timer.isActive()) << c.what << ": it ended by itself";
            EXPECT_GT(simulation.time, 0) << c.what << ": the run's ticks went on";
            EXPECT_FALSE(onoff.repeats.empty()) << c.what;
            EXPECT_EQ(GetCapture(), nullptr) << c.what;
            DestroyWindow(run);
            mouse(device, WM_LBUTTONUP, A);
            deliver();
        }
        UnregisterClassA("ActuatorTestRun", nullptr);
    });
}

} // namespace
