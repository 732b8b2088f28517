// The S-parameter analysis's cards: small networks against their closed forms and the reference's
// figures, the card in a control block, the vectors printed by name, and the port errors.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;
using Complex = std::complex<double>;

// Four times Boltzmann's constant times 300.15 K. A conductance G has a current noise density of
// FourKT * G, so FourKT / 100 is the figure for a 100 ohm resistor.
constexpr double FourKT = 4 * 1.38064852e-23 * (27 + 273.15); // A^2/Hz per siemens at 27 C

// The RC section of sp_rc.cir: S = (1 - Z0 Y)(1 + Z0 Y)^-1 from its Y-matrix, entry (i, j).
Complex rcscattering(double f, int i, int j)
{
    // The Y-matrix below is that of a 100 ohm resistor between the two ports, with 10 pF from port
    // 2 to ground. Seen from 50 ohm ports at 0 Hz it gives plus = {{1.5, -0.5}, {-0.5, 1.5}} and
    // det = 2, so S_1_1 = 0.5 * 0.75 + 0.5 * 0.25 = 0.5.
    const double r = 100;
    const double z0 = 50;
    const Complex jwc(0, 2 * std::numbers::pi * f * 10e-12);
    const Complex y[2][2] = { { 1 / r, -1 / r }, { -1 / r, 1 / r + jwc } };
    Complex minus[2][2];
    Complex plus[2][2];
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            minus[a][b] = (a == b ? 1.0 : 0.0) - z0 * y[a][b];
            plus[a][b] = (a == b ? 1.0 : 0.0) + z0 * y[a][b];
        }
    }
    // The 2x2 inverse is formed from cofactors over the determinant. The loops above only build I
    // - Z0 Y and I + Z0 Y with one shared Z0.
    const Complex det = plus[0][0] * plus[1][1] - plus[0][1] * plus[1][0];
    const Complex inverse[2][2]
        = { { plus[1][1] / det, -plus[0][1] / det }, { -plus[1][0] / det, plus[0][0] / det } };
    // Entry (i, j) of the product is row i of I - Z0 Y times column j of the inverse. Only the one
    // entry asked for is computed.
    return minus[i][0] * inverse[0][j] + minus[i][1] * inverse[1][j];
}

// wT of sp_line.cir's line at f.
double linephase(double f)
{
    // The phase uses a 1 ns delay. Where its tangent or sine is 0, the Z expectations below grow
    // without bound.
    return 2 * std::numbers::pi * f * 1e-9;
}

} // namespace

