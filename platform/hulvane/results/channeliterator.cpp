/*
 * Walks one channel's samples through one run of a results partition, reading either a byte stream
 * of tagged items or a column of doubles kept apart for that channel. In the stream, each two-byte
 * tag is a marker carrying an 8-byte time, which becomes runningtime, or a channel number followed
 * by that channel's sample; nextitem steps over the other channels' samples to reach this
 * channel's tag. step pairs nextitem with the subclass's readsample and shifts the current time
 * and sample into the previous ones, so after advance each query sees the pair of samples around
 * its time. take is the one reader under all of them, drawing from the column, from the window of
 * a streamed run or from the file directly, and counting down remaining. start sets the position
 * and count that take needs, so it runs before any query.
 */
#include "platform/hulvane/results/channeliterator.h"

#include "platform/hulvane/results/partition.h"
#include "platform/hulvane/results/partitionformat.h"
#include "platform/hulvane/results/report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace partitionformat;

namespace {

constexpr const char* assertSource = "wuno";
constexpr int valueLine = 697;
constexpr int stateLine = 698;
constexpr int statesLine = 699;
constexpr int realLine = 700;
constexpr int imagLine = 701;
constexpr int magnitudeLine = 702;
constexpr int phaseLine = 703;

// 65536 bytes, the most a streamed run's window holds and the most one refill can read.
constexpr int32_t windowSize = 1 << 16;

constexpr uint32_t undefinedState = 2;
constexpr uint32_t lowState = 5;
constexpr uint32_t highState = 7;
constexpr double lowThreshold = 0.8;
constexpr double highThreshold = 2.4;

// The value at t on the line through (t0, v0) and (t1, v1); v1 when both share one time.
double interpolate(double t, double t0, double v0, double t1, double v1)
{
    if (t0 == t1)
        return v1;
    // t 1.5 between (1, 10) and (2, 20) gives (0.5 * 10 + 0.5 * 20) / 1 = 15; a t past t1 extends
    // the same line beyond the last sample.
    return ((t1 - t) * v0 + (t - t0) * v1) / (t1 - t0);
}

}  // namespace

CHANNEL_ITERATOR::CHANNEL_ITERATOR(PARTITION* owner, int32_t channelnumber, int32_t runnumber, int32_t samplewidth)
    : partition(owner), channel(channelnumber), run(runnumber), width(samplewidth)
{
}

CHANNEL_ITERATOR::~CHANNEL_ITERATOR()
{
    // Only a streamed run's own handle is closed here; memoryfile, cached and column are released
    // by their smart pointers.
    if (ownfile)
        std::fclose(ownfile->fp);
}

// The base class keeps no edge times, so 0 tells the caller they were not taken.
int CHANNEL_ITERATOR::setedges(double, double)
{
    return 0;
}

void CHANNEL_ITERATOR::getmaxpoints(int* max)
{
    *max = std::max(*max, partition->runs[static_cast<size_t>(run)].markers);
}

void CHANNEL_ITERATOR::getmaxmarkers(int* max)
{
    *max = std::max(*max, partition->runs[static_cast<size_t>(run)].markers);
}

void CHANNEL_ITERATOR::getmaxwords(int* max)
{
    *max = std::max(*max, 1);
}

double CHANNEL_ITERATOR::getvalue(double)
{
    resultsassert("0", assertSource, valueLine);
    return 0;
}

uint32_t CHANNEL_ITERATOR::getstate(double)
{
    resultsassert("0", assertSource, stateLine);
    return 0;
}

const uint32_t* CHANNEL_ITERATOR::getstates(double)
{
    resultsassert("0", assertSource, statesLine);
    return nullptr;
}

double CHANNEL_ITERATOR::getreal(double)
{
    resultsassert("0", assertSource, realLine);
    return 0;
}

double CHANNEL_ITERATOR::getimag(double)
{
    resultsassert("0", assertSource, imagLine);
    return 0;
}

double CHANNEL_ITERATOR::getmagnitude(double)
{
    resultsassert("0", assertSource, magnitudeLine);
    return 0;
}

double CHANNEL_ITERATOR::getphase(double)
{
    resultsassert("0", assertSource, phaseLine);
    return 0;
}

