// The main program's own commands, as the global toolbar and menus send them: the project's file
// commands, the module windows, the outside modules' commands, quitting and help. Each command has
// a rule for when it may run; a command refused by its rule does nothing.

#include <QUrl>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "core/windows/registry.h"
#include "framework/appln/applnmenu.h"
#include "framework/appln/registrytext.h"
#include "platform/drelm/fileselector.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/modules.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/desktopopen.h"
#include "shell/main/aboutbox.h"
#include "shell/main/outsidemodules.h"
#include "shell/main/settingsdialog.h"
#include "shell/main/vktcommandids.h"
#include "shell/main/vktprocess.h"
#include "shell/wizards/legacyimportwizard.h"
#include "shell/wizards/newprojectwizard.h"

namespace {

constexpr unsigned long STR_LOADTITLE = 128;
constexpr unsigned long STR_LOADFILTER = 129;
constexpr unsigned long STR_SAVETITLE = 141;
constexpr unsigned long STR_SAVEFILTER = 142;
constexpr unsigned long STR_SAVEPANELTITLE = 143;
constexpr unsigned long STR_SAVEPANELFILTER = 144;

// The module window of each argument of the module command.
constexpr const char* modulewindows[] = {
    nullptr, "STARTUP", "TAVI", "BRIX", "KORLIX", "SPANDO", "PELVARD", "BOM", "ZMVSTUDIO", "MERVALE"
};

// When a command may run.
enum class RULE {
    ALWAYS,
    SCHEMATIC, // the schematic module is there
    LAYOUT, // the project has a layout
    PROJECT, // a project is open: titled, changed or holding a document
    EXPLORE, // there is a folder to open
    RECENTFILE, // the list holds the entry
    VARIANTS, // the project has variants to choose from
    BOARDS, // the project has boards to choose from
};

struct COMMANDRULE {
    unsigned short command; // the low 12 bits
    int argument; // -1: any
    RULE rule;
};

// Rows are searched in order and the first match wins, so a command's single-argument rows must
// stay above its -1 row. CMD_MODULE with argument 2 meets the SCHEMATIC row, with 4 the LAYOUT
// row, and with any other argument the ALWAYS row. CMD_SAMPLE has no row, so getuistate answers it
// apart.
constexpr COMMANDRULE rules[] = {
    { CMD_EXIT, -1, RULE::ALWAYS },
    { CMD_MODULE, 2, RULE::SCHEMATIC },
    { CMD_MODULE, 4, RULE::LAYOUT },
    { CMD_MODULE, -1, RULE::ALWAYS },
    { CMD_LAYOUTCOMMAND, -1, RULE::ALWAYS },
    { CMD_MRUFILE, -1, RULE::RECENTFILE },
    { CMD_NEWPROJECT, -1, RULE::ALWAYS },
    { CMD_IMPORTLEGACY, -1, RULE::ALWAYS },
    { CMD_OPENPROJECT, -1, RULE::ALWAYS },
    { CMD_OPENSAMPLE, -1, RULE::ALWAYS },
    { CMD_SAVEPROJECT, -1, RULE::ALWAYS },
    { CMD_SAVEPROJECTAS, -1, RULE::ALWAYS },
    { CMD_CLOSEPROJECT, -1, RULE::PROJECT },
    { CMD_EXPLORE, -1, RULE::EXPLORE },
    { CMD_DESCRIPTION, -1, RULE::ALWAYS },
    { CMD_NEWFLOWCHART, -1, RULE::ALWAYS },
    { CMD_IMPORTECAD, -1, RULE::ALWAYS },
    { CMD_SETTINGS, -1, RULE::ALWAYS },
    { CMD_HELP, -1, RULE::ALWAYS },
    { CMD_ABOUT, -1, RULE::ALWAYS },
    { CMD_ABOUTQT, -1, RULE::ALWAYS },
    { CMD_SIMULATION, -1, RULE::ALWAYS },
    { CMD_VARIANT, -1, RULE::VARIANTS },
    { CMD_BOARD, -1, RULE::BOARDS },
};

// Worked case: id 373 | 2 << 12 = 8565, and 8565 & 0xFFF = 373 while 8565 >> 12 = 2, so it matches
// the CMD_MRUFILE row. Null when no row matches, which iscommandenabled takes as disabled.
const COMMANDRULE* findrule(unsigned short id)
{
    for (const COMMANDRULE& row : rules)
        if (row.command == (id & 0xFFF) && (row.argument < 0 || row.argument == id >> 12))
            return &row;
    return nullptr;
}

// name holding title as a file name with untitled's extension: white space trimmed, cut to fit a
// file name on a character's boundary, and every character a file name cannot hold (on any system
// the project may travel to) replaced by '_'. untitled itself when the title leaves nothing.
void titledname(char* name, const char* title, const char* untitled)
{
    constexpr size_t STEMBYTES = 200; // a file name holds 255 bytes, the extension included
    char stem[PATHBUFFER];
    strnzcpy(stem, title, PATHBUFFER - 1);
    trimspace(stem, stem);
    stem[utf8prefix(stem, STEMBYTES)] = 0;
    // Trailing space is trimmed again because the byte cut can end the stem on a space.
    killendspace(stem);
    safefilename(stem, '_');
    // '<', '>', '|' and control characters become '_' here, whatever safefilename left.
    for (char* c = stem; *c; ++c)
        if (strchr("<>|", *c) || static_cast<unsigned char>(*c) < ' ')
            *c = '_';
    // A title of nothing or only space gives untitled whole, extension included.
    if (!*stem) {
        strnzcpy(name, untitled, PATHBUFFER - 1);
        return;
    }
    strnzcpy(name, stem, PATHBUFFER - 1);
    // The extension dotext finds in untitled goes after the stem, cut to what is left of the
    // buffer.
    strnzcat(name, dotext(untitled), int(PATHBUFFER - 1 - strlen(name)));
}

} // namespace

