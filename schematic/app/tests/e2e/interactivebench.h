#pragma once

// The interactive run's benchmark inside the program: a sheet of 75 channels, each a 12 V battery,
// a switch, a resistor and a lamp with their grounds (300 parts), placed and wired by mouse input
// with wire colours on; then Run, a click on the next channel's switch every 0.5 s of simulated
// time (each closes another channel) and Stop after 10 s. Every frame of the run (the host window's
// timer message: the kernel's tick, its records dispatched to the sheet's objects and the drawing
// of what they changed) is timed. Driven a step at a time from the module's timer while the run
// goes on beside the program.

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class ACTIVECOMPONENT;
class TAVIAPP;

namespace e2e {

class FRAMEWATCH;

class INTERACTIVEBENCH {
public:
    // Draws the sheet and saves the project (reported as "placed", "wires" and "saved").
    INTERACTIVEBENCH(TAVIAPP& editor, std::ostream& out, const std::string& project);
    ~INTERACTIVEBENCH();

    // One look at the run, acting when its moment has come; true once the run has ended and its
    // figures are reported: "started", "timed", "toggles", "lit" (lamps alight at the end),
    // "simulated" and "wall" (seconds from the start of the first frame timed to the start of the
    // last), "busy" (seconds spent in frames), "frames", "late" (frames over a frame's slot),
    // "medianms", "p99ms", "maxms" and "ended".
    bool poll();

private:
    void report();

    TAVIAPP& editor;
    std::ostream& out;
    bool drawn = false;
    int phase = 0;
    int waited = 0;
    std::vector<ACTIVECOMPONENT*> switches; // the sheet's, a channel's each
    std::vector<ACTIVECOMPONENT*> lamps;
    int toggles = 0;
    std::unique_ptr<FRAMEWATCH> watch;
    // The wall clock's and the simulation's times at the start of the first and the last frame.
    std::chrono::steady_clock::time_point firstframe;
    std::chrono::steady_clock::time_point lastframe;
    double firsttime = -1;
    double lasttime = 0;
    std::vector<double> frames; // milliseconds of each frame
};

} // namespace e2e
