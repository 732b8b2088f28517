/*
 * Assembles the one-dimensional device's drift-diffusion system for Newton's method. commonterms
 * must run first on each iterate: it copies the solution into each node's potential and densities,
 * then fills recombination, element potential drops, mobilities, carry currents and their
 * derivatives, and in a transient writes the states and reads their time derivatives. load then
 * stamps, per element and per non-contact end node, Poisson's equation, both continuity equations
 * and the base contact terms, and avalanche adds impact generation with its own Jacobian entries.
 * Each Jacobian entry is stamped as the negative derivative of its residual.
 */
#include "engines/nerith/devices/numerical/onedevice.h"

#include "engines/nerith/ckt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nerith::numerical {

// Node k takes the material of the element on its left, element k - 1; node 0, which has none,
// takes element 0's.
const Material& OneDevice::materialof(int32_t k) const
{
    return materials[static_cast<std::size_t>(
        element_[static_cast<std::size_t>(std::max(k - 1, 0))].material)];
}

void OneDevice::commonterms(const Transient* step)
{
    // Nodes run from 0 to last inclusive, one more than the elements; contact nodes have no rows
    // in the solution and keep their stored psi, n and p.
    for (int32_t k = 0; k <= last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        if (contact(k)) {
            n.cpsi = n.psi;
            n.cn = n.n;
            n.cp = n.p;
        } else {
            // A node's three unknowns sit together: potential at psiequation(k), electron density
            // right after it, hole density after that.
            const auto at = static_cast<std::size_t>(psiequation(k));
            n.cpsi = solution[at];
            double cn = solution[at + 1];
            double cp = solution[at + 2];
            if (models.srh) {
                const Material& m = materialof(k);
                // The rate uses the densities as solved, before the base contact's clamp below
                // replaces a non-positive one.
                const Recombination r = recombination(
                    cn, cp, n.tn, n.tp, m.auger[Electron], m.auger[Hole], n.nie, models.auger);
                n.unet = r.rate;
                n.dudn = r.dn;
                n.dudp = r.dp;
            } else {
                n.unet = n.dudn = n.dudp = 0.0;
            }
            // The base contact's majority density stays positive.
            if (n.basetype < 0 && cp <= 0.0)
                cp = n.na;
            else if (n.basetype > 0 && cn <= 0.0)
                cn = n.nd;
            n.cn = cn;
            n.cp = cp;
        }
        // In a transient the node's states at offset s hold psi, n at s + 1 and p at s + 3, and s
        // + 2 and s + 4 are not written here; integrate reads the densities just stored, so it
        // must follow these writes.
        if (step) {
            std::vector<double>& now = step->ckt->states[0];
            const auto s = static_cast<std::size_t>(nodestate(*step, k));
            now[s] = n.cpsi;
            now[s + 1] = n.cn;
            now[s + 3] = n.cp;
            if (!contact(k)) {
                n.dndt = integrate(*step, static_cast<int32_t>(s) + 1);
                n.dpdt = integrate(*step, static_cast<int32_t>(s) + 3);
            }
        }
    }
    // Every node's current potential must be set before this loop, as each element reads both its
    // ends; the stored edge drop is what integrate later turns into the displacement current.
    for (int32_t e = 0; e < last; ++e) {
        Element& el = element_[static_cast<std::size_t>(e)];
        const Node& left = node[static_cast<std::size_t>(e)];
        const Node& right = node[static_cast<std::size_t>(e + 1)];
        el.dpsi = right.cpsi - left.cpsi;
        if (step)
            step->ckt->states[0][static_cast<std::size_t>(edgestate(*step, e))] = el.dpsi;
    }
    for (int32_t e = 0; e < last; ++e) {
        Element& el = element_[static_cast<std::size_t>(e)];
        const Material& m = materials[static_cast<std::size_t>(el.material)];
        const Node& left = node[static_cast<std::size_t>(e)];
        const Node& right = node[static_cast<std::size_t>(e + 1)];
        // The carrier drops shift by the band steps, plus dcband for electrons and minus dvband
        // for holes; e.g. dpsi 0.2 with dcband 0.05 gives dpsin 0.25.
        const double dpsin = el.dpsi + el.dcband;
        const double dpsip = el.dpsi - el.dvband;
        const Bernoulli bn = bernoulli(dpsin);
        const Bernoulli bp = bernoulli(dpsip);
        double mun = el.mun;
        double mup = el.mup;
        double dmun = 0.0;
        double dmup = 0.0;
        // Field-dependent mobility takes the drop scaled by rdx as the field and overwrites mun
        // and mup, with dmun and dmup as their derivatives; without it both derivatives stay 0.
        if (models.fieldmobility) {
            fieldmobility(m, Electron, dpsin * el.rdx, mun, dmun);
            fieldmobility(m, Hole, dpsip * el.rdx, mup, dmup);
        }
        // The base contact's equation reads the low-field mobility over the base length.
        for (int32_t k : { e, e + 1 }) {
            Node& n = node[static_cast<std::size_t>(k)];
            // Node 0 takes element 0's value and any other node that of element k - 1, matching
            // materialof; the right element never overwrites it, since k == e only counts for e ==
            // 0.
            if (n.basetype != 0 && (k == e + 1 || e == 0))
                n.eg = (n.basetype > 0 ? el.mun : el.mup) * inverselength;
        }
        el.carry(bn, bp, left, right, el.rdx, mun, dmun, mup, dmup);
        // Displacement current is the negated rate of the stored edge drop scaled by rdx, and zero
        // in the DC case.
        el.jd = step ? -integrate(*step, edgestate(*step, e)) * el.rdx : 0.0;
    }
}

