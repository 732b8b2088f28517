// Draws one graph of each kind with traces of made-up results onto a bitmap, checks that each
// shows its curves in its plot, and keeps the picture as build/artifacts/graph-kinds.png.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <algorithm>
#include <functional>

#include "platform/casq/devices.h"
#include "schematic/graphs/graphcolours.h"
#include "schematic/graphs/graphsizes.h"
#include "schematic/graphs/tests/graphfixture.h"

using namespace graphtest;
using namespace tavi;

namespace {

// The artifact bitmap's pixels per inch.
constexpr int DPI = 80;
// Four columns of 4 by 3 inch graphs, with a fifth of an inch between and around them.
constexpr int COLUMNS = 4;
constexpr int GRAPHW = 4 * INCH;
constexpr int GRAPHH = 3 * INCH;
constexpr int GAP = INCH / 5;
// Three rows of four, enough for the ten graphs everykind places.
const BOX PAGE(0, 0, COLUMNS * (GRAPHW + GAP) + GAP, 3 * (GRAPHH + GAP) + GAP);

// n samples of f over [from, to], spaced linearly or by ratio.
std::vector<double> curve(double from, double to, int n, bool logarithmic, const std::function<double(double)>& f)
{
    std::vector<double> samples;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        // t runs from 0 at the first sample to 1 at the last, so both ends are sampled exactly.
        // Ratio spacing needs a positive from; each logarithmic call here starts at 10. Samples
        // are stored as interleaved x, y pairs.
        const double x = logarithmic ? from * std::pow(to / from, t) : from + (to - from) * t;
        samples.push_back(x);
        samples.push_back(f(x));
    }
    return samples;
}

double lowpassdb(double f, double corner)
{
    // Gain of a first-order low pass in dB: at the corner it is -10 log10 2, about -3 dB, and a
    // decade above it is about -20 dB.
    return -10 * std::log10(1 + (f / corner) * (f / corner));
}

void clock(TRACE& trace, double period, double stop)
{
    std::vector<DSAMPLE> samples;
    // One sample per half period, alternating low and high and starting low at 0, up to stop.
    for (int i = 0; i * period / 2 <= stop; ++i)
        samples.push_back({ i * period / 2, { i % 2 ? STATE_HIGH : STATE_LOW } });
    setdigital(trace, samples);
}

void counter(TRACE& trace, double period, double stop)
{
    std::vector<DSAMPLE> samples;
    for (int i = 0; i * period <= stop; ++i) {
        std::vector<uint32_t> bits;
        for (int b = 0; b < 4; ++b)
            bits.push_back(i == 3 ? 2 : (i >> b) & 1 ? STATE_HIGH : STATE_LOW);
        samples.push_back({ i * period, bits });
    }
    setdigital(trace, samples);
}