bool CHANNEL_ITERATOR::take(void* buffer, int32_t n)
{
    if (column) {
        // Bytes of the column after columnat: 4 doubles (32 bytes) with columnat 24 leave 8,
        // enough for a time but not for a 16-byte sample.
        if (column->size() * sizeof(double) - columnat < static_cast<size_t>(n)) {
            atend = 1;
            return false;
        }
        std::memcpy(buffer, reinterpret_cast<const unsigned char*>(column->data()) + columnat, static_cast<size_t>(n));
        columnat += static_cast<size_t>(n);
        return true;
    }
    // remaining bounds every read to the run, so an item cut off at the run's end fails here
    // instead of reading past the run's bytes.
    if (remaining < n) {
        atend = 1;
        return false;
    }
    if (!window) {
        // Without a window, each item is read directly from the file in use.
        if (file->read(buffer, n) != n) {
            atend = 1;
            return false;
        }
    } else {
        // A refill is made only when the window lacks n bytes, and one that still holds fewer than
        // n means the file ended early.
        if (windowend - windowat < n && !refill(n)) {
            atend = 1;
            return false;
        }
        std::memcpy(buffer, window.get() + windowat, static_cast<size_t>(n));
        windowat += n;
    }
    remaining -= n;
    return true;
}

bool CHANNEL_ITERATOR::refill(int32_t n)
{
    // Unread bytes move to the window's front so the new read can append after them.
    int32_t kept = windowend - windowat;
    std::memmove(window.get(), window.get() + windowat, static_cast<size_t>(kept));
    windowat = 0;
    windowend = kept;
    // remaining still counts the kept bytes, so the window never holds bytes past the run: 3 kept
    // with 100 remaining asks for min(65533, 97) = 97 bytes.
    int64_t wanted = std::min<int64_t>(windowSize - kept, remaining - kept);
    int got = file->read(window.get() + kept, static_cast<int>(wanted));
    // A failed read, with a negative count, adds nothing to the window.
    windowend += std::max(got, 0);
    return windowend >= n;
}

bool CHANNEL_ITERATOR::skip(int32_t n)
{
    // Skipped samples go through a scratch buffer of MAXWIDTH bytes, so a wider sample ends the
    // run.
    unsigned char scratch[MAXWIDTH];
    if (n > MAXWIDTH) {
        atend = 1;
        return false;
    }
    return take(scratch, n);
}

bool CHANNEL_ITERATOR::nextitem()
{
    if (column) {
        // Records start on whole doubles.
        columnat = (columnat + sizeof(double) - 1) / sizeof(double) * sizeof(double);
        double time;
        // A column has no tags or markers; each record starts with its own time.
        if (!take(&time, 8))
            return false;
        runningtime = time;
        return true;
    }
    for (;;) {
        // A streamed run's items that lie whole in the window are looked at in place, the other
        // channels' samples stepped over without a copy: a run of many channels is mostly those.
        while (window) {
            const int32_t inwindow = static_cast<int32_t>(std::min<int64_t>(windowend - windowat, remaining));
            // Fewer than 2 bytes cannot hold a tag, so the careful path below refills through
            // take.
            if (inwindow < 2)
                break;
            const unsigned char* at = window.get() + windowat;
            const int16_t tag = load<int16_t>(at);
            int32_t size = 2;
            // A marker is the tag plus an 8-byte time, and another channel's item is the tag plus
            // its width. For this channel only the tag is consumed, because readsample takes the
            // sample next.
            if (tag == TAGMARKER)
                size += 8;
            else if (tag < 0 || tag >= partition->channels.count)
                break; // the careful path ends the run there
            else if (tag != channel)
                size += partition->channels[tag]->width;
            // An item that is not whole in the window is left to the careful path.
            if (size < 2 || size > inwindow || size > 2 + MAXWIDTH)
                break;
            windowat += size;
            remaining -= size;
            if (tag == TAGMARKER)
                runningtime = load<double>(at + 2);
            else if (tag == channel)
                return true;
        }
        // The careful path reads item by item through take, which refills the window or reads the
        // file as needed.
        unsigned char head[8];
        if (!take(head, 2))
            return false;
        int16_t tag = load<int16_t>(head);
        if (tag == TAGMARKER) {
            if (!take(head, 8))
                return false;
            runningtime = load<double>(head);
            continue;
        }
        if (tag == channel)
            return true;
        // A tag outside the channel table cannot be sized, so the run ends there.
        if (tag < 0 || tag >= partition->channels.count) {
            atend = 1;
            return false;
        }
        if (!skip(partition->channels[tag]->width))
            return false;
    }
}

