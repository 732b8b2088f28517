/*
 * A pane that fills itself black and shows its note in light grey, wrapped and centred, or paints
 * nothing while the note is empty. It passes pointer moves and left clicks, in widget coordinates,
 * to whichever of the moved and clicked callbacks its owner has set.
 */
#include "schematic/libdialogs/packagepreview.h"

#include <QMouseEvent>
#include <QPainter>

PACKAGEPREVIEWWIDGET::PACKAGEPREVIEWWIDGET(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("PKGPREVIEW");
    // Tracking makes moves arrive with no button held, so hovering alone reaches the moved
    // callback.
    setMouseTracking(true);
    setMinimumSize(160, 160);
}

void PACKAGEPREVIEWWIDGET::setnote(const QString& text)
{
    shownnote = text;
    update();
}

void PACKAGEPREVIEWWIDGET::paintEvent(QPaintEvent*)
{
    if (shownnote.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, shownnote);
}

void PACKAGEPREVIEWWIDGET::mouseMoveEvent(QMouseEvent* event)
{
    if (moved)
        moved(event->position().toPoint());
}

void PACKAGEPREVIEWWIDGET::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && clicked)
        clicked(event->position().toPoint());
}
