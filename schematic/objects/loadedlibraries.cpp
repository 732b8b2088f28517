/*
 * Keeps the two library pointers that the last set gave, without owning them; both getters answer
 * null before any set.
 */
#include "schematic/objects/loadedlibraries.h"

namespace {

DEVICELIBRARY* currentdevices = nullptr;
SYMBOLLIBRARY* currentsymbols = nullptr;

} // namespace

DEVICELIBRARY* getdevicelibrary()
{
    return currentdevices;
}

SYMBOLLIBRARY* getsymbollibrary()
{
    return currentsymbols;
}

void setloadedlibraries(DEVICELIBRARY* devices, SYMBOLLIBRARY* symbols)
{
    currentdevices = devices;
    currentsymbols = symbols;
}
