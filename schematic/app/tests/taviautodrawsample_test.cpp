// The RC low-pass sample the program ships (build/SAMPLES), drawn again as an outside module draws
// it: through interface 24 of the loaded module, with no editor window open, its parts annotated by
// their prefixes and wired pin to pin. Its simulation netlist is the shipped sample's, compared as
// sets of elements and nets so that neither the order objects were drawn in nor element ids
// matter. The sample's generator and probe are its graphs' stimulus and measurement, which no
// operation of the interface draws: their elements, and their pins on the nets, are left out.
// And its terminals of every kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/tests/netlisttext.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/taviautodraw.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/shippedfiles.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "testsupport/testpaths.h"

namespace {

constexpr int G = 254000;

// The netlist's elements and nets, one line each, sorted: element ids, the design's own name and
// dates, and the generator's and probes' elements with their pins left out.
std::string circuit(const std::string& dump)
{
    std::vector<std::string> lines;
    std::set<std::string> probes;
    std::vector<std::string> members;
    std::string net;
    const auto endnet = [&] {
        if (net.empty())
            return;
        std::sort(members.begin(), members.end());
        for (const std::string& member : members)
            net += " |" + member;
        lines.push_back(net);
        net.clear();
        members.clear();
    };
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("  pin ")) {
            if (!probes.count(line.substr(6, line.find('.') - 6)))
                members.push_back(line.substr(1));
        } else if (line.starts_with("  ")) {
            members.push_back(line.substr(1));
        } else {
            endnet();
            if (line.starts_with("net ")) {
                net = line;
            } else if (line.starts_with("element ")) {
                std::istringstream words(line);
                std::string word, kept;
                while (words >> word)
                    if (!word.starts_with("EID="))
                        kept += (kept.empty() ? "" : " ") + word;
                if (kept.find(" PRIMITIVE=PROBE") != std::string::npos)
                    probes.insert(line.substr(8, line.find(' ', 8) - 8));
                else
                    lines.push_back(kept);
            } else if (!line.starts_with("design ") && !line.starts_with("property ")) {
                lines.push_back(line);
            }
        }
    }
    endnet();
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

// The current design compiled for the simulator as the simulation host compiles it, with the
// log's warnings and errors.
std::string compiled()
{
    NETLIST netlist;
    getdesign().compilenetlist(
        &netlist, KIND_SIMULATION, OPT_CURRENTROOT | OPT_DESCEND | OPT_PROBEELEMENTS, 1, 1);
    return hulvanetest::dump(netlist) + hulvanetest::problems(netlist, NETLOG::WARNING);
}

std::string shippedrclowpass()
{
    const std::filesystem::path sample = shippedsample("Analog Basics", "RC Low-Pass.vktprj");
    std::string dump;
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP&) {
        ASSERT_TRUE(loadprojectdesign(sample)) << sample;
        dump = compiled();
    });
    return dump;
}

// On a new design, as the sample's source draws it (resources/samples/analog-basics/rc-lowpass.vks),
// less the generator and the probe.
std::string drawnthroughautomation()
{
    std::string dump;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        auto* draw = dynamic_cast<IAUTODRAW*>(process.getmoduleinterface("TAVI", 24));
        ASSERT_NE(draw, nullptr);
        ASSERT_EQ(draw->begindrawing(), 1);
        EXPECT_TRUE(draw->placecomponent(nullptr, "1k", "RES", CTS(POINT(-4 * G, 16 * G))).isvalid());
        EXPECT_TRUE(draw->placecomponent(nullptr, "1u", "CAP", CTS(POINT(8 * G, 9 * G), 2700)).isvalid());
        EXPECT_TRUE(draw->placeterminal("GROUND", nullptr, CTS(POINT(8 * G, 2 * G)), 0).isvalid());
        EXPECT_EQ(draw->connectpins("R1", "2", "C1", "1"), 1);
        EXPECT_EQ(draw->connectpins("C1", "2", "GROUND", "GND"), 1);
        EXPECT_EQ(draw->enddrawing(), 1);
        dump = compiled();
    });
    return dump;
}

TEST(AutomationSample, TheRcLowPassDrawnThroughTheInterfaceCompilesToTheShippedSamplesNetlist)
{
    STARTERFOLDERS folders;
    RECORDEDBOXES boxes;
    const std::string shipped = shippedrclowpass();
    const std::string drawn = drawnthroughautomation();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    ASSERT_NE(shipped.find("element R1 "), std::string::npos) << shipped;
    EXPECT_EQ(circuit(drawn), circuit(shipped)) << "drawn:\n" << drawn << "shipped:\n" << shipped;
}

// Each terminal drawn takes the type of its kind, as when the user places it, with no window open;
// a module port, on a sub-circuit's edge, its own.
TEST(AutomationTerminals, TakeTheTypeOfTheirKindAndAModulePortItsOwn)
{
    STARTERFOLDERS folders;
    const struct {
        const char* type;
        int moduleport;
        unsigned kind; // 0: nothing placed
    } terminals[] = { { "GROUND", 0, ET_POWERTERM }, { "POWER", 0, ET_POWERTERM },
        { "input", 0, ET_INPUTTERM }, { "OUTPUT", 0, ET_OUTPUTTERM }, { "DEFAULT", 0, ET_GLOBAL },
        { "NC", 0, ET_NC }, { "DYNAMIC", 0, ET_GLOBAL }, { "NOSUCH", 0, 0 }, { "INPUT", 1, 0 } };
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        auto* draw = dynamic_cast<IAUTODRAW*>(process.getmoduleinterface("TAVI", 24));
        ASSERT_NE(draw, nullptr);
        int x = 0;
        for (const auto& t : terminals) {
            SCOPED_TRACE(std::string(t.type) + (t.moduleport ? " port off any sub-circuit" : ""));
            const int before = getobjectlist()->count();
            const BOX placed = draw->placeterminal(t.type, "T", CTS(POINT(x += 10 * G, 0)), t.moduleport);
            ASSERT_EQ(placed.isvalid(), t.kind != 0);
            if (!t.kind) {
                EXPECT_EQ(getobjectlist()->count(), before);
                continue;
            }
            auto* terminal = dynamic_cast<TERMINAL*>(getobjectlist()->last());
            ASSERT_NE(terminal, nullptr);
            EXPECT_EQ(terminal->gettype(), t.kind);
            EXPECT_STREQ(terminal->getlabel().gettext(), "T");
            EXPECT_EQ((terminal->getlabel().flags & 2) != 0, strcasecmp(t.type, "DYNAMIC") == 0);
        }
        ASSERT_TRUE(draw->placesubcircuit("sub", "child", BOX(0, 10 * G, 6 * G, 20 * G)).isvalid());
        ASSERT_TRUE(draw->placeterminal("INPUT", "IN", CTS(POINT(0, 15 * G)), 1).isvalid());
        auto* port = dynamic_cast<TERMINAL*>(getobjectlist()->last());
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->gettype(), unsigned(ET_MODULEPORT));
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

} // namespace
