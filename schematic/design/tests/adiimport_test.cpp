// The ASCII data import applied to a design of real components: values by reference, the
// back-annotation of references and pins by element id with its stamp, and damaged files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/files/ramfile.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/adiimport.h"
#include "schematic/design/designfile.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/objects/component.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/modelfaults.h"
#include "testsupport/testpaths.h"

namespace {

namespace fs = std::filesystem;
// The test source folder, which holds the fixtures and damaged files the tests read.
const fs::path folder(VKT_TEST_SOURCE_DIR);

// The component of the reference on any sheet of the board (its sheet left current); null when
// none.
COMPONENT* find(DESIGN& design, const char* reference)
{
    // getobjectlist gives the objects of the current sheet, so each root sheet is selected in
    // turn. When no part matches, the last sheet is left current.
    for (SHEET* sheet : design.getrootsheets()) {
        design.selectsheet(sheet);
        for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
            if (auto* part = dynamic_cast<COMPONENT*>(item);
                part && std::string(part->getprop("REF")) == reference)
                return part;
    }
    return nullptr;
}

std::string property(DESIGN& design, const char* reference, const char* name)
{
    // The current sheet is put back after the search, so a lookup never moves the design to
    // another sheet. A missing part or property gives "(none)", which the tests use to show that a
    // reference is gone.
    SHEET* current = design.getcurrentsheet();
    COMPONENT* part = find(design, reference);
    const std::string text = part && part->getprop(name) ? part->getprop(name) : "(none)";
    design.selectsheet(current);
    return text;
}

struct IMPORTED {
    int sections;
    std::string errors;
    MODELFAULTS faults;
};

IMPORTED import(DESIGN& design, const std::string& text)
{
    // The collector exists for the whole import, so it catches every fault the import raises. The
    // result holds the number of sections applied, the per-line error text and those faults.
    FAULTCOLLECTOR collector;
    std::istringstream input(text);
    std::ostringstream errors;
    const int sections = adi_import(design, input, errors);
    return { sections, errors.str(), collector.take() };
}

// A file of the tests' folder, each "{REF}" in it replaced by the element id of that part: the ids
// the database gives depend on the designs made before.
std::string fixture(DESIGN& design, const char* name)
{
    std::ostringstream read;
    read << std::ifstream(folder / name).rdbuf();
    std::string text = read.str();
    // For example, "GATE {U7}" with U7's element id 12 becomes "GATE 12". The search resumes at
    // the start of the inserted id, and a reference that matches no part becomes "(none)".
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
        const size_t close = text.find('}', open);
        const std::string id = property(design, text.substr(open + 1, close - open - 1).c_str(), "EID");
        text.replace(open, close - open + 1, id);
    }
    return text;
}

TEST(AdiImport, TheLastValueOfAReferenceWinsOnEverySheetAndTheSheetStaysCurrent)
{
    DESIGN& design = realdesign::make();
    SHEET* current = design.getcurrentsheet();
    const IMPORTED done = import(design, fixture(design, "fixtures/values.adi"));
    EXPECT_EQ(done.sections, 1);
    EXPECT_EQ(done.errors, "");
    // find switches sheets while the import runs, but the import leaves the sheet that was
    // current.
    EXPECT_EQ(design.getcurrentsheet(), current);
    EXPECT_EQ(property(design, "R1", "VALUE"), "4k7") << "the later record, its reference in any case";
    EXPECT_EQ(property(design, "R2", "VALUE"), "2k2");
    EXPECT_EQ(property(design, "R3", "VALUE"), "330") << "on the second sheet";
    EXPECT_EQ(property(design, "U1", "VALUE"), "74HC125") << "no record";
}

TEST(AdiImport, ABackAnnotationRenamesAPartAndChangesItsPinsByNumberOnly)
{
    DESIGN& design = realdesign::make();
    const IMPORTED done = import(design, fixture(design, "fixtures/backannotate-pins.adi"));
    EXPECT_EQ(done.sections, 1);
    EXPECT_EQ(done.errors, "");
    // U1 is no longer found because the back-annotation renamed it, and the renamed part's pins
    // are then read as U7.
    EXPECT_EQ(property(design, "U1", "REF"), "(none)");
    // Pin A has the number 1: the record keyed "A" matches no pin's number and never its name.
    EXPECT_EQ(property(design, "U7", "PINTEXT"), "A=1\nY=4\nVCC=16\n");
    EXPECT_EQ(design.header.adistamp(), 0u) << "an unstamped section leaves the stamp";

    // A pin without a number is matched by name.
    COMPONENT* part = find(design, "U7");
    // Index 0 with an empty number clears the first pin's number, so the next record keyed "A" is
    // matched by name and renames it to IN with no number.
    ASSERT_TRUE(part->setprop(nullptr, "PINNUM", "0,", 4));
    EXPECT_EQ(
        import(design, "*BACKANNOTATE\nGATE " + property(design, "U7", "EID") + "\nPIN A=IN\n").sections, 1);
    EXPECT_EQ(property(design, "U7", "PINTEXT"), "IN=\nY=4\nVCC=16\n");
    EXPECT_EQ(property(design, "U7", "REF"), "U7") << "a record without a value keeps the reference";
}

