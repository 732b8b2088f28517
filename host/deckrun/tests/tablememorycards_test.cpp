// The digital code models that hold tables and memories, through the deck runner: the general
// lookup table, the state machine of a state file and the random access memory, their event rows
// beside ngspice-39's on the same decks, and the files and layouts they refuse.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using decktest::rundeck;

// The event table a run printed, from its names to the end of its rows.
std::string eventtable(const std::string& printed)
{
    // Slices the table out of a run's printed text: it starts at the "Time or Step" header that
    // opens an eprint and ends just before the "**** Messages" marker, so the header, the node
    // names, every row and the blank lines that precede the marker all take part in the exact
    // comparisons below. This is why each expected string ends in several newlines.
    const std::size_t at = printed.find("Time or Step\n");
    // The end is searched from the header on, so a marker printed earlier in the run cannot end
    // the slice before it starts. When the header is missing, `at` is npos and this search returns
    // npos as well, so the single check below covers both cases.
    const std::size_t end = printed.find("**** Messages", at);
    // Without either marker the whole printed text is returned, so a failed comparison shows
    // everything the run printed instead of an empty or truncated string.
    if (at == std::string::npos || end == std::string::npos)
        return printed;
    // The length `end - at` stops the slice at the first character of the marker, leaving the
    // marker itself out of the comparison.
    return printed.substr(at, end - at);
}

// Each row of an event table as its words.
std::vector<std::vector<std::string>> eventrows(const std::string& table)
{
    // Turns a sliced table into its data rows, each split into words, so that two tables can be
    // compared word by word instead of character by character.
    std::vector<std::vector<std::string>> rows;
    // getline splits the table at each newline; the last line needs no newline of its own to be
    // read.
    std::istringstream lines(table);
    // Header, name and blank lines pass through this loop too, and the test at the end of each
    // pass filters them out.
    for (std::string line; std::getline(lines, line);) {
        // Each line gets its own stream, so no words are carried over from one line to the next.
        std::istringstream words(line);
        std::vector<std::string> row;
        // The extraction skips any run of spaces, so the four-space gaps between columns yield no
        // empty words. For example, "2.000300000e-09    Us    Uz    0s" becomes
        // {"2.000300000e-09", "Us", "Uz", "0s"}.
        for (std::string word; words >> word;)
            row.push_back(word);
        // A data row is kept only when it has a time and at least one value and its first word
        // starts with a digit. "Time or Step" starts with a letter, and each name line is a single
        // word, so both are dropped. A blank line gives an empty row, and checking the size first
        // keeps row[0][0] from being read there. The cast to unsigned char is there because
        // std::isdigit is undefined for negative char values.
        if (row.size() > 1 && std::isdigit(static_cast<unsigned char>(row[0][0])))
            rows.push_back(row);
    }
    // Rows stay in printed order, so the k-th row of one table is compared with the k-th row of
    // the other.
    return rows;
}

// Creates a named input file in the test's temporary folder; the decks below then name these files
// without a path.
void write(const char* name, const char* text)
{
    // The stream is a temporary object. It opens the file, truncating any earlier file of the same
    // name, takes the text, and is flushed and closed at the end of this statement, so the file is
    // complete before any deck reads it.
    std::ofstream((vkt::test::tempFolder() / name).string()) << text;
}

} // namespace

