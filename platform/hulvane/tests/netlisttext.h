#pragma once

// A netlist as its tests read it: the canonical dump and the log's problems.

#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace hulvanetest {

inline std::string dump(const NETLIST& netlist, int format = NETFORMAT_DUMP)
{
    std::ostringstream out;
    EXPECT_EQ(net_gen(netlist, out, format), 1);
    return out.str();
}

// The log's lines of kind least and above (NETLOG::WARNING, NETLOG::ERROR), one a line.
inline std::string problems(const NETLIST& netlist, int least)
{
    std::string text;
    for (const NETLOG::LINE& line : netlist.log.lines())
        text += line.kind < least ? "" : line.text + '\n';
    return text;
}

} // namespace hulvanetest
