/*
 * Block commands on the current sheet: copy, move, delete, rotate or mirror, and align over the
 * tagged objects and wires. getblock turns the editor's tags (a box, or else the area the object
 * list reports) into a SELECTION. dragblock runs the drag loop to get an offset from the user. The
 * commands then clone, map or unlink the tagged items and call back into the BLOCKHOST for wire
 * following, refreshing, messages and confirmation. Project clips bound to the objects' elements
 * are kept in step: movesnippets shifts a clip only when all of its objects moved, and
 * checksnippets asks before removing clips whose objects are deleted.
 */
#include "schematic/editing/blockops.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/context/applncontext.h"
#include "framework/editor/dragloops.h"
#include "framework/editor/editstatus.h"
#include "framework/views/applnviewdvc.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/win/input.h"
#include "schematic/design/design.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

namespace {

// Walks the list in order and keeps the tagged items. A null list gives an empty vector.
std::vector<BASE*> tagged(OBJECTLIST* list)
{
    std::vector<BASE*> items;
    for (BASE* item = list ? list->first() : nullptr; item; item = item->getnext())
        if (item->istagged())
            items.push_back(item);
    return items;
}

// Snaps the offset from the grid origin rather than the point itself, so the snap positions line
// up with the grid origin instead of with 0,0.
POINT snapped(POINT point, const APPLNEDITSTATUS& status)
{
    const POINT origin = snaporigin(status);
    POINT relative(point.x - origin.x, point.y - origin.y);
    const int step = snapstep(status);
    relative.snap(step, step);
    return POINT(relative.x + origin.x, relative.y + origin.y);
}

// Turned and mirrored about the pivot.
CTS about(POINT pivot, int angle, int mirror)
{
    CTS transform(POINT(-pivot.x, -pivot.y));
    transform *= CTS(pivot, angle, mirror);
    return transform;
}

// The box is taken by value, so the caller's box is left unchanged.
BOX moved(BOX box, POINT offset)
{
    box.map(CTS(offset));
    return box;
}

// The message is a format string that receives the count of refusing objects. snprintf cuts the
// text at 512 bytes.
void refuse(BLOCKHOST& host, int count)
{
    char text[512];
    std::snprintf(text, sizeof text, host.message(MSG_CANNOTTRANSFORM), count);
    host.error(text);
}

// The project clip of an object's element; null when it belongs to none.
SNIPPET* clipof(BASE* item)
{
    // Items that are not OBJECTs, and element id 0, give null without querying the database.
    auto* object = dynamic_cast<OBJECT*>(item);
    const uint32_t id = object ? object->getelementid() : 0;
    ELEMENT* element = id ? getdesign().getcdb()->getelement(id) : nullptr;
    return element ? element->snippet : nullptr;
}

void addonce(std::vector<SNIPPET*>& clips, SNIPPET* clip)
{
    // Null clips and repeats are ignored; clips keep the order in which they were first met.
    if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end())
        clips.push_back(clip);
}

} // namespace

// The default lookup goes through the application's message table.
const char* BLOCKHOST::message(unsigned long id)
{
    return getapplnmessage(id);
}

int snapstep(const APPLNEDITSTATUS& status)
{
    // A snap value of zero or below still gives a step of 1.
    return std::max(1, status.snapvalue);
}

POINT snaporigin(const APPLNEDITSTATUS& status)
{
    return status.gridorigin;
}

// Boxed tags give the area directly. Otherwise the object list reports an area and the objects
// within it are tagged; when it reports none, the block's validity is returned as it stands.
// Either way the tagged objects are then selected into the block. With no object list the result
// is 0.
int getblock(APPLNEDITSTATUS& status, SELECTION& block)
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return 0;
    if (status.tags.isboxed()) {
        block.setarea(status.tags.getarea(AREACODES(0)));
    } else {
        BOX area;
        if (!objects->getarea(1, &area))
            return block.isvalid();
        block.setarea(area);
        objects->tagwithin(block);
    }
    objects->selecttagged(block);
    return block.isvalid();
}

// With CMD_DRAGSELECTION the button is already down and the loop follows the drag. For other
// commands the cursor is first moved to the invocation point, or, without one, to the snapped
// block's x2,y1 corner plus the offset, and the loop waits for a click. The offset is replaced
// only when the drag is not cancelled. The cursor position is stored in both cases.
int dragblock(BLOCKHOST& host, APPLNOBJECT* block, POINT& offset)
{
    APPLNEDITSTATUS& status = host.getstatus();
    APPLNVIEWDVC* view = host.getview();
    if (!view)
        return 0;
    DRAGOBJECTLOOP loop(host.getviewhost(), nullptr);
    INPUTLOOP::MODES mode = INPUTLOOP::LEFTDRAG;
    // Only the low 12 bits hold the command number.
    if ((status.command & 0xFFF) != CMD_DRAGSELECTION) {
        POINT start;
        if (!host.getinvocation(start)) {
            BOX area = block->getarea(AREACODES(0));
            area.snap(snaporigin(status), snapstep(status));
            start = POINT(area.x2 + offset.x, area.y1 + offset.y);
        }
        view->movecursor(start);
        mode = INPUTLOOP::LEFTCLICK;
    }
    loop.setinitoffset(offset);
    loop.setcursortype(IDC_SIZEALL);
    int result = 0;
    if (loop.run(view, block, nullptr, mode) != DRAG_CANCELLED) {
        offset = loop.getmapcts().offset();
        result = 1;
    }
    status.cursor = view->getcursorpos();
    return result;
}

