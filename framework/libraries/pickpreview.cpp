/*
 * Draws a library object for a Qt pane. The library entries' browse paints through an SGDVC device
 * onto a hidden popup window the size of the pane; the window's contents are then grabbed into a
 * QImage and the window is destroyed. render runs on each new object, refresh, dark background and
 * resize. paintEvent only shows the cached image with the description line from browse, or fills
 * the background when there is no image. The object name is copied into a fixed buffer, so the
 * caller's string need not outlive the call.
 */
#include "framework/libraries/pickpreview.h"

#include "platform/casq/sgdvc.h"
#include "platform/lunder/rlib.h"
#include "platform/win/messagequeue.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/window.h"

#include <QPainter>

#include <cstring>

namespace {

constexpr long UNITSPERINCH = 2540000;
const char* const canvasclass = "PickPreviewCanvas";

LRESULT canvasprocedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The canvas only receives drawing, so every message gets default handling.
    return DefWindowProcA(window, message, wParam, lParam);
}

// A hidden top-level window of the layer to draw into; null without the window layer.
HWND makecanvas(QSize size)
{
    // The class is registered once per process on the first call; a failed registration is not
    // retried, and every later call returns null.
    static const ATOM registered = [] {
        WNDCLASSEXA windowclass {};
        windowclass.cbSize = sizeof windowclass;
        windowclass.lpfnWndProc = canvasprocedure;
        windowclass.lpszClassName = canvasclass;
        return RegisterClassExA(&windowclass);
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExA(0, canvasclass, "", WS_POPUP, 0, 0, size.width(), size.height(), nullptr, nullptr,
        nullptr, nullptr);
}

} // namespace

PickPreview::PickPreview(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(1, 1);
}

void PickPreview::setLibraryObject(DLIB* lib, RLIB_BASE* entries, const char* object, LIBBROWSEINFO* browse)
{
    library = lib;
    files = entries;
    std::strncpy(name, object ? object : "", LIBNAMESIZE - 1);
    // strncpy leaves no terminator when the name fills the copied length, so the last byte is set
    // explicitly.
    name[LIBNAMESIZE - 1] = 0;
    info = browse;
    render();
    update();
}

void PickPreview::refresh()
{
    render();
    update();
}

void PickPreview::setDarkBackground()
{
    dark = true;
    setStyleSheet(QStringLiteral("background-color:black;"));
    render();
    update();
}

void PickPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    render();
}

void PickPreview::render()
{
    // Cleared first, so every early return leaves the pane showing the background.
    drawing = QImage();
    text.clear();
    // A pane below 2 pixels on either side is not drawn.
    if (!library || !files || !name[0] || width() < 2 || height() < 2)
        return;
    HWND canvas = makecanvas(size());
    if (!canvas)
        return;
    char line[256] = {};
    int drawn;
    {
        // The device lives in this block, so it is gone before the window is grabbed and
        // destroyed.
        SGDVC device(canvas, nullptr, 0, dark ? RGB(0, 0, 0) : RGB(255, 255, 255), UNITSPERINCH);
        // The whole pane is the page an object fits itself to.
        device.setarea(RECT { 0, 0, width(), height() }, tagPOINT { width() / 2, height() / 2 });
        // drawn is browse's result, and line receives the one-line description.
        drawn = files->browse(name, library, &device, info, line);
    }
    // A device with packagings and none drawn shows the empty background, as an object not found.
    if (drawn && !(info && info->current < 0))
        drawing = winqt::grabwindow(canvas);
    text = QString::fromUtf8(line);
    DestroyWindow(canvas);
}

void PickPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (drawing.isNull()) {
        painter.fillRect(rect(), dark ? QColor(Qt::black) : palette().color(QPalette::Button));
        return;
    }
    painter.drawImage(0, 0, drawing);
    if (showtext && !text.isEmpty()) {
        painter.setPen(dark ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::black));
        // The description sits 5 pixels in from the top-left corner, on one line, over the
        // drawing.
        painter.drawText(rect().adjusted(5, 5, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
}
