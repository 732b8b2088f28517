/*
 * Tests the expression parser through its two entry points. INPgetTree reads a text in place and
 * hands back an IFparseTree, and mavro::parseexpression returns an expression that has a size and
 * can take a dialect. Before each test a fixture points the simulator descriptor's node callbacks
 * at a stub node store, and after each test it clears that store, so node numbers start again at
 * 1. Each tree is checked for its values, for exact slopes against central differences, and for
 * its quantities, folding, ddt calls, refusals and depth limits.
 */
#include "engines/mavro/expression_parse.h"
#include "engines/mavro/mavro.h"
#include "engines/mavro/tests/stubnodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// A stand-in engine that makes numbered nodes, so v() can name any node.
StubNodes nodes;

// Gives each new node the next number, size plus one, so numbered nodes start at 1 and leave 0 to
// ground. The node is made even for the one name the engine refuses, so that a test can see the
// refusal code come back out of the parser.
int newnode(IFcircuit*, IFnode** node, IFuid name)
{
    *node = nodes.make(name, static_cast<int32_t>(nodes.size() + 1));
    // Checking the first character first avoids building a std::string for every ordinary name.
    return name[0] == '$' && std::string(name) == "$000000ff" ? E_NOTFOUND : 0;
}

// Ground always gets number 0; the quantities test expects this number for v(0).
int groundnode(IFcircuit*, IFnode** node, IFuid name)
{
    *node = nodes.make(name, 0);
    return 0;
}

// A name the store does not hold gives E_NOTFOUND and a null node.
int findnode(IFcircuit*, IFnode** node, IFuid name)
{
    *node = nodes.find(name);
    return *node ? 0 : E_NOTFOUND;
}

// Installs the descriptor and a fresh symbol table for each test and removes both afterwards, so
// no node or symbol leaks from one test into the next.
class Expressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callbacks must be set before inpinit, which is handed the descriptor on the next
        // line.
        descriptor.newNode = newnode;
        descriptor.groundNode = groundnode;
        descriptor.findNode = findnode;
        inpinit(nullptr, &descriptor);
        // Each test parses against its own table; TearDown frees it with INPtabEnd.
        table = INPtabInit(8);
    }
    void TearDown() override
    {
        // The table is freed before the descriptor is cleared and the nodes are dropped, which
        // reverses the order of SetUp.
        INPtabEnd(table);
        inpinit(nullptr, nullptr);
        nodes.clear();
    }

    // The tree of a text, or null with the result code in *code.
    IFparseTree* parse(const std::string& text, int* code = nullptr)
    {
        // INPgetTree advances a char cursor through writable text, so the test works on a copy,
        // and a failure can be checked by comparing the cursor with buffer.data().
        std::string buffer = text;
        char* cursor = buffer.data();
        // Presets the tree to a non-null pointer that is not a real tree, so a failed parse that
        // leaves the tree untouched breaks the check below instead of passing unseen.
        IFparseTree* tree = reinterpret_cast<IFparseTree*>(&buffer);
        int result = INPgetTree(&cursor, &tree, nullptr, table);
        if (code)
            *code = result;
        // A result code of 0 must come with a tree, and any other code must come with null.
        EXPECT_EQ(result == 0, tree != nullptr);
        if (result == 0) {
            // A successful parse must consume the whole text.
            EXPECT_EQ(*cursor, '\0');
        } else {
            // A failed parse must leave the cursor where it started.
            EXPECT_EQ(cursor, buffer.data());
        }
        return tree;
    }

    // The names of the tree's quantities: "v:<node>" or "i:<source>".
    static std::vector<std::string> quantities(const IFparseTree* tree)
    {
        std::vector<std::string> names;
        // Quantities are indexed from 0 to quantities() minus 1, in order of first appearance in
        // the text.
        for (int32_t i = 0; i < tree->quantities(); ++i) {
            int32_t kind = 0;
            IFvalue what {};
            EXPECT_TRUE(tree->quantity(i, &kind, &what));
            // IF_NODE carries a node whose name is read, IF_REAL stands for time, and anything
            // else is a source whose name is in uValue.
            names.push_back(kind == IF_NODE ? std::string("v:") + what.nValue->name
                    : kind == IF_REAL       ? std::string("time")
                                            : std::string("i:") + what.uValue);
        }
        int32_t kind = 0;
        // Asking for the index one past the end must return false; the null value pointer shows
        // that it is not written in that case.
        EXPECT_FALSE(tree->quantity(tree->quantities(), &kind, nullptr));
        return names;
    }

    IFsimulator descriptor {};
    INPtables* table = nullptr;
};

