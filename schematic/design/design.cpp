/*
 * Keeps the design's current sheet and its circuit in step with the design database. selectsheet
 * stores and releases the old sheet, enters the new one (finding or making its circuit) and binds
 * it through syncsheet and the annotator. syncsheet binds every object of the current object list
 * to the database in a mode. It then checks each child-module object, making a new circuit and
 * child sheet when the circuit drawn below no longer matches the name on the object. Walks use
 * database walk queues, either the design's own walkq, which walknextsheet resumes, or a local
 * one; circuits go when no sheet draws them.
 */
#include "schematic/design/design.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "core/files/ramfile.h"
#include "core/text/strutil.h"
#include "framework/documents/applnproject.h"
#include "platform/hulvane/librarypaths.h"
#include "schematic/design/designdefaults.h"
#include "schematic/design/designmessages.h"
#include "schematic/design/libraries.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/device.h"
#include "schematic/objects/object.h"
#include "schematic/objects/styletables.h"

namespace {

// Installed as the symbol finder by the constructor; it finds nothing while no symbol library is
// loaded.
SYMBOL* finddesignsymbol(const char* name)
{
    SYMBOLLIBRARY* symbols = getsymbollibrary();
    return symbols ? symbols->get(name) : nullptr;
}

// Whether a sheet on the path from sheet up to its root draws the circuit.
int drawnabove(SHEET* sheet, uint32_t circuit)
{
    while (sheet) {
        if (sheet->circuit == circuit)
            return 1;
        // A sheet without a module has nothing above it, so the climb stops there without a match.
        if (!sheet->module)
            return 0;
        // A module's parent is the sheet holding it, so each step goes one level up.
        sheet = sheet->module->parent;
    }
    return 0;
}

// Whether the database holds a sheet.
int holdssheets(CDBCORE& cdb)
{
    CDBWALKQ queue;
    return cdb.walkfirstsheet(queue, 1, 1, nullptr) != nullptr;
}

// The circuit name of a child module: its text up to the last '!'.
void childcircuitname(const char* text, char* name)
{
    // name must hold CIRCUITNAMEMAX + 1 characters; null text gives an empty name. "AMP!2" gives
    // "AMP", "A!B!2" gives "A!B", and text without '!' stays whole.
    strnzcpy(name, text ? text : "", CIRCUITNAMEMAX + 1);
    if (char* bang = std::strrchr(name, '!'))
        *bang = 0;
}

} // namespace

DESIGN::DESIGN()
    : devices(std::make_unique<DEVICELIBRARY>(&devicelibraries()))
    , symbols(std::make_unique<SYMBOLLIBRARY>(&symbollibraries()))
    , cdb(createcdb())
{
    // The libraries are installed and the symbol finder set before startup, which may select
    // sheets.
    setloadedlibraries(devices.get(), symbols.get());
    setsymbolfinder(finddesignsymbol);
    startup();
}

DESIGN::~DESIGN()
{
    // The module's current lists and loaded libraries are cleared only while they still point into
    // this design, so those another document installed stay.
    if (getobjectlist() == (curcircuit ? &curcircuit->objects : nullptr))
        setcurrentlists(nullptr, nullptr);
    if (getdevicelibrary() == devices.get())
        setloadedlibraries(nullptr, nullptr);
    releasecdb(cdb);
    circuits.zap();
}

void DESIGN::initdesign(const char* path)
{
    // cleardesign first, then a new database, so nothing points into the old one's sheets.
    cleardesign(path);
    cdb->newdesign();
}

void DESIGN::cleardesign(const char* path)
{
    // The sheet and circuit pointers and the module's current lists are dropped before
    // circuits.zap, so none of them refers to a freed circuit.
    cursheet = nullptr;
    curcircuit = nullptr;
    curmodule = nullptr;
    mastersheet = nullptr;
    defaultcircuit = nullptr;
    rootsheets.clear();
    setcurrentlists(nullptr, nullptr);
    circuits.zap();
    devices->zap();
    symbols->zap();
    modelcache.zap();
    properties.zap();
    simoptions = defaultsimoptions();
    animation = ANIMSETTINGS();
    setdocname(path ? path : "UNTITLED.DSN");
    // The header is that of a new design, stamped with the current time.
    header.initnew(std::time(nullptr));
    resetstyles();
    designdefaults() = DESIGNDEFAULTS();
    // Uses the defaults reset on the line above, not the previous design's.
    currentsheetsize() = { designdefaults().sheetwidth, designdefaults().sheetheight };
    if (APPLNPROJECT* project = getproject())
        project->setscript("PWRRAILS.DAT", "*RAILS\n*BINDINGS\n");
    walkq.clear();
}

