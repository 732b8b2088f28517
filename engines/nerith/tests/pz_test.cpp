// The pole-zero analysis: the roots of small pencils against closed forms, and circuits through the
// descriptor against their analytic poles and zeros.
#include "engines/nerith/pzroots.h"
#include "engines/nerith/tests/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

namespace {

using nerith::DenseMatrix;
using nerith::PencilRoots;
using nerithtest::frontend;
using nerithtest::instance;
using nerithtest::integer;
using nerithtest::Simulation;
using Complex = std::complex<double>;

DenseMatrix matrix(std::initializer_list<std::initializer_list<double>> rows)
{
    DenseMatrix m(static_cast<int32_t>(rows.size()));
    int32_t i = 0;
    for (const auto& row : rows) {
        int32_t j = 0;
        for (double x : row)
            m(i, j++) = x;
        ++i;
    }
    return m;
}

// Each expected root matched by one found, within `tolerance` of its magnitude (absolute at 0).
void expectroots(const std::vector<Complex>& found, std::vector<Complex> expected, double tolerance,
    const std::string& what)
{
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (const Complex& z : found) {
        const auto near = std::min_element(expected.begin(), expected.end(),
            [&](const Complex& a, const Complex& b) { return std::abs(a - z) < std::abs(b - z); });
        EXPECT_LE(std::abs(*near - z), tolerance * std::max(std::abs(*near), 1e-300))
            << what << ": " << z << " against " << *near;
        expected.erase(near);
    }
}

} // namespace

TEST(PoleZeroRoots, PencilsOfKnownRoots)
{
    struct Case {
        const char* what;
        DenseMatrix g;
        DenseMatrix c;
        std::vector<Complex> roots;
    };
    const Case cases[] = {
        { "roots ten decades apart", matrix({ { 1e-3, 0, 0 }, { 0, 1e3, 0 }, { 0, 0, 1e7 } }),
            matrix({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }), { -1e-3, -1e3, -1e7 } },
        // s^2 + 2 s + 101: -1 +- 10j, as the companion pencil of the polynomial.
        { "a complex pair", matrix({ { 0, -1 }, { 101, 2 } }), matrix({ { 1, 0 }, { 0, 1 } }),
            { { -1, 10 }, { -1, -10 } } },
        // Three sections feeding each other: (s + 20)^3, one chain of eigenvectors.
        { "a triple root", matrix({ { 20, 0, 0 }, { 1, 20, 0 }, { 0, 1, 20 } }),
            matrix({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }), { -20, -20, -20 } },
        { "a double complex pair",
            matrix({ { 0, -1, 0, 0 }, { 5, 2, 0, 0 }, { 0, 0, 0, -1 }, { 1, 0, 5, 2 } }),
            matrix({ { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } }),
            { { -1, 2 }, { -1, -2 }, { -1, 2 }, { -1, -2 } } },
        { "a root in the right half plane and one at the origin", matrix({ { -5, 0 }, { 0, 0 } }),
            matrix({ { 1, 0 }, { 1, 1 } }), { 5, 0 } },
        // An algebraic equation beside a dynamic one: one root, the other infinite.
        { "an infinite root left out", matrix({ { 2, 1 }, { 1, 3 } }), matrix({ { 1, 0 }, { 0, 0 } }),
            { -2 + 1.0 / 3 } },
        // det(I + sN) = 1 for a nilpotent N: no finite root, however the eigenvalues 0 scatter.
        { "a nilpotent pencil has none", matrix({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }),
            matrix({ { 0, 1, 0 }, { 0, 0, 1 }, { 0, 0, 0 } }), {} },
        { "no dynamic part has none", matrix({ { 1, 2 }, { 3, 4 } }), matrix({ { 0, 0 }, { 0, 0 } }), {} },
    };
    for (const Case& c : cases) {
        const PencilRoots found = nerith::pencilroots(c.g, c.c);
        ASSERT_EQ(found.status, PencilRoots::Status::Ok) << c.what;
        expectroots(found.roots, c.roots, 1e-9, c.what);
        // A complex root is followed by its conjugate.
        for (std::size_t k = 0; k < found.roots.size(); ++k) {
            if (found.roots[k].imag() > 0) {
                ASSERT_LT(k + 1, found.roots.size()) << c.what;
                EXPECT_EQ(found.roots[k + 1], std::conj(found.roots[k])) << c.what;
            }
        }
    }
    const PencilRoots singular
        = nerith::pencilroots(matrix({ { 1, 1 }, { 1, 1 } }), matrix({ { 1, 1 }, { 2, 2 } }));
    EXPECT_EQ(singular.status, PencilRoots::Status::Singular);
}

