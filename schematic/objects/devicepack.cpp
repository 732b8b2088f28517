// A device's packed form (device.h gives the layout), and the old property forms that unpacking
// brings up to date.

#include <strings.h>

#include <cstring>

#include "core/containers/dpkb.h"
#include "core/files/littleendian.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"

namespace {

// The header is 16 bytes in 32-bit buffers and 6 bytes in the older 16-bit form.
constexpr unsigned HEADERBYTES = 16;
constexpr unsigned OLDHEADERBYTES = 6;
constexpr int OLDSCALE = 25400;
constexpr int PINFORMAT = 1;

// The defaults are the current form's. The old form leaves textposition and named at 0.
struct HEADER {
    uint32_t length = 0;
    uint32_t textposition = 0;
    uint16_t pins = 0;
    uint16_t named = 0;
    uint16_t scale = 1;
    uint16_t pinformat = PINFORMAT;
};

// The header at the cursor; false when the buffer ends first or the length cannot hold it.
bool takeheader(DPKB& b, HEADER& header)
{
    // The start offset lets the length be checked against what remains of the buffer.
    const size_t start = size_t(b.getptr - b.base);
    if (b.mode == DPKB_WORD16) {
        const auto* at = static_cast<const unsigned char*>(b.get(OLDHEADERBYTES));
        if (!at)
            return false;
        header.length = readle16(at);
        header.pins = readle16(at + 4);
        header.scale = OLDSCALE;
        // Pin format 0 makes unpack read pins with readold and rescale them.
        header.pinformat = 0;
    } else {
        const auto* at = static_cast<const unsigned char*>(b.get(HEADERBYTES));
        if (!at)
            return false;
        header.length = readle32(at);
        header.textposition = readle32(at + 4);
        header.pins = readle16(at + 8);
        header.named = readle16(at + 10);
        header.scale = readle16(at + 12);
        header.pinformat = readle16(at + 14);
    }
    const unsigned size = b.mode == DPKB_WORD16 ? OLDHEADERBYTES : HEADERBYTES;
    // The length must at least cover the header and must not run past the buffer. For example, a
    // 16-byte header at offset 100 of a 400-byte buffer allows lengths from 16 to 300.
    return header.length >= size && header.length <= b.size - start;
}

} // namespace

int DEVICE::pack(DPKB& b)
{
    // 16-bit buffers are never written, and the pin count has to fit its 16-bit field.
    if (b.mode == DPKB_WORD16 || pins.count > 0xFFFF)
        return 0;
    // The header's space is reserved now and filled last, once the lengths and the count of named
    // symbols are known.
    const size_t header = size_t(b.putptr - b.base);
    if (!b.alloc(HEADERBYTES) || !symbol->pack(b))
        return 0;
    for (PIN* pin : pins)
        if (!pin->write(b))
            return 0;
    uint16_t named = 0;
    // A null symbol is neither written nor counted. Each one written is its name followed by the
    // symbol, which is the order unpack reads.
    auto packnamed = [&](SYMBOL* named_symbol) {
        if (!named_symbol)
            return true;
        b.putstr(named_symbol->name);
        ++named;
        return named_symbol->pack(b) != 0;
    };
    if (!packnamed(common.get()))
        return 0;
    for (const auto& element : elements)
        if (!packnamed(element.get()))
            return 0;
    const size_t text = size_t(b.putptr - b.base);
    if (!properties.pack(b))
        return 0;
    const size_t end = size_t(b.putptr - b.base);
    unsigned char* at = b.base + header;
    writele32(at, static_cast<uint32_t>(end - header));
    // The value is stored relative to twice the header's offset: a header at 40 with text at 200
    // stores 120. Unpack checks the same sum using its start.
    writele32(at + 4, static_cast<uint32_t>(text - 2 * header));
    writele16(at + 8, static_cast<uint16_t>(pins.count));
    writele16(at + 10, named);
    writele16(at + 12, 1);
    writele16(at + 14, PINFORMAT);
    return 1;
}