// Two outputs of per-output delays behind input delays (the largest among the inputs that changed),
// tables with high-impedance and undetermined entries, one shorter than its outputs want, and the
// default table; an unknown input leaves every output undetermined.
TEST(TableMemoryCards, GeneralLookupTablesFollowTheReference)
{
    // ngspice-39, eprint of the same deck.
    const char* const expected = "Time or Step\na\nb\nc\ns1\nc1\ny1\ny2\ny3\n\n\n"
                                 "0.000000000e+00    0s    0s    0s    0s    0s    0s    1s    0s\n"
                                 "5.000000000e-09    1s    0s    0s    0s    0s    0s    1s    0s\n"
                                 "6.000000000e-09    1s    0s    0s    0s    0s    0s    Uu    Uu\n"
                                 "6.500000000e-09    1s    0s    0s    1s    0s    0s    Uu    Uu\n"
                                 "7.000000000e-09    1s    0s    0s    1s    0s    Uz    Uu    Uu\n"
                                 "1.000000000e-08    1s    1s    0s    1s    0s    Uz    Uu    Uu\n"
                                 "1.200000000e-08    1s    1s    0s    1s    0s    1s    Uu    Uu\n"
                                 "1.225000000e-08    1s    1s    0s    1s    1s    1s    Uu    Uu\n"
                                 "1.325000000e-08    1s    1s    0s    0s    1s    1s    Uu    Uu\n"
                                 "1.500000000e-08    Us    1s    0s    0s    1s    1s    Uu    Uu\n"
                                 "1.600000000e-08    Us    1s    0s    0s    1s    Uu    Uu    Uu\n"
                                 "1.650000000e-08    Us    1s    0s    Uu    1s    Uu    Uu    Uu\n"
                                 "1.950000000e-08    Us    1s    0s    Uu    Uu    Uu    Uu    Uu\n"
                                 "2.000000000e-08    0s    1s    0s    Uu    Uu    Uu    Uu    Uu\n"
                                 "2.100000000e-08    0s    1s    0s    Uu    Uu    Uu    0s    0s\n"
                                 "2.150000000e-08    0s    1s    0s    1s    Uu    Uu    0s    0s\n"
                                 "2.200000000e-08    0s    1s    0s    1s    Uu    1s    0s    0s\n"
                                 "2.450000000e-08    0s    1s    0s    1s    0s    1s    0s    0s\n"
                                 "2.500000000e-08    0s    0s    1s    1s    0s    1s    0s    0s\n"
                                 "2.600000000e-08    0s    0s    1s    1s    0s    Uz    0s    0s\n"
                                 "2.700000000e-08    0s    0s    1s    1s    0s    Uz    Uu    0s\n"
                                 "2.825000000e-08    0s    0s    1s    0s    0s    Uz    Uu    0s\n"
                                 "3.000000000e-08    1s    0s    1s    0s    0s    Uz    Uu    0s\n"
                                 "3.100000000e-08    1s    0s    1s    0s    0s    Uz    Uu    Uu\n"
                                 "3.150000000e-08    1s    0s    1s    1s    0s    Uz    Uu    Uu\n"
                                 "3.200000000e-08    1s    0s    1s    1s    0s    1s    Uu    Uu\n"
                                 "3.500000000e-08    1s    1s    1s    1s    0s    1s    Uu    Uu\n"
                                 "3.725000000e-08    1s    1s    1s    1s    1s    1s    Uu    Uu\n"
                                 "3.825000000e-08    1s    1s    1s    0s    1s    1s    Uu    Uu\n"
                                 "4.000000000e-08    0s    1s    1s    0s    1s    1s    Uu    Uu\n"
                                 "4.100000000e-08    0s    1s    1s    0s    1s    Uu    Uu    0s\n"
                                 "4.150000000e-08    0s    1s    1s    1s    1s    Uu    Uu    0s\n"
                                 "4.450000000e-08    0s    1s    1s    1s    0s    Uu    Uu    0s\n"
                                 "4.500000000e-08    0s    Us    1s    1s    0s    Uu    Uu    0s\n"
                                 "4.725000000e-08    0s    Us    1s    1s    Uu    Uu    Uu    0s\n"
                                 "4.825000000e-08    0s    Us    1s    Uu    Uu    Uu    Uu    0s\n"
                                 "5.000000000e-08    0s    0s    0s    Uu    Uu    Uu    Uu    0s\n"
                                 "5.100000000e-08    0s    0s    0s    Uu    Uu    0s    Uu    0s\n"
                                 "5.200000000e-08    0s    0s    0s    Uu    Uu    0s    1s    0s\n"
                                 "5.325000000e-08    0s    0s    0s    0s    Uu    0s    1s    0s\n"
                                 "5.425000000e-08    0s    0s    0s    0s    0s    0s    1s    0s\n\n\n\n";
    // runbeside returns everything the deck printed. The slice is compared as one exact string, so
    // any difference in a time's digits, a value's state or strength letter, the order of rows or
    // their number fails the test.
    EXPECT_EQ(eventtable(decktest::runbeside("dgenlut.cir")), expected);
}

// An output whose strength alone changes (high impedance to undetermined, both unknown) takes the
// fall delay from an unknown state and keeps its state. The reference sets the strength only and
// prints whatever state its recycled event held ("0u" here), after a delay grown from the last one
// posted. Its delay arrays may also be left to their defaults, which the reference refuses.
TEST(TableMemoryCards, ALookupTableOutputChangesItsStrengthAlone)
{
    // The pulse rises from 0 to 1 V at 1 ns over 1 ps, so it crosses the bridge's 0.3 V threshold
    // at 1.0003 ns and its 0.7 V threshold at 1.0007 ns. With the 1 ns delays, da becomes unknown
    // at 2.0003 ns and 1 at 2.0007 ns, as the rows show. y's table holds "z" for a 0 input and "x"
    // for a 1. Its change to Uu lands at 5.0003 ns, which is the 3 ns fall delay counted from da's
    // first change. The lookup table "plain" leaves its delays at their defaults; the rows show w
    // following da 1 ns later.
    const decktest::Result r
        = rundeck("strength alone\nv1 a 0 pulse(0 1 1n 1p 1p 10n 20n)\nr1 a 0 1k\n"
                  "aadc [a] [da] adc1\n"
                  ".model adc1 adc_bridge(in_low=0.3 in_high=0.7 rise_delay=1n fall_delay=1n)\n"
                  "a2 [da] [y] zx\n"
                  ".model zx d_genlut(rise_delay=[1n] fall_delay=[3n] table_values=\"zx\")\n"
                  "a3 [da] [w] plain\n.model plain d_genlut(table_values=\"01\")\n"
                  ".tran 0.1n 8n\n.control\nrun\neprint da y w\n.endc\n.end\n");
    // A status other than 0 means the deck did not run; its error text is shown so the refusal can
    // be seen.
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the three nodes named in the eprint line appear, in the order given there. The row of y
    // at 5.0003 ns changes strength, from z to u, with its state U unchanged.
    EXPECT_EQ(eventtable(r.out),
        "Time or Step\nda\ny\nw\n\n\n"
        "0.000000000e+00    0s    Uz    0s\n"
        "2.000300000e-09    Us    Uz    0s\n"
        "2.000700000e-09    1s    Uz    0s\n"
        "3.000300000e-09    1s    Uz    Uu\n"
        "3.000700000e-09    1s    Uz    1s\n"
        "5.000300000e-09    1s    Uu    1s\n\n\n\n");
}

