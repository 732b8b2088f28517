/*
 * Parses .measure cards into MeasureCard conditions and takes them on a finished analysis trace.
 * readmeasure dispatches on the function to readsettings, readwhen, readpoint and readedge, which
 * fill the trig and targ Conditions. Measurer::take builds a Taking over the trace and the
 * parameters; Taking finds crossings, clips the sweep to a FROM/TO stretch, and interpolates or
 * integrates to get each value and its printed line. Failures travel as Unmeasured exceptions and
 * become "failed" lines, and each result is stored back into the parameters so that later measures
 * can use it.
 */
#include "host/deckrun/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <limits>
#include <utility>

namespace deckrun {

namespace {

constexpr const char* Functions[] = { "trig", "delay", "find", "when", "avg", "min", "max", "min_at",
    "max_at", "pp", "rms", "integ", "deriv", "param" };

// Reads "name=value" settings and "last" from word `i` up to the word `stop` (or the end) into the
// condition; false with the problem when one does not read.
bool readsettings(const std::vector<std::string>& w, std::size_t& i, const std::string& stop, Condition& c,
    std::string* problem)
{
    // Each setting is three words, name, "=" and value, so "rise=2" arrives as "rise", "=", "2"; a
    // bare "last" is one word.
    while (i < w.size() && w[i] != stop) {
        const std::string& key = w[i];
        if (key == "last") {
            // A bare "last" means the last crossing either way: edge 'c' with count 0.
            c.crossing = { 'c', 0 };
            ++i;
            continue;
        }
        if (i + 2 >= w.size() || w[i + 1] != "=") {
            *problem = "\"" + key + "\": name=value expected";
            return false;
        }
        const std::string& value = w[i + 2];
        if (key == "rise" || key == "fall" || key == "cross") {
            char* end = nullptr;
            // "last" reads as count 0, which crossing takes as the last match. Otherwise the count
            // must be a whole number from 1 to 1e9 with nothing after it, so "2.5", "0" and "3x"
            // fail.
            const double count = value == "last" ? 0 : std::strtod(value.c_str(), &end);
            if (value != "last" && (*end || count < 1 || count > 1e9 || count != std::floor(count))) {
                *problem = key + "=" + value + ": a count of 1 or more, or \"last\", expected";
                return false;
            }
            // The edge is the key's first letter: 'r', 'f' or 'c'.
            c.crossing = { key[0], static_cast<int32_t>(count) };
        } else if (key == "val") {
            c.value = value;
        } else if (key == "td") {
            c.td = value;
        } else if (key == "from") {
            c.from = value;
        } else if (key == "to") {
            c.to = value;
        } else if (key == "at") {
            c.at = value;
        } else {
            *problem = "no such setting as \"" + key + "\"";
            return false;
        }
        i += 3;
    }
    return true;
}

// "v(a)=level settings..." from word `i`: the level a value or another vector.
bool readwhen(const std::vector<std::string>& w, std::size_t i, Condition& c, std::string* problem)
{
    // The vector must be followed by "=" and the level as separate words.
    c.vector = i < w.size() ? readvector(w[i]) : std::nullopt;
    if (!c.vector || i + 2 >= w.size() || w[i + 1] != "=") {
        *problem = "\"vector=level\" expected after when";
        return false;
    }
    // A level that reads as a vector compares the two vectors; anything else is kept as an
    // expression for the level.
    c.other = readvector(w[i + 2]);
    if (!c.other)
        c.value = w[i + 2];
    i += 3;
    return readsettings(w, i, "", c, problem);
}

// The vector read at word `i` and what follows it: "at=x" or "when ..." (FIND and DERIV).
bool readpoint(const std::vector<std::string>& w, std::size_t i, MeasureCard& m, std::string* problem)
{
    // With "when", the point comes from a crossing; otherwise an AT setting must supply it.
    if (i < w.size() && w[i] == "when")
        return readwhen(w, i + 1, m.trig, problem);
    if (!readsettings(w, i, "", m.trig, problem))
        return false;
    if (m.trig.at.empty()) {
        *problem = m.function + " takes \"at=\" or \"when\" after its vector";
        return false;
    }
    return true;
}

// TRIG or TARG: "vector val=... rise|fall|cross=n [td=...]" or "at=x".
bool readedge(const std::vector<std::string>& w, std::size_t& i, const std::string& stop, Condition& c,
    std::string* problem)
{
    // A first word other than "at" must be the vector; with "at" first, the edge is a fixed point
    // and needs no vector.
    if (i < w.size() && w[i] != "at") {
        c.vector = readvector(w[i++]);
        if (!c.vector) {
            *problem = "\"" + w[i - 1] + "\" is no vector";
            return false;
        }
    }
    if (!readsettings(w, i, stop, c, problem))
        return false;
    // Either AT, or a vector with both a level and an edge; "v(a) val=1" without rise, fall or
    // cross fails.
    if (c.at.empty() && (!c.vector || c.crossing.edge == 0 || c.value.empty())) {
        *problem = "at, or a vector with val and rise, fall or cross, must be given";
        return false;
    }
    return true;
}

std::string formatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first call only measures, and it uses up args, so the copy made by va_copy feeds the
    // second call. Writing size+1 bytes puts the terminator on the string's own trailing null; a
    // negative size gives an empty string.
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// Why a measure could not be taken.
struct Unmeasured {
    std::string reason;
};

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Points of a sweep: the sweep variable and a value.
struct Points {
    std::vector<double> x;
    std::vector<double> y;
};

// Holds the trace and the parameters by reference, so it must not outlive them; every method
// reports a failure by throwing Unmeasured.
class Taking {
public:
    Taking(const Trace& trace, const Params& params)
        : trace(trace)
        , params(params)
    {
    }