// One row of the value test: a text, the values fed to its quantities, the value expected from
// them and, optionally, the exact slopes.
struct ValueCase {
    const char* text;
    std::vector<double> at; // the quantity values, in order of first appearance
    double value;
    // A row with no slopes is still checked against central differences for each quantity.
    std::vector<double> slopes; // exact derivatives; empty: checked against differences only
};

} // namespace

// For each text, parses it, evaluates it with and without slopes, and compares the slopes with
// exact values where given and with central differences for every quantity.
TEST_F(Expressions, ValuesAndExactDerivatives)
{
    const double e = std::exp(1.0);
    // Several rows fix the precedence. "2^3^2" gives 64, which is (2^3)^2, so ^ groups left to
    // right. "-2^2" gives -4, so unary minus binds looser than ^. Powers take the magnitude of the
    // base: v(a)^3 at -2 is |−2|^3 = 8, with slope 3·x·|x| = -12. For the tests against zero at 0,
    // eq0, ge0 and le0 hold, which gives 1 + 16 + 32 = 49. At 0.25, ne0, gt0 and ge0 hold, which
    // gives 2 + 4 + 16 = 22.
    const ValueCase cases[] = {
        { "2*3+4", {}, 10, {} },
        { "1k*2 - 1e3", {}, 1000, {} },
        { "2.5meg/.5", {}, 5e6, {} },
        { "-1.5e-06 + 1e+06*1e-12", {}, -0.5e-6, {} },
        { "10uF + 0", {}, 10e-6, {} },
        { "-2^2", {}, -4, {} },
        { "2^3^2", {}, 64, {} },
        { "2**3 * 2", {}, 16, {} },
        { "2^-1", {}, 0.5, {} },
        { "0.5+-2*3", {}, -5.5, {} },
        { "v(a)*v(b)", { 3, 4 }, 12, { 4, 3 } },
        { "V(a, b)", { 3, 4 }, -1, { 1, -1 } },
        { "v(a)/v(b)", { 3, 4 }, 0.75, { 0.25, -3.0 / 16 } },
        { "v(a)^2 - 2*v(a)", { 3 }, 3, { 4 } },
        { "v(a)**v(b)", { 2, 3 }, 8, { 12, 8 * std::log(2.0) } },
        { "-v(a)^2", { 3 }, -9, { -6 } },
        { "v(a)+v(a)", { 1.5 }, 3, { 2 } },
        { "exp(v(a))", { 1 }, e, { e } },
        { "ln(v(a))", { e }, 1, { 1 / e } },
        { "log(v(a))", { e }, 1, { 1 / e } },
        { "log10(v(a))", { 100 }, 2, { 1 / (100 * std::log(10.0)) } },
        { "sqrt(v(a))", { 4 }, 2, { 0.25 } },
        { "abs(v(a))", { -2 }, 2, { -1 } },
        { "u(v(a)) + uramp(v(a))", { 2 }, 3, { 1 } },
        { "u(v(a)) + uramp(v(a))", { -2 }, 0, { 0 } },
        { "sin(v(a))*cos(v(a)) + tan(v(a))", { 0.3 }, std::sin(0.3) * std::cos(0.3) + std::tan(0.3), {} },
        { "asin(v(a)) + acos(v(a)) + atan(v(a))", { 0.3 }, std::asin(0.3) + std::acos(0.3) + std::atan(0.3),
            {} },
        { "sinh(v(a)) + cosh(v(a)) + TANH(v(a))", { 0.3 }, std::sinh(0.3) + std::cosh(0.3) + std::tanh(0.3),
            {} },
        { "asinh(v(a)) + acosh(v(b)) + atanh(v(a))", { 0.3, 2 },
            std::asinh(0.3) + std::acosh(2) + std::atanh(0.3), {} },
        { "2*i(vsense) + v(out)", { 1e-3, 5 }, 5.002, { 2, 1 } },
        { "v(a)*time", { 3, 2e-3 }, 6e-3, { 2e-3, 3 } },
        { "((v(a)))", { 7 }, 7, { 1 } },
        { "v(a)*v(b)*v(c) / (1 + v(a)^2)", { 0.5, 2, 3 }, 2.4, {} },
        // Powers are of the magnitude; pwr and pwrs keep the sign.
        { "v(a)^3", { -2 }, 8, { -12 } },
        { "(-8)^(1/3)", {}, 2, {} },
        { "pow(v(a), 2) * 1m + pwr(v(b), 1.5)", { -2, -4 }, 4e-3 - 8, { -4e-3, 3 } },
        { "pwrs(v(a), 2) + pow(2, v(b))", { -3, 3 }, -1, { 6, 8 * std::log(2.0) } },
        // Selections, comparisons and logic: the slope is the chosen arm's.
        { "v(a) > 0.5 ? 5 : 0", { 0.7 }, 5, { 0 } },
        { "v(a) > 0 ? v(a)^2 : -v(a)", { 3 }, 9, { 6 } },
        { "v(a) > 0 ? v(a)^2 : -v(a)", { -2 }, 2, { -1 } },
        { "ternary_fcn(v(a) > 0, v(a), 2*v(a))", { -1 }, -2, { 2 } },
        { "v(a) > 0 ? 1 : v(b) > 0 ? v(b) : 3*v(b)", { -1, -2 }, -6, { 0, 3 } },
        { "(v(a) >= 1) && (v(b) < 2)", { 1.5, 1.5 }, 1, { 0, 0 } },
        { "(v(a) >= 1) && (v(b) < 2)", { 1.5, 2.5 }, 0, { 0, 0 } },
        { "v(a) == 1 || !v(b)", { 2, 0 }, 1, { 0, 0 } },
        { "(v(a) != 1) + (v(a) <> 2) + (v(a) <= 2) + (v(a) > 2)", { 2 }, 2, { 0 } },
        { "1 + 2 > 2 == 1", {}, 1, {} },
        { "1 ? 2 : 0 ? 3 : 4", {}, 2, {} },
        { "0 ? 2 : 0 ? 3 : 4", {}, 4, {} },
        { "0 || 1 && 0", {}, 0, {} },
        // Functions of two and three arguments.
        { "min(max(v(a), 0), 5)", { 3 }, 3, { 1 } },
        { "min(max(v(a), 0), 5)", { 7 }, 5, { 0 } },
        { "max(v(a), v(b))", { 1, 2 }, 2, { 0, 1 } },
        { "atan2(v(a), v(b))", { 1, 2 }, std::atan2(1, 2), { 0.4, -0.2 } },
        { "limit(v(a), 0, 1)", { 0.4 }, 0.4, { 1 } },
        { "limit(v(a), v(b), v(c))", { 5, 3, 1 }, 3, { 0, 1, 0 } },
        { "limit(v(a), v(b), v(c))", { 0, 3, 1 }, 1, { 0, 0, 1 } },
        // Steps, ramps, rounding and the rest of one argument.
        { "sgn(v(a)) * floor(v(b)) + ceil(1.5)", { -0.5, 2.7 }, 0, { 0, 0 } },
        { "int(v(a)) + nint(v(b)) + nint(-2.5)", { -2.7, 2.4 }, -2, { 0, 0 } },
        { "u(0) + uramp(-1) + u2(v(a))", { 0.3 }, 0.8, { 1 } },
        { "u2(v(a))", { 2 }, 1, { 0 } },
        // The reference's tests against zero.
        { "eq0(0) + 2*ne0(0) + 4*gt0(0) + 8*lt0(0) + 16*ge0(0) + 32*le0(0)", {}, 49, {} },
        { "eq0(v(a)) + 2*ne0(v(a)) + 4*gt0(v(a)) + 8*lt0(v(a)) + 16*ge0(v(a)) + 32*le0(v(a))", { 0.25 }, 22,
            { 0 } },
        { "eq0(v(a)) + 2*ne0(v(a)) + 4*gt0(v(a)) + 8*lt0(v(a)) + 16*ge0(v(a)) + 32*le0(v(a))", { -0.25 }, 42,
            { 0 } },
        { "log10(v(a)) + log(v(b))", { 1000, e }, 4, { 1 / (1000 * std::log(10.0)), 1 / e } },
        { "sqr(v(a)) + arctan(v(a))", { 2 }, 4 + std::atan(2), { 4.2 } },
        { "v(a) % 3 + v(b) \\ 2", { 7.5, -7 }, 4.5, { 1, 0 } },
        { "pi + e", {}, std::numbers::pi + e, {} },
        // pwl runs straight through its points and on along its end segments.
        { "pwl(v(a), 0, 0, 1, 2, 2, 3)", { 0.3 }, 0.6, { 2 } },
        { "pwl(v(a), 0, 0, 1, 2, 2, 3)", { 1.5 }, 2.5, { 1 } },
        { "pwl(v(a), 0, 0, 1, 2, 2, 3)", { 3 }, 4, { 1 } },
        { "pwl(v(a), -1, 0, 1, 2*2, 2, -3)", { -2 }, -2, { 2 } },
        { "pwl(v(a), 1, 7)", { 5 }, 7, { 0 } },
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        IFparseTree* tree = parse(c.text);
        ASSERT_NE(tree, nullptr);
        // The tree must hold exactly one quantity per entry of at, in the same order of first
        // appearance.
        ASSERT_EQ(tree->quantities(), static_cast<int32_t>(c.at.size()));
        double value = 0;
        // Each slope starts at -99, so a slot that eval never writes shows up as a mismatch.
        std::vector<double> slopes(c.at.size(), -99);
        ASSERT_TRUE(tree->eval(c.at.data(), &value, slopes.data()));
        // The tolerance is relative above magnitude 1 and absolute below it.
        EXPECT_NEAR(value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
        double alone = 0;
        // Evaluating without a slope array must give the very same value, bit for bit.
        ASSERT_TRUE(tree->eval(c.at.data(), &alone, nullptr));
        EXPECT_EQ(alone, value);
        for (std::size_t i = 0; i < c.slopes.size(); ++i)
            EXPECT_NEAR(slopes[i], c.slopes[i], 1e-12 * std::max(1.0, std::fabs(c.slopes[i])))
                << "quantity " << i;
        // Every derivative agrees with a central difference.
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            std::vector<double> up = c.at, down = c.at;
            // The step grows with the point's magnitude: at 100 it is 1e-4, and at 0.3 it is 1e-6.
            const double h = 1e-6 * std::max(1.0, std::fabs(c.at[i]));
            up[i] += h;
            down[i] -= h;
            double above = 0, below = 0;
            ASSERT_TRUE(tree->eval(up.data(), &above, nullptr));
            ASSERT_TRUE(tree->eval(down.data(), &below, nullptr));
            // The looser 1e-5 tolerance allows for the truncation and rounding error of the
            // difference quotient; the steps are small enough that none of the rows crosses a
            // switch point.
            EXPECT_NEAR(slopes[i], (above - below) / (2 * h), 1e-5 * std::max(1.0, std::fabs(slopes[i])))
                << "quantity " << i;
        }
    }
}

