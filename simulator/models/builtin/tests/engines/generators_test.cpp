// The file, WAV and tape generators against the real engines, playing their sources into a load.
#include "simulator/kernel/tests/engines/realrun.h"

#include "simulator/models/builtin/filegen.h"
#include "simulator/models/builtin/tests/wavbytes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Each test runs with a fresh temporary subfolder as the current folder, so the files the tests
// write by bare name are the ones the generators open. The folder in force before is put back when
// the test ends.
class GeneratorEngineTest : public RealRunTest {
protected:
    // Generators find their files in the current folder: the test's own.
    void SetUp() override
    {
        RealRunTest::SetUp();
        // The folder is saved only after the base set-up, and TearDown restores it before the base
        // tear-down, so the two steps undo each other in reverse order.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(vkt::test::makeTempSubfolder("generator"));
    }

    void TearDown() override
    {
        // Without this the following tests would start inside this test's temporary folder.
        std::filesystem::current_path(previous);
        RealRunTest::TearDown();
    }

    // Binary mode keeps WAV bytes and line endings unchanged. The temporary stream is flushed and
    // closed at the end of the statement, before any generator reads the file.
    void write(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
    void write(const char* name, const std::vector<unsigned char>& bytes)
    {
        // The iterator-range constructor copies every byte, zeros included, so the string holds
        // the whole byte vector.
        write(name, std::string(bytes.begin(), bytes.end()));
    }

    // The generator G1 of that row between OUT and ground, loaded by 1k and probed by P1, in a
    // circuit of those properties, loaded; false when the load or the set-up failed.
    bool generator(const std::string& run, const char* row, const std::string& properties)
    {
        // OUT joins G1's + pin, pin 1 of RL and P1; GND joins G1's - pin, pin 2 of RL and ground.
        // P1 therefore records the generator's voltage across the 1k load. Its OUTTOL of 0 makes
        // it keep every point.
        return load(netlisttext(run,
            std::string("G1,") + row + ",Gen,PRIMITIVE=ANALOG," + properties
                + "\nRL,RESISTOR,1k,PRIMITIVE=ANALOG\nP1,APROBE,OUT,PRIMITIVE=ANALOG,PARTITION=RUN,OUTTOL="
                  "0\n",
            "OUT,3\nG1,PS,+\nRL,PS,1\nP1,PS,1\n\nGND,3\nG1,PS,-\nRL,PS,2\nGND,PT,GND\n\n"));
    }

    // The accepted points of a transient to tstop in steps of at most tmax, as time -> OUT.
    std::map<double, double> play(const char* row, const std::string& properties, double tstop, double tmax)
    {
        // 120 characters hold the fixed text and two %.17g numbers.
        char run[120];
        // NUMSTEPS is tstop / tmax rounded. For example, 3 ms with tmax 0.3 ms gives 10, and 3 ms
        // with tmax 2 ms gives 2, that is steps of 1.5 ms.
        snprintf(run, sizeof run, "SIMTYPE=TRANSIENT\nPARTITION=RUN\nTSTOP=%.17g\nNUMSTEPS=%.17g\n", tstop,
            std::round(tstop / tmax));
        EXPECT_TRUE(generator(run, row, properties)) << log();
        // After a failed load there is no analysis, so an empty map is returned instead of
        // running. The caller's checks then see no points.
        if (!analysis)
            return {};
        EXPECT_EQ(analysis->run(1), 0) << log();
        // The run is finished before its recording is read.
        analysis->finish();
        return samples(recorded("RUN"), "P1");
    }

    // The value of the accepted point at t (to within rounding of the sum of the steps).
    static double at(const std::map<double, double>& points, double t)
    {
        // The bound lies a relative 1e-12 below t. A point whose time, as a sum of steps, falls
        // just short of t is therefore still found.
        auto found = points.lower_bound(t * (1 - 1e-12) - 1e-300);
        // This is the other side of the window: the point found must not lie more than a relative
        // 1e-12 past t.
        EXPECT_TRUE(found != points.end() && found->first <= t * (1 + 1e-12)) << "no point at " << t;
        // On a miss, NAN makes the caller's EXPECT_NEAR fail as well, rather than reading past the
        // end.
        return found == points.end() ? NAN : found->second;
    }

    // The fatal message that ends the set-up of the generator; empty when none does.
    std::string refusal(const char* row, const std::string& properties)
    {
        // Only the set-up matters here; the 1 ms transient is never run.
        if (generator("SIMTYPE=TRANSIENT\nPARTITION=RUN\nTSTOP=1m\n", row, properties))
            return {};
        // The last fatal line is taken as the one that ended the set-up. "?" stands for a failure
        // that logged no fatal line, and it equals no expected message.
        std::vector<std::string> fatal = lines("#F:");
        return fatal.empty() ? "?" : fatal.back();
    }

    // Set in SetUp and read in TearDown.
    std::filesystem::path previous;
};

// The file ramps from 0 V at 0 to 5 V at 1 ms, a slope of 5000 V/s, and then holds 5 V. The three
// step sizes place 1 ms on a step boundary (0.25 ms), inside a step (0.3 ms: 0.9 to 1.2 ms) and
// inside the single first step (2 ms).
TEST_F(GeneratorEngineTest, TextFileRampsBetweenItsPointsAndHoldsTheLast)
{
    write("ramp.txt", "0 0\n1e-3 5\n");
    for (double tmax : { 0.25e-3, 0.3e-3, 2e-3 }) {
        std::map<double, double> points = play("VFILE!", "FILE=ramp.txt", 3e-3, tmax);
        for (const auto& [time, value] : points)
            EXPECT_NEAR(value, time < 1e-3 ? 5000 * time : 5, 1e-9) << time << " in steps of " << tmax;
        // No step passes the point at 1 ms unless it starts within its last tenth.
        auto after = points.upper_bound(1e-3 * (1 - 1e-12));
        // after is the first accepted point past 1 ms, within rounding, and it exists because the
        // run goes on to 3 ms; before is the point preceding it.
        auto before = std::prev(after);
        // The check passes either when a point lands on 1 ms or when the step across it starts at
        // or after 0.9 ms. In steps of 0.3 ms, a step from 0.9 ms to 1.2 ms passes.
        EXPECT_TRUE(after->first <= 1e-3 * (1 + 1e-12) || before->first >= 0.9e-3 * (1 - 1e-12))
            << before->first << " to " << after->first << " in steps of " << tmax;
    }
}

TEST_F(GeneratorEngineTest, TimeGivenTwiceStepsTheWaveform)
{
    // The time 0.5 ms is listed twice, first with 2 and then with 7, so the waveform steps from 2
    // to 7 there.
    write("steps.txt", "0 1\n0.5e-3 2\n0.5e-3 7\n1e-3 3\n");
    std::map<double, double> points = play("VFILE!", "FILE=steps.txt", 1e-3, 0.25e-3);
    // The file's times are points of the run, which holds the value before the step there; between
    // them the engine's points lie where it chose, the straight line is read between them.
    const double expected[] = { 1, 1.5, 2, 5, 3 };
    for (int i = 0; i < 5; ++i) {
        double t = i * 0.25e-3;
        // At even i (0, 0.5 and 1 ms) accepted points are read. At odd i (0.25 and 0.75 ms) the
        // recording is interpolated, giving 1.5, midway from 1 to 2, and 5, midway from 7 to 3.
        EXPECT_NEAR(i % 2 ? valueat(recorded("RUN"), "P1", t) : at(points, t), expected[i], 1e-9) << i;
    }
}

TEST_F(GeneratorEngineTest, EmptyTextFileGivesZeroVolts)
{
    write("empty.txt", "");
    // An empty file has no points, so every accepted point must be exactly 0.
    std::map<double, double> points = play("VFILE!", "FILE=empty.txt", 1e-3, 0.25e-3);
    for (const auto& [time, value] : points)
        EXPECT_EQ(value, 0) << time;
}

TEST_F(GeneratorEngineTest, OperatingPointTakesTheValueAtTimeZero)
{
    write("start.txt", "0 2\n1 3\n");
    // The operating point takes 2, the value at time 0, not the 3 that the file gives later.
    ASSERT_TRUE(generator("SIMTYPE=OP\nPARTITION=RUN\n", "VFILE!", "FILE=start.txt")) << log();
    ASSERT_EQ(analysis->run(1), 0) << log();
    analysis->finish();
    EXPECT_NEAR(valueat(recorded("RUN"), "P1", 0), 2, 1e-12);
}

TEST_F(GeneratorEngineTest, SourcesThatCannotBePlayedEndTheRun)
{
    // bad.txt has a value that is not a number, odd.txt a time with no value, and notwave.wav
    // starts like a RIFF file but is not a WAV file.
    write("bad.txt", "0 0\n1e-3 x\n");
    write("odd.txt", "0 0\n1e-3\n");
    write("notwave.wav", "RIFF....AVI ");
    std::vector<unsigned char> cut
        = WAVBYTES::riff(WAVBYTES().chunk("fmt ", WAVBYTES::format(1, 8000, 8)).chunk("data", { 1, 2 }));
    // Cutting the file to 40 bytes leaves the RIFF header's length claiming more bytes than the
    // file holds. deep.wav is whole but holds 24-bit samples.
    cut.resize(40);
    write("cut.wav", cut);
    write("deep.wav",
        WAVBYTES::riff(WAVBYTES().chunk("fmt ", WAVBYTES::format(1, 8000, 24)).chunk("data", { 1 })));
    std::filesystem::create_directory("sub");
    const struct {
        const char* row;
        const char* properties;
        const char* fatal;
    } cases[] = {
        { "VFILE!", "", "#F:Must specify a filename for generator Gen" },
        { "VFILE!", "FILE=none.txt", "#F:Cannot open file 'none.txt' in Gen: No such file or directory" },
        { "VFILE!", "FILE=bad.txt", "#F:Cannot read file 'bad.txt' in Gen: line 2: 'x' is not a number." },
        { "VFILE!", "FILE=odd.txt", "#F:Cannot read file 'odd.txt' in Gen: line 2: the time has no value." },
        { "VFILE!", "FILE=sub", "#F:Cannot open file 'sub' in Gen: a folder, not a file" },
        { "VFILE!", "FILE=/etc/passwd",
            "#F:The file '/etc/passwd' of generator Gen is refused: it must name a file inside the current "
            "folder." },
        { "VFILE!", "FILE=..\\secret.txt",
            "#F:The file '..\\secret.txt' of generator Gen is refused: it must name a file inside the "
            "current "
            "folder." },
        { "AUDIO!", "", "#F:Must specify a filename for generator 'Gen'" },
        { "AUDIO!", "FILE=none", "#F:Cannot open file 'none' in generator 'Gen': No such file or directory" },
        { "AUDIO!", "FILE=notwave", "#F:'notwave' is not a WAV file in generator 'Gen'" },
        { "AUDIO!", "FILE=cut.wav",
            "#F:'cut.wav' is damaged in generator 'Gen': the RIFF chunk runs past the end of the file." },
        { "AUDIO!", "FILE=deep",
            "#F:'deep' cannot be played in generator 'Gen': it holds samples of format 1, 24 bits, 1 "
            "channels; "
            "only 8-bit and 16-bit PCM, mono or stereo, can be played." },
    };
    // The VFILE messages name Gen bare, while the AUDIO messages quote it. AUDIO also finds its
    // files without their .wav ending (notwave, deep).
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.row, c.properties), c.fatal) << c.properties;
}

