/*
 * Turns a description's x.mesh cards into node positions in centimetres. meshpositions walks the
 * cards in order, each giving a span in microns by width or end location, and fills it with
 * counted equal spaces or with graded spaces that spacing picks from h.start, h.end and h.max. The
 * graded solvers find a ratio by bisection for a trial count, shift spaces between parts until
 * neighbouring sizes differ by at most one ratio step, and keep the fit nearest the wanted ratio.
 * Each span's end point is emitted once.
 */
#include "engines/nerith/devices/numerical/mesh.h"

#include "engines/nerith/devices/numerical/physics.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nerith::numerical {

namespace {

// Spans shorter than this collapse to a point.
constexpr double Negligible = 1.0e-9; // microns
// Bisection stops at this bracket width; it is also the slack when checking that the sizes where
// two parts join differ by at most one ratio.
constexpr double RatioTolerance = 1.0e-6;
constexpr int RatioBisections = 50;

// The number of spaces, the ratio between neighbours and how a graded span splits: spaces
// growing from the start, spaces at the largest size, spaces shrinking to the end.
struct Spacing {
    int start = 0;
    int widest = 0;
    int end = 0;
    double startratio = 1.0;
    double endratio = 1.0;
};

// 1 + r + ... + r^(n-1).
double geometricsum(double r, double n)
{
    // A negative ratio or no terms gives 0, and r = 0 leaves only the first term; e.g. r 2, n 3
    // gives (1 - 8) / (1 - 2) = 7 = 1 + 2 + 4.
    if (r < 0.0 || n <= 0.0)
        return 0.0;
    if (r == 0.0)
        return 1.0;
    // Near r = 1 the closed form divides two vanishing numbers, so a first-order expansion is
    // used: n 3 and r 1.00005 give about 3.00015.
    if (std::fabs(r - 1.0) < 1.0e-4)
        return n * (1.0 + (n - 1.0) * (r - 1.0) / 2.0);
    return (1.0 - std::pow(r, n)) / (1.0 - r);
}

double stepsinspan(double width, double spacing, double ratio)
{
    // Solves h (1 - r^n) / (1 - r) = width for a real n; e.g. width 7, spacing 1, ratio 2 gives
    // log(8) / log(2) = 3, and near ratio 1 it is width over spacing.
    if (std::fabs(ratio - 1.0) < 1.0e-4)
        return width / spacing;
    return std::log(1.0 - width * (1.0 - ratio) / spacing) / std::log(ratio);
}

// The root of `f`, rising from below zero at 0, by bisection from above `guess`; 0 when the
// bisection does not settle.
template <class Function> double bisectratio(const Function& f, double guess)
{
    double low = 0.0;
    double high = guess;
    do {
        // Widens the bracket by 0.2 at a time until f is no longer negative, so the root lies in
        // [0, high].
        high += 0.2;
    } while (f(high) < 0.0);
    double ratio = guess;
    int i = 0;
    for (; i < RatioBisections; ++i) {
        ratio = low + 0.5 * (high - low);
        const double value = f(ratio);
        // An exact root or a bracket narrower than the tolerance ends the search; running all 50
        // halvings counts as failure.
        if (value == 0.0 || high - low < RatioTolerance)
            break;
        if (f(low) * value > 0.0)
            low = ratio;
        else
            high = ratio;
    }
    return i == RatioBisections ? 0.0 : ratio;
}

// The ratio r with h (1 - r^n) / (1 - r) = w near `guess`, by bisection; 0 when there is none.
double onesideratio(double w, double h, double guess, int n)
{
    const double count = n;
    const double lowvalue = h - w;
    // f(0) is h - w, since the sum at r = 0 is 1: above zero there is no root, and with one space
    // the sum is 1 for every r, so f never changes sign.
    if (lowvalue > 0.0 || (lowvalue < 0.0 && n <= 1))
        return 0.0;
    return bisectratio([&](double r) { return h * geometricsum(r, count) - w; }, guess);
}

// The spaces and ratio of a span graded from `spacing` at one end; false when none fits.
bool onesidespacing(double width, double spacing, double wanted, double& ratio, int& count)
{
    if (width < spacing)
        return false;
    // The truncated count of spaces at the wanted ratio; n and n + 1 bracket the fit.
    const int n = static_cast<int>(stepsinspan(width, spacing, wanted));
    // If n or n + 1 equal spaces already fill the width within a thousandth of a space, no grading
    // is needed.
    if (std::fabs(n * spacing - width) < 1.0e-3 * spacing) {
        ratio = 1.0;
        count = n;
        return true;
    }
    if (std::fabs((n + 1) * spacing - width) < 1.0e-3 * spacing) {
        ratio = 1.0;
        count = n + 1;
        return true;
    }
    const double fewer = onesideratio(width, spacing, wanted, n);
    const double more = onesideratio(width, spacing, wanted, n + 1);
    if (fewer == 0.0 && more == 0.0)
        return false;
    // The larger count wins unless its ratio is at least four times further from the wanted one;
    // e.g. wanted 1.5, fewer 1.45, more 1.65: 0.15 < 4 * 0.05, so n + 1 spaces at 1.65.
    const bool takemore
        = fewer == 0.0 || (more != 0.0 && std::fabs(wanted - more) < 4.0 * std::fabs(wanted - fewer));
    ratio = takemore ? more : fewer;
    count = takemore ? n + 1 : n;
    return true;
}

// The ratio r with hs S(r, ns) + he S(r, ne) = w; 0 when there is none.
double twosideratio(double w, double hs, double he, double guess, int ns, int ne)
{
    const double lowvalue = hs + he - w;
    // As in onesideratio, f(0) is hs + he - w.
    if (lowvalue > 0.0 || (lowvalue < 0.0 && std::max(ns, ne) <= 1))
        return 0.0;
    return bisectratio(
        [&](double r) { return hs * geometricsum(r, ns) + he * geometricsum(r, ne) - w; }, guess);
}

// The roots of a x^2 + b x + c; false when they are complex.
bool quadraticroots(double a, double b, double c, double& positive, double& negative)
{
    if (a == 0.0)
        return false;
    if (b == 0.0) {
        const double d = -c / a;
        if (d < 0.0)
            return false;
        positive = std::sqrt(d);
        negative = -positive;
        return true;
    }
    // Uses the form without cancellation: positive takes the + branch of the root and negative
    // follows from the product of roots c / a; e.g. x^2 - 3x + 2 gives d 1/9, f 2/3, positive 2,
    // negative 1.
    const double d = 1.0 - 4 * a * c / (b * b);
    if (d < 0.0)
        return false;
    const double f = (1.0 + std::sqrt(d)) / 2.0;
    positive = -(b * f) / a;
    negative = -c / (b * f);
    return true;
}

// A span graded from both ends to meet in the middle.
bool twosidespacing(double width, double hstart, double hend, double wanted, Spacing& s)
{
    // The two end spaces alone must fit in the width.
    const double remaining = width - (hstart + hend);
    if (remaining < 0.0)
        return false;
    const double hmax = std::max(hstart, hend);
    const double hmin = std::min(hstart, hend);
    double difference = 0.0;
    if (hmax != hmin) {
        double rs = 0.0;
        double re = 0.0;
        if (quadraticroots(hmax, hmax - width, remaining, rs, re)) {
            wanted = std::min(wanted, rs);
            // 1 + (hmax - hmin) / (width - hmax) is the ratio at which spaces growing from hmin
            // reach hmax just as they fill the width, so the wanted ratio is raised to at least it
            // after the cap by the quadratic's root.
            rs = 1.0 + (hmax - hmin) / (width - hmax);
            wanted = std::max(wanted, rs);
            if (wanted != rs && re > wanted)
                wanted = std::fabs(wanted - re) < 4.0 * std::fabs(wanted - rs) ? re : rs;
        } else {
            rs = 1.0 + (hmax - hmin) / (width - hmax);
            wanted = std::max(wanted, rs);
        }
        // How many more spaces the smaller end needs to grow to the larger end's size at the
        // wanted ratio, negative when the start end is the smaller; e.g. hmax / hmin 8 at ratio 2
        // gives 3.
        difference = std::log(hmax / hmin) / std::log(wanted);
        difference *= hstart < hend ? -1.0 : 1.0;
    }
    double startspaces;
    if (std::fabs(wanted - 1.0) < 1.0e-4) {
        startspaces = (width - difference * hend) / (hstart + hend);
    } else {
        const double t
            = (hstart + hend - width + width * wanted) / (hstart + hend * std::pow(wanted, difference));
        startspaces = std::log(t) / std::log(wanted);
    }
    // The estimated total, startspaces on each side plus the difference; its floor and floor + 1
    // are both tried.
    const double total = 2 * startspaces + difference;
    double savedstart = 0.0;
    for (int i = 0; i <= 1; ++i) {
        const int spaces = static_cast<int>(total) + i;
        // The start side begins with at least 4 spaces and leaves at least 1 to the end side.
        int ns = std::min(spaces - 1, std::max(4, static_cast<int>(startspaces)));
        int ne = spaces - ns;
        for (;;) {
            double rs = 0.0;
            double re = 0.0;
            if (ne <= 0 || ns <= 0)
                break;
            // Two spaces fit only when the width is the two end spaces, within a thousandth of the
            // larger one.
            if (spaces == 2) {
                if (std::fabs(remaining) >= 1.0e-3 * hmax)
                    break;
                rs = hend / hstart;
                re = 1.0 / rs;
                ns = ne = 1;
            } else if (spaces == 3) {
                if (remaining <= 0.0)
                    break;
                rs = remaining / hstart;
                re = remaining / hend;
                ns = 2;
                ne = 1;
            } else {
                if (remaining <= 0.0)
                    break;
                rs = re = twosideratio(width, hstart, hend, wanted, ns, ne);
            }
            const double lastfromstart = hstart * std::pow(rs, ns - 1.0);
            const double lastfromend = hend * std::pow(re, ne - 1.0);
            // connect is the jump between the two sides' largest spaces; outside [1/re, rs] one
            // space moves to the side that narrows the jump, otherwise the sides meet and the fit
            // is judged.
            const double connect = lastfromend / lastfromstart;
            if (connect < 1.0 / re - RatioTolerance) {
                --ns;
                ++ne;
            } else if (connect > rs + RatioTolerance) {
                ++ns;
                --ne;
            } else {
                // Of the fits for both totals, the one whose ratio is nearest the wanted one is
                // kept; savedstart 0 marks none kept yet and is the return test.
                if (std::fabs(wanted - rs) <= std::fabs(wanted - savedstart)) {
                    savedstart = rs;
                    s.startratio = rs;
                    s.endratio = re;
                    s.start = ns;
                    s.end = ne;
                }
                break;
            }
        }
    }
    return savedstart != 0.0;
}

// A span graded from `h` at one end up to `hmax`, then flat; `ratio` and `graded` are of the
// graded part, `flat` the spaces at `hmax`.
bool maxlimitedspacing(
    double width, double h, double hmax, double wanted, double& ratio, int& graded, int& flat)
{
    // exact is the ratio at which spaces growing from h reach hmax just as they fill the width;
    // when the width does not exceed hmax it is set large, so the wanted ratio grades the whole
    // span.
    const double exact = width > hmax ? 1.0 + (hmax - h) / (width - hmax) : 1.0e6;
    double gradedspaces;
    double flatspaces;
    // At or below that ratio grading never reaches hmax, so the span is all graded; above it
    // graded spaces run up to hmax and flat ones fill the rest.
    if (wanted <= exact) {
        gradedspaces = stepsinspan(width, h, wanted);
        flatspaces = 0.0;
    } else {
        gradedspaces = std::log(hmax / h) / std::log(wanted);
        flatspaces = (width - h * geometricsum(wanted, gradedspaces)) / hmax;
    }
    const double total = gradedspaces + flatspaces;
    double saved = 0.0;
    for (int i = 0; i <= 1; ++i) {
        const int spaces = static_cast<int>(total) + i;
        // The graded part starts with at least 3 spaces, or all of them when there are fewer.
        int ns = std::min(spaces, std::max(3, static_cast<int>(gradedspaces)));
        int nm = spaces - ns;
        for (;;) {
            const double remaining = width - hmax * nm;
            double r = 0.0;
            double biggest = 0.0;
            if (nm < 0 || ns <= 0)
                break;
            // A single graded space must be h itself within a thousandth; its ratio is the jump to
            // hmax when flat spaces follow.
            if (ns == 1) {
                if (std::fabs(remaining - h) >= 1.0e-3 * h)
                    break;
                biggest = h;
                r = nm == 0 ? 1.0 : hmax / h;
            } else if (ns == 2) {
                if (remaining <= h)
                    break;
                biggest = remaining - h;
                r = biggest / h;
            } else {
                if (remaining <= h)
                    break;
                r = onesideratio(remaining, h, wanted, ns);
                biggest = h * std::pow(r, ns - 1.0);
            }
            // connect is the step from the largest graded space to hmax: below 1 the graded part
            // overshoots hmax and gives a space to the flat part, above one ratio step it takes
            // one back while any is left.
            const double connect = hmax / biggest;
            if (connect < 1.0 - RatioTolerance) {
                --ns;
                ++nm;
            } else if (connect > r + RatioTolerance && nm != 0) {
                ++ns;
                --nm;
            } else {
                // Only fits that grow, with ratio at least 1, count, and the one nearest the
                // wanted ratio is kept.
                if (r >= 1.0 - RatioTolerance && std::fabs(wanted - r) <= std::fabs(wanted - saved)) {
                    saved = r;
                    graded = ns;
                    flat = nm;
                }
                break;
            }
        }
    }
    ratio = saved;
    return saved != 0.0;
}

// The graded spacing of a span of `width` microns.
bool spacing(const MeshLine& line, double width, double wanted, Spacing& s)
{
    const bool hs = line.hstart.has_value();
    const bool he = line.hend.has_value();
    const bool hm = line.hmax.has_value();
    // The ends given pick the solver: one end grades from it, both ends meet in the middle, one
    // end with h.max grades up then runs flat; any other combination has no spacing.
    if (!hs && he && !hm)
        return onesidespacing(width, *line.hend, wanted, s.endratio, s.end);
    if (hs && !he && !hm)
        return onesidespacing(width, *line.hstart, wanted, s.startratio, s.start);
    if (hs && he && !hm)
        return twosidespacing(width, *line.hstart, *line.hend, wanted, s);
    if (hs && !he && hm)
        return maxlimitedspacing(width, *line.hstart, *line.hmax, wanted, s.startratio, s.start, s.widest);
    if (!hs && he && hm)
        return maxlimitedspacing(width, *line.hend, *line.hmax, wanted, s.endratio, s.end, s.widest);
    return false;
}

} // namespace

