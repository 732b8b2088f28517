// Resistor, capacitor, inductor and behavioural-source cards with the instance parameters outside
// decks give them, each deck beside the value ngspice prints for it (ngspice -b, numdgt=12).
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using decktest::Case;
using decktest::expectcase;
using decktest::Result;
using decktest::rundeck;

// From 1 V (AC 1) through a 1k resistor into node a, where the card under test sits; the analysis
// prints the vector, or every vector when none is named.
std::string divider(const std::string& cards, const std::string& analysis, const std::string& vector = "")
{
    const std::string print = vector.empty()
        ? ""
        : ".print " + analysis.substr(1, analysis.find(' ') - 1) + " " + vector + "\n";
    return "passive cards\nvin x 0 dc 1 ac 1\nr1 x a 1k\n" + cards + "\n" + analysis + "\n" + print + ".end\n";
}

void expectreference(const Case& c)
{
    const Result r = expectcase("passive cards\nvin x 0 dc 1 ac 1\nr1 x a 1k\n", c, 1e-9);
    EXPECT_EQ(r.err, "") << c.cards;
}

} // namespace

// AC: the AC resistance in the small-signal analyses (its thermal noise that of the DC one), SCALE
// and M and the coefficients on both; NOISY=0; L and W without a model change nothing.
TEST(PassiveCards, AResistorCardTakesItsAcResistanceScaleAndNoise)
{
    const Case cases[] = {
        { "r2 a 0 1k ac=3k", ".ac lin 1 1k 1k", "vm(a)", 7.500000000000e-01 },
        { "r2 a 0 1k ac=3k", ".op", "v(a)", 5.000000000000e-01 },
        { "r2 a 0 1k ac=3k m=2 tc1=0.01 scale=1.5 temp=47", ".ac lin 1 1k 1k", "vm(a)", 7.297297297297e-01 },
        { "r2 a 0 1k scale=2", ".op", "v(a)", 6.666666666667e-01 },
        { "r2 a 0 1k l=1u w=1u", ".op", "v(a)", 5.000000000000e-01 },
        { "r2 a 0 1k noisy=0", ".noise v(a) vin lin 1 1k 1k", "onoise_spectrum", 2.035685764744e-09 },
        { "r2 a 0 1k noisy=1", ".noise v(a) vin lin 1 1k 1k", "onoise_spectrum", 2.878894417230e-09 },
        { "r2 a 0 1k ac=3k", ".noise v(a) vin lin 1 1k 1k", "onoise_spectrum", 4.318341625846e-09 },
    };
    for (const Case& c : cases)
        expectreference(c);

    const Result quiet = rundeck(divider("r2 a 0 1k noisy=0", ".noise v(a) vin lin 1 1k 1k 1"));
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    const auto names = quiet.names();
    EXPECT_NE(std::find(names.begin(), names.end(), "onoise_r1"), names.end()) << quiet.out;
    EXPECT_EQ(std::find(names.begin(), names.end(), "onoise_r2"), names.end()) << quiet.out;
}

// A resistor without a value: its model's sheet resistance over its length and width less twice the
// shortening and narrowing (the model's default L and W where the card gives none), else the
// model's R. TCE, the instance's or its model's, takes the place of TC1 and TC2.
TEST(PassiveCards, AResistorTakesItsValueFromItsModelsSheetAndItsExponentialCoefficient)
{
    const Case cases[] = {
        { "r2 a 0 rmod l=10u w=1u\n.model rmod r rsh=100 narrow=0.1u short=0.5u", ".op", "v(a)",
            5.294117647059e-01 },
        { "r2 a 0 rmod l=10u\n.model rmod r rsh=100 dw=0.1u dlr=0.5u w=2u", ".op", "v(a)",
            3.333333333333e-01 },
        { "r2 a 0 rmod\n.model rmod r rsh=300 l=20u defw=5u", ".op", "v(a)", 5.454545454545e-01 },
        { "r2 a 0 rmod\n.model rmod r r=3k", ".op", "v(a)", 7.500000000000e-01 },
        { "r2 a 0 rmod w=3u\n.model rmod r res=2k", ".op", "v(a)", 6.666666666667e-01 },
        { "r2 a 0 1k tce=2 temp=77", ".op", "v(a)", 7.300809039152e-01 },
        { "r2 a 0 rmod 1k dtemp=30\n.model rmod r tce=1.5 tc1=0.5", ".op", "v(a)", 6.101076849121e-01 },
        { "r2 a 0 rmod 1k tce=-1 temp=77\n.model rmod r tc1=0.5 tnom=37", ".op", "v(a)", 4.017897751912e-01 },
        // Narrowed to nothing: an open, but for its AC resistance.
        { "r2 a 0 rmod l=10u w=2u ac=3k\n.model rmod r rsh=100 narrow=1u", ".op", "v(a)", 1 },
        { "r2 a 0 rmod l=10u w=2u ac=3k\n.model rmod r rsh=100 narrow=1u", ".ac lin 1 1k 1k", "vm(a)", 0.75 },
    };
    for (const Case& c : cases)
        expectreference(c);
}

