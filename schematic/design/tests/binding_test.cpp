// Objects bound to the design database: what they store into their records and take back.

#include <gtest/gtest.h>

#include "platform/hulvane/cdbcore.h"
#include "schematic/design/tests/netlistfixture.h"

namespace {

class Binding : public NetlistDesign { };

TEST_F(Binding, ASingleElementPartDropsItsElementLetterWhileAPackagingOfFourKeepsIt)
{
    // The single device has no pinout with an element count, while the quad's pinout declares
    // ELEMENTS=4. After syncsheet, "U1:A" therefore loses its letter and "U2:B" keeps it.
    DEVICE* single = device("NAND", { { "A", "1" }, { "Y", "2" } }, "*DEVICE\nPREFIX=U\n");
    DEVICE* quad = device("NAND4", { { "A", "1" }, { "Y", "2" } },
        "*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=DIL14\n*PINOUT DIL14\n{ELEMENTS=4}\n{PIN \"A\" = 1,4,9,12}\n"
        "{PIN \"Y\" = 3,6,8,11}\n");
    COMPONENT* one = place(single, "U1:A");
    COMPONENT* four = place(quad, "U2:B");
    ASSERT_TRUE(four->ismultielement());
    design->syncsheet(0, nullptr);
    EXPECT_STREQ(one->getref().gettext(), "U1");
    EXPECT_STREQ(four->getref().gettext(), "U2:B");
    ASSERT_NE(four->bound.element, nullptr);
    // The element carries the full name "U2:B", and its part carries the name without the letter
    // together with the device it was placed from.
    EXPECT_EQ(four->bound.element->name, "U2:B");
    ASSERT_NE(four->bound.element->part, nullptr);
    EXPECT_EQ(four->bound.element->part->name, "U2");
    EXPECT_EQ(four->bound.element->part->device, "NAND4");
    EXPECT_NE(four->elementid, 0u);
}

TEST_F(Binding, OnlyQualifiedTerminalsAreBound)
{
    TERMINAL* plain = terminal("$TERINPUT", "CLK", ET_INPUTTERM);
    TERMINAL* qualified = terminal("$TERINPUT", "J1:3", ET_INPUTTERM);
    // 77 stands in as a stale binding: syncsheet clears it on "CLK", which has no part qualifier,
    // and binds "J1:3".
    plain->binding = 77;
    design->syncsheet(0, nullptr);
    EXPECT_EQ(plain->binding, 0u);
    EXPECT_EQ(plain->bound.element, nullptr);
    EXPECT_NE(qualified->binding, 0u);
    ASSERT_NE(qualified->bound.element, nullptr);
    EXPECT_EQ(qualified->bound.element->name, "J1:3");
    char name[CDBNAMESIZE];
    // getname returns the part of the bound name before the colon, here "J1".
    EXPECT_EQ(qualified->getname(name), 1);
    EXPECT_STREQ(name, "J1");
}

TEST_F(Binding, RenumberingWithoutTheFlagTakesComponentsIdentifiersWhileTerminalsAddTheOffset)
{
    DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
    COMPONENT* r1 = place(resistor, "R1");
    TERMINAL* port = terminal("$TERINPUT", "J1:1", ET_INPUTTERM);
    r1->elementid = 5;
    port->binding = 6;
    // With the second value 0, a component drops its element id and goes back to "R?", while a
    // terminal adds the offset (6 + 100 = 106). With it set to 1, a component adds the offset too
    // (5 + 100 = 105).
    CDBRENUMBER plain { 100, 0 };
    r1->renumber(plain);
    port->renumber(plain);
    EXPECT_EQ(r1->elementid, 0u);
    EXPECT_STREQ(r1->getref().gettext(), "R?") << "unannotated";
    EXPECT_EQ(port->binding, 106u);
    CDBRENUMBER flagged { 100, 1 };
    r1->elementid = 5;
    r1->renumber(flagged);
    EXPECT_EQ(r1->elementid, 105u);
}

TEST_F(Binding, TheRecordsGoBackIntoTheObjectWhenItsSheetIsLoaded)
{
    DEVICE* resistor = device("RES", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n*COMPONENT\nVALUE=1k\n");
    COMPONENT* r1 = place(resistor, "R1");
    design->syncsheet(0, nullptr);
    ASSERT_NE(r1->bound.element, nullptr);
    PART* part = r1->bound.element->part;
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->value, "1k");
    part->value = "4k7";
    // loadpart takes the value from the PART record, and loadelement takes the reference from the
    // element's name.
    r1->loadpart(part);
    EXPECT_STREQ(r1->getvalue().gettext(), "4k7");
    r1->bound.element->name = "R9";
    r1->loadelement(r1->bound.element);
    EXPECT_STREQ(r1->getref().gettext(), "R9");
    int elements = -1;
    std::string name;
    // getannotinfo gives the value as the name and a count of 1 for this single-element part.
    EXPECT_EQ(r1->getannotinfo(name, &elements), 1);
    EXPECT_EQ(name, "4k7");
    EXPECT_EQ(elements, 1);
}

} // namespace