TRACE* digitalrow(GRAPH& graph, const char* name, int width)
{
    OPERAND none[4];
    // One-bit rows go through addtrace. Wider rows are built as a DTRACE of that width and handed
    // to the graph; the pointer is taken first because bus is empty after the move.
    if (width == 1)
        return graph.addtrace(name, nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
    auto bus = std::make_unique<DTRACE>(&graph, width);
    bus->setname(name);
    TRACE* made = bus.get();
    graph.inserttrace(std::move(bus));
    return made;
}

// Extra runs of a curve, scaled.
void moreruns(TRACE& trace, const std::vector<double>& samples, std::initializer_list<double> scales)
{
    int run = 1;
    for (double k : scales) {
        std::vector<double> scaled = samples;
        // Odd indices hold the y values, so only those are scaled. Runs are numbered from 1, and
        // setrun is given the number of x, y pairs.
        for (size_t i = 1; i < scaled.size(); i += 2)
            scaled[i] *= k;
        trace.setrun(run++, scaled.data(), int(scaled.size() / 2));
    }
}

std::vector<std::unique_ptr<GRAPH>> everykind()
{
    std::vector<std::unique_ptr<GRAPH>> graphs;
    auto place = [&](std::unique_ptr<GRAPH> graph) {
        const int i = int(graphs.size());
        // Graphs fill the page left to right, then top to bottom: column i%4, row i/4 counted down
        // from the top. For row 0, y = PAGE.y2 - GRAPHH - GAP, so the top edge sits one gap below
        // the page top.
        const int x = GAP + (i % COLUMNS) * (GRAPHW + GAP);
        const int y = PAGE.y2 - GAP - (i / COLUMNS + 1) * (GRAPHH + GAP) + GAP;
        // map shifts the graph so its box corner (x1, y1) lands on (x, y). Dragging handle 2 to
        // the far corner then makes it GRAPHW by GRAPHH.
        graph->map(CTS(POINT(x - graph->getbox().x1, y - graph->getbox().y1)), 0);
        const BOX sized(x, y, x + GRAPHW, y + GRAPHH);
        DRAGHANDLE handle;
        handle.id = 2;
        handle.point = POINT(sized.x2, sized.y2);
        graph->resize(&handle);
        graphs.push_back(std::move(graph));
        return graphs.back().get();
    };

    GRAPH* transient = place(makegraph(GRAPH_TRANSIENT));
    transient->setrange(0, 1e-3);
    analog(*transient, "VIN", curve(0, 1e-3, 400, false, [](double t) { return std::sin(2 * M_PI * 3000 * t); }));
    analog(*transient, "IOUT", curve(0, 1e-3, 400, false, [](double t) { return 0.02 * std::cos(2 * M_PI * 2000 * t); }), AXIS_RIGHT);
    clock(*digitalrow(*transient, "CLK", 1), 1e-4, 1e-3);
    counter(*digitalrow(*transient, "Q[0..3]", 4), 1e-4, 1e-3);

    GRAPH* frequency = place(makegraph(GRAPH_FREQUENCY));
    analog(*frequency, "GAIN", curve(10, 1e6, 200, true, [](double f) { return lowpassdb(f, 1000); }));
    analog(*frequency, "PHASE", curve(10, 1e6, 200, true, [](double f) { return -std::atan(f / 1000) * 180 / M_PI; }), AXIS_RIGHT);

    GRAPH* sweep = place(makegraph(GRAPH_ACSWEEP));
    const auto gain = curve(10, 1e6, 200, true, [](double f) { return lowpassdb(f, 5000); });
    moreruns(*analog(*sweep, "VOUT", gain), gain, { 1.5, 2.0 });

    GRAPH* noise = place(makegraph(GRAPH_NOISE));
    analog(*noise, "ONOISE", curve(10, 1e6, 200, true, [](double f) { return 1e-8 * std::sqrt(1 + 1e3 / f); }));

    GRAPH* distortion = place(makegraph(GRAPH_DISTORTION));
    const auto hd = curve(10, 1e6, 200, true, [](double f) { return -60 + 10 * std::log10(1 + f / 1e4); });
    moreruns(*analog(*distortion, "VOUT", hd), hd, { 1.3 });

    GRAPH* dc = place(makegraph(GRAPH_DCSWEEP));
    dc->setrange(0, 1);
    analog(*dc, "ID", curve(0, 1, 100, false, [](double v) { return 1e-12 * (std::exp(v / 0.026) - 1); }));

    GRAPH* fourier = place(makegraph(GRAPH_FOURIER));
    fourier->setrange(0, 20000);
    // Samples are 50 Hz apart and land exactly on each multiple of 1000, where fmod is below 1.
    // Those lines fall from 1 at 0 Hz to 0.5 at 1000 Hz, and every other sample sits at 0.001.
    analog(*fourier, "VOUT", curve(0, 20000, 401, false, [](double f) {
        const double k = std::fmod(f, 1000);
        return k < 1 ? 1000 / (f + 1000) : 0.001;
    }));

    GRAPH* transfer = place(makegraph(GRAPH_TRANSFER));
    transfer->setxname("VDS");
    const auto id = curve(0, 1, 100, false, [](double v) { return std::tanh(4 * v); });
    moreruns(*analog(*transfer, "ID", id), id, { 0.75, 0.5, 0.25 });

    GRAPH* interactive = place(makegraph(GRAPH_INTERACTIVE));
    interactive->setrange(0, 0.01);
    analog(*interactive, "VC", curve(0, 0.01, 200, false, [](double t) { return 5 * (1 - std::exp(-t / 0.002)); }));
    clock(*digitalrow(*interactive, "EN", 1), 0.004, 0.01);

    GRAPH* conformance = place(makegraph(GRAPH_CONFORMANCE));
    conformance->setrange(0, 1e-6);
    clock(*digitalrow(*conformance, "CLK", 1), 1e-7, 1e-6);
    counter(*digitalrow(*conformance, "COUNT", 4), 1e-7, 1e-6);
    TRACE* data = digitalrow(*conformance, "DATA", 1);
    setdigital(*data, { { 0, { STATE_LOW } }, { 3e-7, { STATE_HIGH } }, { 5e-7, { 2 } }, { 6e-7, { 0x21 } }, { 7e-7, { STATE_HIGH } } });

    for (auto& graph : graphs) {
        // Each view is reset to its whole range before autoscaling, so the y ranges cover the full
        // x range.
        graph->setrange(graph->getstart(), graph->getstop());
        graph->autoscale();
    }
    transient->setwindowmode(1);
    // CLK and Q[0..3] are digital and sit at 0 and 1, so traces 2 and 3 are VIN and IOUT. Window
    // mode is on only while the cursors are set.
    transient->setcursor(0, 2.5e-4, transient->gettrace(2), 0);
    transient->setcursor(1, 7e-4, transient->gettrace(3), 0);
    transient->setwindowmode(0);
    return graphs;
}

// A graph and the mode it is drawn in.
struct DRAWN {
    // Held by reference, so the graph must outlive the DRAWN.
    GRAPH& graph;
    DRAWMODES mode;
};

// The graphs drawn in their modes onto a white page at the resolution, kept as the file.
void drawonpage(const std::vector<DRAWN>& drawn, const BOX& page, int dpi, const std::string& file)
{
    // A white bitmap device whose window is the page in world units, so each graph lands where its
    // world position puts it. begin must return 1 and closeoutput 0 for the drawing to count as
    // written.
    BMDVC device(file.c_str(), 0, 0, RGB(255, 255, 255), INCH, dpi);
    device.openoutput(file.c_str());
    ASSERT_EQ(device.begin(), 1);
    device.setmapping(1, 1, 1, 0, 0);
    device.setwindow(page);
    for (const DRAWN& row : drawn)
        row.graph.plot(&device, row.mode);
    device.endpage();
    device.end();
    ASSERT_EQ(device.closeoutput(), 0);
}

// The graphs drawn as on the sheet.
void drawonpage(
    const std::vector<std::unique_ptr<GRAPH>>& graphs, const BOX& page, int dpi, const std::string& file)
{
    std::vector<DRAWN> drawn;
    for (const auto& graph : graphs)
        drawn.push_back({ *graph, DRAWMODES(DRAW_VIEW) });
    drawonpage(drawn, page, dpi, file);
}

// The pixel of a world point on the page.
QPoint pixel(const QImage& image, POINT p)
{
    // World y grows upward and image rows grow downward, so y is measured down from PAGE.y2. Both
    // axes scale by image size over page size.
    return QPoint(int((p.x - PAGE.x1) * double(image.width()) / PAGE.width()),
        int((PAGE.y2 - p.y) * double(image.height()) / PAGE.height()));
}

} // namespace