void DESIGN::reset()
{
    initdesign(nullptr);
    // The master sheet is made without selecting it; addrootsheet then makes the new root sheet
    // current.
    initmastersheet(0);
    addrootsheet();
}

void DESIGN::startup()
{
    // The module may come up after the project has read its database: the sheets are the project's,
    // waiting for the design the project reads next.
    if (!mastersheet && holdssheets(*cdb))
        cleardesign(nullptr);
    else
        reset();
}

DIDX* DESIGN::getgstyles()
{
    return &graphicstyles();
}

DIDX* DESIGN::gettstyles()
{
    return &textstyles();
}

RLIB_BASE* DESIGN::getlibrary(int which)
{
    switch (which) {
    case 0:
        return getdevicelibrary();
    case 1:
        return getsymbollibrary();
    default:
        return nullptr;
    }
}

CCT_ENTRY* DESIGN::circuitof(SHEET* sheet)
{
    if (CCT_ENTRY* circuit = circuits.find(sheet->circuit))
        return circuit;
    char name[CIRCUITNAMEMAX + 1] = "";
    // The name buffer starts empty, so newcircuit gives the circuit a made name; its number is
    // then replaced by the sheet's, so later finds by number reach it.
    CCT_ENTRY* circuit = circuits.newcircuit(nullptr, name);
    circuit->number = sheet->circuit;
    return circuit;
}

void DESIGN::entersheet(SHEET* sheet)
{
    cursheet = sheet;
    cursheetid = sheet->id;
    curmodule = sheet->module;
    curcircuit = circuitof(sheet);
    RAMFILE empty;
    curcircuit->read(empty, nullptr);
}

void DESIGN::selectsheet(SHEET* sheet)
{
    // A null sheet, or the one already current, changes nothing: no store and no synchronisation.
    if (!sheet || sheet == cursheet)
        return;
    // Putting the current sheet away synchronises it, and a child module whose circuit was renamed
    // meanwhile gets a new child sheet in place of its old one: the sheet asked for may be gone
    // then, and the sheet put away is taken again.
    const uint32_t wanted = sheet->id;
    const uint32_t leaving = cursheet ? cursheet->id : 0;
    releasesheet();
    sheet = cdb->getsheet(wanted);
    if (!sheet)
        sheet = cdb->getsheet(leaving);
    if (!sheet)
        return;
    entersheet(sheet);
    // Entering comes before binding, because bindsheet synchronises the lists the entered circuit
    // provides.
    bindsheet(sheet);
}

void DESIGN::bindsheet(SHEET* sheet)
{
    // Only when the mode 1 synchronisation returns non-zero is the sheet annotated and
    // synchronised again in mode 2; loadsheet runs either way.
    if (syncsheet(1, sheet)) {
        annotator.localannotate(sheet, 1, 1);
        syncsheet(2, sheet);
    }
    cdb->loadsheet(sheet);
}

void DESIGN::forgetsheets()
{
    cursheet = nullptr;
    curmodule = nullptr;
    curcircuit = nullptr;
    mastersheet = nullptr;
    rootsheets.clear();
    walkq.clear();
}

void DESIGN::resumesheets(uint32_t sheetid, const std::function<void()>& fill)
{
    // Pointers are dropped without storing, since they point into the database that was replaced.
    forgetsheets();
    SHEET* sheet = cdb->getsheet(sheetid);
    if (!sheet) {
        // When the sheet is gone, fill is never called and the sheets load as for a new database.
        loadsheets();
        return;
    }
    mastersheet = cdb->getmastersheet();
    cdb->getchildsheets(nullptr, rootsheets);
    entersheet(sheet);
    // fill runs between entering and binding, so the restored objects are in the lists when
    // bindsheet synchronises them.
    fill();
    bindsheet(sheet);
}