// A mono 8-bit file of 1000 frames a second.
std::vector<unsigned char> mono8(const std::vector<unsigned char>& samples)
{
    return WAVBYTES::riff(WAVBYTES().chunk("fmt ", WAVBYTES::format(1, 1000, 8)).chunk("data", samples));
}

// The 8-bit samples map as (s - 128) / 128: 128 gives 0, 0 gives -1, 255 gives 127/128 and 192
// gives 0.5. The scale is PEAK / 2, or else AMP. With both given PEAK wins, so PEAK=2,AMP=3 gives
// 1. TONE.WAV finds tone.wav.
TEST_F(GeneratorEngineTest, EightBitSoundPlaysItsSamplesScaledAndMoved)
{
    write("tone.wav", mono8({ 128, 0, 255, 192 }));
    const struct {
        const char* properties;
        double scale;
        double offset;
    } cases[] = {
        { "FILE=tone", 1, 0 },
        { "FILE=TONE.WAV,PEAK=4,OFFSET=1", 2, 1 },
        { "FILE=tone,AMP=3,OFFSET=-1", 3, -1 },
        { "FILE=tone,PEAK=2,AMP=3", 1, 0 },
    };
    for (const auto& c : cases) {
        std::map<double, double> points = play("AUDIO!", c.properties, 6e-3, 0.5e-3);
        const double samples[] = { 0, -1, 127.0 / 128, 0.5 };
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_NEAR(at(points, frame * 1e-3), samples[frame] * c.scale + c.offset, 1e-9)
                << c.properties << " " << frame;
        // At 1000 frames a second, 2.5 ms lies midway between frames 2 and 3, so the value is
        // their mean. At 6 ms, past the last frame, the last sample is held.
        EXPECT_NEAR(at(points, 2.5e-3), (samples[2] + samples[3]) / 2 * c.scale + c.offset, 1e-9)
            << c.properties;
        EXPECT_NEAR(at(points, 6e-3), samples[3] * c.scale + c.offset, 1e-9) << c.properties;
    }
    EXPECT_THAT(log(), HasSubstr("Opened wave file 'tone' - 8bit 1KHz MONO.\n"));
}

