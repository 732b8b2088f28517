// The models the libraries ship behave as their descriptions say, each in a small circuit built as
// the netlist compiler builds one: the op-amps amplify with the DC gain and gain-bandwidth their
// descriptions give, the relay and the current-controlled switch act past their thresholds, the
// transformer steps its voltage down by its turns ratio.
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/results/partition.h"
#include "resources/libraries/tool/deviceelement.h"
#include "resources/libraries/tool/devicerun.h"
#include "resources/libraries/tool/tests/shipped.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using librariestest::SHIPPED;

// A small-signal run from start to stop hertz, driven by the reference generator.
struct FREQUENCYRUN {
    const char* reference;
    double start, stop;
};

// A circuit of shipped devices and plain parts, joined by net names ("GND" is ground), with voltage
// probes that name the channels read back after a transient run.
class CIRCUIT {
public:
    CIRCUIT(const SHIPPED& shipped, const char* name, const char* tstop)
        : shipped(shipped)
        , name(name)
    {
        netlist.setdesignname(name);
        netlist.setdsnstats(4, 0, 0, nullptr, nullptr);
        netlist.fmtdprop("SIMTYPE", "%s", "TRANSIENT");
        netlist.fmtdprop("PARTITION", "%s", name);
        netlist.fmtdprop("TSTOP", "%s", tstop);
        netlist.fmtdprop("NUMSTEPS", "%d", 500);
    }
    CIRCUIT(const SHIPPED& shipped, const char* name, const FREQUENCYRUN& run)
        : shipped(shipped)
        , name(name)
    {
        netlist.setdesignname(name);
        netlist.setdsnstats(4, 0, 0, nullptr, nullptr);
        netlist.fmtdprop("SIMTYPE", "%s", "FREQUENCY");
        netlist.fmtdprop("PARTITION", "%s", name);
        netlist.fmtdprop("FREQREF", "%s", run.reference);
        netlist.fmtdprop("FSTART", "%e", run.start);
        netlist.fmtdprop("FSTOP", "%e", run.stop);
        netlist.fmtdprop("DEC", "%s", "TRUE");
        netlist.fmtdprop("NUMSTEPS", "%d", 100);
    }

    // A part of the simulator's own, its pins on the nets in pin-name order "1", "2"... (or the
    // names given).
    void part(const char* reference, const char* device, const char* properties,
        std::vector<const char*> nets, std::vector<const char*> pins = { "1", "2" })
    {
        NET_PART* element = netlist.addelement(reference, device, PROPLIST(properties), nullptr, 0);
        for (size_t i = 0; i < nets.size(); ++i)
            joins[nets[i]].push_back([=, this] { netlist.addpin(element, pins[i], nullptr, ET_PASSIVE, 0); });
    }
    // The library device of that name, each of its pins (by name) on a net.
    void device(const char* reference, const char* devicename, const std::map<std::string, const char*>& nets)
    {
        const DEVICE* found = shipped.device(devicename);
        ASSERT_NE(found, nullptr) << devicename;
        NET_PART* element = adddeviceelement(netlist, *found, reference);
        for (int i = 0; i < found->numpins(); ++i) {
            auto net = nets.find(found->getpinname(i, nullptr));
            ASSERT_NE(net, nets.end()) << devicename << " pin " << found->getpinname(i, nullptr);
            joins[net->second].push_back([=, this] { adddevicepin(netlist, element, *found, i); });
        }
    }
    // A voltage probe on the net; its channel is named like the net.
    void probe(const char* net)
    {
        part(net, "VPROBE", (std::string("VALUE=") + net + ",PRIMITIVE=ANALOG").c_str(), { net });
    }

    // Runs it; the results, or null after a failed test.
    PARTITION* run()
    {
        for (auto& [net, pins] : joins) {
            netlist.newnet();
            for (auto& pin : pins)
                pin();
            netlist.addlabel(nullptr, nullptr, net.c_str(), net == "GND" ? ET_POWERTERM : ET_LABEL);
            netlist.addnet();
        }
        const std::string folder = vkt::test::makeTempSubfolder(name.c_str()).string();
        DEVICERUN run = runnetlist(netlist, SIMRUN_PROGRAM, VKT_MODEL_FOLDER, folder);
        EXPECT_TRUE(run.accepted) << run.output;
        results = std::make_unique<PARTITION>(name.c_str(), (folder + "/" + name + ".PDF").c_str());
        EXPECT_EQ(results->open(PARTITION::MODE_READHEADER), 1);
        return run.accepted ? results.get() : nullptr;
    }

