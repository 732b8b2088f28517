// The editor's view state after a design: the first version's record read from its fixture and
// written byte for byte alike, a record of another tag passed over, and one whose length runs past
// the end refused while the design before it still reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/ramfile.h"
#include "schematic/design/designfile.h"
#include "schematic/design/editorstate.h"
#include "schematic/design/tests/messages.h"
#include "schematic/design/tests/sampledesign.h"
#include "schematic/design/tests/testparts.h"

namespace {

namespace fs = std::filesystem;
using BYTES = std::vector<unsigned char>;

// VKT_TEST_SOURCE_DIR is a macro the build supplies; the .dsn fixtures are read from its fixtures
// folder.
const fs::path fixtures = fs::path(VKT_TEST_SOURCE_DIR) / "fixtures";

BYTES readfile(const fs::path& path)
{
    // Reads the whole file in binary. A missing file yields an empty vector, which callers reject
    // with ASSERT_FALSE(bytes.empty()).
    std::ifstream in(path, std::ios::binary);
    return BYTES(std::istreambuf_iterator<char>(in), {});
}

// The state the first version's fixture holds.
EDITORSTATE fixturestate()
{
    // These values must match the record stored in viewstate-830.dsn field for field; metric is
    // left at its default.
    EDITORSTATE state;
    state.mode = 1;
    state.outputarea = BOX(-2540000, -1270000, 2540000, 1270000);
    state.viewcentre = POINT(254000, -127000);
    state.gridorigin = POINT(25400, 50800);
    state.scale = 350;
    state.snapindex = 2;
    state.gridshown = 0x11;
    state.falseorigin = 1;
    state.outputorigin = POINT(127000, -254000);
    state.crosshair = 0x20;
    state.cursor = POINT(381000, 508000);
    return state;
}

void expectsame(const EDITORSTATE& a, const EDITORSTATE& b)
{
    // Every field is compared, metric included, so a refused or missing record must leave the
    // state exactly as default-built.
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.outputarea, b.outputarea);
    EXPECT_EQ(a.viewcentre, b.viewcentre);
    EXPECT_EQ(a.gridorigin, b.gridorigin);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.snapindex, b.snapindex);
    EXPECT_EQ(a.gridshown, b.gridshown);
    EXPECT_EQ(a.falseorigin, b.falseorigin);
    EXPECT_EQ(a.metric, b.metric);
    EXPECT_EQ(a.outputorigin, b.outputorigin);
    EXPECT_EQ(a.crosshair, b.crosshair);
    EXPECT_EQ(a.cursor, b.cursor);
}

TEST(EditorState, TheRecordsAfterADesignAreReadPassedOverOrRefusedAndTheDesignReadsAlike)
{
    TESTCLASSES classes;
    MESSAGES quiet;
    DESIGN& design = sampledesign();
    const struct {
        const char* file;
        // sample-830.dsn is the bare design, which has no record after it. The tag-w file holds a
        // record of another tag that is passed over before the state is still read.
        EDITORSTATEREAD found;
    } cases[] = {
        { "sample-830.dsn", STATE_NONE },
        { "viewstate-830.dsn", STATE_READ },
        { "viewstate-tag-w.dsn", STATE_READ },
        { "viewstate-past-end.dsn", STATE_REFUSED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        BYTES bytes = readfile(fixtures / c.file);
        ASSERT_FALSE(bytes.empty());
        RAMFILE file(bytes.data(), int(bytes.size()));
        std::string fault;
        // Loading the design first leaves the file positioned after it, where findeditorstate
        // looks for the records.
        ASSERT_EQ(loaddesign(design, file, &fault), LOAD_DONE) << fault;
        EDITORSTATE state;
        EXPECT_EQ(findeditorstate(file, state), c.found);
        // Only a record that was read may change the state; when none is found or one is refused,
        // the state stays as it was built.
        expectsame(state, c.found == STATE_READ ? fixturestate() : EDITORSTATE());
    }
}

TEST(EditorState, TheWriterLaysTheRecordOutAsTheFirstVersionDid)
{
    const BYTES fixture = readfile(fixtures / "viewstate-830.dsn");
    const BYTES design = readfile(fixtures / "sample-830.dsn");
    // The fixture is the bare design followed by the record, so the writer's output must equal the
    // fixture's bytes past the design's length.
    ASSERT_GT(fixture.size(), design.size());
    RAMFILE written;
    ASSERT_EQ(writeeditorstate(written, fixturestate()), 1);
    EXPECT_EQ(BYTES(written.buffer, written.buffer + written.length),
        BYTES(fixture.begin() + long(design.size()), fixture.end()));
}

TEST(EditorState, ARecordShorterThanItsFieldsIsRefused)
{
    RAMFILE file;
    ASSERT_EQ(writeeditorstate(file, fixturestate()), 1);
    // The length says 3 bytes follow the tag: within the file, but short of the fields.
    file.buffer[0] = 3;
    // The file is rewound so readeditorstate starts at the record's first byte.
    file.rewind();
    EDITORSTATE state;
    EXPECT_EQ(readeditorstate(file, state), STATE_REFUSED);
    expectsame(state, EDITORSTATE());
}

} // namespace
