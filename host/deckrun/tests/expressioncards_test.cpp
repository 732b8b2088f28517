// Behavioural sources and parameters through the operators and functions of their expressions:
// ngspice's values of the deck's DC sweep, to the digits it prints.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::Result;
using decktest::rundeck;

} // namespace

TEST(ExpressionCards, SelectionsComparisonsPwlAndFunctionsTakeNgspicesValues)
{
    const Result r = rundeck(deckfile("expressions.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> names = r.names();
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 25u);
    // ngspice 39's v(o1) .. v(o12) at five points of the sweep (rows 2, 8, 14, 21 and 24).
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 2,
            { -5, 0, -2.167643419, 1, -2, -1.45, 5, 101.32962445, 1.2852541089, 3.9614295213e-197, 21.708625,
                -4.018197826 } },
        { 8,
            { 0, 0, 2.3445462757e-02, 0, 0, 0.05, 5, 102.82962445, -7.35696891e-02, 5.521082277e-132,
                2.759875, 5.9224916554e-02 } },
        { 14,
            { 5, 0.55, -0.7103909168, 0, 2, 1.55, 7.1, 104.32962445, -0.8574743113, 7.6947852651e-67,
                3.468875, 4.1366476592 } },
        { 21, { 5, 2, -8.778122704, 1, 7, 3.3, 9.3, 106.07962445, 1.194636959, 1e9, 20.457, 8.893640859 } },
        { 24,
            { 5, 2, -14.629096, 1, 10, 4.05, 10.05, 106.82962445, 1.59944143, 1e9, 40.675125, 10.93235223 } },
    };
    for (const auto& [row, values] : expected) {
        ASSERT_EQ(rows[row].size(), values.size() + 1);
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(rows[row][k + 1], values[k], 1e-9 * std::max(1.0, std::fabs(values[k])))
                << names[k + 1] << " at " << rows[row][0];
    }
}

TEST(ExpressionCards, ExpressionsThatDoNotReadAreReported)
{
    for (const auto& [cards, problem] : {
             std::pair { "b1 o 0 v = v(n) > 1 ? 2\n", "':' expected" },
             { "b1 o 0 v = pwl(v(n), 1, 0, 0, 1)\n", "the x of pwl's points must ascend" },
             { "b1 o 0 v = min(v(n))\n", "min takes 2 arguments" },
             { ".param k = 'i(v1)'\n", "no node voltages or currents here" },
             { ".param k = 'pow(-2, 0.5)'\nr1 n 0 {k}\n",
                 "parameter k: \"pow(-2, 0.5)\" has no finite value" },
         }) {
        decktest::expectrefused(std::string("t\nv1 n 0 1\n") + cards + ".op\n.end\n", problem);
    }
}

// A parameter's bare name stands for its value where a value goes: after '=' on device and .model
// cards and as a resistor's value, the deck's and a subcircuit's (ngspice: 0.25, -562.5 uA, 1/6,
// 0.2; 0.5 where the name is inside a quoted expression).
TEST(ExpressionCards, BareParameterNamesTakeTheirValues)
{
    const Result r = rundeck("t\n.param rv=3 vt=0.5 lx=2u\nv1 1 0 1\nr1 1 2 rv\nr2 2 0 1\nvg g 0 2\n"
                             "m1 g g 0 0 nm l=lx w=10u\n.model nm nmos level=1 vto = vt kp=1e-4\n"
                             ".subckt sub a b params: rs=4\nr1 a b rs\n.ends\nx1 1 3 sub rs=5\nr3 3 0 1\n"
                             "x2 1 4 sub\nr4 4 0 1\nr5 1 5 'rv-2'\nr6 5 0 1\n.op\n"
                             ".print op v(2) i(vg) v(3) v(4) v(5)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 0.25, 1e-9);
    EXPECT_NEAR(r.last("i(vg)"), -562.5e-6, 1e-11);
    EXPECT_NEAR(r.last("v(3)"), 1.0 / 6, 1e-9);
    EXPECT_NEAR(r.last("v(4)"), 0.2, 1e-9);
    EXPECT_NEAR(r.last("v(5)"), 0.5, 1e-9);
}

// An expression after '=' stands without braces, as the reference braces it, on the deck's cards
// and in a subcircuit's body (ngspice: 5, 3.5, 6).
TEST(ExpressionCards, AnExpressionAfterAnEqualsSignNeedsNoBraces)
{
    const Result r = rundeck("t\n.param a=2 b=3\ni1 0 1 1\nr1 1 0 r=a+b tc1=0\ni5 0 5 1\nr5 5 0 r=a*b+1 m=2\n"
                             ".subckt s p\n.param v2=3 v1=2\nr1 p 0 r=v1*v2\n.ends\nx1 6 s\ni6 0 6 1\n.op\n"
                             ".print op v(1) v(5) v(6)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(1)"), 5, 1e-12);
    EXPECT_NEAR(r.last("v(5)"), 3.5, 1e-12);
    EXPECT_NEAR(r.last("v(6)"), 6, 1e-12);
}

