/*
 * Builds one device's one-dimensional drift-diffusion model and brings it to equilibrium. build()
 * lays out the mesh, with element e spanning nodes e and e + 1. It gives each element a material
 * and each node the doping and bands of the element on its left, then applies boundary cards and
 * sizes the matrices. equilibrium() relaxes Poisson's equation alone, one potential per interior
 * node, and records psi0. initialguess() then packs potential, electron and hole density three to
 * a node for the full solve, which converged() judges and takesolution() writes back; contact
 * nodes never get unknowns.
 */
#include "engines/nerith/devices/numerical/onedevice.h"

#include "engines/nerith/ckt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nerith::numerical {

namespace {

// Newton's steps are damped to lower the residual only while it is above this.
constexpr double DampingResidual = 1e-6;

} // namespace

// build() may return early with fault set and the matrices unsized, so error() must be checked
// before the device is solved.
OneDevice::OneDevice(const Structure& s, double kelvin, double nominal, double devicearea, double relative)
    : Newton(kelvin, s.abstol, relative, DampingResidual)
    , models(s.models)
    , materials(s.materials)
    , area(devicearea)
{
    build(s, nominal);
}

void OneDevice::build(const Structure& s, double nominal)
{
    const auto count = static_cast<int32_t>(s.positions.size());
    last = count - 1;
    node.resize(static_cast<std::size_t>(count));
    element_.resize(static_cast<std::size_t>(count - 1));
    // attemperature rescales in place, so it runs once, here, on this device's own copies.
    for (Material& m : materials)
        attemperature(m, nominal, scale, models.temperaturemobility);
    // An element takes the material of the last domain over it; a node is set up by the element
    // on its left (the first node by the first element).
    std::vector<int32_t> domainof(element_.size(), -1);
    // Domain d covers elements first to last - 1; where domains overlap, the later one in the list
    // overwrites the earlier.
    for (std::size_t d = 0; d < s.domains.size(); ++d) {
        for (int32_t e = s.domains[d].first; e < s.domains[d].last; ++e)
            domainof[static_cast<std::size_t>(e)] = static_cast<int32_t>(d);
    }
    for (std::size_t e = 0; e < element_.size(); ++e) {
        if (domainof[e] < 0) {
            // The message numbers nodes from 1, so element 0 is reported as lying between nodes 1
            // and 2.
            fault = "the mesh between nodes " + std::to_string(e + 1) + " and " + std::to_string(e + 2)
                + " lies in no domain";
            return;
        }
        const int32_t id = s.domains[static_cast<std::size_t>(domainof[e])].material;
        element_[e].material = static_cast<int32_t>(
            std::find_if(materials.begin(), materials.end(), [&](const Material& m) { return m.id == id; })
            - materials.begin());
    }
    for (int32_t k = 0; k < count; ++k)
        node[static_cast<std::size_t>(k)].x = s.positions[static_cast<std::size_t>(k)];

    // Node 0 has no element on its left, so it is clamped to element 0, which it shares with node
    // 1.
    auto owner = [&](int32_t k) { return static_cast<std::size_t>(std::max(k - 1, 0)); };
    for (int32_t k = 0; k < count; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const Domain& domain = s.domains[static_cast<std::size_t>(domainof[owner(k)])];
        // A card with no domain list applies at every node.
        for (const Doping& d : s.dopings) {
            if (!d.domains.empty()
                && std::find(d.domains.begin(), d.domains.end(), domain.id) == d.domains.end())
                continue;
            double distance = 0.0;
            if (d.low > n.x)
                distance = d.low - n.x;
            else if (n.x > d.high)
                distance = n.x - d.high;
            // a counts how far beyond location the node lies, in units of length. With location 0,
            // length 1e-4 and a node 5e-5 past high, a = 0.5, which the linear profile turns into
            // half the concentration.
            double a = (distance - d.location) / d.length;
            double c = 0.0;
            switch (d.profile) {
            case Profile::Uniform:
                c = a > 0.0 ? 0.0 : d.concentration;
                break;
            case Profile::Linear:
                a = std::fabs(a);
                c = a > 1.0 ? 0.0 : d.concentration * (1.0 - a);
                break;
            case Profile::Gaussian:
                a *= a;
                c = a > 80.0 ? 0.0 : d.concentration * std::exp(-a);
                break;
            case Profile::Exponential:
                a = std::fabs(a);
                c = a > 80.0 ? 0.0 : d.concentration * std::exp(-a);
                break;
            case Profile::Erfc:
                a = std::fabs(a);
                c = a > 10.0 ? 0.0 : d.concentration * std::erfc(a);
                break;
            }
            // Cards of +1e17 and -4e16 give netconc 6e16, total 1.4e17, nd 1e17 and na 4e16;
            // negative concentrations count as acceptors.
            n.netconc += c;
            n.total += std::fabs(c);
            (c < 0.0 ? n.na : n.nd) += std::fabs(c);
        }
    }

    // Band structure, lifetimes and the mobilities of the edges, then everything normalised.
    for (int32_t k = 0; k < count; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const Material& m = materials[static_cast<std::size_t>(element_[owner(k)].material)];
        setbands(n, m, models, scale);
        n.refpsi = m.refpsi;
    }
    for (std::size_t e = 0; e < element_.size(); ++e) {
        Element& el = element_[e];
        const Material& m = materials[static_cast<std::size_t>(el.material)];
        const Node& left = node[e];
        const Node& right = node[e + 1];
        // The band edges step where the nodes' materials differ.
        const double band
            = materials[static_cast<std::size_t>(element_[owner(static_cast<int32_t>(e))].material)].refpsi
            - materials[static_cast<std::size_t>(element_[e].material)].refpsi;
        // band is zero inside one material and for element 0. The log of the nodes'
        // intrinsic-density ratio adds to both band steps, while band enters them with opposite
        // signs.
        const double nie = std::log(right.nie / left.nie);
        el.dcband = band + nie;
        el.dvband = -band + nie;
        // The mobilities use the mean of the two nodes' total doping.
        concentrationmobility(
            m, 0.5 * (left.total + right.total), models.concentrationmobility, el.mun, el.mup);
        el.dx = (right.x - left.x) / scale.length;
        el.rdx = 1.0 / el.dx;
        el.eps = m.permittivity / scale.permittivity;
    }
    // Boundary cards act where their domain meets their neighbour, or any other domain or the
    // mesh's end: at the node between.
    for (const Boundary& b : s.boundaries) {
        // Elements off either end of the mesh read as domain -1, so the mesh's ends act as one
        // more foreign domain.
        auto domainid = [&](int32_t e) {
            return e < 0 || e >= last
                ? -1
                : s.domains[static_cast<std::size_t>(domainof[static_cast<std::size_t>(e)])].id;
        };
        for (int32_t e = b.first; e < b.last; ++e) {
            if (domainid(e) != b.domain)
                continue;
            for (int32_t side : { -1, 1 }) {
                const int32_t beyond = domainid(e + side);
                // With a neighbour, the element beyond must lie in it. Without one, anything but
                // the card's own domain qualifies, so an element with its own domain on both sides
                // gets nothing.
                if (b.neighbor ? beyond != *b.neighbor : beyond == b.domain)
                    continue;
                const int32_t k = side < 0 ? e : e + 1;
                Node& n = node[static_cast<std::size_t>(k)];
                // length is the node's share of the mesh, half of each element touching it, in
                // physical units; a node at the mesh end has only one such element.
                double length = 0.0;
                for (int32_t around : { k - 1, k }) {
                    if (around >= 0 && around < last)
                        length += 0.5 * element_[static_cast<std::size_t>(around)].dx * scale.length;
                }
                // This is normalised areal charge, which equilibriumload adds straight into the
                // node's Poisson right-hand side.
                n.charge += b.charge / (scale.density * scale.length);
                recombineatsurface(n, b, 1.0, length, scale);
            }
        }
    }
    for (Node& n : node)
        normalize(n, scale);
    // Node k's potential sits at 3(k - 1) and node k + 1's hole density at 3k + 2, five apart,
    // which sets the bandwidths.
    equations = 3 * (count - 2);
    jacobian = BandMatrix<double>(equations, 5, 5);
    complexjacobian = BandMatrix<std::complex<double>>(equations, 5, 5);
    complexrhs.assign(static_cast<std::size_t>(equations), 0.0);
    poisson = BandMatrix<double>(count - 2, 1, 1);
    solution.assign(static_cast<std::size_t>(equations), 0.0);
    delta = copied = rhs = solution;
}

