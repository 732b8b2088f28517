/*
 * Tests saving and restoring the workspace through a test process whose workspace name points at a
 * temporary file. withworkspace runs each test body inside the process's start callback, with a
 * message box hook that records each box's text in boxes instead of showing it, and puts the
 * previous hook back afterwards. layout turns the frames into strings, one per frame, listing the
 * modules of its windows with "*" on the active one, so a whole layout is checked by one
 * comparison. The cases cover a round trip, damaged or hostile files, a symlink or a FIFO at the
 * workspace name, and a hidden run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "platform/win/window.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Shared by recordbox and the test bodies; cleared at each start, so a body sees only the boxes
// raised during its own run.
std::vector<std::string> boxes;

// Takes the place of the message box: it keeps the text and answers IDOK, so the code under test
// goes on as if the user confirmed.
int recordbox(HWND, const char* text, const char*, UINT)
{
    boxes.emplace_back(text);
    return IDOK;
}

// A process whose workspace is one file of the test's.
class WORKSPACEPROCESS : public appltest::TESTPROCESS {
public:
    char* getworkspacename(char* buffer) override
    {
        // Gives the test's file, in the form towindowspath makes, as the workspace name, copied
        // with a bound of PATHBUFFER - 1 into the caller's buffer.
        strnzcpy(buffer, towindowspath(file.string()).c_str(), PATHBUFFER - 1);
        return buffer;
    }
    // Set before runall and read each time the process asks for its workspace name.
    fs::path file;
};

// Runs body inside a started process whose workspace is file, message boxes recorded.
void withworkspace(const fs::path& file, const std::function<void(WORKSPACEPROCESS&)>& body)
{
    WORKSPACEPROCESS process;
    process.file = file;
    // Captures by reference, which holds because runall returns before withworkspace does.
    process.start = [&] {
        // A failing ASSERT in body returns only from body, so the previous hook is still put back
        // below.
        MESSAGEBOXHOOK previous = setmessageboxhook(recordbox);
        boxes.clear();
        body(process);
        setmessageboxhook(previous);
        return 1;
    };
    process.runall();
}

// Each frame as the names of its windows' modules, the selected one marked.
std::vector<std::string> layout(APPLNPROCESS& process)
{
    // Pending Qt events are handled first, so what is read reflects the changes they carry.
    QCoreApplication::processEvents();
    std::vector<std::string> frames;
    for (int i = 0; i < process.numframes(); ++i) {
        APPLNFRAME* frame = process.getframe(i);
        std::string windows;
        for (int w = 0; w < frame->numwindows(); ++w) {
            APPLNWINDOW* window = frame->getwindow(w);
            // Example: a frame holding alpha and beta windows with beta active gives "alpha
            // beta*"; a frame with no windows gives "".
            windows += std::string(w ? " " : "") + window->getparentmodule()->getapplnname()
                + (window == frame->getactivewindow() ? "*" : "");
        }
        frames.push_back(windows);
    }
    return frames;
}

// The normal (restored) rectangle is compared rather than the current one, so the check does not
// depend on whether the frame is minimized or maximized.
RECT normalposition(APPLNFRAME* frame)
{
    WINDOWPLACEMENT placement {};
    // GetWindowPlacement requires length set to the structure's size.
    placement.length = sizeof placement;
    GetWindowPlacement(frame->hwnd, &placement);
    return placement.rcNormalPosition;
}

TEST(Workspace, TheFramesWithTheirPlacesAndWindowsComeBackAsTheyWereSaved)
{
    const fs::path file = vkt::test::makeTempSubfolder("roundtrip") / "design.vktprj.workspace";
    withworkspace(file, [&](WORKSPACEPROCESS& process) {
        process.loadmodulewindow("alpha", 1, 0);
        process.loadmodulewindow("beta", 1, 0);
        APPLNFRAME* second = process.createnewframe(nullptr);
        ASSERT_NE(second, nullptr);
        auto* keeper = static_cast<APPLNMODULE*>(static_cast<IWINDOWMODULE*>(process.getmoduleinterface("keeper", 0)));
        ASSERT_NE(keeper, nullptr);
        keeper->getprimarywindow(second, 0);
        second->selectwindow(0);
        // Moves the second frame away from where a new frame is placed, so a restore that ignored
        // placement would fail the comparisons below.
        MoveWindow(second->hwnd, 120, 80, 700, 500, TRUE);
        const std::vector<std::string> saved = layout(process);
        ASSERT_EQ(saved, (std::vector<std::string> { "alpha beta*", "keeper*" }));
        const RECT place = normalposition(second);

        process.saveworkspace();
        ASSERT_TRUE(fs::exists(file));
        // Kept for readers outside the tests: what a workspace file looks like.
        fs::copy_file(file, fs::path(VKT_ARTIFACTS_DIR) / "workspace.xml", fs::copy_options::overwrite_existing);

        // After a reset only the active frame is left, with no windows, hence a single empty
        // string.
        process.resetworkspace();
        EXPECT_EQ(layout(process), std::vector<std::string> { "" });
        process.restoreworkspace();
        EXPECT_EQ(layout(process), saved);
        ASSERT_EQ(process.numframes(), 2);
        const RECT restored = normalposition(process.getframe(1));
        EXPECT_EQ(restored.left, place.left);
        EXPECT_EQ(restored.top, place.top);
        EXPECT_EQ(restored.right, place.right);
        EXPECT_EQ(restored.bottom, place.bottom);
        // boxes.front() is only streamed when the expectation fails, that is when boxes is not
        // empty.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    });

    // Read after the process has ended: the file must hold the WORKSPACE root and the keeper
    // module's window.
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("<WORKSPACE>"), std::string::npos);
    EXPECT_NE(text.find("module=\"keeper\""), std::string::npos);
}

TEST(Workspace, ADamagedOrHostileFileChangesNothingButWhatItCanSafelyGive)
{
    struct CASE {
        const char* text;
        std::vector<std::string> layout;
        bool told;
    };
    // Each case gives the file's text, the layout expected when it is restored over one alpha
    // window, and whether exactly one message box is expected.
    const CASE cases[] = {
        { "<WORKSPACE><FRAME><WINDOW module='beta'/>", { "alpha*" }, true }, // cut short
        { "not xml at all", { "alpha*" }, true },
        // Modules the program does not have, or names that would be paths: skipped, and a frame
        // that gets no window is not made.
        { "<WORKSPACE><FRAME><WINDOW module='nosuch'/><WINDOW module='../alpha'/>"
          "<WINDOW module='/tmp/x.so'/><WINDOW module='beta'/></FRAME>"
          "<FRAME><WINDOW module='nosuch'/></FRAME><MODULE name='nosuch'/></WORKSPACE>",
            { "beta*" }, false },
        // No frame in it: the frames stay.
        { "<WORKSPACE><MODULE name='alpha'/></WORKSPACE>", { "alpha*" }, false },
    };
    for (const CASE& c : cases) {
        const fs::path file = vkt::test::makeTempSubfolder("damaged") / "x.workspace";
        // The temporary stream is flushed and closed at the end of the statement, before the
        // process reads the file.
        std::ofstream(file) << c.text;
        withworkspace(file, [&](WORKSPACEPROCESS& process) {
            process.loadmodulewindow("alpha", 1, 0);
            process.restoreworkspace();
            EXPECT_EQ(layout(process), c.layout) << c.text;
            ASSERT_EQ(boxes.size(), c.told ? 1u : 0u) << c.text;
            if (c.told) {
                // rfind at position 0 checks only a prefix: the text must begin with the message,
                // while the parser's own reason after "Error:" is not compared.
                EXPECT_EQ(boxes[0].rfind("The workspace file '" + file.string() + "' cannot be read: Error:", 0), 0u)
                    << boxes[0];
            }
        });
    }
}

TEST(Workspace, ALinkOrAPipeAtTheWorkspacesNameIsReplacedNeverFollowedNorWaitedOn)
{
    const fs::path folder = vkt::test::makeTempSubfolder("linked");
    const fs::path outside = vkt::test::makeTempSubfolder("outside") / "precious";
    std::ofstream(outside) << "precious";
    const fs::path file = folder / "x.workspace";
    // The workspace name is a link to a file outside the folder; the save must replace the link
    // itself and leave the linked file as it was.
    fs::create_symlink(outside, file);
    withworkspace(file, [&](WORKSPACEPROCESS& process) {
        process.loadmodulewindow("alpha", 1, 0);
        process.saveworkspace();
    });
    std::ifstream kept(outside);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "precious");
    // symlink_status does not follow links, so this checks that the name itself is now a regular
    // file.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file)));

    fs::remove(file);
    // A FIFO with no writer at the name: an unbounded open would block, so the expected refusal
    // box and unchanged layout show it was not waited on; the save then replaces it.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    withworkspace(file, [&](WORKSPACEPROCESS& process) {
        process.loadmodulewindow("alpha", 1, 0);
        process.restoreworkspace();
        EXPECT_EQ(layout(process), std::vector<std::string> { "alpha*" });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(
                      "The workspace file '" + file.string() + "' cannot be read: not a regular file", 0),
            0u)
            << boxes[0];
        process.saveworkspace();
    });
    std::ifstream written(file);
    EXPECT_NE(
        std::string((std::istreambuf_iterator<char>(written)), {}).find("<WORKSPACE>"), std::string::npos);
}

TEST(Workspace, AHiddenRunReadsNoWorkspace)
{
    const fs::path file = vkt::test::makeTempSubfolder("hidden") / "x.workspace";
    std::ofstream(file) << "<WORKSPACE><FRAME><WINDOW module='beta'/></FRAME></WORKSPACE>";
    withworkspace(file, [&](WORKSPACEPROCESS& process) {
        process.loadmodulewindow("alpha", 0, 0);
        process.abort();
        // The file names a beta window, yet only alpha is left with its window selected, so the
        // file was not read.
        process.restoreworkspace();
        EXPECT_EQ(layout(process), std::vector<std::string> { "alpha*" }) << "only the first window selected";
    });
}

} // namespace