// Checks that exp, ln and log10 give large finite results where the true value would overflow or
// be infinite. exp(300) clamps both value and slope to 1e99, while exp(227) is still exact. ln at
// 0 gives -1e99 with slope 1e32, and log10's slope is that one divided by ln 10.
TEST_F(Expressions, BoundedFunctionsAtTheEndsOfTheirRange)
{
    // exp beyond its bound, ln and log10 at 0 give large finite values and slopes, so a first
    // iterate does not fail.
    const struct {
        const char* text;
        double at, value, slope;
    } cases[] = {
        { "exp(v(a))", 300, 1e99, 1e99 },
        { "exp(v(a))", 227, std::exp(227.0), std::exp(227.0) },
        { "ln(v(a))", 0, -1e99, 1e32 },
        { "log10(v(a))", 0, -1e99, 1e32 / std::log(10.0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IFparseTree* tree = parse(c.text);
        ASSERT_NE(tree, nullptr);
        double value = 0, slope = 0;
        // A single quantity is passed as a pointer to the case's own at.
        ASSERT_TRUE(tree->eval(&c.at, &value, &slope));
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_DOUBLE_EQ(slope, c.slope);
    }
}

// The same texts are evaluated in both dialects, which differ on the sign rules of pow and pwr and
// on the ends of ranges. In the behavioural dialect, pow(-2, 3) takes the magnitude and gives 8,
// while pwr keeps the sign and gives -8; the parameter dialect swaps the two. The parameter
// dialect also refuses pow(-2, 0.5) and ln(0), and it gives the true exp(300) instead of the
// clamp.
TEST_F(Expressions, ParametersReadPowAndPwrAndTheEndsOfRangesTheirOwnWay)
{
    using Dialect = mavro::Expression::Dialect;
    const struct {
        const char* text;
        // NAN marks a case where eval must return false.
        double behavioural, parameter; // NAN: no value
    } cases[] = {
        { "pow(-2, 3)", 8, -8 },
        { "pwr(-2, 3)", -8, 8 },
        { "pow(-2, 0.5)", std::sqrt(2.0), NAN },
        { "(-2)^3 + (-2)**3", 16, 16 },
        { "log(100)", std::log(100.0), std::log(100.0) },
        { "exp(300)", 1e99, std::exp(300.0) },
        { "ln(0)", -1e99, NAN },
        { "max(1, 2) * pwr(2, 3)", 16, 16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const Dialect dialect : { Dialect::Behavioural, Dialect::Parameter }) {
            const double expected = dialect == Dialect::Behavioural ? c.behavioural : c.parameter;
            mavro::ParseError error;
            auto expression = mavro::parseexpression(c.text, nullptr, nullptr, &error, dialect);
            ASSERT_NE(expression, nullptr) << error.message;
            double value = 0;
            // eval must succeed exactly when a value is expected.
            EXPECT_EQ(expression->eval(nullptr, &value, nullptr), !std::isnan(expected));
            if (!std::isnan(expected)) {
                EXPECT_DOUBLE_EQ(value, expected);
            }
        }
    }
    // A parameter's lone '=' compares; it reads no quantities.
    mavro::ParseError error;
    // In the parameter dialect a lone '=' is a comparison, so 1 = 1 is true and the selection
    // gives 2.
    auto equal = mavro::parseexpression("1 = 1 ? 2 : 3", nullptr, nullptr, &error, Dialect::Parameter);
    ASSERT_NE(equal, nullptr);
    double value = 0;
    EXPECT_TRUE(equal->eval(nullptr, &value, nullptr));
    EXPECT_EQ(value, 2);
    // Without a dialect argument the same comparison is refused.
    EXPECT_EQ(mavro::parseexpression("1 = 1", nullptr, nullptr, &error), nullptr);
    // A parameter has no circuit quantities, so node voltages, source currents and time are all
    // refused.
    for (const char* text : { "v(a)", "i(v1)", "2*time" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(mavro::parseexpression(text, nullptr, nullptr, &error, Dialect::Parameter), nullptr);
    }
}

// The smoothed table of outside decks' TABLE sources. Values and slopes are ngspice-39's for E
// sources "table {v(in)} = ..." of the same points, read by .op and by the real part of an .ac
// gain at each input (set numdgt=12).
TEST_F(Expressions, SmoothTablesRoundTheirCornersAndStayFlatBeyondTheirEnds)
{
    // Three points: the end corners round over a tenth of the end segment, the inner one over a
    // tenth of the shorter segment beside it.
    const char* even = "smoothtable(v(a), 0, 0, 1, 2, 2, 3)";
    // Segments of 1, 0.5 and 1.5: the corner at 0 rounds over ±0.05, the one at 2 over ±0.15.
    const char* uneven = "smoothtable(v(a), -1, 0.5, 0, 0, 0.5, 1, 2, 1.5)";
    // A repeated x steps there, to the later point's value.
    const char* stepping = "smoothtable(v(a), 0, 0, 1, 1, 1, 2, 2, 3)";
    // For the even table, the corner at x = 0 is a parabola whose slope runs linearly from 0 at
    // -0.1 to 2 at 0.1. Its value is 5·(x + 0.1)², which gives 0.0125 with slope 0.5 at -0.05, and
    // 0.05 with slope 1 at 0. Past the corner, 0.3 lies on the straight segment, which gives 0.6.
    const struct {
        const char* text;
        double at;
        double value;
        double slope;
    } cases[] = {
        { even, -2, 0, 0 },
        { even, -0.1, 0, 0 },
        { even, -0.05, 0.0125, 0.5 },
        { even, 0, 0.05, 1 },
        { even, 0.04, 0.098, 1.4 },
        { even, 0.3, 0.6, 2 },
        { even, 1, 1.975, 1.5 },
        { even, 1.04, 2.031, 1.3 },
        { even, 1.5, 2.5, 1 },
        { even, 1.95, 2.94375, 0.75 },
        { even, 2, 2.975, 0.5 },
        { even, 2.1, 3, 0 },
        { even, 5, 3, 0 },
        { uneven, -2, 0.5, 0 },
        { uneven, -1.05, 0.496875, -0.125 },
        { uneven, -1, 0.4875, -0.25 },
        { uneven, -0.5, 0.25, -0.5 },
        { uneven, -0.02, 0.02125, 0.25 },
        { uneven, 0.02, 0.05125, 1.25 },
        { uneven, 0.5, 0.9791666666667, 1.166666666667 },
        { uneven, 0.52, 0.9991666666667, 0.8333333333333 },
        { uneven, 1.5, 1.333333333333, 0.3333333333333 },
        { uneven, 1.9, 1.465277777778, 0.2777777777778 },
        { uneven, 2.1, 1.498611111111, 0.05555555555556 },
        { uneven, 2.2, 1.5, 0 },
        { stepping, -0.05, 0.00625, 0.25 },
        { stepping, 0.45, 0.45, 1 },
        { stepping, 1, 2, 1 },
        { stepping, 1.04, 2.04, 1 },
        { stepping, 2, 2.975, 0.5 },
        // One point is its value everywhere.
        { "smoothtable(v(a), 1, 7)", 5, 7, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.at));
        IFparseTree* tree = parse(c.text);
        ASSERT_NE(tree, nullptr);
        double value = 0;
        double slope = 0;
        ASSERT_TRUE(tree->eval(&c.at, &value, &slope));
        // The tolerance is absolute, because the reference values are given to about twelve or
        // thirteen digits.
        EXPECT_NEAR(value, c.value, 1e-12);
        EXPECT_NEAR(slope, c.slope, 1e-12);
    }

    // Equal x at an end leave the table flat beyond it: ngspice's slope there is 0/0, a NaN that
    // fails its run.
    IFparseTree* ends = parse("smoothtable(v(a), 0, 0, 0, 2, 2, 4, 2, 5)");
    ASSERT_NE(ends, nullptr);
    for (const auto& [at, expected] :
        { std::pair { -1.0, 0.0 }, { 0.5, 2.5 }, { 1.0, 3.0 }, { 2.0, 5.0 }, { 3.0, 5.0 } }) {
        double value = 0;
        double slope = -1;
        ASSERT_TRUE(ends->eval(&at, &value, &slope));
        EXPECT_EQ(value, expected) << at;
        // The slope is 1 only strictly inside (0, 2); at the steps and beyond them it is 0.
        EXPECT_EQ(slope, at > 0 && at < 2 ? 1 : 0) << at;
    }

    // Of a constant the table folds to its value.
    mavro::ParseError error;
    // With a constant input the whole table becomes one entry, equal to the even table's value at
    // 1.
    auto folded = mavro::parseexpression("smoothtable(1, 0, 0, 1, 2, 2, 3)", nullptr, table, &error);
    ASSERT_NE(folded, nullptr);
    EXPECT_EQ(folded->size(), 1u);
    double value = 0;
    ASSERT_TRUE(folded->eval(nullptr, &value, nullptr));
    EXPECT_DOUBLE_EQ(value, 1.975);

    // Each malformed table is refused with its own message.
    for (const auto& [text, message] : {
             std::pair { "smoothtable(v(a))", "smoothtable takes its points as pairs of x and y" },
             { "smoothtable(v(a), 0, 0, 1)", "smoothtable takes its points as pairs of x and y" },
             { "smoothtable(v(a), 1, 0, 0, 1)", "the x of smoothtable's points must not descend" },
             { "smoothtable(v(a), 0, v(b))", "the points of smoothtable are constants" },
         }) {
        EXPECT_EQ(mavro::parseexpression(text, nullptr, table, &error), nullptr) << text;
        // The " at column N" tail is cut off, so only the body of the message is compared.
        EXPECT_EQ(error.message.substr(0, error.message.find(" at column")), message);
    }
}

TEST_F(Expressions, QuantitiesAreNodesAndSourcesOncePerName)
{
    // Quoted names keep their spaces, and V(x, y) names two nodes. v(1:mid) repeats a node and
    // time appears twice, so each adds nothing new. That leaves seven quantities from nine
    // mentions.
    IFparseTree* tree = parse(
        "v(\"Net Name\") + V(1:mid, $0000002a) * i(b1#ab) - v(1:mid) + i(\"P#AB\") + v(0) + time*TIME");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(quantities(tree),
        (std::vector<std::string> {
            "v:Net Name", "v:1:mid", "v:$0000002a", "i:b1#ab", "i:P#AB", "v:0", "time" }));

    // The nodes are the engine's: a card naming the same node later, in any case, finds the same one.
    int32_t kind = 0;
    IFvalue what {}, later {};
    tree->quantity(0, &kind, &what);
    // The same name in another case finds the node object made for the first tree.
    IFparseTree* again = parse("v(\"net name\")");
    ASSERT_NE(again, nullptr);
    again->quantity(0, &kind, &later);
    EXPECT_EQ(later.nValue, what.nValue);
    // The first node made in this test is numbered 1, because TearDown cleared the store after the
    // last test.
    EXPECT_EQ(what.nValue->number, 1);
    // Index 5 is v(0), which is the ground node.
    tree->quantity(5, &kind, &what);
    EXPECT_EQ(what.nValue->number, 0);
}

// Checks that constant parts of a text are reduced to single entries, and that the size counts the
// entries that remain.
TEST_F(Expressions, ConstantsAreFolded)
{
    mavro::ParseError error;
    auto folded = mavro::parseexpression("2*3*(4+1)*v(a) + sqrt(16)", nullptr, table, &error);
    ASSERT_NE(folded, nullptr);
    // 2*3*(4+1) becomes 30 and sqrt(16) becomes 4, while the product with v(a) stays.
    EXPECT_EQ(folded->size(), 5u); // 30, v(a), *, 4, +
    // Selections, comparisons, functions of several arguments and pwl of constants fold too.
    for (const char* text : { "1 > 0 ? 2 : sqrt(-1)", "limit(5, 0, 1) + min(2, 3) * atan2(1, 1)",
             "pwl(2, 0, 0, 1, 1) == 2 && !0" }) {
        SCOPED_TRACE(text);
        auto constant = mavro::parseexpression(text, nullptr, table, &error);
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->size(), 1u);
    }
    // Each arm folds on its own: 2*3 becomes 6 and -(4) becomes -4, while the condition on v(a)
    // stays.
    auto arms = mavro::parseexpression("v(a) > 1 ? 2*3 : -(4)", nullptr, table, &error);
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->size(), 6u); // v(a), 1, >, 6, -4, select
    // A constant condition keeps only the arm it chooses.
    for (const char* text : { "2 > 1 ? 3*v(a) + v(b)^2 : sqrt(v(a))", "0 ? ln(v(a)) : 3*v(a) + v(b)^2" }) {
        SCOPED_TRACE(text);
        auto chosen = mavro::parseexpression(text, nullptr, table, &error);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->size(), 7u); // 3, v(a), *, v(b), 2, ^, +
        // At a = 2 and b = 3 the arm gives 6 + 9 = 15, with slopes 3 and 2·3 = 6.
        const double at[] = { 2, 3 };
        double value = 0, slopes[2] = {};
        ASSERT_TRUE(chosen->eval(at, &value, slopes));
        EXPECT_EQ(value, 15);
        EXPECT_EQ(slopes[0], 3);
        EXPECT_EQ(slopes[1], 6);
    }
    // A constant that is not finite stays for eval to refuse.
    auto infinite = mavro::parseexpression("1/0 + v(a)", nullptr, table, &error);
    ASSERT_NE(infinite, nullptr);
    double value = 0, at = 1;
    EXPECT_FALSE(infinite->eval(&at, &value, nullptr));
}

