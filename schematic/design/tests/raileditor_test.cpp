// The power-rail dialog's editing: which rails may change, the messages that refuse the rest, and
// the configuration it saves.

#include <gtest/gtest.h>

#include "schematic/design/raileditor.h"
#include "schematic/design/tests/netlistfixture.h"

namespace {

// Tests the power-rail dialog on a design whose SetUp wires four supply terminals, +5V, GND, VCC
// and VDD, to four resistors, with only VDD's net carrying the class FAST. The helpers read the
// editor back: paths lists the nets of a row list, and indexof finds a rail's position by name. A
// test selects a rail by index before asking what may change, and calls save before checking the
// PWRRAILS.DAT script it writes. A second RAILEDITOR built on the same design reads that script
// back.
class RailEditor : public NetlistDesign {
protected:
    // Supply terminals +5V, GND, VCC and VDD (VDD's net carrying the class FAST), each on a
    // resistor pin.
    void SetUp() override
    {
        NetlistDesign::SetUp();
        // Both resistor pins are named and numbered "1" and "2"; pin 0 of each part meets its
        // terminal.
        DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
        const char* names[] = { "+5V", "GND", "VCC", "VDD" };
        for (int i = 0; i < 4; ++i) {
            COMPONENT* part = place(resistor, ("R" + std::to_string(i + 1)).c_str());
            // Only the last pass, i == 3, passes CLASS=FAST, so VDD's net alone carries a class.
            wire(terminal("$TERPOWER", names[i], ET_POWERTERM), 0, part, 0, i == 3 ? std::vector<const char*> { "CLASS=FAST" } : std::vector<const char*> {});
        }
    }
    // Keeps the order of the rows, which the tests compare against.
    static std::vector<std::string> paths(const std::vector<RAILNETROW>& rows)
    {
        std::vector<std::string> out;
        for (const RAILNETROW& row : rows)
            out.push_back(row.path);
        return out;
    }
    // Gives -1 when no rail has the name, which the tests use to show that a rail is gone.
    static int indexof(const RAILEDITOR& editor, const char* name)
    {
        for (size_t i = 0; i < editor.getrails().rails.size(); ++i)
            if (editor.getrails().rails[i]->name == name)
                return int(i);
        return -1;
    }
};

TEST_F(RailEditor, RailsFoundOnTheSchematicAndGroundAreNeitherRenamedNorDeleted)
{
    // A script holding GND alone: +5V is still listed, because a terminal on the schematic defines
    // it.
    project.scripts["PWRRAILS.DAT"] = "*RAILS\nGND=0,POWER\n";
    RAILEDITOR editor(*design);
    editor.select(indexof(editor, "+5V"));
    EXPECT_FALSE(editor.canrenameordelete());
    EXPECT_FALSE(editor.canvoltage());
    EXPECT_EQ(editor.renamerefusal(), "Power supply '+5V' could not be renamed because it is explicitly defined on "
                                      "the schematic.\nThis normally means that you have annotated a power terminal on "
                                      "the schematic with this name.");
    // A refused rename returns 0 and leaves the name as it was.
    EXPECT_EQ(editor.rename("+5V0"), 0);
    editor.select(indexof(editor, "GND"));
    EXPECT_EQ(editor.deleterefusal(), "The GND' rail cannot be deleted as it is required by TAVI.");
    EXPECT_EQ(editor.renamerefusal(), "The 'GND' rail cannot be renamed as it is required by TAVI.");
    // Removing GND is refused, so indexof still finds it.
    editor.remove();
    EXPECT_NE(indexof(editor, "GND"), -1);
}

TEST_F(RailEditor, NewRailsTakeNetsAndTheSavedScriptHoldsThem)
{
    RAILEDITOR editor(*design);
    // With no script, VCC and VDD belong to no rail; +5V and GND are taken by their own rails.
    EXPECT_EQ(paths(editor.unconnected()), (std::vector<std::string> { "VCC", "VDD" }));
    // A name such as "+3V3" gives the new rail 3.3 volts and the POWER class.
    ASSERT_EQ(editor.newrail("+3V3"), 1);
    EXPECT_EQ(editor.current()->voltage, 3.3);
    EXPECT_EQ(editor.current()->netclass, "POWER");
    EXPECT_TRUE(editor.canrenameordelete());
    // Indices into the unconnected list: 0 is VCC and 1 is VDD.
    editor.add({ 0, 1 });
    EXPECT_TRUE(editor.unconnected().empty());
    EXPECT_EQ(paths(editor.connected()), (std::vector<std::string> { "VCC", "VDD" }));
    EXPECT_FALSE(editor.canclass()) << "its nets carry a class";
    EXPECT_EQ(editor.current()->netclass, "FAST") << "the one class its nets carry";
    // An empty list of messages means every unbinding was allowed.
    EXPECT_EQ(editor.unbind({ 1 }), std::vector<std::string> {});
    EXPECT_EQ(paths(editor.connected()), (std::vector<std::string> { "VCC" }));
    ASSERT_EQ(editor.rename("LOGIC"), 1);
    EXPECT_EQ(editor.current()->name, "LOGIC");
    editor.save();
    // +5V and GND keep an empty class after the save, and only the binding made in the editor is
    // written.
    EXPECT_EQ(project.scripts["PWRRAILS.DAT"], "*RAILS\n+5V=5,\nGND=0,\nLOGIC=3.3,FAST\n*BINDINGS\nVCC=LOGIC\n");

    RAILEDITOR again(*design);
    again.select(indexof(again, "LOGIC"));
    EXPECT_EQ(paths(again.connected()), (std::vector<std::string> { "VCC" })) << "read back from the script";
    EXPECT_EQ(again.unbind({ 0 }), std::vector<std::string> {});
    again.select(indexof(again, "+5V"));
    // A net that a terminal wires to its rail cannot be unbound; the editor gives one message for
    // each refused index.
    EXPECT_EQ(again.unbind({ 0 }), (std::vector<std::string> { "Cannot delete connection of net '+5V' to supply '+5V' "
                                                               "because it is wired on the schematic." }));
}

TEST_F(RailEditor, UsingTheDefaultsResetsToTheDefaultsFileAndLocksItsRails)
{
    RAILEDITOR editor(*design);
    editor.newrail("EXTRA");
    // Clears a header field before switching to the defaults.
    design->header.setu16(162, 0);
    editor.setusedefaults(1);
    EXPECT_EQ(indexof(editor, "EXTRA"), -1) << "no PWRRAILS.INI on the library folders: the schematic's rails alone";
    editor.save();
    // Saving with the defaults in use sets bit 2 of the net options.
    EXPECT_EQ(design->header.netoptions() & 2, 2);
}

} // namespace