void OneDevice::load(bool withjacobian, const Transient* step)
{
    // commonterms refreshes every node and element value used below, so the stamps match the
    // current solution.
    commonterms(step);
    const Stamp stamp = startload(withjacobian);
    const double pertime = step ? timeslope(*step) : 0.0;
    for (int32_t e = 0; e < last; ++e) {
        const Element& el = element_[static_cast<std::size_t>(e)];
        // Each element gives half its length to each end node, so an interior node's control
        // length is the sum of its neighbours' halves; r, eps times rdx, couples the two
        // potentials.
        const double h = 0.5 * el.dx;
        const double r = el.eps * el.rdx;
        for (int32_t k : { e, e + 1 }) {
            if (contact(k))
                continue;
            const Node& n = node[static_cast<std::size_t>(k)];
            const int32_t psi = eq(k, 0);
            const int32_t en = eq(k, 1);
            const int32_t ep = eq(k, 2);
            // Poisson's residual term r * dpsi falls by r per unit of the node's own potential,
            // stamped negated as +r; the charge term h(netconc + p - n) gives +h for n and -h for
            // p the same way.
            stamp.J(psi, psi, r);
            stamp.J(psi, en, h);
            stamp.J(psi, ep, -h);
            // A current depends on the potentials only through their difference, so its derivative
            // by the node's own potential is minus dJDpsiP1, and at both ends of the element it
            // lands with this one sign.
            stamp.J(en, psi, -el.dJnDpsiP1);
            stamp.J(ep, psi, -el.dJpDpsiP1);
            stamp.R(psi, h * (n.netconc + n.cp - n.cn));
            // Only the element on the node's left adds the node charge, so an interior node takes
            // it once though it lies in two elements.
            if (n.charge != 0.0 && k == e + 1)
                stamp.R(psi, n.charge);
            stamp.continuity(en, ep, h, n, step != nullptr, pertime);
            // Each of the node's two elements adds half of the base term, giving eg * n * drive in
            // all.
            if (n.basetype > 0) {
                const double drive = n.vbe - n.cpsi + std::log(n.cn / n.nie);
                stamp.R(en, 0.5 * n.eg * n.cn * drive);
                stamp.J(en, psi, 0.5 * n.eg * n.cn);
                stamp.J(en, en, -0.5 * n.eg * (drive + 1.0));
            } else if (n.basetype < 0) {
                const double drive = n.vbe - n.cpsi - std::log(n.cp / n.nie);
                stamp.R(ep, 0.5 * n.eg * n.cp * drive);
                stamp.J(ep, psi, 0.5 * n.eg * n.cp);
                stamp.J(ep, ep, -0.5 * n.eg * (drive - 1.0));
            }
        }
        // Flux out of the left node: -jn and -jp enter its continuity rows and r * dpsi its
        // Poisson row, each with derivatives by both ends.
        if (!contact(e)) {
            const int32_t en = eq(e, 1);
            const int32_t ep = eq(e, 2);
            stamp.R(eq(e, 0), r * el.dpsi);
            stamp.J(eq(e, 0), eq(e + 1, 0), -r);
            stamp.R(en, -el.jn);
            stamp.R(ep, -el.jp);
            stamp.J(en, en, el.dJnDn);
            stamp.J(ep, ep, el.dJpDp);
            stamp.J(en, eq(e + 1, 0), el.dJnDpsiP1);
            stamp.J(en, eq(e + 1, 1), el.dJnDnP1);
            stamp.J(ep, eq(e + 1, 0), el.dJpDpsiP1);
            stamp.J(ep, eq(e + 1, 2), el.dJpDpP1);
        }
        // The right node receives the same flux with the opposite sign, so what leaves one node
        // enters the other.
        if (!contact(e + 1)) {
            const int32_t en = eq(e + 1, 1);
            const int32_t ep = eq(e + 1, 2);
            stamp.R(eq(e + 1, 0), -r * el.dpsi);
            stamp.J(eq(e + 1, 0), eq(e, 0), -r);
            stamp.R(en, el.jn);
            stamp.R(ep, el.jp);
            stamp.J(en, en, -el.dJnDnP1);
            stamp.J(ep, ep, -el.dJpDpP1);
            stamp.J(en, eq(e, 0), el.dJnDpsiP1);
            stamp.J(en, eq(e, 1), -el.dJnDn);
            stamp.J(ep, eq(e, 0), el.dJpDpsiP1);
            stamp.J(ep, eq(e, 2), -el.dJpDp);
        }
    }
    // Impact generation at each interior node is taken from the electron row and added to the hole
    // row; avalanche stamps its own Jacobian entries when asked.
    if (models.avalanche) {
        for (int32_t k = 1; k < last; ++k) {
            const double generation = avalanche(k, withjacobian);
            stamp.R(eq(k, 1), -generation);
            stamp.R(eq(k, 2), generation);
        }
    }
}

