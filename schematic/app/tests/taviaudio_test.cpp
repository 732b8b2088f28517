// Play Audio from an audio graph's context menu on the sheet, on a machine without a sound device:
// the status line says so, and the message stays readable while the pointer moves on.

#include <gtest/gtest.h>

#include <QMediaDevices>
#include <QAudioDevice>

#include <cmath>
#include <numbers>
#include <string>

#include "framework/bars/statusbar.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/tests/graphfixture.h"
#include "schematic/objects/objectlist.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr int INCH = graphtest::INCH;

TEST(TaviAudio, PlayAudioFromTheMenuWithoutASoundDeviceSaysSoOnTheStatusLine)
{
    // The status text checked below appears only when Qt reports no default audio output; with a
    // device the wave would play, so the test is skipped rather than failed.
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has a sound device: the wave plays";
    const std::string folder = vkt::test::makeTempSubfolder("audio").string();
    // RESULTS names a fresh temporary folder for this run and is removed after withtavi returns,
    // so later tests do not inherit it.
    setenv("RESULTS", folder.c_str(), 1);
    tavitest::withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        auto* graph = new tavi::AUDIO(BOX(-4 * INCH, -3 * INCH, 4 * INCH, 3 * INCH));
        graph->setrange(0, 0.05);
        std::vector<double> samples;
        // 401 samples from t = 0 to 0.05 s in steps of 0.000125 s, stored as interleaved time and
        // value pairs; at 440 Hz that gives 22 full cycles across the graph's range.
        for (int i = 0; i <= 400; ++i) {
            const double t = 0.05 * i / 400;
            samples.insert(samples.end(), { t, std::sin(2 * std::numbers::pi * 440 * t) });
        }
        graphtest::analog(*graph, "OUT", samples);
        getobjectlist()->add(graph, 1);
        tavi.refresh(1);
        graph->layout();
        const PLOTMAP& map = graph->getplotmap();
        // Halfway across the plot and halfway between its top and the x axis, so the context menu
        // opens inside the plot area and not on an axis.
        const POINT inplot = map.toworld((map.plotleft + map.plotright) / 2, (map.plottop + map.xaxisy) / 2);

        tavitest::choosefrommenu(tavi, inplot, GRAPHCMD_OBJECTDATA);
        STATUSBAR* status = tavi.getstatusbar();
        ASSERT_NE(status, nullptr);
        const char* const told = "No sound output device: the wave file was not played.";
        EXPECT_STREQ(status->text() ? status->text() : "", told);
        tavitest::pointat(tavi, inplot + POINT(INCH, INCH));
        // The message must still be there after the pointer moves one inch along each axis.
        EXPECT_STREQ(status->text() ? status->text() : "", told) << "the pointer moved on";
    });
    unsetenv("RESULTS");
}

} // namespace