void DESIGN::storesheet()
{
    if (!cursheet)
        return;
    // Synchronised in mode 0 before the save, then the current sheet size is recorded on its
    // circuit.
    syncsheet(0, cursheet);
    cdb->savesheet(cursheet, curcircuit->store);
    curcircuit->width = currentsheetsize().width;
    curcircuit->height = currentsheetsize().height;
}

void DESIGN::releasesheet()
{
    if (!cursheet)
        return;
    storesheet();
    // Only the pointers are cleared; the module's current lists are left as they are.
    cursheet = nullptr;
    curmodule = nullptr;
    curcircuit = nullptr;
}

SHEET* DESIGN::walkfirstsheet(int select, int option, int allboards)
{
    walkq.clear();
    // allboards walks the whole database (root null), else only the selected root's board.
    SHEET* sheet = cdb->walkfirstsheet(walkq, option, 1, allboards ? nullptr : cdb->getroot());
    // Remembered so that walknextsheet selects each sheet as the walk reaches it.
    selectwalking = select;
    if (select)
        selectsheet(sheet);
    return sheet;
}

SHEET* DESIGN::walknextsheet()
{
    SHEET* sheet = cdb->walknextsheet(walkq);
    if (selectwalking)
        selectsheet(sheet);
    return sheet;
}

int DESIGN::syncsheet(int mode, SHEET* sheet)
{
    // A null sheet means the current one; with no sheet or no object list the result is 0 and
    // nothing is bound.
    if (!sheet)
        sheet = cursheet;
    OBJECTLIST* list = getobjectlist();
    if (!sheet || !list)
        return 0;
    cdb->beginsyncsheet(sheet, mode);
    // Only items that are OBJECTs are bound; the result is whatever endsyncsheet returns.
    for (BASE* item = list->first(); item; item = item->getnext())
        if (auto* object = dynamic_cast<OBJECT*>(item))
            object->bind(cdb, mode, sheet);
    int result = cdb->endsyncsheet(sheet);
    // A second pass after endsyncsheet: each module object whose module is found on the sheet has
    // its child circuit checked.
    for (BASE* item = list->first(); item; item = item->getnext()) {
        auto* object = dynamic_cast<OBJECT*>(item);
        uint32_t id;
        const char* text = nullptr;
        if (!object || !object->getmoduleinfo(&id, &text))
            continue;
        MODULE* module = cdb->getmodule(sheet, id, 0);
        if (!module)
            continue;
        char name[CIRCUITNAMEMAX + 1];
        childcircuitname(text, name);
        std::vector<SHEET*> children;
        cdb->getchildsheets(module, children);
        if (!children.empty()) {
            CCT_ENTRY* drawn = circuits.find(children[0]->circuit);
            // A first child sheet already drawing the named circuit (case ignored) leaves
            // everything as it is.
            if (drawn && strcasecmp(drawn->name, name) == 0)
                continue;
            // A design stored before made names were written back still names the circuit that
            // would contain itself: the stand-in made for it once stays, now named on the object.
            CCT_ENTRY* named = circuits[name];
            if (named && drawnabove(sheet, named->number)) {
                if (drawn)
                    object->setchildcircuit(drawn->name);
                continue;
            }
        }
        // Copied before newcircuit, which may rewrite the name buffer; a difference means the
        // object's name was not used as it stood.
        const std::string asked = name;
        CCT_ENTRY* circuit = circuits.newcircuit(sheet, name);
        // A made name goes to the object, so that the next synchronisation finds the circuit by it
        // rather than replacing the child sheet, and its drawing, with yet another made circuit.
        if (asked != name)
            object->setchildcircuit(name);
        // The new child sheet is added before the old first child is removed; any further children
        // stay.
        cdb->addsheet(module, circuit->number, nullptr, 0);
        if (!children.empty())
            cdb->removesheet(children[0], 0);
    }
    return result;
}

void DESIGN::syncall(int mode)
{
    CDBWALKQ queue;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 0, 1, nullptr); sheet; sheet = cdb->walknextsheet(queue)) {
        // Only the first pass stores a sheet, the one current on entry; later passes find cursheet
        // cleared. After the loop no sheet is current.
        releasesheet();
        entersheet(sheet);
        syncsheet(mode, sheet);
        cursheet = nullptr;
        curmodule = nullptr;
        curcircuit = nullptr;
    }
}

