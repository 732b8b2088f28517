/*
 * Implements the trace kinds: a factory builds one from its stored kind code, and the base TRACE
 * keeps the name, expression, operands and sample runs. setrun hands a replaced store back to the
 * large-block pool and then calls runchanged, which lets a subclass rebuild data derived from the
 * samples. ATRACE uses that hook to rebuild a per-run look-up cursor and a pyramid of min/max
 * summaries; yrange reads the summaries through minmax. Value look-ups go through lowerbound,
 * which valueat seeds from the cursor. DTRACE reads only run 0, whose records hold a time followed
 * by one state word per bit, and finds samples by binary search.
 */
#include "schematic/graphs/trace.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/containers/largeblocks.h"
#include "core/text/format.h"
#include "platform/casq/styles.h"
#include "schematic/graphs/graphcolours.h"

namespace {

constexpr COLORREF GREY = RGB(192, 192, 192);

// Copies text cut to at most max bytes; a null pointer gives an empty string.
std::string cut(const char* text, size_t max)
{
    std::string s = text ? text : "";
    if (s.size() > max)
        s.resize(max);
    return s;
}

} // namespace

std::unique_ptr<TRACE> TRACE::make(int kind, GRAPH* graph)
{
    switch (kind) {
    case TRACE_ANALOG:
        return std::make_unique<ANALOG>(graph);
    case TRACE_DIGITAL:
        // A digital trace starts one bit wide; setwidth changes this later.
        return std::make_unique<DTRACE>(graph, 1);
    case TRACE_PHASOR:
        return std::make_unique<PHASOR>(graph);
    case TRACE_NOISE:
        return std::make_unique<NTRACE>(graph);
    case TRACE_FOURIER:
        return std::make_unique<FTRACE>(graph);
    default:
        return nullptr;
    }
}

TRACE::TRACE(GRAPH* owner, int k, int bytes)
    : graph(owner)
    , kind(k)
    , bytespersample(bytes)
{
}

void TRACE::setname(const char* name)
{
    label.settext(cut(name, NAMEMAX).c_str());
}

void TRACE::setexpression(const char* text)
{
    // Null or empty text falls back to "P1", the same as the member's initial value.
    expression = text && *text ? cut(text, EXPRMAX) : "P1";
}

void TRACE::setoperand(int i, const char* key, const char* name)
{
    // i indexes the four operands and is not checked, so callers keep it in 0..3.
    operands[i].key = cut(key, KEYMAX);
    operands[i].name = cut(name, NAMEMAX);
}

void TRACE::getprobes(std::vector<std::string>& keys) const
{
    // Appends in operand order without clearing keys, so several traces can gather into one list.
    for (const OPERAND& operand : operands)
        if (!operand.key.empty())
            keys.push_back(operand.key);
}

TRACE::~TRACE()
{
    releaseruns();
}

void TRACE::releaseruns()
{
    // Each store goes back to the large-block pool before the vector is cleared.
    for (RUN& r : runs)
        givebacklargeblock(std::move(r.store));
    runs.clear();
}

void TRACE::freeruns()
{
    releaseruns();
}

int TRACE::setrun(int run, const void* samples, int count)
{
    if (count < 0)
        return 0;
    // Rounded up to whole doubles to keep RUN::bytes 8-byte aligned. For example, a 1-bit DTRACE
    // has 12-byte records, so 3 samples (36 bytes) take 5 doubles, and the last 4 bytes stay zero.
    const size_t bytes = size_t(count) * size_t(bytespersample);
    std::vector<double> store((bytes + 7) / 8, 0.0);
    // memcpy is skipped for zero bytes, so samples may be null when count is 0.
    if (bytes)
        std::memcpy(store.data(), samples, bytes);
    return setrun(run, std::move(store), count);
}

