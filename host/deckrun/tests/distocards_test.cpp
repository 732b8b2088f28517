// The distortion products of MOSFETs through the deck runner: common-source stages of the levels 1,
// 2 and 3 and BSIM1 (host/deckrun/decks/disto_mos*.cir, disto_bsim1*.cir) against ngspice. Level 1
// and BSIM1 meet ngspice's .disto where its BSIM1 derivatives are sound; elsewhere BSIM1 meets the
// coefficients of ngspice's DC transfer, as levels 2 and 3 do. Level 1 meets ngspice's .disto;
// ngspice's levels 2 and 3 differ from the Taylor series of their own drain currents (level 2's
// second harmonic even in sign), so those decks meet the coefficients of ngspice's DC transfer of
// the same stage instead, taken by differences of a sweep of the input at tight tolerances. Every
// level's 2F1 - F2 meets three times the third harmonic: ngspice's takes the response at F1 in place
// of the one at 2F1 and prints about the size of the second-order products.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using decktest::deckfile;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;

namespace {

// The printed tables of a .disto, in the order printed, each of rows frequency, vm, vp.
std::vector<std::vector<std::vector<double>>> tables(const Result& r)
{
    std::vector<std::vector<std::vector<double>>> list;
    bool header = true; // a line of names, or the first
    for (const std::vector<double>& row : r.rows()) {
        if (row.empty()) {
            header = true;
            continue;
        }
        if (header)
            list.emplace_back();
        header = false;
        list.back().push_back(row);
    }
    return list;
}

// One deck's products at its first frequency, 1 kHz, in the order printed (the second and third
// harmonics, or F1 + F2, F1 - F2 and 2F1 - F2), and the relative tolerance they meet.
struct Products {
    const char* deck;
    std::vector<double> magnitudes;
    double tolerance;
    // An edit of the deck's text: `from` replaced by `to`.
    const char* from = nullptr;
    const char* to = nullptr;
};

TEST(DistoCards, MosfetStagesMeetTheReferenceAtLowFrequency)
{
    const Products cases[] = {
        // ngspice .disto: 1.596204e-03, 2.829741e-06.
        { "disto_mos1_stage.cir", { 1.596204e-03, 2.829741e-06 }, 1e-5 },
        // ngspice .disto: 3.192408e-03, 3.192408e-03, 3.185298e-03 (2F1 - F2: 3 x 2.829741e-06).
        { "disto_mos1_intermodulation.cir", { 3.192408e-03, 3.192408e-03, 8.489223e-06 }, 1e-5 },
        // The DC transfer's 7.99347e-04 and 1.9027e-06 (ngspice .disto: 4.850387e-04 at 0 degrees,
        // 2.564703e-07).
        { "disto_mos2_stage.cir", { 7.99347e-04, 1.9027e-06 }, 1e-3 },
        // ngspice .disto: 9.700774e-04, 9.700774e-04, 9.448450e-04.
        { "disto_mos2_intermodulation.cir", { 2 * 7.99347e-04, 2 * 7.99347e-04, 3 * 1.9027e-06 }, 1e-3 },
        // The DC transfer's 2.77178e-04 and 2.50792e-06 (ngspice .disto: 2.482146e-04, 2.012794e-06).
        // Level 3's drain conductance is not quite the derivative of its current, which the
        // small-signal responses carry.
        { "disto_mos3_stage.cir", { 2.77178e-04, 2.50792e-06 }, 5e-3 },
        // ngspice .disto: 4.964291e-04, 4.964291e-04, 5.023649e-04.
        { "disto_mos3_intermodulation.cir", { 2 * 2.77178e-04, 2 * 2.77178e-04, 3 * 2.50792e-06 }, 5e-3 },
        // Level 2 under velocity saturation, its saturation voltage a quartic's root: the DC
        // transfer's 7.05312e-04 and 3.53126e-06.
        { "disto_mos2_stage.cir", { 7.05312e-04, 3.53126e-06 }, 1e-3, "level=2 ", "level=2 vmax=5e4 " },
        // Level 9 is level 3 (ngspice .disto: level 3's 2.482146e-04, 2.012794e-06).
        { "disto_mos3_stage.cir", { 2.77178e-04, 2.50792e-06 }, 5e-3, "level=3", "level=9" },
        // ngspice .disto: 1.168041e-03, 8.752061e-06.
        { "disto_bsim1_stage.cir", { 1.168041e-03, 8.752061e-06 }, 1e-5 },
        // ngspice .disto: 2.336083e-03, 2.336083e-03, 2.625618e-05.
        { "disto_bsim1_intermodulation.cir", { 2.336083e-03, 2.336083e-03, 2.625618e-05 }, 1e-5 },
        // BSIM1 with its drain below the model's VDD, where the mobility is quadratic in vds: the
        // DC transfer's 1.3004290e-03 and 3.18054e-06. ngspice's .disto (1.283772e-03, 8.589102e-06)
        // multiplies the quadratic's slope by 1 + U0 (vgs - vth) where vds belongs.
        { "disto_bsim1_stage.cir", { 1.3004290e-03, 3.18054e-06 }, 1e-4, " vdd=2 ", " vdd=5 " },
        // BSIM1 with the barrier lowering's dependence on vbs and vds: the DC transfer's 1.0457661e-03
        // and 6.20779e-06. ngspice's .disto (1.059795e-03, 8.070628e-06) leaves them out of the
        // threshold's derivatives.
        { "disto_bsim1_stage.cir", { 1.0457661e-03, 6.20779e-06 }, 1e-4, "eta=0.004 ",
            "eta=0.004 x2e=-0.002 x3e=0.003 " },
    };
    for (const Products& c : cases) {
        std::string text = deckfile(c.deck);
        if (c.from)
            text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << c.deck << "\n" << r.err;
        const auto list = tables(r);
        ASSERT_EQ(list.size(), c.magnitudes.size()) << c.deck;
        for (std::size_t k = 0; k < list.size(); ++k) {
            ASSERT_FALSE(list[k].empty()) << c.deck;
            EXPECT_DOUBLE_EQ(list[k][0][0], 1e3) << c.deck;
            EXPECT_NEAR(list[k][0][1], c.magnitudes[k], c.tolerance * c.magnitudes[k])
                << c.deck << " table " << k;
        }
    }
}

// The N channel stages' second-order products are in antiphase with the input (the current's
// curvature raises the drain current, lowering the drain); the P channel's are in phase.
TEST(DistoCards, SecondOrderProductsHaveTheTransfersSign)
{
    for (const auto& [deck, phase] : { std::pair { "disto_mos1_stage.cir", std::numbers::pi },
             { "disto_mos2_stage.cir", std::numbers::pi }, { "disto_mos3_stage.cir", 0.0 } }) {
        const Result r = rundeck(deckfile(deck));
        ASSERT_EQ(r.status, 0) << deck << "\n" << r.err;
        EXPECT_NEAR(tables(r)[0][0][2], phase, 2e-5) << deck;
    }
}

// ngspice's figures at 100 MHz, where the gate and junction charges shape the products: the second
// and third harmonics' magnitudes and phases (rad).
TEST(DistoCards, HarmonicsMeetTheReferenceAt100MHz)
{
    const struct {
        const char* deck;
        double second, secondphase, third, thirdphase;
    } cases[] = {
        { "disto_mos1_stage.cir", 1.591105e-03, 3.063543, 2.907297e-06, 3.787262e-02 },
        { "disto_bsim1_stage.cir", 1.157124e-03, 3.006341, 8.540947e-06, -2.35014e-01 },
    };
    for (const auto& c : cases) {
        const Result stage = rundeck(deckfile(c.deck));
        ASSERT_EQ(stage.status, 0) << c.deck << "\n" << stage.err;
        const auto harmonics = tables(stage);
        EXPECT_NEAR(harmonics[0].back()[1], c.second, 1e-5 * c.second) << c.deck;
        EXPECT_NEAR(harmonics[0].back()[2], c.secondphase, 2e-5) << c.deck;
        EXPECT_NEAR(harmonics[1].back()[1], c.third, 1e-5 * c.third) << c.deck;
        EXPECT_NEAR(harmonics[1].back()[2], c.thirdphase, 2e-5) << c.deck;
    }
}

// A MOSFET placed with drain and source exchanged runs in reverse and gives the same products (to
// the operating point, which Newton settles as closely either way).
TEST(DistoCards, ExchangedDrainAndSourceGiveTheSameProducts)
{
    for (const auto& [deck, normal, exchanged] :
        { std::tuple { "disto_mos1_stage.cir", "m1 d g 0 0 nch", "m1 0 g d 0 nch" },
            { "disto_mos2_intermodulation.cir", "m1 d g 0 bulk nch", "m1 0 g d bulk nch" },
            { "disto_mos3_stage.cir", "m1 d g vdd vdd pch", "m1 vdd g d vdd pch" },
            { "disto_bsim1_stage.cir", "m1 d g s bulk n1", "m1 s g d bulk n1" } }) {
        std::string text = deckfile(deck);
        const Result forward = rundeck(text);
        text.replace(text.find(normal), std::string(normal).size(), exchanged);
        const Result reverse = rundeck(text);
        ASSERT_EQ(reverse.status, 0) << deck << "\n" << reverse.err;
        const auto a = tables(forward);
        const auto b = tables(reverse);
        ASSERT_EQ(a.size(), b.size()) << deck;
        for (std::size_t k = 0; k < a.size(); ++k) {
            for (std::size_t row = 0; row < a[k].size(); ++row)
                EXPECT_NEAR(b[k][row][1], a[k][row][1], 1e-4 * a[k][row][1]) << deck << " " << a[k][row][0];
        }
    }
}

// A deck's text with each `from` replaced by its `to`.
std::string edited(std::string text, std::initializer_list<std::pair<const char*, const char*>> edits)
{
    for (const auto& [from, to] : edits)
        text.replace(text.find(from), std::string(from).size(), to);
    return text;
}

// The BSIM1 stage mirrored to a P channel (every voltage reversed) has the same magnitudes, its
// second-order products in phase with the input (ngspice: 1.168041e-03 at 0, 8.752061e-06).
TEST(DistoCards, Bsim1PChannelStageMirrorsTheNChannel)
{
    const Result r = rundeck(edited(deckfile("disto_bsim1_stage.cir"),
        { { "vdd vdd 0 dc 5", "vdd vdd 0 dc -5" }, { "vg bias 0 dc 2", "vg bias 0 dc -2" },
            { "vb bulk 0 dc -1", "vb bulk 0 dc 1" }, { "n1 nmos", "n1 pmos" } }));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto list = tables(r);
    EXPECT_NEAR(list[0][0][1], 1.168041e-03, 1e-5 * 1.168041e-03);
    EXPECT_NEAR(list[0][0][2], 0, 1e-3);
    EXPECT_NEAR(list[1][0][1], 8.752061e-06, 1e-5 * 8.752061e-06);
}

// A BSIM1 instance of multiplicity 2 gives the products of two in parallel (ngspice 1.792327e-03
// and 1.781904e-05 for the pair; for m = 2 it prints 8.961636e-04 and 7.080009e-06, its channel's
// current left single while its charges and junctions are doubled).
TEST(DistoCards, Bsim1MultiplicityActsAsDevicesInParallel)
{
    const std::string text = deckfile("disto_bsim1_stage.cir");
    const char* device = "m1 d g s bulk n1 l=1.2u w=6u ad=12p as=12p pd=16u ps=16u nrd=1 nrs=1";
    const Result doubled = rundeck(edited(text, { { "nrs=1", "nrs=1 m=2" } }));
    const Result pair = rundeck(edited(text,
        { { device,
            "m1 d g s bulk n1 l=1.2u w=6u ad=12p as=12p pd=16u ps=16u nrd=1 nrs=1\n"
            "m2 d g s bulk n1 l=1.2u w=6u ad=12p as=12p pd=16u ps=16u nrd=1 nrs=1" } }));
    ASSERT_EQ(doubled.status, 0) << doubled.err;
    ASSERT_EQ(pair.status, 0) << pair.err;
    const auto a = tables(doubled);
    const auto b = tables(pair);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NEAR(b[0][0][1], 1.792327e-03, 1e-5 * 1.792327e-03);
    EXPECT_NEAR(b[1][0][1], 1.781904e-05, 1e-5 * 1.781904e-05);
    for (std::size_t k = 0; k < a.size(); ++k) {
        for (std::size_t row = 0; row < a[k].size(); ++row)
            EXPECT_NEAR(a[k][row][1], b[k][row][1], 1e-9 * b[k][row][1]) << k << " " << a[k][row][0];
    }
}

// Level 6 has no distortion model here, nor in ngspice (which prints zeros).
TEST(DistoCards, LevelSixIsRefusedNamingTheDevice)
{
    std::string text = deckfile("disto_mos1_stage.cir");
    text.replace(text.find("level=1 vto=0.8 kp=50u"), 22, "level=6 vto=0.8");
    expectrefused(text, "m1: devices of type MOS6 have no distortion model");
}

// BSIM2 has none either, in ngspice neither.
TEST(DistoCards, Bsim2IsRefusedNamingTheDevice)
{
    expectrefused(edited(deckfile("disto_bsim1_stage.cir"), { { "level=4", "level=5" } }),
        "m1: devices of type BSIM2 have no distortion model");
}

} // namespace