int VKTPROCESS::iscommandenabled(unsigned short id)
{
    // No row means disabled, so an id outside the table never runs through docommand.
    const COMMANDRULE* row = findrule(id);
    if (!row)
        return 0;
    switch (row->rule) {
    case RULE::ALWAYS:
        return 1;
    case RULE::SCHEMATIC:
        // The module lookup runs only while schematicpresent is negative; its 0 or 1 is stored
        // there and returned to later queries.
        if (schematicpresent < 0)
            schematicpresent = findmodule(SCHEMATICMODULE) || moduleexists(SCHEMATICMODULE);
        return schematicpresent;
    case RULE::LAYOUT:
        return project.layout() != nullptr;
    case RULE::PROJECT:
        // A project counts as open when it is titled, changed, or holds a design or a panel, so an
        // untouched untitled project cannot be closed.
        return !project.isuntitled() || project.isdirty() || project.isdesignproject() || project.ispanelproject();
    case RULE::EXPLORE: {
        char folder[PATHBUFFER];
        return explorefolder(folder);
    }
    case RULE::RECENTFILE:
        return APPLNMENU::mrufile(id >> 12) != nullptr;
    case RULE::VARIANTS:
        return project.hasvariants();
    case RULE::BOARDS:
        return project.ismultiboard();
    }
    return 0;
}

int VKTPROCESS::docommand(unsigned short id)
{
    // A refused command still returns 1, just as one that ran does; this method returns nothing
    // else.
    if (!iscommandenabled(id))
        return 1;
    // Each case breaks to popcontext, so every command that passes its rule runs between the
    // matched pair.
    pushcontext();
    const int argument = id >> 12;
    switch (id & 0xFFF) {
    case CMD_EXIT:
        quit(0);
        break;
    case CMD_MODULE:
        showmodule(argument);
        break;
    case CMD_LAYOUTCOMMAND:
    case CMD_SIMULATION:
        // Both commands go out with the whole id, argument bits included: layout commands to the
        // BRIX module, simulation to SIMULATIONHOST.
        sendtomodule((id & 0xFFF) == CMD_LAYOUTCOMMAND ? "BRIX" : SIMULATIONHOST, id);
        break;
    case CMD_NEWPROJECT:
    case CMD_NEWFLOWCHART:
        newproject(id & 0xFFF);
        break;
    case CMD_IMPORTLEGACY:
        importlegacy();
        break;
    case CMD_MRUFILE:
    case CMD_OPENPROJECT:
        openproject(id);
        break;
    case CMD_OPENSAMPLE:
        opensample();
        break;
    case CMD_DESCRIPTION:
        editdescription();
        break;
    case CMD_SAVEPROJECT:
    case CMD_SAVEPROJECTAS:
        saveproject((id & 0xFFF) == CMD_SAVEPROJECTAS);
        break;
    case CMD_CLOSEPROJECT:
        resetproject();
        break;
    case CMD_EXPLORE:
        explore();
        break;
    case CMD_IMPORTECAD:
        importecad();
        break;
    case CMD_HELP:
        launchhelp("VKT.CHM", 0, nullptr, nullptr);
        break;
    case CMD_SETTINGS:
        editsettings();
        break;
    case CMD_ABOUT:
        showabout();
        break;
    case CMD_ABOUTQT:
        aboutQt();
        break;
    case CMD_VARIANT:
        // Argument 0 selects 'b'; from 1 up it counts from 'A', so argument 1 gives 'A' and
        // argument 3 gives 'C'.
        project.selectvariant(argument ? static_cast<char>('A' + argument - 1) : 'b');
        break;
    case CMD_BOARD:
        project.chooseboard(argument);
        break;
    default:
        break;
    }
    popcontext();
    return 1;
}

