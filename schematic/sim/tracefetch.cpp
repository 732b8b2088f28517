/*
 * Fills a trace with points read from the results partitions, using a fetcher that fetchtrace
 * picks by the trace's kind. Each fetcher binds the trace's up to four operands to the partitions
 * that know their keys, opens one iterator per operand for a run, and walks their sample times
 * together through merge; Fourier instead samples at even steps and transforms. Operand values go
 * into variables P1..P4 and are combined by the trace's expression, or taken as P1 itself when the
 * expression is empty or "P1". Points are stored as time-value pairs, or for digital traces as two
 * time words plus state words, and reach the trace only after the whole fetch succeeds; running
 * out of memory is reported through outofmemory, which marks the fetch aborted.
 */
#include "schematic/sim/tracefetch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <span>
#include <string>
#include <strings.h>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/containers/largeblocks.h"
#include "core/text/evaluator.h"
#include "platform/hulvane/results/partition.h"
#include "platform/ombrel/fft.h"
#include "platform/tirsk/statusline.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/modelfaults.h"

using namespace tavi;

namespace {

constexpr int OPERANDS = 4;
// The evaluator's variable names, indexed by operand slot, so operand i is read as P(i+1).
constexpr const char* VARIABLENAMES[OPERANDS] = { "P1", "P2", "P3", "P4" };
constexpr double PHASORFLOOR = -200; // dB of a zero magnitude
// dB floor for the Fourier spectrum's magnitudes.
constexpr double FOURIERFLOOR = -120;

// The partition of each used operand; the number of runs of the last one bound, 0 when an operand
// is known to no partition (or none is used). A display name that changed reaches the operand,
// and the trace's label when it showed the old one.
int bind(TRACE& trace, std::span<PARTITION* const> partitions, PARTITION* bound[OPERANDS])
{
    int runs = 0;
    int used = 0;
    for (int i = 0; i < OPERANDS; ++i) {
        bound[i] = nullptr;
        const OPERAND& operand = trace.getoperand(i);
        if (operand.key.empty())
            continue;
        ++used;
        // Every partition is tried, so when several know a key the last one wins, and runs comes
        // from the partition bound last.
        for (PARTITION* partition : partitions) {
            const char* label = partition ? partition->getlabel(operand.key.c_str()) : nullptr;
            if (!label)
                continue;
            bound[i] = partition;
            // operand is a reference got from the trace, so its key is copied before setoperand
            // replaces the operand.
            const std::string key = operand.key;
            if (operand.name != label) {
                // The trace's name follows the new label only when it was still the operand's old
                // name; a name set otherwise is kept.
                if (operand.name == trace.getname())
                    trace.setname(label);
                trace.setoperand(i, key.c_str(), label);
            }
            runs = partition->getmaxruns(nullptr);
        }
        // A single used operand that no partition knows fails the whole binding.
        if (!bound[i])
            return 0;
    }
    return used ? runs : 0;
}

bool fastpath(const std::string& expression)
{
    // An empty expression or "P1" in any case means the value is P1 itself, so the evaluator is
    // skipped.
    return expression.empty() || strcasecmp(expression.c_str(), "P1") == 0;
}

double decibels(double magnitude, double floor)
{
    const double db = 20 * std::log10(magnitude);
    // log10 of zero is minus infinity and of a negative number NaN; neither compares above floor,
    // so both give floor. E.g. magnitude 0.1 gives -20 dB, and 0 gives the floor.
    return db > floor ? db : floor;
}

// An iterator of the fetch, given back to its partition once read (its file handle or its
// samples kept apart are freed with it).
struct GIVEBACK {
    void operator()(CHANNEL_ITERATOR* iterator) const { delete iterator->partition->iterators.remove(iterator); }
};
using ITERATOR = std::unique_ptr<CHANNEL_ITERATOR, GIVEBACK>;

// The iterators of one run with the variables P1..P4 their values go into.
template <class T> struct OPERANDS_OF_RUN {
    // owned keeps each iterator until the run is destroyed; iterators holds the same pointers in
    // the form merge takes.
    ITERATOR owned[OPERANDS];
    CHANNEL_ITERATOR* iterators[OPERANDS] = {};
    std::vector<VARIABLE<T>> storage;
    GDIDX<VARIABLE<T>> variables;
    T* values[OPERANDS] = {}; // each used operand's variable, read at every merged time
    int samples = 0; // the most points any of them needs

    // variables and values point into storage, so room for all four is reserved up front and
    // emplace_back never reallocates, keeping those pointers valid; copying is deleted for the
    // same reason.
    OPERANDS_OF_RUN() { storage.reserve(OPERANDS); }
    OPERANDS_OF_RUN(const OPERANDS_OF_RUN&) = delete;
    OPERANDS_OF_RUN& operator=(const OPERANDS_OF_RUN&) = delete;

    // 0 when an operand's channel gives no iterator in the run.
    int open(TRACE& trace, PARTITION* const bound[OPERANDS], int run)
    {
        for (int i = 0; i < OPERANDS; ++i) {
            if (!bound[i])
                continue;
            // On a failed open, the iterators already opened stay in owned and are given back when
            // the run is destroyed.
            owned[i].reset(bound[i]->getiterator(trace.getoperand(i).key.c_str(), run));
            iterators[i] = owned[i].get();
            if (!iterators[i])
                return 0;
            iterators[i]->getmaxpoints(&samples);
            storage.emplace_back(VARIABLENAMES[i], T {});
            variables.add(&storage.back());
            values[i] = &storage.back().value;
        }
        return 1;
    }

    // P1's value (zero when P1 takes no part).
    T first() const { return values[0] ? *values[0] : T {}; }
    // The number of operands opened, since each adds one variable.
    int used() const { return int(storage.size()); }
};

// Walks the merged sample times of the iterators, starting at the latest of their first times: at
// each time every iterator not at its end is read (read(i, iterator, t)), then emit(t) is called;
// it ends when no iterator offers a later time or when emit asks to stop (false).
template <class READ, class EMIT> void merge(CHANNEL_ITERATOR* const iterators[OPERANDS], READ read, EMIT emit)
{
    // Starting at the latest first time means each operand already has a sample when the first
    // point is emitted.
    double t = -HUGE_VAL;
    for (int i = 0; i < OPERANDS; ++i)
        if (iterators[i])
            t = std::max(t, iterators[i]->currenttime);
    for (;;) {
        double next = HUGE_VAL;
        for (int i = 0; i < OPERANDS; ++i) {
            CHANNEL_ITERATOR* iterator = iterators[i];
            if (!iterator || iterator->atend)
                continue;
            read(i, iterator, t);
            // Only iterators now beyond t propose a next time, and the smallest of their times is
            // taken.
            if (iterator->currenttime > t)
                next = std::min(next, iterator->currenttime);
        }
        // emit runs at each time before the end test, so a point is emitted even when every
        // iterator has reached its end.
        if (!emit(t) || next == HUGE_VAL)
            return;
        t = next;
    }
}

// Space for the points, or the out-of-memory report.
template <class V> bool reserve(V& buffer, int64_t points, int64_t valuespersample, RESULTSFETCH& fetch)
{
    try {
        // values is points times values per sample, e.g. 1001 points of time and value give 2002
        // doubles.
        const size_t values = size_t(points * valuespersample);
        // Double buffers come from takelargeblock; other element types, such as the digital words,
        // reserve normally and advise huge pages.
        if constexpr (std::is_same_v<V, std::vector<double>>) {
            buffer = takelargeblock(values);
        } else {
            buffer.reserve(values);
            advisehugepages(buffer.data(), buffer.capacity() * sizeof buffer[0]);
        }
        return true;
    } catch (const std::bad_alloc&) {
        outofmemory(fetch, points);
        return false;
    }
}

// One operand's samples taken over from the records its partition kept apart, when they are
// what the merge would give: analog values at times that rise from sample to sample, no more than
// `room`. False otherwise (the merge then reads them).
bool takecolumn(CHANNEL_ITERATOR& iterator, std::vector<double>& samples, int64_t room)
{
    const std::span<const double> records = iterator.columnrecords();
    // Records interleave time and value, two per sample, so more than 2 * room records would not
    // fit; only double-wide channels qualify.
    if (records.empty() || iterator.width != sizeof(double) || records.size() > 2 * size_t(room))
        return false;
    // Times sit at even indices and must strictly rise; the negated test also rejects NaN times.
    for (size_t i = 2; i < records.size(); i += 2)
        if (!(records[i] > records[i - 2]))
            return false;
    samples = iterator.takecolumn();
    return true;
}

// The analog kinds over runs: each run's operands merged and combined; store(value) gives what
// is stored, `plain` when that is the value itself.
template <class T, class READ, class STORE>
int fetchruns(TRACE& trace, RESULTSFETCH& fetch, READ read, STORE store, bool plain = false)
{
    PARTITION* bound[OPERANDS];
    const int runs = std::min(bind(trace, fetch.partitions, bound), trace.maxruns());
    if (runs <= 0)
        return 0;
    const bool direct = fastpath(trace.getexpression());
    // All runs are built first and only then replace the trace's runs, so a failure part way
    // leaves the trace as it was.
    std::vector<std::vector<double>> built(static_cast<size_t>(runs));
    for (int r = 0; r < runs; ++r) {
        OPERANDS_OF_RUN<T> run;
        if (!run.open(trace, bound, r))
            return 0;
        // The merge can emit up to one point per sample of each operand, plus one; e.g. 1000
        // samples and two operands give room for 2002 points.
        const int64_t room = (int64_t(run.samples) + 1) * run.used();
        std::vector<double>& samples = built[size_t(r)];
        // The column is taken over only for plain values when the trace shows P1 alone, so its
        // records equal what the merge would store.
        if (plain && direct && run.used() == 1 && run.iterators[0] && takecolumn(*run.iterators[0], samples, room))
            continue;
        if (!reserve(samples, room, 2, fetch))
            return 0;
        // The evaluator parses through a char pointer into the text, so a mutable copy is kept and
        // the pointer is reset to its start for every point.
        std::string expression = trace.getexpression();
        EVALUATOR<T> evaluator;
        merge(
            run.iterators, [&](int i, CHANNEL_ITERATOR* iterator, double t) { *run.values[i] = read(iterator, t); },
            [&](double t) {
                T value;
                if (direct) {
                    value = run.first();
                } else {
                    char* text = expression.data();
                    value = evaluator.evaluate(&text, run.variables, 0, 0);
                }
                samples.push_back(t);
                samples.push_back(store(value));
                // Merging stops once room points, 2 * room values, are stored.
                return int64_t(samples.size()) < 2 * room;
            });
        // The room is a bound: give back what the merge left unused when that is much.
        if (samples.capacity() > samples.size() + samples.size() / 4 + 1024)
            samples.shrink_to_fit();
    }
    trace.freeruns();
    for (int r = 0; r < runs; ++r) {
        // Each point is two doubles, so the count is half the values.
        const int count = int(built[size_t(r)].size() / 2);
        trace.setrun(r, std::move(built[size_t(r)]), count);
    }
    return 1;
}

int fetchanalog(TRACE& trace, RESULTSFETCH& fetch)
{
    // Analog values are stored as read and passed as plain, so a lone P1 channel can take its
    // column over without merging.
    return fetchruns<double>(
        trace, fetch, [](CHANNEL_ITERATOR* iterator, double t) { return iterator->getvalue(t); },
        [](double value) { return value; }, true);
}

int fetchphasor(GRAPH& graph, TRACE& trace, RESULTSFETCH& fetch)
{
    using COMPLEX = std::complex<double>;
    // The left axis or a NOPHASE graph shows magnitude; otherwise the phase is stored in degrees.
    // E.g. 3+4i gives 53.13 degrees, or magnitude 5, which is 13.98 dB with USEDBS.
    const bool magnitude = trace.getaxis() == AXIS_LEFT || graph.query("NOPHASE");
    const bool db = graph.query("USEDBS") != nullptr;
    return fetchruns<COMPLEX>(
        trace, fetch,
        [](CHANNEL_ITERATOR* iterator, double f) {
            const double real = iterator->getreal(f);
            return COMPLEX(real, iterator->getimag(f));
        },
        [&](COMPLEX value) {
            if (!magnitude)
                return std::atan2(value.imag(), value.real()) * 180 / std::numbers::pi;
            const double m = std::sqrt(value.real() * value.real() + value.imag() * value.imag());
            return db ? decibels(m, PHASORFLOOR) : m;
        });
}

int fetchnoise(GRAPH& graph, TRACE& trace, RESULTSFETCH& fetch)
{
    PARTITION* bound[OPERANDS];
    const int runs = bind(trace, fetch.partitions, bound);
    if (runs <= 0 || !bound[0])
        return 0;
    ITERATOR owned;
    // Only P1 is read, from the first run whose iterator opens.
    for (int r = 0; r < runs && !owned; ++r)
        owned.reset(bound[0]->getiterator(trace.getoperand(0).key.c_str(), r));
    if (!owned)
        return 0;
    CHANNEL_ITERATOR* iterators[OPERANDS] = { owned.get() };
    int points = 0;
    iterators[0]->getmaxpoints(&points);
    std::vector<double> samples;
    if (!reserve(samples, int64_t(points) + 1, 2, fetch))
        return 0;
    // The right axis shows the channel's imaginary part, the left its real part.
    const bool second = trace.getaxis() == AXIS_RIGHT;
    const bool db = graph.query("USEDBS") != nullptr;
    double value = 0;
    merge(
        iterators,
        [&](int, CHANNEL_ITERATOR* iterator, double f) {
            value = second ? iterator->getimag(f) : iterator->getreal(f);
        },
        [&](double f) {
            samples.push_back(f);
            samples.push_back(db ? decibels(value, PHASORFLOOR) : value);
            // At most points + 1 pairs are stored.
            return samples.size() < 2 * (size_t(points) + 1);
        });
    trace.freeruns();
    const int count = int(samples.size() / 2);
    trace.setrun(0, std::move(samples), count);
    return 1;
}

int fetchfourier(GRAPH& graph, TRACE& trace, RESULTSFETCH& fetch)
{
    if (graph.classbyte() != GRAPH_FOURIER)
        return 0;
    const auto& fourier = static_cast<const FOURIER&>(graph);
    // A non-positive maximum frequency becomes 1, and a resolution that is not positive or exceeds
    // fmax becomes fmax.
    const double fmax = fourier.maxfrequency > 0 ? fourier.maxfrequency : 1;
    const double df = fourier.resolution > 0 && fourier.resolution <= fmax ? fourier.resolution : fmax;
    const int64_t points = fourierpoints(fmax, df);
    if (points == 0)
        return outofmemory(fetch, INT_MAX);
    // The step makes points samples span 1/df: fmax 1000 and df 10 give points 256 and dt =
    // 1/2560, about 390.6 microseconds.
    const double dt = 1 / (double(points) * df);

    PARTITION* bound[OPERANDS];
    if (bind(trace, fetch.partitions, bound) <= 0)
        return 0;
    OPERANDS_OF_RUN<double> run;
    if (!run.open(trace, bound, 0))
        return 0;
    const double span = fourier.stoptime - fourier.starttime;
    // Samples cover starttime to stoptime in steps of dt with both ends included; a span of zero
    // or less gives one sample.
    const double steps = span > 0 ? std::ceil(span / dt) : 0;
    if (steps >= double(INT_MAX))
        return outofmemory(fetch, INT_MAX);
    const int64_t count = int64_t(steps) + 1;
    std::vector<double> samples;
    std::vector<double> spectrum;
    if (!reserve(samples, count, 1, fetch))
        return 0;
    try {
        spectrum.resize(size_t(points / 2));
    } catch (const std::bad_alloc&) {
        return outofmemory(fetch, points);
    }
    const bool direct = fastpath(trace.getexpression());
    std::string expression = trace.getexpression();
    // Only run 0 is transformed.
    for (int64_t k = 0; k < count; ++k) {
        const double t = fourier.starttime + double(k) * dt;
        // An iterator at its end is not read, so its variable keeps the last value.
        for (int i = 0; i < OPERANDS; ++i)
            if (run.iterators[i] && !run.iterators[i]->atend)
                *run.values[i] = run.iterators[i]->getvalue(t);
        if (direct) {
            samples.push_back(run.first());
        } else {
            char* text = expression.data();
            samples.push_back(evaluate(&text, run.variables));
        }
    }
    char message[160];
    std::snprintf(message, sizeof message, "Performing %d point FFT on %s.", int(points), trace.getname());
    status(message);
    fft(samples.data(), int(count), spectrum.data(), int(points), fourier.window);
    std::vector<double> result;
    result.reserve(size_t(points));
    // Bin k sits at frequency k * df; the points / 2 pairs fill exactly the points values
    // reserved.
    for (int64_t k = 0; k < points / 2; ++k) {
        result.push_back(double(k) * df);
        result.push_back(fourier.db ? decibels(spectrum[size_t(k)], FOURIERFLOOR) : spectrum[size_t(k)]);
    }
    trace.freeruns();
    trace.setrun(0, std::move(result), int(points / 2));
    return 1;
}

int fetchdigital(TRACE& trace, RESULTSFETCH& fetch)
{
    PARTITION* bound[OPERANDS];
    if (bind(trace, fetch.partitions, bound) <= 0 || !bound[0])
        return 0;
    // Only P1 of run 0 is read.
    ITERATOR owned(bound[0]->getiterator(trace.getoperand(0).key.c_str(), 0));
    if (!owned)
        return 0;
    CHANNEL_ITERATOR* iterators[OPERANDS] = { owned.get() };
    CHANNEL_ITERATOR* iterator = iterators[0];
    // A digital-kind channel is a bus whose width in bytes becomes 32-bit words, e.g. width 16
    // gives 4, clamped to 1..32; any other channel stores one word.
    const bool bus = bound[0]->channels[iterator->channel]->kind == PARTITION::KIND_DIGITAL;
    const int width = bus ? std::clamp(iterator->width / 4, 1, 32) : 1;
    int points = 0;
    iterator->getmaxpoints(&points);
    const size_t words = size_t(width) + 2; // the time's two words, then the states
    std::vector<uint32_t> samples;
    if (!reserve(samples, int64_t(points) + 1, int64_t(words), fetch))
        return 0;
    const uint32_t* states = nullptr;
    uint32_t single = 0;
    merge(
        iterators,
        [&](int, CHANNEL_ITERATOR* it, double t) {
            if (width == 1)
                single = it->getstate(t);
            else
                states = it->getstates(t);
        },
        [&](double t) {
            uint32_t time[2];
            // The double's bits are copied into the two time words as they lie in memory.
            std::memcpy(time, &t, sizeof t);
            samples.insert(samples.end(), time, time + 2);
            if (width == 1)
                samples.push_back(single);
            else
                samples.insert(samples.end(), states, states + width);
            // At most points + 1 samples are stored.
            return samples.size() < (size_t(points) + 1) * words;
        });
    auto& digital = static_cast<DTRACE&>(trace);
    digital.setwidth(width);
    digital.setrun(0, samples.data(), int(samples.size() / words));
    return 1;
}

} // namespace

