/*
 * Reads the card text of a numerical device description into a shared, read-only Structure, or
 * returns null with `error` set. readcards splits the text into cards, and readdescription then
 * makes several passes over them. The first pass collects mesh lines and applies the options,
 * method, models and material cards. The mesh positions are built next. Mobility, domain, doping
 * and electrode cards follow, since they need the materials and the mesh, then boundary cards,
 * which need the domains, then contact cards, which need the electrodes.
 */
#include "engines/nerith/devices/numerical/description.h"

#include "engines/nerith/devices/numerical/cards.h"
#include "engines/nerith/devices/numerical/mesh.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace nerith::numerical {

namespace {

// The options card gives its area in m^2; e.g. 2e-10 m^2 becomes 2e-6 cm^2.
constexpr double SquareMetreToCm = 1.0e4;
constexpr double MetreToCm = 1.0e2;
// Used only when the options card gives an area but neither a width nor a length: the width
// becomes area / 100 cm.
constexpr double DefaultMaskLength = 1.0e2; // cm
// V/cm; a critical field of the surface mobility below it is taken as it.
constexpr double MinimumCriticalField = 1e-20;
// Newton's iterations of a two-dimensional device unless the method card sets them.
constexpr int32_t PlanarIterations = 50;
// The residual a two-dimensional device's solve may be left at once its steps stop moving it,
// unless the method card sets the tolerance: the reference's, above the fluxes' rounding on
// its finest meshes.
constexpr double PlanarResidual = 1e-8;

// The mask area (cm^2), width and length (cm) the options card gives.
struct Mask {
    // True only when the options card gave a positive area; only then may readdescription derive
    // the width from it.
    bool area = false;
    std::optional<double> width;
    std::optional<double> length;
};

// Returns nullopt only when the card lacks the keyword; a keyword given as 0 still yields 0.
std::optional<double> numberof(const Card& card, Keyword keyword)
{
    const Setting* s = card.find(keyword);
    return s ? std::optional<double>(s->value) : std::nullopt;
}

// The value is truncated toward zero by the cast, so 2.7 gives 2 and -1.5 gives -1.
std::optional<int> integerof(const Card& card, Keyword keyword)
{
    const Setting* s = card.find(keyword);
    return s ? std::optional<int>(static_cast<int>(s->value)) : std::nullopt;
}

// The mobility model a word names by its first letters.
std::optional<MobilityModel> mobilitymodel(const std::string& word)
{
    // rfind(c, 0) == 0 tests only the first character, and case-sensitively, so "c", "caughey" and
    // "cx" all give CaugheyThomas; an empty word gives nullopt.
    if (word.rfind('c', 0) == 0)
        return MobilityModel::CaugheyThomas;
    if (word.rfind('a', 0) == 0)
        return MobilityModel::Arora;
    if (word.rfind('u', 0) == 0)
        return MobilityModel::Minority;
    if (word.rfind('s', 0) == 0)
        return MobilityModel::ScharfetterGummel;
    if (word.rfind('g', 0) == 0)
        return MobilityModel::GalliumArsenide;
    return std::nullopt;
}

// Settings are applied in card order, so on a repeated keyword or a second options card the later
// value overwrites the earlier one.
void readoptions(const Card& card, Structure& s, Mask& mask)
{
    for (const Setting& setting : card.settings) {
        const double v = setting.value;
        switch (setting.keyword) {
        case ResistorKind:
        case CapacitorKind:
        case DiodeKind:
        case BipolarKind:
        case MosCapacitorKind:
        case MosfetKind:
        case JfetKind:
            // A kind flag turned off with '^' leaves the kind untouched; among flags that are on,
            // the last one wins.
            if (!setting.on)
                break;
            s.kindgiven = true;
            s.kind = setting.keyword == ResistorKind  ? DeviceType::Resistor
                : setting.keyword == CapacitorKind    ? DeviceType::Capacitor
                : setting.keyword == DiodeKind        ? DeviceType::Diode
                : setting.keyword == BipolarKind      ? DeviceType::Bipolar
                : setting.keyword == MosCapacitorKind ? DeviceType::MosCapacitor
                : setting.keyword == MosfetKind       ? DeviceType::Mosfet
                                                      : DeviceType::Jfet;
            break;
        case DefaultArea:
            // A non-positive area restores the 1e4 cm^2 default and clears mask.area, so no width
            // is derived from it.
            s.area = v > 0 ? v * SquareMetreToCm : 1.0e4;
            mask.area = v > 0;
            break;
        case DefaultWidth:
            // Converts metres to cm, e.g. 5e-6 m gives 5e-4 cm; a non-positive value clears an
            // earlier width.
            mask.width = v > 0 ? std::optional<double>(v * MetreToCm) : std::nullopt;
            break;
        case DefaultLength:
            mask.length = v > 0 ? std::optional<double>(v * MetreToCm) : std::nullopt;
            break;
        case BaseArea:
            // Kept as given, with no unit conversion, unlike the base length and depth.
            s.basearea = v;
            break;
        case BaseLength:
            s.baselength = v * MicronToCm;
            break;
        case BaseDepth:
            s.basedepth = v * MicronToCm;
            s.basedepthgiven = true;
            break;
        case NominalTemperature:
            s.nominal = v;
            break;
        default:
            break;
        }
    }
}

// Reports through the two flags whether the iteration limit and absolute tolerance were set.
// readdescription applies its two-dimensional defaults only where the method card is silent.
void readmethod(const Card& card, Structure& s, bool& iterationsgiven, bool& abstolgiven)
{
    for (const Setting& setting : card.settings) {
        if (setting.keyword == AbsoluteTolerance) {
            s.abstol = setting.value;
            abstolgiven = true;
        } else if (setting.keyword == RelativeTolerance) {
            s.reltol = setting.value;
        } else if (setting.keyword == OneCarrier) {
            s.onecarrier = setting.on;
        } else if (setting.keyword == IterationLimit) {
            // Truncated toward zero, like integerof.
            s.iterations = static_cast<int32_t>(setting.value);
            iterationsgiven = true;
        }
    }
}

// A flag that is on sets its model and a flag turned off with '^' clears it; later cards override
// earlier ones.
void readmodels(const Card& card, Models& m)
{
    for (const Setting& setting : card.settings) {
        const bool on = setting.on;
        switch (setting.keyword) {
        case BandGapNarrowing:
            m.bandgapnarrowing = on;
            break;
        case TemperatureMobility:
            m.temperaturemobility = on;
            break;
        case ConcentrationMobility:
            m.concentrationmobility = on;
            break;
        case FieldMobility:
            m.fieldmobility = on;
            break;
        case TransverseMobility:
            m.transversemobility = on;
            break;
        case SurfaceMobilityModel:
            m.surfacemobility = on;
            break;
        case MatchingMobility:
            m.matchingmobility = on;
            break;
        case Srh:
            m.srh = on;
            break;
        case ConcentrationLifetime:
            m.concentrationlifetime = on;
            break;
        case Auger:
            m.auger = on;
            break;
        case Avalanche:
            m.avalanche = on;
            break;
        default:
            break;
        }
    }
}

// Makes two passes. The first finds the number and the kind, taking the last kind flag that is on.
// The second overwrites the defaults from defaultmaterial with each value given. A repeated number
// appends a second entry, which findmaterial never reaches because it returns the first match.
bool readmaterial(const Card& card, Structure& s, std::string& error)
{
    const std::optional<int> id = integerof(card, Number);
    std::optional<MaterialKind> kind;
    for (const Setting& setting : card.settings) {
        if (!setting.on)
            continue;
        switch (setting.keyword) {
        case Insulator:
            kind = MaterialKind::Insulator;
            break;
        case Oxide:
            kind = MaterialKind::Oxide;
            break;
        case Nitride:
            kind = MaterialKind::Nitride;
            break;
        case Semiconductor:
            kind = MaterialKind::Semiconductor;
            break;
        case Silicon:
            kind = MaterialKind::Silicon;
            break;
        case Polysilicon:
            kind = MaterialKind::Polysilicon;
            break;
        case Gaas:
            kind = MaterialKind::GalliumArsenide;
            break;
        default:
            break;
        }
    }
    if (!id || !kind) {
        // The number is checked first, so a card lacking both reports the missing number.
        error = !id ? "a material card has no number"
                    : "material " + std::to_string(*id) + " names no material";
        return false;
    }
    Material m = defaultmaterial(*id, *kind);
    for (const Setting& setting : card.settings) {
        const double v = setting.value;
        switch (setting.keyword) {
        case Permittivity:
            // A value above 0.1 is taken as relative and scaled, so 11.7 becomes 11.7 *
            // VacuumPermittivity; a value of at most 0.1 is stored as an absolute permittivity.
            m.permittivity = v > 0.1 ? v * VacuumPermittivity : v;
            break;
        case Affinity:
            m.affinity = v;
            break;
        case Nc:
            m.nc0 = v;
            break;
        case Nv:
            m.nv0 = v;
            break;
        case Gap:
            m.gap = v;
            break;
        case GapSlope:
            m.gapslope = v;
            break;
        case GapReference:
            m.gapreference = v;
            break;
        case NarrowingBoth:
            // Sets both carriers, but a later NarrowingN or NarrowingP keyword on the same card
            // still overrides one of them, since settings apply in order.
            m.narrowing[Electron] = m.narrowing[Hole] = v;
            break;
        case NarrowingReferenceBoth:
            m.narrowingreference[Electron] = m.narrowingreference[Hole] = v;
            break;
        case NarrowingN:
            m.narrowing[Electron] = v;
            break;
        case NarrowingReferenceN:
            m.narrowingreference[Electron] = v;
            break;
        case NarrowingP:
            m.narrowing[Hole] = v;
            break;
        case NarrowingReferenceP:
            m.narrowingreference[Hole] = v;
            break;
        case LifetimeN:
            m.lifetime[Electron] = v;
            break;
        case LifetimeP:
            m.lifetime[Hole] = v;
            break;
        case LifetimeReferenceN:
            m.lifetimereference[Electron] = v;
            break;
        case LifetimeReferenceP:
            m.lifetimereference[Hole] = v;
            break;
        case AugerN:
            m.auger[Electron] = v;
            break;
        case AugerP:
            m.auger[Hole] = v;
            break;
        case RichardsonN:
            m.richardson[Electron] = v;
            break;
        case RichardsonP:
            m.richardson[Hole] = v;
            break;
        default:
            break;
        }
    }
    s.materials.push_back(m);
    return true;
}

// Returns a pointer into s.materials, which is valid only until the vector grows. Every material
// card is read in the first pass, before any caller holds one.
Material* findmaterial(Structure& s, int id)
{
    auto it
        = std::find_if(s.materials.begin(), s.materials.end(), [&](const Material& m) { return m.id == id; });
    return it == s.materials.end() ? nullptr : &*it;
}

// The material must come from a material card. A first pass picks the carrier, population, init
// flag and model words; the init defaults are applied next; a second pass then overrides single
// parameters.
bool readmobility(const Card& card, Structure& s, std::string& error)
{
    const std::optional<int> id = integerof(card, MaterialNumber);
    Material* m = id ? findmaterial(s, *id) : nullptr;
    if (!m) {
        error = id ? "a mobility card names material " + std::to_string(*id) + ", which is not described"
                   : "a mobility card has no material";
        return false;
    }
    Carrier carrier = Electron;
    Population population = Majority;
    bool init = false;
    std::optional<MobilityModel> concentration;
    std::optional<MobilityModel> field;
    // Flags turned off are ignored except Init, which follows its flag either way. A model word
    // whose first letter matches no model is skipped.
    for (const Setting& setting : card.settings) {
        if (setting.keyword == ElectronFlag && setting.on)
            carrier = Electron;
        else if (setting.keyword == HoleFlag && setting.on)
            carrier = Hole;
        else if (setting.keyword == MajorityFlag && setting.on)
            population = Majority;
        else if (setting.keyword == MinorityFlag && setting.on)
            population = Minority;
        else if (setting.keyword == Init)
            init = setting.on;
        else if (setting.keyword == ConcentrationModel && mobilitymodel(setting.text))
            concentration = mobilitymodel(setting.text);
        else if (setting.keyword == FieldModel && mobilitymodel(setting.text))
            field = mobilitymodel(setting.text);
    }
    // With init, the defaults for this carrier and population follow the models named on this card
    // or, failing that, the material's current ones. They are applied before the models are
    // stored, so the numeric keywords below always override them.
    if (init)
        mobilitydefaults(*m, carrier, population, concentration.value_or(m->concentrationmodel),
            field.value_or(m->fieldmodel));
    if (concentration)
        m->concentrationmodel = *concentration;
    if (field)
        m->fieldmodel = *field;
    // The mobility limits and the doping reference and exponent are kept per carrier and
    // population; the saturation, warm and surface values and the critical fields only per
    // carrier.
    for (const Setting& setting : card.settings) {
        const double v = setting.value;
        if (setting.keyword == MuMax)
            m->mumax[carrier][population] = v;
        else if (setting.keyword == MuMin)
            m->mumin[carrier][population] = v;
        else if (setting.keyword == NtRef)
            m->ntref[carrier][population] = v;
        else if (setting.keyword == NtExp)
            m->ntexp[carrier][population] = v;
        else if (setting.keyword == VSat)
            m->vsat[carrier] = v;
        else if (setting.keyword == VWarm)
            m->vwarm[carrier] = v;
        else if (setting.keyword == SurfaceMobility)
            m->surfacemobility[carrier] = v;
        else if (setting.keyword == CriticalFieldA)
            m->thetaa[carrier] = 1.0 / std::max(v, MinimumCriticalField);
        else if (setting.keyword == CriticalFieldB)
            m->thetab[carrier]
                = std::copysign(1.0, v) / std::pow(std::max(std::fabs(v), MinimumCriticalField), 2);
    }
    return true;
}

// The index of the node of `positions` nearest `x`, as the mesh cards place one.
int32_t nearest(const std::vector<double>& positions, double x)
{
    // upper_bound needs `positions` in ascending order; `below` is then the last node at or before
    // x. A point exactly halfway goes to the lower node: with {0, 1e-4, 3e-4} and x = 2e-4, the
    // midpoint is 2e-4, so the result is 1.
    const auto above = std::upper_bound(positions.begin(), positions.end(), x);
    if (above == positions.begin())
        return 0;
    if (above == positions.end())
        return static_cast<int32_t>(positions.size()) - 1;
    const auto below = above - 1;
    const auto index = static_cast<int32_t>(below - positions.begin());
    return x <= (*below + *above) / 2.0 ? index : index + 1;
}

// The first and last node (from 0) a card's index or coordinate keywords bound along one axis of
// `positions`; the whole axis where they are left out.
std::pair<int32_t, int32_t> nodespan(const Card& card, Keyword lowindex, Keyword low, Keyword highindex,
    Keyword high, const std::vector<double>& positions)
{
    // Index keywords count from 1 and take precedence over coordinates, which are in microns and
    // snap to the nearest node. ix.low=1 gives 0, and a high index past the mesh clamps to the
    // last node. Nothing orders the pair, so callers reject first > last; ix.high=0 gives -1 and
    // fails that way.
    const int32_t last = static_cast<int32_t>(positions.size()) - 1;
    int32_t first = 0;
    int32_t end = last;
    if (const std::optional<int> i = integerof(card, lowindex))
        first = std::max(*i - 1, 0);
    else if (const std::optional<double> x = numberof(card, low))
        first = nearest(positions, *x * MicronToCm);
    if (const std::optional<int> i = integerof(card, highindex))
        end = std::min(*i - 1, last);
    else if (const std::optional<double> x = numberof(card, high))
        end = nearest(positions, *x * MicronToCm);
    return { first, end };
}

// The material must already be described. The y span is read only in two dimensions; otherwise
// yfirst and ylast both stay 0, so the reversal check passes on that axis.
bool readdomain(const Card& card, Structure& s, std::string& error)
{
    const std::optional<int> id = integerof(card, Number);
    const std::optional<int> material = integerof(card, MaterialNumber);
    if (!id || !material || !findmaterial(s, *material)) {
        error = !id     ? "a domain card has no number"
            : !material ? "domain " + std::to_string(*id) + " has no material"
                        : "domain " + std::to_string(*id) + " names material " + std::to_string(*material)
                + ", which is not described";
        return false;
    }
    Domain d;
    d.id = *id;
    d.material = *material;
    std::tie(d.first, d.last) = nodespan(card, IxLow, XLow, IxHigh, XHigh, s.positions);
    if (s.planar())
        std::tie(d.yfirst, d.ylast) = nodespan(card, IyLow, YLow, IyHigh, YHigh, s.ypositions);
    if (d.first > d.last || d.yfirst > d.ylast) {
        error = "domain " + std::to_string(d.id) + " ends before it starts";
        return false;
    }
    s.domains.push_back(d);
    return true;
}

// The card is named by its place among the boundary cards read so far. Every domain card has been
// read before this runs, so both the domain and the neighbor may be any described domain number.
bool readboundary(const Card& card, Structure& s, std::string& error)
{
    const std::string name = "boundary card " + std::to_string(s.boundaries.size() + 1);
    auto known = [&](int id) {
        return std::any_of(s.domains.begin(), s.domains.end(), [&](const Domain& d) { return d.id == id; });
    };
    const std::optional<int> domain = integerof(card, Number);
    const std::optional<int> neighbor = integerof(card, Neighbor);
    if (!domain || !known(*domain) || (neighbor && !known(*neighbor))) {
        error = !domain ? name + " has no domain"
                        : name + " names domain " + std::to_string(!known(*domain) ? *domain : *neighbor)
                + ", which is not described";
        return false;
    }
    Boundary b;
    b.domain = *domain;
    b.neighbor = neighbor;
    std::tie(b.first, b.last) = nodespan(card, IxLow, XLow, IxHigh, XHigh, s.positions);
    if (s.planar())
        std::tie(b.yfirst, b.ylast) = nodespan(card, IyLow, YLow, IyHigh, YHigh, s.ypositions);
    if (b.first > b.last || b.yfirst > b.ylast) {
        error = name + " ends before it starts";
        return false;
    }
    // The charge defaults to 0, the velocities stay unset when absent, and the layer is set, in
    // cm, only when given.
    b.charge = numberof(card, FixedCharge).value_or(0.0);
    b.electronvelocity = numberof(card, ElectronVelocity);
    b.holevelocity = numberof(card, HoleVelocity);
    if (const std::optional<double> layer = numberof(card, LayerWidth))
        b.layer = *layer * MicronToCm;
    s.boundaries.push_back(b);
    return true;
}

// Called only for two-dimensional structures. A card without a number gets -1, and only contact
// cards with a number can set its work function.
bool readelectrode(const Card& card, Structure& s, std::string& error)
{
    Electrode e;
    e.id = integerof(card, Number).value_or(-1);
    std::tie(e.xfirst, e.xlast) = nodespan(card, IxLow, XLow, IxHigh, XHigh, s.positions);
    std::tie(e.yfirst, e.ylast) = nodespan(card, IyLow, YLow, IyHigh, YHigh, s.ypositions);
    if (e.xfirst > e.xlast || e.yfirst > e.ylast) {
        error = "electrode " + std::to_string(e.id) + " ends before it starts";
        return false;
    }
    s.electrodes.push_back(e);
    return true;
}

// The span a doping card's low and high coordinates give along one axis from `minimum` to
// `maximum` (cm): a profile uniform along the axis fills it from a bound left out to the mesh's
// end, any other stays at the bound given, or at the middle without either.
std::pair<double, double> dopingspan(
    const Card& card, Keyword low, Keyword high, bool uniform, double minimum, double maximum)
{
    // For example, a uniform profile with only x.l=1 and maximum 3e-4 cm spans {1e-4, 3e-4}; a
    // Gaussian with neither bound sits at the middle of [minimum, maximum].
    const std::optional<double> l = numberof(card, low);
    const std::optional<double> h = numberof(card, high);
    if (l && h)
        return { *l * MicronToCm, *h * MicronToCm };
    if (l)
        return { *l * MicronToCm, uniform ? maximum : *l * MicronToCm };
    if (h)
        return { uniform ? minimum : *h * MicronToCm, *h * MicronToCm };
    if (uniform)
        return { minimum, maximum };
    return { 0.5 * (minimum + maximum), 0.5 * (minimum + maximum) };
}

// Settings are read in order. LateralRotate follows its flag whether on or off, while every other
// flag counts only when on. A profile read from a file fails the card at once.
bool readdoping(const Card& card, Structure& s, std::string& error)
{
    std::optional<Profile> profile;
    std::optional<Profile> lateral;
    std::optional<bool> alongy;
    double sign = 1.0;
    bool rotate = false;
    for (const Setting& setting : card.settings) {
        if (setting.keyword == LateralRotate)
            rotate = setting.on;
        if (!setting.on)
            continue;
        switch (setting.keyword) {
        case Uniform:
            profile = Profile::Uniform;
            break;
        case Linear:
            profile = Profile::Linear;
            break;
        case Gaussian:
            profile = Profile::Gaussian;
            break;
        case Erfc:
            profile = Profile::Erfc;
            break;
        case Exponential:
            profile = Profile::Exponential;
            break;
        case LateralUniform:
            lateral = Profile::Uniform;
            break;
        case LateralLinear:
            lateral = Profile::Linear;
            break;
        case LateralGaussian:
            lateral = Profile::Gaussian;
            break;
        case LateralErfc:
            lateral = Profile::Erfc;
            break;
        case LateralExponential:
            lateral = Profile::Exponential;
            break;
        case Suprem3:
        case Ascii:
            error = "doping read from a file is not built";
            return false;
        case PType:
        case Boron:
            // Species flags set the sign and the last one wins, so acceptor concentrations are
            // stored negative.
            sign = -1.0;
            break;
        case NType:
        case Phosphorus:
        case Arsenic:
        case Antimony:
            sign = 1.0;
            break;
        case XAxis:
            // Once set, alongy is kept by value_or, so the first axis flag wins: "x.axis y.axis"
            // runs along x.
            alongy = alongy.value_or(false);
            break;
        case YAxis:
            alongy = alongy.value_or(true);
            break;
        default:
            break;
        }
    }
    const std::optional<double> concentration = numberof(card, Concentration);
    // The profile is checked first, so a card lacking both reports the missing profile.
    if (!profile || !concentration) {
        error = !profile ? "a doping card has no profile" : "a doping card has no concentration";
        return false;
    }
    Doping d;
    d.profile = *profile;
    d.concentration = sign * *concentration;
    d.location = numberof(card, PeakLocation).value_or(0.0) * MicronToCm;
    // The peak defaults to 0 and the characteristic length to 1 micron, both converted to cm.
    d.length = numberof(card, CharacteristicLength).value_or(1.0) * MicronToCm;
    if (const Setting* domains = card.find(Domains))
        d.domains = domains->list;
    // readdescription returns before any doping card when the mesh is empty, so front and back are
    // valid here.
    const double xmin = s.positions.front();
    const double xmax = s.positions.back();
    if (s.planar()) {
        // A profile runs along y unless the card says x.
        d.yaxis = alongy.value_or(true);
        d.rotate = rotate;
        // Rotation forces the lateral profile to equal the principal one and ignores any lateral
        // flag.
        d.lateral = rotate ? d.profile : lateral.value_or(d.profile);
        d.ratio = numberof(card, LateralRatio).value_or(1.0);
        const bool principal = d.profile == Profile::Uniform;
        const bool across = d.lateral == Profile::Uniform;
        // Each axis takes the uniformity of the profile along it. For a Gaussian along y with a
        // uniform lateral profile, a missing x bound extends to the mesh's end, while a missing y
        // bound stays at the other bound or at the middle.
        std::tie(d.low, d.high) = dopingspan(card, XLow, XHigh, d.yaxis ? across : principal, xmin, xmax);
        std::tie(d.ylow, d.yhigh) = dopingspan(
            card, YLow, YHigh, d.yaxis ? principal : across, s.ypositions.front(), s.ypositions.back());
        s.dopings.push_back(std::move(d));
        return true;
    }
    // In one dimension a profile runs along x unless a flag first says y.
    const bool xaxis = !alongy.value_or(false);
    // A profile along y is uniform along x in one dimension.
    std::tie(d.low, d.high)
        = dopingspan(card, XLow, XHigh, !xaxis || d.profile == Profile::Uniform, xmin, xmax);
    // A profile along y becomes uniform from location 0 over its x span, which fills the mesh
    // wherever a bound was left out.
    if (!xaxis) {
        d.profile = Profile::Uniform;
        d.location = 0;
    }
    s.dopings.push_back(std::move(d));
    return true;
}

// Each mesh keyword the card lacks stays nullopt; the node count is truncated like integerof.
MeshLine meshline(const Card& card)
{
    MeshLine line;
    line.location = numberof(card, MeshLocation);
    line.width = numberof(card, MeshWidth);
    line.number = integerof(card, MeshNumber);
    line.ratio = numberof(card, MeshRatio);
    line.hstart = numberof(card, MeshHStart);
    line.hend = numberof(card, MeshHEnd);
    line.hmax = numberof(card, MeshHMax);
    return line;
}

} // namespace

