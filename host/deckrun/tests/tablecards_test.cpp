// The reference's TABLE form of E and G cards: a smoothed table of an expression, its corners rounded
// and flat beyond its ends, in its spellings, through a sweep, a transient and an AC analysis.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using decktest::Case;
using decktest::Result;

// The input stands 0.02 past the table's corner at 1, inside its rounding.
constexpr const char* Input = "table\n.param a=2 b=3\nvin in 0 1.02\nvs in s 0\nrs s 0 1k\nrout out 0 1k\n";

} // namespace

// ngspice-39's values (set numdgt=12) of the deck: the AC gains are the tables' slopes at the
// operating point (vin at 1), the sweep's values those on its corners and beyond its ends.
TEST(TableCards, TheDeckFollowsNgspiceInASweepInTimeAndInFrequency)
{
    const Result r = decktest::rundeck(decktest::deckfile("table.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> names = r.names();
    ASSERT_EQ(names, (std::vector<std::string> { "frequency", "vr(out)", "vr(cur)", "vr(uneven)" }));
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows[0][1], 1.5, 1e-9);
    EXPECT_NEAR(rows[0][2], 4, 1e-9);
    EXPECT_NEAR(rows[0][3], 1.0 / 3, 1e-9);

    // The sweep's rows follow the AC plot's, after its blank line and names.
    const std::size_t sweep = r.out.find("sweep v(out) v(cur) v(uneven)\n");
    ASSERT_NE(sweep, std::string::npos);
    const Result dc { 0, r.out.substr(sweep, r.out.find("\n\n", sweep) - sweep), "" };
    const struct {
        double in;
        double out;
        double cur;
        double uneven;
    } swept[] = {
        { -1.5, 0, 0, 0.5 },
        { -1, 0, 0, 0.4875 },
        { 0, 0.05, 0.05, 0.03125 },
        { 1, 1.975, 5.9, 1.166666666667 },
        { 2, 2.975, 6, 1.558333333333 },
        { 3, 3, 6, 4 },
    };
    for (const auto& s : swept) {
        bool found = false;
        for (const std::vector<double>& row : dc.rows()) {
            if (row.size() == 4 && std::fabs(row[0] - s.in) < 1e-9) {
                found = true;
                EXPECT_NEAR(row[1], s.out, 1e-6) << s.in;
                EXPECT_NEAR(row[2], s.cur, 1e-6) << s.in;
                EXPECT_NEAR(row[3], s.uneven, 1e-6) << s.in;
            }
        }
        EXPECT_TRUE(found) << s.in;
    }
}

// The card's spellings and its kinds of table, at an input inside the rounding of a corner:
// ngspice-39's operating points, save where a row says otherwise.
TEST(TableCards, EveryReadingOfTheCardGivesTheReferencesTable)
{
    const Case cases[] = {
        { "e1 out 0 table {v(in)} = (0,0) (1,2) (2,3)", ".op", "v(out)", 2.004 },
        { "e1 out 0 TABLE {V(in)} (0,0) (1,2) (2,3)", ".op", "v(out)", 2.004 },
        { "e1 out 0 table 'v(in)' = 0,0 1,2 2,3", ".op", "v(out)", 2.004 },
        { "e1 out 0 table={v(in)} (0 0) (1 2) (2 3)", ".op", "v(out)", 2.004 },
        { "e1 out 0 table = {v(in)} = 0 0 1 2 2 3", ".op", "v(out)", 2.004 },
        { "e1 out 0 table {v(in)}=((0,0),(1,2),(2,3))", ".op", "v(out)", 2.004 },
        { "e1 out 0 table {v(in)} = (0,0)\n+ (1,2)\n+ (2,3)", ".op", "v(out)", 2.004 },
        { "e1 out 0 table {v(in)} = (0,0) (1,{a}) (2,{b})", ".op", "v(out)", 2.004 },
        { "e1 out 0 table {v(in)*2} = (0,0) (1,2) (2,3)", ".op", "v(out)", 2.991 },
        { "e1 out 0 table {i(vs)*1k} = (0,0) (1,2) (2,3)", ".op", "v(out)", 2.004 },
        { "g1 0 out table {v(in)} = (0,0) (1,2m) (2,3m)", ".op", "v(out)", 2.004 },
        { "g1 0 out table {v(in)} = (0,0) (1,2m) (2,3m) m=3", ".op", "v(out)", 6.012 },
        { "e1 out 0 table {v(in)} = (-1k,-5) (0,0) (1,2) (2,3) (1meg,3)", ".op", "v(out)", 2.004 },
        // One pair is its value; a repeated x steps there.
        { "e1 out 0 table {v(in)} = (0,7)", ".op", "v(out)", 7 },
        { "e1 out 0 table {v(in)} = (0,0) (1,1) (1,2) (2,3)", ".op", "v(out)", 2.02 },
        { ".subckt shaper a y\ne1 y 0 table {v(a)} = (0,0) (1,2) (2,3)\n.ends\nx1 in out shaper", ".op",
            "v(out)", 2.004 },
        // ngspice refuses a bare expression; its value is the braced one's.
        { "e1 out 0 table v(in) = (0,0) (1,2) (2,3)", ".op", "v(out)", 2.004 },
        // ngspice reads the number at the start of a bare parameter's name ("2*b" as 2); the
        // parameter's value is the table's.
        { "e1 out 0 table {v(in)} = (0,0) (1,2) (2,{2*b})", ".dc vin 3 3 1", "v(out)", 6 },
    };
    for (const Case& c : cases)
        decktest::expectcase(Input, c, 1e-9);
}

// A table that does not read is refused, naming its card. ngspice runs an odd count with the pairs
// before the last value, and a descending table as a step that its sweep cannot follow; repeated x
// at an end, which this reader takes as flat beyond it, give it a slope of 0/0 that fails its run.
TEST(TableCards, ATableThatDoesNotReadIsRefusedNamingItsCard)
{
    for (const auto& [card, problem] : {
             std::pair { "e1 out 0 table {v(in)} =", "line 7: e1: TABLE has no pairs" },
             { "e1 out 0 table {v(in)}", "line 7: e1: TABLE has no pairs" },
             { "e1 out 0 table", "line 7: e1: TABLE has no expression" },
             { "e1 out 0 table {v(in)} = (0,0) (1,2) (2)", "line 7: e1: TABLE's values are not in pairs" },
             { "e1 out 0 table {v(in)} = (0,0) (1,x) (2,3)", "line 7: e1: TABLE value \"x\" is no number" },
             { "e1 out 0 table {v(in)} = (2,3) (1,2) (0,0)",
                 "line 7: e1: the x of TABLE's pairs must not descend" },
             { "e1 out 0 table (v(in) (0,0) (1,2)", "line 7: e1: TABLE's expression is not closed" },
             { "g1 0 out table {v(in)} = (0,0) (1,2m) m=zz", "line 7: g1: multiplier \"zz\" is no number" },
         }) {
        decktest::expectrefused(std::string(Input) + card + "\n.op\n.end\n", problem);
    }
    const Result ends = decktest::rundeck(std::string(Input)
        + "e1 out 0 table {v(in)} = (1.5,0) (1.5,2) (2,4)\n" + ".dc vin 0 1.5 0.5\n.print dc v(out)\n.end\n");
    ASSERT_EQ(ends.status, 0) << ends.err;
    ASSERT_EQ(ends.rows().size(), 4u);
    for (const std::vector<double>& row : ends.rows())
        EXPECT_EQ(row.at(1), 0) << row.at(0);
}
