#include "engines/nerith/pzpencil.h"

#include "engines/nerith/circuit.h"
#include "engines/nerith/ckt.h"
#include "engines/nerith/newton.h"
#include "engines/nerith/report.h"

#include <cmath>
#include <cstring>
#include <string>

namespace nerith {

namespace {

// The angular frequencies (rad/s) each family is loaded at: the first gives G and C, the others
// must agree with them, which a delay or a line of any length in use fails at one of them.
constexpr double Probes[] = { FirstProbe, 1e3, 1e6, 1e9, 1e12 };
// How far, relative to the entry, a probe may stray from G + jwC.
constexpr double Affine = 1e-9;

// The device of the family at an equation of the entry, for the message; empty when the equation
// is a plain node's.
std::string ownerat(const IFcircuit& ckt, int32_t type, int32_t row, int32_t column)
{
    for (int32_t k : { row, column }) {
        const IFinstance* owner = ckt.equations[static_cast<std::size_t>(k)].owner;
        if (owner && owner->type == type)
            return owner->name;
    }
    return {};
}

// The matrix loaded since its clear() by one family at angular frequency `omega`.
std::vector<SparseMatrix::Loaded> probe(IFcircuit& ckt, DeviceFamily& family, double omega, int* code)
{
    SparseMatrix& m = ckt.matrix;
    m.clear();
    m.clearimaginary();
    std::fill(ckt.rhs.begin(), ckt.rhs.end(), 0.0);
    std::fill(ckt.irhs.begin(), ckt.irhs.end(), 0.0);
    ckt.omega = omega;
    *code = family.acload(ckt);
    return m.loaded();
}

// The family's load at the first probe; *stray is the entry where another probe strays from
// G + jwC, -1 when none does. 0, or the family's failure.
int affineload(IFcircuit& ckt, DeviceFamily& family, std::vector<SparseMatrix::Loaded>* first, int32_t* stray)
{
    int code = 0;
    *first = probe(ckt, family, Probes[0], &code);
    *stray = -1;
    for (std::size_t p = 1; p < std::size(Probes) && !code && *stray < 0; ++p) {
        const std::vector<SparseMatrix::Loaded> other = probe(ckt, family, Probes[p], &code);
        for (std::size_t k = 0; k < first->size() && !code; ++k) {
            const double real = (*first)[k].real;
            const double slope = (*first)[k].imaginary / Probes[0];
            const double size = std::fabs(real) + std::fabs(slope * Probes[p]);
            if (std::fabs(other[k].real - real) > Affine * size
                || std::fabs(other[k].imaginary - slope * Probes[p]) > Affine * size) {
                *stray = static_cast<int32_t>(k);
                break;
            }
        }
    }
    return code;
}

// Whether the family loads its admittance at a complex frequency; the matrix is left cleared.
bool dispersiveload(IFcircuit& ckt, DeviceFamily& family)
{
    ckt.matrix.clear();
    ckt.matrix.clearimaginary();
    const bool loads = family.pzload(ckt, 0.0);
    ckt.matrix.clear();
    ckt.matrix.clearimaginary();
    return loads;
}

// "the BJT device q1", or "a BJT device at node c" for a device known only by its nodes.
std::string named(const IFcircuit& ckt, std::size_t type, const SparseMatrix::Loaded& entry)
{
    const char* kind = devicekinds()[type]->description.name;
    const std::string device = ownerat(ckt, static_cast<int32_t>(type), entry.row, entry.column);
    return device.empty() ? std::string("a ") + kind + " device at " + ckt.describe(entry.row)
                          : std::string("the ") + kind + " device " + device;
}

// Whether a source of the circuit is a voltage source across the input nodes.
bool acrossinput(const IFcircuit& ckt, const IFinstance& owner, int32_t inpos, int32_t inneg)
{
    if (owner.deleted
        || std::strcmp(devicekinds()[static_cast<std::size_t>(owner.type)]->description.name, "Vsource"))
        return false;
    const Node* pos = ckt.terminal(owner, 0);
    const Node* neg = ckt.terminal(owner, 1);
    const int32_t a = pos ? pos->number : 0;
    const int32_t b = neg ? neg->number : 0;
    return (a == inpos && b == inneg) || (a == inneg && b == inpos);
}

} // namespace

int loadpencil(IFcircuit& ckt, const char* analysis, int32_t inpos, int32_t inneg, DenseMatrix* g,
    DenseMatrix* c, std::vector<Dispersive>* dispersive)
{
    dispersive->clear();
    if (int code = order(ckt))
        return code;
    const int32_t n = ckt.size();
    *g = DenseMatrix(n);
    *c = DenseMatrix(n);
    ckt.mode = MODE_AC;
    ckt.excitation = Excitation::None;
    ckt.irhs.assign(ckt.rhs.size(), 0.0);
    for (std::size_t type = 0; type < ckt.families.size(); ++type) {
        DeviceFamily& family = *ckt.families[type];
        std::vector<SparseMatrix::Loaded> first;
        int32_t stray = -1;
        if (int code = affineload(ckt, family, &first, &stray))
            return code;
        const std::string device
            = stray < 0 ? std::string() : named(ckt, type, first[static_cast<std::size_t>(stray)]);
        if (stray >= 0 && dispersiveload(ckt, family)) {
            dispersive->push_back({ &family, first });
        } else if (stray >= 0) {
            // Its dependence on frequency taken at 0 Hz may leave an admittance G + sC, as the
            // reference takes it.
            ckt.lowfrequency = true;
            const int code = affineload(ckt, family, &first, &stray);
            ckt.lowfrequency = false;
            if (code)
                return code;
            if (stray >= 0)
                return fail(E_BADDEVICE,
                    "%s: %s has no admittance G + sC (a delay, a transmission line or a conductance "
                    "that varies with frequency): the poles and zeros are not finite in number",
                    analysis, device.c_str());
            note(ERR_WARNING,
                "%s: %s varies with frequency as no finite set of poles does: it is taken as at 0 Hz",
                analysis, device.c_str());
        }
        for (const SparseMatrix::Loaded& e : first) {
            (*g)(e.row - 1, e.column - 1) += e.real;
            (*c)(e.row - 1, e.column - 1) += e.imaginary / Probes[0];
        }
    }
    ckt.matrix.clear();
    shunt(ckt);
    for (const SparseMatrix::Loaded& e : ckt.matrix.loaded())
        (*g)(e.row - 1, e.column - 1) += e.real;

    // A voltage source across the input gives way to the analysis's own drive: its current is 0.
    for (int32_t b = 1; b <= n; ++b) {
        const Equation& equation = ckt.equations[static_cast<std::size_t>(b)];
        if (equation.voltage() || !equation.owner || !acrossinput(ckt, *equation.owner, inpos, inneg))
            continue;
        for (int32_t k = 0; k < n; ++k) {
            (*g)(b - 1, k) = (*g)(k, b - 1) = 0;
            (*c)(b - 1, k) = (*c)(k, b - 1) = 0;
        }
        (*g)(b - 1, b - 1) = 1;
    }
    return 0;
}

} // namespace nerith
