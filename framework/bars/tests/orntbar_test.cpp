/*
 * Tests the orientation bar through its window messages. They check each rotate and mirror command
 * against a table of stored angles, the images chosen by tag and mirror flags, and how the angle
 * box parses input on Return and on losing focus. They also check the box's place in the toolbar,
 * its hint and its width when docked upright. The fixture installs a 20-image strip, makes a
 * top-level parent at 96 dots per inch and records message boxes instead of showing them.
 */
#include "framework/bars/orntbar.h"

#include <QLineEdit>

#include "framework/bars/barmessages.h"
#include "framework/bars/tests/bartest.h"
#include "platform/drelm/form.h"
#include "platform/drelm/fptedit.h"
#include "platform/win/messagebox.h"
#include "platform/win/monitors.h"

using namespace bartest;
using namespace wintest;

namespace {

// The error boxes shown while it lives, each answered with IDOK.
struct ERRORBOXES {
    // The hook is swapped in for this object's lifetime and the earlier one put back; the texts
    // live in one static vector, so the fixture clears it on each start.
    ERRORBOXES() { previous = setmessageboxhook(record); }
    ~ERRORBOXES() { setmessageboxhook(previous); }
    static int record(HWND, const char* text, const char*, UINT)
    {
        texts().emplace_back(text);
        return IDOK;
    }
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> shown;
        return shown;
    }
    MESSAGEBOXHOOK previous;
};