int VKTPROCESS::getuistate(unsigned short id, UISTATE* state)
{
    // CMD_SAMPLE has no rule row, so its state is built apart: first field 0, second whether the
    // project is a sample.
    if (id == CMD_SAMPLE) {
        *state = { 0, project.issample() };
        return 1;
    }
    // 0 for an id with no row; otherwise the state's first field is the rule's answer and its
    // second is 0.
    if (!findrule(id))
        return 0;
    *state = { iscommandenabled(id), 0 };
    return 1;
}

APPLNMODULE* VKTPROCESS::requiremodule(const char* name)
{
    // The interface check decides; only then is the module looked up. A missing one is reported
    // and yields null.
    if (getmoduleinterface(name, 0))
        return findmodule(name);
    reportmissingmodule(name);
    return nullptr;
}

void VKTPROCESS::sendtomodule(const char* name, unsigned short id)
{
    APPLNMODULE* module = requiremodule(name);
    if (!module)
        return;
    MODULESCOPE scope(module);
    module->docommand(id);
}

void VKTPROCESS::showmodule(int argument)
{
    // Only 1 to 9 index a window; 0 is the table's null entry, and anything else is ignored.
    if (argument < 1 || argument >= static_cast<int>(std::size(modulewindows)))
        return;
    // What the module shows is asked of it only when it is there, so that a missing module leaves
    // the project as it was.
    const bool panel = argument == 5 && !project.isdesignproject();
    if (!requiremodule(modulewindows[argument]))
        return;
    // Arguments 2, 3, 8 and 9 open the project's design, layout, firmware and mervale rather than
    // a bare window; 5 opens the panel when the project is not a design project.
    switch (argument) {
    case 2:
        project.opendesign(1);
        return;
    case 3:
        project.openlayout(1);
        return;
    case 8:
        project.openfirmware(1);
        return;
    case 9:
        project.openmervale(1);
        return;
    }
    if (panel)
        project.openpanel(1);
    else
        loadmodulewindow(modulewindows[argument], 1, 0);
}

void VKTPROCESS::importecad()
{
    auto* importer = static_cast<IGRESHOLD*>(getmoduleinterface("GRESHOLD", IGRESHOLD::IID));
    if (!importer) {
        reportmissingmodule("GRESHOLD");
        return;
    }
    // The current project is closed and the startup window loaded before the import is tried, so a
    // failed import leaves the reset project, not the old one.
    if (!replaceproject())
        return;
    char folder[PATHBUFFER];
    newprojectfolder(folder);
    if (!importer->importproject(folder))
        return;
    APPLNFRAME* frame = getactiveframe();
    // The home page is the STARTUP module's primary window in the active frame; it is closed only
    // once an import succeeds.
    APPLNWINDOW* home = frame && findmodule("STARTUP") ? findmodule("STARTUP")->getprimarywindow(frame) : nullptr;
    if (home)
        SendMessageA(home->hwnd, WM_CLOSE, 0, 0);
    updateframecaptions();
}

int VKTPROCESS::replaceproject()
{
    // queryclose is asked first and short-circuits, so the project's own close query runs only
    // when the process agrees. After that the project is reset and the startup window loaded.
    if (!APPLNPROCESS::queryclose(nullptr) || !project.closequery(isquitpending()))
        return 0;
    project.init();
    loadmodulewindow("STARTUP", 1, 0);
    return 1;
}

void VKTPROCESS::newproject(unsigned short command)
{
    // frame is null both when closing was refused and when no frame is active; either way no
    // wizard is shown.
    APPLNFRAME* frame = replaceproject() ? getactiveframe() : nullptr;
    if (!frame)
        return;
    // The wait cursor covers only the wizard's construction and is restored before the dialog
    // runs.
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    frame->showstatusbox("%s", "Initialising the project wizard...");
    NewProjectWizard wizard(project, command);
    char folder[PATHBUFFER];
    newprojectfolder(folder);
    wizard.setDefaultFolder(QString::fromLocal8Bit(toposixpath(folder).c_str()));
    frame->hidestatusbox();
    SetCursor(previous);
    frame->showdialog(&wizard, this);
    updateframecaptions();
}

void VKTPROCESS::importlegacy()
{
    APPLNFRAME* frame = replaceproject() ? getactiveframe() : nullptr;
    if (!frame)
        return;
    LegacyImportWizard wizard(project);
    char folder[PATHBUFFER];
    newprojectfolder(folder);
    wizard.setDefaultFolder(QString::fromLocal8Bit(toposixpath(folder).c_str()));
    frame->showdialog(&wizard, this);
    updateframecaptions();
}

