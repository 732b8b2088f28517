/*
 * Tests subcircuit expansion mostly through a table of decks: each case's text becomes cards,
 * expandsubckts expands them, and the resulting card texts and the module's standard output and
 * error are compared with what the case expects. Separate tests cover a null deck, deep
 * hierarchies against recursion, the refusal of deep nesting and runaway fan-out, the deep copy
 * made by copydeck, and how nexttoken splits text. The fixtures supply makecards, cardtexts,
 * freecards and MODULEOUTPUT, and every deck a test builds is freed at its end.
 */
#include "simulator/kernel/spicedeck/subcktexpand.h"

#include "simulator/kernel/spicedeck/tests/deck_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace decktest;

// One expected expansion; its name is streamed with each failed expectation so that the failing
// entry can be found in the table.
struct EXPANSION {
    const char* name;
    const char* deck;
    const char* expanded; // null: the expansion fails
    // Both streams default to empty, so a case that names neither expects the expansion to write
    // nothing at all.
    const char* out = ""; // on the module's standard output
    const char* err = ""; // on the module's standard error
};

// Runs one case. The output is declared before the expansion and read after it, so out() and err()
// hold whatever the expansion wrote.
void expect(const EXPANSION& c)
{
    MODULEOUTPUT output;
    // The expanded deck comes back as a new head; a failing expansion gives null, which is what a
    // case with a null expanded text expects.
    SPICECARD* head = expandsubckts(makecards(c.deck));
    if (c.expanded)
        EXPECT_EQ(cardtexts(head), c.expanded) << c.name;
    else
        EXPECT_EQ(head, nullptr) << c.name;
    // Both streams are checked on success too, so a stray warning fails a case that expected a
    // silent expansion.
    EXPECT_EQ(output.out(), c.out) << c.name;
    EXPECT_EQ(output.err(), c.err) << c.name;
    freecards(head);
}

