// Edits of the schematic module in its undo frames, run as the user runs them: a command of the
// table, and a click on the sheet. One that fails leaves the design as it was and no step; one that
// changes nothing leaves no step; a real one is undone and redone.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "framework/documents/applnproject.h"
#include "framework/editor/applntoolbox.h"
#include "framework/input/tests/inputtest.h"
#include "framework/libraries/libselector.h"
#include "framework/views/applnviewdvc.h"
#include "platform/kelmar/symbol.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/projectstub.h"
#include "schematic/app/tests/selectoranswer.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/objectblock.h"
#include "schematic/design/sectionfile.h"
#include "schematic/design/tests/designbytes.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/editsheet.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "schematic/objects/wire.h"

namespace {

constexpr int G = 254000;
constexpr char BROUGHT[] = "UNDO TEST SYMBOL";

// A section file of a junction dot that brings a symbol the design lacks; damaged, its object data
// ends inside the dot's record, after the symbol was read.
void writesection(const std::filesystem::path& path, bool damaged)
{
    RAMFILE f;
    f.write(SECTIONMAGIC, SECTIONMAGICSIZE);
    vfputu16(DESIGNVERSION, f);
    vfputu32(1, f);
    for (int32_t corner : { 0, 0, -1, -1 })
        vfputu32(static_cast<uint32_t>(corner), f);
    RLIB_BASE& symbols = *getdesign().symbols;
    auto* brought = new SYMBOL(BROUGHT);
    symbols.add(brought);
    symbols.write(f, DPKB_WORD32);
    delete symbols.remove(brought);
    getdesign().devices->write(f, DPKB_WORD32);
    OBJECTLIST objects;
    objects.add(new DOT(POINT(2 * G, 3 * G)), 1);
    writeobjects(objects, f);
    FILE* out = std::fopen(path.string().c_str(), "wb");
    std::fwrite(f.buffer, 1, static_cast<size_t>(f.length - (damaged ? 6 : 0)), out);
    std::fclose(out);
}

// A left click on the sheet with the pointer resting at the point.
void clickat(TAVIAPP& tavi, POINT at)
{
    APPLNVIEWDVC& view = *tavi.getmaindevice();
    inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(at));
    inputtest::deliver();
    tavi.docommand(EDITCMD_LEFTCLICK);
}

// The design in an undo history of its own, the module's context current as while it runs a
// command, the questions an undo asks answered Yes.
struct HISTORY {
    explicit HISTORY(TAVIAPP& tavi)
        : tavi(tavi)
        , previous(setmessageboxhook([](HWND, const char*, const char*, UINT) { return IDYES; }))
    {
        getdesign().setproject(&project);
        tavi.pushcontext();
    }
    ~HISTORY()
    {
        tavi.popcontext();
        project.resetundostacks();
        getdesign().setproject(nullptr);
        setmessageboxhook(previous);
    }
    int steps() { return project.canundo(UNDO_UNDOING); }

    TAVIAPP& tavi;
    MESSAGEBOXHOOK previous;
    APPLNPROJECT project;
};

} // namespace

TEST(TaviUndo, ACommandThatFailsLeavesTheDesignAsItWasAndAnEditUndoesAndRedoes)
{
    PROJECTPROCESS process;
    tavitest::withtavi<PROJECTPROCESS>(process, [&](PROJECTPROCESS& host, TAVIAPP& tavi) {
        const std::filesystem::path folder = toposixpath(host.getdatapath("Snippets"));
        std::filesystem::create_directories(folder);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        DESIGN& design = getdesign();
        HISTORY history(tavi);

        // Nothing tagged: bringing it to the front changes nothing.
        tavi.docommand(CMD_BRINGTOFRONT);
        EXPECT_FALSE(history.steps()) << "an edit that changed nothing";

        writesection(folder / "DAMAGED.SEC", true);
        const std::string before = designbytes(design);
        answerselector("DAMAGED.SEC");
        tavi.docommand(CMD_IMPORTCLIP);
        EXPECT_EQ((*design.symbols)[BROUGHT], nullptr) << "the symbol read before the damage went again";
        EXPECT_EQ(getobjectlist()->count(), 0);
        EXPECT_EQ(firstdifference(designbytes(design), before), std::string::npos);
        EXPECT_FALSE(history.steps()) << "a failed command";

        writesection(folder / "WHOLE.SEC", false);
        answerselector("WHOLE.SEC");
        tavi.docommand(CMD_IMPORTCLIP);
        ASSERT_EQ(getobjectlist()->count(), 1);
        ASSERT_TRUE(history.steps());
        const std::string after = designbytes(design);
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(firstdifference(designbytes(design), before), std::string::npos) << "undone";
        EXPECT_EQ((*design.symbols)[BROUGHT], nullptr);
        tavi.docommand(CMD_REDO);
        EXPECT_EQ(firstdifference(designbytes(design), after), std::string::npos) << "redone";
        EXPECT_NE((*design.symbols)[BROUGHT], nullptr);
    });
}

