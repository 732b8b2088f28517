#pragma once

// The rows of web results in the device pick dialog: the first cell of a row carries the part it
// stands for, and the rows of promoted parts are framed, with "Sponsored link" in their first cell.
// Callers: the device pick dialog.

#include "framework/libraries/webpartrecord.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>

class WebTableItem : public QTableWidgetItem {
public:
    WebTableItem(const QString& text, const WebPartRecord& record)
        : QTableWidgetItem(text)
        , part(record)
    {
    }

    const WebPartRecord& record() const { return part; }

private:
    WebPartRecord part;
};

class HighlighterDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    HighlighterDelegate(const QColor& frame, QObject* parent)
        : QStyledItemDelegate(parent)
        , colour(frame)
    {
    }

    // The cell as the base draws it, then the top and bottom of the row's frame, its left edge in
    // the first column and its right edge in the last.
    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor colour;
};
