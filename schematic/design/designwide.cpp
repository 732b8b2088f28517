// Operations over every sheet of the design: replacing a library device or symbol everywhere,
// purging the library of what no object uses, collecting what is used, clearing tags, applying the
// property tool, annotating, and listing named objects (also with their grid references). Each
// leaves the sheet current on entry current again.

#include <cstring>
#include <string>

#include "core/text/strutil.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/kelmar/proptool.h"
#include "schematic/design/design.h"
#include "schematic/design/gridref.h"
#include "schematic/objects/device.h"
#include "schematic/objects/object.h"

namespace {

// Names in square brackets are script entries of the library, not devices drawn from symbols.
bool bracketed(const char* name)
{
    // A null name is not bracketed.
    return name && name[0] == '[';
}

std::string clipped(const char* text)
{
    // A null text gives the empty string; text longer than NAMEDOBJECTTEXTMAX characters keeps
    // only its first NAMEDOBJECTTEXTMAX, and shorter text is returned whole.
    return std::string(text ? text : "").substr(0, NAMEDOBJECTTEXTMAX);
}

} // namespace

// Walks every sheet, swapping old for now in each object and following its wires again, then
// leaves now in the library and tidies the circuits. ITEM is the library's entry type, DEVICE or
// SYMBOL in the callers below.
template <class ITEM> void DESIGN::replaceeverywhere(RLIB_BASE& library, ITEM* old, ITEM* now)
{
    SHEET* remembered = cursheet;
    // The entry sheet is released before the walk and selected again only after tidycircuits.
    releasesheet();
    CDBWALKQ queue;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 1, 1, nullptr); sheet; sheet = cdb->walknextsheet(queue)) {
        // Loading the sheet finds its objects' entry by name: the old one until they are given the new.
        library.add(old);
        selectsheet(sheet);
        curcircuit->inuse = 1;
        for (BASE* item = curcircuit->objects.first(); item; item = item->getnext())
            if (auto* object = dynamic_cast<OBJECT*>(item)) {
                object->replace(old, now);
                // The boxes start void and are not read after the call.
                BOX before = VOIDBOX;
                BOX after = VOIDBOX;
                object->update(before, after);
            }
        // Wires are followed again over the whole sheet box only once every object on the sheet
        // holds the new entry.
        curcircuit->wires.followwires(nullptr, nullptr, getsheetbox());
        // The new entry goes back after each sheet; the next iteration puts the old one in again
        // before its sheet is selected.
        library.add(now);
    }
    // The new entry is the library's even when no sheet was walked; the old one the caller's.
    library.add(now);
    tidycircuits();
    selectsheet(remembered);
}

void DESIGN::replacedevice(DEVICE* old, DEVICE* now)
{
    // The database's entry is replaced before the sheets are walked.
    cdb->replacedevice(old, now);
    replaceeverywhere(*devices, old, now);
}

void DESIGN::replacesymbol(SYMBOL* old, SYMBOL* now)
{
    // Every library device whose name is not bracketed has its references to the old symbol
    // replaced before the sheets' objects do.
    for (int i = 0; i < devices->count; ++i)
        if (auto* device = static_cast<DEVICE*>(devices->ptr(i)); !bracketed(device->name))
            device->replacesymbol(old, now);
    replaceeverywhere(*symbols, old, now);
}

