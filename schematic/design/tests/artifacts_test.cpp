/*
 * Writes a sample design into the artifacts folder, both as a bare design file and inside a
 * project archive, then reloads the project and checks that the design reads back the same. The
 * project holds a description carrying the file version, then the database, then the design
 * document. Reading resets the design and loads the database before the design document, the same
 * order as they were stored. realdesign::describe, taken after the save, is the value the reloaded
 * design must match.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/diskfile.h"
#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/pathboundary.h"
#include "schematic/design/designdocument.h"
#include "schematic/design/designfile.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/objects/fileflags.h"
#include "shell/project/vktarchive.h"

namespace {

namespace fs = std::filesystem;

// The sample design (two sheets of components, wires, terminals, a sub-circuit and annotations, and
// the master sheet) on disk and in a project file, read back through the project's archive.
TEST(DesignArtifacts, LeavesASampleDesignAndAProjectHoldingIt)
{
    DESIGN& design = realdesign::make();
    const fs::path artifacts(VKT_ARTIFACTS_DIR);
    FILE* out = std::fopen((artifacts / "sample-design.dsn").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    DISKFILE disk(out);
    ASSERT_TRUE(savedesign(design, disk, 1, DESIGNVERSION));
    std::fclose(out);

    const std::string project = towindowspath((artifacts / "sample-schematic.vktprj").string());
    VKTARCHIVE archive;
    ASSERT_TRUE(archive.beginsave(project.c_str()));
    XML::DOCUMENT description("ROOT");
    XML::ELEMENT root(description.documentElement());
    XML::ELEMENT timestamp(root.getchild("TIMESTAMP", 1));
    timestamp.setinteger("FILEVER", DESIGNVERSION);
    ASSERT_TRUE(description.save(archive, "PROJECT.XML", nullptr));
    VFILE& database = archive.openfile("ROOT.CDB", nullptr);
    ASSERT_TRUE(design.getcdb()->save(database));
    ASSERT_TRUE(archive.closefile(database, 0));
    // The design is marked dirty so the test can check that saving the design document clears the
    // flag.
    design.setdirty(1);
    ASSERT_TRUE(savedesigndocument(design, archive, "ROOT.DSN"));
    EXPECT_FALSE(design.isdirty());
    ASSERT_TRUE(archive.endsave());
    std::string before = realdesign::describe(design);

    // After reset the database is loaded before the design document, in the order the archive
    // stored them.
    design.reset();
    VKTARCHIVE reading;
    ASSERT_TRUE(reading.beginload(project.c_str(), 0));
    VFILE& stored = reading.openfile("ROOT.CDB", nullptr);
    ASSERT_TRUE(design.getcdb()->load(stored));
    reading.closefile(stored, 0);
    ASSERT_TRUE(loaddesigndocument(design, reading, "ROOT.DSN"));
    EXPECT_EQ(realdesign::describe(design), before);
}

} // namespace
