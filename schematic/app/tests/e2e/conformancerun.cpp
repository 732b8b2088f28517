#include "schematic/app/tests/e2e/conformancerun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "schematic/app/run/tavirun.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tests/e2e/counter.h"
#include "schematic/app/tests/e2e/sheetuser.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/objectlist.h"
#include "schematic/sim/generator.h"
#include "shell/project/ivktproject.h"

namespace e2e {

namespace {

QWidget* shown(const char* name)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

// The form of the name once it shows, the events going meanwhile; null after ten seconds. With no
// name the events go for the time given.
QWidget* waitfor(const char* name, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    QWidget* found = nullptr;
    while (!(name && (found = shown(name))) && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return found;
}

// Verify Files as the user runs it: the folder typed into its form, Recurse ticked when asked, and
// OK pressed (the form kept as the screenshot under a real X server), the progress form watched
// while the batch runs; the report as the module's report viewer shows it.
std::string verifyfiles(TAVIAPP& editor, const std::string& folder, std::ostream& out, bool recurse = false)
{
    QElapsedTimer batch;
    QTimer::singleShot(0, [&] {
        QWidget* form = waitfor("gph_batch");
        if (!form)
            return;
        form->findChild<QLineEdit*>("PATH")->setText(QString::fromStdString(folder));
        form->findChild<QAbstractButton*>("RECURSE")->setChecked(recurse);
        if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
            waitfor(nullptr, 500);
            const QRect area = form->window()->frameGeometry();
            const QImage image = QGuiApplication::primaryScreen()
                                     ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                     .toImage();
            out << "batchform=" << (image.save(path, "PNG") ? "saved" : "failed") << '\n';
        }
        batch.start();
        form->window()->findChild<QAbstractButton*>("OK")->click();
    });
    std::string progress;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* form = shown("VERIFYMSG"))
            progress = form->findChild<QLabel*>("FNAME")->text().toStdString();
    });
    watch.start(5);
    editor.getrun().graph_verifyfiles();
    out << "batchms=" << (batch.isValid() ? batch.elapsed() : -1) << '\n';
    watch.stop();
    out << "progress=" << std::filesystem::path(progress).filename().string() << '\n';
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == "Batch Mode Conformance Analysis")
            if (auto* lines = window->findChild<QPlainTextEdit*>())
                return lines->toPlainText().toStdString();
    return "";
}

// The counter drawn with a conformance graph, simulated and its results stored in the graph; null
// when a step failed.
tavi::CONFORMANCE* storedcounter(SHEETUSER& user, std::ostream& out)
{
    drawcounter(user, out, "CONFORMANCE");
    auto* graph = graphlist().empty() ? nullptr : dynamic_cast<tavi::CONFORMANCE*>(graphlist().front());
    if (!graph)
        return nullptr;
    graph->storeresults();
    out << "stored=" << graph->stored.size() << '\n';
    return graph;
}

} // namespace

void checkcounterfolder(
    TAVIAPP& editor, IVKTPROJECT& project, SHEETUSER& user, const std::string& folder, std::ostream& out)
{
    if (!storedcounter(user, out))
        return;
    const std::filesystem::path designs = std::filesystem::path(folder) / "designs";
    std::filesystem::create_directories(designs);
    out << "savedpass=" << project.save((designs / "counter-pass.vktprj").c_str()) << '\n';
    // The same stored results against a clock twice as fast.
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        if (auto* clock = dynamic_cast<tavi::GENERATOR*>(item))
            clock->getprops().settext("{INIT=LOW}\n{START=0}\n{COUNT=-1}\n{CLOCK=2k}\n");
    out << "savedfail=" << project.save((designs / "counter-fail.vktprj").c_str()) << '\n';
    // One that does not load, checked after counter-pass is in memory; a link round a loop and one
    // out of the folder to another copy of the counter.
    std::ofstream(designs / "damaged.vktprj") << "not a project";
    const std::filesystem::path outside = std::filesystem::path(folder) / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::copy_file(designs / "counter-pass.vktprj", outside / "elsewhere.vktprj");
    std::filesystem::create_directory_symlink(designs, designs / "loop");
    std::filesystem::create_directory_symlink(outside, designs / "out");

    const std::string report = verifyfiles(editor, designs.string(), out, true);
    const std::filesystem::path written = std::filesystem::path(folder) / "conformance-report.txt";
    std::ofstream(written) << report;
    out << "report=" << written.string() << '\n';
}

void timecounterbatch(TAVIAPP& editor, IVKTPROJECT& project, SHEETUSER& user, const std::string& folder,
    int count, std::ostream& out)
{
    if (!storedcounter(user, out))
        return;
    const std::filesystem::path designs = std::filesystem::path(folder) / "designs";
    std::filesystem::create_directories(designs);
    int saved = 0;
    for (int i = 1; i <= count; ++i)
        saved += project.save((designs / ("counter-" + std::to_string(i) + ".vktprj")).c_str()) == 1;
    out << "saved=" << saved << '\n';
    const std::string report = verifyfiles(editor, designs.string(), out);
    int conforming = 0;
    for (size_t at = report.find("      OK: "); at != std::string::npos;
         at = report.find("      OK: ", at + 1))
        ++conforming;
    out << "conforming=" << conforming << '\n';
}

} // namespace e2e
