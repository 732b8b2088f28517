/*
 * Checks AUTOSAVE, which keeps a numbered autosave file for each running instance in the cache
 * folder and has a verifier process check each write. At start-up it offers the checked copy an
 * earlier run left. TEXTAUTOSAVE supplies the hooks: its work is a string, its clock is a number
 * the test moves, and its verifier is a shell script that renames the pending copy (.DAZOD) to the
 * checked copy (.VASV). Each test gets its own cache folder, and the files appear there under
 * vkt/tmp.
 */
#include "framework/appln/autosave.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/messagequeue.h"
#include "platform/win/pathboundary.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& path)
{
    // Binary mode and reading the whole buffer keep NUL bytes, which the reset check relies on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writefile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A word of a command line split by the Windows rules (the texts here hold no backslash).
std::string windowsword(const std::string& text)
{
    // Quotes wrap the text and each double quote is escaped with a backslash, so the shell gets
    // the text back as one argument.
    std::string word = "\"";
    for (char c : text)
        word += c == '"' ? std::string("\\\"") : std::string(1, c);
    return word + "\"";
}

// An autosave whose work is a text, on a clock the test moves, with a verifier that is a shell
// script given the pending-check copy as $1.
class TEXTAUTOSAVE : public AUTOSAVE {
public:
    // The clock answers with now, in seconds, so the test decides when saves fall due.
    TEXTAUTOSAVE() { setclock([this] { return now; }); }

    int writeproject(FILE* stream) override
    {
        // Counted on every call, whether or not it succeeds; returning 0 reports a failed write.
        ++writes;
        std::fputs(work.c_str(), stream);
        return writeworks;
    }
    int recoverproject(FILE* stream) override
    {
        std::string text;
        for (int c; (c = std::fgetc(stream)) != EOF;)
            text += static_cast<char>(c);
        // Records the offered text and answers with accept; 0 declines the work.
        offered.push_back(text);
        return accept;
    }
    int verifyproject(const char*) override { return 1; }
    int startverifier(const char* path) override
    {
        // The second sh becomes $0 of the script, so the pending copy's POSIX path is $1.
        std::string line = "sh -c " + windowsword(script) + " sh " + windowsword(toposixpath(path));
        STARTUPINFOA startup { sizeof startup };
        return CreateProcessA("/bin/sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &verifierinfo());
    }
    void onverifyfailed() override { ++failures; }

    // Lets the verifier finish before the next poll looks at it.
    void waitforverifier() { WaitForSingleObject(verifier.hProcess, 10000); }
    bool verifierrunning() const { return verifier.hProcess != nullptr; }
    PROCESS_INFORMATION& verifierinfo() { return verifier; }
    // One interval (and a second) later, the user having done something.
    void laterandactive(long long minutes)
    {
        // For example, 5 minutes moves the clock 301 seconds, one past the interval, so the save
        // is due.
        now += minutes * 60 + 1;
        setactive();
    }

    long long now = 1'700'000'000;
    std::string work = "work";
    int writeworks = 1;
    int writes = 0;
    int accept = 1;
    int failures = 0;
    std::vector<std::string> offered;
    // The verifier as the program's does it: the copy loads and becomes the checked copy.
    std::string script = "mv \"$1\" \"${1%.DAZOD}.VASV\"";
};

class Autosave : public testing::Test {
protected:
    void SetUp() override
    {
        const fs::path own = vkt::test::makeTempSubfolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        // Overwriting XDG_CACHE_HOME puts the autosave files under own/vkt/tmp, a folder for this
        // test alone, created before init runs.
        setenv("XDG_CACHE_HOME", own.c_str(), 1);
        folder = own / "vkt" / "tmp";
        fs::create_directories(folder);
        // The fallback path is given to init in Windows form.
        fallback = towindowspath((own / "fallback").string());
    }

    fs::path asv(const char* name) const { return folder / name; }
    static fs::path posix(const char* path) { return toposixpath(path); }

    fs::path folder;
    std::string fallback;
};

TEST_F(Autosave, InstancesRunningTogetherGetFilesOfTheirOwnAndNoneTakesOverAnother)
{
    TEXTAUTOSAVE first;
    TEXTAUTOSAVE second;
    EXPECT_EQ(first.init(fallback.c_str(), "VKT"), 0);
    EXPECT_EQ(second.init(fallback.c_str(), "VKT"), 0);
    // Each running instance takes the next free number: 0000, then 0001, and 0002 for the third,
    // even though 0000 has a checked copy beside it.
    EXPECT_EQ(posix(first.getautosavepath()), asv("VKT0000.ASV"));
    EXPECT_EQ(posix(second.getautosavepath()), asv("VKT0001.ASV"));
    // A checked copy beside a running instance's file is never offered to another.
    writefile(asv("VKT0000.VASV"), "theirs");
    TEXTAUTOSAVE third;
    EXPECT_EQ(third.init(fallback.c_str(), "VKT"), 0);
    EXPECT_TRUE(third.offered.empty());
    EXPECT_EQ(posix(third.getautosavepath()), asv("VKT0002.ASV"));
    EXPECT_TRUE(fs::exists(asv("VKT0000.ASV")));

    // term(0) deletes this instance's file and its checked copy and leaves the others.
    first.term(0);
    EXPECT_FALSE(fs::exists(asv("VKT0000.ASV")));
    EXPECT_FALSE(fs::exists(asv("VKT0000.VASV")));
    EXPECT_TRUE(fs::exists(asv("VKT0001.ASV")));
}

TEST_F(Autosave, TheWorkOfAnInstanceThatDidNotEndIsOfferedFromItsCheckedCopyAndTakenOver)
{
    // 0003 has no checked copy and is not offered. 0005 is offered from its .VASV, not from the
    // newer .ASV, and the instance takes over number 0005. init returns nonzero when work was
    // recovered.
    writefile(asv("VKT0003.ASV"), "no checked copy");
    writefile(asv("VKT0005.ASV"), "latest, not checked");
    writefile(asv("VKT0005.VASV"), "checked work");
    TEXTAUTOSAVE recovering;
    EXPECT_NE(recovering.init(fallback.c_str(), "VKT"), 0);
    EXPECT_TRUE(recovering.isrecovered());
    EXPECT_EQ(recovering.offered, std::vector<std::string> { "checked work" });
    EXPECT_EQ(posix(recovering.getautosavepath()), asv("VKT0005.ASV"));
    // Kept until a newer copy is checked: a second crash before the next save still finds it.
    EXPECT_TRUE(fs::exists(asv("VKT0005.VASV")));
    // Taken over: held like a file of its own.
    TEXTAUTOSAVE other;
    other.init(fallback.c_str(), "VKT");
    EXPECT_TRUE(other.offered.empty());
    EXPECT_EQ(posix(other.getautosavepath()), asv("VKT0006.ASV"));
}

TEST_F(Autosave, WorkDeclinedOrNeverCheckedIsDeletedAtTheNextStart)
{
    writefile(asv("VKT0003.ASV"), "no checked copy");
    writefile(asv("VKT0005.ASV"), "work");
    writefile(asv("VKT0005.VASV"), "checked work");
    TEXTAUTOSAVE declining;
    // With accept 0 the offered work is declined: every leftover file goes, and numbering starts
    // again at 0000.
    declining.accept = 0;
    EXPECT_EQ(declining.init(fallback.c_str(), "VKT"), 0);
    EXPECT_EQ(declining.offered, std::vector<std::string> { "checked work" });
    for (const char* name : { "VKT0003.ASV", "VKT0005.ASV", "VKT0005.VASV" })
        EXPECT_FALSE(fs::exists(asv(name))) << name;
    EXPECT_EQ(posix(declining.getautosavepath()), asv("VKT0000.ASV"));
}

TEST_F(Autosave, ALinkOrAPipeAtAnAutosaveNameIsReplacedNeverWrittenThrough)
{
    const fs::path outside = vkt::test::makeTempSubfolder("outside") / "precious";
    writefile(outside, "precious");
    // The .ASV name links to a file that does not exist yet, and the .DAZOD name links to the
    // precious file. init does not create the link's target. After a save and check, the precious
    // file is unchanged and both names hold real files with the work.
    fs::create_symlink(outside.string() + ".new", asv("VKT0000.ASV")); // a link to nothing yet
    fs::create_symlink(outside, asv("VKT0000.DAZOD"));
    TEXTAUTOSAVE autosave;
    autosave.setinterval(1);
    EXPECT_EQ(autosave.init(fallback.c_str(), "VKT"), 0);
    EXPECT_EQ(posix(autosave.getautosavepath()), asv("VKT0000.ASV"));
    EXPECT_FALSE(fs::exists(outside.string() + ".new"));
    autosave.laterandactive(1);
    autosave.poll();
    autosave.waitforverifier();
    EXPECT_EQ(contents(outside), "precious");
    for (const char* name : { "VKT0000.ASV", "VKT0000.VASV" }) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(asv(name)))) << name;
        EXPECT_EQ(contents(asv(name)), "work") << name;
    }
}

