// The Tools commands that run on the whole design: the property assignment tool, the annotator,
// the ASCII data import, the electrical rules check and the netlist and model compilers.

#include "schematic/app/tools/tavitools.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/undoguard.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/hulvane/modelfile.h"
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/proptool.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/pathboundary.h"
#include "platform/win/replacefile.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/adiimport.h"
#include "schematic/design/design.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/objectlist.h"

namespace {

// The formats the netlist compiler offers, by the index its form gives.
constexpr const char* NETFORMATNAMES[] = { "SDF", "Boardmaker", "Eedesigner", "Futurenet",
    "Multiwire / Eagle", "Racal", "Spice", "Spice-Age", "Tango", "Vutrax", "RealPCB" };
// Derived from the names, so both the form's greying loop and the format clamp in
// tool_netlistcompiler follow the list.
constexpr int NETFORMATCOUNT = int(sizeof NETFORMATNAMES / sizeof NETFORMATNAMES[0]);

// The compiler's option word of each scope: the current sheet's module, the current board, every
// board.
constexpr int NETSCOPEOPTIONS[] = { 0, OPT_CURRENTROOT, OPT_ALLBOARDS };
// The electrical rules check: the current board flattened, a logical netlist.
constexpr int ERCKIND = 2;
constexpr int ERCOPTIONS = OPT_CURRENTROOT | OPT_DESCEND;
// The model compiler: modules as sub-circuits, no element ids, flattened.
constexpr int MODELKIND = KIND_SUBCIRCUITS | KIND_NOELEMENTIDS;
constexpr int MODELOPTIONS = OPT_DESCEND;

// The netlist compiler's form greys the formats this version does not write.
class NETLISTFORM final : public IFORMHANDLER {
public:
    // On start, each format whose netformatextension is null is greyed. tool_netlistcompiler still
    // rejects such a format if one comes back.
    DLGCODES callback(FORM& form, unsigned msg, unsigned, long) override
    {
        if (msg == DLGM_START)
            if (CONTROL* formats = form.getctrl("FORMAT"))
                for (int format = 0; format < NETFORMATCOUNT; ++format)
                    formats->enablechoice(format, netformatextension(format) != nullptr);
        return DLG_DEFAULT;
    }
};

// What the annotator did: each reference it changed (the first few), or that none needed it.
std::string annotationsummary(const std::vector<ANNOTATOR::RENAMED>& renamed)
{
    constexpr size_t LISTED = 12;
    // An empty list gets its own sentence. Otherwise 15 renames give a count line, 12 "from to"
    // lines and "... and 3 more".
    if (renamed.empty())
        return "Annotation complete: every part in scope was numbered already, so nothing was renumbered.";
    std::string text = "Annotation complete: " + std::to_string(renamed.size()) + " reference"
        + (renamed.size() == 1 ? "" : "s") + " renumbered.\n";
    for (size_t i = 0; i < renamed.size() && i < LISTED; ++i)
        text += "\n" + renamed[i].from + " to " + renamed[i].to;
    if (renamed.size() > LISTED)
        text += "\n... and " + std::to_string(renamed.size() - LISTED) + " more";
    return text;
}

// The design's path with the extension, in the project's folder.
std::string withextension(const char* path, const char* extension)
{
    char name[PATHBUFFER] = "";
    // A null path is handed to addext as an empty one.
    addext(name, path ? path : "", extension);
    return name;
}

} // namespace

TAVITOOLS::TAVITOOLS(ITAVIMODULE& module)
    : module(module)
{
}

TAVITOOLS::~TAVITOOLS() = default;

// Interfaces are those of the editor: the tools answer no id of their own.
IMODULE* TAVITOOLS::queryinterface(unsigned id)
{
    return module.editor().queryinterface(id);
}

int TAVITOOLS::import(std::istream& input)
{
    // The error text goes to a stream that is dropped, and only adi_import's answer is returned.
    std::ostringstream discarded;
    return import(input, discarded);
}

int TAVITOOLS::import(std::istream& input, std::ostream& errors)
{
    APPLNEDITOR& editor = module.editor();
    MODULESCOPE scope(&editor);
    // The import is one document undo step. The guard is marked done after it whatever adi_import
    // answered, and the view is redrawn only when the editor has a window.
    UNDOGUARD edit(editor, UNDO_DOCUMENT);
    const int applied = adi_import(getdesign(), input, errors);
    edit.done(1);
    if (editor.gethwnd())
        editor.view_redraw();
    return applied;
}

