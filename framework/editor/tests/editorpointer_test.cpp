// The editor's pointer and keys, through the demo editor: the order of the key contexts, the
// coordinates shown (polar too), the highlight's rise and fade tick by tick, autopan's step, what
// the pointer is over, handle editing, clicks and the crosshair's modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/tests/demoeditor/demofixture.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"

using demotest::runwithdemo;

namespace {

// The demo editor noting the commands that reach it, the highlight timer's starts and stops, and
// where its highlights are drawn.
class KEYWATCH : public DEMOEDITOR {
public:
    using DEMOEDITOR::DEMOEDITOR;
    // Records each id before passing it on, so a test can see which commands a key gave.
    int editor_docommand(unsigned short id) override
    {
        commands.push_back(id);
        return DEMOEDITOR::editor_docommand(id);
    }
    // Only 0x815 is refused; the test binds it to a key to check that an invalid command does not
    // take the key.
    int iscommandvalid(unsigned short id) override { return id != 0x815; }
    // Counts the starts instead of starting a timer, so the test drives each tick itself through
    // agehighlightobjects.
    void starthighlighttimer(unsigned milliseconds) override { ++started; }
    void stophighlighttimer() override { ++stopped; }
    // Draws nothing; it only records which view a highlight entry was drawn on.
    void drawhobject(APPLNVIEWDVC* device, HCURSORMODES mode, HIGHLIGHTOBJECT& entry) override
    {
        lit.push_back(device);
    }
    std::vector<unsigned short> commands;
    std::vector<APPLNVIEWDVC*> lit; // the views a highlight entry was drawn on
    int started = 0;
    int stopped = 0;
};

// Builds a bare WM_KEYDOWN for the window: wParam keeps only the low byte of the key, and lParam
// is left at zero.
MSG keydown(HWND window, unsigned long key)
{
    MSG message {};
    message.hwnd = window;
    message.message = WM_KEYDOWN;
    message.wParam = key & 0xFF;
    return message;
}

} // namespace

TEST(EditorKeys, AKeyGoesToTheFirstContextThatBindsIt)
{
    // Context 0x110 and context 0x100 both bind the same key; the commands recorded show which one
    // takes it.
    runwithdemo<KEYWATCH>(10, [](auto&, KEYWATCH& demo, APPLNVIEWDVC&) {
        KEYTRANSLATOR& keys = *demo.getkeytranslator();
        const unsigned long both = VK_F1 + 1;
        const unsigned long loop = VK_F1 + 3;
        const unsigned long refused = VK_F1 + 5;
        keys.assign(0x110, 0x811, both);
        keys.assign(0x100, 0x812, both);
        keys.assign(0x300, 0x814, loop);
        keys.assign(0x110, 0x815, refused);
        MSG message = keydown(demo.gethwnd(), both);
        EXPECT_EQ(demo.onwantkey(both, &message), 1);
        ASSERT_FALSE(demo.commands.empty());
        // Each recorded command is 0x811, so 0x812 from the other context never ran.
        EXPECT_EQ(std::count(demo.commands.begin(), demo.commands.end(), 0x811), int(demo.commands.size()))
            << "the window's context before the frame's";
        demo.commands.clear();
        message = keydown(demo.gethwnd(), refused);
        // The key is bound, but iscommandvalid refuses 0x815, so the key is not taken.
        EXPECT_EQ(demo.onwantkey(refused, &message), 0) << "a command not valid now";
        message = keydown(demo.gethwnd(), loop);
        // Context 0x300 is only checked while nesting is nonzero.
        EXPECT_EQ(demo.onwantkey(loop, &message), 0) << "the input loops' keys only while a handler runs";
        // A nonzero nesting stands for a handler that is running; it is set back to 0 further
        // down.
        demo.geteditstatus().nesting = 1;
        message = keydown(demo.gethwnd(), both);
        EXPECT_EQ(demo.onwantkey(both, &message), 0) << "while a handler runs, only the input loops' keys";
        message = keydown(demo.gethwnd(), loop);
        EXPECT_EQ(demo.onwantkey(loop, &message), 1);
        demo.geteditstatus().nesting = 0;
        ASSERT_FALSE(demo.commands.empty());
        EXPECT_EQ(std::count(demo.commands.begin(), demo.commands.end(), 0x814), int(demo.commands.size()));
    });
}

