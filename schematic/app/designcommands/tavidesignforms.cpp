// The Edit and Design commands that ask in a form: finding a component by its reference to edit
// it, the design's properties, the sheet's properties and the design's notes.

#include "schematic/app/designcommands/tavidesigncommands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/text/strutil.h"
#include "framework/documents/applnproject.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/app/designnotes.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

namespace {

// The command that only tags the component found.
constexpr unsigned short CMD_FINDANDTAG = 54;

// A text of the project's property store into a buffer of the size; "" without a project.
void readproperty(APPLNPROJECT* project, const char* name, char* buffer, size_t size)
{
    // A null project and a missing property both give an empty text.
    const char* text = project ? project->getproperty(name) : nullptr;
    strnzcpy(buffer, text ? text : "", size);
}

// The part of the current sheet whose reference is the text exactly; null when none.
OBJECT* findpart(const char* reference)
{
    OBJECTLIST* objects = getobjectlist();
    // Items that are not objects, and objects that are not parts, are passed over.
    for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
        auto* object = dynamic_cast<OBJECT*>(item);
        const char* ref = object && object->ispart() ? object->getprop("REF") : nullptr;
        // The comparison is exact and case-sensitive; the first match in list order wins.
        if (ref && std::strcmp(ref, reference) == 0)
            return object;
    }
    return nullptr;
}

// The sheet dialog: on a root sheet the module's name and its module and circuit flags are not
// the sheet's to change; below a non-physical module the sheet is non-physical too.
class SHEETFORM final : public IFORMHANDLER {
public:
    // The pointer is only kept, so the sheet must outlive the form.
    explicit SHEETFORM(SHEET* sheet)
        : sheet(sheet)
    {
    }
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        // Only the opening message is handled; every later message gets the form's default
        // handling.
        if (msg != DLGM_START)
            return DLG_DEFAULT;
        const MODULE* module = sheet->module;
        // A sheet without a module counts as root too, so it gets the same locks.
        const int root = !module || !module->parent;
        for (const char* name : { "MODNAME", "MODNAMETEXT", "LOGICAL", "SYNCCCT", "EXTMOD" })
            if (CONTROL* control = form.getctrl(name); control && root)
                control->enable(0);
        // The module above is that of the parent sheet; a root has none, so its LOGICAL lock comes
        // from the loop alone.
        const MODULE* above = root ? nullptr : module->parent->module;
        if (CONTROL* logical = form.getctrl("LOGICAL"); logical && above && above->nonphysical)
            logical->enable(0);
        return DLG_HANDLED;
    }

private:
    SHEET* sheet;
};

} // namespace

int TAVIDESIGNCOMMANDS::edit_findedit()
{
    char reference[51] = "";
    // A cancelled form or an empty reference answers 0.
    if (rm_get("EDIT_FIND_AND_EDIT", reference) != IDOK || !*reference)
        return 0;
    DESIGN& design = getdesign();
    SHEET* before = design.getcurrentsheet();
    // gotoelement may make another sheet current; a new sheet gets its view set up before the part
    // is looked for there.
    if (!design.gotoelement(reference))
        return 0;
    if (design.getcurrentsheet() != before)
        module.initsheetview(1);
    OBJECT* part = findpart(reference);
    // A reference the design found but that is not a part on the current sheet answers 0.
    if (!part)
        return 0;
    APPLNEDITOR& editor = module.editor();
    APPLNEDITSTATUS& editstatus = editor.geteditstatus();
    // The centre is taken before the part is tagged or edited.
    const POINT centre = part->getarea(AREACODES(AREA_ALL)).centre();
    int result = 0;
    // The find-and-tag command only tags the part, and the answer stays 0.
    if ((editstatus.command & 0xFFF) == CMD_FINDANDTAG) {
        part->tag();
    } else {
        // An undo frame of the view kind is opened before the part's edit.
        editor.undoframectl(UNDO_VIEW);
        result = part->edit(editstatus.cursor, nullptr);
    }
    if (editor.getmaindevice())
        editor.setscale(centre, editstatus.scale, 1);
    return result;
}

