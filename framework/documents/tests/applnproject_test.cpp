/*
 * Checks APPLNPROJECT's undo history with frames whose commit and restore results are fixed at
 * construction and whose destructors record their ids, so each test reads which frames the project
 * deleted and in what order. A message-box hook records error texts instead of showing them. The
 * last tests cover the backup folder and the UTF-8 round trip of properties.
 */
#include "framework/documents/applnproject.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "core/containers/proplist.h"
#include "platform/win/messagebox.h"
#include "testsupport/temp_folder.h"

namespace {

std::vector<std::string> boxes;

// Installed by the fixture in place of the message box: it records the text and answers IDOK, so
// the error of an empty stack shows up in boxes.
int recordbox(HWND, const char* text, const char*, UINT)
{
    boxes.emplace_back(text);
    return IDOK;
}

// The frames a failed edit had put back, by id.
std::vector<int> putback;

// A frame that notes its own deletion, changed by its edit unless told otherwise, and restoring
// as told.
class FRAME : public UNDOFRAME {
public:
    FRAME(int id, std::vector<int>& deleted, int changed = 1, int restores = 1)
        : id(id)
        , deleted(deleted)
        , changed(changed)
        , restores(restores)
    {
    }
    ~FRAME() override { deleted.push_back(id); }
    // Never the owner, so getopenframe gives null for every frame of these tests.
    int isowner(APPLNMODULE*) override { return 0; }
    int iscommitted() override { return committed; }
    // The changed flag is both the result and the committed state, so an unchanged frame never
    // counts as a step.
    int commit(UNDOMODES) override { return committed = changed; }
    int restore(UNDOMODES mode) override
    {
        if (mode != UNDO_FAILED)
            return restores;
        putback.push_back(id);
        return changed;
    }

    const int id;
    std::vector<int>& deleted;
    const int changed;
    const int restores;
    int committed = 0;
};

class Undo : public testing::Test {
protected:
    void SetUp() override
    {
        boxes.clear();
        putback.clear();
        previous = setmessageboxhook(recordbox);
    }
    void TearDown() override { setmessageboxhook(previous); }

    // An ordinary edit: its frame added and committed.
    int edit(int id, UNDOMODES mode = UNDO_EDIT, int changed = 1)
    {
        project.addundoframe(mode, new FRAME(id, deleted, changed));
        return project.commit(mode);
    }
    int newestframe(UNDOMODES mode) { return static_cast<FRAME*>(project.getundoframe(mode))->id; }

    std::vector<int> deleted; // outlives the project, whose frames note their deletion in it
    APPLNPROJECT project;
    MESSAGEBOXHOOK previous = nullptr;
};

} // namespace

// Twenty edits fill the default levels. With the levels lowered to 2, edit 22 leaves frames 2 to
// 22, and commit drops 2 to 20 from the oldest end, so 20 frames are deleted in all.
TEST_F(Undo, TheTwentyFirstEditDropsTheOldestFrame)
{
    for (int id = 1; id <= 20; ++id)
        EXPECT_EQ(edit(id), 1);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(edit(21), 1);
    EXPECT_EQ(deleted, std::vector<int> { 1 });
    EXPECT_EQ(newestframe(UNDO_EDIT), 21);

    project.setmaxundolevels(2);
    EXPECT_EQ(edit(22), 1);
    EXPECT_EQ(deleted.size(), 20u) << "every frame beyond the two newest goes";
}

TEST_F(Undo, UndoMovesWorkToTheRedoStackAndANewEditEndsIt)
{
    edit(1);
    edit(2);
    EXPECT_TRUE(project.canundo(UNDO_UNDOING));
    EXPECT_FALSE(project.canundo(UNDO_REDOING));

    // Undoing frame 2: its restore records the state before the undo on the redo stack.
    project.addundoframe(UNDO_UNDOING, new FRAME(3, deleted));
    // Frame 3 commits, but its mode is not UNDO_EDIT, so commit answers 0 and frame 3 stays on the
    // redo stack.
    EXPECT_EQ(project.commit(UNDO_UNDOING), 0) << "only an ordinary edit commits with 1";
    // Undo takes frame 2, the newest of the undo stack, and onrestore makes the project dirty.
    EXPECT_EQ(project.restore(UNDO_UNDOING), 1);
    EXPECT_EQ(deleted, std::vector<int> { 2 });
    EXPECT_TRUE(project.isdirty());
    EXPECT_TRUE(project.canundo(UNDO_REDOING));
    EXPECT_EQ(newestframe(UNDO_UNDOING), 3);

    // The new edit's commit empties the redo stack, deleting frame 3.
    EXPECT_EQ(edit(4), 1);
    EXPECT_EQ(deleted, (std::vector<int> { 2, 3 }));
    EXPECT_FALSE(project.canundo(UNDO_REDOING));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Undo, RedoRestoresFromTheRedoStackAndDropsAFrameThatRecordedNothing)
{
    project.addundoframe(UNDO_UNDOING, new FRAME(1, deleted));
    // Added for a redo, frame 2 goes onto the undo stack; its commit answers 0 because changed is
    // 0, so it is deleted at once.
    project.addundoframe(UNDO_REDOING, new FRAME(2, deleted, 0));
    EXPECT_EQ(project.commit(UNDO_REDOING), 0);
    EXPECT_EQ(deleted, std::vector<int> { 2 });
    EXPECT_FALSE(project.canundo(UNDO_UNDOING)) << "no empty frame stays on the undo stack";

    // Redo takes frame 1 from the redo stack, where UNDO_UNDOING put it.
    EXPECT_EQ(project.restore(UNDO_REDOING), 1);
    EXPECT_EQ(deleted, (std::vector<int> { 2, 1 }));
    EXPECT_FALSE(project.canundo(UNDO_REDOING));
}

