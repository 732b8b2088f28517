#pragma once

// What the benchmarks that time a step inside the program share (steps of the end-to-end module,
// tests/e2e/rcmodule.cpp): the step run in a fresh program whose settings, data, cache and results
// lie in a folder of the bench's own, and the "key=value" lines it reported.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "schematic/app/tests/e2e/stepreport.h"

namespace stepbench {

using e2e::REPORT;

// The key's value; "(absent)" when the report lacks it.
inline std::string at(const REPORT& report, const char* key)
{
    const auto found = report.find(key);
    return found == report.end() ? std::string("(absent)") : found->second;
}

// The program (VKT_BENCH_PROGRAM) run for at most 300 s with the step, its report and project
// (bench.txt, bench.vktprj) in the folder, on the platform given unless a DISPLAY is set; the report.
inline REPORT runstep(const std::filesystem::path& folder, const char* step, const std::string& platform)
{
    std::filesystem::create_directories(folder / "results");
    const std::filesystem::path report = folder / "bench.txt";
    const std::string line = "env VKT_REGISTRY_DIR=" + (folder / "registry").string()
        + " XDG_CONFIG_HOME=" + (folder / "config").string() + " XDG_DATA_HOME=" + (folder / "data").string()
        + " XDG_CACHE_HOME=" + (folder / "cache").string() + " RESULTS=" + (folder / "results").string()
        + (std::getenv("DISPLAY") ? "" : " QT_QPA_PLATFORM=" + platform) + " timeout 300 " + VKT_BENCH_PROGRAM
        + " -q '{RCE2E " + step + " " + report.string() + " " + (folder / "bench.vktprj").string()
        + "}' >/dev/null 2>&1";
    std::system(line.c_str());
    return e2e::readreport(report);
}

} // namespace stepbench
