// A device of 1,156 pins (an FPGA's ball grid) packaged from its pin file: the file of 1,156
// assignments read and applied to the table, the table filled, checked, written and compiled.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/hulvane/pinout.h"
#include "schematic/libtools/packagingtable.h"
#include "schematic/libtools/pinimport.h"

namespace {

constexpr int PINS = 1156;

struct SILENTPROMPTS final : IPACKAGEPROMPTS {
    void errorbox(const std::string& text) override { told = text; }
    int askyesno(const std::string&) override { return 1; }
    void extendedbox(const std::string&, const std::string&) override { }
    std::string told;
};

// Ball names of a 34 by 34 grid: A1 ... AP34 (rows skip I, O, Q, S, X, Z as such grids do).
std::string ball(int index)
{
    static const char rows[] = "ABCDEFGHJKLMNPRTUVWY";
    const int row = index / 34;
    const std::string name = row < 20 ? std::string(1, rows[row]) : std::string("A") + rows[row - 20];
    return name + std::to_string(index % 34 + 1);
}

std::string pinfile()
{
    const std::string path = "/tmp/vkt_packaging_bench_" + std::to_string(::getpid()) + ".qsf";
    std::ofstream out(path);
    out << "# pin assignments of a large device\n";
    for (int i = 0; i < PINS; ++i)
        out << "set_location_assignment PIN_" << ball(i) << " -to IO_" << i << "\n";
    return path;
}

void PackageFromPinFile(benchmark::State& state)
{
    const std::string path = pinfile();
    size_t scriptsize = 0;
    for (auto _ : state) {
        PACKAGINGS packagings;
        PINENTRIES entries;
        std::string defaultname;
        SILENTPROMPTS prompts;
        PACKAGESESSION session(packagings, entries, defaultname, prompts);
        for (int i = 0; i < PINS; ++i) {
            PACKAGING_PIN entry;
            entry.name = entry.displayname = entry.pinid = "IO_" + std::to_string(i);
            entry.type = 3;
            entry.physical = 1;
            entry.lastelement = 0;
            entries.add(entry);
        }
        packagings.push_back(std::make_unique<PACKAGING>("FBGA1156"));
        showpackaging(session, 0, 1, 1);
        if (!loadpininfo(session, path.c_str()) || !commitpackaging(session, 0, 1))
            state.SkipWithError(prompts.told.c_str());
        scriptsize = packagings[0]->pinout ? packagings[0]->pinout->getscript().size() : 0;
    }
    state.counters["script_bytes"] = static_cast<double>(scriptsize);
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(PackageFromPinFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
