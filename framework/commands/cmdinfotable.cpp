/*
 * Keeps command information as a flat array of CMDINFO entries laid out in runs of one context
 * each, with contextstarts holding the index of each run's first entry. Lookups scan every run
 * whose context falls in the requested group and return the first entry whose id matches. Texts
 * are shared strings (CMDTEXT), and bitmaps are deleted when their last CMDIMAGE copy goes.
 * Entries are appended one at a time or by load, and removed a group at a time, with run starts
 * and reference indexes shifted to match. Free functions reach the application's table through its
 * command owner.
 */
#include "framework/commands/cmdinfotable.h"

#include <cstdlib>

#include "framework/context/applncontext.h"
#include "framework/menulook/menulook.h"
#include "platform/win/gdi.h"
#include "platform/win/messagequeue.h"

// A null text leaves the CMDTEXT empty; copies share one string.
CMDTEXT::CMDTEXT(const char* text)
{
    if (text)
        this->text = std::make_shared<const std::string>(text);
}

// Copies a malloc'd string into a shared string and then frees the buffer, so the caller must pass
// memory from malloc; null gives an empty text.
CMDTEXT CMDTEXT::adopt(char* text)
{
    CMDTEXT adopted(text);
    free(text);
    return adopted;
}

// The bitmap is deleted through DeleteObject when the last copy holding it goes; a null handle
// gives an empty image.
CMDIMAGE::CMDIMAGE(HBITMAP image)
{
    if (image)
        bitmap.reset(image, [](HBITMAP held) { DeleteObject(held); });
}

CMDINFOTABLE::~CMDINFOTABLE()
{
    MENULOOK::make_images(static_cast<const char*>(nullptr), 0, MENULOOK::TRANSPARENTCOLOUR);
}

// Id 0 never matches. A group can own several runs, each scanned only while entries keep the
// context of the run's first entry. For example, with runs for contexts 0x101 and 0x102 in one
// group, id 7 in both resolves to whichever run comes first in contextstarts.
CMDINFO* CMDINFOTABLE::find(unsigned short context, unsigned short id)
{
    if (!id)
        return nullptr;
    const uint16_t group = contextgroup(context);
    for (int32_t start : contextstarts) {
        if (!startsgroup(start, group))
            continue;
        const uint16_t exact = entries[start].context;
        for (int i = start; i < entries.size() && entries[i].context == exact; ++i)
            if (entries[i].matches(id))
                return &entries[i];
    }
    return nullptr;
}

// Checks bounds first, so an out-of-range start counts as not in the group.
bool CMDINFOTABLE::startsgroup(int start, unsigned short group) const
{
    return entries.inbounds(start) && contextgroup(entries[start].context) == group;
}

// Runs only known commands, and returns 0 for a null target or an unknown id. The application
// context is switched to the target's for docommand and restored afterwards.
int CMDINFOTABLE::dispatch(unsigned short context, unsigned short id, ICMDTARGET* target)
{
    if (!target || !find(context, id))
        return 0;
    APPLNCONTEXT* saved = setapplncontext(target->getapplncontext());
    int result = target->docommand(id);
    setapplncontext(saved);
    return result;
}

const char* CMDINFOTABLE::gettiptext(unsigned short context, unsigned short id)
{
    CMDINFO* entry = find(context, id);
    return entry ? entry->text.get() : nullptr;
}

const char* CMDINFOTABLE::gethinttext(unsigned short context, unsigned short id)
{
    CMDINFO* entry = find(context, id);
    if (!entry)
        return nullptr;
    // For CMDHINT_ASKWINDOW the main window is asked with WM_COMMANDHINTTEXT, passing context and
    // id, and its result is taken as a string pointer.
    if (entry->hintcode == CMDHINT_ASKWINDOW)
        return reinterpret_cast<const char*>(SendMessageA(getapplnwinhdl(), WM_COMMANDHINTTEXT, context, id));
    return entry->hint;
}