int TAVITOOLS::tool_propertytool()
{
    APPLNEDITOR& editor = module.editor();
    PROPTOOL& proptool = module.getproptool();
    int scope = PS_CLICK;
    OBJECTLIST* objects = getobjectlist();
    // The scope offered starts at PS_CLICK and becomes PS_TAGGEDALL at the first tagged object,
    // where the loop stops. edit may then change it.
    for (BASE* item = objects ? objects->first() : nullptr; item && scope == PS_CLICK; item = item->getnext())
        if (item->istagged())
            scope = PS_TAGGEDALL;
    if (!proptool.edit(&scope))
        return 0;
    if (scope == PS_CLICK) {
        // A change of mode disarms the tool: the one just armed goes on into the mode.
        const PROPTOOL armed = proptool;
        module.setmode(0);
        proptool = armed;
        return 1;
    }
    // Opens an undo frame before the objects change. The two flags follow the scope: PS_TAGGED
    // gives false and false, PS_TAGGEDALL gives true and false, and PS_ALL gives true and true.
    editor.undoframectl(UNDO_DOCUMENT);
    getdesign().assignobjects(proptool, scope != PS_TAGGED, scope == PS_ALL);
    proptool.reset();
    editor.view_redraw();
    return 1;
}

int TAVITOOLS::tool_annotator()
{
    APPLNEDITOR& editor = module.editor();
    FORM form(editor.gethwnd(), "TOOL_ACF");
    // The form writes scope, mode and start back through the pointers into members, so the next
    // run opens with them. A cancel only redraws and returns 0.
    const int confirmed
        = form.open(DLG_MODAL, LT_VARARGS, &annotatorscope, &annotatormode, &annotatorstart) == IDOK;
    if (!confirmed) {
        editor.view_redraw();
        return 0;
    }
    prompt(getapplnmessage(MSG_PERFORMINGANNOTATION));
    const std::vector<ANNOTATOR::RENAMED> renamed
        = getdesign().annotate(annotatorscope, annotatormode, annotatorstart);
    editor.view_redraw();
    infbox(annotationsummary(renamed).c_str());
    return 1;
}

int TAVITOOLS::tool_adiimport()
{
    FILESELECTOR chooser("ASCII Data Import", "ADI files/*.ADI/All Files/*.*", "ADI");
    if (!chooser.open(module.editor().gethwnd()))
        return 0;
    // The chosen path is resolved with findexistingpath and read in binary. On failure the message
    // names it in POSIX form.
    std::ifstream input(findexistingpath(chooser.getpath(0)), std::ios::binary);
    if (!input) {
        errorbox(getapplnmessage(MSG_ADINOTFOUND), toposixpath(chooser.getpath(0)).c_str());
        return 0;
    }
    prompt(getapplnmessage(MSG_PERFORMINGADI));
    std::ostringstream errors;
    adi_import(getdesign(), input, errors);
    // Errors open the report viewer instead of a redraw, while a clean import just redraws. Both
    // cases return 1.
    if (!errors.str().empty())
        module.reports().showreportstream("ADI ERRORS", errors, nullptr, nullptr, 1);
    else
        module.editor().view_redraw();
    return 1;
}

int TAVITOOLS::tool_erc()
{
    prompt(getapplnmessage(MSG_PERFORMINGERC));
    std::ostringstream report;
    NETLIST netlist(&report);
    // The netlist writes its compile messages into the same stream, so the report holds them, then
    // a blank line, then net_erc's findings.
    getdesign().compilenetlist(&netlist, ERCKIND, ERCOPTIONS, 1, 1);
    report << '\n';
    net_erc(netlist, report);
    // Made once and kept, so every later rules-check report saves through the same selector.
    if (!ercselector)
        ercselector = std::make_unique<FILESELECTOR>(
            "Electrical Rules Check", "ERC files/*.ERC/All Files/*.*", "ERC");
    module.reports().showreportstream("ELECTRICAL RULES CHECK", report, ercselector.get(), "ERC", 1);
    return 1;
}