TEST_F(GeneratorEngineTest, StereoSoundPlaysAChannelOrTheMeanOfBoth)
{
    // The two frames are (left -1, right 0.5) and (left 0.25, right -0.25). With no CHANNEL the
    // mean is played: -0.25 and then 0. At 2000 frames a second the second frame falls at 0.5 ms
    // and is held at 1 ms. CENTRE gives the same as no CHANNEL.
    write("duo.wav",
        WAVBYTES::riff(WAVBYTES()
                           .chunk("fmt ", WAVBYTES::format(2, 2000, 16))
                           .chunk("data", WAVBYTES::samples16({ -32768, 16384, 8192, -8192 }))));
    const struct {
        const char* properties;
        double first;
        double second;
    } cases[] = {
        { "FILE=duo,PEAK=2,OFFSET=0.5", -0.25 + 0.5, 0.5 },
        { "FILE=duo,CHANNEL=LEFT", -1, 0.25 },
        { "FILE=duo,CHANNEL=right", 0.5, -0.25 },
        { "FILE=duo,CHANNEL=CENTRE", -0.25, 0 },
    };
    for (const auto& c : cases) {
        std::map<double, double> points = play("AUDIO!", c.properties, 1e-3, 0.25e-3);
        EXPECT_NEAR(at(points, 0), c.first, 1e-9) << c.properties;
        EXPECT_NEAR(at(points, 0.5e-3), c.second, 1e-9) << c.properties;
        EXPECT_NEAR(at(points, 1e-3), c.second, 1e-9) << c.properties;
    }
    // With PEAK 2 a full-scale sample is 1 V before the offset.
    EXPECT_THAT(log(), HasSubstr("Opened wave file 'duo' - 16bit 2KHz STEREO.\n"));
}

