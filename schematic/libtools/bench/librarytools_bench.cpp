// The library tools over large inputs: a library of 256 devices placed on the sheets of an empty
// design (its devices read from the file each time), and the packaging check of 2,000 placed parts
// of two packagings each against a table of packages that answers at once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "schematic/design/design.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/packagingverify.h"
#include "schematic/libtools/placelibrary.h"
#include "schematic/libtools/tests/entrylibrary.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/devicefixture.h"

namespace {

// One inch in sheet units; the device sizes and the part grid below are built from it.
constexpr int INCH = 2540000;

// Clears the design's cdb and resets the design, so that each timed placement starts from the same
// empty design and the next benchmark inherits none of this one's objects.
void emptydesign(DESIGN& design)
{
    design.getcdb()->zap();
    design.reset();
}

void PlaceLibrary256(benchmark::State& state)
{
    schematictest::SYMBOLFIXTURE symbols;
    std::vector<std::unique_ptr<RLIB_ENTRY>> devices;
    for (int i = 0; i < 256; ++i) {
        const std::string name = "DEV" + std::to_string(i);
        // i % 4 cycles the body through four sizes from half an inch to two inches; for example, i
        // = 5 gives 2 * INCH / 2 = 2540000, which also places pin B that far to the right of pin
        // A.
        const int size = (1 + i % 4) * INCH / 2;
        devices.emplace_back(schematictest::makedevice(symbols, name.c_str(),
            { { "PIN900", "A", "1", POINT(0, 0) }, { "PIN2700", "B", "2", POINT(size, 0) } },
            "*DEVICE\n*COMPONENT\nVALUE=1k\n", {}, BOX(0, 0, size, size)));
    }
    // The process id in the folder name keeps simultaneous runs apart; the folder is removed once
    // the benchmark ends.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("vkt_placelibrary_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string error;
    std::unique_ptr<DLIB> library = entrylibrary(folder / "BENCH.LIB", "DEVICE LIBRARY", devices, error);
    // If the library file can't be written or read, the run is reported as skipped, with the
    // library's error text.
    if (!library) {
        state.SkipWithError(error.c_str());
        return;
    }
    DESIGN& design = getdesign();
    int sheets = 0;
    for (auto _ : state) {
        // Emptying the design is untimed, so only placelibrary itself is measured.
        state.PauseTiming();
        emptydesign(design);
        state.ResumeTiming();
        const PLACELIBRARY placed = placelibrary(design, *library, 0);
        sheets = placed.sheets;
        benchmark::DoNotOptimize(placed.placed);
    }
    state.counters["sheets"] = sheets;
    // The shared design is emptied before the library is released and its folder removed.
    emptydesign(design);
    library.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(PlaceLibrary256)->Unit(benchmark::kMillisecond);

// Every package known, with pads 1 to 16.
struct PACKAGETABLE final : IPACKAGEPREVIEW {
    // Only DIL14 and SO14 are known packages, and only pads "1" to "16" exist; marking, drawing
    // and the pad lookup by position do nothing.
    int showpackage(const char* name) override { return packages.count(name) != 0; }
    void clearmarks() override { }
    void markused(const char*) override { }
    void draw() override { }
    std::string padat(int, int) override { return {}; }
    int padexists(const char* pad) override { return pads.count(pad) != 0; }

    std::set<std::string> packages { "DIL14", "SO14" };
    std::set<std::string> pads { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
        "15", "16" };
};

void VerifyPackagings2000(benchmark::State& state)
{
    schematictest::SYMBOLFIXTURE symbols;
    DESIGN& design = getdesign();
    emptydesign(design);
    std::unique_ptr<DEVICE> gate(schematictest::makedevice(symbols, "GATE",
        { { "PIN900", "A", "1", POINT(0, 0) }, { "PIN900", "B", "2", POINT(0, 254000) },
            { "PIN2700", "Y", "3", POINT(762000, 0) } },
        "*PROPDEFS\nPACKAGE=\"PCB Package\",PACKAGE,2,DIL14,SO14\n*COMPONENT\nPACKAGE=DIL14\n"
        "*PINOUT DIL14\n{ELEMENTS=4}\n{PIN \"A\" = 1,4,9,12}\n{PIN \"B\" = 2,5,10,13}\n{PIN \"Y\" = "
        "3,6,8,11}\n"
        "*PINOUT SO14\n{ELEMENTS=4}\n{PIN \"A\" = 1,4,9,12}\n{PIN \"B\" = 2,5,10,13}\n{PIN \"Y\" = "
        "3,6,8,11}\n"));
    for (int i = 0; i < 2000; ++i) {
        // Fifty parts to a row, one inch apart; for example, part 123 sits at (23, 2) inches.
        auto* part = new COMPONENT(CTS(POINT((i % 50) * INCH, (i / 50) * INCH)), gate.get(), 0);
        // Four consecutive parts share one reference as elements A to D; part 6 gives 6 / 4 + 1 =
        // 2 and 'A' + 2, so "U2:C", and the 2,000 parts make 500 packages.
        part->getref().settext(("U" + std::to_string(i / 4 + 1) + ":" + char('A' + i % 4)).c_str());
        getobjectlist()->add(part, 1);
    }
    PACKAGETABLE table;
    PACKAGINGCOUNTS counts;
    for (auto _ : state) {
        std::ostringstream report;
        // The design stays unchanged across iterations, so each one verifies the same parts; the
        // report is rebuilt every time.
        counts = verifypackagings(design, table, 1, report);
        benchmark::DoNotOptimize(report.str().size());
    }
    // The counters come from the last iteration.
    state.counters["packagings"] = counts.packagings;
    state.counters["errors"] = counts.errors;
    emptydesign(design);
}
BENCHMARK(VerifyPackagings2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
