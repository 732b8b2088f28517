/*
 * Tests PIN: its direction and transform under component turns and mirrors, its names, numbers,
 * types and flags, copies made through a transform and a pin-number list, when it is drawn, and
 * its area. It also tests its record in the current format and in the old block formats. A
 * SYMBOLFIXTURE supplies pin symbols by name and collects the messages that reading reports.
 * Records are written into and read from DPKB buffers, and the get pointer must end exactly at the
 * record's end.
 */
#include "schematic/objects/pin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace {

using schematictest::PINLENGTH;
using schematictest::bufferof;
using schematictest::SYMBOLFIXTURE;

// The direction a point lies in from an origin, as pins count it.
int direction(POINT origin, POINT node)
{
    // The differences are taken in long.
    const long dx = long(node.x) - origin.x;
    const long dy = long(node.y) - origin.y;
    // The axis that differs more decides: a node to the left gives 900 and to the right 2700. Ties
    // go to y, where dy <= 0 gives 1800 (a node on the origin too) and dy > 0 gives 0. For
    // example, a node at (−5, 2) from the origin gives 900.
    if (std::labs(dx) > std::labs(dy))
        return dx < 0 ? 900 : 2700;
    return dy <= 0 ? 1800 : 0;
}

TEST(PinTransform, EveryCellTurnsThePinSymbolTowardsTheTurnedDirection)
{
    SYMBOLFIXTURE library;
    // Row: the pin's own direction; column: the direction the component turns it to.
    const PINTURN expected[4][4] = {
        { { 0, 0 }, { 1, 900 }, { 2, 0 }, { 0, -900 } },
        { { 2, -900 }, { 0, 0 }, { 0, 900 }, { 1, 0 } },
        { { 2, 0 }, { 0, -900 }, { 0, 0 }, { 1, 900 } },
        { { 0, 900 }, { 1, 0 }, { 2, -900 }, { 0, 0 } },
    };
    const POINT at(1270000, -508000);
    // Each direction both from a symbol drawn that way and from the left-leaving symbol turned by
    // the pin's own placement.
    for (int row = 0; row < 8; ++row) {
        // Rows 0 to 3 use PIN0, PIN900, PIN1800 and PIN2700 with no turn of their own. Rows 4 to 7
        // turn PIN900 by 900·((d+3)%4), so row 4 (d 0) turns it by 2700 and lands at (900 + 2700)
        // % 3600 = 0.
        const int d = row % 4;
        const bool placed = row >= 4;
        SYMBOL* symbol = library.get("PIN" + std::to_string(placed ? 900 : 900 * d));
        PIN pin(symbol);
        pin.placement = CTS(POINT(254000, 127000), placed ? 900 * ((d + 3) % 4) : 0);
        CTS node;
        // The test stops if a symbol lacks the $MKRNODE marker, since every node check below maps
        // it.
        ASSERT_TRUE(symbol->getmarker("$MKRNODE", &node, nullptr));
        for (int quarter = 0; quarter < 4; ++quarter) {
            const CTS component(at, 900 * quarter);
            const std::string cell = "d " + std::to_string(900 * d) + (placed ? " by placement" : "") + ", turned "
                + std::to_string(900 * quarter);
            // The expected direction adds the component's turn to the pin's own: d 3 turned by
            // 1800 gives (2700 + 1800) % 3600 = 900.
            const int e = (900 * (d + quarter)) % 3600;
            ASSERT_EQ(pin.getangle(component), e) << cell;
            // pinturn's mirror and angle are compared with the table cell in row d, column e /
            // 900.
            const PINTURN turn = pinturn(900 * d, e);
            EXPECT_EQ(turn.mirror, expected[d][e / 900].mirror) << cell;
            EXPECT_EQ(turn.angle, expected[d][e / 900].angle) << cell;
            // The pin symbol drawn through the pin transform leaves the body the way the pin does.
            const CTS drawn = pin.gettransform(component);
            // The transform's origin is the pin's placement offset carried through the component.
            EXPECT_EQ(drawn.offset(), component.map(pin.placement.offset())) << cell;
            EXPECT_EQ(direction(drawn.offset(), drawn.map(node.offset())), e) << cell;
            EXPECT_EQ(drawn.map(node.offset()), pin.getnode(component)) << cell;
            // getnode is the node marker mapped first through the pin placement and then through
            // the component.
            EXPECT_EQ(pin.getnode(component), component.map(pin.placement.map(node.offset()))) << cell;
        }
    }
}