TEST_F(Autosave, AnActiveUsersWorkIsSavedEachIntervalAndCheckedAndAnIdleUserCausesNoWrite)
{
    TEXTAUTOSAVE autosave;
    autosave.setinterval(5);
    autosave.init(fallback.c_str(), "VKT");
    const fs::path file = posix(autosave.getautosavepath());

    autosave.now += 4 * 60;
    autosave.poll();
    // With an interval of 5, nothing is written at 4 minutes. At 5 the work is written although
    // setactive was never called, then checked into .VASV, and the .DAZOD is gone.
    EXPECT_EQ(autosave.writes, 0); // not due yet

    autosave.now += 60;
    autosave.poll();
    EXPECT_EQ(contents(file), "work");
    ASSERT_TRUE(autosave.verifierrunning());
    autosave.waitforverifier();
    EXPECT_EQ(contents(asv("VKT0000.VASV")), "work");
    EXPECT_FALSE(fs::exists(asv("VKT0000.DAZOD")));

    // Idle for an interval: only the time is renewed.
    autosave.now += 5 * 60;
    // The idle poll at 10 minutes restarts the count, so the active poll at 14 minutes is one
    // minute short of due.
    autosave.poll();
    EXPECT_EQ(autosave.writes, 1);
    autosave.now += 4 * 60;
    autosave.setactive();
    autosave.poll();
    EXPECT_EQ(autosave.writes, 1);

    autosave.work = "more work";
    // Active again five minutes on, the second write holds the new text; the third save, after the
    // verifier finished, reports no failure.
    autosave.laterandactive(5);
    autosave.poll();
    EXPECT_EQ(autosave.writes, 2);
    EXPECT_EQ(contents(file), "more work");
    autosave.waitforverifier();
    autosave.laterandactive(5);
    autosave.poll();
    EXPECT_EQ(autosave.failures, 0);

    // A clock put back saves nothing until it has caught up.
    autosave.now -= 60 * 60;
    autosave.setactive();
    autosave.poll();
    EXPECT_EQ(autosave.writes, 3);
}

