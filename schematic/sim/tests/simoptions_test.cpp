// The simulator options record: defaults written back whole, the normalising of MAXORD, the
// digital engine's seed modes, presets and round trips.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/containers/proplist.h"
#include "schematic/sim/simoptions.h"

namespace {

// Gives "<absent>" when the list has no entry, so a missing name compares as a string in EXPECT_EQ
// and shows plainly in the failure message.
std::string value(const PROPLIST& list, const char* name)
{
    const char* text = list[name];
    return text ? text : "<absent>";
}

// Loading an empty list leaves every field at its default, and store then writes one entry per
// option, so the list ends up holding exactly the names of the table below.
TEST(SimOptions, AnEmptyListWrittenBackHoldsEveryOptionWithItsDefault)
{
    PROPLIST list(0, 1);
    SIMOPTIONS options;
    options.load(list);
    options.store(list);
    const std::vector<std::pair<const char*, const char*>> expected = { { "DEFAULTS", "0" }, { "ABSTOL", "1e-12" },
        { "CHGTOL", "1e-14" }, { "PIVTOL", "1e-13" }, { "RELTOL", "0.001" }, { "VNTOL", "1e-06" },
        { "PIVREL", "0.001" }, { "GMIN", "1e-12" }, { "TRANGMIN", "1e-09" }, { "RSHUNT", "1e+12" }, { "DEFAD", "0" },
        { "DEFAS", "0" }, { "DEFL", "0.0001" }, { "DEFW", "0.0001" }, { "BADMOS3", "No" }, { "OLDLIMIT", "No" },
        { "SRCSTEPS", "120" }, { "GMINSTEPS", "120" }, { "ITL1", "100" }, { "ITL2", "50" }, { "ITL4", "10" },
        { "NOOPITER", "No" }, { "METHOD", "GEAR" }, { "MAXORD", "2" }, { "TRYTOCOMPACT", "No" }, { "BYPASS", "Yes" },
        { "TEMP", "27" }, { "TNOM", "27" }, { "NUMSTEPS", "50" }, { "TRTOL", "7" }, { "TTOL", "1e-09" },
        { "TMIN", "1e-18" }, { "TDSCALE", "1" }, { "TDLOWER", "0.9" }, { "TDUPPER", "1.1" } };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(value(list, name), text) << name;
    // The count check proves that store adds nothing beyond the table.
    EXPECT_EQ(list.count, int(expected.size()));
    // The seed entries are left out because both seed modes stay at their defaults. The seed cases
    // below show that INITSEED is written only for seeded initial values and TDSEED only for
    // seeded delays.
    EXPECT_EQ(list["INITSEED"], nullptr);
    EXPECT_EQ(list["TDSEED"], nullptr);
}

TEST(SimOptions, MaxordIsWrittenWithinTheMethodsOrders)
{
    // With TRAPEZOIDAL, MAXORD is always written as 2, whatever it was (5 gives 2). With GEAR it
    // is held within 2..6: 9 gives 6, 1 gives 2, 4 stays 4. The lowercase "gear" is read as GEAR
    // and keeps its 6.
    const struct {
        const char* method;
        const char* maxord;
        const char* written;
    } cases[] = { { "TRAPEZOIDAL", "5", "2" }, { "GEAR", "9", "6" }, { "GEAR", "1", "2" }, { "GEAR", "4", "4" },
        { "gear", "6", "6" } };
    for (const auto& c : cases) {
        PROPLIST list(0, 1);
        list.add("METHOD", c.method);
        list.add("MAXORD", c.maxord);
        SIMOPTIONS options;
        options.load(list);
        options.store(list);
        EXPECT_EQ(value(list, "MAXORD"), c.written) << c.method << ' ' << c.maxord;
    }
}

TEST(SimOptions, SeedsOfTheDigitalEngineLoadAsTheirModesAndWriteBack)
{
    // A numeric INITSEED gives seeded initial values with that seed. "random" gives the random
    // mode, which keeps seed 1 and is not written back. TDSCALE "RANDOM" gives random delays, and
    // a numeric TDSEED then makes them seeded with that seed. A numeric TDSCALE such as 1.25 keeps
    // constant delays, drops TDSEED on store, and is written back as given.
    const struct {
        const char* initseed;
        const char* tdscale;
        const char* tdseed;
        int initmode;
        int initseedvalue;
        int delaymode;
        int delayseed;
        const char* writteninit;
        const char* writtenscale;
        const char* writtenseed;
    } cases[] = {
        { "42", nullptr, nullptr, INITVALUES_SEEDED, 42, DELAYS_CONSTANT, 1, "42", "1", "<absent>" },
        { "random", nullptr, nullptr, INITVALUES_RANDOM, 1, DELAYS_CONSTANT, 1, "<absent>", "1", "<absent>" },
        { nullptr, "RANDOM", nullptr, INITVALUES_RANDOM, 1, DELAYS_RANDOM, 1, "<absent>", "RANDOM", "<absent>" },
        { nullptr, "RANDOM", "7", INITVALUES_RANDOM, 1, DELAYS_SEEDED, 7, "<absent>", "RANDOM", "7" },
        { nullptr, "RANDOM", "RANDOM", INITVALUES_RANDOM, 1, DELAYS_RANDOM, 1, "<absent>", "RANDOM", "<absent>" },
        { nullptr, "1.25", "7", INITVALUES_RANDOM, 1, DELAYS_CONSTANT, 1, "<absent>", "1.25", "<absent>" },
    };
    for (const auto& c : cases) {
        PROPLIST list(0, 1);
        list.add("INITSEED", c.initseed);
        list.add("TDSCALE", c.tdscale);
        list.add("TDSEED", c.tdseed);
        SIMOPTIONS options;
        options.load(list);
        // Absent entries show as "-", so each failure names its case, for example "- RANDOM 7".
        const std::string what = std::string(c.initseed ? c.initseed : "-") + ' ' + (c.tdscale ? c.tdscale : "-")
            + ' ' + (c.tdseed ? c.tdseed : "-");
        EXPECT_EQ(options.initmode, c.initmode) << what;
        EXPECT_EQ(options.initseed, c.initseedvalue) << what;
        EXPECT_EQ(options.delaymode, c.delaymode) << what;
        EXPECT_EQ(options.delayseed, c.delayseed) << what;
        options.store(list);
        EXPECT_EQ(value(list, "INITSEED"), c.writteninit) << what;
        EXPECT_EQ(value(list, "TDSCALE"), c.writtenscale) << what;
        EXPECT_EQ(value(list, "TDSEED"), c.writtenseed) << what;
    }
}

TEST(SimOptions, APresetSetsItsFifteenNamesAndLeavesTheRest)
{
    PROPLIST list(0, 0); // a list that keeps first values: the preset still replaces
    list.add("RELTOL", "0.05");
    list.add("TEMP", "85");
    list.add("ITL1", "7");
    // Preset 2 overwrites RELTOL and ITL1, which were already in the list. TEMP is not one of its
    // names and keeps 85.
    applysimpreset(list, 2);
    EXPECT_EQ(value(list, "RELTOL"), "0.0001");
    EXPECT_EQ(value(list, "TRTOL"), "1");
    EXPECT_EQ(value(list, "GMIN"), "1e-15");
    EXPECT_EQ(value(list, "RSHUNT"), "1e+15");
    EXPECT_EQ(value(list, "ITL1"), "1000");
    EXPECT_EQ(value(list, "TEMP"), "85");
    // Sixteen entries: the preset's fifteen names plus TEMP. RELTOL and ITL1 were among the three
    // added first and are counted once.
    EXPECT_EQ(list.count, 16);

    // Preset 1 is applied over preset 2 and replaces its values. TEMP, outside both presets, still
    // loads as 85.
    applysimpreset(list, 1);
    SIMOPTIONS options;
    options.load(list);
    EXPECT_DOUBLE_EQ(options.abstol, 1e-8);
    EXPECT_DOUBLE_EQ(options.reltol, 0.01);
    EXPECT_DOUBLE_EQ(options.trangmin, 1e-6);
    EXPECT_EQ(options.itl4, 100);
    EXPECT_DOUBLE_EQ(options.temp, 85);
}

TEST(SimOptions, ARecordSurvivesAStoreAndALoad)
{
    // Every field set below differs from the default written in the first test (for example RELTOL
    // 0.001, BYPASS Yes, METHOD GEAR), so each check shows a value really carried through the
    // list.
    SIMOPTIONS options = makesimoptions();
    options.preset = 2;
    options.reltol = 2.5e-4;
    options.rshunt = 3.3e9;
    options.badmos3 = 1;
    options.bypass = 0;
    options.itl2 = 77;
    options.method = METHOD_TRAPEZOIDAL;
    options.temp = -40;
    options.numsteps = 1234;
    options.initmode = INITVALUES_SEEDED;
    options.initseed = 32767;
    options.delaymode = DELAYS_SEEDED;
    options.delayseed = 9;
    options.delaylower = 0.75;
    options.delayupper = 1.35;
    PROPLIST list(0, 1);
    options.store(list);
    SIMOPTIONS back;
    back.load(list);
    // preset comes back even though the default listing above has no name for it beyond DEFAULTS,
    // which is therefore where store writes it.
    EXPECT_EQ(back.preset, 2);
    EXPECT_DOUBLE_EQ(back.reltol, 2.5e-4);
    EXPECT_DOUBLE_EQ(back.rshunt, 3.3e9);
    EXPECT_EQ(back.badmos3, 1);
    EXPECT_EQ(back.bypass, 0);
    EXPECT_EQ(back.itl2, 77);
    EXPECT_EQ(back.method, METHOD_TRAPEZOIDAL);
    EXPECT_DOUBLE_EQ(back.temp, -40);
    EXPECT_EQ(back.numsteps, 1234);
    EXPECT_EQ(back.initmode, INITVALUES_SEEDED);
    EXPECT_EQ(back.initseed, 32767);
    EXPECT_EQ(back.delaymode, DELAYS_SEEDED);
    EXPECT_EQ(back.delayseed, 9);
    EXPECT_DOUBLE_EQ(back.delaylower, 0.75);
    EXPECT_DOUBLE_EQ(back.delayupper, 1.35);
}

TEST(SimOptions, EngineeringValuesAndUnreadableTextsLoad)
{
    // "1p" is read with its engineering suffix as 1e-12. "junk" and "x" fall back to the defaults
    // 27 and 100, lowercase "no" reads as off, the unknown method keeps GEAR, and DEFAULTS=9
    // leaves the preset at 0.
    PROPLIST list("ABSTOL=1p,TEMP=junk,ITL1=x,BYPASS=no,METHOD=ADAMS,DEFAULTS=9");
    SIMOPTIONS options;
    options.load(list);
    EXPECT_DOUBLE_EQ(options.abstol, 1e-12);
    EXPECT_DOUBLE_EQ(options.temp, 27);
    EXPECT_EQ(options.itl1, 100);
    EXPECT_EQ(options.bypass, 0);
    EXPECT_EQ(options.method, METHOD_GEAR);
    EXPECT_EQ(options.preset, 0);
}

} // namespace
