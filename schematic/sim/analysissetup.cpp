/*
 * Turns a graph's kind and settings into the name/value pairs of the simulator's set-up, written
 * through SETUPWRITER into the netlist's design properties. writeanalysis dispatches on the
 * graph's class byte to a writer for each kind, and most paths end by appending the graph's
 * OPTIONS and USER blocks through writeoptions. writedcop puts SIMTYPE=OP in front; for the two
 * sweep kinds it writes the swept variable's nominal value in place of the sweep. The interactive
 * kind also reads the animation settings and ORs them into the caller's run flags.
 */
#include "schematic/sim/analysissetup.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/containers/proplist.h"
#include "platform/hulvane/netlist.h"
#include "schematic/design/simsettings.h"
#include "schematic/graphs/audio.h"
#include "schematic/graphs/graphkinds.h"

using namespace tavi;

void SETUPWRITER::add(const char* name, const char* value)
{
    // Each pair goes to the netlist and into written, so written lists every call in order,
    // including names given more than once.
    netlist.dprops.add(name, value);
    written.emplace_back(name, value);
}

void SETUPWRITER::format(const char* name, const char* fmt, ...)
{
    char text[256];
    va_list args;
    va_start(args, fmt);
    // A value longer than 255 characters is cut to fit the buffer; vsnprintf always leaves it
    // terminated.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    add(name, text);
}

bool SETUPWRITER::has(const char* name) const
{
    // This asks the netlist, not written, so it also sees names placed there before this writer
    // existed.
    return netlist.dprops[name] != nullptr;
}

namespace {

const char* truth(int flag)
{
    return flag ? "TRUE" : "FALSE";
}

void writeinterval(const FREQUENCY& graph, SETUPWRITER& out)
{
    static const char* const keys[] = { "DEC", "OCT", "LIN" };
    // An interval of 0, 1 or 2 picks DEC, OCT or LIN; any other value writes no interval key, but
    // NUMSTEPS is still written.
    if (graph.interval >= 0 && graph.interval <= 2)
        out.add(keys[graph.interval], "TRUE");
    out.format("NUMSTEPS", "%d", graph.steps);
}

void writefrequency(const FREQUENCY& graph, SETUPWRITER& out, const char* simtype)
{
    // simtype lets the frequency and AC sweep kinds share these keys; FREQREF is only written when
    // a reference key is set.
    out.add("SIMTYPE", simtype);
    if (!graph.referencekey.empty())
        out.add("FREQREF", graph.referencekey.c_str());
    out.format("FSTART", "%e", graph.getstart());
    out.format("FSTOP", "%e", graph.getstop());
    writeinterval(graph, out);
}

void writetransient(const TRANSIENT& graph, SETUPWRITER& out)
{
    out.add("SIMTYPE", "TRANSIENT");
    out.format("TSTART", "%e", graph.getstart());
    out.format("TSTOP", "%e", graph.getstop());
    out.add("PRECHARGE", truth(graph.initialdc));
}

// One DC transfer source: NAMEn, STARTn, STOPn and STEPn over its signed 16-bit step count.
void writesource(SETUPWRITER& out, int n, const std::string& key, double start, double stop, int steps)
{
    // The count is read as a signed 16-bit value: 65536 truncates to 0 and is rejected here, and
    // 65535 becomes -1.
    if (static_cast<int16_t>(steps) == 0) {
        // A damaged record's count of 0 would write an endless step.
        out.netlist.log.logerror("The sweep of source %s has no steps.", key.c_str());
        return;
    }
    // Eight bytes hold the longest key written here, "START1" or "START2", with its terminator.
    char name[8];
    std::snprintf(name, sizeof name, "NAME%d", n);
    out.add(name, key.c_str());
    std::snprintf(name, sizeof name, "START%d", n);
    out.format(name, "%e", start);
    std::snprintf(name, sizeof name, "STOP%d", n);
    out.format(name, "%e", stop);
    std::snprintf(name, sizeof name, "STEP%d", n);
    // For example, start 0, stop 5 and 10 steps give STEP1 = 0.5, written as 5.000000e-01; a count
    // of -1 gives start minus stop.
    out.format(name, "%e", (stop - start) / static_cast<int16_t>(steps));
}

void writetransfer(TRANSFER& graph, SETUPWRITER& out)
{
    NETLOG& log = out.netlist.log;
    // Errors logged from here on are tied to this graph's title and box until the matching popctx
    // below.
    log.pushobjectctx(graph.gettitle(), graph.getbox());
    out.add("ANALYSIS", "DC");
    // The primary source sweeps over the graph's own start and stop; the secondary uses its stored
    // start and stop. A missing primary is only logged, and the rest is still written.
    if (!graph.source[0].key.empty())
        writesource(out, 1, graph.source[0].key, graph.getstart(), graph.getstop(), graph.sourcesteps[0]);
    else
        log.logerror("No primary sweep source specified.");
    if (!graph.source[1].key.empty())
        writesource(out, 2, graph.source[1].key, graph.sourcestart[1], graph.sourcestop[1], graph.sourcesteps[1]);
    writeoptions(graph, out);
    log.popctx();
}

void writeinteractive(TRANSIENT& graph, SETUPWRITER& out, const ANIMSETTINGS& animation, int& runflags)
{
    writetransient(graph, out);
    // Options go first, so a TMAX or RSHUNT the user gave there is found by has and not
    // overwritten by the defaults below.
    writeoptions(graph, out);
    if (!out.has("TMAX"))
        out.format("TMAX", "%g", animation.maxspicestep);
    if (!out.has("RSHUNT"))
        out.add("GEARTH", "1E-8");
    runflags |= RUNFLAG_INTERACTIVE;
    // The shift goes through uint32_t so that a high bit of the flags cannot make a signed
    // overflow; flags 0x3 give 0x30000 alongside RUNFLAG_INTERACTIVE.
    runflags |= static_cast<int>(static_cast<uint32_t>(animation.flags) << 16);
}

} // namespace

