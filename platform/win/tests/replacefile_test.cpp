/*
 * Exercises the helpers that write a target through a temporary made beside it and then rename
 * that temporary into place. The tests check which leftover temporaries a write sweeps and what a
 * SIGTERM or SIGINT leaves behind. They also check how links, pipes and folders at the target's
 * name are handled for a user's file compared with the program's own file (TARGETKIND::OWNFILE),
 * and that a temporary cannot be renamed onto a different target. Each test works in a folder
 * named after itself and compares the whole set of names in it, so any stray temporary fails the
 * test.
 */
#include "platform/win/replacefile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "platform/win/tests/orphanfolder.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using orphantest::goneprocess;
using orphantest::names;

// Reads the whole file as bytes, with no newline translation, so contents compare exactly.
std::string readtext(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unnamed stream truncates any existing file and is closed, flushing the text, at the end of
// the statement.
void writetext(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The temporary subfolder is named after the running test, so different tests do not share files.
fs::path testfolder()
{
    return vkt::test::makeTempSubfolder(testing::UnitTest::GetInstance()->current_test_info()->name());
}

} // namespace

TEST(ReplaceFile, TemporariesOfGoneProcessesAreSweptAtTheNextWriteOfTheirTarget)
{
    const fs::path folder = testfolder();
    const fs::path target = folder / "user.reg";
    writetext(target, "old");
    // Temporaries are named after the target, then ".tmp" and a process id, optionally followed by
    // "-" and a number; goneprocess gives an id with no running process, and the parent of the
    // test process serves as one that still runs.
    const std::string gone = std::to_string(goneprocess());
    const std::string alive = std::to_string(getppid());
    // Ended but not reaped yet: gone all the same.
    pid_t zombie = fork();
    // The child exits at once; waitid with WNOWAIT waits for that exit without reaping it, so its
    // id stays held by a zombie until the waitpid below.
    if (zombie == 0)
        _exit(0);
    siginfo_t ended {};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &ended, WEXITED | WNOWAIT), 0);
    // Gives each name and whether the write must sweep it: only an exact ended pid, alone or with
    // "-" and digits, counts, while a trailing letter, a bare dash, no pid or another target's
    // prefix is kept.
    const struct {
        std::string name;
        bool swept;
    } files[] = {
        { "user.reg.tmp" + gone, true }, { "user.reg.tmp" + gone + "-4", true },
        { "user.reg.tmp" + std::to_string(zombie) + "-2", true },
        { "user.reg.tmp" + alive + "-1", false }, // its process still runs
        { "user.reg.tmp" + gone + "x", false }, { "user.reg.tmp" + gone + "-", false },
        { "user.reg.tmpx", false }, { "other.reg.tmp" + gone, false }, // another target's
    };
    // The target itself always remains, plus every temporary that must survive.
    std::set<std::string> expected { "user.reg" };
    for (const auto& file : files) {
        writetext(folder / file.name, "x");
        if (!file.swept)
            expected.insert(file.name);
    }

    ASSERT_TRUE(replacefilewith(target.string(), "new", 3));
    // Reaps the zombie only after the sweep has seen it.
    waitpid(zombie, nullptr, 0);
    EXPECT_EQ(readtext(target), "new");
    EXPECT_EQ(names(folder), expected);
}

