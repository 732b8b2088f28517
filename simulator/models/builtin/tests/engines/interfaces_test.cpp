// The interface objects of mixed nets against the real engines: the states an ADC gives the digital
// net for the voltage it reads, and the voltage a DAC drives for the states of its net.
#include "simulator/kernel/tests/engines/realrun.h"

#include "simulator/models/builtin/adc.h"
#include "simulator/models/builtin/dac.h"
#include "simulator/models/builtin/supply.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A transient to tstop in steps of at most tstop / steps.
std::string transient(const char* tstop, const char* steps)
{
    return std::string("SIMTYPE=TRANSIENT\nPARTITION=RUN\nTSTOP=") + tstop + "\nNUMSTEPS=" + steps + "\n";
}

class AdcEngineTest : public RealRunTest {
protected:
    // An ADC U1 reading IN, driven by the source VIN (its part line, pin "*") and probed by P3, into
    // the digital net DIG probed by P2; without a supply its span is VOLTAGE. `run`: lines of
    // netlist properties; `innet`: the properties of IN.
    bool make(const std::string& run, const std::string& source, const std::string& innet = "")
    {
        return load(netlisttext(run,
            "U1,ADC,,PRIMITIVE=ANALOG\n" + source
                + "\nP2,DPROBE,DIG,PRIMITIVE=ANALOG,PARTITION=RUN\n"
                  "P3,APROBE,IN,PRIMITIVE=ANALOG,PARTITION=RUN,OUTTOL=0\n",
            netblock("IN", "U1,PS,A\nVIN,PS,*\nP3,PS,1\n", innet) + netblock("DIG", "U1,OP,D\nP2,PS,1\n")));
    }

    // Runs the analysis: the states of DIG by time.
    std::map<double, uint32_t> run()
    {
        EXPECT_EQ(analysis->run(1), 0) << log();
        analysis->finish();
        return states(recorded("RUN"), "P2");
    }

    // The state DIG holds at t.
    static uint32_t at(const std::map<double, uint32_t>& dig, double t)
    {
        auto after = dig.upper_bound(t);
        return after == dig.begin() ? 0xFFFF : std::prev(after)->second;
    }
};

TEST_F(AdcEngineTest, SwitchesAtSeventyAndThirtyPercentWithTenPercentHysteresis)
{
    // The input moves in straight lines through these voltages, one a millisecond.
    ASSERT_TRUE(make(transient("8.5m", "85"),
        "VIN,VPWLIN!,,PRIMITIVE=ANALOG,V0=0,V1m=1.9,V2m=2.5,V3m=3.4,V4m=3.5,V5m=3.1,V6m=2.9,V7m=1.6,V8m=1.5"))
        << log();
    ADC* adc = model<ADC>("U1");
    ASSERT_NE(adc, nullptr);
    EXPECT_FALSE(adc->supplypins);
    std::map<double, uint32_t> dig = run();
    const STATE expected[] = { ADC::LOW, ADC::LOW, ADC::UNDEFINED, ADC::UNDEFINED, ADC::HIGH, ADC::HIGH,
        ADC::UNDEFINED, ADC::UNDEFINED, ADC::LOW };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(at(dig, i * 1e-3 + 1e-6), expected[i]) << i << " ms";
}

TEST_F(AdcEngineTest, TransitionsArriveWhenTheInputCrossedTheThresholds)
{
    // From 1 V to 4 V over a millisecond: low is left at 2 V, high reached at 3.5 V, half a
    // millisecond apart: through the undefined state.
    ASSERT_TRUE(make(transient("1m", "10"), "VIN,VPWLIN!,,PRIMITIVE=ANALOG,V0=1,V1m=4")) << log();
    std::map<double, uint32_t> dig = run();
    EXPECT_EQ(at(dig, 1e-3 / 3 - 1e-9), ADC::LOW);
    EXPECT_EQ(at(dig, 1e-3 / 3 + 1e-9), ADC::UNDEFINED);
    EXPECT_EQ(at(dig, 1e-3 * 2.5 / 3 - 1e-9), ADC::UNDEFINED);
    EXPECT_EQ(at(dig, 1e-3 * 2.5 / 3 + 1e-9), ADC::HIGH);
}