TEST(PoleZeroRoots, CloseRootsOfALongLadderStayApart)
{
    // An RC ladder of n sections, its input shorted and its end open: the roots
    // -2 (1 - cos((2k - 1) pi / (2n + 1))) / RC, k = 1..n, closest near the top of the spectrum.
    // Past the size where roots are refined the eigenvalues alone must hold them apart, and past
    // the size where small ones are verified they must still all be there.
    for (const int32_t n : { 40, 200, 700 }) {
        DenseMatrix g(n);
        DenseMatrix c(n);
        for (int32_t i = 0; i < n; ++i) {
            g(i, i) = i + 1 < n ? 2e-3 : 1e-3;
            if (i + 1 < n)
                g(i, i + 1) = g(i + 1, i) = -1e-3;
            c(i, i) = 1e-12;
        }
        std::vector<Complex> expected;
        for (int32_t k = 1; k <= n; ++k)
            expected.emplace_back(-2e9 * (1 - std::cos((2 * k - 1) * std::numbers::pi / (2 * n + 1))), 0);
        const PencilRoots found = nerith::pencilroots(g, c);
        ASSERT_EQ(found.status, PencilRoots::Status::Ok);
        expectroots(found.roots, expected, 1e-8, "ladder of " + std::to_string(n));
    }
}

namespace {

struct Roots {
    int code = 0;
    std::vector<Complex> poles;
    std::vector<Complex> zeros;
};

// Runs the pole-zero analysis of the circuit from in to out over ground.
Roots analyse(
    Simulation& s, const char* input, const char* wanted, const char* in = "in", const char* out = "out")
{
    IFtask* task = s.analysis("PZ",
        { { "nodei", s.nodevalue(in) }, { "nodeg", s.nodevalue("0") }, { "nodej", s.nodevalue(out) },
            { "nodek", s.nodevalue("0") }, { input, integer(1) }, { wanted, integer(1) } });
    Roots r;
    r.code = s.d->doAnalyses(s.ckt, 1, task);
    if (r.code)
        return r;
    const nerithtest::Plot& plot = frontend().plots.back();
    EXPECT_EQ(plot.type, IF_COMPLEX);
    for (std::size_t k = 0; k < plot.names.size(); ++k)
        (std::string(plot.names[k]).starts_with("pole(") ? r.poles : r.zeros).push_back(plot.at(0, k));
    return r;
}

} // namespace

TEST(PoleZero, AnRcHighPassByVoltageAndByCurrent)
{
    // Driven by a voltage: Vout/Vin = sRC / (1 + sRC), a pole at -1/RC and a zero at 0. Driven by a
    // current into the open input: Vout/Iin = R / (1 + sRC)... through C into R with the input's
    // own 1k to ground, a pole at -1/((R1 + R2) C) and the zero at 0 still.
    struct Case {
        const char* input;
        std::vector<Complex> poles;
    };
    const Case cases[] = { { "vol", { -1e5 } }, { "cur", { -5e4 } } };
    for (const Case& c : cases) {
        Simulation s;
        s.add("Vsource", "vin", { "in", "0" }, { { "dc", 0 }, { "acmag", 1 } });
        s.add("Resistor", "r1", { "in", "0" }, { { "resistance", 10e3 } });
        s.add("Capacitor", "c1", { "in", "out" }, { { "capacitance", 1e-9 } });
        s.add("Resistor", "r2", { "out", "0" }, { { "resistance", 10e3 } });
        const Roots r = analyse(s, c.input, "pz");
        ASSERT_EQ(r.code, 0) << s.message(r.code);
        expectroots(r.poles, c.poles, 1e-9, c.input);
        ASSERT_EQ(r.zeros.size(), 1u) << c.input;
        EXPECT_EQ(r.zeros[0], Complex(0)) << c.input;
    }
}