void OneDevice::neutralguess()
{
    for (Node& n : node) {
        neutralize(n);
        n.vbe = n.refpsi;
    }
}

// The densities that follow from the potential at equilibrium, and the edges' potential steps.
void OneDevice::equilibriumterms()
{
    for (int32_t k = 1; k < last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        // Here the solution holds only potentials, node k's at k - 1; contacts keep theirs.
        n.psi = solution[static_cast<std::size_t>(k - 1)];
        n.n = n.nie * std::exp(n.psi - n.refpsi);
        n.p = n.nie * std::exp(-n.psi + n.refpsi);
    }
    for (std::size_t e = 0; e < element_.size(); ++e)
        element_[e].dpsi = node[e + 1].psi - node[e].psi;
}

void OneDevice::equilibriumload(bool withjacobian)
{
    equilibriumterms();
    // Only the entries of the Poisson unknowns are cleared.
    std::fill(rhs.begin(), rhs.begin() + (last - 1), 0.0);
    if (withjacobian)
        poisson.clear();
    for (int32_t e = 0; e < last; ++e) {
        const Element& el = element_[static_cast<std::size_t>(e)];
        // Each node owns half of each element it touches, h on either side; r is the flux
        // coefficient eps/dx.
        const double h = 0.5 * el.dx;
        const double r = el.eps * el.rdx;
        for (int32_t k : { e, e + 1 }) {
            if (contact(k))
                continue;
            const Node& n = node[static_cast<std::size_t>(k)];
            if (withjacobian)
                poisson.add(k - 1, k - 1, r + h * (n.n + n.p));
            rhs[static_cast<std::size_t>(k - 1)] += h * (n.netconc + n.p - n.n);
            // The charge is added only when the node is an element's right end, so each interior
            // node gets it once although two elements touch it.
            if (n.charge != 0.0 && k == e + 1)
                rhs[static_cast<std::size_t>(k - 1)] += n.charge;
        }
        if (!contact(e)) {
            rhs[static_cast<std::size_t>(e - 1)] += r * el.dpsi;
            if (withjacobian)
                poisson.add(e - 1, contact(e + 1) ? -1 : e, -r);
        }
        if (!contact(e + 1)) {
            rhs[static_cast<std::size_t>(e)] -= r * el.dpsi;
            if (withjacobian)
                poisson.add(e, contact(e) ? -1 : e - 1, -r);
        }
    }
}