    // The channel's value at a time, or its largest magnitude over a span.
    double at(const char* channel, double time)
    {
        CHANNEL_ITERATOR* values = results->getiterator(channel, 0);
        EXPECT_NE(values, nullptr) << "no channel " << channel;
        return values ? values->getvalue(time) : NAN;
    }
    // The channel's magnitude at a frequency of a small-signal run.
    double magnitude(const char* channel, double frequency)
    {
        CHANNEL_ITERATOR* values = results->getiterator(channel, 0);
        EXPECT_NE(values, nullptr) << "no channel " << channel;
        return values ? values->getmagnitude(frequency) : NAN;
    }
    double peak(const char* channel, double from, double until)
    {
        double most = 0;
        for (int i = 0; i <= 1000; ++i)
            most = std::max(most, std::fabs(at(channel, from + (until - from) * i / 1000)));
        return most;
    }

private:
    const SHIPPED& shipped;
    std::string name;
    NETLIST netlist;
    std::map<std::string, std::vector<std::function<void()>>> joins;
    std::unique_ptr<PARTITION> results;
};

TEST(ShippedModels, TheOpAmpsAmplifyInAnInvertingStageAndSwingAboutOnePointFiveVoltsInsideTheirSupplies)
{
    SHIPPED shipped;
    struct CASE {
        const char* input;
        double output, tolerance;
    } cases[] = { { "VALUE=0.1,PRIMITIVE=ANALOG", -1.0, 0.005 }, { "VALUE=2,PRIMITIVE=ANALOG", -13.5, 0.4 } };
    for (const char* opamp : { "OPAMP", "OPAMP-FAST" }) {
        for (const CASE& c : cases) {
            CIRCUIT circuit(shipped, "INVERTER", "1m");
            circuit.part("VIN", "VSOURCE", c.input, { "IN", "GND" }, { "+", "-" });
            circuit.part("VP", "VSOURCE", "VALUE=15,PRIMITIVE=ANALOG", { "VP", "GND" }, { "+", "-" });
            circuit.part("VN", "VSOURCE", "VALUE=-15,PRIMITIVE=ANALOG", { "VN", "GND" }, { "+", "-" });
            circuit.part("RIN", "RESISTOR", "VALUE=1k,PRIMITIVE=ANALOG", { "IN", "SUM" });
            circuit.part("RF", "RESISTOR", "VALUE=10k,PRIMITIVE=ANALOG", { "SUM", "OUT" });
            circuit.device("U1", opamp,
                { { "-", "SUM" }, { "+", "GND" }, { "OUT", "OUT" }, { "V+", "VP" }, { "V-", "VN" } });
            circuit.probe("OUT");
            ASSERT_TRUE(circuit.run()) << opamp;
            EXPECT_NEAR(circuit.at("OUT", 1e-3), c.output, c.tolerance) << opamp << " " << c.input;
        }
    }
}

TEST(ShippedModels, TheOpAmpsOpenLoopGainAndGainBandwidthAreWhatTheirDescriptionsSay)
{
    SHIPPED shipped;
    const struct {
        const char* opamp;
        double gain; // at DC, in dB
        double bandwidth; // where the open-loop gain falls to one, in hertz
    } cases[] = { { "OPAMP", 100, 1e6 }, { "OPAMP-FAST", 90, 50e6 } };
    for (const auto& c : cases) {
        CIRCUIT circuit(shipped, "OPENLOOP", FREQUENCYRUN { "GIN", 0.01, 1e9 });
        circuit.part("GIN", "VSINE!", "VALUE=X,PRIMITIVE=ANALOG", { "IN" }, { "*" }); // drives IN against ground
        circuit.part("VP", "VSOURCE", "VALUE=15,PRIMITIVE=ANALOG", { "VP", "GND" }, { "+", "-" });
        circuit.part("VN", "VSOURCE", "VALUE=-15,PRIMITIVE=ANALOG", { "VN", "GND" }, { "+", "-" });
        circuit.device("U1", c.opamp,
            { { "-", "GND" }, { "+", "IN" }, { "OUT", "OUT" }, { "V+", "VP" }, { "V-", "VN" } });
        circuit.probe("OUT");
        ASSERT_TRUE(circuit.run()) << c.opamp;
        EXPECT_NEAR(20 * std::log10(circuit.magnitude("OUT", 0.01)), c.gain, 0.5) << c.opamp;
        // The unity-gain crossing, found on a grid of a hundred points a decade.
        double crossing = 0;
        for (double f = 0.01; f < 1e9 && !crossing; f *= std::pow(10.0, 0.01))
            if (circuit.magnitude("OUT", f) < 1)
                crossing = f;
        EXPECT_NEAR(std::log10(crossing), std::log10(c.bandwidth), 0.05) << c.opamp << " crosses at " << crossing;
    }
}

