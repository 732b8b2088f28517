/*
 * Measures how far a point lies from segments, boxes, flattened cubic curves and polylines, and
 * tests whether a point lies inside a polygon. The work is done in doubles, so differences of
 * 32-bit coordinates cannot overflow. A curve is first flattened into a fixed number of points,
 * and polylinedistance then measures those points segment by segment. Distances are rounded up to
 * whole units.
 */
#include "platform/kelmar/hittest.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 32 steps give 33 points, and the curve's two ends are among them.
constexpr int CURVESTEPS = 32;

// Evaluates the cubic at t with the Bernstein weights u³, 3u²t, 3ut² and t³, which sum to 1, so t
// = 0 gives p1 and t = 1 gives p2 exactly. Example: ends (0,0) and (1000,0) with controls (0,1000)
// and (1000,1000) give (500,750) at t = 0.5.
POINT bezierpoint(const BEZIER& c, double t)
{
    double u = 1 - t;
    double a = u * u * u;
    double b = 3 * u * u * t;
    double d = 3 * u * t * t;
    double e = t * t * t;
    return POINT(clampcoord(std::llround(a * c.p1.x + b * c.c1.x + d * c.c2.x + e * c.p2.x)),
        clampcoord(std::llround(a * c.p1.y + b * c.c1.y + d * c.c2.y + e * c.p2.y)));
}

} // namespace

int64_t segmentdistance(POINT p, POINT a, POINT b)
{
    double dx = double(b.x) - a.x;
    double dy = double(b.y) - a.y;
    double px = double(p.x) - a.x;
    double py = double(p.y) - a.y;
    double length = dx * dx + dy * dy;
    // t is p's projection onto the segment, clamped to [0,1] so that a point past an end measures
    // to that end. A zero-length segment measures to a. Example: a=(0,0), b=(1000,0), p=(1300,400)
    // clamps t to 1 and gives 500.
    double t = length > 0 ? std::clamp((px * dx + py * dy) / length, 0.0, 1.0) : 0.0;
    return static_cast<int64_t>(std::ceil(std::hypot(px - t * dx, py - t * dy)));
}

int64_t boxdistance(POINT p, const BOX& box)
{
    // Each axis takes the largest of the gap below the low edge, the gap above the high edge and
    // 0, so a coordinate between the edges adds nothing.
    const double dx = std::max({ double(box.x1) - p.x, 0.0, double(p.x) - box.x2 });
    const double dy = std::max({ double(box.y1) - p.y, 0.0, double(p.y) - box.y2 });
    return static_cast<int64_t>(std::ceil(std::hypot(dx, dy)));
}

std::vector<POINT> flatten(const BEZIER& curve)
{
    std::vector<POINT> points;
    points.reserve(CURVESTEPS + 1);
    for (int i = 0; i <= CURVESTEPS; ++i) {
        points.push_back(bezierpoint(curve, double(i) / CURVESTEPS));
    }
    return points;
}

int64_t polylinedistance(POINT p, const std::vector<POINT>& points)
{
    // A single point is measured as a zero-length segment. An empty list never enters the loop and
    // returns the int64 maximum.
    if (points.size() == 1) {
        return segmentdistance(p, points[0], points[0]);
    }
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 1; i < points.size(); ++i) {
        best = std::min(best, segmentdistance(p, points[i - 1], points[i]));
    }
    return best;
}

bool insidepolygon(POINT p, const std::vector<POINT>& points)
{
    bool inside = false;
    size_t n = points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const POINT& a = points[i];
        const POINT& b = points[j];
        // Only edges whose ends lie on opposite sides of p's horizontal count, which also keeps
        // horizontal edges out of the division. Each crossing to the right of p toggles the
        // result.
        if ((a.y > p.y) != (b.y > p.y)) {
            double cross = double(b.x - double(a.x)) * (double(p.y) - a.y) / (double(b.y) - a.y) + a.x;
            if (p.x < cross) {
                inside = !inside;
            }
        }
    }
    return inside;
}
