/*
 * Turns the renderer's drawing calls into pen-plotter commands, in HP-GL or the other dialect
 * chosen by the language code, and writes them to the file given to setfile. beginpage must come
 * first. It records the page size that coordinates uses to flip y upwards (and to centre it for
 * the centred HP-GL variant). It also resets the remembered pen, width and line type, and writes
 * the start of data once per document. pen, linetype and outline write commands only when that
 * state changes, so shapes of the same paint in a row share one selection. Curves become point
 * lists through curvepoints unless HP-GL can draw the circle or circular arc itself, and only
 * HP-GL gets fills.
 */
#include "platform/casq/plotterwriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/casq/devices.h"
#include "platform/casq/outputfile.h"
#include "platform/casq/vectorshapes.h"

namespace casq {
namespace {

// The stroke font of HP-GL plotters: a character is this share of its height wide and its cell a
// half again as wide as the character.
constexpr double LABELWIDTH = 0.76;
constexpr double LABELCELL = 1.5;

} // namespace

// Picks the palette entry with the least squared RGB distance; on a tie the earlier entry wins,
// since only a strictly smaller distance replaces it. The result is one-based, so black gives pen
// 1. Example: RGB(200,30,30) lies 4825 from red but 41800 from black, so pen 2.
int penofcolour(COLORREF colour)
{
    const COLORREF pens[] = { RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 160, 0), RGB(255, 255, 0), RGB(0, 0, 255),
        RGB(255, 0, 255), RGB(0, 255, 255), RGB(128, 128, 128) };
    int best = 0;
    // -1 marks that no candidate exists yet, so the first pen is always taken.
    long bestdistance = -1;
    for (int i = 0; i < 8; ++i) {
        long dr = long(GetRValue(pens[i])) - GetRValue(colour);
        long dg = long(GetGValue(pens[i])) - GetGValue(colour);
        long db = long(GetBValue(pens[i])) - GetBValue(colour);
        long distance = dr * dr + dg * dg + db * db;
        if (bestdistance < 0 || distance < bestdistance) {
            best = i;
            bestdistance = distance;
        }
    }
    return best + 1;
}

// Negative pen widths become 0, and the circle step is held within 0..180 degrees.
PLOTTERWRITER::PLOTTERWRITER(int code, double stepsperinch, double pen, double step)
    : language(code)
    , steps(stepsperinch)
    , penwidth(std::max(0.0, pen))
    , circlestep(std::clamp(step, 0.0, 180.0))
{
}

std::vector<DPOINT> PLOTTERWRITER::curvepoints(DPOINT centre, double rx, double ry, double start, double sweep) const
{
    const double radius = std::max(rx, ry);
    // With a circle step, the allowed deviation is the sagitta of a chord spanning that angle:
    // radius times (1 − cos of half the step), where pi/360 converts half the degrees to radians.
    // Example: radius 100 and step 10 give 100·(1 − cos 5°) ≈ 0.38 steps. The 1e-3 floor keeps the
    // deviation positive for zero or tiny radii.
    const double deviation = circlestep > 0 ? radius * (1 - std::cos(circlestep * std::numbers::pi / 360)) : tolerance();
    return ellipsepoints(centre, rx, ry, start, sweep, std::max(deviation, 1e-3));
}

std::string PLOTTERWRITER::chordangle() const
{
    // Empty when no step is set, so the plotter keeps its own chord angle.
    return circlestep > 0 ? "," + number(circlestep, 3) : std::string();
}

bool PLOTTERWRITER::ishpgl() const
{
    return language == PLOTTER_HPGL || language == PLOTTER_HPGLCENTRED;
}

void PLOTTERWRITER::write(const std::string& text)
{
    if (target) {
        target->write(text);
    }
}

std::string PLOTTERWRITER::coordinates(DPOINT device) const
{
    // Device units are the plotter's steps; plotters count upwards.
    double x = device.x;
    // Before beginpage, height is 0, so y is only negated.
    double y = height - device.y;
    if (language == PLOTTER_HPGLCENTRED) {
        // The centred variant has its origin in the middle of the page: device (0,0) on a 1000×800
        // page becomes -500,400.
        x -= width / 2;
        y -= height / 2;
    }
    // Rounded to whole plotter steps, halves away from zero.
    return std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y));
}

