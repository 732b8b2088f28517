#include "engines/nerith/sens.h"

#include "engines/nerith/circuit.h"
#include "engines/nerith/ckt.h"
#include "engines/nerith/newton.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace nerith {

namespace {

// The step relative to the value, and the step of a value of 0.
constexpr double RelativeStep = 1e-6;
constexpr double AbsoluteStep = 1e-6;
// A value below this counts as 0: the device does without the parameter.
constexpr double Unset = 1e-30;
// The solution moves along a change by this share of its largest entry (at least 1 V or 1 A).
constexpr double MoveStep = 1e-6;
// A refinement settles when its correction is below this share of the change (the differences of
// the residuals are good to about a tenth of that), or gives up after so many.
constexpr double Settled = 1e-5;
constexpr int MostRefinements = 100;

// Two residuals of one device apart by less than this share of their largest entry are one.
constexpr double SameResidual = 1e-12;

DeviceFamily& familyof(IFcircuit& ckt, const IFinstance& device)
{
    return *ckt.families[static_cast<std::size_t>(device.type)];
}

int ask(IFcircuit& ckt, const SensitiveParameter& p, IFvalue& value)
{
    DeviceFamily& family = familyof(ckt, *p.device);
    return p.model ? family.askmodel(ckt, *p.device->model, p.id, value)
                   : family.askinstance(ckt, *p.device, p.id, value);
}

// The parameters of one table of the device, its own or its model's, into `out`.
void collect(IFcircuit& ckt, IFinstance& device, bool model, const IFparm* parms, int32_t count,
    bool smallsignal, std::vector<SensitiveParameter>& out)
{
    const std::size_t first = out.size();
    bool principal = false; // the device's name is taken
    for (int32_t i = 0; i < count; ++i) {
        const IFparm& parm = parms[i];
        const int32_t wanted = IF_SET | IF_ASK | IF_REAL;
        if ((parm.dataType & (IF_SET | IF_ASK | IF_VECTOR | 0xFF)) != wanted)
            continue;
        if ((parm.dataType & IF_INSENSITIVE) || ((parm.dataType & IF_SMALLSIGNAL) && !smallsignal))
            continue;
        SensitiveParameter p { &device, model, parm.id, 0, {} };
        IFvalue value {};
        if (ask(ckt, p, value) != 0 || !std::isfinite(value.rValue))
            continue;
        p.value = value.rValue;
        const bool named = (parm.dataType & IF_PRINCIPAL) && !principal && !model;
        if (std::fabs(p.value) < Unset && !named)
            continue;
        // A second keyword of one parameter has its description and value.
        const bool alias = std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [&](const SensitiveParameter& earlier) {
                const IFparm* other
                    = std::find_if(parms, parms + count, [&](const IFparm& q) { return q.id == earlier.id; });
                return earlier.value == p.value && !std::strcmp(other->description, parm.description);
            });
        if (alias)
            continue;
        principal = principal || named;
        p.name = named ? std::string(device.name)
                       : std::string(device.name) + (model ? ":" : "_") + parm.keyword;
        out.push_back(std::move(p));
    }
}

// Whether two residuals of one device are one: within rounding of their largest entry.
bool sameresidual(const std::vector<double>& a, const std::vector<double>& b)
{
    double largest = 0;
    double apart = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        largest = std::max({ largest, std::fabs(a[k]), std::fabs(b[k]) });
        apart = std::max(apart, std::fabs(a[k] - b[k]));
    }
    return apart <= SameResidual * largest;
}

// Why a parameter is left out whose device refuses the values.
std::string refused(const SensitiveParameter& p, std::initializer_list<double> values)
{
    std::string text
        = std::string(p.device->name) + (values.size() > 1 ? " refuses the values" : " refuses the value");
    const char* separator = " ";
    for (double value : values) {
        char number[32];
        std::snprintf(number, sizeof number, "%.10g", value);
        text += separator;
        text += number;
        separator = " and ";
    }
    return text;
}

} // namespace

