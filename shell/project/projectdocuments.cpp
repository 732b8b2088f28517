// The documents of the project in their modules: making, importing and showing them, opening a
// file by its type, and passing modifications and restored undo frames between them.

#include <strings.h>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "framework/appln/applnprocess.h"
#include "framework/documents/applndocument.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/win/files.h"
#include "platform/win/pathboundary.h"
#include "platform/win/userfolders.h"
#include "shell/project/projectentries.h"
#include "shell/project/projectmessages.h"
#include "shell/project/vktproject.h"

namespace {

// Mode passed to _access; a file that fails the check (nonzero return) is refused before any
// module is opened or the project is reset.
constexpr int readable = 4;

// A module never opened leaves its server member null, so each document accessor below returns
// null for it.
APPLNDOCUMENT* documentof(IDOCSERVER* server)
{
    return server ? server->getdocument() : nullptr;
}

} // namespace

// Fetches the module's document server from the process and ties its document to this project
// before any caller uses it; a nonzero show also loads the module window. Returns null when the
// module offers no such interface; the open methods store that null, so a later call tries again.
IDOCSERVER* VKTPROJECT::getdocserver(const char* module, int show)
{
    auto* server = static_cast<IDOCSERVER*>(process->getmoduleinterface(module, IID_DOCSERVER));
    if (!server)
        return nullptr;
    if (APPLNDOCUMENT* document = server->getdocument())
        document->setproject(this);
    if (show)
        process->loadmodulewindow(module, 0, 0);
    return server;
}

APPLNDOCUMENT* VKTPROJECT::design() const
{
    return documentof(designserver);
}

APPLNDOCUMENT* VKTPROJECT::layout() const
{
    return documentof(layoutserver);
}

APPLNDOCUMENT* VKTPROJECT::panel() const
{
    return documentof(panelserver);
}

APPLNDOCUMENT* VKTPROJECT::firmware() const
{
    return documentof(firmwareserver);
}

// Reads notesserver, the server that openmervale fills.
APPLNDOCUMENT* VKTPROJECT::mervale() const
{
    return documentof(notesserver);
}

// Only the first call makes a design: the database gets its new design before the module creates
// its document on designentry. Later calls reuse designserver and only load its window with the
// show flag.
APPLNWINDOW* VKTPROJECT::opendesign(int show)
{
    if (!designserver) {
        cdb->newdesign();
        if ((designserver = getdocserver("TAVI", 0)))
            designserver->newdocument(designentry);
    }
    return process->loadmodulewindow(designserver, show, 0);
}

APPLNWINDOW* VKTPROJECT::openlayout(int show)
{
    if (!layoutserver) {
        // The new layout and the current board are read into the database before the module makes
        // its document on layoutentry.
        cdb->newlayout();
        readcurrentboard();
        if ((layoutserver = getdocserver("BRIX", 0)))
            layoutserver->newdocument(layoutentry);
    }
    return process->loadmodulewindow(layoutserver, show, 0);
}

APPLNWINDOW* VKTPROJECT::openpanel(int show)
{
    if (!panelserver && (panelserver = getdocserver("SPANDO", 0)))
        panelserver->newdocument(panelentry);
    return process->loadmodulewindow(panelserver, show, 0);
}

APPLNWINDOW* VKTPROJECT::openfirmware(int show)
{
    // Unlike the design and the layout, the module window is loaded hidden before newdocument is
    // given firmware_filename.
    if (!firmwareserver && (firmwareserver = getdocserver("ZMVSTUDIO", 0))) {
        process->loadmodulewindow("ZMVSTUDIO", 0, 0);
        firmwareserver->newdocument(firmware_filename);
    }
    return process->loadmodulewindow(firmwareserver, show, 0);
}

APPLNWINDOW* VKTPROJECT::openmervale(int show)
{
    if (!notesserver && (notesserver = getdocserver("MERVALE", 0))) {
        process->loadmodulewindow("MERVALE", 0, 0);
        notesserver->newdocument(notesentry);
    }
    return process->loadmodulewindow(notesserver, show, 0);
}

// server is a reference to the member that open fills, so a server made by open is seen here. The
// imported step runs once a server exists, whatever importfile returned, and only a result of
// exactly 1 shows the module window. Example: an unreadable file returns 0 before open runs.
int VKTPROJECT::importinto(IDOCSERVER*& server, APPLNWINDOW* (VKTPROJECT::*open)(int), const char* file,
    void (VKTPROJECT::*imported)())
{
    if (_access(file, readable) != 0)
        return 0;
    (this->*open)(0);
    if (!server)
        return 0;
    const int result = server->importfile(file);
    if (result == 1)
        process->loadmodulewindow(server, 1, 0);
    if (imported)
        (this->*imported)();
    return result;
}

int VKTPROJECT::importdesign(const char* file)
{
    return importinto(designserver, &VKTPROJECT::opendesign, file, &VKTPROJECT::ondesignimported);
}

// When the database reports migrated legacy variants, they get project names; any open firmware
// document is closed.
void VKTPROJECT::ondesignimported()
{
    if (cdb->migratelegacyvariants())
        namelegacyvariants();
    if (firmwareserver)
        firmwareserver->closedocument();
}

int VKTPROJECT::importlayout(const char* file)
{
    return importinto(layoutserver, &VKTPROJECT::openlayout, file, nullptr);
}

int VKTPROJECT::importfirmware(const char* file)
{
    return importinto(firmwareserver, &VKTPROJECT::openfirmware, file, nullptr);
}

// init comes first, so each flag opens its module, shown, into a fresh project.
void VKTPROJECT::createdesignproject(int schematic, int pcb, int program)
{
    init();
    if (schematic)
        opendesign(1);
    if (pcb)
        openlayout(1);
    if (program)
        openfirmware(1);
}

