// The File commands of project clip files: a section file placed on the sheet, any other clip file
// imported by the project, the sheet's clip exported by it, each chosen in a file selector.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/containers/dpkb.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/projectstub.h"
#include "schematic/app/tests/selectoranswer.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/objectblock.h"
#include "schematic/design/sectionfile.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/objectlist.h"

namespace {

// A section file of a junction dot, its area void (placed where it was).
void writesection(const std::filesystem::path& path)
{
    // The section is assembled in a memory file and written to disk in one go, in this order: the
    // magic, a 16-bit word, a 32-bit word, four corner words, the current design's symbol and
    // device tables, then the objects.
    RAMFILE f;
    f.write(SECTIONMAGIC, SECTIONMAGICSIZE);
    vfputu16(830, f);
    vfputu32(1, f);
    // Through the unsigned cast each -1 is written as 0xFFFFFFFF; with the two zeros these corners
    // make the void area that keeps the dot where it was.
    for (int32_t corner : { 0, 0, -1, -1 })
        vfputu32(static_cast<uint32_t>(corner), f);
    getdesign().symbols->write(f, DPKB_WORD32);
    getdesign().devices->write(f, DPKB_WORD32);
    OBJECTLIST objects;
    // The dot's point (254000, 508000) is what the test later expects of the placed dot, because
    // the void area leaves it unmoved.
    objects.add(new DOT(POINT(254000, 508000)), 1);
    writeobjects(objects, f);
    FILE* out = std::fopen(path.string().c_str(), "wb");
    // Only f.length bytes of the memory buffer are written, and the "wb" mode keeps those bytes
    // unchanged.
    std::fwrite(f.buffer, 1, static_cast<size_t>(f.length), out);
    std::fclose(out);
}

} // namespace

TEST(TaviClipFiles, ASectionIsPlacedOnTheSheetAndOtherClipFilesGoToTheProject)
{
    PROJECTPROCESS process;
    tavitest::withtavi<PROJECTPROCESS>(process, [&](PROJECTPROCESS& host, TAVIAPP& tavi) {
        // The selectors start in the clips folder.
        const std::filesystem::path folder = toposixpath(host.getdatapath("Snippets"));
        std::filesystem::create_directories(folder);
        // A fresh root document empties the sheet, so a count of one after the import can only be
        // the section's dot.
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        DESIGN& design = getdesign();
        writesection(folder / "PART.SEC");
        tavi.pushcontext();
        std::string title;
        // The next file selector is answered with "PART.SEC", and the selector's title is captured
        // into title.
        answerselector("PART.SEC", &title);
        tavi.docommand(CMD_IMPORTCLIP);
        EXPECT_EQ(title, "Import Project Clip (Snippet) File");
        ASSERT_EQ(getobjectlist()->count(), 1);
        const CTS placed = static_cast<DOT*>(getobjectlist()->first())->getplacement();
        EXPECT_EQ(placed.x, 254000);
        EXPECT_EQ(placed.y, 508000);
        // The project's snippet list staying empty shows the section went onto the sheet and was
        // not handed to the project.
        EXPECT_TRUE(host.project.snippets.empty()) << "a section is the module's own";

        // The project receives paths in Windows form, so the expected path is converted the same
        // way.
        const std::string clip = towindowspath((folder / "filter.vktclip").string());
        // Opening and closing the file at once leaves an empty clip file for the selector to
        // choose.
        std::fclose(std::fopen((folder / "filter.vktclip").string().c_str(), "wb"));
        answerselector("filter.vktclip");
        tavi.docommand(CMD_IMPORTCLIP);
        // The answer "saved" has no extension, yet the project is expected to receive
        // saved.vktclip in the same folder.
        answerselector("saved", &title);
        tavi.docommand(CMD_EXPORTCLIP);
        EXPECT_EQ(title, "Export Project Clip (Snippet) File");
        // A null answer cancels the selector; this export must reach nothing, which is why exactly
        // two calls are expected.
        answerselector(nullptr);
        tavi.docommand(CMD_EXPORTCLIP);
        tavi.popcontext();

        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        ASSERT_EQ(host.project.snippets.size(), 2u) << "a cancelled selector hands nothing on";
        EXPECT_EQ(host.project.snippets[0].what, "import");
        EXPECT_EQ(host.project.snippets[0].file, clip);
        EXPECT_EQ(host.project.snippets[1].what, "export");
        EXPECT_EQ(host.project.snippets[1].file, towindowspath((folder / "saved.vktclip").string()));
        for (const auto& call : host.project.snippets) {
            EXPECT_EQ(call.server, server);
            EXPECT_EQ(call.sheet, design.getcurrentsheet());
        }
        // A new document and the removal of the folder keep later tests from seeing this sheet or
        // these files.
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        std::filesystem::remove_all(folder);
    });
}
