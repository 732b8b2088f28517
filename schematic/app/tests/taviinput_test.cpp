// Input that must not stick, sent to the program's windows as the toolkit delivers it: the keys go
// back to the sheet once a form closes, and the orientation bar's angle box refuses bad text once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

#include "framework/bars/orntbar.h"
#include "framework/editor/applntoolbox.h"
#include "framework/input/tests/inputtest.h"
#include "framework/libraries/libselector.h"
#include "framework/views/applnviewdvc.h"
#include "platform/drelm/fptedit.h"
#include "platform/drelm/selector.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/qt/controls.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/formdriver.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"

namespace {

using tavitest::WINDOWED;

// A key pressed and released where the toolkit sends keys: the focus widget, else the active window
// (within the window when one is given).
void press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text, QWidget* window = nullptr)
{
    QWidget* target = window ? (window->focusWidget() ? window->focusWidget() : window)
        : QApplication::focusWidget() ? QApplication::focusWidget()
                                      : QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window takes keys";
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
    wintest::settle();
}

QLineEdit* anglebox(TAVIAPP& tavi)
{
    auto* box = dynamic_cast<FPTEDIT*>(BASEWIN::fromhandle(GetDlgItem(tavi.getorntbar()->gethwnd(), 1)));
    return box ? qobject_cast<QLineEdit*>(box->getwidget()) : nullptr;
}

QWidget* view(TAVIAPP& tavi)
{
    return winqt::widgetof(tavi.getmaindevice()->gethwnd());
}

// A resistor two grid squares by one among the design's devices, listed on the DEVICES page.
void listresistor(TAVIAPP& tavi, schematictest::SYMBOLFIXTURE& symbols)
{
    constexpr int G = 254000;
    tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
    tavi.gettoolbox()->refresh(&tavi.getdevices());
}

TEST(TaviInput, AFormClosedByEscapeGivesTheKeysBackToTheSheet)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        QLineEdit* angle = anglebox(tavi);
        ASSERT_NE(angle, nullptr);
        SetFocus(tavi.getmaindevice()->gethwnd());
        wintest::settle();
        const QString shown = angle->text();
        ASSERT_TRUE(withform(tavi, CMD_SHEETPROPERTIES, "SHEETTITLE",
            [](QWidget& form) { press(Qt::Key_Escape, Qt::NoModifier, QString(), &form); }));
        wintest::settle();
        EXPECT_EQ(QApplication::focusWidget(), view(tavi)) << "the sheet has the keys again";
        EXPECT_EQ(GetFocus(), tavi.getmaindevice()->gethwnd());
        // Alt+G opens the Graph menu, which is closed again as it opens.
        int menus = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                ++menus;
                menu->close();
            }
        });
        closer.start(10);
        // Sent to the frame's focus widget, which takes the keys while the frame is active: the
        // offscreen platform may leave no window active once a popup has closed, where a desktop's
        // window manager gives the frame its activation back.
        for (int i = 0; i < 2; ++i)
            press(Qt::Key_G, Qt::AltModifier, "g", view(tavi)->window());
        EXPECT_EQ(angle->text(), shown) << "nothing typed into the angle box";
        EXPECT_EQ(menus, 2);
    });
}

TEST(TaviInput, TheAngleBoxRefusesBadTextOnceWhereItIsTyped)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        QLineEdit* angle = anglebox(tavi);
        ASSERT_NE(angle, nullptr);
        const QString shown = angle->text();
        angle->setFocus(Qt::MouseFocusReason);
        wintest::settle();
        press(Qt::Key_G, Qt::NoModifier, "g");
        press(Qt::Key_G, Qt::NoModifier, "g");
        ASSERT_EQ(angle->text(), "gg");
        // Left twice, as the sheet and then a tab take the focus in turn.
        for (int i = 0; i < 2; ++i) {
            view(tavi)->setFocus(Qt::MouseFocusReason);
            wintest::settle();
            angle->setFocus(Qt::MouseFocusReason);
            wintest::settle();
        }
        view(tavi)->setFocus(Qt::MouseFocusReason);
        wintest::settle();
        EXPECT_EQ(window.messages, std::vector<std::string> { "Invalid Angle" });
        EXPECT_EQ(angle->text(), shown);
        EXPECT_EQ(tavi.getorntbar()->rot(), 0);
    });
}