TEST(SubcktExpand, Decks)
{
    // Worked example for the second case: with ".subckt amp in out", the instance "X1 a b amp"
    // binds in to a and out to b, the local node mid becomes 1:mid, and R1 becomes R:1:1, giving
    // "R:1:1 a 1:mid 1k".
    const EXPANSION cases[] = {
        { "a deck without definitions only loses the parentheses around node lists",
            "* title\nR1 (a b) 1k\nX1 (a b) amp\nV1 a 0 SIN(0 1 1k)\nE1 a b (c,d) 2",
            "* title\nR1 a b 1k\nX1 a b amp\nV1 a 0 SIN(0 1 1k)\nE1 a b (c,d) 2" },
        { "a body card takes the instance's nodes and label",
            ".subckt amp in out\nR1 in mid 1k\n.ends\nX1 a b amp", "R:1:1 a 1:mid 1k" },
        { "node 0 stays, formals take the actual nodes, parentheses on the definition go",
            ".SUBCKT amp (in out)\nR1 in 0 1k\nC2 out mid 1n\n.ENDS amp\nX1 (a b) amp",
            "R:1:1 a 0 1k\nC:1:2 b 1:mid 1n" },
        { "cards around the definition keep their places",
            "R0 a 0 1\n.subckt amp p\nR1 p 0 1\n.ends\nX1 a amp\nX2 b amp\nR9 b 0 1",
            "R0 a 0 1\nR:1:1 a 0 1\nR:2:1 b 0 1\nR9 b 0 1" },
        { "local models are relabelled with the devices using them, outside models are not",
            ".model DG D\n.subckt amp in out\n.model DL D IS=1f\nD1 in out DL\nD2 in out DG\n.ends\nX1 a b "
            "amp",
            ".model DG D\n.model 1:DL D IS=1f\nD:1:1 a b 1:DL \nD:1:2 a b DG" },
        { "a model of another copy at the same level does not capture an outside model",
            ".model M D\n.subckt a1 p\n.model M D\nD1 p 0 M\n.ends\n.subckt a2 p\n.model N D\nD1 p 0 "
            "M\n.ends\n"
            "X1 n1 a1\nX2 n2 a2",
            ".model M D\n.model 1:M D\nD:1:1 n1 0 1:M \n.model 2:N D\nD:2:1 n2 0 M" },
        { "an SOI MOSFET's nodes before its model are all relabelled, five or six of them",
            ".model ns nmos level=60\n.subckt s d g\nM1 d g 0 bg b t ns\nM2 d g 0 bg b ns\n.ends\nX1 a c s",
            ".model ns nmos level=60\nM:1:1 a c 0 1:bg 1:b 1:t ns\nM:1:2 a c 0 1:bg 1:b ns" },
        { "the label drops the letter X and leading colons",
            ".subckt s p\nR5 p 0 1\nC p 0 1n\n.ends\nX:amp n s", "R:amp:5 n 0 1\nC:amp n 0 1n" },
        { "an instance inside a definition naming an outer subcircuit is expanded outside",
            ".subckt inner p q\nR5 p q 1k\n.ends\n.subckt outer a b\nX2 a mid inner\n.ends\nX1 n1 n2 outer",
            "R:1:2:5 n1 1:mid 1k" },
        { "a subcircuit defined two levels out sets the node count of a nested instance",
            ".subckt leaf p\nR1 p 0 1\n.ends\n.subckt mid a\n.subckt inner x\nX5 x leaf\n.ends\nX3 a "
            "inner\n.ends\n"
            "X1 n mid",
            "R:1:3:5:1 n 0 1" },
        { "voltage and current references are relabelled",
            ".subckt s p\nB1 p 0 V=V(vout)+I(VSENSE)*v( p , 0)+DIV(1)\nVSENSE vout 0 0\nB2 p 0 I=V(a, "
            "b)\n.ends\n"
            "X1 n s",
            "B:1:1 n 0 V=V(1:vout)+I(V:1:SENSE)*v(n,0)+DIV(1)\nV:1:SENSE 1:vout 0 0\nB:1:2 n 0 "
            "I=V(1:a,1:b)" },
        { "controlling devices of K, F, H and W cards take the label like device names",
            ".subckt s p\nK1 L1 L2 0.9\nF1 p 0 VS 2\nH1 p 0 V2 1k\nW1 p 0 VC SWM\n.ends\nX1 n s",
            "K:1:1 L:1:1 L:1:2 0.9\nF:1:1 n 0 V:1:S 2\nH:1:1 n 0 V:1:2 1k\nW:1:1 n 0 V:1:C SWM" },
        { "a transistor's model after three nodes is told from a fourth node",
            ".model NPNX NPN\n.subckt s c b e\nQ1 c b e NPNX\nQ2 c b e sub NPNX\n.ends\nX1 n1 n2 n3 s",
            ".model NPNX NPN\nQ:1:1 n1 n2 n3 NPNX\nQ:1:2 n1 n2 n3 1:sub NPNX" },
        { "a diode's thermal node before its model is told from its area after it",
            ".model DG D\n.subckt s a k\n.model DL D\nD1 a k tj DL thermal\nD2 a k DG 2\nD3 a k tj "
            "DG\n.ends\nX1 n1 n2 s",
            ".model DG D\n.model 1:DL D\nD:1:1 n1 n2 1:tj 1:DL thermal\nD:1:2 n1 n2 DG 2\nD:1:3 n1 n2 1:tj "
            "DG" },
        { "an instance of a subcircuit defined nowhere stays",
            ".subckt amp p\nR1 p 0 1\n.ends\nX1 a b missing\nX2 alone", "X1 a b missing\nX2 alone" },
        { "an unknown device letter counts two nodes", ".subckt s p\nN1 p q 5\n.ends\nX1 n s",
            "N:1:1 n 1:q 5", "Warning: unknown device type: n\n" },
        { "a lossy line has four nodes, coupled lines every word up to the model name or len=",
            ".subckt s a b\nY1 a 0 m 0 ym\nP1 m b 0 o1 o2 0 pm len=2\nP2 a m 0 o3 o4 0 pm\n.ends\nX1 n1 n2 s",
            "Y:1:1 n1 0 1:m 0 ym\nP:1:1 1:m n2 0 1:o1 1:o2 0 pm len=2\nP:1:2 n1 1:m 0 1:o3 1:o4 0 pm" },
        { "a nested instance of a subcircuit defined nowhere keeps its nodes unrelabelled",
            ".subckt s p\nX2 p nowhere\n.ends\nX1 n s", "X:1:2 p nowhere",
            "Error: no such subcircuit: nowhere\n" },
        { "one node short", ".subckt amp in out\nR1 in out 1k\n.ends\nX7 a amp", nullptr, "",
            "Too few parameters for subcircuit type \"amp\" (instance: x7)\n" },
        { "one node too many", ".subckt amp in out\nR1 in out 1k\n.ends\nX7 a b c amp", nullptr, "",
            "Too many parameters for subcircuit type \"amp\" (instance: x7)\n" },
        { "a card with too few nodes", ".subckt s p\nR1 p\n.ends\nX1 n s", nullptr,
            "Error: too few nodes: R1 p\n" },
        { "a coupling with too few inductors", ".subckt s p\nK1 L1\n.ends\nX1 n s", nullptr,
            "Error: too few devs: K1 L1\n" },
        { "a transistor card with two tokens counts no nodes", ".subckt s p\nQ1 p\n.ends\nX1 n s", "Q:1:1 p",
            "Error: too few nodes for BJT: Q1 p\n" },
        { ".ends before any .subckt", "R1 a b 1\n.ends\n.subckt s p\n.ends", nullptr,
            "Error: misplaced .ends line: .ends\n" },
        { ".subckt as the last card", "R1 a b 1\n.subckt s p", nullptr, "Error: no .ends line.\n" },
        { ".subckt without its .ends", ".subckt s p\n.subckt t q\nR1 q 0 1\n.ends\nX1 a s", nullptr,
            "Error: no .ends line.\n" },
        { "a subcircuit that instantiates itself", ".subckt loop a\nX1 a loop\n.ends\nX1 n loop", nullptr,
            "Error: subcircuit recursion: loop -> loop\n" },
        { "a recursion through another subcircuit",
            ".subckt p a\nX1 a q\n.ends\n.subckt q a\nR1 a 0 1\nX1 a p\n.ends\nX1 n p", nullptr,
            "Error: subcircuit recursion: p -> q -> p\n" },
        { "a recursion through an inner definition that names the outer one",
            ".subckt outer a\n.subckt inner b\nX1 b outer\n.ends\nX2 a inner\n.ends\nX1 n outer", nullptr,
            "Error: subcircuit recursion: outer -> outer\n" },
        { "a recursion that only a copy's text spells fails instead of copying up to the card limit",
            ".subckt amp a\n xinner a amp\n.ends\nX1 n amp", nullptr,
            "Error: subcircuit recursion: a copy still names a subcircuit after 1 levels\n" },
        { "a recursive definition that nothing instantiates is left alone",
            ".subckt loop a\nX1 a loop\n.ends\nR1 n 0 1", "R1 n 0 1" },
        { "subcircuit names, ports and models compare without case",
            ".SUBCKT Amp IN Out\n.MODEL Dl D\nR1 in mid 1k\nD1 OUT 0 dL\n.ENDS\nx1 a b aMP",
            ".MODEL 1:Dl D\nR:1:1 a 1:mid 1k\nD:1:1 b 0 1:dL " },
        { "global nodes keep their names in every copy",
            ".GLOBAL vdd Gnd\n.subckt inv a\nR1 a VDD 1k\nR2 a gnd 1k\nR3 a mid 1k\n.ends\nX1 n inv",
            ".GLOBAL vdd Gnd\nR:1:1 n vdd 1k\nR:1:2 n Gnd 1k\nR:1:3 n 1:mid 1k" },
        { "a code model card relabels its nodes and local model, not its brackets, port types or null",
            ".model H gain\n.subckt s p q\n.model G gain\nA1 [p %vd(q m)] %id(0 n) null G\nA2 (p,0) ~ "
            "H\n.ends\n"
            "X1 a b s",
            ".model H gain\n.model 1:G gain\nA:1:1 [ a %vd b 1:m ] %id 0 1:n null 1:G \nA:1:2 a 0 ~ H " },
        { "the named sources of a code model card take the label as device names",
            ".subckt s p\nA1 %vnam [VA vb] %vnam vc p m\nA2 %vnam VD %v p m\n.ends\nX1 n s",
            "A:1:1 %vnam [ V:1:A v:1:b ] %vnam v:1:c n m \nA:1:2 %vnam V:1:D %v n m " },
        { "an .ends after a complete definition is misplaced",
            ".subckt s p\n.subckt t q\n.ends\n.ends\n.ends\nX1 a s", nullptr,
            "Error: misplaced .ends line: .ends\n" },
    };
    // Each case is checked on its own; a failed expectation reports and the loop goes on to the
    // rest.
    for (const EXPANSION& c : cases)
        expect(c);
}

