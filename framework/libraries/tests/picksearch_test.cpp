/*
 * Tests PICKSEARCH against device libraries that picklibraries.h writes into a temporary folder
 * and opens as one MLIB set. The tests cover keyword parsing, filters, which optional fields are
 * searched, the ranking of rows, the exact-name rule when matches reach the maximum, keyword
 * truncation, the clamping of the maximum and the name lists offered to the filter boxes. Every
 * search follows the same order of calls: construct it with a maximum, call begin, set the filters
 * and keywords, then run it on the set. Results, counts and columns are read only after run.
 */
#include "framework/libraries/picksearch.h"

#include "framework/libraries/tests/picklibraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using picktest::PICKLIBRARIES;

// One row of the table. A null filter leaves that filter unset, while "" asks for entries whose
// field is unspecified, as the "unspecified category" row shows. A count of -1 is what a search
// with no usable criterion reports.
struct QUERY {
    const char* what;
    const char* keywords;
    const char* filters[PICK_FILTERS]; // category, type, sub-category, manufacturer
    int whole;
    bool library, manufacturer, stockcode; // columns shown
    unsigned filterflags;
    int count; // -1: no search criteria
    std::vector<std::string> names;
};

// Keeps the ranked order of the results, so the tests check the order of the rows as well as which
// rows come back.
std::vector<std::string> names(const PICKSEARCH& search)
{
    std::vector<std::string> out;
    for (const PICKRESULT& result : search.results())
        out.emplace_back(result.entry->name);
    return out;
}

TEST(PickSearch, KeywordsAndFiltersGiveTheRowsExpected)
{
    PICKLIBRARIES libraries("search");
    // Both DEVICES.LIB and ANALOG.LIB must open; otherwise every row below would fail for a reason
    // outside the search.
    ASSERT_EQ(libraries.opened, 2);
    // Worked rows: "nand" gives NAND first for its name, then 4011, 7400 and 74LS00 by name
    // through their descriptions; 7404, a "Hex inverter", is left out. "n" alone is too short to
    // be a keyword, but the category "TTL 74 SERIES" still matches whatever its case and gives the
    // three TTL parts. LIBFILTER_MODELS drops 74LS00, the one NAND-described part without a model.
    const QUERY queries[] = {
        { "a name that is the keyword first, then the descriptions' matches by name", "nand", {}, 0, false,
            false, false, 0, 4, { "NAND", "4011", "7400", "74LS00" } },
        { "every word must match", "nand low", {}, 0, false, false, false, 0, 1, { "74LS00" } },
        { "one character is no keyword", "n", {}, 0, false, false, false, 0, -1, {} },
        { "blanks are no keywords", "   ", {}, 0, false, false, false, 0, -1, {} },
        { "a category alone is a criterion", "n", { "TTL 74 SERIES" }, 0, false, false, false, 0, 3,
            { "7400", "7404", "74LS00" } },
        { "a sub-category alone is none", nullptr, { nullptr, nullptr, "Gates" }, 0, false, false, false, 0, -1,
            {} },
        { "all filters narrow together", "nand", { "TTL 74 Series", nullptr, "Gates", "Texas" }, 0, false, false,
            false, 0, 2, { "7400", "74LS00" } },
        { "unspecified category", nullptr, { "" }, 0, false, false, false, 0, 1, { "NOCAT" } },
        { "unspecified manufacturer", "nand", { nullptr, nullptr, nullptr, "" }, 0, false, false, false, 0, 1,
            { "4011" } },
        { "only parts with models", "nand", {}, 0, false, false, false, LIBFILTER_MODELS, 3,
            { "NAND", "4011", "7400" } },
        { "library name searched when its column shows", "analog", {}, 0, true, false, false, 0, 3,
            { "LM358", "NOCAT", "RES" } },
        { "library name not searched when hidden", "analog", {}, 0, false, false, false, 0, 0, {} },
        { "stock code searched when its column shows", "sn7400", {}, 0, false, false, true, 0, 1, { "7400" } },
        { "stock code not searched when hidden", "sn7400", {}, 0, false, false, false, 0, 0, {} },
        { "manufacturer searched when its column shows", "philips", {}, 0, false, true, false, 0, 1, { "NAND" } },
        { "whole words", "nan", {}, 1, false, false, false, 0, 0, {} },
        { "parts of words, a name's beginning first", "nan", {}, 0, false, false, false, 0, 4,
            { "NAND", "4011", "7400", "74LS00" } },
        { "leading blanks skipped", "   inverter", {}, 0, false, false, false, 0, 1, { "7404" } },
    };
    for (const QUERY& q : queries) {
        // A fresh search for each row, so no filter or keyword carries over from the row before.
        PICKSEARCH search(PICKMAXRESULTS);
        search.begin();
        // Every slot is set, the unset ones to null, because rows give fewer initializers than
        // PICK_FILTERS and the rest are zero.
        for (int f = 0; f < PICK_FILTERS; ++f)
            search.setfilter(static_cast<PICKFILTER>(f), q.filters[f]);
        search.takekeywords(q.keywords);
        // The three flags say whether the library name, manufacturer and stock code are searched.
        // These follow the columns the dialog shows.
        search.run(&libraries.set, q.whole, PICKSEARCH::matchingoptions(q.library, q.manufacturer, q.stockcode),
            q.filterflags);
        EXPECT_EQ(search.count(), q.count) << q.what;
        EXPECT_EQ(names(search), q.names) << q.what;
    }
}