TEST(PinTransform, MirroringTurnsOnlyPinsAcrossTheMirror)
{
    SYMBOLFIXTURE library;
    const struct {
        const char* symbol;
        CTS component;
        int angle;
    } table[] = {
        { "PIN900", CTS(POINT(0, 0), 0, 1), 2700 }, // x mirrored: a pin to the left goes right
        { "PIN900", CTS(POINT(0, 0), 0, 2), 900 }, // y mirrored: a horizontal pin stays
        { "PIN0", CTS(POINT(0, 0), 0, 2), 1800 },
        { "PIN0", CTS(POINT(0, 0), 0, 1), 0 },
        { "PIN0", CTS(POINT(0, 0), -900, 0), 2700 }, // a negative turn counts from 3600
        { "PIN2700", CTS(POINT(0, 0), 900, 3), 1800 }, // both mirrors, then a quarter turn
    };
    for (const auto& row : table) {
        PIN pin(library.get(row.symbol));
        EXPECT_EQ(pin.getangle(row.component), row.angle) << row.symbol << " mirror " << row.component.mirror_word;
        const CTS drawn = pin.gettransform(row.component);
        CTS node;
        pin.getsymbol()->getmarker("$MKRNODE", &node, nullptr);
        // Drawn through the transform, the node must lie in the direction getangle reports.
        EXPECT_EQ(direction(drawn.offset(), drawn.map(node.offset())), row.angle) << row.symbol;
    }
}

TEST(Pin, NamesTypesAndFlags)
{
    SYMBOLFIXTURE library;
    PIN pin(library.get("PIN0"));
    EXPECT_EQ(pin.flags, PIN_NEWFLAGS);
    const struct {
        uint32_t flags;
        const char* name;
        const char* base;
    } names[] = {
        { PIN_BUS | PIN_SQUARESUFFIX, "D[0..7]", "D" },
        { PIN_BUS, "D[0..7]", "D[0..7]" },
        { PIN_SQUARESUFFIX, "D[0..7]", "D[0..7]" }, // not a bus
        { PIN_CURLYSUFFIX, "GND{01}", "GND" },
        { PIN_BUS | PIN_SQUARESUFFIX | PIN_CURLYSUFFIX, "A{2}[0..3]", "A{2}" },
        { 0, "GND{01}", "GND{01}" },
    };
    // The [..] suffix is stripped only when PIN_BUS and PIN_SQUARESUFFIX are both set, and {..}
    // only with PIN_CURLYSUFFIX. With all three, A{2}[0..3] loses just the square part and keeps
    // A{2}.
    for (const auto& row : names) {
        pin.flags = row.flags;
        pin.setname(row.name);
        EXPECT_STREQ(pin.getbasename(nullptr), row.base) << row.name;
    }
    PINOVERRIDES overrides {};
    std::strcpy(overrides.name, "CLK");
    std::strcpy(overrides.number, "*3");
    pin.setnumber("7");
    // Overrides take the place of the pin's own name and number; with null overrides the stored
    // number 7 comes back.
    EXPECT_STREQ(pin.getname(&overrides), "CLK");
    EXPECT_STREQ(pin.getnumber(&overrides), "*3");
    EXPECT_STREQ(pin.getnumber(nullptr), "7");

    // Types 0 to 17 are kept; any other value, −1 included, reads back as 0.
    for (int type : { 0, 7, 17 }) {
        pin.settype(type);
        EXPECT_EQ(pin.gettype(), type);
    }
    for (int type : { 18, 255, -1 }) {
        pin.settype(type);
        EXPECT_EQ(pin.gettype(), 0) << type;
    }
    pin.flags = PIN_BUS | 0x30;
    EXPECT_EQ(pin.gettype(), 0) << "a stored type above 17 reads as 0";

    // The body editor's five bits replace their flags and leave the rest.
    pin.flags = PIN_BUS | PIN_CURLYSUFFIX | PIN_NAMESHOWN | 5;
    // This call yields PIN_DRAWN, PIN_NUMBERSHOWN and PIN_NUMBERTURNED and drops the PIN_NAMESHOWN
    // set above. The bus bit, the curly-suffix bit and type 5 survive both calls.
    pin.setflags(1 | 8 | 16);
    EXPECT_EQ(pin.flags, PIN_BUS | PIN_CURLYSUFFIX | 5 | PIN_DRAWN | PIN_NUMBERSHOWN | PIN_NUMBERTURNED);
    pin.setflags(2 | 4);
    EXPECT_EQ(pin.flags, PIN_BUS | PIN_CURLYSUFFIX | 5 | PIN_NAMESHOWN | PIN_NAMETURNED);

    // The symbol decides the bus flag and whether name and number can show.
    pin.flags = PIN_NEWFLAGS;
    // BUSPIN adds PIN_BUS to the new-pin flags, while BAREPIN leaves PIN_DRAWN alone.
    pin.setsymbol(library.get("BUSPIN"));
    EXPECT_EQ(pin.flags, PIN_NEWFLAGS | PIN_BUS);
    pin.setsymbol(library.get("BAREPIN"));
    EXPECT_EQ(pin.flags, PIN_DRAWN);
}

