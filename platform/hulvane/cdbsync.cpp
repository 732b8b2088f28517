// The design database's elements and parts: binding drawn objects to them, the parts their names
// give, and the renames that annotation and the component dialog make.

#include "core/text/ascii.h"
#include "core/text/proptext.h"
#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/refname.h"

#include <algorithm>

namespace {

// Puts the sheet's id in the high 32 bits and the object id in the low 32, so the same object id
// on two sheets gives two keys: sheet 3, object 7 gives 0x0000000300000007.
uint64_t objectkey(const SHEET* sheet, uint32_t objectid)
{
    return uint64_t { sheet->id } << 32 | objectid;
}

} // namespace

// The new part gets a fresh id, the given scope and the element as its only member, and the
// element points back to it. It has no name and is not indexed, so no lookup by name finds it.
PART* CDBCORE::newpart(ELEMENT* element, uint32_t scope)
{
    auto part = std::make_unique<PART>();
    part->id = newid();
    part->scope = scope;
    part->elements.push_back(element);
    element->part = part.get();
    return parts.emplace(part->id, std::move(part)).first->second.get();
}

// Overwrites whatever part was indexed under the same scope and name.
void CDBCORE::indexpart(PART* part)
{
    partsbyname[partkey(part->scope, part->name)] = part;
}

// True only when the name is annotated and the index entry for that scope and name is this very
// part. A part whose name another part has claimed in the index counts as not indexed.
bool CDBCORE::isindexed(const PART* part) const
{
    if (!isannotated(part->name))
        return false;
    const auto at = partsbyname.find(partkey(part->scope, part->name));
    return at != partsbyname.end() && at->second == part;
}

// Erases only this part's own entry, so an entry another part holds under the same key stays.
void CDBCORE::unindexpart(PART* part)
{
    if (isindexed(part))
        partsbyname.erase(partkey(part->scope, part->name));
}

// When the last element leaves, the part is unindexed and destroyed, and any pointer to it is left
// dangling. The element's link is cleared before that.
void CDBCORE::detach(ELEMENT* element)
{
    PART* part = element->part;
    if (!part)
        return;
    element->part = nullptr;
    std::erase(part->elements, element);
    if (!part->elements.empty())
        return;
    unindexpart(part);
    parts.erase(part->id);
}

// Gives the element an unnamed, unindexed part of its own. It copies the old part's value, device,
// package, properties and flags, but not its name or id. It does nothing when the element is
// already alone in an unindexed part.
void CDBCORE::detachkeeping(ELEMENT* element)
{
    PART* old = element->part;
    if (old && old->elements.size() == 1 && !isindexed(old))
        return;
    PART* own = newpart(element, scopeof(element->sheet));
    if (old) {
        own->value = old->value;
        own->device = old->device;
        own->package = old->package;
        own->props = old->props;
        own->variants = old->variants;
        own->nopackage = old->nopackage;
        own->notfitted = old->notfitted;
        own->packaging = old->packaging;
        std::erase(old->elements, element);
        if (old->elements.empty()) {
            unindexpart(old);
            parts.erase(old->id);
        }
    }
}

// An unannotated element is placed when it is alone in an unindexed part. An annotated one is
// placed when its part is indexed, in its sheet's scope, and named like the text before ':' under
// upperkey. For example, "U1:A" is placed in an indexed part "u1" of the same scope.
bool CDBCORE::isplaced(const ELEMENT* element) const
{
    const PART* part = element->part;
    if (!part)
        return false;
    if (!isannotated(element->name))
        return part->elements.size() == 1 && !isindexed(part);
    return isindexed(part) && part->scope == scopeof(element->sheet)
        && upperkey(part->name) == upperkey(partof(element->name));
}

