/*
 * Checks how DESIGN keeps its sheets and circuits: the master sheet, root sheets, child sheets
 * entered through module parts and sub-circuits, circuits shared by name, the empty circuit put in
 * place of a recursive one, circuit naming in CCT_INDEX, sheet names and keyword properties, what
 * removing a root sheet takes along, walks over all sheets and the tidying of circuits no sheet
 * draws. Each test starts from newdesign, which resets the one design getdesign returns. Objects
 * are added through getobjectlist, which follows the current sheet's circuit, and new parts take
 * effect at syncsheet.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/hulvane/librarypaths.h"
#include "schematic/design/design.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/subcircuit.h"

namespace {

// Sheet sizes below are written as whole multiples of this.
constexpr int32_t INCH = 2540000;

// getdesign returns one shared design, so it is reset here to keep each test from seeing another's
// sheets.
DESIGN& newdesign()
{
    DESIGN& design = getdesign();
    design.reset();
    return design;
}

// Places a child module naming circuit on the current sheet and synchronises the sheet.
MODULEPART* placechild(DESIGN& design, const char* circuit, uint32_t id)
{
    // The sync binds the new part at once, so a test can enter its child sheet right after placing
    // it.
    auto* part = new MODULEPART(circuit, id);
    getobjectlist()->add(part, 1);
    design.syncsheet(0, nullptr);
    return part;
}

// A fresh design's root sheet draws CCT000 while the master sheet draws DEFAULTCIRCUIT;
// setmastersheet(1) makes the master current and moves getobjectlist to that circuit.
TEST(Design, ANewDesignHasTheMasterSheetAndOneRootSheetOfItsOwnCircuit)
{
    DESIGN& design = newdesign();
    ASSERT_NE(design.getmastersheet(), nullptr);
    ASSERT_EQ(design.getrootsheets().size(), 1u);
    EXPECT_EQ(design.getcurrentsheet(), design.getrootsheets()[0]);
    EXPECT_STREQ(design.getcurrentcircuit()->name, "CCT000");
    EXPECT_NE(design.getcircuits()[DEFAULTCIRCUIT], nullptr);
    EXPECT_EQ(getobjectlist(), &design.getcurrentcircuit()->objects);
    EXPECT_FALSE(design.ismastersheet());
    design.setmastersheet(1);
    EXPECT_TRUE(design.ismastersheet());
    EXPECT_EQ(getobjectlist(), &design.getcircuits()[DEFAULTCIRCUIT]->objects);
}

// "FILTER!A" names the same circuit as "FILTER", so both child sheets draw one circuit and the
// note added on one is counted on the other.
TEST(Design, ChildSheetsNamingOneCircuitShareIt)
{
    DESIGN& design = newdesign();
    MODULEPART* first = placechild(design, "FILTER", 101);
    MODULEPART* second = placechild(design, "FILTER!A", 102);
    design.gotochildsheet(first);
    SHEET* one = design.getcurrentsheet();
    getobjectlist()->add(new NOTE(2, "drawn once"), 1);
    design.gotoparentsheet();
    design.gotochildsheet(second);
    SHEET* other = design.getcurrentsheet();
    ASSERT_NE(one, other);
    EXPECT_EQ(one->circuit, other->circuit);
    EXPECT_STREQ(design.getcurrentcircuit()->name, "FILTER");
    ASSERT_EQ(getobjectlist()->count(), 1) << "what one sheet drew stands on the other";
}

// The child sheet entered is the one the database holds, with its module and circuit.
void expectchildof(DESIGN& design, SUBCIRCUIT& sub, const char* circuit)
{
    // Passes only if the database holds the current sheet under its id, and the sheet's module is
    // the sub-circuit's, hangs under the first root sheet and has this one sheet. Sheet and
    // sub-circuit must both name circuit.
    SHEET* sheet = design.getcurrentsheet();
    ASSERT_EQ(design.getcdb()->getsheet(design.getcurrentsheetid()), sheet);
    ASSERT_NE(sheet->module, nullptr);
    EXPECT_EQ(sheet->module, sub.bound.module);
    EXPECT_EQ(sheet->module->parent, design.getrootsheets()[0]);
    ASSERT_EQ(sheet->module->sheets, std::vector<SHEET*> { sheet });
    EXPECT_STREQ(design.getcurrentcircuit()->name, circuit);
    EXPECT_STREQ(sub.getcircuit().gettext(), circuit);
}

// The sub-circuit gets CCT001 because the root sheet already draws CCT000; entering it again finds
// the same sheet with its note.
TEST(Design, ASubCircuitKeepsItsChildSheetAndARenamedCircuitGetsANewOne)
{
    DESIGN& design = newdesign();
    auto* sub = new SUBCIRCUIT(BOX(0, 0, 2 * INCH, INCH));
    getobjectlist()->add(sub, 1);
    design.syncsheet(0, nullptr);
    design.gotochildsheet(sub);
    expectchildof(design, *sub, "CCT001");
    const uint32_t child = design.getcurrentsheetid();
    getobjectlist()->add(new NOTE(2, "drawn inside"), 1);
    design.gotoparentsheet();
    design.gotochildsheet(sub);
    EXPECT_EQ(design.getcurrentsheetid(), child) << "entered again, the same sheet";
    EXPECT_EQ(getobjectlist()->count(), 1);
    design.gotoparentsheet();

    // Renamed on the sheet, entered before the sheet was put away.
    sub->getcircuit().settext("FILTER");
    // After the rename, entering makes a new, empty child sheet for FILTER, and the CCT001 sheet
    // leaves the database.
    design.gotochildsheet(sub);
    expectchildof(design, *sub, "FILTER");
    EXPECT_EQ(getobjectlist()->count(), 0);
    EXPECT_EQ(design.getcdb()->getsheet(child), nullptr) << "the old child sheet went";
}

// The inner part names FILTER inside FILTER's own sheet, so FILTER would hold itself: the design
// warns once, makes CCT001 empty in its place and rewrites the part's text to it.
TEST(Design, ACircuitThatWouldContainItselfGetsAnEmptyStandIn)
{
    MESSAGES messages;
    DESIGN& design = newdesign();
    MODULEPART* outer = placechild(design, "FILTER", 101);
    design.gotochildsheet(outer);
    MODULEPART* inner = placechild(design, "FILTER", 201);
    EXPECT_EQ(messages.texts, std::vector<std::string> { "Sheet instance 'AMP' is recursively defined in terms of circuit "
                                                         "'FILTER'.\nAn empty child circuit will be created instead." });
    int circuits = design.getcircuits().count;
    // A second sync finds the part already naming CCT001, so no circuit is added and no second
    // message comes.
    design.syncsheet(0, nullptr);
    EXPECT_EQ(design.getcircuits().count, circuits) << "no further stand-in at the next synchronisation";
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(inner->text, "CCT001") << "the object names its stand-in";
    design.gotochildsheet(inner);
    EXPECT_STREQ(design.getcurrentcircuit()->name, "CCT001");
    EXPECT_EQ(getobjectlist()->count(), 0);
}

// Three empty names make CCT000, CCT001 and CCT002 with numbers 1, 2 and 3; after CCT001 goes, the
// next name is CCT001 again but its number is 4.
TEST(Design, MadeCircuitNamesTakeTheLowestFreeCounterAndNumbersNeverGoBack)
{
    CCT_INDEX index;
    char name[CIRCUITNAMEMAX + 1];
    for (int i = 0; i < 3; ++i) {
        name[0] = 0;
        index.newcircuit(nullptr, name);
    }
    delete index.remove(index["CCT001"]);
    name[0] = 0;
    CCT_ENTRY* made = index.newcircuit(nullptr, name);
    EXPECT_STREQ(name, "CCT001");
    EXPECT_STREQ(made->name, "CCT001");
    EXPECT_EQ(made->number, 4u);
    EXPECT_EQ(index.find(3)->name, std::string("CCT002"));
    std::strcpy(name, "CCT002");
    // A name already in the index is not made again: newcircuit returns that entry, number 3.
    EXPECT_EQ(index.newcircuit(nullptr, name), index.find(3)) << "a name that is there is the circuit";
    index.zap();
}

// A title wins once its leading spaces are dropped; an empty one gives the module name and
// instance, with SUBSHEET7 shown as "<Un-named Child Sheet>"; "?" without a module reads "Master
// Sheet".
TEST(Design, SheetNames)
{
    DESIGN& design = newdesign();
    MODULE amp;
    amp.name = "AMP";
    amp.child = 1;
    amp.parent = design.getrootsheets()[0];
    MODULE unnamed;
    unnamed.name = "SUBSHEET7";
    unnamed.child = 1;
    unnamed.parent = amp.parent;
    struct Case {
        std::string title;
        MODULE* module;
        int instance;
        const char* name;
    };
    const Case cases[] = {
        { "  Power supply", &amp, 1, "Power supply" },
        { "?", nullptr, 1, "Master Sheet" },
        { "", &unnamed, 1, "<Un-named Child Sheet>:1\n" },
        { "", &amp, 2, "AMP:2\n" },
    };
    for (const Case& c : cases) {
        SHEET sheet;
        sheet.title = c.title;
        sheet.module = c.module;
        sheet.instance = c.instance;
        EXPECT_EQ(design.getsheetname(&sheet), std::string(c.name)) << c.title;
    }
    EXPECT_STREQ(design.getsheetname(design.getrootsheets()[0]), "Root sheet 1");
}

// The name depends on library_locale: 10 by 7 inches is A4 in locale 1 but A in locale 2, and 10
// by 8, in neither table, reads "User".
TEST(Design, PageSizesAndSheetKeywords)
{
    DESIGN& design = newdesign();
    struct Case {
        int32_t width, height;
        int locale;
        const char* name;
    };
    for (Case c : { Case { 10, 7, 1, "A4" }, Case { 10, 7, 2, "A" }, Case { 44, 32, 1, "A0" }, Case { 21, 15, 2, "C" },
             Case { 10, 8, 1, "User" } }) {
        currentsheetsize() = { c.width * INCH, c.height * INCH };
        library_locale = c.locale;
        EXPECT_STREQ(design.getproperty("PAGESIZE"), c.name) << c.width << " by " << c.height;
    }
    // library_locale is global, so it is set back to 1 for the keywords below and for later tests.
    library_locale = 1;
    std::string count = design.getproperty("PAGECOUNT");
    EXPECT_EQ(count, std::to_string(design.countsheets()));
    // PAGE is PAGENUM and PAGECOUNT joined by a slash.
    EXPECT_EQ(std::string(design.getproperty("PAGE")), std::string(design.getproperty("PAGENUM")) + "/" + count);
    design.setmastersheet(1);
    EXPECT_STREQ(design.getproperty("SNAME"), "__DEFAULT__");
    EXPECT_STREQ(design.getproperty("STITLE"), "Master Sheet");
}

// Removing the only root sheet does nothing and answers 0; a second root sheet brings its own
// circuit CCT001, which goes with it.
TEST(Design, OnlyRootSheetsAreRemovedNeverTheLastAndASharedCircuitOutlivesItsRootSheet)
{
    DESIGN& design = newdesign();
    SHEET* first = design.getcurrentsheet();
    int circuits = design.getcircuits().count;
    EXPECT_EQ(design.removerootsheet(), 0);
    EXPECT_EQ(design.getcurrentsheet(), first);
    EXPECT_EQ(design.getcircuits().count, circuits);

    design.addrootsheet();
    ASSERT_EQ(design.getrootsheets().size(), 2u);
    EXPECT_STREQ(design.getcurrentcircuit()->name, "CCT001");
    EXPECT_EQ(design.removerootsheet(), 1);
    EXPECT_EQ(design.getcurrentsheet(), first);
    EXPECT_EQ(design.getcircuits()["CCT001"], nullptr);

    // This root sheet's circuit is also drawn by a child on the first root sheet, so removing the
    // root sheet keeps the circuit, and removing from inside that child sheet is refused.
    design.addrootsheet();
    uint32_t shared = design.getcurrentsheet()->circuit;
    design.selectsheet(first);
    MODULEPART* child = placechild(design, design.getcircuits().find(shared)->name, 301);
    design.selectsheet(design.getrootsheets()[1]);
    EXPECT_EQ(design.removerootsheet(), 1);
    ASSERT_NE(design.getcircuits().find(shared), nullptr) << "a child sheet still draws it";
    design.gotochildsheet(child);
    EXPECT_EQ(design.getcurrentcircuit()->number, shared);
    EXPECT_EQ(design.removerootsheet(), 0) << "a sub-sheet";
    EXPECT_EQ(design.getcurrentcircuit()->number, shared);

    // The only sheet of a second board takes its board along.
    CDBCORE* cdb = design.getcdb();
    // The new board gets one root sheet; removing it removes the board and returns to the first
    // board's sheet.
    cdb->addboard();
    design.addrootsheet();
    ASSERT_EQ(cdb->numboards(), 2);
    EXPECT_EQ(design.removerootsheet(), 1);
    EXPECT_EQ(cdb->numboards(), 1);
    EXPECT_EQ(design.getcurrentsheet(), first) << "the other board's sheet";
}

// Neither move changes the current sheet; each only tells why it was refused.
TEST(Design, GoingUpAndDownRefusesWhereThereIsNoSheet)
{
    MESSAGES messages;
    DESIGN& design = newdesign();
    SHEET* root = design.getcurrentsheet();
    NOTE plain(0, "R1");
    design.gotochildsheet(&plain);
    design.gotoparentsheet();
    EXPECT_EQ(design.getcurrentsheet(), root);
    EXPECT_EQ(messages.texts, (std::vector<std::string> { "The object under the mouse doesn't have a have sub-sheet!",
                                  "Cannot exit sheet - already at root level!" }));
}

// The new size reaches CCT000 but not the master's circuit, and getsheetbox centres it: 15 by 10
// inches spans -7.5 to 7.5 inches across and -5 to 5 down.
TEST(Design, SheetSizesLeaveTheMasterSheetsCircuitAlone)
{
    DESIGN& design = newdesign();
    design.addrootsheet();
    CCT_ENTRY* master = design.getcircuits()[DEFAULTCIRCUIT];
    int32_t width = master->width;
    design.setsheetsize(15 * INCH, 10 * INCH);
    EXPECT_EQ(master->width, width);
    EXPECT_EQ(design.getcircuits()["CCT000"]->width, 15 * INCH);
    EXPECT_EQ(design.getsheetbox(), BOX(-15 * INCH / 2, -5 * INCH, 15 * INCH / 2, 5 * INCH));
    EXPECT_FALSE(design.samesheetsize());
}

} // namespace

namespace {

// Root sheet 1 holds the FILTER child and root sheet 2 is current; getsheetlist lists root sheets
// only and reports the second as current.
TEST(Design, SheetListsWalksAndUnusedCircuits)
{
    DESIGN& design = newdesign();
    MODULEPART* child = placechild(design, "FILTER", 101);
    design.addrootsheet();
    SHEET* second = design.getcurrentsheet();

    std::vector<std::string> names;
    std::vector<SHEET*> sheets;
    int current = 0;
    design.getsheetlist(nullptr, names, sheets, current);
    // A root sheet's number is its place in a walk of its board: the master sheet first, the first
    // root sheet's child sheet before the second root sheet.
    EXPECT_EQ(names, (std::vector<std::string> { "Root sheet 1", "Root sheet 3" }));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(design.getcurrentsheet(), second) << "the sheet current on entry is current again";

    std::vector<SHEET*> walked;
    // With these arguments the walk selects each sheet it returns and visits the master, both root
    // sheets and the child sheet.
    for (SHEET* s = design.walkfirstsheet(1, 1, 1); s; s = design.walknextsheet()) {
        walked.push_back(s);
        EXPECT_EQ(design.getcurrentsheet(), s) << "a selecting walk selects each sheet";
    }
    ASSERT_EQ(walked.size(), 4u) << "master, two root sheets, the child sheet";
    EXPECT_EQ(walked.front(), design.getmastersheet());
    for (int i = 0; i < 4; ++i) {
        // Selecting by index follows the walk's order, and getsheetindex gives back the same
        // index.
        design.selectsheetbyindex(i, 1);
        EXPECT_EQ(design.getcurrentsheet(), walked[size_t(i)]) << i;
        EXPECT_EQ(design.getsheetindex(nullptr, 1), i);
    }

    design.selectsheet(design.getrootsheets()[0]);
    // With its only part removed and synced, FILTER is dropped by tidycircuits, while CCT001 stays
    // because the second root sheet draws it.
    getobjectlist()->remove(child);
    design.syncsheet(0, nullptr);
    design.tidycircuits();
    EXPECT_EQ(design.getcircuits()["FILTER"], nullptr) << "no sheet draws it any longer";
    EXPECT_NE(design.getcircuits()["CCT001"], nullptr);
}

TEST(Design, TheDesignTitleComesFromTheProjectElseTheFileName)
{
    // No project is set here, so DTITLE falls back to the name setdocname gave.
    DESIGN& design = newdesign();
    design.setdocname("AMPLIFIER.DSN");
    EXPECT_STREQ(design.getproperty("DTITLE"), "AMPLIFIER.DSN");
}

} // namespace
