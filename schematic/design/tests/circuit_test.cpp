// External circuits: a circuit whose index says it lives in a module file of its own is read from
// that file only when its name keeps the file in the design's folders, and a circuit whose module
// file is refused, missing or damaged is told by name and kept in the design, its records read from
// the design file and written back there.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/files/ramfile.h"
#include "core/text/strutil.h"
#include "platform/hulvane/librarypaths.h"
#include "schematic/design/designfile.h"
#include "schematic/design/tests/sampledesign.h"
#include "schematic/design/tests/tempcwd.h"
#include "schematic/objects/fileflags.h"
#include "schematic/objects/modelfaults.h"

namespace {

namespace fs = std::filesystem;

// The design saved, then the index entry of the named circuit marked external: its records lie in
// the design file while the index sends the reader to its module file.
void saveasexternal(DESIGN& design, const char* name, RAMFILE& saved)
{
    EXPECT_TRUE(savedesign(design, saved, 1, DESIGNVERSION));
    const std::string bytes(reinterpret_cast<const char*>(saved.buffer), static_cast<size_t>(saved.length));
    const std::string entry = std::string(1, static_cast<char>(std::strlen(name))) + name;
    const size_t at = bytes.rfind(entry);
    EXPECT_NE(at, std::string::npos);
    saved.buffer[at + entry.size()] |= 1;
    saved.rewind();
}

// A module file holding one note "PLANTED".
void plant(const fs::path& path)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    CCT_ENTRY planted(1, "PLANTED", 100, 100);
    planted.objects.add(new NOTE(0, "PLANTED"), 1);
    RAMFILE record;
    ASSERT_TRUE(planted.writerecord(record));
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(record.buffer, 1, static_cast<size_t>(record.length), out);
    std::fclose(out);
    setcurrentlists(nullptr, nullptr);
}

// What the design holds, its circuits in name order whatever the order of its index.
std::string sortedcontents(DESIGN& design)
{
    std::set<std::string> lines;
    const std::string text = contents(design);
    for (size_t at = 0, end; at < text.size(); at = end + 1)
        lines.insert(text.substr(at, (end = text.find('\n', at)) - at));
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line + "\n";
    return sorted;
}

// Every file below the folder with its size and time.
std::map<std::string, std::string> listing(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = std::to_string(entry.file_size()) + "@"
                + std::to_string(entry.last_write_time().time_since_epoch().count());
    return files;
}

// A folder of its own to run in, with the test's object classes and "modules" as the module folder.
struct MODULEFOLDERS {
    explicit MODULEFOLDERS(const std::string& name)
        : folder(name.c_str())
    {
        fs::create_directory("modules");
        strnzcpy(module_paths, "modules", sizeof module_paths);
    }
    ~MODULEFOLDERS() { module_paths[0] = 0; }
    TEMPCWD folder;
    TESTCLASSES classes;
};

TEST(ExternalCircuit, AMissingModuleFileIsToldByNameAndTheCircuitKeepsItsRecordsThroughSaves)
{
    MODULEFOLDERS modules("AMissingModuleFileIsToldByName");
    DESIGN& design = sampledesign();
    const std::string before = contents(design);
    RAMFILE saved;
    saveasexternal(design, "CCT001", saved);

    FAULTCOLLECTOR faults;
    ASSERT_EQ(loaddesign(design, saved), LOAD_DONE);
    EXPECT_EQ(contents(design), before);
    ASSERT_EQ(faults.faults().size(), 1u);
    EXPECT_EQ(faults.faults()[0].id, 9227u);
    EXPECT_NE(faults.faults()[0].text.find("'CCT001.MOD'"), std::string::npos) << faults.faults()[0].text;
    EXPECT_NE(faults.faults()[0].text.find("'CCT001'"), std::string::npos) << faults.faults()[0].text;

    // An edit of the kept circuit survives a save and a reading, and no module file is made for it.
    design.selectsheet(design.getrootsheets()[1]);
    getobjectlist()->add(new NOTE(0, "U2", POINT(300, 0)), 1);
    const std::string edited = contents(design);
    RAMFILE again;
    ASSERT_TRUE(savedesign(design, again, 1, DESIGNVERSION));
    faults.take();
    ASSERT_EQ(loaddesign(design, again), LOAD_DONE);
    EXPECT_EQ(faults.take().size(), 1u) << "told again while the file is missing";
    EXPECT_EQ(contents(design), edited);
    EXPECT_TRUE(fs::is_empty("modules"));

    // Once its module file is there, the module file is what the circuit holds.
    plant("modules/CCT001.MOD");
    ASSERT_EQ(loaddesign(design, again), LOAD_DONE);
    EXPECT_TRUE(faults.take().empty());
    EXPECT_NE(contents(design).find(": 0/PLANTED@0\n"), std::string::npos) << contents(design);
}

