/*
 * Tests name lookup and label synchronisation on the nets built by the Nets fixture.
 * SUBNET_SYNCHRONIZER, in read, write or show mode, works on the synchronised labels of the whole
 * net containing the visited wire. findname and findbyname match net, part and pin names
 * regardless of case in these cases. They tag what they find only when their last argument is 1. A
 * terminal label of the form part:pin names a part and its pin, and a part without a reference
 * name is found by its DUMPID property.
 */
#include "schematic/objects/namequery.h"

#include <gtest/gtest.h>

#include "platform/hulvane/netlist.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/editsheet.h"

using namespace schematictest;

namespace {

// Two nets: U1's output Y, a dot and two pins (labels OUT, OUT, and an unsynchronised X); and a
// second net with its own label.
class Nets : public EditSheet {
protected:
    void SetUp() override
    {
        // EditSheet::SetUp must run first, since place, wire and pinat work on the sheet it
        // prepares.
        EditSheet::SetUp();
        u1 = place(device("BUF", "*DEVICE\nPREFIX=U\n"), POINT(0, 0), "U1");
        POINT y;
        // y is U1's pin 1. The dot sits 4 grid steps right of it, far1 8 steps right and far2 4
        // right and 4 up.
        u1->getpinpos(&y, 1);
        JUNCTION* dot = dotat(y + POINT(4 * G, 0));
        far1 = pinat(y + POINT(8 * G, 0));
        far2 = pinat(y + POINT(4 * G, 4 * G));
        // w1 runs from U1 to the dot, and w2 and w3 run from the dot to the pins, so the dot joins
        // all three wires into one net.
        w1 = wire(u1, dot, { y, dot->getplacement().offset() });
        w2 = wire(dot, far1, { dot->getplacement().offset(), far1->pinnode(0) });
        w3 = wire(dot, far2, { dot->getplacement().offset(), far2->pinnode(0) });
        label(w1, "OUT");
        label(w2, "OUT");
        LABEL loose("X", nullptr);
        w3->addlabel(loose);
        // Placed well left of U1 and joined to nothing else, so it is a separate net.
        other = wire(pinat(POINT(-20 * G, 0)), pinat(POINT(-10 * G, 0)), { { -20 * G, 0 }, { -10 * G, 0 } });
        label(other, "IN");
    }

    COMPONENT* u1 = nullptr;
    BLOCK* far1 = nullptr;
    BLOCK* far2 = nullptr;
    WIRE* w1 = nullptr;
    WIRE* w2 = nullptr;
    WIRE* w3 = nullptr;
    WIRE* other = nullptr;
};

TEST_F(Nets, WritingANetsLabelsRenamesEverySynchronisedLabelOfThatNetOnly)
{
    // Visiting w3, which carries only the unsynchronised X, still reads OUT, gathered through the
    // dot from w1 and w2.
    SUBNET_SYNCHRONIZER reader(SYNC_READ, "");
    reader.visit(w3);
    EXPECT_EQ(reader.text, "OUT") << "read from the net's synchronised labels";

    SUBNET_SYNCHRONIZER writer(SYNC_WRITE, "DATA");
    writer.visit(w3);
    EXPECT_STREQ(w1->getlabels()[0].gettext(), "DATA");
    EXPECT_STREQ(w2->getlabels()[0].gettext(), "DATA");
    EXPECT_STREQ(w3->getlabels()[0].gettext(), "X") << "not synchronised";
    EXPECT_STREQ(other->getlabels()[0].gettext(), "IN") << "another net";
    // Writing marks the renamed wires changed.
    EXPECT_TRUE(w1->ischanged());

    // Hidden here so that showing from w1 has to reach w2 through the dot.
    w2->getlabels()[0].setvisible(0);
    SUBNET_SYNCHRONIZER shower(SYNC_SHOW, "");
    shower.visit(w1);
    EXPECT_TRUE(w2->getlabels()[0].isvisible());
}

TEST_F(Nets, NetsPartsAndPinsAreFoundByName)
{
    // "out" matches OUT, so case does not matter here.
    EXPECT_EQ(w3->findname(NAME_NET, "out", 0), 1);
    EXPECT_EQ(other->findname(NAME_NET, "OUT", 0), 0);
    EXPECT_EQ(objects.findbyname(NAME_PART, "u1", 0), 1);
    EXPECT_EQ(u1->findname(NAME_PIN, "U1-Y", 0), 1);
    EXPECT_EQ(u1->findname(NAME_PIN, "U1-Q", 0), 0);
    // w2 is not attached to U1, but it lies on U1-Y's net.
    EXPECT_EQ(w2->findname(NAME_PIN, "U1-Y", 0), 1) << "the pin's net";
    // A last argument of 0 finds without tagging.
    EXPECT_FALSE(w1->istagged());

    EXPECT_EQ(u1->findname(NAME_PIN, "U1-Y", 1), 1);
    for (BASE* item : std::initializer_list<BASE*> { w1, w2, w3, far1, far2 })
        EXPECT_TRUE(item->istagged()) << "everything on the pin's net is tagged";
    EXPECT_FALSE(other->istagged());
    EXPECT_FALSE(u1->istagged()) << "the part itself is not";

    // Tags from the previous query are cleared so that the next one is checked alone.
    wires.untagall();
    objects.untagall();
    EXPECT_EQ(other->findname(NAME_NET, "IN", 1), 1);
    EXPECT_TRUE(other->istagged());
    EXPECT_FALSE(w1->istagged());
}

TEST_F(Nets, ATerminalLabelNamesANetOrAPartAndItsPin)
{
    auto* terminal = new TERMINAL(CTS(POINT(30 * G, 0)), nullptr, ET_INPUTTERM);
    objects.add(terminal, 1);
    terminal->getlabel().settext("U1:3");
    EXPECT_EQ(terminal->findname(NAME_PART, "U1", 0), 1);
    // The ':' in "U1:3" becomes '-' in the pin name.
    EXPECT_EQ(terminal->findname(NAME_PIN, "U1-3", 0), 1);
    terminal->getlabel().settext("CLK");
    EXPECT_EQ(terminal->findname(NAME_PART, "CLK", 0), 0) << "without ':' it names no part";
    EXPECT_EQ(terminal->findname(NAME_NET, "clk", 1), 1);

    COMPONENT* anonymous = place(device("PLAIN", "*COMPONENT\nVALUE=1\n"), POINT(40 * G, 0));
    const std::string dumpid = anonymous->getprop("DUMPID");
    // Placed without a name, the part is found and tagged by its own DUMPID.
    EXPECT_EQ(anonymous->findname(NAME_PART, dumpid.c_str(), 1), 1);
    EXPECT_TRUE(anonymous->istagged());
}

} // namespace
