// The translation of digital U cards into code-model cards: each primitive, logic block and pin
// delay card of our own subcircuits against the reference's listing of the same deck (its cards,
// spaces aside), the rules of which subcircuits it translates, and what it reports.
#include "host/deckrun/deck.h"
#include "host/deckrun/digital/behaviour.h"
#include "host/deckrun/digital/timing.h"
#include "host/deckrun/digital/udevices.h"
#include "host/deckrun/tests/modedecks.h"
#include "host/deckrun/tests/rundeck.h"
#include "simulator/kernel/spicedeck/spicedeck.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using deckrun::LineText;

// Holds what translatedigital yields for one deck: the text of each card it returns, in order, and
// the problems and warnings it appends to the two lists handed to it.
struct Translated {
    std::vector<std::string> cards;
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
};

// The cards of `deck` (one a line, numbered from 1) as the translation leaves them.
Translated translate(const std::string& deck)
{
    // Each line of the deck becomes one card tagged with its line number, so the messages a test
    // expects can name a line.
    std::vector<LineText> cards;
    std::istringstream lines(deck);
    int32_t number = 0;
    for (std::string line; std::getline(lines, line);)
        cards.push_back({ ++number, line });
    // Only the text of the returned cards is kept; their line numbers are dropped, so the tests
    // compare plain card text.
    Translated t;
    for (const LineText& card : deckrun::digital::translatedigital(cards, t.problems, t.warnings))
        t.cards.push_back(card.text);
    return t;
}

// The cards a subcircuit holding `body` becomes, its .subckt and .ends cards left out.
std::vector<std::string> body(const std::string& cards, std::vector<std::string>* problems = nullptr)
{
    Translated t = translate(".subckt s a b c d e\n" + cards + ".ends s\n");
    // With a list to fill, the caller judges the problems itself; without one, any problem fails
    // the test. gtest streams the message only on failure, so front() is reached only when the
    // list holds something.
    if (problems)
        *problems = t.problems;
    else
        EXPECT_TRUE(t.problems.empty()) << t.problems.front();
    // Fewer than two cards leave no .subckt and .ends pair to strip, and the range below would run
    // past the vector's start.
    if (t.cards.size() < 2)
        return {};
    // Everything between the first and last card is returned, so cards the translation adds inside
    // the subcircuit, such as the drivers of tied inputs, stay in the result.
    return std::vector<std::string>(t.cards.begin() + 1, t.cards.end() - 1);
}

