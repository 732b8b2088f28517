/*
 * Builds a two-dimensional box-discretised device from a rectilinear mesh and solves its
 * equilibrium. build gives each node a material and its semiconductor area from the rectangles
 * around it, then dopes the nodes and sets their bands. It derives each edge's Poisson coupling,
 * width and mobilities, attaches the electrodes and numbers the unknowns into banded Jacobians.
 * Each node inside the device and off the contacts owns a potential row and one or two carrier
 * rows; contact nodes hold fixed potentials. equilibrium solves Poisson alone on the separate
 * `poissonrow` numbering with Boltzmann carriers and records psi0. initialguess and takesolution
 * copy node state to and from `solution` around the coupled solve.
 */
#include "engines/nerith/devices/numerical/planedevice.h"

#include "engines/nerith/ckt.h"

#include <algorithm>
#include <cmath>

namespace nerith::numerical {

namespace {

// Newton's steps of a bias solve are damped to lower the residual only while it is above this.
constexpr double DampingResidual = 1e-1;
} // namespace

// Failures inside build are reported in `fault`, and build returns at once, leaving the device
// partly built.
PlaneDevice::PlaneDevice(
    const Structure& s, double kelvin, double nominal, double devicewidth, double relative)
    : Newton(kelvin, s.abstol, relative, DampingResidual, s.residualtol)
    , models(s.models)
    , materials(s.materials)
    , width(devicewidth)
{
    build(s, nominal);
}

int32_t PlaneDevice::statecount(const Structure& s)
{
    const auto nx = static_cast<int32_t>(s.positions.size());
    const auto ny = static_cast<int32_t>(s.ypositions.size());
    // Counts five slots per node and two per edge. A 3 by 2 mesh has 6 nodes and 2*2 + 3*1 = 7
    // edges, so it needs 30 + 14 = 44.
    return 5 * nx * ny + 2 * ((nx - 1) * ny + nx * (ny - 1));
}

bool PlaneDevice::ntypestart() const
{
    // True when no electrode has a node yet, or when the first electrode's first node is not
    // p-type; zero net doping counts as n-type.
    return firstnode.empty() || node[static_cast<std::size_t>(firstnode.front())].netconc >= 0.0;
}

void PlaneDevice::build(const Structure& s, double nominal)
{
    const Grid grid { static_cast<int32_t>(s.positions.size()), static_cast<int32_t>(s.ypositions.size()) };
    if (grid.columns < 2 || grid.rows < 2) {
        fault = "a two-dimensional mesh needs two lines along each axis";
        return;
    }
    if (s.electrodes.size() < 2) {
        fault = "the device needs two electrodes";
        return;
    }
    // Materials reach the device temperature first, because band setup and edge mobilities read
    // the values taken at temperature.
    for (Material& m : materials)
        attemperature(m, nominal, scale, models.temperaturemobility);
    auto materialindex = [&](int32_t id) {
        return static_cast<int32_t>(std::find_if(materials.begin(), materials.end(), [&](const Material& m) {
            return m.id == id;
        }) - materials.begin());
    };
    // A rectangle takes the last domain over it; without one it is no part of the device.
    std::vector<int32_t> domainof(static_cast<std::size_t>((grid.columns - 1) * (grid.rows - 1)), -1);
    // Later domains overwrite earlier ones. Rectangles are indexed over the (columns-1) by
    // (rows-1) cells.
    for (std::size_t d = 0; d < s.domains.size(); ++d) {
        const Domain& domain = s.domains[d];
        for (int32_t j = domain.yfirst; j < domain.ylast; ++j) {
            for (int32_t i = domain.first; i < domain.last; ++i)
                domainof[static_cast<std::size_t>(grid.rectangleat(i, j))] = static_cast<int32_t>(d);
        }
    }
    auto rectanglematerial = [&](int32_t i, int32_t j) {
        if (!grid.inside(i, j))
            return -1;
        const int32_t d = domainof[static_cast<std::size_t>(grid.rectangleat(i, j))];
        return d < 0 ? -1 : materialindex(s.domains[static_cast<std::size_t>(d)].material);
    };
    auto issemiconductor
        = [&](int32_t m) { return m >= 0 && !materials[static_cast<std::size_t>(m)].insulator; };

    node.resize(static_cast<std::size_t>(grid.columns * grid.rows));
    for (int32_t j = 0; j < grid.rows; ++j) {
        for (int32_t i = 0; i < grid.columns; ++i) {
            Node& n = node[static_cast<std::size_t>(grid.nodeat(i, j))];
            n.x = s.positions[static_cast<std::size_t>(i)];
            n.y = s.ypositions[static_cast<std::size_t>(j)];
            // A node takes its material from a semiconductor rectangle around it where there is one.
            for (int32_t di = -1; di <= 0; ++di) {
                for (int32_t dj = -1; dj <= 0; ++dj) {
                    const int32_t m = rectanglematerial(i + di, j + dj);
                    if (m < 0)
                        continue;
                    // Each flanking rectangle gives a quarter of its area: a 1e-4 by 2e-4 cm
                    // rectangle gives 5e-9 cm^2 to each corner. Only semiconductor quarters add to
                    // the node's area. A node keeps the first semiconductor material it meets. An
                    // insulator material is taken only while the node has none, and a later
                    // semiconductor rectangle replaces it.
                    const double quarter = 0.25
                        * (s.positions[static_cast<std::size_t>(i + di + 1)]
                            - s.positions[static_cast<std::size_t>(i + di)])
                        * (s.ypositions[static_cast<std::size_t>(j + dj + 1)]
                            - s.ypositions[static_cast<std::size_t>(j + dj)]);
                    if (issemiconductor(m)) {
                        n.area += quarter;
                        if (!n.semiconductor)
                            n.material = m;
                        n.semiconductor = true;
                    } else if (n.material < 0) {
                        n.material = m;
                    }
                }
            }
        }
    }
    // Doping needs the node materials, and band setup and edge mobilities need the doping, so this
    // order is fixed.
    dope(s, domainof);

    for (Node& n : node) {
        if (!n.semiconductor)
            continue;
        const Material& m = materials[static_cast<std::size_t>(n.material)];
        // setbands runs only for semiconductor nodes. refpsi below is copied for insulator nodes
        // too, and neutralguess starts them from it.
        setbands(n, m, models, scale);
    }
    for (Node& n : node) {
        if (n.material >= 0)
            n.refpsi = materials[static_cast<std::size_t>(n.material)].refpsi;
    }

    // The edges: along x between rows' rectangles above and below, along y between columns' left
    // and right.
    auto rectanglemobility = [&](int32_t i, int32_t j, double& mun, double& mup) {
        const int32_t m = rectanglematerial(i, j);
        // Called only for semiconductor rectangles, whose four corners are all semiconductor
        // nodes, so the average is over doped nodes.
        const double average = 0.25
            * (node[static_cast<std::size_t>(grid.nodeat(i, j))].total
                + node[static_cast<std::size_t>(grid.nodeat(i + 1, j))].total
                + node[static_cast<std::size_t>(grid.nodeat(i, j + 1))].total
                + node[static_cast<std::size_t>(grid.nodeat(i + 1, j + 1))].total);
        concentrationmobility(
            materials[static_cast<std::size_t>(m)], average, models.concentrationmobility, mun, mup);
    };
    // The edge index leaving each node along x and along y.
    std::vector<int32_t> horizontal(node.size(), -1);
    std::vector<int32_t> vertical(node.size(), -1);
    auto addedge = [&](int32_t from, int32_t to, double length, int32_t across[2][2], double spans[2],
                       std::vector<int32_t>& index) {
        Edge e;
        e.from = from;
        e.to = to;
        // The normalised reciprocal length: a 1e-4 cm edge at a 1e-5 cm length scale gives 0.1.
        e.rdx = scale.length / length;
        int32_t semiconductors = 0;
        double semiconductorwidth = 0;
        for (int32_t side = 0; side < 2; ++side) {
            const int32_t m = rectanglematerial(across[side][0], across[side][1]);
            if (m < 0)
                continue;
            const double half = 0.5 * spans[side] / scale.length;
            // Each flanking rectangle adds half its span across the edge, weighted by its relative
            // permittivity. Insulators count toward this coupling but not toward the edge's
            // current width.
            e.poisson
                += materials[static_cast<std::size_t>(m)].permittivity / scale.permittivity * half * e.rdx;
            if (!issemiconductor(m))
                continue;
            Side& sd = e.sides[e.sidecount++];
            sd.material = m;
            sd.rectangle = grid.rectangleat(across[side][0], across[side][1]);
            sd.share = half;
            rectanglemobility(across[side][0], across[side][1], sd.mun, sd.mup);
            semiconductorwidth += half;
            ++semiconductors;
        }
        // An edge with no rectangle on either side lies outside the device. It is not stored, and
        // its index stays -1.
        if (e.poisson == 0.0)
            return;
        // The semiconductor sides' shares sum to one. With only insulator sides the width stays
        // zero, which marks an edge that carries no current.
        for (int32_t k = 0; k < e.sidecount; ++k)
            e.sides[k].share /= semiconductorwidth;
        e.width = semiconductorwidth;
        const Node& a = node[static_cast<std::size_t>(from)];
        const Node& b = node[static_cast<std::size_t>(to)];
        if (semiconductors > 0 && a.semiconductor && b.semiconductor) {
            // The log ratio of the two ends' effective intrinsic densities: nie doubling from
            // `from` to `to` gives ln 2, about 0.693.
            const double nie = std::log(b.nie / a.nie);
            e.dcband = nie;
            e.dvband = nie;
        }
        // Indexed by the from node, so horizontal edges point toward +x and vertical edges toward
        // +y.
        index[static_cast<std::size_t>(from)] = static_cast<int32_t>(edge.size());
        edge.push_back(e);
    };
    for (int32_t j = 0; j < grid.rows; ++j) {
        for (int32_t i = 0; i + 1 < grid.columns; ++i) {
            // The rectangles below (j-1) and above (j) the edge. At the first and last rows the
            // outer span is zero, and rectanglematerial rejects the rectangle outside the grid.
            int32_t across[2][2] = { { i, j - 1 }, { i, j } };
            double spans[2] = { j > 0 ? s.ypositions[static_cast<std::size_t>(j)]
                        - s.ypositions[static_cast<std::size_t>(j - 1)]
                                      : 0.0,
                j + 1 < grid.rows ? s.ypositions[static_cast<std::size_t>(j + 1)]
                        - s.ypositions[static_cast<std::size_t>(j)]
                                  : 0.0 };
            addedge(grid.nodeat(i, j), grid.nodeat(i + 1, j),
                s.positions[static_cast<std::size_t>(i + 1)] - s.positions[static_cast<std::size_t>(i)],
                across, spans, horizontal);
        }
    }
    for (int32_t i = 0; i < grid.columns; ++i) {
        for (int32_t j = 0; j + 1 < grid.rows; ++j) {
            // The rectangles left (i-1) and right (i) of the edge, with the same treatment at the
            // mesh's outer columns.
            int32_t across[2][2] = { { i - 1, j }, { i, j } };
            double spans[2] = { i > 0
                    ? s.positions[static_cast<std::size_t>(i)] - s.positions[static_cast<std::size_t>(i - 1)]
                    : 0.0,
                i + 1 < grid.columns
                    ? s.positions[static_cast<std::size_t>(i + 1)] - s.positions[static_cast<std::size_t>(i)]
                    : 0.0 };
            addedge(grid.nodeat(i, j), grid.nodeat(i, j + 1),
                s.ypositions[static_cast<std::size_t>(j + 1)] - s.ypositions[static_cast<std::size_t>(j)],
                across, spans, vertical);
        }
    }

    // The electrodes in number order; a node two of them cover stays with the first.
    contactedges.resize(s.electrodes.size());
    firstnode.assign(s.electrodes.size(), -1);
    for (const Electrode& el : s.electrodes)
        workfunction.push_back(el.workfunction / scale.vt);
    for (std::size_t c = 0; c < s.electrodes.size(); ++c) {
        const Electrode& el = s.electrodes[c];
        // Electrode ranges are inclusive mesh indices. Nodes outside the device, or already
        // claimed by an earlier electrode, are skipped.
        for (int32_t j = el.yfirst; j <= el.ylast; ++j) {
            for (int32_t i = el.xfirst; i <= el.xlast; ++i) {
                Node& n = node[static_cast<std::size_t>(grid.nodeat(i, j))];
                if (n.material < 0 || n.contact >= 0)
                    continue;
                n.contact = static_cast<int32_t>(c);
                if (firstnode[c] < 0)
                    firstnode[c] = grid.nodeat(i, j);
            }
        }
        if (firstnode[c] < 0) {
            fault = "electrode " + std::to_string(el.id) + " covers no node of the device";
            return;
        }
    }
    // An edge between two contacts is listed under each of them. An edge with both ends on one
    // contact is listed once, and contactcurrent gives it no weight.
    for (std::size_t e = 0; e < edge.size(); ++e) {
        const int32_t a = node[static_cast<std::size_t>(edge[e].from)].contact;
        const int32_t b = node[static_cast<std::size_t>(edge[e].to)].contact;
        if (a >= 0)
            contactedges[static_cast<std::size_t>(a)].push_back(static_cast<int32_t>(e));
        if (b >= 0 && b != a)
            contactedges[static_cast<std::size_t>(b)].push_back(static_cast<int32_t>(e));
    }

    // For each node the entries are the edge from the left, the edge to the right, the edge from
    // below (j-1) and the edge upward. x comes first and y second; -1 marks the mesh's end or a
    // dropped edge.
    nodeedges.assign(node.size(), { -1, -1, -1, -1 });
    for (int32_t j = 0; j < grid.rows; ++j) {
        for (int32_t i = 0; i < grid.columns; ++i) {
            auto& around = nodeedges[static_cast<std::size_t>(grid.nodeat(i, j))];
            around[0] = i > 0 ? horizontal[static_cast<std::size_t>(grid.nodeat(i - 1, j))] : -1;
            around[1] = horizontal[static_cast<std::size_t>(grid.nodeat(i, j))];
            around[2] = j > 0 ? vertical[static_cast<std::size_t>(grid.nodeat(i, j - 1))] : -1;
            around[3] = vertical[static_cast<std::size_t>(grid.nodeat(i, j))];
        }
    }
    setboundaries(s, grid, domainof, horizontal, vertical);

    // A one-carrier device keeps the carrier of the first electrode's first node, holes where its
    // net doping is negative.
    if (s.onecarrier)
        carriers = node[static_cast<std::size_t>(firstnode.front())].netconc < 0.0 ? Carriers::Holes
                                                                                   : Carriers::Electrons;
    for (Node& n : node) {
        // Normalisation follows every step above that reads physical values; areas scale by the
        // length scale squared.
        normalize(n, scale);
        n.area /= scale.length * scale.length;
    }
    // Numbering needs the materials, contacts and carrier choice fixed, so it comes last.
    number();
}

void PlaneDevice::dope(const Structure& s, const std::vector<int32_t>& domainof)
{
    const auto columns = static_cast<int32_t>(s.positions.size());
    for (std::size_t k = 0; k < node.size(); ++k) {
        Node& n = node[k];
        if (!n.semiconductor)
            continue;
        // The domain of a semiconductor rectangle at the node decides which cards dope it.
        const auto i = static_cast<int32_t>(k) % columns;
        // Nodes are row-major, so k = j * columns + i.
        const auto j = static_cast<int32_t>(k) / columns;
        int32_t domain = -1;
        // The first rectangle around the node, starting from (i-1, j-1), whose domain holds the
        // node's own material decides the domain. Doping cards list its id, not its index.
        for (int32_t di = -1; di <= 0 && domain < 0; ++di) {
            for (int32_t dj = -1; dj <= 0 && domain < 0; ++dj) {
                const int32_t ri = i + di;
                const int32_t rj = j + dj;
                if (ri < 0 || rj < 0 || ri >= columns - 1
                    || rj >= static_cast<int32_t>(s.ypositions.size()) - 1)
                    continue;
                const int32_t d = domainof[static_cast<std::size_t>(rj * (columns - 1) + ri)];
                if (d >= 0 && !materials[static_cast<std::size_t>(n.material)].insulator
                    && s.domains[static_cast<std::size_t>(d)].material
                        == materials[static_cast<std::size_t>(n.material)].id)
                    domain = s.domains[static_cast<std::size_t>(d)].id;
            }
        }
        // A card with no domain list dopes every semiconductor node.
        for (const Doping& d : s.dopings) {
            if (!d.domains.empty()
                && std::find(d.domains.begin(), d.domains.end(), domain) == d.domains.end())
                continue;
            auto outside = [](double at, double low, double high) {
                return at < low ? low - at : (at > high ? at - high : 0.0);
            };
            // The distance outside the card's box along each axis, zero inside: low 0, high 1e-4
            // and x = 1.5e-4 give 5e-5.
            const double ax = outside(n.x, d.low, d.high);
            const double ay = outside(n.y, d.ylow, d.yhigh);
            // principal runs along the card's axis, and the other distance is divided by ratio. A
            // rotated card uses the radial distance and drops the lateral factor.
            double principal = d.yaxis ? ay : ax;
            double lateral = (d.yaxis ? ax : ay) / d.ratio;
            if (d.rotate) {
                principal = std::hypot(principal, lateral);
                lateral = 0.0;
            }
            double c = d.concentration * profileshare(d.profile, (principal - d.location) / d.length);
            if (!d.rotate)
                c *= profileshare(d.lateral, (lateral - d.location) / d.length);
            // Negative contributions are acceptors. total keeps the absolute sum, which edge
            // mobilities average.
            n.netconc += c;
            n.total += std::fabs(c);
            (c < 0.0 ? n.na : n.nd) += std::fabs(c);
        }
    }
}

// Numbers the unknowns along the mesh's shorter side first, which keeps the Jacobian's band narrow.
void PlaneDevice::number()
{
    const auto count = static_cast<int32_t>(node.size());
    int32_t columns = 1;
    // Counts the columns as the leading nodes that share the first node's y, which relies on the
    // row-major layout that build creates.
    while (columns < count && node[static_cast<std::size_t>(columns)].y == node.front().y)
        ++columns;
    const int32_t rows = count / columns;
    // Numbering along the shorter side keeps neighbours close: with 10 columns and 3 rows it goes
    // by column, so horizontal neighbours are about 3 nodes apart instead of 10.
    const bool bycolumn = rows < columns;
    equations = 0;
    potentials = 0;
    poissonrow.assign(node.size(), -1);
    for (int32_t outer = 0; outer < (bycolumn ? columns : rows); ++outer) {
        for (int32_t inner = 0; inner < (bycolumn ? rows : columns); ++inner) {
            const int32_t k = bycolumn ? inner * columns + outer : outer * columns + inner;
            Node& n = node[static_cast<std::size_t>(k)];
            // Contact nodes and nodes outside the device get no unknowns, and their potentials
            // stay fixed.
            if (n.material < 0 || n.contact >= 0)
                continue;
            n.equation = equations;
            // A node's block holds its potential first, then its carriers: 1 unknown for an
            // insulator node, 3 with both carriers, 2 with one.
            equations += !n.semiconductor ? 1 : (carriers == Carriers::Both ? 3 : 2);
            // poissonrow is a second, potential-only numbering in the same order, used by the
            // equilibrium solve.
            poissonrow[static_cast<std::size_t>(k)] = potentials++;
        }
    }
    int32_t band = 2;
    int32_t poissonband = 1;
    // An inversion layer's currents follow the potentials of its rectangle and its insulator.
    for (const ChannelRectangle& r : channel) {
        for (int32_t a : r.corners) {
            for (int32_t q = 0; q < 8; ++q) {
                const int32_t b = q < 4 ? r.corners[q] : r.insulator[q - 4];
                const int32_t ea = node[static_cast<std::size_t>(a)].equation;
                const int32_t eb = node[static_cast<std::size_t>(b)].equation;
                if (ea >= 0 && eb >= 0)
                    band = std::max(band, std::abs(ea - eb) + 2);
            }
        }
    }
    for (const Edge& e : edge) {
        const Node& a = node[static_cast<std::size_t>(e.from)];
        const Node& b = node[static_cast<std::size_t>(e.to)];
        if (a.equation < 0 || b.equation < 0)
            continue;
        // The +2 covers the carrier rows after each potential: a 3-unknown node coupled to one
        // whose block starts 30 rows later reaches 32 from the diagonal.
        band = std::max(band, std::abs(a.equation - b.equation) + 2);
        poissonband = std::max(poissonband,
            std::abs(
                poissonrow[static_cast<std::size_t>(e.from)] - poissonrow[static_cast<std::size_t>(e.to)]));
    }
    // Every solution-sized vector is sized here, so number must run before any solve.
    jacobian = BandMatrix<double>(equations, band, band);
    complexjacobian = BandMatrix<std::complex<double>>(equations, band, band);
    complexrhs.assign(static_cast<std::size_t>(equations), 0.0);
    poisson = BandMatrix<double>(potentials, poissonband, poissonband);
    solution.assign(static_cast<std::size_t>(equations), 0.0);
    delta = basedelta = gatedelta = copied = rhs = solution;
}

void PlaneDevice::neutralguess()
{
    for (Node& n : node) {
        // An insulator's contact stands at its metal's work function below the reference.
        if (!n.semiconductor) {
            n.psi = n.psi0 = n.contact >= 0 ? -workfunction[static_cast<std::size_t>(n.contact)] : n.refpsi;
            n.n = n.p = 0.0;
            continue;
        }
        neutralize(n);
    }
}

void PlaneDevice::equilibriumterms()
{
    for (std::size_t k = 0; k < node.size(); ++k) {
        Node& n = node[k];
        // Reads the potential-only numbering, not `equation`. Contact nodes and nodes outside the
        // device keep their potentials.
        const int32_t row = poissonrow[k];
        if (row < 0)
            continue;
        n.psi = solution[static_cast<std::size_t>(row)];
        if (n.semiconductor) {
            // Boltzmann densities about the intrinsic level, so n p = nie^2 at every semiconductor
            // node.
            n.n = n.nie * std::exp(n.psi - n.refpsi);
            n.p = n.nie * std::exp(-n.psi + n.refpsi);
        }
    }
    for (Edge& e : edge)
        e.dpsi = node[static_cast<std::size_t>(e.to)].psi - node[static_cast<std::size_t>(e.from)].psi;
}

void PlaneDevice::equilibriumload(bool withjacobian)
{
    equilibriumterms();
    // Only the potential part of rhs is used by the equilibrium solve.
    std::fill(rhs.begin(), rhs.begin() + potentials, 0.0);
    if (withjacobian)
        poisson.clear();
    for (std::size_t k = 0; k < node.size(); ++k) {
        const Node& n = node[k];
        const int32_t row = poissonrow[k];
        if (row >= 0 && n.charge != 0.0)
            rhs[static_cast<std::size_t>(row)] += n.charge;
        if (row < 0 || !n.semiconductor)
            continue;
        // `poisson` holds the negative derivatives of rhs. d(area(p - n))/dpsi = -area(n + p), and
        // each edge term poisson*(psi_b - psi_a) has slope -poisson against psi_a.
        if (withjacobian)
            poisson.add(row, row, n.area * (n.n + n.p));
        rhs[static_cast<std::size_t>(row)] += n.area * (n.netconc + n.p - n.n);
    }
    for (const Edge& e : edge) {
        const int32_t a = poissonrow[static_cast<std::size_t>(e.from)];
        const int32_t b = poissonrow[static_cast<std::size_t>(e.to)];
        if (a >= 0) {
            rhs[static_cast<std::size_t>(a)] += e.poisson * e.dpsi;
            if (withjacobian) {
                poisson.add(a, a, e.poisson);
                poisson.add(a, b, -e.poisson);
            }
        }
        if (b >= 0) {
            rhs[static_cast<std::size_t>(b)] -= e.poisson * e.dpsi;
            if (withjacobian) {
                poisson.add(b, b, e.poisson);
                poisson.add(b, a, -e.poisson);
            }
        }
    }
}

void PlaneDevice::equilibrium(int32_t iterations)
{
    // Starts from neutral potentials and relaxes the potential-only system with `iterations` given
    // to relax. It then refreshes the carriers and edge differences from the result.
    neutralguess();
    for (std::size_t k = 0; k < node.size(); ++k) {
        if (poissonrow[k] >= 0)
            solution[static_cast<std::size_t>(poissonrow[k])] = node[k].psi;
    }
    const auto size = static_cast<std::size_t>(potentials);
    relax(size, iterations);
    equilibriumterms();
    // psi0 is the equilibrium reference that setdiode and setbipolar offset from.
    for (Node& n : node)
        n.psi0 = n.psi;
}

void PlaneDevice::initialguess()
{
    // Copies node state into the coupled numbering; project uses this to restart from the present
    // bias.
    for (const Node& n : node) {
        if (n.equation < 0)
            continue;
        solution[static_cast<std::size_t>(n.equation)] = n.psi;
        if (electrons(n) >= 0)
            solution[static_cast<std::size_t>(electrons(n))] = n.n;
        if (holes(n) >= 0)
            solution[static_cast<std::size_t>(holes(n))] = n.p;
    }
}

bool PlaneDevice::converged() const
{
    // Every unknown must pass `within`; a single failing entry reports no convergence.
    for (std::size_t i = 0; i < solution.size(); ++i) {
        if (!within(delta[i], solution[i]))
            return false;
    }
    return true;
}

void PlaneDevice::takesolution()
{
    for (Node& n : node) {
        if (n.equation < 0)
            continue;
        n.psi = solution[static_cast<std::size_t>(n.equation)];
        if (n.semiconductor) {
            // With one carrier, the missing density comes from equilibriumelectrons or
            // equilibriumholes at the new potential.
            n.n = electrons(n) >= 0 ? solution[static_cast<std::size_t>(electrons(n))]
                                    : equilibriumelectrons(n);
            n.p = holes(n) >= 0 ? solution[static_cast<std::size_t>(holes(n))] : equilibriumholes(n);
        }
    }
}

} // namespace nerith::numerical
