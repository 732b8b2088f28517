// The battery and the power interface against the real engines.
#include "simulator/kernel/tests/engines/realrun.h"

#include "simulator/models/builtin/supply.h"

#include <gmock/gmock.h>

#include <string>

namespace {

class SupplyEngineTest : public RealRunTest { };

// The 9 V battery feeds a load from P to ground, so P shows how much the internal resistance
// drops. For example, RINT=1 into 8 ohms gives 9 * 8 / 9 = 8 V.
TEST_F(SupplyEngineTest, BatteryDropsItsInternalResistanceUnderLoad)
{
    // Each case has the battery's extra property text, the load resistance in ohms and the
    // expected voltage at P.
    const struct {
        const char* properties;
        const char* load;
        double expected;
    } cases[] = {
        { "RINT=1", "8", 8 }, // 9 V into 1 + 8 ohms
        { "RINT=0.5", "1e12", 9 }, // unloaded
        { "RINT=0", "1", 9 }, // ideal at any load
        { "", "2", 9 }, // RINT absent: ideal
        { "RINT=2*R", "4", 6 }, // an expression over the circuit's variables
    };
    for (const auto& c : cases) {
        // The PROPERTIES block defines R=1, so RINT=2*R evaluates to 2 ohms, giving 9 * 4 / (2 +
        // 4) = 6 V.
        ASSERT_TRUE(build(std::string("TAVI\n\n:Battery\n*PROPERTIES,1\nR=1\n*PARTLIST,2\n")
            + "B1,BATTERY,9,PRIMITIVE=ANALOG," + c.properties + "\nRL,RESISTOR," + c.load
            + ",PRIMITIVE=ANALOG\n*NETLIST,2\nP,2\nB1,PS,+\nRL,PS,1\n\nGND,3\nB1,PS,-\nRL,PS,2\nGND,PT,"
              "GND\n\n"))
            << log();
        // The case's property text is appended so a failure names the case.
        EXPECT_NEAR(operatingpoint()["P"], c.expected, 1e-9) << c.properties;
        // An ideal battery has no resistance cell at all.
        EXPECT_EQ(model<BATTERY>("B1")->resistance == nullptr, model<BATTERY>("B1")->rint == 0)
            << c.properties;
    }
    // None of the cases, including RINT=0 and no RINT at all, may produce a warning.
    EXPECT_EQ(log().find("#W:"), std::string::npos) << log();
}

TEST_F(SupplyEngineTest, BatteryWithOnePinDrivesItAgainstGround)
{
    // The battery's minus pin appears in no net, yet 1.5 V through 1 ohm into 2 ohms gives 1.5 * 2
    // / 3 = 1.0 V at P, so the missing pin behaves as ground.
    ASSERT_TRUE(build("TAVI\n\n:Battery\n*PARTLIST,2\nB1,BATTERY,1.5,PRIMITIVE=ANALOG,RINT=1\n"
                      "RL,RESISTOR,2,PRIMITIVE=ANALOG\n*NETLIST,2\nP,2\nB1,PS,+\nRL,PS,1\n\nGND,2\nRL,PS,2\n"
                      "GND,PT,GND\n\n"))
        << log();
    EXPECT_NEAR(operatingpoint()["P"], 1.0, 1e-9);
}

TEST_F(SupplyEngineTest, PowerInterfaceIsANortonSourceOfItsVoltage)
{
    // The interface drives N from its voltage through its resistance, while V1 feeds N 1 V through
    // R1 (1k). N therefore settles at the weighted mean of the two sources. For example, 3 V
    // through 1k against 1 V through 1k gives 2 V.
    const struct {
        const char* properties;
        double expected; // at N, fed 1 V through 1k
    } cases[] = {
        { "VOLTAGE=5", 5 * 1000 / 1000.001 + 1 * 0.001 / 1000.001 }, // 1 milliohm by default
        { "VOLTAGE=0", 0.5 }, // 1000 ohms by default at 0 V
        { "VOLTAGE=3,RINT=1k", 2 }, { "VOLTAGE=0,RINT=0", 1 }, // stamps nothing
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(
            build(std::string("TAVI\n\n:Power\n*PARTLIST,3\nPS1_POWER,X,,PRIMITIVE=POWER,") + c.properties
                + "\nV1,VSOURCE,1,PRIMITIVE=ANALOG\nR1,RESISTOR,1k,PRIMITIVE=ANALOG\n*NETLIST,3\n"
                  "IN,2\nV1,PS,+\nR1,PS,1\n\nN,2\nR1,PS,2\nPS1_POWER,PP,V+\n\n"
                  "GND,3\nV1,PS,-\nPS1_POWER,PP,V-\nGND,PT,GND\n\n"))
            << log();
        EXPECT_NEAR(operatingpoint()["N"], c.expected, 1e-9) << c.properties;
    }
    COMPONENT* self = nullptr;
    // This is checked on the last circuit built by the loop: powerinterface returns 1 and hands
    // back the interface's own component.
    EXPECT_EQ(model<PWRITF>("PS1_POWER")->powerinterface(&self), 1);
    EXPECT_EQ(self, circuit->findcomponent("PS1_POWER"));
}

TEST_F(SupplyEngineTest, PowerInterfaceWithoutTwoPinsStaysUnconnected)
{
    // Only V+ is wired and V- is in no net.
    ASSERT_TRUE(build("TAVI\n\n:Power\n*PARTLIST,2\nPS1_POWER,X,,PRIMITIVE=POWER,VOLTAGE=5\n"
                      "R1,RESISTOR,1k,PRIMITIVE=ANALOG\n*NETLIST,2\nN,2\nPS1_POWER,PP,V+\nR1,PS,1\n\n"
                      "GND,2\nR1,PS,2\nGND,PT,GND\n\n"))
        << log();
    EXPECT_THAT(log(),
        testing::HasSubstr("#W:V+/V- pins not specified for power interface - check ITFMOD properties.\n"));
    // After the warning no node is kept for the interface.
    EXPECT_TRUE(model<PWRITF>("PS1_POWER")->nodes.empty());
}

} // namespace
