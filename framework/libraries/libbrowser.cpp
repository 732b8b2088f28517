/*
 * Runs the library pick dialogs for LIBBROWSER. initialize sets the captions and the library set.
 * openpickform makes the dialog of the browser's kind (from a maker when one is set, else the
 * built-in one), shows it modally and deletes it. The dialog calls pickobject, which records the
 * pick and then reports it to a window or ends the dialog. pickform is non-null only while
 * openpickform shows it, and that is what lets closepickform end it from outside.
 */
#include "framework/libraries/libbrowser.h"

#include <QDialog>

#include <cstdio>

#include "core/text/encodings.h"
#include "core/text/strutil.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/applnprocess.h"
#include "framework/context/applncontext.h"
#include "framework/libraries/pickforms.h"
#include "framework/libraries/symbolpick.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/mlib.h"
#include "platform/lunder/rlib.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

namespace {

// Example: "Pick " plus 58 characters is 63, which fits pickcaption's 64 bytes with the
// terminator; "Pick %s Settings" gives 72, which fits its 80.
constexpr int KINDNAMEMAX = 58; // so that "Pick %s Settings" fits its 80 bytes
constexpr int PICKAREAOFFSET = 20;

// One maker slot serves symbols and one is shared by every other kind. Both start empty, so the
// built-in dialogs are used until setpickformmaker fills a slot.
PICKFORMMAKER& maker(BROWSEFORMS kind)
{
    static PICKFORMMAKER symbols;
    static PICKFORMMAKER indexed;
    return kind == BROWSE_SYMBOLS ? symbols : indexed;
}

// An empty std::function tests false, so a filled slot wins. Otherwise symbols get
// NonIndexedPickForms and the other kinds get IndexedPickForms; openpickform never calls this for
// the obsolete kinds.
QDialog* makepickform(BROWSEFORMS kind, const PICKFORMARGS& args)
{
    if (const PICKFORMMAKER& make = maker(kind))
        return make(args);
    if (kind == BROWSE_SYMBOLS)
        return new NonIndexedPickForms(args.owner, args.browser, args.libraries, args.caption, args.prefix);
    return new IndexedPickForms(
        args.owner, args.browser, args.libraries, args.caption, args.prefix, args.kind, args.importserver);
}

// The module's dialog over the active frame, counted as modal for the module meanwhile.
int showmodal(QDialog* dialog, APPLNMODULE* module)
{
    // With an active frame, the frame's showdialog gets the dialog and the module. Only without a
    // frame does this code mark the module modal around exec itself.
    APPLNPROCESS* process = getapplnprocess();
    if (APPLNFRAME* frame = process ? process->getactiveframe() : nullptr)
        return frame->showdialog(dialog, module);
    if (module)
        module->setmodal(1);
    const int result = dialog->exec();
    if (module)
        module->setmodal(0);
    return result;
}

} // namespace

// The old maker is moved out before the new one goes in, so the caller gets back what was there
// and can put it back later.
PICKFORMMAKER setpickformmaker(BROWSEFORMS kind, PICKFORMMAKER made)
{
    PICKFORMMAKER previous = std::move(maker(kind));
    maker(kind) = std::move(made);
    return previous;
}

LIBBROWSER::~LIBBROWSER()
{
    // The shown dialog is ended before the proxy unbinds from its module.
    closepickform();
    unbind();
}

void LIBBROWSER::initialize(const char* name, const char* entryprefix, RLIB_BASE* set, BROWSEFORMS formkind,
    LIBSELECTOR* selector)
{
    char kindname[KINDNAMEMAX + 1];
    // The name is first cut into a buffer of 59 bytes, so neither caption can overflow.
    strnzcpy(kindname, name ? name : "", KINDNAMEMAX);
    std::snprintf(pickcaption, sizeof pickcaption, "Pick %s", kindname);
    std::snprintf(settingscaption, sizeof settingscaption, "Pick %s Settings", kindname);
    capitalise(pickcaption, 0);
    capitalise(settingscaption, 0);
    prefix = entryprefix;
    libraries = set;
    kind = formkind;
    target = selector;
    pickedname[0] = 0;
    pickedview = 0;
    pickedlibrary = nullptr;
}

