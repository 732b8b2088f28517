// Operations over the whole design: a device or symbol replaced on the sheets of every board, the
// library purged of what no object uses with objects off their sheet deleted, the named styles
// purged, the property tool applied, annotation, the named objects listed with their grid
// references, and free room found on a sheet.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hulvane/cdbrecords.h"
#include "platform/kelmar/primitives.h"
#include "platform/kelmar/proptool.h"
#include "platform/kelmar/symbol.h"
#include "schematic/design/design.h"
#include "schematic/design/freespace.h"
#include "schematic/design/gridref.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/devicefixture.h"

namespace {

// One inch in the design's coordinates; the tests also use 254000, a tenth of this, as a pin
// offset and a step.
constexpr int INCH = 2540000;

// Each test starts from a reset design and ends by resetting it. The helpers add to whatever sheet
// is current when they are called, so a test's order of sheet switches decides where each object
// lands.
class DesignWide : public ::testing::Test {
protected:
    void SetUp() override
    {
        design = &getdesign();
        design->reset();
    }
    // Resetting here empties the design before the fixture's library and kept symbols are
    // destroyed, so no object left in the design still draws them.
    void TearDown() override { design->reset(); }

    // A device of one pin, owned by the design's library.
    DEVICE* device(const char* name)
    {
        // The device is also entered in the design's device table, so the replace and purge
        // operations under test can find it by name.
        DEVICE* made = schematictest::makedevice(library, name, { { "PIN900", "A", "1", POINT(0, 254000) } }, "");
        design->devices->add(made);
        return made;
    }
    COMPONENT* place(DEVICE* from, POINT at, const char* reference = nullptr)
    {
        auto* component = new COMPONENT(CTS(at), from, 0);
        // Without a reference the component keeps whatever reference text it was built with.
        if (reference)
            component->getref().settext(reference);
        getobjectlist()->add(component, 1);
        return component;
    }
    // A symbol the test keeps for as long as the design may draw it.
    SYMBOL* symbol(const char* name)
    {
        // Each symbol is held through a unique_ptr, so its address stays fixed when the vector
        // grows and the pointer handed out stays valid.
        kept.push_back(std::make_unique<SYMBOL>(name));
        return kept.back().get();
    }
    GRAPHIC* drawn(SYMBOL* what, const CTS& at = CTS())
    {
        // The graphic wraps a symbol primitive in the library's style and is added to the current
        // sheet like any other object.
        auto* graphic = new GRAPHIC(new PR_SYM(at, what, library.style));
        getobjectlist()->add(graphic, 1);
        return graphic;
    }
    std::vector<std::string> loaded()
    {
        std::vector<std::string> names;
        // Names come in the table's index order, which is not the order of adding: the second
        // purge test adds SPARE before [SCRIPT] yet lists [SCRIPT] first.
        for (int i = 0; i < design->devices->count; ++i)
            names.push_back(design->devices->ptr(i)->name);
        return names;
    }

