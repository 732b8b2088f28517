// Graph records in design files. Every record is: its own class byte (taken by the object
// loader), the base kind's class byte (derived kinds), the GRAPH base, the base kind's fields,
// the kind's own fields:
//   GRAPH base: string title; DPKB text block (the "OPTIONS" and "USER" sections; below version
//   450 the old flat text, which becomes "USER"); string x name; BOX; f64 start, stop; f64 view
//   left, right; f64 LMIN, RMIN, LMAX, RMAX; LABEL left, right; u8 always simulate; u8 log
//   netlists; from 680 u8 left lock, u8 right lock; trace list (tracerecord.h).
// Writing always gives the newest form. The older forms are read as each kind's fields say.

#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>

#include "core/containers/dpkb.h"
#include "core/files/vfile.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/graphs/recordio.h"
#include "schematic/graphs/tracerecord.h"

namespace {

// The file's version; a file without one counts as the newest.
int version(VFILE& file)
{
    // A file without a version passes every "from version" test below, so it is read in the newest
    // form.
    return file.version < 0 ? INT_MAX : file.version;
}

// A probe key and its display name: strings from 504, 10 + 16 raw bytes before.
void readkey(RECORDIN& in, std::string& key, std::string& name)
{
    // From 504 the key and name are strings; before, 10 and 16 fixed bytes, cut to KEYMAX and
    // NAMEMAX.
    if (version(in.file()) >= 504) {
        key = in.str(KEYMAX);
        name = in.str(NAMEMAX);
        return;
    }
    key = in.fixed(10, KEYMAX);
    name = in.fixed(16, NAMEMAX);
}

} // namespace

int readgraphbase(GRAPH& graph, VFILE& file)
{
    // Every field is read in record order; in and the text block share the file, so the order
    // below must match writegraphbase.
    RECORDIN in(file);
    const int v = version(file);
    graph.title = in.str(GRAPHTITLEMAX);
    DPKB block(0u, DPKB_WORD32);
    if (!in.good() || !block.read(file) || !block.get(block.wordsize()))
        return 0;
    // Before 450 the block is the old flat text: it becomes the whole USER section, and OPTIONS
    // comes from the default graph options if there are any.
    if (v < 450) {
        TEXT old;
        if (!old.unpack(block))
            return 0;
        graph.props = PROPTEXT();
        graph.props.putblock("USER", old.text ? old.text : "");
        if (!defaultgraphoptions().empty())
            graph.props.putblock("OPTIONS", defaultgraphoptions().c_str());
    } else if (!graph.props.unpack(block)) {
        return 0;
    }
    graph.xname = in.str(XNAMEMAX);
    BOX box = in.box();
    graph.start = in.f64();
    graph.stop = in.f64();
    graph.viewstart = in.f64();
    graph.viewstop = in.f64();
    graph.ymins[0] = in.f64();
    graph.ymins[1] = in.f64();
    graph.ymaxs[0] = in.f64();
    graph.ymaxs[1] = in.f64();
    // The labels read straight from the file, so the stream is checked first to stop reading past
    // a failed field.
    if (!in.good() || !graph.axislabels[0].read(file) || !graph.axislabels[1].read(file))
        return 0;
    graph.alwayssimulate = in.u8() != 0;
    graph.lognetlists = in.u8() != 0;
    // Before 680 there are no lock bytes, and the locks keep the values the new graph had.
    if (v >= 680) {
        graph.locks[0] = in.u8() != 0;
        graph.locks[1] = in.u8() != 0;
    }
    // Any infinite or NaN range value marks the record failed, which the check below turns into a
    // 0 return.
    for (double d : { graph.start, graph.stop, graph.viewstart, graph.viewstop, graph.ymins[0], graph.ymins[1],
             graph.ymaxs[0], graph.ymaxs[1] })
        if (!std::isfinite(d))
            in.fail();
    // Traces go to a local list first; the graph's own traces are replaced only after the whole
    // list has read.
    std::vector<std::unique_ptr<TRACE>> traces;
    if (!in.good() || !readtracelist(in, &graph, traces))
        return 0;
    graph.traces.clear();
    // The digital, left and right counts start from zero before inserttrace adds each trace.
    graph.ndigital = graph.nleft = graph.nright = 0;
    for (auto& trace : traces)
        graph.inserttrace(std::move(trace));
    // The stored box is normalized and limited, becomes both the schematic and current box, and
    // its centre becomes the placement; zoom history goes and the layout is marked dirty, so the
    // next layout uses the loaded values.
    box.normalize();
    graph.schematicbox = graph.currentbox = GRAPH::limitbox(box);
    graph.placement = CTS(graph.schematicbox.centre());
    graph.zoomhistory.clear();
    graph.layoutdirty = 1;
    return 1;
}