TEST(PickSearch, NamesThatAnswerTheKeywordsAsWordsComeBeforeMatchesInsideWordsOrDescriptions)
{
    // A library of its own, so that only names chosen for how they hold "led" take part in the
    // ranking.
    picktest::PICKLIBRARIES libraries("ranked",
        { { "PARTS.LIB",
            { { "CCCS", "Controlled Sources", nullptr, nullptr, nullptr, "Current-controlled current source", true },
                { "RELAY", "Switches", nullptr, nullptr, nullptr, "Relay with a coupled coil", true },
                { "LED-RED", "Optoelectronics", nullptr, nullptr, nullptr, "Red LED light", true },
                { "LEDBAR", "Optoelectronics", nullptr, nullptr, nullptr, "Bar of ten lights", true },
                { "SLED", "Optoelectronics", nullptr, nullptr, nullptr, "Superluminescent diode", true },
                { "LED-GREEN", "Optoelectronics", nullptr, nullptr, nullptr, "Green LED light", true } } } });
    const struct {
        const char* keywords;
        std::vector<std::string> names;
    } cases[] = {
        // Whole words of names, then names' word beginnings, then the rest by name.
        { "led", { "LED-GREEN", "LED-RED", "LEDBAR", "CCCS", "RELAY", "SLED" } },
        { "Led", { "LED-GREEN", "LED-RED", "LEDBAR", "CCCS", "RELAY", "SLED" } },
        // Every word counts: a name that answers one of them only inside ranks with the rest.
        { "led light", { "LED-GREEN", "LED-RED", "LEDBAR" } },
    };
    // For "led", LED-GREEN and LED-RED hold it as a whole word of the name and LEDBAR at a name's
    // start. CCCS ("controlled"), RELAY ("coupled") and SLED hold it only inside words, so they
    // follow by name. For "led light", each row must also match "light", which LEDBAR does through
    // "lights".
    for (const auto& c : cases) {
        PICKSEARCH search(PICKMAXRESULTS);
        search.begin();
        search.takekeywords(c.keywords);
        search.run(&libraries.set, 0, PICKSEARCH::matchingoptions(false, false, false), 0);
        EXPECT_EQ(names(search), c.names) << c.keywords;
    }
}

TEST(PickSearch, AnExactNameReplacesTooManyResults)
{
    PICKLIBRARIES libraries("exact");
    // "nand" matches 4 entries. With a maximum of 3 or 4, only the entry named NAND is kept and
    // nothing is "too many". "gate" also matches 4 entries, but no entry has that name, so all 4
    // stay and toomany is set.
    struct {
        unsigned maximum;
        const char* keywords;
        int count;
        bool toomany;
    } cases[] = {
        { 5, "nand", 4, false }, // under the maximum: every match
        { 3, "NAND", 1, false }, // over it: only the entry named so (any case)
        { 4, "nand", 1, false }, // at it: the same, as the listing calls that "too many"
        { 3, "gate", 4, true }, // no entry of that name: too many
    };
    for (const auto& c : cases) {
        PICKSEARCH search(c.maximum);
        search.begin();
        search.takekeywords(c.keywords);
        search.run(&libraries.set, 0, PICKSEARCH::matchingoptions(false, false, false), 0);
        EXPECT_EQ(search.count(), c.count) << c.maximum << " " << c.keywords;
        EXPECT_EQ(search.toomany(), c.toomany) << c.maximum << " " << c.keywords;
    }
}

