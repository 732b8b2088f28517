// The module as its forms' factory: every form its table gives a procedure for is one of its form
// resources, and its own control types carry their names.

#include <gtest/gtest.h>

#include <QString>

#include "platform/win/resources.h"
#include "schematic/app/tests/withtavi.h"

namespace {

// Resource type number under which the module's form resources are looked up.
constexpr WORD FORMRESOURCE = 5;

// Every procedure in built must exist; then each name in names that has a procedure must have a
// form resource of the same name. Names without a procedure are skipped.
TEST(TaviForms, EveryFormOfTheCallbackTableIsAFormOfTheModule)
{
    // The module's forms by name, as other modules and tab pages ask for them.
    const char* const names[] = { "acsw_edit", "audio_edit", "block_edit", "cfg_animate", "cfg_display",
        "comp_edit", "create_new_design", "dbg_diagnostics", "dcsw_edit", "disto_edit", "dsn_notes",
        "dsn_rails", "edit_body", "edit_mdf", "edit_packagings", "edit_props", "edit_data",
        "edit_mdf_library", "fft_edit", "freq_edit", "gen_edit", "gph_atf", "hpp_edit", "iprobe_edit",
        "label_edit", "noise_edit", "pinobj_edit", "sm_edit_gsa", "sm_edit_gsp", "sm_edit_ts", "sm_edit_ngs",
        "sm_edit_nts", "sodlg6", "tape_edit", "tool_srch", "tran_edit", "transfer_edit", "trc_edit", "verify_edit",
        "yscale_edit", "vprobe_edit", "newproject_template", "prim_text", "prop_tool", "tabbed_edit_mdf",
        "tabbed_edit_body" };
    // Those whose procedure is built.
    const char* const built[] = { "comp_edit", "hpp_edit", "create_new_design", "newproject_template",
        "edit_body", "edit_mdf", "edit_packagings", "edit_props", "edit_data", "edit_mdf_library",
        "dsn_notes", "pinobj_edit", "sm_edit_gsa", "sm_edit_gsp", "sm_edit_ts", "sm_edit_ngs", "sm_edit_nts",
        "prim_text", "prop_tool", "vprobe_edit", "iprobe_edit", "tape_edit" };
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        for (const char* name : built)
            EXPECT_NE(tavi.getdialogcbf(name), nullptr) << name;
        for (const char* name : names) {
            if (!tavi.getdialogcbf(name))
                continue;
            // Resources are looked up under the upper-case form of the name, e.g. "comp_edit" as
            // COMP_EDIT.
            const QByteArray resource = QByteArray(name).toUpper();
            EXPECT_NE(
                FindResourceA(tavi.getmoduleinstance(), resource.constData(), MAKEINTRESOURCEA(FORMRESOURCE)),
                nullptr)
                << name;
        }
        // The procedure lookup ignores case: both spellings give the same procedure.
        EXPECT_EQ(tavi.getdialogcbf("COMP_EDIT"), tavi.getdialogcbf("comp_edit"));
    });
}

// Control type numbers map to names; a number the module does not assign, such as 6 here, gives
// "UNKNOWN".
TEST(TaviForms, TheModulesControlTypesComeBeforeTheEditors)
{
    tavitest::withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        EXPECT_STREQ(tavi.getdialogctrltypename(1), "PACKAGESEL");
        EXPECT_STREQ(tavi.getdialogctrltypename(2), "PROBESEL");
        EXPECT_STREQ(tavi.getdialogctrltypename(5), "HDLEDIT");
        EXPECT_STREQ(tavi.getdialogctrltypename(179), "PAGEPREVIEW");
        EXPECT_STREQ(tavi.getdialogctrltypename(6), "UNKNOWN");
    });
}

} // namespace
