// The control language of a deck's .control block: variables, vectors, substitution, echo, the flow
// commands, and alter between analyses, against the reference's output of the same blocks.
#include "host/deckrun/alter.h"
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using decktest::Result;
using decktest::rundeck;

// A control block and what the reference's echo commands print for it.
struct Script {
    const char* block;
    const char* printed;
};

Result runscript(const std::string& block)
{
    return rundeck("control script\nv1 1 0 1\nr1 1 0 1k\n.control\n" + block + ".endc\n.end\n");
}

TEST(ControlCards, ScriptsEchoAsTheReferencesDo)
{
    const Script scripts[] = {
        { "foreach v 1 two 3.5\necho got $v\nend\n", "got 1\ngot two\ngot 3.5\n" },
        // Indices count from 1; a range's words, the count of words and whether a variable is set.
        { "set l = ( a b c d )\necho $l[2] $l[2-3] $l[3-] $#l $?l $?nothere\n", "b b c c d 4 1 0\n" },
        // A number set is kept as the language prints it; quotes hold a word's blanks.
        { "set x = 1k\nset y = 2.50\nset s = \"two words\"\necho $x $y $s\n", "1000 2.5 two words\n" },
        { "let a = 3\nlet b = a*a/2 + 1e-6\necho $&a $&b\n", "3 4.5\n" },
        { "let i = 0\nwhile i < 10\nlet i = i + 1\nif i = 3\ncontinue\nend\nif i ge 5\nbreak\nend\n"
          "echo i $&i\nend\n",
            "i 1\ni 2\ni 4\n" },
        { "let n = 7\ndowhile n <> 7\necho once $&n\nend\n", "once 7\n" },
        { "let k = 2\nif k > 1 and k < 3\necho inside\nelse\necho outside\nend\n"
          "if not (k = 2)\necho wrong\nelse\necho right\nend\n",
            "inside\nright\n" },
        // The aliases of "end", and "begin".
        { "begin\necho in\nendif\nforeach v a\necho $v\nendforeach\n", "in\na\n" },
        { "let a = 5\nlet z = 0\nif a >< z & ~ z\necho yes\nend\nif z | z\necho no\nend\n", "yes\n" },
        // Braces go; quotes do not keep a '$' from substitution.
        { "set w = abc\necho pre{$w}post '$w' \"$w\"\n", "preabcpost abc abc\n" },
        // A variable that is not set drops out of the line; quit ends the block.
        { "repeat 2\necho twice\nend\necho $missing here\nquit\necho never\n", "twice\ntwice\nhere\n" },
        // An empty list drops out; a list's words go in where it stands.
        { "set e = ( )\nset l = ( $e x y )\necho $e $l end\nset l = ( $l z )\necho $l[3]\n", "x y end\nz\n" },
    };
    for (const Script& script : scripts) {
        const Result r = runscript(script.block);
        EXPECT_EQ(r.status, 0) << script.block << r.err;
        EXPECT_EQ(r.out, script.printed) << script.block;
    }
}

TEST(ControlCards, ProblemsAreWarnedAndTheBlockGoesOn)
{
    const Result r
        = runscript("echo $missing\nlet x = nosuch + 1\nif 1\necho open\nend\nend\nforeach v 1\necho $v\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // An echo of nothing prints an empty line; a block not closed never runs.
    EXPECT_EQ(r.out, "\nopen\n");
    for (const char* warning : { "line 5: missing: no such variable", "line 6: let x:",
             "line 10: \"end\" closes no block", "line 11: a block is not closed by \"end\"" })
        EXPECT_NE(r.err.find(warning), std::string::npos) << warning << "\n" << r.err;
}

TEST(ControlCards, ABlockThatOnlyEchoesRunsNoAnalysis)
{
    // The reference prints the lines and ends without an analysis.
    const Result r = rundeck("echo only\n.control\nset n = 2\nrepeat $n\necho line\nend\n.endc\n.end\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "line\nline\n");
}

// The tables the runner printed, each its rows of numbers.
std::vector<std::vector<std::vector<double>>> tables(const std::string& out)
{
    std::vector<std::vector<std::vector<double>>> list;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        if (!std::isdigit(static_cast<unsigned char>(line[0])) && line[0] != '-') {
            list.emplace_back();
            continue;
        }
        std::istringstream numbers(line);
        std::vector<double>& row = list.back().emplace_back();
        for (double value; numbers >> value;)
            row.push_back(value);
    }
    return list;
}

TEST(ControlCards, AlterChangesDevicesAndModelsBetweenAnalyses)
{
    const std::vector<std::vector<std::vector<double>>> printed
        = tables(decktest::runbeside("control_alter.cir"));
    ASSERT_EQ(printed.size(), 3u);
    // v(2) and v(3) of each operating point, as the reference prints them.
    const double expected[3][2] = { { 0.5, 6.294408e-01 }, { 0.75, 6.294408e-01 }, { 0.5, 5.171734e-01 } };
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(printed[k].size(), 1u);
        EXPECT_NEAR(printed[k][0][1], expected[k][0], 1e-6) << k;
        EXPECT_NEAR(printed[k][0][2], expected[k][1], 1e-6) << k;
    }
}