TEST(ReplaceFile, TerminationRemovesTheProcessesOwnTemporariesOnly)
{
    // Under either signal, the process must still end by that signal and its temporaries must be
    // gone.
    for (int signal : { SIGTERM, SIGINT }) {
        const fs::path folder = testfolder();
        const std::string target = (folder / "run.PDF").string();
        writetext(target, "old");
        std::string parents;
        // The test process opens a temporary of its own, to show that a live process's temporary
        // survives the child's cleanup.
        FILE* parent = openbeside(target, parents);
        ASSERT_NE(parent, nullptr);

        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        pid_t child = fork();
        if (child == 0) {
            // The test runner may have started us with these ignored; a user's shell does not.
            ::signal(SIGTERM, SIG_DFL);
            ::signal(SIGINT, SIG_DFL);
            std::string temporary;
            FILE* stream = openbeside(target, temporary);
            // 'y' only when the temporary was opened and its partial contents written and flushed;
            // any failure reports 'n'.
            char reply = stream && std::fputs("partial", stream) >= 0 && std::fflush(stream) == 0 ? 'y' : 'n';
            // Tells the parent the temporary exists; pause then keeps the child alive until the
            // signal arrives.
            if (write(channel[1], &reply, 1) != 1)
                _exit(2);
            for (;;)
                pause();
        }
        char reply = 0;
        // Blocks until the child has its temporary, so the kill below cannot come before it.
        ASSERT_EQ(read(channel[0], &reply, 1), 1);
        ASSERT_EQ(reply, 'y');
        close(channel[0]);
        close(channel[1]);
        // Both temporaries exist before the kill, so their absence afterwards shows they were
        // removed.
        EXPECT_EQ(names(folder).size(), 3u) << "the target and two temporaries";

        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The status must show death by the sent signal, not a normal exit.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Only the child's temporary is gone; the parent's, still open, stays, and the target
        // keeps its old contents.
        EXPECT_EQ(
            names(folder), (std::set<std::string> { "run.PDF", fs::path(parents).filename().string() }));
        EXPECT_EQ(readtext(target), "old");
        // Closes and removes the parent's temporary, leaving just the target.
        discardbeside(parent, parents);
        EXPECT_EQ(names(folder), std::set<std::string> { "run.PDF" });
    }
}

TEST(ReplaceFile, AUsersFileIsSavedThroughItsLinkAndTheLinkStays)
{
    fs::path folder = testfolder();
    writetext(folder / "real.vktprj", "old");
    // A relative link, resolved against the folder it lives in.
    fs::create_symlink("real.vktprj", folder / "link.vktprj");
    // 12 is the length of "new contents".
    ASSERT_TRUE(replacefilewith((folder / "link.vktprj").string(), "new contents", 12));
    EXPECT_EQ(readtext(folder / "real.vktprj"), "new contents");
    EXPECT_TRUE(fs::is_symlink(folder / "link.vktprj"));
    // The link is not replaced by a regular file, and no temporary is left beside either name.
    EXPECT_EQ(names(folder), (std::set<std::string> { "link.vktprj", "real.vktprj" }));
}

