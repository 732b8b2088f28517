// Under a real X server (Xvfb): the body editor's page over a 14-pin part (the artifact named by
// VKT_SCREENSHOT_PATH), and the part's bodies made in the three layouts drawn side by side
// (build/artifacts/made-bodies.png).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>

#include <filesystem>

#include "platform/drelm/form.h"
#include "platform/drelm/tests/drelmtest.h"
#include "schematic/libdialogs/bodypage.h"
#include "schematic/libtools/tests/bodymaker.h"

using namespace drelmtest;

namespace {

// A quad gate's fourteen pins: four gates of three, then the supply.
std::vector<BODYPIN> quadgate()
{
    std::vector<BODYPIN> pins;
    const char* names[] = { "A", "B", "Y" };
    for (int gate = 0; gate < 4; ++gate)
        for (int i = 0; i < 3; ++i)
            pins.push_back({ std::string(names[i]) + std::to_string(gate + 1),
                std::to_string(gate * 3 + i + 1), i == 2 ? 2 : 1, BODYPIN::PIN, 0 });
    pins.push_back({ "VCC", "14", BODYPIN_POWER, BODYPIN::PIN, 0 });
    pins.push_back({ "GND", "7", BODYPIN_POWER, BODYPIN::PIN, 0 });
    return pins;
}

// The pin's line leaves the body away from it: left at angle 0, down at 900, right at 1800 or
// when mirrored, up at 2700.
QPointF outward(const CTS& at)
{
    if (at.mirror_word)
        return { 1, 0 };
    switch (at.angle) {
    case 900:
        return { 0, 1 };
    case 1800:
        return { 1, 0 };
    case 2700:
        return { 0, -1 };
    default:
        return { -1, 0 };
    }
}

TEST(BodyEditorScreenshot, ThePageAndTheThreeLayoutsAreKept)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    Started started;
    BODYEDITOR editor("74XX08", quadgate());
    RECORDINGMAKER maker;
    std::vector<BODYPLACED> placed;
    PROPTEXT properties;
    FORM form(nullptr, "edit_body", edit_body_hlr);
    ASSERT_EQ(form.open(DLG_MODELESS, LT_VARARGS, &editor, &maker, &placed, &properties), 1);
    auto* table = form.getroot()->findChild<QTableWidget*>("PINS");
    table->selectRow(2);
    wintest::turnuntil([] { return false; }, 800);
    QWidget* window = form.getroot()->window();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    ASSERT_TRUE(path);
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .toImage()
                    .save(path, "PNG"));

    // 200 pixels to the inch, y down, each layout in a panel of its own; names measured as the
    // starter libraries measure them, eight hundredths of an inch a letter.
    constexpr double SCALE = 200.0 / 2540000;
    constexpr int PANEL = 420;
    maker.freeletters = 0;
    maker.letterwidth = 203200;
    QImage bodies(3 * PANEL, PANEL, QImage::Format_RGB32);
    bodies.fill(Qt::white);
    QPainter painter(&bodies);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const char* titles[] = { "Rectangle", "Clockwise", "Anticlockwise" };
    editor.numbergroups();
    for (int layout = BODYEDITOR::RECTANGLE; layout <= BODYEDITOR::ANTICLOCKWISE; ++layout) {
        maker.bodies.clear();
        maker.pins.clear();
        ASSERT_EQ(editor.makebody(layout, 0, maker, placed), 1);
        const BOX& box = maker.bodies.front();
        const QPointF origin(layout * PANEL + (PANEL - (box.x2 - box.x1) * SCALE) / 2, 80);
        auto map = [&](int32_t x, int32_t y) { return origin + QPointF(x * SCALE, -y * SCALE); };
        painter.setPen(Qt::black);
        painter.drawText(QRectF(layout * PANEL, 8, PANEL, 20), Qt::AlignCenter, titles[layout]);
        painter.setPen(QPen(QColor(0, 0, 128), 2));
        painter.drawRect(QRectF(map(box.x1, box.y2), map(box.x2, box.y1)));
        for (const BODYPLACED& pin : maker.pins) {
            const QPointF end = map(pin.placement.x, pin.placement.y);
            const QPointF away = outward(pin.placement);
            painter.setPen(QPen(QColor(128, 0, 0), 2));
            painter.drawLine(end, end + away * 40);
            painter.setPen(Qt::black);
            // A name inside the body along its pin: those of the top and bottom edges turned upright.
            const QPointF inside = end - away * 4;
            painter.save();
            painter.translate(inside);
            if (away.y() != 0)
                painter.rotate(-90);
            const bool forward = away.x() < 0 || away.y() > 0;
            painter.drawText(QRectF(forward ? 0 : -60, -7, 60, 14),
                (forward ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                QString::fromStdString(pin.name));
            painter.restore();
        }
    }
    painter.end();
    EXPECT_TRUE(bodies.save(
        QString::fromStdString((std::filesystem::path(VKT_ARTIFACTS_DIR) / "made-bodies.png").string())));
}

} // namespace