TEST(ControlCards, AnalysesTakeTheBlocksValues)
{
    // The step and stop time come from a .csparam value through "let" and "$&"; the second run's
    // source has the frequency "alter" gave it.
    const std::vector<std::vector<std::vector<double>>> printed
        = tables(decktest::runbeside("control_tran.cir"));
    ASSERT_EQ(printed.size(), 2u);
    const double last[2] = { -0.450685708, -0.486505223 }; // v(2) at 1 ms
    for (std::size_t k = 0; k < 2; ++k) {
        ASSERT_FALSE(printed[k].empty());
        EXPECT_DOUBLE_EQ(printed[k].back()[0], 1e-3);
        EXPECT_NEAR(printed[k].back()[2], last[k], 1e-5) << k;
    }
}

TEST(ControlCards, AnalysisCardsReadQuotedExpressions)
{
    const Result r = rundeck("quoted stop time\n.param tend=2m\nv1 1 0 1\nr1 1 2 1k\nc1 2 0 1u\n.tran "
                             "'tend/10' 'tend'\n.print tran v(2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_DOUBLE_EQ(r.rows().back()[0], 2e-3);
}

TEST(ControlCards, AlterReadsItsForms)
{
    struct Form {
        const char* text;
        const char* name; // null: refused
        const char* parameter;
        std::vector<double> values;
    };
    const Form forms[] = {
        { " @v1[sin] [ 0 1 2k ]", "v1", "sin", { 0, 1, 2e3 } },
        { " @r1[resistance]=5k", "r1", "resistance", { 5e3 } },
        { " r1 resistance 5k", "r1", "resistance", { 5e3 } },
        { " r1 = 5k", "r1", "", { 5e3 } },
        { " vco 0.5", "vco", "", { 0.5 } },
        { " r1 resistance 1 2", nullptr, "", {} },
        { " @v1[pulse] = [ 0 1", nullptr, "", {} },
        { " r1 resistance = x", nullptr, "", {} },
        { " = 5", nullptr, "", {} },
    };
    for (const Form& form : forms) {
        std::string problem;
        const std::optional<deckrun::Alteration> made = deckrun::readalteration(form.text, false, &problem);
        ASSERT_EQ(made.has_value(), form.name != nullptr) << form.text << ": " << problem;
        if (!made)
            continue;
        EXPECT_EQ(made->name, form.name) << form.text;
        EXPECT_EQ(made->parameter, form.parameter) << form.text;
        EXPECT_EQ(made->values, form.values) << form.text;
    }
}

TEST(ControlCards, AlterThatDoesNotReadIsWarned)
{
    const Result r = runscript("alter @r1[resistance] = [ 1 2\nalter r1 nosuch = 5\nop\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("line 5: alter: a vector's ']' missing"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 6: r1 has no parameter nosuch"), std::string::npos) << r.err;
}

} // namespace

// "optran": where the initial iteration and the stepping are left out, the operating point is the
// last point of a transient from zero of the step and stop given (a capacitor of 1 ms charging
// through a diode: not settled by 1 ms, nearer at 2 ms); with the initial iteration it is the DC
// solution. Commands that do not read fail the deck naming their line.
TEST(ControlCards, OptranFindsTheOperatingPointByATransient)
{
    struct Case {
        const char* command;
        double v2; // ngspice-39
        double v3;
    };
    const Case cases[] = {
        { "optran 0 0 0 10u 1m 0", 3.067693, 2.448965 },
        { "optran 0 0 0 10u 2m 0", 4.091462, 3.463767 },
        // The ramp changes nothing, as in the reference.
        { "optran 0 0 0 10u 1m 0.5m", 3.067693, 2.448965 },
        { "optran 1 0 0 10u 1m 0", 4.602845, 3.971548 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const Result r
            = rundeck("optran\nv1 1 0 5\nr1 1 2 1k\nc1 2 0 1u\nd1 2 3 dmod\nr3 3 0 10k\n.model dmod d\n"
                      ".control\n"
                + std::string(c.command) + "\nop\n.endc\n.end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(r.last("v(2)"), c.v2, 2e-6 * c.v2);
        EXPECT_NEAR(r.last("v(3)"), c.v3, 2e-5 * c.v3);
    }
    for (const char* wrong : { "optran 0 0 0 10u", "optran 0 0 0 2m 1m 0", "optran 0 x 0 10u 1m 0" }) {
        const Result r
            = rundeck("optran\nv1 1 0 5\nr1 1 0 1k\n.control\n" + std::string(wrong) + "\nop\n.endc\n.end\n");
        EXPECT_EQ(r.status, 1) << wrong;
        EXPECT_NE(r.err.find("line 5: optran"), std::string::npos) << r.err;
    }
}