struct OrientationBarTest : testing::Test {
    OrientationBarTest()
    {
        bitmaps.add("tb_ornts", strip(20, 16)).install();
        parent.hwnd = toplevel(100, 100, 500, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ERRORBOXES::texts().clear();
    }
    ORNTBAR* make(int rightangles)
    {
        auto* bar = new ORNTBAR(&parent, 0x2030, rightangles);
        bar->resize();
        ShowWindow(bar->gethwnd(), SW_SHOW);
        return bar;
    }
    FPTEDIT* box(ORNTBAR* bar)
    {
        // The angle box is the bar's child with ID 1.
        return dynamic_cast<FPTEDIT*>(BASEWIN::fromhandle(GetDlgItem(bar->gethwnd(), 1)));
    }
    // Types the text into the angle box and presses Return there.
    void enter(ORNTBAR* bar, const char* text)
    {
        box(bar)->settext(text);
        // Return reaches the bar as DLGM_KEY, with control ID 1 in the low word and 13 in the high
        // word.
        SendMessageA(bar->gethwnd(), DLGM_KEY, MAKEWPARAM(1, 13), 0);
    }

    FreshQt fresh;
    SCREENAT screen { 96 };
    BITMAPS bitmaps;
    ERRORBOXES boxes;
    BASEHWND parent;
};

TEST_F(OrientationBarTest, EachButtonTurnsOrMirrorsTheStoredOrientation)
{
    ORNTBAR* bar = make(0);
    // Angles are in tenths of a degree. In the table, 0x110 to 0x113 set 0, 90, 180 and -90
    // degrees; 0x114 and 0x115 turn by plus and minus 90, with 3600 wrapping to 0; 0x116 and 0x117
    // negate the angle while toggling mirror bits 1 and 2, so 900 with mirror 1 under 0x117 gives
    // -900 with mirror 3.
    struct Case {
        short angle;
        short mirror;
        unsigned command;
        short newangle;
        short newmirror;
    } cases[] = {
        { 2700, 0, 0x114, 0, 0 },
        { 0, 0, 0x115, -900, 0 },
        { -1800, 0, 0x114, -900, 0 },
        { 900, 0, 0x116, -900, 1 },
        { 900, 1, 0x117, -900, 3 },
        { 450, 2, 0x117, -450, 0 },
        { 450, 0, 0x110, 0, 0 },
        { 0, 0, 0x111, 900, 0 },
        { 0, 0, 0x112, 1800, 0 },
        { 0, 0, 0x113, -900, 0 },
    };
    for (const Case& c : cases) {
        bar->setornt(CTS(POINT { 0, 0 }, c.angle, c.mirror));
        received().clear();
        SendMessageA(bar->gethwnd(), WM_COMMAND, c.command, 77);
        EXPECT_EQ(bar->rot(), c.newangle) << c.angle << " " << std::hex << c.command;
        EXPECT_EQ(bar->mir(), c.newmirror) << c.angle << " " << std::hex << c.command;
        auto changes = messagesof(WM_COMMAND);
        // Each change posts exactly one ORNTBAR_CHANGED, carrying the lParam the command came
        // with, here 77.
        ASSERT_EQ(changes.size(), 1u) << std::hex << c.command;
        EXPECT_EQ(changes[0].wParam, ORNTBAR_CHANGED);
        EXPECT_EQ(changes[0].lParam, 77);
        EXPECT_EQ(bar->edit(), ORNTBAR_CHANGED);
    }
    SendMessageA(bar->gethwnd(), WM_COMMAND, 0x110, 0);
    received().clear();
    SendMessageA(bar->gethwnd(), WM_COMMAND, 0x110, 0);
    EXPECT_EQ(messagesof(WM_COMMAND).size(), 0u) << "no change, no message";
    SendMessageA(bar->gethwnd(), WM_COMMAND, 0x345, 0);
    EXPECT_EQ(bar->edit(), 0x345) << "another command only becomes the last";
    EXPECT_TRUE(messagesof(WM_COMMAND).empty());

    // The mirror buttons show the mirror flags; a rotation button held by the bar its quadrant.
    bar->setornt(CTS(POINT { 0, 0 }, 0, 3));
    EXPECT_TRUE(SendMessageA(bar->gettoolbar(), TB_ISBUTTONCHECKED, 0x116, 0));
    EXPECT_TRUE(SendMessageA(bar->gettoolbar(), TB_ISBUTTONCHECKED, 0x117, 0));
    bar->addbuttons(2, 0x112, 1);
    bar->setornt(CTS(POINT { 0, 0 }, 1800, 0));
    EXPECT_TRUE(SendMessageA(bar->gettoolbar(), TB_ISBUTTONCHECKED, 0x112, 0));
    EXPECT_FALSE(SendMessageA(bar->gettoolbar(), TB_ISBUTTONCHECKED, 0x116, 0));
    EXPECT_EQ(bar->cts(), CTS(POINT { 0, 0 }, 1800, 0));
}

TEST_F(OrientationBarTest, ImagesFollowTheMirrorFlagsAndTheTag)
{
    ORNTBAR* bar = make(0);
    // A tag of 1 moves rotation images by 6 and mirror images by 4, and a set mirror bit adds 2
    // more: 0x116 with tag 1 and bit 1 gives 12 + 4 + 2 = 18, and a command with no image gives
    // -1.
    struct Case {
        int tag;
        short mirror;
        unsigned command;
        int image;
    } cases[] = {
        { 0, 0, 0x114, 4 },
        { 0, 0, 0x115, 5 },
        { 1, 0, 0x114, 10 },
        { 0, 0, 0x116, 12 },
        { 0, 1, 0x116, 14 },
        { 1, 1, 0x116, 18 },
        { 0, 0, 0x117, 13 },
        { 0, 2, 0x117, 15 },
        { 1, 2, 0x117, 19 },
        { 0, 0, 0x11E, -1 },
    };
    for (const Case& c : cases) {
        bar->settag(c.tag);
        bar->setmir(c.mirror);
        EXPECT_EQ(bar->getbitmap(c.command), c.image)
            << c.tag << " " << c.mirror << " " << std::hex << c.command;
    }
    bar->settag(1);
    bar->setmir(2);
    NMTBDISPINFOA request {};
    request.hdr = NMHDR { bar->gettoolbar(), 0, TBN_GETDISPINFOA };
    request.dwMask = TBNF_IMAGE;
    request.idCommand = 0x117;
    // The bar gives the same answer to the toolbar's TBN_GETDISPINFOA request when it arrives as
    // WM_NOTIFY.
    SendMessageA(bar->gethwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(request.iImage, 19) << "the toolbar asks the bar for its images";
}

TEST_F(OrientationBarTest, TheAngleBoxTakesAnyAngleOnReturnUnlessOnlyRightAnglesCount)
{
    ORNTBAR* bar = make(0);
    received().clear();
    enter(bar, "45");
    EXPECT_EQ(bar->rot(), 450);
    EXPECT_EQ(box(bar)->text(), "45\xC2\xB0");
    auto changes = messagesof(WM_COMMAND);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].wParam, ORNTBAR_CHANGED);
    EXPECT_EQ(changes[0].lParam, 0);
    // -45 degrees is stored as 315 degrees, 3150 tenths.
    enter(bar, "-45");
    EXPECT_EQ(bar->rot(), 3150) << "normalized";
    enter(bar, "12.34");
    EXPECT_EQ(bar->rot(), 123) << "tenths, truncated";
    // Each refused entry raises one error box and puts the stored angle back into the box.
    for (const char* bad : { "abc", "99999" }) {
        enter(bar, bad);
        EXPECT_EQ(bar->rot(), 123) << bad;
        EXPECT_EQ(box(bar)->text(), "12.3\xC2\xB0") << "refused text gives way to the stored angle";
    }
    EXPECT_EQ(ERRORBOXES::texts(), (std::vector<std::string> { "Invalid Angle", "Invalid Angle" }));
    // Left by the focus, refused text is reported once, not at every later loss of the focus.
    box(bar)->settext("gg");
    // Two focus losses with the same refused text raise only one more box, three in all.
    for (int i = 0; i < 2; ++i)
        SendMessageA(bar->gethwnd(), WM_COMMAND, MAKEWPARAM(1, EN_KILLFOCUS),
            reinterpret_cast<LPARAM>(box(bar)->gethwnd()));
    EXPECT_EQ(ERRORBOXES::texts().size(), 3u);
    EXPECT_EQ(bar->rot(), 123);

