#pragma once

#include "engines/nerith/devices/numerical/banded.h"
#include "engines/nerith/devices/numerical/description.h"
#include "engines/nerith/devices/numerical/meshnode.h"
#include "engines/nerith/devices/numerical/newton.h"
#include "engines/nerith/devices/numerical/physics.h"

#include <complex>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct IFcircuit;

// One device of a numerical model on its one-dimensional mesh: the drift-diffusion equations
// (Poisson and the continuity of electrons and holes, Scharfetter-Gummel currents) solved for the
// potential and carrier densities at each node, the first and last nodes being ohmic contacts.
// Everything inside is normalised (Scales). The circuit sees the device through the currents at
// its contacts and their derivatives by the contact voltages, which the same factored Jacobian
// gives.

namespace nerith::numerical {

class OneDevice : public Newton<OneDevice> {
public:
    // The device of `structure` at `kelvin` with `area` (cm^2); `nominal` is the model's nominal
    // temperature (K). error() is empty when it could be built.
    OneDevice(const Structure& structure, double kelvin, double nominal, double area, double reltol);

    friend class Newton<OneDevice>;

    const std::string& error() const { return fault; }
    const Scales& scales() const { return scale; }
    int32_t nodes() const { return static_cast<int32_t>(node.size()); }
    // The number of states the device keeps per time point.
    static int32_t statecount(int32_t nodes) { return 5 * nodes + 2 * (nodes - 1); }
    // Whether the doping at the first contact is n-type (positive net doping) or p-type.
    bool ntypestart() const { return node.front().netconc >= 0.0; }

    // Thermal equilibrium: the potential of the neutral guess relaxed by Poisson's equation alone.
    void equilibrium(int32_t iterations);
    // The next solve starts from the nodes' values.
    void startfromnodes() { initialguess(); }
    // Keeps the nodes' values as the start of a transient, and goes back to them.
    void keepstart() { kept = node; }
    void restorestart() { node = kept; }

    // The diode's applied voltage across the contacts (second contact the negative one).
    void setdiode(double vpn);
    // Moves the second contact by -delta volts, the solution along the last Jacobian's derivative.
    void projectdiode(double delta);
    // The same from the derivative the last diodeconductance() found, for a transient iteration.
    void updatediode(double delta);
    // The diode's current (A) and its conductance (S) at the last solution.
    double diodecurrent(const Transient* step) const;
    double diodeconductance(const Transient* step);

    // The bipolar transistor: its base contact at node `base` (from 0) of doping type `ptype`
    // (the base of an n-p-n), `inverselength` the normalised reciprocal base length.
    void setbase(int32_t base, bool ptype, double inverselength);
    // The base node nearest the largest majority density between the junctions (equilibrium).
    int32_t densestbase(int32_t emitterjunction, int32_t collectorjunction) const;
    // The element indices where the doping changes sign first and second; false when fewer.
    bool junctions(int32_t& first, int32_t& second) const;
    // The reciprocal length of an element (between nodes element and element + 1), normalised.
    double reciprocalspacing(int32_t element) const
    {
        return element_[static_cast<std::size_t>(element)].rdx;
    }
    // The transistor's counterparts of the diode's: the collector contact moved by Vce, the base
    // contact's quasi-Fermi level at Vbe, both from the emitter.
    void setbipolar(double vce, double vbe);
    void projectbipolar(double dvce, double dvbe, double vbe);
    void updatebipolar(double dvce, double dvbe, double vbe);
    // Emitter and collector currents (A) and their derivatives by Vce and Vbe.
    void bipolarcurrents(const Transient* step, double& ie, double& ic) const;
    void bipolarconductances(
        const Transient* step, double& dIeDVce, double& dIcDVce, double& dIeDVbe, double& dIcDVbe);