// Needs element->part to be set. When no part of that name exists in the scope, the element's own
// part takes the name and is indexed. Otherwise the element joins the existing part unless its
// place is taken (a second "U1:A") or the devices differ. Joining destroys its own part if that
// part is left empty.
int CDBCORE::place(ELEMENT* element, ICDBELEMENT* object)
{
    if (!isannotated(element->name))
        return 1;
    PART* own = element->part;
    const uint32_t scope = scopeof(element->sheet);
    const auto at = partsbyname.find(partkey(scope, partof(element->name)));
    if (at == partsbyname.end()) {
        own->name = partof(element->name);
        own->scope = scope;
        indexpart(own);
        return 1;
    }
    PART* part = at->second;
    if (part == own)
        return 1;
    const std::string placename = placeof(element->name);
    for (const ELEMENT* other : part->elements)
        if (placeof(other->name) == placename)
            return 0;
    // With a bound object, the object decides. Without one, device names match case-insensitively,
    // and an empty name on either side matches anything.
    const bool samedevice = object ? object->matchespart(part) != 0
                                   : part->device.empty() || own->device.empty()
            || asciicasecmp(part->device.c_str(), own->device.c_str()) == 0;
    if (!samedevice)
        return 0;
    detach(element);
    part->elements.push_back(element);
    element->part = part;
    return 1;
}

// Sets pending when no object is bound, so the next bind loads the new name into the object.
void CDBCORE::unannotate(ELEMENT* element)
{
    element->name = unannotatedname(element->name);
    detachkeeping(element);
    if (!element->object)
        element->pending = 1;
    modified = 1;
}

// On a clash in place, the new name is dropped for its unannotated form rather than left pointing
// at another element's place.
void CDBCORE::setelementname(ELEMENT* element, const std::string& newname)
{
    if (element->name == newname && isplaced(element))
        return;
    detachkeeping(element);
    element->name = newname;
    if (!place(element, nullptr))
        unannotate(element);
    if (!element->object)
        element->pending = 1;
    modified = 1;
}

// Clears the bookkeeping of one synchronisation; called with null and 0 to end it.
void CDBCORE::beginsyncsheet(SHEET* sheet, int mode)
{
    syncsheet = sheet;
    syncmode = mode;
    boundelements.clear();
    boundmodules.clear();
    bound.clear();
    fresh.clear();
}

// Switching to another sheet restarts synchronisation in the same mode and forgets the bindings
// made so far. A new element keeps the object id as its record id unless another element or module
// already uses that id. In that case it gets a fresh record id, as when one circuit is drawn on
// several sheets.
ELEMENT* CDBCORE::bindelement(SHEET* sheet, uint32_t* id, ICDBELEMENT* object)
{
    if (!sheet || !id || !object)
        return nullptr;
    if (sheet != syncsheet)
        beginsyncsheet(sheet, syncmode);
    uint32_t objectid = *id;
    ELEMENT* element = objectid ? getelement(objectid, sheet) : nullptr;
    if (!element) {
        // A pasted object's identifier that an element elsewhere holds is replaced.
        if (!objectid || (syncmode == 4 && elements.count(objectid)))
            *id = objectid = newid();
        noteid(objectid);
        auto made = std::make_unique<ELEMENT>();
        made->id = elements.count(objectid) || modules.count(objectid) ? newid() : objectid;
        made->objectid = objectid;
        made->sheet = sheet;
        element = elements.emplace(made->id, std::move(made)).first->second.get();
        elementsbyobject[objectkey(sheet, objectid)] = element;
        newpart(element, scopeof(sheet));
        fresh.insert(element);
        modified = 1;
    } else if (bound.count(element)) {
        // Another object of the sheet holds it already (a copy): this one gets a new element.
        *id = 0;
        // With *id cleared, the second call always takes the new-element branch, so it recurses
        // only once.
        return bindelement(sheet, id, object);
    }
    bound.insert(element);
    element->object = object;
    boundelements.push_back(element);
    return element;
}