TEST(GraphDrawing, OneGraphOfEachKind)
{
    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "graph-kinds.png").string();
    std::vector<std::unique_ptr<GRAPH>> graphs = everykind();
    drawonpage(graphs, PAGE, DPI, file);
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    // In each plot a column through the middle meets the first trace's colour somewhere.
    for (auto& graph : graphs) {
        const PLOTMAP& map = graph->getplotmap();
        // Digital traces come first, so index digitalcount is the first analog trace. A graph
        // whose traces are all digital uses trace 0.
        const TRACE* first = graph->gettrace(graph->digitalcount() < graph->numtraces() ? graph->digitalcount() : 0);
        const COLORREF colour = first->getcolour(0);
        // A COLORREF holds red in its low byte, then green, then blue.
        const int want[3] = { int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF) };
        int hits = 0;
        // Every seventh device column across the plot, and every row from the plot's top down to
        // the x axis.
        for (int dx = map.plotleft; dx < map.plotright; dx += 7) {
            for (int dy = map.plottop; dy < map.xaxisy; dy += 1) {
                const QPoint p = pixel(image, map.toworld(dx, dy));
                if (!image.rect().contains(p))
                    continue;
                // Thin lines blend into the background: near enough in hue counts.
                const QColor c(image.pixel(p));
                const int got[3] = { c.red(), c.green(), c.blue() };
                int distance = 0;
                for (int k = 0; k < 3; ++k)
                    distance += std::abs(got[k] * 255 / std::max(1, std::max({ got[0], got[1], got[2] })) - want[k]);
                if (std::max({ got[0], got[1], got[2] }) > 96 && distance < 90)
                    ++hits;
            }
        }
        EXPECT_GT(hits, 10) << graph->gettitle();
    }
}

