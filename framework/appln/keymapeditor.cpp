/*
 * Runs the modal dialog in which the user binds keys to commands. It edits the application's live
 * key translator directly and keeps a copy taken at opening. The handler at the end sends each
 * dialog event to a helper: start fills the context list, sizes the key column and takes the copy;
 * listcommands fills the commands of the chosen context; updatebuttons recomputes the conflict
 * text, status and buttons. assign, unassign, reset and import change the live map and count
 * changes; finish either saves the map or puts the copy back.
 */
#include "framework/appln/keymapeditor.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmodule.h"
#include "framework/appln/applnprocess.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "framework/context/applncontext.h"
#include "framework/context/windowmessages.h"
#include "framework/menus/menu.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/keytext.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/gdi.h"
#include "platform/win/menu.h"
#include "platform/win/messagequeue.h"
#include "platform/win/keys.h"

namespace {

// Button ids arrive in wparam of DLGM_COMMAND; the import, export and reset menu ids arrive in
// lparam of DLGM_MENUCOMMAND.
constexpr int ID_ASSIGN = 190;
constexpr int ID_UNASSIGN = 191;
constexpr int ID_IMPORT = 168;
constexpr int ID_EXPORT = 169;
constexpr int ID_RESET = 175;
// Message numbers looked up through getapplnmessage for the warnings, questions and notices below.
constexpr unsigned long MSG_ALTMENU = 0xF100;
constexpr unsigned long MSG_ALTMENUACTIVE = 0xF101;
constexpr unsigned long MSG_F1HELP = 0xF102;
constexpr unsigned long MSG_RESET = 0xF105;
constexpr unsigned long MSG_SAVED = 0xF106;
constexpr unsigned long MSG_NOTASSIGNED = 0xF107;
// Contexts with ids at or below this are not offered in the context list.
constexpr unsigned short LASTGLOBALCONTEXT = 0x10F;
// Longest conflict format kept; the buffer in updatebuttons adds 300 bytes to it for the command
// text.
constexpr int CONFLICTFORMATSIZE = 100;
// A sample of a long key name: its width plus the tab stop sets the width of each command row.
constexpr const char* widestrow = "CTRL + ALT + WINDOWS + SHIFT + HELLOWORLD";

// What the editor keeps while it is open; the context chosen last stays for the next opening.
struct EDITOR {
    std::unique_ptr<KEYTRANSLATOR> saved; // the map at opening, for Cancel
    // Edits counted since opening or the last reset; finish saves only when this is non-zero.
    int changes = 0;
    // Pixel offset of the key column within a row: the widest command text plus 20.
    int tabstop = 0;
    std::string mnemonics; // upper-cased, of the main window's menu bar
    // printf format with one %s for the conflicting command's text, taken from the CMAP label in
    // start and cut to CONFLICTFORMATSIZE characters.
    std::string conflictformat;
};
EDITOR editor;
// An index into the context list, not a context id; it is kept across openings and restored only
// while still in range.
int lastcontext = 0;

CMDINFOTABLE& table()
{
    return *getapplncmdinfotable();
}

KEYTRANSLATOR& keys()
{
    return *getapplnkeytranslator();
}

// The menu bar of the process's active frame, or null when there is no process or no active frame.
HMENU mainmenu()
{
    APPLNPROCESS* process = getapplnprocess();
    APPLNFRAME* frame = process ? process->getactiveframe() : nullptr;
    return frame ? GetMenu(frame->hwnd) : nullptr;
}

std::string keyname(unsigned long key)
{
    // A zero key gives an empty name, so unbound commands show no key text.
    if (!key)
        return "";
    return std::string(getshiftkeytext(key, "+", "WCAS")) + getkeytext(key);
}

// Row text: the command text, a tab, then the key name; the tab stop set in start lines up the key
// column.
std::string itemtext(const CMDINFO& entry, unsigned long key)
{
    return std::string(entry.text.get()) + "\t" + keyname(key);
}

CONTROL& control(FORM& form, const char* name)
{
    return *form.getctrl(name);
}

// The context id stored as item data of the chosen row, or 0 when no row is chosen (index -1).
unsigned short chosencontext(FORM& form)
{
    CONTROL& contexts = control(form, "CTXS");
    const long index = contexts.getvalue();
    return index < 0 ? 0 : static_cast<unsigned short>(contexts.getitemdata(static_cast<int>(index)));
}

// The table entry of the selected command; null when none is selected.
const CMDINFO* selected(FORM& form, int* row = nullptr)
{
    CONTROL& commands = control(form, "CMDS");
    const long index = commands.getvalue();
    // row receives the raw list index, -1 when nothing is selected; the item data maps the row
    // back to its table index.
    if (row)
        *row = static_cast<int>(index);
    return index < 0 ? nullptr : table().item(static_cast<int>(commands.getitemdata(static_cast<int>(index))));
}

// Two contexts share a place when their high bytes match: 0x105 and 0x1A0 do, 0x105 and 0x205 do
// not.
bool sameplace(unsigned short a, unsigned short b)
{
    return (a >> 8) == (b >> 8);
}

// Rebuilds the command list for the chosen context, storing each command's table index as item
// data so later lookups go back through the table.
void listcommands(FORM& form)
{
    const unsigned short context = chosencontext(form);
    CONTROL& commands = control(form, "CMDS");
    commands.setredraw(0);
    commands.clearitems();
    for (int i = 0; i < table().count(); ++i) {
        const CMDINFO& entry = *table().item(i);
        // Entries with no id, no or empty text, another context or CMDF_NOMENU are left out.
        if (!entry.id || !entry.text.get() || !*entry.text.get() || entry.context != context
            || (entry.flags & CMDF_NOMENU))
            continue;
        commands.additem(itemtext(entry, keys().getkey(context, entry.id)).c_str(), i);
    }
    commands.setredraw(1);
    // Nothing stays selected after a refill, so a following updatebuttons sees no selection and
    // disables editing.
    commands.setvalue(-1);
}

// Only warns and never blocks. An Alt-only key on a letter or digit that is a mnemonic of the main
// menu bar is reported, and so is F1 with none of the 0xFF000 bits set.
void warn(unsigned long key, unsigned short context)
{
    const bool altalone = (key & KEY_ALT) && !(key & (KEY_CTRL | KEY_SHIFT | KEY_WIN));
    const char letter = static_cast<char>(key & 0xFF);
    std::string menuname;
    if (altalone && std::isalnum(static_cast<unsigned char>(letter))
        && editor.mnemonics.find(letter) != std::string::npos
        && MENU::get_for_accelerator(mainmenu(), letter, menuname, 1)) {
        // Contexts 0x100 to 0x1FF get the global wording; every other context gets the wording for
        // the active window.
        const bool global = context >= 0x100 && context <= 0x1FF;
        errorbox(getapplnmessage(global ? MSG_ALTMENU : MSG_ALTMENUACTIVE), letter, menuname.c_str());
    }
    if ((key & 0x1FF) == VK_F1 && !(key & 0xFF000))
        errbox(getapplnmessage(MSG_F1HELP));
}

// keyedited is true only when the user changed the KEY control, so warn runs on typing and not on
// selection.
void updatebuttons(FORM& form, bool keyedited)
{
    CONTROL& keyedit = control(form, "KEY");
    const CMDINFO* entry = selected(form);
    if (!entry) {
        keyedit.setvalue(0);
        keyedit.enable(0);
        for (const char* name : { "HINT", "STATUS", "CMAP" })
            control(form, name).settext("");
        form.enable(ID_ASSIGN, 0);
        form.enable(ID_UNASSIGN, 0);
        return;
    }
    const unsigned long key = static_cast<unsigned long>(keyedit.getvalue());
    const CMDINFO* conflict = nullptr;
    // A conflict is another table entry bound to this key in a context of the same place as the
    // selected one; the search stops at the first match.
    if (key) {
        const unsigned short bound = keys().getcommand(entry->context, key, 1);
        for (int i = 0; bound && i < table().count() && !conflict; ++i) {
            const CMDINFO* other = table().item(i);
            if (other != entry && other->id == bound && sameplace(other->context, entry->context))
                conflict = other;
        }
    }
    if (keyedited && key)
        warn(key, entry->context);
    if (conflict) {
        // The format was cut to CONFLICTFORMATSIZE in start, and snprintf bounds the output to
        // this buffer.
        char text[CONFLICTFORMATSIZE + 300];
        std::snprintf(text, sizeof text, editor.conflictformat.c_str(), conflict->text.get());
        control(form, "CMAP").settext(text);
    } else {
        control(form, "CMAP").settext("");
    }
    // A fixed command cannot be edited at all, so its key control is disabled as well.
    if (entry->flags & CMDF_FIXED) {
        control(form, "STATUS").settext("This assignment cannot be edited/changed.");
        keyedit.enable(0);
        form.enable(ID_ASSIGN, 0);
        form.enable(ID_UNASSIGN, 0);
        return;
    }
    // A fixed conflicting command leaves the key control on so that another key can be typed, but
    // no change is offered.
    if (conflict && (conflict->flags & CMDF_FIXED)) {
        control(form, "STATUS").settext("Sequence is used by a command that cannot be changed,");
        form.enable(ID_ASSIGN, 0);
        form.enable(ID_UNASSIGN, 0);
        return;
    }
    keyedit.enable(1);
    control(form, "STATUS").settext("");
    const unsigned long current = keys().getkey(entry->context, entry->id);
    // Assign needs a non-zero key that differs from the current one; Unassign needs a current
    // binding.
    form.enable(ID_ASSIGN, key && key != current);
    form.enable(ID_UNASSIGN, current != 0);
}

// Loads the selected command's key and hint into the controls, then updates without warnings.
void selectcommand(FORM& form)
{
    const CMDINFO* entry = selected(form);
    if (entry) {
        CONTROL& keyedit = control(form, "KEY");
        keyedit.setvalue(static_cast<long>(keys().getkey(entry->context, entry->id)));
        keyedit.enable(1);
        control(form, "HINT").settext(entry->hint.get() ? entry->hint.get() : "");
    }
    updatebuttons(form, false);
}

// References follow the shared command they stand for.
void revalidate(const CMDINFO& entry)
{
    // The whole map is validated only for shared-context commands and references.
    if (contextgroup(entry.context) == CMDCTX_SHARED || entry.isreference())
        keys().validate();
}

void assign(FORM& form)
{
    int row = -1;
    const CMDINFO* entry = selected(form, &row);
    if (!entry)
        return;
    const unsigned long key = static_cast<unsigned long>(control(form, "KEY").getvalue());
    keys().assign(entry->context, entry->id, key);
    // A reference is also bound in CMDCTX_SHARED, so the shared command it stands for carries the
    // same key.
    if (entry->isreference())
        keys().assign(CMDCTX_SHARED, entry->id, key);
    revalidate(*entry);
    CONTROL& commands = control(form, "CMDS");
    // The row text is rebuilt from the translator after validation, so it shows the key the map
    // actually holds.
    commands.setitemtext(row, itemtext(*entry, keys().getkey(entry->context, entry->id)).c_str());
    commands.redrawitem(row);
    ++editor.changes;
    updatebuttons(form, false);
}

void unassign(FORM& form)
{
    int row = -1;
    const CMDINFO* entry = selected(form, &row);
    if (!entry)
        return;
    // Removes the binding in the command's own context and, for a reference, in the shared
    // context; the key control and the row's key text are then cleared.
    keys().remove_command(entry->context, entry->id);
    if (entry->isreference())
        keys().remove_command(CMDCTX_SHARED, entry->id);
    revalidate(*entry);
    control(form, "KEY").setvalue(0);
    control(form, "CMDS").setitemtext(row, entry->text.get());
    // A binding taken away is a change to keep like one given.
    ++editor.changes;
    updatebuttons(form, false);
}

// Asks first; on yes, it clears the map and its stored registry copy and rebuilds the map from the
// program's and the module's resources.
void reset(FORM& form)
{
    if (!yesno(getapplnmessage(MSG_RESET)))
        return;
    keys().zap();
    keys().regclear(KEYTRANSLATOR::REGISTRYKEY);
    // The global bindings come from the program as at start-up, the module's own after them.
    APPLNPROCESS* process = getapplnprocess();
    APPLNMODULE* module = getapplnmodule();
    if (process)
        keys().rscload("GLOBALKEYS", process->getmoduleinstance());
    if (module)
        keys().rscload("APPLNKEYS", module->getmoduleinstance());
    keys().importsettings(1);
    // The first context is chosen again and remembered as such.
    control(form, "CTXS").setvalue(0);
    lastcontext = 0;
    listcommands(form);
    // The counter is zeroed, so OK after a reset alone writes nothing. The copy from opening is
    // untouched, so Cancel still restores the earlier map in memory.
    editor.changes = 0;
    updatebuttons(form, false);
}

// Must run before the other helpers: it takes the conflict format from CMAP, the copy that Cancel
// restores and the mnemonics that warn checks.
void start(FORM& form)
{
    CONTROL& cmap = control(form, "CMAP");
    editor.conflictformat = cmap.text();
    if (editor.conflictformat.size() > CONFLICTFORMATSIZE)
        editor.conflictformat.resize(CONFLICTFORMATSIZE);
    cmap.settext("");
    editor.saved = std::make_unique<KEYTRANSLATOR>(keys());
    editor.changes = 0;
    editor.mnemonics = MENU::get_accelerators(mainmenu());
    // The mnemonics are upper-cased once here; warn compares the key's low byte against them
    // unchanged.
    for (char& letter : editor.mnemonics)
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));

    CONTROL& commands = control(form, "CMDS");
    const QFontMetrics metrics(commands.getwidget()->font());
    int widest = 0;
    for (int i = 0; i < table().count(); ++i)
        if (const char* text = table().item(i)->text.get())
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(text)));
    // Example: a widest command text of 180 pixels gives a tab stop of 200.
    editor.tabstop = widest + 20;
    commands.settabstop(editor.tabstop);

    CONTROL& contexts = control(form, "CTXS");
    unsigned long id = 0;
    const char* name = nullptr;
    // Walks the context names until the table has no more or an id exceeds 0xFFFF; only ids above
    // LASTGLOBALCONTEXT are added, each with its id as item data.
    for (int i = 0; table().getcontextnames().item(i, &id, &name) && id <= 0xFFFF; ++i)
        if (id > LASTGLOBALCONTEXT)
            contexts.additem(name, static_cast<intptr_t>(id));
    // The remembered index is used only while it lies within the list; otherwise the first context
    // is chosen.
    contexts.setvalue(lastcontext < contexts.numitems() ? lastcontext : 0);
    listcommands(form);
    updatebuttons(form, false);
}