    // The result and the line it prints as.
    std::pair<double, std::string> take(const MeasureCard& m) const;

private:
    double evaluated(const std::string& text, const char* what) const
    {
        std::string problem;
        const std::optional<double> value = params.evaluate(text, &problem);
        if (!value)
            throw Unmeasured { std::string(what) + ": " + problem };
        return *value;
    }

    Points series(const Vector& v) const
    {
        // The points take the trace's scale as x, and each complex sample is turned into a real
        // value by informed with the vector's form.
        const auto found = trace.values.find(v.name);
        if (found == trace.values.end())
            throw Unmeasured { "no vector " + v.name + " in the plot of ." + trace.analysis };
        Points p { trace.scale, {} };
        p.y.reserve(found->second.size());
        for (const std::complex<double>& x : found->second)
            p.y.push_back(informed(v.form, x));
        return p;
    }

    // The stretch of the sweep a condition looks in: from FROM (or TD when later) to TO.
    std::pair<double, double> stretch(const Condition& c) const
    {
        // TD only moves the start later: from=1m with td=2m starts at 2m, while from=3m with td=2m
        // stays at 3m.
        double from = c.from.empty() ? -Infinity : evaluated(c.from, "from");
        if (!c.td.empty())
            from = std::max(from, evaluated(c.td, "td"));
        double to = c.to.empty() ? Infinity : evaluated(c.to, "to");
        // A DC sweep may run either way; elsewhere a stretch that ends before it starts holds nothing.
        if (trace.analysis == "dc" && to < from)
            std::swap(from, to);
        if (to < from)
            throw Unmeasured { "out of interval" };
        return { from, to };
    }

    // The points inside the stretch, with the values at its ends interpolated where they fall
    // between points.
    static Points inside(const Points& p, std::pair<double, double> stretch)
    {
        const auto [from, to] = stretch;
        Points in;
        auto keep = [&](double x, double y) {
            in.x.push_back(x);
            in.y.push_back(y);
        };
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            if (i > 0) {
                const double a = p.x[i - 1];
                const double b = p.x[i];
                double ends[2] = { from, to };
                // Orders the two ends so the one nearer a comes first, keeping them in sweep order
                // when both fall inside one step. With points at x 0, 1, 2 and the stretch 0.5 to
                // 1.5, the result is 0.5, 1, 1.5, with y interpolated at both ends.
                if (std::fabs(to - a) < std::fabs(from - a))
                    std::swap(ends[0], ends[1]);
                for (const double end : ends) {
                    if ((a < end && end < b) || (b < end && end < a))
                        keep(end, p.y[i - 1] + (end - a) * (p.y[i] - p.y[i - 1]) / (b - a));
                }
            }
            // Points lying exactly on from or to are kept here; the strict tests above keep them
            // from being added twice.
            if (from <= p.x[i] && p.x[i] <= to)
                keep(p.x[i], p.y[i]);
        }
        if (in.x.empty())
            throw Unmeasured { "out of interval" };
        return in;
    }