TEST(Pin, ACopyIsPlacedThroughTheTransformAndNumberedByThePinNumberList)
{
    SYMBOLFIXTURE library;
    PIN pin(library.get("PIN0"));
    pin.setname("CLK");
    pin.setnumber("7");
    pin.placement = CTS(POINT(100, 200));
    PINOVERRIDES overrides {};
    std::strcpy(overrides.name, "SCK");
    std::strcpy(overrides.number, "9");
    const struct {
        const char* list;
        const PINOVERRIDES* overrides;
        const char* number;
    } cases[] = {
        { nullptr, nullptr, "7" },
        { "A:1, clk : 12", nullptr, "12" }, // the name in any case, blanks around
        { "A:1;B:2", nullptr, "7" }, // a list that leaves the pin out
        { "A:1", &overrides, "9" },
        { "CLK:12", &overrides, "12" }, // the list names the pin's own name, not the override's
        { "SCK:5", &overrides, "9" },
    };
    // The list is matched against the pin's own name, ignoring case and blanks, with ',' or ';'
    // between entries. A match gives its number; otherwise the override number is used, and
    // failing that the pin's own.
    for (const auto& row : cases) {
        // The copy maps the placement through the given transform: offset (100, 200) moved by
        // (1000, 0) gives (1100, 200).
        PIN copy(pin, CTS(POINT(1000, 0)), row.list, row.overrides);
        EXPECT_STREQ(copy.getnumber(nullptr), row.number) << (row.list ? row.list : "no list");
        // The name stays the pin's own even when overrides are given.
        EXPECT_STREQ(copy.getname(nullptr), "CLK");
        EXPECT_EQ(copy.placement.offset(), POINT(1100, 200));
        EXPECT_EQ(copy.getsymbol(), pin.getsymbol());
        EXPECT_EQ(copy.flags, pin.flags);
    }
}

TEST(Pin, AHiddenPinOrOneWhoseOverrideNumberBeginsWithAStarIsDrawnOnlyWithHiddenPinsShown)
{
    SYMBOLFIXTURE library;
    PIN pin(library.get("PIN900"));
    PINOVERRIDES star {};
    std::strcpy(star.number, "*3");
    PINOVERRIDES plain {};
    std::strcpy(plain.number, "3");
    const struct {
        uint32_t flags;
        const PINOVERRIDES* overrides;
        int drawn;
    } cases[] = {
        { PIN_NEWFLAGS, nullptr, 1 },
        { PIN_NEWFLAGS, &plain, 1 },
        { PIN_NEWFLAGS, &star, 0 },
        { PIN_NAMESHOWN, nullptr, 0 },
    };
    // showhiddenpins is shared draw state, so it is saved here and restored after the loop.
    const int shown = drawsettings().showhiddenpins;
    for (const auto& row : cases) {
        pin.flags = row.flags;
        drawsettings().showhiddenpins = 0;
        // With hidden pins off, a pin is not drawn when its override number begins with '*' or
        // when its flags are PIN_NAMESHOWN alone.
        EXPECT_EQ(pin.isdrawn(row.overrides), row.drawn) << row.flags;
        drawsettings().showhiddenpins = 1;
        // With hidden pins shown, every case is drawn.
        EXPECT_EQ(pin.isdrawn(row.overrides), 1) << row.flags;
    }
    drawsettings().showhiddenpins = shown;
}

