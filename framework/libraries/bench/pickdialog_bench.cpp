// A keyword search of the device pick dialog over 200 libraries of 100 entries (20,000 entries):
// the search alone, and from the typed keywords to the first chunk of results in the table (the
// search, the refill of the filter lists, the second search with every filter and the first 500
// rows). Run: QT_QPA_PLATFORM=offscreen build/bin/framework_pickdialog_bench
// (the libraries are generated into a temporary folder, removed at the end).

#include "framework/libraries/pickforms.h"
#include "framework/libraries/picksearch.h"
#include "framework/libraries/tests/picklibraries.h"
#include "core/windows/registry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace {

// The count is checked again when the libraries are opened: openidx must report exactly this many.
constexpr int LIBRARIES = 200;
constexpr int ENTRIES = 100; // per library

const char* const CATEGORIES[] = { "TTL 74 Series", "CMOS 4000 Series", "Operational Amplifiers", "Transistors",
    "Diodes", "Resistors", "Capacitors", "Microprocessor ICs", "Memory ICs", "Connectors" };
const char* const SUBCATEGORIES[] = { "Gates", "Flip-Flops", "Counters", "Buffers", "General Purpose", "Switching" };
// The trailing null leaves one part in six without a manufacturer (n % 6 == 5).
const char* const MANUFACTURERS[] = { "Texas Instruments", "National", "Philips", "Motorola", "Fairchild", nullptr };
const char* const WORDS[] = { "quad", "dual", "hex", "input", "nand", "nor", "gate", "buffer", "inverter", "counter",
    "decade", "binary", "schmitt", "trigger", "low", "power", "high", "speed", "amplifier", "switching" };

// Writes the libraries into a fresh temporary folder when constructed; the destructor deletes the
// folder.
struct GENERATED {
    GENERATED()
    {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array and not a
        // literal pointer.
        char pattern[] = "/tmp/pick-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("VKT_REGISTRY_DIR", root.c_str(), 1);
        // Each library pairs its file name with its parts; every name points into texts.
        std::vector<std::pair<const char*, std::vector<picktest::PART>>> libraries;
        int n = 0;
        for (int l = 0; l < LIBRARIES; ++l) {
            // texts is a deque: push_back keeps earlier elements where they are, so the c_str
            // pointers already handed out stay valid.
            texts.push_back("LIB" + std::to_string(1000 + l) + ".LIB");
            libraries.push_back({ texts.back().c_str(), {} });
            for (int e = 0; e < ENTRIES; ++e, ++n) {
                texts.push_back("DEV" + std::to_string(100000 + n));
                const char* name = texts.back().c_str();
                // Four words picked at different rates, then "device" and n: for n = 401 this
                // gives "dual quad dual speed device 401".
                texts.push_back(std::string(WORDS[n % 20]) + " " + WORDS[(n / 20) % 20] + " " + WORDS[(n / 400) % 20]
                    + " " + WORDS[(n / 7) % 20] + " device " + std::to_string(n));
                const char* description = texts.back().c_str();
                texts.push_back("SN" + std::to_string(n));
                libraries.back().second.push_back({ name, CATEGORIES[n % 10], SUBCATEGORIES[n % 6],
                    MANUFACTURERS[n % 6], texts.back().c_str(), description, n % 3 != 0 });
            }
        }
        picktest::writeparts(root, libraries);
    }
    ~GENERATED() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    std::deque<std::string> texts;
};

struct OPENED {
    OPENED()
        : set(LIBRARIES, 1, picktest::classify)
        , entries(&set)
    {
        // A function-local static, so the libraries are generated once, on the first OPENED, and
        // removed at program exit.
        static GENERATED generated;
        const std::string folder = towindowspath(generated.root.string());
        // Aborts unless all 200 libraries open, since any timing taken over fewer would mislead.
        if (set.openidx(folder.c_str(), "", "*.LIB", "DEVICE LIBRARY") != LIBRARIES)
            std::abort();
    }
    MLIB set;
    TESTLIB entries;
};

OPENED& opened()
{
    // Built on its first call and then shared by every benchmark.
    static OPENED libraries;
    return libraries;
}

// "gate" matches one entry in five (4,000 results), "quad nand gate" a few dozen.
void BM_KeywordSearch(benchmark::State& state, const char* keywords)
{
    PICKSEARCH search(PICKMAXRESULTS);
    for (auto _ : state) {
        search.begin();
        search.takekeywords(keywords);
        search.run(&opened().set, 0, PICKSEARCH::matchingoptions(true, false, true), 0);
        benchmark::DoNotOptimize(search.count());
    }
    // The count of the last iteration; every iteration runs the same search.
    state.counters["results"] = search.count();
}
BENCHMARK_CAPTURE(BM_KeywordSearch, one_word, "gate")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeywordSearch, three_words, "quad nand gate")->Unit(benchmark::kMillisecond);

void BM_FirstResultsShown(benchmark::State& state, const char* keywords)
{
    IndexedPickForms dialog(nullptr, nullptr, &opened().entries, "Pick Devices", "", IndexedPickForms::DEVICES);
    auto* edit = dialog.findChild<QLineEdit*>("keywordsEdit");
    auto* table = dialog.findChild<QTableWidget*>("resList");
    for (auto _ : state) {
        edit->setText(keywords);
        // Calling the timer's slot directly runs the keyword search without waiting for the timer
        // to fire.
        dialog.keywordTimeout();
        // Fills the table with the first chunk of rows, so item(0, 0) exists when results were
        // found.
        dialog.addLocalResultsChunk();
        benchmark::DoNotOptimize(table->item(0, 0));
    }
    state.counters["results"] = dialog.search().count();
}
BENCHMARK_CAPTURE(BM_FirstResultsShown, one_word, "gate")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstResultsShown, three_words, "quad nand gate")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps any QT_QPA_PLATFORM that is already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // The registry is initialised before any benchmark runs and closed with reg_term after the
    // last one.
    reg_init(REGISTRY_USERTHENMACHINE, "Software\\Venthorne Electronics\\Pick Bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reg_term();
    return 0;
}