// Each case's U card and timing model must become exactly the listed cards, in order. Instances
// take an "a" prefix and models a d_<instance>_<type> name; gate arrays number their instances _0,
// _1 and write the shared model once, after the first.
TEST(UDevices, TranslatesEachPrimitiveAsTheReference)
{
    // Worked rise delay: tplhmn=2ns and tplhmx=5ns give no typical value, so the rise is their
    // mean, (2 + 5) / 2 = 3.50ns; the fall takes tphlty=3ns as it stands.
    const std::string gate = ".model dg ugate (tplhmn=2ns tplhmx=5ns tphlty=3ns)\n";
    // The tristate driver's delay is 6.5ns, the larger of tplhty=4ns and tphlty=6.5ns; the 9ns of
    // tpzlty does not enter it.
    const std::string tristate = ".model dt utgate (tplhty=4ns tphlty=6.5ns tpzlty=9ns)\n";
    // what labels a failing case, cards is the subcircuit's body, and made is what body must
    // return.
    struct Case {
        const char* what;
        std::string cards;
        std::vector<std::string> made;
    };
    // In these expectations an unconnected output ($d_nc) of a flip-flop becomes null, and inputs
    // tied to $d_hi are either left out or driven by hilo_drive___1, fed by the hilo subcircuits
    // added with their instances.
    const std::vector<Case> cases = {
        { "a gate of counted inputs; its rise the mean of minimum and maximum",
            "u1 and(3) dpwr dgnd a b c y1 dg io_std mntymxdly={mntymxdly}\n" + gate,
            { "au1 [ a b c ] y1 d_au1_and", ".model d_au1_and d_and(rise_delay=3.50ns fall_delay=3ns)" } },
        { "a gate of two inputs", "u2 nxor dpwr dgnd a b y2 dg io_std\n" + gate,
            { "au2 [ a b ] y2 d_au2_nxor", ".model d_au2_nxor d_xnor(rise_delay=3.50ns fall_delay=3ns)" } },
        { "a gate of one input", "u3 inv dpwr dgnd a y3 dg io_std\n" + gate,
            { "au3 a y3 d_au3_inv", ".model d_au3_inv d_inverter(rise_delay=3.50ns fall_delay=3ns)" } },
        { "the tristate buffer, the longer of its delays", "u4 buf3 dpwr dgnd a e y4 dt io_std\n" + tristate,
            { "au4 a e y4 d_au4_buf3", ".model d_au4_buf3 d_tristate(delay=6.5ns)" } },
        { "a tristate gate: the gate at zero delay, then a tristate driver",
            "u5 nand3(2) dpwr dgnd a b e y5 dt io_std\n" + tristate,
            { "au5 [ a b ] con_au5_y5 d_au5_nand3",
                ".model d_au5_nand3 d_nand(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                "au5_tri con_au5_y5 e y5 d_au5_tribuf", ".model d_au5_tribuf d_tristate(delay=6.5ns)" } },
        { "the reference's zero-delay tristate model", "u6 inv3 dpwr dgnd b e y6 d0_tgate io_std\n",
            { "au6 b con_au6_y6 d_au6_inv3",
                ".model d_au6_inv3 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                "au6_tri con_au6_y6 e y6 d_au6_tribuf", ".model d_au6_tribuf d_tristate(delay=1.0e-12)" } },
        { "a gate array, its model once", "u1 anda(2,2) $g_dpwr $g_dgnd a b c d y1 y2 dg io_std\n" + gate,
            { "au1_0 [ a b ] y1 d_au1_anda", ".model d_au1_anda d_and(rise_delay=3.50ns fall_delay=3ns)",
                "au1_1 [ c d ] y2 d_au1_anda" } },
        { "an array of tristate buffers", "u3 buf3a(2) $g_dpwr $g_dgnd a b e y5 y6 dt io_std\n" + tristate,
            { "au3_0 a e y5 d_au3_buf3a", ".model d_au3_buf3a d_tristate(delay=6.5ns)",
                "au3_1 b e y6 d_au3_buf3a" } },
        { "an array of tristate gates",
            "u4 nand3a(2,2) $g_dpwr $g_dgnd a b c d e y7 y8 dt io_std\n" + tristate,
            { "au4_0 [ a b ] con_au4_0_y7 d_au4_nand3a",
                ".model d_au4_nand3a d_nand(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                "au4_0_tri con_au4_0_y7 e y7 d_au4_tribuf", ".model d_au4_tribuf d_tristate(delay=6.5ns)",
                "au4_1 [ c d ] con_au4_1_y8 d_au4_nand3a", "au4_1_tri con_au4_1_y8 e y8 d_au4_tribuf" } },
        { "a compound gate: an AND input tied high is left out, a lone input drives the output gate",
            "u1 aoi(2,2) $g_dpwr $g_dgnd a b c $d_hi y1 dg io_std\n" + gate,
            { "au1_0 [ a b ] con_u1_0 d_u1_aoi",
                ".model d_u1_aoi d_and(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                "au1_out [ con_u1_0 c ] y1 d_u1_aoi_out",
                ".model d_u1_aoi_out d_nor(rise_delay=3.50ns fall_delay=3ns)" } },
        { "a compound gate: OR inputs tied low left out",
            "u2 oa(3,2) $g_dpwr $g_dgnd a b $d_lo c d $d_lo y2 dg io_std\n" + gate,
            { "au2_0 [ a b ] con_u2_0 d_u2_oa", "au2_1 [ c d ] con_u2_1 d_u2_oa",
                ".model d_u2_oa d_or(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                "au2_out [ con_u2_0 con_u2_1 ] y2 d_u2_oa_out",
                ".model d_u2_oa_out d_and(rise_delay=3.50ns fall_delay=3ns)" } },
        { "D flip-flops: preset and clear through inverters, an unconnected output null",
            "u1 dff(2) $g_dpwr $g_dgnd pre clr ck d1 d2 q1 q2 $d_nc q3 de io_std\n"
            ".model de ueff (tpclkqlhty=5ns tpclkqhlty=6ns tppcqlhmn=1ns tppcqlhmx=3ns)\n",
            { "au1_pre pre not_au1_pre d_zero_inv99", "au1_clr clr not_au1_clr d_zero_inv99",
                "au1_0 d1 ck not_au1_pre not_au1_clr q1 null d_au1_dff",
                "au1_1 d2 ck not_au1_pre not_au1_clr q2 q3 d_au1_dff",
                ".model d_au1_dff d_dff(clk_delay=6ns set_delay=2.00ns reset_delay=2.00ns rise_delay=1.0ns "
                "fall_delay=1.0ns)",
                ".model d_zero_inv99 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)" } },
        { "a JK flip-flop: its clock inverted, an input tied high driven by the tie's node",
            "u2 jkff(1) $g_dpwr $g_dgnd $d_hi clr ck d1 $d_hi q4 $d_nc d0_eff io_std\n",
            { "au2_clr clr not_au2_clr d_zero_inv99", "au2_ck ck not_au2_ck d_zero_inv99",
                "au2_0 d1 hilo_drive___1 not_au2_ck null not_au2_clr q4 null d_au2_jkff",
                ".model d_au2_jkff d_jkff",
                ".model d_zero_inv99 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                ".subckt hilo_dollar___lo drive___0", "a1 0 drive___0 dbuf1",
                ".model dbuf1 d_buffer(rise_delay=1.0e-12 fall_delay=1.0e-12)", ".ends hilo_dollar___lo",
                ".subckt hilo_dollar___hi drive___1", "a2 0 drive___1 dinv1",
                ".model dinv1 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)", ".ends hilo_dollar___hi",
                "x8100000 hilo_drive___1 hilo_dollar___hi", "x8100001 hilo_drive___0 hilo_dollar___lo" } },
        { "a D latch: an unconnected output a node of its own",
            "u3 dltch(1) $g_dpwr $g_dgnd pre $d_hi ck d2 $d_nc q5 dl io_std\n"
            ".model dl ugff (tpdqlhty=2ns tpgqhlty=3ns tppcqhlty=4ns)\n",
            { "au3_pre pre not_au3_pre d_zero_inv99", "au3_0 d2 ck not_au3_pre null nco_u3_0 q5 d_au3_dltch",
                ".model d_au3_dltch d_dlatch(data_delay=2ns enable_delay=3ns set_delay=4ns reset_delay=4ns "
                "rise_delay=1.0ns fall_delay=1.0ns)",
                ".model d_zero_inv99 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)" } },
        { "an SR latch",
            "u4 srff(1) $g_dpwr $g_dgnd $d_hi $d_hi ck d1 d2 q6 q7 dl io_std\n"
            ".model dl ugff (tpdqlhty=2ns tpgqhlty=3ns tppcqhlty=4ns)\n",
            { "au4_0 d1 d2 ck null null q6 q7 d_au4_srff",
                ".model d_au4_srff d_srlatch(sr_delay=2ns enable_delay=3ns set_delay=4ns reset_delay=4ns "
                "rise_delay=1.0ns fall_delay=1.0ns)" } },
        { "a pull-up", "u5 pullup(1) $g_dpwr $g_dgnd q8 io_std\n",
            { "au5_0 q8 d_u5_pullup", ".model d_u5_pullup d_pullup(load=1pf)" } },
        { "CONSTRAINT checks and UIO models are left out",
            "u9 constraint(3) dpwr dgnd a b c io_std\n.model io_std uio (drvh=96.4 drvl=104)\n", {} },
    };
    // Each case is checked on its own, so one mistranslated primitive does not hide the others.
    for (const Case& c : cases)
        EXPECT_EQ(body(c.cards), c.made) << c.what;
}

// The trailing check shows that a timing model other than d0_gate delays only a_2, the gate of two
// inputs that drives output y1 (5ns and 6ns from tplhty and tphlty); a_1 drives the internal t and
// a_3 is a lone buffer, both at zero delay.
TEST(UDevices, TranslatesLogicBlocksAsTheReference)
{
    struct Case {
        const char* what;
        std::string statements;
        std::vector<std::string> made;
    };
    // The zero delay of d0_gate, appended to every model card these cases expect.
    const std::string zero = "(rise_delay=1.0e-12 fall_delay=1.0e-12)";
    // Gates are numbered a_1, a_2, … in the order the cards are written, and one model card serves
    // each gate type, named d__<type>__1; an inverted input is written as ~name on the gate
    // itself.
    const std::vector<Case> cases = {
        { "a gate for each term, the inner first; an inverted input", "n1 = {(a & b) | (c & ~d)}",
            { "a_1 [ a b ] tmp2__2 d__and__1", "a_2 [ c ~d ] tmp3__2 d__and__1",
                "a_3 [ tmp2__2 tmp3__2 ] n1 d__or__1", ".model d__and__1 d_and" + zero,
                ".model d__or__1 d_or" + zero } },
        { "an inverted statement, three inputs", "n2 = {~(a ^ b ^ c)}",
            { "a_1 [ a b c ] n2 d__xnor__1", ".model d__xnor__1 d_xnor" + zero } },
        { "an input alone is buffered, inverted or not", "n3 = {~a}\nn5 = {b}",
            { "a_1 ~a n3 d__buffer__1", "a_2 b n5 d__buffer__1", ".model d__buffer__1 d_buffer" + zero } },
        { "parentheses around one operand make no gate", "n4 = {(~(a | b))}\nn1 = {((a & b)) | c}",
            { "a_1 [ a b ] n4 d__nor__1", "a_2 [ a b ] tmp6__3 d__and__1", "a_3 [ tmp6__3 c ] n1 d__or__1",
                ".model d__and__1 d_and" + zero, ".model d__nor__1 d_nor" + zero,
                ".model d__or__1 d_or" + zero } },
        { "the deepest gates first, those of one depth in the order written",
            "n6 = {~(~(a & b) & ~(c | (d & a)))}",
            { "a_1 [ d a ] tmp5__4 d__and__1", "a_2 [ a b ] tmp3__3 d__nand__1",
                "a_3 [ c tmp5__4 ] tmp4__3 d__nor__1", "a_4 [ tmp3__3 tmp4__3 ] n6 d__nand__1",
                ".model d__nand__1 d_nand" + zero, ".model d__and__1 d_and" + zero,
                ".model d__nor__1 d_nor" + zero } },
    };
    // A case's statements are joined onto the single U card, since body takes the LOGIC: section
    // only as part of that card.
    for (const Case& c : cases) {
        std::string statements;
        // Each line is appended with a leading space, so "n3 = {~a}\nn5 = {b}" becomes " n3 = {~a}
        // n5 = {b}" after "logic:".
        std::istringstream lines(c.statements);
        for (std::string line; std::getline(lines, line);)
            statements += " " + line;
        // The block declares four inputs a to d and six outputs n1 to n6; each case assigns only
        // some of them.
        EXPECT_EQ(body("u1 logicexp(4,6) dpwr dgnd a b c d n1 n2 n3 n4 n5 n6 d0_gate io_std logic:"
                      + statements + "\n"),
            c.made)
            << c.what;
    }
    // A timing model other than d0_gate delays the gates of two inputs or more that drive outputs.
    EXPECT_EQ(
        body("u1 logicexp(3,2) dpwr dgnd a b c y1 y2 dly io_std logic: t = {a & b} y1 = {t | c} y2 = {~t}\n"
             ".model dly ugate(tplhty=5ns tphlty=6ns)\n"),
        (std::vector<std::string> { "a_1 [ a b ] t d__and__1", "a_2 [ t c ] y1 dxspice_dly_or",
            "a_3 ~t y2 d__buffer__1", ".model d__buffer__1 d_buffer" + zero, ".model d__and__1 d_and" + zero,
            ".model dxspice_dly_or d_or(rise_delay=5ns fall_delay=6ns)" }));
}

// Worked delays: o1 and o2 get 6.50ns, the mean of 4ns and 9ns in the last DELAY of their CASE,
// whose typical is -1; o3 takes its only given value, 7.5ns; o4 and o5 take the typical 3ns; o6
// gets 2ns, the value of its last DELAY. ENABLE LO = c becomes the inverted enable ~c on each
// tristate driver.
TEST(UDevices, TranslatesPinDelaysAsTheReference)
{
    // The reference's listing of this block; the logic blocks' gates and the drivers share the
    // deck's numbering.
    EXPECT_EQ(body("u1 logicexp(1,1) dpwr dgnd a n0 d0_gate io_std logic: n0 = {a}\n"
                   "u2 pindly(6,1,2) dpwr dgnd n1 n2 n3 n4 n5 n6 c a b o1 o2 o3 o4 o5 o6 io_std"
                   " boolean: x = {changed(a,0)}"
                   " pindly: o1 o2 = { case(x & trn_lh, delay(1ns,2ns,3ns), delay(4ns,-1,9ns)) }"
                   " o3 = {delay(-1,-1,7.5ns)}"
                   " tristate: enable lo = c o4 o5 = {delay(2ns,3ns,4ns)}"
                   " o6 = {case(trn_lh, delay(1ns,-1,-1), delay(-1,2ns,-1))}\n"),
        (std::vector<std::string> { "a_1 a n0 d__buffer__1",
            ".model d__buffer__1 d_buffer(rise_delay=1.0e-12 fall_delay=1.0e-12)",
            "a_2 n1 o1 d_pindly_buf_a_2",
            ".model d_pindly_buf_a_2 d_buffer(rise_delay=6.50ns fall_delay=6.50ns)",
            "a_3 n2 o2 d_pindly_buf_a_3",
            ".model d_pindly_buf_a_3 d_buffer(rise_delay=6.50ns fall_delay=6.50ns)",
            "a_4 n3 o3 d_pindly_buf_a_4",
            ".model d_pindly_buf_a_4 d_buffer(rise_delay=7.5ns fall_delay=7.5ns)",
            "a_5 n4 ~c o4 d_tristate_buf_a_5", ".model d_tristate_buf_a_5 d_tristate(delay=3ns)",
            "a_6 n5 ~c o5 d_tristate_buf_a_6", ".model d_tristate_buf_a_6 d_tristate(delay=3ns)",
            "a_7 n6 ~c o6 d_tristate_buf_a_7", ".model d_tristate_buf_a_7 d_tristate(delay=2ns)" }));
}

// typicaldelay works on the text of the three values: the typical when it is given, else the mean
// of minimum and maximum written to two decimals, else whichever one is present; all three -1 give
// an empty result.
TEST(UDevices, TakesTheTypicalDelayWhateverMntymxdlyAsks)
{
    // The three values as they stand on a card, and taken, the text typicaldelay must return.
    struct Case {
        const char* min;
        const char* typ;
        const char* max;
        const char* taken;
    };
    // Worked mean: 4.7ns and 16.5ns with typical -1 give (4.7 + 16.5) / 2 = 10.6, written
    // "10.60ns".
    const Case cases[] = {
        { "1ns", "2ns", "3ns", "2ns" },
        { "4.7ns", "-1", "16.5ns", "10.60ns" },
        { "", "", "5ns", "5ns" },
        { "2ns", "", "", "2ns" },
        { "-1", "-1", "-1", "" },
    };
    // The three values are printed on failure, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(deckrun::digital::typicaldelay(c.min, c.typ, c.max), c.taken)
            << c.min << " " << c.typ << " " << c.max;
    // The rise has all three values (1, 2 and 3ns) and the fall only a typical (4ns), so the
    // expected 2ns and 4ns are the typicals.
    const std::string model = ".model dg ugate (tplhmn=1ns tplhty=2ns tplhmx=3ns tphlty=4ns)\n";
    // Each of the four MNTYMXDLY settings must give the same model card, the second card body
    // returns (at throws if there are fewer).
    for (const char* choice : { "0", "1", "2", "3" }) {
        EXPECT_EQ(
            body("u1 buf dpwr dgnd a y dg io_std mntymxdly=" + std::string(choice) + "\n" + model).at(1),
            ".model d_au1_buf d_buffer(rise_delay=2ns fall_delay=4ns)");
    }
}

TEST(UDevices, TranslatesOnlySubcircuitsOfDigitalCards)
{
    // The power and ground pins are left off; the reference's own d0_gate stands before the deck's.
    Translated t = translate("title\n.subckt g a y optional: dpwr=$g_dpwr dgnd=$g_dgnd params: n=1\n"
                             "u1 buf dpwr dgnd a y d0_gate io\n.model d0_gate ugate (tplhty=5ns tphlty=5ns)\n"
                             ".ends g\nx1 a y g\n");
    // The optional: dpwr and dgnd pins leave the .subckt card while params: stays, the deck's own
    // d0_gate model card is dropped, and the gate takes zero delay instead of the deck's 5ns.
    EXPECT_EQ(t.cards,
        (std::vector<std::string> { "title", ".subckt g a y params: n=1", "au1 a y d_au1_buf",
            ".model d_au1_buf d_buffer(rise_delay=1.0e-12 fall_delay=1.0e-12)", ".ends g", "x1 a y g" }));

    // A U card of no digital primitive is a distributed RC line, its subcircuit left as it is; so is
    // a subcircuit holding other cards than U cards and timing models, with a warning.
    const std::string lines = ".subckt rc a b\nu1 a b 0 urc l=1m\n.model urc urc(k=1.2)\n.ends rc\n";
    // The URC card has no digital primitive, so the four cards come back unchanged.
    t = translate(lines);
    EXPECT_EQ(t.cards,
        (std::vector<std::string> {
            ".subckt rc a b", "u1 a b 0 urc l=1m", ".model urc urc(k=1.2)", ".ends rc" }));
    // Leaving an RC line's subcircuit as it is raises no warning; only a mixed subcircuit warns.
    EXPECT_TRUE(t.warnings.empty());
    // r1 is neither a digital U card nor a timing model, so subcircuit m is kept untranslated.
    const std::string mixed = ".subckt m a y\nu1 inv dpwr dgnd a y d0_gate io\nr1 a y 1k\n.ends m\n";
    t = translate(mixed);
    // All four cards of m come back, the U card among them.
    EXPECT_EQ(t.cards.size(), 4u);
    ASSERT_EQ(t.warnings.size(), 1u);
    // The warning is put at the U card's line (2) and names the offending card with its own line
    // (3).
    EXPECT_EQ(t.warnings[0],
        "line 2: u1: the digital U cards of subcircuit m are not translated: it holds r1 (line 3), "
        "neither a digital U card nor a timing model");
}

// Where the reference's translation fails, writes what does not read or leaves a node undriven,
// ours translates.
TEST(UDevices, MendsTheReferencesFaults)
{
    // what labels a failing case, cards is the subcircuit's body, and made is what body must
    // return.
    struct Case {
        const char* what;
        std::string cards;
        std::vector<std::string> made;
    };
    // d0_eff gives the flip-flops a d_dff card with no delays, and PINDLY's delay(1ns,2ns,3ns)
    // gives both delays the typical 2ns.
    const std::vector<Case> cases = {
        { "a flip-flop whose preset and clear share a node: one inverter (the reference leaves the "
          "subcircuit)",
            "u1 dff(1) dpwr dgnd r r ck d q $d_nc d0_eff\n",
            { "au1_r r not_au1_r d_zero_inv99", "au1_0 d ck not_au1_r not_au1_r q null d_au1_dff",
                ".model d_au1_dff d_dff",
                ".model d_zero_inv99 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)" } },
        { "a compound gate's inner gate of tied inputs only: the tie's level (the reference leaves the node "
          "undriven)",
            "u1 ao(2,2) dpwr dgnd a b $d_hi $d_hi y d0_gate\n",
            { "au1_0 [ a b ] con_u1_0 d_u1_ao", ".model d_u1_ao d_and(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                "au1_out [ con_u1_0 hilo_drive___1 ] y d_u1_ao_out",
                ".model d_u1_ao_out d_or(rise_delay=1.0e-12 fall_delay=1.0e-12)",
                ".subckt hilo_dollar___lo drive___0", "a1 0 drive___0 dbuf1",
                ".model dbuf1 d_buffer(rise_delay=1.0e-12 fall_delay=1.0e-12)", ".ends hilo_dollar___lo",
                ".subckt hilo_dollar___hi drive___1", "a2 0 drive___1 dinv1",
                ".model dinv1 d_inverter(rise_delay=1.0e-12 fall_delay=1.0e-12)", ".ends hilo_dollar___hi",
                "x8100000 hilo_drive___1 hilo_dollar___hi", "x8100001 hilo_drive___0 hilo_dollar___lo" } },
        { "a gate array of one gate (the reference refuses it)", "u1 nanda(2,1) dpwr dgnd a b y d0_gate\n",
            { "au1_0 [ a b ] y d_au1_nanda",
                ".model d_au1_nanda d_nand(rise_delay=1.0e-12 fall_delay=1.0e-12)" } },
        { "a BOOLEAN section after a PINDLY one and global power pins (the reference refuses both)",
            "u1 pindly(1,0,1) $g_dpwr $g_dgnd a c y pindly: y = {delay(1ns,2ns,3ns)} boolean: x = "
            "{changed(c,0)}\n",
            { "a_1 a y d_pindly_buf_a_1",
                ".model d_pindly_buf_a_1 d_buffer(rise_delay=2ns fall_delay=2ns)" } },
    };
    // Each case is checked on its own, as in the primitive test.
    for (const Case& c : cases)
        EXPECT_EQ(body(c.cards), c.made) << c.what;
}

TEST(UDevices, ReportsCardsThatDoNotTranslate)
{
    // A single U card and the exact problem text it must raise.
    struct Case {
        std::string card;
        const char* problem;
    };
    // The problems cover a missing count, too few pins, an absent or mistyped timing model, tied
    // or unconnected flip-flop inputs, malformed LOGICEXP expressions and PINDLY sections.
    const std::vector<Case> cases = {
        { "u1 and dpwr dgnd a b y d0_gate", "line 2: u1: and needs its count, as and(2)" },
        { "u1 anda(2) dpwr dgnd a b y d0_gate",
            "line 2: u1: anda needs its input and gate counts, as anda(2,4)" },
        { "u1 and(2) dpwr dgnd a b",
            "line 2: u1: and needs 3 pins after its power and ground pins and a timing model" },
        { "u1 and(2) dpwr dgnd a b y dmissing",
            "line 2: u1: no UGATE timing model dmissing in the subcircuit" },
        { "u1 buf3 dpwr dgnd a e y d0_gate", "line 2: u1: no UTGATE timing model d0_gate in the subcircuit" },
        { "u1 dff(1) dpwr dgnd $d_lo clr ck d q qb d0_eff",
            "line 2: u1: the preset of dff is tied to $d_lo, which the translation does not take" },
        { "u1 dff(1) dpwr dgnd pre clr ck $d_nc q qb d0_eff",
            "line 2: u1: an input of dff is not connected ($d_nc)" },
        { "u1 logicexp(2,1) dpwr dgnd a b y d0_gate logic: y = {a & b | c}",
            "line 2: u1: the expression of y mixes & and | in one term; parentheses must part them" },
        { "u1 logicexp(2,1) dpwr dgnd a b y d0_gate logic: y = {a & }",
            "line 2: u1: a name or '(' expected in the expression of y where \"}\" stands" },
        { "u1 logicexp(2,1) dpwr dgnd a b y d0_gate", "line 2: u1: LOGICEXP has no LOGIC: section" },
        { "u1 pindly(1,0,0) dpwr dgnd a y pindly: z = {delay(1ns,2ns,3ns)}",
            "line 2: u1: z is none of PINDLY's outputs" },
        { "u1 pindly(1,0,0) dpwr dgnd a y pindly: y = {case(trn_lh, 1)}",
            "line 2: u1: PINDLY gives output y no delay" },
        { "u1 pindly(1,0,0) dpwr dgnd a y tristate: y = {delay(1ns,2ns,3ns)}",
            "line 2: u1: TRISTATE needs ENABLE HI or ENABLE LO before its outputs" },
        { "u1 pindly(1,0) dpwr dgnd a y", "line 2: u1: pindly needs 3 counts and its power and ground pins" },
    };
    // Problems are collected separately for each card so the counts of different cases cannot mix.
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        // Passing the list turns off body's own check for problems; its returned cards are not
        // looked at.
        body(c.card + "\n", &problems);
        // Exactly one problem per card: a second would mean the same fault was reported twice or
        // another one raised.
        ASSERT_EQ(problems.size(), 1u) << c.card;
        EXPECT_EQ(problems[0], c.problem);
    }
}

// behaviourof reads the text of a .spiceinit file into three flags. The cases show that a comment
// line is passed over, spaces around "=", quotes and a CRLF ending are accepted, and that a later
// set ngbehavior line takes the place of an earlier one.
TEST(UDevices, ReadsTheCompatibilityModesOfSpiceinit)
{
    // The spiceinit text and the ps, lt and all flags it must yield.
    struct Case {
        const char* text;
        bool ps;
        bool lt;
        bool all;
    };
    // Only the listed values set flags: "ltspe", "psamc" and an unrelated setting yield none,
    // while "spea" sets only all.
    const Case cases[] = {
        { "set ngbehavior=ltpsa\n", true, true, true },
        { "* comment\nset ngbehavior = \"psa\"\r\n", true, false, true },
        { "set ngbehavior=ps\n", true, false, false },
        { "set ngbehavior=psa\nset ngbehavior=lt\n", false, true, false },
        { "set ngbehavior=spea\n", false, false, true },
        { "set ngbehavior=ltspe\n", false, false, false },
        { "set ngbehavior=psamc\n", false, false, false },
        { "set filetype=ascii\n", false, false, false },
    };
    // A fresh Behaviour is read for each case, so no flag carries over between cases.
    for (const Case& c : cases) {
        const deckrun::digital::Behaviour b = deckrun::digital::behaviourof(c.text);
        EXPECT_EQ(b.ps, c.ps) << c.text;
        EXPECT_EQ(b.lt, c.lt) << c.text;
        EXPECT_EQ(b.all, c.all) << c.text;
    }
}

// The deck reader translates the subcircuits when the deck's folder sets the modes: with "a" the
// deck's own, else only those of the files it includes.
TEST(UDevices, DeckTranslatesWhenItsFolderAsks)
{
    // The deck's own subcircuit g spreads its .subckt card over a continuation line and writes its
    // U card in capitals; x2 uses h, which only the included lib.inc defines.
    const std::string deck
        = "digital\n.subckt g a y\n+ optional: dpwr=$g_dpwr dgnd=$g_dgnd\n"
          "U1 INV DPWR DGND A Y D0_GATE IO\n.ends g\n.include lib.inc\nx1 1 2 g\nx2 1 3 h\n"
          ".tran 1n 10n\n.end\n";
    // The text of lib.inc, holding the subcircuit h that x2 instantiates.
    const std::string library = ".subckt h a y\nu1 buf dpwr dgnd a y d0_gate io\n.ends h\n";
    // own: whether the deck's subcircuit g must come out translated; included: whether the
    // library's h must.
    struct Case {
        const char* modes;
        bool own;
        bool included;
    };
    // "psa" translates both subcircuits, "ps" only the included one, and no modes neither.
    const Case cases[] = { { "set ngbehavior=psa\n", true, true }, { "set ngbehavior=ps\n", false, true },
        { "", false, false } };
    for (const Case& c : cases) {
        // A new reader for each case, so no expanded cards or modes carry over between cases.
        deckrun::Deck reader;
        std::string error;
        // writemodedeck is given a folder name, the modes, the deck and the library; read gets its
        // result, and the error is printed if reading fails.
        ASSERT_TRUE(reader.read(decktest::writemodedeck("udevices", c.modes, deck, library), &error))
            << error;
        // The expanded cards are searched as one text for the model cards each translation writes.
        const std::string cards = decktest::expandedcards(reader);
        // g's capitalised U1 INV card must show up as the lower-case d_au1_inv model card when
        // translated.
        EXPECT_EQ(cards.find("d_au1_inv d_inverter") != std::string::npos, c.own) << c.modes << cards;
        // h's u1 buf card must show up as the d_au1_buf model card when translated.
        EXPECT_EQ(cards.find("d_au1_buf d_buffer") != std::string::npos, c.included) << c.modes << cards;
    }
}

// In the same modes the other .subckt cards' optional pins take their defaults where an instance
// leaves them out, a global node's among them ('$' then starts no comment). The reference stops at
// such an instance; the values are those of the dividers.
TEST(UDevices, ConnectsOptionalPinsToTheirDefaults)
{
    // A folder of its own holds this deck, so its .spiceinit sets the modes for this run only.
    std::filesystem::create_directories(vkt::test::tempFolder() / "optional");
    // "psa" turns on the modes in which optional pins take their defaults.
    std::ofstream(vkt::test::tempFolder() / "optional" / ".spiceinit") << "set ngbehavior=psa\n";
    // x1 gives only a, so pwr falls back to $g_dpwr (3 V) and low to 0; x2 connects pwr to node 3
    // (6 V), with low again at 0.
    const decktest::Result r = decktest::rundeck("optional pins\n"
                                                 ".subckt load a\n+ optional: pwr = $g_dpwr low=0\n"
                                                 "r1 a pwr 1k\nr2 a low 1k\n.ends load\n"
                                                 "v1 $g_dpwr 0 3\nv3 3 0 6\nx1 1 load\nx2 2 3 load\n"
                                                 ".op\n.print op v(1) v(2)\n.end\n",
        "optional/deck.cir");
    // The run must finish; its error text is printed if not.
    ASSERT_EQ(r.status, 0) << r.err;
    // Two 1k resistors divide 3 V, so v(1) = 3 / 2 = 1.5 V.
    EXPECT_NEAR(r.last("v(1)"), 1.5, 1e-9);
    // The same divider on 6 V gives v(2) = 6 / 2 = 3.0 V.
    EXPECT_NEAR(r.last("v(2)"), 3.0, 1e-9);
}

} // namespace