double OneDevice::avalanche(int32_t k, bool withjacobian)
{
    const Element& left = element_[static_cast<std::size_t>(k - 1)];
    const Element& right = element_[static_cast<std::size_t>(k)];
    const Material& m = materialof(k);
    // Node values average the two neighbouring elements, each weighted by the other's length: with
    // left.dx 1 and right.dx 3 the right element weighs 0.25 and the left 0.75.
    const double span = right.dx + left.dx;
    const double weightright = left.dx / span;
    const double weightleft = right.dx / span;
    double field = -(weightright * right.dpsi * right.rdx + weightleft * left.dpsi * left.rdx);
    const double jn = weightright * right.jn + weightleft * left.jn;
    const double jp = weightright * right.jp + weightleft * left.jp;
    auto sign = [](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); };
    const double se = sign(field);
    // Only the field's magnitude is used from here, its sign kept in se; a zero field gives no
    // generation and is never divided by.
    field = std::fabs(field);
    if (field == 0.0)
        return 0.0;
    const double sn = sign(jn);
    const double sp = sign(jp);
    auto coefficient = [&](Carrier c, double s) {
        // A carrier ionises only when its current runs with the field's sign; past b/E of 80 the
        // exponential is negligible and is taken as zero.
        if (s * se <= 0.0 || m.ionisationb[c] / field > 80.0)
            return 0.0;
        return m.ionisationa[c] * std::exp(-m.ionisationb[c] / field);
    };
    const double an = coefficient(Electron, sn);
    const double ap = coefficient(Hole, sp);
    if (an == 0.0 && ap == 0.0)
        return 0.0;
    // Half the span is the node's control length, and |j| is s * j, so the electron part equals an
    // * sn * (halfleft * right.jn + halfright * left.jn), the form the derivatives below follow.
    const double generation = (an * std::fabs(jn) + ap * std::fabs(jp)) * 0.5 * span;
    if (!withjacobian)
        return generation;
    // The coefficients' derivatives by the potentials of the node and its neighbours.
    auto derivatives = [&](Carrier c, double a, double& before, double& here, double& after) {
        before = here = after = 0.0;
        if (a == 0.0)
            return;
        // d(a exp(-b/E))/dE is a b / E^2; E depends on each neighbour through its element's drop,
        // and only on differences, so the node's own derivative is minus the other two.
        const double t = a * m.ionisationb[c] / (field * field);
        before = se * t * (weightleft * left.rdx);
        after = -se * t * (weightright * right.rdx);
        here = -(before + after);
    };
    double danBefore, danHere, danAfter, dapBefore, dapHere, dapAfter;
    derivatives(Electron, an, danBefore, danHere, danAfter);
    derivatives(Hole, ap, dapBefore, dapHere, dapAfter);
    const double halfleft = 0.5 * left.dx;
    const double halfright = 0.5 * right.dx;
    const int32_t psi = eq(k, 0);
    const int32_t en = eq(k, 1);
    const int32_t ep = eq(k, 2);
    // Each derivative enters the electron row as +dn and the hole row as -dn, mirroring the
    // opposite signs with which generation entered the residuals.
    auto both = [&](int32_t column, double dn) {
        jacobian.add(en, column, dn);
        jacobian.add(ep, column, -dn);
    };
    // No entries go to node 0's or node last's columns; sn and sp are held fixed, so the
    // derivatives ignore a current changing direction.
    if (k != 1) {
        both(eq(k - 1, 0),
            sn * (-an * halfright * left.dJnDpsiP1 + halfright * left.jn * danBefore)
                + sp * (-ap * halfright * left.dJpDpsiP1 + halfright * left.jp * dapBefore));
        both(eq(k - 1, 1), sn * an * halfright * left.dJnDn);
        both(eq(k - 1, 2), sp * ap * halfright * left.dJpDp);
    }
    if (k != last - 1) {
        both(eq(k + 1, 0),
            sn * (an * halfleft * right.dJnDpsiP1 + halfleft * right.jn * danAfter)
                + sp * (ap * halfleft * right.dJpDpsiP1 + halfleft * right.jp * dapAfter));
        both(eq(k + 1, 1), sn * an * halfleft * right.dJnDnP1);
        both(eq(k + 1, 2), sp * ap * halfleft * right.dJpDpP1);
    }
    both(psi,
        sn
                * (an * (-halfleft * right.dJnDpsiP1 + halfright * left.dJnDpsiP1)
                    + (halfleft * right.jn + halfright * left.jn) * danHere)
            + sp
                * (ap * (-halfleft * right.dJpDpsiP1 + halfright * left.dJpDpsiP1)
                    + (halfleft * right.jp + halfright * left.jp) * dapHere));
    both(en, sn * an * (halfleft * right.dJnDn + halfright * left.dJnDnP1));
    both(ep, sp * ap * (halfleft * right.dJpDp + halfright * left.dJpDpP1));
    return generation;
}

} // namespace nerith::numerical
