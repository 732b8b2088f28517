#include "engines/nerith/devices/numerical/surfacemobility.h"

#include <cmath>

namespace nerith::numerical {

namespace {

// The weights of the rectangle's own normal field and the interface's in the degrading field.
constexpr double OwnWeight[2] = { 1.0 / 2.0, 2.0 / 3.0 };
constexpr double SurfaceWeight[2] = { 1.0 / 2.0, 1.0 / 3.0 };

// A mobility `mu` reduced by the lateral field's magnitude `field`, with the derivatives the
// degradation's first-order correction needs: by mu, by the field, and the second by mu and by
// the field and mu. The reduction depends on mu and the field through their product w alone, so
// the second derivatives follow from the first's derivative by w.
struct HotCarrier {
    double mu = 0;
    double dmu = 1;
    double dfield = 0;
    double dmu2 = 0;
    double dfieldmu = 0;
};

HotCarrier hotcarrier(const Material& m, Carrier c, double mu, double field)
{
    HotCarrier h;
    const double w = mu * field;
    const double rsat = 1.0 / m.vsat[c];
    double slope = 0.0; // d(dmu)/dw
    switch (m.fieldmodel) {
    case MobilityModel::CaugheyThomas:
    case MobilityModel::Arora:
    case MobilityModel::Minority: {
        const double u = w * rsat;
        if (c == Electron) {
            const double f = 1.0 / (1.0 + u * u);
            const double root = std::sqrt(f);
            h.mu = mu * root;
            h.dmu = f * root;
            h.dfield = -mu * mu * rsat * u * f * root;
            slope = -3.0 * u * f * f * root * rsat;
        } else {
            const double f = 1.0 / (1.0 + u);
            h.mu = mu * f;
            h.dmu = f * f;
            h.dfield = -mu * mu * rsat * f * f;
            slope = -2.0 * f * f * f * rsat;
        }
        break;
    }
    case MobilityModel::ScharfetterGummel:
    case MobilityModel::GalliumArsenide: {
        const double rwarm = 1.0 / m.vwarm[c];
        const double warm = w * rwarm;
        const double fit = warm / (warm + SgFit[c]);
        const double drift = w * rsat;
        const double f = 1.0 / (1.0 + fit * warm + drift * drift);
        const double root = std::sqrt(f);
        const double rise = fit * (2.0 - fit) * rwarm + 2.0 * drift * rsat; // d(1/f)/dw
        h.mu = mu * root;
        h.dmu = (1.0 + 0.5 * fit * fit * warm) * f * root;
        h.dfield = -0.5 * mu * mu * f * root * rise;
        slope = (1.5 - fit) * fit * fit * rwarm * f * root - 1.5 * h.dmu * f * rise;
        break;
    }
    }
    h.dmu2 = slope * field;
    h.dfieldmu = slope * mu;
    return h;
}

} // namespace

SurfaceMobility surfacemobility(const Material& m, Carrier c, double mu0, const SurfaceFields& fields,
    bool transverse, bool fielddependent)
{
    const double normal = fields.atinterface ? fields.surface : fields.normal;
    const double lateral = std::fabs(fields.lateral);
    const double lateralsign = std::copysign(1.0, fields.lateral);
    SurfaceMobility s;
    if (!transverse) {
        const HotCarrier h = fielddependent ? hotcarrier(m, c, mu0, lateral) : HotCarrier { mu0 };
        s.mu = h.mu;
        s.dlateral = h.dfield * lateralsign;
        return s;
    }
    // The degradation is taken at the blended field, and corrected to first order for the
    // rectangle's own normal field's departure from the interface's.
    const double blend = OwnWeight[c] * normal + SurfaceWeight[c] * fields.surface;
    const double magnitude = std::fabs(blend);
    const double blendsign = std::copysign(1.0, blend);
    const double departure = OwnWeight[c] * (fields.surface - normal);
    const double r = 1.0 / (1.0 + m.thetaa[c] * magnitude + m.thetab[c] * magnitude * magnitude);
    const double rslope = m.thetaa[c] + 2.0 * m.thetab[c] * magnitude;
    const double degraded = mu0 * r;
    const double d1 = -degraded * r * rslope;
    const double d2 = -2.0 * (d1 * r * rslope + degraded * r * m.thetab[c]);
    const HotCarrier h = fielddependent ? hotcarrier(m, c, degraded, lateral) : HotCarrier { degraded };
    const double first = h.dmu * d1 * blendsign;
    const double second = h.dmu2 * d1 * d1 + h.dmu * d2;
    const double slope = first - second * departure;
    s.mu = h.mu - first * departure;
    s.dnormal = (slope + first) * OwnWeight[c];
    s.dsurface = slope * SurfaceWeight[c] - first * OwnWeight[c];
    s.dlateral = (h.dfield - h.dfieldmu * d1 * blendsign * departure) * lateralsign;
    if (fields.atinterface) {
        s.dsurface += s.dnormal;
        s.dnormal = 0.0;
    }
    return s;
}

} // namespace nerith::numerical