// In polar mode the first text is the angle and the second the distance; a false origin adds a
// distance as the third text and changes the first text's colour.
TEST(EditorPointer, CoordinatesShowFromTheGridOriginAsXAndYOrAsAngleAndDistance)
{
    struct Case {
        int polar, falseorigin;
        POINT at;
        const char* first; // the number, without the degree sign
        const char* second;
        const char* third;
        COLORREF colour;
    };
    // 254000 units are 100.0 th, so the diagonal cases give 100 times the square root of 2, shown
    // as 141.4; the origin itself gives an angle of +0.0.
    const Case cases[] = {
        { 1, 0, POINT(-254000, 0), "  -180.0", "+100.0", "", 0x0000C0 },
        { 1, 0, POINT(0, 254000), "   +90.0", "+100.0", "", 0x0000C0 },
        { 1, 0, POINT(254000, -254000), "   -45.0", "+141.4", "", 0x0000C0 },
        { 1, 0, POINT(-254000, -254000), "  -135.0", "+141.4", "", 0x0000C0 },
        { 1, 0, POINT(0, 0), "    +0.0", "+0.0", "", 0x0000C0 },
        { 0, 1, POINT(254000, -254000), "+100.0", "-100.0", "141.4", 0xC000C0 },
        { 0, 0, POINT(2540000, 0), "+1000.0", "+0.0", "", 0 },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        status.gridorigin = POINT(1000, 2000);
        for (const Case& c : cases) {
            status.polar = c.polar;
            status.falseorigin = c.falseorigin;
            EDITORCOORDS texts;
            // Points are given from the grid origin of (1000, 2000); the 1 asks for the main
            // view's texts.
            demo.getcoordtexts(POINT(1000 + c.at.x, 2000 + c.at.y), 1, texts);
            // Only the length of the expected text is compared, so the degree sign after the
            // number is not checked.
            EXPECT_EQ(std::strncmp(texts.first, c.first, std::strlen(c.first)), 0) << texts.first;
            EXPECT_STREQ(texts.second, c.second);
            EXPECT_STREQ(texts.third, c.third);
            // Labels are shown only for x and y, not in polar mode.
            EXPECT_EQ(texts.labels, !c.polar);
            EXPECT_EQ(texts.firstcolour, c.colour);
            EXPECT_STREQ(texts.units, "th");
        }
        status.polar = 1;
        status.falseorigin = 0;
        EDITORCOORDS overview;
        // With 0 the overview's texts are asked for; even in polar mode they show x and y, so the
        // second text is the y of 100.0 th, and the colour is 0.
        demo.getcoordtexts(POINT(1000, 2000 + 254000), 0, overview);
        EXPECT_STREQ(overview.second, "+100.0") << "the overview shows x and y";
        EXPECT_EQ(overview.firstcolour, 0u);
    });
}