// A graph right-clicked in the screen's bottom-right corner: its menu opens wholly on the screen.
TEST(TaviInput, AGraphsContextMenuAtTheScreensCornerStaysOnTheScreen)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.setmode(MODE_SELECTION);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame reaches past the corner, so that the view lies under it.
        MoveWindow(window.frame->hwnd, work.right() - 700, work.bottom() - 500, 960, 660, TRUE);
        window.frame->onresize();
        wintest::settle();
        tagPOINT corner { work.right(), work.bottom() };
        SetCursorPos(corner.x, corner.y);
        ScreenToClient(view.gethwnd(), &corner);
        const POINT at = view.client2world(corner);
        constexpr int INCH = 2540000;
        auto* graph = new tavi::TRANSIENT(
            BOX(at.x - 2 * INCH, at.y - 3 * INCH / 2, at.x + 2 * INCH, at.y + 3 * INCH / 2), 1, 0);
        getobjectlist()->add(graph, 1);
        tavi.refresh(1);
        graph->layout();
        QRect shown;
        QTimer::singleShot(50, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                shown = menu->geometry();
            win::menuclosed();
        });
        tavitest::runat(tavi, EDITCMD_RIGHTCLICK, at, {});
        ASSERT_FALSE(shown.isNull()) << "a menu opened";
        EXPECT_EQ(currentgraph(), graph) << "the graph's own menu, the graph tagged";
        EXPECT_TRUE(work.contains(shown))
            << "menu at " << shown.x() << "," << shown.y() << " size " << shown.width() << "x"
            << shown.height() << " on a work area of " << work.width() << "x" << work.height();
    });
}

// The click that dismisses a part's context menu, on another part, is that click on the sheet, once:
// it tags the other part, as it would with no menu open. The platform gives the press to the menu,
// which holds the pointer.
TEST(TaviInput, TheClickThatClosesAPartsMenuWorksTheSheetOnce)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        constexpr int G = 254000;
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
        auto* device = static_cast<DEVICE*>(tavi.getdevices()["RES"]);
        // Apart, as a menu moved onto a small screen reaches back over the sheet.
        auto* r1 = new COMPONENT(CTS(POINT(-30 * G, 0)), device, 0);
        auto* r2 = new COMPONENT(CTS(POINT(6 * G, 0)), device, 0);
        for (COMPONENT* part : { r1, r2 })
            getobjectlist()->add(part, 1);
        tavi.setmode(MODE_SELECTION);
        // Both parts in view, whatever zoom a new sheet opens at.
        tavi.setscale(POINT(-12 * G, 0), 80, 1);
        tavi.refresh(1);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        tagPOINT onr1 = view.world2client(r1->getarea(AREACODES(AREA_BODY)).centre());
        ClientToScreen(view.gethwnd(), &onr1);
        QWindow* toplevel = winqt::widgetof(view.gethwnd())->window()->windowHandle();
        ASSERT_NE(toplevel, nullptr);
        const QPoint at = toplevel->mapFromGlobal(QPoint(onr1.x, onr1.y));
        const int clicks = tavi.geteditstatus().leftclicks;
        bool menu = false;
        int tries = 250;
        // Answers once the menu is up, however long it takes to open.
        std::function<void()> answer = [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup && --tries > 0) {
                QTimer::singleShot(20, answer);
                return;
            }
            menu = popup && !popup->geometry().contains(QPoint(onr1.x, onr1.y));
            if (!menu) {
                win::menuclosed();
                return;
            }
            QTest::mousePress(toplevel, Qt::LeftButton, {}, at);
            QTest::mouseRelease(toplevel, Qt::LeftButton, {}, at);
        };
        QTimer::singleShot(20, answer);
        tavitest::runat(tavi, EDITCMD_RIGHTCLICK, r2->getarea(AREACODES(AREA_BODY)).centre(), {});
        wintest::settle();
        inputtest::deliver();
        ASSERT_TRUE(menu) << "the part's menu opened clear of the other part";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(tavi.geteditstatus().leftclicks, clicks + 1);
        EXPECT_TRUE(r1->istagged()) << "the part clicked";
        EXPECT_FALSE(r2->istagged()) << "the part whose menu it was";
        EXPECT_EQ(tavi.getinputhandler().islbuttondown(), 0);
    });
}