// Words of x and of continuation lines, an unknown input matching x alone, an unknown clock rising,
// a reset held and released (a clock edge at the release is passed over), a next state the file
// does not open (its outputs and words are the first state's), a reset_state other than zero and
// a null reset.
TEST(TableMemoryCards, StateMachineFollowsTheReference)
{
    // ngspice-39, eprint of the same deck.
    const char* const expected = "Time or Step\nclk\nrst\ni1\ni2\no1\no2\np1\np2\n\n\n"
                                 "0.000000000e+00    0s    0s    0s    0s    0s    0s    Uz    1s\n"
                                 "2.000000000e-09    1s    0s    1s    0s    0s    0s    Uz    1s\n"
                                 "2.500000000e-09    1s    0s    1s    0s    0s    0s    1s    0r\n"
                                 "3.000000000e-09    1s    0s    1s    0s    1s    0r    1s    0r\n"
                                 "4.000000000e-09    0s    0s    0s    1s    1s    0r    1s    0r\n"
                                 "6.000000000e-09    1s    0s    0s    1s    1s    0r    1s    0r\n"
                                 "6.500000000e-09    1s    0s    0s    1s    1s    0r    Uz    1s\n"
                                 "7.000000000e-09    1s    0s    0s    1s    Uz    1s    Uz    1s\n"
                                 "8.000000000e-09    0s    0s    1s    1s    Uz    1s    Uz    1s\n"
                                 "1.000000000e-08    1s    0s    1s    1s    Uz    1s    Uz    1s\n"
                                 "1.050000000e-08    1s    0s    1s    1s    Uz    1s    1z    Uu\n"
                                 "1.100000000e-08    1s    0s    1s    1s    1z    Uu    1z    Uu\n"
                                 "1.200000000e-08    0s    0s    Us    Us    1z    Uu    1z    Uu\n"
                                 "1.400000000e-08    1s    0s    Us    Us    1z    Uu    1z    Uu\n"
                                 "1.450000000e-08    1s    0s    Us    Us    1z    Uu    0s    0s\n"
                                 "1.500000000e-08    1s    0s    Us    Us    0s    0s    0s    0s\n"
                                 "1.600000000e-08    0s    0s    0s    0s    0s    0s    0s    0s\n"
                                 "1.800000000e-08    1s    0s    0s    0s    0s    0s    0s    0s\n"
                                 "2.000000000e-08    0s    0s    1s    0s    0s    0s    0s    0s\n"
                                 "2.200000000e-08    Us    0s    1s    0s    0s    0s    0s    0s\n"
                                 "2.400000000e-08    1s    0s    1s    0s    0s    0s    0s    0s\n"
                                 "2.450000000e-08    1s    0s    1s    0s    0s    0s    1s    0r\n"
                                 "2.500000000e-08    1s    0s    1s    0s    1s    0r    1s    0r\n"
                                 "2.600000000e-08    0s    1s    1s    0s    1s    0r    1s    0r\n"
                                 "2.800000000e-08    1s    1s    0s    1s    0s    0s    1s    0r\n"
                                 "2.850000000e-08    1s    1s    0s    1s    0s    0s    Uz    1s\n"
                                 "3.000000000e-08    0s    Us    0s    1s    0s    0s    Uz    1s\n"
                                 "3.200000000e-08    1s    0s    0s    1s    0s    0s    Uz    1s\n"
                                 "3.250000000e-08    1s    0s    0s    1s    0s    0s    1s    0r\n"
                                 "3.400000000e-08    0s    0s    0s    1s    0s    0s    1s    0r\n"
                                 "3.600000000e-08    1s    0s    0s    1s    0s    0s    1s    0r\n"
                                 "3.650000000e-08    1s    0s    0s    1s    0s    0s    Uz    1s\n"
                                 "3.700000000e-08    1s    0s    0s    1s    Uz    1s    Uz    1s\n"
                                 "3.800000000e-08    0s    0s    1s    0s    Uz    1s    Uz    1s\n"
                                 "4.000000000e-08    1s    0s    Us    0s    Uz    1s    Uz    1s\n"
                                 "4.050000000e-08    1s    0s    Us    0s    Uz    1s    1s    0r\n"
                                 "4.100000000e-08    1s    0s    Us    0s    1s    0r    1s    0r\n\n\n\n";
    // A single exact comparison of the whole table. It covers the reset, the clock edges and the
    // unknown inputs listed above, the same way as the lookup-table deck.
    EXPECT_EQ(eventtable(decktest::runbeside("dstate.cir")), expected);
}

// A clock high from the operating point on is no rising edge when another input changes. The
// reference keeps the clock at zero until its first call in the transient and so moves at 3 ns,
// its outputs changing at 4 ns.
TEST(TableMemoryCards, AClockHighFromTheStartIsNoEdge)
{
    // The vector file gives a time and then the values for [i c], in that order: c is 1 from time
    // 0, i rises at 3 ns, c falls at 6 ns and rises again at 8 ns. Only the rise at 8 ns is an
    // edge, so o changes only once, at 9 ns, to the state that input 1 leads to.
    write("highclock_vectors.txt", "0 0s 1s\n3n 1s 1s\n6n 1s 0s\n8n 1s 1s\n");
    // State 0 drives 0s. Its first line (5 words: state, output, input, arrow, next state) sends
    // input 0 back to 0, and its continuation line (3 words) sends input 1 to state 1. State 1
    // drives 1s and returns to 0 on any input, through the x. At 3 ns i becomes 1 while c is
    // already high, so the state stays 0 and o stays 0s.
    write("highclock_states.txt", "0 0s 0 -> 0\n  1 -> 1\n1 1s x -> 0\n");
    // a1 reads the vector file onto i and c. a2 takes i as its only input and c in the clock's
    // place, with the reset left null. The eprint lists i, c and o, which are the only nodes the
    // rows need.
    const decktest::Result r
        = rundeck("clock high\na1 [i c] v\n.model v d_source(input_file=\"highclock_vectors.txt\")\n"
                  "a2 [i] c null [o] s\n"
                  ".model s d_state(state_file=\"highclock_states.txt\")\n"
                  ".tran 0.1n 10n\n.control\nrun\neprint i c o\n.endc\n.end\n");
    // The run must go through, since both files were written just before it; otherwise the test
    // stops and shows why.
    ASSERT_EQ(r.status, 0) << r.err;
    // The row at 3 ns shows i changing while o stays 0s. The last row shows o at 1s, 1 ns after
    // the clock's rise at 8 ns.
    EXPECT_EQ(eventtable(r.out),
        "Time or Step\ni\nc\no\n\n\n"
        "0.000000000e+00    0s    1s    0s\n"
        "3.000000000e-09    1s    1s    0s\n"
        "6.000000000e-09    1s    0s    0s\n"
        "8.000000000e-09    1s    1s    0s\n"
        "9.000000000e-09    1s    1s    1s\n\n\n\n");
}

