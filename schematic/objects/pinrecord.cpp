// The pin record in packed buffers: the current form, and the fixed blocks of older libraries and
// designs, whose texts are cut to their slots however the bytes run:
//   32-bit buffers, 64 bytes: 0 flags and placement as the current form, 20 the name (16 bytes),
//     36 the number (8), 44 the pin symbol's name (20);
//   16-bit buffers, 56 bytes: 0 a u16 (the type in its low byte, then the bus, drawn and shown
//     flags), 2 the old placement (kelmar's CTS16), 14 the name (16 bytes), 30 the number (6), 36
//     the pin symbol's name (20).

#include <cstring>

#include "core/containers/dpkb.h"
#include "core/files/littleendian.h"
#include "core/text/strutil.h"
#include "platform/kelmar/cts16.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/objectmessages.h"
#include "schematic/objects/pin.h"

namespace {

constexpr int FIXEDBYTES = 16;
constexpr const char* DEFAULTPINSYMBOL = "$PINDEFAULT";

CTS takects(const unsigned char* at)
{
    CTS cts;
    cts.x = static_cast<int32_t>(readle32(at));
    cts.y = static_cast<int32_t>(readle32(at + 4));
    cts.angle = static_cast<int16_t>(readle16(at + 8));
    cts.mirror_word = static_cast<int16_t>(readle16(at + 10));
    return cts;
}

// A text of a fixed slot: up to its first NUL, never past the slot, cut to max characters.
void takeslot(char* to, int max, const unsigned char* slot, int width)
{
    const int length = static_cast<int>(strnlen(reinterpret_cast<const char*>(slot), static_cast<size_t>(width)));
    const int kept = length < max ? length : max;
    std::memcpy(to, slot, static_cast<size_t>(kept));
    to[kept] = 0;
}

} // namespace

int PIN::write(DPKB& b) const
{
    auto* fixed = static_cast<unsigned char*>(b.alloc(FIXEDBYTES));
    if (!fixed)
        return 0;
    writele32(fixed, flags);
    writele32(fixed + 4, static_cast<uint32_t>(placement.x));
    writele32(fixed + 8, static_cast<uint32_t>(placement.y));
    writele16(fixed + 12, static_cast<uint16_t>(placement.angle));
    writele16(fixed + 14, static_cast<uint16_t>(placement.mirror_word));
    b.putstr(symbol ? symbol->name : "");
    b.putstr(name);
    b.putstr(number);
    return 1;
}

int PIN::read(DPKB& b)
{
    const auto* fixed = static_cast<const unsigned char*>(b.get(FIXEDBYTES));
    if (!fixed)
        return 0;
    flags = readle32(fixed);
    placement = takects(fixed + 4);
    char symbolname[PINSYMBOLNAMEMAX + 1] = "";
    char text[PINNAMEMAX + 1] = "";
    char numbertext[PINNUMBERMAX + 1] = "";
    if (!b.getstr(symbolname, PINSYMBOLNAMEMAX) || !b.getstr(text, PINNAMEMAX) || !b.getstr(numbertext, PINNUMBERMAX))
        return 0;
    take(symbolname, text, numbertext);
    return 1;
}

int PIN::readold(DPKB& b)
{
    char symbolname[PINSYMBOLNAMEMAX + 1] = "";
    char text[PINNAMEMAX + 1] = "";
    char numbertext[PINNUMBERMAX + 1] = "";
    if (b.mode != DPKB_WORD16) {
        const auto* block = static_cast<const unsigned char*>(b.get(64));
        if (!block)
            return 0;
        flags = readle32(block);
        placement = takects(block + 4);
        takeslot(text, PINNAMEMAX, block + 20, 16);
        takeslot(numbertext, PINNUMBERMAX, block + 36, 8);
        takeslot(symbolname, PINSYMBOLNAMEMAX, block + 44, 20);
    } else {
        const auto* block = static_cast<const unsigned char*>(b.get(56));
        if (!block)
            return 0;
        const uint16_t old = readle16(block);
        flags = (old & 0xFFu) | (old & (PIN_BUS | PIN_DRAWN | PIN_NAMESHOWN | PIN_NUMBERSHOWN));
        placement = CTS16::frombytes(block + 2).widen();
        takeslot(text, PINNAMEMAX, block + 14, 16);
        takeslot(numbertext, PINNUMBERMAX, block + 30, 6);
        takeslot(symbolname, PINSYMBOLNAMEMAX, block + 36, 20);
    }
    take(symbolname, text, numbertext);
    return 1;
}

void PIN::take(const char* symbolname, const char* text, const char* numbertext)
{
    flags &= ~PIN_SQUARESUFFIX;
    normalizetype();
    setname(text);
    setnumber(numbertext);
    SYMBOL* found = findsymbol(symbolname);
    if (!found) {
        reportfault(MSG_PINSYMBOLNOTINLIBRARY.id, MSG_PINSYMBOLNOTINLIBRARY.text, symbolname);
        found = findsymbol(DEFAULTPINSYMBOL);
    }
    setsymbol(found);
}