// The press on a pin starts a wire whose loop takes the release, the move and Escape, as a user's
// quick click, a move and Escape give them.
TEST(TaviInput, AWireCancelledByEscapeLeavesNoButtonHeld)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        constexpr int G = 254000;
        listresistor(tavi, symbols);
        tavi.setmode(MODE_COMPONENT);
        tavi.getdeviceselector()->set("RES", 0);
        tavitest::dropat(tavi, EDITCMD_LEFTCLICK, POINT(0, 0), POINT(0, 0));
        auto* part = dynamic_cast<COMPONENT*>(getobjectlist()->first());
        ASSERT_NE(part, nullptr);
        tavi.setmode(MODE_SELECTION);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        const tagPOINT pin = view.world2client(part->pinnode(1));
        const tagPOINT away = view.world2client(POINT(6 * G, 6 * G));
        QTimer::singleShot(0, [&] {
            for (const inputtest::EVENT& event : { inputtest::press(WM_LBUTTONUP, pin), inputtest::move(away),
                     inputtest::keydown(VK_ESCAPE), inputtest::keyup(VK_ESCAPE) })
                inputtest::queue(view, event);
        });
        inputtest::WATCHDOG watchdog;
        inputtest::queue(view, inputtest::move(pin));
        inputtest::queue(view, inputtest::press(WM_LBUTTONDOWN, pin));
        inputtest::deliver();
        wintest::turnuntil([&] { return !tavi.geteditstatus().nesting; }, 2000);
        EXPECT_EQ(getwirelist()->count(), 0) << "cancelled";
        EXPECT_EQ(tavi.getinputhandler().islbuttondown(), 0) << "the release the wire took";
        tavitest::pointat(tavi, POINT(-6 * G, -6 * G));
        EXPECT_EQ(tavi.getinputhandler().islbuttondown(), 0);
        EXPECT_EQ(GetCapture(), nullptr) << "clicks reach the menu bar";
    });
}

// A right click whose release is queued behind its press, as a quick tap gives them, opens the
// sheet's menu: the selection box the press begins takes that release, and so ends at once.
TEST(TaviInput, AnInstantRightClickOnTheEmptySheetOpensItsMenu)
{
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.setmode(MODE_SELECTION);
        tavi.refresh(1);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        RECT client {};
        GetClientRect(view.gethwnd(), &client);
        const tagPOINT centre { client.right / 2, client.bottom / 2 };
        bool menu = false;
        int tries = 500; // outlasts the watchdog, whose Escape may let the menu open late
        std::function<void()> answer = [&] {
            if (QApplication::activePopupWidget()) {
                menu = true;
                win::menuclosed();
            } else if (--tries > 0) {
                QTimer::singleShot(20, answer);
            }
        };
        QTimer::singleShot(20, answer);
        inputtest::WATCHDOG watchdog;
        inputtest::queue(view, inputtest::move(centre));
        inputtest::queue(view, inputtest::press(WM_RBUTTONDOWN, centre));
        inputtest::queue(view, inputtest::press(WM_RBUTTONUP, centre));
        // The toolkit's loop takes them, one message a turn, as in the program.
        wintest::turnuntil([&] { return menu && !tavi.geteditstatus().nesting; }, 2000);
        EXPECT_TRUE(menu) << "the sheet's menu opened";
        EXPECT_TRUE(watchdog.timer.isActive()) << "no loop waited for a release that had come";
        EXPECT_EQ(tavi.getinputhandler().isrbuttondown(), 0);
    });
}

// The main loop's message filter, which tests of a window alone go without.
struct LOOPFILTER : APPLNPROCESS {
    using APPLNPROCESS::filter;
};