// Keeps in the device and symbol tables only the entries used by objects that touch their sheet;
// with keepall nonzero, also every library device whose name does not start with '$'.
void DESIGN::purgelibrary(int keepall)
{
    // The names point into the entries and styles: the indexes own nothing.
    DIDX useddevices(0, DIDX::KEEPOLD);
    DIDX usedsymbols(0, DIDX::KEEPOLD);
    DIDX usedgstyles(0, DIDX::KEEPOLD);
    DIDX usedtstyles(0, DIDX::KEEPOLD);
    SHEET* remembered = cursheet;
    releasesheet();
    CDBWALKQ queue;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 1, 1, nullptr); sheet; sheet = cdb->walknextsheet(queue)) {
        selectsheet(sheet);
        const BOX sheetbox = getsheetbox();
        BASE* next = nullptr;
        for (BASE* item = curcircuit->objects.first(); item; item = next) {
            // The next item is taken first because this one may be deleted below.
            next = item->getnext();
            auto* object = dynamic_cast<OBJECT*>(item);
            if (!object)
                continue;
            // An object whose whole area lies off the sheet box is detached and deleted rather
            // than counted, so entries used only by it are purged too.
            if (object->getarea(static_cast<AREACODES>(AREA_ALL)).intersects(sheetbox)) {
                object->usedlist(useddevices, usedsymbols, usedgstyles, usedtstyles);
            } else {
                object->unlink(UNLINK_DETACH);
                delete object;
            }
        }
        curcircuit->inuse = 1;
    }
    if (keepall)
        for (int i = 0; i < devices->count; ++i) {
            auto* device = static_cast<DEVICE*>(devices->ptr(i));
            // A '$' device stays only when some object on a sheet used it.
            if (device->name[0] == '$')
                continue;
            // A bracketed entry is kept by its name alone, the name serving as both key and value;
            // other devices add themselves with their symbols and graphic styles.
            if (bracketed(device->name))
                useddevices.add(device->name, device->name);
            else
                device->usedlist(useddevices, usedsymbols, usedgstyles);
        }
    // Each table is trimmed to the entries named in its index.
    devices->tidy(useddevices);
    symbols->tidy(usedsymbols);
    tidycircuits();
    selectsheet(remembered);
}

// Adds to the caller's indexes without clearing them, from the circuits already held, without
// walking or selecting sheets.
void DESIGN::usedlist(DIDX& useddevices, DIDX& usedsymbols, DIDX& gstyles, DIDX& tstyles)
{
    for (CCT_ENTRY* circuit : circuits)
        for (BASE* item = circuit->objects.first(); item; item = item->getnext())
            if (auto* object = dynamic_cast<OBJECT*>(item))
                object->usedlist(useddevices, usedsymbols, gstyles, tstyles);
}

void DESIGN::cleartags()
{
    // Tags are cleared in the database and in both the object and wire lists of every held
    // circuit.
    cdb->cleartags();
    for (CCT_ENTRY* circuit : circuits) {
        circuit->objects.untagall();
        circuit->wires.untagall();
    }
}

// allsheets zero touches only the current sheet; all nonzero assigns every item, otherwise only
// tagged ones. A null object list assigns nothing.
void DESIGN::assignobjects(PROPTOOL& tool, int allsheets, int all)
{
    auto assignsheet = [&] {
        OBJECTLIST* list = getobjectlist();
        for (BASE* item = list ? list->first() : nullptr; item; item = item->getnext())
            if (all || item->istagged())
                item->assign(tool, nullptr);
    };
    if (!allsheets) {
        assignsheet();
        return;
    }
    SHEET* remembered = cursheet;
    CDBWALKQ queue;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 0, 1, nullptr); sheet; sheet = cdb->walknextsheet(queue)) {
        selectsheet(sheet);
        assignsheet();
        // Each sheet is released as soon as its items are assigned.
        releasesheet();
    }
    selectsheet(remembered);
}

std::vector<ANNOTATOR::RENAMED> DESIGN::annotate(int scope, int mode, int start)
{
    // The start number is stored on the current sheet only when it is the master sheet or its
    // module has a parent.
    if (cursheet && (cursheet == mastersheet || (curmodule && curmodule->parent)))
        cursheet->anninit = start;
    std::vector<ANNOTATOR::RENAMED> renamed;
    // Scope 0 annotates the whole design from the root, 1 the current module, 2 the current sheet
    // alone; any other scope annotates nothing and returns an empty list.
    switch (scope) {
    case 0:
        renamed = annotator.globalannotate(cdb->getroot(), mode, start);
        break;
    case 1:
        renamed = annotator.globalannotate(curmodule, mode, start);
        break;
    case 2:
        renamed = annotator.localannotate(cursheet, mode, start);
        break;
    default:
        break;
    }
    // The current sheet is loaded again whatever the scope.
    cdb->loadsheet(cursheet);
    return renamed;
}

