// The audio graph: its record with and without the lock flag, and the wave files it makes, read
// back through the simulator's wave reader.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <set>

#include "core/files/ramfile.h"
#include "framework/context/interfaces.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/audiowave.h"
#include "schematic/graphs/tests/graphfixture.h"
#include "schematic/objects/modelfaults.h"
#include "schematic/objects/modelservices.h"
#include "simulator/models/builtin/wavfile.h"
#include "testsupport/linked_place.h"
#include "testsupport/temp_folder.h"

using namespace graphtest;
using namespace tavi;

namespace {

// A sine of the amplitude about the offset over the graph's span, sampled finely enough for the
// wave's interpolation.
std::vector<double> sine(double frequency, double amplitude, double offset, double stop)
{
    std::vector<double> samples;
    // 64 points to a period: at 100 Hz over 0.5 s that is 3200 steps and 3201 points, stored as
    // time and value in turn.
    const int count = int(stop * frequency * 64);
    for (int i = 0; i <= count; ++i) {
        const double t = stop * i / count;
        samples.push_back(t);
        samples.push_back(offset + amplitude * std::sin(2 * std::numbers::pi * frequency * t));
    }
    return samples;
}

struct WAVE {
    int channels = 0;
    int bits = 0;
    double rate = 0;
    int64_t frames = 0;
    // The extremes start inverted, so the first frame replaces both of them.
    double lowest[2] = { 1, 1 };
    double highest[2] = { -1, -1 };
};

// The wave as the simulator's reader sees it, with each channel's extremes.
WAVE readwave(const std::string& path)
{
    WAVFILE file;
    std::string reason;
    WAVE wave;
    // The reader's reason is printed with any failure; a file that will not open gives a WAVE of
    // zeros.
    EXPECT_EQ(file.open(path.c_str(), reason), WAVFILE::OK) << reason;
    if (!file.isopen())
        return wave;
    wave.channels = file.channels;
    wave.bits = file.bits;
    wave.rate = file.rate;
    wave.frames = file.frames;
    for (int64_t i = 0; i < file.frames; ++i) {
        double sample[2];
        EXPECT_TRUE(file.frame(i, &sample[0], &sample[1]));
        for (int c = 0; c < 2; ++c) {
            wave.lowest[c] = std::min(wave.lowest[c], sample[c]);
            wave.highest[c] = std::max(wave.highest[c], sample[c]);
        }
    }
    return wave;
}

// What the graph told the status line and asked to play; the graphs' output for its life.
class RECORDEDOUTPUT final : public IAUDIOOUTPUT {
public:
    // Through the scope member, the graph's status texts and play requests come here for as long
    // as this object lives.
    RECORDEDOUTPUT() { installed->audiooutput = this; }
    void status(const std::string& text) override { said.push_back(text); }
    int play(const char* path) override
    {
        played.push_back(path);
        // Reports success without playing anything.
        return 1;
    }

    std::vector<std::string> said;
    std::vector<std::string> played;

private:
    MODELSERVICESCOPE installed;
};

class AudioGraph : public testing::Test {
protected:
    AudioGraph()
        : graph(BOX(0, 0, 4 * INCH, 3 * INCH))
    {
        // Every test starts from a 0 to 0.5 s span, so one pass at the default 22050 Hz is 11025
        // frames.
        graph.setrange(0, 0.5);
    }

    std::string wavepath(const char* name) { return (folder / name).string(); }

    AUDIO graph;
    std::filesystem::path folder = vkt::test::makeTempSubfolder("audio");
};

} // namespace

TEST_F(AudioGraph, ANewGraphIsAnAnalogTransientWithItsDefaults)
{
    EXPECT_STREQ(graph.gettitle(), "AUDIO ANALYSIS");
    EXPECT_EQ(graph.analog, 1);
    EXPECT_EQ(graph.digital, 0);
    EXPECT_EQ(graph.samplebits, 16);
    EXPECT_EQ(graph.samplerate, 22050);
    EXPECT_EQ(graph.looptime, 2.0);
    // Each play mode's left and right axis captions; mono has none.
    const struct {
        int mode;
        const char* left;
        const char* right;
    } labels[] = { { AUDIO_MONO, "", "" }, { AUDIO_INPUT, "INPUT*", "OUTPUT" },
        { AUDIO_OUTPUT, "INPUT", "OUTPUT*" }, { AUDIO_STEREO, "LEFT", "RIGHT" } };
    for (const auto& row : labels) {
        graph.setplaymode(row.mode);
        EXPECT_STREQ(graph.axislabel(AXIS_LEFT).gettext(), row.left) << row.mode;
        EXPECT_STREQ(graph.axislabel(AXIS_RIGHT).gettext(), row.right) << row.mode;
    }
}

