#pragma once

#include "engines/nerith/devices/numerical/banded.h"
#include "engines/nerith/devices/numerical/description.h"
#include "engines/nerith/devices/numerical/meshnode.h"
#include "engines/nerith/devices/numerical/newton.h"
#include "engines/nerith/devices/numerical/physics.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One device of a numerical model on its two-dimensional mesh: the rectangles between the x.mesh
// and y.mesh lines, each of the material of its domain, solved as Poisson's equation with the
// continuity of electrons and holes by box integration: each node's box gathers a quarter of each
// rectangle around it, and the flux between two nodes (the Scharfetter-Gummel currents, the
// electric displacement) crosses the half-widths of the rectangles either side of their edge.
// Insulator nodes carry the potential alone. The electrodes' nodes are ohmic contacts at the
// contact's voltage. The circuit sees the device through its contacts' currents and their
// derivatives by the contact voltages, which the factored Jacobian gives. Everything inside is
// normalised (Scales); the device's width (cm) scales the currents per unit length.

namespace nerith::numerical {

class PlaneDevice : public Newton<PlaneDevice> {
public:
    friend class Newton<PlaneDevice>;

    PlaneDevice(const Structure& structure, double kelvin, double nominal, double width, double reltol);

    const std::string& error() const { return fault; }
    const Scales& scales() const { return scale; }
    // The number of states a device of the structure keeps per time point.
    static int32_t statecount(const Structure& structure);
    int32_t contacts() const { return static_cast<int32_t>(contactedges.size()); }
    // Whether the doping at the first contact is n-type.
    bool ntypestart() const;

    void equilibrium(int32_t iterations);
    void startfromnodes() { initialguess(); }
    void keepstart() { kept = node; }
    void restorestart() { node = kept; }

    // The diode: the last contact moved by -vpn from equilibrium.
    void setdiode(double vpn);
    void projectdiode(double change);
    void updatediode(double change);
    double diodecurrent(const Transient* step) const;
    double diodeconductance(const Transient* step);

    // The bipolar transistor: collector, base and emitter the first, second and last contacts, the
    // collector and base moved by Vce and Vbe from the emitter. The collector current flows into
    // the device, the emitter current out of it, as the one-dimensional device gives them.
    void setbipolar(double vce, double vbe);
    void projectbipolar(double dvce, double dvbe, double vbe);
    void updatebipolar(double dvce, double dvbe, double vbe);
    void bipolarcurrents(const Transient* step, double& ie, double& ic) const;
    void bipolarconductances(
        const Transient* step, double& dIeDVce, double& dIcDVce, double& dIeDVbe, double& dIcDVbe);
    void bipolaradmittances(std::complex<double> s, std::complex<double> y[4]);

    // The MOSFET: drain, gate, source and bulk the first to fourth contacts, the drain, source and
    // gate moved by Vdb, Vsb and Vgb from the bulk; its voltages and currents in that order.
    void setmos(const double v[3]);
    void projectmos(const double dv[3]);
    void updatemos(const double dv[3]);
    // The drain, source and gate currents into the device, and their derivatives [current][voltage].
    void moscurrents(const Transient* step, double current[3]) const;
    void mosconductances(const Transient* step, double g[3][3]);
    void mosadmittances(std::complex<double> s, std::complex<double> y[3][3]);

    void starttransient(const Transient& step);
    void predict(const Transient& step);
    bool transientconverged();
    double truncationstep(const Transient& step) const;

