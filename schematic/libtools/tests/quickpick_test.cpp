// The Quick Pick search as a table over two libraries: the match modes, digits only, wild cards
// in any mode, prefixes, pinout scripts skipped, the cap of kept records with the running count,
// the caption and the first selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text/alnum.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/tests/libtest.h"
#include "platform/win/pathboundary.h"
#include "schematic/libtools/quickpick.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr const char* KIND = "DEVICE LIBRARY";

class QuickPick : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path folder = vkt::test::makeTempSubfolder("quickpick");
        // A.LIB holds the near misses of 7400, a bracketed entry and the power names, both with
        // and without the $TER prefix.
        library(
            folder / "A.LIB", { "74HC00", "74LS00", "74LS04", "7400", "[DIL14]", "$TERPOWER", "POWERAMP" });
        std::vector<std::string> many;
        // PART1000 to PART1149 give 150 matches for a PART prefix, more than the 100 records that
        // are kept.
        for (int i = 0; i < 150; ++i)
            many.push_back("PART" + std::to_string(1000 + i));
        // With digits only it is compared as 7400, as the first case expects, and it sorts after
        // all of A.LIB's results.
        many.push_back("74F00X");
        library(folder / "B.LIB", many);
        // Both libraries have to open before any case runs, or every expectation would be empty.
        ASSERT_EQ(set.openidx(towindowspath(folder.string()).c_str(), nullptr, "*.LIB", KIND), 2);
    }
    static void library(const std::filesystem::path& path, const std::vector<std::string>& names)
    {
        std::vector<TESTRECORD> records;
        for (const std::string& name : names)
            records.push_back({ name, 1, record(name.c_str(), "", "") });
        std::sort(records.begin(), records.end(), [](const TESTRECORD& a, const TESTRECORD& b) {
            return alnumicmp(a.name.c_str(), b.name.c_str()) < 0;
        });
        writelibrary(path, KIND, records);
    }
    std::string found(const QUICKPICKQUERY& query)
    {
        const QUICKPICKRESULT result = quickpick(set, query);
        std::string text;
        for (const QUICKPICKRECORD& record : result.records)
            text += record.entry + (record.compared == record.entry ? "" : "=" + record.compared) + " ";
        return text;
    }

    MLIB set { 10, 0, nullptr };
};

TEST_F(QuickPick, FindsByModeDigitsWildCardsAndPrefix)
{
    struct CASE {
        QUICKPICKQUERY query;
        const char* found;
    };
    const CASE cases[] = {
        { { "7400", PICK_EXACTLY, true, "" }, "74HC00=7400 74LS00=7400 7400 74F00X=7400 " },
        { { "7400", PICK_EXACTLY, false, "" }, "7400 " },
        { { "74ls0", PICK_BEGINNING, false, "" }, "74LS00 74LS04 " },
        { { "LS", PICK_CONTAINING, false, "" }, "74LS00 74LS04 " },
        { { "S04", PICK_ENDING, false, "" }, "74LS04 " },
        { { "74LS004", PICK_ENDING, false, "" }, "" },
        // Letters in the text: digits only does not apply.
        { { "74LS00", PICK_EXACTLY, true, "" }, "74LS00 " },
        { { "POWER", PICK_EXACTLY, false, "$TER" }, "$TERPOWER=POWER " },
        { { "POWER", PICK_EXACTLY, false, "" }, "" },
        { { "DIL14", PICK_CONTAINING, false, "" }, "" },
        { { "7", PICK_CONTAINING, false, "" }, "" },
    };
    for (const CASE& c : cases)
        EXPECT_EQ(found(c.query), c.found) << c.query.text << " mode " << c.query.mode;
    // Every mode gives the same result for a wild-card text, so the pattern is matched against the
    // whole name: 74F00X begins with 74 yet does not match 74*00 even when matching by the
    // beginning.
    for (int mode : { PICK_EXACTLY, PICK_BEGINNING, PICK_CONTAINING, PICK_ENDING }) {
        EXPECT_EQ(found({ "74*00", mode, false, "" }), "74HC00 74LS00 7400 ") << "mode " << mode;
        EXPECT_EQ(found({ "74?S0?", mode, false, "" }), "74LS00 74LS04 ") << "mode " << mode;
    }
}

TEST_F(QuickPick, KeepsTheFirstHundredAndCountsOnWithTheCaptionAndSelectionToMatch)
{
    const QUICKPICKRESULT many = quickpick(set, { "PART", PICK_BEGINNING, false, "" });
    // total counts every match, while records stops at 100.
    EXPECT_EQ(many.total, 150);
    EXPECT_EQ(many.records.size(), 100u);
    EXPECT_EQ(quickpickcaption(many), "&Matches (First 100 of 150):");
    // Letter case is ignored, and the index counts into the kept records, where PART1000 is at 0.
    EXPECT_EQ(quickpickselection(many, "part1001"), 1);
    // A text that matches no kept entry exactly gives -1, however many records there are.
    EXPECT_EQ(quickpickselection(many, "PART"), -1);

    const QUICKPICKRESULT one = quickpick(set, { "S04", PICK_ENDING, false, "" });
    EXPECT_EQ(quickpickcaption(one), "&Matches (1):");
    // A single match is selected even though its entry is 74LS04, not S04.
    EXPECT_EQ(quickpickselection(one, "S04"), 0) << "the only match is chosen";
    const QUICKPICKRESULT none = quickpick(set, { "7", PICK_CONTAINING, false, "" });
    // With nothing found, the caption loses its & mnemonic.
    EXPECT_EQ(quickpickcaption(none), "Matches (None):");
    EXPECT_EQ(quickpickselection(none, "7"), -1);
}

TEST(QuickPickText, DigitsOnlyAppliesToDigitsAndWildCardsAlone)
{
    // Only digits and wild cards qualify, so any letter turns digits only off.
    EXPECT_TRUE(digitsonlyallowed("74*0?"));
    EXPECT_FALSE(digitsonlyallowed("74LS"));
    EXPECT_TRUE(haswildcard("a?"));
    EXPECT_FALSE(haswildcard("abc"));
}

} // namespace
