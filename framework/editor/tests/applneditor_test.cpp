/*
 * APPLNEDITOR's command dispatch is tested through a windowless TESTEDITOR whose overrides record
 * what the base asks of it: handler names, undo-frame modes, refusal codes, pre- and post-command
 * calls and refreshes. The table maps command ids to handlers and flags, and each EditorTest
 * builds a fresh editor over a TESTPROCESS with that table. Some tests build further editors
 * inside a loop, so each case starts with empty records. The tests cover row lookup, refusals for
 * read-only and locked documents, how undo frames open and close, nested commands, refreshes of
 * change boxes and marking the document dirty.
 */
#include "framework/editor/applneditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "framework/context/windowmessages.h"
#include "framework/documents/applndocument.h"
#include "framework/documents/applnproject.h"

namespace {

// Exposes a setter for the project's readonly field, so the tests can make the project refuse
// commands that write.
class TESTPROJECT : public APPLNPROJECT {
public:
    void setreadonly(int flag) { readonly = flag; }
};

// Kept in a base so these members exist before APPLNEDITOR is built. Bases are built in the order
// they are listed, and TESTEDITOR lists TESTSTATE first.
struct TESTSTATE {
    TESTPROJECT testproject;
    APPLNDOCUMENT testdocument;
    APPLNEDITSTATUS teststatus;
};

// An editor without a window that records what the base asks of it.
class TESTEDITOR : private TESTSTATE, public APPLNEDITOR {
public:
    // The base receives references to the document and status from TESTSTATE, which is already
    // built at this point; the project is attached to the document only in the body.
    TESTEDITOR(APPLNPROCESS* process, const EDITCOMMAND* table)
        : APPLNEDITOR(process, testdocument, teststatus, table)
    {
        testdocument.setproject(&testproject);
    }
    TESTPROJECT& getproject() { return testproject; }

    std::vector<std::string> ran; // handlers, by name
    std::vector<int> frames; // undoframectl's modes
    std::vector<int> errors;
    int precommands = 0;
    int postcommands = 0;
    int refreshes = 0;
    // Set by nesting right after the nested docommand returns, so it shows whether the status
    // still holds the nested id at that moment.
    unsigned short commandinside = 0; // the current command just after a nested one returned

    void openlibraries() override { }
    void closelibraries() override { }
    void refreshlibrary(int kind) override { }
    void drawcontent(BOX area, int full, APPLNVIEWDVC* device, int mode) override { }
    void op_initocs(OCS& settings) override { }
    int op_drawocs(OCS& settings, VGDVC* device, char* filename) override { return 0; }
    int undoframectl(UNDOMODES mode) override
    {
        // Records each frame request and answers 0 whatever the mode, so the tests can read back
        // the exact order of opens and closes.
        frames.push_back(mode);
        return 0;
    }
    void oncmderror(CMDERRORS code) override { errors.push_back(code); }
    void editor_precommand() override { ++precommands; }
    void editor_postcommand() override { ++postcommands; }
    int editor_refresh() override { return ++refreshes; }

