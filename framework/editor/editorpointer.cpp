// The editor's side of the pointer and the keys: the key's command context and the key query,
// where the pointer is and the coordinates shown for it, clicks and panning with a button held,
// the object under the pointer and its handles, the highlight that rises and fades on it, and the
// view's step towards an edge the pointer reached.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "framework/appln/applnframe.h"
#include "framework/bars/coordbox.h"
#include "framework/bars/modebar.h"
#include "framework/bars/orntbar.h"
#include "framework/context/applncontext.h"
#include "framework/context/stringtranslator.h"
#include "framework/documents/applndocument.h"
#include "framework/editor/applnconsole.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/editor/dragloops.h"
#include "framework/libraries/objselector.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/paint.h"
#include "platform/win/messagequeue.h"
#include "platform/win/rc/cmdflags.h"
#include "platform/win/window.h"

namespace {

// The timer behind the highlight's rise and fade: it starts with the first highlight and is killed
// when none is left.
constexpr UINT_PTR HIGHLIGHTTIMER = 11;
constexpr unsigned short CTX_INPUTLOOP = 0x300;
constexpr unsigned short CTX_ORIENTATION = 0x120;
constexpr unsigned short CTX_MODES = 0x130;
constexpr COLORREF FALSEORIGINCOLOUR = 0xC000C0;
constexpr COLORREF ANGLECOLOUR = 0x0000C0;
constexpr COLORREF DISTANCECOLOUR = 0xC00000;

// A length of the world in the editor's units: signed, or (distance) without a sign.
void fmtlength(double units, int metric, bool sign, char* text)
{
    if (metric)
        std::snprintf(text, 32, sign ? "%+.3f" : "%.3f", units / 100000.0);
    else
        std::snprintf(text, 32, sign ? "%+.1f" : "%.1f", units / 2540.0);
}

} // namespace

// Example: distance 0 gives 32 for small steps, 9 gives 2, and 10 or more gives 4.
int autopandivisor(int distance)
{
    static const int divisors[] = { 32, 24, 20, 16, 12, 8, 6, 4, 3, 2 };
    // A negative setting would read before the table.
    return distance < 10 ? divisors[std::max(0, distance)] : 4;
}

int APPLNEDITOR::onwantkey(unsigned long key, MSG* message)
{
    KEYTRANSLATOR* keys = getkeytranslator();
    if (!keys)
        return 0;
    struct CONTEXT {
        unsigned short id;
        HWND target;
    } contexts[4];
    int count = 0;
    // Inside a nested loop only the input loop's context applies. Otherwise the contexts are tried
    // in this order: the orientation bar (in preview only), the mode bar, the shared context, then
    // the global one.
    if (status.nesting) {
        contexts[count++] = { CTX_INPUTLOOP, hwnd };
    } else {
        if (status.preview && orntbar)
            contexts[count++] = { CTX_ORIENTATION, orntbar->gethwnd() };
        if (modebar)
            contexts[count++] = { CTX_MODES, modebar->gethwnd() };
        contexts[count++] = { CMDCTX_SHARED, hwnd };
        if (frame)
            contexts[count++] = { CMDCTX_GLOBAL, frame->hwnd };
    }
    // The first context that maps the key decides. A command that is not valid now ends the search
    // with 0 instead of trying later contexts.
    for (int i = 0; i < count; ++i) {
        unsigned short command = keys->getcommand(contexts[i].id, key, 0);
        if (!command)
            continue;
        if (!iscommandvalid(command))
            return 0;
        return keys->translate_and_dispatch(contexts[i].target, contexts[i].id, key, message);
    }
    return 0;
}