    // The state of the first transient point: the operating point as the history.
    void starttransient(const Transient& step);
    // A later point: the potentials of the last accepted point and the densities predicted.
    void predict(const Transient& step);
    // Whether the last transient iteration settled and left no density negative.
    bool transientconverged();
    // The time step the densities' truncation error allows after the step just taken (s).
    double truncationstep(const Transient& step) const;

    // The small-signal admittances at the complex frequency `s` (1/s): the diode's, or the
    // transistor's [dIe/dVce, dIc/dVce, dIe/dVbe, dIc/dVbe].
    std::complex<double> diodeadmittance(std::complex<double> s);
    void bipolaradmittances(std::complex<double> s, std::complex<double> y[4]);

private:
    struct Node : MeshNode {
        // At a base contact: eg holds its mobility over the base length.
        double vbe = 0;
        int32_t basetype = 0; // +1 an n-type base contact, -1 p-type, 0 none
    };
    struct Element : Link {
        int32_t material = 0;
        double dx = 0;
        double rdx = 0;
        double eps = 0;
        double mun = 0;
        double mup = 0;
    };

    static int32_t psiequation(int32_t k) { return 3 * (k - 1); }
    bool contact(int32_t k) const { return k == 0 || k == last; }
    int32_t eq(int32_t k, int32_t offset) const { return contact(k) ? -1 : psiequation(k) + offset; }

    void build(const Structure& structure, double nominal);
    // The material of the element that sets node k up.
    const Material& materialof(int32_t k) const;
    void neutralguess();
    void equilibriumterms();
    void equilibriumload(bool jacobian);
    void initialguess();
    // Moves the second contact's potential by the normalised `dvce` and sets the base contact to
    // `vbe`; the base's node.
    Node& movebipolar(double dvce, double vbe);
    void commonterms(const Transient* step);
    void load(bool jacobian, const Transient* step);
    double avalanche(int32_t k, bool jacobian);
    bool converged() const;
    template <class F> void eachdensity(F f)
    {
        for (int32_t k = 1; k < last; ++k) {
            for (int32_t offset : { 1, 2 })
                f(solution[static_cast<std::size_t>(psiequation(k) + offset)]);
        }
    }
    template <class F> void eachsolved(F f)
    {
        for (int32_t k = 1; k < last; ++k)
            f(node[static_cast<std::size_t>(k)], k);
    }
    void takesolution();
    int32_t nodestate(const Transient& step, int32_t k) const { return step.state + 5 * k; }
    int32_t edgestate(const Transient& step, int32_t e) const { return step.state + 5 * nodes() + 2 * e; }
    // Moves the solution along `direction` (a derivative by a contact's normalised voltage) by
    // `delta`, from the node values; negative densities are pulled back when `guarded`.
    void follow(const std::vector<double>& direction, double delta, bool guarded, bool accumulate);
    // The derivative of the solution by the second contact's normalised potential.
    void collectorderivative(std::vector<double>& into);
    void basederivative(std::vector<double>& into, double density);
    void admittancesystem(std::complex<double> s);
    // The small-signal solution for a unit change of the second contact's potential.
    void collectorexcitation();
    // The admittance at the first or the second contact from the small-signal solution; `moved`
    // when the excitation moved the second contact itself.
    std::complex<double> firstadmittance(std::complex<double> s) const;
    std::complex<double> lastadmittance(std::complex<double> s, bool moved) const;

    Models models;
    std::vector<Material> materials;
    std::vector<Node> node;
    std::vector<Element> element_;
    std::vector<Node> kept; // the start of the transient
    int32_t last = 0; // the second contact's node
    int32_t clamps = 0; // iterations in a row at this time point whose settled step left a density below 0
    double area = 0; // cm^2
    int32_t baseindex = -1;
    double inverselength = 0;
    std::string fault;

    // The small-signal system.
    BandMatrix<std::complex<double>> complexjacobian;
    std::vector<std::complex<double>> complexrhs;
};

} // namespace nerith::numerical