// `a` is a signed distance in characteristic lengths. Uniform gives 1 at or before the peak (a <=
// 0) and 0 beyond it. The other profiles are even in a: linear 0.5 gives 0.5, Gaussian 1 gives
// exp(-1), about 0.368. Past each cutoff, such as a*a > 80 for the Gaussian, the share is taken as
// 0.
double profileshare(Profile profile, double a)
{
    switch (profile) {
    case Profile::Uniform:
        return a > 0.0 ? 0.0 : 1.0;
    case Profile::Linear:
        return std::fabs(a) > 1.0 ? 0.0 : 1.0 - std::fabs(a);
    case Profile::Gaussian:
        return a * a > 80.0 ? 0.0 : std::exp(-a * a);
    case Profile::Exponential:
        return std::fabs(a) > 80.0 ? 0.0 : std::exp(-std::fabs(a));
    case Profile::Erfc:
        return std::fabs(a) > 10.0 ? 0.0 : std::erfc(std::fabs(a));
    }
    // Reached only by a Profile value outside the listed enumerators.
    return 0.0;
}

// Uses nearest, so a point exactly halfway resolves to the lower node, as it does for the card
// coordinates.
int32_t Structure::locate(double x) const
{
    return nearest(positions, x);
}

int32_t Structure::locatey(double y) const
{
    return nearest(ypositions, y);
}