TEST_F(AdcEngineTest, CrossingBothThresholdsWithinTenLeastStepsGoesStraightToTheOtherState)
{
    // A cosine of 100 kV at 1 kHz passes between the thresholds in 2.4 ns, within one step of the
    // run (at most a thirtieth of the period) and within ten of its least steps (16 ns). No TTOL,
    // so that the ADC asks for no time points between the two crossings.
    ASSERT_TRUE(
        make(transient("2m", "2") + "TTOL=0\n", "VIN,VSINE!,,PRIMITIVE=ANALOG,VA=1e5,FREQ=1k,PHASE=90"))
        << log();
    std::map<double, uint32_t> dig = run();
    std::vector<uint32_t> changes;
    for (const auto& [time, state] : dig)
        if (changes.empty() || changes.back() != state)
            changes.push_back(state);
    EXPECT_THAT(changes, ElementsAre(ADC::HIGH, ADC::LOW, ADC::HIGH, ADC::LOW, ADC::HIGH));
}

TEST_F(AdcEngineTest, CrossingsWellInsideAStepAskForTimePointsWithinTtol)
{
    const struct {
        const char* properties;
        std::string innet;
        double ttol;
    } cases[] = {
        { "TTOL=1u\n", "", 10e-6 }, // ten times the circuit's TTOL
        { "TTOL=1u\n", ",TTOL=20u", 20e-6 }, // the input net's own
        { "", "", 0 },
    };
    for (const auto& c : cases) {
        // From 1 V to 4 V over 2 ms in steps of up to 1 ms: high is crossed at 1.67 ms.
        ASSERT_TRUE(
            make(transient("2m", "2") + c.properties, "VIN,VPWLIN!,,PRIMITIVE=ANALOG,V0=1,V2m=4", c.innet))
            << log();
        EXPECT_DOUBLE_EQ(model<ADC>("U1")->ttol, c.ttol) << c.innet;
        run();
        std::map<double, double> in = samples(recorded("RUN"), "P3");
        double arrival = 2e-3 * 2.5 / 3;
        auto after = in.lower_bound(arrival);
        ASSERT_NE(after, in.end());
        if (c.ttol == 0)
            EXPECT_GT(after->first - arrival, 20e-6) << "a point asked for at " << after->first;
        else
            EXPECT_LE(after->first - arrival, c.ttol) << c.properties << c.innet;
    }
}

TEST_F(AdcEngineTest, InputOnAPowerRailGivesPowerStates)
{
    ASSERT_TRUE(
        build(netlisttext("TRACE_ITFMODS=2\n", "U1,ADC,,PRIMITIVE=ANALOG\nR1,RESISTOR,1k,PRIMITIVE=ANALOG\n",
            netblock("VCC", "U1,PS,A\nR1,PS,1\nVCC,PT,VCC\n") + netblock("X", "R1,PS,2\n")
                + netblock("DIG", "U1,OP,D\n"))))
        << log();
    auto* adc = model<ADC>("U1");
    EXPECT_EQ(adc->high, STATE_PHI);
    EXPECT_EQ(adc->low, STATE_PLO);
    EXPECT_EQ(adc->undefined, STATE_PUD);
    EXPECT_THAT(lines("#T:Input"), ElementsAre("#T:Input of ADC 'U1' is connected to power rail {N:VCC}"));
}

// An ADC U1 of those properties reading IN, with its supply pins on P (that many volts) and ground.
std::string suppliedadc(const std::string& properties, const char* supply)
{
    return netlisttext("",
        "U1,ADC,,PRIMITIVE=ANALOG," + properties + "\nVP,VSOURCE," + supply + ",PRIMITIVE=ANALOG\n",
        netblock("IN", "U1,PS,A\n") + netblock("P", "U1,PP,V+\nVP,PS,+\n")
            + netblock("GND", "U1,PP,V-\nVP,PS,-\nGND,PT,GND\n") + netblock("DIG", "U1,OP,D\n"));
}

TEST_F(AdcEngineTest, LevelsInVoltsOrPercentOfTheSupplyPins)
{
    const struct {
        const char* properties;
        double low;
        double high;
    } cases[] = {
        { "", 0.3 * 3.3, 0.7 * 3.3 }, { "VTL=20%,VTH=80%", 0.2 * 3.3, 0.8 * 3.3 },
        { "VTL=0.8,VTH=2", 0.8, 2 },
        { "VTL=1+1,VHL=50%", 2, 3.3 * 0.7 }, // the hysteresis of an absolute level is in volts too
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(build(suppliedadc(c.properties, "3.3"))) << log();
        // The parts read their properties, as before a run.
        circuit->setsweepvalue("", 0);
        auto* adc = model<ADC>("U1");
        ASSERT_TRUE(adc->supplypins);
        EXPECT_NEAR(adc->vtl.volts(3.3), c.low, 1e-12) << c.properties;
        EXPECT_NEAR(adc->vth.volts(3.3), c.high, 1e-12) << c.properties;
    }
    EXPECT_TRUE(model<ADC>("U1")->vhl.absolute);
}