// A capacitor without a value: its model's, else its capacitance per area (given, or of its
// dielectric's thickness) and sidewall capacitance over its width less NARROW and its length less
// SHORT (DEL for both); SCALE multiplies.
TEST(PassiveCards, ACapacitorTakesItsValueFromItsModelsGeometry)
{
    const Case cases[] = {
        { "c1 a 0 1n w=1u l=1u", ".ac lin 1 100k 100k", "vm(a)", 8.467330159648e-01 },
        { "c1 a 0 1n scale=2 m=3", ".ac lin 1 100k 100k", "vm(a)", 2.563914589566e-01 },
        { "c1 a 0 cmod l=10u w=10u\n.model cmod c cj=1 cjsw=1e-6 narrow=1u short=2u", ".ac lin 1 1meg 1meg",
            "vm(a)", 8.322995252744e-01 },
        { "c1 a 0 cmod l=10u\n.model cmod c cox=1 capsw=1e-6 del=0.5u defw=20u", ".ac lin 1 1meg 1meg", "vm(a)",
            5.740793572737e-01 },
        { "c1 a 0 cmod l=100u w=100u\n.model cmod c thick=10n di=7", ".ac lin 1 1meg 1meg", "vm(a)",
            9.318350218815e-01 },
        { "c1 a 0 cmod l=100u w=100u\n.model cmod c thick=10n", ".ac lin 1 1meg 1meg", "vm(a)",
            9.772624070577e-01 },
        { "c1 a 0 cmod w=5u scale=2\n.model cmod c cap=1n cj=1", ".ac lin 1 100k 100k", "vm(a)",
            6.226769922995e-01 },
    };
    for (const Case& c : cases)
        expectreference(c);
}

// An inductor without a value: its turns (NT) on its model's core, mu mu0 A / length corrected for a
// short coil, else its model's inductance, else the model's turns; SCALE multiplies.
TEST(PassiveCards, AnInductorTakesItsValueFromItsTurnsOnItsModelsCore)
{
    const Case cases[] = {
        { "l1 a 0 1m scale=2", ".ac lin 1 100k 100k", "vm(a)", 7.824789858270e-01 },
        { "l1 a 0 1m nt=2", ".ac lin 1 100k 100k", "vm(a)", 5.320180445014e-01 },
        { "l1 a 0 lmod nt=100\n.model lmod l dia=5m length=10m mu=10", ".ac lin 1 100k 100k", "vm(a)",
            1.258285978037e-01 },
        { "l1 a 0 lmod nt=20\n.model lmod l dia=20m length=5m", ".ac lin 1 1meg 1meg", "vm(a)",
            7.232642991578e-02 },
        { "l1 a 0 lmod scale=3\n.model lmod l csect=1e-5 length=2m nt=50 mu=4", ".ac lin 1 100k 100k", "vm(a)",
            6.537882542419e-02 },
        { "l1 a 0 lmod\n.model lmod l ind=2m tc1=0.01\n.options temp=37", ".ac lin 1 100k 100k", "vm(a)",
            8.102139050637e-01 },
    };
    for (const Case& c : cases)
        expectreference(c);
}

// A behavioural source's value times 1 + TC1 dT + TC2 dT^2 (its reciprocal with RECIPROCTC=1) and
// times M (divided with RECIPROCM=1), at its TEMP, else the circuit's plus DTEMP.
TEST(PassiveCards, ABehaviouralSourceTakesTemperatureCoefficientsAndReciprocals)
{
    const Case cases[] = {
        { "b1 a 0 i=v(a)*1m temp=50 dtemp=2 tc1=0.01", ".op", "v(a)", 4.484304932735e-01 },
        { "b1 a 0 i=v(a)*1m dtemp=20 tc1=0.01 tc2=1e-4", ".op", "v(a)", 4.464285714286e-01 },
        { "b1 a 0 v=v(x)*0.5 tc1=1m tc2=1u temp=127", ".op", "i(vin)", -4.45000000000e-04 },
        { "b1 a 0 i=v(a)*1m reciproctc=1 tc1=0.02 temp=77", ".op", "v(a)", 6.666666666667e-01 },
        { "b1 a 0 i=v(a)*1m m=4 reciprocm=1", ".op", "v(a)", 8.000000000000e-01 },
        { "b1 a 0 i=v(a)*1m m=2 tc1=0.01 temp=37", ".ac lin 1 1k 1k", "vm(a)", 3.125000000000e-01 },
    };
    for (const Case& c : cases)
        expectreference(c);
}

