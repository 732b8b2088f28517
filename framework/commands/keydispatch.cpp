// Keys turned into commands for a window, and key names written into menus.

#include <deque>
#include <string>

#include "core/text/ascii.h"
#include "framework/commands/keytranslator.h"
#include "framework/menulook/menuitems.h"
#include "framework/menulook/menulook.h"
#include "platform/tirsk/keytext.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"

namespace {

// A scroll message and the code it is posted with.
struct SCROLL {
    UINT message;
    WPARAM code;
};

// The scroll each argument of the scroll command stands for; message 0 for none.
constexpr SCROLL scrolls[16]
    = { {}, { WM_VSCROLL, SB_TOP }, { WM_VSCROLL, SB_PAGEUP }, { WM_VSCROLL, SB_LINEUP },
          { WM_VSCROLL, SB_LINEDOWN }, { WM_VSCROLL, SB_PAGEDOWN }, { WM_VSCROLL, SB_BOTTOM }, {},
          { WM_HSCROLL, SB_LEFT }, { WM_HSCROLL, SB_PAGELEFT }, { WM_HSCROLL, SB_LINELEFT },
          { WM_HSCROLL, SB_LINERIGHT }, { WM_HSCROLL, SB_PAGERIGHT }, { WM_HSCROLL, SB_RIGHT }, {}, {} };

// Sends the command to the window through a one-key accelerator, as the system would for a key
// bound in a menu; the system's answer.
int sendaccelerated(HWND window, unsigned long key, unsigned short command, MSG* msg)
{
    // FVIRTKEY is always set; Alt, Shift and Ctrl are taken from the modifier bits of key.
    BYTE flags = FVIRTKEY;
    if (key & KEY_ALT)
        flags |= FALT;
    if (key & KEY_SHIFT)
        flags |= FSHIFT;
    if (key & KEY_CTRL)
        flags |= FCONTROL;
    // The accelerator's key is the message's wParam, so only the modifiers come from key.
    ACCEL accelerator { flags, static_cast<WORD>(msg->wParam), command };
    // A one-entry table is built for this message and destroyed right after. TranslateAcceleratorA
    // returns nonzero when it turned the message into the command.
    HACCEL table = CreateAcceleratorTableA(&accelerator, 1);
    int result = TranslateAcceleratorA(window, table, msg);
    DestroyAcceleratorTable(table);
    return result;
}

// An Alt+letter of the window's menu bar opens that menu; 1 when it did.
int openmenuofletter(HWND window, MSG* msg)
{
    // Child windows are not searched for menu-bar letters.
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)
        return 0;
    const std::string letters = MENULOOK::get_accelerators(GetMenu(window));
    // The comparison ignores case: letters from the menu bar and the typed key are both
    // upper-cased.
    const unsigned char letter = asciiupper(static_cast<char>(msg->wParam));
    for (char c : letters) {
        if (asciiupper(c) != letter)
            continue;
        // The window is made active for the SC_KEYMENU request, then the previously active window
        // is restored.
        HWND previous = SetActiveWindow(window);
        SendMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, letter);
        SetActiveWindow(previous);
        return 1;
    }
    return 0;
}

} // namespace

// Looks the key up in the context's own group; an unbound key yields dummycmd, so command is 0. A
// null msg returns 0. Messages other than key-downs only report whether the key is bound. Bound
// commands are sent through an accelerator, except the scroll command, which posts a scroll
// message. An unbound key on WM_SYSKEYDOWN may open a menu-bar menu.
int KEYTRANSLATOR::translate_and_dispatch(HWND window, unsigned short context, unsigned long key, MSG* msg)
{
    if (!msg)
        return 0;
    const unsigned short command = find_key(context, key, 0)->command;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return command != 0;
    if (command && commandof(command) != scrollcmd)
        return sendaccelerated(window, key, command, msg);
    if (command) {
        // The top four bits of the command pick the scroll: 0x2000 gives index 2, a WM_VSCROLL
        // with SB_PAGEUP. Indices 0, 7, 14 and 15 post nothing but still return 1.
        const SCROLL& scroll = scrolls[command >> 12];
        if (scroll.message)
            PostMessageA(window, scroll.message, scroll.code, 0);
        return 1;
    }
    return msg->message == WM_SYSKEYDOWN ? openmenuofletter(window, msg) : 0;
}

// Rewrites each command item's text as its label plus a tab and the name of the key bound to it in
// the context. Menus are walked breadth first; queued counts every submenu seen, so the cap is
// reached even by submenus that were never queued. Separators and id-0 items are left alone, and
// an item is written only when its text changes.
void KEYTRANSLATOR::sync_menu(unsigned short context, HMENU menu, int keepunbound)
{
    std::deque<HMENU> queue { menu };
    int queued = 0;
    for (; !queue.empty(); queue.pop_front()) {
        HMENU current = queue.front();
        const int count = GetMenuItemCount(current);
        for (int position = 0; position < count; ++position) {
            if (HMENU submenu = GetSubMenu(current, position)) {
                if (queued++ < MENULOOK::MAXQUEUED)
                    queue.push_back(submenu);
                continue;
            }
            const UINT id = GetMenuItemID(current, position);
            if (!id || isseparatoritem(current, position))
                continue;
            const std::string read = menutext(current, position);
            std::string text = read;
            // find returns npos when there is no tab, so min keeps the whole text; "&Open\tCtrl+O"
            // becomes "&Open".
            text.resize(std::min(text.size(), text.find('\t')));
            const KEYCMD* binding = find_cmd(context, static_cast<unsigned short>(id));
            // The key name is the modifier names joined by "+" followed by the key's own name.
            if (binding != &dummycmd)
                text = text + "\t" + getshiftkeytext(binding->key, "+", "WCAS") + getkeytext(binding->key);
            else if (keepunbound)
                continue;
            if (text == read)
                continue;
            MENUITEMINFOA info {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STRING;
            info.dwTypeData = text.data();
            SetMenuItemInfoA(current, position, TRUE, &info);
        }
    }
}

// Only the first context clears key text from unbound items. Later contexts only write their own
// bound keys, so when several contexts bind one item, the last one in the list wins.
void KEYTRANSLATOR::sync_menu(GSLIST<unsigned short>& contexts, HMENU menu)
{
    int keepunbound = 0;
    for (unsigned short context : contexts) {
        sync_menu(context, menu, keepunbound);
        keepunbound = 1;
    }
}