// A null deck must give null without writing anything to standard output.
TEST(SubcktExpand, NullDeckGivesNullSilently)
{
    MODULEOUTPUT output;
    EXPECT_EQ(expandsubckts(nullptr), nullptr);
    EXPECT_EQ(output.out(), "");
}

// Passes were once capped at 22, so that a real hierarchy 22 deep failed as a recursion while a
// recursion copied itself up to the card limit first.
TEST(SubcktExpand, DeepHierarchiesExpandAndRecursionFailsAtOnce)
{
    // s0 holds one resistor; each s<k> instantiates s<k-1>, so an instance of s<k> needs k + 1
    // passes; the deck is written innermost first so that every definition is at the top level.
    auto deck = [](int depth) {
        // For depth 2 the lambda writes s0, then s1 holding "X1 p s0", then s2 holding "X1 p s1",
        // and ends with "X1 n s2".
        std::string text = ".subckt s0 p\nR1 p 0 1\n.ends\n";
        for (int k = 1; k <= depth; ++k)
            text += ".subckt s" + std::to_string(k) + " p\nX1 p s" + std::to_string(k - 1) + "\n.ends\n";
        return text + "X1 n s" + std::to_string(depth);
    };
    // 21 and 99 levels are both expected to expand fully, so a deep but finite hierarchy is not
    // mistaken for a recursion.
    for (int depth : { 21, 99 }) {
        // The label has depth + 2 parts: the top instance's 1, one 1 for the X1 in each of the
        // depth levels, and R1's own 1. For depth 2 that gives "R:1:1:1:1 n 0 1".
        std::string label = "1";
        for (int i = 0; i <= depth; ++i)
            label += ":1";
        // The temporary strings behind c_str() live until the end of this full expression, so they
        // outlast the call to expect.
        expect({ "a deep hierarchy", deck(depth).c_str(), ("R:" + label + " n 0 1").c_str() });
    }
    // A body naming its own subcircuit twice must fail with the recursion message on the first
    // pass instead of copying itself.
    expect({ "a definition instantiating itself twice",
        ".subckt amp a\nX1 a amp\nX2 a amp\nY1 a b\n.ends\nX1 n amp", nullptr,
        "Error: subcircuit recursion: amp -> amp\n" });
}