    std::complex<double> diodeadmittance(std::complex<double> s);

private:
    struct Node : MeshNode {
        double y = 0;
        double area = 0; // of its box in semiconductor
        int32_t material = -1; // -1: the node lies on no rectangle
        int32_t contact = -1;
        int32_t equation = -1; // the potential's; the densities' follow it on semiconductor nodes
        bool semiconductor = false;
    };
    // A rectangle beside an edge: the part of the edge's flux it carries.
    struct Side {
        int32_t material = 0;
        double share = 0; // of the edge's semiconductor width
        double mun = 0; // low-field mobilities of the rectangle
        double mup = 0;
        int32_t rectangle = 0;
        int32_t channel = -1; // the rectangle's in an inversion layer, whose mobilities it takes
    };
    struct Edge : Link {
        int32_t from = 0; // nodes, `to` the one further along x or y
        int32_t to = 0;
        double rdx = 0; // reciprocal length
        double poisson = 0; // sum of permittivity times half-width over length
        double width = 0; // half-widths of the semiconductor rectangles either side
        Side sides[2];
        int32_t sidecount = 0;
        // The currents over their mobilities and reciprocal length, on an inversion layer's edges.
        double driftn = 0;
        double driftp = 0;
    };
    // The rectangle (i, j) of a mesh `columns` nodes wide, its nodes (i, j) to (i + 1, j + 1).
    struct Grid {
        int32_t columns = 0;
        int32_t rows = 0;
        int32_t nodeat(int32_t i, int32_t j) const { return j * columns + i; }
        int32_t rectangleat(int32_t i, int32_t j) const { return j * (columns - 1) + i; }
        bool inside(int32_t i, int32_t j) const
        {
            return i >= 0 && j >= 0 && i < columns - 1 && j < rows - 1;
        }
    };
    // An inversion layer: the semiconductor rectangles within its width of an interface with an
    // insulator, whose mobilities follow the field at their centres and the interface's, which
    // the insulator rectangle beside the layer's first one gives.
    struct Layer {
        int32_t across[2] = {}; // the insulator rectangle's edges normal to the interface
        double depth = 0; // their length, normalised
        double permittivity = 0; // the insulator's, normalised
        double charge = 0; // half the interface's fixed charge, normalised
        double field = 0; // at the present iterate
    };
    struct ChannelRectangle {
        int32_t layer = 0;
        int32_t material = 0;
        int32_t corners[4] = {}; // nodes: top left, top right, bottom left, bottom right
        int32_t edges[4] = {}; // top, bottom, left, right
        int32_t insulator[4] = {}; // the corners of its layer's insulator rectangle
        double dx = 0; // normalised
        double dy = 0;
        double mun0 = 0; // low-field mobilities
        double mup0 = 0;
        bool alongx = true; // the interface runs along x
        bool atinterface = false;
        // At the present iterate: the mobilities and their derivatives by the potentials of the
        // corners and then of the insulator's corners.
        double mun = 0;
        double mup = 0;
        double dmun[8] = {};
        double dmup[8] = {};
    };
    // Which carriers the continuity equations solve; with one, the other follows the potential
    // at equilibrium.
    enum class Carriers : int32_t { Both, Electrons, Holes };
    // The unknowns of a node's electrons and holes; -1 where they are not solved.
    int32_t electrons(const Node& n) const
    {
        return n.equation < 0 || !n.semiconductor || carriers == Carriers::Holes ? -1 : n.equation + 1;
    }
    int32_t holes(const Node& n) const
    {
        if (n.equation < 0 || !n.semiconductor || carriers == Carriers::Electrons)
            return -1;
        return n.equation + (carriers == Carriers::Holes ? 1 : 2);
    }

    // A node's densities in equilibrium with its potential.
    static double equilibriumelectrons(const Node& n) { return n.nie * std::exp(n.psi - n.refpsi); }
    static double equilibriumholes(const Node& n) { return n.nie * std::exp(n.refpsi - n.psi); }

