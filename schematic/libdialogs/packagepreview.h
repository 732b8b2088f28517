#pragma once

// The package tool's preview pane: where the PCB layout module draws the package shown, or, when
// the libraries are not used or the package is unknown, a black pane with the reason in light
// grey. It tells its owner where the pointer moves and where the user clicks.

#include <QWidget>
#include <functional>

class PACKAGEPREVIEWWIDGET final : public QWidget {
public:
    explicit PACKAGEPREVIEWWIDGET(QWidget* parent);

    // The note shown on black; empty while the layout module draws.
    void setnote(const QString& text);
    const QString& note() const { return shownnote; }

    std::function<void(const QPoint&)> moved;
    std::function<void(const QPoint&)> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString shownnote;
};
