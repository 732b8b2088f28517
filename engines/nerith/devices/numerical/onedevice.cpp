#include "engines/nerith/devices/numerical/onedevice.h"

#include "engines/nerith/ckt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace nerith::numerical {

namespace {

constexpr double BandGapNarrowingOffset = 0.5;
// Below this change of a contact potential (normalised) the solution is not projected.
constexpr double LeastProjection = 1e-3;
constexpr int32_t DampingSteps = 10;
// Newton's steps are damped to lower the residual only while it is above this.
constexpr double DampingResidual = 1e-6;

double maxnorm(const std::vector<double>& v)
{
    double largest = 0;
    for (double x : v)
        largest = std::max(largest, std::fabs(x));
    return largest;
}

// A fraction of `delta` that keeps a density positive, shrinking by Fibonacci ratios; the old
// density when none does.
double positiveconcentration(double density, double delta)
{
    double lambda = 1.0;
    double next = 1.0;
    double previous = 1.0;
    for (;;) {
        const double older = previous;
        previous = next;
        next += older;
        lambda *= previous / next;
        const double guess = density + delta * lambda;
        if (guess > 0.0)
            return guess;
        if (previous > 1e6 || next > 1e6)
            return density;
    }
}

} // namespace

OneDevice::OneDevice(const Structure& s, double kelvin, double nominal, double devicearea, double relative)
    : scale(scalesat(kelvin))
    , models(s.models)
    , materials(s.materials)
    , area(devicearea)
    , abstol(s.abstol)
    , reltol(relative)
{
    build(s, nominal);
}