TEST_F(AdcEngineTest, PullResistorsLoadTheInput)
{
    // 4 V over 1k and 3k; the input also leaks 10 nS to ground in the engine (as RPOS alone shows:
    // 3.99996 V), which the divider of 750 ohms turns into 22.5 uV.
    ASSERT_TRUE(build(suppliedadc("RPOS=1k,RNEG=3k", "4"))) << log();
    EXPECT_NEAR(operatingpoint()["IN"], 3.0 / (1 + 750 * 1e-8), 1e-9);
}

class DacEngineTest : public RealRunTest {
protected:
    // A DAC U1 of those properties driving OUT (probed by P1, loaded by `resistance` to X at 0 V)
    // from the digital net DIG, which the digital generators given drive.
    bool make(const std::string& run, const std::string& properties, const std::vector<std::string>& drivers,
        const char* resistance = "1e6")
    {
        DIGITALDRIVERS dig(drivers);
        return load(netlisttext(run,
            "U1,DAC,,PRIMITIVE=ANALOG," + properties + "\nRL,RESISTOR," + resistance
                + ",PRIMITIVE=ANALOG\nVX,VSOURCE,0,PRIMITIVE=ANALOG\n"
                  "P1,APROBE,OUT,PRIMITIVE=ANALOG,PARTITION=RUN,OUTTOL=0\n"
                + dig.parts,
            netblock("OUT", "U1,PS,A\nRL,PS,1\nP1,PS,1\n") + netblock("X", "U1,PP,V-\nRL,PS,2\nVX,PS,+\n")
                + netblock("GND", "VX,PS,-\nGND,PT,GND\n") + netblock("DIG", "U1,IP,D\n" + dig.pins)));
    }

    // Runs the analysis: OUT by time.
    std::map<double, double> out()
    {
        EXPECT_EQ(analysis->run(1), 0) << log();
        analysis->finish();
        return samples(recorded("RUN"), "P1");
    }
};

TEST_F(DacEngineTest, OperatingPointDrivesTheStateAtOnce)
{
    // The generators hold their initial states (no slots); two against each other give the
    // undefined state of their strength.
    const std::string SHI = "INIT=SHI,COUNT=0";
    const std::string SLO = "INIT=SLO,COUNT=0";
    const std::string WHI = "INIT=WHI,COUNT=0";
    const std::string WLO = "INIT=WLO,COUNT=0";
    const struct {
        const char* properties;
        std::vector<std::string> drivers;
        const char* load;
        double expected;
    } cases[] = {
        { "", { SHI }, "1e6", 5 * 1e6 / (1e6 + 1) }, { "", { SLO }, "1e6", 0 },
        { "", { WHI, WLO }, "1e6", 2.5 * 1e6 / (1e6 + 1) }, { "RSHI=10,RWHI=100", { SHI }, "10", 2.5 },
        { "RSHI=10,RWHI=100", { WHI }, "10", 5.0 * 10 / 110 },
        { "VOLTAGE=3.3,VLO=10%", { SLO }, "1e12", 0.33 }, { "VUD=20%", { SHI, SLO }, "1e12", 1 },
        { "", { "INIT=FLOAT,COUNT=0" }, "1e8", 0 }, // floating from the start: 0 V through RTS
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(make("SIMTYPE=OP\nPARTITION=RUN\n", c.properties, c.drivers, c.load)) << log();
        std::map<double, double> points = out();
        ASSERT_FALSE(points.empty());
        EXPECT_NEAR(points.begin()->second, c.expected, 1e-9) << c.properties << " " << c.drivers[0];
    }
}

