// The packaging check over placed parts against a fake table of PCB packages: the report compared
// byte for byte, a pin of two pads where only one is missing, one header per failing packaging,
// the elements of a part of several, pads taken by two pins, unknown packages and the summary.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "schematic/design/tests/netlistfixture.h"
#include "schematic/libtools/packagepreview.h"
#include "schematic/libtools/packagingverify.h"

namespace {

// The packages the layout module would know, each with its pads.
struct FAKEPACKAGES final : IPACKAGEPREVIEW {
    // Looks the name up in packages and keeps a pointer to its pad set, or null when the name is
    // unknown, and returns 1 when it was found. padexists answers for whichever package was shown
    // last, so the checker must show a package before asking about its pads.
    int showpackage(const char* name) override
    {
        const auto found = packages.find(name);
        shown = found == packages.end() ? nullptr : &found->second;
        return shown != nullptr;
    }
    void clearmarks() override { }
    void markused(const char*) override { }
    void draw() override { }
    std::string padat(int, int) override { return {}; }
    // True only when a package is shown and its set holds the pad name, so after a failed
    // showpackage every pad check fails.
    int padexists(const char* pad) override { return shown && shown->count(pad); }

    // Package name to its pad names; each test fills or replaces this before calling verify.
    std::map<std::string, std::set<std::string>> packages;
    // The pad set of the package shown last, pointing into packages; null before any showpackage
    // and after an unknown name.
    const std::set<std::string>* shown = nullptr;
};

// Pad names "1" to "count" as text, e.g. pads(3) is {"1", "2", "3"}; a count below 1 gives an
// empty set.
std::set<std::string> pads(int count)
{
    std::set<std::string> made;
    for (int i = 1; i <= count; ++i)
        made.insert(std::to_string(i));
    return made;
}

class VerifyPackagings : public NetlistDesign {
protected:
    // Runs the check over the whole design against table and returns the report text; the counts
    // are copied out only when a pointer is given.
    std::string verify(PACKAGINGCOUNTS* counts = nullptr)
    {
        std::ostringstream report;
        const PACKAGINGCOUNTS made = verifypackagings(*design, table, 1, report);
        if (counts)
            *counts = made;
        return report.str();
    }