TEST_F(Undo, AnEditThatChangedNothingLeavesNoStepAndAFailedOnePutsItsFrameBack)
{
    edit(1);
    EXPECT_EQ(edit(2, UNDO_EDIT, 0), 0) << "nothing changed";
    EXPECT_EQ(deleted, std::vector<int> { 2 });
    EXPECT_EQ(newestframe(UNDO_EDIT), 1);

    for (int changed : { 1, 0 }) {
        // Ids 4 (changed) and 3 (unchanged): either way the failed edit's frame is restored with
        // UNDO_FAILED and deleted, and frame 1 stays the newest.
        project.addundoframe(UNDO_EDIT, new FRAME(3 + changed, deleted, changed));
        EXPECT_EQ(project.commit(UNDO_FAILED), changed) << "1 when something was put back";
        EXPECT_EQ(putback.back(), 3 + changed);
        EXPECT_EQ(deleted.back(), 3 + changed) << "no step stays";
        EXPECT_EQ(newestframe(UNDO_EDIT), 1);
    }

    // The newest frame is a step already: a failure after it, or a second commit, leaves it be.
    putback.clear();
    // Frame 1 is committed, so both calls stop before touching it.
    EXPECT_EQ(project.commit(UNDO_FAILED), 0);
    EXPECT_EQ(project.commit(UNDO_EDIT), 0);
    EXPECT_TRUE(putback.empty());
    EXPECT_EQ(newestframe(UNDO_EDIT), 1);
}

TEST_F(Undo, AnEmptyStackReportsErrorE00CAndChangesNothing)
{
    EXPECT_EQ(project.restore(UNDO_UNDOING), 0);
    EXPECT_EQ(project.restore(UNDO_REDOING), 0);
    // Each empty restore reports its error through the hooked message box.
    EXPECT_EQ(boxes, (std::vector<std::string> { "Error E00C", "Error E00C" }));
    EXPECT_FALSE(project.isdirty());
    // With no frame to end, commit answers 0.
    EXPECT_EQ(project.commit(UNDO_EDIT), 0);
}

TEST_F(Undo, AFrameThatFailsToRestoreStays)
{
    project.addundoframe(UNDO_EDIT, new FRAME(1, deleted, 1, 0));
    project.commit(UNDO_EDIT);
    // The frame's restore answers 0, so restore keeps it, counts nothing and leaves the project
    // clean.
    EXPECT_EQ(project.restore(UNDO_UNDOING), 0);
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(project.canundo(UNDO_UNDOING));
    EXPECT_FALSE(project.isdirty());
}

TEST_F(Undo, ALockedProjectCommitsNothingAndResetEmptiesBothStacks)
{
    project.locked = 1;
    // The locked commit leaves frame 1 uncommitted on the undo stack; reset deletes it before
    // frame 2 of the redo stack, because the undo stack is emptied first.
    EXPECT_EQ(edit(1), 0);
    project.locked = 0;
    project.addundoframe(UNDO_UNDOING, new FRAME(2, deleted));
    project.resetundostacks();
    EXPECT_EQ(deleted, (std::vector<int> { 1, 2 }));
    EXPECT_FALSE(project.canundo(UNDO_UNDOING));
    EXPECT_FALSE(project.canundo(UNDO_REDOING));
}

TEST(ApplnProject, BackupFolderIsMadeFromTwoLevelsOn)
{
    APPLNPROJECT project;
    EXPECT_EQ(project.getbackuplevels(), 10);
    EXPECT_EQ(project.getmaxundolevels(), 20);
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("backups") / "Project Backups";
    project.setbackupfolder(folder.c_str());
    project.setbackuplevels(1);
    // Below 2 levels no folder is returned or created.
    EXPECT_EQ(project.getbackupfolder(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
    project.setbackuplevels(2);
    EXPECT_STREQ(project.getbackupfolder(), folder.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

namespace {

// A project keeping its properties as texts, as the program's project does.
class TEXTPROJECT : public APPLNPROJECT {
public:
    // Overriding the text forms hides the base's Qt overloads, and the using declarations below
    // bring them back.
    const char* getproperty(const char* name) override { return properties[name]; }
    void setproperty(const char* name, const char* text) override { properties.add(name, text); }
    using APPLNPROJECT::getproperty;
    using APPLNPROJECT::setproperty;

    PROPLIST properties { 0, 1 };
};

} // namespace

TEST(ApplnProject, PropertiesCrossTheQtBoundaryAsUtf8)
{
    TEXTPROJECT project;
    // The Qt form stores UTF-8, which is read back through the text override.
    project.setproperty("TITLE", QString::fromUtf8("Verstärker µ"));
    EXPECT_STREQ(project.properties["TITLE"], "Verstärker µ");
    QString value;
    EXPECT_EQ(project.getproperty("TITLE", value), 1);
    EXPECT_EQ(value, QString::fromUtf8("Verstärker µ"));

    // An empty value becomes a null text, which removes the property, so the Qt getter answers 0
    // with an empty value.
    project.setproperty("TITLE", QString(""));
    EXPECT_EQ(project.properties["TITLE"], nullptr);
    EXPECT_EQ(project.getproperty("TITLE", value), 0);
    EXPECT_TRUE(value.isEmpty());

    APPLNPROJECT plain;
    // The base keeps no scripts, so its Qt getter answers 0.
    EXPECT_EQ(plain.getscript("startup", value), 0);
}