void APPLNEDITOR::getcoordtexts(POINT cursor, int mainview, EDITORCOORDS& texts)
{
    // The difference is taken in 64 bits, so points far apart cannot overflow.
    double dx = double(int64_t(cursor.x) - status.gridorigin.x);
    double dy = double(int64_t(cursor.y) - status.gridorigin.y);
    texts = EDITORCOORDS();
    texts.units = status.metric ? "mm" : "th";
    if (mainview && status.polar) {
        double r = std::hypot(dx, dy);
        // asin gives -90 to 90, and the quadrant fix maps (-1,1) from 45 to 135 and (-1,-1) from
        // -45 to -135. (-1,0) gives -180.
        double angle = r > 0 ? std::asin(dy / r) * 180 / std::numbers::pi : 0;
        if (dx < 0 && dy > 0)
            angle = 180 - angle;
        else if (dx < 0)
            angle = -180 - angle;
        STRINGTRANSLATOR* translator = getapplnstringtranslator();
        std::snprintf(texts.first, sizeof texts.first, "%+8.1f%s", angle, translator ? translator->degreesign() : "");
        fmtlength(r, status.metric, true, texts.second);
        texts.labels = 0;
    } else {
        fmtlength(dx, status.metric, true, texts.first);
        fmtlength(dy, status.metric, true, texts.second);
        // The third text, the straight-line distance, shows only with a false origin.
        if (status.falseorigin)
            fmtlength(std::hypot(dx, dy), status.metric, false, texts.third);
    }
    // The false origin's colour wins over the polar colours, and the overview keeps the defaults.
    if (mainview && status.falseorigin) {
        texts.firstcolour = texts.secondcolour = FALSEORIGINCOLOUR;
    } else if (mainview && status.polar) {
        texts.firstcolour = ANGLECOLOUR;
        texts.secondcolour = DISTANCECOLOUR;
    }
}

int APPLNEDITOR::onsetcursor(APPLNVIEWDVC* device, POINT raw, POINT cursor, int focus)
{
    HWND main = maindevice ? maindevice->gethwnd() : nullptr;
    HWND overview = overviewdevice ? overviewdevice->gethwnd() : nullptr;
    HWND view = device ? device->gethwnd() : nullptr;
    const bool consolefocused = console && console->hasfocus();
    // Focus moves to the view only when asked, while the frame is active and the editor enabled,
    // the console is not focused, the pointer is over the view and focus is elsewhere.
    if (focus && view && IsChild(hwnd, view) && frame && GetActiveWindow() == frame->hwnd && IsWindowEnabled(hwnd)
        && !consolefocused && GetFocus() != view && device->ismouseover())
        SetFocus(view);
    HWND focused = GetFocus();
    if (toolbox && focused && focused == main)
        toolbox->autohide(1000);
    // Being over a view needs the main view focused (or, for the overview, either view) or the
    // console focused, so typing in the console still treats the pointer as over the view.
    status.overmainview = device && device == maindevice.get() && ((focused && focused == main) || consolefocused);
    status.overoverview = device && device == overviewdevice
        && ((focused && (focused == main || focused == overview)) || consolefocused);
    // Inside nested loops the editor's pointer and cursor keep the values they had before the
    // loop.
    if (!status.nesting) {
        status.pointer = raw;
        status.cursor = cursor;
    }
    if (coordbox && (status.overmainview || status.overoverview)) {
        EDITORCOORDS texts;
        getcoordtexts(cursor, status.overmainview, texts);
        coordbox->update(texts.labels, texts.first, texts.second, texts.third[0] ? texts.third : nullptr,
            texts.units, texts.firstcolour, texts.secondcolour);
    }
    return 1;
}

void APPLNEDITOR::addhighlightobject(APPLNOBJECT* object, DRAGHANDLE* handle, POINT point, int flag)
{
    // Plain drawing cannot blend the highlight in.
    if (getcurrentgraphicsmode() == 0)
        return;
    // One entry per object: adding it again updates where and how it shows but keeps its strength,
    // so a fade goes on.
    auto found = std::find_if(
        highlights.begin(), highlights.end(), [object](const HIGHLIGHTOBJECT& entry) { return entry.object == object; });
    if (found != highlights.end()) {
        found->handle = handle;
        found->point = point;
        found->flag = flag;
        return;
    }
    // The first entry starts the timer, with an interval of at least 1 ms.
    if (highlights.empty())
        starthighlighttimer(unsigned(std::max(1, hainterval)));
    // Starts at strength 0 and is aged at once, so the highlighted object shows from this call.
    highlights.push_back({ object, handle, point, flag, 0 });
    agehighlightobjects();
}

