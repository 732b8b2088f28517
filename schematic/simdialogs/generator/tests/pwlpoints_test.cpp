// The point editor's tidy steps and its mouse, and the piecewise-linear page over it.

#include <gtest/gtest.h>

#include <vector>

#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/win/messageparams.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"
#include "schematic/simdialogs/generator/pointedit.h"
#include "schematic/simdialogs/generator/pwlpoints.h"
#include "schematic/simdialogs/generator/tests/gendialog.h"

using namespace drelmtest;
using namespace gentest;
using namespace tavi;

namespace {

using POINTS = std::vector<std::pair<double, double>>;

// Copies the first count points into pairs so that EXPECT_EQ can compare whole lists and print
// them.
POINTS listof(const PWLPOINTS& points)
{
    POINTS list;
    for (int i = 0; i < points.count; ++i)
        list.emplace_back(points.points[size_t(i)].x, points.points[size_t(i)].y);
    return list;
}

} // namespace

TEST(PointEditor, TidySnapAndSeparateSteps)
{
    enum STEP { TIDY, SNAP, SEPARATE };
    const struct {
        const char* what;
        STEP step;
        bool anchor;
        POINTS given;
        POINTS expected;
    } cases[] = {
        { "three values at one time lose the one between the others", TIDY, false,
            { { 1, 0.2 }, { 1, 0.9 }, { 1, 0.5 } }, { { 1, 0.2 }, { 1, 0.9 } } },
        { "the anchor comes first and points are sorted", TIDY, true, { { 3, 1 }, { 2, 5 } },
            { { 0, 0 }, { 2, 5 }, { 3, 1 } } },
        { "a point equal to the next goes", TIDY, false, { { 1, 1 }, { 1, 1 }, { 2, 0 } },
            { { 1, 1 }, { 2, 0 } } },
        { "a step within the minimum step becomes vertical", SNAP, true, { { 2, 1 }, { 2.0000005, 3 } },
            { { 0, 0 }, { 2, 1 }, { 2, 3 } } },
        { "a vertical step is drawn apart by the minimum step", SEPARATE, true, { { 2, 1 }, { 2, 3 } },
            { { 0, 0 }, { 2, 1 }, { 2.000001, 3 } } },
    };
    for (const auto& c : cases) {
        PWLPOINTS points;
        // The anchor flag is set before any point is added. With it set, tidy puts (0,0) first, as
        // the second case expects.
        points.anchor = c.anchor;
        for (const auto& [x, y] : c.given)
            points.addpoint(x, y);
        // tidy(false,false) sorts the points and drops duplicates, and where several share one
        // time it keeps only the outer values. The minimum step seen in the snap and separate
        // cases is 1e-6: 2.0000005 snaps to 2, and the second of two equal times moves to
        // 2.000001.
        if (c.step == TIDY)
            points.tidy(false, false);
        else if (c.step == SNAP)
            points.snapsteps();
        else
            points.separatesteps();
        EXPECT_EQ(listof(points), c.expected) << c.what;
    }

    // The anchor point is refused when the points are full, rather than written past them.
    PWLPOINTS full;
    // x starts at 1 and CAPACITY points fill the set, so there is no room to add the anchor. tidy
    // must keep every point, with x=1 first.
    for (int i = 1; i <= PWLPOINTS::CAPACITY; ++i)
        ASSERT_EQ(full.addpoint(i, 0), 1);
    EXPECT_EQ(full.addpoint(200, 0), 0);
    full.tidy(false, false);
    EXPECT_EQ(full.count, PWLPOINTS::CAPACITY);
    EXPECT_EQ(full.points[0].x, 1);

    PWLPOINTS clipped;
    clipped.anchor = false;
    clipped.addpoint(5, 3);
    clipped.addpoint(20, 3);
    // With true,true, (20,3) lies outside x 0 to 10 and is removed, while (5,3) stays with its y
    // clamped to 1. With the anchor off, no (0,0) is added.
    clipped.tidy(true, true);
    EXPECT_EQ(listof(clipped), (POINTS { { 5, 1 } })) << "clipped to x 0 to 10, clamped to y 0 to 1";
}

