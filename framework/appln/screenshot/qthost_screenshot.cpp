// Under a real X server (Xvfb): a frame holding a Qt-based module window, its Qt tool bar docked in
// the frame's top rebar beside a combo bar of assembly variants; the screen is grabbed and kept as
// the artifact named by VKT_SCREENSHOT_PATH, and checked for the hosted widgets.

#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QToolBar>

#include "framework/appln/applnwidget.h"
#include "framework/appln/tests/testprocess.h"
#include "framework/bars/combobar.h"
#include "framework/bars/ctrlwidget.h"
#include "platform/ombrel/stringlist.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

using appltest::TESTPROCESS;

// Draws a 16 by 16 icon on a transparent pixmap in one pen: kind 0 a zigzag line, kind 1 a circle,
// and any other kind a square; the tool bar gives its three actions kinds 0, 1 and 2 in turn.
QIcon glyph(int kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 90, 160), 2));
    if (kind == 0)
        painter.drawPolyline(QPolygon({ { 2, 13 }, { 6, 5 }, { 10, 10 }, { 14, 2 } }));
    else if (kind == 1)
        painter.drawEllipse(QRect(3, 3, 10, 10));
    else
        painter.drawRect(QRect(3, 3, 10, 10));
    return QIcon(pixmap);
}

// A table of measurements in a Qt main window, with a tool bar and a variant selector.
class MEASUREMENTS : public APPLNWIDGET {
public:
    // Builds the whole main window when it is created: the table as the central widget, a Qt tool
    // bar handed to the frame through addtoolbar, and a combo bar added to the frame's bars.
    void oncreatemainwindow() override
    {
        table = new QTableWidget(6, 3);
        table->setHorizontalHeaderLabels({ QStringLiteral("Probe"), QStringLiteral("Time"), QStringLiteral("Value") });
        const char* rows[][3] = { { "VOUT", "1.20 ms", "4.98 V" }, { "VIN", "1.20 ms", "12.0 V" },
            { "I(R1)", "1.20 ms", "2.41 mA" }, { "VREF", "1.20 ms", "2.50 V" }, { "U1:OUT", "1.20 ms", "HIGH" },
            { "TEMP", "1.20 ms", "27 C" } };
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
        table->horizontalHeader()->setStretchLastSection(true);
        setCentralWidget(table);
        auto* toolbar = new QToolBar;
        const char* names[] = { "Trace", "Probe", "Fit" };
        for (int i = 0; i < 3; ++i)
            addaction(CMDCTX_SHARED, toolbar->addAction(glyph(i), QString::fromLatin1(names[i])));
        addtoolbar(toolbar);
        // The combo bar keeps the address of set, so set is a member and lives as long as the
        // window.
        variants = new COMBOBAR(this, 0x105, getnextctrlbarid(), &set);
        STRINGLIST items;
        for (const char* item : { "Base Design", "Low Cost", "Industrial" })
            items.add(item);
        // Items are indexed from 0, so the current item 2 is "Industrial"; the test checks that
        // index through currentitem.
        set.setitemlist(items);
        set.setcurrentitem(2);
        addctrlbar(variants, 0, -1);
    }

    QTableWidget* table = nullptr;
    COMBOBAR* variants = nullptr;
    COMBOBARSET set;
};

TEST(XvfbScreenshot, AQtWindowShowsItsToolBarAndAComboBarInTheFramesRebar)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    TESTPROCESS process;
    MEASUREMENTS window;
    process.start = [&] {
        APPLNFRAME* frame = process.getframe(0);
        window.setowner(&process);
        window.createwindow(frame);
        SetWindowTextA(window.hwnd, "Measurements");
        MoveWindow(frame->hwnd, 20, 20, 760, 460, FALSE);
        ShowWindow(frame->hwnd, SW_SHOWNORMAL);
        frame->loadwindow(&window);
        window.setstatusmsg("Ready");
        frame->onresize();
        UpdateWindow(frame->hwnd);
        wintest::settle();
        // The condition is never met, so the loop turns for the whole limit of 800, which gives
        // the server time to show and paint the frame before the grab.
        wintest::turnuntil([] { return false; }, 800);
        wintest::SCREENSHOT shot(frame->hwnd);
        EXPECT_TRUE(shot.saved);
        // The combo bar is expected in the frame's top rebar, not in the module window.
        EXPECT_EQ(window.variants->getrebar(), frame->getrebar(0));
        EXPECT_EQ(window.variants->currentitem(), 2);
        EXPECT_TRUE(window.table->isVisible());
        // The window is destroyed inside the script, while the process and its frame still exist.
        window.destroywindow();
        return 1;
    };
    process.runall();
}

} // namespace
