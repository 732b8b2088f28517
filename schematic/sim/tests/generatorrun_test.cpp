// Every generator kind the generator mode offers, with the properties a freshly placed one has,
// dropped on the wire from an input terminal to a resistor to ground, compiled and run by simrun
// through HELIXSIM: the run warns of nothing and the generator's own probe records its waveform.
// The terminals a design ties a net to the supply, ground or the outside with put that net where
// the simulator drives it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/hulvane/netgen.h"
#include "platform/hulvane/results/partition.h"
#include "schematic/sim/tests/probesheet.h"
#include "simulator/models/builtin/tests/wavbytes.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

using namespace tavi;

namespace {

struct RUN {
    std::string log; // the netlist's and the simulator's warnings and errors, a line each
    std::set<double> levels; // the distinct values the channel took
};

class GeneratorRun : public ProbeSheet {
protected:
    // The input terminal's wire to R1 (1k) with the generator dropped on it; R1's far end free.
    struct DRIVEN {
        GENERATOR* source;
        TERMINAL* in;
        COMPONENT* r1;
    };
    DRIVEN drive(const char* keyword, const char* properties = nullptr)
    {
        DEVICE* resistor = device("RESISTOR", { { "1", "1" }, { "2", "2" } }, "*DEVICE\nPREFIX=R\n");
        DRIVEN made;
        made.in = terminal("$TERINPUT", "", ET_INPUTTERM);
        made.r1 = place(resistor, "R1");
        made.r1->getvalue().settext("1k");
        made.r1->getprops().settext("PRIMITIVE=ANALOG\n");
        made.source = drop(new GENERATOR(CTS(level(routed(made.in, 0, made.r1, 0))), keyword));
        std::istringstream lines(properties ? properties : "");
        for (std::string line; std::getline(lines, line);)
            if (const size_t equals = line.find('='); equals != std::string::npos)
                made.source->getprops().getproptext().add(
                    nullptr, line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 3);
        return made;
    }

    // Compiled, run for two seconds, and the key's channel read back.
    RUN run(const char* key)
    {
        NETLIST netlist;
        netlist.fmtdprop("SIMTYPE", "%s", "TRANSIENT");
        netlist.fmtdprop("PARTITION", "%s", "KINDS");
        netlist.fmtdprop("TSTOP", "%s", "2");
        design->compilenetlist(&netlist, SIMULATION, SCOPE | OPT_PROBEELEMENTS, 1, 1);
        RUN made;
        made.log = loglines(netlist);
        const std::string file = folder + "/kinds.sdf";
        EXPECT_EQ(net_gen(netlist, file.c_str(), NETFORMAT_SDF), 1);
        setenv("RESULTS", folder.c_str(), 1);
        const vkt::test::COMMANDRUN ran
            = vkt::test::runcommand("cd " + folder + " && " + SIMRUN_PROGRAM + " " + file);
        std::istringstream output(ran.output);
        for (std::string line; std::getline(output, line);)
            if (line.size() > 3 && line[0] == '#' && std::string("WEFX").find(line[1]) != std::string::npos)
                made.log += line + '\n';
        if (ran.exitcode > 1)
            made.log += "exit " + std::to_string(ran.exitcode) + '\n';
        PARTITION results("KINDS");
        CHANNEL_ITERATOR* channel
            = results.open(PARTITION::MODE_READHEADER) == 1 ? results.getiterator(key, 0) : nullptr;
        if (!channel) {
            made.log += std::string("no channel ") + key + '\n';
            return made;
        }
        const bool digital = dynamic_cast<DIGITAL_ITERATOR*>(channel) != nullptr;
        for (int more = channel->start(); more; more = channel->step()) {
            const double t = channel->currenttime;
            made.levels.insert(digital ? double(channel->getstate(t) & 3) : channel->getvalue(t));
        }
        return made;
    }