int TRACE::setrun(int run, std::vector<double>&& samples, int count)
{
    const size_t bytes = size_t(std::max(count, 0)) * size_t(bytespersample);
    // Runs stay gapless: with 2 runs stored, run 2 appends and run 3 is refused. The store must
    // also hold count whole records.
    if (run < 0 || run >= maxruns() || run > numruns() || count < 0 || samples.size() * 8 < bytes)
        return 0;
    if (run == numruns())
        runs.emplace_back();
    RUN& r = runs[size_t(run)];
    // The replaced store returns to the pool before the new one moves in.
    givebacklargeblock(std::move(r.store));
    r.store = std::move(samples);
    r.count = count;
    // Called only after count and store are in place, because subclasses read the new samples
    // here.
    runchanged(run);
    return 1;
}

void TRACE::nextx(int run, double after, double& x) const
{
    if (run < 0 || run >= numruns())
        return;
    const RUN& r = runs[size_t(run)];
    auto timeof = [&](int i) {
        double t;
        // Reads the first 8 bytes of each record, which are x for analog records and time for
        // digital ones.
        std::memcpy(&t, r.bytes() + size_t(i) * size_t(bytespersample), sizeof t);
        return t;
    };
    // Sample times never decrease: the first one after `after` by halves.
    int lo = 0;
    int hi = r.count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (timeof(mid) <= after)
            lo = mid + 1;
        else
            hi = mid;
    }
    // When no sample lies after `after`, x is left unchanged. Otherwise x is only ever lowered.
    if (lo < r.count)
        x = std::min(x, timeof(lo));
}

int TRACE::sethighlight(int on)
{
    // Returns 0 when the requested state is already set, so callers redraw only on a real change.
    if ((highlighted != 0) == (on != 0))
        return 0;
    highlighted = on != 0;
    return 1;
}

void TRACE::setcustomcolour(COLORREF normal)
{
    // colourset uses the custom set from now on, instead of the automatic one.
    custom = traceset(normal);
    customcolours = 1;
}

const COLOURSET& TRACE::autocolours() const
{
    // The double modulo keeps a negative ordinal in range: with N sets, ordinal -1 picks set N-1.
    return graphcolours().analog[((ordinal % ANALOGCOLOURSETS) + ANALOGCOLOURSETS) % ANALOGCOLOURSETS];
}

void TRACE::placelabel(int x, int y, int justification, int height, int width)
{
    labelx = x;
    labely = y;
    labeljust = justification;
    labelheight = height;
    labelcharwidth = width;
}

int TRACE::labelwidth() const
{
    // The name's character count times the per-character width: with the default of 30, a
    // 6-character name is 180 wide.
    return int(std::strlen(getname())) * labelcharwidth;
}

TRACE::LABELAREA TRACE::labelarea() const
{
    LABELAREA area { labelx, labely, labelwidth(), labelheight };
    // The low two bits pick the horizontal anchor. With x 100, width 180 and right justification,
    // left becomes -80.
    if ((labeljust & 3) == JUSTIFY_RIGHT)
        area.left -= area.width;
    else if ((labeljust & 3) == JUSTIFY_CENTRE)
        area.left -= area.width / 2;
    // A middle anchor moves the top up by half the height. Any anchor other than top marks the
    // bottom, so the top moves up by the full height.
    if (labeljust & JUSTIFY_MIDDLE)
        area.top -= labelheight / 2;
    else if (!(labeljust & JUSTIFY_TOP))
        area.top -= labelheight;
    return area;
}

int TRACE::hitlabel(int dx, int dy) const
{
    const LABELAREA a = labelarea();
    // An empty name has zero width and never hits. The edges count as inside.
    return a.width > 0 && dx >= a.left && dx <= a.left + a.width && dy >= a.top && dy <= a.top + a.height
        ? HIT_TRACELABEL
        : 0;
}

// Analog kinds.

void ATRACE::freeruns()
{
    TRACE::freeruns();
    // Both are indexed by run; they are emptied together with the runs and grown again by
    // runchanged.
    cursors.clear();
    summaries.clear();
}

