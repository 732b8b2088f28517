#pragma once

// The input loop that operates actuators (switches, keypads, potentiometers) while a simulation
// runs: one step per click, repeated while the button is held (every 100 ms, every 20 ms after 20
// repeats; any key stops the repeat), keeping pace with the simulation: a repeat waits until the
// simulated time has moved on since the last step. Each step actuates every listed object inside
// one animation frame and hands each one's element id (EID, hexadecimal) and STATE (a number) to
// the simulation, which sees the new state at its next tick. The loop ends on the button's release,
// on Escape, when the pointer's capture is lost and when the simulation stops running.

#include <cstdint>
#include <vector>

#include "framework/input/inputloop.h"

class BASE;

// What the loop asks of the running simulation and the editor.
class ACTUATORHOST {
public:
    // A simulation runs (paused or not).
    virtual int issimulating() = 0;
    // It runs and is not paused: its time advances.
    virtual int isadvancing() = 0;
    // The time it has reached, seconds.
    virtual double getsimtime() = 0;
    // The user's state for an element, for the simulation's next tick.
    virtual void setelementstate(uint32_t element, uint32_t state) = 0;
    // Redraws what the step changed.
    virtual void refresh() = 0;

protected:
    ~ACTUATORHOST() = default;
};

class ACTUATORLOOP : public INPUTLOOP {
public:
    static constexpr UINT_PTR REPEATTIMER = 6;
    static constexpr UINT REPEATMS = 100;
    static constexpr UINT FASTREPEATMS = 20;
    static constexpr int FASTAFTER = 20;

    explicit ACTUATORLOOP(ACTUATORHOST& host)
        : host(host)
    {
    }

    // Runs the command over the objects (borrowed) on the view; 1 when the button was released as
    // the loop ended, 0 when it was cancelled.
    int run(APPLNVIEWDVC* view, unsigned short command, const std::vector<BASE*>& objects);
    using INPUTLOOP::run;
    // One step: the objects actuated (the repeat count is 0 on the first), their states handed on;
    // non-zero when at least one object asks to go on.
    int step(bool first);

    long msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void loop() override;

    int getrepeat() const { return repeat; }

private:
    ACTUATORHOST& host;
    unsigned short command = 0;
    std::vector<BASE*> objects;
    int repeat = 0;
    int going = 1;
    bool wasrunning = false;
    double steppedat = 0; // the simulated time of the last step
};