TEST(PickSearch, ColumnsFollowTheFieldsTheResultsHave)
{
    PICKLIBRARIES libraries("columns");
    PICKSEARCH search(PICKMAXRESULTS);
    search.begin();
    search.takekeywords("generic");
    // "generic" matches NAND, "Generic NAND gate", and RES, "Generic resistor".
    search.run(&libraries.set, 0, PICKSEARCH::matchingoptions(false, false, false), 0);
    ASSERT_EQ(names(search), (std::vector<std::string> { "NAND", "RES" }));
    // NAND alone carries a sub-category and a manufacturer, yet both columns show, so a column
    // needs just one result with the field.
    PICKCOLUMNS has = search.columns();
    EXPECT_TRUE(has.category);
    EXPECT_TRUE(has.subcategory);
    EXPECT_TRUE(has.manufacturer);
    EXPECT_FALSE(has.stockcode) << "no result has a stock code";
    EXPECT_FALSE(has.type);
}

TEST(PickSearch, LongKeywordsAreCutBetweenCharacters)
{
    // 98 letters and a two-byte character: 100 bytes, cut before the character.
    const std::string text = std::string(98, 'a') + "\xC3\xA9";
    PICKSEARCH search(PICKMAXRESULTS);
    search.begin();
    search.takekeywords(text.c_str());
    EXPECT_EQ(std::string(search.keywords()), std::string(98, 'a'));
    const std::string fits = std::string(97, 'a') + "\xC3\xA9";
    search.takekeywords(fits.c_str());
    EXPECT_EQ(std::string(search.keywords()), fits);
}

TEST(PickSearch, MaximumResultsIsHeldToASaneRange)
{
    // 0 and the largest unsigned value are pulled to the range's ends, and 250 lies inside it, so
    // it is kept.
    EXPECT_EQ(PICKSEARCH(0).maximumresults(), PICKMAXRESULTS_LOWEST);
    EXPECT_EQ(PICKSEARCH(0xFFFFFFFF).maximumresults(), PICKMAXRESULTS_HIGHEST);
    EXPECT_EQ(PICKSEARCH(250).maximumresults(), 250u);
}

TEST(PickSearch, FilterListsOfferTheNamesOfTheMatches)
{
    PICKLIBRARIES libraries("lists");
    PICKSEARCH search(PICKMAXRESULTS);
    search.begin();
    search.takekeywords("nand");
    search.run(&libraries.set, 0, PICKSEARCH::matchingoptions(false, false, false), 0);

    // The test expects 1 to take categories only from the "nand" matches, and 0 to take them from
    // all entries. With 0 that gives four names, and bit 1 of missing is set for NOCAT.
    PICKNAMES classes = pickclassnames(&libraries.set, 1, 0);
    EXPECT_EQ(classes.first, (std::vector<std::string> { "CMOS 4000 Series", "TTL 74 Series" }));
    EXPECT_EQ(classes.missing & 1, 0) << "every match has a category";
    PICKNAMES all = pickclassnames(&libraries.set, 0, 0);
    EXPECT_EQ(all.first.size(), 4u);
    EXPECT_EQ(all.missing & 1, 1) << "NOCAT has none";

    // Both CMOS parts are Gates, and only NAND names a manufacturer, Philips. Bit 4 of missing
    // records that 4011 has none.
    PICKNAMES details = pickdetailnames(&libraries.set, "CMOS 4000 Series", nullptr, 0);
    EXPECT_EQ(details.first, (std::vector<std::string> { "Gates" }));
    EXPECT_EQ(details.second, (std::vector<std::string> { "Philips" }));
    EXPECT_EQ(details.missing & 4, 4) << "4011 has no manufacturer";
}

} // namespace