TEST_F(AudioGraph, ItsRecordRoundTripsEveryField)
{
    graph.setplaymode(AUDIO_STEREO);
    graph.samplebits = 8;
    graph.samplerate = 44100;
    graph.locktimestep = 1;
    graph.looptime = 3.5;
    RAMFILE file;
    ASSERT_EQ(graph.write(&file), 1);
    file.rewind();
    // The kind byte is taken off with getc before read, which then reads the rest of the record.
    ASSERT_EQ(file.getc(), GRAPH_AUDIO);
    // A graph made with another box and its defaults shows that each field comes from the record.
    AUDIO again(BOX(0, 0, INCH, INCH));
    ASSERT_EQ(again.read(&file), 1);
    EXPECT_EQ(again.getplaymode(), AUDIO_STEREO);
    EXPECT_STREQ(again.axislabel(AXIS_LEFT).gettext(), "LEFT");
    EXPECT_EQ(again.samplebits, 8);
    EXPECT_EQ(again.samplerate, 44100);
    EXPECT_EQ(again.locktimestep, 1);
    EXPECT_EQ(again.looptime, 3.5);
}

TEST_F(AudioGraph, TheWaveSpansTheSampleRangeInEveryFormat)
{
    // A 100 Hz sine of amplitude 1 about 0, over the whole span.
    analog(graph, "IN", sine(100, 1, 0, 0.5));
    const struct {
        int mode;
        int bits;
        int channels;
        double low;
        double high;
    } formats[] = {
        // 16 bits: -32500 and 32500; 8 bits: 0 and 255, read back as (byte - 128) / 128.
        { AUDIO_MONO, 16, 1, -32500 / 32768.0, 32500 / 32768.0 },
        { AUDIO_MONO, 8, 1, -1.0, 127 / 128.0 },
        { AUDIO_STEREO, 16, 2, -32500 / 32768.0, 32500 / 32768.0 },
        { AUDIO_STEREO, 8, 2, -1.0, 127 / 128.0 },
    };
    // Each format rewrites the same file; only channel 0 is checked against the row's range.
    for (const auto& row : formats) {
        SCOPED_TRACE(std::to_string(row.bits) + " bits, mode " + std::to_string(row.mode));
        graph.setplaymode(row.mode);
        graph.samplebits = row.bits;
        const std::string path = wavepath("format.wav");
        ASSERT_TRUE(writewave(graph, path));
        const WAVE wave = readwave(path);
        EXPECT_EQ(wave.channels, row.channels);
        EXPECT_EQ(wave.bits, row.bits);
        EXPECT_EQ(wave.rate, 22050);
        EXPECT_NEAR(wave.lowest[0], row.low, 1e-3);
        EXPECT_NEAR(wave.highest[0], row.high, 1e-3);
    }
}

TEST_F(AudioGraph, AStereoWaveWithTracesOnOneAxisScalesZeroForTheOther)
{
    // Left only, from 0 to 2 volts: the empty right channel's 0 is the bottom of the range.
    analog(graph, "IN", sine(100, 1, 1, 0.5));
    graph.setplaymode(AUDIO_STEREO);
    const std::string path = wavepath("stereo.wav");
    ASSERT_TRUE(writewave(graph, path));
    const WAVE wave = readwave(path);
    // The right channel has no trace, so every one of its samples is the bottom value.
    EXPECT_NEAR(wave.highest[0], 32500 / 32768.0, 1e-3);
    EXPECT_NEAR(wave.lowest[1], -32500 / 32768.0, 1e-9);
    EXPECT_NEAR(wave.highest[1], -32500 / 32768.0, 1e-9);
}