namespace {

// Each summary level merges 64 entries of the level below, so entries cover 64, 4096, ... samples.
constexpr int SUMMARYBLOCK = 64;

// Two doubles as one register: an {x, y} sample.
using SAMPLEPAIR = double __attribute__((vector_size(16)));

// The least and the greatest y of the SUMMARYBLOCK {x, y} samples from `samples`: whole samples are
// compared at once (their x sides are left unread), in four running pairs so that no comparison
// waits for the one before it.
std::pair<double, double> blockrange(const double* samples)
{
    // Reads 64 whole {x, y} records from samples; the caller guarantees they exist.
    SAMPLEPAIR lo[4];
    SAMPLEPAIR hi[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        // Infinities as starting values, so that the first y always replaces them.
        lo[j] = SAMPLEPAIR { HUGE_VAL, HUGE_VAL };
        hi[j] = SAMPLEPAIR { -HUGE_VAL, -HUGE_VAL };
    }
    for (int k = 0; k < SUMMARYBLOCK; k += 4) {
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            SAMPLEPAIR sample;
            std::memcpy(&sample, samples + 2 * (k + j), sizeof sample);
            lo[j] = sample < lo[j] ? sample : lo[j];
            hi[j] = sample > hi[j] ? sample : hi[j];
        }
    }
    // Only lane 1 (y) of each pair is read; the four running pairs are merged here.
    return { std::min(std::min(lo[0][1], lo[1][1]), std::min(lo[2][1], lo[3][1])),
        std::max(std::max(hi[0][1], hi[1][1]), std::max(hi[2][1], hi[3][1])) };
}

} // namespace

void ATRACE::runchanged(int run)
{
    // Grows both vectors to cover a newly appended run. The cursor resets because its old position
    // does not apply to the new samples.
    cursors.resize(size_t(numruns()), 0);
    summaries.resize(size_t(numruns()));
    cursors[size_t(run)] = 0;
    auto& levels = summaries[size_t(run)];
    levels.clear();
    const RUN& r = getrun(run);
    // Level 0 holds min/max of blocks of 64 samples, each further level of 64 blocks below it.
    std::vector<double> level;
    level.reserve(size_t(r.count / SUMMARYBLOCK) * 2);
    // A tail of fewer than 64 samples gets no entry. For 200 samples, blocks cover 0..191, and
    // minmax reads 192..199 one by one.
    for (int i = 0; i + SUMMARYBLOCK <= r.count; i += SUMMARYBLOCK) {
        const auto [lo, hi] = blockrange(r.store.data() + size_t(2 * i));
        level.push_back(lo);
        level.push_back(hi);
    }
    // For 10000 samples, level 0 has 156 entries and level 1 has 2 entries (8192 samples); 2 is
    // below 64, so building stops there. Entries left over at the end are not carried up.
    while (level.size() / 2 >= SUMMARYBLOCK) {
        std::vector<double> next;
        for (size_t i = 0; i + 2 * SUMMARYBLOCK <= level.size(); i += 2 * SUMMARYBLOCK) {
            double lo = HUGE_VAL;
            double hi = -HUGE_VAL;
            for (size_t k = i; k < i + 2 * SUMMARYBLOCK; k += 2) {
                lo = std::min(lo, level[k]);
                hi = std::max(hi, level[k + 1]);
            }
            next.push_back(lo);
            next.push_back(hi);
        }
        levels.push_back(std::move(level));
        level = std::move(next);
    }
    // Empty only for runs shorter than 64 samples, which therefore have no levels.
    if (!level.empty())
        levels.push_back(std::move(level));
}