TEST(GraphDrawing, TheTitleStripTakesItsRecordsColourAndTheHighlightWhereTheRecordSaysSo)
{
    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "graph-title-colours.png").string();
    GRAPHCOLOURS& colours = graphcolours();
    // The colours are global. A copy is kept and put back right after drawing, before any
    // assertion can end the test, so later tests draw with the usual colours.
    const GRAPHCOLOURS kept = colours;
    colours.title.at[0] = RGB(10, 200, 30);
    colours.title.at[5] = HIGHLIGHTCOLOUR;
    colours.highlight = RGB(200, 0, 100);
    colours.background.at[5] = HIGHLIGHTCOLOUR;
    std::vector<std::unique_ptr<GRAPH>> graphs = everykind();
    GRAPH& plain = *graphs[0];
    GRAPH& lit = *graphs[1];
    // plain is the transient graph drawn as in view, and lit is the frequency graph drawn
    // highlighted.
    drawonpage({ { plain, DRAWMODES(DRAW_VIEW) }, { lit, DRAWMODES(DRAW_HIGHLIGHT) } }, PAGE, DPI, file);
    colours = kept;
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    // Near the strip's left end, clear of the centred title; and inside the plot, clear of traces.
    auto strip = [&](GRAPH& graph) {
        const PLOTMAP& map = graph.getplotmap();
        return QColor(image.pixel(pixel(image, map.toworld(int(12 * map.s), int(25 * map.s)))));
    };
    EXPECT_EQ(strip(plain), QColor(10, 200, 30));
    EXPECT_EQ(strip(lit), QColor(200, 0, 100)) << "all ones: the highlight colour";
    // Most of the plot, between its grid lines and traces, shows the ordinary background.
    const PLOTMAP& map = lit.getplotmap();
    // Index 0 of the background is the ordinary colour that the plot must keep.
    const QColor ground(GetRValue(kept.background[0]), GetGValue(kept.background[0]), GetBValue(kept.background[0]));
    int shown = 0;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 4; ++j) {
            // Twenty points at sixths across and fifths down the plot, each 5 units off a grid
            // line. Background index 5 was set to HIGHLIGHTCOLOUR, yet more than ten of the points
            // must show the ordinary background.
            const int dx = map.plotleft + (map.plotright - map.plotleft) * i / 6 + 5;
            const int dy = map.plottop + (map.xaxisy - map.plottop) * j / 5 + 5;
            shown += QColor(image.pixel(pixel(image, map.toworld(dx, dy)))) == ground;
        }
    EXPECT_GT(shown, 10) << "a background of all ones keeps the ordinary one";
}