    const std::string folder = vkt::test::tempFolder().string();
};

TEST_F(GeneratorRun, EveryKindOfTheGeneratorModeRunsWithoutAWarningAndRecordsItsWaveform)
{
    std::ofstream(folder + "/points.txt") << "0 0\n0.5 1\n1 0\n";
    WAVBYTES wave;
    const std::vector<unsigned char> samples = { 0, 0, 0xFF, 0x3F, 0, 0, 0x01, 0xC0 };
    wave.text("RIFF").u32(uint32_t(4 + 8 + 16 + 8 + samples.size())).text("WAVE");
    wave.chunk("fmt ", WAVBYTES::format(1, 4, 16)).chunk("data", samples);
    std::ofstream(folder + "/tone.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data.data()), std::streamsize(wave.data.size()));

    const struct {
        const char* keyword;
        const char* properties; // beside the kind's defaults
        bool steady; // its waveform keeps one value
    } kinds[] = {
        { "DC", nullptr, true },
        { "SINE", nullptr, false },
        { "PULSE", nullptr, false },
        { "PWLIN", "V(1)=2", false },
        { "FILE", "FILE=points.txt", false },
        { "AUDIO", "FILE=tone.wav", false },
        { "EXP", nullptr, false },
        { "SFFM", nullptr, false },
        { "DIGITAL", nullptr, false },
        { "DSTATE", nullptr, true },
        { "DEDGE", nullptr, false },
        { "DPULSE", nullptr, false },
        { "DCLOCK", nullptr, false },
        { "DPATTERN", "PATTERN=HLLH", false },
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.keyword);
        design->reset();
        next = 0;
        const DRIVEN driven = drive(kind.keyword, kind.properties);
        wire(driven.r1, 1, terminal("$TERGROUND", "", ET_POWERTERM), 0);
        const RUN ran = run(driven.source->getprop("INSTANCE"));
        EXPECT_EQ(ran.log, "");
        EXPECT_EQ(ran.levels.size() == 1, kind.steady) << ran.levels.size() << " values";
    }
}

TEST_F(GeneratorRun, EachTerminalPutsItsNetWhereTheSimulatorDrivesIt)
{
    // A two-volt source on the input terminal "A" through R1 and R2 (1k each) to the terminal under
    // test; the probe between them reads halfway to where that terminal holds its net.
    for (const char* name : { "$TERCHASSIS", "$TERBIDIR", "$TERDYNAMIC" })
        library.add(name);
    const struct {
        const char* symbol;
        const char* label;
        unsigned type;
        double volts;
    } terminals[] = {
        { "$TERGROUND", "", ET_POWERTERM, 0 },
        { "$TERCHASSIS", "", ET_POWERTERM, 0 },
        { "$TERGROUND", "GND", ET_POWERTERM, 0 },
        { "$TERPOWER", "", ET_POWERTERM, 5 },
        { "$TERPOWER", "+12V", ET_POWERTERM, 12 },
        { "$TEROUTPUT", "A", ET_OUTPUTTERM, 2 },
        { "$TERBIDIR", "A", ET_BIDIRTERM, 2 },
        { "$TERDEFAULT", "A", ET_INPUTTERM, 2 },
        { "$TERDYNAMIC", "A", ET_INPUTTERM, 2 },
    };
    for (const auto& row : terminals) {
        SCOPED_TRACE(std::string(row.symbol) + " " + row.label);
        design->reset();
        next = 0;
        const DRIVEN driven = drive("DC", "VALUE=2");
        driven.in->getlabel().settext("A");
        COMPONENT* r2 = place(driven.r1->getdevice(), "R2");
        r2->getvalue().settext("1k");
        r2->getprops().settext("PRIMITIVE=ANALOG\n");
        auto* probe = drop(new VPROBE(CTS(level(routed(driven.r1, 1, r2, 0)))));
        wire(r2, 1, terminal(row.symbol, row.label, row.type), 0);
        const RUN ran = run(probe->getprop("INSTANCE"));
        EXPECT_EQ(ran.log, "");
        ASSERT_FALSE(ran.levels.empty());
        EXPECT_NEAR(*ran.levels.begin(), (2 + row.volts) / 2, 1e-6);
        EXPECT_NEAR(*ran.levels.rbegin(), (2 + row.volts) / 2, 1e-6);
    }
}

} // namespace
