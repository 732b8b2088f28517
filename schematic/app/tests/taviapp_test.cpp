/*
 * Checks the schematic module as a loaded library: its name lookup and the delete export, the ids
 * queryinterface maps to its servers, its starting values, settings kept in the registry, and
 * sheet colours taken from the design defaults. Each test runs its lambda inside withtavi, which
 * loads the module first and unloads it afterwards. The settings test relies on that order: it
 * writes the registry before loading and reads it back after unloading.
 */
#include "schematic/app/taviapp.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/appln/tests/testprocess.h"
#include "platform/casq/styles.h"
#include "platform/win/modules.h"
#include "schematic/app/clips/taviclips.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/netserver/tavinetserver.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/design/designdefaults.h"
#include "schematic/app/tests/storedsettings.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/app/tools/tavitools.h"

namespace {

using appltest::TESTPROCESS;

using tavitest::storeddword;
using tavitest::storedword;
using tavitest::withtavi;

TEST(TaviModule, LoadsByNameAndItsDeleteExportTakesNull)
{
    withtavi([](TESTPROCESS& process, TAVIAPP& tavi) {
        EXPECT_STREQ(tavi.getapplnname(), "TAVI");
        EXPECT_EQ(process.findmodule("TAVI"), static_cast<APPLNMODULE*>(&tavi));
        HMODULE library = GetModuleHandleA("TAVI");
        ASSERT_NE(library, nullptr);
        // The export is found by name in the loaded library. Calling it with null must simply
        // return.
        auto destroy = reinterpret_cast<void (*)(APPLNMODULE*)>(GetProcAddress(library, "deletemoduleinstance"));
        ASSERT_NE(destroy, nullptr);
        destroy(nullptr);
    });
}

TEST(TaviModule, QueryInterfaceAnswersEachServerByItsIdAndTheBaseForTheRest)
{
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        // Each expected pointer is cast to its interface so it equals the subobject address
        // queryinterface hands back.
        const struct {
            unsigned id;
            IMODULE* expected;
        } table[] = {
            { 0, static_cast<IWINDOWMODULE*>(&tavi) },
            { 3, static_cast<IDOCSERVER*>(&tavi.getdocumentserver()) },
            { 7, static_cast<INETSERVER*>(&tavi.getnetserver()) },
            { 12, static_cast<IDEBUGHOST*>(&tavi.getrun()) },
            { 13, static_cast<IDEBUGTARGET*>(&tavi.getrun()) },
            { 21, static_cast<IADISERVER*>(&tavi.gettools()) },
            { 30, static_cast<ILEGACYINFO*>(&tavi.getdocumentserver()) },
            { 31, static_cast<ICLIPSERVER*>(&tavi.getclips()) },
            { 32, tavi.APPLNMODULE::queryinterface(24) }, // the automation object of both ids
            { 38, static_cast<IITEMRENDERER*>(&tavi.gettools()) },
            { 41, static_cast<IREPORTGENERATOR*>(&tavi.gettools()) },
        };
        for (const auto& row : table)
            EXPECT_EQ(tavi.queryinterface(row.id), row.expected) << "id " << row.id;
        // Ids not in the table fall back to APPLNMODULE's answer, including 24, which id 32
        // shares.
        for (unsigned id : { 1u, 2u, 6u, 14u, 24u, 37u, 42u, 300u })
            EXPECT_EQ(tavi.queryinterface(id), tavi.APPLNMODULE::queryinterface(id)) << "id " << id;
        // Every server answers as the module does.
        IMODULE* servers[] = { static_cast<IDOCSERVER*>(&tavi.getdocumentserver()),
            static_cast<INETSERVER*>(&tavi.getnetserver()), static_cast<IREPORTGENERATOR*>(&tavi.gettools()),
            static_cast<ICLIPSERVER*>(&tavi.getclips()), static_cast<IDEBUGHOST*>(&tavi.getrun()),
            static_cast<IDEBUGTARGET*>(&tavi.getrun()) };
        // The document server must supply wizard pages.
        EXPECT_NE(static_cast<IDOCSERVER*>(&tavi.getdocumentserver())->getwizardpages(), nullptr);
        // Asking any server for id 7 must give the module's single net server.
        for (IMODULE* server : servers)
            EXPECT_EQ(server->queryinterface(7), static_cast<INETSERVER*>(&tavi.getnetserver()));
    });
}

TEST(TaviModule, StartsWithItsSnapChoicesTheMasterSheetShownAndTheSimulationHost)
{
    withtavi([](TESTPROCESS& process, TAVIAPP& tavi) {
        const int snaps[] = { 25400, 127000, 254000, 1270000 };
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tavi.getsnap(i), snaps[i]);
        EXPECT_EQ(tavi.getrds(), 1);
        EXPECT_EQ(tavi.getautorouter(), 1);
        // The debug host is interface 14 of the ZMVDEBUG module, which the process finds beside
        // the tests.
        EXPECT_EQ(static_cast<IMODULE*>(tavi.getdebughost()), process.getmoduleinterface("ZMVDEBUG", 14))
            << "ZMVDEBUG beside the tests";
        EXPECT_NE(tavi.getdebughost(), nullptr);
    });
}

TEST(TaviModule, SettingsAreReadFromTheRegistryAndWhatChangedIsWrittenBack)
{
    // Written before loading so the module reads them at startup. They stay for later tests in the
    // same run.
    storedword("RDS", 0);
    storedword("Snap", 1);
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        EXPECT_EQ(tavi.getrds(), 0);
        EXPECT_EQ(tavi.geteditstatus().snapindex, 1);
        // The change is made in memory only. The next check shows unloading wrote it back, and a
        // fresh load reads 3.
        tavi.geteditstatus().snapindex = 3;
    });
    EXPECT_EQ(storeddword("Snap"), 3u) << "saved when the module was unloaded";
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) { EXPECT_EQ(tavi.geteditstatus().snapindex, 3); });
}

} // namespace

TEST(TaviModule, TheSheetTakesThePaperHighlightWorkAreaAndWorldBoxColoursOfTheDesign)
{
    withtavi([](TESTPROCESS&, TAVIAPP& tavi) {
        DESIGNDEFAULTS& defaults = designdefaults();
        // The defaults are shared with later tests, so a copy is restored at the end.
        const DESIGNDEFAULTS kept = defaults;
        defaults.colours[COLOUR_PAPER] = 0x102030;
        defaults.colours[COLOUR_HIGHLIGHT] = 0x405060;
        defaults.colours[COLOUR_WORLDBOX] = 0x708090;
        defaults.colours[COLOUR_WORKAREA] = 0x0A0B0C;
        // Each design colour is distinct, so a swapped mapping fails. Paper maps to background,
        // work area to view box, highlight to highlight, and world box to border.
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BACKGROUND), 0x102030u);
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_VIEWBOX), 0x0A0B0Cu) << "the view's area in the overview";
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_HIGHLIGHT), 0x405060u);
        EXPECT_EQ(tavi.getcolour(APPLNCOLOUR_BORDER), 0x708090u);
        defaults = kept;
    });
}
