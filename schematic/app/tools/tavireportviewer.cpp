/*
 * Shows the module's reports in one TEXTVIEWER it owns, made on the first report and kept until
 * closereport. The debugger's reports and logs go to the simulation host's ISIMVIEWER when the
 * process returns one. showreport is the single way into the module's viewer: the other show
 * methods and edit_textviewer end in it or in the host's viewer. The save name offered with each
 * report is rebuilt from the editor's document at that moment.
 */
#include "schematic/app/tools/tavireportviewer.h"

#include <sstream>

#include "core/files/paths.h"
#include "framework/appln/applnprocess.h"
#include "framework/documents/applndocument.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/textviewer.h"
#include "platform/win/pathboundary.h"
#include "platform/win/userfolders.h"
#include "schematic/app/simhost.h"
#include "schematic/app/tavimessages.h"
#include "schematic/sim/igraph.h"

namespace {

// As wide as the widest line of the reports: netlist and rules-check lines.
constexpr int REPORTCOLUMNS = 100;

// The name a report is saved under: the project's folder (an untitled one's in the documents
// folder, where the program proposes to save it) and its name with the extension.
std::string reportsavename(APPLNDOCUMENT& document, const char* extension)
{
    const char* path = document.pathname();
    char name[PATHBUFFER] = "";
    // An untitled document's file name is put under nearestfolder of the documents folder, while a
    // titled one keeps its whole path.
    if (document.isuntitled()) {
        char documents[PATHBUFFER] = "";
        SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents);
        addfilename(name, nearestfolder(documents).c_str(), filename(path));
    } else {
        addfilename(name, nullptr, path);
    }
    addext(name, name, extension && *extension ? extension : "TXT");
    return name;
}

} // namespace

TAVIREPORTVIEWER::TAVIREPORTVIEWER(APPLNEDITOR& editor)
    : editor(editor)
{
}

TAVIREPORTVIEWER::~TAVIREPORTVIEWER() = default;

ISIMVIEWER* TAVIREPORTVIEWER::hostviewer() const
{
    APPLNPROCESS* process = editor.getprocess();
    return static_cast<ISIMVIEWER*>(
        process ? process->getmoduleinterface(SIMULATIONHOSTMODULE, IID_SIMVIEWER) : nullptr);
}

void TAVIREPORTVIEWER::showreport(
    const char* title, const char* text, FILESELECTOR* selector, const char* extension, int open)
{
    // A null text keeps the report shown before, so showreport with null text and open 1 only
    // reopens it.
    if (text) {
        if (!viewer)
            viewer = std::make_unique<TEXTVIEWER>(title ? title : "", REPORTCOLUMNS);
        viewer->settitle(title);
        viewer->settext(text);
        viewer->setsaving(selector, reportsavename(editor.getdocument(), extension).c_str());
    }
    if (!open)
        return;
    if (!viewer) {
        infbox(getapplnmessage(MSG_NOTEXTTOVIEW));
        return;
    }
    viewer->open();
}

void TAVIREPORTVIEWER::showreportstream(const char* title, const std::ostringstream& stream,
    FILESELECTOR* selector, const char* extension, int open)
{
    showreport(title, stream.str().c_str(), selector, extension, open);
}

void TAVIREPORTVIEWER::closereport()
{
    viewer.reset();
}

int TAVIREPORTVIEWER::edit_textviewer()
{
    // The module's last report, else the simulation host's.
    if (viewer) {
        showreport(nullptr, nullptr, nullptr, nullptr, 1);
        return 1;
    }
    ISIMVIEWER* host = hostviewer();
    // A null text asks the host's viewer for its last report. A zero answer falls through to the
    // message.
    if (host && host->showreport(nullptr, nullptr, 1))
        return 1;
    // Nothing went wrong: there is just no report yet.
    infbox(getapplnmessage(MSG_NOTEXTTOVIEW));
    return 0;
}

int TAVIREPORTVIEWER::showinmodule(const char* title, const char* data)
{
    if (!data)
        return 0;
    showreport(title, data, nullptr, nullptr, 1);
    return 1;
}

int TAVIREPORTVIEWER::showdebugreport(const char* title, const char* data, int flag)
{
    // With the host present, its answer is returned as is, even 0, and the module's viewer is not
    // touched.
    if (ISIMVIEWER* viewer = hostviewer())
        return viewer->showreport(title, data, flag);
    return showinmodule(title, data);
}

int TAVIREPORTVIEWER::showdebuglog(const char* title, IGRAPH* graph, int flag)
{
    if (ISIMVIEWER* viewer = hostviewer())
        return viewer->showlog(title, graph, flag);
    // A null graph gives null data, which showinmodule answers with 0.
    return showinmodule(title, graph ? graph->getlog() : nullptr);
}