    // Supplies the style and the terminal symbols that the helpers and tests draw with.
    schematictest::SYMBOLFIXTURE library;
    std::vector<std::unique_ptr<SYMBOL>> kept;
    DESIGN* design = nullptr;
};

SYMBOL* instanceof(const PRIMITIVE* primitive)
{
    // The kind is checked before the static_cast, so a null pointer or a primitive of another kind
    // yields null rather than a bad cast.
    return primitive && primitive->kind() == PK_SYMBOL ? static_cast<const PR_SYM*>(primitive)->getsymbol() : nullptr;
}

TEST_F(DesignWide, ReplacingADeviceReachesTheSheetsOfEveryBoardAndLeavesTheCurrentSheet)
{
    DEVICE* old = device("RES");
    COMPONENT* first = place(old, POINT(0, 0));
    SHEET* firstsheet = design->getcurrentsheet();
    // The second root sheet belongs to a new board, so the replacement has to reach beyond the
    // current board to update the second component.
    design->getcdb()->addboard();
    design->addrootsheet();
    COMPONENT* second = place(old, POINT(INCH, 0));
    SHEET* secondsheet = design->getcurrentsheet();
    // Going back to the first sheet lets the test check that the operation ends on the sheet it
    // started from.
    design->selectsheet(firstsheet);
    // The library's newer version under the same name.
    DEVICE* now = schematictest::makedevice(library, "RES", { { "PIN900", "A", "1", POINT(0, 254000) } }, "");

    design->replacedevice(old, now);

    EXPECT_EQ(design->getcurrentsheet(), firstsheet);
    EXPECT_EQ(first->getdevice(), now);
    // The second component lives on the other sheet, so that sheet is selected before its device
    // is read.
    design->selectsheet(secondsheet);
    EXPECT_EQ(second->getdevice(), now);
    EXPECT_EQ((*design->devices)["RES"], now);
    delete old; // the caller's once replaced
}

TEST_F(DesignWide, ReplacingASymbolReachesDrawingsOnEverySheetAndDevicesButNotScriptEntries)
{
    SYMBOL* old = new SYMBOL("LOGO");
    old->add(new PR_BOX(BOX(0, 0, 254000, 254000), library.style));
    // The design's table holds the old symbol, and the unique_ptr frees it at the end. It must
    // outlive the replacement because the script entry below still draws it.
    design->symbols->add(old);
    std::unique_ptr<SYMBOL> replaced(old); // the caller's once replaced
    GRAPHIC* first = drawn(old);
    SHEET* firstsheet = design->getcurrentsheet();
    design->addrootsheet();
    GRAPHIC* second = drawn(old);
    design->selectsheet(firstsheet);
    // Devices whose drawing holds the logo.
    PR_SYM logo(CTS(), old, library.style);
    DPA graphics;
    graphics.add(&logo);
    GDPA<PIN> nopins;
    auto* amplifier = new DEVICE("AMP", POINT(0, 0), graphics, nopins, {}, "");
    // The bracketed name makes this a script entry, which the replacement passes over, so its
    // drawing still points at the old symbol.
    auto* script = new DEVICE("[AMP]", POINT(0, 0), graphics, nopins, {}, "");
    design->devices->add(amplifier);
    design->devices->add(script);
    SYMBOL* now = old->clone(); // the library's newer version

    design->replacesymbol(old, now);

    EXPECT_EQ(design->getcurrentsheet(), firstsheet);
    EXPECT_EQ(instanceof(first->getprimitive()), now);
    EXPECT_EQ(instanceof(amplifier->getsymbol()->getprimitives()[0]), now);
    EXPECT_EQ(instanceof(script->getsymbol()->getprimitives()[0]), old) << "a script entry draws no symbols";
    EXPECT_EQ((*design->symbols)["LOGO"], now);
    // The root sheet added last is the second sheet, where the other graphic was drawn.
    design->selectsheet(design->getrootsheets().back());
    EXPECT_EQ(instanceof(second->getprimitive()), now);
}

TEST_F(DesignWide, TheToolReachesTheCurrentSheetOrEverySheetAndOnlyTheTaggedUnlessAll)
{
    DEVICE* resistor = device("RES");
    COMPONENT* parts[4];
    parts[0] = place(resistor, POINT(0, 0));
    parts[1] = place(resistor, POINT(INCH, 0));
    SHEET* firstsheet = design->getcurrentsheet();
    design->addrootsheet();
    parts[2] = place(resistor, POINT(0, 0));
    parts[3] = place(resistor, POINT(INCH, 0));
    // The test's own message says the master sheet is no sheet of the design's; the component
    // placed after this switch sits on it and must never be reached.
    design->setmastersheet(1);
    COMPONENT* background = place(resistor, POINT(0, 0));
    design->selectsheet(firstsheet);
    // One tagged part on each sheet, so every combination of the two switches reaches a different
    // set of parts.
    parts[0]->tag();
    parts[2]->tag();
    const struct {
        int allsheets;
        int all;
        std::vector<bool> reached;
    } cases[] = {
        { 0, 1, { true, true, false, false } },
        { 0, 0, { true, false, false, false } },
        { 1, 0, { true, false, true, false } },
        { 1, 1, { true, true, true, true } },
    };
    int round = 0;
    for (const auto& c : cases) {
        // Each round sets a fresh value, V1 to V4. A part set in an earlier round therefore does
        // not count as reached in a later one; part 1, set to V1 in round one, must not hold V2 in
        // round two.
        const std::string value = "V" + std::to_string(++round);
        PROPTOOL tool;
        ASSERT_TRUE(tool.define(("VAL=" + value).c_str(), PA_SET));
        design->assignobjects(tool, c.allsheets, c.all);
        EXPECT_EQ(design->getcurrentsheet(), firstsheet);
        for (int i = 0; i < 4; ++i) {
            // getprop returns null when the property is absent, so the pointer is checked before
            // it is compared as a string.
            const char* got = parts[i]->getprop("VAL");
            EXPECT_EQ(got && got == value, c.reached[i]) << "part " << i << ", sheets " << c.allsheets << ", all " << c.all;
        }
        const char* behind = background->getprop("VAL");
        EXPECT_FALSE(behind && behind == value) << "the master sheet is no sheet of the design's";
    }
}

TEST_F(DesignWide, AnnotatingTheSheetLeavesTheOtherSheetsAndTheBoardReachesThemAll)
{
    // The PREFIX=R line in the device's property text makes annotation number these parts R1, R2
    // and so on.
    DEVICE* resistor = schematictest::makedevice(library, "RES", { { "PIN900", "A", "1", POINT(0, 254000) } }, "*DEVICE\nPREFIX=R\n");
    design->devices->add(resistor);
    COMPONENT* first = place(resistor, POINT(0, 0), "R?");
    COMPONENT* second = place(resistor, POINT(INCH, 0), "R?");
    SHEET* firstsheet = design->getcurrentsheet();
    design->addrootsheet();
    COMPONENT* other = place(resistor, POINT(0, 0), "R?");
    SHEET* othersheet = design->getcurrentsheet();
    design->selectsheet(firstsheet);

    // Annotating only the current sheet from 5 gives its two parts R5 and R6 and leaves the part
    // on the other sheet unnumbered.
    const std::vector<ANNOTATOR::RENAMED> renamed = design->annotate(2, 0, 5);
    EXPECT_EQ(std::string(first->getref().gettext()) + " " + second->getref().gettext(), "R5 R6");
    ASSERT_EQ(renamed.size(), 2u) << "what it renumbered is told";
    EXPECT_EQ(renamed[1].from + " " + renamed[1].to, "R2 R6") << "numbered afresh";
    EXPECT_STREQ(other->getref().gettext(), "R?") << "another sheet";
    EXPECT_EQ(firstsheet->anninit, 1) << "a root sheet keeps no count of its own";

    // Annotating the whole board from 10 reaches all three parts on both sheets: R10 and R11 here
    // and R12 on the other sheet.
    EXPECT_EQ(design->annotate(0, 0, 10).size(), 3u);
    // In incremental mode only unnumbered parts are renumbered, so the list of renamed parts comes
    // back empty.
    EXPECT_TRUE(design->annotate(0, 1, 10).empty()) << "incremental: every part has its number";
    EXPECT_EQ(design->getcurrentsheet(), firstsheet);
    EXPECT_EQ(std::string(first->getref().gettext()) + " " + second->getref().gettext(), "R10 R11");
    // The database numbered it; the part takes its number when its sheet is entered.
    design->selectsheet(othersheet);
    EXPECT_STREQ(other->getref().gettext(), "R12");

    // Unlike a root sheet, the master sheet stores the start number given to annotate in its
    // anninit.
    design->setmastersheet(1);
    design->annotate(2, 0, 7);
    EXPECT_EQ(design->getmastersheet()->anninit, 7) << "the master sheet keeps its start";
}

// An object whose properties the test gives.
class NAMED : public NOTE {
public:
    NAMED(std::map<std::string, std::string> properties, POINT at)
        : NOTE(0, {}, at)
        , properties(std::move(properties))
    {
    }
    const char* getprop(const char* name) override
    {
        const auto at = properties.find(name);
        return at == properties.end() ? nullptr : at->second.c_str();
    }
    std::map<std::string, std::string> properties;
};

NAMED* named(std::map<std::string, std::string> properties, POINT at = {})
{
    auto* object = new NAMED(std::move(properties), at);
    getobjectlist()->add(object, 1);
    return object;
}

TEST_F(DesignWide, NamedObjectsOfTheBoardsSheetsAreListedByTheirFirstName)
{
    const std::string longname(60, 'N');
    // REF is chosen over NAME as the listed name, and VAL becomes the listed value; the tag is
    // checked in the list.
    named({ { "REF", "U1" }, { "NAME", "ignored" }, { "VAL", "7400" } })->tag();
    // A 60-character net name, to show that listed names are cut to 50 characters.
    named({ { "NET", longname } });
    named({ { "PROBENAME", "" } });
    // A VAL alone gives the object no name, so it is never listed.
    named({ { "VAL", "nameless" } });
    SHEET* firstsheet = design->getcurrentsheet();
    design->addrootsheet();
    named({ { "NAME", "TITLE" } });
    SHEET* secondsheet = design->getcurrentsheet();
    // The sheet added after addboard belongs to a second board, whose objects are left out while
    // the first board is current.
    design->getcdb()->addboard();
    design->addrootsheet();
    named({ { "REF", "OTHERBOARD" } });
    design->selectsheet(firstsheet);
    design->selectrootof(firstsheet); // the first board current again

    std::vector<NAMEDOBJECT> list;
    // With 0 the list holds U1, the long net name and TITLE: the empty probe name, the nameless
    // note and the other board's object are left out.
    design->collectnamedobjects(list, 0);
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].name, "U1");
    EXPECT_EQ(list[0].value, "7400");
    EXPECT_TRUE(list[0].tagged);
    EXPECT_EQ(list[0].sheet, firstsheet);
    EXPECT_EQ(list[1].name, std::string(50, 'N')) << "names are cut at 50 characters";
    EXPECT_FALSE(list[1].tagged);
    EXPECT_EQ(list[2].name, "TITLE");
    EXPECT_EQ(list[2].sheet, secondsheet);
    EXPECT_EQ(design->getcurrentsheet(), firstsheet);

    list.clear();
    design->collectnamedobjects(list, 1);
    EXPECT_EQ(list.size(), 4U) << "the empty probe name too";
}