TEST(AdiImport, PinOverridesAreSetByIndexWithinTheirBounds)
{
    DESIGN& design = realdesign::make();
    COMPONENT* part = find(design, "U1");
    // A 31-digit pin number, which the last case expects to be refused.
    const std::string overflowing = "0," + std::string(31, '9');
    const struct {
        const char* name;
        const char* text;
        int taken;
    } cases[] = {
        { "PINNUM", "2,15", 1 },
        { "PINNAME", "1,OUT", 1 },
        { "PINNUM", "3,1", 0 },
        { "PINNUM", "-1,1", 0 },
        { "PINNAME", "1", 0 },
        { "PINNAME", "x,1", 0 },
        { "PINNUM", overflowing.c_str(), 0 },
    };
    // Each text is "index,value". "2,15" sets the third pin's number to 15, and "1,OUT" renames
    // the second pin. Index 3 is past the three pins and -1 is negative; a text with no comma, a
    // non-numeric index and the 31-digit number are all refused.
    for (const auto& c : cases)
        EXPECT_EQ(part->setprop(nullptr, c.name, c.text, 4), c.taken) << c.name << " " << c.text;
    EXPECT_EQ(std::string(part->getprop("PINTEXT")), "A=1\nOUT=3\nVCC=15\n");
    EXPECT_EQ(part->getprop("PINNUM"), nullptr) << "not kept as a property";
}

TEST(AdiImport, AStampedSectionIsAppliedOnlyAboveTheDesignsStampWhichSurvivesSaving)
{
    DESIGN& design = realdesign::make();
    // The stamp is set to 4. The fixture's section stamped 5 is above it and is applied, which
    // raises the stamp to 5; its section stamped 3 is then not above 5 and is skipped.
    design.header.setadistamp(4);
    const IMPORTED done = import(design, fixture(design, "fixtures/stamps.adi"));
    EXPECT_EQ(done.sections, 1) << "5 applied, then 3 skipped";
    EXPECT_EQ(design.header.adistamp(), 5u);
    EXPECT_EQ(property(design, "R11", "VALUE"), "10k") << "stamp 5 renamed R1";
    EXPECT_EQ(property(design, "R2", "REF"), "R2") << "stamp 3 skipped";
    // A second import finds 5 no longer above the design's stamp of 5, so nothing applies.
    EXPECT_EQ(import(design, fixture(design, "fixtures/stamps.adi")).sections, 0) << "nothing new";

    // The design file and its database, as a project keeps them.
    RAMFILE saved;
    ASSERT_TRUE(savedesign(design, saved, 1, DESIGNVERSION));
    RAMFILE database;
    design.getcdb()->save(database);
    // reset clears the stamp to 0. The database is loaded before the design, as a project stores
    // them, and the stamp comes back from the design file.
    design.reset();
    EXPECT_EQ(design.header.adistamp(), 0u);
    database.rewind();
    ASSERT_TRUE(design.getcdb()->load(database));
    saved.seek(0, 0);
    std::string fault;
    ASSERT_EQ(loaddesign(design, saved, &fault), LOAD_DONE) << fault;
    EXPECT_EQ(design.header.adistamp(), 5u);
    EXPECT_EQ(import(design, fixture(design, "fixtures/stamps.adi")).sections, 0)
        << "the reopened design skips both";

    // Without a stamp a section is applied every time.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(import(design, fixture(design, "fixtures/unstamped.adi")).sections, 1);
        EXPECT_EQ(property(design, "R30", "REF"), "R30");
    }
    EXPECT_EQ(design.header.adistamp(), 5u);
}

TEST(AdiImport, DamagedFilesAreToldLineByLineAndApplyNothingOfTheirBadLines)
{
    const struct {
        const char* file;
        int sections;
        const char* errors;
        // When failed is true, the whole file is refused with one fault and no sections. Otherwise
        // the good sections are applied and each bad line is reported with its line number.
        bool failed; // the whole file refused
    } cases[] = {
        { "damaged/unknown-section.adi", 0, "line 4: Unknown section.\n", true },
        { "damaged/header-text.adi", 0, "line 1: Unexpected text after the section header.\n", true },
        { "damaged/bad-stamp.adi", 0, "line 1: A hexadecimal number was expected.\n", true },
        { "damaged/long-field.adi", 2,
            "line 3: A field is longer than its record holds.\nline 5: A field is longer than its record "
            "holds.\n",
            false },
        { "damaged/not-hex.adi", 2,
            "line 2: A hexadecimal number was expected.\nline 4: A comma must follow the reference.\n"
            "line 5: The key is missing.\n",
            false },
        { "damaged/values-lines.adi", 1,
            "line 2: A comma must follow the reference.\nline 3: The key is missing.\nline 4: The value is "
            "missing.\n",
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        DESIGN& design = realdesign::make();
        const IMPORTED done = import(design, fixture(design, c.file));
        EXPECT_EQ(done.sections, c.sections);
        EXPECT_EQ(done.errors, c.errors);
        ASSERT_EQ(done.faults.size(), c.failed ? 1u : 0u);
        if (c.failed) {
            EXPECT_EQ(done.faults[0].text, "ADI error(s) encountered!");
        }
        // Every fixture's bad lines would change R1 or U1; its good ones change only R2.
        EXPECT_EQ(property(design, "R1", "VALUE"), "10k");
        EXPECT_EQ(property(design, "U1", "REF"), "U1");
        EXPECT_EQ(property(design, "R2", "VALUE"), c.failed ? "10k" : "1M");
    }
}

} // namespace
