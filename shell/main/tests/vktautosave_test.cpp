// The autosave end to end: the vkt binary saves a changed project into its autosave file, has a
// child run of itself (vkt -a FILE) check it, and after a crash the next start offers the work.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/windows/registry.h"
#include "framework/appln/registrytext.h"
#include "platform/win/pathboundary.h"
#include "shell/main/tests/vktrun.h"
#include "shell/project/vktarchive.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using namespace vkttest;

std::string readfile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

// The design text of the project file at path ("" when it does not load).
std::string designof(const fs::path& path)
{
    VKTARCHIVE archive;
    if (!archive.beginload(towindowspath(path.string()).c_str(), 1))
        return "";
    const char* text = archive.getfiletext("ROOT.DSN", nullptr);
    const std::string design = text ? text : "";
    archive.endload();
    return design;
}

// Each test keeps its autosave files and the program's settings in a temporary folder of its own.
class VktAutosave : public testing::Test {
protected:
    void SetUp() override
    {
        folder = vkt::test::makeTempSubfolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        report = folder / "report.txt";
        previouscache = std::getenv("XDG_CACHE_HOME");
        previousregistry = std::getenv("VKT_REGISTRY_DIR");
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        setenv("VKT_REGISTRY_DIR", (folder / "registry").c_str(), 1);
        autosaves = folder / "cache" / "vkt" / "tmp";
    }
    void TearDown() override
    {
        setenv("XDG_CACHE_HOME", previouscache.c_str(), 1);
        setenv("VKT_REGISTRY_DIR", previousregistry.c_str(), 1);
    }

    // An autosave file as the program writes it: the project's path, then the project file.
    fs::path autosavefile(const char* name, const std::string& project, const std::string& description)
    {
        const fs::path zip = folder / "project.vktprj";
        VKTARCHIVE archive;
        EXPECT_TRUE(archive.beginsave(towindowspath(zip.string()).c_str()));
        for (auto [entry, text] : { std::pair { "PROJECT.XML", description }, std::pair { "ROOT.DSN", std::string("U1 U2") } }) {
            VFILE& file = archive.openfile(entry, nullptr);
            file.write(text.data(), static_cast<int>(text.size()));
            EXPECT_TRUE(archive.closefile(file, 0));
        }
        EXPECT_TRUE(archive.endsave());
        const std::string windows = towindowspath(project);
        const uint32_t length = static_cast<uint32_t>(windows.size());
        std::string bytes { static_cast<char>(length), static_cast<char>(length >> 8),
            static_cast<char>(length >> 16), static_cast<char>(length >> 24) };
        const fs::path file = folder / name;
        std::ofstream(file, std::ios::binary) << bytes << windows << readfile(zip);
        return file;
    }

    static vkt::test::COMMANDRUN verify(const fs::path& file)
    {
        return vkt::test::runcommand(
            "env QT_QPA_PLATFORM=offscreen timeout 60 " + quoted(VKT_TEST_PROGRAM) + " -a " + quoted(file.string()));
    }

    fs::path folder;
    fs::path report;
    fs::path autosaves;
    std::string previouscache;
    std::string previousregistry;
};

constexpr const char* currentversion = "<ROOT><TIMESTAMP FILEVER='830' RELEASE='812'/></ROOT>";