void writeoptions(GRAPH& graph, SETUPWRITER& out)
{
    PROPLIST list(0, 1);
    // Both blocks are gathered into one list, OPTIONS first and USER after it.
    graph.properties().getprops("OPTIONS", list, 0, 0);
    graph.properties().getprops("USER", list, 1, 0);
    for (int i = 0; i < list.count; ++i) {
        // Each item holds the name, its terminator and then the value, so "TMAX\0" followed by
        // "1e-3" yields TMAX=1e-3.
        const char* name = static_cast<const char*>(list.items[i]);
        out.add(name, name + std::strlen(name) + 1);
    }
}

void writeanalysis(GRAPH& graph, SETUPWRITER& out, const ANIMSETTINGS& animation, int& runflags)
{
    // Kinds not listed here write only their options.
    switch (graph.classbyte()) {
    case GRAPH_TRANSIENT:
    case GRAPH_CONFORMANCE:
        writetransient(static_cast<TRANSIENT&>(graph), out);
        break;
    case GRAPH_AUDIO: {
        // Locked, the run steps once per sample, so that the wave holds what was simulated.
        const auto& audio = static_cast<AUDIO&>(graph);
        if (audio.locktimestep)
            out.format("TSTEP", "%g", 1.0 / audio.samplerate);
        writetransient(audio, out);
        break;
    }
    case GRAPH_FOURIER: {
        auto& fourier = static_cast<FOURIER&>(graph);
        // A Fourier run writes no TSTART, only a stop time of its own and its precharge flag.
        out.add("SIMTYPE", "TRANSIENT");
        out.format("TSTOP", "%e", fourier.stoptime);
        out.add("PRECHARGE", truth(fourier.initialdc));
        break;
    }
    case GRAPH_FREQUENCY:
        writefrequency(static_cast<FREQUENCY&>(graph), out, "FREQUENCY");
        break;
    case GRAPH_ACSWEEP: {
        auto& sweep = static_cast<ACSWEEP&>(graph);
        writefrequency(sweep, out, "ACSWEEP");
        // The sweep is one comma-joined value: variable, start, stop and step count.
        out.format("SWEEP", "%s,%e,%e,%d", sweep.variable.c_str(), sweep.sweepstart, sweep.sweepstop, sweep.sweepsteps);
        break;
    }
    case GRAPH_NOISE: {
        auto& noise = static_cast<NOISE&>(graph);
        out.add("SIMTYPE", "NOISE");
        if (!noise.referencekey.empty())
            out.add("INPUT", noise.referencekey.c_str());
        out.format("FSTART", "%e", noise.getstart());
        out.format("FSTOP", "%e", noise.getstop());
        writeinterval(noise, out);
        out.add("LOGTOTAL", truth(noise.logtotal));
        out.add("LOGSPECTRAL", truth(noise.logspectral));
        break;
    }
    case GRAPH_DISTORTION: {
        auto& distortion = static_cast<DISTORTION&>(graph);
        out.add("SIMTYPE", "DISTORTION");
        if (!distortion.referencekey.empty())
            out.add("FREQREF", distortion.referencekey.c_str());
        // Distortion writes START and STOP rather than FSTART and FSTOP, and F2OVERF1 only when a
        // nonzero ratio is set.
        out.format("START", "%e", distortion.getstart());
        out.format("STOP", "%e", distortion.getstop());
        writeinterval(distortion, out);
        if (distortion.ratio != 0.0)
            out.format("F2OVERF1", "%e", distortion.ratio);
        break;
    }
    case GRAPH_DCSWEEP: {
        auto& sweep = static_cast<DCSWEEP&>(graph);
        out.add("SIMTYPE", "DCSWEEP");
        out.format("SWEEP", "%s,%e,%e,%d", sweep.getxname(), sweep.getstart(), sweep.getstop(), sweep.steps);
        break;
    }
    case GRAPH_TRANSFER:
        writetransfer(static_cast<TRANSFER&>(graph), out);
        // These two have already written their options, so they return rather than reach the
        // writeoptions below.
        return;
    case GRAPH_INTERACTIVE:
        writeinteractive(static_cast<TRANSIENT&>(graph), out, animation, runflags);
        return;
    default:
        break;
    }
    writeoptions(graph, out);
}

void writedcop(GRAPH& graph, SETUPWRITER& out, const ANIMSETTINGS& animation, int& runflags)
{
    out.add("SIMTYPE", "OP");
    switch (graph.classbyte()) {
    case GRAPH_ACSWEEP: {
        auto& sweep = static_cast<ACSWEEP&>(graph);
        // The swept variable's name itself becomes the key: variable R1 with nominal 1000 writes
        // R1=1.000000e+03.
        out.format(sweep.variable.c_str(), "%e", sweep.nominal);
        writeoptions(graph, out);
        break;
    }
    case GRAPH_DCSWEEP:
        out.format(graph.getxname(), "%e", static_cast<DCSWEEP&>(graph).nominal);
        writeoptions(graph, out);
        break;
    default:
        // Other kinds write their whole analysis after SIMTYPE=OP, so their own SIMTYPE comes
        // second.
        writeanalysis(graph, out, animation, runflags);
        break;
    }
}
