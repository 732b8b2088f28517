// The compiler as the build runs it: a library set that passes is written whole; a device the
// simulator refuses, or a fault of a source, fails the run and writes no library at all.
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The smallest system library these runs need: a node marker symbol and a default pin symbol whose
// node marker sits at the far end of its lead.
const char* const SYSTEM = "library SYSTEM SYMBOL\n"
                           "symbol $MKRNODE\nend\n"
                           "symbol $PINDEFAULT\n  line 0 0 -100 0\n  marker NODE -100 0\nend\n";

// Builds the source text of one two-pin device with the given primitive, so a test can name a
// model the simulator knows or one it refuses; the results of several calls are joined to make one
// library.
std::string device(const char* name, const char* primitive)
{
    return std::string("device ") + name + "\n  box -100 -40 100 40\n  pin 1 - PS -100 0 left\n"
        + "  pin 2 - PS 100 0 right\nproperties\n*COMPONENT\nVALUE=1k\nPRIMITIVE=" + primitive
        + "\n*INDEX\nCAT=Resistors\nTYPE=Generic\nDESC=x\nend\n";
}

// The finished run of the command, together with the folder its libraries were to go to, whether
// or not any were written.
struct COMPILED {
    vkt::test::COMMANDRUN run;
    fs::path output;
};

// The sources in the folder compiled into its folder of the name.
COMPILED compilein(const fs::path& folder, const char* name)
{
    const fs::path output = folder / name;
    // Compiles the system.lbs and passive.lbs already in the folder, using the simulator that
    // --simrun names. Calling it again on the same folder under another name rebuilds the same
    // sources into a second output.
    return { vkt::test::runcommand(std::string(VKTLIBC_PROGRAM) + " --output " + output.string()
                 + " --system " + (folder / "system.lbs").string() + " --simrun " + SIMRUN_PROGRAM + " "
                 + (folder / "passive.lbs").string()),
        output };
}

COMPILED compile(const std::string& name, const std::string& devices)
{
    // Each test gets its own subfolder, so its two sources and its Library output never meet those
    // of another test.
    const fs::path folder = vkt::test::makeTempSubfolder(name.c_str());
    std::ofstream(folder / "system.lbs") << SYSTEM;
    std::ofstream(folder / "passive.lbs") << "library PASSIVE DEVICE\n" << devices;
    return compilein(folder, "Library");
}

std::string bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

TEST(Compiler, WritesEveryLibraryWhenEveryDevicePasses)
{
    COMPILED compiled = compile("passes", device("RES", "ANALOG,RESISTOR"));
    EXPECT_EQ(compiled.run.exitcode, 0) << compiled.run.output;
    EXPECT_TRUE(fs::exists(compiled.output / "SYSTEM.LIB"));
    EXPECT_TRUE(fs::exists(compiled.output / "PASSIVE.LIB"));
}

// A placed part is offered an update when its library entry's date differs from its own: a
// library built again from the same sources keeps its date, where every build stamped its own time.
TEST(Compiler, ALibraryBuiltAgainFromTheSameSourcesIsTheSameAndASourceChangedDatesItsLibrary)
{
    // With SOURCE_DATE_EPOCH unset, a library's date can only come from its sources and not from
    // the environment.
    unsetenv("SOURCE_DATE_EPOCH");
    const COMPILED first = compile("again", device("RES", "ANALOG,RESISTOR"));
    ASSERT_EQ(first.run.exitcode, 0) << first.run.output;
    const fs::path folder = first.output.parent_path();
    // Waits more than a second, so a library stamped with the time of its build would differ from
    // the first even at one-second resolution.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const COMPILED second = compilein(folder, "Again");
    ASSERT_EQ(second.run.exitcode, 0) << second.run.output;
    for (const char* library : { "SYSTEM.LIB", "PASSIVE.LIB" })
        EXPECT_EQ(bytes(first.output / library), bytes(second.output / library)) << library;

    // Moves the modification time of passive.lbs on by an hour. The test expects only PASSIVE.LIB
    // to change, so each library's date follows its own source file.
    fs::last_write_time(folder / "passive.lbs", fs::last_write_time(folder / "passive.lbs") + std::chrono::hours(1));
    const COMPILED changed = compilein(folder, "Changed");
    ASSERT_EQ(changed.run.exitcode, 0) << changed.run.output;
    EXPECT_NE(bytes(first.output / "PASSIVE.LIB"), bytes(changed.output / "PASSIVE.LIB"));
    EXPECT_EQ(bytes(first.output / "SYSTEM.LIB"), bytes(changed.output / "SYSTEM.LIB"));
}

TEST(Compiler, ADeviceTheSimulatorRefusesFailsTheRunAndWritesNothing)
{
    // RES alone would pass, so a failed run that writes no SYSTEM.LIB shows that one refused
    // device stops every library, not just its own.
    COMPILED compiled
        = compile("refused", device("RES", "ANALOG,RESISTOR") + device("ODD", "ANALOG,NOSUCHMODEL"));
    EXPECT_EQ(compiled.run.exitcode, 1);
    EXPECT_NE(compiled.run.output.find("device ODD is refused by the simulator"), std::string::npos)
        << compiled.run.output;
    EXPECT_NE(compiled.run.output.find("NOSUCHMODEL"), std::string::npos)
        << "the simulator's own words follow";
    EXPECT_FALSE(fs::exists(compiled.output / "SYSTEM.LIB"))
        << "no library is written while one device fails";
}

TEST(Compiler, ASourceFaultOrAMisnamedLibraryFailsTheRun)
{
    COMPILED broken = compile("broken", "device RES\n  wiggle 0 0\nend\n");
    EXPECT_EQ(broken.run.exitcode, 1);
    EXPECT_NE(broken.run.output.find("passive.lbs:3: unknown command \"wiggle\""), std::string::npos)
        << broken.run.output;

    const fs::path folder = vkt::test::makeTempSubfolder("misnamed");
    std::ofstream(folder / "system.lbs") << SYSTEM;
    std::ofstream(folder / "other.lbs") << "library PASSIVE DEVICE\n";
    // other.lbs declares library PASSIVE, and the expected message shows the compiler takes the
    // name from the file name in capitals and faults the mismatch.
    vkt::test::COMMANDRUN run
        = vkt::test::runcommand(std::string(VKTLIBC_PROGRAM) + " --output " + (folder / "out").string()
            + " --system " + (folder / "system.lbs").string() + " " + (folder / "other.lbs").string());
    EXPECT_EQ(run.exitcode, 1);
    EXPECT_NE(run.output.find("the library of this file is named OTHER"), std::string::npos) << run.output;

    // Exit code 1 is for faults of sources or devices; --output with no value is a usage error and
    // gives 2.
    EXPECT_EQ(vkt::test::runcommand(std::string(VKTLIBC_PROGRAM) + " --output").exitcode, 2)
        << "a usage error";
}

} // namespace