// Tagged or highlighted, a graph shows it by its frame and title strip in the tag's colours (the
// design's records give its axes, values and traces a colour of their own at the tag's index); its
// scales and traces keep their ordinary colours, so that they read as ever.
TEST(GraphDrawing, ATaggedGraphShowsTheTagByItsFrameAndTitleAndReadsAsEver)
{
    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "graph-tagged.png").string();
    GRAPHCOLOURS& colours = graphcolours();
    const GRAPHCOLOURS kept = colours;
    // Colours nothing else draws in, so that a pixel of exactly one of them was drawn in it.
    constexpr COLORREF TAG = RGB(201, 13, 77);
    constexpr COLORREF TAGGEDTRACE = RGB(13, 201, 77);
    // Every colour at index 5 becomes TAG or TAGGEDTRACE, and the title's HIGHLIGHTCOLOUR resolves
    // to highlight, which is also TAG. Any drawing in those colours below the strip would leave an
    // exact match.
    colours.outline.at[5] = TAG;
    colours.text.at[5] = TAG;
    colours.title.at[5] = HIGHLIGHTCOLOUR;
    colours.background.at[5] = TAG;
    for (COLOURSET& trace : colours.analog)
        trace.at[5] = TAGGEDTRACE;
    colours.highlight = TAG;
    std::vector<std::unique_ptr<GRAPH>> graphs = everykind();
    // The transient graph is tagged and the frequency graph highlighted, and both must give the
    // same result.
    const std::vector<DRAWN> drawn = { { *graphs[0], DRAW_TAGGED }, { *graphs[1], DRAW_HIGHLIGHT } };
    drawonpage(drawn, PAGE, DPI, file);
    colours = kept;
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    // Thin lines blend into the ground: a bright pixel near the colour in hue counts as it.
    const auto near = [](const QColor& c, COLORREF colour) {
        const int got[3] = { c.red(), c.green(), c.blue() };
        const int want[3] = { GetRValue(colour), GetGValue(colour), GetBValue(colour) };
        const int peak = std::max({ got[0], got[1], got[2] });
        int distance = 0;
        for (int k = 0; k < 3; ++k)
            distance += std::abs(got[k] * 255 / std::max(1, peak) - want[k]);
        return peak > 96 && distance < 90;
    };
    const auto exactly = [](const QColor& c, COLORREF colour) {
        return c == QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    };
    for (const auto& row : drawn) {
        SCOPED_TRACE(row.mode);
        const PLOTMAP& map = row.graph.getplotmap();
        EXPECT_TRUE(exactly(QColor(image.pixel(pixel(image, map.toworld(int(12 * map.s), int(25 * map.s))))), TAG))
            << "the strip";
        // Below the strip and inside the frame: the scales, the background and the traces.
        int tagcoloured = 0;
        int ordinarytrace = 0;
        const COLORREF trace = row.graph.gettrace(0)->getcolour(0);
        // The scan starts 70 units down, clear of the strip, and stays 5 units inside each side,
        // so the frame drawn in TAG is left out.
        for (int dx = int(5 * map.s); dx < map.width() - int(5 * map.s); ++dx)
            for (int dy = int(70 * map.s); dy < map.height() - int(5 * map.s); ++dy) {
                const QPoint p = pixel(image, map.toworld(dx, dy));
                if (!image.rect().contains(p))
                    continue;
                const QColor c(image.pixel(p));
                tagcoloured += exactly(c, TAG) || exactly(c, TAGGEDTRACE);
                ordinarytrace += near(c, trace);
            }
        EXPECT_EQ(tagcoloured, 0);
        EXPECT_GT(ordinarytrace, 10);
    }
}