TEST(PointEditor, TheMouseAddsMovesAndDeletesPointsOnTheGrid)
{
    Started started;
    RecordedBoxes recorded;
    CONTROLS factory;
    // The point editor's own form is opened modeless, so mouse messages can be sent to it while it
    // stays open.
    FORM form(nullptr, "cfg_ptedit", static_cast<IFORMHANDLER*>(nullptr));
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    auto* editor = dynamic_cast<POINTEDIT*>(form.getctrl("PTEDIT"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(listof(editor->points), (POINTS { { 0, 0 } })) << "a new editor holds the anchor";
    editor->setranges(0, 10, 0, 10, 0);
    // xmin equals xmax here, an empty range, so the ranges from the first call stay.
    editor->setranges(5, 5, 0, 10, 0);
    EXPECT_EQ(editor->points.xmax, 10) << "an empty range changes nothing";

    const HWND window = editor->gethwnd();
    // topixel maps values to client pixels, so each click lands on an exact value. down is 0 for
    // right clicks, which send only the button-up message.
    const auto click = [&](UINT down, UINT up, double x, double y, WPARAM keys = 0) {
        const tagPOINT at = editor->topixel(x, y);
        if (down)
            SendMessageA(window, down, keys, MAKELPARAM(at.x, at.y));
        SendMessageA(window, up, keys, MAKELPARAM(at.x, at.y));
    };
    // Each left click adds a point, and the list stays sorted by time after the anchor.
    click(WM_LBUTTONDOWN, WM_LBUTTONUP, 4, 5);
    click(WM_LBUTTONDOWN, WM_LBUTTONUP, 2, 3);
    EXPECT_EQ(listof(editor->points), (POINTS { { 0, 0 }, { 2, 3 }, { 4, 5 } }));

    // A drag moves the point it starts on; the anchored first point moves only up and down.
    const tagPOINT from = editor->topixel(2, 3), to = editor->topixel(3, 1);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    EXPECT_EQ(listof(editor->points), (POINTS { { 0, 0 }, { 3, 1 }, { 4, 5 } }));
    const tagPOINT anchor = editor->topixel(0, 0), raised = editor->topixel(1, 2);
    // The anchor is dragged to (1,2) with no mouse move between. It ends at (0,2): the release
    // decides where it goes, and its x stays 0.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(anchor.x, anchor.y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(raised.x, raised.y));
    EXPECT_EQ(listof(editor->points), (POINTS { { 0, 2 }, { 3, 1 }, { 4, 5 } }));

    // A right click on a point deletes it. With MK_CONTROL it asks before deleting all points.
    click(0, WM_RBUTTONUP, 3, 1);
    EXPECT_EQ(listof(editor->points), (POINTS { { 0, 2 }, { 4, 5 } }));
    click(0, WM_RBUTTONUP, 4, 5, MK_CONTROL);
    EXPECT_EQ(boxes().back().text, "Delete all points?");
    EXPECT_EQ(listof(editor->points), (POINTS { { 0, 2 }, { 4, 5 } })) << "answered no";
    {
        // The hook answers yes, and the previous hook is put back straight after the click.
        const MESSAGEBOXHOOK previous
            = setmessageboxhook([](HWND, const char*, const char*, UINT) { return IDYES; });
        click(0, WM_RBUTTONUP, 4, 5, MK_CONTROL);
        setmessageboxhook(previous);
    }
    // Deleting all points leaves only the anchor, and its raised y goes back to 0.
    EXPECT_EQ(listof(editor->points), (POINTS { { 0, 0 } }));

    // Full: a click adds nothing, a drag still moves a point.
    editor->points.count = 0;
    for (int i = 0; i < PWLPOINTS::CAPACITY; ++i)
        editor->addpoint(i * 0.05, 0);
    click(WM_LBUTTONDOWN, WM_LBUTTONUP, 8, 8);
    EXPECT_EQ(editor->points.count, PWLPOINTS::CAPACITY);
    const double lastx = editor->points.points[99].x;
    // The drag starts on the last point's pixel and releases at y 6. No point is added, but that
    // point's y changes.
    const tagPOINT last = editor->topixel(lastx, 0), up = editor->topixel(lastx, 6);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(last.x, last.y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    EXPECT_EQ(editor->points.count, PWLPOINTS::CAPACITY);
    EXPECT_EQ(editor->points.points[99].y, 6);
}

TEST(PwlinPage, PointsAreReadAndWrittenAsTimedValues)
{
    Started started;
    RecordedBoxes recorded;
    CONTROLS factory;
    // XMAX and YMAX show the largest time and value: 2m as 0.002, and 5.
    GENERATOREDIT values = generator(59, "V(0)=0\nV(1m)=5\nV(2m)=5\nOTHER=1\n");
    edit(values, [](const GENFORM& form) {
        EXPECT_EQ(form.text("XMAX"), "0.002");
        EXPECT_EQ(form.text("YMAX"), "5");
        form.ok();
    });
    // Untouched points and OTHER keep their text; every line is written hidden, in braces.
    EXPECT_EQ(values.properties, "{V(0)=0}\n{V(1m)=5}\n{V(2m)=5}\n{OTHER=1}\n")
        << "points left alone keep their text";

    edit(values, [](const GENFORM& form) {
        form.click("CSOURCE");
        EXPECT_EQ(form.text("PTLABEL"), "Time/Current:");
        // After the ranges change, V(0.001) must be absent, so the 1m point is not renamed by its
        // formatted time.
        form.type("YMAX", "10");
        form.ok();
    });
    EXPECT_EQ(property(values.properties, "V(0.001)"), "(none)") << values.properties;

    // x is not a value, so the page hands over to manual mode, and the box names V(1m).
    values.properties = "V(1m)=x\n";
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("MANUAL"));
        form.ok();
    });
    ASSERT_FALSE(boxes().empty());
    EXPECT_NE(boxes().back().text.find("property 'V(1m)'"), std::string::npos);
    EXPECT_EQ(property(values.properties, "V(1m)"), "x");
}