void APPLNEDITOR::agehighlightobjects()
{
    bool changed = false;
    for (auto entry = highlights.begin(); entry != highlights.end();) {
        // The object now highlighted rises by haattack to at most 1000, and the rest fall by
        // harelease. For example, haattack 250 takes four ticks to reach full strength. An entry
        // at 0 or below is dropped.
        int strength = entry->object == status.highlight ? std::min(entry->strength + haattack, 1000)
                                                         : entry->strength - harelease;
        if (strength == entry->strength) {
            ++entry;
            continue;
        }
        changed = true;
        if (strength <= 0) {
            entry = highlights.erase(entry);
            continue;
        }
        entry->strength = strength;
        ++entry;
    }
    // Any change repaints the whole main view.
    if (changed && maindevice)
        maindevice->invalidate(VOIDBOX, 1);
    if (highlights.empty())
        stophighlighttimer();
}

void APPLNEDITOR::drawhighlightobjects(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    for (HIGHLIGHTOBJECT& entry : highlights)
        drawhobject(device, mode, entry);
}

void APPLNEDITOR::drawhobject(APPLNVIEWDVC* device, HCURSORMODES mode, HIGHLIGHTOBJECT& entry)
{
    // Strength 0 to 1000 becomes alpha 0 to 255, so 500 gives 127.
    int alpha = entry.strength * 255 / 1000;
    device->setdrawmode(DRAWMODE_COPY, alpha);
    entry.object->plot(device, DRAW_HIGHLIGHT);
    device->setdrawmode(DRAWMODE_COPY, alpha);
    entry.object->highlight(device, mode);
    device->setdrawmode(DRAWMODE_COPY);
}

void APPLNEDITOR::starthighlighttimer(unsigned milliseconds)
{
    if (hwnd)
        SetTimer(hwnd, HIGHLIGHTTIMER, milliseconds, nullptr);
}

void APPLNEDITOR::stophighlighttimer()
{
    if (hwnd)
        KillTimer(hwnd, HIGHLIGHTTIMER);
}

void APPLNEDITOR::autopan(APPLNVIEWDVC* device, int dx, int dy)
{
    if (!device || device != maindevice.get())
        return;
    int divisor = autopandivisor(apdistance);
    BOX visible = device->getvisiblearea();
    // The sign of dx picks the x step, reversed when the view is flipped; a dy below 0 moves the
    // centre to greater y.
    int64_t stepx = visible.width() / divisor * (status.flip ? -1 : 1);
    int64_t stepy = visible.height() / divisor;
    POINT centre = device->getorigin();
    int64_t x = centre.x + (dx > 0 ? stepx : dx < 0 ? -stepx : 0);
    int64_t y = centre.y + (dy < 0 ? stepy : dy > 0 ? -stepy : 0);
    POINT next(clampcoord(x), clampcoord(y));
    // Clamped at the world's limits; when that leaves the centre where it was, nothing scrolls.
    if (next == centre)
        return;
    // Away from the drawing only while coming nearer to it.
    if (status.extent.isvalid() && !status.extent.contains(next)) {
        POINT middle = status.extent.centre();
        if (middle.dist(next) >= middle.dist(centre))
            return;
    }
    int shown = device->showcursor(0);
    highlights.clear();
    device->scroll(next.x - centre.x, next.y - centre.y);
    status.viewcentre = device->getorigin();
    // The cursor stays on its point of the drawing, pulled back inside the view when it left.
    RECT client {};
    GetClientRect(device->gethwnd(), &client);
    // At least 8 pixels, and more for large windows and small divisors: 1600 pixels at divisor 4
    // gives 50.
    LONG margin = std::max<LONG>(8, std::max(client.right, client.bottom) / divisor / 8);
    tagPOINT at = device->world2client(device->getcursorpos());
    // The upper bound is never below the margin, so a window narrower than two margins still
    // clamps to the margin.
    tagPOINT kept { std::clamp(at.x, margin, std::max(margin, client.right - margin)),
        std::clamp(at.y, margin, std::max(margin, client.bottom - margin)) };
    if (kept.x != at.x || kept.y != at.y)
        device->movecursor(device->client2world(kept));
    device->showcursor(shown);
    if (overviewdevice)
        overviewdevice->invalidate(VOIDBOX, REPAINT_ALL);
}