    // Where the condition's vector reaches its level, the crossing it asks for.
    double crossing(const Condition& c) const
    {
        // An AT with no vector is the answer as it stands.
        if (!c.at.empty() && !c.vector)
            return evaluated(c.at, "at");
        Points p = series(*c.vector);
        const Points other = c.other ? series(*c.other) : Points {};
        const double level = c.other ? 0 : evaluated(c.value, "level");
        // Subtracting the level, or the other vector sample by sample, turns a crossing into a
        // change of sign at zero.
        for (std::size_t i = 0; i < p.y.size(); ++i)
            p.y[i] -= c.other ? other.y[i] : level;
        const Points in = inside(p, stretch(c));
        int32_t rises = 0;
        int32_t falls = 0;
        int32_t crosses = 0;
        int side = 0; // where the last point off the level lies: -1 below, 1 above; 0 on it
        std::optional<double> last;
        for (std::size_t i = 0; i < in.x.size(); ++i) {
            const double y = in.y[i];
            const int now = y > 0 ? 1 : y < 0 ? -1 : 0;
            const bool rise = i > 0 && side < 0 && now >= 0;
            const bool fall = i > 0 && side > 0 && now <= 0;
            if (rise || fall) {
                // This is where the line through the two points meets zero: (1, -1) and (2, 1)
                // give 1 - (-1)(1)/2 = 1.5. A point exactly on the level gives its own x.
                const double at = in.x[i - 1] - in.y[i - 1] * (in.x[i] - in.x[i - 1]) / (y - in.y[i - 1]);
                rises += rise;
                falls += fall;
                ++crosses;
                const char edge = c.crossing.edge;
                // When no edge is given, as with WHEN and no rise, fall or cross, the first
                // crossing either way answers.
                if (edge == 0)
                    return at;
                if (edge == 'c' || (edge == 'r' && rise) || (edge == 'f' && fall)) {
                    const int32_t seen = edge == 'r' ? rises : edge == 'f' ? falls : crosses;
                    // Count 0 ("last") keeps the latest match and goes on to the end.
                    if (c.crossing.count == 0)
                        last = at;
                    else if (seen == c.crossing.count)
                        return at;
                }
                // A point on the level resets the side, so y of -1, 0, 1 counts one rise at the
                // zero point and not a second at 1.
                if (now == 0)
                    side = 0;
            }
            if (now != 0)
                side = now;
        }
        // Too few crossings within the stretch, or none, fail.
        if (!last)
            throw Unmeasured { "out of interval" };
        return *last;
    }

    // The interval of the sweep holding x: its first point's index.
    static std::size_t interval(const Points& p, double x)
    {
        // The first step holding x answers whichever way it runs, so a DC sweep running down is
        // searched too; an x outside the sweep fails.
        for (std::size_t i = 1; i < p.x.size(); ++i) {
            if ((p.x[i - 1] <= x && x <= p.x[i]) || (p.x[i] <= x && x <= p.x[i - 1]))
                return i - 1;
        }
        throw Unmeasured { "out of interval" };
    }

    static double valueat(const Points& p, double x)
    {
        const std::size_t i = interval(p, x);
        // A repeated x has no width to interpolate across, so the earlier point's value is taken.
        if (p.x[i + 1] == p.x[i])
            return p.y[i];
        return p.y[i] + (x - p.x[i]) * (p.y[i + 1] - p.y[i]) / (p.x[i + 1] - p.x[i]);
    }

    static double slopeat(const Points& p, double x)
    {
        std::size_t i = interval(p, x);
        // A point between two steps takes the slope of the step after it.
        if (x == p.x[i + 1] && i + 2 < p.x.size())
            ++i;
        if (p.x[i + 1] == p.x[i])
            throw Unmeasured { "no slope at a repeated point" };
        return (p.y[i + 1] - p.y[i]) / (p.x[i + 1] - p.x[i]);
    }

    // The integral over the points: Simpson's rules where steps are even, trapezoids elsewhere.
    static double integral(const Points& p)
    {
        const std::size_t n = p.x.size();
        auto width = [&](std::size_t i) { return p.x[i + 1] - p.x[i]; };
        auto even = [](double a, double b) {
            return std::fabs(a - b)
                <= 100 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
        };
        double sum = 0;
        for (std::size_t i = 0; i + 1 < n;) {
            const double h = width(i);
            // Three even steps take Simpson's 3/8 rule, two take the 1/3 rule, and one takes a
            // trapezoid, trying the longest first. Steps count as even within 100 epsilon of the
            // larger width. Five evenly spaced points give one 3/8 pass, then a trapezoid for the
            // last step.
            if (i + 3 < n && even(h, width(i + 1)) && even(h, width(i + 2))) {
                sum += 3 * h * (p.y[i] + 3 * (p.y[i + 1] + p.y[i + 2]) + p.y[i + 3]) / 8;
                i += 3;
            } else if (i + 2 < n && even(h, width(i + 1))) {
                sum += h * (p.y[i] + 4 * p.y[i + 1] + p.y[i + 2]) / 3;
                i += 2;
            } else {
                sum += h * (p.y[i] + p.y[i + 1]) / 2;
                ++i;
            }
        }
        return sum;
    }