// ".param name(arguments) = expression" defines a function as .func does (ngspice: 1/6).
TEST(ExpressionCards, AParamCardDefinesAFunction)
{
    const Result r
        = rundeck("t\n.param a=1\n.param ftest(x)={2*x}\nv1 1 0 1\nr1 1 2 {ftest(2)+a}\nr2 2 0 1\n.op\n"
                  ".print op v(2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 1.0 / 6, 1e-9);
}

// A .param card holds functions and values side by side, split as the reference splits them
// (ngspice: 0.666667; with a comma before c=2 it loops without end).
TEST(ExpressionCards, AParamCardHoldsFunctionsAndValuesTogether)
{
    const Result r = rundeck("t\n.param f(x)={2*x} b=12 g(x,y)={3*x+y}, c=2\nv1 1 0 1\nr1 1 2 {f(2)*b}\n"
                             "r2 2 0 {g(2,c)*b}\n.op\n.print op v(2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 2.0 / 3, 1e-9);
}

// Parameters are sorted by what they read, as the reference sorts them: a value may read one
// defined further down, in a deck with subcircuits too (ngspice: 4, 6); a cycle stays an error.
TEST(ExpressionCards, AParameterReadsOneDefinedBelowIt)
{
    const Result plain = rundeck("t\n.param x2={x/3} y={x2*2}\nv1 1 0 {y}\nr1 1 0 1k\n.op\n.print op v(1)\n"
                                 ".param x=6\n.end\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NEAR(plain.last("v(1)"), 4, 1e-12);
    const Result nested = rundeck("t\n.param w={3*k}\n.subckt s a\nr1 a 0 {w}\n.ends\nx1 1 s\ni1 0 1 1m\n"
                                  ".op\n.print op v(1)\n.param k=2k\n.end\n");
    ASSERT_EQ(nested.status, 0) << nested.err;
    EXPECT_NEAR(nested.last("v(1)"), 6, 1e-12);
    const Result cycle = rundeck("t\n.param a={b+1}\n.param b={a+1}\nv1 1 0 {a}\nr1 1 0 1k\n.op\n.end\n");
    EXPECT_EQ(cycle.status, 1);
    EXPECT_NE(cycle.err.find("unknown name 'b'"), std::string::npos) << cycle.err;
}

// A comparison's '=' after a name ends no expression the way "name=" starts the next parameter
// (ngspice: 2, 4, 5).
TEST(ExpressionCards, ComparisonsAfterANameStayInTheExpression)
{
    const Result r = rundeck("t\nv1 n 0 1\nb1 o 0 v = v(n) == 1 ? 2 : 3\nb2 p 0 v = time == 0 ? 4 : 5\n"
                             "b3 q 0 v = pi== 3 ? 4 : 5\n.op\n.print op v(o) v(p) v(q)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.last("v(o)"), 2);
    EXPECT_EQ(r.last("v(p)"), 4);
    EXPECT_EQ(r.last("v(q)"), 5);
}

// A behavioural source's expression names parameters bare, as the reference lets it; the card's
// own M after the expression is no parameter's (ngspice prints 3 and 6).
TEST(ExpressionCards, ABehaviouralExpressionTakesBareParameters)
{
    const Result r = rundeck("t\n.param k=3 m=2\n.func twice(x) {2*x}\nv1 b 0 1\n"
                             "b1 a 0 v = k*v(b) m=1\nra a 0 1k\n"
                             "b2 c 0 i = -twice(k)*v(b)*1m\nrc c 0 1k\n.op\n.print op v(a) v(c)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(a)"), 3, 1e-9);
    EXPECT_NEAR(r.last("v(c)"), 6, 1e-9);

    // A parameterised subcircuit's own parameters too, over the deck's (ngspice prints 15 and 6).
    const Result sub = rundeck("t\n.param k=3\n.subckt amp in out params: g=2\nb1 out 0 v = g*k*v(in)\n"
                               "ro out 0 1k\n.ends\nv1 b 0 1\nx1 b a amp g=5\nx2 b c amp\n.op\n.print op v(a) v(c)\n.end\n");
    ASSERT_EQ(sub.status, 0) << sub.err;
    EXPECT_NEAR(sub.last("v(a)"), 15, 1e-9);
    EXPECT_NEAR(sub.last("v(c)"), 6, 1e-9);
}

// A .param card's one definition runs over its blanks, braced names within it included; with more
// definitions than one each value ends at a blank (ngspice: 7, 0.9518519 at temp=1, 3).
TEST(ExpressionCards, AParamCardsOneDefinitionRunsOverItsBlanks)
{
    const Result r
        = rundeck("t\n.options temp=1\n.param spaced = 2 * (3 + 1) - 1\n.subckt s p\n.param fact = 0.05\n"
                  ".param g = 1. + (temper / 27. - 1.) * {fact}\nr1 p 0 {g}\n.ends\n"
                  ".param a=1 b = 3\ni2 0 2 {spaced}\nr2 2 0 1\nx1 3 s\ni3 0 3 1\ni4 0 4 {a*b}\nr4 4 0 1\n"
                  ".op\n.print op v(2) v(3) v(4)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 7, 1e-12);
    EXPECT_NEAR(r.last("v(3)"), 1 + (1.0 / 27 - 1) * 0.05, 1e-9);
    EXPECT_NEAR(r.last("v(4)"), 3, 1e-12);
}
