// The pointer's logical position, its confinement and its shape.

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/win/backend.h"
#include "platform/win/devicecontext.h"
#include "platform/win/images.h"
#include "platform/win/input.h"
#include "platform/win/monitors.h"
#include "platform/win/windowtable.h"

using namespace win;

namespace {

// Shared pointer state; every read and write holds mutex. position is what GetCursorPos answers
// and stays inside the clip while one is set. reported is the last toolkit or SetCursorPos
// position before confinement. The cursor counts as shown while showcount is 0 or more.
struct Pointer {
    std::mutex mutex;
    tagPOINT position { 0, 0 };
    tagPOINT reported { 0, 0 }; // as the toolkit saw it, the confinement aside
    bool clipped = false;
    RECT clip {};
    HCURSOR shape = nullptr;
    int showcount = 0;
};

Pointer& pointer()
{
    // Allocated once and never freed, so it stays usable from any thread even during static
    // destruction.
    static Pointer* instance = new Pointer;
    return *instance;
}

tagPOINT confine(const Pointer& p, tagPOINT point)
{
    if (!p.clipped) {
        return point;
    }
    // Right and bottom are exclusive, so the last allowed pixel is right - 1; max keeps an empty
    // or inverted rectangle from giving clamp a high below its low. With clip 0,0,100,50 the point
    // 150,-3 becomes 99,0.
    point.x = std::clamp(point.x, p.clip.left, std::max(p.clip.left, p.clip.right - 1));
    point.y = std::clamp(point.y, p.clip.top, std::max(p.clip.top, p.clip.bottom - 1));
    return point;
}

// The union of all monitor areas, which GetClipCursor answers when nothing is clipped.
RECT virtualscreen()
{
    RECT all {};
    for (const auto& monitor : monitors()) {
        all = unite(all, monitor.area);
    }
    return all;
}

} // namespace

namespace win {

// The toolkit reports where the pointer is; the confinement applies to what the layer answers.
void setpointer(tagPOINT screen)
{
    auto& p = pointer();
    std::lock_guard lock(p.mutex);
    // reported keeps the toolkit's position unconfined so pointerbeyondclip can tell whether the
    // pointer strayed outside the clip.
    p.reported = screen;
    p.position = confine(p, screen);
}

bool pointerbeyondclip(tagPOINT* really)
{
    auto& p = pointer();
    std::lock_guard lock(p.mutex);
    if (really)
        *really = p.reported;
    // True only when the reported position lies outside the current clip; always false without a
    // clip.
    const tagPOINT held = confine(p, p.reported);
    return held.x != p.reported.x || held.y != p.reported.y;
}

} // namespace win

BOOL GetCursorPos(tagPOINT* point)
{
    if (!point) {
        return FALSE;
    }
    auto& p = pointer();
    std::lock_guard lock(p.mutex);
    *point = p.position;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    tagPOINT moved;
    {
        auto& p = pointer();
        std::lock_guard lock(p.mutex);
        p.position = confine(p, tagPOINT { x, y });
        // reported takes the confined position, so a move made through this call never counts as
        // beyond the clip.
        p.reported = p.position;
        moved = p.position;
    }
    // The backend is told after the lock is released.
    backend().pointermoved(moved);
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    auto& p = pointer();
    std::lock_guard lock(p.mutex);
    p.clipped = rect != nullptr;
    if (rect) {
        p.clip = *rect;
        // A position outside the new clip is pulled in at once. Removing the clip leaves position
        // and the stored rectangle as they are.
        p.position = confine(p, p.position);
    }
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (!rect) {
        return FALSE;
    }
    auto& p = pointer();
    std::lock_guard lock(p.mutex);
    *rect = p.clipped ? p.clip : virtualscreen();
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!name) {
        return nullptr;
    }
    // A system cursor id passed as a name is returned as the handle itself, with nothing loaded.
    if (HCURSOR system = reinterpret_cast<HCURSOR>(const_cast<char*>(name)); systemcursorid(system)) {
        return system;
    }
    return static_cast<HCURSOR>(backend().loadimage(instance, name, IMAGE_CURSOR, 0, 0, 0));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old;
    bool shown;
    {
        auto& p = pointer();
        std::lock_guard lock(p.mutex);
        old = p.shape;
        p.shape = cursor;
        shown = p.showcount >= 0;
    }
    // The backend hears only of a real change of shape.
    if (old != cursor) {
        backend().cursorchanged(cursor, shown);
    }
    return old;
}

HCURSOR GetCursor()
{
    auto& p = pointer();
    std::lock_guard lock(p.mutex);
    return p.shape;
}

int ShowCursor(BOOL show)
{
    int count;
    HCURSOR shape;
    {
        auto& p = pointer();
        std::lock_guard lock(p.mutex);
        p.showcount += show ? 1 : -1;
        count = p.showcount;
        shape = p.shape;
    }
    // The backend is told at 0 and -1, the counts where visibility can flip. Coming down from 1 to
    // 0, it is told to show a cursor that is already shown.
    if (count == 0 || count == -1) {
        backend().cursorchanged(shape, count >= 0);
    }
    return count;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    // System cursors are not destroyed; the call still succeeds.
    if (systemcursorid(cursor)) {
        return TRUE;
    }
    return DestroyIcon(cursor);
}