TEST(ReplaceFile, TheProgramsOwnFileReplacesWhateverStandsAtItsNameAndNeverWritesThroughIt)
{
    // Each way an own file is written, and each thing that may stand at its name.
    const std::function<bool(const std::string&)> writers[] = {
        [](const std::string& target) { return replacecopywith(target, "fresh", 5); },
        [](const std::string& target) { return replacefilewith(target, "fresh", 5, TARGETKIND::OWNFILE); },
        [](const std::string& target) {
            // The source is rewound so publishcopy copies from its start.
            FILE* source = std::tmpfile();
            bool written = source && std::fputs("fresh", source) >= 0 && std::fseek(source, 0, SEEK_SET) == 0
                && publishcopy(source, target, TARGETKIND::OWNFILE);
            if (source)
                std::fclose(source);
            return written;
        },
        [](const std::string& target) {
            std::string temporary;
            FILE* stream = openbeside(target, temporary, TARGETKIND::OWNFILE);
            // renameopen moves the temporary onto the target while the stream is still open; the
            // stream is closed only afterwards.
            if (!stream || std::fputs("fresh", stream) < 0 || !renameopen(stream, temporary, target))
                return false;
            std::fclose(stream);
            return true;
        },
    };
    // Lists what is built at the target's name and whether the write must succeed: everything but
    // a non-empty folder is replaced.
    const struct {
        const char* what;
        std::function<void(const fs::path& name, const fs::path& outside)> make;
        bool replaced;
    } places[] = {
        { "a link to a file outside",
            [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside, name); }, true },
        { "a dangling link",
            [](const fs::path& name, const fs::path& outside) {
                // Points at a name beside outside that does not exist, so writing through the link
                // would create it.
                fs::create_symlink(outside.string() + ".new", name);
            },
            true },
        { "a pipe", [](const fs::path& name, const fs::path&) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); },
            true },
        { "an empty folder", [](const fs::path& name, const fs::path&) { fs::create_directory(name); },
            true },
        { "a folder holding a file",
            [](const fs::path& name, const fs::path&) {
                fs::create_directory(name);
                writetext(name / "kept", "x");
            },
            false },
    };
    for (const auto& writer : writers) {
        for (const auto& place : places) {
            const fs::path folder = testfolder();
            // A file in a separate folder that a link may point to; it must never be written.
            const fs::path outside = vkt::test::makeTempSubfolder("outside") / "precious";
            writetext(outside, "precious");
            const fs::path name = folder / "LIB.IDX";
            place.make(name, outside);
            EXPECT_EQ(writer(name.string()), place.replaced) << place.what;
            EXPECT_EQ(readtext(outside), "precious") << place.what;
            // The dangling link's destination must not have been created.
            EXPECT_FALSE(fs::exists(outside.string() + ".new")) << place.what;
            EXPECT_EQ(names(folder), std::set<std::string> { "LIB.IDX" })
                << place.what << ": no temporary left";
            if (place.replaced) {
                // symlink_status does not follow links, so this holds only if a regular file, not
                // a link, now stands at the name.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << place.what;
                EXPECT_EQ(readtext(name), "fresh") << place.what;
            } else {
                // A failed write must leave the folder's contents intact.
                EXPECT_EQ(readtext(name / "kept"), "x") << place.what;
            }
            fs::remove_all(outside.parent_path());
        }
    }
    // A target whose folder does not exist fails.
    EXPECT_FALSE(replacecopywith((testfolder() / "missing" / "x.idx").string(), "x", 1));
}

TEST(ReplaceFile, AWriterInPlaceFindsRoomMadeForItsOwnFile)
{
    const fs::path folder = testfolder();
    const fs::path outside = vkt::test::makeTempSubfolder("outside-inplace") / "precious";
    writetext(outside, "precious");
    fs::create_symlink(outside, folder / "link");
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_directory(folder / "empty");
    fs::create_directory(folder / "full");
    writetext(folder / "full" / "kept", "x");
    writetext(folder / "regular", "kept");
    // Each name ends up clear for a new own file: a link, pipe or empty folder is removed, a
    // missing name is already clear, and a regular file is left as it is yet still counts as
    // clear.
    for (const char* name : { "link", "pipe", "empty", "missing", "regular" })
        EXPECT_TRUE(clearownfileplace((folder / name).string())) << name;
    // A folder with contents is neither removed nor cleared.
    EXPECT_FALSE(clearownfileplace((folder / "full").string()));
    EXPECT_EQ(names(folder), (std::set<std::string> { "full", "regular" }));
    EXPECT_EQ(readtext(folder / "regular"), "kept");
    // Removing the link must not touch the file it points to.
    EXPECT_EQ(readtext(outside), "precious");
}

TEST(ReplaceFile, ATemporaryIsNeverPutInThePlaceOfAnotherFile)
{
    const fs::path folder = testfolder();
    writetext(folder / "a", "a");
    writetext(folder / "b", "b");
    std::string temporary;
    FILE* stream = openbeside((folder / "a").string(), temporary);
    ASSERT_NE(stream, nullptr);
    std::fputs("new", stream);
    // The temporary was opened beside a, so renaming it onto b is refused; both keep their
    // contents and the temporary is removed.
    EXPECT_FALSE(replacetarget(stream, temporary, (folder / "b").string()));
    EXPECT_EQ(readtext(folder / "a"), "a");
    EXPECT_EQ(readtext(folder / "b"), "b");
    EXPECT_EQ(names(folder), (std::set<std::string> { "a", "b" }));
}
