// Fetching 8 analog traces of 1,000,000 points each from a results partition into a graph, as
// after a transient run: the iterators' merge, the samples stored and the traces' summaries built.
// Each iteration fetches again into the graph the one before filled, as a run after a run does; a
// single iteration (--benchmark_min_time=0) times the first fetch of a process, into fresh memory.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/hulvane/results/partition.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/sim/graphfetch.h"

namespace {

constexpr int POINTS = 1000000;
constexpr int TRACES = 8;

void writeresults(const std::string& path)
{
    PARTITION p("BENCH", path.c_str());
    p.open(PARTITION::MODE_UPDATE);
    int channels[TRACES];
    for (int t = 0; t < TRACES; ++t) {
        channels[t] = p.addchannel(("V" + std::to_string(t)).c_str(), "");
        p.setchannel(channels[t], PARTITION::KIND_ANALOG, 1, 0);
    }
    p.beginrun();
    for (int i = 0; i < POINTS; ++i)
        for (int t = 0; t < TRACES; ++t)
            p.writeanalog(i * 1e-6, channels[t], std::sin(2 * M_PI * (t + 1) * 5 * i * 1e-6), 0);
    p.endrun();
    p.close(0);
}

// The results file of every repetition, written once and flushed to the disk: a fetch timed while
// the system still writes 90 MB of it back would time the disk too.
const std::string& benchfile()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string name
            = std::string(folder ? folder : "/tmp") + "/fetch_bench." + std::to_string(::getpid()) + ".pdf";
        writeresults(name);
        const int file = ::open(name.c_str(), O_RDONLY);
        ::fsync(file);
        ::close(file);
        return name;
    }();
    return path;
}

void FetchEightTraces(benchmark::State& state)
{
    const std::string& path = benchfile();
    BOX box { 0, 0, 12 * 2540000, 9 * 2540000 };
    tavi::TRANSIENT graph { box, 1, 0 };
    for (int t = 0; t < TRACES; ++t) {
        OPERAND operands[4];
        operands[0].key = "V" + std::to_string(t);
        graph.addtrace(operands[0].key.c_str(), nullptr, operands, TRACETYPE_ANALOG, t % 2);
    }
    graph.setrange(0, POINTS * 1e-6);
    for (auto _ : state) {
        PARTITION results("BENCH", path.c_str());
        results.open(PARTITION::MODE_READHEADER);
        PARTITION* partitions[] = { &results };
        fetchresults(graph, partitions, {});
        benchmark::DoNotOptimize(graph.gettrace(TRACES - 1)->getrun(0).count);
    }
    state.counters["points"] = double(graph.gettrace(0)->getrun(0).count);
}
BENCHMARK(FetchEightTraces)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink(benchfile().c_str());
    return 0;
}
