/*
 * Reads "claim" lines into SAMPLECLAIMs and measures them on a simulated graph. readclaim looks up
 * the claim's kind in the forms table, which fixes how many trace names and numbers follow.
 * checkclaim finds the named traces, then either compares state words ("states") or calls measure
 * and tests the result against the last two numbers, LOW and HIGH. measure chooses its computation
 * by kind and by whether the first trace is analog or digital. It returns NaN with a reason when
 * the trace is of the wrong type or the curve gives no answer. Only each trace's first run is
 * read.
 */
#include "resources/samples/tool/sampleclaim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "resources/samples/tool/samplesource.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/trace.h"

namespace {

// The words each kind takes after its kind: traces, then numbers.
struct CLAIMFORM {
    // The claim word that selects this form.
    const char* kind;
    // How many trace-name words, then how many number words, follow the kind; for "states" the
    // numbers are X and STEP and the state words come after.
    size_t traces, numbers;
    // The usage text thrown when the word count does not fit.
    const char* form;
};
constexpr CLAIMFORM forms[] = { { "value", 1, 3, "claim value TRACE X LOW HIGH" },
    { "crossing", 1, 3, "claim crossing TRACE LEVEL LOW HIGH" }, { "peak", 1, 2, "claim peak TRACE LOW HIGH" },
    { "span", 1, 4, "claim span TRACE FROM TO LOW HIGH" }, { "period", 1, 2, "claim period TRACE LOW HIGH" },
    { "gain", 2, 2, "claim gain OUT IN LOW HIGH" },
    { "states", 1, 2, "claim states TRACE,TRACE... X STEP WORD..." } };

// Splits on commas, so "A,B" gives A and B; an empty piece between two commas is kept as an empty
// name.
std::vector<std::string> splitnames(const std::string& names)
{
    std::vector<std::string> split;
    std::istringstream in(names);
    for (std::string name; std::getline(in, name, ',');)
        split.push_back(name);
    return split;
}

// The first trace whose name matches exactly, or null.
TRACE* findtrace(GRAPH& graph, const std::string& name)
{
    for (int t = 0; t < graph.numtraces(); ++t)
        if (TRACE* trace = graph.gettrace(t); name == trace->getname())
            return trace;
    return nullptr;
}

// Four significant digits for messages: 3.14159 gives "3.142", 123456 gives "1.235e+05".
std::string text(double value)
{
    std::ostringstream out;
    out.precision(4);
    out << value;
    return out.str();
}

// An analog trace's samples, x and y.
struct CURVE {
    std::vector<double> x, y;
};

// Copies the samples of run 0 only.
CURVE curveof(const ATRACE& trace)
{
    CURVE curve;
    for (int i = 0; i < trace.getrun(0).count; ++i) {
        curve.x.push_back(trace.samplex(0, i));
        curve.y.push_back(trace.sampley(0, i));
    }
    return curve;
}

// Where the curve first passes through level, interpolated (on log x when logarithmic); NaN when
// it never does.
double crossing(const CURVE& c, double level, bool logarithmic)
{
    // a and b are the previous and current samples measured from level; a sample exactly on level
    // returns its own x.
    for (size_t i = 1; i < c.y.size(); ++i) {
        const double a = c.y[i - 1] - level, b = c.y[i] - level;
        if (a == 0)
            return c.x[i - 1];
        // Same sign on both sides means no crossing; when b is exactly 0, share comes out as 1 and
        // the current x is returned.
        if ((a < 0) == (b < 0) && b != 0)
            continue;
        // Linear share of the step where the level is met: y going from 1 to 3 through level 2
        // gives a = -1, b = 1, share 0.5, the midpoint in x.
        const double share = a / (a - b);
        if (logarithmic && c.x[i - 1] > 0)
            return std::exp(std::log(c.x[i - 1]) + share * (std::log(c.x[i]) - std::log(c.x[i - 1])));
        return c.x[i - 1] + share * (c.x[i] - c.x[i - 1]);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The times a digital trace goes from low to high.
std::vector<double> risingedges(const DTRACE& trace)
{
    std::vector<double> rises;
    uint32_t level = 0;
    for (int i = 0; i < trace.getrun(0).count; ++i) {
        // Only the two low bits are compared; samples in any other state are skipped without
        // changing level, so low, unknown, high still counts as a rise.
        const uint32_t now = trace.state(i, 0) & 3;
        if (now != STATE_LOW && now != STATE_HIGH)
            continue;
        if (level == STATE_LOW && now == STATE_HIGH)
            rises.push_back(trace.sampletime(i));
        level = now;
    }
    return rises;
}

// The state of a trace at x: '0', '1', or '?' neither.
char stateat(TRACE& trace, double x)
{
    // Only a digital trace has a state; an analog trace always reads '?', as does any state letter
    // other than H or L.
    if (auto* digital = dynamic_cast<DTRACE*>(&trace)) {
        const std::string letters = digital->statetext(x);
        return letters == "H" ? '1' : letters == "L" ? '0' : '?';
    }
    return '?';
}

// The claim's measure on its traces; NaN with why when there is none.
double measure(GRAPH& graph, const SAMPLECLAIM& claim, std::vector<TRACE*>& traces, std::string& why)
{
    const std::vector<double>& n = claim.numbers;
    auto* analog = dynamic_cast<ATRACE*>(traces[0]);
    auto* digital = dynamic_cast<DTRACE*>(traces[0]);
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (claim.kind == "value") {
        if (digital) {
            // The state digit becomes the number 0 or 1, which is then tested against LOW..HIGH.
            const char state = stateat(*digital, n[0]);
            return state == '?' ? none : state - '0';
        }
        return analog->valueat(n[0], 0);
    }
    if (claim.kind == "period") {
        if (!digital) {
            why = "the period is measured on a digital trace";
            return none;
        }
        const std::vector<double> rises = risingedges(*digital);
        if (rises.size() < 2) {
            why = "fewer than two rising edges";
            return none;
        }
        // Mean spacing over all edges: rises at 1, 3 and 7 give (7 - 1) / 2 = 3.
        return (rises.back() - rises.front()) / double(rises.size() - 1);
    }
    if (!analog) {
        why = "the " + claim.kind + " is measured on an analog trace";
        return none;
    }
    const CURVE curve = curveof(*analog);
    if (claim.kind == "crossing")
        return crossing(curve, n[0], graph.isfrequency() != 0);
    if (claim.kind == "peak")
        return curve.x[size_t(std::max_element(curve.y.begin(), curve.y.end()) - curve.y.begin())];
    if (claim.kind == "span") {
        // low starts at +infinity and high at -infinity, so a window holding no samples leaves
        // high below low and yields NaN.
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (size_t i = 0; i < curve.x.size(); ++i)
            if (curve.x[i] >= n[0] && curve.x[i] <= n[1]) {
                low = std::min(low, curve.y[i]);
                high = std::max(high, curve.y[i]);
            }
        return high >= low ? high - low : none;
    }
    // gain: OUT's samples against IN at the same x, about their means.
    auto* input = dynamic_cast<ATRACE*>(traces[1]);
    if (!input) {
        why = "the gain is measured between analog traces";
        return none;
    }
    std::vector<double> in;
    // IN is read at OUT's sample positions, so the two series line up point by point.
    for (double x : curve.x)
        in.push_back(input->valueat(x, 0));
    const double count = double(in.size());
    double meanin = 0, meanout = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        meanin += in[i] / count;
        meanout += curve.y[i] / count;
    }
    double covariance = 0, variance = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        covariance += (curve.y[i] - meanout) * (in[i] - meanin);
        variance += (in[i] - meanin) * (in[i] - meanin);
    }
    if (variance == 0)
        why = "the input does not vary";
    // Least-squares slope: IN 0, 1, 2 against OUT 5, 3, 1 gives means 1 and 3, covariance -4 and
    // variance 2, a gain of -2.
    return variance == 0 ? none : covariance / variance;
}

} // namespace

