#pragma once

// What the pick dialogs' screenshots share: libraries whose entries draw a small symbol in their
// previews (a gate: body, pins and a bubble), and keeping what the screen shows of a dialog.

#include "framework/context/applncontext.h"
#include "framework/documents/applndocument.h"
#include "framework/libraries/tests/picklibraries.h"
#include "platform/casq/sgdvc.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace picktest {

constexpr int INCH = 2540000;

// A module's context with a document, made current while it lives: the previews draw library
// entries only for a module with a document, as in the program.
class DOCUMENTSCOPE {
public:
    DOCUMENTSCOPE()
    {
        context.document = &document;
        before = setapplncontext(&context);
    }
    ~DOCUMENTSCOPE() { setapplncontext(before); }

private:
    APPLNDOCUMENT document;
    MODULECONTEXT context;
    APPLNCONTEXT* before = nullptr;
};

class DRAWNENTRY : public TESTENTRY {
public:
    using TESTENTRY::TESTENTRY;
    using TESTENTRY::preview;

    void preview(CTS&, SGDVC* device, LIBBROWSEINFO* info, char* text) override
    {
        if (info) {
            info->packagings = { "DIL14", "SO14" };
            if (info->current < 0)
                info->current = 0;
        }
        if (text)
            std::snprintf(text, 256, "%s", name);
        device->fittopage(BOX(-INCH, -INCH * 3 / 4, INCH, INCH * 3 / 4), 0);
        device->erase(VOIDBOX);
        const GSTYLE body(INCH / 60, RGB(0, 0, 160), RGB(255, 255, 200));
        const GSTYLE pin(INCH / 80, RGB(128, 0, 0), NOCOLOUR);
        device->drawbox(BOX(-INCH / 2, -INCH / 2, INCH / 2, INCH / 2), body);
        for (int y : { -INCH / 4, INCH / 4 })
            device->drawline(POINT(-INCH * 9 / 10, y), POINT(-INCH / 2, y), pin);
        device->drawcircle(POINT(INCH / 2 + INCH / 16, 0), INCH / 16, body);
        device->drawline(POINT(INCH / 2 + INCH / 8, 0), POINT(INCH * 9 / 10, 0), pin);
        device->enddrawing();
    }
};

using DRAWNLIB = RLIB<DRAWNENTRY>;

// What the screen shows of the widget's window, saved as VKT_SCREENSHOT_PATH names.
inline QImage keepscreenshot(const QWidget& window)
{
    QImage image;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        image = screen->grabWindow(0, window.frameGeometry().x(), window.frameGeometry().y(),
                          window.frameGeometry().width(), window.frameGeometry().height())
                    .toImage();
    if (const char* path = std::getenv("VKT_SCREENSHOT_PATH"))
        image.save(path, "PNG");
    return image;
}

// How many pixels of the widget's area of the window's image have the colour, each channel within
// the tolerance (a thin line's pixels are blended with the background).
inline int pixelsof(
    const QImage& image, const QWidget& window, const QWidget& part, QColor colour, int tolerance = 0)
{
    const QPoint at = part.mapTo(&window, QPoint(0, 0)) + (window.geometry().topLeft() - window.frameGeometry().topLeft());
    int n = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QColor c = image.pixelColor(at.x() + x, at.y() + y);
            n += std::abs(c.red() - colour.red()) <= tolerance
                && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    return n;
}

} // namespace picktest