// Each case names a deck, a printed vector and a function of the row's frequency. A NaN from that
// function means the column itself must be NaN.
TEST(SpCards, SmallNetworksMeetTheirClosedForms)
{
    struct Case {
        const char* deck;
        const char* vector;
        std::function<double(double)> expected; // the magnitude at a frequency
    };
    // Builds a function that ignores the frequency, for figures flat over the sweep.
    auto constant = [](double x) { return [x](double) { return x; }; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The series figures fit 100 ohm between a 50 ohm port and a 100 ohm port. S_1_1 = (100 + 100
    // - 50) / 250 = 0.6 and S_2_2 = (100 + 50 - 100) / 250 = 0.2.
    const Case cases[] = {
        // The reference agrees on S, and on the RC section, the line and the attenuator throughout.
        { "sp_series.cir", "S_1_1", constant(0.6) }, { "sp_series.cir", "S_2_2", constant(0.2) },
        { "sp_series.cir", "S_2_1", constant(2 * std::sqrt(50.0 * 100) / 250) },
        { "sp_series.cir", "S_1_2", constant(2 * std::sqrt(50.0 * 100) / 250) },
        // The reference takes Y from a Z-matrix that does not exist: Y 0.00488, Z 3.6e17.
        { "sp_series.cir", "Y_1_1", constant(0.01) }, { "sp_series.cir", "Y_2_1", constant(0.01) },
        { "sp_series.cir", "Z_1_1", constant(nan) }, { "sp_series.cir", "Z_2_1", constant(nan) },
        // Hence its Cy 7.96e-23, NF 19.25, NFmin 1.43, Rn 201.4.
        { "sp_series.cir", "Cy_1_1", constant(FourKT / 100) },
        { "sp_series.cir", "Cy_2_1", constant(FourKT / 100) },
        { "sp_series.cir", "NF", constant(10 * std::log10(3.0)) }, { "sp_series.cir", "NFmin", constant(0) },
        { "sp_series.cir", "Rn", constant(100) }, { "sp_series.cir", "SOpt", constant(1) },
        { "sp_rc.cir", "S_1_1", [](double f) { return std::abs(rcscattering(f, 0, 0)); } },
        { "sp_rc.cir", "S_2_1", [](double f) { return std::abs(rcscattering(f, 1, 0)); } },
        { "sp_rc.cir", "S_2_2", [](double f) { return std::abs(rcscattering(f, 1, 1)); } },
        { "sp_rc.cir", "Y_2_2",
            [](double f) { return std::abs(Complex(0.01, 2 * std::numbers::pi * f * 10e-12)); } },
        { "sp_rc.cir", "Z_1_1",
            [](double f) { return std::abs(100.0 + 1.0 / Complex(0, 2 * std::numbers::pi * f * 10e-12)); } },
        // The reference's NF, NFmin and SOpt are NaN: it divides by the optimum conductance, 0 here.
        { "sp_rc.cir", "NF", constant(10 * std::log10(3.0)) },
        { "sp_rc.cir", "Cy_2_2", constant(FourKT / 100) }, { "sp_line.cir", "S_1_1", constant(0) },
        { "sp_line.cir", "S_2_1", constant(1) },
        { "sp_line.cir", "Z_1_1", [](double f) { return 50 / std::fabs(std::tan(linephase(f))); } },
        { "sp_line.cir", "Z_2_1", [](double f) { return 50 / std::fabs(std::sin(linephase(f))); } },
        { "sp_line.cir", "Y_1_1", [](double f) { return 1 / (50 * std::fabs(std::tan(linephase(f)))); } },
        { "sp_attenuator.cir", "S_1_1", constant(0) }, { "sp_attenuator.cir", "S_2_1", constant(0.5) },
        { "sp_attenuator.cir", "Z_1_1", constant(250.0 / 3) },
        { "sp_attenuator.cir", "Z_2_1", constant(200.0 / 3) },
        { "sp_attenuator.cir", "NF", constant(20 * std::log10(2.0)) },
        { "sp_attenuator.cir", "NFmin", constant(20 * std::log10(2.0)) },
        { "sp_attenuator.cir", "Rn", constant(46.875) }, // the reference's
        { "sp_attenuator.cir", "Cy_2_1", constant(4.420284302e-22) }, // the reference's
    };
    // Results are cached by deck name, so each deck runs once however many cases name it.
    std::map<std::string, Result> runs;
    for (const Case& c : cases) {
        if (!runs.contains(c.deck))
            runs.emplace(c.deck, rundeck(deckfile(c.deck)));
        const Result& r = runs.at(c.deck);
        ASSERT_EQ(r.status, 0) << c.deck << r.err;
        const std::vector<std::string> names = r.names();
        // std::find returns the end when the name is missing, which makes column equal
        // names.size(). The assertion after it turns that into a failure that shows the whole
        // output.
        const auto column
            = static_cast<std::size_t>(std::find(names.begin(), names.end(), c.vector) - names.begin());
        ASSERT_LT(column, names.size()) << c.deck << " " << c.vector << "\n" << r.out;
        // Column 0 holds the frequency handed to the expectation.
        ASSERT_EQ(names[0], "frequency");
        for (const std::vector<double>& row : r.rows()) {
            const double expected = c.expected(row[0]);
            // NaN never compares near anything, so it is checked with isnan. The absolute 1e-12 in
            // the other branch lets expected zeros, such as the line's S_1_1, pass despite
            // rounding.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(row[column])) << c.deck << " " << c.vector << " at " << row[0];
            else
                EXPECT_NEAR(row[column], expected, 1e-9 * std::fabs(expected) + 1e-12)
                    << c.deck << " " << c.vector << " at " << row[0];
        }
    }
    // Every deck prints its sweep: 3, 5, 4 and 2 points.
    EXPECT_EQ(runs.at("sp_series.cir").rows().size(), 3u);
    // Each deck is checked for its own point count, so a deck that prints a shorter sweep fails
    // here even though every row it printed matched.
    EXPECT_EQ(runs.at("sp_rc.cir").rows().size(), 5u);
    EXPECT_EQ(runs.at("sp_line.cir").rows().size(), 4u);
    EXPECT_EQ(runs.at("sp_attenuator.cir").rows().size(), 2u);
}

TEST(SpCards, PrintsTheMatricesAndTheNoiseOfTwoPortsOnly)
{
    // Without DONOISE S, Y and Z; with it Cy too, and of a two-port its noise figures.
    const Result plain = rundeck(deckfile("sp_line.cir"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Without DONOISE, the first line of output holds frequency and the twelve S, Y and Z names.
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')),
        "frequency S_1_1 S_1_2 S_2_1 S_2_2 Y_1_1 Y_1_2 Y_2_1 Y_2_2 Z_1_1 Z_1_2 Z_2_1 Z_2_2");
    const Result three
        = rundeck("three ports\nv1 a 0 portnum 1\nr1 a b 10\nv2 b 0 portnum 2 z0 75\nr2 b c 20\n"
                  "v3 c 0 portnum 3 z0 100\n.sp lin 2 0 1k 1\n.end\n");
    ASSERT_EQ(three.status, 0) << three.err;
    const std::vector<std::string> names = three.names();
    // The .sp card's trailing 1 turns noise on. Three ports give four 3x3 matrices, 36 columns
    // plus frequency, with no noise figures. The matrices come in the order S, Y, Z, Cy, each row
    // by row, from column 1.
    ASSERT_EQ(names.size(), 1 + 4 * 9u) << three.out;
    EXPECT_EQ(names[1], "S_1_1");
    // Y starts at column 10 and Y_2_2 is its fifth entry, so it sits at 10 + 4 = 14. Likewise Cy
    // starts at 28, putting Cy_2_2 at 32.
    EXPECT_EQ(names[14], "Y_2_2");
    EXPECT_EQ(names[28], "Cy_1_1");
    EXPECT_EQ(names[32], "Cy_2_2");
    EXPECT_EQ(names.back(), "Cy_3_3");
    // The middle port meets 10 ohm behind port 1's 50 and 20 ohm behind port 3's 100, at 0 Hz too.
    const std::vector<std::vector<double>> rows = three.rows();
    ASSERT_EQ(rows.size(), 2u) << three.out;
    for (const std::vector<double>& row : rows) {
        ASSERT_EQ(row.size(), names.size()) << three.out;
        // With ports 1 and 3 shorted, port 2 sees 10 ohm and 20 ohm in parallel. Both are
        // resistors, so the result is frequency independent: 0.15 S at both points.
        EXPECT_NEAR(row[14], 1.0 / 10 + 1.0 / 20, 1e-10) << names[14] << " at " << row[0];
        // The tolerance scales with FourKT, since the value itself is of order 1e-21.
        EXPECT_NEAR(row[32], FourKT * (1.0 / 10 + 1.0 / 20), 1e-9 * FourKT) << names[32] << " at " << row[0];
    }
}

TEST(SpCards, RunsFromAControlBlockAndPrintsVectorsByName)
{
    // The .print card's names come back in lower case, and the control block's plot adds no
    // column.
    const std::string deck
        = "series resistor\nv1 in 0 dc 0 ac 1 portnum 1\nr1 in out 50\nv2 out 0 portnum 2\n"
          ".print sp S_2_1 y_1_2\n.control\nsp lin 2 1k 2k\nplot s_1_1\n.endc\n.end\n";
    // The run comes from the control block's sp line, sweeping 1 kHz to 2 kHz in two points.
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.names(), (std::vector<std::string> { "frequency", "s_2_1", "y_1_2" }));
    ASSERT_EQ(r.rows().size(), 2u) << r.out;
    // 50 ohm in series between two 50 ohm ports gives S_2_1 = 2 * 50 / 150. Y_1_2 is -1/50, so its
    // printed value is a magnitude.
    EXPECT_NEAR(r.last("s_2_1"), 100.0 / 150, 1e-9);
    EXPECT_NEAR(r.last("y_1_2"), 1.0 / 50, 1e-11);
}

TEST(SpCards, RefusesPortsThatAreNotSound)
{
    const std::string title = "ports\nr1 in out 50\n";
    const std::pair<const char*, const char*> cases[] = {
        { "v1 in 0 ac 1\nv2 out 0\n.sp lin 2 1 2\n", "sp: the circuit has no port" },
        { "v1 in 0 portnum 1\nv2 out 0 portnum 3\n.sp lin 2 1 2\n",
            "port v2 has number 3; the ports must be numbered 1 to 2, each once" },
        { "v1 in 0 portnum 0\n.sp lin 2 1 2\n", "port v1 has number 0; the ports must be numbered 1 to 1" },
        { "v1 in 0 portnum 1\nv2 out 0 portnum 1\n.sp lin 2 1 2\n", "ports v1 and v2 both have number 1" },
        { "v1 in 0 portnum 1 z0=0\nv2 out 0 portnum 2\n.sp lin 2 1 2\n",
            "port v1 has Z0 0 ohm; it must be above 0" },
        { "v1 in 0 portnum 1\nv2 out 0 portnum 2 z0=-50\n.sp lin 2 1 2\n", "port v2 has Z0 -50 ohm" },
        { "v1 in 0 portnum 1\n.sp lin 2 1 2 2\n", "line 4: donoise must be 0 or 1, not \"2\"" },
        { "v1 in 0 portnum 1\n.sp lin 2 1\n", "line 4: .sp takes dec, oct or lin" },
        { "v1 in 0 portnum 1\n.sp dec 10 0 1k\n", "sp: the start frequency must be above 0 Hz" },
    };
    // Every case's deck gets its closing .end here.
    for (const auto& [cards, problem] : cases)
        expectrefused(title + cards + ".end\n", problem);
}