    void build(const Structure& structure, double nominal);
    void dope(const Structure& structure, const std::vector<int32_t>& domainof);
    // The boundary and interface cards' charges, surface recombination and inversion layers;
    // `horizontal` and `vertical` give the edge along x from node (i, j) and along y.
    void setboundaries(const Structure& structure, const Grid& grid, const std::vector<int32_t>& domainof,
        const std::vector<int32_t>& horizontal, const std::vector<int32_t>& vertical);
    // The inversion layers' rectangles' mobilities at the present iterate.
    void surfacemobilities();
    // Their mobilities' derivatives by the potentials in the continuity equations.
    void loadsurfacemobilities(const Stamp& stamp) const;
    // The avalanche generation at node k from the fields and currents of its edges.
    double avalanche(int32_t k) const;
    void number();
    void neutralguess();
    void equilibriumterms();
    void equilibriumload(bool jacobian);
    void initialguess();
    void commonterms(const Transient* step);
    void load(bool jacobian, const Transient* step);
    bool converged() const;
    template <class F> void eachdensity(F f)
    {
        for (const Node& n : node) {
            for (int32_t unknown : { electrons(n), holes(n) }) {
                if (unknown >= 0)
                    f(solution[static_cast<std::size_t>(unknown)]);
            }
        }
    }
    template <class F> void eachsolved(F f)
    {
        for (std::size_t k = 0; k < node.size(); ++k) {
            if (node[k].equation >= 0)
                f(node[k], static_cast<int32_t>(k));
        }
    }
    void takesolution();
    int32_t nodestate(const Transient& step, int32_t k) const { return step.state + 5 * k; }
    int32_t edgestate(const Transient& step, int32_t e) const
    {
        return step.state + 5 * static_cast<int32_t>(node.size()) + 2 * e;
    }

    // Contacts: the potential of contact c's nodes moved by `dv` (normalised).
    void movecontact(int32_t c, double dv);
    // Minus the derivative of the equations by contact c's normalised potential.
    template <class T> void contactexcitation(int32_t c, std::vector<T>& into) const;
    // The derivative of the solution by contact c's normalised potential.
    void contactderivative(int32_t c, std::vector<double>& into);
    // Moves the solution along that derivative (solved into `into`) for contact c's move `dv`, from
    // the node values or, when `accumulate`, from the present solution; a move too small to
    // project starts from the node values.
    void project(int32_t c, double dv, std::vector<double>& into, bool accumulate);
    // The normalised current out of contact c into the device.
    double contactcurrent(int32_t c, bool transient) const;
    // Its change for the change `dx` of the unknowns (time derivatives at `s`), and for a unit move
    // of the contact itself when `moved`.
    template <class T> T contactchange(int32_t c, const std::vector<T>& dx, T s, bool moved) const;
    // The Jacobian with the densities' time derivatives at `s` (normalised), factored.
    void admittancesystem(std::complex<double> s);
    // Moves the solution along `direction` by `amount`, from the node values, or from the present
    // solution when `accumulate`; negative densities are pulled back when `guarded`.
    void follow(const std::vector<double>& direction, double amount, bool guarded, bool accumulate = false);
    int32_t lastcontact() const { return static_cast<int32_t>(contactedges.size()) - 1; }
    // From normalised currents and conductances per unit width to amperes and siemens.
    double amperes() const { return scale.currentdensity * scale.length * width; }
    double siemens() const { return scale.conductance * scale.length * width; }

    Models models;
    std::vector<Material> materials;
    std::vector<Node> node;
    std::vector<Edge> edge;
    std::vector<Layer> layers;
    std::vector<ChannelRectangle> channel;
    // Per node, the edges leaving it along -x, +x, -y and +y; -1 where there is none.
    std::vector<std::array<int32_t, 4>> nodeedges;
    std::vector<std::vector<int32_t>> contactedges; // per contact, the edges leaving its nodes
    std::vector<int32_t> firstnode; // per contact
    std::vector<double> workfunction; // per contact, normalised
    std::vector<Node> kept;
    Carriers carriers = Carriers::Both;
    double width = 0; // cm
    std::string fault;

    int32_t potentials = 0; // the equilibrium system's size
    std::vector<double> basedelta; // the derivative by the base's or source's potential
    std::vector<double> gatedelta; // by the gate's
    std::vector<int32_t> poissonrow; // per node, its row in the equilibrium system or -1
    BandMatrix<std::complex<double>> complexjacobian;
    std::vector<std::complex<double>> complexrhs;
};

} // namespace nerith::numerical