// Where ngspice holds a fixed 27 degC for the behavioural source's coefficients and leaves a
// capacitor without L at zero length whatever its model's default, these take the circuit's TNOM
// and the model's DEFL; without either, they agree with it (above).
TEST(PassiveCards, TheNominalTemperatureAndDefaultLengthAreTheDecks)
{
    const Result source
        = rundeck(divider("b1 a 0 i=v(a)*1m tc1=0.01\n.options tnom=37", ".op", "v(a)"));
    ASSERT_EQ(source.status, 0) << source.err;
    EXPECT_NEAR(source.last("v(a)"), 1 / (1 + 0.9), 1e-9);

    const Result plate = rundeck(divider("c1 a 0 cmod w=10u\n.model cmod c cj=1 defl=5u", ".ac lin 1 1meg 1meg", "vm(a)"));
    ASSERT_EQ(plate.status, 0) << plate.err;
    const double wrc = 2 * std::numbers::pi * 1e6 * 1e3 * (10e-6 * 5e-6);
    EXPECT_NEAR(plate.last("vm(a)"), 1 / std::sqrt(1 + wrc * wrc), 1e-9);
}

// A resistance given as zero, on its own or over its model's, is a milliohm (ngspice: 0.999001).
TEST(PassiveCards, AZeroResistanceIsAMilliohm)
{
    for (const char* card : { "rd a b 0", "rd a b rm 0\n.model rm r(r=0.1)" }) {
        const Result r
            = rundeck(std::string("t\nvn a 0 1\nro b 0 1\n") + card + "\n.op\n.print op v(b)\n.end\n");
        ASSERT_EQ(r.status, 0) << card << r.err;
        EXPECT_NEAR(r.last("v(b)"), 1 / 1.001, 1e-9) << card;
    }
}

// Values no circuit can have fail the run naming the device: a sheet narrowed past nothing or
// shortened to nothing, plates shortened away, a zero AC resistance, a reciprocal of a vanishing temperature
// factor, a card and model that give no value.
TEST(PassiveCards, ValuesNoCircuitCanHaveFailTheRunNamingTheDevice)
{
    const struct {
        const char* cards;
        const char* message;
    } cases[] = {
        { "r2 a 0 rmod l=10u w=1u\n.model rmod r rsh=100 narrow=0.6u",
            "resistor r2 is 1e-05 m long and -2e-07 m wide less its model's shortening and narrowing" },
        { "r2 a 0 rmod l=10u w=2u\n.model rmod r rsh=100 short=5u",
            "resistor r2 is 0 m long and 2e-06 m wide" },
        { "r2 a 0 1k ac=0", "resistor r2 has a resistance of 0 ohm" },
        { "r2 a 0 rmod\n.model rmod r tc1=0.01", "resistor r2 has no resistance" },
        { "c1 a 0 cmod l=1u\n.model cmod c cj=1 short=2u", "capacitor c1 is" },
        { "c1 a 0 cmod\n.model cmod c tc1=0.01", "capacitor c1 has no capacitance" },
        { "l1 a 0 lmod\n.model lmod l tc1=0.01", "inductor l1 has no finite inductance" },
        { "b1 a 0 i=v(a)*1m reciproctc=1 tc1=-0.02 temp=77", "behavioural source b1" },
    };
    for (const auto& c : cases) {
        const Result r = rundeck(divider(c.cards, ".op", "v(a)"));
        EXPECT_EQ(r.status, 1) << c.cards;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.cards << "\n" << r.err;
    }
}

// Resistors and capacitors past their largest voltages on a sweep (.options warn=1 maxwarns=3): the
// instance's BV_MAX, else its model's; one count for all the resistors and one for all the
// capacitors, the reference's order of models and instances deciding which warn (c2 and r2 take
// the third warning from c1 and r1, as in ngspice). An instance without a model names the default
// one (ngspice calls it R or C).
TEST(PassiveCards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const Result r = rundeck(decktest::deckfile("soa_rc_sweep.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "c1 (model default Capacitor): |v| = 3.25 V is above BV_MAX = 3 V",
        "c1 (model default Capacitor): |v| = 3.5 V is above BV_MAX = 3 V",
        "c2 (model cm): |v| = 7.5 V is above BV_MAX = 7 V",
        "r1 (model default Resistor): |v| = 4.25 V is above BV_MAX = 4 V",
        "r1 (model default Resistor): |v| = 4.5 V is above BV_MAX = 4 V",
        "r2 (model rm): |v| = 4.75 V is above BV_MAX = 4.5 V",
    };
    EXPECT_EQ(r.warnings(), expected);
}
