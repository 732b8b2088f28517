// How long Verify Files takes over a folder of 20 small designs: the program draws the clocked
// counter with a conformance graph, stores its results, saves it 20 times and runs the batch over
// them through its form; the time runs from the form's OK to the report. Each run is a fresh
// program with settings of the bench's own.
//   build/tests/schematic/bin/tavi_conformancebatch_bench [RUNS]      (offscreen, or under xvfb-run -a)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double GOALMS = 20000;

// The report's "key=value" lines.
std::map<std::string, std::string> readreport(const std::filesystem::path& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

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
        const std::filesystem::path report = folder / "bench.txt";
        const std::string line = "env VKT_REGISTRY_DIR=" + (folder / "registry").string()
            + " XDG_CONFIG_HOME=" + (folder / "config").string() + " XDG_DATA_HOME="
            + (folder / "data").string() + " XDG_CACHE_HOME=" + (folder / "cache").string() + " RESULTS="
            + (folder / "results").string() + (std::getenv("DISPLAY") ? "" : " QT_QPA_PLATFORM=offscreen")
            + " timeout 300 " + VKT_BENCH_PROGRAM + " -q '{RCE2E conformancebench " + report.string() + " "
            + (folder / "bench.vktprj").string() + "}' >/dev/null 2>&1";
        std::system(line.c_str());
        const auto values = readreport(report);
        const auto at = [&](const char* key) {
            const auto found = values.find(key);
            return found == values.end() ? std::string("(absent)") : found->second;
        };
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