// An undo that reads the whole design anew brings library sets of its own: the library pages list
// those, never the sets the undo freed.
TEST(TaviUndo, AnUndoOfTheWholeDesignLeavesTheLibraryPagesOnItsNewSets)
{
    schematictest::SYMBOLFIXTURE symbols;
    PROJECTPROCESS process;
    tavitest::withtavi<PROJECTPROCESS>(process, [&](PROJECTPROCESS& host, TAVIAPP& tavi) {
        const std::filesystem::path folder = toposixpath(host.getdatapath("Snippets"));
        std::filesystem::create_directories(folder);
        tavitest::WINDOWED window(host, tavi);
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, G));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        LIBSELECTOR* devices = tavi.getdeviceselector();
        devices->set("RES", 0);
        HISTORY history(tavi);
        writesection(folder / "WHOLE.SEC", false);
        answerselector("WHOLE.SEC");
        tavi.docommand(CMD_IMPORTCLIP);
        ASSERT_TRUE(history.steps());
        RLIB_BASE* before = &tavi.getdevices();
        devices->getbrowser()->pickobject("RES", -1, nullptr, nullptr);
        tavi.docommand(EDITCMD_UNDO);
        ASSERT_NE(&tavi.getdevices(), before) << "the whole design was read anew";
        EXPECT_EQ(devices->getlibraries(), &tavi.getdevices());
        ASSERT_NE(devices->ptr(), nullptr);
        EXPECT_EQ(devices->ptr(), tavi.getdevices()["RES"]) << "the choice stays, on the new set";
        EXPECT_STREQ(devices->getbrowser()->getpickobjname(), "RES")
            << "a pick whose report is on its way stays";
        tavi.setmode(MODE_COMPONENT);
    });
}

// In wire label mode a click on a wire adds a label and opens its dialog; refused, the label goes
// with the failed edit.
TEST(TaviUndo, AClickWhoseEditFailsLeavesTheDesignAsItWas)
{
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        DESIGN& design = getdesign();
        auto* left = new DOT(POINT(-4 * G, 0));
        auto* right = new DOT(POINT(4 * G, 0));
        getobjectlist()->add(left, 1);
        getobjectlist()->add(right, 1);
        auto* wire = new WIRE(left, -4 * G, 0, right, 4 * G, 0, 0);
        ASSERT_EQ(wire->link(), 1);
        const POINT path[] = { POINT(-4 * G, 0), POINT(4 * G, 0) };
        wire->setpoints(path, 2);
        tavi.refresh(0);
        HISTORY history(tavi);
        schematictest::SCRIPTEDDIALOGS dialogs;
        MODELSERVICESCOPE installed;
        installed->objectdialogs = &dialogs;

        tavi.setmode(MODE_WIRELABEL);
        const std::string before = designbytes(design);
        clickat(tavi, POINT(0, 0));
        EXPECT_EQ(dialogs.asked.size(), 1u) << "the label's dialog was asked";
        EXPECT_EQ(firstdifference(designbytes(design), before), std::string::npos);
        EXPECT_FALSE(history.steps());
        auto* kept = dynamic_cast<WIRE*>(getwirelist()->first());
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->getlabels().empty());

        dialogs.onlabel = [](LABEL& label) {
            label.settext("CLK");
            return 1;
        };
        clickat(tavi, POINT(0, 0));
        ASSERT_TRUE(history.steps());
        ASSERT_EQ(kept->getlabels().size(), 1u);
        const std::string labelled = designbytes(design);
        tavi.docommand(EDITCMD_UNDO);
        EXPECT_EQ(firstdifference(designbytes(design), before), std::string::npos) << "undone";
        tavi.docommand(CMD_REDO);
        EXPECT_EQ(firstdifference(designbytes(design), labelled), std::string::npos) << "redone";
    });
}

TEST(TaviUndo, NothingToUndoOrRedoIsSaidInWords)
{
    tavitest::withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        HISTORY history(tavi);
        static std::vector<std::string> said;
        said.clear();
        const MESSAGEBOXHOOK previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
            said.push_back(text);
            return IDOK;
        });
        tavi.docommand(EDITCMD_UNDO);
        tavi.docommand(CMD_REDO);
        setmessageboxhook(previous);
        EXPECT_EQ(said, std::vector<std::string>(2, "There is nothing to undo or redo."));
    });
}
