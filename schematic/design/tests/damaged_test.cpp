/*
 * Makes damaged design files by saving the sample design and patching the saved bytes at offsets
 * that layoutof finds by reading the file back with the loader's own readers. It then checks that
 * loading refuses each one. The disabled test writes the fixtures in several versions, and the
 * damaged files, into the source tree, and the other tests read those files back. A refused load
 * must answer LOAD_DAMAGED or LOAD_NOTADESIGN and give a fault clause for damage. It must also
 * leave the design's contents as they were. The real objects must read back from both a current
 * and an older fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/littleendian.h"
#include "core/files/ramfile.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designfile.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/realdesign.h"
#include "schematic/design/tests/sampledesign.h"
#include "schematic/objects/device.h"
#include "schematic/objects/fileflags.h"

namespace {

namespace fs = std::filesystem;

// Root of the fixtures and damaged folders: the disabled test writes into them and the other tests
// read from the same places.
const fs::path folder(VKT_TEST_SOURCE_DIR);

using BYTES = std::vector<unsigned char>;

BYTES bytesof(const RAMFILE& f)
{
    return BYTES(f.buffer, f.buffer + f.length);
}

// Where the parts of a saved design begin.
struct LAYOUT {
    long styles; // the graphic style table's count
    long libraries; // the u32 length of the symbol library's block
    long indexfield; // the u32 offset of the circuit index
    long index; // the circuit index's count
    long sheets; // behind the index: the sheet records of older versions, else the trailer
};

// Walks the saved file with the same version-dependent readers the loader uses, so the offsets
// follow any change of format; bytes is a non-const reference because RAMFILE wraps its data.
LAYOUT layoutof(BYTES& bytes, int version)
{
    RAMFILE f(bytes.data(), static_cast<int>(bytes.size()));
    f.version = version;
    LAYOUT layout {};
    f.seek(DEFAULTSOFFSET, 0);
    DESIGNDEFAULTS ignored;
    std::string fault;
    // The style table sits right after the defaults' 4-byte length and their fixed part, so its
    // place is known without reading.
    layout.styles = DEFAULTSOFFSET + 4 + DEFAULTSFIXEDSIZE;
    // Read only to move the position past the defaults; the fault text is not looked at.
    readdefaults(f, ignored, &fault);
    PROPLIST properties(0, 1);
    // Only versions 621 to 799 keep a property list at this point.
    if (version > 620 && version < 800)
        properties.read(f);
    // Both libraries are read only to skip past them; their contents are thrown away.
    DEVICELIBRARY devices(nullptr);
    SYMBOLLIBRARY symbols(nullptr);
    layout.libraries = f.tell();
    symbols.read(f);
    devices.read(f);
    layout.indexfield = f.tell();
    // The u32 stored at indexfield is where the index begins, and the index's u16 entry count is
    // read from that position.
    layout.index = readle32(bytes.data() + layout.indexfield);
    int count = readle16(bytes.data() + layout.index);
    long at = layout.index + 2;
    // Each entry is 4 extra bytes from version 800 on, then a length byte and that many name
    // bytes, then 2 and 4 more bytes: a version 830 entry named CCT000 takes 4 + 1 + 6 + 2 + 4 =
    // 17 bytes.
    for (int i = 0; i < count; ++i)
        at += (version >= 800 ? 4 : 0) + 1 + bytes[static_cast<size_t>(at + (version >= 800 ? 4 : 0))] + 2 + 4;
    layout.sheets = at;
    return layout;
}

BYTES saved(int version)
{
    DESIGN& design = sampledesign();
    RAMFILE f;
    savedesign(design, f, 1, version);
    return bytesof(f);
}

void put32(BYTES& bytes, long at, uint32_t value)
{
    writele32(bytes.data() + at, value);
}

void writefile(const fs::path& path, const BYTES& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

BYTES readfile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return BYTES(std::istreambuf_iterator<char>(in), {});
}

// Writes the fixtures and the damaged files from the sample design; run by hand with
// --gtest_also_run_disabled_tests when the format changes.
TEST(DamagedDesigns, DISABLED_WriteTheFiles)
{
    TESTCLASSES classes;
    fs::create_directories(folder / "damaged");
    fs::create_directories(folder / "fixtures");
    for (int version : { 830, 749, 620 })
        writefile(folder / "fixtures" / ("sample-" + std::to_string(version) + ".dsn"), saved(version));
    // The real objects in the current and in an older version, which the program imports.
    for (int version : { DESIGNVERSION, 749 }) {
        RAMFILE f;
        savedesign(realdesign::make(), f, 1, version);
        writefile(folder / "fixtures" / ("objects-" + std::to_string(version) + ".dsn"), bytesof(f));
    }
    // layoutof needs a non-const vector, so it reads copies and good and old stay const for the
    // damages.
    const BYTES good = saved(DESIGNVERSION);
    BYTES base = good;
    const LAYOUT at = layoutof(base, DESIGNVERSION);
    // The 749 save keeps the sheet records behind the index, which the two old-sheet damages
    // patch.
    const BYTES old = saved(749);
    BYTES oldbase = old;
    const LAYOUT oldat = layoutof(oldbase, 749);
    struct DAMAGE {
        const char* name;
        std::function<void(BYTES&)> apply;
        bool older;
    };
    // 0x7FFFFFF0 makes a length, count or offset point far past the end, and the resizes cut the
    // file at a known part; circuit-past-end writes the last entry's final 4-byte field, which
    // ends where sheets begins.
    const DAMAGE damages[] = {
        { "cut-in-header", [](BYTES& b) { b.resize(100); }, false },
        { "no-file-unit", [](BYTES& b) { put32(b, DESIGNMAGICSIZE + 168, 0); }, false },
        { "foreign-defaults-mark", [](BYTES& b) { b[DEFAULTSOFFSET + 4] = 'X'; }, false },
        { "defaults-length-past-end", [](BYTES& b) { put32(b, DEFAULTSOFFSET, 0x7FFFFFF0); }, true },
        { "style-count-past-end", [&](BYTES& b) { writele16(b.data() + at.styles, 0xFFFF); }, false },
        { "library-size-past-end", [&](BYTES& b) { put32(b, at.libraries, 0x7FFFFFF0); }, false },
        { "index-past-end", [&](BYTES& b) { put32(b, at.indexfield, 0x7FFFFFF0); }, false },
        { "index-count-past-end", [&](BYTES& b) { writele16(b.data() + at.index, 0xFFFF); }, false },
        { "circuit-past-end", [&](BYTES& b) { put32(b, at.sheets - 4, 0x7FFFFFF0); }, false },
        { "circuit-without-mark", [&](BYTES& b) { b[at.indexfield + 4] = 'X'; }, false },
        { "unknown-object-class", [&](BYTES& b) { b[at.indexfield + 4 + 19 + 6 + 8 + 2 + 12] = 7; }, false },
        { "cut-in-circuits", [&](BYTES& b) { b.resize(static_cast<size_t>(at.index - 3)); }, false },
        { "cut-in-trailer", [&](BYTES& b) { b.resize(b.size() - 10); }, false },
        { "old-sheet-count-past-end", [&](BYTES& b) { writele16(b.data() + oldat.sheets, 0xFFFF); }, true },
        { "old-cut-in-sheets", [&](BYTES& b) { b.resize(static_cast<size_t>(oldat.sheets + 9)); }, true },
    };
    for (const DAMAGE& damage : damages) {
        // Each damage starts from a fresh copy, so no file carries an earlier damage as well.
        BYTES bytes = damage.older ? old : good;
        damage.apply(bytes);
        writefile(folder / "damaged" / (std::string(damage.name) + ".dsn"), bytes);
    }
}

TEST(DamagedDesigns, TheObjectsOfTheFirstVersionReadFromTheirFixtures)
{
    const std::string expected = realdesign::describe(realdesign::make());
    // The parts of an older file are annotated anew as it is read: the sub-circuit's part is left
    // without its number.
    std::string older = expected;
    // "COMPONENT R3," is 13 characters, replaced by "COMPONENT R?," of the same length.
    older.replace(older.find("COMPONENT R3,"), 13, "COMPONENT R?,");
    DESIGN& design = getdesign();
    for (const auto& [fixture, holds] :
        { std::pair { "objects-830.dsn", expected }, { "objects-749.dsn", older } }) {
        // Reset before each load so the second fixture is not read over the objects of the first.
        design.reset();
        BYTES bytes = readfile(folder / "fixtures" / fixture);
        RAMFILE f(bytes.data(), static_cast<int>(bytes.size()));
        std::string fault;
        ASSERT_EQ(loaddesign(design, f, &fault), LOAD_DONE) << fixture << ": " << fault;
        EXPECT_EQ(realdesign::describe(design), holds) << fixture;
    }
    // Left reset so later tests do not find these objects.
    design.reset();
}

TEST(DamagedDesigns, FixturesReadAndDamagedFilesAreRefusedLeavingTheDesign)
{
    TESTCLASSES classes;
    MESSAGES quiet;
    DESIGN& design = sampledesign();
    for (const auto& file : fs::directory_iterator(folder / "fixtures")) {
        // rfind at position 0 tests the prefix: only files named "sample-..." are loaded here.
        if (file.path().filename().string().rfind("sample-", 0) != 0)
            continue; // the designs of the test classes
        BYTES bytes = readfile(file.path());
        RAMFILE f(bytes.data(), static_cast<int>(bytes.size()));
        std::string fault;
        EXPECT_EQ(loaddesign(design, f, &fault), LOAD_DONE) << file.path().filename() << ": " << fault;
    }
    // The baseline is taken after this call, and every refused load below must leave the contents
    // identical to it.
    sampledesign();
    std::string before = contents(design);
    // The damaged loads start with the master sheet not current.
    design.setmastersheet(0);
    int files = 0;
    for (const auto& file : fs::directory_iterator(folder / "damaged")) {
        BYTES bytes = readfile(file.path());
        RAMFILE f(bytes.data(), static_cast<int>(bytes.size()));
        std::string fault;
        int answer = loaddesign(design, f, &fault);
        EXPECT_TRUE(answer == LOAD_DAMAGED || answer == LOAD_NOTADESIGN) << file.path().filename() << ": " << answer;
        // A damaged answer must bring a fault to fill its sentence; LOAD_NOTADESIGN may come
        // without one.
        EXPECT_TRUE(answer != LOAD_DAMAGED || !fault.empty()) << file.path().filename();
        // A clause of the sentence that tells it ("The file is damaged: <fault>."), without a full stop.
        EXPECT_TRUE(fault.empty() || fault.back() != '.') << file.path().filename() << ": " << fault;
        ++files;
    }
    // Guards against an empty folder, which would pass every check in the loop.
    EXPECT_GT(files, 0);
    EXPECT_EQ(contents(design), before);
}

} // namespace
