// The bit editor: the pattern's edits as a table, then the control driven by synthetic mouse and
// keys on its own form, and the pattern page's Edit button opening it through the form factory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drelm/alerts.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/messageparams.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "schematic/simdialogs/generator/bitedit.h"
#include "schematic/simdialogs/generator/bitpattern.h"
#include "schematic/simdialogs/generator/tests/gendialog.h"

using namespace drelmtest;
using namespace gentest;
using namespace tavi;

namespace {

TEST(BitPattern, SettingMovingAndDeletingBits)
{
    // Each row runs on a fresh pattern with a limit of 8. Afterwards the row checks the result,
    // the changed flag, and that undo restores the starting text exactly when something changed.
    enum ACTION { SET, MOVE, DELETE, CLEAR };
    const struct {
        const char* what;
        const char* before;
        ACTION action;
        int first, second; // the bit and character, or the edge's boundaries
        BITPATTERN::CLIPANSWER answer;
        const char* after;
        bool changed;
    } cases[] = {
        { "a bit past the end fills the gap with the last bit", "HL", SET, 4, 'h', BITPATTERN::CLIP, "HLLLh",
            true },
        { "the first bit of an empty pattern fills with itself", "", SET, 3, 'L', BITPATTERN::CLIP, "LLLL",
            true },
        { "the same character changes nothing", "HL", SET, 1, 'L', BITPATTERN::CLIP, "HL", false },
        { "a bit beyond the limit is refused", "HL", SET, 8, 'H', BITPATTERN::CLIP, "HL", false },
        { "an edge moved right fills with the bit before it", "LLHH", MOVE, 2, 4, BITPATTERN::CLIP, "LLLLHH",
            true },
        { "the first edge fills with the initial level", "HH", MOVE, 0, 2, BITPATTERN::CLIP, "FFHH", true },
        { "an edge moved left deletes the bits between", "LLLHH", MOVE, 3, 1, BITPATTERN::CLIP, "LHH", true },
        { "bits pushed past the limit are clipped", "LLLLLLHH", MOVE, 6, 7, BITPATTERN::CLIP, "LLLLLLLH",
            true },
        { "or the edge moves as far as none is lost", "LLLLLHH", MOVE, 5, 7, BITPATTERN::MAXIMUM, "LLLLLLHH",
            true },
        { "or nothing moves", "LLLLLHH", MOVE, 5, 7, BITPATTERN::CANCEL, "LLLLLHH", false },
        { "a bit deleted", "HLH", DELETE, 1, 0, BITPATTERN::CLIP, "HH", true },
        { "the last bit deleted shortens it by one", "HLH", DELETE, 2, 0, BITPATTERN::CLIP, "HL", true },
        { "past the end nothing is deleted", "HLH", DELETE, 3, 0, BITPATTERN::CLIP, "HLH", false },
        { "cleared", "HLH", CLEAR, 0, 0, BITPATTERN::CLIP, "", true },
    };
    for (const auto& c : cases) {
        BITPATTERN pattern;
        pattern.setlimit(8);
        pattern.settext(c.before);
        int asked = 0;
        // Stands in for the question about lost bits: it records how many bits would be lost and
        // gives the row's answer.
        const auto ask = [&](int lost) {
            asked = lost;
            return c.answer;
        };
        const bool changed = c.action == SET ? pattern.setbit(c.first, char(c.second))
            : c.action == MOVE               ? pattern.moveedge(c.first, c.second, ask)
            : c.action == DELETE             ? pattern.deletebit(c.first)
                                             : pattern.clear();
        EXPECT_EQ(pattern.text(), c.after) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_EQ(pattern.undo(), c.changed) << c.what << ": only a change is saved";
        EXPECT_EQ(pattern.text(), c.before) << c.what;
        // The question must come for the MAXIMUM and CANCEL rows and for the clipped one. Moving
        // the edge of "LLLLLLHH" from 6 to 7 would make 9 bits out of 8, so 1 is lost.
        if (c.answer != BITPATTERN::CLIP || std::string(c.what).find("clipped") != std::string::npos) {
            EXPECT_GT(asked, 0) << c.what;
        }
    }
}

TEST(BitEditor, TheMouseAndKeysDrawMoveDeleteAndUndoBits)
{
    Started started;
    RecordedBoxes recorded;
    CONTROLS factory;
    // The form is opened modeless; its arguments are the limit and an empty pattern.
    FORM form(nullptr, "cfg_bitedit", static_cast<IFORMHANDLER*>(nullptr));
    // The control's text "*" takes the limit and the pattern from the form's arguments.
    const int limit = 100;
    ASSERT_EQ(form.open(DLG_MODELESS, LT_VARARGS, &limit, ""), 1);
    auto* editor = dynamic_cast<BITEDIT*>(form.getctrl("BITEDIT"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->pattern.getlimit(), 100);
    const HWND window = editor->gethwnd();
    // The pixel is packed into lParam, and the key flags go in wParam.
    const auto send = [&](UINT message, tagPOINT at, WPARAM keys = 0) {
        SendMessageA(window, message, keys, MAKELPARAM(at.x, at.y));
    };
    const auto click = [&](int bit, char level, WPARAM keys = 0) {
        send(WM_LBUTTONDOWN, editor->cellpixel(bit, level), MK_LBUTTON | keys);
        send(WM_LBUTTONUP, editor->cellpixel(bit, level), keys);
    };

    // Bit 10 of an empty pattern: eleven bits of the level clicked.
    click(10, 'H');
    // Bit 10 of an empty pattern fills bits 0 to 10 with the level clicked.
    EXPECT_STREQ(editor->getpattern(), "HHHHHHHHHHH");
    // With Shift weak; a drag paints every bit it passes.
    send(WM_LBUTTONDOWN, editor->cellpixel(2, 'L'), MK_LBUTTON | MK_SHIFT);
    send(WM_MOUSEMOVE, editor->cellpixel(4, 'L'), MK_LBUTTON | MK_SHIFT);
    send(WM_LBUTTONUP, editor->cellpixel(4, 'L'), MK_SHIFT);
    // With Shift the level is weak and shows in lower case; bits 2 through 4 are painted.
    EXPECT_STREQ(editor->getpattern(), "HHlllHHHHHH");
    click(6, 'F');
    EXPECT_STREQ(editor->getpattern(), "HHlllHFHHHH");
    // A right click deletes the bit under it; with Ctrl it asks to remove all, and no keeps them.
    send(WM_RBUTTONUP, editor->cellpixel(0, 'H'));
    // Deleting bit 0 shifts the rest left by one.
    EXPECT_STREQ(editor->getpattern(), "HlllHFHHHH");
    send(WM_RBUTTONUP, editor->cellpixel(0, 'H'), MK_CONTROL);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, "Remove all bits?");
    // The recorded box gets a no, so the pattern stays unchanged.
    EXPECT_STREQ(editor->getpattern(), "HlllHFHHHH");
    // Ctrl+Z takes back the changes one at a time.
    SendMessageA(window, WM_CHAR, 26, 0);
    // Undo puts back the bit deleted by the right click.
    EXPECT_STREQ(editor->getpattern(), "HHlllHFHHHH");

    // Seventeen changes: undo reaches back sixteen of them.
    editor->setpattern("", 100);
    for (int bit = 0; bit < 17; ++bit)
        click(bit, bit % 2 ? 'L' : 'H');
    for (int i = 0; i < 20; ++i)
        SendMessageA(window, WM_CHAR, 26, 0);
    // The 20 undos stop at the limit of 16, leaving the result of the first click.
    EXPECT_STREQ(editor->getpattern(), "H") << "the first change stays";

    // An edge dragged five bits right on a full pattern asks about the five bits it would push
    // out; Maximum (the default while alerts are off) keeps the length.
    editor->setpattern((std::string(50, 'L') + std::string(50, 'H')).c_str(), 100);
    disablealerts(1);
    // Alert text goes to stderr while alerts are disabled, so stderr is captured to check the
    // question.
    testing::internal::CaptureStderr();
    send(WM_LBUTTONDOWN, editor->edgepixel(50), MK_LBUTTON);
    send(WM_MOUSEMOVE, editor->edgepixel(55), MK_LBUTTON);
    send(WM_LBUTTONUP, editor->edgepixel(55));
    const std::string said = testing::internal::GetCapturedStderr();
    disablealerts(0);
    EXPECT_NE(said.find("This operation will clip the 5 bits from the waveform!"), std::string::npos) << said;
    // Maximum moves the edge only as far as no bit is lost, which on a full pattern is not at all.
    EXPECT_EQ(std::string(editor->getpattern()), std::string(50, 'L') + std::string(50, 'H'));
    form.end(IDCANCEL);
}

TEST(BitEditor, ThePatternPagesEditButtonEditsItsPattern)
{
    Started started;
    drelmtest::Factory factory;
    BITEDIT* made = nullptr;
    // The factory passes every control through and keeps the bit editor it makes, so the queued
    // checks can reach it.
    factory.controls = [&made](FORM& form, int type, HWND window, const char*) {
        CONTROL* control = makegeneratorcontrol(form, type, window);
        if (auto* editor = dynamic_cast<BITEDIT*>(control))
            made = editor;
        return control;
    };
    GENERATOREDIT values = generator(188, "INIT=LOW\nSTART=0\nMARK=1m\nSPACE=1m\nCOUNT=3\nPATTERN=HLH\n");
    edit(values, [&made](const GENFORM& form) {
        // The checks are queued because the Edit click returns only after the editor form has
        // closed, which the PATTERN check after it relies on.
        drelmtest::later([&made] {
            QWidget* editing = nullptr;
            wintest::turnuntil(
                [&] { return made && (editing = GENFORM::visible("cfg_bitedit")) != nullptr; });
            ASSERT_TRUE(editing);
            EXPECT_STREQ(made->getpattern(), "HLH");
            // Bit 4 of "HLH" fills bit 3 with the last bit, H, and sets bit 4 to L, giving
            // "HLHHL".
            const tagPOINT at = made->cellpixel(4, 'L');
            SendMessageA(made->gethwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            SendMessageA(made->gethwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
            editing->window()->findChild<QAbstractButton*>("OK")->click();
        });
        form.click("EDITBITS");
        EXPECT_EQ(form.text("PATTERN"), "HLHHL");
        form.ok();
    });
    // The edited pattern is also what OK writes into the properties.
    EXPECT_EQ(property(values.properties, "PATTERN"), "HLHHL");
}

} // namespace