// A module already bound in this pass is treated as missing, so a copied object gets its own
// module. A fresh id replaces a zero id, one already keyed on the sheet, or in mode 4 any id in
// use.
MODULE* CDBCORE::bindmodule(SHEET* sheet, uint32_t* id, ICDBMODULE* object)
{
    if (!sheet || !id || !object)
        return nullptr;
    if (sheet != syncsheet)
        beginsyncsheet(sheet, syncmode);
    MODULE* module = *id ? getmodule(sheet, *id, 0) : nullptr;
    if (module && bound.count(module))
        module = nullptr;
    if (!module) {
        if (!*id || modulesbyobject.count(objectkey(sheet, *id)) || (syncmode == 4 && modules.count(*id)))
            *id = newid();
        module = newmodule(sheet, *id);
        modified = 1;
    }
    bound.insert(module);
    module->object = object;
    boundmodules.push_back(module);
    return module;
}

// Needs a bound object. Pending changes are loaded into the object first; otherwise storeelement
// would overwrite them with the object's stale state.
void CDBCORE::storeobject(ELEMENT* element, int keepname, int& due)
{
    ICDBELEMENT* object = element->object;
    if (element->pending)
        loadobject(element);
    const std::string oldname = element->name;
    if (object->storeelement(element))
        modified = 1;
    if (keepname)
        element->name = oldname;
    element->devicename = element->device ? element->device->getdevicename() : "";
    // On a clash the object resets its reference, and detachkeeping runs again so the element
    // leaves the part it clashed with under its reset name.
    if (!isplaced(element)) {
        detachkeeping(element);
        if (!place(element, object)) {
            object->unannotate(element);
            detachkeeping(element);
        }
        modified = 1;
    }
    if (object->storepart(element->part))
        modified = 1;
    char text[CDBNAMESIZE] = "";
    int count = 1;
    element->annotatable = object->getannotinfo(text, &count) ? 1 : 0;
    // Terminates the name even when the object filled all CDBNAMESIZE bytes.
    text[CDBNAMESIZE - 1] = '\0';
    element->annotname = text;
    element->annotcount = count;
    // due reports an element that takes part in annotation but still has no annotated name.
    if (element->annotatable && !isannotated(element->name))
        due = 1;
}

void CDBCORE::loadobject(ELEMENT* element)
{
    element->object->loadelement(element);
    if (element->part)
        element->object->loadpart(element->part);
    element->pending = 0;
}

// Returns 0 when the sheet is not the one being synchronised. Elements and modules from the last
// synchronisation that were not bound again are dropped. The sheet's lists then take the order of
// binding. In modes 1 and 2, names already known are kept against the object's; new elements take
// theirs.
int CDBCORE::endsyncsheet(SHEET* sheet)
{
    if (!sheet || sheet != syncsheet)
        return 0;
    for (ELEMENT* element : sheet->elements)
        if (!bound.count(element)) {
            dropelement(element);
            modified = 1;
        }
    sheet->elements = boundelements;
    for (MODULE* module : sheet->children)
        if (!bound.count(module)) {
            dropmodule(module);
            modified = 1;
        }
    sheet->children = boundmodules;
    int due = 0;
    const int keepnames = syncmode == 1 || syncmode == 2;
    for (ELEMENT* element : boundelements)
        storeobject(element, keepnames && !fresh.count(element), due);
    for (MODULE* module : boundmodules)
        module->child = module->object->storemodule(module);
    beginsyncsheet(nullptr, 0);
    return due;
}

// With storeflag set, each bound object is stored first. Either way, every object is unbound, and
// the due result is discarded.
void CDBCORE::savesheet(SHEET* sheet, int storeflag)
{
    if (!sheet)
        return;
    int due = 0;
    for (ELEMENT* element : sheet->elements) {
        if (storeflag && element->object)
            storeobject(element, 0, due);
        element->object = nullptr;
    }
    for (MODULE* module : sheet->children) {
        if (storeflag && module->object)
            module->child = module->object->storemodule(module);
        module->object = nullptr;
    }
}

void CDBCORE::loadsheet(SHEET* sheet)
{
    if (!sheet)
        return;
    for (ELEMENT* element : sheet->elements)
        if (element->object)
            loadobject(element);
    for (MODULE* module : sheet->children)
        if (module->object)
            module->object->setmodule(module);
}