void OneDevice::equilibrium(int32_t iterations)
{
    neutralguess();
    const auto size = static_cast<std::size_t>(last - 1);
    for (std::size_t k = 0; k < size; ++k)
        solution[k] = node[k + 1].psi;
    relax(size, iterations);
    // The nodes are refreshed from the relaxed solution before psi0 keeps the equilibrium
    // potential, contacts included.
    equilibriumterms();
    for (Node& n : node)
        n.psi0 = n.psi;
}

void OneDevice::initialguess()
{
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        solution[at] = n.psi;
        solution[at + 1] = n.n;
        solution[at + 2] = n.p;
    }
}

// Whether the step just added is small in the potential and both quasi-Fermi levels at every node.
bool OneDevice::converged() const
{
    // Written so that a step that is not a number never passes.
    auto settled = [&](double change, double before, double after) {
        // With abstol 1e-6 and reltol 1e-3, a potential moving from 10 to 10.005 passes, since
        // 0.005 <= 1e-6 + 0.010005.
        return std::fabs(change) <= abstol + reltol * std::max(std::fabs(before), std::fabs(after));
    };
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        const double psi = solution[at];
        const double newpsi = psi + delta[at];
        if (!settled(delta[at], psi, newpsi))
            return false;
        const double en = solution[at + 1];
        const double ep = solution[at + 2];
        const double newn = en + delta[at + 1];
        const double newp = ep + delta[at + 2];
        // A density at zero or below would leave the logarithms undefined.
        if (!(newn > 0.0 && newp > 0.0))
            return false;
        // At psi = 5 with n = nie·e^2, phin = 3.
        const double phin = psi - std::log(en / n.nie);
        const double phip = psi + std::log(ep / n.nie);
        const double newphin = newpsi - std::log(newn / n.nie);
        const double newphip = newpsi + std::log(newp / n.nie);
        if (!settled(newphin - phin, phin, newphin) || !settled(newphip - phip, phip, newphip))
            return false;
    }
    return true;
}

void OneDevice::takesolution()
{
    for (int32_t k = 1; k < last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        n.psi = solution[at];
        n.n = solution[at + 1];
        n.p = solution[at + 2];
    }
}

} // namespace nerith::numerical