    FAKEPACKAGES table;
};

// Two elements per packaging. In DIL14, element A has pads 1 and 3/15 and element B has 4 for both
// pins. In SO14, element A has 1 and 3, and B has 2 and 16. Against 14 pads this gives three
// faults: 15 is missing although 3 exists, 4 is taken twice, and 16 is missing.
constexpr const char* GATE = "*PROPDEFS\nPACKAGE=\"PCB Package\",PACKAGE,2,DIL14,SO14\n"
                             "*COMPONENT\nPACKAGE=DIL14\n"
                             "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"A\" = 1,4}\n{PIN \"Y\" = 3/15,4}\n"
                             "*PINOUT SO14\n{ELEMENTS=2}\n{PIN \"A\" = 1,2}\n{PIN \"Y\" = 3,16}\n";

TEST_F(VerifyPackagings, TheReportNamesEachFailingPadUnderItsPackagingsHeader)
{
    table.packages = { { "DIL14", pads(14) }, { "SO14", pads(14) } };
    place(device("GATE", { { "A", "1" }, { "Y", "3" } }, GATE), "U1");
    PACKAGINGCOUNTS counts;
    const std::string report = verify(&counts);
    // There is one header for each packaging that has faults, and each is followed by a blank
    // line; the summary counts the one part and both packagings listed by the PACKAGE definition.
    const std::string expected = "Packaging 'DIL14' of device 'GATE' in component 'U1'\n"
                                 "  Pin '15' not found in element 'A'.\n"
                                 "  Pin '4' used on multiple pins.\n"
                                 "\n"
                                 "Packaging 'SO14' of device 'GATE' in component 'U1'\n"
                                 "  Pin '16' not found in element 'B'.\n"
                                 "\n"
                                 "\nProcessed 1 devices and 2 packagings\n"
                                 "\n3 errors found\n";
    EXPECT_EQ(report, expected);
    EXPECT_EQ(counts.errors, 3);
    // Keeps the report as a test artifact; the comparison above does not depend on it.
    std::ofstream(std::filesystem::path(VKT_ARTIFACTS_DIR) / "packaging-report.txt") << report;
}

TEST_F(VerifyPackagings, OneElementUnknownPackagesAndACleanDesign)
{
    table.packages = { { "TO92", pads(3) } };
    place(
        device("NPN", { { "B", "1" }, { "C", "2" }, { "E", "3" } },
            "*COMPONENT\nPACKAGE=TO92\n*PINOUT TO92\n{PIN \"B\" = 2/4}\n{PIN \"C\" = 1}\n{PIN \"E\" = 3}\n"),
        "Q1");
    // DO35 is not in table, so this part gets the single not-found line and no pad lines.
    place(device("DIODE", { { "A", "1" }, { "K", "2" } }, "*COMPONENT\nPACKAGE=DO35\n"), "D1");
    // With no ELEMENTS line the TO92 pinout has a single element, and its fault line names no
    // element.
    EXPECT_EQ(verify(),
        "Packaging 'TO92' of device 'NPN' in component 'Q1'\n"
        "  Pin '4' not found.\n"
        "\n"
        "Packaging 'DO35' of device 'DIODE' not found.\n\n"
        "\nProcessed 2 devices and 2 packagings\n"
        "\n2 errors found\n");

    table.packages["TO92"] = pads(4);
    table.packages["DO35"] = pads(2);
    // Removes both parts so that only the NPN, placed again from devices, is checked; a clean run
    // prints no headers, only the summary.
    getobjectlist()->clear();
    place(devices[0].get(), "Q1");
    EXPECT_EQ(verify(), "\nProcessed 1 devices and 1 packagings\n\nNo errors found.\n");
}

TEST_F(VerifyPackagings, ABusPinOfMoreMembersThanABusMayHaveIsAnErrorAndNotListed)
{
    table.packages = { { "BUS8", pads(8) } };
    const char* bus = "*COMPONENT\nPACKAGE=BUS8\n*PINOUT BUS8\n{PIN \"D[0..7]\" = 1,2,3,4,5,6,7,8}\n";
    DEVICE* wide = device("WIDE", { { "D[0..7]", "[BUS]" }, { "Q[0..2147483647]", "[BUS]" } }, bus);
    // Every pin gets the bus flag, so the checker reads both names as buses; Q[0..2147483647]
    // spans far more than 1024 members.
    for (int i = 0; i < wide->numpins(); ++i)
        wide->getpin(i)->flags |= PIN_BUS;
    place(wide, "U1");
    // The over-wide bus gives one line and one error, and none of its members appears in the
    // report.
    EXPECT_EQ(verify(),
        "Packaging 'BUS8' of device 'WIDE' in component 'U1'\n"
        "  Bus pin 'Q[0..2147483647]' has more than 1024 members: a bus may have at most 1024.\n"
        "\n"
        "\nProcessed 1 devices and 1 packagings\n"
        "\n1 errors found\n");
}

TEST_F(VerifyPackagings, NothingOfThePartsIsChanged)
{
    table.packages = { { "DIL14", pads(14) } };
    COMPONENT* part = place(device("GATE", { { "A", "1" }, { "Y", "3" } }, GATE), "U1:B");
    // Syncing before the snapshot puts whatever the sync changes into the reference, so any later
    // difference can only come from verify.
    design->syncsheet(0, nullptr);
    const std::string reference = part->getprop("REF");
    const std::string properties = part->getprops().gettext();
    verify();
    EXPECT_EQ(part->getprop("REF"), reference);
    EXPECT_EQ(part->getprops().gettext(), properties);
}

} // namespace