void DESIGN::annotateobjects(const std::vector<OBJECT*>& objects, int mode)
{
    for (OBJECT* object : objects)
        annotateobject(object, mode);
}

// Appends to the list without clearing it. The name is the first of REF, NAME, NET and PROBENAME
// the object has: with REF present but empty and NAME "X", the name is empty and NAME is not
// consulted, so the object is listed only when includeempty is nonzero.
void DESIGN::collectnamedobjects(std::vector<NAMEDOBJECT>& list, int includeempty)
{
    SHEET* remembered = cursheet;
    CDBWALKQ queue;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 0, 1, cdb->getroot()); sheet; sheet = cdb->walknextsheet(queue)) {
        selectsheet(sheet);
        for (BASE* item = curcircuit->objects.first(); item; item = item->getnext()) {
            auto* object = dynamic_cast<OBJECT*>(item);
            if (!object)
                continue;
            const char* name = nullptr;
            for (const char* key : { "REF", "NAME", "NET", "PROBENAME" })
                if ((name = object->getprop(key)))
                    break;
            if (!name || (!*name && !includeempty))
                continue;
            list.push_back(namedobject(sheet, object, name));
        }
    }
    selectsheet(remembered);
}

NAMEDOBJECT DESIGN::namedobject(SHEET* sheet, OBJECT* object, const char* name) const
{
    // The element is looked up by the object's id; the name and VAL are clipped, so a missing VAL
    // gives the empty string.
    return { sheet, cdb->getelement(object->getelementid()), object, clipped(name), clipped(object->getprop("VAL")),
        object->istagged() };
}

int DESIGN::collectreportitems(std::vector<REPORTITEM>& list)
{
    SHEET* remembered = cursheet;
    // The frame usually stands on the master sheet, behind every sheet of its size.
    GRIDREFTABLE background;
    selectsheet(mastersheet);
    // With no circuit on the master sheet the background table stays empty.
    if (curcircuit)
        background.build(curcircuit->objects);
    int accepted = 0;
    CDBWALKQ queue;
    for (SHEET* sheet = cdb->walkfirstsheet(queue, 0, 1, cdb->getroot()); sheet; sheet = cdb->walknextsheet(queue)) {
        selectsheet(sheet);
        GRIDREFTABLE own;
        own.build(curcircuit->objects);
        // A sheet's own markers win; without them the master sheet's are used, and a sheet with
        // neither is skipped.
        const GRIDREFTABLE& grid = own.isusable() ? own : background;
        if (!grid.isusable())
            continue;
        // The result is 1 once any sheet had a usable grid, even if that sheet listed nothing.
        accepted = 1;
        for (BASE* item = curcircuit->objects.first(); item; item = item->getnext()) {
            auto* object = dynamic_cast<OBJECT*>(item);
            if (!object)
                continue;
            // REF names the object; without REF, a NET counts only when it contains a colon, so
            // "A:3" is listed and "GND" is not. A present but empty REF skips the object.
            const char* name = object->getprop("REF");
            if (!name) {
                name = object->getprop("NET");
                if (name && !std::strchr(name, ':'))
                    name = nullptr;
            }
            if (!name || !*name)
                continue;
            // Row and column are the bands holding the body's centre, -1 on an axis where it lies
            // outside every band.
            const POINT centre = object->getarea(static_cast<AREACODES>(AREA_BODY)).centre();
            list.push_back({ namedobject(sheet, object, name), grid.row(centre.y), grid.column(centre.x) });
        }
    }
    selectsheet(remembered);
    return accepted;
}
