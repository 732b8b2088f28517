/*
 * Tests the checks made on drawn pins before a device is built, and the text a new device gets.
 * `pinsof` turns plain pin specs into heap `PIN` objects on the fixture's pin symbols.
 * `checkpins`, `deviceorigin` and `makedevicetext` are each fed such input and compared with an
 * expected result, and `pinfaultreport` is checked on how it joins messages. Each test that builds
 * pins deletes them with `zap` before the next case or at its end.
 */
#include "schematic/libtools/makedevicecheck.h"

#include "core/text/proptext.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/tests/symbolfixture.h"

#include <gtest/gtest.h>

namespace {

using schematictest::PINLENGTH;

// One drawn pin as a test describes it. The flags default to `PIN_NEWFLAGS`, and the cases pass 0
// for a hidden pin.
struct PINDRAWN {
    const char* symbol;
    const char* name;
    POINT at;
    uint32_t flags = PIN_NEWFLAGS;
};

// Builds one `PIN` for each spec on the fixture's named symbol, in spec order, because `checkpins`
// reports faults in that order. The caller owns the pins and must `zap` them.
GDPA<PIN> pinsof(schematictest::SYMBOLFIXTURE& symbols, const std::vector<PINDRAWN>& drawn)
{
    GDPA<PIN> pins;
    for (const PINDRAWN& spec : drawn) {
        auto* pin = new PIN(symbols.get(spec.symbol));
        pin->setname(spec.name);
        pin->placement = CTS(spec.at);
        // Only the symbol's own `PIN_BUS` bit survives next to the spec's flags, so every `BUSPIN`
        // spec stays a bus pin even when the case passes 0 flags.
        pin->flags = spec.flags | (pin->flags & PIN_BUS);
        pins.add(pin);
    }
    return pins;
}

TEST(MakeDeviceChecks, PinFaultsInPinOrder)
{
    schematictest::SYMBOLFIXTURE symbols;
    // Each case lists pins and the faults expected, as message plus pin name, in order. A hidden
    // pin (flags 0) may share an end point without a fault, but a hidden bus pin is reported.
    // Unnamed pins give one `UNNAMEDPIN` fault, after the other faults.
    const struct {
        const char* what;
        std::vector<PINDRAWN> pins;
        std::vector<PINFAULT> faults;
    } cases[] = {
        { "distinct named pins", { { "PIN0", "A", POINT(0, 0) }, { "PIN0", "B", POINT(PINLENGTH, 0) } }, {} },
        { "two ends on one point name the second pin",
            { { "PIN0", "A", POINT(0, 0) }, { "PIN0", "B", POINT(0, 0) } },
            { { MSG_MAKEDEVICE_SAMEPINEND, "B" } } },
        { "a hidden pin may share its end", { { "PIN0", "A", POINT(0, 0) }, { "PIN0", "B", POINT(0, 0), 0 } },
            {} },
        { "an unnamed pin is told once, after the rest",
            { { "PIN0", "", POINT(0, 0) }, { "PIN0", "", POINT(0, 0) }, { "PIN0", "", POINT(PINLENGTH, 0) } },
            { { MSG_MAKEDEVICE_SAMEPINEND, "" }, { MSG_MAKEDEVICE_UNNAMEDPIN, "" } } },
        { "bus ranges",
            { { "BUSPIN", "D[0..7]", POINT(0, 0) }, { "BUSPIN", "Q", POINT(PINLENGTH, 0) },
                { "BUSPIN", "R[7..0]", POINT(2 * PINLENGTH, 0) },
                { "BUSPIN", "S[0..3]", POINT(3 * PINLENGTH, 0), 0 } },
            { { MSG_MAKEDEVICE_NOBUSRANGE, "Q" }, { MSG_MAKEDEVICE_BADBUSRANGE, "R[7..0]" },
                { MSG_MAKEDEVICE_HIDDENBUS, "S[0..3]" } } },
    };
    // Faults are matched by position: the message id first, then the pin name it names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GDPA<PIN> pins = pinsof(symbols, c.pins);
        const std::vector<PINFAULT> faults = checkpins(pins);
        ASSERT_EQ(faults.size(), c.faults.size());
        for (size_t i = 0; i < faults.size(); ++i) {
            EXPECT_EQ(faults[i].message, c.faults[i].message) << i;
            EXPECT_EQ(faults[i].pin, c.faults[i].pin) << i;
        }
        pins.zap();
    }
}

TEST(MakeDeviceChecks, OriginIsTheMarkerElseThePinEndOfLeastXMinusY)
{
    schematictest::SYMBOLFIXTURE symbols;
    // PIN900's end lies a pin length to the left of its origin.
    GDPA<PIN> pins = pinsof(symbols,
        { { "PIN900", "A", POINT(5 * PINLENGTH, 0) }, { "PIN900", "B", POINT(PINLENGTH, 3 * PINLENGTH) },
            { "PIN900", "C", POINT(2 * PINLENGTH, 4 * PINLENGTH) } });
    // `PIN900` ends a pin length L left of its origin, so the three ends are (4L,0), (0,3L) and
    // (L,4L), with x−y equal to 4L, −3L and −3L. The least is a tie, and the earlier pin B wins,
    // giving (0,3L).
    EXPECT_EQ(deviceorigin(nullptr, pins), POINT(0, 3 * PINLENGTH)) << "the first of equals";
    const POINT marker(7, 9);
    EXPECT_EQ(deviceorigin(&marker, pins), marker);
    GDPA<PIN> none;
    // With no marker and no pins the origin falls back to (0,0).
    EXPECT_EQ(deviceorigin(nullptr, none), POINT(0, 0));
    pins.zap();
}

TEST(MakeDeviceChecks, OneErrorIsASentenceSeveralANumberedList)
{
    const char* one = "The device cannot be made because %s";
    const char* many = "The device cannot be made because of the following %d errors:";
    // A single message is lower-cased at its start and put into the `%s` of the one-error format.
    EXPECT_EQ(pinfaultreport({ "Pin 'B' is placed badly." }, one, many),
        "The device cannot be made because pin 'B' is placed badly.");
    // For several messages the count goes into `%d`. Each message is numbered " n: ", and its
    // later lines are indented five spaces to line up under the text.
    EXPECT_EQ(pinfaultreport({ "Pin 'B' is placed so.\nMove it.", "One pin is unnamed." }, one, many),
        "The device cannot be made because of the following 2 errors:\n"
        " 1: Pin 'B' is placed so.\n     Move it.\n 2: One pin is unnamed.\n");
}

TEST(MakeDeviceChecks, DeviceTextTakesItsPropertiesInOrderAndItsBlocks)
{
    const PROPTEXT gathered("*DEVICE\nNOTES=n\nNAME=7400\nJUNK=1\nPREFIX=U\n*COMPONENT\nVALUE=7400\n"
                            "*INDEX\nCAT=Logic\n*OTHER\nX=1\n");
    // Only `NAME`, `PREFIX` and `NOTES` stay in the `*DEVICE` block, braced and in that order
    // whatever order they came in. `JUNK` and the `*OTHER` block go, and `*INDEX` is written
    // before `*COMPONENT`.
    EXPECT_EQ(makedevicetext(gathered),
        "{*DEVICE}\n{NAME=7400}\n{PREFIX=U}\n{NOTES=n}\n*INDEX\nCAT=Logic\n*COMPONENT\nVALUE=7400\n");
}

} // namespace
