/*
 * Keeps items in an open-addressed table with linear probing, keyed by the names namer() gives
 * them and hashed case-folded, so names differing only in case share a probe chain. place() finds
 * an item or the first vacant slot for a name, and enter() fills that slot, so no other entry may
 * come between the two calls. Erased slots become tombstones: item null, serial kept. Each put
 * stamps a new serial, so a search that is not exact returns the earliest-entered match that
 * sameletters accepts.
 */
#include "engines/nerith/names.h"

namespace nerith {

namespace {

// FNV-1a, over the bytes or over the bytes in lower case.
uint64_t hashof(std::string_view name, bool fold)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(fold ? asciilower(c) : c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

// The slots in use stay below three quarters of the table.
const NameTable::Slot* NameTable::lookup(std::string_view name, bool exact) const
{
    if (slots.empty())
        return nullptr;
    // Only the low 32 bits are kept. The table size is a power of two, so the mask picks the home
    // slot.
    const auto hash = static_cast<uint32_t>(hashof(name, true));
    const std::size_t mask = slots.size() - 1;
    const Slot* earliest = nullptr;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (!slot.item) {
            // Serial 0 marks a slot never filled, which ends the chain. A tombstone is skipped,
            // since later entries may lie beyond it.
            if (slot.serial == 0)
                return exact ? nullptr : earliest;
            continue;
        }
        if (slot.hash != hash)
            continue;
        const std::string_view candidate = namer(slot.item);
        if (candidate == name)
            return &slot;
        if (!exact && sameletters(candidate, name) && (!earliest || slot.serial < earliest->serial))
            earliest = &slot;
    }
}

// Doubles the table (at least 16 slots) and drops the tombstones.
void NameTable::grow()
{
    LargeVector<Slot> old = std::move(slots);
    std::size_t live = 0;
    for (const Slot& slot : old)
        live += slot.item ? 1 : 0;
    std::size_t size = 16;
    // Picks the smallest size whose three-eighths exceed the live count plus one. For example, 5
    // live items give 16 slots and 6 give 32.
    while (size * 3 < (live + 1) * 8)
        size *= 2;
    slots.assign(size, Slot {});
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (!slot.item)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].item)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    // Tombstones are gone, so only live items count as used.
    used = live;
}

void* NameTable::exactly(std::string_view name) const
{
    const Slot* slot = lookup(name, true);
    return slot ? slot->item : nullptr;
}

void* NameTable::find(std::string_view name) const
{
    const Slot* slot = lookup(name, false);
    return slot ? slot->item : nullptr;
}

NameTable::Place NameTable::place(std::string_view name) const
{
    Place found { nullptr, 0, static_cast<uint32_t>(hashof(name, true)) };
    if (slots.empty())
        return found;
    const std::size_t mask = slots.size() - 1;
    bool vacant = false;
    for (std::size_t i = found.hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (!slot.item) {
            // Remembers the first tombstone or empty slot, so the entry can reuse a tombstone. The
            // probe still runs on to check whether the name is already present.
            if (!vacant)
                found.slot = i;
            vacant = true;
            if (slot.serial == 0)
                return found;
            continue;
        }
        if (slot.hash == found.hash && namer(slot.item) == name) {
            found.item = slot.item;
            found.slot = i;
            return found;
        }
    }
}

void NameTable::enter(const Place& place, void* item)
{
    if (slots.empty() || (used + 1) * 4 > slots.size() * 3) {
        grow();
        // After growing, the slot from place() is stale, so a new vacancy is searched.
        put(vacancy(place.hash), item, place.hash);
        return;
    }
    put(place.slot, item, place.hash);
}

void NameTable::insert(void* item)
{
    if ((used + 1) * 4 > slots.size() * 3)
        grow();
    const auto hash = static_cast<uint32_t>(hashof(namer(item), true));
    put(vacancy(hash), item, hash);
}

std::size_t NameTable::vacancy(uint32_t hash) const
{
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    while (slots[i].item)
        i = (i + 1) & mask;
    return i;
}

void NameTable::put(std::size_t slot, void* item, uint32_t hash)
{
    // Reusing a tombstone leaves `used` unchanged, because tombstones stay counted until grow().
    // This keeps an empty slot in every chain, so probing ends.
    if (slots[slot].serial == 0)
        ++used;
    slots[slot] = Slot { item, hash, ++serials };
}

void NameTable::erase(void* item)
{
    if (slots.empty())
        return;
    const auto hash = static_cast<uint32_t>(hashof(namer(item), true));
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots[i];
        // Matches by pointer, not by name.
        if (!slot.item && slot.serial == 0)
            return;
        if (slot.item == item) {
            slot.item = nullptr;
            return;
        }
    }
}

} // namespace nerith
