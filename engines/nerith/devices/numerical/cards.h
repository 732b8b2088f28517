#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cards of a numerical device description as read, before any of them is interpreted: each
// card's type and its settings in the order given.

namespace nerith::numerical {

enum class CardType : int32_t {
    XMesh,
    YMesh,
    Domain,
    Material,
    Mobility,
    Doping,
    Models,
    Method,
    Options,
    Output,
    Contact,
    Electrode,
    Boundary,
};

// Keyword ids, unique over all cards; aliases share one.
enum Keyword : int32_t {
    // x.mesh and y.mesh
    MeshLocation,
    MeshWidth,
    MeshNumber,
    MeshRatio,
    MeshHStart,
    MeshHEnd,
    MeshHMax,
    // domain, electrode and boundary
    XLow,
    XHigh,
    YLow,
    YHigh,
    IxLow,
    IxHigh,
    IyLow,
    IyHigh,
    Number,
    MaterialNumber,
    Neighbor,
    FixedCharge,
    ElectronVelocity,
    HoleVelocity,
    LayerWidth,
    // material
    Insulator,
    Oxide,
    Nitride,
    Semiconductor,
    Silicon,
    Polysilicon,
    Gaas,
    Nc,
    Nv,
    Gap,
    GapSlope,
    GapReference,
    NarrowingBoth,
    NarrowingReferenceBoth,
    NarrowingN,
    NarrowingReferenceN,
    NarrowingP,
    NarrowingReferenceP,
    Affinity,
    Permittivity,
    LifetimeN,
    LifetimeP,
    LifetimeReferenceN,
    LifetimeReferenceP,
    AugerN,
    AugerP,
    RichardsonN,
    RichardsonP,
    // mobility
    ElectronFlag,
    HoleFlag,
    MajorityFlag,
    MinorityFlag,
    MuMax,
    MuMin,
    NtRef,
    NtExp,
    VSat,
    VWarm,
    SurfaceMobility,
    CriticalFieldA,
    CriticalFieldB,
    ConcentrationModel,
    FieldModel,
    Init,
    // doping
    Domains,
    Uniform,
    Linear,
    Gaussian,
    Erfc,
    Exponential,
    Suprem3,
    Ascii,
    InFile,
    LateralRotate,
    LateralUniform,
    LateralLinear,
    LateralGaussian,
    LateralErfc,
    LateralExponential,
    Boron,
    Phosphorus,
    Arsenic,
    Antimony,
    PType,
    NType,
    XAxis,
    YAxis,
    Concentration,
    PeakLocation,
    CharacteristicLength,
    LateralRatio,
    // models
    BandGapNarrowing,
    TemperatureMobility,
    ConcentrationMobility,
    FieldMobility,
    TransverseMobility,
    SurfaceMobilityModel,
    MatchingMobility,
    Srh,
    ConcentrationLifetime,
    Auger,
    Avalanche,
    // method
    AbsoluteTolerance,
    RelativeTolerance,
    OneCarrier,
    AcAnalysis,
    Frequency,
    NoMobilityDerivative,
    IterationLimit,
    VoltagePrediction,
    // options
    ResistorKind,
    CapacitorKind,
    DiodeKind,
    BipolarKind,
    MosCapacitorKind,
    MosfetKind,
    JfetKind,
    DefaultArea,
    DefaultWidth,
    DefaultLength,
    BaseArea,
    BaseLength,
    BaseDepth,
    NominalTemperature,
    IcFile,
    Unique,
    // output and contact: read and left to the reference's files and insulating contacts
    OutputFlag,
    RootFile,
    ContactFlag,
    WorkFunction,
};

struct Setting {
    Keyword keyword = MeshLocation;
    bool on = true; // of a flag
    double value = 0; // of a number
    std::string text; // of a word
    std::vector<int32_t> list; // of a list of numbers
};

struct Card {
    CardType type;
    std::vector<Setting> settings;

    // The last setting of `keyword`, null when none.
    const Setting* find(Keyword keyword) const;
};

// The cards of a description's text; `warnings` receives what was left out and why.
std::vector<Card> readcards(std::string_view text, std::vector<std::string>& warnings);

} // namespace nerith::numerical
