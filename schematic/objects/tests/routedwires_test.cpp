// A sheet of parts wired by the router around the bodies in their way, drawn through a bitmap device
// into build/artifacts/routed-wires.png.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "platform/casq/devices.h"
#include "schematic/objects/router.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/wiresheet.h"

namespace {

constexpr int INCH = 2540000;
constexpr int DPI = 200;
const BOX PAGE(0, 0, 4 * INCH, 3 * INCH);

// Maps a sheet point to an image pixel at DPI pixels per INCH, flipping y because image rows grow
// downwards from the page top: (INCH, 2·INCH) gives (200, 200).
QPoint pixel(POINT p)
{
    return QPoint(int((p.x - PAGE.x1) / double(INCH) * DPI), int((PAGE.y2 - p.y) / double(INCH) * DPI));
}

class RoutedWires : public WireSheet {
protected:
    // A part of the body box (in grid steps) with a pin on the middle of its left and right edges.
    BLOCK* part(int x1, int y1, int x2, int y2)
    {
        const int y = (y1 + y2) / 2;
        // The pins sit one grid step outside the body: part(4, 12, 8, 16) puts them at (3 G, 14 G)
        // and (9 G, 14 G).
        auto* item = new BLOCK(BOX(x1 * G, y1 * G, x2 * G, y2 * G), { POINT((x1 - 1) * G, y * G), POINT((x2 + 1) * G, y * G) });
        objects.add(item, 1);
        return item;
    }
    WIRE* routed(BLOCK* from, int pa, BLOCK* to, int pb)
    {
        const POINT a = from->pinnode(pa), b = to->pinnode(pb);
        // The wire is linked from pin node to pin node before reroute is asked for a path within
        // PAGE.
        auto* wire = new WIRE(from, a.x, a.y, to, b.x, b.y, 0);
        EXPECT_EQ(wire->link(), 1);
        EXPECT_EQ(wire->reroute(PAGE), 1);
        return wire;
    }
};

TEST_F(RoutedWires, WiresFindTheirWayAroundTheBodiesAndAreDrawn)
{
    resetstyles();
    BLOCK* source = part(4, 12, 8, 16);
    BLOCK* middle = part(16, 9, 22, 21);
    BLOCK* sink = part(30, 12, 34, 16);
    BLOCK* low = part(16, 3, 22, 6);
    BLOCK* high = part(30, 22, 34, 25);
    std::vector<WIRE*> routes = { routed(source, 1, sink, 0), routed(source, 0, high, 1), routed(low, 0, sink, 1),
        routed(middle, 1, high, 0) };

    // A separate router marks every part body as an obstacle, so pathtest can confirm that each
    // routed path avoids them.
    WIREROUTER check;
    check.markobstacles(nullptr, &objects);
    for (WIRE* wire : routes) {
        const std::vector<POINT>& path = wire->getpoints();
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(check.pathtest(path), 1) << "no body crossed";
        for (size_t i = 1; i < path.size(); ++i)
            EXPECT_NE(stepdirection(path[i - 1], path[i]), 0) << "orthogonal";
    }
    // The middle part spans y 9 to 21 G, across the straight line from source to sink at y 14 G,
    // so the first wire needs a bend.
    EXPECT_GT(routes[0]->getpoints().size(), 2u) << "the part in the middle is in the way";

    std::filesystem::create_directories(VKT_ARTIFACTS_DIR);
    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "routed-wires.png").string();
    BMDVC device(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, DPI);
    device.openoutput(file.c_str());
    ASSERT_EQ(device.begin(), 1);
    device.setmapping(1, 1, 1, 0, 0);
    device.setwindow(PAGE);
    const GSTYLE body = graphicstyles().get("COMPONENT")->style;
    const GSTYLE pin = graphicstyles().get("PIN")->style;
    for (BASE* item = objects.first(); item; item = item->getnext()) {
        auto* block = static_cast<BLOCK*>(item);
        device.drawbox(block->body, body);
        for (int i = 0; i < block->numpins(); ++i) {
            const POINT node = block->pinnode(i);
            // Each pin stub runs one grid step from its node back towards the body.
            const POINT edge(node.x + (node.x < block->body.x1 ? G : -G), node.y);
            device.drawline(node, edge, pin);
        }
    }
    for (BASE* item = wires.first(); item; item = item->getnext())
        item->plot(&device, DRAW_VIEW);
    ASSERT_EQ(device.end(), 1);
    ASSERT_EQ(device.closeoutput(), FDI_OK);

    QImage image(QString::fromStdString(file), "PNG");
    ASSERT_FALSE(image.isNull());
    const std::vector<POINT>& first = routes[0]->getpoints();
    // The pixel sampled is the midpoint of the first segment, and its colour must be mostly green
    // without being near white.
    const POINT along((first[0].x + first[1].x) / 2, (first[0].y + first[1].y) / 2);
    const QRgb colour = image.pixel(pixel(along));
    EXPECT_TRUE(qGreen(colour) > qRed(colour) && qGreen(colour) > qBlue(colour) && qGreen(colour) < 0xC0)
        << std::hex << colour << ": the wire's green on its first segment";
}

} // namespace
