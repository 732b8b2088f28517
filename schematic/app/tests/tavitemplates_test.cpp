// The template commands: the styles of a template applied, starting from the default template of
// the first template folder; the design saved as a template, whole or its master sheet only as the
// file selector's check box says.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/hulvane/librarypaths.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/selectoranswer.h"
#include "schematic/app/tests/sheetdots.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designfile.h"
#include "schematic/design/refreshstyles.h"
#include "schematic/design/templatefile.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/objectlist.h"
#include "testsupport/temp_folder.h"

namespace {

using tavitest::dots;

// The template folders lead with a folder of the test's own while it lives.
struct TEMPLATEFOLDER {
    // Keeps the whole template_paths buffer before overwriting it, so the destructor can restore
    // it byte for byte.
    TEMPLATEFOLDER()
        : path(vkt::test::makeTempSubfolder("templates"))
    {
        std::memcpy(saved, template_paths, sizeof saved);
        // The temporary folder comes first, padded by spaces, and another entry follows after the
        // semicolon. The apply command must still find DEFAULT.DTF in that first folder.
        std::snprintf(
            template_paths, sizeof template_paths, " %s ;elsewhere", towindowspath(path.string()).c_str());
    }
    ~TEMPLATEFOLDER()
    {
        // Restores the paths before the folder and all its files are removed.
        std::memcpy(template_paths, saved, sizeof saved);
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
    char saved[sizeof template_paths];
};

} // namespace

TEST(TaviTemplates, ApplyingTakesTheTemplatesStylesButNotItsSheetSize)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        TEMPLATEFOLDER folder;
        DESIGN& design = getdesign();
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        // These values go into the saved template. After the reset below, applying the template is
        // the only way they can return.
        designdefaults().colours[COLOUR_PAPER] = 0x203040;
        designdefaults().sheetwidth = 50800000;
        ASSERT_TRUE(
            savetemplate(design, nullptr, towindowspath((folder.path / "DEFAULT.DTF").string()).c_str(), 1));
        // Back to the built-in defaults, with the styles refreshed, so the design no longer
        // matches the template.
        designdefaults() = DESIGNDEFAULTS();
        refreshstyles(design, 2);
        // Taken before applying, so the sheet size can be shown to stay as it was.
        const SHEETSIZE size = currentsheetsize();

        std::string title;
        tavi.pushcontext();
        // A null answer cancels the selector, so the first run must change nothing.
        answerselector(nullptr, &title);
        tavi.docommand(CMD_APPLYTEMPLATE);
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], DESIGNDEFAULTS().colours[COLOUR_PAPER])
            << "cancelled";
        // An empty answer accepts the file the selector offers, which is DEFAULT.DTF.
        answerselector("", &title);
        tavi.docommand(CMD_APPLYTEMPLATE);
        tavi.popcontext();
        EXPECT_EQ(title, "Apply Styles From Template");
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], 0x203040u) << "from the default template offered";
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BACKGROUND), 0x203040u) << "the editor's paper";
        EXPECT_EQ(designdefaults().sheetwidth, size.width) << "new sheets keep the current size";
        EXPECT_EQ(designdefaults().sheetheight, size.height);
        // Leaves a fresh design for the next test.
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

TEST(TaviTemplates, SaveAsTemplateKeepsEverySheetUnlessTheMasterSheetBoxIsTicked)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        TEMPLATEFOLDER templates;
        const std::filesystem::path& folder = templates.path;
        DESIGN& design = getdesign();
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        // The master sheet gets a dot at 0,0. The root sheet then gets one at 0,508000, so each
        // saved file shows which sheets it kept.
        design.setmastersheet(1);
        getobjectlist()->add(new DOT(POINT(0, 0)), 1);
        design.selectsheet(design.getrootsheets().front());
        getobjectlist()->add(new DOT(POINT(0, 508000)), 1);

        std::string title, caption;
        tavi.pushcontext();
        // Saves MASTER.DTF with the check box ticked, then WHOLE.DTF with it cleared.
        for (const int masteronly : { 1, 0 }) {
            answerselector(masteronly ? "MASTER" : "WHOLE", &title, masteronly, &caption);
            tavi.docommand(CMD_SAVETEMPLATE);
            EXPECT_EQ(title, "Save TAVI Template File");
            EXPECT_EQ(caption, "Save only master sheet (other sheets will be lost)?");
            EXPECT_EQ(dots(), "0,508000 ") << "the root sheet stays current";
        }
        // A cancelled third save must add no file to the folder.
        answerselector(nullptr);
        tavi.docommand(CMD_SAVETEMPLATE);
        tavi.popcontext();
        const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
        EXPECT_EQ(files, 2) << "a cancelled selector writes nothing";

        const struct {
            const char* file;
            const char* rootdots;
        } saved[] = { { "MASTER.DTF", "" }, { "WHOLE.DTF", "0,508000 " } };
        for (const auto& t : saved) {
            SCOPED_TRACE(t.file);
            tavi.getdocumentserver().newdocument("ROOT.DSN");
            ASSERT_TRUE(loaddesignfile(design, towindowspath((folder / t.file).string()).c_str(), 1));
            // After loading, the master sheet is selected to read its dot, then the first root
            // sheet to read its own.
            design.setmastersheet(1);
            EXPECT_EQ(dots(), "0,0 ") << "the master sheet goes with either";
            ASSERT_FALSE(design.getrootsheets().empty());
            design.selectsheet(design.getrootsheets().front());
            EXPECT_EQ(dots(), t.rootdots);
        }
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}