TEST_F(DacEngineTest, HalfTheSwingTakesHalfTheRiseTime)
{
    // DIG: undefined (strong against strong), from 1 us strong high, from 3 us strong low.
    ASSERT_TRUE(make(transient("5u", "20"), "TRISE=1u,TFALL=2u",
        { "INIT=SHI,START=3u,WIDTH=5u,COUNT=1,PATTERN=L", "INIT=SLO,START=1u,WIDTH=10u,COUNT=1,PATTERN=x" },
        "1e12"))
        << log();
    std::map<double, double> points = out();
    PARTITION* results = recorded("RUN");
    const struct {
        double time;
        double volts;
    } expected[] = {
        { 1e-6, 2.5 },
        { 1.25e-6, 3.75 },
        { 1.5e-6, 5 }, // 2.5 V of the 5 V swing: TRISE / 2
        { 2e-6, 5 },
        { 3.5e-6, 3.75 }, // the whole swing down in TFALL
        { 5e-6, 0 },
    };
    for (const auto& e : expected)
        EXPECT_NEAR(valueat(results, "P1", e.time), e.volts, 1e-9) << e.time;
    // The edge's end was a time point of its own.
    auto edge = points.lower_bound(1.5e-6 - 1e-15);
    EXPECT_TRUE(edge != points.end() && edge->first < 1.5e-6 + 1e-15);
}

TEST_F(DacEngineTest, ExponentialEdgesApproachTheTarget)
{
    ASSERT_TRUE(make(transient("2u", "8"), "TRISE=1u,RAMP=EXP", { "INIT=SLO,PEDGE=0.5u" })) << log();
    std::map<double, double> points = out();
    ASSERT_GT(points.size(), 8u);
    for (const auto& [t, v] : points)
        if (t > 0.5e-6) {
            EXPECT_NEAR(v / (1e6 / (1e6 + 1)), 5 * (1 - std::exp(-(t - 0.5e-6) / 1e-6)), 1e-9) << t;
        }
}

TEST_F(DacEngineTest, FloatingOutputKeepsItsVoltageBehindRts)
{
    ASSERT_TRUE(
        make(transient("3u", "6"), "TTS=1n", { "INIT=SHI,START=1u,WIDTH=10u,COUNT=1,PATTERN=x" }, "1e8"))
        << log();
    std::map<double, double> points = out();
    ASSERT_FALSE(points.empty());
    // Half of the last 5 V across the 1e8 load behind 1e8.
    EXPECT_NEAR(points.rbegin()->second, 2.5, 1e-6);
}

TEST_F(DacEngineTest, LinkOfTheEngineIsKeptAndThePowerInterfaceWithIt)
{
    // IN and OUT go to ground through 1k.
    ASSERT_TRUE(load(netlisttext("SIMTYPE=OP\nPARTITION=RUN\nTRACE_ITFMODS=2\n",
        "U1_PWR,X,,PRIMITIVE=POWER,VOLTAGE=3.3\nU1_U2,INVERTER,,PRIMITIVE=DIGITAL\nR1,RESISTOR,1k,PRIMITIVE="
        "ANALOG\n"
        "R2,RESISTOR,1k,PRIMITIVE=ANALOG\nP1,APROBE,OUT,PRIMITIVE=ANALOG,PARTITION=RUN\n",
        netblock("V3", "U1_PWR,PP,V+\n+3.3,PT,+3.3\n")
            + netblock("GND", "U1_PWR,PP,V-\nR1,PS,2\nR2,PS,2\nGND,PT,GND\n")
            + netblock("IN", "U1_U2,IP,A\nR1,PS,1\n") + netblock("OUT", "U1_U2,OP,Q\nR2,PS,1\nP1,PS,1\n"))))
        << log();
    auto* dac = model<DAC>("U1_U2_DAC#0000");
    auto* adc = model<ADC>("U1_U2_ADC#0000");
    ASSERT_TRUE(dac && adc) << log();
    EXPECT_EQ(dac->power, circuit->findcomponent("U1_PWR"));
    EXPECT_EQ(adc->power, circuit->findcomponent("U1_PWR"));
    EXPECT_TRUE(dac->supplypins && adc->supplypins);
    std::string text = log();
    EXPECT_THAT(text, HasSubstr("#T:ADC U1_U2_ADC#0000 Using power interface: U1_PWR\n"));
    EXPECT_THAT(text, HasSubstr("#T:DAC U1_U2_DAC#0000 Using power interface: U1_PWR\n"));
    EXPECT_THAT(text,
        HasSubstr("#T:DAC U1_U2_DAC#0000  RSHI=1, RSLO=1, RWHI=1, RWLO=1, RTS=1e+08, "
                  "TRISE=1e-09, TFALL=1e-09, TTS=1e-09\n"));
    // The DAC drives what its own part gives: the inverter of a low input drives the supply
    // through RSHI.
    ASSERT_EQ(analysis->run(1), 0) << log();
    analysis->finish();
    EXPECT_NEAR(valueat(recorded("RUN"), "P1", 0), 3.3 * 1000 / 1001, 1e-9);
}

} // namespace