// With status.highlight on the box, it joins at 500 and reaches 1000 on the next tick; once the
// pointer has left, it loses 150 a tick and is dropped on the seventh, when 100 - 150 would go
// below zero.
TEST(EditorPointer, AHighlightRisesInTwoTicksAndFadesInSeven)
{
    runwithdemo<KEYWATCH>(10, [](auto&, KEYWATCH& demo, APPLNVIEWDVC& device) {
        DEMOBOX box(BOX(0, 0, 254000, 254000), RGB(0, 200, 0));
        APPLNEDITSTATUS& status = demo.geteditstatus();
        // With double buffering off, adding a highlight does nothing at all.
        device.setgdidoublebuffer(0);
        demo.addhighlightobject(&box, nullptr, POINT(), 0);
        EXPECT_TRUE(demo.gethighlights().empty()) << "plain drawing shows no highlights";
        device.setgdidoublebuffer(1);
        // Marks the box as the object under the pointer, which keeps it at full strength.
        status.highlight = &box;
        demo.addhighlightobject(&box, nullptr, POINT(), 0);
        ASSERT_EQ(demo.gethighlights().size(), 1u);
        EXPECT_EQ(demo.started, 1);
        EXPECT_EQ(demo.gethighlights()[0].strength, 500) << "aged once as it joins";
        // The same object added again updates its flag to 1; no second entry is made.
        demo.addhighlightobject(&box, nullptr, POINT(5, 5), 1);
        EXPECT_EQ(demo.gethighlights().size(), 1u) << "an object is listed once";
        EXPECT_EQ(demo.gethighlights()[0].flag, 1);
        demo.agehighlightobjects();
        EXPECT_EQ(demo.gethighlights()[0].strength, 1000);
        demo.agehighlightobjects();
        EXPECT_EQ(demo.gethighlights()[0].strength, 1000) << "full strength while under the pointer";
        demo.draw_area(device.getvisiblearea(), 1, &device);
        // Both views are painted, but drawhobject is only called for the main view's device.
        demo.draw_area(demo.getoverviewdevice()->getvisiblearea(), 1, demo.getoverviewdevice());
        EXPECT_EQ(demo.lit, std::vector<APPLNVIEWDVC*> { &device }) << "painted with the main view only";
        status.highlight = nullptr;
        // Ticks 1 to 6 give 850, 700, 550, 400, 250 and 100.
        for (int tick = 1; tick <= 6; ++tick) {
            demo.agehighlightobjects();
            ASSERT_EQ(demo.gethighlights().size(), 1u) << tick;
            EXPECT_EQ(demo.gethighlights()[0].strength, 1000 - 150 * tick);
        }
        // Until the list empties, the timer is not stopped.
        EXPECT_EQ(demo.stopped, 0);
        demo.agehighlightobjects();
        EXPECT_TRUE(demo.gethighlights().empty()) << "faded out at the seventh tick";
        EXPECT_EQ(demo.stopped, 1);
    });
}

TEST(EditorPointer, AutopanStepsAFractionOfTheViewGivenByTheDistanceSetting)
{
    struct Case {
        int distance, divisor;
    };
    // autopandivisor is a pure function: -3 and 0 give 32, 4 gives 12, 9 gives 2, and 10 and 50
    // give 4.
    const Case cases[] = { { -3, 32 }, { 0, 32 }, { 4, 12 }, { 9, 2 }, { 10, 4 }, { 50, 4 } };
    for (const Case& c : cases)
        EXPECT_EQ(autopandivisor(c.distance), c.divisor) << c.distance;
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        BOX& extent = demo.geteditstatus().extent;
        // A drawing 20 inches each way around the origin, so the first pan starts well inside it.
        extent = BOX(-254000000, -254000000, 254000000, 254000000);
        demo.setview(100, POINT());
        POINT before = demo.geteditstatus().viewcentre;
        // The demo's setting is expected to pan a twelfth of the visible width.
        int64_t step = device.getvisiblearea().width() / 12;
        demo.autopan(&device, 1, 0);
        // The result may be off by up to 25400 units, one pixel at scale 100.
        EXPECT_NEAR(demo.geteditstatus().viewcentre.x, before.x + step, 25400) << "to a whole pixel";
        EXPECT_EQ(demo.geteditstatus().viewcentre.y, before.y);
        // The view is placed 25400000 units to the right of the drawing's right edge.
        demo.setview(100, POINT(extent.x2 + 25400000, 0));
        before = demo.geteditstatus().viewcentre;
        demo.autopan(&device, 1, 0);
        // Panning further away from the drawing leaves the centre where it was.
        EXPECT_EQ(demo.geteditstatus().viewcentre, before) << "no further away from the drawing";
        demo.autopan(&device, -1, 0);
        EXPECT_LT(demo.geteditstatus().viewcentre.x, before.x) << "back towards it";
    });
}