    const Trace& trace;
    const Params& params;
};

std::pair<double, std::string> Taking::take(const MeasureCard& m) const
{
    const char* name = m.name.c_str();
    const std::string& f = m.function;
    // The result is the targ's x less the trig's; either crossing may throw, ending the measure.
    if (f == "trig" || f == "delay") {
        const double trig = crossing(m.trig);
        const double targ = crossing(m.targ);
        return { targ - trig, formatted("%-20s=  %e targ=  %e trig=  %e\n", name, targ - trig, targ, trig) };
    }
    if (f == "when") {
        const double x = crossing(m.trig);
        return { x, formatted("%-20s=   %.5e\n", name, x) };
    }
    // FIND reads the measured vector at the x that a crossing or AT gives; DERIV takes the slope
    // there.
    if (f == "find" || f == "deriv") {
        const double x = crossing(m.trig);
        const Points p = series(m.vector);
        const double value = f == "find" ? valueat(p, x) : slopeat(p, x);
        return { value, formatted("%-20s=  %e\n", name, value) };
    }
    // The remaining functions work over the points inside the stretch set by the trig condition's
    // FROM, TO and TD, so from and to are the first and last points kept.
    const Points in = inside(series(m.vector), stretch(m.trig));
    const double from = in.x.front();
    const double to = in.x.back();
    if (f == "rms" || f == "integ" || f == "avg") {
        // Fewer than two points, or a stretch of zero width, would divide by zero below.
        if (in.x.size() < 2 || from == to)
            throw Unmeasured { "out of interval" };
        if (f == "avg") {
            // AVG is the trapezoid area over the width: y of 0 and 2 over x from 0 to 1 gives 1.
            double sum = 0;
            for (std::size_t i = 1; i < in.x.size(); ++i)
                sum += (in.y[i] + in.y[i - 1]) * (in.x[i] - in.x[i - 1]) / 2;
            return { sum / (to - from),
                formatted("%-20s=  %e from=  %e to=  %e\n", name, sum / (to - from), from, to) };
        }
        Points squares = in;
        for (double& y : squares.y)
            y *= y;
        // RMS is the square root of the mean of y squared over the stretch; INTEG integrates y
        // itself.
        const double value = f == "rms" ? std::sqrt(integral(squares) / (to - from)) : integral(in);
        return { value, formatted("%-20s=   %.5e from=  %.5e to=  %.5e\n", name, value, from, to) };
    }
    // The last of equal extremes counts.
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 1; i < in.y.size(); ++i) {
        low = in.y[i] <= in.y[low] ? i : low;
        high = in.y[i] >= in.y[high] ? i : high;
    }
    if (f == "pp") {
        const double value = in.y[high] - in.y[low];
        return { value, formatted("%-20s=  %e from=  %e to=  %e\n", name, value, from, to) };
    }
    // MIN_AT and MAX_AT print the x of the extreme, with its value after "with".
    const std::size_t k = f == "min" || f == "min_at" ? low : high;
    if (f == "min" || f == "max")
        return { in.y[k], formatted("%-20s=  %e at=  %e\n", name, in.y[k], in.x[k]) };
    return { in.x[k], formatted("%-20s=  %e with=  %e\n", name, in.x[k], in.y[k]) };
}

const char* heading(const std::string& analysis)
{
    // Any analysis other than tran or ac is headed DC.
    return analysis == "tran" ? "Transient" : analysis == "ac" ? "AC" : "DC";
}

} // namespace