// A state file that does not read stops the run with the line at fault.
TEST(TableMemoryCards, BadStateFilesAreRefusedByLine)
{
    // One state file that must be refused, paired with the problem text the refusal is expected to
    // carry.
    struct Bad {
        // The file's whole contents, newlines included; a comment line or a blank line still
        // counts toward the line number that the problem reports.
        const char* text;
        const char* problem;
    };
    const Bad cases[] = {
        { "0 0s 0 -> 1\n1 1s 0 1 -> 0\n", "line 2: 6 words: a state's first line has 5, a line going on 3" },
        { "* two states\n0 0q 0 -> 1\n", "line 2: output value 0q is not one of" },
        { "0 0s 2 -> 1\n", "line 1: input 2 is not 0, 1 or x" },
        { "  1 -> 0\n0 0s 0 -> 1\n", "line 1: a word before any state" },
        { "0 0s 0 -> 1\n1 1s 0 -> 0\n0 0s 1 -> 1\n", "line 3: state 0 opens again away from its lines" },
        { "a 0s 0 -> 1\n", "line 1: state a is not a state number" },
        { "0 0s 0 -> b\n", "line 1: next state b is not a state number" },
        { "0 0s 0 -> 1e20\n", "line 1: next state 1e20 is not a state number" },
        { "* nothing but comments\n\n", "the state file holds no state" },
    };
    // All cases write the same file name, so each case overwrites the one before it and the cases
    // have to run one after another.
    for (const Bad& c : cases) {
        // Written before the deck that names it, so the model finds this case's text and not what
        // the previous case left.
        write("bad_states.txt", c.text);
        // The deck is given a .tran, so the model would run if the file were read without a
        // problem; the refusal can only come from reading the file.
        decktest::expectrefused("bad states\na1 [i] c null [o] s\n"
                                ".model s d_state(state_file=\"bad_states.txt\")\n.tran 1n 2n\n.end\n",
            c.problem);
    }
    // Without a state_file the model reads state.txt, which is not there.
    decktest::expectrefused("no states\na1 [i] c null [o] s\n.model s d_state\n.tran 1n 2n\n.end\n",
        "cannot open file state.txt for state_file of code model d_state");
}