TEST(ExternalCircuit, ADamagedModuleFileIsToldAndLeftAsItWasWithTheCircuitKeptInTheDesign)
{
    MODULEFOLDERS modules("ADamagedModuleFileIsToldAndLeftAsItWas");
    DESIGN& design = sampledesign();
    const std::string before = contents(design);
    RAMFILE saved;
    saveasexternal(design, "CCT001", saved);
    std::FILE* damaged = std::fopen("modules/CCT001.MOD", "wb");
    std::fputs("TAVI CIRCUIT", damaged);
    std::fclose(damaged);

    FAULTCOLLECTOR faults;
    ASSERT_EQ(loaddesign(design, saved), LOAD_DONE);
    ASSERT_EQ(faults.faults().size(), 1u);
    EXPECT_EQ(faults.faults()[0].id, 9226u);
    EXPECT_NE(faults.faults()[0].text.find("'CCT001'"), std::string::npos) << faults.faults()[0].text;
    EXPECT_EQ(contents(design), before);
    RAMFILE again;
    ASSERT_TRUE(savedesign(design, again, 1, DESIGNVERSION));
    EXPECT_EQ(fs::file_size("modules/CCT001.MOD"), 12u) << "a file that did not read is not written over";
}

TEST(ExternalCircuit, AModuleFileNamedOutsideTheDesignsFoldersIsRefusedAndNothingThereIsReadOrWritten)
{
    struct CASE {
        const char* name;
        const char*
            target; // where the name leads from the current folder, planted first; null: nothing to plant
    };
    const CASE cases[] = {
        { "../OUTSIDE", "../OUTSI.MOD" },
        { "SUB/INNER", "SUB/INNE.MOD" },
        { "..\\UPWARDS", "../UP.MOD" },
        { "/no/such", nullptr },
        { "C:DRIVE", nullptr },
        { "..CCT", "..CCT.MOD" },
    };
    for (const CASE& c : cases) {
        MODULEFOLDERS modules("AModuleFileNamedOutside" + std::to_string(&c - cases));
        if (c.target) {
            plant(c.target);
            plant(fs::path("modules") / c.target);
        }
        DESIGN& design = sampledesign();
        strnzcpy(design.getcircuits()["CCT001"]->name, c.name, CIRCUITNAMEMAX + 1);
        const std::string before = sortedcontents(design);
        RAMFILE saved;
        saveasexternal(design, c.name, saved);
        const std::map<std::string, std::string> files = listing("..");

        FAULTCOLLECTOR faults;
        ASSERT_EQ(loaddesign(design, saved), LOAD_DONE) << c.name;
        EXPECT_EQ(sortedcontents(design), before)
            << c.name << ": the design's own records, not the planted file";
        ASSERT_EQ(faults.faults().size(), 1u) << c.name;
        EXPECT_NE(faults.faults()[0].text.find("'" + std::string(c.name) + "'"), std::string::npos)
            << faults.faults()[0].text;
        RAMFILE again;
        ASSERT_TRUE(savedesign(design, again, 1, DESIGNVERSION)) << c.name;
        EXPECT_EQ(listing(".."), files) << c.name;

        CCT_ENTRY made(9, c.name, 1, 1);
        EXPECT_FALSE(made.external) << c.name << ": a circuit made by that name is kept in the design";
    }
}

} // namespace
