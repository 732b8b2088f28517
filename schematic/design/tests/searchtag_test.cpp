// Search and Tag on the design: how a value matches, searches combined over the sheets of the
// board, the results listed and the tags set from them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/design/searchtag.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/objects/component.h"

namespace {

TEST(SearchAndTag, EachMatchingModeWithAndWithoutCaseOnValuesPresentAndAbsent)
{
    // Columns: the six modes, Equals to Not Contains.
    const struct {
        const char* value; // null: the object has no such property
        const char* text;
        int casesensitive;
        bool expected[6];
    } cases[] = {
        { "R12", "R12", 0, { true, true, true, false, false, false } },
        { "R12", "r1", 0, { false, true, true, true, false, false } },
        { "R12", "r1", 1, { false, false, false, true, true, true } },
        { "R12", "12", 1, { false, false, true, true, true, false } },
        { "r12", "R12", 1, { false, false, false, true, true, true } },
        { "R1", "R12", 0, { false, false, false, true, true, true } },
        { "R12", "", 0, { false, true, true, true, false, false } },
        { "", "", 1, { true, true, true, false, false, false } },
        { nullptr, "R1", 0, { false, false, false, true, true, true } },
        { nullptr, "", 1, { false, false, false, true, true, true } },
    };
    for (const auto& c : cases)
        for (int mode = MATCH_EQUALS; mode <= MATCH_NOTCONTAINS; ++mode)
            EXPECT_EQ(searchmatches(c.value, c.text, mode, c.casesensitive), c.expected[mode])
                << (c.value ? c.value : "(absent)") << " / '" << c.text << "' case " << c.casesensitive
                << " mode " << mode;
}

// The references of the results, joined by spaces.
std::string results(DESIGN& design, const std::vector<NAMEDOBJECT>& list, const SEARCHSETTINGS& settings)
{
    std::string text;
    for (const NAMEDOBJECT* instance : searchresults(design, list, settings))
        text += (text.empty() ? "" : " ") + instance->name;
    return text;
}

TEST(SearchAndTag, NewOrAndSearchesCombineOverOneSheetOrEverySheet)
{
    // R1, U1 and R2 on the first sheet, R3 on the second; the first current.
    DESIGN& design = realdesign::make();
    SHEET* first = design.getcurrentsheet();
    std::vector<NAMEDOBJECT> list;
    design.collectnamedobjects(list, 0);
    SEARCHSETTINGS settings;
    settings.text = "R";
    settings.matching = MATCH_BEGINS;
    searchinstances(design, list, settings);
    EXPECT_EQ(results(design, list, settings), "R1 R2 R3");
    EXPECT_EQ(design.getcurrentsheet(), first) << "the sheet current before";

    settings.mode = SEARCH_OR;
    settings.text = "U1";
    settings.matching = MATCH_EQUALS;
    searchinstances(design, list, settings);
    EXPECT_EQ(results(design, list, settings), "R1 R2 R3 U1");

    // AND on the current sheet alone leaves the other sheet's flags, which are not listed.
    settings.mode = SEARCH_AND;
    settings.global = 0;
    settings.property = "VALUE";
    settings.text = "10k";
    searchinstances(design, list, settings);
    EXPECT_EQ(results(design, list, settings), "R1 R2");
    settings.global = 1;
    EXPECT_EQ(results(design, list, settings), "R1 R2 R3");

    // Sorted by value, the order of the list among equal values.
    settings.sortcolumn = 1;
    EXPECT_EQ(results(design, list, settings), "R1 R2 R3");

    // A new search clears every flag first, on the other sheet too. Objects without the property
    // (terminals, ports, the loose pin) match the negated test.
    settings.sortcolumn = 0;
    settings.mode = SEARCH_NEW;
    settings.global = 0;
    settings.property = "REF";
    settings.matching = MATCH_NOTCONTAINS;
    settings.text = "";
    searchinstances(design, list, settings);
    settings.global = 1;
    EXPECT_EQ(results(design, list, settings), "+5V CLK IN IN OUT")
        << "the first sheet's objects without a reference";
    settings.property = "TOLERANCE";
    searchinstances(design, list, settings);
    EXPECT_EQ(results(design, list, settings), "+5V +5V CLK IN IN IN OUT R1 R3 SUB1 U1") << "all but R2";

    // The tags follow the flags on every sheet; tags set before are cleared.
    design.selectsheet(design.getrootsheets()[1]);
    getobjectlist()->tagall();
    design.selectsheet(first);
    tagsearched(design, list);
    EXPECT_EQ(design.getcurrentsheet(), first);
    std::string tagged;
    for (SHEET* sheet : design.getrootsheets()) {
        design.selectsheet(sheet);
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            if (auto* part = dynamic_cast<COMPONENT*>(item); part && part->istagged())
                tagged += (tagged.empty() ? "" : " ") + std::string(part->getprop("REF"));
    }
    EXPECT_EQ(tagged, "R1 U1 R3");
}

} // namespace
