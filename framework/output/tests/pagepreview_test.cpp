/*
 * Tests PAGEPREVIEW inside a modeless "PREVIEWTEST" form whose handler countmoves counts PPN_MOVED
 * notes. The fixture gives every test the same geometry: ten page pixels to a client pixel, with
 * the drawing area starting 5 client pixels in. For example, client (75, 70) maps to page (700,
 * 650). mouse() sends messages synchronously, so each check sees the preview's state right after
 * the message was handled. Commands are called through oncommand, and menus are built with
 * makepopupmenu and read with GetMenuState.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "framework/output/pagepreview.h"
#include "framework/output/tests/outputtest.h"
#include "platform/drelm/alerts.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messageparams.h"
#include "platform/win/messages.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

namespace {

// Global because countmoves is a plain handler without captures; the fixture zeroes it for each
// test.
int movednotes = 0;

DLGCODES countmoves(FORM&, unsigned message, unsigned, long)
{
    if (message == PPN_MOVED)
        ++movednotes;
    return DLG_DEFAULT;
}

// A preview of 210 by 310 client pixels (a drawing area of 200 by 300) on a page of 2000 by 3000
// printer pixels at 100 dots per inch with margins of 100: ten page pixels to a client pixel.
// The output of 400 by 300 lies at (500, 500).
struct PagePreview : drelmtest::Started, testing::Test {
    outputtest::TEXTS texts;
    drelmtest::Factory factory;
    // Only constructed here; it is opened in the constructor body, after the factory that makes
    // its preview is set.
    FORM form { nullptr, "PREVIEWTEST", countmoves };
    PAGEPREVIEW* preview = nullptr;

    PagePreview()
    {
        movednotes = 0;
        factory.controls = [](FORM& owner, int type, HWND window, const char*) -> CONTROL* {
            return type == CTRLTYPE_PAGEPREVIEW ? new PAGEPREVIEW(owner, window, nullptr) : nullptr;
        };
        EXPECT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
        preview = dynamic_cast<PAGEPREVIEW*>(form.getctrl("PREVIEW"));
        EXPECT_NE(preview, nullptr);
        wintest::settle();
        // The forced client size of 210 by 310 gives the drawing area of 200 by 300 that every
        // expected number below rests on.
        SendMessageA(preview->gethwnd(), WM_SIZE, 0, MAKELPARAM(210, 310));
        preview->dpix = preview->dpiy = 100;
        preview->setpage(2000, 3000, 100, 100, 100, 100);
        preview->setoutputsize(500, 500, 400, 300);
    }
    ~PagePreview() override { form.end(IDCANCEL); }

    LRESULT mouse(UINT message, int x, int y, WPARAM keys = 0)
    {
        // Each coordinate is packed into 16 bits, as Windows packs mouse positions.
        return SendMessageA(preview->gethwnd(), message, keys, MAKELPARAM(WORD(x), WORD(y)));
    }
    tagPOINT output() const { return { preview->layout.outx, preview->layout.outy }; }
};

} // namespace

TEST_F(PagePreview, DraggingMovesTheOutputUntilTheMarginAndTellsTheForm)
{
    // The output's middle (700, 650) is at client (75, 70).
    mouse(WM_LBUTTONDOWN, 75, 70, MK_LBUTTON);
    // A move of (10, -10) client pixels is (100, -100) page pixels: the output goes from (500,
    // 500) to (600, 400).
    mouse(WM_MOUSEMOVE, 85, 60, MK_LBUTTON);
    EXPECT_EQ(output().x, 600);
    EXPECT_EQ(output().y, 400);
    EXPECT_GT(movednotes, 0);
    // The move asks for x 500 + 1250 = 1750 and y 500 - 700 = -200; the margins clamp these to
    // 1500 and 100.
    mouse(WM_MOUSEMOVE, 200, 0, MK_LBUTTON);
    EXPECT_EQ(output().x, 2000 - 400 - 100) << "stopped at the right margin";
    EXPECT_EQ(output().y, 100) << "stopped at the top margin";
    mouse(WM_LBUTTONUP, 200, 0);
    // No button is held, so this move is not part of a drag.
    mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(output().x, 1500) << "the drag ended with the button";
}

TEST_F(PagePreview, ALockedOutputCannotBeMovedAndItsMenuSaysSo)
{
    preview->setlocked(1);
    mouse(WM_LBUTTONDOWN, 75, 70, MK_LBUTTON);
    mouse(WM_MOUSEMOVE, 150, 150, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 150, 150);
    EXPECT_EQ(output().x, 500);
    preview->oncommand(PPM_LEFT);
    EXPECT_EQ(output().x, 500) << "positioning commands do nothing";

    HMENU menu = preview->makepopupmenu();
    for (unsigned item : { PPM_TOP, PPM_BOTTOM, PPM_LEFT, PPM_RIGHT, PPM_CENTRE, PPM_PRINTERMARGINS })
        EXPECT_TRUE(GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED) << item;
    EXPECT_TRUE(GetMenuState(menu, PPM_PRINTERMARGINS, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, PPM_NUMERIC, MF_BYCOMMAND) & MF_GRAYED);
    // GetMenuState answers -1 for an item the menu does not have.
    EXPECT_EQ(GetMenuState(menu, PPM_ZOOM100, MF_BYCOMMAND), UINT(-1)) << "no zoom items unless enabled";
    DestroyMenu(menu);
}

TEST_F(PagePreview, PositioningCommandsUseTheWorkingMargins)
{
    struct CASE {
        unsigned item;
        int printermargins;
        int x, y;
    };
    // Centring gives ((2000 - 400) / 2, (3000 - 300) / 2) = (800, 1350) in both margin modes,
    // because the margins are equal on each side.
    const CASE cases[] = {
        { PPM_TOP, 1, 500, 100 },
        { PPM_TOP, 0, 500, 0 },
        { PPM_BOTTOM, 1, 500, 3000 - 300 - 100 },
        { PPM_BOTTOM, 0, 500, 3000 - 300 },
        { PPM_LEFT, 1, 100, 500 },
        { PPM_LEFT, 0, 0, 500 },
        { PPM_RIGHT, 1, 2000 - 400 - 100, 500 },
        { PPM_RIGHT, 0, 2000 - 400, 500 },
        { PPM_CENTRE, 1, 800, 1350 },
        { PPM_CENTRE, 0, 800, 1350 },
    };
    for (const CASE& c : cases) {
        // Each case restores the margin mode and the place, because PPM_PRINTERMARGINS toggles the
        // mode and each command moves the output.
        preview->layout.setuseprintermargins(1);
        preview->setoutputsize(500, 500, 400, 300);
        if (!c.printermargins)
            preview->oncommand(PPM_PRINTERMARGINS);
        movednotes = 0;
        preview->oncommand(c.item);
        EXPECT_EQ(output().x, c.x) << c.item << " margins " << c.printermargins;
        EXPECT_EQ(output().y, c.y) << c.item << " margins " << c.printermargins;
        EXPECT_EQ(movednotes, 1);
    }
}

TEST_F(PagePreview, TheReadoutShowsThePointerInTheChosenUnit)
{
    preview->cursorwindow = form.getctrl("CURSORPOS");
    preview->metric = 0;
    // (20 - 5) × 10 = 150 page pixels, and 150 / 100 dpi = 1.5 inches.
    mouse(WM_MOUSEMOVE, 20, 20); // 150 page pixels: 1.5 inches
    EXPECT_EQ(form.getctrl("CURSORPOS")->text(), "X:1.50  Y:1.50 in");
    preview->metric = 1;
    char text[64];
    preview->cursortext({ 20, 20 }, text, sizeof text);
    // 1.5 inches × 25.4 = 38.1 mm.
    EXPECT_STREQ(text, "X: 38.1  Y: 38.1 mm");
}

TEST_F(PagePreview, TheWheelZoomsAboutTheMiddleWhenZoomIsOfferedAndTheBarsScroll)
{
    // 120 is one wheel notch; with zoom not offered, it changes nothing.
    SendMessageA(preview->gethwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(preview->layout.getzoom(), 1) << "zoom not offered";
    preview->zoomenabled = 1;
    for (int turn = 0; turn < 6; ++turn)
        SendMessageA(preview->gethwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    // Six notches up from 1 still answer 5, so the zoom stops there.
    EXPECT_EQ(preview->layout.getzoom(), 5);
    preview->oncommand(PPM_ZOOM100 + 1);
    EXPECT_EQ(preview->layout.getzoom(), 2);
    // At zoom 2 the 200 by 300 area shows 1000 by 1500 page pixels around the page's middle (1000,
    // 1500), so its corner (5, 5) is page (500, 750).
    tagPOINT corner = preview->layout.topage({ 5, 5 });
    EXPECT_EQ(corner.x, 500) << "the page's middle stays in the middle";
    EXPECT_EQ(corner.y, 750);
    HMENU menu = preview->makepopupmenu();
    EXPECT_TRUE(GetMenuState(menu, PPM_ZOOM100 + 1, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(menu);

    // The bars along the bottom and the right edge scroll; the output stays where it was.
    mouse(WM_LBUTTONDOWN, 201, 305, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 201, 305);
    EXPECT_EQ(preview->layout.topage({ 5, 5 }).x, 2000 - 1000) << "scrolled to the right end";
    mouse(WM_LBUTTONDOWN, 205, 150, MK_LBUTTON);
    mouse(WM_MOUSEMOVE, 205, 0, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 205, 0);
    EXPECT_EQ(preview->layout.topage({ 5, 5 }).y, 0) << "dragged to the top";
    EXPECT_EQ(output().x, 500);
    EXPECT_EQ(output().y, 500);

    // Two notches down from zoom 2 return to the whole page.
    SendMessageA(preview->gethwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    SendMessageA(preview->gethwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
    EXPECT_EQ(preview->layout.getzoom(), 1);
    EXPECT_EQ(preview->layout.topage({ 5, 5 }).x, 0) << "the whole page again";
}

TEST_F(PagePreview, AnOutputOffThePageIsPrintedOnlyWhenTheUserInsists)
{
    EXPECT_EQ(preview->isvalid(0), 1);
    preview->setoutputsize(-1, -1, 2500, 300);
    // With 1 it answers 0 for an output off the page and shows no warning; the next call, with 0,
    // shows the warning.
    EXPECT_EQ(preview->isvalid(1), 0);
    int previous = disablealerts(1); // the warning answers its default, Cancel
    EXPECT_EQ(preview->isvalid(0), 0);
    disablealerts(previous);
    // With the fit check off, an output off the page passes.
    preview->checkfit = 0;
    EXPECT_EQ(preview->isvalid(0), 1);
}

TEST_F(PagePreview, ThePositionDialogPlacesTheOutputAndOkKeepsIt)
{
    preview->metric = 0;
    auto run = [&](const std::function<void(FORM&)>& act, int ending) {
        drelmtest::later([&] {
            // editpreviewposition runs its dialog modally, so the queued action finds it as the
            // active window.
            auto* dialog = dynamic_cast<FORM*>(BASEWIN::fromhandle(GetActiveWindow()));
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            dialog->end(ending);
        });
        return editpreviewposition(*preview);
    };
    run(
        [&](FORM& dialog) {
            auto* own = dynamic_cast<PAGEPREVIEW*>(dialog.getctrl("PREVIEW"));
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(own->numericenabled, 0);
            // 500 page pixels / 100 dpi = 5.00 inches.
            EXPECT_EQ(dialog.getctrl("LEFT")->text(), "5.00") << "inches from the left edge";
            EXPECT_EQ(dialog.getctrl("PDIMENSIONS")->text(), "20.00 x 30.00 in");
            qobject_cast<QPushButton*>(dialog.getctrl("PBR")->getwidget())->click();
            // PBR places the output at the bottom right, against the 100-pixel margins: 1.00 inch
            // from each edge.
            EXPECT_EQ(dialog.getctrl("RIGHT")->text(), "1.00");
            EXPECT_EQ(dialog.getctrl("BOTTOM")->text(), "1.00");
        },
        IDCANCEL);
    EXPECT_EQ(output().x, 500) << "cancel keeps the caller's place";

    run(
        [&](FORM& dialog) {
            CONTROL* top = dialog.getctrl("TOP");
            top->settext("2.5");
            // DLGM_UPDATE is sent by hand so that the dialog takes in the typed text.
            SendMessageA(dialog.gethwnd(), DLGM_UPDATE, unsigned(top->getid()), 0);
            CONTROL* right = dialog.getctrl("RIGHT");
            right->settext("0"); // inside the margin: the margin wins
            SendMessageA(dialog.gethwnd(), DLGM_UPDATE, unsigned(right->getid()), 0);
            EXPECT_EQ(right->text(), "1.00");
        },
        IDOK);
    // 2.5 inches × 100 dpi = 250 page pixels from the top.
    EXPECT_EQ(output().y, 250);
    EXPECT_EQ(output().x, 2000 - 400 - 100);
    EXPECT_EQ(preview->numericenabled, 1) << "the caller keeps its own flags";
    EXPECT_EQ(preview->checkfit, 1);
}
