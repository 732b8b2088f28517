// Under a real X server (Xvfb): the print form with its page preview of the demo drawing fitted
// to the page; the form is grabbed as the artifact named by
// VKT_SCREENSHOT_PATH and checked for the page, its margins and the output's frame.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "framework/output/outputform.h"
#include "framework/output/pagepreview.h"
#include "framework/output/tests/outputtest.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "platform/win/window.h"

TEST(XvfbScreenshot, ThePrintFormPreviewsThePage)
{
    // Pixel checks need a real X display, so any other Qt platform fails the test at once.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    drelmtest::Started started;
    outputtest::TEXTS texts;
    drelmtest::RecordedBoxes boxes;
    drelmtest::Factory factory;
    factory.controls = [](FORM& form, int type, HWND window, const char*) -> CONTROL* {
        // Only control type 179 becomes a real `PAGEPREVIEW`; every other control type gets null
        // from this factory.
        return type == CTRLTYPE_PAGEPREVIEW ? new PAGEPREVIEW(form, window, nullptr) : nullptr;
    };
    outputtest::DEMOPRINT print;
    print.op_initocs(print.ocs);
    // Fit-to-page scaling, which the form shows by locking the preview.
    print.ocs.scale = OCS_SCALE_FIT;
    ASSERT_TRUE(APPLNPRINT::getdefprinter(&APPLNPRINT::devnames, &APPLNPRINT::devmode));

    FORM form(nullptr, "OP_PRINT", printdlghlr);
    // Modeless, so the test runs on while the form is shown; `open` must answer 1.
    ASSERT_EQ(form.open(DLG_MODELESS, LT_VARARGS, &APPLNPRINT::devnames, &APPLNPRINT::devmode, &print, &print.ocs,
                  "Printer Files/*.prn/All Files/*.*", nullptr),
        1);
    SetWindowPos(form.gethwnd(), nullptr, 40, 40, 640, 700, SWP_NOZORDER);
    auto* preview = dynamic_cast<PAGEPREVIEW*>(form.getctrl("PREVIEW"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->locked);
    wintest::settle();
    // A condition that is never true keeps events turning for the full 800 so that painting
    // finishes before the grab.
    wintest::turnuntil([] { return false; }, 800);

    wintest::SCREENSHOT shot(form.gethwnd());
    EXPECT_TRUE(shot.saved);
    const PAGELAYOUT& layout = preview->layout;
    tagPOINT corner = layout.toclient({ layout.outx, layout.outy });
    // Two pixels below the output's top-left corner lies on its black frame.
    EXPECT_EQ(shot.at(preview->gethwnd(), corner.x, corner.y + 2), QColor(0, 0, 0)) << "the output's frame";
    int below = layout.outy + layout.outheight;
    // Halfway between the output's bottom edge and the page's bottom edge, centred horizontally,
    // is bare paper.
    tagPOINT blank = layout.toclient({ layout.pagewidth / 2, (below + layout.pageheight) / 2 });
    tagPOINT margin = layout.toclient({ layout.pagewidth - layout.printermargins.right, layout.pageheight / 2 });
    EXPECT_EQ(shot.at(preview->gethwnd(), blank.x, blank.y), QColor(255, 255, 255)) << "the paper";
    // The grey margin strip is checked only when the printer has a right margin.
    if (layout.printermargins.right > 0) {
        EXPECT_EQ(shot.at(preview->gethwnd(), margin.x, margin.y), QColor(0xC0, 0xC0, 0xC0)) << "the margin";
    }
    form.end(IDCANCEL);
    // Resets the printer selection so later tests start without it.
    print.op_printer_reset();
}
