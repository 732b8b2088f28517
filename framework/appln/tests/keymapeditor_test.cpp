/*
 * Drives the keyboard-map editor form, opened modeless inside a test process whose command table
 * and key map come from the test program's own resources. withtables starts the process, loads
 * both tables, routes message boxes to recordbox and hands the script the process and its key
 * translator. EDITORRUN then plays the user's choices by setting a control and notifying the form
 * as that control would. The tests check which contexts and commands are offered, assigning and
 * removing keys, and bindings that cannot be changed. They also cover mnemonic markers in the list
 * and what Cancel and OK do to the map and the registry.
 */
#include "framework/appln/keymapeditor.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "framework/menus/menu.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/messagebox.h"
#include "platform/win/rc/keycodes.h"

namespace {

using appltest::TESTPROCESS;

// Key codes as the editor's KEY control holds them: the Ctrl flag ORed with the letter.
constexpr unsigned long CTRL_P = KEY_CTRL | 'P';
constexpr unsigned long CTRL_K = KEY_CTRL | 'K';
constexpr unsigned long CTRL_L = KEY_CTRL | 'L';

// Texts of the message boxes shown, in order; answer is the reply each box gets, and withtables
// resets both before each script.
std::vector<std::string> boxes;
int answer = IDYES;

int recordbox(HWND, const char* text, const char*, UINT)
{
    boxes.emplace_back(text);
    return answer;
}

// The editor open modeless over the process's table with the module contexts of the tests; the
// user's steps are told to its callback as the form tells them.
struct EDITORRUN {
    // Holds only a reference, so the form must outlive this object.
    explicit EDITORRUN(FORM& editor)
        : form(editor)
    {
    }
    void choosecontext(int index)
    {
        // Setting the value alone does not run the handler, so a DLGM_UPDATE notice carries the
        // control's id and the new value, as a real change would.
        form.getctrl("CTXS")->setvalue(index);
        form.notify(DLGM_UPDATE, static_cast<unsigned>(form.getctrlid("CTXS")), index);
    }
    void choosecommand(int index)
    {
        form.getctrl("CMDS")->setvalue(index);
        form.notify(DLGM_UPDATE, static_cast<unsigned>(form.getctrlid("CMDS")), index);
    }
    void type(unsigned long key)
    {
        // The key code is passed as long both to the control and in the notice.
        form.getctrl("KEY")->setvalue(static_cast<long>(key));
        form.notify(DLGM_UPDATE, static_cast<unsigned>(form.getctrlid("KEY")), static_cast<long>(key));
    }
    std::string item(int index)
    {
        // A command row reads as its name, a tab, then the key's name; the part after the tab is
        // empty when no key is bound.
        char text[200] = "";
        form.getctrl("CMDS")->getitemtext(index, text, sizeof text);
        return text;
    }
    // In these tests id 190 is the button that assigns the typed key and 191 the one that removes
    // the command's key.
    bool enabled(int id) { return form.getctrl(id)->isenabled(); }
    std::string text(const char* name) { return form.getctrl(name)->text(); }
    FORM& form;
};

void withtables(const std::function<void(TESTPROCESS&, KEYTRANSLATOR&)>& script)
{
    TESTPROCESS process;
    // All table work runs inside start, while the process is running, because the tables are
    // reached through the process.
    process.start = [&] {
        process.getcmdinfotable()->load("KEYMAPCONTEXTS", GetModuleHandleA(nullptr));
        KEYTRANSLATOR& keys = *process.getkeytranslator();
        keys.rscload("KEYMAPKEYS", GetModuleHandleA(nullptr));
        // The previous hook is put back after the script; a failed ASSERT inside the script
        // returns only from the script lambda, so this restore still runs.
        MESSAGEBOXHOOK previous = setmessageboxhook(recordbox);
        boxes.clear();
        answer = IDYES;
        script(process, keys);
        setmessageboxhook(previous);
        return 1;
    };
    process.runall();
}

TEST(KeyMapEditor, AssignsAndUnassignsRefusesFixedBindingsAndCancelRestoresTheMap)
{
    withtables([](TESTPROCESS&, KEYTRANSLATOR& keys) {
        // A copy taken before the form opens, compared with the live map after Cancel.
        const KEYTRANSLATOR before(keys);
        FORM form(nullptr, "edit_keyboard_map", edit_keyboard_map_hlr);
        ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
        EDITORRUN editor(form);
        CONTROL* contexts = form.getctrl("CTXS");
        // Only contexts 0x110 and 0x111 are listed, and each item's data holds its context id.
        ASSERT_EQ(contexts->numitems(), 2) << "the global contexts are not offered";
        EXPECT_EQ(contexts->getitemdata(0), 0x110);
        EXPECT_EQ(contexts->getitemdata(1), 0x111);
        ASSERT_EQ(form.getctrl("CMDS")->numitems(), 3) << "a command kept from menus is not listed";
        EXPECT_EQ(editor.item(0), "&Cut\tCtrl+X");
        EXPECT_EQ(editor.item(1), "&Paste\t");
        // With no key typed, the assign button starts disabled and the map text is empty.
        EXPECT_FALSE(editor.enabled(190));
        EXPECT_EQ(editor.text("CMAP"), "");

        editor.choosecommand(1);
        // Ctrl+P is free, so assign is enabled; the command has no key yet, so remove is not.
        editor.type(CTRL_P);
        EXPECT_TRUE(editor.enabled(190));
        EXPECT_FALSE(editor.enabled(191));
        form.pressbutton(190);
        // The new key is stored under context 0x110 and command 0x301, and the list row now shows
        // its name after the tab.
        EXPECT_EQ(keys.getkey(0x110, 0x301), CTRL_P);
        EXPECT_EQ(editor.item(1), "&Paste\tCtrl+P");
        EXPECT_FALSE(editor.enabled(190));
        EXPECT_TRUE(editor.enabled(191));

        // Ctrl+L belongs to a fixed binding, so the status line explains why and both buttons are
        // disabled even though a key is typed.
        editor.type(CTRL_L);
        EXPECT_EQ(editor.text("STATUS"), "Sequence is used by a command that cannot be changed,");
        EXPECT_EQ(editor.text("CMAP"), "This key is currently used for '&Lock'.");
        EXPECT_FALSE(editor.enabled(190));
        EXPECT_FALSE(editor.enabled(191));

        // Command row 2 is itself fixed, so the key field is disabled instead.
        editor.choosecommand(2);
        EXPECT_EQ(editor.text("STATUS"), "This assignment cannot be edited/changed.");
        EXPECT_FALSE(form.getctrl("KEY")->isenabled());

        editor.choosecommand(0);
        EXPECT_EQ(editor.text("HINT"), "Cuts the selection.");
        // Removing Cut's key leaves getkey at 0 and the row without a tab.
        form.pressbutton(191);
        EXPECT_EQ(keys.getkey(0x110, 0x300), 0u);
        EXPECT_EQ(editor.item(0), "&Cut");

        // The reference in the drawing commands stands for the shared Cut.
        editor.choosecontext(1);
        // rfind at position 0 checks that the row starts with "&Cut", whatever key follows.
        ASSERT_EQ(editor.item(0).rfind("&Cut", 0), 0u);
        editor.choosecommand(0);
        editor.type(CTRL_K);
        form.pressbutton(190);
        // A single assignment made through the reference changes the binding in both contexts.
        EXPECT_EQ(keys.getkey(0x110, 0x300), CTRL_K);
        EXPECT_EQ(keys.getkey(0x111, 0x300), CTRL_K);
        EXPECT_EQ(editor.item(0), "&Cut\tCtrl+K");

        // Ending with IDCANCEL must restore the map to the copy and show no box.
        form.end(IDCANCEL);
        EXPECT_TRUE(keys == before) << "Cancel puts every binding back";
        EXPECT_TRUE(boxes.empty());
    });
}

// A command's mnemonic marker is not shown: "&Cut" reads "Cut", as wide as that word.
TEST(KeyMapEditor, CommandsAreListedWithoutTheirMnemonicMarkers)
{
    withtables([](TESTPROCESS&, KEYTRANSLATOR&) {
        FORM form(nullptr, "edit_keyboard_map", edit_keyboard_map_hlr);
        ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
        // The list is grabbed as an image and searched for dark pixels, with gray below 128, in
        // the first row's text band.
        QWidget* list = form.getctrl("CMDS")->getwidget();
        const QImage shot = list->grab().toImage();
        const QFontMetrics metrics(list->font());
        // The first row's text, right of the image column and left of the key names.
        const int from = MENU::tbar_bmpwidth() + 8;
        const int to = from + metrics.horizontalAdvance("&Paste") + 4;
        int left = shot.width();
        int right = -1;
        // Rows are limited to one line of text plus 2 pixels, so the second row is not counted.
        for (int y = 0; y < std::min(shot.height(), metrics.height() + 2); ++y)
            for (int x = from; x < std::min(shot.width(), to); ++x)
                if (qGray(shot.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "the first row shows its text";
        // The ink span, right − left + 1, may be at most the advance of "Cut" plus 1; a drawn
        // ampersand would make it wider.
        EXPECT_LE(right - left + 1, metrics.horizontalAdvance("Cut") + 1);
        form.end(IDCANCEL);
    });
}

TEST(KeyMapEditor, OkKeepsChangesInTheRegistryOnlyWhenThereAreAny)
{
    withtables([](TESTPROCESS& process, KEYTRANSLATOR& keys) {
        // Reads the map the registry holds through a fresh translator over the same command table,
        // so the result is what OK saved, not the live map.
        auto stored = [&] {
            KEYTRANSLATOR read(*process.getcmdinfotable(), KEYTRANSLATOR::SCROLLCOMMAND);
            read.regload(KEYTRANSLATOR::REGISTRYKEY);
            return read.getkey(0x110, 0x301);
        };
        {
            FORM form(nullptr, "edit_keyboard_map", edit_keyboard_map_hlr);
            ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
            // OK without a change shows no box and writes nothing, so the stored key stays 0.
            form.end(IDOK);
        }
        EXPECT_TRUE(boxes.empty()) << "nothing changed, nothing said";
        EXPECT_EQ(stored(), 0u);

        {
            FORM form(nullptr, "edit_keyboard_map", edit_keyboard_map_hlr);
            ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
            EDITORRUN editor(form);
            editor.choosecontext(0);
            editor.choosecommand(1);
            editor.type(CTRL_P);
            // A key typed but not assigned makes OK ask the user; answering No leaves the key
            // unassigned, and only that one box is shown.
            answer = IDNO;
            form.end(IDOK);
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("You have entered a keyboard shortcut", 0), 0u);
        EXPECT_EQ(keys.getkey(0x110, 0x301), 0u) << "a key typed but not assigned stays unassigned";

        boxes.clear();
        answer = IDYES;
        {
            FORM form(nullptr, "edit_keyboard_map", edit_keyboard_map_hlr);
            ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
            EDITORRUN editor(form);
            editor.choosecommand(1);
            editor.type(CTRL_P);
            // This time the key is assigned before OK, so OK saves it and reports this in one box,
            // and the registry now gives Ctrl+P.
            form.pressbutton(190);
            form.end(IDOK);
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Keyboard map has been saved to the settings.");
        EXPECT_EQ(stored(), CTRL_P);
    });
}

} // namespace