class TapeEngineTest : public GeneratorEngineTest {
protected:
    // The partition REC in the results folder, its run 0 written by `record`.
    void recording(const std::function<void(PARTITION&)>& record)
    {
        // open must succeed, giving 1, before anything is written. beginrun and endrun bracket
        // what record writes, and close ends it all before any generator reads the partition.
        PARTITION partition("REC");
        ASSERT_EQ(partition.open(PARTITION::MODE_UPDATE), 1);
        partition.beginrun();
        record(partition);
        partition.endrun();
        partition.close(0);
    }
};

TEST_F(TapeEngineTest, AnalogChannelPlaysItsSamplesJoinedByStraightLines)
{
    recording([](PARTITION& p) {
        // OTHER is added first, so it is the first channel, the one PLAY takes. It reads -1
        // throughout.
        int other = p.addchannel("OTHER", "");
        int v1 = p.addchannel("V1", "");
        p.setchannel(v1, PARTITION::KIND_ANALOG, 1, 0);
        p.setchannel(other, PARTITION::KIND_ANALOG, 1, 0);
        for (int i = 0; i <= 4; ++i) {
            p.writeanalog(i * 1e-3, other, -1, 1);
            p.writeanalog(i * 1e-3, v1, i % 2 ? 3.0 : 1.0, 1);
        }
    });
    const struct {
        const char* properties;
        std::function<double(double)> expected;
    } cases[] = {
        // 1, 3, 1, 3, 1 V at each millisecond, then the last value held.
        { "PARTITION=REC,PROBE=v1",
            [](double t) { return t >= 4e-3 ? 1.0 : 1 + 2 * (1 - std::abs(std::fmod(t / 1e-3, 2.0) - 1)); } },
        // PLAY takes the first channel and leaves PARTITION and PROBE unread.
        { "PLAY=REC,PARTITION=NONE,PROBE=V1", [](double) { return -1.0; } },
    };
    for (const auto& c : cases) {
        std::map<double, double> points = play("TAPE!", c.properties, 5e-3, 0.5e-3);
        for (const auto& [time, value] : points)
            EXPECT_NEAR(value, c.expected(time), 1e-9) << c.properties << " at " << time;
    }
    // The recording stays out of the run's partitions, where the probes naming none would take
    // it for theirs (its name sorts before RUN).
    EXPECT_EQ(partitions["REC"], nullptr);
}