void finish(FORM& form, unsigned code)
{
    // Any close other than OK assigns the copy back over the live map, undoing every edit.
    if (code != IDOK) {
        keys() = *editor.saved;
        return;
    }
    // A key that was typed but not assigned leaves Assign enabled, so the user is asked whether to
    // assign it before saving.
    if (form.getctrl(ID_ASSIGN)->isenabled() && yesno(getapplnmessage(MSG_NOTASSIGNED)))
        assign(form);
    // Saving needs both a counted change and a real difference, so an assignment the user undid by
    // hand writes nothing.
    if (editor.changes && !(keys() == *editor.saved)) {
        keys().regsave(KEYTRANSLATOR::REGISTRYKEY);
        infbox(getapplnmessage(MSG_SAVED));
    }
    // On OK, every frame of the process is told that the map may have changed, whether or not it
    // was saved.
    if (APPLNPROCESS* process = getapplnprocess())
        for (int i = 0; i < process->numframes(); ++i)
            PostMessageA(process->getframe(i)->hwnd, WM_KEYMAPCHANGED, 0, 0);
}

void measure(MEASUREITEMSTRUCT& item, FORM& form)
{
    const QFontMetrics metrics(control(form, "CMDS").getwidget()->font());
    // Row width is the sample key name's width plus the tab stop plus 26 pixels; height is the
    // larger of the font height and the toolbar bitmap height, plus one.
    item.itemWidth = static_cast<UINT>(metrics.horizontalAdvance(QString::fromLatin1(widestrow)) + editor.tabstop + 26);
    item.itemHeight = static_cast<UINT>(std::max(metrics.height(), MENU::tbar_bmpheight()) + 1);
}