// A graph placed before any simulation draws its axes' names and values within its frame.
TEST(GraphDrawing, AGraphWithoutTracesKeepsItsAxisTextsInsideItsFrame)
{
    constexpr int DPI = 100;
    const BOX page(0, 0, 8 * INCH, 4 * INCH);
    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "graph-empty.png").string();
    std::vector<std::unique_ptr<GRAPH>> graphs;
    for (int kind : { GRAPH_TRANSIENT, GRAPH_FREQUENCY }) {
        graphs.push_back(makegraph(kind));
        GRAPH& graph = *graphs.back();
        // Graphs as the user draws them: three inches by two, an inch apart.
        const POINT corner(INCH / 2 + int(graphs.size() - 1) * 4 * INCH, INCH);
        graph.map(CTS(POINT(corner.x - graph.getbox().x1, corner.y - graph.getbox().y1)), 0);
        DRAGHANDLE handle;
        handle.id = 2;
        handle.point = POINT(corner.x + 3 * INCH, corner.y + 2 * INCH);
        graph.resize(&handle);
    }
    drawonpage(graphs, page, DPI, file);
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    const auto topixel = [&](POINT p) {
        return QPoint(int((p.x - page.x1) * double(image.width()) / page.width()),
            int((page.y2 - p.y) * double(image.height()) / page.height()));
    };
    for (auto& graph : graphs) {
        const BOX box = graph->getbox();
        const QRect frame
            = QRect(topixel(POINT(box.x1, box.y2)), topixel(POINT(box.x2, box.y1))).adjusted(-2, -2, 2, 2);
        int outside = 0;
        // Half an inch about the frame is left as it was.
        const QRect around = frame.adjusted(-DPI / 2, -DPI / 2, DPI / 2, DPI / 2);
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (image.rect().contains(x, y) && !frame.contains(x, y)
                    && image.pixel(x, y) != qRgb(255, 255, 255))
                    ++outside;
        EXPECT_EQ(outside, 0) << graph->gettitle() << ": pixels drawn outside the frame";
    }
}

// A narrow graph as a newcomer drags it out, its traces on both axes: the values of its scales are
// drawn, and its traces' names stand inside its frame.
TEST(GraphDrawing, ANarrowGraphShowsItsScalesAndKeepsItsTraceNamesInsideItsFrame)
{
    constexpr int DPI = 100;
    const BOX page(0, 0, 4 * INCH, 3 * INCH);
    const std::string file = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "graph-narrow.png").string();
    std::vector<std::unique_ptr<GRAPH>> graphs;
    graphs.push_back(makegraph(GRAPH_TRANSIENT));
    GRAPH& graph = *graphs.back();
    const POINT corner(INCH / 2, INCH / 2);
    graph.map(CTS(POINT(corner.x - graph.getbox().x1, corner.y - graph.getbox().y1)), 0);
    DRAGHANDLE handle;
    handle.id = 2;
    // The graph is 2 by 1.5 inches, with its corner half an inch in from the page's corner.
    handle.point = POINT(corner.x + 2 * INCH, corner.y + 3 * INCH / 2);
    graph.resize(&handle);
    graph.setrange(0, 1e-3);
    // A trace near 6 on the left and one of ±0.01 on the right, so both scales carry values.
    analog(graph, "Q1(C)", curve(0, 1e-3, 100, false, [](double t) { return 6 + std::sin(2 * M_PI * 2000 * t); }));
    analog(graph, "C1(1)", curve(0, 1e-3, 100, false, [](double t) { return 0.01 * std::sin(2 * M_PI * 2000 * t); }),
        AXIS_RIGHT);
    graph.autoscale();
    drawonpage(graphs, page, DPI, file);
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    const auto topixel = [&](POINT p) {
        return QPoint(int((p.x - page.x1) * double(image.width()) / page.width()),
            int((page.y2 - p.y) * double(image.height()) / page.height()));
    };
    const BOX box = graph.getbox();
    // Apart from the frame widened by one pixel, every pixel on the page must stay white.
    const QRect frame = QRect(topixel(POINT(box.x1, box.y2)), topixel(POINT(box.x2, box.y1))).adjusted(-1, -1, 1, 1);
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outside += !frame.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(outside, 0) << "pixels drawn outside the frame";
    // The scales' values are drawn in the text colour beside the plot, left and right.
    const PLOTMAP& map = graph.getplotmap();
    // The cyan test below relies on the default text colour, so that colour is asserted first.
    ASSERT_EQ(graphcolours().text[0], RGB(0, 192, 192)) << "the values' cyan, apart from the traces' colours";
    const auto valuepixels = [&](int from, int to) {
        int found = 0;
        for (int dx = from; dx < to; ++dx)
            for (int dy = map.plottop; dy < map.xaxisy; ++dy) {
                const QColor c(image.pixel(topixel(map.toworld(dx, dy))));
                // Counted as cyan when blue exceeds red by more than 60 and green is within 40 of
                // blue.
                found += c.blue() > c.red() + 60 && std::abs(c.green() - c.blue()) < 40;
            }
        return found;
    };
    // Left values lie between the frame and the plot's left edge, and right values between the
    // plot's right edge and the graph's width.
    EXPECT_GT(valuepixels(0, map.plotleft), 0) << "left scale";
    EXPECT_GT(valuepixels(map.plotright, map.width()), 0) << "right scale";
}

