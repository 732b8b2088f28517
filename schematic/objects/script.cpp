/*
 * Builds, moves, draws and styles a SCRIPT, which keeps one TEXTBLOCK in the SCRIPT text style.
 * Each measure of its full area also moves the object's placement to the centre of the text's box,
 * so placement follows the text rather than the anchor.
 */
#include "schematic/objects/script.h"

#include "schematic/objects/styletables.h"

namespace {

constexpr const char* SCRIPTSTYLE = "SCRIPT";

} // namespace

SCRIPT::SCRIPT(POINT at, const char* text)
    : OBJECT(at, 0, 0)
    , block(text, textstyle(SCRIPTSTYLE))
{
    setsize(sizeof(SCRIPT));
    block.setcts(CTS(at), JUSTIFY_TOP);
}

SCRIPT::SCRIPT(const TEXTBLOCK& copied)
    : OBJECT(copied.getcts().offset(), 0, 0)
    , block(copied)
{
    setsize(sizeof(SCRIPT));
}

SCRIPT::SCRIPT()
    : OBJECT(POINT(), 0, 0)
{
    setsize(sizeof(SCRIPT));
}

void SCRIPT::setblock(const CTS& at, const TEXTBLOCK& read)
{
    placement = at;
    block = read;
    changed();
}

TESTCODES SCRIPT::test(POINT point, int* distance)
{
    // The caller's distance is the hit tolerance handed to the block; a hit always reports a
    // distance of 0.
    int within = distance ? *distance : 0;
    if (!block.test(point, &within))
        return TESTCODES(HIT_NONE);
    if (distance)
        *distance = 0;
    return TESTCODES(HIT_SCRIPTTEXT);
}

BOX SCRIPT::getarea(AREACODES code)
{
    if (code == AREACODES(AREA_BLOCK))
        return VOIDBOX;
    const BOX box = block.occa(LABELAREA_ALWAYS);
    // A void box leaves the placement where it was.
    if (!box.isvoid()) {
        const POINT middle = box.centre();
        placement.x = middle.x;
        placement.y = middle.y;
    }
    return box;
}

int SCRIPT::describe(int index, std::string& text)
{
    text = "Text Script";
    return 1;
}

void SCRIPT::map(CTS cts, int labels)
{
    OBJECT::map(cts, labels);
    // Only the offset of cts reaches the block, so the text moves with the object but takes none
    // of the rest of the transform.
    block.map(CTS(POINT(cts.x, cts.y)), 0);
}

void SCRIPT::updatestyles()
{
    block.setstyle(textstyle(SCRIPTSTYLE));
    changed();
}

void SCRIPT::plot(VGDVC* device, DRAWMODES mode)
{
    if (device)
        block.plot(device, mode, 0);
}

int SCRIPT::makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts)
{
    texts.add(new TEXTBLOCK(block));
    return 1;
}
