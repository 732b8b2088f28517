// The three switch kinds against the real engines: each switches a 1k load fed from 10 V.
#include "simulator/kernel/tests/engines/realrun.h"

#include "simulator/models/builtin/controlledswitch.h"
#include "simulator/models/builtin/dswitch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

namespace {

using testing::ElementsAre;

// The load's voltage behind a switch of that resistance.
double loaded(double resistance)
{
    return 10 * 1000 / (1000 + resistance);
}

// A transient to tstop in steps of at most tstop / steps, recording OUT as P1 into RUN.
std::string transient(const char* tstop, const char* steps)
{
    return std::string("SIMTYPE=TRANSIENT\nPARTITION=RUN\nTSTOP=") + tstop + "\nNUMSTEPS=" + steps + "\n";
}

class SwitchEngineTest : public RealRunTest {
protected:
    // The switch's parts from S (10 V) to OUT (1k to ground, probed by P1), with the nets the test
    // adds; `pins`: the switch's pin lines on S, OUT and ground.
    bool make(const std::string& properties, const std::string& parts, const std::string& nets)
    {
        return load(netlisttext(properties,
            parts
                + "VS,VSOURCE,10,PRIMITIVE=ANALOG\nRL,RESISTOR,1k,PRIMITIVE=ANALOG\n"
                  "P1,APROBE,OUT,PRIMITIVE=ANALOG,PARTITION=RUN,OUTTOL=0\n",
            netblock("S", "VS,PS,+\n" + pins["S"]) + netblock("OUT", "RL,PS,1\nP1,PS,1\n" + pins["OUT"])
                + nets + netblock("GND", "VS,PS,-\nRL,PS,2\nGND,PT,GND\n" + pins["GND"])));
    }

    // A voltage-controlled switch whose control P is the net C, driven by the source part VC (to
    // ground) and read by the probe's pin line if any, N ground.
    bool voltageswitch(const std::string& properties, const std::string& source, const char* row = "VSWITCH",
        const std::string& run = "SIMTYPE=OP\nPARTITION=RUN\n", const std::string& probe = "")
    {
        pins = { { "S", "S1,PS,+\n" }, { "OUT", "S1,PS,-\n" }, { "GND", "S1,PS,N\n" } };
        return make(run, std::string("S1,") + row + ",,PRIMITIVE=ANALOG," + properties + "\n" + source + "\n",
            netblock("C", "S1,PS,P\nVC,PS,*\n" + probe));
    }

    // The analysis run: OUT at every point.
    std::map<double, double> out()
    {
        EXPECT_EQ(analysis->run(1), 0) << log();
        analysis->finish();
        return samples(recorded("RUN"), "P1");
    }

    // OUT of the operating point.
    double operatingout()
    {
        std::map<double, double> points = out();
        return points.empty() ? NAN : points.begin()->second;
    }