void DESIGN::selectsheetbyindex(int n, int allboards)
{
    CDBWALKQ queue;
    SHEET* sheet = cdb->walkfirstsheet(queue, 1, 1, allboards ? nullptr : cdb->getroot());
    // n counts from 0: n = 2 walks to the third sheet. Past the end the sheet is null and
    // selectsheet changes nothing.
    for (int i = 0; i < n && sheet; ++i)
        sheet = cdb->walknextsheet(queue);
    selectsheet(sheet);
}

int DESIGN::getsheetindex(SHEET* sheet, int allboards)
{
    if (!sheet)
        sheet = cursheet;
    MODULE* root = nullptr;
    // Without allboards the walk is limited to the sheet's board; when no board is found root
    // stays null and the whole database is walked.
    if (!allboards && sheet)
        if (BOARD* board = cdb->getboard(sheet->module))
            root = board->module;
    CDBWALKQ queue;
    int index = 0;
    // A sheet the walk never reaches gets the number of sheets walked.
    for (SHEET* s = cdb->walkfirstsheet(queue, 1, 1, root); s && s != sheet; s = cdb->walknextsheet(queue))
        ++index;
    return index;
}

int DESIGN::countsheets()
{
    CDBWALKQ queue;
    int count = 0;
    for (SHEET* s = cdb->walkfirstsheet(queue, 0, 1, nullptr); s; s = cdb->walknextsheet(queue))
        ++count;
    return count;
}

void DESIGN::selectrootof(SHEET* sheet)
{
    BOARD* board = sheet ? cdb->getboard(sheet->module) : nullptr;
    // Only a board other than the selected root is selected, and the database refreshed.
    if (board && board->module != cdb->getroot()) {
        cdb->selectroot(board->module);
        cdb->refresh(1);
    }
}

void DESIGN::rememberpage()
{
    MODULE* root = cdb->getroot();
    // Stored on the selected root's board, where loadsheets reads it back through currentboard.
    if (root && root->board && cursheet)
        root->board->lastsheet = cursheet->id;
}

void DESIGN::initmastersheet(int select)
{
    if (!defaultcircuit) {
        // Found by name, else made; the name is copied into a buffer first because newcircuit may
        // rewrite it.
        defaultcircuit = circuits[DEFAULTCIRCUIT];
        if (!defaultcircuit) {
            char name[CIRCUITNAMEMAX + 1];
            strnzcpy(name, DEFAULTCIRCUIT, sizeof name);
            defaultcircuit = circuits.newcircuit(nullptr, name);
        }
    }
    if (!mastersheet)
        mastersheet = cdb->getmastersheet();
    // The database's own master sheet wins; one is added with no module only when it has none.
    if (!mastersheet)
        mastersheet = cdb->addsheet(nullptr, defaultcircuit->number, MASTERSHEETNAME, 0);
    BOX old;
    BOX now;
    defaultcircuit->objects.update(old, now);
    if (select)
        selectsheet(mastersheet);
}

void DESIGN::addrootsheet()
{
    char name[CIRCUITNAMEMAX + 1] = "";
    CCT_ENTRY* circuit = circuits.newcircuit(nullptr, name);
    SHEET* sheet = cdb->addrootsheet(circuit->number, nullptr, 0);
    // loadsheets rebuilds the root list including the new sheet, then the new sheet is selected
    // over whatever loadsheets chose.
    loadsheets();
    selectsheet(sheet);
}

int DESIGN::loadsheets()
{
    rootsheets.clear();
    cdb->getchildsheets(nullptr, rootsheets);
    mastersheet = cdb->getmastersheet();
    // Counted before any root sheet is added, so it is 0 when loadsheets had to make one.
    int found = static_cast<int>(rootsheets.size());
    if (rootsheets.empty()) {
        addrootsheet();
        return found;
    }
    BOARD* board = cdb->currentboard();
    // A lastsheet of 0 means none was remembered.
    SHEET* last = board && board->lastsheet ? cdb->getsheet(board->lastsheet) : nullptr;
    selectsheet(last ? last : rootsheets.front());
    return found;
}

bool DESIGN::canremoverootsheet() const
{
    std::vector<MODULE*> roots;
    cdb->getrootmodules(roots);
    // The current sheet must be in the root list, and another root sheet or another board must
    // remain.
    return cursheet && std::find(rootsheets.begin(), rootsheets.end(), cursheet) != rootsheets.end()
        && (rootsheets.size() > 1 || roots.size() > 1);
}