TEST_F(VktAutosave, TheVerifierPassesAFileThatLoadsAndLeavesItsCopiesAndFailsOneThatDoesNot)
{
    const fs::path good = autosavefile("VKT0007.DAZOD", (folder / "b.vktprj").string(), currentversion);
    const std::string bytes = readfile(good);
    vkt::test::COMMANDRUN run = verify(good);
    EXPECT_EQ(run.exitcode, 0) << run.output;
    EXPECT_FALSE(fs::exists(good));
    EXPECT_EQ(readfile(folder / "VKT0007.VASV"), bytes);
    // The project it holds, a plain zip without the name before it, opens in the backup folder.
    const fs::path copy = folder / "Project Backups" / "b [Autosaved].vktprj";
    EXPECT_EQ(readfile(copy), readfile(folder / "project.vktprj"));
    EXPECT_EQ(designof(copy), "U1 U2");

    struct CASE {
        const char* name;
        std::string bytes;
    };
    const std::string whole = readfile(autosavefile("whole", (folder / "c.vktprj").string(), currentversion));
    const CASE damaged[] = {
        { "truncated", whole.substr(0, whole.size() / 2) },
        { "empty path", std::string(4, '\0') + whole.substr(4 + towindowspath((folder / "c.vktprj").string()).size()) },
        { "length past the end", std::string("\xFF\xFF\xFF\x7F", 4) + whole.substr(4) },
        { "later version",
            readfile(autosavefile("later", (folder / "c.vktprj").string(),
                "<ROOT><TIMESTAMP FILEVER='831' RELEASE='900'/></ROOT>")) },
    };
    for (const CASE& c : damaged) {
        const fs::path file = folder / "VKT0008.DAZOD";
        std::ofstream(file, std::ios::binary) << c.bytes;
        run = verify(file);
        EXPECT_NE(run.exitcode, 0) << c.name << run.output;
        EXPECT_EQ(readfile(file), c.bytes) << c.name << ": left for a look";
        EXPECT_FALSE(fs::exists(folder / "VKT0008.VASV")) << c.name;
        EXPECT_FALSE(fs::exists(folder / "Project Backups" / "c [Autosaved].vktprj")) << c.name;
    }
    run = verify(folder / "none.DAZOD");
    EXPECT_NE(run.exitcode, 0) << run.output;
}

// The program's settings, as its runs read them, while it lives.
struct PROGRAMSETTINGS {
    PROGRAMSETTINGS() { reg_init(REGISTRY_USERTHENMACHINE, "Software\\Venthorne Electronics\\Corvane 8 Professional"); }
    ~PROGRAMSETTINGS() { reg_term(); }
};

void programsetting(const char* name, DWORD value)
{
    PROGRAMSETTINGS settings;
    reg_putval("CORE", name, value);
}

TEST_F(VktAutosave, WithoutBackupsTheCheckedCopyLiesBesideTheProjectAndVerifyingOffTakesItUnloaded)
{
    programsetting("Backup Levels", 1); // no backups: no backup folder
    const fs::path good = autosavefile("VKT0009.DAZOD", (folder / "d.vktprj").string(), currentversion);
    vkt::test::COMMANDRUN run = verify(good);
    EXPECT_EQ(run.exitcode, 0) << run.output;
    EXPECT_EQ(readfile(folder / "d [Autosaved].vktbak"), readfile(folder / "project.vktprj"));
    EXPECT_EQ(designof(folder / "d [Autosaved].vktbak"), "U1 U2");
    EXPECT_FALSE(fs::exists(folder / "Project Backups"));

    // A copy that would not load passes unloaded while verifying is off.
    programsetting("autosaveVerifyOff", 1);
    const std::string whole = readfile(autosavefile("whole", (folder / "e.vktprj").string(), currentversion));
    const std::string truncated = whole.substr(0, whole.size() / 2);
    const fs::path damaged = folder / "VKT0010.DAZOD";
    std::ofstream(damaged, std::ios::binary) << truncated;
    run = verify(damaged);
    EXPECT_EQ(run.exitcode, 0) << run.output;
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_EQ(readfile(folder / "VKT0010.VASV"), truncated);
    EXPECT_EQ(readfile(folder / "e [Autosaved].vktbak"), truncated.substr(4 + towindowspath((folder / "e.vktprj").string()).size()))
        << "the project's part, without the name before it";
}

