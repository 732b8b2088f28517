// The print and export commands: the framework's output form of each kind on the design's path,
// with the scope group governed here, and the printer's capabilities shown in the report viewer.

#include <strings.h>

#include <string>

#include "core/files/ramfile.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "framework/output/capsdump.h"
#include "framework/output/pagepreview.h"
#include "platform/drelm/control.h"
#include "platform/drelm/fileselector.h"
#include "platform/drelm/form.h"
#include "platform/drelm/messageboxes.h"
#include "schematic/app/output/tavioutput.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/tools/tavireportviewer.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"

namespace {

// What the EPS, PDF and SVG exports are asked for: text kept as text among the device's options.
constexpr int VECTOROPTION = 508;

// The settings of the output form that is open.
OCS* formsettings = nullptr;

// Whether every sheet of the design has the current sheet's size.
bool sheetsofonesize(DESIGN& design)
{
    const SHEETSIZE size = currentsheetsize();
    CCT_ENTRY* current = design.getcurrentcircuit();
    for (SHEET* sheet = design.walkfirstsheet(0, 0, 1); sheet; sheet = design.walknextsheet()) {
        const CCT_ENTRY* circuit = design.findcct(sheet->id);
        if (circuit && circuit != current && (circuit->width != size.width || circuit->height != size.height))
            return false;
    }
    return true;
}

// Every sheet on pages of one preview cannot be shown when their sizes differ.
void choosescope(FORM& form, int scope)
{
    formsettings->scope = scope;
    const bool mixed = scope == OCS_SCOPE_ALLSHEETS && !sheetsofonesize(getdesign());
    if (mixed)
        infbox(getapplnmessage(MSG_MIXEDSHEETSIZES));
    if (auto* preview = dynamic_cast<PAGEPREVIEW*>(form.getctrl("PREVIEW"))) {
        preview->held = mixed;
        preview->enable(!mixed);
    }
}

// The SCOPE group offers the choices it has that the settings allow, showing the settings' scope.
DLGCODES scopecallback(FORM& form, unsigned message, unsigned wparam, long lparam)
{
    CONTROL* scope = form.getctrl("SCOPE");
    switch (message) {
    case DLGM_START:
        formsettings = reinterpret_cast<OCS*>(lparam);
        if (scope && formsettings) {
            const long offered = scope->choicemask() & formsettings->scope_emask;
            for (int choice = OCS_SCOPE_AREA; choice <= OCS_SCOPE_ALLSHEETS; ++choice)
                scope->enablechoice(choice, int(offered >> choice & 1));
            scope->setvalue(formsettings->scope);
        }
        return DLG_DEFAULT;
    case DLGM_COMMAND:
        if (scope && formsettings && int(wparam) == scope->getid())
            choosescope(form, int(lparam));
        return DLG_DEFAULT;
    case DLGM_DESTROY:
        formsettings = nullptr;
        return DLG_DEFAULT;
    default:
        return DLG_DEFAULT;
    }
}

} // namespace

int TAVIOUTPUT::file_print()
{
    module.editor().op_print_setup(module.editor().getdocument().pathname(), scopecallback);
    return 1;
}

int TAVIOUTPUT::file_export()
{
    APPLNEDITOR& editor = module.editor();
    const char* docname = editor.getdocument().pathname();
    const char* binfolder = editor.getprocess() ? editor.getprocess()->getbinpath() : "";
    switch (editor.geteditstatus().command & 0xFFF) {
    case CMD_EXPORTBITMAP:
        editor.op_bitmap_setup(docname, scopecallback);
        break;
    case CMD_EXPORTMETAFILE:
        editor.op_metafile_setup(docname, scopecallback);
        break;
    case CMD_EXPORTDXF:
        editor.op_dxf_setup(binfolder, docname, scopecallback);
        break;
    case CMD_EXPORTEPS:
        editor.op_eps_setup(binfolder, docname, scopecallback, VECTOROPTION);
        break;
    case CMD_EXPORTPDF:
        editor.op_pdf_setup(binfolder, docname, scopecallback, VECTOROPTION);
        break;
    case CMD_EXPORTSVG:
        editor.op_svg_setup(binfolder, docname, scopecallback, VECTOROPTION);
        break;
    case CMD_EXPORTVECTOR:
        editor.op_vector_setup(binfolder, docname, scopecallback);
        break;
    default:
        break;
    }
    return 1;
}

int TAVIOUTPUT::file_printerinformation()
{
    RAMFILE report;
    char printer[PATHBUFFER] = {};
    if (!op_dumpcaps(report, printer))
        return 0;
    const std::string title = std::string("Printer Capabilities (") + printer + ")";
    if (!reportselector)
        reportselector = std::make_unique<FILESELECTOR>("Save Report", "Text Files/*.TXT/All Files/*.*", "TXT");
    module.reports().showreport(
        title.c_str(), reinterpret_cast<const char*>(report.buffer), reportselector.get(), "TXT", 1);
    return 1;
}