void PLOTTERWRITER::beginpage(double pagewidth, double pageheight, COLORREF, bool)
{
    width = pagewidth;
    height = pageheight;
    // Forgetting the pen and width makes the first pen and width of each page always go out again;
    // the solid type is assumed, so a solid first line writes no LT.
    currentpen = 0;
    currentwidth = -1;
    currentlinetype = "LT;";
    // The start of data is written once per document; later pages advance with PG; in HP-GL, and
    // the other dialect gets no page break.
    if (!started) {
        started = true;
        if (ishpgl()) {
            write("IN;\n");
        } else {
            write(language == PLOTTER_HI80 ? ";: EC5 H A\n" : ";: EC1 H A\n");
        }
    } else if (ishpgl()) {
        write("PG;\n");
    }
    ++pages;
}

void PLOTTERWRITER::endpage()
{
    // Lifts the pen and puts it away (pen 0) at the end of each page.
    write(ishpgl() ? "PU;SP0;\n" : "U 0,0 P0\n");
}

void PLOTTERWRITER::finishdocument()
{
    // The end-of-data mark is for the non-HP-GL dialect only, and only once a page was begun.
    if (started && !ishpgl()) {
        write("@\n");
    }
}

void PLOTTERWRITER::pen(COLORREF colour, double linewidth)
{
    // No line is thinner than the pen that draws it.
    const double drawn = std::max(linewidth, penwidth);
    // A new pen resets the remembered width, so HP-GL always gets the width again after a pen
    // change.
    int index = penofcolour(colour);
    if (index != currentpen) {
        currentpen = index;
        currentwidth = -1;
        write(ishpgl() ? "SP" + std::to_string(index) + ";\n" : "P" + std::to_string(index) + "\n");
    }
    // Only HP-GL sets widths, and the tolerance keeps rounding noise from re-sending one. Steps
    // become millimetres by 25.4/steps: 40 steps at 1016 steps per inch give 1 mm.
    if (ishpgl() && std::fabs(drawn - currentwidth) > 1e-9) {
        currentwidth = drawn;
        // Width in millimetres; 0 leaves the plotter its thinnest line.
        write("PW" + number(drawn * 25.4 / steps, 3) + ";\n");
    }
}

void PLOTTERWRITER::outline(const PAINT& paint)
{
    pen(paint.pencolour, paint.penwidth);
    linetype(paint.dashes);
}

void PLOTTERWRITER::linetype(const std::vector<double>& dashes)
{
    std::string type = "LT;";
    if (!dashes.empty()) {
        // Classic line types, their pattern given in per cent of the page's diagonal.
        double pattern = 0;
        for (double length : dashes) {
            pattern += length;
        }
        // Two dashes choose type 1 when the dash is shorter than the gap, else type 2; four dashes
        // give type 4; any other count gives type 6.
        int kind = dashes.size() == 2 ? (dashes[0] < dashes[1] ? 1 : 2) : dashes.size() == 4 ? 4 : 6;
        // Example: dashes 30,10 on a 3000×4000 page sum to 40 over a diagonal of 5000, giving type
        // 2 with a pattern of 0.8 per cent.
        type = "LT" + std::to_string(kind) + "," + number(100 * pattern / std::hypot(width, height), 3) + ";";
    }
    // The other dialect has no line types, so its dashed lines come out solid.
    if (ishpgl() && type != currentlinetype) {
        currentlinetype = type;
        write(type + "\n");
    }
}

void PLOTTERWRITER::stroke(const std::vector<DPOINT>& points, bool closed)
{
    // One point or none draws nothing.
    if (points.size() < 2) {
        return;
    }
    std::string moves
        = ishpgl() ? "PU" + coordinates(points[0]) + ";PD" : "U " + coordinates(points[0]) + " D ";
    // For a closed stroke the loop runs one past the last point and i % size wraps back to the
    // first. Example: three closed points move to point 0, then draw to 1, 2 and 0.
    for (size_t i = 1; i <= points.size() - (closed ? 0 : 1); ++i) {
        moves += (i > 1 ? "," : "") + coordinates(points[i % points.size()]);
    }
    write(moves + (ishpgl() ? ";PU;\n" : "\n"));
}

void PLOTTERWRITER::fillpolygon(const std::vector<DPOINT>& points, COLORREF colour)
{
    // Only HP-GL fills, and fewer than three points enclose no area.
    if (!ishpgl() || points.size() < 3) {
        return;
    }
    // The fill takes the pen nearest its colour and keeps the width already set, or 0 when none is
    // known.
    pen(colour, currentwidth < 0 ? 0 : currentwidth);
    // Polygon mode records the closed outline between PM0 and PM2, and FP fills it with the
    // current pen.
    std::string moves = "PU" + coordinates(points[0]) + ";PM0;PD";
    for (size_t i = 1; i <= points.size(); ++i) {
        moves += (i > 1 ? "," : "") + coordinates(points[i % points.size()]);
    }
    write(moves + ";PM2;FP;PU;\n");
}