// Copies repeatedly. Each accepted drag clones the tagged objects at the offset, and the next drag
// starts from that offset. The loop stops on cancel or when the offset equals the previous copy's,
// so dropping at the same place ends it. Because previous starts at 0,0, a first drop with no
// offset makes no copy.
int blockcopy(BLOCKHOST& host)
{
    DESIGN& design = getdesign();
    design.initannotator(nullptr);
    design.tidycircuits();
    SELECTION block;
    if (!getblock(host.getstatus(), block))
        return 0;
    POINT offset;
    POINT previous;
    int copied = 0;
    while (dragblock(host, &block, offset) && offset != previous) {
        host.openframe();
        std::vector<OBJECT*> clones;
        for (BASE* item : tagged(getobjectlist()))
            if (auto* object = dynamic_cast<OBJECT*>(item))
                if (OBJECT* clone = object->clone(offset.x, offset.y))
                    clones.push_back(clone);
        // Placement is checked only after every clone exists. The clones are annotated after the
        // sheet is synced.
        for (OBJECT* clone : clones)
            clone->checkplacement(1);
        design.syncsheet(4, nullptr);
        design.annotateobjects(clones, 2);
        host.refresh(1);
        copied = 1;
        previous = offset;
    }
    return copied;
}

int blockmove(BLOCKHOST& host)
{
    SELECTION block;
    POINT offset;
    // Nothing happens, and 0 is returned, when there is no block, the drag is cancelled or the
    // offset is zero.
    if (!getblock(host.getstatus(), block) || !dragblock(host, &block, offset) || offset == POINT())
        return 0;
    for (BASE* item : tagged(getobjectlist()))
        item->map(CTS(offset), 0);
    const BOX area = moved(block.getarea(AREACODES(0)), offset);
    host.followwires(&area, &offset);
    block.checkplacement(1);
    host.refresh(1);
    movesnippets(block, offset);
    return 1;
}

int blockdelete(BLOCKHOST& host)
{
    APPLNEDITSTATUS& status = host.getstatus();
    // The clips are settled first, so declining the confirmation leaves every object and wire in
    // place.
    if (!checksnippets(host, status.tags))
        return 0;
    // Collected first: an object leaving takes its wires (and a sub-circuit its ports) along.
    const std::vector<BASE*> objects = tagged(getobjectlist());
    const std::vector<BASE*> wires = tagged(getwirelist());
    for (BASE* item : objects)
        item->unlink(0);
    for (BASE* item : wires)
        item->unlink(0);
    // Both lists empty means nothing was unlinked, so the tags and the view are left as they were.
    if (objects.empty() && wires.empty())
        return 0;
    if ((status.command & 0xFFF) == CMD_CUTTOCLIPBOARD)
        getdesign().syncsheet(3, nullptr);
    // The tags and the context object are cleared because the objects they referred to have left
    // the sheet.
    status.tags.reset();
    status.ctxobject = nullptr;
    host.refresh(1);
    return 1;
}

int blockrotate(BLOCKHOST& host, int angle, int mirror, int snappivot)
{
    APPLNEDITSTATUS& status = host.getstatus();
    OBJECTLIST* objects = getobjectlist();
    OBJECTLIST* wires = getwirelist();
    if (!objects || !wires)
        return 0;
    // A single tagged object turns about its own origin when it has an orientation. Otherwise it
    // turns about the invocation point, or failing that the cursor, snapped when asked. A refusal
    // reports a count of 1.
    if (status.tags.issingle()) {
        BASE* object = objects->first();
        while (object && !status.tags.contains(object))
            object = object->getnext();
        if (!object)
            return 0;
        POINT pivot = status.cursor;
        host.getinvocation(pivot);
        CTS own;
        if (object->getornt(&own))
            pivot = own.offset();
        if (snappivot)
            pivot = snapped(pivot, status);
        if (!object->canrotate(angle)) {
            refuse(host, 1);
            return 0;
        }
        object->map(about(pivot, angle, mirror), 1);
        object->checkplacement(1);
        const BOX area = object->getarea(AREACODES(AREA_BLOCK));
        // Wires are followed over the object's new block area. nextctxobject keeps the same
        // context object after the refresh.
        wires->followwires(&area, nullptr, status.extent);
        status.nextctxobject = status.ctxobject;
        host.refresh(1);
        return 1;
    }
    SELECTION block;
    if (!getblock(status, block))
        return 0;
    // A block turns about the snapped centre of its area. It is all or nothing: one refusing
    // object stops the command before anything moves, and the message gives the number that
    // refused.
    const BOX area = block.getarea(AREACODES(0));
    const POINT pivot = snapped(area.centre(), status);
    std::vector<BASE*> agreed;
    int refused = 0;
    const std::vector<BASE*> items = tagged(objects);
    for (BASE* item : items) {
        if (item->canrotate(angle))
            agreed.push_back(item);
        else
            ++refused;
    }
    if (refused) {
        refuse(host, refused);
        return 0;
    }
    const CTS transform = about(pivot, angle, mirror);
    for (BASE* item : items)
        item->map(transform, 1);
    // Tagged wires turn with the objects, and other wires then follow over the mapped area.
    for (BASE* wire : tagged(wires))
        wire->map(transform, 1);
    for (BASE* item : agreed)
        item->checkplacement(1);
    BOX mapped = area;
    mapped.map(transform);
    host.followwires(&mapped, nullptr);
    return 1;
}