int CHANNEL_ITERATOR::step()
{
    // A sample's time is that of the latest marker before it, and readsample must find the
    // sample's bytes right after the tag nextitem stopped on.
    if (atend || !nextitem())
        return 0;
    double time = runningtime;
    if (!readsample())
        return 0;
    // Only a whole sample moves the times; a run cut inside a sample leaves the times and samples
    // as they were.
    nosampleyet = 0;
    previoustime = currenttime;
    currenttime = time;
    return 1;
}

int CHANNEL_ITERATOR::start()
{
    // Every counter and sample goes back to its initial value, so rewind can start the same
    // iterator again.
    nosampleyet = 1;
    atend = 0;
    previoustime = 0;
    currenttime = 0;
    runningtime = 0;
    resetsample();
    if (column) {
        columnat = 0;
        return step();
    }
    if (!file) {
        atend = 1;  // its records were taken
        return 0;
    }
    const PARTITION::RUN& span = partition->runs[static_cast<size_t>(run)];
    remaining = span.length;
    windowat = 0;
    windowend = 0;
    // When the file has flag 1, it is sought to the run's offset and read through the window.
    // Otherwise the file in use is read from its first byte, for span.length bytes.
    if (file->testflags(1)) {
        file->seek(span.offset, SEEK_SET);
        // The window is allocated once and kept across restarts; only its bounds are reset.
        if (!window)
            window.reset(new unsigned char[windowSize]);
    } else {
        file->seek(0, SEEK_SET);
    }
    return step();
}

std::span<const double> CHANNEL_ITERATOR::columnrecords() const
{
    if (!column)
        return {};
    return {column->data(), column->size()};
}

CHANNELCOLUMN CHANNEL_ITERATOR::takecolumn()
{
    CHANNELCOLUMN records;
    if (column)
        records = column.use_count() == 1 ? std::move(*column) : *column;
    column.reset();
    atend = 1;
    return records;
}

void CHANNEL_ITERATOR::advance(double t)
{
    // A current sample already past t answers as it stands, because the iterator never moves back.
    if (atend || currenttime > t)
        return;
    for (;;) {
        bool first = nosampleyet != 0;
        // With nothing read before, one step loads the first sample and stops there. Otherwise
        // stepping goes on until the current sample lies past t: with samples at 0, 1 and 2 and t
        // of 1.5, it ends with previous 1 and current 2.
        if (!step() || first || currenttime > t)
            return;
    }
}

void CHANNEL_ITERATOR::rewind(double t)
{
    // A failed start, with no sample of the channel in the run, leaves the iterator at its end and
    // skips the advance.
    if (start())
        advance(t);
}

double ANALOG_ITERATOR::getvalue(double t)
{
    advance(t);
    return interpolate(t, previoustime, previousvalue, currenttime, currentvalue);
}

uint32_t ANALOG_ITERATOR::getstate(double t)
{
    double v = getvalue(t);
    if (v <= lowThreshold)
        return lowState;
    if (v >= highThreshold)
        return highState;
    return undefinedState;
}

void ANALOG_ITERATOR::resetsample()
{
    previousvalue = 0;
    currentvalue = 0;
}

bool ANALOG_ITERATOR::readsample()
{
    unsigned char sample[8];
    if (!take(sample, 8))
        return false;
    // The old value moves back only once a new one has been read whole.
    previousvalue = currentvalue;
    currentvalue = load<double>(sample);
    return true;
}

DIGITAL_ITERATOR::DIGITAL_ITERATOR(PARTITION* owner, int32_t channelnumber, int32_t runnumber, int32_t samplewidth)
    : CHANNEL_ITERATOR(owner, channelnumber, runnumber, samplewidth), words(samplewidth / 4)
{
    // States start undefined (2) and edgeflag at 1, before any sample is read.
    DIGITAL_ITERATOR::resetsample();
}

int DIGITAL_ITERATOR::setedges(double rise, double fall)
{
    risetime = rise;
    falltime = fall;
    return 1;
}

