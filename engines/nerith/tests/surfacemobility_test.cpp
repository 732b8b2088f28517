// The inversion layer's mobility: its derivatives by the three fields against finite differences,
// over the field models and with the normal field's degradation on and off, and the low-field
// and degraded values it reduces to.
#include "engines/nerith/devices/numerical/surfacemobility.h"

#include <gtest/gtest.h>

#include <cmath>

using nerith::numerical::Carrier;
using nerith::numerical::defaultmaterial;
using nerith::numerical::MaterialKind;
using nerith::numerical::MobilityModel;
using nerith::numerical::SurfaceFields;
using nerith::numerical::surfacemobility;

namespace {

// Silicon with plain (unnormalised) coefficients: fields in V/cm.
nerith::numerical::Material silicon(MobilityModel field)
{
    auto m = defaultmaterial(1, MaterialKind::Silicon);
    m.fieldmodel = field;
    return m;
}

} // namespace

TEST(SurfaceMobility, DerivativesMatchFiniteDifferences)
{
    struct Row {
        MobilityModel model;
        Carrier carrier;
        bool transverse;
        bool fielddependent;
        SurfaceFields fields;
    };
    const Row rows[] = {
        { MobilityModel::CaugheyThomas, Carrier::Electron, true, true, { 2e4, 3e5, 4e5, false } },
        { MobilityModel::CaugheyThomas, Carrier::Hole, true, true, { -2e4, -1e5, -4e5, false } },
        { MobilityModel::CaugheyThomas, Carrier::Electron, true, true, { 5e3, 0, 6e5, true } },
        { MobilityModel::ScharfetterGummel, Carrier::Electron, true, true, { 3e4, 2e5, 5e5, false } },
        { MobilityModel::ScharfetterGummel, Carrier::Hole, true, true, { -1e4, -2e5, -1e5, false } },
        { MobilityModel::CaugheyThomas, Carrier::Electron, true, false, { 1e4, 1e5, 3e5, false } },
        { MobilityModel::CaugheyThomas, Carrier::Hole, false, true, { -3e4, 2e5, 3e5, false } },
        { MobilityModel::ScharfetterGummel, Carrier::Electron, false, true, { 3e4, 2e5, 5e5, true } },
    };
    for (const Row& row : rows) {
        const auto m = silicon(row.model);
        const double mu0 = m.surfacemobility[row.carrier];
        const auto at = [&](SurfaceFields f) {
            return surfacemobility(m, row.carrier, mu0, f, row.transverse, row.fielddependent).mu;
        };
        const auto s = surfacemobility(m, row.carrier, mu0, row.fields, row.transverse, row.fielddependent);
        const double expected[3] = { s.dlateral, s.dnormal, s.dsurface };
        for (int k = 0; k < 3; ++k) {
            SurfaceFields up = row.fields;
            SurfaceFields down = row.fields;
            double* u = k == 0 ? &up.lateral : (k == 1 ? &up.normal : &up.surface);
            double* d = k == 0 ? &down.lateral : (k == 1 ? &down.normal : &down.surface);
            const double h = 1e-6 * std::max(std::fabs(*u), 1e3);
            *u += h;
            *d -= h;
            const double slope = (at(up) - at(down)) / (2 * h);
            EXPECT_NEAR(expected[k], slope, 1e-6 * mu0 / 1e4 + 1e-5 * std::fabs(slope))
                << "row " << (&row - rows) << " derivative " << k;
        }
    }
}

// Without degradation the mobility is the low-field one; at the interface with no lateral field,
// the normal field alone degrades it as 1 / (1 + thetaa E + thetab E^2).
TEST(SurfaceMobility, ReducesToItsLimits)
{
    const auto m = silicon(MobilityModel::CaugheyThomas);
    const double mu0 = m.surfacemobility[Carrier::Electron];
    EXPECT_DOUBLE_EQ(surfacemobility(m, Carrier::Electron, mu0, { 0, 2e5, 3e5, false }, false, true).mu, mu0);
    const double e = 3e5;
    const double degraded = mu0 / (1 + m.thetaa[Carrier::Electron] * e + m.thetab[Carrier::Electron] * e * e);
    EXPECT_NEAR(
        surfacemobility(m, Carrier::Electron, mu0, { 0, 0, e, true }, true, true).mu, degraded, 1e-12 * mu0);
}