TEST_F(AudioGraph, TheSpanRepeatsUntilTheLoopTimeIsFilled)
{
    analog(graph, "IN", sine(100, 1, 0, 0.5));
    const struct {
        double loop;
        int64_t spans;
    } loops[] = { { 0, 1 }, { 0.5, 1 }, { 0.6, 2 }, { 2, 4 } };
    for (const auto& row : loops) {
        graph.looptime = row.loop;
        const std::string path = wavepath("loop.wav");
        ASSERT_TRUE(writewave(graph, path));
        EXPECT_EQ(readwave(path).frames, row.spans * 11025) << row.loop;
    }
}

TEST_F(AudioGraph, NoWaveIsMadeWithoutAudioData)
{
    const std::string path = wavepath("none.wav");
    // With no traces there is no audio range and no wave.
    EXPECT_TRUE(audiorange(graph).empty());
    EXPECT_FALSE(writewave(graph, path)) << "no traces";
    // A constant 1 V gives no wave either, and neither attempt leaves a file behind.
    analog(graph, "FLAT", xy({ { 0, 1 }, { 0.5, 1 } }));
    EXPECT_FALSE(writewave(graph, path)) << "a flat signal";
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AudioGraph, AWaveLongerThanAWaveFileHoldsIsRefusedNamingTheLimit)
{
    RECORDEDOUTPUT output;
    // RESULTS names the folder onresults makes its wave in; it is unset at the end so later tests
    // do not see it.
    setenv("RESULTS", folder.c_str(), 1);
    analog(graph, "IN", sine(100, 1, 0, 0.5));
    // 97392 s is 2147483629 frames at 22050 Hz, rounded. For stereo at 44100 Hz the limit is
    // 1073741814, half of 2147483629 rounded down. The last case has a short span that only the
    // loop time makes too long.
    const struct {
        double stop;
        double loop;
        int rate;
        int mode;
        const char* limit;
    } cases[] = {
        { 1e6, 2, 22050, AUDIO_MONO, "16-bit mono samples at 22050 Hz holds at most 2147483629 frames, 97392 s" },
        { 3e13, 2, 22050, AUDIO_MONO, "holds at most 2147483629 frames" },
        { 3e13, 2, 44100, AUDIO_STEREO, "16-bit stereo samples at 44100 Hz holds at most 1073741814 frames" },
        { 1e300, 2, 22050, AUDIO_MONO, "would last 1e+300 s" },
        { std::numeric_limits<double>::infinity(), 2, 22050, AUDIO_MONO, "would last inf s" },
        { 0.5, 1e300, 22050, AUDIO_MONO, "repeated to fill the loop time" },
    };
    for (const auto& c : cases) {
        graph.setrange(0, c.stop);
        graph.looptime = c.loop;
        graph.samplerate = c.rate;
        graph.setplaymode(c.mode);
        // Each case gets its own collector and must report exactly one fault.
        FAULTCOLLECTOR faults;
        graph.onresults();
        ASSERT_EQ(faults.faults().size(), 1u) << c.stop;
        EXPECT_NE(faults.faults()[0].text.find(c.limit), std::string::npos) << faults.faults()[0].text;
        EXPECT_TRUE(output.played.empty());
        // A refused wave leaves no path, and writewave refuses the same graph as well.
        EXPECT_TRUE(graph.wavepath.empty());
        EXPECT_FALSE(writewave(graph, wavepath("long.wav")));
    }
    // Refusing must leave no temporary file in the results folder either.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no wave, no temporary";
    unsetenv("RESULTS");
}

TEST_F(AudioGraph, ACopyMakesAWaveOfItsOwn)
{
    // The copy must not share the original's wave file, while settings such as the rate carry
    // over.
    graph.wavepath = wavepath("WAV0001.tmp");
    graph.samplerate = 11025;
    std::unique_ptr<GRAPH> twin = graph.makecopy();
    EXPECT_TRUE(static_cast<AUDIO&>(*twin).wavepath.empty());
    EXPECT_EQ(static_cast<AUDIO&>(*twin).samplerate, 11025);
}

