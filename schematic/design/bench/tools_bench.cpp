// The Tools commands on a design of 10,000 parts on 20 sheets: a search over every sheet with its
// results listed, and an ASCII data import of a value for every part.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "schematic/design/adiimport.h"
#include "schematic/design/bench/largedesign.h"
#include "schematic/design/searchtag.h"

namespace {

// 20 sheets of 500 parts make 10,000 parts, laid out 25 to a row.
constexpr int TOOLSHEETS = 20;
constexpr int TOOLPARTS = 500; // per sheet

DESIGN& tooldesign()
{
    return benchdesign::resistordesign([](DESIGN& design, const auto& make) {
        // The counter runs across sheets, so the references R1 to R10000 are unique in the design.
        int reference = 0;
        for (int sheet = 0; sheet < TOOLSHEETS; ++sheet) {
            if (sheet)
                design.addrootsheet();
            benchdesign::gridsheet(
                [&make, &reference](const CTS& at) {
                    OBJECT* part = make(at);
                    part->setprop(nullptr, "REF", ("R" + std::to_string(++reference)).c_str(), 0);
                    return part;
                },
                TOOLPARTS, 25);
        }
    });
}

void BM_GlobalSearch(benchmark::State& state)
{
    DESIGN& design = tooldesign();
    std::vector<NAMEDOBJECT> list;
    // The named objects are collected once, outside timing, and every iteration searches that same
    // list.
    design.collectnamedobjects(list, 0);
    SEARCHSETTINGS settings;
    // Of the 10,000 references, 1,112 begin with "R1": R1, R10 to R19, R100 to R199, R1000 to
    // R1999, and R10000.
    settings.text = "R1";
    settings.matching = MATCH_BEGINS;
    size_t shown = 0;
    for (auto _ : state) {
        searchinstances(design, list, settings);
        shown = searchresults(design, list, settings).size();
    }
    state.counters["instances"] = static_cast<double>(list.size());
    state.counters["listed"] = static_cast<double>(shown);
}
BENCHMARK(BM_GlobalSearch)->Unit(benchmark::kMillisecond);

void BM_AdiValues(benchmark::State& state)
{
    DESIGN& design = tooldesign();
    std::string text = "*VALUES\n";
    for (int i = 1; i <= TOOLSHEETS * TOOLPARTS; ++i)
        text += "R" + std::to_string(i) + "," + std::to_string(i % 97 + 1) + "k\n";
    int sections = 0;
    for (auto _ : state) {
        std::istringstream input(text);
        std::ostringstream errors;
        // The section has no stamp, so every iteration applies it again and returns 1.
        sections = adi_import(design, input, errors);
    }
    state.counters["sections"] = sections;
}
BENCHMARK(BM_AdiValues)->Unit(benchmark::kMillisecond);

} // namespace
