/*
 * Keeps loaded library entries in an index compared with alnumicmp and loads them from libraries
 * on demand. load takes the given library, or asks the MLIB set for the newest one holding the
 * name. It reads the entry's packed bytes, makes an object with create and unpacks it, passing
 * DPKB_WORD16 data through convert. get serves indexed entries unless bit 1 of flags asks for a
 * fresh copy owned by the caller. add and tidy raise the library counter when the index changes.
 */
#include "platform/lunder/rlib.h"

#include "core/text/alnum.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/libcounter.h"
#include "platform/lunder/mlib.h"
#include "platform/ombrel/cts.h"

#include <cstring>
#include <memory>

RLIB_ENTRY::RLIB_ENTRY(const char* n)
    : name {}
{
    // At most LIBNAMESIZE - 1 characters go into the zeroed name, so it stays terminated; a null n
    // gives an empty name.
    std::strncpy(name, n ? n : "", LIBNAMESIZE - 1);
}

RLIB_ENTRY::~RLIB_ENTRY() = default;

void RLIB_ENTRY::preview(CTS&, VGDVC*)
{
}

void RLIB_ENTRY::preview(CTS&, SGDVC*, LIBBROWSEINFO*, char*)
{
}

const char* RLIB_ENTRY::description()
{
    return nullptr;
}

int RLIB_ENTRY::placedcount()
{
    return -1;
}

int RLIB_ENTRY::convert(DPKB& b)
{
    // By default, converting is unpacking; load calls convert only for DPKB_WORD16 data.
    return unpack(b);
}

LIB_ITEM::LIB_ITEM(int t, DLIB* l, const char* n)
    : type(t)
    , library(l)
    , name {}
{
    std::strncpy(name, n ? n : "", LIBNAMESIZE - 1);
}

RLIB_BASE::RLIB_BASE(MLIB* set)
    : GDIDX<RLIB_ENTRY>(0, REPLACE, alnumicmp)
    , libraries(set)
{
}

RLIB_BASE::~RLIB_BASE()
{
    zap();
}

RLIB_ENTRY* RLIB_BASE::load(const char* n, DLIB* library)
{
    // With no library given and no set to ask, or no library in the set holding n, load fails with
    // the message in error.
    if (!library && !(libraries && libraries->getnewest(n, nullptr, &library))) {
        error = "No library holds '" + std::string(n) + "'.";
        return nullptr;
    }
    uint32_t created = 0;
    // The unique_ptrs free the data, and an entry that fails to read, on every return path. Only a
    // fully read entry is released to the caller.
    std::unique_ptr<DPKB> data(library->read(n, created, error));
    if (!data)
        return nullptr;
    const DLIB_INDEX_ENTRY* indexed = library->entry(n);
    // The entry takes the name as the library's index holds it, when there is one; otherwise n.
    std::unique_ptr<RLIB_ENTRY> entry(create(indexed ? indexed->name : n));
    if (!entry || !(data->mode == DPKB_WORD16 ? entry->convert(*data) : entry->unpack(*data))) {
        error = "Entry '" + std::string(n) + "' of library '" + library->nativepath() + "' cannot be read.";
        return nullptr;
    }
    entry->created = created;
    entry->library = library->number;
    return entry.release();
}

RLIB_ENTRY* RLIB_BASE::get(const char* n, DLIB* library, int flags)
{
    if (!n || !*n)
        return nullptr;
    // Bit 1 skips the index both ways: nothing indexed is returned and the loaded entry is not
    // added, so the caller owns it.
    if (!(flags & 1)) {
        if (RLIB_ENTRY* loaded = (*this)[n])
            return loaded;
    }
    RLIB_ENTRY* entry = load(n, library);
    if (entry && !(flags & 1))
        add(entry);
    return entry;
}

int RLIB_BASE::add(RLIB_ENTRY* entry)
{
    raiselibcounter();
    return GDIDX<RLIB_ENTRY>::add(entry);
}

int RLIB_BASE::sync(DPA& list) const
{
    for (RLIB_ENTRY* entry : *this)
        list.add(entry);
    return count;
}

int RLIB_BASE::browse(const char* n, DLIB* library, SGDVC* device, LIBBROWSEINFO* info, char* text)
{
    if (text)
        *text = 0;
    if (!n || !*n)
        return 0;
    std::unique_ptr<RLIB_ENTRY> fresh;
    // With a library given, the index is not consulted. A freshly loaded entry is freed by fresh
    // when the call returns.
    RLIB_ENTRY* entry = library ? nullptr : (*this)[n];
    if (!entry) {
        fresh.reset(load(n, library));
        entry = fresh.get();
    }
    if (!entry)
        return 0;
    CTS origin;
    entry->preview(origin, device, info, text);
    return 1;
}

int RLIB_BASE::tidy(const DIDX& used)
{
    int removed = 0;
    // Walks backwards so that remove(i) does not shift the positions still to be visited.
    for (int i = count - 1; i >= 0; --i) {
        if (used.idxn(key(i)) < 0) {
            delete remove(i);
            ++removed;
        }
    }
    if (removed)
        raiselibcounter();
    return removed;
}

void RLIB_BASE::reset()
{
    for (RLIB_ENTRY* entry : *this)
        entry->temporary = 0;
}
