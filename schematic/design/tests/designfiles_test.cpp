/*
 * Tests for the smaller file formats beside the design file: section files imported onto the
 * current sheet, clips of tagged objects, design templates, circuits kept in their own module
 * file, and the style reader for older designs. writesection builds section files byte by byte,
 * and their import places objects through a placer callback. notesof turns an object list into
 * text@x strings, with + marking tagged objects, and the checks compare these strings. Each test
 * that writes files first creates a TEMPCWD.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/diskfile.h"
#include "core/files/vfnumbers.h"
#include "platform/hulvane/librarypaths.h"
#include "schematic/design/clipfile.h"
#include "schematic/design/designfile.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/objectblock.h"
#include "schematic/design/sectionfile.h"
#include "schematic/design/templatefile.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/sampledesign.h"
#include "schematic/design/tests/tempcwd.h"
#include "schematic/objects/device.h"
#include "schematic/objects/fileflags.h"

namespace {

namespace fs = std::filesystem;

// Example: a tagged note moved by 500 from x = 1000 reads "R9@1500+". Every item is cast to NOTE,
// so the list must hold notes only.
std::vector<std::string> notesof(OBJECTLIST& list)
{
    std::vector<std::string> texts;
    for (BASE* item = list.first(); item; item = item->getnext()) {
        auto* note = static_cast<NOTE*>(item);
        texts.push_back(note->text + "@" + std::to_string(note->getplacement().x) + (item->istagged() ? "+" : ""));
    }
    return texts;
}

// A section file holding two notes, of the version and area given.
void writesection(const char* path, int version, const BOX& area)
{
    DESIGN& design = getdesign();
    RAMFILE f;
    // Laid out as the magic, the 16-bit version, a 32-bit 1, the four area corners, the design's
    // symbol and device tables (only above version 449), and the objects last.
    f.write(SECTIONMAGIC, SECTIONMAGICSIZE);
    vfputu16(static_cast<uint16_t>(version), f);
    vfputu32(1, f);
    for (int32_t corner : { area.x1, area.y1, area.x2, area.y2 })
        vfputu32(static_cast<uint32_t>(corner), f);
    if (version > 449) {
        design.symbols->write(f, DPKB_WORD32);
        design.devices->write(f, DPKB_WORD32);
    }
    OBJECTLIST notes;
    notes.add(new NOTE(0, "R9", POINT(1000, 0)), 1);
    notes.add(new NOTE(2, "label", POINT(2000, 0)), 1);
    writeobjects(notes, f);
    FILE* out = std::fopen(path, "wb");
    std::fwrite(f.buffer, 1, static_cast<size_t>(f.length), out);
    std::fclose(out);
}

TEST(SectionFile, AVoidAreaIsPlacedWhereItWasAndAnAreaWhereThePlacerPutsIt)
{
    TEMPCWD folder("AVoidAreaIsPlacedWhereItWasAndAnAreaWher");
    TESTCLASSES classes;
    DESIGN& design = getdesign();
    design.reset();
    int asked = 0;
    // The placer must receive the section's area. It answers with an x offset of 500, and asked
    // counts how often it is called.
    auto placer = [&](const BOX& area, POINT& offset) {
        ++asked;
        EXPECT_EQ(area, BOX(0, 0, 3000, 100));
        offset = POINT(500, 0);
        return true;
    };
    writesection("VOID.SEC", 830, BOX());
    ASSERT_TRUE(importsection(design, "VOID", placer));
    EXPECT_EQ(asked, 0) << "no placement step for a void area";
    EXPECT_EQ(notesof(*getobjectlist()), (std::vector<std::string> { "R9@1000+", "label@2000+" }));

    design.reset();
    // Version 449 leaves out the tables, yet both notes are still placed at 1000 + 500 and 2000 +
    // 500.
    writesection("AREA.SEC", 449, BOX(0, 0, 3000, 100));
    ASSERT_TRUE(importsection(design, "AREA.SEC", placer));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(notesof(*getobjectlist()), (std::vector<std::string> { "R9@1500+", "label@2500+" }));

    // On the master sheet a cancelled placement returns false and adds nothing. The void import
    // after it keeps only the label note.
    design.setmastersheet(1);
    EXPECT_FALSE(importsection(design, "AREA.SEC", [](const BOX&, POINT&) { return false; })) << "cancelled";
    ASSERT_TRUE(importsection(design, "VOID.SEC"));
    EXPECT_EQ(notesof(*getobjectlist()), std::vector<std::string> { "label@2000+" }) << "the master sheet takes graphics only";
    // No imported object may keep OBJ_SAVING once the import is over.
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        EXPECT_FALSE(item->getflags() & OBJ_SAVING);
}

TEST(SectionFile, AMissingFileIsToldAndAForeignOneAddsNothing)
{
    TEMPCWD folder("AMissingFileIsToldAndAForeignOneAddsNoth");
    MESSAGES messages;
    DESIGN& design = getdesign();
    design.reset();
    // The .SEC extension is added to a name given without one, as the message shows.
    EXPECT_FALSE(importsection(design, "NOWHERE"));
    EXPECT_EQ(messages.texts, std::vector<std::string> { "Could not open Section File 'NOWHERE.SEC'." });
    FILE* out = std::fopen("FOREIGN.SEC", "wb");
    std::fputs("TAVI SECTION V5.0\x1A", out);
    std::fclose(out);
    // A foreign file is refused without a second message, and nothing reaches the sheet.
    EXPECT_FALSE(importsection(design, "FOREIGN.SEC"));
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(getobjectlist()->count(), 0);
}

TEST(ClipFile, AClipHoldsTheTaggedObjectsAndItsArea)
{
    TESTCLASSES classes;
    DESIGN& design = getdesign();
    design.reset();
    getobjectlist()->add(new NOTE(0, "kept", POINT(10, 0)), 1);
    getobjectlist()->last()->setflags(OBJ_TAGGED);
    getobjectlist()->add(new NOTE(0, "left", POINT(20, 0)), 1);
    RAMFILE clip;
    ASSERT_TRUE(writeclip(design, clip, BOX(0, 0, 50, 50)));
    RAMFILE empty;
    // A clip written with the void box, to check what reading such a clip gives back.
    ASSERT_TRUE(writeclip(design, empty, BOX()));

    design.reset();
    clip.rewind();
    BOX area;
    RAMFILE rest;
    // readclip returns the stored area and leaves the object records in rest for readclipobjects.
    ASSERT_TRUE(readclip(design, clip, area, rest));
    EXPECT_EQ(area, BOX(0, 0, 50, 50));
    MOVEDOBJECTS objects;
    ASSERT_TRUE(readclipobjects(design, rest, objects));
    // The offset of 100 moves kept from x = 10 to 110, still tagged. The untagged note was never
    // written into the clip.
    objects.place(POINT(100, 0));
    EXPECT_EQ(notesof(*getobjectlist()), std::vector<std::string> { "kept@110+" });

    empty.rewind();
    RAMFILE nothing;
    ASSERT_TRUE(readclip(design, empty, area, nothing));
    EXPECT_TRUE(area.isvoid()) << "no selection: the void box";
}

TEST(TemplateFile, ATemplateLoadsAsANewUntitledDesignAndAReadOnlyOneIsNotOverwritten)
{
    TEMPCWD folder("ATemplateLoadsAsANewUntitledDesignAndARe");
    TESTCLASSES classes;
    MESSAGES messages;
    DESIGN& design = sampledesign();
    int settings = 0;
    // The settings callback writes one 32-bit value into the template and must run exactly once.
    ASSERT_TRUE(savetemplate(design, [&](VFILE& f) { return ++settings, vfputu32(0xFEEDF00D, f); }, "MINE.DTF", 1));
    EXPECT_EQ(settings, 1);
    std::string before = contents(design, false);
    design.reset();
    ASSERT_TRUE(loaddesignfile(design, "MINE", 1));
    // A loaded template becomes UNTITLED.DSN at the current version, with the same contents as the
    // saved design.
    EXPECT_STREQ(design.name(), "UNTITLED.DSN");
    EXPECT_EQ(design.header.version(), DESIGNVERSION);
    EXPECT_EQ(contents(design, false), before);

    fs::permissions("MINE.DTF", fs::perms::owner_read);
    // If the file still opens for append, this user bypasses the permission bits, so the read-only
    // check is skipped.
    if (std::FILE* probe = std::fopen("MINE.DTF", "ab")) {
        std::fclose(probe); // running as a user that writes anyway: nothing to check
    } else {
        EXPECT_FALSE(savetemplate(design, nullptr, "MINE.DTF", 1));
        ASSERT_FALSE(messages.texts.empty());
        EXPECT_EQ(messages.texts.back().rfind("File 'MINE.DTF' is marked as read only", 0), 0u);
    }
}

TEST(CircuitFile, AnExternalCircuitLivesInAModuleFileOfItsFirstEightCharacters)
{
    TEMPCWD folder("AnExternalCircuitLivesInAModuleFileOfIts");
    TESTCLASSES classes;
    fs::create_directory("modules");
    std::FILE* made = std::fopen("modules/AMPLIFIE.MOD", "wb");
    std::fclose(made);
    std::strcpy(module_paths, "modules");
    // The ten-character name makes an external circuit whose module file takes the first eight
    // characters, AMPLIFIE.MOD, looked up under module_paths.
    CCT_ENTRY circuit(7, "AMPLIFIER1", 100, 50);
    EXPECT_TRUE(circuit.external);
    EXPECT_EQ(circuit.modfilename(), "AMPLIFIE.MOD");
    circuit.loaded = 1;
    circuit.objects.add(new NOTE(0, "Q1"), 1);
    RAMFILE design;
    ASSERT_TRUE(circuit.write(design));
    EXPECT_EQ(design.length, 0) << "nothing in the design file";
    EXPECT_GT(fs::file_size("modules/AMPLIFIE.MOD"), 0u);

    CCT_ENTRY again;
    std::strcpy(again.name, "AMPLIFIER1");
    again.external = 1;
    // The objects come back from the module file even though the design file is empty. The width
    // of 100 given to the written circuit returns as the current sheet size.
    ASSERT_TRUE(again.read(design, nullptr));
    EXPECT_EQ(notesof(again.objects), std::vector<std::string> { "Q1@0" });
    EXPECT_EQ(currentsheetsize().width, 100);
    // module_paths and the current lists are global, so both are cleared for later tests.
    module_paths[0] = 0;
    setcurrentlists(nullptr, nullptr);
}

TEST(LegacyStyles, OnlyDesignsOf630To799GiveTheirStylesAndProperties)
{
    TEMPCWD folder("OnlyDesignsOf630To799GiveTheirStylesAndP");
    TESTCLASSES classes;
    // Of 700, 830 and 620, only 700 lies in the 630 to 799 range, so only it gives properties,
    // with REV read as "B".
    for (int version : { 700, 830, 620 }) {
        DESIGN& design = sampledesign();
        RAMFILE saved;
        savedesign(design, saved, 1, version);
        FILE* out = std::fopen("OLD.DSN", "wb");
        std::fwrite(saved.buffer, 1, static_cast<size_t>(saved.length), out);
        std::fclose(out);
        PROPLIST properties(0, 1);
        EXPECT_EQ(readlegacystyles("OLD.DSN", properties), version == 700) << version;
        if (version == 700) {
            EXPECT_STREQ(properties["REV"], "B");
        }
    }
}

} // namespace