void OneDevice::build(const Structure& s, double nominal)
{
    const auto count = static_cast<int32_t>(s.positions.size());
    last = count - 1;
    node.resize(static_cast<std::size_t>(count));
    element_.resize(static_cast<std::size_t>(count - 1));
    for (Material& m : materials)
        attemperature(m, nominal, scale, models.temperaturemobility);
    // An element takes the material of the last domain over it; a node is set up by the element
    // on its left (the first node by the first element).
    std::vector<int32_t> domainof(element_.size(), -1);
    for (std::size_t d = 0; d < s.domains.size(); ++d) {
        for (int32_t e = s.domains[d].first; e < s.domains[d].last; ++e)
            domainof[static_cast<std::size_t>(e)] = static_cast<int32_t>(d);
    }
    for (std::size_t e = 0; e < element_.size(); ++e) {
        if (domainof[e] < 0) {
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

    auto owner = [&](int32_t k) { return static_cast<std::size_t>(std::max(k - 1, 0)); };
    for (int32_t k = 0; k < count; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const Domain& domain = s.domains[static_cast<std::size_t>(domainof[owner(k)])];
        for (const Doping& d : s.dopings) {
            if (!d.domains.empty() && std::find(d.domains.begin(), d.domains.end(), domain.id) == d.domains.end())
                continue;
            double distance = 0.0;
            if (d.low > n.x)
                distance = d.low - n.x;
            else if (n.x > d.high)
                distance = n.x - d.high;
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
            n.netconc += c;
            n.total += std::fabs(c);
            (c < 0.0 ? n.na : n.nd) += std::fabs(c);
        }
    }

    // Band structure, lifetimes and the mobilities of the edges, then everything normalised.
    for (int32_t k = 0; k < count; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const Material& m = materials[static_cast<std::size_t>(element_[owner(k)].material)];
        n.eg = m.gap;
        if (models.bandgapnarrowing && n.netconc != 0.0) {
            const Carrier c = n.netconc > 0.0 ? Electron : Hole;
            const double t = std::log(std::fabs(n.netconc) / m.narrowingreference[c]);
            n.eg = m.gap - m.narrowing[c] * (t + std::sqrt(t * t + BandGapNarrowingOffset));
        }
        n.nie = std::sqrt(m.nc0) * std::sqrt(m.nv0) * std::exp(-0.5 * n.eg / scale.vt);
        n.refpsi = m.refpsi;
        n.tn = m.lifetime[Electron];
        n.tp = m.lifetime[Hole];
        if (models.concentrationlifetime) {
            n.tn /= 1.0 + n.total / m.lifetimereference[Electron];
            n.tp /= 1.0 + n.total / m.lifetimereference[Hole];
        }
    }
    for (std::size_t e = 0; e < element_.size(); ++e) {
        Element& el = element_[e];
        const Material& m = materials[static_cast<std::size_t>(el.material)];
        const Node& left = node[e];
        const Node& right = node[e + 1];
        // The band edges step where the nodes' materials differ.
        const double band = materials[static_cast<std::size_t>(element_[owner(static_cast<int32_t>(e))].material)].refpsi
            - materials[static_cast<std::size_t>(element_[e].material)].refpsi;
        const double nie = std::log(right.nie / left.nie);
        el.dcband = band + nie;
        el.dvband = -band + nie;
        concentrationmobility(m, 0.5 * (left.total + right.total), models.concentrationmobility, el.mun, el.mup);
        el.dx = (right.x - left.x) / scale.length;
        el.rdx = 1.0 / el.dx;
        el.eps = m.permittivity / scale.permittivity;
    }
    for (Node& n : node) {
        n.netconc /= scale.density;
        n.nd /= scale.density;
        n.na /= scale.density;
        n.nie /= scale.density;
        n.eg /= scale.vt;
    }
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
        const double c = n.netconc / n.nie;
        double psi = 0.0;
        double ni = n.nie;
        double pi = n.nie;
        if (c != 0.0) {
            const double magnitude = std::fabs(c);
            psi = (c > 0 ? 1.0 : -1.0) * std::log(0.5 * magnitude + std::sqrt(1.0 + 0.25 * magnitude * magnitude));
            ni = n.nie * std::exp(psi);
            pi = n.nie * std::exp(-psi);
        }
        n.psi = n.refpsi + psi;
        n.psi0 = n.psi;
        n.vbe = n.refpsi;
        n.n = ni;
        n.p = pi;
    }
}

// The densities that follow from the potential at equilibrium, and the edges' potential steps.
void OneDevice::equilibriumterms()
{
    for (int32_t k = 1; k < last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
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
    std::fill(rhs.begin(), rhs.begin() + (last - 1), 0.0);
    if (withjacobian)
        poisson.clear();
    for (int32_t e = 0; e < last; ++e) {
        const Element& el = element_[static_cast<std::size_t>(e)];
        const double h = 0.5 * el.dx;
        const double r = el.eps * el.rdx;
        for (int32_t k : { e, e + 1 }) {
            if (contact(k))
                continue;
            const Node& n = node[static_cast<std::size_t>(k)];
            if (withjacobian)
                poisson.add(k - 1, k - 1, r + h * (n.n + n.p));
            rhs[static_cast<std::size_t>(k - 1)] += h * (n.netconc + n.p - n.n);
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
    std::vector<double> step(size);
    bool done = false;
    int32_t settled = 0;
    broken = false;
    for (int32_t iteration = 1; !done && iteration <= iterations + 1; ++iteration) {
        equilibriumload(true);
        if (!poisson.factor()) {
            broken = true;
            break;
        }
        std::copy(rhs.begin(), rhs.begin() + static_cast<std::ptrdiff_t>(size), step.begin());
        poisson.solve(step);
        for (std::size_t k = 0; k < size; ++k)
            solution[k] += step[k];
        if (iteration == 1)
            continue;
        done = true;
        for (std::size_t k = 0; k < size && done; ++k) {
            const double x = solution[k];
            done = std::fabs(step[k]) <= abstol + reltol * std::max(std::fabs(x), std::fabs(x + step[k]));
        }
        if (done) {
            equilibriumload(false);
            double norm = 0;
            for (std::size_t k = 0; k < size; ++k)
                norm = std::max(norm, std::fabs(rhs[k]));
            done = norm <= abstol || ++settled >= 5;
        }
    }
    equilibriumterms();
    for (Node& n : node)
        n.psi0 = n.psi;
    fresh = true;
    solved = false;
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


const Material& OneDevice::materialof(int32_t k) const
{
    return materials[static_cast<std::size_t>(element_[static_cast<std::size_t>(std::max(k - 1, 0))].material)];
}

void OneDevice::restart()
{
    initialguess();
    load(true, nullptr);
    broken = !jacobian.factor();
}

double OneDevice::integrate(const Transient& step, int32_t state) const
{
    IFcircuit& ckt = *step.ckt;
    const auto s = static_cast<std::size_t>(state);
    const double rate = ckt.integration.slope() * ckt.states[0][s] + history(ckt, state);
    ckt.states[0][s + 1] = rate;
    return rate * scale.time;
}

double OneDevice::timeslope(const Transient& step) const
{
    return step.ckt->integration.slope() * scale.time;
}

void OneDevice::commonterms(const Transient* step)
{
    for (int32_t k = 0; k <= last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        if (contact(k)) {
            n.cpsi = n.psi;
            n.cn = n.n;
            n.cp = n.p;
        } else {
            const auto at = static_cast<std::size_t>(psiequation(k));
            n.cpsi = solution[at];
            double cn = solution[at + 1];
            double cp = solution[at + 2];
            if (models.srh) {
                const Material& m = materialof(k);
                const Recombination r
                    = recombination(cn, cp, n.tn, n.tp, m.auger[Electron], m.auger[Hole], n.nie, models.auger);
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
        const double dpsin = el.dpsi + el.dcband;
        const double dpsip = el.dpsi - el.dvband;
        const Bernoulli bn = bernoulli(dpsin);
        const Bernoulli bp = bernoulli(dpsip);
        const double jn = bn.value * right.cn - bn.mirrored * left.cn;
        const double jp = bp.value * left.cp - bp.mirrored * right.cp;
        double mun = el.mun;
        double mup = el.mup;
        double dmun = 0.0;
        double dmup = 0.0;
        if (models.fieldmobility) {
            fieldmobility(m, Electron, dpsin * el.rdx, mun, dmun);
            fieldmobility(m, Hole, dpsip * el.rdx, mup, dmup);
        }
        mun *= el.rdx;
        dmun *= el.rdx * el.rdx;
        mup *= el.rdx;
        dmup *= el.rdx * el.rdx;
        // The base contact's equation reads the low-field mobility over the base length.
        for (int32_t k : { e, e + 1 }) {
            Node& n = node[static_cast<std::size_t>(k)];
            if (n.basetype != 0 && (k == e + 1 || e == 0))
                n.eg = (n.basetype > 0 ? el.mun : el.mup) * inverselength;
        }
        el.jn = jn * mun;
        el.jp = jp * mup;
        el.dJnDpsiP1 = dmun * jn + mun * (bn.derivative * right.cn - bn.mirroredderivative * left.cn);
        el.dJnDn = -mun * bn.mirrored;
        el.dJnDnP1 = mun * bn.value;
        el.dJpDpsiP1 = dmup * jp + mup * (bp.derivative * left.cp - bp.mirroredderivative * right.cp);
        el.dJpDp = mup * bp.value;
        el.dJpDpP1 = -mup * bp.mirrored;
        el.jd = step ? -integrate(*step, edgestate(*step, e)) * el.rdx : 0.0;
    }
}

void OneDevice::load(bool withjacobian, const Transient* step)
{
    commonterms(step);
    std::fill(rhs.begin(), rhs.end(), 0.0);
    if (withjacobian)
        jacobian.clear();
    const double pertime = step ? timeslope(*step) : 0.0;
    auto J = [&](int32_t row, int32_t column, double value) {
        if (withjacobian)
            jacobian.add(row, column, value);
    };
    auto R = [&](int32_t row, double value) {
        if (row >= 0)
            rhs[static_cast<std::size_t>(row)] += value;
    };
    for (int32_t e = 0; e < last; ++e) {
        const Element& el = element_[static_cast<std::size_t>(e)];
        const double h = 0.5 * el.dx;
        const double r = el.eps * el.rdx;
        for (int32_t k : { e, e + 1 }) {
            if (contact(k))
                continue;
            const Node& n = node[static_cast<std::size_t>(k)];
            const int32_t psi = eq(k, 0);
            const int32_t en = eq(k, 1);
            const int32_t ep = eq(k, 2);
            J(psi, psi, r);
            J(psi, en, h);
            J(psi, ep, -h);
            J(en, psi, -el.dJnDpsiP1);
            J(ep, psi, -el.dJpDpsiP1);
            R(psi, h * (n.netconc + n.cp - n.cn));
            J(en, en, -h * n.dudn);
            J(en, ep, -h * n.dudp);
            J(ep, ep, h * n.dudp);
            J(ep, en, h * n.dudn);
            R(en, h * n.unet);
            R(ep, -h * n.unet);
            if (step) {
                J(en, en, -h * pertime);
                J(ep, ep, h * pertime);
                R(en, h * n.dndt);
                R(ep, -h * n.dpdt);
            }
            if (n.basetype > 0) {
                const double drive = n.vbe - n.cpsi + std::log(n.cn / n.nie);
                R(en, 0.5 * n.eg * n.cn * drive);
                J(en, psi, 0.5 * n.eg * n.cn);
                J(en, en, -0.5 * n.eg * (drive + 1.0));
            } else if (n.basetype < 0) {
                const double drive = n.vbe - n.cpsi - std::log(n.cp / n.nie);
                R(ep, 0.5 * n.eg * n.cp * drive);
                J(ep, psi, 0.5 * n.eg * n.cp);
                J(ep, ep, -0.5 * n.eg * (drive - 1.0));
            }
        }
        if (!contact(e)) {
            const int32_t en = eq(e, 1);
            const int32_t ep = eq(e, 2);
            R(eq(e, 0), r * el.dpsi);
            J(eq(e, 0), eq(e + 1, 0), -r);
            R(en, -el.jn);
            R(ep, -el.jp);
            J(en, en, el.dJnDn);
            J(ep, ep, el.dJpDp);
            J(en, eq(e + 1, 0), el.dJnDpsiP1);
            J(en, eq(e + 1, 1), el.dJnDnP1);
            J(ep, eq(e + 1, 0), el.dJpDpsiP1);
            J(ep, eq(e + 1, 2), el.dJpDpP1);
        }
        if (!contact(e + 1)) {
            const int32_t en = eq(e + 1, 1);
            const int32_t ep = eq(e + 1, 2);
            R(eq(e + 1, 0), -r * el.dpsi);
            J(eq(e + 1, 0), eq(e, 0), -r);
            R(en, el.jn);
            R(ep, el.jp);
            J(en, en, -el.dJnDnP1);
            J(ep, ep, -el.dJpDpP1);
            J(en, eq(e, 0), el.dJnDpsiP1);
            J(en, eq(e, 1), -el.dJnDn);
            J(ep, eq(e, 0), el.dJpDpsiP1);
            J(ep, eq(e, 2), -el.dJpDp);
        }
    }
    if (models.avalanche) {
        for (int32_t k = 1; k < last; ++k) {
            const double generation = avalanche(k, withjacobian);
            R(eq(k, 1), -generation);
            R(eq(k, 2), generation);
        }
    }
}

double OneDevice::avalanche(int32_t k, bool withjacobian)
{
    const Element& left = element_[static_cast<std::size_t>(k - 1)];
    const Element& right = element_[static_cast<std::size_t>(k)];
    const Material& m = materialof(k);
    const double span = right.dx + left.dx;
    const double weightright = left.dx / span;
    const double weightleft = right.dx / span;
    double field = -(weightright * right.dpsi * right.rdx + weightleft * left.dpsi * left.rdx);
    const double jn = weightright * right.jn + weightleft * left.jn;
    const double jp = weightright * right.jp + weightleft * left.jp;
    auto sign = [](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); };
    const double se = sign(field);
    field = std::fabs(field);
    if (field == 0.0)
        return 0.0;
    const double sn = sign(jn);
    const double sp = sign(jp);
    auto coefficient = [&](Carrier c, double s) {
        if (s * se <= 0.0 || m.ionisationb[c] / field > 80.0)
            return 0.0;
        return m.ionisationa[c] * std::exp(-m.ionisationb[c] / field);
    };
    const double an = coefficient(Electron, sn);
    const double ap = coefficient(Hole, sp);
    if (an == 0.0 && ap == 0.0)
        return 0.0;
    const double generation = (an * std::fabs(jn) + ap * std::fabs(jp)) * 0.5 * span;
    if (!withjacobian)
        return generation;
    // The coefficients' derivatives by the potentials of the node and its neighbours.
    auto derivatives = [&](Carrier c, double a, double& before, double& here, double& after) {
        before = here = after = 0.0;
        if (a == 0.0)
            return;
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
    auto both = [&](int32_t column, double dn) {
        jacobian.add(en, column, dn);
        jacobian.add(ep, column, -dn);
    };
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
        sn * (an * (-halfleft * right.dJnDpsiP1 + halfright * left.dJnDpsiP1) + (halfleft * right.jn + halfright * left.jn) * danHere)
            + sp * (ap * (-halfleft * right.dJpDpsiP1 + halfright * left.dJpDpsiP1) + (halfleft * right.jp + halfright * left.jp) * dapHere));
    both(en, sn * an * (halfleft * right.dJnDn + halfright * left.dJnDnP1));
    both(ep, sp * ap * (halfleft * right.dJpDp + halfright * left.dJpDpP1));
    return generation;
}

// Shortens Newton's step until the residual falls (Fibonacci fractions); true when it never did.
bool OneDevice::dampdelta()
{
    copied = solution;
    for (std::size_t i = 0; i < solution.size(); ++i)
        solution[i] += delta[i];
    load(false, nullptr);
    double norm = maxnorm(rhs);
    double lambda = 1.0;
    bool failed = false;
    if (residual <= abstol) {
        lambda = 0.0;
        norm = residual;
    } else if (norm >= residual) {
        double next = 1.0;
        double previous = 1.0;
        for (int32_t attempt = 1;; ++attempt) {
            if (attempt > DampingSteps) {
                failed = true;
                lambda = 0.0;
            }
            const double older = previous;
            previous = next;
            next += older;
            lambda *= previous / next;
            for (std::size_t i = 0; i < solution.size(); ++i)
                solution[i] = copied[i] + lambda * delta[i];
            load(false, nullptr);
            norm = maxnorm(rhs);
            if (failed || norm <= residual)
                break;
        }
    }
    residual = norm;
    solution = copied;
    for (double& d : delta)
        d *= lambda;
    return failed;
}

// Whether the step just added is small in the potential and both quasi-Fermi levels at every node.
bool OneDevice::deltaconverged(bool& negative) const
{
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        const double psi = solution[at];
        const double newpsi = psi + delta[at];
        if (std::fabs(delta[at]) > abstol + reltol * std::max(std::fabs(psi), std::fabs(newpsi)))
            return false;
        const double en = solution[at + 1];
        const double ep = solution[at + 2];
        const double newn = en + delta[at + 1];
        const double newp = ep + delta[at + 2];
        if (newn <= 0.0 || newp <= 0.0) {
            negative = true;
            return false;
        }
        const double phin = psi - std::log(en / n.nie);
        const double phip = psi + std::log(ep / n.nie);
        const double newphin = newpsi - std::log(newn / n.nie);
        const double newphip = newpsi + std::log(newp / n.nie);
        if (std::fabs(newphin - phin) > abstol + reltol * std::max(std::fabs(phin), std::fabs(newphin)))
            return false;
        if (std::fabs(newphip - phip) > abstol + reltol * std::max(std::fabs(phip), std::fabs(newphip)))
            return false;
    }
    return true;
}

void OneDevice::solveequations(int32_t limit, const Transient* step)
{
    solved = false;
    broken = false;
    bool quit = false;
    bool negative = false;
    int32_t settled = 0;
    for (int32_t iteration = 1; !solved && !quit && iteration <= limit + 1; ++iteration) {
        load(true, step);
        residual = maxnorm(rhs);
        if (!jacobian.factor()) {
            broken = true;
            residual = std::numeric_limits<double>::quiet_NaN();
            return;
        }
        delta = rhs;
        jacobian.solve(delta);
        if (limit > 0 && !step && residual > DampingResidual && dampdelta()) {
            quit = true;
            continue;
        }
        for (std::size_t i = 0; i < solution.size(); ++i)
            solution[i] += delta[i];
        if (iteration != 1)
            solved = deltaconverged(negative);
        if (solved && !step) {
            load(false, nullptr);
            residual = maxnorm(rhs);
            if (residual > abstol)
                solved = false;
            if (++settled >= 2 && residual < 1e3 * abstol)
                solved = true;
            else if (settled >= 5) {
                solved = false;
                quit = true;
            }
        }
        if (!solved)
            continue;
        for (int32_t k = 1; k < last; ++k) {
            for (int32_t offset : { 1, 2 }) {
                double& density = solution[static_cast<std::size_t>(psiequation(k) + offset)];
                if (density >= 0.0)
                    continue;
                solved = false;
                if (step)
                    quit = true;
                else
                    density = 0.0;
            }
        }
        if (!solved) {
            load(false, step);
            residual = maxnorm(rhs);
        }
    }
}

bool OneDevice::bias(int32_t limit, const Transient* step)
{
    if (fresh) {
        initialguess();
        fresh = false;
    }
    solveequations(limit, step);
    if (broken)
        return false;
    if (!solved && limit > 1)
        return false;
    for (int32_t k = 1; k < last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        n.psi = solution[at];
        n.n = solution[at + 1];
        n.p = solution[at + 2];
    }
    if (solved) {
        commonterms(step);
    } else if (step) {
        // The one Newton step of a transient iteration: the states hold its result.
        for (int32_t k = 1; k < last; ++k) {
            Node& n = node[static_cast<std::size_t>(k)];
            n.cpsi = n.psi;
            n.cn = n.n;
            n.cp = n.p;
            std::vector<double>& now = step->ckt->states[0];
            const auto s = static_cast<std::size_t>(nodestate(*step, k));
            now[s] = n.psi;
            now[s + 1] = n.n;
            now[s + 3] = n.p;
        }
    }
    return solved && std::isfinite(residual);
}

void OneDevice::follow(const std::vector<double>& direction, double amount, bool guarded, bool accumulate)
{
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        solution[at] = (accumulate ? solution[at] : n.psi) + direction[at] * amount;
        for (int32_t offset : { 1, 2 }) {
            const std::size_t i = at + static_cast<std::size_t>(offset);
            const double from = accumulate ? solution[i] : (offset == 1 ? n.n : n.p);
            const double change = direction[i] * amount;
            const double moved = from + change;
            solution[i] = guarded && moved <= 0.0 ? positiveconcentration(from, change) : moved;
        }
    }
}

void OneDevice::collectorderivative(std::vector<double>& into)
{
    std::fill(into.begin(), into.end(), 0.0);
    const Element& el = element_[static_cast<std::size_t>(last - 1)];
    const auto at = static_cast<std::size_t>(psiequation(last - 1));
    into[at] = el.eps * el.rdx;
    into[at + 1] = -el.dJnDpsiP1;
    into[at + 2] = -el.dJpDpsiP1;
    jacobian.solve(into);
}

void OneDevice::basederivative(std::vector<double>& into, double density)
{
    std::fill(into.begin(), into.end(), 0.0);
    const Node& b = node[static_cast<std::size_t>(baseindex)];
    into[static_cast<std::size_t>(eq(baseindex, b.basetype > 0 ? 1 : 2))] = density * b.eg;
    jacobian.solve(into);
}

void OneDevice::setdiode(double vpn)
{
    node.back().psi = node.back().psi0 - vpn / scale.vt;
}

void OneDevice::projectdiode(double change)
{
    const double dv = -change / scale.vt;
    node.back().psi += dv;
    if (std::fabs(dv) < LeastProjection) {
        initialguess();
        return;
    }
    collectorderivative(delta);
    follow(delta, dv, true, false);
}

void OneDevice::updatediode(double change)
{
    const double dv = -change / scale.vt;
    node.back().psi += dv;
    follow(delta, dv, false, false);
}

// The current into the first contact, normalised, with the last Newton step's correction.
static double firstedgecurrent(
    const auto& el, const std::vector<double>& step, std::size_t at, double pertime)
{
    const double dpsi = step[at];
    return el.jn + el.jp + el.eps * el.jd + el.dJnDpsiP1 * dpsi + el.dJnDnP1 * step[at + 1]
        + el.dJpDpsiP1 * dpsi + el.dJpDpP1 * step[at + 2] - pertime * el.eps * el.rdx * dpsi;
}

static double lastedgecurrent(
    const auto& el, const std::vector<double>& step, std::size_t at, double pertime)
{
    const double dpsi = step[at];
    return el.jn + el.jp + el.eps * el.jd - el.dJnDpsiP1 * dpsi + el.dJnDn * step[at + 1]
        - el.dJpDpsiP1 * dpsi + el.dJpDp * step[at + 2] + pertime * el.eps * el.rdx * dpsi;
}

double OneDevice::diodecurrent(const Transient* step) const
{
    const double pertime = step ? timeslope(*step) : 0.0;
    return firstedgecurrent(element_.front(), delta, static_cast<std::size_t>(psiequation(1)), pertime)
        * scale.currentdensity * area;
}

double OneDevice::diodeconductance(const Transient* step)
{
    collectorderivative(delta);
    const Element& el = element_.front();
    const double pertime = step ? timeslope(*step) : 0.0;
    const auto at = static_cast<std::size_t>(psiequation(1));
    const double dpsi = delta[at];
    const double g = el.dJnDpsiP1 * dpsi + el.dJnDnP1 * delta[at + 1] + el.dJpDpsiP1 * dpsi
        + el.dJpDpP1 * delta[at + 2] - pertime * el.eps * el.rdx * dpsi;
    return -g * scale.conductance * area;
}

bool OneDevice::junctions(int32_t& first, int32_t& second) const
{
    int32_t found = 0;
    for (int32_t e = 0; e < last && found < 2; ++e) {
        if (node[static_cast<std::size_t>(e)].netconc * node[static_cast<std::size_t>(e + 1)].netconc < 0.0)
            (found++ == 0 ? first : second) = e;
    }
    return found == 2;
}

int32_t OneDevice::densestbase(int32_t emitterjunction, int32_t collectorjunction) const
{
    const bool ptype = node[static_cast<std::size_t>(baseindex)].basetype < 0;
    auto density = [&](int32_t k) { return ptype ? node[static_cast<std::size_t>(k)].p : node[static_cast<std::size_t>(k)].n; };
    const int32_t middle = (emitterjunction + collectorjunction) / 2;
    int32_t densest = middle;
    double largest = density(middle);
    for (int32_t e = emitterjunction; e < collectorjunction; ++e) {
        for (int32_t k : { e, e + 1 }) {
            if (density(k) > largest) {
                largest = density(k);
                densest = e;
            }
        }
    }
    return densest;
}

void OneDevice::setbase(int32_t base, bool ptype, double reciprocal)
{
    if (baseindex >= 0)
        node[static_cast<std::size_t>(baseindex)].basetype = 0;
    baseindex = base;
    node[static_cast<std::size_t>(base)].basetype = ptype ? -1 : 1;
    inverselength = reciprocal;
}

void OneDevice::setbipolar(double vce, double vbe)
{
    Node& b = node[static_cast<std::size_t>(baseindex)];
    b.vbe = vbe / scale.vt + b.refpsi;
    node.back().psi = vce / scale.vt + node.back().psi0;
}

void OneDevice::projectbipolar(double dvce, double dvbe, double vbe)
{
    dvce /= scale.vt;
    dvbe /= scale.vt;
    node.back().psi += dvce;
    Node& b = node[static_cast<std::size_t>(baseindex)];
    b.vbe = vbe / scale.vt + b.refpsi;
    const double density = b.basetype > 0 ? b.n : b.p;
    if (std::fabs(dvce) > LeastProjection) {
        collectorderivative(delta);
        follow(delta, dvce, true, false);
    } else {
        initialguess();
    }
    if (std::fabs(dvbe) > LeastProjection) {
        basederivative(copied, density);
        follow(copied, dvbe, true, true);
    }
}

void OneDevice::updatebipolar(double dvce, double dvbe, double vbe)
{
    dvce /= scale.vt;
    dvbe /= scale.vt;
    node.back().psi += dvce;
    Node& b = node[static_cast<std::size_t>(baseindex)];
    b.vbe = vbe / scale.vt + b.refpsi;
    follow(delta, dvce, false, false);
    for (std::size_t i = 0; i < solution.size(); ++i)
        solution[i] += copied[i] * dvbe;
}

void OneDevice::bipolarcurrents(const Transient* step, double& ie, double& ic) const
{
    const double pertime = step ? timeslope(*step) : 0.0;
    const double scaleby = -scale.currentdensity * area;
    ie = firstedgecurrent(element_.front(), delta, static_cast<std::size_t>(psiequation(1)), pertime) * scaleby;
    ic = lastedgecurrent(element_.back(), delta, static_cast<std::size_t>(psiequation(last - 1)), pertime) * scaleby;
}

void OneDevice::bipolarconductances(
    const Transient* step, double& dIeDVce, double& dIcDVce, double& dIeDVbe, double& dIcDVbe)
{
    collectorderivative(delta);
    const Node& b = node[static_cast<std::size_t>(baseindex)];
    basederivative(copied, b.basetype > 0 ? b.cn : b.cp);
    const double pertime = step ? timeslope(*step) : 0.0;
    const Element& first = element_.front();
    const Element& final = element_.back();
    const auto at = static_cast<std::size_t>(psiequation(1));
    const auto end = static_cast<std::size_t>(psiequation(last - 1));
    auto emitter = [&](const std::vector<double>& x) {
        return first.dJnDpsiP1 * x[at] + first.dJnDnP1 * x[at + 1] + first.dJpDpsiP1 * x[at] + first.dJpDpP1 * x[at + 2]
            - pertime * first.eps * x[at] * first.rdx;
    };
    auto collector = [&](const std::vector<double>& x) {
        return -final.dJnDpsiP1 * x[end] + final.dJnDn * x[end + 1] - final.dJpDpsiP1 * x[end]
            + final.dJpDp * x[end + 2] + pertime * final.eps * x[end] * final.rdx;
    };
    const double scaleby = -scale.conductance * area;
    dIeDVce = emitter(delta) * scaleby;
    dIeDVbe = emitter(copied) * scaleby;
    // Vce moves the collector contact itself as well.
    dIcDVce = (collector(delta) + final.dJnDpsiP1 + final.dJpDpsiP1 - pertime * final.eps * final.rdx) * scaleby;
    dIcDVbe = collector(copied) * scaleby;
}

void OneDevice::starttransient(const Transient& step)
{
    for (int32_t k = 0; k <= last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const auto s = static_cast<std::size_t>(nodestate(step, k));
        for (int32_t j : { 0, 1 }) {
            std::vector<double>& x = step.ckt->states[static_cast<std::size_t>(j)];
            x[s] = n.psi;
            x[s + 1] = n.n;
            x[s + 2] = 0.0;
            x[s + 3] = n.p;
            x[s + 4] = 0.0;
        }
    }
    for (int32_t e = 0; e < last; ++e) {
        const auto s = static_cast<std::size_t>(edgestate(step, e));
        for (int32_t j : { 0, 1 }) {
            std::vector<double>& x = step.ckt->states[static_cast<std::size_t>(j)];
            x[s] = node[static_cast<std::size_t>(e + 1)].psi - node[static_cast<std::size_t>(e)].psi;
            x[s + 1] = 0.0;
        }
    }
}

// The order the history supports: the step's, or lower while the run has too few points.
static int32_t usableorder(const IFcircuit& ckt)
{
    return std::max(1, std::min(ckt.integration.order, ckt.integration.accepted - 1));
}

// Lagrange's weights that extrapolate the accepted points 1 .. order + 1 to the point being solved.
void OneDevice::predictorcoefficients(const Transient& step, double* coefficients) const
{
    const double* t = step.ckt->integration.times;
    const int32_t order = usableorder(*step.ckt);
    auto span = [&](int32_t from, int32_t to) { return t[from] - t[to]; }; // t[from] > t[to] for from < to
    for (int32_t j = 1; j <= order + 1; ++j) {
        double product = 1.0;
        for (int32_t i = 1; i <= order + 1; ++i) {
            if (i != j)
                product *= span(0, i) / (i > j ? span(j, i) : -span(i, j));
        }
        coefficients[j - 1] = product;
    }
}

double OneDevice::predicted(const Transient& step, int32_t state, const double* coefficients) const
{
    const int32_t order = usableorder(*step.ckt);
    const auto s = static_cast<std::size_t>(state);
    double value = 0.0;
    for (int32_t j = 0; j <= order; ++j)
        value += coefficients[j] * step.ckt->states[static_cast<std::size_t>(j + 1)][s];
    return value;
}

void OneDevice::predict(const Transient& step)
{
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(step, coefficients);
    const std::vector<double>& previous = step.ckt->states[1];
    for (int32_t k = 0; k <= last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const int32_t s = nodestate(step, k);
        n.psi = previous[static_cast<std::size_t>(s)];
        if (contact(k))
            continue;
        n.n = predicted(step, s + 1, coefficients);
        n.p = predicted(step, s + 3, coefficients);
    }
}

bool OneDevice::transientconverged()
{
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const double x = solution[i];
        if (std::fabs(delta[i]) > abstol + reltol * std::max(std::fabs(x), std::fabs(x + delta[i])))
            return false;
    }
    bool settled = true;
    for (int32_t k = 1; k < last; ++k) {
        Node& n = node[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(psiequation(k));
        if (solution[at + 1] < 0.0) {
            settled = false;
            solution[at + 1] = n.n = 0.0;
        }
        if (solution[at + 2] < 0.0) {
            settled = false;
            solution[at + 2] = n.p = 0.0;
        }
    }
    return settled;
}

double OneDevice::truncationstep(const Transient& step) const
{
    const Integration& in = step.ckt->integration;
    const int32_t order = usableorder(*step.ckt);
    const double* t = in.times;
    double denominator = 0.0;
    if (in.method == Method::Trapezoidal && order == 2) {
        const double sum = t[0] - t[2];
        denominator = 2.0 * sum * (sum + t[2] - t[3]) / (t[0] - t[1]);
    } else {
        denominator = t[0] - t[order + 1];
    }
    const double lte = (t[0] - t[1]) / denominator;
    double coefficients[MaxOrder + 2] {};
    predictorcoefficients(step, coefficients);
    // The densities are judged more loosely than Newton judges them.
    const double relative = reltol * 10.0;
    double error = 0.0;
    for (int32_t k = 1; k < last; ++k) {
        const Node& n = node[static_cast<std::size_t>(k)];
        const int32_t s = nodestate(step, k);
        const double en = lte * (n.n - predicted(step, s + 1, coefficients)) / (abstol + relative * std::fabs(n.n));
        const double ep = lte * (n.p - predicted(step, s + 3, coefficients)) / (abstol + relative * std::fabs(n.p));
        error += en * en + ep * ep;
    }
    error = std::sqrt(std::max(abstol, error) / equations);
    return (t[0] - t[1]) / std::pow(error, 1.0 / (order + 1));
}

// The Jacobian at the solution with the time derivatives of the densities at `s` (normalised),
// factored in the complex system; the real one is factored again for the solves that follow.
void OneDevice::admittancesystem(std::complex<double> s)
{
    load(true, nullptr);
    complexjacobian.assign(jacobian);
    for (int32_t e = 0; e < last; ++e) {
        const double h = 0.5 * element_[static_cast<std::size_t>(e)].dx;
        for (int32_t k : { e, e + 1 }) {
            if (contact(k))
                continue;
            complexjacobian.add(eq(k, 1), eq(k, 1), -h * s);
            complexjacobian.add(eq(k, 2), eq(k, 2), h * s);
        }
    }
    broken = !complexjacobian.factor() || !jacobian.factor();
}

std::complex<double> OneDevice::firstadmittance(std::complex<double> s) const
{
    const Element& el = element_.front();
    const auto at = static_cast<std::size_t>(psiequation(1));
    const std::complex<double> psi = complexrhs[at];
    const std::complex<double> y = psi * el.dJnDpsiP1 + complexrhs[at + 1] * el.dJnDnP1 + psi * el.dJpDpsiP1
        + complexrhs[at + 2] * el.dJpDpP1 - s * el.eps * el.rdx * psi;
    return -y * scale.conductance * area;
}

std::complex<double> OneDevice::lastadmittance(std::complex<double> s, bool moved) const
{
    const Element& el = element_.back();
    const auto at = static_cast<std::size_t>(psiequation(last - 1));
    const std::complex<double> psi = complexrhs[at];
    std::complex<double> y = -psi * el.dJnDpsiP1 + complexrhs[at + 1] * el.dJnDn - psi * el.dJpDpsiP1
        + complexrhs[at + 2] * el.dJpDp + s * el.eps * el.rdx * psi;
    if (moved)
        y += el.dJnDpsiP1 + el.dJpDpsiP1 - s * el.eps * el.rdx;
    return -y * scale.conductance * area;
}

void OneDevice::collectorexcitation()
{
    std::fill(complexrhs.begin(), complexrhs.end(), 0.0);
    const Element& el = element_.back();
    const auto at = static_cast<std::size_t>(psiequation(last - 1));
    complexrhs[at] = el.eps * el.rdx;
    complexrhs[at + 1] = -el.dJnDpsiP1;
    complexrhs[at + 2] = -el.dJpDpsiP1;
    complexjacobian.solve(complexrhs);
}

std::complex<double> OneDevice::diodeadmittance(std::complex<double> s)
{
    s *= scale.time;
    admittancesystem(s);
    collectorexcitation();
    return firstadmittance(s);
}

void OneDevice::bipolaradmittances(std::complex<double> s, std::complex<double> y[4])
{
    s *= scale.time;
    admittancesystem(s);
    collectorexcitation();
    y[0] = firstadmittance(s);
    y[1] = lastadmittance(s, true);
    std::fill(complexrhs.begin(), complexrhs.end(), 0.0);
    const Node& b = node[static_cast<std::size_t>(baseindex)];
    complexrhs[static_cast<std::size_t>(eq(baseindex, b.basetype > 0 ? 1 : 2))] = (b.basetype > 0 ? b.n : b.p) * b.eg;
    complexjacobian.solve(complexrhs);
    y[2] = firstadmittance(s);
    y[3] = lastadmittance(s, false);
}

} // namespace nerith::numerical
