#include "schematic/graphs/audiowave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/win/replacefile.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/trace.h"

namespace tavi {

namespace {

// RIFF's sizes are 32-bit: the data chunk and the 36 bytes of the headers before it must fit.
constexpr int64_t RIFFMAX = 0xFFFFFFFFLL - 36;
// A sample time that lands on the stop time within rounding belongs to the next span.
constexpr double FRAMETOLERANCE = 1e-6;

int channelcount(const AUDIO& graph)
{
    return graph.getplaymode() == AUDIO_STEREO ? 2 : 1;
}

int samplebits(const AUDIO& graph)
{
    return graph.samplebits == 8 ? 8 : 16;
}

// The most frames a wave file of the graph's depth and channels holds.
int64_t mostframes(const AUDIO& graph)
{
    return RIFFMAX / (channelcount(graph) * samplebits(graph) / 8);
}

// Frames of one span of the analysis and of the whole wave, counted in floating point so that a
// span of any length (a start and stop read from a file, a loop time too) compares with what a
// wave file holds before anything is converted or allocated. Frame k of a span sounds the traces
// at start + k / rate; the span repeats until the loop time is filled, at least once.
struct WAVELENGTH {
    double span = 0;
    double total = 0;
};

WAVELENGTH wavelength(const AUDIO& graph)
{
    const double frames = (graph.getstop() - graph.getstart()) * graph.samplerate;
    if (!(frames > 0))
        return {};
    const double span = std::ceil(frames - FRAMETOLERANCE);
    // Frames whose elapsed time is still below the loop time; the span that holds the last of them
    // is finished.
    const double looping = graph.looptime * graph.samplerate;
    const double below = looping > 0 ? std::ceil(looping - FRAMETOLERANCE) : 0;
    return { span, std::max(1.0, std::ceil(below / span)) * span };
}

bool usesaxis(int mode, int axis)
{
    return axis == AXIS_LEFT ? mode != AUDIO_OUTPUT : mode != AUDIO_INPUT;
}

// The analog traces on the axis.
std::vector<ATRACE*> tracesof(AUDIO& graph, int axis)
{
    std::vector<ATRACE*> found;
    for (int i = 0; i < graph.numtraces(); ++i)
        if (auto* trace = dynamic_cast<ATRACE*>(graph.gettrace(i)); trace && trace->getaxis() == axis)
            found.push_back(trace);
    return found;
}

double meanat(const std::vector<ATRACE*>& traces, double t)
{
    if (traces.empty())
        return 0;
    double sum = 0;
    for (ATRACE* trace : traces) {
        // A trace the run left without samples sounds as silence rather than as noise.
        const double value = trace->valueat(t, 0);
        sum += std::isnan(value) ? 0 : value;
    }
    return sum / double(traces.size());
}

// Maps values of the range onto the sample range of the bit depth and appends them.
class SAMPLEWRITER {
public:
    SAMPLEWRITER(const AUDIORANGE& range, int bits)
        : bits(bits)
    {
        const double width = range.maximum - range.minimum;
        offset = bits == 8 ? range.minimum : (range.maximum + range.minimum) / 2;
        scale = (bits == 8 ? 255.0 : 65000.0) / width;
    }
    void put(double value, std::vector<unsigned char>& out) const
    {
        const double scaled = (value - offset) * scale;
        if (bits == 8) {
            out.push_back(static_cast<unsigned char>(std::clamp(std::lround(scaled), 0L, 255L)));
            return;
        }
        const auto sample
            = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(std::lround(scaled), -32500L, 32500L)));
        out.push_back(static_cast<unsigned char>(sample & 0xFF));
        out.push_back(static_cast<unsigned char>(sample >> 8));
    }

private:
    int bits;
    double offset = 0;
    double scale = 1;
};

