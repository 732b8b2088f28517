// The default template the build writes (build/Templates/DEFAULT.DTF): it reads back as a design
// holding every system symbol, a new design made from it lists them on the placing modes' pages and
// places a ground and every other terminal with its type; and the configuration load tells once
// when no template folder holds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/libraries/objselector.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/netlist.h"
#include "platform/lunder/dlib.h"
#include "platform/win/pathboundary.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/recordedboxes.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designfile.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/terminal.h"
#include "testsupport/temp_folder.h"

namespace {

using tavitest::dropat;
using tavitest::WINDOWED;
using tavitest::withtavi;

// Both folders come from macros defined by the build, where DEFAULT.DTF and the system symbol
// library are written.
const std::filesystem::path templates = VKT_TEMPLATES_FOLDER;
const std::filesystem::path systemlibrary = VKT_SYSTEM_LIBRARY;

// The template folders are the given ones while it lives.
struct TEMPLATEPATHS {
    // Sets the global template_paths for the object's lifetime. snprintf truncates a longer string
    // to fit the array, and the destructor copies the saved bytes back.
    explicit TEMPLATEPATHS(const std::string& paths)
    {
        std::memcpy(saved, template_paths, sizeof saved);
        std::snprintf(template_paths, sizeof template_paths, "%s", paths.c_str());
    }
    ~TEMPLATEPATHS() { std::memcpy(template_paths, saved, sizeof saved); }
    // Has the same size as template_paths, so the whole array is saved and restored, including
    // bytes past its terminator.
    char saved[sizeof template_paths];
};

// Opens the system library and lists every entry's name. A failed open is only an EXPECT, so the
// list comes back short or empty and the caller's ASSERT_GT on its size then stops the test.
std::vector<std::string> librarynames()
{
    DLIB library(towindowspath(systemlibrary.string()).c_str(), 0, nullptr);
    std::string error;
    EXPECT_EQ(library.open("SYMBOL LIBRARY", "", error), DLIB::OPENED) << error;
    std::vector<std::string> names;
    for (int i = 0; i < library.count(); ++i)
        names.push_back(library.entry(i)->name);
    return names;
}

TEST(DefaultTemplate, ItReadsBackAsADesignOfTheDefaultsHoldingEverySystemSymbol)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        DESIGN& design = getdesign();
        designdefaults().colours[COLOUR_PAPER] = 0x123456;
        ASSERT_TRUE(loaddesignfile(design, towindowspath((templates / "DEFAULT.DTF").string()).c_str(), 1));
        EXPECT_EQ(designdefaults().colours[COLOUR_PAPER], DESIGNDEFAULTS().colours[COLOUR_PAPER]);
        EXPECT_EQ(design.getrootsheets().size(), 1u);
        const std::vector<std::string> names = librarynames();
        ASSERT_GT(names.size(), 40u);
        // The count check and the lookup by each name together mean the design's symbols are
        // exactly the library's symbols.
        EXPECT_EQ(design.symbols->count, int(names.size()));
        for (const std::string& name : names)
            EXPECT_NE((*design.symbols)[name.c_str()], nullptr) << name;
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

TEST(DefaultTemplate, ANewDesignListsTheSystemSymbolsOnTheirPagesAndPlacesAGround)
{
    // The template folder is set before withtavi and stays set for the whole run.
    TEMPLATEPATHS paths(towindowspath(templates.string()));
    // The 2D symbols' page lists the user's symbols only: the system library holds none.
    const struct {
        int mode;
        const char* item;
        bool listed;
    } pages[] = { { MODE_TERMINAL, "GROUND", true }, { MODE_SUBCIRCUIT, "INPUT", true }, { MODE_DEVICEPIN, "DEFAULT", true },
        { MODE_2DMARKER, "NODE", true }, { MODE_2DSYMBOL, "$TERGROUND", false } };
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        for (const auto& page : pages) {
            OBJSELECTOR* selector = tavi.getselector(page.mode);
            ASSERT_NE(selector, nullptr) << page.mode;
            std::vector<std::string> names;
            for (int i = 0; selector->inbounds(i); ++i)
                names.emplace_back(selector->itemname(i) ? selector->itemname(i) : "");
            EXPECT_EQ(std::find(names.begin(), names.end(), page.item) != names.end(), page.listed)
                << page.mode << ": " << ::testing::PrintToString(names);
        }

        constexpr int G = 254000;
        tavi.setmode(MODE_TERMINAL);
        tavi.getselector(MODE_TERMINAL)->set("GROUND", 0);
        const POINT drop(2 * G, 4 * G);
        dropat(tavi, EDITCMD_LEFTCLICK, POINT(0, -10 * G), drop);
        auto* ground = dynamic_cast<TERMINAL*>(getobjectlist()->last());
        ASSERT_NE(ground, nullptr);
        ASSERT_NE(ground->getsymbol(), nullptr);
        EXPECT_STREQ(ground->getsymbol()->name, "$TERGROUND");
        EXPECT_EQ(ground->getplacement().offset(), drop);
        EXPECT_STREQ(ground->getpinname(0), "GND");
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

// The page lists the terminals sorted by name; each takes the type of its kind.
TEST(DefaultTemplate, EachTerminalOfThePageIsPlacedWithTheTypeOfItsKind)
{
    TEMPLATEPATHS paths(towindowspath(templates.string()));
    const struct {
        const char* item;
        unsigned type;
    } terminals[] = { { "DEFAULT", ET_GLOBAL }, { "INPUT", ET_INPUTTERM }, { "OUTPUT", ET_OUTPUTTERM },
        { "BIDIR", ET_BIDIRTERM }, { "POWER", ET_POWERTERM }, { "GROUND", ET_POWERTERM }, { "NC", ET_NC } };
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        constexpr int G = 254000;
        for (const auto& terminal : terminals) {
            // Each terminal gets a fresh design, so last() is the terminal this pass placed.
            // GROUND and POWER both expect ET_POWERTERM.
            tavi.getdocumentserver().newdocument("ROOT.DSN");
            tavi.setmode(MODE_TERMINAL);
            tavi.getselector(MODE_TERMINAL)->set(terminal.item, 0);
            dropat(tavi, EDITCMD_LEFTCLICK, POINT(0, -10 * G), POINT(2 * G, 4 * G));
            auto* placed = dynamic_cast<TERMINAL*>(getobjectlist()->last());
            ASSERT_NE(placed, nullptr) << terminal.item;
            EXPECT_EQ(placed->gettype(), terminal.type) << terminal.item;
        }
        tavi.getdocumentserver().newdocument("ROOT.DSN");
    });
}

