// The interactive run of a sheet of 300 parts as the user drives it: the program draws 75
// battery-switch-resistor-lamp channels with wire colours on, runs them, closes another channel's
// switch every 0.5 s of simulated time and stops after 10 s (tests/e2e/interactivebench.h). Printed
// per run: whether it kept real time (the simulated seconds from the first frame's start to the
// last one's against the wall clock's, which may be ahead by less than a frame) and the frames'
// times (the kernel's tick, the records dispatched to the sheet's objects and the drawing of what
// they changed): median, 99th percentile and largest. Each run is a fresh program with settings of
// the bench's own, on a 1600 x 1000 screen (offscreen, or the X server's under scripts/underxvfb).
//   build/tests/schematic/bin/tavi_interactive_bench [RUNS]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "schematic/app/bench/stepbench.h"

namespace {

constexpr double GOALMS = 25;
constexpr double FRAME = 0.05; // seconds, at the design's 20 frames per second

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("vkt-interactivebench-" + std::to_string(getpid()));
    bool met = true;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // A screen of a desktop's size: the platform's own offscreen screen is 800 x 600.
        const std::filesystem::path screen = folder / "screen.json";
        std::ofstream(screen) << R"({ "screens": [ { "name": "desktop", "x": 0, "y": 0, "width": 1600, )"
                                 R"("height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })";
        const stepbench::REPORT values
            = stepbench::runstep(folder, "interactivebench", "offscreen:configfile=" + screen.string());
        const auto at = [&](const char* key) { return stepbench::at(values, key); };
        if (at("placed") != "300" || at("timed") != "1" || at("lit") != at("toggles") || at("ended") != "1") {
            std::fprintf(stderr, "run %d: placed %s parts, timed %s, %s lamps lit by %s clicks, ended %s\n",
                i + 1, at("placed").c_str(), at("timed").c_str(), at("lit").c_str(), at("toggles").c_str(),
                at("ended").c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
        const double simulated = std::atof(at("simulated").c_str());
        const double wall = std::atof(at("wall").c_str());
        const double p99 = std::atof(at("p99ms").c_str());
        std::printf(
            "run %d: %.3f s simulated in %.3f s (%.4f x real time), %s frames (%s clicks, %s lamps lit): "
            "median %.2f ms, 99th percentile %.2f ms, largest %.2f ms, %s over a frame's 50 ms; %.2f s "
            "of the run in frames\n",
            i + 1, simulated, wall, simulated / wall, at("frames").c_str(), at("toggles").c_str(),
            at("lit").c_str(), std::atof(at("medianms").c_str()), p99, std::atof(at("maxms").c_str()),
            at("late").c_str(), std::atof(at("busy").c_str()));
        met = met && wall - simulated < FRAME && p99 < GOALMS;
    }
    std::filesystem::remove_all(folder);
    std::printf("goals: at least real time, 99th percentile of a frame under %.0f ms: %s\n", GOALMS,
        met ? "met" : "missed");
    return met ? 0 : 1;
}