LRESULT APPLNEDITOR::onkeyquery(unsigned long key, MSG* message)
{
    // An open console takes the key first.
    if (console && console->isopen() && console->onwantkey(key, message))
        return 4;
    const unsigned virtualkey = key & 0xFF;
    const bool arrow = virtualkey >= VK_LEFT && virtualkey <= VK_DOWN;
    HWND focus = GetFocus();
    // While the selector or one of its children has focus, keys other than arrows go through the
    // editor's own contexts; every other key goes to the view's base handler.
    if (!arrow && objselector && focus && (focus == objselector->hwnd || IsChild(objselector->hwnd, focus)))
        return onwantkey(key, message) ? 4 : 0;
    return APPLNVIEWWIN::msghlr(hwnd, WM_KEYQUERY, key, reinterpret_cast<LPARAM>(message));
}

int APPLNEDITOR::onleftclick(APPLNVIEWDVC* device)
{
    // Counted for every device. The main view's click is posted and handled later as a command.
    ++status.leftclicks;
    if (device && device == maindevice.get()) {
        PostMessageA(hwnd, WM_COMMAND, EDITCMD_LEFTCLICK, 0);
        return 1;
    }
    // A left click on the overview pans; any other device takes no click.
    return device && device == overviewdevice ? ontrackpan(device) : 0;
}

int APPLNEDITOR::onrightclick(APPLNVIEWDVC* device)
{
    ++status.rightclicks;
    if (device && device == maindevice.get()) {
        PostMessageA(hwnd, WM_COMMAND, EDITCMD_RIGHTCLICK, 0);
        return 1;
    }
    return device && device == overviewdevice;
}

namespace {

// Pumps until a button goes down or up.
class TRACKPANHANDLER : public INPUTHANDLER {
public:
    // Any button going down or up ends the pan.
    int onlbuttondown() override { return end(); }
    int onlbuttonup() override { return end(); }
    int onrbuttondown() override { return end(); }
    int onrbuttonup() override { return end(); }
    int onmbuttondown() override { return end(); }
    int onmbuttonup() override { return end(); }

    int ended = 0;

private:
    int end()
    {
        ended = 1;
        return 1;
    }
};

} // namespace

int APPLNEDITOR::ontrackpan(APPLNVIEWDVC* device)
{
    if (!device || (device != maindevice.get() && device != overviewdevice))
        return 0;
    const bool onoverview = device == overviewdevice;
    int shown = device->showcursor(0);
    POINT cursor = device->getcursorpos();
    TRACKPANHANDLER handler;
    // A preview on the overview gives way to the overview itself before the pan.
    if (onoverview && status.preview) {
        setoverview();
        redraw(overviewdevice, DRAW_OVERVIEW);
        status.preview = 0;
    }
    device->settrackpan(1);
    handler.attach(device);
    tagPOINT start {};
    GetCursorPos(&start);
    ScreenToClient(device->gethwnd(), &start);
    // Taken once, so each pass pans from the starting centre by the whole travel since the press,
    // and the steps do not add up errors. On the overview, the main view is instead centred on the
    // pointer's world point.
    const POINT centre = status.viewcentre;
    while (!handler.ended && IsWindow(device->gethwnd())) {
        if (onoverview) {
            pan(device->getpointerpos(), 0);
        } else {
            tagPOINT now {};
            GetCursorPos(&now);
            ScreenToClient(device->gethwnd(), &now);
            // The content follows the pointer: the centre moves the other way.
            POINT moved = device->client2world(start) - device->client2world(now);
            pan(centre + moved, 0);
        }
        // Without an event dispatcher no button can end the pan.
        if (!handler.getmessage(1))
            break;
    }
    handler.detach();
    device->settrackpan(0);
    // When the main view's pan left the cursor off the pointer, the cursor is set back onto it.
    if (!onoverview && cursor != device->getcursorpos())
        device->setcursorpos(device->getpointerpos());
    device->showcursor(shown);
    return 1;
}

int APPLNEDITOR::snapfunc(APPLNVIEWDVC* device, unsigned short* snapped, POINT* points, unsigned long* shape)
{
    constexpr unsigned long SIZEALL = 32646; // the four-arrow sizing cursor
    const POINT p = points[0];
    status.highlight = nullptr;
    if (status.ctxobject)
        for (DRAGHANDLE* handle : status.handles)
            if (handle->point.snap(p, status.hitdistance)) {
                status.highlight = status.ctxobject;
                *shape = static_cast<unsigned long>(handle->cursor);
            }
    int tolerance = status.hitdistance;
    // The tag set is tested only when no handle matched.
    if (!status.highlight && status.tags.test(p, &tolerance) != TEST_MISS) {
        status.highlight = &status.tags;
        *shape = SIZEALL;
    }
    // Nonzero when the highlight now differs from the one drawn.
    return status.highlight != status.drawnhighlight;
}