int ATRACE::lowerbound(int run, double x, int start) const
{
    const RUN& r = getrun(run);
    auto below = [&](int i) { return r.store[size_t(2 * i)] < x; };
    // These two checks ensure below(0) holds and the last sample does not, so a bracket always
    // exists.
    if (r.count == 0 || !below(0))
        return 0;
    if (below(r.count - 1))
        return r.count;
    // A guess by the mean spacing of the samples after `from` (all before it lie below x), then a
    // gallop to a bracket and a halving of it: evenly spaced samples cost a few probes, others
    // no more than a search.
    const int from = std::clamp(start, 0, r.count - 1);
    const double xa = r.store[size_t(2 * from)];
    const double span = r.store[size_t(2 * (r.count - 1))] - xa;
    int hint = from;
    if (span > 0 && x > xa)
        hint = from + int(std::min((x - xa) / span * (r.count - 1 - from), double(r.count - 1 - from)));
    int lo = std::clamp(hint, 0, r.count - 1); // below(lo) or lo == 0
    int hi = lo; // !below(hi)
    int step = 1;
    if (below(lo)) {
        while (hi < r.count - 1 && below(hi)) {
            lo = hi;
            hi = std::min(r.count - 1, hi + step);
            step *= 2;
        }
    } else {
        while (lo > 0 && !below(lo)) {
            hi = lo;
            lo = std::max(0, lo - step);
            step *= 2;
        }
    }
    // Now below(lo) (or lo is 0 and not below) and !below(hi): the answer lies in (lo, hi].
    if (!below(lo))
        return lo;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (below(mid) ? lo : hi) = mid;
    }
    return hi;
}

void ATRACE::minmax(int run, int from, int to, double& lo, double& hi) const
{
    const RUN& r = getrun(run);
    const auto& levels = summaries[size_t(run)];
    // The span multiplies by 64 per level, so 64-bit arithmetic keeps i + span from overflowing.
    long long i = from;
    while (i < to) {
        // The largest summary entry that starts at i and ends within the range.
        int pick = -1;
        long long size = 1;
        long long span = SUMMARYBLOCK;
        for (int level = 0; level < int(levels.size()); ++level, span *= SUMMARYBLOCK) {
            // The first failing level ends the search, because a larger span is aligned only where
            // the smaller ones are. The size check covers a trailing partial block that has no
            // entry.
            if (i % span != 0 || i + span > to || size_t(i / span) * 2 >= levels[size_t(level)].size())
                break;
            pick = level;
            size = span;
        }
        // For from 100 and to 300: samples 100..127 one at a time, then the level-0 entries for
        // 128..191 and 192..255, then 256..299 singly.
        if (pick < 0) {
            const double y = r.store[size_t(2 * i + 1)];
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        } else {
            const size_t k = size_t(i / size) * 2;
            lo = std::min(lo, levels[size_t(pick)][k]);
            hi = std::max(hi, levels[size_t(pick)][k + 1]);
        }
        i += size;
    }
}