TEST_F(Autosave, ASaveThatFallsDueWhileTheLoopWaitsForInputHasATimerToWakeIt)
{
    TEXTAUTOSAVE autosave;
    autosave.setinterval(1);
    autosave.init(fallback.c_str(), "VKT");
    autosave.now += 58;
    autosave.poll();
    EXPECT_EQ(autosave.writes, 0);
    // At 58 seconds into a one-minute interval, the next wake is about 2 seconds away, between
    // 1000 and 2000 ms.
    EXPECT_GT(win::msuntilnexttimer(), 1000);
    EXPECT_LE(win::msuntilnexttimer(), 2000) << "due two seconds on";

    autosave.now += 2;
    autosave.poll();
    EXPECT_EQ(autosave.writes, 1);
    EXPECT_EQ(win::msuntilnexttimer(), -1) << "an idle user's work needs no wake";
    autosave.setactive();
    autosave.poll();
    // After activity, the next save is a full minute away.
    EXPECT_GT(win::msuntilnexttimer(), 59000);
    autosave.setinterval(0);
    autosave.poll();
    EXPECT_EQ(win::msuntilnexttimer(), -1) << "never saves";
    autosave.setinterval(1);
    autosave.poll();
    autosave.term(1);
    EXPECT_EQ(win::msuntilnexttimer(), -1);
}