// Pushes each record bound in this pass into its object. Returns 1 when no binding had to make a
// new element, meaning every object found its record.
int CDBCORE::endrebind()
{
    for (ELEMENT* element : boundelements)
        loadobject(element);
    for (MODULE* module : boundmodules)
        module->object->setmodule(module);
    const int found = fresh.empty();
    beginsyncsheet(nullptr, 0);
    return found;
}

// A nonzero flag counts as 1, so repeating the current setting does nothing. All elements first
// leave their parts, so scopeof's new scope applies, and only then are they placed again. Sorting
// by id decides clashes: with two R1s meeting in one count, the lower id keeps R1 and the other is
// unannotated.
void CDBCORE::setlocalids(BOARD* board, int flag)
{
    if (!board || board->localids == (flag ? 1 : 0))
        return;
    board->localids = flag ? 1 : 0;
    // Every part of the board moves to the other count; one that meets a part of its name there
    // loses its annotation.
    std::vector<ELEMENT*> moved;
    for (auto& [id, element] : elements)
        if (boardof(element->sheet) == board)
            moved.push_back(element.get());
    std::sort(moved.begin(), moved.end(), [](const ELEMENT* a, const ELEMENT* b) { return a->id < b->id; });
    for (ELEMENT* element : moved)
        detachkeeping(element);
    for (ELEMENT* element : moved)
        if (!place(element, nullptr))
            unannotate(element);
    modified = 1;
}

// Swaps with the element that already holds the part and place text names. That holder is detached
// first so the place is free. The holder then takes the old name, or its own unannotated form when
// the old name was not annotated. For example, U1:A renamed to U2:B held by X makes X U1:A.
int CDBCORE::rebindelement(ELEMENT* element, const char* text)
{
    if (!element || !text || !isannotated(text))
        return 0;
    const std::string oldname = element->name;
    ELEMENT* holder = nullptr;
    if (PART* part = findpart(element->sheet, partof(text).c_str()))
        for (ELEMENT* other : part->elements)
            if (placeof(other->name) == placeof(text))
                holder = other;
    if (holder == element)
        return 1;
    if (holder)
        detachkeeping(holder);
    setelementname(element, text);
    if (holder)
        setelementname(holder, isannotated(oldname) ? oldname : unannotatedname(holder->name));
    return 1;
}

int CDBCORE::renamepart(PART* part, const char* text)
{
    if (!part || !text || !isannotated(text) || std::string(text).find(':') != std::string::npos)
        return 0;
    const PART* other = findpart(part->elements.empty() ? nullptr : part->elements.front()->sheet, text);
    if (other && other != part) {
        // Copied because unannotate removes each element from other->elements while the loop runs.
        const std::vector<ELEMENT*> losing = other->elements;
        for (ELEMENT* element : losing)
            unannotate(element);
    }
    unindexpart(part);
    part->name = text;
    indexpart(part);
    // Each element keeps its place after ':', so renaming U3 to U7 turns "U3:B" into "U7:B" and
    // "U3" into "U7".
    for (ELEMENT* element : part->elements) {
        const size_t colon = element->name.find(':');
        element->name = part->name + (colon == std::string::npos ? std::string() : element->name.substr(colon));
        if (!element->object)
            element->pending = 1;
    }
    modified = 1;
    return 1;
}

// Returns 0 for an empty property name. The property is written into both the element's and its
// part's property text; flags are passed on as 16 bits.
int CDBCORE::setelementproperty(ELEMENT* element, const char* text, const char* value, int flags)
{
    if (!element || !text || !*text)
        return 0;
    PROPTEXT props(element->props.c_str());
    props.add(nullptr, text, value, static_cast<uint16_t>(flags));
    element->props = props.text ? props.text : "";
    if (PART* part = element->part) {
        PROPTEXT partprops(part->props.c_str());
        partprops.add(nullptr, text, value, static_cast<uint16_t>(flags));
        part->props = partprops.text ? partprops.text : "";
    }
    if (!element->object)
        element->pending = 1;
    modified = 1;
    return 1;
}