// The ddt calls of a behavioural expression take their values from the caller, inner calls first,
// without a slope; without a caller each gives 0. A constant's is 0 and no call; parameters know none.
TEST_F(Expressions, DdtCallsTakeTheCallersValues)
{
    // Records each call and returns 10 times one more than its index: 10 for call 0 and 20 for
    // call 1.
    struct Calls final : IFddt {
        double ddt(int32_t call, double argument) override
        {
            seen.emplace_back(call, argument);
            return 10.0 * (call + 1);
        }
        std::vector<std::pair<int32_t, double>> seen;
    };
    // ddt(3) is a constant, so it counts as no call; only the two ddt calls on quantities are
    // numbered.
    IFparseTree* tree = parse("2*ddt(v(a)*ddt(v(b))) + v(a) + ddt(3)");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->ddtcalls(), 2);
    const double at[] = { 3, 4 };
    double value = 0, slopes[2] = {};
    Calls calls;
    // The inner call comes first as call 0 with v(b) = 4 and returns 10. The outer call is call 1
    // with 3·10 = 30 and returns 20. The value is 2·20 + 3 + 0 = 43.
    ASSERT_TRUE(tree->eval(at, &value, slopes, calls));
    EXPECT_EQ(calls.seen, (std::vector<std::pair<int32_t, double>> { { 0, 4 }, { 1, 30 } }));
    EXPECT_EQ(value, 43);
    // The ddt results carry no slope, so only the plain v(a) term contributes, which gives slopes
    // 1 and 0.
    EXPECT_EQ(slopes[0], 1);
    EXPECT_EQ(slopes[1], 0);
    // Without a caller every ddt gives 0, which leaves just v(a) = 3.
    ASSERT_TRUE(tree->eval(at, &value, slopes));
    EXPECT_EQ(value, 3);

    mavro::ParseError error;
    // The parameter dialect has no ddt and names it as an unknown function.
    EXPECT_EQ(mavro::parseexpression("ddt(1)", nullptr, table, &error, mavro::Expression::Dialect::Parameter),
        nullptr);
    EXPECT_EQ(error.message, "unknown function 'ddt' at column 1");
}