SAMPLECLAIM readclaim(const SAMPLESOURCE& source, const SOURCELINE& line)
{
    const std::vector<std::string>& w = line.words;
    // kind is the word after "claim", or empty when there is none, which then matches no form.
    SAMPLECLAIM claim { line.line, "", w.size() > 1 ? w[1] : "", {}, {}, {} };
    for (size_t i = 1; i < w.size(); ++i)
        claim.text += (i > 1 ? " " : "") + w[i];
    for (const CLAIMFORM& form : forms) {
        if (claim.kind != form.kind)
            continue;
        const bool states = claim.kind == "states";
        // "states" needs at least claim, kind, traces, X, STEP and one word, six in all; every
        // other kind needs its exact count, such as six for "value".
        if (states ? w.size() < 6 : w.size() != 2 + form.traces + form.numbers)
            throw source.fault(line.line, form.form);
        for (size_t i = 0; i < form.traces; ++i)
            claim.traces.push_back(w[2 + i]);
        for (size_t i = 0; i < form.numbers; ++i)
            claim.numbers.push_back(source.number(line.line, w[2 + form.traces + i]));
        if (states) {
            // The single trace word becomes the comma-separated names, so that each state word
            // carries one digit per name.
            claim.traces = splitnames(claim.traces[0]);
            claim.states.assign(w.begin() + 5, w.end());
            // With traces "A,B", "10" is accepted, while "1", "102" and "1x" are refused.
            for (const std::string& word : claim.states)
                if (word.size() != claim.traces.size() || word.find_first_not_of("01") != std::string::npos)
                    throw source.fault(line.line, "\"" + word + "\" is not a 0 or 1 for each trace");
        } else if (claim.numbers[form.numbers - 2] > claim.numbers[form.numbers - 1]) {
            throw source.fault(line.line, "the range is empty");
        }
        return claim;
    }
    throw source.fault(line.line, "no claim \"" + claim.kind + "\" (value, crossing, peak, span, period, gain, states)");
}

bool checkclaim(GRAPH& graph, const SAMPLECLAIM& claim, std::string& found)
{
    std::vector<TRACE*> traces;
    for (const std::string& name : claim.traces) {
        TRACE* trace = findtrace(graph, name);
        // Every named trace must exist and have at least one run before anything is measured.
        if (!trace || !trace->numruns()) {
            found = "the graph has no results of a trace " + name;
            return false;
        }
        traces.push_back(trace);
    }
    if (claim.kind == "states") {
        found.clear();
        for (size_t k = 0; k < claim.states.size(); ++k) {
            // The k-th word is read at X + k * STEP: X 1m and STEP 2m read at 1m, 3m, 5m.
            const double x = claim.numbers[0] + double(k) * claim.numbers[1];
            found += k ? " " : "";
            for (TRACE* trace : traces)
                found += stateat(*trace, x);
        }
        std::string wanted;
        for (size_t k = 0; k < claim.states.size(); ++k)
            wanted += (k ? " " : "") + claim.states[k];
        // found is built with the same spacing as wanted, so a plain string compare works; any '?'
        // fails the claim.
        return found == wanted;
    }
    std::string why;
    const double value = measure(graph, claim, traces, why);
    if (std::isnan(value)) {
        found = why.empty() ? "no measure" : why;
        return false;
    }
    found = text(value);
    const size_t n = claim.numbers.size();
    // Both bounds are inclusive.
    return value >= claim.numbers[n - 2] && value <= claim.numbers[n - 1];
}
