/*
 * Tests DEVICE: packing into and unpacking from DPKB buffers in the 32-bit form, reading the older
 * 16-bit form, and refusing truncated or damaged entries while leaving the device unchanged.
 * Further tests cover how the device builds itself from its properties: active symbol names and
 * boxes, board and simulation flags, model descriptions, pin names and help references, embedded
 * packaging scripts and label positions. packed and unpackbytes wrap a DPKB around a device, and
 * le32 and le16 read header fields. oldentry and oldpin build older-form entries byte by byte, and
 * the last test reads stored fixture files.
 */
#include "schematic/objects/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/dpkb.h"
#include "core/containers/proplist.h"
#include "platform/casq/styles.h"
#include "platform/win/pathboundary.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/tests/symbolfixture.h"
#include "testsupport/temp_folder.h"

namespace {

using schematictest::makedevice;
using schematictest::PINSPEC;
using schematictest::SYMBOLFIXTURE;

// ACTIVE=LED,2 gives base name LED and two elements, so the device looks for LED_C, LED_0 and
// LED_1.
const char* const LEDTEXT = "DESC=Two LEDs\n"
                            "*DEVICE\n"
                            "PREFIX=D\n"
                            "ACTIVE=LED,2\n"
                            "*COMPONENT\n"
                            "PRIMITIVE=ANALOGUE,LED\n"
                            "PACKAGE=LED2\n";

// A nonzero before reserves that many bytes ahead of the entry, and they stay in the returned
// bytes, so the header starts at offset before.
std::vector<unsigned char> packed(DEVICE& device, size_t before = 0)
{
    DPKB b(0u, DPKB_WORD32);
    if (before)
        b.alloc(static_cast<unsigned>(before));
    EXPECT_EQ(device.pack(b), 1);
    return std::vector<unsigned char>(b.base, b.putptr);
}

// Unpacks the bytes from offset at into the device; the cursor's end is handed back.
int unpackbytes(DEVICE& device, const std::vector<unsigned char>& bytes, size_t at = 0, DPKB_MODE mode = DPKB_WORD32,
    size_t* end = nullptr)
{
    // Builds a buffer that starts reading at offset at.
    auto b = schematictest::bufferof(bytes, mode, at);
    const int result = device.unpack(*b);
    // The end is measured from the buffer's base, leading offset included, so a fully read entry
    // placed behind 10 bytes ends at the vector's size.
    if (end)
        *end = size_t(b->getptr - b->base);
    return result;
}

uint32_t le32(const std::vector<unsigned char>& bytes, size_t at)
{
    // The top byte is widened to uint32_t before the 24-bit shift, so its high bit never lands in
    // the sign bit of a promoted int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

uint16_t le16(const std::vector<unsigned char>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(DevicePacking, ARoundTripKeepsSymbolPinsActiveSymbolsAndProperties)
{
    SYMBOLFIXTURE library;
    library.add("LED_C");
    library.add("LED_0");
    library.add("LED_1");
    std::unique_ptr<DEVICE> led(makedevice(library, "LED2",
        { { "PIN900", "A", "1", POINT(254000, 508000) }, { "PIN2700", "K", "2", POINT(762000, 508000) } }, LEDTEXT));
    ASSERT_TRUE(led->isactive());
    ASSERT_NE(led->getcommonsymbol(), nullptr);
    ASSERT_EQ(led->numelementsymbols(), 2);
    // A pin given at (254000, 508000) is stored at (0, 254000), which puts the origin at (254000,
    // 254000).
    EXPECT_EQ(led->getpin(0)->placement.offset(), POINT(0, 254000)) << "pins moved by minus the origin";

    const std::vector<unsigned char> bytes = packed(*led);
    ASSERT_GE(bytes.size(), 16u);
    // Header fields, as these checks read them: the entry's total length at 0, the offset of the
    // property text at 4, then 16-bit counts of pins, named symbols, scale and pin format at 8,
    // 10, 12 and 14.
    EXPECT_EQ(le32(bytes, 0), bytes.size()) << "the length from the header to the end";
    EXPECT_EQ(le16(bytes, 8), 2) << "pins";
    EXPECT_EQ(le16(bytes, 10), 3) << "named symbols: LED_C, LED_0, LED_1";
    EXPECT_EQ(le16(bytes, 12), 1) << "scale";
    EXPECT_EQ(le16(bytes, 14), 1) << "pin format";
    const uint32_t text = le32(bytes, 4);
    ASSERT_LT(text + 4, bytes.size());
    // At the text offset, a 32-bit length covers exactly the bytes left after it.
    EXPECT_EQ(le32(bytes, text), bytes.size() - text - 4) << "the property text's record ends the entry";

    // The active symbols of a packed device come from the entry alone, not from the library.
    library.remove("LED_C");
    library.remove("LED_0");
    library.remove("LED_1");
    // A fresh device unpacked while the library no longer holds the LED symbols, so whatever it
    // finds must come from the entry.
    DEVICE back("LED2");
    size_t end = 0;
    ASSERT_EQ(unpackbytes(back, bytes, 0, DPKB_WORD32, &end), 1);
    // Unpacking consumes the entry exactly: it stops at the last byte.
    EXPECT_EQ(end, bytes.size());
    ASSERT_EQ(back.numpins(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(back.getpin(i)->getname(nullptr), led->getpin(i)->getname(nullptr));
        EXPECT_STREQ(back.getpin(i)->getnumber(nullptr), led->getpin(i)->getnumber(nullptr));
        EXPECT_EQ(back.getpin(i)->placement, led->getpin(i)->placement);
        EXPECT_EQ(back.getpin(i)->flags, led->getpin(i)->flags);
        EXPECT_EQ(back.getpin(i)->getsymbol(), led->getpin(i)->getsymbol());
    }
    EXPECT_STREQ(back.getproperties().text, led->getproperties().text);
    ASSERT_NE(back.getcommonsymbol(), nullptr);
    EXPECT_STREQ(back.getcommonsymbol()->name, "LED_C");
    ASSERT_EQ(back.numelementsymbols(), 2);
    EXPECT_STREQ(back.getelementsymbol(1)->name, "LED_1");
    EXPECT_EQ(back.getsymbol()->getprimitives().count, 1);
    // Packing what was unpacked gives the same bytes.
    EXPECT_EQ(packed(back), bytes) << "packed again, byte for byte";
    EXPECT_TRUE(library.messages.empty());

    // Behind other data, the second header field counts the header's position twice.
    const std::vector<unsigned char> later = packed(*led, 10);
    // With the entry behind 10 bytes, the field at 14 (offset 4 of the header) holds text + 10 -
    // 20: the absolute offset text + 10, minus twice the header's position 10.
    EXPECT_EQ(le32(later, 14), text + 10 - 20);
    DEVICE moved("LED2");
    ASSERT_EQ(unpackbytes(moved, later, 10, DPKB_WORD32, &end), 1);
    EXPECT_EQ(end, later.size());
    EXPECT_EQ(moved.numpins(), 2);
}

TEST(DevicePacking, DamagedEntriesAreRefusedAndTheDeviceKept)
{
    SYMBOLFIXTURE library;
    std::unique_ptr<DEVICE> led(makedevice(library, "LED2", { { "PIN900", "A", "1", POINT(0, 0) } }, LEDTEXT));
    const std::vector<unsigned char> bytes = packed(*led);
    DEVICE back("LED2");
    // A good unpack first, so the refusals below can be shown to leave it in place.
    ASSERT_EQ(unpackbytes(back, bytes), 1);
    // Every prefix is refused, the empty one included.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<unsigned char> shorter(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_EQ(unpackbytes(back, shorter), 0) << cut << " of " << bytes.size();
    }
    struct DAMAGE {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
    } damages[] = {
        { "a length shorter than the header", 0, 8, 4 },
        { "a length past the buffer", 0, 0x10000, 4 },
        { "the property text elsewhere", 4, 12, 4 },
        { "more pins than the entry holds", 8, 400, 2 },
        { "more named symbols than the entry holds", 10, 3, 2 },
    };
    for (const DAMAGE& damage : damages) {
        std::vector<unsigned char> damaged = bytes;
        // Each damage overwrites width bytes at offset at, lowest byte first, in a fresh copy of
        // the good entry.
        for (int i = 0; i < damage.width; ++i)
            damaged[damage.at + size_t(i)] = static_cast<unsigned char>(damage.value >> (8 * i));
        EXPECT_EQ(unpackbytes(back, damaged), 0) << damage.what;
    }
    // Every refusal above left the device as the first unpack built it.
    EXPECT_EQ(back.numpins(), 1) << "the device read before is kept";
    EXPECT_STREQ(back.getpin(0)->getname(nullptr), "A");
    DPKB narrow(0u, DPKB_WORD16);
    // Packing into a 16-bit buffer returns 0.
    EXPECT_EQ(led->pack(narrow), 0) << "the older form is never written";
}

// An entry of the older form: the 6-byte header, a symbol and pins of 16-bit buffers, the text.
std::vector<unsigned char> oldentry(const char* text, const std::vector<std::vector<unsigned char>>& pins)
{
    DPKB b(0u, DPKB_WORD16);
    // The 6-byte header is reserved first and patched once the length is known: the 16-bit length
    // in bytes 0 and 1, the pin count in byte 4.
    b.alloc(6);
    SYMBOL body("OLD");
    EXPECT_EQ(body.pack(b), 1);
    // Each pin is a raw block copied as it stands after the symbol.
    for (const auto& pin : pins)
        std::memcpy(b.alloc(static_cast<unsigned>(pin.size())), pin.data(), pin.size());
    TEXT properties(text);
    EXPECT_EQ(properties.pack(b), 1);
    const size_t length = size_t(b.putptr - b.base);
    b.base[0] = static_cast<unsigned char>(length);
    b.base[1] = static_cast<unsigned char>(length >> 8);
    b.base[4] = static_cast<unsigned char>(pins.size());
    return std::vector<unsigned char>(b.base, b.putptr);
}

std::vector<unsigned char> oldpin(uint16_t flags, int16_t x, int16_t y, const char* name, const char* symbol)
{
    // A 56-byte block: the 16-bit flags, six 16-bit fields from byte 2, a name slot of 22 bytes
    // from 14 and a symbol-name slot of 20 bytes from 36; the zeros left behind end strings
    // shorter than their slot.
    std::vector<unsigned char> block(56, 0);
    const int16_t fields[] = { x, y, 1, 0, 0, 1 };
    block[0] = static_cast<unsigned char>(flags);
    block[1] = static_cast<unsigned char>(flags >> 8);
    for (int i = 0; i < 6; ++i) {
        block[size_t(2 + 2 * i)] = static_cast<unsigned char>(fields[i]);
        // The high byte is taken through uint16_t, so a negative coordinate such as -20 is split
        // as its two's-complement bits.
        block[size_t(3 + 2 * i)] = static_cast<unsigned char>(uint16_t(fields[i]) >> 8);
    }
    std::memcpy(block.data() + 14, name, std::strlen(name));
    std::memcpy(block.data() + 36, symbol, std::strlen(symbol));
    return block;
}

TEST(DevicePacking, TheOlderFormIsScaledAndItsPropertiesBroughtUpToDate)
{
    SYMBOLFIXTURE library;
    library.add("METER_C");
    library.add("METER_0");
    library.add("METER_1");
    const char* text = "*DEVICE\n"
                       "PREFIX=M\n"
                       "DEFVAL=10k\n"
                       "*COMPONENT\n"
                       "ACTIVE=BITWISE,METER,1\n"
                       "*PROPDEFS\n"
                       "PACKAGE=PCB Package,STRING\n"
                       "ACTIVE=Active,STRING\n";
    const std::vector<unsigned char> bytes
        = oldentry(text, { oldpin(0x0E00 | 2, 10, -20, "IN", "PIN900"), oldpin(0x0200, 30, 0, "", "PIN2700") });
    DEVICE meter("METER");
    size_t end = 0;
    ASSERT_EQ(unpackbytes(meter, bytes, 0, DPKB_WORD16, &end), 1);
    EXPECT_EQ(end, bytes.size());
    ASSERT_EQ(meter.numpins(), 2);
    // Old coordinates are scaled by 25400: 10 becomes 254000 and -20 becomes -508000.
    EXPECT_EQ(meter.getpin(0)->placement.offset(), POINT(254000, -508000)) << "old units of 1/100 inch";
    EXPECT_EQ(meter.getpin(0)->gettype(), 2);
    // The empty name becomes "2", the pin's position counted from one, and its name is not shown.
    EXPECT_STREQ(meter.getpin(1)->getname(nullptr), "2") << "an unnamed pin is named by its position";
    EXPECT_EQ(meter.getpin(1)->flags & PIN_NAMESHOWN, 0u);

    const PROPTEXT& properties = meter.getproperties();
    // The old component ACTIVE, "BITWISE,METER,1", moves to the device section with the mode last;
    // the ACTIVE propdef is dropped.
    EXPECT_STREQ(properties.get("DEVICE", "ACTIVE"), "METER,1,BITWISE");
    EXPECT_EQ(properties.get("COMPONENT", "ACTIVE"), nullptr);
    EXPECT_EQ(properties.get("PROPDEFS", "ACTIVE"), nullptr);
    // DEFVAL=10k becomes the component's VALUE with its own propdef, and a PACKAGE propdef of type
    // STRING becomes PACKAGE,0.
    EXPECT_EQ(properties.get("DEVICE", "DEFVAL"), nullptr);
    EXPECT_STREQ(properties.get("COMPONENT", "VALUE"), "10k");
    EXPECT_STREQ(properties.get("PROPDEFS", "VALUE"), "Component &Value,STRING");
    EXPECT_STREQ(properties.get("PROPDEFS", "PACKAGE"), "PCB Package,PACKAGE,0");
    EXPECT_TRUE(meter.isbitwise());
    ASSERT_NE(meter.getcommonsymbol(), nullptr) << "old devices take active symbols from the library";
    // Bitwise with one element gives two element symbols, METER_0_0 and METER_0_1; neither is in
    // this library.
    ASSERT_EQ(meter.numelementsymbols(), 2);
    EXPECT_EQ(meter.getelementsymbol(0), nullptr) << "METER_0_0 is not in the library";

    DEVICE readout("READOUT");
    // An ACTIVE with no count or mode becomes "READOUT,0,DLL", and the model DLL is named after
    // the base name.
    ASSERT_EQ(unpackbytes(readout, oldentry("*COMPONENT\nACTIVE=READOUT\n", {}), 0, DPKB_WORD16), 1);
    EXPECT_STREQ(readout.getproperties().get("DEVICE", "ACTIVE"), "READOUT,0,DLL");
    std::string dll;
    EXPECT_EQ(readout.getmodeldll(nullptr, dll), 1);
    EXPECT_EQ(dll, "READOUT.DLL");
}

TEST(Device, ActiveSymbolsAreNamedAfterTheBaseName)
{
    SYMBOLFIXTURE library;
    // Every symbol name the rows below may ask for: the common symbol, plain elements and bitwise
    // pairs.
    for (const char* name : { "LED_C", "LED_0", "LED_1", "LED_0_0", "LED_0_1", "LED_1_0", "LED_1_1" })
        library.add(name);
    const struct {
        const char* active;
        std::vector<std::string> elements;
        bool common;
    } table[] = {
        { "LED,2", { "LED_0", "LED_1" }, true },
        { "LED,2,BITWISE", { "LED_0_0", "LED_0_1", "LED_1_0", "LED_1_1" }, true },
        { "LED , 2 , BITWISE , DLL", { "LED_0_0", "LED_0_1", "LED_1_0", "LED_1_1" }, true },
        { "LED,3", { "LED_0", "LED_1", "" }, true },
        { "NONE,1", { "" }, false },
        { "LED,-4", {}, true },
    };
    for (const auto& row : table) {
        const std::string text = std::string("*DEVICE\nACTIVE=") + row.active + "\n";
        std::unique_ptr<DEVICE> device(makedevice(library, "X", {}, text.c_str()));
        EXPECT_EQ(device->getcommonsymbol() != nullptr, row.common) << row.active;
        std::vector<std::string> names;
        for (int i = 0; i < device->numelementsymbols(); ++i)
            names.push_back(device->getelementsymbol(i) ? device->getelementsymbol(i)->name : "");
        EXPECT_EQ(names, row.elements) << row.active;
    }
    // The index given is asked before the library.
    SYMBOL mine("LED_C");
    // A symbol in the index passed to makedevice is taken before the library's symbol of the same
    // name.
    std::unique_ptr<DEVICE> device(makedevice(library, "X", {}, "*DEVICE\nACTIVE=LED,0\n", { &mine }));
    ASSERT_NE(device->getcommonsymbol(), nullptr);
    EXPECT_EQ(device->getcommonsymbol()->getprimitives().count, 0) << "a copy of the index's LED_C";
}

TEST(Device, TheBoxesOfTheActiveSymbolsAreThoseDrawnForTheElementsAndTheMask)
{
    SYMBOLFIXTURE library;
    // Each symbol a stroke from the origin to its own end: element 0's to the left, the others to the
    // right, so that a box's left edge tells bit 0 of the mask and its right edge bit 1.
    const struct {
        const char* name;
        int x;
    } strokes[] = { { "LED_C", 100 }, { "LED_0_0", -200 }, { "LED_0_1", -300 }, { "LED_1_0", 400 }, { "LED_1_1", 500 },
        { "LED_0", 600 } };
    // Each stroke runs from (0, 0) to (x, 100), so a box's x-extent shows which symbols were
    // drawn.
    for (const auto& stroke : strokes)
        library.add(stroke.name, 0)->add(new PR_LINE(LINE(POINT(0, 0), POINT(stroke.x, 100)), library.style));
    // A void box reads as (0, 0), so the checks can compare extents directly.
    const auto edges = [](const BOX& box) { return box.isvoid() ? std::pair { 0, 0 } : std::pair { box.x1, box.x2 }; };

    std::unique_ptr<DEVICE> bitwise(makedevice(library, "X", {}, "*DEVICE\nACTIVE=LED,2,BITWISE\n"));
    EXPECT_EQ(edges(bitwise->getsymbolbox(-1)), std::pair(0, 100)) << "the common symbol";
    // In bitwise order 0_0, 0_1, 1_0, 1_1, index 2 is LED_1_0.
    EXPECT_EQ(edges(bitwise->getsymbolbox(2)), std::pair(0, 400)) << "LED_1_0";
    EXPECT_TRUE(bitwise->getsymbolbox(4).isvoid()) << "out of range";
    // Bit k of the mask chooses k_1 over k_0.
    const std::pair<int, int> masks[] = { { -200, 400 }, { -300, 400 }, { -200, 500 }, { -300, 500 } };
    for (int mask = 0; mask < 4; ++mask)
        EXPECT_EQ(edges(bitwise->getelementsbox(mask)), masks[mask]) << mask;

    std::unique_ptr<DEVICE> plain(makedevice(library, "Y", {}, "*DEVICE\nACTIVE=LED,2\n"));
    // Without BITWISE the argument picks one element, drawn over the common symbol: element 0
    // spans 0 to 600.
    EXPECT_EQ(edges(plain->getelementsbox(0)), std::pair(0, 600)) << "LED_0 with the common symbol";
    EXPECT_EQ(edges(plain->getelementsbox(1)), std::pair(0, 100)) << "LED_1 is missing: the common symbol alone";
    EXPECT_TRUE(plain->getsymbolbox(1).isvoid());

    // No ACTIVE: the symbol box comes from the device symbol, and DATA supplies the data file.
    std::unique_ptr<DEVICE> passive(makedevice(library, "Z", {}, "*DEVICE\nDATA=z.pdf\n"));
    EXPECT_FALSE(passive->getsymbolbox(-1).isvoid()) << "without a common symbol, the device symbol";
    std::string text;
    EXPECT_EQ(passive->getdatafile(text), 1);
    EXPECT_EQ(text, "z.pdf");
    EXPECT_EQ(passive->getnotes(text), 0);
    EXPECT_EQ(passive->placedcount(), -1) << "no design database";
}

TEST(Device, FlagsFollowTheProperties)
{
    SYMBOLFIXTURE library;
    const struct {
        const char* text;
        int noboardpart;
        int nosimulation;
    } table[] = {
        { "", 1, 0 },
        { "*DEVICE\nPREFIX=U\n", 0, 0 },
        { "*DEVICE\nPREFIX=\n*COMPONENT\nPACKAGE=DIL14\n", 1, 0 }, // an empty prefix: no board part
        { "*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=null\n", 1, 0 },
        { "*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=NONE\n", 1, 0 },
        { "*DEVICE\nPREFIX=U\n*COMPONENT\nPACKAGE=DIL14\n", 0, 0 },
        { "*COMPONENT\nPRIMITIVE=Null\n", 1, 1 },
        { "*COMPONENT\nPRIMITIVE=NULL,X\n", 1, 0 },
    };
    for (const auto& row : table) {
        std::unique_ptr<DEVICE> device(makedevice(library, "X", {}, row.text));
        EXPECT_EQ(device->isnoboardpart(), row.noboardpart) << row.text;
        EXPECT_EQ(device->isnosimulation(), row.nosimulation) << row.text;
        // The flags are worked out again each time new properties are set.
        device->setproperties("*DEVICE\nPREFIX=U\n");
        EXPECT_EQ(device->isnoboardpart(), 0) << "set again with the text";
    }
}

TEST(Device, ClassificationAndModelDescriptions)
{
    const struct {
        const char* text;
        int kind;
        const char* description;
    } table[] = {
        { "", 0, "No Simulator Model" },
        { "*COMPONENT\nMODFILE=AMP.MDF\n", 1, "Schematic Model [AMP.MDF]" },
        { "*COMPONENT\nMODDLL=UART\n", 1, "ZMV DLL Model [UART]" },
        { "*COMPONENT\nSPICEMODEL=1N4148\nPACKAGE=DO35\n", 3, "SPICE Model [1N4148]" },
        { "*COMPONENT\nPRIMITIVE=DIGITAL,AND_2\n", 1, "Digital Primitive [AND_2]" },
        { "*COMPONENT\nPRIMITIVE=ANALOG\nPRIMTYPE=RESISTOR\n", 1, "Analogue Primitive [RESISTOR]" },
        { "*COMPONENT\nPRIMITIVE=ANALOG\n", 1, "Analogue Primitive [BASE]" },
        { "*COMPONENT\nPRIMITIVE=NULL\nPACKAGE=SO8\n", 2, "No Simulator Model" },
        { "*COMPONENT\nPACKAGE=NULL\n", 0, "No Simulator Model" },
        { "*COMPONENT\nMODFILE=A.MDF\nMODDLL=B\n", 1, "Schematic Model [A.MDF]" },
    };
    for (const auto& row : table) {
        EXPECT_EQ(classifydevice(PROPTEXT(row.text)), row.kind) << row.text;
        EXPECT_EQ(describemodel(PROPTEXT(row.text), "BASE"), row.description) << row.text;
    }
    SYMBOLFIXTURE library;
    std::unique_ptr<DEVICE> device(makedevice(library, "OPAMP.1#2", {}, "*COMPONENT\nPRIMITIVE=ANALOG\n"));
    char text[256] = "";
    CTS at;
    // preview fills in the description; for the device named "OPAMP.1#2", that base name is OPAMP.
    device->preview(at, nullptr, nullptr, text);
    EXPECT_STREQ(text, "Analogue Primitive [OPAMP]") << "the device's base name";
}

TEST(Device, NamesPinsAndHelp)
{
    SYMBOLFIXTURE library;
    std::unique_ptr<DEVICE> device(makedevice(library, "7400:B",
        { { "PIN900", "A", "1", POINT(0, 0) }, { "PIN900", "VCC", "14", POINT(0, 0) },
            { "PIN900", "B", "2", POINT(0, 0) } },
        "DESC=Quad NAND\n*DEVICE\nHELP=ABC>main,20\n"));
    // Pin 1 (VCC) is no longer drawn, so it is neither shown nor a visible pin name.
    device->getpin(1)->flags &= ~PIN_DRAWN;
    EXPECT_STREQ(device->description(), "Quad NAND");
    EXPECT_EQ(device->getsuffixletter(), 'B');
    EXPECT_EQ(device->getbasename(), "7400:B");
    // Pin names are matched regardless of case: "vcc" finds VCC.
    EXPECT_STREQ(device->getpinnumber("vcc", nullptr), "14");
    EXPECT_EQ(device->getpinnumber("C", nullptr), nullptr);
    EXPECT_EQ(device->ispinshown(0, nullptr), 1);
    EXPECT_EQ(device->ispinshown(1, nullptr), 0);
    EXPECT_EQ(device->ishiddenpinname("vcc"), 1);
    EXPECT_EQ(device->ishiddenpinname("a"), 0);
    PINOVERRIDES overrides[3] {};
    std::strcpy(overrides[2].name, "BB");
    // An override whose number begins with '*' hides the pin, and its name replaces the device's.
    std::strcpy(overrides[2].number, "*5");
    EXPECT_STREQ(device->getpinname(2, overrides), "BB");
    EXPECT_EQ(device->ispinshown(2, overrides), 0) << "an override number beginning with '*'";
    for (const char* name : { "[SO8]", "[]" })
        EXPECT_TRUE(isbracketedname(name)) << name;
    for (const char* name : { "SO8", "[SO8", "SO8]", "[", "" })
        EXPECT_FALSE(isbracketedname(name)) << name;
    DEVICELIBRARY devices(nullptr);
    // A bracketed name makes create build a packaging; a plain one builds a device.
    std::unique_ptr<RLIB_ENTRY> packaging(devices.create("[SO8]"));
    std::unique_ptr<RLIB_ENTRY> plain(devices.create("SO8"));
    EXPECT_NE(dynamic_cast<PINOUT*>(packaging.get()), nullptr) << "a packaging, not a device";
    EXPECT_NE(dynamic_cast<DEVICE*>(plain.get()), nullptr);

    std::string file;
    int context = 0;
    // Nothing on the help path: 0, an empty file name and context -1.
    EXPECT_EQ(device->gethelpfile(file, context, "/nowhere"), 0);
    EXPECT_EQ(file, "");
    EXPECT_EQ(context, -1);
    // The help installed as the launcher finds it, on a help path in the system's own form.
    const auto folder = vkt::test::makeTempSubfolder("help");
    std::filesystem::create_directories(folder / "ABC");
    // A folder named after the help base, but without index.html, is not enough.
    EXPECT_EQ(device->gethelpfile(file, context, towindowspath(folder.string()).c_str()), 0)
        << "a folder without its contents";
    std::ofstream(folder / "ABC" / "index.html") << "<p>help</p>";
    // A semicolon list, with the first entry missing, is searched in order; the result is the base
    // with .CHM, then the window, and context 20.
    const std::string path = "\\nowhere;" + towindowspath(folder.string());
    ASSERT_EQ(device->gethelpfile(file, context, path.c_str()), 1);
    EXPECT_EQ(file, "ABC.CHM>main");
    EXPECT_EQ(context, 20);
}

TEST(Device, HelpReferenceSplitsIntoFileWindowAndContext)
{
    const struct {
        const char* value;
        const char* file;
        const char* window;
        int context;
    } cases[] = {
        { "ABC.HLP>main,20", "ABC.HLP", ">main", 20 },
        { " quad.pdf ", "quad.pdf", "", -1 },
        { "gate.hlp , 7", "gate.hlp", "", 7 },
        { "x.hlp>side", "x.hlp", ">side", -1 },
        { "a.hlp>w,5,6", "a.hlp", ">w", 5 },
        { ",3", "", "", 3 },
        { "", "", "", -1 },
    };
    for (const auto& c : cases) {
        const HELPREFERENCE reference = parsehelpreference(c.value);
        EXPECT_EQ(reference.file, c.file) << c.value;
        EXPECT_EQ(reference.window, c.window) << c.value;
        EXPECT_EQ(reference.context, c.context) << c.value;
    }
}

TEST(Device, PackagingsCompileFromTheirScriptsAndABadOneIsToldAndLeftOut)
{
    SYMBOLFIXTURE library;
    const char* text = "*COMPONENT\n"
                       "PACKAGE=DIL8\n"
                       "*PROPDEFS\n"
                       "PACKAGE=PCB Package,PACKAGE,2,DIL8,SO8\n"
                       "*PINOUT DIL8\n"
                       "{ELEMENTS=1}\n"
                       "{PIN \"A\" = 1}\n"
                       "*PINOUT BAD\n"
                       "garbage\n"
                       "* PINOUT SO8\n"
                       "{PIN \"A\" = 3}\n";
    // The DIL8 and SO8 scripts compile, the space in "* PINOUT" included; BAD fails, is reported
    // once and is left out.
    std::unique_ptr<DEVICE> device(makedevice(library, "AMP", {}, text));
    EXPECT_EQ(device->numpinouts(), 2);
    ASSERT_NE(device->getpinout("SO8"), nullptr);
    EXPECT_STREQ(device->getpinout("SO8")->getelementpinnum(0, "A"), "3");
    // An unknown packaging name falls back to the default, the component's PACKAGE; a null name
    // gives null.
    EXPECT_STREQ(device->getpinout("QFN")->name, "DIL8") << "else the default packaging";
    EXPECT_EQ(device->getpinout(nullptr), nullptr);
    ASSERT_EQ(library.messages.size(), 1u);
    EXPECT_EQ(library.messages[0].rfind("Device 'AMP' - failed to compile embedded pinout script \"BAD\"!\n", 0), 0u)
        << library.messages[0];

    // The packagings listed are those of the PACKAGE propdef after its type and count.
    EXPECT_EQ(device->getpackagings(), (std::vector<std::string> { "DIL8", "SO8" }));
    LIBBROWSEINFO info;
    char description[256] = "";
    CTS at;
    device->preview(at, nullptr, &info, description);
    EXPECT_EQ(info.packagings, device->getpackagings());
    EXPECT_EQ(info.current, 0) << "the default packaging chosen";
    device->setpackage(1);
    EXPECT_STREQ(device->getproperties().get("COMPONENT", "PACKAGE"), "SO8");
    // Index 2 is past the two packagings, so the property is left as it was.
    device->setpackage(2);
    EXPECT_STREQ(device->getproperties().get("COMPONENT", "PACKAGE"), "SO8") << "out of range: nothing";
    device->setproperties("*COMPONENT\nPACKAGE=TO92\n");
    // New properties with no PACKAGE propdef and no scripts list only the default and clear the
    // compiled packagings.
    EXPECT_EQ(device->getpackagings(), (std::vector<std::string> { "TO92" })) << "the default alone";
    EXPECT_EQ(device->numpinouts(), 0);
}

TEST(Device, AnElementHasShownPinsWhereAShownPinHasAPadInIt)
{
    SYMBOLFIXTURE library;
    const char* text = "*COMPONENT\n"
                       "PACKAGE=DIL8\n"
                       "*PINOUT DIL8\n"
                       "{ELEMENTS=3}\n"
                       "{PIN \"A\"=1,*,*}\n"
                       "{PIN \"B\"=2,*,?}\n"
                       "{PIN \"EN\"=3,4,*}\n";
    std::unique_ptr<DEVICE> device(makedevice(library, "BUF",
        { { "PIN900", "A", "", POINT(0, 0) }, { "PIN900", "B", "", POINT(0, 0) }, { "PIN900", "EN", "", POINT(0, 0) } },
        text));
    // EN is hidden, so element 1's only pad, on EN, does not count.
    device->getpin(2)->flags &= ~PIN_DRAWN;
    const PINOUT* packaging = device->getpinout("DIL8");
    ASSERT_NE(packaging, nullptr);
    EXPECT_EQ(device->hasshownpinsin(0, *packaging), 1);
    EXPECT_EQ(device->hasshownpinsin(1, *packaging), 0) << "a hidden pin's pad does not count";
    EXPECT_EQ(device->hasshownpinsin(2, *packaging), 1) << "an unknown pad is no '*'";
    EXPECT_EQ(device->hasshownpinsin(3, *packaging), 0) << "no such element";
}

TEST(Device, PinNamesAreMadeUnique)
{
    SYMBOLFIXTURE library;
    GDPA<PIN> pins;
    for (const char* name : { "GND", "A", "gnd", "D[0..7]", "GND{07}", "B" }) {
        // Only D[0..7] gets a bus pin; the others use PIN0.
        auto* pin = new PIN(library.get(std::strcmp(name, "D[0..7]") ? "PIN0" : "BUSPIN"));
        pin->setname(name);
        pins.add(pin);
    }
    pins.ptr(4)->flags |= PIN_CURLYSUFFIX;
    // GND, gnd and GND{07} share one base name regardless of case, so in order they become
    // GND{00}, GND{01} and GND{02} and carry the curly flag; A, B and the bus pin keep their
    // names.
    EXPECT_EQ(uniquepinnames(pins), 1);
    std::vector<std::string> names;
    for (PIN* pin : pins)
        names.push_back(pin->getname(nullptr));
    EXPECT_EQ(names, (std::vector<std::string> { "GND{00}", "A", "GND{01}", "D[0..7]", "GND{02}", "B" }));
    EXPECT_NE(pins.ptr(2)->flags & PIN_CURLYSUFFIX, 0u);
    EXPECT_EQ(pins.ptr(1)->flags & PIN_CURLYSUFFIX, 0u);
    // Numbered again, the three still collide and the call still returns 1.
    EXPECT_EQ(uniquepinnames(pins), 1) << "still three pins of one base name";
    pins.zap();
    GDPA<PIN> unique;
    unique.add(new PIN(library.get("PIN0")));
    unique.ptr(0)->setname("X{3}");
    unique.ptr(0)->flags |= PIN_CURLYSUFFIX;
    // A lone pin with a curly suffix loses it and the flag, and the call returns 0.
    EXPECT_EQ(uniquepinnames(unique), 0);
    EXPECT_STREQ(unique.ptr(0)->getname(nullptr), "X") << "a new base name is the name again";
    EXPECT_EQ(unique.ptr(0)->flags & PIN_CURLYSUFFIX, 0u);
    unique.zap();
}

TEST(Device, LabelsStandWhereNoPinLeavesTheBody)
{
    SYMBOLFIXTURE library;
    resetstyles();
    // Heights of the first three text styles, used in the stacked offsets below.
    const int h0 = textstyles().get(0)->style.height;
    const int h1 = textstyles().get(1)->style.height;
    const int h2 = textstyles().get(2)->style.height;
    const PINSPEC up { "PIN0", "U", "1", POINT(254000, 1016000) };
    const PINSPEC down { "PIN1800", "D", "2", POINT(254000, 254000) };
    const PINSPEC right { "PIN2700", "R", "3", POINT(762000, 508000) };
    const CTS at(POINT(2540000, 1270000));
    struct ROW {
        const char* what;
        std::vector<PINSPEC> pins;
        int refjust;
        int valuejust;
    } table[] = {
        { "no pins", {}, JUSTIFY_LEFT, JUSTIFY_TOP },
        { "a pin down", { down }, JUSTIFY_TOP, JUSTIFY_TOP },
        { "pins up, down and right", { up, down, right }, JUSTIFY_LEFT, JUSTIFY_TOP },
        { "pins up and down", { up, down }, JUSTIFY_TOP, JUSTIFY_TOP },
        { "a pin up", { up }, JUSTIFY_TOP, JUSTIFY_TOP },
    };
    for (const ROW& row : table) {
        std::unique_ptr<DEVICE> device(makedevice(library, "X", row.pins, ""));
        // The transform only moves: the offsets are the symbol's own coordinates.
        const BOX box = device->getsymbol()->occa(OCCA_DRAWN);
        const std::vector<POINT> expected[] = {
            { POINT(box.x1, box.y2), POINT(box.x1, box.y1) },
            { POINT(box.x1, box.y2 + h1 + h2 + h0), POINT(box.x1, box.y2 + h1 + h2) },
            { POINT(box.x2 + 10, box.y2 + 254000), POINT(box.x2 + 10, box.y1 - 254000) },
            { POINT(box.x2 + 127000, box.y2), POINT(box.x2 + 127000, box.y2 - h0) },
            { POINT(box.x1, box.y1), POINT(box.x1, box.y1 - h0) },
        };
        POINT ref;
        POINT value;
        int refjust = -1;
        int valuejust = -1;
        device->getlabelpositions(at, ref, value, refjust, valuejust);
        // The row's index, taken from its address, picks the matching expected pair.
        const size_t i = size_t(&row - table);
        EXPECT_EQ(ref, expected[i][0]) << row.what;
        EXPECT_EQ(value, expected[i][1]) << row.what;
        EXPECT_EQ(refjust, row.refjust) << row.what;
        EXPECT_EQ(valuejust, row.valuejust) << row.what;
    }
    // A reference marker places both labels unless a value marker places the value.
    std::unique_ptr<DEVICE> marked(makedevice(library, "X", { up }, ""));
    SYMBOL refmarker("$MKRDEVICEREF");
    // A $MKRDEVICEREF symbol placed at (100, 200) inside the device symbol.
    marked->getsymbol()->add(new PR_SYM(CTS(POINT(100, 200)), &refmarker, library.style));
    POINT ref;
    POINT value;
    int refjust = -1;
    int valuejust = -1;
    marked->getlabelpositions(at, ref, value, refjust, valuejust);
    EXPECT_EQ(ref, POINT(100, 200));
    EXPECT_EQ(value, POINT(100, 200));
    EXPECT_EQ(refjust, JUSTIFY_CENTRE);
    EXPECT_EQ(valuejust, JUSTIFY_CENTRE | JUSTIFY_TOP);
}

std::vector<unsigned char> readfile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Entries as the first version wrote them (".dev32": a buffer of 32-bit length words, ".dev16"
// the older form), and damaged ones, which are refused.
TEST(DevicePacking, StoredEntriesAreReadAndDamagedOnesRefused)
{
    SYMBOLFIXTURE library;
    // Fixtures are read from the test source folder, beside the code.
    const std::filesystem::path folder(VKT_TEST_SOURCE_DIR);
    const std::vector<unsigned char> resistor = readfile(folder / "fixtures" / "resistor.dev32");
    DEVICE device("RES");
    ASSERT_EQ(unpackbytes(device, resistor), 1);
    ASSERT_EQ(device.numpins(), 2);
    EXPECT_EQ(device.getpin(1)->placement.offset(), POINT(254000, 0));
    EXPECT_STREQ(device.description(), "Fixture");
    EXPECT_EQ(device.isnoboardpart(), 0);
    // Packing the stored 32-bit entry again gives the file's bytes unchanged.
    EXPECT_EQ(packed(device), resistor) << "written as the first version wrote it";

    DEVICE old("SW");
    ASSERT_EQ(unpackbytes(old, readfile(folder / "fixtures" / "switch.dev16"), 0, DPKB_WORD16), 1);
    // The older entry's pins are scaled, unnamed pins are named by position, and ACTIVE and VALUE
    // are brought up to date.
    EXPECT_EQ(old.getpin(0)->placement.offset(), POINT(-254000, 0));
    EXPECT_STREQ(old.getpin(1)->getname(nullptr), "2");
    EXPECT_STREQ(old.getproperties().get("DEVICE", "ACTIVE"), "SW,1,BITWISE");
    EXPECT_STREQ(old.getproperties().get("COMPONENT", "VALUE"), "1k");

    int refused = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder / "damaged")) {
        // The file's extension decides the buffer mode: .dev16 is read as the older form, anything
        // else as 32-bit.
        const DPKB_MODE mode = file.path().extension() == ".dev16" ? DPKB_WORD16 : DPKB_WORD32;
        EXPECT_EQ(unpackbytes(device, readfile(file.path()), 0, mode), 0) << file.path().filename();
        ++refused;
    }
    // Guards against an empty or missing damaged folder passing without testing anything.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(device.numpins(), 2) << "a refused entry leaves the device as it was";
}

} // namespace