int writegraphbase(const GRAPH& graph, VFILE& file)
{
    RECORDOUT out(file);
    out.str(graph.title);
    DPKB block(0u, DPKB_WORD32);
    block.alloc(block.wordsize());
    // The properties are packed from a copy, which leaves the graph's own props as they are.
    PROPTEXT props(graph.props);
    if (!props.pack(block) || !block.write(file))
        return 0;
    out.str(graph.xname);
    out.box(graph.schematicbox);
    out.f64(graph.start);
    out.f64(graph.stop);
    out.f64(graph.viewstart);
    out.f64(graph.viewstop);
    out.f64(graph.ymins[0]);
    out.f64(graph.ymins[1]);
    out.f64(graph.ymaxs[0]);
    out.f64(graph.ymaxs[1]);
    if (!out.good() || !graph.axislabels[0].write(file) || !graph.axislabels[1].write(file))
        return 0;
    out.u8(graph.alwayssimulate);
    out.u8(graph.lognetlists);
    // The lock bytes are always written, as writing gives only the newest form.
    out.u8(graph.locks[0]);
    out.u8(graph.locks[1]);
    writetracelist(out, graph.traces);
    return out.good() ? 1 : 0;
}

int GRAPH::read(VFILE* file)
{
    if (!file)
        return 0;
    // The own class byte was already consumed by the object loader; derived kinds still have their
    // base kind's byte, and a different value fails the read.
    if (baseclassbyte()) {
        RECORDIN in(*file);
        if (in.u8() != baseclassbyte() || !in.good())
            return 0;
    }
    // Kind fields are read only if the base record succeeded.
    return readgraphbase(*this, *file) && readfields(*file) ? 1 : 0;
}

int GRAPH::write(VFILE* file)
{
    if (!file)
        return 0;
    RECORDOUT out(*file);
    // Writing adds the own class byte that read leaves to the object loader.
    out.u8(classbyte());
    if (baseclassbyte())
        out.u8(baseclassbyte());
    return out.good() && writegraphbase(*this, *file) && writefields(*file) ? 1 : 0;
}