TEST(GridReferences, MarkersBoundColumnsAndRowsOnceEachAndBandsHoldTheirEdges)
{
    GRIDREFTABLE grid;
    // Rotations are in tenths of a degree. Markers at 0 and ±180 degrees bound columns at x =
    // -100, 100 and 0, counting the second x = 0 marker only once. The 45-degree marker bounds
    // nothing, since x = 9 splits no column below.
    for (const CTS& marker : { CTS(POINT(-100, 7), 0), CTS(POINT(100, 7), 1800), CTS(POINT(0, 7), -1800),
             CTS(POINT(0, 9), 0), CTS(POINT(3, 50), 900), CTS(POINT(4, 50), 2700), CTS(POINT(9, 9), 450) })
        grid.addmarker(marker);
    // Both 90 and 270 degree markers sit on y = 50, so there is only one row boundary and the grid
    // cannot be used yet.
    EXPECT_EQ(grid.isusable(), 0) << "markers at 90 and 270 degrees on one y bound one row";
    // A marker at -90 degrees on y = -50 adds the second row boundary, giving one row from -50 to
    // 50.
    grid.addmarker(CTS(POINT(5, -50), -900));
    ASSERT_EQ(grid.isusable(), 1);
    // Each value is tried as both an x and a y. A band holds both of its edges, and a shared edge
    // goes to the lower band: x = 0 is column 0, x = 1 starts column 1, and x = 100 is the last of
    // column 1.
    const struct {
        int32_t at;
        int column;
        int row;
    } cases[] = {
        { -101, -1, -1 }, { -100, 0, -1 }, { -50, 0, 0 }, { 0, 0, 0 }, { 1, 1, 0 }, { 50, 1, 0 }, { 100, 1, -1 },
        { 101, -1, -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.column(c.at), c.column) << "x " << c.at;
        EXPECT_EQ(grid.row(c.at), c.row) << "y " << c.at;
    }
}

