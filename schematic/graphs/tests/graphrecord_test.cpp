/*
 * Tests writing and reading graph records. recordof writes a graph into a RAMFILE under the given
 * flags, and readback reads the bytes as the loader does: makegraph takes the class byte, then
 * read takes the rest, and null means refused. Round trips cover every kind, raw and compressed,
 * comparing rewritten bytes and named fields. oldbase and tracerecord build records by hand in
 * older layouts, or with damaged trace fields, to check conversion and refusal, and every
 * truncated prefix is expected refused. A disabled test writes framed records into the records
 * directory, and the last test expects readframedrecord to read each good- file there and refuse
 * the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/containers/dpkb.h"
#include "core/files/ramfile.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/fuzz/framedrecord.h"
#include "schematic/graphs/recordio.h"
#include "schematic/graphs/tests/graphfixture.h"
#include "schematic/graphs/tracerecord.h"

using namespace graphtest;
using namespace tavi;

namespace {

using BYTES = std::vector<uint8_t>;

// Fails the current test unless write returns 1. The bytes are the file's buffer up to its length.
BYTES recordof(GRAPH& graph, int flags)
{
    RAMFILE file;
    file.setflags(unsigned(flags));
    EXPECT_EQ(graph.write(&file), 1);
    return BYTES(file.buffer, file.buffer + file.length);
}

// The graph a record makes, read as the loader does (class byte first); null when refused.
std::unique_ptr<GRAPH> readback(const BYTES& bytes, int flags, int version = -1)
{
    RAMFILE file;
    file.write(bytes.data(), int(bytes.size()));
    file.rewind();
    // Flags and version are set after the bytes are in and before the class byte is read, so read
    // sees them. -1 is the default for new records.
    file.setflags(unsigned(flags));
    file.version = version;
    // An unknown class byte makes makegraph return null, which counts as a refusal like a failed
    // read.
    std::unique_ptr<GRAPH> graph = makegraph(file.getc());
    if (!graph || !graph->read(&file))
        return nullptr;
    return graph;
}

// Every kind with a trace of each family it takes, two runs on the first analog trace.
std::unique_ptr<GRAPH> filled(int id)
{
    std::unique_ptr<GRAPH> graph = makegraph(id);
    graph->settitle("KIND");
    graph->properties().add("USER", "NOTE", "kept", 0);
    graph->setrange(graph->getstart(), graph->getstop());
    const std::vector<double> samples = xy({ { 10, 1 }, { 100, 2.5 }, { 1000, -3 } });
    TRACE* first = analog(*graph, "V1", samples);
    if (first) {
        // A second run from the first two samples, plus an expression over two operands, gives the
        // record more than one run and operand.
        first->setrun(1, samples.data(), 2);
        first->setexpression("P1-P2");
        first->setoperand(1, "P00000002", "VREF");
    }
    analog(*graph, "V2", samples, AXIS_RIGHT);
    // Only kinds whose allowed mask has the 2 bit set get the digital CLK row.
    if (graph->getaddtraceinfo().allowed & 2) {
        OPERAND none[4];
        TRACE* row = graph->addtrace("CLK", nullptr, none, TRACETYPE_DIGITAL, AXIS_LEFT);
        setdigital(*row, { { 0, { STATE_LOW } }, { 0.5, { STATE_HIGH } } });
    }
    // The left axis range is set here, and after reading back the left axis is expected to be
    // locked.
    graph->setyrange(AXIS_LEFT, -4, 4, 1);
    // Zoomed inside the range, so the view differs from the range and has to survive the round
    // trip.
    graph->zoomto(graph->getstart() * 1.1 + 0.01, graph->getstop() * 0.9);
    return graph;
}

} // namespace

TEST(GraphRecord, EveryKindRoundTripsWithAndWithoutCompression)
{
    const int kinds[] = { GRAPH_TRANSIENT, GRAPH_FREQUENCY, GRAPH_DCSWEEP, GRAPH_ACSWEEP, GRAPH_NOISE, GRAPH_FOURIER,
        GRAPH_AUDIO, GRAPH_TRANSFER, GRAPH_DISTORTION, GRAPH_INTERACTIVE, GRAPH_CONFORMANCE };
    for (int id : kinds) {
        for (int flags : { 0, FILEFLAG_COMPRESSED }) {
            std::unique_ptr<GRAPH> graph = filled(id);
            const BYTES bytes = recordof(*graph, flags);
            // The first byte is the class byte that readback passes to makegraph.
            ASSERT_EQ(bytes[0], id);
            std::unique_ptr<GRAPH> again = readback(bytes, flags);
            ASSERT_TRUE(again) << id << " flags " << flags;
            // Writing the read graph again must give the same bytes, which covers fields the
            // checks below do not name.
            EXPECT_EQ(recordof(*again, flags), bytes) << id;
            EXPECT_STREQ(again->gettitle(), "KIND");
            EXPECT_EQ(again->getviewstart(), graph->getviewstart());
            EXPECT_TRUE(again->islocked(AXIS_LEFT));
            EXPECT_EQ(again->getbox(), graph->getbox());
            ASSERT_EQ(again->numtraces(), graph->numtraces()) << id;
            EXPECT_EQ(again->digitalcount(), graph->digitalcount());
            EXPECT_EQ(again->rightcount(), graph->rightcount());
            EXPECT_STREQ(again->properties().get("USER", "NOTE"), "kept");
            for (int i = 0; i < graph->numtraces(); ++i) {
                const TRACE* trace = again->gettrace(i);
                const TRACE* original = graph->gettrace(i);
                ASSERT_EQ(trace->numruns(), original->numruns()) << id << " trace " << i;
                for (int run = 0; run < trace->numruns(); ++run)
                    EXPECT_EQ(trace->getrun(run).store, original->getrun(run).store);
                EXPECT_STREQ(trace->getname(), original->getname());
            }
        }
    }
}

TEST(GraphRecord, KindFieldsRoundTrip)
{
    const BOX box(0, 0, 4 * INCH, 3 * INCH);
    FOURIER fourier(box);
    // Each field is set away from its default, so a read that dropped it would show.
    fourier.window = 2;
    fourier.resolution = 50;
    fourier.initialdc = 0;
    auto f = readback(recordof(fourier, 0), 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(static_cast<FOURIER&>(*f).window, 2);
    EXPECT_EQ(static_cast<FOURIER&>(*f).resolution, 50);
    EXPECT_EQ(static_cast<FOURIER&>(*f).initialdc, 0);

    TRANSFER transfer(box);
    transfer.source[0] = { "G00000001", "V1" };
    transfer.sourcesteps[1] = -3; // signed 16-bit
    auto t = readback(recordof(transfer, 0), 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(static_cast<TRANSFER&>(*t).source[0].name, "V1");
    EXPECT_EQ(static_cast<TRANSFER&>(*t).sourcesteps[1], -3);

    CONFORMANCE conformance(box);
    // A stored DTRACE of width 4 is expected back with the same width.
    conformance.stored.push_back(std::make_unique<DTRACE>(&conformance, 4));
    auto c = readback(recordof(conformance, 0), 0);
    ASSERT_TRUE(c);
    ASSERT_EQ(static_cast<CONFORMANCE&>(*c).stored.size(), 1u);
    EXPECT_EQ(static_cast<DTRACE&>(*static_cast<CONFORMANCE&>(*c).stored[0]).getwidth(), 4);
}

TEST(GraphRecord, CompressedAndRawRunsAreReadByTheFilesFlag)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    std::vector<double> samples;
    // 5000 samples of a rising time and a repeating 0..0.99 pattern, regular enough to compress
    // below half the raw size.
    for (int i = 0; i < 5000; ++i) {
        samples.push_back(i * 1e-3);
        samples.push_back(i % 100 * 0.01);
    }
    TRACE* trace = analog(graph, "V", samples);
    // A second run of the first 1000 samples, so more than one run is stored.
    trace->setrun(1, samples.data(), 1000);
    const BYTES raw = recordof(graph, 0);
    const BYTES packed = recordof(graph, FILEFLAG_COMPRESSED);
    EXPECT_LT(packed.size(), raw.size() / 2);
    for (auto [bytes, flags] : { std::pair { raw, 0 }, { packed, FILEFLAG_COMPRESSED } }) {
        auto again = readback(bytes, flags);
        ASSERT_TRUE(again);
        const TRACE* read = again->gettrace(0);
        ASSERT_EQ(read->numruns(), 2);
        EXPECT_EQ(read->getrun(1).count, 1000);
        EXPECT_EQ(read->getrun(0).store, trace->getrun(0).store);
    }
    // Read by the wrong flag, the runs do not fit.
    EXPECT_EQ(readback(packed, 0), nullptr);
}

TEST(GraphRecord, AGraphWithoutTracesEndsInACountOfZero)
{
    TRANSIENT graph(BOX(0, 0, 4 * INCH, 3 * INCH), 1, 0);
    const BYTES bytes = recordof(graph, 0);
    // ... u8 left lock, u8 right lock, u16 0 traces, then the three TRANSIENT bytes.
    ASSERT_GE(bytes.size(), 5u);
    // These two bytes are the u16 trace count of zero.
    EXPECT_EQ(bytes[bytes.size() - 5], 0);
    EXPECT_EQ(bytes[bytes.size() - 4], 0);
    // The three TRANSIENT bytes are only compared with the values written, not interpreted.
    EXPECT_EQ(bytes[bytes.size() - 3], 1);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes[bytes.size() - 1], 1);
}

namespace {

// The GRAPH base of an old file, up to its trace list: the text block packs `text`.
void oldbase(RECORDOUT& out, const char* title, const char* text, const char* xname, double start, double stop)
{
    // The order is title, packed user text, x name, box, eight doubles (start and stop each twice,
    // then four more), two labels and two lock bytes. The reader of an old version expects exactly
    // this sequence.
    out.str(title);
    // The user text goes in as a packed DPKB block of 32-bit words.
    DPKB block(0u, DPKB_WORD32);
    block.alloc(block.wordsize());
    TEXT packed(text);
    packed.pack(block);
    block.write(out.file());
    out.str(xname);
    out.box(BOX(0, 0, 4 * INCH, 3 * INCH));
    for (double v : { start, stop, start, stop, 0.0, 0.0, 1.0, 1.0 })
        out.f64(v);
    LABEL("", nullptr).write(out.file());
    LABEL("", nullptr).write(out.file());
    out.u8(1);
    out.u8(0);
}

// Old records are always read uncompressed, at the given version, so the reader follows the old
// layout.
std::unique_ptr<GRAPH> readold(RAMFILE& file, int version)
{
    const BYTES bytes(file.buffer, file.buffer + file.length);
    return readback(bytes, 0, version);
}

} // namespace

// At version 449, PRECHARGE=OFF in the user text is expected to become initialdc 0 and leave the
// user properties, while STEP stays as a user property.
TEST(GraphRecord, OldTransientTakesItsRunOptionsFromTheUserText)
{
    RAMFILE file;
    RECORDOUT out(file);
    out.u8(GRAPH_TRANSIENT);
    oldbase(out, "OLD", "PRECHARGE=OFF\nSTEP=1u\n", "TIME", 0, 1);
    out.u16(0);
    out.u8(1);
    out.u8(1);
    auto graph = readold(file, 449);
    ASSERT_TRUE(graph);
    auto& transient = static_cast<TRANSIENT&>(*graph);
    EXPECT_EQ(transient.initialdc, 0);
    EXPECT_EQ(transient.properties().get("USER", "PRECHARGE"), nullptr);
    EXPECT_STREQ(transient.properties().get("USER", "STEP"), "1u");
    EXPECT_EQ(transient.islocked(AXIS_LEFT), 0);
}

TEST(GraphRecord, AnAudioGraphHasItsLockFlagFromVersion410)
{
    // At 409 no lock field is written and locktimestep is expected to be 0. At 410 the extra u16 1
    // is read as locktimestep.
    for (int version : { 409, 410 }) {
        RAMFILE file;
        RECORDOUT out(file);
        out.u8(GRAPH_AUDIO);
        // The audio record carries a GRAPH_TRANSIENT byte after its own class byte.
        out.u8(GRAPH_TRANSIENT);
        oldbase(out, "SOUND", "", "TIME", 0, 1);
        out.u16(0);
        out.u8(1);
        out.u8(0);
        // Play mode, sample bits and sample rate, the lock flag from 410 on, then the loop time of
        // 4.5.
        out.u16(AUDIO_OUTPUT);
        out.u16(8);
        out.u16(11025);
        if (version >= 410)
            out.u16(1);
        out.f64(4.5);
        auto graph = readold(file, version);
        ASSERT_TRUE(graph) << version;
        auto& audio = static_cast<AUDIO&>(*graph);
        EXPECT_EQ(audio.getplaymode(), AUDIO_OUTPUT);
        EXPECT_EQ(audio.samplebits, 8);
        EXPECT_EQ(audio.samplerate, 11025);
        EXPECT_EQ(audio.locktimestep, version >= 410 ? 1 : 0);
        EXPECT_EQ(audio.looptime, 4.5) << version;
    }
}

// At version 419 the old x range 100..300 named RLOAD becomes the sweep variable, with nominal at
// the midpoint 200. The graph's own axis becomes FREQ 10..1e6 with 100 steps.
TEST(GraphRecord, OldAcSweepIsConvertedToAFrequencySweep)
{
    RAMFILE file;
    RECORDOUT out(file);
    out.u8(GRAPH_ACSWEEP);
    out.u8(GRAPH_FREQUENCY);
    oldbase(out, "SWEEP", "", "RLOAD", 100, 300);
    out.u16(0);
    out.u8(1); // dB: the only FREQUENCY field before 421
    out.u16(25);
    out.raw("\1\2\3\4\5\6\7\10", 8);
    auto graph = readold(file, 419);
    ASSERT_TRUE(graph);
    auto& sweep = static_cast<ACSWEEP&>(*graph);
    EXPECT_EQ(sweep.variable, "RLOAD");
    EXPECT_EQ(sweep.sweepstart, 100);
    EXPECT_EQ(sweep.sweepstop, 300);
    EXPECT_EQ(sweep.nominal, 200);
    EXPECT_EQ(sweep.sweepsteps, 25);
    EXPECT_STREQ(sweep.getxname(), "FREQ");
    EXPECT_EQ(sweep.getstart(), 10);
    EXPECT_EQ(sweep.getviewstop(), 1000000);
    EXPECT_EQ(sweep.steps, 100);
}

TEST(GraphRecord, OldTraceRecordsCarryTheirCountBySize)
{
    // r is the trace record byte: 4 writes the sample count as u16, 5 as i32.
    for (int r : { 4, 5 }) {
        RAMFILE file;
        RECORDOUT out(file);
        out.u8(GRAPH_TRANSIENT);
        oldbase(out, "OLD", "", "TIME", 0, 1);
        out.u16(1);
        out.u8(TRACE_ANALOG);
        out.u8(r);
        LABEL name("", nullptr);
        name.settext("VOUT");
        name.write(file);
        out.str("P1");
        // Key and display are fixed-width fields of 10 and 16 bytes, followed by three empty pairs
        // of the same widths.
        char key[10] = "P0000001";
        char display[16] = "OUT";
        out.raw(key, 10);
        out.raw(display, 16);
        for (int i = 0; i < 3; ++i) {
            out.raw("\0\0\0\0\0\0\0\0\0\0", 10);
            out.raw("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
        }
        r == 5 ? out.i32(2) : out.u16(2);
        // 16 bytes per sample, an x and a y double.
        out.u16(16);
        out.u16(1); // right axis
        // Samples (0,1) and (1,3). At x 0.5 the value is expected to be 1 + (3 - 1) × 0.5 = 2.
        for (double v : { 0.0, 1.0, 1.0, 3.0 })
            out.f64(v);
        out.u8(1);
        out.u8(0);
        out.u8(1);
        auto graph = readold(file, 503);
        ASSERT_TRUE(graph) << r;
        ASSERT_EQ(graph->numtraces(), 1);
        auto* trace = static_cast<ATRACE*>(graph->gettrace(0));
        EXPECT_STREQ(trace->getname(), "VOUT");
        EXPECT_EQ(trace->getoperand(0).key, "P0000001");
        EXPECT_EQ(trace->getoperand(0).name, "OUT");
        EXPECT_EQ(trace->getaxis(), AXIS_RIGHT);
        // The old run is kept as a run, so the next save keeps it too.
        ASSERT_EQ(trace->numruns(), 1);
        EXPECT_EQ(trace->valueat(0.5, 0), 2);
    }
}

namespace {

// A TRANSIENT record of one trace whose fields are as given; two samples follow.
struct DAMAGE {
    // A label for the case, shown when its check fails and used in the corpus file name.
    const char* what;
    int kind; // trace kind byte written
    int axis;
    int bytes;
    // Number of runs claimed for the trace.
    int32_t runs;
    // Number of samples claimed for the run.
    int32_t count;
};

// Four doubles follow, which is room for two 16-byte samples. A count of 2 just fits, and 3 runs
// past the end.
BYTES tracerecord(const DAMAGE& d)
{
    RAMFILE file;
    RECORDOUT out(file);
    out.u8(GRAPH_TRANSIENT);
    oldbase(out, "BAD", "", "TIME", 0, 1);
    // Lock bytes come before the trace count in this layout.
    out.u8(0);
    out.u8(0);
    out.u16(1);
    out.u8(d.kind);
    LABEL("", nullptr).write(file);
    out.str("P1");
    for (int i = 0; i < 8; ++i)
        out.str("");
    out.u16(d.axis);
    out.u16(d.bytes);
    out.i32(d.runs);
    out.i32(d.count);
    for (int i = 0; i < 4; ++i)
        out.f64(i);
    out.u8(1);
    out.u8(0);
    out.u8(1);
    return BYTES(file.buffer, file.buffer + file.length);
}

} // namespace

TEST(GraphRecord, CountsAndSizesThatDoNotFitAreRefused)
{
    // This record (kind 0, axis 0, 16 bytes, 1 run, 2 samples) reads. Each damaged row below
    // changes some of its fields.
    EXPECT_TRUE(readback(tracerecord({ "sound", 0, 0, 16, 1, 2 }), 0));
    const DAMAGE damaged[] = {
        { "unknown kind", 9, 0, 16, 1, 2 },
        { "axis 2", 0, 2, 16, 1, 2 },
        { "analog sample of 12 bytes", 0, 0, 12, 1, 2 },
        { "digital sample of 14 bytes", 1, 0, 14, 1, 2 },
        { "21 runs", 0, 0, 16, 21, 2 },
        { "2 digital runs", 1, 0, 12, 2, 2 },
        { "negative runs", 0, 0, 16, -1, 2 },
        { "negative count", 0, 0, 16, 1, -2 },
        { "count past the end", 0, 0, 16, 1, 3 },
        { "count of 2^31 - 1", 0, 0, 16, 1, 0x7FFFFFFF },
    };
    for (const DAMAGE& d : damaged) {
        EXPECT_EQ(readback(tracerecord(d), 0), nullptr) << d.what;
        // The same bytes must also be refused when read as compressed.
        EXPECT_EQ(readback(tracerecord(d), FILEFLAG_COMPRESSED), nullptr) << d.what;
    }
}

TEST(GraphRecord, EveryTruncatedRecordIsRefused)
{
    // Every prefix from 1 byte up to one byte short of the full record is expected refused, in
    // both forms.
    for (int flags : { 0, FILEFLAG_COMPRESSED }) {
        std::unique_ptr<GRAPH> graph = filled(GRAPH_ACSWEEP);
        const BYTES bytes = recordof(*graph, flags);
        for (size_t n = 1; n < bytes.size(); ++n)
            ASSERT_EQ(readback(BYTES(bytes.begin(), bytes.begin() + long(n)), flags), nullptr) << n;
    }
}

namespace {

// The corpus of framed records (fuzz/framedrecord.h) that the fuzzer starts from: good-*.rec
// read, bad-*.rec are refused. Records written by an earlier version must go on reading.
const std::filesystem::path corpus = std::filesystem::path(VKT_TEST_SOURCE_DIR) / "records";

BYTES framed(const BYTES& record, int version, int flags)
{
    // The header holds the version less 400 in two bytes, low byte first, then the flags byte. For
    // 799: 399 = 0x18F, so the bytes are 0x8F, 0x01.
    BYTES bytes(record.size() + FRAMEDRECORD_HEADER);
    bytes[0] = uint8_t((version - 400) & 0xFF);
    bytes[1] = uint8_t((version - 400) >> 8);
    bytes[2] = uint8_t(flags);
    std::copy(record.begin(), record.end(), bytes.begin() + FRAMEDRECORD_HEADER);
    return bytes;
}

void writerecord(const std::string& name, const BYTES& bytes)
{
    // Writes into the source tree's records directory, replacing any file of the same name.
    std::ofstream(corpus / (name + ".rec"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

// Run by hand (--gtest_also_run_disabled_tests) when the record changes in a way old files follow.
TEST(GraphRecord, DISABLED_WriteTheCorpus)
{
    const int kinds[] = { GRAPH_TRANSIENT, GRAPH_FREQUENCY, GRAPH_DCSWEEP, GRAPH_ACSWEEP, GRAPH_NOISE, GRAPH_FOURIER,
        GRAPH_TRANSFER, GRAPH_DISTORTION, GRAPH_INTERACTIVE, GRAPH_CONFORMANCE };
    for (size_t i = 0; i < std::size(kinds); ++i) {
        // Kinds alternate between raw and compressed by index.
        const int flags = i % 2 ? FILEFLAG_COMPRESSED : 0;
        writerecord("good-kind" + std::to_string(kinds[i]), framed(recordof(*filled(kinds[i]), flags), 799, flags));
    }
    const BYTES sound = recordof(*filled(GRAPH_TRANSIENT), FILEFLAG_COMPRESSED);
    // Cuts at 1 byte, at half and at one byte short of the compressed record.
    for (size_t cut : { size_t(1), sound.size() / 2, sound.size() - 1 })
        writerecord("bad-cut" + std::to_string(cut), framed(BYTES(sound.begin(), sound.begin() + long(cut)), 799, 2));
    BYTES flipped = sound;
    flipped[flipped.size() - 20] ^= 0xFF; // inside the last deflated run
    writerecord("bad-deflated-stream", framed(flipped, 799, 2));
    const DAMAGE damaged[] = {
        { "unknown-kind", 9, 0, 16, 1, 2 },
        { "axis-2", 0, 2, 16, 1, 2 },
        { "sample-of-12-bytes", 0, 0, 12, 1, 2 },
        { "21-runs", 0, 0, 16, 21, 2 },
        { "2-digital-runs", 1, 0, 12, 2, 2 },
        { "negative-runs", 0, 0, 16, -1, 2 },
        { "negative-count", 0, 0, 16, 1, -2 },
        { "count-past-the-end", 0, 0, 16, 1, 3 },
        { "count-of-2e31", 0, 0, 16, 1, 0x7FFFFFFF },
    };
    for (const DAMAGE& d : damaged)
        writerecord(std::string("bad-") + d.what, framed(tracerecord(d), 799, 0));
    // The valid trace record, written raw, is framed with flags 2 rather than the 0 it was written
    // with.
    writerecord("bad-deflated-length", framed(tracerecord({ "", 0, 0, 16, 1, 2 }), 799, 2));
}

// The two counts keep an empty or missing corpus from passing.
TEST(GraphRecord, TheCorpusReadsItsGoodRecordsAndRefusesTheDamaged)
{
    int good = 0;
    int bad = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const BYTES bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        const std::string name = entry.path().filename().string();
        // readframedrecord takes the framing header and the record straight from the file's bytes.
        const bool read = readframedrecord(bytes.data(), bytes.size()) != nullptr;
        if (name.starts_with("good-")) {
            EXPECT_TRUE(read) << name;
            ++good;
        } else {
            EXPECT_FALSE(read) << name;
            ++bad;
        }
    }
    EXPECT_GT(good, 0);
    EXPECT_GT(bad, 0);
}