namespace {

// An object with one handle that notes the events it is handed.
class HANDLED : public APPLNOBJECT {
public:
    // A fixed square of 254000 units (0.1 inch) from the origin, whatever the code.
    BOX getarea(AREACODES code) override { return BOX(0, 0, 254000, 254000); }
    void map(CTS cts) override { }
    void plot(VGDVC* device, DRAWMODES mode) override { }
    // One handle, id 7, at the square's top-right corner, with a hit box 5000 units each way and
    // cursor shape 32642; it is allocated and added to the list, and the tests zap the status's
    // handle list at the end.
    int gethandles(GDPA<DRAGHANDLE>& list) override
    {
        auto* handle = new DRAGHANDLE;
        handle->id = 7;
        handle->point = POINT(254000, 254000);
        handle->box = BOX(254000 - 5000, 254000 - 5000, 254000 + 5000, 254000 + 5000);
        handle->cursor = 32642;
        list.add(handle);
        return 1;
    }
    // Records the handle id, event and flags, and returns answer, which a test sets to 0 to have
    // the event refused.
    int handleevent(DRAGHANDLE& handle, POINT point, int distance, unsigned short event, unsigned flags) override
    {
        events.push_back({ handle.id, event, flags });
        return answer;
    }
    struct EVENT {
        int handle;
        unsigned short event;
        unsigned flags;
    };
    std::vector<EVENT> events;
    int answer = 1;
};

} // namespace

TEST(EditorPointer, AHandleUnderThePointerWinsOverTheTagSet)
{
    // A handle is tested before the tag set: a point on a handle that is inside the tag set too
    // lights the object and takes the handle's cursor.
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        HANDLED object;
        // A hit distance of 1000 is smaller than the handle's box of 5000 each way, so the first
        // case hits only through that box.
        status.hitdistance = 1000;
        status.nextctxobject = &object;
        // refresh(0) makes nextctxobject the context object, which is checked next.
        demo.refresh(0);
        ASSERT_EQ(status.ctxobject, &object);
        status.tags.setarea(BOX(0, 0, 300000, 300000));
        struct Case {
            POINT at;
            APPLNOBJECT* highlight;
            unsigned long shape;
        } const cases[] = {
            { POINT(254000 + 500, 254000), &object, 32642 }, // on the handle, inside the tag set too
            { POINT(100000, 100000), &status.tags, 32646 },
            { POINT(900000, 900000), nullptr, 0 },
        };
        for (const Case& c : cases) {
            POINT points[2] = { c.at, c.at };
            unsigned short snapped = 0;
            unsigned long shape = 0;
            // Cleared before each case so no highlight drawn for the case before carries over.
            status.drawnhighlight = nullptr;
            // snapfunc returns nonzero exactly when something ends up highlighted.
            EXPECT_EQ(demo.snapfunc(&device, &snapped, points, &shape), c.highlight != nullptr);
            EXPECT_EQ(status.highlight, c.highlight);
            EXPECT_EQ(shape, c.shape);
        }
        // Clears every pointer to the local object, and its handles, before the object goes out of
        // scope.
        status.ctxobject = status.highlight = status.drawnhighlight = nullptr;
        status.handles.zap();
        status.tags.reset();
    });
}