int DESIGN::removerootsheet()
{
    if (!canremoverootsheet())
        return 0;
    std::vector<MODULE*> roots;
    cdb->getrootmodules(roots);
    auto at = std::find(rootsheets.begin(), rootsheets.end(), cursheet);
    SHEET* sheet = cursheet;
    MODULE* module = curmodule;
    uint32_t circuit = sheet->circuit;
    releasesheet();
    // The board's last root sheet takes its module with it; canremoverootsheet ensured another
    // root module exists, the first of which is selected.
    if (rootsheets.size() < 2) {
        cdb->removemodule(module, 0);
        roots.erase(std::find(roots.begin(), roots.end(), module));
        cdb->selectroot(roots.front());
        cdb->refresh(1);
        loadsheets();
    } else {
        cdb->removesheet(sheet, 0);
        rootsheets.erase(at);
        selectsheet(rootsheets.front());
    }
    // A circuit another sheet still draws stays.
    CDBWALKQ queue;
    int drawn = 0;
    for (SHEET* s = cdb->walkfirstsheet(queue, 1, 1, nullptr); s && !drawn; s = cdb->walknextsheet(queue))
        drawn = s->circuit == circuit;
    if (!drawn)
        if (CCT_ENTRY* entry = circuits.find(circuit))
            delete circuits.remove(entry);
    return 1;
}

void DESIGN::gotochildsheet(OBJECT* object)
{
    uint32_t id;
    const char* text;
    // The sheet's child sheets as a synchronisation leaves them, which selecting one begins with.
    syncsheet(0, nullptr);
    MODULE* module = object && cursheet && object->getmoduleinfo(&id, &text) ? cdb->getmodule(cursheet, id, 0) : nullptr;
    std::vector<SHEET*> children;
    if (module)
        cdb->getchildsheets(module, children);
    if (children.empty())
        reportfault(MSG_NOCHILDSHEET.id, "%s", MSG_NOCHILDSHEET.text);
    else
        selectsheet(children.front());
}

void DESIGN::gotoparentsheet()
{
    // Without a current module or parent the user is told the sheet is at the root; nothing is
    // selected.
    if (curmodule && curmodule->parent)
        selectsheet(curmodule->parent);
    else
        reportfault(MSG_ATROOT.id, "%s", MSG_ATROOT.text);
}

int DESIGN::gotoelement(const char* name)
{
    // The current module is searched first, then every other module in walk order; the first match
    // is selected, and 0 means nothing changed.
    if (ELEMENT* element = cdb->findelement(curmodule, name)) {
        selectsheet(element->sheet);
        return 1;
    }
    CDBWALKQ queue;
    for (MODULE* module = cdb->walkfirstmodule(queue, nullptr, 1); module; module = cdb->walknextmodule(queue)) {
        if (module == curmodule)
            continue;
        if (ELEMENT* element = cdb->findelement(module, name)) {
            selectsheet(element->sheet);
            return 1;
        }
    }
    return 0;
}

const char* DESIGN::getsheetname(SHEET* sheet)
{
    const char* title = sheet->title.c_str();
    while (*title == ' ')
        ++title;
    char text[300];
    // Leading spaces are skipped; an empty title or one starting with '?' falls through to a made
    // name.
    if (*title && *title != '?')
        namebuffer = title;
    else if (!sheet->module)
        namebuffer = MASTERSHEETNAME;
    else if (!sheet->module->parent && !sheet->module->child) {
        // A module with neither parent nor child gets its index among its board's sheets, e.g.
        // "Root sheet 0".
        std::snprintf(text, sizeof text, "Root sheet %d", getsheetindex(sheet, 0));
        namebuffer = text;
    } else if (sheet->module->name.compare(0, 7, "SUBSHEE") == 0) {
        std::snprintf(text, sizeof text, "<Un-named Child Sheet>:%d\n", sheet->instance);
        namebuffer = text;
    } else {
        // The module name is cut at 255 characters to keep the text within its buffer.
        std::snprintf(text, sizeof text, "%.255s:%d\n", sheet->module->name.c_str(), sheet->instance);
        namebuffer = text;
    }
    return namebuffer.c_str();
}

