/*
 * Tests removeorphans, which deletes from a folder the entries left behind by a process that has
 * ended, and orphantemplate, which makes such names. The cases below show the form taken: the
 * prefix in its own case, the owner's pid, a dash and six letters or digits, with an optional .tmp
 * tail. Any other name, or a name whose pid is still running, is kept.
 */
#include "platform/win/orphans.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/win/tests/orphanfolder.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using orphantest::goneprocess;
using orphantest::names;

} // namespace

TEST(Orphans, WhatAGoneProcessMadeGoesAndNothingElse)
{
    const fs::path folder = vkt::test::makeTempSubfolder("orphans");
    const fs::path outside = vkt::test::makeTempSubfolder("outside");
    std::ofstream(outside / "precious") << "kept";
    const std::string gone = std::to_string(goneprocess());
    // The parent process is certainly running, and so is this process with its own id.
    const std::string alive = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    const struct {
        std::string name;
        enum { FILE, FOLDER, LINK } kind;
        bool removed;
    } entries[] = {
        { "WAV" + gone + "-a1B2c3", entries[0].FILE, true },
        { "WAV" + gone + "-a1B2c3.tmp" + gone + "-7", entries[0].FILE, true }, // a replacement's
        { "WAV" + gone + "-zzzzzz.tmp" + gone, entries[0].FILE, true },
        { "WAV" + gone + "-linked", entries[0].LINK, true }, // the link goes, not what it names
        { "WAV" + gone + "-folder", entries[0].FOLDER, true },
        { "WAV" + alive + "-a1B2c3", entries[0].FILE, false }, // its process still runs
        { "WAV" + own + "-a1B2c3", entries[0].FILE, false },
        { "WAV" + gone + "-short", entries[0].FILE, false },
        { "WAV" + gone + "-toolong", entries[0].FILE, false },
        { "WAV" + gone + "-a1B2c3.bak", entries[0].FILE, false },
        { "WAV" + gone + "-notes!", entries[0].FILE, false },
        { "WAV-a1B2c3", entries[0].FILE, false },
        { "WAVa1B2c3", entries[0].FILE, false }, // an older wave: no owner to ask
        { "WAVE" + gone + "-a1B2c3", entries[0].FILE, false },
        { "wav" + gone + "-a1B2c3", entries[0].FILE, false },
    };
    std::set<std::string> kept;
    for (const auto& entry : entries) {
        const fs::path path = folder / entry.name;
        if (entry.kind == entry.FOLDER) {
            // The folder holds a nested file and a link out, so its removal must recurse without
            // following the link; the check on outside afterwards confirms this.
            fs::create_directories(path / "inside");
            std::ofstream(path / "inside" / "RESULTS.PDF") << "x";
            fs::create_symlink(outside, path / "out");
        } else if (entry.kind == entry.LINK) {
            fs::create_symlink(outside, path);
        } else {
            std::ofstream(path) << "x";
        }
        if (!entry.removed)
            kept.insert(entry.name);
    }

    removeorphans(folder.string(), "WAV");
    EXPECT_EQ(names(folder), kept);
    EXPECT_EQ(names(outside), std::set<std::string> { "precious" }) << "nothing followed through a link";

    const std::string made = orphantemplate("WAV");
    // The six X's are the form mkstemp and mkdtemp fill in, matching the six characters that
    // removal looks for.
    EXPECT_EQ(made, "WAV" + own + "-XXXXXX");
    removeorphans((folder / "none").string(), "WAV"); // a folder not there: nothing to do
}