void put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void puttag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<unsigned char> header(int channels, int rate, int bits, uint32_t databytes)
{
    const int block = channels * bits / 8;
    std::vector<unsigned char> out;
    puttag(out, "RIFF");
    put32(out, 36 + databytes);
    puttag(out, "WAVE");
    puttag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, uint16_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * block));
    put16(out, uint16_t(block));
    put16(out, uint16_t(bits));
    puttag(out, "data");
    put32(out, databytes);
    return out;
}

} // namespace

AUDIORANGE audiorange(AUDIO& graph)
{
    AUDIORANGE range { HUGE_VAL, -HUGE_VAL };
    for (int axis : { AXIS_LEFT, AXIS_RIGHT }) {
        if (!usesaxis(graph.getplaymode(), axis))
            continue;
        for (ATRACE* trace : tracesof(graph, axis)) {
            if (trace->numruns() < 1)
                continue;
            for (int i = 0; i < trace->getrun(0).count; ++i) {
                range.minimum = std::min(range.minimum, trace->sampley(0, i));
                range.maximum = std::max(range.maximum, trace->sampley(0, i));
            }
        }
    }
    return range;
}

std::string wavelimitfault(const AUDIO& graph)
{
    const WAVELENGTH length = wavelength(graph);
    const int64_t most = mostframes(graph);
    if (length.total <= double(most))
        return {};
    const int bits = samplebits(graph);
    char text[512];
    std::snprintf(text, sizeof text,
        "The wave would last %.4g s (the graph's span of %.4g s, repeated to fill the loop time), but a "
        "wave file of %d-bit %s samples at %d Hz holds at most %lld frames, %.0f s. Shorten the graph's "
        "span or lower its sample rate.",
        length.total / graph.samplerate, graph.getstop() - graph.getstart(), bits,
        channelcount(graph) == 2 ? "stereo" : "mono", graph.samplerate, static_cast<long long>(most),
        double(most) / graph.samplerate);
    return text;
}

bool writewave(AUDIO& graph, const std::string& path, TARGETKIND kind)
{
    const AUDIORANGE range = audiorange(graph);
    const WAVELENGTH length = wavelength(graph);
    if (range.empty() || !(length.span > 0) || !wavelimitfault(graph).empty())
        return false;
    const int channels = channelcount(graph);
    const int bits = samplebits(graph);
    // Both fit RIFF's sizes now, far inside 64 bits.
    const auto span = static_cast<int64_t>(length.span);
    const auto frames = static_cast<int64_t>(length.total);
    const int64_t databytes = frames * channels * bits / 8;

    const std::vector<ATRACE*> left = tracesof(graph, AXIS_LEFT);
    const std::vector<ATRACE*> right = tracesof(graph, AXIS_RIGHT);
    std::vector<ATRACE*> all = left;
    all.insert(all.end(), right.begin(), right.end());
    const SAMPLEWRITER writer(range, bits);
    // Every span sounds the same: it is made once and written as often as the loop asks.
    std::vector<unsigned char> samples;
    samples.reserve(size_t(span * channels * bits / 8));
    for (int64_t k = 0; k < span; ++k) {
        const double t = graph.getstart() + double(k) / graph.samplerate;
        switch (graph.getplaymode()) {
        case AUDIO_INPUT:
            writer.put(meanat(left, t), samples);
            break;
        case AUDIO_OUTPUT:
            writer.put(meanat(right, t), samples);
            break;
        case AUDIO_STEREO:
            writer.put(meanat(left, t), samples);
            writer.put(meanat(right, t), samples);
            break;
        default:
            writer.put(meanat(all, t), samples);
            break;
        }
    }

    std::string temporary;
    FILE* out = openbeside(path, temporary, kind);
    if (!out)
        return false;
    const std::vector<unsigned char> head = header(channels, graph.samplerate, bits, uint32_t(databytes));
    bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size();
    for (int64_t i = 0; written && i < frames / span; ++i)
        written = std::fwrite(samples.data(), 1, samples.size(), out) == samples.size();
    if (!written) {
        discardbeside(out, temporary);
        return false;
    }
    return replacetarget(out, temporary, path);
}

} // namespace tavi