void DIGITAL_ITERATOR::getmaxpoints(int* max)
{
    *max = std::max(*max, 2 * partition->runs[static_cast<size_t>(run)].markers);
}

void DIGITAL_ITERATOR::getmaxwords(int* max)
{
    *max = std::max(*max, words);
}

const uint32_t* DIGITAL_ITERATOR::getstates(double t)
{
    advance(t);
    // advance stops with currenttime past t, so previousstates are the ones in force at t. Only at
    // the run's end, with t at or past the last time, do currentstates apply. getvalue's edge also
    // pushes currenttime forward, which keeps the old states for the edge time.
    return t < currenttime ? previousstates : currentstates;
}

uint32_t DIGITAL_ITERATOR::getstate(double t)
{
    // Only word 0 is returned.
    return getstates(t)[0];
}

double DIGITAL_ITERATOR::getvalue(double t)
{
    uint32_t state;
    // Asked at the very time of the change it reached, the waveform still shows the old level and
    // moves the change on by the edge time. That test comes before any move: moving first would
    // step past the change and never show an edge.
    if (t == currenttime && edgeflag == 0) {
        state = getstate(previoustime);
        // The level before the change picks the edge. A state whose low two bits are 3 (as 7) is
        // high and falls, so it takes falltime; 5 (bits 1) and 2 (bits 2) rise and take risetime.
        double edge = (state & 3) > 2 ? falltime : risetime;
        // edgeflag 1 makes a later query exactly at the moved currenttime take the plain path, so
        // one change is not delayed twice.
        edgeflag = 1;
        // Queries inside the edge then find t < currenttime and get the old states.
        previoustime = t;
        currenttime += edge;
    } else {
        state = getstate(t);
        edgeflag = 0;
    }
    // Only low (low bits 1, as 5) gives 0.0; undefined shows as 5.0, like high.
    return (state & 3) == 1 ? 0.0 : 5.0;
}

void DIGITAL_ITERATOR::resetsample()
{
    std::fill(std::begin(previousstates), std::end(previousstates), undefinedState);
    std::fill(std::begin(currentstates), std::end(currentstates), undefinedState);
    // edgeflag 1 keeps the first sample's change from being delayed by an edge.
    edgeflag = 1;
}

bool DIGITAL_ITERATOR::readsample()
{
    unsigned char sample[MAXWIDTH];
    if (!take(sample, width))
        return false;
    // Only width bytes of each array change; words past the width keep what they held.
    std::memcpy(previousstates, currentstates, static_cast<size_t>(width));
    std::memcpy(currentstates, sample, static_cast<size_t>(width));
    return true;
}

double FREQUENCY_ITERATOR::getreal(double f)
{
    advance(f);
    return interpolate(f, previoustime, previoussample[0], currenttime, currentsample[0]);
}

double FREQUENCY_ITERATOR::getimag(double f)
{
    advance(f);
    return interpolate(f, previoustime, previoussample[1], currenttime, currentsample[1]);
}

double FREQUENCY_ITERATOR::getmagnitude(double f)
{
    advance(f);
    // Magnitude and phase are computed at each sample and then interpolated, not derived from the
    // interpolated real and imaginary parts.
    return interpolate(f, previoustime, std::hypot(previoussample[0], previoussample[1]), currenttime,
        std::hypot(currentsample[0], currentsample[1]));
}

double FREQUENCY_ITERATOR::getphase(double f)
{
    advance(f);
    return interpolate(f, previoustime, std::atan2(previoussample[1], previoussample[0]), currenttime,
        std::atan2(currentsample[1], currentsample[0]));
}

void FREQUENCY_ITERATOR::resetsample()
{
    std::fill(std::begin(previoussample), std::end(previoussample), 0.0);
    std::fill(std::begin(currentsample), std::end(currentsample), 0.0);
}

bool FREQUENCY_ITERATOR::readsample()
{
    unsigned char sample[16];
    if (!take(sample, 16))
        return false;
    // The previous pair takes the current one only after the new 16 bytes were read whole.
    std::copy(std::begin(currentsample), std::end(currentsample), std::begin(previoussample));
    currentsample[0] = load<double>(sample);
    currentsample[1] = load<double>(sample + 8);
    return true;
}
