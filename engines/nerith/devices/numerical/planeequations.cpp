/*
 * Assembles the residual and, on request, the Jacobian of the device's coupled Poisson and
 * continuity equations. commonterms runs first and fills the values the load reads: each node's
 * present potential and densities, its recombination and time derivatives, then each edge's
 * potential difference, displacement current, mobilities and Scharfetter-Gummel currents. load
 * stamps each node's box terms into its own rows, then each edge's fluxes into the rows of both
 * its end nodes, with opposite signs. The inversion layers' mobility derivatives are added last.
 */
#include "engines/nerith/devices/numerical/planedevice.h"

#include "engines/nerith/ckt.h"

#include <algorithm>
#include <cmath>

namespace nerith::numerical {

// Nodes with an equation take their values from the solution; nodes without one keep their stored
// potential and densities.
void PlaneDevice::commonterms(const Transient* step)
{
    for (std::size_t k = 0; k < node.size(); ++k) {
        Node& n = node[k];
        // A node on no rectangle has no box, so its working values stay untouched.
        if (n.material < 0)
            continue;
        if (n.equation < 0) {
            n.cpsi = n.psi;
            n.cn = n.n;
            n.cp = n.p;
        } else {
            n.cpsi = solution[static_cast<std::size_t>(n.equation)];
            if (n.semiconductor) {
                // A carrier that is not solved follows the potential at equilibrium: for example,
                // cpsi - refpsi = 1 gives cn = nie·e.
                n.cn = electrons(n) >= 0 ? solution[static_cast<std::size_t>(electrons(n))]
                                         : n.nie * std::exp(n.cpsi - n.refpsi);
                n.cp = holes(n) >= 0 ? solution[static_cast<std::size_t>(holes(n))]
                                     : n.nie * std::exp(n.refpsi - n.cpsi);
                // Without the SRH model, unet, dudn and dudp keep whatever they last held.
                if (models.srh) {
                    const Material& m = materials[static_cast<std::size_t>(n.material)];
                    const Recombination r = recombination(
                        n.cn, n.cp, n.tn, n.tp, m.auger[Electron], m.auger[Hole], n.nie, models.auger);
                    n.unet = r.rate;
                    n.dudn = r.dn;
                    n.dudp = r.dp;
                }
            }
        }
        // A node's states sit five apart, with its potential at s, its electrons at s + 1 and its
        // holes at s + 3. Each slot is written before integrate reads it.
        if (step) {
            std::vector<double>& now = step->ckt->states[0];
            const auto s = static_cast<std::size_t>(nodestate(*step, static_cast<int32_t>(k)));
            now[s] = n.cpsi;
            now[s + 1] = n.cn;
            now[s + 3] = n.cp;
            if (electrons(n) >= 0)
                n.dndt = integrate(*step, static_cast<int32_t>(s) + 1);
            if (holes(n) >= 0)
                n.dpdt = integrate(*step, static_cast<int32_t>(s) + 3);
        }
    }
    for (std::size_t i = 0; i < edge.size(); ++i) {
        Edge& e = edge[i];
        // Positive when the potential rises from `from` to `to`.
        e.dpsi = node[static_cast<std::size_t>(e.to)].cpsi - node[static_cast<std::size_t>(e.from)].cpsi;
        if (step) {
            const int32_t s = edgestate(*step, static_cast<int32_t>(i));
            step->ckt->states[0][static_cast<std::size_t>(s)] = e.dpsi;
            // The displacement current is minus the time integral of the edge's
            // potential-difference state.
            e.jd = -integrate(*step, s);
        }
    }
    // This must come before the edge loop, because channel sides read the rectangles' mun and mup
    // from it.
    surfacemobilities();
    for (Edge& e : edge) {
        // An edge with no semiconductor width carries no carrier current, and its current fields
        // are left as they were.
        if (e.width == 0.0)
            continue;
        const Node& from = node[static_cast<std::size_t>(e.from)];
        const Node& to = node[static_cast<std::size_t>(e.to)];
        // The band offsets shift the potential difference each carrier sees, so electrons and
        // holes get separate Bernoulli weights.
        const double dpsin = e.dpsi + e.dcband;
        const double dpsip = e.dpsi - e.dvband;
        const Bernoulli bn = bernoulli(dpsin);
        const Bernoulli bp = bernoulli(dpsip);
        // The edge's mobility: the rectangles' either side, each by its share of the width.
        double mun = 0.0;
        double mup = 0.0;
        double dmun = 0.0;
        double dmup = 0.0;
        bool channelled = false;
        for (int32_t k = 0; k < e.sidecount; ++k) {
            const Side& side = e.sides[k];
            // An inversion layer's rectangle carries its own mobilities, whose derivatives the
            // load adds by the potentials they follow.
            if (side.channel >= 0) {
                const ChannelRectangle& r = channel[static_cast<std::size_t>(side.channel)];
                mun += side.share * r.mun;
                mup += side.share * r.mup;
                channelled = true;
                continue;
            }
            double sidemun = side.mun;
            double sidemup = side.mup;
            double sidedmun = 0.0;
            double sidedmup = 0.0;
            // The field-dependent mobility takes the field along the edge, which is the shifted
            // difference times the reciprocal length.
            if (models.fieldmobility) {
                const Material& m = materials[static_cast<std::size_t>(side.material)];
                fieldmobility(m, Electron, dpsin * e.rdx, sidemun, sidedmun);
                fieldmobility(m, Hole, dpsip * e.rdx, sidemup, sidedmup);
            }
            mun += side.share * sidemun;
            mup += side.share * sidemup;
            dmun += side.share * sidedmun;
            dmup += side.share * sidedmup;
        }
        e.carry(bn, bp, from, to, e.rdx, mun, dmun, mup, dmup);
        // On an edge with a channel side, the current is also kept without its mobility and
        // reciprocal length.
        if (channelled) {
            e.driftn = bn.value * to.cn - bn.mirrored * from.cn;
            e.driftp = bp.value * from.cp - bp.mirrored * to.cp;
        }
        // A carrier at equilibrium carries no current.
        if (carriers == Carriers::Holes)
            e.jn = e.dJnDpsiP1 = e.dJnDn = e.dJnDnP1 = 0.0;
        else if (carriers == Carriers::Electrons)
            e.jp = e.dJpDpsiP1 = e.dJpDp = e.dJpDpP1 = 0.0;
    }
}

// In DC, pertime is zero and step is null, so no time terms or states are touched.
void PlaneDevice::load(bool withjacobian, const Transient* step)
{
    commonterms(step);
    const Stamp stamp = startload(withjacobian);
    const double pertime = step ? timeslope(*step) : 0.0;
    for (std::size_t k = 0; k < node.size(); ++k) {
        const Node& n = node[k];
        if (n.equation < 0)
            continue;
        // The fixed charge goes into the potential row of every node with an equation, including
        // insulator nodes.
        if (n.charge != 0.0)
            stamp.R(n.equation, n.charge);
        if (!n.semiconductor)
            continue;
        const double a = n.area;
        const int32_t psi = n.equation;
        const int32_t en = electrons(n);
        const int32_t ep = holes(n);
        stamp.J(psi, en, a);
        stamp.J(psi, ep, -a);
        stamp.R(psi, a * (n.netconc + n.cp - n.cn));
        // A carrier at equilibrium follows the potential.
        if (en < 0) {
            stamp.J(psi, psi, a * n.cn);
            stamp.J(ep, psi, a * n.dudn * n.cn);
        }
        if (ep < 0) {
            stamp.J(psi, psi, a * n.cp);
            stamp.J(en, psi, a * n.dudp * n.cp);
        }
        // Stamps the recombination and, in a transient, the densities' time derivatives scaled by
        // pertime.
        stamp.continuity(en, ep, a, n, step != nullptr, pertime);
        // Impact ionisation generates pairs; the reference leaves it out of the Jacobian and out
        // of a solve of one carrier.
        if (models.avalanche && carriers == Carriers::Both) {
            // The generation is scaled by the box area and enters the two carriers' rows with
            // opposite signs.
            const double generation = a * avalanche(static_cast<int32_t>(k));
            stamp.R(en, -generation);
            stamp.R(ep, generation);
        }
    }
    // Each flux leaves one node and enters the other. For example, c = 2 and dpsi = 0.1 add +0.2
    // to the residual of `from` and -0.2 to the residual of `to`.
    for (const Edge& e : edge) {
        const Node& a = node[static_cast<std::size_t>(e.from)];
        const Node& b = node[static_cast<std::size_t>(e.to)];
        const double c = e.poisson;
        const double w = e.width;
        if (a.equation >= 0) {
            stamp.R(a.equation, c * e.dpsi);
            stamp.J(a.equation, a.equation, c);
            stamp.J(a.equation, b.equation, -c);
            // The currents per unit width are multiplied by the semiconductor half-widths either
            // side of the edge, so only edges with semiconductor add continuity terms.
            if (w > 0.0) {
                const int32_t en = electrons(a);
                const int32_t ep = holes(a);
                stamp.R(en, -w * e.jn);
                stamp.R(ep, -w * e.jp);
                stamp.J(en, a.equation, -w * e.dJnDpsiP1);
                stamp.J(ep, a.equation, -w * e.dJpDpsiP1);
                stamp.J(en, en, w * e.dJnDn);
                stamp.J(ep, ep, w * e.dJpDp);
                stamp.J(en, b.equation, w * e.dJnDpsiP1);
                stamp.J(en, electrons(b), w * e.dJnDnP1);
                stamp.J(ep, b.equation, w * e.dJpDpsiP1);
                stamp.J(ep, holes(b), w * e.dJpDpP1);
            }
        }
        // These mirror the `from` rows: each current term is negated, and the derivatives by the
        // end nodes' unknowns trade places.
        if (b.equation >= 0) {
            stamp.R(b.equation, -c * e.dpsi);
            stamp.J(b.equation, b.equation, c);
            stamp.J(b.equation, a.equation, -c);
            if (w > 0.0) {
                const int32_t en = electrons(b);
                const int32_t ep = holes(b);
                stamp.R(en, w * e.jn);
                stamp.R(ep, w * e.jp);
                stamp.J(en, b.equation, -w * e.dJnDpsiP1);
                stamp.J(ep, b.equation, -w * e.dJpDpsiP1);
                stamp.J(en, en, -w * e.dJnDnP1);
                stamp.J(ep, ep, -w * e.dJpDpP1);
                stamp.J(en, a.equation, w * e.dJnDpsiP1);
                stamp.J(en, electrons(a), -w * e.dJnDn);
                stamp.J(ep, a.equation, w * e.dJpDpsiP1);
                stamp.J(ep, holes(a), -w * e.dJpDp);
            }
        }
    }
    // The channel mobilities' derivatives are stamped after all the edge currents are in place.
    if (!channel.empty())
        loadsurfacemobilities(stamp);
}

} // namespace nerith::numerical
