/*
 * DRAGOBJECTLOOP and DRAGHANDLELOOP are tested by queueing a press and the later input before the
 * loop runs, so the loop reads the input from the queue, with a WATCHDOG in scope around each
 * loop. DRAGGED records the drag codes it is told, can refuse a move and can show a pointer shape
 * of its own. The handle tests take a corner handle from a SELECTION and drag it from A to B. One
 * runs DRAGHANDLELOOP directly, and the other starts the drag by a press that the editor receives.
 */
#include "framework/editor/dragloops.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/bars/orntbar.h"
#include "framework/input/tests/inputtest.h"
#include "framework/objects/selection.h"

using namespace inputtest;
using demotest::runwithdemo;

namespace {

constexpr tagPOINT A { 100, 100 };
// B lies 100 pixels right of A and 50 below it, in client pixels.
constexpr tagPOINT B { 200, 150 };

// An object that turns, remembers the drag steps it was told and may refuse a move.
class DRAGGED : public APPLNOBJECT {
public:
    explicit DRAGGED(BOX box)
        : area(box)
    {
    }
    BOX getarea(AREACODES) override { return area; }
    void map(CTS cts) override { area.map(cts); }
    void plot(VGDVC*, DRAWMODES) override { }
    int getornt(CTS* cts) override
    {
        // Answers 1 whatever the base returns; the turn cases expect a drag with a bar to count
        // turns as a move.
        APPLNOBJECT::getornt(cts);
        return 1;
    }
    int drag(DRAGCODES code, CTS& cts, void* context, APPLNVIEWDVC* device) override
    {
        // DRAG_DRAW is not recorded, so told holds just DRAG_START and the code of how the drag
        // ended.
        if (code != DRAG_DRAW)
            told.push_back(code);
        if (code == DRAG_START && ownshape)
            device->setcursortype(IDC_SIZENS, 1);
        if (code == DRAG_DRAW) {
            // The pointer shows while the show count is not below zero.
            pointershown = ShowCursor(TRUE) > 0;
            ShowCursor(FALSE);
        } else if (code != DRAG_START && ownshape) {
            // An object with its own shape clears it again on every code after DRAG_START.
            device->setcursortype(nullptr, 0);
        }
        // Refusing the move makes the loop report DRAG_CANCELLED, although the object was told
        // DRAG_MOVED.
        if (code == DRAG_MOVED && refuse)
            return 0;
        return APPLNOBJECT::drag(code, cts, context, device);
    }

    BOX area;
    int refuse = 0;
    int ownshape = 0; // shows a pointer of its own while dragged
    int pointershown = -1;
    std::vector<int> told;
};

void command(APPLNVIEWDVC& device, unsigned short id)
{
    // Posted rather than sent, so the command waits in the queue and reaches the loop in order
    // with the queued mouse input.
    PostMessageA(device.gethwnd(), WM_COMMAND, id, 0);
}

// The pointer moves on to B, where a handle's drag is let go, or cancelled with Escape.
void endhandledrag(APPLNVIEWDVC& device, bool cancelled)
{
    // The move to B is queued before the release or Escape, so the loop sees the corner reach B
    // before the drag ends.
    queue(device, move(B));
    if (cancelled)
        key(WM_KEYDOWN, VK_ESCAPE);
    else
        queue(device, press(WM_LBUTTONUP, B));
}

// A box from a's lower left to a, whose corner at a was dragged to b unless cancelled.
BOX resized(POINT a, POINT b, bool cancelled)
{
    // For a at (x, y) and b at (u, v), the box runs from (x-500000, y-500000) to (u, v), or to (x,
    // y) when the drag was cancelled.
    return BOX(a.x - 500000, a.y - 500000, cancelled ? a.x : b.x, cancelled ? a.y : b.y);
}

} // namespace