TEST_F(TapeEngineTest, DigitalChannelPlaysItsLevelsWithTheirEdgeTimes)
{
    recording([](PARTITION& p) {
        int d = p.addchannel("D", "");
        const uint32_t low = 1;
        const uint32_t high = 3;
        p.writedigital(0, d, &low, 1);
        p.writedigital(1e-6, d, &high, 1);
        p.writedigital(2e-6, d, &low, 1);
    });
    const struct {
        const char* properties;
        double rise;
        double fall;
    } cases[] = {
        { "PARTITION=REC,PROBE=D", 1e-9, 1e-9 },
        { "PARTITION=REC,PROBE=D,TRISE=10n,TFALL=20n", 10e-9, 20e-9 },
        { "PARTITION=REC,PROBE=D,TRISE=10n,TFALL=-1", 10e-9, 10e-9 },
    };
    for (const auto& c : cases) {
        // Steps of 0.5 us land on each change and on the end of its edge.
        std::map<double, double> points = play("TAPE!", c.properties, 3e-6, 0.5e-6);
        EXPECT_NEAR(at(points, 1e-6), 0, 1e-9) << c.properties;
        EXPECT_NEAR(at(points, 1e-6 + c.rise), 5, 1e-9) << c.properties;
        EXPECT_NEAR(at(points, 2e-6), 5, 1e-9) << c.properties;
        EXPECT_NEAR(at(points, 2e-6 + c.fall), 0, 1e-9) << c.properties;
        EXPECT_NEAR(at(points, 3e-6), 0, 1e-9) << c.properties;
    }
}

TEST_F(TapeEngineTest, FrequencyChannelIsTheSourceOfAnAcAnalysis)
{
    recording([](PARTITION& p) {
        int f = p.addchannel("F", "");
        p.writecomplex(0, f, { 1, 0 });
        p.writecomplex(1e3, f, { 3, 4 });
        p.writecomplex(2e3, f, { 0, 1 });
    });
    // At 1.5 kHz half-way between the samples of 1 and 2 kHz.
    ASSERT_TRUE(generator("SIMTYPE=FREQUENCY\nPARTITION=RUN\nFSTART=1.5k\nFSTOP=1.5k\nNUMSTEPS=1\nLIN=1\n",
        "TAPE!", "PARTITION=REC,PROBE=F"))
        << log();
    ASSERT_EQ(analysis->run(1), 0) << log();
    analysis->finish();
    CHANNEL_ITERATOR* out = recorded("RUN")->getiterator("P1", 0);
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(out->getreal(1.5e3), 1.5, 1e-9);
    EXPECT_NEAR(out->getimag(1.5e3), 2.5, 1e-9);
    // In the time domain it gives 0 V.
    ASSERT_TRUE(generator("SIMTYPE=OP\nPARTITION=RUN\n", "TAPE!", "PARTITION=REC,PROBE=F")) << log();
    ASSERT_EQ(analysis->run(1), 0) << log();
    analysis->finish();
    EXPECT_EQ(valueat(recorded("RUN"), "P1", 0), 0);
}

TEST_F(TapeEngineTest, MissingPartitionsProbesAndEdgesEndTheRun)
{
    recording([](PARTITION& p) { p.writeanalog(0, p.addchannel("V1", ""), 1, 1); });
    const struct {
        const char* properties;
        const char* fatal;
    } cases[] = {
        { "PROBE=V1", "#F:Must specify a partition in tape G1" },
        { "PARTITION=REC", "#F:Must specify a probe in tape G1" },
        { "PARTITION=REC,PROBE=V2", "#F:Could not find probe named V2 in REC" },
        { "PARTITION=GONE,PROBE=V1", "#F:Could not find probe named V1 in GONE" },
        { "PLAY=GONE", "#F:Could not find probe named Gen in GONE" },
        { "PARTITION=REC,PROBE=V1,TRISE=0", "#F:Cannot have zero edge time in G1!" },
        { "PARTITION=REC,PROBE=V1,TRISE=-1n,TFALL=1n", "#F:Cannot have zero edge time in G1!" },
        { "PARTITION=REC,PROBE=V1", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal("TAPE!", c.properties), c.fatal) << c.properties;
}

TEST_F(GeneratorEngineTest, AcAnalysisIsRefusedByFileAndSoundGenerators)
{
    write("ramp.txt", "0 0\n");
    ASSERT_TRUE(generator("SIMTYPE=FREQUENCY\nPARTITION=RUN\nFSTART=1k\nFSTOP=1k\nNUMSTEPS=1\nLIN=1\n",
        "VFILE!", "FILE=ramp.txt"))
        << log();
    // The run's result is not checked; the refusal shows as the only error line in the log.
    analysis->run(1);
    analysis->finish();
    EXPECT_THAT(lines("#E:"), ElementsAre("#E:AC Analysis not supported"));
}

} // namespace
