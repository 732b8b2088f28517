/*
 * Checks channel iterators against files written through PARTITION: analog interpolation and
 * thresholds, digital edges and multi-word states, complex interpolation, queries of the wrong
 * class, several runs, and prefetched reading. Each case writes its runs, closes the writer and
 * opens the same file with its header in a second partition. That reader owns every iterator
 * getiterator returns, so the fixture keeps it alive for the whole case.
 */
#include "platform/hulvane/results/channeliterator.h"
#include "platform/hulvane/results/partition.h"
#include "platform/hulvane/results/tests/partition_testing.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace resultstest;

namespace {

// State words for the digital samples; in the edge case low shows as level 0 and high as level 5.
constexpr uint32_t low = 1;
constexpr uint32_t high = 3;

class ChannelIterator : public testing::Test {
protected:
    // Writes runs with the writer given, then opens the file for reading.
    PARTITION& readback(int runs, const std::function<void(PARTITION&, int run)>& write)
    {
        const auto file = vkt::test::makeTempSubfolder("iterator") / "p.pdf";
        {
            // The writer is closed and destroyed before the reader opens, so the reader sees the
            // finished file.
            PARTITION p("p", file.c_str());
            EXPECT_EQ(p.open(PARTITION::MODE_UPDATE), 1);
            for (int run = 0; run < runs; ++run) {
                p.beginrun();
                write(p, run);
                p.endrun();
            }
            p.close(0);
        }
        reader = std::make_unique<PARTITION>("p", file.c_str());
        EXPECT_EQ(reader->open(PARTITION::MODE_READHEADER), 1);
        return *reader;
    }

