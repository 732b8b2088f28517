#pragma once

#include <cstdint>

// The physics of the one-dimensional device simulator: its normalisation, the materials and their
// temperature dependence, mobility, recombination and impact ionisation, in the simulator's own
// units (cm, V, s, cm^-3) until normalised.

namespace nerith::numerical {

inline constexpr double Charge = 1.602191770e-19; // C
inline constexpr double BoltzmannConstant = 1.38062259e-23; // J/K
inline constexpr double VacuumPermittivity = 8.854e-14; // F/cm
inline constexpr double SiliconPermittivity = VacuumPermittivity * 11.7;
inline constexpr double MicronToCm = 1e-4;
// The Scharfetter-Gummel field model's fit between warm and saturated carriers, per carrier.
inline constexpr double SgFit[2] = { 8.8, 1.6 };

enum Carrier : int32_t { Electron = 0, Hole = 1 };
enum Population : int32_t { Majority = 0, Minority = 1 };

// The concentration- and field-dependent mobility models: Caughey-Thomas, Arora, the minority
// carrier fit, Scharfetter-Gummel and the GaAs model.
enum class MobilityModel : int32_t { CaugheyThomas, Arora, Minority, ScharfetterGummel, GalliumArsenide };

enum class MaterialKind : int32_t {
    Semiconductor,
    Silicon,
    Polysilicon,
    GalliumArsenide,
    Insulator,
    Oxide,
    Nitride
};

// The scales the equations are normalised by at one temperature: the thermal voltage, the
// intrinsic-ish density sqrt(Nc Nv), the Debye length and what follows from them.
struct Scales {
    double kelvin = 0;
    double vt = 0; // V
    double permittivity = 0; // F/cm
    double density = 0; // cm^-3
    double length = 0; // cm
    double time = 0; // s
    double currentdensity = 0; // A/cm^2
    double conductance = 0; // A/V/cm^2
    double field = 0; // V/cm
};

Scales scalesat(double kelvin);

// A material of the device description: its defaults, the card's overrides and, once taken to a
// temperature, the normalised values the solver reads.
struct Material {
    int32_t id = 0;
    MaterialKind kind = MaterialKind::Silicon;
    bool insulator = false;
    double permittivity = 0; // F/cm
    double affinity = 0; // eV
    double nc0 = 0; // conduction band states (0: from the silicon masses)
    double nv0 = 0;
    double gap = 0; // eV
    double gapslope = 0; // dEg/dT
    double gapreference = 0; // K
    double narrowing[2] {}; // band-gap narrowing per decade-ish of doping (V)
    double narrowingreference[2] {}; // cm^-3
    double lifetime[2] {}; // s; normalised at temperature
    double lifetimereference[2] {}; // cm^-3
    double auger[2] {}; // cm^6/s; normalised at temperature
    double richardson[2] {};
    MobilityModel concentrationmodel = MobilityModel::CaugheyThomas;
    MobilityModel fieldmodel = MobilityModel::CaugheyThomas;
    double mumax[2][2] {}; // [carrier][population], cm^2/Vs
    double mumin[2][2] {};
    double ntref[2][2] {};
    double ntexp[2][2] {};
    double vsat[2] {}; // cm/s; normalised at temperature
    double vwarm[2] {};
    // The inversion layer's: its low-field mobility (cm^2/Vs) and its degradation by the normal
    // field, 1 / (1 + thetaa E + thetab E^2) (cm/V, cm^2/V^2; normalised at temperature).
    double surfacemobility[2] {};
    double thetaa[2] {};
    double thetab[2] {};
    // At temperature.
    double refpsi = 0; // normalised potential of the intrinsic level
    double ionisationa[2] {};
    double ionisationb[2] {};
};

// The defaults of a material kind.
Material defaultmaterial(int32_t id, MaterialKind kind);
// Loads a carrier's mobility parameters of a model (a mobility card with INIT).
void mobilitydefaults(Material& material, Carrier carrier, Population population, MobilityModel concentration,
    MobilityModel field);
// Takes the material to the scales' temperature from `nominal` and normalises it.
void attemperature(Material& material, double nominal, const Scales& scales, bool temperaturemobility);

// The concentration-dependent mobilities of electrons and holes at total doping `total` (cm^-3);
// the maxima when `dependent` is false.
void concentrationmobility(const Material& material, double total, bool dependent, double& mun, double& mup);
// Reduces `mu` for the normalised lateral field; `derivative` receives d(mu)/d(field).
void fieldmobility(const Material& material, Carrier carrier, double field, double& mu, double& derivative);

struct Recombination {
    double rate = 0;
    double dn = 0;
    double dp = 0;
};
// SRH recombination (with Auger where asked and the pn product exceeds equilibrium), normalised.
Recombination recombination(
    double n, double p, double tn, double tp, double cn, double cp, double nie, bool auger);

// The Bernoulli function B(x) = x / (exp(x) - 1), B(-x) and their derivatives.
struct Bernoulli {
    double value = 0;
    double derivative = 0;
    double mirrored = 0;
    double mirroredderivative = 0;
};
Bernoulli bernoulli(double x);

// A density moved by a fraction of `delta` that keeps it positive, the fraction shrinking by
// Fibonacci ratios; the density unmoved when none does.
double positiveconcentration(double density, double delta);

} // namespace nerith::numerical
