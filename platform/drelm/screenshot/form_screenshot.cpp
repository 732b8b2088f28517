// Under a real X server (Xvfb): a form with a control of every kind, built from its layout by the
// dialog library, with an owner-drawn list and a control of the module's own type; the form's
// window is grabbed and saved as the artifact named by VKT_SCREENSHOT_PATH, and checked for what
// the callback and the module's control drew.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "platform/win/gdi.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

using namespace drelmtest;

namespace {

// Colours of the owner-drawn list's three items, passed as their item data; the second one is
// looked for in the grab.
const COLORREF swatches[] = { RGB(200, 40, 40), RGB(40, 150, 60), RGB(40, 70, 200) };
// The page colour Preview paints, checked at the centre of the custom control.
const COLORREF paper = RGB(255, 255, 240);

// The module's page preview: a page with a frame.
struct Preview final : CONTROL {
    Preview(FORM& form, HWND window, const char* text)
        : CONTROL(form, window, text)
    {
    }

    // Only WM_PAINT is drawn here: a gray client area, then a paper page inset by 4 pixels on each
    // side with a black frame. Any point more than 4 pixels in from the edge, such as the centre,
    // shows paper.
    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return CONTROL::msghlr(window, message, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT area;
        GetClientRect(window, &area);
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        area = RECT { area.left + 4, area.top + 4, area.right - 4, area.bottom - 4 };
        HBRUSH page = CreateSolidBrush(paper);
        FillRect(dc, &area, page);
        DeleteObject(page);
        FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &ps);
        return 0;
    }
};

// The owner-drawn list: a swatch of the item's colour and its name.
DLGCODES showcase(FORM&, unsigned msg, unsigned, long lparam)
{
    // Every row is 22 pixels high, which the test relies on to find the second row between y 22
    // and 44.
    if (msg == WM_MEASUREITEM)
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = 22;
    if (msg != WM_DRAWITEM)
        return DLG_DEFAULT;
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
    const bool selected = draw->itemState & ODS_SELECTED;
    FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // The swatch spans 4 to 34 pixels from the item's left and is inset 3 pixels top and bottom.
    // Its colour is the item data, the COLORREF given to additem.
    RECT box { draw->rcItem.left + 4, draw->rcItem.top + 3, draw->rcItem.left + 34, draw->rcItem.bottom - 3 };
    HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(draw->itemData));
    FillRect(draw->hDC, &box, fill);
    DeleteObject(fill);
    static const char* const names[] = { "Red wire", "Green wire", "Blue wire" };
    RECT text { box.right + 8, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom };
    SetBkMode(draw->hDC, TRANSPARENT);
    SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The name comes from itemID modulo 3, so any rows past the third would reuse the three names.
    DrawTextA(draw->hDC, names[draw->itemID % 3], -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    return DLG_DEFAULT;
}

QColor qcolour(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

TEST(XvfbScreenshot, AFormShowsAControlOfEveryKind)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    Started started;
    Factory factory;
    // Only layout controls of type 179 are built as Preview; for every other type the factory
    // returns null.
    factory.controls = [](FORM& form, int type, HWND window, const char* name) -> CONTROL* {
        return type == 179 ? new Preview(form, window, name) : nullptr;
    };
    FORM form(nullptr, "SHOWCASE", showcase);
    ASSERT_EQ(form.load(nullptr, 0), 1);
    form.getctrl("CHECK")->check(1);
    form.getctrl("RADIO")->setvalue(1);
    form.getctrl("VALUE")->setreal(1000);
    form.getctrl("KEY")->setvalue(0x22000 | 'S');
    form.getctrl("COMBO")->setvalue(1);
    form.getctrl("SLIDER")->setvalue(6);
    form.getctrl("COLOUR")->setvalue(RGB(230, 160, 20));
    CONTROL* list = form.getctrl("LIST");
    for (COLORREF c : swatches)
        list->additem("", c);
    // Row 2 is selected, so row 1, whose swatch is checked, is drawn on the unselected background.
    list->setvalue(2);
    CONTROL* view = form.getctrl("VIEW");
    view->additem("R1\t10k", 0);
    view->additem("C1\t4n7", 0);
    form.getctrl("EDIT")->enable(0);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_NONE), 1);
    SetWindowPos(form.gethwnd(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    wintest::settle();
    // The condition is never true, so this only turns the event loop until the 800 limit runs out.
    wintest::turnuntil([] { return false; }, 800); // the window manager-less server shows and paints it

    RECT area;
    GetWindowRect(form.gethwnd(), &area);
    // The grab is taken from the screen at the window's frame rectangle, so the image's origin is
    // the window's top-left corner.
    QImage shot = QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.left, area.top, area.right - area.left, area.bottom - area.top)
                      .toImage();
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(shot.save(path, "PNG"));

    // Maps a point of a window's client area to the screen, then into the image by subtracting the
    // window's corner.
    auto at = [&](HWND window, int x, int y) {
        tagPOINT p { x, y };
        MapWindowPoints(window, nullptr, &p, 1);
        return shot.pixelColor(p.x - area.left, p.y - area.top);
    };
    CONTROL* preview = form.getctrl("CUSTOM");
    RECT inside;
    GetClientRect(preview->gethwnd(), &inside);
    EXPECT_EQ(at(preview->gethwnd(), inside.right / 2, inside.bottom / 2), qcolour(paper))
        << "the module's control";

    QWidget* items = list->getwidget();
    // The point 12, 33 of the list: x lies inside the swatch (4 to 34), and y 33 is the middle of
    // the second 22-pixel row (22 plus 11).
    const QPoint swatch = items->mapTo(form.getroot(), QPoint(12, 22 + 11));
    EXPECT_EQ(at(form.gethwnd(), swatch.x(), swatch.y()), qcolour(swatches[1])) << "the callback's drawing";
    form.end(IDCANCEL);
}
