// The random parameter functions of outside model libraries (agauss, gauss, aunif, unif, limit)
// and the circuit's temperature, temper, in parameter and behavioural expressions. Draws are
// checked by their statistics, never their values; the rest beside ngspice's values.
#include "host/deckrun/params.h"
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;

// Draws of an expression, each at a place of its own.
std::vector<double> draws(const deckrun::Params& params, const std::string& expression, int count)
{
    std::vector<double> list;
    for (int k = 0; k < count; ++k) {
        std::string problem;
        const std::optional<double> value = params.evaluate(expression, &problem, "r" + std::to_string(k));
        EXPECT_TRUE(value) << expression << ": " << problem;
        list.push_back(value.value_or(NAN));
    }
    return list;
}

double mean(const std::vector<double>& list)
{
    double sum = 0;
    for (const double x : list)
        sum += x;
    return sum / static_cast<double>(list.size());
}

double deviation(const std::vector<double>& list)
{
    const double m = mean(list);
    double sum = 0;
    for (const double x : list)
        sum += (x - m) * (x - m);
    return std::sqrt(sum / static_cast<double>(list.size() - 1));
}

// The share of the draws within `width` of `centre`.
double within(const std::vector<double>& list, double centre, double width)
{
    double count = 0;
    for (const double x : list)
        count += std::fabs(x - centre) <= width ? 1 : 0;
    return count / static_cast<double>(list.size());
}

constexpr int Draws = 20000;

} // namespace

// Mean, deviation and shape of each function's draws, within six standard errors of 20000 draws:
// a sound generator stays inside, a wrong scale, centre or distribution does not.
TEST(RandomParams, EachFunctionDrawsItsDistribution)
{
    struct Row {
        const char* expression;
        double mean, deviation;
        double low, high; // every draw lies within
        bool gaussian;
    };
    const double third = 1 / std::sqrt(3.0);
    const Row rows[] = {
        { "agauss(1, 0.3, 3)", 1, 0.1, -1e9, 1e9, true },
        { "gauss(2, 0.3, 3)", 2, 0.2, -1e9, 1e9, true },
        { "aunif(1, 0.5)", 1, 0.5 * third, 0.5, 1.5, false },
        { "unif(4, 0.25)", 4, third, 3, 5, false },
        { "limit(1, 0.5)", 1, 0.5, 0.5, 1.5, false },
        // Two calls in one expression draw apart: the difference of two standard normals.
        { "agauss(0, 1, 1) - agauss(0, 1, 1)", 0, std::sqrt(2.0), -1e9, 1e9, true },
    };
    const deckrun::Params params;
    for (const Row& row : rows) {
        const std::vector<double> list = draws(params, row.expression, Draws);
        const double error = row.deviation / std::sqrt(static_cast<double>(Draws));
        EXPECT_NEAR(mean(list), row.mean, 6 * error) << row.expression;
        EXPECT_NEAR(deviation(list), row.deviation, 6 * error) << row.expression;
        for (const double x : list)
            ASSERT_TRUE(x >= row.low && x <= row.high) << row.expression << " drew " << x;
        if (row.gaussian)
            EXPECT_NEAR(within(list, row.mean, row.deviation), 0.682689, 0.02) << row.expression;
        else if (std::string(row.expression).starts_with("limit"))
            EXPECT_NEAR(within(list, 0.5, 0), 0.5, 0.02) << "limit draws nom - avar half the time";
        else
            EXPECT_NEAR(within(list, row.mean, row.deviation * std::sqrt(3.0) / 2), 0.5, 0.02)
                << row.expression;
    }
}

