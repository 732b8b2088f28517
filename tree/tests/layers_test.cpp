/*
 * Tests the layer order check on a small tree written to a temporary folder, then on the real
 * source tree. It also tests the link-line reading on a Ninja text shaped the way CMake writes it,
 * and on the real build's build.ninja. Faults are compared as "file > include: reason" lines in a
 * set, so their order does not matter.
 */
#include "tree/layers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "testsupport/temp_folder.h"
#include "tree/linkline.h"
#include "tree/sources.h"

namespace {

using vkt::tree::layerfaults;
using vkt::tree::readlayerorder;

void write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Only the table under the Layout heading counts: "app/, tools/" gives two folders in that order,
// and other/ in the next section is ignored.
const char* const smallarchitecture = R"(# A tree

## Layout

| folder | what it holds |
|---|---|
| base/ | the lowest layer |
| lib/ | stands on base/ |
| lib/sub/ | a listed subfolder |
| app/, tools/ | the program, then its tools |

## Next section

| other/ | not part of the order |
)";

// A small tree whose includes all point down the order. An include in a comment, a test's or a
// build folder's include and one of a file outside the order (a generated header) are not judged.
std::filesystem::path smalltree(const char* name)
{
    // base/deep/ is not listed, but base/ lists no subfolders, so its files belong to base/. lib/
    // lists lib/sub/, so any other subfolder of lib/ has to be listed as well.
    const std::filesystem::path top = vkt::test::makeTempSubfolder(name);
    write(top / "ARCHITECTURE.md", smallarchitecture);
    write(top / "base/base.h", "#pragma once\n");
    write(top / "base/deep/inner.h", "#include \"base/base.h\"\n");
    write(top / "lib/lib.cpp", "#include \"base/deep/inner.h\"\n#include \"lib/lib.h\"\n#include <vector>\n");
    write(top / "lib/lib.h", "#include \"base/base.h\"\n");
    write(top / "lib/sub/sub.h", "#include \"lib/lib.h\"\n");
    // lib/tests/ is pruned, so its upward include of app/app.h is not judged.
    write(top / "lib/tests/lib_test.cpp", "#include \"app/app.h\"\n");
    write(top / "app/app.cpp", "#include \"lib/sub/sub.h\"\n// #include \"tools/tool.h\" in a comment is still read\n");
    write(top / "tools/tool.cpp", "#include \"app/app.h\"\n#include \"generated/table.h\"\n");
    // The CMakeCache.txt makes build/ a build folder, so build/gen/x.cpp is not read.
    write(top / "build/CMakeCache.txt", "");
    write(top / "build/gen/x.cpp", "#include \"tools/tool.h\"\n");
    return top;
}

std::set<std::string> describe(const std::vector<vkt::tree::LAYERFAULT>& faults)
{
    std::set<std::string> lines;
    for (const auto& fault : faults)
        lines.insert(fault.file + " > " + fault.include + ": " + fault.reason);
    return lines;
}

TEST(LayerOrder, ReadsTheLayoutTableLowestFirst)
{
    EXPECT_EQ(readlayerorder(smallarchitecture),
        (std::vector<std::string> { "base/", "lib/", "lib/sub/", "app/", "tools/" }));
    // The table has no Layout heading above it, so it is not read.
    EXPECT_TRUE(readlayerorder("# No layout\n| a/ | b |\n").empty());
}

TEST(LayerOrder, IncludesDownTheOrderPass)
{
    EXPECT_EQ(describe(layerfaults(smalltree("down"))), std::set<std::string> {});
}

TEST(LayerOrder, ANewUpwardIncludeFails)
{
    const std::filesystem::path top = smalltree("up");
    // Rewriting tool.cpp drops its include of app/app.h. Otherwise lib/sub/ -> tools/ -> app/ ->
    // lib/sub/ would be a cycle, and the reason would mention it.
    write(top / "tools/tool.cpp", "#include \"generated/table.h\"\n");
    write(top / "lib/sub/more.cpp", "#include \"tools/tool.h\"\n");
    EXPECT_EQ(describe(layerfaults(top)),
        (std::set<std::string> { "lib/sub/more.cpp > tools/tool.h: points up the order: tools/ comes after lib/sub/" }));
}