namespace tavi {

int TRANSIENT::readfields(VFILE& file)
{
    RECORDIN in(file);
    // The flags from the record replace the ones the constructor set.
    analog = in.u8() != 0;
    digital = in.u8() != 0;
    if (version(file) >= 450) {
        initialdc = in.u8() != 0;
        return in.good();
    }
    // The old flat text held the run options among the user's properties.
    const char* precharge = props.get("USER", "PRECHARGE");
    // Only the prefix is compared: PRECHARGE starting with FALSE or OFF, or UIC starting with
    // TRUE, turns the initial DC solution off. Both entries are then removed from the user
    // properties, as the flag now holds them.
    const bool off = precharge && (std::strncmp(precharge, "FALSE", 5) == 0 || std::strncmp(precharge, "OFF", 3) == 0);
    const char* uic = props.get("USER", "UIC");
    if (off || (uic && std::strncmp(uic, "TRUE", 4) == 0))
        initialdc = 0;
    props.remove("USER", "PRECHARGE");
    props.remove("USER", "UIC");
    return in.good();
}

int TRANSIENT::writefields(VFILE& file) const
{
    RECORDOUT out(file);
    out.u8(analog);
    out.u8(digital);
    out.u8(initialdc);
    return out.good();
}

int FREQUENCY::readfields(VFILE& file)
{
    RECORDIN in(file);
    const int v = version(file);
    // After 421 the reference key comes first; in 421 itself db comes before interval and steps;
    // before 421 only db is stored, and the other fields keep their defaults.
    if (v > 421) {
        readkey(in, referencekey, referencename);
        interval = in.u8();
        steps = in.i32();
        db = in.u8() != 0;
    } else {
        db = in.u8() != 0;
        if (v == 421) {
            interval = in.u8();
            steps = in.i32();
        }
    }
    // Interval 0, 1 and 2 are decades, octaves and linear; a larger value fails the record.
    if (interval > 2)
        in.fail();
    return in.good();
}

int FREQUENCY::writefields(VFILE& file) const
{
    RECORDOUT out(file);
    out.str(referencekey);
    out.str(referencename);
    out.u8(interval);
    out.i32(steps);
    out.u8(db);
    return out.good();
}

int ACSWEEP::readfields(VFILE& file)
{
    if (!FREQUENCY::readfields(file))
        return 0;
    RECORDIN in(file);
    const int v = version(file);
    // Old sweeps used the base's x variable and range, so those are taken over as the sweep before
    // the x axis is reset to frequency, 10 to 1000000 with 100 steps. The 8 bytes read into
    // dropped are skipped.
    if (v < 420) {
        // The sweep once used the base's x variable and range: convert.
        sweepsteps = in.u16();
        char dropped[8];
        in.raw(dropped, 8);
        variable = xname.substr(0, 8);
        sweepstart = start;
        sweepstop = stop;
        xname = "FREQ";
        start = viewstart = 10;
        stop = viewstop = 1000000;
        steps = 100;
    } else {
        variable = in.str(8);
        sweepstart = in.f64();
        sweepstop = in.f64();
        sweepsteps = in.u16();
    }
    // Before 424 the nominal value is the sweep's midpoint: 0 to 1 gives 0.5.
    nominal = v >= 424 ? in.f64() : (sweepstart + sweepstop) / 2;
    return in.good();
}

int ACSWEEP::writefields(VFILE& file) const
{
    if (!FREQUENCY::writefields(file))
        return 0;
    RECORDOUT out(file);
    out.str(variable);
    out.f64(sweepstart);
    out.f64(sweepstop);
    out.u16(sweepsteps);
    out.f64(nominal);
    return out.good();
}

int NOISE::readfields(VFILE& file)
{
    if (!FREQUENCY::readfields(file))
        return 0;
    RECORDIN in(file);
    // Up to 421 neither flag is stored, and they keep their defaults, total logarithmic and
    // spectral linear.
    if (version(file) > 421) {
        logtotal = in.u8() != 0;
        logspectral = in.u8() != 0;
    }
    return in.good();
}

int NOISE::writefields(VFILE& file) const
{
    if (!FREQUENCY::writefields(file))
        return 0;
    RECORDOUT out(file);
    out.u8(logtotal);
    out.u8(logspectral);
    return out.good();
}

int DISTORTION::readfields(VFILE& file)
{
    if (!FREQUENCY::readfields(file))
        return 0;
    RECORDIN in(file);
    ratio = in.f64();
    // An infinite or NaN ratio fails the record, since runlabel treats any nonzero ratio as
    // intermodulation mode.
    return in.good() && std::isfinite(ratio);
}

int DISTORTION::writefields(VFILE& file) const
{
    if (!FREQUENCY::writefields(file))
        return 0;
    RECORDOUT out(file);
    out.f64(ratio);
    return out.good();
}

int DCSWEEP::readfields(VFILE& file)
{
    if (!TRANSIENT::readfields(file))
        return 0;
    RECORDIN in(file);
    steps = in.u16();
    // Before 424 the nominal value is the midpoint of the graph's x range.
    nominal = version(file) >= 424 ? in.f64() : (start + stop) / 2;
    return in.good();
}

int DCSWEEP::writefields(VFILE& file) const
{
    if (!TRANSIENT::writefields(file))
        return 0;
    RECORDOUT out(file);
    out.u16(steps);
    out.f64(nominal);
    return out.good();
}

int FOURIER::readfields(VFILE& file)
{
    if (!TRANSIENT::readfields(file))
        return 0;
    RECORDIN in(file);
    starttime = in.f64();
    stoptime = in.f64();
    maxfrequency = in.f64();
    resolution = in.f64();
    window = in.u16();
    db = in.u16();
    option = in.u16();
    // A window above 3 has no meaning and fails the record.
    if (window > 3)
        in.fail();
    return in.good();
}

int FOURIER::writefields(VFILE& file) const
{
    if (!TRANSIENT::writefields(file))
        return 0;
    RECORDOUT out(file);
    out.f64(starttime);
    out.f64(stoptime);
    out.f64(maxfrequency);
    out.f64(resolution);
    out.u16(window);
    out.u16(db);
    out.u16(option);
    return out.good();
}

int TRANSFER::readfields(VFILE& file)
{
    if (!TRANSIENT::readfields(file))
        return 0;
    RECORDIN in(file);
    for (int i = 0; i < 2; ++i) {
        readkey(in, source[i].key, source[i].name);
        sourcestart[i] = in.f64();
        sourcestop[i] = in.f64();
        // The step count is stored as signed 16-bit: a stored 65535 reads back as -1, and writing
        // casts the same way.
        sourcesteps[i] = int16_t(in.u16());
    }
    return in.good();
}

int TRANSFER::writefields(VFILE& file) const
{
    if (!TRANSIENT::writefields(file))
        return 0;
    RECORDOUT out(file);
    for (int i = 0; i < 2; ++i) {
        out.str(source[i].key);
        out.str(source[i].name);
        out.f64(sourcestart[i]);
        out.f64(sourcestop[i]);
        out.u16(uint16_t(int16_t(sourcesteps[i])));
    }
    return out.good();
}

int AUDIO::readfields(VFILE& file)
{
    if (!TRANSIENT::readfields(file))
        return 0;
    RECORDIN in(file);
    setplaymode(in.u16());
    // A damaged record's format falls back to the defaults rather than to a wave no player takes.
    const int bits = in.u16();
    // Any bit depth but 8 becomes 16, a rate other than 11025 or 44100 becomes 22050, and a loop
    // time outside 0 to 10 becomes 2.0.
    samplebits = bits == 8 ? 8 : 16;
    const int rate = in.u16();
    samplerate = rate == 11025 || rate == 44100 ? rate : 22050;
    // Before 410 the record has no time step lock, and it is off.
    locktimestep = version(file) >= 410 ? in.u16() != 0 : 0;
    const double loop = in.f64();
    // A NaN loop time fails both comparisons and also falls back to 2.0.
    looptime = loop >= 0 && loop <= 10 ? loop : 2.0;
    return in.good();
}

int AUDIO::writefields(VFILE& file) const
{
    if (!TRANSIENT::writefields(file))
        return 0;
    RECORDOUT out(file);
    out.u16(playmode);
    out.u16(samplebits);
    out.u16(samplerate);
    out.u16(locktimestep);
    out.f64(looptime);
    return out.good();
}

int INTERACTIVE::readfields(VFILE& file)
{
    // Interactive graphs add no fields of their own to the transient ones.
    return TRANSIENT::readfields(file);
}

int INTERACTIVE::writefields(VFILE& file) const
{
    return TRANSIENT::writefields(file);
}

int CONFORMANCE::readfields(VFILE& file)
{
    if (!TRANSIENT::readfields(file))
        return 0;
    RECORDIN in(file);
    // The stored results are emptied before the record's list is read into them.
    stored.clear();
    return readtracelist(in, this, stored);
}

int CONFORMANCE::writefields(VFILE& file) const
{
    if (!TRANSIENT::writefields(file))
        return 0;
    RECORDOUT out(file);
    // The stored results follow the transient fields; the live traces were already written with
    // the GRAPH base.
    writetracelist(out, stored);
    return out.good();
}

} // namespace tavi
