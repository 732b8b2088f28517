/*
 * Keeps key bindings per context group in two pointer lists that share the same heap records:
 * bykey, sorted by context and key, and bycommand, sorted by context and command. Lookups
 * binary-search a probe holding the context's group and the folded key. A miss returns the static
 * empty dummycmd, so callers can read ->command or ->key without a null check. Every change adds
 * or erases a record in both lists and then re-sorts both. validate ties the bindings to the
 * command table: it drops bindings that have no own entry and gives reference entries their
 * target's key.
 */
#include "framework/commands/keytranslator.h"

#include <algorithm>
#include <vector>

#include "framework/context/applncontext.h"
#include "framework/context/interfaces.h"

namespace {

bool keyorder(const KEYCMD* a, const KEYCMD* b)
{
    return a->context != b->context ? a->context < b->context : a->key < b->key;
}

bool commandorder(const KEYCMD* a, const KEYCMD* b)
{
    return a->context != b->context ? a->context < b->context : a->command < b->command;
}

// The list's items are read as an array of KEYCMD pointers; last is one past the count.
KEYCMD** first(const DPA& list)
{
    return reinterpret_cast<KEYCMD**>(list.items);
}

KEYCMD** last(const DPA& list)
{
    return first(list) + list.count;
}

// The binding equal to probe in a list sorted by order; null when none.
const KEYCMD* search(const DPA& list, const KEYCMD& probe, bool (*order)(const KEYCMD*, const KEYCMD*))
{
    // lower_bound finds the first record not ordered before probe. That record equals probe only
    // when probe is not ordered before it either. Under keyorder the command field is ignored, and
    // under commandorder the key field is ignored.
    KEYCMD** at = std::lower_bound(first(list), last(list), &probe, order);
    return at != last(list) && !order(&probe, *at) ? *at : nullptr;
}

constexpr bool withoutctrloralt(unsigned long key)
{
    return !(key & (KEY_CTRL | KEY_ALT));
}

} // namespace

const KEYCMD KEYTRANSLATOR::dummycmd {};

bool isalphakey(unsigned long key)
{
    // The virtual key is the low byte; Shift is allowed, Ctrl and Alt are not.
    const unsigned long vk = key & 0xFF;
    return vk >= 'A' && vk <= 'Z' && withoutctrloralt(key);
}

bool isnumkey(unsigned long key)
{
    const unsigned long vk = key & 0xFF;
    return vk >= '0' && vk <= '9' && withoutctrloralt(key);
}

bool isfunctionkey(unsigned long key)
{
    const unsigned long vk = key & 0xFF;
    return vk >= 0x70 && vk <= 0x7B;
}

bool isarrowkey(unsigned long key)
{
    // Nine bits are kept, so bit 0x100 must be set as well. The arrow range 0x125–0x128 lies
    // inside the cursor range 0x121–0x128, and modifiers are not checked.
    const unsigned long code = key & 0x1FF;
    return code >= 0x125 && code <= 0x128;
}

bool iscursorkey(unsigned long key)
{
    const unsigned long code = key & 0x1FF;
    return code >= 0x121 && code <= 0x128;
}

KEYTRANSLATOR::KEYTRANSLATOR(CMDINFOTABLE& table, unsigned short scroll)
    : cmdtable(table)
    , scrollcmd(scroll)
{
}

// The reference and the scroll command are copied first; the assignment then rebuilds the
// bindings.
KEYTRANSLATOR::KEYTRANSLATOR(const KEYTRANSLATOR& other)
    : cmdtable(other.cmdtable)
    , scrollcmd(other.scrollcmd)
{
    *this = other;
}

KEYTRANSLATOR& KEYTRANSLATOR::operator=(const KEYTRANSLATOR& other)
{
    // Without this check, zap would empty other before its records were copied.
    if (this == &other)
        return *this;
    zap();
    for (const KEYCMD* binding : other.bykey)
        addrecord(binding->context, binding->command, binding->key);
    resort_keys();
    resort_cmds();
    return *this;
}

KEYTRANSLATOR::~KEYTRANSLATOR()
{
    zap();
}

// Compares records by value in list order, so two translators with equal bindings are equal even
// though their records are separate.
bool KEYTRANSLATOR::operator==(const KEYTRANSLATOR& other) const
{
    auto same = [](const DPA& a, const DPA& b) {
        return std::equal(first(a), last(a), first(b), last(b), [](const KEYCMD* x, const KEYCMD* y) {
            return x->context == y->context && x->command == y->command && x->key == y->key;
        });
    };
    return same(bykey, other.bykey) && same(bycommand, other.bycommand);
}

void KEYTRANSLATOR::addrecord(unsigned short context, unsigned short command, unsigned long key)
{
    // The group is stored rather than the context, so every context of a group shares its
    // bindings.
    auto* binding = new KEYCMD { contextgroup(context), command, foldkey(static_cast<uint32_t>(key)) };
    bykey.add(binding);
    bycommand.add(binding);
}

void KEYTRANSLATOR::resort_keys()
{
    // A stable sort keeps records with equal keys in insertion order, so search finds the earliest
    // one added.
    std::stable_sort(first(bykey), last(bykey), keyorder);
}

