// The compatibility mode's switch (pswitch, and the vswitch models read as it) and the code models
// that follow time (pwlts, filesource, delay). Expected values are ngspice-39's on the same cards,
// but where noted.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

namespace {

using decktest::Case;
using decktest::expectattimes;
using decktest::expectcase;
using decktest::expectrows;
using decktest::Result;
using decktest::rundeck;

const char* const Title = "switch and source case\n";

} // namespace

// Log-linear between the levels, linear with the levels reversed, and a control port that loads
// its driver through r_cntl_in.
TEST(SwitchSourceCards, PswitchFollowsTheReference)
{
    const Case cases[] = {
        { "v1 1 0 0.4\nv2 2 0 1\na1 (1 0) (2 3) sw\n.model sw pswitch(cntl_off=0 cntl_on=1 r_off=10k "
          "r_on=100)\n"
          "r3 3 0 1k",
            ".op", "v(3)", 0.3359121 },
        { "v1 1 0 0.3\nv2 2 0 1\na1 1 0 (2 3) sw\n"
          ".model sw pswitch(cntl_off=1 cntl_on=0 log=false r_off=10k r_on=100)\nr3 3 0 1k",
            ".op", "v(3)", 0.2457002 },
        { "v1 1 0 1\nr1 1 4 1k\nv2 2 0 1\na1 4 0 (2 3) sw\n.model sw pswitch(r_cntl_in=1k cntl_on=0.5)\nr3 3 "
          "0 1k",
            ".op", "v(4)", 0.5 },
        { "v1 1 0 1\nr1 1 4 1k\nv2 2 0 1\na1 4 0 (2 3) sw\n.model sw pswitch(r_cntl_in=1k cntl_on=0.5)\nr3 3 "
          "0 1k",
            ".op", "v(3)", 0.999001 },
    };
    for (const Case& c : cases)
        expectcase(Title, c, 2e-6);
}

// In the "ps" mode (the .spiceinit beside the deck) a vswitch with von/voff is a pswitch, one with
// vt/vh the plain switch; a subcircuit's own model serves its S card.
TEST(SwitchSourceCards, VswitchModelsReadAsTheReferenceTranslatesThem)
{
    const Result r { 0, decktest::runbeside("ps/cm_vswitch.cir"), "" };
    expectrows(r, 9,
        { { 3, { 0.75, 1.991601, 2.0, 1.853315 } }, { 5, { 1.25, 0.5932300, 0.01980198, 0.1466853 } },
            { 8, { 2.0, 0.1818182, 0.01980198, 1.998002e-3 } } },
        1e-6, 1e-9);
}

// pwlts's table over time, with its corners and beyond its ends (extrapolated, or held with
// limit); the delay fixed, and set by its control between delmin and delmax. ngspice-39 crashes
// on the delay whose control is null.
TEST(SwitchSourceCards, TimedModelsFollowTheReference)
{
    const Result r = rundeck(std::string(Title)
        + "a1 3 p\n.model p pwlts(x_array=[0 1m 2m] y_array=[0 1 3])\nr3 3 0 1k\n"
          "a2 4 q\n.model q pwlts(x_array=[0 1m 2m] y_array=[0 1 3] limit=true input_domain=0.1)\nr4 4 0 1k\n"
          "v1 1 0 pwl(0 0 1m 1)\na3 1 5 null d\n.model d delay(delay=0.2m)\nr5 5 0 1k\n"
          "vc c 0 0.5\na4 1 6 c dc\n.model dc delay(has_delay_cnt=true delmin=0.1m delmax=0.5m)\nr6 6 0 1k\n"
          ".tran 1u 3m\n.print tran v(3) v(4) v(5) v(6)\n.end\n");
    expectattimes(r,
        { { 0.5e-3, 0.5, 0.5, 0.3, 0.2 }, { 1e-3, 1.0025, 1.025, 0.80028, 0.70028 }, { 1.5e-3, 2, 2, 1, 1 },
            { 2.5e-3, 4, 3, 1, 1 }, { 3e-3, 5, 3, 1, 1 } },
        1e-6, 1e-9);
}

// An operating point run before the transient leaves the delay to sample by the transient's step;
// ngspice-39 keeps what it set up at the operating point and passes the input on (0.99928).
TEST(SwitchSourceCards, DelayAfterAnOperatingPointKeepsItsDelay)
{
    const Case c { "v1 1 0 pwl(0 0 1m 1)\na3 1 5 null d\n.model d delay(delay=0.2m)\nr5 5 0 1k\n.op",
        ".tran 1u 1m", "v(5)", 0.80028 };
    expectcase(Title, c, 1e-6);
}

// A file's rows interpolated (scaled and offset by channel) and held (amplstep, times offset).
// Before its first row and after its last, the outputs hold those rows' values: ngspice-39 reads
// outside its rows there (7.9e-320 at 0.5 us, 0 after 6 us in its run).
TEST(SwitchSourceCards, FilesourceFollowsItsRows)
{
    const Result r { 0, decktest::runbeside("cm_filesource.cir"), "" };
    expectattimes(r,
        { { 0.5e-6, 0.5, 1.375, 0 }, { 1.0048e-6, 1.0048, 1.2488, 0 }, { 3.0848e-6, 4.1696, 0.7288, 1 },
            { 5.9648e-6, 4.0352, 0.7456, 3 }, { 7.5e-6, 4, 0.75, 2 } },
        1e-6, 1e-9);
}