// Starts the program with the probe's steps and kills it (SIGKILL, as a crash or a power cut does)
// once the file at waitfor exists, or after a minute; its wait status.
int runandkill(const std::string& steps, const fs::path& waitfor)
{
    const std::string line = "exec env QT_QPA_PLATFORM=offscreen " + quoted(VKT_TEST_PROGRAM) + " -q "
        + quoted("{VKTPROBE " + steps + "}");
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int tenths = 0; tenths < 600 && !fs::exists(waitfor); ++tenths)
        usleep(100000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(VktAutosave, EditsLeftAloneAreAutosavedAtTheIntervalAndAfterAKillOfferedBackWithTheSettingsAndRecentFiles)
{
    // The user sets the shortest interval, saves, edits again and then touches nothing: the save
    // falls due while the program waits for input.
    const fs::path project = folder / "amp.vktprj";
    const int status = runandkill("command 528; type AUTOSAVE 3; click OK; design v1; save " + project.string()
            + "; design v2; duein 2",
        autosaves / "VKT0000.VASV");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "still running when killed";
    ASSERT_TRUE(fs::exists(autosaves / "VKT0000.VASV")) << "checked within a minute";
    EXPECT_EQ(designof(project), "v1");
    EXPECT_EQ(designof(folder / "Project Backups" / "amp [Autosaved].vktprj"), "v2");
    {
        PROGRAMSETTINGS settings;
        EXPECT_EQ(reg_getdw("CORE", "Autosave Interval", 0), 3u);
        std::string recent;
        EXPECT_TRUE(reg_getpath("MRU Files", "0", recent));
        EXPECT_EQ(toposixpath(recent.c_str()), project.string());
    }

    // The user agrees to every box, then closes the frame.
    const fs::path boxlog = folder / "boxes.txt";
    vkt::test::COMMANDRUN next = vkt::test::runcommand(boxesanswered(60, VKT_TEST_BOXANSWERER, boxlog)
        + "VKT_TEST_CLOSE_MS=500 " + quoted(VKT_TEST_PROGRAM) + " -q");
    EXPECT_EQ(next.exitcode, 0) << next.output;
    // Recovered under its own name and changed: closing asks to save it there.
    EXPECT_EQ(lines(boxlog),
        (std::vector<std::string> { "Recover autosaved project '" + project.string() + "'?",
            "Save changes to current project?" }));
    EXPECT_EQ(designof(project), "v2");
    // A clean end takes the autosave files with it.
    EXPECT_TRUE(fs::is_empty(autosaves));
}

TEST_F(VktAutosave, AnAutosaveThatDoesNotLoadEndsTheRunTellingWhyAndKeepsEveryCopy)
{
    const fs::path project = folder / "amp.vktprj";
    const fs::path boxlog = folder / "boxes.txt";
    // A design that saves but never loads back: its autosave fails in the verifier.
    vkt::test::COMMANDRUN run = vkt::test::runcommand(boxesanswered(60, VKT_TEST_BOXANSWERER, boxlog)
        + quoted(VKT_TEST_PROGRAM) + " -q "
        + quoted("{VKTPROBE design v1; save " + project.string() + "; design UNLOADABLE; autosave; wait 6000; autosave; wait 20000}"));
    EXPECT_NE(run.exitcode, 124) << "ended by itself, not at the time limit: " << run.output;
    EXPECT_EQ(lines(boxlog),
        std::vector<std::string> { "Your project has become corrupted so Corvane will now close. Please load either the "
                                   "Autosave file or a Backup file (System Menu > System Settings)|Please restart "
                                   "Corvane to attempt recovery from the autosave or last loaded file.||We are sorry "
                                   "for the inconvenience caused." });
    EXPECT_EQ(designof(project), "v1");
    // What the autosave held lies beside the project, and the autosave files stay.
    ASSERT_TRUE(fs::exists(autosaves / "VKT0000.ASV"));
    EXPECT_EQ(readfile(folder / "amp.vktbad"), readfile(autosaves / "VKT0000.ASV"));
    EXPECT_TRUE(fs::exists(autosaves / "VKT0000.DAZOD"));
    EXPECT_FALSE(fs::exists(folder / "Project Backups" / "amp [Autosaved].vktprj"));
}

} // namespace
