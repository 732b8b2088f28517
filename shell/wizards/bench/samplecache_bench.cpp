// The sample search over 500 generated sample projects in ten categories: the cache built on the
// thread pool (its threads limited to two, as on a two-core machine; run under taskset -c 0,1 for
// shell/README.md's figure), and one keystroke in the browser's search field, which filters the cache
// and fills the lists and the results table.
// Run: QT_QPA_PLATFORM=offscreen taskset -c 0,1 build/bin/samplecache_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <memory>
#include <string>

#include "core/files/vfile.h"
#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "shell/project/projectentries.h"
#include "shell/project/vktarchive.h"
#include "shell/wizards/samplebrowser.h"
#include "ui_SampleProjectBrowser.h"

namespace {

constexpr int CATEGORIES = 10;
constexpr int SAMPLES = 500;
constexpr int DESIGNBYTES = 40000; // a design entry the size of a small sample's

const char* const words[] = { "Filter", "Amplifier", "Oscillator", "Counter", "Regulator", "Transient",
    "Frequency", "Digital", "Mixed", "Resonance", "Rectifier", "Comparator" };

// The samples folder, written once for the run.
const QString& samplesfolder()
{
    static const QString folder = [] {
        const QString root = QDir::tempPath() + "/samplecache_bench/SAMPLES";
        QDir(root).removeRecursively();
        const std::string design(DESIGNBYTES, 'x');
        for (int i = 0; i < SAMPLES; ++i) {
            const QString category = QString("Category %1").arg(i % CATEGORIES);
            QDir().mkpath(root + "/" + category);
            const QByteArray path
                = (root + "/" + category + QString("/Sample %1.vktprj").arg(i)).toLocal8Bit();
            VKTARCHIVE archive;
            if (!archive.beginsave(path.constData()))
                std::abort();
            XML::DOCUMENT project("ROOT");
            XML::ELEMENT top = project.documentElement();
            top.setAttribute("TITLE", QString("Sample number %1").arg(i));
            XML::ELEMENT description = top.getchild("DESCRIPTION", 1);
            description.setproperty("TEXT",
                QString("A circuit that shows the %1 of a %2 at work, number %3.")
                    .arg(words[i % 12], words[(i / 12) % 12])
                    .arg(i));
            description.setstringlist(
                "KEYWORDS", { words[i % 12], words[(i + 5) % 12], words[(i * 7) % 12] });
            project.save(archive, project_filename, nullptr);
            VFILE& entry = archive.openfile("ROOT.DSN", nullptr);
            entry.write(design.data(), DESIGNBYTES);
            archive.closefile(entry, 0);
            if (!archive.endsave())
                std::abort();
        }
        return root;
    }();
    return folder;
}

void ConcurrentBuildOf500Samples(benchmark::State& state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    const QString root = samplesfolder();
    for (auto _ : state) {
        SampleCache cache;
        QFuture<SampleInfo> future
            = QtConcurrent::mapped(samplework(root, cache.categoryFeatures), parseSample);
        future.waitForFinished();
        fillsamples(cache, future.results());
        if (cache.samples.size() != SAMPLES)
            state.SkipWithError("samples lost");
    }
}
BENCHMARK(ConcurrentBuildOf500Samples)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing one letter more, then taking it back: each is one keystroke's filter.
void OneKeystrokeFilterOver500Samples(benchmark::State& state)
{
    const QString data = QDir::tempPath() + "/samplecache_bench/data";
    QDir(data).removeRecursively();
    SampleProjectBrowser browser(samplesfolder(), data);
    browser.initialise();
    QComboBox* search = browser.form().searchComboBox;
    bool longer = false;
    for (auto _ : state) {
        search->setEditText(longer ? "ampl" : "amp");
        longer = !longer;
    }
}
BENCHMARK(OneKeystrokeFilterOver500Samples)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
