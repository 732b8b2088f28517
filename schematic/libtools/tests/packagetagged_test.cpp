// The checks of tagged components before they are packaged, as a table of what is tagged and the
// messages that stop the command; and what a sound set gathers for the package tool: the elements
// of a heterogeneous device, its pins with their elements and its packagings merged by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/design/tests/netlistfixture.h"
#include "schematic/libtools/packagetagged.h"
#include "schematic/libtools/packagetaggedmessages.h"

namespace {

// Component text naming package DIL14 and a two-element pinout: pin A on pads 1 and 4, and Y on
// pads 3 and 6. Both 7400 and 7402 use it, so their package and pinout alone do not tell them
// apart.
constexpr const char* GATE = "*COMPONENT\nPACKAGE=DIL14\n"
                             "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"Y\" = 3,6}\n";

// Builds on the netlist design fixture, which supplies device, place, wire and joined. It adds
// only a way to compare the error ids a gathering reports.
class PackageTagged : public NetlistDesign {
protected:
    // Keeps the ids in the order gathertagged reported them, so a case's expected list must match
    // that order as well as its members.
    std::vector<unsigned> ids(const TAGGEDPACKAGE& gathered) const
    {
        std::vector<unsigned> found;
        for (const PACKAGEMESSAGE& message : gathered.errors)
            found.push_back(message.id);
        return found;
    }
};

TEST_F(PackageTagged, WhatIsTaggedMustFormOneDevice)
{
    DEVICE* relaya = device("RELAY:A", { { "COIL", "1" } }, "");
    DEVICE* relayb = device("RELAY:B", { { "NO", "3" } }, "");
    DEVICE* nand = device("7400", { { "A", "1" }, { "Y", "3" } }, GATE);
    DEVICE* nor = device("7402", { { "A", "2" }, { "Y", "1" } }, GATE);
    DEVICE* legacy = device("OLDPART", { { "A", "1" }, { "A", "2" }, { "B", "3" } }, "");
    struct PART {
        DEVICE* device;
        const char* reference;
    };
    struct CASE {
        std::vector<PART> parts;
        bool wire;
        int alert;
        std::vector<unsigned> errors;
    };
    // Each case tags parts under references and may wire the first part to itself. It then expects
    // the listed error ids in order and the given alert value. The last two cases, two gates of
    // one homogeneous part and elements A and B of one relay, are sound sets with no errors and
    // alert 0.
    const CASE cases[] = {
        { { { relaya, "K1:A" }, { relayb, "K1:C" } }, false, 465, { 18953, 18954, 18956 } },
        { { { nand, "U1:A" } }, true, 0, { 18948 } },
        { {}, false, 0, { 18949 } },
        { { { nand, "U1:A" }, { nor, "U2:A" } }, false, 464, { 18951 } },
        { { { nand, "U1:A" }, { relaya, "K1:A" } }, false, 464, { 18950 } },
        { { { relaya, "K1:A" } }, false, 465, { 18952 } },
        { { { relayb, "K1:A" }, { relaya, "K1:B" } }, false, 465, { 18955, 18956 } },
        { { { legacy, "X1" } }, false, 466, { 18960 } },
        { { { nand, "U1:A" }, { nand, "U1:B" } }, false, 0, {} },
        { { { relaya, "K1:A" }, { relayb, "K1:B" } }, false, 0, {} },
    };
    for (const CASE& c : cases) {
        // Both lists are cleared for each case, so no objects placed by an earlier case remain in
        // the design.
        getobjectlist()->clear();
        getwirelist()->clear();
        std::vector<BASE*> tagged;
        for (const PART& part : c.parts)
            tagged.push_back(place(part.device, part.reference));
        if (c.wire)
            tagged.push_back(wire(static_cast<OBJECT*>(tagged[0]), 0, static_cast<OBJECT*>(tagged[0]), 1));
        const TAGGEDPACKAGE gathered = gathertagged(tagged);
        // Cases carry no description, so a failure is labelled by its first reference, or
        // "nothing" for the empty set.
        const std::string label = c.parts.empty() ? "nothing" : c.parts.front().reference;
        EXPECT_EQ(ids(gathered), c.errors) << label << " and " << c.parts.size() - 1 << " more";
        EXPECT_EQ(gathered.alert, c.alert) << label;
    }
}

TEST_F(PackageTagged, TheMessagesNameWhatTheyFound)
{
    DEVICE* nand = device("7400", { { "A", "1" } }, GATE);
    DEVICE* nor = device("7402", { { "A", "2" } }, GATE);
    DEVICE* legacy = device("OLDPART", { { "A", "1" }, { "A", "2" }, { "A", "3" } }, "");
    // U1 is the 7402 and is tagged first, yet the expected text names the 7400 (U2) first.
    const TAGGEDPACKAGE different = gathertagged({ place(nor, "U1"), place(nand, "U2") });
    ASSERT_EQ(different.errors.size(), 1u);
    EXPECT_EQ(different.errors[0].text,
        "For a homogeneous multi-element device, all components must be from the same library part.\n"
        "Had \"7400\" (U2) and \"7402\" (U1).\n");
    // Three pins named A give "two more" with the same name, and the error is told once, not once
    // per repeat.
    const TAGGEDPACKAGE duplicated = gathertagged({ place(legacy, "X1") });
    ASSERT_EQ(duplicated.errors.size(), 1u) << "told once for a name met three times";
    EXPECT_EQ(duplicated.errors[0].text,
        "There are two more pins with the same name (\"A\") in legacy device \"OLDPART\".\n"
        "The device cannot be packaged until it is re-made via the Make Device command (you do not need to "
        "rename the pins).\n");
}

TEST_F(PackageTagged, TheElementsOfAHeterogeneousDeviceGiveItsPinsAndPackagings)
{
    // COIL has pad 1 in element A and * in element B, and NO is the reverse, so each relay part
    // carries only its own pin.
    const char* relay
        = "*COMPONENT\nPACKAGE=RLY\n*PINOUT RLY\n{ELEMENTS=2}\n{PIN \"COIL\" = 1,*}\n{PIN \"NO\" = *,3}\n";
    DEVICE* coil = device("RELAY:A", { { "COIL", "1" } }, relay);
    DEVICE* contact = device("RELAY:B", { { "NO", "3" } }, relay);
    const TAGGEDPACKAGE gathered = gathertagged({ place(coil, "K1:A"), place(contact, "K1:B") });
    ASSERT_TRUE(gathered.errors.empty()) << joined(gathered.errors);
    EXPECT_EQ(gathered.heterogeneous, 1);
    EXPECT_EQ(gathered.components.size(), 2u);
    EXPECT_EQ(gathered.defaultname, "RLY");
    // Both parts name package RLY, so their packagings merge into one.
    ASSERT_EQ(gathered.packagings.size(), 1u) << "one packaging of each name";
    EXPECT_EQ(gathered.packagings[0]->name, "RLY");
    ASSERT_EQ(gathered.entries.size(), 2);
    // COIL comes only from element 0, so its first and last element are both 0, and it records the
    // device it came from. NO belongs to element 1 and records its component reference.
    const PACKAGING_PIN& first = gathered.entries[gathered.entries.find("COIL")];
    EXPECT_EQ(first.firstelement, 0);
    EXPECT_EQ(first.lastelement, 0);
    EXPECT_EQ(first.device, "RELAY:A");
    const PACKAGING_PIN& second = gathered.entries[gathered.entries.find("NO")];
    EXPECT_EQ(second.firstelement, 1);
    EXPECT_EQ(second.component, "K1:B");
}

TEST_F(PackageTagged, ABusOfMoreMembersThanABusMayHaveIsRefusedNamingTheLimit)
{
    int made = 0;
    // Both ranges exceed the 1024-member limit. The second has the largest int as its upper bound
    // and must be refused with the same single error.
    for (const char* bus : { "D[0..99999999]", "D[0..2147483647]" }) {
        const std::string name = "WIDE" + std::to_string(++made);
        DEVICE* wide = device(name.c_str(), { { bus, "[BUS]" } }, "*COMPONENT\nPACKAGE=DIL8\n");
        // PIN_BUS is set on pin 0, so its name is taken as a bus range.
        wide->getpin(0)->flags |= PIN_BUS;
        const TAGGEDPACKAGE gathered = gathertagged({ place(wide, "U1") });
        ASSERT_EQ(gathered.errors.size(), 1u) << bus << ": " << joined(gathered.errors) << joined(gathered.warnings);
        EXPECT_EQ(gathered.errors[0].text,
            "Bus pin \"" + std::string(bus) + "\" of device \"" + name
                + "\" has more than 1024 members: a bus may have at most 1024.\n");
        EXPECT_EQ(gathered.entries.size(), 0);
        // Cleared so the next device's U1 starts from an empty object list.
        getobjectlist()->clear();
    }
}

TEST(PackageMessages, ArgumentsGoInAsTextAndPercentSignsStay)
{
    // The argument is put in as text, so the %s inside U%s1:C appears literally in the message.
    const PACKAGEMESSAGE made = formatmessage(MSG_PKGELEMENTEXTRA, { "U%s1:C", "C" });
    EXPECT_EQ(made.id, 18954u);
    EXPECT_EQ(made.text,
        "A tagged component with a reference 'U%s1:C' (i.e. element 'C') was found but not expected.\n");
    // The letter after the colon gives the element, with b as 1. A digit after the colon, or
    // nothing at all, gives -1.
    EXPECT_EQ(elementofname("U1:b"), 1);
    EXPECT_EQ(elementofname("J1:3"), -1);
    EXPECT_EQ(elementofname(":"), -1);
}

} // namespace
