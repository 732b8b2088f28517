// The pin table of a device of 1,156 pins in a view of 40 rows (QT_QPA_PLATFORM=offscreen): a
// scroll by one row, which paints the row that came into view and moves the rest, against a
// repaint of the whole view; each counts the cells its paint drew.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include "schematic/libdialogs/pintableview.h"
#include "schematic/libtools/packagingtable.h"

namespace {

// Pins generated for the table, each with its own name and number.
constexpr int PINS = 1156;

// Ignores every call the view makes on its host, so the benchmarks time painting alone.
struct NOHOST final : PINTABLEHOST {
    void beginedit(int, int) override { }
    void endedit(int, int, const QString&, int) override { }
    void copy() override { }
    void paste() override { }
    void hover(int, int) override { }
    void popup(int, int, const QPoint&) override { }
};

// Counts the cells the view paints.
class COUNTINGDELEGATE final : public QStyledItemDelegate {
public:
    // Wraps the view's own delegate: paint counts, then forwards, so the cells still draw as they
    // would. Its parent is the view, which deletes it.
    COUNTINGDELEGATE(QAbstractItemDelegate& drawing, QObject* parent)
        : QStyledItemDelegate(parent)
        , drawing(drawing)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++painted;
        drawing.paint(painter, option, index);
    }
    QAbstractItemDelegate& drawing;
    // Mutable because paint is const; read before and after the timed loop to get cells per step.
    mutable long painted = 0;
};

struct TABLE {
    TABLE()
    {
        for (int i = 0; i < PINS; ++i) {
            PACKAGING_PIN entry;
            // Name, display name and id are the same IO_ string; numbers run from 1 to PINS.
            entry.name = entry.displayname = entry.pinid = "IO_" + std::to_string(i);
            entry.number = std::to_string(i + 1);
            entry.physical = 1;
            entry.lastelement = 1;
            entries.add(entry);
        }
        fillpintable(table, entries, nullptr, 2);
        view = std::make_unique<PINTABLEVIEW>(table, look, host);
        // The view's delegate is fetched before it is replaced, so the counter paints through it.
        counting = new COUNTINGDELEGATE(*view->itemDelegate(), view.get());
        view->setItemDelegate(counting);
        view->refill();
        // Tall enough for 40 rows of the default height.
        view->resize(400, view->verticalHeader()->defaultSectionSize() * 40);
        view->show();
        // Lets the first show and paint finish before any benchmark starts counting.
        QApplication::processEvents();
    }
    PINENTRIES entries;
    PINTABLE table;
    PINTABLELOOK look;
    NOHOST host;
    // Declared after the table, look and host it refers to, so it is destroyed before them.
    std::unique_ptr<PINTABLEVIEW> view;
    COUNTINGDELEGATE* counting = nullptr;
};

void ScrollOneRow(benchmark::State& state)
{
    TABLE t;
    QScrollBar* bar = t.view->verticalScrollBar();
    long steps = 0;
    // painted already includes the cells of the first show; they are subtracted.
    const long before = t.counting->painted;
    for (auto _ : state) {
        // Moves down one row, and wraps back to 0 rather than reaching the maximum.
        bar->setValue(bar->value() + 1 < bar->maximum() ? bar->value() + 1 : 0);
        t.view->viewport()->repaint(QRect()); // the region the scroll left to paint, now
        QApplication::processEvents();
        ++steps;
    }
    // Cells painted per iteration, averaged over the run.
    state.counters["cells_per_step"]
        = static_cast<double>(t.counting->painted - before) / static_cast<double>(steps);
}

void RepaintWholeView(benchmark::State& state)
{
    TABLE t;
    long steps = 0;
    const long before = t.counting->painted;
    for (auto _ : state) {
        t.view->viewport()->repaint();
        ++steps;
    }
    state.counters["cells_per_step"]
        = static_cast<double>(t.counting->painted - before) / static_cast<double>(steps);
}

} // namespace

BENCHMARK(ScrollOneRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(RepaintWholeView)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
