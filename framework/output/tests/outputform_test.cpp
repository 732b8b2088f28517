/*
 * Tests the print form "OP_PRINT", run by printdlghlr, with a DEMOPRINT mix-in that draws the demo
 * drawing and a PAGEPREVIEW built by the test factory. Each test sets the default printer's colour
 * mode and the settings in print.ocs, then calls run(). run() opens the form modally, acts on it
 * once it is up, and ends it with a chosen code. The checks that follow look at what the form
 * wrote back into print.ocs, the registry or the mix-in's counters. The fixture clears the
 * always-colour registry value first, so no test sees one that an earlier test stored.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>

#include "core/windows/registry.h"
#include "framework/output/outputform.h"
#include "framework/output/pagepreview.h"
#include "framework/output/tests/outputtest.h"
#include "platform/casq/printing.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/globalmemory.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/winreg.h"

using outputtest::DEMOPRINT;

namespace {

// The menu command id that the first test passes to printdlghlr as DLGM_MENUCOMMAND; it enables
// the colour box and stores the always-colour registry value.
constexpr unsigned ALWAYSCOLOUR = 208;

struct OutputForm : drelmtest::Started, testing::Test {
    DEMOPRINT print;
    outputtest::TEXTS texts;
    drelmtest::Factory factory;
    drelmtest::RecordedBoxes boxes; // the preview's hint

    OutputForm()
    {
        // Only page previews come from this factory; every other control type answers null.
        factory.controls = [](FORM& form, int type, HWND window, const char*) -> CONTROL* {
            return type == CTRLTYPE_PAGEPREVIEW ? new PAGEPREVIEW(form, window, nullptr) : nullptr;
        };
        reg_init(HKEY_CURRENT_USER, "Software\\Venthorne Electronics\\Output Form Tests");
        // The first test stores this value, so it is removed here and each test starts without it.
        reg_removevalue(nullptr, "Always Enable Printer Colour");
        print.op_printer_reset();
        // DEMOPRINT fills the settings from the demo drawing's extent through demoinitocs.
        print.op_initocs(print.ocs);
    }
    ~OutputForm() override
    {
        print.op_printer_reset();
        reg_term();
    }

    // The default printer, in colour or black and white.
    void printer(bool colour)
    {
        // ASSERT_TRUE returns from this helper on failure, so the devmode is only locked once a
        // default printer was found.
        ASSERT_TRUE(APPLNPRINT::getdefprinter(&APPLNPRINT::devnames, &APPLNPRINT::devmode));
        auto* settings = static_cast<DEVMODEA*>(GlobalLock(APPLNPRINT::devmode));
        // dmColor counts only when DM_COLOR is set in dmFields, so the flag is added before the
        // mode is written.
        settings->dmFields |= DM_COLOR;
        settings->dmColor = colour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        GlobalUnlock(APPLNPRINT::devmode);
    }

    // Runs the print form, acts on it once it is up, and answers how it ended.
    int run(const std::function<void(FORM&)>& act, int ending)
    {
        FORM form(nullptr, "OP_PRINT", printdlghlr);
        // open() blocks in the modal loop, so the action is queued to run inside that loop;
        // form.end(ending) then makes open() answer ending.
        drelmtest::later([&] {
            act(form);
            form.end(ending);
        });
        // The variadic arguments are the printer's names and mode, the mix-in, its settings, and a
        // filter of description/pattern pairs ending in null.
        return form.open(DLG_MODAL, LT_VARARGS, &APPLNPRINT::devnames, &APPLNPRINT::devmode, &print, &print.ocs,
            "Printer Files/*.prn/All Files/*.*", nullptr);
    }
};

// Installed as the message box hook so that any box the form raises answers Yes without a user.
int answeryes(HWND, const char*, const char*, UINT)
{
    return IDYES;
}

} // namespace

TEST_F(OutputForm, MonochromePrinterTurnsColourOffUntilAlwaysEnabled)
{
    printer(false);
    print.ocs.colour_bpp = 1;
    MESSAGEBOXHOOK previous = setmessageboxhook(answeryes);
    run(
        [&](FORM& form) {
            CONTROL* colour = form.getctrl("COLOURCBOX");
            ASSERT_NE(colour, nullptr);
            EXPECT_FALSE(colour->isenabled());
            EXPECT_FALSE(colour->ischecked());
            // The form cleared the requested colour depth because the printer is monochrome.
            EXPECT_EQ(print.ocs.colour_bpp, 0);
            EXPECT_NE(form.getctrl("PRINTERINFO")->text().find("Mono."), std::string::npos);
            printdlghlr(form, DLGM_MENUCOMMAND, 0, ALWAYSCOLOUR);
            EXPECT_TRUE(colour->isenabled()) << "enabled once the user insists";
        },
        IDCANCEL);
    // The previous hook is restored only after the form has closed, so the form never sees a box
    // without the hook.
    setmessageboxhook(previous);
    EXPECT_TRUE(reg_getbool(nullptr, "Always Enable Printer Colour", 0)) << "kept when the form closes";
}

TEST_F(OutputForm, ColourPrinterKeepsColourAndOkWritesTheChoicesBack)
{
    printer(true);
    print.ocs.colour_bpp = 1;
    print.ocs.scale = 2;
    int ended = run(
        [&](FORM& form) {
            EXPECT_TRUE(form.getctrl("COLOURCBOX")->isenabled());
            EXPECT_TRUE(form.getctrl("COLOURCBOX")->ischecked());
            EXPECT_EQ(form.getctrl("SCALE")->getvalue(), 2);
            // Unchecking the box before OK shows that the form writes colour_bpp from the box's
            // state, not from the value it was given.
            form.getctrl("COLOURCBOX")->check(0);
        },
        IDOK);
    EXPECT_EQ(ended, IDOK);
    EXPECT_EQ(print.ocs.colour_bpp, 0) << "the box's state on OK";
    EXPECT_EQ(print.ocs.scale, 2);
    EXPECT_GT(print.ocs.ocx, 0) << "the output centred on the page";
}

TEST_F(OutputForm, FitToPageAloneEnablesOnlyShrink)
{
    printer(true);
    print.ocs.scale = 0;
    run(
        [&](FORM& form) {
            auto* icon = qobject_cast<QLabel*>(form.getctrl("PAGEICON")->getwidget());
            EXPECT_EQ(icon->pixmap().isNull(), !form.getctrl("ORIENTATION")->isenabled())
                << "the page icon shows while the orientation can be chosen";
            CONTROL* scale = form.getctrl("SCALE");
            CONTROL* shrink = form.getctrl("ONLYSHRINK");
            EXPECT_FALSE(shrink->isenabled());
            // setvalue alone does not stand for a user's choice here; the handler is then called
            // directly with the control's id so that the form reacts.
            scale->setvalue(OCS_SCALE_FIT);
            printdlghlr(form, DLGM_COMMAND, scale->getid(), OCS_SCALE_FIT);
            EXPECT_TRUE(shrink->isenabled());
            scale->setvalue(1);
            printdlghlr(form, DLGM_COMMAND, scale->getid(), 1);
            EXPECT_FALSE(shrink->isenabled());
        },
        IDCANCEL);
}

TEST_F(OutputForm, ThePreviewShowsTheDrawingWhereTheOutputWillBePrinted)
{
    printer(true);
    print.ocs.scale = 0;
    PAGEPREVIEW* shown = nullptr;
    double centrex = 0;
    std::string hint;
    int ended = run(
        [&](FORM& form) {
            shown = dynamic_cast<PAGEPREVIEW*>(form.getctrl("PREVIEW"));
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isenabled());
            // DEMOPRINT records settings.preview on each draw, so 1 means the last draw was made
            // for the preview.
            EXPECT_EQ(print.lastpreview, 1) << "drawn for the preview";
            EXPECT_GT(shown->layout.outwidth, 0);
            EXPECT_FALSE(shown->locked);
            // A tolerance of 2 page pixels allows for rounding in the centred place.
            EXPECT_NEAR(shown->outputcentrex(),
                (shown->layout.pagewidth - shown->layout.printermargins.left - shown->layout.printermargins.right) / 2.0,
                2)
                << "settings without a place start centred";
            hint = winqt::widgetof(shown->gethwnd())->toolTip().toStdString();
            shown->oncommand(PPM_LEFT);
            // This centre is the expected ocx after OK: the place is locked by fit to page and
            // unlocked again, then the same left move gives the same centre.
            centrex = shown->outputcentrex();

            CONTROL* scale = form.getctrl("SCALE");
            scale->setvalue(OCS_SCALE_FIT);
            printdlghlr(form, DLGM_COMMAND, scale->getid(), OCS_SCALE_FIT);
            EXPECT_TRUE(shown->locked) << "fit to page fixes the place";
            scale->setvalue(0);
            printdlghlr(form, DLGM_COMMAND, scale->getid(), 0);
            EXPECT_FALSE(shown->locked);
            shown->oncommand(PPM_LEFT);
        },
        IDOK);
    EXPECT_EQ(ended, IDOK);
    EXPECT_DOUBLE_EQ(print.ocs.ocx, centrex) << "the output's centre on the page";
    EXPECT_TRUE(drelmtest::boxes().empty()) << "the preview's hint is its tip, not a box";
    EXPECT_NE(hint.find("right mouse button"), std::string::npos) << hint;
}

TEST_F(OutputForm, WithoutAPrinterThereIsNoPreview)
{
    FORM form(nullptr, "OP_PRINT", printdlghlr);
    drelmtest::later([&] {
        EXPECT_FALSE(form.getctrl("PREVIEW")->isenabled());
        form.end(IDCANCEL);
    });
    // An export's arguments: no printer, no mix-in.
    form.open(DLG_MODAL, LT_VARARGS, nullptr, nullptr, nullptr, &print.ocs, "Printer Files/*.prn", nullptr);
    EXPECT_EQ(print.draws, 0);
}
