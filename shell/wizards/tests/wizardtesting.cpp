/*
 * Test harness for the wizards. WIZARDPROCESS answers module lookups with a test's fake servers
 * and runs a body inside a started process. BOXES swaps the message-box hook for a recorder.
 * makeboard and writeproject write project archives for fixtures. In withproject, the process is
 * made and its start set; runall runs start, which makes and binds the project, then the BOXES,
 * then calls the body. It clears the process's project pointer before the project is destroyed.
 */
#include "shell/wizards/tests/wizardtesting.h"

#include <gtest/gtest.h>

#include "core/files/vfile.h"
#include "framework/xml/xmldocument.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "shell/project/ilegacyinfo.h"
#include "shell/project/projectentries.h"
#include "shell/project/vktarchive.h"
#include "shell/project/vktproject.h"

namespace wizardtest {

namespace {

// The hook is a plain function, so it reaches the active recorder only through this pointer, which
// BOXES sets and clears.
BOXES* current = nullptr;
MESSAGEBOXHOOK previous = nullptr;

// No box is shown: the line is recorded, and the preset answer returns as if the user had clicked
// it.
int recordbox(HWND, const char* text, const char* caption, UINT)
{
    current->shown.push_back(std::string(caption) + ": " + text);
    return current->answer;
}

} // namespace

// Each name asked for a document server is noted in order. When the test gave any fakes, a name
// missing from the map gets no server, so only the fakes offer page groups. With no fakes, every
// module loads as usual.
IMODULE* WIZARDPROCESS::getmoduleinterface(const char* name, unsigned id)
{
    if (name && id == IID_LEGACYINFO && legacyinfo)
        return legacyinfo;
    if (name && id == IID_DOCSERVER) {
        asked.emplace_back(name);
        auto found = servers.find(name);
        if (found != servers.end())
            return found->second;
        if (!servers.empty())
            return nullptr;
    }
    return TESTPROCESS::getmoduleinterface(name, id);
}

int WIZARDPROCESS::docommand(unsigned short id)
{
    // Only this command acts. Every other id, and this one with no project, just reports 1.
    if (id == 516 && project)
        project->save(project->pathname());
    return 1;
}

// Saves the hook it replaces so the destructor can put it back, even when the body fails an
// assertion.
BOXES::BOXES()
{
    current = this;
    previous = setmessageboxhook(recordbox);
}

BOXES::~BOXES()
{
    setmessageboxhook(previous);
    current = nullptr;
}

void makeboard(
    const std::filesystem::path& file, const char* title, const char* description, const char* family)
{
    std::filesystem::create_directories(file.parent_path());
    // Any box the archive code shows during the save is recorded instead of popping up.
    BOXES refused;
    VKTARCHIVE archive;
    ASSERT_TRUE(archive.beginsave(towindowspath(file.string()).c_str()));
    const auto put = [&archive](const char* name, const std::string& contents) {
        VFILE& entry = archive.openfile(name, nullptr);
        entry.write(contents.data(), static_cast<int>(contents.size()));
        archive.closefile(entry, 0);
    };
    put("README.TXT", "A board");
    if (title)
        put("PROJECT.XML",
            std::string("<ROOT TITLE=\"") + title + "\"><DESCRIPTION><TEXT>" + description
                + "</TEXT></DESCRIPTION></ROOT>");
    if (family)
        put("FIRMWARE.XML",
            std::string("<ROOT FAMILY=\"") + family + "\" TYPE=\"" + family + "-1\" COMPILER=\"GCC\"/>");
    ASSERT_TRUE(archive.endsave());
}

void writeproject(const std::filesystem::path& path, const FIXTURESAMPLE& sample)
{
    std::filesystem::create_directories(path.parent_path());
    VKTARCHIVE archive;
    ASSERT_EQ(archive.beginsave(path.c_str()), 1);
    XML::DOCUMENT project("ROOT");
    XML::ELEMENT root = project.documentElement();
    // A null title leaves the attribute out, which the sample reader must then cope with.
    if (sample.title)
        root.setattribute("TITLE", sample.title);
    XML::ELEMENT description = root.getchild("DESCRIPTION", 1);
    description.setproperty("TEXT", sample.description);
    description.setstringlist("KEYWORDS", sample.keywords);
    ASSERT_EQ(project.save(archive, project_filename, nullptr), 1);
    if (sample.family) {
        XML::DOCUMENT firmware("ROOT");
        XML::ELEMENT top = firmware.documentElement();
        top.setattribute("FAMILY", sample.family);
        // Every sample with a family gets the same controller and compiler, which the cache test
        // reads back as PIC16F84 and ASM.
        top.setattribute("TYPE", "PIC16F84");
        top.setattribute("COMPILER", "ASM");
        ASSERT_EQ(firmware.save(archive, firmware_filename, nullptr), 1);
    }
    ASSERT_EQ(archive.endsave(), 1);
}

void withproject(const std::map<std::string, IDOCSERVER*>& servers,
    const std::function<void(VKTPROJECT&, WIZARDPROCESS&, BOXES&)>& body)
{
    WIZARDPROCESS process;
    process.servers = servers;
    // Runs inside runall. The project exists only for this call, and BOXES is declared after it so
    // it is destroyed first.
    process.start = [&] {
        VKTPROJECT project;
        project.bind(&process, IID_VKTPROJECT);
        project.init();
        process.project = &project;
        BOXES boxes;
        body(project, process, boxes);
        // Cleared before the project goes out of scope, so a later command never saves a destroyed
        // project.
        process.project = nullptr;
        return 1;
    };
    process.runall();
}

} // namespace wizardtest
