// The suite installed as Linux software: the build installed into a prefix of its own (with the
// end-to-end module beside it, its component "installtest"), the prefix made read-only, and the
// installed program run from elsewhere by a new user: it opens a shipped sample, builds the
// library index and the sample search cache, simulates the sample's graphs and saves the project
// outside the prefix. Nothing below the prefix changes, no message box shows, the caches lie in
// the user's cache folder and the user's own property definitions in the user's library folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

#include "schematic/app/tests/e2e/runstep.h"
#include "shell/main/tests/vktrun.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"
#include "testsupport/testpaths.h"

namespace {

namespace fs = std::filesystem;
using e2e::at;

using SNAPSHOT = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

// Every entry below the folder with its size (files) and time of last change.
SNAPSHOT snapshot(const fs::path& folder)
{
    SNAPSHOT taken;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
        taken[entry.path().string()] = { size, entry.last_write_time() };
    }
    return taken;
}

// The entries made, removed or changed between the two snapshots, one a line.
std::string changes(const SNAPSHOT& before, const SNAPSHOT& after)
{
    std::string changed;
    for (const auto& [path, state] : after)
        if (!before.contains(path) || before.at(path) != state)
            changed += path + '\n';
    for (const auto& [path, state] : before)
        if (!after.contains(path))
            changed += path + " (removed)\n";
    return changed;
}

void setwritable(const fs::path& folder, bool writable)
{
    const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
    const auto bits = writable ? fs::perms::owner_write
                               : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), bits, change);
    fs::permissions(folder, bits, change);
}

// The build folder, which holds the artifacts folder.
std::string buildfolder()
{
    return fs::path(VKT_ARTIFACTS_DIR).parent_path().string();
}

// The command line run with the prefix read-only. File modes do not bind root, as the tests may
// run: for root the prefix is mounted read-only for that run alone, where the system allows it.
std::string withreadonlyprefix(const fs::path& prefix, const std::string& line)
{
    if (geteuid() != 0 || vkt::test::runcommand("unshare --mount true").exitcode != 0)
        return line;
    const std::string folder = vkttest::quoted(prefix.string());
    return "unshare --mount sh -c "
        + vkttest::quoted("mount --bind " + folder + " " + folder + " && mount -o remount,bind,ro " + folder
            + " && " + line);
}

void install(const fs::path& prefix, const std::string& component)
{
    const std::string line = "cmake --install " + vkttest::quoted(buildfolder()) + " --prefix "
        + vkttest::quoted(prefix.string()) + component;
    const vkt::test::COMMANDRUN run = vkt::test::runcommand(line);
    ASSERT_EQ(run.exitcode, 0) << run.output;
}

TEST(InstallEndToEnd, TheInstalledProgramRunsASampleWithoutWritingBelowItsReadOnlyPrefix)
{
    const fs::path prefix = vkt::test::makeTempSubfolder("prefix");
    install(prefix, "");
    install(prefix, " --component installtest");

    for (const char* file : { "bin/vkt", "lib/vkt/TAVI.so", "lib/vkt/ZMVDEBUG.so", "lib/vkt/STARTUP.so", "lib/vkt/HELIXSIM.so",
             "lib/vkt/libcore.so", "lib/vkt/models/COUNTER.so", "share/vkt/machine.reg",
             "share/vkt/Library/SYSTEM.LIB", "share/vkt/Library/PROPDEFS.INI", "share/vkt/Models/OPAMPS.MOD",
             "share/vkt/Templates/DEFAULT.DTF",
             "share/vkt/SAMPLES/Operational Amplifiers/Inverting Amplifier.vktprj",
             "share/vkt/HELP/help.css", "share/vkt/HELP/VKT/index.html", "share/vkt/HELP/TAVITUT/index.html",
             "share/applications/vkt.desktop", "share/icons/hicolor/scalable/apps/vkt.svg",
             "share/icons/hicolor/64x64/apps/vkt.png", "share/mime/packages/vkt.xml" })
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // No installed file reaches back into the build folder for its libraries.
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (entry.is_regular_file()
            && (entry.path().extension() == ".so" || entry.path().filename() == "vkt")) {
            const auto dynamic
                = vkt::test::runcommand("readelf -d " + vkttest::quoted(entry.path().string()));
            EXPECT_EQ(dynamic.output.find(buildfolder()), std::string::npos)
                << entry.path() << dynamic.output;
        }

    setwritable(prefix, false);
    const SNAPSHOT before = snapshot(prefix);
    const fs::path work = vkt::test::makeTempSubfolder("work");
    const fs::path report = work / "report.txt";
    const fs::path project = vkt::test::makeTempSubfolder("documents") / "amplifier.vktprj";
    const fs::path sample = prefix / "share/vkt/SAMPLES/Operational Amplifiers/Inverting Amplifier.vktprj";
    // The user's settings come from the installation, not from a test's own registry folder.
    const std::string line = "cd " + vkttest::quoted(work.string())
        + " && env -u VKT_REGISTRY_DIR QT_QPA_PLATFORM=offscreen timeout 120 "
        + vkttest::quoted((prefix / "bin/vkt").string()) + " -q " + vkttest::quoted(sample.string()) + " "
        + vkttest::quoted("{RCE2E installedsample " + report.string() + " " + project.string() + "}");
    const vkt::test::COMMANDRUN run = vkt::test::runcommand(withreadonlyprefix(prefix, line));
    const e2e::REPORT values = e2e::readreport(report);
    const SNAPSHOT after = snapshot(prefix);
    setwritable(prefix, true);

    ASSERT_EQ(at(values, "graphs"), "1") << run.output;
    EXPECT_GT(e2e::number(values, "graph.1.traces"), 0);
    EXPECT_EQ(at(values, "graph.1.empty"), "0") << at(values, "graph.1.log");
    EXPECT_EQ(at(values, "saved"), "1");
    EXPECT_TRUE(fs::is_regular_file(project));
    EXPECT_EQ(at(values, "messages"), "0") << at(values, "message");
    EXPECT_EQ(changes(before, after), "") << "written below the prefix";
    const fs::path cache = fs::path(std::getenv("XDG_CACHE_HOME")) / "vkt";
    EXPECT_TRUE(fs::is_regular_file(cache / "SampleSearchCache.ini"));
    EXPECT_TRUE(fs::is_directory(cache / "Library Indexing") && !fs::is_empty(cache / "Library Indexing"));
    const fs::path propdefs
        = fs::path(std::getenv("XDG_DATA_HOME")) / "Venthorne Electronics/Corvane/Library/PROPDEFS.INI";
    EXPECT_TRUE(fs::is_regular_file(propdefs));
    EXPECT_NE(fs::status(propdefs).permissions() & fs::perms::owner_write, fs::perms::none)
        << "the user's copy is the user's to change";
}

} // namespace
