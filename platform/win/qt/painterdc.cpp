/*
 * Implements the layer's device context on QPainter. A PainterDC draws either on a window's
 * surface image, with an optional XOR overlay and window clip, or on a memory bitmap's pixels
 * wrapped as a QImage. painter() opens the QPainter lazily and records, in a map shared by all
 * contexts, which context paints which pixel buffer. Because Qt lets one painter use a device at a
 * time, another context's painter on the same pixels is ended first; finish() ends both painters
 * and drops their entries. applystate sets the pen, brush and clip whenever the painter opens or
 * the state changes, and each drawing call records the pixels it changed in dirty through touch.
 */
#include "platform/win/qt/painterdc.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QTransform>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/win/windowtable.h"

namespace winqt {
namespace {

// Which context has a painter open on which pixels: only one may at a time.
std::unordered_map<const uchar*, PainterDC*>& painting()
{
    // Keyed by the address of the first pixel byte, so QImage objects sharing one buffer count as
    // one device.
    static std::unordered_map<const uchar*, PainterDC*> owners;
    return owners;
}

QColor colourof(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QRect rectof(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QPainterPath pathof(const win::Region& region)
{
    QPainterPath path;
    // WINDING maps to Qt's winding rule and any other mode to odd-even.
    path.setFillRule(region.fillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& polygon : region.polygons) {
        QPolygonF shape;
        for (const auto& p : polygon) {
            shape << QPointF(p.x, p.y);
        }
        path.addPolygon(shape);
        // Each polygon is a closed subpath of one path, so overlapping polygons combine by the
        // fill rule.
        path.closeSubpath();
    }
    return path;
}

QPolygon polygonof(const tagPOINT* points, int count)
{
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) {
        polygon[i] = QPoint(points[i].x, points[i].y);
    }
    return polygon;
}

QPainter::CompositionMode blitmode(DWORD rop)
{
    // Only these raster codes have Qt equivalents; any other code, SRCCOPY included, draws the
    // source over.
    switch (rop) {
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY:
        return QPainter::RasterOp_NotSource;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The source pixels as an opaque image view, so that blits copy colours whatever the alpha.
QImage opaqueview(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32) {
        return image;
    }
    // The view reuses the same bytes and row stride without copying.
    return QImage(
        image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
}

QImage sourceimage(win::DeviceContext& source)
{
    // A painter context's own image is read; another context's bitmap is copied and turned
    // upright; a context with neither gives a null image.
    if (auto* painter = dynamic_cast<PainterDC*>(&source)) {
        return painter->image();
    }
    return source.bitmap ? imageof(*source.bitmap) : QImage();
}

bool uniformalpha(const win::Bitmap& bitmap)
{
    // An empty bitmap counts as uniform; otherwise every alpha must be 0, or every alpha 0xff,
    // e.g. a bitmap that is all alpha 0 takes its transparency from the mask.
    if (bitmap.pixels.empty()) {
        return true;
    }
    uint32_t alpha = bitmap.pixels.front() >> 24;
    if (alpha != 0 && alpha != 0xff) {
        return false;
    }
    return std::all_of(
        bitmap.pixels.begin(), bitmap.pixels.end(), [&](uint32_t p) { return (p >> 24) == alpha; });
}

} // namespace

QImage iconimage(const win::Icon& icon, UINT flags)
{
    if (!icon.colour) {
        return QImage();
    }
    QImage image = imageof(*icon.colour).convertToFormat(QImage::Format_ARGB32);
    if (flags == DI_IMAGE) {
        // With DI_IMAGE alone, transparency is dropped.
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // The mask applies only when the colour bitmap has no varying alpha of its own: a set mask
    // pixel makes the pixel fully transparent, a clear one makes it opaque.
    if (icon.mask && uniformalpha(*icon.colour)) {
        QImage mask = imageof(*icon.mask);
        for (int y = 0; y < image.height() && y < mask.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width() && x < mask.width(); ++x) {
                bool transparent = (mask.pixel(x, y) & 0xffffff) != 0;
                line[x] = transparent ? 0u : (line[x] | 0xff000000u);
            }
        }
    }
    return image;
}

void finishpainting(const QImage& image)
{
    // Ends whatever context paints this image's pixels, before the image is replaced or resized.
    auto& owners = painting();
    auto found = owners.find(image.constBits());
    if (found != owners.end()) {
        found->second->finish();
    }
}

QFont fontof(const LOGFONTA& logfont)
{
    QFont font(QString::fromUtf8(logfont.lfFaceName));
    // An empty face name falls back to the application font.
    if (!logfont.lfFaceName[0]) {
        font = QGuiApplication::font();
    }
    int height = logfont.lfHeight;
    // A negative height is the character height in pixels, a positive one the cell height, and
    // zero gives 12 pixels.
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the cell height: ascent plus descent.
        font.setPixelSize(height);
        int cell = QFontMetrics(font).height();
        if (cell > 0 && cell != height) {
            // The size is scaled by height over the measured cell, e.g. height 16 with a 19-pixel
            // cell gives 16 * 16 / 19 = 13.
            font.setPixelSize(std::max(1, height * height / cell));
        }
    } else {
        font.setPixelSize(12);
    }
    if (logfont.lfWeight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(logfont.lfWeight, 100, 900)));
    }
    font.setItalic(logfont.lfItalic);
    font.setUnderline(logfont.lfUnderline);
    font.setStrikeOut(logfont.lfStrikeOut);
    if (logfont.lfQuality == 3) { // NONANTIALIASED_QUALITY
        font.setStyleStrategy(QFont::NoAntialias);
    }
    return font;
}

QImage wrap(win::Bitmap& bitmap)
{
    // No copy is made: the image points into bitmap.pixels with rows of width * 4 bytes, so it
    // holds only while that storage stays put.
    return QImage(reinterpret_cast<uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
        bitmap.width * 4, bitmap.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage imageof(win::Bitmap& bitmap)
{
    QImage image = wrap(bitmap).copy();
    // The copy is flipped for bottom-up bitmaps, so that row 0 is the top.
    return bitmap.bottomup ? image.mirrored(false, true) : image;
}

PainterDC::PainterDC(HWND window, QImage* surface, QImage* overlay, const RECT* clip)
    : owner(window)
    , surface(surface)
    , overlay(overlay)
{
    if (clip) {
        // The window clip is kept and reapplied by applystate each time the painter opens.
        windowclip = *clip;
        clipped = true;
    }
}

PainterDC::PainterDC()
{
    // A memory context has no surface; it draws on the wrapped pixels of its selected bitmap.
    memory = true;
}

PainterDC::~PainterDC()
{
    finish();
}

void PainterDC::finish()
{
    for (QPainter* open : { &active, &overlaying }) {
        if (!open->isActive()) {
            continue;
        }
        const uchar* key = open->device() ? static_cast<QImage*>(open->device())->constBits() : nullptr;
        open->end();
        auto& owners = painting();
        auto found = owners.find(key);
        // An entry is erased only while it still names this context, since another context may
        // have taken the pixels.
        if (found != owners.end() && found->second == this) {
            owners.erase(found);
        }
    }
}

QImage PainterDC::image()
{
    if (surface) {
        return *surface;
    }
    if (!bitmap) {
        return QImage();
    }
    // A bottom-up bitmap comes back as a flipped copy; an upright one as a view over its pixels.
    return bitmap->bottomup ? wrap(*bitmap).mirrored(false, true) : wrap(*bitmap);
}

SIZE PainterDC::size() const
{
    if (surface) {
        return SIZE { surface->width(), surface->height() };
    }
    return DeviceContext::size();
}

QPainter* PainterDC::painter()
{
    if (active.isActive()) {
        return &active;
    }
    // The target is the window surface, or the wrapped bitmap once bitmapchanged has set one; with
    // neither, callers get null and draw nothing.
    QImage* target = surface ? surface : (wrapped.isNull() ? nullptr : &wrapped);
    if (!target || target->isNull()) {
        return nullptr;
    }
    auto& owners = painting();
    const uchar* key = target->constBits();
    auto found = owners.find(key);
    if (found != owners.end() && found->second != this) {
        found->second->finish();
    }
    if (!active.begin(target)) {
        return nullptr;
    }
    owners[key] = this;
    if (bitmap && bitmap->bottomup && !surface) {
        // Flips y for bottom-up bitmaps so that drawing stays top-down, e.g. with height 100, y 10
        // lands at 90.
        active.setTransform(QTransform(1, 0, 0, -1, 0, target->height()));
    }
    // Antialiasing is off so that edges fall on whole pixels.
    active.setRenderHint(QPainter::Antialiasing, false);
    applystate(true, true);
    return &active;
}

void PainterDC::statechanged()
{
    if (active.isActive()) {
        applystate(true, true);
    }
}

void PainterDC::bitmapchanged()
{
    finish();
    // The old bitmap's painter is ended before the new bitmap is wrapped; the next painter() call
    // begins on the new pixels.
    wrapped = bitmap ? wrap(*bitmap) : QImage();
}

void PainterDC::applystate(bool usepen, bool usebrush)
{
    if (!active.isActive()) {
        return;
    }
    if (usepen && pen && pen->style != PS_NULL) {
        Qt::PenStyle style = pen->style == PS_DASH ? Qt::DashLine
            : pen->style == PS_DOT                 ? Qt::DotLine
            : pen->style == PS_DASHDOT             ? Qt::DashDotLine
            : pen->style == PS_DASHDOTDOT          ? Qt::DashDotDotLine
                                                   : Qt::SolidLine;
        // A width of 0 or 1 becomes a one-pixel cosmetic pen; styles other than the four dashed
        // ones draw solid.
        QPen qpen(colourof(pen->colour), pen->width <= 1 ? 0 : pen->width, style, Qt::FlatCap, Qt::MiterJoin);
        active.setPen(qpen);
    } else {
        active.setPen(Qt::NoPen);
    }
    if (usebrush && brush && brush->style != BS_NULL) {
        active.setBrush(QBrush(colourof(brush->colour)));
    } else {
        active.setBrush(Qt::NoBrush);
    }
    // The clip is rebuilt from scratch: the first clip replaces, and each later one intersects,
    // the window clip coming first.
    active.setClipping(false);
    bool first = true;
    auto addclip = [&](const QPainterPath& path) {
        active.setClipPath(path, first ? Qt::ReplaceClip : Qt::IntersectClip);
        first = false;
    };
    if (clipped) {
        QPainterPath path;
        path.addRect(QRectF(rectof(windowclip)));
        addclip(path);
    }
    for (const auto& region : clip) {
        addclip(pathof(region));
    }
}

QPainter* PainterDC::toolkitpainter(const RECT& area)
{
    QPainter* p = painter();
    if (p) {
        // The whole area is marked as changed, since the toolkit may draw anywhere in it.
        touch(QRectF(area.left, area.top, area.right - area.left, area.bottom - area.top));
    }
    return p;
}

QPainter* PainterDC::overlaypainter(const RECT& area)
{
    if (overlaying.isActive()) {
        touch(QRectF(rectof(area)));
        return &overlaying;
    }
    // The overlay opens only when the context has one and its surface painter opens.
    QPainter* below = overlay ? painter() : nullptr;
    if (!below) {
        return nullptr;
    }
    // An overlay of a different size is replaced by a black one matching the surface.
    if (overlay->size() != surface->size()) {
        finishpainting(*overlay);
        *overlay = QImage(surface->size(), QImage::Format_RGB32);
        overlay->fill(Qt::black);
    }
    auto& owners = painting();
    const uchar* key = overlay->constBits();
    auto found = owners.find(key);
    if (found != owners.end() && found->second != this) {
        found->second->finish();
        below = painter();
    }
    if (!overlaying.begin(overlay)) {
        return nullptr;
    }
    owners[key] = this;
    if (below->hasClipping()) {
        // The overlay painter takes the surface painter's clip, so both draw within the same area.
        overlaying.setClipPath(below->clipPath());
    }
    touch(QRectF(rectof(area)));
    return &overlaying;
}

void PainterDC::scroll(int dx, int dy)
{
    QPainter* p = painter();
    if (!p) {
        return;
    }
    // A copy is drawn because drawing the image onto itself needs the pixels as they were; Source
    // mode replaces pixels, and the strip left uncovered keeps its old content.
    QImage before = surface->copy();
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPoint(dx, dy), before);
    p->restore();
    touch(QRectF(surface->rect()));
    if (!overlay || overlay->isNull()) {
        return;
    }
    // The overlay moves with the surface; it is cleared to black first, so its uncovered part
    // leaves the surface as it is.
    QImage shown = overlay->copy();
    RECT all { 0, 0, surface->width(), surface->height() };
    if (QPainter* o = overlaypainter(all)) {
        o->save();
        o->setCompositionMode(QPainter::CompositionMode_Source);
        o->fillRect(overlay->rect(), Qt::black);
        o->drawImage(QPoint(dx, dy), shown);
        o->restore();
    }
}

void PainterDC::touch(const QRectF& area)
{
    // Grown by one pixel on each side to cover rounding; for bottom-up bitmaps, rows are flipped
    // to storage order, e.g. with height 100, rows 10 to 20 become 79 to 89.
    QRect r = area.toAlignedRect().adjusted(-1, -1, 1, 1);
    if (bitmap && bitmap->bottomup && !surface) {
        r.moveTop(bitmap->height - r.bottom() - 1);
    }
    dirty = dirty.united(r);
}

void PainterDC::fillrect(const RECT& rect, const win::Brush& fill)
{
    QPainter* p = painter();
    if (!p || fill.style == BS_NULL) {
        return;
    }
    // The mode is reset on every call because blit and the other calls leave their own mode set.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRect area = rectof(rect);
    p->fillRect(area, colourof(fill.colour));
    touch(area);
}

void PainterDC::polyline(const tagPOINT* points, int count)
{
    QPainter* p = painter();
    if (!p || !pen || pen->style == PS_NULL) {
        return;
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPolygon line = polygonof(points, count);
    p->drawPolyline(line);
    // The changed area is widened by the pen width on each side.
    touch(line.boundingRect().adjusted(-pen->width, -pen->width, pen->width, pen->width));
}

void PainterDC::rectangle(const RECT& rect)
{
    QPainter* p = painter();
    if (!p) {
        return;
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRect area = rectof(rect);
    if (!pen || pen->style == PS_NULL) {
        // Without a pen the filled area is one pixel smaller each way, as the system draws it.
        p->drawRect(QRect(area.x(), area.y(), area.width() - 1, area.height() - 1));
    } else {
        // Interior and outline apart, so that each pixel is drawn once.
        QPen keep = p->pen();
        p->setPen(Qt::NoPen);
        p->drawRect(area.adjusted(1, 1, -1, -1));
        p->setPen(keep);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(area.x(), area.y(), area.width() - 1, area.height() - 1));
        // applystate restores the brush that was cleared for the outline.
        applystate(true, true);
    }
    touch(area);
}

void PainterDC::focusrect(const RECT& rect)
{
    QPainter* p = painter();
    if (!p) {
        return;
    }
    QRect area = rectof(rect);
    p->save();
    // The outline is XORed with a white dotted pen, so drawing the same rectangle twice removes
    // it.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->setPen(QPen(Qt::white, 0, Qt::DotLine, Qt::FlatCap));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(area.x(), area.y(), area.width() - 1, area.height() - 1));
    p->restore();
    touch(area);
}

QFont PainterDC::qfont() const
{
    return font ? fontof(font->logfont) : QGuiApplication::font();
}

int PainterDC::drawtext(std::string_view text, RECT& rect, UINT format)
{
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QFont f = qfont();
    QFontMetrics metrics(f);
    // DT_CENTER wins over DT_RIGHT; with neither, text is left-aligned.
    int flags = (format & DT_CENTER) ? Qt::AlignHCenter
        : (format & DT_RIGHT)        ? Qt::AlignRight
                                     : Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        // Vertical alignment applies only to single lines; several lines always start at the top.
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter
            : (format & DT_BOTTOM)     ? Qt::AlignBottom
                                       : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) {
        flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS) {
        flags |= Qt::TextExpandTabs;
    }
    if (!(format & DT_NOPREFIX)) {
        flags |= Qt::TextShowMnemonic;
    }
    QRect area = rectof(rect);
    // Only single lines are elided, cut to the rectangle's width.
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE)) {
        s = metrics.elidedText(
            s, Qt::ElideRight, area.width(), (format & DT_NOPREFIX) ? 0 : Qt::TextShowMnemonic);
    }
    if (format & DT_CALCRECT) {
        // Measuring leaves the width unbounded unless word-wrapping, and drops the centre, right
        // and bottom alignment flags, so the rectangle grows from its top-left.
        QRect limit(
            area.left(), area.top(), (format & DT_WORDBREAK) ? std::max(1, area.width()) : 1 << 20, 1 << 20);
        QRect needed = metrics.boundingRect(
            limit, flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), s);
        rect.right = rect.left + needed.width();
        rect.bottom = rect.top + needed.height();
        return needed.height();
    }
    QPainter* p = painter();
    if (!p) {
        return 0;
    }
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setFont(f);
    p->setPen(colourof(textcolour));
    // DT_NOCLIP keeps the current clip; otherwise text is cut at the rectangle.
    if (!(format & DT_NOCLIP)) {
        p->setClipRect(area, Qt::IntersectClip);
    }
    const LONG escapement = font ? font->logfont.lfEscapement : 0;
    QTransform turn;
    if (escapement) {
        // Turned text starts at the rectangle's top left and runs along the escapement (tenths of
        // a degree anticlockwise); it is not clipped.
        turn.translate(area.left(), area.top());
        // Qt's angles turn clockwise on a y-down axis, so escapement 900 rotates by -90 to run 90
        // degrees anticlockwise.
        turn.rotate(-escapement / 10.0);
        p->setTransform(turn, true);
        area = QRect(0, 0, metrics.horizontalAdvance(s) + 1, metrics.height());
        p->setClipping(false);
    }
    QRect drawn = metrics.boundingRect(area, flags, s);
    if (bkmode == OPAQUE) {
        // In OPAQUE mode, the text's box within the rectangle is filled with the background colour
        // before the text is drawn.
        p->fillRect(drawn.intersected(area), colourof(bkcolour));
    }
    p->drawText(area, flags, s);
    const QRect touched = turn.mapRect(area);
    p->restore();
    touch(touched);
    // Centred or bottom-aligned text returns the distance from the rectangle's top to the text's
    // bottom, e.g. a 12-pixel line centred in a rectangle 40 high, drawn from 14 to 25, gives 26.
    return (format & (DT_VCENTER | DT_BOTTOM)) ? drawn.bottom() + 1 - area.top() : drawn.height();
}

