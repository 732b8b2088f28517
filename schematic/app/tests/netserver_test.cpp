// The netlist server other modules compile the design through.

#include <gtest/gtest.h>

#include "framework/appln/tests/testprocess.h"
#include "platform/hulvane/netcache.h"
#include "platform/hulvane/netlist.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"

namespace {

TEST(NetServer, CompilesTheDesignAndAnswersWhetherTheLogCountedErrors)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        auto* server = static_cast<INETSERVER*>(tavi.queryinterface(7));
        ASSERT_NE(server, nullptr);
        NETLIST netlist;
        EXPECT_EQ(server->compile(&netlist, 2, 6, 1, 1), 1);
        EXPECT_FALSE(netlist.log.lines().empty()) << "the banner and the design's name";
        auto* bad = new TERMINAL(CTS(), nullptr, ET_INPUTTERM);
        bad->getlabel().settext("A,B");
        getobjectlist()->add(bad, 1);
        NETLIST faulty;
        EXPECT_EQ(server->compile(&faulty, 2, 6, 1, 1), 0);
        server->validate();
        EXPECT_EQ(NETCACHE::isvalid(server), 1);
        server->invalidate();
        EXPECT_EQ(NETCACHE::isvalid(server), 0);
    });
}

} // namespace