void ATRACE::yrange(double x0, double x1, double min[2], double max[2])
{
    // The low axis bit chooses which of the two min/max slots to widen.
    const int a = axis & 1;
    for (int run = 0; run < numruns(); ++run) {
        const RUN& r = getrun(run);
        if (r.count == 0)
            continue;
        const int from = lowerbound(run, x0);
        // Searching just above x1 makes `to` include samples lying exactly at x1.
        const int to = lowerbound(run, std::nextafter(x1, HUGE_VAL));
        double lo = HUGE_VAL;
        double hi = -HUGE_VAL;
        if (to > from)
            minmax(run, from, to, lo, hi);
        // Adds the interpolated values at the window edges, so a curve crossing an edge between
        // two samples still counts. Edges outside the run's x span are skipped.
        for (double x : { x0, x1 }) {
            if (x < samplex(run, 0) || x > samplex(run, r.count - 1))
                continue;
            const double y = valueat(x, run);
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        // lo <= hi only when something was found, so a run wholly outside the window leaves min
        // and max untouched.
        if (lo <= hi) {
            min[a] = std::min(min[a], lo);
            max[a] = std::max(max[a], hi);
        }
    }
}

double ATRACE::valueat(double x, int run)
{
    if (run < 0 || run >= numruns())
        return std::numeric_limits<double>::quiet_NaN();
    const RUN& r = getrun(run);
    if (r.count == 0)
        return 0;
    size_t& cursor = cursors[size_t(run)];
    // From the remembered place when x is not before it, else from the start.
    const int hint = cursor < size_t(r.count) && samplex(run, int(cursor)) <= x ? int(cursor) : 0;
    const size_t i = size_t(lowerbound(run, x, hint));
    // Stored one before the answer, so the next call at the same or a larger x passes the hint
    // check.
    cursor = i > 0 ? i - 1 : 0;
    if (i >= size_t(r.count))
        return sampley(run, r.count - 1);
    const double xb = samplex(run, int(i));
    const double yb = sampley(run, int(i));
    // x at or before the first sample gives the first y.
    if (i == 0)
        return yb;
    const double xa = samplex(run, int(i - 1));
    const double ya = sampley(run, int(i - 1));
    // An exact hit on a step: for samples (2,0),(2,4) and x = 2, the result is 2.
    if (xb == x) {
        // Two samples at the asked x (a step): their mean.
        if (i + 1 < size_t(r.count) && samplex(run, int(i + 1)) == x)
            return (yb + sampley(run, int(i + 1))) / 2;
        return yb;
    }
    if (xb == xa)
        return (ya + yb) / 2;
    // For samples (1,10) and (3,20) at x = 2, the result is 10 + 10 x 1/2 = 15.
    return ya + (yb - ya) * (x - xa) / (xb - xa);
}

std::string ATRACE::valuetext(double x, int run, double* value)
{
    const double v = valueat(x, run);
    if (value)
        *value = v;
    // A missing run gives empty text, with *value still set to NaN.
    if (std::isnan(v))
        return std::string();
    return fmtval(v, 3, 0, nullptr);
}

int ATRACE::ypos(double x, int run, const PLOTMAP& map)
{
    return map.ytodevice(valueat(x, run), axis & 1);
}

int ATRACE::closestrun(double x, int row, int& best, int& run, const PLOTMAP& map)
{
    // best is both input and output: only strictly closer runs replace it, so on a tie the earlier
    // run wins. Returns 1 only when some run beat the incoming best.
    int found = 0;
    for (int r = 0; r < numruns(); ++r) {
        const double v = valueat(x, r);
        if (std::isnan(v))
            continue;
        const int d = std::abs(map.ytodevice(v, axis & 1) - row);
        if (d < best) {
            best = d;
            run = r;
            found = 1;
        }
    }
    return found;
}

// Digital rows.

DTRACE::DTRACE(GRAPH* owner, int width)
    : TRACE(owner, TRACE_DIGITAL, 8 + 4 * std::clamp(width, 1, 32))
{
}

void DTRACE::setwidth(int bits)
{
    // The old samples have the old record size, so they are freed first. 8 bits gives 40 bytes,
    // and getwidth gives back (40-12)/4+1 = 8.
    freeruns();
    bytespersample = 8 + 4 * std::clamp(bits, 1, 32);
}

const COLOURSET& DTRACE::autocolours() const
{
    // Entry 0 serves one-bit rows and entry 1 serves buses.
    return graphcolours().digital[getwidth() == 1 ? 0 : 1];
}

double DTRACE::timeat(int i) const
{
    double t;
    // Always reads run 0; callers ensure the run exists and i is a valid sample.
    std::memcpy(&t, getrun(0).bytes() + size_t(i) * size_t(bytespersample), sizeof t);
    return t;
}

uint32_t DTRACE::state(int i, int b) const
{
    uint32_t word;
    // The word of bit b sits at 8 + 4b in the record: bit 2 of sample 3 in an 8-bit row lies at 3
    // x 40 + 16 = 136.
    std::memcpy(&word, getrun(0).bytes() + size_t(i) * size_t(bytespersample) + 8 + 4 * size_t(b), sizeof word);
    return word;
}

int DTRACE::sampleat(double x) const
{
    if (numruns() == 0)
        return -1;
    const RUN& r = getrun(0);
    int lo = 0;
    int hi = r.count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (timeat(mid) <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    // An upper bound minus one: for times 0, 5, 10 and x 5, this returns 1. It returns -1 before
    // the first sample or when the run is empty.
    return lo - 1;
}

const char* statename(uint32_t state)
{
    // Only the low five bits choose the name. For other words, the contention bit (outside that
    // mask) decides between CON and FLT.
    switch (state & 0x1F) {
    case 5:
        return "WLO";
    case 7:
        return "WHI";
    case 13:
    case 21:
    case 29:
        return "SLO";
    case 15:
    case 23:
    case 31:
        return "SHI";
    default:
        return state & STATE_CONTENTION ? "CON" : "FLT";
    }
}

std::string DTRACE::busvalue(int i) const
{
    const int width = getwidth();
    uint64_t value = 0;
    for (int b = 0; b < width; ++b) {
        const uint32_t level = state(i, b) & 3;
        // Bit b of the row becomes bit b of the value; a single bit that is neither low nor high
        // voids the whole bus.
        if (level == STATE_HIGH)
            value |= uint64_t(1) << b;
        else if (level != STATE_LOW)
            return "<VOID>";
    }
    char text[16];
    // Zero-padded to ceil(width/4) digits: 10 bits holding 0x2A give "02A".
    std::snprintf(text, sizeof text, "%0*lX", (width + 3) / 4, static_cast<unsigned long>(value));
    return text;
}

std::string DTRACE::valuetext(double x, int run, double* value)
{
    if (value)
        *value = std::numeric_limits<double>::quiet_NaN();
    // Only run 0 holds samples; any other run is treated as if no sample existed.
    const int i = run == 0 ? sampleat(x) : -1;
    if (getwidth() == 1)
        return statename(i < 0 ? 2 : state(i, 0));
    if (i < 0)
        return "<VOID>";
    return busvalue(i);
}

std::string DTRACE::statetext(double x)
{
    const int i = sampleat(x);
    std::string text;
    for (int b = 0; b < getwidth(); ++b) {
        const uint32_t level = i < 0 ? 2 : state(i, b) & 3;
        text += level == STATE_LOW ? 'L' : level == STATE_HIGH ? 'H' : 'F';
    }
    return text;
}

int DTRACE::nextedge(double& x)
{
    if (numruns() == 0)
        return 0;
    const int i = sampleat(x) + 1;
    if (i >= getrun(0).count)
        return 0;
    // Moves just past the next sample's time, so that sampleat now returns that sample. At the
    // end, x stays unchanged and 0 is returned.
    x = std::nextafter(timeat(i), HUGE_VAL);
    return 1;
}

int DTRACE::prevedge(double& x)
{
    if (numruns() == 0)
        return 0;
    int i = sampleat(x);
    // Steps back past samples at x itself. With times 0, 5, 10, x just past 5 moves to just below
    // 5, and the next call moves it to just below 0.
    while (i >= 0 && timeat(i) >= x)
        --i;
    if (i < 0)
        return 0;
    x = std::nextafter(timeat(i), -HUGE_VAL);
    return 1;
}

std::string DTRACE::valueletter(double x, COLORREF* colour)
{
    const int i = sampleat(x);
    const uint32_t word = i < 0 ? 2 : state(i, 0);
    const uint32_t level = word & 3;
    // Strength bits 2-4 with a value of 2 or more choose the brighter shade.
    const bool strong = ((word >> 2) & 7) >= 2;
    COLORREF c = GREY;
    std::string letter = level == STATE_LOW ? "L" : level == STATE_HIGH ? "H" : level == 2 ? "F" : "?";
    // Contention overrides both the letter and the colour, and custom colours override any of
    // these colours.
    if (word & STATE_CONTENTION) {
        letter = "C";
        c = RGB(255, 255, 0);
    } else if (level == STATE_LOW) {
        c = strong ? RGB(0, 255, 0) : RGB(0, 192, 0);
    } else if (level == STATE_HIGH) {
        c = strong ? RGB(255, 0, 0) : RGB(192, 0, 0);
    }
    if (customcolours)
        c = custom[0];
    if (colour)
        *colour = c;
    return letter;
}