unsigned short CMDINFOTABLE::gethelpid(unsigned short context, unsigned short id)
{
    CMDINFO* entry = find(context, id);
    return entry ? entry->helpid : 0;
}

// Matches the exact context, not its group, and returns the id of the first entry of the first
// such run.
unsigned short CMDINFOTABLE::getfirstcommand(unsigned short context)
{
    for (int32_t start : contextstarts)
        if (entries.inbounds(start) && entries[start].context == context)
            return entries[start].id;
    return 0;
}

CMDINFO* CMDINFOTABLE::item(int index)
{
    return entries.inbounds(index) ? &entries[index] : nullptr;
}

CMDINFO& CMDINFOTABLE::addcommand(
    unsigned short context, unsigned short id, const char* text, const char* hint)
{
    // A new run starts when the table is empty or the last entry has another context, so adding
    // contexts A, B, A gives A two runs, both of which find scans.
    const bool newcontext = !entries.size() || entries[entries.last()].context != context;
    CMDINFO& entry = entries.append();
    entry.context = context;
    entry.id = id;
    entry.text = CMDTEXT(text);
    entry.hint = CMDTEXT(hint);
    if (newcontext)
        contextstarts.add(entries.last());
    return entry;
}

CMDINFO& CMDINFOTABLE::addseparator()
{
    // Takes the last entry's context so the separator joins the current run; in an empty table it
    // gets context 0 and starts no run.
    const uint16_t context = entries.size() ? entries[entries.last()].context : 0;
    CMDINFO& entry = entries.append();
    entry.context = context;
    entry.flags = CMDF_SEPARATOR;
    return entry;
}

void CMDINFOTABLE::removecommands(unsigned short group)
{
    // Only the first block of consecutive runs in the group goes, from its first entry up to the
    // first entry outside the group. For example, with starts [0,3,7] and entries 3 to 6 in the
    // group, from is 3, end is 7 and removed is 4, so start 7 becomes 3.
    int first = 0;
    while (first < contextstarts.size() && !startsgroup(contextstarts[first], group))
        ++first;
    if (first == contextstarts.size())
        return;
    int starts = 1;
    while (first + starts < contextstarts.size() && startsgroup(contextstarts[first + starts], group))
        ++starts;
    const int from = contextstarts[first];
    int end = from;
    while (end < entries.size() && contextgroup(entries[end].context) == group)
        ++end;
    const int removed = end - from;
    contextstarts.remove(first, starts);
    for (int i = 0; i < contextstarts.size(); ++i)
        if (contextstarts[i] >= end)
            contextstarts[i] -= removed;
    entries.remove(from, removed);
    // References past the removed block shift down by the same count. References into the block
    // are replaced by a fresh CMDINFO keeping only context, id and flags, which drops the text,
    // hint, help id and image they copied.
    for (int i = 0; i < entries.size(); ++i) {
        CMDINFO& entry = entries[i];
        if (entry.refindex >= end) {
            entry.refindex -= removed;
        } else if (entry.refindex >= from) {
            CMDINFO unreferenced;
            unreferenced.context = entry.context;
            unreferenced.id = entry.id;
            unreferenced.flags = entry.flags;
            entry = unreferenced;
        }
    }
}

CMDINFOTABLE* getapplncmdinfotable()
{
    // Returns null when the application has no command owner.
    ICMDOWNER* owner = getapplncmdowner();
    return owner ? owner->getcmdinfotable() : nullptr;
}

const char* getapplnhinttext(unsigned short context, unsigned short id)
{
    CMDINFOTABLE* table = getapplncmdinfotable();
    return table ? table->gethinttext(context, id) : nullptr;
}

const char* getapplntiptext(unsigned short context, unsigned short id)
{
    CMDINFOTABLE* table = getapplncmdinfotable();
    return table ? table->gettiptext(context, id) : nullptr;
}