TEST(ShippedModels, TheRelayThrowsItsContactAboveItsPullInCurrent)
{
    SHIPPED shipped;
    struct CASE {
        const char* coil; // volts across the 500 ohm coil
        double no, nc;
    } cases[] = { { "VALUE=5,PRIMITIVE=ANALOG", 1, 0 }, { "VALUE=1.5,PRIMITIVE=ANALOG", 0, 1 } };
    for (const CASE& c : cases) {
        CIRCUIT circuit(shipped, "RELAY", "5m");
        circuit.part("VCOIL", "VSOURCE", c.coil, { "COIL", "GND" }, { "+", "-" });
        circuit.part("VCOM", "VSOURCE", "VALUE=1,PRIMITIVE=ANALOG", { "COM", "GND" }, { "+", "-" });
        circuit.part("RNO", "RESISTOR", "VALUE=1k,PRIMITIVE=ANALOG", { "NO", "GND" });
        circuit.part("RNC", "RESISTOR", "VALUE=1k,PRIMITIVE=ANALOG", { "NC", "GND" });
        circuit.device("RL1", "RELAY",
            { { "C1", "COIL" }, { "C2", "GND" }, { "COM", "COM" }, { "NO", "NO" }, { "NC", "NC" } });
        circuit.probe("NO");
        circuit.probe("NC");
        ASSERT_TRUE(circuit.run()) << c.coil;
        EXPECT_NEAR(circuit.at("NO", 5e-3), c.no, 0.01) << c.coil;
        EXPECT_NEAR(circuit.at("NC", 5e-3), c.nc, 0.01) << c.coil;
    }
}

TEST(ShippedModels, TheCurrentControlledSwitchClosesAboveItsThreshold)
{
    SHIPPED shipped;
    struct CASE {
        const char* control; // the current from P to N
        double out;
    } cases[] = { { "VALUE=1m,PRIMITIVE=ANALOG", 0.999 }, { "VALUE=0.2m,PRIMITIVE=ANALOG", 0.001 } };
    for (const CASE& c : cases) {
        CIRCUIT circuit(shipped, "ISWITCH", "1m");
        // A current source drives its current out of its - pin.
        circuit.part("ICTL", "CSOURCE", c.control, { "CTL", "GND" }, { "-", "+" });
        circuit.part("VSUP", "VSOURCE", "VALUE=1,PRIMITIVE=ANALOG", { "SUP", "GND" }, { "+", "-" });
        circuit.part("RL", "RESISTOR", "VALUE=1k,PRIMITIVE=ANALOG", { "OUT", "GND" });
        circuit.device("S1", "CSWITCH", { { "+", "SUP" }, { "-", "OUT" }, { "P", "CTL" }, { "N", "GND" } });
        circuit.probe("OUT");
        ASSERT_TRUE(circuit.run()) << c.control;
        EXPECT_NEAR(circuit.at("OUT", 1e-3), c.out, 0.001) << c.control;
    }
}

TEST(ShippedModels, TheTransformerStepsDownByItsTurnsRatio)
{
    SHIPPED shipped;
    CIRCUIT circuit(shipped, "XFMR", "5m");
    circuit.part("V1", "VSINE", "VA=10,FREQ=1k,PRIMITIVE=ANALOG", { "SRC", "GND" }, { "+", "-" });
    circuit.part("RS", "RESISTOR", "VALUE=1,PRIMITIVE=ANALOG", { "SRC", "P" });
    circuit.part("RL", "RESISTOR", "VALUE=1k,PRIMITIVE=ANALOG", { "S", "GND" });
    circuit.device("TR1", "TRAN-10P1S", { { "P1", "P" }, { "P2", "GND" }, { "S1", "S" }, { "S2", "GND" } });
    circuit.probe("S");
    ASSERT_TRUE(circuit.run());
    EXPECT_NEAR(circuit.peak("S", 4e-3, 5e-3), 1.0, 0.05) << "10 V through 10:1 turns";
}

} // namespace
