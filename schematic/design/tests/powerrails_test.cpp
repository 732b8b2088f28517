// Power rails from power nets and the configuration texts, and the texts they are saved as.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/hulvane/netlist.h"
#include "schematic/design/powerrails.h"

namespace {

// A netlist of one net per entry, each with power labels and net properties ("CLASS=A").
struct POWERNETS {
    // Each entry makes one net. Its labels are added as power terminals, and each property item is
    // passed as a name and a value, where the value starts just past the name's zero terminator.
    POWERNETS(std::vector<std::pair<std::vector<const char*>, const char*>> nets)
    {
        netlist.setshtstats(nullptr, 0, 0);
        for (const auto& [labels, props] : nets) {
            netlist.newnet();
            for (const char* label : labels)
                netlist.addlabel(nullptr, nullptr, label, ET_POWERTERM);
            PROPLIST list(props);
            for (int i = 0; i < list.count; ++i) {
                const char* item = static_cast<const char*>(list.items[i]);
                netlist.addnprop(item, item + std::strlen(item) + 1);
            }
            netlist.addnet();
        }
        // Gathers the power nets; as the last test shows, pieces of one supply are merged into a
        // single entry here.
        netlist.getpwrnets(power);
    }
    NETLIST netlist;
    std::vector<NET*> power;
};

TEST(PowerRails, NetsLabelledWithSignsOrGroundMakeRailsOfTheirOwn)
{
    POWERNETS nets({ { { "+5V" }, nullptr }, { { "-12V" }, nullptr }, { { "GND" }, nullptr }, { { "VCC" }, nullptr } });
    PWR_RAILS rails;
    // With no sources, only the signed labels and GND become rails, which gives three rails from
    // four nets.
    loadrails(nets.power, rails, 0, RAILSOURCES());
    ASSERT_EQ(rails.rails.size(), 3u);
    const PWR_RAIL* five = rails.find("+5V");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->voltage, 5.0);
    EXPECT_EQ(five->origin, RAIL_SCHEMATIC);
    EXPECT_EQ(rails.find("-12V")->voltage, -12.0);
    EXPECT_TRUE(rails.find("GND")->ground);
    EXPECT_EQ(rails.find("VCC"), nullptr) << "no sign: a rail only when configured";
    EXPECT_EQ(rails.bindingsof(nets.power[3]).size(), 0u);
}

TEST(PowerRails, DefaultsAndTheProjectScriptAddRailsAndBindingsOfTheirOrigins)
{
    POWERNETS nets({ { { "+5V" }, nullptr }, { { "VCC" }, nullptr }, { { "VDD" }, nullptr } });
    RAILSOURCES sources;
    sources.usedefaults = 1;
    // Sources use a *RAILS section of NAME=voltage,class lines and a *BINDINGS section of NET=RAIL
    // lines; the script adds to the defaults, and where they overlap the script's class wins.
    sources.defaults = "*RAILS\n+3V3=3.3,ANALOG\n*BINDINGS\nVDD=+3V3\n";
    sources.script = "*RAILS\n+5V=9,DIGITAL\nLOGIC=5,LOGIC\n*BINDINGS\nVCC=LOGIC\nVDD=NOSUCH\n";
    PWR_RAILS rails;
    loadrails(nets.power, rails, 0, sources);
    const PWR_RAIL* five = rails.find("+5V");
    EXPECT_EQ(five->voltage, 5.0) << "a rail found on the schematic keeps its voltage";
    EXPECT_EQ(five->netclass, "DIGITAL");
    EXPECT_EQ(rails.find("+3V3")->origin, RAIL_DEFAULTS);
    EXPECT_EQ(rails.find("+3V3")->voltage, 3.3);
    EXPECT_EQ(rails.find("LOGIC")->origin, RAIL_SCRIPT);
    ASSERT_EQ(rails.bindingsof(nets.power[1]).size(), 1u);
    EXPECT_EQ(rails.bindingsof(nets.power[1])[0]->rail, rails.find("LOGIC"));
    ASSERT_EQ(rails.bindingsof(nets.power[2]).size(), 1u) << "a binding to an unknown rail is ignored";
    EXPECT_EQ(rails.bindingsof(nets.power[2])[0]->origin, RAIL_DEFAULTS);

    PWR_RAILS reset;
    // A reset load ignores the script, so +5V takes the POWER class instead of the script's
    // DIGITAL.
    loadrails(nets.power, reset, 1, sources);
    EXPECT_EQ(reset.find("LOGIC"), nullptr) << "a reset reads the defaults alone";
    EXPECT_EQ(reset.find("+5V")->netclass, "POWER");
}

TEST(PowerRails, ARailWhoseNetsCarryTwoClassesKeepsItsOwn)
{
    // LOGIC's two nets carry classes A and B, so railclass reports 2 and the rail keeps its own
    // MINE; OTHER's single net gives 1, and its class becomes C from the STRAT property.
    POWERNETS nets({ { { "VCC" }, "CLASS=A" }, { { "VDD" }, "CLASS=B" }, { { "VEE" }, "STRAT=C" } });
    RAILSOURCES sources;
    sources.script = "*RAILS\nLOGIC=5,MINE\nOTHER=3,X\n*BINDINGS\nVCC=LOGIC\nVDD=LOGIC\nVEE=OTHER\n";
    PWR_RAILS rails;
    loadrails(nets.power, rails, 0, sources);
    EXPECT_EQ(railclass(rails.find("LOGIC"), rails), 2);
    EXPECT_EQ(rails.find("LOGIC")->netclass, "MINE");
    EXPECT_EQ(railclass(rails.find("OTHER"), rails), 1);
    EXPECT_EQ(rails.find("OTHER")->netclass, "C");
}

TEST(PowerRails, SavedTextHoldsEveryRailAndTheBindingsNotFoundOnTheSchematic)
{
    POWERNETS nets({ { { "+5V" }, nullptr }, { { "VCC" }, nullptr } });
    PWR_RAILS rails;
    RAILSOURCES sources;
    sources.script = "*RAILS\nLOGIC=5,LOGIC\n*BINDINGS\nVCC=LOGIC\n";
    loadrails(nets.power, rails, 0, sources);
    // The old *RAILS and *BINDINGS sections are replaced and *NOTES is kept; +5V is saved with an
    // empty class, and only the VCC binding is written, since it is not found on the schematic.
    const std::string text = saverails(rails, "*NOTES\nkept\n*RAILS\nOLD=1,X\n*BINDINGS\n");
    EXPECT_EQ(text, "*NOTES\nkept\n*RAILS\n+5V=5,\nLOGIC=5,LOGIC\n*BINDINGS\nVCC=LOGIC\n");
}

TEST(PowerRails, PiecesOfOneSupplyAreOnePowerNet)
{
    // "+5V", "+5v VCC" and "VCC" join into one net through shared labels, with case ignored, and
    // VEE stays separate, which makes two power nets.
    POWERNETS nets({ { { "+5V" }, nullptr }, { { "+5v", "VCC" }, nullptr }, { { "VCC" }, nullptr }, { { "VEE" }, nullptr } });
    ASSERT_EQ(nets.power.size(), 2u);
    EXPECT_EQ(nets.power[0]->labels.size(), 2u) << "+5V and VCC, each once (case ignored)";
}

} // namespace