void KEYTRANSLATOR::resort_cmds()
{
    std::stable_sort(first(bycommand), last(bycommand), commandorder);
}

// A key of 0 never matches. With anycontext set, the list is scanned linearly for a record whose
// context differs only in the low eight bits (0x112 matches 0x100, but 0x120 does not match 0x212)
// and whose stored key equals key without folding.
const KEYCMD* KEYTRANSLATOR::find_key(unsigned short context, unsigned long key, int anycontext) const
{
    if (!key)
        return &dummycmd;
    if (!anycontext) {
        const KEYCMD probe { contextgroup(context), 0, foldkey(static_cast<uint32_t>(key)) };
        const KEYCMD* found = search(bykey, probe, keyorder);
        return found ? found : &dummycmd;
    }
    for (const KEYCMD* binding : bykey)
        if ((binding->context ^ context) < 0x100 && binding->key == key)
            return binding;
    return &dummycmd;
}

const KEYCMD* KEYTRANSLATOR::find_cmd(unsigned short context, unsigned short command) const
{
    if (!command)
        return &dummycmd;
    const KEYCMD probe { contextgroup(context), command, 0 };
    const KEYCMD* found = search(bycommand, probe, commandorder);
    return found ? found : &dummycmd;
}

// Removes the record from both lists and deletes it. The record must be in both lists, so dummycmd
// must never be passed in.
void KEYTRANSLATOR::erase(const KEYCMD* binding)
{
    bykey.remove(bykey.find(binding));
    bycommand.remove(bycommand.find(binding));
    delete binding;
}

// Moves key to command: any other command bound to key in the group loses it, and the command's
// own record gets the new key, or a new record is made. Both lists are re-sorted because the key
// changed in place. It always returns 1.
int KEYTRANSLATOR::assign(unsigned short context, unsigned short command, unsigned long key)
{
    if (const KEYCMD* bound = find_key(context, key, 0); bound != &dummycmd)
        erase(bound);
    if (const KEYCMD* existing = find_cmd(context, command); existing != &dummycmd)
        const_cast<KEYCMD*>(existing)->key = foldkey(static_cast<uint32_t>(key));
    else
        addrecord(context, command, key);
    resort_keys();
    resort_cmds();
    return 1;
}

void KEYTRANSLATOR::remove_key(unsigned short context, unsigned long key)
{
    if (const KEYCMD* bound = find_key(context, key, 0); bound != &dummycmd)
        erase(bound);
}

void KEYTRANSLATOR::remove_command(unsigned short context, unsigned short command)
{
    if (const KEYCMD* bound = find_cmd(context, command); bound != &dummycmd)
        erase(bound);
}

unsigned short KEYTRANSLATOR::getcommand(unsigned short context, unsigned long key, int anycontext)
{
    return find_key(context, key, anycontext)->command;
}

unsigned long KEYTRANSLATOR::getkey(unsigned short context, unsigned short command)
{
    return find_cmd(context, command)->key;
}

int KEYTRANSLATOR::exists(unsigned short context, unsigned short command)
{
    return find_cmd(context, command) != &dummycmd;
}

// The first entry of the same group and id decides. A reference entry counts as not owned and
// yields null.
const CMDINFO* KEYTRANSLATOR::ownentry(const KEYCMD& binding)
{
    for (int i = 0; const CMDINFO* entry = cmdtable.item(i); ++i)
        if (contextgroup(entry->context) == binding.context && entry->id == binding.command)
            return entry->isreference() ? nullptr : entry;
    return nullptr;
}

// First drops bindings with no own entry. Then each reference whose target exists with a nonzero
// id receives the target's key, unless the reference's own command is already bound. Both changes
// are collected before they are applied: erasing would disturb the loop over bycommand, and adding
// would break the sorted order that find_cmd searches.
void KEYTRANSLATOR::validate()
{
    std::vector<const KEYCMD*> dropped;
    for (const KEYCMD* binding : bycommand)
        if (!ownentry(*binding))
            dropped.push_back(binding);
    for (const KEYCMD* binding : dropped)
        erase(binding);

    std::vector<KEYCMD> noted;
    noted.reserve(50);
    for (int i = 0; const CMDINFO* entry = cmdtable.item(i); ++i) {
        if (!entry->isreference())
            continue;
        const CMDINFO* target = cmdtable.item(entry->refindex);
        if (!target || !target->id)
            continue;
        const KEYCMD* shared = find_cmd(target->context, target->id);
        if (shared != &dummycmd && find_cmd(entry->context, entry->id) == &dummycmd)
            noted.push_back({ entry->context, entry->id, shared->key });
    }
    for (const KEYCMD& binding : noted)
        addrecord(binding.context, binding.command, binding.key);
    resort_keys();
    resort_cmds();
}

void KEYTRANSLATOR::zap()
{
    while (bycommand.count)
        bycommand.remove(bycommand.count - 1);
    bykey.zap();
}

// Null when no module context is current or it has no command owner.
KEYTRANSLATOR* getapplnkeytranslator()
{
    ICMDOWNER* owner = getapplncmdowner();
    return owner ? owner->getkeytranslator() : nullptr;
}
