/*
 * Tests FOLDERWALK, which lists one folder at a time and decides which entries a walk takes. It
 * takes files and folders inside its root, and links only where their target stays inside; it
 * never takes pipes, dangling links or looping links. A walk remembers each real folder it has
 * listed and refuses to list it again, so collect can recurse through links back up the tree and
 * still end.
 */
#include "platform/win/folderwalk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Every file the walk takes below folder, depth first, as paths relative to top.
void collect(FOLDERWALK& walk, const fs::path& top, const std::string& folder, std::vector<std::string>& files)
{
    std::vector<FOLDERENTRY> entries;
    // False for a folder that was already listed, lies outside the root or is missing; that ends
    // this branch.
    if (!walk.list(folder, entries))
        return;
    for (const FOLDERENTRY& entry : entries) {
        // Results are made relative to top, so the expected list does not depend on the temporary
        // folder.
        if (entry.isfile)
            files.push_back(fs::path(entry.path).lexically_relative(top).string());
        if (entry.isfolder)
            collect(walk, top, entry.path, files);
    }
}

std::vector<std::string> walked(const fs::path& top)
{
    FOLDERWALK walk(top.string());
    std::vector<std::string> files;
    collect(walk, top, top.string(), files);
    return files;
}

void touch(const fs::path& file, const char* text = "x")
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

} // namespace

TEST(FolderWalk, KeepsToItsFolderAndListsEachRealFolderOnce)
{
    const fs::path base = vkt::test::makeTempSubfolder("walk-loops");
    const fs::path top = base / "top";
    touch(top / "a" / "b" / "design.dsn");
    touch(top / "a" / "notes.txt");
    touch(base / "outside" / "secret.dsn");
    fs::create_directory_symlink("..", top / "a" / "b" / "up"); // back to a parent
    fs::create_directory_symlink(top, top / "a" / "home"); // back to the root
    fs::create_directory_symlink(base / "outside", top / "out"); // out of the tree
    fs::create_symlink(base / "outside" / "secret.dsn", top / "secret.dsn");
    fs::create_symlink(top / "loop2", top / "loop1"); // two links naming each other
    fs::create_symlink(top / "loop1", top / "loop2");
    fs::create_symlink(top / "nothing", top / "dangling");
    fs::create_directory_symlink(top / "a" / "b", top / "short"); // inside: taken once, by either name
    fs::create_symlink(top / "a" / "notes.txt", top / "notes-link.txt");
    ASSERT_EQ(mkfifo((top / "pipe").c_str(), 0600), 0);

    const std::vector<std::string> files = walked(top);
    // design.dsn appears once, though a/b is also reachable as short. secret.dsn is left out
    // because its link points out of the tree, while notes-link.txt is taken because its target
    // lies inside.
    EXPECT_EQ(files, (std::vector<std::string> { "a/b/design.dsn", "a/notes.txt", "notes-link.txt" }));

    FOLDERWALK walk(top.string());
    std::vector<FOLDERENTRY> entries;
    ASSERT_TRUE(walk.list(top.string(), entries));
    for (const FOLDERENTRY& entry : entries) {
        const bool taken = entry.name == "a" || entry.name == "short" || entry.name == "notes-link.txt";
        EXPECT_EQ(entry.isfolder || entry.isfile, taken) << entry.name;
        EXPECT_EQ(entry.islink, entry.name != "a" && entry.name != "pipe") << entry.name;
    }
    // The walk above already listed the root, and a refused list leaves entries empty.
    EXPECT_FALSE(walk.list(top.string(), entries)) << "the root is listed once";
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(walk.list((base / "outside").string(), entries)) << "a folder outside is never listed";
    // A fresh walk accepts short; a/b is then refused because it is the same real folder.
    EXPECT_TRUE(walk.list((top / "short").string(), entries));
    EXPECT_FALSE(walk.list((top / "a" / "b").string(), entries)) << "the same folder by its other name";

    EXPECT_TRUE(walked(base / "missing").empty());
    EXPECT_TRUE(walked(top / "a" / "notes.txt").empty()) << "a file is no root";
}

TEST(FolderWalk, AFileTakenGivesItsSizeAndTime)
{
    const fs::path top = vkt::test::makeTempSubfolder("walk-sizes");
    touch(top / "six.dsn", "123456");
    // UTIME_OMIT leaves the access time alone; only the modification time is set, to 1000000000
    // seconds.
    const timespec times[2] = { { 0, UTIME_OMIT }, { 1000000000, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, (top / "six.dsn").c_str(), times, 0), 0);
    FOLDERWALK walk(top.string());
    std::vector<FOLDERENTRY> entries;
    ASSERT_TRUE(walk.list(top.string(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 6);
    EXPECT_EQ(entries[0].modified.tv_sec, 1000000000);
    EXPECT_EQ(entries[0].path, (top / "six.dsn").string());
}