    std::map<std::string, std::string> pins;
};

TEST_F(SwitchEngineTest, VoltageSwitchMovesLinearlyFromRoffToRonAcrossItsBand)
{
    const struct {
        const char* properties;
        const char* control;
        double resistance;
    } cases[] = {
        { "", "-1", 1e6 }, { "", "0", 1e6 }, { "", "0.25", 750000.25 }, { "", "1", 1 }, { "", "3", 1 },
        { "RON=10,ROFF=1k,VON=2,VOFF=1", "1.5", 505 }, { "VSW=2", "2", 1e6 }, // one threshold: off at it...
        { "VSW=2", "2.001", 1 }, // ...on above it
        { "ROFF=1e15", "0", 1e12 }, // conductances stay at or above GMIN
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(voltageswitch(c.properties, std::string("VC,VDC!,") + c.control + ",PRIMITIVE=ANALOG"))
            << log();
        EXPECT_NEAR(operatingout() / loaded(c.resistance), 1, 1e-9) << c.properties << " at " << c.control;
    }
    // The switch runs on the interface device's twin of its row.
    EXPECT_STREQ(circuit->findcomponent("S1")->row->name, "VCR");
    EXPECT_THAT(lines("#W:"),
        ElementsAre("#W:VON <= VOFF not allowed in VSWITCH", "#W:VON <= VOFF not allowed in VSWITCH"));
}

TEST_F(SwitchEngineTest, VoltageSwitchClosesWhenItsControlRampPassesTheThreshold)
{
    // The control rises 2 V a millisecond: past 1 V at half a millisecond.
    ASSERT_TRUE(voltageswitch("VSW=1", "VC,VPULSE,,PRIMITIVE=ANALOG,V1=0,V2=2,TD=0,TR=1m,TF=1m,PW=1,PER=3",
        "VCR", transient("1m", "100")))
        << log();
    std::map<double, double> points = out();
    ASSERT_GT(points.size(), 100u);
    double closed = -1;
    for (const auto& [time, value] : points) {
        if (closed < 0 && value > 5)
            closed = time;
        EXPECT_NEAR(value, closed < 0 ? loaded(1e6) : loaded(1), 1e-6) << time;
    }
    EXPECT_GT(closed, 0.5e-3);
    EXPECT_LE(closed, 0.5e-3 + 1e-5 * (1 + 1e-9));
}

TEST_F(SwitchEngineTest, ControlJumpingTheBandWithinAStepLongerThanTtolCutsTheNextToAQuarter)
{
    // A sine of 1 kV at 1 kHz crosses the band in microseconds, at most a thirtieth of its period a
    // step: each zero crossing is jumped in one step, unless the band is wider than a step goes.
    const struct {
        const char* properties;
        double off;
        double on;
        bool cut;
    } cases[] = {
        { "TTOL=1u", 0, 1, true },
        { "TTOL=1u,VOFF=-150,VON=150", -150, 150, false }, // every step starts or ends inside the band
        { "TTOL=2m", 0, 1, false }, // the step is not longer than TTOL
        { "TTOL=0", 0, 1, false }, // no step control
        { "TTOL=-1", 0, 1, true }, // any TTOL but 0
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(voltageswitch(c.properties,
            "VC,VSINE!,,PRIMITIVE=ANALOG,VA=1000,FREQ=1k\nP2,APROBE,C,PRIMITIVE=ANALOG,PARTITION=RUN,OUTTOL="
            "0",
            "VSWITCH", transient("1.2m", "10"), "P2,PS,1\n"))
            << log();
        std::map<double, double> points = out();
        std::map<double, double> control = samples(recorded("RUN"), "P2");
        ASSERT_EQ(points.size(), control.size());
        int jumps = 0;
        for (auto at = control.begin(); std::next(at, 2) != control.end(); ++at) {
            auto [start, before] = *at;
            auto [end, now] = *std::next(at);
            if (!((before < c.off && now > c.on) || (before > c.on && now < c.off)))
                continue;
            ++jumps;
            double next = std::next(at, 2)->first - end;
            if (c.cut)
                EXPECT_LE(next, 0.25 * (end - start) * (1 + 1e-9)) << c.properties << " after " << end;
            else
                EXPECT_GT(next, 0.25 * (end - start)) << c.properties << " after " << end;
        }
        EXPECT_EQ(jumps > 0, c.off == 0) << c.properties;
    }
}

TEST_F(SwitchEngineTest, PropertiesOutOfRangeAreWarnedAbout)
{
    ASSERT_TRUE(voltageswitch("RON=0,ROFF=-1,VON=1,VOFF=1", "VC,VDC!,0,PRIMITIVE=ANALOG")) << log();
    EXPECT_THAT(lines("#W:"),
        ElementsAre("#W:VON <= VOFF not allowed in VSWITCH", "#W:RON must be > 0 for VSWITCH",
            "#W:ROFF must be > 0 for VSWITCH"));
}

TEST_F(SwitchEngineTest, HysteresisSwitchIsTheEnginesOwnSwitchWithThePartsParameters)
{
    ASSERT_TRUE(voltageswitch("VT=2.5,VH=0.5,RON=2", "VC,VDC!,0,PRIMITIVE=ANALOG", "VCR")) << log();
    auto* sw = model<VSWITCH>("S1");
    ASSERT_TRUE(sw->hysteresismode);
    // Its model is named after the part.
    int32_t type = -1;
    IFmodel* found = nullptr;
    ASSERT_EQ(spicesimulator->findModel(circuit->spice, &type, &found, const_cast<char*>("S1")), 0);
    EXPECT_EQ(found, sw->spicemodel);
    std::string text = log();
    for (const char* line : { "vt = 2.5\n", "vh = 0.5\n", "ron = 2\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_EQ(text.find("roff ="), std::string::npos) << text;
    // Above VT + VH it is on.
    ASSERT_TRUE(voltageswitch("VT=2.5,VH=0.5,RON=2", "VC,VDC!,3.5,PRIMITIVE=ANALOG", "VCR")) << log();
    EXPECT_NEAR(operatingout() / loaded(2), 1, 1e-6);
}

class CurrentSwitchEngineTest : public SwitchEngineTest {
protected:
    // A current switch U1_W1 with its probe U1_I1 between IN (1 V) and M, and M to ground through
    // `sense` ohms.
    bool currentswitch(const std::string& properties, const char* sense)
    {
        pins = { { "S", "U1_W1,PS,+\n" }, { "OUT", "U1_W1,PS,-\n" }, { "GND", "RM,PS,2\n" } };
        return make("SIMTYPE=OP\nPARTITION=RUN\n",
            "U1_W1,CSWITCH,,PRIMITIVE=ANALOG," + properties
                + "\nU1_I1,IPROBE,,PRIMITIVE=ANALOG\nVIN,VDC!,1,PRIMITIVE=ANALOG\nRM,RESISTOR," + sense
                + ",PRIMITIVE=ANALOG\n",
            netblock("IN", "VIN,PS,*\nU1_I1,PS,+\n") + netblock("M", "U1_I1,PS,-\nRM,PS,1\n"));
    }
};

TEST_F(CurrentSwitchEngineTest, ProbesCurrentSetsTheResistance)
{
    const struct {
        const char* properties;
        const char* sense;
        double resistance;
    } cases[] = {
        { "PROBE=I1", "10k", 900000.1 }, // 0.1 mA of the 1 mA band
        { "PROBE=I1", "500", 1 }, // 2 mA: on
        { "PROBE=I1,ISW=1.5m", "1000", 1e6 },
        { "PROBE=I1,ISW=1.5m", "500", 1 },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(currentswitch(c.properties, c.sense)) << log();
        EXPECT_NEAR(operatingout() / loaded(c.resistance), 1, 1e-9) << c.properties << " " << c.sense;
    }
    EXPECT_EQ(model<CSWITCH>("U1_W1")->probe, circuit->findcomponent("U1_I1"));
}

TEST_F(CurrentSwitchEngineTest, ProbeThatCannotControlIsWarnedAbout)
{
    const struct {
        const char* properties;
        const char* warning;
    } cases[] = {
        { "", "#W:Current probe not specified for CSWITCH." },
        { "PROBE=I9", "#W:Probe U1_I9 not found." },
        { "PROBE=W1", "#W:Probe U1_W1 is not a current probe or voltage source." },
        { "PROBE=I1,ION=0", "#W:ION <= IOFF not allowed in CSWITCH." },
    };
    for (const auto& c : cases) {
        size_t before = lines("#W:").size();
        currentswitch(c.properties, "1000");
        std::vector<std::string> warnings = lines("#W:");
        warnings.erase(warnings.begin(), warnings.begin() + static_cast<long>(before));
        EXPECT_THAT(warnings, ElementsAre(c.warning)) << c.properties;
    }
}

class DigitalSwitchEngineTest : public SwitchEngineTest {
protected:
    // A digitally controlled switch from S to OUT whose EN is the net EN, driven by the digital
    // generators given (each on its pin line "*").
    bool digitalswitch(
        const std::string& run, const std::string& properties, const std::vector<std::string>& drivers)
    {
        pins = { { "S", "S1,PS,A\n" }, { "OUT", "S1,PS,B\n" }, { "GND", "" } };
        DIGITALDRIVERS en(drivers);
        return make("TRACE_NETTYPES=2\n" + run,
            "S1,DSWITCH,,PRIMITIVE=ANALOG," + properties + "\n" + en.parts,
            netblock("EN", "S1,IP,EN\n" + en.pins));
    }

    // The switch's conductance from OUT.
    static double conductance(double out) { return out / (1000 * (10 - out)); }
};

TEST_F(DigitalSwitchEngineTest, ConductanceRampsOverTonAfterEnableRises)
{
    ASSERT_TRUE(digitalswitch(transient("4m", "40"), "TON=1m,TOFF=0.5m", { "INIT=SLO,PEDGE=1m" })) << log();
    std::map<double, double> points = out();
    ASSERT_GT(points.size(), 40u);
    for (const auto& [time, value] : points) {
        double expected = std::clamp((time - 1e-3) / 1e-3, 0.0, 1.0);
        if (expected > 0)
            EXPECT_NEAR(value / loaded(1 / expected), 1, 1e-9) << time;
        else
            EXPECT_NEAR(value, 0, 1e-9) << time;
    }
    // The end of the ramp was a time point of its own.
    auto end = points.lower_bound(2e-3 * (1 - 1e-12));
    EXPECT_TRUE(end != points.end() && end->first <= 2e-3 * (1 + 1e-12));
    EXPECT_THAT(lines("#T:Switch"), ElementsAre("#T:Switch S1 connecting {N:S} and {N:OUT} is analog."));
}

TEST_F(DigitalSwitchEngineTest, OperatingPointTakesTheStateAtOnceAndUndefinedGoesHalfWay)
{
    const struct {
        const char* properties;
        std::vector<std::string> drivers;
        double conductance;
    } cases[] = {
        { "TON=1m", { "INIT=SHI,COUNT=0" }, 1 },
        { "TON=1m", { "INIT=WLO,COUNT=0" }, 0 },
        { "RON=4,ROFF=1k", { "INIT=WHI,COUNT=0" }, 0.25 },
        { "RON=4,ROFF=1k", { "INIT=SLO,COUNT=0" }, 1e-3 },
        { "RON=4,ROFF=1k", { "INIT=SHI,COUNT=0", "INIT=SLO,COUNT=0" },
            (0.25 + 1e-3) / 2 }, // from the OFF target at the start
        { "RON=OFF,ROFF=1", { "INIT=SHI,COUNT=0" }, 0 },
        { "RON=0", { "INIT=SHI,COUNT=0" }, 1000 },
    };
    // The generators hold their initial states (no slots).
    for (const auto& c : cases) {
        ASSERT_TRUE(digitalswitch("SIMTYPE=OP\nPARTITION=RUN\n", c.properties, c.drivers)) << log();
        out();
        EXPECT_DOUBLE_EQ(model<DSWITCH>("S1")->present, c.conductance) << c.properties << " " << c.drivers[0];
    }
    EXPECT_THAT(lines("#W:"), ElementsAre("#W:Value of 0 for RON not allowed in DSWITCH."));
}

TEST_F(DigitalSwitchEngineTest, SwitchWithoutTimesSwitchesAtOnceAndUndefinedMovesHalfWay)
{
    // EN: strong low, from 1 ms strong high, from 2 ms strong low, from 3 ms the two weak drives
    // against each other (undefined).
    ASSERT_TRUE(digitalswitch(transient("5m", "50"), "RON=1",
        { "INIT=SLO,START=1m,WIDTH=1m,COUNT=4,PATTERN=HLhh",
            "INIT=FLOAT,START=1m,WIDTH=1m,COUNT=4,PATTERN=xxll" }))
        << log();
    std::map<double, double> points = out();
    // Half-way between the on conductance and the low target.
    const double expected[] = { 0, 1, 0, 0.5, 0.5 };
    for (int i = 0; i < 5; ++i) {
        double t = (i + 0.5) * 1e-3;
        EXPECT_NEAR(conductance(valueat(recorded("RUN"), "P1", t)), expected[i], 1e-9) << t;
    }
}

TEST_F(DigitalSwitchEngineTest, NetsDecideTheSideOfAPassiveSwitch)
{
    const struct {
        const char* primitive;
        const char* extra; // a part on A
        bool analog;
    } cases[] = {
        { "ANALOG", "", true },
        { "DIGITAL", "R1,RESISTOR,1k,PRIMITIVE=ANALOG\n", false },
        { "PASSIVE", "R1,RESISTOR,1k,PRIMITIVE=ANALOG\n", true },
        { "PASSIVE", "", false },
    };
    for (const auto& c : cases) {
        std::string extra = c.extra;
        ASSERT_TRUE(load(netlisttext("SIMTYPE=TRANSIENT\nPARTITION=RUN\nTRACE_NETTYPES=2\n",
            std::string("S1,DSWITCH,,PRIMITIVE=\"") + c.primitive + ",DSWITCH\"\n" + extra,
            netblock("A", "S1,PS,A\n" + std::string(extra.empty() ? "" : "R1,PS,1\n"))
                + netblock("B", "S1,PS,B\n") + netblock("EN", "S1,IP,EN\n"))))
            << log();
        auto* sw = model<DSWITCH>("S1");
        ASSERT_NE(sw, nullptr) << log();
        EXPECT_EQ(sw->spiceinstance != nullptr, c.analog) << c.primitive << " " << c.extra;
        EXPECT_EQ(lines("#T:Switch").back(),
            std::string("#T:Switch S1 connecting {N:A} and {N:B} is ") + (c.analog ? "analog." : "digital."));
    }
}

} // namespace