    std::unique_ptr<PARTITION> reader;
};

TEST_F(ChannelIterator, AnalogValuesAreInterpolatedFromZeroAtTimeZeroOnwards)
{
    PARTITION& p = readback(1, [](PARTITION& w, int) {
        int late = w.addchannel("LATE", "");
        int early = w.addchannel("EARLY", "");
        w.writeanalog(0, early, 5.0, 0);
        w.writeanalog(1, late, 2.0, 0);
        w.writeanalog(1, early, 7.0, 0);
        w.writeanalog(3, late, 6.0, 0);
    });
    CHANNEL_ITERATOR* late = p.getiterator("late", 0);
    ASSERT_NE(late, nullptr);
    // LATE's first sample is 2 at t = 1, so before it the value rises from 0 and is 1 at 0.5. Past
    // its last sample the line through (1, 2) and (3, 6) goes on: at 4 it is 6 + 2 = 8. Asking for
    // "late" finds LATE because case is ignored.
    const std::pair<double, double> queries[] = {{0, 0}, {0.5, 1}, {1, 2}, {2, 4}, {3, 6}, {4, 8}};
    for (const auto& [t, v] : queries)
        EXPECT_DOUBLE_EQ(late->getvalue(t), v) << "t=" << t;
    EXPECT_EQ(late->atend, 1);
    CHANNEL_ITERATOR* early = p.getiterator("EARLY", 0);
    // EARLY's samples are 5 at 0 and 7 at 1, so at 0.5 it reads 6.
    EXPECT_DOUBLE_EQ(early->getvalue(0), 5.0);
    EXPECT_DOUBLE_EQ(early->getvalue(0.5), 6.0);
}

TEST_F(ChannelIterator, AnalogStatesComeFromTheThresholds)
{
    // Each pair gives a voltage, written at t = its index, and the state getstate must return for
    // it; 0.5, 0.8 and -1 V share one state.
    const std::pair<double, uint32_t> cases[] = {{1.5, 2}, {0.5, 5}, {3.3, 7}, {0.8, 5}, {2.4, 7}, {-1, 5}};
    PARTITION& p = readback(1, [&cases](PARTITION& w, int) {
        int c = w.addchannel("A", "");
        for (int t = 0; t < 6; ++t)
            w.writeanalog(t, c, cases[t].first, 0);
    });
    CHANNEL_ITERATOR* it = p.getiterator("A", 0);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(it->getstate(t), cases[t].second) << cases[t].first << " V";
}

TEST_F(ChannelIterator, DigitalWaveformShowsTheOldLevelAtAChangeThenMovesItByTheEdge)
{
    PARTITION& p = readback(1, [](PARTITION& w, int) {
        int c = w.addchannel("D", "");
        w.writedigital(0, c, &low, 1);
        w.writedigital(1e-6, c, &high, 1);
        w.writedigital(2e-6, c, &low, 1);
    });
    CHANNEL_ITERATOR* it = p.getiterator("D", 0);
    // The rise from low to high takes 1e-9 and the fall takes 3e-9. At each change the old level
    // is still shown, and the new one only once the edge time has passed.
    EXPECT_EQ(it->setedges(1e-9, 3e-9), 1);
    // Asked as a player asks: at 0, then at each time the iterator names next.
    const std::pair<double, double> steps[] = {
        {0, 0.0}, {1e-6, 0.0}, {1e-6 + 1e-9, 5.0}, {2e-6, 5.0}, {2e-6 + 3e-9, 0.0}};
    // currenttime is checked before each query, so every step's time is the one the previous query
    // named as next.
    for (const auto& [t, level] : steps) {
        EXPECT_DOUBLE_EQ(it->currenttime, t);
        EXPECT_EQ(it->getvalue(t), level) << "t=" << t;
    }
    EXPECT_EQ(it->atend, 1);
}

TEST_F(ChannelIterator, DigitalStatesHoldUntilTheNextChange)
{
    PARTITION& p = readback(1, [](PARTITION& w, int) {
        int c = w.addchannel("BUS", "");
        // The width is set to two state words before any sample is written.
        w.setchannel(c, PARTITION::KIND_DIGITAL, 2, 0);
        const uint32_t first[] = {low, high};
        const uint32_t second[] = {high, 0x1d};
        w.writedigital(1, c, first, 2);
        w.writedigital(2, c, second, 2);
    });
    CHANNEL_ITERATOR* it = p.getiterator("BUS", 0);
    EXPECT_EQ(it->getstates(0.5)[1], 2u);  // before the first sample: undefined
    EXPECT_EQ(it->getstates(1)[1], high);
    // getstate returns word 0: at 1.5 that is first[0] (low), and at 9 it is second[0] (high).
    EXPECT_EQ(it->getstate(1.5), low);
    EXPECT_EQ(it->getstates(2)[1], 0x1du);
    EXPECT_EQ(it->getstate(9), high);
    int words = 0, points = 0, markers = 0;
    it->getmaxwords(&words);
    it->getmaxpoints(&points);
    it->getmaxmarkers(&markers);
    EXPECT_EQ(words, 2);
    EXPECT_EQ(points, 4);
    // The two markers are the sample times 1 and 2.
    EXPECT_EQ(markers, 2);
}

TEST_F(ChannelIterator, FrequencyChannelsInterpolateRealImaginaryMagnitudeAndPhase)
{
    PARTITION& p = readback(1, [](PARTITION& w, int) {
        int c = w.addchannel("AC", "");
        int dc = w.addchannel("FROMDC", "");
        w.writecomplex(0, dc, {2.0, 0.0});
        w.writecomplex(1e3, c, {3.0, 4.0});
        w.writecomplex(2e3, c, {0.0, 1.0});
    });
    CHANNEL_ITERATOR* it = p.getiterator("AC", 0);
    // Real and imaginary parts are interpolated linearly: (3 + 0) / 2 = 1.5 and (4 + 1) / 2 = 2.5.
    // The magnitude comes from the samples' own magnitudes, |3+4i| = 5 and |i| = 1, giving 3; from
    // 1.5+2.5i it would be about 2.92.
    EXPECT_DOUBLE_EQ(it->getphase(1e3), std::atan2(4.0, 3.0));
    EXPECT_DOUBLE_EQ(it->getreal(1.5e3), 1.5);
    EXPECT_DOUBLE_EQ(it->getimag(1.5e3), 2.5);
    EXPECT_DOUBLE_EQ(it->getmagnitude(1.5e3), 3.0);
    EXPECT_DOUBLE_EQ(it->getphase(2e3), M_PI / 2);
    // A first sample at frequency 0 is read as itself, not averaged with the zero before it.
    EXPECT_DOUBLE_EQ(p.getiterator("FROMDC", 0)->getreal(0), 2.0);
}

// Each case asks an iterator for a value its class does not hold. The answer must be 0, and
// exactly the one tag listed must be reported.
TEST_F(ChannelIterator, QueriesAClassDoesNotAnswerAreReportedAndGiveZero)
{
    PARTITION& p = readback(1, [](PARTITION& w, int) {
        w.writeanalog(0, w.addchannel("A", ""), 1.0, 0);
        w.writedigital(0, w.addchannel("D", ""), &high, 1);
        w.writecomplex(1, w.addchannel("F", ""), {1, 1});
    });
    using Query = std::function<double(CHANNEL_ITERATOR*)>;
    const struct {
        const char* channel;
        Query query;
        const char* assertion;
    } cases[] = {
        {"A", [](CHANNEL_ITERATOR* it) { return it->getstates(0) ? 1.0 : 0.0; }, "wuno:699"},
        {"A", [](CHANNEL_ITERATOR* it) { return it->getreal(0); }, "wuno:700"},
        {"D", [](CHANNEL_ITERATOR* it) { return it->getimag(0); }, "wuno:701"},
        {"D", [](CHANNEL_ITERATOR* it) { return it->getmagnitude(0); }, "wuno:702"},
        {"A", [](CHANNEL_ITERATOR* it) { return it->getphase(0); }, "wuno:703"},
        {"F", [](CHANNEL_ITERATOR* it) { return it->getvalue(1); }, "wuno:697"},
        {"F", [](CHANNEL_ITERATOR* it) { return static_cast<double>(it->getstate(1)); }, "wuno:698"},
    };
    for (const auto& c : cases) {
        // A fresh Reports for each case, so that each case's reports are counted alone.
        Reports reports;
        EXPECT_EQ(c.query(p.getiterator(c.channel, 0)), 0.0) << c.assertion;
        EXPECT_EQ(reports.asserts, std::vector<std::string> {c.assertion});
    }
    // setedges on an analog iterator refuses with 0.
    EXPECT_EQ(p.getiterator("A", 0)->setedges(1, 1), 0);
}

TEST_F(ChannelIterator, EachRunIsReadOnItsOwnAndRewindGoesBackToItsStart)
{
    // In each run A is `run` at 0 and run + 10 at 1, so it reads run + 5 at 0.5. B's only sample
    // is -run at 0.5.
    PARTITION& p = readback(3, [](PARTITION& w, int run) {
        int a = w.addchannel("A", "");
        int b = w.addchannel("B", "");
        w.writeanalog(0, a, run, 0);
        w.writeanalog(0.5, b, -run, 0);
        w.writeanalog(1, a, run + 10, 0);
    });
    CHANNEL_ITERATOR* runs[3];
    for (int run = 0; run < 3; ++run)
        runs[run] = p.getiterator("A", run);
    // The runs are read in reverse order, which shows that each iterator reads its own run
    // regardless of the others.
    for (int run = 2; run >= 0; --run) {
        EXPECT_DOUBLE_EQ(runs[run]->getvalue(0.5), run + 5) << run;
        EXPECT_DOUBLE_EQ(runs[run]->getvalue(1), run + 10) << run;
    }
    EXPECT_DOUBLE_EQ(p.getiterator("B", 1)->getvalue(0.5), -1);
    // Rewinding to 0 clears atend, and run 1's A again reads 1. The three markers are the times 0,
    // 0.5 and 1.
    runs[1]->rewind(0);
    EXPECT_EQ(runs[1]->atend, 0);
    EXPECT_DOUBLE_EQ(runs[1]->getvalue(0), 1);
    int markers = 0;
    runs[1]->getmaxmarkers(&markers);
    EXPECT_EQ(markers, 3);
}

// What an iterator reads of its channel, sample by sample: the time and the sample's numbers.
std::vector<std::vector<double>> readall(CHANNEL_ITERATOR* it)
{
    std::vector<std::vector<double>> samples;
    if (!it)
        return samples;
    // A do-while, so that the sample the iterator stands on after getiterator's start is taken
    // before the first step. A digital sample contributes all its words; a complex one contributes
    // real and then imaginary.
    do {
        std::vector<double> sample {it->currenttime};
        if (auto* a = dynamic_cast<ANALOG_ITERATOR*>(it))
            sample.push_back(a->currentvalue);
        else if (auto* d = dynamic_cast<DIGITAL_ITERATOR*>(it))
            sample.insert(sample.end(), d->currentstates, d->currentstates + d->words);
        else if (auto* c = dynamic_cast<FREQUENCY_ITERATOR*>(it))
            sample.insert(sample.end(), c->currentsample, c->currentsample + 2);
        samples.push_back(sample);
    } while (it->step());
    return samples;
}

// Compares prefetched reading with plain reading of the same file. Run 0 is streamed and run 1 is
// cached, and the digital and complex channels are sampled at only some markers.
TEST_F(ChannelIterator, PrefetchedChannelsReadTheRunOnceAndGiveWhatTheFileGives)
{
    // Run 0 is streamed (over a megabyte), run 1 short enough to be read into memory whole.
    const auto file = vkt::test::makeTempSubfolder("prefetch") / "p.pdf";
    {
        PARTITION w("p", file.c_str());
        ASSERT_EQ(w.open(PARTITION::MODE_UPDATE), 1);
        const int a = w.addchannel("A", "");
        const int d = w.addchannel("D", "");
        const int c = w.addchannel("C", "");
        const int other = w.addchannel("OTHER", "");
        w.setchannel(a, PARTITION::KIND_ANALOG, 1, 0);
        w.setchannel(other, PARTITION::KIND_ANALOG, 1, 0);
        w.setchannel(d, PARTITION::KIND_DIGITAL, 2, 0);
        w.setchannel(c, PARTITION::KIND_COMPLEX, 1, 0);
        for (int points : {40000, 50}) {
            w.beginrun();
            for (int i = 0; i < points; ++i) {
                const double t = i * 1e-6;
                // With force 1 every analog sample is written at once, so A and OTHER each have a
                // sample at every point.
                w.writeanalog(t, a, std::sin(i * 0.01), 1);
                w.writeanalog(t, other, i, 1);
                if (i % 3 == 0) {
                    const uint32_t states[2] = {i % 2 ? high : low, low};
                    w.writedigital(t, d, states, 2);
                }
                if (i % 5 == 0)
                    w.writecomplex(t, c, {double(i), -double(i)});
            }
            w.endrun();
        }
        w.close(0);
    }
    PARTITION plain("p", file.c_str());
    PARTITION prefetching("p", file.c_str());
    ASSERT_EQ(plain.open(PARTITION::MODE_READHEADER), 1);
    ASSERT_EQ(prefetching.open(PARTITION::MODE_READHEADER), 1);
    // "NONE" names no channel, so prefetch does nothing for it.
    for (const char* name : {"A", "D", "C", "NONE"})
        prefetching.prefetch(name);
    for (int run = 0; run < 2; ++run) {
        for (const char* name : {"A", "D", "C"}) {
            CHANNEL_ITERATOR* kept = prefetching.getiterator(name, run);
            ASSERT_NE(kept, nullptr) << name;
            // A non-empty column shows that this first iterator took the samples kept apart.
            EXPECT_FALSE(kept->columnrecords().empty()) << name;
            const auto expected = readall(plain.getiterator(name, run));
            // At least ten samples, so that the comparison below is not made on nearly empty
            // lists.
            ASSERT_GE(expected.size(), 10u) << name;
            EXPECT_EQ(readall(kept), expected) << name << " run " << run;
            // The samples kept apart go to the first iterator; a second one reads the file.
            CHANNEL_ITERATOR* second = prefetching.getiterator(name, run);
            EXPECT_TRUE(second->columnrecords().empty()) << name;
            EXPECT_EQ(readall(second), expected) << name << " run " << run;
        }
        // OTHER was never marked, so its iterator reads the file and must still match the plain
        // reader.
        CHANNEL_ITERATOR* unmarked = prefetching.getiterator("OTHER", run);
        EXPECT_TRUE(unmarked->columnrecords().empty());
        EXPECT_EQ(readall(unmarked), readall(plain.getiterator("OTHER", run)));
    }
    // A kept run rewinds and interpolates as one read from the file.
    PARTITION again("p", file.c_str());
    ASSERT_EQ(again.open(PARTITION::MODE_READHEADER), 1);
    again.prefetch("A");
    CHANNEL_ITERATOR* kept = again.getiterator("A", 0);
    CHANNEL_ITERATOR* read = plain.getiterator("A", 0);
    for (double t : {0.0, 1.5e-6, 0.02, 0.05})
        EXPECT_DOUBLE_EQ(kept->getvalue(t), read->getvalue(t)) << t;
    kept->rewind(2.5e-6);
    // 2.5e-6 lies midway between the samples of points 2 and 3 (at 2e-6 and 3e-6), so the value is
    // the mean of sin(0.02) and sin(0.03).
    EXPECT_NEAR(kept->getvalue(2.5e-6), (std::sin(0.02) + std::sin(0.03)) / 2, 1e-9);
    again.endprefetch();
    // After endprefetch A is unmarked, so run 1 is not scanned and its iterator gets no column.
    EXPECT_TRUE(again.getiterator("A", 1)->columnrecords().empty());
}

}  // namespace
