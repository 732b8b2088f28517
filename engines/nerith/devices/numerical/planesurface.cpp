/*
 * Builds and evaluates the plane device's inversion-layer mobility model. setboundaries walks each
 * boundary's rectangles and spreads the boundary's charge and surface recombination over the ends
 * of each interface edge. Where a non-insulator rectangle meets an insulator away from any
 * contact, it records a Layer and grows a strip of ChannelRectangles into the device.
 * surfacemobilities then computes each layer's normal field, and each channel rectangle's electron
 * and hole mobilities with their derivatives by its four corners and the insulator's four corners.
 * loadsurfacemobilities stamps those derivatives into the Jacobian rows of the edges whose sides
 * lie in a channel rectangle.
 */
#include "engines/nerith/devices/numerical/planedevice.h"

#include "engines/nerith/devices/numerical/surfacemobility.h"

#include <algorithm>
#include <cmath>

namespace nerith::numerical {

namespace {

// The signs of the corners' potentials (top left, top right, bottom left, bottom right) in a
// rectangle's field at its centre along x and along y.
constexpr double AlongX[4] = { 1.0, -1.0, 1.0, -1.0 };
constexpr double AlongY[4] = { 1.0, 1.0, -1.0, -1.0 };

} // namespace

void PlaneDevice::setboundaries(const Structure& s, const Grid& grid, const std::vector<int32_t>& domainof,
    const std::vector<int32_t>& horizontal, const std::vector<int32_t>& vertical)
{
    auto at = [](const std::vector<int32_t>& v, int32_t k) { return v[static_cast<std::size_t>(k)]; };
    // Gives -1 outside the grid or for a rectangle with no domain; otherwise it gives the domain's
    // id, not its index, which is what boundaries name.
    auto domainid = [&](int32_t i, int32_t j) {
        if (!grid.inside(i, j))
            return -1;
        const int32_t d = at(domainof, grid.rectangleat(i, j));
        return d < 0 ? -1 : s.domains[static_cast<std::size_t>(d)].id;
    };
    // The material is looked up by id and the search result is dereferenced, so every domain's
    // material id must appear in materials.
    auto materialof = [&](int32_t i, int32_t j) -> const Material* {
        const int32_t id = domainid(i, j);
        if (id < 0)
            return nullptr;
        const int32_t material
            = s.domains[static_cast<std::size_t>(at(domainof, grid.rectangleat(i, j)))].material;
        return &*std::find_if(
            materials.begin(), materials.end(), [&](const Material& m) { return m.id == material; });
    };
    // The width of cell k along one axis, from consecutive grid positions.
    auto span = [](const std::vector<double>& positions, int32_t k) {
        return positions[static_cast<std::size_t>(k + 1)] - positions[static_cast<std::size_t>(k)];
    };
    // One entry per rectangle; -1 means the rectangle belongs to no channel, and a rectangle joins
    // at most one.
    std::vector<int32_t> channelof(static_cast<std::size_t>((grid.columns - 1) * (grid.rows - 1)), -1);
    // Summed boundary charge per edge, turned into the layers' charge after the walk.
    std::vector<double> edgecharge(edge.size(), 0.0);
    // interfaceedge[l] is the edge on which layer l was found, parallel to layers.
    std::vector<int32_t> interfaceedge;
    // The sides of a rectangle in the order the reference visits them: top, right, bottom, left.
    constexpr int32_t SideI[4] = { 0, 1, 0, -1 };
    constexpr int32_t SideJ[4] = { -1, 0, 1, 0 };
    for (const Boundary& b : s.boundaries) {
        for (int32_t i = b.first; i < b.last; ++i) {
            for (int32_t j = b.yfirst; j < b.ylast; ++j) {
                if (domainid(i, j) != b.domain)
                    continue;
                for (int32_t side = 0; side < 4; ++side) {
                    const int32_t ni = i + SideI[side];
                    const int32_t nj = j + SideJ[side];
                    const int32_t beyond = domainid(ni, nj);
                    // With a neighbor named, only sides facing that domain count. Without one, any
                    // side leaving the boundary's domain counts, including one at the grid's edge,
                    // where domainid is -1.
                    if (b.neighbor ? beyond != *b.neighbor : beyond == b.domain)
                        continue;
                    // Sides 0 and 2 (top and bottom) lie along x. They use the horizontal edge of
                    // node (i, j) or (i, j+1); the left and right sides use the vertical edge of
                    // node (i, j) or (i+1, j).
                    const bool alongx = side % 2 == 0;
                    const int32_t e = alongx ? at(horizontal, grid.nodeat(i, j + (side == 2)))
                                             : at(vertical, grid.nodeat(i + (side == 1), j));
                    Edge& interface = edge[static_cast<std::size_t>(e)];
                    // Each end of the edge takes half the side's length, so the two nodes share
                    // its charge equally.
                    const double half = 0.5 * (alongx ? span(s.positions, i) : span(s.ypositions, j));
                    edgecharge[static_cast<std::size_t>(e)] += b.charge;
                    double na = 0.0;
                    double nd = 0.0;
                    for (int32_t k : { interface.from, interface.to }) {
                        Node& n = node[static_cast<std::size_t>(k)];
                        n.charge += b.charge * half / (scale.density * scale.length * scale.length);
                        if (n.semiconductor)
                            recombineatsurface(n, b, half, n.area, scale);
                        // The doping seen at the interface is the mean of the edge's two ends.
                        na += 0.5 * n.na;
                        nd += 0.5 * n.nd;
                    }
                    // An inversion layer grows from a semiconductor rectangle at an insulator
                    // into the semiconductor, away from any contact.
                    const Material* here = materialof(i, j);
                    const Material* there = materialof(ni, nj);
                    // Skipped unless a layer width was given and the model is on, this rectangle
                    // is not an insulator, the rectangle beyond is an insulator inside the grid,
                    // this rectangle is not yet in a channel, and neither end of the edge is on a
                    // contact.
                    if (!b.layer || !models.surfacemobility || here->insulator || !there || !there->insulator
                        || at(channelof, grid.rectangleat(i, j)) >= 0
                        || node[static_cast<std::size_t>(interface.from)].contact >= 0
                        || node[static_cast<std::size_t>(interface.to)].contact >= 0)
                        continue;
                    // The intrinsic density sqrt(nc0 * nv0) * exp(-gap / 2vt) bounds the Debye
                    // length's density from below in undoped material.
                    const double ni0
                        = std::sqrt(here->nc0) * std::sqrt(here->nv0) * std::exp(-0.5 * here->gap / scale.vt);
                    const double debye = std::sqrt(
                        scale.vt * here->permittivity / (Charge * std::max(std::max(na, nd), ni0)));
                    // A positive layer width is used as given; zero or less falls back to the
                    // Debye length.
                    const double reach = *b.layer > 0.0 ? *b.layer : debye;

                    Layer layer;
                    // The across edges are the insulator rectangle's two edges normal to the
                    // interface. The average of their potential differences over layer.depth is
                    // the field that surfacemobilities uses.
                    layer.across[0]
                        = alongx ? at(vertical, grid.nodeat(ni, nj)) : at(horizontal, grid.nodeat(ni, nj));
                    layer.across[1] = alongx ? at(vertical, grid.nodeat(ni + 1, nj))
                                             : at(horizontal, grid.nodeat(ni, nj + 1));
                    layer.depth = (alongx ? span(s.ypositions, nj) : span(s.positions, ni)) / scale.length;
                    layer.permittivity = there->permittivity / scale.permittivity;
                    const auto id = static_cast<int32_t>(layers.size());
                    interfaceedge.push_back(e);
                    layers.push_back(layer);
                    // The insulator rectangle's four corners, shared by every channel rectangle of
                    // this layer.
                    const int32_t insulator[4] = { grid.nodeat(ni, nj), grid.nodeat(ni + 1, nj),
                        grid.nodeat(ni, nj + 1), grid.nodeat(ni + 1, nj + 1) };
                    double width = 0.0;
                    int32_t ci = i;
                    int32_t cj = j;
                    // The walk steps away from the insulator, opposite to the side's offset. It
                    // stops once the summed width reaches reach, or on leaving the grid or a
                    // domain, meeting an insulator, or meeting a rectangle already in a channel.
                    // Width is tested before it grows, so with reach 5 and cells of 2 the strip
                    // takes three cells (0, 2, 4 before each).
                    while (width < reach && domainid(ci, cj) >= 0 && !materialof(ci, cj)->insulator
                        && at(channelof, grid.rectangleat(ci, cj)) < 0) {
                        channelof[static_cast<std::size_t>(grid.rectangleat(ci, cj))]
                            = static_cast<int32_t>(channel.size());
                        ChannelRectangle r;
                        r.layer = id;
                        r.material = static_cast<int32_t>(materialof(ci, cj) - materials.data());
                        r.alongx = alongx;
                        // Only the first rectangle of the strip touches the interface.
                        r.atinterface = ci == i && cj == j;
                        r.dx = span(s.positions, ci) / scale.length;
                        r.dy = span(s.ypositions, cj) / scale.length;
                        const int32_t corners[4] = { grid.nodeat(ci, cj), grid.nodeat(ci + 1, cj),
                            grid.nodeat(ci, cj + 1), grid.nodeat(ci + 1, cj + 1) };
                        std::copy(std::begin(corners), std::end(corners), r.corners);
                        std::copy(std::begin(insulator), std::end(insulator), r.insulator);
                        // Edge order top, bottom, left, right is what surfacemobilities reads
                        // back.
                        r.edges[0] = at(horizontal, corners[0]);
                        r.edges[1] = at(horizontal, corners[2]);
                        r.edges[2] = at(vertical, corners[0]);
                        r.edges[3] = at(vertical, corners[1]);
                        channel.push_back(r);
                        width += alongx ? span(s.ypositions, cj) : span(s.positions, ci);
                        ci -= SideI[side];
                        cj -= SideJ[side];
                    }
                }
            }
        }
    }
    // Each layer's charge is half the charge summed on its interface edge, per unit of normalised
    // area density.
    for (std::size_t l = 0; l < layers.size(); ++l)
        layers[l].charge
            = 0.5 * edgecharge[static_cast<std::size_t>(interfaceedge[l])] / (scale.density * scale.length);
    // The rectangles' low-field mobilities: the surface's, or the bulk's (which their edges hold)
    // where the two are to match.
    for (Edge& e : edge) {
        // Each side of an edge takes its rectangle's channel index; -1 keeps the side out of
        // loadsurfacemobilities.
        for (int32_t k = 0; k < e.sidecount; ++k) {
            Side& sd = e.sides[k];
            sd.channel = at(channelof, sd.rectangle);
            if (sd.channel < 0)
                continue;
            ChannelRectangle& r = channel[static_cast<std::size_t>(sd.channel)];
            const Material& m = materials[static_cast<std::size_t>(r.material)];
            // With matchingmobility the low-field values come from the side's bulk mobilities.
            // Several sides share one rectangle, so the last side visited sets them.
            r.mun0 = models.matchingmobility ? sd.mun : m.surfacemobility[Electron];
            r.mup0 = models.matchingmobility ? sd.mup : m.surfacemobility[Hole];
        }
    }
}

void PlaneDevice::surfacemobilities()
{
    for (Layer& l : layers) {
        const double across = edge[static_cast<std::size_t>(l.across[0])].dpsi
            + edge[static_cast<std::size_t>(l.across[1])].dpsi;
        // The normal field is the negated mean of the two across edges' differences, scaled by
        // permittivity over depth, plus the interface charge.
        l.field = -0.5 * across * l.permittivity / l.depth + l.charge;
    }
    for (ChannelRectangle& r : channel) {
        const Edge& top = edge[static_cast<std::size_t>(r.edges[0])];
        const Edge& bottom = edge[static_cast<std::size_t>(r.edges[1])];
        const Edge& left = edge[static_cast<std::size_t>(r.edges[2])];
        const Edge& right = edge[static_cast<std::size_t>(r.edges[3])];
        const Layer& l = layers[static_cast<std::size_t>(r.layer)];
        const Material& m = materials[static_cast<std::size_t>(r.material)];
        // hx and hy average the two parallel edges and divide by the cell's size. For example, the
        // x field is -(top + bottom) / (2 dx), with the band edges added to the potential.
        const double hx = 0.5 / r.dx;
        const double hy = 0.5 / r.dy;
        const double hs = 0.5 * l.permittivity / l.depth;
        // The x and y fields are mapped onto lateral and normal according to the channel's
        // direction. d[0..3] are the derivatives by the rectangle's corner potentials; d[4..7] are
        // those by the insulator corners, through the layer's field.
        auto evaluate = [&](Carrier c, double mu0, double ex, double ey, double& mu, double(&d)[8]) {
            const SurfaceFields f { r.alongx ? ex : ey, r.alongx ? ey : ex, l.field, r.atinterface };
            const SurfaceMobility sm
                = surfacemobility(m, c, mu0, f, models.transversemobility, models.fieldmobility);
            mu = sm.mu;
            const double dex = r.alongx ? sm.dlateral : sm.dnormal;
            const double dey = r.alongx ? sm.dnormal : sm.dlateral;
            for (int32_t k = 0; k < 4; ++k) {
                d[k] = dex * AlongX[k] * hx + dey * AlongY[k] * hy;
                d[4 + k] = sm.dsurface * hs * (r.alongx ? AlongY[k] : AlongX[k]);
            }
        };
        evaluate(Electron, r.mun0, -hx * (top.dpsi + top.dcband + bottom.dpsi + bottom.dcband),
            -hy * (left.dpsi + left.dcband + right.dpsi + right.dcband), r.mun, r.dmun);
        evaluate(Hole, r.mup0, -hx * (top.dpsi - top.dvband + bottom.dpsi - bottom.dvband),
            -hy * (left.dpsi - left.dvband + right.dpsi - right.dvband), r.mup, r.dmup);
    }
}

void PlaneDevice::loadsurfacemobilities(const Stamp& stamp) const
{
    for (const Edge& e : edge) {
        const Node& a = node[static_cast<std::size_t>(e.from)];
        const Node& b = node[static_cast<std::size_t>(e.to)];
        for (int32_t k = 0; k < e.sidecount; ++k) {
            const Side& sd = e.sides[k];
            if (sd.channel < 0)
                continue;
            const ChannelRectangle& r = channel[static_cast<std::size_t>(sd.channel)];
            // The factor applied to the edge's drift terms is its width times the side's share
            // times its reciprocal length.
            const double scale = e.width * sd.share * e.rdx;
            for (int32_t q = 0; q < 8; ++q) {
                // Indices 0 to 3 are the rectangle's corners and 4 to 7 the insulator's; a node
                // with no equation contributes no column.
                const int32_t column
                    = node[static_cast<std::size_t>(q < 4 ? r.corners[q] : r.insulator[q - 4])].equation;
                if (column < 0)
                    continue;
                const double dn = scale * e.driftn * r.dmun[q];
                const double dp = scale * e.driftp * r.dmup[q];
                // The edge current leaves node a and enters node b, so the same term goes in with
                // opposite signs in their rows.
                stamp.J(electrons(a), column, dn);
                stamp.J(electrons(b), column, -dn);
                stamp.J(holes(a), column, dp);
                stamp.J(holes(b), column, -dp);
            }
        }
    }
}

} // namespace nerith::numerical