SIZE PainterDC::textextent(std::string_view text)
{
    QFontMetrics metrics(qfont());
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return SIZE { metrics.horizontalAdvance(s), metrics.height() };
}

bool PainterDC::blit(const RECT& to, win::DeviceContext& source, const RECT& from, DWORD rop)
{
    QPainter* p = painter();
    if (!p) {
        return false;
    }
    QRect target = rectof(to);
    switch (rop) {
    case BLACKNESS:
    case WHITENESS:
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->fillRect(target, rop == BLACKNESS ? Qt::black : Qt::white);
        touch(target);
        return true;
    case DSTINVERT:
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(target, Qt::white);
        touch(target);
        return true;
    case PATCOPY:
    case PATINVERT:
        if (brush && brush->style != BS_NULL) {
            p->setCompositionMode(rop == PATCOPY ? QPainter::CompositionMode_SourceOver
                                                 : QPainter::RasterOp_SourceXorDestination);
            p->fillRect(target, p->brush());
        }
        touch(target);
        return true;
    default:
        break;
    }
    QImage image = sourceimage(source);
    if (image.isNull()) {
        return false;
    }
    QImage* mine = surface ? surface : &wrapped;
    // Images are compared by their pixel buffer, so the context's own surface or bitmap is
    // recognised as the source.
    if (image.constBits() == mine->constBits()) {
        image = image.copy(); // drawing an image onto itself needs the pixels as they were
    }
    p->setCompositionMode(blitmode(rop));
    if (target.size() != rectof(from).size()) {
        // Stretching draws without smoothing, so the source pixels keep their colours.
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    p->drawImage(QRectF(target), opaqueview(image), QRectF(rectof(from)));
    touch(target);
    return true;
}

bool PainterDC::drawicon(const RECT& to, const win::Icon& icon, UINT flags)
{
    QPainter* p = painter();
    QImage image = iconimage(icon, flags);
    if (!p || image.isNull()) {
        return false;
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRect target = rectof(to);
    // The icon is smoothed only when it is drawn at a size other than its own.
    p->setRenderHint(QPainter::SmoothPixmapTransform, target.size() != image.size());
    p->drawImage(target, image);
    touch(target);
    return true;
}

COLORREF PainterDC::getpixel(int x, int y)
{
    if (!surface) {
        return DeviceContext::getpixel(x, y);
    }
    if (!surface->valid(x, y)) {
        return CLR_INVALID;
    }
    QRgb shown = surface->pixel(x, y);
    if (overlay && overlay->valid(x, y)) {
        // The overlay's colour is XORed in, as paintEvent shows it.
        shown ^= overlay->pixel(x, y) & 0x00FFFFFF;
    }
    return win::colourofpixel(shown);
}

COLORREF PainterDC::setpixel(int x, int y, COLORREF colour)
{
    if (!surface) {
        return DeviceContext::setpixel(x, y, colour);
    }
    // Points outside the image, or outside the window clip when one is set, return CLR_INVALID.
    if (!surface->valid(x, y) || (clipped && !win::contains(windowclip, tagPOINT { x, y }))) {
        return CLR_INVALID;
    }
    reinterpret_cast<QRgb*>(surface->scanLine(y))[x] = win::pixelofcolour(colour);
    touch(QRectF(x, y, 1, 1));
    return colour;
}

int PainterDC::devicecaps(int index)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case LOGPIXELSX:
        // Without a primary screen, 96 dots per inch are assumed.
        return screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    case LOGPIXELSY:
        return screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    case BITSPIXEL:
        // A window shows what its screen can; a picture in memory keeps every colour.
        return screen && !memory ? screen->depth() : DeviceContext::devicecaps(index);
    default:
        return DeviceContext::devicecaps(index);
    }
}

} // namespace winqt