    SendMessageA(bar->gethwnd(), DLGM_RESET, 1, 0);
    EXPECT_EQ(bar->cts(), ZEROCTS) << "a double click resets";

    // With right angles only, 45 is turned away without changing the angle, while 270 is taken.
    ORNTBAR* right = make(1);
    enter(right, "45");
    EXPECT_EQ(right->rot(), 0) << "only right angles are stored";
    EXPECT_EQ(box(right)->text(), "0\xC2\xB0") << "the box shows the stored angle again";
    enter(right, "270");
    EXPECT_EQ(right->rot(), 2700);
}

TEST_F(OrientationBarTest, TheAngleBoxSitsInItsSlotAndNamesItsHint)
{
    ORNTBAR* bar = make(0);
    // Item 2 is the slot the box sits in and item 3 the gap after it; the box is inset 3 pixels
    // from the slot's top left and is 5 pixels narrower, 23 in a 28-pixel slot.
    RECT slot {};
    SendMessageA(bar->gettoolbar(), TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&slot));
    EXPECT_GE(slot.right - slot.left, 28);
    RECT gap {};
    SendMessageA(bar->gettoolbar(), TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&gap));
    EXPECT_EQ(gap.right - gap.left, 6);
    RECT placed {};
    GetWindowRect(box(bar)->gethwnd(), &placed);
    MapWindowPoints(nullptr, bar->gettoolbar(), reinterpret_cast<tagPOINT*>(&placed), 2);
    EXPECT_EQ(placed.left, slot.left + 3);
    EXPECT_EQ(placed.top, slot.top + 3);
    EXPECT_EQ(placed.right - placed.left, slot.right - slot.left - 5);

    received().clear();
    // A hint for control 1 goes on to the parent as WM_COMMANDHINT, keeping the box's handle and
    // carrying the command pair the bar gives it.
    SendMessageA(
        bar->gethwnd(), WM_COMMANDHINT, reinterpret_cast<WPARAM>(box(bar)->gethwnd()), MAKELPARAM(1, 0));
    auto hints = messagesof(WM_COMMANDHINT);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(hints[0].wParam), box(bar)->gethwnd());
    EXPECT_EQ(hints[0].lParam, MAKELPARAM(0x118, 0x120));
}

// Docked upright, the bar is as wide as the angle box needs to show its widest angle whole: a box
// narrower than its text showed only the text's end ("0°" for 90, 180 and 270).
TEST_F(OrientationBarTest, UprightTheAngleBoxShowsTheWholeAngle)
{
    TESTFRAME test;
    auto* bar = new ORNTBAR(&test.frame, 0x2030, 0);
    // Attached to rebar 2, the bar turns upright, and at 180 degrees the box's text has to fit
    // whole.
    test.frame.attach(bar, 2, 0);
    ASSERT_TRUE(bar->isvertical());
    bar->setornt(CTS(POINT { 0, 0 }, 1800, 0));
    auto* line = qobject_cast<QLineEdit*>(box(bar)->getwidget());
    ASSERT_NE(line, nullptr);
    // The line edit keeps two pixels clear on either side of its text.
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()) + 4, line->contentsRect().width())
        << line->text().toStdString();
}

} // namespace