TEST_F(Expressions, DomainErrorsAreRefused)
{
    // Each text is refused at its point. A refused inner value refuses the whole expression, even
    // under u(), or when it is multiplied by 0, or when it is reached through the chosen arm of a
    // selection. sqrt at 0 and v(a)^-0.5 at 0 are refused for their infinite slope or value.
    const std::pair<const char*, double> cases[] = {
        { "ln(v(a))", -1 },
        { "log10(v(a))", -1 },
        { "sqrt(v(a))", -1 },
        { "sqrt(v(a))", 0 },
        { "1/v(a)", 0 },
        { "acos(v(a))", 1 },
        { "asin(v(a))", 2 },
        { "atanh(v(a))", 1 },
        { "acosh(v(a))", 0.5 },
        { "v(a)^-0.5", 0 },
        { "u(ln(v(a)))", -1 },
        { "(ln(v(a)) > 0) * 0", -1 },
        { "v(a) >= 0 ? 1 : sqrt(v(a))", -1 },
        { "atan2(v(a), 0)", 0 },
    };
    for (const auto& [text, at] : cases) {
        SCOPED_TRACE(text);
        IFparseTree* tree = parse(text);
        ASSERT_NE(tree, nullptr);
        double value = 0, slope = 0;
        EXPECT_FALSE(tree->eval(&at, &value, &slope));
    }
    // At the edge of a domain a finite value with a finite slope is fine.
    IFparseTree* tree = parse("v(a)^2 + v(a)^0 + abs(v(a))");
    double at = 0, value = 0, slope = 0;
    EXPECT_TRUE(tree->eval(&at, &value, &slope));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(slope, 0);
}

