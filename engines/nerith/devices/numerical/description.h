#pragma once

#include "engines/nerith/devices/numerical/physics.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The device description a numerical model card carries in its continuation lines, read into the
// structure every instance of the model is built from:
//
//     .model qmod nbjt level=1
//     + x.mesh node=1 loc=0.0
//     + x.mesh node=61 loc=3.0
//     + region num=1 material=1
//     + material num=1 silicon
//     + doping unif n.type conc=1e17 x.l=0.0 x.h=1.0
//     + models bgn srh auger conctau concmob fieldmob
//     + options base.length=1.0 base.depth=1.25
//
// Each line is a card: its name (any unique prefix), then keywords, values after '=' and flags
// ('^' turns a flag off). The lines arrive joined into one text, so a new card is known by its name
// where that is no keyword of the card before it. Lines starting with '*' and the text of "title"
// and "comment" cards are left out up to the next card.

namespace nerith::numerical {

enum class DeviceType : int32_t { Resistor, Capacitor, Diode, Bipolar, MosCapacitor, Mosfet, Jfet };

enum class Profile : int32_t { Uniform, Linear, Gaussian, Erfc, Exponential };

struct Doping {
    Profile profile = Profile::Uniform;
    double concentration = 0; // cm^-3, negative for acceptors
    double low = 0; // cm
    double high = 0;
    double location = 0;
    double length = 1e-4;
    std::vector<int32_t> domains; // empty: every domain
    // In two dimensions: the span along y, the axis the profile runs along (its lateral spread
    // runs along the other), the lateral profile and its length over the principal one.
    double ylow = 0;
    double yhigh = 0;
    bool yaxis = false;
    Profile lateral = Profile::Uniform;
    double ratio = 1.0;
    bool rotate = false; // the profile follows the distance from the span, not the axes apart
};

struct Domain {
    int32_t id = 0;
    int32_t material = 0;
    int32_t first = 0; // node indices from 0, inclusive
    int32_t last = 0;
    int32_t yfirst = 0; // in two dimensions
    int32_t ylast = 0;
};

// An electrode of a two-dimensional device: the mesh nodes it covers, indices from 0, inclusive.
struct Electrode {
    int32_t id = 0;
    int32_t xfirst = 0;
    int32_t xlast = 0;
    int32_t yfirst = 0;
    int32_t ylast = 0;
    double workfunction = 4.10; // eV, where the electrode meets an insulator
};

// A boundary or interface card: where domain `domain` meets domain `neighbor` (without one,
// any other domain or the mesh's edge), on the edges of its rectangles within the node spans,
// the fixed charge, surface recombination and inversion layer the card puts there.
struct Boundary {
    int32_t domain = 0;
    std::optional<int32_t> neighbor;
    int32_t first = 0; // node indices from 0, inclusive
    int32_t last = 0;
    int32_t yfirst = 0; // in two dimensions
    int32_t ylast = 0;
    double charge = 0; // cm^-2
    std::optional<double> electronvelocity; // cm/s
    std::optional<double> holevelocity;
    // How deep the inversion layer reaches (cm); at most 0: the doping's Debye length there.
    std::optional<double> layer;
};

// Which physical models the equations include.
struct Models {
    bool bandgapnarrowing = false;
    bool temperaturemobility = false;
    bool concentrationmobility = false;
    bool fieldmobility = false;
    bool transversemobility = false; // the normal field degrades the inversion layers' mobility
    bool surfacemobility = false; // inversion layers take the surface mobility model
    bool matchingmobility = false; // their low-field mobility is the bulk's, not the surface's
    bool srh = false;
    bool concentrationlifetime = false;
    bool auger = false;
    bool avalanche = false;
};

// The description set up: the mesh, domains, materials and doping, and the options and methods.
struct Structure {
    std::vector<double> positions; // of the mesh nodes, cm
    std::vector<double> ypositions; // of a two-dimensional mesh's rows; empty in one dimension
    std::vector<Electrode> electrodes; // in two dimensions, by number
    std::vector<Domain> domains;
    std::vector<Material> materials;
    std::vector<Doping> dopings;
    std::vector<Boundary> boundaries;
    Models models;
    DeviceType kind = DeviceType::Diode;
    bool kindgiven = false;
    double area = 1.0e4; // default area, cm^2
    double width = 1.0e2; // default width of a two-dimensional device, cm
    double basearea = 1.0;
    double baselength = 0; // cm; 0: the mesh spacing at the base contact
    double basedepth = 0;
    bool basedepthgiven = false;
    double nominal = 0; // K; 0: the circuit's
    double abstol = 1e-12;
    double residualtol = 0; // the residual a solve that stopped moving may be left at; 0: abstol's
    double reltol = 0; // 0: the circuit's RELTOL
    int32_t iterations = 20;
    bool onecarrier = false; // solve the majority carriers of the first contact only (two dimensions)
    std::vector<std::string> warnings; // what the cards left out

    bool planar() const { return !ypositions.empty(); }
    // The index of the node nearest `x` (cm), as the mesh cards place one; of the row nearest `y`.
    int32_t locate(double x) const;
    int32_t locatey(double y) const;
};

// The share of a profile's concentration at `argument` characteristic lengths from its peak
// (beyond the peak's location for a uniform profile).
double profileshare(Profile profile, double argument);

// The structure of a description, in two dimensions where `planar` (y.mesh and electrode cards
// read, which one dimension leaves out), or null with `error` saying why it cannot be built.
std::shared_ptr<const Structure> readdescription(
    std::string_view text, std::string& error, bool planar = false);

} // namespace nerith::numerical