int LIBBROWSER::openpickform(HWND window, const char* name, int noowner)
{
    // Any dialog still shown is ended first, because pickform can hold only one.
    closepickform();
    // applnwindow is taken anew on each open; getpickwinarea asks this window where the dialog
    // goes.
    applnwindow = getapplnwinhdl();
    if (!libraries || !libraries->libraries || libraries->libraries->count() == 0) {
        errbox("No Libraries Found!");
        return 0;
    }
    // Every path below that follows pushcontext calls popcontext before it returns.
    pushcontext();
    // With noowner there is no owner, so pickobject ends the dialog with 1 instead of posting to a
    // window.
    owner = noowner ? nullptr : window;
    if (kind == BROWSE_OBSOLETE1 || kind == BROWSE_OBSOLETE2) {
        MessageBoxA(window, "Obsolete picker", "Not Implemented", MB_OK);
        popcontext();
        return 0;
    }
    // Devices and packages get the import server for their web searches; symbols get none.
    pickform = makepickform(kind,
        PICKFORMARGS { owner, this, libraries, pickcaption, prefix,
            kind == BROWSE_PACKAGES ? IndexedPickForms::PACKAGES : IndexedPickForms::DEVICES,
            kind == BROWSE_SYMBOLS ? nullptr : importserver });
    int result = 0;
    if (pickform) {
        // pickform stays set while the dialog runs so that closepickform and pickobject can reach
        // it; afterwards it is deleted and cleared.
        result = showmodal(pickform, getapplnmodule());
        delete pickform;
        pickform = nullptr;
    }
    popcontext();
    // Only exec's 1, which pickobject's done(1) gives, counts as a pick. done(0) from
    // closepickform or a cancel gives 0.
    return result == 1 ? 1 : 0;
}

void LIBBROWSER::closepickform()
{
    // The window picker of old is gone; what is left to close is a dialog still shown, as when the
    // selector goes while its dialog runs.
    if (!pickform)
        return;
    pushcontext();
    pickform->done(0);
    popcontext();
}

void LIBBROWSER::pickobject(const char* name, int view, DLIB* library, HWND window)
{
    // The pick is stored before any report, so a handler of WM_LIBRARYPICK can already read it
    // through getpickobjname or getpickobject.
    strnzcpy(pickedname, name ? name : "", sizeof pickedname - 1);
    pickedview = view;
    pickedlibrary = library;
    // wParam points at this browser's own buffer, so a receiver of a posted message reads whatever
    // the latest pick left there.
    const auto wparam = reinterpret_cast<WPARAM>(pickedname);
    const auto lparam = reinterpret_cast<LPARAM>(this);
    if (window) {
        // Sent: the target window handles the pick before pickobject returns.
        SendMessageA(window, WM_LIBRARYPICK, wparam, lparam);
        return;
    }
    if (owner) {
        // Posted: the owner handles it later, and the dialog stays open for more picks.
        PostMessageA(owner, WM_LIBRARYPICK, wparam, lparam);
        return;
    }
    // With neither window, the pick ends the modal dialog and openpickform returns 1.
    if (pickform)
        pickform->done(1);
}

void LIBBROWSER::onclosepickform()
{
    if (owner)
        PostMessageA(owner, WM_LIBRARYPICK, 0, reinterpret_cast<LPARAM>(this));
}

BOX LIBBROWSER::getpickwinarea()
{
    BOX area;
    // area is used only when the window answers that it filled it.
    if (SendMessageA(applnwindow, WM_GETPICKAREA, 0, reinterpret_cast<LPARAM>(&area)))
        return area;
    RECT window {};
    GetWindowRect(applnwindow, &window);
    // Example: a window at (100, 50, 900, 650) gives (120, 70, 920, 670), which is the same size
    // moved down and right.
    return BOX(window.left + PICKAREAOFFSET, window.top + PICKAREAOFFSET, window.right + PICKAREAOFFSET,
        window.bottom + PICKAREAOFFSET);
}

RLIB_ENTRY* LIBBROWSER::getpickobject(int flags)
{
    // Looks up the last picked name in the library it was picked from.
    return libraries ? libraries->get(pickedname, pickedlibrary, flags) : nullptr;
}