TEST(Pin, TheAreaHoldsTheSymbolABusPinsNodeAndTheShownTexts)
{
    SYMBOLFIXTURE library;
    const CTS component(POINT(2540000, 1270000), 900);
    PIN bus(library.get("BUSPIN"));
    bus.placement = CTS(POINT(254000, 0));
    ASSERT_TRUE(bus.flags & PIN_BUS);
    const BOX area = bus.getarea(component, nullptr);
    // The bus pin's area must hold both its position and its node.
    EXPECT_TRUE(area.contains(bus.getposition(component)));
    EXPECT_TRUE(area.contains(bus.getnode(component)));

    PIN pin(library.get("PIN900"));
    // Name and number display are cleared first so the symbol is measured alone.
    pin.flags &= ~(PIN_NAMESHOWN | PIN_NUMBERSHOWN);
    pin.setname("CLOCK_INPUT");
    pin.setnumber("12");
    const BOX bare = pin.getarea(component, nullptr);
    EXPECT_FALSE(bare.isvoid());
    pin.flags |= PIN_NAMESHOWN | PIN_NUMBERSHOWN;
    const BOX labelled = pin.getarea(component, nullptr);
    EXPECT_TRUE(labelled.contains(bare));
    EXPECT_NE(labelled, bare) << "the shown name and number";
    pin.setname("");
    pin.setnumber("");
    // Empty texts add nothing even with both display flags set.
    EXPECT_EQ(pin.getarea(component, nullptr), bare) << "empty texts take no room";
}

TEST(PinRecord, WritesAndReadsBackEveryField)
{
    SYMBOLFIXTURE library;
    PIN pin(library.get("BUSPIN"));
    // Type 5, the square-suffix flag and the turned-name flag are added on top of BUSPIN's flags.
    pin.flags |= 5 | PIN_SQUARESUFFIX | PIN_NAMETURNED;
    pin.placement = CTS(POINT(-254000, 508000), 2700, 1);
    pin.setname("D[0..7]");
    pin.setnumber("12");
    DPKB b(0u, DPKB_WORD32);
    ASSERT_EQ(pin.write(b), 1);
    // The first 16 bytes are the fixed part; three NUL-terminated strings follow it.
    const std::vector<unsigned char> head(b.base, b.base + 16);
    const std::vector<unsigned char> fixed = { 0x05, 0x3F, 0, 0, 0xD0, 0x1F, 0xFC, 0xFF, 0x60, 0xC0, 0x07, 0, 0x8C,
        0x0A, 0x01, 0 };
    EXPECT_EQ(head, fixed) << "flags, x, y, angle and mirror, little-endian";
    // The symbol, name and number with their NULs come to 6 + 1 + 7 + 1 + 2 + 1 = 18 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.base) + 16, b.putptr - b.base - 16),
        std::string("BUSPIN\0D[0..7]\0" "12\0", 18));

    // Rewinding the get pointer reads the same buffer back.
    b.getptr = b.base;
    PIN back(nullptr);
    ASSERT_EQ(back.read(b), 1);
    // The read must use up exactly what was written.
    EXPECT_EQ(b.getptr, b.putptr);
    EXPECT_EQ(back.flags, pin.flags & ~PIN_SQUARESUFFIX) << "the bus suffix flag is cleared on reading";
    EXPECT_EQ(back.placement, pin.placement);
    EXPECT_EQ(back.getsymbol(), library.get("BUSPIN"));
    EXPECT_STREQ(back.getname(nullptr), "D[0..7]");
    EXPECT_STREQ(back.getnumber(nullptr), "12");
    // No message is reported when the symbol is in the library.
    EXPECT_TRUE(library.messages.empty());
}

TEST(PinRecord, AMissingPinSymbolIsToldOncePerPinAndTheDefaultDrawsIt)
{
    SYMBOLFIXTURE library;
    // GONE exists only while writing; removing it before reading makes both records name a symbol
    // the library lacks.
    library.add("GONE");
    DPKB b(0u, DPKB_WORD32);
    for (const char* name : { "A", "B" }) {
        PIN pin(library.get("GONE"));
        pin.setname(name);
        // 40 puts a type outside 0 to 17 into the flags, so the read must also leave the type bits
        // at 0.
        pin.flags |= 40; // a type above 17
        pin.write(b);
    }
    library.remove("GONE");
    b.getptr = b.base;
    for (const char* name : { "A", "B" }) {
        PIN pin(nullptr);
        ASSERT_EQ(pin.read(b), 1);
        EXPECT_STREQ(pin.getname(nullptr), name);
        EXPECT_EQ(pin.getsymbol(), library.get("$PINDEFAULT"));
        EXPECT_EQ(pin.gettype(), 0);
        EXPECT_EQ(pin.flags & PIN_TYPE, 0u) << "stored as 0";
    }
    // One message for each pin read, both with the same text.
    EXPECT_EQ(library.messages, (std::vector<std::string>(2, "Pin type GONE used but not in library")));
}