Varied dcderivative(IFcircuit& ckt, const SensitiveParameter& p, std::vector<double>& out)
{
    std::vector<double> base;
    std::vector<double> same;
    std::vector<double> sides[2]; // +, -
    deviceresidual(ckt, *p.device, base);
    const double step = perturbation(p.value);
    double span = 0;
    Varied varied;
    {
        Perturbation held(ckt, p);
        if (held.set(p.value)) {
            varied.leftout = refused(p, { p.value });
        } else {
            deviceresidual(ckt, *p.device, same);
            if (!sameresidual(base, same))
                varied.leftout = std::string("setting it to its own value changes ") + p.device->name;
        }
        // A side the device refuses (a value at the end of its range) is the value itself.
        for (int side = 0; side < 2 && varied.leftout.empty(); ++side) {
            if (held.set(p.value + (side ? -step : step)) == 0) {
                deviceresidual(ckt, *p.device, sides[side]);
                span += step;
            } else {
                sides[side] = same;
            }
        }
        if (varied.leftout.empty() && span == 0)
            varied.leftout = refused(p, { p.value + step, p.value - step });
    }
    // The device's stamps at the operating point again, which must be those it had.
    deviceresidual(ckt, *p.device, out);
    if (!sameresidual(base, out))
        return { fail(E_BADDEVICE, "%s could not be put back as it was after its parameter %s was varied",
                     p.device->name, p.name.c_str()),
            {} };
    if (!varied.leftout.empty())
        return varied;
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = (sides[0][k] - sides[1][k]) / span;
    return varied;
}

int acderivative(IFcircuit& ckt, const SensitiveParameter& p, const std::vector<double>& xr,
    const std::vector<double>& xi, std::vector<double>& outr, std::vector<double>& outi)
{
    const uint32_t mode = ckt.mode;
    const double step = perturbation(p.value);
    std::vector<double> scratch;
    std::vector<double> sides[2][2]; // [+, -][real, imaginary]
    double span = 2 * step;
    int code = 0;
    {
        Perturbation held(ckt, p);
        for (int side = 0; side < 2 && code == 0; ++side) {
            if (held.set(p.value + (side ? -step : step))) {
                // Refused below: the operating point's own value on that side.
                held.set(p.value);
                span = step;
            }
            ckt.mode = MODE_DCOP | MODE_INITSMSIG;
            deviceresidual(ckt, *p.device, scratch);
            ckt.mode = mode;
            code = smallsignalresidual(ckt, p.device, xr, xi, sides[side][0], sides[side][1]);
        }
    }
    ckt.mode = MODE_DCOP | MODE_INITSMSIG;
    deviceresidual(ckt, *p.device, scratch);
    ckt.mode = mode;
    if (code)
        return code;
    outr.resize(xr.size());
    outi.resize(xr.size());
    for (std::size_t k = 0; k < xr.size(); ++k) {
        outr[k] = (sides[0][0][k] - sides[1][0][k]) / span;
        outi[k] = (sides[0][1][k] - sides[1][1][k]) / span;
    }
    return 0;
}

std::vector<SensitiveParameter> sensitiveparameters(IFcircuit& ckt, bool smallsignal)
{
    std::vector<SensitiveParameter> list;
    const auto& kinds = devicekinds();
    for (std::size_t type = 0; type < ckt.families.size() && type < kinds.size(); ++type) {
        if (!ckt.families[type])
            continue;
        const IFdevice& description = kinds[type]->description;
        ckt.families[type]->visit([&](IFinstance& device) {
            if (!device.bound)
                return;
            collect(ckt, device, true, description.modelParms, description.numModelParms, smallsignal, list);
            collect(ckt, device, false, description.instanceParms, description.numInstanceParms, smallsignal,
                list);
        });
    }
    return list;
}

double perturbation(double value)
{
    return value != 0 ? RelativeStep * std::fabs(value) : AbsoluteStep;
}

Perturbation::Perturbation(IFcircuit& circuit, const SensitiveParameter& p)
    : ckt(circuit)
    , parameter(p)
{
    DeviceFamily& family = familyof(ckt, *p.device);
    keep = p.model ? family.preservemodel(*p.device->model) : family.preserve(*p.device);
}

Perturbation::~Perturbation()
{
    set(parameter.value);
    if (keep)
        keep();
    familyof(ckt, *parameter.device).setup(ckt);
}