TEST(LayerOrder, AnIncludeThatClosesACycleSaysSo)
{
    const std::filesystem::path top = smalltree("cycle");
    write(top / "base/deep/back.cpp", "#include \"lib/sub/sub.h\"\n");
    EXPECT_EQ(describe(layerfaults(top)),
        (std::set<std::string> { "base/deep/back.cpp > lib/sub/sub.h: points up the order: lib/sub/ comes after "
                                 "base/, and closes the cycle base/ -> lib/sub/ -> lib/ -> base/" }));
}

TEST(LayerOrder, AFolderMissingFromTheOrderFails)
{
    const std::filesystem::path top = smalltree("missing");
    // lib/newpart/ is unlisted while lib/ lists lib/sub/. stray/ is unlisted at the top.
    write(top / "lib/newpart/new.cpp", "#include \"base/base.h\"\n");
    write(top / "stray/stray.cpp", "\n");
    EXPECT_EQ(describe(layerfaults(top)),
        (std::set<std::string> { "lib/newpart/new.cpp > : its folder lib/newpart/ is not in the layer order of ARCHITECTURE.md",
            "stray/stray.cpp > : its folder stray/ is not in the layer order of ARCHITECTURE.md" }));
}

TEST(LayerOrder, ATreeWithoutLayoutFails)
{
    const std::filesystem::path top = vkt::test::makeTempSubfolder("nolayout");
    write(top / "ARCHITECTURE.md", "# Nothing\n");
    // Only the number of faults is checked: one, for the missing order.
    EXPECT_EQ(layerfaults(top).size(), 1u);
}

TEST(LayerOrder, TheTreeKeepsItsOrder)
{
    // The real tree must have no upward include and no unlisted folder.
    EXPECT_EQ(describe(layerfaults(VKT_SOURCE_TOP)), std::set<std::string> {});
}

// Two statements of a Ninja file as CMake writes them, the first linking the window layer.
const char* const twolinks = R"(build bin/libwide.so: CXX_SHARED_LIBRARY_LINKER__wide_Release a.o
  LINK_LIBRARIES = -Wl,-rpath,/b/bin:  bin/libkestril.so  /usr/lib/libQt6Widgets.so.6.4.2  bin/libcore.so  -ldl
  OBJECT_DIR = wide.dir

build bin/libnarrow.so: CXX_SHARED_LIBRARY_LINKER__narrow_Release b.o
  LANGUAGE_COMPILE_FLAGS = -fPIC
  LINK_LIBRARIES = bin/libkestril_model.so  bin/libplatform_casq.so
)";

TEST(LayerOrder, AWindowLibraryOnALinkLineIsFound)
{
    // The added line break lets linkitems find the first statement, since it looks for a line
    // break before "build".
    const std::string ninja = std::string("\n") + twolinks;
    // Of the wide library's items, only libkestril.so and the versioned Qt Widgets path pass. The
    // rpath flag, libcore.so and -ldl do not.
    EXPECT_EQ(vkt::tree::windowlayeritems(vkt::tree::linkitems(ninja, "bin/libwide.so")),
        (std::vector<std::string> { "bin/libkestril.so", "/usr/lib/libQt6Widgets.so.6.4.2" }));
    // The variable is found after another indented line, LANGUAGE_COMPILE_FLAGS.
    EXPECT_EQ(vkt::tree::linkitems(ninja, "bin/libnarrow.so"),
        (std::vector<std::string> { "bin/libkestril_model.so", "bin/libplatform_casq.so" }));
    EXPECT_TRUE(vkt::tree::windowlayeritems(vkt::tree::linkitems(ninja, "bin/libnarrow.so")).empty());
    EXPECT_TRUE(vkt::tree::linkitems(ninja, "bin/libnone.so").empty());
}

// The model stands on the framework's widget-free base: neither the framework's window part nor Qt
// Widgets, whatever the libraries it links bring with them.
TEST(LayerOrder, TheSchematicsModelLinksNoWindowLayer)
{
    const std::string ninja = vkt::tree::readtext(std::filesystem::path(VKT_BUILD_TOP) / "build.ninja");
    // readtext gives an empty text when build.ninja cannot be read, which is the case for other
    // generators.
    if (ninja.empty())
        GTEST_SKIP() << "the build is not Ninja's";
    const std::vector<std::string> items = vkt::tree::linkitems(ninja, "bin/libschematic_model.so");
    // The assertion makes a missing statement fail instead of giving an empty list that would pass
    // the next check.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(vkt::tree::windowlayeritems(items), std::vector<std::string> {});
}

} // namespace
