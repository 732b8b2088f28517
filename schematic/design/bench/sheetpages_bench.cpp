// Every sheet of the large design (largedesign.h) written as the pages of a PDF file, beside a full
// redraw of the same sheets, each selected and drawn whole onto a 1600 by 1000 pixel screen bitmap.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <string>

#include "platform/casq/devices.h"
#include "schematic/design/bench/largedesign.h"
#include "schematic/design/circuit.h"
#include "schematic/design/sheetpages.h"

namespace {

// The lists as an edit leaves them: every item's area recorded, as a read design's are.
DESIGN& recordeddesign()
{
    DESIGN& design = benchdesign::largedesign();
    for (CCT_ENTRY* circuit : design.getcircuits()) {
        BOX old = VOIDBOX;
        BOX now = VOIDBOX;
        circuit->objects.update(old, now);
        circuit->wires.update(old, now);
    }
    return design;
}

// Text needs the toolkit's fonts.
void guiapplication()
{
    static int argc = 1;
    static char name[] = "sheetpages_bench";
    static char* argv[] = { name, nullptr };
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        new QGuiApplication(argc, argv);
    }
}

void BM_PdfOfEverySheet(benchmark::State& state)
{
    guiapplication();
    DESIGN& design = recordeddesign();
    const std::string file = std::string(P_tmpdir) + "/sheetpages_bench.pdf";
    SHEETPAGES pages;
    pages.allsheets = 1;
    for (auto _ : state) {
        PDFDVC device(file.c_str(), 0, RGB(255, 255, 255), benchdesign::STEP, 0);
        device.begin();
        device.setmapping(1, 1, 1, 0, 0);
        plotsheetpages(design, pages, device);
        device.end();
        if (device.closeoutput() != FDI_OK)
            state.SkipWithError("the file was not written");
    }
    std::remove(file.c_str());
    state.counters["sheets"] = design.countsheets();
}
BENCHMARK(BM_PdfOfEverySheet)->Unit(benchmark::kMillisecond);

void BM_RedrawOfEverySheet(benchmark::State& state)
{
    guiapplication();
    DESIGN& design = recordeddesign();
    SHEET* remembered = design.getcurrentsheet();
    for (auto _ : state) {
        for (SHEET* sheet = design.walkfirstsheet(1, 0, 1); sheet; sheet = design.walknextsheet()) {
            BMDVC screen(nullptr, 0, 0, RGB(255, 255, 255), benchdesign::STEP, 96);
            screen.begin();
            screen.setmapping(1, 1, 1, 0, 1);
            screen.setarea(RECT { 0, 0, 1600, 1000 }, tagPOINT { 800, 500 });
            CCT_ENTRY* circuit = design.getcurrentcircuit();
            const BOX drawn = sheetpagearea(*circuit);
            screen.setwindow(drawn);
            circuit->draw(drawn, 1, &screen, 0, 0);
            screen.end();
        }
        design.selectsheet(remembered);
    }
}
BENCHMARK(BM_RedrawOfEverySheet)->Unit(benchmark::kMillisecond);

} // namespace
