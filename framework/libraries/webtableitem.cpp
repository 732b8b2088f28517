/*
 * Paints promoted rows with a coloured frame drawn cell by cell over the normal cell painting, and
 * puts a small grey sponsored label in each such row's first cell.
 */
#include "framework/libraries/webtableitem.h"

#include <QPainter>

void HighlighterDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Saving and restoring the painter keeps the frame pen and the small font from carrying over
    // to the next cell the view paints.
    painter->save();
    painter->setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRect cell = option.rect;
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (index.column() == 0)
        painter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (index.column() == index.model()->columnCount() - 1)
        painter->drawLine(cell.topRight(), cell.bottomRight());
    if (index.column() == 0) {
        QFont small = painter->font();
        small.setPointSize(7);
        painter->setFont(small);
        painter->setPen(QPen(Qt::gray, 1));
        const QString text = tr("Sponsored link");
        const QRect bounds = painter->fontMetrics().boundingRect(text);
        // The label's baseline sits one text height below the cell's top, less one pixel, so the
        // text stays inside the top edge, 4 pixels in from the left.
        painter->drawText(QPoint(cell.left() + 4, cell.top() + bounds.height() - 1), text);
    }
    painter->restore();
}