TEST(DefaultTemplate, TheConfigurationLoadTellsOnceWhenNoTemplateFolderHoldsIt)
{
    // A new, empty subfolder serves as a template folder that lacks DEFAULT.DTF.
    const std::filesystem::path empty = vkt::test::makeTempSubfolder("notemplate");
    const std::string lacking = towindowspath(empty.string());
    const std::string holding = towindowspath(templates.string());
    const std::string message = "Cannot locate the default template file 'DEFAULT.DTF'\nPlease check the path configuration.";
    const struct {
        std::string paths;
        size_t told;
    } cases[] = { { holding, 0 }, { " " + lacking + " ; " + holding + " ; " + lacking, 0 },
        { lacking + ";;" + lacking, 1 }, { "", 0 } };
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.paths);
            TEMPLATEPATHS paths(c.paths);
            // Records each message box's text while it lives, so every case starts counting from
            // zero.
            RECORDEDBOXES boxes;
            tavi.loadconfig(1);
            EXPECT_EQ(RECORDEDBOXES::texts.size(), c.told);
            for (const std::string& text : RECORDEDBOXES::texts)
                EXPECT_EQ(text, message);
        }
    });
    // Removes the temporary folder after all cases have run.
    std::filesystem::remove_all(empty);
}

} // namespace
