// The schematic module as the project's document server: the design into the project archive and
// back, new designs from the default template, and undo and redo of edits through the commands.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/files/ramfile.h"
#include "framework/documents/applnarchive.h"
#include "framework/documents/applnproject.h"
#include "platform/win/messagebox.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/withtavi.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/templatefile.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/styletables.h"

namespace {

using appltest::TESTPROCESS;
using tavitest::withtavi;

std::vector<std::string> boxes;

// Message boxes are recorded and answered Yes.
struct ANSWERYES {
    ANSWERYES()
    {
        boxes.clear();
        previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
            boxes.push_back(text);
            return IDYES;
        });
    }
    ~ANSWERYES() { setmessageboxhook(previous); }
    MESSAGEBOXHOOK previous;
};

// The places of the dots on the current sheet.
std::string dots()
{
    std::string text;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* dot = dynamic_cast<DOT*>(item))
            text += std::to_string(dot->getplacement().x) + "," + std::to_string(dot->getplacement().y) + " ";
    return text;
}

} // namespace

TEST(TaviDocuments, TheDesignGoesIntoTheProjectArchiveAndComesBackThroughTheDocumentServer)
{
    ANSWERYES answers;
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        auto* server = static_cast<IDOCSERVER*>(tavi.queryinterface(IID_DOCSERVER));
        DESIGN& design = getdesign();
        server->newdocument("ROOT.DSN");
        getobjectlist()->add(new DOT(POINT(254000, 0)), 1);
        design.addrootsheet();
        getobjectlist()->add(new DOT(POINT(0, 508000)), 1);
        // The project keeps the database, with the sheets, in an entry of its own.
        APPLNARCHIVE archive;
        ASSERT_TRUE(server->savedocument("ROOT.DSN", archive));
        EXPECT_EQ(dots(), "0,508000 ") << "the sheet stays current and its objects in place";
        VFILE& sheets = archive.openfile("DESIGN.CDB", nullptr);
        design.getcdb()->save(sheets);
        archive.closefile(sheets, 0);

        server->newdocument("ROOT.DSN");
        EXPECT_EQ(design.getrootsheets().size(), 1u);
        EXPECT_EQ(dots(), "");
        boxes.clear();
        EXPECT_FALSE(server->loaddocument("OTHER.DSN", archive));
        EXPECT_TRUE(boxes.empty()) << "a missing entry is not told";
        RAMFILE image;
        archive.getfile(image, "DESIGN.CDB", nullptr);
        image.rewind();
        ASSERT_TRUE(design.getcdb()->load(image));
        ASSERT_TRUE(server->loaddocument("ROOT.DSN", archive));
        EXPECT_STREQ(design.name(), "ROOT.DSN");
        ASSERT_EQ(design.getrootsheets().size(), 2u);
        design.selectsheet(design.getrootsheets().front());
        EXPECT_EQ(dots(), "254000,0 ");
        design.selectsheet(design.getrootsheets().back());
        EXPECT_EQ(dots(), "0,508000 ");
        server->newdocument("ROOT.DSN");
    });
}

TEST(TaviDocuments, ANewDesignStartsFromTheDefaultTemplateWhenThereIsOne)
{
    ANSWERYES answers;
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        DESIGN& design = getdesign();
        tavi.newdocument("ROOT.DSN");
        designdefaults().colours[COLOUR_PAPER] = 0x102030;
        designdefaults().dotshape = DOTSHAPE_DIAMOND;
        graphicstyles().addcopy("TEMPLATE STYLE", "WIRE");
        design.setmastersheet(1);
        getobjectlist()->add(new DOT(POINT(0, 0)), 1);
        ASSERT_TRUE(savetemplate(design, nullptr, "DEFAULT.DTF", 1));

        tavi.newdocument("ROOT.DSN");
        EXPECT_STREQ(design.name(), "ROOT.DSN");
        EXPECT_FALSE(design.isdirty());
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], 0x102030u);
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BACKGROUND), 0x102030u) << "the editor's paper";
        EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_DIAMOND) << "the template's junction dots";
        EXPECT_GE(graphicstyles().find("TEMPLATE STYLE"), 0);
        EXPECT_EQ(design.getrootsheets().size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(design.animation.flags) & 0x80000018u, 0x80000010u) << "a new design's animation flags";
        design.setmastersheet(1);
        EXPECT_EQ(dots(), "0,0 ") << "the template's master sheet";

        std::remove("DEFAULT.DTF");
        tavi.newdocument("ROOT.DSN");
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], DESIGNDEFAULTS().colours[COLOUR_PAPER]);
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BACKGROUND), DESIGNDEFAULTS().colours[COLOUR_PAPER]);
        EXPECT_EQ(drawsettings().dotshape, DOTSHAPE_ROUND);
        EXPECT_LT(graphicstyles().find("TEMPLATE STYLE"), 0);
        design.setmastersheet(1);
        EXPECT_EQ(dots(), "");
        tavi.newdocument("ROOT.DSN");
    });
}

TEST(TaviDocuments, UndoAndRedoRunThroughTheCommandsAndAskWhileTheSheetIsOutOfView)
{
    ANSWERYES answers;
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        APPLNPROJECT project;
        DESIGN& design = getdesign();
        tavi.newdocument("ROOT.DSN");
        design.setproject(&project);
        UISTATE state {};
        tavi.editor_getuistate(EDITCMD_UNDO, &state);
        EXPECT_FALSE(state.enabled);

        // An edit as the editor base runs one: its row's frame, the handler, the closing call.
        tavi.undoframectl(1);
        getobjectlist()->add(new DOT(POINT(254000, 0)), 1);
        tavi.undoframectl(3);
        tavi.editor_getuistate(EDITCMD_UNDO, &state);
        EXPECT_TRUE(state.enabled);

        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(dots(), "");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Undo previous action on the schematic?");
        tavi.editor_getuistate(CMD_REDO, &state);
        EXPECT_TRUE(state.enabled);
        tavi.docommand(CMD_REDO);
        EXPECT_EQ(dots(), "254000,0 ");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], "Redo previous action on the schematic?");

        project.resetundostacks();
        design.setproject(nullptr);
        tavi.newdocument("ROOT.DSN");
    });
}