TEST_F(Autosave, AWriteThatFailsLeavesTheLastGoodCopyAndStartsNoVerifier)
{
    TEXTAUTOSAVE autosave;
    autosave.setinterval(1);
    autosave.init(fallback.c_str(), "VKT");
    autosave.laterandactive(1);
    autosave.poll();
    autosave.waitforverifier();
    autosave.work = "half";
    // writeworks 0 makes the next write fail. The file keeps the first save, no pending copy is
    // made and no failure is reported.
    autosave.writeworks = 0;
    autosave.laterandactive(1);
    autosave.poll();
    EXPECT_EQ(contents(posix(autosave.getautosavepath())), "work");
    EXPECT_FALSE(fs::exists(asv("VKT0000.DAZOD")));
    EXPECT_EQ(autosave.failures, 0);
}

TEST_F(Autosave, AVerifierThatFailsHangsOrLeavesItsCopyIsReportedAtTheNextSave)
{
    struct CASE {
        const char* script;
        int failures;
    };
    const CASE cases[] = {
        { "exit 3", 1 }, // crashed or refused the copy
        { "kill -SEGV $$", 1 },
        { "exit 0", 1 }, // claims success but left the copy unchecked
        { "exec sleep 60", 1 }, // hangs: ended at the next save
    };
    // Each case saves once, lets the verifier run, then saves again. That second save reports
    // exactly one failure, clears the verifier and keeps the .DAZOD.
    for (const CASE& c : cases) {
        TEXTAUTOSAVE autosave;
        autosave.script = c.script;
        autosave.setinterval(5);
        autosave.init(fallback.c_str(), "VKT");
        autosave.laterandactive(5);
        autosave.poll();
        ASSERT_TRUE(autosave.verifierrunning()) << c.script;
        // The sleeping verifier is not waited for, since that would take the full 10 seconds; the
        // next save ends it.
        if (std::string(c.script) != "exec sleep 60")
            autosave.waitforverifier();
        autosave.laterandactive(5);
        autosave.poll();
        EXPECT_EQ(autosave.failures, c.failures) << c.script;
        EXPECT_FALSE(autosave.verifierrunning()) << c.script;
        // What failed stays for a look: the pending copy is not deleted.
        EXPECT_TRUE(fs::exists(asv("VKT0000.DAZOD"))) << c.script;
        autosave.term(0);
    }
}

TEST_F(Autosave, AVerifierStillRunningAfterALongPauseIsNotTakenToHang)
{
    TEXTAUTOSAVE autosave;
    autosave.script = "exec sleep 60";
    autosave.setinterval(5);
    autosave.init(fallback.c_str(), "VKT");
    autosave.laterandactive(5);
    autosave.poll();
    const pid_t child = static_cast<pid_t>(autosave.verifierinfo().dwProcessId);
    // The machine slept: more than twice the interval since the last save.
    autosave.laterandactive(11);
    // 661 seconds have passed, more than twice the 300-second interval, so the running verifier is
    // let go without a failure.
    autosave.poll();
    EXPECT_EQ(autosave.failures, 0);
    EXPECT_FALSE(autosave.verifierrunning());
    // Let go, not ended: ended here only to keep the run short.
    EXPECT_EQ(kill(child, 0), 0);
    kill(child, SIGKILL);
    autosave.term(0);
}

TEST_F(Autosave, AResetEmptiesTheFileAndTermKeepsOrDeletesTheFiles)
{
    TEXTAUTOSAVE autosave;
    autosave.setinterval(1);
    autosave.init(fallback.c_str(), "VKT");
    const fs::path file = posix(autosave.getautosavepath());
    autosave.laterandactive(1);
    autosave.poll();
    autosave.waitforverifier();
    ASSERT_TRUE(fs::exists(asv("VKT0000.VASV")));
    // reset overwrites the file with four NUL bytes and removes the checked copy.
    autosave.reset();
    EXPECT_EQ(contents(file), std::string(4, '\0'));
    EXPECT_FALSE(fs::exists(asv("VKT0000.VASV")));

    // term(1) keeps the file but clears the path, after which poll does nothing.
    autosave.term(1);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_STREQ(autosave.getautosavepath(), "");
    autosave.poll(); // off: nothing happens
    TEXTAUTOSAVE next;
    next.init(fallback.c_str(), "VKT");
    EXPECT_TRUE(next.offered.empty()); // nothing checked: deleted
    // The next instance reuses the same name, and its term(0) deletes the file.
    EXPECT_EQ(posix(next.getautosavepath()), file);
    next.term(0);
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