void draw(const DRAWITEMSTRUCT& item)
{
    // A negative item id means there is no item, so nothing is drawn.
    if (static_cast<int>(item.itemID) < 0)
        return;
    const CMDINFO* entry = table().item(static_cast<int>(item.itemData));
    if (!entry)
        return;
    HDC dc = item.hDC;
    RECT image = item.rcItem;
    // The image column is the toolbar bitmap width plus 7. A larger bitmap is clipped to toolbar
    // size and then centred: a 16-pixel bitmap in a 23-pixel column starts 3 pixels in.
    image.right = image.left + MENU::tbar_bmpwidth() + 7;
    FillRect(dc, &image, GetSysColorBrush(COLOR_WINDOW));
    if (HBITMAP bitmap = entry->bitmap.get()) {
        BITMAP size {};
        GetObjectA(bitmap, sizeof size, &size);
        const int width = std::min<int>(size.bmWidth, MENU::tbar_bmpwidth());
        const int height = std::min<int>(size.bmHeight, MENU::tbar_bmpheight());
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dc, image.left + (image.right - image.left - width) / 2,
            image.top + (image.bottom - image.top - height) / 2, width, height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    RECT text = item.rcItem;
    text.left = image.right;
    // Only the text area takes the selection colour; the image column keeps the window colour.
    const bool chosen = item.itemState & ODS_SELECTED;
    FillRect(dc, &text, GetSysColorBrush(chosen ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT label = text;
    label.left += 2;
    // The marker shows as the menus show it (the letter underlined), never as a raw '&'.
    DrawTextA(dc, entry->text.get(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    const std::string key = keyname(keys().getkey(entry->context, entry->id));
    RECT keyarea = text;
    keyarea.left = text.left + editor.tabstop;
    // DT_NOPREFIX keeps any '&' in a key name literal.
    DrawTextA(dc, key.c_str(), -1, &keyarea, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    // The focus rectangle covers the text area only.
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &text);
}

} // namespace

// Opens the editor modally and returns what the form's open returns.
int editkeymap()
{
    FORM form(nullptr, "edit_keyboard_map", edit_keyboard_map_hlr);
    return form.open(DLG_MODAL, LT_NONE);
}

// Sends dialog events to the helpers above and always returns DLG_DEFAULT.
DLGCODES edit_keyboard_map_hlr(FORM& form, unsigned msg, unsigned wparam, long lparam)
{
    switch (msg) {
    case DLGM_START:
        start(form);
        break;
    case DLGM_UPDATE:
        // A context change remembers its list index and refills the commands; a command change
        // loads its key; a change to the key alone recomputes with warnings.
        if (wparam == static_cast<unsigned>(form.getctrlid("CTXS"))) {
            lastcontext = static_cast<int>(control(form, "CTXS").getvalue());
            listcommands(form);
            updatebuttons(form, false);
        } else if (wparam == static_cast<unsigned>(form.getctrlid("CMDS"))) {
            selectcommand(form);
        } else if (wparam == static_cast<unsigned>(form.getctrlid("KEY"))) {
            updatebuttons(form, true);
        }
        break;
    case DLGM_COMMAND:
        if (wparam == ID_ASSIGN)
            assign(form);
        else if (wparam == ID_UNASSIGN)
            unassign(form);
        break;
    case DLGM_MENUCOMMAND:
        if (lparam == ID_IMPORT) {
            // An import counts as one change only when importsettings reports success; the list is
            // refilled either way.
            if (keys().importsettings(0))
                ++editor.changes;
            listcommands(form);
            updatebuttons(form, false);
        } else if (lparam == ID_EXPORT) {
            // Export leaves the map and the change count as they are.
            keys().exportsettings();
        } else if (lparam == ID_RESET) {
            reset(form);
        }
        break;
    case WM_MEASUREITEM:
        measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam), form);
        break;
    case WM_DRAWITEM:
        draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        break;
    case DLGM_CLOSING:
        finish(form, wparam);
        break;
    case DLGM_DESTROY:
        // The copy exists only while the dialog is open.
        editor.saved.reset();
        break;
    default:
        break;
    }
    return DLG_DEFAULT;
}