TEST(SubcktExpand, DeepNestingAndRunawayCopiesAreRefused)
{
    // 101 opening lines, one more than the 100 levels the expected message allows, each closed by
    // its own .ends.
    std::string nested;
    for (int k = 0; k < 101; ++k)
        nested += ".subckt s" + std::to_string(k) + " p\n";
    for (int k = 0; k < 101; ++k)
        nested += ".ends\n";
    expect({ "nesting", (nested + "R1 a 0 1").c_str(), nullptr,
        "Error: subcircuits nested more than 100 deep\n" });

    // Each level holds 40 instances of the next: 40^4 cards are past the limit.
    std::string fanout = ".subckt s0 p\nR1 p 0 1\n.ends\n";
    for (int k = 1; k <= 4; ++k) {
        fanout += ".subckt s" + std::to_string(k) + " p\n";
        for (int i = 0; i < 40; ++i)
            fanout += "X" + std::to_string(i) + " p s" + std::to_string(k - 1) + "\n";
        fanout += ".ends\n";
    }
    expect({ "fan-out", (fanout + "X1 n s4").c_str(), nullptr,
        "Error: subcircuit expansion exceeds 1000000 cards or 256 MB\n" });
}

// Checks that copydeck copies text, error and the joined list into storage of its own, card by
// card along next.
TEST(SubcktExpand, CopyDeckIsDeep)
{
    SPICECARD* head = makecards("R1 a b 1\n+ 2");
    // error and joined are set only on the first card, so the second card checks that a null error
    // stays null in the copy.
    head->error = safecopy("bad");
    head->joined = makecards("R1 a b\n+ 1");
    SPICECARD* copy = copydeck(head);
    ASSERT_NE(copy, nullptr);
    // Pointers that differ show the copy owns its text rather than sharing the original's.
    EXPECT_NE(copy->text, head->text);
    EXPECT_STREQ(copy->error, "bad");
    EXPECT_EQ(cardtexts(copy->joined), "R1 a b\n+ 1");
    EXPECT_NE(copy->joined, head->joined);
    EXPECT_EQ(copy->next->line, 2);
    EXPECT_EQ(copy->next->error, nullptr);
    // A null deck copies to null.
    EXPECT_EQ(copydeck(nullptr), nullptr);
    // Freeing both decks depends on the copy owning its own text and joined list, which the checks
    // above show are separate from the original's.
    freecards(head);
    freecards(copy);
}

// The expected tokens show the splitting rules: blanks always split, even inside an unclosed
// parenthesis ("g(h" then "(i)"); commas split only outside parentheses, so "f(x,y)" stays whole;
// and the empty pieces around ", ," give no tokens.
TEST(SubcktExpand, NextTokenSplitsAtBlanksAndOuterCommas)
{
    const char* text = "  a,b f(x,y) , ,c  g(h (i) ";
    std::vector<std::string> tokens;
    // p is handed to each call so that nexttoken can move past the token it returned; the loop
    // ends when the result tests false at the end of the text.
    for (const char* p = text; auto token = nexttoken(p);)
        tokens.emplace_back(*token);
    EXPECT_EQ(tokens, (std::vector<std::string> { "a", "b", "f(x,y)", "c", "g(h", "(i)" }));
}

} // namespace