TEST_F(DesignWide, ReportItemsTakeTheGridOfTheirSheetElseTheMasterSheetsFrame)
{
    std::vector<REPORTITEM> none;
    // Without any grid marker nothing is reported and the call returns 0.
    EXPECT_EQ(design->collectreportitems(none), 0) << "no grid markers";
    EXPECT_TRUE(none.empty());

    // The master sheet's frame: a symbol with columns at -4, 0, 4 inches and rows at 2, -2 inches
    // of its own origin, drawn an inch to the right.
    SYMBOL* marker = symbol(GRIDMARKER);
    SYMBOL* frame = symbol("FRAME");
    // Drawn an inch to the right, this frame puts column boundaries at -3, 1 and 5 inches and a
    // single row between 2 and -2 inches. R1 at -1 inch is in column 0, R2 at 2 inches is in
    // column 1, and FAR at (10, 3) inches is outside both.
    for (const CTS& at : { CTS(POINT(-4 * INCH, 0)), CTS(POINT(0, 0), 1800), CTS(POINT(4 * INCH, 0)),
             CTS(POINT(0, 2 * INCH), 900), CTS(POINT(0, -2 * INCH), 2700) })
        frame->add(new PR_SYM(at, marker, library.style));
    SHEET* firstsheet = design->getcurrentsheet();
    named({ { "REF", "R1" } }, POINT(-INCH, 0)); // column 0 of the shifted frame
    named({ { "REF", "R2" } }, POINT(2 * INCH, INCH)); // column 1
    named({ { "NET", "BUS:D0" } }, POINT(0, -INCH));
    // Net names are reported only when they contain ':', so BUS:D0 is listed and PLAIN is not.
    named({ { "NET", "PLAIN" } }, POINT(0, 0)); // a net name without ':' names nothing here
    named({ { "REF", "FAR" } }, POINT(10 * INCH, 3 * INCH));
    // The second sheet draws its own grid: a column boundary either side, rows at 1 and 0 inches.
    design->addrootsheet();
    SHEET* secondsheet = design->getcurrentsheet();
    // The second sheet's own markers put column boundaries at -1 and 1 inch and rows at 0 and 1
    // inch, so C1 at half an inch up is row 0, column 0.
    for (const CTS& at : { CTS(POINT(-INCH, 0)), CTS(POINT(INCH, 0)), CTS(POINT(0, INCH), 900), CTS(POINT(0, 0), 900) })
        drawn(marker, at);
    named({ { "REF", "C1" } }, POINT(0, INCH / 2));
    design->setmastersheet(1);
    // The first sheet draws no markers of its own, so its objects are located against this frame
    // on the master sheet.
    drawn(frame, CTS(POINT(INCH, 0)));
    design->selectsheet(firstsheet);

    std::vector<REPORTITEM> list;
    // The call returns 1 once some grid is found, and the items come back in sheet order, then in
    // the order they were drawn.
    EXPECT_EQ(design->collectreportitems(list), 1);
    EXPECT_EQ(design->getcurrentsheet(), firstsheet);
    const struct {
        const char* name;
        SHEET* sheet;
        int row;
        int column;
    } expected[] = {
        { "R1", firstsheet, 0, 0 },
        { "R2", firstsheet, 0, 1 },
        { "BUS:D0", firstsheet, 0, 0 },
        { "FAR", firstsheet, -1, -1 },
        { "C1", secondsheet, 0, 0 },
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, expected[i].name);
        EXPECT_EQ(list[i].sheet, expected[i].sheet) << expected[i].name;
        EXPECT_EQ(list[i].row, expected[i].row) << expected[i].name;
        EXPECT_EQ(list[i].column, expected[i].column) << expected[i].name;
    }
}

