// How long Verify Files takes over a folder of 20 small designs: the program draws the clocked
// counter with a conformance graph, stores its results, saves it 20 times and runs the batch over
// them through its form; the time runs from the form's OK to the report. Each run is a fresh
// program with settings of the bench's own.
//   build/tests/schematic/bin/tavi_conformancebatch_bench [RUNS]      (offscreen, or under scripts/underxvfb 1600x1000x24)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "schematic/app/bench/stepbench.h"

namespace {

constexpr double GOALMS = 20000;

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("vkt-conformancebench-" + std::to_string(getpid()));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const stepbench::REPORT values = stepbench::runstep(folder, "conformancebench", "offscreen");
        const auto at = [&](const char* key) { return stepbench::at(values, key); };
        if (at("saved") != "20" || at("conforming") != "20") {
            std::fprintf(stderr, "run %d: saved %s designs, %s found conforming\n", i + 1,
                at("saved").c_str(), at("conforming").c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
        times.push_back(std::atof(at("batchms").c_str()));
        std::printf("run %d: 20 designs checked in %.0f ms\n", i + 1, times.back());
    }
    std::filesystem::remove_all(folder);
    std::sort(times.begin(), times.end());
    std::printf("median %.0f ms, worst %.0f ms (goal: under %.0f ms)\n", times[times.size() / 2],
        times.back(), GOALMS);
    return times.back() < GOALMS ? 0 : 1;
}