TEST(DragLoops, AnObjectDragEndsWithTheCodeOfWhatHappened)
{
    struct Case {
        const char* what;
        std::vector<std::function<void(APPLNVIEWDVC&)>> input; // after the press held at A
        int refuse;
        int result;
        bool withbar;
    };
    auto at = [](tagPOINT p) { return [p](APPLNVIEWDVC& d) { queue(d, move(p)); }; };
    auto release = [](tagPOINT p) { return [p](APPLNVIEWDVC& d) { queue(d, press(WM_LBUTTONUP, p)); }; };
    auto turn = [](APPLNVIEWDVC& d) { command(d, 0x114); };
    // Four turns bring the object back to its start, so the drag counts as unmoved; one turn
    // counts as a move; without a bar a turn changes nothing and the release is a click.
    const Case cases[] = {
        { "a click", { release(A) }, 0, DRAG_CLICK, true },
        { "moved away and back", { at(B), at(A), release(A) }, 0, DRAG_UNMOVED, true },
        { "moved", { at(B), release(B) }, 0, DRAG_MOVED, true },
        { "Escape", { at(B), [](APPLNVIEWDVC&) { key(WM_KEYDOWN, VK_ESCAPE); } }, 0, DRAG_CANCELLED, true },
        { "the other button", { at(B), [](APPLNVIEWDVC& d) { queue(d, press(WM_RBUTTONDOWN, B)); } }, 0,
            DRAG_CANCELLED, true },
        { "a move the object refuses", { at(B), release(B) }, 1, DRAG_CANCELLED, true },
        { "turned four times round", { turn, turn, turn, turn, release(A) }, 0, DRAG_UNMOVED, true },
        { "turned once", { turn, release(A) }, 0, DRAG_MOVED, true },
        { "turned without a bar", { turn, release(A) }, 0, DRAG_CLICK, false },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        POINT origin;
        // A snap grid of 1 keeps A and B at their exact world points.
        device.setsnap(origin, 0, 0, 1);
        std::unique_ptr<ORNTBAR> bar(new ORNTBAR(&demo, 0x2030, 0));
        for (const Case& c : cases) {
            mouse(device, WM_MOUSEMOVE, A);
            // The press is delivered before the loop runs, so the loop starts with the button
            // down; each case's steps are queued after it.
            mouse(device, WM_LBUTTONDOWN, A, MK_LBUTTON);
            deliver();
            POINT start = device.client2world(A);
            // The object is a 2000-unit square centred on the world point under A.
            BOX area(start.x - 1000, start.y - 1000, start.x + 1000, start.y + 1000);
            DRAGGED object(area);
            object.refuse = c.refuse;
            for (const auto& step : c.input)
                step(device);
            WATCHDOG watchdog;
            DRAGOBJECTLOOP loop(&demo, c.withbar ? bar.get() : nullptr);
            int result = loop.run(&device, &object, nullptr, INPUTLOOP::LEFTDRAG);
            EXPECT_EQ(result, c.result) << c.what;
            ASSERT_EQ(object.told.size(), 2u) << c.what;
            EXPECT_EQ(object.told[0], DRAG_START) << c.what;
            // The object is told how the drag ended (a refused move as a move it refused).
            EXPECT_EQ(object.told[1], c.refuse ? DRAG_MOVED : c.result) << c.what;
            if (std::string(c.what) == "moved") {
                BOX moved = area;
                // The expected area is the start area shifted by the world offset from A to B.
                moved.map(CTS(device.client2world(B) - start));
                EXPECT_EQ(object.area, moved) << c.what;
            }
            if (result != DRAG_MOVED) {
                EXPECT_EQ(object.area, area) << c.what << ": nothing moved";
            }
            EXPECT_EQ(demo.geteditstatus().modal, 0) << c.what;
            // Flushes what the case left and releases both buttons, so the next case starts with
            // no button held.
            deliver();
            mouse(device, WM_LBUTTONUP, A);
            mouse(device, WM_RBUTTONUP, A);
            deliver();
        }
        // Run without an object, the loop answers DRAG_UNMOVED.
        EXPECT_EQ(DRAGOBJECTLOOP(&demo, nullptr).run(&device, nullptr, nullptr, INPUTLOOP::LEFTDRAG), DRAG_UNMOVED)
            << "without an object";
    });
}