TEST_F(DesignWide, PurgingDeletesObjectsWhollyOffTheSheetAndEntriesNothingUses)
{
    DEVICE* used = device("USED");
    // SPARE, $SYSTEM and [SCRIPT] are never placed, so a purge with 0 drops all three whatever
    // their name's form.
    device("SPARE");
    device("$SYSTEM");
    device("[SCRIPT]");
    // The box of the current sheet, used to place objects at and beyond its right edge.
    const BOX sheet = design->getsheetbox();
    COMPONENT* inside = place(used, POINT(0, 0));
    // Its body reaches over the right edge: it stays.
    COMPONENT* overlapping = place(used, POINT(sheet.x2 - 254000, 0));
    // A note an inch past the right edge lies wholly off the sheet and is deleted.
    getobjectlist()->add(new NOTE(0, "off", POINT(sheet.x2 + INCH, 0)), 1);
    ASSERT_EQ(getobjectlist()->count(), 3);

    design->purgelibrary(0);

    OBJECTLIST* objects = getobjectlist();
    // The surviving objects keep their order: inside first, overlapping last.
    ASSERT_EQ(objects->count(), 2);
    EXPECT_EQ(objects->first(), inside);
    EXPECT_EQ(objects->last(), overlapping);
    EXPECT_EQ(loaded(), std::vector<std::string> { "USED" });
}

