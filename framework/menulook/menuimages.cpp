// The image strips of commands: four menu cells made from one toolbar image.

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "framework/context/applncontext.h"
#include "framework/errors/internalerrors.h"
#include "framework/menulook/checkmark.h"
#include "framework/menulook/menulook.h"
#include "platform/drelm/dialoglook.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/menu.h"
#include "platform/win/modules.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/winqt.h"

namespace {

// Sizes in pixels of one toolbar image and of one menu cell that holds it.
struct METRICS {
    int image; // toolbar images are square
    int cellwidth;
    int cellheight;
};

const METRICS& metrics()
{
    // Computed once from the small-icon width: below 21 gives 16-pixel images in 20 by 19 cells,
    // up to 28 gives 24 in 30 by 29, and anything larger gives 32 in 40 by 38.
    static const METRICS computed = [] {
        const int small = GetSystemMetrics(SM_CXSMICON);
        if (small < 21)
            return METRICS { 16, 20, 19 };
        if (small <= 28)
            return METRICS { 24, 30, 29 };
        return METRICS { 32, 40, 38 };
    }();
    return computed;
}

// The dialog library's gradient of the cells, pressed in the cell of a checked item.
constexpr int facegradient = 0;

// Holds the shared check mark and whether loading it was tried; the flag keeps a missing bitmap
// from being searched for and reported on every call.
HBITMAP checkmark = nullptr;
bool checkmarktried = false;

// A bitmap resource as a DIB section, so that the clear parts of a drawn image stay clear.
HBITMAP loadstrip(HINSTANCE instance, const std::string& name)
{
    return static_cast<HBITMAP>(LoadImageA(instance, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The strip of a bitmap of the module, else of the framework, else of the program (whose commands
// stand in every module's menus); null (reported) when none has it.
HBITMAP fromresource(const char* name, int index, COLORREF transparent)
{
    const std::string resource = MENULOOK::bmp_name(name);
    // The modules are tried in this order, and the first one that has the resource wins.
    HBITMAP strip = loadstrip(getapplngraphicsinstance(), resource);
    if (!strip)
        strip = loadstrip(getapplnlanguageinstance(), resource);
    if (!strip)
        strip = loadstrip(GetModuleHandleA(nullptr), resource);
    if (!strip) {
        showinternalerror("Cannot find bitmap '" + resource + "'.");
        return nullptr;
    }
    // make_images takes over the loaded strip and deletes it.
    return MENULOOK::make_images(strip, index, transparent);
}

QRgb qrgbof(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The image lightened by percent of the way to white.
QImage lightened(QImage image, int percent)
{
    for (int y = 0; y < image.height(); ++y) {
        // Callers pass Format_ARGB32 images, where each pixel is one QRgb, so a scan line can be
        // read as an array of them.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Only the colour is lightened; alpha is kept, so clear pixels stay clear.
            const COLORREF c = adjust_colour(RGB(qRed(p), qGreen(p), qBlue(p)), percent);
            line[x] = qRgba(GetRValue(c), GetGValue(c), GetBValue(c), qAlpha(p));
        }
    }
    return image;
}

void frame(HDC dc, const RECT& cell, bool raised)
{
    // A raised cell has the light pen on its top and left edges and the dark pen on its bottom and
    // right; a sunken cell swaps them. Lines stop one pixel inside because RECT's right and bottom
    // are exclusive.
    HGDIOBJ old = SelectObject(dc, raised ? dlg_hihilitepen : dlg_lolitepen);
    MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
    LineTo(dc, cell.left, cell.top);
    LineTo(dc, cell.right - 1, cell.top);
    SelectObject(dc, raised ? dlg_lolitepen : dlg_hihilitepen);
    LineTo(dc, cell.right - 1, cell.bottom - 1);
    LineTo(dc, cell.left, cell.bottom - 1);
    SelectObject(dc, old);
}

// The four cells' backgrounds: flat, flat, raised, sunken.
QImage cellbackgrounds()
{
    const int width = MENULOOK::menu_bmpwidth();
    const int height = MENULOOK::menu_bmpheight();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP cells = CreateCompatibleBitmap(dc, 4 * width, height);
    HGDIOBJ old = SelectObject(dc, cells);
    for (int k = 0; k < 4; ++k) {
        const RECT cell { k * width, 0, (k + 1) * width, height };
        // Only the fourth cell, the one for a checked item, gets the pressed gradient.
        GradientFillRect(dc, &cell, facegradient, 0, k == 3 ? 1 : 0);
        if (k >= 2)
            frame(dc, cell, k == 2);
    }
    // The bitmap is selected out of the DC before the DC is deleted and before conversion, then
    // deleted once its pixels are in the QImage.
    SelectObject(dc, old);
    DeleteDC(dc);
    QImage image = winqt::toimage(cells).convertToFormat(QImage::Format_ARGB32);
    DeleteObject(cells);
    return image;
}

} // namespace

HBITMAP sharedcheckmark()
{
    // After the first attempt the result, null included, is returned as it is until make_images
    // with a null name resets it.
    if (!checkmarktried) {
        checkmarktried = true;
        checkmark = fromresource(CHECKMARKBITMAP, 0, MENULOOK::TRANSPARENTCOLOUR);
    }
    return checkmark;
}

int MENULOOK::tbar_bmpwidth()
{
    return metrics().image;
}

int MENULOOK::tbar_bmpheight()
{
    return metrics().image;
}

int MENULOOK::menu_bmpwidth()
{
    return metrics().cellwidth;
}

int MENULOOK::menu_bmpheight()
{
    return metrics().cellheight;
}

std::string MENULOOK::bmp_name(const char* name)
{
    const int size = tbar_bmpwidth();
    // Size 16 uses the bare resource name, and other sizes append it, so 24-pixel images come from
    // the name followed by 24.
    return size == 16 ? name : name + std::to_string(size);
}

HBITMAP MENULOOK::make_images(const char* name, int index, COLORREF transparent)
{
    // A null name releases the shared check mark and lets it be loaded again on the next request.
    if (!name) {
        DeleteObject(checkmark);
        checkmark = nullptr;
        checkmarktried = false;
        return nullptr;
    }
    // The shared check mark is made, if it was not tried yet, before any command's strip.
    sharedcheckmark();
    return fromresource(name, index, transparent);
}

HBITMAP MENULOOK::make_images(HBITMAP strip, int index, COLORREF transparent)
{
    const QImage source = winqt::toimage(strip).convertToFormat(QImage::Format_ARGB32);
    // The strip is owned from here on and deleted once it has been copied.
    DeleteObject(strip);
    const int size = tbar_bmpwidth();
    // The image at index must lie wholly within the strip: with 16-pixel images, index 3 needs a
    // strip at least 64 pixels wide and 16 high.
    if (index < 0 || (index + 1) * size > source.width() || source.height() < size)
        return nullptr;
    HDC screen = CreateCompatibleDC(nullptr);
    // Pixels are compared, through RGB_MASK, against the colour nearest to transparent on a
    // display-compatible DC.
    const QRgb key = qrgbof(GetNearestColor(screen, transparent)) & RGB_MASK;
    DeleteDC(screen);
    QImage image = source.copy(index * size, 0, size, size);
    bool visible = false;
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // A pixel that is already clear or has the key colour becomes fully transparent black.
            if (qAlpha(line[x]) == 0 || (line[x] & RGB_MASK) == key)
                line[x] = 0;
            else
                visible = true;
        }
    }
    // An image with nothing left to draw yields no strip.
    if (!visible)
        return nullptr;
    const QImage greyed
        = QIcon(QPixmap::fromImage(image)).pixmap(image.size(), 1.0, QIcon::Disabled).toImage();
    // The cells in order are normal, greyed by Qt's disabled icon mode, lightened by 20 percent,
    // and normal again over the sunken checked background.
    const QImage images[4] = { image, greyed, lightened(image, 20), image };
    return make_images(images);
}

HBITMAP MENULOOK::make_images(const QImage (&images)[4])
{
    QImage strip4 = cellbackgrounds();
    QPainter painter(&strip4);
    const int width = menu_bmpwidth();
    for (int k = 0; k < 4; ++k) {
        // Each image is centred in its cell: a 16-pixel image in a 20 by 19 cell is inset by 2 and
        // 1.
        const QPoint inset((width - images[k].width()) / 2, (menu_bmpheight() - images[k].height()) / 2);
        painter.drawImage(QPoint(k * width, 0) + inset, images[k]);
    }
    painter.end();
    // The painter is ended before conversion, so all the drawing is in the image.
    return winqt::tobitmap(strip4);
}

void MENULOOK::set_popupmenu_bitmaps(
    HMENU popup, HBITMAP strip, std::initializer_list<std::pair<unsigned short, int>> images)
{
    const QImage whole = winqt::toimage(strip);
    for (const auto& [id, index] : images) {
        // Each item gets its own bitmap from the decoded strip, because make_images deletes the
        // bitmap it is given; the caller's strip stays with the caller.
        HBITMAP cells = make_images(winqt::tobitmap(whole), index, TRANSPARENTCOLOUR);
        // The same bitmap serves both the checked and the unchecked state, and it is deleted here
        // only when the menu did not take it.
        if (cells && !SetMenuItemBitmaps(popup, id, MF_BYCOMMAND, cells, cells))
            DeleteObject(cells);
    }
}

void MENULOOK::zap_popupmenu_bitmaps(HMENU popup)
{
    const int count = GetMenuItemCount(popup);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOA info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_CHECKMARKS;
        // Only items that have a checked bitmap are touched.
        if (!GetMenuItemInfoA(popup, static_cast<UINT>(position), TRUE, &info) || !info.hbmpChecked)
            continue;
        DeleteObject(info.hbmpChecked);
        // A bitmap shared by both states is deleted only once.
        if (info.hbmpUnchecked != info.hbmpChecked)
            DeleteObject(info.hbmpUnchecked);
        // The item's bitmap fields are cleared so that the menu holds no deleted handle.
        info.hbmpChecked = info.hbmpUnchecked = nullptr;
        SetMenuItemInfoA(popup, static_cast<UINT>(position), TRUE, &info);
    }
}