TEST(DragLoops, ThePointerIsHiddenUnlessTheObjectShowsAShapeOfItsOwn)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        for (int ownshape : { 0, 1 }) {
            mouse(device, WM_MOUSEMOVE, A);
            mouse(device, WM_LBUTTONDOWN, A, MK_LBUTTON);
            deliver();
            const HCURSOR before = device.getcursorshape();
            // Reads the current show count: the increment returns the count plus one, and the next
            // call takes it back.
            const int count = ShowCursor(TRUE) - 1;
            ShowCursor(FALSE);
            DRAGGED object(BOX(0, 0, 1000, 1000));
            object.ownshape = ownshape;
            queue(device, move(B));
            queue(device, press(WM_LBUTTONUP, B));
            WATCHDOG watchdog;
            DRAGOBJECTLOOP(&demo, nullptr).run(&device, &object, nullptr, INPUTLOOP::LEFTDRAG);
            EXPECT_EQ(object.pointershown, ownshape) << "own shape " << ownshape;
            // Whether or not the object shows a shape of its own, the loop must leave the show
            // count and the cursor shape as they were.
            EXPECT_EQ(ShowCursor(TRUE) - 1, count) << "the pointer's show count is as it was";
            ShowCursor(FALSE);
            EXPECT_EQ(device.getcursorshape(), before) << "the shape before the drag is back";
            deliver();
        }
    });
}

TEST(DragLoops, AHandleIsAppliedOnlyWhenItsDragEndsWell)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        POINT origin;
        device.setsnap(origin, 0, 0, 1);
        POINT a = device.client2world(A);
        POINT b = device.client2world(B);
        for (bool cancelled : { false, true }) {
            SELECTION selection(BOX(a.x - 500000, a.y - 500000, a.x, a.y));
            GDPA<DRAGHANDLE> handles;
            ASSERT_TRUE(selection.gethandles(handles));
            // Copied out before zap, which empties the handle array; the handle kept is the one at
            // A.
            DRAGHANDLE corner = *handles[2]; // the top-right corner, at A
            handles.zap();
            ASSERT_EQ(corner.point, a);
            mouse(device, WM_MOUSEMOVE, A);
            mouse(device, WM_LBUTTONDOWN, A, MK_LBUTTON);
            deliver();
            endhandledrag(device, cancelled);
            WATCHDOG watchdog;
            DRAGHANDLELOOP loop;
            // The loop answers 1 when it applies the drag and 0 when Escape cancels it. Only an
            // applied drag moves the corner to B.
            EXPECT_EQ(loop.run(&device, &selection, corner), cancelled ? 0 : 1);
            EXPECT_EQ(selection.getarea(AREA_SELECT), resized(a, b, cancelled)) << (cancelled ? "cancelled" : "applied");
            deliver();
            mouse(device, WM_LBUTTONUP, A);
            deliver();
        }
    });
}

TEST(DragLoops, AHandleDraggedThroughTheEditorResizesTheCurrentObject)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        POINT origin;
        device.setsnap(origin, 0, 0, 1);
        APPLNEDITSTATUS& status = demo.geteditstatus();
        POINT a = device.client2world(A);
        POINT b = device.client2world(B);
        for (bool cancelled : { false, true }) {
            SELECTION selection(BOX(a.x - 500000, a.y - 500000, a.x, a.y));
            // The selection is made the current object with its handles and the pointer at A, so
            // the press at A lands on the corner handle.
            status.ctxobject = &selection;
            status.nextctxobject = nullptr;
            status.modified = 0;
            ASSERT_TRUE(selection.gethandles(status.handles));
            status.cursor = status.pointer = a;
            // The press on the handle reaches the editor as a click command, which runs the drag;
            // the pointer moves and lets go once the drag's loop waits for input.
            QTimer::singleShot(50, [&] { endhandledrag(device, cancelled); });
            WATCHDOG watchdog;
            mouse(device, WM_MOUSEMOVE, A);
            mouse(device, WM_LBUTTONDOWN, A, MK_LBUTTON);
            deliver();
            EXPECT_EQ(selection.getarea(AREA_SELECT), resized(a, b, cancelled)) << (cancelled ? "cancelled" : "applied");
            // A cancelled drag leaves no current object and no change; an applied one keeps the
            // selection current and marks the status modified.
            EXPECT_EQ(status.ctxobject, cancelled ? nullptr : &selection) << "stays current after its edit";
            EXPECT_EQ(status.modified, cancelled ? 0 : 1);
            // Clears the status's references and handles before the selection on the stack goes
            // out of scope at the end of this pass.
            status.ctxobject = status.nextctxobject = nullptr;
            status.handles.zap();
            deliver();
            mouse(device, WM_LBUTTONUP, A);
            deliver();
        }
    });
}