// A part chosen on the DEVICES page and picked up on the sheet turns by its key: the keys leave the
// page's list, which would take Num + for its own search, once the sheet is worked.
TEST(TaviInput, APartChosenOnTheDevicesPageTurnsByItsKeyOnTheSheet)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        const win::MessageFilter previousfilter = win::setmessagefilter(LOOPFILTER::filter);
        constexpr int G = 254000;
        listresistor(tavi, symbols);
        auto* list = qobject_cast<QListWidget*>(tavi.getdeviceselector()->getselector()->getwidget());
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> rows = list->findItems("RES", Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
        wintest::settle();
        ASSERT_EQ(tavi.getmode(), MODE_COMPONENT) << "the row chose the part";
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        const auto click = [&view](tagPOINT at) {
            for (const inputtest::EVENT& event :
                { inputtest::move(at), inputtest::press(WM_LBUTTONDOWN, at), inputtest::press(WM_LBUTTONUP, at) })
                inputtest::queue(view, event);
        };
        int tries = 250;
        // Once the part hangs on the pointer: Num + where the toolkit sends keys, then the drop.
        std::function<void()> turnthendrop = [&] {
            if (!tavi.geteditstatus().nesting && --tries > 0) {
                QTimer::singleShot(20, turnthendrop);
                return;
            }
            if (QWidget* keys = QApplication::focusWidget())
                QTest::keyClick(keys, Qt::Key_Plus, Qt::KeypadModifier);
            click(view.world2client(POINT(8 * G, 0)));
        };
        QTimer::singleShot(20, turnthendrop);
        inputtest::WATCHDOG watchdog;
        click(view.world2client(POINT(0, 0)));
        wintest::turnuntil([&] { return getobjectlist()->first() && !tavi.geteditstatus().nesting; }, 5000);
        auto* placed = dynamic_cast<COMPONENT*>(getobjectlist()->first());
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->getplacement().angle, 900);
        EXPECT_EQ(anglebox(tavi)->text().toStdString(), "90\u00B0") << "the turn the next part takes";
        win::setmessagefilter(previousfilter);
    });
}

// The orientation bar shows its images, and its angle box the turn the next placement takes: a turn
// chosen on the bar or while a part is placed stays shown on the bar and is the next part's, and
// another page of the selector starts unturned.
TEST(TaviInput, TheOrientationBarShowsTheTurnTheNextPlacementTakes)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The main loop's filter, through which the keys of the placement reach its loop.
        const win::MessageFilter previousfilter = win::setmessagefilter(LOOPFILTER::filter);
        constexpr int G = 254000;
        ORNTBAR& bar = *tavi.getorntbar();
        const auto images
            = reinterpret_cast<HIMAGELIST>(SendMessageA(bar.gettoolbar(), TB_GETIMAGELIST, 0, 0));
        EXPECT_EQ(ImageList_GetImageCount(images), 20) << "the bar's strip: rotations, mirrors, tagged";
        QLineEdit* angle = anglebox(tavi);
        ASSERT_NE(angle, nullptr);
        listresistor(tavi, symbols);
        tavi.setmode(MODE_COMPONENT);
        tavi.getdeviceselector()->set("RES", 0);

        SendMessageA(bar.gethwnd(), WM_COMMAND, 0x114, 0); // the +90 button
        EXPECT_EQ(angle->text().toStdString(), "90\u00B0");
        tavitest::dropat(tavi, EDITCMD_LEFTCLICK, POINT(0, 0), POINT(0, 0));
        auto* first = dynamic_cast<COMPONENT*>(getobjectlist()->first());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getplacement().angle, 900);
        EXPECT_EQ(angle->text().toStdString(), "90\u00B0") << "the turn the next part takes";

        // Turned once more by its key while it is placed.
        std::vector<inputtest::EVENT> events { inputtest::keydown(VK_ADD), inputtest::keyup(VK_ADD) };
        for (const inputtest::EVENT& event : tavitest::clickat(tavi, POINT(8 * G, 0)))
            events.push_back(event);
        tavitest::runat(tavi, EDITCMD_LEFTCLICK, POINT(8 * G, 0), events);
        auto* second = dynamic_cast<COMPONENT*>(first->getnext());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->getplacement().angle, 1800);
        EXPECT_EQ(bar.rot(), 1800);
        EXPECT_EQ(angle->text().toStdString(), "180\u00B0");

        tavi.setmode(MODE_TERMINAL);
        EXPECT_EQ(bar.rot(), 0) << "another selector starts unturned";
        EXPECT_EQ(angle->text().toStdString(), "0\u00B0");
        win::setmessagefilter(previousfilter);
    });
}

} // namespace