void PLOTTERWRITER::polyline(const std::vector<DPOINT>& points, const PAINT& paint)
{
    if (paint.stroke) {
        outline(paint);
        stroke(points, false);
    }
}

void PLOTTERWRITER::polygon(const std::vector<DPOINT>& points, const PAINT& paint)
{
    // The fill comes before the outline, so the outline is drawn over it.
    if (paint.fill) {
        fillpolygon(points, paint.fillcolour);
    }
    if (paint.stroke) {
        outline(paint);
        stroke(points, true);
    }
}

void PLOTTERWRITER::ellipse(DPOINT centre, double rx, double ry, const PAINT& paint)
{
    // The points are computed even when HP-GL draws the circle itself, because the fill needs
    // them.
    std::vector<DPOINT> points = curvepoints(centre, rx, ry, 0, 360);
    if (paint.fill) {
        fillpolygon(points, paint.fillcolour);
    }
    if (!paint.stroke) {
        return;
    }
    outline(paint);
    // Radii less than a step apart count as a circle, drawn by CI with radius rx around the
    // centre.
    if (ishpgl() && std::fabs(rx - ry) < 1) {
        write("PU" + coordinates(centre) + ";CI" + std::to_string(std::lround(rx)) + chordangle() + ";\n");
        return;
    }
    stroke(points, true);
}

void PLOTTERWRITER::arc(DPOINT centre, double rx, double ry, double start, double sweep, const PAINT& paint)
{
    if (!paint.stroke) {
        return;
    }
    outline(paint);
    std::vector<DPOINT> points = curvepoints(centre, rx, ry, start, sweep);
    // AA starts from the current position, so the pen first moves to the arc's first point.
    if (ishpgl() && std::fabs(rx - ry) < 1) {
        write("PU" + coordinates(points.front()) + ";PD;AA" + coordinates(centre) + "," + number(sweep, 3)
            + chordangle() + ";PU;\n");
        return;
    }
    stroke(points, false);
}

void PLOTTERWRITER::figure(const FIGURE& shape, const PAINT& paint)
{
    // Figures are flattened to polylines at the fixed tolerance; each closed part is filled and
    // then stroked before the next part.
    for (const POLYLINE& part : flatten(shape, tolerance())) {
        if (part.closed && paint.fill) {
            fillpolygon(part.points, paint.fillcolour);
        }
        if (paint.stroke) {
            outline(paint);
            stroke(part.points, part.closed);
        }
    }
}

void PLOTTERWRITER::text(
    DPOINT at, double angle, const std::string& utf8, const FONT& font, int justification)
{
    if (font.size <= 0) {
        return;
    }
    // Text takes the pen nearest its colour; width 0 leaves the pen's own width.
    pen(font.colour, 0);
    if (!ishpgl()) {
        // The loop variable named stroke hides the method, hence this->stroke.
        for (const POLYLINE& stroke : glyphoutlines(at, angle, utf8, font, justification, tolerance())) {
            this->stroke(stroke.points, stroke.closed);
        }
        return;
    }
    std::string label;
    for (char32_t c : codepoints(utf8)) {
        // Labels hold printable ASCII only, and any other code point becomes '?', so the advance
        // counts one character per code point.
        label.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
    }
    double capital = CAPHEIGHT * font.size;
    double charwidth = capital * LABELWIDTH * font.stretch;
    // Example: five characters of width w advance 5 × w × 1.5 = 7.5w.
    double advance = double(label.size()) * charwidth * LABELCELL;
    double shift = (justification & 3) == JUSTIFY_RIGHT ? advance
        : (justification & 3) == JUSTIFY_CENTRE         ? advance / 2
                                                        : 0;
    double drop = (justification & 0xC) == JUSTIFY_TOP ? capital
        : (justification & 0xC) == JUSTIFY_MIDDLE      ? capital / 2
                                                       : 0;
    double a = angle * 3.14159265358979323846 / 180;
    // Moves back along the baseline (cos a, −sin a in y-down device units) by the justification
    // shift, then by the drop through alongup.
    DPOINT start = alongup(DPOINT { at.x - shift * std::cos(a), at.y + shift * std::sin(a) }, angle, -drop);
    // SI takes centimetres: steps times 2.54/steps.
    double centimetres = 2.54 / steps;
    // DI gives the baseline's direction, and the ETX character (0x03) ends the label.
    write("SI" + number(charwidth * centimetres, 4) + "," + number(capital * centimetres, 4) + ";DI"
        + number(std::cos(a), 5) + "," + number(std::sin(a), 5) + ";PU" + coordinates(start) + ";LB" + label
        + "\x03\n");
}

} // namespace casq
