// The module's report viewer, and the reports and logs it hands to the simulation host's viewer.

#include <sstream>

#include "core/files/paths.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/messageboxes.h"
#include "platform/drelm/textviewer.h"
#include "platform/win/pathboundary.h"
#include "platform/win/userfolders.h"
#include "schematic/app/simhost.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimessages.h"
#include "schematic/sim/igraph.h"

namespace {

// As wide as the widest line of the reports: netlist and rules-check lines.
constexpr int REPORTCOLUMNS = 100;

// The name a report is saved under: the project's folder (an untitled one's in the documents
// folder, where the program proposes to save it) and its name with the extension.
std::string reportsavename(APPLNDOCUMENT* document, const char* extension)
{
    const char* path = document ? document->pathname() : "";
    char name[PATHBUFFER] = "";
    if (document && document->isuntitled()) {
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

ISIMVIEWER* TAVIAPP::hostviewer() const
{
    return static_cast<ISIMVIEWER*>(
        getprocess() ? getprocess()->getmoduleinterface(SIMULATIONHOSTMODULE, IID_SIMVIEWER) : nullptr);
}

void TAVIAPP::showreport(
    const char* title, const char* text, FILESELECTOR* selector, const char* extension, int open)
{
    if (text) {
        if (!reportviewer)
            reportviewer = std::make_unique<TEXTVIEWER>(title ? title : "", REPORTCOLUMNS);
        reportviewer->settitle(title);
        reportviewer->settext(text);
        reportviewer->setsaving(selector, reportsavename(getdocument(), extension).c_str());
    }
    if (!open)
        return;
    if (!reportviewer) {
        infbox(getapplnmessage(MSG_NOTEXTTOVIEW));
        return;
    }
    reportviewer->open();
}

void TAVIAPP::showreportstream(const char* title, const std::ostringstream& stream, FILESELECTOR* selector,
    const char* extension, int open)
{
    showreport(title, stream.str().c_str(), selector, extension, open);
}

void TAVIAPP::closereport()
{
    reportviewer.reset();
}

namespace {

// Without the simulation host its reports are the module's own.
int showinmodule(TAVIAPP& tavi, const char* title, const char* data)
{
    if (!data)
        return 0;
    tavi.showreport(title, data, nullptr, nullptr, 1);
    return 1;
}

} // namespace

int TAVIAPP::showdebugreport(const char* title, const char* data, int flag)
{
    if (ISIMVIEWER* viewer = hostviewer())
        return viewer->showreport(title, data, flag);
    return showinmodule(*this, title, data);
}

int TAVIAPP::showdebuglog(const char* title, IGRAPH* graph, int flag)
{
    if (ISIMVIEWER* viewer = hostviewer())
        return viewer->showlog(title, graph, flag);
    return showinmodule(*this, title, graph ? graph->getlog() : nullptr);
}
