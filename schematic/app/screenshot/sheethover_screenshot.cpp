// Under a real X server (Xvfb): the schematic module, loaded by name as the program loads it, with
// two parts on the sheet, one of them tagged. The view is grabbed with the pointer on blank paper;
// the pointer then rests on each part while a dialog opens and closes, leaves, and the view is
// zoomed in and out again and redrawn. Grabbed once more, the view must be the same picture: kept
// as sheet-before-hover.png (the artifact named by VKT_SCREENSHOT_PATH) and sheet-after-hover.png.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>

#include "framework/appln/applnframe.h"
#include "framework/input/tests/inputtest.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/screenshot/twoparts.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/objectlist.h"

namespace {

using tavitest::click;
using tavitest::pointat;

constexpr int G = 254000;

// What the screen shows of the view's window, once everything pending has been painted.
QImage viewpicture(APPLNVIEWDVC& view)
{
    UpdateWindow(view.gethwnd());
    wintest::turnuntil([] { return false; }, 300);
    RECT area {};
    GetWindowRect(view.gethwnd(), &area);
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen
        ? screen->grabWindow(0, area.left, area.top, area.right - area.left, area.bottom - area.top).toImage()
        : QImage();
}

// The pixels that differ and the box they span, for the failure message.
std::string differences(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return "the sizes differ";
    int count = 0;
    QRect span;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++count;
                span |= QRect(x, y, 1, 1);
            }
    return std::to_string(count) + " pixels differ, within (" + std::to_string(span.left()) + ", "
        + std::to_string(span.top()) + ")-(" + std::to_string(span.right()) + ", "
        + std::to_string(span.bottom()) + ")";
}

// The main loop's pass once the queue is empty: the cursor shown again, as a user sees it.
void idle(TAVIAPP& tavi)
{
    inputtest::deliver();
    tavi.pumpmessages(&tavi, 0);
}

void waitunlit(TAVIAPP& tavi)
{
    wintest::turnuntil(
        [&tavi] {
            idle(tavi);
            return tavi.gethighlights().empty();
        },
        3000);
    EXPECT_TRUE(tavi.gethighlights().empty()) << "the highlight fades once the pointer has left";
}

void waitlit(TAVIAPP& tavi)
{
    wintest::turnuntil(
        [&tavi] {
            idle(tavi);
            const auto& lit = tavi.gethighlights();
            return !lit.empty() && lit.back().strength == 1000;
        },
        3000);
}

// The part's dialog opened from its context menu while the pointer rests on it, and cancelled.
void dialogover(TAVIAPP& tavi, OBJECT& part)
{
    EXPECT_TRUE(whileform(
        "REF", [](QWidget& form) { child<QPushButton>(form, "CANCEL").click(); },
        [&] { tavitest::choosefrommenu(tavi, part.getarea(AREA_HIT).centre(), CTXCMD_EDIT); }));
    idle(tavi);
}

// The redraw clears the tags: a click in the selection mode tags the part again.
void tagbyclick(TAVIAPP& tavi, APPLNVIEWDVC& view, OBJECT& part)
{
    click(view, part.getarea(AREA_HIT).centre());
    idle(tavi);
    EXPECT_TRUE(part.getflags() & OBJ_TAGGED);
}

void presskey(TAVIAPP& tavi, WPARAM virtualkey)
{
    inputtest::key(WM_KEYDOWN, virtualkey);
    inputtest::key(WM_KEYUP, virtualkey);
    idle(tavi);
}

TEST(XvfbScreenshot, AHoverAcrossADialogAndAZoomLeavesTheSheetAsItWas)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withshownschematic([&symbols](TAVIAPP& tavi, APPLNFRAME&) {
        tavitest::placetwoparts(tavi, symbols, G, -10 * G);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        auto* resistor = static_cast<OBJECT*>(getobjectlist()->first());
        auto* capacitor = static_cast<OBJECT*>(resistor->getnext());
        ASSERT_NE(capacitor, nullptr);
        tagbyclick(tavi, view, *capacitor);

        const auto moveto = [&tavi, &view](POINT at) {
            pointat(view, at);
            idle(tavi);
        };
        const POINT blank(0, 8 * G);
        moveto(blank);
        waitunlit(tavi);
        const POINT centre = view.getorigin();
        const int scale = tavi.geteditstatus().scale;
        const QImage before = viewpicture(view);
        ASSERT_FALSE(before.isNull());

        // The pointer rests on each part while its dialog opens and closes and a mode is chosen
        // (as by the mode's key), then leaves it.
        for (OBJECT* part : { resistor, capacitor }) {
            moveto(part->getarea(AREA_HIT).centre());
            waitlit(tavi);
            dialogover(tavi, *part);
            tavi.docommand(CMD_MODE);
            idle(tavi);
            moveto(part->getarea(AREA_HIT).centre() + POINT(G / 2, 0));
        }
        moveto(blank);
        presskey(tavi, VK_F7);
        presskey(tavi, VK_F8);
        tavi.setscale(centre, scale, 1);
        moveto(blank);
        tavi.docommand(EDITCMD_REDRAW);
        tagbyclick(tavi, view, *capacitor);
        moveto(blank);
        waitunlit(tavi);
        const QImage after = viewpicture(view);

        const char* path = std::getenv("VKT_SCREENSHOT_PATH");
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(before.save(path, "PNG"));
        EXPECT_TRUE(after.save(QFileInfo(path).dir().filePath("sheet-after-hover.png"), "PNG"));
        EXPECT_TRUE(before == after) << differences(before, after);
        tavi.destroywindow();
    });
}

} // namespace
