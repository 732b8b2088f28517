/*
 * Implements PROPLIST, a DIDX in which every item is one operator-new block: the name, a NUL, the
 * value and a NUL. That block is also the item's key, compared with alnumicmp. makeitem builds
 * these blocks and valueof reaches the value just past the first NUL. The copy constructor and
 * assignment append duplicated blocks through DPA::add, so the source order is reproduced,
 * unsorted locked head included. add goes through DIDX::add to keep the sorted order. format and
 * addhex first build the text, then return 0 without storing when it equals the present value.
 */
#include "core/containers/proplist.h"

#include "core/text/alnum.h"
#include "core/text/ascii.h"
#include "core/text/format.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int formatLimit = 256; // 255 characters and the NUL

// One item block, allocated to match the plain delete of DPA::destroy.
char* makeitem(const char* name, const char* value)
{
    // The block takes both lengths plus two NULs: "A" and "1" give the 4 bytes "A\0" "1\0".
    size_t nameLength = std::strlen(name);
    size_t valueLength = std::strlen(value);
    auto* item = static_cast<char*>(::operator new(nameLength + valueLength + 2));
    std::memcpy(item, name, nameLength + 1);
    std::memcpy(item + nameLength + 1, value, valueLength + 1);
    return item;
}

char* copyitem(const void* item)
{
    // A stored block is split at its first NUL, and the two halves are rebuilt into a new block.
    const char* name = static_cast<const char*>(item);
    return makeitem(name, name + std::strlen(name) + 1);
}

const char* valueof(const void* item)
{
    const char* name = static_cast<const char*>(item);
    return name + std::strlen(name) + 1;
}

} // namespace

PROPLIST::PROPLIST(int step, int replaceflag)
    : DIDX(step, DESTROY, alnumicmp)
    , replace(replaceflag)
{
}

// Delegating first sets step 0 and the replace flag, so a later duplicate name in text replaces
// the earlier value.
PROPLIST::PROPLIST(const char* text)
    : PROPLIST(0, 1)
{
    addlist(text);
}

PROPLIST::PROPLIST(const PROPLIST& other)
    : PROPLIST(other.count, other.replace)
{
    // DPA::add appends at the end without a sorted search, which keeps other's order exactly.
    for (int i = 0; i < other.count; ++i)
        DPA::add(copyitem(other.items[i]));
    // The head keeps its order unsorted: taken for the sorted body it would hide its names from add.
    locked = other.locked;
}

PROPLIST& PROPLIST::operator=(const PROPLIST& other)
{
    // Without this check, zap would delete the very items the loop is about to copy.
    if (this == &other)
        return *this;
    zap();
    // Only the shortfall is grown. With room for 10 more and 15 incoming items, grow(5).
    if (capacity - count < other.count)
        grow(other.count - (capacity - count));
    for (int i = 0; i < other.count; ++i)
        DPA::add(copyitem(other.items[i]));
    locked = other.locked;
    return *this;
}

PROPLIST::~PROPLIST()
{
    zap();
}

char* PROPLIST::operator[](const char* name) const
{
    int index = idxn(name);
    // The pointer returned points into the stored block itself; const_cast lets a const lookup
    // return the char* that callers expect.
    return index < 0 ? nullptr : const_cast<char*>(valueof(items[index]));
}

int PROPLIST::test(const char* name, const char* value) const
{
    const char* found = (*this)[name];
    // A null value never matches, even when the name is present.
    return found && value && asciicasecmp(found, value) == 0 ? 1 : 0;
}

int PROPLIST::getbool(const char* name) const
{
    const char* value = (*this)[name];
    if (!value)
        return 0;
    // Only the first character is checked for T, t or 1, so "true", "10" and "Tx" all read 1. "ON"
    // must be the whole value, in any case.
    return value[0] == 'T' || value[0] == 't' || value[0] == '1' || asciicasecmp(value, "ON") == 0 ? 1 : 0;
}

int PROPLIST::equals(const PROPLIST& other) const
{
    // Equal counts, plus every name found in other with an identical value, means the same names.
    // The lookup goes through other's comparator, so the case of a name does not matter.
    if (count != other.count)
        return 0;
    for (int i = 0; i < count; ++i) {
        const char* theirs = other[static_cast<const char*>(items[i])];
        if (!theirs || std::strcmp(theirs, valueof(items[i])) != 0)
            return 0;
    }
    return 1;
}

int PROPLIST::add(const char* name, const char* value)
{
    if (!name)
        return -1;
    // A null value removes the name if present and returns -1 in either case.
    if (!value) {
        int index = idxn(name);
        if (index >= 0)
            destroy(DIDX::remove(index));
        return -1;
    }
    // With the replace flag clear, a present name is left as it is; otherwise the new block goes
    // to DIDX::add.
    if (!replace && idxn(name) >= 0)
        return -1;
    char* item = makeitem(name, value);
    // The block is passed as both item and key, since it begins with the name and its NUL.
    return DIDX::add(item, item);
}

int PROPLIST::remove(int index)
{
    // DIDX::remove answers null for an index out of range, which becomes the 0 result.
    char* item = DIDX::remove(index);
    if (!item)
        return 0;
    destroy(item);
    return 1;
}

int PROPLIST::format(const char* name, const char* fmt, ...)
{
    // Longer output is cut by vsnprintf to 255 characters: a 300-character %s stores 255.
    char text[formatLimit];
    va_list args;
    va_start(args, fmt);
    // The special formats match only as the whole fmt string; "%b " or "%rhx" fall through to
    // printf formatting.
    if (std::strcmp(fmt, "%b") == 0)
        std::strcpy(text, (va_arg(args, int) & 0xFFFF) ? "Yes" : "No");
    else if (std::strcmp(fmt, "%rh") == 0 || std::strcmp(fmt, "%ri") == 0)
        fmtrgb(text, va_arg(args, uint32_t), fmt[2] == 'h');
    else
        std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // Only an identical present value gives 0. With the replace flag clear, a different value
    // still returns 1 even though add keeps the old one.
    const char* old = (*this)[name];
    if (old && std::strcmp(old, text) == 0)
        return 0;
    add(name, text);
    return 1;
}

int PROPLIST::addhex(const char* name, const void* data, unsigned int length)
{
    static const char digits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(size_t(length) * 2);
    // Each byte gives its high nibble, then its low one: 0xAB gives "AB" and 0x01 gives "01".
    for (unsigned int i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    const char* old = (*this)[name];
    if (old && text == old)
        return 0;
    add(name, text.c_str());
    return 1;
}

void PROPLIST::merge(const PROPLIST& other)
{
    // Room for the shortfall is grown once before the loop; each item then goes through add, so
    // the replace flag decides for duplicates.
    if (capacity - count < other.count)
        grow(other.count - (capacity - count));
    for (int i = 0; i < other.count; ++i)
        add(static_cast<const char*>(other.items[i]), valueof(other.items[i]));
}