TEST_F(DesignWide, PurgingWithKeepAllDropsOnlyUnusedSystemDevices)
{
    // Placed below, so this $-named device stays used and survives the purge.
    DEVICE* system = device("$USEDSYSTEM");
    device("$SYSTEM");
    device("SPARE");
    device("[SCRIPT]");
    place(system, POINT(0, 0));

    // With 1 only unused devices whose names start with '$' are dropped, so SPARE and [SCRIPT]
    // stay while $SYSTEM goes.
    design->purgelibrary(1);

    EXPECT_EQ(loaded(), (std::vector<std::string> { "$USEDSYSTEM", "[SCRIPT]", "SPARE" }));
}

TEST(Styles, PurgingDropsDeletedEntriesFreeingOnlyThoseTheTableOwns)
{
    XSTYLE_MANAGER<GSTYLE> styles;
    // A stack entry flagged shared and deleted, added through the base DIDX::add rather than the
    // manager's add. The purge removes it from the table without freeing it.
    GSTYLE_ENTRY shared("SHARED", GSTYLE(), XS_DELETED | XS_SHARED);
    styles.DIDX::add(&shared);
    styles.add("USED", GSTYLE(), XS_USED | XS_BUILTIN);
    // Deleted wins over used: this entry is dropped even though it is flagged used.
    styles.add("GONE", GSTYLE(), XS_DELETED | XS_USED);

    purgestyles(styles);

    ASSERT_EQ(styles.count, 1);
    EXPECT_STREQ(styles.get(0)->name, "USED");
    // The purge clears XS_USED on the kept entry and leaves its XS_BUILTIN flag.
    EXPECT_EQ(styles.get(0)->flags, XS_BUILTIN);
    EXPECT_STREQ(shared.name, "SHARED"); // still alive: the table did not own it

    XSTYLE_MANAGER<GSTYLE> alldeleted;
    alldeleted.add("A", GSTYLE(), XS_DELETED);
    alldeleted.add("B", GSTYLE(), XS_DELETED);
    purgestyles(alldeleted);
    // When every entry is deleted the table ends up empty.
    EXPECT_EQ(alldeleted.count, 0);
}

// Sheet from (0, 0) to (100, 60); blocks 10 wide and 10 high; grid 1 unless told.
struct ROOMCASE {
    const char* what;
    std::vector<BOX> obstacles;
    BOX expected;
    // A grid of 1 leaves obstacles where they are; larger grids widen them outwards to grid lines.
    int grid = 1;
};

