/*
 * Renders drawing calls with a QPainter, to raster (with exclusive-or drawing on an overlay
 * painter and an optional glyph cache) or to a vector target. beginpage saves the painter's state
 * and endpage restores it. Within that pair, clip restores and saves again, so each clip replaces
 * the last while the painter's own clip stays underneath. prepare keeps the last paint's pen,
 * brush and modes in prepared, and each step that changes the painter's state outside it clears
 * prepared.valid. Queued glyph runs are flushed before other drawing, so the order on the page is
 * kept.
 */
#include "platform/casq/qtrenderer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <strings.h>

#include "platform/casq/glyphcache.h"
#include "platform/casq/styles.h"

namespace casq {
namespace {

QColor colourof(COLORREF colour, int alpha)
{
    // Alpha runs 0..255, as Qt expects.
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour), alpha);
}

QPolygonF polygonof(const std::vector<DPOINT>& points)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const DPOINT& point : points) {
        polygon << QPointF(point.x, point.y);
    }
    return polygon;
}

} // namespace

QPainterPath pathof(const FIGURE& shape)
{
    QPainterPath path;
    // Odd-even fill, so inner subpaths cut holes.
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& step : shape.steps) {
        switch (step.kind) {
        case FIGURE::move:
            path.moveTo(step.to.x, step.to.y);
            break;
        case FIGURE::line:
            path.lineTo(step.to.x, step.to.y);
            break;
        case FIGURE::cubic:
            path.cubicTo(step.c1.x, step.c1.y, step.c2.x, step.c2.y, step.to.x, step.to.y);
            break;
        case FIGURE::close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

QFont toolkitfont(const FONT& font, double pixelsize)
{
    // The vector font face, compared without regard to case, and fixed-pitch fonts use the
    // system's fixed font instead of a named face.
    bool fixed = font.fixedpitch || strcasecmp(font.face.c_str(), VECTOR_FONT_FACE) == 0;
    QFont qfont = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                        : QFont(QString::fromStdString(font.face));
    // Fractional sizes are truncated, with 1 pixel at least.
    qfont.setPixelSize(std::max(1, int(pixelsize)));
    // No hinting and outline glyphs, so shapes scale evenly under any transform.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::ForceOutline);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeout);
    qfont.setKerning(false);
    return qfont;
}

TEXTLAYOUT textlayout(
    DPOINT at, double angle, const QString& text, const FONT& font, int justification, QTransform& placement)
{
    // Measured at the fixed layout size; the placement transform scales the result to the font's
    // size.
    double advance = QFontMetricsF(toolkitfont(font, TEXTLAYOUTSIZE)).horizontalAdvance(text);
    return textlayout(at, angle, advance, font, justification, placement);
}

TEXTLAYOUT textlayout(DPOINT at, double angle, double advance, const FONT& font, int justification, QTransform& placement)
{
    // Offsets are in layout units: right justification moves the start back by the whole advance,
    // centre by half of it.
    double dx = (justification & 3) == JUSTIFY_RIGHT ? -advance
        : (justification & 3) == JUSTIFY_CENTRE      ? -advance / 2
                                                     : 0;
    // Top and middle push the baseline down by the cap height or half of it, so the text hangs
    // below the point.
    double dy = (justification & 0xC) == JUSTIFY_TOP ? CAPHEIGHT * TEXTLAYOUTSIZE
        : (justification & 0xC) == JUSTIFY_MIDDLE    ? CAPHEIGHT * TEXTLAYOUTSIZE / 2
                                                     : 0;
    // The stretch widens x only; y scales by the font's size over the layout size.
    double scale = font.size / TEXTLAYOUTSIZE;
    placement = QTransform();
    placement.translate(at.x, at.y);
    // Qt turns clockwise on a y-down device, so the angle is negated to turn text
    // counter-clockwise.
    placement.rotate(-angle);
    placement.scale(scale * font.stretch, scale);
    return TEXTLAYOUT { QPointF(dx, dy), advance };
}

QTRENDERER::QTRENDERER(QPainter* painter, bool israster, bool asoutlines, double thinnestwidth)
    : p(painter)
    , raster(israster)
    , outlines(asoutlines)
    , thinnest(thinnestwidth)
{
    // Only raster output that draws real text gets the glyph cache.
    if (raster && !outlines)
        glyphs = std::make_unique<GLYPHCACHE>();
}

QTRENDERER::~QTRENDERER()
{
    // A device let go in the middle of a page: its painter gets back the state the page saved.
    if (pageopen && p && p->isActive()) {
        endpage();
    }
}

void QTRENDERER::beginpage(double width, double height, COLORREF background, bool erase)
{
    // Queued glyphs belong to the page before and are drawn first.
    flush();
    pageopen = true;
    // State set during the last page was undone by its restore.
    prepared.valid = false;
    if (erase) {
        p->fillRect(QRectF(0, 0, width, height), colourof(background, 255));
    }
    // The painter's own clip (a window's update area) stays under every clip set later.
    p->save();
}

void QTRENDERER::endpage()
{
    flush();
    pageopen = false;
    prepared.valid = false;
    p->restore();
    // The overlay painter, when one was obtained, was saved too and is restored; the next page
    // fetches it anew.
    if (overlaid && overlaid->isActive()) {
        overlaid->restore();
    }
    overlaid = nullptr;
    clipped = false;
}

void QTRENDERER::clip(const DRECT* area)
{
    flush();
    prepared.valid = false;
    // A null area removes the clip; the old area stays stored but is ignored while clipped is
    // false.
    clipped = area != nullptr;
    if (area) {
        cliparea = *area;
    }
    // Restore and save return each painter to its page state before the new clip, so clips replace
    // each other rather than narrowing.
    for (QPainter* painter : { p, overlaid }) {
        if (painter) {
            painter->restore();
            painter->save();
            applyclip(*painter);
        }
    }
}

void QTRENDERER::applyclip(QPainter& painter) const
{
    if (clipped) {
        // Intersected with the painter's own clip rather than replacing it.
        painter.setClipRect(QRectF(QPointF(cliparea.left, cliparea.top), QPointF(cliparea.right, cliparea.bottom)),
            Qt::IntersectClip);
    }
}

QPainter* QTRENDERER::overlaypainter()
{
    // The overlay is obtained on first exclusive-or use and given the current clip at once.
    if (!overlaid && overlay) {
        overlaid = overlay();
        if (overlaid) {
            overlaid->save();
            applyclip(*overlaid);
        }
    }
    return overlaid;
}

bool QTRENDERER::PREPARED::matches(const QPainter* painter, const PAINT& paint, bool fill) const
{
    // The requested fill flag is compared too, since the same paint sets a different brush for
    // strokes and for fills.
    return valid && target == painter && filled == fill && paint.stroke == last.stroke && paint.fill == last.fill
        && paint.pencolour == last.pencolour && paint.penwidth == last.penwidth && paint.alpha == last.alpha
        && paint.exclusiveor == last.exclusiveor && paint.smooth == last.smooth && paint.fillcolour == last.fillcolour
        && paint.dashes == last.dashes;
}

QPainter* QTRENDERER::prepare(const PAINT& paint, bool fill)
{
    flush();
    // Exclusive-or applies to raster targets only and draws on the overlay when one exists, else
    // on the main painter.
    bool exclusive = paint.exclusiveor && raster;
    QPainter* target = exclusive ? overlaypainter() : nullptr;
    target = target ? target : p;
    // Exclusive-or ignores alpha and is always opaque.
    int alpha = exclusive ? 255 : paint.alpha;
    bool filled = fill && paint.fill;
    // Null tells callers to draw nothing (fully transparent, or neither stroke nor fill), yet the
    // state is still set so later calls can match it.
    QPainter* drawn = alpha > 0 && (paint.stroke || filled) ? target : nullptr;
    // A view draws thousands of figures alike in a row: their painter's state is set once.
    if (prepared.matches(target, paint, fill)) {
        // block turned antialiasing off while leaving prepared valid, so a match turns it back on
        // here.
        if (blocking) {
            target->setRenderHint(QPainter::Antialiasing, raster && !exclusive && paint.smooth);
            blocking = false;
        }
        return drawn;
    }
    blocking = false;
    target->setCompositionMode(
        exclusive ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
    // Exclusive-or must touch each pixel exactly once to undo itself.
    target->setRenderHint(QPainter::Antialiasing, raster && !exclusive && paint.smooth);
    if (paint.stroke) {
        // Width 0 falls back to thinnest; when that too is 0 or less the pen is cosmetic, one
        // device pixel whatever the transform.
        double width = paint.penwidth > 0 ? paint.penwidth : thinnest;
        QPen pen(colourof(paint.pencolour, alpha), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setCosmetic(width <= 0);
        if (!paint.dashes.empty()) {
            // The toolkit counts dashes in pen widths (a cosmetic pen's width being one unit).
            width = width > 0 ? width : 1;
            QVector<qreal> pattern;
            for (double length : paint.dashes) {
                // Example: dashes 6,2 with a pen 2 wide give a pattern of 3,1; lengths below 0.01
                // are raised to it.
                pattern << std::max(length, 0.01) / width;
            }
            pen.setDashPattern(pattern);
        }
        target->setPen(pen);
    } else {
        target->setPen(Qt::NoPen);
    }
    target->setBrush(filled ? QBrush(colourof(paint.fillcolour, alpha)) : QBrush(Qt::NoBrush));
    // Stores the fill flag as asked, not the resulting filled, matching what matches compares.
    prepared = PREPARED { true, target, fill, paint };
    return drawn;
}

void QTRENDERER::polyline(const std::vector<DPOINT>& points, const PAINT& paint)
{
    if (QPainter* target = prepare(paint, false)) {
        target->drawPolyline(polygonof(points));
    }
}

void QTRENDERER::polygon(const std::vector<DPOINT>& points, const PAINT& paint)
{
    if (QPainter* target = prepare(paint, true)) {
        target->drawPolygon(polygonof(points), Qt::OddEvenFill);
    }
}

void QTRENDERER::ellipse(DPOINT centre, double rx, double ry, const PAINT& paint)
{
    if (QPainter* target = prepare(paint, true)) {
        target->drawEllipse(QPointF(centre.x, centre.y), rx, ry);
    }
}

void QTRENDERER::arc(DPOINT centre, double rx, double ry, double start, double sweep, const PAINT& paint)
{
    QPainter* target = prepare(paint, false);
    if (!target) {
        return;
    }
    QRectF bounds(centre.x - rx, centre.y - ry, 2 * rx, 2 * ry);
    QPainterPath path;
    // arcMoveTo puts the path's start on the ellipse at the start angle (degrees), so the arc does
    // not begin with a line from the origin.
    path.arcMoveTo(bounds, start);
    path.arcTo(bounds, start, sweep);
    target->drawPath(path);
}

void QTRENDERER::figure(const FIGURE& shape, const PAINT& paint)
{
    if (QPainter* target = prepare(paint, true)) {
        target->drawPath(pathof(shape));
    }
}

void QTRENDERER::block(const DRECT& area, const PAINT& paint)
{
    // Exclusive-or and vector targets go through the base class's version.
    if (paint.exclusiveor || !raster) {
        RENDERER::block(area, paint);
        return;
    }
    if (paint.alpha <= 0) {
        return;
    }
    flush();
    // Whole pixels, filled as such: with antialiasing on, the toolkit would work out the coverage of
    // each through its rasterizer, several times the cost of the fill. The next figure turns it
    // back on.
    if (p->testRenderHint(QPainter::Antialiasing)) {
        p->setRenderHint(QPainter::Antialiasing, false);
        // If the prepared state is the main painter's, it stays valid and blocking tells prepare
        // to turn antialiasing back on at the next match; otherwise it is dropped.
        blocking = prepared.valid && prepared.target == p;
        if (!blocking) {
            prepared.valid = false;
        }
    }
    // Grows outward to whole pixels: left 2.3 and right 5.1 cover pixels 2 to 5, the -1 because
    // QRect's corners are inclusive.
    QRect pixels(QPoint(int(std::floor(area.left)), int(std::floor(area.top))),
        QPoint(int(std::ceil(area.right)) - 1, int(std::ceil(area.bottom)) - 1));
    p->fillRect(pixels, colourof(paint.fillcolour, paint.alpha));
}

void QTRENDERER::flush()
{
    // When flush reports true, the painter's state is no longer taken to match prepared.
    if (glyphs && glyphs->flush()) {
        prepared.valid = false;
    }
}

void QTRENDERER::text(DPOINT at, double angle, const std::string& utf8, const FONT& font, int justification)
{
    if (font.size <= 0 || font.alpha <= 0) {
        return;
    }
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // Exclusive-or text goes to the overlay; with no overlay it is drawn normally.
    if (font.exclusiveor && raster) {
        if (QPainter* overlay = overlaypainter()) {
            exclusivetext(*overlay, at, angle, text, font, justification);
            return;
        }
    }
    QColor colour = colourof(font.colour, font.alpha);
    QTransform placement;
    // The caller's transform, put back after each placed text.
    QTransform before = p->transform();
    if (glyphs) {
        glyphs->setfont(font);
        GLYPHCACHE::SHAPED& shape = glyphs->shaped(text);
        TEXTLAYOUT layout = textlayout(at, angle, shape.advance, font, justification, placement);
        double scale = font.size / TEXTLAYOUTSIZE;
        // Level text at the face's own width needs no transform: its glyphs come from the
        // toolkit's cache, and a row of such texts is drawn as one run.
        if (angle == 0 && font.stretch == 1 && before.type() <= QTransform::TxTranslate) {
            // The start is in layout units, so it is scaled to device units before being added to
            // the anchor.
            glyphs->queue(*p, shape, QPointF(at.x, at.y) + layout.start * scale, scale, colour);
            return;
        }
        flush();
        prepared.valid = false;
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        p->setPen(colour);
        // Together with placement, the inverse scale leaves rotation, stretch and the anchor,
        // since draw is given the scale itself.
        p->setTransform(QTransform::fromScale(1 / scale, 1 / scale) * placement, true);
        glyphs->draw(*p, shape, layout.start, scale);
        p->setTransform(before);
        return;
    }
    // Without a cache, text is drawn at the layout size inside the placement transform.
    prepared.valid = false;
    TEXTLAYOUT layout = textlayout(at, angle, text, font, justification, placement);
    QFont qfont = toolkitfont(font, TEXTLAYOUTSIZE);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::Antialiasing, raster);
    p->setRenderHint(QPainter::TextAntialiasing, raster);
    p->setTransform(placement, true);
    // Outline mode fills text paths, so the output holds shapes instead of font text.
    if (outlines) {
        QPainterPath shapes;
        shapes.addText(layout.start, qfont, text);
        p->fillPath(shapes, colour);
    } else {
        p->setFont(qfont);
        p->setPen(colour);
        p->drawText(layout.start, text);
    }
    p->setTransform(before);
}

// Filled outlines without smoothing touch each pixel once, so that the same text again removes
// itself; glyph runs and smoothed edges would not.
void QTRENDERER::exclusivetext(
    QPainter& overlay, DPOINT at, double angle, const QString& text, const FONT& font, int justification)
{
    flush();
    prepared.valid = false;
    QTransform placement;
    TEXTLAYOUT layout = textlayout(at, angle, text, font, justification, placement);
    QPainterPath shapes;
    shapes.addText(layout.start, toolkitfont(font, TEXTLAYOUTSIZE), text);
    // With winding fill, overlapping contours of a glyph fill as one area instead of cancelling.
    shapes.setFillRule(Qt::WindingFill);
    QTransform before = overlay.transform();
    overlay.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    overlay.setRenderHint(QPainter::Antialiasing, false);
    overlay.setTransform(placement, true);
    // Opaque, since exclusive-or ignores alpha.
    overlay.fillPath(shapes, colourof(font.colour, 255));
    overlay.setTransform(before);
}

void QTRENDERER::image(const PIXELS& pixels, DPOINT origin, DPOINT across, DPOINT down, int alpha)
{
    if (pixels.width <= 0 || pixels.height <= 0 || alpha <= 0) {
        return;
    }
    flush();
    prepared.valid = false;
    // Wraps the pixel data without copying, with width × 4 bytes per row; the image is drawn and
    // dropped while pixels is still alive.
    QImage picture(reinterpret_cast<const uchar*>(pixels.argb.data()), pixels.width, pixels.height,
        pixels.width * 4, QImage::Format_ARGB32);
    // Saving and restoring keeps the opacity and transform from leaking into later drawing.
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->setOpacity(alpha / 255.0);
    // Maps the pixel grid onto the parallelogram from origin: one pixel across moves across/width,
    // one down moves down/height. Example: a 100-pixel-wide image with across (200,0) draws each
    // pixel 2 units wide.
    p->setTransform(QTransform(across.x / pixels.width, across.y / pixels.width, down.x / pixels.height,
                        down.y / pixels.height, origin.x, origin.y),
        true);
    p->drawImage(QPointF(0, 0), picture);
    p->restore();
}

} // namespace casq
