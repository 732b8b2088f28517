// File > Import through the program and its schematic module: a design file of an older version
// (the design tests' fixture of the model's own objects in version 749) becomes a project saved
// where the user named it, whose design holds what the old file holds.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/files/diskfile.h"
#include "platform/win/pathboundary.h"
#include "schematic/design/design.h"
#include "schematic/design/designdocument.h"
#include "schematic/design/designfile.h"
#include "schematic/design/tests/realdesign.h"
#include "shell/main/tests/vktrun.h"
#include "shell/project/vktarchive.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What the design read from the old file holds.
std::string oldfile(const fs::path& path)
{
    DESIGN& design = getdesign();
    FILE* in = std::fopen(path.c_str(), "rb");
    EXPECT_NE(in, nullptr);
    if (!in)
        return "";
    DISKFILE disk(in);
    std::string fault;
    EXPECT_EQ(loaddesign(design, disk, &fault), LOAD_DONE) << fault;
    std::fclose(in);
    return realdesign::describe(design);
}

// What the design of the project holds.
std::string project(const fs::path& path)
{
    DESIGN& design = getdesign();
    design.reset();
    VKTARCHIVE archive;
    EXPECT_TRUE(archive.beginload(towindowspath(path.string()).c_str(), 0));
    VFILE& database = archive.openfile("ROOT.CDB", nullptr);
    EXPECT_TRUE(design.getcdb()->load(database));
    archive.closefile(database, 0);
    EXPECT_TRUE(loaddesigndocument(design, archive, "ROOT.DSN"));
    return realdesign::describe(design);
}

TEST(LegacyImportEndToEnd, AnOlderDesignBecomesASavedProjectHoldingWhatItHeld)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const fs::path folder = vkt::test::makeTempSubfolder("legacy");
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    const fs::path old = folder / "OLD.DSN";
    fs::copy_file(VKT_OLD_DESIGN, old, fs::copy_options::overwrite_existing);
    const fs::path report = folder / "report.txt";
    const vkttest::RUN run = vkttest::runvkt("",
        "command 513; type schematicLineEdit " + old.string()
            + "; type nameLineEdit Imported; type pathLineEdit " + folder.string()
            + "; click nextBtn; report " + report.string() + "; close",
        report);
    ASSERT_FALSE(run.snapshots.empty()) << run.output;
    EXPECT_TRUE(vkttest::boxes(run.snapshots[0]).empty()) << vkttest::boxes(run.snapshots[0]).front();
    const fs::path imported = folder / "Imported.vktprj";
    ASSERT_TRUE(fs::exists(imported)) << run.output;
    EXPECT_EQ(project(imported), oldfile(old));
}

} // namespace