int Perturbation::set(double value)
{
    DeviceFamily& family = familyof(ckt, *parameter.device);
    IFvalue v {};
    v.rValue = value;
    const int code = parameter.model ? family.setmodel(*parameter.device->model, parameter.id, v)
                                     : family.setinstance(*parameter.device, parameter.id, v);
    return code ? code : family.setup(ckt);
}

// The residual A x - b of every device at the solution `x`.
int circuitresidual(IFcircuit& ckt, const std::vector<double>& x, std::vector<double>& out)
{
    ckt.solution = x;
    if (int code = load(ckt))
        return code;
    out.resize(ckt.rhs.size());
    ckt.matrix.multiply(x.data(), out.data());
    for (std::size_t k = 1; k < out.size(); ++k)
        out[k] -= ckt.rhs[k];
    return 0;
}

int refine(IFcircuit& ckt, const std::vector<double>& derivative, std::vector<double>& change)
{
    const std::vector<double> operatingpoint = ckt.solution;
    double scale = 1;
    for (double x : operatingpoint)
        scale = std::max(scale, std::fabs(x));
    std::vector<double> moved(operatingpoint.size());
    std::vector<double> up;
    std::vector<double> down;
    int code = E_ITERLIM;
    for (int k = 0; k < MostRefinements && code == E_ITERLIM; ++k) {
        double largest = 0;
        for (double c : change)
            largest = std::max(largest, std::fabs(c));
        if (largest == 0) {
            code = 0;
            break;
        }
        const double step = MoveStep * scale / largest;
        for (int side = 0; side < 2 && code == E_ITERLIM; ++side) {
            for (std::size_t i = 0; i < moved.size(); ++i)
                moved[i] = operatingpoint[i] + (side ? -step : step) * change[i];
            if (int failed = circuitresidual(ckt, moved, side ? down : up))
                code = failed;
        }
        if (code != E_ITERLIM)
            break;
        std::vector<double> correction(up.size());
        for (std::size_t i = 1; i < correction.size(); ++i)
            correction[i] = (up[i] - down[i]) / (2 * step) + derivative[i];
        ckt.matrix.solve(correction.data());
        double corrected = 0;
        for (double c : correction)
            corrected = std::max(corrected, std::fabs(c));
        // A first correction within the differences' rounding finds the factored system the
        // circuit's own: the change solved from it stands as it is.
        if (corrected <= Settled * largest)
            code = 0;
        if (k > 0 || code != 0) {
            for (std::size_t i = 0; i < change.size(); ++i)
                change[i] -= correction[i];
        }
    }
    ckt.solution = operatingpoint;
    const int reloaded = load(ckt);
    return code ? code : reloaded;
}

void deviceresidual(IFcircuit& ckt, IFinstance& device, std::vector<double>& out)
{
    SparseMatrix& m = ckt.matrix;
    m.clear();
    std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
    familyof(ckt, device).load(ckt, device);
    out.resize(ckt.rhs.size());
    m.multiply(ckt.solution.data(), out.data());
    for (std::size_t k = 1; k < out.size(); ++k)
        out[k] -= ckt.rhs[k];
}

int smallsignalresidual(IFcircuit& ckt, IFinstance* device, const std::vector<double>& xr,
    const std::vector<double>& xi, std::vector<double>& outr, std::vector<double>& outi)
{
    SparseMatrix& m = ckt.matrix;
    m.clear();
    m.imaginary();
    m.clearimaginary();
    std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
    ckt.irhs.assign(ckt.rhs.size(), 0.0);
    if (device) {
        if (int code = familyof(ckt, *device).acload(ckt, *device))
            return code;
    } else {
        for (auto& family : ckt.families) {
            if (!family)
                continue;
            if (int code = family->acload(ckt))
                return code;
        }
    }
    outr.resize(ckt.rhs.size());
    outi.resize(ckt.rhs.size());
    m.multiply(xr.data(), outr.data(), xi.data(), outi.data());
    for (std::size_t k = 1; k < outr.size(); ++k) {
        outr[k] -= ckt.rhs[k];
        outi[k] -= ckt.irhs[k];
    }
    return 0;
}

} // namespace nerith