void DESIGN::getsheetlist(MODULE* module, std::vector<std::string>& names, std::vector<SHEET*>& sheets, int& current)
{
    // Held by id: selecting the sheets below may replace a child sheet.
    const uint32_t entryid = cursheet ? cursheet->id : 0;
    // With a module, every sheet of the current board is selected in turn, so child sheets are
    // synchronised before listing; the last is then released.
    if (module) {
        CDBWALKQ queue;
        for (SHEET* s = cdb->walkfirstsheet(queue, 0, 1, cdb->getroot()); s; s = cdb->walknextsheet(queue))
            selectsheet(s);
        releasesheet();
    }
    current = -1;
    // A module's list goes down through its child sheets, each after its parent, so that its
    // depth bytes make a tree.
    CDBWALKQ queue;
    for (SHEET* s = cdb->walkfirstsheet(queue, 0, module != nullptr, module ? module : cdb->getroot()); s;
         s = cdb->walknextsheet(queue)) {
        // Without a module only root sheets are listed: the master sheet, sheets without a module
        // and child sheets are skipped.
        if (!module && (s == mastersheet || !s->module || s->module->parent))
            continue;
        std::string name = getsheetname(s);
        // A depth of 2 puts the byte 2 before the name.
        if (module)
            name.insert(name.begin(), static_cast<char>(cdb->getmoduledepth(s->module)));
        if (s->id == entryid)
            current = static_cast<int>(sheets.size());
        names.push_back(name);
        sheets.push_back(s);
    }
    // Reselected by id; if the sheet is gone, selectsheet gets null and no sheet stays current
    // after the release above.
    selectsheet(cdb->getsheet(entryid));
}

CCT_ENTRY* DESIGN::findcct(uint32_t sheetid)
{
    SHEET* sheet = cdb->getsheet(sheetid);
    return sheet ? circuits.find(sheet->circuit) : nullptr;
}

void DESIGN::tidycircuits()
{
    // Mark and sweep: circuits drawn by a walked sheet are marked, the rest deleted, except the
    // current circuit.
    for (CCT_ENTRY* circuit : circuits)
        circuit->inuse = 0;
    CDBWALKQ queue;
    for (SHEET* s = cdb->walkfirstsheet(queue, 1, 1, nullptr); s; s = cdb->walknextsheet(queue))
        if (CCT_ENTRY* circuit = circuits.find(s->circuit))
            circuit->inuse = 1;
    // Removed from the end, so removing by index skips no entry.
    for (int i = circuits.count - 1; i >= 0; --i)
        if (!circuits.ptr(i)->inuse && circuits.ptr(i) != curcircuit)
            delete circuits.remove(i);
    cdb->killorphans();
}

void DESIGN::setsheetsize(int32_t width, int32_t height)
{
    for (CCT_ENTRY* circuit : circuits) {
        // Circuits named DEFAULTCIRCUIT (case ignored) keep their size; the current circuit's new
        // size also becomes the current sheet size.
        if (strcasecmp(circuit->name, DEFAULTCIRCUIT) == 0)
            continue;
        circuit->width = width;
        circuit->height = height;
        if (circuit == curcircuit)
            currentsheetsize() = { width, height };
    }
}

int DESIGN::samesheetsize()
{
    // The default circuit is compared too, so this gives 0 while its size differs from the current
    // one's.
    for (CCT_ENTRY* circuit : circuits)
        if (circuit != curcircuit && (circuit->width != currentsheetsize().width || circuit->height != currentsheetsize().height))
            return 0;
    return 1;
}

void DESIGN::setmastersheet(int on)
{
    // On makes the master sheet if missing and selects it; off with no root sheets does nothing.
    if (on)
        initmastersheet(1);
    else if (!rootsheets.empty())
        selectsheet(rootsheets.front());
}

BOX DESIGN::getsheetbox() const
{
    const SHEETSIZE& size = currentsheetsize();
    // Integer halves: a width of 25400000 spans -12700000 to 12700000, while an odd width of 5
    // spans only -2 to 2.
    return BOX(-size.width / 2, -size.height / 2, size.width / 2, size.height / 2);
}

DESIGN& getdesign()
{
    // The design's graphs leave the list of graphs as they go: the list is made first, so that it
    // is destroyed after the design, at exit and when the module is unloaded.
    graphlist();
    // Made on the first call, after graphlist above.
    static DESIGN design;
    return design;
}