std::vector<double> meshpositions(const std::vector<MeshLine>& lines, std::string& error)
{
    std::vector<double> positions;
    // No cards give empty positions with the error set, as every failure below does.
    if (lines.empty()) {
        error = "the description has no x.mesh card";
        return positions;
    }
    double start = 0.0;
    double end = 0.0;
    // first and last are node numbers, starting at 1; counted cards place nodes by them.
    int first = 1;
    int last = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const MeshLine& line = lines[k];
        const std::string which = "x.mesh card " + std::to_string(k + 1);
        // A node number without a ratio asks for equal spaces counted by numbers instead of graded
        // ones.
        const bool counted = line.number && !line.ratio;
        // A width is relative to the span's start and wins over a location, which is absolute.
        if (line.width)
            end = start + *line.width;
        else if (line.location)
            end = *line.location;
        else {
            error = which + " has no location or width";
            return {};
        }
        const bool located = line.location && !line.width;
        // A located first card only fixes the origin, so its span is empty.
        if (located && k == 0)
            start = end;
        if (end - start < -Negligible) {
            error = which + " goes backwards";
            return {};
        }
        // Spans within Negligible of zero are treated as points.
        if (end - start <= Negligible && !(k == 0 && start == end))
            start = end;
        double ratio = line.ratio ? *line.ratio : 1.0;
        // A ratio outside 1 to 10, or none, becomes 1.
        if (ratio < 1.0 || ratio > 10.0)
            ratio = 1.0;
        if ((line.hstart && *line.hstart <= 0) || (line.hend && *line.hend <= 0)
            || (line.hmax && *line.hmax <= 0)) {
            error = which + " has a spacing that is not positive";
            return {};
        }
        if (line.hmax && (line.hstart.has_value() == line.hend.has_value())) {
            error = which + " needs one of h.start or h.end with h.max";
            return {};
        }
        if (line.hmax
            && ((line.hstart && *line.hstart > *line.hmax) || (line.hend && *line.hend > *line.hmax))) {
            error = which + " has a spacing above its h.max";
            return {};
        }
        // The largest spacing stands for the missing end of a max-limited span.
        const double hstart = line.hstart ? *line.hstart : (line.hmax ? *line.hmax : 0.0);
        const double hend = line.hend ? *line.hend : (line.hmax ? *line.hmax : 0.0);
        const double hmax = line.hmax ? *line.hmax : 0.0;
        if (end == start) {
            if (counted) {
                // A located card's number is absolute, otherwise counted on from first; e.g. first
                // 1 and number 4 give last 5.
                last = located ? *line.number : first + *line.number;
                if (k == 0 && located)
                    first = last;
            }
            if (last < first) {
                error = which + " numbers its node below the last one";
                return {};
            }
        } else {
            Spacing s;
            double step = 0.0;
            if (counted) {
                last = located ? *line.number : first + *line.number;
                if (k == 0 && located)
                    first = last;
                // Counted spans use equal steps: first 1, last 5 and a 2 micron span give 4 spaces
                // of 0.5.
                s.start = last - first;
                if (s.start > 0)
                    step = (end - start) / s.start;
            } else {
                if (!spacing(line, end - start, ratio, s)) {
                    error = which + " finds no spacing that fits its span";
                    return {};
                }
                // A graded span's last node is first plus all its spaces; its steps start at
                // hstart, which only the start part uses.
                last = first + s.start + s.widest + s.end;
                step = hstart;
            }
            if (last <= first) {
                error = which + " leaves no space between its nodes";
                return {};
            }
            double x = start;
            positions.push_back(x * MicronToCm);
            // left counts the spaces still to place; each loop stops with one left, so the span's
            // end point is pushed only once, as the next span's start or after the last card, and
            // the final space takes up any rounding. E.g. 4 spaces push the start and 3 inner
            // points.
            int left = s.start + s.widest + s.end;
            double space = step;
            for (int i = 0; i < s.start && left > 1; ++i, --left) {
                x += space;
                space *= counted ? 1.0 : s.startratio;
                positions.push_back(x * MicronToCm);
            }
            for (int i = 0; i < s.widest && left > 1; ++i, --left) {
                x += hmax;
                positions.push_back(x * MicronToCm);
            }
            // The end part starts from its largest space, hend times endratio^(end - 1), and
            // shrinks to hend at the span's end.
            space = hend * std::pow(s.endratio, s.end - 1.0);
            for (int i = 0; i < s.end && left > 1; ++i, --left) {
                x += space;
                space /= s.endratio;
                positions.push_back(x * MicronToCm);
            }
        }
        // The next card numbers and places its nodes from where this one stopped.
        first = last;
        start = end;
    }
    if (!positions.empty())
        positions.push_back(end * MicronToCm);
    // At least three nodes are required, so the mesh has an interior node.
    if (positions.size() < 3) {
        error = "the x.mesh cards give fewer than three nodes";
        return {};
    }
    return positions;
}

} // namespace nerith::numerical
