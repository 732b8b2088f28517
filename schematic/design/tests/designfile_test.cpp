/*
 * Tests that design files written to RAM files with savedesign read back through loaddesign. Most
 * tests save the sample or real design, save its component database to its own image, reset, load
 * that image back, then read the design and compare a string rendering or a second save. Other
 * tests patch single header fields in the saved bytes, such as the version, the magic or the file
 * unit, to steer the loader into each answer. After every refused load they check that the design,
 * its defaults and the graphic styles are unchanged. File-level loads go through a message box
 * hook and a fault collector, so the tests can see what each load reports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/files/littleendian.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "platform/win/messagebox.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designfile.h"
#include "schematic/design/sectionfile.h"
#include "schematic/design/templatefile.h"
#include "schematic/design/tests/designbytes.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/design/tests/sampledesign.h"
#include "schematic/design/tests/tempcwd.h"
#include "schematic/design/tests/testparts.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/styletables.h"

namespace {

// Offset of the 16-bit little-endian version in a saved design. Tests read it with readle16 and
// overwrite it with writele16 to make a file claim another version.
constexpr int VERSIONAT = DESIGNMAGICSIZE + 148;

std::string bytesof(const RAMFILE& f)
{
    // The length is passed explicitly, so zero bytes inside the save are kept in the string rather
    // than ending it.
    return std::string(reinterpret_cast<const char*>(f.buffer), static_cast<size_t>(f.length));
}

// The bytes of a save with the last-saved date and time blanked.
std::string undated(const RAMFILE& f)
{
    std::string bytes = bytesof(f);
    // Each replace writes as many zero bytes as it removes, so the length and every later offset
    // stay as saved. Both sides of a comparison pass through here, so two saves made at different
    // moments can compare equal.
    bytes.replace(DESIGNMAGICSIZE + 118, 28, 28, '\0');
    bytes.replace(DESIGNMAGICSIZE + 156, 4, 4, '\0');
    return bytes;
}

TEST(DesignFile, ADesignReadsBackEqualAndSavesAgainByteForByte)
{
    TESTCLASSES classes;
    DESIGN& design = sampledesign();
    RAMFILE saved;
    ASSERT_TRUE(savedesign(design, saved, 1, DESIGNVERSION));
    std::string before = contents(design);
    RAMFILE database;
    // The database gets its own image because the reload below restores it separately, and before
    // loaddesign reads the design bytes.
    design.getcdb()->save(database);
    DESIGNDEFAULTS defaults = designdefaults();

    design.reset();
    database.rewind();
    ASSERT_TRUE(design.getcdb()->load(database));
    std::string fault;
    ASSERT_EQ(loaddesign(design, saved, &fault), LOAD_DONE) << fault;
    EXPECT_EQ(contents(design), before);
    EXPECT_EQ(design.getrootsheets().size(), 3u);
    EXPECT_EQ(design.animation.steprate, 7);
    EXPECT_STREQ(design.simoptions["GMIN"], "1e-12");
    EXPECT_TRUE(designdefaults() == defaults);
    EXPECT_GE(graphicstyles().find("MY STYLE"), 0);

    RAMFILE again;
    ASSERT_TRUE(savedesign(design, again, 1, DESIGNVERSION));
    // A second save of the loaded design must match the first one byte for byte, apart from the
    // blanked fields. So reading drops nothing the writer stores and adds nothing either.
    EXPECT_EQ(undated(again), undated(saved));
}

TEST(DesignFile, EveryObjectClassReadsBackWithItsWiresAndSavesAgainByteForByte)
{
    DESIGN& design = realdesign::make();
    RAMFILE saved;
    ASSERT_TRUE(savedesign(design, saved, 1, DESIGNVERSION));
    const std::string before = realdesign::describe(design);
    // Proves the real design really holds each object class, so the equal describe after the round
    // trip covers all of them.
    for (const char* kind : { "COMPONENT R1, Value=10k", "COMPONENT U1, Value=74HC125", "Junction dot", "TERMINAL IN",
             "PORT OUT", "SUBCIRCUIT SUB1, Circuit=FILTER", "Vector Graphic", "Bitmap Graphic", "Text Script",
             "PIN Name=CLK" })
        EXPECT_NE(before.find(kind), std::string::npos) << kind;
    RAMFILE database;
    design.getcdb()->save(database);

    design.reset();
    database.rewind();
    ASSERT_TRUE(design.getcdb()->load(database));
    std::string fault;
    ASSERT_EQ(loaddesign(design, saved, &fault), LOAD_DONE) << fault;
    EXPECT_EQ(realdesign::describe(design), before);
    RAMFILE again;
    ASSERT_TRUE(savedesign(design, again, 1, DESIGNVERSION));
    EXPECT_EQ(undated(again), undated(saved));
}

TEST(DesignFile, EveryObjectReadIsDrawnOnTheFirstPaint)
{
    DESIGN& design = realdesign::make();
    RAMFILE saved;
    ASSERT_TRUE(savedesign(design, saved, 1, DESIGNVERSION));
    RAMFILE database;
    design.getcdb()->save(database);
    design.reset();
    database.rewind();
    ASSERT_TRUE(design.getcdb()->load(database));
    ASSERT_EQ(loaddesign(design, saved), LOAD_DONE);

    // The paint comes before any update: each object must already lie where it is drawn.
    CCT_ENTRY* circuit = design.getcurrentcircuit();
    ASSERT_TRUE(circuit);
    int objects = 0;
    for (OBJECTLIST* list : { &circuit->objects, &circuit->wires })
        for (BASE* item = list->first(); item; item = item->getnext(), ++objects) {
            const BOX area = item->getarea(AREACODES(AREA_ALL));
            if (area.isvalid()) {
                EXPECT_TRUE(item->getrecordedarea().contains(area)) << typeid(*item).name();
            }
        }
    EXPECT_GT(objects, 5);
}

TEST(DesignFile, EveryVersionBranchReadsWhatItHolds)
{
    TESTCLASSES classes;
    // One row per version branch of the loader. When a flag is true the check expects the saved
    // value; when false it expects the default of a fresh ANIMSETTINGS.
    struct Case {
        int version;
        bool oldproperties; // document number, revision and author from the header
        bool singlestep, maxspicestep, steprate, options;
    };
    // Reading down the rows: 749 loses steprate and gains the header properties. 680 also loses
    // maxspicestep, 600 loses the simulator options and 470 loses singlestep as well.
    const Case cases[] = {
        { 830, false, true, true, true, true },
        { 800, false, true, true, true, true },
        { 750, false, true, true, true, true },
        { 749, true, true, true, false, true },
        { 680, true, true, false, false, true },
        { 670, true, true, false, false, true },
        { 620, true, true, false, false, true },
        { 600, true, true, false, false, false },
        { 470, true, false, false, false, false },
    };
    for (const Case& c : cases) {
        DESIGN& design = sampledesign();
        // True is passed only for versions 800 and up. These are also the only versions whose
        // component database image is loaded back below.
        std::string before = contents(design, c.version >= 800);
        design.setmastersheet(0);
        RAMFILE saved;
        ASSERT_TRUE(savedesign(design, saved, 1, c.version)) << c.version;
        EXPECT_EQ(readle16(saved.buffer + VERSIONAT), c.version);
        if (c.oldproperties) {
            // For old-header versions, the document number "D-17" is read as a zero-terminated
            // string straight from the buffer at DESIGNMAGICSIZE + 32.
            EXPECT_STREQ(reinterpret_cast<char*>(saved.buffer) + DESIGNMAGICSIZE + 32, "D-17") << "in the older header";
        }
        if (c.version == 620) {
            EXPECT_EQ(readle32(saved.buffer + DESIGNMAGICSIZE + 176), 3u) << "the property list behind the older header";
        }
        RAMFILE database;
        design.getcdb()->save(database);
        design.reset();
        // The properties are emptied, so the DOCNO and AUTHOR checks below can pass only if the
        // loader filled them from the file.
        design.properties.zap();
        if (c.version >= 800) {
            database.rewind();
            design.getcdb()->load(database);
        }
        std::string fault;
        ASSERT_EQ(loaddesign(design, saved, &fault), LOAD_DONE) << c.version << ": " << fault;
        EXPECT_EQ(contents(design, c.version >= 800), before) << c.version;
        EXPECT_EQ(design.getrootsheets().size(), 3u) << c.version;
        if (c.version < 800) {
            EXPECT_STREQ(design.properties["DOCNO"], "D-17") << c.version;
            EXPECT_STREQ(design.properties["AUTHOR"], "Someone") << c.version;
        }
        // Example: for the 680 row, singlestep comes back as the saved 0.125, while maxspicestep
        // and steprate equal this fresh default.
        const ANIMSETTINGS fresh;
        EXPECT_EQ(design.animation.framespersecond, 25) << c.version;
        EXPECT_EQ(design.animation.singlestep, c.singlestep ? 0.125 : fresh.singlestep) << c.version;
        EXPECT_EQ(design.animation.maxspicestep, c.maxspicestep ? 0.0625 : fresh.maxspicestep) << c.version;
        EXPECT_EQ(design.animation.steprate, c.steprate ? 7 : fresh.steprate) << c.version;
        EXPECT_EQ(design.simoptions["GMIN"] != nullptr, c.options) << c.version;
        EXPECT_EQ(designdefaults().dotsize, 76200) << c.version;
    }
}

TEST(DesignFile, VersionsOutsideTheRangeAreAnsweredWithoutTouchingTheDesign)
{
    MESSAGES messages;
    DESIGN& design = sampledesign();
    RAMFILE saved;
    savedesign(design, saved, 1, DESIGNVERSION);
    std::string before = contents(design);
    design.setmastersheet(0);
    struct Case {
        int version, answer;
    };
    // 831 is one above the newest version in the branch cases and 299 is below the oldest one the
    // converter handles here. The rest of the file is valid, so the answer comes from the version
    // alone.
    for (Case c : { Case { 831, LOAD_TOONEW }, Case { 299, LOAD_TOOOLD } }) {
        writele16(saved.buffer + VERSIONAT, static_cast<uint16_t>(c.version));
        EXPECT_EQ(loaddesign(design, saved), c.answer) << c.version;
    }
    // A byte of the magic is changed while the version field still holds 299 from the last case.
    // The magic check still answers LOAD_NOTADESIGN.
    saved.buffer[3] = 'X';
    EXPECT_EQ(loaddesign(design, saved), LOAD_NOTADESIGN);
    // After all three refusals the design is unchanged and no message text was raised, so
    // reporting these answers is left to the caller.
    EXPECT_EQ(contents(design), before);
    EXPECT_TRUE(messages.texts.empty());
}

TEST(DesignFile, TheOldestDesignsAreReadThroughTheConverterOnce)
{
    TESTCLASSES classes;
    MESSAGES messages;
    DESIGN& design = sampledesign();
    RAMFILE saved;
    savedesign(design, saved, 1, DESIGNVERSION);
    std::string before = contents(design);
    writele16(saved.buffer + VERSIONAT, 350);
    struct Case {
        const char* name;
        int answer;
    };
    // Two names are expected to fail conversion and one to load. Across all three only a single
    // message text is raised, as checked below.
    for (Case c : { Case { "STILL.DSN", LOAD_CONVERSIONFAILED }, Case { "FAIL.DSN", LOAD_CONVERSIONFAILED }, Case { "OLD.DSN", LOAD_DONE } })
        EXPECT_EQ(loaddesign(design, saved, nullptr, c.name), c.answer) << c.name;
    EXPECT_EQ(contents(design), before);
    EXPECT_EQ(messages.texts, std::vector<std::string> { "Conversion failed:\n\nThe design is not one the converter knows." });
}

TEST(DesignFile, SavingTheCurrentCircuitAloneGivesAnIndexOfOne)
{
    TESTCLASSES classes;
    DESIGN& design = sampledesign();
    design.selectsheet(design.getrootsheets()[1]);
    RAMFILE saved;
    savedesign(design, saved, 0, DESIGNVERSION);
    std::string bytes = bytesof(saved);
    size_t records = 0;
    // Each search restarts one byte past the last hit, so every marker in the bytes is counted
    // once.
    for (size_t at = bytes.find("TAVI CIRCUIT FILE"); at != std::string::npos; at = bytes.find("TAVI CIRCUIT FILE", at + 1))
        ++records;
    EXPECT_EQ(records, 1u);
    design.reset();
    ASSERT_EQ(loaddesign(design, saved), LOAD_DONE);
    ASSERT_NE(design.getcircuits()["CCT001"], nullptr);
    EXPECT_EQ(design.getcircuits()["CCT002"], nullptr);
}

TEST(DesignFile, ATemplateWithoutRootSheetsGetsNoneAndADesignGetsOne)
{
    TESTCLASSES classes;
    for (const char* name : { "EMPTY.DTF", "EMPTY.DSN" }) {
        DESIGN& design = sampledesign();
        RAMFILE saved;
        savedesign(design, saved, 1, DESIGNVERSION);
        design.reset();
        design.getcdb()->newdesign();
        ASSERT_EQ(loaddesign(design, saved, nullptr, name), LOAD_DONE) << name;
        bool istemplate = std::strcmp(name, "EMPTY.DTF") == 0;
        // The same saved bytes give no root sheet when the name says template, and one root sheet
        // whose circuit is CCT000 when it says design.
        EXPECT_EQ(design.getrootsheets().size(), istemplate ? 0u : 1u) << name;
        if (!istemplate) {
            EXPECT_STREQ(design.getcurrentcircuit()->name, "CCT000") << "the first circuit";
        }
    }
}

TEST(DesignFile, TheDefaultsSectionIsReadOrSkippedByVersionAndLength)
{
    struct Case {
        int version;
        uint32_t length;
        bool read;
    };
    // Each case gives the version, the value written into the leading 32-bit length field, and
    // whether the fixed defaults must be read. 700/728 and 800/0 are read, 700/40 and 800/40 are
    // skipped, and 830/999 and -1/5 are read whatever the length says.
    for (Case c : { Case { 700, 728, true }, Case { 700, 40, false }, Case { 800, 40, false }, Case { 800, 0, true },
             Case { 830, 999, true }, Case { -1, 5, true } }) {
        resetstyles();
        DESIGNDEFAULTS stored;
        stored.colours[COLOUR_DRAG] = 0xABCDEF;
        graphicstyles().addcopy("EXTRA", "WIRE");
        RAMFILE f;
        writedefaults(f, stored);
        // Offset in f where the style tables begin, past the 4-byte length and the fixed block
        // that writedefaults puts first.
        long tables = 4 + DEFAULTSFIXEDSIZE;
        RAMFILE section;
        vfputu32(c.length, section);
        section.write(f.buffer + 4, DEFAULTSFIXEDSIZE);
        // For a skipped case the section is padded with zeros up to 4 + length, then the seek
        // moves the write point there. With length 40 the tables therefore start at offset 44,
        // whether the fixed block was shorter or longer than 40 bytes.
        while (section.length < 4 + static_cast<long>(c.length) && !c.read)
            section.putc(0);
        if (!c.read)
            section.seek(4 + c.length, 0);
        // For read cases the tables follow the fixed block directly, so the reader must not move
        // by the length field.
        section.write(f.buffer + tables, f.length - static_cast<int>(tables));
        // Styles are cleared again, so finding EXTRA afterwards proves the tables were read from
        // the section.
        resetstyles();
        section.rewind();
        section.version = c.version;
        DESIGNDEFAULTS read;
        std::string fault;
        ASSERT_TRUE(readdefaults(section, read, &fault)) << c.version << "/" << c.length << ": " << fault;
        EXPECT_EQ(read.colours[COLOUR_DRAG] == 0xABCDEF, c.read) << c.version << "/" << c.length;
        EXPECT_GE(graphicstyles().find("EXTRA"), 0) << "the style tables are read either way";
    }
    resetstyles();
}

TEST(DesignFile, DamagedFilesAreRefusedWholeAndLeaveTheDesign)
{
    TESTCLASSES classes;
    DESIGN& design = sampledesign();
    RAMFILE saved;
    savedesign(design, saved, 1, DESIGNVERSION);
    design.setmastersheet(0);
    std::string before = contents(design);
    design.setmastersheet(0);
    DESIGNDEFAULTS defaults = designdefaults();
    int styles = graphicstyles().count;
    // Every cut of the file is refused.
    for (int cut = DESIGNMAGICSIZE + HEADERSIZE; cut < saved.length; cut += 7) {
        RAMFILE shorter(saved.buffer, cut);
        std::string fault;
        int answer = loaddesign(design, shorter, &fault);
        ASSERT_EQ(answer, LOAD_DAMAGED) << "cut at " << cut;
        EXPECT_FALSE(fault.empty());
    }
    EXPECT_EQ(contents(design), before);
    EXPECT_TRUE(designdefaults() == defaults);
    EXPECT_EQ(graphicstyles().count, styles);
}

TEST(DesignFile, DamagedAndMissingFilesAreReportedToTheCallerByIdAndNoBoxOpens)
{
    TEMPCWD folder("DamagedAndMissingFilesAreReportedToTheC");
    TESTCLASSES classes;
    // The hook's lambda captures nothing, so the texts it records go to a static list, which is
    // cleared before use.
    static std::vector<std::string> boxes;
    boxes.clear();
    // Any message box the loads open is recorded here and answered with 1 instead of being shown.
    const MESSAGEBOXHOOK previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
        boxes.push_back(text);
        return 1;
    });
    DESIGN& design = sampledesign();
    RAMFILE saved;
    savedesign(design, saved, 1, DESIGNVERSION);
    writele32(saved.buffer + DESIGNMAGICSIZE + 168, 0); // no file unit
    FILE* out = std::fopen("BROKEN.DSN", "wb");
    std::fwrite(saved.buffer, 1, static_cast<size_t>(saved.length), out);
    std::fclose(out);

    FAULTCOLLECTOR faults;
    EXPECT_EQ(loaddesignfile(design, "BROKEN", 0), 0);
    std::ofstream("NOTADSN.DSN") << "plain text";
    EXPECT_EQ(loaddesignfile(design, "NOTADSN", 0), 0);
    EXPECT_EQ(loaddesignfile(design, "MISSING", 0), 0);
    EXPECT_EQ(importsection(design, "NOSECTION"), 0);
    EXPECT_EQ(applytemplate(design, "NOTEMPLATE.DTF"), 0);
    // The design is already at the root, so this call adds the last expected fault, 12290.
    design.gotoparentsheet();
    setmessageboxhook(previous);
    EXPECT_EQ(boxes, std::vector<std::string> {});
    std::vector<std::string> told;
    for (const MODELFAULT& fault : faults.take())
        told.push_back(std::to_string(fault.id) + " " + fault.text);
    // Faults come back in the order they were raised, each as its id and text. Names given without
    // an extension are reported with one, so BROKEN appears as BROKEN.DSN.
    EXPECT_EQ(told,
        (std::vector<std::string> { "9239 Failed to load design file 'BROKEN.DSN'.\n\nThe file is damaged: "
                                    "the header gives no file unit.",
            "9235 File 'NOTADSN.DSN' is corrupt or not a TAVI schematic file.",
            "9234 New design file: 'MISSING.DSN'.", "9224 Could not open Section File 'NOSECTION.SEC'.",
            "11266 Cannot open file 'NOTEMPLATE.DTF'!\n",
            "12290 Cannot exit sheet - already at root level!" }));
}

} // namespace

namespace {

// A damaged image once replaced the design's sheets with a fresh empty one.
TEST(DesignFile, AReloadSelectsTheSheetThatFollowsTheDesignAndADamagedOneLeavesTheDesignAsItIs)
{
    TESTCLASSES classes;
    MESSAGES messages;
    DESIGN& design = sampledesign();
    SHEET* second = design.getrootsheets()[1];
    RAMFILE backup;
    savedesign(design, backup, 1, DESIGNVERSION);
    // The id of the sheet to select is appended after the design image as a 16-bit value. Sheet 0
    // is made current first, so ending on the second sheet proves this id was used.
    vfputu16(static_cast<uint16_t>(second->id), backup);
    design.selectsheet(design.getrootsheets()[0]);
    backup.rewind();
    std::string fault;
    ASSERT_TRUE(reloaddesign(design, backup, fault)) << fault;
    EXPECT_EQ(design.getcurrentsheet()->id, second->id);

    graphicstyles().addcopy("MINE", "WIRE");
    const std::string before = designbytes(design);
    const size_t roots = design.getrootsheets().size();
    // Half the length cuts into the design itself. length - 3 drops the 2-byte sheet id and the
    // last byte of the design image.
    for (const long length : { backup.length / 2, backup.length - 3 }) {
        RAMFILE cut(backup.buffer, length);
        fault.clear();
        EXPECT_FALSE(reloaddesign(design, cut, fault)) << length;
        EXPECT_FALSE(fault.empty()) << length;
        // The byte images, styles included, still agree after each refused reload, so the MINE
        // style added above survives.
        EXPECT_EQ(firstdifference(designbytes(design), before), std::string::npos) << length << ": styles too";
        EXPECT_EQ(design.getrootsheets().size(), roots) << length;
    }
    EXPECT_TRUE(messages.texts.empty()) << "the caller tells what it kept";
}

} // namespace