// A right click on the handle hands the object event 0x217E with the handle's id; command 0x517E
// off the handle is handed on with handle -1 and the flags 0x44000.
TEST(EditorPointer, HandleEditingHandsTheObjectItsEvent)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        HANDLED object;
        status.nextctxobject = &object;
        demo.refresh(0);
        const POINT onhandle(254000, 254000);
        const POINT offhandle(100000, 100000);
        struct Case {
            unsigned short command;
            POINT cursor;
            int result;
            unsigned short event;
        } const cases[] = {
            { EDITCMD_RIGHTCLICK, onhandle, 1, 0x217E },
            { EDITCMD_RIGHTCLICK, offhandle, 0, 0 }, // on the object but no button held
            { 0x517E, offhandle, 1, 0x517E },
        };
        for (const Case& c : cases) {
            object.events.clear();
            status.ctxobject = &object;
            // Refills the handle list only when it is empty, so the handle is never listed twice.
            if (!status.handles.count)
                object.gethandles(status.handles);
            // Both cursor and pointer are set to the same point, so it does not matter which of
            // them the command reads.
            status.cursor = status.pointer = c.cursor;
            EXPECT_EQ(demo.oneditcmd(c.command), c.result) << std::hex << c.command;
            if (!c.event) {
                EXPECT_TRUE(object.events.empty());
                continue;
            }
            ASSERT_EQ(object.events.size(), 1u);
            EXPECT_EQ(object.events[0].event, c.event);
            EXPECT_EQ(object.events[0].handle, c.cursor == onhandle ? 7 : -1);
            if (c.command == 0x517E) {
                EXPECT_EQ(object.events[0].flags & 0x44000, 0x44000u);
            }
            EXPECT_EQ(status.ctxobject, &object) << "the object stays current";
        }
        object.answer = 0;
        status.cursor = onhandle;
        // The object returns 0 for the event, and oneditcmd returns the same.
        EXPECT_EQ(demo.oneditcmd(EDITCMD_RIGHTCLICK), 0) << "an event the object refuses";
        status.ctxobject = nullptr;
        EXPECT_EQ(demo.oneditcmd(EDITCMD_RIGHTCLICK), 0) << "no context object";
        status.handles.zap();
    });
}

namespace {

// A box with a handle at its top-right corner that an edit moves.
class MOVED : public APPLNOBJECT {
public:
    // The box and its handle follow at, so moving at moves both.
    BOX getarea(AREACODES code) override { return BOX(at.x, at.y, at.x + 254000, at.y + 254000); }
    void map(CTS cts) override { }
    void plot(VGDVC* device, DRAWMODES mode) override
    {
        device->drawbox(getarea(AREA_HIT), GSTYLE(RGB(255, 0, 0), PENSTYLE_SOLID));
    }
    // One handle with a zero-size box at the top-right corner.
    int gethandles(GDPA<DRAGHANDLE>& list) override
    {
        auto* handle = new DRAGHANDLE;
        handle->point = at + POINT(254000, 254000);
        handle->box = BOX(handle->point, handle->point);
        list.add(handle);
        return 1;
    }
    POINT at;
};

// Flushes pending paints first, so the pixel read off the window's screen shows the latest
// drawing.
COLORREF pixelat(APPLNVIEWDVC& device, POINT world)
{
    UpdateWindow(device.gethwnd());
    const tagPOINT client = device.world2client(world);
    HDC dc = GetDC(device.gethwnd());
    const COLORREF colour = GetPixel(dc, client.x, client.y);
    ReleaseDC(device.gethwnd(), dc);
    return colour;
}

} // namespace

