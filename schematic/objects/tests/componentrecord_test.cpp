/*
 * Tests how components are written to and read back from records, and how they behave on a sheet.
 * Each record is written to a RAMFILE under a file-kind flag and read back by handing its first
 * byte to makeclassobject. Further tests cover truncated records, hand-built layouts of older file
 * versions, linking into wires, and cloning. The fixture registers a device library and the
 * current object and wire lists in SetUp and clears them in TearDown, so devices and placed
 * objects live only for one test. ComponentOnSheet adds bare pins and wires that components can
 * cut and join.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/files/ramfile.h"
#include "core/files/vfnumbers.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/loadedlibraries.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/devicefixture.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace {

using schematictest::makedevice;
using schematictest::PINSPEC;
using schematictest::SYMBOLFIXTURE;

using BYTES = std::vector<unsigned char>;

// Three pins; a two-pin GATE built from the first two, without VCC, gives the pinout mismatch
// tested below.
const std::vector<PINSPEC> GATEPINS = { { "PIN900", "A", "1", POINT(254000, 762000) },
    { "PIN2700", "Y", "3", POINT(762000, 508000) }, { "PIN0", "VCC", "14", POINT(508000, 1016000) } };

// Device properties shared by the GATE devices; PRIMITIVE=NULL and PACKAGE=DIL14 sit in the
// component section.
const char* const GATE = "*DEVICE\nPREFIX=U\n*COMPONENT\nVALUE=GATE\nPRIMITIVE=NULL\nPACKAGE=DIL14\n";

// The device library the records find their devices in, and the sheet they land on.
class ComponentRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Styles are reset first; then the library and lists are registered, so components made in
        // a test find their device by name and land in objects and wires.
        resetstyles();
        setloadedlibraries(&devices, nullptr);
        setcurrentlists(&objects, &wires);
    }
    void TearDown() override
    {
        // Mirrors SetUp in reverse: the lists are detached, then emptied, and the library is
        // unregistered last.
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
        setloadedlibraries(nullptr, nullptr);
    }

    DEVICE* device(const char* name, const char* text, const std::vector<PINSPEC>& pins = GATEPINS,
        const BOX& body = BOX(254000, 254000, 762000, 1016000))
    {
        // The device is built from the fixture's symbols and added to devices, so records read
        // later find it by name.
        DEVICE* made = makedevice(library, name, pins, text, {}, body);
        devices.add(made);
        return made;
    }
    BYTES written(OBJECT& object, unsigned flags = 0)
    {
        RAMFILE file;
        file.setflags(flags);
        // A write that does not return 1 fails the test, but the bytes produced so far are still
        // returned.
        EXPECT_EQ(object.write(&file), 1);
        return BYTES(file.buffer, file.buffer + file.length);
    }
    // The record read back whole (class byte first); null when it did not read.
    std::unique_ptr<COMPONENT> readback(BYTES bytes, unsigned flags = 0, int version = DESIGNVERSION)
    {
        // An empty buffer gives null before any read is tried.
        if (bytes.empty())
            return nullptr;
        RAMFILE file(bytes.data(), int(bytes.size()));
        file.setflags(flags);
        // Flags and version must match those used to write, since the layout depends on both.
        file.version = version;
        // The first byte is the class; makeclassobject builds the matching object, or null for an
        // unknown class.
        std::unique_ptr<OBJECT> object(makeclassobject(file.getc()));
        // A read that succeeds but leaves bytes unread also counts as a failure, so records must
        // be consumed exactly.
        if (!object || !object->read(&file) || file.tell() != file.length)
            return nullptr;
        return std::unique_ptr<COMPONENT>(dynamic_cast<COMPONENT*>(object.release()));
    }

    SYMBOLFIXTURE library;
    DEVICELIBRARY devices { nullptr };
    OBJECTLIST objects;
    OBJECTLIST wires;
};

TEST_F(ComponentRecords, AComponentReadsBackWhatItWroteUnderEveryFileKind)
{
    // Placed at (2540000, -254000) with a rotation value of 900, so the placement check covers
    // more than a zero transform.
    COMPONENT part(CTS(POINT(2540000, -254000), 900), device("GATE", GATE), 0);
    part.getref().settext("U7:B");
    part.getvalue().settext("FAST");
    part.getprops().settext("TOLERANCE=5%\n");
    part.elementid = 17;
    part.moduleid = 23;
    part.variantmask = 0x5;
    part.setcompflags(COMP_COMMONPINS | COMP_NOTFITTED | COMP_EDITED, 1);
    // Sets up the pins before writing, so the record carries one entry per device pin and the undo
    // form has overrides to keep.
    part.initpins();
    // The same part goes through the plain, undo and clip kinds; each copy is checked field by
    // field and then written again.
    for (unsigned flags : { 0u, FILE_UNDO, FILE_CLIP }) {
        const BYTES bytes = written(part, flags);
        EXPECT_EQ(bytes[0], CLASS_COMPONENT);
        std::unique_ptr<COMPONENT> copy = readback(bytes, flags);
        ASSERT_NE(copy, nullptr) << flags;
        EXPECT_STREQ(copy->getref().gettext(), "U7:B");
        EXPECT_STREQ(copy->getvalue().gettext(), "FAST");
        EXPECT_STREQ(copy->getmodule().gettext(), "GATE");
        EXPECT_EQ(copy->prop("TOLERANCE"), "5%");
        EXPECT_EQ(copy->getdevice(), part.getdevice());
        EXPECT_EQ(copy->getplacement(), part.getplacement());
        EXPECT_EQ(copy->elementid, 17u);
        EXPECT_EQ(copy->moduleid, 23u);
        EXPECT_EQ(copy->getcompflags(), part.getcompflags());
        EXPECT_EQ(copy->variantmask, flags == FILE_CLIP ? 0u : 0x5u) << "a project clip leaves the mask out";
        EXPECT_EQ(copy->getoverrides() != nullptr, flags == FILE_UNDO) << "only undo snapshots keep the overrides";
        // Writing the copy again must give the same bytes, so reading loses nothing that this file
        // kind stores.
        EXPECT_EQ(written(*copy, flags), bytes) << flags << ": written again the same";
    }
    // A clip leaves out the 32-bit variant mask, so it is exactly 4 bytes shorter than a plain
    // record.
    EXPECT_EQ(written(part, 0).size(), written(part, FILE_CLIP).size() + 4);
    // With GATEPINS' three pins, an undo record is one byte plus three PINOVERRIDES longer than a
    // plain one.
    EXPECT_EQ(written(part, FILE_UNDO).size(), written(part, 0).size() + 1 + 3 * sizeof(PINOVERRIDES));
}

TEST_F(ComponentRecords, AnActiveDeviceWritesClassEightAndReadsBack)
{
    // An ACTIVE property makes the device active, and the record's class byte then becomes
    // CLASS_ACTIVECOMPONENT.
    COMPONENT part(CTS(), device("LAMP", "*DEVICE\nACTIVE=LAMP\n"), 0);
    const BYTES bytes = written(part);
    EXPECT_EQ(bytes[0], CLASS_ACTIVECOMPONENT);
    std::unique_ptr<COMPONENT> copy = readback(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(written(*copy), bytes);
}

TEST_F(ComponentRecords, AMissingDeviceOrOneWithFewerPinsIsTold)
{
    COMPONENT part(CTS(), device("GATE", GATE), 0);
    const BYTES bytes = written(part);

    // With the library emptied, the lookup by name fails: the record still reads whole, but the
    // part is invalid and one message is logged.
    devices.zap();
    std::unique_ptr<COMPONENT> orphan = readback(bytes);
    ASSERT_NE(orphan, nullptr) << "the record itself reads whole";
    EXPECT_EQ(orphan->isvalid(), 0);
    ASSERT_EQ(library.messages.size(), 1u);
    EXPECT_EQ(library.messages[0], "Device 'GATE' used but not in library.");

    // GATE comes back with two of its three pins while the record still holds three; the part is
    // kept with two pins and a second message warns about the wiring.
    device("GATE", GATE, { GATEPINS[0], GATEPINS[1] });
    std::unique_ptr<COMPONENT> shorter = readback(bytes);
    ASSERT_NE(shorter, nullptr);
    EXPECT_EQ(shorter->isvalid(), 1) << "kept, without its wiring";
    EXPECT_EQ(shorter->numpins(), 2);
    ASSERT_EQ(library.messages.size(), 2u);
    EXPECT_EQ(library.messages[1], "Pinout mismatch for type 'GATE'. Wiring will be lost.");
}

TEST_F(ComponentRecords, ARecordCutShortAnywhereIsRefused)
{
    COMPONENT part(CTS(), device("GATE", GATE), 0);
    part.initpins();
    // The undo form is also cut because it carries extra override data after the pins.
    for (unsigned flags : { 0u, FILE_UNDO }) {
        const BYTES bytes = written(part, flags);
        // Every prefix from one byte up to one short of the whole must be refused; readback
        // refuses the empty one itself.
        for (size_t length = 1; length < bytes.size(); ++length)
            EXPECT_EQ(readback(BYTES(bytes.begin(), bytes.begin() + long(length)), flags), nullptr)
                << "cut at " << length << " of " << bytes.size();
    }
}

// A record as files of older versions lay it out: no MODULE label below 505, 16-bit identifiers
// with gaps below 800, no variant mask up to 812.
BYTES oldrecord(COMPONENT& part, int version)
{
    RAMFILE file;
    // Fields go in the order the reader expects: class byte, reference, value, module from version
    // 505 on, properties, pin count, device name, placement.
    vfputu8(CLASS_COMPONENT, file);
    part.getref().write(file);
    part.getvalue().write(file);
    if (version >= 505)
        part.getmodule().write(file);
    part.getprops().write(file);
    vfputu16(uint16_t(part.numpins()), file);
    vfputstr(part.getdevice()->name, file);
    vfwrite(part.getplacement(), file);
    // Read back as elementid 17 and moduleid 23; the zero between them is one of the gaps of the
    // 16-bit layout.
    vfputu16(17, file);
    vfputu16(0, file);
    vfputu16(23, file);
    // From version 410 on, a 32-bit zero follows the identifiers.
    if (version >= 410)
        vfputu32(0, file);
    vfputu8(COMP_EDITED, file);
    // One 32-bit zero per pin, as many as the pin count written above.
    for (int i = 0; i < part.numpins(); ++i)
        vfputu32(0, file);
    return BYTES(file.buffer, file.buffer + file.length);
}

TEST_F(ComponentRecords, OlderRecordsAreReadInTheirLayoutAndCompletedFromTheDevice)
{
    COMPONENT part(CTS(POINT(254000, 0)), device("GATE", GATE), 0);
    part.getref().settext("U3:A");
    part.getvalue().settext("FAST");
    // Properties set on the part itself, written into the hand-built record.
    part.getprops().settext("PRIMITIVE=NULL\nPACKAGE=DIL14\n");
    const struct {
        int version;
        const char* module;
        uint8_t flags;
    } table[] = {
        { 700, "GATE", COMP_EDITED },
        { 600, "GATE", COMP_EDITED | COMP_NOPRIMITIVE },
        { 504, "GATE", COMP_EDITED | COMP_NOPRIMITIVE },
        { 400, "GATE", COMP_EDITED | COMP_NOPRIMITIVE },
    };
    for (const auto& row : table) {
        // The same version both shapes the bytes and tells the reader which layout to expect.
        std::unique_ptr<COMPONENT> copy = readback(oldrecord(part, row.version), 0, row.version);
        ASSERT_NE(copy, nullptr) << row.version;
        EXPECT_EQ(copy->elementid, 17u) << row.version;
        EXPECT_EQ(copy->moduleid, 23u) << row.version;
        // "U3:A" was written, but these layouts read back as the unannotated "U?".
        EXPECT_STREQ(copy->getref().gettext(), "U?") << "unannotated: " << row.version;
        // Even at 504 and 400, where no module label is written, the label reads as GATE.
        EXPECT_STREQ(copy->getmodule().gettext(), row.module) << row.version;
        EXPECT_FALSE(copy->getmodule().isvisible()) << row.version;
        EXPECT_EQ(copy->getcompflags(), row.flags) << row.version;
        EXPECT_EQ(copy->getplacement(), part.getplacement()) << row.version;
    }
}

// Components entering and leaving a sheet of wires between bare pins.
class ComponentOnSheet : public ComponentRecords {
protected:
    static constexpr int G = 254000;

    BLOCK* pinat(POINT at)
    {
        // A BLOCK with a void box and a single pin at the point: a bare end for wires to attach
        // to.
        auto* item = new BLOCK(VOIDBOX, { at });
        objects.add(item, 1);
        return item;
    }
    WIRE* wire(OBJECT* from, OBJECT* to, std::vector<POINT> path)
    {
        auto* item = new WIRE(from, path.front().x, path.front().y, to, path.back().x, path.back().y, 0);
        // The wire must link to both ends before its path is set.
        EXPECT_EQ(item->link(), 1);
        item->setpoints(path.data(), int(path.size()));
        return item;
    }
    static POINT node(COMPONENT* part, int i)
    {
        POINT at;
        part->getpinpos(&at, i);
        return at;
    }
    int dots() const
    {
        int count = 0;
        // Counts DOT objects among the placed objects; junction dots are how a pin joins a wire
        // part way along it.
        for (BASE* item = objects.first(); item; item = item->getnext())
            count += dynamic_cast<DOT*>(item) != nullptr;
        return count;
    }
    // Two pins leaving the body on one line: facing apart (a resistor) or both up.
    DEVICE* twopins(const char* name, int facingapart)
    {
        // Both devices share the body box (G, G, 3G, 3G): facing apart, the pins sit on its left
        // and right edges at height 2G; both up, they sit on its top edge at 1.5G and 2.5G.
        const std::vector<PINSPEC> pins = facingapart
            ? std::vector<PINSPEC> { { "PIN900", "1", "1", POINT(G, 2 * G) }, { "PIN2700", "2", "2", POINT(3 * G, 2 * G) } }
            : std::vector<PINSPEC> { { "PIN0", "1", "1", POINT(G + G / 2, 3 * G) }, { "PIN0", "2", "2", POINT(2 * G + G / 2, 3 * G) } };
        return device(name, "*DEVICE\nPREFIX=R\n", pins, BOX(G, G, 3 * G, 3 * G));
    }
};

TEST_F(ComponentOnSheet, PlacedAlongAWireTwoPinsFacingApartCutItAndLeavingJoinsItAgain)
{
    // newcomponent places the part 10 G to the right of the origin; it is only linked into the
    // sheet by link() below.
    COMPONENT* part = newcomponent(CTS(POINT(10 * G, 0)), twopins("RES", 1), 0);
    const POINT a = node(part, 0), b = node(part, 1);
    ASSERT_EQ(a.y, b.y);
    // The wire runs straight through both pins, starting 3 G left of pin 0 and ending 3 G right of
    // pin 1.
    const POINT l = a - POINT(3 * G, 0), r = b + POINT(3 * G, 0);
    BLOCK* left = pinat(l);
    BLOCK* right = pinat(r);
    wire(left, right, { l, r });

    // Linking cuts the wire at each pin: one wire from l to a and one from r to b, with no dots
    // since each pin ends its piece.
    ASSERT_EQ(part->link(), 1);
    EXPECT_EQ(wires.count(), 2);
    EXPECT_EQ(dots(), 0);
    WIRE* head = part->getpin(0)->getwire();
    WIRE* tail = part->getpin(1)->getwire();
    ASSERT_TRUE(head && tail);
    EXPECT_EQ(head->getpoints(), (std::vector<POINT> { l, a }));
    EXPECT_EQ(tail->getpoints(), (std::vector<POINT> { r, b }));
    EXPECT_EQ(left->getpin(0)->getwire(), head);

    // Unlinking takes the part off the sheet, and its two wires are joined again into one from l
    // to r.
    part->unlink(2);
    EXPECT_EQ(wires.count(), 1) << "the two wires joined through the gap";
    WIRE* joined = left->getpin(0)->getwire();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(right->getpin(0)->getwire(), joined);
    EXPECT_EQ(joined->getpoints(), (std::vector<POINT> { l, r }));
}

TEST_F(ComponentOnSheet, OnePinOnAWireJoinsItThroughADotAndPinsFacingOneWaySplitItAtEach)
{
    COMPONENT* gate = newcomponent(CTS(), device("GATE", GATE), 0);
    const POINT a = node(gate, 0);
    // A vertical wire from 2 G below to 2 G above pin 0, so it passes through the pin's point.
    const POINT low = a - POINT(0, 2 * G), high = a + POINT(0, 2 * G);
    wire(pinat(low), pinat(high), { low, high });
    ASSERT_EQ(gate->link(), 1);
    // The pin meets the wire part way along, so the wire splits into two halves, a stub runs to
    // the pin, and a dot marks the junction.
    EXPECT_EQ(dots(), 1);
    EXPECT_EQ(wires.count(), 3) << "the two halves and the stub to the pin";
    ASSERT_NE(gate->getpin(0)->getwire(), nullptr);

    COMPONENT* pair = newcomponent(CTS(POINT(20 * G, 0)), twopins("PAIR", 0), 0);
    const POINT p = node(pair, 0), q = node(pair, 1);
    ASSERT_EQ(p.y, q.y);
    const POINT l = p - POINT(2 * G, 0), r = q + POINT(2 * G, 0);
    // A horizontal wire through two pins that both face up: each pin splits the wire and gets its
    // own stub and dot, giving 2 more dots and 5 more wires.
    wire(pinat(l), pinat(r), { l, r });
    ASSERT_EQ(pair->link(), 1);
    EXPECT_EQ(dots(), 3);
    EXPECT_EQ(wires.count(), 3 + 5) << "three pieces of the wire and a stub to each pin";
    EXPECT_NE(pair->getpin(0)->getwire(), nullptr);
    EXPECT_NE(pair->getpin(1)->getwire(), nullptr);
}

// A subclass whose only use is that dynamic_cast can tell parts built by the installed active
// maker.
struct ACTIVEPART : COMPONENT {
    using COMPONENT::COMPONENT;
};

TEST_F(ComponentOnSheet, ACopyTakesTheLabelsAndFlagsAndIsOfTheActiveKindForAnActiveDevice)
{
    // setactivemaker returns the maker it replaces, so the test can put it back afterwards.
    ACTIVEMAKER previous = setactivemaker([](const CTS& at, DEVICE* made, int hide) -> COMPONENT* {
        return new ACTIVEPART(at, made, hide);
    });
    COMPONENT* lamp = newcomponent(CTS(), device("LAMP", "*DEVICE\nPREFIX=L\nACTIVE=LAMP\n"), 0);
    COMPONENT* gate = newcomponent(CTS(), device("GATE", GATE), 0);
    EXPECT_NE(dynamic_cast<ACTIVEPART*>(lamp), nullptr);
    EXPECT_EQ(dynamic_cast<ACTIVEPART*>(gate), nullptr);
    objects.add(lamp, 1);
    objects.add(gate, 1);
    gate->getref().settext("U7:B");
    gate->moduleid = 9;
    gate->elementid = 4;
    gate->setcompflags(COMP_NOTFITTED | COMP_EDITED, 1);

    // Each clone is offset from its original: the lamp by (G, 0), the gate by (G, 2G).
    auto* lampcopy = dynamic_cast<COMPONENT*>(lamp->clone(G, 0));
    auto* gatecopy = dynamic_cast<COMPONENT*>(gate->clone(G, 2 * G));
    // The previous maker is restored before any ASSERT can return early, so it is never left
    // installed.
    setactivemaker(previous);
    ASSERT_TRUE(lampcopy && gatecopy);
    EXPECT_NE(dynamic_cast<ACTIVEPART*>(lampcopy), nullptr);
    EXPECT_EQ(dynamic_cast<ACTIVEPART*>(gatecopy), nullptr);
    EXPECT_STREQ(gatecopy->getref().gettext(), "U7:B");
    // The reference label moves by the same offset as the part.
    EXPECT_EQ(gatecopy->getref().getcts().offset(), gate->getref().getcts().offset() + POINT(G, 2 * G));
    EXPECT_EQ(gatecopy->getplacement().offset(), POINT(G, 2 * G));
    EXPECT_EQ(gatecopy->moduleid, 9u);
    // Identifiers differ on a copy: moduleid is kept but elementid goes back to 0, COMP_EDITED is
    // cleared from the flags, and the copy is appended to objects.
    EXPECT_EQ(gatecopy->elementid, 0u) << "a copy is not bound";
    EXPECT_EQ(gatecopy->getcompflags(), gate->getcompflags() & ~COMP_EDITED);
    EXPECT_EQ(objects.last(), gatecopy);
}

} // namespace