TEST(PwlinPage, MorePointsThanTheEditorHoldsAreEditedAsText)
{
    Started started;
    RecordedBoxes recorded;
    CONTROLS factory;
    std::string text;
    // Times run from 0m to CAPACITY m, one point more than the editor holds.
    for (int i = 0; i <= PWLPOINTS::CAPACITY; ++i)
        text += "V(" + std::to_string(i) + "m)=1\n";
    GENERATOREDIT values = generator(59, text);
    edit(values, [](const GENFORM& form) {
        EXPECT_TRUE(form.checked("MANUAL"));
        form.ok();
    });
    PROPLIST list(0, 1);
    PROPTEXT(values.properties.c_str()).getprops(nullptr, list, 0, 0);
    // CAPACITY+1 points plus MANUALEDITS.
    EXPECT_EQ(list.count, PWLPOINTS::CAPACITY + 2) << "every point kept, and the manual mark";
}

// Both views of the page span its X and Y ranges exactly, whatever their size: the enlarged view
// takes the ranges as its form's arguments, a click in its top right corner places the point at
// the ranges' ends, and the small view shows that point in its own top right corner.
TEST(PwlinPage, BothViewsSpanThePagesRangesAndShowTheSamePoints)
{
    Started started;
    RecordedBoxes recorded;
    drelmtest::Factory factory;
    std::vector<POINTEDIT*> made;
    // The factory is wrapped to record each point editor made: first the page's small one, then
    // the enlarged one.
    factory.controls = [&made](FORM& form, int type, HWND window, const char*) {
        CONTROL* control = makegeneratorcontrol(form, type, window);
        if (auto* editor = dynamic_cast<POINTEDIT*>(control))
            made.push_back(editor);
        return control;
    };
    // A pixel 5 in from the top right of the client area. topixel(10,10) must land exactly there
    // in both views.
    const auto corner = [](const POINTEDIT& editor) {
        RECT client {};
        GetClientRect(editor.gethwnd(), &client);
        return tagPOINT { client.right - 5, client.top + 5 };
    };
    GENERATOREDIT values = generator(59, "");
    edit(values, [&](const GENFORM& form) {
        ASSERT_EQ(made.size(), 1u);
        POINTEDIT* small = made[0];
        form.type("XMAX", "10");
        form.type("YMAX", "10");
        // Clicking ENLARGE does not return until the enlarged form is closed, so that form is
        // driven from this callback, queued before the click.
        drelmtest::later([&] {
            QWidget* enlarged = nullptr;
            wintest::turnuntil(
                [&] { return made.size() == 2 && (enlarged = GENFORM::visible("cfg_ptedit")); });
            ASSERT_TRUE(enlarged);
            POINTEDIT* large = made[1];
            EXPECT_EQ(large->points.xmax, 10);
            EXPECT_EQ(large->points.ymax, 10);
            const tagPOINT at = corner(*large);
            const tagPOINT end = large->topixel(10, 10);
            EXPECT_EQ(end.x, at.x);
            EXPECT_EQ(end.y, at.y);
            // The click is one pixel in from the corner, and the point is placed at exactly
            // (10,10).
            SendMessageA(large->gethwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x - 1, at.y + 1));
            SendMessageA(large->gethwnd(), WM_LBUTTONUP, 0, MAKELPARAM(at.x - 1, at.y + 1));
            EXPECT_EQ(listof(large->points), (POINTS { { 0, 0 }, { 10, 10 } }));
            // OK closes the enlarged form. Control returns to the ENLARGE click, and the small
            // view then holds the same points.
            enlarged->window()->findChild<QAbstractButton*>("OK")->click();
        });
        form.click("ENLARGE");
        EXPECT_EQ(listof(small->points), (POINTS { { 0, 0 }, { 10, 10 } })) << "nothing clipped";
        const tagPOINT end = small->topixel(10, 10);
        EXPECT_EQ(end.x, corner(*small).x);
        EXPECT_EQ(end.y, corner(*small).y);
        form.ok();
    });
    // The point is written under its time, V(10), with the value 10.
    EXPECT_EQ(property(values.properties, "V(10)"), "10");
}