void VKTPROJECT::createpanelproject()
{
    init();
    openpanel(1);
}

// A .DSN or .LYT file, in any case, is imported into a fresh project that takes the file's folder
// and name but is not saved, and the notice box follows. Any other file is read whole as a project
// archive. Example: x.DSN leaves the pathname x.vktprj, and no such file is written.
int VKTPROJECT::openbytype(const char* file)
{
    if (_access(file, readable) != 0) {
        showmessage(MSG_COULDNOTOPEN, toposixpath(file).c_str());
        return 0;
    }
    const char* extension = dotext(file);
    const bool isdesign = strcasecmp(extension, ".DSN") == 0;
    int result = 0;
    bool refused = false;
    if (isdesign || strcasecmp(extension, ".LYT") == 0) {
        init();
        setdocpath(file);
        process->addmrufile(file);
        result = isdesign ? importdesign(file) : importlayout(file);
        showmessage(MSG_DIRECTOPEN);
    } else if (std::unique_ptr<VKTARCHIVE> read = readfile(file)) {
        process->resetworkspace();
        result = takefile(std::move(read));
        // The frames and windows the user left this project in, kept beside it.
        if (result)
            process->restoreworkspace();
    } else {
        // A file refused whole leaves the project that was open as it was.
        refused = true;
    }
    // On success the file goes to the shell's recent documents; a failed import or takefile resets
    // the project, so no half-loaded state remains.
    if (result)
        SHAddToRecentDocs(SHARD_PATHA, file);
    else if (!refused)
        init();
    // Runs on every outcome, so a frame left empty still gets a window.
    showfirstwindow();
    return result;
}

// Opens a project file as an untitled copy in the working folder, so a save asks for a new place
// and never writes where the file came from. A file that cannot be read returns 0 and leaves the
// open project as it was.
int VKTPROJECT::opencopy(const char* file)
{
    if (_access(file, readable) != 0) {
        showmessage(MSG_COULDNOTOPEN, toposixpath(file).c_str());
        return 0;
    }
    std::unique_ptr<VKTARCHIVE> read = readfile(file);
    if (!read)
        return 0;
    process->resetworkspace();
    char here[PATHBUFFER];
    char untitled[PATHBUFFER];
    workingfolder(here);
    addfilename(untitled, here, UNTITLED);
    const int result = adopt(std::move(read), untitled);
    if (!result)
        init();
    // Cleared after adopt and after init alike: the copy counts as unchanged until it is edited.
    dirty = 0;
    showfirstwindow();
    return result;
}

// Only when the active frame holds no windows is one module window loaded, chosen by the first
// open document in the order design, layout, firmware, mervale, with STARTUP when none is open;
// captions are refreshed in every case.
void VKTPROJECT::showfirstwindow()
{
    APPLNFRAME* frame = process->getactiveframe();
    if (frame && !frame->numwindows()) {
        const char* first = design() ? "TAVI"
            : layout()               ? "BRIX"
            : firmware()             ? "ZMVSTUDIO"
            : mervale()              ? "MERVALE"
                                     : "STARTUP";
        process->loadmodulewindow(first, 1, 0);
    }
    process->updateframecaptions();
}

// A null document skips the board reload and the forwarding but still signals and tidies. Each
// open server of the four is told, including the one whose document changed.
void VKTPROJECT::onmodified(APPLNDOCUMENT* document)
{
    if (document) {
        reloadboards();
        for (IDOCSERVER* server : { designserver, layoutserver, firmwareserver, notesserver })
            if (server)
                server->onmodified(document);
    }
    const char variant = cdb->getvariant();
    // Names the variant once per switch: only a design or layout edit under a letter other than
    // 'b' that differs from lastvariant shows the notice, and lastvariant then holds that letter.
    // Example: 'A' gives index 1, names[1], the first name after the base design; a letter past
    // the list, such as 'C' with two names, is shown as the letter itself.
    if (variant != lastvariant && variant != 'b' && document
        && (document == design() || document == layout())) {
        lastvariant = variant;
        QStringList names;
        getvariants(names);
        const int index = variant - 'A' + 1;
        const QByteArray name = index < names.size() ? names[index].toLocal8Bit() : QByteArray(1, variant);
        showmessage(MSG_EDITINGVARIANT, name.constData());
    }
    emit modified(document);
    cdb->tidysnippets();
}

// The database takes the project's stored variant before the boards reload and the servers
// restore, so the restored frame is seen under that variant. dirty is set directly, so the project
// counts as changed even if it was saved just before.
void VKTPROJECT::onrestore(UNDOFRAME* frame)
{
    cdb->selectvariant(currentvariant());
    reloadboards();
    for (IDOCSERVER* server : { designserver, layoutserver, firmwareserver, notesserver })
        if (server)
            server->onrestore(frame);
    emit restore(frame);
    dirty = 1;
}

IMODULE* VKTPROJECT::getnetlistmaster()
{
    return designserver ? designserver->queryinterface(IID_NETSERVER) : nullptr;
}

IFIRMWAREBUILDER* VKTPROJECT::firmwarebuilder() const
{
    return firmwareserver
        ? static_cast<IFIRMWAREBUILDER*>(firmwareserver->queryinterface(IID_FIRMWAREBUILDER))
        : nullptr;
}

// With no firmware server or no builder there is nothing to build, and 1 is returned.
int VKTPROJECT::buildfirmware()
{
    IFIRMWAREBUILDER* builder = firmwarebuilder();
    return builder ? builder->build() : 1;
}

int VKTPROJECT::hasflowchart()
{
    IFIRMWAREBUILDER* builder = firmwarebuilder();
    return builder ? builder->hasflowchart() : 0;
}