    int first() { return note("first"); }
    int second() { return note("second"); }
    // Returns 0 to report failure, so the base closes the frame as failed (UNDO_FAILED) instead of
    // UNDO_EDIT.
    int failing()
    {
        note("failing");
        return 0;
    }
    int marking()
    {
        // A non-void change box makes the base refresh once the command ends.
        geteditstatus().changenew = BOX(0, 0, 10, 10);
        return note("marking");
    }
    int modifying()
    {
        // Setting modified makes the base mark the document and its project dirty.
        geteditstatus().modified = 1;
        return note("modifying");
    }
    int nesting()
    {
        note("nesting");
        // Runs 0x805 (marking) from inside a running command, so the nesting rules apply to it.
        docommand(0x805); // marking, nested
        commandinside = geteditstatus().command;
        return 1;
    }

private:
    // Answers 1 so that each handler built on it reports success.
    int note(const char* name)
    {
        ran.push_back(name);
        return 1;
    }
};

// The table ends at the row with id 0. The id 0x801 appears twice, and the later row is the one
// that runs. The ids 0x802 to 0x808 cover each mix of the undo, write and mode flags that the
// tests need.
const EDITCOMMAND table[] = {
    { 0x801, edithandler(&TESTEDITOR::first), 0 },
    { 0x802, nullptr, EDITCMDF_UNDO | EDITCMDF_WRITES },
    { 0x803, edithandler(&TESTEDITOR::failing), EDITCMDF_UNDO | UNDO_DOCUMENT },
    { 0x804, edithandler(&TESTEDITOR::nesting), EDITCMDF_UNDO | UNDO_VIEW },
    { 0x805, edithandler(&TESTEDITOR::marking), EDITCMDF_UNDO },
    { 0x806, edithandler(&TESTEDITOR::modifying), 0 },
    { 0x807, edithandler(&TESTEDITOR::first), EDITCMDF_WRITES },
    { 0x808, edithandler(&TESTEDITOR::first), EDITCMDF_UNDO | EDITCMDF_WRITES | UNDO_DOCUMENT },
    { 0x121, edithandler(&TESTEDITOR::first), 0 },
    { 0x801, edithandler(&TESTEDITOR::second), 0 }, // the later row wins
    { 0, nullptr, 0 },
};

struct EditorTest : testing::Test {
    appltest::TESTPROCESS process;
    TESTEDITOR editor { &process, table };
};

} // namespace

TEST_F(EditorTest, TheLastRowOfAnIdWinsWhateverItsArgument)
{
    EXPECT_EQ(editor.docommand(0x801), 1);
    // 0x3801 keeps 0x801 in its low 12 bits, so it finds the same row as 0x801.
    EXPECT_EQ(editor.docommand(0x3801), 1) << "bits 12-15 carry an argument";
    EXPECT_EQ(editor.ran, (std::vector<std::string> { "second", "second" }));
    EXPECT_EQ(editor.docommand(0x899), 0) << "no row: the caller tries elsewhere";
    EXPECT_EQ(editor.docommand(0), 0);
    EXPECT_EQ(editor.geteditstatus().command, 0) << "between commands";
}

TEST_F(EditorTest, ANullHandlerAnswersOneWithoutAnyCheckOrFrame)
{
    // Both refusal conditions are set, yet the null handler still answers 1 with no error and no
    // frame.
    editor.getproject().setreadonly(1);
    editor.getdocument().updatelock(1);
    EXPECT_EQ(editor.docommand(0x802), 1);
    EXPECT_TRUE(editor.errors.empty());
    EXPECT_TRUE(editor.frames.empty());
}

TEST_F(EditorTest, ReadOnlyIsRefusedBeforeLockedAndEachOnlyForItsFlag)
{
    struct Case {
        int readonly, locked;
        unsigned short id;
        std::vector<int> errors;
        bool runs;
    };
    // Read-only refuses only rows with EDITCMDF_WRITES, and locked refuses only rows with
    // EDITCMDF_UNDO. When both apply, only CMDERR_READONLY is reported.
    const Case cases[] = {
        { 1, 1, 0x808, { CMDERR_READONLY }, false }, // both flags: read-only first
        { 0, 1, 0x808, { CMDERR_LOCKED }, false },
        { 1, 0, 0x805, {}, true }, // read-only refuses only rows that write
        { 0, 1, 0x807, {}, true }, // locked refuses only rows in an undo frame
        { 1, 0, 0x807, { CMDERR_READONLY }, false },
        { 0, 0, 0x808, {}, true },
    };
    for (const Case& c : cases) {
        TESTEDITOR fresh(&process, table);
        fresh.getproject().setreadonly(c.readonly);
        if (c.locked)
            fresh.getdocument().updatelock(1);
        EXPECT_EQ(fresh.docommand(c.id), 1) << "a refused command counts as handled";
        EXPECT_EQ(fresh.errors, c.errors) << std::hex << c.id;
        EXPECT_EQ(!fresh.ran.empty(), c.runs) << std::hex << c.id;
        EXPECT_EQ(fresh.frames.empty(), !c.runs) << "no frame for a refused command";
    }
}

