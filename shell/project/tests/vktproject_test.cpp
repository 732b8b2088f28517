/*
 * Tests the project inside a test process that runs each body from its start hook, with message
 * boxes caught by a hook into a shared list and answered with a chosen button. Project files are
 * written as archives holding a PROJECT.XML and a ROOT.DSN, then saved, loaded back and checked by
 * reading their entries directly. The design module is a recording server fetched by module name;
 * its document text, call log and failure switches show what the project asked of it. The groups
 * cover saving and loading, damaged and later files, close queries, forwarding of modifications
 * and restores, variants and boards, backups and clips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QColor>
#include <QComboBox>
#include <QImage>

#include "framework/appln/applnmenu.h"
#include "framework/appln/tests/testprocess.h"
#include "framework/bars/combobar.h"
#include "framework/context/applncontext.h"
#include "framework/documents/applndocument.h"
#include "platform/drelm/combobox.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/ombrel/stringlist.h"
#include "platform/tirsk/datetext.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "shell/project/vktproject.h"
#include "shell/tests/modules/recordingtavi.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Texts of every box the hook caught, in order; tests clear it before the step they check and
// compare it whole or by prefix.
std::vector<std::string> boxes;
// The button every caught box returns; withproject resets it to IDOK, so one case's answer does
// not leak into the next project.
int answer = IDOK;

// Installed as the message-box hook: records the text and ignores the owner, caption and flags.
int recordbox(HWND, const char* text, const char*, UINT)
{
    boxes.emplace_back(text);
    return answer;
}

// Project calls take and return paths in this form, so tests compare pathname and box texts
// against it.
std::string windows(const fs::path& path)
{
    return towindowspath(path.string());
}

// A process whose Save Project command saves the project under its own name.
class PROJECTPROCESS : public appltest::TESTPROCESS {
public:
    // Command 516 saves under the project's current pathname when a project is bound; every
    // command reports 1, handled or not.
    int docommand(unsigned short id) override
    {
        if (id == 516 && project)
            project->save(project->pathname());
        return 1;
    }
    VKTPROJECT* project = nullptr;
};

// Runs body inside a started process with a fresh untitled project, message boxes recorded.
void withproject(const std::function<void(VKTPROJECT&, PROJECTPROCESS&)>& body)
{
    // The project is built inside start, so it exists only while the process runs; the box hook
    // and process.project are set for the body and undone before the project is destroyed.
    PROJECTPROCESS process;
    process.start = [&] {
        VKTPROJECT project;
        project.bind(&process, IID_VKTPROJECT);
        process.project = &project;
        MESSAGEBOXHOOK previous = setmessageboxhook(recordbox);
        boxes.clear();
        answer = IDOK;
        // init before the body, so each body starts from an untitled project.
        project.init();
        body(project, process);
        setmessageboxhook(previous);
        process.project = nullptr;
        return 1;
    };
    process.runall();
}

// The argument is unused: the server is looked up process-wide by module name and cast to the
// recording server whose text, calls and switches the tests read.
RECORDINGSERVER& tavi(VKTPROJECT& project)
{
    return *static_cast<RECORDINGSERVER*>(getmoduleinterface("TAVI", IID_DOCSERVER));
}

// A project file whose PROJECT.XML is the text given, with a design entry.
void writeproject(const fs::path& path, const std::string& description)
{
    // ROOT.DSN always holds U1, which the load tests expect back as the design text. A failed
    // ASSERT here leaves only this helper, not the calling test.
    VKTARCHIVE archive;
    ASSERT_TRUE(archive.beginsave(windows(path).c_str()));
    for (auto [entry, text] :
        { std::pair { "PROJECT.XML", description }, std::pair { "ROOT.DSN", std::string("U1") } }) {
        VFILE& file = archive.openfile(entry, nullptr);
        file.write(text.data(), static_cast<int>(text.size()));
        ASSERT_TRUE(archive.closefile(file, 0));
    }
    ASSERT_TRUE(archive.endsave());
}

// description must outlive the returned element, which is null when PROJECT.XML has no TIMESTAMP.
XML::ELEMENT timestampof(VKTARCHIVE& archive, XML::DOCUMENT& description)
{
    EXPECT_TRUE(description.load(archive, "PROJECT.XML", nullptr));
    return XML::ELEMENT(description.documentElement()).getchild("TIMESTAMP", 0);
}

TEST(Project, SavedAsOneFileAndLoadedBackWithItsDesignScriptsPropertiesAndVariants)
{
    fs::path file = vkt::test::makeTempSubfolder("roundtrip") / "amp.vktprj";
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        EXPECT_TRUE(project.isuntitled());
        EXPECT_NE(project.opendesign(1), nullptr);
        tavi(project).document.text = "R1 10k";
        project.setscript("STARTUP", "print 'hello'");
        project.setproperty("AUTHOR", QString::fromUtf8("Zoë"));
        project.setvariants({ "Lite", "Full" });
        // B picks the second name, Full; the load must bring back both the letter and the
        // database's variant.
        project.selectvariant('B');
        // As a sample opened and saved as the user's own: its first save stamps its creation.
        project.getxmlroot().getchild("TIMESTAMP", 1).removeAttribute(QStringLiteral("CREATED"));
        // Saved as amp with no extension: the pathname then ends in .vktprj, the file that the
        // checks below open.
        ASSERT_EQ(project.save(windows(file.parent_path() / "amp").c_str()), 1);
        EXPECT_EQ(project.pathname(), windows(file));
        EXPECT_FALSE(project.isdirty());
        EXPECT_FALSE(project.isuntitled());

        VKTARCHIVE written;
        ASSERT_TRUE(written.beginload(windows(file).c_str(), 0));
        // Each entry is named, so the streamed text tells which one is absent.
        for (const char* entry : { "PROJECT.XML", "ROOT.CDB", "ROOT.DSN", "SCRIPTS/STARTUP" })
            EXPECT_TRUE(written.exists(entry, nullptr)) << entry;
        XML::DOCUMENT description("ROOT");
        XML::ELEMENT timestamp = timestampof(written, description);
        // The save writes these FILEVER and RELEASE values, and a CREATED stamp because the
        // attribute was removed above.
        EXPECT_EQ(timestamp.getinteger("FILEVER", 0), 830);
        EXPECT_EQ(timestamp.getinteger("RELEASE", 0), 812);
        EXPECT_GT(timestamp.getinteger("CREATED", 0), 0);
        written.endload();

        // init drops the scripts, so the STARTUP check shows that the load put the script back.
        project.init();
        tavi(project).calls.clear();
        EXPECT_EQ(project.getscript("STARTUP"), nullptr);
        ASSERT_EQ(project.load(windows(file).c_str()), 1);
        // The load asks the design module for exactly one thing: loading ROOT.DSN.
        EXPECT_EQ(tavi(project).calls, std::vector<std::string> { "load ROOT.DSN" });
        EXPECT_EQ(tavi(project).document.text, "R1 10k");
        EXPECT_EQ(tavi(project).document.getproject(), &project);
        EXPECT_STREQ(project.getscript("STARTUP"), "print 'hello'");
        QString author;
        EXPECT_EQ(project.getproperty("AUTHOR", author), 1);
        EXPECT_EQ(author, QString::fromUtf8("Zoë"));
        EXPECT_EQ(project.currentvariant(), 'B');
        EXPECT_EQ(project.getcdb()->getvariant(), 'B');
        EXPECT_EQ(project.pathname(), windows(file));
        EXPECT_FALSE(project.isdirty());
        // gtest streams the message only when the check fails, so front() runs only when boxes
        // holds an entry.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    });
}

TEST(Project, ThePathStaysTheOneTheUserChoseThroughASaveAndALoad)
{
    fs::path folder = vkt::test::makeTempSubfolder("names");
    // A zip extension, a foreign extension, a dotted name and upper case: each must stay exactly
    // as chosen, whereas amp alone gained .vktprj in the round-trip test.
    for (const char* name : { "amp2.zip", "amp.vktpnl", "amp v1.2", "AMP.VKTPRJ" }) {
        const std::string chosen = windows(folder / name);
        withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
            project.opendesign(1);
            tavi(project).document.text = name;
            ASSERT_EQ(project.save(chosen.c_str()), 1) << name;
            EXPECT_EQ(project.pathname(), chosen);
            // mrufile(0) is the newest entry; both the save and the load must put the chosen path
            // there.
            EXPECT_STREQ(APPLNMENU::mrufile(0), chosen.c_str());
            EXPECT_TRUE(fs::exists(folder / name)) << name;

            project.init();
            ASSERT_EQ(project.load(chosen.c_str()), 1) << name;
            EXPECT_EQ(project.pathname(), chosen);
            EXPECT_STREQ(APPLNMENU::mrufile(0), chosen.c_str());
            EXPECT_EQ(tavi(project).document.text, name);
            EXPECT_FALSE(project.isuntitled());
        });
    }
}

TEST(Project, ADamagedProjectIsRefusedWithWhatIsWrongAndTheOpenProjectStays)
{
    struct CASE {
        const char* file;
        const char* message; // after "File '<path>' cannot be loaded: " or in the zip error box
    };
    // Each case must give one box containing its message and the file's path, while the project
    // opened from good keeps its path, design text, property and recent file.
    const CASE cases[] = {
        { "endrecord.vktprj", "it holds no PROJECT.XML." },
        { "emptydescription.vktprj", "its PROJECT.XML is damaged.\n\nError: " },
        { "malformed.vktprj", "its PROJECT.XML is damaged.\n\nError: " },
        { "noroot.vktprj", "its PROJECT.XML is damaged.\n\nError: " },
        { "otherroot.vktprj",
            "its PROJECT.XML is damaged.\n\nError: The root element is 'WORKSPACE', not 'ROOT'." },
        { "deepnesting.vktprj",
            "its PROJECT.XML is damaged.\n\nError: Elements are nested deeper than 256 levels.\nLine 1," },
        { "badencoding.vktprj", "its PROJECT.XML is damaged.\n\nError: " },
        { "unknownencoding.vktprj", "its PROJECT.XML is damaged.\n\nError: " },
        { "bigdescription.vktprj",
            "its PROJECT.XML is damaged.\n\nError: The document is longer than 16777216 bytes." },
        { "wrongcrc.vktprj", "the file 'PROJECT.XML' cannot be read in full (error 7, errno 0).\nCRC error" },
        { "designcrc.vktprj", "the file 'ROOT.DSN' cannot be read in full (error 7, errno 0).\nCRC error" },
        { "manyentries.vktprj", "The archive holds 20000 files, more than the 10000 allowed." },
        { "climbing.vktprj", "The file '../evil.txt' climbs out of the archive" },
    };
    fs::path folder = vkt::test::makeTempSubfolder("damaged");
    const fs::path good = folder / "good.vktprj";
    // Reopened before each case, so every case starts from the same loaded project.
    writeproject(good, "<ROOT><TIMESTAMP FILEVER='830' RELEASE='812'/></ROOT>");
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        for (const CASE& c : cases) {
            const fs::path path = folder / c.file;
            // Copied into the temp folder, so the box names a path under folder, accepted in
            // either path form.
            fs::copy_file(fs::path(VKT_TEST_SOURCE_DIR) / "fixtures" / c.file, path, fs::copy_options::overwrite_existing);
            // An ASSERT inside the lambda ends the whole body and skips the remaining cases.
            ASSERT_EQ(project.openbytype(windows(good).c_str()), 1);
            // Set after good is loaded, so a damaged file that reset the project would lose it.
            project.setproperty("AUTHOR", "kept");
            boxes.clear();
            EXPECT_EQ(project.openbytype(windows(path).c_str()), 0) << c.file;
            ASSERT_EQ(boxes.size(), 1u) << c.file;
            EXPECT_NE(boxes[0].find(c.message), std::string::npos) << c.file << ": " << boxes[0];
            EXPECT_TRUE(boxes[0].find(windows(path)) != std::string::npos || boxes[0].find(path.string()) != std::string::npos)
                << c.file << " is named: " << boxes[0];
            EXPECT_EQ(project.pathname(), windows(good)) << c.file;
            EXPECT_EQ(tavi(project).document.text, "U1") << c.file;
            EXPECT_STREQ(project.getproperty("AUTHOR"), "kept") << c.file;
            EXPECT_STREQ(APPLNMENU::mrufile(0), windows(good).c_str()) << c.file;
        }
    });
}

TEST(Project, ALaterFileVersionIsRefusedWithTheReleaseThatWroteItAndNothingLoads)
{
    fs::path folder = vkt::test::makeTempSubfolder("later");
    // Later FILEVER and RELEASE values than the ones a save writes.
    writeproject(
        folder / "new.vktprj", "<?xml version='1.0'?><ROOT><TIMESTAMP FILEVER='831' RELEASE='905'/></ROOT>");
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        EXPECT_EQ(project.load(windows(folder / "new.vktprj").c_str()), 0);
        ASSERT_EQ(boxes.size(), 1u);
        // Unlike the damaged cases, this box names only the file's name, and it takes the release
        // from RELEASE, 905 shown as 9.5.
        EXPECT_EQ(boxes[0],
            "File 'new.vktprj' was created in a later version of Corvane than this version.\n\n"
            "In order to load this project you must use Corvane version 9.5 or later.\n"
            "Information on the version of Corvane you are running is available on the Home Page.");
        EXPECT_EQ(project.design(), nullptr);
        // The archive holds no ROOT.DSN, so nothing of the refused file was taken in.
        EXPECT_EQ(project.getarchive().getfiletext("ROOT.DSN", nullptr), nullptr);
    });
}

TEST(Project, SavingWritesThisVersionWhateverTheFileHad)
{
    fs::path folder = vkt::test::makeTempSubfolder("older");
    // An older stamp with a PROPERTIES element, and a description with no stamp at all.
    for (const char* description :
        { "<ROOT><TIMESTAMP FILEVER='700' RELEASE='701'/><PROPERTIES/></ROOT>", "<ROOT/>" }) {
        writeproject(folder / "old.vktprj", description);
        withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
            ASSERT_EQ(project.load(windows(folder / "old.vktprj").c_str()), 1) << description;
            EXPECT_EQ(tavi(project).document.text, "U1");
            // After loading, the PROPERTIES element is gone.
            EXPECT_TRUE(XML::ELEMENT(project.getxmlroot()).getchild("PROPERTIES", 0).isNull());
            ASSERT_EQ(project.save(project.pathname()), 1);
        });
        // Read back after the project is gone: both descriptions are saved with 830 and 812, and
        // the design text is unchanged.
        VKTARCHIVE written;
        ASSERT_TRUE(written.beginload(windows(folder / "old.vktprj").c_str(), 0));
        XML::DOCUMENT saved("ROOT");
        XML::ELEMENT timestamp = timestampof(written, saved);
        EXPECT_EQ(timestamp.getinteger("FILEVER", 0), 830) << description;
        EXPECT_EQ(timestamp.getinteger("RELEASE", 0), 812) << description;
        EXPECT_EQ(std::string(written.getfiletext("ROOT.DSN", nullptr)), "U1");
        written.endload();
    }
}

TEST(Project, AProjectFileWithBytesBeforeItsZipOpens)
{
    fs::path folder = vkt::test::makeTempSubfolder("prefixed");
    writeproject(folder / "plain.vktprj", "<ROOT><TIMESTAMP FILEVER='830' RELEASE='812'/></ROOT>");
    {
        // Both streams close at the end of this block, so copy.vktprj is complete before the load.
        std::ifstream plain(folder / "plain.vktprj", std::ios::binary);
        std::ofstream prefixed(folder / "copy.vktprj", std::ios::binary);
        // The explicit count keeps the zero bytes inside the literal; the whole archive follows it
        // through rdbuf.
        prefixed << std::string("\x20\x00\x00\x00/home/someone/autosaved/design.vktprj", 36) << plain.rdbuf();
    }
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        EXPECT_EQ(project.load(windows(folder / "copy.vktprj").c_str()), 1);
        EXPECT_EQ(tavi(project).document.text, "U1");
    });
}

TEST(Project, AFailedSaveKeepsTheOldFileAndTheWork)
{
    fs::path file = vkt::test::makeTempSubfolder("failed") / "kept.vktprj";
    writeproject(file, "<ROOT/>");
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        ASSERT_EQ(project.load(windows(file).c_str()), 1);
        tavi(project).document.text = "U1 U2";
        tavi(project).document.setdirty(1);
        // The design module is set to fail the save of its changed document.
        tavi(project).failsave = 1;
        // A failed save returns 0 and keeps the project dirty, so the work is not taken as saved.
        EXPECT_EQ(project.save(project.pathname()), 0);
        EXPECT_TRUE(project.isdirty());
        tavi(project).failsave = 0;
    });
    // The file on disk still holds U1, the design text it had before the load.
    VKTARCHIVE old;
    ASSERT_TRUE(old.beginload(windows(file).c_str(), 0));
    EXPECT_EQ(std::string(old.getfiletext("ROOT.DSN", nullptr)), "U1");
    old.endload();
}

TEST(Project, CloseQueryAsksOnlyForChangedWorkAndNeverDropsWhatCouldNotBeSaved)
{
    // quitpending goes to closequery, answered to the box and savefails to the design module;
    // result and stilldirty are what closequery must then give.
    struct CASE {
        int quitpending;
        int answered;
        int savefails;
        int result;
        int stilldirty;
    };
    // Yes saves, or on a failed save returns 0 and stays dirty; No returns 1 and leaves the
    // project dirty; Cancel returns 0. quitpending changes none of these rows.
    const CASE cases[] = {
        { 0, IDYES, 0, 1, 0 },
        { 0, IDYES, 1, 0, 1 },
        { 0, IDNO, 0, 1, 1 },
        { 0, IDCANCEL, 0, 0, 1 },
        { 1, IDYES, 0, 1, 0 },
        { 1, IDYES, 1, 0, 1 },
        { 1, IDNO, 0, 1, 1 },
    };
    fs::path file = vkt::test::makeTempSubfolder("query") / "query.vktprj";
    // Of this version: saving asks nothing before the save itself.
    writeproject(file, "<ROOT><TIMESTAMP FILEVER='830' RELEASE='812'/></ROOT>");
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        ASSERT_EQ(project.load(windows(file).c_str()), 1);
        // A clean project closes without asking.
        EXPECT_EQ(project.closequery(0), 1);
        EXPECT_TRUE(boxes.empty());
        for (const CASE& each : cases) {
            boxes.clear();
            // Made dirty before each case, so the question is always asked.
            project.setdirty(1);
            answer = each.answered;
            tavi(project).failsave = each.savefails;
            EXPECT_EQ(project.closequery(each.quitpending), each.result) << each.quitpending << each.answered;
            EXPECT_EQ(project.isdirty(), each.stilldirty) << each.quitpending << each.answered;
            ASSERT_FALSE(boxes.empty());
            // Every case asks the same question first, whatever follows.
            EXPECT_EQ(boxes[0], "Save changes to current project?");
        }
        tavi(project).failsave = 0;
        // Asked while a module's context is current (its Place Library): the question keeps its text.
        MODULECONTEXT module(*getmodulecontext());
        // A module context with no message table: the expected text shows that the question still
        // comes from the program's table.
        module.messagetable = nullptr;
        APPLNCONTEXT* before = setapplncontext(&module);
        boxes.clear();
        answer = IDCANCEL;
        project.setdirty(1);
        EXPECT_EQ(project.closequery(0), 0);
        // Restored before the check, so a failed expectation still leaves the program's own
        // context in place.
        setapplncontext(before);
        EXPECT_EQ(boxes, std::vector<std::string> { "Save changes to current project?" });
    });
}

TEST(Project, ModificationsAndRestoredFramesReachTheDocumentsAndAVariantIsNamedOncePerSwitch)
{
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        project.opendesign(0);
        RECORDINGSERVER& server = tavi(project);
        std::vector<std::string> signalled;
        // Each modified signal is recorded as design for the design's own document and as project
        // for any other, null included.
        QObject::connect(&project, &VKTPROJECT::modified, [&](APPLNDOCUMENT* document) {
            signalled.push_back(document == &server.document ? "design" : "project");
        });
        project.setvariants({ "Lite", "Full" });
        // Selected before the logs are cleared; the switch itself shows no box.
        project.selectvariant('A');
        EXPECT_TRUE(boxes.empty()) << "the switch itself names nothing";
        server.calls.clear();
        signalled.clear();

        // Two edits under A name Lite once; the edit after the switch to B names Full once.
        server.document.setdirty(1);
        server.document.setdirty(1);
        project.selectvariant('B');
        server.document.setdirty(1);
        EXPECT_EQ(boxes,
            (std::vector<std::string> { "You are editing variant 'Lite' of the project.",
                "You are editing variant 'Full' of the project." }));
        // The project entry is the one between the design's edits, from selectvariant marking the
        // project dirty.
        EXPECT_EQ(signalled, (std::vector<std::string> { "design", "design", "project", "design" }));

        server.calls.clear();
        // Cleared first, so isdirty shows that onrestore marks the project changed; a null frame
        // still reaches the design server.
        project.setdirty(0);
        project.onrestore(nullptr);
        EXPECT_EQ(server.calls, std::vector<std::string> { "restore" });
        EXPECT_TRUE(project.isdirty());
    });
}

TEST(Project, ANewProjectKeepsTheSheetsTheSchematicResetsIntoItsDatabaseAskedForOrNot)
{
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        // Whether the design was opened or not, init must not free a sheet that the module adds to
        // the database while it closes.
        for (const bool asked : { true, false }) {
            // The module is loaded either way, as the program loads it at its start.
            RECORDINGSERVER& server = tavi(project);
            if (asked)
                project.opendesign(0);
            SHEET* reset = nullptr;
            // closing runs during init, and the sheet it adds must be the only root sheet
            // afterwards.
            server.closing = [&] { reset = project.getcdb()->addrootsheet(1, "Root", 0); };
            project.init();
            server.closing = nullptr;
            ASSERT_NE(reset, nullptr) << asked;
            std::vector<SHEET*> sheets;
            project.getcdb()->getchildsheets(nullptr, sheets);
            EXPECT_EQ(sheets, std::vector<SHEET*> { reset })
                << asked << ": the design's new sheet was freed under it";
        }
    });
}

TEST(Project, ADesignFileOpensAsAnUnsavedProjectOfItsNameAndAMissingFileIsReported)
{
    fs::path folder = vkt::test::makeTempSubfolder("bytype");
    // The check below expects the design text imported, not this file's text.
    std::ofstream(folder / "x.DSN") << "old design";
    withproject([&](VKTPROJECT& project, PROJECTPROCESS& process) {
        EXPECT_EQ(project.openbytype(windows(folder / "x.DSN").c_str()), 1);
        // Named after the file with .vktprj but not written: the project is unsaved.
        EXPECT_EQ(project.pathname(), windows(folder / "x.vktprj"));
        EXPECT_FALSE(fs::exists(folder / "x.vktprj"));
        EXPECT_EQ(tavi(project).document.text, "imported");
        ASSERT_EQ(boxes.size(), 1u);
        // rfind from 0 tests a prefix: the one box is the direct-open notice.
        EXPECT_EQ(boxes[0].rfind("The ability to open DSN or LYT file directly", 0), 0u);
        ASSERT_NE(process.getframe(0), nullptr);
        // showfirstwindow left exactly one window in the first frame.
        EXPECT_EQ(process.getframe(0)->numwindows(), 1);

        boxes.clear();
        // A missing project file gives one box naming it in the form toposixpath gives, and the
        // open project keeps its path.
        EXPECT_EQ(project.openbytype(windows(folder / "none.vktprj").c_str()), 0);
        EXPECT_EQ(boxes,
            std::vector<std::string> { "Could not open file '" + (folder / "none.vktprj").string() + "'." });
        EXPECT_EQ(project.pathname(), windows(folder / "x.vktprj")) << "a file not there changes nothing";
    });
}

// Every file of the folder with its size and time of writing.
std::vector<std::string> listing(const fs::path& folder)
{
    // Sizes and write times make any rewrite show as a difference; sorting removes the iteration
    // order, and folders list with size 0.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found.push_back(entry.path().string() + " " + std::to_string(entry.is_regular_file() ? entry.file_size() : 0)
            + " " + std::to_string(entry.last_write_time().time_since_epoch().count()));
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Project, ASampleOpensAsAnUntitledCopyAndNothingIsWrittenIntoItsReadOnlyFolder)
{
    const fs::path shipped = vkt::test::makeTempSubfolder("shipped");
    const fs::path sample = shipped / "RC Low-Pass.vktprj";
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        project.opendesign(1);
        tavi(project).document.text = "as shipped";
        project.getxmlroot().setattribute("TITLE", "RC Low-Pass Filter");
        ASSERT_EQ(project.save(windows(sample).c_str()), 1);
    });
    // Folder and sample are made read-only, so any write into them would fail or change the
    // listing.
    fs::permissions(shipped, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(sample, fs::perms::owner_read);
    const std::vector<std::string> before = listing(shipped);
    const fs::path mine = vkt::test::makeTempSubfolder("mine");
    const fs::path started = fs::current_path();
    // opencopy names the untitled copy in the working folder, here mine.
    fs::current_path(mine);
    withproject([&](VKTPROJECT& project, PROJECTPROCESS& process) {
        ASSERT_EQ(project.opencopy(windows(sample).c_str()), 1);
        EXPECT_TRUE(project.isuntitled());
        EXPECT_EQ(fs::path(toposixpath(project.pathname())).parent_path(), mine) << "Save asks for a place";
        EXPECT_STREQ(project.getxmlroot().getattribute("TITLE", ""), "RC Low-Pass Filter") << "Save proposes it";
        EXPECT_FALSE(project.isdirty());
        EXPECT_EQ(tavi(project).document.text, "as shipped");
        ASSERT_NE(process.getframe(0), nullptr);
        EXPECT_EQ(process.getframe(0)->numwindows(), 1);

        tavi(project).document.text = "mine";
        project.setdirty(1);
        process.saveworkspace();
        ASSERT_EQ(project.save(windows(mine / "mine.vktprj").c_str()), 1);
        // After the save, closequery returns 1: the copy's changes count as saved.
        EXPECT_EQ(project.closequery(0), 1);

        boxes.clear();
        // A missing file gives one box and returns 0.
        EXPECT_EQ(project.opencopy(windows(shipped / "none.vktprj").c_str()), 0);
        EXPECT_EQ(boxes.size(), 1u);
    });
    fs::current_path(started);
    // Write access is restored before the comparison; the listing's write times show whether
    // anything was written while the folder was read-only.
    fs::permissions(shipped, fs::perms::owner_all);
    EXPECT_EQ(listing(shipped), before) << "the samples folder is read, never written";
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        // The sample still loads with its shipped text.
        ASSERT_EQ(project.load(windows(sample).c_str()), 1);
        EXPECT_EQ(tavi(project).document.text, "as shipped");
    });
}

// Saves the project at path and loads it back into the same project, started afresh.
void saveandload(VKTPROJECT& project, const fs::path& path)
{
    ASSERT_EQ(project.save(windows(path).c_str()), 1);
    project.init();
    ASSERT_EQ(project.load(windows(path).c_str()), 1);
}

TEST(ProjectRecords, PropertiesScriptsVariantsAndBoardsComeBackFromTheSavedFile)
{
    struct CASE {
        const char* what;
        std::function<void(VKTPROJECT&)> set;
        std::function<void(VKTPROJECT&)> check;
    };
    // Each case sets one kind of record on a fresh project, saves and loads it, then checks it.
    const CASE cases[] = {
        { "property", [](VKTPROJECT& p) { p.setproperty("AUTHOR", QString::fromUtf8("Zoë")); },
            [](VKTPROJECT& p) {
                QString value;
                EXPECT_EQ(p.getproperty("AUTHOR", value), 1);
                EXPECT_EQ(value, QString::fromUtf8("Zoë"));
            } },
        { "property removed by an empty text",
            [](VKTPROJECT& p) {
                p.setproperty("AUTHOR", QStringLiteral("me"));
                p.setproperty("AUTHOR", QString());
            },
            [](VKTPROJECT& p) {
                // Prefilled, so the check shows that a failed lookup empties the value.
                QString value = QStringLiteral("stale");
                EXPECT_EQ(p.getproperty("AUTHOR", value), 0);
                EXPECT_TRUE(value.isEmpty());
            } },
        { "script", [](VKTPROJECT& p) { p.setscript("STARTUP", QString::fromUtf8("print 'héllo'")); },
            [](VKTPROJECT& p) {
                QString text;
                EXPECT_EQ(p.getscript("STARTUP", text), 1);
                EXPECT_EQ(text, QString::fromUtf8("print 'héllo'"));
            } },
        { "script removed by an empty text",
            [](VKTPROJECT& p) {
                p.setscript("STARTUP", "x");
                // Empty text stores null, removing the script.
                p.setscript("STARTUP", "");
            },
            [](VKTPROJECT& p) { EXPECT_EQ(p.getscript("STARTUP"), nullptr); } },
        { "variants",
            [](VKTPROJECT& p) {
                p.setvariants({ QStringLiteral("Lite"), QStringLiteral("Full") });
                p.selectvariant('B');
            },
            [](VKTPROJECT& p) {
                QStringList names;
                p.getvariants(names);
                EXPECT_EQ(names, (QStringList { QStringLiteral("Base Design"), QStringLiteral("Lite"),
                                     QStringLiteral("Full") }));
                EXPECT_EQ(p.currentvariant(), 'B');
                // Letter B is index 2, the second stored name.
                EXPECT_STREQ(p.getproperty("VARIANT"), "Full");
            } },
        { "boards",
            [](VKTPROJECT& p) {
                p.createboard(0);
                p.createboard(0);
                // Two createboard calls leave boards ROOT and BOARD2; selectboardindex(0) must
                // return 1, and index 0 must be current after the load.
                EXPECT_EQ(p.selectboardindex(0), 1);
            },
            [](VKTPROJECT& p) {
                EXPECT_TRUE(p.ismultiboard());
                STRINGLIST names;
                p.getboardnames(names);
                ASSERT_EQ(names.count, 2);
                EXPECT_STREQ(names.get(0), "ROOT");
                EXPECT_STREQ(names.get(1), "BOARD2");
                EXPECT_EQ(p.currentboardindex(), 0);
                EXPECT_EQ(p.currentboard(), 1u);
                EXPECT_STREQ(p.getproperty("BOARD"), "ROOT");
            } },
    };
    const fs::path folder = vkt::test::makeTempSubfolder("records");
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        for (const CASE& c : cases) {
            SCOPED_TRACE(c.what);
            // init for each case, so no record carries over; every case overwrites the same file.
            project.init();
            c.set(project);
            saveandload(project, folder / "records.vktprj");
            c.check(project);
        }
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    });
}

TEST(ProjectRecords, BuiltInPropertiesAndTheVariantRules)
{
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        // The FILENAME of an untitled project before any save.
        EXPECT_STREQ(project.getproperty("FILENAME"), "UNTITLED.vktprj");
        EXPECT_STREQ(project.getproperty("variant"), "Base Design") << "built-in names are keywords";
        // Stores a FILENAME attribute, which the built-in name shadows.
        project.setproperty("FILENAME", "mine");
        EXPECT_STREQ(project.getproperty("FILENAME"), "UNTITLED.vktprj") << "a built-in name takes precedence";
        // A new project carries its stamps, so these give text.
        EXPECT_NE(project.getproperty("CDATE"), nullptr);
        EXPECT_NE(project.getproperty("MTIME"), nullptr);
        // A sample's description carries no creation stamp: no date, never 1 January 1970.
        project.getxmlroot().getchild("TIMESTAMP", 1).removeAttribute(QStringLiteral("CREATED"));
        EXPECT_STREQ(project.getproperty("WL_CDATE"), "");
        EXPECT_STREQ(project.getproperty("CTIME"), "");

        // A lowercase letter is not a variant, so the active variant reads as b.
        project.getxmlroot().getchild("VARIANTS", 1).setAttribute(QStringLiteral("ACTIVE"), QStringLiteral("z"));
        EXPECT_EQ(project.currentvariant(), 'b');

        // C selects A3; the new list X, Y, X keeps only X and Y, so C lies past it and both the
        // project and the database fall back to b.
        project.setvariants({ QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3") });
        project.selectvariant('C');
        project.setvariants({ QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("X") });
        QStringList names;
        project.getvariants(names);
        EXPECT_EQ(names, (QStringList { QStringLiteral("Base Design"), QStringLiteral("X"), QStringLiteral("Y") }));
        EXPECT_EQ(project.currentvariant(), 'b');
        EXPECT_EQ(project.getcdb()->getvariant(), 'b');
    });
}

// Two module windows of the first frame, each with the project's variant and board selectors.
struct SELECTORS {
    // Each window is owned before it is made in frame 0, then given its own variant and board
    // bars.
    SELECTORS(VKTPROJECT& project, PROJECTPROCESS& process)
    {
        for (int i = 0; i < 2; ++i) {
            windows[i].setowner(&process);
            windows[i].createwindow(process.getframe(0));
            variants[i] = project.createvariantselector(&windows[i]);
            boards[i] = project.createboardselector(&windows[i]);
        }
    }
    APPLNWINDOW windows[2];
    COMBOBAR* variants[2];
    COMBOBAR* boards[2];
};

TEST(ProjectRecords, TheVariantSelectorsOfEveryWindowStayInStep)
{
    withproject([&](VKTPROJECT& project, PROJECTPROCESS& process) {
        SELECTORS bars(project, process);
        // With only the base design, the bar hides.
        EXPECT_FALSE(bars.variants[0]->isVisible()) << "nothing to choose from";
        project.setvariants({ QStringLiteral("Lite"), QStringLiteral("Full") });
        for (COMBOBAR* bar : bars.variants) {
            EXPECT_TRUE(bar->isVisible());
            // The base design plus two names.
            EXPECT_EQ(bar->numitems(), 3);
        }
        project.selectvariant('A');
        EXPECT_EQ(bars.variants[0]->currentitem(), 1);
        EXPECT_EQ(bars.variants[1]->currentitem(), 1);

        // The user picks the second variant in one window: the other window shows it too.
        emit static_cast<QComboBox*>(bars.variants[0]->getcombo()->getwidget())->activated(2);
        // Item 2 picked in the first bar selects B through the one shared callback, and the second
        // bar follows.
        EXPECT_EQ(bars.variants[1]->currentitem(), 2);
    });
}

TEST(ProjectRecords, TheBoardSelectorShowsOnlyForSeveralBoardsAndACancelledWizardAddsNone)
{
    withproject([&](VKTPROJECT& project, PROJECTPROCESS& process) {
        // A single board, so the board bars hide.
        project.createboard(0);
        SELECTORS bars(project, process);
        EXPECT_FALSE(bars.boards[0]->isVisible());
        int asked = 0;
        // The wizard returns 0 as a cancel, and the comma counts the call; no board is added and
        // the current one stays.
        project.newboardwizard = [&](VKTPROJECT&) { return ++asked, 0; };
        EXPECT_EQ(project.createboard(1), 0);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(project.getcdb()->numboards(), 1);
        EXPECT_EQ(project.currentboardindex(), 0);

        project.newboardwizard = [](VKTPROJECT&) { return 1; };
        EXPECT_EQ(project.createboard(1), 1);
        // reloadboards refreshes the bars after the wizard's board is added, which is then current
        // as item 1.
        project.reloadboards();
        for (COMBOBAR* bar : bars.boards) {
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(bar->numitems(), 2);
            EXPECT_EQ(bar->currentitem(), 1);
        }
    });
}

TEST(ProjectRecords, ADesignDatabaseOfALaterVersionIsRefusedWithItsReason)
{
    const fs::path folder = vkt::test::makeTempSubfolder("laterdatabase");
    const fs::path path = folder / "later.vktprj";
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        project.createboard(0);
        ASSERT_EQ(project.save(windows(path).c_str()), 1);
    });
    {
        VKTARCHIVE archive;
        ASSERT_TRUE(archive.beginload(windows(path).c_str(), 0));
        // The archive is read whole, so the entry can be changed in memory and saved back over the
        // same file.
        ASSERT_TRUE(archive.endload());
        VFILE& database = archive.openfile("ROOT.CDB", nullptr);
        // Four bytes at offset 8 of ROOT.CDB are replaced; the load must then give the
        // later-version database message.
        database.seek(8, SEEK_SET);
        const unsigned char version[4] = { 3, 0, 0, 0 };
        database.write(version, 4);
        archive.closefile(database, 0);
        ASSERT_TRUE(archive.beginsave(windows(path).c_str()));
        ASSERT_TRUE(archive.endsave());
    }
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        // Set before the refused load and expected still there after it.
        project.setproperty("AUTHOR", "kept");
        EXPECT_EQ(project.load(windows(path).c_str()), 0);
        ASSERT_EQ(boxes.size(), 1u);
        // Unlike the later project file, this box names the full path.
        EXPECT_EQ(boxes[0],
            "File '" + path.string()
                + "' cannot be loaded: its design database cannot be read, as it was written by a later version "
                  "of the program.");
        EXPECT_STREQ(project.getproperty("AUTHOR"), "kept");
    });
}

// The MODIFIED stamp of a project file saved at that local time.
long long localstamp(int year, int month, int day, int hour, int minute, int second)
{
    // tm_isdst -1 lets mktime decide daylight saving, so the seconds match the local time that
    // names a backup.
    std::tm when {};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&when));
}

std::string bytesof(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesin(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Backup, TheReplacedFileIsKeptUnderItsSaveTimeAndTheOldestDatedCopiesGoPastTheLevelsKept)
{
    const fs::path folder = vkt::test::makeTempSubfolder("dated");
    const fs::path backups = folder / "backups";
    fs::create_directories(backups);
    // The MODIFIED stamp names the replaced file's backup by its local date and time, as in the
    // expected name below.
    const long long modified = localstamp(2024, 3, 5, 14, 7, 9);
    writeproject(folder / "amp.vktprj",
        "<ROOT><TIMESTAMP FILEVER='830' RELEASE='812' MODIFIED='" + std::to_string(modified) + "'/></ROOT>");
    const std::string old = bytesof(folder / "amp.vktprj");
    // Eleven dated copies, oldest first, beside copies that are never pruned.
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 11; ++i) {
        // Eleven names differing only in their last bracketed digits; written 20 down to 10 days
        // back, so the first is the oldest.
        const fs::path copy = backups / ("amp [202301" + std::to_string(10 + i) + ", 10-00-00].vktprj");
        std::ofstream(copy) << i;
        fs::last_write_time(copy, now - std::chrono::hours(24 * (20 - i)));
    }
    // A copy tagged with a version and one of another stem must never be pruned, though they are
    // older than all the rest.
    for (const char* kept : { "amp [Corvane 8.12].vktprj", "ampere [20200101, 10-00-00].vktprj" }) {
        std::ofstream(backups / kept) << "kept";
        fs::last_write_time(backups / kept, now - std::chrono::hours(24 * 400));
    }
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        project.setbackupfolder(windows(backups).c_str());
        // Ten levels: with the new copy there are twelve dated ones, so the two oldest must go.
        project.setbackuplevels(10);
        ASSERT_EQ(project.load(windows(folder / "amp.vktprj").c_str()), 1);
        ASSERT_EQ(project.save(project.pathname()), 1);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
    });
    EXPECT_EQ(bytesof(backups / "amp [20240305, 14-07-09].vktprj"), old);
    std::vector<std::string> expected { "amp [20230112, 10-00-00].vktprj", "amp [20230113, 10-00-00].vktprj",
        "amp [20230114, 10-00-00].vktprj", "amp [20230115, 10-00-00].vktprj", "amp [20230116, 10-00-00].vktprj",
        "amp [20230117, 10-00-00].vktprj", "amp [20230118, 10-00-00].vktprj", "amp [20230119, 10-00-00].vktprj",
        "amp [20230120, 10-00-00].vktprj", "amp [20240305, 14-07-09].vktprj", "amp [Corvane 8.12].vktprj",
        "ampere [20200101, 10-00-00].vktprj" };
    EXPECT_EQ(namesin(backups), expected);

    // The file saved carries the time of this save, which names its own backup next time.
    VKTARCHIVE written;
    ASSERT_TRUE(written.beginload(windows(folder / "amp.vktprj").c_str(), 0));
    XML::DOCUMENT description("ROOT");
    // The file saved carries a MODIFIED stamp later than the one it replaced.
    EXPECT_GT(std::atoll(timestampof(written, description).getattribute("MODIFIED", "0")), modified);
    written.endload();
}

TEST(Backup, AFileWithoutItsSaveStampIsKeptUnderTheTimeOfThisSave)
{
    const fs::path folder = vkt::test::makeTempSubfolder("unstamped");
    const fs::path backups = folder / "backups";
    fs::create_directories(backups);
    writeproject(folder / "amp.vktprj", "<ROOT><TIMESTAMP FILEVER='830' RELEASE='812'/></ROOT>");
    const std::string old = bytesof(folder / "amp.vktprj");
    // Builds the backup name a save would give for a time in seconds.
    const auto named = [](time_t when) {
        // One at a time: the two share their result's buffer.
        const std::string date = fmtwindate(when, 0, "yyyyMMdd");
        const std::string time = fmtwintime(when, 0, "HH-mm-ss");
        return "amp [" + date + ", " + time + "].vktprj";
    };
    const time_t before = std::time(nullptr);
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        project.setbackupfolder(windows(backups).c_str());
        project.setbackuplevels(10);
        ASSERT_EQ(project.load(windows(folder / "amp.vktprj").c_str()), 1);
        ASSERT_EQ(project.save(project.pathname()), 1);
    });
    const time_t after = std::time(nullptr);
    const std::vector<std::string> copies = namesin(backups);
    ASSERT_EQ(copies.size(), 1u);
    bool ofthissave = false;
    // Any second between before and after may have named the copy.
    for (time_t when = before; when <= after; ++when)
        ofthissave = ofthissave || copies[0] == named(when);
    EXPECT_TRUE(ofthissave) << copies[0];
    EXPECT_EQ(bytesof(backups / copies[0]), old);
}

TEST(Backup, WithoutAFolderOneCopyLiesBesideTheProjectAndAnOlderFormatIsKeptOnceAfterAsking)
{
    struct CASE {
        const char* timestamp;
        bool folder;
        int answered;
        const char* backup; // relative to the project's folder; "" for none
        const char* question;
    };
    // Levels 1 keeps one copy beside the project even with a folder set, while levels 10 uses the
    // folder. An older FILEVER asks first and puts the version in the copy's name; Cancel saves
    // nothing.
    const CASE cases[] = {
        { "FILEVER='830' RELEASE='812'", false, IDOK, "Backup of amp.vktbak", "" },
        { "FILEVER='812' RELEASE='812'", true, IDOK, "backups/amp [Corvane 8.12].vktprj",
            "File will be saved in version 8.12 format.\nThis format cannot be loaded by older versions of "
            "Corvane.\n\nThe previous version will be saved as 'amp [Corvane 8.12].vktprj'." },
        { "FILEVER='812' RELEASE='812'", false, IDOK, "amp [Corvane 8.12].vktbak",
            "File will be saved in version 8.12 format.\nThis format cannot be loaded by older versions of "
            "Corvane.\n\nThe previous version will be saved as 'amp [Corvane 8.12].vktbak'." },
        { "FILEVER='812' RELEASE='812'", true, IDCANCEL, "", "File will be saved in version 8.12 format." },
    };
    for (const CASE& c : cases) {
        const fs::path folder = vkt::test::makeTempSubfolder("beside");
        writeproject(folder / "amp.vktprj", std::string("<ROOT><TIMESTAMP ") + c.timestamp + "/></ROOT>");
        const std::string old = bytesof(folder / "amp.vktprj");
        int saved = -1;
        withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
            project.setbackupfolder(windows(folder / "backups").c_str());
            project.setbackuplevels(c.folder ? 10 : 1);
            ASSERT_EQ(project.load(windows(folder / "amp.vktprj").c_str()), 1);
            answer = c.answered;
            saved = project.save(project.pathname());
            // The question is checked as a prefix of the single box.
            if (*c.question) {
                ASSERT_EQ(boxes.size(), 1u) << c.timestamp;
                EXPECT_EQ(boxes[0].rfind(c.question, 0), 0u) << boxes[0];
            } else {
                EXPECT_TRUE(boxes.empty()) << boxes.front();
            }
        });
        // save must return 1 exactly when a backup is expected.
        EXPECT_EQ(saved, *c.backup ? 1 : 0) << c.timestamp;
        if (*c.backup)
            EXPECT_EQ(bytesof(folder / c.backup), old) << c.backup;
        else
            EXPECT_EQ(bytesof(folder / "amp.vktprj"), old) << "declined: nothing written";
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files += entry.is_regular_file();
        // The project plus its backup, or the project alone.
        EXPECT_EQ(files, *c.backup ? 2u : 1u) << c.timestamp;
    }
}

TEST(Backup, ANewProjectHasNothingToKeepAndABackupFolderThatCannotBeMadeStopsTheSave)
{
    const fs::path folder = vkt::test::makeTempSubfolder("newproject");
    // A plain file, so no folder can be made under it.
    std::ofstream(folder / "plainfile") << "not a folder";
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        project.setbackupfolder(windows(folder / "backups").c_str());
        project.setbackuplevels(10);
        ASSERT_EQ(project.save(windows(folder / "fresh.vktprj").c_str()), 1);
        // The folder exists after the first save, which has nothing to back up.
        EXPECT_TRUE(fs::is_empty(folder / "backups"));

        project.setdirty(1);
        project.setbackupfolder(windows(folder / "plainfile" / "backups").c_str());
        EXPECT_EQ(project.save(project.pathname()), 0);
        EXPECT_EQ(boxes, std::vector<std::string> { "Could not create Project Backups folder." });
        // The refused save keeps the project dirty.
        EXPECT_TRUE(project.isdirty());

        // Saved from a module's command (the schematic's): the message is the program's all the same.
        MODULECONTEXT module(*getmodulecontext());
        // As in the close query, a module context with no table must still show the program's
        // text.
        module.messagetable = nullptr;
        APPLNCONTEXT* before = setapplncontext(&module);
        boxes.clear();
        EXPECT_EQ(project.save(project.pathname()), 0);
        setapplncontext(before);
        EXPECT_EQ(boxes, std::vector<std::string> { "Could not create Project Backups folder." });
    });
}

TEST(Backup, AnAutosaveBetweenLoadAndSaveLeavesTheFileItCameFromAsItWas)
{
    const fs::path folder = vkt::test::makeTempSubfolder("autosavedolder");
    writeproject(folder / "amp.vktprj", "<ROOT><TIMESTAMP FILEVER='812' RELEASE='812'/></ROOT>");
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        project.setbackupfolder(windows(folder / "backups").c_str());
        ASSERT_EQ(project.load(windows(folder / "amp.vktprj").c_str()), 1);
        tavi(project).document.text = "U1 U2";
        tavi(project).document.setdirty(1);
        // The autosave writes the project elsewhere and must leave it dirty.
        FILE* autosave = std::tmpfile();
        EXPECT_EQ(project.saveinto(autosave), 1);
        std::fclose(autosave);
        EXPECT_TRUE(project.isdirty());
        // The save still backs up the file as loaded: the backup holds U1, not the autosaved U1
        // U2, and the version question comes once.
        ASSERT_EQ(project.save(project.pathname()), 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("File will be saved in version 8.12 format.", 0), 0u) << boxes[0];
    });
    VKTARCHIVE old;
    ASSERT_TRUE(old.beginload(windows(folder / "backups" / "amp [Corvane 8.12].vktprj").c_str(), 0));
    EXPECT_EQ(std::string(old.getfiletext("ROOT.DSN", nullptr)), "U1");
    old.endload();
}

// A design of three elements on one sheet, for clips of it.
SHEET* clipdesign(VKTPROJECT& project)
{
    // Opens the design module, then adds R1, R2 and C1 with ids 1 to 3 on a new root sheet, Main.
    project.opendesign(1);
    CDBCORE& cdb = *project.getcdb();
    SHEET* sheet = cdb.addrootsheet(1, "Main", 0);
    uint32_t objectid = 1;
    for (const char* name : { "R1", "R2", "C1" })
        cdb.addelement(sheet, objectid++, 0, name, nullptr, 0, nullptr, 0);
    return sheet;
}

bool hasbox(const std::string& start)
{
    // True when any caught box starts with start.
    return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& box) { return box.rfind(start, 0) == 0; });
}

TEST(ProjectClips, ASchematicClipGoesIntoItsFileWithItsPictureAndComesBackPlacedInTheDesign)
{
    const fs::path file = vkt::test::makeTempSubfolder("clips") / "filter.VKTCLIP";
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        SHEET* sheet = clipdesign(project);
        CDBCORE& cdb = *project.getcdb();
        RECORDINGSERVER& design = tavi(project);
        // The recording design reports this text as its selection, putting R1 and C1 in the clip.
        design.clipselection = "R1 C1";
        ASSERT_EQ(project.exportsnippet(windows(file).c_str(), &design, sheet), 1);
        // With no layout open, the export asks whether a schematic-only clip will do, and the
        // answer is IDOK.
        EXPECT_TRUE(hasbox("This project clip will contain only a schematic.")) << "no layout is open";
        ASSERT_EQ(cdb.numsnippets(), 1);
        SNIPPET* exported = cdb.findelement(nullptr, "R1")->snippet;
        ASSERT_NE(exported, nullptr);
        EXPECT_EQ(cdb.findelement(nullptr, "C1")->snippet, exported);
        EXPECT_EQ(cdb.findelement(nullptr, "R2")->snippet, nullptr);
        // The thumbnail moved into the clip file, and the database's snippet keeps none.
        EXPECT_EQ(exported->thumbnail, nullptr) << "the picture is the file's now";

        VKTARCHIVE written;
        ASSERT_TRUE(written.beginload(windows(file).c_str(), 0));
        // The schematic selection is stored as DESIGN.SEC, with no bindings or layout region for a
        // schematic alone.
        EXPECT_STREQ(written.getfiletext("DESIGN.SEC", nullptr), "R1 C1");
        EXPECT_FALSE(written.exists("BINDINGS.DAT", nullptr)) << "a schematic alone has nothing to bind";
        EXPECT_FALSE(written.exists("LAYOUT.RGN", nullptr));
        written.endload();
        QImage picture;
        ASSERT_EQ(project.getsnippetthumb(windows(file).c_str(), picture), 1);
        // The picture read back from the clip file.
        EXPECT_EQ(picture.size(), QSize(32, 16));
        EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::darkCyan));

        design.calls.clear();
        // Importing loads DESIGN.SEC and places the clip, adding a second snippet.
        ASSERT_EQ(project.importsnippet(windows(file).c_str(), &design, sheet), 1);
        EXPECT_EQ(design.clipread, "R1 C1");
        EXPECT_EQ(design.calls, (std::vector<std::string> { "load clip DESIGN.SEC", "place clip 0" }));
        EXPECT_EQ(cdb.numsnippets(), 2);

        // Cleared first, so the check below shows that the delete marks the database modified.
        cdb.setmodified(0);
        EXPECT_EQ(project.deletesnippet(exported), 1);
        EXPECT_EQ(cdb.numsnippets(), 1);
        EXPECT_EQ(cdb.findelement(nullptr, "R1")->snippet, nullptr);
        EXPECT_TRUE(cdb.ismodified());
    });
}

TEST(ProjectClips, AClipThatCannotBeMadeOrPlacedLeavesNoFileAndNoClip)
{
    const fs::path folder = vkt::test::makeTempSubfolder("refusedclips");
    const fs::path other = folder / "other.VKTCLIP";
    const fs::path layoutonly = folder / "layout.VKTCLIP";
    {
        // A clip file holding only a layout region, for the case without a schematic.
        VKTARCHIVE archive;
        ASSERT_TRUE(archive.beginsave(windows(layoutonly).c_str()));
        VFILE& region = archive.openfile("LAYOUT.RGN", nullptr);
        region.write("U1", 2);
        archive.closefile(region, 0);
        ASSERT_TRUE(archive.endsave());
    }
    const struct {
        const char* name;
        const char* selection;
        int answered; // to the question of a clip of the schematic alone
        int failplace;
        const char* importing; // null: an export
        // Null message: no box text is checked for that case.
        const char* message;
    } cases[] = {
        { "nothing selected", "", IDOK, 0, nullptr, "You must select a schematic and/or PCB section" },
        { "a schematic alone declined", "R1", IDCANCEL, 0, nullptr, "This project clip will contain only a schematic." },
        { "an element of another clip", "R2", IDOK, 0, nullptr, "The selections of the schematic and PCB are not consistent.\n" },
        { "a file that is not there", "", IDOK, 0, "missing.VKTCLIP", "Cannot open project snippet '" },
        { "a clip without a schematic", "", IDOK, 0, "layout.VKTCLIP", "This snippet does not contain a schematic clip." },
        { "a clip that does not fit the sheet", "R1", IDOK, 1, "other.VKTCLIP", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".VKTCLIP");
        withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
            SHEET* sheet = clipdesign(project);
            CDBCORE& cdb = *project.getcdb();
            RECORDINGSERVER& design = tavi(project);
            // R2 is in a clip already.
            design.clipselection = "R2";
            // Each case first exports R2 into other.VKTCLIP, so one clip exists before the case
            // runs.
            ASSERT_EQ(project.exportsnippet(windows(other).c_str(), &design, sheet), 1);
            boxes.clear();

            design.clipselection = c.selection;
            design.failplace = c.failplace;
            answer = c.answered;
            if (c.importing) {
                // A refused import returns 0.
                EXPECT_EQ(project.importsnippet(windows(folder / c.importing).c_str(), &design, sheet), 0);
            } else {
                EXPECT_EQ(project.exportsnippet(windows(file).c_str(), &design, sheet), 0);
                // A refused export leaves no file.
                EXPECT_FALSE(fs::exists(file));
            }
            // The refused step must not add or drop a clip.
            EXPECT_EQ(cdb.numsnippets(), 1) << "only the clip of R2";
            if (c.message) {
                EXPECT_TRUE(hasbox(c.message)) << (boxes.empty() ? "no box" : boxes.back());
            }
            design.failplace = 0;
        });
    }
}

TEST(ProjectClips, ADescriptorsElementsTakeTheirIdsAndAnElementNotInTheClipIsNamed)
{
    withproject([&](VKTPROJECT& project, PROJECTPROCESS&) {
        SNIPPET* clip = project.getcdb()->addsnippet(nullptr);
        // R1 and U2 are bound to ids 7 and 12; U9 is not in the clip.
        clip->bindings = { { "R1", 7 }, { "U2", 12 } };
        XML::DOCUMENT descriptor("ROOT");
        QString message;
        ASSERT_TRUE(XML::parsedocument(descriptor,
            "<ROOT><PIN ELEMENT=\"R1\"/><GROUP><PIN ELEMENT=\"U2\"/><PIN ELEMENT=\"U9\"/></GROUP></ROOT>", &message,
            nullptr, nullptr));
        std::ostringstream errors;
        // Returns 0 for the unbound U9, reported by one line; pins inside GROUP are found as well.
        EXPECT_EQ(project.bindelements(clip, descriptor.documentElement(), errors), 0);
        EXPECT_EQ(errors.str(), "Project clip does not contain element 'U9' referenced in descriptor.\n");
        const QDomElement group = descriptor.documentElement().firstChildElement("GROUP");
        EXPECT_EQ(XML::ELEMENT(descriptor.documentElement().firstChildElement("PIN")).getdword("UID", 0), 7u);
        EXPECT_EQ(XML::ELEMENT(group.firstChildElement("PIN")).getdword("UID", 0), 12u);
        // The unbound pin gets no UID.
        EXPECT_FALSE(group.lastChildElement("PIN").hasAttribute("UID"));
    });
}

} // namespace
