#pragma once

#include "engines/nerith/devices/numerical/description.h"
#include "engines/nerith/devices/numerical/physics.h"

#include <cmath>

// What a node of either mesh holds, and the drift-diffusion flux between two neighbouring nodes.

namespace nerith::numerical {

struct MeshNode {
    double x = 0;
    double netconc = 0; // donors - acceptors, normalised after set-up
    double total = 0; // cm^-3
    double nd = 0;
    double na = 0;
    double nie = 0;
    double eg = 0;
    double tn = 0;
    double tp = 0;
    double refpsi = 0;
    double charge = 0; // fixed interface charge in the node's box, normalised
    double psi = 0;
    double psi0 = 0;
    double n = 0;
    double p = 0;
    // At the present iterate.
    double cpsi = 0;
    double cn = 0;
    double cp = 0;
    double unet = 0;
    double dudn = 0;
    double dudp = 0;
    double dndt = 0;
    double dpdt = 0;
};

// The charge-neutral potential and densities of a semiconductor node.
inline void neutralize(MeshNode& n)
{
    const double c = n.netconc / n.nie;
    double psi = 0.0;
    double ni = n.nie;
    double pi = n.nie;
    if (c != 0.0) {
        const double magnitude = std::fabs(c);
        psi = (c > 0 ? 1.0 : -1.0)
            * std::log(0.5 * magnitude + std::sqrt(1.0 + 0.25 * magnitude * magnitude));
        ni = n.nie * std::exp(psi);
        pi = n.nie * std::exp(-psi);
    }
    n.psi = n.refpsi + psi;
    n.psi0 = n.psi;
    n.n = ni;
    n.p = pi;
}

// A semiconductor node's band gap (narrowed by its doping where the model asks), intrinsic density
// and carrier lifetimes in material `m`, not yet normalised.
inline void setbands(MeshNode& n, const Material& m, const Models& models, const Scales& scale)
{
    constexpr double BandGapNarrowingOffset = 0.5;
    n.eg = m.gap;
    if (models.bandgapnarrowing && n.netconc != 0.0) {
        const Carrier c = n.netconc > 0.0 ? Electron : Hole;
        const double t = std::log(std::fabs(n.netconc) / m.narrowingreference[c]);
        n.eg = m.gap - m.narrowing[c] * (t + std::sqrt(t * t + BandGapNarrowingOffset));
    }
    n.nie = std::sqrt(m.nc0) * std::sqrt(m.nv0) * std::exp(-0.5 * n.eg / scale.vt);
    n.tn = m.lifetime[Electron];
    n.tp = m.lifetime[Hole];
    if (models.concentrationlifetime) {
        n.tn /= 1.0 + n.total / m.lifetimereference[Electron];
        n.tp /= 1.0 + n.total / m.lifetimereference[Hole];
    }
}

// Shortens a node's lifetimes for surface recombination at velocities `electron` and `hole`
// (cm/s, where given) over `surface` of a box of `size` (both in cm to the same power: length
// and area, or 1 and length).
inline void recombineatsurface(
    MeshNode& n, const Boundary& b, double surface, double size, const Scales& scale)
{
    if (b.electronvelocity)
        n.tn /= 1.0 + *b.electronvelocity * scale.time * surface * n.tn / size;
    if (b.holevelocity)
        n.tp /= 1.0 + *b.holevelocity * scale.time * surface * n.tp / size;
}

// A node's densities and band gap in the device's normalised units.
inline void normalize(MeshNode& n, const Scales& scale)
{
    n.netconc /= scale.density;
    n.nd /= scale.density;
    n.na /= scale.density;
    n.nie /= scale.density;
    n.eg /= scale.vt;
}

// The flux between two nodes: the potential step, the Scharfetter-Gummel currents and their
// derivatives by the potential and densities of either node, the second node's marked P1.
struct Link {
    double dcband = 0;
    double dvband = 0;
    double dpsi = 0;
    double jn = 0;
    double jp = 0;
    double jd = 0; // minus the time derivative of dpsi
    double dJnDpsiP1 = 0;
    double dJnDn = 0;
    double dJnDnP1 = 0;
    double dJpDpsiP1 = 0;
    double dJpDp = 0;
    double dJpDpP1 = 0;

    // The currents from `from` to `to` at their present iterates, with the Bernoulli functions of
    // the carriers' potential steps, the mobilities and their derivatives by the field, over the
    // link's reciprocal length `rdx`.
    void carry(const Bernoulli& bn, const Bernoulli& bp, const MeshNode& from, const MeshNode& to, double rdx,
        double mun, double dmun, double mup, double dmup)
    {
        const double rawn = bn.value * to.cn - bn.mirrored * from.cn;
        const double rawp = bp.value * from.cp - bp.mirrored * to.cp;
        mun *= rdx;
        dmun *= rdx * rdx;
        mup *= rdx;
        dmup *= rdx * rdx;
        jn = rawn * mun;
        jp = rawp * mup;
        dJnDpsiP1 = dmun * rawn + mun * (bn.derivative * to.cn - bn.mirroredderivative * from.cn);
        dJnDn = -mun * bn.mirrored;
        dJnDnP1 = mun * bn.value;
        dJpDpsiP1 = dmup * rawp + mup * (bp.derivative * from.cp - bp.mirroredderivative * to.cp);
        dJpDp = mup * bp.value;
        dJpDpP1 = -mup * bp.mirrored;
    }
};

} // namespace nerith::numerical