std::shared_ptr<const Structure> readdescription(std::string_view text, std::string& error, bool planar)
{
    auto s = std::make_shared<Structure>();
    // Warnings from reading the cards are kept on the structure for the caller.
    const std::vector<Card> cards = readcards(text, s->warnings);
    std::vector<MeshLine> lines;
    std::vector<MeshLine> ylines;
    Mask mask;
    bool iterationsgiven = false;
    bool abstolgiven = false;
    for (const Card& card : cards) {
        switch (card.type) {
        case CardType::XMesh:
            lines.push_back(meshline(card));
            break;
        case CardType::YMesh:
            // y.mesh cards are ignored unless `planar` is set, so a one-dimensional read keeps
            // ypositions empty and planar() false.
            if (planar)
                ylines.push_back(meshline(card));
            break;
        case CardType::Options:
            readoptions(card, *s, mask);
            break;
        case CardType::Method:
            readmethod(card, *s, iterationsgiven, abstolgiven);
            break;
        case CardType::Models:
            readmodels(card, s->models);
            break;
        case CardType::Material:
            // A failed material card ends the read with its error; the materials of earlier cards
            // are discarded with the structure.
            if (!readmaterial(card, *s, error))
                return nullptr;
            break;
        default:
            break;
        }
    }
    // meshpositions signals failure with an empty vector and sets the error itself.
    s->positions = meshpositions(lines, error);
    if (s->positions.empty())
        return nullptr;
    if (planar && ylines.empty()) {
        error = "a two-dimensional description needs y.mesh cards";
        return nullptr;
    }
    if (planar) {
        s->ypositions = meshpositions(ylines, error);
        if (s->ypositions.empty())
            return nullptr;
    }
    // Cards apply in card order within this pass. From here on s->planar() equals `planar`,
    // because ypositions is set only for a two-dimensional read and is then non-empty.
    for (const Card& card : cards) {
        bool read = true;
        if (card.type == CardType::Mobility)
            read = readmobility(card, *s, error);
        else if (card.type == CardType::Domain)
            read = readdomain(card, *s, error);
        else if (card.type == CardType::Doping)
            read = readdoping(card, *s, error);
        else if (card.type == CardType::Electrode && s->planar())
            read = readelectrode(card, *s, error);
        if (!read)
            return nullptr;
    }
    // A separate pass, so a boundary card may name a domain whose card comes after it.
    for (const Card& card : cards) {
        if (card.type == CardType::Boundary && !readboundary(card, *s, error))
            return nullptr;
    }
    // A contact card gives the work function of the electrodes of its number.
    for (const Card& card : cards) {
        // Contact cards without a number or a work function are skipped. Every electrode with that
        // number takes the value, and a later contact card for the same number overrides an
        // earlier one.
        const std::optional<int> id = integerof(card, Number);
        const std::optional<double> work = numberof(card, WorkFunction);
        if (card.type != CardType::Contact || !id || !work)
            continue;
        for (Electrode& e : s->electrodes) {
            if (e.id == *id)
                e.workfunction = *work;
        }
    }
    if (s->domains.empty()) {
        error = "the description has no domain";
        return nullptr;
    }
    if (s->planar()) {
        // Without a width, the area over the length where the card gives the area.
        if (mask.width)
            s->width = *mask.width;
        else if (mask.area)
            s->width = s->area / mask.length.value_or(DefaultMaskLength);
        // These defaults replace the one-dimensional ones only where the method card left them
        // unset.
        if (!iterationsgiven)
            s->iterations = PlanarIterations;
        if (!abstolgiven)
            s->residualtol = PlanarResidual;
        // A stable sort, so electrodes sharing a number keep their card order.
        std::stable_sort(s->electrodes.begin(), s->electrodes.end(),
            [](const Electrode& a, const Electrode& b) { return a.id < b.id; });
        return s;
    }
    // Every domain's material is known to exist, because readdomain checked it. In one dimension
    // any domain whose material is an insulator fails the description.
    for (const Domain& d : s->domains) {
        if (findmaterial(*s, d.material)->insulator) {
            error = "insulating domains are not built in one dimension";
            return nullptr;
        }
    }
    return s;
}

} // namespace nerith::numerical
