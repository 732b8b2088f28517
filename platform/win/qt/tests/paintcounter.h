#pragma once

// Counts the paints a window's widgets receive, to show that what did not change is not repainted.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace wintest {

struct PaintCounter : QObject {
    explicit PaintCounter(std::initializer_list<QWidget*> watched)
    {
        for (QWidget* widget : watched) {
            widget->installEventFilter(this);
            this->watched.emplace_back(widget);
        }
    }
    ~PaintCounter() override
    {
        for (const QPointer<QWidget>& widget : watched) {
            if (widget) {
                widget->removeEventFilter(this);
            }
        }
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }

    int paints = 0;
    std::vector<QPointer<QWidget>> watched;
};

} // namespace wintest