TEST(GraphDrawing, AMaximisedGraphsTextsReadAsTheWindowsOwn)
{
    std::unique_ptr<GRAPH> graph = makegraph(GRAPH_TRANSIENT);
    analog(*graph, "VOUT", xy({ { 0, 0 }, { 1, 1 } }));
    graph->setwindowmode(1);
    // A window of 1000 by 700 pixels at 96 pixels to the inch.
    graph->setbox(BOX(0, 0, int(1000LL * INCH / 96), int(700LL * INCH / 96)));
    graph->layout();
    const PLOTMAP& map = graph->getplotmap();
    // A value's text height, TEXTHEIGHT times 0.8 scaled by s over scale, taken at 96 pixels to
    // the inch.
    const double valuepixels = graphsizes::TEXTHEIGHT * 0.8 * map.s / map.scale * 96;
    EXPECT_GE(valuepixels, 12) << "a value's text height in pixels";
    graph->setwindowmode(0);
}

TEST(GraphDrawing, TheTitleStandsOutFromItsStrip)
{
    const struct {
        COLORREF ground, colour, shown;
    } cases[] = {
        { RGB(0, 192, 0), RGB(0, 192, 192), RGB(0, 0, 0) }, // cyan on green: black
        { RGB(0, 32, 0), RGB(0, 64, 0), RGB(255, 255, 255) }, // dark on dark: white
        { RGB(0, 32, 0), RGB(0, 192, 192), RGB(0, 192, 192) }, // readable: kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(readableon(c.ground, c.colour), c.shown) << std::hex << c.ground << " " << c.colour;
}

TEST(GraphDrawing, AFourierGraphsViewFollowsItsFundamentalAfterARun)
{
    std::unique_ptr<GRAPH> made = makegraph(GRAPH_FOURIER);
    auto& fourier = static_cast<FOURIER&>(*made);
    EXPECT_DOUBLE_EQ(fourier.getstop(), 100000);
    // A 1 Hz fundamental with its third harmonic, every hertz up to 100 kHz.
    std::vector<double> lines;
    // One line per hertz from 0 to 100000, with 1 at 1 Hz, 0.3 at 3 Hz and 0 elsewhere.
    for (int f = 0; f <= 100000; ++f) {
        lines.push_back(f);
        lines.push_back(f == 1 ? 1.0 : f == 3 ? 0.3 : 0.0);
    }
    analog(fourier, "VOUT", lines);
    // With a fundamental of 1 Hz, following it narrows the view to 0 to 20.
    fourier.followfundamental();
    EXPECT_DOUBLE_EQ(fourier.getviewstart(), 0);
    EXPECT_DOUBLE_EQ(fourier.getviewstop(), 20);
    fourier.zoomout();
    EXPECT_DOUBLE_EQ(fourier.getviewstop(), 100000) << "Zoom Out shows the whole range";
    // A view the user chose stays.
    fourier.zoomto(0, 50000);
    fourier.followfundamental();
    EXPECT_DOUBLE_EQ(fourier.getviewstop(), 50000);
}