// A 440 Hz sine through an RC low-pass with its corner at 440 Hz, two seconds of it: a person can
// play build/artifacts/audio-graph.wav.
TEST_F(AudioGraph, AnRcLowPassSoundsAsTheArtifact)
{
    // This tau puts the corner at 440 Hz, so wt is 1.
    const double frequency = 440, tau = 1 / (2 * std::numbers::pi * 440), stop = 2;
    const double w = 2 * std::numbers::pi * frequency, wt = w * tau;
    const int count = int(stop * frequency * 64);
    std::vector<double> samples;
    for (int i = 0; i <= count; ++i) {
        const double t = stop * i / count;
        samples.push_back(t);
        // The RC output for a sine switched on at t = 0 from rest: a decaying term plus a sine of
        // amplitude 1/sqrt(1 + wt²), here about 0.707, lagging 45 degrees.
        samples.push_back((std::sin(w * t) - wt * std::cos(w * t) + wt * std::exp(-t / tau)) / (1 + wt * wt));
    }
    graph.setrange(0, stop);
    analog(graph, "OUT", samples);
    graph.samplerate = 44100;
    // A loop time of 0 keeps exactly one span: 2 s at 44100 Hz is 88200 frames.
    graph.looptime = 0;
    const std::string path = (std::filesystem::path(VKT_ARTIFACTS_DIR) / "audio-graph.wav").string();
    ASSERT_TRUE(writewave(graph, path));
    const WAVE wave = readwave(path);
    EXPECT_EQ(wave.frames, 2 * 44100);
    // The peak still reaches the top sample value although the signal never reaches 1 V.
    EXPECT_NEAR(wave.highest[0], 32500 / 32768.0, 1e-3);
}

TEST_F(AudioGraph, AfterARunTheWaveIsMadeInTheResultsFolderAndPlayed)
{
    RECORDEDOUTPUT output;
    setenv("RESULTS", folder.c_str(), 1);
    UISTATE state;
    {
        // With no traces, onresults reports fault 8708 and plays nothing.
        FAULTCOLLECTOR faults;
        graph.onresults();
        ASSERT_EQ(faults.faults().size(), 1u);
        EXPECT_EQ(faults.faults()[0].id, 8708u);
        EXPECT_EQ(faults.faults()[0].text, "Output is null - no audio data created.");
        EXPECT_TRUE(output.played.empty());
        // uistate returns 1 for the object-data command, with the command disabled while there is
        // no wave.
        ASSERT_EQ(graph.uistate(GRAPHCMD_OBJECTDATA, state), 1);
        EXPECT_EQ(state.enabled, 0) << "nothing to play";
    }

    analog(graph, "IN", sine(100, 1, 0, 0.5));
    graph.onresults();
    ASSERT_EQ(output.played.size(), 1u);
    const std::string wave = graph.wavepath;
    EXPECT_EQ(output.played[0], wave);
    EXPECT_EQ(std::filesystem::path(wave).parent_path(), folder);
    EXPECT_EQ(std::filesystem::path(wave).filename().string().rfind("WAV", 0), 0u);
    // The default 2 s loop time holds four 0.5 s spans of 11025 frames each.
    EXPECT_EQ(readwave(wave).frames, 4 * 11025);
    // Making and playing says exactly these three status texts, in this order.
    EXPECT_EQ(output.said,
        (std::vector<std::string> {
            "Creating wave file '" + wave + "'...", "Wave file created.", "Playing wave file." }));
    graph.uistate(GRAPHCMD_OBJECTDATA, state);
    EXPECT_EQ(state.enabled, 1);

    // Played again, the wave is not made again; after a change that drops it, it is.
    output.said.clear();
    // The wave already exists, so play only plays it.
    EXPECT_EQ(graph.play(0), 1);
    EXPECT_EQ(output.said, std::vector<std::string> { "Playing wave file." });
    // dropwave deletes the file and clears it, so the next play makes it again: three more texts
    // after the one before.
    graph.dropwave();
    EXPECT_FALSE(std::filesystem::exists(wave));
    EXPECT_EQ(graph.play(0), 1);
    EXPECT_EQ(output.said.size(), 4u);

    const std::string last = graph.wavepath;
    {
        // A graph given a wave path owns that file, and destroying the graph deletes it.
        AUDIO gone(BOX(0, 0, INCH, INCH));
        gone.wavepath = last;
    }
    EXPECT_FALSE(std::filesystem::exists(last)) << "the graph takes its wave with it";
    unsetenv("RESULTS");
}