// Reads, writes at high impedance, deselection, an unknown address writing the whole memory
// unknown, an unknown write enable reading without a select change and writing with one; beside
// it a memory of the defaults (unknown at first, reads after 100 ns, which later reads overtake).
TEST(TableMemoryCards, RandomAccessMemoryFollowsTheReference)
{
    // ngspice-39, eprint of the same deck.
    const char* const expected
        = "Time or Step\na0\na1\nd0\nd1\nwe\ns0\ns1\no0\no1\nq0\nq1\n\n\n"
          "0.000000000e+00    0s    0s    0s    0s    0s    0s    1s    0s    0s    Uz    Uz\n"
          "5.000000000e-09    1s    0s    0s    0s    0s    0s    1s    0s    0s    Uz    Uz\n"
          "1.000000000e-08    1s    0s    1s    0s    1s    0s    1s    0s    0s    Uz    Uz\n"
          "1.100000000e-08    1s    0s    1s    0s    1s    0s    1s    1z    0z    Uz    Uz\n"
          "1.500000000e-08    0s    1s    0s    1s    1s    0s    1s    1z    0z    Uz    Uz\n"
          "1.600000000e-08    0s    1s    0s    1s    1s    0s    1s    0z    1z    Uz    Uz\n"
          "2.000000000e-08    0s    1s    0s    1s    0s    0s    1s    0z    1z    Uz    Uz\n"
          "2.100000000e-08    0s    1s    0s    1s    0s    0s    1s    0s    1s    Uz    Uz\n"
          "2.500000000e-08    1s    0s    0s    1s    0s    0s    1s    0s    1s    Uz    Uz\n"
          "2.600000000e-08    1s    0s    0s    1s    0s    0s    1s    1s    0s    Uz    Uz\n"
          "3.000000000e-08    1s    0s    0s    1s    0s    1s    1s    1s    0s    Uz    Uz\n"
          "3.100000000e-08    1s    0s    0s    1s    0s    1s    1s    Uz    Uz    Uz    Uz\n"
          "3.500000000e-08    0s    1s    0s    0s    0s    1s    1s    Uz    Uz    Uz    Uz\n"
          "4.000000000e-08    0s    1s    0s    0s    0s    0s    1s    Uz    Uz    Uz    Uz\n"
          "4.100000000e-08    0s    1s    0s    0s    0s    0s    1s    0s    1s    Uz    Uz\n"
          "4.500000000e-08    Us    1s    1s    1s    1s    0s    1s    0s    1s    Uz    Uz\n"
          "4.600000000e-08    Us    1s    1s    1s    1s    0s    1s    Uz    Uz    Uz    Uz\n"
          "5.000000000e-08    0s    0s    1s    1s    0s    0s    1s    Uz    Uz    Uz    Uz\n"
          "5.100000000e-08    0s    0s    1s    1s    0s    0s    1s    Us    Us    Uz    Uz\n"
          "5.500000000e-08    0s    0s    1s    1s    Us    0s    1s    Us    Us    Uz    Uz\n"
          "6.000000000e-08    0s    0s    1s    0s    0s    Us    1s    Us    Us    Uz    Uz\n"
          "6.100000000e-08    0s    0s    1s    0s    0s    Us    1s    Uz    Uz    Uz    Uz\n"
          "6.500000000e-08    0s    0s    1s    0s    1s    Us    1s    Uz    Uz    Uz    Uz\n"
          "7.000000000e-08    0s    0s    1s    0s    Us    0s    1s    Uz    Uz    Uz    Uz\n"
          "7.100000000e-08    0s    0s    1s    0s    Us    0s    1s    1z    0z    Uz    Uz\n"
          "7.500000000e-08    0s    0s    0s    0s    0s    0s    1s    1z    0z    Uz    Uz\n"
          "7.600000000e-08    0s    0s    0s    0s    0s    0s    1s    1s    0s    Uz    Uz\n"
          "8.000000000e-08    0s    0s    0s    0s    0s    1s    1s    1s    0s    Uz    Uz\n"
          "8.100000000e-08    0s    0s    0s    0s    0s    1s    1s    Uz    Uz    Uz    Uz\n"
          "1.300000000e-07    0s    0s    0s    0s    0s    1s    1s    Uz    Uz    Us    Us\n"
          "1.400000000e-07    0s    0s    0s    0s    0s    1s    1s    Uz    Uz    Uz    Uz\n"
          "1.800000000e-07    0s    0s    0s    0s    0s    1s    1s    Uz    Uz    Us    Us\n\n\n\n";
    // Like the decks above, an exact comparison. The q columns belong to the memory left at its
    // defaults; their change at 130 ns and again at 180 ns are the reads the comment above
    // describes.
    EXPECT_EQ(eventtable(decktest::runbeside("dram.cir")), expected);
}

// Each card connects, in order, data inputs, data outputs, address, write enable and select. Each
// card breaks one limit: 2 data inputs against 1 data output, 17 select ports (s0 to s16) against
// at most 16, and 25 address lines (a0 to a24), which would need 2^25 words.
TEST(TableMemoryCards, MemoryLayoutsThatDoNotFitAreRefused)
{
    // One d_ram instance card that must be refused, paired with the problem text its refusal is
    // expected to carry.
    struct Bad {
        // The instance line alone, ending in a newline; the deck around it is added for each case.
        const char* card;
        // Only the part of the message that names the limit broken; the last case carries no
        // count.
        const char* problem;
    };
    const Bad cases[] = {
        { "a1 [d0 d1] [o0] [a0] we [s0] m\n", "2 data inputs but 1 data outputs" },
        { "a1 [d0] [o0] [a0] we [s0 s1 s2 s3 s4 s5 s6 s7 s8 s9 s10 s11 s12 s13 s14 s15 s16] m\n",
            "connection select takes at most 16 ports" },
        { "a1 [d0] [o0] [a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13 a14 a15 a16 a17 a18 a19 a20 a21 a22 "
          "a23 a24] we [s0] m\n",
            "is larger than this simulator keeps" },
    };
    // Each card runs in a deck of its own with the model left at its defaults, so the port counts
    // alone decide the refusal.
    for (const Bad& c : cases)
        decktest::expectrefused(
            std::string("bad memory\n") + c.card + ".model m d_ram\n.tran 1n 2n\n.end\n", c.problem);
}

// Each bridge one way: analog to digital by its dir port held high, digital to analog by its
// direction; the analog output ramps over t_rise and t_fall. The analog node's course hangs on the
// steps either program takes (the reference's own runs at two step limits part by 4 % of the swing),
// so it is held to the reference where it has settled or moves slowly.
TEST(TableMemoryCards, BridgesOneWayFollowTheReference)
{
    // The deck is run once; the same printed text is then read twice, once for the event table and
    // once for the analog rows that come before it.
    const std::string printed = decktest::runbeside("bidibridge_ways.cir");
    // ngspice-39, eprint of the same deck.
    const char* const expected = "Time or Step\nda\ndb\n\n\n"
                                 "0.000000000e+00    0s    1s\n"
                                 "3.350000000e-09    Us    1s\n"
                                 "3.650000000e-09    1s    1s\n"
                                 "5.350000000e-09    1s    Us\n"
                                 "5.650000000e-09    1s    0s\n"
                                 "1.445000000e-08    Us    0s\n"
                                 "1.475000000e-08    0s    0s\n"
                                 "1.645000000e-08    0s    Us\n"
                                 "1.675000000e-08    0s    1s\n"
                                 "3.335000000e-08    Us    1s\n"
                                 "3.365000000e-08    1s    1s\n"
                                 "3.535000000e-08    1s    Us\n"
                                 "3.565000000e-08    1s    0s\n\n\n\n";
    // The digital side of each bridge is compared exactly: the unknown state between 0 and 1 lasts
    // 0.3 ns at every change, as from 3.35 ns to 3.65 ns.
    EXPECT_EQ(eventtable(printed), expected);
    // The analog print is assumed to end at the first blank line of the output. Wrapping that
    // slice as a successful run with no error text lets expectattimes read only those rows, with
    // the event table left out. The loose 1e-3 tolerances on the following call allow for the step
    // dependence described above.
    const decktest::Result r { 0, printed.substr(0, printed.find("\n\n")), "" };
    // ngspice-39: v(b) at these times.
    decktest::expectattimes(r,
        { { 3e-9, 3.293413 }, { 8e-9, 0.4061445 }, { 12e-9, -0.0157959 }, { 18e-9, 1.863970 },
            { 25e-9, 3.293413 }, { 39e-9, -0.0212002 } },
        1e-3, 1e-3);
}