// The device draws the cursor on and off by exclusive-or: what comes off is exactly what went on,
// whatever the highlight, the mode or the nesting became meanwhile.
void APPLNEDITOR::drawhcursor(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    // Each call either takes the drawn highlight off, using the mode it was drawn in, or draws
    // one, never both.
    if (status.drawnhighlight) {
        status.drawnhighlight->highlight(device, drawnhighlightmode);
        status.drawnhighlight = nullptr;
        return;
    }
    // A highlight is drawn only while the cursor and the highlight cursor both show and no nested
    // loop runs.
    if (device->iscursorvisible() && device->ishcursorshown() && !status.nesting && status.highlight) {
        status.highlight->highlight(device, mode);
        status.drawnhighlight = status.highlight;
        drawnhighlightmode = mode;
    }
}

void APPLNEDITOR::takeoffhighlight()
{
    status.highlight = nullptr;
    if (!status.drawnhighlight)
        return;
    if (maindevice) {
        const int shown = maindevice->showcursor(0);
        maindevice->showcursor(shown);
    }
    // Forgotten even without a main device.
    status.drawnhighlight = nullptr;
}

int APPLNEDITOR::view_xcursor()
{
    // The mode lies in bits 4 and up of the crosshair word.
    const unsigned mode = ((status.crosshair >> 4) + 1) % 3;
    status.crosshair = (mode << 4) | (status.crosshair & 0xF);
    if (maindevice)
        maindevice->setxcursor(XCURSORMODES(mode));
    return 1;
}

int APPLNEDITOR::oneditcmd(unsigned short id)
{
    APPLNOBJECT* object = status.ctxobject;
    // Needs a current object in an unlocked document.
    if (!object || document.islocked())
        return 0;
    DRAGHANDLE* found = nullptr;
    for (DRAGHANDLE* handle : status.handles)
        if (handle->box.contains(status.cursor)) {
            found = handle;
            break;
        }
    int tolerance = status.hitdistance;
    // Tested at the raw pointer, not the snapped cursor.
    const bool hit = object->test(status.pointer, &tolerance) != TEST_MISS;
    const unsigned short command = id & 0xFFF;
    // Off the handles only a press held on the object, or an event of the deriving editor.
    const bool held = inputhandler.islbuttondown() || inputhandler.isrbuttondown();
    if (!found && command != EDITCMD_HANDLEEVENT && !(hit && held))
        return 0;
    // The handles go with the next refresh: the loop and the object work on a copy.
    DRAGHANDLE handle = found ? *found : DRAGHANDLE();
    UNDOGUARD edit(*this, UNDO_VIEW);
    unsigned short event = 0;
    unsigned flags = inputhandler.getshiftkeys();
    switch (command) {
    case EDITCMD_LEFTCLICK:
        if (found) {
            // Clearing the current object and refreshing takes its handles off the view before the
            // drag. The nesting routes keys to the input loop's context and keeps the highlight
            // undrawn.
            status.ctxobject = nullptr;
            refresh(0);
            ++status.nesting;
            DRAGHANDLELOOP loop;
            int result = loop.run(maindevice.get(), object, handle);
            --status.nesting;
            if (!result)
                return 0;
            onhandleevent(object);
            return edit.done(result);
        }
        event = 0x317E;
        break;
    case EDITCMD_RIGHTCLICK:
        event = found ? 0x217E : 0x417E;
        break;
    case EDITCMD_HANDLEEVENT:
        event = id;
        flags |= 0x44000;
        break;
    default:
        return 0;
    }
    // The object gets the handle copy, the snapped cursor and the hit distance; an answer of 0
    // means it did nothing.
    int answer = object->handleevent(handle, status.cursor, status.hitdistance, event, flags);
    if (!answer)
        return 0;
    onhandleevent(object);
    return edit.done(answer);
}

int APPLNEDITOR::onhandleevent(APPLNOBJECT* object)
{
    // The next refresh takes the object's handles anew, and refresh(1) repaints and commits an
    // undo frame.
    status.nextctxobject = object;
    status.modified = 1;
    refresh(1);
    return 1;
}