TEST_F(AudioGraph, TheWaveTemporaryReplacesALinkAtItsNameWhereAnExportWritesThroughTheUsersLink)
{
    analog(graph, "IN", sine(100, 1, 0, 0.5));
    const vkt::test::LINKEDPLACE temporary(folder / "WAVTEMP01");
    // With OWNFILE, makewave must replace the link at the temporary's name rather than write
    // through it, as replaced() checks.
    ASSERT_EQ(graph.makewave(temporary.name().string(), TARGETKIND::OWNFILE), 1);
    EXPECT_TRUE(temporary.replaced());
    EXPECT_EQ(readwave(temporary.name().string()).frames, 4 * 11025);

    const std::filesystem::path chosen = folder / "chosen.wav";
    std::ofstream(folder / "kept.wav") << "an older wave";
    // An export path that is the user's link is written through: kept.wav receives the wave and
    // chosen.wav stays a link.
    std::filesystem::create_symlink(folder / "kept.wav", chosen);
    ASSERT_EQ(graph.makewave(chosen.string()), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(chosen)) << "the user's link stays";
    EXPECT_EQ(readwave((folder / "kept.wav").string()).frames, 4 * 11025);
}

TEST_F(AudioGraph, WavesThatAKilledRunLeftAreRemovedWhenTheNextIsMade)
{
    RECORDEDOUTPUT output;
    setenv("RESULTS", folder.c_str(), 1);
    // A child that exits at once leaves a process id with no running process, used to name files
    // as a killed run would leave them.
    const pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    waitpid(killed, nullptr, 0);
    const std::string gone = std::to_string(killed);
    const std::string running = std::to_string(getppid());
    // The killed run's wave and its temporary must go. A running process's wave and names of
    // another pattern must stay.
    const std::set<std::string> left { "WAV" + gone + "-Ab12cd", "WAV" + gone + "-Ab12cd.tmp" + gone + "-3" };
    const std::set<std::string> others { "WAV" + running + "-Xy34zw", "WAVE.wav", "RUN.PDF" };
    for (const auto& names : { left, others })
        for (const std::string& name : names)
            std::ofstream(folder / name) << "RIFF";

    analog(graph, "IN", sine(100, 1, 0, 0.5));
    graph.onresults();
    ASSERT_EQ(output.played.size(), 1u);
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found.insert(entry.path().filename().string());
    std::set<std::string> expected = others;
    expected.insert(std::filesystem::path(graph.wavepath).filename().string());
    // Only the killed run's files are removed, and the new wave carries this process's id after
    // WAV.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(std::filesystem::path(graph.wavepath).filename().string().rfind("WAV" + std::to_string(getpid()) + "-", 0), 0u);
    graph.dropwave();
    unsetenv("RESULTS");
}

TEST_F(AudioGraph, AWaveThatCannotBeWrittenIsReportedAndNothingPlays)
{
    RECORDEDOUTPUT output;
    analog(graph, "IN", sine(100, 1, 0, 0.5));
    // No file can be made in a folder that does not exist; makewave returns 0 and names the path
    // in its fault.
    const std::string path = (folder / "missing" / "out.wav").string();
    FAULTCOLLECTOR faults;
    EXPECT_EQ(graph.makewave(path), 0);
    ASSERT_EQ(faults.faults().size(), 1u);
    EXPECT_EQ(faults.faults()[0].text, "Failed to create file '" + path + "'.");
    EXPECT_TRUE(output.played.empty());

    // No file can be made in a results folder that is not there: the name tried is told.
    const std::string gone = (folder / "gone").string();
    setenv("RESULTS", gone.c_str(), 1);
    EXPECT_EQ(graph.play(1), 0);
    ASSERT_EQ(faults.faults().size(), 2u);
    // The fault names the file tried in the missing results folder, and no wave path is kept.
    EXPECT_EQ(faults.faults()[1].text.rfind("Failed to create file '" + gone + "/WAV", 0), 0u)
        << faults.faults()[1].text;
    EXPECT_TRUE(graph.wavepath.empty());
    unsetenv("RESULTS");
}