// Two tristate drivers on one analog bus, each through a bridge both ways: the bridge of the driver
// enabled drives the bus from what the driver gives its digital node, the other reads the bus back
// onto its node. The rows are the reference's, their times within the bridges' crossings of the
// sources' ramps.
TEST(TableMemoryCards, BridgesBothWaysShareABus)
{
    // Printed once and then read in three ways: the event rows with some tolerance on their times,
    // their states exactly, and the analog rows of v(bus).
    const std::string printed = decktest::runbeside("bidibridge_bus.cir");
    // ngspice-39, eprint of the same deck.
    const char* const expected = "Time or Step\nda\ndb\ndctl\nia\nib\noa\nob\n\n\n"
                                 "0.000000000e+00    0s    0s    0s    0s    0s    0s    0s\n"
                                 "1.032000000e-09    0s    0s    0s    Us    Us    0s    0s\n"
                                 "1.228000000e-09    0s    0s    0s    0s    0s    0s    0s\n"
                                 "1.428000000e-09    Us    0s    0s    0s    0s    0s    0s\n"
                                 "1.728000000e-09    1s    0s    0s    0s    0s    0s    0s\n"
                                 "2.032000000e-09    1s    0s    0s    0s    0s    Us    Us\n"
                                 "2.228000000e-09    1s    0s    0s    0s    0s    0s    0s\n"
                                 "2.428000000e-09    1s    0s    0s    0s    0s    0s    0s\n"
                                 "2.728000000e-09    1s    0s    0s    0s    0s    0s    0s\n"
                                 "6.350000000e-09    1s    Us    0s    0s    0s    0s    0s\n"
                                 "6.750000000e-09    1s    1s    0s    0s    0s    0s    0s\n"
                                 "7.350000000e-09    1s    1s    0s    0s    Us    0s    0s\n"
                                 "7.750000000e-09    1s    1s    0s    0s    Us    0s    0s\n"
                                 "8.350000000e-09    1s    1s    0s    0s    Us    0s    Us\n"
                                 "8.750000000e-09    1s    1s    0s    Us    Us    0s    Us\n"
                                 "9.050000000e-09    1s    1s    0s    1s    1s    0s    Us\n"
                                 "9.750000000e-09    1s    1s    0s    1s    1s    Us    Us\n"
                                 "1.005000000e-08    1s    1s    0s    1s    1s    1s    1s\n"
                                 "1.735000000e-08    1s    Us    0s    1s    1s    1s    1s\n"
                                 "1.775000000e-08    1s    0s    0s    1s    1s    1s    1s\n"
                                 "1.835000000e-08    1s    0s    0s    1s    Us    1s    1s\n"
                                 "1.875000000e-08    1s    0s    0s    1s    Us    1s    1s\n"
                                 "1.935000000e-08    1s    0s    0s    1s    Us    1s    Us\n"
                                 "1.975000000e-08    1s    0s    0s    Us    Us    1s    Us\n"
                                 "2.005000000e-08    1s    0s    0s    0s    0s    1s    Us\n"
                                 "2.075000000e-08    1s    0s    0s    0s    0s    Us    Us\n"
                                 "2.105000000e-08    1s    0s    0s    0s    0s    0s    0s\n"
                                 "2.237434800e-08    Us    0s    0s    0s    0s    0s    0s\n"
                                 "2.267434800e-08    0s    0s    0s    0s    0s    0s    0s\n"
                                 "2.337434800e-08    0s    0s    0s    0s    0s    0s    0s\n"
                                 "2.367434800e-08    0s    0s    0s    0s    0s    0s    0s\n"
                                 "2.635000000e-08    0s    Us    0s    0s    0s    0s    0s\n"
                                 "2.675000000e-08    0s    1s    0s    0s    0s    0s    0s\n"
                                 "2.735000000e-08    0s    1s    0s    0s    Us    0s    0s\n"
                                 "2.775000000e-08    0s    1s    0s    0s    Us    0s    0s\n"
                                 "2.835000000e-08    0s    1s    0s    0s    Us    0s    Us\n"
                                 "2.875000000e-08    0s    1s    0s    Us    Us    0s    Us\n"
                                 "2.905000000e-08    0s    1s    0s    1s    1s    0s    Us\n"
                                 "2.975000000e-08    0s    1s    0s    1s    1s    Us    Us\n"
                                 "3.005000000e-08    0s    1s    0s    1s    1s    1s    1s\n"
                                 "3.735000000e-08    0s    Us    0s    1s    1s    1s    1s\n"
                                 "3.775000000e-08    0s    0s    0s    1s    1s    1s    1s\n"
                                 "3.835000000e-08    0s    0s    0s    1s    Us    1s    1s\n"
                                 "3.875000000e-08    0s    0s    0s    1s    Us    1s    1s\n"
                                 "3.935000000e-08    0s    0s    0s    1s    Us    1s    Us\n"
                                 "3.975000000e-08    0s    0s    0s    Us    Us    1s    Us\n"
                                 "4.005000000e-08    0s    0s    0s    0s    0s    1s    Us\n"
                                 "4.075000000e-08    0s    0s    0s    0s    0s    Us    Us\n"
                                 "4.105000000e-08    0s    0s    0s    0s    0s    0s    0s\n"
                                 "4.137000000e-08    Us    0s    0s    0s    0s    0s    0s\n"
                                 "4.167000000e-08    1s    0s    0s    0s    0s    0s    0s\n"
                                 "4.237000000e-08    1s    0s    0s    0s    0s    0s    0s\n"
                                 "4.267000000e-08    1s    0s    0s    0s    0s    0s    0s\n"
                                 "4.635000000e-08    1s    Us    0s    0s    0s    0s    0s\n"
                                 "4.675000000e-08    1s    1s    0s    0s    0s    0s    0s\n"
                                 "4.735000000e-08    1s    1s    0s    0s    Us    0s    0s\n"
                                 "4.775000000e-08    1s    1s    0s    0s    Us    0s    0s\n"
                                 "4.835000000e-08    1s    1s    0s    0s    Us    0s    Us\n"
                                 "4.875000000e-08    1s    1s    0s    Us    Us    0s    Us\n"
                                 "4.905000000e-08    1s    1s    0s    1s    1s    0s    Us\n"
                                 "4.975000000e-08    1s    1s    0s    1s    1s    Us    Us\n"
                                 "5.005000000e-08    1s    1s    0s    1s    1s    1s    1s\n"
                                 "5.137434800e-08    1s    1s    Us    1s    1s    1s    1s\n"
                                 "5.167434800e-08    1s    1s    1s    1s    1s    1s    1s\n"
                                 "5.237434800e-08    1s    1s    1s    1s    1s    1s    1s\n"
                                 "5.267434800e-08    1s    1s    1s    1s    1s    1s    1s\n"
                                 "5.337434800e-08    1s    1s    1s    1s    1s    1s    1s\n"
                                 "5.367434800e-08    1s    1s    1s    1s    1s    1s    1s\n"
                                 "5.735000000e-08    1s    Us    1s    1s    1s    1s    1s\n"
                                 "5.775000000e-08    1s    0s    1s    1s    1s    1s    1s\n"
                                 "5.835000000e-08    1s    0s    1s    1s    1s    1s    1s\n"
                                 "5.875000000e-08    1s    0s    1s    1s    1s    1s    1s\n";
    // Unlike the one-way bridges, these rows are compared word by word. Some times, such as
    // 2.237434800e-08, come from where a bridge crosses a ramp and can differ from the reference's
    // in their last digits, so an exact string comparison would fail.
    const auto mine = eventrows(eventtable(printed));
    // The expected text holds only the header and the rows, with no "**** Messages" marker, so it
    // is passed to eventrows as it stands.
    const auto theirs = eventrows(expected);
    // The counts must match before indexing; because this is an ASSERT, the loop below never reads
    // past either table, and on failure the whole output is shown.
    ASSERT_EQ(mine.size(), theirs.size()) << printed;
    // Rows are paired in printed order, so a missing or extra row shifts every later pair; the
    // count check above rules that out.
    for (std::size_t k = 0; k < mine.size(); ++k) {
        // The reference's time, which the tolerance below is scaled by.
        const double time = std::stod(theirs[k][0]);
        // The tolerance is relative: for 2.2374348e-08 s it is about 2.2e-15 s. At time 0 it is
        // zero, so the first row must be printed at exactly 0.
        EXPECT_NEAR(std::stod(mine[k][0]), time, 1e-7 * time) << "row " << k;
        // The states and strengths must match exactly; only the time is given room. Each vector is
        // built from the words after the time, and class template argument deduction makes them
        // vectors of strings.
        EXPECT_EQ(std::vector(mine[k].begin() + 1, mine[k].end()),
            std::vector(theirs[k].begin() + 1, theirs[k].end()))
            << "row " << k;
    }
    // As for the one-way bridges, the analog rows are those before the first blank line. The
    // v(bus) values here are checked to within 1e-5 relative and 1e-6 absolute, which is tighter
    // than for the one-way deck.
    const decktest::Result r { 0, printed.substr(0, printed.find("\n\n")), "" };
    // ngspice-39: v(bus) at these times.
    decktest::expectattimes(
        r, { { 8e-9, 1.875 }, { 15e-9, 2.884615 }, { 45e-9, 0 }, { 58e-9, 2.884615 } }, 1e-5, 1e-6);
}