void VKTPROCESS::resetproject()
{
    if (replaceproject())
        updateframecaptions();
}

void VKTPROCESS::newprojectfolder(char* folder)
{
    // The documents folder is the default. It stays for any mode not listed, and in mode 1 when
    // there is no last file or it is empty or too long for the buffer.
    strnzcpy(folder, documentsfolder, PATHBUFFER - 1);
    switch (folderopenmode) {
    case 1: {
        std::string last;
        if (reg_getpath(nullptr, "LastFileUsed", last) && !last.empty() && last.size() < PATHBUFFER)
            pathtrim(folder, last.c_str());
        break;
    }
    case 2:
        strnzcpy(folder, documentpath, PATHBUFFER - 1);
        break;
    case 3:
        strnzcpy(folder, project.getcwd(), PATHBUFFER - 1);
        break;
    }
    strnzcpy(folder, nearestfolder(folder).c_str(), PATHBUFFER - 1);
}

int VKTPROCESS::explorefolder(char* folder)
{
    // Cleared first so that a 0 return leaves an empty string. A titled project's own folder wins,
    // and an untitled one in mode 3 has no folder to open.
    folder[0] = '\0';
    if (!project.isuntitled()) {
        pathtrim(folder, project.pathname());
        return 1;
    }
    if (folderopenmode == 3)
        return 0;
    newprojectfolder(folder);
    return *folder != '\0';
}

void VKTPROCESS::explore()
{
    char folder[PATHBUFFER];
    if (!explorefolder(folder))
        return;
    APPLNFRAME* frame = getactiveframe();
    winqt::openondesktop(QUrl::fromLocalFile(QString::fromLocal8Bit(toposixpath(folder).c_str())), frame ? frame->hwnd : nullptr);
}

void VKTPROCESS::openproject(unsigned short id)
{
    // The same close checks as replaceproject but no reset, so if the user then cancels the
    // selector, the project stays open as it was.
    if (!APPLNPROCESS::queryclose(nullptr) || !project.closequery(isquitpending()))
        return;
    char path[PATHBUFFER] = "";
    if ((id & 0xFFF) == CMD_MRUFILE) {
        // The recent file's index rides in the id's high bits; docommand reaches here only after
        // RECENTFILE found that entry.
        strnzcpy(path, APPLNMENU::mrufile(id >> 12), PATHBUFFER - 1);
    } else {
        char folder[PATHBUFFER];
        newprojectfolder(folder);
        FILESELECTOR selector(
            getapplnstring(STR_LOADTITLE), getapplnstring(STR_LOADFILTER), "vktprj", folder);
        APPLNFRAME* frame = getactiveframe();
        if (!selector.open(frame ? frame->hwnd : nullptr))
            return;
        strnzcpy(path, selector.getpath(0), PATHBUFFER - 1);
    }
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    project.openbytype(path);
    SetCursor(previous);
}

void VKTPROCESS::saveproject(int askname)
{
    // A titled project saved plainly goes back to its own path without a selector.
    if (!askname && !project.isuntitled()) {
        project.save(project.pathname());
        updateframecaptions();
        return;
    }
    const bool panel = project.ispanelproject();
    // An untitled project is proposed in the folder new projects start in, not the working folder,
    // under its title when it has one (a sample's copy keeps the sample's).
    char proposed[PATHBUFFER];
    // The project's own path is the default proposal; for an untitled project it becomes the
    // new-project folder plus a name made from its title.
    strnzcpy(proposed, project.pathname(), PATHBUFFER - 1);
    if (project.isuntitled()) {
        char folder[PATHBUFFER];
        char name[PATHBUFFER];
        newprojectfolder(folder);
        if (!*folder)
            pathtrim(folder, project.pathname());
        titledname(name, project.getxmlroot().getattribute("TITLE", ""), filename(project.pathname()));
        addfilename(proposed, folder, name);
        if (!*proposed)
            strnzcpy(proposed, project.pathname(), PATHBUFFER - 1);
    }
    FILESELECTOR selector(getapplnstring(panel ? STR_SAVEPANELTITLE : STR_SAVETITLE),
        getapplnstring(panel ? STR_SAVEPANELFILTER : STR_SAVEFILTER), panel ? "vktpnl" : "vktprj", proposed);
    APPLNFRAME* frame = getactiveframe();
    if (!selector.save(frame ? frame->hwnd : nullptr))
        return;
    // Captions change only when the save succeeds; a cancelled selector or a failed save leaves
    // them as they were.
    if (project.save(selector.getpath(0)))
        updateframecaptions();
}