// The same place draws the same value; the same expression at another place, in another
// instance's scope or with another seed, another.
TEST(RandomParams, DrawsAreFunctionsOfThePlaceTheScopeAndTheSeed)
{
    deckrun::Params deck;
    std::string problem;
    const double first = deck.evaluate("agauss(0, 1, 1)", &problem, "x").value();
    EXPECT_EQ(deck.evaluate("agauss(0, 1, 1)", &problem, "x").value(), first);
    EXPECT_NE(deck.evaluate("agauss(0, 1, 1)", &problem, "y").value(), first);
    deckrun::Params instance = deck;
    instance.drawfor(deck, "x1 a b sub");
    EXPECT_NE(instance.evaluate("agauss(0, 1, 1)", &problem, "x").value(), first);
    deckrun::Params other;
    other.note(".options reltol=1e-4 seed = 5");
    EXPECT_NE(other.evaluate("agauss(0, 1, 1)", &problem, "x").value(), first);
    EXPECT_TRUE(deck.draws("2 * agauss(1, 1, 1)"));
    EXPECT_TRUE(deck.draws("limit(1, 2)"));
    EXPECT_FALSE(deck.draws("limit(v(1), 0, 1) + 1e-3"));
}

// A deck of a model library's corner and mismatch parameters, defined and unused or used at no
// variation: ngspice's values (ngspice 39), to the digits it prints.
TEST(RandomParams, ALibrarysRandomParametersRunAsTheReferences)
{
    const Result r = rundeck(deckfile("random.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 5u);
    // At vin = 2: v(o1), v(o2), v(o3), v(o5).
    const double expected[] = { 8.888889e-01, 9.230769e-01, 4.000000e-01, 4 };
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(rows[4][k + 1], expected[k], 5e-7 * expected[k]) << k;
}

// Two runs print the same bits; another seed prints others. Each .param draws its own value, which
// its every use takes (the reference draws again at each use, though its manual says otherwise);
// each instance of a subcircuit draws its own; the run warns once, naming the first function drawn
// and the seed.
TEST(RandomParams, ADeckDrawsTheSameValuesOnEveryRun)
{
    const std::string deck
        = "random draws\n"
          ".param a = agauss(0, 1, 1) b = agauss(0, 1, 1)\n"
          ".param c = {aunif(0, 1)}\n"
          ".subckt leg n w=unif(1, 0.5)\n"
          "r1 n 0 {w * gauss(1k, 0.1, 1)}\n"
          ".ends\n"
          ".subckt plain n\nr1 n 0 {agauss(1k, 100, 1)}\n.ends\n"
          ".subckt outer n\nxin n plain\n.ends\n"
          "v1 1 0 {a}\nr1 1 0 1\nv2 2 0 {b}\nr2 2 0 1\nv3 3 0 {a}\nr3 3 0 1\n"
          "v4 4 0 {limit(0, 1) + c}\nr4 4 0 1\n"
          "v5 5 0 1\nx5 5 leg\nv6 6 0 1\nx6 6 leg\nv7 7 0 1\nx7 7 outer\nv8 8 0 1\nx8 8 outer\n"
          ".op\n.print op v(1) v(2) v(3) v(4) i(v5) i(v6) i(v7) i(v8)\n";
    const Result once = rundeck(deck + ".end\n");
    const Result again = rundeck(deck + ".end\n");
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out, again.out);
    const Result seeded = rundeck(deck + ".options seed=12\n.end\n");
    ASSERT_EQ(seeded.status, 0) << seeded.err;
    EXPECT_NE(seeded.out, once.out);
    EXPECT_NE(once.last("v(1)"), once.last("v(2)"));
    EXPECT_EQ(once.last("v(1)"), once.last("v(3)"));
    EXPECT_NE(once.last("i(v5)"), once.last("i(v6)"));
    // Also where the draw is a card's in a subcircuit of no parameters, reached through another.
    EXPECT_NE(once.last("i(v7)"), once.last("i(v8)"));
    const std::string warning = "warning: agauss draws random values: seed 1, the same values on every run";
    const std::size_t at = once.err.find(warning);
    ASSERT_NE(at, std::string::npos) << once.err;
    EXPECT_EQ(once.err.find("draws random values", at + warning.size()), std::string::npos) << once.err;
    EXPECT_NE(seeded.err.find("agauss draws random values: seed 12,"), std::string::npos) << seeded.err;
    // A deck that draws nothing says nothing of it.
    EXPECT_EQ(rundeck("no draws\nv1 1 0 1\nr1 1 0 1\n.op\n.end\n").err, "");
}

// Calls that cannot draw are refused with their reason; limit of three arguments stays the
// behavioural sources' clamp (the reference's B-source reading takes it for the random limit).
TEST(RandomParams, CallsThatCannotDrawAreRefusedAndTheClampStays)
{
    const std::string before = "random calls\nv1 1 0 0.4\nr1 1 0 1\n";
    expectrefused(before + ".param p = agauss(1, 2)\n.op\n.end\n", "agauss takes 3 arguments, not 2");
    expectrefused(before + ".param p = {gauss(1, 0.1, 0)}\n.op\n.end\n", "gauss: sigma is 0");
    expectrefused(before + "b2 2 0 v = agauss(v(1), 1, 1)\nr2 2 0 1\n.op\n.end\n",
        "agauss: \"v(1)\" does not evaluate: no node voltages");
    const Result r = rundeck(
        before + "b2 2 0 v = limit(v(1), 0.5, 1) + limit(2, 0)\nr2 2 0 1\n.op\n.print op v(2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_DOUBLE_EQ(r.last("v(2)"), 2.5);
}

// temper is the circuit's temperature in degrees Celsius in a behavioural source, a parameter and a
// device's value, whether .temp or the option TEMP sets it: ngspice's values (ngspice 39).
TEST(RandomParams, TemperIsTheCircuitsTemperature)
{
    const std::string deck = deckfile("temper.cir");
    const std::string optioned = std::regex_replace(deck, std::regex("\\.temp 50"), ".options temp=50");
    for (const std::string& text : { deck, optioned }) {
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NEAR(r.last("v(t1)"), 51, 1e-9);
        EXPECT_NEAR(r.last("v(t2)"), 151, 1e-9);
        EXPECT_NEAR(r.last("v(t3)"), 8.695652e-01, 1e-6);
    }
    // Without either, 27 degrees; the card setting it may follow the expressions.
    const Result plain
        = rundeck("temper\nb1 1 0 v = temper\nr1 1 0 1\n.op\n.print op v(1)\n.options temp=-10\n.end\n");
    EXPECT_NEAR(plain.last("v(1)"), -10, 1e-12) << plain.err;
    const Result room = rundeck("temper\nb1 1 0 v = {temper}\nr1 1 0 1\n.op\n.print op v(1)\n.end\n");
    EXPECT_NEAR(room.last("v(1)"), 27, 1e-12) << room.err;
}

// The reference evaluates temper again at each temperature of a .dc sweep (ngspice 39: v(1) = 1, 51,
// 101 at 0, 50 and 100 degrees); here it keeps the deck's temperature, and the run says so.
TEST(RandomParams, ATemperatureSweepWarnsThatTemperKeepsItsValue)
{
    const Result r
        = rundeck("temper swept\nb1 1 0 v = temper + 1\nr1 1 0 1\n.dc temp 0 100 50\n.print dc v(1)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find("warning: temper keeps the deck's temperature, 27 degrees, through the .dc sweep of temp"),
        std::string::npos)
        << r.err;
}

// A model card's parameter takes a call without braces, as the reference braces it, in a deck of no
// parameters too: each model draws its own value, spread as the function says.
TEST(RandomParams, AModelCardsParameterDrawsFromAnUnbracedCall)
{
    constexpr int Models = 400;
    std::string deck = "model draws\n.options seed=5\n";
    for (int k = 0; k < Models; ++k) {
        const std::string n = std::to_string(k);
        deck += "i" + n + " 0 n" + n + " 1\nr" + n + " n" + n + " 0 rm" + n + " l=1u w=1u\n.model rm" + n
            + " r rsh=agauss(1k, 300, 3)\n";
    }
    const Result r = rundeck(deck + ".op\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), static_cast<std::size_t>(Models));
    // A standard error of 5 ohm for the mean, about 3.5 ohm for the deviation of 100 ohm.
    EXPECT_NEAR(mean(rows[0]), 1000, 30);
    EXPECT_NEAR(deviation(rows[0]), 100, 21);
}