// An edit that moves the current object (a drag keeps it current) takes its handles with it: none
// stays drawn where the object was.
TEST(EditorPointer, TheHandlesOfAMovedObjectGoWithIt)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        // Far from the drawing, so the pixels sampled are paper unless the handle or the object is
        // drawn on them.
        demo.setview(100, POINT(50000000, 50000000)); // blank paper, away from the drawing
        MOVED object;
        object.at = POINT(50000000, 50000000);
        const POINT corner = object.at + POINT(254000, 254000);
        // Sampled before the object is current, so no handle is drawn there yet.
        const COLORREF paper = pixelat(device, corner);
        status.nextctxobject = &object;
        demo.refresh(0);
        ASSERT_EQ(status.ctxobject, &object);
        ASSERT_NE(pixelat(device, corner), paper) << "the handle shows";

        const BOX was = object.getarea(AREA_HIT);
        // Moves the object half an inch down and to the left, so the old corner lies outside its
        // new box.
        object.at = object.at - POINT(1270000, 1270000);
        // The old and new boxes tell refresh which area changed.
        status.changeold = was;
        status.changenew = object.getarea(AREA_HIT);
        demo.refresh(0);
        EXPECT_EQ(status.ctxobject, &object);
        ASSERT_EQ(status.handles.count, 1);
        EXPECT_EQ(status.handles[0]->point, object.at + POINT(254000, 254000));
        EXPECT_EQ(pixelat(device, corner), paper) << "no handle left where the object was";
        status.ctxobject = nullptr;
        status.handles.zap();
    });
}

// The highlight drawn with the cursor comes off with it, though the object under the pointer
// changed while it showed (a mode chosen forgets it).
TEST(EditorPointer, TheCursorsHighlightComesOffAsItWentOn)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        demo.setview(100, POINT(50000000, 50000000));
        MOVED object;
        object.at = POINT(50000000, 50000000);
        // The middle of the box's left side, on its red outline.
        const POINT edge = object.at + POINT(0, 127000);
        // The cursor is hidden and the crosshair turned off, so only the object highlight can
        // change this pixel.
        device.showcursor(0);
        device.setxcursor(XCURSOR_NONE);
        device.sethcursor(HCURSOR_OBJECT);
        device.enablehcursor(1);
        const COLORREF paper = pixelat(device, edge);
        status.highlight = &object;
        device.showcursor(1);
        ASSERT_NE(pixelat(device, edge), paper) << "the highlight shows";
        // The highlight is cleared before the cursor is hidden, so taking it off cannot rely on
        // status.highlight; it is expected to go from where it was drawn.
        status.highlight = nullptr;
        device.showcursor(0);
        EXPECT_EQ(pixelat(device, edge), paper);
        EXPECT_EQ(status.drawnhighlight, nullptr);
    });
}

TEST(EditorPointer, ClicksBecomeCommandsAndTheCrosshairTurnsThroughItsModes)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        MSG posted {};
        // Empties any WM_COMMAND already queued, so each peek below sees only what the click
        // posted.
        while (PeekMessageA(&posted, demo.gethwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) { }
        EXPECT_EQ(demo.onleftclick(&device), 1);
        ASSERT_TRUE(PeekMessageA(&posted, demo.gethwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
        EXPECT_EQ(posted.wParam, EDITCMD_LEFTCLICK);
        EXPECT_EQ(demo.onrightclick(&device), 1);
        ASSERT_TRUE(PeekMessageA(&posted, demo.gethwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
        EXPECT_EQ(posted.wParam, EDITCMD_RIGHTCLICK);
        // A click on the overview returns 1 yet posts nothing.
        EXPECT_EQ(demo.onrightclick(demo.getoverviewdevice()), 1);
        EXPECT_FALSE(PeekMessageA(&posted, demo.gethwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
            << "the overview posts no command";
        EXPECT_EQ(status.leftclicks, 1);
        // The overview's click is counted too, so there are two right clicks.
        EXPECT_EQ(status.rightclicks, 2);

        // Bits 0 and 1 are set so the test can check that turning the crosshair never changes
        // them.
        status.crosshair = 0x3;
        // From 0, each call moves the mode in bits 4 and 5 on by one: 1, 2, then back to 0.
        for (unsigned mode : { 1u, 2u, 0u }) {
            demo.view_xcursor();
            EXPECT_EQ(status.crosshair, (mode << 4) | 0x3);
        }
    });
}