// A both-ways bridge pairs each analog port with a digital one, so two analog ports against one
// digital port cannot be paired.
TEST(TableMemoryCards, ABridgeOfUnequalSidesIsRefused)
{
    // The two resistors give the analog nodes a path to ground, so the card's port counts are the
    // only problem left in this deck.
    decktest::expectrefused(
        "unequal\nabr [a b] [d] null bidi\n.model bidi bidi_bridge\nr1 a 0 1k\nr2 b 0 1k\n"
        ".tran 1n 2n\n.end\n",
        "2 analog ports but 1 digital ones");
}

// String-valued parameters: a lookup table's values named bare or braced on its model card, given
// to subcircuits by their instances (a deck parameter, a quoted string, or the definition's own
// quoted default) and concatenated by .param ("or{and}" is 01110001). ngspice-39 prints the same
// table but for o_def and o_q, whose quoted strings it reads as the numbers 110 and 1000: its tables
// become "1.100000000000000e+02" and "1.000000000000000e+03", undetermined where an index meets the
// point. A string in arithmetic is an error naming its card.
TEST(TableMemoryCards, StringParametersAreLookupTables)
{
    // Trace at 2.64 ns, when every input is 0. Index 0 picks each table's first character: "0001"
    // gives 0 for o_and, "0111" gives 0 for o_br and o_or, the default "0110" gives 0 for o_def,
    // "1000" gives 1 for o_q, and "01110001" gives 0 for o_both. These are the values in that row.
    // Each output follows its inputs 1 ns later, as with 1.64 ns and 2.64 ns.
    const decktest::Result r = rundeck("strings\n"
                                       ".param and=\"0001\" or=\"0111\"\n"
                                       ".param both=or{and}\n"
                                       ".model l_and d_lut table_values=and\n"
                                       "aand [ d1 d2 ] o_and l_and\n"
                                       ".model l_br d_lut table_values={or}\n"
                                       "abr [ d1 d2 ] o_br l_br\n"
                                       ".subckt pgate 1 2 out table=\"0110\"\n"
                                       ".model poly d_lut table_values=table\n"
                                       "ap [ 1 2 ] out poly\n"
                                       ".ends\n"
                                       "xor d1 d2 o_or pgate table=or\n"
                                       "xdef d1 d2 o_def pgate\n"
                                       "xq d1 d2 o_q pgate table=\"1000\"\n"
                                       ".subckt pgate3 1 2 3 out table=\"00000000\"\n"
                                       ".model poly3 d_lut table_values=table\n"
                                       "ap3 [ 1 2 3 ] out poly3\n"
                                       ".ends\n"
                                       "xboth d1 d2 d3 o_both pgate3 table=both\n"
                                       "v1 a1 0 pulse 1 0 0 1n 1n 0.5u 1u\n"
                                       "v2 a2 0 pulse 1 0 0 1n 1n 1u 2u\n"
                                       "v3 a3 0 pulse 1 0 0 1n 1n 2u 4u\n"
                                       "aadc [ a1 a2 a3 ] [ d1 d2 d3 ] adc\n"
                                       ".model adc adc_bridge in_low=0.5 in_high=0.5\n"
                                       ".control\n"
                                       "tran 0.1u 3u\n"
                                       "eprint d1 d2 d3 o_and o_br o_or o_def o_q o_both\n"
                                       ".endc\n"
                                       ".end\n");
    // This deck must run; a string parameter refused here would stop the test, with the reason
    // shown.
    ASSERT_EQ(r.status, 0) << r.err;
    // At 1.0017 µs d1 falls, and at 1.00256 µs d2 rises. The outputs settle on d1 = d2 = 0 at
    // 1.0027 µs and then on d2 = 1 at 1.00356 µs, so each input change schedules its own output
    // event.
    EXPECT_EQ(eventtable(r.out),
        "Time or Step\nd1\nd2\nd3\no_and\no_br\no_or\no_def\no_q\no_both\n\n\n"
        "0.000000000e+00    1s    1s    1s    1s    1s    1s    0s    0s    1s\n"
        "1.640000000e-09    0s    0s    0s    1s    1s    1s    0s    0s    1s\n"
        "2.640000000e-09    0s    0s    0s    0s    0s    0s    0s    1s    0s\n"
        "5.027000000e-07    1s    0s    0s    0s    0s    0s    0s    1s    0s\n"
        "5.037000000e-07    1s    0s    0s    0s    1s    1s    1s    0s    1s\n"
        "1.001700000e-06    0s    0s    0s    0s    1s    1s    1s    0s    1s\n"
        "1.002560000e-06    0s    1s    0s    0s    1s    1s    1s    0s    1s\n"
        "1.002700000e-06    0s    1s    0s    0s    0s    0s    0s    1s    0s\n"
        "1.003560000e-06    0s    1s    0s    0s    1s    1s    1s    0s    1s\n"
        "1.502700000e-06    1s    1s    0s    0s    1s    1s    1s    0s    1s\n"
        "1.503700000e-06    1s    1s    0s    1s    1s    1s    0s    0s    1s\n"
        "2.001700000e-06    0s    0s    0s    1s    1s    1s    0s    0s    1s\n"
        "2.002560000e-06    0s    0s    1s    1s    1s    1s    0s    0s    1s\n"
        "2.002700000e-06    0s    0s    1s    0s    0s    0s    0s    1s    0s\n"
        "2.502700000e-06    1s    0s    1s    0s    0s    0s    0s    1s    0s\n"
        "2.503700000e-06    1s    0s    1s    0s    1s    1s    1s    0s    0s\n"
        "\n\n\n");
    const decktest::Result sum = rundeck("sum\n.param s=\"0001\" t={s+1}\nv1 1 0 1\nr1 1 0 1\n.op\n.end\n");
    // Status 1 is what a refused deck returns here; no analysis runs.
    EXPECT_EQ(sum.status, 1);
    // The message is searched for as a substring of the error text, and the full error text is
    // printed if it is not found.
    EXPECT_NE(sum.err.find("line 2: \"s+1\": parameter s is a string, not a number"), std::string::npos)
        << sum.err;
}