TEST(PinRecord, ACutRecordIsRefused)
{
    SYMBOLFIXTURE library;
    PIN pin(library.get("PIN0"));
    pin.setname("CLK");
    DPKB whole(0u, DPKB_WORD32);
    pin.write(whole);
    const size_t length = size_t(whole.putptr - whole.base);
    // Every prefix, from empty up to one byte short of the record, must make read return 0.
    for (size_t cut = 0; cut < length; ++cut) {
        PIN back(nullptr);
        EXPECT_EQ(back.read(*bufferof(std::vector<unsigned char>(whole.base, whole.base + cut), DPKB_WORD32)), 0)
            << cut << " of " << length << " bytes";
    }
}

void put(std::vector<unsigned char>& block, size_t at, const std::vector<unsigned char>& bytes)
{
    // The block must already be long enough to take the bytes at that offset.
    std::copy(bytes.begin(), bytes.end(), block.begin() + long(at));
}

void puttext(std::vector<unsigned char>& block, size_t at, const char* text, size_t width)
{
    // At most width bytes are copied and no NUL is added: a text as long as its slot fills it and
    // ends only at the zeroed byte after it, and a longer one is cut.
    std::memcpy(block.data() + at, text, std::min(width, std::strlen(text)));
}

TEST(PinRecord, OldBlocksAreReadWithTheirTextsCutToTheirSlots)
{
    SYMBOLFIXTURE library;
    // 32-bit buffers: 64 bytes; a name that fills its 16 bytes without a NUL stops there.
    std::vector<unsigned char> wide(64, 0);
    put(wide, 0, { 0x03, 0x1A, 0, 0 }); // type 3, drawn, number shown, bus suffix at '['
    put(wide, 4, { 0x10, 0, 0, 0, 0x20, 0, 0, 0, 0x84, 0x03, 0x00, 0x00 }); // (16, 32), 900
    puttext(wide, 20, "ABCDEFGHIJKLMNOPQRS", 16);
    puttext(wide, 36, "12345678", 8);
    // The slots are flags at 0, placement at 4, name at 20 (16 bytes), number at 36 (8) and symbol
    // at 44 (20), ending at 64.
    puttext(wide, 44, "PIN2700", 20);
    auto b = bufferof(wide, DPKB_WORD32);
    PIN pin(nullptr);
    ASSERT_EQ(pin.readold(*b), 1);
    // readold uses up the whole 64-byte block.
    EXPECT_EQ(b->getptr, b->base + 64);
    EXPECT_EQ(pin.gettype(), 3);
    // The suffix flag given in the block is not kept; only type 3, drawn and number shown remain.
    EXPECT_EQ(pin.flags, 3u | PIN_DRAWN | PIN_NUMBERSHOWN);
    EXPECT_EQ(pin.placement, CTS(POINT(16, 32), 900));
    // 19 letters are cut to the 16 of the name slot.
    EXPECT_STREQ(pin.getname(nullptr), "ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(pin.getnumber(nullptr), "12345678");
    EXPECT_EQ(pin.getsymbol(), library.get("PIN2700"));

    // 16-bit buffers: 56 bytes with the old placement; the turned-label flags are not taken over.
    std::vector<unsigned char> narrow(56, 0);
    put(narrow, 0, { 0x11, 0x6E }); // type 17, drawn, name and number shown, turned name and number
    put(narrow, 2, { 0x02, 0, 0xFE, 0xFF, 0, 0, 0xFF, 0xFF, 0x01, 0, 0, 0 }); // (2, -2), xy -1, yx 1
    puttext(narrow, 14, "CLK", 16);
    puttext(narrow, 30, "123456789", 6);
    // The slots are flags at 0, placement at 2, name at 14 (16), number at 30 (6) and symbol at 36
    // (20), ending at 56.
    puttext(narrow, 36, "PIN0", 20);
    PIN oldpin(nullptr);
    ASSERT_EQ(oldpin.readold(*bufferof(narrow, DPKB_WORD16)), 1);
    EXPECT_EQ(oldpin.gettype(), 17);
    EXPECT_EQ(oldpin.flags, 17u | PIN_NEWFLAGS);
    EXPECT_EQ(oldpin.placement, CTS(POINT(2, -2), 900)) << "the matrix of a quarter turn";
    EXPECT_STREQ(oldpin.getname(nullptr), "CLK");
    // Nine digits are cut to the 6-byte number slot.
    EXPECT_STREQ(oldpin.getnumber(nullptr), "123456");
    EXPECT_EQ(oldpin.getsymbol(), library.get("PIN0"));

    narrow.resize(40);
    // A block of 40 bytes, short of the 56 needed, is refused.
    EXPECT_EQ(PIN(nullptr).readold(*bufferof(narrow, DPKB_WORD16)), 0);
}

} // namespace