// Everything is read into new objects first, and the device changes only after every read has
// succeeded.
int DEVICE::unpack(DPKB& b)
{
    const size_t start = size_t(b.getptr - b.base);
    HEADER header;
    if (!takeheader(b, header))
        return 0;
    // The entry is read from a copy of its own bytes, so that no part of it reads into the next.
    const size_t headersize = size_t(b.getptr - b.base) - start;
    // Reading from a copy bounded by header.length keeps a damaged record from reading into the
    // next entry.
    DPKB entry(header.length, b.mode);
    std::memcpy(entry.alloc(header.length), b.base + start, header.length);
    entry.getptr = entry.base + headersize;

    auto newsymbol = std::make_unique<SYMBOL>(name);
    if (!newsymbol->unpack(entry))
        return 0;
    GDPA<PIN> newpins;
    for (int i = 0; i < header.pins; ++i) {
        // Each pin is listed before it is read, so zap frees it too when the read fails.
        auto* pin = new PIN(nullptr);
        newpins.add(pin);
        const int read = header.pinformat == PINFORMAT ? pin->read(entry) : pin->readold(entry);
        if (!read) {
            newpins.zap();
            return 0;
        }
        // Old-form pins are rescaled with the header's scale (25400) into current coordinates.
        if (header.pinformat != PINFORMAT)
            pin->scale(header.scale, 1);
        // A nameless pin takes its 1-based position as a hidden name, so the third pin becomes
        // "3".
        if (!pin->getname(nullptr)[0]) {
            pin->setname(std::to_string(i + 1).c_str());
            pin->flags &= ~PIN_NAMESHOWN;
        }
    }
    std::vector<std::unique_ptr<SYMBOL>> named;
    for (int i = 0; i < header.named; ++i) {
        char symbolname[LIBNAMESIZE] = "";
        if (!entry.getstr(symbolname, LIBNAMESIZE - 1)) {
            newpins.zap();
            return 0;
        }
        named.push_back(std::make_unique<SYMBOL>(symbolname));
        if (!named.back()->unpack(entry)) {
            newpins.zap();
            return 0;
        }
    }
    // The text's offset in the original buffer is checked against the stored field, but only for
    // 32-bit buffers.
    const size_t text = start + size_t(entry.getptr - entry.base);
    PROPTEXT newproperties;
    if ((b.mode != DPKB_WORD16 && header.textposition != static_cast<uint32_t>(text - 2 * start))
        || !newproperties.unpack(entry)) {
        newpins.zap();
        return 0;
    }

    clear();
    symbol = std::move(newsymbol);
    for (PIN* pin : newpins)
        pins.add(pin);
    // The pins now belong to pins, and clearing the count leaves newpins listing none of them.
    newpins.count = 0;
    properties = newproperties;
    // Order matters here: the text is converted before the flags, the active symbols and the
    // packagings are derived from it.
    convertproperties(header.pinformat != PINFORMAT);
    setflags();
    SYMBOLINDEX index;
    for (const auto& found : named)
        index.push_back(found.get());
    // Old-form entries have no named symbols and take theirs from the design's symbol library.
    loadactivesymbols(index, header.pinformat != PINFORMAT);
    compilepinouts();
    // The cursor skips the whole entry by its recorded length, whatever the reads consumed.
    b.getptr = b.base + start + header.length;
    return 1;
}

void DEVICE::convertproperties(int oldpins)
{
    // "DEVICE"/"DEFVAL" becomes a component value property with its definition.
    if (const char* found = properties.get("DEVICE", "DEFVAL")) {
        const std::string value(found);
        properties.add("PROPDEFS", "VALUE", "Component &Value,STRING", 0);
        properties.add("COMPONENT", "VALUE", value.c_str(), 0);
        properties.remove("DEVICE", "DEFVAL");
    }
    // A package definition whose last field is STRING is redefined as a packaging list. For
    // example, "Package,STRING" becomes "Package,PACKAGE,0".
    if (const char* found = properties.get("PROPDEFS", "PACKAGE")) {
        std::string value(found);
        const size_t comma = value.rfind(',');
        if (comma != std::string::npos && strcasecmp(value.c_str() + comma + 1, "STRING") == 0)
            properties.add("PROPDEFS", "PACKAGE", (value.substr(0, comma) + ",PACKAGE,0").c_str(), 4);
    }
    if (!oldpins)
        return;
    // Old form: "COMPONENT"/"ACTIVE" moves to "DEVICE"/"ACTIVE". "READOUT" becomes
    // "READOUT,0,DLL", and "BITWISE,a,b" becomes "a,b,BITWISE". "BITWISE" alone becomes
    // ",BITWISE".
    if (const char* found = properties.get("COMPONENT", "ACTIVE")) {
        std::string value(found);
        if (strcasecmp(value.c_str(), "READOUT") == 0)
            value = "READOUT,0,DLL";
        else if (strncasecmp(value.c_str(), "BITWISE", 7) == 0) {
            const size_t comma = value.find(',');
            value = (comma == std::string::npos ? std::string() : value.substr(comma + 1)) + ",BITWISE";
        }
        properties.add("DEVICE", "ACTIVE", value.c_str(), 0);
    }
    properties.remove("PROPDEFS", "ACTIVE");
    properties.remove("COMPONENT", "ACTIVE");
}