int blockalign(BLOCKHOST& host, int mode, int reference)
{
    APPLNEDITSTATUS& status = host.getstatus();
    SELECTION block;
    if (!getblock(status, block)) {
        host.error(host.message(MSG_NOTHINGTOALIGN));
        return 0;
    }
    std::vector<std::pair<OBJECT*, BOX>> items;
    BOX target = VOIDBOX;
    // With ALIGN_CONNECTIONS an object's box spans its visible pins; otherwise it is the body
    // area. An object with a void box, for example one with no visible pins, is skipped. The
    // target is the union of all the boxes.
    for (BASE* item : tagged(getobjectlist())) {
        auto* object = dynamic_cast<OBJECT*>(item);
        if (!object)
            continue;
        BOX box = VOIDBOX;
        if (reference == ALIGN_CONNECTIONS) {
            for (int i = 0; i < object->numpins(); ++i)
                if (object->ispinvisible(i)) {
                    POINT pin;
                    object->getpinpos(&pin, i);
                    box |= pin;
                }
        } else {
            box = object->getarea(AREACODES(AREA_BODY));
        }
        if (box.isvoid())
            continue;
        target |= box;
        items.emplace_back(object, box);
    }
    int result = 0;
    // Each object moves by the gap between its box and the target's matching edge or centre. With
    // ALIGN_LEFT and boxes at x1 = 10 and x1 = 40, the target's x1 is 10: the second object moves
    // by -30, and the first has no offset and is skipped. Wires follow over the object's area from
    // before the move.
    for (auto& [object, box] : items) {
        POINT d;
        switch (mode) {
        case ALIGN_LEFT:
            d.x = target.x1 - box.x1;
            break;
        case ALIGN_CENTREVERTICALLY:
            d.x = target.centre().x - box.centre().x;
            break;
        case ALIGN_RIGHT:
            d.x = target.x2 - box.x2;
            break;
        case ALIGN_TOP:
            d.y = target.y2 - box.y2;
            break;
        case ALIGN_CENTREHORIZONTALLY:
            d.y = target.centre().y - box.centre().y;
            break;
        case ALIGN_BOTTOM:
            d.y = target.y1 - box.y1;
            break;
        default:
            break;
        }
        if (d == POINT())
            continue;
        const BOX old = object->getarea(AREACODES(AREA_BLOCK));
        object->map(CTS(d), 0);
        if (OBJECTLIST* wires = getwirelist())
            wires->followwires(&old, nullptr, status.extent);
        result = 1;
    }
    // The refresh call is made even when nothing moved; the argument tells whether anything
    // changed.
    host.refresh(result);
    return result;
}

// Collects the clips of the block's objects. A clip that also holds an object outside the block
// gets a void area and is dropped from the move. The remaining clips shift by the offset, and the
// result is 1 only when no clip was shifted.
int movesnippets(SELECTION& block, POINT offset)
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return 1;
    std::vector<SNIPPET*> clips;
    for (BASE* item = objects->first(); item; item = item->getnext())
        if (block.contains(item))
            addonce(clips, clipof(item));
    for (BASE* item = objects->first(); item && !clips.empty(); item = item->getnext()) {
        if (block.contains(item))
            continue;
        const auto at = std::find(clips.begin(), clips.end(), clipof(item));
        if (at != clips.end()) {
            (*at)->area = VOIDBOX;
            clips.erase(at);
        }
    }
    for (SNIPPET* clip : clips)
        clip->area = moved(clip->area, offset);
    return clips.empty();
}

// Returns 1 at once when no clip is involved. Declining the confirmation returns 0 and removes
// nothing; otherwise every clip found is removed from the design's database.
int checksnippets(BLOCKHOST& host, SELECTION& selection)
{
    OBJECTLIST* objects = getobjectlist();
    std::vector<SNIPPET*> clips;
    // The editor's tags may hold only a box: the tagged objects count as held too.
    for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext())
        if (selection.contains(item) || item->istagged())
            addonce(clips, clipof(item));
    if (clips.empty())
        return 1;
    if (!host.confirm(host.message(MSG_DELETECLIPITEMS)))
        return 0;
    for (SNIPPET* clip : clips)
        getdesign().getcdb()->removesnippet(clip, 0);
    return 1;
}