TEST_F(EditorTest, UndoFramesOpenWithTheRowsModeAndCloseAfterEveryCommand)
{
    struct Case {
        unsigned short id;
        std::vector<int> frames;
    };
    // The frame is opened with the mode from the row's flags, if any, and is always closed. It
    // closes with UNDO_FAILED when the handler returned 0 and with UNDO_EDIT otherwise.
    const Case cases[] = {
        { 0x808, { UNDO_DOCUMENT, UNDO_EDIT } }, // opened in the row's mode, closed as succeeded
        { 0x803, { UNDO_DOCUMENT, UNDO_FAILED } }, // the handler failed
        { 0x805, { UNDO_EDIT } }, // mode 0: the handler opens the frame it needs
        { 0x801, { UNDO_EDIT } }, // no frame asked for, closed all the same
    };
    for (const Case& c : cases) {
        TESTEDITOR fresh(&process, table);
        fresh.docommand(c.id);
        EXPECT_EQ(fresh.frames, c.frames) << std::hex << c.id;
    }
}

TEST_F(EditorTest, ANestedCommandRunsAloneAndTheOuterOneRefreshesWhatItMarked)
{
    // Only the outer command opens a frame and makes the pre- and post-command calls. The change
    // box that marking sets is refreshed once, when the outer command ends.
    EXPECT_EQ(editor.docommand(0x804), 1);
    EXPECT_EQ(editor.ran, (std::vector<std::string> { "nesting", "marking" }));
    EXPECT_EQ(editor.frames, (std::vector<int> { UNDO_VIEW, UNDO_EDIT })) << "only the outer command's frame";
    EXPECT_EQ(editor.precommands, 1);
    EXPECT_EQ(editor.postcommands, 1);
    EXPECT_EQ(editor.refreshes, 1) << "the nested command's change box is refreshed once, at the end";
    EXPECT_EQ(editor.commandinside, 0x805) << "the nested command's id stays until the outer one ends";
    EXPECT_EQ(editor.geteditstatus().command, 0);
    EXPECT_EQ(editor.geteditstatus().nesting, 0);
}

TEST_F(EditorTest, ARefreshOnlyWhenAChangeBoxIsSet)
{
    editor.docommand(0x801);
    EXPECT_EQ(editor.refreshes, 0) << "both change boxes void";
    editor.docommand(0x805);
    EXPECT_EQ(editor.refreshes, 1);
    editor.docommand(0x801);
    EXPECT_EQ(editor.refreshes, 1) << "the boxes are void again at each command's start";
    BOX changed(5, 5, 20, 20);
    // WM_AREACHANGED arriving between commands refreshes at once and leaves the box in changenew.
    editor.msghlr(nullptr, WM_AREACHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    EXPECT_EQ(editor.refreshes, 2) << "an area changed between commands";
    EXPECT_EQ(editor.geteditstatus().changenew, changed);
}

TEST_F(EditorTest, ACommandThatChangedTheDocumentMarksItDirty)
{
    editor.docommand(0x801);
    EXPECT_FALSE(editor.getdocument().isdirty());
    // Only 0x806 sets modified. The first command leaves the document clean.
    editor.docommand(0x806);
    EXPECT_TRUE(editor.getdocument().isdirty());
    EXPECT_TRUE(editor.getproject().isdirty());
}

TEST_F(EditorTest, ToolboxCommandsWithoutASelectorHandlerGoToTheTable)
{
    // 0x121 runs from the table because no selector handles it.
    EXPECT_EQ(editor.docommand(0x121), 1);
    EXPECT_EQ(editor.ran, (std::vector<std::string> { "first" }));
}
