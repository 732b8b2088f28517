/*
 * Reads and writes trace records and trace lists in the layout given in tracerecord.h. TRACE::read
 * takes the label, expression and operands and then calls readtracesamples for the axis, the
 * sample size and the runs. readsamples loads each run either raw or inflated. write always emits
 * the current layout, without a record-version byte, and readtracelist and writetracelist wrap the
 * records in a u16 count. A failure is recorded on the stream with fail(), so every later good()
 * check reports it and the caller gets 0.
 */
#include "schematic/graphs/tracerecord.h"

#include <utility>

#include "core/files/vfile.h"
#include "schematic/graphs/recordio.h"
#include "schematic/graphs/trace.h"
#include "schematic/objects/deflatedblock.h"

namespace {

// Reads one run's samples (raw or deflated) into the trace.
bool readsamples(RECORDIN& in, TRACE& trace, int run, int count, int bytes, bool compressed)
{
    // The size is computed in 64 bits: 300000000 samples of 8 bytes overflow an int, and the
    // product, 2.4e9, is then refused as above 0x7FFFFFFF.
    const long long size = (long long)count * bytes;
    if (count < 0 || size > 0x7FFFFFFF || !in.good()) {
        in.fail();
        return false;
    }
    if (compressed) {
        std::vector<unsigned char> inflated;
        // The deflated block must inflate to exactly size bytes; if it does not, the stream is
        // marked failed, and the following good() test refuses the run.
        if (!vfgetdeflated(in.file(), size_t(size), inflated))
            in.fail();
        return in.good() && trace.setrun(run, inflated.data(), count);
    }
    // Raw samples go straight into the store the trace takes over.
    if (!in.fits(size))
        return false;
    // The store is rounded up to whole doubles: 10 samples of 4 bytes are 40 bytes in 5 doubles,
    // and 3 samples of 2 bytes are 6 bytes in 1 double.
    std::vector<double> store(size_t((size + 7) / 8));
    in.raw(store.data(), long(size));
    return in.good() && trace.setrun(run, std::move(store), count);
}

} // namespace

int readtracesamples(TRACE& trace, VFILE& file, int recordversion);

int TRACE::read(VFILE& file)
{
    RECORDIN in(file);
    // Files with a negative version are read like current ones; only versions 0 to 503 carry their
    // own record-version byte.
    const bool old = file.version >= 0 && file.version < 504;
    const int r = old ? in.u8() : TRACERECORD_CURRENT;
    if (!in.good() || !label.read(file))
        return 0;
    expression = in.str(EXPRMAX);
    // An empty expression is read as "P1".
    if (expression.empty())
        expression = "P1";
    for (OPERAND& operand : operands) {
        if (old) {
            // Old records hold the operands as fixed-width fields of 10 and 16 bytes, not as
            // strings.
            operand.key = in.fixed(10, KEYMAX);
            operand.name = in.fixed(16, NAMEMAX);
        } else {
            operand.key = in.str(KEYMAX);
            operand.name = in.str(NAMEMAX);
        }
    }
    if (!in.good())
        return 0;
    return readtracesamples(*this, file, r);
}

int readtracesamples(TRACE& trace, VFILE& file, int r)
{
    RECORDIN in(file);
    trace.freeruns();
    int count;
    int bytes;
    int axis;
    // Old record versions have exactly one run and give its count in the header, so runs stays 1
    // for them.
    int runs = 1;
    if (r == TRACERECORD_CURRENT) {
        axis = in.u16();
        bytes = in.u16();
        runs = in.i32();
        // In the current layout each run's count comes just before its samples, inside the loop
        // below.
        count = 0;
    } else {
        count = r == 5 ? in.i32() : in.u16();
        bytes = in.u16();
        axis = in.u16();
    }
    // Refuses an axis above 1, a sample size the trace does not accept, and a run count outside 0
    // to maxruns.
    if (!in.good() || axis > 1 || !trace.validsample(bytes) || runs < 0 || runs > trace.maxruns())
        return 0;
    trace.axis = axis;
    trace.bytespersample = bytes;
    // Only current records can be deflated; older layouts always hold raw samples.
    const bool compressed = r == TRACERECORD_CURRENT && file.testflags(FILEFLAG_COMPRESSED);
    for (int run = 0; run < runs; ++run) {
        if (r == TRACERECORD_CURRENT)
            count = in.i32();
        if (!in.good() || !readsamples(in, trace, run, count, bytes, compressed))
            return 0;
    }
    return 1;
}

int TRACE::write(VFILE& file) const
{
    RECORDOUT out(file);
    // The kind byte comes first because readtracelist reads it and makes the trace before
    // TRACE::read runs.
    out.u8(kind);
    if (!out.good() || !label.write(file))
        return 0;
    out.str(expression);
    for (const OPERAND& operand : operands) {
        out.str(operand.key);
        out.str(operand.name);
    }
    // From here on this is the R = 6 layout, which the reader expects when no version byte
    // precedes the label.
    out.u16(axis);
    out.u16(bytespersample);
    out.i32(numruns());
    for (const RUN& run : runs) {
        out.i32(run.count);
        const long size = long(run.count) * bytespersample;
        if (file.testflags(FILEFLAG_COMPRESSED)) {
            // Deflating is skipped once the stream has failed, and a failed deflate marks the
            // stream failed.
            if (out.good() && !vfputdeflated(run.bytes(), size_t(size), file))
                out.fail();
        } else {
            out.raw(run.bytes(), size);
        }
    }
    return out.good() ? 1 : 0;
}

int readtracelist(RECORDIN& in, GRAPH* graph, std::vector<std::unique_ptr<TRACE>>& traces)
{
    const int n = in.u16();
    for (int i = 0; i < n && in.good(); ++i) {
        // TRACE::make receives the kind byte; a null result (a kind it does not make) fails the
        // whole list.
        std::unique_ptr<TRACE> trace = TRACE::make(in.u8(), graph);
        if (!in.good() || !trace || !trace->read(in.file())) {
            in.fail();
            return 0;
        }
        // Traces read before a damaged record stay appended to the vector when 0 is returned.
        traces.push_back(std::move(trace));
    }
    return in.good() ? 1 : 0;
}

void writetracelist(RECORDOUT& out, const std::vector<std::unique_ptr<TRACE>>& traces)
{
    out.u16(int(traces.size()));
    // After a failure the remaining traces are not written, and the stream stays failed.
    for (const auto& trace : traces)
        if (out.good() && !trace->write(out.file()))
            out.fail();
}