std::optional<MeasureCard> readmeasure(const std::vector<std::string>& w, std::string* problem)
{
    MeasureCard m;
    // w[0] is the card's own word, so four words are the least: the card, the analysis, the name
    // and the function.
    if (w.size() < 4 || (w[1] != "tran" && w[1] != "ac" && w[1] != "dc")) {
        *problem = w[0] + " takes tran, ac or dc, the measure's name and its function";
        return std::nullopt;
    }
    m.analysis = w[1];
    m.name = w[2];
    m.function = w[3];
    if (std::find(std::begin(Functions), std::end(Functions), m.function) == std::end(Functions)) {
        *problem = "no such measure function as \"" + m.function + "\"";
        return std::nullopt;
    }
    const std::string& f = m.function;
    bool read = true;
    if (f == "param") {
        // PARAM needs exactly "=" and one expression word after the function.
        read = w.size() == 6 && w[4] == "=";
        if (read)
            m.expression = w[5];
        else
            *problem = "param takes ='expression'";
    } else if (f == "when") {
        read = readwhen(w, 4, m.trig, problem);
    } else if (f == "trig" || f == "delay") {
        std::size_t i = 4;
        read = readedge(w, i, "targ", m.trig, problem);
        // Reaching the end of the words without meeting "targ" means there is no target.
        if (read && i == w.size()) {
            *problem = "targ missing";
            read = false;
        }
        // Steps over the "targ" word; when reading has already failed, the && leaves the targ side
        // unread.
        ++i;
        read = read && readedge(w, i, "", m.targ, problem);
        // A FROM given on one side holds for both.
        if (m.trig.from.empty())
            m.trig.from = m.targ.from;
        if (m.targ.from.empty())
            m.targ.from = m.trig.from;
    } else {
        // The vector is word 4 and its settings start at word 5; functions other than FIND and
        // DERIV read FROM, TO and TD into trig.
        const std::optional<Vector> v = w.size() > 4 ? readvector(w[4]) : std::nullopt;
        if (!v) {
            *problem = f + " takes a vector: v(node), v(node,node) or i(device)";
            return std::nullopt;
        }
        m.vector = *v;
        std::size_t i = 5;
        read = f == "find" || f == "deriv" ? readpoint(w, 5, m, problem)
                                           : readsettings(w, i, "", m.trig, problem);
    }
    if (!read)
        return std::nullopt;
    return m;
}

std::vector<Vector> measuredvectors(const std::vector<MeasureCard>& measures)
{
    std::vector<Vector> list;
    for (const MeasureCard& m : measures) {
        for (const std::optional<Vector>& v :
            { std::optional<Vector>(m.vector), m.trig.vector, m.trig.other, m.targ.vector, m.targ.other }) {
            if (v && !v->name.empty()) {
                list.push_back(*v);
                list.back().analysis = m.analysis;
            }
        }
    }
    return list;
}

// The measures are held by reference and must outlive the Measurer; params is its own copy, which
// collects results across traces.
Measurer::Measurer(const std::vector<MeasureCard>& measures, Params params, std::FILE* out, std::FILE* err)
    : measures(measures)
    , params(std::move(params))
    , out(out)
    , err(err)
{
}

void Measurer::take(const Trace& trace)
{
    // One slot per measure keeps the output in card order; measures of other analyses leave an
    // empty line that prints nothing.
    std::vector<std::string> lines(measures.size());
    bool any = false;
    auto fail = [&](std::size_t k, const std::string& reason) {
        const MeasureCard& m = measures[k];
        std::fprintf(err, "warning: line %d: measure %s: %s\n", m.line, m.name.c_str(), reason.c_str());
        lines[k] = formatted("%-20s=   failed\n", m.name.c_str());
    };
    const Taking taking(trace, params);
    for (std::size_t k = 0; k < measures.size(); ++k) {
        const MeasureCard& m = measures[k];
        if (m.analysis != trace.analysis)
            continue;
        any = true;
        if (m.function == "param")
            continue;
        try {
            const auto [value, line] = taking.take(m);
            lines[k] = line;
            // Setting the result at once lets later measures in this pass use it in their
            // expressions.
            params.set(m.name, value);
        } catch (const Unmeasured& u) {
            fail(k, u.reason);
        }
    }
    // PARAM measures come last, each seeing the others and the PARAM measures before it.
    for (std::size_t k = 0; k < measures.size(); ++k) {
        const MeasureCard& m = measures[k];
        if (m.analysis != trace.analysis || m.function != "param")
            continue;
        std::string problem;
        if (const std::optional<double> value = params.evaluate(m.expression, &problem)) {
            lines[k] = formatted("%-20s=  %.5e\n", m.name.c_str(), *value);
            params.set(m.name, *value);
        } else {
            fail(k, problem);
        }
    }
    // When no measure belongs to this analysis, not even the heading prints.
    if (!any)
        return;
    std::fprintf(out, "\n  Measurements for %s Analysis\n\n", heading(trace.analysis));
    for (const std::string& line : lines)
        std::fputs(line.c_str(), out);
}

} // namespace deckrun