int TAVITOOLS::tool_netlistcompiler()
{
    APPLNEDITOR& editor = module.editor();
    NETLISTCHOICES& choices = netlistchoices;
    const int previous = choices.format;
    NETLISTFORM handler;
    FORM form(editor.gethwnd(), "TOOL_NCF", &handler);
    if (form.open(DLG_MODAL, LT_VARARGS, &choices.output, &choices.mode, &choices.scope, &choices.depth,
            &choices.format)
        != IDOK)
        return 0;
    // An index outside the names falls back to 0, which then picks both the extension and the name
    // in the message.
    const int format = choices.format >= 0 && choices.format < NETFORMATCOUNT ? choices.format : 0;
    const char* extension = netformatextension(format);
    if (!extension) {
        // Not kept: the next run offers a format that is written.
        choices.format = previous;
        // snprintf cuts the message to 199 characters.
        char text[200];
        std::snprintf(text, sizeof text, getapplnmessage(MSG_NETFORMATMISSING), NETFORMATNAMES[format]);
        error(text);
        return 0;
    }
    const std::string filter = std::string("Netlist Files/*.") + extension + "/All Files/*.*";
    if (!netlistselector)
        netlistselector = std::make_unique<FILESELECTOR>("Compile Netlist", "");
    netlistselector->setfilter(filter.c_str());
    netlistselector->setdefext(extension);
    // Output 1 writes a file. Any other value shows the netlist in the report viewer.
    const int tofile = choices.output == 1;
    if (tofile) {
        netlistselector->setinitial(withextension(editor.getdocument().pathname(), extension).c_str());
        // Cancelling the save dialog returns 1 with nothing compiled.
        if (!netlistselector->save(editor.gethwnd()))
            return 1;
    }
    std::ostringstream errors;
    NETLIST netlist(&errors);
    // A scope outside 0 to 2 becomes 0 so that it indexes NETSCOPEOPTIONS. A nonzero mode compiles
    // kind 2, as the rules check does, and zero compiles KIND_BOARD; depth adds OPT_DESCEND.
    const int scope = choices.scope >= 0 && choices.scope < 3 ? choices.scope : 0;
    getdesign().compilenetlist(&netlist, choices.mode ? 2 : KIND_BOARD,
        NETSCOPEOPTIONS[scope] | (choices.depth ? OPT_DESCEND : 0), 1, 1);
    prompt(getapplnmessage(MSG_COMPILINGNETLIST));
    if (tofile) {
        // A failed write names the chosen path, and the netlist errors below are shown either way.
        if (!net_gen(netlist, pathforwriting(netlistselector->getpath(0)).c_str(), format))
            errorbox(getapplnmessage(MSG_CANNOTWRITEDATA), toposixpath(netlistselector->getpath(0)).c_str());
    } else {
        std::ostringstream text;
        net_gen(netlist, text, format);
        module.reports().showreportstream("NETLIST", text, netlistselector.get(), extension, 1);
    }
    // Compile errors go through showdebugreport, so the simulation host's viewer shows them when
    // the host is there, and the module's viewer shows them otherwise.
    if (netlist.errors() > 0)
        module.reports().showdebugreport("NETLIST ERRORS", errors.str().c_str(), 1);
    return 1;
}

int TAVITOOLS::tool_modelcompiler()
{
    APPLNEDITOR& editor = module.editor();
    // The MODELS folder beside the working folder, else the first of the module folders.
    std::string folder = findexistingpath("MODELS");
    // A MODELS path is converted to Windows form. Without one, find gives npos when module_paths
    // has no ';', so the whole string is taken.
    if (!folder.empty())
        folder = towindowspath(folder);
    else
        folder = std::string(module_paths).substr(0, std::string(module_paths).find(';'));
    char initial[PATHBUFFER] = "";
    char name[PATHBUFFER] = "";
    // The proposed name is the document's file name in that folder, given the MDF extension.
    addfilename(initial, folder.c_str(), copyfilename(name, editor.getdocument().pathname()));
    FILESELECTOR chooser(
        "Compile Model", "Model Files/*.MDF/All Files/*.*", "MDF", withextension(initial, "MDF").c_str());
    // A cancelled dialog returns 0 before anything is compiled.
    if (!chooser.save(editor.gethwnd()))
        return 0;
    prompt(getapplnmessage(MSG_COMPILINGMODEL));
    std::ostringstream errors;
    NETLIST netlist(&errors);
    getdesign().compilenetlist(&netlist, MODELKIND, MODELOPTIONS, 1, 1);
    std::ostringstream model;
    // The file is the header with MDF_ID followed by the netlist, written whole by replacefilewith
    // from the buffered text.
    netlist.writeheader(model, MDF_ID);
    netlist.write(model);
    const std::string written = model.str();
    if (!replacefilewith(pathforwriting(chooser.getpath(0)), written.data(), written.size()))
        errorbox(getapplnmessage(MSG_CANNOTWRITEDATA), toposixpath(chooser.getpath(0)).c_str());
    // As in the netlist compiler, compile errors are shown after the write, whether or not it
    // succeeded.
    if (netlist.errors() > 0)
        module.reports().showdebugreport("NETLIST ERRORS", errors.str().c_str(), 1);
    return 1;
}