TEST(FreeSpace, TheNarrowestFreeRectangleThenTheHighest)
{
    // Each expected box is the 10 by 10 block at the top-left of the chosen free rectangle, or
    // VOIDBOX when none fits. In the fourth case the obstacle leaves 0 to 40 and 85 to 100, and
    // the 15-wide strip wins over the 40-wide one.
    const std::vector<ROOMCASE> cases = {
        { "an empty sheet gives its top-left corner", {}, BOX(0, 50, 10, 60) },
        { "two free columns of equal width: the higher one wins",
            // A bar across the middle, leaving columns 0-20 and 80-100; the right one is cut lower.
            { BOX(20, 0, 80, 60), BOX(80, 40, 100, 60) }, BOX(0, 50, 10, 60) },
        { "of equal columns the one reaching higher, wherever it stands",
            { BOX(20, 0, 80, 60), BOX(0, 40, 20, 60) }, BOX(80, 50, 90, 60) },
        { "the narrowest room beats a wider one, wherever it stands", { BOX(40, 0, 85, 60) }, BOX(85, 50, 95, 60) },
        { "a room narrower than the block is no room", { BOX(5, 0, 100, 60) }, VOIDBOX },
        // 12..100 becomes 0..100 with a grid of 20, leaving no strip 12 wide on the left.
        { "obstacles widen outwards to the grid", { BOX(12, 0, 100, 60) }, VOIDBOX, 20 },
        { "unwidened, the strip 12 wide holds the block", { BOX(12, 0, 100, 60) }, BOX(0, 50, 10, 60) },
        { "a full sheet has no room", { BOX(-5, -5, 105, 65) }, VOIDBOX },
    };
    for (const ROOMCASE& c : cases) {
        FREESPACE room(BOX(0, 0, 100, 60), 10, 10, c.grid);
        for (const BOX& obstacle : c.obstacles)
            room.obstacle(obstacle);
        // choose picks the narrowest free rectangle, then the one reaching highest, and returns
        // the block at its top-left corner.
        EXPECT_EQ(room.choose(), c.expected) << c.what;
    }
}

TEST(FreeSpace, NoRectangleHoldsAnother)
{
    FREESPACE room(BOX(0, 0, 100, 60), 10, 10, 1);
    for (const BOX& obstacle : { BOX(40, 20, 50, 30), BOX(60, 40, 70, 50), BOX(10, 10, 20, 20) })
        room.obstacle(obstacle);
    // The free rectangles found after the three obstacles. None may contain another, or a smaller
    // duplicate of a room would be kept.
    const std::vector<BOX>& rectangles = room.rectangles();
    for (size_t i = 0; i < rectangles.size(); ++i)
        for (size_t j = 0; j < rectangles.size(); ++j)
            EXPECT_FALSE(i != j && rectangles[i].contains(rectangles[j])) << i << " holds " << j;
}

TEST_F(DesignWide, FindRoomPlacesBesideTheObjectsOfTheSheet)
{
    CCT_ENTRY* circuit = design->getcurrentcircuit();
    BOX sheet;
    circuit->getsheetbox(sheet);
    BOX room;
    // On an empty sheet findroom returns the one-inch block at the sheet's top-left corner; it
    // also stores that box in room, which the later checks read.
    EXPECT_EQ(circuit->findroom(room, BOX(0, 0, INCH, INCH), 254000), BOX(sheet.x1, sheet.y2 - INCH, sheet.x1 + INCH, sheet.y2));
    // A note at the top-left corner pushes the block off it.
    getobjectlist()->add(new NOTE(0, "corner", POINT(sheet.x1, sheet.y2 - 10)), 1);
    circuit->findroom(room, BOX(0, 0, INCH, INCH), 254000);
    EXPECT_TRUE(room.isvalid());
    // The block must now lie clear of a point between the note and the top-left corner.
    EXPECT_FALSE(room.contains(POINT(sheet.x1, sheet.y2 - 5)));
}

} // namespace