TEST_F(Expressions, TextsThatDoNotReadGiveACodeAndNoTree)
{
    // Covers empty and blank text, unbalanced or stray parentheses, unknown names and functions,
    // bad argument counts, an overflowing number, incomplete selections and malformed pwl points.
    const char* cases[] = { "", "   ", "2*", "(1", "1)", "2 3", "foo(1)", "abc", "v()", "v(a", "v(a,)",
        "v(\"a)", "i(a,b)", "1e999", "2*/3", "sin 1", "v(a))", "--", "#", "1,2", "1 ? 2",
        "1 ? 2 : ", "a ? 1 : 2", "1 = 1", "1 === 1", "1 & 2", "min(1)", "sin(1, 2)", "limit(1, 2)",
        "ternary_fcn(1, 2)", "pwl(v(a))", "pwl(v(a), 0, 0, 1)", "pwl(v(a), 1, 0, 0, 1)",
        "pwl(v(a), 0, 0, 0, 1)", "pwl(v(a), v(b), 0)", "2^" };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        int code = 0;
        // parse also checks that each refusal leaves the cursor where it started.
        EXPECT_EQ(parse(text, &code), nullptr);
        EXPECT_EQ(code, E_SYNTAX);
    }
    mavro::ParseError error;
    EXPECT_EQ(mavro::parseexpression("2*foo(v(a))", nullptr, table, &error), nullptr);
    // Columns count from 1 and point at the start of the unknown name.
    EXPECT_EQ(error.message, "unknown function 'foo' at column 3");
    EXPECT_EQ(mavro::parseexpression("max(v(a), 1, 2)", nullptr, table, &error), nullptr);
    // The argument count is reported at column 16, one past the closing parenthesis of the
    // 15-character text.
    EXPECT_EQ(error.message, "max takes 2 arguments at column 16");

    // A node the engine refuses gives the engine's code.
    int code = 0;
    // newnode refuses this one name, and its E_NOTFOUND comes back unchanged instead of E_SYNTAX.
    EXPECT_EQ(parse("v($000000ff)", &code), nullptr);
    EXPECT_EQ(code, E_NOTFOUND);

    // Nesting beyond the parser's depth is refused, not followed down the stack.
    EXPECT_EQ(parse(std::string(100000, '(') + "1" + std::string(100000, ')'), &code), nullptr);
    EXPECT_EQ(parse(std::string(100000, '-') + "1", &code), nullptr);
    EXPECT_EQ(parse(std::string(100000, '!') + "1", &code), nullptr);
    EXPECT_EQ(parse("2^" + std::string(100000, '-') + "1", &code), nullptr);
    std::string chain;
    for (int i = 0; i < 100000; ++i)
        chain += "1 ? 1 : ";
    EXPECT_EQ(parse(chain + "1", &code), nullptr);
    // Nesting 200 deep is within the limit and still parses.
    EXPECT_NE(parse(std::string(200, '(') + "1" + std::string(200, ')')), nullptr);

    char* none = nullptr;
    IFparseTree* tree = nullptr;
    // A null text pointer is refused with E_BADVALUE, not E_SYNTAX.
    EXPECT_EQ(INPgetTree(&none, &tree, nullptr, table), E_BADVALUE);
}

TEST_F(Expressions, LongExpressionsEvaluate)
{
    // Builds v(a) followed by 200 terms v(a)*i, for i from 0 to 199, to check that a long flat sum
    // evaluates.
    std::string text = "v(a)";
    for (int i = 0; i < 200; ++i)
        text += "+v(a)*" + std::to_string(i);
    IFparseTree* tree = parse(text);
    ASSERT_NE(tree, nullptr);
    double at = 2, value = 0, slope = 0;
    ASSERT_TRUE(tree->eval(&at, &value, &slope));
    // The expression is linear in v(a), so its slope is 1 + (0 + … + 199) = 19901 and its value at
    // 2 is twice that.
    EXPECT_EQ(slope, 1 + 199 * 200 / 2);
    EXPECT_EQ(value, 2 * slope);
}
