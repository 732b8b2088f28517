#include "engines/nerith/devices/numerical/planedevice.h"

#include <cmath>

namespace nerith::numerical {

namespace {

// Holes ionise by a second law above this field (V/cm): its coefficients (1/cm and V/cm).
constexpr double HoleHighField = 4.0e5;
constexpr double HoleHighFieldA = 6.71e5;
constexpr double HoleHighFieldB = 1.693e6;
// Beyond this ratio of the critical field to the field a carrier ionises nothing.
constexpr double IonisationCutoff = 80.0;

// The field and current densities of both carriers at a node along one axis.
struct Component {
    double en = 0;
    double ep = 0;
    double jn = 0;
    double jp = 0;
};

} // namespace

double PlaneDevice::avalanche(int32_t k) const
{
    const auto& around = nodeedges[static_cast<std::size_t>(k)];
    // Along one axis, the two edges' values weighted by the length of the other; nothing where
    // an edge is missing, and no current where either lies in an insulator.
    auto along = [&](int32_t before, int32_t after) {
        Component c;
        if (before < 0 || after < 0)
            return c;
        const Edge& a = edge[static_cast<std::size_t>(before)];
        const Edge& b = edge[static_cast<std::size_t>(after)];
        const double la = 1.0 / a.rdx;
        const double lb = 1.0 / b.rdx;
        const double wa = lb / (la + lb);
        const double wb = la / (la + lb);
        c.en = -(wa * (a.dpsi + a.dcband) * a.rdx + wb * (b.dpsi + b.dcband) * b.rdx);
        c.ep = -(wa * (a.dpsi - a.dvband) * a.rdx + wb * (b.dpsi - b.dvband) * b.rdx);
        if (a.width > 0.0 && b.width > 0.0) {
            c.jn = wa * a.jn + wb * b.jn;
            c.jp = wa * a.jp + wb * b.jp;
        }
        return c;
    };
    const Component x = along(around[0], around[1]);
    const Component y = along(around[2], around[3]);
    const Material& m = materials[static_cast<std::size_t>(node[static_cast<std::size_t>(k)].material)];
    double generation = 0.0;
    const double electrons = std::hypot(x.jn, y.jn);
    if (electrons != 0.0) {
        const double field = (x.en * x.jn + y.en * y.jn) / electrons;
        if (field > 0.0 && m.ionisationb[Electron] / field <= IonisationCutoff)
            generation += electrons * m.ionisationa[Electron] * std::exp(-m.ionisationb[Electron] / field);
    }
    const double holes = std::hypot(x.jp, y.jp);
    if (holes != 0.0) {
        const double field = (x.ep * x.jp + y.ep * y.jp) / holes;
        if (field > HoleHighField / scale.field)
            generation
                += holes * HoleHighFieldA * scale.length * std::exp(-HoleHighFieldB / scale.field / field);
        else if (field > 0.0 && m.ionisationb[Hole] / field <= IonisationCutoff)
            generation += holes * m.ionisationa[Hole] * std::exp(-m.ionisationb[Hole] / field);
    }
    return generation;
}

} // namespace nerith::numerical