int TAVIDESIGNCOMMANDS::dsn_editdesign()
{
    DESIGN& design = getdesign();
    APPLNPROJECT* project = design.getproject();
    char path[517], title[89], docno[256], revision[256], author[256], created[50], modified[50];
    // A design without a path shows an empty text.
    strnzcpy(path, design.pathname() ? design.pathname() : "", sizeof path);
    readproperty(project, "TITLE", title, sizeof title);
    readproperty(project, "DOCNO", docno, sizeof docno);
    readproperty(project, "REV", revision, sizeof revision);
    readproperty(project, "AUTHOR", author, sizeof author);
    readproperty(project, "WL_CDATE", created, sizeof created);
    readproperty(project, "WL_MDATE", modified, sizeof modified);
    // Each check box starts from its setting in the design header: 1 when set, else 0.
    int globalpower = (design.header.netoptions() & NETOPT_GLOBALPOWERNETS) != 0;
    int cachemodels = design.header.modelcache() != 0;
    if (rm_get("DSN_EDITDESIGN", path, title, docno, revision, author, created, modified, &globalpower,
            &cachemodels)
        != IDOK)
        return 0;
    // Only title, document number, revision and author go back to the project; the two date fields
    // are shown and not stored.
    if (project) {
        project->setproperty("TITLE", title);
        project->setproperty("DOCNO", docno);
        project->setproperty("REV", revision);
        project->setproperty("AUTHOR", author);
    }
    const int options = design.header.netoptions() & ~NETOPT_GLOBALPOWERNETS;
    // Only the global power bit is replaced; the other net options stay as they were.
    design.header.setnetoptions(options | (globalpower ? NETOPT_GLOBALPOWERNETS : 0));
    design.header.setmodelcache(cachemodels != 0);
    // Turning the cache off also empties the models already cached.
    if (!cachemodels)
        design.modelcache.zap();
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_editsheet()
{
    DESIGN& design = getdesign();
    SHEET* sheet = design.getcurrentsheet();
    CCT_ENTRY* circuit = design.getcurrentcircuit();
    CDBCORE* cdb = design.getcdb();
    // Sheet, module, circuit and database are all needed; missing any answers 0 before the form
    // opens.
    if (!sheet || !sheet->module || !circuit || !cdb)
        return 0;
    MODULE* sheetmodule = sheet->module;
    MODULE* root = sheetmodule;
    // The climb goes through the parent sheets' modules to the topmost module, whose board holds
    // the local-ids setting.
    while (root->parent && root->parent->module)
        root = root->parent->module;
    BOARD* board = cdb->getboard(root);
    char name[51], title[256];
    strnzcpy(name, sheetmodule->name.c_str(), sizeof name);
    strnzcpy(title, sheet->title.c_str(), sizeof title);
    int ordinal = sheet->instance;
    int anninit = sheet->anninit;
    int localids = board && board->localids;
    int logical = sheetmodule->nonphysical;
    int synced = circuit->store;
    int external = circuit->external;
    SHEETFORM handler(sheet);
    FORM form(module.editor().gethwnd(), "DSN_EDITSHEET", &handler);
    if (form.open(
            DLG_MODAL, LT_VARARGS, name, title, &ordinal, &anninit, &localids, &logical, &synced, &external)
        != IDOK)
        return 0;
    // The name is a module's: no blanks, never empty.
    std::string newname = name;
    // Blanks are removed everywhere in the name, so " A B " becomes "AB"; an empty result keeps
    // the old name, and a root module's name is never changed.
    newname.erase(std::remove(newname.begin(), newname.end(), ' '), newname.end());
    if (sheetmodule->parent && !newname.empty())
        sheetmodule->name = newname;
    sheet->title = title;
    sheet->instance = ordinal;
    sheet->anninit = anninit;
    // The database is told only when the local-ids setting actually flips.
    if (board && (board->localids != 0) != (localids != 0))
        cdb->setlocalids(board, localids);
    // The logical, synced and external flags are stored only for a sheet below another, matching
    // the controls the form locks on a root; logical stays unchanged when the module above is
    // non-physical.
    if (sheetmodule->parent) {
        if (!sheetmodule->parent->module || !sheetmodule->parent->module->nonphysical)
            sheetmodule->nonphysical = logical;
        circuit->store = synced;
        circuit->external = external;
    }
    // The page is remembered and the sheets reloaded before the module follows the design.
    design.rememberpage();
    design.loadsheets();
    module.followdesign();
    return 1;
}

int TAVIDESIGNCOMMANDS::dsn_notes()
{
    FORM form(module.editor().gethwnd(), "DSN_NOTES", dsn_notes_hlr);
    // The notes handler gets the design's project; only OK answers 1.
    return form.open(DLG_MODAL, LT_VARARGS, getdesign().getproject()) == IDOK;
}