TEST(PoleZero, AnLcTankAndAnActiveStage)
{
    // A current into R || L || C: poles of s^2 + s/RC + 1/LC, a zero at 0.
    {
        Simulation s;
        s.add("Isource", "iin", { "0", "in" }, { { "dc", 0 } });
        s.add("Resistor", "r1", { "in", "0" }, { { "resistance", 1e3 } });
        s.add("Inductor", "l1", { "in", "0" }, { { "inductance", 1e-3 } });
        s.add("Capacitor", "c1", { "in", "0" }, { { "capacitance", 1e-9 } });
        const Roots r = analyse(s, "cur", "pz", "in", "in");
        ASSERT_EQ(r.code, 0) << s.message(r.code);
        const Complex disc = std::sqrt(Complex(0.25e12 - 1e12));
        expectroots(r.poles, { -0.5e6 + disc, -0.5e6 - disc }, 1e-9, "tank");
        expectroots(r.zeros, { 0 }, 1e-9, "tank");
    }
    // A transconductance gm into R || C, with C_f from input to output: a zero at +gm/Cf.
    {
        Simulation s;
        s.add("Vsource", "vin", { "in", "0" }, { { "dc", 0 } });
        s.add("VCCS", "g1", { "out", "0", "in", "0" }, { { "gain", 1e-3 } });
        s.add("Resistor", "r1", { "out", "0" }, { { "resistance", 10e3 } });
        s.add("Capacitor", "cl", { "out", "0" }, { { "capacitance", 1e-12 } });
        s.add("Capacitor", "cf", { "in", "out" }, { { "capacitance", 1e-13 } });
        const Roots r = analyse(s, "vol", "pz");
        ASSERT_EQ(r.code, 0) << s.message(r.code);
        expectroots(r.poles, { -1 / (10e3 * 1.1e-12) }, 1e-9, "stage");
        expectroots(r.zeros, { 1e-3 / 1e-13 }, 1e-9, "stage");
    }
}

TEST(PoleZero, WhatItCannotFindIsRefusedWithItsReason)
{
    struct Case {
        const char* in;
        const char* out;
        const char* input;
        const char* reason;
    };
    const Case cases[] = {
        { "0", "out", "cur", "the input is shorted" },
        { "in", "0", "cur", "the output is shorted" },
        { "in", "in", "vol", "the transfer function is 1" },
        // The output lies apart from the input: no current into in reaches it.
        { "in", "far", "cur", "the output does not respond to the input" },
    };
    for (const Case& c : cases) {
        Simulation s;
        s.add("Resistor", "r1", { "in", "0" }, { { "resistance", 1e3 } });
        s.add("Capacitor", "c1", { "in", "out" }, { { "capacitance", 1e-9 } });
        s.add("Resistor", "r2", { "out", "0" }, { { "resistance", 1e3 } });
        s.add("Resistor", "r3", { "far", "0" }, { { "resistance", 1e3 } });
        s.add("Capacitor", "c3", { "far", "0" }, { { "capacitance", 1e-9 } });
        const Roots r = analyse(s, c.input, "pz", c.in, c.out);
        EXPECT_NE(r.code, 0) << c.reason;
        EXPECT_NE(s.message(r.code).find(c.reason), std::string::npos) << s.message(r.code);
    }
}

TEST(PoleZero, ADeviceWithoutAnAdmittanceInSIsNamed)
{
    // A line's delay has no finite set of poles: the analysis names it rather than guess.
    Simulation s;
    s.add("Vsource", "vin", { "in", "0" }, { { "dc", 0 } });
    s.add("Resistor", "r1", { "in", "a" }, { { "resistance", 50 } });
    s.add("Tranline", "t1", { "a", "0", "out", "0" }, { { "z0", 50 }, { "td", 1e-9 } });
    s.add("Resistor", "r2", { "out", "0" }, { { "resistance", 50 } });
    const Roots r = analyse(s, "vol", "pol");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(s.message(r.code).find("the Tranline device t1 has no admittance G + sC"), std::string::npos)
        << s.message(r.code);
}
