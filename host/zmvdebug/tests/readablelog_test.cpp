// The log viewer's text: the kinds as words, a message's part and time folded into its line, the
// protocol's own lines gone, paths in the system's form.

#include "host/zmvdebug/readablelog.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadableLog, MessagesCarryTheirKindPartAndTimeOnOneLineAndTheProtocolLinesGo)
{
    const struct {
        const char* log;
        const char* shown;
    } cases[] = {
        { "#I:Simulation started\n", "Simulation started\n" },
        { "#W:Timestep too small\n%T=0.0015\n%S=G00000004\n%E=0001\n%H=WUNO.HLP,07D1\n",
            "WARNING: Timestep too small [G00000004, at 1.50ms]\n" },
        { "#E:Pin 'Q' not found.\n%S=U1\n", "ERROR: Pin 'Q' not found. [U1]\n" },
        { "#X:Out of memory\n%T=2\n", "FATAL: Out of memory [at 2.00s]\n" },
        { "#F:X1 - device type 'NOSUCHPART' not recognized!\n",
            "FATAL: X1 - device type 'NOSUCHPART' not recognized!\n" },
        { "%T=1\n%S=G00000004\n#I:Done\n", "Done\n" }, // nothing before them to belong to
        { "plain text\n", "plain text\n" },
        { "#I:Loaded netlist '\\home\\me\\Simulation Results\\SIMULATION.SDF' for design 'amp'\n",
            "Loaded netlist '/home/me/Simulation Results/SIMULATION.SDF' for design 'amp'\n" },
        { "#I:Results written to '\\tmp\\a.PDF'.\n#I:and '\\tmp\\b.PDF'.\n",
            "Results written to '/tmp/a.PDF'.\nand '/tmp/b.PDF'.\n" },
        { "#W:An unended quote '\\tmp\n", "WARNING: An unended quote '\\tmp\n" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(readablelog(c.log), c.shown) << c.log;
}

} // namespace