int64_t fourierpoints(double fmax, double df)
{
    const double ratio = fmax / df;
    // Ratios that are not positive, not finite or above 2^30 give 0, which fetchfourier reports as
    // out of memory.
    if (!(ratio > 0) || !std::isfinite(ratio) || ratio > double(1 << 30))
        return 0;
    const int exponent = std::max(0, int(std::ceil(std::log2(ratio))));
    // points is twice the power of two at or above the ratio: ratio 100 gives exponent 7 and 256,
    // and ratio 300 gives exponent 9 and 1024.
    const int64_t points = int64_t(2) << exponent;
    // As a power of two, any points below 255 is at most 128 and is raised to 256.
    return points < 255 ? 256 : points;
}

int outofmemory(RESULTSFETCH& fetch, int64_t points)
{
    reportfault(0,
        "The results contain %d data-points and there is insufficient\nmemory available to load all the "
        "data.\n\nPlease adjust the graph settings to reduce the number of datapoints.",
        int(std::min<int64_t>(points, INT_MAX)));
    // aborted tells the caller to stop the graph's fetch.
    fetch.aborted = 1;
    return 0;
}

int fetchtrace(GRAPH& graph, TRACE& trace, RESULTSFETCH& fetch)
{
    switch (trace.getkind()) {
    case TRACE_ANALOG:
        return fetchanalog(trace, fetch);
    case TRACE_PHASOR:
        return fetchphasor(graph, trace, fetch);
    case TRACE_NOISE:
        return fetchnoise(graph, trace, fetch);
    case TRACE_FOURIER:
        return fetchfourier(graph, trace, fetch);
    case TRACE_DIGITAL:
        return fetchdigital(trace, fetch);
    default:
        // Other kinds fetch nothing.
        return 0;
    }
}
